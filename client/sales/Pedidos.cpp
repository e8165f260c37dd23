/*
 * Runs the sales order form: it loads an order by its number, shows it and takes it through
 * insert, edit, save, cancel and delete. m_dados does the data work; the form connects its signals
 * to the controls, checks what was typed and opens the dialogs. Orders are loaded through
 * edPedidoExit, whether the number was typed or came from the search page. Adding, editing and
 * removing a line begin with PostarCabecalho, so the header goes first. An enabled actSave stands
 * for an edit in progress and steers the other actions, and m_dialogo marks an open item dialog.
 */
#include "client/sales/Pedidos.h"

#include "client/backoffice/DadosLeitura.h"
#include "client/sales/PedidoRelatorioAntigo.h"
#include "client/sales/PedidosConsulta.h"
#include "client/sales/PedidosDesc.h"
#include "client/sales/PedidosLocEntr.h"
#include "client/sales/PedidosPro.h"
#include "client/sales/PedidosRegras.h"
#include "client/sales/PedidosVerificarProduto.h"
#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/Bar.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNTemplateControl.h"
#include "qn/controls/edits/QNComboBox.h"
#include "qn/controls/edits/QNDBEdit.h"
#include "qn/controls/edits/QNDBLookupComboBox.h"
#include "qn/controls/edits/QNDataBinding.h"
#include "qn/controls/edits/QNEdit.h"
#include "qn/controls/edits/QNExitCheck.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNMontarUi.h"
#include "qn/utils/QNNamed.h"
#include "ui_Pedidos.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace QNMessageDlg;

namespace {

// A customer's document as grids show it, in its mask.
QString documentoPedidos(DataSet &dados, QStringView campo)
{
    // The field itself is read only when textoCampo finds text, so an empty document gives an
    // empty string whatever its mask.
    return textoCampo(dados, campo).isEmpty() ? QString() : dados.fieldByName(campo).listText();
}

} // namespace

// Members are initialised in the order in which the class declares them, whatever the order
// written here. The actions must therefore be declared before the two bars that list them, or the
// bars would receive pointers not yet set.
TFPedidos::TFPedidos(const TScreenContext &context, TContextoPedidos contexto, TServicosPedidos servicos,
                     QWidget *parent)
    : TFStandardTemplateForm(context, parent)
    , m_dados(fontePrincipal(new TPedidosDados(context, std::move(contexto), this), &TPedidosDados::dsVDPedidos))
    , m_ui(montarUi<Ui::TFPedidos>(*this))
    , actSalvarParaArquivo(
          addScreenAction("actSalvarParaArquivo", u"Salvar p/ arquivo"_s, &TFPedidos::actSalvarParaArquivoExecute))
    , actAdicionarProduto(
          addScreenAction("actAdicionarProduto", u"Adicionar produto"_s, &TFPedidos::actAdicionarProdutoExecute))
    , actEditarProduto(addScreenAction("actEditarProduto", u"Editar produto"_s, &TFPedidos::actEditarProdutoExecute))
    , actRemoverProduto(
          addScreenAction("actRemoverProduto", u"Remover produto"_s, &TFPedidos::actRemoverProdutoExecute))
    , actAplicarDescontoAcrescimo(addScreenAction("actAplicarDescontoAcrescimo", u"Desconto/acréscimo"_s,
                                                  &TFPedidos::actAplicarDescontoAcrescimoExecute))
    , actLocalizaPedido(addScreenAction("actLocalizaPedido", u"Localizar"_s, &TFPedidos::actLocalizaPedidoExecute))
    , actVerAssistencia(addScreenAction("actVerAssistencia", u"Ver assistência técnica"_s,
                                        [this] {
                                            // The service is looked up when the action runs, not
                                            // when it is created, so it does not matter that
                                            // m_servicos is filled after this action. Without a
                                            // service the action does nothing.
                                            if (m_servicos.VerAssistencia)
                                                m_servicos.VerAssistencia();
                                        }))
    , actLocalEntrega(addScreenAction("actLocalEntrega", u"Local de entrega"_s, &TFPedidos::actLocalEntregaExecute))
    , m_principal(context)
    , m_servicos(std::move(servicos))
    , barProdutos(
          addScreenBar("barProdutos", u"Produtos"_s, { actAdicionarProduto, actEditarProduto, actRemoverProduto }))
    , barPedido(addScreenBar("barPedido", u"Pedido"_s,
                             { actAplicarDescontoAcrescimo, actLocalizaPedido, actVerAssistencia, actLocalEntrega }))
{
    setObjectName(u"FPedidos"_s);
    setWindowTitle(u"Pedidos de Venda"_s);
    setTransaction(m_dados->Transacao());
    toolBarPrint->addAction(actSalvarParaArquivo);
    ligarDados();
    montarGrades();
    ligarControles();
}

TFPedidos::~TFPedidos()
{
    // Nothing of the data reaches the form any more; its datasets close
    // while the form is whole.
    disconnect(m_dados, nullptr, this, nullptr);
    // Covers the datasets that are direct children of m_dados. Each one is disconnected before it
    // is closed, so that the closing does not notify the form.
    for (QueryDataSet *dados : m_dados->findChildren<QueryDataSet *>(QString(), Qt::FindDirectChildrenOnly)) {
        disconnect(dados, nullptr, this, nullptr);
        dados->close();
    }
}

// --- Data ----------------------------------------------------------------------

// What the form shows follows the data; the item dialog adds its checks.
void TFPedidos::ligarDados()
{
    connect(m_dados, &TPedidosDados::pedidoLido, this, [this] {
        mostrarCliente();
        mostrarConfirmado();
    });
    // The text of edPedido is set by hand, so after a save it is taken again from the stored
    // PEDIDO.
    connect(m_dados, &TPedidosDados::pedidoGravado, this, [this] {
        m_ui->edPedido->setText(m_dados->TVDPedidos().fieldByName(u"PEDIDO").asString());
        mostrarCliente();
    });
    connect(m_dados, &TPedidosDados::campoRecusado, this, &TFPedidos::focarCampo);
    connect(m_dados, &TPedidosDados::erro, this,
            [this](const Exception &erro) { context().ShowError(erro, mtWarning); });
    // The callback belongs to the dataset and not to the dialog, so it also runs for posts made
    // while no dialog is open; TVDPedidosProBeforePost tells the two apart by m_dialogo.
    m_dados->TVDPedidosPro().addCallback(DataSetCallback::BeforePost, [this](DataSet &) { TVDPedidosProBeforePost(); });
}

void TFPedidos::montarGrades()
{
    auto *linhas = m_ui->grdProdutos;
    linhas->setDataSource(&m_dados->dsVDPedidosPro());
    linhas->setKeyFieldNames(u"CODPRO"_s);
    linhas->CreateColumns({ { u"CODREF"_s, u"Código"_s, 60 },
                            { u"DESCRICAO"_s, u"Descrição"_s, 200 },
                            { u"CODTNS"_s, u"Transação"_s, 60 },
                            { u"QUANT"_s, u"Quantidade"_s, 70 },
                            { u"UNIDADE"_s, u"Un"_s, 30 },
                            { u"PVENDA"_s, u"Preço venda"_s, 80 },
                            { u"TOT_PRODUTO"_s, u"Total produto"_s, 80 },
                            { u"TOT_LIQUIDO"_s, u"Total líquido"_s, 80 },
                            { u"ALIQIPI"_s, u"Alíquota IPI"_s, 60 },
                            { u"BASEIPI"_s, u"Base IPI"_s, 80 },
                            { u"VALORIPI"_s, u"Valor IPI"_s, 70 },
                            { u"PESO_BRUTO"_s, u"Peso bruto Kg"_s, 70 },
                            { u"PESO_LIQUIDO"_s, u"Peso líquido Kg"_s, 70 },
                            { u"CUBICO"_s, u"Cúbico"_s, 60 },
                            { u"PRECO_ORIGINAL"_s, u"Preço original"_s, 80 },
                            { u"NDESCONTO"_s, u"% desconto"_s, 60 },
                            { u"VDESCONTO"_s, u"Valor desconto"_s, 70 } });
    // Lines are changed in the item dialog, where the checks on quantity and price apply, so the
    // grid does not accept typing.
    linhas->setEditingEnabled(false);
    linhas->setAllowSelectRecords(false);
    m_ui->grdCores->setDataSource(&m_dados->dsVDPedidosCor());
    m_ui->grdCores->CreateColumns({ { u"QUANT"_s, u"Quantidade"_s, 70 }, { u"SIGLA"_s, u"Derivação"_s, 80 } });
    m_ui->grdCores->setEditingEnabled(false);
    m_ui->grdCores->setAllowSelectRecords(false);
    m_ui->spProdutos->setStretchFactor(0, 4);
    m_ui->spProdutos->setStretchFactor(1, 1);
}

void TFPedidos::ligarControles()
{
    m_consulta = new TPedidosConsulta(context(), *m_dados, m_ui->tsConsulta);
    m_ui->lyConsulta->addWidget(m_consulta);
    // Qt does not support exceptions that leave a slot, so the handlers connected here that call
    // into the data work run inside runShowingErrors.
    connect(m_consulta, &TPedidosConsulta::retornar, this,
            [this](qint64 pedido) { runShowingErrors([this, pedido] { retornarConsulta(pedido); }); });
    connect(actPrint, &QAction::triggered, this, [this] { runShowingErrors([this] { actPrintExecute(); }); });
    TQNDataBinding::BindChildren(*m_ui->tsPedido, &m_dados->dsVDPedidos());
    // In these three lookups the lookup field is the code, and the display names two fields, so
    // the user sees a description or short name together with the code.
    m_ui->dbCodTNS->setLookupSource(&m_dados->dsTTBTransEmp());
    m_ui->dbCodTNS->setLookupField(u"CODTNS"_s);
    m_ui->dbCodTNS->setLookupDisplay(u"DESCRICAO;CODTNS"_s);
    m_ui->dbCodCpg->setLookupSource(&m_dados->dsTTBCondPag());
    m_ui->dbCodCpg->setLookupField(u"CODCPG"_s);
    m_ui->dbCodCpg->setLookupDisplay(u"SIGLA;CODCPG"_s);
    m_ui->dbTipoCob->setLookupSource(&m_dados->dsTTBTipCobr());
    m_ui->dbTipoCob->setLookupField(u"TIPOCOB"_s);
    m_ui->dbTipoCob->setLookupDisplay(u"DESCRICAO;TIPOCOB"_s);
    // Typing is limited to 15 digits with an optional minus sign. A qint64 holds any number of 18
    // digits, so numeroPedido cannot overflow on typed text.
    m_ui->edPedido->setValidator(new QRegularExpressionValidator(QRegularExpression(u"-?[0-9]{0,15}"_s), this));

    connect(m_ui->edPedido, &TQNEdit::exited, this, [this] { runShowingErrors([this] { edPedidoExit(); }); });
    // A customer refused keeps the focus, and stops a save.
    m_ui->dbCodCli->setOnExit([this] {
        if (!dbCodCliExit())
            throw TQNExitRefused();
    });
    connect(m_ui->btnCodCli, &QToolButton::clicked, this, [this] { runShowingErrors([this] { btnCodCliClick(); }); });
    // The signal also comes when code changes the page with setCurrentWidget, so loading or adding
    // an order can reach PostarCabecalho this way too.
    connect(m_ui->pcProdutos, &QTabWidget::currentChanged, this,
            [this] { runShowingErrors([this] { m_dados->PostarCabecalho(); }); });
    // setChecked does not emit clicked, so mostrarConfirmado can set the box without starting an
    // edit. A click starts one if none is running; if the order still is not being edited,
    // CONFIRMADO keeps its value and mostrarConfirmado puts the box back to it.
    connect(m_ui->dbConfirmado, &QCheckBox::clicked, this, [this](bool marcado) {
        runShowingErrors([this, marcado] {
            if (!m_dados->TVDPedidos().isEditing())
                actEditExecute();
            if (m_dados->TVDPedidos().isEditing())
                m_dados->TVDPedidos().fieldByName(u"CONFIRMADO").setAsString(marcado ? u"S"_s : u"N"_s);
            mostrarConfirmado();
        });
    });
    // As with dbConfirmado, S or N is written only once the order is in edit. The box is filled
    // from the record by mostrarCliente.
    connect(m_ui->dbAgendamento, &QCheckBox::clicked, this, [this](bool marcado) {
        runShowingErrors([this, marcado] {
            if (!m_dados->TVDPedidos().isEditing())
                actEditExecute();
            if (m_dados->TVDPedidos().isEditing())
                m_dados->TVDPedidos()
                    .fieldByName(u"BO_EXIGE_AGENDAMENTO_ENTREGA")
                    .setAsString(marcado ? u"S"_s : u"N"_s);
        });
    });
    // edPedido is read-only while anything of the order is being edited.
    for (DataSource *fonte : { &m_dados->dsVDPedidos(), &m_dados->dsVDPedidosPro(), &m_dados->dsVDPedidosCor() })
        connect(fonte, &DataSource::stateChange, this, [this] {
            m_ui->edPedido->setReadOnly(m_dados->TVDPedidos().isEditing() || m_dados->TVDPedidosPro().isEditing()
                                        || m_dados->TVDPedidosCor().isEditing());
        });
    // eventFilter has its own handling for the two grids, dbCodCli and dbNomeContato; events of
    // the other controls pass through it to the base class.
    for (QWidget *vigiado : { static_cast<QWidget *>(m_ui->grdProdutos), static_cast<QWidget *>(m_ui->grdCores),
                              static_cast<QWidget *>(m_ui->dbCodCli), static_cast<QWidget *>(m_ui->dbNomeContato),
                              static_cast<QWidget *>(m_ui->dbCodTNS), static_cast<QWidget *>(m_ui->dbCodCpg),
                              static_cast<QWidget *>(m_ui->dbTipoCob) })
        vigiado->installEventFilter(this);
}

// --- Checks --------------------------------------------------------------------

void TFPedidos::focar(QWidget *controle)
{
    // A null control comes from focarCampo for a field without an entry, and a disabled one could
    // not take the focus.
    if (controle && controle->isEnabled())
        controle->setFocus();
}

void TFPedidos::avisar(const QString &texto)
{
    context().Mensagem(texto, mtWarning);
}

// Finds the control of a field named by campoRecusado or by VerificarGravacao. An unknown or empty
// name gives a null control and leaves the focus where it is, so a field that should be focused
// needs an entry here.
void TFPedidos::focarCampo(const QString &campo)
{
    const QHash<QString, QWidget *> controles{
        { u"CODCLI"_s, m_ui->dbCodCli },       { u"CODTNS"_s, m_ui->dbCodTNS },
        { u"DTPEDIDO"_s, m_ui->dbDtPedido },   { u"DTSISTEMA"_s, m_ui->dbDtSistema },
        { u"DTEMISSAO"_s, m_ui->dbDtEmissao }, { u"CODCPG"_s, m_ui->dbCodCpg },
        { u"TIPOCOB"_s, m_ui->dbTipoCob },     { u"NOME_CONTATO"_s, m_ui->dbNomeContato },
    };
    focar(controles.value(campo));
}

// Checks a line just before it is posted, but only while the item dialog is open; other posts,
// with m_dialogo null, pass at once. A throw stops the post, and adicionarProdutos then finds the
// line still in edit and shows the dialog again.
void TFPedidos::TVDPedidosProBeforePost()
{
    if (!m_dialogo)
        return;
    DataSet &linha = m_dados->TVDPedidosPro();
    // The price is calculated first because PVENDA is tested below; in the other order the test
    // would judge the value from before the calculation.
    m_dialogo->CalcPrecoVenda();
    // A QUANT of -1 is refused. The focus is moved before the throw, since nothing after it runs.
    if (linha.fieldByName(u"QUANT").asFloat() < 0) {
        m_dialogo->focarReferencia();
        throw Exception(u"Quantidade não pode ser negativa !"_s);
    }
    if (linha.fieldByName(u"PVENDA").asFloat() == 0) {
        m_dialogo->focarPreco();
        throw Exception(u"Preço de Venda deve ser Informado !"_s);
    }
}

// --- Loading -------------------------------------------------------------------

void TFPedidos::FormCreate()
{
    // The lists are opened before the order because the lookups take their entries from them. The
    // null number starts the form without an order, as actRemoveExecute does after a deletion.
    TFStandardTemplateForm::FormCreate();
    m_dados->AbrirListas();
    m_dados->ReabrirPedido(QVariant());
    m_ui->pcPedidos->setCurrentWidget(m_ui->tsPedido);
    m_ui->pcProdutos->setCurrentWidget(m_ui->tsProdutos);
}

void TFPedidos::FormActivate()
{
    TFStandardTemplateForm::FormActivate();
    ShowToolBar(barProdutos);
    ShowToolBar(barPedido);
    // Judges the width of the grid when the form comes up; later changes of size reach the same
    // method through eventFilter.
    ajustarColunasProdutos();
    m_ui->edPedido->setFocus();
}

// Copies the customer, the representative and two values of the order into the controls by hand.
// Nothing refreshes them by itself, so whoever changes these records must call this again, as the
// load, the save, actAddExecute and dbCodCliExit do.
void TFPedidos::mostrarCliente()
{
    DataSet &c = m_dados->TTBClientes();
    const QString tipo = textoCampo(c, u"TIPOCLI");
    // The type picks the documents shown: FISICA gives CPF and RG, FISICA/INSCR gives CPF and
    // INSCEST, and the rest give CGC and INSCEST.
    const bool fisica = tipo == u"FISICA" || tipo == u"FISICA/INSCR";
    m_ui->edRazSoc->setText(textoCampo(c, u"RAZSOC"));
    m_ui->edCgcCpf->setText(documentoPedidos(c, fisica ? u"CPF" : u"CGC"));
    m_ui->edInscRg->setText(textoCampo(c, tipo == u"FISICA" ? u"RG" : u"INSCEST"));
    m_ui->edTipoCli->setText(tipo);
    m_ui->edTipoCli->setStyleSheet(tipo == u"CONSUMIDOR FINAL" ? u"color: white; background: red;"_s : QString());
    m_ui->edSuframa->setText(textoCampo(c, u"SUFRAMA"));
    m_ui->edEndereco->setText(textoCampo(c, u"ENDERECO"));
    m_ui->edNrEndereco->setText(textoCampo(c, u"NR_ENDERECO"));
    m_ui->edBairro->setText(textoCampo(c, u"BAIRRO"));
    m_ui->edCidade->setText(textoCampo(c, u"CIDADE"));
    m_ui->edEstado->setText(textoCampo(c, u"ESTADO"));
    m_ui->edCep->setText(documentoPedidos(c, u"CEP"));
    // Empty phones are dropped before the join, so a customer with only FONE2 shows that number
    // alone, without a slash.
    QStringList fones{ documentoPedidos(c, u"FONE1"), documentoPedidos(c, u"FONE2") };
    fones.removeAll(QString());
    m_ui->edFones->setText(fones.join(u" / "_s));
    m_ui->edFax->setText(documentoPedidos(c, u"FAX"));
    m_ui->edRepresentante->setText(textoCampo(m_dados->TTBReprese(), u"RAZSOC"));
    // INICIOATV is read only when a representative is loaded; otherwise the date stays invalid and
    // the box empty.
    const QDateTime inicio
        = temLinhas(m_dados->TTBReprese()) ? m_dados->TTBReprese().fieldByName(u"INICIOATV").asDateTime() : QDateTime();
    m_ui->edInicioAtv->setText(inicio.isValid() ? inicio.toString(DateDisplayFormat) : QString());
    m_ui->edTransacao->setText(textoCampo(m_dados->TVDPedidos(), u"TRANSACAO"));
    m_ui->dbAgendamento->setChecked(textoCampo(m_dados->TVDPedidos(), u"BO_EXIGE_AGENDAMENTO_ENTREGA") == u"S");
}

void TFPedidos::mostrarConfirmado()
{
    const bool confirmado = textoCampo(m_dados->TVDPedidos(), u"CONFIRMADO") == u"S";
    m_ui->dbConfirmado->setChecked(confirmado);
    m_ui->dbConfirmado->setText(confirmado ? u"CONFIRMADO"_s : u"EM ABERTO"_s);
    m_ui->dbConfirmado->setStyleSheet(confirmado ? u"color: green; font-weight: bold;"_s
                                                 : u"color: red; font-weight: bold;"_s);
    // The box can be clicked only for an order whose ENVIADO is exactly N; an empty value locks it
    // just as S does.
    m_ui->dbConfirmado->setEnabled(temLinhas(m_dados->TVDPedidos())
                                   && textoCampo(m_dados->TVDPedidos(), u"ENVIADO") == u"N");
}

// An empty text and a lone minus sign, both let through by the validator, convert to 0, which
// edPedidoExit takes as no number.
qint64 TFPedidos::numeroPedido() const
{
    return m_ui->edPedido->text().toLongLong();
}

// The state of the order decides what leaving the number means: 0 puts the loaded number back, a
// new order receives the number, a running edit is left alone, and in the remaining case that
// order is loaded.
void TFPedidos::edPedidoExit()
{
    const qint64 numero = numeroPedido();
    if (numero == 0) {
        m_ui->edPedido->setText(textoCampo(m_dados->TVDPedidos(), u"PEDIDO"));
        return;
    }
    if (m_dados->TVDPedidos().state() == DataSetState::Insert) {
        // Tested before NumerarNovoPedido, so that a new order does not take the number of an
        // existing one; the user is sent back to the field instead.
        if (m_dados->PedidoExiste(numero)) {
            avisar(u"Pedido já Cadastrado !"_s);
            m_ui->edPedido->setFocus();
            return;
        }
        m_dados->NumerarNovoPedido(numero);
        return;
    }
    if (m_dados->TVDPedidos().isEditing())
        return;
    // This runs even if the number was not changed, so leaving the field reads the order again.
    m_dados->ReabrirPedido(numero);
    if (m_dados->TVDPedidos().isEmpty()) {
        avisar(u"Pedido não encontrado !"_s);
        m_ui->edPedido->setFocus();
        return;
    }
    m_ui->pcProdutos->setCurrentWidget(m_ui->tsProdutos);
    templateControl->EnableActions();
    // The products are verified after loading only if no edit is pending and the order has not
    // been sent.
    if (!rules().EditPending() && !m_dados->PedidoEnviado())
        VerificarProdutos();
}

void TFPedidos::VerificarProdutos()
{
    TFPedidosVerificarProduto::Verificar(m_principal, *m_dados, this);
}

// --- Dialogs and pages of the order ------------------------------------------------

void TFPedidos::actAplicarDescontoAcrescimoExecute()
{
    if (!temLinhas(m_dados->TVDPedidosPro()))
        return;
    TFPedidosDesc::Executar(context(), *m_dados, this);
    templateControlEnableActions();
}

void TFPedidos::actLocalEntregaExecute()
{
    TFPedidosLocEntr dialogo(m_principal, *m_dados, this);
    dialogo.exec();
}

void TFPedidos::actLocalizaPedidoExecute()
{
    m_ui->pcPedidos->setCurrentWidget(m_ui->tsConsulta);
    m_consulta->Localizar();
}

// An empty VisualizarImpressao is passed on as it is; Imprimir then opens the program's own
// preview.
void TFPedidos::actPrintExecute()
{
    PedidoRelatorioAntigo::Imprimir(context(), *m_dados, this, m_servicos.VisualizarImpressao);
}

void TFPedidos::actSalvarParaArquivoExecute()
{
    // An enabled actSave means that an edit is in progress, so the PDF is made only from an order
    // that is not being changed.
    if (m_dados->TVDPedidos().isActive() && !actSave->isEnabled())
        PedidoRelatorioAntigo::SalvarParaArquivo(context(), *m_dados, this);
}

// "Retorna" on the search page: the chosen order loaded on the page "Pedido".
void TFPedidos::retornarConsulta(qint64 pedido)
{
    m_ui->edPedido->setText(QString::number(pedido));
    m_ui->pcPedidos->setCurrentWidget(m_ui->tsPedido);
    // Setting the text is not the same as leaving the field, so the loading is called directly:
    // for 123 it runs as if the user had typed 123 and moved on.
    edPedidoExit();
}

// --- Customer ------------------------------------------------------------------

bool TFPedidos::dbCodCliExit()
{
    // Checks the customer when dbCodCli is left; false refuses the exit. An unknown customer, one
    // from another region or one with an expired Suframa is refused, and during an edit also one
    // without a contact. An inactive customer brings only a warning. Without an open order there
    // is nothing to check.
    DataSet &pedido = m_dados->TVDPedidos();
    if (!pedido.isActive())
        return true;
    const bool editando = pedido.isEditing();
    const qint64 codCli = textoCampo(pedido, u"CODCLI").toLongLong();
    if (editando) {
        // eventFilter stores in xCodCli the customer the field held when it got the focus, so the
        // customer's record is closed only when the code differs from it.
        if (codCli != xCodCli)
            m_dados->FecharCliente();
        if (!m_dados->LerCliente(codCli)) {
            avisar(u"Cliente não Cadastrado !"_s);
            m_ui->dbCodCli->setFocus();
            return false;
        }
        // Asked only during an edit, so an existing order of a customer without a contact can
        // still be looked at.
        if (!m_dados->ClienteTemContato(codCli)) {
            avisar(u"Para cadastrar um pedido é necessário que o cliente "_s
                   + textoCampo(m_dados->TTBClientes(), u"RAZSOC") + u" possua um contato cadastrado"_s);
            m_ui->edPedido->setFocus();
            return false;
        }
    }
    // These checks also apply to an order that is only being viewed. An empty CODCLI converts to 0
    // and skips them.
    if (codCli != 0) {
        if (!m_dados->LerCliente(codCli)) {
            avisar(u"Cliente não Cadastrado !"_s);
            m_ui->dbCodCli->setFocus();
            return false;
        }
        DataSet &cliente = m_dados->TTBClientes();
        if (cliente.fieldByName(u"CODREG").asLargeInt() != m_dados->Contexto().codReg) {
            avisar(u"Cliente não pertence a Região Selecionada !"_s);
            m_ui->dbCodCli->setFocus();
            return false;
        }
        if (cliente.fieldByName(u"SITUACAO").asString() == u"I")
            avisar(u"ATENÇÃO! Cliente INATIVO !"_s);
        const QString suframa = cliente.fieldByName(u"SUFRAMA").asString().trimmed();
        const QDateTime validade = cliente.fieldByName(u"VALID_SUFRAMA").asDateTime();
        // A Suframa number without a valid date counts as expired, like one whose date has passed.
        // A customer without a number is not affected.
        if (!suframa.isEmpty() && (!validade.isValid() || context().now() > validade)) {
            // During an edit the code is also cleared, so that the refused customer does not
            // remain in the order.
            if (editando)
                pedido.fieldByName(u"CODCLI").clear();
            avisar(u"Pedido não pode ser cadastrado pois a validade do Suframa do Cliente está vencida. Favor "
                   "contatar o Cliente para verificar o Cadastro !"_s);
            m_ui->dbCodCli->setFocus();
            return false;
        }
        // Shown only when the customer has an alert text and the service was supplied; blanks
        // alone do not count as text.
        if (!cliente.fieldByName(u"ALERTA_PLUVAN").asString().trimmed().isEmpty() && m_servicos.AlertaCliente)
            m_servicos.AlertaCliente(m_dados->TTBClientes(), this);
        if (editando && codCli != xCodCli
            && (cliente.fieldByName(u"CODTNS").asFloat() > 0 || cliente.fieldByName(u"CODTNS_SUFRAMA").asFloat() > 0)
            && !suframa.isEmpty() && validade.isValid() && validade.date() < context().today())
            avisar(u"ATENÇÃO: SUFRAMA DO CLIENTE VENCIDO !"_s);
        if (editando || pedido.fieldByName(u"TIPOCOB").isNull())
            if (pedido.isEditing())
                pedido.fieldByName(u"TIPOCOB").setValue(cliente.fieldByName(u"TIPOCOB").value());
        mostrarCliente();
    }
    VerificaDividasCliente();
    // Reached only by an accepted exit; each refusal has returned earlier without storing its code
    // here.
    xCodCli = codCli;
    return true;
}

// Reports the customer's open debts through the service. One nonzero figure is enough: duplicatas
// 0 and cheques 2 call it, while 0 and 0 show nothing.
void TFPedidos::VerificaDividasCliente()
{
    const qint64 codCli = textoCampo(m_dados->TVDPedidos(), u"CODCLI").toLongLong();
    const TPedidosDados::TDividas dividas = m_dados->DividasCliente(codCli);
    if ((dividas.duplicatas != 0 || dividas.cheques != 0) && m_servicos.ClientesDivida)
        m_servicos.ClientesDivida(codCli, dividas.duplicatas, dividas.cheques, this);
}

// Shared by the button and the F5 key. An order already sent is refused before the search opens,
// so the user does not pick a customer in vain.
void TFPedidos::btnCodCliClick()
{
    if (m_dados->PedidoEnviado()) {
        avisar(TPedidosDados::PedidoEnviadoAlterado());
        return;
    }
    if (!m_dados->PedidoCarregado() || !m_servicos.ConsultarCliente)
        return;
    const std::optional<qint64> escolhido = m_servicos.ConsultarCliente(this);
    if (!escolhido)
        return;
    // The edit starts only after a customer has been chosen, so closing the search leaves the
    // order as it was. actEditExecute may return without starting an edit, which is why the state
    // is tested again below.
    if (!m_dados->TVDPedidos().isEditing())
        actEditExecute();
    if (!m_dados->TVDPedidos().isEditing())
        return;
    m_dados->TVDPedidos().fieldByName(u"CODCLI").setAsLargeInt(*escolhido);
    // Writing the field does not run the checks of dbCodCliExit; with the focus placed here, they
    // run when the user leaves the field.
    m_ui->dbCodCli->setFocus();
}

// --- Actions -------------------------------------------------------------------

void TFPedidos::templateControlEnableActions()
{
    TFStandardTemplateForm::templateControlEnableActions();
    // Read after the base class has done its part. It splits the actions in two groups: those on
    // lines, discount and delivery place need an edit in progress, while edit, remove, print, PDF,
    // search and assistance need none.
    const bool salvando = actSave->isEnabled();
    // An order still in Insert does not count as loaded, so the delivery place has to wait until
    // the header is posted. Adding a product need not wait, because actAdicionarProdutoExecute
    // posts the header itself.
    const bool carregado = temLinhas(m_dados->TVDPedidos()) && m_dados->TVDPedidos().state() != DataSetState::Insert;
    const bool linhas = temLinhas(m_dados->TVDPedidosPro());
    actEdit->setEnabled(!salvando && carregado);
    actRemove->setEnabled(!salvando && carregado);
    actAdicionarProduto->setEnabled(salvando);
    actEditarProduto->setEnabled(salvando && linhas);
    actRemoverProduto->setEnabled(salvando && linhas);
    actPrint->setEnabled(!salvando && carregado);
    actSalvarParaArquivo->setEnabled(!salvando && carregado);
    actAplicarDescontoAcrescimo->setEnabled(salvando && linhas);
    actLocalizaPedido->setEnabled(!salvando);
    actLocalEntrega->setEnabled(salvando && carregado);
    actVerAssistencia->setEnabled(!salvando && carregado);
}

// Starts a new order. The one on screen is given up before the base class begins the insert, and
// the controls are refreshed afterwards, so nothing of the former customer stays visible.
void TFPedidos::actAddExecute()
{
    if (m_dados->TVDPedidos().isEditing())
        return;
    m_ui->pcProdutos->setCurrentWidget(m_ui->tsProdutos);
    m_dados->ReabrirPedido(QVariant());
    TFStandardTemplateForm::actAddExecute();
    xCodCli = 0;
    // There is no customer yet to lead to a representative, so the one last used is read;
    // mostrarCliente shows it next.
    m_dados->LerRepresentante(m_dados->Contexto().ultimoCodRep);
    mostrarCliente();
    mostrarConfirmado();
    // The number is only a proposal made from the current time. edPedidoExit tests it against the
    // existing orders and assigns it when the field is left.
    m_ui->edPedido->setText(QString::number(PedidosRegras::NumeroProposto(context().now())));
    // This must follow the insert: the stateChange handler locks edPedido while the order is being
    // edited, and the user has to be able to replace the proposed number.
    m_ui->edPedido->setReadOnly(false);
    m_ui->edPedido->setFocus();
    m_ui->edPedido->selectAll();
}

// Can return without having started an edit, so callers that go on to write a field test isEditing
// afterwards.
void TFPedidos::actEditExecute()
{
    if (!m_dados->PedidoCarregado())
        return;
    TFStandardTemplateForm::actEditExecute();
}

// Three gates come before Salvar: the exit checks, the user's confirmation and VerificarGravacao.
// A stop at one of them leaves actSave enabled, so the user can correct the order and save again.
void TFPedidos::actSaveExecute()
{
    if (!QNExitCheck::CheckBeforePost(*this))
        return;
    if (!context().Confirm(u"Gravar os Dados ?"_s, mbNo))
        return;
    try {
        // A control still focused (F9) holds what the checks below must read.
        if (m_dados->TVDPedidos().isEditing())
            m_dados->TVDPedidos().updateRecord();
        const TPedidosDados::TRecusa recusa = m_dados->VerificarGravacao();
        // An empty texto means that nothing was refused; otherwise campo names the field whose
        // control receives the focus.
        if (!recusa.texto.isEmpty()) {
            avisar(recusa.texto);
            focarCampo(recusa.campo);
            return;
        }
        m_dados->Salvar();
    } catch (const Exception &erro) {
        avisar(erro.message());
        return;
    }
    // Both are switched off before EnableActions, because templateControlEnableActions takes an
    // enabled actSave as a running edit and would keep print, edit and search disabled.
    actSave->setEnabled(false);
    actCancel->setEnabled(false);
    // Called only after a successful save, as the failures above have already returned.
    if (m_servicos.AlterouPedidos)
        m_servicos.AlterouPedidos();
    templateControl->EnableActions();
    m_ui->edPedido->setReadOnly(false);
    m_ui->edPedido->setFocus();
    if (actAdd->isEnabled())
        VerificarProdutos();
}

// Acts only on a loaded order with an edit in progress. Afterwards the number is empty, unlocked
// and focused, ready for another order to be typed.
void TFPedidos::actCancelExecute()
{
    if (!m_dados->PedidoCarregado() || !actSave->isEnabled())
        return;
    if (!context().Confirm(u"Cancelar as alterações no Pedido ?"_s, mbYes))
        return;
    m_ui->edPedido->clear();
    m_dados->Cancelar();
    // As after a save, these must be off before EnableActions judges the other actions by actSave.
    actSave->setEnabled(false);
    actCancel->setEnabled(false);
    templateControl->EnableActions();
    m_ui->edPedido->setReadOnly(false);
    m_ui->edPedido->setFocus();
}

// A sent order is refused before the question, so the user is not asked to confirm something that
// will not happen.
void TFPedidos::actRemoveExecute()
{
    if (m_dados->TVDPedidos().isEditing() || !temLinhas(m_dados->TVDPedidos()))
        return;
    if (m_dados->PedidoEnviado()) {
        avisar(u"Pedido já enviado para a empresa não pode ser excluído !"_s);
        return;
    }
    m_ui->pcProdutos->setCurrentWidget(m_ui->tsProdutos);
    if (!context().Confirm(u"Excluir o Pedido ?"_s, mbNo))
        return;
    try {
        m_dados->Excluir();
    } catch (const Exception &erro) {
        avisar(erro.message());
        return;
    }
    if (m_servicos.AlterouPedidos)
        m_servicos.AlterouPedidos();
    m_ui->edPedido->clear();
    // The deleted order is replaced by the empty state the form starts with, and only then are the
    // actions judged again.
    m_dados->ReabrirPedido(QVariant());
    templateControl->EnableActions();
}

// --- Lines ---------------------------------------------------------------------

int TFPedidos::executarProdutos(TFPedidosPro &dialogo)
{
    // A service can stand in for the modal dialog. It must answer with the codes of QDialog,
    // because the callers compare the result with Accepted.
    return m_servicos.ExecutarProdutos ? m_servicos.ExecutarProdutos(dialogo) : dialogo.exec();
}

// The header is posted first because lines are added to an order that is already stored. If it is
// still in Insert afterwards, the posting did not take place and nothing is added.
void TFPedidos::actAdicionarProdutoExecute()
{
    m_dados->PostarCabecalho();
    if (m_dados->TVDPedidos().state() == DataSetState::Insert || !temLinhas(m_dados->TVDPedidos()))
        return;
    // No result is tested here, so this call can stop the action only by throwing.
    m_dados->RecusarEnviado();
    if (PedidosRegras::LimiteProdutosAtingido(m_dados->TVDPedidosPro().recordCount())) {
        avisar(u"Número máximo de Produtos atingido !"_s);
        return;
    }
    adicionarProdutos();
}

// Adds lines in the same dialog until the user cancels or the limit is reached. Each line posted
// is followed at once by a new one, so both ways out of the loop have an unfinished line to drop.
void TFPedidos::adicionarProdutos()
{
    TFPedidosPro dialogo(*m_dados, m_principal, this);
    dialogo.setWindowTitle(dialogo.windowTitle() + u" - Incluindo"_s);
    // Switches on the checks of TVDPedidosProBeforePost. Being declared after dialogo, it is
    // destroyed first and resets m_dialogo even when an exception passes, so the pointer does not
    // outlive the dialog.
    const QScopedValueRollback aberto(m_dialogo, &dialogo);
    m_dados->NovaLinha();
    // The line just started is taken off the count: with three stored lines recordCount gives 4
    // and gravadas starts at 3.
    int gravadas = m_dados->TVDPedidosPro().recordCount() - 1;
    for (;;) {
        const int resultado = executarProdutos(dialogo);
        if (resultado != QDialog::Accepted) {
            m_dados->DescartarLinha();
            break;
        }
        // Accepted with the line still in edit means that it was not posted, so the dialog returns
        // with the same line and nothing is counted.
        if (m_dados->TVDPedidosPro().isEditing())
            continue;
        ++gravadas;
        m_dados->NovaLinha();
        dialogo.NovaLinha();
        // Tests gravadas and not recordCount, since the line opened just above is not stored yet.
        // At the limit that line is cancelled.
        if (PedidosRegras::LimiteProdutosAtingido(gravadas)) {
            avisar(u"Número máximo de Produtos atingido !"_s);
            m_dados->TVDPedidosPro().cancel();
            break;
        }
    }
    // Runs once for the whole series, whether the loop ended by a cancel or by the limit.
    m_dados->LinhasIncluidas();
    templateControl->EnableActions();
    m_ui->grdProdutos->setFocus();
}

void TFPedidos::actEditarProdutoExecute()
{
    m_dados->PostarCabecalho();
    if (m_dados->TVDPedidos().state() == DataSetState::Insert || !temLinhas(m_dados->TVDPedidosPro()))
        return;
    if (m_dados->TVDPedidosPro().fieldByName(u"CODPRO").isNull())
        return;
    m_dados->RecusarEnviado();
    editarProduto();
}

// Accepted hands the line to LinhaAlterada, and any other result discards the changes. m_dialogo
// is set for the length of the dialog, so a post made from it meets the same checks as a new line.
void TFPedidos::editarProduto()
{
    TFPedidosPro dialogo(*m_dados, m_principal, this);
    dialogo.setWindowTitle(dialogo.windowTitle() + u" - Alterando"_s);
    const QScopedValueRollback aberto(m_dialogo, &dialogo);
    dialogo.MostrarLinha();
    m_dados->EditarLinha();
    if (executarProdutos(dialogo) == QDialog::Accepted)
        m_dados->LinhaAlterada();
    else
        m_dados->DescartarLinha();
    templateControl->EnableActions();
    m_ui->grdProdutos->setFocus();
}

// The header is posted and a sent order stopped before the user is asked, so the question comes
// only when the removal can go ahead.
void TFPedidos::actRemoverProdutoExecute()
{
    m_dados->PostarCabecalho();
    if (!temLinhas(m_dados->TVDPedidosPro()))
        return;
    m_dados->RecusarEnviado();
    if (!context().Confirm(u"Excluir o Produto do Pedido ?"_s, mbNo))
        return;
    // RemoverLinha returns a text only when it failed; an empty optional means success.
    if (const std::optional<QString> falha = m_dados->RemoverLinha())
        avisar(*falha);
    templateControl->EnableActions();
}

// The customer's contacts as the list of "Nome Contato"; the typed name stays.
void TFPedidos::preencherContatos()
{
    const QStringList nomes = m_dados->Contatos();
    TQNDBComboBox *contato = m_ui->dbNomeContato;
    QStringList atuais;
    for (int i = 0; i < contato->count(); ++i)
        atuais += contato->itemText(i);
    // This runs when the control gets the focus, so an unchanged list is left alone instead of
    // being rebuilt each time.
    if (nomes == atuais)
        return;
    // Refilling changes the text on the way; the field keeps what it holds.
    const QString atual = contato->currentText();
    // Signals stay blocked while the list is rebuilt, so the empty text in between is not
    // announced as a change of the name.
    const QSignalBlocker bloqueio(contato);
    contato->clear();
    contato->addItems(nomes);
    contato->setEditText(atual);
}

// --- Keys ----------------------------------------------------------------------

// A grid wide enough for every column's width fits the lines to it in
// proportion; a narrower one (a 1366 notebook) keeps the widths and scrolls,
// so that the product's name is not cut to its caption's width.
void TFPedidos::ajustarColunasProdutos()
{
    auto *grade = m_ui->grdProdutos;
    int largura = 0;
    for (const GridColumn &coluna : grade->gridColumns())
        if (coluna.visible)
            largura += coluna.width;
    // Hidden columns do not count. The widths set in montarGrades add up to 1280, so a grid 1300
    // wide fits the columns and one 1200 wide scrolls.
    const bool cabe = grade->contentsRect().width() >= largura;
    // Set only when the answer changes, because this runs at each Resize of the grid.
    if (grade->columnAutoWidth() != cabe)
        grade->setColumnAutoWidth(cabe);
}

// Returns true only for the keys handled here; focus, resize and other events go on to the base
// class after the work is done.
bool TFPedidos::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == m_ui->grdProdutos)
        ajustarColunasProdutos();
    if (event->type() == QEvent::FocusIn) {
        // Entering either grid posts the header before a line is worked on. Entering dbCodCli
        // stores the current code, which dbCodCliExit later compares with the new one.
        if (watched == m_ui->grdProdutos || watched == m_ui->grdCores)
            runShowingErrors([this] { m_dados->PostarCabecalho(); });
        else if (watched == m_ui->dbCodCli)
            xCodCli = textoCampo(m_dados->TVDPedidos(), u"CODCLI").toLongLong();
        else if (watched == m_ui->dbNomeContato && temLinhas(m_dados->TVDPedidos())
                 && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
            // Not when the list's own popup closes: its pick is still to be applied.
            runShowingErrors([this] { preencherContatos(); });
        }
    } else if (event->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(event);
        if (watched == m_ui->grdProdutos) {
            QAction *acao = nullptr;
            // Plus adds a line and minus removes one; Enter edits the current line, or adds the
            // first when the order has none.
            if (tecla->key() == Qt::Key_Plus)
                acao = actAdicionarProduto;
            else if (tecla->key() == Qt::Key_Minus)
                acao = actRemoverProduto;
            else if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter)
                acao = temLinhas(m_dados->TVDPedidosPro()) ? actEditarProduto : actAdicionarProduto;
            if (acao) {
                // The key is consumed even if its action is disabled, so the grid does not react
                // to it in its own way.
                if (acao->isEnabled())
                    acao->trigger();
                return true;
            }
        } else if (watched == m_ui->dbCodCli && tecla->key() == Qt::Key_F5) {
            runShowingErrors([this] { btnCodCliClick(); });
            return true;
        }
    }
    return TFStandardTemplateForm::eventFilter(watched, event);
}

void TFPedidos::keyPressEvent(QKeyEvent *event)
{
    // Both pages are brought to the front before the focus is set, as the grid could not show it
    // on a hidden page. The focus then passes through eventFilter, which posts the header.
    if (event->key() == Qt::Key_F6) {
        m_ui->pcPedidos->setCurrentWidget(m_ui->tsPedido);
        m_ui->pcProdutos->setCurrentWidget(m_ui->tsProdutos);
        m_ui->grdProdutos->setFocus();
        return;
    }
    TFStandardTemplateForm::keyPressEvent(event);
}
