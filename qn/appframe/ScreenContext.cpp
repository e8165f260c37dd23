#include "qn/appframe/ScreenContext.h"

#include "platform/Exception.h"
#include "platform/data/FbAttachment.h"
#include "qn/utils/QNClock.h"

using namespace QNMessageDlg;

TScreenContext::TScreenContext(FbAttachment &attachment, FbTransaction *transaction)
    : m_attachment(&attachment)
    , m_transaction(transaction ? transaction : &attachment.defaultTransaction())
{
}

double TScreenContext::GerarNovoId() const
{
    return TQNIdGenerator([this] { return now(); }).GerarNovoId();
}

QDateTime TScreenContext::now() const
{
    return m_clock ? m_clock() : QNClock::now();
}

int TScreenContext::Mensagem(const QString &text, TMsgDlgType kind, TMsgDlgButtons buttons,
                             TMsgDlgBtn defaultButton) const
{
    if (!m_messages)
        return MensagemDlg(text, kind, buttons, 0, defaultButton);
    MessageRequest request;
    request.text = RetiraMensagem(text);
    request.kind = kind;
    request.buttons = buttons;
    request.defaultButton = defaultButton;
    return m_messages(request);
}

void TScreenContext::ShowError(const Exception &error, TMsgDlgType kind) const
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

bool TScreenContext::Confirm(const QString &question, TMsgDlgBtn defaultButton) const
{
    return Mensagem(question, mtConfirmation, mbYes | mbNo, defaultButton) == mrYes;
}
