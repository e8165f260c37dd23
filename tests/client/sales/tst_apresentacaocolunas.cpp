/*
 * Checks that a phone, postcode, CNPJ, date, amount, weight or quantity comes out as the expected
 * text wherever it is shown: in grids, edits, printouts, chart labels and CSV. Before a test or
 * data row, init() builds a seeded database and the customer modules; the order and after-sales
 * modules are built on first use, and cleanup() drops them in reverse. Free helpers turn a model,
 * an edit, a printed page or a chart into text joined by " | ", which the tests compare with
 * literals. Tests over the older tables, the loads and the reports open a second database of their
 * own.
 */
#include "PedidoFixture.h"
#include "PedidosAntigosFixture.h"
#include "client/backoffice/CargasFixture.h"
#include "client/backoffice/ContasReceberFixture.h"
#include "client/backoffice/RelatoriosImpressao.h"
#include "client/backoffice/RetaguardaAntigaFixture.h"

#include "client/backoffice/CargasLayout.h"
#include "client/backoffice/ChequesDevDados.h"
#include "client/backoffice/ChequesDevRelatorio.h"
#include "client/backoffice/ComposicaoCarga.h"
#include "client/backoffice/ComposicaoCargaDados.h"
#include "client/backoffice/ComposicaoCargaSelecionarPedido.h"
#include "client/backoffice/ContasReceber.h"
#include "client/backoffice/ContasReceberDados.h"
#include "client/backoffice/DuplicatasRelatorio.h"
#include "client/backoffice/EnderecosCliente.h"
#include "client/backoffice/Etiquetas.h"
#include "client/backoffice/EtiquetasRegras.h"
#include "client/backoffice/HistoricoClientesDados.h"
#include "client/backoffice/NFSaidaDados.h"
#include "client/backoffice/PessoaDados.h"
#include "client/backoffice/RelHistCliente.h"
#include "client/backoffice/RelatoriosLayout.h"
#include "client/backoffice/RelatoriosRegras.h"
#include "client/backoffice/Roteiro.h"
#include "client/backoffice/VolumeNegocio.h"
#include "client/backoffice/VolumeNegocioDados.h"
#include "client/sales/AtendimentoAssistenciaDados.h"
#include "client/sales/AtendimentoDados.h"
#include "client/sales/AtendimentoPedidoDados.h"
#include "client/sales/AtendimentoPedidoRelatorio.h"
#include "client/sales/CondicaoPagamentoGrupo.h"
#include "client/sales/Pedidos.h"
#include "client/sales/PedidosDados.h"
#include "client/sales/PessoaHistorico.h"
#include "client/sales/PessoaHistoricoDados.h"
#include "client/sales/ProdutosConsulta.h"
#include "client/sales/ResumoPedidos.h"
#include "client/sales/VisualizarPedido.h"
#include "client/sales/VisualizarPedidoRegras.h"
#include "platform/core/Clock.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/ChartView.h"
#include "qn/appframe/QNAction.h"
#include "qn/controls/edits/QNDBNumber.h"
#include "qn/controls/edits/QNDateEdit.h"
#include "qn/controls/edits/QNEdit.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "support/ScreenTestContext.h"

#include <QApplication>
#include <QCheckBox>
#include <QGraphicsView>
#include <QGraphicsWidget>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A customer with an address, a contact, phones of each kind, the summary
// of his sales and a representative's commission.
void semear(ScreenTestContext &db)
{
    // Parents go in before the rows that refer to them: customer, address, phones, then contact,
    // link and its phone. The values are chosen to show formatting: phones of eleven, nine and ten
    // digits, timestamps with a time of day that a date column must drop, and 32472.9, which as
    // money needs both a thousands dot and a second decimal. Ids 10, 100, 1 and 200 (customer,
    // address, order, request) are used as literals by the tests below.
    for (const QString &sql : {
             u"INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA, PAIS) VALUES ('4202404', 'BLUMENAU', 'SC', 'BR')"_s,
             u"INSERT INTO TIPO_LOGRADOURO (ID_TPLOGRADOURO, DS_TPLOGRADOURO) VALUES (1, 'RUA')"_s,
             u"INSERT INTO CLIENTE (ID_PESSOA, TP_CLIENTE, RAZAO_SOCIAL, CNPJ) "
             u"VALUES (10, 'JURIDICA', 'MOVEIS SILVA', '12345678000195')"_s,
             u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, ID_TPLOGRADOURO, DS_LOGRADOURO, CEP, CODCID, "
             u"BO_ENDERECO_PRINCIPAL, BO_ENDERECO_ENTREGA, TP_STATUS, CNPJ_ENTREGA, CPF_ENTREGA) "
             u"VALUES (100, 10, 1, 'XV DE NOVEMBRO', '89010000', '4202404', 'S', 'S', 'ATIVO', '12345678000195', "
             u"'52998224725')"_s,
             u"INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, NUMERO, TP_TELEFONE) "
             u"VALUES (1, 100, '47999990037', 'COMERCIAL')"_s,
             u"INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, NUMERO, TP_TELEFONE) "
             u"VALUES (2, 100, '113322110', 'CELULAR')"_s,
             u"INSERT INTO CONTATO (ID_CONTATO, DS_NOME) VALUES (5, 'ANA')"_s,
             u"INSERT INTO CLIENTE_CONTATO (ID_CONTATO, ID_PESSOA) VALUES (5, 10)"_s,
             u"INSERT INTO TELEFONE (ID_TELEFONE, ID_CONTATO, NUMERO, TP_TELEFONE) "
             u"VALUES (3, 5, '4733221100', 'RESIDENCIAL')"_s,
             u"INSERT INTO CLIENTERESUMO (ID_PESSOA, NR_NF_ULTIMA_VENDA, DT_NF_ULTIMA_VENDA, VL_NF_ULTIMA_VENDA) "
             u"VALUES (10, 4512, '2026-12-03 10:30:00', 32472.9)"_s,
             u"INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_PESSOA, CD_EMPRESA, ID_ENDERECO_LOCAL_ENTREGA, DT_PEDIDO, "
             u"SITUACAO) VALUES (1, 501, 10, 1, 100, '2026-12-03 10:30:00', 'DIGITADO')"_s,
             u"INSERT INTO USUARIO (ID_USUARIO, LOGIN, BO_IMPRIMIR_PEDIDO) VALUES (1, 'REP', 'S')"_s,
             u"INSERT INTO ASSISTENCIA (ID_ASSISTENCIA, ID_ATENDIMENTO, ID_PESSOA, DT_ASSISTENCIA) "
             u"VALUES (200, 300, 10, '2026-12-04 15:45:00')"_s,
             u"INSERT INTO GRUPO_VOLUME_NEGOCIO (ID_RESUMO_GRUPO_VOL_NEGOCIO, ID_REGIAO, DS_GRUPO_VOLUME_NEGOCIO, "
             u"FAMILIA, QT_MES_ATUAL, VL_MES_ATUAL) VALUES (1, 10, 'ESTOFADOS', 'SOFA', 12, 32472.9)"_s,
             u"INSERT INTO GRUPO_VOLUME_NEGOCIO (ID_RESUMO_GRUPO_VOL_NEGOCIO, ID_REGIAO, DS_GRUPO_VOLUME_NEGOCIO, "
             u"FAMILIA, QT_MES_ATUAL, VL_MES_ATUAL) VALUES (2, 10, 'MADEIRA', 'MESA', 1500, 700)"_s,
             u"INSERT INTO COMISSAO (ID_COMISSAO, ID_EMPRESA, ID_FILIAL, DT_INICIAL, DT_FINAL, VL_BASE, VL_COMISSAO, "
             u"VL_12AVOS, VL_IR, ID_PESSOA, RAZAO_SOCIAL) VALUES (1, 1, 1, '2026-11-01', '2026-11-30', 10000, "
             u"500, 41.67, 75, 20, 'CARLOS REPRESENTANTE')"_s,
         })
        db.run(sql);
}

// The rows a grid shows, a row's cells joined by " | ".
QStringList linhas(QAbstractItemModel &modelo)
{
    // A model may load its rows in batches, and rowCount() counts the loaded ones alone; without
    // this loop a long grid would be compared by its first batch.
    while (modelo.canFetchMore({}))
        modelo.fetchMore({});
    QStringList linhas;
    // The cells are taken as the view would draw them, through the display role. An empty cell
    // still adds its separator, so a column more or less in a grid changes the expected text.
    for (int linha = 0; linha < modelo.rowCount(); ++linha) {
        QStringList celulas;
        for (int coluna = 0; coluna < modelo.columnCount(); ++coluna)
            celulas << modelo.index(linha, coluna).data().toString();
        linhas << celulas.join(u" | "_s);
    }
    return linhas;
}

// The rows a grid over the dataset shows in these columns.
QStringList linhas(DataSet &dados, const QStringList &colunas)
{
    // The source and the model live for this call only; the rows are turned into text before both
    // are destroyed, so nothing keeps pointing at the dataset.
    DataSource fonte(&dados);
    DataSetModel modelo(&fonte);
    QList<DataSetModelColumn> lista;
    for (const QString &coluna : colunas)
        lista.append({ coluna, {} });
    // The cells come out in the order the caller lists the fields, which is the order the expected
    // rows must follow.
    modelo.setColumns(lista);
    return linhas(modelo);
}

// The rows a grid over the dataset shows in these columns, each under its
// screen's caption ("FIELD:Caption").
QStringList linhasComLegendas(DataSet &dados, const QStringList &colunas)
{
    DataSource fonte(&dados);
    DataSetModel modelo(&fonte);
    QList<DataSetModelColumn> lista;
    // "QUANT:Quantidade" gives the field QUANT and the caption Quantidade; the second call takes
    // the rest of the string, so a caption may hold a colon itself. The captions reach the model
    // but not the returned rows, which hold cells alone.
    for (const QString &coluna : colunas)
        lista.append({ coluna.section(u':', 0, 0), coluna.section(u':', 1) });
    modelo.setColumns(lista);
    return linhas(modelo);
}

// What the read-only edits bound to these fields show, joined by " | ".
QString exibidos(DataSet &dados, const QStringList &campos)
{
    QStringList textos;
    // Reads the dataset's current row, so the caller has to have it open and positioned.
    for (const QString &campo : campos)
        textos << dados.fieldByName(campo).displayText();
    return textos.join(u" | "_s);
}

// The texts the named line edits of a window show, joined by " | ".
QString textosDasEdicoes(QWidget &janela, const QStringList &nomes)
{
    QStringList textos;
    for (const QString &nome : nomes) {
        // Searches the whole window by object name. A renamed or missing edit gives "<sem name>"
        // in the result, so the comparison fails with the name in its message instead of a crash
        // on a null pointer.
        auto *edit = janela.findChild<QLineEdit *>(nome);
        textos << (edit ? edit->text() : u"<sem "_s + nome + u'>');
    }
    return textos.join(u" | "_s);
}

// What number edits bound to these fields of the source show, each made as
// a form's .ui makes it (no format of its own), joined by " | ".
QString textosVinculados(DataSource &fonte, const QStringList &campos)
{
    QStringList textos;
    for (const QString &campo : campos) {
        // A new edit for each field, so nothing set up for one column carries over to the next.
        // Its text is read straight after the binding, without running the event loop, so the
        // source's dataset has to be open already.
        TQNDBNumber edit;
        edit.setDataSource(&fonte);
        edit.setDataField(campo);
        textos << edit.text();
    }
    return textos.join(u" | "_s);
}

// The texts a printout draws on its first page from the one reading `de`
// up to the one before `ate` (to its end when empty), joined by " | ".
QString trechoImpresso(const report::ReportDocument &documento, const QString &de, const QString &ate = {})
{
    const QStringList textos = documento.pageTexts(0);
    // The texts have to match whole, and the first match counts: asked for "1", the excerpt starts
    // at the first text that reads exactly "1", not at one that contains it.
    const qsizetype inicio = textos.indexOf(de);
    const qsizetype fim = ate.isEmpty() ? textos.size() : textos.indexOf(ate, inicio);
    // A missing start or a missing end gives the same "<sem ...>" text, which names the start. The
    // end text itself is left out of the excerpt.
    return inicio < 0 || fim < 0 ? u"<sem "_s + de + u'>' : textos.mid(inicio, fim - inicio).join(u" | "_s);
}

// A product and its line on order 1: a quantity by halves, a weight and a
// volume of more decimals than shown, amounts with thousands.
void semearItemDoPedido(ScreenTestContext &db)
{
    // For the quantity of 2.5 on the line below, 20.125 gives a weight of 50.3125, shown as
    // 50,313, and 0.333 gives a volume of 0.8325, shown as 0,833. Both check the rounding of a
    // fourth decimal.
    db.run(u"INSERT INTO PRODUTO (CD_EMPRESA, CD_PRODUTO, CODREF, DS_PRODUTO, PC_IPI, PESOBRUTO_TOTAL, "
           u"CUBICO_TOTAL) VALUES (1, 'P1', 11, 'MESA', 10, 20.125, 0.333)"_s);
    // The amounts agree with each other: 2.5 x 1234.5 = 3086.25 gross, 10% IPI on it is 308.63,
    // and the two add up to 3394.88 net. The discount is 65.5 a piece off 1300, or 5.04%, and
    // 163.75 for the line. Change one of them and the others have to follow.
    db.run(u"INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO, CD_EMPRESA, CD_PRODUTO, QT_PRODUTO, "
           u"VL_UNITARIO_ORIGINAL, VL_UNITARIO, PC_DESCONTO, VL_DESCONTO, VL_IPI, VL_ICMS, VL_ICMS_SUBST, "
           u"VL_DESC_ICMS, VL_DESC_PISCOFINS, VL_TOTAL_BRUTO, VL_TOTAL_LIQUIDO) VALUES (1, 1, 1, 'P1', "
           u"2.5, 1300, 1234.5, 5.04, 163.75, 308.63, 1234.56, 0.5, 12, 0, 3086.25, 3394.88)"_s);
}

// Every text a printout draws, page by page in painting order: a page's
// texts joined by " | ", the pages by " || ".
QString textoImpresso(const report::ReportDocument &documento)
{
    // Takes in the whole printout, unlike the excerpt above: a line that slips to another page
    // moves a " || " in the result and shows as a difference.
    QStringList paginas;
    for (int pagina = 0; pagina < documento.pageCount(); ++pagina)
        paginas << documento.pageTexts(pagina).join(u" | "_s);
    return paginas.join(u" || "_s);
}

// The products of the loads and orders weighed with three decimals and
// bought by halves: a weight or volume of more decimals than shown.
void pesosFracionados(ScreenTestContext &db)
{
    // Both updates go by product, so they reach the P1 lines of every order in the fixture and not
    // only those of the order in the load.
    db.run(u"UPDATE PRODUTO SET PESOBRUTO_TOTAL = 20.125, CUBICO_TOTAL = 0.333 WHERE CD_PRODUTO = 'P1'"_s);
    db.run(u"UPDATE PEDIDO_ITEM SET QT_PRODUTO = 2.5 WHERE CD_PRODUTO = 'P1'"_s);
}

// A load composed on the 15th with one order of 1250 pieces, shown by its
// screen as the menu opens it; nullptr when the screen did not open it.
TFComposicaoCarga *abrirCarga(ScreenTestContext &db)
{
    // The fixture has to come first, since the fractions update its rows and the load refers to
    // its order 101. The caller owns the database and must keep it for as long as it uses the
    // screen.
    CargasFixture::semear(db);
    pesosFracionados(db);
    db.run(u"INSERT INTO COMPOSICAOCARGA (ID_COMPOSICAOCARGA, ID_EMPRESA, ID_REGIAO, NR_COMPOSICAO, "
           u"DT_COMPOSICAO, ID_SINCRONISMO) VALUES (-5, 1, 10, '001/12', '2026-12-15 14:20:00', 1)"_s);
    // The load's row carries its own totals for the order: 1250 pieces, 300 in products, 4749.75
    // of weight and 2.25 of volume. They are not worked out from the order's items, so the
    // screen's summaries by product show other sums.
    db.run(u"INSERT INTO COMPOSICAOCARGAPEDIDO (ID_COMPOSICAOCARGAPEDIDO, ID_COMPOSICAOCARGA, ID_PEDIDO, "
           u"SEQUENCIAENTREGA, QT_PECAS, TOTALPRODUTOS, PESOBRUTO, CUBICO, ID_SINCRONISMO) "
           u"VALUES (-6, -5, 101, 1, 1250, 300, 4749.75, 2.25, 0)"_s);
    // A QPointer, because waiting runs the event loop and the screen may be deleted in it; the
    // pointer then turns null and the condition stays false.
    QPointer<TFComposicaoCarga> tela = &db.openScreen<TFComposicaoCarga>();
    tela->show();
    // The dataset opens some time after show(), as events are handled. When the wait runs out the
    // callers get nullptr, to be checked before use.
    if (!QTest::qWaitFor([&tela] { return tela && tela->dados().TComposicaoCarga().isActive(); }))
        return nullptr;
    // Goes to load -5 before its orders are opened, as the orders shown belong to the current
    // load.
    tela->dados().ReabrirCargas(-5.0);
    tela->dados().AbrirPedidos();
    return tela;
}

// The texts a printout draws on its first page that begin with one of
// these captions, in painting order.
QStringList impressos(const report::ReportDocument &documento, const QStringList &legendas)
{
    QStringList textos;
    for (const QString &texto : documento.pageTexts(0)) {
        // The texts are kept in the order the page paints them, not the order of the captions, and
        // one that fits two captions is still taken once.
        if (std::any_of(legendas.cbegin(), legendas.cend(),
                        [&texto](const QString &legenda) { return texto.startsWith(legenda); }))
            textos << texto;
    }
    return textos;
}

// The labels a chart draws over its bars: the texts of its labelled points.
QStringList rotulosDesenhados(QWidget &grafico)
{
    QStringList rotulos;
    for (const QGraphicsView *vista : grafico.findChildren<QGraphicsView *>()) {
        // Ascending order lists the scene's items from the bottom up, which gives the labels a
        // steady order to compare.
        for (QGraphicsItem *item : vista->scene()->items(Qt::AscendingOrder)) {
            // The cast below is valid only for items that are widgets, so the others are skipped
            // first.
            if (!item->isWidget())
                continue;
            for (const QObject *serie : static_cast<QGraphicsWidget *>(item)->findChildren<QObject *>()) {
                // Class and properties are looked up by name, so the test needs no header of the
                // chart library. The bars' labels are drawn by series of points with visible
                // labels; the label's text is that series' format, and series without visible
                // labels are passed over.
                if (serie->inherits("QXYSeries") && serie->property("pointLabelsVisible").toBool())
                    rotulos << serie->property("pointLabelsFormat").toString();
            }
        }
    }
    return rotulos;
}

} // namespace

// How the same columns look on every screen that shows them: phones in one
// layout, phone types and keys as stored, dates and money by the column,
// CSV headers as the printout captions them.
class tst_ApresentacaoColunas : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenTestContext> m_db;
    // The customer register on customer 10; init() opens its detail lists.
    std::unique_ptr<TPessoaDados> m_cadastro;
    // The customer history, loaded by init() with the same customer.
    std::unique_ptr<TPessoaHistoricoDados> m_historico;
    // Owns what consulta() opens until cleanup(). Held through pointers, so a reference already
    // handed out stays valid when the vector grows.
    std::vector<std::unique_ptr<QueryDataSet>> m_consultas;
    // The order screen's module on order 1, read only.
    std::unique_ptr<QueryDataSet> m_pedido;
    // Refers to m_pedido and is referred to by the module below, so the three are built in this
    // order and dropped in the opposite one.
    std::unique_ptr<TChamadaPedidoTeste> m_chamada;
    std::unique_ptr<TAtendimentoPedidoDados> m_atendimentoPedido;
    // The after-sales editor's module on request 200, read only.
    std::unique_ptr<TAtendimentoDados> m_atendimento;
    // Built on m_atendimento, which has to outlive it.
    std::unique_ptr<TAtendimentoAssistenciaDados> m_assistencia;

    // Opens a query with one parameter and keeps it for the rest of the test. A query that takes
    // more has to be closed by the caller, given its other values and opened again, as
    // csvDaComissao() does.
    QueryDataSet &consulta(const QString &sql, const char *parametro, qint64 valor)
    {
        auto &dados = m_consultas.emplace_back(std::make_unique<QueryDataSet>());
        dados->setTransaction(&m_db->context.transaction());
        dados->setSql(sql);
        dados->paramByName(QString::fromLatin1(parametro)).setValue(valor);
        dados->open();
        return *dados;
    }

    // Builds the module on the first call and returns the same one afterwards. It reads order 1 as
    // the database stands at that moment, so a test that adds an item or changes amounts has to do
    // so before its first call.
    TAtendimentoPedidoDados &atendimentoPedido()
    {
        if (!m_atendimentoPedido) {
            m_pedido = pedidoDaChamada(*m_db, u"SELECT * FROM PEDIDO WHERE ID_PEDIDO = :PID_PEDIDO"_s);
            m_chamada = std::make_unique<TChamadaPedidoTeste>(*m_pedido);
            m_atendimentoPedido = std::make_unique<TAtendimentoPedidoDados>(m_db->context, *m_chamada);
            m_atendimentoPedido->VisualizarPedido(1);
        }
        return *m_atendimentoPedido;
    }
    // The order's printout as the call's order window prints it.
    report::ReportDocument impressoDoPedido()
    {
        // Gets the module first, so the rows a test added are printed if they went in before this
        // call.
        TAtendimentoPedidoDados &pedido = atendimentoPedido();
        // Has to run before the datasets are handed to the report. Its answer decides whether the
        // delivery address is printed: with false the report gets a null pointer in its place.
        const bool comEntrega = pedido.PrepararRelatorio();
        return report::prepareReport(AtendimentoPedidoRelatorio::RelatorioPedido(
            pedido.TConsultaPedido(), pedido.TClienteRegiao(), pedido.TPedidoItem(),
            comEntrega ? &pedido.Enderecos().TEndereco() : nullptr, pedido.TValoresPedido(), u"TAVIMOR"_s));
    }
    // Works like the order's module above: built on first use, on request 200 of the seed, and
    // shared by the calls that follow in the same test.
    TAtendimentoAssistenciaDados &assistencia()
    {
        if (!m_assistencia) {
            m_atendimento = std::make_unique<TAtendimentoDados>(m_db->context, 1);
            m_assistencia = std::make_unique<TAtendimentoAssistenciaDados>(m_db->context, *m_atendimento, 1);
            m_assistencia->VisualizarAssistencia(200);
            // Loads the request's details, and with them the address and phones that grade() hands
            // out.
            m_assistencia->Carregar();
        }
        return *m_assistencia;
    }

    // A customer typed into "Clientes", not yet saved: an address and two
    // phones posted to its lists (the second as short as one from the server).
    DataSet &clienteNovo()
    {
        // The rows are entered in the order a user would type them: the customer is begun, the
        // address posted, and then the phones, which belong to the posted address. The customer's
        // own row is left unposted, so the phones are read before anything reaches the server.
        // Returns the phone list on the customer's only address.
        m_cadastro->TCliente().append();
        m_cadastro->TCliente().fieldByName(u"TP_CLIENTE").setAsString(u"JURIDICA"_s);
        m_cadastro->TCliente().fieldByName(u"RAZAO_SOCIAL").setAsString(u"MOVEIS NOVOS"_s);
        QueryDataSet &endereco = m_cadastro->TEndereco();
        endereco.append();
        endereco.fieldByName(u"ID_TPLOGRADOURO").setAsLargeInt(1);
        endereco.fieldByName(u"DS_LOGRADOURO").setAsString(u"7 DE SETEMBRO"_s);
        endereco.fieldByName(u"CEP").setAsString(u"89010100"_s);
        endereco.fieldByName(u"CODCID").setAsString(u"4202404"_s);
        endereco.post();
        QueryDataSet &telefones = m_cadastro->TEnderecoTelefone();
        // The second number has nine digits, two fewer than the first, so the layout also has to
        // cope with a number that ends before the mask does.
        for (const auto &[numero, tipo] :
             { std::pair{ u"47999990037"_s, u"COMERCIAL"_s }, std::pair{ u"113322110"_s, u"CELULAR"_s } }) {
            telefones.append();
            telefones.fieldByName(u"NUMERO").setAsString(numero);
            telefones.fieldByName(u"TP_TELEFONE").setAsString(tipo);
            telefones.post();
        }
        return telefones;
    }

    // The dataset the named grid shows.
    DataSet &grade(const QString &nome)
    {
        // The names are the keys used in linhasDasGrades_data(); a new row there needs its branch
        // here. This one adds a customer to the register as a side effect, while the others just
        // return a dataset.
        if (nome == u"Clientes: cliente novo")
            return clienteNovo();
        if (nome == u"Clientes: endereço")
            return m_cadastro->TEnderecoTelefone();
        if (nome == u"Clientes: contato")
            return m_cadastro->TContatoTelefone();
        if (nome == u"Histórico: endereço")
            return m_historico->TEnderecoTelefone();
        if (nome == u"Histórico: contato")
            return m_historico->TContatoTelefone();
        if (nome == u"Histórico: resumo")
            return m_historico->TResumoCliente();
        if (nome == u"Pedido: local de entrega")
            return atendimentoPedido().Enderecos().TEndereco();
        if (nome == u"Pedido: telefones")
            return atendimentoPedido().Enderecos().TEnderecoTelefone();
        if (nome == u"Assistência: local de entrega")
            return assistencia().TEndereco();
        if (nome == u"Assistência: telefones")
            return assistencia().TEnderecoTelefone();
        // The order view has no module to ask, so its own SQL is run for address 100 of the seed,
        // and just below for customer 10.
        if (nome == u"Visualizar pedido: telefones")
            return consulta(EnderecosCliente::SqlTelefones(u"ID_ENDERECO"_s), "PID_ENDERECO", 100);
        if (nome == u"Visualizar pedido: cliente")
            return consulta(VisualizarPedidoRegras::SqlEnderecoCliente(), "PID_PESSOA", 10);
        if (nome == u"Histórico: cliente")
            return m_historico->TCliente();
        // An unknown name is a slip in the test's table, so the run is aborted. qFatal() does not
        // return, which is why nothing follows it.
        qFatal("no grid %s", qPrintable(nome));
    }

    // The named printout as its screen prints it, on a fixed small dataset.
    report::ReportDocument imprimir(const QString &nome)
    {
        // Each branch seeds what it needs, sets a callback in place of the preview window, and
        // sets off the print as the user would or prepares the report directly. A branch whose
        // screen fails to open or whose callback is not called returns an empty document, so the
        // comparison with the expected text fails.
        report::ReportDocument impresso;
        // Captures the local document by reference, so it may be called only while this method
        // runs; the print actions below call it before they return.
        const auto guardar = [&impresso](const report::ReportDocument &documento) { impresso = documento; };
        if (nome == u"pedido") {
            // The item has to be in the table before impressoDoPedido() builds the shared module,
            // which would otherwise have read an order without lines.
            semearItemDoPedido(*m_db);
            return impressoDoPedido();
        }
        if (nome == u"visualizar pedido") {
            semearItemDoPedido(*m_db);
            // The order view opens on the seeded order, whose header has no totals. That is why
            // its printout shows 0,00 for them although the item's line has its amounts.
            QPointer<TFVisualizarPedido> tela = &m_db->openScreen<TFVisualizarPedido>();
            tela->VisualizarPedido(1, 1);
            tela->setVisualizar(guardar);
            tela->actPrint->trigger();
            return impresso;
        }
        // Serves both "resumo: relação" and "resumo: cópias"; the preparation is the same and only
        // the action at the end differs.
        if (nome.startsWith(u"resumo")) {
            semearItemDoPedido(*m_db);
            // The seed lets the user print orders but not summaries, so this flag is added before
            // the screen is opened.
            m_db->run(u"UPDATE USUARIO SET BO_IMPRIMIR_RESUMO_PEDIDO = 'S'"_s);
            // The summary and its copies print the totals in the order's own row, not the sum of
            // its lines, so the item's amounts are repeated here. VL_DESC_ICMS is not among them,
            // and the copies print 0,00 for it.
            m_db->run(u"UPDATE PEDIDO SET VL_TOTAL_LIQUIDO = 3394.88, VL_TOTAL_BRUTO = 3086.25, "
                      u"VL_IPI = 308.63, VL_ICMS_SUBST = 0.5 WHERE ID_PEDIDO = 1"_s);
            // Set before the screen is opened, so the dates it takes from the context do not
            // depend on the day of the run.
            m_db->context.setClock([] { return QDateTime(QDate(2026, 12, 15), QTime(10, 0)); });
            QPointer<TFResumoPedidos> tela = &m_db->openScreen<TFResumoPedidos>(qint64(1));
            tela->Selecionar();
            tela->setVisualizar(guardar);
            (nome == u"resumo: cópias" ? tela->actImprimirCopia : tela->actImprimirRelacao)->trigger();
            return impresso;
        }
        // From here on the branches work on a local database that hides the one of the test class,
        // since they need other tables or another seed.
        if (nome == u"pedido antigo" || nome == u"produtos") {
            ScreenTestContext db;
            semearPedidosAntigos(db);
            // The total is stored and not worked out: 1500.5 x 100.1234 would be 150235.16, while
            // the printout shows the 150.235,06 written here. The price also has more decimals
            // than the printout, which shows 100,12.
            db.run(u"UPDATE VDPEDIDOSPRO SET QUANT = 1500.5, PVENDA = 100.1234, TOT_PRODUTO = 150235.06 "
                   u"WHERE PEDIDO = 500"_s);
            db.run(u"UPDATE TBTABPRECPRO SET PVENDA = 1234.5, DATATAB = '2026-12-01' WHERE CODPRO = '010010001'"_s);
            if (nome == u"produtos") {
                // The product search takes the older order's module, so the lists and order 500
                // are opened in it before the dialog is built.
                TPedidosDados dados(db.context, contextoPedidosAntigos());
                dados.AbrirListas();
                dados.ReabrirPedido(500);
                TFProdutosConsulta consulta(db.context, dados);
                consulta.show();
                consulta.setVisualizar(guardar);
                consulta.bImprimir->click();
                return impresso;
            }
            TServicosPedidos servicos;
            // The callback travels in the services given to the screen's constructor, so it has to
            // be set before openScreen().
            servicos.VisualizarImpressao = guardar;
            QPointer<TFPedidos> tela = &db.openScreen<TFPedidos>(contextoPedidosAntigos(), servicos);
            tela->show();
            // Setting the text by code moves no focus, so the handler for leaving the edit is
            // called by hand to load the order.
            tela->findChild<TQNEdit *>(u"edPedido"_s)->setText(u"500"_s);
            tela->edPedidoExit();
            tela->actPrint->trigger();
            return impresso;
        }
        if (nome == u"carga") {
            ScreenTestContext db;
            // A null screen skips the print and leaves the document empty.
            QPointer<TFComposicaoCarga> tela = abrirCarga(db);
            if (tela) {
                tela->setVisualizar(guardar);
                tela->actPrint->trigger();
            }
            return impresso;
        }
        if (nome.startsWith(u"roteiro")) {
            ScreenTestContext db;
            CargasFixture::semear(db);
            TFRoteiro roteiro(db.context);
            roteiro.setVisualizar(guardar);
            roteiro.show();
            // The period is set before the search button is clicked, as the search reads it and
            // the heading prints it.
            roteiro.edPeriodo1->setDate(QDate(2026, 12, 1));
            roteiro.edPeriodo2->setDate(QDate(2026, 12, 31));
            roteiro.btnSelecionar->click();
            // The print button prints the list of the page in front: loads unless the orders page
            // is brought forward here. The search has filled both by then.
            if (nome == u"roteiro: pedidos")
                roteiro.PageControl1->setCurrentWidget(roteiro.PagPedidos);
            roteiro.btnImprimir->click();
            return impresso;
        }
        if (nome == u"histórico do cliente") {
            ScreenTestContext db;
            RetaguardaAntigaFixture::semearHistorico(db);
            // The customer history reads its date from this database's context, while the heading
            // takes its date from the clock the calling test fixes.
            db.context.setClock([] { return QDateTime(RetaguardaAntigaFixture::HojeDuplicatas, QTime(10, 0)); });
            // Four decimals in the price and a half in the quantity, to see what the printout
            // rounds: it shows 1.234,57 and 1500,5.
            db.run(u"UPDATE FTNFSAIDAPRO SET PVENDA = 1234.5678, QUANT = 1500.5 WHERE NOTAFISC = 501"_s);
            THistoricoClientesDados historico(db.context, RetaguardaAntigaFixture::FilialHistorico);
            // The customer's code has to be set before AbrirCliente(), which loads by it.
            historico.setCodCli(100);
            historico.AbrirCliente();
            TFRelHistCliente opcoes(db.context, historico, guardar);
            // Ticks the five sections, so one printed text covers them together.
            for (QCheckBox *secao :
                 { opcoes.CDuplicatas, opcoes.CProdutos, opcoes.CPedidos, opcoes.CNotasFiscais, opcoes.cChequesDev })
                secao->setChecked(true);
            // The two periods cut the fixture's rows, so the expected text depends on them: the
            // first pair is for due dates, the second for emission.
            opcoes.PeriodoVen1->setDate(QDate(2024, 1, 1));
            opcoes.PeriodoVen2->setDate(QDate(2024, 12, 31));
            opcoes.PeriodoEmi1->setDate(QDate(2024, 3, 1));
            opcoes.PeriodoEmi2->setDate(QDate(2024, 3, 31));
            opcoes.sedQuant->setValue(2);
            opcoes.btnOk->click();
            return impresso;
        }
        if (nome == u"etiquetas") {
            MemTable etiquetas;
            // The columns have to exist before the table is opened, and it has to be open before a
            // label is added.
            EtiquetasRegras::CriarTabela(etiquetas);
            etiquetas.open();
            EtiquetasRegras::Insere(etiquetas,
                                    { 1, u"MOVEIS SILVA"_s, u"BLUMENAU"_s, u"SC"_s, u"89010000"_s,
                                      u"RUA XV DE NOVEMBRO, 100"_s, u"SALA 2"_s, u"CENTRO"_s, 2 });
            // The table is a local, so the report is laid out in full here and only the finished
            // document leaves the branch.
            return report::prepareReport(TFEtiquetas::Relatorio(&etiquetas, *EtiquetasRegras::Estoque(5160)));
        }
        if (nome == u"duplicatas" || nome == u"cheques devolvidos") {
            ScreenTestContext db;
            ContasReceberFixture::prepararContexto(db);
            // These two reports hand their dataset to the callback as well; the test has no use
            // for it and keeps the document.
            const auto mostrar
                = [&impresso](const report::ReportDocument &documento, DataSet &) { impresso = documento; };
            if (nome == u"duplicatas") {
                ContasReceberFixture::semearDuplicatas(db);
                TFDuplicatasRelatorio dialogo(db.context, mostrar);
                dialogo.edEmitida->setDate(ContasReceberFixture::Hoje);
                // An invalid time next to a valid date makes QDateTime use midnight, so the
                // period's two ends are plain days.
                dialogo.edPeriodo->SetStartDate(QDateTime(QDate(2024, 3, 1), QTime()));
                dialogo.edPeriodo->SetEndDate(QDateTime(QDate(2024, 3, 31), QTime()));
                dialogo.btnSelecionar->click();
                dialogo.btnImprimir->click();
            } else {
                ContasReceberFixture::semearClientes(db);
                ContasReceberFixture::semearCheques(db);
                TFChequesDevRel dialogo(db.context, mostrar);
                dialogo.show();
                QApplication::setActiveWindow(&dialogo);
                // This dialog fills its list after it is shown and made active, so the print waits
                // for the query to be open. The receipts dialog above is searched by a button and
                // needs no wait.
                if (QTest::qWaitFor([&dialogo] { return dialogo.dados().TCRChequesDev1().isActive(); }))
                    dialogo.btnImprimir->click();
            }
            return impresso;
        }
        // The names not handled above go to the shared report helper. For one it does not know it
        // gives no value, and an empty document is returned.
        ScreenTestContext db;
        RelatoriosFixture::semear(db);
        return RelatoriosImpressao::imprimir(db, nome).value_or(report::ReportDocument());
    }

private slots:
    // Qt Test runs this before each test function and again before each row of its data, so a test
    // may change rows freely. When a QVERIFY here fails, the test function itself is not run.
    void init()
    {
        m_db = std::make_unique<ScreenTestContext>();
        semear(*m_db);
        m_cadastro = std::make_unique<TPessoaDados>(m_db->context, [] { return 10.0; });
        QVERIFY(m_cadastro->AbrirCliente(10));
        // The phone lists have to be open for grade() to read them. They are opened after the
        // customer is loaded, since they show the details of that customer.
        for (QueryDataSet *lista : m_cadastro->Detalhes())
            lista->open();
        m_historico = std::make_unique<TPessoaHistoricoDados>(m_db->context);
        QVERIFY(m_historico->CarregarCliente(10));
    }
    // Users go before what they use: the modules before the call object, this before its dataset,
    // and the database last, as the queries hold its transaction. Left to the next init(), the
    // database would be replaced while the modules still point to it.
    void cleanup()
    {
        m_assistencia.reset();
        m_atendimento.reset();
        m_atendimentoPedido.reset();
        m_chamada.reset();
        m_pedido.reset();
        m_consultas.clear();
        m_historico.reset();
        m_cadastro.reset();
        m_db.reset();
    }

    // Each row names a dataset for grade(), the fields to read and the lines expected. The same
    // phone must read alike on each screen, so the expected lines are built once and shared.
    void linhasDasGrades_data()
    {
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QStringList>("colunas");
        QTest::addColumn<QStringList>("esperadas");
        const QStringList telefone{ u"ID_TELEFONE"_s, u"TP_TELEFONE"_s, u"NUMERO"_s };
        // The mask is filled from the left: eleven digits give 9999-90037 after the area code and
        // nine digits stop at 3322-110, without padding. This is the register's order, with the
        // mobile phone first.
        const QStringList doEndereco{ u"2 | CELULAR | (11)3322-110"_s, u"1 | COMERCIAL | (47)9999-90037"_s };
        // The other screens list the same two phones with phone 1 first.
        const QStringList emOrdem{ doEndereco[1], doEndereco[0] };
        const QStringList doContato{ u"3 | RESIDENCIAL | (47)3322-1100"_s };
        QTest::newRow("Clientes: address phones") << u"Clientes: endereço"_s << telefone << doEndereco;
        QTest::newRow("Clientes: contact phones") << u"Clientes: contato"_s << telefone << doContato;
        // The key column is left out, since a new phone's id is generated and cannot be written
        // down in advance. The lines come in the order they were typed.
        QTest::newRow("Clientes: a new customer's phones")
            << u"Clientes: cliente novo"_s << QStringList{ u"TP_TELEFONE"_s, u"NUMERO"_s }
            << QStringList{ u"COMERCIAL | (47)9999-90037"_s, u"CELULAR | (11)3322-110"_s };
        // CNPJ and CPF are stored as bare digits; the points, slash and dash in the expected line
        // come from the columns' display.
        const QStringList entrega{ u"DS_LOGRADOURO"_s, u"CEP"_s, u"CNPJ_ENTREGA"_s, u"CPF_ENTREGA"_s };
        const QStringList localDeEntrega{ u"XV DE NOVEMBRO | 89010-000 | 12.345.678/0001-95 | 529.982.247-25"_s };
        QTest::newRow("order: delivery addresses") << u"Pedido: local de entrega"_s << entrega << localDeEntrega;
        QTest::newRow("order: delivery phones") << u"Pedido: telefones"_s << telefone << emOrdem;
        QTest::newRow("after-sales: delivery addresses")
            << u"Assistência: local de entrega"_s << entrega << localDeEntrega;
        QTest::newRow("after-sales: delivery phones") << u"Assistência: telefones"_s << telefone << emOrdem;
        QTest::newRow("order view: phones") << u"Visualizar pedido: telefones"_s << telefone << emOrdem;
        QTest::newRow("history: address phones") << u"Histórico: endereço"_s << telefone << emOrdem;
        QTest::newRow("history: contact phones") << u"Histórico: contato"_s << telefone << doContato;
        // A single line for the customer, in which the query gives one phone although the address
        // has two.
        QTest::newRow("order view: customer's address")
            << u"Visualizar pedido: cliente"_s << QStringList{ u"DS_LOGRADOURO"_s, u"CEP"_s, u"NR_TELEFONE"_s }
            << QStringList{ u"XV DE NOVEMBRO | 89010-000 | (47)9999-90037"_s };
        // The sale's timestamp carries a time of day, which a date column must not show; the
        // amount gets its thousands dot and second decimal.
        QTest::newRow("history: last sale")
            << u"Histórico: resumo"_s
            << QStringList{ u"NR_NF_ULTIMA_VENDA"_s, u"DT_NF_ULTIMA_VENDA"_s, u"VL_NF_ULTIMA_VENDA"_s }
            << QStringList{ u"4512 | 03/12/2026 | 32.472,90"_s };
        QTest::newRow("history: customer") << u"Histórico: cliente"_s << QStringList{ u"RAZAO_SOCIAL"_s, u"CNPJ"_s }
                                           << QStringList{ u"MOVEIS SILVA | 12.345.678/0001-95"_s };
    }
    void linhasDasGrades()
    {
        QFETCH(QString, grade);
        QFETCH(QStringList, colunas);
        QFETCH(QStringList, esperadas);
        // The fetched variable "grade" hides the method of the same name, hence this->.
        QCOMPARE(linhas(this->grade(grade), colunas), esperadas);
    }

    // The order view's grids as it shows them.
    void gradesDaVisualizacaoDoPedido()
    {
        // Reads the models of the view's own grids, so the columns, their number and their order
        // are those of the screen and not a list chosen by the test.
        QPointer<TFVisualizarPedido> tela = &m_db->openScreen<TFVisualizarPedido>();
        tela->VisualizarPedido(1, 1);
        // The blanks are columns the seed leaves empty. They are part of the check: a column added
        // to the grid adds a separator here.
        QCOMPARE(linhas(*tela->grdEntrega->model()),
                 QStringList{ u"ATIVO | RUA | XV DE NOVEMBRO |  |  | 89010-000 | BLUMENAU | SC |  |  | "
                              u"12.345.678/0001-95 |  | 529.982.247-25 |  | "_s });
        QCOMPARE(linhas(*tela->grdTelefone->model()),
                 (QStringList{ u"COMERCIAL | (47)9999-90037"_s, u"CELULAR | (11)3322-110"_s }));
    }

    // The customer history's "Última Venda": its number, value and date in
    // their edits.
    void ultimaVendaDoHistorico()
    {
        // Reads the edits of the open screen and not the dataset, so the way each edit is bound is
        // checked along with the column's format.
        QPointer<TFPessoaHistorico> tela = &m_db->openScreen<TFPessoaHistorico>();
        QVERIFY(tela->CarregarCliente(10));
        QStringList vistos;
        // The edits are read in this order: number, value, date. One that is not found leaves its
        // name in the comparison.
        for (const char *nome : { "edNR_NF_ULTIMA_VENDA", "edVL_NF_ULTIMA_VENDA", "edDT_NF_ULTIMA_VENDA" }) {
            auto *edit = tela->findChild<QLineEdit *>(QString::fromLatin1(nome));
            vistos << (edit ? edit->text() : u"<sem "_s + QString::fromLatin1(nome) + u'>');
        }
        QCOMPARE(vistos, (QStringList{ u"4512"_s, u"32.472,90"_s, u"03/12/2026"_s }));
    }

    // The customer history's orders, after-sales requests and instalments:
    // timestamps of a day as dates, a request's moment as the type shows it,
    // amounts as money, the share produced in per cent.
    void gradesDoHistorico()
    {
        // The changes go in before the screen loads the customer, which reads them then. Both
        // timestamps of the order have a time of day and must come out as dates.
        for (const QString &sql : {
                 u"UPDATE PEDIDO SET DT_EMISSAO = '2026-12-05 08:15:00', VL_TOTAL_BRUTO = 1234.5, "
                 u"VL_TOTAL_LIQUIDO = 1200, PERC_PRODUCAO = 40 WHERE ID_PEDIDO = 1"_s,
                 u"INSERT INTO CONTASRECEBER (ID_CONTASRECEBER, ID_PESSOA, DUPLICATA, DT_VENCIMENTO, VL_DUPLICATA, "
                 u"VL_DESCONTO) VALUES (1, 10, '4512/1', '2027-01-03', 16236.45, 0.5)"_s,
             })
            m_db->run(sql);
        QPointer<TFPessoaHistorico> tela = &m_db->openScreen<TFPessoaHistorico>();
        QVERIFY(tela->CarregarCliente(10));
        // The share of 40 is shown with its sign, and 1234.5 as 1.234,50; the seed sets no other
        // amounts on this order.
        QCOMPARE(linhas(*tela->GPedido->model()),
                 QStringList{ u"501 | 40 % |  | 03/12/2026 | 05/12/2026 |  |  |  |  |  | DIGITADO | N |  |  |  | "
                              u"1.234,50 | 1.200,00"_s });
        // The request's moment keeps its time, unlike the order's dates above.
        QCOMPARE(linhas(*tela->GHistoricoAssistencia->model()),
                 QStringList{ u"200 | 04/12/2026 15:45:00 |  |  |  | "_s });
        // The discount of 0.5 reads 0,50, so a value below one keeps its zero in front and gets
        // its second decimal.
        QCOMPARE(linhas(*tela->GDuplicata->model()),
                 QStringList{ u"4512/1 | 03/01/2027 | 16.236,45 |  |  | 0,50 |  |  |  |  |  | "_s });
    }

    // The older order's lines as its grid shows them: every number as its
    // general text (no thousands dots, only the decimals it has), the
    // discount's share with its sign.
    void gradesDoPedidoAntigo()
    {
        ScreenTestContext db;
        semearPedidosAntigos(db);
        // Extreme values for one line: a quantity in millions, a price with four decimals and a
        // weight of zero, which has to show as 0 and not as a blank.
        db.run(u"UPDATE VDPEDIDOSPRO SET QUANT = 1500000, PVENDA = 100.1234, PRECO_ORIGINAL = 1100.5, CODTNS = 5.102, "
               u"PESO_BRUTO = 0 WHERE PEDIDO = 500"_s);
        TPedidosDados dados(db.context, contextoPedidosAntigos());
        // The lists are opened before the order, in the same sequence the other tests of this
        // module use.
        dados.AbrirListas();
        dados.ReabrirPedido(500);
        // The discount is worked out from the two prices: 100.1234 against 1100.5 is 90.90% lower,
        // shown as -90,90% with the sign of the change. The net total stays at the fixture's 220,
        // as the update does not touch it.
        QCOMPARE(linhasComLegendas(dados.TVDPedidosPro(),
                                   { u"CODTNS:Transação"_s, u"QUANT:Quantidade"_s, u"PVENDA:Preço venda"_s,
                                     u"TOT_LIQUIDO:Total líquido"_s, u"ALIQIPI:Alíquota IPI"_s,
                                     u"PRECO_ORIGINAL:Preço original"_s, u"PESO_BRUTO:Peso bruto Kg"_s,
                                     u"NDESCONTO:% desconto"_s }),
                 QStringList{ u"5,102 | 1500000 | 100,1234 | 220 | 10 | 1100,5 | 0 | -90,90%"_s });
    }

    // An older invoice: its header's edits, its lines' prices with up to five
    // decimals, the instalments' amounts (kept as floats) as money.
    void gradesDaNotaFiscal()
    {
        ScreenTestContext db;
        RetaguardaAntigaFixture::semearNotas(db);
        // The update reaches both lines of invoice 501, which is why the test expects the same
        // line twice.
        db.run(u"UPDATE FTNFSAIDAPRO SET PVENDA = 1234.5678, QUANT = 1.5, CODTNS = 5.102, TOT_PRODUTO = 1851.85, "
               u"ALIQIPI = 10, PRECO_ORIGINAL = 1300.25 WHERE NOTAFISC = 501"_s);
        db.run(u"UPDATE FTNFSAIDA SET DTPEDIDO = '2024-03-01 11:00:00', CODTNS = 5.102 WHERE NOTAFISC = 501"_s);
        TNFSaidaDados dados(db.context, RetaguardaAntigaFixture::Filial);
        QVERIFY(dados.AbrirNotaFiscal(501));
        // The order date had 11:00 stored with it and shows the day alone, while the emission
        // keeps its time. The transaction code is a number and gets a decimal comma.
        QCOMPARE(exibidos(dados.TFTNFSaida(), { u"DTPEDIDO"_s, u"DTEMISSAO"_s, u"CODTNS"_s, u"VALOR_NOTA"_s }),
                 u"01/03/2024 | 10/03/2024 09:00:00 | 5,102 | 1.500,00"_s);
        // The price keeps its four decimals, 1.234,5678, while the original price is filled up to
        // two and the quantity shows just the one it has.
        QCOMPARE(linhasComLegendas(dados.TFTNFSaidaPro(),
                                   { u"CODTNS:Transação"_s, u"QUANT:Quantidade"_s, u"PVENDA:Preço venda"_s,
                                     u"TOT_PRODUTO:Total produto"_s, u"ALIQIPI:Alíquota IPI"_s,
                                     u"PRECO_ORIGINAL:Preço original"_s }),
                 (QStringList{ u"5,102 | 1,5 | 1.234,5678 | 1.851,85 | 10,00 | 1.300,25"_s,
                               u"5,102 | 1,5 | 1.234,5678 | 1.851,85 | 10,00 | 1.300,25"_s }));
        // The three instalments of 500 make up the 1.500,00 of the header above. They are stored
        // as floats, and must still read as exact money.
        QCOMPARE(linhasComLegendas(dados.TFTNFSaidaDup(),
                                   { u"DUPLICATA:Duplicata"_s, u"DTVENC:Data vencimento"_s, u"VALOR:Valor"_s }),
                 (QStringList{ u"7001/1 | 10/03/2024 | 500,00"_s, u"7001/2 | 09/04/2024 | 500,00"_s,
                               u"7001/3 | 05/12/2026 | 500,00"_s }));
    }

    // A load as its screen shows it: the day it was composed, its orders'
    // amounts, weights and volumes, the totals' edits and grid, the product
    // and family summaries (weights of more decimals than shown) and the
    // printout's lines.
    void telaDaCarga()
    {
        ScreenTestContext db;
        // The pointer is checked before anything else, as abrirCarga() gives null when the load
        // did not open in time.
        QPointer<TFComposicaoCarga> tela = abrirCarga(db);
        QVERIFY(tela);
        TComposicaoCargaDados &dados = tela->dados();
        QCOMPARE(linhas(dados.TComposicaoCarga(), { u"NR_COMPOSICAO"_s, u"DT_COMPOSICAO"_s }),
                 QStringList{ u"001/12 | 15/12/2026"_s });
        // These are the totals stored with the order in the load, with weight and volume filled up
        // to three decimals.
        QCOMPARE(linhas(dados.TComposicaoCargaPedido(),
                        { u"NR_PEDIDO"_s, u"QT_PECAS"_s, u"TOTALPRODUTOS"_s, u"PESOBRUTO"_s, u"CUBICO"_s }),
                 QStringList{ u"101 | 1250 | 300,00 | 4.749,750 | 2,250"_s });
        // With one order in the load, the totals repeat its line.
        QCOMPARE(linhas(dados.TTotal(), { u"QUANT_PECAS"_s, u"TOTALPRO"_s, u"PESO_BRUTO"_s, u"CUBICO"_s }),
                 QStringList{ u"1250 | 300,00 | 4.749,750 | 2,250"_s });
        // The edit of the pieces has a format of its own and shows 1.250,00 where the grid shows
        // 1250 for the same sum.
        QCOMPARE(textosDasEdicoes(*tela, { u"edPecas"_s, u"edPesoBruto"_s, u"edCubico"_s, u"edTotalProdutos"_s }),
                 u"1.250,00 | 4.749,750 | 2,250 | 300,00"_s);
        const QStringList resumo{ u"QT_PRODUTO"_s, u"PESO_BRUTO"_s, u"CUBICO_TOTAL"_s, u"TOTALPRODUTOS"_s };
        // The summaries are worked out from the order's items: 2.5 pieces of 20.125 weigh 50.3125,
        // rounded to 50,313. They do not have to agree with the load's stored 4.749,750.
        QCOMPARE(linhas(dados.TResumoProduto(), QStringList{ u"CODREF"_s } + resumo),
                 (QStringList{ u"11 | 2,5 | 50,313 | 0,833 | 90,00"_s, u"12 | 1 | 40,000 | 1,250 | 190,00"_s }));
        // The same figures by family. Each family has one product here, so the lines repeat those
        // above in the order of the family's name.
        QCOMPARE(linhas(dados.TResumoFamilia(), QStringList{ u"DS_FAMILIA"_s } + resumo),
                 (QStringList{ u"QUARTO | 1 | 40,000 | 1,250 | 190,00"_s, u"SALA | 2,5 | 50,313 | 0,833 | 90,00"_s }));
        report::ReportDocument documento;
        tela->setVisualizar([&documento](const report::ReportDocument &visto) { documento = visto; });
        tela->actPrint->trigger();
        // Starts at the "1" of the first order's sequence, which leaves out the heading and the
        // column captions before it. Both summaries close with the load's stored totals and not
        // with the sum of their own lines.
        QCOMPARE(trechoImpresso(documento, u"1"_s),
                 u"1 | 101 | 1250 | 4.749,750 | 2,250 | 300,00 | CURITIBA - PR | CLIENTE 1 | "
                 u"TOTAL: | 1250 | 4.749,750 | 2,250 | 300,00 | "
                 u"RESUMO DOS PRODUTOS | CÓDIGO | DESCRIÇÃO | QUANTIDADE | BRUTO | CÚBICO | TOTAL PRODUTOS | "
                 u"11 | MESA | 2,5 | 50,313 | 0,833 | 90,00 | 12 | CAMA | 1 | 40,000 | 1,250 | 190,00 | "
                 u"TOTAL: | 1250 | 4.749,750 | 2,250 | 300,00 | "
                 u"RESUMO DAS FAMÍLIAS | FAMÍLIA |  | QUANTIDADE | BRUTO | CÚBICO | TOTAL PRODUTOS | "
                 u"QUARTO |  | 1 | 40,000 | 1,250 | 190,00 | SALA |  | 2,5 | 50,313 | 0,833 | 90,00 | "
                 u"TOTAL: | 1250 | 4.749,750 | 2,250 | 300,00"_s);
    }

    // The number edits bound to a field, on the screens that have them: each
    // in its screen's format where it has one (values of more decimals than
    // shown rounded), else as its field's own format or its general text
    // (no thousands dots, only the decimals it has; NULL as 0).
    void edicoesNumericas_data()
    {
        // The first column picks a branch of edicoesNumericas(); the second holds the edits' texts
        // in the order that branch reads them.
        QTest::addColumn<QString>("tela");
        QTest::addColumn<QString>("textos");
        // 1234.567 shows as 1.234,57 and 10.125 as 10,13, and the total is the sum of the rounded
        // amounts, 1.244,70. Adding first would give 1244.692, shown as 1.244,69.
        QTest::newRow("receivables' totals") << u"Contas a receber"_s << u"1.234,57 | 0,00 | 0,00 | 10,13 | 1.244,70"_s;
        QTest::newRow("payment condition's total") << u"Condição de pagamento"_s << u"1234,5"_s;
        QTest::newRow("customer register") << u"Clientes"_s << u"1234,5 | 0,25 | 99999,99 | 1234567,89 | 250"_s;
        // With no values stored the four decimal columns show 0, but the number of employees stays
        // blank.
        QTest::newRow("customer register, empty") << u"Clientes vazio"_s << u"0 | 0 | 0 | 0 | "_s;
        QTest::newRow("after-sales item's quantity") << u"Assistência: item"_s << u"2,5"_s;
    }
    void edicoesNumericas()
    {
        QFETCH(QString, tela);
        QFETCH(QString, textos);
        if (tela == u"Contas a receber") {
            // The due date is the database's own yesterday, so the amount counts as overdue on
            // whatever day the test runs.
            m_db->run(u"INSERT INTO CONTASRECEBER (ID_CONTASRECEBER, ID_PESSOA, DT_VENCIMENTO, VL_DUPLICATA) "
                      u"VALUES (1, 10, CURRENT_DATE - 1, 1234.567)"_s);
            m_db->run(
                u"INSERT INTO CHEQUEDEVOLVIDO (ID_CHEQUEDEVOLVIDO, ID_PESSOA, VL_CHEQUE) VALUES (1, 10, 10.125)"_s);
            QPointer<TFContasReceber> receber = &m_db->openScreen<TFContasReceber>();
            receber->show();
            // The screen opens its queries after it is shown, so the totals are read only once
            // this one is active.
            QTRY_VERIFY(receber->dados().TContasPrincipal().isActive());
            QCOMPARE(
                textosDasEdicoes(
                    *receber, { u"edVencido"_s, u"edVencendo"_s, u"edAVencer"_s, u"edChequeDev"_s, u"edTotalGeral"_s }),
                textos);
        } else if (tela == u"Condição de pagamento") {
            // Changed before consulta() opens the order, so the query already reads the new total.
            m_db->run(u"UPDATE PEDIDO SET VL_TOTAL_LIQUIDO = 1234.5 WHERE ID_PEDIDO = 1"_s);
            QueryDataSet &pedido = consulta(u"SELECT * FROM PEDIDO WHERE ID_PEDIDO = :ID"_s, "ID", 1);
            // The list takes no parameter of its own, but consulta() sets one. With 0 the
            // condition reads 0 = 0 and leaves every row in.
            QueryDataSet &condicoes = consulta(
                u"SELECT CD_CONDICAO_PGTO, DS_CONDICAO_PGTO FROM CONDICAO_PAGAMENTO WHERE 0 = :NADA"_s, "NADA", 0);
            TFCondicaoPagamentoOUTROS dialogo(m_db->context, &pedido, &condicoes);
            QCOMPARE(textosDasEdicoes(dialogo, { u"dbTotal"_s }), textos);
        } else if (tela.startsWith(u"Clientes")) {
            // Only the filled case writes to the customer. "Clientes vazio" keeps the NULLs of the
            // seed and shares the rest of the branch.
            if (tela == u"Clientes")
                m_db->run(u"UPDATE CLIENTE SET AREA_FISICA_COMERCIAL = 1234.5, AREA_FISICA_ESTOQUE = 0.25, "
                          u"VL_CAPITAL = 99999.99, VL_RECEITA_ANUAL = 1234567.89, NR_FUNCIONARIOS = 250 "
                          u"WHERE ID_PESSOA = 10"_s);
            // init() read the customer before this update, so the row has to be read again.
            m_cadastro->TCliente().refresh();
            DataSource cliente(&m_cadastro->TCliente());
            QCOMPARE(textosVinculados(cliente,
                                      { u"AREA_FISICA_COMERCIAL"_s, u"AREA_FISICA_ESTOQUE"_s, u"VL_CAPITAL"_s,
                                        u"VL_RECEITA_ANUAL"_s, u"NR_FUNCIONARIOS"_s }),
                     textos);
        } else {
            // The quantity is read from an appended row that is not posted, as an edit shows it
            // while the user is entering the item.
            DataSet &itens = assistencia().TitensAssistencia();
            itens.append();
            itens.fieldByName(u"QT_PRODUTO").setValue(2.5);
            QCOMPARE(textosVinculados(assistencia().dsitensAssistencia(), { u"QT_PRODUTO"_s }), textos);
        }
    }

    // A number typed into an edit bound to a money, a weight and a quantity
    // column and left by Tab: the edit takes the column's decimals (one
    // more is refused), reads the point key as the comma, shows the number
    // as its general text and the row stores it exactly.
    void digitacaoNasEdicoesNumericas_data()
    {
        // What is typed, what the edit shows after it is left, and what the table holds are three
        // texts: the edit drops closing zeros and uses a comma, while the stored number has the
        // column's decimals and a point.
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<QString>("gravado");
        const QString dinheiro = u"CLIENTE"_s;
        const QString peso = u"COMPOSICAOCARGAPEDIDO"_s;
        const QString quantidade = u"ASSISTENCIA_PRODUTO"_s;
        // Typed with one decimal, shown as typed without a thousands dot, and stored with two.
        QTest::newRow("money, thousands")
            << dinheiro << u"VL_RECEITA_ANUAL"_s << u"1234567,8"_s << u"1234567,8"_s << u"1234567.80"_s;
        // The third 9 after the comma is refused as a key press, so 99,99 remains. Rounding would
        // have made it 100,00.
        QTest::newRow("money, a third decimal")
            << dinheiro << u"VL_RECEITA_ANUAL"_s << u"99,999"_s << u"99,99"_s << u"99.99"_s;
        // The point of the numeric keypad means the decimal comma, not thousands: 10.5 is ten and
        // a half.
        QTest::newRow("money, the point key")
            << dinheiro << u"VL_RECEITA_ANUAL"_s << u"10.5"_s << u"10,5"_s << u"10.50"_s;
        // A weight column has three decimals, so here the fourth key is the one refused.
        QTest::newRow("weight, a fourth decimal")
            << peso << u"PESOBRUTO"_s << u"4749,7512"_s << u"4749,751"_s << u"4749.751"_s;
        QTest::newRow("weight, whole") << peso << u"PESOBRUTO"_s << u"12"_s << u"12"_s << u"12.000"_s;
        QTest::newRow("quantity, a half") << quantidade << u"QT_PRODUTO"_s << u"2,5"_s << u"2,5"_s << u"2.50"_s;
        QTest::newRow("quantity, thousands") << quantidade << u"QT_PRODUTO"_s << u"1250"_s << u"1250"_s << u"1250.00"_s;
    }
    void digitacaoNasEdicoesNumericas()
    {
        QFETCH(QString, tabela);
        QFETCH(QString, coluna);
        QFETCH(QString, digitado);
        QFETCH(QString, mostrado);
        QFETCH(QString, gravado);
        // CLIENTE is the exception to the naming rule; the others give, for example,
        // ID_ASSISTENCIA_PRODUTO.
        const QString chave = tabela == u"CLIENTE" ? u"ID_PESSOA"_s : u"ID_"_s + tabela;
        // The seed has a customer 10 but no row in these two tables, so one with key 10 is added.
        // One WHERE clause then serves the three tables.
        if (tabela == u"COMPOSICAOCARGAPEDIDO")
            m_db->run(
                u"INSERT INTO COMPOSICAOCARGAPEDIDO (ID_COMPOSICAOCARGAPEDIDO, SEQUENCIAENTREGA) VALUES (10, 1)"_s);
        else if (tabela == u"ASSISTENCIA_PRODUTO")
            m_db->run(u"INSERT INTO ASSISTENCIA_PRODUTO (ID_ASSISTENCIA_PRODUTO) VALUES (10)"_s);
        QueryDataSet linha;
        linha.setTransaction(&m_db->context.transaction());
        // A sent table's row: its marker read, and its mask where it has one.
        const QString marca = tabela == u"CLIENTE" ? u"ID_SINCRONISMO, CAMPOS_ALTERADOS"_s : u"ID_SINCRONISMO"_s;
        // The four texts are filled in together, so %4 may stand before %3 in the statement.
        linha.setSql(u"SELECT %1, %2, %4 FROM %3 WHERE %1 = 10"_s.arg(chave, coluna, tabela, marca));
        // Table and key are needed to write the row back when it is posted.
        linha.setUpdateTable(tabela);
        linha.setKeyFields(chave);
        linha.open();
        DataSource fonte(&linha);
        QWidget janela;
        auto *layout = new QVBoxLayout(&janela);
        auto *edit = new TQNDBNumber(&janela);
        edit->setDataSource(&fonte);
        edit->setDataField(coluna);
        layout->addWidget(edit);
        // Gives Tab somewhere to go. With a single edit in the window the focus would come back to
        // it, and leaving the edit could not be tested.
        layout->addWidget(new QLineEdit(&janela));
        janela.show();
        // Focus and keys depend on an active window, so the typing waits for it.
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        QTest::mouseClick(edit, Qt::LeftButton);
        QTRY_VERIFY(edit->hasFocus());
        // The edit already shows the stored value; with everything selected the first key replaces
        // it.
        edit->selectAll();
        // Sends one key after the other, so a refused key leaves the text before it in place, as
        // it does for a user.
        QTest::keyClicks(edit, digitado);
        QTest::keyClick(edit, Qt::Key_Tab);
        // The text is compared only after the focus has left, because the edit settles its number
        // at that point.
        QTRY_VERIFY(!edit->hasFocus());
        QCOMPARE(edit->text(), mostrado);
        linha.post();
        // The stored value is read back from committed data, so the row has to be posted first and
        // the transaction committed next.
        m_db->context.transaction().commit();
        // The cast makes the database write the number out itself, so the comparison is with the
        // exact decimals and not with a floating value.
        const QString gravada = u"SELECT CAST(%1 AS VARCHAR(20)) FROM %2 WHERE %3 = 10"_s.arg(coluna, tabela, chave);
        QCOMPARE(m_db->committedValue(gravada).toString(), gravado);
    }

    // The orders offered to a load: each one's pieces, weight, volume and
    // products' total, and what remains.
    void selecaoDePedidosDaCarga()
    {
        ScreenTestContext db;
        // The fractions update the fixture's rows, so they come second.
        CargasFixture::semear(db);
        pesosFracionados(db);
        TFComposicaoCargaSelecionarPedido seletor(db.context, 1);
        // The search reads the period when the button is clicked. Only the orders that fall in
        // this week are offered.
        seletor.edPeriodo1->setDate(QDate(2026, 12, 1));
        seletor.edPeriodo2->setDate(QDate(2026, 12, 7));
        seletor.BSelecionar->click();
        // Each order holds 2.5 pieces of P1 and one of 40 in weight and 1.25 in volume: 50.3125 +
        // 40 = 90.3125, shown as 90,313, and 0.8325 + 1.25 = 2.0825, shown as 2,083.
        QCOMPARE(linhas(*seletor.TPedidoMem,
                        { u"NR_PEDIDO"_s, u"QUANTIDADE"_s, u"PESO_BRUTO"_s, u"CUBICO_TOTAL"_s, u"TOTAL_PRODUTOS"_s }),
                 (QStringList{ u"101 | 3,5 | 90,313 | 2,083 | 300,00"_s, u"102 | 3,5 | 90,313 | 2,083 | 300,00"_s,
                               u"103 | 3,5 | 90,313 | 2,083 | 300,00"_s, u"105 | 3,5 | 90,313 | 2,083 | 300,00"_s }));
        // What remains is added up from the unrounded amounts: 4 x 90.3125 is 361.25, where the
        // four shown weights would give 361,252. The edits use the general text, so 1200 has
        // neither dots nor decimals.
        QCOMPARE(textosDasEdicoes(seletor,
                                  { u"edNumPecasRest"_s, u"edPesoRest"_s, u"edCubicoRest"_s, u"edTotalProdRest"_s }),
                 u"14 | 361,25 | 8,33 | 1200"_s);
    }

    // The customer history's last products: prices, discounts and additions
    // kept with four decimals shown as money, the emission as a date.
    void ultimosProdutosDoHistorico()
    {
        ScreenTestContext db;
        RetaguardaAntigaFixture::semearHistorico(db);
        // Sold below its original price: 1300.125 - 1234.5678 = 65.5572, expected as a discount of
        // 65,56.
        db.run(u"UPDATE FTNFSAIDAPRO SET PVENDA = 1234.5678, PRECO_ORIGINAL = 1300.125, QUANT = 2.5 "
               u"WHERE NOTAFISC = 501 AND CODPRO = '100000001'"_s);
        // Sold above its original price: 120.5 - 140.0051 = -19.5051, expected as an addition that
        // keeps its minus sign, -19,51.
        db.run(u"UPDATE FTNFSAIDAPRO SET PVENDA = 140.0051, PRECO_ORIGINAL = 120.5 "
               u"WHERE NOTAFISC = 501 AND CODPRO = '100000002'"_s);
        THistoricoClientesDados dados(db.context, RetaguardaAntigaFixture::FilialHistorico);
        dados.setCodCli(100);
        // The customer is opened before the products, which are those of that customer.
        dados.AbrirCliente();
        dados.AbrirProdutos();
        // The first line has no original price, so its discount and addition are both 0,00 and the
        // price itself stays blank. The original price of 1300.125 keeps its third decimal, while
        // 120.5 is filled up to two.
        QCOMPARE(linhas(dados.TTBUltimosProdutos(),
                        { u"NOTAFISC"_s, u"CODPRO"_s, u"DTEMISSAO"_s, u"QUANT"_s, u"PVENDA"_s, u"PRECO_ORIGINAL"_s,
                          u"DESCONTO"_s, u"ACRESCIMO"_s, u"TOT_PRODUTO"_s }),
                 (QStringList{ u"505 | 100000002 | 01/04/2024 | 1 | 250,00 |  | 0,00 | 0,00 | 250,00"_s,
                               u"501 | 100000001 | 10/03/2024 | 2,5 | 1.234,57 | 1.300,125 | 65,56 | 0,00 | "_s,
                               u"501 | 100000002 | 10/03/2024 | 2 | 140,01 | 120,50 | 0,00 | -19,51 | "_s }));
    }

    // An order's item as the order screen and the order view show it: its
    // amounts as money, the weight and volume of its quantity with three
    // decimals, the view's totals; and as both printouts print it.
    void itensDoPedido()
    {
        // Comes before the first use of the order's module, which would otherwise have been built
        // without the item.
        semearItemDoPedido(*m_db);
        const QStringList colunas{ u"CODREF"_s,          u"QT_PRODUTO"_s,   u"VL_UNITARIO_ORIGINAL"_s,
                                   u"VL_UNITARIO"_s,     u"PC_DESCONTO"_s,  u"VL_DESCONTO"_s,
                                   u"PC_IPI"_s,          u"VL_IPI"_s,       u"VL_ICMS"_s,
                                   u"VL_ICMS_SUBST"_s,   u"VL_DESC_ICMS"_s, u"VL_DESC_PISCOFINS"_s,
                                   u"PESOBRUTO"_s,       u"PESOCUBICO"_s,   u"VL_TOTAL_BRUTO"_s,
                                   u"VL_TOTAL_LIQUIDO"_s };
        TAtendimentoPedidoDados &pedido = atendimentoPedido();
        // Weight and volume are those of the 2.5 pieces together, not of one piece.
        QCOMPARE(linhas(pedido.TPedidoItem(), colunas),
                 QStringList{ u"11 | 2,5 | 1.300,00 | 1.234,50 | 5,04 | 163,75 | 10,00 | 308,63 | 1.234,56 | 0,50 | "
                              u"12,00 | 0,00 | 50,313 | 0,833 | 3.086,25 | 3.394,88"_s });
        // Printed from the same module whose grid was just compared, so both are checked on the
        // same rows.
        const report::ReportDocument impresso = impressoDoPedido();
        // The excerpt ends before the delivery line. The blank after the quantity is the colour,
        // which this item does not have, and the totals agree with the item's one line.
        QCOMPARE(trechoImpresso(impresso, u"DADOS DO PRODUTO"_s,
                                u"LOCAL DE ENTREGA: XV DE NOVEMBRO,   -  - "
                                u"89010-000 - BLUMENAU/SC"_s),
                 u"DADOS DO PRODUTO | PRODUTO | QUANT | COR | VL.UNIT | TOTAL | %IPI | 11 MESA | 2,5 |  | 1.234,50 | "
                 u"3.394,88 | 10,00 | TOT.PRODUTOS | 3.086,25 | VLR.PEDIDO | 3.394,88 | VALOR IPI | 308,63 | "
                 u"DESC.ICMS | 12,00 | VALOR ICMS SUBST | 0,50 | DESCONTOS | 163,75 | CONDIÇÕES PAGAMENTO:  | "
                 u"TIPO COBRANÇA: "_s);

        QPointer<TFVisualizarPedido> tela = &m_db->openScreen<TFVisualizarPedido>();
        tela->VisualizarPedido(1, 1);
        // The view's grid has its own set of columns, with the product's name after its code, yet
        // each amount has to read as it does on the order screen.
        QCOMPARE(linhas(*tela->grdItens->model()),
                 QStringList{ u"11 | MESA | 2,5 | 1.300,00 | 1.234,50 | 5,04 | 163,75 | 10,00 | 308,63 | 1.234,56 | "
                              u"0,50 | 12,00 | 50,313 | 0,833 | 0,00 | 3.086,25 | 3.394,88"_s });
        // The totals under the grid are those of its single line, so they repeat its weight,
        // volume and discount.
        QCOMPARE(textosDasEdicoes(*tela, { u"edPESOBRUTO"_s, u"edCUBICO"_s, u"edVALORDESCONTO"_s }),
                 u"50,313 | 0,833 | 163,75"_s);
        report::ReportDocument visto;
        tela->setVisualizar([&visto](const report::ReportDocument &documento) { visto = documento; });
        tela->actPrint->trigger();
        // The excerpt stops at the text "VALOR ICMS SUBST 0,00": the view prints the totals of the
        // order's header, which has none here. If the header got an amount, this end text would no
        // longer be found.
        QCOMPARE(trechoImpresso(visto, u"DADOS DO PRODUTO"_s, u"VALOR ICMS SUBST 0,00"_s),
                 u"DADOS DO PRODUTO | PRODUTO | QUANT | VL.UNIT | %IPI | TOTAL | COR | 11 | MESA | 2,5 | 1.234,50 | "
                 u"10,00 | 3.394,88 | "_s);
    }

    // Every printout, each page whole, on the fixtures' small data at a
    // fixed moment.
    void impressosInteiros_data()
    {
        // The first column is a name imprimir() knows; the second is the whole printout as one
        // string. A caption with nothing behind it still prints, with its closing blank, so the
        // blanks in these texts count.
        QTest::addColumn<QString>("impresso");
        QTest::addColumn<QString>("texto");
        QTest::newRow("etiquetas")
            << u"etiquetas"_s
            << QString(u"MOVEIS SILVA | RUA XV DE NOVEMBRO, 100 SALA 2 | CENTRO | 89010-000 BLUMENAU/SC | Cód.: 1"_s);
        // The days count from the report's own date: five days late gives 5, a day ahead gives -1,
        // and a bill due that very day has 0 and stands among the overdue ones. Customers 1 and 4
        // share a name and the lines run by name and due date, so customer 1 is printed as two
        // groups, one on each side of customer 4. Its second group totals 300,30 + 10,00 = 310,30
        // still to fall due.
        QTest::newRow("duplicatas")
            << u"duplicatas"_s
            << QString(u"RELAÇÃO DE DUPLICATAS | DATA: 15/12/2026 | HORA: 10:00:00 | PÁGINA: 1 | DUPLICATA | "_s
                       u"EMISSÃO | VENCIMENTO | DIAS | VR.VENCIDAS | VR.VENCER | ABATIMENTO | COBRANÇA | "_s
                       u"REMESSA | 1 - ALFA MÓVEIS | BLUMENAU | (47)3322-1100  | "_s
                       u"JOÃO DA SILVA PEREIRA DE ALBUQ | 1001/1 | 01/03/2024 | 10/03/2024 | 5 | 100,10 |  | "_s
                       u"0,00 | CARTEIRA |  | TOTAL DO CLIENTE | 100,10 | 0,00 | "_s
                       u"RESUMO DA CARTEIRAS DE PEDIDOS | TOTAL VENCIDO...: | 100,10 | TOTAL A VENCER..: | "_s
                       u"0,00 | TOTAL GERAL.....: | 100,10 | 4 - ALFA MÓVEIS | BLUMENAU |  |  | 1005/1 | "_s
                       u"15/03/2024 | 11/03/2024 | 4 | 70,00 |  | 0,00 | CARTEIRA |  | TOTAL DO CLIENTE | "_s
                       u"70,00 | 0,00 | RESUMO DA CARTEIRAS DE PEDIDOS | TOTAL VENCIDO...: | 70,00 | "_s
                       u"TOTAL A VENCER..: | 0,00 | TOTAL GERAL.....: | 70,00 | 1 - ALFA MÓVEIS | BLUMENAU | "_s
                       u"(47)3322-1100  | JOÃO DA SILVA PEREIRA DE ALBUQ | 1001/2 | 01/03/2024 | 15/03/2024 | "_s
                       u"0 | 200,20 |  | 0,00 | CARTEIRA |  | 1001/3 | 01/03/2024 | 16/03/2024 | -1 |  | "_s
                       u"300,30 | 0,00 | CARTEIRA |  | 1001/10 | 01/03/2024 | 20/03/2024 | -5 |  | 10,00 | "_s
                       u"0,00 | CARTEIRA |  | TOTAL DO CLIENTE | 200,20 | 310,30 | "_s
                       u"RESUMO DA CARTEIRAS DE PEDIDOS | TOTAL VENCIDO...: | 200,20 | TOTAL A VENCER..: | "_s
                       u"310,30 | TOTAL GERAL.....: | 510,50 | 2 - BETA DECORAÇÕES | BLUMENAU | (47)3333-4444  | "_s
                       u" | 1002/1 | 01/03/2024 | 12/03/2024 | 3 | 400,00 |  | 0,00 | CARTEIRA |  | 1002/2 | "_s
                       u"01/03/2024 | 13/03/2024 | 2 | 0,10 |  | 0,00 | CARTEIRA |  | 1002/3 | 01/03/2024 | "_s
                       u"14/03/2024 | 1 | 0,20 |  | 0,00 | CARTEIRA |  | TOTAL DO CLIENTE | 400,30 | 0,00 | "_s
                       u"RESUMO DA CARTEIRAS DE PEDIDOS | TOTAL VENCIDO...: | 400,30 | TOTAL A VENCER..: | "_s
                       u"0,00 | TOTAL GERAL.....: | 400,30"_s);
        // The totals build on one another: 150,50 + 49,50 = 200,00 for the first customer, and
        // 200,00 + 300,00 + 20,00 = 520,00 for the representative. With one representative the
        // grand total is the same. The last customer has no address, so city and phone are blank.
        QTest::newRow("cheques devolvidos")
            << u"cheques devolvidos"_s
            << QString(u"RELAÇÃO DE CHEQUES DEVOLVIDOS A RECEBER | DATA: 15/12/2026 | HORA: 10:00:00 | "_s
                       u"PÁGINA: 1 | CLIENTE | CIDADE | FONE | CHEQUE | BANCO | VALOR | VENCIMENTO | "_s
                       u"10 - REGIÃO DEZ | 1 - ALFA MÓVEIS | BLUMENAU (SC) | (47)3322-1100  | 000111 | 1 | "_s
                       u"150,50 | 10/02/2024 | 000112 | 237 | 49,50 | 20/02/2024 | TOTAL CLIENTE-> | 200,00 | "_s
                       u"2 - BETA DECORAÇÕES | BLUMENAU (SC) |  | 000221 | 341 | 300,00 | 05/01/2024 | "_s
                       u"TOTAL CLIENTE-> | 300,00 | 5 - DELTA SEM ENDEREÇO |  |  | 000501 | 104 | 20,00 | "_s
                       u"07/01/2024 | TOTAL CLIENTE-> | 20,00 | TOTAL REPRESENTANTE-> | 520,00 | TOTAL GERAL-> | "_s
                       u"520,00"_s);
        // The whole of the printout that itensDoPedido() checks in part. The footer's moment comes
        // from the clock impressosInteiros() fixes, not from the order.
        QTest::newRow("pedido")
            << u"pedido"_s
            << QString(u"TAVIMOR | Número Pedido: 501 | Data Pedido..: 03/12/2026 | Data Emissão.:  | "_s
                       u"DADOS DO CLIENTE | Cliente.....: 10 - MOVEIS SILVA | "_s
                       u"Endereço....: RUA XV DE NOVEMBRO - Nr.  | Complemento.:  | Bairro......:  | "_s
                       u"CEP.: 89010-000 | Telefone: (47)9999-90037 | Cidade/UF...: BLUMENAU - SC | "_s
                       u"Região:  -  | CNPJ/CPF....: 12.345.678/0001-95 | Inscr.Est:  | DADOS DO PRODUTO | "_s
                       u"PRODUTO | QUANT | COR | VL.UNIT | TOTAL | %IPI | 11 MESA | 2,5 |  | 1.234,50 | "_s
                       u"3.394,88 | 10,00 | TOT.PRODUTOS | 3.086,25 | VLR.PEDIDO | 3.394,88 | VALOR IPI | "_s
                       u"308,63 | DESC.ICMS | 12,00 | VALOR ICMS SUBST | 0,50 | DESCONTOS | 163,75 | "_s
                       u"CONDIÇÕES PAGAMENTO:  | TIPO COBRANÇA:  | "_s
                       u"LOCAL DE ENTREGA: XV DE NOVEMBRO,   -  - 89010-000 - BLUMENAU/SC | CARGA:  | "_s
                       u"PRODUÇÃO:  | ORDEM DE COMPRA:  | MOVEIS SILVA | SISTEMA - 15/12/2026 - 10:00:00"_s);
        // Its totals are 0,00 because they come from the order's header, which the seed leaves
        // without amounts. The postcode is laid out in the customer's block but bare in the
        // delivery line.
        QTest::newRow("visualizar pedido")
            << u"visualizar pedido"_s
            << QString(u" | Número Pedido: 501 | Data Pedido..: 03/12/2026 | Data Emissão.:  | Região:  -  | "_s
                       u"DADOS DO CLIENTE | Cliente.....: 10 - MOVEIS SILVA | "_s
                       u"Endereço....: RUA XV DE NOVEMBRO - Nr.  | Complemento.:  | CEP.: 89010-000 | "_s
                       u"Telefone: (47)9999-90037 | Bairro......:  | Cidade/UF...: BLUMENAU - SC | "_s
                       u"CNPJ/CPF....: 12.345.678/0001-95 | Inscr.Est:  | DADOS DO PRODUTO | PRODUTO | QUANT | "_s
                       u"VL.UNIT | %IPI | TOTAL | COR | 11 | MESA | 2,5 | 1.234,50 | 10,00 | 3.394,88 |  | "_s
                       u"VALOR ICMS SUBST 0,00 | VALOR IPI 0,00 | DESC.ICMS 0,00 | TOT.PRODUTOS 0,00 | "_s
                       u"VLR.PEDIDO 0,00 | CONDIÇÕES PAGAMENTO  | TIPO COBRANÇA  | "_s
                       u"LOCAL DE ENTREGA: RUA XV DE NOVEMBRO -   BLUMENAU 89010000  SC | ORDEM DE COMPRA:  | "_s
                       u"CARGA:  | PRODUÇÃO:  | MOVEIS SILVA | SISTEMA - 15/12/2026 - 10:00:00"_s);
        // With a single order in the list, both totals repeat its net and gross amounts.
        QTest::newRow("resumo: relação")
            << u"resumo: relação"_s
            << QString(u" | RESUMO DE PEDIDOS | DATA: 15/12/2026 | HORA: 10:00:00 | PÁGINA: 1 | PEDIDO | "_s
                       u"CLIENTE | DT. PEDIDO | SITUAÇÃO | PRODUÇÃO | CARGA | VALOR | LÍQUIDO | VALOR | BRUTO | "_s
                       u"501 | 10 MOVEIS SILVA | 03/12/2026 | DIGITADO |  |  | 3.394,88 | 3.086,25 | TOTAL: | "_s
                       u"Total Líquido 3.394,88 | Total Bruto 3.086,25"_s);
        // Prints the quantity as 2,50 where the order view prints 2,5. The totals are filled here
        // because imprimir() writes them to the order first; DESC.ICMS is not among the amounts
        // written and stays 0,00.
        QTest::newRow("resumo: cópias")
            << u"resumo: cópias"_s
            << QString(u" | Número Pedido: 501 | Data Pedido...: 03/12/2026 | Data Emissão..:  | Região:  -  | "_s
                       u"DADOS DO CLIENTE | Cliente.....: 10 - MOVEIS SILVA | "_s
                       u"Endereço....: RUA XV DE NOVEMBRO - Nr.  | Complemento.:  | CEP.: 89010-000 | "_s
                       u"Telefone: (47)9999-90037 | Bairro......:  | Cidade/UF...: BLUMENAU - SC | "_s
                       u"CNPJ/CPF....: 12.345.678/0001-95 | Inscr.Est:  | DADOS DO PRODUTO | PRODUTO | QUANT | "_s
                       u"VL.UNIT | %IPI | TOTAL | COR | 11 | MESA | 2,50 | 1.234,50 | 10,00 | 3.394,88 |  | "_s
                       u"VALOR ICMS SUBST 0,50 | VALOR IPI 308,63 | DESC.ICMS 0,00 | TOT.PRODUTOS 3.086,25 | "_s
                       u"VLR.PEDIDO 3.394,88 | CONDIÇÕES PAGAMENTO  | TIPO COBRANÇA  | "_s
                       u"LOCAL DE ENTREGA: RUA XV DE NOVEMBRO -   BLUMENAU 89010000  SC | ORDEM DE COMPRA:  | "_s
                       u"CARGA:  | PRODUÇÃO:  | MOVEIS SILVA | SISTEMA - 15/12/2026 - 10:00:00"_s);
        // The line shows the changed quantity with three decimals and the price rounded to two.
        // The order's totals of 200,00 and 220,00 are stored in its header and do not follow the
        // changed line.
        QTest::newRow("pedido antigo")
            << u"pedido antigo"_s
            << QString(u" | No. PEDIDO.: | 500 | DATA PEDIDO: | 14/12/2026 | DATA EMISSÃO.: | 14/12/2026 | "_s
                       u"DATA SISTEMA.: | 14/12/2026 | REP: | REPRESENTANTE NOVE | DADOS DO CLIENTE | "_s
                       u"CLIENTE....: | 100 - MOVEIS CENTRO | ENDEREÇO...: | ,  | BAIRRO...: |  | CIDADE.....: | "_s
                       u"SAO PAULO - SP | CEP......: |  | CNPJ.......: | 11.222.333/0001-81 | INSCR. EST: | "_s
                       u"ISENTO | FONE1......: |  | FONE2:  |  | FAX:  |  | ROT.: |  | ROT: |  | "_s
                       u"DADOS DO PEDIDO | CÓD. | DESCRIÇÃO PRODUTO | UN | QUANT | VR.UNIT. | VR.TOTAL | % IPI | "_s
                       u"CORES DOS PRODUTOS | 101 | MESA JANTAR |  | 1.500,500 | 100,12 | 150.235,06 | 10 | "_s
                       u"2-AZU  | VR.ICMS SUBST |  | TOTAL IPI |  | TOTAL PRODUTOS | 200,00 | TOTAL PEDIDO | "_s
                       u"220,00 | CONDICOES PAGMENTO | 30 DIAS | TIPO COBRANÇA | 1 - CARTEIRA | "_s
                       u"LOCAL DE ENTREGA | MOVEIS CENTRO |  -  |  -  | OBSERVAÇÃO |  |  | "_s);
        // One product, with the price and table day that imprimir() sets before the search is
        // opened.
        QTest::newRow("produtos")
            << u"produtos"_s
            << QString(u" | TABELA DE PREÇOS |  | DATA: 15/12/2026 | HORA: 10:00:00 | PÁGINA: 1 | REF | "_s
                       u"PRODUTO | PREÇO VENDA | DT.TABELA | 101 | MESA JANTAR | 1.234,50 | 01/12/2026"_s);
        // The text telaDaCarga() compares from its first order on, here with the heading and
        // captions in front.
        QTest::newRow("carga")
            << u"carga"_s
            << QString(u"COMPOSIÇÃO No.: 001/12 | DATA: 15/12/2026 | REGIÃO: 10 |  | SEQ. | PEDIDO | No.PEÇAS | "_s
                       u"BRUTO | CÚBICO | TOT. PROD | CIDADE | RAZÃO SOCIAL | 1 | 101 | 1250 | 4.749,750 | "_s
                       u"2,250 | 300,00 | CURITIBA - PR | CLIENTE 1 | TOTAL: | 1250 | 4.749,750 | 2,250 | "_s
                       u"300,00 | RESUMO DOS PRODUTOS | CÓDIGO | DESCRIÇÃO | QUANTIDADE | BRUTO | CÚBICO | "_s
                       u"TOTAL PRODUTOS | 11 | MESA | 2,5 | 50,313 | 0,833 | 90,00 | 12 | CAMA | 1 | 40,000 | "_s
                       u"1,250 | 190,00 | TOTAL: | 1250 | 4.749,750 | 2,250 | 300,00 | RESUMO DAS FAMÍLIAS | "_s
                       u"FAMÍLIA | "_s
                       u" | QUANTIDADE | BRUTO | CÚBICO | TOTAL PRODUTOS | QUARTO |  | 1 | 40,000 | 1,250 | "_s
                       u"190,00 | SALA |  | 2,5 | 50,313 | 0,833 | 90,00 | TOTAL: | 1250 | 4.749,750 | 2,250 | "_s
                       u"300,00"_s);
        // A load's route is one text, its cities joined by a dash in travelling order.
        QTest::newRow("roteiro: cargas")
            << u"roteiro: cargas"_s
            << QString(u"RELAÇÃO DE CARGAS NO PERÍODO DE 01/12/2026 A 31/12/2026  | DATA: 15/12/2026 | "_s
                       u"HORA: 10:00:00 | PÁGINA: 1 | CARGA | ITINERÁRIO | 7 | LONDRINA/PR - JOINVILLE/SC | 8 | "_s
                       u"BLUMENAU/SC - BLUMENAU/SC"_s);
        // Sorted by the route's sequence and not by the order's number, which is why 102 comes
        // before 101.
        QTest::newRow("roteiro: pedidos")
            << u"roteiro: pedidos"_s
            << QString(u"RELAÇÃO DE PEDIDOS NO PERÍODO DE 01/12/2026 A 31/12/2026   | DATA: 15/12/2026 | "_s
                       u"HORA: 10:00:00 | PÁGINA: 1 | ROTEIRO | PEDIDO | DT.SAÍDA | CLIENTE | RAZÃO SOCIAL | "_s
                       u"CIDADE | ESTADO | 1 | 102 | 02/12/2026 | 2 | CLIENTE 2 | LONDRINA | PR | 2 | 101 | "_s
                       u"01/12/2026 | 1 | CLIENTE 1 | CURITIBA | PR | 3 | 103 | 03/12/2026 | 3 | CLIENTE 3 | "_s
                       u"JOINVILLE | SC"_s);
        // The open amounts add up: 577,00 + 500,00 + 750,00 = 1.827,00. The changed price prints
        // rounded as 1.234,57, the quantity as 1500,5, and the line's total is blank. The returned
        // cheques run from the latest to the earliest.
        QTest::newRow("histórico do cliente")
            << u"histórico do cliente"_s
            << QString(u"MÓVEIS TAVIMOR LTDA | HISTÓRICO DE CLIENTE | DATA: 15/12/2026 | HORA: 10:00:00 | "_s
                       u"PÁGINA: 1 | MTZ | CLIENTE..: 100 - ALFA MÓVEIS | ENDEREÇO.: RUA XV  | "_s
                       u"BAIRRO...: CENTRO | CIDADE...: BLUMENAU - SC | CEP...: | 89010-000 | CNPJ.....: | "_s
                       u"12.345.678/0001-99 | INSCR.: 251234568 | DUPLICATAS | COMPRAS | VENCIDAS...: | 577,00 | "_s
                       u"VENCENDO...: | 500,00 | A VENCER...: | 750,00 | TOT.ABERTO.: | 1.827,00 | "_s
                       u"MED.ATRASO.: | 0,00 | N. COMPRAS.: | 3 | VALOR......: | 1.000,00 | PRIMEIRA | "_s
                       u"N.F........: | 7001 | EMISSÃO....: | 10/03/2024 | VALOR......: | 1.500,00 | ÚLTIMA | "_s
                       u"N.F........: | 7005 | EMISSÃO....: | 01/04/2024 | VALOR......: | 250,00 | "_s
                       u"PRODUTOS COMPRADOS ÚLTIMOS 6 MESES | CÓDIGO | PRODUTO | QUANTIDADE | VALOR UNITÁRIO | "_s
                       u"VALOR PRODUTOS | 12 | CADEIRA | 1 | 250,00 | 250,00 | 11 | MESA | 1500,5 | 1.234,57 | "_s
                       u" | PEDIDOS | PEDIDO | DT.PEDIDO | VALOR | SITUAÇÃO | PRODUÇÃO | DT.EMISSÃO | DT.SAÍDA | "_s
                       u"CARGA | 9001 | 01/03/2024 | 1.000,50 | FATURADO | 77 |  |  |  | 9002 | 20/03/2024 | "_s
                       u"200,25 | FATURADO |  |  |  |  | NOTAS FISCAIS | NF | TRANSACAO | VALOR | SITUAÇÃO | "_s
                       u"DT.PEDIDO | DT.SAÍDA | DT.EMISSÃO | 503 |  |  | CANCELADA |  |  | 20/03/2024 09:00:00 | "_s
                       u"501 |  | 1.500,000 | NORMAL |  |  | 10/03/2024 09:00:00 | CHEQUES DEVOLVIDOS | CHEQUE | "_s
                       u"DATA VENC | VALOR | BANCO | 14 | 04/03/2024 | 40,00 | 1 | 13 | 03/03/2024 | 60,00 | 1 | "_s
                       u"12 | 02/03/2024 | 80,00 | 1 | 11 | 01/03/2024 | 150,00 | 1"_s);
        // This report prints the postcode as bare digits, though it lays out phones and CNPJ.
        // Missing details leave their captions standing.
        QTest::newRow("clientes-ativos")
            << u"clientes-ativos"_s
            << QString(u"RELAÇÃO DE CLIENTES | DATA: 15/12/2026 | HORA: 10:00:00 | PÁGINA: 1 | "_s
                       u"CLIENTE: 1 - ALFA MÓVEIS LTDA | FANTASIA: ALFA | CEP: 80000000 | "_s
                       u"ENDEREÇO: RUA XV  -  CENTRO, 100 | CIDADE: CURITIBA/PR | CONTATO: JOÃO CONTATO | "_s
                       u"COMERCIAL: (41)3333-4444  | CELULAR: (41)9999-98888 | FAX:  | SUFRAMA:  | "_s
                       u"CGC: 11.222.333/0001-81 | INSC. EST.:9012345678 | VL. ULTIMA COMPRA: 1.234,56 | "_s
                       u"DT. ULTIMA COMPRA: 01/12/2026 | E-MAIL: alfa@moveis.com.br | "_s
                       u"CLIENTE: 2 - BETA DECORAÇÕES | FANTASIA: BETA | CEP: 86000000 | "_s
                       u"ENDEREÇO: AV BRASIL  -  VILA, 200 | CIDADE: LONDRINA/PR | CONTATO:  | COMERCIAL:  | "_s
                       u"CELULAR:  | FAX:  | SUFRAMA:  | CGC:  | INSC. EST.: | VL. ULTIMA COMPRA: 500,00 | "_s
                       u"DT. ULTIMA COMPRA: 01/06/2026 | E-MAIL: "_s);
        // Together with the next row this splits the fixture's customers by their last purchase:
        // one bought more than three months before the fixed clock and is listed here.
        QTest::newRow("compras-naocompraram")
            << u"compras-naocompraram"_s
            << QString(u"CLIENTES QUE NAO COMPRAM À MAIS DE 3 MÊS(ES) | DATA: 15/12/2026 | HORA: 10:00:00 | "_s
                       u"PÁGINA: 1 | CÓDIGO | RAZÃO SOCIAL | CIDADE | ENDEREÇO | TELEFONE | 2 | "_s
                       u"BETA DECORAÇÕES | LONDRINA | AV BRASIL |  | TOTAL CLIENTE-> 1"_s);
        // The other customer bought within the three months. The number in the last line counts
        // customers, not money.
        QTest::newRow("compras-compraram")
            << u"compras-compraram"_s
            << QString(u"CLIENTES QUE COMPRARAM ATÉ 3 MESES ATRÁS | DATA: 15/12/2026 | HORA: 10:00:00 | "_s
                       u"PÁGINA: 1 | CÓDIGO | RAZÃO SOCIAL | CIDADE | ENDEREÇO | TELEFONE | 1 | "_s
                       u"ALFA MÓVEIS LTDA | CURITIBA | RUA XV | (41)3333-4444  | TOTAL CLIENTE-> 1"_s);
        // Runs from the latest emission to the earliest, with the order that has no emission date
        // in front.
        QTest::newRow("pedidos")
            << u"pedidos"_s
            << QString(u"RELATÓRIO DE PEDIDO POR SITUAÇÃO | DATA: 15/12/2026 | HORA: 10:00:00 | PÁGINA: 1 | "_s
                       u"Nº PEDIDO | CLIENTE | DATA EMISSÃO | SITUAÇÃO | VL. LÍQUIDO | VL. BRUTO | COND. PAG. | "_s
                       u"MODALID. NEGOC. | 1005 | 1-ALFA MÓVEIS LTDA |  | RECEBIDO | 30,00 | 33,00 | 30 DIAS | "_s
                       u"VENDA NORMAL | 1002 | 2-BETA DECORAÇÕES | 14/12/2026 | FATURADO | 2.000,05 | 2.200,00 | "_s
                       u"30 DIAS | VENDA NORMAL | 1001 | 1-ALFA MÓVEIS LTDA | 10/12/2026 | RECEBIDO | 1.000,10 | "_s
                       u"1.100,20 | 30 DIAS | VENDA NORMAL"_s);
        // The total is commission plus twelfth less income tax: 50,00 + 4,17 - 0,75 = 53,42, and
        // 60,00 + 5,00 - 0,90 = 64,10.
        QTest::newRow("comissao-mensal")
            << u"comissao-mensal"_s
            << QString(u"COMISSÃO | DATA: 15/12/2026 | HORA: 10:00:00 | PÁGINA: 1 | REPRESENTANTE | PERIODO | "_s
                       u"VL. COMISSÃO | 12 AVOS | I.R. | TOTAL | REPRESENTANTE UM | 01/10/2026 - 31/10/2026 | "_s
                       u"50,00 | 4,17 | 0,75 | 53,42 | REPRESENTANTE UM | 01/11/2026 - 30/11/2026 | 60,00 | "_s
                       u"5,00 | 0,90 | 64,10"_s);
        // The documents behind the second month above: 5% of 1.000,00 and of 200,00 make 50,00 +
        // 10,00 = 60,00, a twelfth of that is 5,00, and the total is again 64,10.
        QTest::newRow("comissao-documento")
            << u"comissao-documento"_s
            << QString(u"PERÍODO: 01/11/2026 - 30/11/2026 | DATA: 15/12/2026 | HORA: 10:00:00 | PÁGINA: 1 | "_s
                       u"CÓD. | RAZÃO SOCIAL | PEDIDO | VL.BASE | N.F. | % | VL.COMISSÃO | 1 | "_s
                       u"ALFA MÓVEIS LTDA | 1001 | 1.000,00 | 5001 | 5,00 | 50,00 | 2 | BETA DECORAÇÕES | 1002 | "_s
                       u"200,00 | 5002 | 5,00 | 10,00 | COMISSÃO                          -> | 60,00 | "_s
                       u"1/12 AVOS DO VALOR DA COMISSÃO    -> | 5,00 | IMPOSTO DE RENDA                  -> | "_s
                       u"0,90 | TOTAL                             -> | 64,10"_s);
        // The second invoice is from the evening of the period's last day and has to be in the
        // list, so the period runs to the end of that day. 10,01 + 20,02 = 30,03.
        QTest::newRow("previsao")
            << u"previsao"_s
            << QString(u"PREVISÃO DO PERÍODO: 01/12/2026 - 31/12/2026 | DATA: 15/12/2026 | HORA: 10:00:00 | "_s
                       u"PÁGINA: 1 | NR.NF. | DT.EMISSÃO | CÓDIGO | RAZÃO SOCIAL | VL.PREVISÃO | "_s
                       u"REGIÃO: 10 - REGIÃO TESTE | 5001 | 02/12/2026 10:00:00 | 1 | ALFA MÓVEIS LTDA | 10,01 | "_s
                       u"5002 | 31/12/2026 18:00:00 | 2 | BETA DECORAÇÕES | 20,02 | VALOR BRUTO PREVISÃO: 30,03"_s);
        // A product's count is the sum of its colours, 3 + 3 = 6 for the first one.
        QTest::newRow("pecas")
            << u"pecas"_s
            << QString(u"RESUMO DE PEÇAS FATURADAS | DATA: 15/12/2026 | HORA: 10:00:00 | PÁGINA: 1 | "_s
                       u"PERIODO DE 01/12/2026 A 31/12/2026   | 501 | ARMÁRIO AÉREO | 6 | BRANCO | BR | 3 | "_s
                       u"TABACO | TB | 3 | 502 | BALCÃO PIA | 4 | TABACO | TB | 4"_s);
        // Sixty items, enough to need a second column: the captions are printed again after item
        // 34, and as there is no " || " both columns are on one page.
        QTest::newRow("tabela")
            << u"tabela"_s
            << QString(u"TABELA DE PREÇO | Pias e Tanques IPI Isento | Frete - CIF | "_s
                       u"Armários Cozinha e Banheiro: IPI 4,00 % | PÁGINA: 1 | REF | DESCRIÇÃO PRODUTO | PREÇO | "_s
                       u"2001 | ITEM DE TABELA 1 | 10,50 | 2002 | ITEM DE TABELA 2 | 20,50 | 2003 | "_s
                       u"ITEM DE TABELA 3 | 30,50 | 2004 | ITEM DE TABELA 4 | 40,50 | 2005 | ITEM DE TABELA 5 | "_s
                       u"50,50 | 2006 | ITEM DE TABELA 6 | 60,50 | 2007 | ITEM DE TABELA 7 | 70,50 | 2008 | "_s
                       u"ITEM DE TABELA 8 | 80,50 | 2009 | ITEM DE TABELA 9 | 90,50 | 2010 | ITEM DE TABELA 10 | "_s
                       u"100,50 | 2011 | ITEM DE TABELA 11 | 110,50 | 2012 | ITEM DE TABELA 12 | 120,50 | 2013 | "_s
                       u"ITEM DE TABELA 13 | 130,50 | 2014 | ITEM DE TABELA 14 | 140,50 | 2015 | "_s
                       u"ITEM DE TABELA 15 | 150,50 | 2016 | ITEM DE TABELA 16 | 160,50 | 2017 | "_s
                       u"ITEM DE TABELA 17 | 170,50 | 2018 | ITEM DE TABELA 18 | 180,50 | 2019 | "_s
                       u"ITEM DE TABELA 19 | 190,50 | 2020 | ITEM DE TABELA 20 | 200,50 | 2021 | "_s
                       u"ITEM DE TABELA 21 | 210,50 | 2022 | ITEM DE TABELA 22 | 220,50 | 2023 | "_s
                       u"ITEM DE TABELA 23 | 230,50 | 2024 | ITEM DE TABELA 24 | 240,50 | 2025 | "_s
                       u"ITEM DE TABELA 25 | 250,50 | 2026 | ITEM DE TABELA 26 | 260,50 | 2027 | "_s
                       u"ITEM DE TABELA 27 | 270,50 | 2028 | ITEM DE TABELA 28 | 280,50 | 2029 | "_s
                       u"ITEM DE TABELA 29 | 290,50 | 2030 | ITEM DE TABELA 30 | 300,50 | 2031 | "_s
                       u"ITEM DE TABELA 31 | 310,50 | 2032 | ITEM DE TABELA 32 | 320,50 | 2033 | "_s
                       u"ITEM DE TABELA 33 | 330,50 | 2034 | ITEM DE TABELA 34 | 340,50 | REF | "_s
                       u"DESCRIÇÃO PRODUTO | PREÇO | 2035 | ITEM DE TABELA 35 | 350,50 | 2036 | "_s
                       u"ITEM DE TABELA 36 | 360,50 | 2037 | ITEM DE TABELA 37 | 370,50 | 2038 | "_s
                       u"ITEM DE TABELA 38 | 380,50 | 2039 | ITEM DE TABELA 39 | 390,50 | 2040 | "_s
                       u"ITEM DE TABELA 40 | 400,50 | 2041 | ITEM DE TABELA 41 | 410,50 | 2042 | "_s
                       u"ITEM DE TABELA 42 | 420,50 | 2043 | ITEM DE TABELA 43 | 430,50 | 2044 | "_s
                       u"ITEM DE TABELA 44 | 440,50 | 2045 | ITEM DE TABELA 45 | 450,50 | 2046 | "_s
                       u"ITEM DE TABELA 46 | 460,50 | 2047 | ITEM DE TABELA 47 | 470,50 | 2048 | "_s
                       u"ITEM DE TABELA 48 | 480,50 | 2049 | ITEM DE TABELA 49 | 490,50 | 2050 | "_s
                       u"ITEM DE TABELA 50 | 500,50 | 2051 | ITEM DE TABELA 51 | 510,50 | 2052 | "_s
                       u"ITEM DE TABELA 52 | 520,50 | 2053 | ITEM DE TABELA 53 | 530,50 | 2054 | "_s
                       u"ITEM DE TABELA 54 | 540,50 | 2055 | ITEM DE TABELA 55 | 550,50 | 2056 | "_s
                       u"ITEM DE TABELA 56 | 560,50 | 2057 | ITEM DE TABELA 57 | 570,50 | 2058 | "_s
                       u"ITEM DE TABELA 58 | 580,50 | 2059 | ITEM DE TABELA 59 | 590,50 | 2060 | "_s
                       u"ITEM DE TABELA 60 | 600,50"_s);
    }
    void impressosInteiros()
    {
        QFETCH(QString, impresso);
        QFETCH(QString, texto);
        // The printouts carry the date and time they were made. The clock stays fixed while this
        // object lives, so it has to be created before imprimir() runs.
        const Clock::Fixed relogio(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        QCOMPARE(textoImpresso(imprimir(impresso)), texto);
    }

    // The customer's block of the two order printouts: the postcode, the
    // first phone and the CNPJ laid out as everywhere else.
    void impressosDoPedido_data()
    {
        QTest::addColumn<QString>("impresso");
        QTest::newRow("order") << u"pedido"_s;
        QTest::newRow("order view") << u"visualizar pedido"_s;
    }
    // Runs on the plain seed, without an item, as the customer's block does not depend on the
    // order's lines.
    void impressosDoPedido()
    {
        QFETCH(QString, impresso);
        report::ReportDocument documento;
        if (impresso == u"pedido") {
            documento = impressoDoPedido();
        } else {
            QPointer<TFVisualizarPedido> tela = &m_db->openScreen<TFVisualizarPedido>();
            tela->VisualizarPedido(1, 1);
            tela->setVisualizar([&documento](const report::ReportDocument &visto) { documento = visto; });
            tela->actPrint->trigger();
        }
        // The captions select three texts, which come in the order the page paints them. Both
        // printouts must give the same three, though the rest of their layouts differ.
        QCOMPARE(impressos(documento, { u"CEP"_s, u"Telefone"_s, u"CNPJ"_s }),
                 (QStringList{ u"CEP.: 89010-000"_s, u"Telefone: (47)9999-90037"_s,
                               u"CNPJ/CPF....: 12.345.678/0001-95"_s }));
    }

    // "Valores" on the dashboard: the labels the chart draws over its bars
    // are the panels' money texts.
    void graficoDeValores()
    {
        // The seeded business volumes belong to region 10, so it has to be the region in use
        // before the screen is opened.
        m_db->context.setRegiaoLogada([] { return qint64(10); });
        QPointer<TFVolumeNegocio> tela = &m_db->openScreen<TFVolumeNegocio>();
        tela->resize(1200, 800);
        tela->show();
        // The chart is drawn from this query, which opens after the screen is shown.
        QTRY_VERIFY(tela->dados().TGrupoVolumeNegocio().isActive());
        // The chart starts with the month's quantities, 12 and 1500.
        QCOMPARE(rotulosDesenhados(*tela->chartVendas), (QStringList{ u"12"_s, u"1.500"_s }));
        tela->rbValores->click();
        // The click changes the labels before it returns, so they can be read at once. The values
        // are those the seed gives for the month.
        QCOMPARE(rotulosDesenhados(*tela->chartVendas), (QStringList{ u"32.472,90"_s, u"700,00"_s }));
    }

    // The dashboard's grids: counts with thousands dots, read from the
    // tables and summed by family, values as money.
    void gradesDoVolumeDeNegocio()
    {
        // No WHERE clause, so both groups get the same figures; only the month's quantity and
        // value still tell them apart.
        m_db->run(u"UPDATE GRUPO_VOLUME_NEGOCIO SET QT_ANO_ATUAL = 123456, QT_SEMANA_ATUAL = 1234, "
                  u"QT_PROJETADO_MES_ATUAL = 4321, VL_ANO_ATUAL = 1234567.8"_s);
        // Two rows for SOFA and one for MESA with equal figures, so what is added up by family
        // shows at once as double.
        for (const auto &[id, familia] : { std::pair{ 1, "SOFA" }, std::pair{ 2, "SOFA" }, std::pair{ 3, "MESA" } })
            m_db->run(u"INSERT INTO RESUMO_FAMILIA_CLIENTE (ID_RESUMO_FAM_CLIENTE, ID_REGIAO, "
                      u"DS_GRUPO_VOLUME_NEGOCIO, FAMILIA, QT_CLIENTE_SEMANA_ANTERIOR, QT_CLIENTE_SEMANA_ATUAL, "
                      u"QT_CLIENTE_MES_ATUAL, QT_CLIENTE_ANO_ATUAL, QT_PRODUTO_SEMANA_ANTERIOR, "
                      u"QT_PRODUTO_SEMANA_ATUAL, QT_PRODUTO_MES_ATUAL, QT_PRODUTO_ANO_ATUAL) "
                      u"VALUES (%1, 10, 'ESTOFADOS', '%2', 1200, 1300, 1400, 1500, 700, 800, 900, 1000)"_s.arg(id)
                          .arg(QLatin1StringView(familia)));
        // These counts are the whole against which the percentages below are taken: 1800 customers
        // the week before and 2500 now.
        m_db->run(u"INSERT INTO SITUACAO_CLIENTE (ID_SITUACAO_CLIENTE, ID_REGIAO, SITUACAO_COMERCIAL, QT_ATUAL, "
                  u"QT_SEMANA_ANTERIOR) VALUES (1, 10, 'ATIVO', 2500, 1800)"_s);
        m_db->context.setRegiaoLogada([] { return qint64(10); });
        TVolumeNegocioDados dados(m_db->context);
        dados.TGrupoVolumeNegocio().open();
        dados.AbrirClientesFamilia();
        dados.AbrirCarteira();
        QCOMPARE(linhas(dados.TGrupoVolumeNegocio(),
                        { u"FAMILIA"_s, u"QT_SEMANA_ATUAL"_s, u"QT_MES_ATUAL"_s, u"QT_PROJETADO_MES_ATUAL"_s,
                          u"QT_ANO_ATUAL"_s, u"VL_MES_ATUAL"_s, u"VL_ANO_ATUAL"_s }),
                 (QStringList{ u"SOFA | 1.234 | 12 | 4.321 | 123.456 | 32.472,90 | 1.234.567,80"_s,
                               u"MESA | 1.234 | 1.500 | 4.321 | 123.456 | 700,00 | 1.234.567,80"_s }));
        // Products are added up, 700 + 700 = 1.400 for SOFA, but the customers are not and stay at
        // 1.200. The percentages compare customers with the counts seeded above: 1200 of 1800 is
        // 66,67 and 1500 of 2500 is 60,00, the same for both families.
        QCOMPARE(linhas(dados.TClientesFamilia(),
                        { u"FAMILIA"_s, u"QT_CLIENTE_SEMANA_ANTERIOR"_s, u"QT_CLIENTE_ANO_ATUAL"_s,
                          u"QT_PRODUTO_SEMANA_ANTERIOR"_s, u"PC_PRODUTO_SEMANA_ANTERIOR"_s, u"QT_PRODUTO_ANO_ATUAL"_s,
                          u"PC_PRODUTO_ANO_ATUAL"_s }),
                 (QStringList{ u"MESA | 1.200 | 1.500 | 700 | 66,67 | 1.000 | 60,00"_s,
                               u"SOFA | 1.200 | 1.500 | 1.400 | 66,67 | 2.000 | 60,00"_s }));
        // The only situation in the table holds all the customers, hence 100,00.
        QCOMPARE(linhas(dados.TCarteiraCliente(), { u"SITUACAO_COMERCIAL"_s, u"QT_ATUAL"_s, u"PC_CLIENTE"_s }),
                 QStringList{ u"ATIVO | 2.500 | 100,00"_s });
    }

    // The typing masks the register's phone grids give: the number's, never
    // its type's or key's.
    void mascarasDeDigitacao()
    {
        // Both lists are checked alike. In the mask the part after the first semicolon, 0, keeps
        // the punctuation out of the stored number, which is why the tables hold bare digits, and
        // the last part is the blank shown for a digit still to be typed.
        for (DataSet *dados : { &m_cadastro->TEnderecoTelefone(), &m_cadastro->TContatoTelefone() }) {
            QCOMPARE(dados->fieldByName(u"NUMERO").editMask(), u"(99)9999-99999;0;_"_s);
            QCOMPARE(dados->fieldByName(u"TP_TELEFONE").editMask(), QString());
            QCOMPARE(dados->fieldByName(u"ID_TELEFONE").editMask(), QString());
        }
    }

    // "Exportar CSV" of the commission printouts: their printed fields under
    // the printouts' captions, the values as printed.
    void csvDaComissao_data()
    {
        QTest::addColumn<QString>("impresso");
        QTest::addColumn<QStringList>("csv");
        // The total is not a stored column: 500 + 41.67 - 75 = 466.67. The period joins the two
        // dates into one field.
        QTest::newRow("commission") << u"comissão"_s
                                    << QStringList{ u"REPRESENTANTE;PERIODO;VL. COMISSÃO;12 AVOS;I.R.;TOTAL"_s,
                                                    u"CARLOS REPRESENTANTE;01/11/2026 - 30/11/2026;500,00;41,67;75,00;"
                                                    u"466,67"_s };
        // The invoice number has no thousands dot while the base amount has one.
        QTest::newRow("commission documents") << u"documentos"_s
                                              << QStringList{ u"CÓD.;RAZÃO SOCIAL;PEDIDO;VL.BASE;N.F.;%;VL.COMISSÃO"_s,
                                                              u"10;MOVEIS SILVA;501;10.000,00;4512;5,00;500,00"_s };
    }
    void csvDaComissao()
    {
        QFETCH(QString, impresso);
        QFETCH(QStringList, csv);
        // 20 is the representative of the seeded commission. The query is opened in both cases,
        // but its rows are exported only in the first.
        QueryDataSet &comissao = consulta(RelatoriosRegras::ComissaoSQL(), "PID_REPRESENTANTE", 20);
        QueryDataSet *impressos = &comissao;
        report::Report relatorio;
        if (impresso == u"documentos") {
            m_db->run(u"INSERT INTO COMISSAO_DOCUMENTO (ID_COMISSAO, ID_EMPRESA, ID_FILIAL, NOTAFISC, ID_PESSOA, "
                      u"PERC_COMISSAO, NR_PEDIDO, VL_BASE, VL_COMISSAO, RAZAO_SOCIAL) "
                      u"VALUES (1, 1, 1, 4512, 10, 5, 501, 10000, 500, 'MOVEIS SILVA')"_s);
            // consulta() has given one parameter and opened the query; it is closed again so that
            // company and branch can be set before the rows are read.
            QueryDataSet &documentos = consulta(RelatoriosRegras::ComissaoDocumentosSQL(), "PID_COMISSAO", 1);
            documentos.close();
            documentos.paramByName(u"PID_EMPRESA").setValue(1);
            documentos.paramByName(u"PID_FILIAL").setValue(1);
            documentos.open();
            // Treated the same way. The totals belong to the report's layout, but the CSV is made
            // from the documents alone.
            QueryDataSet &totais = consulta(RelatoriosRegras::ComissaoTotaisSQL(), "PID_REPRESENTANTE", 20);
            totais.close();
            totais.paramByName(u"PID_COMISSAO").setValue(1);
            totais.open();
            relatorio = RelatoriosLayout::ComissaoDocumentos(&documentos, &totais);
            impressos = &documentos;
        } else {
            relatorio = RelatoriosLayout::Comissao(&comissao);
        }
        DataSource fonte(impressos);
        DataSetModel modelo(&fonte);
        // The columns are taken from the finished layout, so a caption changed in the printout
        // changes in the CSV too.
        modelo.setColumns(report::printedColumns(relatorio));
        const QByteArray texto = report::reportCsv(modelo);
        // The file has to open with the three bytes of the UTF-8 mark, by which spreadsheet
        // programs tell its accented letters apart from another encoding.
        QVERIFY(texto.startsWith("\xEF\xBB\xBF"));
        // Skips those three bytes before decoding. The lines end in CR LF, so the split leaves an
        // empty part after the last one, which is dropped.
        QCOMPARE(QString::fromUtf8(texto.mid(3)).split(u"\r\n"_s, Qt::SkipEmptyParts), csv);
    }
};

// Makes the main() that runs the slots above under a QApplication, which the widgets need. As the
// class is declared in a .cpp file, its generated moc code is included right below.
QTEST_MAIN(tst_ApresentacaoColunas)
#include "tst_apresentacaocolunas.moc"
