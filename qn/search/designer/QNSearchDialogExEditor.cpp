/*
 * Edits one data search in a dialog: its SQL text on one page, its fields and their properties on
 * the other. setSearchDlg binds the search, and from then on each change goes straight into that
 * object, so closing the dialog has nothing to apply or undo. Running the query, checking its
 * syntax and entering the fields page share one trial transaction, which is rolled back when the
 * dialog ends. chAllowChange mutes the write-back while the code fills controls. Rows of
 * lstFieldsSearch are used as positions in the search's field list, so both must change together.
 */
#include "qn/search/designer/QNSearchDialogExEditor.h"

#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/MemTable.h"
#include "qn/controls/grids/QNDBGrid.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/search/designer/QNSearchDialogExEditorRules.h"
#include "qn/search/runtime/QNSQLDesignerEditorVar.h"
#include "qn/search/runtime/QNSaveFormInfo.h"
#include "qn/search/runtime/QNSearchDialogData.h"
#include "qn/search/runtime/QNSearchDialogEX.h"
#include "qn/search/runtime/QNStoreFieldsLabel.h"
#include "qn/search/sql/QNSQLEditor.h"
#include "qn/search/sql/QNSQLFormatter.h"
#include "qn/search/sql/QNSynCompletionProposal.h"
#include "qn/search/sql/QNSynSQLSyn.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace QNMessageDlg;

namespace {

// The object name is set on every button so that it can be found by name; a tooltip is set only
// when a hint is given.
QPushButton *button(QWidget *parent, const QString &name, const QString &text, const QString &hint = {})
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

// An arrow glyph pointing up or down, for the move buttons.
QIcon arrowGlyph(bool up)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 128));
    // The two shapes mirror each other in the 16-pixel square, each y becoming 16 - y: the tip at
    // 2 goes to 14 and the base at 9 goes to 7. The shaft follows the same way, from 9 to 14 under
    // the upward head and from 2 to 7 above the downward one.
    const QPolygonF head = up ? QPolygonF({ QPointF(8, 2), QPointF(14, 9), QPointF(2, 9) })
                              : QPolygonF({ QPointF(8, 14), QPointF(14, 7), QPointF(2, 7) });
    painter.drawPolygon(head);
    painter.drawRect(up ? QRectF(6, 9, 4, 5) : QRectF(6, 2, 4, 5));
    return QIcon(pixmap);
}

// "Localizar/Substituir": texts and options of a find or replace.
class FindReplaceDialog : public QDialog
{
public:
    // The dialog only collects the input; bFindReplaceClick does the work after exec() returns.
    // The result tells which button closed it: 1 find, 2 replace, 3 replace all, and 0 for
    // "Fechar" or Esc. The controls already exist when this body runs, because their member
    // initialisers come first.
    explicit FindReplaceDialog(QWidget *parent)
        : QDialog(parent)
    {
        setObjectName(QStringLiteral("FindReplace"));
        setWindowTitle(QStringLiteral("Localizar/Substituir"));
        auto *grid = new QGridLayout(this);
        grid->addWidget(new QLabel(QStringLiteral("Localizar:"), this), 0, 0);
        grid->addWidget(findText, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("Substituir por:"), this), 1, 0);
        grid->addWidget(replaceText, 1, 1);
        grid->addWidget(matchCase, 2, 0, 1, 2);
        grid->addWidget(wholeWord, 3, 0, 1, 2);
        grid->addWidget(down, 4, 0);
        grid->addWidget(up, 4, 1);
        down->setChecked(true);
        auto *buttons = new QDialogButtonBox(this);
        QPushButton *find = buttons->addButton(QStringLiteral("Localizar"), QDialogButtonBox::ActionRole);
        QPushButton *replace = buttons->addButton(QStringLiteral("Substituir"), QDialogButtonBox::ActionRole);
        QPushButton *all = buttons->addButton(QStringLiteral("Substituir Todos"), QDialogButtonBox::ActionRole);
        buttons->addButton(QStringLiteral("Fechar"), QDialogButtonBox::RejectRole);
        connect(find, &QPushButton::clicked, this, [this] { done(1); });
        connect(replace, &QPushButton::clicked, this, [this] { done(2); });
        connect(all, &QPushButton::clicked, this, [this] { done(3); });
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        grid->addWidget(buttons, 5, 0, 1, 2);
    }

    QLineEdit *findText = new QLineEdit(this);
    QLineEdit *replaceText = new QLineEdit(this);
    QCheckBox *matchCase = new QCheckBox(QStringLiteral("Diferenciar maiúsculas"), this);
    QCheckBox *wholeWord = new QCheckBox(QStringLiteral("Palavra inteira"), this);
    QRadioButton *down = new QRadioButton(QStringLiteral("Abaixo"), this);
    QRadioButton *up = new QRadioButton(QStringLiteral("Acima"), this);
};

} // namespace

// Builds all widgets and connects them, but leaves the editor without a search: until setSearchDlg
// is called, m_search and m_rules are null and the handlers have nothing to work on. The widgets
// are created as children of the dialog, and the layouts and tab pages below take them over as
// they are placed.
TFQNSearchDialogExEditor::TFQNSearchDialogExEditor(QWidget *parent)
    : QDialog(parent)
    , PaginaControle(new QTabWidget(this))
    , Notebook(new QStackedWidget(this))
    , EditorSQL(new TQNSQLEditor(this))
    , TabGrids(new QTabWidget(this))
    , chkViewSQL(new QCheckBox(QStringLiteral("Ver SQL Consulta antes de Executar"), this))
    , lstFieldsDataset(new QListWidget(this))
    , lstFieldsSearch(new QListWidget(this))
    , PaginaCampos(new QTabWidget(this))
    , btnAdd(button(this, QStringLiteral("btnAdd"), QStringLiteral(">")))
    , btnAddAll(button(this, QStringLiteral("btnAddAll"), QStringLiteral(">>")))
    , btnRemove(button(this, QStringLiteral("btnRemove"), QStringLiteral("<")))
    , btnRemoveAll(button(this, QStringLiteral("btnRemoveAll"), QStringLiteral("<<")))
    , edCaption(new QLineEdit(this))
    , edNameSQL(new QLineEdit(this))
    , edMask(new QLineEdit(this))
    , edSizeInGrid(new QLineEdit(this))
    , chkVisibleGrid(new QCheckBox(QStringLiteral("Visível na Grid"), this))
    , chkDefaultSort(new QCheckBox(QStringLiteral("Ordenação padrão"), this))
    , CompletionProposal(new TQNSynCompletionProposal(this))
    , CompletionProposalParams(new TQNSynCompletionProposalParams(this))
    , SaveFormInfo(new TQNSaveFormInfo(this))
    , cdsQueryListVar(new MemTable(this))
{
    setObjectName(QStringLiteral("FQNSearchDialogExEditor"));
    setWindowTitle(QStringLiteral("Edição da Consulta"));
    resize(900, 620);
    cdsQueryListVar->setObjectName(QStringLiteral("cdsQueryListVar"));
    cdsQueryListVar->fieldDefs().add(QStringLiteral("VARNAME"), FieldType::String, 50, true);
    cdsQueryListVar->fieldDefs().add(QStringLiteral("VARTYPE"), FieldType::String, 30, true);
    cdsQueryListVar->fieldDefs().add(QStringLiteral("VARVALUE"), FieldType::String, 100);
    // The table is only defined here; btnParametrosClick opens it each time the parameters are
    // edited.
    cdsQueryListVar->createTable();

    // Page "SQL": the definitions (tool bar and editor) and the result grids.
    auto *pageSQL = new QWidget(PaginaControle);
    pageSQL->setObjectName(QStringLiteral("TabSQL"));
    auto *definitions = new QWidget(Notebook);
    definitions->setObjectName(QStringLiteral("Definicoes"));
    auto *tools = new QToolBar(definitions);
    tools->setObjectName(QStringLiteral("ToolBar"));
    // Adds one tool bar action and connects it to a member function. The shortcuts named in the
    // hints are not set on the actions; eventFilter handles those keys, so a change to a key has
    // to be made in both places.
    const auto tool = [&](const QString &name, const QString &hint, QStyle::StandardPixmap icon,
                          void (TFQNSearchDialogExEditor::*handler)()) {
        QAction *action = tools->addAction(style()->standardIcon(icon), hint);
        action->setObjectName(name);
        action->setToolTip(hint);
        connect(action, &QAction::triggered, this, handler);
    };
    tool(QStringLiteral("bRunQuery"), QStringLiteral("Executar SQL [F9]"), QStyle::SP_MediaPlay,
         &TFQNSearchDialogExEditor::bRunQueryClick);
    tool(QStringLiteral("bPreviewDlg"), QStringLiteral("Visualizar Consulta [CTRL-F9]"),
         QStyle::SP_FileDialogContentsView, &TFQNSearchDialogExEditor::bPreviewDlgClick);
    tools->addSeparator();
    tool(QStringLiteral("bFormatSQL"), QStringLiteral("Formatar SQL [Ctrl-D]"), QStyle::SP_FileDialogDetailedView,
         &TFQNSearchDialogExEditor::bFormatSQLClick);
    tool(QStringLiteral("bFindReplace"), QStringLiteral("Localizar/Substituir [Ctrl-F]"), QStyle::SP_FileDialogInfoView,
         &TFQNSearchDialogExEditor::bFindReplaceClick);
    tool(QStringLiteral("bPreferences"), QStringLiteral("Preferências"), QStyle::SP_ComputerIcon,
         &TFQNSearchDialogExEditor::bPreferencesClick);
    tools->addSeparator();
    tool(QStringLiteral("bImprimir"), QStringLiteral("Imprimir Consulta SQL"), QStyle::SP_DialogSaveButton,
         &TFQNSearchDialogExEditor::bImprimirClick);
    auto *definitionsLayout = new QVBoxLayout(definitions);
    definitionsLayout->setContentsMargins(0, 0, 0, 0);
    definitionsLayout->addWidget(tools);
    EditorSQL->setObjectName(QStringLiteral("EditorSQL"));
    EditorSQL->setFont(QFont(QStringLiteral("Courier New"), 10));
    EditorSQL->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Lets eventFilter see the editor's keys.
    EditorSQL->installEventFilter(this);
    definitionsLayout->addWidget(EditorSQL);
    auto *results = new QWidget(Notebook);
    results->setObjectName(QStringLiteral("Consulta"));
    auto *resultsLayout = new QVBoxLayout(results);
    TabGrids->setObjectName(QStringLiteral("TabGrids"));
    resultsLayout->addWidget(TabGrids);
    QPushButton *closeResult = button(results, QStringLiteral("btnFecharConsulta"), QStringLiteral("Fechar Consulta"));
    connect(closeResult, &QPushButton::clicked, this, &TFQNSearchDialogExEditor::btnFecharConsultaClick);
    resultsLayout->addWidget(closeResult, 0, Qt::AlignRight);
    Notebook->setObjectName(QStringLiteral("Notebook"));
    Notebook->addWidget(definitions);
    Notebook->addWidget(results);
    auto *sqlLayout = new QVBoxLayout(pageSQL);
    sqlLayout->addWidget(Notebook);
    auto *below = new QHBoxLayout;
    QPushButton *check = button(pageSQL, QStringLiteral("btnVerificarSintaxe"), QStringLiteral("Verificar Sintaxe"),
                                QStringLiteral("Verifica se a Sintaxe da Consulta está Correta"));
    QPushButton *params = button(pageSQL, QStringLiteral("btnParametros"), QStringLiteral("Parâmetros"));
    connect(check, &QPushButton::clicked, this, &TFQNSearchDialogExEditor::btnVerificarSintaxeClick);
    connect(params, &QPushButton::clicked, this, &TFQNSearchDialogExEditor::btnParametrosClick);
    chkViewSQL->setObjectName(QStringLiteral("chkViewSQL"));
    below->addWidget(check);
    below->addWidget(params);
    below->addWidget(chkViewSQL);
    below->addStretch();
    sqlLayout->addLayout(below);

    // Page "Campos X Configurações".
    auto *pageFields = new QWidget(PaginaControle);
    pageFields->setObjectName(QStringLiteral("TabCampos"));
    auto *fieldsLayout = new QHBoxLayout(pageFields);
    auto *left = new QVBoxLayout;
    lstFieldsDataset->setObjectName(QStringLiteral("lstFieldsDataset"));
    left->addWidget(lstFieldsDataset);
    QPushButton *labels = button(pageFields, QStringLiteral("btnEditarRotulos"), QStringLiteral("Editar Rótulos"));
    QPushButton *sync = button(pageFields, QStringLiteral("btnAlterar"), QStringLiteral("Alterar >>"));
    connect(labels, &QPushButton::clicked, this, &TFQNSearchDialogExEditor::btnEditarRotulosClick);
    connect(sync, &QPushButton::clicked, this, &TFQNSearchDialogExEditor::btnAlterarClick);
    auto *leftButtons = new QHBoxLayout;
    leftButtons->addWidget(labels);
    leftButtons->addWidget(sync);
    left->addLayout(leftButtons);
    fieldsLayout->addLayout(left, 1);

    auto *tabFields = new QWidget(PaginaCampos);
    tabFields->setObjectName(QStringLiteral("TabCamposLista"));
    auto *tabFieldsLayout = new QHBoxLayout(tabFields);
    auto *arrows = new QVBoxLayout;
    arrows->addStretch();
    for (QPushButton *b : { btnAdd, btnAddAll, btnRemove, btnRemoveAll })
        arrows->addWidget(b);
    arrows->addStretch();
    tabFieldsLayout->addLayout(arrows);
    lstFieldsSearch->setObjectName(QStringLiteral("lstFieldsSearch"));
    tabFieldsLayout->addWidget(lstFieldsSearch, 1);
    auto *moves = new QVBoxLayout;
    auto *upButton = new QToolButton(tabFields);
    upButton->setObjectName(QStringLiteral("btnUp"));
    upButton->setIcon(arrowGlyph(true));
    auto *downButton = new QToolButton(tabFields);
    downButton->setObjectName(QStringLiteral("btnDown"));
    downButton->setIcon(arrowGlyph(false));
    moves->addStretch();
    moves->addWidget(upButton);
    moves->addWidget(downButton);
    moves->addStretch();
    tabFieldsLayout->addLayout(moves);
    connect(upButton, &QToolButton::clicked, this, &TFQNSearchDialogExEditor::btnUpClick);
    connect(downButton, &QToolButton::clicked, this, &TFQNSearchDialogExEditor::btnDownClick);
    connect(btnAdd, &QPushButton::clicked, this, &TFQNSearchDialogExEditor::btnAddClick);
    connect(btnAddAll, &QPushButton::clicked, this, &TFQNSearchDialogExEditor::btnAddAllClick);
    connect(btnRemove, &QPushButton::clicked, this, &TFQNSearchDialogExEditor::btnRemoveClick);
    connect(btnRemoveAll, &QPushButton::clicked, this, &TFQNSearchDialogExEditor::btnRemoveAllClick);
    // The field lists are empty until the fields page is entered; from then on updateArrows
    // decides.
    btnRemove->setEnabled(false);
    btnRemoveAll->setEnabled(false);

    auto *tabProperties = new QWidget(PaginaCampos);
    tabProperties->setObjectName(QStringLiteral("TabPropriedades"));
    auto *propertiesLayout = new QGridLayout(tabProperties);
    const QList<std::pair<QLineEdit *, QString>> edits{ { edCaption, QStringLiteral("Nome do Campo") },
                                                        { edNameSQL, QStringLiteral("Nome Campo SQL") },
                                                        { edMask, QStringLiteral("Máscara") },
                                                        { edSizeInGrid, QStringLiteral("Tamanho na Grid") } };
    const QStringList editNames{ "edCaption", "edNameSQL", "edMask", "edSizeInGrid" };
    // edits and editNames are parallel lists, so they must keep the same order and length. The
    // index is also the grid row: 0 to 3 for the edits, which is why the check boxes follow at
    // rows 4 and 5 and the buttons at row 6.
    for (int i = 0; i < edits.size(); ++i) {
        edits[i].first->setObjectName(editNames[i]);
        propertiesLayout->addWidget(new QLabel(edits[i].second, tabProperties), i, 0);
        propertiesLayout->addWidget(edits[i].first, i, 1);
        connect(edits[i].first, &QLineEdit::textChanged, this, [this] { writeProperties(); });
    }
    chkVisibleGrid->setObjectName(QStringLiteral("chkVisibleGrid"));
    chkDefaultSort->setObjectName(QStringLiteral("chkDefaultSort"));
    propertiesLayout->addWidget(chkVisibleGrid, 4, 1);
    propertiesLayout->addWidget(chkDefaultSort, 5, 1);
    // clicked is sent only for the user's own clicks, unlike textChanged, which also fires when
    // SelectFieldSearch fills the edits.
    connect(chkVisibleGrid, &QCheckBox::clicked, this, [this] { writeProperties(); });
    connect(chkDefaultSort, &QCheckBox::clicked, this, [this] { writeProperties(); });
    auto *walk = new QHBoxLayout;
    auto *prior = new QToolButton(tabProperties);
    prior->setObjectName(QStringLiteral("btnPrior"));
    prior->setArrowType(Qt::LeftArrow);
    prior->setToolTip(QStringLiteral("Prior Field"));
    auto *next = new QToolButton(tabProperties);
    next->setObjectName(QStringLiteral("btnNext"));
    next->setArrowType(Qt::RightArrow);
    next->setToolTip(QStringLiteral("Next Field"));
    QPushButton *ok = button(tabProperties, QStringLiteral("btnOkPropriedades"), QStringLiteral("Ok"));
    connect(prior, &QToolButton::clicked, this, &TFQNSearchDialogExEditor::btnPriorClick);
    connect(next, &QToolButton::clicked, this, &TFQNSearchDialogExEditor::btnNextClick);
    connect(ok, &QPushButton::clicked, this, [this] { PaginaCampos->setCurrentIndex(0); });
    walk->addWidget(prior);
    walk->addWidget(next);
    walk->addStretch();
    walk->addWidget(ok);
    propertiesLayout->addLayout(walk, 6, 0, 1, 2);
    propertiesLayout->setRowStretch(7, 1);

    PaginaCampos->setObjectName(QStringLiteral("PaginaCampos"));
    PaginaCampos->setTabPosition(QTabWidget::South);
    PaginaCampos->addTab(tabFields, QStringLiteral("Campos"));
    PaginaCampos->addTab(tabProperties, QStringLiteral("Propriedades"));
    fieldsLayout->addWidget(PaginaCampos, 2);
    connect(lstFieldsSearch, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { SelectFieldSearch(lstFieldsSearch->row(item)); });
    // The field must be selected before the tab changes, since the handler of PaginaCampos sends
    // the user back to the list while m_fieldSelected is negative.
    connect(lstFieldsSearch, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        SelectFieldSearch(lstFieldsSearch->row(item));
        PaginaCampos->setCurrentIndex(1);
        edCaption->setFocus();
    });
    // The properties tab makes no sense without a field, so it is left again at once and the focus
    // goes to the list where one can be chosen. The nested change to index 0 does nothing further
    // here.
    connect(PaginaCampos, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1 && m_fieldSelected < 0) {
            PaginaCampos->setCurrentIndex(0);
            lstFieldsSearch->setFocus();
        }
    });

    PaginaControle->setObjectName(QStringLiteral("PaginaControle"));
    PaginaControle->addTab(pageSQL, QStringLiteral("SQL"));
    PaginaControle->addTab(pageFields, QStringLiteral("Campos X Configurações"));
    // Entering the fields page runs the query, because the list of available fields comes from the
    // open dataset.
    connect(PaginaControle, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            EnterFieldsPage();
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PaginaControle);
    QPushButton *close = button(this, QStringLiteral("btnFechar"), QStringLiteral("Fechar"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);

    // The editor: text into the search, keys, completion.
    connect(EditorSQL, &QPlainTextEdit::textChanged, this, [this] {
        if (chAllowChange && m_search)
            m_search->SQLSearch() = EditorSQL->toPlainText().split(QLatin1Char('\n'));
    });
    CompletionProposal->SetEditor(EditorSQL);
    CompletionProposalParams->SetEditor(EditorSQL);

    SaveFormInfo->setIniFile(QStringLiteral("GerenciadorRelatorios.ini"));
    SaveFormInfo->setSection(QStringLiteral("Dialog_Positions"));
    SaveFormInfo->setSavedName(QStringLiteral("FQNSQLDesignerEditor"));
    SaveFormInfo->setCenterForm(true);
}

// Covers a dialog that is destroyed without passing through done(). After done() the trial
// transaction is already gone and the call returns at once.
TFQNSearchDialogExEditor::~TFQNSearchDialogExEditor()
{
    releaseTrialTransaction();
}

// Registers the dialog as the properties editor of TQNSearchDialogEX, so the runtime class can
// open it without knowing this one. Call it once before a search's properties are edited. The form
// lives on the stack and exec() blocks, so the search passed in has to stay alive only for the
// duration of the call.
void TFQNSearchDialogExEditor::Install()
{
    TQNSearchDialogEX::setPropertiesEditor([](TQNSearchDialogEX &search, const QString &caption) {
        TFQNSearchDialogExEditor form(QApplication::activeWindow());
        form.setSearchDlg(&search);
        form.setWindowTitle(caption);
        form.exec();
    });
}

TQNSearchDialogEX *TFQNSearchDialogExEditor::SearchDlg() const
{
    return m_search;
}

// Binds the dialog to a search, or unbinds it with null, which leaves an empty editor and no
// rules. The rules object works directly on the search's own field list, so it is rebuilt with
// each search and must not outlive it.
void TFQNSearchDialogExEditor::setSearchDlg(TQNSearchDialogEX *search)
{
    m_search = search;
    m_rules = search ? std::make_unique<TSearchDialogExEditorRules>(search->FieldsSearchSQL()) : nullptr;
    // Without this, setPlainText would fire textChanged and write the text back into the search
    // being loaded.
    chAllowChange = false;
    EditorSQL->setPlainText(search ? search->SQLSearch().join(QLatin1Char('\n')) : QString());
    auto *highlighter = search ? qobject_cast<TQNSynSQLSyn *>(search->synSQLSyn()) : nullptr;
    EditorSQL->SetHighlighter(highlighter);
    if (highlighter) {
        // The editor's current font is handed over before the preferences are loaded and read back
        // afterwards, so the editor ends up with the font the highlighter holds after loading.
        highlighter->SetFontEditor(EditorSQL->font());
        highlighter->LoadPreferencesSQL();
        EditorSQL->setFont(highlighter->FontEditor());
        if (highlighter->SQLFormatter())
            EditorSQL->SetRightEdge(highlighter->SQLFormatter()->Options().LineLenght);
    }
    chAllowChange = true;
}

// Each showing starts at the SQL text with the focus in the editor, whichever page was open
// before. Going to page 0 doesn't run the query, as only index 1 of PaginaControle does that.
void TFQNSearchDialogExEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    PaginaCampos->setCurrentIndex(0);
    PaginaControle->setCurrentIndex(0);
    Notebook->setCurrentIndex(0);
    EditorSQL->setFocus();
}

// All ways of ending the dialog with a result meet here. The form's settings are saved while it is
// still open, and the trial transaction is released before the base class ends exec() and control
// returns to the caller, who gets the dataset back with its own transaction.
void TFQNSearchDialogExEditor::done(int result)
{
    SaveFormInfo->SaveWithRequest();
    releaseTrialTransaction();
    QDialog::done(result);
}

// The keys act on release and only while the editor has the focus. F9 alone runs the query; with
// Ctrl held the first test fails and the second opens the preview. The event isn't swallowed, so
// the editor still receives it.
bool TFQNSearchDialogExEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EditorSQL && event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        if (key->key() == Qt::Key_F9 && !ctrl)
            bRunQueryClick();
        else if (key->key() == Qt::Key_F9)
            bPreviewDlgClick();
        else if (ctrl && key->key() == Qt::Key_D)
            bFormatSQLClick();
        else if (ctrl && key->key() == Qt::Key_F)
            bFindReplaceClick();
    }
    return QDialog::eventFilter(watched, event);
}

// Moves the search's dataset onto a transaction of its own on the same attachment, so that
// whatever a trial query does can be rolled back without touching the application's transaction.
// Callers can use it before every run: once m_trial exists the call changes nothing, which also
// protects m_originalTransaction from being overwritten by the trial one.
void TFQNSearchDialogExEditor::useTrialTransaction()
{
    if (!m_search)
        return;
    // Has to come before DatasetSearch() is read, since the search may not have a dataset yet.
    m_search->CreateDatasetSearch();
    QueryDataSet *dataset = m_search->DatasetSearch();
    if (!dataset || !dataset->transaction() || m_trial)
        return;
    m_originalTransaction = dataset->transaction();
    m_trial = std::make_unique<FbTransaction>(m_originalTransaction->attachment());
    dataset->setTransaction(m_trial.get());
}

// Undoes useTrialTransaction; repeated calls do nothing. The order matters: the dataset is closed
// first, then given back its original transaction, and only then is the trial one rolled back and
// destroyed. Otherwise the dataset would still point to a transaction that no longer exists.
void TFQNSearchDialogExEditor::releaseTrialTransaction()
{
    if (!m_trial)
        return;
    if (m_search && m_search->DatasetSearch()) {
        m_search->DatasetSearch()->close();
        m_search->DatasetSearch()->setTransaction(m_originalTransaction);
    }
    if (m_trial->isActive())
        m_trial->rollback();
    m_trial.reset();
}

// Runs the SQL and shows the result in place of the editor. The statement is checked before the
// trial transaction is set up, so anything other than a SELECT is refused without touching the
// dataset. The notebook changes page only when both the opening and the building of the grid
// succeed; otherwise the editor stays visible.
void TFQNSearchDialogExEditor::bRunQueryClick()
{
    if (!m_search)
        return;
    PaginaControle->setCurrentIndex(0);
    try {
        if (!IsSelectStatement(m_search->SQLSearch().join(QLatin1Char('\n')))) {
            MensagemDlg(QStringLiteral("Somente comandos SELECT podem ser executados !"), mtError, mbOK, 0, mbOK);
            return;
        }
        useTrialTransaction();
        if (m_search->OpenSearchSQL(chkViewSQL->isChecked()) && ShowSearchSQL()) {
            Notebook->setCurrentIndex(1);
            TabGrids->setCurrentIndex(0);
        }
    } catch (const Exception &error) {
        MensagemDlg(QStringLiteral("Erro executando Consulta - > ") + error.message(), mtError, mbOK, 0, mbOK);
    }
}

// Replaces the previous result with a new tab holding a grid over the search's dataset, which must
// already be open. Errors are shown here and reported as false, so the caller doesn't have to
// catch them.
bool TFQNSearchDialogExEditor::ShowSearchSQL()
{
    try {
        // removeTab only takes the page out of the tab widget, so the page is deleted separately.
        // That destroys the old grid before the data source it reads from is deleted below.
        while (TabGrids->count() > 0) {
            QWidget *page = TabGrids->widget(TabGrids->count() - 1);
            TabGrids->removeTab(TabGrids->count() - 1);
            delete page;
        }
        const QString id = QString::number(m_search->idSearchSQL());
        // The data sources belong to the dialog, not to the tab page, and so outlive it. They are
        // looked up by name under both patterns; deleting the null pointer of a name that isn't
        // found is harmless.
        for (const QString &name : { QStringLiteral("dsConsulta") + id, QStringLiteral("ds") + m_search->searchName() })
            delete findChild<DataSource *>(name);
        auto *source = new DataSource(m_search->DatasetSearch(), this);
        source->setObjectName(QStringLiteral("dsConsulta") + id);
        auto *tab = new QWidget(TabGrids);
        tab->setObjectName(QStringLiteral("Tab") + id);
        auto *grid = new TQNDBGrid(tab);
        grid->setObjectName(QStringLiteral("Grid") + id);
        grid->setDataSource(source);
        auto *layout = new QVBoxLayout(tab);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(grid);
        TabGrids->addTab(tab, m_search->searchCaption());
        return true;
    } catch (const Exception &error) {
        MensagemDlg(error.message(), mtError, mbOK, 0, mbOK);
        return false;
    }
}

// Only turns back to the editor page. The tab and its dataset stay as they are until the next run
// replaces them or the dialog ends.
void TFQNSearchDialogExEditor::btnFecharConsultaClick()
{
    Notebook->setCurrentIndex(0);
    EditorSQL->setFocus();
}

// Runs the search from the state it has now, including unsaved edits, since these are already in
// the object. The value picked by the user is dropped. Unlike bRunQueryClick, no trial transaction
// is set up here.
void TFQNSearchDialogExEditor::bPreviewDlgClick()
{
    if (!m_search)
        return;
    QString value;
    m_search->ExecuteSearchDialog(value, true, QString(), tffAlfaNumericList);
}

// Needs a highlighter with a formatter and does nothing without one. On success the new text
// passes through textChanged and so reaches the search as if it had been typed; setPlainText also
// clears the undo history. On failure the text stays as it was and the formatter's error is shown.
void TFQNSearchDialogExEditor::bFormatSQLClick()
{
    auto *highlighter = qobject_cast<TQNSynSQLSyn *>(EditorSQL->Highlighter());
    if (!highlighter || !highlighter->SQLFormatter())
        return;
    bool success = false;
    QString error;
    const QStringList lines = highlighter->SQLFormatter()->FormatterSQL(EditorSQL->toPlainText(), success, error);
    if (success)
        EditorSQL->setPlainText(lines.join(QLatin1Char('\n')));
    else
        MensagemDlg(QStringLiteral("Ocorreu um Erro Formatando o SQL Verifique a Sintaxe. ") + error, mtError, mbOK, 0,
                    mbOK);
    EditorSQL->setFocus();
}

// The font is taken over only when the preferences dialog reports a change; the editor doesn't
// follow the highlighter's font by itself.
void TFQNSearchDialogExEditor::bPreferencesClick()
{
    auto *highlighter = qobject_cast<TQNSynSQLSyn *>(EditorSQL->Highlighter());
    if (highlighter && highlighter->EditSQLPreferences(this))
        EditorSQL->setFont(highlighter->FontEditor());
}

void TFQNSearchDialogExEditor::bImprimirClick()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The font is set on a copy, so printing doesn't alter the document shown in the editor. The
    // copy would otherwise live as long as the dialog, its parent, so it is deleted right after
    // printing.
    QTextDocument *copy = EditorSQL->document()->clone(this);
    copy->setDefaultFont(EditorSQL->font());
    copy->print(&printer);
    delete copy;
}

// Does one find, one replace or a replace of all matches, as the dialog's result says. The search
// starts at the editor's cursor and doesn't wrap around, so text before the cursor is not reached
// by a forward search. A beep means that the text to find was empty or that nothing matched.
void TFQNSearchDialogExEditor::bFindReplaceClick()
{
    FindReplaceDialog dialog(this);
    dialog.findText->setText(EditorSQL->textCursor().selectedText());
    const int action = dialog.exec();
    if (action <= 0)
        return;
    const QString text = dialog.findText->text();
    if (text.isEmpty()) {
        QApplication::beep();
        return;
    }
    QTextDocument::FindFlags flags;
    if (dialog.matchCase->isChecked())
        flags |= QTextDocument::FindCaseSensitively;
    if (dialog.wholeWord->isChecked())
        flags |= QTextDocument::FindWholeWords;
    // The direction counts only for a plain find; both kinds of replace run forward because
    // FindBackward is added in this branch alone.
    if (action == 1) {
        if (dialog.up->isChecked())
            flags |= QTextDocument::FindBackward;
        if (!EditorSQL->find(text, flags))
            QApplication::beep();
        return;
    }
    int replaced = 0;
    // Runs once for a single replace and until no match is left for "all". After an insertion the
    // cursor stands behind the new text, so a replacement containing the search text isn't matched
    // again: from the start of "aba", replacing "a" with "aa" gives "aabaa" after two rounds and
    // ends.
    do {
        if (!EditorSQL->find(text, flags))
            break;
        EditorSQL->textCursor().insertText(dialog.replaceText->text());
        ++replaced;
    } while (action == 3);
    if (replaced == 0)
        QApplication::beep();
}

// Passes the search's parameters through a memory table: they are read into it, edited, and
// written back only if the editor returns true. The table has to be open before
// ReadParamsSearchSQL fills it.
void TFQNSearchDialogExEditor::btnParametrosClick()
{
    if (!m_search)
        return;
    cdsQueryListVar->close();
    cdsQueryListVar->open();
    m_search->ReadParamsSearchSQL(*cdsQueryListVar);
    const TQNSearchDialogData *data = m_search->searchDialogData();
    const QStringList system = data ? data->VarSystem() : QStringList();
    // Null tells the editor that there are no dialog data at all, which differs from an empty list
    // of system variables. The pointer refers to a local list and is valid only during this call.
    if (ExecuteVariablesEditor(*cdsQueryListVar, m_search->SQLSearch(), data ? &system : nullptr))
        m_search->WriteParamsSearchSQL(*cdsQueryListVar);
}

// The statement is prepared but not opened, so the server checks it without fetching rows. The
// dataset is closed first because its SQL is replaced. No SELECT test is made here, so the success
// message says only that the statement could be prepared, not that bRunQueryClick would run it.
void TFQNSearchDialogExEditor::btnVerificarSintaxeClick()
{
    if (!m_search)
        return;
    useTrialTransaction();
    QueryDataSet *dataset = m_search->DatasetSearch();
    if (!dataset || !dataset->transaction())
        return;
    try {
        dataset->close();
        dataset->setSql(TQNSearchDialogData::SubstitutedSQL({}, m_search->SQLSearch()));
        dataset->prepare();
        MensagemDlg(QStringLiteral("Sintaxe da Consulta está Correta !"), mtInformation, mbOK, 0, mbOK);
    } catch (const Exception &error) {
        MensagemDlg(error.message(), mtError, mbOK, 0, mbOK);
    }
}

// --- Fields page

void TFQNSearchDialogExEditor::EnterFieldsPage()
{
    // The page is usable only with an open dataset, so the query is run on every entry and the
    // lists are built again from its result.
    if (!m_search)
        return;
    useTrialTransaction();
    bool opened = false;
    try {
        // The SELECT test comes first, so other statements are never opened. They get no message
        // here; the user is just sent back to the SQL page, as after an error.
        opened = IsSelectStatement(m_search->SQLSearch().join(QLatin1Char('\n')))
            && m_search->OpenSearchSQL(chkViewSQL->isChecked());
    } catch (const Exception &error) {
        MensagemDlg(QStringLiteral("Erro executando Consulta - > ") + error.message(), mtError, mbOK, 0, mbOK);
    }
    if (!opened) {
        PaginaControle->setCurrentIndex(0);
        return;
    }
    fillFieldLists();
}

// Splits the fields in two: those already in the search go to the right-hand list, and the
// dataset's remaining ones to the left. The order of SearchFieldNames matters, because the row
// number is later used as the field's position. The arrows are updated even when filling fails
// halfway.
void TFQNSearchDialogExEditor::fillFieldLists()
{
    lstFieldsSearch->clear();
    lstFieldsDataset->clear();
    try {
        const QStringList names = m_rules->SearchFieldNames();
        lstFieldsSearch->addItems(names);
        if (QueryDataSet *dataset = m_search->DatasetSearch())
            lstFieldsDataset->addItems(TSearchDialogExEditorRules::DatasetFieldsOutside(*dataset, names));
    } catch (const Exception &error) {
        MensagemDlg(QStringLiteral("Erro adicionado campos ") + error.message(), mtCustom, mbOK, 0, mbOK);
    }
    updateArrows();
}

// Call it after any change to either list. An arrow is enabled when the list it takes from has
// entries, whether or not one of them is selected.
void TFQNSearchDialogExEditor::updateArrows()
{
    btnAdd->setEnabled(lstFieldsDataset->count() > 0);
    btnAddAll->setEnabled(lstFieldsDataset->count() > 0);
    btnRemove->setEnabled(lstFieldsSearch->count() > 0);
    btnRemoveAll->setEnabled(lstFieldsSearch->count() > 0);
}

// Finishes a move between the lists by selecting a row near the one that left, so that repeated
// clicks work through the list. A negative row means that there is nothing to select.
void TFQNSearchDialogExEditor::selectAfterMove(QListWidget *list, int position)
{
    list->setFocus();
    const int row = TSearchDialogExEditorRules::SelectionAfterMove(list->count(), position);
    if (row >= 0)
        list->setCurrentRow(row);
    // Positions have shifted, so the remembered field may now be another one. With -1,
    // writeProperties ignores changes and the properties tab can't be opened until a field is
    // chosen again.
    m_fieldSelected = -1;
    updateArrows();
}

// Adds the field to the search first and then repeats the move in the two lists. An empty list has
// current row -1 and ends the method before the search is touched.
void TFQNSearchDialogExEditor::btnAddClick()
{
    const int position = lstFieldsDataset->currentRow();
    if (position < 0 || !m_search->DatasetSearch())
        return;
    const QString name = lstFieldsDataset->item(position)->text();
    m_rules->Add(*m_search->DatasetSearch(), { name });
    lstFieldsSearch->addItem(name);
    // takeItem gives up ownership of the item, so it has to be deleted here.
    delete lstFieldsDataset->takeItem(position);
    selectAfterMove(lstFieldsDataset, position);
}

void TFQNSearchDialogExEditor::btnAddAllClick()
{
    if (!m_search->DatasetSearch())
        return;
    // The names are collected before the list is cleared, and the same list goes to the rules and
    // to the right-hand widget, so both get the fields in the same order.
    QStringList names;
    for (int i = 0; i < lstFieldsDataset->count(); ++i)
        names << lstFieldsDataset->item(i)->text();
    m_rules->Add(*m_search->DatasetSearch(), names);
    lstFieldsSearch->addItems(names);
    lstFieldsDataset->clear();
    selectAfterMove(lstFieldsSearch, 0);
}

// The row number is the field's position in the search, which is what Remove expects. It returns
// the names that go back to the left; they are added at its end and take their regular place when
// the page is entered again.
void TFQNSearchDialogExEditor::btnRemoveClick()
{
    const int position = lstFieldsSearch->currentRow();
    if (position < 0 || !m_search->DatasetSearch())
        return;
    lstFieldsDataset->addItems(m_rules->Remove(*m_search->DatasetSearch(), { position }));
    delete lstFieldsSearch->takeItem(position);
    selectAfterMove(lstFieldsSearch, position);
}

void TFQNSearchDialogExEditor::btnRemoveAllClick()
{
    if (!m_search->DatasetSearch())
        return;
    // All positions are passed in one call; with three fields that is 0, 1 and 2. Removing them
    // one by one would shift the positions still to come.
    QList<int> all;
    for (int i = 0; i < lstFieldsSearch->count(); ++i)
        all << i;
    lstFieldsDataset->addItems(m_rules->Remove(*m_search->DatasetSearch(), all));
    lstFieldsSearch->clear();
    selectAfterMove(lstFieldsDataset, 0);
}

// The rules move the field in the search and return its new position; the same position means that
// nothing moved, as does a missing rules object. The list then repeats the move: with A, B, C and
// a move from 2 to 1, taking C leaves A, B and inserting at 1 gives A, C, B.
void TFQNSearchDialogExEditor::btnUpClick()
{
    const int position = lstFieldsSearch->currentRow();
    const int moved = m_rules ? m_rules->MoveUp(position) : position;
    if (moved == position)
        return;
    lstFieldsSearch->insertItem(moved, lstFieldsSearch->takeItem(position));
    lstFieldsSearch->setCurrentRow(moved);
}

// Mirrors btnUpClick. The target index is used after the item has been taken out: with A, B, C and
// a move from 0 to 1, taking A leaves B, C and inserting at 1 gives B, A, C, so no correction is
// needed.
void TFQNSearchDialogExEditor::btnDownClick()
{
    const int position = lstFieldsSearch->currentRow();
    const int moved = m_rules ? m_rules->MoveDown(position) : position;
    if (moved == position)
        return;
    lstFieldsSearch->insertItem(moved, lstFieldsSearch->takeItem(position));
    lstFieldsSearch->setCurrentRow(moved);
}

// Makes a field the one being edited and shows its properties. Positions outside the field list
// are ignored and the previous selection stays.
void TFQNSearchDialogExEditor::SelectFieldSearch(int position)
{
    if (!m_search || position < 0 || position >= m_search->FieldsSearchSQL().size())
        return;
    m_fieldSelected = position;
    lstFieldsSearch->setCurrentRow(position);
    const TFieldSearchSQL &item = m_search->FieldsSearchSQL().at(position);
    // Each setText fires textChanged. Without the flag, the first one would store the new caption
    // together with the name, mask and size still showing from the previous field, and so
    // overwrite this field's values.
    chAllowChange = false;
    edCaption->setText(item.FieldSearchCaption);
    edNameSQL->setText(item.FieldSearchNameSQL);
    edMask->setText(item.FieldSearchMask);
    edSizeInGrid->setText(QString::number(item.FieldSearchSizeInGrid));
    chkVisibleGrid->setChecked(item.FieldSearchVisibleGrid);
    chkDefaultSort->setChecked(item.FieldSearchDefaultSort);
    chAllowChange = true;
}

// Stores all six properties at once whenever one of them changes, so the controls must all show
// the selected field at that moment; SelectFieldSearch sees to that. The size is passed on as
// text, and its conversion is left to the rules.
void TFQNSearchDialogExEditor::writeProperties()
{
    if (!chAllowChange || !m_rules || m_fieldSelected < 0)
        return;
    m_rules->SetProperties(m_fieldSelected, edCaption->text(), edNameSQL->text(), edMask->text(), edSizeInGrid->text(),
                           chkVisibleGrid->isChecked(), chkDefaultSort->isChecked());
}

// Stops at the first field, and does nothing when no field is selected (-1).
void TFQNSearchDialogExEditor::btnPriorClick()
{
    if (m_fieldSelected > 0)
        SelectFieldSearch(m_fieldSelected - 1);
}

// The upper bound is the last position: with four fields, the step from 2 to 3 is the last one.
// The explicit test for -1 keeps it from selecting field 0 when none was chosen.
void TFQNSearchDialogExEditor::btnNextClick()
{
    if (m_search && m_fieldSelected >= 0 && m_fieldSelected < m_search->FieldsSearchSQL().size() - 1)
        SelectFieldSearch(m_fieldSelected + 1);
}

// The labels are edited for the dataset's fields, so the query must have produced a dataset, and
// the search's dialog data must offer a label store. If any of these is missing, the button does
// nothing.
void TFQNSearchDialogExEditor::btnEditarRotulosClick()
{
    if (!m_search || !m_search->searchDialogData() || !m_search->DatasetSearch())
        return;
    if (IQNStoreFieldsLabel *labels = m_search->searchDialogData()->storeFieldsLabelData())
        labels->EditFieldsLabel({ m_search->DatasetSearch() });
}

// Overwrites captions the user may have typed, so it asks first, with No as the default. There is
// no question when the search has no fields yet. The property edits aren't refreshed here; they
// show the new caption once the field is selected again.
void TFQNSearchDialogExEditor::btnAlterarClick()
{
    if (!m_search || !m_search->DatasetSearch() || lstFieldsSearch->count() == 0)
        return;
    if (MensagemDlg(QStringLiteral("Sincronizar os Rótulos já adicionados com os Campos da  Consulta ?"),
                    mtConfirmation, TMsgDlgButtons(mbYes) | mbNo, 0, mbNo)
        == mrYes)
        m_rules->SyncCaptions(*m_search->DatasetSearch());
}
