#pragma once

#include "qn/appframe/ScreenContext.h"
#include "qn/appframe/StandardFormRules.h"

#include <QMetaObject>
#include <QWidget>

#include <functional>
#include <optional>

namespace ui {
class Bar;
}
class QActionGroup;
class QCloseEvent;
class DataSet;
class DataSource;
class TQNAction;
class TQNActionForm;
class TQNBarManager;
class TQNTemplateControl;
class TQNTransactionControl;

// The base of the data screens (MDI children): one dataset under edit through
// its template control, seven actions (add F2, edit F3, remove F4, save F9,
// cancel, close, print) on four toolbars that the main form's ribbon merges,
// and the editing lock of its transaction control.
//
// A descendant builds its widgets and data in its constructor and sets
// templateControl's data source (and its transaction for a dataset stored in
// the database that is not a query dataset). Creation runs when the form is first polished (before it
// is shown): the transaction control registers and wraps the transactional
// actions, then FormCreate(). A form that cannot be configured closes itself.
// Activation (as the MDI area's active child, or as a window of its own)
// runs FormActivate(); closing runs FormClose() and frees the form.
//
// The handlers are virtual so that descendants extend them, calling the
// base. The actions run them; an error they raise is shown through
// ApplicationErrors, and the editing lock is kept while the edit is pending
// (TQNStandardFormRules::EditPending).
class TFStandardTemplateForm : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool OnSelect READ OnSelect WRITE setOnSelect)

public:
    explicit TFStandardTemplateForm(QWidget *parent = nullptr);
    // A screen over a context: its data stores in the context's transaction
    // (templateControl's), its questions and errors go through the context's
    // message service. See CONTRIBUTING.md for the recipe.
    explicit TFStandardTemplateForm(const TScreenContext &context, QWidget *parent = nullptr);

    // The context given at construction; raises Exception without one.
    const TScreenContext &context() const;

    // The enabling rules and the edit steps, with previousRecord,
    // ShowSaveMessage and LasTQNAction.
    TQNStandardFormRules &rules() { return m_rules; }
    const TQNStandardFormRules &rules() const { return m_rules; }

    // On the bar that `bar` is merged with in the ribbon; nothing (false)
    // for a bar that is not merged.
    void ShowToolBar(ui::Bar *bar) { ShowHideToolbar(bar, true); }
    void HideToolBar(ui::Bar *bar) { ShowHideToolbar(bar, false); }
    // A read-only screen's bars: no editing nor saving, and no printing
    // unless it prints.
    void HideEditingToolBars(bool keepPrint = false)
    {
        HideToolBar(toolBarActionEdit);
        HideToolBar(toolBarSave);
        if (!keepPrint)
            HideToolBar(toolBarPrint);
    }
    void ShowHideToolbar(ui::Bar *bar, bool show);
    bool IsToolBarVisible(const ui::Bar *bar) const;

    // Raise and lower countBeginUpdate around the enabling rules.
    virtual void BeginUpdateToolbar();
    virtual void EndUpdateToolbar();

    // The handlers.
    virtual void FormCreate();
    virtual void FormActivate();
    // Keeps the form open (ignoring the event) while its edit is pending
    // and not cancelled; otherwise leaves the editing lock.
    virtual void FormClose(QCloseEvent &event);
    virtual void templateControlEnableActions();
    virtual void actAddExecute();
    virtual void actEditExecute();
    virtual void actRemoveExecute();
    // Runs the exit checks of the form's edits first (a toolbar action leaves
    // the focus in place); a failure is shown and the record stays in edit.
    virtual void actSaveExecute();
    virtual void actCancelExecute();
    virtual void actCloseExecute();

    // Components, named as their objectName.
    TQNTransactionControl *const TransactionControl;
    TQNTemplateControl *const templateControl;
    QActionGroup *const actionList;
    TQNAction *const actAdd;
    TQNAction *const actEdit;
    TQNAction *const actRemove;
    TQNAction *const actSave;
    TQNAction *const actCancel;
    TQNAction *const actClose;
    TQNAction *const actPrint; // descendants give it a handler
    TQNBarManager *const barManager;
    ui::Bar *const toolBarActionEdit;
    ui::Bar *const toolBarPrint;
    ui::Bar *const toolBarSave;
    ui::Bar *const toolBarClose;
    TQNActionForm *const actionForm;

    // For descendants.
    bool OnSelect() const { return m_onSelect; }
    void setOnSelect(bool onSelect) { m_onSelect = onSelect; }
    // The enabling rules run: set once configured, and not while they are
    // held (EnableActionsHeld, readOffThread).
    bool boEnableActions() const { return m_enableActions && m_held == 0; }

protected:
    // For descendants' own actions and bars. An action runs its handler and a
    // failure (Exception) reaches the user as a warning through the context;
    // a bar is hidden until the screen shows it.
    template<class Form>
    TQNAction *addScreenAction(const char *name, const QString &caption, void (Form::*handler)())
    {
        return addScreenAction(name, caption,
                               std::function<void()>([this, handler] { (static_cast<Form *>(this)->*handler)(); }));
    }
    TQNAction *addScreenAction(const char *name, const QString &caption, std::function<void()> handler);
    ui::Bar *addScreenBar(const char *name, const QString &caption, const QList<TQNAction *> &actions);
    void runShowingErrors(const std::function<void()> &step);
    // The screen's data module as its constructor's list makes it, first,
    // with its main source given to templateControl at once (a child made
    // after it may polish the screen, whose creation step needs the source):
    //     m_dados(fontePrincipal(new TClienteDados(context, this), &TClienteDados::dsCliente))
    template<class Dados, class Fonte>
    Dados *fontePrincipal(Dados *dados, Fonte fonte)
    {
        setMainDataSource(fonteDe(std::invoke(fonte, *dados)));
        return dados;
    }
    // A screen whose data module works in a transaction of its own, called
    // once the module is made: the form's context and templateControl take
    // that transaction.
    void setTransaction(FbTransaction &transaction);
    // Holds the enabling rules, which read the screen's datasets, while it
    // lives: for work that walks them off the window's thread (a read, a
    // printout's layout). Holds nest; the caller runs the rules after.
    // Closing the screen meanwhile goes as ever.
    class EnableActionsHeld
    {
    public:
        explicit EnableActionsHeld(TFStandardTemplateForm &form)
            : m_form(form)
        {
            ++m_form.m_held;
        }
        ~EnableActionsHeld() { --m_form.m_held; }
        EnableActionsHeld(const EnableActionsHeld &) = delete;
        EnableActionsHeld &operator=(const EnableActionsHeld &) = delete;

    private:
        TFStandardTemplateForm &m_form;
    };
    // A read of the screen's lists that takes seconds (a list opened,
    // reopened in another order): `work` runs on a thread of its own under
    // the hourglass, the windows painting and the user's input dropped
    // meanwhile; the data sources that follow `dataSets` are left without
    // them and the enabling rules wait until it is done, then run. `work`
    // touches no widget. Its error goes on to the caller.
    void readOffThread(const QList<DataSet *> &dataSets, const std::function<void()> &work);
    // For a descendant's destructor: the datasets it owns as children (its
    // own or its data module's) outlive its members, so nothing of theirs may
    // reach the form any more.
    void detachDataSets();
    // The focus to the first field Tab reaches (a screen whose data has just
    // become editable). Shown, the form does so when its focus is nowhere
    // Tab goes: an MDI window gives it to a read-only field taking clicks.
    void focusFirstField();

    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    int countBeginUpdate = 0;

private:
    static DataSource *fonteDe(DataSource &fonte) { return &fonte; }
    static DataSource *fonteDe(DataSource *fonte) { return fonte; }
    void setMainDataSource(DataSource *fonte);

    using Handler = void (TFStandardTemplateForm::*)();
    // What an action asks of the editing lock: nothing, to hold it, or to
    // hold it and then end the edit.
    enum Lock { Plain, Transactional, Finishing };

    TQNAction *newAction(const QString &name, const QString &caption, Qt::Key shortcut, int imageIndex, Lock lock,
                         Handler handler);
    ui::Bar *newBar(const QString &name, const QString &caption, const QList<TQNAction *> &actions);
    void runAdd();
    // Runs a step that may end the record (cancel, close; true when it stays)
    // with the focus off the fields.
    void leavingFields(const std::function<bool()> &stays);
    void loaded();
    void followMdiArea();
    void closeLater();
    QWidget *frame();

    std::optional<TScreenContext> m_context;
    bool m_onSelect = false;
    bool m_enableActions = false;
    int m_held = 0; // EnableActionsHeld alive
    TQNStandardFormRules m_rules;
    bool m_loaded = false;
    QMetaObject::Connection m_mdiActivation;
};
