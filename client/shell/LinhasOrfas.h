#pragma once

#include <QStringList>

class FbTransaction;

// Removes the rows that lost their parent (the no-sale reasons of a call that
// is gone, an item waiting to be sent whose order is gone, and so on for
// every table the client sends): they can never be sent, and the company
// server refuses every send that carries them. Commits, retaining. Returns one line per
// removal for the log (empty when there was nothing). Raises FbError.
QStringList RemoverLinhasOrfas(FbTransaction &transacao);
