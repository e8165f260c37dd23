#include "client/sales/AtendimentoAssistencia.h"

#include "client/backoffice/Email.h"
#include "client/backoffice/Telefone.h"
#include "client/sales/AssistenciaItens.h"
#include "client/sales/AssistenciaLocalEntrega.h"
#include "client/sales/AssistenciaTroca.h"
#include "client/sales/Atendimento.h"
#include "client/sales/AtendimentoAssistenciaRegras.h"
#include "client/sales/AtendimentoRegras.h"
#include "client/sales/TelasVendas.h"
#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/FbTransaction.h"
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

namespace {

void reabrir(QueryDataSet &dados, const QString &parametro, const QVariant &valor)
{
    dados.close();
    dados.paramByName(parametro).setValue(valor);
    dados.open();
}

QueryDataSet *atualizavel(QueryDataSet *dados, const QString &tabela, const QString &chave)
{
    dados->setUpdateTable(tabela);
    dados->setKeyFields(chave);
    return dados;
}

} // namespace

TFAtendimentoAssistencia::TFAtendimentoAssistencia(const TScreenContext &context, TFAtendimento &atendimento,
                                                   TServicosAssistencia servicos, QWidget *parent)
    : TFStandardTemplateForm(context, parent)
    , m_ui(montarUi<Ui::TFAtendimentoAssistencia>(*this))
    , dsAssistencia(atendimento.dsAssistencia)
    , TConsultaAssistencia(named(new QueryDataSet(this), "TConsultaAssistencia"))
    , TClienteRegiao(named(new QueryDataSet(this), "TClienteRegiao"))
    , dsClienteRegiao(named(new DataSource(TClienteRegiao, this), "dsClienteRegiao"))
    , TitensAssistencia(named(new QueryDataSet(this), "TitensAssistencia"))
    , dsitensAssistencia(named(new DataSource(TitensAssistencia, this), "dsitensAssistencia"))
    , TDtAssistenciaRetirada(named(new QueryDataSet(this), "TDtAssistenciaRetirada"))
    , dsDtAssistencia(named(new DataSource(TDtAssistenciaRetirada, this), "dsDtAssistencia"))
    , TProdutosAssistencia(named(new QueryDataSet(this), "TProdutosAssistencia"))
    , dsProdAssistencia(named(new DataSource(TProdutosAssistencia, this), "dsProdAssistencia"))
    , TProdutosAssistenciaMap(named(new QueryDataSet(this), "TProdutosAssistenciaMap"))
    , dsProdutosAssistenciaMap(named(new DataSource(TProdutosAssistenciaMap, this), "dsProdutosAssistenciaMap"))
    , TEndereco(named(new QueryDataSet(this), "TEndereco"))
    , dsEndereco(named(new DataSource(TEndereco, this), "dsEndereco"))
    , TEnderecoTelefone(named(new QueryDataSet(this), "TEnderecoTelefone"))
    , dsEnderecoTelefone(named(new DataSource(TEnderecoTelefone, this), "dsEnderecoTelefone"))
    , TEnderecoEmail(named(new QueryDataSet(this), "TEnderecoEmail"))
    , dsEnderecoEmail(named(new DataSource(TEnderecoEmail, this), "dsEnderecoEmail"))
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
    , m_atendimento(atendimento)
    , m_servicos(std::move(servicos))
{
    // The call screen holds the editing lock; nothing here takes it.
    for (TQNAction *action : { actAdd, actEdit, actRemove, actSave, actCancel })
        action->setTransactional(false);
    montarDados();
    montarTela();
    montarGrades();
    ligarControles();
}

TFAtendimentoAssistencia::~TFAtendimentoAssistencia()
{
    detachDataSets();
}

void TFAtendimentoAssistencia::montarDados()
{
    FbTransaction *transacao = &context().transaction();
    const std::pair<QueryDataSet *, QString> consultas[] = {
        { TConsultaAssistencia, Regras::SqlConsultaAssistencia() },
        { TClienteRegiao, Regras::SqlClienteRegiao() },
        { atualizavel(TitensAssistencia, u"ASSISTENCIA_PRODUTO"_s, u"ID_ASSISTENCIA_PRODUTO"_s), Regras::SqlItens() },
        { atualizavel(TDtAssistenciaRetirada, u"ASSISTENCIA_DTFABRICACAO"_s, u"ID_DERIVACAODATAFABRICACAO"_s),
          Regras::SqlDatas() },
        { TProdutosAssistencia, Regras::SqlProdutosRetirar() },
        { TProdutosAssistenciaMap, Regras::SqlProdutosTrocar() },
        { atualizavel(TEndereco, u"ENDERECO"_s, u"ID_ENDERECO"_s), Regras::SqlEnderecos() },
        { atualizavel(TEnderecoTelefone, u"TELEFONE"_s, u"ID_TELEFONE"_s), Regras::SqlTelefones() },
        { atualizavel(TEnderecoEmail, u"ENDERECO_EMAIL"_s, u"ID_ENDERECO_EMAIL"_s), Regras::SqlEmails() },
    };
    for (const auto &[dados, sql] : consultas) {
        dados->setTransaction(transacao);
        dados->setSql(sql);
    }
    dsEndereco->setAutoEdit(false);
    TitensAssistencia->addCallback(DataSetCallback::NewRecord, [this](DataSet &item) { novoItem(item); });
    TDtAssistenciaRetirada->addCallback(DataSetCallback::NewRecord, [this](DataSet &data) {
        data.fieldByName(u"ID_DERIVACAODATAFABRICACAO").setValue(this->context().GerarNovoId());
        data.fieldByName(u"ID_ASSISTENCIA_PRODUTO")
            .setValue(TitensAssistencia->fieldByName(u"ID_ASSISTENCIA_PRODUTO").value());
        data.fieldByName(u"ID_SINCRONISMO").setAsLargeInt(-1);
    });
    TEndereco->addCallback(DataSetCallback::NewRecord, [this](DataSet &endereco) {
        endereco.fieldByName(u"ID_ENDERECO").setValue(this->context().GerarNovoId());
        endereco.fieldByName(u"ID_SINCRONISMO").setAsLargeInt(-1);
        endereco.fieldByName(u"ID_PESSOA").setValue(m_atendimento.TAssistencia->fieldByName(u"ID_PESSOA").value());
        endereco.fieldByName(u"BO_ENDERECO_ENTREGA").setAsString(u"S"_s);
        for (const char *tipo : { "BO_ENDERECO_COBRANCA", "BO_ENDERECO_PRINCIPAL", "BO_ENDERECO_RETIRADA",
                                  "BO_ENDERECO_FATURAMENTO", "BO_ENDERECO_CORRESPONDENCIA" })
            endereco.fieldByName(QString::fromLatin1(tipo)).setAsString(u"N"_s);
        endereco.fieldByName(u"TP_STATUS").setAsString(u"ATIVO"_s);
    });
    for (auto [dados, chave] :
         { std::pair{ TEnderecoTelefone, u"ID_TELEFONE"_s }, std::pair{ TEnderecoEmail, u"ID_ENDERECO_EMAIL"_s } }) {
        dados->addCallback(DataSetCallback::NewRecord, [this, chave](DataSet &linha) {
            linha.fieldByName(chave).setValue(this->context().GerarNovoId());
            linha.fieldByName(u"ID_SINCRONISMO").setAsLargeInt(-1);
            linha.fieldByName(u"TP_STATUS").setAsString(u"ATIVO"_s);
            linha.fieldByName(u"ID_ENDERECO").setValue(TEndereco->fieldByName(u"ID_ENDERECO").value());
        });
    }
    templateControl->setDataSource(dsAssistencia);
    templateControl->setOpenDataSetOnShowForm(false);
    templateControl->setDisableFormIfEmptyDataset(false);
}

void TFAtendimentoAssistencia::montarTela()
{
    TQNDataBinding::BindChildren(*m_ui->pnlCabecalho, dsAssistencia);
    m_ui->splItens->setStretchFactor(0, 3);
    m_ui->splItens->setStretchFactor(1, 1);
    pgPrincipal->tabBar()->hide(); // the navigation list switches the pages
}

void TFAtendimentoAssistencia::montarGrades()
{
    const auto montar
        = [](TQNcxGridDBTableView *grade, DataSource *fonte, const QString &chave, const QList<GridColumn> &colunas) {
              grade->setDataSource(fonte);
              if (!chave.isEmpty()) {
                  grade->setKeyFieldNames(chave);
                  grade->setColumnSelectedRecord(grade->CreateColumn());
              }
              grade->CreateColumns(colunas);
              grade->setEditingEnabled(false);
              grade->Loaded();
          };
    montar(grdItens, dsitensAssistencia, u"ID_ASSISTENCIA_PRODUTO"_s,
           { { u"CODREF"_s, u"Código Pai"_s, 70 },
             { u"DS_PRODUTO"_s, u"Descrição Pai"_s, 200 },
             { u"DS_DERIVACAO"_s, u"Derivação Pai"_s, 110 },
             { u"QT_PRODUTO"_s, u"Quantidade"_s, 70 },
             { u"MOTIVO"_s, u"Motivo"_s, 70 },
             { u"CODREF_COMPONENTE"_s, u"Componente"_s, 80 },
             { u"DS_COMPONENTE"_s, u"Descrição"_s, 180 },
             { u"DERIVACAO_COMPONENTE"_s, u"Derivação Componente"_s, 110 } });
    montar(grdDatas, dsDtAssistencia, {},
           { { u"DT_FABRICACAO"_s, u"Data Fabricação"_s, 110 }, { u"QUANTIDADE"_s, u"Quantidade"_s, 70 } });
    montar(grdEndereco, dsEndereco, u"ID_ENDERECO"_s,
           { { u"TP_STATUS"_s, u"Status"_s, 60 },
             { u"DS_LOGRADOURO"_s, u"Logradouro"_s, 200 },
             { u"NR_LOGRADOURO"_s, u"№"_s, 50 },
             { u"COMPLEMENTO"_s, u"Complemento"_s, 100 },
             { u"CEP"_s, u"CEP"_s, 80 },
             { u"DS_CIDADE"_s, u"Cidade"_s, 140 },
             { u"BAIRRO"_s, u"Bairro"_s, 120 },
             { u"INSC_ESTADUAL"_s, u"Insc. Estadual"_s, 100 } });
    montar(grdTelefone, dsEnderecoTelefone, u"ID_TELEFONE"_s,
           { { u"TP_TELEFONE"_s, u"Tipo"_s, 100 }, { u"NUMERO"_s, u"№"_s, 120 }, { u"TP_STATUS"_s, u"Status"_s, 70 } });
    montar(grdEmail, dsEnderecoEmail, u"ID_ENDERECO_EMAIL"_s,
           { { u"TP_FINALIDADE"_s, u"Finalidade"_s, 100 },
             { u"DS_EMAIL"_s, u"E-mail"_s, 200 },
             { u"TP_STATUS"_s, u"Status"_s, 70 } });
}

void TFAtendimentoAssistencia::ligarControles()
{
    connect(nbAssistencia, &QListWidget::currentRowChanged, pgPrincipal, &QTabWidget::setCurrentIndex);
    connect(pgPrincipal, &QTabWidget::currentChanged, this, [this] {
        runShowingErrors([this] {
            reabrirEnderecos();
            templateControl->EnableActions();
        });
    });
    connect(pgContatos, &QTabWidget::currentChanged, this, [this] {
        templateControl->EnableActions();
        if (faltaTelefone())
            context().Mensagem(Regras::MensagemFaltaTelefone(), QNMessageDlg::mtWarning);
    });
    connect(TitensAssistencia, &DataSet::afterScroll, this, [this] { runShowingErrors([this] { reabrirDatas(); }); });
    connect(TEndereco, &DataSet::afterScroll, this, [this] { runShowingErrors([this] { reabrirContatos(); }); });
    // Ticking an address (the grid is on it) makes it the delivery address.
    connect(grdEndereco, &GridTableView::recordSelected, this, [this] {
        runShowingErrors([this] {
            if (editando() && temLinhas(*TEndereco))
                definirEnderecoEntrega();
        });
    });
    connect(TClienteRegiao, &DataSet::afterOpen, this, [this] { mostrarCabecalho(); });
}

void TFAtendimentoAssistencia::novoItem(DataSet &item)
{
    item.fieldByName(u"ID_ASSISTENCIA_PRODUTO").setValue(context().GerarNovoId());
    item.fieldByName(u"ID_ASSISTENCIA").setAsLargeInt(IdAssistencia());
    item.fieldByName(u"CD_EMPRESA").setAsLargeInt(m_servicos.IdEmpresaLogado);
    item.fieldByName(u"ID_SINCRONISMO").setAsLargeInt(-1);
}

int TFAtendimentoAssistencia::ExecutarDialogo(QDialog &dialogo) const
{
    return m_servicos.ExecutarDialogo ? m_servicos.ExecutarDialogo(dialogo) : dialogo.exec();
}

qint64 TFAtendimentoAssistencia::IdAssistencia() const
{
    DataSet &assistencia = m_visualizar ? *TConsultaAssistencia : *m_atendimento.TAssistencia;
    return temLinhas(assistencia) ? assistencia.fieldByName(u"ID_ASSISTENCIA").asLargeInt() : 0;
}

bool TFAtendimentoAssistencia::editando() const
{
    return !m_visualizar && m_atendimento.TAssistencia->isEditing();
}

bool TFAtendimentoAssistencia::paginaItens() const
{
    return pgPrincipal->currentIndex() == 0;
}

// --- The three ways in

void TFAtendimentoAssistencia::NovaAssistencia()
{
    QueryDataSet &assistencia = *m_atendimento.TAssistencia;
    assistencia.close();
    assistencia.open();
    assistencia.append();
    carregar(assistencia.fieldByName(u"ID_PESSOA").asLargeInt());
    actAdd->trigger();
}

void TFAtendimentoAssistencia::EditarAssistencia(qint64 idAssistencia)
{
    QueryDataSet &assistencia = *m_atendimento.TAssistencia;
    reabrir(assistencia, u"PID_ASSISTENCIA"_s, idAssistencia);
    assistencia.edit();
    reabrir(*TConsultaAssistencia, u"PID_ASSISTENCIA"_s, idAssistencia);
    carregar(assistencia.fieldByName(u"ID_PESSOA").asLargeInt());
    actEdit->trigger();
}

void TFAtendimentoAssistencia::VisualizarAssistencia(qint64 idAssistencia)
{
    m_visualizar = true;
    reabrir(*TConsultaAssistencia, u"PID_ASSISTENCIA"_s, idAssistencia);
    // The header shows the request viewed, not the call screen's current one.
    TQNDataBinding::BindChildren(*m_ui->pnlCabecalho, new DataSource(TConsultaAssistencia, this));
    edDataAssistencia->setReadOnly(true);
    carregar(TConsultaAssistencia->fieldByName(u"ID_PESSOA").asLargeInt());
    templateControl->EnableActions();
}

void TFAtendimentoAssistencia::carregar(qint64 idPessoa)
{
    reabrir(*TClienteRegiao, u"PID_PESSOA"_s, idPessoa);
    reabrirItens();
    for (QueryDataSet *lista : { TProdutosAssistencia, TProdutosAssistenciaMap }) {
        lista->close();
        lista->open();
    }
    reabrirEnderecos();
}

void TFAtendimentoAssistencia::mostrarCabecalho()
{
    const bool tem = temLinhas(*TClienteRegiao);
    edRazaoSocial->setText(tem ? TClienteRegiao->fieldByName(u"RAZAO_SOCIAL").asString().toUpper() : QString());
    edFantasia->setText(tem ? TClienteRegiao->fieldByName(u"FANTASIA").asString().toUpper() : QString());
}

void TFAtendimentoAssistencia::reabrirItens()
{
    TitensAssistencia->close();
    TitensAssistencia->paramByName(u"PID_ASSISTENCIA").setValue(IdAssistencia());
    TitensAssistencia->paramByName(u"PID_EMPRESA").setValue(m_servicos.IdEmpresaLogado);
    TitensAssistencia->open();
    reabrirDatas();
}

void TFAtendimentoAssistencia::reabrirDatas()
{
    if (TDtAssistenciaRetirada->isEditing())
        return;
    reabrir(*TDtAssistenciaRetirada, u"PID_ASSIS_PRODUC"_s,
            temLinhas(*TitensAssistencia) || TitensAssistencia->state() == DataSetState::Insert
                ? TitensAssistencia->fieldByName(u"ID_ASSISTENCIA_PRODUTO").value()
                : QVariant());
}

void TFAtendimentoAssistencia::reabrirEnderecos()
{
    if (TEndereco->isEditing())
        return;
    DataSet &assistencia = m_visualizar ? *TConsultaAssistencia : *m_atendimento.TAssistencia;
    reabrir(*TEndereco, u"PID_PESSOA"_s,
            temLinhas(assistencia) ? assistencia.fieldByName(u"ID_PESSOA").value() : QVariant());
    reabrirContatos();
}

void TFAtendimentoAssistencia::reabrirContatos()
{
    const QVariant endereco = temLinhas(*TEndereco) ? TEndereco->fieldByName(u"ID_ENDERECO").value() : QVariant();
    for (QueryDataSet *lista : { TEnderecoTelefone, TEnderecoEmail })
        if (!lista->isEditing())
            reabrir(*lista, u"PID_ENDERECO"_s, endereco);
}

void TFAtendimentoAssistencia::Voltar_Transacao()
{
    Regras::VoltarTransacao(context().transaction());
    reabrirItens();
}

// --- Standard handlers

void TFAtendimentoAssistencia::FormCreate()
{
    TFStandardTemplateForm::FormCreate();
    nbAssistencia->setCurrentRow(0);
    pgPrincipal->setCurrentIndex(0);
}

void TFAtendimentoAssistencia::FormActivate()
{
    TFStandardTemplateForm::FormActivate();
    pgPrincipal->tabBar()->hide();
    templateControl->EnableActions();
}

void TFAtendimentoAssistencia::FormClose(QCloseEvent &event)
{
    if (editando()) {
        context().Mensagem(u"Salve ou cancele a assistência."_s, QNMessageDlg::mtWarning);
        event.ignore();
        return;
    }
    TFStandardTemplateForm::FormClose(event);
}

void TFAtendimentoAssistencia::templateControlEnableActions()
{
    TFStandardTemplateForm::templateControlEnableActions();
    HideToolBar(toolBarActionEdit);
    const bool salvar = actSave->isEnabled();
    const bool emEdicao = editando();
    const bool itens = paginaItens();
    const bool temEnderecos = temLinhas(*TEndereco);
    ShowHideToolbar(barProdutos, emEdicao && itens);
    actAdicionarProduto->setEnabled(salvar && emEdicao);
    actEditarProduto->setEnabled(salvar && emEdicao && temLinhas(*TitensAssistencia));
    actExcluirProduto->setEnabled(salvar && emEdicao && temLinhas(*TitensAssistencia));
    for (ui::Bar *bar : { barEndereco, barTelefone, barEmail })
        ShowHideToolbar(bar, emEdicao && !itens);
    actAdicionarEndereco->setEnabled(salvar && emEdicao);
    actEditarEndereco->setEnabled(salvar && emEdicao && temEnderecos);
    actExcluirEndereco->setEnabled(salvar && emEdicao && temEnderecos);
    actDefinirEndereco->setEnabled(salvar && emEdicao && temEnderecos);
    actAdicionarTelefone->setEnabled(salvar && emEdicao && temEnderecos);
    actEditarTelefone->setEnabled(salvar && emEdicao && temLinhas(*TEnderecoTelefone));
    actExcluirTelefone->setEnabled(salvar && emEdicao && temLinhas(*TEnderecoTelefone));
    actAdicionarEmail->setEnabled(salvar && emEdicao && temEnderecos);
    actEditarEmail->setEnabled(salvar && emEdicao && temLinhas(*TEnderecoEmail));
    actExcluirEmail->setEnabled(salvar && emEdicao && temLinhas(*TEnderecoEmail));
    if (m_visualizar)
        for (QAction *acao : { static_cast<QAction *>(actSave), static_cast<QAction *>(actCancel) })
            acao->setEnabled(false);
}

// The record is already appended or in edit by the call screen.
void TFAtendimentoAssistencia::actAddExecute()
{
    actSave->setEnabled(true);
    actCancel->setEnabled(true);
    templateControl->EnableActions();
}

void TFAtendimentoAssistencia::actEditExecute()
{
    actAddExecute();
}

void TFAtendimentoAssistencia::actSaveExecute()
{
    if (!temLinhas(*TitensAssistencia)) {
        context().Mensagem(u"Assistência não contém itens."_s, QNMessageDlg::mtWarning);
        return;
    }
    if (faltaTelefone()) {
        context().Mensagem(Regras::MensagemFaltaTelefone(), QNMessageDlg::mtWarning);
        return;
    }
    if (rules().ShowSaveMessage() && !context().Confirm(u"Gravar a Assistência ?"_s, QNMessageDlg::mbYes))
        return;
    try {
        if (!salvar())
            return;
    } catch (const Exception &erro) {
        context().Mensagem(erro.message(), QNMessageDlg::mtInformation);
        return;
    }
    if (auto *janela = qobject_cast<QMdiSubWindow *>(parentWidget()))
        janela->close();
    else
        close();
    m_atendimento.TAtendimentoCadastroAfterScroll();
}

// The split and the post, all or nothing: a failure leaves the request as
// it was, in edit, and is raised. False when the user declined the split.
bool TFAtendimentoAssistencia::salvar()
{
    const qint64 id = IdAssistencia();
    FbTransaction &transacao = context().transaction();
    const bool dividir = Regras::PrecisaDividir(transacao, id);
    if (dividir
        && !context().Confirm(u"Esta assistência precisa ser dividida pois foram adicionados motivos diferentes. "
                              "Para dividir automaticamente clique em SIM."_s,
                              QNMessageDlg::mbYes))
        return false;
    transacao.executeImmediate(u"SAVEPOINT GRAVARASSISTENCIA"_s);
    try {
        gravar(dividir);
    } catch (const Exception &) {
        transacao.executeImmediate(u"ROLLBACK TO GRAVARASSISTENCIA"_s);
        throw;
    }
    actSave->setEnabled(false);
    actCancel->setEnabled(false);
    templateControl->EnableActions();
    rules().setShowSaveMessage(true);
    return true;
}

void TFAtendimentoAssistencia::gravar(bool dividir)
{
    QueryDataSet &assistencia = *m_atendimento.TAssistencia;
    if (dividir) {
        Regras::TNovaAssistencia nova;
        nova.idAssistencia = qint64(context().GerarNovoId());
        nova.idPessoa = assistencia.fieldByName(u"ID_PESSOA").asLargeInt();
        nova.idAtendimento = assistencia.fieldByName(u"ID_ATENDIMENTO").asLargeInt();
        nova.dtAssistencia = assistencia.fieldByName(u"DT_ASSISTENCIA").value();
        nova.idRegiao = context().idRegiaoLogado();
        Regras::DividirAssistencia(context().transaction(), IdAssistencia(), nova);
    }
    if (assistencia.isEditing())
        assistencia.post();
}

void TFAtendimentoAssistencia::actCancelExecute()
{
    if (!context().Confirm(u"Cancelar as alterações na Assistência?"_s, QNMessageDlg::mbNo))
        return;
    m_atendimento.TAssistencia->cancel();
    actSave->setEnabled(false);
    actCancel->setEnabled(false);
    templateControl->EnableActions();
    m_atendimento.VoltarTransacao();
    if (auto *janela = qobject_cast<QMdiSubWindow *>(parentWidget()))
        janela->close();
    else
        close();
    m_atendimento.TAtendimentoCadastroAfterScroll();
}

// --- Items

void TFAtendimentoAssistencia::actAdicionarProdutoExecute()
{
    Regras::SalvarTransacao(context().transaction());
    reabrirItens();
    TitensAssistencia->append();
    reabrirDatas();
    TFMotivosAssistencia motivos(*this, this);
    if (ExecutarDialogo(motivos) != QDialog::Accepted)
        return;
    if (TitensAssistencia->fieldByName(u"MOTIVO").asString() == u"RETIRAR")
        adicionarRetirada();
    else
        trocarComponentes();
    templateControl->EnableActions();
}

bool TFAtendimentoAssistencia::adicionarRetirada()
{
    TProdutosAssistencia->close();
    TProdutosAssistencia->open();
    TFProdutosAssistencia produtos(*this, dsProdAssistencia, this);
    if (ExecutarDialogo(produtos) != QDialog::Accepted || !temLinhas(*TProdutosAssistencia)) {
        TitensAssistencia->cancel();
        reabrirItens();
        return false;
    }
    const QVariant produto = TProdutosAssistencia->fieldByName(u"CD_PRODUTO").value();
    const QVariant derivacao = TProdutosAssistencia->fieldByName(u"CD_DERIVACAO").value();
    for (const char *nome : { "CD_PRODUTO_PAI", "CD_COMPONENTE" })
        TitensAssistencia->fieldByName(QString::fromLatin1(nome)).setValue(produto);
    for (const char *nome : { "CD_DERIVACAO_PAI", "CD_DERIVACAO_COMPONENTE" })
        TitensAssistencia->fieldByName(QString::fromLatin1(nome)).setValue(derivacao);
    TFAssistenciaRetirada retirada(*this, this);
    if (ExecutarDialogo(retirada) != QDialog::Accepted)
        return false;
    TitensAssistencia->post();
    reabrirItens();
    return true;
}

// One savepoint per pass: a cancel or a failure undoes only that pass and
// the components confirmed before stay.
void TFAtendimentoAssistencia::trocarComponentes()
{
    TProdutosAssistenciaMap->close();
    TProdutosAssistenciaMap->open();
    TFProdutosAssistencia produtos(*this, dsProdutosAssistenciaMap, this);
    if (ExecutarDialogo(produtos) != QDialog::Accepted || !temLinhas(*TProdutosAssistenciaMap)) {
        TitensAssistencia->cancel();
        return;
    }
    const QVariant pai = TProdutosAssistenciaMap->fieldByName(u"CD_PRODUTO").value();
    const QVariant derivacaoPai = TProdutosAssistenciaMap->fieldByName(u"CD_DERIVACAO").value();
    for (bool primeira = true;; primeira = false) {
        if (!primeira) {
            Regras::SalvarTransacao(context().transaction());
            reabrirItens();
            TitensAssistencia->append();
            TitensAssistencia->fieldByName(u"MOTIVO").setAsString(u"TROCAR"_s);
        }
        TitensAssistencia->fieldByName(u"CD_PRODUTO_PAI").setValue(pai);
        TitensAssistencia->fieldByName(u"CD_DERIVACAO_PAI").setValue(derivacaoPai);
        TFAssistenciaTroca troca(*this, this);
        if (ExecutarDialogo(troca) != QDialog::Accepted)
            break;
        TFAssistenciaTrocaForm quantidade(*this, this);
        quantidade.AbrirComponente();
        if (ExecutarDialogo(quantidade) != QDialog::Accepted)
            break;
        try {
            TitensAssistencia->post();
        } catch (const Exception &erro) {
            TitensAssistencia->cancel();
            Voltar_Transacao();
            throw Exception(u"Não foi possível gravar o componente: "_s + erro.message());
        }
        reabrirItens();
        templateControl->EnableActions();
    }
    reabrirItens();
}

void TFAtendimentoAssistencia::actEditarProdutoExecute()
{
    if (!temLinhas(*TitensAssistencia))
        return;
    TitensAssistencia->edit();
    Regras::SalvarTransacao(context().transaction());
    int resultado = QDialog::Rejected;
    if (TitensAssistencia->fieldByName(u"MOTIVO").asString() != u"RETIRAR") {
        TFAssistenciaTrocaForm quantidade(*this, this);
        quantidade.AbrirComponente();
        resultado = ExecutarDialogo(quantidade);
    } else {
        reabrirDatas();
        TFAssistenciaRetirada retirada(*this, this);
        resultado = ExecutarDialogo(retirada);
    }
    if (resultado == QDialog::Accepted) {
        TitensAssistencia->post();
        reabrirItens();
    }
    templateControl->EnableActions();
}

void TFAtendimentoAssistencia::actExcluirProdutoExecute()
{
    if (temLinhas(*TitensAssistencia) && context().Confirm(u"Excluir o item selecionado?"_s, QNMessageDlg::mbNo)) {
        Regras::ExcluirItem(context().transaction(),
                            TitensAssistencia->fieldByName(u"ID_ASSISTENCIA_PRODUTO").asLargeInt());
        reabrirItens();
    }
    templateControl->EnableActions();
}

// --- Delivery address

bool TFAtendimentoAssistencia::faltaTelefone()
{
    DataSet &assistencia = *m_atendimento.TAssistencia;
    return Regras::FaltaTelefone(temLinhas(assistencia) || assistencia.isEditing()
                                     ? assistencia.fieldByName(u"ID_ENDERECO_ENTREGA").value()
                                     : QVariant(),
                                 temLinhas(*TEndereco), temLinhas(*TEnderecoTelefone));
}

void TFAtendimentoAssistencia::definirEnderecoEntrega()
{
    m_atendimento.TAssistencia->fieldByName(u"ID_ENDERECO_ENTREGA")
        .setValue(TEndereco->fieldByName(u"ID_ENDERECO").value());
    context().Mensagem(u"O endereço foi definido como o de entrega da assistência."_s, QNMessageDlg::mtInformation);
}

void TFAtendimentoAssistencia::actDefinirEnderecoExecute()
{
    if (editando() && temLinhas(*TEndereco))
        definirEnderecoEntrega();
}

void TFAtendimentoAssistencia::abrirEndereco()
{
    TFLocalEntregaAssistencia local(*this, this);
    if (ExecutarDialogo(local) != QDialog::Accepted && TEndereco->isEditing())
        TEndereco->cancel();
    reabrirEnderecos();
    templateControl->EnableActions();
}

void TFAtendimentoAssistencia::actAdicionarEnderecoExecute()
{
    TEndereco->paramByName(u"PID_PESSOA").setValue(m_atendimento.TAssistencia->fieldByName(u"ID_PESSOA").value());
    TEndereco->append();
    abrirEndereco();
}

void TFAtendimentoAssistencia::actEditarEnderecoExecute()
{
    if (!temLinhas(*TEndereco))
        return;
    TEndereco->edit();
    abrirEndereco();
}

void TFAtendimentoAssistencia::actExcluirEnderecoExecute()
{
    if (!temLinhas(*TEndereco) || !context().Confirm(u"Excluir o Endereço selecionado?"_s, QNMessageDlg::mbNo))
        return;
    DataSet &assistencia = *m_atendimento.TAssistencia;
    const QVariant endereco = TEndereco->fieldByName(u"ID_ENDERECO").value();
    if (const auto recusa
        = AtendimentoRegras::ExcluirEnderecoEntrega(context().transaction(), endereco.toLongLong(), 0,
                                                    assistencia.fieldByName(u"ID_ASSISTENCIA").asLargeInt())) {
        context().Mensagem(*recusa, QNMessageDlg::mtWarning);
        return;
    }
    if (assistencia.isEditing() && assistencia.fieldByName(u"ID_ENDERECO_ENTREGA").value() == endereco)
        assistencia.fieldByName(u"ID_ENDERECO_ENTREGA").clear();
    reabrirEnderecos();
    templateControl->EnableActions();
}

void TFAtendimentoAssistencia::editarContato(QueryDataSet &dados, const QString &tabela, bool novo)
{
    if (paginaItens() || (!novo && !temLinhas(dados)))
        return;
    if (novo) {
        reabrirContatos();
        dados.paramByName(u"PID_ENDERECO").setValue(TEndereco->fieldByName(u"ID_ENDERECO").value());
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
    if (resultado == QDialog::Accepted)
        dados.post();
    else
        dados.cancel();
    templateControl->EnableActions();
}

void TFAtendimentoAssistencia::actAdicionarTelefoneExecute()
{
    editarContato(*TEnderecoTelefone, u"TELEFONE"_s, true);
}

void TFAtendimentoAssistencia::actEditarTelefoneExecute()
{
    editarContato(*TEnderecoTelefone, u"TELEFONE"_s, false);
}

void TFAtendimentoAssistencia::actAdicionarEmailExecute()
{
    editarContato(*TEnderecoEmail, u"ENDERECO_EMAIL"_s, true);
}

void TFAtendimentoAssistencia::actEditarEmailExecute()
{
    editarContato(*TEnderecoEmail, u"ENDERECO_EMAIL"_s, false);
}

void TFAtendimentoAssistencia::actExcluirTelefoneExecute()
{
    if (!paginaItens() && temLinhas(*TEnderecoTelefone)
        && context().Confirm(u"Excluir o(s) Telefone(s) selecionado(s)?"_s, QNMessageDlg::mbNo))
        TEnderecoTelefone->deleteRecord();
    templateControl->EnableActions();
}

void TFAtendimentoAssistencia::actExcluirEmailExecute()
{
    if (!paginaItens() && temLinhas(*TEnderecoEmail)
        && context().Confirm(u"Excluir o(s) E-mail(s) selecionado(s)?"_s, QNMessageDlg::mbNo))
        TEnderecoEmail->deleteRecord();
    templateControl->EnableActions();
}
