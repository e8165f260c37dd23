/*
 * Writes the waiting value into a row's marker, a statement's parameter or an SQL condition such
 * as "ID_SINCRONISMO = -1", so that callers need not spell it out.
 */
#include "schema/EstadoSincronismo.h"

#include "platform/data/DataSet.h"
#include "platform/data/FbStatement.h"
#include "platform/data/Field.h"

namespace EstadoSincronismo {

void MarcarParaEnvio(DataSet &linha)
{
    linha.fieldByName(Coluna).setAsLargeInt(Aguardando);
}

void MarcarParaEnvio(FbStatement &comando, QStringView parametro)
{
    comando.setInt64(parametro, Aguardando);
}

QString SqlAguardando(const QString &coluna)
{
    return coluna + QStringLiteral(" = ") + QString::number(Aguardando);
}

} // namespace EstadoSincronismo
