/*
 * Ties the local database to one equipment number, kept in a one-column table: Conferir compares
 * it with the number about to be used, stores it on the first run and refuses a different one.
 */
#include "client/shell/EquipamentoSincronizado.h"

#include "platform/Exception.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"

using namespace Qt::StringLiterals;

namespace EquipamentoSincronizado {

std::optional<qint64> Guardado(FbTransaction &transacao)
{
    FbStatement consulta(transacao, u"SELECT FIRST 1 ID_EQUIPAMENTO FROM EQUIPAMENTO_SINCRONIZADO"_s);
    consulta.open();
    if (!consulta.fetch())
        return std::nullopt;
    return consulta.getInt64(0);
}

void Conferir(FbTransaction &transacao, qint64 equipamento)
{
    const std::optional<qint64> anterior = Guardado(transacao);
    // An empty optional equals no number, so a database without one goes on to the insert below.
    if (anterior == equipamento)
        return;
    // The waiting work goes under the number it was made for; only then may
    // the database be recreated for another.
    if (anterior)
        throw Exception(
            u"Este banco de dados foi sincronizado com o equipamento nº %1, e as configurações indicam o "
            u"equipamento nº %2. Nada foi enviado.\r"
            u"Para enviar os dados que aguardam envio, volte o \"Nº Equipamento\" para %1 em \"Configurações\" e "
            u"sincronize. Só depois confirme ali o nº %2, o que recria o banco de dados (todos os dados não "
            u"sincronizados serão perdidos)."_s.arg(*anterior)
                .arg(equipamento));
    // Reached only when the table has no row, so Conferir never adds a second one.
    FbStatement guardar(transacao, u"INSERT INTO EQUIPAMENTO_SINCRONIZADO (ID_EQUIPAMENTO) VALUES (:E)"_s);
    guardar.setInt64(u"E", equipamento);
    guardar.execute();
    // Commits whatever else is pending in the caller's transaction too, and leaves that
    // transaction open.
    transacao.commitRetaining();
}

} // namespace EquipamentoSincronizado
