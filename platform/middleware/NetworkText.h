#pragma once

#include <QNetworkReply>
#include <QString>

// Qt Network's error texts come in English: this says why a request failed
// in Portuguese, for the messages the user reads. The caller names the server.
namespace NetworkText {

// "conexão recusada pelo servidor.", "servidor não encontrado.", ...
QString Failure(QNetworkReply::NetworkError error);

} // namespace NetworkText
