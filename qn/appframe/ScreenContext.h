#pragma once

#include "qn/messagebox/MessageService.h"
#include "qn/utils/QNIdGenerator.h"

#include <QDateTime>

#include <functional>

class FbAttachment;
class FbTransaction;

// What every screen receives in its constructor, so that it never reaches
// for a global: the database attachment, the transaction the screens share
// (the one their datasets read and store in, committed by Save), new keys
// (GerarNovoId), the clock and the message service (Mensagem, ShowError,
// Confirm: the TMessageService it is). A small value: copies share the
// attachment and transaction, which must outlive them.
//
// The clock and the message service are the program's (QNClock, the message
// box) unless replaced; tests replace them here or through QNClock::Fixed
// and QNMessageDlg::ScopedHandler.
class TScreenContext : public TMessageService
{
public:
    using Clock = std::function<QDateTime()>;

    // The attachment's default transaction is the shared one unless given.
    explicit TScreenContext(FbAttachment &attachment, FbTransaction *transaction = nullptr);

    FbAttachment &attachment() const { return *m_attachment; }
    FbTransaction &transaction() const { return *m_transaction; }
    // This context over another transaction of its attachment: clock, region
    // and messages stay (a screen that works in a transaction of its own).
    TScreenContext withTransaction(FbTransaction &transaction) const
    {
        TScreenContext copy(*this);
        copy.m_transaction = &transaction;
        return copy;
    }

    // A new negative time-based key, never one given before on this
    // database (by this run or an earlier one). Raises FbError.
    double GerarNovoId() const;

    // The logged sales region, 0 while nobody is logged in: the main form's
    // unless replaced.
    using Regiao = std::function<qint64()>;
    qint64 idRegiaoLogado() const { return m_regiao ? m_regiao() : 0; }
    void setRegiaoLogada(Regiao regiao) { m_regiao = std::move(regiao); }

    QDateTime now() const;
    QDate today() const { return now().date(); }
    void setClock(Clock clock) { m_clock = std::move(clock); }

private:
    FbAttachment *m_attachment;
    FbTransaction *m_transaction;
    Clock m_clock;
    Regiao m_regiao;
};
