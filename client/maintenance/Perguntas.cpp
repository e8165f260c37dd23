#include "client/maintenance/Perguntas.h"

#include "qn/messagebox/QNMessageDlg.h"

using namespace QNMessageDlg;

bool Perguntas::ConfirmarNao(const QString &pergunta)
{
    return MensagemDlg(pergunta, mtConfirmation, mbYes | mbNo, 0, mbNo) == mrYes;
}

void Perguntas::Aviso(const QString &texto)
{
    MensagemDlg(texto, mtWarning, mbOK, 0, mbOK);
}
