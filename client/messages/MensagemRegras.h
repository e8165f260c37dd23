#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class FbTransaction;

// The logged user as the messages see him: his USUARIO row.
struct TUsuarioMensagem
{
    qint64 ID_USUARIO = 0;
    QString LOGIN;
    QString NOME;
};

// The rules of the message centre without widgets.
namespace MensagemRegras {

inline const QString CaixaRecebida = QStringLiteral("RECEBIDA");
inline const QString CaixaEnviada = QStringLiteral("ENVIADA");

// The list of one box: parameters DT_INICIO, DT_FIM (dates, both included
// on the date part of DH_MENSAGEM), ID_USUARIO and CAIXA ("RECEBIDA" or
// "ENVIADA"); newest first.
QString SqlMensagens();

// The logged user's unread recipient rows.
int ContarNaoLidas(FbTransaction &transacao, qint64 idUsuario);
// The refusal to close with unread messages; empty when there are none.
QString MensagemNaoLidas(int quantidade);

// What the centre's actions may do.
struct THabilitacao
{
    bool NovaMensagem = false;
    bool Visualizar = false;
    bool Remover = false;
    bool Imprimir = false;
    bool Encaminhar = false;
    bool Selecionar = true;
    bool Responder = false;
    bool ResponderTodos = false;
};
THabilitacao Habilitacao(bool listaAberta, bool temLinhas, bool caixaEntrada);

// A message picked for removal: its key and synchronisation marker.
struct TMensagemRemovida
{
    QVariant ID_MENSAGEM;
    QVariant ID_SINCRONISMO;
};

inline const QString ErroSincronizada
    = QStringLiteral("Esta mensagem foi sincronizada com a empresa, a mesma não poderá ser excluída.");

// The refusal of the removal, empty when every message may go: only
// messages written here and not yet sent (marker -1) are removed; a
// synchronised or stamped one never is.
QString VerificarRemocao(const QList<TMensagemRemovida> &mensagens);
// Deletes the messages with their recipient and attachment rows, in the
// transaction (not committed).
void ExcluirMensagens(FbTransaction &transacao, const QList<TMensagemRemovida> &mensagens);

} // namespace MensagemRegras
