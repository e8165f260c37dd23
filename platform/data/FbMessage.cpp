/*
 * Moves values between Qt types and the raw message buffer, one slot per column or parameter, at
 * the offsets the metadata gives. The constructor describes the slots and sets them NULL; getters
 * convert from a slot's type, setters convert to it and clear its NULL flag. Blob contents take a
 * detour: setters keep the bytes beside the slot and writeBlobs must store them in the transaction
 * before the message is used, while getters fetch them by id. rowLayout and packRow copy rows into
 * a RowStore and must agree on how each column is represented.
 */
#include "platform/data/FbMessage.h"

#include "platform/core/Windows1252.h"
#include "platform/data/FbAttachment.h"
#include "platform/data/FbStatus.h"
#include "platform/data/FbTransaction.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Firebird counts dates from 1858-11-17 and times in 1/10000 s.
constexpr qint64 julianDayOfFirebirdEpoch = 2400001;
// 10 units to the millisecond; dividing by it drops the last decimal of a Firebird time.
constexpr int timeUnitsPerMs = ISC_TIME_SECONDS_PRECISION / 1000;

// A code without a case becomes Unsupported instead of raising, so a statement with such a column
// can still be described and its other columns read.
FbType typeOf(unsigned sqlType)
{
    switch (sqlType) {
    case SQL_TEXT:
        return FbType::Char;
    case SQL_VARYING:
        return FbType::VarChar;
    case SQL_SHORT:
        return FbType::SmallInt;
    case SQL_LONG:
        return FbType::Integer;
    case SQL_INT64:
        return FbType::BigInt;
    case SQL_FLOAT:
        return FbType::Float;
    case SQL_DOUBLE:
        return FbType::Double;
    case SQL_TYPE_DATE:
        return FbType::Date;
    case SQL_TYPE_TIME:
        return FbType::Time;
    case SQL_TIMESTAMP:
        return FbType::Timestamp;
    case SQL_BLOB:
        return FbType::Blob;
    case SQL_BOOLEAN:
        return FbType::Boolean;
    case SQL_NULL:
        return FbType::Null;
    default:
        return FbType::Unsupported;
    }
}

bool isUtf8(int charset)
{
    return charset == FbCharset::Utf8 || charset == FbCharset::UnicodeFss;
}

// Every other character set holds the Windows-1252 bytes the programs sharing
// the data wrote.
QString decode(const FbColumn &column, const char *bytes, qsizetype size)
{
    return isUtf8(column.charset) ? QString::fromUtf8(bytes, size) : Windows1252::decode(QByteArrayView(bytes, size));
}

// Day 0 gives Julian day 2400001, which is 1858-11-17; day 40587 gives 2440588, which is
// 1970-01-01.
QDate toQDate(ISC_DATE date)
{
    return QDate::fromJulianDay(date + julianDayOfFirebirdEpoch);
}

// The division truncates: 372305678 units become 37230567 ms, or 10:20:30.567.
QTime toQTime(ISC_TIME time)
{
    return QTime::fromMSecsSinceStartOfDay(int(time / timeUnitsPerMs));
}

// Expects a valid date: the setters turn an invalid one into NULL before they come here.
ISC_DATE toIscDate(QDate date)
{
    return ISC_DATE(date.toJulianDay() - julianDayOfFirebirdEpoch);
}

ISC_TIME toIscTime(QTime time)
{
    return ISC_TIME(time.msecsSinceStartOfDay()) * timeUnitsPerMs;
}

// The greatest value a whole-number slot of `scale` decimals holds, in the
// fixed pt_BR form ("21.474.836,47").
QString greatestValueText(FbType type, int scale)
{
    // Works on the digits of the slot's limit, not on the declared precision. INTEGER with scale 2
    // starts from 2147483647, splits off "47", and groups "21474836" into "21.474.836".
    const qint64 greatest = type == FbType::SmallInt ? std::numeric_limits<ISC_SHORT>::max()
        : type == FbType::Integer                    ? std::numeric_limits<ISC_LONG>::max()
                                                     : std::numeric_limits<ISC_INT64>::max();
    QString digits = QString::number(greatest);
    // Capped so that at least one digit is left before the comma.
    const int decimals = qBound(0, scale, int(digits.size()) - 1);
    const QString fraction = digits.right(decimals);
    digits.chop(decimals);
    // Goes from right to left, so that a point already inserted does not shift the places still to
    // come: in "21474836" the points go in at 5 and then at 2.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u'.');
    return decimals > 0 ? digits + u',' + fraction : digits;
}

// Gives the stored integer without its scale: 12.50 in a NUMERIC of scale 2 reads as 1250. The
// type must be one of the three integer types, since the default reads eight bytes.
qint64 rawInteger(FbType type, const unsigned char *data)
{
    switch (type) {
    case FbType::SmallInt:
        return *reinterpret_cast<const ISC_SHORT *>(data);
    case FbType::Integer:
        return *reinterpret_cast<const ISC_LONG *>(data);
    default:
        return *reinterpret_cast<const ISC_INT64 *>(data);
    }
}

// The type of value()'s QVariant for a column, NULL included.
QMetaType valueType(const FbColumn &info)
{
    // Has to follow the same choices as value(), so that a column keeps one type whether or not a
    // row holds NULL in it.
    switch (info.type) {
    case FbType::SmallInt:
    case FbType::Integer:
    case FbType::BigInt:
        // The scale decides here, not subType: a NUMERIC without decimals comes out as a plain
        // integer.
        if (info.scale > 0)
            return QMetaType::fromType<Numeric>();
        return info.type == FbType::BigInt ? QMetaType::fromType<qlonglong>() : QMetaType::fromType<int>();
    case FbType::Float:
    case FbType::Double:
        return QMetaType::fromType<double>();
    case FbType::Date:
        return QMetaType::fromType<QDate>();
    case FbType::Time:
        return QMetaType::fromType<QTime>();
    case FbType::Timestamp:
        return QMetaType::fromType<QDateTime>();
    case FbType::Boolean:
        return QMetaType::fromType<bool>();
    case FbType::Blob:
        return info.isTextBlob() ? QMetaType::fromType<QString>() : QMetaType::fromType<QByteArray>();
    case FbType::Char:
    case FbType::VarChar:
        return QMetaType::fromType<QString>();
    case FbType::Null:
    case FbType::Unsupported:
        break;
    }
    return QMetaType();
}

bool isInteger(FbType type)
{
    return type == FbType::SmallInt || type == FbType::Integer || type == FbType::BigInt;
}

// Decimals written in a number's text ("12.345" has 3).
constexpr int MaxScale = 18; // decimals a NUMERIC holds at most

// Counts whatever follows the first point, digits or not; whether the text is a number is left to
// Numeric::fromString. Blanks are trimmed first, so the padding of a CHAR does not count as
// decimals.
int decimalsIn(QStringView text)
{
    text = text.trimmed();
    const qsizetype point = text.indexOf(u'.');
    return point < 0 ? 0 : int(text.size() - point - 1);
}

// "2024-03-15 10:20:30.123", with 'T' or a blank, or a date alone.
QDateTime parseDateTime(QStringView text)
{
    // The blank becomes 'T' so that one ISO parser takes both spellings. When neither a date with
    // time nor a date alone can be read, the result is invalid, and parsed() turns that into a
    // conversion error.
    const QString iso = text.trimmed().toString().replace(u' ', u'T');
    const QDateTime value = QDateTime::fromString(iso, Qt::ISODateWithMs);
    return value.isValid() ? value : QDateTime(QDate::fromString(iso, Qt::ISODate), QTime(0, 0));
}

// Fetches the whole contents into memory. The id is looked up within the given transaction, so
// that transaction must still be open.
QByteArray readBlob(FbTransaction &transaction, ISC_QUAD id, const QString &statement)
{
    Firebird::ITransaction *handle = transaction.handle();
    FbStatus status;
    return status.run(statement, [&](auto *s) {
        std::unique_ptr<Firebird::IBlob, FbReleaser> blob(
            transaction.attachment().handle()->openBlob(s, handle, &id, 0, nullptr));
        QByteArray bytes;
        char segment[32768];
        unsigned length = 0;
        for (;;) {
            // RESULT_SEGMENT means the buffer was too small for the segment and the rest follows:
            // a segment of 40000 bytes arrives as 32768 and then 7232. Both results carry data to
            // append; the end of the blob is a different result and leaves the loop.
            const int result = blob->getSegment(s, sizeof segment, segment, &length);
            if (result != Firebird::IStatus::RESULT_OK && result != Firebird::IStatus::RESULT_SEGMENT)
                break;
            bytes.append(segment, length);
        }
        // Up to release() the unique_ptr owns the blob, so an exception on the way still gives it
        // back. Leaving out release() after close() would release it twice.
        blob->close(s);
        blob.release(); // close() has released the engine's blob
        return bytes;
    });
}

// Creates a new blob in the transaction and returns the id to put in the message. Empty bytes skip
// the loop and make an empty blob, which is not NULL.
ISC_QUAD writeBlob(FbTransaction &transaction, const QByteArray &bytes, const QString &statement)
{
    Firebird::ITransaction *handle = transaction.handle();
    FbStatus status;
    return status.run(statement, [&](auto *s) {
        ISC_QUAD id;
        std::unique_ptr<Firebird::IBlob, FbReleaser> blob(
            transaction.attachment().handle()->createBlob(s, handle, &id, 0, nullptr));
        constexpr qsizetype segmentSize = 32768;
        // 70000 bytes go out as segments of 32768, 32768 and 4464.
        for (qsizetype offset = 0; offset < bytes.size(); offset += segmentSize) {
            const qsizetype length = qMin(segmentSize, bytes.size() - offset);
            blob->putSegment(s, unsigned(length), bytes.constData() + offset);
        }
        blob->close(s);
        blob.release(); // close() has released the engine's blob
        return id;
    });
}

} // namespace

// Reads the metadata once into plain columns, so that later access to a value needs no engine call
// for its type or offset. Without metadata the message has no columns and no buffer.
FbMessage::FbMessage(Firebird::IMessageMetadata *metadata, FbTransaction &transaction, const QString &statement)
    : m_metadata(metadata)
    , m_transaction(&transaction)
    , m_statement(statement)
{
    if (!metadata)
        return;
    const FbAttachment &attachment = transaction.attachment();
    FbStatus status;
    status.run(statement, [&](auto *s) {
        const unsigned count = metadata->getCount(s);
        m_columns.reserve(count);
        for (unsigned i = 0; i < count; ++i) {
            FbColumn info;
            info.name = attachment.decodeText(metadata->getField(s, i));
            info.alias = attachment.decodeText(metadata->getAlias(s, i));
            info.relation = attachment.decodeText(metadata->getRelation(s, i));
            info.type = typeOf(metadata->getType(s, i));
            info.subType = metadata->getSubType(s, i);
            // The engine gives decimals as a negative exponent, -2 for NUMERIC(13,2); FbColumn
            // keeps them positive.
            info.scale = -metadata->getScale(s, i);
            info.length = int(metadata->getLength(s, i));
            // The low byte is the character set and the bits above it are the collation; without
            // the mask a column with its own collation would not compare equal to FbCharset::Utf8.
            info.charset = int(metadata->getCharSet(s, i) & 0xFF);
            info.nullable = metadata->isNullable(s, i);
            if (info.type == FbType::Blob)
                m_blobIndexes.push_back(int(i));
            // Built before info is moved into m_columns below. It repeats the offsets, type and
            // length so that packRow can walk a compact list for each type.
            const PackedColumn packed{ metadata->getOffset(s, i), metadata->getNullOffset(s, i), info.type, info.length,
                                       int(i) };
            packingOf(info.type).push_back(packed);
            m_columns.push_back({ std::move(info), metadata->getOffset(s, i), metadata->getNullOffset(s, i), {}, {} });
        }
        m_buffer = std::make_unique<unsigned char[]>(metadata->getMessageLength(s));
    });
    // Comes after the buffer is allocated, as the NULL flags live inside it. A parameter that no
    // setter touches is therefore sent as NULL.
    setAllNull();
}

// The types with a list of their own have a loop of their own in packRow, free of a switch per
// value. A type given a new list here needs its loop there, or its columns would stay NULL in the
// packed rows.
std::vector<FbMessage::PackedColumn> &FbMessage::packingOf(FbType type)
{
    switch (type) {
    case FbType::BigInt:
        return m_packInt64;
    case FbType::Integer:
        return m_packInt32;
    case FbType::VarChar:
        return m_packVarChar;
    case FbType::Timestamp:
        return m_packTimestamp;
    default:
        return m_packOther;
    }
}

// The engine's interfaces are counted references: they are given back with release(), not deleted.
void FbMessage::Releaser::operator()(Firebird::IMessageMetadata *metadata) const
{
    metadata->release();
}

// Turns the bytes kept by setRawBytes into blob ids in the message. It has to run after the
// setters and before the statement takes the message; until then a blob slot marked as not NULL
// holds no id for its new contents.
void FbMessage::writeBlobs()
{
    for (const int index : m_blobIndexes) {
        // The NULL flag decides, not the bytes: a slot set to NULL after having held contents
        // writes no blob.
        if (!isNull(index))
            as<ISC_QUAD>(index) = writeBlob(*m_transaction, m_columns[index].blob, m_statement);
    }
}

void FbMessage::setAllNull()
{
    for (int i = 0; i < count(); ++i)
        setNull(i);
}

// --- Reading

qint64 FbMessage::getInt64(int index) const
{
    // NULL reads as 0, the same as a stored zero; a caller that must tell them apart asks isNull()
    // first. The other getters likewise give their type's empty value.
    if (isNull(index))
        return 0;
    const FbColumn &info = column(index);
    // Whole-number columns are read straight from the buffer. A scaled integer, or a text, goes
    // through getNumeric below and is brought to zero decimals there.
    if (isInteger(info.type) && info.scale == 0)
        return rawInteger(info.type, data(index));
    if (info.type == FbType::Float || info.type == FbType::Double) {
        const double value = std::round(getDouble(index));
        // Written as a negated "less than" so that NaN is refused as well. The bound lies just
        // under 2^63, about 9.223e18, which keeps the cast to qint64 within range.
        if (!(std::fabs(value) < 9.2e18))
            raiseOverflow(index);
        return qint64(value);
    }
    if (info.type == FbType::Boolean)
        return as<FB_BOOLEAN>(index) ? 1 : 0;
    const auto whole = getNumeric(index).rescaled(0);
    if (!whole)
        raiseOverflow(index);
    return whole->scaled();
}

double FbMessage::getDouble(int index) const
{
    if (isNull(index))
        return 0;
    switch (column(index).type) {
    case FbType::Float:
        return as<float>(index);
    case FbType::Double:
        return as<double>(index);
    case FbType::Char:
    case FbType::VarChar: {
        bool ok = false;
        const QString text = getString(index);
        // Read in the C locale, so "12.5" is taken and "12,5" is not. A blank text is a conversion
        // error, unlike NULL, which gives 0.
        const double value = text.trimmed().toDouble(&ok);
        if (!ok)
            raiseConversion(text);
        return value;
    }
    default:
        return getNumeric(index).toDouble();
    }
}

// Exact for integer columns, where the raw value and the scale are just put together: 1250 with
// scale 2 is 12.50. getDouble and getInt64 rely on it for the types they do not read themselves.
Numeric FbMessage::getNumeric(int index) const
{
    if (isNull(index))
        return Numeric();
    const FbColumn &info = column(index);
    switch (info.type) {
    case FbType::SmallInt:
    case FbType::Integer:
    case FbType::BigInt:
        return Numeric(rawInteger(info.type, data(index)), info.scale);
    // Four decimals, as Delphi's Currency.
    case FbType::Float:
    case FbType::Double: {
        const double value = getDouble(index);
        return Numeric::fromDoubleRounded(value, 4).value_or(Numeric::fromDouble(value, 4));
    }
    case FbType::Boolean:
        return Numeric(as<FB_BOOLEAN>(index) ? 1 : 0, 0);
    case FbType::Char:
    case FbType::VarChar: {
        const QString text = getString(index);
        // The scale is taken from the text itself, so that no written digit is rounded off:
        // "12.345" is read with three decimals.
        const auto value = Numeric::fromString(text, decimalsIn(text));
        if (!value)
            raiseConversion(text);
        return *value;
    }
    default:
        // Used here for the text of the error message. It cannot come back to this method:
        // getString calls getNumeric for integer columns, and those are handled above.
        raiseConversion(getString(index));
    }
}

// Gives text in a neutral form, not in the user's locale: a point for decimals and ISO order for
// dates. The number, date and blob cases go through the other getters; the text cases decode the
// buffer by the column's character set.
QString FbMessage::getString(int index) const
{
    if (isNull(index))
        return QString();
    const FbColumn &info = column(index);
    switch (info.type) {
    case FbType::Char:
        // A CHAR is read at its full length, with the blanks that pad it.
        return decode(info, reinterpret_cast<const char *>(data(index)), info.length);
    case FbType::VarChar: {
        const auto &text = as<const paramvary>(index);
        return decode(info, reinterpret_cast<const char *>(text.vary_string), text.vary_length);
    }
    case FbType::Blob: {
        // A binary blob is decoded as well, by the character set of its column.
        const QByteArray bytes = rawBytes(index);
        return decode(info, bytes.constData(), bytes.size());
    }
    case FbType::SmallInt:
    case FbType::Integer:
    case FbType::BigInt:
        return getNumeric(index).toString();
    case FbType::Float:
    case FbType::Double:
        // The digits each type can be trusted for: a FLOAT 0.1 widened to double is
        // 0.100000001490116, and with 7 digits it reads "0.1" again.
        return QString::number(getDouble(index), 'g', info.type == FbType::Float ? 7 : 15);
    case FbType::Date:
        return getDate(index).toString(Qt::ISODate);
    case FbType::Time:
        return getTime(index).toString(Qt::ISODateWithMs);
    case FbType::Timestamp:
        // The form that parseDateTime reads, so a timestamp written out as text can be set again
        // with setString.
        return getDateTime(index).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case FbType::Boolean:
        return getBool(index) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case FbType::Null:
    case FbType::Unsupported:
        break;
    }
    raiseConversion(QString());
}

QDate FbMessage::getDate(int index) const
{
    if (isNull(index))
        return QDate();
    switch (column(index).type) {
    case FbType::Date:
        return toQDate(as<ISC_DATE>(index));
    case FbType::Timestamp:
        return toQDate(as<ISC_TIMESTAMP>(index).timestamp_date);
    default:
        // Text is left to getDateTime to parse. Types that hold no date end in its conversion
        // error.
        return getDateTime(index).date();
    }
}

QTime FbMessage::getTime(int index) const
{
    if (isNull(index))
        return QTime();
    switch (column(index).type) {
    case FbType::Time:
        return toQTime(as<ISC_TIME>(index));
    case FbType::Timestamp:
        return toQTime(as<ISC_TIMESTAMP>(index).timestamp_time);
    default:
        return getDateTime(index).time();
    }
}

// The timestamp is taken as local time, the counterpart of setDateTime, which converts to local
// time before storing. A DATE becomes midnight of that day.
QDateTime FbMessage::getDateTime(int index) const
{
    if (isNull(index))
        return QDateTime();
    switch (column(index).type) {
    case FbType::Timestamp: {
        const auto &stamp = as<ISC_TIMESTAMP>(index);
        return QDateTime(toQDate(stamp.timestamp_date), toQTime(stamp.timestamp_time));
    }
    case FbType::Date:
        return QDateTime(getDate(index), QTime(0, 0));
    case FbType::Char:
    case FbType::VarChar: {
        const QString text = getString(index);
        return parsed(parseDateTime(text), text);
    }
    default:
        raiseConversion(getString(index));
    }
}

QByteArray FbMessage::getBytes(int index) const
{
    return isNull(index) ? QByteArray() : rawBytes(index);
}

// A column that is not BOOLEAN counts as true when getInt64 gives other than zero, so the value is
// made whole first: a DOUBLE of 0.4 rounds to 0 and is false.
bool FbMessage::getBool(int index) const
{
    if (isNull(index))
        return false;
    if (column(index).type == FbType::Boolean)
        return as<FB_BOOLEAN>(index) != 0;
    return getInt64(index) != 0;
}

QVariant FbMessage::value(int index) const
{
    const FbColumn &info = column(index);
    // A NULL still carries the column's type, so the receiver can tell a missing date from a
    // missing number.
    if (isNull(index))
        return QVariant(valueType(info));
    switch (info.type) {
    case FbType::SmallInt:
    case FbType::Integer:
    case FbType::BigInt: {
        const qint64 raw = rawInteger(info.type, data(index));
        if (info.scale > 0)
            return QVariant::fromValue(Numeric(raw, info.scale));
        return info.type == FbType::BigInt ? QVariant(qlonglong(raw)) : QVariant(int(raw));
    }
    case FbType::Float:
    case FbType::Double:
        return getDouble(index);
    case FbType::Date:
        return getDate(index);
    case FbType::Time:
        return getTime(index);
    case FbType::Timestamp:
        return getDateTime(index);
    case FbType::Boolean:
        return as<FB_BOOLEAN>(index) != 0;
    case FbType::Blob:
        return info.isTextBlob() ? QVariant(getString(index)) : QVariant(getBytes(index));
    case FbType::Char:
    case FbType::VarChar:
        return getString(index);
    case FbType::Null:
    case FbType::Unsupported:
        break;
    }
    // An unsupported column gives an invalid QVariant where getString would raise, so values() can
    // deliver the rest of the row.
    return QVariant();
}

QVariantList FbMessage::values() const
{
    QVariantList row;
    row.reserve(count());
    for (int i = 0; i < count(); ++i)
        row.append(value(i));
    return row;
}

// The bytes as stored, with no character set conversion. The slot must not be NULL: getBytes and
// getString check that before they call it.
QByteArray FbMessage::rawBytes(int index) const
{
    const FbColumn &info = column(index);
    switch (info.type) {
    case FbType::Char:
        return QByteArray(reinterpret_cast<const char *>(data(index)), info.length);
    case FbType::VarChar: {
        const auto &text = as<const paramvary>(index);
        return QByteArray(reinterpret_cast<const char *>(text.vary_string), text.vary_length);
    }
    case FbType::Blob:
        return readBlob(*m_transaction, as<ISC_QUAD>(index), m_statement);
    default:
        raiseConversion(getString(index));
    }
}

// --- Writing

std::vector<CellLayout> FbMessage::rowLayout() const
{
    // Describes the cells that packRow fills, in column order, and so has to change together with
    // it.
    std::vector<CellLayout> layout;
    layout.reserve(m_columns.size());
    for (const Slot &slot : m_columns) {
        const FbColumn &info = slot.info;
        CellLayout cell;
        switch (info.type) {
        case FbType::SmallInt:
        case FbType::Integer:
        case FbType::BigInt:
            // The three kinds are filled alike by packRow, with the raw integer; the kind and the
            // scale say how to read it: 1250 with scale 2 stands for 12.50.
            cell.kind = info.scale > 0        ? CellKind::Numeric
                : info.type == FbType::BigInt ? CellKind::Int64
                                              : CellKind::Int32;
            cell.scale = info.scale;
            break;
        case FbType::Float:
        case FbType::Double:
            cell.kind = CellKind::Double;
            break;
        case FbType::Date:
            cell.kind = CellKind::Date;
            break;
        case FbType::Time:
            cell.kind = CellKind::Time;
            break;
        case FbType::Timestamp:
            cell.kind = CellKind::DateTime;
            break;
        case FbType::Boolean:
            cell.kind = CellKind::Bool;
            break;
        case FbType::Char:
        case FbType::VarChar:
            // packRow stores text undecoded, so the cell has to say which encoding its bytes are
            // in.
            cell.kind = isUtf8(info.charset) ? CellKind::TextUtf8 : CellKind::Text1252;
            cell.maxBytes = info.length;
            break;
        case FbType::Blob:
            // Blob contents have no fixed size in the message, so they are kept as a QVariant.
            cell.kind = CellKind::Variant;
            break;
        case FbType::Null:
        case FbType::Unsupported:
            cell.kind = CellKind::Null;
            break;
        }
        layout.push_back(cell);
    }
    return layout;
}

// Copies the current row into the store straight from the buffer, without building a QVariant
// except for blobs. Columns are visited by type and not in their order, so each value is handed
// over with its own column index. Every call must reach endRow(), which yields the finished row.
PackedRow FbMessage::packRow(RowStore &store) const
{
    store.beginRow();
    const unsigned char *buffer = m_buffer.get();
    // Columns left NULL stay NULL.
    const auto isNull = [buffer](const PackedColumn &column) {
        // The flag is a 16-bit value at its own offset in the message; anything but zero means
        // NULL.
        return *reinterpret_cast<const short *>(buffer + column.nullOffset) != 0;
    };
    for (const PackedColumn &column : m_packInt64) {
        if (!isNull(column))
            store.setInteger(column.column, *reinterpret_cast<const ISC_INT64 *>(buffer + column.offset));
    }
    for (const PackedColumn &column : m_packInt32) {
        if (!isNull(column))
            store.setInteger(column.column, *reinterpret_cast<const ISC_LONG *>(buffer + column.offset));
    }
    for (const PackedColumn &column : m_packVarChar) {
        if (!isNull(column)) {
            const auto &text = *reinterpret_cast<const paramvary *>(buffer + column.offset);
            // The view points into the message buffer, which the next fetch may overwrite;
            // decoding is left to whoever reads the cell.
            store.setText(column.column, QByteArrayView(text.vary_string, text.vary_length));
        }
    }
    for (const PackedColumn &column : m_packTimestamp) {
        if (!isNull(column)) {
            const auto &stamp = *reinterpret_cast<const ISC_TIMESTAMP *>(buffer + column.offset);
            // Stored as Julian day and milliseconds of the day, the same numbers that toQDate and
            // toQTime pass to Qt.
            store.setDateTime(column.column, stamp.timestamp_date + julianDayOfFirebirdEpoch,
                              int(stamp.timestamp_time / timeUnitsPerMs));
        }
    }
    for (const PackedColumn &column : m_packOther) {
        if (isNull(column))
            continue;
        const int i = column.column;
        const unsigned char *data = buffer + column.offset;
        switch (column.type) {
        case FbType::SmallInt:
        case FbType::Integer:
        case FbType::BigInt:
            store.setInteger(i, rawInteger(column.type, data));
            break;
        case FbType::Float:
        case FbType::Double:
            store.setDouble(i, getDouble(i));
            break;
        case FbType::Date:
            store.setDate(i, *reinterpret_cast<const ISC_DATE *>(data) + julianDayOfFirebirdEpoch);
            break;
        case FbType::Time:
            store.setTime(i, int(*reinterpret_cast<const ISC_TIME *>(data) / timeUnitsPerMs));
            break;
        case FbType::Timestamp: {
            const auto &stamp = *reinterpret_cast<const ISC_TIMESTAMP *>(data);
            store.setDateTime(i, stamp.timestamp_date + julianDayOfFirebirdEpoch,
                              int(stamp.timestamp_time / timeUnitsPerMs));
            break;
        }
        case FbType::Boolean:
            store.setInteger(i, *reinterpret_cast<const FB_BOOLEAN *>(data) != 0);
            break;
        case FbType::Char:
            store.setText(i, QByteArrayView(reinterpret_cast<const char *>(data), column.length));
            break;
        case FbType::VarChar: {
            const auto &text = *reinterpret_cast<const paramvary *>(data);
            store.setText(i, QByteArrayView(text.vary_string, text.vary_length));
            break;
        }
        case FbType::Blob:
            // The message holds just an id, so the contents are fetched now, within the
            // transaction. A row with several blobs costs one read for each.
            if (QVariant contents = value(i); !contents.isNull())
                store.setVariant(i, std::move(contents));
            break;
        case FbType::Null:
        case FbType::Unsupported:
            break;
        }
    }
    return store.endRow();
}

// Goes through setNumeric so that the column's scale is applied: 5 in a column with two decimals
// is stored as 500.
void FbMessage::setInt64(int index, qint64 value)
{
    setNumeric(index, Numeric(value, 0));
}

void FbMessage::setNumeric(int index, const Numeric &value)
{
    const FbColumn &info = column(index);
    switch (info.type) {
    case FbType::SmallInt:
    case FbType::Integer:
    case FbType::BigInt: {
        // Brings the value to the column's decimals first; the range of the slot is checked
        // afterwards, by storeInteger, on the scaled number.
        const auto scaled = value.rescaled(info.scale);
        if (!scaled)
            raiseOverflow(index);
        storeInteger(index, scaled->scaled());
        break;
    }
    case FbType::Float:
        as<float>(index) = float(value.toDouble());
        break;
    case FbType::Double:
        as<double>(index) = value.toDouble();
        break;
    case FbType::Boolean:
        // The scale does not matter for a test against zero: 0.4 is held as 4 and counts as true.
        as<FB_BOOLEAN>(index) = value.scaled() != 0;
        break;
    case FbType::Char:
    case FbType::VarChar:
    case FbType::Blob:
        setText(index, value.toString());
        // Returns at once, as setText marks the slot as not NULL itself.
        return;
    case FbType::Null:
        // A parameter of this type has no value to store; the statement asks just for its NULL
        // flag, which is cleared below.
        break;
    default:
        raiseConversion(value.toString());
    }
    setNotNull(index);
}

void FbMessage::setDouble(int index, double value)
{
    const FbColumn &info = column(index);
    switch (info.type) {
    case FbType::Float:
        as<float>(index) = float(value);
        break;
    case FbType::Double:
        as<double>(index) = value;
        break;
    case FbType::SmallInt:
    case FbType::Integer:
    case FbType::BigInt: {
        // Rounded on the double's 15-digit text, as amounts are shown.
        const auto number = Numeric::fromDoubleRounded(value, info.scale);
        if (!number)
            raiseOverflow(index);
        // Passed on with the column's scale already applied; setNumeric still checks it against
        // the range of the slot.
        setNumeric(index, *number);
        return;
    }
    case FbType::Boolean:
        as<FB_BOOLEAN>(index) = value != 0;
        break;
    case FbType::Char:
    case FbType::VarChar:
    case FbType::Blob:
        setText(index, QString::number(value, 'g', 15));
        return;
    case FbType::Null:
        break;
    default:
        raiseConversion(QString::number(value));
    }
    setNotNull(index);
}

void FbMessage::setString(int index, QStringView value)
{
    const FbColumn &info = column(index);
    // Text columns take the value as given, blanks included; just the other types read it trimmed.
    if (info.type == FbType::Char || info.type == FbType::VarChar || info.type == FbType::Blob)
        return setText(index, value);
    const QStringView trimmed = value.trimmed();
    switch (info.type) {
    case FbType::SmallInt:
    case FbType::Integer:
    case FbType::BigInt: {
        // Decimals beyond the column round half away from zero, as amounts
        // do. Past the 18 a value holds, only the first decides that rounding
        // (its digit after the column's last): the rest is dropped.
        QStringView digits = trimmed;
        const int decimals = decimalsIn(digits);
        // With 20 decimals and a column of scale 2, the last two characters are cut and 18
        // decimals remain. A column that itself has 18 is left out, since the cut would remove the
        // digit that decides its rounding.
        if (decimals > MaxScale && info.scale < MaxScale)
            digits.chop(decimals - MaxScale);
        // Read with the larger of the two scales, so that nothing is lost before the rounding:
        // "1.005" for scale 2 is read as 1005 with three decimals, and setNumeric then brings it
        // to two.
        const auto number = Numeric::fromString(digits, qMax(decimalsIn(digits), info.scale));
        // A second try without the surplus decimals tells the causes apart: if it succeeds, the
        // text is a number with too many decimals and the message says so; otherwise it is a
        // conversion error.
        if (!number && decimals > MaxScale && Numeric::fromString(digits.chopped(decimals - MaxScale), MaxScale))
            throw Exception(QStringLiteral("%1 aceita até %2 casas decimais; o valor informado tem %3.")
                                .arg(subjectOf(index))
                                .arg(info.scale)
                                .arg(decimals));
        if (!number)
            raiseConversion(value.toString());
        setNumeric(index, *number);
        return;
    }
    case FbType::Float:
    case FbType::Double: {
        bool ok = false;
        const double number = trimmed.toDouble(&ok);
        if (!ok)
            raiseConversion(value.toString());
        setDouble(index, number);
        return;
    }
    case FbType::Date:
        // The check by parsed() has to come first: setDate stores an invalid date as NULL, so a
        // mistyped text would silently empty the column. The same holds for the time and the
        // timestamp below.
        setDate(index, parsed(QDate::fromString(trimmed, Qt::ISODate), value));
        return;
    case FbType::Time:
        setTime(index, parsed(QTime::fromString(trimmed, Qt::ISODateWithMs), value));
        return;
    case FbType::Timestamp:
        setDateTime(index, parsed(parseDateTime(value), value));
        return;
    case FbType::Boolean:
        // Just the two words are taken, in either case; "1" or "0" is a conversion error here.
        if (trimmed.compare(u"TRUE", Qt::CaseInsensitive) != 0 && trimmed.compare(u"FALSE", Qt::CaseInsensitive) != 0)
            raiseConversion(value.toString());
        setBool(index, trimmed.compare(u"TRUE", Qt::CaseInsensitive) == 0);
        return;
    case FbType::Null:
        break;
    default:
        raiseConversion(value.toString());
    }
    setNotNull(index);
}

void FbMessage::setDate(int index, QDate value)
{
    // An invalid date is how Qt expresses "no date", so it is stored as NULL and not refused.
    if (!value.isValid())
        return setNull(index);
    switch (column(index).type) {
    case FbType::Date:
        as<ISC_DATE>(index) = toIscDate(value);
        break;
    case FbType::Timestamp:
        // Midnight of the day, which getDateTime gives back for a DATE as well.
        as<ISC_TIMESTAMP>(index) = { toIscDate(value), 0 };
        break;
    case FbType::Char:
    case FbType::VarChar:
        setText(index, value.toString(Qt::ISODate));
        return;
    case FbType::Null:
        break;
    default:
        raiseConversion(value.toString(Qt::ISODate));
    }
    setNotNull(index);
}

// A TIMESTAMP is refused, as a time alone gives no day to store with it.
void FbMessage::setTime(int index, QTime value)
{
    if (!value.isValid())
        return setNull(index);
    switch (column(index).type) {
    case FbType::Time:
        as<ISC_TIME>(index) = toIscTime(value);
        break;
    case FbType::Char:
    case FbType::VarChar:
        setText(index, value.toString(Qt::ISODateWithMs));
        return;
    case FbType::Null:
        break;
    default:
        raiseConversion(value.toString(Qt::ISODateWithMs));
    }
    setNotNull(index);
}

void FbMessage::setDateTime(int index, const QDateTime &value)
{
    if (!value.isValid())
        return setNull(index);
    // The slot has no time zone. A value in UTC is converted first, because getDateTime will read
    // the stored numbers as local time.
    const QDateTime local = value.toLocalTime();
    switch (column(index).type) {
    case FbType::Timestamp:
        as<ISC_TIMESTAMP>(index) = { toIscDate(local.date()), toIscTime(local.time()) };
        break;
    case FbType::Date:
        // The day is taken after the conversion: 01:00 UTC on the 15th is still the 14th in a zone
        // three hours behind.
        as<ISC_DATE>(index) = toIscDate(local.date());
        break;
    case FbType::Time:
        as<ISC_TIME>(index) = toIscTime(local.time());
        break;
    case FbType::Char:
    case FbType::VarChar:
        setText(index, local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
        return;
    case FbType::Null:
        break;
    default:
        raiseConversion(local.toString(Qt::ISODateWithMs));
    }
    setNotNull(index);
}

void FbMessage::setBytes(int index, const QByteArray &value)
{
    // A null array means NULL; an empty array that is not null is stored as an empty value.
    if (value.isNull())
        return setNull(index);
    switch (column(index).type) {
    case FbType::Char:
    case FbType::VarChar:
    case FbType::Blob:
        setRawBytes(index, value);
        return;
    case FbType::Null:
        break;
    default:
        raiseConversion(QString::fromLatin1(value));
    }
    setNotNull(index);
}

void FbMessage::setBool(int index, bool value)
{
    // Other columns receive 1 or 0, converted to their type by setNumeric.
    if (column(index).type != FbType::Boolean)
        return setInt64(index, value ? 1 : 0);
    as<FB_BOOLEAN>(index) = value;
    setNotNull(index);
}

// Picks the setter by the type the variant holds, and the setter then converts to the column's
// type. The typed NULL variants that value() returns are stored as NULL again.
void FbMessage::setValue(int index, const QVariant &value)
{
    if (value.isNull())
        return setNull(index);
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return setBool(index, value.toBool());
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return setInt64(index, value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // Values above 9223372036854775807 would turn negative in the signed conversion below, so
        // they are refused.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            raiseOverflow(index);
        return setInt64(index, value.toLongLong());
    case QMetaType::Float:
    case QMetaType::Double:
        return setDouble(index, value.toDouble());
    case QMetaType::QString:
        return setString(index, value.toString());
    case QMetaType::QByteArray:
        return setBytes(index, value.toByteArray());
    case QMetaType::QDate:
        return setDate(index, value.toDate());
    case QMetaType::QTime:
        return setTime(index, value.toTime());
    case QMetaType::QDateTime:
        return setDateTime(index, value.toDateTime());
    default:
        // Numeric is a registered type whose id is known just at run time, so it cannot be a case
        // label.
        if (value.metaType() == QMetaType::fromType<Numeric>())
            return setNumeric(index, value.value<Numeric>());
        return setString(index, value.toString());
    }
}

// Expects a value already at the column's scale and leaves the NULL flag to setNumeric. The limit
// is that of the storage type: in a SMALLINT with two decimals 327.67 fits, while 327.68 becomes
// 32768 and is refused.
void FbMessage::storeInteger(int index, qint64 value)
{
    switch (column(index).type) {
    case FbType::SmallInt:
        if (value < std::numeric_limits<ISC_SHORT>::min() || value > std::numeric_limits<ISC_SHORT>::max())
            raiseOverflow(index);
        as<ISC_SHORT>(index) = ISC_SHORT(value);
        break;
    case FbType::Integer:
        if (value < std::numeric_limits<ISC_LONG>::min() || value > std::numeric_limits<ISC_LONG>::max())
            raiseOverflow(index);
        as<ISC_LONG>(index) = ISC_LONG(value);
        break;
    default:
        as<ISC_INT64>(index) = value;
        break;
    }
}

// Encodes by the column's character set. UTF-8 and blobs make a byte array and go to setRawBytes;
// other text columns are written in place below.
void FbMessage::setText(int index, QStringView value)
{
    const FbColumn &info = column(index);
    if (isUtf8(info.charset))
        return setRawBytes(index, value.toUtf8());
    if (info.type == FbType::Blob)
        return setRawBytes(index, Windows1252::encode(value, subjectOf(index)));
    // Windows-1252 straight into the message: no allocation on this common
    // path. A character it cannot hold is refused before anything is set.
    if (value.size() > info.length)
        raiseTruncation(index, value.size());
    if (const qsizetype bad = Windows1252::unmappableIndex(value); bad >= 0)
        throw Exception(Windows1252::refusalMessage(value, bad, subjectOf(index)));
    char *out = reinterpret_cast<char *>(data(index));
    if (info.type == FbType::VarChar) {
        // A VARCHAR starts with a 16-bit byte count; the text begins right after it.
        as<paramvary>(index).vary_length = ISC_USHORT(value.size());
        out += sizeof(ISC_USHORT);
    }
    for (const QChar c : value)
        *out++ = char(Windows1252::toByte(c.unicode()));
    // The loop has moved out past the text, so this fills just the rest: "abc" in a CHAR of length
    // 5 gets two blanks. Without it, bytes of an earlier value would stay in the column.
    if (info.type == FbType::Char)
        std::memset(out, ' ', info.length - value.size());
    setNotNull(index);
}

// Stores encoded bytes as they are. For CHAR and VARCHAR the limit is in bytes, so "ação" in UTF-8
// counts as 6; a blob has no limit here.
void FbMessage::setRawBytes(int index, const QByteArray &bytes)
{
    const FbColumn &info = column(index);
    if (info.type == FbType::Blob) {
        // Kept aside until writeBlobs. The NULL flag cleared at the end is what makes it write
        // them.
        m_columns[index].blob = bytes;
    } else {
        if (bytes.size() > info.length)
            raiseTruncation(index, bytes.size());
        char *out = reinterpret_cast<char *>(data(index));
        if (info.type == FbType::VarChar) {
            as<paramvary>(index).vary_length = ISC_USHORT(bytes.size());
            out += sizeof(ISC_USHORT);
        }
        std::memcpy(out, bytes.constData(), bytes.size());
        if (info.type == FbType::Char)
            std::memset(out + bytes.size(), ' ', info.length - bytes.size());
    }
    setNotNull(index);
}

void FbMessage::nameParams(const QStringList &names)
{
    // Matches names to parameters by position. Surplus names are ignored, and parameters without
    // one keep an empty label.
    for (int i = 0; i < count() && i < names.size(); ++i)
        m_columns[i].label = names[i];
}

// The start of a message to the user, by the best name at hand: the label from nameParams, then
// the column name, then the position counted from 1.
QString FbMessage::subjectOf(int index) const
{
    const Slot &slot = m_columns[index];
    if (!slot.label.isEmpty())
        return QStringLiteral("O parâmetro \"%1\"").arg(slot.label);
    if (!slot.info.name.isEmpty())
        return QStringLiteral("O campo \"%1\"").arg(slot.info.name);
    return QStringLiteral("O parâmetro %1").arg(index + 1);
}

template<typename T>
T FbMessage::parsed(const T &value, QStringView text) const
{
    // Has to raise on an invalid value, because passed on it would be taken for NULL. On success
    // the value is handed back, so the call can stand inside another.
    if (!value.isValid())
        raiseConversion(text.toString());
    return value;
}

void FbMessage::raiseOverflow(int index) const
{
    const Slot &slot = m_columns[index];
    // Built with the codes and text the engine uses for its own overflow, so that callers handle a
    // value refused here like one refused there. kindOf makes Other of these codes.
    FbError error(isc_arith_except, -802,
                  QStringLiteral("arithmetic exception, numeric overflow, or string truncation\n"
                                 "-numeric value is out of range"),
                  m_statement, { isc_arith_except, isc_numeric_out_of_range });
    const bool whole
        = slot.info.type == FbType::SmallInt || slot.info.type == FbType::Integer || slot.info.type == FbType::BigInt;
    // The limit is given for integer slots; for other types it stays empty. A label set by
    // nameParams goes before the column name.
    error.setRefusedValue(slot.label.isEmpty() ? slot.info.name : slot.label,
                          whole ? greatestValueText(slot.info.type, slot.info.scale) : QString());
    throw error;
}

// The counterpart of raiseOverflow for text. Both the length reported and the limit are those of
// the slot, in bytes, as compared by the two callers.
void FbMessage::raiseTruncation(int index, qsizetype actual) const
{
    const Slot &slot = m_columns[index];
    FbError error(isc_arith_except, -802,
                  QStringLiteral("arithmetic exception, numeric overflow, or string truncation\n"
                                 "-string right truncation\n"
                                 "-expected length %1, actual %2")
                      .arg(slot.info.length)
                      .arg(actual),
                  m_statement, { isc_arith_except, isc_string_truncation });
    error.setRefusedValue(slot.label.isEmpty() ? slot.info.name : slot.label, QString::number(slot.info.length));
    throw error;
}

// Carries the refused text in the message but sets no column or limit, as no greatest value or
// length was exceeded. Callers count on it not returning, and so have no return of their own after
// it.
void FbMessage::raiseConversion(const QString &value) const
{
    throw FbError(isc_convert_error, -413, QStringLiteral("conversion error from string \"%1\"").arg(value),
                  m_statement);
}
