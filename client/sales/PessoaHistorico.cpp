/*
 * Shows one customer's register, receivables, returned cheques, orders and assistance requests on
 * four stacked pages, and can fetch orders or requests from a server. A code typed or searched
 * ends in CarregarCliente, which has the data object load the datasets; its clienteCarregado
 * signal then repaints the three situation panels and refreshes the actions. Grids and bound
 * panels read from the data object's sources, while rules for colours and texts come from
 * PessoaHistoricoRegras. The navigation buttons, the stacked pages and the action rules share one
 * page numbering, which has to stay in step.
 */
#include "client/sales/PessoaHistorico.h"

#include "client/sales/PedidoModalHistorico.h"
#include "client/sales/PessoaHistoricoDados.h"
#include "client/sales/PessoaHistoricoRegras.h"
#include "client/sales/TelasHistorico.h"
#include "client/sales/VisualizarAssistencia.h"
#include "client/sales/VisualizarPedido.h"
#include "client/shell/ConfiguracaoSistema.h"
#include "client/sync/AtualizacaoDadosDM.h"
#include "client/sync/SincronizacaoDadosLogin.h"
#include "platform/Exception.h"
#include "platform/core/IniFile.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/QueryDataSet.h"
#include "qn/appframe/QNAction.h"
#include "qn/controls/edits/QNDataBinding.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/controls/visual/QNOutlookBar.h"
#include "qn/utils/QNFunctions.h"
#include "qn/utils/QNMontarUi.h"
#include "qn/utils/QNNamed.h"
#include "ui_PessoaHistorico.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

#include <limits>

using namespace Qt::StringLiterals;
using namespace TelasHistorico;
namespace RegrasHistorico = PessoaHistoricoRegras;

namespace {

QLabel *painel(QWidget *dono, const char *nome)
{
    auto *rotulo = named(new QLabel(dono), nome);
    rotulo->setAlignment(Qt::AlignCenter);
    // Without this a label leaves its background unpainted, and the Window colour that pintar sets
    // would not show.
    rotulo->setAutoFillBackground(true);
    rotulo->setMinimumWidth(160);
    QFont negrito = rotulo->font();
    negrito.setBold(true);
    rotulo->setFont(negrito);
    return rotulo;
}

// The grey from the application: a label's own palette holds what its
// previous paint set.
QColor cor(quint32 valor)
{
    // CinzaSistema is a marker compared by value, not a colour to convert: it is replaced by the
    // disabled text colour of the current application palette. Other values are read as RGB, with
    // the alpha part ignored.
    return valor == RegrasHistorico::CinzaSistema
        ? QGuiApplication::palette().color(QPalette::Disabled, QPalette::WindowText)
        : QColor::fromRgb(valor);
}

void pintar(QLabel &rotulo, const RegrasHistorico::TCores &cores)
{
    // Works on a copy of the label's palette, so roles other than the background and the text keep
    // their colours when it is set back.
    QPalette paleta = rotulo.palette();
    paleta.setColor(QPalette::Window, cor(cores.fundo));
    paleta.setColor(QPalette::WindowText, cor(cores.fonte));
    rotulo.setPalette(paleta);
    rotulo.setText(cores.texto);
}

// Carries a rule's colours and weight into a grid cell; the rule's text is not used, so the cell
// keeps its own value. The colours are converted directly, without the CinzaSistema substitution
// that cor makes, so rules meant for cells need plain RGB values.
void celula(TQNcxGridDBTableView::TCellColors &cores, const RegrasHistorico::TCores &regra)
{
    cores.fontColor = QColor::fromRgb(regra.fonte);
    cores.brush = QColor::fromRgb(regra.fundo);
    cores.font.setBold(regra.negrito);
}

// Adding the content to the box's layout also makes the box its parent. That is how panels created
// by the .ui form are moved to the page where they belong.
QWidget *grupo(const QString &titulo, QWidget *conteudo, QWidget *dono)
{
    auto *caixa = new QGroupBox(titulo, dono);
    (new QVBoxLayout(caixa))->addWidget(conteudo);
    return caixa;
}

} // namespace

// Members are initialised in the order the class declares them, not in the order of this list. The
// form's widgets and the data object come first, the navigation bar precedes its four items, and
// the actions precede the bars that hold them; keep that order when adding a member.
TFPessoaHistorico::TFPessoaHistorico(const TScreenContext &context, TServicosPessoaHistorico servicos, QWidget *parent)
    : TFStandardTemplateForm(context, parent)
    , m_ui(montarUi<Ui::TFPessoaHistorico>(*this))
    , m_dados(fontePrincipal(new TPessoaHistoricoDados(context, this), &TPessoaHistoricoDados::dsTBClientes))
    , edCodCli(named(new QLineEdit(this), "edCodCli"))
    , bCodCli(named(new QToolButton(this), "bCodCli"))
    , dbRazSocTopo(named(new QLineEdit(this), "dbRazSocTopo"))
    , pnlSituacaoFiscal(painel(this, "pnlSituacaoFiscal"))
    , pnlSituacaoComercial(painel(this, "pnlSituacaoComercial"))
    , pnlSituacaoCredito(painel(this, "pnlSituacaoCredito"))
    , nbHistorico(named(new TQNOutlookBar(this), "nbHistorico"))
    , itemCadastro(itemNavegacao(nbHistorico, "nbgHistorico", u"Histórico"_s, u"Cadastro"_s))
    , itemDuplicatas(itemNavegacao(nbHistorico, "nbgHistorico", u"Histórico"_s, u"Contas a Receber"_s))
    , itemCheques(itemNavegacao(nbHistorico, "nbgHistorico", u"Histórico"_s, u"Cheques Devolvidos"_s))
    , itemPedidos(itemNavegacao(nbHistorico, "nbgHistorico", u"Histórico"_s, u"Pedidos/Assistências"_s))
    , pgControle(named(new QStackedWidget(this), "pgControle"))
    , GEndereco(named(new TQNcxGridDBTableView(this), "GEndereco"))
    , GEnderecoTelefone(named(new TQNcxGridDBTableView(this), "GEnderecoTelefone"))
    , GEnderecoEmail(named(new TQNcxGridDBTableView(this), "GEnderecoEmail"))
    , GContato(named(new TQNcxGridDBTableView(this), "GContato"))
    , GContatoTelefone(named(new TQNcxGridDBTableView(this), "GContatoTelefone"))
    , GContatoEmail(named(new TQNcxGridDBTableView(this), "GContatoEmail"))
    , GDuplicata(named(new TQNcxGridDBTableView(this), "GDuplicata"))
    , GCheques(named(new TQNcxGridDBTableView(this), "GCheques"))
    , GPedido(named(new TQNcxGridDBTableView(this), "GPedido"))
    , GHistoricoAssistencia(named(new TQNcxGridDBTableView(this), "GHistoricoAssistencia"))
    , actVisualizarPedido(
          addScreenAction("actVisualizarPedido", u"Visualizar"_s, &TFPessoaHistorico::actVisualizarPedidoExecute))
    , actBuscarPedidos(
          addScreenAction("actBuscarPedidos", u"Buscar Pedidos Online"_s, &TFPessoaHistorico::actBuscarPedidosExecute))
    , actVisualizarAssistencia(addScreenAction("actVisualizarAssistencia", u"Visualizar"_s,
                                               &TFPessoaHistorico::actVisualizarAssistenciaExecute))
    , actBuscarAssistencias(addScreenAction("actBuscarAssistencias", u"Buscar Assistência Online"_s,
                                            &TFPessoaHistorico::actBuscarAssistenciasExecute))
    , barPedido(addScreenBar("barPedido", u"Pedido"_s, { actVisualizarPedido, actBuscarPedidos }))
    , barAssistencia(
          addScreenBar("barAssistencia", u"Assistência"_s, { actVisualizarAssistencia, actBuscarAssistencias }))
    , m_servicos(std::move(servicos))
{
    setObjectName(u"FPessoaHistorico"_s);
    setWindowTitle(u"Histórico de Clientes"_s);
    // The four items were created with the same group name, so each one gets its own object name
    // here.
    for (auto [item, nome] : { std::pair{ itemCadastro, "itemCadastro" },
                               { itemDuplicatas, "itemDuplicatas" },
                               { itemCheques, "itemCheques" },
                               { itemPedidos, "itemPedidos" } })
        item->setObjectName(QString::fromLatin1(nome));
    montarGrades();
    montarTela();
    // Connected after the grids and the page are built, because the handler paints the panels and
    // reads the current page. Each load reported by the data object passes through here, whether
    // it began in the code field, the search or a call from outside.
    connect(m_dados, &TPessoaHistoricoDados::clienteCarregado, this, [this] {
        verificarSituacaoCliente();
        templateControlEnableActions();
    });
}

TFPessoaHistorico::~TFPessoaHistorico()
{
    // Runs in the destructor body, while m_ui and the child widgets still exist: members are
    // destroyed after the body, and the children later still, by the QObject base.
    detachDataSets();
}

// Gives each grid its source, its key field and its columns (field, title, width), then adds cell
// colours and double-click handlers to the grids that need them.
void TFPessoaHistorico::montarGrades()
{
    gradeLeitura(*GEndereco, &m_dados->dsEndereco(), u"ID_ENDERECO"_s,
                 { { u"TP_STATUS"_s, u"Status"_s, 60 },
                   { u"DS_LOGRADOURO"_s, u"Logradouro"_s, 200 },
                   { u"NR_LOGRADOURO"_s, u"№"_s, 50 },
                   { u"COMPLEMENTO"_s, u"Complemento"_s, 100 },
                   { u"CEP"_s, u"CEP"_s, 70 },
                   { u"DS_CIDADE"_s, u"Cidade"_s, 130 },
                   { u"BAIRRO"_s, u"Bairro"_s, 110 },
                   { u"INSC_ESTADUAL"_s, u"Insc. Estadual"_s, 100 } });
    // The telephone and e-mail columns are defined once and used for both the address and the
    // contact grids, so a change here shows in two places.
    const QList<GridColumn> telefone{ { u"TP_TELEFONE"_s, u"Tipo"_s, 100 }, { u"NUMERO"_s, u"№"_s, 130 } };
    const QList<GridColumn> email{ { u"TP_FINALIDADE"_s, u"Finalidade"_s, 100 }, { u"DS_EMAIL"_s, u"E-mail"_s, 220 } };
    gradeLeitura(*GEnderecoTelefone, &m_dados->dsEnderecoTelefone(), u"ID_TELEFONE"_s, telefone);
    gradeLeitura(*GEnderecoEmail, &m_dados->dsEnderecoEmail(), u"ID_ENDERECO_EMAIL"_s, email);
    gradeLeitura(*GContato, &m_dados->dsContatoDados(), u"ID_CONTATO"_s,
                 { { u"ID_CONTATO"_s, u"Id Contato"_s, 90 }, { u"DS_NOME"_s, u"Nome"_s, 250 } });
    gradeLeitura(*GContatoTelefone, &m_dados->dsContatoTelefone(), u"ID_TELEFONE"_s, telefone);
    gradeLeitura(*GContatoEmail, &m_dados->dsContatoEmail(), u"ID_ENDERECO_EMAIL"_s, email);
    gradeLeitura(*GDuplicata, &m_dados->dsHistoricoDuplicatas(), u"ID_CONTASRECEBER"_s,
                 { { u"DUPLICATA"_s, u"Duplicata"_s, 90 },
                   { u"DT_VENCIMENTO"_s, u"Data Vencimento"_s, 90 },
                   { u"VL_DUPLICATA"_s, u"Valor"_s, 90 },
                   { u"DS_TIPOCOBRANCA"_s, u"Tipo Cobrança"_s, 110 },
                   { u"NR_NOTAFISCAL"_s, u"№ Nota Fiscal"_s, 80 },
                   { u"VL_DESCONTO"_s, u"Valor Desconto"_s, 90 },
                   { u"VL_ABATIMENTO"_s, u"Valor Abatimento"_s, 90 },
                   { u"NR_CHEQUE"_s, u"№ Cheque"_s, 80 },
                   { u"DT_VENCIMENTO_CHEQUE"_s, u"Data Vencimento Cheque"_s, 90 },
                   { u"BO_CARTORIO"_s, u"Cartório"_s, 60 },
                   { u"BO_PROTESTO"_s, u"Protesto"_s, 60 },
                   { u"BO_CHEQUE_DEV"_s, u"Cheque Devolvido"_s, 70 } });
    gradeLeitura(*GCheques, &m_dados->dsCheques(), u"ID_CHEQUEDEVOLVIDO"_s,
                 { { u"NR_CHEQUE"_s, u"№ Cheque"_s, 80 },
                   { u"DT_VENCIMENTO"_s, u"Data Vencimento"_s, 90 },
                   { u"VL_CHEQUE"_s, u"Valor"_s, 90 },
                   { u"NR_BANCO"_s, u"№ Banco"_s, 60 },
                   { u"DS_BANCO"_s, u"Banco"_s, 120 },
                   { u"VL_JUROS"_s, u"Juros"_s, 70 },
                   { u"VL_DESCONTO"_s, u"Desconto"_s, 70 },
                   { u"DT_BAIXA"_s, u"Data Baixa"_s, 90 },
                   { u"NR_CHEQUE_REF"_s, u"№ Cheque Ref."_s, 80 },
                   { u"NR_BANCO_REF"_s, u"№ Banco Ref."_s, 70 },
                   { u"DT_VENCIMENTO_CHEQUE_REF"_s, u"Dt. Vencimento Cheque Ref."_s, 100 } });
    // The title given to BO_POSSUI_HIST matters beyond display: GPedidoDBTableViewCellDblClick
    // recognises the column by the text "Histórico". Changing it here means changing it there too.
    gradeLeitura(*GPedido, &m_dados->dsHistoricoPedidos(), u"ID_PEDIDO"_s,
                 { { u"NR_PEDIDO"_s, u"№ Pedido"_s, 70 },
                   { u"PERC_PRODUCAO"_s, u"% Produzido"_s, 70 },
                   { u"NOME"_s, u"Modalidade"_s, 90 },
                   { u"DT_PEDIDO"_s, u"Data Pedido"_s, 90 },
                   { u"DT_EMISSAO"_s, u"Data Emissão"_s, 90 },
                   { u"DT_SAIDA"_s, u"Data Saída"_s, 90 },
                   { u"DT_PRAZO_ENTREGA"_s, u"Data Prazo Entrega"_s, 90 },
                   { u"CARGA"_s, u"Carga"_s, 60 },
                   { u"NR_ROTEIRO_CARGA"_s, u"№ Roteiro Carga"_s, 70 },
                   { u"ORDEM_PRODUCAO"_s, u"Ordem Produção"_s, 70 },
                   { u"SITUACAO"_s, u"Situação"_s, 90 },
                   { u"BO_POSSUI_HIST"_s, u"Histórico"_s, 60 },
                   { u"DS_CONDICAO_PGTO"_s, u"Condições Pagto."_s, 110 },
                   { u"DS_TIPOCOBRANCA"_s, u"Tipo Cobrança"_s, 100 },
                   { u"ID_REGIAO"_s, u"Região"_s, 60 },
                   { u"VL_TOTAL_BRUTO"_s, u"Total bruto"_s, 90 },
                   { u"VL_TOTAL_LIQUIDO"_s, u"Total Líquido"_s, 90 } });
    imagemQuandoSim(*GPedido, u"BO_POSSUI_HIST"_s, imagemHistorico());
    gradeLeitura(*GHistoricoAssistencia, &m_dados->dsHistoricoAssistencia(), u"ID_ASSISTENCIA"_s,
                 { { u"ID_ASSISTENCIA"_s, u"№ Assistência"_s, 90 },
                   { u"DT_ASSISTENCIA"_s, u"Data Assistência"_s, 100 },
                   { u"ID_REGIAO"_s, u"Região"_s, 60 },
                   { u"SITUACAO"_s, u"Situação"_s, 100 },
                   { u"CARGA"_s, u"Carga"_s, 60 },
                   { u"ORDEM_PRODUCAO"_s, u"Ordem Produção"_s, 80 } });
    // Only SITUACAO and PERC_PRODUCAO are coloured. For other columns, or when the rule returns
    // nothing, the optional stays empty and the cell keeps the grid's normal look.
    GPedido->setOnCustomDrawCell([](const Field &campo, const QVariant &valor, auto &cores) {
        std::optional<RegrasHistorico::TCores> regra;
        if (campo.fieldName() == u"SITUACAO")
            regra = RegrasHistorico::CorSituacaoPedido(valor.toString());
        else if (campo.fieldName() == u"PERC_PRODUCAO")
            regra = RegrasHistorico::CorPercentualProduzido(valor);
        if (regra)
            celula(cores, *regra);
    });
    // The due date is coloured by comparing it with the context's current date, asked for again at
    // each drawing. A null date is left alone, as there is nothing to compare.
    GDuplicata->setOnCustomDrawCell([this](const Field &campo, const QVariant &valor, auto &cores) {
        if (campo.fieldName() == u"DT_VENCIMENTO" && !valor.isNull())
            celula(cores, RegrasHistorico::CorVencimento(valor.toDate(), context().today()));
    });
    // The handler throws when an order view is already open. An exception must not escape into
    // Qt's event loop, so runShowingErrors wraps it, as it does for the other signals here that
    // run such handlers.
    connect(GPedido, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { runShowingErrors([&] { GPedidoDBTableViewCellDblClick(index); }); });
    connect(GHistoricoAssistencia, &QAbstractItemView::doubleClicked, this,
            [this] { runShowingErrors([this] { actVisualizarAssistenciaExecute(); }); });
}

// Binds the form's panels to their sources, then assembles the top line, the four pages and the
// navigation.
void TFPessoaHistorico::montarTela()
{
    TQNDataBinding::BindChildren(*m_ui->pnlCadastro, &m_dados->dsTBClientes());
    // The sales panel and the cheque summary below are bound to the same one-customer summary,
    // though they sit on different pages; the receivables summary has a source of its own.
    TQNDataBinding::BindChildren(*m_ui->pnlVendas, &m_dados->dsResumoCliente());
    TQNDataBinding::BindChildren(*m_ui->pnlResumoCheques, &m_dados->dsResumoCliente());
    TQNDataBinding::BindChildren(*m_ui->pnlResumoDuplicatas, &m_dados->dsTotalHistDup());
    TQNDataBinding::Bind(*dbRazSocTopo, &m_dados->dsTBClientes(), u"RAZAO_SOCIAL"_s);
    dbRazSocTopo->setReadOnly(true);
    // The name only mirrors the loaded customer, so it is also taken out of the tab order and
    // cannot receive focus by a click.
    dbRazSocTopo->setFocusPolicy(Qt::NoFocus);
    // Typing is limited to 0 through 2147483647. The validator does not act on setText, so codes
    // placed by the program are not checked by it.
    edCodCli->setValidator(new QIntValidator(0, std::numeric_limits<int>::max(), edCodCli));
    bCodCli->setText(u"..."_s);
    bCodCli->setToolTip(u"Consulta [F5]"_s);
    QNFunctions::SearchKey(*edCodCli, *bCodCli);
    connect(bCodCli, &QToolButton::clicked, this, [this] { runShowingErrors([this] { bCodCliClick(); }); });
    // editingFinished comes with Enter as well as with leaving the field, so both load the
    // customer. It is not emitted by setText.
    connect(edCodCli, &QLineEdit::editingFinished, this, [this] { runShowingErrors([this] { edCodCliExit(); }); });

    // The top: the customer and the three situations.
    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(u"Código"_s, this));
    topo->addWidget(edCodCli);
    topo->addWidget(bCodCli);
    topo->addWidget(dbRazSocTopo, 1);
    // Each panel is framed by a box carrying its title, since pintar replaces the label's own text
    // with the situation.
    for (auto [rotulo, titulo] : { std::pair{ pnlSituacaoFiscal, u"Situação Fiscal"_s },
                                   { pnlSituacaoComercial, u"Situação Comercial"_s },
                                   { pnlSituacaoCredito, u"Situação Crédito"_s } })
        topo->addWidget(grupo(titulo, rotulo, this));

    // "Cadastro": the register, then the addresses and contacts.
    auto *cadastro = new QWidget(this);
    auto *layoutCadastro = new QVBoxLayout(cadastro);
    // The register panel leaves its place in the .ui form here and becomes part of this page; its
    // bindings, made above, are to the widget and move with it.
    layoutCadastro->addWidget(m_ui->pnlCadastro);
    auto *enderecos = new QWidget(cadastro);
    auto *layoutEnderecos = new QVBoxLayout(enderecos);
    layoutEnderecos->addWidget(GEndereco, 2);
    auto *abasEndereco = new QTabWidget(enderecos);
    abasEndereco->addTab(GEnderecoTelefone, u"Telefone"_s);
    abasEndereco->addTab(GEnderecoEmail, u"E-mail"_s);
    layoutEnderecos->addWidget(abasEndereco, 1);
    auto *contatos = new QWidget(cadastro);
    auto *layoutContatos = new QVBoxLayout(contatos);
    layoutContatos->addWidget(GContato, 2);
    auto *abasContato = new QTabWidget(contatos);
    abasContato->addTab(GContatoTelefone, u"Telefone"_s);
    abasContato->addTab(GContatoEmail, u"E-mail"_s);
    layoutContatos->addWidget(abasContato, 1);
    auto *abas = named(new QTabWidget(cadastro), "pgCadastro");
    abas->addTab(enderecos, u"Endereço"_s);
    abas->addTab(contatos, u"Contato"_s);
    layoutCadastro->addWidget(abas, 1);
    // "Contas a Receber", "Cheques Devolvidos", "Pedidos/Assistências".
    auto *duplicatas = new QWidget(this);
    auto *layoutDuplicatas = new QVBoxLayout(duplicatas);
    layoutDuplicatas->addWidget(GDuplicata, 1);
    auto *resumos = new QHBoxLayout;
    resumos->addWidget(grupo(u"Vendas"_s, m_ui->pnlVendas, duplicatas), 2);
    resumos->addWidget(grupo(u"Resumo Duplicatas"_s, m_ui->pnlResumoDuplicatas, duplicatas), 1);
    layoutDuplicatas->addLayout(resumos);
    auto *cheques = new QWidget(this);
    auto *layoutCheques = new QVBoxLayout(cheques);
    layoutCheques->addWidget(GCheques, 1);
    layoutCheques->addWidget(grupo(u"Resumo Cheques"_s, m_ui->pnlResumoCheques, cheques));
    auto *pedidos = new QWidget(this);
    auto *layoutPedidos = new QVBoxLayout(pedidos);
    layoutPedidos->addWidget(GPedido, 3);
    auto *assistencias = named(new QLabel(u"Assistências"_s, pedidos), "pnlAssistencias");
    assistencias->setFrameShape(QFrame::StyledPanel);
    layoutPedidos->addWidget(assistencias);
    layoutPedidos->addWidget(GHistoricoAssistencia, 2);
    // The order of insertion sets the page index: 0 for the register, 1 for receivables, 2 for
    // cheques and 3 for orders and assistance.
    for (QWidget *pagina : { cadastro, duplicatas, cheques, pedidos })
        pgControle->addWidget(pagina);
    // Must list the items in the same order as the pages above, because the position in this list
    // becomes the page index. For example, itemCheques is at position 2 and opens the third page.
    const QList<TOutlookButton *> itens{ itemCadastro, itemDuplicatas, itemCheques, itemPedidos };
    for (int pagina = 0; pagina < itens.size(); ++pagina) {
        // The page number is captured by value, as the loop variable is gone by the time of a
        // click. The actions are refreshed after the switch because their state depends on the
        // current page.
        connect(itens[pagina], &QAbstractButton::clicked, this, [this, pagina] {
            pgControle->setCurrentIndex(pagina);
            templateControlEnableActions();
        });
    }

    nbHistorico->setFixedWidth(160);
    auto *corpo = new QHBoxLayout;
    corpo->addWidget(nbHistorico);
    corpo->addWidget(pgControle, 1);
    m_ui->lyPrincipal->addLayout(topo);
    m_ui->lyPrincipal->addLayout(corpo, 1);
}

bool TFPessoaHistorico::CarregarCliente(qint64 idPessoa)
{
    // Has to come before the load, so that a caller who loads a customer before showing the window
    // still finds the base's setup done.
    ensurePolished(); // the base's creation steps
    // Keeps the field in step when the code comes from outside. It does not trigger edCodCliExit,
    // so the customer is not loaded twice.
    edCodCli->setText(QString::number(idPessoa));
    return m_dados->CarregarCliente(idPessoa);
}

void TFPessoaHistorico::edCodCliExit()
{
    // Leaving an empty field is not an error: the customer already loaded stays on screen without
    // a message. Nothing is loaded while the customer dataset is being edited either.
    if (m_dados->TCliente().isEditing() || edCodCli->text().trimmed().isEmpty())
        return;
    if (!CarregarCliente(edCodCli->text().toLongLong()))
        context().Mensagem(RegrasHistorico::ClienteNaoEncontrado, QNMessageDlg::mtWarning);
}

void TFPessoaHistorico::bCodCliClick()
{
    // The search is an optional service; without one the button does nothing.
    if (m_dados->TCliente().isEditing() || !m_servicos.ConsultarCliente)
        return;
    // No value means that nothing was chosen, and the code and the customer stay as they were.
    if (const std::optional<qint64> id = m_servicos.ConsultarCliente()) {
        edCodCli->setText(QString::number(*id));
        edCodCli->setFocus();
        // Called directly because setText emits no editingFinished; this way a searched code
        // follows the same checks and gives the same message as a typed one.
        edCodCliExit();
    }
}

void TFPessoaHistorico::verificarSituacaoCliente()
{
    // Without a customer there is no situation to show, so the panels are left as they are.
    if (m_dados->TCliente().isEmpty())
        return;
    // The summary row may be missing even for a loaded customer. The fiscal and credit rules then
    // receive an empty string and decide what to show, while the commercial situation comes from
    // the customer's own row and does not depend on the summary.
    const bool resumo = !m_dados->TResumoCliente().isEmpty();
    pintar(*pnlSituacaoFiscal,
           RegrasHistorico::SituacaoFiscal(resumo ? m_dados->TResumoCliente().fieldByName(u"SITUACAO_FISCAL").asString()
                                                  : QString()));
    if (const auto comercial
        = RegrasHistorico::SituacaoComercial(m_dados->TCliente().fieldByName(u"SITUACAO_COMERCIAL").asString()))
        pintar(*pnlSituacaoComercial, *comercial);
    pintar(*pnlSituacaoCredito,
           RegrasHistorico::SituacaoCredito(
               resumo ? m_dados->TResumoCliente().fieldByName(u"SITUACAO_CREDITO").asString() : QString()));
}

// Runs after a load, a page change and a fetch, so it works out each state anew from the current
// page and datasets instead of relying on earlier calls.
void TFPessoaHistorico::templateControlEnableActions()
{
    TFStandardTemplateForm::templateControlEnableActions();
    // The base comes first and may report that actions are not to be enabled at present; the
    // screen's own bars and actions are then left untouched.
    if (!boEnableActions())
        return;
    HideEditingToolBars();
    // Index 3 is the orders and assistance page, as set by the order of insertion in montarTela.
    const bool pagina = pgControle->currentIndex() == 3;
    const bool cliente = temLinhas(m_dados->TCliente());
    ShowHideToolbar(barPedido, pagina);
    ShowHideToolbar(barAssistencia, pagina);
    // Viewing needs a row in the matching list, whereas fetching below needs only a loaded
    // customer: an empty list is a normal reason to ask the server.
    actVisualizarPedido->setEnabled(pagina && temLinhas(m_dados->THistoricoPedidos()));
    actVisualizarAssistencia->setEnabled(pagina && temLinhas(m_dados->THistoricoAssistencia()));
    actBuscarPedidos->setEnabled(pagina && cliente);
    actBuscarAssistencias->setEnabled(pagina && cliente);
}

void TFPessoaHistorico::actVisualizarPedidoExecute()
{
    // Only one order view may be open at a time; it is found by its object name. The test comes
    // before the one for rows, so the message appears even when the list is empty.
    if (QNFunctions::FindOpenForm(u"FVisualizarPedido"_s))
        throw Exception(RegrasHistorico::PedidoEmUso);
    if (!temLinhas(m_dados->THistoricoPedidos()))
        return;
    TFVisualizarPedido::AbrirVisualizarPedido(
        context(), m_dados->THistoricoPedidos().fieldByName(u"ID_PEDIDO").asLargeInt(),
        m_dados->THistoricoPedidos().fieldByName(u"CD_EMPRESA").asLargeInt(), m_servicos.AbrirTela);
}

// Follows the same steps as the order action, with its own form name; the request is identified by
// its number alone, while an order also needs its company.
void TFPessoaHistorico::actVisualizarAssistenciaExecute()
{
    if (QNFunctions::FindOpenForm(u"FVisualizarAssistencia"_s))
        throw Exception(RegrasHistorico::AssistenciaEmUso);
    if (!temLinhas(m_dados->THistoricoAssistencia()))
        return;
    TFVisualizarAssistencia::AbrirVisualizarAssistencia(
        context(), m_dados->THistoricoAssistencia().fieldByName(u"ID_ASSISTENCIA").asLargeInt(), m_servicos.AbrirTela);
}

void TFPessoaHistorico::GPedidoDBTableViewCellDblClick(const QModelIndex &index)
{
    // Tested here as well as in the action below, so that the block history dialog does not open
    // either while an order view is in use.
    if (QNFunctions::FindOpenForm(u"FVisualizarPedido"_s))
        throw Exception(RegrasHistorico::PedidoEmUso);
    // The column is recognised by its title, not its position, so it is still found if columns are
    // moved.
    const bool colunaHistorico = index.model()->headerData(index.column(), Qt::Horizontal).toString() == u"Histórico"_s;
    if (colunaHistorico && m_dados->THistoricoPedidos().fieldByName(u"BO_POSSUI_HIST").asString() == u"S") {
        // The block history is read only when asked for, and has to be loaded before the dialog is
        // built on its dataset.
        m_dados->AbrirHistoricoPedido();
        TFPedidoModalHistorico dialogo(m_dados->THistPedidoBloqueado(), this);
        dialogo.exec();
        // Ends here so that a double-click on this column does not open the order as well. With a
        // value other than "S" the click falls through to the order view, as in the other columns.
        return;
    }
    actVisualizarPedidoExecute();
}

void TFPessoaHistorico::actBuscarPedidosExecute()
{
    buscar(true);
}

void TFPessoaHistorico::actBuscarAssistenciasExecute()
{
    buscar(false);
}

// Connects, fetches orders (true) or assistance requests (false) for the loaded customer, and
// disconnects. The whole exchange runs within this call, with a connection object that lasts only
// that long.
void TFPessoaHistorico::buscar(bool pedidos)
{
    if (!temLinhas(m_dados->TCliente()))
        return;
    // Declared before dm because a callback held by dm writes to it. The no-connection notice is
    // only stored there and shown once Conectar has failed.
    QString aviso;
    // The services are given by position, so the empty entries hold the places of those not
    // supplied here. The login falls back to this screen's own dialog when the caller provided
    // none.
    TdmAtualizacaoDadosDM dm(TServicosAtualizacaoDados{
        {},
        [&aviso](const QString &) { aviso = RegrasHistorico::SemConexao; },
        [this](const QString &texto) { context().Mensagem(texto, QNMessageDlg::mtError); },
        m_servicos.Login ? m_servicos.Login
                         : [this](const QString &usuario) { return PedirLoginSincronizacao(context(), this, usuario); },
        {},
        {},
        {},
        m_servicos.SenhaLogin,
    });
    // A supplied service decides the address and port; otherwise both come from the INI file, with
    // defaults for missing entries. The two branches must yield the same pair type for the
    // conditional to compile.
    auto [endereco, porta] = m_servicos.Servidor ? m_servicos.Servidor() : [] {
        const TIniFile ini(ConfiguracaoSistema::ArquivoIni());
        return std::pair{
            ini.ReadString(u"CONF. INTERNET"_s, u"ENDERECO_IP"_s, ConfiguracaoSistema::EnderecoServidorPadrao()),
            ConfiguracaoSistema::ParaInteiro(ini.ReadString(
                u"CONF. INTERNET"_s, u"PORTA"_s, QString::fromLatin1(ConfiguracaoSistema::PortaPadraoSincronismo)))
        };
    }();
    // Runs on each way out, including the early return and an exception, so the cursor and the
    // connection are not left behind. Being declared after dm, it is destroyed first and dm is
    // still alive when it disconnects. The actions are refreshed last, when any fetched rows are
    // in place.
    const auto fim = qScopeGuard([&] {
        QGuiApplication::restoreOverrideCursor();
        dm.Desconectar();
        templateControlEnableActions();
    });
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (!dm.Conectar(endereco, porta, context().transaction())) {
        // An empty notice means the no-connection callback did not run; error texts reach the user
        // through the other callback, so nothing is added here.
        if (!aviso.isEmpty())
            context().Mensagem(aviso, QNMessageDlg::mtWarning);
        return;
    }
    // Zero is the only result that needs a message, which names the customer; otherwise the lists
    // on the page show the outcome.
    if (m_dados->Buscar(pedidos, dm.ClienteSocket()) == 0)
        context().Mensagem(RegrasHistorico::SemPedidos(m_dados->TCliente().fieldByName(u"RAZAO_SOCIAL").asString()),
                           QNMessageDlg::mtInformation);
}
