#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

class FbAttachment;
class FbTransaction;
struct FbConnectionParams;

// The database the program works on, made from its creation scripts: the
// client's local file, the stand-in server's company file and the tests'
// databases run the same statements. QtCore and the engine only. The scripts
// are resources: a program that reads them links tavimor_resources.

// The statements of an SQL script separated by ';', without comments and
// blank statements. Semicolons in literals, quoted names and comments do not
// separate.
QStringList SepararComandosSql(QStringView script);

// The creation script and the complementary one (the older tables, which an
// older file may lack). Raise Exception when the resource is missing.
QString ScriptCriacaoBancoDados();
QString ScriptComplementarBancoDados();
// Both, in the order they run.
QStringList ScriptsBancoDados();

// Runs every statement of the scripts, in order, in the transaction. A data
// statement after table definitions first commits them (retaining), as the
// engine only lets a statement use committed definitions; nothing else is
// committed. Raises what failed.
void ExecutarScripts(FbTransaction &transacao, const QStringList &scripts);

// Brings a database made by an earlier version up to the complementary
// script: creates the tables it lacks, adds the columns a table lacks, moves
// a table whose primary key changed to the new key (rows keep their values; a
// new key column without a default takes a new ID per row; one transaction),
// lets key columns of the old layout take NULL where the script does, and runs
// the script's data statements, which add only what is missing. Commits each
// step. Returns one line per change (empty when nothing changed). Raises what
// failed; a failed key move leaves the table as it was.
QStringList AtualizarTabelasComplementares(FbTransaction &transacao);

// Creates each index of the scripts that the database lacks (found by name;
// one on a table the database lacks is left out) and commits. Returns one
// line per index made (empty when none was missing). Raises what failed.
QStringList CriarIndicesAusentes(FbTransaction &transacao);

// The open's checks of a file an earlier version made (key sequences,
// orphan rows, complementary tables, missing indexes) need to run once per
// version and scripts: the file keeps, as its comment, the mark of the last
// version that checked it. The mark of this version and these scripts.
QString MarcaEstruturaConferida();
// Whether the database carries this version's mark.
bool EstruturaConferida(FbTransaction &transacao);
// Writes this version's mark and commits. Raises what failed.
void MarcarEstruturaConferida(FbTransaction &transacao);

// Creates the database file and runs the scripts in its default transaction,
// committed retaining, without a disk sync per page; forced writes come on
// (with one sync), when asked, before the database is used. Raises what
// failed, leaving the new file, attached, to the caller.
void CriarBancoDadosScripts(FbAttachment &sessao, const FbConnectionParams &parametros, const QStringList &scripts,
                            bool gravacaoForcada);
