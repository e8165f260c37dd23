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

QString numberRefusal(const FbFieldType &type, const QVariant &value)
{
    const auto digits = [&] {
        const int n = integerDigits(type);
        return n == 1 ? u"aceita números de no máximo 1 dígito antes da vírgula"_s
                      : u"aceita números de no máximo %1 dígitos antes da vírgula"_s.arg(n);
    };
    const bool floating = type.fieldType == Float || (type.fieldType == Double && type.scale == 0);
    long double number = 0;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        number = value.toLongLong();
        break;
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        number = value.toULongLong();
        break;
    case QMetaType::Float:
    case QMetaType::Double:
        number = value.toDouble();
        break;
    case QMetaType::QString: {
        bool ok = false;
        number = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            return u"aceita só números"_s;
        break;
    }
    default:
        if (value.metaType() != QMetaType::fromType<Numeric>())
            return u"aceita só números"_s;
        const Numeric numeric = value.value<Numeric>();
        number = static_cast<long double>(numeric.scaled()) / std::pow(10.0L, numeric.scale());
        break;
    }
    if (!std::isfinite(number))
        return u"aceita só números"_s;
    if (floating)
        return std::fabs(number) <= std::numeric_limits<double>::max() ? QString() : u"aceita só números"_s;
    if (std::fabs(number) >= std::pow(10.0L, integerDigits(type)))
        return digits();
    if (type.fieldType == SmallInt && type.scale == 0
        && (number < std::numeric_limits<qint16>::min() || number > std::numeric_limits<qint16>::max()))
        return u"aceita números inteiros de %1 a %2"_s.arg(std::numeric_limits<qint16>::min())
            .arg(std::numeric_limits<qint16>::max());
    if (type.fieldType == Integer && type.scale == 0
        && (number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max()))
        return u"aceita números inteiros de %1 a %2"_s.arg(std::numeric_limits<qint32>::min())
            .arg(std::numeric_limits<qint32>::max());
    return {};
}

QString textRefusal(const FbFieldType &type, const QVariant &value)
{
    const int limit = type.charLength > 0 ? type.charLength : type.length;
    if (value.typeId() == QMetaType::QByteArray) {
        if (type.fieldType != Blob && value.toByteArray().size() > limit)
            return u"aceita no máximo %1 caracteres"_s.arg(limit);
        return {};
    }
    const QString text = value.toString();
    if (type.fieldType != Blob && text.size() > limit)
        return u"aceita no máximo %1 caracteres"_s.arg(limit);
    if (Windows1252::unmappableIndex(text) >= 0)
        return u"aceita só caracteres do Windows-1252"_s;
    return {};
}

QString dateRefusal(const FbFieldType &type, const QVariant &value)
{
    const int id = value.typeId();
    if (id == QMetaType::QDateTime || id == QMetaType::QDate || id == QMetaType::QTime)
        return {};
    if (id == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        const bool valid = type.fieldType == Time ? QTime::fromString(text, Qt::ISODateWithMs).isValid()
                                                  : QDateTime::fromString(text, Qt::ISODateWithMs).isValid()
                || QDate::fromString(text, Qt::ISODate).isValid();
        if (valid)
            return {};
    }
    return type.fieldType == Time ? u"aceita só horas"_s : u"aceita só datas"_s;
}

// A table as a refusal names it: by its caption, by its name when it has none.
QString legendaOuNome(const QString &tabela)
{
    const QString legenda = LegendaTabela(tabela);
    return legenda.isEmpty() ? tabela : legenda;
}

} // namespace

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

void RecusarValoresEnviados(const QString &tabela, const QStringList &colunas, const QList<int> &posicoes,
                            const QHash<QString, FbFieldType> &tipos, Wire::DataSetReader &linhas)
{
    QList<FbFieldType> tiposColunas;
    for (const QString &coluna : colunas)
        tiposColunas += tipos.value(coluna);
    QVariantList linha;
    while (linhas.next(linha)) {
        for (int i = 0; i < posicoes.size(); ++i) {
            const QString motivo = RecusaValorColuna(tiposColunas[i], linha.value(posicoes[i]));
            if (motivo.isEmpty())
                continue;
            throw StandIn::Refused{
                400, u"Envio recusado: o campo %1 da tabela \"%2\" %3."_s.arg(colunas[i], legendaOuNome(tabela), motivo)
            };
        }
    }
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
                                           : u"o campo %1 da tabela \"%2\""_s.arg(column, caption);
    const QString text = error.engineText().contains(u"*** null ***"_s)
        ? u"Envio recusado: %1 é obrigatório e veio vazio."_s.arg(where)
        : u"Envio recusado: %1 não aceita o valor enviado."_s.arg(where);
    qWarning("Envio recusado de %s: %s\n%s", qPrintable(usuario), qPrintable(text), qPrintable(error.message()));
    throw StandIn::Refused{ 400, text };
}
