#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class FbTransaction;

// The development-bank card's security code of an order, kept until the
// company server has the order: encrypted (AES-256-GCM, a random nonce per
// row, the order's key bound to the row) in the local table
// PEDIDO_CODIGO_CARTAO, which is never synchronised. The key lives in the
// user's keyring, else in a file only that user can read. The code itself
// goes to no log, message or column of the local database.
//
//     TCodigoSegurancaCartao codigos(transacao);
//     codigos.Guardar(idPedido, u"123"_s);
//     const std::optional<QString> codigo = codigos.Ler(idPedido);
// An order as the user knows it: "pedido nº 555 do cliente CLIENTE NOVO",
// as far as this database holds it.
QString DescreverPedido(FbTransaction &transacao, qint64 idPedido);

class TCodigoSegurancaCartao
{
public:
    // The key, read when first needed (ChaveLocal by default).
    explicit TCodigoSegurancaCartao(FbTransaction &transacao, std::function<QByteArray()> chave = ChaveLocal);

    // Replaces the order's code. Nothing is committed here.
    void Guardar(qint64 idPedido, const QString &codigo);
    // Empty when the order has none; raises Exception when the row does not
    // open with the key (another key, a changed row, a row of another order).
    std::optional<QString> Ler(qint64 idPedido);
    // The code of `origem` kept for `destino` too (a split order).
    void Copiar(qint64 origem, qint64 destino);
    // The code of `origem` kept for `destino` instead (an order given a new key).
    void Mover(qint64 origem, qint64 destino);
    // The codes of the orders the send `idSincronismo` took to the server.
    void ApagarEnviados(qint64 idSincronismo);

    // The local key: read from the keyring (or its file), made on first use,
    // once however many programs ask at the same time (they wait on a lock
    // file beside the key file). TAVIMOR_PASSWORD_STORE=file skips the keyring. Raises Exception when it
    // can be neither read nor kept.
    static QByteArray ChaveLocal();
    // The file used when no keyring answers.
    static QString ArquivoReserva();

private:
    const QByteArray &chave();

    FbTransaction &m_transacao;
    std::function<QByteArray()> m_fonteChave;
    QByteArray m_chave;
};
