/*
 * Tests that RowStore packs typed cells into PackedRow values and gives them back unchanged. A
 * store needs a layout first; each row is then built between beginRow() and endRow(), with setters
 * called by column index, and endRow() hands out the row that the checks read. Besides the round
 * trip of each kind, the tests cover how long rows live, the reuse of a dropped row and the limit
 * on text length.
 */
#include "platform/data/RowStore.h"

#include "platform/Exception.h"
#include "platform/data/Numeric.h"

#include <QDateTime>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

// QFETCH and addColumn carry values through the meta-type system, so both types used as table
// columns are declared to it. RowWriter needs its alias because the comma in the std::function
// type would split the macro argument.
Q_DECLARE_METATYPE(CellLayout)
using RowWriter = std::function<void(RowStore &, int)>;
Q_DECLARE_METATYPE(RowWriter)

namespace {

// A row of three columns: an Int64 key, a Windows-1252 text of up to
// 40 bytes and a variant.
std::vector<CellLayout> keyTextVariant()
{
    return { { CellKind::Int64, 0, 0 }, { CellKind::Text1252, 0, 40 }, { CellKind::Variant, 0, 0 } };
}

// Writes one complete row in the layout of keyTextVariant(). An invalid variant skips its setter,
// so column 2 reads back as NULL.
PackedRow writeRow(RowStore &store, qint64 key, QByteArrayView text, const QVariant &variant = {})
{
    store.beginRow();
    store.setInteger(0, key);
    store.setText(1, text);
    if (variant.isValid())
        store.setVariant(2, variant);
    return store.endRow();
}

// Builds a text that can be recomputed from the key and whose length varies, so rows differ in
// size. Key 19,979 gives 5 + 29 + 5 = 39 bytes, just within the 40 of the column; keys with more
// digits could exceed it.
QByteArray textOf(qint64 key)
{
    return QByteArray("item ").append(QByteArray(int(key % 30), 'x')).append(QByteArray::number(key));
}

} // namespace

class tst_RowStore : public QObject
{
    Q_OBJECT

private slots:
    // Each kind gives back the QVariant of its type; NULL is an invalid one.
    void valuesComeBackTyped_data()
    {
        using Write = RowWriter;
        QTest::addColumn<CellLayout>("layout");
        QTest::addColumn<Write>("write");
        QTest::addColumn<QVariant>("value");

        // The value is captured by copy because the writer runs later, in the test function, when
        // this function has returned.
        const auto integer = [](qint64 v) { return Write([v](RowStore &s, int c) { s.setInteger(c, v); }); };
        QTest::newRow("Int32") << CellLayout{ CellKind::Int32 } << integer(-7) << QVariant(-7);
        QTest::newRow("Int64") << CellLayout{ CellKind::Int64 } << integer(-2612141300123)
                               << QVariant(qlonglong(-2612141300123));
        // The integer is stored as given; the 2 in the layout comes back as the second argument of
        // Numeric.
        QTest::newRow("Numeric") << CellLayout{ CellKind::Numeric, 2 } << integer(-123456)
                                 << QVariant::fromValue(Numeric(-123456, 2));
        QTest::newRow("Bool") << CellLayout{ CellKind::Bool } << integer(1) << QVariant(true);
        QTest::newRow("Double") << CellLayout{ CellKind::Double }
                                << Write([](RowStore &s, int c) { s.setDouble(c, -0.1); }) << QVariant(-0.1);
        QTest::newRow("Date") << CellLayout{ CellKind::Date }
                              << Write([](RowStore &s, int c) { s.setDate(c, QDate(2024, 3, 15).toJulianDay()); })
                              << QVariant(QDate(2024, 3, 15));
        // Times go in as milliseconds since midnight, here 86,398,999, so the last three digits
        // check that milliseconds survive.
        QTest::newRow("Time") << CellLayout{ CellKind::Time } << Write([](RowStore &s, int c) {
            s.setTime(c, QTime(23, 59, 58, 999).msecsSinceStartOfDay());
        }) << QVariant(QTime(23, 59, 58, 999));
        // A day number and the milliseconds within that day are passed separately: 3,600,000 ms is
        // one hour, hence 01:00.
        QTest::newRow("DateTime before 1900") << CellLayout{ CellKind::DateTime } << Write([](RowStore &s, int c) {
            s.setDateTime(c, QDate(1899, 12, 30).toJulianDay(), 3'600'000);
        }) << QVariant(QDateTime(QDate(1899, 12, 30), QTime(1, 0)));
        // Byte 0x80 is the euro sign in Windows-1252 but a control character in Latin-1, so this
        // row tells the two decodings apart.
        QTest::newRow("Text1252") << CellLayout{ CellKind::Text1252, 0, 8 }
                                  << Write([](RowStore &s, int c) { s.setText(c, "\x80 a\xe7\xe3o"); })
                                  << QVariant(u"€ ação"_s);
        // Empty text must come back as a valid, empty string, distinct from the NULL of a text
        // column that was not set.
        QTest::newRow("Text1252 empty") << CellLayout{ CellKind::Text1252, 0, 8 }
                                        << Write([](RowStore &s, int c) { s.setText(c, ""); }) << QVariant(u""_s);
        // The limit counts bytes, not characters: these four characters take six bytes in UTF-8.
        QTest::newRow("TextUtf8") << CellLayout{ CellKind::TextUtf8, 0, 16 }
                                  << Write([](RowStore &s, int c) { s.setText(c, "a\xc3\xa7\xc3\xa3o"); })
                                  << QVariant(u"ação"_s);
        // The explicit size keeps the leading zero byte, which would otherwise end the string at
        // once.
        QTest::newRow("Variant") << CellLayout{ CellKind::Variant }
                                 << Write([](RowStore &s, int c) { s.setVariant(c, QByteArray("\x00\xff", 2)); })
                                 << QVariant(QByteArray("\x00\xff", 2));
        QTest::newRow("not set") << CellLayout{ CellKind::Int64 } << Write([](RowStore &, int) {}) << QVariant();
        // setNull() must win over a value already written to the same cell.
        QTest::newRow("set NULL") << CellLayout{ CellKind::Int64 } << Write([](RowStore &s, int c) {
            s.setInteger(c, 1);
            s.setNull(c);
        }) << QVariant();
        QTest::newRow("Null kind") << CellLayout{ CellKind::Null } << Write([](RowStore &, int) {}) << QVariant();
        QTest::newRow("Text1252 NULL") << CellLayout{ CellKind::Text1252, 0, 8 } << Write([](RowStore &, int) {})
                                       << QVariant();
    }
    void valuesComeBackTyped()
    {
        QFETCH(CellLayout, layout);
        QFETCH(RowWriter, write);
        QFETCH(QVariant, value);

        // Alone, and among 70 columns: past the first word of NULL flags.
        RowStore single;
        single.setLayout({ layout });
        single.beginRow();
        write(single, 0);
        const PackedRow alone = single.endRow();
        QCOMPARE(alone.value(0), value);
        // Comparing QVariants may convert between numeric types, so an Int32 returned as a 64-bit
        // value would pass the check above; the type is compared as well.
        QCOMPARE(alone.value(0).metaType(), value.metaType());
        // textOf reads the text kinds as value() does (NULL as a null
        // QString) and leaves the others alone.
        const bool textKind = layout.kind == CellKind::Text1252 || layout.kind == CellKind::TextUtf8;
        QString text = u"untouched"_s;
        QCOMPARE(alone.textOf(0, text), textKind);
        QCOMPARE(text, textKind ? value.toString() : u"untouched"_s);
        // QString treats null and empty as equal, so the comparison above can't separate NULL from
        // empty text.
        QCOMPARE(text.isNull(), textKind && !value.isValid());

        // Columns 65 and 67 hold their own index, so a cell at 66 that is written or read with the
        // wrong size or position shows up in its neighbours.
        std::vector<CellLayout> columns(70, CellLayout{ CellKind::Int32 });
        columns[66] = layout;
        RowStore store;
        store.setLayout(columns);
        store.beginRow();
        for (int column = 0; column < 70; ++column) {
            if (column == 66)
                write(store, column);
            else
                store.setInteger(column, column);
        }
        const PackedRow wide = store.endRow();
        QCOMPARE(wide.columnCount(), 70);
        QCOMPARE(wide.value(65), QVariant(65));
        QCOMPARE(wide.value(66), value);
        QCOMPARE(wide.value(67), QVariant(67));
        // An index one past the end yields an invalid QVariant, like NULL.
        QVERIFY(!wide.value(70).isValid());
        QCOMPARE(wide.values().size(), 70);
    }

    // Rows fill several blocks and stay readable after the store moved on
    // to another layout, and after it is gone: each keeps its block.
    void rowsOutliveTheirStore()
    {
        // Declared outside the inner scope so that the rows outlive the store.
        std::vector<PackedRow> rows;
        {
            RowStore store;
            store.setLayout(keyTextVariant());
            for (qint64 key = 0; key < 20'000; ++key)
                rows.push_back(writeRow(store, key, textOf(key), key % 1000 == 0 ? QVariant(key) : QVariant()));
            store.setLayout({ { CellKind::Int32 } });
            store.beginRow();
            store.setInteger(0, 5);
            rows.push_back(store.endRow());
        }
        QCOMPARE(rows.back().value(0), QVariant(5));
        // Removes the Int32 row, which does not fit the checks below. After the erase, index i
        // holds key i + 10,000.
        rows.pop_back();
        rows.erase(rows.begin(), rows.begin() + 10'000); // frees the blocks of the first half
        // The copy must stay readable after the row it was made from is reset.
        const PackedRow copy = rows.front();
        rows.front() = PackedRow();
        QCOMPARE(copy.value(1).toString(), QString::fromLatin1(textOf(10'000)));
        // Starts at 1 because the front row was emptied above.
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const qint64 key = qint64(i) + 10'000;
            QCOMPARE(rows[i].value(0), QVariant(qlonglong(key)));
            QCOMPARE(rows[i].value(1).toString(), QString::fromLatin1(textOf(key)));
            QCOMPARE(rows[i].value(2), key % 1000 == 0 ? QVariant(key) : QVariant());
        }
    }

    // A dropped row gives its space and variants to the next one; rows
    // made before it are untouched, and a row that is not the last keeps
    // its place.
    void droppedRowIsReplacedByTheNext()
    {
        RowStore store;
        store.setLayout(keyTextVariant());
        const PackedRow first = writeRow(store, 1, "first", u"one"_s);
        PackedRow dropped = writeRow(store, 2, "dropped", u"two"_s);
        // Dropping also clears the handle passed in, which is why it can't be const.
        store.dropLast(dropped);
        QVERIFY(dropped.isNull());
        const PackedRow next = writeRow(store, 3, "next", u"three"_s);
        PackedRow earlier = first;
        store.dropLast(earlier); // not the last row: only this copy goes
        // Checks the variants too: "three" must have replaced "two" without disturbing "one".
        QCOMPARE(first.values(), (QVariantList{ qlonglong(1), u"first"_s, u"one"_s }));
        QCOMPARE(next.values(), (QVariantList{ qlonglong(3), u"next"_s, u"three"_s }));
    }

    void textLongerThanItsColumnIsRefused()
    {
        RowStore store;
        store.setLayout(keyTextVariant());
        store.beginRow();
        // 41 bytes is one more than the layout allows; the text must be refused with an exception,
        // not cut short.
        QVERIFY_THROWS_EXCEPTION(Exception, store.setText(1, QByteArray(41, 'x')));
    }
};

QTEST_MAIN(tst_RowStore)
#include "tst_rowstore.moc"
