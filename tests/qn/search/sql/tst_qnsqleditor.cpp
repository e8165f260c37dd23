/*
 * Checks two duties of the SQL editor widget: sizing its line number margin and handing a shared
 * highlighter from one editor to the next. The second matters because a highlighter works on one
 * document at a time.
 */
#include "qn/search/sql/QNSQLEditor.h"
#include "qn/search/sql/QNSynSQLSyn.h"

#include <QTest>
#include <QTextBlock>

class tst_QNSQLEditor : public QObject
{
    Q_OBJECT

private slots:
    void lineNumberMargin()
    {
        TQNSQLEditor editor;
        QCOMPARE(editor.objectName(), QStringLiteral("EditorSQL"));
        QVERIFY(editor.ShowLineNumbers());
        const int narrow = editor.LineNumberAreaWidth();
        QVERIFY(narrow > 0);
        // The 12000 line ends make 12001 blocks, so the margin must fit five digits.
        editor.setPlainText(QStringLiteral("x\n").repeated(12000));
        QVERIFY(editor.LineNumberAreaWidth() > narrow); // five digits
        editor.SetShowLineNumbers(false);
        QCOMPARE(editor.LineNumberAreaWidth(), 0);
    }

    void highlighterFollowsTheEditor()
    {
        TQNSynSQLSyn highlighter;
        TQNSQLEditor first;
        first.SetHighlighter(&highlighter);
        QCOMPARE(highlighter.document(), first.document());
        TQNSQLEditor second;
        second.SetHighlighter(&highlighter);
        second.setPlainText(QStringLiteral("SELECT 1"));
        QCOMPARE(highlighter.document(), second.document());
        // Formats may arrive from the event loop after the text is set, so the check polls. The
        // first range covers SELECT, a bold keyword.
        QTRY_VERIFY(!second.document()->firstBlock().layout()->formats().isEmpty());
        QVERIFY(second.document()->firstBlock().layout()->formats().first().format.fontWeight() == QFont::Bold);
        first.SetHighlighter(nullptr); // no longer its editor: the highlighter stays where it is
        QCOMPARE(highlighter.document(), second.document());
    }
};

QTEST_MAIN(tst_QNSQLEditor)
#include "tst_qnsqleditor.moc"
