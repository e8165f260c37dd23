#pragma once

#include <QDate>
#include <QStringList>

class FbTransaction;
class QDir;
struct TTabelaAnterior;

// The copy files of the demo company: the eight tables the restore from copy
// files takes back, as the earlier Windows program wrote them (CSV with field
// definitions, Windows-1252), made from the company database's synchronised
// rows in the older layout.
namespace CopiasDemo {
// The contents of one table's copy file.
QByteArray Conteudo(const TTabelaAnterior &tabela);
// Writes "<TABLE>Copia<yyyyMMdd>.BAK" for each of the eight tables into the
// folder (made when missing) and returns the files' paths. Raises Exception
// when a file cannot be written or the database holds no demo company.
QStringList Gravar(FbTransaction &origem, const QDir &pasta, QDate hoje);
} // namespace CopiasDemo
