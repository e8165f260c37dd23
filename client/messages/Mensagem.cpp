/*
 * Shows one user's messages of a period, received or sent, in two grids that share a single
 * dataset owned by TMensagemDados. The member m_tipo holds the box shown and decides the query,
 * the visible grid and whether a removal goes ahead. A change of box, a click on the period
 * control and the return from an editor lead to Selecionar, which runs the query again and then
 * recomputes the enabled actions. Writing, answering and reading go through the functions in
 * m_editor, which setEditor can replace. FormCreate does the first load, so the constructor leaves
 * the list closed.
 */
#include "client/messages/Mensagem.h"
#include "client/messages/MensagemDados.h"

#include "client/messages/MensagemLan.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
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
    // The base class fills the option first, font included; the bold flag set before that call
    // could be overwritten.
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
    // Both items are made in the form's initializer list. The first call creates the header and
    // the second finds it by object name, so the name looked up here and the name set below must
    // stay equal or the items end up under separate headers.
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
    // The column for ticking rows is created before the listed ones. It is the source of the
    // records that GetSelectedRecords later returns, and ticking still has a use although editing
    // is off.
    grade.setKeyFieldNames(u"ID_MENSAGEM"_s);
    grade.setColumnSelectedRecord(grade.CreateColumn());
    grade.CreateColumns(lista);
    grade.setEditingEnabled(false);
}

} // namespace

// Members are built in the order the class declares them, not in the order written here. The
// navigation items need nbMensagens and the grids need pnlGrids, so those declarations must stay
// ahead of the ones that use them. The data object is a child of the form and also becomes the
// main source of the template control.
TFMensagem::TFMensagem(const TScreenContext &context, const TUsuarioMensagem &usuario, QWidget *parent)
    : TFStandardTemplateForm(context, parent)
    , m_dados(fontePrincipal(new TMensagemDados(context, usuario, this), &TMensagemDados::dsMensagens))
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
    // Both grids take the same data source, so one open query feeds them together and they share
    // the current record. That is why Visualizar can serve a double click on either without asking
    // which grid it came from.
    for (TQNcxGridDBTableView *grade : { grdEntrada, grdSaida }) {
        grade->setDataSource(&m_dados->dsMensagens());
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
    // Only the inbox marks unread rows. The sent grid does not list BO_LIDA, the field by which
    // LinhaNaoLida recognises such a row.
    grdEntrada->setItemDelegate(new TNaoLidaDelegate(grdEntrada));

    // Actions.
    actAdd->setText(u"Nova Mensagem"_s);
    actEdit->setText(u"Visualizar"_s);
    actRemove->setText(u"Remover"_s);
    actPrint->setText(u"Imprimir"_s);
    // One entry for each extra action: object name, caption, icon and work. The texts RESPONDER,
    // ENCAMINHAR and RESPONDER_TODOS are passed on unchanged as the operation type, so they have
    // to match what the editor's data expects.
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
    // The bar stays hidden until FormCreate or FormActivate shows it.
    toolBarExecutar->hide();
    for (const auto &[acao, nome, texto, icone, executa] : executar) {
        acao->setObjectName(nome);
        acao->setText(texto);
        acao->setIcon(style()->standardIcon(icone));
        // The work is copied into the lambda, because the list that holds it is destroyed when the
        // constructor ends while the action lives on with the form.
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

    // The functions are matched to the fields of TEditor by position. The second and third have
    // the same parameter types, so swapping them would still compile and would open the wrong kind
    // of editor.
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

// Looks through the columns of the row for the one bound to BO_LIDA, so it does not depend on the
// column order. It compares the raw value "N" and not the display text, which TMensagemDados turns
// into "Não Lida". An index without a model, or a row without that column, counts as read.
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

// Takes over only the functions that are set; an empty one leaves the current function in place.
// The callers invoke m_editor without testing it, so it must never hold an empty function.
void TFMensagem::setEditor(TEditor editor)
{
    if (editor.NovaMensagem)
        m_editor.NovaMensagem = std::move(editor.NovaMensagem);
    if (editor.ResponderMensagem)
        m_editor.ResponderMensagem = std::move(editor.ResponderMensagem);
    if (editor.VisualizarMensagem)
        m_editor.VisualizarMensagem = std::move(editor.VisualizarMensagem);
}

// Runs work started by a signal and shows an Exception as a message, because exceptions must not
// travel out of a slot through Qt's event delivery. Other exception types are not caught here.
void TFMensagem::proteger(const std::function<void()> &acao)
{
    try {
        acao();
    } catch (const Exception &erro) {
        ApplicationErrors::show(erro);
    }
}

// The period must be set before MostrarCaixa, which runs the first query with those dates.
void TFMensagem::FormCreate()
{
    TFStandardTemplateForm::FormCreate();
    ShowToolBar(toolBarExecutar);
    const QScreen *tela = QGuiApplication::primaryScreen();
    // Stretches the columns only above 1440 pixels: a primary screen 1920 wide fills the grid,
    // while one of exactly 1440 keeps the widths given in the constructor.
    if (tela && tela->geometry().width() > 1440)
        for (TQNcxGridDBTableView *grade : { grdEntrada, grdSaida })
            grade->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    PeriodoMensagem->SetCurrentMonth();
    MostrarCaixa(true);
}

// The base class runs first, so the choice of bars made here is the one that remains. The save and
// print bars are hidden because this form only lists messages.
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

// The box must be stored before Selecionar, which passes it to the query and to the rules for the
// actions. Checking the button from code does not emit clicked, so this does not call itself
// again.
void TFMensagem::MostrarCaixa(bool entrada)
{
    m_tipo = entrada ? MensagemRegras::CaixaRecebida : MensagemRegras::CaixaEnviada;
    pnlGrids->setCurrentWidget(entrada ? grdEntrada : grdSaida);
    (entrada ? nbiCaixaEntrada : nbiCaixaSaida)->setChecked(true);
    Selecionar();
}

// Only the date part of both limits is passed on. The actions are recomputed after the query
// because they depend on whether it returned rows.
void TFMensagem::Selecionar()
{
    m_dados->Selecionar(PeriodoMensagem->StartDate().date(), PeriodoMensagem->EndDate().date(), m_tipo);
    templateControlEnableActions();
}

void TFMensagem::templateControlEnableActions()
{
    QueryDataSet &mensagens = m_dados->TMensagens();
    // The order of the test keeps isEmpty from being asked of a closed dataset. A closed list is
    // therefore reported as having no rows.
    const MensagemRegras::THabilitacao h = MensagemRegras::Habilitacao(
        mensagens.isActive(), mensagens.isActive() && !mensagens.isEmpty(), m_tipo == MensagemRegras::CaixaRecebida);
    actAdd->setEnabled(h.NovaMensagem);
    actEdit->setEnabled(h.Visualizar);
    actRemove->setEnabled(h.Remover);
    actPrint->setEnabled(h.Imprimir);
    actEncaminhar->setEnabled(h.Encaminhar);
    actSelecionar->setEnabled(h.Selecionar);
    actResponder->setEnabled(h.Responder);
    actResponderTodos->setEnabled(h.ResponderTodos);
    // The list is read-only, so there is never anything to save or cancel.
    actSave->setEnabled(false);
    actCancel->setEnabled(false);
}

// The editor functions return nothing, so the form cannot tell whether a message was sent or read.
// It reads the list again after each of them, even when the user merely closed the window.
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

// Reached from the edit action and from a double click, which does not look at whether actEdit is
// enabled. The check for an open list with rows therefore has to be here too.
void TFMensagem::Visualizar()
{
    if (!m_dados->TMensagens().isActive() || m_dados->TMensagens().isEmpty())
        return;
    m_editor.VisualizarMensagem(m_tipo, m_dados->TMensagens().fieldByName(u"ID_MENSAGEM").value());
    aposEditor();
}

// The message answered is the current row; ticked rows play no part here, unlike in a removal.
void TFMensagem::Responder(const QString &tipoOperacao)
{
    if (!m_dados->TMensagens().isActive() || m_dados->TMensagens().isEmpty())
        return;
    m_editor.ResponderMensagem(tipoOperacao, m_dados->TMensagens().fieldByName(u"ID_MENSAGEM").value());
    aposEditor();
}

// The ticked rows of the view shown, or the current row when none is.
QList<MensagemRegras::TMensagemRemovida> TFMensagem::mensagensEscolhidas()
{
    QList<MensagemRegras::TMensagemRemovida> mensagens;
    QueryDataSet &lista = m_dados->TMensagens();
    if (!lista.isActive() || lista.isEmpty())
        return mensagens;
    TQNcxGridDBTableView *grade = gradeAtual();
    // Reads whichever record the dataset stands on, so the cursor has to be moved to a ticked row
    // before this is called.
    const auto atual = [&lista] {
        return MensagemRegras::TMensagemRemovida{ lista.fieldByName(u"ID_MENSAGEM").value(),
                                                  lista.fieldByName(u"ID_SINCRONISMO").value() };
    };
    const QList<TQNSelectedRecordPtr> marcadas = grade->GetSelectedRecords();
    if (marcadas.isEmpty())
        return { atual() };
    // Visiting the ticked rows moves the shared cursor, so the user's place is kept and restored.
    // With rows 5, 8 and 9 ticked and the cursor on 6, the result holds 5, 8 and 9 but not 6, and
    // the cursor goes back to 6.
    const Bookmark posicao = lista.bookmark();
    for (const TQNSelectedRecordPtr &registro : marcadas) {
        grade->GotoSelectedRecord(registro);
        mensagens << atual();
    }
    if (lista.bookmarkValid(posicao))
        lista.gotoBookmark(posicao);
    return mensagens;
}

// Clears the hidden grid as well, so no tick from the other box is left for a later removal.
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
    // From here on the ticks are cleared however the method ends: after a refusal, a "no" from the
    // user, a removal or an error. The chosen rows were copied before, so clearing the ticks does
    // not affect them.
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
    // When the removal fails, Excluir has already rolled back before the error arrives here. The
    // list is read again in both cases, so it shows what the database really holds.
    try {
        m_dados->Excluir(mensagens);
    } catch (const Exception &erro) {
        context().ShowError(erro);
    }
    Selecionar();
}

// The count depends on the user alone, not on the period or box shown, so an unread message
// outside the current list also keeps the window open. A count that fails keeps it open too, and
// the base class is reached only when the count succeeded and raised no refusal.
void TFMensagem::FormClose(QCloseEvent &event)
{
    try {
        const QString recusa = MensagemRegras::MensagemNaoLidas(m_dados->NaoLidas());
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
