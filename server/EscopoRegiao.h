#pragma once

#include <QString>

#include <functional>

// How the rows of a company table belong to a region: by their own
// ID_REGIAO, through the row they hang off (a customer, an order, a call,
// an address), or not at all (the shared catalogues). A representative's
// own rows (the commissions) belong to the person the user represents.
struct TEscopoTabela
{
    enum Tipo { Compartilhada, Regiao, Pai, Representante };
    Tipo tipo = Compartilhada;
    QString coluna; // ID_REGIAO, the representative's ID_PESSOA, or the column holding the parent's key
    QString pai; // the parent table
    QString chavePai; // its key column
};

// Whether `tabela` has `coluna` (the server's metadata).
using TColunaExiste = std::function<bool(const QString &tabela, const QString &coluna)>;

// The names of the session's region and representative (ID_PESSOA) bound
// to the filters (never taken from a client).
inline const QString ParametroRegiao = QStringLiteral("SERVIDOR_REGIAO");
inline const QString ParametroRepresentante = QStringLiteral("SERVIDOR_REPRESENTANTE");

// An SQL identifier in double quotes.
QString quoted(const QString &name);

TEscopoTabela EscopoTabela(const QString &tabela, const TColunaExiste &existe);

// A condition on `tabela`'s rows (qualified by `apelido`) true for the rows
// of the region bound as :SERVIDOR_REGIAO, or of the representative bound as
// :SERVIDOR_REPRESENTANTE; empty for a shared table.
QString FiltroRegiao(const QString &tabela, const QString &apelido, const TColunaExiste &existe);
