#pragma once

#include "platform/data/DataSet.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class DataLink;

// Connects a dataset to data-aware controls (their DataLinks), as Delphi's
// TDataSource. While disabled, or without a dataset, its state is Inactive
// and its links are inactive.
class DataSource : public QObject
{
    Q_OBJECT
    Q_PROPERTY(DataSet *DataSet READ dataSet WRITE setDataSet)
    Q_PROPERTY(bool AutoEdit READ autoEdit WRITE setAutoEdit)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)

public:
    explicit DataSource(QObject *parent = nullptr);
    explicit DataSource(DataSet *dataSet, QObject *parent = nullptr);
    ~DataSource() override;

    DataSet *dataSet() const { return m_dataSet; }
    void setDataSet(DataSet *dataSet);
    // Controls may put the dataset into edit mode by typing (default on).
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool autoEdit) { m_autoEdit = autoEdit; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    DataSetState state() const { return m_state; }
    // The dataset's edit() when autoEdit and the dataset is browsing.
    void edit();

signals:
    // OnDataChange: a field (field set), the record, the rows or the layout changed.
    void dataChange(DataSource *source, Field *field);
    void stateChange(DataSource *source); // OnStateChange
    void updateData(DataSource *source); // OnUpdateData: the record is about to be stored

private:
    friend class DataSet;
    friend class DataLink;
    friend class DataSourcesDetached;

    void dataEvent(DataEvent event, Field *field, int info);
    // The dataset is being destroyed: the links are told it left; what one
    // of them raises is logged, as nothing may leave a destructor.
    void dataSetDestroyed() noexcept;
    bool focusField(Field &field);
    void updateState();
    void notifyLinks(DataEvent event, Field *field = nullptr, int info = 0);

    QPointer<DataSet> m_dataSet;
    bool m_autoEdit = true;
    bool m_enabled = true;
    DataSetState m_state = DataSetState::Inactive;
    QList<DataLink *> m_links;
};

// The data sources that follow these datasets (a grid's, an edit's) left
// without them until this dies, then given them back: their controls show
// nothing and read nothing meanwhile, so that another thread may read and
// move the datasets (and the details that follow them). A source that makes
// a detail follow its dataset keeps it, so give a grid a source of its own.
// Made and destroyed on the datasets' thread.
class DataSourcesDetached
{
public:
    explicit DataSourcesDetached(const QList<DataSet *> &dataSets);
    ~DataSourcesDetached();
    DataSourcesDetached(const DataSourcesDetached &) = delete;
    DataSourcesDetached &operator=(const DataSourcesDetached &) = delete;

private:
    void detach(DataSet &dataSet);

    QList<std::pair<QPointer<DataSource>, QPointer<DataSet>>> m_detached;
};

// The base of everything that follows a data source: data-aware controls,
// grids and item models (Delphi's TDataLink). Subclasses override the
// notifications they need.
//
// A link has a window of bufferCount() rows around the current record (for
// lists): recordCount() rows from the window's first row, the current one at
// activeRecord(). setActiveRecord() makes the fields read another row of the
// window until it is set back or the dataset moves.
class DataLink
{
public:
    DataLink() = default;
    virtual ~DataLink();
    DataLink(const DataLink &) = delete;
    DataLink &operator=(const DataLink &) = delete;

    DataSource *dataSource() const { return m_dataSource; }
    void setDataSource(DataSource *source);
    DataSet *dataSet() const;
    bool isActive() const { return m_active; }
    bool isEditing() const { return m_editing; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);

    int bufferCount() const { return m_bufferCount; }
    void setBufferCount(int count);
    int recordCount() const;
    int activeRecord() const;
    void setActiveRecord(int record);

    // The data source's edit() unless read-only; answers isEditing().
    bool edit();
    // Runs updateData() (the control writes its pending edit).
    void updateRecord();
    // The detail this link makes follow its source's dataset, if it is one.
    virtual DataSet *detail() const { return nullptr; }

protected:
    virtual void activeChanged() { }
    virtual void editingChanged() { }
    // Rows re-read; by default the record changed.
    virtual void dataSetChanged() { recordChanged(nullptr); }
    virtual void dataSetScrolled(int distance) { dataSetChanged(); }
    virtual void layoutChanged() { dataSetChanged(); }
    // field: the field written, or nullptr for the whole record.
    virtual void recordChanged(Field *field) { }
    virtual void updateData() { }
    virtual void checkBrowseMode() { }
    // Answers true when the control bound to field took the focus.
    virtual bool focusControl(Field *field) { return false; }
    // A posted record enters, or a deleted or moved one leaves, the rows;
    // by default the rows changed.
    virtual void rowAboutToBeInserted(int row) { }
    virtual void rowInserted(int row) { dataSetChanged(); }
    virtual void rowAboutToBeRemoved(int row) { }
    virtual void rowRemoved(int row) { dataSetChanged(); }
    // Dispatches every event to the notifications above.
    virtual void dataEvent(DataEvent event, Field *field, int info);

private:
    friend class DataSource;
    void updateState();
    void updateWindow();

    DataSource *m_dataSource = nullptr;
    bool m_active = false;
    bool m_editing = false;
    bool m_readOnly = false;
    bool m_updating = false;
    int m_bufferCount = 1;
    int m_firstRow = 0;
};

// Binds one field of the data source by name, for data-aware controls.
// The control is told through the callbacks; control() names it in errors.
class FieldDataLink : public DataLink
{
public:
    using Callback = std::function<void()>;

    FieldDataLink() = default;

    QObject *control() const { return m_control; }
    void setControl(QObject *control) { m_control = control; }
    const QString &fieldName() const { return m_fieldName; }
    void setFieldName(const QString &name); // binds ("Field 'X' not found")
    Field *field() const { return m_field; }

    // The dataset is editing and the field can be modified.
    bool isEditing() const { return m_fieldEditing; }
    bool canModify() const;
    // The dataset into edit mode when the field can be modified; answers isEditing().
    bool edit();
    // Delphi's Modified: the control's text differs from the field.
    void setModified() { m_modified = true; }
    bool isModified() const { return m_modified; }
    // Shows the field's value again (the data-change callback).
    void reset() { recordChanged(nullptr); }

    void setOnDataChange(Callback callback) { m_onDataChange = std::move(callback); }
    void setOnEditingChange(Callback callback) { m_onEditingChange = std::move(callback); }
    void setOnUpdateData(Callback callback) { m_onUpdateData = std::move(callback); } // writes the field
    void setOnActiveChange(Callback callback) { m_onActiveChange = std::move(callback); }
    // Focuses the control when the dataset asks for the field (a required
    // field left empty); answers whether it could.
    void setFocusHandler(std::function<bool()> handler) { m_focusHandler = std::move(handler); }

protected:
    void activeChanged() override;
    void editingChanged() override;
    void layoutChanged() override { bindField(); }
    void recordChanged(Field *field) override;
    void updateData() override;
    bool focusControl(Field *field) override;
    void dataEvent(DataEvent event, Field *field, int info) override;

private:
    void bindField();
    void setField(Field *field);
    void updateEditing();

    QPointer<QObject> m_control;
    QString m_fieldName;
    QPointer<Field> m_field;
    bool m_fieldEditing = false;
    bool m_modified = false;
    Callback m_onDataChange;
    Callback m_onEditingChange;
    Callback m_onUpdateData;
    Callback m_onActiveChange;
    std::function<bool()> m_focusHandler;
};
