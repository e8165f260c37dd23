#pragma once

#include <QString>

class QueryDataSet;

// The city lookup's search over the older city table, without widgets.
namespace CidadesProcuraRegras {

// Every column of TBCIDADES for the cities whose name starts with the
// parameter :CIDADE, in name order; an empty text lists them all.
QString sqlCidades();

// Declares the lookup's fields on the query (captions, widths; only the name
// and the state shown) and gives it the search.
void prepararCidades(QueryDataSet &cidades);

// Runs the search for the text typed: closes the query, binds the text and
// opens it again.
void procurarCidades(QueryDataSet &cidades, const QString &texto);

} // namespace CidadesProcuraRegras
