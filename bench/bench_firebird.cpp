// The Firebird layer against the same work done with the engine's interface
// directly: 100,000 order items inserted in one transaction, and read back,
// each pair timed in turns.
// Both sides start from and produce the same Qt values (Numeric, QString,
// QDateTime), so the difference is the layer's own cost.

#include "BenchSupport.h"

#include "platform/data/FbAttachment.h"
#include "platform/data/FbEngine.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"

#include <firebird/Interface.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

// Sets how many rows items() builds, how many the readers must return and the items-processed
// figures, so those three stay in step.
const int rowCount = BenchSupport::size(100000, 1000);

// The column types fix the byte layout that the raw side assumes. In dialect 3 a NUMERIC of 10 to
// 18 digits is a 64-bit integer, while SEQUENCIA and ID_SINCRONISMO are 32-bit. Lowering a
// precision below 10 would make insertRaw write eight bytes into a smaller slot.
const QString tableColumns = QStringLiteral(
    "(ID_PEDIDO_ITEM NUMERIC(18) NOT NULL PRIMARY KEY, ID_PEDIDO NUMERIC(18) NOT NULL, ID_PRODUTO NUMERIC(18), "
    "SEQUENCIA INTEGER, QUANTIDADE NUMERIC(15,4), VALOR_UNITARIO NUMERIC(13,2), VALOR_DESCONTO NUMERIC(13,2), "
    "VALOR_TOTAL NUMERIC(13,2), DESCRICAO VARCHAR(60), OBSERVACAO VARCHAR(100), DATA_INCLUSAO TIMESTAMP, "
    "ID_SINCRONISMO INTEGER)");
// The order here is a contract: insertRaw, readRaw and readWithLayer address columns by position,
// 0 for ID_PEDIDO_ITEM to 11 for ID_SINCRONISMO. Moving a name means changing the indexes in all
// three.
const QString columnList = QStringLiteral(
    "ID_PEDIDO_ITEM, ID_PEDIDO, ID_PRODUTO, SEQUENCIA, QUANTIDADE, VALOR_UNITARIO, VALOR_DESCONTO, VALOR_TOTAL, "
    "DESCRICAO, OBSERVACAO, DATA_INCLUSAO, ID_SINCRONISMO");

// One source row for both inserts. A null observacao is stored as SQL NULL, which is distinct from
// an empty string.
struct Item
{
    qint64 id, pedido, produto;
    int sequencia;
    Numeric quantidade, unitario, desconto, total;
    QString descricao, observacao;
    QDateTime inclusao;
    int sincronismo;
};

const std::vector<Item> &items()
{
    // Built on the first call and kept until the program ends, so both sides insert identical
    // values and later calls cost nothing.
    static const std::vector<Item> rows = [] {
        std::vector<Item> result;
        result.reserve(rowCount);
        const QDateTime start(QDate(2024, 3, 15), QTime(8, 0));
        for (int i = 0; i < rowCount; ++i) {
            // Both are unscaled integers: for i = 8, unitario is 1008 (10.08) and quantidade is
            // 20000 (2.0000). With the discount of 0.08 the total becomes 1008 * 2 - 8 = 2008, or
            // 20.08. The total stays positive, as the smallest price is 10.00 and the largest
            // discount 0.99.
            const qint64 unitario = 1000 + i % 50000;
            const qint64 quantidade = 10000 * (1 + i % 7);
            // The ids count down from a negative start and do not repeat, as the primary key
            // requires. Integer division puts ten items in an order: i = 0 to 9 share one pedido
            // and get sequencia 1 to 10. OBSERVACAO is null for i = 0, 3, 6 and so on, so the null
            // path is timed too.
            result.push_back(
                { -2612141300123 - i, -2612141000000 - i / 10, 100000 + i % 977, i % 10 + 1, Numeric(quantidade, 4),
                  Numeric(unitario, 2), Numeric(i % 100, 2), Numeric(unitario * (1 + i % 7) - i % 100, 2),
                  QStringLiteral("Cadeira giratória modelo %1").arg(i % 977),
                  i % 3 ? QStringLiteral("Observação do item %1 do pedido").arg(i) : QString(), start.addSecs(i), -1 });
        }
        return result;
    }();
    return rows;
}

// A new database file with an empty order-item table.
struct BenchDatabase
{
    explicit BenchDatabase(const QString &table)
    {
        BenchSupport::createDatabase(attachment, folder.filePath(QStringLiteral("bench.fdb")),
                                     { QStringLiteral("CREATE TABLE %1 %2").arg(table, tableColumns) });
    }

    // Declared before the attachment so that it is destroyed after it: the directory, with the
    // database file inside, is removed only once the attachment object is gone.
    QTemporaryDir folder;
    FbAttachment attachment;
};

void insertWithLayer(FbAttachment &attachment, const QString &table)
{
    FbTransaction &transaction = attachment.defaultTransaction();
    // One statement serves the whole loop, with parameters bound by name; the raw side binds the
    // same columns by position.
    FbStatement insert(
        transaction,
        QStringLiteral(
            "INSERT INTO %1 (%2) VALUES (:ID_PEDIDO_ITEM, :ID_PEDIDO, :ID_PRODUTO, :SEQUENCIA, :QUANTIDADE, "
            ":VALOR_UNITARIO, :VALOR_DESCONTO, :VALOR_TOTAL, :DESCRICAO, :OBSERVACAO, :DATA_INCLUSAO, :ID_SINCRONISMO)")
            .arg(table, columnList));
    for (const Item &item : items()) {
        insert.setInt64(u"ID_PEDIDO_ITEM", item.id);
        insert.setInt64(u"ID_PEDIDO", item.pedido);
        insert.setInt64(u"ID_PRODUTO", item.produto);
        insert.setInt64(u"SEQUENCIA", item.sequencia);
        insert.setNumeric(u"QUANTIDADE", item.quantidade);
        insert.setNumeric(u"VALOR_UNITARIO", item.unitario);
        insert.setNumeric(u"VALOR_DESCONTO", item.desconto);
        insert.setNumeric(u"VALOR_TOTAL", item.total);
        insert.setString(u"DESCRICAO", item.descricao);
        // The statement is reused, so a null has to be set explicitly; skipping the call would
        // leave this parameter as the previous row set it.
        if (item.observacao.isNull())
            insert.setNull(u"OBSERVACAO");
        else
            insert.setString(u"OBSERVACAO", item.observacao);
        insert.setDateTime(u"DATA_INCLUSAO", item.inclusao);
        insert.setInt64(u"ID_SINCRONISMO", item.sincronismo);
        insert.execute();
    }
    // The commit falls inside the timed call, as it does in insertRaw, so both sides pay for it.
    transaction.commit();
}

// The database the reading benchmarks share.
FbAttachment &filledDatabase()
{
    static BenchDatabase db(QStringLiteral("LEITURA"));
    // The comma expression runs the insert and then yields true, which ties the filling to the
    // initialisation of a static: it happens on the first call and is not repeated once it has
    // succeeded.
    static const bool filled = (insertWithLayer(db.attachment, QStringLiteral("LEITURA")), true);
    Q_UNUSED(filled);
    return db.attachment;
}

// --- The engine's interface, straight

using Firebird::ThrowStatusWrapper;

// Firebird counts dates in days from 17 November 1858, Qt in Julian days. 15 March 2024 is Julian
// day 2460385, so the engine stores 60384.
constexpr qint64 julianDayOfFirebirdEpoch = 2400001;

// Owns the status object that the raw calls report through. The wrapper turns an error status into
// an exception, which is why the raw code below checks no status after its calls.
struct RawStatus
{
    RawStatus()
        : status(FbEngine::master()->getStatus())
        , wrapper(status)
    {
    }
    ~RawStatus() { status->dispose(); }
    // Must stay ahead of wrapper, which is constructed from it.
    Firebird::IStatus *status;
    ThrowStatusWrapper wrapper;
};

// Where one column's value and its null indicator sit in the message buffer, in bytes from its
// start.
struct Field
{
    unsigned offset, nullOffset;
};

// Looks the offsets up once per statement, so the row loops index a vector and make no metadata
// calls.
std::vector<Field> fieldsOf(ThrowStatusWrapper *s, Firebird::IMessageMetadata *metadata)
{
    std::vector<Field> fields(metadata->getCount(s));
    for (unsigned i = 0; i < fields.size(); ++i)
        fields[i] = { metadata->getOffset(s, i), metadata->getNullOffset(s, i) };
    return fields;
}

Firebird::ITransaction *startRawTransaction(ThrowStatusWrapper *s, Firebird::IAttachment *attachment)
{
    // Read committed with record versions: a reader takes the latest committed version of a row
    // and does not wait for a pending change to it.
    const unsigned char tpb[]
        = { isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait };
    return attachment->startTransaction(s, sizeof tpb, tpb);
}

void writeLatin1(unsigned char *slot, const QString &text)
{
    // A VARCHAR slot is a 16-bit length followed by the bytes, with no terminator. Each UTF-16
    // unit becomes one byte, so text.size() is also the byte length: the "ó" of "giratória" is the
    // single byte 0xF3. Units above 255 become a question mark.
    auto *vary = reinterpret_cast<paramvary *>(slot);
    vary->vary_length = ISC_USHORT(text.size());
    unsigned char *out = vary->vary_string;
    for (const QChar c : text)
        *out++ = c.unicode() < 256 ? uchar(c.unicode()) : uchar('?');
}

void insertRaw(FbAttachment &target, const QString &table)
{
    RawStatus raw;
    ThrowStatusWrapper *s = &raw.wrapper;
    Firebird::IAttachment *attachment = target.handle();
    Firebird::ITransaction *transaction = startRawTransaction(s, attachment);
    const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                               .arg(table, columnList)
                               .toLatin1();
    // Asking for the metadata along with the prepare spares a further request to the engine when
    // it is read below.
    Firebird::IStatement *statement = attachment->prepare(s, transaction, sql.size(), sql.constData(), SQL_DIALECT_V6,
                                                          Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    Firebird::IMessageMetadata *metadata = statement->getInputMetadata(s);
    const std::vector<Field> fields = fieldsOf(s, metadata);
    // The engine dictates the message length. This one buffer is refilled for each row.
    std::vector<unsigned char> buffer(metadata->getMessageLength(s));
    unsigned char *message = buffer.data();
    const auto at = [&](int i) { return message + fields[i].offset; };
    // The indicator is a short: 0 means a value is present, -1 means null.
    const auto null = [&](int i) -> short & { return *reinterpret_cast<short *>(message + fields[i].nullOffset); };
    for (const Item &item : items()) {
        // Clears what the previous row left in the reused buffer. Item 0 sets the indicator of
        // OBSERVACAO to -1; without this reset item 1 would be stored as null as well.
        for (int i = 0; i < 12; ++i)
            null(i) = 0;
        *reinterpret_cast<ISC_INT64 *>(at(0)) = item.id;
        *reinterpret_cast<ISC_INT64 *>(at(1)) = item.pedido;
        *reinterpret_cast<ISC_INT64 *>(at(2)) = item.produto;
        *reinterpret_cast<ISC_LONG *>(at(3)) = item.sequencia;
        *reinterpret_cast<ISC_INT64 *>(at(4)) = item.quantidade.scaled();
        *reinterpret_cast<ISC_INT64 *>(at(5)) = item.unitario.scaled();
        *reinterpret_cast<ISC_INT64 *>(at(6)) = item.desconto.scaled();
        *reinterpret_cast<ISC_INT64 *>(at(7)) = item.total.scaled();
        writeLatin1(at(8), item.descricao);
        if (item.observacao.isNull())
            null(9) = -1;
        else
            writeLatin1(at(9), item.observacao);
        // A TIMESTAMP carries no time zone, so local date and time are stored. Its time part
        // counts tenths of a millisecond: 08:00 is 28,800,000 ms, stored as 288,000,000.
        const QDateTime local = item.inclusao.toLocalTime();
        *reinterpret_cast<ISC_TIMESTAMP *>(at(10)) = { ISC_DATE(local.date().toJulianDay() - julianDayOfFirebirdEpoch),
                                                       ISC_TIME(local.time().msecsSinceStartOfDay()) * 10 };
        *reinterpret_cast<ISC_LONG *>(at(11)) = item.sincronismo;
        statement->execute(s, transaction, metadata, message, nullptr, nullptr);
    }
    // A successful commit or free also releases its own interface, so the transaction and the
    // statement need no release call; the metadata does.
    transaction->commit(s);
    metadata->release();
    statement->free(s);
}

// What a screen takes from a row.
struct ReadRow
{
    // Ids are read as Numeric although Item holds them as integers. Both readers fill this same
    // struct, so they convert to the same types.
    Numeric id, pedido, produto;
    qint64 sequencia;
    Numeric quantidade, unitario, desconto, total;
    QString descricao, observacao;
    QDateTime inclusao;
    qint64 sincronismo;
};

QString readLatin1(const unsigned char *slot)
{
    const auto *vary = reinterpret_cast<const paramvary *>(slot);
    // The length has to be passed, because the bytes in the slot are not terminated.
    return QString::fromLatin1(reinterpret_cast<const char *>(vary->vary_string), vary->vary_length);
}

const QString readSql = QStringLiteral("SELECT %1 FROM LEITURA").arg(columnList);

qint64 readRaw()
{
    RawStatus raw;
    ThrowStatusWrapper *s = &raw.wrapper;
    Firebird::IAttachment *attachment = filledDatabase().handle();
    Firebird::ITransaction *transaction = startRawTransaction(s, attachment);
    const QByteArray sql = readSql.toLatin1();
    Firebird::IStatement *statement = attachment->prepare(s, transaction, sql.size(), sql.constData(), SQL_DIALECT_V6,
                                                          Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    Firebird::IMessageMetadata *metadata = statement->getOutputMetadata(s);
    const std::vector<Field> fields = fieldsOf(s, metadata);
    std::vector<unsigned char> buffer(metadata->getMessageLength(s));
    const unsigned char *message = buffer.data();
    const auto at = [&](int i) { return message + fields[i].offset; };
    const auto isNull = [&](int i) { return *reinterpret_cast<const short *>(message + fields[i].nullOffset) != 0; };
    // The stored integer carries no scale, so the caller supplies the column's: 20000 with scale 4
    // is 2.0000. The scales passed below must match tableColumns.
    const auto numeric = [&](int i, int scale) {
        return isNull(i) ? Numeric() : Numeric(*reinterpret_cast<const ISC_INT64 *>(at(i)), scale);
    };
    Firebird::IResultSet *cursor = statement->openCursor(s, transaction, nullptr, nullptr, metadata, 0);
    qint64 rows = 0;
    // Each fetch overwrites the same buffer, so values are copied into the row before the next
    // one. The end of the data ends the loop, while an error leaves it as an exception.
    while (cursor->fetchNext(s, buffer.data()) == Firebird::IStatus::RESULT_OK) {
        ReadRow row;
        row.id = numeric(0, 0);
        row.pedido = numeric(1, 0);
        row.produto = numeric(2, 0);
        row.sequencia = isNull(3) ? 0 : *reinterpret_cast<const ISC_LONG *>(at(3));
        row.quantidade = numeric(4, 4);
        row.unitario = numeric(5, 2);
        row.desconto = numeric(6, 2);
        row.total = numeric(7, 2);
        row.descricao = isNull(8) ? QString() : readLatin1(at(8));
        row.observacao = isNull(9) ? QString() : readLatin1(at(9));
        // A null leaves inclusao as an invalid QDateTime. Otherwise this reverses the conversion
        // in insertRaw, dividing by 10 to get back to milliseconds.
        if (!isNull(10)) {
            const auto &stamp = *reinterpret_cast<const ISC_TIMESTAMP *>(at(10));
            row.inclusao = QDateTime(QDate::fromJulianDay(stamp.timestamp_date + julianDayOfFirebirdEpoch),
                                     QTime::fromMSecsSinceStartOfDay(int(stamp.timestamp_time / 10)));
        }
        row.sincronismo = isNull(11) ? 0 : *reinterpret_cast<const ISC_LONG *>(at(11));
        // Keeps the compiler from dropping the conversions, since nothing else uses the row.
        benchmark::DoNotOptimize(row);
        ++rows;
    }
    // The cursor is closed while its transaction is still active, because the commit would end it.
    cursor->close(s);
    transaction->commit(s);
    metadata->release();
    statement->free(s);
    return rows;
}

qint64 readWithLayer()
{
    // Uses a transaction of its own, as readRaw does, so both reads include starting and
    // committing one.
    FbTransaction transaction(filledDatabase());
    FbStatement select(transaction, readSql);
    select.open();
    qint64 rows = 0;
    while (select.fetch()) {
        ReadRow row;
        row.id = select.getNumeric(0);
        row.pedido = select.getNumeric(1);
        row.produto = select.getNumeric(2);
        row.sequencia = select.getInt64(3);
        row.quantidade = select.getNumeric(4);
        row.unitario = select.getNumeric(5);
        row.desconto = select.getNumeric(6);
        row.total = select.getNumeric(7);
        row.descricao = select.getString(8);
        row.observacao = select.getString(9);
        row.inclusao = select.getDateTime(10);
        row.sincronismo = select.getInt64(11);
        benchmark::DoNotOptimize(row);
        ++rows;
    }
    transaction.commit();
    return rows;
}

// The layer and the engine's interface in turns, each first in every other
// turn; each insert fills the table of a new database file.
void BM_InsertLayerAgainstRaw(benchmark::State &state)
{
    // Builds the rows before the first turn; otherwise the side that went first would be charged
    // for generating them.
    items();
    const auto into = [](auto insert) {
        // Creating the database stays outside the timed call, and so does its removal, which
        // happens when db leaves scope after the time has been taken.
        auto db = std::make_unique<BenchDatabase>(QStringLiteral("ESCRITA"));
        return BenchSupport::timed([&] { insert(db->attachment, QStringLiteral("ESCRITA")); });
    };
    BenchSupport::runInTurns(
        state, [&] { return into(insertWithLayer); }, [&] { return into(insertRaw); }, "layer", "raw", "insert_ratio");
    // Doubled because one iteration inserts the rows twice, once through each side.
    state.SetItemsProcessed(state.iterations() * rowCount * 2);
}

void BM_ReadLayerAgainstRaw(benchmark::State &state)
{
    // Creates and fills the shared table before timing starts, so that the first read is not
    // charged for it.
    filledDatabase();
    const auto timedRead = [&](auto read) {
        return BenchSupport::timed([&] {
            // A short read would look like a fast one, so a wrong count marks the benchmark as
            // failed.
            if (read() != rowCount)
                state.SkipWithError("wrong row count");
        });
    };
    BenchSupport::runInTurns(
        state, [&] { return timedRead(readWithLayer); }, [&] { return timedRead(readRaw); }, "layer", "raw",
        "read_ratio");
    state.SetItemsProcessed(state.iterations() * rowCount * 2);
}

// A cursor over the 100,000 rows opens and gives its first row at once.
void BM_OpenLargeQueryFirstRow(benchmark::State &state)
{
    // Created once outside the loop, so the iterations repeat only the open, the first fetch and
    // the close.
    FbTransaction transaction(filledDatabase());
    FbStatement select(transaction, readSql);
    for (auto _ : state) {
        select.open();
        benchmark::DoNotOptimize(select.fetch());
        // Drops the remaining rows unread and lets the next iteration open the same statement
        // again.
        select.close();
    }
}

} // namespace

// Wall-clock time includes waiting on the engine and the disk, which this thread's CPU time would
// leave out.
BENCHMARK(BM_InsertLayerAgainstRaw)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSupport::iterations(6))
    ->UseRealTime();
BENCHMARK(BM_ReadLayerAgainstRaw)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSupport::iterations(10))
    ->UseRealTime();
// With no fixed iteration count, the library repeats this short operation until the timing is
// steady enough.
BENCHMARK(BM_OpenLargeQueryFirstRow)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    // The ratio names are the ones the two benchmarks pass to runInTurns; rename them in both
    // places together.
    return BenchSupport::runBenchmarks<QCoreApplication>(
        argc, argv,
        { .ratios = BenchSupport::joined({ BenchSupport::pairLines("insert_ratio", "Insert, layer / raw", ""),
                                           BenchSupport::pairLines("read_ratio", "Read, layer / raw", "") }),
          .prepare = false });
}
