/*
 * Turns a port's text into a number, throwing on what is not one, and words the reason when
 * listening fails.
 */
#include "server/PortaServidor.h"

#include "platform/Exception.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

quint16 PortaServidor(const QString &texto)
{
    // Digits only, because toUInt by itself also takes a plus sign or surrounding spaces.
    static const QRegularExpression digitos(u"^[0-9]{1,5}$"_s);
    // Text that does not match becomes 65536, one past the range, so "abc" and "70000" meet the
    // same refusal below.
    const uint porta = digitos.match(texto).hasMatch() ? texto.toUInt() : 65536;
    if (porta > 65535)
        throw Exception(
            u"Porta inválida: \"%1\". Informe um número inteiro de 0 a 65535 (0: qualquer porta livre)."_s.arg(texto));
    return quint16(porta);
}

QString EscutaRecusada(quint16 porta, QAbstractSocket::SocketError erro)
{
    const QString motivo = erro == QAbstractSocket::AddressInUseError ? u"já está em uso por outro programa"_s
        : erro == QAbstractSocket::SocketAccessError                  ? u"o sistema não permite usá-la"_s
        : erro == QAbstractSocket::SocketResourceError                ? u"faltam recursos do sistema"_s
                                                                      : u"o sistema recusou a escuta"_s;
    return u"Não foi possível escutar na porta %1: %2."_s.arg(porta).arg(motivo);
}
