#pragma once

#include <QString>

// The caption a user reads for a table of the local database, for the
// messages that name one: the synchronisation catalogue's ("PEDIDO_ITEM" ->
// "Item do Pedido"); empty for a table the catalogue lacks.
QString LegendaTabela(const QString &tabela);
