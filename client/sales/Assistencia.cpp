#include "client/sales/Assistencia.h"

#include "client/backoffice/DBControles.h"
#include "client/sales/AssistenciaLan.h"
#include "client/sales/AssistenciaRegras.h"
#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/FbTransaction.h"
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

namespace {

bool temLinhasAssistencia(DataSet &dados)
{
    return dados.isActive() && !dados.isEmpty();
}

QString textoAssistencia(DataSet &dados, QStringView campo)
{
    return temLinhasAssistencia(dados) || dados.isEditing() ? dados.fieldByName(campo).asString() : QString();
}

void reabrirAssistencia(QueryDataSet &dados, std::initializer_list<std::pair<QString, QVariant>> parametros)
{
    dados.close();
    for (const auto &[nome, valor] : parametros)
        dados.paramByName(nome).setValue(valor);
    dados.open();
}

} // namespace

TFAssistencia::TFAssistencia(const TScreenContext &context, TContextoPedidos contexto,
                             TServicosAssistenciaTecnica servicos, QWidget *parent)
    : TFAssistencia(context, std::make_unique<FbTransaction>(context.attachment()), std::move(contexto),
                    std::move(servicos), parent)
{
}

TFAssistencia::TFAssistencia(const TScreenContext &context, std::unique_ptr<FbTransaction> transacao,
                             TContextoPedidos contexto, TServicosAssistenciaTecnica servicos, QWidget *parent)
    : TFStandardTemplateForm(context.withTransaction(*transacao), parent)
    , m_ui(montarUi<Ui::TFAssistencia>(*this))
    , TTBAssistencias(named(new QueryDataSet(this), "TTBAssistencias"))
    , dsTBAssistencias(named(new DataSource(TTBAssistencias, this), "dsTBAssistencias"))
    , TTBAssistenciasProdutos(named(new QueryDataSet(this), "TTBAssistenciasProdutos"))
    , dsTBAssistenciasProdutos(named(new DataSource(TTBAssistenciasProdutos, this), "dsTBAssistenciasProdutos"))
    , TTBClientes(named(new QueryDataSet(this), "TTBClientes"))
    , TTBClientesCont(named(new QueryDataSet(this), "TTBClientesCont"))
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
    , m_transacao(std::move(transacao))
    , m_principal(context)
    , m_contexto(std::move(contexto))
    , m_servicos(std::move(servicos))
    , barProduto(addScreenBar("barProduto", u"Produto"_s, { actAdicionarProduto, actEditarProduto, actRemoverProduto }))
    , barSelecao(addScreenBar("barSelecao", u"Seleção dados"_s, { actSelecionar }))
{
    setObjectName(u"FAssistencia"_s);
    setWindowTitle(u"Solicitação de Assistência Técnica"_s);
    montarDados();
    montarControles();
    templateControl->setDataSource(dsTBAssistencias);
    templateControl->setTransaction(m_transacao.get());
    // The items follow the request by hand (TTBAssistenciasAfterScroll).
}

TFAssistencia::~TFAssistencia()
{
    detachDataSets();
    // The datasets outlive the transaction they read in.
    for (QueryDataSet *dados : findChildren<QueryDataSet *>())
        dados->close();
}

// --- Data ----------------------------------------------------------------------

void TFAssistencia::montarDados()
{
    for (QueryDataSet *dados : { TTBAssistencias, TTBAssistenciasProdutos, TTBClientes, TTBClientesCont })
        dados->setTransaction(m_transacao.get());
    TTBAssistencias->setSql(Regras::SqlAssistencias());
    TTBAssistencias->setUpdateTable(u"TBASSISTENCIAS"_s);
    TTBAssistencias->setKeyFields(u"ID_ASSISTENCIA"_s);
    TTBAssistenciasProdutos->setSql(Regras::SqlAssistenciasProdutos());
    TTBAssistenciasProdutos->setUpdateTable(u"TBASSISTENCIASPRODUTOS"_s);
    TTBAssistenciasProdutos->setKeyFields(u"ID_ASSISTENCIA_PRODUTO"_s);
    TTBAssistenciasProdutos->addCalculatedField({ u"PRODUTO_PAI"_s, FieldType::String, 70 });
    TTBAssistenciasProdutos->addCallback(DataSetCallback::CalcFields, [](DataSet &item) {
        item.fieldByName(u"PRODUTO_PAI")
            .setAsString(Regras::ProdutoPai(item.fieldByName(u"CODREF_PAI").value(),
                                            item.fieldByName(u"DESCRICAO_PAI").asString(),
                                            item.fieldByName(u"SIGLA_PAI").asString()));
    });
    TTBClientes->setSql(Regras::SqlClientes());
    TTBClientesCont->setSql(Regras::SqlClientesCont());
    for (QueryDataSet *leitura : { TTBClientes, TTBClientesCont })
        leitura->setReadOnly(true);

    TTBAssistencias->addCallback(DataSetCallback::NewRecord, [this](DataSet &solicitacao) {
        solicitacao.fieldByName(u"ID_ASSISTENCIA").setValue(qint64(context().GerarNovoId()));
        solicitacao.fieldByName(u"CODEMP").setValue(m_contexto.codEmp);
        solicitacao.fieldByName(u"CODFIL").setValue(m_contexto.codFil);
        solicitacao.fieldByName(u"CODREG").setValue(m_contexto.codReg);
        solicitacao.fieldByName(u"TRANSMITIDO").setAsString(u"N"_s);
        solicitacao.fieldByName(u"COPIAR").setAsString(u"S"_s);
        solicitacao.fieldByName(u"ID_COMP").setValue(m_contexto.idComp);
    });
    TTBAssistencias->addCallback(DataSetCallback::BeforePost, [](DataSet &solicitacao) {
        if (solicitacao.state() == DataSetState::Edit)
            solicitacao.fieldByName(u"COPIAR").setAsString(u"S"_s);
    });
    TTBAssistenciasProdutos->addCallback(DataSetCallback::NewRecord, [this](DataSet &item) {
        item.fieldByName(u"ID_ASSISTENCIA_PRODUTO").setValue(qint64(context().GerarNovoId()));
        item.fieldByName(u"ID_ASSISTENCIA").setValue(TTBAssistencias->fieldByName(u"ID_ASSISTENCIA").value());
        item.fieldByName(u"CODEMP").setValue(TTBAssistencias->fieldByName(u"CODEMP").value());
        item.fieldByName(u"TRANSMITIDO").setAsString(u"N"_s);
        item.fieldByName(u"ID_COMP").setValue(m_contexto.idComp);
        item.fieldByName(u"CODREG").setValue(m_contexto.codReg);
    });
    connect(TTBAssistencias, &DataSet::afterScroll, this,
            [this] { runShowingErrors([this] { TTBAssistenciasAfterScroll(); }); });
    connect(TTBAssistencias, &DataSet::afterOpen, this,
            [this] { runShowingErrors([this] { TTBAssistenciasAfterScroll(); }); });
    connect(TTBAssistencias, &DataSet::afterOpen, this,
            [this] { TTBAssistencias->fieldByName(u"DT_ASSISTENCIA").setDisplayFormat(u"dd/MM/yyyy"_s); });
    connect(TTBAssistencias, &DataSet::afterClose, this, [this] {
        TTBAssistenciasProdutos->close();
        TTBClientes->close();
        mostrarCliente();
    });
    connect(TTBAssistenciasProdutos, &DataSet::afterOpen, this,
            [this] { TTBAssistenciasProdutos->fieldByName(u"QUANTIDADE").setDisplayFormat(u"###,##0.##"_s); });
}

void TFAssistencia::montarControles()
{
    edPeriodo->SetLabelCaption(u"Período"_s);
    edPeriodo->SetSaveInRegisterWindows(false);
    edPeriodo->setFixedSize(edPeriodo->size()); // it places its own controls
    GAssistencias->setDataSource(dsTBAssistencias);
    GAssistencias->setKeyFieldNames(u"ID_ASSISTENCIA"_s);
    GAssistencias->CreateColumns({ { u"CODCLI"_s, u"Cliente"_s, 60 },
                                   { u"RAZSOC"_s, u"Razão social"_s, 220 },
                                   { u"DT_ASSISTENCIA"_s, u"Data assistência"_s, 90 },
                                   { u"SITUACAO"_s, u"Situação"_s, 90 },
                                   { u"PEDIDO"_s, u"Nº pedido"_s, 70 },
                                   { u"TRANSMITIDO"_s, u"Transmitido?"_s, 70 } });
    GAssistencias->setEditingEnabled(false);
    GAssistencias->setAllowSelectRecords(false);
    GProdutos->setDataSource(dsTBAssistenciasProdutos);
    GProdutos->setKeyFieldNames(u"ID_ASSISTENCIA_PRODUTO"_s);
    GProdutos->CreateColumns({ { u"PRODUTO_PAI"_s, u"Produto pai"_s, 440 },
                               { u"CODREF"_s, u"Código"_s, 60 },
                               { u"DESCRICAO"_s, u"Descrição"_s, 220 },
                               { u"SIGLA"_s, u"Cor"_s, 60 },
                               { u"QUANTIDADE"_s, u"Quantidade"_s, 70 },
                               { u"MOTIVO"_s, u"Motivo"_s, 80 } });
    GProdutos->setEditingEnabled(false);
    GProdutos->setAllowSelectRecords(false);
    TQNDataBinding::BindChildren(*m_ui->tsCadastro, dsTBAssistencias);
    // Shown, never clicked: the company's answer sets it.
    dbTransmitido->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(dbCodCli, &TQNEdit::exited, this, [this] { runShowingErrors([this] { dbCodCliExit(); }); });
    connect(btnCodCli, &QToolButton::clicked, this, [this] { runShowingErrors([this] { btnCodCliClick(); }); });
    for (QWidget *vigiado : { static_cast<QWidget *>(dbCodCli), static_cast<QWidget *>(dbNomeContato) })
        vigiado->installEventFilter(this);
}

int TFAssistencia::ExecutarDialogo(QDialog &dialogo)
{
    return m_servicos.ExecutarDialogo ? m_servicos.ExecutarDialogo(dialogo) : dialogo.exec();
}

bool TFAssistencia::temSolicitacao() const
{
    return TTBAssistencias->isActive() && (!TTBAssistencias->isEmpty() || TTBAssistencias->isEditing());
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
    if (!TTBAssistencias->isActive())
        TTBAssistencias->open();
    edPeriodo->SetCurrentMonth();
}

void TFAssistencia::FormActivate()
{
    TFStandardTemplateForm::FormActivate();
    ShowToolBar(barProduto);
    ShowToolBar(barSelecao);
}

void TFAssistencia::TTBAssistenciasAfterScroll()
{
    if (TTBAssistencias->state() == DataSetState::Insert)
        return;
    abrirCliente(temLinhasAssistencia(*TTBAssistencias) ? TTBAssistencias->fieldByName(u"CODCLI").value() : QVariant());
    abrirItens();
}

void TFAssistencia::abrirItens()
{
    reabrirAssistencia(*TTBAssistenciasProdutos,
                       { { u"PID_ASSISTENCIA"_s,
                           temSolicitacao() ? TTBAssistencias->fieldByName(u"ID_ASSISTENCIA").value() : QVariant() } });
}

void TFAssistencia::abrirCliente(const QVariant &codCli)
{
    reabrirAssistencia(*TTBClientes, { { u"PCODEMP"_s, m_contexto.codEmp }, { u"PCODCLI"_s, codCli } });
    mostrarCliente();
}

void TFAssistencia::mostrarCliente()
{
    edRazSoc->setText(textoAssistencia(*TTBClientes, u"RAZSOC"));
}

// --- Actions -------------------------------------------------------------------

void TFAssistencia::templateControlEnableActions()
{
    TFStandardTemplateForm::templateControlEnableActions();
    const bool salvando = actSave->isEnabled();
    const bool itens = temLinhasAssistencia(*TTBAssistenciasProdutos);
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
    const auto restaurar = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    const QDate inicio = edPeriodo->StartDate().date();
    const QDate fim = edPeriodo->EndDate().date();
    reabrirAssistencia(*TTBAssistencias,
                       { { u"PCODEMP"_s, m_contexto.codEmp },
                         { u"PCODFIL"_s, m_contexto.codFil },
                         { u"PCODREG"_s, m_contexto.codReg },
                         { u"PPERIODO1"_s, inicio.isValid() ? QVariant(inicio.startOfDay()) : QVariant() },
                         { u"PPERIODO2"_s, fim.isValid() ? QVariant(fim.addDays(1).startOfDay()) : QVariant() } });
    templateControl->EnableActions();
    PaginaControle->setCurrentWidget(m_ui->tsConsulta);
    GAssistencias->setFocus();
}

void TFAssistencia::actAddExecute()
{
    if (!TTBAssistencias->isActive())
        TTBAssistencias->open();
    TFStandardTemplateForm::actAddExecute();
    abrirCliente(QVariant());
    abrirItens();
    PaginaControle->setCurrentWidget(m_ui->tsCadastro);
    dbCodCli->setFocus();
}

void TFAssistencia::actEditExecute()
{
    if (!temLinhasAssistencia(*TTBAssistencias))
        return;
    if (textoAssistencia(*TTBAssistencias, u"TRANSMITIDO") == u"S") {
        avisar(u"Solicitação de Assistência Técnica já Transmitida não pode ser Alterada !"_s);
        return;
    }
    TFStandardTemplateForm::actEditExecute();
    PaginaControle->setCurrentWidget(m_ui->tsCadastro);
    dbCodCli->setFocus();
}

void TFAssistencia::verificarSolicitacao()
{
    DataSet &solicitacao = *TTBAssistencias;
    const QVariant codCli = solicitacao.fieldByName(u"CODCLI").value();
    if (!codCli.isNull())
        abrirCliente(codCli);
    const QString recusa = Regras::VerificaSolicitacao(
        { codCli, temLinhasAssistencia(*TTBClientes), solicitacao.fieldByName(u"DT_ASSISTENCIA").value() });
    if (recusa.isEmpty())
        return;
    if (recusa.startsWith(u"Data"))
        dbDtAssistencia->setFocus();
    else
        dbCodCli->setFocus();
    throw Exception(recusa);
}

void TFAssistencia::actSaveExecute()
{
    if (!temSolicitacao() || !actSave->isEnabled())
        return;
    if (!QNExitCheck::CheckBeforePost(*this))
        return;
    if (!context().Confirm(u"Gravar os dados?"_s, mbYes))
        return;
    QVariant id;
    try {
        if (TTBAssistenciasProdutos->isEditing())
            TTBAssistenciasProdutos->post();
        if (TTBAssistencias->isEditing()) {
            verificarSolicitacao();
            TTBAssistencias->post();
        }
        id = TTBAssistencias->fieldByName(u"ID_ASSISTENCIA").value();
        m_transacao->commitRetaining();
    } catch (const Exception &erro) {
        avisar(erro.message());
        return;
    }
    // The list shows the saved request's month.
    const auto [inicio, fim]
        = Regras::PeriodoDoMes(TTBAssistencias->fieldByName(u"DT_ASSISTENCIA").asDateTime().date());
    edPeriodo->SetStartDate(inicio.startOfDay());
    edPeriodo->SetEndDate(fim.startOfDay());
    actSave->setEnabled(false);
    actCancel->setEnabled(false);
    actSelecionarExecute();
    TTBAssistencias->locate(u"ID_ASSISTENCIA", id);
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
        for (QueryDataSet *dados : { TTBAssistenciasProdutos, TTBAssistencias })
            if (dados->isEditing())
                dados->cancel();
        m_transacao->rollbackRetaining();
        if (TTBAssistencias->isActive())
            TTBAssistencias->refresh();
        TTBAssistenciasAfterScroll();
    } catch (const Exception &erro) {
        avisar(erro.message());
    }
    actSave->setEnabled(false);
    actCancel->setEnabled(false);
    templateControl->EnableActions();
}

// The items first, then the request, in one commit; a failure undoes all of it.
void TFAssistencia::actRemoveExecute()
{
    PaginaControle->setCurrentWidget(m_ui->tsCadastro);
    if (TTBAssistencias->isEditing() || !temLinhasAssistencia(*TTBAssistencias))
        return;
    if (!context().Confirm(u"Excluir a solicitação de assistência técnica ?"_s, mbNo))
        return;
    try {
        TTBAssistenciasProdutos->first();
        while (!TTBAssistenciasProdutos->isEmpty())
            TTBAssistenciasProdutos->deleteRecord();
        TTBAssistencias->deleteRecord();
        m_transacao->commitRetaining();
    } catch (const Exception &erro) {
        avisar(erro.message());
        m_transacao->rollbackRetaining();
        TTBAssistencias->refresh();
        TTBAssistenciasAfterScroll();
        return;
    }
    alterou();
    templateControl->EnableActions();
}

void TFAssistencia::actAdicionarProdutoExecute()
{
    if (!temSolicitacao())
        return;
    if (TTBAssistencias->state() != DataSetState::Insert)
        TTBAssistenciasAfterScroll();
    if (!TTBAssistencias->isEditing())
        TFStandardTemplateForm::actEditExecute();
    TFAssistenciaLan dialogo(*this, this);
    ExecutarDialogo(dialogo);
    templateControl->EnableActions();
}

void TFAssistencia::actEditarProdutoExecute()
{
    if (!temLinhasAssistencia(*TTBAssistenciasProdutos))
        return;
    TFAssistenciaLan dialogo(*this, this);
    dialogo.EditarItem();
    ExecutarDialogo(dialogo);
    templateControl->EnableActions();
}

// Undone by Cancel and made permanent by Save, as the items added.
void TFAssistencia::actRemoverProdutoExecute()
{
    if (!temLinhasAssistencia(*TTBAssistenciasProdutos))
        return;
    if (!context().Confirm(u"Remover o Produto?"_s, mbNo))
        return;
    TTBAssistenciasProdutos->deleteRecord();
    alterou();
    templateControl->EnableActions();
}

bool TFAssistencia::LocalizarItem(const QString &codProPai, const QVariant &derivacaoPai, const QString &codPro,
                                  const QVariant &derivacao)
{
    return temLinhasAssistencia(*TTBAssistenciasProdutos)
        && TTBAssistenciasProdutos->locate(u"CODEMP;CODPRO_PAI;CD_DERIVACAO_PAI;CODPRO;CD_DERIVACAO",
                                           QVariantList{ TTBAssistencias->fieldByName(u"CODEMP").value(), codProPai,
                                                         derivacaoPai, codPro, derivacao });
}

// --- Customer ------------------------------------------------------------------

void TFAssistencia::btnCodCliClick()
{
    if (!TTBAssistencias->isEditing() || !m_servicos.ConsultarCliente)
        return;
    const std::optional<qint64> escolhido = m_servicos.ConsultarCliente(this);
    if (!escolhido)
        return;
    TTBAssistencias->fieldByName(u"CODCLI").setAsLargeInt(*escolhido);
    dbCodCli->setFocus();
    dbCodCliExit();
}

void TFAssistencia::dbCodCliExit()
{
    if (!TTBAssistencias->isEditing())
        return;
    const QVariant codCli = TTBAssistencias->fieldByName(u"CODCLI").value();
    abrirCliente(codCli);
    if (codCli.isNull())
        return;
    reabrirAssistencia(*TTBClientesCont, { { u"PCODEMP"_s, m_contexto.codEmp }, { u"PCODCLI"_s, codCli } });
    if (TTBClientesCont->isEmpty()) {
        avisar(u"Para cadastrar um pedido é necessário que o cliente "_s + textoAssistencia(*TTBClientes, u"RAZSOC")
               + u" possua um contato cadastrado"_s);
        dbPedido->setFocus();
    }
}

// Entering "Nome Contato": the customer's contacts offered; any name may be typed.
void TFAssistencia::preencherContatos()
{
    if (!TTBAssistencias->isEditing())
        return;
    const QString atual = dbNomeContato->currentText();
    reabrirAssistencia(
        *TTBClientesCont,
        { { u"PCODEMP"_s, m_contexto.codEmp }, { u"PCODCLI"_s, TTBAssistencias->fieldByName(u"CODCLI").value() } });
    QStringList nomes;
    for (TTBClientesCont->first(); !TTBClientesCont->eof(); TTBClientesCont->next())
        nomes += TTBClientesCont->fieldByName(u"NOME").asString();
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
        if (razao != Qt::PopupFocusReason && razao != Qt::ActiveWindowFocusReason)
            runShowingErrors([this] { preencherContatos(); });
    } else if (event->type() == QEvent::KeyPress && watched == dbCodCli
               && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F5) {
        runShowingErrors([this] { btnCodCliClick(); });
        return true;
    }
    return TFStandardTemplateForm::eventFilter(watched, event);
}
