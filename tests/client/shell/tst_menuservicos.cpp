/*
 * Exercises the menu's helper functions on real files: the synchronisation id, the log, the purge
 * of old backups, text and number conversion, and the settings readers and writers. The files live
 * in one temporary folder that TAVIMOR_HOME points to, and init deletes three of them before each
 * test so that none depends on what another wrote. Where a result depends on the time, a
 * Clock::Fixed object holds the clock still for as long as it is in scope.
 */
#include "client/shell/ConfiguracaoSistema.h"
#include "client/shell/MenuServicos.h"
#include "platform/Exception.h"
#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace MenuServicos;

class tst_MenuServicos : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_programFolder;

    QString arquivo(const QString &nome) const { return m_programFolder.filePath(nome); }
    // A missing file and an empty one both give an empty array, so a test that cares about the
    // difference must check existence separately.
    QByteArray conteudo(const QString &nome) const
    {
        QFile file(arquivo(nome));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    // Runs once, before any test asks for a path, so that the program's files land in the
    // temporary folder.
    void initTestCase()
    {
        QVERIFY(m_programFolder.isValid());
        qputenv("TAVIMOR_HOME", QFile::encodeName(m_programFolder.path()));
    }

    // Qt Test calls this before every test function and every data row; the checks that reading
    // creates no file rely on it.
    void init()
    {
        for (const char *nome : { "SINCRONISMO.INI", "log.txt", "Tavimor-ZorirOdedoza.ini" })
            QFile::remove(arquivo(QLatin1String(nome)));
    }

    void sincronismoFile()
    {
        QCOMPARE(GetCurrentIdSincronismo(), 0);
        QVERIFY2(!QFile::exists(ArquivoSincronismo()), "reading creates nothing");

        const Clock::Fixed relogio(QDateTime(QDate(2025, 1, 1), QTime(13, 2, 3, 4)));
        const int id = GetNewIdSincronismo();
        // 13:02:03.004 is 46800000 + 120000 + 3000 + 4 = 46923004 milliseconds since midnight, the
        // number the file must hold below.
        QCOMPARE(id, 13 * 3600000 + 2 * 60000 + 3 * 1000 + 4);
        QCOMPARE(GetCurrentIdSincronismo(), id);
        QVERIFY(conteudo(QStringLiteral("SINCRONISMO.INI")).contains("[SINCRONISMO]\r\nID_SINCRONISMO=46923004\r\n"));
        FinishCurrentSincronismo();
        QCOMPARE(GetCurrentIdSincronismo(), 0);

        // A stored value that is not a number reads as 0, the same as no synchronisation in
        // progress.
        TIniFile(ArquivoSincronismo()).WriteString(u"SINCRONISMO"_qs, u"ID_SINCRONISMO"_qs, u"x"_qs);
        QCOMPARE(GetCurrentIdSincronismo(), 0);
    }

    // The id is the time of day in milliseconds, but 0 and 1 are raised to 2, since 0 already
    // means that none is running. The last millisecond of the day, 86399999, passes unchanged.
    void newSincronismoNeverAMarker_data()
    {
        QTest::addColumn<QTime>("hora");
        QTest::addColumn<int>("esperado");
        QTest::newRow("midnight") << QTime(0, 0) << 2;
        QTest::newRow("1 ms") << QTime(0, 0, 0, 1) << 2;
        QTest::newRow("2 ms") << QTime(0, 0, 0, 2) << 2;
        QTest::newRow("last ms") << QTime(23, 59, 59, 999) << 86399999;
    }

    void newSincronismoNeverAMarker()
    {
        QFETCH(QTime, hora);
        const Clock::Fixed relogio(QDateTime(QDate(2025, 1, 1), hora));
        QTEST(GetNewIdSincronismo(), "esperado");
        QCOMPARE(GenerateNewId(), DateTimeToMilliseconds(QDateTime(QDate(2025, 1, 1), hora)));
    }

    void logFile()
    {
        gravarLog(u"Atendimento gravado"_qs);
        gravarLog(QString());
        gravarLog(u"Ação é válida"_qs);
        // Each call appends one line ending in CR LF, an empty text included, and accented letters
        // take a single byte: ç is E7, ã is E3.
        QCOMPARE(conteudo(u"log.txt"_qs), QByteArray("Atendimento gravado\r\n\r\nA\xe7\xe3o \xe9 v\xe1lida\r\n"));
        recriarLog();
        // Existence is checked first because conteudo() cannot tell an emptied log from a deleted
        // one.
        QVERIFY(QFile::exists(ArquivoLog()));
        QCOMPARE(conteudo(u"log.txt"_qs), QByteArray());
        // A character with no place in the log's single-byte character set raises an exception.
        QVERIFY_THROWS_EXCEPTION(Exception, gravarLog(u"\u4e2d"_qs));
    }

    // With today at 20 March, the copy of 5 March (15 days) stays and the one of 4 March (16 days)
    // goes. The extension matches in either case but must be the last one, so antigo.BAK.txt and
    // antigo.GDB stay whatever their age.
    void oldBackupsArePurged()
    {
        const QDir pasta(arquivo(u"BANCODADOS"_qs));
        QVERIFY(pasta.mkpath(u"."_qs));
        const QDate hoje(2024, 3, 20);
        const auto criar = [&](const QString &nome, const QDateTime &gravado) {
            QFile file(pasta.filePath(nome));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Qt can set a file's time only while the file is open.
            QVERIFY(file.setFileTime(gravado, QFileDevice::FileModificationTime));
        };
        criar(u"quinze.BAK"_qs, QDateTime(hoje.addDays(-15), QTime(10, 0)));
        criar(u"dezesseis.bak"_qs, QDateTime(hoje.addDays(-16), QTime(23, 59)));
        criar(u"antigo.GDB"_qs, QDateTime(hoje.addDays(-90), QTime(8, 0)));
        criar(u"antigo.BAK.txt"_qs, QDateTime(hoje.addDays(-90), QTime(8, 0)));

        const Clock::Fixed relogio(QDateTime(hoje, QTime(9, 30)));
        ExcluirCopiasAntigas();
        QCOMPARE(pasta.entryList(QDir::Files, QDir::Name),
                 (QStringList{ u"antigo.BAK.txt"_qs, u"antigo.GDB"_qs, u"quinze.BAK"_qs }));
    }

    // The result is the text before the first occurrence of the part, without the part itself; a
    // part that does not occur returns the whole phrase.
    void parteTexto_data()
    {
        QTest::addColumn<QString>("frase");
        QTest::addColumn<QString>("parte");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("before ORA") << u"Falha ORA-20001: x"_qs << u"ORA"_qs << u"Falha "_qs;
        QTest::newRow("absent") << u"abc"_qs << u"ORA"_qs << u"abc"_qs;
        QTest::newRow("at start") << u"ORA-1"_qs << u"ORA"_qs << QString();
        QTest::newRow("empty part") << u"abc"_qs << QString() << QString();
        QTest::newRow("first of two") << u"a ORA b ORA"_qs << u"ORA"_qs << u"a "_qs;
    }

    void parteTexto()
    {
        QFETCH(QString, frase);
        QFETCH(QString, parte);
        QTEST(ParteTexto(frase, parte), "esperado");
    }

    void varToFloat_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<double>("esperado");
        QTest::newRow("null") << QVariant(QMetaType::fromType<double>()) << 0.0;
        QTest::newRow("unassigned") << QVariant() << 0.0;
        QTest::newRow("number") << QVariant(12.5) << 12.5;
        QTest::newRow("integer") << QVariant(7) << 7.0;
        // With a comma present the dot separates thousands, so 1.234,5 is 1234.5; in the last row,
        // without a comma, the dot is the decimal sign.
        QTest::newRow("brazilian text") << QVariant(u"1.234,5"_qs) << 1234.5;
        QTest::newRow("comma") << QVariant(u"2,25"_qs) << 2.25;
        QTest::newRow("plain text") << QVariant(u"1234.5"_qs) << 1234.5;
    }

    void varToFloat()
    {
        QFETCH(QVariant, valor);
        QTEST(VarToFloat(valor), "esperado");
    }

    // Only null and unassigned values count as zero; text that is no number throws.
    void varToFloatRefusesText()
    {
        QVERIFY_THROWS_EXCEPTION(Exception, VarToFloat(u"abc"_qs));
        QVERIFY_THROWS_EXCEPTION(Exception, VarToFloat(u""_qs));
    }

    void settingsDefaultsPerReader()
    {
        using namespace ConfiguracaoSistema;
        // The caller supplies the port's default, so the same missing key reads as 9000 for one
        // caller and 8091 for another.
        QCOMPARE(LerPorta(QLatin1String(PortaPadraoSincronismo)), u"9000"_qs);
        QCOMPARE(LerPorta(QLatin1String(PortaPadraoHistorico)), u"8091"_qs);
        QCOMPARE(LerIdEquipamento(), 0);
        QCOMPARE(LerCoresProduto(), 1);
        QVERIFY(LerImprimirDuplicata());
        QCOMPARE(LerMeses(), u"2"_qs);
        QCOMPARE(LerUltimasMensagens(), u"50"_qs);
        QVERIFY(LerIconePrograma().isEmpty());
        QVERIFY(!QFile::exists(ArquivoIni()));

        TIniFile ini(ArquivoIni());
        ini.WriteString(u"BANCODADOS"_qs, u"SERVIDOR"_qs, u"srv"_qs);
        // Unreadable numbers fall back to each reader's own default: 0 for the equipment, 1 for
        // the colours.
        ini.WriteString(u"ID_EQUIPAMENTO"_qs, u"ID_EQUIPAMENTO"_qs, u"abc"_qs);
        ini.WriteString(u"PEDIDOS"_qs, u"CORESPROD"_qs, u"x"_qs);
        QCOMPARE(LerIdEquipamento(), 0);
        QCOMPARE(LerCoresProduto(), 1);

        GravarEnderecoIP(u"10.0.0.1"_qs);
        GravarPorta(u"2266"_qs);
        GravarIdEquipamento(5);
        GravarCorPrograma(u"clRed"_qs);
        QCOMPARE(LerEnderecoIP(u"padrao"_qs), u"10.0.0.1"_qs);
        QCOMPARE(ParaInteiro(LerPorta(QLatin1String(PortaPadraoSincronismo))), 2266);
        QCOMPARE(LerIdEquipamento(), 5);
        QCOMPARE(LerCorPrograma(), u"clRed"_qs);
        // The writers above changed only their own keys: a value stored earlier in the same file
        // is still there.
        QCOMPARE(ini.ReadString(u"BANCODADOS"_qs, u"SERVIDOR"_qs, {}), u"srv"_qs);

        GravarPorta(u"porta"_qs);
        // The port is stored and read as text, so a bad one is refused only when it is converted.
        QVERIFY_THROWS_EXCEPTION(Exception, ParaInteiro(LerPorta(u"9000"_qs)));
    }
};

QTEST_GUILESS_MAIN(tst_MenuServicos)
#include "tst_menuservicos.moc"
