/*
 * Opens the server's Firebird file, creating it when absent, and records for each user's equipment
 * the last send finished and when each table was last served. New and existing files go through
 * the same chain of steps, each of which asks the system tables or a marker what is already there,
 * so opening again repeats nothing. Recording relies on tables and a sequence made by that chain,
 * so the file must be opened here first. Both kinds of record drop a user's least recent
 * equipments, but one leaves the commit to its caller while the other commits a transaction of its
 * own.
 */
#include "server/BancoServidor.h"

#include "platform/data/FbAttachment.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "schema/CriacaoBanco.h"
#include "schema/TabelasSincronismo.h"
#include "server/EscopoRegiao.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// Whether `sql` counts a row for :N = `name`.
bool contaLinhas(FbTransaction &transaction, const QString &sql, const QString &name)
{
    // The query must have a :N parameter and a count as its first column. A COUNT without grouping
    // always returns one row, so the fetch is not tested.
    FbStatement query(transaction, sql);
    query.setString(u"N", name);
    query.open();
    query.fetch();
    return query.getInt64(0) > 0;
}

void criarTabelasServidor(FbTransaction &transaction)
{
    // Names are in upper case because Firebird stores unquoted names that way, and the check below
    // compares them with the system table.
    const QList<std::pair<QString, QString>> tables{
        // The last send finished of each user's equipment, and when (NR_MOMENTO, of SERVIDOR_MOMENTO).
        { u"SERVIDOR_TRANSACAO"_s,
          u"CREATE TABLE SERVIDOR_TRANSACAO (ID_USUARIO NUMERIC(18), ID_EQUIPAMENTO NUMERIC(18) NOT NULL, "
          u"ID_SINCRONISMO NUMERIC(18) NOT NULL, NR_MOMENTO NUMERIC(18))"_s },
        { u"SERVIDOR_USUARIO_REGIAO"_s,
          u"CREATE TABLE SERVIDOR_USUARIO_REGIAO (ID_USUARIO NUMERIC(18) NOT NULL PRIMARY KEY, "
          u"ID_REGIAO NUMERIC(18) NOT NULL)"_s },
        // Who first sent each client-made key, and when (NR_MOMENTO, of
        // SERVIDOR_MOMENTO): another device's copy is an edit or a clash.
        { u"SERVIDOR_CHAVE_ORIGEM"_s,
          u"CREATE TABLE SERVIDOR_CHAVE_ORIGEM (DS_TABELA VARCHAR(63) NOT NULL, ID_CHAVE NUMERIC(18) NOT NULL, "
          u"ID_USUARIO NUMERIC(18), ID_EQUIPAMENTO NUMERIC(18) NOT NULL, NR_MOMENTO NUMERIC(18), "
          u"DT_ORIGEM TIMESTAMP, PRIMARY KEY (DS_TABELA, ID_CHAVE))"_s },
        // When each user's equipment was last served each table's rows.
        { u"SERVIDOR_TABELA_SERVIDA"_s,
          u"CREATE TABLE SERVIDOR_TABELA_SERVIDA (ID_USUARIO NUMERIC(18), ID_EQUIPAMENTO NUMERIC(18) NOT NULL, "
          u"DS_TABELA VARCHAR(63) NOT NULL, NR_MOMENTO NUMERIC(18) NOT NULL, DT_SERVIDA TIMESTAMP)"_s },
        // When each column a change mask has no place for last changed on a
        // row, and by whom (NR_MOMENTO, of SERVIDOR_MOMENTO).
        { u"SERVIDOR_COLUNA_ALTERADA"_s,
          u"CREATE TABLE SERVIDOR_COLUNA_ALTERADA (DS_TABELA VARCHAR(63) NOT NULL, ID_CHAVE NUMERIC(18) NOT NULL, "
          u"DS_COLUNA VARCHAR(63) NOT NULL, ID_USUARIO NUMERIC(18), ID_EQUIPAMENTO NUMERIC(18) NOT NULL, "
          u"NR_MOMENTO NUMERIC(18) NOT NULL, DT_ALTERACAO TIMESTAMP, PRIMARY KEY (DS_TABELA, ID_CHAVE, DS_COLUNA))"_s },
        { u"SERVIDOR_USUARIO_REPRESENTANTE"_s,
          u"CREATE TABLE SERVIDOR_USUARIO_REPRESENTANTE (ID_USUARIO NUMERIC(18) NOT NULL PRIMARY KEY, "
          u"ID_PESSOA NUMERIC(18) NOT NULL)"_s },
        // The one-time changes made to this file's data.
        { u"SERVIDOR_MUDANCA"_s, u"CREATE TABLE SERVIDOR_MUDANCA (DS_MUDANCA VARCHAR(63) NOT NULL PRIMARY KEY)"_s },
    };
    // A table that already exists is left as it is, even if its definition here has changed. A new
    // column therefore also needs an ALTER in one of the steps that follow.
    for (const auto &[table, sql] : tables) {
        if (!contaLinhas(transaction, u"SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :N"_s, table))
            transaction.executeImmediate(sql);
    }
    // Firebird makes new tables usable at commit, and the next steps alter, index and query them.
    transaction.commit();
}

// A database made before the origins had their moment: those keys keep none.
void atualizarOrigens(FbTransaction &transaction)
{
    // RDB$DATABASE has exactly one row, so the two checks come back together as two columns of it.
    FbStatement moment(transaction,
                       u"SELECT (SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = "
                       u"'SERVIDOR_CHAVE_ORIGEM' AND RDB$FIELD_NAME = 'NR_MOMENTO'), "
                       u"(SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'SERVIDOR_MOMENTO') "
                       u"FROM RDB$DATABASE"_s);
    moment.open();
    moment.fetch();
    // Both answers are taken before the query is closed, and it is closed before the table is
    // altered.
    const bool column = moment.getInt64(0) > 0, sequence = moment.getInt64(1) > 0;
    moment.close();
    if (!column)
        transaction.executeImmediate(
            u"ALTER TABLE SERVIDOR_CHAVE_ORIGEM ADD NR_MOMENTO NUMERIC(18), ADD DT_ORIGEM TIMESTAMP"_s);
    // The sequence is not among the tables made before, so a new database gets it here too.
    // RegistrarTransacao draws its moments from it.
    if (!sequence)
        transaction.executeImmediate(u"CREATE SEQUENCE SERVIDOR_MOMENTO"_s);
    transaction.commit();
}

// A database made before transactions and servings were kept per user:
// its rows keep no user (they answer for their equipment, whoever asks
// for it, until the user's own are recorded).
void atualizarServidas(FbTransaction &transaction)
{
    // Identifiers cannot be parameters, so the table name is joined into the ALTER; it comes only
    // from this fixed list. Rows already there get NULL as their user.
    for (const QString &table : { u"SERVIDOR_TRANSACAO"_s, u"SERVIDOR_TABELA_SERVIDA"_s }) {
        if (!contaLinhas(transaction,
                         u"SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :N "
                         u"AND RDB$FIELD_NAME = 'ID_USUARIO'"_s,
                         table))
            transaction.executeImmediate(u"ALTER TABLE "_s + table + u" ADD ID_USUARIO NUMERIC(18)"_s);
    }
    // An older table has a primary key, which must go: the user is now part of what identifies a
    // row, and a primary key would not accept the rows whose user is NULL. A table made by the
    // current definition has none, so nothing is dropped.
    FbStatement key(transaction,
                    u"SELECT RDB$CONSTRAINT_NAME FROM RDB$RELATION_CONSTRAINTS WHERE RDB$RELATION_NAME = "
                    u"'SERVIDOR_TABELA_SERVIDA' AND RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"_s);
    key.open();
    // The constraint's name is looked up because Firebird makes one up when the table gives none.
    // System names come padded with blanks, which would become part of the quoted name.
    const QString oldKey = key.fetch() ? key.getString(0).trimmed() : QString();
    key.close();
    if (!oldKey.isEmpty())
        transaction.executeImmediate(u"ALTER TABLE SERVIDOR_TABELA_SERVIDA DROP CONSTRAINT "_s + quoted(oldKey));
    FbStatement index(transaction,
                      u"SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'SERVIDOR_TABELA_SERVIDA_UK'"_s);
    index.open();
    index.fetch();
    const bool indexed = index.getInt64(0) > 0;
    index.close();
    // The new column and the dropped key are committed before the index is made on that column.
    transaction.commit();
    if (!indexed)
        transaction.executeImmediate(u"CREATE UNIQUE INDEX SERVIDOR_TABELA_SERVIDA_UK ON SERVIDOR_TABELA_SERVIDA "
                                     u"(ID_USUARIO, ID_EQUIPAMENTO, DS_TABELA)"_s);
    transaction.commit();
}

// Users were served with their stored main-user flag: the date of a
// listed USUARIO moves once, so that every notebook reloads it.
void moverDataUsuarios(FbTransaction &transaction)
{
    // The marker makes this run once per database; without it every opening would move the date
    // and make the table be reloaded again.
    if (contaLinhas(transaction, u"SELECT COUNT(*) FROM SERVIDOR_MUDANCA WHERE DS_MUDANCA = :N"_s,
                    u"USUARIO_PRINCIPAL"_s))
        return;
    // A row with no date stays without one, so only a table already dated is moved.
    transaction.executeImmediate(u"UPDATE TABELA_SINCRONISMO SET DT_SINCRONISMO = CURRENT_TIMESTAMP "
                                 u"WHERE DS_NOME = 'USUARIO' AND DT_SINCRONISMO IS NOT NULL"_s);
    // Written in the same transaction as the update, so both are kept or neither is: a failure in
    // between leaves the change to be made at the next opening.
    transaction.executeImmediate(u"INSERT INTO SERVIDOR_MUDANCA (DS_MUDANCA) VALUES ('USUARIO_PRINCIPAL')"_s);
    transaction.commit();
}

// The sends finished are looked up by equipment and number ("Verificar
// TRANSACAO") and by user and equipment (the older ones let go).
void indexarTransacoes(FbTransaction &transaction)
{
    // Tables made before the column existed get it here; their rows keep NULL and count as the
    // oldest in esquecerEquipamentos.
    if (!contaLinhas(transaction,
                     u"SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'SERVIDOR_TRANSACAO' "
                     u"AND RDB$FIELD_NAME = :N"_s,
                     u"NR_MOMENTO"_s))
        transaction.executeImmediate(u"ALTER TABLE SERVIDOR_TRANSACAO ADD NR_MOMENTO NUMERIC(18)"_s);
    transaction.commit();
    // Each pair holds the index name, checked in the system table, and the table with its columns
    // as they go after ON.
    const QList<std::pair<QString, QString>> indices{
        { u"SERVIDOR_TRANSACAO_NUMERO"_s, u"SERVIDOR_TRANSACAO (ID_EQUIPAMENTO, ID_SINCRONISMO)"_s },
        { u"SERVIDOR_TRANSACAO_USUARIO"_s, u"SERVIDOR_TRANSACAO (ID_USUARIO, ID_EQUIPAMENTO)"_s },
    };
    for (const auto &[name, columns] : indices) {
        if (!contaLinhas(transaction, u"SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = :N"_s, name))
            transaction.executeImmediate(u"CREATE INDEX "_s + name + u" ON "_s + columns);
        transaction.commit();
    }
}

// The order matters: the tables must exist before they are altered, the index by user needs the
// ID_USUARIO that atualizarServidas adds, and the last step needs SERVIDOR_MUDANCA.
void criarOuAtualizarTabelasServidor(FbTransaction &transaction)
{
    criarTabelasServidor(transaction);
    atualizarOrigens(transaction);
    atualizarServidas(transaction);
    indexarTransacoes(transaction);
    moverDataUsuarios(transaction);
}

// The user's equipments in `table` past EquipamentosGuardados, those
// recorded least recently first, forgotten.
void esquecerEquipamentos(FbTransaction &transaction, const QString &table, const QVariant &user)
{
    // Without a user there is no group of equipments to limit, and an equality with NULL would
    // match no row.
    if (user.isNull())
        return;
    // Grouped because one equipment may have many rows, one for each table served; its latest
    // moment stands for it. Equipments with no moment at all go last and are the first to be
    // forgotten.
    FbStatement equipments(transaction,
                           u"SELECT ID_EQUIPAMENTO FROM "_s + table
                               + u" WHERE ID_USUARIO = :U GROUP BY ID_EQUIPAMENTO "
                                 u"ORDER BY MAX(NR_MOMENTO) DESC NULLS LAST"_s);
    equipments.setValue(u"U", user);
    equipments.open();
    QList<qint64> older;
    // The count goes up before the comparison, so exactly EquipamentosGuardados are kept: were it
    // 3, the fourth and fifth of five would be listed.
    for (int kept = 0; equipments.fetch();)
        if (++kept > EquipamentosGuardados)
            older += equipments.getInt64(0);
    // The keys are collected and the query closed before anything is deleted from the table it was
    // reading.
    equipments.close();
    if (older.isEmpty())
        return;
    // One statement serves all the deletes, with its parameters set again each time. Nothing is
    // committed here; that is left to the caller's transaction.
    FbStatement forget(transaction, u"DELETE FROM "_s + table + u" WHERE ID_USUARIO = :U AND ID_EQUIPAMENTO = :E"_s);
    for (const qint64 equipment : older) {
        forget.setValue(u"U", user);
        forget.setInt64(u"E", equipment);
        forget.execute();
    }
}

} // namespace

void AbrirBancoServidor(FbAttachment &database, const QString &file)
{
    FbConnectionParams params;
    params.database = file;
    // An existing file is only attached and brought up to date; the schema scripts and the list of
    // tables are for a new one.
    if (QFile::exists(file)) {
        database.attach(params);
        criarOuAtualizarTabelasServidor(database.defaultTransaction());
        return;
    }
    FbCreateOptions options;
    // Firebird then lets the operating system choose when pages reach the disk, which speeds up
    // the creation. The setting is stored in the file, so the attach above does not touch it.
    options.forcedWrites = false;
    database.create(params, options);
    FbTransaction &transaction = database.defaultTransaction();
    ExecutarScripts(transaction, ScriptsBancoDados());
    // The scripts' tables are committed before the server's own are added and before
    // TABELA_SINCRONISMO is used.
    transaction.commit();
    criarOuAtualizarTabelasServidor(transaction);
    // Every catalogued table listed, with no date until the company changes it.
    FbStatement insert(transaction,
                       u"INSERT INTO TABELA_SINCRONISMO (ID_TABELASINCRONISMO, DS_NOME) VALUES (:ID, :NOME)"_s);
    // Keys count from 1 in the order of the catalogue, and all the rows go in with one commit.
    int id = 0;
    for (const TSyncronismTable &table : MontarTabelasSincronismo()) {
        insert.setInt64(u"ID", ++id);
        insert.setString(u"NOME", table.TableName);
        insert.execute();
    }
    transaction.commit();
}

// Values are bound by position, the first to the first parameter, so there must not be more of
// them than parameters. The commit is of the default transaction and takes along anything else
// still pending in it.
void ExecutarBancoServidor(FbAttachment &database, const QString &sql, const QVariantList &values)
{
    FbTransaction &transaction = database.defaultTransaction();
    FbStatement statement(transaction, sql);
    for (int i = 0; i < values.size(); ++i)
        statement.setValue(i, values[i]);
    statement.execute();
    transaction.commit();
}

// Replaces the row of this user and equipment by deleting and inserting, then trims the user's
// older equipments. It does not commit, so the caller can keep the record together with the rest
// of its work.
void RegistrarTransacao(FbTransaction &transaction, const QVariant &user, qint64 equipment, qint64 sync)
{
    FbStatement older(transaction, u"DELETE FROM SERVIDOR_TRANSACAO WHERE ID_USUARIO = :U AND ID_EQUIPAMENTO = :E"_s);
    older.setValue(u"U", user);
    older.setInt64(u"E", equipment);
    older.execute();
    // The sequence gives each record a higher number than those before, so the newest is told
    // without a clock. A rollback does not give numbers back, which leaves gaps but keeps the
    // order.
    FbStatement done(transaction,
                     u"INSERT INTO SERVIDOR_TRANSACAO (ID_USUARIO, ID_EQUIPAMENTO, ID_SINCRONISMO, NR_MOMENTO) "
                     u"VALUES (:U, :E, :S, GEN_ID(SERVIDOR_MOMENTO, 1))"_s);
    done.setValue(u"U", user);
    done.setInt64(u"E", equipment);
    done.setInt64(u"S", sync);
    done.execute();
    // Runs after the insert, so the equipment just recorded has the highest moment and is counted
    // among those kept.
    esquecerEquipamentos(transaction, u"SERVIDOR_TRANSACAO"_s, user);
}

void RegistrarServida(FbAttachment &database, const QVariant &user, qint64 equipment, const QString &table,
                      qint64 moment)
{
    // A separate transaction, committed at the end, so the record does not depend on the work
    // pending in the default one.
    FbTransaction write(database);
    // Asked before the row is written, since afterwards the equipment would always be found.
    const bool known = [&] {
        FbStatement held(write,
                         u"SELECT COUNT(*) FROM SERVIDOR_TABELA_SERVIDA WHERE ID_USUARIO = :U "
                         u"AND ID_EQUIPAMENTO = :E"_s);
        held.setValue(u"U", user);
        held.setInt64(u"E", equipment);
        held.open();
        held.fetch();
        return held.getInt64(0) > 0;
    }();
    // One row per user, equipment and table: a second serving updates the moment and date of the
    // first. In MATCHING Firebird takes NULL as equal to NULL, so a row without a user is updated
    // as well.
    FbStatement served(write,
                       u"UPDATE OR INSERT INTO SERVIDOR_TABELA_SERVIDA (ID_USUARIO, ID_EQUIPAMENTO, DS_TABELA, "
                       u"NR_MOMENTO, DT_SERVIDA) VALUES (:U, :E, :T, :M, CURRENT_TIMESTAMP) "
                       u"MATCHING (ID_USUARIO, ID_EQUIPAMENTO, DS_TABELA)"_s);
    served.setValue(u"U", user);
    served.setInt64(u"E", equipment);
    served.setString(u"T", table);
    // The moment is the caller's and is not drawn from the sequence here.
    served.setInt64(u"M", moment);
    served.execute();
    // Only an equipment new to this user can take the count past the limit, so the others skip the
    // search. The trimming is committed together with the row.
    if (!known)
        esquecerEquipamentos(write, u"SERVIDOR_TABELA_SERVIDA"_s, user);
    write.commit();
}
