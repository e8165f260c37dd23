#pragma once

#include "platform/Exception.h"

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
class FbError : public Exception
{
public:
    FbError(qint64 iscCode, int sqlCode, QString engineText, QString statement);

    // From a failed call's status; statement is the SQL being run, if any.
    static FbError fromStatus(const Firebird::IStatus &status, const QString &statement = {});

    // The primary code (the first isc_arg_gds of the status), e.g. 335544665.
    qint64 iscCode() const { return m_iscCode; }
    // The SQLCODE the engine maps the status to, e.g. -803.
    int sqlCode() const { return m_sqlCode; }
    // The status text alone, as IUtil::formatStatus gives it.
    const QString &engineText() const { return m_engineText; }
    const QString &statement() const { return m_statement; }

private:
    qint64 m_iscCode;
    int m_sqlCode;
    QString m_engineText;
    QString m_statement;
};
