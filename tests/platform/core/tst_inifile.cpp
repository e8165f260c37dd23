/*
 * Drives an INI reader and writer against real files in a temporary directory: a test writes exact
 * bytes, works through a TIniFile, then compares the answers or the bytes left on disk. On disk
 * the text is Windows-1252, in memory it is QString, and section and key names match without case.
 * A write must reach the disk at once, since the tests read the file back while the object still
 * lives. A function ending in _data supplies the rows for the test it is named after.
 */
#include "platform/core/IniFile.h"

#include "platform/Exception.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_IniFile : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // The counter gives each call its own name, t1.ini, then t2.ini, so tests that share the
    // directory never meet each other's content.
    QString writeFile(const QByteArray &content)
    {
        const QString name = m_dir.filePath(QStringLiteral("t%1.ini").arg(++m_count));
        QFile file(name);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        // Leaving the function closes the file, so its bytes are on disk before the caller opens
        // it.
        return name;
    }

    // Opened without text mode, so the CR LF pairs stay visible to the comparisons.
    static QByteArray readFile(const QString &name)
    {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    int m_count = 0;

private slots:
    void readsWithWindowsRules()
    {
        // Blanks surround the first equals sign and end its line, a section name holds a dot and a
        // space, and the last line ends in LF alone.
        const TIniFile ini(writeFile("; comment\r\n[BANCODADOS]\r\nBANCO DADOS = /x/TAVIMOR.GDB \r\n"
                                     "USUARIO=SYSDBA\r\n\r\n[CONF. INTERNET]\r\nPORTA=abc\r\n"
                                     "HEX=$1F\r\n[ID_EQUIPAMENTO]\r\nID_EQUIPAMENTO=7\n"));
        QCOMPARE(ini.ReadString(QStringLiteral("bancodados"), QStringLiteral("Banco Dados"), QString()),
                 QStringLiteral("/x/TAVIMOR.GDB"));
        QCOMPARE(ini.ReadString(QStringLiteral("BANCODADOS"), QStringLiteral("SENHA"), QStringLiteral("d")),
                 QStringLiteral("d"));
        // "abc" is no number, so the caller's default comes back.
        QCOMPARE(ini.ReadInteger(QStringLiteral("CONF. INTERNET"), QStringLiteral("PORTA"), 9000), 9000);
        // A dollar sign marks hexadecimal: $1F is 16 + 15 = 31.
        QCOMPARE(ini.ReadInteger(QStringLiteral("CONF. INTERNET"), QStringLiteral("HEX"), 0), 31);
        QCOMPARE(ini.ReadInteger(QStringLiteral("ID_EQUIPAMENTO"), QStringLiteral("ID_EQUIPAMENTO"), 0), 7);
        // A number other than zero, here 7, reads as true.
        QCOMPARE(ini.ReadBool(QStringLiteral("ID_EQUIPAMENTO"), QStringLiteral("ID_EQUIPAMENTO"), false), true);
        QCOMPARE(ini.ReadBool(QStringLiteral("CONF. INTERNET"), QStringLiteral("PORTA"), true), true);
        QCOMPARE(ini.ReadSections(),
                 QStringList({ QStringLiteral("BANCODADOS"), QStringLiteral("CONF. INTERNET"),
                               QStringLiteral("ID_EQUIPAMENTO") }));
        // A file that does not exist reads as one with no sections; opening it is no error.
        QVERIFY(!TIniFile(m_dir.filePath(QStringLiteral("missing.ini"))).SectionExists(QStringLiteral("X")));

        // A line whose key is blank is no key.
        const TIniFile blank(writeFile("[A]\r\n = /x=$4F\r\nk=1\r\n"));
        QCOMPARE(blank.ReadSection(QStringLiteral("A")), QStringList({ QStringLiteral("k") }));
    }

    void namesOnceEachInFileOrder_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("sections");
        QTest::addColumn<QStringList>("keysOfA"); // ReadSection("a")
        // [A] and [a] are one section: k comes from the first, K=3 repeats it and Z is new. K=2
        // belongs to [b].
        QTest::newRow("repeated in other cases, first spelling kept")
            << QByteArray("[A]\r\nk=1\r\n[b]\r\nK=2\r\n[a]\r\nK=3\r\nZ=4\r\n[B]\r\n") << QStringList{ u"A"_s, u"b"_s }
            << QStringList{ u"k"_s, u"Z"_s };
        QTest::newRow("accented names fold their case") << QByteArray("[AÇÃO]\r\n[ação]\r\n[a]\r\nÉ=1\r\né=2\r\n")
                                                        << QStringList{ u"AÇÃO"_s, u"a"_s } << QStringList{ u"É"_s };
        QTest::newRow("keys of a section split in two")
            << QByteArray("[a]\r\nx=1\r\n[b]\r\ny=2\r\n[A]\r\ny=3\r\nX=4\r\n") << QStringList{ u"a"_s, u"b"_s }
            << QStringList{ u"x"_s, u"y"_s };
        QByteArray many;
        QStringList manySections, manyKeys;
        for (int i = 0; i < 20000; ++i) {
            many += "[S" + QByteArray::number(i) + "]\r\nK=1\r\n";
            manySections += u"S"_s + QString::number(i);
            // Picks 20 keys, K0, K1000 and so on up to K19000.
            if (i % 1000 == 0)
                manyKeys += u"K"_s + QString::number(i);
        }
        // Section "a" met again after each of the others it names.
        for (const QString &key : manyKeys)
            many += "[a]\r\n" + key.toLatin1() + "=x\r\n[s" + key.mid(1).toLatin1() + "]\r\nK=2\r\n";
        // Last, because [a] is first met after the 20,000 others. Headings such as [s1000] only
        // repeat S1000 and add no name.
        manySections += u"a"_s;
        QTest::newRow("20,000 sections") << many << manySections << manyKeys;
    }

    // Each section and key once, in the order met, compared without case as
    // Windows does.
    void namesOnceEachInFileOrder()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, sections);
        QFETCH(QStringList, keysOfA);
        // In UTF-8 an accented letter takes two bytes, in Windows-1252 one: É goes from C3 89 to
        // C9.
        QByteArray windows1252 = content;
        // The test's accented letters, written as the file holds them.
        windows1252.replace("Ç", "\xc7").replace("Ã", "\xc3").replace("ç", "\xe7").replace("ã", "\xe3");
        windows1252.replace("É", "\xc9").replace("é", "\xe9");
        const TIniFile ini(writeFile(windows1252));
        QCOMPARE(ini.ReadSections(), sections);
        QCOMPARE(ini.ReadSection(u"a"_s), keysOfA);
    }

    void writeReplacesOnlyItsLine()
    {
        const QString name = writeFile("[A]\r\nk=1\r\n; keep me\r\n\r\n[B]\r\nx = y\r\n");
        TIniFile ini(name);
        // The key's line is rewritten as x=z: the file's spelling of the name stays, the blanks
        // around the equals sign go.
        ini.WriteString(QStringLiteral("b"), QStringLiteral("X"), QStringLiteral("z"));
        // A new key goes after the last line with text in its section, here the comment, so the
        // blank line still parts [A] from [B].
        ini.WriteInteger(QStringLiteral("A"), QStringLiteral("novo"), 5);
        // A section not yet in the file is added at its end, heading first.
        ini.WriteString(QStringLiteral("C"), QStringLiteral("chave com espaço"), QStringLiteral("São"));
        QCOMPARE(
            readFile(name),
            QByteArray("[A]\r\nk=1\r\n; keep me\r\nnovo=5\r\n\r\n[B]\r\nx=z\r\n[C]\r\nchave com espa\xe7o=S\xe3o\r\n"));
        QCOMPARE(ini.ReadString(QStringLiteral("C"), QStringLiteral("CHAVE COM ESPAÇO"), QString()),
                 QStringLiteral("São"));
    }

    void eraseAndDelete()
    {
        const QString name = writeFile("[A]\r\nk=1\r\nj=2\r\n[B]\r\nx=y\r\n");
        TIniFile ini(name);
        ini.DeleteKey(QStringLiteral("a"), QStringLiteral("K"));
        // The heading goes together with its keys.
        ini.EraseSection(QStringLiteral("B"));
        QCOMPARE(readFile(name), QByteArray("[A]\r\nj=2\r\n"));
        QVERIFY(ini.ValueExists(QStringLiteral("A"), QStringLiteral("J")));
    }

    void windows1252RoundTripsAndRefusesWhatItCannotHold()
    {
        const QString name = writeFile("[A]\r\nk=\x80 \x93x\x94 \x96 \x81\r\n");
        TIniFile ini(name);
        const QString read = ini.ReadString(QStringLiteral("A"), QStringLiteral("k"), QString());
        // Byte 81 has no character in Windows-1252. It reads as U+0081, so that it can be written
        // back as the same byte.
        QCOMPARE(read, QStringLiteral("€ “x” – \u0081"));
        ini.WriteString(QStringLiteral("A"), QStringLiteral("euro"), QStringLiteral("€ ção"));
        QCOMPARE(readFile(name), QByteArray("[A]\r\nk=\x80 \x93x\x94 \x96 \x81\r\neuro=\x80 \xe7\xe3o\r\n"));
        QCOMPARE(ini.ReadString(QStringLiteral("A"), QStringLiteral("EURO"), QString()), QStringLiteral("€ ção"));

        const QByteArray before = readFile(name);
        // Neither character exists in Windows-1252. The write must throw, naming the key and the
        // text, rather than store a substitute.
        for (const QString &refused : { QStringLiteral("😀"), QStringLiteral("Ł") }) {
            try {
                ini.WriteString(QStringLiteral("A"), QStringLiteral("NOME"), refused);
                QFAIL("written");
            } catch (const Exception &error) {
                QVERIFY2(error.message().contains(QStringLiteral("\"NOME\"")), qPrintable(error.message()));
                QVERIFY(error.message().contains(refused));
            }
        }
        // The refusal comes before the file is touched.
        QCOMPARE(readFile(name), before);
    }

    void refusesWhatWouldNotReadBack_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Written as it stands, this value would become three lines, the last two giving the
        // database a new path under its own heading.
        QTest::newRow("value CR LF") << "USUARIO"
                                     << "NOME"
                                     << "Ana\r\n[BANCODADOS]\r\nBANCO DADOS=/tmp/x.gdb";
        QTest::newRow("value LF") << "USUARIO"
                                  << "NOME"
                                  << "Ana\nBANCO DADOS=/tmp/x.gdb";
        // A lone CR counts as a line break too.
        QTest::newRow("value CR") << "USUARIO"
                                  << "NOME"
                                  << "Ana\r[BANCODADOS]";
        QTest::newRow("key") << "USUARIO"
                             << "NOME\r\n[BANCODADOS]\r\nBANCO DADOS"
                             << "/tmp/x.gdb";
        // Here the section name closes its own bracket and opens another heading.
        QTest::newRow("section") << "USUARIO]\r\n[BANCODADOS"
                                 << "BANCO DADOS"
                                 << "/tmp/x.gdb";
        // The reader takes a line with a blank key for no key, so the value would be lost.
        QTest::newRow("blank key") << "BANCODADOS"
                                   << " "
                                   << "/tmp/x.gdb";
        // The line would be "BANCO DADOS=/tmp/x.gdb;=", which reads back as the key BANCO DADOS
        // with another value.
        QTest::newRow("key with =") << "BANCODADOS"
                                    << "BANCO DADOS=/tmp/x.gdb;"
                                    << "";
    }

    void refusesWhatWouldNotReadBack()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QByteArray content("[BANCODADOS]\r\nBANCO DADOS=/dados/TAVIMOR.GDB\r\n[USUARIO]\r\nNOME=Bia\r\n");
        const QString name = writeFile(content);
        TIniFile ini(name);
        QVERIFY_THROWS_EXCEPTION(Exception, ini.WriteString(section, key, value));
        QCOMPARE(readFile(name), content);
        // The object that refused the write must also still answer with the old path.
        QCOMPARE(ini.ReadString(QStringLiteral("BANCODADOS"), QStringLiteral("BANCO DADOS"), QString()),
                 QStringLiteral("/dados/TAVIMOR.GDB"));
    }

    void writeCreatesTheFile()
    {
        const QString name = m_dir.filePath(QStringLiteral("new.ini"));
        // The object dies at the end of this statement, so the file must be complete by then.
        // False is stored as 0.
        TIniFile(name).WriteBool(QStringLiteral("PEDIDO"), QStringLiteral("IMPRIMIR DUPLICATA"), false);
        QCOMPARE(readFile(name), QByteArray("[PEDIDO]\r\nIMPRIMIR DUPLICATA=0\r\n"));
    }
};

QTEST_GUILESS_MAIN(tst_IniFile)
#include "tst_inifile.moc"
