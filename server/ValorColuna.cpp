#include "server/ValorColuna.h"

#include "platform/core/Windows1252.h"
#include "platform/data/FbError.h"
#include "platform/data/Numeric.h"
#include "schema/LegendasTabelas.h"
#include "server/RespostasServidor.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

enum FieldType {
    SmallInt = 7,
    Integer = 8,
    Float = 10,
    Date = 12,
    Time = 13,
    Char = 14,
    BigInt = 16,
    Double = 27,
    Timestamp = 35,
    VarChar = 37,
    Blob = 261
};

bool exact(const FbFieldType &type)
{
    return type.fieldType == SmallInt || type.fieldType == Integer || type.fieldType == BigInt
        || (type.fieldType == Double && type.scale < 0);
}

// The most digits before the point the column holds.
int integerDigits(const FbFieldType &type)
{
    const int precision = type.precision > 0 ? type.precision
        : type.fieldType == SmallInt         ? 4
        : type.fieldType == Integer          ? 9
                                             : 18;
    return std::max(0, precision + type.scale);
}

// An exact column's value as the writer stores it: a double rounded on its
// decimal text, a text read as a decimal with '.', at the column's scale.
std::optional<Numeric> asStored(const FbFieldType &type, const QVariant &value)
{
    const int scale = std::max(0, -type.scale);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return Numeric(value.toLongLong(), 0).rescaled(scale);
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return Numeric(value.toLongLong(), 0).rescaled(scale);
    case QMetaType::Float:
    case QMetaType::Double:
        return Numeric::fromDoubleRounded(value.toDouble(), scale);
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        const qsizetype point = text.indexOf(u'.');
        const int decimals = point < 0 ? 0 : int(text.size() - point - 1);
        const auto number = Numeric::fromString(text, std::max(decimals, scale));
        return number ? number->rescaled(scale) : std::nullopt;
    }
    default:
        if (value.metaType() != QMetaType::fromType<Numeric>())
            return std::nullopt;
        return value.value<Numeric>().rescaled(scale);
    }
}

QString numberRefusal(const FbFieldType &type, const QVariant &value)
{
    const auto digits = [&] {
        const int n = integerDigits(type);
        return n == 1 ? u"aceita números de no máximo 1 dígito antes da vírgula"_s
                      : u"aceita números de no máximo %1 dígitos antes da vírgula"_s.arg(n);
    };
    // A boolean is no number, whatever it would be cast to.
    if (value.typeId() == QMetaType::Bool)
        return u"aceita só números"_s;
    if (!exact(type)) {
        bool ok = true;
        const double number = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
            : value.metaType() == QMetaType::fromType<Numeric>()   ? value.value<Numeric>().toDouble()
                                                                   : value.toDouble(&ok);
        return ok && std::isfinite(number) ? QString() : u"aceita só números"_s;
    }
    // Checked as stored: 999999.995 rounds to 1000000.00, past six digits.
    const std::optional<Numeric> stored = asStored(type, value);
    if (!stored) {
        // A number past 64 bits is past the column's digits; anything else is no number.
        const int id = value.typeId();
        const bool integral = id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::Short
            || id == QMetaType::UInt || id == QMetaType::ULongLong;
        const bool floating = (id == QMetaType::Double || id == QMetaType::Float) && std::isfinite(value.toDouble());
        return integral || floating ? digits() : u"aceita só números"_s;
    }
    const qint64 scaled = stored->scaled();
    const int scale = stored->scale();
    const int precision = integerDigits(type) + scale;
    const qint64 limit = precision >= 19 ? std::numeric_limits<qint64>::max() : qint64(std::pow(10.0L, precision));
    if (scaled >= limit || scaled <= -limit)
        return digits();
    if (type.fieldType == SmallInt && type.scale == 0
        && (scaled < std::numeric_limits<qint16>::min() || scaled > std::numeric_limits<qint16>::max()))
        return u"aceita números inteiros de %1 a %2"_s.arg(std::numeric_limits<qint16>::min())
            .arg(std::numeric_limits<qint16>::max());
    if (type.fieldType == Integer && type.scale == 0
        && (scaled < std::numeric_limits<qint32>::min() || scaled > std::numeric_limits<qint32>::max()))
        return u"aceita números inteiros de %1 a %2"_s.arg(std::numeric_limits<qint32>::min())
            .arg(std::numeric_limits<qint32>::max());
    return {};
}

// A text as stored, one Windows-1252 byte per character: none the code page
// leaves undefined (the five control characters standing for them), no NUL
// and no other control character but the tab and the line breaks.
QString charactersRefusal(QStringView text)
{
    if (text.contains(QChar(0)))
        return u"não aceita o caractere nulo"_s;
    for (const QChar c : text)
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            return u"não aceita caracteres de controle"_s;
    if (Windows1252::unmappableIndex(text) >= 0)
        return u"aceita só caracteres do Windows-1252"_s;
    for (const QChar c : text)
        if (const int byte = Windows1252::toByte(c.unicode());
            byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D)
            return u"aceita só caracteres do Windows-1252"_s;
    return {};
}

QString textRefusal(const FbFieldType &type, const QVariant &value)
{
    const int limit = type.charLength > 0 ? type.charLength : type.length;
    if (value.typeId() == QMetaType::Bool)
        return u"aceita só textos"_s;
    // A byte string is stored byte for byte: checked as the text it stands for.
    const QString text
        = value.typeId() == QMetaType::QByteArray ? Windows1252::decode(value.toByteArray()) : value.toString();
    if (type.fieldType != Blob && text.size() > limit)
        return u"aceita no máximo %1 caracteres"_s.arg(limit);
    return charactersRefusal(text);
}

// The dates a column holds: the first of year 1 to the last of 9999, in the
// server's time, where a date-time sent with its offset is stored.
QString dateRange(const QDate &date)
{
    if (date >= QDate(1, 1, 1) && date <= QDate(9999, 12, 31))
        return {};
    return u"aceita só datas de 01/01/0001 a 31/12/9999"_s;
}

QString dateRefusal(const FbFieldType &type, const QVariant &value)
{
    const int id = value.typeId();
    if (id == QMetaType::QDateTime)
        return value.toDateTime().isValid() ? dateRange(value.toDateTime().toLocalTime().date()) : QString();
    if (id == QMetaType::QDate)
        return dateRange(value.toDate());
    if (id == QMetaType::QTime)
        return {};
    // A text as the writer reads it.
    if (id == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (type.fieldType == Time) {
            if (QTime::fromString(text, Qt::ISODateWithMs).isValid())
                return {};
        } else {
            // A date alone, or a date and a time that both exist: "2026-12-17T25:00:00" is no moment.
            const QString iso = QString(text).replace(u' ', u'T');
            if (const QDateTime moment = QDateTime::fromString(iso, Qt::ISODateWithMs); moment.isValid())
                return dateRange(type.fieldType == Date ? moment.date() : moment.toLocalTime().date());
            if (const QDate date = QDate::fromString(iso, Qt::ISODate); date.isValid() && !iso.contains(u'T'))
                return dateRange(date);
        }
    }
    return type.fieldType == Time ? u"aceita só horas"_s : u"aceita só datas"_s;
}

// A key as a notebook sends it: a CBOR integer, nothing read as one
// ("-880001.0", 1.0, a decimal), so every rule sees the number it stores.
bool chaveEnviadaInteira(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return true;
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toULongLong() <= quint64(std::numeric_limits<qint64>::max());
    default:
        return false;
    }
}

// A table as a refusal names it: by its caption, by its name when it has none.
QString legendaOuNome(const QString &tabela)
{
    const QString legenda = LegendaTabela(tabela);
    return legenda.isEmpty() ? tabela : legenda;
}

// A column as a refusal names it: by the caption a screen shows beside it,
// quoted, by its name when no screen types it.
QString nomeDoCampo(const QString &tabela, const QString &coluna)
{
    const QString legenda = LegendaColuna(tabela, coluna);
    return legenda == coluna ? coluna : u'"' + legenda + u'"';
}

} // namespace

bool ColunaInteira(const FbFieldType &type)
{
    return exact(type) && type.scale == 0;
}

QString RecusaValorColuna(const FbFieldType &type, const QVariant &value)
{
    if (value.isNull())
        return {};
    if (exact(type) || type.fieldType == Float || type.fieldType == Double)
        return numberRefusal(type, value);
    if (type.fieldType == Char || type.fieldType == VarChar || (type.fieldType == Blob && type.subType == 1))
        return textRefusal(type, value);
    if (type.fieldType == Date || type.fieldType == Time || type.fieldType == Timestamp)
        return dateRefusal(type, value);
    return {};
}

std::optional<Wire::Params> RecusarValoresEnviados(const QString &tabela, const QStringList &colunas,
                                                   const QList<int> &posicoes, const QHash<QString, FbFieldType> &tipos,
                                                   const QStringList &chave, Wire::DataSetReader &linhas)
{
    QList<FbFieldType> tiposColunas;
    QList<bool> chaveInteira;
    for (const QString &coluna : colunas) {
        tiposColunas += tipos.value(coluna);
        chaveInteira += chave.contains(coluna) && ColunaInteira(tiposColunas.last());
    }
    QVariantList linha;
    while (linhas.next(linha)) {
        for (int i = 0; i < posicoes.size(); ++i) {
            const QVariant valor = linha.value(posicoes[i]);
            const QString motivo = chaveInteira[i] && !valor.isNull() && !chaveEnviadaInteira(valor)
                ? u"é uma chave e aceita só números inteiros"_s
                : RecusaValorColuna(tiposColunas[i], valor);
            if (motivo.isEmpty())
                continue;
            Wire::Params recusa = StandIn::answer(u"Envio recusado: o campo %1 da tabela \"%2\" %3."_s.arg(
                nomeDoCampo(tabela, colunas[i]), legendaOuNome(tabela), motivo));
            // The row by its key, so the user can find it; not a key that is itself refused.
            QList<std::pair<QString, QVariant>> valoresChave;
            for (const QString &coluna : chave) {
                const qsizetype j = colunas.indexOf(coluna);
                if (j < 0 || !chaveInteira[j] || !chaveEnviadaInteira(linha.value(posicoes[j])))
                    return recusa;
                valoresChave += { coluna, linha.value(posicoes[j]) };
            }
            for (const auto &[coluna, valor] : std::as_const(valoresChave))
                recusa.add(u"CHAVE_"_s + coluna, valor);
            return recusa;
        }
    }
    return std::nullopt;
}

void RecusarValorGravado(const FbError &error, const QString &tabela, const QString &usuario)
{
    constexpr qint64 NotValid = 335544347; // validation error for column
    if (!error.codes().contains(NotValid) && error.iscCode() != NotValid)
        return;
    static const QRegularExpression named(uR"re(column "?([^".]+)"?\."?([^",]+)"?)re"_s);
    const QRegularExpressionMatch match = named.match(error.engineText());
    const QString column = match.hasMatch() ? match.captured(2) : QString();
    const QString caption = legendaOuNome(tabela);
    const QString where = column.isEmpty() ? u"um campo da tabela \"%1\""_s.arg(caption)
                                           : u"o campo %1 da tabela \"%2\""_s.arg(nomeDoCampo(tabela, column), caption);
    const QString text = error.engineText().contains(u"*** null ***"_s)
        ? u"Envio recusado: %1 é obrigatório e veio vazio."_s.arg(where)
        : u"Envio recusado: %1 não aceita o valor enviado."_s.arg(where);
    qWarning("Envio recusado de %s: %s\n%s", qPrintable(usuario), qPrintable(text), qPrintable(error.message()));
    throw StandIn::Refused{ 400, text };
}
