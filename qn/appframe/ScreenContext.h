#pragma once

#include "qn/appframe/DataContext.h"
#include "qn/messagebox/MessageService.h"

// What every screen receives in its constructor, so that it never reaches
// for a global: the database attachment, the transaction the screens share
// (the one their datasets read and store in, committed by Save), new keys
// (GerarNovoId), the clock (the TDataContext it is, which a screen's data
// module takes) and the message service (Mensagem, ShowError, Confirm: the
// TMessageService it is). A small value: copies share the attachment and
// transaction, which must outlive them.
//
// The clock and the message service are the program's (QNClock, the message
// box) unless replaced; tests replace them here or through QNClock::Fixed
// and QNMessageDlg::ScopedHandler.
class TScreenContext : public TDataContext, public TMessageService
{
public:
    // The attachment's default transaction is the shared one unless given.
    explicit TScreenContext(FbAttachment &attachment, FbTransaction *transaction = nullptr)
        : TDataContext(attachment, transaction)
    {
    }

    // This context over another transaction of its attachment: clock, region
    // and messages stay (a screen that works in a transaction of its own).
    TScreenContext withTransaction(FbTransaction &transaction) const
    {
        TScreenContext copy(*this);
        copy.m_transaction = &transaction;
        return copy;
    }
};
