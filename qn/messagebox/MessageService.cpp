/*
 * Each call fills one MessageRequest, with its text already in the user's wording, and hands it to
 * answer, which chooses between the handler set here and the program's box. Confirm is a Mensagem
 * with two buttons.
 */
#include "qn/messagebox/MessageService.h"

#include "platform/Exception.h"
#include "qn/messagebox/MessageTexts.h"

using namespace QNMessageDlg;

int TMessageService::answer(const MessageRequest &request) const
{
    return m_messages ? m_messages(request) : Answer(request);
}

int TMessageService::Mensagem(const QString &text, TMsgDlgType kind, TMsgDlgButtons buttons,
                              TMsgDlgBtn defaultButton) const
{
    MessageRequest request;
    request.text = RetiraMensagem(text);
    request.detail = DetalheMensagem(text);
    request.kind = kind;
    request.buttons = buttons;
    request.defaultButton = defaultButton;
    return answer(request);
}

int TMessageService::MensagemDetalhada(const QString &text, const QString &detail, TMsgDlgType kind) const
{
    MessageRequest request;
    request.text = RetiraMensagem(text);
    // Passed on untouched; only the message is cleaned.
    request.detail = detail;
    request.kind = kind;
    request.buttons = mbOK;
    return answer(request);
}

void TMessageService::ShowError(const Exception &error, TMsgDlgType kind) const
{
    MessageRequest request;
    request.text = MensagemErro(error);
    request.kind = kind;
    request.buttons = mbOK;
    // A text that the wording left unchanged gets no detail, as it would only repeat the message.
    if (error.message() != request.text)
        request.detail = error.message();
    answer(request);
}

bool TMessageService::Confirm(const QString &question, TMsgDlgBtn defaultButton) const
{
    // Any result other than mrYes, the close box's mrCancel included, counts as no.
    return Mensagem(question, mtConfirmation, mbYes | mbNo, defaultButton) == mrYes;
}
