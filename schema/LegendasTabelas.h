#pragma once

#include <QString>

// The caption a user reads for a table of the local database, for the
// messages that name one: the synchronisation catalogue's ("PEDIDO_ITEM" ->
// "Item do Pedido"); empty for a table the catalogue lacks.
QString LegendaTabela(const QString &tabela);

// The caption a user reads beside a column of a sent table where a screen
// types or shows it ("CLIENTE", "VL_CAPITAL" -> "Capital"; "PEDIDO",
// "VL_TOTAL_LIQUIDO" -> "Total Liquido"), for the messages that name a
// value; the column's name for one no screen types or shows.
QString LegendaColuna(const QString &tabela, const QString &coluna);
