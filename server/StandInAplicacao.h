#pragma once

#include "platform/data/FbTransaction.h"
#include "platform/middleware/Wire.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>

class FbAttachment;
class FbStatement;
class TStandInTables;
struct TStagedSend;
struct TStagedTable;
struct TStandInUser;

// One send applied: each staged row checked against the company as it was
// before the send (the row it replaces and its links the sender's, its key
// not another device's) and written, all in one database transaction with
// the record of the send finished. Lives for one "Finalizar TRANSACAO". The
// tables' change dates move after (MoverDatasTabelas): sends applied side
// by side would each wait for the other's date row.
class TSendApply
{
public:
    TSendApply(FbAttachment &database, TStandInTables &tables, const TStandInUser &user, const TStagedSend &staging);
    ~TSendApply();

    // Applies the send and commits; the answer refusing it (nothing written), or empty.
    Wire::Params apply();

private:
    // The statement of a text on the read transaction, prepared once.
    FbStatement &statement(const QString &sql);
    // Whether a row of the send's own `table` holds `value` in `column`.
    bool sent(const QString &table, const QString &column, const QVariant &value);
    // Why a staged row may not be written, or empty: the row it replaces and
    // each of its links must be the sender's (checked on the state before
    // the send, and against the send's own rows).
    QString refusal(const TStagedTable &table, QVariantList &row);
    // Whether the row of `parent` whose `columns` hold `values` may be
    // written or hung off by the sender, as the company has it before the send.
    bool permittedRow(const QString &parent, const QString &alias, const QStringList &columns,
                      const QVariantList &values);
    // A client-made (negative) key another user or equipment stored first is
    // an edit when the company's row is the sender's to write and the
    // sender's equipment was served the table after the key was stored (a
    // key stored with no moment: whenever it was served); else it is a
    // clash: the answer naming it. A new key is recorded as this sender's.
    Wire::Params keyTaken(const QString &table, const QString &column, const QVariant &key);
    // Writes a staged table's rows, each checked first: the answer refusing
    // the first row refused, or empty.
    Wire::Params writeTable(const TStagedTable &table);

    TStandInTables &m_tables;
    const TStandInUser &m_user;
    const TStagedSend &m_staging;
    FbTransaction m_read; // the company before the send
    FbTransaction m_write;
    QHash<QString, std::shared_ptr<FbStatement>> m_statements; // on m_read, by text
    QHash<QString, QSet<QString>> m_values; // of the send's rows, by table and column
    // The keys' origins and the tables served, on m_write.
    std::unique_ptr<FbStatement> m_origin, m_record, m_served;
};

// Moves the change date of each table of a send applied, in a transaction
// of its own, so that the notebooks reload them. Once its rows are
// committed: a notebook that reads the rows before the date reads them again.
void MoverDatasTabelas(FbAttachment &database, const TStagedSend &staging);
