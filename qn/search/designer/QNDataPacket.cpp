/*
 * Holds a query's result in memory and converts it to and from a DATAPACKET XML document.
 * fromColumns sets up the fields and appendRow then adds one row per call; toXml and saveToFile
 * write them, and fromXml and loadFromFile rebuild them. A value belongs to its field by position
 * alone, so Fields must be complete before the first row and keep its order afterwards. Errors in
 * reading or writing are thrown as Exception.
 */
#include "qn/search/designer/QNDataPacket.h"

#include "platform/Exception.h"
#include "platform/data/FbStatement.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// Milliseconds follow the seconds as three digits without a separator: 13:05:09 and 7 ms is
// 13:05:09007. No time zone is written. Writing and reading share this format.
const QString DateTimeFormat = QStringLiteral("yyyyMMdd'T'HH:mm:sszzz");

// Integers of all sizes are written under one name; kindFromName accepts the other two as well.
QString kindName(TQNDataPacket::FieldKind kind)
{
    switch (kind) {
    case TQNDataPacket::Integer:
        return QStringLiteral("i4");
    case TQNDataPacket::DateTime:
        return QStringLiteral("dateTime");
    case TQNDataPacket::Binary:
        return QStringLiteral("bin.hex");
    case TQNDataPacket::Text:
        break;
    }
    return QStringLiteral("string");
}

TQNDataPacket::FieldKind kindFromName(const QString &name)
{
    if (name == QLatin1String("i4") || name == QLatin1String("i2") || name == QLatin1String("i8"))
        return TQNDataPacket::Integer;
    if (name == QLatin1String("dateTime"))
        return TQNDataPacket::DateTime;
    if (name == QLatin1String("bin.hex"))
        return TQNDataPacket::Binary;
    // An unknown type is read as text, so its values are kept as they stand instead of being
    // refused.
    return TQNDataPacket::Text;
}

// Called for values that are not null; toXml leaves the others out. Each form written here must be
// one that valueFromText can read back.
QString valueText(TQNDataPacket::FieldKind kind, const QVariant &value)
{
    switch (kind) {
    case TQNDataPacket::Integer:
        return QString::number(value.toLongLong());
    case TQNDataPacket::DateTime:
        return value.toDateTime().toString(DateTimeFormat);
    case TQNDataPacket::Binary:
        // Base64 on both sides; valueFromText decodes the same way.
        return QString::fromLatin1(value.toByteArray().toBase64());
    case TQNDataPacket::Text:
        break;
    }
    return value.toString();
}

QVariant valueFromText(TQNDataPacket::FieldKind kind, const QString &text)
{
    switch (kind) {
    case TQNDataPacket::Integer: {
        bool ok = false;
        const qlonglong number = text.toLongLong(&ok);
        // A failed conversion returns 0, so only the flag tells it from a real zero. An empty
        // attribute also fails here, since a null is expressed by leaving the attribute out.
        if (!ok)
            throw Exception(QStringLiteral("Valor inteiro inválido: ") + text);
        return number;
    }
    case TQNDataPacket::DateTime: {
        const QDateTime moment = QDateTime::fromString(text, DateTimeFormat);
        if (!moment.isValid())
            throw Exception(QStringLiteral("Data inválida: ") + text);
        return moment;
    }
    case TQNDataPacket::Binary:
        // Characters outside the Base64 alphabet are skipped, so damaged binary text raises no
        // error, unlike a bad number or date.
        return QByteArray::fromBase64(text.toLatin1());
    case TQNDataPacket::Text:
        break;
    }
    return text;
}

} // namespace

// Reads only the description of the columns; the packet returned has no rows.
TQNDataPacket TQNDataPacket::fromColumns(const FbStatement &statement)
{
    TQNDataPacket packet;
    for (int i = 0; i < statement.columnCount(); ++i) {
        const FbColumn &column = statement.column(i);
        FieldDef def;
        // The alias comes first, so a renamed or computed column is known by the name the query
        // gave it.
        def.name = column.alias.isEmpty() ? column.name : column.alias;
        switch (column.type) {
        case FbType::SmallInt:
        case FbType::Integer:
        case FbType::BigInt:
            def.kind = Integer;
            break;
        case FbType::Timestamp:
        case FbType::Date:
            def.kind = DateTime;
            break;
        case FbType::Blob:
            // A text blob takes no width from the column, unlike the types in the default branch.
            def.kind = column.isTextBlob() ? Text : Binary;
            break;
        default:
            def.kind = Text;
            def.width = column.length;
        }
        packet.Fields.append(def);
    }
    return packet;
}

// The statement must be on a row and have the columns the packet was made from, as values are
// fetched by field position.
void TQNDataPacket::appendRow(const FbStatement &statement)
{
    QVariantList row;
    for (int i = 0; i < Fields.size(); ++i) {
        if (statement.isNull(i))
            row.append(QVariant());
        else if (Fields[i].kind == Binary)
            row.append(statement.getBytes(i));
        else
            row.append(statement.value(i));
    }
    Rows.append(row);
}

// Ignores case; of two fields with the same name the first is found. Gives -1 when there is none,
// which fromXml relies on.
int TQNDataPacket::indexOf(const QString &name) const
{
    for (int i = 0; i < Fields.size(); ++i)
        if (Fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QByteArray TQNDataPacket::toXml() const
{
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("DATAPACKET"));
    writer.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    writer.writeStartElement(QStringLiteral("METADATA"));
    writer.writeStartElement(QStringLiteral("FIELDS"));
    // The fields must be written before the rows, because fromXml sizes and types each row by the
    // fields it has already read.
    for (const FieldDef &def : Fields) {
        // An empty element takes the attributes written after it and closes itself at the next
        // element, so it has no writeEndElement.
        writer.writeEmptyElement(QStringLiteral("FIELD"));
        writer.writeAttribute(QStringLiteral("attrname"), def.name);
        writer.writeAttribute(QStringLiteral("fieldtype"), kindName(def.kind));
        if (def.kind == Text && def.width > 0)
            writer.writeAttribute(QStringLiteral("WIDTH"), QString::number(def.width));
        if (def.kind == Binary)
            writer.writeAttribute(QStringLiteral("SUBTYPE"), QStringLiteral("Binary"));
    }
    writer.writeEndElement(); // FIELDS
    writer.writeEmptyElement(QStringLiteral("PARAMS"));
    writer.writeEndElement(); // METADATA
    writer.writeStartElement(QStringLiteral("ROWDATA"));
    for (const QVariantList &row : Rows) {
        writer.writeEmptyElement(QStringLiteral("ROW"));
        // A row shorter than the field list is allowed; its missing values are left out like
        // nulls. Each field's name becomes an attribute name here, so it must be valid as one in
        // XML.
        for (int i = 0; i < Fields.size() && i < row.size(); ++i)
            if (row[i].isValid() && !row[i].isNull())
                writer.writeAttribute(Fields[i].name, valueText(Fields[i].kind, row[i]));
    }
    writer.writeEndElement(); // ROWDATA
    writer.writeEndElement(); // DATAPACKET
    writer.writeEndDocument();
    return xml;
}

TQNDataPacket TQNDataPacket::fromXml(const QByteArray &xml)
{
    TQNDataPacket packet;
    QXmlStreamReader reader(xml);
    bool seenPacket = false;
    // Elements are recognised by name at any depth and others are passed over. The loop also ends
    // at a syntax error, which is why the check comes after it.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = reader.name();
        if (name == QLatin1String("DATAPACKET")) {
            seenPacket = true;
        } else if (name == QLatin1String("FIELD")) {
            const auto attributes = reader.attributes();
            FieldDef def;
            def.name = attributes.value(QStringLiteral("attrname")).toString();
            def.kind = kindFromName(attributes.value(QStringLiteral("fieldtype")).toString());
            // A missing or non-numeric width gives 0, for which toXml writes no width.
            def.width = attributes.value(QStringLiteral("WIDTH")).toInt();
            if (def.name.isEmpty())
                throw Exception(QStringLiteral("Campo sem nome no pacote de dados"));
            packet.Fields.append(def);
        } else if (name == QLatin1String("ROW")) {
            // Starts with an invalid value for each field, so a field without an attribute in the
            // row stays null.
            QVariantList row(packet.Fields.size());
            for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                // An attribute that matches no field is ignored.
                const int index = packet.indexOf(attribute.name().toString());
                if (index >= 0)
                    row[index] = valueFromText(packet.Fields[index].kind, attribute.value().toString());
            }
            packet.Rows.append(row);
        }
    }
    // The second test refuses XML that is well formed but is something else. A packet without rows
    // is accepted.
    if (reader.hasError() || !seenPacket)
        throw Exception(QStringLiteral("Pacote de dados inválido"));
    return packet;
}

void TQNDataPacket::saveToFile(const QString &path) const
{
    QFile file(path);
    // The flush is checked because write may only fill the buffer; a full disk can show up as late
    // as here.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(toXml()) < 0 || !file.flush())
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo ") + path);
}

TQNDataPacket TQNDataPacket::loadFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Não foi possível ler o arquivo ") + path);
    // An empty file can be opened, but fromXml then refuses it as an invalid packet.
    return fromXml(file.readAll());
}
