#pragma once

#include <QtGlobal>

#include <optional>

class FbTransaction;

// The equipment number the local database last synchronised under: the
// database belongs to it. The company server tells an edit from a copy by
// what it served to each equipment: a database synchronised under another
// number would copy the customers it edits.
namespace EquipamentoSincronizado {

// The number kept; none for a database that never synchronised.
std::optional<qint64> Guardado(FbTransaction &transacao);

// Before a run under `equipamento`: a database that never synchronised, or
// kept no number, takes it; one that synchronised under another number
// throws, telling how to go on. Committed with the transaction.
void Conferir(FbTransaction &transacao, qint64 equipamento);

} // namespace EquipamentoSincronizado
