#pragma once

#include "platform/data/DataSource.h"
#include "qn/controls/edits/QNAttachedLabel.h"

#include <QPlainTextEdit>

// The multi-line edit bound to a text or memo field. A blob is read when
// shown (AutoDisplay) or on Enter or a double click; until then the memo
// shows the field's label in parentheses and cannot be edited. Typing puts
// the record into edit; the text is written on leaving or when the record
// is stored; Esc after typing reads the field again, otherwise it reaches
// the dialog. A blob that cannot be read shows the
// reason in parentheses and is never written back.
class TQNDBMemoCustom : public QPlainTextEdit
{
    Q_OBJECT
    Q_PROPERTY(::DataSource *DataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool AutoDisplay READ autoDisplay WRITE setAutoDisplay)
    Q_PROPERTY(bool ReadOnly READ readOnlyFlag WRITE setReadOnlyFlag)

public:
    explicit TQNDBMemoCustom(QWidget *parent = nullptr);

    ::DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataSource(::DataSource *source);
    const QString &dataField() const { return m_link.fieldName(); }
    virtual void setDataField(const QString &fieldName);
    Field *field() const { return m_link.field(); }
    bool autoDisplay() const { return m_autoDisplay; }
    // On: the memo reads its blob now.
    void setAutoDisplay(bool autoDisplay);
    bool readOnlyFlag() const { return m_link.isReadOnly(); }
    void setReadOnlyFlag(bool readOnly) { m_link.setReadOnly(readOnly); }
    // The memo holds the field's value and may be edited.
    bool loaded() const { return m_loaded; }

    // Reads a blob field that is not read yet.
    void LoadMemo();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool isBlob() const;
    void setShownText(const QString &text);
    void dataChange();
    void editingChange();
    void updateData();
    bool askEdit();

    FieldDataLink m_link;
    bool m_autoDisplay = true;
    bool m_loaded = false;
    bool m_showing = false;
};

// The memo placed on forms: its attached caption label (the field's display
// label until set by hand), and Enter, Up and Down move between controls.
class TQNDBMemo : public TQNDBMemoCustom
{
    Q_OBJECT

public:
    explicit TQNDBMemo(QWidget *parent = nullptr);

    QNAttachedLabel &attachedLabel() { return m_label; }
    // A caption not set by hand follows the new field's label.
    void setDataField(const QString &fieldName) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QNAttachedLabel m_label;
};
