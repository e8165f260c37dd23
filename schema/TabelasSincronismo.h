#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A blob column fetched from the server row by row while a table is received.
struct TSyncronismBlob
{
    QString ColumnBlobServer;
    QString TableBlobServer;
    QString PkBlobServer; // key column of the server table and of the received rows
    QString ColumnBlobLocal;

    bool operator==(const TSyncronismBlob &) const = default;
};

// One synchronised table.
struct TSyncronismTable
{
    QString ImportActionName; // empty: never received
    QString ExportActionName; // empty: never sent
    QStringList ColumnsToExport; // "${PID_EQUIPAMENTO}", then columns
    QList<TSyncronismBlob> BlobsToImport;
    QString TableName;
    QString DisplayLabel;
    QString ColumnSyncronism; // "ID_SINCRONISMO" for sent tables

    bool operator==(const TSyncronismTable &) const = default;
};

// What a server's answer to "Finalizar TRANSACAO" names beside RESPOSTA when
// it refuses a client-made key another device sent first: the table and the key.
inline const QString RespostaTabelaRecusada = QStringLiteral("TABELA_RECUSADA");
inline const QString RespostaChaveRecusada = QStringLiteral("CHAVE_RECUSADA");

// The catalogue of synchronised tables, in its fixed order.
QList<TSyncronismTable> MontarTabelasSincronismo();
// The order in which tables are sent.
QStringList MontarOrdemExportacao();
// The messages of the catalogue's self-check, in order; empty when sound.
QStringList ValidarTabelasSincronismo(const QList<TSyncronismTable> &tabelas, const QStringList &ordem);
// The first entry named exactly `nome` (case-sensitive); an empty entry when none.
TSyncronismTable LocalizarTabelaSincronismo(const QList<TSyncronismTable> &tabelas, const QString &nome);
