/*
 * Creates the local Firebird database from two SQL scripts held as resources, and brings an
 * existing one's complementary tables and indexes up to them. SepararComandosSql cuts a script
 * into commands, which are run in order for a new database or compared with the system tables for
 * an existing one. The table update works from a catalogue read before its first change, so its
 * later steps pass over the tables it has just created. Indexes are handled apart, once their
 * tables exist. A mark in the database's description tells whether these scripts were already
 * checked by this program version.
 */
#include "schema/CriacaoBanco.h"

#include "schema/EscritaSincronizada.h"

#include "platform/Exception.h"
#include "platform/core/SignalHandler.h"
#include "platform/data/FbAttachment.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "qn/utils/QNIdGenerator.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QResource>
#include <QSet>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString recursoCriacao = QStringLiteral(":/database/criacao.sql");
const QString recursoComplementar = QStringLiteral(":/database/complementar.sql");

Exception scriptAusente(const QString &nome)
{
    return Exception(QStringLiteral("O script \"%1\" não foi encontrado.").arg(nome));
}

// Raises when the resource cannot be opened; empty text would pass for a script with no commands.
QString lerRecurso(const QString &nome)
{
    QFile arquivo(nome);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw scriptAusente(nome);
    return QString::fromUtf8(arquivo.readAll());
}

// Expects a command from SepararComandosSql, already trimmed and free of comments, so that its
// verb stands first. CREATE INDEX counts as a definition, INSERT or MERGE as data.
bool ehDefinicao(const QString &comando)
{
    static const QRegularExpression definicao(u"^(CREATE|RECREATE|ALTER|DROP)\\b"_s,
                                              QRegularExpression::CaseInsensitiveOption);
    return definicao.match(comando).hasMatch();
}

// Looks for the two words with a single space between them, so the scripts must write NOT NULL
// that way.
bool obrigatoria(const QString &definicao)
{
    return definicao.contains(u"NOT NULL"_s, Qt::CaseInsensitive);
}

struct ColunaScript
{
    QString nome;
    QString definicao; // type, default and NOT NULL as written
};

// A CREATE TABLE as the script has it. Names are in upper case to match the catalogue, and
// `comando` keeps the whole text so that a missing table can be created from it.
struct TabelaScript
{
    QString nome;
    QString comando;
    QList<ColunaScript> colunas;
    QString chave;
    QStringList colunasChave;
};

// The items of a list, split at the commas outside parentheses.
QStringList itensLista(QStringView lista)
{
    QStringList itens;
    // In "A NUMERIC(15,2), B INTEGER" the first comma is met at level 1 and kept, the second at
    // level 0 and splits, which gives two items.
    int nivel = 0;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < lista.size(); ++i) {
        if (lista[i] == u'(')
            ++nivel;
        else if (lista[i] == u')')
            --nivel;
        else if (lista[i] == u',' && nivel == 0) {
            itens += lista.sliced(inicio, i - inicio).trimmed().toString();
            inicio = i + 1;
        }
    }
    itens += lista.sliced(inicio).trimmed().toString();
    return itens;
}

// Empty for a command that is not a CREATE TABLE with a list in parentheses. CONSTRAINT items
// other than the primary key are dropped, so the update does not notice a changed foreign key or
// check.
std::optional<TabelaScript> lerCriacaoTabela(const QString &comando)
{
    static const QRegularExpression criacao(u"^CREATE\\s+TABLE\\s+(\\w+)\\s*\\("_s,
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression chavePrimaria(u"^CONSTRAINT\\s+(\\w+)\\s+PRIMARY\\s+KEY\\s*\\(([^)]*)\\)"_s,
                                                  QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression espaco(u"\\s"_s);
    const QRegularExpressionMatch criada = criacao.match(comando);
    const qsizetype fim = comando.lastIndexOf(u')');
    if (!criada.hasMatch() || fim < criada.capturedEnd())
        return std::nullopt;
    TabelaScript tabela{ criada.captured(1).toUpper(), comando, {}, {}, {} };
    for (const QString &item :
         itensLista(QStringView(comando).sliced(criada.capturedEnd(), fim - criada.capturedEnd()))) {
        const QRegularExpressionMatch chave = chavePrimaria.match(item);
        if (chave.hasMatch()) {
            tabela.chave = chave.captured(1).toUpper();
            for (const QString &coluna : chave.captured(2).split(u','))
                tabela.colunasChave += coluna.trimmed().toUpper();
        } else if (!item.startsWith(u"CONSTRAINT"_s, Qt::CaseInsensitive)) {
            // The name ends at the first white space and the rest is the definition: "VL_X
            // NUMERIC(15,2) NOT NULL" gives VL_X and "NUMERIC(15,2) NOT NULL".
            const qsizetype separacao = item.indexOf(espaco);
            tabela.colunas += { item.left(separacao).toUpper(), item.mid(separacao).trimmed() };
        }
    }
    return tabela;
}

// The same table as the database has it. A column missing from `colunas` reads as false, that is,
// as accepting null, which keeps columns added during the update out of its DROP NOT NULL step.
struct TabelaBanco
{
    QHash<QString, bool> colunas; // name, NOT NULL
    QSet<QString> colunasInteiras; // SMALLINT or INTEGER
    QString chave;
    QStringList colunasChave;
};

// Reads columns first and primary keys second, meeting in the hash by table name. System names are
// padded with blanks, and without the TRIM they would not match the script's.
QHash<QString, TabelaBanco> lerCatalogo(FbTransaction &transacao)
{
    QHash<QString, TabelaBanco> tabelas;
    // A null RDB$NULL_FLAG means the column accepts null. The scale test leaves out a
    // NUMERIC(9,2), which is stored as an INTEGER with scale -2 and is not a whole-number column.
    FbStatement colunas(transacao,
                        u"SELECT TRIM(R.RDB$RELATION_NAME), TRIM(R.RDB$FIELD_NAME), COALESCE(R.RDB$NULL_FLAG, 0), "
                        u"CASE WHEN F.RDB$FIELD_TYPE IN (7, 8) AND COALESCE(F.RDB$FIELD_SCALE, 0) = 0 "
                        u"THEN 1 ELSE 0 END "
                        u"FROM RDB$RELATION_FIELDS R "
                        u"JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE"_s);
    colunas.open();
    while (colunas.fetch()) {
        TabelaBanco &tabela = tabelas[colunas.getString(0)];
        tabela.colunas.insert(colunas.getString(1), colunas.getInt64(2) != 0);
        if (colunas.getInt64(3) != 0)
            tabela.colunasInteiras.insert(colunas.getString(1));
    }
    // The order within the key matters because the lists are later compared item by item: (A, B)
    // and (B, A) are different keys.
    FbStatement chaves(transacao,
                       u"SELECT TRIM(C.RDB$RELATION_NAME), TRIM(C.RDB$CONSTRAINT_NAME), TRIM(S.RDB$FIELD_NAME) "
                       u"FROM RDB$RELATION_CONSTRAINTS C "
                       u"JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                       u"WHERE C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                       u"ORDER BY C.RDB$RELATION_NAME, S.RDB$FIELD_POSITION"_s);
    chaves.open();
    while (chaves.fetch()) {
        TabelaBanco &tabela = tabelas[chaves.getString(0)];
        tabela.chave = chaves.getString(1);
        tabela.colunasChave += chaves.getString(2);
    }
    return tabelas;
}

// Gives every row a new ID in each of `colunas`, finding the rows by the
// old key.
void preencherIds(FbTransaction &transacao, const QString &tabela, const QStringList &chaveAntiga,
                  const QStringList &colunas)
{
    if (colunas.isEmpty())
        return;
    if (chaveAntiga.isEmpty())
        throw Exception(u"A tabela %1 não tem chave primária para receber os novos IDs."_s.arg(tabela));
    // The keys are all read before the first UPDATE, so the cursor does not walk the table while
    // its rows change.
    QList<QVariantList> chaves;
    FbStatement leitura(transacao, u"SELECT %1 FROM %2"_s.arg(chaveAntiga.join(u", "_s), tabela));
    leitura.open();
    while (leitura.fetch()) {
        QVariantList chave;
        for (int i = 0; i < chaveAntiga.size(); ++i)
            chave += leitura.value(i);
        chaves += chave;
    }
    // For key (A, B) and new column C the command becomes SET C = :N_C WHERE A = :K_A AND B =
    // :K_B. The prefixes keep a new value apart from an old key value when a column is in both
    // lists.
    QStringList atribuicoes;
    for (const QString &coluna : colunas)
        atribuicoes += u"%1 = :N_%1"_s.arg(coluna);
    QStringList condicoes;
    for (const QString &coluna : chaveAntiga)
        condicoes += u"%1 = :K_%1"_s.arg(coluna);
    FbStatement gravacao(
        transacao, u"UPDATE %1 SET %2 WHERE %3"_s.arg(tabela, atribuicoes.join(u", "_s), condicoes.join(u" AND "_s)));
    TQNIdGenerator gerador({}, TQNIdGenerator::OnDatabase(transacao));
    for (const QVariantList &chave : chaves) {
        for (const QString &coluna : colunas)
            gravacao.setValue(u"N_"_s + coluna, gerador.GerarNovoId());
        for (int i = 0; i < chaveAntiga.size(); ++i)
            gravacao.setValue(u"K_"_s + chaveAntiga.at(i), chave.at(i));
        gravacao.execute();
    }
}

} // namespace

// Copies the text into `comando` in a single pass and closes it at each semicolon, dropping empty
// commands. Only quotes and comments hide a semicolon, so a trigger or procedure body with
// semicolons inside would be cut in pieces and cannot go in these scripts.
QStringList SepararComandosSql(QStringView script)
{
    QStringList comandos;
    QString comando;
    const auto concluir = [&] {
        const QString texto = comando.trimmed();
        if (!texto.isEmpty())
            comandos += texto;
        comando.clear();
    };
    const qsizetype tamanho = script.size();
    for (qsizetype i = 0; i < tamanho; ++i) {
        const QChar c = script[i];
        const QChar seguinte = i + 1 < tamanho ? script[i + 1] : QChar();
        if (c == u'\'' || c == u'"') { // a doubled quote reads as two literals side by side
            // The literal is copied whole, so a semicolon or a comment mark inside it is plain
            // text. Without a closing quote it takes the rest of the script.
            const qsizetype fecho = script.indexOf(c, i + 1);
            const qsizetype fim = fecho < 0 ? tamanho : fecho + 1;
            comando += script.sliced(i, fim - i);
            i = fim - 1;
        } else if (c == u'-' && seguinte == u'-') {
            const qsizetype fimLinha = script.indexOf(u'\n', i);
            i = fimLinha < 0 ? tamanho : fimLinha;
            comando += u'\n';
        } else if (c == u'/' && seguinte == u'*') {
            const qsizetype fecho = script.indexOf(u"*/", i + 2);
            i = fecho < 0 ? tamanho : fecho + 1;
            comando += u' ';
        } else if (c == u';') {
            concluir();
        } else {
            comando += c;
        }
    }
    // The last command may come without its semicolon.
    concluir();
    return comandos;
}

QString ScriptCriacaoBancoDados()
{
    return lerRecurso(recursoCriacao);
}

QString ScriptComplementarBancoDados()
{
    return lerRecurso(recursoComplementar);
}

QStringList ScriptsBancoDados()
{
    return { ScriptCriacaoBancoDados(), ScriptComplementarBancoDados() };
}

// Commits before the first data command that follows definitions, because Firebird lets data
// commands use a new table or column only after its definition is committed. CREATE, CREATE,
// INSERT, INSERT has one commit, before the first INSERT. The flag carries over from one script to
// the next, and whatever follows the last commit is left for the caller to commit.
void ExecutarScripts(FbTransaction &transacao, const QStringList &scripts)
{
    bool definicoesPendentes = false;
    for (const QString &script : scripts) {
        for (const QString &comando : SepararComandosSql(script)) {
            const bool definicao = ehDefinicao(comando);
            if (!definicao && definicoesPendentes)
                transacao.commitRetaining();
            transacao.executeImmediate(comando);
            definicoesPendentes = definicao;
        }
    }
}

// Returns one sentence for each kind of change made, empty when there was none. It commits several
// times on the way, so the transaction must not hold work the caller may want to undo, and a
// failure leaves the steps already committed in place.
QStringList AtualizarTabelasComplementares(FbTransaction &transacao)
{
    QList<TabelaScript> tabelas;
    QStringList dados;
    for (const QString &comando : SepararComandosSql(ScriptComplementarBancoDados())) {
        // Other definitions, such as CREATE INDEX, fit neither list and are passed over;
        // CriarIndicesAusentes takes care of the indexes.
        if (std::optional<TabelaScript> tabela = lerCriacaoTabela(comando))
            tabelas += *tabela;
        else if (!ehDefinicao(comando))
            dados += comando;
    }
    // Read once and not refreshed: the later steps need the old key and the old NOT NULL flags,
    // not what this run has made of them.
    const QHash<QString, TabelaBanco> catalogo = lerCatalogo(transacao);
    QStringList mudancas;

    // Tables and columns. A NOT NULL column without a default is added with
    // 0 until the rows get their IDs.
    QHash<QString, QStringList> colunasId;
    for (const TabelaScript &tabela : tabelas) {
        const auto existente = catalogo.constFind(tabela.nome);
        if (existente == catalogo.cend()) {
            transacao.executeImmediate(tabela.comando);
            mudancas += u"Tabela %1 criada."_s.arg(tabela.nome);
            continue;
        }
        for (const ColunaScript &coluna : tabela.colunas) {
            if (existente->colunas.contains(coluna.nome)) {
                // A whole-number column the script made decimal, or too
                // wide for an INTEGER (order numbers), keeps its values and
                // takes the new type; a key column changes outside its key,
                // which is put back as it was.
                static const QRegularExpression decimal(u"^(NUMERIC|DECIMAL)\\s*\\(\\s*(\\d+)\\s*,\\s*(\\d+)\\s*\\)"_s,
                                                        QRegularExpression::CaseInsensitiveOption);
                const QRegularExpressionMatch tipo = decimal.match(coluna.definicao);
                // NUMERIC(15,2) passes for its decimals and NUMERIC(18,0) for its 18 digits, while
                // NUMERIC(9,0) fits an INTEGER and is left alone. The test on whole-number columns
                // also prevents a repeat: once converted, the column has a scale or is wider than
                // an INTEGER, and leaves that set.
                if (tipo.hasMatch() && (tipo.captured(3).toInt() > 0 || tipo.captured(2).toInt() > 9)
                    && existente->colunasInteiras.contains(coluna.nome)) {
                    const bool naChave = existente->colunasChave.contains(coluna.nome) && !existente->chave.isEmpty();
                    if (naChave)
                        transacao.executeImmediate(
                            u"ALTER TABLE %1 DROP CONSTRAINT %2"_s.arg(tabela.nome, existente->chave));
                    // Only the type is passed, since ALTER COLUMN TYPE takes no DEFAULT or NOT
                    // NULL.
                    transacao.executeImmediate(
                        u"ALTER TABLE %1 ALTER COLUMN %2 TYPE %3"_s.arg(tabela.nome, coluna.nome, tipo.captured(0)));
                    if (naChave)
                        transacao.executeImmediate(u"ALTER TABLE %1 ADD CONSTRAINT %2 PRIMARY KEY (%3)"_s.arg(
                            tabela.nome, existente->chave, existente->colunasChave.join(u", "_s)));
                    mudancas += u"Coluna %1.%2 passou a %3."_s.arg(tabela.nome, coluna.nome, tipo.captured(0));
                }
                continue;
            }
            QString definicao = coluna.definicao;
            // "INTEGER NOT NULL" becomes "INTEGER DEFAULT 0 NOT NULL", the order Firebird's syntax
            // asks for. Every column that enters here is later filled with generated IDs, so a new
            // mandatory column that is not an ID must have its own DEFAULT in the script.
            if (obrigatoria(definicao) && !definicao.contains(u"DEFAULT"_s, Qt::CaseInsensitive)) {
                definicao.insert(definicao.indexOf(u"NOT NULL"_s, 0, Qt::CaseInsensitive), u"DEFAULT 0 "_s);
                colunasId[tabela.nome] += coluna.nome;
            }
            transacao.executeImmediate(u"ALTER TABLE %1 ADD %2 %3"_s.arg(tabela.nome, coluna.nome, definicao));
            mudancas += u"Coluna %1.%2 adicionada."_s.arg(tabela.nome, coluna.nome);
        }
    }
    // The new columns have to be committed before preencherIds prepares commands that name them.
    if (!mudancas.isEmpty())
        transacao.commit();

    // Primary keys that changed, each table in one transaction.
    for (const TabelaScript &tabela : tabelas) {
        const auto existente = catalogo.constFind(tabela.nome);
        // Passes over tables created above, which already have their key, and those whose key is
        // the same and have no ID to fill.
        if (existente == catalogo.cend()
            || (existente->colunasChave == tabela.colunasChave && !colunasId.contains(tabela.nome)))
            continue;
        try {
            // The IDs go in before the key is exchanged: the rows are found by the old key, and a
            // new ID column still holding 0 in two rows would be refused as a duplicate key.
            preencherIds(transacao, tabela.nome, existente->colunasChave, colunasId.value(tabela.nome));
            if (existente->colunasChave != tabela.colunasChave) {
                if (!existente->chave.isEmpty())
                    transacao.executeImmediate(
                        u"ALTER TABLE %1 DROP CONSTRAINT %2"_s.arg(tabela.nome, existente->chave));
                transacao.executeImmediate(u"ALTER TABLE %1 ADD CONSTRAINT %2 PRIMARY KEY (%3)"_s.arg(
                    tabela.nome, tabela.chave, tabela.colunasChave.join(u", "_s)));
                mudancas += u"Chave primária de %1: %2."_s.arg(tabela.nome, tabela.colunasChave.join(u", "_s));
            }
            transacao.commit();
        } catch (...) {
            // Undoes the work on this table only; the tables before it are already committed.
            if (transacao.isActive())
                transacao.rollback();
            throw;
        }
    }

    // The IDs' temporary defaults, and old key columns the script lets be empty.
    bool alterou = false;
    for (const TabelaScript &tabela : tabelas) {
        const auto existente = catalogo.constFind(tabela.nome);
        if (existente == catalogo.cend())
            continue;
        for (const QString &coluna : colunasId.value(tabela.nome)) {
            // Without the default, an insert that leaves the ID out fails on NOT NULL instead of
            // storing 0.
            transacao.executeImmediate(u"ALTER TABLE %1 ALTER COLUMN %2 DROP DEFAULT"_s.arg(tabela.nome, coluna));
            alterou = true;
        }
        for (const ColunaScript &coluna : tabela.colunas) {
            // Comes after the key exchange is committed because a column cannot lose NOT NULL
            // while it belongs to the primary key.
            if (existente->colunas.value(coluna.nome) && !obrigatoria(coluna.definicao)) {
                transacao.executeImmediate(
                    u"ALTER TABLE %1 ALTER COLUMN %2 DROP NOT NULL"_s.arg(tabela.nome, coluna.nome));
                mudancas += u"Coluna %1.%2 passou a aceitar nulo."_s.arg(tabela.nome, coluna.nome);
                alterou = true;
            }
        }
    }
    if (alterou)
        transacao.commit();

    // The script's rows, each statement adding only what is missing.
    qint64 linhas = 0;
    // Run after the structure is complete, as these commands may name tables and columns that were
    // added above.
    for (const QString &comando : dados) {
        FbStatement gravacao(transacao, comando);
        gravacao.execute();
        linhas += gravacao.rowsAffected();
    }
    transacao.commit();
    if (linhas > 0)
        mudancas += u"%1 linha(s) incluída(s) nas tabelas complementares."_s.arg(linhas);

    // The card's security codes of orders the server already has (a send
    // confirmed by an earlier version without erasing them) go.
    if (catalogo.value(u"PEDIDO"_s).colunas.contains(u"CD_SEGURANCA_CARTAOBNDES"_s)) {
        // A null marker counts as 0, an order with nothing to send. NOT EXISTS also takes the
        // codes whose order is no longer there.
        FbStatement codigos(transacao,
                            u"DELETE FROM PEDIDO_CODIGO_CARTAO C WHERE NOT EXISTS (SELECT 1 FROM PEDIDO P "
                            u"WHERE P.ID_PEDIDO = C.ID_PEDIDO AND COALESCE(P.ID_SINCRONISMO, 0) <> 0)"_s);
        codigos.execute();
        // Every code lies in the column's range, written so its index finds
        // the few orders that hold one instead of reading all of them.
        EscritaSincronizada::TEscritaSincronizada colunas(
            transacao,
            u"UPDATE PEDIDO SET CD_SEGURANCA_CARTAOBNDES = NULL WHERE COALESCE(ID_SINCRONISMO, 0) = 0 "
            u"AND CD_SEGURANCA_CARTAOBNDES BETWEEN -999999999999999999 AND 999999999999999999"_s,
            EscritaSincronizada::TMarcador::EnvioConcluido);
        colunas.execute();
        transacao.commit();
        // An order can have its code in both places, so the message gives the larger count and not
        // the sum: 3 rows deleted and 2 columns cleared are reported as 3 orders.
        if (codigos.rowsAffected() + colunas.rowsAffected() > 0)
            mudancas += u"Códigos de segurança de cartão de %1 pedido(s) já enviado(s) apagados."_s.arg(
                std::max(codigos.rowsAffected(), colunas.rowsAffected()));
    }
    return mudancas;
}

// Compares by name alone: an index already there under the script's name stays as it is, even if
// its columns differ. An index on an absent table is skipped, since creating it would fail, so the
// tables must be brought up to date first.
QStringList CriarIndicesAusentes(FbTransaction &transacao)
{
    // Takes UNIQUE and the direction in short or long form: "CREATE UNIQUE DESCENDING INDEX IX_A
    // ON T (C)" gives IX_A and T.
    static const QRegularExpression criacaoIndice(
        u"^CREATE\\s+(?:UNIQUE\\s+)?(?:ASC\\w*\\s+|DESC\\w*\\s+)?INDEX\\s+(\\w+)\\s+ON\\s+(\\w+)"_s,
        QRegularExpression::CaseInsensitiveOption);
    QSet<QString> indices;
    QSet<QString> tabelas;
    FbStatement catalogo(transacao, u"SELECT TRIM(RDB$INDEX_NAME), TRIM(RDB$RELATION_NAME) FROM RDB$INDICES"_s);
    catalogo.open();
    while (catalogo.fetch())
        indices.insert(catalogo.getString(0));
    FbStatement relacoes(transacao, u"SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS"_s);
    relacoes.open();
    while (relacoes.fetch())
        tabelas.insert(relacoes.getString(0));
    QStringList mudancas;
    for (const QString &script : ScriptsBancoDados()) {
        for (const QString &comando : SepararComandosSql(script)) {
            const QRegularExpressionMatch indice = criacaoIndice.match(comando);
            if (!indice.hasMatch() || indices.contains(indice.captured(1).toUpper())
                || !tabelas.contains(indice.captured(2).toUpper()))
                continue;
            transacao.executeImmediate(comando);
            // Noted at once, so that a name appearing twice in the scripts is not created a second
            // time.
            indices.insert(indice.captured(1).toUpper());
            mudancas += u"Índice %1 criado em %2."_s.arg(indice.captured(1).toUpper(), indice.captured(2).toUpper());
        }
    }
    transacao.commit();
    return mudancas;
}

// A new program version or a change in either script gives another mark, and EstruturaConferida
// becomes false. The text goes into a quoted SQL literal and is read back as 200 characters at
// most, so it must stay shorter than that and have no apostrophe.
QString MarcaEstruturaConferida()
{
    // The resources' stored bytes: hashed without unpacking them.
    QCryptographicHash scripts(QCryptographicHash::Sha1);
    for (const QString &nome : { recursoCriacao, recursoComplementar }) {
        const QResource recurso(nome);
        if (!recurso.isValid())
            throw scriptAusente(nome);
        scripts.addData(QByteArrayView(reinterpret_cast<const char *>(recurso.data()), recurso.size()));
    }
    return u"Estrutura conferida pela versão %1, scripts %2"_s.arg(QStringLiteral(TAVIMOR_VERSION),
                                                                   QString::fromLatin1(scripts.result().toHex()));
}

// False for a database without a description. The mark records that a check was done, not that the
// structure is unchanged since.
bool EstruturaConferida(FbTransaction &transacao)
{
    FbStatement comentario(transacao, u"SELECT CAST(RDB$DESCRIPTION AS VARCHAR(200)) FROM RDB$DATABASE"_s);
    comentario.open();
    return comentario.fetch() && !comentario.isNull(0) && comentario.getString(0) == MarcaEstruturaConferida();
}

// Call it only after the updates have succeeded, because from then on EstruturaConferida answers
// true. It replaces the whole description of the database, and its commit also takes in any other
// work pending in the transaction.
void MarcarEstruturaConferida(FbTransaction &transacao)
{
    transacao.executeImmediate(u"COMMENT ON DATABASE IS '%1'"_s.arg(MarcaEstruturaConferida()));
    transacao.commit();
}

// Forced writes are off while the scripts run, which spares a physical write for each page, and
// are turned on at the end only when asked for. A script that fails raises from here, with the
// database already created and forced writes still off.
void CriarBancoDadosScripts(FbAttachment &sessao, const FbConnectionParams &parametros, const QStringList &scripts,
                            bool gravacaoForcada)
{
    FbCreateOptions opcoes;
    opcoes.forcedWrites = false;
    opcoes.sweepInterval = 1000;
    sessao.create(parametros, opcoes);
    SignalHandler::reinstall(); // the engine took the signals at its first attach
    ExecutarScripts(sessao.defaultTransaction(), scripts);
    // ExecutarScripts leaves its last commands uncommitted, so they are committed here before the
    // write mode changes.
    sessao.defaultTransaction().commitRetaining();
    if (gravacaoForcada)
        sessao.setForcedWrites(true);
}
