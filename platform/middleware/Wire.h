#pragma once

#include <QByteArray>
#include <QCborStreamReader>
#include <QCborStreamWriter>
#include <QList>
#include <QString>
#include <QVariant>

struct FbColumn;

#include <functional>
#include <optional>

// The wire between the client and the company server.
//
// Transport: HTTP(S) POST, one request per call; request and reply bodies are
// CBOR (RFC 8949) compressed with zlib ("Content-Encoding: deflate",
// "Content-Type: application/cbor"). Every path but /login carries
// "Authorization: Bearer <token>". Every request carries "X-Pedido", a
// random number of its own: a copy that the HTTP layer resends after a
// dropped connection has the same number, and the server handles it once.
//
//   POST /login     {"usuario": text, "senha": text, "aplicacao": text}
//                   -> 200 {"token": text}; 403 {"erro": text} refused
//   POST /pedido    [code, params]            a coded request
//                   -> 200 params             its reply (RESPOSTA, SQL...)
//   POST /consulta  [sql, params]             rows of an SQL text the server
//                                             itself handed out (code 9000)
//                   -> 200 dataset; the header "X-Linhas", when the
//                                             server sends it, is its number of rows
//   POST /blob      [table, column, keyColumn, key (integer)]
//                   -> 200 bytes, or null when there is no such row
//   Any failure of /consulta, /blob or the token: 4xx/5xx {"erro": text}.
//
// params: an array of [name, value] pairs, in order (names may repeat in
// meaning only once; the order is part of the request).
// value:  null | integer | exact decimal (tag 4 [exponent, mantissa], so a
//         NUMERIC never passes through a double) | float | text |
//         date-time (tag 0, ISO 8601 local time with milliseconds) |
//         bytes | bool.
// dataset: an indefinite-length array whose first element is the columns,
//         an array of [name, type] pairs (type: "integer", "numeric",
//         "float", "text", "timestamp", "date", "time", "bytes", "bool"),
//         followed by one array per row, its values in column order. A
//         reader takes row after row, so neither side holds a table twice.
//
// Dates travel typed, never as SQL date text.
namespace Wire {

// One named value of a coded request or reply.
struct Param
{
    QString name;
    QVariant value; // null, qlonglong, Numeric, double, QString, QDateTime, QDate, QTime, QByteArray, bool
};

// An ordered list of named values.
class Params
{
public:
    Params() = default;
    Params(std::initializer_list<Param> params)
        : m_params(params)
    {
    }
    void add(const QString &name, const QVariant &value) { m_params.append({ name, value }); }
    const QList<Param> &list() const { return m_params; }
    bool isEmpty() const { return m_params.isEmpty(); }
    int count() const { return m_params.count(); }
    bool contains(QStringView name) const;
    // The first value of that name; a null QVariant when absent.
    QVariant value(QStringView name) const;
    QStringList names() const;

private:
    QList<Param> m_params;
};

struct Column
{
    QString name;
    QString type;
};

// Values.
void writeValue(QCborStreamWriter &writer, const QVariant &value);
// Reads the value at the reader's position and moves past it; throws
// Exception on a malformed or unknown value.
QVariant readValue(QCborStreamReader &reader);

void writeParams(QCborStreamWriter &writer, const Params &params);
Params readParams(QCborStreamReader &reader);

// Whole bodies (uncompressed CBOR).
QByteArray encodeRequest(int code, const Params &params);
void decodeRequest(const QByteArray &body, int &code, Params &params);
QByteArray encodeParams(const Params &params);
Params decodeParams(const QByteArray &body);
QByteArray encodeMap(const QList<std::pair<QString, QVariant>> &entries);
QVariantMap decodeMap(const QByteArray &body);

// The wire type of a QVariant's type ("numeric" for Numeric...).
QString typeOf(const QVariant &value);
// The wire type of a column as the engine describes it.
QString columnType(const FbColumn &column);

// Writes a dataset as it goes: columns, then rows.
class DataSetWriter
{
public:
    explicit DataSetWriter(QByteArray *target);
    explicit DataSetWriter(QIODevice *target);
    void begin(const QList<Column> &columns);
    void addRow(const QVariantList &values);
    void end();

private:
    QCborStreamWriter m_writer;
    qsizetype m_columns = 0;
};

// Reads a dataset row by row from its whole (uncompressed) text.
class DataSetReader
{
public:
    explicit DataSetReader(const QByteArray &data); // reads the columns; throws Exception
    const QList<Column> &columns() const { return m_columns; }
    // The next row; false past the last. Throws Exception when malformed.
    bool next(QVariantList &row);

private:
    QCborStreamReader m_reader;
    QList<Column> m_columns;
    bool m_done = false;
};

// Reads a dataset as its bytes arrive, in pieces of any size: the columns
// and every complete row are handed on at once, so only the row being
// received is held.
class DataSetStream
{
public:
    using ColumnsHandler = std::function<void(const QList<Column> &)>;
    using RowHandler = std::function<void(const QVariantList &)>;
    DataSetStream(ColumnsHandler onColumns, RowHandler onRow);
    // Throws Exception when malformed or when data follows the end.
    void feed(const QByteArray &data);
    bool finished() const { return m_state == Done; }

private:
    enum State { Start, Columns, Rows, Done };
    ColumnsHandler m_onColumns;
    RowHandler m_onRow;
    State m_state = Start;
    QByteArray m_buffer;
    QList<Column> m_columns;
};

// A zlib stream inflated piece by piece, with a cap on the whole.
class Inflater
{
public:
    explicit Inflater(qsizetype maxSize);
    ~Inflater();
    Inflater(const Inflater &) = delete;
    Inflater &operator=(const Inflater &) = delete;
    QByteArray feed(const QByteArray &data); // throws Exception
    bool finished() const { return m_finished; }

private:
    void *m_stream;
    qsizetype m_maxSize;
    qsizetype m_total = 0;
    bool m_finished = false;
};

// A zlib stream made piece by piece.
class Deflater
{
public:
    Deflater();
    ~Deflater();
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;
    // What is ready to go so far; `finish` ends the stream.
    QByteArray feed(const QByteArray &data, bool finish = false);

private:
    void *m_stream;
};

// zlib streams, as HTTP's "deflate" content encoding. inflate throws
// Exception on damaged data or when the result would pass maxSize.
QByteArray deflate(const QByteArray &data);
QByteArray inflate(const QByteArray &data, qsizetype maxSize);

} // namespace Wire
