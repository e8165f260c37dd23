#include "qn/messagebox/MessageService.h"

#include "platform/Exception.h"

using namespace QNMessageDlg;

int TMessageService::Mensagem(const QString &text, TMsgDlgType kind, TMsgDlgButtons buttons,
                              TMsgDlgBtn defaultButton) const
{
    if (!m_messages)
        return MensagemDlg(text, kind, buttons, 0, defaultButton);
    MessageRequest request;
    request.text = RetiraMensagem(text);
    request.detail = DetalheMensagem(text);
    request.kind = kind;
    request.buttons = buttons;
    request.defaultButton = defaultButton;
    return m_messages(request);
}

void TMessageService::ShowError(const Exception &error, TMsgDlgType kind) const
{
    if (!m_messages) {
        MensagemDlg(error, kind, mbOK, 0, mbOK);
        return;
    }
    MessageRequest request;
    request.text = MensagemErro(error);
    request.kind = kind;
    request.buttons = mbOK;
    if (error.message() != request.text)
        request.detail = error.message();
    m_messages(request);
}

bool TMessageService::Confirm(const QString &question, TMsgDlgBtn defaultButton) const
{
    return Mensagem(question, mtConfirmation, mbYes | mbNo, defaultButton) == mrYes;
}
