/*
 * Carries a send from its start to its answer: `start` opens it in `m_staging`, `stage` and
 * `staged` add its tables, `finish` moves it to `m_waiting`, and `applyNext` puts it on a lane.
 * `measure` works out which rows it writes, and `nextApply` holds it back while an earlier send
 * touches the same ones. The pools work on copies, a lane's own attachment or a const pointer, and
 * hand their results back with `PostBack`; the bookkeeping of sends changes on the loop's thread.
 * `applied` then frees the lane, answers and schedules again, so each end of an apply starts the
 * next.
 */
#include "server/StandInEnvio.h"

#include "platform/data/FbAttachment.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "schema/TabelasSincronismo.h"
#include "server/BancoServidor.h"
#include "server/EscopoRegiao.h"
#include "server/RespostasServidor.h"
#include "server/StandInAplicacao.h"
#include "server/ValorColuna.h"

#include <QMetaObject>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace StandIn;

// The sends: started, their tables staged as they come (checked as they are
// read, held as they came), finished by the apply, or ended when idle.

TStandInSends::TStandInSends(FbAttachment &database, const std::function<qint64()> &clock)
    : m_database(database)
    , m_clock(clock)
    , m_tables(database)
    , m_checks(4, 2)
{
    // With one thread, footprints are worked out in the order the sends finished, so a later send
    // does not get ahead of an earlier one still unmeasured.
    m_measures.setMaxThreadCount(1);
}

// The pools' tasks use `this`, the lanes' attachments and a plain pointer to the send, so both
// pools must be idle before the first member is destroyed.
TStandInSends::~TStandInSends()
{
    m_measures.waitForDone();
    m_pool.waitForDone();
}

// Sends still being staged are left out, as `count` gives those. Two waiting and one on a lane
// make 3.
qsizetype TStandInSends::pending() const
{
    qsizetype applying = 0;
    for (const Lane &lane : m_lanes)
        applying += lane.apply != nullptr;
    return m_waiting.size() + applying;
}

// `except` is a whole key, not an equipment, and is compared with the staged sends alone: a send
// waiting or applying counts even when it is of that same equipment.
int TStandInSends::sendsOf(const QString &user, const QString &except) const
{
    int sends = 0;
    // The line break closes the user's name in the prefix: "u1\n" matches the key "u1\n7" but not
    // "u12\n7".
    for (auto staged = m_staging.cbegin(); staged != m_staging.cend(); ++staged)
        sends += staged.key() != except && staged.key().startsWith(user + u'\n');
    for (const auto &waiting : m_waiting)
        sends += waiting->user.user == user;
    for (const Lane &lane : m_lanes)
        sends += lane.apply && lane.apply->user.user == user;
    return sends;
}

// Adds up whole request bodies, which stay in memory until the apply ends; a send therefore weighs
// on its user's bound through all three places it can be in.
qint64 TStandInSends::bytesOf(const QString &user) const
{
    qint64 bytes = 0;
    for (auto staged = m_staging.cbegin(); staged != m_staging.cend(); ++staged)
        if (staged.key().startsWith(user + u'\n'))
            bytes += staged->bytes;
    for (const auto &waiting : m_waiting)
        if (waiting->user.user == user)
            bytes += waiting->staging.bytes;
    for (const Lane &lane : m_lanes)
        if (lane.apply && lane.apply->user.user == user)
            bytes += lane.apply->staging.bytes;
    return bytes;
}

std::shared_ptr<TStandInSends::Apply> TStandInSends::pendingApply(const TStandInUser &user, qint64 equipment,
                                                                  qint64 transaction) const
{
    // A free lane holds a null pointer, so `apply` is tested before its fields are read.
    const auto same = [&](const std::shared_ptr<Apply> &apply) {
        return apply && apply->user.user == user.user && apply->staging.equipment == equipment
            && apply->staging.transaction == transaction;
    };
    for (const auto &waiting : m_waiting)
        if (same(waiting))
            return waiting;
    for (const Lane &lane : m_lanes)
        if (same(lane.apply))
            return lane.apply;
    return nullptr;
}

// User and equipment on two lines, as "u1\n7". `sendsOf` and `bytesOf` find a user's sends by the
// part up to the line break, so the format must change in all three together.
QString TStandInSends::key(const TStandInUser &user, qint64 equipment)
{
    return user.user + u'\n' + QString::number(equipment);
}

// Looks through `m_staging` alone, so a send waiting for its apply does not expire, however long
// the queue.
void TStandInSends::sweep()
{
    const qint64 now = m_clock();
    for (auto staging = m_staging.begin(); staging != m_staging.end();) {
        // A send idle for exactly `idleMs` stays; it goes from the next millisecond on.
        if (now - staging->lastUsed > m_limits.idleMs) {
            qWarning("Envio em andamento expirado: %s", qPrintable(QString(staging.key()).replace(u'\n', u' ')));
            // `erase` already gives the next entry, hence the step forward in the other branch
            // alone.
            staging = m_staging.erase(staging);
        } else {
            ++staging;
        }
    }
}

QString TStandInSends::start(const TStandInUser &user, qint64 equipment, qint64 transaction)
{
    // Started again while it waits for its apply, it would be written twice.
    if (pendingApply(user, equipment, transaction)) {
        qWarning("Envio recusado de %s: transação %lld ainda em aplicação", qPrintable(user.user),
                 static_cast<long long>(transaction));
        return u"A transação %1 ainda está sendo gravada no servidor. Aguarde alguns instantes e sincronize "
               u"de novo."_s.arg(transaction);
    }
    // The equipment's own staged send is left out of the count, since the insert below replaces
    // it: starting over does not use up another place.
    const QString key = TStandInSends::key(user, equipment);
    // Those waiting for their apply count as started.
    const int others = sendsOf(user.user, key);
    // With the default bound of 8, seven others let this one in as the eighth, and eight others
    // refuse it.
    if (others >= m_limits.equipments) {
        qWarning("Envio recusado de %s: %d envios em andamento", qPrintable(user.user), others);
        // The minutes are rounded up, so that the text does not promise too short a wait: 1800000
        // ms gives 30, and 1800001 ms gives 31.
        return u"Envio recusado: o usuário já tem %1 envios em andamento em outros equipamentos. "
               u"Conclua um deles ou aguarde %2 minutos e sincronize de novo."_s.arg(others)
                   .arg((m_limits.idleMs + 59999) / 60000);
    }
    // Replaces whatever the equipment had staged, tables and bytes included, even under another
    // transaction number.
    m_staging.insert(key, TStagedSend{ user.region, equipment, transaction, {}, 0, m_clock() });
    // `verify` answers "OK" by counting these records. One left from an earlier run of the same
    // transaction would report this new send as applied before it was.
    ExecutarBancoServidor(
        m_database,
        u"DELETE FROM SERVIDOR_TRANSACAO WHERE ID_USUARIO = ? AND ID_EQUIPAMENTO = ? AND ID_SINCRONISMO = ?"_s,
        { user.userId, equipment, transaction });
    return {};
}

// Reaches a staged send alone; one already finished goes on to its apply. With nothing staged it
// does nothing.
void TStandInSends::discard(const TStandInUser &user, qint64 equipment)
{
    m_staging.remove(key(user, equipment));
}

// Refusals that need no reading of the rows are returned at once and `done` is not called.
// Otherwise the return is empty and the answer comes through `done`, so a caller must treat an
// empty return as "still to come".
Wire::Params TStandInSends::stage(const TStandInUser &user, const QString &action, const Wire::Params &params,
                                  const QByteArray &body, Done done)
{
    TSyncronismTable entry;
    // Tables without an export action are passed over, so an empty `action` matches none of them.
    // When nothing matches, `entry` keeps its empty name, which is the test below.
    for (const TSyncronismTable &table : MontarTabelasSincronismo())
        if (!table.ExportActionName.isEmpty() && table.ExportActionName == action)
            entry = table;
    if (entry.TableName.isEmpty()) {
        qWarning("Envio recusado: ação %s de %s fora do catálogo", qPrintable(action), qPrintable(user.user));
        return answer(u"Ação desconhecida: "_s + action);
    }
    // Only tables whose rows belong to a region or a user are taken.
    const TEscopoTabela::Tipo scope = EscopoTabela(entry.TableName).tipo;
    if (scope != TEscopoTabela::Regiao && scope != TEscopoTabela::Pessoal) {
        qWarning("Envio recusado: tabela %s de %s sem escopo de envio", qPrintable(entry.TableName),
                 qPrintable(user.user));
        return answer(u"A tabela "_s + entry.TableName + u" não é aceita em envios."_s);
    }
    const qint64 equipment = params.value(u"${PID_EQUIPAMENTO}").toLongLong();
    auto staging = m_staging.find(key(user, equipment));
    if (staging == m_staging.end())
        return answer(u"Nenhuma transação iniciada para o equipamento."_s);
    // Renewed before the columns are looked at, so even a table refused further down keeps the
    // send from expiring.
    staging->lastUsed = m_clock();

    QStringList columns;
    // Stops at the first number missing: with PARAM_0, PARAM_1 and PARAM_3, two are read.
    for (int i = 0; params.contains(u"PARAM_"_s + QString::number(i)); ++i)
        columns += params.value(u"PARAM_"_s + QString::number(i)).toString();
    // The first parameter must be the equipment's marker; `takeFirst` removes it, leaving column
    // names alone. The test for empty has to come first, as there would be nothing to take.
    if (columns.isEmpty() || columns.takeFirst() != u"${PID_EQUIPAMENTO}")
        return answer(u"Parâmetros inválidos para "_s + action);
    const QHash<QString, FbFieldType> &types = m_tables.columnTypes(entry.TableName);
    for (const QString &column : columns)
        if (!types.contains(column))
            return answer(u"Coluna desconhecida na tabela "_s + entry.TableName + u": "_s + column);

    // Every column sent that the table has is kept, not only those named:
    // a round trip gives back what was sent.
    const QByteArray rows = params.value(u"DATASET").toByteArray();
    // Serves for the column headers; the rows are read by readers of their own in the check below.
    Wire::DataSetReader reader(rows);
    // `positions` and `kept` run in parallel: entry i of one tells where entry i of the other lies
    // in a row sent.
    QList<int> positions;
    QStringList kept;
    for (const QString &column : columns) {
        bool present = false;
        for (const Wire::Column &sent : reader.columns())
            present = present || sent.name == column;
        if (!present)
            return answer(u"Coluna ausente nos dados enviados: "_s + column);
    }
    // A name sent twice keeps its first position, and a name the table lacks is dropped: A, X, B,
    // A for a table of A and B gives `kept` A, B and `positions` 0, 2.
    for (int i = 0; i < reader.columns().size(); ++i) {
        const QString &name = reader.columns()[i].name;
        if (types.contains(name) && !kept.contains(name)) {
            kept += name;
            positions += i;
        }
    }
    // One send holds at most so many rows: it is written all at once, in
    // one database transaction. Counted first, refused past the bound
    // before any value is checked (or the rest counted); counted and checked
    // off this thread, a few of a user's tables at a time.
    qint64 sentRows = 0;
    // An earlier copy of this same table does not count, because `staged` will replace it.
    for (const TStagedTable &earlier : std::as_const(staging->tables))
        if (earlier.table != entry.TableName)
            sentRows += earlier.rowCount;
    // With the bound at 50000 and 20000 rows staged in other tables, 30000 are left for this one.
    const qint64 allowed = m_limits.rows - sentRows;
    m_checks.run(
        user.user,
        [this, user, table = entry.TableName, kept, positions, types, key = m_tables.primaryKey(entry.TableName), rows,
         body, equipment, allowed, done]() -> std::function<void()> {
            std::exception_ptr error;
            std::optional<Wire::Params> refused;
            qint64 tableRows = 0;
            try {
                QVariantList row;
                // Counts at most one row past `allowed`: with 30000 allowed it stops at 30001,
                // which is enough for `staged` to refuse the table without reading the rest.
                for (Wire::DataSetReader counter(rows); tableRows <= allowed && counter.next(row);)
                    ++tableRows;
                if (tableRows <= allowed) {
                    // Read through here, so that a malformed one refuses this request; kept
                    // as they came (a view of the body) and checked at "Finalizar
                    // TRANSACAO": a row's link may arrive later in the send.
                    // Each value fits its column, or the send is refused naming the column and its limit.
                    Wire::DataSetReader reader(rows);
                    refused = RecusarValoresEnviados(table, kept, positions, types, key, reader);
                }
            } catch (...) {
                // An exception must not leave the worker; it is carried to `done`, which gets it
                // as the request's outcome.
                error = std::current_exception();
            }
            // What is returned here reaches `m_staging` through `staged`, so it must run on the
            // loop's thread, unlike the check around it, which uses captured values alone.
            return [this, user, table, kept, positions, rows, body, equipment, tableRows, error, refused, done] {
                if (error) {
                    done(error, {});
                    return;
                }
                if (refused) {
                    done({}, *refused);
                    return;
                }
                // A table past the row bound comes here unchecked, with its count one too high,
                // and is refused by `staged` before it is kept.
                done({}, staged(user, TStagedTable{ table, kept, positions, body, rows, tableRows }, equipment));
            };
        });
    return {};
}

// Second half of `stage`, run once the rows are checked. The send is looked up afresh, since it
// may have been swept, let go or finished in the meantime, and an iterator held since then could
// be stale.
Wire::Params TStandInSends::staged(const TStandInUser &user, const TStagedTable &staged, qint64 equipment)
{
    const auto staging = m_staging.find(key(user, equipment));
    if (staging == m_staging.end())
        return answer(u"Nenhuma transação iniciada para o equipamento."_s);
    // Counted again because other tables may have been staged during the check: two of 30000 rows
    // checked side by side each saw 50000 allowed, and the second is refused here at 60000.
    qint64 sentRows = staged.rowCount;
    for (const TStagedTable &earlier : std::as_const(staging->tables))
        if (earlier.table != staged.table)
            sentRows += earlier.rowCount;
    if (sentRows > m_limits.rows) {
        qWarning("Envio recusado de %s: mais de %lld linhas num só envio", qPrintable(user.user),
                 static_cast<long long>(m_limits.rows));
        return answer(u"Envio recusado: o envio passa do limite de %1 linhas do servidor."_s.arg(m_limits.rows));
    }
    // The user's staged sends (and those waiting for their apply) together
    // hold at most so many bytes; a table sent again within one transaction
    // replaces what came before.
    qint64 held = bytesOf(user.user);
    // Takes off the copy about to be replaced: with 100 MB held, 20 of them this table's, a new
    // body of 45 MB makes 125 and fits in 128.
    for (const TStagedTable &earlier : std::as_const(staging->tables))
        if (earlier.table == staged.table)
            held -= earlier.body.size();
    if (held + staged.body.size() > m_limits.bytes) {
        qWarning("Envio recusado de %s: %lld bytes em envios em andamento", qPrintable(user.user),
                 static_cast<long long>(held + staged.body.size()));
        return answer(u"Envio recusado: os envios em andamento do usuário passariam de %1 MB. Conclua um "
                      u"deles ou aguarde %2 minutos e sincronize de novo."_s.arg(m_limits.bytes >> 20)
                          .arg((m_limits.idleMs + 59999) / 60000));
    }
    staging->lastUsed = m_clock();
    // Keeps one entry for each table; a table sent again moves to the end of the list.
    staging->tables.removeIf([&](const TStagedTable &earlier) { return earlier.table == staged.table; });
    staging->tables += staged;
    // Summed anew from the bodies, so the total cannot drift as tables are replaced.
    staging->bytes = 0;
    for (const TStagedTable &table : std::as_const(staging->tables))
        staging->bytes += table.body.size();
    return answer(u"OK"_s);
}

void TStandInSends::finish(const TStandInUser &user, qint64 equipment, qint64 transaction, Done done)
{
    const auto staging = m_staging.find(key(user, equipment));
    // The key names the equipment but not the transaction, so the number is compared too: a late
    // finish of an older transaction must not take the newer send.
    if (staging == m_staging.end() || staging->transaction != transaction)
        throw Refused{ 409, u"Transação não iniciada."_s };
    const auto apply = std::make_shared<Apply>(Apply{ user, std::move(*staging), std::move(done), {}, {} });
    m_staging.erase(staging);
    // Queued before it is measured, so that `pendingApply` and the user's bounds see the send from
    // the moment it leaves `m_staging`.
    m_waiting += apply;
    measure(apply);
}

// True when the two sends may write a same row. A table written whole meets any use of that table
// by the other send, hence the test in both directions.
bool TStandInSends::Footprint::meets(const Footprint &other) const
{
    for (const QString &table : whole)
        if (other.tables.contains(table))
            return true;
    for (const QString &table : other.whole)
        if (tables.contains(table))
            return true;
    // Walks both lists in step, which holds only while they are sorted: for 3, 8, 9 and 5, 8 it
    // passes 3, then 5, and meets at 8. Two different rows with an equal hash merely make one send
    // wait without need.
    auto mine = rows.cbegin();
    auto theirs = other.rows.cbegin();
    while (mine != rows.cend() && theirs != other.rows.cend()) {
        if (*mine == *theirs)
            return true;
        if (*mine < *theirs)
            ++mine;
        else
            ++theirs;
    }
    return false;
}

void TStandInSends::measure(const std::shared_ptr<Apply> &apply)
{
    // The key columns of each table, where its rows carry them whole.
    QList<QList<int>> keys;
    for (const TStagedTable &table : std::as_const(apply->staging.tables)) {
        QList<int> positions;
        // The position is that within `columns`, the order `forEachRow` hands rows out in, not
        // that within the rows sent. A key column not sent gives -1.
        for (const QString &column : m_tables.primaryKey(table.table))
            positions += int(table.columns.indexOf(column));
        // A table without a key, or with part of it not sent, gets an empty list, which the pool
        // takes as "any row of the table". Half a key would not tell which rows are written.
        if (positions.isEmpty() || positions.contains(-1))
            positions.clear();
        keys += positions;
    }
    // The send stays with the loop's thread (its answers hold the requests'
    // connections): the pool reads its tables and hands back the footprint.
    m_measures.start([this, tables = apply->staging.tables, keys, sent = std::weak_ptr<Apply>(apply)] {
        YieldToTheLoop();
        auto footprint = std::make_shared<Footprint>();
        for (qsizetype i = 0; i < tables.size(); ++i) {
            const TStagedTable &table = tables[i];
            footprint->tables.insert(table.table);
            if (keys[i].isEmpty()) {
                footprint->whole.insert(table.table);
                continue;
            }
            table.forEachRow([&](const QVariantList &row) {
                // The hash starts from the table's name, so that equal keys in two tables do not
                // count as the same row.
                size_t hash = qHash(table.table);
                for (const int position : keys[i])
                    hash = qHashMulti(hash, row.value(position).toString());
                footprint->rows.push_back(hash);
            });
        }
        // `meets` depends on this order, and the footprint is shared as const from here on.
        std::sort(footprint->rows.begin(), footprint->rows.end());
        PostBack(m_here, [this, sent, footprint] {
            // The pool held the send weakly, so it does not prolong its life; if the send is gone,
            // its footprint is dropped.
            if (const std::shared_ptr<Apply> apply = sent.lock())
                apply->footprint = footprint;
            applyNext();
        });
    });
}

// Changes nothing: the caller must put the result on a lane before asking again, or it would get
// the same send twice.
std::shared_ptr<TStandInSends::Apply> TStandInSends::nextApply() const
{
    QSet<QString> applying, seen;
    for (const Lane &lane : m_lanes)
        if (lane.apply)
            applying.insert(lane.apply->user.user);
    std::shared_ptr<Apply> next;
    for (qsizetype i = 0; i < m_waiting.size(); ++i) {
        const std::shared_ptr<Apply> &candidate = m_waiting[i];
        // A user's sends in their order, one at a time.
        const QString &user = candidate->user.user;
        // Past a user's first waiting send, the others are skipped even when that first one is
        // blocked, or they would overtake it.
        if (seen.contains(user) || applying.contains(user)) {
            seen.insert(user);
            continue;
        }
        seen.insert(user);
        // Not measured yet, so it cannot be compared. Its user is already in `seen`, and `measure`
        // schedules again when the footprint arrives.
        if (!candidate->footprint)
            continue;
        // A user with no apply so far counts as -1 and goes first. With last turns 5, 3 and none,
        // the order is none, 3, 5; on a tie the send that arrived first stays chosen.
        if (next && m_turns.value(user, -1) >= m_turns.value(next->user.user, -1))
            continue;
        // The first to reach the company wins: after every earlier send of the same rows.
        bool clear = true;
        // A lane's send has its footprint, since a send without one is not chosen.
        for (const Lane &lane : m_lanes)
            clear = clear && !(lane.apply && lane.apply->footprint->meets(*candidate->footprint));
        // An earlier send still unmeasured blocks too, as it might touch the same rows. This holds
        // across users, so a conflict is settled by arrival and not by turn.
        for (qsizetype earlier = 0; clear && earlier < i; ++earlier)
            clear = m_waiting[earlier]->footprint && !m_waiting[earlier]->footprint->meets(*candidate->footprint);
        if (clear)
            next = candidate;
    }
    return next;
}

void TStandInSends::applyNext()
{
    // Lanes are added but not taken away, so a lower limit set later does not reduce them. Running
    // tasks hold references to their lanes, which a deque keeps valid when it grows at its end; a
    // vector would not.
    if (m_lanes.size() < size_t(std::max(1, m_limits.applies))) {
        m_lanes.resize(size_t(std::max(1, m_limits.applies)));
        m_pool.setMaxThreadCount(int(m_lanes.size()));
    }
    for (Lane &lane : m_lanes) {
        if (lane.apply)
            continue;
        // The answer does not depend on which lane is free, so a null one ends the search for the
        // remaining lanes as well.
        const std::shared_ptr<Apply> next = nextApply();
        if (!next)
            return;
        m_waiting.removeOne(next);
        // Set before the loop goes on, so that the next search sees this user as applying and
        // these rows as taken.
        lane.apply = next;
        m_turns.insert(next->user.user, ++m_started);
        // Opened at the lane's first send and kept for the following ones, with tables read
        // through that same attachment.
        if (!lane.database) {
            lane.database = std::make_unique<FbAttachment>();
            lane.database->attach(m_database.params());
            lane.tables = std::make_unique<TStandInTables>(*lane.database);
        }
        // The lane holds the send on the loop's thread; the pool only reads it.
        m_pool.start([this, &lane, apply = static_cast<const Apply *>(next.get())] {
            YieldToTheLoop();
            std::exception_ptr error;
            Wire::Params refused;
            try {
                refused = TSendApply(*lane.database, *lane.tables, apply->user, apply->staging).apply();
            } catch (...) {
                error = std::current_exception();
            }
            // An empty `refused` without an error means the send was written; the dates move in
            // that case alone.
            if (!error && refused.isEmpty()) {
                try {
                    // Lanes run side by side, and the lock lets one of them at a time move the
                    // dates.
                    const std::lock_guard<std::mutex> one(m_dates);
                    MoverDatasTabelas(*lane.database, apply->staging);
                } catch (const std::exception &failure) {
                    // Logged and no more: `error` and `refused` stay as the apply left them, so
                    // the equipment is still told its send was written.
                    qWarning("Datas das tabelas de um envio não movidas: %s", failure.what());
                }
            }
            PostBack(m_here, [this, &lane, error, refused] { applied(lane, error, refused); });
        });
    }
}

void TStandInSends::applied(Lane &lane, std::exception_ptr error, const Wire::Params &refused)
{
    // Moving the pointer out frees the lane at once, while the local copy keeps the send alive
    // until its answers are given.
    const std::shared_ptr<Apply> apply = std::move(lane.apply);
    const bool written = !error && refused.isEmpty();
    const QString key = TStandInSends::key(apply->user, apply->staging.equipment);
    // With a "Verificar" waiting, the send is dropped instead: it is about to be told "NÃO", which
    // a kept send finished again later would belie.
    if (!written && apply->checks.isEmpty()) {
        // Refused: kept as staged, unless the equipment started another since.
        apply->staging.lastUsed = m_clock();
        if (!m_staging.contains(key))
            m_staging.insert(key, apply->staging);
    }
    // Called after the send is back in `m_staging`, so that whatever the answer sets off already
    // finds it there.
    apply->done(error, written ? answer(u"OK"_s) : refused);
    // Asked about meanwhile: not written now is never written (nothing is kept of it).
    for (const Done &check : std::as_const(apply->checks))
        check(nullptr, answer(written ? u"OK"_s : u"NÃO"_s));
    // The freed lane, and the rows and user no longer busy, may let several waiting sends start.
    applyNext();
}

Wire::Params TStandInSends::verify(const TStandInUser &user, qint64 equipment, qint64 transaction, const Done &done)
{
    if (const std::shared_ptr<Apply> apply = pendingApply(user, equipment, transaction)) {
        apply->checks += done;
        return {};
    }
    // Started and not finished: let go, so that a "Finalizar" still on its way finds it no more.
    const auto staged = m_staging.find(key(user, equipment));
    // A send of another transaction on the same equipment is left as it is.
    if (staged != m_staging.end() && staged->transaction == transaction)
        m_staging.erase(staged);
    FbTransaction read(m_database);
    FbStatement query(read,
                      u"SELECT COUNT(*) FROM SERVIDOR_TRANSACAO WHERE ID_EQUIPAMENTO = :E AND ID_SINCRONISMO = :S "
                      u"AND (ID_USUARIO = :U OR ID_USUARIO IS NULL)"_s);
    query.setValue(u"U", user.userId);
    query.setInt64(u"E", equipment);
    query.setInt64(u"S", transaction);
    query.open();
    // COUNT gives one row even when nothing matches, so the fetch needs no test and the value is
    // then 0.
    query.fetch();
    return answer(query.getInt64(0) > 0 ? u"OK"_s : u"NÃO"_s);
}
