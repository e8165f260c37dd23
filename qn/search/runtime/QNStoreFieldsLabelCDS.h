#pragma once

#include "platform/data/QueryDataSet.h"
#include "qn/search/runtime/QNStoreFieldsLabel.h"

// The field-caption dictionary over the table RPDICFIELDS (FIELDNAME, the
// key, and DISPLAYLABEL): the dataset is the dictionary's rows, in the
// transaction the host gives it. A row whose caption equals its name has no
// caption of its own yet.
class TQNStoreFieldsLabelCDS : public QueryDataSet, public IQNStoreFieldsLabel
{
    Q_OBJECT
    Q_PROPERTY(QString SystemName READ systemName WRITE setSystemName)
    Q_PROPERTY(QString UserName READ userName WRITE setUserName)

public:
    explicit TQNStoreFieldsLabelCDS(QObject *parent = nullptr);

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

    // Without a handler: "Evento para Finalizar Transação não foi preenchido !".
    void Commit() override;
    void RollBack() override;
    // Without a handler: "Evento para Iniciar Transação não foi preenchido !"
    // and false.
    bool StartTransaction();

    void EditFieldsLabel(const QList<DataSet *> &dataSets) override;
    // Always answers false. The search text is bound as a value.
    bool OpenDataSet(QueryDataSet &tableSQL, const QString &searchText, bool notModified) override;

    // "Ler Campos": adds a row (caption = the field's display label) for every
    // data field of the datasets whose name the table lacks, committing each;
    // answers how many. The table itself is asked, not the rows on show, so a
    // row the current search hides is never added twice. On an error: RollBack,
    // the error shown as information, and the reading ends.
    int ReadFields(const QList<DataSet *> &dataSets);
    // "Atribuir Rótulos": every field (calculated and lookup too) whose name
    // has a row in the table takes its caption (a blank when it has none);
    // answers how many.
    int ApplyLabels(const QList<DataSet *> &dataSets);

private:
    // FIELDNAME -> DISPLAYLABEL of every row of the table, names as stored.
    QHash<QString, QVariant> storedLabels();

    QString m_systemName;
    QString m_userName;
    TQNStoreFieldsLabelEvents::StartTransaction m_onStartTransaction;
    TQNStoreFieldsLabelEvents::EndTransaction m_onEndTransaction;
};
