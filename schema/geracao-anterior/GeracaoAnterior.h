#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class FbTransaction;

// The rows of one older table that the demo generation makes.
struct TTabelaAnterior
{
    QString tabela;
    QStringList colunas;
    QList<QVariantList> linhas; // in the order of colunas
};

// The demo company's rows of the older table set, made from what the
// synchronisation put in a database (regions, cities, customers, contacts,
// products, prices, conditions): the client's file after a synchronisation,
// or the stand-in server's company file. Deterministic: the same synchronised
// rows and the same day give the same rows. Dates are relative to `hoje`.
namespace GeracaoAnterior {
// Every older table's rows, in an order that a writer can follow (parents
// first). Raises Exception when the database holds no synchronised region,
// customer or product yet.
QList<TTabelaAnterior> Gerar(FbTransaction &origem, QDate hoje);

// The eight tables the restore from copy files takes back.
const QStringList &TabelasCopia();

// Writes the rows into the database, each over the row of the same primary
// key (UPDATE OR INSERT): a second run replaces its own rows and leaves the
// others. Does not commit. Returns the number of rows written.
qint64 Gravar(FbTransaction &destino, const QList<TTabelaAnterior> &tabelas);

// The developer tool's whole run on a client database file: brings its
// older table set up to date, then reads the synchronised rows, writes the
// older rows and commits, in one transaction (nothing written on a failure).
// Raises Exception when the file is missing or holds no synchronised data.
qint64 Preencher(const QString &arquivo, QDate hoje);
} // namespace GeracaoAnterior
