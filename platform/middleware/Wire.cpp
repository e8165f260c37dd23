/*
 * Turns requests, parameter lists, queries and datasets into CBOR bodies and back, and packs and
 * unpacks bytes with zlib. Values go through writeValue and come back through readValueOf, so a
 * type added to one needs its counterpart in the other. Decoders step through containers with
 * enter, hasNext and leave, which turn a reader's error into Malformed, and whole-body decoders
 * end with atEnd. A dataset is written with begin, then addRow per row, then end; it is read from
 * a complete body by DataSetReader, or from arriving pieces by DataSetStream. Compression works on
 * the finished bytes and knows nothing of their format.
 */
#include "platform/middleware/Wire.h"

#include "platform/Exception.h"
#include "platform/data/FbColumn.h"
#include "platform/data/Numeric.h"

#include <QDateTime>
#include <QVarLengthArray>

#include <limits>

#include <zlib.h>

namespace Wire {

namespace {

// Marked noreturn so that functions returning a value may end on it, and so that a switch case
// ending on it does not run into the next. The literals contain accents, hence the conversion from
// UTF-8.
[[noreturn]] void malformed(const char *what)
{
    throw Malformed(QString::fromUtf8(what));
}

// The UTF-8 bytes of a short text string (a date, the usual column value),
// read chunk by chunk without a heap allocation. False when a chunk does not
// fit the buffer: `utf8` holds the chunks before it, and the caller reads the
// rest through Qt, which checks a length against the body before allocating.
using Utf8 = QVarLengthArray<char, 256>;

// The caller must have checked that the reader stands on a text string, since the type is not
// tested here. It loops until the reader reports the end of the string, so a text sent in several
// chunks is joined.
bool readShortUtf8(QCborStreamReader &reader, Utf8 &utf8)
{
    utf8.clear();
    QCborStreamReader::StringResult<qsizetype> chunk;
    do {
        const qsizetype at = utf8.size();
        const qsizetype size = reader.currentStringChunkSize();
        // Tested before the resize, so the array stays within its capacity and off the heap. With
        // chunks of 200 and 100 bytes the first fits, then 100 > 256 - 200 gives false, with 200
        // bytes held and the second chunk still unread. A negative size, when the reader cannot
        // tell the length, also takes this way out.
        if (size < 0 || size > utf8.capacity() - at)
            return false;
        utf8.resize(at + size);
        chunk = reader.readStringChunk(utf8.data() + at, size);
        // Cuts the array back to what was really read: at the end of the string, or on an error,
        // the chunk adds nothing.
        utf8.resize(at + (chunk.status == QCborStreamReader::Ok ? chunk.data : 0));
    } while (chunk.status == QCborStreamReader::Ok);
    if (chunk.status == QCborStreamReader::Error)
        malformed("texto");
    return true;
}

// Tries the stack buffer first and falls back to Qt's allocating reads for what did not fit.
// Decoding the two parts separately splits no character, because CBOR requires each chunk of a
// text string to be valid UTF-8 by itself.
QString readText(QCborStreamReader &reader)
{
    // A reader that failed on the item before stands on no item at all.
    if (reader.lastError() != QCborError::NoError || !reader.isString())
        malformed("texto esperado");
    Utf8 utf8;
    if (readShortUtf8(reader, utf8)) {
        if (utf8.isEmpty())
            return QLatin1String(""); // an empty text stays a text, never null
        return QString::fromUtf8(utf8.constData(), utf8.size());
    }
    // Reached with the leading chunks already consumed from the reader: they must start the
    // result, or the beginning of the text would be lost.
    QString text = QString::fromUtf8(utf8.constData(), utf8.size());
    auto chunk = reader.readString();
    while (chunk.status == QCborStreamReader::Ok) {
        text += chunk.data;
        chunk = reader.readString();
    }
    if (chunk.status == QCborStreamReader::Error)
        malformed("texto");
    if (text.isNull())
        text = QLatin1String("");
    return text;
}

// "yyyy-MM-ddTHH:mm:ss.zzz", the layout the writer uses, read without the
// general parser; anything else goes to it.
QDateTime readDateTime(QByteArrayView text)
{
    // Reads `count` decimal digits into `value` and fails on any other character, so signs and
    // spaces are left to the general parser.
    const auto digits = [&text](int from, int count, int &value) {
        value = 0;
        for (int i = from; i < from + count; ++i) {
            const char c = text[i];
            if (c < '0' || c > '9')
                return false;
            value = value * 10 + (c - '0');
        }
        return true;
    };
    int year, month, day, hour, minute, second, ms;
    // The length is compared first because the indexes after it are valid only for 23 characters:
    // 10 for the date, the T, 8 for the time, the point and 3 for the milliseconds. A text with a
    // zone suffix is longer and goes to the general parser.
    if (text.size() == 23 && text[4] == '-' && text[7] == '-' && text[10] == 'T' && text[13] == ':' && text[16] == ':'
        && text[19] == '.' && digits(0, 4, year) && digits(5, 2, month) && digits(8, 2, day) && digits(11, 2, hour)
        && digits(14, 2, minute) && digits(17, 2, second) && digits(20, 3, ms)) {
        const QDate date(year, month, day);
        const QTime time(hour, minute, second, ms);
        // Digits in the right places may still form no real date, such as month 13; these too go
        // on to the general parser, whose invalid result the caller refuses.
        if (date.isValid() && time.isValid())
            return QDateTime(date, time);
    }
    return QDateTime::fromString(QString::fromUtf8(text), Qt::ISODateWithMs);
}

// Joins the chunks into an array that owns its bytes, so the result does not depend on the body's
// lifetime.
QByteArray readBytes(QCborStreamReader &reader)
{
    QByteArray bytes;
    auto chunk = reader.readByteArray();
    while (chunk.status == QCborStreamReader::Ok) {
        bytes += chunk.data;
        chunk = reader.readByteArray();
    }
    if (chunk.status == QCborStreamReader::Error)
        malformed("bytes");
    return bytes;
}

// A byte string of `body` where the reader stands, as a view of its bytes
// there, moved past without a copy; one sent in chunks is copied whole.
QByteArray viewBytes(QCborStreamReader &reader, const QByteArray &body)
{
    // The offset is taken before anything is read, while it still points at the string's first
    // byte; `body` must be the same bytes the reader was built on, or the offset would index
    // something else.
    const qint64 at = reader.currentOffset();
    const qsizetype size = reader.isLengthKnown() ? reader.currentStringChunkSize() : -1;
    // A string in chunks has no single run of bytes to point at, and an empty one has nothing to
    // share, so both take the copying path.
    if (size <= 0 || at < 0 || at >= body.size())
        return readBytes(reader);
    // The low five bits of a CBOR initial byte give the length itself below 24, or say that 1, 2,
    // 4 or 8 bytes of length follow. A string of 300 bytes needs a 2-byte length, so info is 25,
    // head is 3 and the content starts at at + 3.
    const int info = static_cast<unsigned char>(body[at]) & 0x1f;
    const qsizetype head = info < 24 ? 1 : info == 24 ? 2 : info == 25 ? 3 : info == 26 ? 5 : 9;
    // Written as a subtraction so that a huge declared size cannot overflow the sum; the view must
    // end within the body.
    if (size > body.size() - at - head)
        malformed("bytes");
    // A null buffer skips the chunk; the second call passes the string's end.
    if (reader.readStringChunk(nullptr, 0).status != QCborStreamReader::Ok
        || reader.readStringChunk(nullptr, 0).status != QCborStreamReader::EndOfString)
        malformed("bytes");
    // fromRawData neither copies nor owns the bytes: the result is valid only while the body's
    // buffer lives unchanged.
    return QByteArray::fromRawData(body.constData() + at + head, size);
}

// Checks the range before converting, then moves the reader to the next item. The smallest
// accepted value is -2^63: its n is 2^63 - 1, exactly `largest`. For -1, n is 0.
qint64 readInteger(QCborStreamReader &reader)
{
    if (!reader.isInteger())
        malformed("inteiro esperado");
    // CBOR holds 64 bits and a sign: what does not fit qint64 is refused.
    constexpr quint64 largest = quint64(std::numeric_limits<qint64>::max());
    // A negative integer is -1 - n, with n in 64 bits.
    if (reader.isUnsignedInteger() ? reader.toUnsignedInteger() > largest
                                   : quint64(reader.toNegativeInteger()) - 1 > largest)
        malformed("inteiro fora do intervalo");
    const qint64 value = reader.toInteger();
    reader.next();
    return value;
}

constexpr auto DateTag = QCborTag(1004); // RFC 8943 full-date

// Whether the container being read has another item; a reader that met an
// error (the body ended, a bad byte) refuses the body instead of answering
// again and again.
bool hasNext(QCborStreamReader &reader, const char *what)
{
    if (reader.lastError() != QCborError::NoError)
        malformed(what);
    return reader.hasNext();
}

// Leaves the container once all its items were read; refuses one with more.
void leave(QCborStreamReader &reader, const char *what)
{
    // Asking through hasNext first separates the two refusals: an error met while reading, and a
    // surplus item, such as a third element in a [name, value] pair.
    if (hasNext(reader, what))
        malformed(what);
    reader.leaveContainer();
    if (reader.lastError() != QCborError::NoError)
        malformed(what);
}

// A reader that stopped on an error (a body cut short included) is not asked
// again: Qt's reader keeps the type of an item it could not finish and would
// read that item's length from past the end of the body.
void enter(QCborStreamReader &reader, const char *what)
{
    if (reader.lastError() != QCborError::NoError || !reader.isArray() || !reader.enterContainer())
        malformed(what);
}

// The whole body was read, and nothing follows the item.
void atEnd(QCborStreamReader &reader, const QByteArray &body, const char *what)
{
    if (reader.lastError() != QCborError::NoError || reader.currentOffset() != body.size())
        malformed(what);
}

} // namespace

// Tells an absent name from one present with a null value, which value() answers alike. The
// comparison is exact, case included.
bool Params::contains(QStringView name) const
{
    for (const Param &param : m_params)
        if (param.name == name)
            return true;
    return false;
}

QVariant Params::value(QStringView name) const
{
    for (const Param &param : m_params)
        if (param.name == name)
            return param.value;
    return QVariant();
}

// Keeps the order of the list and any repeated name.
QStringList Params::names() const
{
    QStringList names;
    for (const Param &param : m_params)
        names += param.name;
    return names;
}

QString typeOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return QStringLiteral("integer");
    case QMetaType::Double:
    case QMetaType::Float:
        return QStringLiteral("float");
    case QMetaType::QString:
        return QStringLiteral("text");
    case QMetaType::QDateTime:
        return QStringLiteral("timestamp");
    case QMetaType::QDate:
        return QStringLiteral("date");
    case QMetaType::QTime:
        return QStringLiteral("time");
    case QMetaType::QByteArray:
        return QStringLiteral("bytes");
    case QMetaType::Bool:
        return QStringLiteral("bool");
    default:
        // Numeric is not one of Qt's built-in types, so it has no constant to use as a case label
        // and is compared by metatype. What is left, an invalid QVariant included, is called text.
        if (value.metaType() == QMetaType::fromType<Numeric>())
            return QStringLiteral("numeric");
        return QStringLiteral("text");
    }
}

QString columnType(const FbColumn &column)
{
    // Comes before the switch on the storage type, because a numeric column would otherwise be
    // reported by the type it is stored in. With scale 2 it is \"numeric\"; with scale 0 it holds
    // whole numbers and is \"integer\".
    if (column.isNumeric())
        return column.scale > 0 ? QStringLiteral("numeric") : QStringLiteral("integer");
    switch (column.type) {
    case FbType::SmallInt:
    case FbType::Integer:
    case FbType::BigInt:
        return QStringLiteral("integer");
    case FbType::Float:
    case FbType::Double:
        return QStringLiteral("float");
    case FbType::Date:
        return QStringLiteral("date");
    case FbType::Time:
        return QStringLiteral("time");
    case FbType::Timestamp:
        return QStringLiteral("timestamp");
    case FbType::Blob:
        return column.isTextBlob() ? QStringLiteral("text") : QStringLiteral("bytes");
    case FbType::Boolean:
        return QStringLiteral("bool");
    default:
        return QStringLiteral("text");
    }
}

// Appends exactly one item, with its tag where it has one, which is what keeps the counts given to
// startArray and startMap by the callers correct.
void writeValue(QCborStreamWriter &writer, const QVariant &value)
{
    if (value.isNull() && value.typeId() != QMetaType::QString) {
        writer.append(nullptr);
        return;
    }
    if (value.metaType() == QMetaType::fromType<Numeric>()) {
        const Numeric number = value.value<Numeric>();
        writer.append(QCborKnownTags::Decimal);
        writer.startArray(2);
        // A CBOR decimal is mantissa times ten to the exponent, so the scale changes sign: 123.45
        // with scale 2 goes as [-2, 12345], and readValueOf turns it back into scale 2.
        writer.append(qint64(-number.scale()));
        writer.append(number.scaled());
        writer.endArray();
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
        writer.append(value.toLongLong());
        break;
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        writer.append(value.toULongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        writer.append(value.toDouble());
        break;
    case QMetaType::QString:
        if (value.isNull())
            writer.append(nullptr);
        else
            writer.append(value.toString());
        break;
    case QMetaType::QDateTime:
        writer.append(QCborKnownTags::DateTimeString);
        writer.append(value.toDateTime().toString(Qt::ISODateWithMs));
        break;
    case QMetaType::QDate:
        writer.append(DateTag);
        writer.append(value.toDate().toString(Qt::ISODate));
        break;
    case QMetaType::QTime:
        // Sent without a tag, unlike the date and the date-time, so readValue gives it back as a
        // text.
        writer.append(value.toTime().toString(Qt::ISODateWithMs));
        break;
    case QMetaType::QByteArray:
        writer.append(value.toByteArray());
        break;
    case QMetaType::Bool:
        writer.append(value.toBool());
        break;
    default:
        // Thrown when earlier items may already be written and their containers still open, so the
        // writer's target is then an incomplete body and must not be sent.
        throw Exception(
            QStringLiteral("Tipo de valor não suportado na comunicação: %1").arg(QLatin1String(value.typeName())));
    }
}

namespace {

// A value; a byte string of `inPlace`, when given, as a view of its bytes.
QVariant readValueOf(QCborStreamReader &reader, const QByteArray *inPlace)
{
    if (reader.lastError() != QCborError::NoError)
        malformed("valor");
    switch (reader.type()) {
    case QCborStreamReader::UnsignedInteger:
    case QCborStreamReader::NegativeInteger:
        return QVariant::fromValue(readInteger(reader));
    case QCborStreamReader::String:
        return readText(reader);
    case QCborStreamReader::ByteArray:
        return inPlace ? viewBytes(reader, *inPlace) : readBytes(reader);
    case QCborStreamReader::Float16:
    case QCborStreamReader::Float:
    case QCborStreamReader::Double: {
        // The three CBOR float widths are widened to double, so callers have one floating type to
        // handle.
        double value = reader.isDouble() ? reader.toDouble()
            : reader.isFloat()           ? double(reader.toFloat())
                                         : double(float(reader.toFloat16()));
        reader.next();
        return value;
    }
    case QCborStreamReader::SimpleType:
        if (reader.isBool()) {
            const bool value = reader.toBool();
            reader.next();
            return value;
        }
        if (reader.isNull() || reader.isUndefined()) {
            reader.next();
            return QVariant();
        }
        malformed("valor simples");
    case QCborStreamReader::Tag: {
        const QCborTag tag = reader.toTag();
        // Moves from the tag to the item it marks; each branch below then checks that item's own
        // type.
        reader.next();
        if (tag == QCborTag(QCborKnownTags::Decimal)) {
            enter(reader, "decimal");
            // Read in two statements because the order matters: the exponent comes first on the
            // wire. Both must fit qint64, so a decimal with a big-number mantissa is refused by
            // readInteger.
            const qint64 exponent = readInteger(reader);
            const qint64 mantissa = readInteger(reader);
            leave(reader, "decimal");
            // Accepts scales 0 to 18. The check must precede the narrowing to int and the change
            // of sign below.
            if (exponent > 0 || exponent < -18)
                malformed("escala do decimal");
            return QVariant::fromValue(Numeric(mantissa, int(-exponent)));
        }
        if (tag == QCborTag(QCborKnownTags::DateTimeString)) {
            // readShortUtf8 does not test the item's type, so it is done here.
            if (!reader.isString())
                malformed("texto esperado");
            Utf8 utf8;
            // No fallback as in readText: a text that does not fit the buffer is far longer than a
            // date-time and is refused.
            if (!readShortUtf8(reader, utf8))
                malformed("data e hora");
            const QDateTime moment = readDateTime(QByteArrayView(utf8.constData(), utf8.size()));
            if (!moment.isValid())
                malformed("data e hora");
            return moment;
        }
        if (tag == DateTag) {
            const QDate date = QDate::fromString(readText(reader), Qt::ISODate);
            if (!date.isValid())
                malformed("data");
            return date;
        }
        malformed("marca desconhecida");
    }
    default:
        malformed("tipo de valor");
    }
}

// Pairs are added in the order they arrive and repeated names are kept. With `inPlace`, byte
// values become views of that body; names and texts are still copied.
Params readParamsOf(QCborStreamReader &reader, const QByteArray *inPlace)
{
    enter(reader, "lista de parâmetros");
    Params params;
    while (hasNext(reader, "lista de parâmetros")) {
        enter(reader, "parâmetro");
        const QString name = readText(reader);
        const QVariant value = readValueOf(reader, inPlace);
        leave(reader, "parâmetro");
        params.add(name, value);
    }
    leave(reader, "lista de parâmetros");
    return params;
}

// `code` and `params` are assigned before the last checks, so after an exception they may already
// hold values of the refused body and must not be used.
void decodeRequestOf(const QByteArray &body, int &code, Params &params, bool inPlace)
{
    QCborStreamReader reader(body);
    enter(reader, "pedido");
    const qint64 number = readInteger(reader);
    // Checked while still 64 bits wide: narrowing first could turn an out-of-range number into
    // another valid code.
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        malformed("código do pedido");
    code = int(number);
    params = readParamsOf(reader, inPlace ? &body : nullptr);
    leave(reader, "pedido");
    atEnd(reader, body, "pedido");
}

} // namespace

QVariant readValue(QCborStreamReader &reader)
{
    return readValueOf(reader, nullptr);
}

void writeParams(QCborStreamWriter &writer, const Params &params)
{
    writer.startArray(params.count());
    for (const Param &param : params.list()) {
        writer.startArray(2);
        writer.append(param.name);
        writeValue(writer, param.value);
        writer.endArray();
    }
    writer.endArray();
}

Params readParams(QCborStreamReader &reader)
{
    return readParamsOf(reader, nullptr);
}

QByteArray encodeRequest(int code, const Params &params)
{
    QByteArray body;
    QCborStreamWriter writer(&body);
    writer.startArray(2);
    writer.append(qint64(code));
    writeParams(writer, params);
    writer.endArray();
    return body;
}

void decodeRequest(const QByteArray &body, int &code, Params &params)
{
    decodeRequestOf(body, code, params, false);
}

void decodeRequestInPlace(const QByteArray &body, int &code, Params &params)
{
    decodeRequestOf(body, code, params, true);
}

QByteArray encodeParams(const Params &params)
{
    QByteArray body;
    QCborStreamWriter writer(&body);
    writeParams(writer, params);
    return body;
}

Params decodeParams(const QByteArray &body)
{
    // Unlike a request, the parameter list is itself the outermost item, so there is no enclosing
    // array to enter or leave.
    QCborStreamReader reader(body);
    Params params = readParams(reader);
    atEnd(reader, body, "lista de parâmetros");
    return params;
}

// Writes the entries in the order of the list, without looking for repeated keys.
QByteArray encodeMap(const QList<std::pair<QString, QVariant>> &entries)
{
    QByteArray body;
    QCborStreamWriter writer(&body);
    writer.startMap(entries.size());
    for (const auto &[key, value] : entries) {
        writer.append(key);
        writeValue(writer, value);
    }
    writer.endMap();
    return body;
}

QVariantMap decodeMap(const QByteArray &body)
{
    QCborStreamReader reader(body);
    // The enter helper accepts arrays only, so a map is opened here by hand; hasNext and leave
    // serve both.
    if (!reader.isMap() || !reader.enterContainer())
        malformed("mapa");
    QVariantMap map;
    while (hasNext(reader, "mapa")) {
        // The key is read in a statement of its own because it precedes its value on the wire, and
        // C++ does not fix the order in which a call's arguments are evaluated. A repeated key
        // replaces the earlier value, and the result is sorted by key.
        const QString key = readText(reader);
        map.insert(key, readValue(reader));
    }
    leave(reader, "mapa");
    atEnd(reader, body, "mapa");
    return map;
}

QVariant decodeValue(const QByteArray &body)
{
    QCborStreamReader reader(body);
    QVariant value = readValue(reader);
    atEnd(reader, body, "valor");
    return value;
}

QByteArray encodeQuery(const QString &sql, const Params &params)
{
    QByteArray body;
    QCborStreamWriter writer(&body);
    writer.startArray(2);
    writer.append(sql);
    writeParams(writer, params);
    writer.endArray();
    return body;
}

// As with a request, the outputs are filled before the end of the body is verified, so they count
// only when no exception came.
void decodeQuery(const QByteArray &body, QString &sql, Params &params)
{
    QCborStreamReader reader(body);
    enter(reader, "consulta");
    sql = readText(reader);
    params = readParams(reader);
    leave(reader, "consulta");
    atEnd(reader, body, "consulta");
}

QByteArray encodeBlobRequest(const BlobRequest &request)
{
    QByteArray body;
    QCborStreamWriter writer(&body);
    // The four items carry no names, so their order here is the contract with decodeBlobRequest: a
    // change must be made in both.
    writer.startArray(4);
    writer.append(request.table);
    writer.append(request.column);
    writer.append(request.keyColumn);
    writer.append(request.key);
    writer.endArray();
    return body;
}

BlobRequest decodeBlobRequest(const QByteArray &body)
{
    QCborStreamReader reader(body);
    enter(reader, "pedido de conteúdo");
    BlobRequest request;
    request.table = readText(reader);
    request.column = readText(reader);
    request.keyColumn = readText(reader);
    request.key = readInteger(reader);
    leave(reader, "pedido de conteúdo");
    atEnd(reader, body, "pedido de conteúdo");
    return request;
}

// The writer keeps the pointer and appends as it goes, so the target must outlive this object.
DataSetWriter::DataSetWriter(QByteArray *target)
    : m_writer(target)
{
}

DataSetWriter::DataSetWriter(QIODevice *target)
    : m_writer(target)
{
}

void DataSetWriter::begin(const QList<Column> &columns)
{
    m_columns = columns.size();
    // Started without a size because the number of rows is not known yet. This also produces the
    // opening byte that DataSetStream insists on. The array stays open until end().
    m_writer.startArray();
    m_writer.startArray(columns.size());
    for (const Column &column : columns) {
        m_writer.startArray(2);
        m_writer.append(column.name);
        m_writer.append(column.type);
        m_writer.endArray();
    }
    m_writer.endArray();
}

void DataSetWriter::addRow(const QVariantList &values)
{
    // Checked in debug builds only. In a release build a row of another length is written as it
    // is, and it is readRow on the other side that refuses it.
    Q_ASSERT(values.size() == m_columns);
    m_writer.startArray(values.size());
    for (const QVariant &value : values)
        writeValue(m_writer, value);
    m_writer.endArray();
}

// Closes the array opened by begin. Without it the reader finds no end: DataSetReader throws and
// DataSetStream never reports finished.
void DataSetWriter::end()
{
    m_writer.endArray();
}

namespace {

QList<Column> readColumns(QCborStreamReader &reader)
{
    enter(reader, "colunas");
    QList<Column> columns;
    while (hasNext(reader, "colunas")) {
        enter(reader, "coluna");
        Column column;
        column.name = readText(reader);
        column.type = readText(reader);
        leave(reader, "coluna");
        columns.append(column);
    }
    leave(reader, "colunas");
    return columns;
}

// `row` is emptied and filled again, so one list can serve a whole dataset; a caller that wants to
// keep a row copies it. After an exception it may hold part of a row.
void readRow(QCborStreamReader &reader, qsizetype columns, QVariantList &row)
{
    enter(reader, "linha");
    row.clear();
    row.reserve(columns);
    while (hasNext(reader, "linha")) {
        // Tested before the value is read, so a row with too many values stops at the first
        // surplus one instead of growing the list. The test after the loop catches a row with too
        // few.
        if (row.size() == columns)
            malformed("linha com número de valores diferente das colunas");
        row.append(readValue(reader));
    }
    leave(reader, "linha");
    if (row.size() != columns)
        malformed("linha com número de valores diferente das colunas");
}

} // namespace

DataSetStream::DataSetStream(ColumnsHandler onColumns, RowHandler onRow)
    : m_onColumns(std::move(onColumns))
    , m_onRow(std::move(onRow))
{
}

// Appends the piece to what was left over, hands on the items that are complete and keeps the rest
// for the next call. An item cut by the end of the buffer is parsed again from its first byte once
// more data arrives. The handlers run inside this call, the columns' one before any row's.
void DataSetStream::feed(const QByteArray &data)
{
    if (m_state == Done) {
        if (!data.isEmpty())
            malformed("dados após o fim do conjunto");
        return;
    }
    if (m_buffer.isEmpty())
        m_buffer = data; // shared, not copied
    else
        m_buffer += data;
    if (m_state == Start) {
        if (m_buffer.isEmpty())
            return;
        // 0x9f opens a CBOR array of indefinite length. An array with a declared size is refused
        // here, though DataSetReader would accept it.
        if (static_cast<unsigned char>(m_buffer[0]) != 0x9f)
            malformed("conjunto de dados");
        m_state = Columns;
    }
    // The buffer holds the array's start and the items not read yet: one
    // reader goes through them all, and stops where an item is incomplete.
    QCborStreamReader reader(m_buffer);
    reader.enterContainer();
    // Position 1 is just past the opening byte; from here on `position` marks the end of the last
    // item handed on.
    qsizetype position = 1;
    QVariantList row;
    while (position < m_buffer.size()) {
        // 0xff is CBOR's break, which closes the indefinite array. It can be recognised by its
        // byte because `position` stands between items, not inside one. Before the columns were
        // read it is an error.
        if (static_cast<unsigned char>(m_buffer[position]) == 0xff) {
            if (m_state != Rows)
                malformed("colunas");
            m_state = Done;
            if (++position < m_buffer.size())
                malformed("dados após o fim do conjunto");
            break;
        }
        try {
            if (m_state == Columns)
                m_columns = readColumns(reader);
            else
                readRow(reader, m_columns.size(), row);
        } catch (const Exception &) {
            // Running out of bytes surfaces as the same exception as bad data; the reader's own
            // error tells them apart. End of file means waiting for more, and anything else is a
            // real refusal.
            if (reader.lastError() == QCborError::EndOfFile)
                break;
            throw;
        }
        if (reader.lastError() == QCborError::EndOfFile)
            break;
        // Advanced only after the item was read whole, so an interrupted one remains in the
        // buffer.
        position = qsizetype(reader.currentOffset());
        if (m_state == Columns) {
            m_state = Rows;
            m_onColumns(m_columns);
        } else {
            m_onRow(row);
        }
    }
    if (m_state == Done)
        m_buffer.clear();
    else if (position > 1)
        m_buffer = m_buffer.first(1) + m_buffer.sliced(position); // the start, then what is left
}

TooLarge::TooLarge(qsizetype maxSize)
    : Exception(QStringLiteral("Resposta do servidor maior que o permitido (mais de %1 MB).")
                    .arg((maxSize + (1 << 20) - 1) >> 20))
    , m_maxSize(maxSize)
{
}

Inflater::Inflater(qsizetype maxSize)
    : m_stream(new z_stream{})
    , m_maxSize(maxSize)
{
    if (inflateInit(static_cast<z_stream *>(m_stream)) != Z_OK)
        throw Exception(QStringLiteral("Falha ao descompactar a mensagem."));
}

Inflater::~Inflater()
{
    inflateEnd(static_cast<z_stream *>(m_stream));
    delete static_cast<z_stream *>(m_stream);
}

void Inflater::feed(QByteArrayView data, const std::function<void(QByteArrayView)> &sink)
{
    auto *stream = static_cast<z_stream *>(m_stream);
    // Comes before the check for a finished stream, so an empty piece after the end is harmless
    // while one with data is refused.
    if (data.isEmpty())
        return;
    if (m_finished)
        throw Exception(QStringLiteral("Dados após o fim da mensagem compactada."));
    stream->next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    stream->avail_in = uInt(data.size());
    char buffer[65536];
    do {
        stream->next_out = reinterpret_cast<Bytef *>(buffer);
        stream->avail_out = sizeof buffer;
        // The global scope is spelled out because Wire::inflate would otherwise hide zlib's
        // function.
        const int status = ::inflate(stream, Z_NO_FLUSH);
        // Z_BUF_ERROR means that no progress was possible, as when the previous round filled the
        // buffer exactly and nothing is left to give; it is not damage. Other codes, a request for
        // a preset dictionary included, end the message.
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
            throw Exception(QStringLiteral("Mensagem compactada danificada."));
        const qsizetype produced = qsizetype(sizeof buffer - stream->avail_out);
        m_total += produced;
        // Counted before the block is handed over, so `sink` receives no more than the cap in
        // total.
        if (m_total > m_maxSize)
            throw TooLarge(m_maxSize);
        if (produced > 0)
            sink(QByteArrayView(buffer, produced));
        if (status == Z_STREAM_END) {
            m_finished = true;
            if (stream->avail_in > 0)
                throw Exception(QStringLiteral("Dados após o fim da mensagem compactada."));
        }
    } while (!m_finished && stream->avail_out == 0);
}

QByteArray Inflater::feed(QByteArrayView data)
{
    QByteArray out;
    feed(data, [&out](QByteArrayView block) { out.append(block); });
    return out;
}

Deflater::Deflater()
    : m_stream(new z_stream{})
{
    if (deflateInit(static_cast<z_stream *>(m_stream), Z_BEST_SPEED) != Z_OK)
        throw Exception(QStringLiteral("Falha ao compactar a mensagem."));
}

Deflater::~Deflater()
{
    deflateEnd(static_cast<z_stream *>(m_stream));
    delete static_cast<z_stream *>(m_stream);
}

// Without `finish` the result may be empty, since zlib holds input back until it has enough to
// emit. The pieces must be sent in order, and the call with `finish` must be the last one to carry
// data.
QByteArray Deflater::feed(const QByteArray &data, bool finish)
{
    auto *stream = static_cast<z_stream *>(m_stream);
    stream->next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream->avail_in = uInt(data.size());
    QByteArray out;
    char buffer[65536];
    int status = Z_OK;
    do {
        stream->next_out = reinterpret_cast<Bytef *>(buffer);
        stream->avail_out = sizeof buffer;
        status = ::deflate(stream, finish ? Z_FINISH : Z_NO_FLUSH);
        // Z_BUF_ERROR is let through, as it only says that this round had nothing to do.
        if (status == Z_STREAM_ERROR)
            throw Exception(QStringLiteral("Falha ao compactar a mensagem."));
        out.append(buffer, qsizetype(sizeof buffer - stream->avail_out));
    } while (stream->avail_out == 0 || (finish && status != Z_STREAM_END));
    return out;
}

// Reads up to the first row, so columns() is ready as soon as the object exists. The size is kept
// to check, at the end, that nothing follows the dataset.
DataSetReader::DataSetReader(const QByteArray &data)
    : m_reader(data)
    , m_size(data.size())
{
    enter(m_reader, "conjunto de dados");
    m_columns = readColumns(m_reader);
}

bool DataSetReader::next(QVariantList &row)
{
    // Once the outer array was left the reader must not be asked for items again, so further calls
    // answer false from the flag.
    if (m_done)
        return false;
    if (!hasNext(m_reader, "conjunto de dados")) {
        m_reader.leaveContainer();
        m_done = true;
        if (m_reader.lastError() != QCborError::NoError || m_reader.currentOffset() != m_size)
            malformed("conjunto de dados");
        return false;
    }
    readRow(m_reader, m_columns.size(), row);
    return true;
}

QByteArray deflate(const QByteArray &data)
{
    // compressBound gives the largest size the result can have, so one call is enough. `size` goes
    // in as the room available and comes back as the bytes used, to which the array is then cut.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(data.constData()),
                  uLong(data.size()), Z_BEST_SPEED)
        != Z_OK)
        throw Exception(QStringLiteral("Falha ao compactar a mensagem."));
    out.resize(qsizetype(size));
    return out;
}

QByteArray inflate(const QByteArray &data, qsizetype maxSize)
{
    Inflater inflater(maxSize);
    QByteArray out = inflater.feed(data);
    // A stream cut short raises no error in feed, which simply waits for more; this is where it is
    // noticed. Empty input is refused here too.
    if (!inflater.finished())
        throw Exception(QStringLiteral("Mensagem compactada incompleta."));
    return out;
}

} // namespace Wire
