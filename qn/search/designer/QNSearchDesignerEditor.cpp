/*
 * Builds the window that manages stored searches: a tree picks a kind, one grid lists its searches
 * and a second grid lists the fields of the current search. The handlers hold little logic: they
 * ask for permission where one is needed, run a dialog if input is required, and pass the result
 * to the rules object, whose tables feed both grids. Its changed signal comes back to
 * EnableActions, which sets the actions, and through them the bar buttons. Nothing is loaded until
 * SetSearchDesigner has bound a designer. Dialogs and file prompts run through replaceable
 * functions.
 */
#include "qn/search/designer/QNSearchDesignerEditor.h"

#include "platform/data/DataSource.h"
#include "platform/data/MemTable.h"
#include "platform/ui/Bar.h"
#include "qn/appframe/QNBarManager.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/search/designer/QNSearchDesigner.h"
#include "qn/search/designer/QNSearchDesignerDialogs.h"
#include "qn/search/runtime/QNSaveFormInfo.h"
#include "qn/utils/QNEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Creates an action owned by the form. With an empty hint the tooltip is the caption without its &
// marks, and the status tip copies the tooltip.
QAction *newAction(QWidget *form, const QString &name, const QString &caption, const QString &hint,
                   QStyle::StandardPixmap icon, const QKeySequence &key = {})
{
    auto *action = new QAction(form->style()->standardIcon(icon), caption, form);
    action->setObjectName(name);
    action->setToolTip(hint.isEmpty() ? QString(caption).remove(QLatin1Char('&')) : hint);
    action->setStatusTip(action->toolTip());
    if (!key.isEmpty()) {
        action->setShortcut(key);
        // The shortcut answers only while the focus is in this form or one of its children, so
        // Insert or F9 pressed elsewhere in the main window does not reach it.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    // A shortcut with this context needs its action added to a widget; creating it with the form
    // as parent is not enough.
    form->addAction(action);
    return action;
}

// The kind column: the icon of the kind shown, centred, one pixel below
// the cell's top.
class KindIconDelegate : public QStyledItemDelegate
{
public:
    KindIconDelegate(TSearchDesignerEditorRules &rules, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_rules(rules)
    {
    }

    // The index is ignored: the icon comes from the kind the rules hold, not from the row's data.
    // A change of kind therefore needs a repaint of the grid, which ListaConsultasChange asks for.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // The base class paint is not called, so the background, including the selection colour,
        // has to be drawn here.
        painter->fillRect(option.rect,
                          option.state & QStyle::State_Selected ? option.palette.highlight() : option.palette.base());
        const QPixmap icon = TFQNSearchDesignerEditor::KindIcon(m_rules.kind()).pixmap(16, 16);
        // Half of the 16 pixel icon lies left of the centre. In a cell from x = 0 that is 47 wide
        // the centre is 23, so the icon covers 15 to 30.
        painter->drawPixmap(option.rect.center().x() - 8, option.rect.top() + 1, icon);
    }

private:
    TSearchDesignerEditorRules &m_rules;
};

} // namespace

// The members are initialised in the order the header declares them, and some depend on that: the
// bars come from barManager and the data sources read tables of rules, so both must be declared
// before their users.
TFQNSearchDesignerEditor::TFQNSearchDesignerEditor(QWidget *parent)
    : QWidget(parent)
    , rules(new TSearchDesignerEditorRules(this))
    , barManager(new TQNBarManager(this))
    , SaveFormInfo(new TQNSaveFormInfo(this))
    , ListaConsultas(new QTreeWidget(this))
    , GConsultasDBTableView(new TQNcxGridDBTableView(this))
    , GCamposDBTableView(new TQNcxGridDBTableView(this))
    , actNovo(newAction(this, QStringLiteral("actNovo"), QStringLiteral("&Nova Consulta"),
                        QStringLiteral("Nova Consulta"), QStyle::SP_FileIcon, QKeySequence(Qt::Key_Insert)))
    , actEditar(newAction(this, QStringLiteral("actEditar"), QStringLiteral("&Editar..."),
                          QStringLiteral("Editar Consulta"), QStyle::SP_FileDialogContentsView,
                          QKeySequence(Qt::CTRL | Qt::Key_Return)))
    , actExcluir(newAction(this, QStringLiteral("actExcluir"), QStringLiteral("E&xcluir"),
                           QStringLiteral("Excluir Consulta"), QStyle::SP_TrashIcon))
    , actVisualizar(newAction(this, QStringLiteral("actVisualizar"), QStringLiteral("&Visualizar Consulta..."),
                              QStringLiteral("Visualizar Consulta"), QStyle::SP_MediaPlay, QKeySequence(Qt::Key_F9)))
    , actSair(newAction(this, QStringLiteral("actSair"), QStringLiteral("&Fechar"), QStringLiteral("Fechar"),
                        QStyle::SP_DialogCloseButton))
    , actPropriedades(newAction(this, QStringLiteral("actPropriedades"), QStringLiteral("&Propriedades"),
                                QStringLiteral("Propriedades da Consulta"), QStyle::SP_FileDialogInfoView))
    , actDuplicarConsulta(newAction(this, QStringLiteral("actDuplicarConsulta"), QStringLiteral("Duplicar Consulta"),
                                    QStringLiteral("Gerar uma nova Consulta apartir da Consulta selecionada"),
                                    QStyle::SP_FileDialogNewFolder))
    , actExportarModelo(newAction(this, QStringLiteral("actExportarModelo"),
                                  QStringLiteral("Exportar Modelo Consulta p/ Arquivo"),
                                  QStringLiteral("Exporta o Modelo Consulta Completo para Importação em Outro Sistema"),
                                  QStyle::SP_DialogSaveButton))
    , actImportarModelo(newAction(this, QStringLiteral("actImportarModelo"),
                                  QStringLiteral("Importar Modelo de Arquivo"),
                                  QStringLiteral("Permite importar um Modelo de Consulta exportado de outro Sistema"),
                                  QStyle::SP_DialogOpenButton))
    , actAddField(newAction(this, QStringLiteral("actAddField"), QStringLiteral("Adicionar campo"), QString(),
                            QStyle::SP_ArrowRight))
    , actRemoveField(newAction(this, QStringLiteral("actRemoveField"), QStringLiteral("Remover campo"), QString(),
                               QStyle::SP_ArrowLeft))
    , PopupMenu(new QMenu(this))
    , toolBarConsulta(barManager->addToolBar(QStringLiteral("toolBarConsulta")))
    , toolBarCampo(barManager->addToolBar(QStringLiteral("toolBarCampo")))
    , toolBarFechar(barManager->addToolBar(QStringLiteral("toolBarFechar")))
    , dsSearchs(new DataSource(rules->cdsSearchs, this))
    , dsSearchFields(new DataSource(rules->cdsSearchFields, this))
    , m_execDialog([](QDialog &dialog) { return dialog.exec(); })
{
    setObjectName(QStringLiteral("FQNSearchDesignerEditor"));
    setWindowTitle(QStringLiteral("Gerenciador de Consultas"));
    resize(1100, 640);
    // Replaces the status tip that newAction copied from the tooltip; the tooltip stays "Fechar".
    actSair->setStatusTip(QStringLiteral("Fecha a janela atual"));

    m_askImportFiles = [this] {
        return QFileDialog::getOpenFileNames(
            this, QStringLiteral("Selecione um ou mais arquivos para Importar"), QString(),
            QStringLiteral("Modelo de Consulta (*.ZIP *.zip);;Todos os arquivos (*.*)"));
    };
    // Adds .ZIP when the chosen name has no suffix: modelo becomes modelo.ZIP, while modelo.v2 is
    // left alone because v2 counts as its suffix. A cancelled dialog must stay an empty string,
    // since the export handler takes that as cancelled.
    m_askExportFile = [this] {
        QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar modelo para Arquivo"), QString(),
                                                    QStringLiteral("Arquivos Modelo Consulta (*.ZIP *.zip);;"
                                                                   "Todos os arquivos (*.*)"));
        if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty())
            file += QStringLiteral(".ZIP");
        return file;
    };

    // Tree of kinds.
    ListaConsultas->setObjectName(QStringLiteral("ListaConsultas"));
    ListaConsultas->setHeaderHidden(true);
    ListaConsultas->setFixedWidth(217);
    const QStringList kinds{ QStringLiteral("Consultas Sistema"), QStringLiteral("Consultas de Dados"),
                             QStringLiteral("Listas de Valores") };
    // The position of an item in the tree is its kind number, which ListaConsultasChange reads
    // back, so the labels must keep this order and stay at the top level.
    for (int i = 0; i < kinds.size(); ++i)
        (new QTreeWidgetItem(ListaConsultas, QStringList(kinds[i])))->setIcon(0, KindIcon(i));

    // The searches.
    GConsultasDBTableView->setObjectName(QStringLiteral("GConsultasDBTableView"));
    GConsultasDBTableView->setDataSource(dsSearchs);
    GConsultasDBTableView->setKeyFieldNames(QStringLiteral("ID"));
    GConsultasDBTableView->setEditingEnabled(false);
    // This extra column is created first and takes index 0, so the data columns below start at 1.
    // The icon delegate, the header click and the double click all count on that.
    GConsultasDBTableView->setColumnSelectedRecord(GConsultasDBTableView->CreateColumn());
    const struct
    {
        const char *field;
        const char *caption;
        int width;
    } columns[] = { { "TIPO_CONSULTA", " ", 47 },
                    { "ID", "Id.Consulta", 90 },
                    { "NOMECONSULTA", "Nome da consulta", 430 },
                    { "DESCRICAO", "Descrição", 312 },
                    { "NOMEFORM", "Formulário/pesquisa", 285 },
                    { "INCLUIU", "Usuário incluíu", 98 },
                    { "DATAINC", "Data inclusão", 144 },
                    { "ALTEROU", "Usuário alterou", 100 },
                    { "DATAALT", "Data alteração", 166 } };
    // Field names are plain ASCII, but the captions hold accented letters and must be read as
    // UTF-8.
    for (const auto &c : columns) {
        TQNcxGridDBColumn *column = GConsultasDBTableView->CreateColumn();
        column->setFieldName(QString::fromLatin1(c.field));
        column->setCaption(QString::fromUtf8(c.caption));
        column->setWidth(c.width);
        column->setEditing(false);
    }
    // Column 1 is TIPO_CONSULTA. The view does not take ownership of a delegate, so the grid is
    // passed as its parent to free it.
    GConsultasDBTableView->setItemDelegateForColumn(1, new KindIconDelegate(*rules, GConsultasDBTableView));
    GConsultasDBTableView->horizontalHeader()->setMinimumHeight(32);
    // With this policy a right click emits customContextMenuRequested, which opens the shared
    // PopupMenu; the same goes for the tree.
    GConsultasDBTableView->setContextMenuPolicy(Qt::CustomContextMenu);
    ListaConsultas->setContextMenuPolicy(Qt::CustomContextMenu);

    // The fields of the current search.
    GCamposDBTableView->setObjectName(QStringLiteral("GCamposDBTableView"));
    GCamposDBTableView->setDataSource(dsSearchFields);
    GCamposDBTableView->setEditingEnabled(false);
    // The width also chooses the caption below: 78 marks the ID column. Changing that width here
    // means changing the comparison as well, or both columns are headed "Nome campo".
    for (const auto &c : { std::pair{ "ID", 78 }, std::pair{ "CAMPO", 805 } }) {
        TQNcxGridDBColumn *column = GCamposDBTableView->CreateColumn();
        column->setFieldName(QString::fromLatin1(c.first));
        column->setCaption(c.second == 78 ? QStringLiteral("Id.Campo") : QStringLiteral("Nome campo"));
        column->setWidth(c.second);
        column->setEditing(false);
    }

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(GConsultasDBTableView);
    splitter->addWidget(GCamposDBTableView);
    // The sizes act as proportions once the window has its real height: 440 to 189 gives the
    // searches about 70 percent.
    splitter->setSizes({ 440, 189 });
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ListaConsultas);
    // The stretch hands extra width to the grids; the tree keeps its fixed 217 pixels.
    layout->addWidget(splitter, 1);

    // Popup menu, shared by the tree and the search grid.
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    PopupMenu->addActions({ actNovo, actDuplicarConsulta });
    PopupMenu->addSeparator();
    PopupMenu->addActions({ actExportarModelo, actImportarModelo });
    PopupMenu->addSeparator();
    PopupMenu->addActions({ actPropriedades, actExcluir });
    PopupMenu->addSeparator();
    PopupMenu->addAction(actVisualizar);
    for (QWidget *w : { static_cast<QWidget *>(ListaConsultas), static_cast<QWidget *>(GConsultasDBTableView) })
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint &at) { PopupMenu->popup(w->mapToGlobal(at)); });

    // Bars, merged into the ribbon of the main window and shown once merged.
    barManager->setObjectName(QStringLiteral("barManager"));
    barManager->setCaptionTabMenu(QStringLiteral("Gerenciador de Consultas"));
    barManager->setCaptionContextMenu(QStringLiteral("Relatórios"));
    // Fills a bar with stand-alone button actions, so that a button can carry a shorter text than
    // the menu entry it stands for. A click triggers the real action, and the enabled state
    // follows that action.
    const auto fillBar = [](ui::Bar *bar, const QString &caption, const QList<std::pair<QAction *, QString>> &items) {
        bar->setWindowTitle(caption);
        bar->setIconSize(QSize(32, 32));
        bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // The bars stay hidden until the merge with the ribbon has taken place; the handler of
        // afterMergeWithRibbonMenu shows them.
        bar->hide();
        for (const auto &[action, text] : items) {
            auto *button = new QAction(action->icon(), text, bar);
            // Swaps the act prefix for btn: actNovo gives btnNovo.
            button->setObjectName(QStringLiteral("btn") + action->objectName().mid(3));
            connect(button, &QAction::triggered, action, &QAction::trigger);
            // Only changes are passed on, and a button starts enabled. An action disabled before
            // this connection would leave its button enabled, so EnableActions has to run after
            // the bars are filled.
            connect(action, &QAction::enabledChanged, button, &QAction::setEnabled);
            bar->addAction(button);
        }
    };
    fillBar(toolBarConsulta, QStringLiteral("Consulta"),
            { { actNovo, QStringLiteral("Adicionar") },
              { actDuplicarConsulta, QStringLiteral("Duplicar") },
              { actExcluir, QStringLiteral("Remover") },
              { actEditar, QStringLiteral("Editar") },
              { actVisualizar, QStringLiteral("Visualizar") } });
    fillBar(
        toolBarCampo, QStringLiteral("Campo"),
        { { actAddField, QStringLiteral("Adicionar campo") }, { actRemoveField, QStringLiteral("Remover campo") } });
    fillBar(toolBarFechar, QStringLiteral("Fechar"), { { actSair, QStringLiteral("Fechar") } });
    connect(barManager, &TQNBarManager::afterMergeWithRibbonMenu, this, [this] {
        ShowToolBar(toolBarConsulta);
        ShowToolBar(toolBarCampo);
        ShowToolBar(toolBarFechar);
    });

    // These settings say where the form's data is kept; the saving itself is requested in
    // closeEvent.
    SaveFormInfo->setIniFile(QStringLiteral("GerenciadorConsultas.ini"));
    SaveFormInfo->setSection(QStringLiteral("Dialog_Positions"));
    SaveFormInfo->setSavedName(QStringLiteral("FQNSearchDesignerEditor"));
    SaveFormInfo->setCenterForm(true);

    // Wiring.
    connect(ListaConsultas, &QTreeWidget::currentItemChanged, this, [this] { ListaConsultasChange(); });
    // The rules report their changes here, so the handlers below need not refresh the actions
    // after each operation.
    connect(rules, &TSearchDesignerEditorRules::changed, this, &TFQNSearchDesignerEditor::EnableActions);
    connect(actNovo, &QAction::triggered, this, &TFQNSearchDesignerEditor::actNovoExecute);
    connect(actDuplicarConsulta, &QAction::triggered, this, &TFQNSearchDesignerEditor::actDuplicarConsultaExecute);
    connect(actEditar, &QAction::triggered, this, &TFQNSearchDesignerEditor::actEditarExecute);
    connect(actExcluir, &QAction::triggered, this, &TFQNSearchDesignerEditor::actExcluirExecute);
    connect(actPropriedades, &QAction::triggered, this, &TFQNSearchDesignerEditor::actPropriedadesExecute);
    connect(actVisualizar, &QAction::triggered, this, &TFQNSearchDesignerEditor::actVisualizarExecute);
    connect(actExportarModelo, &QAction::triggered, this, &TFQNSearchDesignerEditor::actExportarModeloExecute);
    connect(actImportarModelo, &QAction::triggered, this, &TFQNSearchDesignerEditor::actImportarModeloExecute);
    connect(actAddField, &QAction::triggered, this, &TFQNSearchDesignerEditor::actAddFieldExecute);
    connect(actRemoveField, &QAction::triggered, this, &TFQNSearchDesignerEditor::actRemoveFieldExecute);
    connect(actSair, &QAction::triggered, this, &QWidget::close);
    connect(GConsultasDBTableView, &QAbstractItemView::doubleClicked, this,
            &TFQNSearchDesignerEditor::GConsultasDblClick);
    // Sorts by the clicked column. Section 0 is the selection column and has no field; section 3,
    // for example, sorts by NOMECONSULTA.
    connect(GConsultasDBTableView->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const QList<TQNcxGridDBColumn *> &all = GConsultasDBTableView->Columns();
        if (section > 0 && section < all.size())
            rules->SortBy(all[section]->fieldName());
    });
    // Sets the first state while no designer is bound, and passes it to the bar buttons connected
    // above.
    EnableActions();
}

TFQNSearchDesignerEditor::~TFQNSearchDesignerEditor() = default;

// Static so that the cell delegate can use it without a form. A number other than 0 or 1 gets the
// icon of kind 2.
QIcon TFQNSearchDesignerEditor::KindIcon(int kind)
{
    switch (kind) {
    case 0:
        return QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
    case 1:
        return QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView);
    default:
        return QApplication::style()->standardIcon(QStyle::SP_FileDialogListView);
    }
}

// The designer has to be set first, because ListaConsultasChange returns at once without one.
void TFQNSearchDesignerEditor::SetSearchDesigner(TQNSearchDesignerEX *designer)
{
    rules->setDesigner(designer);
    ListaConsultas->setCurrentItem(ListaConsultas->topLevelItem(0));
    // Called directly because setCurrentItem sends no signal when the first item is already
    // current, as when a second designer is bound; the list would then keep the old data.
    ListaConsultasChange();
    // Must come last: ListaConsultasChange moves the focus to the grid.
    ListaConsultas->setFocus();
}

TQNSearchDesignerEX *TFQNSearchDesignerEditor::searchDesigner() const
{
    return rules->designer();
}

void TFQNSearchDesignerEditor::ShowToolBar(ui::Bar *toolBar)
{
    if (!toolBar)
        return;
    // Once a bar has been merged, its content appears in another bar, and that one has to be
    // shown. An unmerged bar is shown itself.
    if (ui::Bar *merged = toolBar->mergedWith())
        merged->show();
    else
        toolBar->show();
}

void TFQNSearchDesignerEditor::HideToolBar(ui::Bar *toolBar)
{
    if (!toolBar)
        return;
    if (ui::Bar *merged = toolBar->mergedWith())
        merged->hide();
    else
        toolBar->hide();
}

void TFQNSearchDesignerEditor::ListaConsultasChange()
{
    // The tree can report a current item before SetSearchDesigner has been called; there is
    // nothing to load from then.
    if (!rules->designer())
        return;
    // The index is the kind. Without a current item it is -1 and the lists stay as they are.
    const int kind = ListaConsultas->indexOfTopLevelItem(ListaConsultas->currentItem());
    if (kind < 0)
        return;
    // Override cursors are stacked, so each set needs its restore; a return added between the two
    // would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    rules->LoadKind(kind);
    QApplication::restoreOverrideCursor();
    GCamposDBTableView->setEnabled(rules->fieldsEnabled());
    // The kind icons are painted from the rules and not from the model, so the grid is told to
    // redraw them.
    GConsultasDBTableView->viewport()->update();
    EnableActions();
    GConsultasDBTableView->setFocus();
}

// Takes all states from the rules in one call and applies them. actNovo, actImportarModelo and
// actSair are not touched here and stay enabled; the first two are checked when they run.
void TFQNSearchDesignerEditor::EnableActions()
{
    const TSearchDesignerEditorRules::TActionStates states = rules->actionStates();
    actEditar->setEnabled(states.edit);
    actExcluir->setEnabled(states.remove);
    actAddField->setEnabled(states.addField);
    actExportarModelo->setEnabled(states.exportModel);
    actDuplicarConsulta->setEnabled(states.duplicate);
    actPropriedades->setEnabled(states.properties);
    actVisualizar->setEnabled(states.preview);
    actRemoveField->setEnabled(states.removeField);
}

// Asks the rules about one action, with this form passed along; a handler that gets false stops
// before it opens a dialog or changes data.
bool TFQNSearchDesignerEditor::allowed(TQNSearchDesignerActionType action)
{
    return rules->Allowed(action, this);
}

void TFQNSearchDesignerEditor::actNovoExecute()
{
    if (!allowed(sdnAddNewSearch))
        return;
    TFQNSearchDesignerNewSearch dialog(this);
    if (m_execDialog(dialog) != QDialog::Accepted)
        return;
    // Reached only after btnOKClick has accepted the input. The dialog lives on the stack, so its
    // definition is read before the function ends.
    rules->NewSearch(dialog.definition());
}

void TFQNSearchDesignerEditor::actDuplicarConsultaExecute()
{
    if (!allowed(sdnDuplicateSearch))
        return;
    // A result of -1 is taken as no copy made, and the focus then stays where it was.
    if (rules->Duplicate() != -1)
        GConsultasDBTableView->setFocus();
}

void TFQNSearchDesignerEditor::actEditarExecute()
{
    if (allowed(sdnEditSearch))
        rules->EditStoredObject(this);
}

void TFQNSearchDesignerEditor::actExcluirExecute()
{
    if (allowed(sdnRemoveSearch))
        rules->Remove();
}

void TFQNSearchDesignerEditor::actPropriedadesExecute()
{
    if (!allowed(sdnEditSearchProperties))
        return;
    TFQNSearchDesignerNewSearch dialog(this);
    // The dialog opens with the current values, so a field the user leaves alone goes back as the
    // dialog holds it. Cancelling changes nothing.
    dialog.setDefinition(rules->currentDefinition());
    if (m_execDialog(dialog) == QDialog::Accepted)
        rules->Properties(dialog.definition());
}

void TFQNSearchDesignerEditor::actVisualizarExecute()
{
    if (allowed(sdnPreviewSearch))
        rules->Preview(this);
}

// Creates both folders but returns only the first, with a closing slash so that a file name can be
// appended directly: /opt/qn gives /opt/qn/TempExp/. Folders that already exist are left as they
// are.
QString TFQNSearchDesignerEditor::prepareFolders() const
{
    const QDir program(QNEnvironment::ProgramFolder());
    program.mkpath(QStringLiteral("TempExp"));
    program.mkpath(QStringLiteral("ModeloExp"));
    return program.filePath(QStringLiteral("TempExp")) + QLatin1Char('/');
}

void TFQNSearchDesignerEditor::actExportarModeloExecute()
{
    if (!allowed(sdnExportSearchToZip))
        return;
    // The folders are made before the user is asked, so they exist even when the file dialog is
    // cancelled.
    const QString folder = prepareFolders();
    const QString file = m_askExportFile();
    if (!file.isEmpty())
        rules->Export(file, folder);
}

void TFQNSearchDesignerEditor::actImportarModeloExecute()
{
    if (!allowed(sdnImportSearchFromZip))
        return;
    const QString folder = prepareFolders();
    const QStringList files = m_askImportFiles();
    // An empty list means the user cancelled. Several archives go to the rules in a single call.
    if (!files.isEmpty())
        rules->Import(files, folder);
}

void TFQNSearchDesignerEditor::actAddFieldExecute()
{
    // An id of -1 means there is no current search to which a field could be added.
    if (rules->currentId() == -1)
        return;
    TFQNSearchDesignerNewField dialog(this);
    // Offers the name of the current field as a starting point; with no fields there is no row to
    // read and the box opens blank.
    if (!rules->cdsSearchFields->isEmpty())
        dialog.dbCampo->setText(rules->cdsSearchFields->fieldByName(u"CAMPO").asString());
    if (m_execDialog(dialog) == QDialog::Accepted)
        rules->AddField(dialog.dbCampo->text());
}

void TFQNSearchDesignerEditor::actRemoveFieldExecute()
{
    // Goes straight to the rules; this form asks for neither permission nor confirmation.
    rules->RemoveField();
}

void TFQNSearchDesignerEditor::GConsultasDblClick()
{
    const int kind = rules->currentDefinition().kind;
    // Only a double click on the kind icon, column 1, opens the viewer, and only for kinds 1 and
    // 2; system searches, kind 0, are ignored.
    if (GConsultasDBTableView->currentIndex().column() != 1 || (kind != 1 && kind != 2))
        return;
    // Created with new because the viewer deletes itself when exec() ends. If a replaced
    // m_execDialog never runs it, this form still frees it as its parent.
    auto *viewer = new TFQNSearchDesignerEditorViewComp(this);
    viewer->Editor->setPlainText(rules->StoredObjectText());
    m_execDialog(*viewer);
}

void TFQNSearchDesignerEditor::closeEvent(QCloseEvent *event)
{
    // The save is requested before the base class handles the close, while the form is still open.
    // actSair also ends up here, through close().
    SaveFormInfo->SaveWithRequest();
    QWidget::closeEvent(event);
}
