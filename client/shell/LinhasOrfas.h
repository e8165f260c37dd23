#pragma once

#include <QStringList>

class FbTransaction;

// Removes the rows an edited call key left without their call (the no-sale
// reasons of a call that is gone): they can never be sent, and the company
// server refuses every send that carries them. Commits. Returns one line per
// removal for the log (empty when there was nothing). Raises FbError.
QStringList RemoverLinhasOrfas(FbTransaction &transacao);
