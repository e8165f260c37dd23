/*
 * Checks the Portuguese texts for system errors in two ways: English messages handed straight to
 * Translate, and errors that QFile meets on the real file system and passes through FileError.
 * Both ways must give the same wording for a missing file.
 */
#include "platform/core/SystemText.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_SystemText : public QObject
{
    Q_OBJECT

private slots:
    void systemTextsInPortuguese_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("missing") << QStringLiteral("No such file or directory")
                                 << QStringLiteral("arquivo ou pasta não encontrado");
        QTest::newRow("refused") << QStringLiteral("Connection refused") << QStringLiteral("conexão recusada");
        QTest::newRow("disk full") << QStringLiteral("No space left on device")
                                   << QStringLiteral("não há espaço livre no disco");
        // A text without a translation must become the general phrase, not come through in
        // English.
        QTest::newRow("unknown") << QStringLiteral("Something odd happened") << QStringLiteral("erro do sistema");
    }
    void systemTextsInPortuguese()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(SystemText::Translate(texto), esperado);
    }

    // What QFile reports after real failures.
    void fileErrors()
    {
        QTemporaryDir pasta;
        // The folder nada is never created, so the open fails on the path itself.
        QFile ausente(pasta.filePath(QStringLiteral("nada/arquivo.txt")));
        QVERIFY(!ausente.open(QIODevice::ReadOnly));
        QCOMPARE(SystemText::FileError(ausente), QStringLiteral("arquivo ou pasta não encontrado"));

        // The temporary folder exists, so opening its path for writing fails because it is a
        // directory.
        QFile pastaComoArquivo(pasta.path());
        QVERIFY(!pastaComoArquivo.open(QIODevice::WriteOnly));
        QCOMPARE(SystemText::FileError(pastaComoArquivo), QStringLiteral("é uma pasta, não um arquivo"));
    }
};

QTEST_GUILESS_MAIN(tst_SystemText)
#include "tst_systemtext.moc"
