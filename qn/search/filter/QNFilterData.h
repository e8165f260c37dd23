#pragma once

#include <QDialog>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class FbTransaction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// One entry of a filter panel's saved-filter list, kept as the item's data.
struct TFilterSave
{
    QString FilterName;
    int FilterID = -1;
};
Q_DECLARE_METATYPE(TFilterSave)

enum TOperationSaveFilter { topSave, topSaveAs, topRemove, topRename, topSaveAsWithoutAsking };

// The saved-filter store a filter panel reaches through its FilterData: four
// operations, and the host's events that bracket every change in a
// transaction.
class TQNFilterData : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString UserName READ userName WRITE setUserName)
    Q_PROPERTY(QString SystemOwner READ systemOwner WRITE setSystemOwner)
    Q_PROPERTY(bool UserIsAdmin READ userIsAdmin WRITE setUserIsAdmin)
    Q_PROPERTY(QObject *StoreFieldsLabelData READ storeFieldsLabelData WRITE setStoreFieldsLabelData)

public:
    using TOnEndTransactionEvent = std::function<void(bool commit, QObject *sender)>;
    using TOnStartTransactionEvent = std::function<void(QObject *sender, bool &started)>;
    using TOnAllowStartTransactionEvent = std::function<void(bool &allow, QString &error, QObject *sender)>;

    using QObject::QObject;

    const QString &userName() const { return m_userName; }
    void setUserName(const QString &name) { m_userName = name; }
    const QString &systemOwner() const { return m_systemOwner; }
    void setSystemOwner(const QString &owner) { m_systemOwner = owner; }
    bool userIsAdmin() const { return m_userIsAdmin; }
    void setUserIsAdmin(bool admin) { m_userIsAdmin = admin; }
    // The caption dictionary the field editor's caption button uses; forgotten
    // when it is destroyed.
    QObject *storeFieldsLabelData() const { return m_storeFieldsLabelData; }
    void setStoreFieldsLabelData(QObject *store) { m_storeFieldsLabelData = store; }

    const TOnEndTransactionEvent &onEndTransaction() const { return m_onEnd; }
    void setOnEndTransaction(TOnEndTransactionEvent handler) { m_onEnd = std::move(handler); }
    const TOnStartTransactionEvent &onStartTransaction() const { return m_onStart; }
    void setOnStartTransaction(TOnStartTransactionEvent handler) { m_onStart = std::move(handler); }
    const TOnAllowStartTransactionEvent &onAllowStartTransaction() const { return m_onAllow; }
    void setOnAllowStartTransaction(TOnAllowStartTransactionEvent handler) { m_onAllow = std::move(handler); }

    // Appends the filters the user may see to the list's items.
    virtual bool GetListFilters(QObject *dbFilterSQL, const QString &formSource, const QString &filterComponent,
                                QComboBox *listFilters)
        = 0;
    // One save operation on the list's selected filter (none for the two
    // "save as"). Saved and IDSaved (-1 after a removal) tell what was done;
    // the answer is always false.
    virtual bool SaveFilter(const QString &formSource, const QString &formCaption, const QString &filterComponent,
                            TOperationSaveFilter operation, QComboBox *listFilters, bool &saved, int &idSaved,
                            const QString &dbFilterPanelStr, const QString &dbSortPanelStr, const QString &filterName)
        = 0;
    // The plain stored texts; empty when the filter is not found.
    virtual QString LoadFilterStr(int filterID) = 0;
    virtual QString LoadSortStr(int filterID) = 0;

    bool StartTransaction();
    void EndTransaction(bool commit);

private:
    QString m_userName;
    QString m_systemOwner;
    bool m_userIsAdmin = false;
    QPointer<QObject> m_storeFieldsLabelData;
    TOnEndTransactionEvent m_onEnd;
    TOnStartTransactionEvent m_onStart;
    TOnAllowStartTransactionEvent m_onAllow;
};

// The store over table RPFILTRO of the local database, through the
// transaction the host's events start and end. Values are bound as
// parameters; a failed write is rolled back and reported.
class TQNFilterDataCDS : public TQNFilterData
{
    Q_OBJECT

public:
    // Asks a filter's name and public flag; false: cancelled.
    using TAskFilterName = std::function<bool(QString &name, bool &publico)>;

    using TQNFilterData::TQNFilterData;

    // The transaction the queries run in (the main connection's default one).
    FbTransaction *transaction() const { return m_transaction; }
    void setTransaction(FbTransaction *transaction) { m_transaction = transaction; }
    // Replaces the save dialog (tests); empty: TFQNFilterDataSave.
    void setAskFilterName(TAskFilterName ask) { m_ask = std::move(ask); }

    bool GetListFilters(QObject *dbFilterSQL, const QString &formSource, const QString &filterComponent,
                        QComboBox *listFilters) override;
    bool SaveFilter(const QString &formSource, const QString &formCaption, const QString &filterComponent,
                    TOperationSaveFilter operation, QComboBox *listFilters, bool &saved, int &idSaved,
                    const QString &dbFilterPanelStr, const QString &dbSortPanelStr, const QString &filterName) override;
    QString LoadFilterStr(int filterID) override;
    QString LoadSortStr(int filterID) override;

private:
    bool checkQuery() const;
    bool askName(QString &name, bool &publico);
    QString loadColumn(int filterID, const QString &column);

    FbTransaction *m_transaction = nullptr;
    TAskFilterName m_ask;
};

// The save dialog: the filter's name and whether it is public.
class TFQNFilterDataSave : public QDialog
{
    Q_OBJECT

public:
    explicit TFQNFilterDataSave(QWidget *parent = nullptr);

    QLineEdit *const edNomeFiltro;
    QCheckBox *const chPublico;
    QPushButton *const bOk;
    QPushButton *const bCancela;

    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;
};
