#pragma once

#include "platform/data/DataSource.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QKeyEvent;
class MaskEdit;
class QNAttachedLabel;
class QWidget;

// Binds a control to one field of a data source, in one line:
//
//     TQNDataBinding::Bind(*edNome, dsCliente, QStringLiteral("RAZAO_SOCIAL"));
//
// The control shows the field's value (its display text while browsing, its
// edit text while editing) and follows the record; what the user types is
// pending until the record is stored or the focus leaves the control, and
// then written into the field (a control with an exit check runs it first:
// its failure refuses the post). Typing puts the dataset into edit when the
// data source's autoEdit allows it; otherwise the control is read-only
// while the dataset is not editing, as it is when the field cannot be
// modified. A line edit its form makes read-only (in the .ui, or by its own
// setReadOnly, not the binding's) stays read-only whatever the dataset's
// state; the binding leaves the flag alone until a data source is set. While
// read-only a line edit is out of the Tab order (a click still focuses it). A required field left empty takes the focus
// to its control. Esc after typing brings the field's value back (the dataset stays in edit) and is dropped; an Esc
// with nothing typed is left to the form (a dialog's Cancel).
//
// Works with line edits (a MaskEdit through its stored text). The binding
// is a child of the control, found again by Bind; data-aware controls
// expose its DataSource and DataField as their own properties.
class TQNDataBinding : public QObject
{
    Q_OBJECT
    Q_PROPERTY(::DataSource *DataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)

public:
    // The control's binding, made on first use, set to source and fieldName.
    // Raises "Field 'X' not found" when the open dataset lacks the field.
    static TQNDataBinding *Bind(QWidget &control, ::DataSource *source, const QString &fieldName);
    // The control's binding, or null.
    static TQNDataBinding *Of(const QWidget &control);
    // Binds every widget inside form (at any depth) that carries the dynamic
    // property "dataField" (set in the form's .ui) to that field of source:
    // data-aware controls through their DataSource and DataField, line edits
    // as Bind does (one the form made read-only stays read-only). Raises,
    // naming the widget, for a field the dataset neither has nor declares (an
    // unprepared query is prepared to learn its columns) and for a widget
    // that cannot show a field. A form over several data sources binds each
    // from a container holding only its widgets.
    static void BindChildren(QWidget &form, ::DataSource *source);
    static constexpr char DataFieldProperty[] = "dataField";
    // The caption a form shows for a control: a label naming it as its
    // buddy, else the label just before it in its form or grid row; without
    // "&" and ":". Empty when there is none.
    static QString CaptionBeside(const QWidget &control);

    ::DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataSource(::DataSource *source);
    const QString &dataField() const { return m_link.fieldName(); }
    void setDataField(const QString &fieldName);
    Field *field() const { return m_link.field(); }
    // The user typed since the field was last shown.
    bool isModified() const { return m_link.isModified(); }

    // Controls that show or write the field their own way (a number, a
    // date): onShow gets the bound field, or null while none is bound or the
    // data is closed; onWrite stores the pending value in the field.
    using ShowHandler = std::function<void(const Field *field)>;
    using WriteHandler = std::function<void(Field &field)>;
    void setOnShow(ShowHandler handler);
    void setOnWrite(WriteHandler handler) { m_write = std::move(handler); }
    // What is done without onShow (a line edit given the field's text), for
    // a handler that only adds to it.
    void ShowText();
    // The dataset into edit for a value given other than by typing (a picked
    // date, Delete); answers whether the field is being edited. The field is
    // shown again, with the selection kept. Raises as the dataset's edit does.
    bool Edit();
    // Marks the value pending (written on post or on leaving).
    void Modified() { m_link.setModified(); }
    // The field shown again, the pending value dropped (Esc).
    void Reset();
    // Writes a pending value now (the exit step of a control that leaves
    // through its own path).
    void UpdateRecord() { m_link.updateRecord(); }
    bool isEditing() const { return m_link.isEditing(); }
    // Delete and Shift+Insert put the record into edit (a refused edit
    // leaves the control read-only, the key then changes nothing).
    void EditForKey(const QKeyEvent &event);
    // An attached caption not set by hand shows the field's display label.
    static void CaptionFromField(QNAttachedLabel &label, const Field *field);

    // A printable character typed without Ctrl or Alt that the field refuses
    // (a comma in an integer); the control drops it with a beep.
    bool RefusesKey(const QKeyEvent &event) const;
    // Before a new DataField: a maximum length equal to the size of the
    // string field bound so far came from it and goes with it.
    void ReleaseFieldMaxLength(MaskEdit &edit) const;
    // The field's edit mask unless the control keeps its own, and a string
    // field's size as the maximum length while none is set.
    static void TakeFieldMaskAndLength(MaskEdit &edit, const Field &field, bool ownMask);

    // The link's read-only flag: the control never edits the field.
    bool readOnly() const { return m_link.isReadOnly(); }
    void setReadOnly(bool readOnly);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TQNDataBinding(QWidget &control);

    QString controlText() const;
    void showField();
    void typed();
    void writeField();
    void leave();
    void updateReadOnly();
    void followReadOnly();

    QWidget &m_control;
    FieldDataLink m_link;
    bool m_showing = false;
    ShowHandler m_show;
    WriteHandler m_write;
    bool m_formReadOnly = false; // made read-only by the form: never writable
    bool m_readOnlySet = false; // the binding has set the flag once
    bool m_settingReadOnly = false;
    std::optional<Qt::FocusPolicy> m_ownFocusPolicy; // while read-only and out of the Tab order
};
