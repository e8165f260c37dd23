/*
 * Shows a customer's history: registration, credit situation, receivables, cheques, orders and
 * last products, each on its own page. A change of the code is passed to m_dados at once, but the
 * customer is opened only when the edited field is left. edCodCliExit then opens the customer,
 * repaints the situation panels, updates the actions and shows warnings, in that order. The
 * navigation buttons open their lists on demand, and double clicks lead on to other screens. The
 * functions in m_servicos, where set, replace the modal dialogs, the customer search and the
 * showing of screens.
 */
#include "client/backoffice/HistoricoClientes.h"

#include "client/backoffice/AlertaCliente.h"
#include "client/backoffice/ClientesConsulta.h"
#include "client/backoffice/ClientesHistoricoCred.h"
#include "client/backoffice/ClientesHistoricoObs.h"
#include "client/backoffice/DuplicatasConsulta.h"
#include "client/backoffice/HistoricoClientesDados.h"
#include "client/backoffice/HistoricoClientesRegras.h"
#include "client/backoffice/NFSaida.h"
#include "client/backoffice/RelHistCliente.h"
#include "client/backoffice/TelasLeitura.h"
#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "platform/report/ReportOutput.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNTemplateControl.h"
#include "qn/controls/edits/QNDataBinding.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/controls/visual/QNOutlookBar.h"
#include "qn/utils/QNFunctions.h"
#include "qn/utils/QNMontarUi.h"
#include "qn/utils/QNNamed.h"
#include "ui_HistoricoClientes.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QIntValidator>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QScreen>
#include <QShortcut>

using namespace Qt::StringLiterals;
using namespace TelasLeitura;
namespace Regras = HistoricoClientesRegras;

namespace {

// The colour goes into the palette, and autoFillBackground makes the widget paint it: a label does
// not fill its own background by default. QColor::fromRgb ignores any alpha in the value, so the
// panels are opaque.
void pintarPainel(QWidget &painel, const Regras::Painel &cores)
{
    QPalette paleta = painel.palette();
    paleta.setColor(QPalette::Window, QColor::fromRgb(cores.fundo));
    paleta.setColor(QPalette::WindowText, QColor::fromRgb(cores.fonte));
    painel.setPalette(paleta);
    painel.setAutoFillBackground(true);
}

void pintarRotulo(QLabel &rotulo, const Regras::Painel &cores)
{
    pintarPainel(rotulo, cores);
    rotulo.setText(cores.texto);
}

// A rule without a family keeps the grid's own font and size; one with a family is drawn at 9
// points. Bold is set either way, so a rule can also turn it off.
void pintarCelula(TQNcxGridDBTableView::TCellColors &cores, const Regras::CoresCelula &regra)
{
    cores.fontColor = QColor::fromRgb(regra.fonte);
    cores.brush = QColor::fromRgb(regra.fundo);
    if (!regra.familia.isEmpty()) {
        cores.font.setFamily(regra.familia);
        cores.font.setPointSize(9);
    }
    cores.font.setBold(regra.negrito);
}

// A screen the history opens again comes to the front.
void trazerParaFrente(QWidget &tela)
{
    // Inside an MDI area the form is the content of a subwindow, and it is the subwindow that has
    // to be activated. A form in a window of its own is activated directly.
    if (auto *janela = qobject_cast<QMdiSubWindow *>(tela.parentWidget()); janela && janela->mdiArea())
        janela->mdiArea()->setActiveSubWindow(janela);
    else
        tela.activateWindow();
}

} // namespace

// The widget pointers are read from m_ui and the navigation items are made on nbHistorico, so both
// have to be declared in the class before the members that use them. The grids are created here
// but get their places only in montarGrades.
TFHistoricoClientes::TFHistoricoClientes(const TScreenContext &context, const TContextoPedidos &filial,
                                         TServicosHistoricoClientes servicos, QWidget *parent)
    : TFStandardTemplateForm(context, parent)
    , m_ui(montarUi<Ui::TFHistoricoClientes>(*this))
    , m_dados(
          fontePrincipal(new THistoricoClientesDados(context, filial, this), &THistoricoClientesDados::dsTBClientes))
    , edCodCli(m_ui->edCodCli)
    , bCodCli(m_ui->bCodCli)
    , bCadastro(m_ui->bCadastro)
    , pAtivo(m_ui->pAtivo)
    , PLiberado(m_ui->PLiberado)
    , PChequeDev(m_ui->PChequeDev)
    , LChequeDev(m_ui->LChequeDev)
    , PObservacoes(m_ui->PObservacoes)
    , PConsultaCredito(m_ui->PConsultaCredito)
    , bConsultaCred(m_ui->bConsultaCred)
    , bObservacoes(m_ui->bObservacoes)
    , pgHistorico(m_ui->pgHistorico)
    , nbHistorico(named(new TQNOutlookBar(this), "nbHistorico"))
    , itemDuplicatas(itemNavegacao(nbHistorico, "nbgHistorico", u"Histórico cliente"_s, u"Duplicatas"_s))
    , itemCheques(itemNavegacao(nbHistorico, "nbgHistorico", u"Histórico cliente"_s, u"Cheques"_s))
    , itemPedidos(itemNavegacao(nbHistorico, "nbgHistorico", u"Histórico cliente"_s, u"Pedidos"_s))
    , itemProdutos(itemNavegacao(nbHistorico, "nbgHistorico", u"Histórico cliente"_s, u"Produtos"_s))
    , GDuplicatas(named(new TQNcxGridDBTableView(this), "GDuplicatas"))
    , GChequesDev(named(new TQNcxGridDBTableView(this), "GChequesDev"))
    , GPedidos(named(new TQNcxGridDBTableView(this), "GPedidos"))
    , GTotalPedidos(named(new TQNcxGridDBTableView(this), "GTotalPedidos"))
    , GProdutos(named(new TQNcxGridDBTableView(this), "GProdutos"))
    , m_servicos(std::move(servicos))
{
    setObjectName(u"FHistoricoClientes"_s);
    setWindowTitle(u"Histórico de Clientes"_s);
    for (auto [item, nome] : { std::pair{ itemDuplicatas, "itemDuplicatas" },
                               { itemCheques, "itemCheques" },
                               { itemPedidos, "itemPedidos" },
                               { itemProdutos, "itemProdutos" } })
        item->setObjectName(QString::fromLatin1(nome));
    montarGrades();
    montarTela();
    connect(actPrint, &QAction::triggered, this, [this] { runShowingErrors([this] { actPrintExecute(); }); });
}

// Detaching happens in the destructor's body, while m_ui and the other members still exist; they
// are destroyed after it.
TFHistoricoClientes::~TFHistoricoClientes()
{
    detachDataSets();
}

// Ties each grid to its data source, then adds the cell colours, the double clicks and the places
// in the designed layouts. The captions and widths are all set here, so a new column of a query
// shows up only once it is listed.
void TFHistoricoClientes::montarGrades()
{
    gradeLeitura(*GDuplicatas, &m_dados->dsFTNFSaidaDup(), u"CODEMP;CODFIL;DUPLICATA;NOTAFISC"_s,
                 { { u"DUPLICATA"_s, u"Duplicata"_s, 80 },
                   { u"DTEMISSAO"_s, u"Emissão"_s, 80 },
                   { u"TIPOVENC"_s, u"Vencimento"_s, 90 },
                   { u"DIAS_ATRASO"_s, u"Dias atraso"_s, 60 },
                   { u"DTBAIXA"_s, u"Data baixa"_s, 80 },
                   { u"TIPOBAIXA"_s, u"Tipo baixa"_s, 80 },
                   { u"VALOR"_s, u"Valor"_s, 90 },
                   { u"COBRANCA"_s, u"Tipo cobrança"_s, 120 },
                   { u"DATA_REMESSA"_s, u"Dt.Remessa"_s, 80 },
                   { u"NOSSONUM"_s, u"Nosso nº"_s, 100 },
                   { u"JUROS"_s, u"Juros"_s, 70 },
                   { u"DESCONTOS"_s, u"Descontos"_s, 70 },
                   { u"ABATIMENTO"_s, u"Abatimento"_s, 70 },
                   { u"CARTORIO"_s, u"Cartório?"_s, 50 },
                   { u"DT_CARTORIO"_s, u"Data cartório"_s, 80 },
                   { u"PROTESTADO"_s, u"Protestado?"_s, 50 },
                   { u"DT_PROTESTO"_s, u"Data protesto"_s, 80 },
                   { u"NF_DEVOL"_s, u"NF. Devolução"_s, 70 },
                   { u"DT_DEVOL"_s, u"Data devolução"_s, 80 },
                   { u"SITUACAO"_s, u"Situação"_s, 80 },
                   { u"DTVENC"_s, u"DTVENC"_s, 0, false } });
    gradeLeitura(*GChequesDev, &m_dados->dsCRChequesDev(), u"CHEQUE"_s,
                 { { u"CHEQUE"_s, u"Nº Cheque"_s, 70 },
                   { u"BANCO"_s, u"Banco"_s, 50 },
                   { u"VALOR"_s, u"Valor"_s, 80 },
                   { u"JUROS"_s, u"Juros"_s, 70 },
                   { u"DESCONTOS"_s, u"Descontos"_s, 70 },
                   { u"DTVENC"_s, u"Vecimento"_s, 80 },
                   { u"CHEQUE_NUM"_s, u"Nº Cheque pré"_s, 80 },
                   { u"CHEQUE_BCO"_s, u"Banco cheque pré"_s, 60 },
                   { u"CHEQUE_VCT"_s, u"Vencimento cheque pré"_s, 80 },
                   { u"CHEQUE_DEV"_s, u"Devolvido?"_s, 50 },
                   { u"CODREP"_s, u"Representante"_s, 60 },
                   { u"NOMEREP"_s, u"Razão social"_s, 160 },
                   { u"LOTE"_s, u"Nº lote depósito"_s, 70 },
                   { u"DTBAIXA"_s, u"Data baixa"_s, 80 },
                   { u"TIPOBAIXA"_s, u"Tipo baixa"_s, 70 } });
    gradeLeitura(*GPedidos, &m_dados->dsVDPedidos(), u"PEDIDO;TIPO"_s,
                 { { u"PEDIDO"_s, u"Nº pedido"_s, 70 },
                   { u"DTPEDIDO"_s, u"Data pedido"_s, 80 },
                   { u"DTSISTEMA"_s, u"Data sistema"_s, 80 },
                   { u"DTEMISSAO"_s, u"Data emissão"_s, 80 },
                   { u"DTSAIDA"_s, u"Data saída"_s, 80 },
                   { u"CARGA"_s, u"Carga"_s, 50 },
                   { u"ROTEIRO"_s, u"Roteiro"_s, 50 },
                   { u"ORDPRO"_s, u"Ordem produção"_s, 60 },
                   { u"SITUACAO"_s, u"Situação"_s, 100 },
                   { u"CONDPAGAMENTO"_s, u"Condições pagamento"_s, 130 },
                   { u"VALOR_NOTA"_s, u"Valor pedido"_s, 90 } });
    gradeLeitura(
        *GTotalPedidos, &m_dados->dsTotaisPedidos(), u"SITUACAO"_s,
        { { u"SITUACAO"_s, u"Situação"_s, 90 }, { u"QUANT"_s, u"Quant."_s, 45 }, { u"VALOR"_s, u"Valor"_s, 90 } });
    gradeLeitura(*GProdutos, &m_dados->dsTBUltimosProdutos(), u"NOTAFISC;CODPRO"_s,
                 { { u"CD_MODDOC_GOV"_s, u"Modelo"_s, 45 },
                   { u"SERIE"_s, u"Série"_s, 35 },
                   { u"NR_NOTAFISCAL"_s, u"Nº nota fiscal"_s, 70 },
                   { u"DTEMISSAO"_s, u"Data emissão"_s, 80 },
                   { u"CODREF"_s, u"Código produto"_s, 70 },
                   { u"DESCRICAO"_s, u"Nome do produto"_s, 200 },
                   { u"PEDIDO"_s, u"Nº pedido"_s, 70 },
                   { u"QUANT"_s, u"Quantidade"_s, 60 },
                   { u"PVENDA"_s, u"Preço venda"_s, 80 },
                   { u"DESCONTO"_s, u"Valor desconto"_s, 80 },
                   { u"ACRESCIMO"_s, u"Valor acréscimo"_s, 80 },
                   { u"TOT_PRODUTO"_s, u"Total produto"_s, 80 },
                   { u"VALORIPI"_s, u"Valor IPI"_s, 70 },
                   { u"TOT_LIQUIDO"_s, u"Total líquido"_s, 80 },
                   { u"CODPRO"_s, u"CODPRO"_s, 0, false },
                   { u"PRECO_ORIGINAL"_s, u"PRECO_ORIGINAL"_s, 0, false } });

    GDuplicatas->setOnCustomDrawCell([](const Field &campo, const QVariant &valor, auto &cores) {
        // Only the situation column is coloured, and only for a situation that has a rule; other
        // cells keep the colours the grid gave them.
        if (campo.fieldName() == u"SITUACAO")
            if (const auto regra = Regras::CorSituacaoNota(valor.toString()))
                pintarCelula(cores, *regra);
    });
    GPedidos->setOnCustomDrawCell([](const Field &campo, const QVariant &valor, auto &cores) {
        // The order number has a fixed background, while the situation's colours depend on its
        // value.
        if (campo.fieldName() == u"PEDIDO")
            cores.brush = QColor::fromRgb(Regras::Aqua);
        else if (campo.fieldName() == u"SITUACAO")
            if (const auto regra = Regras::CorSituacaoPedido(valor.toString()))
                pintarCelula(cores, *regra);
    });
    GProdutos->setOnCustomDrawCell([](const Field &campo, const QVariant &, auto &cores) {
        if (campo.fieldName() == u"NR_NOTAFISCAL")
            cores.brush = QColor::fromRgb(Regras::Aqua);
    });
    for (TQNcxGridDBTableView *grade : { GDuplicatas, GChequesDev })
        connect(grade, &QAbstractItemView::doubleClicked, this,
                [this] { runShowingErrors([this] { GDuplicatasDblClick(); }); });
    connect(GProdutos, &QAbstractItemView::doubleClicked, this,
            [this] { runShowingErrors([this] { GProdutosDblClick(); }); });
    m_ui->lyGDuplicatas->addWidget(GDuplicatas);
    m_ui->lyGChequesDev->addWidget(GChequesDev);
    m_ui->lyGPedidos->addWidget(GPedidos);
    m_ui->lyGTotalPedidos->addWidget(GTotalPedidos);
    m_ui->lyGProdutos->addWidget(GProdutos);
    // Three parts to one: of 800 pixels to share, the first item gets about 600 and the second
    // 200.
    m_ui->lytsPedidos->setStretch(0, 3);
    m_ui->lytsPedidos->setStretch(1, 1);
    // Wide screens fit the cheques to the grid's width.
    if (const QScreen *tela = QGuiApplication::primaryScreen(); tela && tela->geometry().width() > 1350)
        GChequesDev->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

// Binds the panels to their data sources and connects the signals. It ends in the state of a form
// without a customer: the registration page in front and the credit and remarks buttons disabled.
void TFHistoricoClientes::montarTela()
{
    TQNDataBinding::BindChildren(*m_ui->pnlCadastro, &m_dados->dsTBClientes());
    TQNDataBinding::BindChildren(*m_ui->pnlCompras, &m_dados->dsTBClientes());
    TQNDataBinding::Bind(*m_ui->edNomeCliente, &m_dados->dsTBClientes(), u"RAZSOC"_s);
    TQNDataBinding::BindChildren(*m_ui->pnlTotaisDuplicatas, &m_dados->dsTotaisDuplicatas());
    TQNDataBinding::BindChildren(*m_ui->pnlMediaAtraso, &m_dados->dsMediaAtraso());
    TQNDataBinding::BindChildren(*m_ui->pnlTotalCheques, &m_dados->dsTotalChequesDev());
    m_ui->edNomeCliente->setMaximumWidth(QWIDGETSIZE_MAX);
    const QList<std::pair<QLineEdit *, QString>> cores{
        { m_ui->edVENCIDAS, u"background-color: red; color: white;"_s },
        { m_ui->edVENCENDO, u"background-color: yellow;"_s },
        { m_ui->edAVENCER, u"background-color: rgb(192, 220, 192);"_s },
    };
    for (const auto &[edit, estilo] : cores)
        edit->setStyleSheet(estilo);
    // The font is copied into the lambda, made bold there and returned; without mutable the
    // captured copy could not be changed.
    LChequeDev->setFont([f = LChequeDev->font()]() mutable {
        f.setBold(true);
        return f;
    }());
    // These two take over the font of LChequeDev, so this has to come after it was made bold.
    for (QLabel *painel : { pAtivo, PLiberado })
        painel->setFont(LChequeDev->font());

    edCodCli->setValidator(new QIntValidator(0, 99999999, edCodCli));
    QNFunctions::SearchKey(*edCodCli, *bCodCli);
    // The shortcut works only while the focus is in this form or one of its children, so F2 in
    // another window of the program does not reach it.
    auto *f2 = new QShortcut(QKeySequence(Qt::Key_F2), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(f2, &QShortcut::activated, bCadastro, &QPushButton::click);
    connect(bCodCli, &QToolButton::clicked, this, [this] { runShowingErrors([this] { bCodCliClick(); }); });
    // editingFinished also comes when the field is left untouched. Testing the modified flag, and
    // clearing it afterwards, keeps the customer from being opened again each time the focus
    // passes through.
    connect(edCodCli, &QLineEdit::editingFinished, this, [this] {
        if (edCodCli->isModified())
            runShowingErrors([this] { edCodCliExit(); });
        edCodCli->setModified(false);
    });
    // textChanged comes for setText as well as for typing, so a code put in by bCodCliClick also
    // reaches m_dados. The registration page comes to the front because the other pages may still
    // show lists of the previous code.
    connect(edCodCli, &QLineEdit::textChanged, this, [this] {
        m_dados->setCodCli(codCli());
        pgHistorico->setCurrentWidget(m_ui->tsCadastro);
    });
    // The receivables page is turned by the signal and not by the button, so it follows whichever
    // caller opens the list.
    connect(m_dados, &THistoricoClientesDados::duplicatasAbertas, this,
            [this] { mostrarPagina(m_ui->tsDuplicatas, GDuplicatas); });
    connect(bCadastro, &QPushButton::clicked, this, [this] { pgHistorico->setCurrentWidget(m_ui->tsCadastro); });
    connect(bConsultaCred, &QPushButton::clicked, this, [this] { runShowingErrors([this] { bConsultaCredClick(); }); });
    connect(bObservacoes, &QPushButton::clicked, this, [this] { runShowingErrors([this] { bObservacoesClick(); }); });
    // A table of buttons and their methods, so that all four are connected in the same way.
    const QList<std::pair<TOutlookButton *, void (TFHistoricoClientes::*)()>> itens{
        { itemDuplicatas, &TFHistoricoClientes::itemDuplicatasClick },
        { itemCheques, &TFHistoricoClientes::itemChequesClick },
        { itemPedidos, &TFHistoricoClientes::itemPedidosClick },
        { itemProdutos, &TFHistoricoClientes::itemProdutosClick },
    };
    // The method pointer is copied into the lambda, since the table is gone by the time a button
    // is clicked.
    for (const auto &[item, clique] : itens)
        connect(item, &QAbstractButton::clicked, this,
                [this, clique = clique] { runShowingErrors([this, clique] { (this->*clique)(); }); });
    nbHistorico->setFixedWidth(150);
    // Inserting the bar at position 0 moves what stood there to position 1, which then gets the
    // stretch and takes the remaining width.
    m_ui->lyCorpo->insertWidget(0, nbHistorico);
    m_ui->lyCorpo->setStretch(1, 1);
    pgHistorico->setCurrentWidget(m_ui->tsCadastro);
    // Both stay disabled until AtualizarSituacaoCliente finds something for them to show.
    bConsultaCred->setEnabled(false);
    bObservacoes->setEnabled(false);
}

// The page is chosen again after the base class has run, so the form starts on the registration.
void TFHistoricoClientes::FormCreate()
{
    TFStandardTemplateForm::FormCreate();
    pgHistorico->setCurrentWidget(m_ui->tsCadastro);
}

// The code gets the focus only while no customer is loaded; coming back to a loaded history leaves
// the focus where it was.
void TFHistoricoClientes::FormActivate()
{
    TFStandardTemplateForm::FormActivate();
    if (!temLinhas(m_dados->TTBClientes()))
        edCodCli->setFocus();
}

// The base class sets the actions first and this narrows them: the screen only reads, so adding,
// editing and removing are always off. edCodCliExit calls it directly, because printing depends on
// the customer just opened.
void TFHistoricoClientes::templateControlEnableActions()
{
    TFStandardTemplateForm::templateControlEnableActions();
    if (!boEnableActions())
        return;
    HideToolBar(toolBarActionEdit);
    HideToolBar(toolBarSave);
    for (TQNAction *acao : { actAdd, actEdit, actRemove })
        acao->setEnabled(false);
    actPrint->setEnabled(temLinhas(m_dados->TTBClientes()));
}

// An empty text, or one that is not a number, gives 0, which edCodCliExit takes as the wish to
// close.
qint64 TFHistoricoClientes::codCli() const
{
    return edCodCli->text().trimmed().toLongLong();
}

// With ExecutarDialogo set, the dialog is handed over to it and its answer stands for the result
// of exec().
int TFHistoricoClientes::executar(QDialog &dialogo)
{
    return m_servicos.ExecutarDialogo ? m_servicos.ExecutarDialogo(dialogo) : dialogo.exec();
}

// The page is turned first, because a widget on a hidden page cannot take the focus yet.
void TFHistoricoClientes::mostrarPagina(QWidget *pagina, QWidget *foco)
{
    pgHistorico->setCurrentWidget(pagina);
    foco->setFocus();
}

// Code 0 closes the screen, and an unknown code warns and goes back to the field. For a customer
// that was found, an invalid registration number only warns, and the alert comes last.
void TFHistoricoClientes::edCodCliExit()
{
    if (codCli() == 0) {
        // Its window, once the edit's signal is over.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Within an MDI area the subwindow is closed, since closing just the form would
                // leave its frame behind. The queued call is tied to this form and is dropped if
                // the form is destroyed first.
                if (auto *janela = qobject_cast<QMdiSubWindow *>(parentWidget()))
                    janela->close();
                else
                    close();
            },
            Qt::QueuedConnection);
        return;
    }
    {
        // The block ends before the first message, so the wait cursor is gone when a dialog asks
        // for an answer. The guard restores it also when opening the data throws.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restaurar = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        m_dados->AbrirCliente();
        // The customer has to be open by now: both this call and the next one check whether it has
        // rows.
        AtualizarSituacaoCliente();
        templateControlEnableActions();
    }
    if (m_dados->TTBClientes().isEmpty()) {
        context().Mensagem(Regras::ClienteNaoEncontrado, QNMessageDlg::mtWarning, QNMessageDlg::mbOK,
                           QNMessageDlg::mbOK);
        edCodCli->setFocus();
        return;
    }
    if (!m_dados->VerificarInscricao())
        context().Mensagem(Regras::InscricaoInvalida, QNMessageDlg::mtWarning, QNMessageDlg::mbOK, QNMessageDlg::mbOK);
    alertaCliente();
}

// Called only after the customer was found, so there is a row to read. A blank alert opens
// nothing. The dialog works on the customer's own data set, not on a copy, and is gone before this
// method returns.
void TFHistoricoClientes::alertaCliente()
{
    if (m_dados->TTBClientes().fieldByName(u"ALERTA_PLUVAN").asString().trimmed().isEmpty())
        return;
    TFAlertaCliente alerta(context(), this);
    alerta.dsAlertaCliente->setDataSet(&m_dados->TTBClientes());
    executar(alerta);
}

// Gets the situation from m_dados in one piece and spreads it over the panels and the two buttons.
// It runs for an unknown code too, so that nothing of the previous customer stays on the screen.
void TFHistoricoClientes::AtualizarSituacaoCliente()
{
    const bool cliente = temLinhas(m_dados->TTBClientes());
    const Regras::Situacao situacao = m_dados->AbrirSituacao();
    pintarRotulo(*pAtivo, situacao.ativo);
    pintarRotulo(*PLiberado, situacao.liberado);
    // Without a customer the active and released panels would make a statement about nobody, so
    // their text is cleared and their colours go back to the inherited ones, undoing the painting
    // just above.
    if (!cliente) {
        for (QLabel *painel : { pAtivo, PLiberado }) {
            painel->setPalette(QPalette());
            painel->clear();
        }
    }
    pintarRotulo(*PObservacoes, situacao.observacao);
    pintarRotulo(*PConsultaCredito, situacao.consulta);
    // The panel takes only the colours; the text of the same rule goes to the label, painted alike
    // so that no edge shows.
    pintarPainel(*PChequeDev, situacao.chequeDev);
    pintarRotulo(*LChequeDev, situacao.chequeDev);
    bObservacoes->setEnabled(situacao.botaoObservacao);
    bConsultaCred->setEnabled(situacao.botaoConsulta);
}

void TFHistoricoClientes::itemDuplicatasClick()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restaurar = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    m_dados->AbrirDuplicatas(); // the page follows duplicatasAbertas
}

// The page is turned only after the list has opened, so a failure leaves the user on the page they
// were on. itemPedidosClick and itemProdutosClick work the same way.
void TFHistoricoClientes::itemChequesClick()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restaurar = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    m_dados->AbrirCheques();
    mostrarPagina(m_ui->tsCheques, GChequesDev);
}

void TFHistoricoClientes::itemPedidosClick()
{
    // The guard puts the cursor back on every way out, including an error thrown while the orders
    // are opened.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restaurar = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    m_dados->AbrirPedidos();
    mostrarPagina(m_ui->tsPedidos, GPedidos);
}

void TFHistoricoClientes::itemProdutosClick()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restaurar = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    // Opened at each click, so the list is asked for again with the code m_dados holds by then.
    m_dados->AbrirProdutos();
    mostrarPagina(m_ui->tsUltimasCompras, GProdutos);
}

// An empty optional means that the search was cancelled, and the field then keeps its code.
// ConsultarCliente, when set, takes the place of the search dialog.
void TFHistoricoClientes::bCodCliClick()
{
    std::optional<qint64> escolhido;
    if (m_servicos.ConsultarCliente) {
        escolhido = m_servicos.ConsultarCliente();
    } else {
        TFClientesConsulta consulta(context(), this);
        if (executar(consulta) == QDialog::Accepted)
            escolhido = consulta.IdPessoa();
    }
    if (!escolhido)
        return;
    edCodCli->setText(QString::number(*escolhido));
    // setText clears the modified flag, and the handler of editingFinished passes over an
    // unmodified edit, so the flag has to be set by hand after the text.
    edCodCli->setModified(true);
    edCodCli->setFocus();
}

// The consultation is named by company, customer and date; the time of DATACONS is dropped.
// Without a row there is no date to pass, so nothing opens.
void TFHistoricoClientes::bConsultaCredClick()
{
    if (!temLinhas(m_dados->TConsultaCredito()))
        return;
    TFClientesHistoricoCred credito(context(), m_dados->filial().codEmp, codCli(),
                                    m_dados->TConsultaCredito().fieldByName(u"DATACONS").asDateTime().date(), this);
    executar(credito);
}

// Works like bConsultaCredClick, except that the remark is found by its sequence number, read as
// 64 bits.
void TFHistoricoClientes::bObservacoesClick()
{
    if (!temLinhas(m_dados->TObservacoes()))
        return;
    TFClientesHistoricoObs observacao(context(), m_dados->filial().codEmp, codCli(),
                                      m_dados->TObservacoes().fieldByName(u"SEQUENCIA").asLargeInt(), this);
    executar(observacao);
}

void TFHistoricoClientes::actPrintExecute()
{
    if (!temLinhas(m_dados->TTBClientes()))
        return;
    // The report dialog gets a reference to this form's data, not a copy. It lives only during
    // executar, so it cannot outlast m_dados.
    TFRelHistCliente relatorio(context(), *m_dados, m_servicos.MostrarRelatorio, this);
    executar(relatorio);
}

// The instalment current in the receivables list, in a query of its own.
void TFHistoricoClientes::GDuplicatasDblClick()
{
    if (!temLinhas(m_dados->TFTNFSaidaDup()))
        return;
    // Created without a parent, as a screen of its own; AbrirTela, when set, shows it in place of
    // show().
    auto *tela = new TFDuplicatasConsulta(context(), m_dados->filial());
    if (m_servicos.AbrirTela)
        m_servicos.AbrirTela(tela);
    else
        tela->show();
    // Setting the text from code does not emit editingFinished, so the step that follows leaving
    // the field is called directly, with the screen already open.
    tela->edDuplicata->setText(m_dados->TFTNFSaidaDup().fieldByName(u"DUPLICATA").asString());
    tela->edDuplicataExit();
}

// The invoice of the item in the open invoice viewer, or in a new one.
void TFHistoricoClientes::GProdutosDblClick()
{
    if (!temLinhas(m_dados->TTBUltimosProdutos()))
        return;
    // Looks the viewer up by object name. The cast gives nullptr when none is open or the form
    // found is of another class, and a new viewer is then made.
    auto *tela = qobject_cast<TFNFSaida *>(QNFunctions::FindOpenForm(u"FNFSaida"_s));
    if (tela) {
        trazerParaFrente(*tela);
    } else {
        // Shown before the invoice is loaded, so new and reused viewers both go through the same
        // final call.
        tela = new TFNFSaida(context(), m_dados->filial());
        if (m_servicos.AbrirTela)
            m_servicos.AbrirTela(tela);
        else
            tela->show();
    }
    // By its internal number: a printed number may stand for two series.
    tela->AbrirNotaFiscal(m_dados->TTBUltimosProdutos().fieldByName(u"NOTAFISC").asLargeInt());
}
