/*
 * Applies one set of rules to two ways of writing a sent table: a record posted through a dataset
 * and an SQL statement run by TEscritaSincronizada. For a dataset, an installed rule checks the
 * changed numbers, then fills the change mask and the marker in the record itself. For a
 * statement, the constructor parses the SQL and puts the marker and mask columns into its text,
 * setValue checks each number as it is bound, and execute works out the masks. Values must
 * therefore be bound through setValue before execute, which reads them again for the mask. Both
 * ways share the catalogue's table names and the declared ranges.
 */
#include "schema/EscritaSincronizada.h"

#include "schema/CamposAlterados.h"
#include "schema/ColunasAlteradas.h"
#include "schema/EstadoSincronismo.h"
#include "schema/LegendasTabelas.h"
#include "schema/TabelasSincronismo.h"

#include "platform/Exception.h"
#include "platform/data/FbMetadata.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Field.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Numeric.h"
#include "platform/data/QueryDataSet.h"
#include "platform/data/QueryWriteRule.h"

#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace EscritaSincronizada {

namespace {

// The sent tables of the catalogue (those with a marker column).
const QSet<QString> &tabelasEnviadas()
{
    // Built on the first call and kept for the whole run. The lookup is case-sensitive, so callers
    // pass the table name in upper case.
    static const QSet<QString> tabelas = [] {
        QSet<QString> nomes;
        for (const TSyncronismTable &tabela : MontarTabelasSincronismo())
            if (!tabela.ColumnSyncronism.isEmpty())
                nomes.insert(tabela.TableName);
        return nomes;
    }();
    return tabelas;
}

// The value as an exact number at `escala`; empty when it is no number or
// does not fit 64 bits.
std::optional<Numeric> comoNumero(const QVariant &valor, int escala)
{
    // An exact number is rescaled as it is, without a detour through double that could change its
    // last digits.
    if (valor.metaType() == QMetaType::fromType<Numeric>())
        return valor.value<Numeric>().rescaled(escala);
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return Numeric(valor.toLongLong(), 0).rescaled(escala);
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // A value above the signed 64-bit maximum has no qint64 form, so it is refused before the
        // conversion below.
        if (valor.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return Numeric(valor.toLongLong(), 0).rescaled(escala);
    case QMetaType::QString: {
        const std::optional<Numeric> lido = Numeric::fromString(valor.toString().trimmed(), 18);
        return lido ? lido->rescaled(escala) : std::nullopt;
    }
    default:
        return Numeric::fromDoubleRounded(valor.toDouble(), escala);
    }
}

// "999.999" for 6 digits: nines grouped by thousands.
QString noves(int digitos)
{
    QString texto;
    for (int i = 0; i < digitos; ++i) {
        // A point goes in wherever the digits still to come are a multiple of three: for 4 digits
        // at i = 1, giving "9.999". No digits at all give "0", so that a column with only decimals
        // reads "0,99".
        if (i > 0 && (digitos - i) % 3 == 0)
            texto += u'.';
        texto += u'9';
    }
    return texto.isEmpty() ? u"0"_s : texto;
}

// The field's column in `tabela`: from its origin, or its name when it has
// none; empty when it comes from another table or is no column.
QString colunaDoCampo(const Field &campo, const QString &tabela)
{
    // An empty result makes the callers skip the field. A joined query may carry columns of other
    // tables, and those must neither mark this table's row nor be checked against its ranges.
    if (campo.fieldKind() != FieldKind::Data)
        return {};
    if (campo.origin().isEmpty())
        return campo.fieldName().toUpper();
    if (campo.origin().section(u'.', 0, 0).compare(tabela, Qt::CaseInsensitive) != 0)
        return {};
    return campo.origin().section(u'.', 1).toUpper();
}

// Null is compared on its own, so that clearing a field counts as a change even where null and an
// empty value have the same text. Otherwise the texts decide, and a value that only changed its
// variant type is no change.
bool campoAlterado(const Field &campo)
{
    return FieldValue::isNull(campo.oldValue()) != campo.isNull()
        || FieldValue::toText(campo.oldValue()) != FieldValue::toText(campo.value());
}

// The tables whose new rows are saved without a change mask.
bool novaSemMascara(const QString &tabela)
{
    // Consulted for new rows only: an edited phone or e-mail still gets its mask.
    return tabela == u"TELEFONE" || tabela == u"ENDERECO_EMAIL";
}

// The dynamic property that holds a dataset's TMarcador (none: Aguardando).
constexpr char PropriedadeMarcador[] = "marcadorDeEnvio";

// A post whose change could never reach the company: refused by name, so
// that the first save of the screen shows it.
[[noreturn]] void recusarConsulta(const QueryDataSet &dataSet, const QString &tabela, const QString &coluna)
{
    const QString nome = dataSet.objectName().isEmpty() ? QString() : u" \""_s + dataSet.objectName() + u'"';
    throw Exception(u"Gravação recusada: a consulta%1 grava %2, uma tabela enviada, sem ler %3; a alteração não "
                    u"chegaria à empresa. Inclua %3 na consulta."_s.arg(nome, tabela, coluna));
}

// The columns without a place in the mask that an edit changes, recorded
// with their values before (ColunasAlteradas).
void registrarSemPosicao(QueryDataSet &dataSet, const QString &tabela)
{
    // Without the row's key in the query, or with a null one, the old values could not be tied to
    // a row, so nothing is recorded.
    const Field *chave = dataSet.findField(ColunasAlteradas::ColunaChave(tabela));
    if (!chave || chave->isNull())
        return;
    for (const Field *campo : dataSet.fields()) {
        const QString coluna = colunaDoCampo(*campo, tabela);
        if (ColunasAlteradas::SemPosicao(tabela, coluna) && campoAlterado(*campo))
            ColunasAlteradas::Registrar(*dataSet.transaction(), tabela, chave->value(), coluna, campo->oldValue());
    }
}

// The rule every dataset with an update table runs on the record it posts.
void regraDoDataSet(QueryDataSet &dataSet)
{
    // Without a transaction there is no database to read the declared ranges from, so the rule
    // steps aside as it does for tables that are not sent.
    const QString tabela = dataSet.updateTable().trimmed().toUpper();
    if (!tabelasEnviadas().contains(tabela) || !dataSet.transaction())
        return;
    // A dataset that never had the property set gives 0 here, which is Aguardando, the first value
    // of TMarcador.
    const bool comoDigitado = dataSet.property(PropriedadeMarcador).toInt() == int(TMarcador::Manutencao);
    const bool novo = dataSet.state() == DataSetState::Insert;
    // A new row counts as changed even when no field was filled in.
    bool mudou = novo;
    const QHash<QString, TFaixaNumerica> faixas = DeclaredNumerics(*dataSet.transaction(), tabela);
    for (const Field *campo : dataSet.fields()) {
        const QString coluna = colunaDoCampo(*campo, tabela);
        // The marker does not count as a change of the row. Unchanged fields are skipped before
        // the range check, so an old value outside its range does not block an edit of another
        // field.
        if (coluna.isEmpty() || coluna == EstadoSincronismo::Coluna || !campoAlterado(*campo))
            continue;
        mudou = true;
        const auto faixa = faixas.constFind(coluna);
        if (faixa != faixas.cend() && !CabeNaFaixa(campo->value(), *faixa))
            throw Exception(TextoForaDaFaixa(u"\""_s + campo->displayLabel() + u'"', *faixa));
    }
    // Maintenance leaves only here, after the range check, so its numbers are checked too while
    // its marker and mask stay as typed.
    if (comoDigitado)
        return;
    // What the rule writes must be read, or the row would stay as received.
    Field *marcador = dataSet.findField(EstadoSincronismo::Coluna);
    if (!marcador)
        recusarConsulta(dataSet, tabela, EstadoSincronismo::Coluna);
    const bool mascarada = !CamposAlterados::CamposRastreados(tabela).isEmpty();
    if (mascarada && !dataSet.findField(u"CAMPOS_ALTERADOS"_s))
        recusarConsulta(dataSet, tabela, u"CAMPOS_ALTERADOS"_s);
    // A load composed and not yet released is released by its own step.
    if (!marcador->isNull() && marcador->asLargeInt() == EstadoSincronismo::CargaComposta)
        return;
    // Edits only, as a new row has no earlier values to record.
    if (mascarada && !novo)
        registrarSemPosicao(dataSet, tabela);
    // A masked edit gets only applyMaskOnSave here; this function does not set its marker itself.
    // An unmasked edit that changed no column of the table keeps the marker it had.
    if (mascarada && !(novo && novaSemMascara(tabela)))
        CamposAlterados::applyMaskOnSave(dataSet, tabela);
    else if (mudou)
        EstadoSincronismo::MarcarParaEnvio(dataSet);
    // Whichever branch ran above, a new row ends up waiting. Marking it twice writes the same
    // value.
    if (novo)
        EstadoSincronismo::MarcarParaEnvio(dataSet);
}

} // namespace

// Until this is called the dataset rule does not run. TEscritaSincronizada does not depend on it.
void Instalar()
{
    SetQueryWriteRule(regraDoDataSet);
}

// The choice is kept on the dataset and holds for all its later posts until it is set again. The
// remaining markers describe statements, so they are refused here.
void DefinirMarcador(QueryDataSet &dataSet, TMarcador marcador)
{
    if (marcador != TMarcador::Aguardando && marcador != TMarcador::Manutencao)
        throw Exception(u"Um conjunto de dados só grava aguardando envio ou como digitado."_s);
    dataSet.setProperty(PropriedadeMarcador, int(marcador));
}

// Both names are put in upper case for the lookup, so a caller may write them in either case.
std::optional<TFaixaNumerica> FaixaNumerica(FbTransaction &transacao, const QString &tabela, const QString &coluna)
{
    const QHash<QString, TFaixaNumerica> faixas = DeclaredNumerics(transacao, tabela.toUpper());
    const auto it = faixas.constFind(coluna.toUpper());
    return it != faixas.cend() ? std::optional(*it) : std::nullopt;
}

bool CabeNaFaixa(const QVariant &valor, TFaixaNumerica faixa)
{
    // Past 18 digits (an INT128 column) the column holds more than any
    // number the program writes.
    if (FieldValue::isNull(valor) || faixa.precision > 18)
        return true;
    // A value that is no number, or overflows 64 bits at the column's scale, counts as not
    // fitting.
    const std::optional<Numeric> numero = comoNumero(valor, faixa.scale);
    if (!numero)
        return false;
    // The limit is 10 to the precision. At most it reaches 10^18, which a qint64 holds; the test
    // for more than 18 digits above keeps this loop from overflowing.
    qint64 limite = 1;
    for (int i = 0; i < faixa.precision; ++i)
        limite *= 10;
    // Whole numbers at the column's scale are compared. With precision 8 and scale 2 the limit is
    // 100000000: 999999.99 becomes 99999999 and fits, 1000000 becomes 100000000 and does not.
    const qint64 escalado = numero->scaled();
    return escalado < limite && escalado > -limite;
}

QString TextoForaDaFaixa(const QString &campo, TFaixaNumerica faixa)
{
    // Precision 9 and scale 4 leave 5 digits before the comma and a largest value of
    // "99.999,9999". With scale 0 the text has neither the comma nor the words about it.
    const int inteiros = faixa.precision - faixa.scale;
    QString maior = noves(inteiros);
    if (faixa.scale > 0)
        maior += u',' + QString(faixa.scale, u'9');
    const QString antes = faixa.scale > 0 ? u" antes da vírgula"_s : QString();
    return u"O campo %1 aceita números de no máximo %2 dígitos%3, de -%4 a %4."_s.arg(campo).arg(inteiros).arg(antes,
                                                                                                               maior);
}

void VerificarFaixa(FbTransaction &transacao, const QString &tabela, const QString &coluna, const QVariant &valor,
                    const QString &campo)
{
    // A column without a declared range takes whatever value comes.
    const std::optional<TFaixaNumerica> faixa = FaixaNumerica(transacao, tabela, coluna);
    if (!faixa || CabeNaFaixa(valor, *faixa))
        return;
    // Without a field name the message gives the column and the table's caption, or the table's
    // own name when it has no caption.
    const QString nome = !campo.isEmpty() ? u"\""_s + campo + u'"'
                                          : coluna.toUpper() + u" da tabela \""_s
            + (LegendaTabela(tabela.toUpper()).isEmpty() ? tabela.toUpper() : LegendaTabela(tabela.toUpper())) + u'"';
    throw Exception(TextoForaDaFaixa(nome, *faixa));
}

// --- Statements

struct TEscritaSincronizada::TAnalise
{
    QString tabela;
    // The text to run, with the marker and mask already put in.
    QString sql;
    QHash<QString, QString> colunaDoParametro;
    QString apelido;
    // Kept apart so that the rows an UPDATE will write can be selected first with the same
    // condition.
    QString onde;
    bool insercao = false;
    // Set only when the marker is added too; the other markers leave the mask alone.
    bool mascarar = false;
};

namespace {

// The parameter that carries an INSERT's change mask.
const QString ParametroMascara = u"CAMPOS_ALTERADOS_ESCRITOS"_s;

} // namespace

namespace {

// The position of the ")" that closes the "(" at `abre`; -1 when none.
qsizetype fechamento(const QString &sql, qsizetype abre)
{
    // `abre` must be the position of the "(" itself, which raises the level to 1. Literals are
    // jumped over whole, so a parenthesis inside one does not count. A doubled quote, as in
    // 'D''A', reads as two literals side by side, with the same result.
    int nivel = 0;
    for (qsizetype i = abre; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (c == u'\'') {
            i = sql.indexOf(u'\'', i + 1);
            if (i < 0)
                return -1;
        } else if (c == u'(') {
            ++nivel;
        } else if (c == u')' && --nivel == 0) {
            return i;
        }
    }
    return -1;
}

// The items of a list, split at its commas outside parentheses and quotes.
QStringList itens(QStringView lista)
{
    // "COALESCE(:A, 0), 'x,y'" gives two items, as the other commas lie in parentheses or quotes.
    // A doubled quote flips `texto` twice and leaves it as it was. An empty list gives one empty
    // item.
    QStringList partes;
    int nivel = 0;
    bool texto = false;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const QChar c = lista.at(i);
        if (c == u'\'')
            texto = !texto;
        else if (!texto && c == u'(')
            ++nivel;
        else if (!texto && c == u')')
            --nivel;
        else if (!texto && nivel == 0 && c == u',') {
            partes << lista.mid(inicio, i - inicio).trimmed().toString();
            inicio = i + 1;
        }
    }
    partes << lista.mid(inicio).trimmed().toString();
    return partes;
}

// ":NOME" alone: the parameter's name in upper case; else empty.
QString parametro(const QString &valor)
{
    // Only a parameter standing alone is stored exactly as bound. In ":A + 1" the bound value is
    // not the stored one, so it is not tied to the column's range.
    static const QRegularExpression so(u"^:(\\w+)$"_s);
    const QRegularExpressionMatch m = so.match(valor);
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

// The column without its alias ("I.ID_PEDIDO" -> "ID_PEDIDO").
QString semApelido(const QString &coluna)
{
    return coluna.section(u'.', -1).trimmed().toUpper();
}

// Both texts go in through one arg call, so a "%1" inside the SQL is not taken for a placeholder.
[[noreturn]] void recusar(const QString &sql, const QString &motivo)
{
    throw Exception(u"Comando de gravação de tabela enviada não aceito (%1): %2"_s.arg(motivo, sql));
}

} // namespace

// Parsing comes first, because m_comando needs the finished SQL when it is built. A refused
// statement raises before any FbStatement exists.
TEscritaSincronizada::TEscritaSincronizada(FbTransaction &transacao, const QString &sql, TMarcador marcador)
    : TEscritaSincronizada(transacao, analisar(sql, marcador))
{
}

TEscritaSincronizada::TEscritaSincronizada(FbTransaction &transacao, TAnalise analise)
    : m_tabela(std::move(analise.tabela))
    , m_colunaDoParametro(std::move(analise.colunaDoParametro))
    , m_apelido(std::move(analise.apelido))
    , m_onde(std::move(analise.onde))
    , m_insercao(analise.insercao)
    , m_mascarar(analise.mascarar)
    , m_comando(transacao, analise.sql)
{
}

// Clears the count of an earlier run; while it is -1, rowsAffected asks the statement itself.
void TEscritaSincronizada::execute()
{
    m_linhas = -1;
    if (m_mascarar)
        executarComMascara();
    else
        m_comando.execute();
}

// An INSERT's mask can be bound before it runs. An UPDATE may change different columns in each
// row, so its rows are read before and after it, and each one gets its own mask.
void TEscritaSincronizada::executarComMascara()
{
    const QList<CamposAlterados::TCampoRastreado> &rastreados = CamposAlterados::CamposRastreados(m_tabela);
    if (m_insercao) {
        // Turns parameter to value into column to value, the form buildMask takes. A parameter
        // that was never bound counts as null.
        QVariantMap agora;
        for (auto it = m_colunaDoParametro.cbegin(); it != m_colunaDoParametro.cend(); ++it)
            agora.insert(*it, m_valores.value(it.key()));
        m_comando.setString(ParametroMascara, CamposAlterados::buildMask(m_tabela, {}, agora, {}));
        m_comando.execute();
        return;
    }
    // The rows must be found again after the update, which takes a key of one column. A table
    // without one raises here, before anything is written.
    FbTransaction &transacao = m_comando.transaction();
    QString chave;
    for (const FbConstraintInfo &restricao : FbMetadata(transacao).constraints(m_tabela))
        if (restricao.type == u"PRIMARY KEY" && restricao.fields.size() == 1)
            chave = restricao.fields.first();
    if (chave.isEmpty())
        throw Exception(u"A tabela %1 não tem chave primária de uma coluna."_s.arg(m_tabela));
    // The reads below go by position: the key at 0, the tracked columns from 1 on, the mask last.
    // Changing this order means changing them as well.
    QStringList colunas{ chave };
    for (const CamposAlterados::TCampoRastreado &campo : rastreados)
        colunas += campo.nome;
    colunas += u"CAMPOS_ALTERADOS"_s;
    // Qualifies each column, by the alias when there is one, since the statement's own condition
    // is reused and may refer to the alias.
    const QString prefixo = (m_apelido.isEmpty() ? m_tabela : m_apelido) + u'.';
    // The rows the statement writes, as they were.
    FbStatement antes(
        transacao,
        u"SELECT %1%2 FROM %3 %4 %5"_s.arg(prefixo, colunas.join(u", "_s + prefixo), m_tabela, m_apelido, m_onde));
    // Walks the SELECT's own parameters, not all the bound values: those used only in the SET list
    // do not exist in this statement.
    for (const QString &nome : antes.paramNames()) {
        const QVariant valor = m_valores.value(nome.toUpper());
        if (FieldValue::isNull(valor))
            antes.setNull(nome);
        else
            antes.setValue(nome, valor);
    }
    antes.open();
    // A row before the update: its key, its tracked values by column name and the mask it already
    // carried.
    struct TAntes
    {
        QVariant chave;
        QVariantMap valores;
        QVariant mascara;
    };
    QList<TAntes> linhas;
    // Every row is read before the statement runs, as afterwards the old values are gone.
    while (antes.fetch()) {
        TAntes linha{ antes.value(0), {}, antes.value(int(colunas.size()) - 1) };
        for (qsizetype i = 0; i < rastreados.size(); ++i)
            linha.valores.insert(rastreados[i].nome, antes.value(int(i) + 1));
        linhas += linha;
    }
    antes.close();
    m_comando.execute();
    m_linhas = m_comando.rowsAffected();
    // Looks rows up by key and not by the original condition, which they may no longer meet once
    // updated. Taking `rastreados.size()` columns from position 1 drops the key and the mask.
    FbStatement depois(
        transacao,
        u"SELECT %1 FROM %2 WHERE %3 = :CHAVE"_s.arg(colunas.mid(1, rastreados.size()).join(u", "_s), m_tabela, chave));
    FbStatement mascara(transacao,
                        u"UPDATE %1 SET CAMPOS_ALTERADOS = :MASCARA WHERE %2 = :CHAVE"_s.arg(m_tabela, chave));
    for (const TAntes &linha : std::as_const(linhas)) {
        depois.setValue(u"CHAVE", linha.chave);
        depois.open();
        if (!depois.fetch())
            continue;
        // Read back from the table, so values the statement computed by an expression enter the
        // mask as they were stored.
        QVariantMap agora;
        for (qsizetype i = 0; i < rastreados.size(); ++i)
            agora.insert(rastreados[i].nome, depois.value(int(i)));
        depois.close();
        mascara.setString(u"MASCARA", CamposAlterados::buildMask(m_tabela, linha.valores, agora, linha.mascara));
        mascara.setValue(u"CHAVE", linha.chave);
        // Writes the mask alone; the marker was already set by the main statement.
        mascara.execute();
    }
}

// The value is also kept here, since execute needs it again for the mask and for the SELECT of the
// earlier rows. A number out of range raises before it reaches the statement; a parameter not tied
// to a column is bound unchecked.
void TEscritaSincronizada::setValue(QStringView nome, const QVariant &valor)
{
    m_valores.insert(nome.toString().toUpper(), valor);
    const auto coluna = m_colunaDoParametro.constFind(nome.toString().toUpper());
    if (coluna != m_colunaDoParametro.cend())
        VerificarFaixa(m_comando.transaction(), m_tabela, *coluna, valor);
    if (FieldValue::isNull(valor))
        m_comando.setNull(nome);
    else
        m_comando.setValue(nome, valor);
}

// Finds the table, the columns and what is written to each, and adds the marker and mask to a copy
// of the SQL. With a marker other than Aguardando the text stays as given, but the table is still
// verified and the parameters are still tied to their columns.
TEscritaSincronizada::TAnalise TEscritaSincronizada::analisar(const QString &sql, TMarcador marcador)
{
    static const QRegularExpression insercao(u"^\\s*(?:UPDATE\\s+OR\\s+)?INSERT\\s+INTO\\s+(\\w+)\\s*\\("_s,
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression valores(u"\\s*VALUES\\s*\\("_s, QRegularExpression::CaseInsensitiveOption);
    // The lookahead keeps SET from being read as an alias: "UPDATE PEDIDO I SET" captures I,
    // "UPDATE PEDIDO SET" captures none.
    static const QRegularExpression atualizacao(u"^\\s*UPDATE\\s+(\\w+)\\s+(?:(?!SET\\b)(\\w+)\\s+)?SET\\s+"_s,
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression onde(u"\\bWHERE\\b"_s, QRegularExpression::CaseInsensitiveOption);
    const QString marca = QString::number(EstadoSincronismo::Aguardando);
    const bool marcar = marcador == TMarcador::Aguardando;
    TAnalise analise;
    analise.sql = sql;
    QStringList colunas;
    QStringList escritos;
    const auto mascarada = [](const QString &tabela) { return !CamposAlterados::CamposRastreados(tabela).isEmpty(); };
    if (const QRegularExpressionMatch m = insercao.match(sql); m.hasMatch()) {
        analise.tabela = m.captured(1).toUpper();
        analise.insercao = true;
        // Whether such a statement makes a row or changes one is known only when it runs, and the
        // two get their masks in different ways.
        const bool atualizaOuInsere = m.captured(0).contains(u"UPDATE"_s, Qt::CaseInsensitive);
        if (marcar && mascarada(analise.tabela) && atualizaOuInsere)
            recusar(sql, u"UPDATE OR INSERT numa tabela com máscara de alterações"_s);
        analise.mascarar = marcar && mascarada(analise.tabela) && !novaSemMascara(analise.tabela);
        // The pattern ends with the "(" of the column list, so this is its position.
        const qsizetype abre = m.capturedEnd() - 1;
        const qsizetype fecha = fechamento(sql, abre);
        // The search could find a VALUES further on; the test of its start accepts only one that
        // directly follows the column list. An INSERT fed by a SELECT is refused this way.
        const QRegularExpressionMatch v = fecha < 0 ? QRegularExpressionMatch() : valores.match(sql, fecha + 1);
        if (!v.hasMatch() || v.capturedStart() != fecha + 1)
            recusar(sql, u"INSERT sem lista de colunas e VALUES"_s);
        const qsizetype abreValores = v.capturedEnd() - 1;
        const qsizetype fechaValores = fechamento(sql, abreValores);
        if (fechaValores < 0)
            recusar(sql, u"VALUES sem fim"_s);
        colunas = itens(QStringView(sql).mid(abre + 1, fecha - abre - 1));
        escritos = itens(QStringView(sql).mid(abreValores + 1, fechaValores - abreValores - 1));
        if (colunas.size() != escritos.size())
            recusar(sql, u"colunas e valores em número diferente"_s);
        if (marcar) {
            const QString mascara = analise.mascarar ? u":"_s + ParametroMascara + u", "_s : QString();
            // The values go in first, as text added to the column list would shift `abreValores`.
            // "(A) VALUES (:A)" becomes "(ID_SINCRONISMO, A) VALUES (-1, :A)"; with a mask, its
            // column and parameter come second in both lists.
            analise.sql.insert(abreValores + 1, marca + u", "_s + mascara);
            analise.sql.insert(abre + 1,
                               EstadoSincronismo::Coluna + u", "_s
                                   + (analise.mascarar ? u"CAMPOS_ALTERADOS, "_s : QString()));
        }
    } else if (const QRegularExpressionMatch u = atualizacao.match(sql); u.hasMatch()) {
        analise.tabela = u.captured(1).toUpper();
        // Without a WHERE the SET list runs to the end of the text and `onde` stays empty, which
        // selects every row, as the UPDATE does.
        const QRegularExpressionMatch w = onde.match(sql, u.capturedEnd());
        const qsizetype fim = w.hasMatch() ? w.capturedStart() : sql.size();
        analise.apelido = u.captured(2);
        analise.onde = sql.mid(fim);
        analise.mascarar = marcar && mascarada(analise.tabela);
        for (const QString &atribuicao : itens(QStringView(sql).mid(u.capturedEnd(), fim - u.capturedEnd()))) {
            // Split at the first "=" only, so a comparison inside the assigned expression stays
            // whole.
            colunas << atribuicao.section(u'=', 0, 0);
            escritos << atribuicao.section(u'=', 1).trimmed();
        }
        if (marcar) {
            // With an alias, "UPDATE PEDIDO I SET X = :X" becomes "UPDATE PEDIDO I SET
            // I.ID_SINCRONISMO = -1, X = :X".
            const QString apelido = u.captured(2).isEmpty() ? QString() : u.captured(2) + u'.';
            analise.sql.insert(u.capturedEnd(), apelido + EstadoSincronismo::Coluna + u" = "_s + marca + u", "_s);
        }
    } else {
        recusar(sql, u"só INSERT, UPDATE OR INSERT e UPDATE"_s);
    }
    if (!tabelasEnviadas().contains(analise.tabela))
        recusar(sql, analise.tabela + u" não é uma tabela enviada"_s);
    // These lists were taken from the caller's SQL, so the added columns are not in them. A marker
    // or mask found here would be written twice.
    for (qsizetype i = 0; i < colunas.size(); ++i) {
        const QString coluna = semApelido(colunas[i]);
        if (marcar && coluna == EstadoSincronismo::Coluna)
            recusar(sql, u"a marca de envio é acrescentada aqui"_s);
        if (analise.mascarar && coluna == u"CAMPOS_ALTERADOS")
            recusar(sql, u"a máscara de alterações é montada aqui"_s);
        if (const QString nome = parametro(escritos[i]); !nome.isEmpty())
            analise.colunaDoParametro.insert(nome, coluna);
    }
    return analise;
}

} // namespace EscritaSincronizada
