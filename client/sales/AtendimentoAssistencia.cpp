/*
 * Runs the editor of one after-sales request of a service call: its items, their dates, and the
 * delivery address with phones and e-mails. Records live in the datasets behind m_dados, which is
 * built on the call screen's own data, while the form puts them in front of the user and decides
 * when rows are appended, posted or cancelled. One of NovaAssistencia, EditarAssistencia or
 * VisualizarAssistencia has to be called to put a request on the screen. Handlers then work on the
 * current row, mostly through modal dialogs, and end by refreshing the buttons through
 * templateControl. Save and Cancel first end the editing, then close the window and have the call
 * reloaded.
 */
#include "client/sales/AtendimentoAssistencia.h"

#include "client/backoffice/Email.h"
#include "client/backoffice/Telefone.h"
#include "client/sales/AssistenciaItens.h"
#include "client/sales/AssistenciaLocalEntrega.h"
#include "client/sales/AssistenciaTroca.h"
#include "client/sales/AtendimentoAssistenciaDados.h"
#include "client/sales/AtendimentoAssistenciaRegras.h"
#include "client/sales/TelasVendas.h"
#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/Bar.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNTemplateControl.h"
#include "qn/controls/edits/QNDataBinding.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNMontarUi.h"
#include "qn/utils/QNNamed.h"
#include "ui_AtendimentoAssistencia.h"

#include <QCloseEvent>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>

using namespace Qt::StringLiterals;
namespace Regras = AtendimentoAssistenciaRegras;

// C++ initialises members in the order the class declares them, whatever the order of this list,
// and two dependencies rest on that. The bars are handed action pointers, so the actions must be
// declared before the bars. m_dados reads servicos.IdEmpresaLogado, so it must come before
// m_servicos, which moves the whole structure away.
TFAtendimentoAssistencia::TFAtendimentoAssistencia(const TScreenContext &context, TAtendimentoDados &atendimento,
                                                   TServicosAssistencia servicos, QWidget *parent)
    : TFStandardTemplateForm(context, parent)
    , m_ui(montarUi<Ui::TFAtendimentoAssistencia>(*this))
    , m_dados(fontePrincipal(new TAtendimentoAssistenciaDados(context, atendimento, servicos.IdEmpresaLogado, this),
                             &TAtendimentoAssistenciaDados::dsAssistencia))
    , edNumero(m_ui->edNumero)
    , edCliente(m_ui->edCliente)
    , edRazaoSocial(m_ui->edRazaoSocial)
    , edFantasia(m_ui->edFantasia)
    , edDataAssistencia(m_ui->edDataAssistencia)
    , nbAssistencia(m_ui->nbAssistencia)
    , pgPrincipal(m_ui->pgPrincipal)
    , pgContatos(m_ui->pgContatos)
    , grdItens(m_ui->grdItens)
    , grdDatas(m_ui->grdDatas)
    , grdEndereco(m_ui->grdEndereco)
    , grdTelefone(m_ui->grdTelefone)
    , grdEmail(m_ui->grdEmail)
    , actAdicionarProduto(
          addScreenAction("actAdicionarProduto", u"Adicionar"_s, &TFAtendimentoAssistencia::actAdicionarProdutoExecute))
    , actEditarProduto(
          addScreenAction("actEditarProduto", u"Editar"_s, &TFAtendimentoAssistencia::actEditarProdutoExecute))
    , actExcluirProduto(
          addScreenAction("actExcluirProduto", u"Excluir"_s, &TFAtendimentoAssistencia::actExcluirProdutoExecute))
    , actAdicionarEndereco(addScreenAction("actAdicionarEndereco", u"Adicionar"_s,
                                           &TFAtendimentoAssistencia::actAdicionarEnderecoExecute))
    , actEditarEndereco(
          addScreenAction("actEditarEndereco", u"Editar"_s, &TFAtendimentoAssistencia::actEditarEnderecoExecute))
    , actExcluirEndereco(
          addScreenAction("actExcluirEndereco", u"Excluir"_s, &TFAtendimentoAssistencia::actExcluirEnderecoExecute))
    , actDefinirEndereco(addScreenAction("actDefinirEndereco", u"Definir endereço de entrega"_s,
                                         &TFAtendimentoAssistencia::actDefinirEnderecoExecute))
    , actAdicionarTelefone(addScreenAction("actAdicionarTelefone", u"Adicionar"_s,
                                           &TFAtendimentoAssistencia::actAdicionarTelefoneExecute))
    , actEditarTelefone(
          addScreenAction("actEditarTelefone", u"Editar"_s, &TFAtendimentoAssistencia::actEditarTelefoneExecute))
    , actExcluirTelefone(
          addScreenAction("actExcluirTelefone", u"Excluir"_s, &TFAtendimentoAssistencia::actExcluirTelefoneExecute))
    , actAdicionarEmail(
          addScreenAction("actAdicionarEmail", u"Adicionar"_s, &TFAtendimentoAssistencia::actAdicionarEmailExecute))
    , actEditarEmail(addScreenAction("actEditarEmail", u"Editar"_s, &TFAtendimentoAssistencia::actEditarEmailExecute))
    , actExcluirEmail(
          addScreenAction("actExcluirEmail", u"Excluir"_s, &TFAtendimentoAssistencia::actExcluirEmailExecute))
    , barProdutos(
          addScreenBar("barProdutos", u"Produtos"_s, { actAdicionarProduto, actEditarProduto, actExcluirProduto }))
    , barEndereco(addScreenBar("barEndereco", u"Endereço de Entrega"_s,
                               { actAdicionarEndereco, actEditarEndereco, actExcluirEndereco, actDefinirEndereco }))
    , barTelefone(
          addScreenBar("barTelefone", u"Telefone"_s, { actAdicionarTelefone, actEditarTelefone, actExcluirTelefone }))
    , barEmail(addScreenBar("barEmail", u"E-mail"_s, { actAdicionarEmail, actEditarEmail, actExcluirEmail }))
    , m_servicos(std::move(servicos))
{
    // The call screen holds the editing lock; nothing here takes it.
    for (TQNAction *action : { actAdd, actEdit, actRemove, actSave, actCancel })
        action->setTransactional(false);
    // The way in chosen by the caller decides which request is loaded, so showing the form must
    // not open data by itself.
    templateControl->setOpenDataSetOnShowForm(false);
    // A new request starts with empty lists, and the form has to stay usable for the user to fill
    // them.
    templateControl->setDisableFormIfEmptyDataset(false);
    montarTela();
    montarGrades();
    ligarControles();
}

// The handlers connected in ligarControles use m_dados and the widgets. Cutting the connections
// here keeps a dataset signal raised during the rest of the teardown from running them on a form
// whose own part is already destroyed.
TFAtendimentoAssistencia::~TFAtendimentoAssistencia()
{
    detachDataSets();
    for (DataSet *dados : m_dados->findChildren<DataSet *>())
        disconnect(dados, nullptr, this, nullptr);
}

void TFAtendimentoAssistencia::montarTela()
{
    // The header fields follow the call screen's current request through this source;
    // VisualizarAssistencia binds the same panel again to another one.
    TQNDataBinding::BindChildren(*m_ui->pnlCabecalho, &m_dados->dsAssistencia());
    m_ui->splItens->setStretchFactor(0, 3);
    m_ui->splItens->setStretchFactor(1, 1);
    pgPrincipal->tabBar()->hide(); // the navigation list switches the pages
}

void TFAtendimentoAssistencia::montarGrades()
{
    // Sets up one read-only grid; changes to the rows go through the dialogs or the handlers
    // below. The source comes first and Loaded() last, once the columns exist.
    const auto montar
        = [](TQNcxGridDBTableView *grade, DataSource *fonte, const QString &chave, const QList<GridColumn> &colunas) {
              grade->setDataSource(fonte);
              // A grid with a key also gets a column for ticking records, created before the
              // others. The dates grid passes an empty key and so has neither; the address grid
              // needs it, as ticking a row there picks the delivery address.
              if (!chave.isEmpty()) {
                  grade->setKeyFieldNames(chave);
                  grade->setColumnSelectedRecord(grade->CreateColumn());
              }
              grade->CreateColumns(colunas);
              grade->setEditingEnabled(false);
              grade->Loaded();
          };
    montar(grdItens, &m_dados->dsitensAssistencia(), u"ID_ASSISTENCIA_PRODUTO"_s,
           { { u"CODREF"_s, u"Código Pai"_s, 70 },
             { u"DS_PRODUTO"_s, u"Descrição Pai"_s, 200 },
             { u"DS_DERIVACAO"_s, u"Derivação Pai"_s, 110 },
             { u"QT_PRODUTO"_s, u"Quantidade"_s, 70 },
             { u"MOTIVO"_s, u"Motivo"_s, 70 },
             { u"CODREF_COMPONENTE"_s, u"Componente"_s, 80 },
             { u"DS_COMPONENTE"_s, u"Descrição"_s, 180 },
             { u"DERIVACAO_COMPONENTE"_s, u"Derivação Componente"_s, 110 } });
    montar(grdDatas, &m_dados->dsDtAssistencia(), {},
           { { u"DT_FABRICACAO"_s, u"Data Fabricação"_s, 110 }, { u"QUANTIDADE"_s, u"Quantidade"_s, 70 } });
    montar(grdEndereco, &m_dados->dsEndereco(), u"ID_ENDERECO"_s,
           { { u"TP_STATUS"_s, u"Status"_s, 60 },
             { u"DS_LOGRADOURO"_s, u"Logradouro"_s, 200 },
             { u"NR_LOGRADOURO"_s, u"№"_s, 50 },
             { u"COMPLEMENTO"_s, u"Complemento"_s, 100 },
             { u"CEP"_s, u"CEP"_s, 80 },
             { u"DS_CIDADE"_s, u"Cidade"_s, 140 },
             { u"BAIRRO"_s, u"Bairro"_s, 120 },
             { u"INSC_ESTADUAL"_s, u"Insc. Estadual"_s, 100 } });
    montar(grdTelefone, &m_dados->dsEnderecoTelefone(), u"ID_TELEFONE"_s,
           { { u"TP_TELEFONE"_s, u"Tipo"_s, 100 }, { u"NUMERO"_s, u"№"_s, 120 }, { u"TP_STATUS"_s, u"Status"_s, 70 } });
    montar(grdEmail, &m_dados->dsEnderecoEmail(), u"ID_ENDERECO_EMAIL"_s,
           { { u"TP_FINALIDADE"_s, u"Finalidade"_s, 100 },
             { u"DS_EMAIL"_s, u"E-mail"_s, 200 },
             { u"TP_STATUS"_s, u"Status"_s, 70 } });
}

void TFAtendimentoAssistencia::ligarControles()
{
    // List rows and pages are matched by index alone, so both must keep the same order. Row 0
    // opens page 0, which paginaItens() takes to be the items page.
    connect(nbAssistencia, &QListWidget::currentRowChanged, pgPrincipal, &QTabWidget::setCurrentIndex);
    // Addresses are read again on a change of page in either direction, before the buttons are
    // worked out, because their state depends on whether there are address, phone and e-mail rows.
    // runShowingErrors keeps an exception from escaping into Qt's signal delivery.
    connect(pgPrincipal, &QTabWidget::currentChanged, this, [this] {
        runShowingErrors([this] {
            m_dados->ReabrirEnderecos();
            templateControl->EnableActions();
        });
    });
    // Here a missing phone gives just a warning and the tab still changes; the same check in
    // actSaveExecute stops the save.
    connect(pgContatos, &QTabWidget::currentChanged, this, [this] {
        templateControl->EnableActions();
        if (faltaTelefone())
            context().Mensagem(Regras::MensagemFaltaTelefone(), QNMessageDlg::mtWarning);
    });
    // The dates belong to the current item, so moving to another item must reload them, or the
    // lower grid would show those of the item before.
    connect(&m_dados->TitensAssistencia(), &DataSet::afterScroll, this,
            [this] { runShowingErrors([this] { m_dados->ReabrirDatas(); }); });
    // Ticking an address (the grid is on it) makes it the delivery address.
    connect(grdEndereco, &GridTableView::recordSelected, this, [this] {
        runShowingErrors([this] {
            if (editando() && temLinhas(m_dados->TEndereco()))
                definirEnderecoEntrega();
        });
    });
    // The two name fields are filled by hand, not bound, so they are refreshed when the customer's
    // row has been opened.
    connect(&m_dados->TClienteRegiao(), &DataSet::afterOpen, this, [this] { mostrarCabecalho(); });
}

// The dialogs this form opens run through here. When the services carry a runner, it replaces
// exec() and its result is treated as a QDialog code; an empty std::function tests false and
// leaves the dialog to run modally in the usual way.
int TFAtendimentoAssistencia::ExecutarDialogo(QDialog &dialogo) const
{
    return m_servicos.ExecutarDialogo ? m_servicos.ExecutarDialogo(dialogo) : dialogo.exec();
}

bool TFAtendimentoAssistencia::editando() const
{
    return m_dados->Editando();
}

// The items are page 0; any other index counts as the address side, which decides the bars shown
// and whether phones and e-mails may be changed.
bool TFAtendimentoAssistencia::paginaItens() const
{
    return pgPrincipal->currentIndex() == 0;
}

// --- The three ways in

void TFAtendimentoAssistencia::NovaAssistencia()
{
    // The record is made before the action is triggered, since actAddExecute appends nothing and
    // just switches the screen to editing.
    m_dados->NovaAssistencia();
    actAdd->trigger();
    focusFirstField();
}

void TFAtendimentoAssistencia::EditarAssistencia(qint64 idAssistencia)
{
    // As with a new request, the data side goes first: actEditExecute does not put the record in
    // edit itself.
    m_dados->EditarAssistencia(idAssistencia);
    actEdit->trigger();
    focusFirstField();
}

void TFAtendimentoAssistencia::VisualizarAssistencia(qint64 idAssistencia)
{
    // Viewing triggers neither actAdd nor actEdit, so Save and Cancel are not switched on, and
    // templateControlEnableActions forces them off while Visualizar() holds.
    m_dados->VisualizarAssistencia(idAssistencia);
    // The header shows the request viewed, not the call screen's current one.
    TQNDataBinding::BindChildren(*m_ui->pnlCabecalho, new DataSource(&m_dados->TConsultaAssistencia(), this));
    edDataAssistencia->setReadOnly(true);
    // Loaded after the header is bound to the viewed request; the buttons come last because they
    // depend on the rows found.
    m_dados->Carregar();
    templateControl->EnableActions();
}

// With no customer row both fields are emptied, so the names of an earlier customer do not linger.
// Otherwise they are shown in capitals, whatever case is stored.
void TFAtendimentoAssistencia::mostrarCabecalho()
{
    const bool tem = temLinhas(m_dados->TClienteRegiao());
    edRazaoSocial->setText(tem ? m_dados->TClienteRegiao().fieldByName(u"RAZAO_SOCIAL").asString().toUpper()
                               : QString());
    edFantasia->setText(tem ? m_dados->TClienteRegiao().fieldByName(u"FANTASIA").asString().toUpper() : QString());
}

// --- Standard handlers

void TFAtendimentoAssistencia::FormCreate()
{
    TFStandardTemplateForm::FormCreate();
    // The list signals a change only when its row really changes. Setting the page as well makes
    // page 0 certain even when the list already stood on row 0.
    nbAssistencia->setCurrentRow(0);
    pgPrincipal->setCurrentIndex(0);
}

void TFAtendimentoAssistencia::FormActivate()
{
    TFStandardTemplateForm::FormActivate();
    pgPrincipal->tabBar()->hide();
    templateControl->EnableActions();
}

// Refuses to close while the request is being edited, and the base class is then not called. Save
// and Cancel therefore have to end the editing before they close the window, or their own close
// would be turned away here.
void TFAtendimentoAssistencia::FormClose(QCloseEvent &event)
{
    if (editando()) {
        context().Mensagem(u"Salve ou cancele a assistência."_s, QNMessageDlg::mtWarning);
        event.ignore();
        return;
    }
    TFStandardTemplateForm::FormClose(event);
}

// Works out the state of the bars and buttons from scratch on each call, so a handler that changes
// rows or the edit state must ask for it again. The base runs first, because the state of actSave
// read below is part of nearly every condition.
void TFAtendimentoAssistencia::templateControlEnableActions()
{
    TFStandardTemplateForm::templateControlEnableActions();
    HideToolBar(toolBarActionEdit);
    const bool salvar = actSave->isEnabled();
    const bool emEdicao = editando();
    const bool itens = paginaItens();
    const bool temEnderecos = temLinhas(m_dados->TEndereco());
    // The items bar and the three address bars exclude each other: in edit, page 0 shows the first
    // and any other page the rest. Outside editing none of the four is shown.
    ShowHideToolbar(barProdutos, emEdicao && itens);
    actAdicionarProduto->setEnabled(salvar && emEdicao);
    actEditarProduto->setEnabled(salvar && emEdicao && temLinhas(m_dados->TitensAssistencia()));
    actExcluirProduto->setEnabled(salvar && emEdicao && temLinhas(m_dados->TitensAssistencia()));
    for (ui::Bar *bar : { barEndereco, barTelefone, barEmail })
        ShowHideToolbar(bar, emEdicao && !itens);
    actAdicionarEndereco->setEnabled(salvar && emEdicao);
    actEditarEndereco->setEnabled(salvar && emEdicao && temEnderecos);
    actExcluirEndereco->setEnabled(salvar && emEdicao && temEnderecos);
    actDefinirEndereco->setEnabled(salvar && emEdicao && temEnderecos);
    // A phone or e-mail hangs on an address, so adding one needs an address row, while editing or
    // deleting needs a row in its own list. With one address and no phones, Adicionar is enabled
    // and Editar and Excluir are not.
    actAdicionarTelefone->setEnabled(salvar && emEdicao && temEnderecos);
    actEditarTelefone->setEnabled(salvar && emEdicao && temLinhas(m_dados->TEnderecoTelefone()));
    actExcluirTelefone->setEnabled(salvar && emEdicao && temLinhas(m_dados->TEnderecoTelefone()));
    actAdicionarEmail->setEnabled(salvar && emEdicao && temEnderecos);
    actEditarEmail->setEnabled(salvar && emEdicao && temLinhas(m_dados->TEnderecoEmail()));
    actExcluirEmail->setEnabled(salvar && emEdicao && temLinhas(m_dados->TEnderecoEmail()));
    // Comes last so that it overrides whatever was set for these two before.
    if (m_dados->Visualizar())
        for (QAction *acao : { static_cast<QAction *>(actSave), static_cast<QAction *>(actCancel) })
            acao->setEnabled(false);
}

// The record is already appended or in edit by the call screen.
void TFAtendimentoAssistencia::actAddExecute()
{
    // These must be switched on before the refresh: the item and address buttons require actSave
    // to be enabled as well as the record to be in edit, and would otherwise stay off.
    actSave->setEnabled(true);
    actCancel->setEnabled(true);
    templateControl->EnableActions();
}

void TFAtendimentoAssistencia::actEditExecute()
{
    actAddExecute();
}

// The checks run from the cheapest refusal to the question, and any of them leaves the form open
// and in edit. A failure in salvar() is shown and also leaves it open, so the user can correct the
// request and try again.
void TFAtendimentoAssistencia::actSaveExecute()
{
    if (!temLinhas(m_dados->TitensAssistencia())) {
        context().Mensagem(u"Assistência não contém itens."_s, QNMessageDlg::mtWarning);
        return;
    }
    if (faltaTelefone()) {
        context().Mensagem(Regras::MensagemFaltaTelefone(), QNMessageDlg::mtWarning);
        return;
    }
    // The question is skipped when ShowSaveMessage is off. salvar() turns it on again after a
    // successful save, so switching it off silences the question up to that save and not beyond.
    if (rules().ShowSaveMessage() && !context().Confirm(u"Gravar a Assistência ?"_s, QNMessageDlg::mbYes))
        return;
    try {
        if (!salvar())
            return;
    } catch (const Exception &erro) {
        context().Mensagem(erro.message(), QNMessageDlg::mtInformation);
        return;
    }
    // Inside an MDI area the form is wrapped in a QMdiSubWindow, which is then the window to
    // close; standing alone, the form closes itself.
    if (auto *janela = qobject_cast<QMdiSubWindow *>(parentWidget()))
        janela->close();
    else
        close();
    // m_dados can still be used after the close, because Qt puts off a delete-on-close until
    // control is back in the event loop.
    m_dados->RecarregarAtendimento();
}

// The split and the post, all or nothing: a failure leaves the request as
// it was, in edit, and is raised. False when the user declined the split.
bool TFAtendimentoAssistencia::salvar()
{
    // Whether a split is needed is asked once and the same answer is passed on to Salvar, so what
    // the user agreed to is what is carried out. Declining returns before anything is written.
    const bool dividir = m_dados->PrecisaDividir();
    if (dividir
        && !context().Confirm(u"Esta assistência precisa ser dividida pois foram adicionados motivos diferentes. "
                              "Para dividir automaticamente clique em SIM."_s,
                              QNMessageDlg::mbYes))
        return false;
    m_dados->Salvar(dividir);
    // Reached only when Salvar did not throw; after a failure both buttons stay enabled for
    // another attempt.
    actSave->setEnabled(false);
    actCancel->setEnabled(false);
    templateControl->EnableActions();
    rules().setShowSaveMessage(true);
    return true;
}

void TFAtendimentoAssistencia::actCancelExecute()
{
    if (!context().Confirm(u"Cancelar as alterações na Assistência?"_s, QNMessageDlg::mbNo))
        return;
    // Must come before the close, as FormClose refuses while the request is in edit.
    m_dados->Cancelar();
    actSave->setEnabled(false);
    actCancel->setEnabled(false);
    templateControl->EnableActions();
    if (auto *janela = qobject_cast<QMdiSubWindow *>(parentWidget()))
        janela->close();
    else
        close();
    m_dados->RecarregarAtendimento();
}

// --- Items

void TFAtendimentoAssistencia::actAdicionarProdutoExecute()
{
    // The order matters: the savepoint precedes the new row, so going back to it covers that row;
    // the items are reopened before the append, as reopening would discard an unposted row; and
    // the dates are reopened after it, to match the new item rather than the one that was current.
    m_dados->SalvarTransacao();
    m_dados->ReabrirItens();
    m_dados->TitensAssistencia().append();
    m_dados->ReabrirDatas();
    TFMotivosAssistencia motivos(*m_dados, context(), this);
    if (ExecutarDialogo(motivos) != QDialog::Accepted)
        return;
    // The reasons dialog leaves its choice in MOTIVO of the new row. RETIRAR takes the withdrawal
    // path and any other value the exchange of components; actEditarProdutoExecute splits on the
    // same test.
    if (m_dados->TitensAssistencia().fieldByName(u"MOTIVO").asString() == u"RETIRAR")
        adicionarRetirada();
    else
        trocarComponentes();
    templateControl->EnableActions();
}

bool TFAtendimentoAssistencia::adicionarRetirada()
{
    m_dados->AbrirProdutos(m_dados->TProdutosAssistencia());
    TFProdutosAssistencia produtos(*m_dados, context(), &m_dados->dsProdAssistencia(), this);
    // OK on an empty product list counts as a cancel, since there would be no row to read the
    // product from. The appended item is dropped before the list is read again.
    if (ExecutarDialogo(produtos) != QDialog::Accepted || !temLinhas(m_dados->TProdutosAssistencia())) {
        m_dados->TitensAssistencia().cancel();
        m_dados->ReabrirItens();
        return false;
    }
    const QVariant produto = m_dados->TProdutosAssistencia().fieldByName(u"CD_PRODUTO").value();
    const QVariant derivacao = m_dados->TProdutosAssistencia().fieldByName(u"CD_DERIVACAO").value();
    // A withdrawal has no separate component, so the chosen product fills both roles. Product P
    // with derivation D gives CD_PRODUTO_PAI and CD_COMPONENTE = P, and both derivation fields =
    // D.
    for (const char *nome : { "CD_PRODUTO_PAI", "CD_COMPONENTE" })
        m_dados->TitensAssistencia().fieldByName(QString::fromLatin1(nome)).setValue(produto);
    for (const char *nome : { "CD_DERIVACAO_PAI", "CD_DERIVACAO_COMPONENTE" })
        m_dados->TitensAssistencia().fieldByName(QString::fromLatin1(nome)).setValue(derivacao);
    TFAssistenciaRetirada retirada(*m_dados, context(), m_servicos.ExecutarDialogo, this);
    if (ExecutarDialogo(retirada) != QDialog::Accepted)
        return false;
    // Posted before the list is reopened, which would otherwise lose the row still being entered.
    m_dados->TitensAssistencia().post();
    m_dados->ReabrirItens();
    return true;
}

// One savepoint per pass: a cancel or a failure undoes only that pass and
// the components confirmed before stay.
void TFAtendimentoAssistencia::trocarComponentes()
{
    m_dados->AbrirProdutos(m_dados->TProdutosAssistenciaMap());
    TFProdutosAssistencia produtos(*m_dados, context(), &m_dados->dsProdutosAssistenciaMap(), this);
    if (ExecutarDialogo(produtos) != QDialog::Accepted || !temLinhas(m_dados->TProdutosAssistenciaMap())) {
        m_dados->TitensAssistencia().cancel();
        return;
    }
    // The parent product is chosen once and kept here, because it is written again into the new
    // row of each pass.
    const QVariant pai = m_dados->TProdutosAssistenciaMap().fieldByName(u"CD_PRODUTO").value();
    const QVariant derivacaoPai = m_dados->TProdutosAssistenciaMap().fieldByName(u"CD_DERIVACAO").value();
    // The first pass uses the savepoint and row made by actAdicionarProdutoExecute; later ones
    // make their own. The loop has no count and ends when either dialog is not accepted.
    // Exchanging two components goes: pass 1 posts the caller's row, pass 2 appends and posts
    // another, pass 3 appends a third and the user cancels, leaving two posted.
    for (bool primeira = true;; primeira = false) {
        if (!primeira) {
            m_dados->SalvarTransacao();
            m_dados->ReabrirItens();
            m_dados->TitensAssistencia().append();
            // The reasons dialog is shown just once, before the loop, so rows added by later
            // passes need their reason set here.
            m_dados->TitensAssistencia().fieldByName(u"MOTIVO").setAsString(u"TROCAR"_s);
        }
        m_dados->TitensAssistencia().fieldByName(u"CD_PRODUTO_PAI").setValue(pai);
        m_dados->TitensAssistencia().fieldByName(u"CD_DERIVACAO_PAI").setValue(derivacaoPai);
        TFAssistenciaTroca troca(*m_dados, context(), this);
        if (ExecutarDialogo(troca) != QDialog::Accepted)
            break;
        TFAssistenciaTrocaForm quantidade(*m_dados, context(), this);
        quantidade.AbrirComponente();
        if (ExecutarDialogo(quantidade) != QDialog::Accepted)
            break;
        try {
            m_dados->TitensAssistencia().post();
        } catch (const Exception &erro) {
            // The row leaves its edit state before the transaction goes back to the savepoint of
            // this pass. The new exception ends the loop and carries the cause in its text.
            m_dados->TitensAssistencia().cancel();
            m_dados->Voltar_Transacao();
            throw Exception(u"Não foi possível gravar o componente: "_s + erro.message());
        }
        m_dados->ReabrirItens();
        templateControl->EnableActions();
    }
    m_dados->ReabrirItens();
}

void TFAtendimentoAssistencia::actEditarProdutoExecute()
{
    if (!temLinhas(m_dados->TitensAssistencia()))
        return;
    m_dados->TitensAssistencia().edit();
    m_dados->SalvarTransacao();
    int resultado = QDialog::Rejected;
    // An exchange goes straight to the quantity dialog: the parent and the component were chosen
    // when the item was added and are not asked for again. A withdrawal needs the item's dates
    // reopened first, as they belong to its dialog.
    if (m_dados->TitensAssistencia().fieldByName(u"MOTIVO").asString() != u"RETIRAR") {
        TFAssistenciaTrocaForm quantidade(*m_dados, context(), this);
        quantidade.AbrirComponente();
        resultado = ExecutarDialogo(quantidade);
    } else {
        m_dados->ReabrirDatas();
        TFAssistenciaRetirada retirada(*m_dados, context(), m_servicos.ExecutarDialogo, this);
        resultado = ExecutarDialogo(retirada);
    }
    if (resultado == QDialog::Accepted) {
        m_dados->TitensAssistencia().post();
        m_dados->ReabrirItens();
    }
    templateControl->EnableActions();
}

void TFAtendimentoAssistencia::actExcluirProdutoExecute()
{
    // The row is tested first, so an empty list raises no question.
    if (temLinhas(m_dados->TitensAssistencia())
        && context().Confirm(u"Excluir o item selecionado?"_s, QNMessageDlg::mbNo)) {
        m_dados->ExcluirItem();
    }
    templateControl->EnableActions();
}

// --- Delivery address

bool TFAtendimentoAssistencia::faltaTelefone()
{
    return m_dados->FaltaTelefone();
}

// Reached by ticking an address in the grid or by the button. Both callers check that the request
// is in edit and that there is an address, as nothing is checked here. The message comes after the
// change, so a failure that throws does not announce success.
void TFAtendimentoAssistencia::definirEnderecoEntrega()
{
    m_dados->DefinirEnderecoEntrega();
    context().Mensagem(u"O endereço foi definido como o de entrega da assistência."_s, QNMessageDlg::mtInformation);
}

void TFAtendimentoAssistencia::actDefinirEnderecoExecute()
{
    if (editando() && temLinhas(m_dados->TEndereco()))
        definirEnderecoEntrega();
}

// Expects TEndereco to be already in append or edit. A refused dialog cancels the row only if it
// is still being edited, as the dialog may have ended that itself. Unlike editarContato, nothing
// is posted here on OK. The addresses are read again on either outcome.
void TFAtendimentoAssistencia::abrirEndereco()
{
    TFLocalEntregaAssistencia local(*m_dados, context(), this);
    if (ExecutarDialogo(local) != QDialog::Accepted && m_dados->TEndereco().isEditing())
        m_dados->TEndereco().cancel();
    m_dados->ReabrirEnderecos();
    templateControl->EnableActions();
}

void TFAtendimentoAssistencia::actAdicionarEnderecoExecute()
{
    // The customer comes from the request itself and is set before append(), so it is in place
    // when the new address row starts.
    m_dados->TEndereco().paramByName(u"PID_PESSOA").setValue(m_dados->TAssistencia().fieldByName(u"ID_PESSOA").value());
    m_dados->TEndereco().append();
    abrirEndereco();
}

void TFAtendimentoAssistencia::actEditarEnderecoExecute()
{
    if (!temLinhas(m_dados->TEndereco()))
        return;
    m_dados->TEndereco().edit();
    abrirEndereco();
}

void TFAtendimentoAssistencia::actExcluirEnderecoExecute()
{
    if (!temLinhas(m_dados->TEndereco()))
        return;
    // Both calls return a text when they refuse and nothing when they agree. The first is asked
    // before the confirmation, so the user is not made to confirm a removal that would be turned
    // down; the removal itself can still refuse.
    if (const auto recusa = m_dados->RecusaExcluirEndereco()) {
        context().Mensagem(*recusa, QNMessageDlg::mtWarning);
        return;
    }
    if (!context().Confirm(u"Excluir o Endereço selecionado?"_s, QNMessageDlg::mbNo))
        return;
    if (const auto recusa = m_dados->ExcluirEndereco()) {
        context().Mensagem(*recusa, QNMessageDlg::mtWarning);
        return;
    }
    templateControl->EnableActions();
}

// Shared by the add and edit handlers of phones and e-mails. `tabela` merely selects the dialog,
// with anything but TELEFONE opening the e-mail one, so the caller must pass the dataset that goes
// with it. It does nothing on the items page, or when asked to edit an empty list.
void TFAtendimentoAssistencia::editarContato(QueryDataSet &dados, const QString &tabela, bool novo)
{
    if (paginaItens() || (!novo && !temLinhas(dados)))
        return;
    if (novo) {
        // Reopened before the append, since doing so afterwards would discard the new row.
        m_dados->ReabrirContatos();
        dados.append();
    } else {
        dados.edit();
    }
    int resultado = QDialog::Rejected;
    if (tabela == u"TELEFONE") {
        TFTelefone dialogo(context(), dados, this);
        resultado = ExecutarDialogo(dialogo);
    } else {
        TFEmail dialogo(context(), dados, this);
        resultado = ExecutarDialogo(dialogo);
    }
    // The dialog is given the dataset, but ending the edit is decided here: OK posts the row, and
    // any other result cancels it, which for a new one removes it.
    if (resultado == QDialog::Accepted)
        dados.post();
    else
        dados.cancel();
    templateControl->EnableActions();
}

void TFAtendimentoAssistencia::actAdicionarTelefoneExecute()
{
    editarContato(m_dados->TEnderecoTelefone(), u"TELEFONE"_s, true);
}

void TFAtendimentoAssistencia::actEditarTelefoneExecute()
{
    editarContato(m_dados->TEnderecoTelefone(), u"TELEFONE"_s, false);
}

void TFAtendimentoAssistencia::actAdicionarEmailExecute()
{
    editarContato(m_dados->TEnderecoEmail(), u"ENDERECO_EMAIL"_s, true);
}

void TFAtendimentoAssistencia::actEditarEmailExecute()
{
    editarContato(m_dados->TEnderecoEmail(), u"ENDERECO_EMAIL"_s, false);
}

void TFAtendimentoAssistencia::actExcluirTelefoneExecute()
{
    // The conditions run left to right and stop at the first that fails, so the question is asked
    // only on an address page with a phone to delete. The buttons are refreshed in any case, as
    // the last phone may have gone.
    if (!paginaItens() && temLinhas(m_dados->TEnderecoTelefone())
        && context().Confirm(u"Excluir o(s) Telefone(s) selecionado(s)?"_s, QNMessageDlg::mbNo))
        m_dados->TEnderecoTelefone().deleteRecord();
    templateControl->EnableActions();
}

void TFAtendimentoAssistencia::actExcluirEmailExecute()
{
    // Same order of checks as for phones, on the e-mail list.
    if (!paginaItens() && temLinhas(m_dados->TEnderecoEmail())
        && context().Confirm(u"Excluir o(s) E-mail(s) selecionado(s)?"_s, QNMessageDlg::mbNo))
        m_dados->TEnderecoEmail().deleteRecord();
    templateControl->EnableActions();
}
