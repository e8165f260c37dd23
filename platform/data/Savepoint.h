#pragma once

#include <QString>

class FbTransaction;

// A savepoint held for a scope: set when made; release() keeps the work
// done since; rollback(), or leaving the scope without either (an
// exception, an early return), takes that work back. Either ends it; a
// transaction ended in the meantime (commit, rollback) leaves nothing to do.
// The name is an SQL identifier of the caller's.
//
//     Savepoint ponto(transacao, u"EXCLUIR_ENDERECO"_s);
//     excluir(...); // raises: everything since the savepoint is undone
//     ponto.release();
class Savepoint
{
public:
    // Raises FbError.
    Savepoint(FbTransaction &transaction, const QString &name);
    ~Savepoint();
    Savepoint(const Savepoint &) = delete;
    Savepoint &operator=(const Savepoint &) = delete;

    // Keeps the work done since the savepoint. Raises FbError.
    void release();
    // Undoes the work done since the savepoint. Raises FbError.
    void rollback();
    // Keeps the work and commits the transaction, which goes on (the
    // savepoint ends with it). Raises FbError.
    void commitRetaining();

private:
    FbTransaction &m_transaction;
    const QString m_name;
    bool m_ended = false;
};
