/*
 * Ties the database to one equipment number: the first run stores it, later runs only compare, and
 * a different number stops with an exception.
 */
#include "client/sync/EquipamentoSincronizado.h"

#include "platform/Exception.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"

using namespace Qt::StringLiterals;

namespace EquipamentoSincronizado {

void Conferir(FbTransaction &transacao, qint64 equipamento)
{
    FbStatement consulta(transacao, u"SELECT FIRST 1 ID_EQUIPAMENTO FROM EQUIPAMENTO_SINCRONIZADO"_s);
    consulta.open();
    const bool guardado = consulta.fetch();
    // `guardado` tells an empty table from a stored 0. With 7 stored, 7 returns below and 8
    // throws.
    const qint64 anterior = guardado ? consulta.getInt64(0) : 0;
    consulta.close();
    if (guardado && anterior == equipamento)
        return;
    if (guardado)
        throw Exception(
            u"Este banco de dados foi sincronizado com o equipamento nº %1, e as configurações indicam o "
            u"equipamento nº %2. Nada foi enviado.\r"
            u"Volte o \"Nº Equipamento\" para %1 em \"Configurações\", ou confirme ali o nº %2 para recriar o "
            u"banco de dados (todos os dados não sincronizados serão perdidos)."_s.arg(anterior)
                .arg(equipamento));
    FbStatement guardar(transacao, u"INSERT INTO EQUIPAMENTO_SINCRONIZADO (ID_EQUIPAMENTO) VALUES (:E)"_s);
    guardar.setInt64(u"E", equipamento);
    guardar.execute();
    // Commits whatever else the caller had pending in this transaction too, and leaves it open for
    // further use.
    transacao.commitRetaining();
}

} // namespace EquipamentoSincronizado
