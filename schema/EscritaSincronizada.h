#pragma once

#include "platform/data/DeclaredNumeric.h"
#include "platform/data/FbStatement.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

class FbTransaction;
class QueryDataSet;

// How every writer of a sent table writes it, installed by the catalogue of
// synchronised tables so that no screen has to remember it:
//   - a row posted through a dataset whose update table is a sent table
//     waits to be sent (ID_SINCRONISMO -1): a new row always, an edited one
//     when a column of the table changed; the five masked tables get their
//     change mask as CamposAlterados builds it (a new phone or e-mail
//     without one). A load composed and not yet released keeps its state.
//     The dataset's query reads ID_SINCRONISMO, and CAMPOS_ALTERADOS in a
//     masked table, or the post is refused with a message naming the
//     column (a query listing its columns without them would save a change
//     the company never gets);
//   - a statement that writes a sent table goes through TEscritaSincronizada,
//     which marks the rows it writes the same way;
//   - a number stored in a NUMERIC column of a sent table, by either way,
//     fits the column's declared precision and scale, or nothing is stored
//     and the writer hears which field and what range.
// tools/check-sync-marks refuses a statement of client/ or schema/ that
// writes a sent table outside TEscritaSincronizada.
namespace EscritaSincronizada {

// Installs the dataset rule (SetQueryWriteRule) for the program:
// the client calls it at start; test fixtures that make the schema's
// database call it too. Calling it again changes nothing.
void Instalar();

// A NUMERIC or DECIMAL column's declared precision and scale.
using TFaixaNumerica = DeclaredNumeric;

// The declared precision and scale of `tabela`.`coluna` in the database of
// `transacao` (read once per database file and table); empty when the column
// is not NUMERIC or DECIMAL, or unknown.
std::optional<TFaixaNumerica> FaixaNumerica(FbTransaction &transacao, const QString &tabela, const QString &coluna);

// True when `valor` (a number of any kind; null passes) fits the range, once
// rounded to its scale.
bool CabeNaFaixa(const QVariant &valor, TFaixaNumerica faixa);

// "O campo "Capital" aceita números de no máximo 6 dígitos antes da vírgula,
// de -999.999,99 a 999.999,99." `campo` is the field as a user reads it.
QString TextoForaDaFaixa(const QString &campo, TFaixaNumerica faixa);

// Raises Exception(TextoForaDaFaixa) when `valor` does not fit the declared
// range of `tabela`.`coluna`; `campo` names it (empty: the column and the
// table's caption).
void VerificarFaixa(FbTransaction &transacao, const QString &tabela, const QString &coluna, const QVariant &valor,
                    const QString &campo = {});

// What a statement does to the marker of the rows it writes. Every writer
// marks them for sending; those that must not say so by name.
enum class TMarcador {
    Aguardando, // the rows wait to be sent (the statement must not write ID_SINCRONISMO)
    DonoDosItens, // the call's customer given to its orders and requests: the marker is not changed
    Cancelamento, // "Cancelar alterações não enviadas": back to as received, written by the statement
    Carga, // a load's rows, whose state (composed, released) the load's own steps write
    EnvioConcluido, // what the send and the opening do to rows the company holds (the card code erased)
    Manutencao, // the maintenance viewer: support's look into the table itself, written as typed
};

// The marker a dataset's posts follow: TMarcador::Aguardando (the rule, the
// default) or TMarcador::Manutencao (what is typed is written, marker and
// mask included; numbers still kept within their columns). Raises
// Exception for any other.
void DefinirMarcador(QueryDataSet &dataSet, TMarcador marcador);

// One INSERT, UPDATE OR INSERT or UPDATE of a sent table. With
// TMarcador::Aguardando the marker is added to what it writes, and in the
// five masked tables (an UPDATE, or an INSERT of a customer, address or
// contact) the change mask is built as a dataset's post builds it. Values are
// bound by name; one bound to a NUMERIC column ("COLUNA = :NOME" or its
// place in an INSERT's lists) is checked against the column's range as it
// is bound. Raises Exception for a statement of another kind or table, or
// one that writes the marker itself while it should be added.
class TEscritaSincronizada
{
public:
    TEscritaSincronizada(FbTransaction &transacao, const QString &sql, TMarcador marcador = TMarcador::Aguardando);

    void setValue(QStringView nome, const QVariant &valor);
    void setInt64(QStringView nome, qint64 valor) { setValue(nome, valor); }
    void setNull(QStringView nome) { setValue(nome, QVariant()); }
    // Runs it; in a masked table (CamposAlterados) the rows it writes get
    // their change mask as a dataset's post gives it.
    void execute();
    qint64 rowsAffected() const { return m_linhas >= 0 ? m_linhas : m_comando.rowsAffected(); }
    const QString &tabela() const { return m_tabela; }
    // The SQL run (the marker added).
    const QString &sql() const { return m_comando.sql(); }

private:
    struct TAnalise;
    static TAnalise analisar(const QString &sql, TMarcador marcador);
    TEscritaSincronizada(FbTransaction &transacao, TAnalise analise);

    void executarComMascara();

    QString m_tabela;
    QHash<QString, QString> m_colunaDoParametro; // upper-case parameter -> column
    QString m_apelido; // of an UPDATE's table
    QString m_onde; // an UPDATE's condition, "WHERE ..." (empty: every row)
    bool m_insercao = false;
    bool m_mascarar = false;
    QHash<QString, QVariant> m_valores; // bound, by upper-case name
    qint64 m_linhas = -1;
    FbStatement m_comando;
};

} // namespace EscritaSincronizada
