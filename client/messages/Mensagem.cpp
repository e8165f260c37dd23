#include "client/messages/Mensagem.h"

#include "client/messages/MensagemLan.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/ApplicationErrors.h"
#include "platform/ui/Bar.h"
#include "platform/ui/BarManager.h"
#include "platform/ui/GridSelection.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNBarManager.h"
#include "qn/appframe/QNTemplateControl.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/controls/visual/QNOutlookBar.h"
#include "qn/controls/visual/QNSelectPeriodDates.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace QNMessageDlg;

namespace {

// Unread rows in bold.
class TNaoLidaDelegate : public GridItemDelegate
{
public:
    using GridItemDelegate::GridItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        GridItemDelegate::initStyleOption(option, index);
        if (TFMensagem::LinhaNaoLida(index))
            option->font.setBold(true);
    }
};

// An item of the group "Mensagens" of the navigation bar (made on first use).
TOutlookButton *itemMensagens(TQNOutlookBar *barra, const QString &texto)
{
    auto *grupo = barra->findChild<TQNOutlookBarHeader *>(u"nbgMensagens"_s);
    if (!grupo) {
        barra->HeaderSettings()->SetButtonStyle(bsSmall);
        grupo = barra->CreateHeader(u"Mensagens"_s);
        grupo->setObjectName(u"nbgMensagens"_s);
    }
    return grupo->CreateButton(texto);
}

void colunas(TQNcxGridDBTableView &grade, const QList<GridColumn> &lista)
{
    grade.setKeyFieldNames(u"ID_MENSAGEM"_s);
    grade.setColumnSelectedRecord(grade.CreateColumn());
    grade.CreateColumns(lista);
    grade.setEditingEnabled(false);
}

} // namespace

TFMensagem::TFMensagem(const TScreenContext &context, const TUsuarioMensagem &usuario, QWidget *parent)
    : TFStandardTemplateForm(context, parent)
    , TMensagens(new QueryDataSet(this))
    , dsMensagens(new DataSource(TMensagens, this))
    , PeriodoMensagem(new TQNSelectPeriodDates(this))
    , nbMensagens(new TQNOutlookBar(this))
    , nbiCaixaEntrada(itemMensagens(nbMensagens, u"Caixa de Entrada"_s))
    , nbiCaixaSaida(itemMensagens(nbMensagens, u"Caixa de Saída"_s))
    , pnlGrids(new QStackedWidget(this))
    , grdEntrada(new TQNcxGridDBTableView(pnlGrids))
    , grdSaida(new TQNcxGridDBTableView(pnlGrids))
    , actResponder(new TQNAction(this))
    , actEncaminhar(new TQNAction(this))
    , actResponderTodos(new TQNAction(this))
    , actSelecionar(new TQNAction(this))
    , toolBarExecutar(barManager->addToolBar(u"toolBarExecutar"_s))
    , m_usuario(usuario)
{
    setObjectName(u"FMensagem"_s);
    setWindowTitle(u"Mensagem Representantes"_s);
    resize(1000, 560);

    // Data.
    TMensagens->setObjectName(u"TMensagens"_s);
    TMensagens->setTransaction(&context.transaction());
    TMensagens->setSql(MensagemRegras::SqlMensagens());
    TMensagens->addCalculatedField(FieldDef{ u"ANEXO"_s, FieldType::Integer });
    TMensagens->addCallback(DataSetCallback::CalcFields, [](DataSet &dados) {
        dados.fieldByName(u"ANEXO").setAsInteger(dados.fieldByName(u"QUANT_ANEXOS").asInteger() != 0 ? 1 : 0);
    });
    TMensagens->setReadOnly(true);
    dsMensagens->setAutoEdit(false);
    templateControl->setDataSource(dsMensagens);
    connect(TMensagens, &DataSet::afterOpen, this, [](DataSet *dados) {
        static const QStringList prioridades = { u"Baixa"_s, u"Média"_s, u"Alta"_s };
        dados->fieldByName(u"PRIORIDADE_MENSAGEM").setOnGetText([](const Field &campo, bool) {
            return prioridades.value(campo.asString().toInt(), campo.asString());
        });
        dados->fieldByName(u"BO_LIDA").setOnGetText([](const Field &campo, bool) {
            const QString v = campo.asString();
            return v == u"S"_s ? u"Lida"_s : v == u"N"_s ? u"Não Lida"_s : QString();
        });
        dados->fieldByName(u"ANEXO").setOnGetText(
            [](const Field &campo, bool) { return campo.asInteger() == 1 ? u"Anexo"_s : QString(); });
        dados->fieldByName(u"ID_SINCRONISMO").setOnGetText([](const Field &campo, bool) {
            return !campo.isNull() && campo.asLargeInt() == 0 ? u"Sincronizada"_s : QString();
        });
    });

    // The period and the boxes.
    PeriodoMensagem->setObjectName(u"PeriodoMensagem"_s);
    PeriodoMensagem->SetLabelCaption(u"Período"_s);
    PeriodoMensagem->SetSaveInRegisterWindows(false);
    PeriodoMensagem->setFixedSize(PeriodoMensagem->size()); // it places its own controls
    connect(PeriodoMensagem, &TQNSelectPeriodDates::clicked, this, [this] { proteger([this] { Selecionar(); }); });
    nbMensagens->setObjectName(u"nbMensagens"_s);
    nbiCaixaEntrada->setObjectName(u"nbiCaixaEntrada"_s);
    nbiCaixaSaida->setObjectName(u"nbiCaixaSaida"_s);
    nbMensagens->setFixedWidth(150);
    connect(nbiCaixaEntrada, &QAbstractButton::clicked, this, [this] { proteger([this] { MostrarCaixa(true); }); });
    connect(nbiCaixaSaida, &QAbstractButton::clicked, this, [this] { proteger([this] { MostrarCaixa(false); }); });

    // The two views of the one list.
    grdEntrada->setObjectName(u"grdEntrada"_s);
    grdSaida->setObjectName(u"grdSaida"_s);
    for (TQNcxGridDBTableView *grade : { grdEntrada, grdSaida }) {
        grade->setDataSource(dsMensagens);
        connect(grade, &QAbstractItemView::doubleClicked, this, [this] { proteger([this] { Visualizar(); }); });
        pnlGrids->addWidget(grade);
    }
    colunas(*grdEntrada,
            { { u"PRIORIDADE_MENSAGEM"_s, u"Prioridade"_s, 60 },
              { u"BO_LIDA"_s, u"Lida"_s, 60 },
              { u"ANEXO"_s, u"Anexo"_s, 50 },
              { u"USUARIO_ENVIOU"_s, u"Remetente"_s, 180 },
              { u"ASSUNTO"_s, u"Assunto"_s, 260 },
              { u"TIPO_MENSAGEM"_s, u"Tipo"_s, 70 },
              { u"DH_MENSAGEM"_s, u"Data"_s, 120 },
              { u"DH_LEITURA"_s, u"Leitura"_s, 120 },
              { u"DH_RECEBIMENTO"_s, u"Recebimento"_s, 120 } });
    colunas(*grdSaida,
            { { u"PRIORIDADE_MENSAGEM"_s, u"Prioridade"_s, 60 },
              { u"ID_SINCRONISMO"_s, u"Sincronizada"_s, 80 },
              { u"ANEXO"_s, u"Anexo"_s, 50 },
              { u"DESTINATARIO"_s, u"Destinatário(os)"_s, 200 },
              { u"ASSUNTO"_s, u"Assunto"_s, 260 },
              { u"DH_ENVIO"_s, u"Envio"_s, 120 },
              { u"DH_MENSAGEM"_s, u"Data"_s, 120 },
              { u"TIPO_MENSAGEM"_s, u"Tipo"_s, 70 } });
    grdEntrada->setItemDelegate(new TNaoLidaDelegate(grdEntrada));

    // Actions.
    actAdd->setText(u"Nova Mensagem"_s);
    actEdit->setText(u"Visualizar"_s);
    actRemove->setText(u"Remover"_s);
    actPrint->setText(u"Imprimir"_s);
    const QList<std::tuple<TQNAction *, QString, QString, QStyle::StandardPixmap, std::function<void()>>> executar = {
        { actResponder, u"actResponder"_s, u"Responder"_s, QStyle::SP_ArrowBack,
          [this] { Responder(u"RESPONDER"_s); } },
        { actEncaminhar, u"actEncaminhar"_s, u"Encaminhar"_s, QStyle::SP_ArrowForward,
          [this] { Responder(u"ENCAMINHAR"_s); } },
        { actResponderTodos, u"actResponderTodos"_s, u"Responder Todos"_s, QStyle::SP_FileDialogToParent,
          [this] { Responder(u"RESPONDER_TODOS"_s); } },
        { actSelecionar, u"actSelecionar"_s, u"Selecionar"_s, QStyle::SP_BrowserReload, [this] { Selecionar(); } },
    };
    toolBarExecutar->setWindowTitle(u"Executar"_s);
    toolBarExecutar->setIconSize(QSize(32, 32));
    toolBarExecutar->hide();
    for (const auto &[acao, nome, texto, icone, executa] : executar) {
        acao->setObjectName(nome);
        acao->setText(texto);
        acao->setIcon(style()->standardIcon(icone));
        acao->setOnExecute([this, executa = executa] { proteger(executa); });
        actionList->addAction(acao);
        toolBarExecutar->addAction(acao);
    }

    auto *topo = new QHBoxLayout;
    topo->addWidget(PeriodoMensagem);
    topo->addStretch();
    auto *corpo = new QHBoxLayout;
    corpo->addWidget(nbMensagens);
    corpo->addWidget(pnlGrids, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addLayout(corpo, 1);

    const TEditor padrao{
        [this](const QString &assunto, const QString &texto) {
            MensagemLan::NovaMensagem(this->context(), m_usuario, assunto, texto, this);
        },
        [this](const QString &tipo, const QVariant &id) {
            MensagemLan::ResponderMensagem(this->context(), m_usuario, tipo, id, this);
        },
        [this](const QString &caixa, const QVariant &id) {
            MensagemLan::VisualizarMensagem(this->context(), m_usuario, caixa, id, this);
        },
    };
    m_editor = padrao;
}

TFMensagem::~TFMensagem() = default;

bool TFMensagem::LinhaNaoLida(const QModelIndex &index)
{
    const QAbstractItemModel *modelo = index.model();
    if (!modelo)
        return false;
    for (int coluna = 0; coluna < modelo->columnCount(); ++coluna) {
        const QModelIndex celula = modelo->index(index.row(), coluna);
        const auto *campo = qobject_cast<Field *>(celula.data(DataSetModel::FieldRole).value<QObject *>());
        if (campo && campo->fieldName() == u"BO_LIDA"_s)
            return celula.data(DataSetModel::ValueRole).toString() == u"N"_s;
    }
    return false;
}

void TFMensagem::setEditor(TEditor editor)
{
    if (editor.NovaMensagem)
        m_editor.NovaMensagem = std::move(editor.NovaMensagem);
    if (editor.ResponderMensagem)
        m_editor.ResponderMensagem = std::move(editor.ResponderMensagem);
    if (editor.VisualizarMensagem)
        m_editor.VisualizarMensagem = std::move(editor.VisualizarMensagem);
}

void TFMensagem::proteger(const std::function<void()> &acao)
{
    try {
        acao();
    } catch (const Exception &erro) {
        ApplicationErrors::show(erro);
    }
}

void TFMensagem::FormCreate()
{
    TFStandardTemplateForm::FormCreate();
    ShowToolBar(toolBarExecutar);
    const QScreen *tela = QGuiApplication::primaryScreen();
    if (tela && tela->geometry().width() > 1440)
        for (TQNcxGridDBTableView *grade : { grdEntrada, grdSaida })
            grade->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    PeriodoMensagem->SetCurrentMonth();
    MostrarCaixa(true);
}

void TFMensagem::FormActivate()
{
    TFStandardTemplateForm::FormActivate();
    HideToolBar(toolBarSave);
    HideToolBar(toolBarPrint);
    ShowToolBar(toolBarActionEdit);
    ShowToolBar(toolBarExecutar);
    ShowToolBar(toolBarClose);
}

TQNcxGridDBTableView *TFMensagem::gradeAtual() const
{
    return m_tipo == MensagemRegras::CaixaRecebida ? grdEntrada : grdSaida;
}

void TFMensagem::MostrarCaixa(bool entrada)
{
    m_tipo = entrada ? MensagemRegras::CaixaRecebida : MensagemRegras::CaixaEnviada;
    pnlGrids->setCurrentWidget(entrada ? grdEntrada : grdSaida);
    (entrada ? nbiCaixaEntrada : nbiCaixaSaida)->setChecked(true);
    Selecionar();
}

void TFMensagem::Selecionar()
{
    TMensagens->close();
    TMensagens->paramByName(u"DT_INICIO").setValue(PeriodoMensagem->StartDate().date());
    TMensagens->paramByName(u"DT_FIM").setValue(PeriodoMensagem->EndDate().date());
    TMensagens->paramByName(u"ID_USUARIO").setValue(m_usuario.ID_USUARIO);
    TMensagens->paramByName(u"CAIXA").setValue(m_tipo);
    TMensagens->open();
    templateControlEnableActions();
}

void TFMensagem::templateControlEnableActions()
{
    const MensagemRegras::THabilitacao h
        = MensagemRegras::Habilitacao(TMensagens->isActive(), TMensagens->isActive() && !TMensagens->isEmpty(),
                                      m_tipo == MensagemRegras::CaixaRecebida);
    actAdd->setEnabled(h.NovaMensagem);
    actEdit->setEnabled(h.Visualizar);
    actRemove->setEnabled(h.Remover);
    actPrint->setEnabled(h.Imprimir);
    actEncaminhar->setEnabled(h.Encaminhar);
    actSelecionar->setEnabled(h.Selecionar);
    actResponder->setEnabled(h.Responder);
    actResponderTodos->setEnabled(h.ResponderTodos);
    actSave->setEnabled(false);
    actCancel->setEnabled(false);
}

void TFMensagem::aposEditor()
{
    Selecionar();
}

void TFMensagem::actAddExecute()
{
    m_editor.NovaMensagem(QString(), QString());
    aposEditor();
}

void TFMensagem::actEditExecute()
{
    Visualizar();
}

void TFMensagem::Visualizar()
{
    if (!TMensagens->isActive() || TMensagens->isEmpty())
        return;
    m_editor.VisualizarMensagem(m_tipo, TMensagens->fieldByName(u"ID_MENSAGEM").value());
    aposEditor();
}

void TFMensagem::Responder(const QString &tipoOperacao)
{
    if (!TMensagens->isActive() || TMensagens->isEmpty())
        return;
    m_editor.ResponderMensagem(tipoOperacao, TMensagens->fieldByName(u"ID_MENSAGEM").value());
    aposEditor();
}

// The ticked rows of the view shown, or the current row when none is.
QList<MensagemRegras::TMensagemRemovida> TFMensagem::mensagensEscolhidas()
{
    QList<MensagemRegras::TMensagemRemovida> mensagens;
    if (!TMensagens->isActive() || TMensagens->isEmpty())
        return mensagens;
    TQNcxGridDBTableView *grade = gradeAtual();
    const auto atual = [this] {
        return MensagemRegras::TMensagemRemovida{ TMensagens->fieldByName(u"ID_MENSAGEM").value(),
                                                  TMensagens->fieldByName(u"ID_SINCRONISMO").value() };
    };
    const QList<TQNSelectedRecordPtr> marcadas = grade->GetSelectedRecords();
    if (marcadas.isEmpty())
        return { atual() };
    const Bookmark posicao = TMensagens->bookmark();
    for (const TQNSelectedRecordPtr &registro : marcadas) {
        grade->GotoSelectedRecord(registro);
        mensagens << atual();
    }
    if (TMensagens->bookmarkValid(posicao))
        TMensagens->gotoBookmark(posicao);
    return mensagens;
}

void TFMensagem::limparMarcas()
{
    grdEntrada->UnSelectAllRecords();
    grdSaida->UnSelectAllRecords();
}

void TFMensagem::actRemoveExecute()
{
    const QList<MensagemRegras::TMensagemRemovida> mensagens = mensagensEscolhidas();
    if (mensagens.isEmpty())
        return;
    const auto fim = qScopeGuard([this] { limparMarcas(); });
    const QString recusa = MensagemRegras::VerificarRemocao(mensagens);
    if (!recusa.isEmpty()) {
        context().Mensagem(recusa, mtError);
        return;
    }
    if (!context().Confirm(u"Deseja Excluir ?"_s, mbNo))
        return;
    if (m_tipo != MensagemRegras::CaixaEnviada)
        return;
    FbTransaction &transacao = context().transaction();
    try {
        MensagemRegras::ExcluirMensagens(transacao, mensagens);
        transacao.commitRetaining();
    } catch (const Exception &erro) {
        transacao.rollbackRetaining();
        context().ShowError(erro);
    }
    Selecionar();
}

void TFMensagem::FormClose(QCloseEvent &event)
{
    try {
        const QString recusa = MensagemRegras::MensagemNaoLidas(
            MensagemRegras::ContarNaoLidas(context().transaction(), m_usuario.ID_USUARIO));
        if (!recusa.isEmpty()) {
            context().Mensagem(recusa, mtError);
            event.ignore();
            return;
        }
    } catch (const Exception &erro) {
        context().ShowError(erro);
        event.ignore();
        return;
    }
    TFStandardTemplateForm::FormClose(event);
}
