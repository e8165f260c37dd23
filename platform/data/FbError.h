#pragma once

#include "platform/Exception.h"

#include <QList>

namespace Firebird {
class IStatus;
}

// An error reported by the Firebird engine (or a value the engine would
// refuse). The message keeps the engine's text in the layout the shell's
// error clean-up reads:
//
//   ISC ERROR CODE:<code>
//
//   ISC ERROR MESSAGE:
//   <the engine's formatted status text>
//
//   STATEMENT:
//   <the SQL, empty when none>
//
// Failures a screen answers in its own words are told apart by kind(), from
// the engine's codes (never from its text).
class FbError : public Exception
{
public:
    enum class Kind {
        Other,
        UniqueViolation, // a primary or unique key already holds the value
        ForeignKeyViolation, // a reference to a missing row, or to a row still referred to
        LockConflict, // another transaction changed or locked the row (update conflict, deadlock)
        RecordChanged, // an update or delete by key found no row: changed or deleted meanwhile
    };

    // codes: every isc_arg_gds code of the status vector, in order (iscCode
    // first); empty means iscCode alone.
    FbError(qint64 iscCode, int sqlCode, QString engineText, QString statement, QList<qint64> codes = {});

    // From a failed call's status; statement is the SQL being run, if any.
    static FbError fromStatus(const Firebird::IStatus &status, const QString &statement = {});
    // An update or delete of one row by its key that touched no row.
    static FbError recordChanged(const QString &statement);

    // The kind the codes make; a key violation wins over the lock conflict
    // that may come with it.
    static Kind kindOf(const QList<qint64> &codes);
    Kind kind() const { return m_kind; }
    const QList<qint64> &codes() const { return m_codes; }

    // The primary code (the first isc_arg_gds of the status), e.g. 335544665.
    qint64 iscCode() const { return m_iscCode; }
    // The SQLCODE the engine maps the status to, e.g. -803.
    int sqlCode() const { return m_sqlCode; }
    // The status text alone, as IUtil::formatStatus gives it.
    const QString &engineText() const { return m_engineText; }
    const QString &statement() const { return m_statement; }

    // A value refused for a column or parameter (out of range, too long):
    // its name, the greatest value or length it holds ("21.474.836,47",
    // "250") and, once the dataset that stored it has said, the field's
    // caption. Empty when the engine itself refused.
    const QString &column() const { return m_column; }
    const QString &limit() const { return m_limit; }
    const QString &caption() const { return m_caption; }
    void setRefusedValue(QString column, QString limit);
    void setCaption(QString caption) { m_caption = std::move(caption); }
    // The table a key violation names, from the engine's text ("on table
    // \"PEDIDO\""); empty when none.
    QString table() const;

private:
    Kind m_kind;
    QList<qint64> m_codes;
    qint64 m_iscCode;
    int m_sqlCode;
    QString m_engineText;
    QString m_statement;
    QString m_column;
    QString m_limit;
    QString m_caption;
};
