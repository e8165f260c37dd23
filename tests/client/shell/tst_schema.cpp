/*
 * Checks the local Firebird database that the program creates, and the upgrade of older files, by
 * reading the system catalogue back. initTestCase makes one new database in a temporary folder
 * through TBancoLocal, and the tests share its connection and default transaction. Tables, columns
 * and keys are turned into plain text and compared with SchemaExpectation or with lists written
 * here. The upgrade tests build a second, older database, bring it up to date and compare it with
 * the new one. Tests run in the order they are declared, so whatever one inserts in the shared
 * database it must delete before tablesAreEmpty.
 */
#include "client/shell/BancoLocal.h"
#include "client/shell/SchemaExpectation.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "qn/utils/QNIdGenerator.h"
#include "schema/CriacaoBanco.h"
#include "schema/TabelasSincronismo.h"
#include "support/FbTestDatabase.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Equals the number of rows in olderTablesWithTheirColumnsAndKeys_data; a new older table needs a
// row there and one more here.
constexpr int olderTablesCount = 55;

// The length is passed along because a string_view need not end in a null character.
QString texto(std::string_view valor)
{
    return QString::fromLatin1(valor.data(), qsizetype(valor.size()));
}

// Every row of a query, each value as text (NULL as empty).
QList<QStringList> linhas(FbTransaction &transacao, const QString &sql)
{
    FbStatement consulta(transacao, sql);
    consulta.open();
    QList<QStringList> resultado;
    while (consulta.fetch()) {
        QStringList linha;
        // Catalogue names come as CHAR padded with blanks, so they are trimmed to compare with
        // plain names. A NULL and a blank value look the same afterwards.
        for (int i = 0; i < consulta.columnCount(); ++i)
            linha += consulta.isNull(i) ? QString() : consulta.getString(i).trimmed();
        resultado += linha;
    }
    return resultado;
}

// The column type as a DDL text, from RDB$FIELDS' type, sub-type, precision,
// scale and length.
QString tipoColuna(const QStringList &campo)
{
    // The caller passes the five values in this fixed order; a NULL arrives as empty text and
    // toInt() makes it 0.
    const int tipo = campo[0].toInt();
    const int subtipo = campo[1].toInt();
    const QString precisao = campo[2];
    // Firebird stores the scale as a negative number: -4 stands for four decimal places.
    const QString escala = QString::number(-campo[3].toInt());
    const QString tamanho = campo[4];
    const bool inteiro = tipo == 7 || tipo == 8 || tipo == 16;
    // Exact decimals are stored in integer types and only the sub-type tells them apart, so this
    // comes before the switch. Type 16, sub-type 1, precision 15, scale -4 gives NUMERIC(15,4);
    // without this step it would read as BIGINT.
    if (inteiro && subtipo == 1)
        return QStringLiteral("NUMERIC(%1,%2)").arg(precisao, escala);
    if (inteiro && subtipo == 2)
        return QStringLiteral("DECIMAL(%1,%2)").arg(precisao, escala);
    switch (tipo) {
    case 7:
        return QStringLiteral("SMALLINT");
    case 8:
        return QStringLiteral("INTEGER");
    case 16:
        return QStringLiteral("BIGINT");
    case 10:
        return QStringLiteral("FLOAT");
    case 27:
        return QStringLiteral("DOUBLE PRECISION");
    case 12:
        return QStringLiteral("DATE");
    case 13:
        return QStringLiteral("TIME");
    case 35:
        return QStringLiteral("TIMESTAMP");
    case 14:
        return QStringLiteral("CHAR(%1)").arg(tamanho);
    case 37:
        return QStringLiteral("VARCHAR(%1)").arg(tamanho);
    // Every blob that is not of the text sub-type is described as binary.
    case 261:
        return subtipo == 1 ? QStringLiteral("BLOB SUB_TYPE TEXT") : QStringLiteral("BLOB SUB_TYPE BINARY");
    }
    // A type not listed above still gives a text with its number, so the comparison fails with
    // something readable.
    return QStringLiteral("type %1").arg(tipo);
}

// One column as one line of text, so a table compares in one QCOMPARE.
QString descreverColuna(const QString &nome, const QString &tipo, bool obrigatoria, const QString &padrao)
{
    // Example: CODTNS, NUMERIC(15,4), required, default 0 becomes "CODTNS NUMERIC(15,4) NOT NULL
    // DEFAULT 0". The name always comes first, and olderTablesWithTheirColumnsAndKeys relies on
    // that to cut it out again.
    QString descricao = nome + u' ' + tipo;
    if (obrigatoria)
        descricao += QStringLiteral(" NOT NULL");
    if (!padrao.isEmpty())
        descricao += QStringLiteral(" DEFAULT ") + padrao;
    return descricao;
}

// What the catalogue says about one table, in a form that compares directly.
struct Tabela
{
    // One descreverColuna() line for each column, in the order of their positions in the table.
    QStringList colunas;
    QString chave; // constraint name
    // In the order of the key, which may differ from the order of the columns. Empty, like chave,
    // when the table has no primary key.
    QStringList colunasChave;
};

} // namespace

// Owns the temporary folder and the open database for the whole run; both are made in initTestCase
// and released in cleanupTestCase.
class tst_Schema : public QObject
{
    Q_OBJECT

private:
    // Declared before the database so that, even without cleanupTestCase, the connection is
    // destroyed first and the folder under it afterwards.
    std::unique_ptr<QTemporaryDir> m_pasta;
    std::unique_ptr<TBancoLocal> m_banco;
    // Collects what TBancoLocal reports through its message callback; a first opening must leave
    // it empty.
    QStringList m_mensagens;

    // The session's own default transaction. Tests that commit on it, such as the card code one,
    // commit for all the others too.
    FbTransaction &transacao() { return m_banco->SessaoInterbase().defaultTransaction(); }

    // Every user table of the database, in the order it was created.
    QStringList tabelasCriadas()
    {
        // The system flag may be NULL as well as 0 for a user's table, hence the COALESCE.
        QStringList nomes;
        for (const QStringList &linha :
             linhas(transacao(),
                    QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                                   "ORDER BY RDB$RELATION_ID")))
            nomes += linha[0];
        return nomes;
    }

    // The new database of this run; the overload below takes a transaction so that the upgrade
    // test can read a second database the same way.
    QHash<QString, Tabela> tabelasDoCatalogo() { return tabelasDoCatalogo(transacao()); }

    // Makes two passes over the catalogue and joins them by table name: the first fills the
    // columns, the second adds the primary keys. A table without a key keeps the empty key fields
    // of its first pass.
    static QHash<QString, Tabela> tabelasDoCatalogo(FbTransaction &transacao)
    {
        QHash<QString, Tabela> tabelas;
        const QList<QStringList> colunas = linhas(
            transacao,
            QStringLiteral("SELECT RF.RDB$RELATION_NAME, RF.RDB$FIELD_NAME, F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, "
                           "F.RDB$FIELD_PRECISION, F.RDB$FIELD_SCALE, F.RDB$CHARACTER_LENGTH, RF.RDB$NULL_FLAG, "
                           "RF.RDB$DEFAULT_SOURCE, F.RDB$CHARACTER_SET_ID "
                           "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                           "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
                           "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 "
                           "ORDER BY RF.RDB$RELATION_NAME, RF.RDB$FIELD_POSITION"));
        // Positions in each row: 0 table, 1 column, 2 to 6 the parts of the type, 7 the null flag,
        // 8 the default, 9 the character set. Changing the SELECT list means changing these
        // indexes.
        for (const QStringList &coluna : colunas) {
            const QString tipo = tipoColuna(coluna.mid(2, 5));
            // Inside this loop the name hides the texto() function above. Blobs are left out, so
            // their character set is not compared.
            const bool texto = tipo.startsWith(QStringLiteral("VARCHAR")) || tipo.startsWith(QStringLiteral("CHAR"));
            // Text columns use the database character set, ISO8859_1 (21).
            const QString tipoCompleto
                = texto && coluna[9] != QStringLiteral("21") ? tipo + QStringLiteral(" CHARSET ") + coluna[9] : tipo;
            // The catalogue keeps the default as it was written, keyword included: "DEFAULT 0"
            // loses its first 8 characters and becomes "0".
            QString padrao = coluna[8];
            padrao.remove(0, padrao.startsWith(QStringLiteral("DEFAULT "), Qt::CaseInsensitive) ? 8 : 0);
            // The first column of a table creates its entry in the hash. The query orders by
            // position, so appending keeps the column order.
            tabelas[coluna[0]].colunas
                += descreverColuna(coluna[1], tipoCompleto, coluna[7] == QStringLiteral("1"), padrao.trimmed());
        }
        // A primary key is enforced by an index, and the segments of that index give the key's
        // columns in order.
        const QList<QStringList> chaves
            = linhas(transacao,
                     QStringLiteral("SELECT C.RDB$RELATION_NAME, C.RDB$CONSTRAINT_NAME, S.RDB$FIELD_NAME "
                                    "FROM RDB$RELATION_CONSTRAINTS C JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = "
                                    "C.RDB$INDEX_NAME "
                                    "WHERE C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                                    "ORDER BY C.RDB$RELATION_NAME, S.RDB$FIELD_POSITION"));
        for (const QStringList &chave : chaves) {
            Tabela &tabela = tabelas[chave[0]];
            // A key of several columns comes as several rows with the same constraint name, so the
            // name is simply set again while the columns pile up.
            tabela.chave = chave[1];
            tabela.colunasChave += chave[2];
        }
        return tabelas;
    }

private slots:
    // The environment variable has to be set before the connection, because ConectarBancoDados
    // creates BANCODADOS/TAVIMOR.GDB under that folder. The folder is empty, so this run takes the
    // path that creates a database.
    void initTestCase()
    {
        m_pasta = std::make_unique<QTemporaryDir>();
        QVERIFY(m_pasta->isValid());
        qputenv("TAVIMOR_HOME", QFile::encodeName(m_pasta->path()));
        // The first callback records messages instead of showing them; the second answers that
        // there is no configuration to offer.
        m_banco = std::make_unique<TBancoLocal>(TServicosBancoLocal{
            [this](TTipoMensagem, const QString &texto) { m_mensagens += texto; },
            [] { return std::optional<TConfiguracaoBancoDados>(); },
        });
        QVERIFY(m_banco->ConectarBancoDados());
        QCOMPARE(m_mensagens, QStringList());
        QVERIFY(QFile::exists(m_pasta->filePath(QStringLiteral("BANCODADOS/TAVIMOR.GDB"))));
    }

    // The connection is closed before the folder is removed, since the database file is in use
    // until then.
    void cleanupTestCase()
    {
        m_banco.reset();
        m_pasta.reset();
    }

    // These settings belong to the database as a whole: SQL dialect 3, pages of 4096 bytes,
    // ISO8859_1 text, forced writes on, a sweep interval of 1000 and space reserved on the pages.
    // Both tables in the query have a single row, so the cross join gives one row.
    void databaseParameters()
    {
        const QList<QStringList> banco = linhas(
            transacao(),
            QStringLiteral("SELECT M.MON$SQL_DIALECT, M.MON$PAGE_SIZE, D.RDB$CHARACTER_SET_NAME, M.MON$FORCED_WRITES, "
                           "M.MON$SWEEP_INTERVAL, M.MON$RESERVE_SPACE FROM MON$DATABASE M CROSS JOIN RDB$DATABASE D"));
        QCOMPARE(banco,
                 QList<QStringList>({ { QStringLiteral("3"), QStringLiteral("4096"), QStringLiteral("ISO8859_1"),
                                        QStringLiteral("1"), QStringLiteral("1000"), QStringLiteral("1") } }));
    }

    void tablesInScriptOrderPlusTheComplementaryOnes()
    {
        // The expected list is built in creation order: first the tables of SchemaExpectation,
        // then the complementary ones.
        QStringList esperadas;
        for (const SchemaExpectation::Table &tabela : SchemaExpectation::kTables)
            esperadas += texto(tabela.name);
        // These three lead the complementary tables in creation order. The test below skips names
        // already in the list, so a CREATE TABLE for one of them in the script does not count it
        // twice.
        QStringList complementares = { u"RPDICFIELDS"_s, u"RPCONSULTA"_s, u"RPCONSULTACAMPOS"_s };
        for (const QString &comando : SepararComandosSql(ScriptComplementarBancoDados())) {
            // Only a command that starts with CREATE TABLE in capitals yields a name; every other
            // one captures nothing and is skipped.
            static const QRegularExpression criacao(u"^CREATE TABLE (\\w+)"_s);
            const QString tabela = criacao.match(comando).captured(1);
            if (!tabela.isEmpty() && !complementares.contains(tabela))
                complementares += tabela;
        }
        // 1 + 1 + 1 + 1: the card codes, the customers made here not yet sent,
        // the columns without a place in the mask changed here, the equipment
        // number synchronised under
        QCOMPARE(complementares.size(), 3 + 2 + 1 + 1 + 1 + 1 + olderTablesCount);
        // The size check adds up to 64 complementary tables (3 + 2 + 1 + 1 + 1 + 1 + 55). This one
        // goes further: a missing, extra or reordered table fails it.
        QCOMPARE(tabelasCriadas(), esperadas + complementares);
    }

    void columnsAndKeysAsTheScriptDefines()
    {
        const QHash<QString, Tabela> catalogo = tabelasDoCatalogo();
        for (const SchemaExpectation::Table &esperada : SchemaExpectation::kTables) {
            const QString nome = texto(esperada.name);
            // Checked first so that a missing table is reported by name and not as a list of
            // missing columns.
            QVERIFY2(catalogo.contains(nome), qPrintable(nome));
            // The hash is const, so the lookup returns a copy and inserts nothing; binding it to
            // the reference keeps that copy alive for the rest of the loop body.
            const Tabela &criada = catalogo[nome];

            QStringList colunas;
            // The expectation goes through the same descreverColuna() as the catalogue, so one
            // comparison covers order, name, type, nullability and default.
            for (const SchemaExpectation::Column &coluna : esperada.columns)
                colunas += descreverColuna(texto(coluna.name), texto(coluna.type),
                                           coluna.nullability == SchemaExpectation::Nullability::NotNull,
                                           texto(coluna.defaultValue));
            QCOMPARE(criada.colunas, colunas);

            QStringList colunasChave;
            for (std::string_view coluna : esperada.keyColumns)
                colunasChave += texto(coluna);
            QCOMPARE(criada.colunasChave, colunasChave);
            // Without a name in the expectation there are two cases: no key at all, or an unnamed
            // key, which Firebird names itself with the prefix INTEG_ and a number that is not
            // worth fixing.
            if (esperada.primaryKey.empty())
                QVERIFY2(colunasChave.isEmpty() || criada.chave.startsWith(QStringLiteral("INTEG_")), qPrintable(nome));
            else
                QCOMPARE(criada.chave, texto(esperada.primaryKey));
        }
    }

    // The older table set: the columns and keys the older screens, the main
    // form's older datasets and the restore use.
    void olderTablesWithTheirColumnsAndKeys_data()
    {
        // The row's tag is the table name and is used for the lookup, so it must match the
        // catalogue letter for letter. Key columns are separated by commas and columns by blanks;
        // both lists are compared in order, and the types are not checked here.
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("colunas");
        QTest::newRow("PLUVAN_TABELAS") << u"NOMETABELA"_s << u"NOMETABELA NOMEFANTASIA PADRAO"_s;
        QTest::newRow("TBCIDADES") << u"CODCID"_s << u"CODCID CIDADE ESTADO PAIS CEP FAIXA"_s;
        QTest::newRow("TBPRODUTOS")
            << u"CODEMP,CODPRO"_s
            << u"CODEMP CODPRO DESCRICAO CODREF PESOBRUTO PESOLIQUIDO CUBICO CODTIP CODFAM FLINHA BO_VENDA_SUSPENSA DT_VENDA_SUSPENSA VALORIPI PMINIMO PMAXIMO FOTO"_s;
        QTest::newRow("TBCORES") << u"CODEMP,COR"_s
                                 << u"CODEMP COR SIGLA DESCRICAO FLINHA DTLINHA FESTOQUE DTESTOQUE"_s;
        QTest::newRow("TBCLIENTES")
            << u"CODEMP,CODCLI"_s
            << u"CODEMP CODCLI TIPOCLI RAZSOC FANTASIA ENDERECO COMPLEMENTO BAIRRO CEP CGC INSCEST CPF RG SUFRAMA VALID_SUFRAMA FONE1 FONE2 FAX EMAIL HOMEPAGE DATACAD ENDER_ENT COMPL_ENT CEP_ENT BAIRRO_ENT ENDER_COB COMPL_COB CEP_COB BAIRRO_COB CGC_COB ENDCORRESP DATAFUND SOCIO1 SOCIO2 SOCIO3 CPF1 CPF2 CPF3 FATURAMENTO ANO SITUACAO CODCID CODCID_1 CODCID_2 CODEMP_1 CODREG CODATV TIPOCOB GRUPO ROTEIRO ALERTA_PLUVAN CODTNS ALTERADO CAMPOS_ALTERADOS ENVIADO NR_ENDERECO CODTNS_SUFRAMA VL_RECEITA_ANUAL VL_CAPITAL AREA_FISICA_COMERCIAL AREA_FISICA_ESTOQUE NR_FUNCIONARIOS"_s;
        QTest::newRow("TBCLIENTESCONT")
            << u"CODEMP,CODCLI,SEQUENCIA"_s
            << u"CODEMP CODCLI SEQUENCIA NOME SETOR CARGO FONE1 RAMAL1 FONE2 FAX EMAIL INCLUIDO_ALTERADO ENVIADO"_s;
        QTest::newRow("VDPEDIDOS")
            << u"CODEMP,CODFIL,PEDIDO,TIPO"_s
            << u"CODEMP CODFIL PEDIDO TIPO DTPEDIDO DTSISTEMA DTEMISSAO ROTEIRO ENCARGOS SITUACAO MOTIVO_CANC DATA_CANC RESP_CANC USUARIO_CANC OBSERV1 OBSERV2 OBSERV3 ENCARREGADO_LIB DATA_LIB MOTIVO_LIB VERIFICAR PESO_LIQUIDO PESO_BRUTO TOTAL_PRODS BASEIPI VALORIPI VDESCONTO VALOR_NOTA ENDER_ENT COMPL_ENT CEP_ENT BAIRRO_ENT CODCID TIPOCOB CODCPG CODTNS CARGA NFS_IMPRESSA INCLUIU ALTEROU CODREP CODCLI CODREG ORDPRO SEQUENCIA DTSAIDA MODELO CGC ENVIADO DESCICMS DESCICMS_BC DESCICMS_PERC VALORSUBST ESTAGIO COPIAR CONFIRMADO IDCOMP BO_EXIGE_AGENDAMENTO_ENTREGA DT_PRAZO_ENTREGA NR_ORDEMCOMPRA NR_PROTOCOLO NOME_CONTATO NR_ENDER_ENT LAUDO CODTAB"_s;
        QTest::newRow("VDPEDIDOSPRO")
            << u"CODEMP,CODFIL,PEDIDO,TIPO,CODPRO"_s
            << u"CODEMP CODFIL PEDIDO TIPO CODPRO QUANT UNIDADE PVENDA PRECO_ORIGINAL PCOMISSAO ALIQIPI BASEIPI VALORIPI PESO_LIQUIDO PESO_BRUTO PDESCONTO VDESCONTO TOT_PRODUTO TOT_LIQUIDO COMISSAO_FIXA MOTCOM CODTNS DESCICMS_PERC CODTAB COPIAR"_s;
        // COR2 closes the key but stands after QUANT among the columns: key order and column order
        // are separate, and each list follows its own.
        QTest::newRow("VDPEDIDOSCOR") << u"CODEMP,CODFIL,PEDIDO,TIPO,CODPRO,COR,COR2"_s
                                      << u"CODEMP CODFIL PEDIDO TIPO CODPRO COR MOTIVO QUANT COR2 COPIAR"_s;
        QTest::newRow("TBCOMPOSICAO") << u"CODEMP,CODFIL,SEQUENCIA"_s
                                      << u"CODEMP CODFIL SEQUENCIA SEQCOMPOSICAO CODREG DATACOM ENVIAR ENVIADO"_s;
        QTest::newRow("TBCOMPOSPEDI")
            << u"CODEMP,CODFIL,SEQUENCIA,PEDIDO"_s
            << u"CODEMP CODFIL SEQUENCIA CHAVE SEQENTREGA PEDIDO CODCLI NUMPECAS PESOBRUTO CUBICO TOTALPRODUTOS MODELO"_s;
        // The key is ID_ASSISTENCIA alone; files made with the earlier script had another one,
        // which anEarlierFileIsBroughtUpToTheScript sees replaced.
        QTest::newRow("TBASSISTENCIAS")
            << u"ID_ASSISTENCIA"_s
            << u"ID_ASSISTENCIA CODEMP CODFIL CODREG CODCLI DATASOL DT_ASSISTENCIA SITUACAO TRANSMITIDO COPIAR ID_COMP NOME_CONTATO DESCRICAO1 DESCRICAO2 DESCRICAO3 DESCRICAO4 PEDIDO"_s;
        QTest::newRow("TBEMPRESAS") << u"CODEMP"_s << u"CODEMP RAZSOC FANTASIA SIGLA LOGOTIPO"_s;
        QTest::newRow("TBFILIAIS") << u"CODEMP,CODFIL"_s << u"CODEMP CODFIL RAZSOC FANTASIA SIGLA VLRMINPED"_s;
        QTest::newRow("PLUVAN_FILIAIS") << u"CODEMP,CODFIL"_s << u"CODEMP CODFIL"_s;
        QTest::newRow("TBCOMP_PLUVAN") << u"IDCOMP"_s << u"IDCOMP DESCRICAO"_s;
        QTest::newRow("TBREGIOES") << u"CODEMP,CODREG"_s
                                   << u"CODEMP CODREG DESCRICAO SIGLA SENHA ULTIMO_CODREP SEQ_CODCLI SEQ_CARGA"_s;
        QTest::newRow("TBREPRESE") << u"CODEMP,CODREP"_s << u"CODEMP CODREP RAZSOC CONTATO INICIOATV"_s;
        QTest::newRow("TBESTADOS") << u"PAIS,ESTADO"_s << u"PAIS ESTADO MASCARA_INSC ICMSSAI_CONT"_s;
        QTest::newRow("TBPAISES") << u"PAIS"_s << u"PAIS NOME_PAIS"_s;
        QTest::newRow("TBRAMOSATIV") << u"CODATV"_s << u"CODATV DESCRICAO"_s;
        QTest::newRow("TBTRANSEMP") << u"CODEMP,CODFIL,CODTNS"_s
                                    << u"CODEMP CODFIL CODTNS DESCRICAO VDIPI_BASESUBST VDDESCICMS_PERC"_s;
        QTest::newRow("TBCONDPAG") << u"CODEMP,CODCPG"_s << u"CODEMP CODCPG SIGLA TP_CONDICAO"_s;
        // Here the key takes in every column, so the table holds plain combinations and cannot
        // hold the same one twice. Several of the rows below have this shape.
        QTest::newRow("TBREGIOESCONDPAG") << u"CODEMP,CODREG,CODCPG"_s << u"CODEMP CODREG CODCPG"_s;
        QTest::newRow("TBREGIOESCONDPAGCLI") << u"CODEMP,CODREG,CODCPG,CODCLI"_s << u"CODEMP CODREG CODCPG CODCLI"_s;
        QTest::newRow("TBTIPCOBR") << u"CODEMP,TIPOCOB"_s << u"CODEMP TIPOCOB DESCRICAO"_s;
        QTest::newRow("TBREGIOESTIPCOBR") << u"CODEMP,CODREG,TIPOCOB"_s << u"CODEMP CODREG TIPOCOB"_s;
        QTest::newRow("TBREGIOESCORES") << u"CODEMP,CODREG,COR"_s << u"CODEMP CODREG COR"_s;
        QTest::newRow("TBTIPOSBAIX") << u"TPBAIXA"_s << u"TPBAIXA SIGLA DESCRICAO ATIVO"_s;
        QTest::newRow("TBPRODUTOSCOR") << u"CODEMP,CODPRO,COR"_s << u"CODEMP CODPRO COR"_s;
        QTest::newRow("TBPRODUTOSICMSSUB")
            << u"CODEMP,PAIS,ESTADO,CODPRO"_s << u"CODEMP PAIS ESTADO CODPRO ALIQUOTA PERCPREVISTO"_s;
        QTest::newRow("TBPRODUTOSASSOCIADOS")
            << u"CODEMP,CODPRO,CODPRO_ASSOCIADO"_s << u"CODEMP CODPRO CODPRO_ASSOCIADO"_s;
        QTest::newRow("TBFAMILIAPRO") << u"CODEMP,CODTIP,CODFAM"_s << u"CODEMP CODTIP CODFAM DESCRICAO"_s;
        QTest::newRow("TBTABPRECO") << u"CODEMP,CODFIL,CODREG,CODTAB"_s << u"CODEMP CODFIL CODREG CODTAB NOME_TABELA"_s;
        QTest::newRow("TBTABPRECORELACIONAMENTO")
            << u"CODEMP,CODFIL,CODREG,CODTAB,CODCLI"_s << u"CODEMP CODFIL CODREG CODTAB CODCLI"_s;
        QTest::newRow("TBTABPRECPRO")
            << u"CODEMP,CODFIL,CODREG,CODTAB,CODPRO,SEQUENCIA"_s
            << u"CODEMP CODFIL CODREG CODTAB CODPRO SEQUENCIA DATATAB PVENDA VL_ABAIXO VL_ACIMA VL_MINIMO_AVISTA"_s;
        // Same columns as TBTABPRECPRO, except that CODREG is gone and ID_PESSOA comes in after
        // SEQUENCIA, closing the key.
        QTest::newRow("TBTABPRECPROCLIENTE")
            << u"CODEMP,CODFIL,CODTAB,CODPRO,SEQUENCIA,ID_PESSOA"_s
            << u"CODEMP CODFIL CODTAB CODPRO SEQUENCIA ID_PESSOA DATATAB PVENDA VL_ABAIXO VL_ACIMA VL_MINIMO_AVISTA"_s;
        QTest::newRow("VDCOTASREGIAO") << u"ID_COTAREG"_s << u"ID_COTAREG CODEMP CODREG DS_COTAREG DT_INICIO DT_FIM"_s;
        QTest::newRow("VDCOTASREGIAOFAMILIA")
            << u"ID_COTAREG,CODEMP,CODTIP,CODFAM"_s
            << u"ID_COTAREG CODEMP CODTIP CODFAM QT_COTA QT_PEDIDO QT_CANCELADA QT_EXCLUIDA"_s;
        QTest::newRow("VDCOTASREGIAOPRODUTOS")
            << u"ID_COTAREG,CODEMP,CODPRO"_s
            << u"ID_COTAREG CODEMP CODPRO QT_COTA QT_PEDIDO QT_CANCELADA QT_EXCLUIDA"_s;
        QTest::newRow("TBCLIENTESRES") << u"CODEMP,CODCLI"_s
                                       << u"CODEMP CODCLI NUMCOMPRAS VALORCOMPRAS NF1 DATA1 VALOR1 NF2 DATA2 VALOR2"_s;
        QTest::newRow("TBCLIENTESOBS")
            << u"CODEMP,CODCLI,SEQUENCIA"_s
            << u"CODEMP CODCLI SEQUENCIA TEXTOOBS DATAOBS HORAOBS BLOQCLI USUARIO TEXTOSOL DATASOL HORASOL USUARIO_1"_s;
        QTest::newRow("TBCLIENTESCRED") << u"CODEMP,CODCLI,DATACONS,ORGAO"_s
                                        << u"CODEMP CODCLI DATACONS ORGAO CREDITO_OK LIBERADO DATALIB USUARIO OBSERV"_s;
        QTest::newRow("CRCHEQUESDEV")
            << u"CODEMP,CODFIL,CODCLI,CHEQUE"_s
            << u"CODEMP CODFIL CODCLI CHEQUE BANCO VALOR JUROS DESCONTOS DTVENC CHEQUE_NUM CHEQUE_BCO CHEQUE_VCT CHEQUE_DEV CODREP LOTE DTBAIXA TPBAIXA"_s;
        QTest::newRow("FTNFSAIDA")
            << u"CODEMP,CODFIL,NOTAFISC"_s
            << u"CODEMP CODFIL NOTAFISC NR_NOTAFISCAL CD_MODDOC_GOV SERIE CODCLI CODREP CODREG CODTNS SITUACAO PEDIDO TIPO DTPEDIDO DTSISTEMA DTEMISSAO DTSAIDA HORA CODCPG TIPOCOB VDESCONTO TOTAL_PRODS VALOR_NOTA VALORIPI VALORSUBST CARGA"_s;
        QTest::newRow("FTNFSAIDAPRO")
            << u"CODEMP,CODFIL,NOTAFISC,CODPRO"_s
            << u"CODEMP CODFIL NOTAFISC CODPRO QUANT UNIDADE PVENDA PRECO_ORIGINAL ALIQIPI VALORIPI TOT_PRODUTO TOT_LIQUIDO CODTNS"_s;
        QTest::newRow("FTNFSAIDACOR") << u"CODEMP,CODFIL,NOTAFISC,CODPRO,COR"_s
                                      << u"CODEMP CODFIL NOTAFISC CODPRO COR QUANT"_s;
        QTest::newRow("FTNFSAIDADUP")
            << u"CODEMP,CODFIL,DUPLICATA,NOTAFISC"_s
            << u"CODEMP CODFIL DUPLICATA NOTAFISC NOSSONUM VALOR NDIAS DTVENC JUROS DESCONTOS ABATIMENTO BONIFICACAO DESC_CONC DT_LIM_DESC DIAS_PROTESTO DATA_REMESSA DTBAIXA BANCO_BAIXA AGENC_BAIXA DESP_COBR CARTORIO DT_CARTORIO PROTESTADO DT_PROTESTO NF_DEVOL DT_DEVOL BANCO_COBR AGENC_COBR DAGEN_COBR CHEQUE_NUM CHEQUE_BCO CHEQUE_VCT CHEQUE_DEV TPBAIXA TIPOCOB CARTEIRA ESPECIE CODINS CODINS_1 JUROS_DIA CODCAR"_s;
        // All four columns form the key, so two intervals may overlap and only an identical row is
        // refused.
        QTest::newRow("INTERVALOS") << u"INICIAL,FINAL,TIPO,DESCRICAO"_s << u"INICIAL FINAL TIPO DESCRICAO"_s;
        QTest::newRow("TBASSISTENCIASPRODUTOS")
            << u"ID_ASSISTENCIA_PRODUTO"_s
            << u"ID_ASSISTENCIA_PRODUTO ID_ASSISTENCIA CODEMP CODPRO CD_DERIVACAO CODPRO_PAI CD_DERIVACAO_PAI QUANTIDADE MOTIVO TRANSMITIDO ID_COMP CODREG"_s;
        // The name ends in MAPEAMENT, without a final O, and has to stay that way here because it
        // is the lookup key.
        QTest::newRow("TBPRODUTOSASSISTENCIAMAPEAMENT")
            << u"ID_PROD_ASSIST_MAPEAMENTO"_s
            << u"ID_PROD_ASSIST_MAPEAMENTO CODEMP CODPRO CD_DERIVACAO ID_IMAGEM_MAPEAMENTO"_s;
        QTest::newRow("TBANEXOS") << u"ID_ANEXO"_s << u"ID_ANEXO ID_IMAGEM_MAPEAMENTO CONTEUDO"_s;
        QTest::newRow("TBFIGURAS")
            << u"ID_FIGURA"_s
            << u"ID_FIGURA ID_IMAGEM_MAPEAMENTO TP_FIGURA TITULO GRUPO HABILITADO VISIVEL CORPREENCHIMENTO CORBORDAPREENCHIMENTO CORDESABILITADO CORBORDADESABILITADO CORSELECIONADO CORBORDASELECIONADO OPACIDADEPREENCHIMENTO OPACIDADEDESABILITADO OPACIDADESELECIONADO LARGURABORDAPREENCHIMENTO LARGURABORDADESABILITADO LARGURABORDASELECIONADO"_s;
        QTest::newRow("TBFIGURASCOORDENADAS") << u"ID_COORDENADA"_s << u"ID_COORDENADA X Y ID_FIGURA"_s;
        QTest::newRow("TBMAPEAMENTOFIGURA")
            << u"ID_MAPEAMENTO_FIGURA"_s
            << u"ID_MAPEAMENTO_FIGURA ID_PROD_ASSIST_MAPEAMENTO CODEMP CODPRO_COMP CD_DERIVACAO_COMP ID_FIGURA"_s;
    }

    void olderTablesWithTheirColumnsAndKeys()
    {
        QFETCH(QString, chave);
        QFETCH(QString, colunas);
        // A table missing from the catalogue gives an empty Tabela, and the column comparison then
        // fails. The catalogue is read again for each row.
        const Tabela tabela = tabelasDoCatalogo().value(QString::fromLatin1(QTest::currentDataTag()));
        QStringList nomes;
        // The column name is the part of the description before the first blank.
        for (const QString &coluna : tabela.colunas)
            nomes += coluna.section(u' ', 0, 0);
        QCOMPARE(nomes, colunas.split(u' '));
        QCOMPARE(tabela.colunasChave, chave.split(u','));
    }

    void theRestoreListsItsEightTables()
    {
        // The order is by PADRAO and then by name, so the rows compare the same way whatever order
        // they were inserted in.
        QCOMPARE(linhas(transacao(), u"SELECT NOMETABELA, PADRAO FROM PLUVAN_TABELAS ORDER BY PADRAO, NOMETABELA"_s),
                 QList<QStringList>({ { u"TBCLIENTES"_s, u"1"_s },
                                      { u"TBCLIENTESCONT"_s, u"1"_s },
                                      { u"VDPEDIDOS"_s, u"2"_s },
                                      { u"VDPEDIDOSCOR"_s, u"2"_s },
                                      { u"VDPEDIDOSPRO"_s, u"2"_s },
                                      { u"TBCOMPOSICAO"_s, u"3"_s },
                                      { u"TBCOMPOSPEDI"_s, u"3"_s },
                                      { u"TBASSISTENCIAS"_s, u"4"_s } }));
        // The accented name shows that the script's text reaches the ISO8859_1 database and comes
        // back unchanged.
        QCOMPARE(linhas(transacao(), u"SELECT NOMEFANTASIA FROM PLUVAN_TABELAS WHERE NOMETABELA = 'TBASSISTENCIAS'"_s),
                 QList<QStringList>({ { u"Assistências Técnicas"_s } }));
    }

    // A file made with the earlier complementary script, with rows in the
    // tables whose key changed, gains every table and column, moves the keys
    // keeping the rows, and then matches a new file; a second run changes
    // nothing.
    void anEarlierFileIsBroughtUpToTheScript()
    {
        // A separate database, apart from the one the other tests share, so the old layout and
        // these rows do not disturb them.
        FbTestDatabase anterior;
        FbTransaction &tx = anterior.attachment.defaultTransaction();
        QFile script(QStringLiteral(SCRIPT_ANTERIOR));
        QVERIFY(script.open(QIODevice::ReadOnly));
        ExecutarScripts(tx, { QString::fromUtf8(script.readAll()) });
        // Firebird lets rows go into new tables only after the commands that create them are
        // committed.
        tx.commit();
        // This row and the next differ only in date and description. The new key has to give each
        // one its own ID_ASSISTENCIA, or the second would be lost or refused.
        anterior.run(u"INSERT INTO TBASSISTENCIAS (CODEMP, CODFIL, CODREG, CODCLI, DATASOL, DESCRICAO1) "
                     u"VALUES (1, 1, 5, 10, '2024-03-05 10:00:00', 'Porta solta')"_s);
        anterior.run(u"INSERT INTO TBASSISTENCIAS (CODEMP, CODFIL, CODREG, CODCLI, DATASOL, DESCRICAO1) "
                     u"VALUES (1, 1, 5, 10, '2024-03-06 10:00:00', 'Gaveta')"_s);
        // Written without COR2, which the old table does not have; the upgrade has to fill it
        // because the new key includes it.
        anterior.run(u"INSERT INTO VDPEDIDOSCOR (CODEMP, CODFIL, PEDIDO, TIPO, CODPRO, COR, QUANT) "
                     u"VALUES (1, 1, 7, 'P', '123456789', 3, 2)"_s);
        // A row already present under one of the eight names, with a different NOMEFANTASIA, to
        // see that filling in the list does not overwrite it.
        anterior.run(
            u"INSERT INTO PLUVAN_TABELAS (NOMETABELA, NOMEFANTASIA, PADRAO) VALUES ('TBCLIENTES', 'Meus', 1)"_s);
        anterior.run(u"INSERT INTO VDPEDIDOS (CODEMP, CODFIL, PEDIDO, TIPO, CODTNS) VALUES (1, 1, 7, 'P', 5102)"_s);

        // The opening's order: the key sequences first, then the older tables.
        TQNIdGenerator::PrepareDatabase(tx);
        // The upgrade returns one line of text for each change. Only some of them are looked for
        // below, so the list may hold more.
        const QStringList mudancas = AtualizarTabelasComplementares(tx);
        for (const QString &esperada :
             { u"Tabela TBREGIOES criada."_s, u"Tabela CLIENTE_NAO_ENVIADO criada."_s,
               u"Coluna VDPEDIDOSCOR.COR2 adicionada."_s, u"Chave primária de TBASSISTENCIAS: ID_ASSISTENCIA."_s,
               u"Chave primária de VDPEDIDOSCOR: CODEMP, CODFIL, PEDIDO, TIPO, CODPRO, COR, COR2."_s,
               u"Coluna TBASSISTENCIAS.DATASOL passou a aceitar nulo."_s,
               u"Coluna VDPEDIDOS.CODTNS passou a NUMERIC(15,4)."_s })
            QVERIFY2(mudancas.contains(esperada), qPrintable(esperada));

        const QHash<QString, Tabela> nova = tabelasDoCatalogo();
        const QHash<QString, Tabela> atualizada = tabelasDoCatalogo(tx);
        // The earlier file was made from the complementary script alone, so it must end with every
        // table of a new file except those of SchemaExpectation.
        QCOMPARE(atualizada.size(), nova.size() - int(std::size(SchemaExpectation::kTables)));
        for (auto tabela = atualizada.cbegin(); tabela != atualizada.cend(); ++tabela) {
            QStringList colunas = tabela->colunas;
            QStringList esperadas = nova.value(tabela.key()).colunas;
            // Columns added to an existing table go after the old ones, so their positions may
            // differ from a new file; sorting compares the set and leaves the order out.
            colunas.sort();
            esperadas.sort();
            QCOMPARE(colunas, esperadas);
            // The key columns are not sorted, because their order decides how the index can be
            // used.
            QCOMPARE(tabela->colunasChave, nova.value(tabela.key()).colunasChave);
            QCOMPARE(tabela->chave, nova.value(tabela.key()).chave);
        }

        const QList<QStringList> assistencias
            = linhas(tx, u"SELECT DESCRICAO1, CODCLI, ID_ASSISTENCIA FROM TBASSISTENCIAS ORDER BY DATASOL"_s);
        QCOMPARE(assistencias.size(), 2);
        QCOMPARE(assistencias[0].mid(0, 2), QStringList({ u"Porta solta"_s, u"10"_s }));
        QCOMPARE(assistencias[1].mid(0, 2), QStringList({ u"Gaveta"_s, u"10"_s }));
        // The upgrade numbers the existing rows with negative ids, and the check after these shows
        // that the two differ.
        QVERIFY(assistencias[0][2].toLongLong() < 0);
        QVERIFY(assistencias[1][2].toLongLong() < 0);
        QVERIFY(assistencias[0][2] != assistencias[1][2]);
        // The old colour row got 0 in COR2, and its quantity 2 reads as 2.0000 because the column
        // has four decimal places.
        QCOMPARE(linhas(tx, u"SELECT COR, COR2, QUANT FROM VDPEDIDOSCOR"_s),
                 QList<QStringList>({ { u"3"_s, u"0"_s, u"2.0000"_s } }));
        // the business modality is a decimal code now, whole ones kept
        QCOMPARE(linhas(tx, u"SELECT CODTNS FROM VDPEDIDOS"_s), QList<QStringList>({ { u"5102.0000"_s } }));
        // Eight rows in total means that seven were added beside the existing one. MIN skips the
        // NULLs that CASE gives for the other tables, leaving the name of TBCLIENTES, still
        // "Meus".
        QCOMPARE(linhas(tx,
                        u"SELECT COUNT(*), MIN(CASE WHEN NOMETABELA = 'TBCLIENTES' THEN NOMEFANTASIA END) "
                        u"FROM PLUVAN_TABELAS"_s),
                 QList<QStringList>({ { u"8"_s, u"Meus"_s } }));
        // the after-sales forms' rows carry no request date
        anterior.run(u"INSERT INTO TBASSISTENCIAS (ID_ASSISTENCIA, CODCLI) VALUES (-1, 11)"_s);

        // An empty list means that nothing was changed: the upgrade can run at each opening
        // without touching a file that is already up to date.
        QCOMPARE(AtualizarTabelasComplementares(tx), QStringList());
        QStringList depois = tabelasDoCatalogo(tx).keys();
        QStringList antes = atualizada.keys();
        // A QHash returns its keys in no fixed order, so both lists are sorted before comparing.
        depois.sort();
        antes.sort();
        QCOMPARE(depois, antes);
        // A newly created database must need no upgrade either, which keeps the creation script
        // and the upgrade in step.
        QCOMPARE(AtualizarTabelasComplementares(transacao()), QStringList());
    }

    // Only the codes of orders still to be sent stay.
    void theCardCodesOfSentOrdersGoAtTheUpgrade()
    {
        FbTransaction &tx = transacao();
        // Four cases: order -1 with synchronisation -1, order -2 with 0, order -3 with 77, and a
        // code for -4, which has no order. RDB$DATABASE has a single row and serves to select that
        // constant.
        for (const QString &sql :
             { u"INSERT INTO PEDIDO (ID_PEDIDO, ID_SINCRONISMO, CD_SEGURANCA_CARTAOBNDES) VALUES (-1, -1, 1)"_s,
               u"INSERT INTO PEDIDO (ID_PEDIDO, ID_SINCRONISMO, CD_SEGURANCA_CARTAOBNDES) VALUES (-2, 0, 2)"_s,
               u"INSERT INTO PEDIDO (ID_PEDIDO, ID_SINCRONISMO) VALUES (-3, 77)"_s,
               u"INSERT INTO PEDIDO_CODIGO_CARTAO (ID_PEDIDO, CODIGO_CIFRADO) "
               u"SELECT ID_PEDIDO, 'X' FROM PEDIDO UNION ALL SELECT -4, 'X' FROM RDB$DATABASE"_s })
            tx.executeImmediate(sql);
        tx.commit();
        QVERIFY(AtualizarTabelasComplementares(tx).join(u'\n').contains(u"Códigos de segurança"_s));
        // Codes of -1 and -3 stay; -2 goes because its synchronisation is 0, and -4 because no
        // order owns it.
        QCOMPARE(linhas(tx, u"SELECT ID_PEDIDO FROM PEDIDO_CODIGO_CARTAO ORDER BY ID_PEDIDO"_s),
                 QList<QStringList>({ { u"-3"_s }, { u"-1"_s } }));
        // The column on the order itself follows the same rule: -2 loses its value and -1 keeps
        // it. Order -3 never had one.
        QCOMPARE(linhas(tx, u"SELECT ID_PEDIDO FROM PEDIDO WHERE CD_SEGURANCA_CARTAOBNDES IS NOT NULL"_s),
                 QList<QStringList>({ { u"-1"_s } }));
        QCOMPARE(AtualizarTabelasComplementares(tx), QStringList());
        // The rows were committed to the shared database, so they are deleted here and committed
        // again; tablesAreEmpty counts rows there later.
        for (const QString &tabela : { u"PEDIDO_CODIGO_CARTAO"_s, u"PEDIDO"_s })
            tx.executeImmediate(u"DELETE FROM "_s + tabela);
        tx.commit();
    }

    // A file made before the scripts had their indexes gains each of them,
    // with its rows kept, and then has the indexes a new file has; a second
    // run makes none.
    void theScriptsIndexesAreAddedOnce()
    {
        // Matches CREATE INDEX with an optional DESC or DESCENDING and captures the name. Any
        // other form, such as CREATE UNIQUE INDEX, does not match and stays among the ordinary
        // commands.
        static const QRegularExpression criacaoIndice(u"^CREATE\\s+(?:DESC\\w*\\s+)?INDEX\\s+(\\w+)\\s"_s,
                                                      QRegularExpression::CaseInsensitiveOption);
        QStringList semIndices, indices;
        // Takes the current scripts apart: index commands become the messages expected later, and
        // the rest is put together again as a script without indexes, which stands for the older
        // file.
        for (const QString &script : ScriptsBancoDados()) {
            QStringList comandos;
            for (const QString &comando : SepararComandosSql(script)) {
                if (const QRegularExpressionMatch indice = criacaoIndice.match(comando); indice.hasMatch())
                    indices += u"Índice %1 criado em "_s.arg(indice.captured(1));
                else
                    comandos += comando;
            }
            // Semicolons go back between the commands so that ExecutarScripts can split the text
            // again.
            semIndices += comandos.join(u";\n"_s);
        }
        // Guards the test itself: if the pattern stopped matching, both lists would be empty and
        // the comparisons below would prove nothing.
        QVERIFY(indices.size() > 3);
        FbTestDatabase anterior;
        FbTransaction &tx = anterior.attachment.defaultTransaction();
        ExecutarScripts(tx, semIndices);
        tx.commit();
        anterior.run(u"INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, NUMERO) VALUES (1, 7, '33334444')"_s);

        const QStringList mudancas = CriarIndicesAusentes(tx);
        // One message for each index left out, in the order of the scripts. Only the beginning of
        // each message is compared.
        QCOMPARE(mudancas.size(), indices.size());
        for (int i = 0; i < indices.size(); ++i)
            QVERIFY2(mudancas[i].startsWith(indices[i]), qPrintable(mudancas[i]));
        const QString indicesDoUsuario = u"SELECT TRIM(RDB$RELATION_NAME), TRIM(RDB$INDEX_NAME) FROM RDB$INDICES "
                                         u"WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1, 2"_s;
        // Compares table and index names across both databases, so an index that is missing or
        // named differently shows up here.
        QCOMPARE(linhas(tx, indicesDoUsuario), linhas(transacao(), indicesDoUsuario));
        QCOMPARE(linhas(tx, u"SELECT NUMERO FROM TELEFONE WHERE ID_ENDERECO = 7"_s),
                 QList<QStringList>({ { u"33334444"_s } }));
        // Neither the upgraded file nor the new one has anything left to create.
        QCOMPARE(CriarIndicesAusentes(tx), QStringList());
        QCOMPARE(CriarIndicesAusentes(transacao()), QStringList());
    }

    // A send marks and reads each table's pending rows by its sync column:
    // without an index leading with it, every run reads every table whole,
    // and a run with nothing to send grows with the data.
    void everySyncColumnLeadsAnIndex()
    {
        QStringList semIndice;
        for (const TSyncronismTable &tabela : MontarTabelasSincronismo()) {
            // Tables without a synchronisation column have nothing to be indexed by.
            if (tabela.ColumnSyncronism.isEmpty())
                continue;
            // Position 0 is the first column of an index. An index that has the column second or
            // later does not count, since it cannot be searched by that column alone.
            FbStatement indice(transacao(),
                               u"SELECT COUNT(*) FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S "
                               u"ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME AND S.RDB$FIELD_POSITION = 0 "
                               u"WHERE I.RDB$RELATION_NAME = :TABELA AND S.RDB$FIELD_NAME = :COLUNA"_s);
            indice.setString(u"TABELA", tabela.TableName);
            indice.setString(u"COLUNA", tabela.ColumnSyncronism);
            indice.open();
            // COUNT(*) always gives exactly one row, even when no index is found.
            indice.fetch();
            // Names are collected instead of stopping at the first, so a failure lists every table
            // lacking an index.
            if (indice.getInt64(0) == 0)
                semIndice += tabela.TableName;
        }
        QCOMPARE(semIndice, QStringList());
    }

    // A receivable finds its invoice by the invoice's number: without an
    // index each one read the invoices whole, and filling the receivables'
    // due dates grew with the square of the customers.
    void anInvoiceIsFoundByItsNumberThroughAnIndex()
    {
        // Only the plan is asked for: the statement is never opened, so the parameter stays
        // without a value and the table may be empty.
        FbStatement nota(transacao(), u"SELECT FIRST 1 DT_EMISSAO FROM NOTAFISCALSAIDA WHERE NR_NOTAFISCAL = ?"_s);
        const QString plano = nota.plan();
        // In a Firebird plan NATURAL means reading the whole table, so the plan must name an index
        // and contain no NATURAL.
        QVERIFY2(plano.contains(u"INDEX"_s) && !plano.contains(u"NATURAL"_s), qPrintable(plano));
    }

    // Declared last, so it covers two things: creation puts no rows in the script's tables, and
    // the tests before it left none behind in the shared database.
    void tablesAreEmpty()
    {
        for (const SchemaExpectation::Table &tabela : SchemaExpectation::kTables) {
            const QString nome = texto(tabela.name);
            // A table name cannot be passed as a parameter, so it is joined to the text; the names
            // come from the SchemaExpectation constants.
            QCOMPARE(linhas(transacao(), QStringLiteral("SELECT COUNT(*) FROM ") + nome),
                     QList<QStringList>({ { QStringLiteral("0") } }));
        }
    }
};

QTEST_MAIN(tst_Schema)
#include "tst_schema.moc"
