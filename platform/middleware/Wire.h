#pragma once

#include "platform/Exception.h"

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
//                   -> 200 {"token": text}; 403 {"erro": text} refused;
//                   429 {"erro": text} after failed logins, with the
//                   header "Retry-After: <seconds>" until the next try
//   POST /pedido    [code, params]            a coded request
//                   -> 200 params             its reply (RESPOSTA, SQL...)
//   POST /consulta  [sql, params]             rows of an SQL text the server
//                                             itself handed out (code 9000)
//                   -> 200 dataset; the header "X-Linhas", when the
//                                             server sends it, is its number of rows
//   POST /blob      [table, column, keyColumn, key (integer)]
//                   -> 200 bytes, or null when there is no such row
//   POST /historico [kind, params]        a catalogued read of one customer's
//                                         recent history, answered by the
//                                         server from its own tables
//                   -> 200 dataset, as /consulta
//   Any failure of /consulta, /historico, /blob or the token: 4xx/5xx {"erro": text}.
//
// The kinds of /historico, each with the params [ID_PESSOA integer,
// DESDE date-time] (the customer; the period's first moment), scoped by the
// server to the logged user's region; the columns are those the client's
// catalogue of the history names for the kind, under the client's names:
//   "PEDIDOS"              the customer's sale orders dated after DESDE
//   "PEDIDO_ITENS"         their items, with the items' taxes
//   "PEDIDO_DERIVACOES"    the variants of those items
//   "PEDIDO_PRODUTOS"      the products those items name
//   "ASSISTENCIAS"         the customer's after-sales requests dated on or
//                          after DESDE whose call came from a notebook
//   "ASSISTENCIA_ITENS"    their items
//   "ASSISTENCIA_DATAS"    the manufacture dates of those items
//   "ASSISTENCIA_PRODUTOS" the products (parents and components) they name
// An unknown kind or a parameter of another type is refused with 400.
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
// Dates travel typed, never as SQL date text. Passwords never travel in rows:
// a column SENHA holds an Argon2id verifier (PasswordVerifier), which the
// client's login checks; the password itself goes only in /login.
//
// Reading is bounded: a length is checked against what is left of the body
// before anything is allocated, every loop consumes input or stops, and a
// body that does not follow the format is refused with Malformed. Bodies are
// capped as they inflate (Inflater), so a decoder never sees more than the
// cap.
namespace Wire {

// A body that does not follow the wire. Its message is the client's
// ("Resposta malformada do servidor (lista de parâmetros)."); `part` names
// what was wrong, for the server's 400 reply to a malformed request.
class Malformed : public Exception
{
public:
    explicit Malformed(const QString &part)
        : Exception(QStringLiteral("Resposta malformada do servidor (%1).").arg(part))
        , m_part(part)
    {
    }
    const QString &part() const noexcept { return m_part; }

private:
    QString m_part;
};

// Runs a decoder and answers why it refused the body, or an empty text when
// it decoded: "Pedido malformado (parâmetro)." is the server's 400 text.
template<typename Decode>
QString refusal(Decode &&decode)
{
    try {
        decode();
        return QString();
    } catch (const Malformed &error) {
        return QStringLiteral("Pedido malformado (%1).").arg(error.part());
    }
}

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

// Values. The readers below throw Malformed.
void writeValue(QCborStreamWriter &writer, const QVariant &value);
// Reads the value at the reader's position and moves past it; throws
// Exception on a malformed or unknown value.
QVariant readValue(QCborStreamReader &reader);

void writeParams(QCborStreamWriter &writer, const Params &params);
Params readParams(QCborStreamReader &reader);

// Whole bodies (uncompressed CBOR). A decoder reads the body to its end:
// anything after the item is refused too.
QByteArray encodeRequest(int code, const Params &params);
void decodeRequest(const QByteArray &body, int &code, Params &params);
// The same without copying its byte values: each is a view of `body`'s bytes
// (QByteArray::fromRawData), valid only while they live; whoever keeps such
// a value keeps `body` with it. A server reads a send's rows so, straight
// from the body it received.
void decodeRequestInPlace(const QByteArray &body, int &code, Params &params);
QByteArray encodeParams(const Params &params);
Params decodeParams(const QByteArray &body);
QByteArray encodeMap(const QList<std::pair<QString, QVariant>> &entries);
QVariantMap decodeMap(const QByteArray &body);
// A body of one value (the /blob reply).
QVariant decodeValue(const QByteArray &body);
// The /consulta request: [sql, params]; /historico's is [kind, params], the same shape.
QByteArray encodeQuery(const QString &sql, const Params &params);
void decodeQuery(const QByteArray &body, QString &sql, Params &params);
// The /blob request: [table, column, keyColumn, key].
struct BlobRequest
{
    QString table;
    QString column;
    QString keyColumn;
    qint64 key = 0;
};
QByteArray encodeBlobRequest(const BlobRequest &request);
BlobRequest decodeBlobRequest(const QByteArray &body);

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
    qsizetype m_size;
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

// The inflated size passed the cap: "Resposta do servidor maior que o
// permitido (mais de N MB)." on the client; a server answers 413 for it.
class TooLarge : public Exception
{
public:
    explicit TooLarge(qsizetype maxSize);
    qsizetype maxSize() const noexcept { return m_maxSize; }

private:
    qsizetype m_maxSize;
};

// A zlib stream inflated piece by piece, counted as it inflates: the output
// never holds more than maxSize, whatever the ratio (a bomb is stopped at the
// cap, not after). Both the client (its reply cap) and a server (its body
// caps) feed it what arrives: a piece at a time, or the whole body.
class Inflater
{
public:
    explicit Inflater(qsizetype maxSize);
    ~Inflater();
    Inflater(const Inflater &) = delete;
    Inflater &operator=(const Inflater &) = delete;
    // Inflates `data`, handing each inflated block (at most 64 KiB) to `sink`
    // as it comes, so that nothing but the caller's own copy is held; throws
    // TooLarge past the cap, Exception on damaged data or data after the
    // stream's end.
    void feed(QByteArrayView data, const std::function<void(QByteArrayView)> &sink);
    // The same, the blocks joined.
    QByteArray feed(QByteArrayView data);
    bool finished() const { return m_finished; }
    qsizetype total() const { return m_total; }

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
// TooLarge when the result would pass maxSize, Exception on damaged data.
QByteArray deflate(const QByteArray &data);
QByteArray inflate(const QByteArray &data, qsizetype maxSize);

} // namespace Wire
