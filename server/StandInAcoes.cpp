/*
 * Answers the coded requests of a session. 9000 hands out the SQL of a catalogue action, built
 * once and then shared; 9001 starts a send or stages its rows; 9004 checks the route or a
 * transaction, or finishes a send; 9003 drops the sends the session started. The work of a send is
 * left to m_sends, while this code records in the session what was handed out and started.
 */
#include "server/StandInAcoes.h"

#include "platform/data/FbAttachment.h"
#include "platform/data/FbMetadata.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "schema/TabelasSincronismo.h"
#include "server/EscopoRegiao.h"
#include "server/RespostasServidor.h"
#include "server/StandInEnvio.h"
#include "server/ValorColuna.h"

using namespace Qt::StringLiterals;
using namespace StandIn;

// The coded requests: the SQL texts handed out for the catalogue's actions,
// the checks of a transaction, and the steps of a send passed to the sends.

TStandInActions::TStandInActions(FbAttachment &database, TStandInSends &sends)
    : m_database(database)
    , m_sends(sends)
{
}

// The text is assembled from the table's columns as the database has them, less those withheld,
// plus the filter of its scope. User and region appear as parameters, never as values, which is
// what lets one text serve all sessions.
QString TStandInActions::actionSql(const QString &action)
{
    if (action == u"Buscar TABELA SINCRONIZACAO")
        return u"SELECT DS_NOME, DT_SINCRONISMO FROM TABELA_SINCRONISMO ORDER BY ID_TABELASINCRONISMO"_s;
    // Opens a parenthesis that the column expression using it must close. The CAST gives the
    // parameter a type, which Firebird cannot infer from IS NULL alone. A null region makes the
    // condition true, so an office user gets the columns whole.
    const QString mine = u"(CAST(:"_s + ParametroRegiao + u" AS NUMERIC(18)) IS NULL OR "_s;
    for (const TSyncronismTable &table : MontarTabelasSincronismo()) {
        // The empty name is tested first, or an empty action would match a table that has no
        // import action.
        if (table.ImportActionName.isEmpty() || table.ImportActionName != action)
            continue;
        // Refused before its columns are read; the caller sees the same empty text as for an
        // unknown action.
        if (EscopoTabela(table.TableName).tipo == TEscopoTabela::Desconhecida) {
            qWarning("Tabela sem escopo declarado recusada: %s", qPrintable(table.TableName));
            return QString();
        }
        FbTransaction transaction(m_database);
        QStringList columns;
        // Reading the live columns lets one added to the table come down with no change here. Blob
        // columns named in BlobsToImport are left out of the row's text.
        for (const FbFieldInfo &field : FbMetadata(transaction).fields(table.TableName)) {
            bool blob = false;
            for (const TSyncronismBlob &element : table.BlobsToImport)
                blob = blob || element.ColumnBlobLocal == field.name;
            // The card's security code is kept for the charge only, never sent back.
            if (blob || field.name == u"CD_SEGURANCA_CARTAOBNDES")
                continue;
            // The columns of USUARIO sent for each user served. The others pass through a CASE
            // with no ELSE, so a user outside the region still comes as a row, with nulls in them.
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
                columns += u"T."_s + quoted(field.name);
            }
        }
        QString sql = u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s + quoted(table.TableName) + u" T"_s;
        // An empty filter means a catalogue, served whole, so no WHERE is written.
        const QString filter = FiltroRegiao(table.TableName, u"T"_s);
        if (!filter.isEmpty())
            sql += u" WHERE "_s + filter;
        return sql;
    }
    return QString();
}

Wire::Params TStandInActions::handle(TStandInSession &session, int code, const Wire::Params &params,
                                     const QByteArray &body,
                                     const std::function<void(std::exception_ptr, const Wire::Params &)> &later)
{
    // A value that does not convert to a number reads as 0.
    const QString action = params.value(u"ACTION_NAME").toString();
    const qint64 equipment = params.value(u"${PID_EQUIPAMENTO}").toLongLong();
    const qint64 transaction = params.value(u"${PID_SINCRONISMO}").toLongLong();
    switch (code) {
    // Each started send is discarded before the set is emptied, as the set is the only list of
    // them used here.
    case 9003:
        // The clearing carries no equipment: what this session started.
        for (const qint64 started : std::as_const(session.equipments))
            m_sends.discard(session, started);
        session.equipments.clear();
        session.newTransaction = true;
        return answer(u"OK"_s);
    case 9000:
        // The equipment is passed as the raw value, since handOutSql looks at its type to tell
        // whether one was given.
        return handOutSql(session, action, params.value(u"ID_EQUIPAMENTO"));
    case 9004:
        if (action == u"Verificar ROTA") {
            int count = 0;
            // A count set beforehand spares the query. With 12 rows in ROTAPLANEJAMENTO the answer
            // is "OK;12".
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
        if (action == u"Verificar TRANSACAO")
            return m_sends.verify(session, equipment, transaction, later); // empty: answered when applied
        if (action == u"Finalizar TRANSACAO") {
            // The empty return means no answer yet: the outcome goes through `later`.
            m_sends.finish(session, equipment, transaction, later);
            return {};
        }
        break;
    case 9001:
        if (action == u"Iniciar TRANSACAO 2.21") {
            // A text from start() is a refusal and becomes the answer. The equipment is recorded
            // only past this point, so a refused start adds nothing for a later 9003 to discard.
            if (const QString refused = m_sends.start(session, equipment, transaction); !refused.isEmpty())
                return answer(refused);
            session.equipments.insert(equipment);
            session.newTransaction = true;
            return answer(u"OK"_s);
        }
        // Under 9001 an action other than the start is taken as rows to stage.
        return m_sends.stage(session, action, params, body);
    default:
        break;
    }
    return answer(u"Pedido desconhecido: "_s + QString::number(code) + u' ' + action);
}

Wire::Params TStandInActions::handOutSql(TStandInSession &session, const QString &action, const QVariant &equipment)
{
    // One text per action, shared by every session it is handed to.
    auto known = m_actionSql.constFind(action);
    // The stored texts are not rebuilt while this object lives, so a column added later shows only
    // in a new one. An empty text is not stored, and an unknown action is looked up again at each
    // request.
    if (known == m_actionSql.cend()) {
        const QString made = actionSql(action);
        if (made.isEmpty())
            return answer(u"Ação desconhecida: "_s + action);
        known = m_actionSql.insert(action, made);
    }
    const QString sql = *known;
    session.sqlHandedOut.insert(sql);
    // A table's rows asked for by an equipment: its serving is recorded.
    for (const TSyncronismTable &table : MontarTabelasSincronismo())
        if (table.ImportActionName == action && equipment.typeId() == QMetaType::LongLong)
            session.serves.insert(sql, { table.TableName, equipment.toLongLong() });
    return { { Resposta, u"OK"_s }, { u"SQL"_s, sql } };
}
