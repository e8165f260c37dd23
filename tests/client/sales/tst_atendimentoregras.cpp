/*
 * Checks the rules behind the customer call screen: required fields, refusals while items are
 * being edited, removals, the regional minimum, the list query, cell colours and which controls
 * are enabled. Tests that need data build their own ScreenTestContext, mostly fill it through
 * semearAtendimento, call one rule on the context's transaction and then read rows back. Reads
 * through that transaction see pending work, while committedValue shows what has really been
 * committed, and several tests depend on that difference. The failure tests plant a trigger that
 * refuses a delete and then check that rows removed earlier in the same operation are still there.
 * Rules without a database are compared directly against tables of inputs and expected results.
 */
#include "AtendimentoFixture.h"

#include "client/sales/AtendimentoRegras.h"
#include "platform/Exception.h"
#include "platform/data/Savepoint.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace AtendimentoRegras;

namespace {

// Runs inside the transaction it is given, so it sees changes that are not committed yet. It reads
// just the first column of the first row. With no row it returns an invalid QVariant, which
// toInt() turns into 0 and toString() into an empty text, so a missing row can look like a real
// zero.
QVariant valor(FbTransaction &transacao, const QString &sql)
{
    FbStatement consulta(transacao, sql);
    consulta.open();
    return consulta.fetch() ? consulta.value(0) : QVariant();
}

// Row counts in the order contagemAtendimento returns them, for the seeded call before removal and
// after it. A change to the seeded rows or to the tables counted has to be matched here, position
// by position, in both lists.
const QStringList tudo{ u"1"_s, u"1"_s, u"1"_s, u"2"_s, u"2"_s, u"1"_s, u"2"_s, u"1"_s, u"1"_s };
const QStringList nada{ u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s };

} // namespace

// Qt Test runs the private slots as tests in the order they are declared. A slot ending in _data
// is not a test itself: it fills the table for the slot of the same name without the suffix, which
// then runs once per row.
class tst_AtendimentoRegras : public QObject
{
    Q_OBJECT

private slots:
    void obrigatorios_data();
    void obrigatorios();
    void itensEmEdicao();
    void excluirAtendimentoTudoNumCommit();
    void excluirAtendimentoFalhaNaoExcluiNada_data();
    void excluirAtendimentoFalhaNaoExcluiNada();
    void pontoDesfazSoODoEditor();
    void excluirPedidoComLinhasDeAuditoria();
    void excluirPedidoFalhaVoltaAoPonto();
    void minimoRegiao_data();
    void minimoRegiao();
    void motivosGravadosPendentes();
    void donoDosItens();
    void excluirEnderecoEntrega_data();
    void excluirEnderecoEntrega();
    void excluirEnderecoFalhaNaoExcluiNada();
    void consulta_data();
    void consulta();
    void consultaAbreComOsFiltrosPadrao();
    void coresDaConsulta_data();
    void coresDaConsulta();
    void habilitar_data();
    void habilitar();
};

// The rows fix the order of the checks as well as the texts. In "no customer first" the three
// values are all missing, yet the customer is the one reported. Values made of blanks count as
// missing, and so does a contact of "0".
void tst_AtendimentoRegras::obrigatorios_data()
{
    QTest::addColumn<QString>("pessoa");
    QTest::addColumn<QString>("contato");
    QTest::addColumn<QString>("modalidade");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("controle");
    QTest::newRow("all given") << u"-20"_s << u"-30"_s << u"TELEFONE"_s << QString() << QString();
    QTest::newRow("no customer first") << u"  "_s << QString() << QString() << u"Cliente é obrigatório."_s
                                       << u"dbCodCliente"_s;
    QTest::newRow("contact empty") << u"-20"_s << QString() << QString() << u"Contato do cliente é obrigatório."_s
                                   << u"dbContato"_s;
    QTest::newRow("contact zero") << u"-20"_s << u"0"_s << u"EMAIL"_s << u"Contato do cliente é obrigatório."_s
                                  << u"dbContato"_s;
    QTest::newRow("modality blank") << u"-20"_s << u"-30"_s << u" "_s << u"Modalidade é obrigatório."_s
                                    << u"dbTP_MODALIDADE"_s;
}

// A refusal carries the message and the name of the control it concerns. When everything is given
// both must be empty, so the first row also proves that nothing is refused.
void tst_AtendimentoRegras::obrigatorios()
{
    QFETCH(QString, pessoa);
    QFETCH(QString, contato);
    QFETCH(QString, modalidade);
    const TRecusa recusa = VerificaObrigatorios({ pessoa, contato, modalidade });
    QTEST(recusa.texto, "texto");
    QTEST(recusa.controle, "controle");
}

// With both an order and a request in edit, the order's message wins; the request's text appears
// when it alone is in edit.
void tst_AtendimentoRegras::itensEmEdicao()
{
    QVERIFY(!ItensEmEdicao(false, false).recusado());
    QCOMPARE(ItensEmEdicao(true, true).texto, u"Atendimento não pode ser finalizado com o pedido em edição."_s);
    QCOMPARE(ItensEmEdicao(false, true).texto, u"Atendimento não pode ser finalizado com a assistência em edição."_s);
}

// Removes the seeded call with its dependent rows and checks the trail it logs. The counts must go
// from the full list to zeros, and the log must start and end with the call itself, with item and
// derivation lines somewhere between.
void tst_AtendimentoRegras::excluirAtendimentoTudoNumCommit()
{
    ScreenTestContext db;
    semearAtendimento(db);
    QCOMPARE(contagemAtendimento(db), tudo);
    QStringList log;
    ExcluirAtendimento(db.context.transaction(), -10, [&log](const QString &linha) { log << linha; });
    QCOMPARE(contagemAtendimento(db), nada);
    QCOMPARE(log.first(), u"Inicio excluiu atendimento.-10"_s);
    QVERIFY(log.contains(u"Excluiu derivacao item. ID -53"_s));
    QVERIFY(log.contains(u"Excluiu pedido item. ID -52"_s));
    QCOMPARE(log.last(), u"Excluiu atendimento.-10"_s);
}

// A trigger refuses the removal of one table's rows: nothing at all goes.
void tst_AtendimentoRegras::excluirAtendimentoFalhaNaoExcluiNada_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("passo");
    QTest::newRow("reasons") << u"ATENDIMENTO_MOTIVO_NVENDA"_s << u"os motivos de não venda"_s;
    QTest::newRow("order derivations") << u"PEDIDO_ITEM_DERIVACAO"_s << u"os pedidos"_s;
    QTest::newRow("manufacture dates") << u"ASSISTENCIA_DTFABRICACAO"_s << u"as assistências"_s;
    QTest::newRow("the call") << u"ATENDIMENTO"_s << u"o atendimento"_s;
}

void tst_AtendimentoRegras::excluirAtendimentoFalhaNaoExcluiNada()
{
    QFETCH(QString, tabela);
    QFETCH(QString, passo);
    ScreenTestContext db;
    semearAtendimento(db);
    // Runs again for each data row, which works because each row has its own context: Firebird
    // refuses to create an exception whose name already exists.
    db.run(u"CREATE EXCEPTION RECUSA 'recusado'"_s);
    // The trigger fires per deleted row, so the chosen table must hold a seeded row of the call.
    // Without one the delete would pass and the test would stop at QFAIL.
    db.run(u"CREATE TRIGGER RECUSA_EXCLUSAO FOR %1 BEFORE DELETE AS BEGIN EXCEPTION RECUSA; END"_s.arg(tabela));
    try {
        ExcluirAtendimento(db.context.transaction(), -10, [](const QString &) {});
        QFAIL("removed");
    } catch (const Exception &erro) {
        QVERIFY2(erro.message().startsWith(u"Não foi possível excluir "_s + passo), qPrintable(erro.message()));
    }
    db.context.transaction().commitRetaining(); // whatever is left pending is no removal either
    QCOMPARE(contagemAtendimento(db), tudo);
}

// What was written before the editor opened stays; what it wrote goes.
void tst_AtendimentoRegras::pontoDesfazSoODoEditor()
{
    ScreenTestContext db;
    // The inserts and the savepoint must share this one transaction, since a savepoint can only
    // undo work done in the transaction that holds it.
    FbTransaction &t = db.context.transaction();
    HeldSavepoint ponto(t, PontoEditores);
    t.executeImmediate(u"INSERT INTO PEDIDO (ID_PEDIDO, ID_ATENDIMENTO) VALUES (-1, -10)"_s);
    ponto.set();
    t.executeImmediate(u"INSERT INTO PEDIDO (ID_PEDIDO, ID_ATENDIMENTO) VALUES (-2, -10)"_s);
    ponto.rollback();
    // Order -1 was written before set() and survives; -2 came after it and is gone.
    QCOMPARE(valor(t, u"SELECT LIST(ID_PEDIDO) FROM PEDIDO"_s).toString(), u"-1"_s);
    // Setting it again replaces the earlier one.
    ponto.set();
    t.executeImmediate(u"INSERT INTO PEDIDO (ID_PEDIDO, ID_ATENDIMENTO) VALUES (-3, -10)"_s);
    ponto.set();
    t.executeImmediate(u"INSERT INTO PEDIDO (ID_PEDIDO, ID_ATENDIMENTO) VALUES (-4, -10)"_s);
    ponto.rollback();
    // Orders -1 and -3 remain: the last set() came after -3, so the rollback takes back just -4.
    // Had the earlier point still been in force, -3 would be lost too and the count would be 1.
    QCOMPARE(valor(t, u"SELECT COUNT(*) FROM PEDIDO"_s).toInt(), 2);
    // Neither set() nor rollback() commits, so a reader of committed data still finds no orders.
    QCOMPARE(db.committedValue(u"SELECT COUNT(*) FROM PEDIDO"_s).toInt(), 0);
}

// Removes one order through the editors' savepoint and compares the whole log, so the order of the
// steps is fixed: derivations -53 and -54, then items -51 and -52, then order -50. Children go
// before the rows they hang from. A new log line or a changed sequence breaks this test.
void tst_AtendimentoRegras::excluirPedidoComLinhasDeAuditoria()
{
    ScreenTestContext db;
    semearAtendimento(db);
    FbTransaction &t = db.context.transaction();
    HeldSavepoint ponto(t, PontoEditores);
    ponto.set();
    QStringList log;
    ExcluirPedido(t, ponto, -50, [&log](const QString &linha) { log << linha; });
    QCOMPARE(log,
             (QStringList{ u"Inicio excluir pedido ID-50"_s, u"Excluiu derivacao item. ID -53"_s,
                           u"Excluiu derivacao item. ID -54"_s, u"Excluiu pedido item. ID -51"_s,
                           u"Excluiu pedido item. ID -52"_s, u"Excluiu pedido.-50"_s, u"O pedido foi excluido."_s }));
    QCOMPARE(valor(t, u"SELECT COUNT(*) FROM PEDIDO_ITEM_DERIVACAO"_s).toInt(), 0);
    // The order is gone for this transaction but still there for others, so the removal stays
    // pending until the caller commits, and can still be undone.
    QCOMPARE(db.committedValue(u"SELECT COUNT(*) FROM PEDIDO"_s).toInt(), 1); // nothing committed
}

// The trigger sits on PEDIDO, the last table in the removal sequence, so the items have already
// been deleted when the refusal comes. This exercises the return to the savepoint rather than a
// failure before any work was done.
void tst_AtendimentoRegras::excluirPedidoFalhaVoltaAoPonto()
{
    ScreenTestContext db;
    semearAtendimento(db);
    db.run(u"CREATE EXCEPTION RECUSA 'recusado'"_s);
    db.run(u"CREATE TRIGGER RECUSA_EXCLUSAO FOR PEDIDO BEFORE DELETE AS BEGIN EXCEPTION RECUSA; END"_s);
    FbTransaction &t = db.context.transaction();
    // Written before set(), so it stands for the user's earlier unsaved change. A full transaction
    // rollback would lose it; a return to the savepoint must not.
    t.executeImmediate(u"UPDATE ATENDIMENTO SET COMENTARIO = 'antes' WHERE ID_ATENDIMENTO = -10"_s);
    HeldSavepoint ponto(t, PontoEditores);
    ponto.set();
    QStringList log;
    QVERIFY_THROWS_EXCEPTION(Exception, ExcluirPedido(t, ponto, -50, [&log](const QString &linha) { log << linha; }));
    QVERIFY(!log.contains(u"O pedido foi excluido."_s));
    // Both items are back although their deletes had run, and the comment written before the
    // savepoint is still there. Together the two counts show that the undo went back exactly to
    // the savepoint.
    QCOMPARE(valor(t, u"SELECT COUNT(*) FROM PEDIDO_ITEM"_s).toInt(), 2);
    QCOMPARE(valor(t, u"SELECT COUNT(*) FROM ATENDIMENTO WHERE COMENTARIO IS NOT NULL"_s).toInt(), 1);

    // A request goes with its items and dates, once.
    QVERIFY_THROWS_NO_EXCEPTION(ExcluirAssistencia(t, ponto, -60));
    QCOMPARE(valor(t, u"SELECT COUNT(*) FROM ASSISTENCIA_PRODUTO"_s).toInt(), 0);
    QCOMPARE(valor(t, u"SELECT COUNT(*) FROM ASSISTENCIA_DTFABRICACAO"_s).toInt(), 0);
}

// Orders are written as total:modality, separated by commas, so totals need a decimal point. 300 +
// 200 meets a minimum of 500, while 300 + 199.99 = 499.99 is refused. For 400:1,200:2 just the 400
// counts, so it is refused although the two add up to 600. With no order of modality 1 there is
// nothing to check: 10:2 passes. The message shows 150.5 with a decimal comma and 500 without
// decimals.
void tst_AtendimentoRegras::minimoRegiao_data()
{
    QTest::addColumn<QString>("pedidos"); // VALUES rows: (total, modality)
    QTest::addColumn<QString>("minimo");
    QTest::addColumn<QString>("recusa");
    const QString msg = u"A soma dos pedidos de venda não satisfazem o valor mínimo exigido na região. "
                        "Valor mínimo para a região R$ "_s;
    QTest::newRow("sum equal") << u"300:1,200:1"_s << u"500"_s << QString();
    QTest::newRow("a cent short") << u"300:1,199.99:1"_s << u"500"_s << msg + u"500"_s;
    QTest::newRow("decimals kept") << u"100:1"_s << u"150.5"_s << msg + u"150,5"_s;
    QTest::newRow("other modality only") << u"10:2"_s << u"500"_s << QString();
    QTest::newRow("other modality not added") << u"400:1,200:2"_s << u"500"_s << msg + u"500"_s;
    QTest::newRow("no orders") << QString() << u"500"_s << QString();
}

void tst_AtendimentoRegras::minimoRegiao()
{
    QFETCH(QString, pedidos);
    QFETCH(QString, minimo);
    ScreenTestContext db;
    db.run(u"INSERT INTO REGIAO (ID_REGIAO, ID_EMPRESA, VL_MINIMO_PEDIDO) VALUES (7, 1, %1)"_s.arg(minimo));
    db.run(u"INSERT INTO MODALIDADE_NEGOCIACAO (ID_MODALIDADE_NEGOCIACAO, NOME) VALUES (1, 'VENDA')"_s);
    db.run(u"INSERT INTO MODALIDADE_NEGOCIACAO (ID_MODALIDADE_NEGOCIACAO, NOME) VALUES (2, 'VENDA ESPECIAL')"_s);
    int id = 0;
    // SkipEmptyParts makes the empty list of the "no orders" row insert nothing instead of one
    // broken row. The ids run -1, -2 and so on, because --id counts down before it is used.
    for (const QString &pedido : pedidos.split(u',', Qt::SkipEmptyParts))
        db.run(u"INSERT INTO PEDIDO (ID_PEDIDO, ID_ATENDIMENTO, VL_TOTAL_BRUTO, ID_MODALIDADE_NEGOCIACAO) "
               "VALUES (%1, -10, %2, %3)"_s.arg(--id)
                   .arg(pedido.section(u':', 0, 0), pedido.section(u':', 1, 1)));
    QTEST(VerificaMinimoRegiao(db.context.transaction(), -10, 7, 1), "recusa");
}

// Writes two reasons for a call inside the open transaction. Exactly two rows must then exist for
// call -10, whatever the seeding had put there, and both carry -1 in ID_SINCRONISMO. LIST promises
// no order, so the pieces are counted and not compared.
void tst_AtendimentoRegras::motivosGravadosPendentes()
{
    ScreenTestContext db;
    semearAtendimento(db);
    FbTransaction &t = db.context.transaction();
    GravarMotivos(t, -10, { 2, 1 });
    QCOMPARE(valor(t,
                   u"SELECT LIST(ID_MOTIVO || ':' || ID_SINCRONISMO) FROM ATENDIMENTO_MOTIVO_NVENDA "
                   "WHERE ID_ATENDIMENTO = -10"_s)
                 .toString()
                 .split(u',')
                 .size(),
             2);
    QCOMPARE(valor(t, u"SELECT COUNT(*) FROM ATENDIMENTO_MOTIVO_NVENDA WHERE ID_SINCRONISMO = -1"_s).toInt(), 2);
    QVERIFY(PossuiPedidoOuMotivo(t, -10));
    QVERIFY(!PossuiPedidoOuMotivo(t, -99));
}

void tst_AtendimentoRegras::donoDosItens()
{
    ScreenTestContext db;
    semearAtendimento(db);
    FbTransaction &t = db.context.transaction();
    // The marker of those rows is not changed: as received, or stamped by a send.
    db.run(u"UPDATE PEDIDO SET ID_SINCRONISMO = 0"_s);
    db.run(u"UPDATE ASSISTENCIA SET ID_SINCRONISMO = 4242"_s);
    // Moves the call's order and request to customer -21 while leaving ID_SINCRONISMO alone:
    // "-21:0" and "-21:4242" join the new owner with the old marker. LIST covers the whole table,
    // so each comparison also relies on the seeding holding one row per table.
    AtualizaPessoaDosItens(t, -10, -21);
    QCOMPARE(valor(t, u"SELECT LIST(ID_PESSOA || ':' || ID_SINCRONISMO) FROM PEDIDO"_s).toString(), u"-21:0"_s);
    QCOMPARE(valor(t, u"SELECT LIST(ID_PESSOA || ':' || ID_SINCRONISMO) FROM ASSISTENCIA"_s).toString(), u"-21:4242"_s);
    QVERIFY(ClienteDaRegiao(t, -20, 7));
    QVERIFY(!ClienteDaRegiao(t, -20, 8));
}

// A delivery address goes with its phones and e-mails, or not at all.
void tst_AtendimentoRegras::excluirEnderecoEntrega_data()
{
    QTest::addColumn<qint64>("endereco");
    QTest::addColumn<QString>("apontam"); // what else points at it
    QTest::addColumn<QString>("recusa");
    QTest::newRow("made here") << qint64(-70) << QString() << QString();
    QTest::newRow("of the order being edited") << qint64(-70) << u"PEDIDO -50"_s << QString();
    QTest::newRow("of the request being edited") << qint64(-70) << u"ASSISTENCIA -60"_s << QString();
    QTest::newRow("another order") << qint64(-70) << u"PEDIDO -80"_s
                                   << u"Este endereço é o local de entrega do pedido 4711 e não pode ser excluído."_s;
    QTest::newRow("another request")
        << qint64(-70) << u"ASSISTENCIA -81"_s
        << u"Este endereço é o local de entrega da assistência -81 e não pode ser excluído."_s;
    QTest::newRow("from the server") << qint64(70) << QString()
                                     << u"Este endereço foi recebido da empresa e não pode ser excluído. Se ele não "
                                        "for mais utilizado, altere o status para INATIVO."_s;
}

void tst_AtendimentoRegras::excluirEnderecoEntrega()
{
    QFETCH(qint64, endereco);
    QFETCH(QString, apontam);
    QFETCH(QString, recusa);
    ScreenTestContext db;
    semearAtendimento(db);
    db.run(u"INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_ATENDIMENTO, ID_PESSOA) VALUES (-80, 4711, -10, -20)"_s);
    db.run(u"INSERT INTO ASSISTENCIA (ID_ASSISTENCIA, ID_ATENDIMENTO, ID_PESSOA) VALUES (-81, -10, -20)"_s);
    // Address -71 is a bystander with one phone of its own. It shows that the removal is limited
    // to the requested address.
    db.run(u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA) VALUES (%1, -20)"_s.arg(endereco));
    db.run(u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA) VALUES (-71, -20)"_s);
    for (const QString &linha : { u"TELEFONE (ID_TELEFONE, ID_ENDERECO) VALUES (-1, %1)"_s,
                                  u"TELEFONE (ID_TELEFONE, ID_ENDERECO) VALUES (-2, %1)"_s,
                                  u"TELEFONE (ID_TELEFONE, ID_ENDERECO) VALUES (-3, -71)"_s,
                                  u"ENDERECO_EMAIL (ID_ENDERECO_EMAIL, ID_ENDERECO) VALUES (-4, %1)"_s,
                                  u"ENDERECO_EMAIL (ID_ENDERECO_EMAIL, ID_ENDERECO) VALUES (-5, %1)"_s })
        db.run(u"INSERT INTO "_s + linha.arg(endereco));
    if (!apontam.isEmpty()) {
        const QString tabela = apontam.section(u' ', 0, 0);
        // The two tables name their delivery address column differently. For "PEDIDO -50" and
        // address -70 the statement becomes UPDATE PEDIDO SET ID_ENDERECO_LOCAL_ENTREGA = -70
        // WHERE ID_PEDIDO = -50.
        const QString coluna = tabela == u"PEDIDO" ? u"ID_ENDERECO_LOCAL_ENTREGA"_s : u"ID_ENDERECO_ENTREGA"_s;
        db.run(u"UPDATE %1 SET %2 = %3 WHERE ID_%1 = %4"_s.arg(tabela, coluna)
                   .arg(endereco)
                   .arg(apontam.section(u' ', 1)));
    }
    FbTransaction &transacao = db.context.transaction();
    const std::optional<QString> resposta = ExcluirEnderecoEntrega(transacao, endereco, -50, -60);
    // A missing value and an empty text are treated alike here, as "not refused", matching the
    // empty string in the data table.
    QCOMPARE(resposta.value_or(QString()), recusa);
    const QString restantes = valor(transacao,
                                    u"SELECT (SELECT COUNT(*) FROM ENDERECO) || '/' || (SELECT COUNT(*) FROM TELEFONE) "
                                    "|| '/' || (SELECT COUNT(*) FROM ENDERECO_EMAIL) FROM RDB$DATABASE"_s)
                                  .toString();
    // The counts are addresses/phones/e-mails. Before the call there are 2/3/2; a removal takes
    // one address, two phones and two e-mails, leaving 1/1/0 for bystander -71. A refusal must
    // leave the counts untouched.
    QCOMPARE(restantes, recusa.isEmpty() ? u"1/1/0"_s : u"2/3/2"_s);
}

// Here the database refuses the address row itself, so the answer is an exception and not a
// refusal text. The phone and the e-mail must still be there in the same transaction, without the
// caller rolling anything back.
void tst_AtendimentoRegras::excluirEnderecoFalhaNaoExcluiNada()
{
    ScreenTestContext db;
    db.run(u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA) VALUES (-70, -20)"_s);
    db.run(u"INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO) VALUES (-1, -70)"_s);
    db.run(u"INSERT INTO ENDERECO_EMAIL (ID_ENDERECO_EMAIL, ID_ENDERECO) VALUES (-4, -70)"_s);
    db.run(u"CREATE EXCEPTION RECUSA 'recusado'"_s);
    db.run(u"CREATE TRIGGER RECUSA_ENDERECO FOR ENDERECO BEFORE DELETE AS BEGIN EXCEPTION RECUSA; END"_s);
    FbTransaction &transacao = db.context.transaction();
    QVERIFY_THROWS_EXCEPTION(Exception, ExcluirEnderecoEntrega(transacao, -70, 0, 0));
    QCOMPARE(valor(transacao, u"SELECT COUNT(*) FROM TELEFONE"_s).toLongLong(), 1);
    QCOMPARE(valor(transacao, u"SELECT COUNT(*) FROM ENDERECO_EMAIL"_s).toLongLong(), 1);
}

// "1=1" and "()" stand for no filter and add nothing to the text, though a sort order is still
// appended. A real filter is joined with AND, because the base query already has a condition, and
// is followed by a blank and a carriage return that the comparison includes.
void tst_AtendimentoRegras::consulta_data()
{
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QString>("ordem");
    QTest::addColumn<QString>("esperado");
    const QString base = SqlConsulta();
    QTest::newRow("no filter") << u"1=1"_s << QString() << base;
    QTest::newRow("empty group") << u"()"_s << u"DH_INICIO DESC"_s << base + u" ORDER BY DH_INICIO DESC"_s;
    QTest::newRow("filter and sort") << u"(RAZAO_SOCIAL LIKE '%/%')"_s << u"ID_PESSOA"_s
                                     << base + u" AND (RAZAO_SOCIAL LIKE '%/%') \r ORDER BY ID_PESSOA"_s;
}

void tst_AtendimentoRegras::consulta()
{
    QFETCH(QString, filtro);
    QFETCH(QString, ordem);
    QTEST(ComporConsulta(SqlConsulta(), filtro, ordem), "esperado");
    // From the base text each time: nothing accumulates.
    QCOMPARE(ComporConsulta(SqlConsulta(), filtro, ordem), ComporConsulta(SqlConsulta(), filtro, ordem));
    // A text without a WHERE gets one in place of AND, and an empty sort order adds no ORDER BY.
    QCOMPARE(ComporConsulta(u"SELECT 1 FROM X"_s, u"A = 1"_s, {}), u"SELECT 1 FROM X WHERE A = 1 \r"_s);
}

// The composed text runs: every standard filter's field is a column of the
// list; a call is listed once per planning row of its customer.
void tst_AtendimentoRegras::consultaAbreComOsFiltrosPadrao()
{
    ScreenTestContext db;
    semearAtendimento(db);
    // Two planning rows for customer -20 in region 7 make the single seeded call appear twice,
    // hence the two lines expected below.
    db.run(u"INSERT INTO ROTAPLANEJAMENTO (ID_ROTA, ID_REGIAO, ID_PESSOA, NR_ROTEIRO) VALUES (1, 7, -20, 3)"_s);
    db.run(u"INSERT INTO ROTAPLANEJAMENTO (ID_ROTA, ID_REGIAO, ID_PESSOA, NR_ROTEIRO) VALUES (2, 7, -20, 4)"_s);
    FbTransaction &t = db.context.transaction();
    const QString sql = ComporConsulta(SqlConsulta(), u"(RAZAO_SOCIAL LIKE '%/%') AND RP.NR_ROTEIRO IS NOT NULL"_s,
                                       u"ID_ATENDIMENTO"_s);
    FbStatement lista(t, sql);
    // The base query takes the region as a parameter, which must be set before open().
    lista.setInt64(u"PID_REGIAO", 7);
    lista.open();
    int linhas = 0;
    while (lista.fetch())
        ++linhas;
    QCOMPARE(linhas, 2);
    QCOMPARE(FiltrosPadrao().size(), 7);
    const TFieldsFilter campos = CamposFiltro();
    // Guards two lists kept apart: a standard filter whose field is missing from CamposFiltro()
    // fails here, with the filter's name as the message.
    for (const TFiltroPadrao &filtro : FiltrosPadrao())
        QVERIFY2(std::any_of(campos.begin(), campos.end(),
                             [&filtro](const TFieldFilter &c) { return c.FieldName == filtro.campo; }),
                 qPrintable(filtro.nome));
    QVERIFY(!FiltroExiste(t, u"POR CLIENTE"_s));
}

// "r,g,b" of a colour, or "grade" for the grid's own.
static QString rgb(const TCor &cor)
{
    return cor.tipo == TCor::Rgb ? u"%1,%2,%3"_s.arg(cor.r).arg(cor.g).arg(cor.b) : u"grade"_s;
}

// The sign of the id picks the colour: negative gives red, positive green, both white and bold,
// while 0 and null keep the grid's own. The first id does not fit in 32 bits; cut down to an int
// it would become 1682816296, a positive number, and take the server's green. Modality colours
// apply to their own column and are not bold, and an unknown modality or another column changes
// nothing.
void tst_AtendimentoRegras::coresDaConsulta_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("fundo");
    QTest::addColumn<bool>("negrito");
    const QString atd = u"ID_ATENDIMENTO"_s;
    const QString mod = u"TP_MODALIDADE_ATENDIMENTO"_s;
    QTest::newRow("made here") << atd << QVariant(qint64(-2612151000)) << u"255,255,255"_s << u"248,56,56"_s << true;
    QTest::newRow("from the server") << atd << QVariant(1) << u"255,255,255"_s << u"45,122,87"_s << true;
    QTest::newRow("id 0") << atd << QVariant(0) << u"grade"_s << u"grade"_s << false;
    QTest::newRow("id empty") << atd << QVariant() << u"grade"_s << u"grade"_s << false;
    QTest::newRow("in person") << mod << QVariant(u"PRESENCIAL"_s) << u"255,255,255"_s << u"0,176,80"_s << false;
    QTest::newRow("phone") << mod << QVariant(u"TELEFONE"_s) << u"0,0,0"_s << u"255,255,191"_s << false;
    QTest::newRow("e-mail") << mod << QVariant(u"EMAIL"_s) << u"0,0,0"_s << u"166,210,255"_s << false;
    QTest::newRow("home page") << mod << QVariant(u"HOMEPAGE"_s) << u"0,0,0"_s << u"255,174,94"_s << false;
    QTest::newRow("other modality") << mod << QVariant(u"VISITA"_s) << u"grade"_s << u"grade"_s << false;
    QTest::newRow("other column") << u"ID_PESSOA"_s << QVariant(-20) << u"grade"_s << u"grade"_s << false;
}

void tst_AtendimentoRegras::coresDaConsulta()
{
    QFETCH(QString, campo);
    // Inside this test the fetched column hides the helper function valor.
    QFETCH(QVariant, valor);
    const TCoresCelula cores = CoresConsulta(campo, valor);
    QTEST(rgb(cores.texto), "texto");
    QTEST(rgb(cores.fundo), "fundo");
    QTEST(cores.negrito, "negrito");
}

// Lets the two types be used as columns of a Qt Test data table; the macro has to stand outside
// any function and before their first use there.
Q_DECLARE_METATYPE(TEstadoTela)
Q_DECLARE_METATYPE(THabilitacao)

using Aba = TAbaItens;

// Each case copies an earlier state and its expected result and changes just what differs, so an
// edit to registro, vendo, editando or edicao carries on into the cases below it. Fields left
// unset rely on the defaults of the two types, which describe the list page with the orders tab
// current.
void tst_AtendimentoRegras::habilitar_data()
{
    QTest::addColumn<TEstadoTela>("estado");
    QTest::addColumn<THabilitacao>("esperado");

    THabilitacao lista; // the list page, browsing
    QTest::newRow("list page") << TEstadoTela{} << lista;

    TEstadoTela registro;
    registro.paginaConsulta = false;
    registro.editHabilitado = true;
    registro.atendimentoTemLinha = true;
    registro.idSincronismo = -1;
    registro.pedidosTemLinhas = true;
    THabilitacao vendo;
    vendo.barSelecao = false;
    vendo.barPedido = true;
    vendo.visualizarPedido = true;
    vendo.edit = vendo.remove = true;
    QTest::newRow("record page, own call") << registro << vendo;

    TEstadoTela registroMotivos = registro;
    registroMotivos.aba = Aba::Motivo;
    THabilitacao vendoMotivos = vendo;
    vendoMotivos.barPedido = vendoMotivos.visualizarPedido = false;
    vendoMotivos.barMotivo = true;
    QTest::newRow("record page, reasons tab") << registroMotivos << vendoMotivos;

    TEstadoTela recebido = registro;
    // The single change from the case before is the marker, from -1 to 0. It takes away editing
    // and removing but leaves viewing the order possible.
    recebido.idSincronismo = 0;
    THabilitacao soVer = vendo;
    soVer.edit = soVer.remove = false;
    QTest::newRow("call as received: view only") << recebido << soVer;

    TEstadoTela editando = registro;
    editando.addHabilitado = false;
    editando.editHabilitado = false;
    editando.saveHabilitado = true;
    // Customer, contact and modality are all filled in, so this case shows the order buttons
    // enabled with the required fields complete.
    editando.pessoaNula = false;
    editando.idPessoa = -20;
    editando.idContato = -30;
    editando.modalidade = u"TELEFONE"_s;
    editando.pedidoAtualTemLinha = true;
    THabilitacao edicao;
    edicao.abaConsulta = false;
    edicao.barSelecao = false;
    edicao.barContato = true;
    edicao.barPedido = true;
    edicao.addPedido = edicao.editarPedido = edicao.excluirPedido = edicao.visualizarPedido = true;
    edicao.adicionarContato = true;
    QTest::newRow("editing, orders tab") << editando << edicao;

    TEstadoTela motivo = editando;
    motivo.aba = Aba::Motivo;
    motivo.motivosTemLinhas = true;
    // While the current order has a row, the reasons bar is shown but its add and remove buttons
    // are not enabled, even though reasons exist.
    THabilitacao comPedido = edicao;
    comPedido.barPedido = false;
    comPedido.barMotivo = true;
    comPedido.addPedido = comPedido.editarPedido = comPedido.excluirPedido = comPedido.visualizarPedido = false;
    QTest::newRow("reasons tab with an order") << motivo << comPedido;

    TEstadoTela semPedido = motivo;
    // pedidosTemLinhas is still true from registro, so it is this flag alone that opens the
    // reasons for adding and removing.
    semPedido.pedidoAtualTemLinha = false;
    THabilitacao motivos = comPedido;
    motivos.adicionarMotivo = motivos.excluirMotivo = true;
    QTest::newRow("reasons tab without order") << semPedido << motivos;

    TEstadoTela anexos = editando;
    anexos.aba = Aba::Anexos;
    // Built from comPedido to inherit the disabled order buttons; just the visible bar changes
    // from reasons to attachments.
    THabilitacao anexo = comPedido;
    anexo.barMotivo = false;
    anexo.barAnexo = true;
    QTest::newRow("attachments tab") << anexos << anexo;
}

void tst_AtendimentoRegras::habilitar()
{
    QFETCH(TEstadoTela, estado);
    QFETCH(THabilitacao, esperado);
    // Compares the whole result at once, so a control enabled by mistake fails the row as much as
    // a missing one. Habilitar gets a default THabilitacao as its second argument, and the
    // expected values hold for that starting point.
    QCOMPARE(Habilitar(estado, THabilitacao{}), esperado);
}

// Provides main() without a GUI application, so the tests need no display. The .moc include after
// it is required because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_GUILESS_MAIN(tst_AtendimentoRegras)
#include "tst_atendimentoregras.moc"
