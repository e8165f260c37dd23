#pragma once

#include "qn/messagebox/MessageKinds.h"

class Exception;

// The one road by which a form tells the user something or asks a Yes/No
// question: the handler given, else QNMessageDlg::Answer (the program's
// message box, which the program installs). QtCore only, so the rules
// libraries declare it without widgets. The screen context is one; a form
// that needs nothing else of it (the settings dialog, the update check)
// receives this part alone. A small value: a copy keeps the handler.
//
// Tests answer through setMessages or, for the program's box, through
// QNMessageDlg::ScopedHandler (MessageAnswers).
class TMessageService
{
public:
    // Shows a message (cleaned as the message box cleans every text) and
    // answers the result code.
    int Mensagem(const QString &text, QNMessageDlg::TMsgDlgType kind,
                 QNMessageDlg::TMsgDlgButtons buttons = QNMessageDlg::mbOK,
                 QNMessageDlg::TMsgDlgBtn defaultButton = QNMessageDlg::mbOK) const;
    // A message (with OK) whose technical text of its own is kept behind "Detalhes".
    int MensagemDetalhada(const QString &text, const QString &detail, QNMessageDlg::TMsgDlgType kind) const;
    // An error as the user sees it (QNMessageDlg::MensagemErro), its whole
    // text behind "Detalhes".
    void ShowError(const Exception &error, QNMessageDlg::TMsgDlgType kind = QNMessageDlg::mtError) const;
    // Yes/No question; true on Yes.
    bool Confirm(const QString &question, QNMessageDlg::TMsgDlgBtn defaultButton) const;
    void setMessages(QNMessageDlg::Handler handler) { m_messages = std::move(handler); }

private:
    int answer(const QNMessageDlg::MessageRequest &request) const;

    QNMessageDlg::Handler m_messages;
};
