#pragma once

#include "qn/controls/edits/QNSearchProperties.h"

#include <QObject>
#include <QString>

class QWidget;

// What the edits need of the search framework, which implements these
// components. An edit refers to them without owning them and forgets them when
// they are destroyed.

// A search component placed on a form; the edits' SearchDialog.
class TQNSearchDialog : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Runs the data search; answers whether a value was chosen, left in `value`.
    virtual bool ExecuteSearchDialog(QString &value, bool replaceFieldsGrid, const QString &fieldSelect,
                                     TFieldFilterEditorEditListFormat listFormat)
        = 0;

    // The button handler an edit takes when its SearchDialog is set: raises the
    // sender's OnBeforeExecuteSearch, runs the search, raises its
    // OnProcessSelectData and, unless that set done, writes the value into the
    // sender and marks it modified. The search component is the events' sender.
    virtual void EventoOnClickSearchData(QObject *sender) = 0;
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
