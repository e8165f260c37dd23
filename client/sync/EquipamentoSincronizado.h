#pragma once

#include <QtGlobal>

class FbTransaction;

// The equipment number the local database last synchronised under. The
// company server tells an edit from a copy by what it served to each
// equipment: a database synchronised under another number would copy the
// customers it edits.
namespace EquipamentoSincronizado {

// Before a run under `equipamento`: a database that never synchronised, or
// kept no number, takes it; one that synchronised under another number
// throws, telling how to go on. Committed with the transaction.
void Conferir(FbTransaction &transacao, qint64 equipamento);

} // namespace EquipamentoSincronizado
