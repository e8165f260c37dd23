#pragma once

#include "qn/search/designer/QNSearchDesignerData.h"

#include <QObject>

#include <functional>

class FbStatement;
class FbTransaction;
struct TQNDataPacket;

// The catalogue of stored searches over RPCONSULTA (one row per search) and
// RPCONSULTACAMPOS (the fields a search offers), in the local database.
//
// Every write runs in `Transaction` between OnStartTransaction and
// OnEndTransaction (commit or roll back), through which the application
// drives its database transaction; the write itself is bracketed by a
// savepoint, so a failure leaves none of its statements behind whatever the
// handlers do. New IDs are one past the largest ever given (RPCONSULTAID
// remembers it), so a deleted search's ID is never given again. Deleting a
// search deletes its field rows with it.
//
// A model archive is a zip of "C"+nnnn+".XML" (the search row as a data
// packet), "C"+nnnn+"_C.XML" (its field rows; absent when none) and
// "ConfMod.ini" (section MODELO: NOME, RPCONSULTA, RPCONSULTACAMPOS).
// Importing extracts only those names into a private folder of its own.
class TQNSearchDesignerDataCDS : public QObject, public IQNSearchDesignerData
{
    Q_OBJECT
    Q_PROPERTY(FbTransaction *Transaction READ transaction WRITE setTransaction)
    Q_PROPERTY(QString ProviderName READ providerName WRITE setProviderName)
    Q_MOC_INCLUDE("platform/data/FbTransaction.h")
public:
    using StartTransactionHandler = std::function<void(QObject *sender, bool &started)>;
    using EndTransactionHandler = std::function<void(bool commit, QObject *sender)>;

    explicit TQNSearchDesignerDataCDS(QObject *owner = nullptr);
    ~TQNSearchDesignerDataCDS() override;

    // The connection the store reads and writes through.
    FbTransaction *transaction() const { return m_transaction; }
    void setTransaction(FbTransaction *transaction) { m_transaction = transaction; }
    const QString &providerName() const { return m_providerName; }
    void setProviderName(const QString &name) { m_providerName = name; }

    // The host's events that bracket every change.
    void setOnStartTransaction(StartTransactionHandler handler) { m_onStartTransaction = std::move(handler); }
    void setOnEndTransaction(EndTransactionHandler handler) { m_onEndTransaction = std::move(handler); }

    // OnStartTransaction's answer; false, with an error message, without it.
    bool StartTransaction();
    void EndTransaction(bool commit);

    bool AddNewFieldSearch(int SearchID, const QString &SearchField) override;
    int AddNewSearch(const QString &SearchName, const QString &SearchDescription, TQNSearchDesignerType SearchType,
                     const QString &UserName, const QString &FormName) override;
    bool ChangeSearchObject(int SearchID, const QString &SearchObject) override;
    bool DeleteFieldSearch(int SearchID, const QString &SearchField) override;
    bool DeleteSearch(int SearchID) override;
    bool EditSearch(int SearchID, const QString &SearchName, const QString &SearchDescription,
                    TQNSearchDesignerType SearchType, const QString &UserName, const QString &FormName) override;
    bool ExportSearchToZipFile(int SearchID, const QString &FileName, const QString &FolderTmp) override;
    QStringList GetListFieldsSearch(int SearchID) override;
    QList<TSearch> GetListSearch(TQNSearchDesignerType SearchType) override;
    QString GetSearchObjectStr(int SearchID) override;
    std::optional<TSearch> GetSearchProperties(int SearchID) override;
    int ImportSearchFromZipFile(const QString &FileName, const QString &FolderTmp, const QString &UserName) override;
    std::optional<TSearch> FindSearch(const QString &SearchName) override;

    // The SQL of a stored data search (its SQLSearch lines), from the bytes of
    // OBJETO_CONSULTA; empty for any other object.
    static QString StoredObjectSQL(const QByteArray &storedObject);

    // The archive entry names of a search: "C0007.XML", "C0007_C.XML".
    static QString SearchPacketName(int SearchID);
    static QString FieldsPacketName(int SearchID);

private:
    // The connection, or "Conexão do catálogo de consultas (...)" without one.
    FbTransaction &connection() const;
    bool searchExists(int SearchID);
    // searchExists, with the warning (or the error) when it is not.
    bool searchFound(int SearchID);
    // Runs `write` between the transaction events, inside a savepoint;
    // false (rolled back, error shown) when it raises.
    bool runWrite(const std::function<void()> &write);
    // One past the largest ID given so far; remembers it.
    int nextSearchId();
    static TSearch searchFromRow(const FbStatement &row);
    int storeImport(const TQNDataPacket &search, const TQNDataPacket *fields, const QString &UserName);
    FbTransaction *m_transaction = nullptr;
    QString m_providerName = QStringLiteral("ProviderDadosConsultas");
    StartTransactionHandler m_onStartTransaction;
    EndTransactionHandler m_onEndTransaction;
};
