/*
 * Decides, column by column, whether a sent value or the company's stands where the change mask
 * cannot tell. The constructor picks the columns once for the table and prepares the statements on
 * the write transaction; where nothing qualifies they stay null and apply leaves rows alone. For
 * each row, apply reads the held values and the recorded changes, then either puts the company's
 * value back or records the sender as the latest to change the column. It has to run before the
 * row is written, or the sent values would be compared with themselves.
 */
#include "server/ColunasSemPosicao.h"

#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Numeric.h"
#include "schema/CamposAlterados.h"
#include "server/EscopoRegiao.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The same value as the company stores it: numbers by value, whatever their
// scale or kind on the wire.
bool mesmoValor(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    const QMetaType numeric = QMetaType::fromType<Numeric>();
    if (a.metaType() == numeric && b.metaType() == numeric)
        return a.value<Numeric>() == b.value<Numeric>();
    // With a Numeric on one side only, both go through double: a Numeric 1.50 equals a double 1.5.
    const auto numero
        = [&](const QVariant &v) { return v.metaType() == numeric ? v.value<Numeric>().toDouble() : v.toDouble(); };
    if (a.metaType() == numeric || b.metaType() == numeric)
        return numero(a) == numero(b);
    if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime)
        return a.toDateTime() == b.toDateTime();
    if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double)
        return a.toDouble() == b.toDouble();
    // What remains is compared as text, so an integer 5 equals the string "5".
    return a.toString() == b.toString();
}

} // namespace

TColunasSemPosicao::TColunasSemPosicao(FbTransaction &write, const QString &table, const QStringList &columns,
                                       const QStringList &key, const QVariant &user, qint64 equipment)
    : m_table(table)
    , m_user(user)
    , m_equipment(equipment)
{
    const QList<CamposAlterados::TCampoRastreado> &tracked = CamposAlterados::CamposRastreados(table);
    // Returning here leaves m_held null, which is what apply tests.
    if (tracked.isEmpty() || key.size() != 1 || !columns.contains(key.first()))
        return;
    m_key = int(columns.indexOf(key.first()));
    QStringList names;
    for (int i = 0; i < columns.size(); ++i) {
        const QString &column = columns[i];
        const bool placed = std::any_of(tracked.begin(), tracked.end(),
                                        [&](const CamposAlterados::TCampoRastreado &c) { return c.nome == column; });
        if (placed || i == m_key || column == u"ID_SINCRONISMO" || column == u"CAMPOS_ALTERADOS")
            continue;
        // Names and m_columns grow together: entry i here is column i of the SELECT. For ID, a
        // tracked NOME and STATUS, the only entry is { STATUS, 2 }, read back as company[0].
        m_columns += { column, i };
        names += quoted(column);
    }
    if (m_columns.isEmpty())
        return;
    m_served = servedMoment(write);
    m_held = std::make_unique<FbStatement>(write,
                                           u"SELECT "_s + names.join(u", "_s) + u" FROM "_s + quoted(table)
                                               + u" WHERE "_s + quoted(key.first()) + u" = :K"_s);
    m_changes = std::make_unique<FbStatement>(
        write,
        u"SELECT DS_COLUNA, ID_USUARIO, ID_EQUIPAMENTO, NR_MOMENTO FROM SERVIDOR_COLUNA_ALTERADA "
        u"WHERE DS_TABELA = :T AND ID_CHAVE = :K"_s);
    m_record = std::make_unique<FbStatement>(
        write,
        u"UPDATE OR INSERT INTO SERVIDOR_COLUNA_ALTERADA (DS_TABELA, ID_CHAVE, DS_COLUNA, ID_USUARIO, "
        u"ID_EQUIPAMENTO, NR_MOMENTO, DT_ALTERACAO) VALUES (:T, :K, :C, :U, :E, GEN_ID(SERVIDOR_MOMENTO, 1), "
        u"CURRENT_TIMESTAMP) MATCHING (DS_TABELA, ID_CHAVE, DS_COLUNA)"_s);
}

// Defined here because the header only forward-declares FbStatement, and unique_ptr needs the
// whole type to delete it.
TColunasSemPosicao::~TColunasSemPosicao() = default;

std::optional<qint64> TColunasSemPosicao::servedMoment(FbTransaction &write)
{
    // The user's own serving first; one an older file kept without user after it.
    FbStatement served(write,
                       u"SELECT FIRST 1 NR_MOMENTO FROM SERVIDOR_TABELA_SERVIDA WHERE (ID_USUARIO = :U "
                       u"OR ID_USUARIO IS NULL) AND ID_EQUIPAMENTO = :E AND DS_TABELA = :T "
                       u"ORDER BY ID_USUARIO NULLS LAST"_s);
    served.setValue(u"U", m_user);
    served.setInt64(u"E", m_equipment);
    served.setString(u"T", m_table);
    served.open();
    return served.fetch() ? std::optional(served.getInt64(0)) : std::nullopt;
}

void TColunasSemPosicao::apply(QVariantList &row)
{
    if (!m_held)
        return;
    const QVariant key = row.value(m_key);
    m_held->setValue(u"K", key);
    m_held->open();
    if (!m_held->fetch()) {
        m_held->close();
        return;
    }
    const QVariantList company = m_held->values();
    m_held->close();

    // Changed by another user or equipment after the sender was served the table.
    QHash<QString, bool> othersLater;
    m_changes->setString(u"T", m_table);
    m_changes->setValue(u"K", key);
    m_changes->open();
    while (m_changes->fetch()) {
        // The same user on another equipment counts as someone else.
        const bool sender = mesmoValor(m_changes->value(1), m_user) && m_changes->getInt64(2) == m_equipment;
        // Strictly after: served at 40, a change at 41 is later and one at 40 is not. Never
        // served, every change is.
        const bool later = !m_served || m_changes->getInt64(3) > *m_served;
        othersLater.insert(m_changes->value(0).toString().trimmed(), !sender && later);
    }
    m_changes->close();

    for (int i = 0; i < m_columns.size(); ++i) {
        const auto &[column, index] = m_columns[i];
        // A column with no recorded change yields false, so the sent value stands. Nothing is
        // recorded here, which keeps the other changer's mark.
        if (othersLater.value(column)) {
            row[index] = company[i];
            continue;
        }
        // An equal value must not be recorded: it would pass for a change and override other
        // senders' edits.
        if (mesmoValor(row.value(index), company[i]))
            continue;
        m_record->setString(u"T", m_table);
        m_record->setValue(u"K", key);
        m_record->setString(u"C", column);
        m_record->setValue(u"U", m_user);
        m_record->setInt64(u"E", m_equipment);
        m_record->execute();
    }
}
