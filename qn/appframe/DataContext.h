#pragma once

#include <QDateTime>

#include <functional>

class FbAttachment;
class FbTransaction;

// The part of a screen's context that its data needs, without widgets: the
// database attachment, the transaction the screens share, new keys
// (GerarNovoId), the logged region and the clock. A screen's data module
// takes it; the screen context is one. A small value: copies share the
// attachment and transaction, which must outlive them.
class TDataContext
{
public:
    using Clock = std::function<QDateTime()>;
    using Regiao = std::function<qint64()>;

    // The attachment's default transaction is the shared one unless given.
    explicit TDataContext(FbAttachment &attachment, FbTransaction *transaction = nullptr);

    FbAttachment &attachment() const { return *m_attachment; }
    FbTransaction &transaction() const { return *m_transaction; }

    // A new negative time-based key, never one given before on this
    // database (by this run or an earlier one). Raises FbError.
    double GerarNovoId() const;

    // The logged sales region, 0 while nobody is logged in: the main form's
    // unless replaced.
    qint64 idRegiaoLogado() const { return m_regiao ? m_regiao() : 0; }
    void setRegiaoLogada(Regiao regiao) { m_regiao = std::move(regiao); }

    // This context over another transaction of its attachment: clock and
    // region stay (a module that works in a transaction of its own).
    TDataContext withTransaction(FbTransaction &transaction) const
    {
        TDataContext copy(*this);
        copy.m_transaction = &transaction;
        return copy;
    }

    QDateTime now() const;
    QDate today() const { return now().date(); }
    void setClock(Clock clock) { m_clock = std::move(clock); }

protected:
    FbAttachment *m_attachment;
    FbTransaction *m_transaction;

private:
    Clock m_clock;
    Regiao m_regiao;
};
