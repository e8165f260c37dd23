/*
 * Checks that the data modules of several screens read one customer's addresses, phones and
 * e-mails with the right filter and order. Before each case a new context is seeded with fixed
 * keys; enderecos() then builds and opens the module that a data row names and hands back its
 * three lists, which lerDonos() walks into text lines for comparison. Another case seeds one more
 * customer and checks which of its phones each query picks as the main one. The modules are kept
 * in members because the returned lists belong to them, and cleanup() drops them before the
 * context.
 */
#include "PedidoFixture.h"

#include "client/backoffice/ChequesDevDados.h"
#include "client/backoffice/DuplicatasDados.h"
#include "client/backoffice/PessoaDados.h"
#include "client/backoffice/RelatoriosRegras.h"
#include "client/sales/AtendimentoAssistenciaDados.h"
#include "client/sales/AtendimentoDados.h"
#include "client/sales/AtendimentoPedidoDados.h"
#include "client/sales/PessoaHistoricoDados.h"
#include "client/sales/VisualizarPedidoRegras.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Customer 10: a delivery address with two phones and an e-mail, a billing
// address with an e-mail, a delivery address with no street type and a
// phone; a contact with two phones and an e-mail. Customer 11's address and
// phone never show. An order and an after-sales request of customer 10.
void semearEnderecos(ScreenTestContext &db)
{
    // Parents go in before children: city, street type and customer, then address, then its phones
    // and e-mails. Keep that order when adding rows, so that a key refers to a row already there.
    // Address 200 of customer 11 is an active delivery address with city and street type, so a
    // reading that forgot to filter by customer would show it. Address 102 is inactive and still
    // expected in three of the four modules: status does not hide an address there.
    for (const QString &sql : {
             u"INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA, PAIS) VALUES ('4202404', 'BLUMENAU', 'SC', 'BR')"_s,
             u"INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA, PAIS) VALUES ('4106902', 'CURITIBA', 'PR', 'BR')"_s,
             u"INSERT INTO TIPO_LOGRADOURO (ID_TPLOGRADOURO, DS_TPLOGRADOURO) VALUES (1, 'RUA')"_s,
             u"INSERT INTO CLIENTE (ID_PESSOA, TP_CLIENTE, RAZAO_SOCIAL) VALUES (10, 'JURIDICA', 'MOVEIS SILVA')"_s,
             u"INSERT INTO CLIENTE (ID_PESSOA, TP_CLIENTE, RAZAO_SOCIAL) VALUES (11, 'JURIDICA', 'OUTRO')"_s,
             u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, ID_TPLOGRADOURO, DS_LOGRADOURO, CODCID, "
             u"BO_ENDERECO_ENTREGA, BO_ENDERECO_PRINCIPAL, TP_STATUS) "
             u"VALUES (100, 10, 1, 'XV DE NOVEMBRO', '4202404', 'S', 'S', 'ATIVO')"_s,
             u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, ID_TPLOGRADOURO, DS_LOGRADOURO, CODCID, "
             u"BO_ENDERECO_ENTREGA, BO_ENDERECO_COBRANCA, TP_STATUS) "
             u"VALUES (101, 10, 1, 'DAS FLORES', '4106902', 'N', 'S', 'ATIVO')"_s,
             u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, DS_LOGRADOURO, CODCID, BO_ENDERECO_ENTREGA, TP_STATUS) "
             u"VALUES (102, 10, 'SETE DE SETEMBRO', '4202404', 'S', 'INATIVO')"_s,
             u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, ID_TPLOGRADOURO, DS_LOGRADOURO, CODCID, "
             u"BO_ENDERECO_ENTREGA, TP_STATUS) VALUES (200, 11, 1, 'DO OUTRO', '4202404', 'S', 'ATIVO')"_s,
             u"INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, NUMERO, TP_TELEFONE, TP_STATUS) "
             u"VALUES (1, 100, '47999990037', 'COMERCIAL', 'ATIVO')"_s,
             u"INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, NUMERO, TP_TELEFONE, TP_STATUS) "
             u"VALUES (2, 100, '4733221100', 'CELULAR', 'ATIVO')"_s,
             u"INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, NUMERO, TP_TELEFONE, TP_STATUS) "
             u"VALUES (3, 102, '4130304040', 'RESIDENCIAL', 'INATIVO')"_s,
             u"INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, NUMERO, TP_TELEFONE) "
             u"VALUES (9, 200, '1133221100', 'COMERCIAL')"_s,
             u"INSERT INTO ENDERECO_EMAIL (ID_ENDERECO_EMAIL, ID_ENDERECO, DS_EMAIL, TP_FINALIDADE, TP_STATUS) "
             u"VALUES (7, 100, 'nfe@silva.com.br', 'NFE', 'ATIVO')"_s,
             u"INSERT INTO ENDERECO_EMAIL (ID_ENDERECO_EMAIL, ID_ENDERECO, DS_EMAIL, TP_FINALIDADE, TP_STATUS) "
             u"VALUES (8, 101, 'cobranca@silva.com.br', 'COBRANCA', 'ATIVO')"_s,
             u"INSERT INTO CONTATO (ID_CONTATO, DS_NOME) VALUES (5, 'ANA')"_s,
             u"INSERT INTO CLIENTE_CONTATO (ID_CONTATO, ID_PESSOA) VALUES (5, 10)"_s,
             u"INSERT INTO TELEFONE (ID_TELEFONE, ID_CONTATO, NUMERO, TP_TELEFONE, TP_STATUS) "
             u"VALUES (4, 5, '41999998888', 'CELULAR', 'ATIVO')"_s,
             u"INSERT INTO TELEFONE (ID_TELEFONE, ID_CONTATO, NUMERO, TP_TELEFONE, TP_STATUS) "
             u"VALUES (6, 5, '4133334444', 'COMERCIAL', 'ATIVO')"_s,
             u"INSERT INTO ENDERECO_EMAIL (ID_ENDERECO_EMAIL, ID_CONTATO, DS_EMAIL, TP_FINALIDADE, TP_STATUS) "
             u"VALUES (10, 5, 'ana@silva.com.br', 'CONTATO', 'ATIVO')"_s,
             u"INSERT INTO PEDIDO (ID_PEDIDO, ID_PESSOA, CD_EMPRESA) VALUES (50, 10, 1)"_s,
             u"INSERT INTO ASSISTENCIA (ID_ASSISTENCIA, ID_PESSOA) VALUES (60, 10)"_s,
         })
        db.run(sql);
}

// Each row of a list as its grid shows it, the cells joined by " | ".
QString linha(DataSet &dados, const QStringList &campos)
{
    QStringList celulas;
    // listText() gives the text as displayed, not the stored value, so a phone stored as
    // 4733221100 is compared as (47)3322-1100. A null field gives an empty cell, and its
    // separators remain.
    for (const QString &campo : campos)
        celulas << dados.fieldByName(campo).listText();
    return celulas.join(u" | "_s);
}

// The owners' rows, each followed by its phones and e-mails as they are
// when the owner is the current row.
QStringList lerDonos(QueryDataSet &donos, const QStringList &campos, QueryDataSet &telefones, QueryDataSet &emails)
{
    // Nothing here passes the owner's key on: the phone and e-mail lists have to follow the
    // current row of donos by themselves. That is why both are read inside the loop, before
    // donos.next() moves to another owner.
    QStringList linhas;
    for (donos.first(); !donos.eof(); donos.next()) {
        linhas << linha(donos, campos);
        // first() rewinds a list that an earlier pass may have left at its end. An owner without
        // phones adds no line.
        for (telefones.first(); !telefones.eof(); telefones.next())
            linhas << u"  tel "_s
                    + linha(telefones, { u"ID_TELEFONE"_s, u"TP_TELEFONE"_s, u"NUMERO"_s, u"TP_STATUS"_s });
        for (emails.first(); !emails.eof(); emails.next())
            linhas << u"  email "_s
                    + linha(emails, { u"ID_ENDERECO_EMAIL"_s, u"TP_FINALIDADE"_s, u"DS_EMAIL"_s, u"TP_STATUS"_s });
    }
    return linhas;
}

// Customer 30 of region 10: its principal address holds two business
// phones and a mobile, stored out of key order (23, 21, 22), with an order,
// a receivable, a returned cheque and a summary for the screens that show
// its main phone.
void semearTelefonePrincipal(ScreenTestContext &db)
{
    // Needs semearEnderecos() to have run, since the address uses its city 4202404 and street type
    // 1. Phone 23 is inserted before 21 and 22, so a query that took the first row stored, and not
    // the lowest key, would show the wrong business phone.
    for (const QString &sql : {
             u"INSERT INTO REGIAO (ID_REGIAO, DS_REGIAO) VALUES (10, 'REGIÃO DEZ')"_s,
             u"INSERT INTO CLIENTE (ID_PESSOA, TP_CLIENTE, RAZAO_SOCIAL, ID_REGIAO) "
             u"VALUES (30, 'JURIDICA', 'LOJA TRES', 10)"_s,
             u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, ID_TPLOGRADOURO, DS_LOGRADOURO, CODCID, "
             u"BO_ENDERECO_ENTREGA, BO_ENDERECO_PRINCIPAL, TP_STATUS) "
             u"VALUES (300, 30, 1, 'DAS PALMEIRAS', '4202404', 'S', 'S', 'ATIVO')"_s,
             u"INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, NUMERO, TP_TELEFONE) "
             u"VALUES (23, 300, '4733330023', 'COMERCIAL')"_s,
             u"INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, NUMERO, TP_TELEFONE) "
             u"VALUES (21, 300, '4799990021', 'CELULAR')"_s,
             u"INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, NUMERO, TP_TELEFONE) "
             u"VALUES (22, 300, '4733330022', 'COMERCIAL')"_s,
             u"INSERT INTO PEDIDO (ID_PEDIDO, ID_PESSOA, CD_EMPRESA) VALUES (51, 30, 1)"_s,
             u"INSERT INTO TIPO_COBRANCA (CD_EMPRESA, TIPOCOB, DS_TIPOCOBRANCA) VALUES (1, 1, 'CARTEIRA')"_s,
             u"INSERT INTO NOTAFISCALSAIDA (ID_NOTAFISCALSAIDA, NR_NOTAFISCAL, NOTAFISC, ID_PESSOA, DT_EMISSAO, "
             u"ID_REGIAO) VALUES (3001, 3001, 3001, 30, '2024-03-01', 10)"_s,
             u"INSERT INTO CONTASRECEBER (ID_CONTASRECEBER, NR_NOTAFISCAL, DUPLICATA, DT_VENCIMENTO, VL_DUPLICATA, "
             u"NR_DIAS, TIPOCOB, VL_ABATIMENTO) VALUES (1, 3001, '3001/1', '2024-03-10', 10, 30, 1, 0)"_s,
             u"INSERT INTO CHEQUEDEVOLVIDO (ID_CHEQUEDEVOLVIDO, ID_PESSOA, NR_CHEQUE, NR_BANCO, DT_VENCIMENTO, "
             u"VL_CHEQUE) VALUES (1, 30, '000301', 1, '2024-02-10', 20)"_s,
             u"INSERT INTO CLIENTERESUMO (ID_PESSOA, DT_NF_ULTIMA_VENDA) VALUES (30, '2024-01-02')"_s,
         })
        db.run(sql);
}

// Borrowed pointers to one module's lists: addresses, then the phones and e-mails that follow
// them. They hold good until that module is rebuilt or cleanup() runs, and must not be deleted.
struct TListas
{
    QueryDataSet *donos;
    QueryDataSet *telefones;
    QueryDataSet *emails;
};

} // namespace

// The customer's addresses with their phones and e-mails as each screen's
// module reads them: the register and the history all addresses, the order
// and the after-sales the delivery ones; the register newest first and only
// those with city and street type; the contacts' lists likewise.
class tst_EnderecosCliente : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenTestContext> m_db;
    // Declared after m_db, so that even without cleanup() the modules would be destroyed before
    // the context they were given.
    std::unique_ptr<TPessoaDados> m_cadastro;
    std::unique_ptr<TPessoaHistoricoDados> m_historico;
    std::unique_ptr<QueryDataSet> m_pedido; // the call screen's TPedido
    std::unique_ptr<TChamadaPedidoTeste> m_chamada;
    std::unique_ptr<TAtendimentoPedidoDados> m_dadosPedido;
    std::unique_ptr<TAtendimentoDados> m_atendimento;
    std::unique_ptr<TAtendimentoAssistenciaDados> m_assistencia;

    // The address lists of the module named, read as its screen opens them.
    TListas enderecos(const QString &modulo)
    {
        if (modulo == u"cadastro") {
            m_cadastro = std::make_unique<TPessoaDados>(m_db->context, [] { return 7.0; });
            // Without the customer the lists would have nothing to show, so the run ends here and
            // not in a puzzling comparison later.
            if (!m_cadastro->AbrirCliente(10))
                qFatal("no customer");
            // The customer has to be open first. Its detail lists are then opened one by one, the
            // contacts' lists that contatos() reads among them.
            for (QueryDataSet *lista : m_cadastro->Detalhes())
                lista->open();
            return { &m_cadastro->TEndereco(), &m_cadastro->TEnderecoTelefone(), &m_cadastro->TEnderecoEmail() };
        }
        if (modulo == u"historico") {
            m_historico = std::make_unique<TPessoaHistoricoDados>(m_db->context);
            m_historico->CarregarCliente(10);
            return { &m_historico->TEndereco(), &m_historico->TEnderecoTelefone(), &m_historico->TEnderecoEmail() };
        }
        if (modulo == u"pedido") {
            // Built in steps: the order row is opened, the call object is made from it, and the
            // module from that. No customer key is passed; customer 10 has to be found through
            // order 50.
            m_pedido = std::make_unique<QueryDataSet>();
            m_pedido->setTransaction(&m_db->context.transaction());
            m_pedido->setSql(u"SELECT * FROM PEDIDO WHERE ID_PEDIDO = 50"_s);
            m_pedido->open();
            m_chamada = std::make_unique<TChamadaPedidoTeste>(*m_pedido);
            m_dadosPedido = std::make_unique<TAtendimentoPedidoDados>(m_db->context, *m_chamada);
            // The lists are read on this call, once the order is in place.
            m_dadosPedido->Enderecos().ReabrirEnderecos();
            return { &m_dadosPedido->Enderecos().TEndereco(), &m_dadosPedido->Enderecos().TEnderecoTelefone(),
                     &m_dadosPedido->Enderecos().TEnderecoEmail() };
        }
        // A name that matches none of the above ends here, a misspelt one included. As with the
        // order, the customer is not passed but comes from request 60, so VisualizarAssistencia()
        // has to run before the addresses are reopened.
        m_atendimento = std::make_unique<TAtendimentoDados>(m_db->context, 1);
        m_assistencia = std::make_unique<TAtendimentoAssistenciaDados>(m_db->context, *m_atendimento, 1);
        m_assistencia->VisualizarAssistencia(60);
        m_assistencia->ReabrirEnderecos();
        return { &m_assistencia->TEndereco(), &m_assistencia->TEnderecoTelefone(), &m_assistencia->TEnderecoEmail() };
    }

private slots:
    void init()
    {
        // Runs before each data row as well as each test, so the fixed keys are inserted into a
        // new context and do not clash with an earlier seeding.
        m_db = std::make_unique<ScreenTestContext>();
        semearEnderecos(*m_db);
    }
    void cleanup()
    {
        // The reverse of the order of construction: a module goes before the object it was built
        // from, and the context, whose transaction the queries use, goes last. A case builds just
        // some of these; reset() on an empty pointer does nothing.
        m_assistencia.reset();
        m_atendimento.reset();
        m_dadosPedido.reset();
        m_chamada.reset();
        m_pedido.reset();
        m_historico.reset();
        m_cadastro.reset();
        m_db.reset();
    }

    // Each screen shows the main phone its reading names: the first of a
    // kind, or the first of any kind, the lowest key first wherever two
    // would do.
    void telefonePrincipalDeCadaTela()
    {
        // Of customer 30's phones, mobile 21 has the lowest key of any kind and 22 the lowest of
        // the business ones, so the two rules give different numbers and cannot be mistaken for
        // each other.
        semearTelefonePrincipal(*m_db);
        const QString comercial = u"(47)3333-0022"_s;
        const QString celular = u"(47)9999-0021"_s;
        // Reads the row that open() leaves current. It returns text and not the query, which ends
        // with the lambda.
        const auto primeiro
            = [this](const QString &sql, const QString &parametro, const QVariant &valor, const QStringList &campos) {
                  QueryDataSet consulta;
                  consulta.setTransaction(&m_db->context.transaction());
                  consulta.setSql(sql);
                  consulta.paramByName(parametro).setValue(valor);
                  consulta.open();
                  return linha(consulta, campos);
              };
        // The order view's customer and the call's order: the first of any kind.
        QCOMPARE(primeiro(VisualizarPedidoRegras::SqlEnderecoCliente(), u"PID_PESSOA"_s, 30, { u"NR_TELEFONE"_s }),
                 celular);
        // Left unopened and with PID_PEDIDO unset: the key 51 is given to VisualizarPedido()
        // below.
        QueryDataSet pedido;
        pedido.setTransaction(&m_db->context.transaction());
        pedido.setSql(u"SELECT * FROM PEDIDO WHERE ID_PEDIDO = :PID_PEDIDO"_s);
        TChamadaPedidoTeste chamada(pedido);
        TAtendimentoPedidoDados dadosPedido(m_db->context, chamada);
        dadosPedido.VisualizarPedido(51);
        QCOMPARE(linha(dadosPedido.TClienteRegiao(), { u"NR_TELEFONE"_s }), celular);
        // The receivables list: the first of any kind.
        TDuplicatasDados duplicatas(m_db->context);
        // The seeded invoice date, 1 March, and due date, 10 March, both fall within these dates,
        // so the row is found by either.
        duplicatas.Selecionar(10, QDate(2024, 3, 1), QDate(2024, 3, 31), QDate(2024, 12, 31));
        QCOMPARE(linha(duplicatas.TDuplicatas(), { u"CODCLI"_s, u"FONE1"_s }), u"30 | "_s + celular);
        // The returned cheques: the first business phone.
        TChequesDevDados cheques(m_db->context);
        // Selected by region 10, which customer 30 has; CODCLI in the comparison confirms whose
        // cheque was read.
        cheques.Selecionar(10);
        QCOMPARE(linha(cheques.TCRChequesDev1(), { u"CODCLI"_s, u"FONE1"_s }), u"30 | "_s + comercial);
        // The customer reports: the first of each kind.
        const RelatoriosRegras::TConsulta compras
            = RelatoriosRegras::ClientesCompras(false, 10, QDateTime(QDate(2024, 6, 1), QTime(0, 0)));
        QueryDataSet relatorio;
        relatorio.setTransaction(&m_db->context.transaction());
        relatorio.setSql(compras.sql);
        // The SQL and its parameters travel together in TConsulta; the values are bound by name
        // and have to be in place before open().
        for (const auto &[nome, valor] : compras.parametros)
            relatorio.paramByName(nome).setValue(valor);
        relatorio.open();
        // The customer has no fax, so the last cell is empty and the expected text ends in a
        // separator.
        QCOMPARE(linha(relatorio, { u"CODCLI"_s, u"FONE1"_s, u"FONE2"_s, u"FAX"_s }),
                 u"30 | "_s + comercial + u" | "_s + celular + u" | "_s);
    }

    void enderecosDeCadaTela_data()
    {
        QTest::addColumn<QString>("modulo");
        QTest::addColumn<QStringList>("esperadas");
        const QString xv = u"100 | RUA | XV DE NOVEMBRO | BLUMENAU | SC | ATIVO"_s;
        const QString flores = u"101 | RUA | DAS FLORES | CURITIBA | PR | ATIVO"_s;
        // No street type was stored for this address, hence the empty second cell.
        const QString sete = u"102 |  | SETE DE SETEMBRO | BLUMENAU | SC | INATIVO"_s;
        // The display puts two digits in brackets, then four, then the rest, so the eleven digits
        // 47999990037 read (47)9999-90037.
        const QString tel1 = u"  tel 1 | COMERCIAL | (47)9999-90037 | ATIVO"_s;
        const QString tel2 = u"  tel 2 | CELULAR | (47)3322-1100 | ATIVO"_s;
        const QString tel3 = u"  tel 3 | RESIDENCIAL | (41)3030-4040 | INATIVO"_s;
        const QString email7 = u"  email 7 | NFE | nfe@silva.com.br | ATIVO"_s;
        const QString email8 = u"  email 8 | COBRANCA | cobranca@silva.com.br | ATIVO"_s;
        // The register: newest first, the address without a street type left out.
        QTest::newRow("register") << u"cadastro"_s << QStringList{ flores, email8, xv, tel2, tel1, email7 };
        // Lowest key first, for the addresses and for the phones under them. Address 101 has no
        // phone and 102 no e-mail, so a list that failed to follow its owner would leave the
        // previous rows under them.
        QTest::newRow("history") << u"historico"_s << QStringList{ xv, tel1, tel2, email7, flores, email8, sete, tel3 };
        // The order and the after-sales: the delivery addresses only.
        const QStringList entrega{ xv, tel1, tel2, email7, sete, tel3 };
        // Address 101 is absent because its delivery flag is 'N'. Address 102 stays although it is
        // inactive and has no street type, which in the register leaves it out.
        QTest::newRow("order") << u"pedido"_s << entrega;
        QTest::newRow("after-sales") << u"assistencia"_s << entrega;
    }
    void enderecosDeCadaTela()
    {
        QFETCH(QString, modulo);
        QFETCH(QStringList, esperadas);
        // The lists belong to the module now held in a member, so they stay valid for both
        // readings below.
        const TListas listas = enderecos(modulo);
        const QStringList campos{ u"ID_ENDERECO"_s, u"DS_TPLOGRADOURO"_s, u"DS_LOGRADOURO"_s,
                                  u"DS_CIDADE"_s,   u"SIGLA"_s,           u"TP_STATUS"_s };
        // This pass leaves the address list past its last row, which is where the second one
        // starts from.
        QCOMPARE(lerDonos(*listas.donos, campos, *listas.telefones, *listas.emails), esperadas);
        // Read again from the last address back to the first: the lists follow.
        QCOMPARE(lerDonos(*listas.donos, campos, *listas.telefones, *listas.emails), esperadas);
    }

    // The contacts' phones and e-mails follow the contact in the register
    // (newest first) and in the history.
    void contatos_data()
    {
        QTest::addColumn<QString>("modulo");
        QTest::addColumn<QStringList>("esperadas");
        const QString ana = u"5 | ANA"_s;
        const QString tel4 = u"  tel 4 | CELULAR | (41)9999-98888 | ATIVO"_s;
        const QString tel6 = u"  tel 6 | COMERCIAL | (41)3333-4444 | ATIVO"_s;
        const QString email10 = u"  email 10 | CONTATO | ana@silva.com.br | ATIVO"_s;
        // The register turns the phones round too, 6 before 4, while the history lists them by
        // rising key.
        QTest::newRow("register") << u"cadastro"_s << QStringList{ ana, tel6, tel4, email10 };
        QTest::newRow("history") << u"historico"_s << QStringList{ ana, tel4, tel6, email10 };
    }
    void contatos()
    {
        QFETCH(QString, modulo);
        QFETCH(QStringList, esperadas);
        // Called for what it leaves behind: it fills m_cadastro or m_historico, whose contact
        // lists are read below. The address lists it returns are not needed.
        enderecos(modulo);
        const bool cadastro = modulo == u"cadastro";
        // Just one of the two modules exists in a run and the other pointer is null; the
        // conditional evaluates the chosen side alone, so the null one is not touched.
        QueryDataSet &donos = cadastro ? m_cadastro->TContatoDados() : m_historico->TContatoDados();
        QueryDataSet &telefones = cadastro ? m_cadastro->TContatoTelefone() : m_historico->TContatoTelefone();
        QueryDataSet &emails = cadastro ? m_cadastro->TContatoEmail() : m_historico->TContatoEmail();
        QCOMPARE(lerDonos(donos, { u"ID_CONTATO"_s, u"DS_NOME"_s }, telefones, emails), esperadas);
    }
};

// Starts a core application without a GUI, so widgets cannot be created in these cases.
QTEST_GUILESS_MAIN(tst_EnderecosCliente)
#include "tst_enderecoscliente.moc"
