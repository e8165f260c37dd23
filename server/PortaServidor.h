#pragma once

#include <QAbstractSocket>
#include <QString>

// The port a --porta text names: a whole number from 0 to 65535, 0 meaning
// any free port; throws Exception with the Portuguese refusal otherwise.
quint16 PortaServidor(const QString &texto);

// Why listening on the port failed, in Portuguese, in a sentence.
QString EscutaRecusada(quint16 porta, QAbstractSocket::SocketError erro);
