/*
 * Feeds byte strings in the copy file's format to CopiaCsv and checks the outcome at two stages:
 * the parsed TCopiaCsv with its fields and typed rows, then a MemTable filled from it by field
 * name. The shared Fixture covers definitions, quoting, escapes and missing values, while short
 * inputs cover a header without definitions and contents that must be refused with an Exception.
 * The tests keep no state between them.
 */
#include "client/maintenance/CopiaCsv.h"
#include "platform/Exception.h"
#include "platform/data/MemTable.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A copy file as the earlier program wrote it: definitions, an index
// section, the header and two records ending in the record delimiter.
const QByteArray Fixture = "@@FILE VERSION@@\r\n"
                           "251\r\n"
                           "@@TABLEDEF START@@\r\n"
                           "CODEMP=Float,0,\"\",\"\",15,Data,\r\n"
                           "CODCLI=Integer,0,\"\",\"\",10,Data,\r\n"
                           "RAZSOC=String,40,\"\",\"\",40,Data,\r\n"
                           "DATACAD=DateTime,0,\"\",\"\",18,Data,\r\n"
                           "ATIVO=Boolean,0,\"\",\"\",5,Data,\r\n"
                           "ALERTA=Memo,0,\"\",\"\",10,Data,\r\n"
                           "@@TABLEDEF END@@\r\n"
                           "@@INDEXDEF START@@\r\n"
                           "CODIGO=CODEMP;CODCLI\r\n"
                           "@@INDEXDEF END@@\r\n"
                           "\"CODEMP\",\"CODCLI\",\"RAZSOC\",\"DATACAD\",\"ATIVO\",\"ALERTA\",\r\n"
                           "\"1\",\"10\",\"M\xF3veis \"\"Avil\xE1\"\", Ltda\",\"2019-03-15 08:30:00\",\"True\","
                           "\"linha 1%0D%0Alinha 2 com 50%% e %2C\",\r\n"
                           "\"1.5\",\"11\",\"\",,\"False\",,\r\n";

} // namespace

class tst_CopiaCsv : public QObject
{
    Q_OBJECT

private slots:
    void readsDefinitionsHeaderAndTypedValues()
    {
        const TCopiaCsv copia = CopiaCsv::Ler(Fixture);
        // Header and records end in a comma, and that last delimiter must not count as a seventh
        // field. The index section adds none either.
        QCOMPARE(copia.campos.size(), 6);
        QCOMPARE(copia.campos.at(0).type, FieldType::Float);
        QCOMPARE(copia.campos.at(1).type, FieldType::Integer);
        QCOMPARE(copia.campos.at(2).type, FieldType::String);
        QCOMPARE(copia.campos.at(2).size, 40);
        QCOMPARE(copia.campos.at(3).type, FieldType::DateTime);
        QCOMPARE(copia.campos.at(4).type, FieldType::Boolean);
        QCOMPARE(copia.campos.at(5).type, FieldType::Memo);
        // The lookup ignores case: the file spells the name RAZSOC.
        QCOMPARE(copia.coluna(u"razsoc"), 2);
        QCOMPARE(copia.linhas.size(), 2);

        const QVariantList &primeira = copia.linhas.at(0);
        QCOMPARE(primeira.at(0), QVariant(1.0));
        QCOMPARE(primeira.at(1), QVariant(10));
        QCOMPARE(primeira.at(2).toString(), u"Móveis \"Avilá\", Ltda"_s); // Windows-1252, doubled quotes
        QCOMPARE(primeira.at(3).toDateTime(), QDateTime(QDate(2019, 3, 15), QTime(8, 30)));
        QCOMPARE(primeira.at(4), QVariant(true));
        // %0D%0A becomes a line break, %% a single percent sign and %2C a comma, so the stored
        // \"50%% e %2C\" reads as \"50% e ,\".
        QCOMPARE(primeira.at(5).toString(), u"linha 1\r\nlinha 2 com 50% e ,"_s); // escapes

        const QVariantList &segunda = copia.linhas.at(1);
        QCOMPARE(segunda.at(0), QVariant(1.5));
        QCOMPARE(segunda.at(2), QVariant(QString())); // quoted empty text stays text
        QVERIFY(!segunda.at(3).isValid()); // bare empty: NULL
        QCOMPARE(segunda.at(4), QVariant(false));
        QVERIFY(!segunda.at(5).isValid());
    }

    // With no definition section the names come from the header and each column is text. The input
    // also has bare line feeds and a last record with no line end, which must still be counted.
    void headerAloneMakesTextColumns()
    {
        const TCopiaCsv copia = CopiaCsv::Ler("NOME,CIDADE\nAna,\"S\xE3o Paulo\"\n\nBia,Avar\xE9");
        QCOMPARE(copia.campos.size(), 2);
        QCOMPARE(copia.campos.at(1).type, FieldType::String);
        QCOMPARE(copia.linhas.size(), 2); // the blank line is skipped
        QCOMPARE(copia.linhas.at(1).at(1).toString(), u"Avaré"_s);
    }

    void refusesWhatDoesNotRead_data()
    {
        // mensagem is only a part of the expected text, enough to tell one refusal from another.
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<QString>("mensagem");
        // The definitions are complete but nothing follows them, so there is no header to match
        // the fields with.
        QTest::newRow("no header") << QByteArray("@@TABLEDEF START@@\r\nA=Integer,0\r\n@@TABLEDEF END@@\r\n")
                                   << u"cabeçalho"_s;
        // The first record, 7, is a valid integer; the refusal comes from x in the second, and the
        // message has to speak of the line.
        QTest::newRow("number") << QByteArray(
            "@@TABLEDEF START@@\r\nA=Integer,0\r\n@@TABLEDEF END@@\r\nA\r\n7\r\nx\r\n")
                                << u"linha"_s;
        // A Boolean column takes True and False, as in Fixture; another word is refused and quoted
        // in the message.
        QTest::newRow("yes/no") << QByteArray("@@TABLEDEF START@@\r\nA=Boolean,0\r\n@@TABLEDEF END@@\r\nA\r\nSim\r\n")
                                << u"\"Sim\""_s;
        QTest::newRow("too many values") << QByteArray("A,B\r\n1,2,3,4\r\n") << u"4 valores para 2 campos"_s;
        // The quote is still open when the data ends, so the line break inside it does not close
        // the record.
        QTest::newRow("open quote") << QByteArray("A\r\n\"sem fim\r\n") << u"aspas"_s;
    }

    void refusesWhatDoesNotRead()
    {
        QFETCH(QByteArray, conteudo);
        QFETCH(QString, mensagem);
        try {
            CopiaCsv::Ler(conteudo);
            // QFAIL records the failure and returns, so a file read by mistake does not reach the
            // catch below.
            QFAIL("read");
        } catch (const Exception &erro) {
            QVERIFY2(erro.message().contains(mensagem), qPrintable(erro.message()));
        }
    }

    void missingFileIsNamedInPortuguese()
    {
        const QString caminho = u"/nao/existe/COPIA.CSV"_s;
        try {
            CopiaCsv::LerArquivo(caminho);
            QFAIL("read");
        } catch (const Exception &erro) {
            // The whole text is compared, reason included, so a system message left in another
            // language would fail.
            QCOMPARE(erro.message(),
                     u"Não foi possível abrir o arquivo %1: arquivo ou pasta não encontrado"_s.arg(caminho));
        }
    }

    // Both ways of filling the table must give the same contents, so the two rows share all the
    // checks.
    void loadsIntoATableByNameThroughTextOrValues_data()
    {
        QTest::addColumn<bool>("porTexto");
        QTest::newRow("through text") << true;
        QTest::newRow("as values") << false;
    }

    void loadsIntoATableByNameThroughTextOrValues()
    {
        QFETCH(bool, porTexto);
        MemTable tabela;
        // The table differs from the file on purpose: another field order, CODCLI as Float instead
        // of Integer, and SELECTED, which the file does not have. Matching by position would put
        // values into the wrong fields.
        tabela.fieldDefs().add(u"SELECTED"_s, FieldType::Boolean);
        tabela.fieldDefs().add(u"CODCLI"_s, FieldType::Float);
        tabela.fieldDefs().add(u"CODEMP"_s, FieldType::Float);
        tabela.fieldDefs().add(u"RAZSOC"_s, FieldType::String, 40);
        tabela.fieldDefs().add(u"DATACAD"_s, FieldType::DateTime);
        tabela.createTable();
        tabela.open();
        CopiaCsv::Carregar(tabela, CopiaCsv::Ler(Fixture), porTexto); // ATIVO and ALERTA dropped
        QCOMPARE(tabela.recordCount(), 2);
        tabela.first();
        QCOMPARE(tabela.fieldByName(u"CODCLI").asFloat(), 10.0);
        QCOMPARE(tabela.fieldByName(u"RAZSOC").asString(), u"Móveis \"Avilá\", Ltda"_s);
        QCOMPARE(tabela.fieldByName(u"DATACAD").asDateTime(), QDateTime(QDate(2019, 3, 15), QTime(8, 30)));
        // A field with no column in the file is left NULL rather than set to False.
        QVERIFY(tabela.fieldByName(u"SELECTED").isNull());
        tabela.next();
        // Run through text as well, where the decimal point has to be read back as one: 1.5, not
        // 15.
        QCOMPARE(tabela.fieldByName(u"CODEMP").asFloat(), 1.5);
        // The bare empty value of the second record has to arrive as NULL by both ways, not as a
        // zero date.
        QVERIFY(tabela.fieldByName(u"DATACAD").isNull());
    }
};

// No widget is used, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(tst_CopiaCsv)
#include "tst_copiacsv.moc"
