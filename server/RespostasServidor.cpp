/*
 * Shapes what the server sends back: a coded answer, an error body, the HTTP reply itself, and the
 * status and text for a request that threw. failureAnswer sorts the current exception and wraps
 * its text with errorBody; sendReply deflates and writes a body already encoded.
 */
#include "server/RespostasServidor.h"

#include "platform/Exception.h"

#include <QHttpServerResponder>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace StandIn {

Wire::Params answer(const QString &text)
{
    return { { Resposta, text } };
}

QByteArray errorBody(const QString &text)
{
    return Wire::encodeMap({ { u"erro"_s, text } });
}

void sendReply(QHttpServerResponder &to, int status, const QByteArray &reply, int retryAfter)
{
    const auto code = QHttpServerResponder::StatusCode(status);
    // Retry-After is sent only for a positive wait; the default of 0 leaves the header out.
    if (retryAfter > 0)
        to.write(Wire::deflate(reply),
                 { { "Content-Type", "application/cbor" },
                   { "Content-Encoding", "deflate" },
                   { "Retry-After", QByteArray::number(retryAfter) } },
                 code);
    else
        to.write(Wire::deflate(reply), { { "Content-Type", "application/cbor" }, { "Content-Encoding", "deflate" } },
                 code);
}

std::pair<int, QByteArray> failureAnswer(const QString &path)
{
    try {
        // Rethrows the exception being handled so the handlers below can sort it by type. Outside
        // a catch block there is none, and the bare throw would end the program.
        throw;
    } catch (const Refused &refused) {
        // Only these statuses are logged; other refusals are answered without a log line.
        if (refused.status == 413 || refused.status == 400 || refused.status == 409 || refused.status == 503)
            qWarning("Pedido recusado em %s: %s", qPrintable(path), qPrintable(refused.text));
        return { refused.status, errorBody(refused.text) };
    } catch (const Wire::Malformed &error) {
        // Rows sent within a request, read only when they are taken.
        qWarning("Pedido recusado em %s: malformado (%s)", qPrintable(path), qPrintable(error.part()));
        return { 400, errorBody(u"Pedido malformado (%1)."_s.arg(error.part())) };
    } catch (const std::exception &error) {
        // The engine's words and statement stay here, under an id the user can quote.
        const QString id = QString::number(QRandomGenerator::global()->generate(), 16).toUpper();
        // An Exception carries its text as a QString in message(); other types offer only what().
        const auto *known = dynamic_cast<const Exception *>(&error);
        qWarning("Erro interno %s em %s: %s", qPrintable(id), qPrintable(path),
                 known ? qPrintable(known->message()) : error.what());
        return { 500,
                 errorBody(u"Erro interno do servidor (ocorrência %1): tente novamente; persistindo, informe "
                           u"o suporte."_s.arg(id)) };
    }
}

} // namespace StandIn
