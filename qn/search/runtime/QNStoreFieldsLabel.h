#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class DataSet;
class QueryDataSet;

// The field-caption dictionary as the search editors and the filter panel's
// configuration know it.
class IQNStoreFieldsLabel
{
public:
    virtual ~IQNStoreFieldsLabel() = default;

    // Ends the host's transaction with a commit.
    virtual void Commit() = 0;
    // Opens the caption editor over the given datasets' fields.
    virtual void EditFieldsLabel(const QList<DataSet *> &dataSets) = 0;
    // Gives TableSQL the dictionary's rows (FIELDNAME beginning with
    // SearchText; with notModified, only those whose caption is still their
    // name) and opens it.
    virtual bool OpenDataSet(QueryDataSet &tableSQL, const QString &searchText, bool notModified) = 0;
    // Ends the host's transaction with a rollback.
    virtual void RollBack() = 0;
};

// The host's part: what starting and ending a transaction mean.
struct TQNStoreFieldsLabelEvents
{
    // OnStartTransaction (Sender; var Started).
    using StartTransaction = std::function<void(QObject *sender, bool &started)>;
    // OnEndTransaction (Commit; Sender).
    using EndTransaction = std::function<void(bool commit, QObject *sender)>;
};

// A dictionary component: the interface with abstract operations and the
// host's properties and events.
class TQNStoreFieldsLabel : public QObject, public IQNStoreFieldsLabel
{
    Q_OBJECT
    Q_PROPERTY(QString SystemName READ systemName WRITE setSystemName)
    Q_PROPERTY(QString UserName READ userName WRITE setUserName)

public:
    using QObject::QObject;

    const QString &systemName() const { return m_systemName; }
    void setSystemName(const QString &name) { m_systemName = name; }
    const QString &userName() const { return m_userName; }
    void setUserName(const QString &name) { m_userName = name; }
    void setOnStartTransaction(TQNStoreFieldsLabelEvents::StartTransaction handler)
    {
        m_onStartTransaction = std::move(handler);
    }
    void setOnEndTransaction(TQNStoreFieldsLabelEvents::EndTransaction handler)
    {
        m_onEndTransaction = std::move(handler);
    }

protected:
    QString m_systemName;
    QString m_userName;
    TQNStoreFieldsLabelEvents::StartTransaction m_onStartTransaction;
    TQNStoreFieldsLabelEvents::EndTransaction m_onEndTransaction;
};
