/*
 * Serves the coded requests of a session: it hands out one SELECT per catalogue action and
 * collects the tables a client sends. A send runs in order: startSend opens a staging entry keyed
 * by user and equipment, stageTable checks each table and adds it to that entry, and "Finalizar
 * TRANSACAO" passes the whole to finish. A table sent before the start is refused, because no
 * entry exists for it. The SQL texts, column types and primary keys are cached in the server and
 * shared by the sessions, while the staged rows and the texts handed out are tied to one user or
 * session.
 */
#include "server/StandInServer.h"

#include "platform/data/FbMetadata.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "schema/TabelasSincronismo.h"
#include "server/EscopoRegiao.h"
#include "server/RespostasServidor.h"
#include "server/ValorColuna.h"

using namespace Qt::StringLiterals;
using namespace StandIn;

// The coded requests: the SQL texts handed out for the catalogue's actions,
// the checks of a transaction, and a send started, its tables staged, finished.

QString TStandInServer::actionSql(const QString &action)
{
    // This action is answered outside the catalogue loop with a fixed text: no region filter
    // applies to it.
    if (action == u"Buscar TABELA SINCRONIZACAO")
        return u"SELECT DS_NOME, DT_SINCRONISMO FROM TABELA_SINCRONISMO ORDER BY ID_TABELASINCRONISMO"_s;
    // Opens a parenthesis that the USUARIO branch below closes after its IN subquery. With a null
    // region parameter the condition is true at once, so such a user sees the columns of all
    // users.
    const QString mine = u"(CAST(:"_s + ParametroRegiao + u" AS NUMERIC(18)) IS NULL OR "_s;
    for (const TSyncronismTable &table : MontarTabelasSincronismo()) {
        // Tables without an import action are skipped first, otherwise an empty action name would
        // match one of them.
        if (table.ImportActionName.isEmpty() || table.ImportActionName != action)
            continue;
        // A table must have a declared scope before its rows are handed out. The empty string
        // makes handOutSql answer that the action is unknown, and nothing is cached for it.
        if (EscopoTabela(table.TableName).tipo == TEscopoTabela::Desconhecida) {
            qWarning("Tabela sem escopo declarado recusada: %s", qPrintable(table.TableName));
            return QString();
        }
        FbTransaction transaction(m_database);
        QStringList columns;
        // The column list comes from the database's own metadata, so the SELECT names what the
        // table really has, in the order fields() gives.
        for (const FbFieldInfo &field : FbMetadata(transaction).fields(table.TableName)) {
            bool blob = false;
            for (const TSyncronismBlob &element : table.BlobsToImport)
                blob = blob || element.ColumnBlobLocal == field.name;
            // The card's security code is kept for the charge only, never sent back.
            if (blob || field.name == u"CD_SEGURANCA_CARTAOBNDES")
                continue;
            // The three columns of USUARIO that go out for every row. The others become NULL for
            // users outside the region, since their CASE has no ELSE.
            const bool open = field.name == u"ID_USUARIO" || field.name == u"LOGIN" || field.name == u"NOME";
            if (table.TableName == u"USUARIO" && field.name == u"BO_USUARIO_PRINCIPAL") {
                // The notebook's main user is the one who synchronises it.
                columns += u"CASE WHEN T.\"ID_USUARIO\" = CAST(:"_s + ParametroUsuario
                    + u" AS NUMERIC(18)) THEN 'S' ELSE 'N' END AS \"BO_USUARIO_PRINCIPAL\""_s;
            } else if (table.TableName == u"USUARIO" && field.name == u"SENHA") {
                // Only the user who synchronises logs in on the notebook: no one else's verifier.
                columns += u"CASE WHEN T.\"ID_USUARIO\" = CAST(:"_s + ParametroUsuario
                    + u" AS NUMERIC(18)) THEN T.\"SENHA\" END AS \"SENHA\""_s;
            } else if (table.TableName == u"USUARIO" && !open) {
                // Other regions' users come down for the messages: login and name only.
                columns += u"CASE WHEN "_s + mine
                    + u"T.\"ID_USUARIO\" IN (SELECT R.ID_USUARIO FROM "_s
                      u"SERVIDOR_USUARIO_REGIAO R WHERE R.ID_REGIAO = :"_s
                    + ParametroRegiao + u")) THEN T."_s + quoted(field.name) + u" END AS "_s + quoted(field.name);
            } else {
                // Quoted because the name is taken as the metadata gives it, and Firebird folds
                // unquoted names to upper case. The T prefix matches the alias set after FROM,
                // which the region filter uses too.
                columns += u"T."_s + quoted(field.name);
            }
        }
        QString sql = u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s + quoted(table.TableName) + u" T"_s;
        // An empty filter means the table is handed out whole, so no WHERE is added.
        const QString filter = FiltroRegiao(table.TableName, u"T"_s);
        if (!filter.isEmpty())
            sql += u" WHERE "_s + filter;
        return sql;
    }
    return QString();
}

// Dispatches on the numeric code first and on the action name within it. A known code with an
// action it does not recognise breaks out of the switch and gets the same "Pedido desconhecido"
// answer as an unknown code, except for 9001, where any action but the start is taken as a table
// to stage.
Wire::Params TStandInServer::handleCoded(Session &session, int code, const Wire::Params &params, const QByteArray &body)
{
    const QString action = params.value(u"ACTION_NAME").toString();
    const qint64 equipment = params.value(u"${PID_EQUIPAMENTO}").toLongLong();
    const qint64 transaction = params.value(u"${PID_SINCRONISMO}").toLongLong();
    switch (code) {
    case 9003:
        // The clearing carries no equipment: what this session started.
        for (const qint64 started : std::as_const(session.equipments))
            m_staging.remove(stagingKey(session, started));
        // Emptied only after the loop above has used it to find the staging entries. Entries of
        // the same user that another session started for other equipments stay.
        session.equipments.clear();
        session.newTransaction = true;
        return answer(u"OK"_s);
    case 9000:
        return handOutSql(session, action, params.value(u"ID_EQUIPAMENTO"));
    case 9004:
        if (action == u"Verificar ROTA") {
            int count = 0;
            // A count set beforehand replaces the one read from the table, so the database is not
            // touched then. With 12 routes the answer is "OK;12".
            if (m_routeCount) {
                count = *m_routeCount;
            } else {
                FbTransaction read(m_database);
                FbStatement query(read, u"SELECT COUNT(*) FROM ROTAPLANEJAMENTO"_s);
                query.open();
                query.fetch();
                count = int(query.getInt64(0));
            }
            return answer(u"OK;"_s + QString::number(count));
        }
        // Asking whether a transaction finished changes nothing in this method; the answer is a
        // plain OK or NÃO, and the client can ask again.
        if (action == u"Verificar TRANSACAO")
            return answer(finished(session, equipment, transaction) ? u"OK"_s : u"NÃO"_s);
        if (action == u"Finalizar TRANSACAO")
            return finish(session, equipment, transaction);
        break;
    case 9001:
        if (action == u"Iniciar TRANSACAO 2.21")
            return startSend(session, equipment, transaction);
        return stageTable(session, action, params, body);
    default:
        break;
    }
    return answer(u"Pedido desconhecido: "_s + QString::number(code) + u' ' + action);
}

Wire::Params TStandInServer::handOutSql(Session &session, const QString &action, const QVariant &equipment)
{
    // One text per action, shared by every session it is handed to.
    auto known = m_actionSql.constFind(action);
    // An empty text is answered but not inserted, so a refused action is worked out again at the
    // next request and does not fill the cache with names a client made up.
    if (known == m_actionSql.cend()) {
        const QString made = actionSql(action);
        if (made.isEmpty())
            return answer(u"Ação desconhecida: "_s + action);
        known = m_actionSql.insert(action, made);
    }
    const QString sql = *known;
    // The session remembers the exact text. The same string is the key of `serves` below, so the
    // two must not differ by even a blank.
    session.sqlHandedOut.insert(sql);
    // A table's rows asked for by an equipment: its serving is recorded.
    for (const TSyncronismTable &table : MontarTabelasSincronismo())
        if (table.ImportActionName == action && equipment.typeId() == QMetaType::LongLong)
            session.serves.insert(sql, { table.TableName, equipment.toLongLong() });
    return { { Resposta, u"OK"_s }, { u"SQL"_s, sql } };
}

// Opens a send, or starts it over, for one equipment of the user. The limit counts only the user's
// other equipments, so restarting a send does not count against itself: with a limit of 3 and two
// other sends open, this one is accepted whether or not it already exists.
Wire::Params TStandInServer::startSend(Session &session, qint64 equipment, qint64 transaction)
{
    const QString key = stagingKey(session, equipment);
    int others = 0;
    // The line break ends the user's name in the key, so the prefix "ANA\n" does not match the
    // keys of a user ANA2.
    for (auto staged = m_staging.cbegin(); staged != m_staging.cend(); ++staged)
        others += staged.key() != key && staged.key().startsWith(session.user + u'\n');
    if (others >= m_stagingLimits.equipments) {
        qWarning("Envio recusado de %s: %d envios em andamento", qPrintable(session.user), others);
        // The idle time is rounded up to whole minutes, so the user is not told to return too
        // early: 90000 ms gives (90000 + 59999) / 60000 = 2.
        return answer(u"Envio recusado: o usuário já tem %1 envios em andamento em outros equipamentos. "
                      u"Conclua um deles ou aguarde %2 minutos e sincronize de novo."_s.arg(others)
                          .arg((m_stagingLimits.idleMs + 59999) / 60000));
    }
    // Inserting under an existing key replaces the entry, so tables staged by an interrupted send
    // are dropped and the new one starts with no tables and zero bytes. It happens after the limit
    // check: a refused start leaves what is staged as it was.
    m_staging.insert(key, Staging{ session.region, equipment, transaction, {}, 0, m_sessionClock() });
    session.equipments.insert(equipment);
    session.newTransaction = true;
    // Removes the row kept for this same user, equipment and transaction number, so a send started
    // again under a number already used does not begin with the earlier one's row in place.
    run(u"DELETE FROM SERVIDOR_TRANSACAO WHERE ID_USUARIO = ? AND ID_EQUIPAMENTO = ? AND ID_SINCRONISMO = ?"_s,
        { session.userId, equipment, transaction });
    return answer(u"OK"_s);
}

// Reads a table's columns once and answers from m_columns afterwards. The reference points into
// that hash, so a later insertion there may invalidate it: do not hold it across a call for
// another table. stageTable may keep it while calling primaryKey, which fills a different hash.
const QHash<QString, FbFieldType> &TStandInServer::columnTypes(const QString &table)
{
    auto found = m_columns.find(table);
    if (found == m_columns.end()) {
        FbTransaction transaction(m_database);
        QHash<QString, FbFieldType> types;
        for (const FbFieldInfo &field : FbMetadata(transaction).fields(table))
            types.insert(field.name, field.type);
        found = m_columns.insert(table, types);
    }
    return *found;
}

// Gives the key's columns in the order the constraint lists them, read once per table. A table
// without a primary key gets an empty list, which is cached as well.
QStringList TStandInServer::primaryKey(const QString &table)
{
    auto found = m_keys.find(table);
    if (found == m_keys.end()) {
        FbTransaction transaction(m_database);
        QStringList key;
        for (const FbConstraintInfo &constraint : FbMetadata(transaction).constraints(table))
            if (constraint.type == u"PRIMARY KEY")
                key = constraint.fields;
        found = m_keys.insert(table, key);
    }
    return *found;
}

// Checks one table of a send and adds it to the staging entry. Every check comes before the
// entry's tables and byte count are touched, so a refusal leaves earlier tables, an earlier
// version of this one included, as they were. Nothing is written to the database here.
Wire::Params TStandInServer::stageTable(Session &session, const QString &action, const Wire::Params &params,
                                        const QByteArray &body)
{
    // Stays empty when no export action matches, which the test after the loop relies on.
    TSyncronismTable entry;
    for (const TSyncronismTable &table : MontarTabelasSincronismo())
        if (!table.ExportActionName.isEmpty() && table.ExportActionName == action)
            entry = table;
    if (entry.TableName.isEmpty()) {
        qWarning("Envio recusado: ação %s de %s fora do catálogo", qPrintable(action), qPrintable(session.user));
        return answer(u"Ação desconhecida: "_s + action);
    }
    // Only tables whose rows belong to a region or a user are taken.
    const TEscopoTabela::Tipo scope = EscopoTabela(entry.TableName).tipo;
    // Handing out and taking in differ here: actionSql refuses only tables of unknown scope, while
    // a send must name one of these two.
    if (scope != TEscopoTabela::Regiao && scope != TEscopoTabela::Pessoal) {
        qWarning("Envio recusado: tabela %s de %s sem escopo de envio", qPrintable(entry.TableName),
                 qPrintable(session.user));
        return answer(u"A tabela "_s + entry.TableName + u" não é aceita em envios."_s);
    }
    const qint64 equipment = params.value(u"${PID_EQUIPAMENTO}").toLongLong();
    auto staging = m_staging.find(stagingKey(session, equipment));
    if (staging == m_staging.end())
        return answer(u"Nenhuma transação iniciada para o equipamento."_s);
    // Renewed before the remaining checks, so even a table refused below counts as activity of the
    // send.
    staging->lastUsed = m_sessionClock();

    QStringList columns;
    // Reads PARAM_0, PARAM_1 and so on up to the first number missing; parameters after a gap are
    // not seen.
    for (int i = 0; params.contains(u"PARAM_"_s + QString::number(i)); ++i)
        columns += params.value(u"PARAM_"_s + QString::number(i)).toString();
    // The first parameter must be the equipment, and takeFirst also removes it: PARAM_0 =
    // ${PID_EQUIPAMENTO} and PARAM_1 = NOME leave just NOME as a column. The empty test must come
    // first, as takeFirst needs an element.
    if (columns.isEmpty() || columns.takeFirst() != u"${PID_EQUIPAMENTO}")
        return answer(u"Parâmetros inválidos para "_s + action);
    const QHash<QString, FbFieldType> &types = columnTypes(entry.TableName);
    for (const QString &column : columns)
        if (!types.contains(column))
            return answer(u"Coluna desconhecida na tabela "_s + entry.TableName + u": "_s + column);

    // Every column sent that the table has is kept, not only those named:
    // a round trip gives back what was sent.
    const QByteArray rows = params.value(u"DATASET").toByteArray();
    Wire::DataSetReader reader(rows);
    QList<int> positions;
    QStringList kept;
    for (const QString &column : columns) {
        bool present = false;
        for (const Wire::Column &sent : reader.columns())
            present = present || sent.name == column;
        if (!present)
            return answer(u"Coluna ausente nos dados enviados: "_s + column);
    }
    // positions[k] is the place in the sent rows of column kept[k], so both lists must grow
    // together. Columns the table lacks are passed over and a repeated name counts once: A, X, B,
    // A sent to a table with A and B gives kept A, B and positions 0, 2.
    for (int i = 0; i < reader.columns().size(); ++i) {
        const QString &name = reader.columns()[i].name;
        if (types.contains(name) && !kept.contains(name)) {
            kept += name;
            positions += i;
        }
    }
    // Read through here, so that a malformed one refuses this request; kept
    // as they came (a view of the body) and checked at "Finalizar
    // TRANSACAO": a row's link may arrive later in the send.
    // Each value fits its column, or the send is refused naming the column and its limit.
    RecusarValoresEnviados(entry.TableName, kept, positions, types, primaryKey(entry.TableName), reader);
    // The user's staged sends together hold at most so many bytes; a table
    // sent again within one transaction replaces what came before.
    // One send holds at most so many rows: it is written all at once, and
    // every other request waits for it.
    qint64 tableRows = 0;
    QVariantList row;
    // A second reader starts from the first row, whatever the one above has already read.
    for (Wire::DataSetReader counter(rows); counter.next(row);)
        ++tableRows;
    // An earlier version of the same table is left out, as it is about to be replaced: with 300
    // rows of one table and 200 of another staged, sending the first again with 250 counts 450.
    qint64 sentRows = tableRows;
    for (const StagedTable &earlier : std::as_const(staging->tables))
        if (earlier.table != entry.TableName)
            sentRows += earlier.rowCount;
    if (sentRows > m_stagingLimits.rows) {
        qWarning("Envio recusado de %s: %lld linhas num só envio", qPrintable(session.user),
                 static_cast<long long>(sentRows));
        return answer(
            u"Envio recusado: %1 linhas num só envio passam do limite de %2 linhas do servidor."_s.arg(sentRows).arg(
                m_stagingLimits.rows));
    }
    // Sums all of the user's sends, this one included, then takes off the version being replaced.
    // With 30 MB held, 10 of them for this table, a new body of 15 MB is measured as 35.
    qint64 held = 0;
    for (auto other = m_staging.cbegin(); other != m_staging.cend(); ++other)
        if (other.key().startsWith(session.user + u'\n'))
            held += other->bytes;
    for (const StagedTable &earlier : std::as_const(staging->tables))
        if (earlier.table == entry.TableName)
            held -= earlier.body.size();
    if (held + body.size() > m_stagingLimits.bytes) {
        qWarning("Envio recusado de %s: %lld bytes em envios em andamento", qPrintable(session.user),
                 static_cast<long long>(held + body.size()));
        return answer(u"Envio recusado: os envios em andamento do usuário passariam de %1 MB. Conclua um "
                      u"deles ou aguarde %2 minutos e sincronize de novo."_s.arg(m_stagingLimits.bytes >> 20)
                          .arg((m_stagingLimits.idleMs + 59999) / 60000));
    }
    // The body is stored beside the rows because the rows point into its bytes. Copies of the
    // array share one buffer, so the view holds as long as the stored body is neither changed nor
    // released.
    const StagedTable staged{ entry.TableName, kept, positions, body, rows, tableRows };
    staging->tables.removeIf([&](const StagedTable &earlier) { return earlier.table == staged.table; });
    staging->tables += staged;
    // Added up anew from the tables kept, so a replaced table leaves no remainder in the count
    // that later requests compare with the limit.
    staging->bytes = 0;
    for (const StagedTable &table : std::as_const(staging->tables))
        staging->bytes += table.body.size();
    return answer(u"OK"_s);
}

// The one place where the key is built. The loops that count a user's sends search by the part up
// to the line break, so the user must stay first and the separator must stay.
QString TStandInServer::stagingKey(const Session &session, qint64 equipment)
{
    return session.user + u'\n' + QString::number(equipment);
}
