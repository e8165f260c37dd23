/*
 * Tests the file name helpers against a temporary folder that initTestCase fills with one
 * subfolder and one file whose name mixes case and holds an accent. The slots check which names
 * are allowed, what counts as a folder, and how a name typed in another case is matched to the one
 * stored on disk.
 */
#include "qn/utils/QNFileUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace QNFileUtil;

class tst_QNFileUtil : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("Pasta")));
        QFile file(m_dir.filePath(QStringLiteral("Relatório Mensal.TXT")));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    // The argument may be a whole path, so slashes are allowed. Square brackets are refused along
    // with the usual wildcard, pipe and quote characters' relatives listed below.
    void validFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("bar") << "a|b.txt" << false;
        QTest::newRow("less than") << "a<b" << false;
        QTest::newRow("greater than") << "a>b" << false;
        QTest::newRow("double quote") << "\"a b\"" << false;
        QTest::newRow("brackets") << "a[1].txt" << false;
        QTest::newRow("folder and name") << "/opt/Meu Programa/Ícones/app.ico" << true;
        QTest::newRow("relative name") << "BANCODADOS/dados.fdb" << true;
    }
    void validFileName()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(ValidFileName(name), valid);
    }

    void directoryExists()
    {
        QVERIFY(DirectoryExists(m_dir.path()));
        QVERIFY(DirectoryExists(m_dir.filePath(QStringLiteral("Pasta"))));
        // An existing entry is not enough: a plain file must give false.
        QVERIFY(!DirectoryExists(m_dir.filePath(QStringLiteral("Relatório Mensal.TXT"))));
        QVERIFY(!DirectoryExists(m_dir.filePath(QStringLiteral("Nada"))));
        QVERIFY(!DirectoryExists(QString()));
    }

    void longFileName_data()
    {
        QTest::addColumn<QString>("path"); // inside the temporary folder
        QTest::addColumn<QString>("expected");
        const QString stored = QStringLiteral("Relatório Mensal.TXT");
        QTest::newRow("exact") << stored << stored;
        QTest::newRow("other case") << "relatório mensal.txt" << stored;
        // The pattern matches although the stored extension is in capitals, and with only one such
        // file in the folder the result is certain.
        QTest::newRow("wildcard") << "*.txt" << stored;
        QTest::newRow("folder") << "pasta"
                                << "Pasta";
        QTest::newRow("no match") << "Relatório Anual.txt"
                                  << "";
        QTest::newRow("missing folder") << "Nada/Relatório Mensal.TXT"
                                        << "";
    }
    void longFileName()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        // The path goes in whole, but the answer is the last name alone, spelt as on disk, or
        // empty if nothing matches.
        QCOMPARE(LongFileName(m_dir.filePath(path)), expected);
        // Both functions must give the same name; no shortened form is expected.
        QCOMPARE(ShortFileName(m_dir.filePath(path)), expected);
    }

private:
    // Removes the folder with its contents when the test object is destroyed.
    QTemporaryDir m_dir;
};

QTEST_MAIN(tst_QNFileUtil)
#include "tst_qnfileutil.moc"
