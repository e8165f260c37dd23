#pragma once

#include <QString>
#include <QStringView>

class DataSet;
class FbStatement;

// The states of the marker column of a sent table (the catalogue's
// ColumnSyncronism, ID_SINCRONISMO), named here once. Any other value is the
// number of the send transaction that stamped the row: sent, or being sent.
//
// A row is marked for sending only through MarcarParaEnvio; tools/
// check-sync-marks refuses a client file that writes the waiting value
// itself.
namespace EstadoSincronismo {

// The marker column of every sent table.
inline const QString Coluna = QStringLiteral("ID_SINCRONISMO");

// Made or changed on this machine: waits to be sent.
inline constexpr qint64 Aguardando = -1;
// As the server gave it: nothing to send.
inline constexpr qint64 Recebido = 0;
// A load composed and not yet released: never sent.
inline constexpr qint64 CargaComposta = 1;
// A load released for sending waits like any other row.
inline constexpr qint64 CargaLiberada = Aguardando;

// The marker read: the row waits to be sent.
constexpr bool AguardaEnvio(qint64 estado)
{
    return estado == Aguardando;
}
// The row is on the server or on its way: received, or stamped by a send.
constexpr bool Enviado(qint64 estado)
{
    return estado != Aguardando && estado != CargaComposta;
}

// Marks the current row of a dataset in edit or insert for sending.
void MarcarParaEnvio(DataSet &linha);
// Gives a statement's parameter `parametro` the waiting value, for the marker
// column an insert or update writes.
void MarcarParaEnvio(FbStatement &comando, QStringView parametro);

// The SQL condition that `coluna` (a marker column, qualified as the
// statement needs) holds the waiting value.
QString SqlAguardando(const QString &coluna);

} // namespace EstadoSincronismo
