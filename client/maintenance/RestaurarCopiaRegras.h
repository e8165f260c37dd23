#pragma once

#include "platform/data/Field.h"

#include <QDateTime>
#include <QDir>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class DataSet;
class FbAttachment;
class FbTransaction;
class MemTable;

// One of the eight older tables that copy files restore: its copy rows'
// columns (after the selection column SELECTED), their order, how a file's
// values are taken over and the columns that find an existing row.
struct TLayoutCopia
{
    QString tabela; // as named in PLUVAN_TABELAS
    QString ordem; // "CODEMP;CODCLI"
    bool porTexto = true; // values taken through their text, else typed
    QStringList chaves; // the destination's key, which finds an existing row
    QList<FieldDef> campos;
    QString idNovo{}; // the table's own key, a new ID (GerarNovoId) for an added row
};

namespace RestaurarCopiaRegras {
// The eight layouts, in the order the tables are listed above.
const QList<TLayoutCopia> &Layouts();
// The layout of a table (case-blind); nullptr for a table that is not one
// of the eight.
const TLayoutCopia *Layout(const QString &tabela);

// The copy files of a table in the folder: TABLE + "COPIA" + anything +
// ".BAK", the case of the names not minded; by name.
QStringList ArquivosCopia(const QDir &pasta, const QString &tabela);

// Defines and opens the in-memory table of a layout's copy rows.
void CriarTabelaCopia(MemTable &copia, const TLayoutCopia &layout);
// RetornaTabelaOrigem: the copy rows of a table from all its files, sorted
// on its order columns; false (and no rows) for a table that is not one of
// the eight.
bool RetornaTabelaOrigem(MemTable &copia, const QDir &pasta, const QString &tabela);

// Defines and opens the table list (IMAGEINDEX, PADRAO, NOMEFANTASIA,
// DATAORIGEM, NOMETABELA and the selection SELECTED).
void CriarLista(MemTable &lista);
// The copy rows' columns under the captions the field-caption dictionary
// (RPDICFIELDS) gives them; the tick column SELECTED without one.
void RotularColunas(MemTable &copia, FbTransaction &transacao);
// Fills the list again: the PLUVAN_TABELAS rows with PADRAO up to 4, by
// PADRAO, that have at least one copy file in the folder; DATAORIGEM is the
// date of the first file.
void MontarLista(MemTable &lista, FbTransaction &transacao, const QDir &pasta);

// The row that a copy row would overwrite.
struct TRegistroExistente
{
    bool existe = false;
    QString texto = QStringLiteral("OK"); // "OK", or what the user is told of the row found
    QVariantList chave; // the found row's key values (TLayoutCopia::chaves)
};
// ExisteRegistro: the destination row with the copy row's key values (for
// TBCLIENTES: the same CODEMP and the same CODCLI or the same CGC; TIPO
// always "P" for the orders).
TRegistroExistente ExisteRegistro(FbTransaction &transacao, const TLayoutCopia &layout, const DataSet &copia);

// Writes the copy's current row into the destination: over the row found,
// or as a new row; every column of the destination the copy also has. Does
// not commit.
void GravarRegistro(FbTransaction &transacao, const TLayoutCopia &layout, const DataSet &copia,
                    const TRegistroExistente &existente);
} // namespace RestaurarCopiaRegras

// What the restore asks of the user.
struct TServicosRestauracao
{
    // A Yes/No question, No the default button; true on Yes.
    std::function<bool(const QString &pergunta)> Confirmar;
    // An error or warning, OK.
    std::function<void(const QString &texto)> Mensagem;
    // Shows the copy rows for picking (their SELECTED field) with the
    // caption; true when closed with OK.
    std::function<bool(MemTable &copia, const QString &titulo)> EscolherLinhas;
    // Lets the window process its events between tables.
    std::function<void()> ProcessarEventos;
};

// "Restaurar" of the restore from copy files: for each selected list row,
// the copy rows picked by the user are written into their table, each one
// committed at once, through a transaction of its own.
class TRestauracaoCopia
{
public:
    TRestauracaoCopia(FbAttachment &conexao, QDir pasta, TServicosRestauracao servicos);
    ~TRestauracaoCopia();

    FbTransaction &transacao() { return *m_transacao; }
    const QDir &pasta() const { return m_pasta; }
    void setServicos(TServicosRestauracao servicos) { m_servicos = std::move(servicos); }

    // Runs the whole command over the list; codigoEmpresa is the logged
    // company's. False when nothing ran (not confirmed, refused) or a row
    // failed; the list is built again when anything ran.
    bool Restaurar(MemTable &lista, const QVariant &codigoEmpresa);

private:
    void restaurarTabela(MemTable &lista);
    bool existeCadastro(const QString &sql, const QVariant &codigoEmpresa);

    std::unique_ptr<FbTransaction> m_transacao;
    QDir m_pasta;
    TServicosRestauracao m_servicos;
};
