#pragma once

#include "platform/middleware/Wire.h"

#include <QByteArray>
#include <QString>

#include <utility>

class QHttpServerResponder;

// What the stand-in answers, shared by its parts: a coded request's
// RESPOSTA, the body of an error, a request refused before it is handled.
namespace StandIn {

inline const QString Resposta = QStringLiteral("RESPOSTA");
inline const QString Ocupado = QStringLiteral("Servidor ocupado: tente novamente em instantes.");
constexpr int BusyRetrySeconds = 5;

// A coded request's answer: RESPOSTA = text.
Wire::Params answer(const QString &text);
// The body of a reply that is not 200: { "erro": text }.
QByteArray errorBody(const QString &text);

// Writes a reply: its body deflated; with a wait, the seconds to retry after.
void sendReply(QHttpServerResponder &to, int status, const QByteArray &reply, int retryAfter = 0);

// A request refused before it is handled: its status and its text.
struct Refused
{
    int status;
    QString text;
};

// The status and body a request that failed is answered with; called inside
// a handler, it rethrows what it does not know.
std::pair<int, QByteArray> failureAnswer(const QString &path);

} // namespace StandIn
