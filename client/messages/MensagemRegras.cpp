/*
 * Gives the message list its query, unread count, enabled actions and removal rules, and keeps no
 * state between calls. Methods that touch the database work in the caller's transaction and leave
 * the commit to it. Removal takes two calls in order: VerificarRemocao answers a refusal or an
 * empty text, and ExcluirMensagens deletes without repeating that check.
 */
#include "client/messages/MensagemRegras.h"

#include "schema/EstadoSincronismo.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"

using namespace Qt::StringLiterals;

// Each half of the UNION ALL tests :CAIXA against its own constant, so only the chosen box yields
// rows. Both halves must keep the same columns in the same order; the NULL casts fill those a box
// lacks. ORDER BY 10 means DH_MENSAGEM by position, newest first, so a column inserted before it
// would change the sorting.
QString MensagemRegras::SqlMensagens()
{
    // The columns of MENSAGEM, then those of the box.
    static const QString mensagem = u"M.ID_MENSAGEM, M.ID_ATENDIMENTO, M.ID_REMETENTE, M.DH_ENVIO, M.TIPO_MENSAGEM, "
                                    u"M.ASSUNTO, M.TEXTO, M.DH_MENSAGEM, M.PRIORIDADE_MENSAGEM, M.ID_SINCRONISMO"_s;
    static const QString anexos
        = u"(SELECT COUNT(*) FROM ANEXO A WHERE A.ID_MENSAGEM = M.ID_MENSAGEM) AS QUANT_ANEXOS"_s;
    // The period's days as a range of the column, so that the sender's index
    // reads only the messages of the period.
    static const QString periodo = u"M.DH_MENSAGEM >= CAST(:DT_INICIO AS DATE) "
                                   u"AND M.DH_MENSAGEM < DATEADD(1 DAY TO CAST(:DT_FIM AS DATE))"_s;
    // The period includes its whole last day: with both dates on 5 March it runs from 5 March
    // 00:00 up to, but not including, 6 March 00:00.
    return u"SELECT CAST(0 AS SMALLINT) AS SELECTED, CAST('RECEBIDA' AS VARCHAR(8)) AS TIPO, "_s + mensagem
        + u", D.BO_LIDA, D.DH_RECEBIMENTO, D.DH_LEITURA, R.NOME AS USUARIO_ENVIOU, "
          u"CAST(NULL AS VARCHAR(4000)) AS DESTINATARIO, "_s
        + anexos
        // The recipient's rows lead, through his index: "+ 0" keeps the
        // planner from starting at MENSAGEM, which it does when the users
        // are few whatever the messages.
        + u" FROM MENSAGEM_DESTINO D "
          u"JOIN MENSAGEM M ON M.ID_MENSAGEM = D.ID_MENSAGEM + 0 "
          u"JOIN USUARIO U ON U.ID_USUARIO = D.ID_DESTINATARIO "
          u"JOIN USUARIO R ON R.ID_USUARIO = M.ID_REMETENTE "
          u"WHERE CAST(:CAIXA AS VARCHAR(8)) = 'RECEBIDA' AND D.ID_DESTINATARIO = :ID_USUARIO AND "_s
        + periodo
        + u" UNION ALL "
          u"SELECT CAST(0 AS SMALLINT), CAST('ENVIADA' AS VARCHAR(8)), "_s
        + mensagem
        + u", CAST(NULL AS VARCHAR(1)), CAST(NULL AS TIMESTAMP), CAST(NULL AS TIMESTAMP), "
          u"CAST(NULL AS VARCHAR(250)), "
          u"CAST((SELECT LIST(TRIM(D.NOME_EMAIL), ',') FROM MENSAGEM_DESTINO D "
          u"WHERE D.ID_MENSAGEM = M.ID_MENSAGEM) AS VARCHAR(4000)), "_s
        + anexos
        + u" FROM MENSAGEM M "
          u"JOIN USUARIO U ON U.ID_USUARIO = M.ID_REMETENTE "
          u"WHERE CAST(:CAIXA AS VARCHAR(8)) = 'ENVIADA' AND M.ID_REMETENTE = :ID_USUARIO AND "_s
        + periodo + u" ORDER BY 10 DESC"_s;
}

int MensagemRegras::ContarNaoLidas(FbTransaction &transacao, qint64 idUsuario)
{
    FbStatement consulta(transacao,
                         u"SELECT COUNT(*) FROM MENSAGEM_DESTINO "
                         u"WHERE BO_LIDA = 'N' AND ID_DESTINATARIO = :ID_USUARIO"_s);
    consulta.setInt64(u"ID_USUARIO", idUsuario);
    consulta.open();
    // COUNT(*) gives one row even when nothing matches, so the fetch needs no test and the answer
    // is 0.
    consulta.fetch();
    return int(consulta.getInt64(0));
}

QString MensagemRegras::MensagemNaoLidas(int quantidade)
{
    if (quantidade <= 0)
        return {};
    return u"Você possui "_s + QString::number(quantidade)
        + u" mensagem(ns) não lida(s) na sua caixa de entrada. É obrigatório ler para continuar!"_s;
}

// With the list closed only Selecionar is true; an open but empty list adds NovaMensagem.
MensagemRegras::THabilitacao MensagemRegras::Habilitacao(bool listaAberta, bool temLinhas, bool caixaEntrada)
{
    THabilitacao h;
    h.NovaMensagem = listaAberta;
    h.Visualizar = h.Remover = h.Imprimir = h.Encaminhar = listaAberta && temLinhas;
    h.Selecionar = true;
    h.Responder = h.ResponderTodos = listaAberta && temLinhas && caixaEntrada;
    return h;
}

// One message refuses the whole batch: a null ID_SINCRONISMO, or one that AguardaEnvio rejects, is
// enough. An empty list passes.
QString MensagemRegras::VerificarRemocao(const QList<TMensagemRemovida> &mensagens)
{
    for (const TMensagemRemovida &mensagem : mensagens)
        if (!mensagem.ID_SINCRONISMO.isValid()
            || !EstadoSincronismo::AguardaEnvio(mensagem.ID_SINCRONISMO.toLongLong()))
            return ErroSincronizada;
    return {};
}

// Recipients and attachments go before the message their ID_MENSAGEM points to. The three
// statements are reused for each message with a new id.
void MensagemRegras::ExcluirMensagens(FbTransaction &transacao, const QList<TMensagemRemovida> &mensagens)
{
    FbStatement destinos(transacao, u"DELETE FROM MENSAGEM_DESTINO WHERE ID_MENSAGEM = :ID_MENSAGEM"_s);
    FbStatement anexos(transacao, u"DELETE FROM ANEXO WHERE ID_MENSAGEM = :ID_MENSAGEM"_s);
    FbStatement mensagem(transacao, u"DELETE FROM MENSAGEM WHERE ID_MENSAGEM = :ID_MENSAGEM"_s);
    for (const TMensagemRemovida &removida : mensagens)
        for (FbStatement *comando : { &destinos, &anexos, &mensagem }) {
            comando->setValue(u"ID_MENSAGEM", removida.ID_MENSAGEM);
            comando->execute();
        }
}
