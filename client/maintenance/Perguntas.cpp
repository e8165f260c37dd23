/*
 * Passes each question or message to a message service object created for that call alone, so no
 * state is kept between calls.
 */
#include "client/maintenance/Perguntas.h"

#include "qn/messagebox/MessageService.h"

using namespace QNMessageDlg;

bool Perguntas::ConfirmarNao(const QString &pergunta)
{
    return TMessageService().Confirm(pergunta, mbNo);
}

void Perguntas::Aviso(const QString &texto)
{
    Mensagem(texto, mtWarning);
}

void Perguntas::Mensagem(const QString &texto, TMsgDlgType tipo)
{
    TMessageService().Mensagem(texto, tipo);
}
