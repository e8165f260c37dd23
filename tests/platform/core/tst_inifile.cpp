#include "platform/core/IniFile.h"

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
                 QStringList({QStringLiteral("BANCODADOS"), QStringLiteral("CONF. INTERNET"),
                              QStringLiteral("ID_EQUIPAMENTO")}));
        QVERIFY(!TIniFile(m_dir.filePath(QStringLiteral("missing.ini"))).SectionExists(QStringLiteral("X")));
    }

    void writeReplacesOnlyItsLine()
    {
        const QString name = writeFile("[A]\r\nk=1\r\n; keep me\r\n\r\n[B]\r\nx = y\r\n");
        TIniFile ini(name);
        ini.WriteString(QStringLiteral("b"), QStringLiteral("X"), QStringLiteral("z"));
        ini.WriteInteger(QStringLiteral("A"), QStringLiteral("novo"), 5);
        ini.WriteString(QStringLiteral("C"), QStringLiteral("chave com espaço"), QStringLiteral("São"));
        QCOMPARE(readFile(name),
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

    void writeCreatesTheFile()
    {
        const QString name = m_dir.filePath(QStringLiteral("new.ini"));
        TIniFile(name).WriteBool(QStringLiteral("PEDIDO"), QStringLiteral("IMPRIMIR DUPLICATA"), false);
        QCOMPARE(readFile(name), QByteArray("[PEDIDO]\r\nIMPRIMIR DUPLICATA=0\r\n"));
    }
};

QTEST_GUILESS_MAIN(tst_IniFile)
#include "tst_inifile.moc"
