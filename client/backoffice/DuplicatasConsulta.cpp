/*
 * Runs a form with two pages: one shows a single instalment, the other searches for instalments
 * and lists them. Typed numbers and double clicks in either grid end in abrirDuplicata, which asks
 * the data module to open the instalment; its afterScroll then fills the two search edits and the
 * colours. On the search page GTipo decides which inputs are open, and entradas gathers them both
 * for enabling the button and for the search itself. Slots that reach the data mostly run inside
 * runShowingErrors, so an error ends as a message.
 */
#include "client/backoffice/DuplicatasConsulta.h"

#include "client/backoffice/DuplicatasConsultaDados.h"
#include "client/backoffice/TelasLeitura.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/QueryDataSet.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNTemplateControl.h"
#include "qn/controls/edits/QNDataBinding.h"
#include "qn/controls/edits/QNDateEdit.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNIconUtils.h"
#include "qn/utils/QNMontarUi.h"
#include "qn/utils/QNNamed.h"
#include "ui_DuplicatasConsulta.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QGuiApplication>
#include <QIntValidator>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace TelasLeitura;
namespace RegrasDup = DuplicatasConsultaRegras;

namespace {

// A money edit's value typed with a decimal comma ("1.234,56").
double valorDigitadoDup(const QLineEdit &edit)
{
    // The dots go first and the comma becomes a dot after that: "1.234,56" turns into "1234,56"
    // and then "1234.56". In the other order the decimal point would be removed too, giving
    // 123456. Text that is no number, such as an empty one, gives 0.
    QString texto = edit.text().trimmed();
    texto.remove(u'.');
    texto.replace(u',', u'.');
    return texto.toDouble();
}

} // namespace

// The public members copy widget pointers out of m_ui, so the interface must be built before them;
// the two grids are not in the form's design and are created here, then placed by montarTela and
// montarPesquisa.
TFDuplicatasConsulta::TFDuplicatasConsulta(const TScreenContext &context, const TContextoPedidos &filial,
                                           QWidget *parent)
    : TFStandardTemplateForm(context, parent)
    , m_ui(montarUi<Ui::TFDuplicatasConsulta>(*this))
    , m_dados(fontePrincipal(new TDuplicatasConsultaDados(context, filial, this),
                             &TDuplicatasConsultaDados::dsFTNFSaidaDup))
    , pgPaginas(m_ui->pgPaginas)
    , pgDetalhes(m_ui->pgDetalhes)
    , edDuplicata(m_ui->edDuplicata)
    , edNossoNum(m_ui->edNossoNum)
    , imgParciais(m_ui->imgParciais)
    , bConsulta(m_ui->bConsulta)
    , GTipo(m_ui->GTipo)
    , PCliente(m_ui->PCliente)
    , PDuplicata(m_ui->PDuplicata)
    , PNossoNum1(m_ui->PNossoNum1)
    , PNossoNum2(m_ui->PNossoNum2)
    , PNotaFisc(m_ui->PNotaFisc)
    , PVencimento1(m_ui->PVencimento1)
    , PVencimento2(m_ui->PVencimento2)
    , Pvalor1(m_ui->Pvalor1)
    , Pvalor2(m_ui->Pvalor2)
    , bSeleciona(m_ui->bSeleciona)
    , bRetorna(m_ui->bRetorna)
    , lblTotal(m_ui->lblTotal)
    , GDuplicatas(named(new TQNcxGridDBTableView(this), "GDuplicatas"))
    , GContasRec(named(new TQNcxGridDBTableView(this), "GContasRec"))
{
    setObjectName(u"FDuplicatasConsulta"_s);
    setWindowTitle(u"Consulta Duplicatas"_s);
    // Showing the form opens no data; an instalment is opened by a lookup.
    templateControl->setOpenDataSetOnShowForm(false);
    montarTela();
    montarPesquisa();
}

TFDuplicatasConsulta::~TFDuplicatasConsulta()
{
    // Done in the body, while m_ui and the form's children still exist: the members go right after
    // it, and the child objects, the data module among them, only in the base destructors.
    detachDataSets();
}

void TFDuplicatasConsulta::montarTela()
{
    DataSource *duplicata = &m_dados->dsFTNFSaidaDup();
    // These boxes show columns of the instalment itself, while the invoice and customer panels
    // below have sources of their own. The two single binds after them set one edit each to a
    // named column.
    for (QWidget *caixa : std::initializer_list<QWidget *>{ m_ui->pnlDuplicata, m_ui->gbCobranca, m_ui->gbBaixa,
                                                            m_ui->gbCartorio, m_ui->gbCheque })
        TQNDataBinding::BindChildren(*caixa, duplicata);
    TQNDataBinding::BindChildren(*m_ui->pnlNota, &m_dados->dsFTNFSaida());
    TQNDataBinding::BindChildren(*m_ui->pnlCliente, &m_dados->dsTBClientes());
    TQNDataBinding::Bind(*m_ui->edSituacao, &m_dados->dsFTNFSaida(), u"SITUACAO"_s);
    TQNDataBinding::Bind(*m_ui->edTipoVenc, duplicata, u"TIPOVENC"_s);
    connect(&m_dados->TFTNFSaidaDup(), &DataSet::afterScroll, this,
            [this] { runShowingErrors([this] { TFTNFSaidaDupAfterScroll(); }); });
    // A change inside the same row brings no scroll, so the due date's colour also follows the
    // source's data changes.
    connect(duplicata, &DataSource::dataChange, this, [this] { pintarVencimento(); });
    imgParciais->setPixmap(QNIconUtils::StandardIcon(QStyle::SP_FileDialogDetailedView).pixmap(16, 16));
    imgParciais->hide();

    // The instalment's page scrolls on a screen lower than its boxes.
    auto *conteudo = new QWidget;
    // setLayout takes the layout, with its widgets, away from the page. This has to come before
    // the page gets its new QVBoxLayout, because a widget that still has a layout accepts no
    // second one.
    conteudo->setLayout(m_ui->tsPaginaDuplicata->layout());
    auto *rolagem = named(new QScrollArea, "sbPaginaDuplicata");
    // The content stretches with the scroll area, and scroll bars appear only when the area is
    // smaller than the content's minimum size.
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidget(conteudo);
    auto *pagina = new QVBoxLayout(m_ui->tsPaginaDuplicata);
    pagina->setContentsMargins(0, 0, 0, 0);
    pagina->addWidget(rolagem);

    gradeLeitura(*GDuplicatas, &m_dados->dsTodasDup(), u"DUPLICATA"_s,
                 { { u"DUPLICATA"_s, u"Duplicata"_s, 90 },
                   { u"DESCRICAO"_s, u"Descrição"_s, 160 },
                   { u"DTVENC"_s, u"Vencimento"_s, 90 },
                   { u"DTBAIXA"_s, u"Data baixa"_s, 90 },
                   { u"TPBAIXA"_s, u"Tipo baixa"_s, 70 },
                   { u"VALOR"_s, u"Valor"_s, 100 },
                   { u"DATA_REMESSA"_s, u"Data remessa"_s, 90 } });
    m_totalTodas = named(new QLabel(this), "lblTotalTodas");
    m_totalTodas->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_ui->lytsTodas->addWidget(GDuplicatas, 1);
    m_ui->lytsTodas->addWidget(m_totalTodas);
    // Both starting pages are chosen before currentChanged is connected further down, so
    // pgDetalhesChange does not run during set-up.
    pgPaginas->setCurrentWidget(m_ui->tsPaginaDuplicata);
    pgDetalhes->setCurrentWidget(m_ui->tsDuplicata);

    // editingFinished comes on Enter and again when the focus leaves, even with nothing typed.
    // isModified is true only after typing, since setText resets it, so numbers filled in by the
    // program start no lookup; clearing the flag afterwards keeps one entry from being looked up
    // twice.
    connect(edDuplicata, &QLineEdit::editingFinished, this, [this] {
        if (edDuplicata->isModified())
            runShowingErrors([this] { edDuplicataExit(); });
        edDuplicata->setModified(false);
    });
    connect(edNossoNum, &QLineEdit::editingFinished, this, [this] {
        if (edNossoNum->isModified())
            runShowingErrors([this] { edNossoNumExit(); });
        edNossoNum->setModified(false);
    });
    connect(pgDetalhes, &QTabWidget::currentChanged, this,
            [this] { runShowingErrors([this] { pgDetalhesChange(); }); });
    connect(bConsulta, &QToolButton::clicked, this, [this] { bConsultaClick(); });
    connect(GDuplicatas, &QAbstractItemView::doubleClicked, this,
            [this] { runShowingErrors([this] { GDuplicatasDblClick(); }); });
    // The form takes F11 before the field that has the focus.
    auto *f11 = new QShortcut(QKeySequence(Qt::Key_F11), this);
    // The shortcut answers only while the focus is in this form or a child of it, so several open
    // forms do not compete for F11.
    f11->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f11, &QShortcut::activated, this, [this] { bConsultaClick(); });
}

void TFDuplicatasConsulta::montarPesquisa()
{
    // Nine digits are the limit, which stays within the int that QIntValidator works with.
    PCliente->setValidator(new QIntValidator(0, 999999999, PCliente));
    PNotaFisc->setValidator(new QIntValidator(0, 999999999, PNotaFisc));
    // Up to 13 digits or dots, then at most one comma with two decimals: "1.234,56" passes and
    // "1234,567" does not. valorDigitadoDup reads this same notation.
    for (QLineEdit *valor : { Pvalor1, Pvalor2 })
        valor->setValidator(
            new QRegularExpressionValidator(QRegularExpression(u"[0-9.]{0,13}(,[0-9]{0,2})?"_s), valor));
    gradeLeitura(*GContasRec, &m_dados->dsConsulta(), u"CODEMP;CODFIL;DUPLICATA;NOTAFISC"_s,
                 { { u"DUPLICATA"_s, u"Duplicata"_s, 90 },
                   { u"NR_NOTAFISCAL"_s, u"Nota fiscal"_s, 80 },
                   { u"CODCLI"_s, u"Cliente"_s, 70 },
                   { u"NOSSONUM"_s, u"Nosso nº"_s, 110 },
                   { u"DTVENC"_s, u"Vencimento"_s, 90 },
                   { u"VALOR"_s, u"Valor"_s, 100 },
                   { u"DTBAIXA"_s, u"Data baixa"_s, 90 },
                   { u"TIPOBAIXA"_s, u"Tipo baixa"_s, 70 },
                   { u"DESCRICAO"_s, u"Tipo cobrança"_s, 140 },
                   { u"DATA_REMESSA"_s, u"Dt.Remessa"_s, 90 },
                   { u"CD_MODDOC_GOV"_s, u"Modelo NF"_s, 60 },
                   { u"SERIE"_s, u"Série NF"_s, 50 } });
    m_ui->lyGContasRec->addWidget(GContasRec);
    // textChanged, unlike textEdited, also comes when the program sets the text, so the button
    // follows the clearing in GTipoChange as well.
    for (QLineEdit *entrada : { PCliente, PDuplicata, PNossoNum1, PNossoNum2, PNotaFisc, Pvalor1, Pvalor2 })
        connect(entrada, &QLineEdit::textChanged, this, [this] { habilitarSeleciona(); });
    for (TQNDateEdit *data : { PVencimento1, PVencimento2 })
        connect(data, &QLineEdit::textChanged, this, [this] { habilitarSeleciona(); });
    connect(GTipo, &QComboBox::currentIndexChanged, this, [this] { GTipoChange(); });
    connect(bSeleciona, &QPushButton::clicked, this, [this] { runShowingErrors([this] { bSelecionaClick(); }); });
    connect(bRetorna, &QPushButton::clicked, this, [this] {
        pgPaginas->setCurrentWidget(m_ui->tsPaginaDuplicata);
        edDuplicata->setFocus();
    });
    connect(GContasRec, &QAbstractItemView::doubleClicked, this,
            [this] { runShowingErrors([this] { GContasRecDblClick(); }); });
    // The combo sends no change for the item it already shows, so the first mode's inputs are set
    // up by this direct call.
    GTipoChange();
}

void TFDuplicatasConsulta::showEvent(QShowEvent *event)
{
    TFStandardTemplateForm::showEvent(event);
    if (pgPaginas->currentWidget() == m_ui->tsPaginaDuplicata)
        edDuplicata->setFocus();
}

void TFDuplicatasConsulta::templateControlEnableActions()
{
    // The base class goes first, so that the settings below have the last word.
    TFStandardTemplateForm::templateControlEnableActions();
    if (!boEnableActions())
        return;
    HideToolBar(toolBarActionEdit);
    HideToolBar(toolBarSave);
    // An instalment is neither added nor removed here, and nothing prints.
    actAdd->setEnabled(false);
    actRemove->setEnabled(false);
    actPrint->setEnabled(false);
}

// Opens the instalment by bank reference or by number and brings its tab to the front. On failure
// it leaves the tab alone and returns false without a message, as each caller words its own or
// shows none.
bool TFDuplicatasConsulta::abrirDuplicata(bool porNossoNum, const QString &valor)
{
    if (m_dados->AbrirDuplicata(porNossoNum, valor)) {
        pgDetalhes->setCurrentWidget(m_ui->tsDuplicata);
        return true;
    }
    return false;
}

void TFDuplicatasConsulta::edDuplicataExit()
{
    if (!procurarDuplicata(false, *edDuplicata))
        return;
    context().Mensagem(u"Duplicata não Cadastrada !"_s, QNMessageDlg::mtWarning, QNMessageDlg::mbOK,
                       QNMessageDlg::mbOK);
    // With the dataset closed temLinhas is false, so the tab with all instalments sends the user
    // back until a number is found.
    m_dados->TFTNFSaidaDup().close();
    edDuplicata->setFocus();
}

void TFDuplicatasConsulta::edNossoNumExit()
{
    if (!procurarDuplicata(true, *edNossoNum))
        return;
    context().Mensagem(u"Nosso Número não Cadastrado !"_s, QNMessageDlg::mtWarning, QNMessageDlg::mbOK,
                       QNMessageDlg::mbOK);
    edNossoNum->setFocus();
}

bool TFDuplicatasConsulta::procurarDuplicata(bool porNossoNum, const QLineEdit &edit)
{
    const QString valor = edit.text().trimmed();
    // An empty edit counts as nothing to look up, not as a failure: no warning appears and the
    // instalment on show stays.
    if (valor.isEmpty())
        return false;
    // A caller may look up before showing the form: its creation, which
    // closes the instalment, runs first.
    ensurePolished();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard gives the cursor back on return and also when the lookup throws. It ends with this
    // method, so the caller's warning is shown with the normal cursor.
    const auto restaurar = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    return !abrirDuplicata(porNossoNum, valor);
}

void TFDuplicatasConsulta::TFTNFSaidaDupAfterScroll()
{
    QueryDataSet &dup = m_dados->TFTNFSaidaDup();
    // A scroll can also come with no row to read, so the fields are touched only after this test.
    if (!temLinhas(dup)) {
        imgParciais->hide();
        return;
    }
    // Both search edits follow the row, so finding an instalment by one of the numbers fills in
    // the other.
    edDuplicata->setText(dup.fieldByName(u"DUPLICATA").asString());
    edNossoNum->setText(dup.fieldByName(u"NOSSONUM").asString());
    imgParciais->setVisible(m_dados->ExistemParciais());
    // CHEQUE_NUM alone decides the colour of all four cheque edits: cyan when it has a value,
    // white when it is null.
    const QString cheque = dup.fieldByName(u"CHEQUE_NUM").isNull() ? u"background-color: white;"_s
                                                                   : u"background-color: rgb(0, 255, 255);"_s;
    for (QLineEdit *campo : { m_ui->edCHEQUE_NUM, m_ui->edCHEQUE_BCO, m_ui->edCHEQUE_VCT, m_ui->edCHEQUE_DEV })
        campo->setStyleSheet(cheque);
    pintarVencimento();
}

void TFDuplicatasConsulta::pintarVencimento()
{
    QueryDataSet &dup = m_dados->TFTNFSaidaDup();
    // While the row is being edited the colour stays as it was, although data changes keep calling
    // this method.
    if (!temLinhas(dup) || dup.isEditing())
        return;
    const QDate vencimento = dup.fieldByName(u"DTVENC").asDateTime().date();
    const QDate hoje = context().today();
    QString estilo;
    // An invalid QDate sorts before valid ones, so without isValid a row with no due date would
    // turn red. With today at 10 March, 9 March is red, 10 March yellow, and 11 March gets an
    // empty style that removes an earlier colour.
    if (vencimento.isValid() && vencimento < hoje)
        estilo = u"background-color: red; color: white;"_s;
    else if (vencimento == hoje)
        estilo = u"background-color: yellow; color: navy;"_s;
    m_ui->edDTVENC->setStyleSheet(estilo);
}

void TFDuplicatasConsulta::pgDetalhesChange()
{
    if (pgDetalhes->currentWidget() != m_ui->tsTodas)
        return;
    // Without an instalment there is no invoice whose instalments could be listed. Going back
    // emits currentChanged again, and that nested call ends at the first test.
    if (!temLinhas(m_dados->TFTNFSaidaDup())) {
        pgDetalhes->setCurrentWidget(m_ui->tsDuplicata);
        return;
    }
    // AbrirTodas runs on each entry to the tab, so list and total belong to the instalment on show
    // at that moment.
    m_totalTodas->setText(FormatFloat(MoneyFormat, m_dados->AbrirTodas()));
    GDuplicatas->setFocus();
}

void TFDuplicatasConsulta::GDuplicatasDblClick()
{
    if (!temLinhas(m_dados->TTodasDup()))
        return;
    // The number is copied out before the lookup, which replaces the instalment on show.
    const QString numero = m_dados->TTodasDup().fieldByName(u"DUPLICATA").asString();
    if (abrirDuplicata(false, numero))
        pgDetalhes->setCurrentWidget(m_ui->tsDuplicata);
}

// Puts the search inputs into the state of the chosen mode: all are emptied and locked first, then
// those of the mode are opened. Values typed for an earlier mode are therefore lost on a change.
void TFDuplicatasConsulta::GTipoChange()
{
    bSeleciona->setEnabled(false);
    const QList<QLineEdit *> entradas{ PCliente,     PDuplicata,   PNossoNum1, PNossoNum2, PNotaFisc,
                                       PVencimento1, PVencimento2, Pvalor1,    Pvalor2 };
    for (QLineEdit *entrada : entradas) {
        entrada->clear();
        entrada->setEnabled(false);
        entrada->setStyleSheet(u"background-color: silver;"_s);
    }
    // The numeric inputs start from "0" instead of blank, the locked ones included, so entradas
    // reads a zero from them.
    for (QLineEdit *valor : { PCliente, PNotaFisc, Pvalor1, Pvalor2 })
        valor->setText(u"0"_s);
    QList<QLineEdit *> doModo;
    // The combo's index is cast straight to Modo, so the order of its items must match the values
    // of that enum. An index outside it, such as -1 for no selection, matches no case and leaves
    // all inputs locked.
    switch (RegrasDup::Modo(GTipo->currentIndex())) {
    case RegrasDup::Modo::Cliente:
        doModo = { PCliente };
        break;
    case RegrasDup::Modo::Duplicata:
        doModo = { PDuplicata };
        break;
    case RegrasDup::Modo::NossoNumero:
        doModo = { PNossoNum1, PNossoNum2 };
        break;
    case RegrasDup::Modo::NotaFiscal:
        doModo = { PNotaFisc };
        break;
    case RegrasDup::Modo::Vencimento:
        doModo = { PVencimento1, PVencimento2 };
        break;
    case RegrasDup::Modo::Valor:
        doModo = { Pvalor1, Pvalor2 };
        break;
    // These two modes take no input, so doModo stays empty.
    case RegrasDup::Modo::Vencidos:
    case RegrasDup::Modo::AVencer:
        break;
    }
    for (QLineEdit *entrada : doModo) {
        entrada->setEnabled(true);
        entrada->setStyleSheet(u"background-color: white;"_s);
    }
    // first() must not be called on an empty list, which the modes without input leave here.
    if (!doModo.isEmpty())
        doModo.first()->setFocus();
    // The clearing above already triggered this check with half-set inputs; this last call settles
    // the button on the final state.
    habilitarSeleciona();
}

// Collects all inputs whatever the mode; PodeSelecionar and Pesquisar receive the mode beside
// them. The inputs of other modes hold only what GTipoChange left there.
RegrasDup::Entradas TFDuplicatasConsulta::entradas() const
{
    RegrasDup::Entradas e;
    e.cliente = PCliente->text().trimmed();
    e.duplicata = PDuplicata->text().trimmed();
    e.nossoNum1 = PNossoNum1->text().trimmed();
    e.nossoNum2 = PNossoNum2->text().trimmed();
    e.notaFisc = PNotaFisc->text().trimmed();
    e.vencimento1 = PVencimento1->date();
    e.vencimento2 = PVencimento2->date();
    e.valor1 = valorDigitadoDup(*Pvalor1);
    e.valor2 = valorDigitadoDup(*Pvalor2);
    return e;
}

void TFDuplicatasConsulta::habilitarSeleciona()
{
    // The check uses the same mode and entradas that bSelecionaClick passes to the search, so both
    // judge the same values.
    bSeleciona->setEnabled(RegrasDup::PodeSelecionar(RegrasDup::Modo(GTipo->currentIndex()), entradas()));
}

void TFDuplicatasConsulta::bConsultaClick()
{
    // F11 calls this method without going through the button, so its disabled state has to be
    // respected here.
    if (!bConsulta->isEnabled())
        return;
    pgPaginas->setCurrentWidget(m_ui->tsConsulta);
    GContasRec->setFocus();
}

void TFDuplicatasConsulta::bSelecionaClick()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // An error thrown by the search passes through here on its way to runShowingErrors, and the
    // guard restores the cursor before it is shown.
    const auto restaurar = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    const double total = m_dados->Pesquisar(RegrasDup::Modo(GTipo->currentIndex()), entradas());
    lblTotal->setText(u"Total: "_s + FormatFloat(MoneyFormat, total));
    GContasRec->setFocus();
}

void TFDuplicatasConsulta::GContasRecDblClick()
{
    // A double click can come before a search has run or when it found nothing.
    if (!temLinhas(m_dados->TConsulta()))
        return;
    const QString numero = m_dados->TConsulta().fieldByName(u"DUPLICATA").asString();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool achou = abrirDuplicata(false, numero);
    // The cursor is restored before the message below, which would otherwise wait for an answer
    // under the busy cursor.
    QGuiApplication::restoreOverrideCursor();
    if (!achou)
        context().Mensagem(u"Duplicata não encontrada !"_s, QNMessageDlg::mtWarning, QNMessageDlg::mbOK,
                           QNMessageDlg::mbOK);
    // Found or not, the user lands on the instalment's page, ready to type another number.
    pgPaginas->setCurrentWidget(m_ui->tsPaginaDuplicata);
    edDuplicata->setFocus();
}
