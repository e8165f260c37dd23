/*
 * Drives the screen where assistance requests are listed by period, edited with their items,
 * saved, cancelled and removed. The form holds widgets and actions, while TAssistenciaDados owns
 * the datasets and the transaction and reports back through clienteLido and recusada. Moving or
 * opening the request list triggers SolicitacaoMudou, which reloads the customer and the items.
 * The save action's enabled state serves throughout as the sign that an edit is under way. Errors
 * thrown by saving, cancelling or removing are caught here and shown as warnings.
 */
#include "client/sales/Assistencia.h"

#include "client/backoffice/DBControles.h"
#include "client/backoffice/DadosLeitura.h"
#include "client/sales/AssistenciaDados.h"
#include "client/sales/AssistenciaLan.h"
#include "client/sales/AssistenciaRegras.h"
#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/Bar.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNTemplateControl.h"
#include "qn/controls/edits/QNComboBox.h"
#include "qn/controls/edits/QNDBDateEdit.h"
#include "qn/controls/edits/QNDBEdit.h"
#include "qn/controls/edits/QNDataBinding.h"
#include "qn/controls/edits/QNExitCheck.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/controls/visual/QNSelectPeriodDates.h"
#include "qn/utils/QNMontarUi.h"
#include "qn/utils/QNNamed.h"
#include "ui_Assistencia.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace QNMessageDlg;
namespace Regras = AssistenciaRegras;

// Members are built in the order the header declares them, whatever the order written here. The
// widget pointers read m_ui and the bars take the actions, so m_ui and the actions must stay
// declared before them.
TFAssistencia::TFAssistencia(const TScreenContext &context, TContextoPedidos contexto,
                             TServicosAssistenciaTecnica servicos, QWidget *parent)
    : TFStandardTemplateForm(context, parent)
    , m_dados(fontePrincipal(new TAssistenciaDados(context, std::move(contexto), this),
                             &TAssistenciaDados::dsTBAssistencias))
    , m_ui(montarUi<Ui::TFAssistencia>(*this))
    , edPeriodo(m_ui->edPeriodo)
    , PaginaControle(m_ui->PaginaControle)
    , GAssistencias(m_ui->GAssistencias)
    , GProdutos(m_ui->GProdutos)
    , dbCodCli(m_ui->dbCodCli)
    , btnCodCli(m_ui->btnCodCli)
    , edRazSoc(m_ui->edRazSoc)
    , dbDtAssistencia(m_ui->dbDtAssistencia)
    , dbPedido(m_ui->dbPedido)
    , dbTransmitido(m_ui->dbTransmitido)
    , dbNomeContato(m_ui->dbNomeContato)
    , actSelecionar(addScreenAction("actSelecionar", u"Selecionar"_s, &TFAssistencia::actSelecionarExecute))
    , actAdicionarProduto(
          addScreenAction("actAdicionarProduto", u"Adicionar produto"_s, &TFAssistencia::actAdicionarProdutoExecute))
    , actEditarProduto(
          addScreenAction("actEditarProduto", u"Editar produto"_s, &TFAssistencia::actEditarProdutoExecute))
    , actRemoverProduto(
          addScreenAction("actRemoverProduto", u"Remover produto"_s, &TFAssistencia::actRemoverProdutoExecute))
    , m_servicos(std::move(servicos))
    , barProduto(addScreenBar("barProduto", u"Produto"_s, { actAdicionarProduto, actEditarProduto, actRemoverProduto }))
    , barSelecao(addScreenBar("barSelecao", u"Seleção dados"_s, { actSelecionar }))
{
    setObjectName(u"FAssistencia"_s);
    // The form shares the data module's transaction, so that its edits and the module's commit or
    // rollback concern the same work.
    setTransaction(m_dados->Transacao());
    setWindowTitle(u"Solicitação de Assistência Técnica"_s);
    montarDados();
    montarControles();
    // The items follow the request by hand (TAssistenciaDados::SolicitacaoMudou).
}

TFAssistencia::~TFAssistencia()
{
    // The data module is a child object and dies after this body has run. Cutting the datasets'
    // signals here keeps their closing from calling back into a form already partly destroyed.
    detachDataSets();
    for (DataSet *dados : m_dados->findChildren<DataSet *>())
        disconnect(dados, nullptr, this, nullptr);
}

// --- Data ----------------------------------------------------------------------

void TFAssistencia::montarDados()
{
    QueryDataSet *solicitacoes = &m_dados->TTBAssistencias();
    // Scrolling and opening both need the reload, since the items and the customer are not tied to
    // the request by a master-detail link.
    connect(solicitacoes, &DataSet::afterScroll, this,
            [this] { runShowingErrors([this] { m_dados->SolicitacaoMudou(); }); });
    connect(solicitacoes, &DataSet::afterOpen, this,
            [this] { runShowingErrors([this] { m_dados->SolicitacaoMudou(); }); });
    connect(m_dados, &TAssistenciaDados::clienteLido, this, [this] { mostrarCliente(); });
    // A refused request: the focus goes to what it asks for.
    connect(m_dados, &TAssistenciaDados::recusada, this, [this](const QString &recusa) {
        // The focus is chosen by the refusal's first word, so rewording the date messages in the
        // rules also changes where the focus lands.
        if (recusa.startsWith(u"Data"))
            dbDtAssistencia->setFocus();
        else
            dbCodCli->setFocus();
    });
}

void TFAssistencia::montarControles()
{
    edPeriodo->SetLabelCaption(u"Período"_s);
    edPeriodo->SetSaveInRegisterWindows(false);
    edPeriodo->setFixedSize(edPeriodo->size()); // it places its own controls
    GAssistencias->setDataSource(&m_dados->dsTBAssistencias());
    GAssistencias->setKeyFieldNames(u"ID_ASSISTENCIA"_s);
    GAssistencias->CreateColumns({ { u"CODCLI"_s, u"Cliente"_s, 60 },
                                   { u"RAZSOC"_s, u"Razão social"_s, 220 },
                                   { u"DT_ASSISTENCIA"_s, u"Data assistência"_s, 90 },
                                   { u"SITUACAO"_s, u"Situação"_s, 90 },
                                   { u"PEDIDO"_s, u"Nº pedido"_s, 70 },
                                   { u"TRANSMITIDO"_s, u"Transmitido?"_s, 70 } });
    GAssistencias->setEditingEnabled(false);
    GAssistencias->setAllowSelectRecords(false);
    GProdutos->setDataSource(&m_dados->dsTBAssistenciasProdutos());
    GProdutos->setKeyFieldNames(u"ID_ASSISTENCIA_PRODUTO"_s);
    GProdutos->CreateColumns({ { u"PRODUTO_PAI"_s, u"Produto pai"_s, 440 },
                               { u"CODREF"_s, u"Código"_s, 60 },
                               { u"DESCRICAO"_s, u"Descrição"_s, 220 },
                               { u"SIGLA"_s, u"Cor"_s, 60 },
                               { u"QUANTIDADE"_s, u"Quantidade"_s, 70 },
                               { u"MOTIVO"_s, u"Motivo"_s, 80 } });
    GProdutos->setEditingEnabled(false);
    GProdutos->setAllowSelectRecords(false);
    // Binds the edits of the registration page in one go to the request's data source, so a new
    // field placed on that page needs no binding line here.
    TQNDataBinding::BindChildren(*m_ui->tsCadastro, &m_dados->dsTBAssistencias());
    // Shown, never clicked: the company's answer sets it.
    dbTransmitido->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(dbCodCli, &TQNEdit::exited, this, [this] { runShowingErrors([this] { dbCodCliExit(); }); });
    connect(btnCodCli, &QToolButton::clicked, this, [this] { runShowingErrors([this] { btnCodCliClick(); }); });
    // These two widgets are watched because eventFilter answers F5 on the customer code and focus
    // entering the contact name.
    for (QWidget *vigiado : { static_cast<QWidget *>(dbCodCli), static_cast<QWidget *>(dbNomeContato) })
        vigiado->installEventFilter(this);
}

int TFAssistencia::ExecutarDialogo(QDialog &dialogo)
{
    // With no service given, the dialog runs its own modal exec(). Dialogs opened by this form
    // pass through here so that the caller can replace how they are shown.
    return m_servicos.ExecutarDialogo ? m_servicos.ExecutarDialogo(dialogo) : dialogo.exec();
}

std::function<int(QDialog &)> TFAssistencia::dialogos()
{
    // The returned function holds a bare pointer to this form and must not be kept beyond its
    // life.
    return [this](QDialog &dialogo) { return ExecutarDialogo(dialogo); };
}

void TFAssistencia::avisar(const QString &texto)
{
    context().Mensagem(texto, mtWarning);
}

void TFAssistencia::alterou()
{
    if (m_servicos.AlterouAssistencias)
        m_servicos.AlterouAssistencias();
}

// --- Loading -------------------------------------------------------------------

void TFAssistencia::FormCreate()
{
    TFStandardTemplateForm::FormCreate();
    PaginaControle->setCurrentWidget(m_ui->tsConsulta);
    // The list starts empty (no parameter set); the period proposed is the current month.
    m_dados->AbrirLista();
    edPeriodo->SetCurrentMonth();
}

void TFAssistencia::FormActivate()
{
    TFStandardTemplateForm::FormActivate();
    ShowToolBar(barProduto);
    ShowToolBar(barSelecao);
}

void TFAssistencia::mostrarCliente()
{
    edRazSoc->setText(m_dados->RazaoSocial());
}

// --- Actions -------------------------------------------------------------------

void TFAssistencia::templateControlEnableActions()
{
    TFStandardTemplateForm::templateControlEnableActions();
    // Read after the base call, so that whatever the base decides about saving is what counts.
    // While editing a request without items, adding a product is allowed, editing and removing one
    // are not, and selecting a new list is blocked.
    const bool salvando = actSave->isEnabled();
    const bool itens = m_dados->TemItens();
    actAdicionarProduto->setEnabled(salvando);
    actEditarProduto->setEnabled(salvando && itens);
    actRemoverProduto->setEnabled(salvando && itens);
    // A new list would drop the request being edited.
    actSelecionar->setEnabled(!salvando);
    actPrint->setEnabled(false); // nothing to print
}

void TFAssistencia::actSelecionarExecute()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard gives the cursor back on every way out, including an exception thrown by the
    // query.
    const auto restaurar = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    m_dados->Selecionar(edPeriodo->StartDate().date(), edPeriodo->EndDate().date());
    // The reload may change whether there is a request or any item, so the actions are worked out
    // again before the focus moves to the list.
    templateControl->EnableActions();
    PaginaControle->setCurrentWidget(m_ui->tsConsulta);
    GAssistencias->setFocus();
}

void TFAssistencia::actAddExecute()
{
    // Opens the list only if it is closed, giving the base class an open dataset for the new
    // request.
    m_dados->AbrirLista();
    TFStandardTemplateForm::actAddExecute();
    // SolicitacaoMudou does nothing while a request is being inserted. The previous request's
    // customer and items are therefore replaced by hand, with a null customer code and the new
    // request's own key.
    m_dados->AbrirCliente(QVariant());
    m_dados->AbrirItens();
    PaginaControle->setCurrentWidget(m_ui->tsCadastro);
    dbCodCli->setFocus();
}

void TFAssistencia::actEditExecute()
{
    if (!temLinhas(m_dados->TTBAssistencias()))
        return;
    // Checked before the base class starts the edit, so a request already transmitted never enters
    // the edit state through this action.
    if (textoCampo(m_dados->TTBAssistencias(), u"TRANSMITIDO") == u"S") {
        avisar(u"Solicitação de Assistência Técnica já Transmitida não pode ser Alterada !"_s);
        return;
    }
    TFStandardTemplateForm::actEditExecute();
    PaginaControle->setCurrentWidget(m_ui->tsCadastro);
    dbCodCli->setFocus();
}

void TFAssistencia::actSaveExecute()
{
    // The action's state is tested again here, so a direct call does nothing when no edit is under
    // way.
    if (!m_dados->TemSolicitacao() || !actSave->isEnabled())
        return;
    if (!QNExitCheck::CheckBeforePost(*this))
        return;
    if (!context().Confirm(u"Gravar os dados?"_s, mbYes))
        return;
    QVariant id;
    try {
        // A refusal or a failed write arrives as an exception. Returning at once leaves the save
        // and cancel actions as they were, so the user can correct the data and try again.
        id = m_dados->Salvar();
    } catch (const Exception &erro) {
        avisar(erro.message());
        return;
    }
    // The list shows the saved request's month.
    const auto [inicio, fim]
        = Regras::PeriodoDoMes(m_dados->TTBAssistencias().fieldByName(u"DT_ASSISTENCIA").asDateTime().date());
    // The period is moved before the reload because the request may be dated outside the one on
    // screen, and the locate below would then not find it in the new list.
    edPeriodo->SetStartDate(inicio.startOfDay());
    edPeriodo->SetEndDate(fim.startOfDay());
    // Switched off before the reload, since the selection works out the actions again and an
    // enabled save would be taken as an edit still open.
    actSave->setEnabled(false);
    actCancel->setEnabled(false);
    actSelecionarExecute();
    // Reopening the list loses the current row, so the key returned by Salvar brings the cursor
    // back to the saved request. The page is also set again, as the selection has just switched to
    // the list.
    m_dados->TTBAssistencias().locate(u"ID_ASSISTENCIA", id);
    PaginaControle->setCurrentWidget(m_ui->tsCadastro);
    alterou();
    templateControl->EnableActions();
}

void TFAssistencia::actCancelExecute()
{
    if (!actSave->isEnabled())
        return;
    if (!context().Confirm(u"Cancelar as alterações?"_s, mbYes))
        return;
    try {
        m_dados->Cancelar();
    } catch (const Exception &erro) {
        avisar(erro.message());
    }
    // These go off even when Cancelar reported an error, unlike a failed save, which leaves them
    // on.
    actSave->setEnabled(false);
    actCancel->setEnabled(false);
    templateControl->EnableActions();
}

// The items first, then the request, in one commit; a failure undoes all of it.
void TFAssistencia::actRemoveExecute()
{
    PaginaControle->setCurrentWidget(m_ui->tsCadastro);
    // A request being inserted or edited must first be saved or cancelled. Only a row at rest can
    // be removed.
    if (m_dados->TTBAssistencias().isEditing() || !temLinhas(m_dados->TTBAssistencias()))
        return;
    if (!context().Confirm(u"Excluir a solicitação de assistência técnica ?"_s, mbNo))
        return;
    try {
        // On failure Remover has already rolled back and reloaded before it throws, so only the
        // warning is left to do here and alterou is not called.
        m_dados->Remover();
    } catch (const Exception &erro) {
        avisar(erro.message());
        return;
    }
    alterou();
    templateControl->EnableActions();
}

void TFAssistencia::actAdicionarProdutoExecute()
{
    if (!m_dados->TemSolicitacao())
        return;
    m_dados->SolicitacaoMudou();
    // The base version is called rather than this class's own, so the page and the focus stay
    // where they are. An insert or edit already open is left alone.
    if (!m_dados->TTBAssistencias().isEditing())
        TFStandardTemplateForm::actEditExecute();
    // Passing dialogos() makes a dialog opened from within this one run in the same way as this
    // one.
    TFAssistenciaLan dialogo(*m_dados, context(), dialogos(), this);
    ExecutarDialogo(dialogo);
    templateControl->EnableActions();
}

void TFAssistencia::actEditarProdutoExecute()
{
    if (!m_dados->TemItens())
        return;
    TFAssistenciaLan dialogo(*m_dados, context(), dialogos(), this);
    // The same dialog serves adding and editing. This call, made before it is shown, is the
    // difference.
    dialogo.EditarItem();
    ExecutarDialogo(dialogo);
    templateControl->EnableActions();
}

// Undone by Cancel and made permanent by Save, as the items added.
void TFAssistencia::actRemoverProdutoExecute()
{
    if (!m_dados->TemItens())
        return;
    if (!context().Confirm(u"Remover o Produto?"_s, mbNo))
        return;
    // The row goes in the still open transaction, so nothing is final until Salvar commits.
    m_dados->TTBAssistenciasProdutos().deleteRecord();
    alterou();
    templateControl->EnableActions();
}

// --- Customer ------------------------------------------------------------------

void TFAssistencia::btnCodCliClick()
{
    if (!m_dados->TTBAssistencias().isEditing() || !m_servicos.ConsultarCliente)
        return;
    const std::optional<qint64> escolhido = m_servicos.ConsultarCliente(this);
    // No value means that no customer was chosen, and the field keeps its present code.
    if (!escolhido)
        return;
    m_dados->TTBAssistencias().fieldByName(u"CODCLI").setAsLargeInt(*escolhido);
    // The focus is set before the exit handling, because dbCodCliExit may send it on to the order
    // field and must have the last word. That handling is called directly because the code was
    // written to the field, not typed.
    dbCodCli->setFocus();
    dbCodCliExit();
}

void TFAssistencia::dbCodCliExit()
{
    if (!m_dados->TTBAssistencias().isEditing())
        return;
    const QVariant codCli = m_dados->TTBAssistencias().fieldByName(u"CODCLI").value();
    // Called for a null code too, so that clearing the customer also refreshes the name shown. The
    // contact check is skipped in that case.
    m_dados->AbrirCliente(codCli);
    if (codCli.isNull())
        return;
    // This only warns and moves the focus. It does not undo the customer chosen.
    if (m_dados->Contatos().isEmpty()) {
        avisar(u"Para cadastrar um pedido é necessário que o cliente "_s + m_dados->RazaoSocial()
               + u" possua um contato cadastrado"_s);
        dbPedido->setFocus();
    }
}

// Entering "Nome Contato": the customer's contacts offered; any name may be typed.
void TFAssistencia::preencherContatos()
{
    if (!m_dados->TTBAssistencias().isEditing())
        return;
    // Clearing the combo would lose the name already there, so it is kept aside and put back after
    // the list is filled, even if it matches none of the contacts.
    const QString atual = dbNomeContato->currentText();
    const QStringList nomes = m_dados->Contatos();
    dbNomeContato->clear();
    dbNomeContato->addItems(nomes);
    dbNomeContato->setEditText(atual);
    if (!nomes.isEmpty())
        dbNomeContato->showPopup();
}

bool TFAssistencia::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched == dbNomeContato) {
        // Coming back from its own list or from another window is no entering.
        const Qt::FocusReason razao = static_cast<QFocusEvent *>(event)->reason();
        // Closing the popup returns the focus to the combo. Without this test preencherContatos
        // would run again and reopen the list each time it was closed.
        if (razao != Qt::PopupFocusReason && razao != Qt::ActiveWindowFocusReason)
            runShowingErrors([this] { preencherContatos(); });
    } else if (event->type() == QEvent::KeyPress && watched == dbCodCli
               && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F5) {
        runShowingErrors([this] { btnCodCliClick(); });
        // F5 is consumed here, while the focus event above goes on to the base class so that the
        // combo still handles it.
        return true;
    }
    return TFStandardTemplateForm::eventFilter(watched, event);
}
