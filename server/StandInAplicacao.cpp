#include "server/StandInAplicacao.h"

#include "platform/data/FbAttachment.h"
#include "platform/data/FbError.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "schema/CamposAlterados.h"
#include "schema/TabelasSincronismo.h"
#include "server/BancoServidor.h"
#include "server/ColunasSemPosicao.h"
#include "server/EscopoRegiao.h"
#include "server/RespostasServidor.h"
#include "server/StandInEnvio.h"
#include "server/StandInSessoes.h"
#include "server/StandInTabelas.h"
#include "server/ValorColuna.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace StandIn;

// Applying a send: at "Finalizar TRANSACAO" each staged row is checked (the
// row it replaces and its links the sender's, its key not another device's)
// and written, all in one database transaction.

namespace {

// "COLUMN = value" of each key column, for the log and the answer.
QString keyText(const QStringList &key, const QStringList &columns, const QVariantList &row)
{
    QStringList parts;
    for (const QString &column : key)
        parts += column + u" = "_s + row.value(int(columns.indexOf(column))).toString();
    return parts.join(u", "_s);
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.toString() == b.toString();
}

// The statement writing a table's rows: matched by the key when the rows
// carry it whole, else inserted, the key columns they lack (`generated`)
// numbered by the server.
QString writeSql(const QString &table, const QStringList &columns, const QStringList &key, QStringList &generated)
{
    bool matched = !key.isEmpty();
    for (const QString &column : key)
        matched = matched && columns.contains(column);
    generated.clear();
    if (!matched)
        for (const QString &column : key)
            if (!columns.contains(column))
                generated += column;
    QStringList names, marks;
    for (const QString &column : columns + generated) {
        names += quoted(column);
        marks += u"?"_s;
    }
    QString sql = (matched ? u"UPDATE OR INSERT INTO "_s : u"INSERT INTO "_s) + quoted(table) + u" ("_s
        + names.join(u", "_s) + u") VALUES ("_s + marks.join(u", "_s) + u")"_s;
    if (matched) {
        QStringList keyNames;
        for (const QString &column : key)
            keyNames += quoted(column);
        sql += u" MATCHING ("_s + keyNames.join(u", "_s) + u")"_s;
    }
    return sql;
}

// A sent row of a table with a change mask, as it is written: on a row the
// company holds, a tracked column the mask does not flag "S" keeps the
// company's value, so two devices that changed different columns both keep
// their change. The other columns (keys, links, sync markers, and those an
// edit changes with no flag) are the sender's, those with no flag unless its
// copy is stale (TColunasSemPosicao); a row not held, or sent with a null or
// empty mask, is taken whole.
class MaskedRow
{
public:
    MaskedRow(FbTransaction &write, const QString &table, const QStringList &columns, const QStringList &key)
        : m_mask(int(columns.indexOf(u"CAMPOS_ALTERADOS"_s)))
    {
        const QList<CamposAlterados::TCampoRastreado> &tracked = CamposAlterados::CamposRastreados(table);
        if (m_mask < 0 || key.size() != 1 || !columns.contains(key.first()))
            return;
        m_key = int(columns.indexOf(key.first()));
        QStringList names;
        for (int position = 0; position < tracked.size(); ++position) {
            if (const int index = int(columns.indexOf(tracked[position].nome)); index >= 0) {
                names += quoted(tracked[position].nome);
                m_columns += { position, index };
            }
        }
        if (!names.isEmpty())
            m_held = std::make_unique<FbStatement>(write,
                                                   u"SELECT "_s + names.join(u", "_s) + u" FROM "_s + quoted(table)
                                                       + u" WHERE "_s + quoted(key.first()) + u" = :K"_s);
    }

    void apply(QVariantList &row)
    {
        const QString mask = m_held ? row.value(m_mask).toString() : QString();
        if (mask.isEmpty())
            return;
        m_held->setValue(u"K", row.value(m_key));
        m_held->open();
        if (m_held->fetch())
            for (int i = 0; i < m_columns.size(); ++i)
                if (const auto [position, index] = m_columns[i]; position >= mask.size() || mask.at(position) != u'S')
                    row[index] = m_held->value(i);
        m_held->close();
    }

private:
    int m_mask;
    int m_key = -1;
    QList<std::pair<int, int>> m_columns; // mask position, index in the sent columns
    std::unique_ptr<FbStatement> m_held;
};

} // namespace

TSendApply::TSendApply(FbAttachment &database, TStandInTables &tables, const TStandInUser &user,
                       const TStagedSend &staging)
    : m_tables(tables)
    , m_user(user)
    , m_staging(staging)
    , m_read(database, { FbTransactionOptions::Isolation::ReadCommitted, true, true, 0, true })
    , m_write(database)
{
}

TSendApply::~TSendApply() = default;

FbStatement &TSendApply::statement(const QString &sql)
{
    auto found = m_statements.find(sql);
    if (found == m_statements.end())
        found = m_statements.insert(sql, std::make_shared<FbStatement>(m_read, sql));
    return **found;
}

bool TSendApply::sent(const QString &table, const QString &column, const QVariant &value)
{
    const QString at = table + u'\n' + column;
    auto found = m_values.find(at);
    if (found == m_values.end()) {
        QSet<QString> all;
        for (const TStagedTable &other : std::as_const(m_staging.tables)) {
            const int index = int(other.columns.indexOf(column));
            if (other.table == table && index >= 0)
                other.forEachRow([&](const QVariantList &row) {
                    if (!row.value(index).isNull())
                        all.insert(row.value(index).toString());
                });
        }
        found = m_values.insert(at, all);
    }
    return found->contains(value.toString());
}

bool TSendApply::permittedRow(const QString &parent, const QString &alias, const QStringList &columns,
                              const QVariantList &values)
{
    QStringList conditions;
    for (int i = 0; i < columns.size(); ++i)
        conditions += alias + u'.' + quoted(columns[i]) + u" = :K"_s + QString::number(i);
    const QString filter = FiltroRegiao(parent, alias, true);
    if (!filter.isEmpty())
        conditions += filter;
    FbStatement &query = statement(u"SELECT COUNT(*) FROM "_s + quoted(parent) + u' ' + alias + u" WHERE "_s
                                   + conditions.join(u" AND "_s));
    for (int i = 0; i < values.size(); ++i)
        query.setValue(u"K"_s + QString::number(i), values[i]);
    bindUser(query, m_user, m_staging.region);
    query.open();
    query.fetch();
    const bool found = query.getInt64(0) > 0;
    query.close();
    return found;
}

QString TSendApply::refusal(const TStagedTable &table, QVariantList &row)
{
    const TEscopoTabela scope = EscopoTabela(table.table);
    const auto value = [&](const QString &column) { return row.value(int(table.columns.indexOf(column))); };
    const bool office = m_staging.region.isNull();
    // Whether the row of `parent` whose `columns` hold `values` may be
    // written or hung off by the sender, as the company has it before the send.
    const auto permitted = [&](const QString &parent, const QString &alias, const QStringList &columns,
                               const QVariantList &values) { return permittedRow(parent, alias, columns, values); };
    // The company's row of this key, in the columns sent; empty when none.
    const auto stored = [&](const QStringList &key, const QVariantList &keyValues) {
        QStringList names, conditions;
        for (const QString &column : table.columns)
            names += quoted(column);
        for (int i = 0; i < key.size(); ++i)
            conditions += quoted(key[i]) + u" = :K"_s + QString::number(i);
        FbStatement &query = statement(u"SELECT "_s + names.join(u", "_s) + u" FROM "_s + quoted(table.table)
                                       + u" WHERE "_s + conditions.join(u" AND "_s));
        for (int i = 0; i < keyValues.size(); ++i)
            query.setValue(u"K"_s + QString::number(i), keyValues[i]);
        query.open();
        const QVariantList values = query.fetch() ? query.values() : QVariantList();
        query.close();
        return values;
    };

    // The row it replaces.
    const QStringList key = m_tables.primaryKey(table.table);
    QVariantList keyValues;
    bool keyed = !key.isEmpty();
    for (const QString &column : key) {
        keyed = keyed && table.columns.contains(column) && !value(column).isNull();
        keyValues += value(column);
    }
    bool marksOnly = false;
    if (keyed) {
        const QVariantList company = stored(key, keyValues);
        if (!company.isEmpty() && !permitted(table.table, u"X"_s, key, keyValues)) {
            // A recipient sends back its own row's read marks, nothing else.
            const int recipient = int(table.columns.indexOf(scope.destinatario));
            if (scope.destinatario.isEmpty() || recipient < 0 || m_user.userId.isNull()
                || !sameValue(company.value(recipient), m_user.userId))
                return u"a linha da empresa não pertence ao usuário"_s;
            for (int i = 0; i < table.columns.size(); ++i)
                if (!MarcasLeitura.contains(table.columns[i]))
                    row[i] = company[i];
            marksOnly = true;
        }
    }
    if (marksOnly)
        return {};

    // Its own region, or its sender.
    if (scope.tipo == TEscopoTabela::Regiao && !scope.coluna.isEmpty() && !office
        && !sameValue(value(scope.coluna), m_staging.region))
        return scope.coluna + u" não é a região do usuário"_s;
    if (scope.tipo == TEscopoTabela::Pessoal && !scope.coluna.isEmpty()
        && (m_user.userId.isNull() || !sameValue(value(scope.coluna), m_user.userId)))
        return scope.coluna + u" não é o usuário"_s;

    // Each link: to a row of the same send (checked itself), or to one the sender may hang rows off.
    int set = 0;
    QStringList names;
    for (const TLigacao &link : scope.ligacoes) {
        // An office user's rows need not lead to a region; a message's, to its sender.
        if (office && EscopoTabela(link.pai).tipo != TEscopoTabela::Pessoal)
            continue;
        names += link.coluna;
        const QVariant target = value(link.coluna);
        if (target.isNull()) {
            if (link.obrigatoria)
                return link.coluna + u" vazio"_s;
            continue;
        }
        ++set;
        if (!sent(link.pai, link.chavePai, target) && !permitted(link.pai, u"P"_s, { link.chavePai }, { target }))
            return link.coluna + u" = "_s + target.toString() + u" fora do alcance do usuário"_s;
    }
    if (scope.umaLigacao && !office && set != 1)
        return u"exatamente um de "_s + names.join(u", "_s) + u" deve ser informado"_s;
    return {};
}

Wire::Params TSendApply::keyTaken(const QString &table, const QString &column, const QVariant &key)
{
    if (key.isNull() || key.toLongLong() >= 0)
        return {};
    FbStatement &origin = *m_origin;
    origin.setString(u"T", table);
    origin.setInt64(u"C", key.toLongLong());
    origin.open();
    const bool found = origin.fetch();
    const QVariant user = found ? origin.value(0) : QVariant();
    const qint64 equipment = found ? origin.getInt64(1) : 0;
    const QVariant stored = found ? origin.value(2) : QVariant();
    origin.close();
    if (!found) {
        FbStatement &record = *m_record;
        record.setString(u"T", table);
        record.setInt64(u"C", key.toLongLong());
        record.setValue(u"U", m_user.userId);
        record.setInt64(u"E", m_staging.equipment);
        record.execute();
        return {};
    }
    if (sameValue(user, m_user.userId) && equipment == m_staging.equipment)
        return {};
    // The rows of a table reach an equipment only when it is served them, and
    // a run sends before it receives: a key stored before this equipment's
    // last serving of the table is a row it got from the company.
    FbStatement &served = *m_served;
    served.setValue(u"U", m_user.userId);
    served.setInt64(u"E", m_staging.equipment);
    served.setString(u"T", table);
    served.open();
    const std::optional<qint64> moment = served.fetch() ? std::optional(served.getInt64(0)) : std::nullopt;
    served.close();
    // The company's row is the sender's to write, or its own recipient row
    // (a message another device made, whose read marks it sends back).
    const auto ownRow = [&] {
        if (permittedRow(table, u"X"_s, { column }, { key }))
            return true;
        const QString recipient = EscopoTabela(table).destinatario;
        if (recipient.isEmpty() || m_user.userId.isNull())
            return false;
        FbStatement &own = statement(u"SELECT COUNT(*) FROM "_s + quoted(table) + u" WHERE "_s + quoted(column)
                                     + u" = :K AND "_s + quoted(recipient) + u" = :U"_s);
        own.setValue(u"K", key);
        own.setValue(u"U", m_user.userId);
        own.open();
        own.fetch();
        const bool found = own.getInt64(0) > 0;
        own.close();
        return found;
    };
    if (moment && (stored.isNull() || stored.toLongLong() < *moment) && ownRow())
        return {};
    const QString text = u"A chave %1 da tabela %2 já foi enviada por outro equipamento."_s.arg(key.toString(), table);
    qWarning("Envio recusado de %s: %s", qPrintable(m_user.user), qPrintable(text));
    return { { Resposta, text }, { RespostaTabelaRecusada, table }, { RespostaChaveRecusada, key.toLongLong() } };
}

Wire::Params TSendApply::writeTable(const TStagedTable &table)
{
    FbTransaction &write = m_write;
    const QStringList key = m_tables.primaryKey(table.table);
    const QStringList &columns = table.columns;
    QStringList generated;
    FbStatement insert(write, writeSql(table.table, columns, key, generated));
    const int sync = int(columns.indexOf(u"ID_SINCRONISMO"_s));
    // Kept cleared: a row served was changed on no notebook.
    const int mask = int(columns.indexOf(u"CAMPOS_ALTERADOS"_s));
    MaskedRow masked(write, table.table, columns, key);
    TColunasSemPosicao semPosicao(write, table.table, columns, key, m_user.userId, m_staging.equipment);
    const int clientKey = key.size() == 1 ? int(columns.indexOf(key.first())) : -1;
    qint64 next = 0;
    if (!generated.isEmpty()) {
        FbStatement max(write, u"SELECT MAX("_s + quoted(generated.first()) + u") FROM "_s + quoted(table.table));
        max.open();
        max.fetch();
        next = std::max<qint64>(0, max.isNull(0) ? 0 : max.getInt64(0));
    }
    Wire::Params refused;
    const auto refuseRow = [&](const QVariantList &row, const QString &why) {
        const QString text
            = u"Linha recusada na tabela %1 (%2): %3."_s.arg(table.table, keyText(key, columns, row), why);
        qWarning("Envio recusado de %s: %s", qPrintable(m_user.user), qPrintable(text));
        // The refused row named by its key, so the user can find it.
        refused = answer(text);
        refused.add(RespostaTabelaRecusada, table.table);
        for (const QString &column : key)
            refused.add(u"CHAVE_"_s + column, row.value(int(columns.indexOf(column))));
    };
    // A notebook keys its new rows with negative numbers: a key of 0, or a
    // positive one the company does not hold, is no row of any notebook.
    const bool numbered = clientKey >= 0 && ColunaInteira(m_tables.columnTypes(table.table).value(key.first()));
    const auto madeByNoNotebook = [&](const QVariant &value) {
        if (!numbered || value.isNull() || value.toLongLong() < 0)
            return false;
        FbStatement &held = statement(u"SELECT COUNT(*) FROM "_s + quoted(table.table) + u" WHERE "_s
                                      + quoted(key.first()) + u" = :K"_s);
        held.setInt64(u"K", value.toLongLong());
        held.open();
        held.fetch();
        const bool found = held.getInt64(0) > 0;
        held.close();
        return !found;
    };
    table.forEachRow([&](const QVariantList &sent) {
        if (!refused.isEmpty())
            return;
        if (madeByNoNotebook(sent.value(clientKey)))
            return refuseRow(sent, u"a chave não existe na empresa e não é de uma linha nova"_s);
        // A clash first: a row of another region with another's key is re-keyed, not refused.
        if (clientKey >= 0) {
            refused = keyTaken(table.table, key.first(), sent.value(clientKey));
            if (!refused.isEmpty())
                return;
        }
        QVariantList row = sent;
        if (const QString why = refusal(table, row); !why.isEmpty())
            return refuseRow(row, why);
        masked.apply(row);
        semPosicao.apply(row);
        for (int i = 0; i < row.size(); ++i)
            insert.setValue(i, i == sync ? QVariant(qint64(0)) : i == mask ? QVariant() : row[i]);
        for (int i = 0; i < generated.size(); ++i)
            insert.setInt64(int(row.size()) + i, ++next);
        try {
            insert.execute();
        } catch (const FbError &error) {
            RecusarValorGravado(error, table.table, m_user.user);
            throw;
        }
    });
    return refused;
}

Wire::Params TSendApply::apply()
{
    // Each row is checked against the company as it was before the send (a
    // transaction of its own, which sees none of the send's writes), then
    // written, as it is read: one refused row rolls the whole send back.
    FbTransaction &write = m_write;
    try {
        m_origin = std::make_unique<FbStatement>(write,
                                                 u"SELECT ID_USUARIO, ID_EQUIPAMENTO, NR_MOMENTO FROM "
                                                 u"SERVIDOR_CHAVE_ORIGEM WHERE DS_TABELA = :T AND ID_CHAVE = :C"_s);
        m_record = std::make_unique<FbStatement>(
            write,
            u"INSERT INTO SERVIDOR_CHAVE_ORIGEM (DS_TABELA, ID_CHAVE, ID_USUARIO, ID_EQUIPAMENTO, NR_MOMENTO, "
            u"DT_ORIGEM) VALUES (:T, :C, :U, :E, GEN_ID(SERVIDOR_MOMENTO, 1), CURRENT_TIMESTAMP)"_s);
        // The user's own serving first; one an older file kept without user after it.
        m_served = std::make_unique<FbStatement>(write,
                                                 u"SELECT FIRST 1 NR_MOMENTO FROM SERVIDOR_TABELA_SERVIDA WHERE "
                                                 u"(ID_USUARIO = :U OR ID_USUARIO IS NULL) AND ID_EQUIPAMENTO = :E "
                                                 u"AND DS_TABELA = :T ORDER BY ID_USUARIO NULLS LAST"_s);
        for (const TStagedTable &table : m_staging.tables) {
            if (const Wire::Params refused = writeTable(table); !refused.isEmpty()) {
                write.rollback();
                return refused;
            }
        }
        RegistrarTransacao(write, m_user.userId, m_staging.equipment, m_staging.transaction);
        write.commit();
    } catch (...) {
        write.rollback();
        throw;
    }
    return {};
}

void MoverDatasTabelas(FbAttachment &database, const TStagedSend &staging)
{
    FbTransaction write(database);
    FbStatement date(write, u"UPDATE TABELA_SINCRONISMO SET DT_SINCRONISMO = CURRENT_TIMESTAMP WHERE DS_NOME = :N"_s);
    for (const TStagedTable &table : staging.tables) {
        date.setString(u"N", table.table);
        date.execute();
    }
    write.commit();
}
