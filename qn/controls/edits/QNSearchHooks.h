#pragma once

#include "qn/controls/edits/QNSearchProperties.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// What the edits need of the search framework, which implements these
// components. An edit refers to them without owning them and forgets them when
// they are destroyed.

class TQNSearchDialogData;
Q_DECLARE_OPAQUE_POINTER(TQNSearchDialogData *)

// A search component placed on a form; the edits' SearchDialog. It carries
// the search's catalogue identity and the placement of the form that runs
// it; the search framework derives the concrete search from it. The
// catalogue and the highlighter are held as plain objects (dropped when
// destroyed), the data component as a plain reference.
class TQNSearchDialog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool DestroyFormOnClose READ destroyFormOnClose WRITE setDestroyFormOnClose)
    Q_PROPERTY(int FormHeight READ formHeight WRITE setFormHeight)
    Q_PROPERTY(int FormLeft READ formLeft WRITE setFormLeft)
    Q_PROPERTY(int FormTop READ formTop WRITE setFormTop)
    Q_PROPERTY(int FormWidth READ formWidth WRITE setFormWidth)
    Q_PROPERTY(int IDSearchSQL READ idSearchSQL WRITE setIDSearchSQL)
    Q_PROPERTY(QString SearchCaption READ searchCaption WRITE setSearchCaption)
    Q_PROPERTY(QString SearchName READ searchName WRITE setSearchName)
    Q_PROPERTY(QString StringID READ stringID WRITE setStringID)
    Q_PROPERTY(QString UserName READ userName WRITE setUserName)
    Q_PROPERTY(TPosition Position READ position WRITE setPosition)
    Q_PROPERTY(TWindowState WindowState READ windowState WRITE setWindowState)
    Q_PROPERTY(QObject *SearchDesigner READ searchDesigner WRITE setSearchDesigner)
    Q_PROPERTY(TQNSearchDialogData *SearchDialogData READ searchDialogData WRITE setSearchDialogData)
    Q_PROPERTY(QObject *SynSQLSyn READ synSQLSyn WRITE setSynSQLSyn)

public:
    using QObject::QObject;

    // Placement rule and window state of a new view form.
    enum TPosition {
        poDesigned,
        poDefault,
        poDefaultPosOnly,
        poDefaultSizeOnly,
        poScreenCenter,
        poDesktopCenter,
        poMainFormCenter,
        poOwnerFormCenter
    };
    enum TWindowState { wsNormal, wsMinimized, wsMaximized };
    Q_ENUM(TPosition)
    Q_ENUM(TWindowState)

    bool destroyFormOnClose() const { return m_destroyFormOnClose; }
    void setDestroyFormOnClose(bool destroy) { m_destroyFormOnClose = destroy; }
    int formHeight() const { return m_formHeight; }
    void setFormHeight(int height) { m_formHeight = height; }
    int formLeft() const { return m_formLeft; }
    void setFormLeft(int left) { m_formLeft = left; }
    int formTop() const { return m_formTop; }
    void setFormTop(int top) { m_formTop = top; }
    int formWidth() const { return m_formWidth; }
    void setFormWidth(int width) { m_formWidth = width; }
    int idSearchSQL() const { return m_idSearchSQL; }
    void setIDSearchSQL(int id) { m_idSearchSQL = id; }
    TPosition position() const { return m_position; }
    void setPosition(TPosition position) { m_position = position; }
    const QString &searchCaption() const { return m_searchCaption; }
    void setSearchCaption(const QString &caption) { m_searchCaption = caption; }
    QObject *searchDesigner() const { return m_searchDesigner; }
    void setSearchDesigner(QObject *designer) { m_searchDesigner = designer; }
    TQNSearchDialogData *searchDialogData() const { return m_searchDialogData; }
    void setSearchDialogData(TQNSearchDialogData *data) { m_searchDialogData = data; }
    const QString &searchName() const { return m_searchName; }
    void setSearchName(const QString &name) { m_searchName = name; }
    const QString &stringID() const { return m_stringID; }
    void setStringID(const QString &id) { m_stringID = id; }
    const QString &userName() const { return m_userName; }
    void setUserName(const QString &name) { m_userName = name; }
    TWindowState windowState() const { return m_windowState; }
    void setWindowState(TWindowState state) { m_windowState = state; }
    QObject *synSQLSyn() const { return m_synSQLSyn; }
    void setSynSQLSyn(QObject *highlighter) { m_synSQLSyn = highlighter; }

    // Empties SearchName and SearchCaption and sets IDSearchSQL to 0.
    virtual void Clear()
    {
        m_searchName.clear();
        m_searchCaption.clear();
        m_idSearchSQL = 0;
    }

    // Runs the data search; answers whether a value was chosen, left in `value`.
    virtual bool ExecuteSearchDialog(QString &value, bool replaceFieldsGrid, const QString &fieldSelect,
                                     TFieldFilterEditorEditListFormat listFormat)
        = 0;

    // The button handler an edit takes when its SearchDialog is set: raises the
    // sender's OnBeforeExecuteSearch, runs the search, raises its
    // OnProcessSelectData and, unless that set done, writes the value into the
    // sender and marks it modified. The search component is the events' sender.
    virtual void EventoOnClickSearchData(QObject *sender) = 0;

private:
    bool m_destroyFormOnClose = true;
    int m_formHeight = 485;
    int m_formLeft = 62;
    int m_formTop = 35;
    int m_formWidth = 696;
    int m_idSearchSQL = 0;
    TPosition m_position = poScreenCenter;
    QString m_searchCaption;
    QPointer<QObject> m_searchDesigner;
    TQNSearchDialogData *m_searchDialogData = nullptr;
    QString m_searchName;
    QString m_stringID;
    QString m_userName;
    TWindowState m_windowState = wsNormal;
    QPointer<QObject> m_synSQLSyn;
};

// Keeps a stored search configuration per control; the edits' StoreEditsCfg.
class TQNStoreEditsCfg : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Applies the configuration stored for the control, when there is one:
    // its search properties, the button's glyph and its OnButtonClick.
    virtual void LoadPropertiesComponent(QWidget *control) = 0;

    // Opens the editor of the control's search configuration (Ctrl+F12).
    virtual void EditPropertiesComponent(QWidget *control) = 0;
};

// A list-of-values component placed on a form; the edits' and combos'
// SearchListValuesDialog. Setting it on a control clears the control's
// SearchDialog, and setting SearchDialog clears it.
class TQNSearchListValuesDialog : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The button handler a control takes when its SearchListValuesDialog is
    // set and its SearchDialog is not: shows the list and writes the chosen
    // values into the sender.
    virtual void EventoOnClickSearchListValues(QObject *sender) = 0;
};

// The search hooks a control holds for the search framework: its search
// properties and references (not owned, cleared when destroyed) to a data
// search, a list of values (never both) and the stored configuration.
class TQNSearchHookRefs
{
public:
    const TQNSearchProperties &searchProperties() const { return m_searchProperties; }
    void setSearchProperties(const TQNSearchProperties &properties) { m_searchProperties = properties; }
    TQNSearchDialog *searchDialog() const { return m_searchDialog; }
    // Clears SearchListValuesDialog.
    void setSearchDialog(TQNSearchDialog *dialog)
    {
        m_searchDialog = dialog;
        if (dialog)
            m_searchListValuesDialog = nullptr;
    }
    TQNSearchListValuesDialog *searchListValuesDialog() const { return m_searchListValuesDialog; }
    // Clears SearchDialog: a control runs one search or the other.
    void setSearchListValuesDialog(TQNSearchListValuesDialog *dialog)
    {
        m_searchListValuesDialog = dialog;
        if (dialog)
            m_searchDialog = nullptr;
    }
    TQNStoreEditsCfg *storeEditsCfg() const { return m_storeEditsCfg; }
    void setStoreEditsCfg(TQNStoreEditsCfg *store) { m_storeEditsCfg = store; }

private:
    TQNSearchProperties m_searchProperties;
    QPointer<TQNSearchDialog> m_searchDialog;
    QPointer<TQNSearchListValuesDialog> m_searchListValuesDialog;
    QPointer<TQNStoreEditsCfg> m_storeEditsCfg;
};
