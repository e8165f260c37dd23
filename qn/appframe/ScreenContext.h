#pragma once

#include "qn/messagebox/QNMessageDlg.h"
#include "qn/utils/QNIdGenerator.h"

#include <QDateTime>

#include <functional>

class Exception;
class FbAttachment;
class FbTransaction;

// What every screen receives in its constructor, so that it never reaches
// for a global: the database attachment, the transaction the screens share
// (the one their datasets read and store in, committed by Save), new keys
// (GerarNovoId), the clock and the message service. A small value: copies
// share the attachment and transaction, which must outlive them.
//
// The clock and the message service are the program's (QNClock, the message
// box) unless replaced; tests replace them here or through QNClock::Fixed
// and QNMessageDlg::ScopedHandler.
class TScreenContext
{
public:
    using Clock = std::function<QDateTime()>;

    // The attachment's default transaction is the shared one unless given.
    explicit TScreenContext(FbAttachment &attachment, FbTransaction *transaction = nullptr);

    FbAttachment &attachment() const { return *m_attachment; }
    FbTransaction &transaction() const { return *m_transaction; }

    // A new negative time-based key, never the same twice in the process.
    double GerarNovoId() const;

    QDateTime now() const;
    QDate today() const { return now().date(); }
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // Shows a message (cleaned as the message box cleans every text) and
    // answers the result code.
    int Mensagem(const QString &text, QNMessageDlg::TMsgDlgType kind,
                 QNMessageDlg::TMsgDlgButtons buttons = QNMessageDlg::mbOK,
                 QNMessageDlg::TMsgDlgBtn defaultButton = QNMessageDlg::mbOK) const;
    // An error as the user sees it (QNMessageDlg::MensagemErro), its whole
    // text behind "Detalhes".
    void ShowError(const Exception &error, QNMessageDlg::TMsgDlgType kind = QNMessageDlg::mtError) const;
    // Yes/No question; true on Yes.
    bool Confirm(const QString &question, QNMessageDlg::TMsgDlgBtn defaultButton) const;
    void setMessages(QNMessageDlg::Handler handler) { m_messages = std::move(handler); }

private:
    FbAttachment *m_attachment;
    FbTransaction *m_transaction;
    Clock m_clock;
    QNMessageDlg::Handler m_messages;
};
