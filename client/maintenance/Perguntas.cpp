#include "client/maintenance/Perguntas.h"

#include "qn/messagebox/MessageService.h"

using namespace QNMessageDlg;

bool Perguntas::ConfirmarNao(const QString &pergunta)
{
    return TMessageService().Confirm(pergunta, mbNo);
}

void Perguntas::Aviso(const QString &texto)
{
    TMessageService().Mensagem(texto, mtWarning);
}
