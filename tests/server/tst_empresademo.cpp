/*
 * Tests the demo company from the seeding of its database to the programs that build and convert
 * it. initTestCase seeds one database for each scale and boundary day, and the later slots share
 * them, reading them mostly through SQL that counts the rows breaking a rule. Some slots also
 * write the older set of tables into these shared files through GeracaoAnterior::Preencher, for
 * the fixed day 2026-03-10, so that their results do not depend on the day of the run. The slots
 * that start a program, or need a fill to fail, work in a temporary folder of their own.
 */
#include "client/backoffice/PessoaRegras.h"
#include "platform/Exception.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "qn/utils/InscricaoEstadual.h"
#include "schema/CriacaoBanco.h"
#include "schema/geracao-anterior/GeracaoAnterior.h"
#include "server/EmpresaDemo.h"
#include "server/PortaServidor.h"
#include "server/StandInServer.h"
#include "support/FbTestDatabase.h"

#include <QImage>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// Gives the first column of every row. The trimming matters for names from Firebird's system
// tables, which come padded with blanks: untrimmed, they would not equal the names
// countsScaleWithTheCustomers looks up.
QStringList textos(FbTransaction &transacao, const QString &sql)
{
    FbStatement consulta(transacao, sql);
    consulta.open();
    QStringList lista;
    while (consulta.fetch())
        lista += consulta.value(0).toString().trimmed();
    return lista;
}

// Reads a single number, so the queries passed here are written to give one row with one column.
// The result is qint64 because QCOMPARE needs both sides of the same type, hence the qint64(0) and
// the like in the callers.
qint64 numero(FbTransaction &transacao, const QString &sql)
{
    return queryValue(transacao, sql).toLongLong();
}

// The rows of every table the older set's generation writes.
std::map<QString, qint64> contarAnteriores(TStandInServer &empresa)
{
    // Gerar serves here only for the names of the tables. The counts come from the database
    // itself, so they include rows the generation did not write, which
    // olderTablesAreFilledFromTheSynchronisedRows has to allow for.
    FbTransaction leitura(empresa.database());
    std::map<QString, qint64> contagem;
    for (const TTabelaAnterior &tabela : GeracaoAnterior::Gerar(leitura, QDate(2026, 3, 10)))
        contagem[tabela.tabela] = numero(leitura, u"SELECT COUNT(*) FROM "_s + tabela.tabela);
    return contagem;
}

// The days a date rule is most likely to slip on: the 1st of a month, a day
// within it, the last of a month and of a year, 1 January and 29 February.
const QList<QDate> kDiasLimite
    = { QDate(2027, 3, 1), QDate(2026, 12, 17), QDate(2026, 12, 31), QDate(2027, 1, 1), QDate(2028, 2, 29) };

// A rule written for today, asked as if `hoje` were today (at noon).
QString comoEm(QString sql, const QDate &hoje)
{
    // Works on the text of the query: for 2027-03-01, "CURRENT_DATE - 1" becomes "DATE
    // '2027-03-01' - 1". The search is case-sensitive, so a rule has to spell both keywords in
    // capitals, or it would go on using the real clock against a database seeded for another day.
    // The string is taken by value, so the caller's rule stays unchanged for the next day.
    const QString dia = hoje.toString(Qt::ISODate);
    return sql.replace(u"CURRENT_TIMESTAMP"_s, u"TIMESTAMP '%1 12:00:00'"_s.arg(dia))
        .replace(u"CURRENT_DATE"_s, u"DATE '%1'"_s.arg(dia));
}

} // namespace

// The demo company the stand-in server seeds, at scale 1 and 3 today and at
// scale 3 on the days of kDiasLimite, and the demo program's --escala.
class tst_EmpresaDemo : public QObject
{
    Q_OBJECT

    QTemporaryDir m_pasta;
    // Declared after m_pasta, so the servers are destroyed before the folder that holds their
    // files is removed. initTestCase must have filled the key first, because operator[] on a
    // missing one would add a null pointer.
    std::map<int, std::unique_ptr<TStandInServer>> m_empresas; // by scale
    std::map<QDate, std::unique_ptr<TStandInServer>> m_datadas; // at scale 3, by the day seeded as today
    // Lets the rows of olderRowsHold and the registration check share one fill instead of
    // repeating it for each row.
    bool m_anterioresPreenchidas = false; // the first scale's older set

    // The first scale's company with its older set filled for 2026-03-10.
    TStandInServer &anterioresPreenchidas()
    {
        TStandInServer &empresa = *m_empresas[1];
        if (!m_anterioresPreenchidas) {
            // Preencher gets the path of the file, not the connection the server holds. The flag
            // is set after it returns, so if it throws, the next caller tries again rather than
            // reading tables that were not filled.
            GeracaoAnterior::Preencher(empresa.database().params().database, QDate(2026, 3, 10));
            m_anterioresPreenchidas = true;
        }
        return empresa;
    }

private slots:
    void initTestCase()
    {
        // Runs before the other slots and seeds the databases they share. Scale 1 is the base that
        // scale 3 is measured against. Without a date the seed is made for the real today.
        for (const int escala : { 1, 3 }) {
            auto &servidor = m_empresas[escala];
            servidor = std::make_unique<TStandInServer>(m_pasta.filePath(u"escala%1.fdb"_s.arg(escala)));
            SemearEmpresaDemo(*servidor, u"DEMO"_s, u"DEMO"_s, escala);
        }
        // The boundary days use scale 3, so that the copied customers are put to the date rules as
        // well as the first ones.
        for (const QDate &hoje : kDiasLimite) {
            auto &servidor = m_datadas[hoje];
            servidor = std::make_unique<TStandInServer>(m_pasta.filePath(hoje.toString(u"yyyyMMdd.fdb"_s)));
            SemearEmpresaDemo(*servidor, u"DEMO"_s, u"DEMO"_s, 3, hoje);
        }
    }

    // Every row a customer owns (a table with ID_PESSOA, or hanging off its
    // contacts, addresses, orders and after-sales requests) comes `escala`
    // times; every other table keeps its rows.
    void countsScaleWithTheCustomers()
    {
        // Each scale has a database of its own, so the comparison needs two transactions, one on
        // each.
        FbTransaction um(m_empresas[1]->database());
        FbTransaction tres(m_empresas[3]->database());
        // Finds the customers' tables by their key columns in Firebird's catalogue instead of by a
        // fixed list, so a new synchronised table with one of these columns is expected to grow
        // without a change here. A table with several of them appears more than once, which does
        // no harm because the list is only searched.
        const QStringList doCliente
            = textos(um,
                     u"SELECT RDB$RELATION_NAME FROM RDB$RELATION_FIELDS "
                     u"WHERE RDB$FIELD_NAME IN ('ID_PESSOA', 'ID_CONTATO', 'ID_ENDERECO', "
                     u"'ID_PEDIDO', 'ID_PEDIDO_ITEM', 'ID_ASSISTENCIA', 'ID_ASSISTENCIA_PRODUTO')"_s);
        // Without customers the comparison below would hold trivially, since 0 equals 3 times 0.
        QVERIFY(numero(um, u"SELECT COUNT(*) FROM CLIENTE"_s) > 0);
        for (const QString &tabela : textos(um, u"SELECT DS_NOME FROM TABELA_SINCRONISMO"_s)) {
            const QString contar = u"SELECT COUNT(*) FROM "_s + tabela;
            // CLIENTE, for example, has 8 rows at scale 1 and must have 24 at scale 3, while a
            // table without any of the key columns must have the same count in both.
            const qint64 fator = doCliente.contains(tabela) ? 3 : 1;
            QVERIFY2(numero(tres, contar) == fator * numero(um, contar), qPrintable(tabela));
        }
    }

    // Each query counts the rows that break one rule, today at both scales
    // and on each day of kDiasLimite seeded as today.
    void seededRowsHold_data()
    {
        // A rule is a query whose result is 0 when it holds. Most count the offending rows. Where
        // something has to exist, IIF(EXISTS (...), 0, 1) turns its absence into 1, and where a
        // fixed number is wanted the query subtracts: 7 - COUNT(DISTINCT SITUACAO_COMERCIAL) is 0
        // only with exactly seven situations. RDB$DATABASE is Firebird's table of one row, used to
        // select a computed value once.
        QTest::addColumn<int>("escala");
        QTest::addColumn<QDate>("hoje"); // null: the real today
        // The overdue, due today and still to fall due rule takes the SIGN of the days from today
        // to the due date, which is -1, 0 or 1. A customer with open instalments of all three
        // kinds has three distinct signs, and any other number counts as a breach.
        QTest::addColumn<QString>("sql");
        // The rule on yesterday's month steps back from yesterday to the first of its month. On
        // 2027-03-01 yesterday is 28 February, 1 - 28 = -27 days, so invoices count from 1
        // February. On 2026-12-17 yesterday is the 16th and the start is 1 December. Rules that
        // compare a stored total use IS DISTINCT FROM, so a NULL on one side counts as a
        // difference instead of dropping the row.
        const QList<std::pair<const char *, QString>> regras = {
            { "address's city outside the customer's region",
              u"SELECT COUNT(*) FROM ENDERECO E JOIN CLIENTE C ON C.ID_PESSOA = E.ID_PESSOA WHERE NOT EXISTS ("
              u"SELECT 1 FROM CIDADE_REGIAO CR JOIN CIDADE CI ON CI.CODCID = CR.CODCID WHERE CR.CODCID = E.CODCID "
              u"AND CR.ID_REGIAO = C.ID_REGIAO AND CR.BO_EXCECAO_CONTRATO = 'N')"_s },
            { "address without a street type",
              u"SELECT COUNT(*) FROM ENDERECO E WHERE NOT EXISTS (SELECT 1 FROM TIPO_LOGRADOURO T "
              u"WHERE T.ID_TPLOGRADOURO = E.ID_TPLOGRADOURO)"_s },
            { "customer without one main address",
              u"SELECT COUNT(*) FROM CLIENTE C WHERE (SELECT COUNT(*) FROM ENDERECO E WHERE E.ID_PESSOA = C.ID_PESSOA "
              u"AND E.BO_ENDERECO_PRINCIPAL = 'S') <> 1"_s },
            { "planned customer missing",
              u"SELECT COUNT(*) FROM ROTAPLANEJAMENTO R WHERE NOT EXISTS (SELECT 1 FROM CLIENTE C "
              u"WHERE C.ID_PESSOA = R.ID_PESSOA)"_s },
            { "CNPJ repeated", u"SELECT COUNT(*) - COUNT(DISTINCT CNPJ) FROM CLIENTE"_s },
            { "name repeated", u"SELECT COUNT(*) - COUNT(DISTINCT RAZAO_SOCIAL) FROM CLIENTE"_s },
            { "route order repeated", u"SELECT COUNT(*) - COUNT(DISTINCT NR_ROTEIRO) FROM ROTAPLANEJAMENTO"_s },
            { "customer without two addresses",
              u"SELECT COUNT(*) FROM CLIENTE C WHERE (SELECT COUNT(*) FROM ENDERECO E WHERE E.ID_PESSOA = C.ID_PESSOA) "
              u"<> 2"_s },
            { "customer without a contact with a phone and an e-mail",
              u"SELECT COUNT(*) FROM CLIENTE C WHERE NOT EXISTS (SELECT 1 FROM CLIENTE_CONTATO CC "
              u"JOIN TELEFONE T ON T.ID_CONTATO = CC.ID_CONTATO JOIN ENDERECO_EMAIL M ON M.ID_CONTATO = CC.ID_CONTATO "
              u"WHERE CC.ID_PESSOA = C.ID_PESSOA)"_s },
            { "main address without a phone or an invoice e-mail",
              u"SELECT COUNT(*) FROM ENDERECO E WHERE E.BO_ENDERECO_PRINCIPAL = 'S' AND (NOT EXISTS (SELECT 1 "
              u"FROM TELEFONE T WHERE T.ID_ENDERECO = E.ID_ENDERECO) OR NOT EXISTS (SELECT 1 FROM ENDERECO_EMAIL M "
              u"WHERE M.ID_ENDERECO = E.ID_ENDERECO AND M.TP_FINALIDADE = 'NFE'))"_s },
            { "customer without a summary or a line of business",
              u"SELECT COUNT(*) FROM CLIENTE C WHERE NOT EXISTS (SELECT 1 FROM CLIENTERESUMO R WHERE R.ID_PESSOA = "
              u"C.ID_PESSOA) OR NOT EXISTS (SELECT 1 FROM RAMO_ATIVIDADE_INTERNO A WHERE A.ID_RAMO_ATIVIDADE_INTERNO "
              u"= C.ID_RAMO_ATIVIDADE_INTERNO)"_s },
            { "a commercial situation missing", u"SELECT 7 - COUNT(DISTINCT SITUACAO_COMERCIAL) FROM CLIENTE"_s },
            { "no customer with service calls",
              u"SELECT IIF(EXISTS (SELECT 1 FROM ATENDIMENTO A JOIN CLIENTE C ON C.ID_PESSOA = A.ID_PESSOA), 0, 1) "
              u"FROM RDB$DATABASE"_s },
            { "key repeated in a table the service call reads",
              u"SELECT (SELECT COUNT(*) - COUNT(DISTINCT ID_MOTIVO) FROM MOTIVO_NAO_VENDA) + (SELECT COUNT(*) - "
              u"COUNT(DISTINCT ID_MODALIDADE_NEGOCIACAO) FROM MODALIDADE_NEGOCIACAO) + (SELECT COUNT(*) - COUNT("
              u"DISTINCT CD_CONDICAO_PGTO) FROM CONDICAO_PAGAMENTO) + (SELECT COUNT(*) - COUNT(DISTINCT TIPOCOB) FROM "
              u"TIPO_COBRANCA) + (SELECT COUNT(*) - COUNT(DISTINCT ID_TELEFONE) FROM TELEFONE) + (SELECT COUNT(*) - "
              u"COUNT(DISTINCT ID_CONTATO) FROM CONTATO) + (SELECT COUNT(*) - COUNT(DISTINCT ID_PESSOA || '/' || "
              u"CD_CONDICAO_PGTO) FROM CLIENTE_CONDICAO_PAGAMENTO) FROM RDB$DATABASE"_s },
            { "customer's payment condition unknown",
              u"SELECT COUNT(*) FROM CLIENTE_CONDICAO_PAGAMENTO CC WHERE NOT EXISTS (SELECT 1 FROM CONDICAO_PAGAMENTO "
              u"C WHERE C.CD_EMPRESA = CC.CD_EMPRESA AND C.CD_CONDICAO_PGTO = CC.CD_CONDICAO_PGTO)"_s },
            { "customer without payment conditions",
              u"SELECT COUNT(*) FROM CLIENTE C WHERE NOT EXISTS (SELECT 1 FROM CLIENTE_CONDICAO_PAGAMENTO CC "
              u"WHERE CC.ID_PESSOA = C.ID_PESSOA)"_s },
            { "CASA & CONFORTO without an outdated phone on its active main address",
              u"SELECT COUNT(*) FROM CLIENTE C WHERE C.FANTASIA STARTING WITH 'CASA & CONFORTO' AND NOT EXISTS ("
              u"SELECT 1 FROM ENDERECO E JOIN TELEFONE T ON T.ID_ENDERECO = E.ID_ENDERECO WHERE E.ID_PESSOA = "
              u"C.ID_PESSOA AND E.TP_STATUS = 'ATIVO' AND T.TP_STATUS = 'ATIVO' AND CHAR_LENGTH(T.NUMERO) < 10)"_s },
            { "a contact's phone the phone dialog refuses (shorter than 10 digits)",
              u"SELECT COUNT(*) FROM TELEFONE T WHERE T.ID_CONTATO IS NOT NULL AND CHAR_LENGTH(T.NUMERO) < 10"_s },
            { "outdated phone of another customer",
              u"SELECT COUNT(*) FROM TELEFONE T LEFT JOIN ENDERECO E ON E.ID_ENDERECO = T.ID_ENDERECO LEFT JOIN "
              u"CLIENTE_CONTATO CC ON CC.ID_CONTATO = T.ID_CONTATO JOIN CLIENTE C ON C.ID_PESSOA = COALESCE("
              u"E.ID_PESSOA, CC.ID_PESSOA) WHERE CHAR_LENGTH(T.NUMERO) < 10 AND C.FANTASIA NOT STARTING WITH "
              u"'CASA & CONFORTO'"_s },
            { "no route of the region for now, as the main form checks it",
              u"SELECT IIF(EXISTS (SELECT 1 FROM ROTA WHERE ID_REGIAO = 10 AND CURRENT_TIMESTAMP BETWEEN "
              u"DT_INICIO_ROTA AND DT_FINAL_ROTA), 0, 1) FROM RDB$DATABASE"_s },
            { "a customer without an instalment overdue, one due today and one to fall due",
              u"SELECT COUNT(*) FROM CLIENTE C WHERE (SELECT COUNT(DISTINCT SIGN(DATEDIFF(DAY FROM CURRENT_DATE TO "
              u"R.DT_VENCIMENTO))) FROM CONTASRECEBER R WHERE R.ID_PESSOA = C.ID_PESSOA AND R.DT_BAIXA IS NULL) <> 3"_s },
            { "receivable or cheque of no customer",
              u"SELECT (SELECT COUNT(*) FROM CONTASRECEBER R WHERE NOT EXISTS (SELECT 1 FROM CLIENTE C WHERE "
              u"C.ID_PESSOA = R.ID_PESSOA)) + (SELECT COUNT(*) FROM CHEQUEDEVOLVIDO D WHERE NOT EXISTS (SELECT 1 "
              u"FROM CLIENTE C WHERE C.ID_PESSOA = D.ID_PESSOA)) FROM RDB$DATABASE"_s },
            { "fewer than two customers with a returned cheque",
              u"SELECT IIF(COUNT(DISTINCT ID_PESSOA) >= 2, 0, 1) FROM CHEQUEDEVOLVIDO WHERE DT_BAIXA IS NULL"_s },
            { "customer summary whose returned cheques are not those of the customer",
              u"SELECT COUNT(*) FROM CLIENTERESUMO R WHERE R.VL_CHEQUE_DEVOLVIDO IS DISTINCT FROM (SELECT "
              u"COALESCE(SUM(D.VL_CHEQUE), 0) FROM CHEQUEDEVOLVIDO D WHERE D.ID_PESSOA = R.ID_PESSOA AND "
              u"D.DT_BAIXA IS NULL)"_s },
            { "no address in SAO PAULO",
              u"SELECT IIF(EXISTS (SELECT 1 FROM ENDERECO E JOIN CIDADE C ON C.CODCID = E.CODCID "
              u"WHERE C.DS_CIDADE = 'SAO PAULO' AND C.SIGLA = 'SP'), 0, 1) FROM RDB$DATABASE"_s },
            { "customer not listed by the reports (status)",
              u"SELECT COUNT(*) FROM CLIENTE WHERE SITUACAO NOT IN ('HABILITADO', 'NAO_HABILITADO')"_s },
            { "customer without a normal invoice or its last sale",
              u"SELECT COUNT(*) FROM CLIENTE C JOIN CLIENTERESUMO R ON R.ID_PESSOA = C.ID_PESSOA WHERE "
              u"R.DT_NF_ULTIMA_VENDA IS NULL OR NOT EXISTS (SELECT 1 FROM NOTAFISCALSAIDA N WHERE N.ID_PESSOA = "
              u"C.ID_PESSOA AND N.SITUACAO = 'NORMAL' AND N.DT_EMISSAO = R.DT_NF_ULTIMA_VENDA)"_s },
            // Each carries an instalment overdue, so none is issued today:
            // on the 1st, the month before is the last with days before today.
            { "no invoice of yesterday's month",
              u"SELECT IIF(EXISTS (SELECT 1 FROM NOTAFISCALSAIDA WHERE SITUACAO = 'NORMAL' AND DT_EMISSAO >= "
              u"DATEADD(1 - EXTRACT(DAY FROM CURRENT_DATE - 1) DAY TO CURRENT_DATE - 1)), 0, 1) FROM RDB$DATABASE"_s },
            { "invoice issued today or later",
              u"SELECT COUNT(*) FROM NOTAFISCALSAIDA WHERE CAST(DT_EMISSAO AS DATE) >= CURRENT_DATE"_s },
            { "invoice line of an unknown invoice, product or colour",
              u"SELECT COUNT(*) FROM NOTAFISCALSAIDACOR L WHERE NOT EXISTS (SELECT 1 FROM NOTAFISCALSAIDA N WHERE "
              u"N.NOTAFISC = L.NOTAFISC) OR NOT EXISTS (SELECT 1 FROM PRODUTO P WHERE P.CD_PRODUTO = L.CD_PRODUTO) "
              u"OR NOT EXISTS (SELECT 1 FROM DERIVACAO D WHERE D.CD_DERIVACAO = L.CD_DERIVACAO)"_s },
            { "order left out of the order-status report",
              u"SELECT COUNT(*) FROM PEDIDO P WHERE NOT EXISTS (SELECT 1 FROM TIPO_COBRANCA T WHERE T.CD_EMPRESA = "
              u"P.CD_EMPRESA AND T.TIPOCOB = P.TIPOCOB) OR NOT EXISTS (SELECT 1 FROM CONDICAO_PAGAMENTO C WHERE "
              u"C.CD_EMPRESA = P.CD_EMPRESA AND C.CD_CONDICAO_PGTO = P.CD_CONDICAO_PGTO) OR NOT EXISTS (SELECT 1 "
              u"FROM MODALIDADE_NEGOCIACAO M WHERE M.ID_MODALIDADE_NEGOCIACAO = P.ID_MODALIDADE_NEGOCIACAO)"_s },
            { "commission document of an unknown period",
              u"SELECT COUNT(*) FROM COMISSAO_DOCUMENTO D WHERE NOT EXISTS (SELECT 1 FROM COMISSAO C WHERE "
              u"C.ID_COMISSAO = D.ID_COMISSAO AND C.ID_EMPRESA = D.ID_EMPRESA AND C.ID_FILIAL = D.ID_FILIAL)"_s },
            { "commission period whose totals are not its documents' sums",
              u"SELECT COUNT(*) FROM COMISSAO C WHERE NOT EXISTS (SELECT 1 FROM COMISSAO_DOCUMENTO D WHERE "
              u"D.ID_COMISSAO = C.ID_COMISSAO HAVING SUM(D.VL_BASE) = C.VL_BASE AND SUM(D.VL_COMISSAO) = "
              u"C.VL_COMISSAO AND SUM(D.VL_12AVOS) = C.VL_12AVOS AND SUM(D.VL_IR) = C.VL_IR) OR C.VL_TOTAL <> "
              u"C.VL_COMISSAO + C.VL_12AVOS - C.VL_IR"_s },
            { "commission not of the demo user's representative, or of this month",
              u"SELECT COUNT(*) FROM COMISSAO C WHERE NOT EXISTS (SELECT 1 FROM SERVIDOR_USUARIO_REPRESENTANTE R "
              u"JOIN USUARIO U ON U.ID_USUARIO = R.ID_USUARIO WHERE U.LOGIN = 'DEMO' AND R.ID_PESSOA = "
              u"C.ID_PESSOA) OR C.DT_FINAL >= DATEADD(1 - EXTRACT(DAY FROM CURRENT_DATE) DAY TO CURRENT_DATE)"_s },
            { "commission document of no customer",
              u"SELECT COUNT(*) FROM COMISSAO_DOCUMENTO D WHERE NOT EXISTS (SELECT 1 FROM CLIENTE C WHERE "
              u"C.ID_PESSOA = D.ID_PESSOA AND C.RAZAO_SOCIAL = D.RAZAO_SOCIAL)"_s },
            { "the region without its two price tables valid today",
              u"SELECT 2 - COUNT(*) FROM TABELA_PRECO_RELACIONAMENTO R JOIN TABELA_PRECO T ON T.ID_TABELA_PRECO = "
              u"R.ID_TABELA_PRECO WHERE R.ID_REGIAO = 10 AND R.DT_INICIO_VIGENCIA <= CURRENT_DATE AND "
              u"(R.DT_TERMINO_VIGENCIA IS NULL OR R.DT_TERMINO_VIGENCIA >= CURRENT_DATE)"_s },
            { "the region without a price table ended and one to start",
              u"SELECT IIF(EXISTS (SELECT 1 FROM TABELA_PRECO_RELACIONAMENTO WHERE ID_REGIAO = 10 AND "
              u"DT_TERMINO_VIGENCIA < CURRENT_DATE) AND EXISTS (SELECT 1 FROM TABELA_PRECO_RELACIONAMENTO WHERE "
              u"ID_REGIAO = 10 AND DT_INICIO_VIGENCIA > CURRENT_DATE), 0, 1) FROM RDB$DATABASE"_s },
            { "price table without items",
              u"SELECT COUNT(*) FROM TABELA_PRECO T WHERE NOT EXISTS (SELECT 1 FROM TABELA_PRECO_ITEM I WHERE "
              u"I.ID_TABELA_PRECO = T.ID_TABELA_PRECO)"_s },
            { "product of a price table without a reference",
              u"SELECT COUNT(*) FROM PRODUTO P WHERE P.CODREF IS NULL AND EXISTS (SELECT 1 FROM TABELA_PRECO_ITEM I "
              u"WHERE I.CD_PRODUTO = P.CD_PRODUTO AND I.CD_EMPRESA = P.CD_EMPRESA)"_s },
            { "no customer whose main address's city demands split orders",
              u"SELECT IIF(EXISTS (SELECT 1 FROM ENDERECO E JOIN CIDADE C ON C.CODCID = E.CODCID WHERE "
              u"E.BO_ENDERECO_PRINCIPAL = 'S' AND C.BO_EXIGE_DIVIDIR_PEDIDOS = 'S'), 0, 1) FROM RDB$DATABASE"_s },
            { "delivery address without a phone or an invoice e-mail",
              u"SELECT COUNT(*) FROM ENDERECO E WHERE E.BO_ENDERECO_ENTREGA = 'S' AND (NOT EXISTS (SELECT 1 "
              u"FROM TELEFONE T WHERE T.ID_ENDERECO = E.ID_ENDERECO) OR NOT EXISTS (SELECT 1 FROM ENDERECO_EMAIL M "
              u"WHERE M.ID_ENDERECO = E.ID_ENDERECO AND M.TP_FINALIDADE = 'NFE'))"_s },
            { "fiscal situation none of the register's, or one of them missing",
              u"SELECT (SELECT COUNT(*) FROM CLIENTERESUMO WHERE SITUACAO_FISCAL NOT IN ('HABILITADO', "
              u"'NAO_HABILITADO', 'INAPTA')) + 3 - (SELECT COUNT(DISTINCT SITUACAO_FISCAL) FROM CLIENTERESUMO) "
              u"FROM RDB$DATABASE"_s },
            { "instalment due before its invoice was issued",
              u"SELECT COUNT(*) FROM CONTASRECEBER C JOIN NOTAFISCALSAIDA N ON N.NR_NOTAFISCAL = C.NR_NOTAFISCAL "
              u"WHERE CAST(C.DT_VENCIMENTO AS DATE) < CAST(N.DT_EMISSAO AS DATE)"_s },
            { "instalment without its collection kind's description",
              u"SELECT COUNT(*) FROM CONTASRECEBER C WHERE C.DS_TIPOCOBRANCA IS DISTINCT FROM (SELECT FIRST 1 "
              u"T.DS_TIPOCOBRANCA FROM TIPO_COBRANCA T WHERE T.TIPOCOB = C.TIPOCOB)"_s },
            { "instalment without its invoice",
              u"SELECT COUNT(*) FROM CONTASRECEBER C WHERE NOT EXISTS (SELECT 1 FROM NOTAFISCALSAIDA N "
              u"WHERE N.NR_NOTAFISCAL = C.NR_NOTAFISCAL)"_s },
            { "family's customers outside 0-100 % of the portfolio",
              u"SELECT COUNT(*) FROM RESUMO_FAMILIA_CLIENTE F JOIN (SELECT ID_REGIAO, SUM(QT_ATUAL) AS ATUAL, "
              u"SUM(QT_SEMANA_ANTERIOR) AS ANTERIOR FROM SITUACAO_CLIENTE WHERE COALESCE(SITUACAO_COMERCIAL, '') "
              u"<> 'DESABILITADO' GROUP BY ID_REGIAO) P ON P.ID_REGIAO = F.ID_REGIAO WHERE "
              u"F.QT_CLIENTE_SEMANA_ANTERIOR NOT BETWEEN 0 AND P.ANTERIOR OR F.QT_CLIENTE_SEMANA_ATUAL NOT BETWEEN 0 "
              u"AND P.ATUAL OR F.QT_CLIENTE_MES_ATUAL NOT BETWEEN 0 AND P.ATUAL OR F.QT_CLIENTE_ANO_ATUAL NOT BETWEEN "
              u"0 AND P.ATUAL"_s },
            { "portfolio count below zero",
              u"SELECT COUNT(*) FROM SITUACAO_CLIENTE WHERE QT_ATUAL < 0 OR QT_SEMANA_ANTERIOR < 0 "
              u"OR QT_MES_ANTERIOR < 0 OR QT_ANO_ANTERIOR < 0"_s },
            { "price item of an unknown product",
              u"SELECT COUNT(*) FROM TABELA_PRECO_ITEM I WHERE NOT EXISTS (SELECT 1 FROM PRODUTO P WHERE "
              u"P.CD_PRODUTO = I.CD_PRODUTO AND P.CD_EMPRESA = I.CD_EMPRESA)"_s },
        };
        // The null date marks the real today and leaves CURRENT_DATE in the query. The rule's name
        // is passed as an argument of the format, not as the format itself, since one of the names
        // contains a percent sign.
        for (const int escala : { 1, 3 })
            for (const auto &[regra, sql] : regras)
                QTest::addRow("%d: %s", escala, regra) << escala << QDate() << sql;
        // The date in the query and the date of the database must be the same day: comoEm writes
        // it into the SQL, and seededRowsHold uses the same value to find the database seeded for
        // it.
        for (const QDate &hoje : kDiasLimite)
            for (const auto &[regra, sql] : regras)
                QTest::addRow("3 on %s: %s", qPrintable(hoje.toString(Qt::ISODate)), regra)
                    << 3 << hoje << comoEm(sql, hoje);
    }

    void seededRowsHold()
    {
        QFETCH(int, escala);
        QFETCH(QDate, hoje);
        QFETCH(QString, sql);
        // A valid date selects the database by day, and escala is then not used, since those are
        // seeded at scale 3. Otherwise the scale selects it.
        TStandInServer &empresa = hoje.isValid() ? *m_datadas[hoje] : *m_empresas[escala];
        FbTransaction leitura(empresa.database());
        QCOMPARE(numero(leitura, sql), qint64(0));
    }

    // Every demo address passes the address dialog's own checks, so a
    // representative who opens one can save it unchanged.
    void addressesPassTheAddressDialogsChecks()
    {
        // The order of this list counts: the query selects the columns in this order, and the loop
        // below names each value by its position. The names are also the keys the address checks
        // receive.
        const QStringList colunas{ u"ID_ENDERECO"_s,
                                   u"CEP"_s,
                                   u"ID_TPLOGRADOURO"_s,
                                   u"DS_LOGRADOURO"_s,
                                   u"NR_LOGRADOURO"_s,
                                   u"CODCID"_s,
                                   u"INSC_ESTADUAL"_s,
                                   u"BAIRRO"_s,
                                   u"COMPLEMENTO"_s,
                                   u"INSC_SUFRAMA"_s,
                                   u"CNPJ_ENTREGA"_s,
                                   u"CPF_ENTREGA"_s,
                                   u"CEI"_s,
                                   u"DT_VALIDADE_SUFRAMA"_s,
                                   u"BO_ENDERECO_PRINCIPAL"_s,
                                   u"BO_ENDERECO_FATURAMENTO"_s,
                                   u"BO_ENDERECO_ENTREGA"_s,
                                   u"BO_ENDERECO_COBRANCA"_s,
                                   u"BO_ENDERECO_CORRESPONDENCIA"_s,
                                   u"BO_ENDERECO_RETIRADA"_s };
        FbTransaction leitura(m_empresas[1]->database());
        // The join puts the alias before each name, giving "SELECT E.ID_ENDERECO, E.CEP, ...".
        // TP_CLIENTE comes from the customer and is added last, after the 20 address columns.
        FbStatement enderecos(leitura,
                              u"SELECT E."_s + colunas.join(u", E."_s)
                                  + u", C.TP_CLIENTE FROM ENDERECO E JOIN CLIENTE C ON C.ID_PESSOA = E.ID_PESSOA"_s);
        enderecos.open();
        int vistos = 0;
        while (enderecos.fetch()) {
            QVariantMap endereco;
            // Positions 0 to 19 take their names from colunas, and position 20, the first past its
            // end, is TP_CLIENTE. Another column added to the query outside the list would
            // overwrite that key.
            for (int i = 0; i < enderecos.columnCount(); ++i)
                endereco.insert(i < colunas.size() ? colunas.at(i) : u"TP_CLIENTE"_s, enderecos.value(i));
            const QString tipo = endereco.value(u"TP_CLIENTE"_s).toString();
            // Each check gives back a refusal, or nothing when it accepts the address. The message
            // is read only where there is a refusal, so the description can be built for an
            // accepted address too.
            for (const auto &recusa : { PessoaRegras::VerificaEnderecoObrigatorios(endereco),
                                        PessoaRegras::VerificaEnderecoTipos(endereco, tipo) })
                QVERIFY2(!recusa,
                         qPrintable(endereco.value(u"ID_ENDERECO"_s).toString() + u": "_s
                                    + (recusa ? recusa->mensagem : QString())));
            ++vistos;
        }
        // Fails when the join gives no address, in which case the loop would have checked nothing.
        QVERIFY(vistos > 0);
    }

    // The tables of the service call that do not grow with the customers.
    void serviceCallTables_data()
    {
        // The expected counts are fixed numbers, not compared between the scales, so this also
        // notices rows lost or added at both scales alike. The column type must be qint64, as in
        // the QFETCH that reads it.
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<qint64>("linhas");
        QTest::newRow("no-sale reasons") << u"MOTIVO_NAO_VENDA"_s << qint64(6);
        QTest::newRow("negotiation modalities") << u"MODALIDADE_NEGOCIACAO"_s << qint64(4);
        QTest::newRow("payment conditions") << u"CONDICAO_PAGAMENTO"_s << qint64(4);
        QTest::newRow("collection kinds") << u"TIPO_COBRANCA"_s << qint64(3);
    }

    void serviceCallTables()
    {
        QFETCH(QString, tabela);
        QFETCH(qint64, linhas);
        // The same count is expected at scale 1 and at scale 3: six no-sale reasons, not eighteen.
        for (const auto &[escala, servidor] : m_empresas) {
            FbTransaction leitura(servidor->database());
            QCOMPARE(numero(leitura, u"SELECT COUNT(*) FROM "_s + tabela), linhas);
        }
    }

    // A client receives only the tables whose date is set.
    void everyTableWithRowsIsDated()
    {
        // Works from the undated side: it lists the tables without a date and requires each to be
        // empty. An empty table may be dated or not, but rows in an undated one would not reach a
        // client.
        for (const auto &[escala, servidor] : m_empresas) {
            FbTransaction leitura(servidor->database());
            const QStringList semData
                = textos(leitura, u"SELECT DS_NOME FROM TABELA_SINCRONISMO WHERE DT_SINCRONISMO IS NULL"_s);
            for (const QString &tabela : semData)
                QVERIFY2(numero(leitura, u"SELECT COUNT(*) FROM "_s + tabela) == 0, qPrintable(tabela));
        }
    }

    // The first customers keep their rows; a copy's CNPJ carries valid check digits.
    void copiesTakeTheirOwnCnpj()
    {
        // Customer 102 belongs to the first eight and keeps its CNPJ. Customer 110 is eight
        // further on, in the second set, and has one of its own.
        FbTransaction leitura(m_empresas[3]->database());
        QCOMPARE(queryValue(leitura, u"SELECT CNPJ FROM CLIENTE WHERE ID_PESSOA = 102"_s).toString(),
                 u"98765432000198"_s);
        // The check digits of 200000100001 by hand: the weighted sum is 2*5 + 1*7 + 1*2 = 19, the
        // remainder by 11 is 8 and the first digit is 11 - 8 = 3. With it the second sum is 2*6 +
        // 1*8 + 1*3 + 3*2 = 29, the remainder is 7 and the digit is 4.
        QCOMPARE(queryValue(leitura, u"SELECT CNPJ FROM CLIENTE WHERE ID_PESSOA = 110"_s).toString(),
                 u"20000010000134"_s);
        // Covers the special case of the check digits, where a remainder below 2 gives 0. The
        // first sum is 2*5 + 9*6 + 1*2 = 66, remainder 0, and the second is 2*6 + 9*7 + 1*3 + 0*2
        // = 78, remainder 1. Subtracting from 11 without that case would give 11 and 10, which are
        // not digits.
        QCOMPARE(queryValue(leitura, u"SELECT CNPJ FROM CLIENTE WHERE ID_PESSOA = 109"_s).toString(),
                 u"20000009000100"_s);
        // 117 is 101 plus two sets of eight, so it falls in the third set, and its name carries
        // the number 3. Such a suffix keeps the names distinct, as the rule "name repeated"
        // demands.
        QCOMPARE(queryValue(leitura, u"SELECT RAZAO_SOCIAL FROM CLIENTE WHERE ID_PESSOA = 117"_s).toString(),
                 u"MÓVEIS ALVORADA LTDA 3"_s);
    }

    void scaleText_data()
    {
        // The value 0 can stand for a refusal because the smallest scale accepted is 1.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("escala"); // 0: refused
        QTest::newRow("one") << u"1"_s << 1;
        QTest::newRow("ten") << u"10"_s << 10;
        QTest::newRow("zero") << u"0"_s << 0;
        QTest::newRow("negative") << u"-3"_s << 0;
        QTest::newRow("fraction") << u"2,5"_s << 0;
        QTest::newRow("word") << u"dez"_s << 0;
        QTest::newRow("empty") << QString() << 0;
        // The number is well formed but larger than the 2147483647 a 32-bit int holds, so it has
        // to be refused rather than cut down to some other scale.
        QTest::newRow("beyond int") << u"99999999999"_s << 0;
    }

    void scaleText()
    {
        QFETCH(QString, texto);
        QFETCH(int, escala);
        if (escala > 0) {
            QCOMPARE(EscalaEmpresaDemo(texto), escala);
            return;
        }
        // QFAIL marks the test failed and leaves the function, so it is reached only when the text
        // was accepted. The message is compared whole, with the refused text quoted in it as it
        // was given.
        try {
            EscalaEmpresaDemo(texto);
            QFAIL("accepted");
        } catch (const Exception &erro) {
            QCOMPARE(erro.message(), u"Escala inválida: \"%1\". Informe um número inteiro a partir de 1."_s.arg(texto));
        }
    }

    void portText_data()
    {
        // Here -1 stands for a refusal, because 0 is a valid port that asks the system for any
        // free one.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("porta"); // -1: refused
        QTest::newRow("9000") << u"9000"_s << 9000;
        QTest::newRow("any free port") << u"0"_s << 0;
        QTest::newRow("highest") << u"65535"_s << 65535;
        QTest::newRow("word") << u"abc"_s << -1;
        QTest::newRow("negative") << u"-1"_s << -1;
        // The values past the end guard against a check made after narrowing to 16 bits, where
        // 70000 would turn into 4464 and 65536 into 0, both of them ports the function accepts.
        QTest::newRow("beyond 65535") << u"70000"_s << -1;
        QTest::newRow("65536") << u"65536"_s << -1;
        // QString::toInt on its own reads both "+80" and " 80" as 80, so refusing them takes a
        // stricter check than a successful conversion.
        QTest::newRow("signed") << u"+80"_s << -1;
        QTest::newRow("blank before") << u" 80"_s << -1;
        QTest::newRow("empty") << QString() << -1;
    }

    void portText()
    {
        QFETCH(QString, texto);
        QFETCH(int, porta);
        if (porta >= 0) {
            // The cast brings the port to the int of the test column, since QCOMPARE does not mix
            // types.
            QCOMPARE(int(PortaServidor(texto)), porta);
            return;
        }
        try {
            PortaServidor(texto);
            QFAIL("accepted");
        } catch (const Exception &erro) {
            QCOMPARE(erro.message(),
                     u"Porta inválida: \"%1\". Informe um número inteiro de 0 a 65535 (0: qualquer porta livre)."_s.arg(
                         texto));
        }
    }

    // A port refused, or in use, ends the program with its reason in
    // Portuguese before the database file is made.
    void programRefusesItsPortBeforeTheFile()
    {
        // Port 0 lets the system choose a free port, which this socket then holds until the end of
        // the test. That makes the port certain to be in use when the program tries it, without
        // relying on a fixed number.
        QTcpServer ocupada;
        QVERIFY(ocupada.listen(QHostAddress::LocalHost, 0));
        const QString emUso = QString::number(ocupada.serverPort());
        for (const auto &[porta, texto] :
             { std::pair{ emUso,
                          u"Não foi possível escutar na porta %1: já está em uso por outro programa."_s.arg(emUso) },
               std::pair{ u"abc"_s,
                          u"Porta inválida: \"abc\". Informe um número inteiro de 0 a 65535 (0: qualquer "
                          u"porta livre)."_s },
               std::pair{ u"70000"_s,
                          u"Porta inválida: \"70000\". Informe um número inteiro de 0 a 65535 (0: "
                          u"qualquer porta livre)."_s } }) {
            // Each case has a new folder, so a file left by one case could not be taken for that
            // of the next.
            QTemporaryDir pasta;
            const QString banco = pasta.filePath(u"empresa.fdb"_s);
            QProcess programa;
            // SERVIDOR_DEMO is a macro that must expand to a string literal with the program to
            // start, because QStringLiteral accepts nothing else.
            programa.start(QStringLiteral(SERVIDOR_DEMO), { u"--porta"_s, porta, u"--banco"_s, banco });
            QVERIFY(programa.waitForFinished(60000));
            QCOMPARE(programa.exitCode(), 1);
            // The whole error output must be this one sentence, apart from blanks at its ends, so
            // another line printed there would fail the test as well.
            QCOMPARE(QString::fromUtf8(programa.readAllStandardError()).trimmed(), texto);
            QVERIFY(!QFile::exists(banco));
        }
    }

    void programSeedsAtTheScaleGiven()
    {
        QTemporaryDir pasta;
        const QString banco = pasta.filePath(u"empresa.fdb"_s);
        QProcess programa;
        // Passes the program's error output on to that of the test, where it shows why a start
        // failed, while the standard output stays readable for the loop below.
        programa.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        programa.start(QStringLiteral(SERVIDOR_DEMO),
                       { u"--porta"_s, u"0"_s, u"--banco"_s, banco, u"--escala"_s, u"2"_s });
        QVERIFY(programa.waitForStarted());
        QByteArray saida;
        // The line may arrive in several pieces, so the output is gathered until it contains the
        // text. The 60 seconds apply to each wait, not to the whole seeding, and the loop also
        // ends when the program exits without having written it. The comparison is by bytes, so
        // the program has to write UTF-8.
        while (!saida.contains("Servidor de demonstração em") && programa.waitForReadyRead(60000))
            saida += programa.readAllStandardOutput();
        QVERIFY2(saida.contains("Servidor de demonstração em"), saida.constData());
        // The program serves until it is stopped, so the test ends it and waits for it to be gone
        // before opening the file it was using. The exit code is not checked, since a program
        // ended this way need not return 0.
        programa.terminate();
        QVERIFY(programa.waitForFinished(60000));

        // Opens the file the program left and does not seed it again, so the customers counted are
        // those the program wrote.
        TStandInServer servidor(banco);
        FbTransaction leitura(servidor.database());
        QCOMPARE(numero(leitura, u"SELECT COUNT(*) FROM CLIENTE"_s), qint64(16)); // eight customers, twice
    }

    // --copias writes the eight copy files of the restore and ends.
    void programWritesTheCopyFiles()
    {
        QTemporaryDir pasta;
        QProcess programa;
        programa.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // No stop is needed here as in programSeedsAtTheScaleGiven, because with --copias the
        // program has to finish by itself, and with code 0.
        programa.start(QStringLiteral(SERVIDOR_DEMO),
                       { u"--banco"_s, pasta.filePath(u"empresa.fdb"_s), u"--copias"_s, pasta.filePath(u"copias"_s) });
        QVERIFY(programa.waitForFinished(60000));
        QCOMPARE(programa.exitCode(), 0);
        // The count and the names complement each other: the count notices a file too many, and
        // the loop a file that is missing or misnamed.
        const QStringList arquivos = QDir(pasta.filePath(u"copias"_s)).entryList(QDir::Files, QDir::Name);
        QCOMPARE(arquivos.size(), 8);
        // A table X copied on 10 March 2026 is expected as XCopia20260310.BAK.
        for (const QString &tabela : GeracaoAnterior::TabelasCopia())
            QVERIFY2(arquivos.contains(tabela + u"Copia"_s + QDate::currentDate().toString(u"yyyyMMdd"_s) + u".BAK"_s),
                     qPrintable(tabela));
    }

    // The developer tool fills the older table set of a database holding the
    // synchronised rows (the company's file: made by the same scripts) from
    // them; a second run replaces its own rows and keeps the others.
    void olderTablesAreFilledFromTheSynchronisedRows()
    {
        // Uses scale 3, so that the older set is derived from copied customers too: 24 in all, 8
        // times 3.
        TStandInServer &empresa = *m_empresas[3];
        const QString arquivo = empresa.database().params().database;
        QVERIFY(GeracaoAnterior::Preencher(arquivo, QDate(2026, 3, 10)) > 0);
        const std::map<QString, qint64> contagem = contarAnteriores(empresa);
        FbTransaction leitura(empresa.database());
        // The counts follow from each other. The 72 invoiced orders are an average of three for
        // each of the 24 customers, and with the six recent ones there are 78 orders. Each order
        // has two products, 156 rows, and each product two colours, 312 rows. Three invoices stand
        // beside those 72, giving 75.
        const std::map<QString, qint64> esperadas = {
            { u"TBCLIENTES"_s, numero(leitura, u"SELECT COUNT(*) FROM CLIENTE"_s) },
            // The older product code holds nine characters.
            { u"TBPRODUTOS"_s, numero(leitura, u"SELECT COUNT(*) FROM PRODUTO WHERE CHAR_LENGTH(CD_PRODUTO) <= 9"_s) },
            { u"TBREGIOES"_s, 1 },
            // Six recent orders, and two to four invoiced ones of each customer.
            { u"VDPEDIDOS"_s, 6 + 72 },
            { u"VDPEDIDOSPRO"_s, 2 * 78 },
            { u"VDPEDIDOSCOR"_s, 4 * 78 },
            { u"FTNFSAIDA"_s, 3 + 72 },
            { u"TBCLIENTESRES"_s, 24 },
            { u"CRCHEQUESDEV"_s, 4 },
            { u"TBASSISTENCIAS"_s, 3 },
            { u"TBASSISTENCIASPRODUTOS"_s, 4 },
            { u"TBANEXOS"_s, 1 },
            { u"INTERVALOS"_s, 6 },
        };
        // at() throws for a table that contarAnteriores did not count, so a name the generation no
        // longer writes is not taken for a table with 0 rows.
        for (const auto &[tabela, linhas] : esperadas)
            QVERIFY2(contagem.at(tabela) == linhas, qPrintable(u"%1: %2"_s.arg(tabela).arg(contagem.at(tabela))));
        QCOMPARE(numero(leitura, u"SELECT COUNT(*) FROM TBCLIENTES WHERE ALERTA_PLUVAN IS NOT NULL"_s), qint64(1));
        // Both values of ENVIADO must occur, so that the older screens have sent orders to show as
        // well as orders not yet sent.
        QCOMPARE(numero(leitura, u"SELECT COUNT(DISTINCT ENVIADO) FROM VDPEDIDOS"_s), qint64(2));
        QCOMPARE(numero(leitura, u"SELECT COUNT(*) FROM TBPRODUTOS WHERE FOTO IS NULL"_s), qint64(0));
        // Decodes the stored bytes, which shows that the logo is a picture Qt can read and not
        // merely a field that is filled.
        QVERIFY(!QImage::fromData(queryValue(leitura, u"SELECT LOGOTIPO FROM TBEMPRESAS"_s).toByteArray()).isNull());
        QCOMPARE(numero(leitura, u"SELECT CAST(VLRMINPED AS INTEGER) FROM TBFILIAIS"_s), qint64(500));
        QCOMPARE(numero(leitura, u"SELECT ULTIMO_CODREP FROM TBREGIOES"_s),
                 numero(leitura, u"SELECT CODREP FROM TBREPRESE"_s));
        // Ends this read before the test changes the rows. The checks after the second run read
        // through a new transaction, releitura.
        leitura.commit();

        // Prepares the two things the second run has to tell apart: a row of company 2, which is
        // not its own and must stay, and rows of company 1 with a changed name, which it must
        // write anew. A run that skipped the rows already there would leave 'MUDADO' behind.
        empresa.run(u"INSERT INTO TBCLIENTES (CODEMP, CODCLI, RAZSOC) VALUES (2, 7, 'OUTRA EMPRESA')"_s);
        empresa.run(u"UPDATE TBCLIENTES SET RAZSOC = 'MUDADO' WHERE CODEMP = 1"_s);
        QVERIFY(GeracaoAnterior::Preencher(arquivo, QDate(2026, 3, 10)) > 0);
        std::map<QString, qint64> depois = contarAnteriores(empresa);
        // The row inserted for company 2 is part of the new count, 25 instead of 24, and is taken
        // off so that the maps can be compared whole. Equal maps mean the second run neither
        // doubled nor lost rows in any of the tables counted.
        --depois[u"TBCLIENTES"_s];
        QVERIFY(depois == contagem);
        FbTransaction releitura(empresa.database());
        QCOMPARE(numero(releitura, u"SELECT COUNT(*) FROM TBCLIENTES WHERE RAZSOC = 'MUDADO'"_s), qint64(0));
        QCOMPARE(numero(releitura, u"SELECT COUNT(*) FROM TBCLIENTES WHERE CODEMP = 2"_s), qint64(1));
    }

    // While the client holds the database the tool says so, and what to do;
    // done that, it fills the tables.
    void toolRefusesADatabaseTheClientHolds()
    {
        // A copy of the demo company's file, attached as the open client holds it.
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(u"TAVIMOR.GDB"_s);
        QVERIFY(QFile::copy(m_empresas[1]->database().params().database, arquivo));
        QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner);
        // Opens an attachment of the test's own on the copy, apart from the shared server, so that
        // it alone decides when the file is released.
        FbConnectionParams parametros;
        parametros.database = arquivo;
        FbAttachment cliente;
        cliente.attach(parametros);
        // Gives true only when the tool ended in time and did not crash, because the exit code
        // means something only after a normal exit. The process is passed in so that the caller
        // can read its code and output afterwards.
        const auto executar = [&arquivo](QProcess &ferramenta) {
            ferramenta.start(QStringLiteral(PREENCHER_GERACAO_ANTERIOR), { arquivo, u"--hoje"_s, u"2026-03-10"_s });
            return ferramenta.waitForFinished(60000) && ferramenta.exitStatus() == QProcess::NormalExit;
        };
        QProcess emUso;
        QVERIFY(executar(emUso));
        QCOMPARE(emUso.exitCode(), 1);
        // Compared whole, without trimming, so the path in the sentence and the line break at its
        // end are part of what is expected.
        QCOMPARE(QString::fromUtf8(emUso.readAllStandardError()),
                 u"O banco de dados %1 está aberto em outro programa, como o cliente TavimorZorirOdedoza. Feche esse "
                 u"programa e execute o PreencherGeracaoAnterior novamente.\n"_s.arg(arquivo));

        cliente.detach(); // the client closed
        QProcess depois;
        // Runs the tool on the same file with the same arguments, so the closed attachment is what
        // makes the difference between refusal and success.
        QVERIFY(executar(depois));
        QVERIFY2(depois.exitCode() == 0, qPrintable(depois.readAllStandardError()));
        // Only the end of the line is compared, which leaves the number of rows before it free to
        // change.
        QVERIFY2(QString::fromUtf8(depois.readAllStandardOutput())
                     .endsWith(u" linhas gravadas nas tabelas da geração anterior.\n"_s),
                 qPrintable(depois.readAllStandardError()));
    }

    // What the older screens read, on the first scale's company filled for
    // 2026-03-10: each query counts rows of one rule.
    void olderRowsHold_data()
    {
        // Unlike seededRowsHold, a row here carries its own expected value, because several
        // queries pack two counts into one number.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<qint64>("esperado");
        // A piece of SQL that begins at FROM, to be put after different SELECT lists. An
        // instalment belongs to its invoice by company, branch and number together.
        const QString juncao = u"FROM FTNFSAIDADUP D JOIN FTNFSAIDA N ON N.CODEMP = D.CODEMP AND N.CODFIL = D.CODFIL "
                               u"AND N.NOTAFISC = D.NOTAFISC "_s;
        // Limits the pair to open instalments: of a valid invoice, not paid off, not covered by a
        // cheque and with NDIAS from 0 to 998. It already contains the WHERE, so the queries that
        // use it go on with AND.
        const QString abertas = juncao
            + u"WHERE N.SITUACAO = 'NORMAL' AND D.DTBAIXA IS NULL AND D.CHEQUE_NUM IS NULL "
              u"AND D.NDIAS BETWEEN 0 AND 998 "_s;
        // The tolerance is half a cent, so rounding in the sums does not count as a difference.
        // COALESCE makes an invoice without instalments compare with 0 and therefore count, where
        // a NULL would have hidden it.
        QTest::newRow("an invoice whose instalments do not add up to it")
            << u"SELECT COUNT(*) FROM FTNFSAIDA N WHERE ABS(N.VALOR_NOTA - COALESCE((SELECT SUM(D.VALOR) "
               u"FROM FTNFSAIDADUP D WHERE D.CODEMP = N.CODEMP AND D.CODFIL = N.CODFIL AND D.NOTAFISC = N.NOTAFISC), "
               u"0)) > 0.005"_s
            << qint64(0);
        QTest::newRow("a sent order not invoiced once")
            << u"SELECT COUNT(*) FROM VDPEDIDOS P WHERE P.ENVIADO = 'S' AND (SELECT COUNT(*) FROM FTNFSAIDA N "
               u"WHERE N.CODEMP = P.CODEMP AND N.PEDIDO = P.PEDIDO AND N.CODCLI = P.CODCLI) <> 1"_s
            << qint64(0);
        // IS DISTINCT FROM also catches a load set on one side only. An invoiced order must have
        // left on the day of its invoice or later, and a missing departure date is a breach too.
        QTest::newRow("an invoice in another load than its order, an invoiced order not gone out")
            << u"SELECT COUNT(*) FROM FTNFSAIDA N JOIN VDPEDIDOS P ON P.CODEMP = N.CODEMP AND P.PEDIDO = N.PEDIDO "
               u"WHERE N.CARGA IS DISTINCT FROM P.CARGA OR P.CARGA IS NULL "
               u"OR (P.SITUACAO = 'FATURADO' AND (P.DTSAIDA IS NULL OR P.DTSAIDA < N.DTEMISSAO))"_s
            << qint64(0);
        // A cancelled invoice adds 1, a valid one 0 and any other 100. The sum of 1 therefore
        // means one cancelled invoice and none of another kind; a single odd one would bring it to
        // 101.
        QTest::newRow("cancelled invoices, and none neither valid nor cancelled")
            << u"SELECT SUM(IIF(SITUACAO = 'CANCELADA', 1, IIF(SITUACAO = 'NORMAL', 0, 100))) FROM FTNFSAIDA"_s
            << qint64(1);
        QTest::newRow("invoices over less than four months")
            << u"SELECT IIF(CAST(MAX(DTEMISSAO) AS DATE) - CAST(MIN(DTEMISSAO) AS DATE) < 120, 1, 0) FROM FTNFSAIDA"_s
            << qint64(0);
        // The totals, the first and last invoice numbers and the order of the two dates are
        // recomputed from the valid invoices of each customer. IS DISTINCT FROM lets a customer
        // without any agree when the summary holds NULL, as SUM, MIN and MAX then give NULL.
        QTest::newRow("a summary that is not its customer's valid invoices")
            << u"SELECT COUNT(*) FROM TBCLIENTESRES R WHERE R.NUMCOMPRAS IS DISTINCT FROM (SELECT COUNT(*) "
               u"FROM FTNFSAIDA N WHERE N.CODCLI = R.CODCLI AND N.SITUACAO = 'NORMAL') OR R.VALORCOMPRAS IS DISTINCT "
               u"FROM (SELECT SUM(N.VALOR_NOTA) FROM FTNFSAIDA N WHERE N.CODCLI = R.CODCLI AND N.SITUACAO = 'NORMAL') "
               u"OR R.NF1 IS DISTINCT FROM (SELECT MIN(N.NOTAFISC) FROM FTNFSAIDA N WHERE N.CODCLI = R.CODCLI "
               u"AND N.SITUACAO = 'NORMAL') OR R.NF2 IS DISTINCT FROM (SELECT MAX(N.NOTAFISC) FROM FTNFSAIDA N "
               u"WHERE N.CODCLI = R.CODCLI AND N.SITUACAO = 'NORMAL') OR R.DATA2 < R.DATA1"_s
            << qint64(0);
        // The days are counted backwards for 'VENCIDOS' and forwards for the other kind, so both
        // give positive numbers to hold against the interval. An instalment due on 2026-03-01 is 9
        // days overdue and fits an overdue interval whose limits enclose 9, with both limits
        // included.
        QTest::newRow("an interval no open instalment falls in")
            << u"SELECT COUNT(*) FROM INTERVALOS I WHERE NOT EXISTS (SELECT 1 "_s + abertas
                + u"AND IIF(I.TIPO = 'VENCIDOS', DATE '2026-03-10' - CAST(D.DTVENC AS DATE), "
                  u"CAST(D.DTVENC AS DATE) - DATE '2026-03-10') BETWEEN I.INICIAL AND I.FINAL)"_s
            << qint64(0);
        // Where DTBAIXA is NULL the comparison is not true, so an instalment not yet paid does not
        // count on that side.
        QTest::newRow("a due or payoff date with a time of day")
            << u"SELECT COUNT(*) FROM FTNFSAIDADUP WHERE CAST(DTVENC AS TIME) <> TIME '00:00' "
               u"OR CAST(DTBAIXA AS TIME) <> TIME '00:00'"_s
            << qint64(0);
        QTest::newRow("open instalments due today")
            << u"SELECT COUNT(*) "_s + abertas + u"AND CAST(D.DTVENC AS DATE) = DATE '2026-03-10'"_s << qint64(1);
        QTest::newRow("interest on an instalment paid on time")
            << u"SELECT COUNT(*) FROM FTNFSAIDADUP WHERE TPBAIXA = 1 AND DTBAIXA <= DTVENC AND JUROS > 0"_s
            << qint64(0);
        // Complements the row before it: that one would also hold if no interest were stored at
        // all, so this one requires at least one late payment that carries some.
        QTest::newRow("no instalment paid late with interest")
            << u"SELECT IIF(COUNT(*) = 0, 1, 0) FROM FTNFSAIDADUP WHERE TPBAIXA = 1 AND DTBAIXA > DTVENC AND JUROS > 0"_s
            << qint64(0);
        // Today counts as still to come, so the latest payoff allowed is 9 March 2026.
        QTest::newRow("paid on a day still to come")
            << u"SELECT COUNT(*) FROM FTNFSAIDADUP WHERE DTBAIXA >= DATE '2026-03-10'"_s << qint64(0);
        // The first sum adds 10 for an instalment with a cheque that was not returned, the second
        // 1 for an unpaid one handed to the notary before today. One of each gives 11.
        QTest::newRow("covered by a post-dated cheque, at the notary")
            << u"SELECT SUM(IIF(D.CHEQUE_NUM IS NOT NULL AND D.CHEQUE_DEV = 'N', 10, 0)) "
               u"+ SUM(IIF(D.CARTORIO = 'S' AND D.DTBAIXA IS NULL AND D.DT_CARTORIO < DATE '2026-03-10', 1, 0)) "_s
                + juncao
            << qint64(11);
        // Two cheques still to be paid make 200, and the single customer they share adds 1, which
        // gives 201. The same cheques spread over two customers would give 202.
        QTest::newRow("returned cheques to be paid, all the first customer's")
            << u"SELECT COUNT(*) * 100 + COUNT(DISTINCT CODCLI) FROM CRCHEQUESDEV "
               u"WHERE DTBAIXA IS NULL AND CHEQUE_NUM IS NULL AND CHEQUE_DEV = 'N'"_s
            << qint64(2 * 100 + 1);
        // The customer with the lowest code is the one meant. One unsolved blocking note counts 10
        // and one credit check neither passed nor released counts 1, so 11 means one of each.
        QTest::newRow("the first customer blocked by a note and a credit check")
            << u"SELECT (SELECT COUNT(*) FROM TBCLIENTESOBS O WHERE O.CODCLI = C.CODCLI AND O.BLOQCLI = 'S' "
               u"AND O.TEXTOSOL IS NULL) * 10 + (SELECT COUNT(*) FROM TBCLIENTESCRED R WHERE R.CODCLI = C.CODCLI "
               u"AND R.CREDITO_OK = 'N' AND R.LIBERADO = 'N') FROM TBCLIENTES C "
               u"WHERE C.CODCLI = (SELECT MIN(CODCLI) FROM TBCLIENTES)"_s
            << qint64(11);
        // Two blocking notes count 20 and the one without a solution text adds 1, so the other
        // note must have been solved.
        QTest::newRow("blocking notes left unsolved")
            << u"SELECT COUNT(*) * 10 + SUM(IIF(TEXTOSOL IS NULL, 1, 0)) FROM TBCLIENTESOBS WHERE BLOQCLI = 'S'"_s
            << qint64(2 * 10 + 1);
        // Besides its reason, the item must appear as a component in the figure of its parent
        // product in the same company and colour. The parent's code and colour find the mapping,
        // and the item's own find the entry in it.
        QTest::newRow("an after-sales item not on its product's picture, or for no reason the form offers")
            << u"SELECT COUNT(*) FROM TBASSISTENCIASPRODUTOS I WHERE I.MOTIVO NOT IN ('DIVIDA', 'REPOR', 'RETIRAR', "
               u"'TROCAR', 'BRINDE') OR NOT EXISTS (SELECT 1 FROM TBPRODUTOSASSISTENCIAMAPEAMENT M "
               u"JOIN TBMAPEAMENTOFIGURA F ON F.ID_PROD_ASSIST_MAPEAMENTO = M.ID_PROD_ASSIST_MAPEAMENTO "
               u"WHERE M.CODEMP = I.CODEMP AND M.CODPRO = I.CODPRO_PAI AND M.CD_DERIVACAO = I.CD_DERIVACAO_PAI "
               u"AND F.CODPRO_COMP = I.CODPRO AND F.CD_DERIVACAO_COMP = I.CD_DERIVACAO)"_s
            << qint64(0);
    }

    void olderRowsHold()
    {
        QFETCH(QString, sql);
        QFETCH(qint64, esperado);
        // The first row to run fills the older tables and the others read the same filling, so
        // these queries must not change anything.
        FbTransaction leitura(anterioresPreenchidas().database());
        QCOMPARE(numero(leitura, sql), esperado);
    }

    // The customers' state registrations pass their state's check and fill
    // the state's mask; where the demo knows no mask, "ISENTO".
    void olderRegistrationsPassTheirStatesCheck()
    {
        FbTransaction leitura(anterioresPreenchidas().database());
        FbStatement consulta(leitura,
                             u"SELECT C.INSCEST, CI.ESTADO, E.MASCARA_INSC FROM TBCLIENTES C "
                             u"JOIN TBCIDADES CI ON CI.CODCID = C.CODCID "
                             u"JOIN TBESTADOS E ON E.ESTADO = CI.ESTADO"_s);
        consulta.open();
        int clientes = 0;
        while (consulta.fetch()) {
            ++clientes;
            const QString inscricao = consulta.getString(0);
            const QString estado = consulta.getString(1);
            // A state without a mask gives an empty string here, which sends the check below to
            // the "ISENTO" branch.
            const QString mascara = consulta.isNull(2) ? QString() : consulta.getString(2);
            QVERIFY2(mascara.isEmpty() ? inscricao == u"ISENTO" : inscricao.size() == mascara.count(u'9'),
                     qPrintable(estado + u' ' + inscricao));
            // Applies to "ISENTO" as well, so the validator has to accept that word for the state
            // concerned.
            QVERIFY2(InscricaoEstadual::ValidarInscricaoEstadual(inscricao, estado),
                     qPrintable(estado + u' ' + inscricao));
        }
        // The inner joins drop a customer whose city or state is missing from the older tables.
        // Requiring all 8 customers of scale 1 keeps such a row from passing unseen.
        QCOMPARE(clientes, 8);
    }

    // Nothing written when the file is missing, holds no synchronised rows
    // or a write fails half-way.
    void olderTablesFillFailsWhole_data()
    {
        // The column holds one of two marks, "sem arquivo" or "vazio", or else an SQL statement
        // that is run on a seeded database.
        QTest::addColumn<QString>("preparo");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("missing file") << u"sem arquivo"_s << u"não existe"_s;
        QTest::newRow("not synchronised") << u"vazio"_s << u"O banco não tem regiões sincronizadas"_s;
        QTest::newRow("write refused")
            << u"CREATE TRIGGER T_RECUSA FOR VDPEDIDOS BEFORE INSERT AS BEGIN EXCEPTION E_RECUSA; END"_s
            << u"Erro ao gravar a tabela VDPEDIDOS"_s;
    }

    void olderTablesFillFailsWhole()
    {
        QFETCH(QString, preparo);
        QFETCH(QString, mensagem);
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(u"cliente.fdb"_s);
        if (preparo != u"sem arquivo") {
            // The server lives only in this block, so it has closed the file by the time Preencher
            // opens it. For "vazio" the tables exist but nothing is seeded.
            TStandInServer banco(arquivo);
            if (preparo != u"vazio") {
                SemearEmpresaDemo(banco, u"DEMO"_s, u"DEMO"_s);
                // The exception must exist before the trigger in preparo that raises it, since
                // Firebird resolves the name when the trigger is created.
                banco.run(u"CREATE EXCEPTION E_RECUSA 'recusado'"_s);
                banco.run(preparo);
            }
        }
        try {
            GeracaoAnterior::Preencher(arquivo, QDate(2026, 3, 10));
            QFAIL("filled");
        } catch (const Exception &erro) {
            // Searches for a part of the message, so the rest of it, such as a path or the
            // database's own text, may vary.
            QVERIFY2(erro.message().contains(mensagem), qPrintable(erro.message()));
        }
        // Skipped for the missing file, where there is nothing to open. In the refused case the
        // failure comes at VDPEDIDOS, yet TBCLIENTES has to be empty too, which shows that the
        // fill is kept or dropped as a whole.
        if (preparo != u"sem arquivo") {
            TStandInServer banco(arquivo);
            FbTransaction leitura(banco.database());
            QCOMPARE(numero(leitura, u"SELECT COUNT(*) FROM TBCLIENTES"_s), qint64(0));
        }
    }

    // Refused before a database is made; a failed seed leaves none behind.
    void programFailsWithoutADatabase_data()
    {
        QTest::addColumn<QString>("escala");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("scale not a number") << u"muitas"_s << u"DEMO"_s << u"Escala inválida: \"muitas\""_s;
        QTest::newRow("scale zero") << u"0"_s << u"DEMO"_s << u"Escala inválida: \"0\""_s;
        QTest::newRow("login the database cannot hold") << u"1"_s << u"DEMO\u03A9"_s << QString();
    }

    void programFailsWithoutADatabase()
    {
        QFETCH(QString, escala);
        QFETCH(QString, login);
        QFETCH(QString, mensagem);
        QTemporaryDir pasta;
        const QString banco = pasta.filePath(u"empresa.fdb"_s);
        QProcess programa;
        // Starts from the test's own environment because setProcessEnvironment replaces all of the
        // child's, and a program started without its usual variables might not find its libraries.
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(u"TAVIMOR_DEMO_LOGIN"_s, login);
        programa.setProcessEnvironment(ambiente);
        programa.start(QStringLiteral(SERVIDOR_DEMO),
                       { u"--porta"_s, u"0"_s, u"--banco"_s, banco, u"--escala"_s, escala });
        QVERIFY(programa.waitForFinished(60000));
        const QString erro = QString::fromUtf8(programa.readAllStandardError());
        QCOMPARE(programa.exitCode(), 1);
        // The error output must say something besides containing the expected words, so a program
        // that fails silently does not pass.
        QVERIFY2(!erro.trimmed().isEmpty() && erro.contains(mensagem), qPrintable(erro));
        QVERIFY(!QFile::exists(banco));
    }
};

// Gives the tests a QCoreApplication without a window system, which is enough for processes,
// sockets and decoding a QImage. The moc file has to be included after the class because the
// Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(tst_EmpresaDemo)
#include "tst_empresademo.moc"
