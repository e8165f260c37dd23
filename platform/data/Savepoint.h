#pragma once

#include <QString>

#include <optional>

class FbTransaction;

// A savepoint held for a scope: set when made; release() keeps the work
// done since; rollback(), or leaving the scope without either (an
// exception, an early return), takes that work back. Either ends it; a
// transaction ended in the meantime (commit, rollback, retaining or not)
// leaves nothing to do. The name is an SQL identifier of the caller's.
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
    // Neither ended nor outlived by its transaction.
    bool live() const;

    FbTransaction &m_transaction;
    const QString m_name;
    const quint64 m_ends; // the transaction's ends when set
    bool m_ended = false;
};

// A savepoint a module keeps across calls, for work begun on one event and
// kept or undone on another (an editor under its screen's savepoint: set
// when the editor opens, undone to when it is cancelled). set() sets it; set
// again, it replaces the one before, whose work stays. rollback() undoes the
// work since and keeps it set. Before the first set(), or once its
// transaction ended (commit, rollback, retaining or not), there is nothing to
// undo. Its end leaves the work to the transaction, as a screen closed leaves
// what its editors wrote.
//
//     HeldSavepoint m_ponto{ transacao, u"PONTO1"_s };
//     m_ponto.set();      // the editor opens
//     m_ponto.rollback(); // the editor cancelled
class HeldSavepoint
{
public:
    HeldSavepoint(FbTransaction &transaction, const QString &name);
    HeldSavepoint(const HeldSavepoint &) = delete;
    HeldSavepoint &operator=(const HeldSavepoint &) = delete;

    // Raise FbError.
    void set();
    void rollback();

private:
    FbTransaction &m_transaction;
    const QString m_name;
    std::optional<quint64> m_ends; // the transaction's ends when set
};
