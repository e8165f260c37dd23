#include "qn/appframe/StandardTemplateForm.h"

#include "platform/Exception.h"
#include "platform/core/OffThread.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/ui/ApplicationErrors.h"
#include "platform/ui/Bar.h"
#include "platform/ui/ThemeIcon.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNBarManager.h"
#include "qn/appframe/QNTemplateControl.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "qn/controls/edits/QNExitCheck.h"
#include "qn/security/QNActionForm.h"
#include "qn/utils/QNIconUtils.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScopeGuard>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

#include <utility>

namespace {

// A widget the Tab key reaches in `form`.
bool tabStop(const QWidget &widget, const QWidget &form)
{
    return (widget.focusPolicy() & Qt::TabFocus) && widget.isEnabled() && widget.isVisibleTo(&form);
}

template<typename Function>
void showingErrors(Function &&function)
{
    try {
        function();
    } catch (const Exception &error) {
        ApplicationErrors::show(error);
    }
}

// The toolbar picture of a place in the form's image lists.
QIcon toolBarIcon(int imageIndex)
{
    struct Picture
    {
        int index;
        const char *themeName;
        QStyle::StandardPixmap fallback;
    };
    static constexpr Picture pictures[] = {
        { 0, "document-new", QStyle::SP_FileIcon },
        { 1, "edit-delete", QStyle::SP_TrashIcon },
        { 2, "document-edit", QStyle::SP_FileDialogDetailedView },
        { 3, "document-save", QStyle::SP_DialogSaveButton },
        { 6, "dialog-cancel", QStyle::SP_DialogCancelButton },
        { 7, "window-close", QStyle::SP_DialogCloseButton },
        { 10, "document-print", QStyle::SP_FileDialogContentsView },
    };
    for (const Picture &picture : pictures) {
        if (picture.index == imageIndex) {
            return themeIcon(QLatin1String(picture.themeName), QNIconUtils::StandardIcon(picture.fallback));
        }
    }
    return {};
}

// The picture of a screen's own entry, by what its caption does: a whole
// caption first (entries that share a verb on one bar), else its first word.
// A screen may still set a picture of its own.
QIcon screenActionIcon(const QString &caption)
{
    static const QHash<QString, QString> captions = {
        { QStringLiteral("adicionar anexo"), QStringLiteral("document-open") },
        { QStringLiteral("remover anexo"), QStringLiteral("user-trash") },
        { QStringLiteral("visualizar anexo"), QStringLiteral("image-x-generic") },
        { QStringLiteral("remover todos pedidos"), QStringLiteral("edit-clear") },
        { QStringLiteral("adicionar autorização"), QStringLiteral("security-high") },
        { QStringLiteral("ver assistência técnica"), QStringLiteral("help-browser") },
        { QStringLiteral("imprimir cópia dos pedidos"), QStringLiteral("document-print-preview") },
    };
    static const QHash<QString, QString> verbs = {
        { QStringLiteral("adicionar"), QStringLiteral("document-new") },
        { QStringLiteral("editar"), QStringLiteral("document-edit") },
        { QStringLiteral("excluir"), QStringLiteral("edit-delete") },
        { QStringLiteral("remover"), QStringLiteral("edit-delete") },
        { QStringLiteral("visualizar"), QStringLiteral("document-print-preview") },
        { QStringLiteral("selecionar"), QStringLiteral("edit-find") },
        { QStringLiteral("localizar"), QStringLiteral("edit-find") },
        { QStringLiteral("buscar"), QStringLiteral("folder-remote") },
        { QStringLiteral("contato"), QStringLiteral("contact-new") },
        { QStringLiteral("imprimir"), QStringLiteral("document-print") },
        { QStringLiteral("salvar"), QStringLiteral("document-save") },
        { QStringLiteral("cancelar"), QStringLiteral("dialog-cancel") },
        { QStringLiteral("enviar"), QStringLiteral("mail-send-receive") },
        { QStringLiteral("cópia"), QStringLiteral("mail-send-receive") },
        { QStringLiteral("definir"), QStringLiteral("x-office-address-book") },
        { QStringLiteral("local"), QStringLiteral("x-office-address-book") },
        { QStringLiteral("aplicar"), QStringLiteral("x-office-spreadsheet") },
        { QStringLiteral("desconto/acréscimo"), QStringLiteral("x-office-spreadsheet") },
        { QStringLiteral("voltar"), QStringLiteral("document-revert") },
        { QStringLiteral("intervalo"), QStringLiteral("document-properties") },
        { QStringLiteral("mudar"), QStringLiteral("view-refresh") },
    };
    const QString texto = caption.simplified().toLower();
    const QString nome = captions.value(texto, verbs.value(texto.section(u' ', 0, 0)));
    return nome.isEmpty() ? QIcon() : themeIcon(nome);
}

// Nested layouts a form holds at most, from its grids to itself.
constexpr int LayoutNesting = 8;

} // namespace

TFStandardTemplateForm::TFStandardTemplateForm(QWidget *parent)
    : QWidget(parent)
    , TransactionControl(new TQNTransactionControl(this))
    , templateControl(new TQNTemplateControl(this))
    , actionList(new QActionGroup(this))
    , actAdd(newAction(QStringLiteral("actAdd"), QStringLiteral("Adicionar"), Qt::Key_F2, 0, Transactional,
                       &TFStandardTemplateForm::actAddExecute))
    , actEdit(newAction(QStringLiteral("actEdit"), QStringLiteral("Editar"), Qt::Key_F3, 2, Transactional,
                        &TFStandardTemplateForm::actEditExecute))
    , actRemove(newAction(QStringLiteral("actRemove"), QStringLiteral("Remover"), Qt::Key_F4, 1, Transactional,
                          &TFStandardTemplateForm::actRemoveExecute))
    , actSave(newAction(QStringLiteral("actSave"), QStringLiteral("Salvar"), Qt::Key_F9, 3, Finishing,
                        &TFStandardTemplateForm::actSaveExecute))
    , actCancel(newAction(QStringLiteral("actCancel"), QStringLiteral("Cancelar"), Qt::Key_unknown, 6, Finishing,
                          &TFStandardTemplateForm::actCancelExecute))
    , actClose(newAction(QStringLiteral("actClose"), QStringLiteral("Fechar"), Qt::Key_unknown, 7, Plain,
                         &TFStandardTemplateForm::actCloseExecute))
    , actPrint(newAction(QStringLiteral("actPrint"), QStringLiteral("Imprimir"), Qt::Key_unknown, 10, Plain, nullptr))
    , barManager(new TQNBarManager(this))
    , toolBarActionEdit(newBar(QStringLiteral("toolBarActionEdit"), QStringLiteral("Ações de Edição"),
                               { actAdd, actEdit, actRemove }))
    , toolBarPrint(newBar(QStringLiteral("toolBarPrint"), QStringLiteral("Impressão"), { actPrint }))
    , toolBarSave(newBar(QStringLiteral("toolBarSave"), QStringLiteral("Salvar"), { actCancel, actSave }))
    , toolBarClose(newBar(QStringLiteral("toolBarClose"), QStringLiteral("Fechar"), { actClose }))
    , actionForm(new TQNActionForm(this))
    , m_rules(*templateControl, { *actAdd, *actEdit, *actRemove, *actSave, *actCancel, *actClose, *actPrint })
{
    setAttribute(Qt::WA_DeleteOnClose);
    resize(877, 346);
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    TransactionControl->setObjectName(QStringLiteral("TransactionControl"));
    TransactionControl->setEditingCheck([this] { return m_rules.EditPending(); });

    templateControl->setObjectName(QStringLiteral("templateControl"));
    templateControl->setActionList(actionList);
    templateControl->setOpenDataSetOnShowForm(false);
    templateControl->setOnEnableActions([this](QObject *) { templateControlEnableActions(); });

    actionList->setObjectName(QStringLiteral("actionList"));
    actionList->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    actSave->setEnabled(false);
    actCancel->setEnabled(false);

    barManager->setObjectName(QStringLiteral("barManager"));
    barManager->setCaptionContextMenu(QStringLiteral("ContextMenu"));
    barManager->setCaptionTabMenu(QStringLiteral("TabMenu"));
    toolBarClose->setTag(99);

    actionForm->setObjectName(QStringLiteral("actionForm"));
}

TFStandardTemplateForm::TFStandardTemplateForm(const TScreenContext &context, QWidget *parent)
    : TFStandardTemplateForm(parent)
{
    m_context = context;
    templateControl->setTransaction(&m_context->transaction());
    m_rules.setContext(&*m_context);
}

void TFStandardTemplateForm::setTransaction(FbTransaction &transaction)
{
    m_context = context().withTransaction(transaction);
    templateControl->setTransaction(&m_context->transaction());
}

const TScreenContext &TFStandardTemplateForm::context() const
{
    if (!m_context)
        throw Exception(QStringLiteral("%1: formulário sem contexto").arg(objectName()));
    return *m_context;
}

TQNAction *TFStandardTemplateForm::newAction(const QString &name, const QString &caption, Qt::Key shortcut,
                                             int imageIndex, Lock lock, Handler handler)
{
    auto *action = new TQNAction(this);
    action->setObjectName(name);
    action->setText(caption);
    action->setIcon(toolBarIcon(imageIndex));
    if (shortcut != Qt::Key_unknown) {
        action->setShortcut(shortcut);
        action->setToolTip(caption + QStringLiteral(" (") + action->shortcut().toString() + u')');
    }
    action->setTransactional(lock != Plain);
    action->setFinishTransaction(lock == Finishing);
    // Errors are shown here, so that the lock's after-hook runs and keeps
    // the lock exactly while the edit is pending.
    if (handler == &TFStandardTemplateForm::actAddExecute)
        action->setOnExecute([this] { runAdd(); });
    else if (handler == &TFStandardTemplateForm::actCancelExecute)
        action->setOnExecute([this] {
            leavingFields([this] {
                showingErrors([this] { actCancelExecute(); });
                const ::DataSource *source = templateControl->DataSource();
                return source && source->dataSet() && source->dataSet()->isEditing();
            });
        });
    else if (handler == &TFStandardTemplateForm::actSaveExecute)
        action->setOnExecute([this] {
            // The toolbar takes no focus: a value typed has its exit step run first.
            if (QNExitCheck::RunPendingExits(*this))
                showingErrors([this] { actSaveExecute(); });
        });
    else if (handler)
        action->setOnExecute([this, handler] { showingErrors([this, handler] { (this->*handler)(); }); });
    actionList->addAction(action);
    addAction(action); // its shortcut works while the form has the focus
    return action;
}

ui::Bar *TFStandardTemplateForm::newBar(const QString &name, const QString &caption, const QList<TQNAction *> &actions)
{
    ui::Bar *bar = barManager->addToolBar(name);
    bar->setWindowTitle(caption);
    bar->setIconSize(QSize(32, 32));
    bar->hide();
    for (TQNAction *action : actions) {
        bar->addAction(action);
        bar->widgetForAction(action)->setObjectName(QStringLiteral("btn") + action->objectName().mid(3));
    }
    return bar;
}

TQNAction *TFStandardTemplateForm::addScreenAction(const char *name, const QString &caption,
                                                   std::function<void()> handler)
{
    auto *action = new TQNAction(this);
    action->setObjectName(QString::fromLatin1(name));
    action->setText(caption);
    action->setIcon(screenActionIcon(caption));
    action->setOnExecute([this, handler = std::move(handler)] { runShowingErrors(handler); });
    addAction(action);
    return action;
}

ui::Bar *TFStandardTemplateForm::addScreenBar(const char *name, const QString &caption,
                                              const QList<TQNAction *> &actions)
{
    ui::Bar *bar = barManager->addToolBar(QString::fromLatin1(name));
    bar->setWindowTitle(caption);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->hide();
    for (TQNAction *action : actions)
        bar->addAction(action);
    return bar;
}

void TFStandardTemplateForm::setMainDataSource(DataSource *fonte)
{
    templateControl->setDataSource(fonte);
}

void TFStandardTemplateForm::runShowingErrors(const std::function<void()> &step)
{
    try {
        step();
    } catch (const Exception &error) {
        context().ShowError(error, QNMessageDlg::mtWarning);
    }
}

void TFStandardTemplateForm::readOffThread(const QList<DataSet *> &dataSets, const std::function<void()> &work)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    {
        const DataSourcesDetached detached(dataSets);
        const EnableActionsHeld held(*this);
        runOffThread(work);
    }
    templateControlEnableActions();
}

void TFStandardTemplateForm::detachDataSets()
{
    // Its own datasets and those of its data module.
    for (QObject *dataSet : findChildren<DataSet *>())
        disconnect(dataSet, nullptr, this, nullptr);
}

bool TFStandardTemplateForm::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Polish:
        if (!std::exchange(m_loaded, true))
            loaded();
        break;
    case QEvent::ParentChange:
        followMdiArea();
        break;
    case QEvent::WindowActivate:
        if (isWindow())
            showingErrors([this] { FormActivate(); });
        break;
    case QEvent::Show: {
        const bool result = QWidget::event(event);
        // What showing the form and opening its data changed in its layouts
        // (bars, scroll bars, tab pages), laid out before its first paint:
        // left to the event loop, each level of nesting takes a turn and the
        // form is painted again after each. A pass lays out one level.
        for (int level = 0; level < LayoutNesting; ++level)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (const QWidget *current = focusWidget(); !current || !tabStop(*current, *this))
            focusFirstField();
        return result;
    }
    default:
        break;
    }
    return QWidget::event(event);
}

void TFStandardTemplateForm::loaded()
{
    try {
        TransactionControl->Loaded();
        FormCreate();
    } catch (const Exception &error) {
        ApplicationErrors::show(error);
        closeLater();
    }
}

// Activation as the active child of an MDI area: after the area's other
// listeners, among them the main form's bar merge.
void TFStandardTemplateForm::followMdiArea()
{
    disconnect(m_mdiActivation);
    auto *window = qobject_cast<QMdiSubWindow *>(parentWidget());
    QMdiArea *area = window ? window->mdiArea() : nullptr;
    if (!area)
        return;
    m_mdiActivation = connect(area, &QMdiArea::subWindowActivated, this, [this, window](QMdiSubWindow *active) {
        if (active == window)
            showingErrors([this] { FormActivate(); });
    });
}

// The first field Tab reaches: a page control's tabs are no field.
void TFStandardTemplateForm::focusFirstField()
{
    for (QWidget *next = nextInFocusChain(); next && next != this; next = next->nextInFocusChain()) {
        if (isAncestorOf(next) && tabStop(*next, *this) && !qobject_cast<QTabBar *>(next)
            && !qobject_cast<QTabWidget *>(next)) {
            next->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

QWidget *TFStandardTemplateForm::frame()
{
    auto *window = qobject_cast<QMdiSubWindow *>(parentWidget());
    return window ? static_cast<QWidget *>(window) : this;
}

void TFStandardTemplateForm::closeLater()
{
    QMetaObject::invokeMethod(
        this, [this] { frame()->close(); }, Qt::QueuedConnection);
}

void TFStandardTemplateForm::closeEvent(QCloseEvent *event)
{
    leavingFields([this, event] {
        try {
            FormClose(*event);
        } catch (const Exception &error) {
            event->ignore();
            ApplicationErrors::show(error);
        }
        return !event->isAccepted();
    });
    // Closing is no leaving of a field: its exit step (a lookup of what it
    // holds, a check) has nothing left to act on.
    if (const QWidget *focused = QApplication::focusWidget(); event->isAccepted() && focused && isAncestorOf(focused))
        QNExitCheck::MoveFocusQuietly(*this);
}

void TFStandardTemplateForm::ShowHideToolbar(ui::Bar *bar, bool show)
{
    ui::Bar *merged = bar ? bar->mergedWith() : nullptr;
    if (merged && merged->isHidden() == show)
        merged->setVisible(show);
}

bool TFStandardTemplateForm::IsToolBarVisible(const ui::Bar *bar) const
{
    const ui::Bar *merged = bar ? bar->mergedWith() : nullptr;
    return merged && !merged->isHidden();
}

void TFStandardTemplateForm::BeginUpdateToolbar()
{
    ++countBeginUpdate;
}

void TFStandardTemplateForm::EndUpdateToolbar()
{
    --countBeginUpdate;
}

void TFStandardTemplateForm::FormCreate()
{
    if (templateControl->Configure()) {
        m_enableActions = true;
        m_onSelect = false;
        actSave->setEnabled(false);
        actCancel->setEnabled(false);
    } else {
        closeLater();
    }
    barManager->setCaptionTabMenu(windowTitle());
    m_rules.setShowSaveMessage(true);
    TransactionControl->setCaption(windowTitle());
}

void TFStandardTemplateForm::FormActivate()
{
    if (templateControl->ShowToolbarForEdition()) {
        ShowToolBar(toolBarActionEdit);
        ShowToolBar(toolBarSave);
    }
    ShowToolBar(toolBarPrint);
    ShowToolBar(toolBarClose);
    templateControl->EnableActions();
}

void TFStandardTemplateForm::FormClose(QCloseEvent &event)
{
    if (!m_rules.CloseQuery([this] { actCancelExecute(); })) {
        event.ignore();
        return;
    }
    TransactionControl->StopTransactionControl();
    event.accept();
}

void TFStandardTemplateForm::templateControlEnableActions()
{
    if (!boEnableActions())
        return;
    BeginUpdateToolbar();
    const auto end = qScopeGuard([this] { EndUpdateToolbar(); });
    m_rules.EnableActions();
}

// Cancel and close ask their question with the focus off the fields: the
// box taking it would run the field's exit check, whose refusal (an
// impossible date) would come up beside the question. A record that stays
// gets the focus back where it was, its check still to come.
void TFStandardTemplateForm::leavingFields(const std::function<bool()> &stays)
{
    QPointer<QWidget> before = QApplication::focusWidget();
    if (before && isAncestorOf(before))
        QNExitCheck::MoveFocusQuietly(*this);
    else
        before = nullptr;
    const bool fica = stays();
    if (!fica)
        QNExitCheck::DropPendingExits(*this);
    // The window's focus, not the application's: a box just closed may not
    // have given the activation back yet.
    if (fica && before && window()->focusWidget() == this && QNExitCheck::CanTakeFocus(*before))
        QNExitCheck::MoveFocusQuietly(*before);
}

// The record the fields showed is done (Add runs only while browsing): the
// focus leaves them without their exit checks, which would judge the new,
// empty record. The new record starts where Tab does, unless the screen put
// the focus somewhere itself; an add that did not start gives it back.
void TFStandardTemplateForm::runAdd()
{
    QPointer<QWidget> before = QApplication::focusWidget();
    if (before && isAncestorOf(before))
        QNExitCheck::MoveFocusQuietly(*this);
    else
        before = nullptr;
    QNExitCheck::DropPendingExits(*this);
    showingErrors([this] { actAddExecute(); });
    // A field the screen put it in keeps it; the form itself, nowhere or
    // outside the form is no place for the keys typed next.
    if (const QWidget *now = QApplication::focusWidget(); now && now != this && isAncestorOf(now))
        return;
    const ::DataSource *source = templateControl->DataSource();
    const DataSet *record = source ? source->dataSet() : nullptr;
    if (record && record->state() == DataSetState::Insert)
        focusFirstField();
    else if (before)
        before->setFocus(Qt::OtherFocusReason);
}

void TFStandardTemplateForm::actAddExecute()
{
    m_rules.Add();
}

void TFStandardTemplateForm::actEditExecute()
{
    m_rules.Edit();
}

void TFStandardTemplateForm::actRemoveExecute()
{
    m_rules.Remove();
}

void TFStandardTemplateForm::actSaveExecute()
{
    // The toolbar keeps the focus where it is: the edits' exit checks run here.
    if (!QNExitCheck::CheckBeforePost(*this))
        return;
    m_rules.Save();
}

void TFStandardTemplateForm::actCancelExecute()
{
    m_rules.Cancel();
}

void TFStandardTemplateForm::actCloseExecute()
{
    frame()->close();
}
