#include "platform/core/IniFile.h"

#include "platform/Exception.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_IniFile : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString writeFile(const QByteArray &content)
    {
        const QString name = m_dir.filePath(QStringLiteral("t%1.ini").arg(++m_count));
        QFile file(name);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        return name;
    }

    static QByteArray readFile(const QString &name)
    {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    int m_count = 0;

private slots:
    void readsWithWindowsRules()
    {
        const TIniFile ini(writeFile("; comment\r\n[BANCODADOS]\r\nBANCO DADOS = /x/TAVIMOR.GDB \r\n"
                                     "USUARIO=SYSDBA\r\n\r\n[CONF. INTERNET]\r\nPORTA=abc\r\n"
                                     "HEX=$1F\r\n[ID_EQUIPAMENTO]\r\nID_EQUIPAMENTO=7\n"));
        QCOMPARE(ini.ReadString(QStringLiteral("bancodados"), QStringLiteral("Banco Dados"), QString()),
                 QStringLiteral("/x/TAVIMOR.GDB"));
        QCOMPARE(ini.ReadString(QStringLiteral("BANCODADOS"), QStringLiteral("SENHA"), QStringLiteral("d")),
                 QStringLiteral("d"));
        QCOMPARE(ini.ReadInteger(QStringLiteral("CONF. INTERNET"), QStringLiteral("PORTA"), 9000), 9000);
        QCOMPARE(ini.ReadInteger(QStringLiteral("CONF. INTERNET"), QStringLiteral("HEX"), 0), 31);
        QCOMPARE(ini.ReadInteger(QStringLiteral("ID_EQUIPAMENTO"), QStringLiteral("ID_EQUIPAMENTO"), 0), 7);
        QCOMPARE(ini.ReadBool(QStringLiteral("ID_EQUIPAMENTO"), QStringLiteral("ID_EQUIPAMENTO"), false), true);
        QCOMPARE(ini.ReadBool(QStringLiteral("CONF. INTERNET"), QStringLiteral("PORTA"), true), true);
        QCOMPARE(ini.ReadSections(),
                 QStringList({ QStringLiteral("BANCODADOS"), QStringLiteral("CONF. INTERNET"),
                               QStringLiteral("ID_EQUIPAMENTO") }));
        QVERIFY(!TIniFile(m_dir.filePath(QStringLiteral("missing.ini"))).SectionExists(QStringLiteral("X")));

        // A line whose key is blank is no key.
        const TIniFile blank(writeFile("[A]\r\n = /x=$4F\r\nk=1\r\n"));
        QCOMPARE(blank.ReadSection(QStringLiteral("A")), QStringList({ QStringLiteral("k") }));
    }

    void writeReplacesOnlyItsLine()
    {
        const QString name = writeFile("[A]\r\nk=1\r\n; keep me\r\n\r\n[B]\r\nx = y\r\n");
        TIniFile ini(name);
        ini.WriteString(QStringLiteral("b"), QStringLiteral("X"), QStringLiteral("z"));
        ini.WriteInteger(QStringLiteral("A"), QStringLiteral("novo"), 5);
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
        ini.EraseSection(QStringLiteral("B"));
        QCOMPARE(readFile(name), QByteArray("[A]\r\nj=2\r\n"));
        QVERIFY(ini.ValueExists(QStringLiteral("A"), QStringLiteral("J")));
    }

    void windows1252RoundTripsAndRefusesWhatItCannotHold()
    {
        const QString name = writeFile("[A]\r\nk=\x80 \x93x\x94 \x96 \x81\r\n");
        TIniFile ini(name);
        const QString read = ini.ReadString(QStringLiteral("A"), QStringLiteral("k"), QString());
        QCOMPARE(read, QStringLiteral("€ “x” – \u0081"));
        ini.WriteString(QStringLiteral("A"), QStringLiteral("euro"), QStringLiteral("€ ção"));
        QCOMPARE(readFile(name), QByteArray("[A]\r\nk=\x80 \x93x\x94 \x96 \x81\r\neuro=\x80 \xe7\xe3o\r\n"));
        QCOMPARE(ini.ReadString(QStringLiteral("A"), QStringLiteral("EURO"), QString()), QStringLiteral("€ ção"));

        const QByteArray before = readFile(name);
        for (const QString &refused : { QStringLiteral("😀"), QStringLiteral("Ł") }) {
            try {
                ini.WriteString(QStringLiteral("A"), QStringLiteral("NOME"), refused);
                QFAIL("written");
            } catch (const Exception &error) {
                QVERIFY2(error.message().contains(QStringLiteral("\"NOME\"")), qPrintable(error.message()));
                QVERIFY(error.message().contains(refused));
            }
        }
        QCOMPARE(readFile(name), before);
    }

    void refusesWhatWouldNotReadBack_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("value CR LF") << "USUARIO"
                                     << "NOME"
                                     << "Ana\r\n[BANCODADOS]\r\nBANCO DADOS=/tmp/x.gdb";
        QTest::newRow("value LF") << "USUARIO"
                                  << "NOME"
                                  << "Ana\nBANCO DADOS=/tmp/x.gdb";
        QTest::newRow("value CR") << "USUARIO"
                                  << "NOME"
                                  << "Ana\r[BANCODADOS]";
        QTest::newRow("key") << "USUARIO"
                             << "NOME\r\n[BANCODADOS]\r\nBANCO DADOS"
                             << "/tmp/x.gdb";
        QTest::newRow("section") << "USUARIO]\r\n[BANCODADOS"
                                 << "BANCO DADOS"
                                 << "/tmp/x.gdb";
        QTest::newRow("blank key") << "BANCODADOS"
                                   << " "
                                   << "/tmp/x.gdb";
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
        QCOMPARE(ini.ReadString(QStringLiteral("BANCODADOS"), QStringLiteral("BANCO DADOS"), QString()),
                 QStringLiteral("/dados/TAVIMOR.GDB"));
    }

    void writeCreatesTheFile()
    {
        const QString name = m_dir.filePath(QStringLiteral("new.ini"));
        TIniFile(name).WriteBool(QStringLiteral("PEDIDO"), QStringLiteral("IMPRIMIR DUPLICATA"), false);
        QCOMPARE(readFile(name), QByteArray("[PEDIDO]\r\nIMPRIMIR DUPLICATA=0\r\n"));
    }
};

QTEST_GUILESS_MAIN(tst_IniFile)
#include "tst_inifile.moc"
