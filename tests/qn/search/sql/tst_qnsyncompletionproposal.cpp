/*
 * Tests SQL code completion against a real Firebird schema: the lists offered after a point, the
 * list of schema objects, the call around the caret and its parameter hint, and the popups in an
 * editor. A database is built once and shared, while a new metadata reader and highlighter are
 * made before every test function and data row. LoadMetadata must run on the highlighter before
 * the free functions such as FindDotContext can resolve names through it. Most tests call those
 * functions directly with a text and a caret offset; the last one drives the same logic through
 * key presses.
 */
#include "support/SchemaDatabase.h"

#include "qn/search/sql/QNFbSQLMetadata.h"
#include "qn/search/sql/QNSQLEditor.h"
#include "qn/search/sql/QNSynCompletionProposal.h"

#include <QListWidget>
#include <QTest>

using namespace QNSQLCompletion;

class tst_QNSynCompletionProposal : public QObject
{
    Q_OBJECT

    std::unique_ptr<FbTestDatabase> m_db;
    // The highlighter below keeps a raw pointer to this object, so it is declared after it:
    // members are destroyed in reverse order, and the user goes before what it uses.
    std::unique_ptr<TQNFbSQLMetadata> m_metadata;
    std::unique_ptr<TQNSynSQLSyn> m_h;

    QStringList inserts(const QString &text, int position = -1)
    {
        QStringList items, out;
        if (!FindDotContext(*m_h, text, position < 0 ? int(text.size()) : position, items, out))
            return { QStringLiteral("<none>") };
        return out;
    }

private slots:
    // Adds to the shared schema what the expected strings below depend on: a foreign key, a
    // procedure with three inputs, a function and a view. Changing a name, type or parameter here
    // breaks those comparisons.
    void initTestCase()
    {
        m_db = schemaDatabase();
        m_db->run(QStringLiteral("ALTER TABLE CLIENTE_CONTATO ADD CONSTRAINT FK_CC_CLIENTE FOREIGN KEY (ID_PESSOA) "
                                 "REFERENCES CLIENTE (ID_PESSOA)"));
        m_db->run(QStringLiteral("CREATE PROCEDURE PROC (P1 INTEGER, P2 VARCHAR(10), P3 DATE) RETURNS (R INTEGER) "
                                 "AS BEGIN R = P1; END"));
        m_db->run(QStringLiteral("CREATE FUNCTION F (X NUMERIC(15,2)) RETURNS INTEGER AS BEGIN RETURN 1; END"));
        m_db->run(QStringLiteral("CREATE VIEW V_NOMES (NOME) AS SELECT RAZAO_SOCIAL FROM CLIENTE"));
    }
    // Qt Test runs this before each data row too, so options or lists changed by one test don't
    // reach the next. If LoadMetadata fails here, the test function is skipped.
    void init()
    {
        m_metadata = std::make_unique<TQNFbSQLMetadata>(&m_db->attachment.defaultTransaction());
        m_h = std::make_unique<TQNSynSQLSyn>();
        m_h->SetSQLMetadata(m_metadata.get());
        QVERIFY(LoadMetadata(*m_h));
    }
    void cleanup()
    {
        // The highlighter goes first because it still points to the metadata.
        m_h.reset();
        m_metadata.reset();
    }
    void cleanupTestCase() { m_db.reset(); }

    void fieldsOfARealTable()
    {
        QStringList items, fields;
        // Offset 15 is just after the point: 7 characters for SELECT and the blank, 7 for CLIENTE,
        // 1 for the point.
        QVERIFY(FindDotContext(*m_h, QStringLiteral("SELECT CLIENTE."), 15, items, fields));
        QCOMPARE(fields.first(), QStringLiteral("ID_PESSOA"));
        QVERIFY(fields.contains(QStringLiteral("RAZAO_SOCIAL")));
        // Ensures that no column is dropped or listed twice, whatever the number of columns in the
        // table.
        QCOMPARE(fields.size(), m_metadata->Tables().FindTableName(QStringLiteral("CLIENTE"))->Fields.Count());
        QCOMPARE(items.first(),
                 QStringLiteral(
                     "\\image{11} \\color{clNavy}Field\\color{clBlack} \\style{+B}ID_PESSOA\\style{-B} NUMERIC(18)"));
        QCOMPARE(
            items[1],
            QStringLiteral(
                "\\image{10} \\color{clNavy}Field\\color{clBlack} \\style{+B}RAZAO_SOCIAL\\style{-B} VARCHAR(250)"));
    }

    // The two lists run in parallel, so items[1] is the display text for fields[1]. ID_PESSOA gets
    // picture 13 and a suffix naming the referenced table and column, which comes from the
    // constraint added in initTestCase.
    void keyAndForeignKeyPictures()
    {
        QStringList items, fields;
        QVERIFY(FindDotContext(*m_h, QStringLiteral("cliente_contato."), 16, items, fields));
        QCOMPARE(fields, (QStringList{ "ID_CONTATO", "ID_PESSOA", "ID_SINCRONISMO" }));
        QVERIFY(items[0].startsWith(QStringLiteral("\\image{11} ")));
        QCOMPARE(items[1],
                 QStringLiteral("\\image{13} \\color{clNavy}Field\\color{clBlack} \\style{+B}ID_PESSOA\\style{-B} "
                                "NUMERIC(18) \\image{11} \\color{$8000}\\style{+B}CLIENTE\\style{-B}"
                                "\\color{clBlack}(ID_PESSOA)"));
        QVERIFY(items[2].startsWith(QStringLiteral("\\image{10} ")));
    }

    // Positions count characters from the start of the whole text, line breaks included. In
    // "CLIENTE.\n" offset 9 is therefore column 0 of the second line, where the point on the line
    // before no longer counts. With RAZ already typed the first entry is still ID_PESSOA, so the
    // list isn't filtered by the typed part.
    void dotContexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("first");

        QTest::newRow("alias resolved") << "SELECT C. FROM CLIENTE C" << 9 << "ID_PESSOA";
        QTest::newRow("part of the field typed") << "SELECT CLIENTE.RAZ" << 18 << "ID_PESSOA";
        QTest::newRow("alias on another line") << "SELECT X.\nFROM CLIENTE_CONTATO X" << 9 << "ID_CONTATO";
        QTest::newRow("view") << "V_NOMES." << 8 << "NOME";
        QTest::newRow("procedure inputs") << "proc." << 5 << "P1";
        QTest::newRow("function inputs") << "F." << 2 << "X";
        QTest::newRow("blank before the point") << "CLIENTE .X" << 10 << "<none>";
        QTest::newRow("unknown name") << "NADA." << 5 << "<none>";
        QTest::newRow("first column") << "CLIENTE.\n" << 9 << "<none>";
        QTest::newRow("no point") << "SELECT CLIENTE" << 14 << "<none>";
    }

    void dotContexts()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        QTEST(inserts(text, position).first(), "first");
    }

    // Loading twice must give the same items and the same keyword count; a reload that appended
    // instead of replacing would fail the last two comparisons. Procedures are registered under
    // the function kind, and lookups ignore case.
    void listOfObjects()
    {
        LoadHelpKeyword(*m_h);
        const int keywords = m_h->KeywordCount();
        const QStringList first = m_h->ItemList();
        QVERIFY(m_h->InsertList().contains(QStringLiteral("CLIENTE")));
        QVERIFY(first.contains(
            QStringLiteral("\\image{3} \\color{$8000} Tabela \\color{clBlack} \\style{+B}CLIENTE\\style{-B}")));
        QVERIFY(first.contains(
            QStringLiteral("\\image{4} \\color{$8000} Visão \\color{clBlack} \\style{+B}V_NOMES\\style{-B}")));
        QVERIFY(first.contains(QStringLiteral("\\image{5} \\color{$808000} Procedimento \\color{clBlack} "
                                              "\\style{+B}PROC\\style{-B}(P1 INTEGER, P2 VARCHAR(10), P3 DATE)")));
        QVERIFY(first.contains(QStringLiteral("\\image{8} \\color{$FF0000} Função \\color{clBlack} "
                                              "\\style{+B}F\\style{-B}(X NUMERIC(15,2))")));
        QCOMPARE(m_h->KeywordKind(QStringLiteral("cliente")), QNSynSQLSyn::tkTableName);
        QCOMPARE(m_h->KeywordKind(QStringLiteral("PROC")), QNSynSQLSyn::tkFunction);
        LoadMetadata(*m_h);
        LoadHelpKeyword(*m_h);
        QCOMPARE(m_h->ItemList(), first);
        QCOMPARE(m_h->KeywordCount(), keywords);
    }

    // Turning tables off affects both the fields after a point and the object list, while views
    // stay on offer.
    void optionsLimitWhatIsOffered()
    {
        TQNCodeAssistOptions options = m_h->CodeAssistOptions();
        options.ShowTables = false;
        m_h->SetCodeAssistOptions(options);
        QCOMPARE(inserts(QStringLiteral("CLIENTE.")).first(), QStringLiteral("<none>"));
        LoadHelpKeyword(*m_h);
        QVERIFY(!m_h->InsertList().contains(QStringLiteral("CLIENTE")));
        QVERIFY(m_h->InsertList().contains(QStringLiteral("V_NOMES")));
    }

    // The parameter is a zero-based index found by counting commas at the call's own level. In
    // "PROC(1, F(2), " the closed call F(2) is passed over and two commas remain, giving 2. An
    // unknown name such as X yields to the known call around it, and a bare parenthesis gives an
    // empty name and -1.
    void enclosingCalls_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("parameter");

        QTest::newRow("third parameter after a nested call") << "SELECT * FROM PROC(1, F(2), "
                                                             << "PROC" << 2;
        QTest::newRow("inside the inner call") << "SELECT * FROM PROC(1, F("
                                               << "F" << 0;
        QTest::newRow("unknown call: the outer one") << "EXECUTE PROCEDURE PROC(1, X("
                                                     << "PROC" << 1;
        QTest::newRow("blank before the parenthesis") << "PROC (1"
                                                      << "PROC" << 0;
        QTest::newRow("no call") << "SELECT (1, 2"
                                 << "" << -1;
    }

    void enclosingCalls()
    {
        QFETCH(QString, text);
        QString name;
        int parameter = -1;
        FindEnclosingCall(*m_h, text, int(text.size()), name, parameter);
        QTEST(name, "name");
        QTEST(parameter, "parameter");
    }

    // Each parameter is quoted together with its trailing comma, and its type is put in lower
    // case. The quotes keep the comma inside numeric(15,2) apart from the separators.
    void paramsHint()
    {
        QString hint;
        QVERIFY(FillParamsHint(*m_h, QStringLiteral("proc"), hint));
        QCOMPARE(hint, QStringLiteral("\"P1: integer,\", \"P2: varchar(10),\", \"P3: date\""));
        QVERIFY(FillParamsHint(*m_h, QStringLiteral("F"), hint));
        QCOMPARE(hint, QStringLiteral("\"X: numeric(15,2)\""));
        QVERIFY(!FillParamsHint(*m_h, QStringLiteral("NADA"), hint));
    }

    void withoutMetadataNothingChanges()
    {
        TQNSynSQLSyn plain;
        plain.SetCompletionLists(QStringList{ QStringLiteral("kept") }, {});
        QVERIFY(!LoadMetadata(plain));
        QStringList items, fields;
        QVERIFY(!FindDotContext(plain, QStringLiteral("CLIENTE."), 8, items, fields));
    }

    // The editor and both proposals are locals, so they are gone before cleanup() resets the
    // highlighter they use. The proposals are declared after the editor and so are destroyed
    // before it.
    void popupInTheEditor()
    {
        TQNSQLEditor editor;
        editor.SetHighlighter(m_h.get());
        TQNSynCompletionProposal completion;
        completion.SetEditor(&editor);
        TQNSynCompletionProposalParams params;
        params.SetEditor(&editor);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));

        QTest::keyClicks(&editor, QStringLiteral("SELECT CLIENTE.RAZ"));
        QTest::keyClick(&editor, Qt::Key_Space, Qt::ControlModifier);
        QVERIFY(completion.IsShowing());
        // The list is whole, but the typed RAZ selects the matching row. Accepting it replaces
        // those three letters; a plain insertion would leave RAZRAZAO_SOCIAL.
        QCOMPARE(completion.Popup()->currentItem()->data(Qt::UserRole).toString(), QStringLiteral("RAZAO_SOCIAL"));
        QTest::keyClick(&editor, Qt::Key_Return);
        QVERIFY(!completion.IsShowing());
        QCOMPARE(editor.toPlainText(), QStringLiteral("SELECT CLIENTE.RAZAO_SOCIAL"));

        // The trigger character opens the list after the timer.
        QTest::keyClicks(&editor, QStringLiteral(" FROM CLIENTE_CONTATO."));
        // Polls while events are processed, since the list opens from a timer and isn't there yet
        // when keyClicks returns.
        QTRY_VERIFY(completion.IsShowing());
        QCOMPARE(completion.InsertList().first(), QStringLiteral("ID_CONTATO"));
        QTest::keyClick(&editor, Qt::Key_Escape);
        QVERIFY(!completion.IsShowing());

        editor.setPlainText(QStringLiteral("SELECT * FROM PROC(1, "));
        // setPlainText leaves the caret at the start, where there is no enclosing call. At the
        // end, one comma has been passed, so the index is 1 and P2 is the bold parameter.
        editor.moveCursor(QTextCursor::End);
        QVERIFY(params.Execute());
        QCOMPARE(params.CurrentIndex(), 1);
        QCOMPARE(params.HintHtml(), QStringLiteral("P1: integer, <b>P2: varchar(10),</b> P3: date"));
    }
};

QTEST_MAIN(tst_QNSynCompletionProposal)
#include "tst_qnsyncompletionproposal.moc"
