/*
 * Checks that an active TQNLocalizer gives Qt's own texts the wording of an ini file in the home
 * folder, and that switching it off or destroying it brings the source texts back. Before each
 * test init() points the home variable at a new, empty folder, so the file is missing unless the
 * test writes one. Results are read both from real widgets and from translate().
 */
#include "qn/appframe/QNLocalizer.h"

#include "platform/Exception.h"
#include "qn/utils/QNEnvironment.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// A file that cannot be opened reads as empty, so two missing files would compare as equal.
QByteArray readAll(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    // A failure returns from this helper alone; the calling test goes on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Cuts the shortcut that follows the tab, so "&Copiar\tCtrl+C" becomes "&Copiar", and leaves out
// separators.
QStringList contextMenuTexts(QLineEdit &edit)
{
    // The caller owns the menu this function returns.
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text().section(QLatin1Char('\t'), 0, 0);
    }
    return texts;
}

} // namespace

class tst_QNLocalizer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void missingFileIsWrittenAndTranslates();
    void existingFileIsUsedUnchanged();
    void fileThatCannotBeCreatedRaises();

private:
    std::unique_ptr<QTemporaryDir> m_home;
};

void tst_QNLocalizer::init()
{
    // Replacing the pointer deletes the previous test's folder with its contents.
    m_home = std::make_unique<QTemporaryDir>();
    qputenv(QNEnvironment::HomeVariable, QFile::encodeName(m_home->path()));
}

void tst_QNLocalizer::missingFileIsWrittenAndTranslates()
{
    const QString fileName = m_home->filePath(QStringLiteral("Traducao.ini"));
    QCOMPARE(TQNLocalizer::FileName(), fileName);
    {
        TQNLocalizer localizer;
        localizer.setActive(true);
        QVERIFY(localizer.Active());
        QCOMPARE(readAll(fileName), readAll(QStringLiteral(":/qn/appframe/Traducao.ini")));
        // Rules out that both files above merely read as empty.
        QVERIFY(readAll(fileName).startsWith("[1046]\r\n"));

        // Made after activation, because widgets take their texts when these are built.
        QLineEdit edit;
        QCOMPARE(
            contextMenuTexts(edit),
            (QStringList{ "&Desfazer", "&Refazer", "Recor&tar", "&Copiar", "C&olar", "Excluir", "Selecionar tudo" }));
        const QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::No)->text(), QStringLiteral("&Não"));
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));

        localizer.setActive(false);
        QCOMPARE(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("&Copy"));
        // Switched on again so that the destructor at the closing brace has something to remove.
        localizer.setActive(true);
    }
    // Freeing an active localizer takes its texts away.
    QCOMPARE(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("&Copy"));
}

void tst_QNLocalizer::existingFileIsUsedUnchanged()
{
    const QString fileName = m_home->filePath(QStringLiteral("Traducao.ini"));
    // Written as Latin-1, so "á" is a single byte in the file and has to be read back as such.
    const QByteArray edited = QStringLiteral("[1046]\r\nQLineEdit::&Copy=\"C&opiar já\"\r\n"
                                             "[1033]\r\nQLineEdit::&Paste=\"&Paste\"\r\n")
                                  .toLatin1();
    writeAll(fileName, edited);

    TQNLocalizer localizer;
    localizer.setActive(true);
    // Entries missing from the file are not filled in.
    QCOMPARE(readAll(fileName), edited);
    QCOMPARE(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("C&opiar já"));
    QCOMPARE(QCoreApplication::translate("QLineEdit", "&Paste"), QStringLiteral("&Paste"));
    // Absent from the file, so the source text shows through.
    QCOMPARE(QCoreApplication::translate("QLineEdit", "Cu&t"), QStringLiteral("Cu&t"));
}

void tst_QNLocalizer::fileThatCannotBeCreatedRaises()
{
    // The parent folder "nao" does not exist either, so opening the file for writing fails.
    qputenv(QNEnvironment::HomeVariable, QFile::encodeName(m_home->filePath(QStringLiteral("nao/existe"))));
    TQNLocalizer localizer;
    QVERIFY_THROWS_EXCEPTION(Exception, localizer.setActive(true));
    // A failed activation leaves the localizer inactive instead of half switched on.
    QVERIFY(!localizer.Active());
    QCOMPARE(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("&Copy"));
}

QTEST_MAIN(tst_QNLocalizer)
#include "tst_qnlocalizer.moc"
