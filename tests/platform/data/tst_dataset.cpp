/*
 * Drives an in-memory data set through short scripts and direct calls, and checks what a form
 * would notice: the rows, the current record, the state, the events and the error texts. Helpers
 * at the top run the scripts, attach listeners by event name and build small tables, some of them
 * linked as master and detail. The test class then goes from the state machine and its events to
 * field conversion and formatting, searching, fetching, master and detail, and the links that bind
 * controls. Tests build their own tables, so they share almost no state; the exception is a scroll
 * counter that is reset before use. Much of the order inside a test matters, since a field can be
 * written only in edit or insert state and a move posts or drops what is pending.
 */
#include "platform/data/DataSource.h"
#include "platform/data/MemTable.h"
#include "support/DataSetFixtures.h"

#include <QSignalSpy>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Signal = void (DataSet::*)(DataSet *);

// The "before" events are callbacks, the "after" ones signals.
struct Event
{
    // The name used by the data rows of the event tests, and the text written to their logs.
    QString name;
    // Set for events that a listener can veto by throwing. When it is empty, signal holds the
    // event instead; listen relies on exactly one of the two being filled.
    std::optional<DataSetCallback> callback;
    Signal signal = nullptr;
};

// The order here is only for reading: a log is written when an event fires, so the order seen by a
// test comes from the data set and not from this table.
const Event Events[] = {
    { u"beforeOpen"_s, DataSetCallback::BeforeOpen },     { u"afterOpen"_s, {}, &DataSet::afterOpen },
    { u"beforeClose"_s, DataSetCallback::BeforeClose },   { u"afterClose"_s, {}, &DataSet::afterClose },
    { u"beforeInsert"_s, DataSetCallback::BeforeInsert }, { u"newRecord"_s, DataSetCallback::NewRecord },
    { u"afterInsert"_s, {}, &DataSet::afterInsert },      { u"beforeEdit"_s, DataSetCallback::BeforeEdit },
    { u"afterEdit"_s, {}, &DataSet::afterEdit },          { u"beforePost"_s, DataSetCallback::BeforePost },
    { u"afterPost"_s, {}, &DataSet::afterPost },          { u"beforeCancel"_s, DataSetCallback::BeforeCancel },
    { u"afterCancel"_s, {}, &DataSet::afterCancel },      { u"beforeDelete"_s, DataSetCallback::BeforeDelete },
    { u"afterDelete"_s, {}, &DataSet::afterDelete },      { u"beforeScroll"_s, DataSetCallback::BeforeScroll },
    { u"afterScroll"_s, {}, &DataSet::afterScroll },
};

// Runs `handler` on the event called `name`.
void listen(DataSet &set, const Event &event, QObject *context, const std::function<void()> &handler)
{
    // A callback receives the data set, which the handler has no use for, so it is wrapped. Signal
    // handlers may take fewer arguments than the signal sends, so there the handler is connected
    // as it is and ends with its context object.
    if (event.callback)
        set.addCallback(*event.callback, [handler](DataSet &) { handler(); });
    else
        QObject::connect(&set, event.signal, context, handler);
}

// The callers dereference the callback of the event returned, so they must name one that has a
// callback. A misspelt name ends the whole program through qFatal, which is also why no return
// follows the loop.
const Event &eventNamed(const QString &name)
{
    for (const Event &event : Events) {
        if (event.name == name)
            return event;
    }
    qFatal("no event %s", qPrintable(name));
}

// Runs "recno 2; edit; name X; post": one step per ';'.
void run(DataSet &set, const QString &script)
{
    // Empty parts are skipped, so an empty script does nothing; the event tests use that for rows
    // that need no preparation.
    for (QStringView step : QStringView(script).tokenize(u';', Qt::SkipEmptyParts)) {
        step = step.trimmed();
        // Only the first blank separates the command from its argument, so an argument may contain
        // blanks itself. In "name X" the command is "name" and the argument "X"; "post" has no
        // blank and gets an empty argument.
        const qsizetype blank = step.indexOf(u' ');
        const QStringView command = blank < 0 ? step : step.left(blank);
        const QString argument = blank < 0 ? QString() : step.mid(blank + 1).toString();
        if (command == u"recno")
            set.setRecNo(argument.toInt());
        else if (command == u"name")
            set.fieldByName(u"NAME").setAsString(argument);
        else if (command == u"locate")
            set.locate(u"NAME", argument);
        else if (command == u"edit")
            set.edit();
        else if (command == u"insert")
            set.insert();
        else if (command == u"append")
            set.append();
        else if (command == u"post")
            set.post();
        else if (command == u"cancel")
            set.cancel();
        else if (command == u"delete")
            set.deleteRecord();
        else if (command == u"first")
            set.first();
        else if (command == u"last")
            set.last();
        else if (command == u"next")
            set.next();
        else if (command == u"prior")
            set.prior();
        else if (command == u"open")
            set.open();
        else if (command == u"close")
            set.close();
        else
            QFAIL(qPrintable(u"unknown step "_s + command.toString()));
    }
}

// A row source whose rows can be read again one by one.
class RereadRows : public GeneratedRows
{
public:
    using GeneratedRows::GeneratedRows;
    // Takes an index counted from 0, unlike recNo, which counts from 1: row 0 is the record with
    // number 1.
    void reread(int row, QVariantList values) { setRecordValues(row, std::move(values)); }
};

// A memory table whose storage refuses the first `failures` posts.
class FailingTable : public MemTable
{
public:
    // Counts down with each refusal. Set it after the starting rows are posted and set it again
    // for a further refusal, since it is back at 0 once used up.
    int failures = 0;

protected:
    void storeUpdate(RecordId id, const QVariantList &oldValues, QVariantList &values) override
    {
        // Throws before the base class is reached, so a refused post leaves the stored row as it
        // was. With failures at 2, two attempts throw and the third one stores.
        if (failures > 0) {
            --failures;
            throw Exception(u"gravação recusada"_s);
        }
        MemTable::storeUpdate(id, oldValues, values);
    }
};

// A table with the single field VALUE, handed over in insert state so that a test can write the
// field at once. The row is never posted here. Size, precision and scale are passed on as given,
// and the callers use 0 where a type has no need of one.
std::unique_ptr<MemTable> typedTable(FieldType type, int size, int precision, int scale)
{
    auto table = std::make_unique<MemTable>();
    table->fieldDefs().add(FieldDef{ u"VALUE"_s, type, size, precision, scale });
    table->createTable();
    table->open();
    table->append();
    return table;
}

// Orders (ID_PESSOA, ID_PEDIDO) of a customers' source, one (1, 10), and
// their items (ID_PEDIDO, NAME), one (10, Mesa): a master, its detail and
// the detail's own.
struct OrdersAndItems
{
    explicit OrdersAndItems(DataSource &customers)
    {
        orders.setObjectName(u"orders"_s);
        orders.fieldDefs().add(u"ID_PESSOA"_s, FieldType::Integer);
        orders.fieldDefs().add(u"ID_PEDIDO"_s, FieldType::Integer);
        items.setObjectName(u"items"_s);
        items.fieldDefs().add(u"ID_PEDIDO"_s, FieldType::Integer);
        items.fieldDefs().add(u"NAME"_s, FieldType::String, 20);
        // The rows are posted while neither table has a master, so they are stored with exactly
        // these values: orders gets (1, 10) and items gets (10, Mesa).
        for (MemTable *table : { &orders, &items }) {
            table->createTable();
            table->open();
            table->append();
            table->fields().at(0)->setAsInteger(table == &orders ? 1 : 10);
            table->fields().at(1)->setValue(table == &orders ? QVariant(10) : QVariant(u"Mesa"_s));
            table->post();
        }
        // The ID of the customer selects orders by ID_PESSOA. For the items no detail field is
        // named, as the field is called ID_PEDIDO on both sides.
        orders.setMasterFields(u"ID"_s);
        orders.setDetailFields(u"ID_PESSOA"_s);
        orders.setMasterSource(&customers);
        items.setMasterFields(u"ID_PEDIDO"_s);
        items.setMasterSource(&orderSource);
    }

    // Every row of both, masters apart: "ID_PEDIDO | NAME" of the items
    // joined to the orders' ID_PEDIDO.
    QString allRows()
    {
        // Both tables are released from their masters first; otherwise the text would show just
        // the rows that belong to the current master, and none at all once that master is gone.
        items.setMasterSource(nullptr);
        orders.setMasterSource(nullptr);
        orders.refresh();
        return columnText(orders, u"ID_PEDIDO") + u" | "_s + columnText(items, u"NAME");
    }

    // The source needs the address of orders, and items points to the source, so the three are
    // declared in this order and destroyed in the reverse one.
    MemTable orders;
    DataSource orderSource{ &orders };
    MemTable items;
};

} // namespace

class tst_DataSet : public QObject
{
    Q_OBJECT

    int m_scrolls = 0;

public slots:
    // A slot and not a plain method, because the connection by signal text finds it by name. It is
    // public since QTest takes private slots for test functions.
    void countScroll() { ++m_scrolls; }

private slots:
    void stateMachine_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("recNo");

        // An insert goes in front of the current row and an append goes to the end whatever the
        // current row is. Starting at record 2 of A,B,C,D, the first puts X at 2 and the second
        // puts it at 5.
        QTest::newRow("post from insert") << "A,B,C,D"
                                          << "recno 2; insert; name X; post"
                                          << "A,X,B,C,D"
                                          << "X" << 2;
        QTest::newRow("post from append") << "A,B,C,D"
                                          << "recno 2; append; name X; post"
                                          << "A,B,C,D,X"
                                          << "X" << 5;
        QTest::newRow("post from edit") << "A,B,C,D"
                                        << "recno 3; edit; name X; post"
                                        << "A,B,X,D"
                                        << "X" << 3;
        QTest::newRow("cancel edit restores") << "A,B,C,D"
                                              << "recno 3; edit; name X; cancel"
                                              << "A,B,C,D"
                                              << "C" << 3;
        // Cancelling an insert returns to the row it was started on, B at 2, whereas a cancelled
        // append lands on the last row, D at 4, though it was also started on B.
        QTest::newRow("cancel insert") << "A,B,C,D"
                                       << "recno 2; insert; name X; cancel"
                                       << "A,B,C,D"
                                       << "B" << 2;
        QTest::newRow("cancel append lands on the last row") << "A,B,C,D"
                                                             << "recno 2; append; cancel"
                                                             << "A,B,C,D"
                                                             << "D" << 4;
        // A move settles the pending record first: a changed one is posted, an untouched append is
        // dropped without a trace. Here A becomes X and the cursor goes on to B.
        QTest::newRow("moving posts a modified edit") << "A,B,C,D"
                                                      << "edit; name X; next"
                                                      << "X,B,C,D"
                                                      << "B" << 2;
        QTest::newRow("moving drops an untouched append") << "A,B,C,D"
                                                          << "append; first"
                                                          << "A,B,C,D"
                                                          << "A" << 1;
        // The row after the deleted one takes its record number, so C is found at 2. When the last
        // row goes there is none after it, and the cursor falls back to the new last row, C at 3.
        QTest::newRow("delete moves to the next row") << "A,B,C,D"
                                                      << "recno 2; delete"
                                                      << "A,C,D"
                                                      << "C" << 2;
        QTest::newRow("delete of the last row") << "A,B,C,D"
                                                << "last; delete"
                                                << "A,B,C"
                                                << "C" << 3;
        QTest::newRow("delete discards an edit") << "A,B,C,D"
                                                 << "recno 2; edit; name X; delete"
                                                 << "A,C,D"
                                                 << "C" << 2;
        // A row in insert state was never stored, so delete amounts to cancel: nothing leaves the
        // table and B is current again.
        QTest::newRow("delete cancels an insert") << "A,B,C,D"
                                                  << "recno 2; insert; name X; delete"
                                                  << "A,B,C,D"
                                                  << "B" << 2;
        // With no row left the record number is 0 and the name is empty.
        QTest::newRow("delete of the only row") << "A"
                                                << "delete"
                                                << ""
                                                << "" << 0;
        // Edit has no row to work on in an empty table, so it starts an insert, and the post
        // stores X as record 1.
        QTest::newRow("edit on an empty table inserts") << ""
                                                        << "edit; name X; post"
                                                        << "X"
                                                        << "X" << 1;
        QTest::newRow("next and prior") << "A,B,C,D"
                                        << "next; next; prior"
                                        << "A,B,C,D"
                                        << "B" << 2;
    }

    void stateMachine()
    {
        QFETCH(QString, initial);
        QFETCH(QString, script);
        QFETCH(QString, rows);
        QFETCH(QString, current);
        QFETCH(int, recNo);

        // Empty parts are skipped because splitting an empty text would otherwise give one empty
        // name, and the table would have one row instead of none.
        auto table = namesTable(initial.split(u',', Qt::SkipEmptyParts));
        run(*table, script);
        QCOMPARE(table->state(), DataSetState::Browse);
        QCOMPARE(columnText(*table, u"NAME"), rows);
        // The current row is read after columnText has gone over the table, so these two checks
        // also count on that helper putting the cursor back.
        QCOMPARE(currentName(*table), current);
        QCOMPARE(table->recNo(), recNo);
    }

    void eventOrder_data()
    {
        QTest::addColumn<QString>("prepare");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("events");

        // Opening reports a scroll once the data set stands on its first row, without a
        // beforeScroll, as there was no row to leave.
        QTest::newRow("open") << "close"
                              << "open"
                              << "beforeOpen,afterOpen,afterScroll";
        QTest::newRow("close") << ""
                               << "close"
                               << "beforeClose,afterClose";
        QTest::newRow("next") << ""
                              << "next"
                              << "beforeScroll,afterScroll";
        // The data set announces the move before it knows whether there is a row to go to. At the
        // end nothing moves, so afterScroll is missing; a locate that finds nothing behaves the
        // same way.
        QTest::newRow("next at the end") << "last"
                                         << "next"
                                         << "beforeScroll";
        QTest::newRow("edit and post") << ""
                                       << "edit; name X; post"
                                       << "beforeEdit,afterEdit,beforePost,afterPost";
        // The scroll announcement falls inside the insert: leaving the old row comes before
        // newRecord, which fills in defaults, and both "after" events follow once the new row is
        // current. Posting adds no scroll.
        QTest::newRow("append and post")
            << ""
            << "append; name X; post"
            << "beforeInsert,beforeScroll,newRecord,afterInsert,afterScroll,beforePost,afterPost";
        QTest::newRow("cancel") << "edit"
                                << "cancel"
                                << "beforeCancel,afterCancel";
        QTest::newRow("delete") << ""
                                << "delete"
                                << "beforeDelete,beforeScroll,afterDelete,afterScroll";
        // The post is completed before the scroll is announced, so a listener of beforeScroll
        // finds the edit already stored.
        QTest::newRow("a move posts first") << "edit; name X"
                                            << "next"
                                            << "beforePost,afterPost,beforeScroll,afterScroll";
        QTest::newRow("locate found") << ""
                                      << "locate C"
                                      << "beforeScroll,afterScroll";
        QTest::newRow("locate missed") << ""
                                       << "locate Z"
                                       << "beforeScroll";
    }

    void eventOrder()
    {
        QFETCH(QString, prepare);
        QFETCH(QString, script);
        QFETCH(QString, events);

        auto table = namesTable({ u"A"_s, u"B"_s, u"C"_s });
        // The preparation runs before anything listens, so its own events stay out of the log.
        run(*table, prepare);
        QStringList log;
        // The name is copied into the handler, while the log is shared by reference, so that all
        // events end up in one list in the order they fire.
        for (const Event &event : Events)
            listen(*table, event, this, [&log, name = event.name] { log.append(name); });
        run(*table, script);
        QCOMPARE(log.join(u','), events);
    }

    // Moves made while nothing listens skip the scroll signal; a receiver
    // connected later, in any of Qt's ways, hears every move from then on.
    void afterScrollReachesReceiversConnectedLater_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::newRow("functor") << "functor";
        QTest::newRow("signal text") << "signal text";
        QTest::newRow("signal spy") << "signal spy";
        QTest::newRow("after a disconnection of all") << "after a disconnection of all";
    }

    void afterScrollReachesReceiversConnectedLater()
    {
        QFETCH(QString, connection);

        auto table = namesTable({ u"A"_s, u"B"_s, u"C"_s });
        // A move with no receiver yet, which is the situation the connection made below has to
        // recover from.
        table->next();
        int heard = 0;
        QObject receiver;
        const auto count = [&heard](DataSet *) { ++heard; };
        std::optional<QSignalSpy> spy;
        if (connection == u"functor") {
            connect(table.get(), &DataSet::afterScroll, &receiver, count);
        } else if (connection == u"signal text") {
            // The text form of connect is resolved at run time and reports a mistake by returning
            // false, hence the check.
            QVERIFY(connect(table.get(), SIGNAL(afterScroll(DataSet *)), this, SLOT(countScroll())));
            // The counter belongs to the test object, which lives through all the rows, so it
            // starts again from 0 here.
            m_scrolls = 0;
        } else if (connection == u"signal spy") {
            spy.emplace(table.get(), &DataSet::afterScroll);
        } else {
            connect(table.get(), &DataSet::afterScroll, &receiver, count);
            // Without arguments, disconnect drops all receivers of the table's signals. The move
            // that follows must therefore leave the counter at 0 before the receiver is connected
            // again.
            table->disconnect();
            table->next();
            QCOMPARE(heard, 0);
            connect(table.get(), &DataSet::afterScroll, &receiver, count);
        }
        table->next();
        table->prior();
        // The ways of connecting count in different places: the slot in m_scrolls, the spy in its
        // own list, the functor in heard.
        const int moves = connection == u"signal text" ? m_scrolls : spy ? int(spy->count()) : heard;
        QCOMPARE(moves, 2);
    }

    void throwingBeforeEventStopsTheOperation_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("script");
        QTest::addColumn<DataSetState>("state");

        QTest::newRow("beforeEdit") << "beforeEdit"
                                    << "edit" << DataSetState::Browse;
        QTest::newRow("beforeInsert") << "beforeInsert"
                                      << "append" << DataSetState::Browse;
        QTest::newRow("newRecord") << "newRecord"
                                   << "append" << DataSetState::Browse;
        QTest::newRow("beforeDelete") << "beforeDelete"
                                      << "delete" << DataSetState::Browse;
        QTest::newRow("beforeScroll") << "beforeScroll"
                                      << "next" << DataSetState::Browse;
        // In the last two rows the steps before the final one succeed, so the veto meets a record
        // already in edit with X written to it. That edit has to survive the refusal.
        QTest::newRow("beforePost leaves the edit") << "beforePost"
                                                    << "edit; name X; post" << DataSetState::Edit;
        QTest::newRow("beforeCancel leaves the edit") << "beforeCancel"
                                                      << "edit; name X; cancel" << DataSetState::Edit;
    }

    void throwingBeforeEventStopsTheOperation()
    {
        QFETCH(QString, event);
        QFETCH(QString, script);
        QFETCH(DataSetState, state);

        auto table = namesTable({ u"A"_s, u"B"_s, u"C"_s });
        QStringList ran;
        // Three listeners on one event, the middle one throwing. The list of those that ran shows
        // both that they are called in the order they were added and that an exception keeps the
        // rest from being called.
        table->addCallback(*eventNamed(event).callback, [&ran](DataSet &) { ran << u"first"_s; });
        const int veto = table->addCallback(*eventNamed(event).callback, [&ran](DataSet &) {
            ran << u"veto"_s;
            throw Exception(u"recusado"_s);
        });
        table->addCallback(*eventNamed(event).callback, [&ran](DataSet &) { ran << u"after the veto"_s; });
        QVERIFY_THROWS_EXCEPTION(Exception, run(*table, script));
        QCOMPARE(ran, (QStringList{ u"first"_s, u"veto"_s })); // in order; the veto stops the list
        QCOMPARE(table->state(), state);
        QCOMPARE(table->recNo(), 1);
        // In the two rows that end in edit state the unsaved X is still there; in the others
        // nothing was written and A is current.
        QCOMPARE(currentName(*table), state == DataSetState::Edit ? u"X"_s : u"A"_s);
        // The veto has to go first: in the beforeCancel row it would make this cancel throw as
        // well. After the cancel the three rows must be as they were at the start.
        table->removeCallback(veto);
        table->cancel();
        QCOMPARE(columnText(*table, u"NAME"), u"A,B,C"_s);
    }

    void oldValueWhileEditing()
    {
        auto table = namesTable({ u"A"_s, u"B"_s });
        Field &name = table->fieldByName(u"NAME");
        table->edit();
        name.setAsString(u"X"_s);
        // During an edit the old value is the one in the stored row, A, beside the new X. After
        // the post the stored row is X, and both agree.
        QCOMPARE(name.oldValue(), QVariant(u"A"_s));
        QCOMPARE(name.asString(), u"X"_s);
        table->post();
        QCOMPARE(name.oldValue(), QVariant(u"X"_s));

        table->append();
        name.setAsString(u"N"_s);
        // A row being inserted has no stored version to compare with, so its old value is an
        // invalid variant and not an empty text.
        QVERIFY(!name.oldValue().isValid());
        table->cancel();
    }

    void newRecordDefaultsAreModifications()
    {
        auto table = namesTable({ u"A"_s });
        // Values set by this callback count as changes made by the user. An untouched append would
        // be dropped by a move, as the state machine rows show, but this one is modified and gets
        // posted.
        table->addCallback(DataSetCallback::NewRecord, [](DataSet &set) {
            set.fieldByName(u"ID").setAsInteger(99);
            set.fieldByName(u"NAME").setAsString(u"novo"_s);
        });
        table->append();
        QCOMPARE(table->fieldByName(u"NAME").asString(), u"novo"_s);
        QVERIFY(table->isModified());
        table->first(); // a record with defaults is posted by the move
        // The row already there has ID 1, the number namesTable gave it, and the new one brings 99
        // from the callback.
        QCOMPARE(columnText(*table, u"ID"), u"1,99"_s);
    }

    void requiredFieldRefusesPost()
    {
        auto table = namesTable({ u"A"_s });
        // ID stays empty in the new record while NAME is filled in, so the refusal can only come
        // from ID. The message names the field by its label, Código, and not by its field name.
        table->fieldByName(u"ID").setRequired(true);
        table->fieldByName(u"ID").setDisplayLabel(u"Código"_s);
        table->append();
        table->fieldByName(u"NAME").setAsString(u"X"_s);
        QVERIFY_THROWS_EXCEPTION(Exception, table->post());
        try {
            // Posts a second time to read the message. That is possible because a refused post
            // leaves the record in insert state, which is checked next; filling in the field is
            // then enough to store it.
            table->post();
        } catch (const Exception &error) {
            QCOMPARE(error.message(), u"O campo \"Código\" deve ser preenchido."_s);
        }
        QCOMPARE(table->state(), DataSetState::Insert);
        table->fieldByName(u"ID").setAsInteger(2);
        table->post();
        QCOMPARE(table->recordCount(), 2);
    }

    void postErrorListenerChoosesTheAction_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<DataAction>("action");
        QTest::addColumn<bool>("throws");
        QTest::addColumn<DataSetState>("state");
        QTest::addColumn<QString>("rows");

        // Fail passes the exception on to the caller, Abort swallows it, and both leave the edit
        // open. Retry goes back to the storage, so with two failures the listener is asked twice
        // and the third attempt stores X.
        QTest::newRow("fail") << 1 << DataAction::Fail << true << DataSetState::Edit << "A,B";
        QTest::newRow("abort") << 1 << DataAction::Abort << false << DataSetState::Edit << "A,B";
        QTest::newRow("retry") << 2 << DataAction::Retry << false << DataSetState::Browse << "X,B";
    }

    void postErrorListenerChoosesTheAction()
    {
        QFETCH(int, failures);
        QFETCH(DataAction, action);
        QFETCH(bool, throws);
        QFETCH(DataSetState, state);
        QFETCH(QString, rows);

        FailingTable table;
        table.fieldDefs().add(u"NAME"_s, FieldType::String, 10);
        table.createTable();
        table.open();
        for (const QString &name : { u"A"_s, u"B"_s }) {
            table.append();
            table.fieldByName(u"NAME").setAsString(name);
            table.post();
        }
        table.first();
        QStringList errors;
        // The action is passed by reference, and what the listener leaves in it decides how post
        // goes on. The error messages are collected to show that the original exception reaches
        // the listener.
        table.addPostErrorCallback([&](DataSet &, const Exception &error, DataAction &chosen) {
            errors.append(error.message());
            chosen = action;
        });
        // Set only now, so that the two starting rows were stored without a refusal.
        table.failures = failures;
        table.edit();
        table.fieldByName(u"NAME").setAsString(u"X"_s);
        if (throws)
            QVERIFY_THROWS_EXCEPTION(Exception, table.post());
        else
            table.post();
        QCOMPARE(table.state(), state);
        if (action == DataAction::Abort) {
            // The first refusal used up the counter, so it is set again. The move has to post the
            // edit first, is refused, and answers that it moved by 0 records.
            table.failures = 1;
            QCOMPARE(table.moveBy(1), 0); // a move that cannot post stays put
            QCOMPARE(table.recNo(), 1);
            QCOMPARE(table.state(), DataSetState::Edit);
        }
        // Does no harm after a successful retry, where nothing is pending. In the other two rows
        // it drops the X, and the table must read A,B again.
        table.cancel();
        QCOMPARE(columnText(table, u"NAME"), rows);
        QCOMPARE(errors.first(), u"gravação recusada"_s);
    }

    void fieldConversions_data()
    {
        QTest::addColumn<FieldType>("type");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");

        QTest::newRow("integer") << FieldType::Integer << 0 << 0 << "-12"
                                 << "-12"
                                 << "";
        QTest::newRow("integer refused") << FieldType::Integer << 0 << 0 << "12a"
                                         << ""
                                         << "'12a' não é um número inteiro válido para o campo \"Valor\".";
        // The text is a proper number but lies beyond 2147483647, the largest 32-bit integer, and
        // is refused with the same message as a text that is no number.
        QTest::newRow("integer out of range") << FieldType::Integer << 0 << 0 << "3000000000"
                                              << ""
                                              << "'3000000000' não é um número inteiro válido para o campo \"Valor\".";
        QTest::newRow("large integer") << FieldType::LargeInt << 0 << 0 << "-2612141300123"
                                       << "-2612141300123"
                                       << "";
        // Numbers are read in the Brazilian form: the point groups thousands and the comma starts
        // the decimals. A text with its points in other places, such as 1.2.3, is refused.
        QTest::newRow("float with thousands") << FieldType::Float << 0 << 0 << "1.234,5"
                                              << "1234,5"
                                              << "";
        QTest::newRow("float refused") << FieldType::Float << 0 << 0 << "1.2.3"
                                       << ""
                                       << "'1.2.3' não é um número válido para o campo \"Valor\".";
        // With scale 2, the half in 1234,565 is rounded up to 1234,57. The text shows no more
        // decimals than needed, so 10,50 reads 10,5.
        QTest::newRow("numeric rounds to its scale") << FieldType::Numeric << 0 << 2 << "1234,565"
                                                     << "1234,57"
                                                     << "";
        QTest::newRow("numeric drops trailing zeros") << FieldType::Numeric << 0 << 2 << "10,50"
                                                      << "10,5"
                                                      << "";
        QTest::newRow("date") << FieldType::Date << 0 << 0 << "5/3/2024"
                              << "05/03/2024"
                              << "";
        // The pattern is right but February has no day 31; the date is refused and not carried
        // over into March.
        QTest::newRow("date refused") << FieldType::Date << 0 << 0 << "31/02/2024"
                                      << ""
                                      << "'31/02/2024' não é uma data válida.";
        QTest::newRow("date-time") << FieldType::DateTime << 0 << 0 << "15/03/2024 10:30"
                                   << "15/03/2024 10:30:00"
                                   << "";
        // A time of midnight is left out of the text, so a date typed alone reads back as it was
        // typed.
        QTest::newRow("date-time at midnight") << FieldType::DateTime << 0 << 0 << "15/03/2024"
                                               << "15/03/2024"
                                               << "";
        QTest::newRow("time") << FieldType::Time << 0 << 0 << "7:05"
                              << "07:05:00"
                              << "";
        // The beginning of a word is enough, and reading gives the whole word. S, as in the
        // Portuguese sim, is not accepted.
        QTest::newRow("boolean prefix") << FieldType::Boolean << 0 << 0 << "t"
                                        << "True"
                                        << "";
        QTest::newRow("boolean refused") << FieldType::Boolean << 0 << 0 << "S"
                                         << ""
                                         << "'S' não é um valor lógico válido para o campo \"Valor\".";
        // The size counts characters: three fit in a field of size 3 and the fourth is refused,
        // never cut off.
        QTest::newRow("text at its size") << FieldType::String << 3 << 0 << "ABC"
                                          << "ABC"
                                          << "";
        QTest::newRow("text beyond its size refused")
            << FieldType::String << 3 << 0 << "ABCD"
            << ""
            << "O campo \"Valor\" aceita até 3 caracteres; o texto informado tem 4.";
        QTest::newRow("fixed text beyond its size refused")
            << FieldType::FixedChar << 2 << 0 << "ABC"
            << ""
            << "O campo \"Valor\" aceita até 2 caracteres; o texto informado tem 3.";
        // Characters such as the euro sign and curly quotes exist in Windows-1252 and pass
        // unchanged. Size 0 sets no limit here, as the text has eleven characters.
        QTest::newRow("Windows-1252 text") << FieldType::String << 0 << 0 << "€ “x” – ção"
                                           << "€ “x” – ção"
                                           << "";
        // An emoji takes two QChar units in a QString, yet the message has to show it as one
        // character with its full code, U+1F600.
        QTest::newRow("emoji refused") << FieldType::String << 0 << 0 << "ok 😀"
                                       << ""
                                       << "O campo \"Valor\" não aceita o caractere \"😀\" (U+1F600), "
                                          "que não existe na página de código Windows-1252.";
        // Both Ł and ź are missing from the code page; the message names the first one met.
        QTest::newRow("letter outside the code page refused")
            << FieldType::Memo << 0 << 0 << "Łódź"
            << ""
            << "O campo \"Valor\" não aceita o caractere \"Ł\" (U+0141), "
               "que não existe na página de código Windows-1252.";
        // For a number an empty text is not an error but means no value, and the field becomes
        // null.
        QTest::newRow("empty text clears a number") << FieldType::Integer << 0 << 0 << ""
                                                    << ""
                                                    << "";
    }

    void fieldConversions()
    {
        QFETCH(FieldType, type);
        QFETCH(int, size);
        QFETCH(int, scale);
        QFETCH(QString, input);
        QFETCH(QString, text);
        QFETCH(QString, error);

        auto table = typedTable(type, size, 18, scale);
        Field &field = table->fieldByName(u"VALUE");
        field.setDisplayLabel(u"Valor"_s); // refusals name the field by its caption
        // Both outcomes are settled here. If the value is accepted, the row must expect no error;
        // if it is refused, the message must match, which also fails a row that expected none. A
        // refused value must leave the field null, as it was.
        try {
            field.setAsString(input);
            QVERIFY2(error.isEmpty(), "accepted a value it should refuse");
            QCOMPARE(field.asString(), text);
            // In these rows an empty text and a null field always go together.
            QCOMPARE(field.isNull(), text.isEmpty());
        } catch (const Exception &refused) {
            QCOMPARE(refused.message(), error);
            QVERIFY(field.isNull());
        }
    }

    // A mask that saves literals lays a value's fields into its own.
    void displayTextMatchesMaskFieldsByLiterals()
    {
        auto table = typedTable(FieldType::String, 10, 0, 0);
        Field &field = table->fieldByName(u"VALUE");
        // The value is split at the slashes: 15, 3 and 2024. The month has one digit for two
        // places, so a blank fills the place on its left and the year still lands behind its own
        // slash.
        field.setEditMask(u"!99/99/9999;1;_"_s);
        field.setAsString(u"15/3/2024"_s);
        QCOMPARE(field.displayText(), u"15/ 3/2024"_s);
        // The part before the hyphen has room for three characters, so 01310 is shown as 013. The
        // rest does not spill over, and 100 keeps its place behind the hyphen.
        field.setEditMask(u"AAA-aaa;1;*"_s);
        field.setAsString(u"01310-100"_s);
        QCOMPARE(field.displayText(), u"013-100"_s);
    }

    // As the rounding routine does: 1.005 is 1.01, not the binary 1.00.
    void doublesToNumericRoundOnTheirDecimalText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<Numeric>("stored");
        // The expected values are written as a whole number and a count of decimals: Numeric(101,
        // 2) is 1.01. The double nearest to 1.005 lies slightly below it, so rounding the binary
        // value would give 1.00.
        QTest::newRow("1.005") << 1.005 << Numeric(101, 2);
        QTest::newRow("2.675") << 2.675 << Numeric(268, 2);
        QTest::newRow("0.285") << 0.285 << Numeric(29, 2);
        // A half is rounded away from zero, so the negative value mirrors the positive one. 1.0049
        // lies below the half in its decimal text too and stays at 1.00.
        QTest::newRow("negative") << -1.005 << Numeric(-101, 2);
        QTest::newRow("below half") << 1.0049 << Numeric(100, 2);
        // The result has fifteen digits, which fills the precision of 15 given to the field.
        QTest::newRow("large") << 1234567890123.455 << Numeric(123456789012346, 2);
    }
    void doublesToNumericRoundOnTheirDecimalText()
    {
        QFETCH(double, value);
        QFETCH(Numeric, stored);
        auto table = typedTable(FieldType::Numeric, 0, 15, 2);
        Field &field = table->fieldByName(u"VALUE");
        field.setAsFloat(value);
        QCOMPARE(field.asNumeric().scaled(), stored.scaled());
    }

    void typedAccessors()
    {
        auto table = typedTable(FieldType::Numeric, 0, 15, 2);
        Field &value = table->fieldByName(u"VALUE");
        // The sum is a little more than 0.3 in binary; the field keeps two decimals and so holds
        // exactly 0.30. The currency form has four decimals, hence 3000, and the integer form
        // drops the fraction.
        value.setAsFloat(0.1 + 0.2);
        QCOMPARE(value.asNumeric(), Numeric(30, 2));
        QCOMPARE(value.asCurrency(), Numeric(3000, 4));
        QCOMPARE(value.asInteger(), 0);
        value.setAsNumeric(Numeric(-12345, 3)); // -12.345 rounds half away from zero
        QCOMPARE(value.asNumeric(), Numeric(-1235, 2));
        QCOMPARE(value.asFloat(), -12.35);

        auto dates = typedTable(FieldType::Date, 0, 0, 0);
        Field &date = dates->fieldByName(u"VALUE");
        // A date field keeps the day and drops the time, so 23:59 comes back as 00:00 of the same
        // day and does not round up to the next.
        date.setAsDateTime(QDateTime(QDate(2024, 3, 15), QTime(23, 59)));
        QCOMPARE(date.value(), QVariant(QDate(2024, 3, 15)));
        QCOMPARE(date.asDateTime(), QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
        date.clear();
        QVERIFY(date.asDateTime().isNull());
    }

    void displayAndEditText()
    {
        auto table = typedTable(FieldType::Float, 0, 0, 0);
        Field &value = table->fieldByName(u"VALUE");
        value.setAsFloat(1234.5);
        value.setDisplayFormat(u"###,##0.00"_s);
        QCOMPARE(value.displayText(), u"1.234,50"_s);
        QCOMPARE(value.text(), u"1.234,50"_s); // Delphi edits through the display format
        // Once an edit format is set, text() follows it and displayText() keeps the display
        // format. Until then both give 1.234,50.
        value.setEditFormat(u"0.00"_s);
        QCOMPARE(value.text(), u"1234,50"_s);
        // What is shown can be typed back: the thousands point in 1.234,50 is read as grouping,
        // and the value is again 1234.5.
        value.setText(value.displayText());
        QCOMPARE(value.asFloat(), 1234.5);
        // The callback takes over both texts and is told which one is wanted. It works from
        // asString, so the formats set above no longer show: 1234,5 and not 1.234,50.
        value.setOnGetText(
            [](const Field &field, bool display) { return display ? u"R$ "_s + field.asString() : field.asString(); });
        QCOMPARE(value.displayText(), u"R$ 1234,5"_s);

        auto texts = typedTable(FieldType::String, 11, 0, 0);
        Field &cpf = texts->fieldByName(u"VALUE");
        // The 0 in the second part of the mask means that literals are not part of the value. The
        // points and the hyphen appear on display, while the edit text keeps the eleven bare
        // digits.
        cpf.setEditMask(u"000\\.000\\.000\\-00;0;_"_s);
        cpf.setAsString(u"52998224725"_s);
        QCOMPARE(cpf.displayText(), u"529.982.247-25"_s);
        QCOMPARE(cpf.text(), u"52998224725"_s);
        // This is the number field from the first half of the test: it takes the decimal comma but
        // no letter.
        QVERIFY(!table->fieldByName(u"VALUE").isValidChar(u'x'));
        QVERIFY(table->fieldByName(u"VALUE").isValidChar(u','));
    }

    void dateTimeDisplayFormat_data()
    {
        QTest::addColumn<FieldType>("type");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("displayFormat");
        QTest::addColumn<QString>("displayText");
        QTest::addColumn<QString>("text");

        const QString afternoon = u"15/03/2024 14:05:09"_s;
        // Without a display format both texts take the short form. In the rows that have one, only
        // displayText changes; the text for editing stays as it was.
        QTest::newRow("date") << FieldType::Date << "15/03/2024"
                              << ""
                              << "15/03/2024"
                              << "15/03/2024";
        // The quoted part is copied as it stands; without the quotes its d would be taken for the
        // day.
        QTest::newRow("date formatted") << FieldType::Date << "15/03/2024"
                                        << "dddd, d 'de' mmmm" << u"sexta-feira, 15 de março"_s << "15/03/2024";
        QTest::newRow("time") << FieldType::Time << "14:05:09"
                              << ""
                              << "14:05:09"
                              << "14:05:09";
        QTest::newRow("time formatted") << FieldType::Time << "14:05:09"
                                        << "hh:mm"
                                        << "14:05"
                                        << "14:05:09";
        // A time has no date of its own, so a format that asks for one shows 30/12/1899, the day
        // zero of Delphi's date values.
        QTest::newRow("time dated 30/12/1899") << FieldType::Time << "14:05:09"
                                               << "c"
                                               << "30/12/1899 14:05:09"
                                               << "14:05:09";
        QTest::newRow("date-time") << FieldType::DateTime << afternoon << "" << afternoon << afternoon;
        QTest::newRow("date-time at midnight") << FieldType::DateTime << "15/03/2024"
                                               << ""
                                               << "15/03/2024"
                                               << "15/03/2024";
        QTest::newRow("c") << FieldType::DateTime << afternoon << "c" << afternoon << afternoon;
        QTest::newRow("c at midnight") << FieldType::DateTime << "15/03/2024"
                                       << "c"
                                       << "15/03/2024"
                                       << "15/03/2024";
        // The same letters mean the month after dd and the minutes after hh, which gives 03 in the
        // first place and 05 in the second.
        QTest::newRow("date-time formatted") << FieldType::DateTime << afternoon << "dd/mm/yy hh:mm"
                                             << "15/03/24 14:05" << afternoon;
        // A null value shows as an empty text even when a format is set.
        QTest::newRow("empty date") << FieldType::DateTime << ""
                                    << "dd/mm/yyyy"
                                    << ""
                                    << "";
    }

    // Delphi's TDateTimeField: displayText through DisplayFormat; text in the short forms.
    void dateTimeDisplayFormat()
    {
        QFETCH(FieldType, type);
        QFETCH(QString, input);
        QFETCH(QString, displayFormat);

        auto table = typedTable(type, 0, 0, 0);
        Field &field = table->fieldByName(u"VALUE");
        field.setAsString(input);
        field.setDisplayFormat(displayFormat);
        // QTEST compares with the column of that name in the current row, which is why these two
        // columns are not fetched above.
        QTEST(field.displayText(), "displayText");
        QTEST(field.text(), "text");
    }

    void validateListenerRefusesTheValue()
    {
        auto table = namesTable({ u"A"_s });
        Field &name = table->fieldByName(u"NAME");
        QStringList changes;
        // The callback already sees the new value through the field. When it throws, the field
        // goes back to the value it had before, here "good".
        name.addValidateCallback([](Field &field) {
            if (field.asString() == u"bad")
                throw Exception(u"nome inválido"_s);
        });
        connect(&name, &Field::change, this, [&changes](Field *field) { changes.append(field->asString()); });
        table->edit();
        name.setAsString(u"good"_s);
        QVERIFY_THROWS_EXCEPTION(Exception, name.setAsString(u"bad"_s));
        QCOMPARE(name.asString(), u"good"_s);
        // The change signal is sent after the check, so the refused value never reaches its
        // receivers.
        QCOMPARE(changes, QStringList{ u"good"_s });
    }

    void writingNeedsEditMode()
    {
        auto table = namesTable({ u"A"_s });
        // The error messages start with the object name, so a name is set to make the expected
        // text definite.
        table->setObjectName(u"TClientes"_s);
        try {
            table->fieldByName(u"NAME").setAsString(u"X"_s);
            QFAIL("wrote in browse mode");
        } catch (const Exception &error) {
            QCOMPARE(error.message(), u"TClientes: Dataset not in edit or insert mode"_s);
        }
        try {
            table->fieldByName(u"MISSING");
            QFAIL("found a missing field");
        } catch (const Exception &error) {
            QCOMPARE(error.message(), u"TClientes: Field 'MISSING' not found"_s);
        }
        // Edit state alone is not enough: a read-only field still refuses the value.
        table->fieldByName(u"NAME").setReadOnly(true);
        table->edit();
        QVERIFY_THROWS_EXCEPTION(Exception, table->fieldByName(u"NAME").setAsString(u"X"_s));
    }

    void calculatedAndLookupFields()
    {
        // Declared before orders, which keeps a plain pointer to it in its lookup definition and
        // so must be destroyed first.
        auto cities = std::make_unique<MemTable>();
        cities->fieldDefs().add(u"CODCID"_s, FieldType::String, 7);
        cities->fieldDefs().add(u"DS_CIDADE"_s, FieldType::String, 60);
        cities->createTable();
        cities->open();
        for (const auto &[code, name] :
             { std::pair(u"3550308"_s, u"São Paulo"_s), std::pair(u"3304557"_s, u"Rio de Janeiro"_s) }) {
            cities->append();
            cities->fieldByName(u"CODCID").setAsString(code);
            cities->fieldByName(u"DS_CIDADE").setAsString(name);
            cities->post();
        }

        MemTable orders;
        orders.fieldDefs().add(u"QTD"_s, FieldType::Integer);
        orders.fieldDefs().add(FieldDef{ u"PRECO"_s, FieldType::Numeric, 0, 15, 2 });
        orders.fieldDefs().add(u"CODCID"_s, FieldType::String, 7);
        orders.createTable();
        // Fields of these two kinds are added after the table is created and before it is opened.
        // The end of the test shows that adding one to an open table throws.
        orders.addCalculatedField(FieldDef{ u"TOTAL"_s, FieldType::Numeric, 0, 15, 2 });
        orders.addLookupField(FieldDef{ u"CIDADE"_s, FieldType::String, 60 },
                              LookupDef{ u"CODCID"_s, cities.get(), u"CODCID"_s, u"DS_CIDADE"_s });
        QList<DataSetState> statesSeen;
        orders.addCallback(DataSetCallback::CalcFields, [&statesSeen](DataSet &set) {
            statesSeen.append(set.state());
            const Numeric price = set.fieldByName(u"PRECO").asNumeric();
            // The price is multiplied as a whole number of hundredths, so no binary fraction comes
            // in: 10,25 is 1025, three times that is 3075, and with two decimals this reads 30,75.
            set.fieldByName(u"TOTAL").setAsNumeric(Numeric(price.scaled() * set.fieldByName(u"QTD").asInteger(), 2));
        });
        orders.open();
        orders.append();
        orders.fieldByName(u"QTD").setAsInteger(3);
        orders.fieldByName(u"PRECO").setAsString(u"10,25"_s);
        QCOMPARE(orders.fieldByName(u"TOTAL").asString(), u"30,75"_s); // recalculated while editing
        // The lookup field follows its key at once, while the record is still being edited, and
        // keeps the city after the post.
        orders.fieldByName(u"CODCID").setAsString(u"3304557"_s);
        QCOMPARE(orders.fieldByName(u"CIDADE").asString(), u"Rio de Janeiro"_s);
        orders.post();
        QCOMPARE(orders.fieldByName(u"CIDADE").asString(), u"Rio de Janeiro"_s);
        // Needed before the next check, since all_of is also true for an empty list. The callback
        // must see the state CalcFields, although the table is in insert or browse state for
        // everyone else.
        QVERIFY(!statesSeen.isEmpty());
        QVERIFY(std::all_of(statesSeen.cbegin(), statesSeen.cend(),
                            [](DataSetState state) { return state == DataSetState::CalcFields; }));
        QCOMPARE(orders.state(), DataSetState::Browse);
        // The callback could write TOTAL, but outside the calculation the field cannot be
        // modified.
        QVERIFY(!orders.fieldByName(u"TOTAL").canModify());
        QVERIFY_THROWS_EXCEPTION(Exception, orders.addLookupField(FieldDef{ u"X"_s }, LookupDef{}));
    }

    void locate_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<LocateOptions>("options");
        QTest::addColumn<QString>("found");

        const LocateOptions both = LocateOption::CaseInsensitive | LocateOption::PartialKey;
        QTest::newRow("exact") << "São Paulo" << LocateOptions() << "São Paulo";
        QTest::newRow("case differs") << "SÃO PAULO" << LocateOptions() << "";
        QTest::newRow("case-insensitive") << "SÃO PAULO" << LocateOptions(LocateOption::CaseInsensitive) << "São Paulo";
        // The two options work separately. PartialKey still respects case, so "sÃo" does not match
        // "São Paulo"; CaseInsensitive still wants the whole value, so the beginning alone is not
        // enough.
        QTest::newRow("prefix alone") << "sÃo" << LocateOptions(LocateOption::PartialKey) << "";
        QTest::newRow("case-insensitive alone") << "sÃo" << LocateOptions(LocateOption::CaseInsensitive) << "";
        QTest::newRow("both options") << "sÃo" << both << "São Paulo";
        // Three of the names start with S; the search runs from the first row down and stops at
        // Santos.
        QTest::newRow("partial finds the first") << "s" << both << "Santos";
        QTest::newRow("miss") << "Curitiba" << both << "";
    }

    void locate()
    {
        QFETCH(QString, value);
        QFETCH(LocateOptions, options);
        QFETCH(QString, found);

        auto table = namesTable({ u"Rio de Janeiro"_s, u"Santos"_s, u"São Paulo"_s, u"Salvador"_s });
        // Starting from the last row shows that the search does not begin at the cursor, and makes
        // a miss easy to tell, since Salvador must then still be current.
        table->last();
        QCOMPARE(table->locate(u"NAME", value, options), !found.isEmpty());
        QCOMPARE(currentName(*table), found.isEmpty() ? u"Salvador"_s : found); // a miss stays
    }

    void locateSeveralFieldsAndLookup()
    {
        auto table = namesTable({ u"A"_s, u"B"_s, u"B"_s });
        // B occurs twice, so the second field decides and record 3 is found. The ID is given as
        // text and compared as a number.
        QVERIFY(table->locate(u"NAME;ID", QVariantList{ u"B"_s, u"3"_s }));
        QCOMPARE(table->recNo(), 3);
        table->first();
        QCOMPARE(table->lookup(u"ID", 2, u"NAME"), QVariant(u"B"_s));
        // One result field gives its bare value, several give a list in the order asked for. A key
        // that is not found gives an invalid variant.
        QCOMPARE(table->lookup(u"NAME", u"B"_s, u"ID;NAME"), QVariant(QVariantList{ 2, u"B"_s }));
        QVERIFY(!table->lookup(u"ID", 9, u"NAME").isValid());
        // Unlike locate, lookup leaves the cursor where it was, even after finding its row.
        QCOMPARE(table->recNo(), 1);
        // A text that is no integer cannot be compared with ID; this is an error and not simply a
        // miss.
        QVERIFY_THROWS_EXCEPTION(Exception, table->locate(u"ID", u"x"_s));
    }

    void bookmarks()
    {
        auto table = namesTable({ u"A"_s, u"B"_s, u"C"_s });
        table->setRecNo(2);
        const Bookmark b = table->bookmark();
        table->last();
        QVERIFY(table->bookmarkValid(b));
        table->gotoBookmark(b);
        QCOMPARE(currentName(*table), u"B"_s);
        // A bookmark stands for a row and not for a position. C now has record number 2, but the
        // bookmark of B must not lead to it.
        table->deleteRecord();
        QVERIFY(!table->bookmarkValid(b));
        QVERIFY_THROWS_EXCEPTION(Exception, table->gotoBookmark(b));
        QVERIFY(!table->bookmarkValid(Bookmark()));
    }

    void eofAndBof()
    {
        auto table = namesTable({ u"A"_s, u"B"_s });
        // Right after opening, the cursor is on the first row with bof set. Standing on the last
        // row does not set eof; a move beyond it does, and without that the loop below would miss
        // B.
        QVERIFY(table->bof() && !table->eof());
        QStringList walked;
        for (table->first(); !table->eof(); table->next())
            walked.append(currentName(*table));
        QCOMPARE(walked, QStringList({ u"A"_s, u"B"_s }));
        // From B there is one row to go back, so the answer is -1 and not -5. The return value is
        // the distance really covered.
        QCOMPARE(table->moveBy(-5), -1);
        QVERIFY(table->bof());

        auto empty = namesTable({});
        // An empty table is at both ends at once. Its record number is 0, moves cover no distance,
        // and deleting throws.
        QVERIFY(empty->bof() && empty->eof() && empty->isEmpty());
        QCOMPARE(empty->recNo(), 0);
        QCOMPARE(empty->moveBy(1), 0);
        QVERIFY_THROWS_EXCEPTION(Exception, empty->deleteRecord());
    }

    void rowsAreFetchedOnDemand()
    {
        GeneratedRows rows(1000);
        rows.open();
        // Opening reads a single row, enough to tell whether there are any.
        QCOMPARE(rows.fetched, 1);
        QVERIFY(!rows.isEmpty());
        rows.moveBy(9);
        // Nine rows on from the first is row ten, and no more than that is read. Going back to the
        // first row reads nothing again.
        QCOMPARE(rows.fetched, 10);
        QCOMPARE(rows.fieldByName(u"N").asInteger(), 10);
        rows.first();
        QCOMPARE(rows.fetched, 10);
        QVERIFY(!rows.allRowsFetched());
        QCOMPARE(rows.fetchMore(5), 5);
        // The count can be known only by reading to the end, so asking for it fetches the
        // remaining rows. Avoid it where rows should stay unread.
        QCOMPARE(rows.recordCount(), 1000);
        QCOMPARE(rows.fetched, 1000);
        QVERIFY(rows.allRowsFetched());
        rows.refresh(); // again from the source, on the same record number
        QCOMPARE(rows.recNo(), 1);
        // A refresh discards the rows and starts again, reading just as far as the record number
        // it returns to. On record 1 that is one row.
        QCOMPARE(rows.fetched, 1);
        rows.setRecNo(500);
        rows.refresh();
        QCOMPARE(rows.fieldByName(u"N").asInteger(), 500);
    }

    void rowReadAgainFromTheSource()
    {
        RereadRows rows(3);
        rows.open();
        DataSource source(&rows);
        int changes = 0;
        connect(&source, &DataSource::dataChange, this, [&changes](DataSource *, Field *) { ++changes; });
        // Replaces the values of the current record, so controls must be told, and once only.
        rows.reread(0, { 7 });
        QCOMPARE(rows.fieldByName(u"N").asInteger(), 7);
        QCOMPARE(changes, 1);
        // Such a variant is valid by itself although it is null. The field has to turn it into an
        // invalid one, so that a null looks the same wherever it came from.
        rows.reread(0, { QVariant(QMetaType::fromType<int>()) }); // a typed NULL, as Firebird gives it
        QVERIFY(rows.fieldByName(u"N").isNull());
        QVERIFY(!rows.fieldByName(u"N").value().isValid());
    }

    void masterScrollRereadsTheDetail()
    {
        auto customers = namesTable({ u"Ana"_s, u"Bia"_s, u"Caio"_s });
        DataSource customerSource(customers.get());
        MemTable phones;
        phones.fieldDefs().add(u"ID_PESSOA"_s, FieldType::Integer);
        phones.fieldDefs().add(u"NUMERO"_s, FieldType::String, 20);
        phones.createTable();
        phones.open();
        // The phones are stored out of order, 1 then 2 then 1, so that a correct result has to
        // come from selecting by owner. namesTable numbers the customers from 1.
        for (const auto &[owner, number] :
             { std::pair(1, u"1111"_s), std::pair(2, u"2222"_s), std::pair(1, u"1112"_s) }) {
            phones.append();
            phones.fieldByName(u"ID_PESSOA").setAsInteger(owner);
            phones.fieldByName(u"NUMERO").setAsString(number);
            phones.post();
        }
        int scrolls = 0;
        connect(&phones, &DataSet::afterScroll, this, [&scrolls](DataSet *) { ++scrolls; });
        phones.setMasterFields(u"ID"_s);
        phones.setDetailFields(u"ID_PESSOA"_s);
        // Naming the master last lets the detail be read with both field lists in place. From here
        // on the phones shown are those of the current customer.
        phones.setMasterSource(&customerSource);
        QCOMPARE(columnText(phones, u"NUMERO"), u"1111,1112"_s);

        customers->next();
        QCOMPARE(columnText(phones, u"NUMERO"), u"2222"_s);
        customers->next();
        // The third customer has no phones, so the detail is empty while its rows remain stored,
        // as the return to the first customer shows.
        QVERIFY(phones.isEmpty());
        scrolls = 0;
        customers->first();
        QCOMPARE(columnText(phones, u"NUMERO"), u"1111,1112"_s);
        QCOMPARE(phones.recNo(), 1);
        // Reading the detail again counts as one scroll, however many rows come in.
        QCOMPARE(scrolls, 1);

        // A master's field shown otherwise (its label, its mask) is no new
        // record: the detail is not read again.
        phones.next();
        // The detail now stands on its second row. If it were read again it would go back to row 1
        // and report a scroll, so the two checks below would notice.
        scrolls = 0;
        customers->fieldByName(u"ID").setDisplayLabel(u"Código"_s);
        customers->fieldByName(u"NAME").setEditMask(u">aaaa;0;_"_s);
        QCOMPARE(phones.recNo(), 2);
        QCOMPARE(scrolls, 0);

        // Nor is the master going into edit: the detail keeps its row. A
        // master field changed in the edit reads it again.
        customers->edit();
        QCOMPARE(phones.recNo(), 2);
        QCOMPARE(scrolls, 0);
        customers->fieldByName(u"NAME").setAsString(u"Ana Maria"_s);
        QCOMPARE(phones.recNo(), 2);
        // ID is the field the detail is linked by, so even an unsaved change selects other phones.
        // Cancelling brings back ID 1 and with it the first list.
        customers->fieldByName(u"ID").setAsInteger(2);
        QCOMPARE(columnText(phones, u"NUMERO"), u"2222"_s);
        customers->cancel();
        QCOMPARE(columnText(phones, u"NUMERO"), u"1111,1112"_s);
        phones.next();
        scrolls = 0;

        // While the master's controls are disabled the detail does not follow.
        customers->disableControls();
        customers->next();
        QCOMPARE(columnText(phones, u"NUMERO"), u"1111,1112"_s);
        customers->enableControls();
        // Enabling the controls makes up for the move that was held back, and the detail goes to
        // the second customer.
        QCOMPARE(columnText(phones, u"NUMERO"), u"2222"_s);

        // The master moving posts the detail's pending edit.
        phones.edit();
        phones.fieldByName(u"NUMERO").setAsString(u"2223"_s);
        // The detail's edit is posted on leaving the second customer; coming back to that customer
        // then shows 2223 as a stored row.
        customers->first();
        customers->next();
        QCOMPARE(columnText(phones, u"NUMERO"), u"2223"_s);

        customers->close();
        QVERIFY(phones.isEmpty());
        // The source given is the one on customers itself, so the table would become its own
        // master. Such a circle is refused.
        QVERIFY_THROWS_EXCEPTION(Exception, customers->setMasterSource(&customerSource));
    }

    // A master that goes away cancels the pending rows below it, its
    // detail's and that detail's own, deepest first: none is posted, nor
    // one whose master only read its rows again.
    void masterGoneCancelsEveryLevelBelow_data()
    {
        QTest::addColumn<bool>("orderInInsert");
        QTest::newRow("detail browsing, its detail in insert") << false;
        QTest::newRow("both in insert") << true;
    }
    void masterGoneCancelsEveryLevelBelow()
    {
        QFETCH(bool, orderInInsert);
        auto customers = namesTable({ u"Ana"_s });
        DataSource customerSource(customers.get());
        // Built after the source, so it is destroyed before it and its link never outlives it.
        OrdersAndItems chain(customerSource);
        QStringList events;
        for (DataSet *set : { static_cast<DataSet *>(&chain.orders), static_cast<DataSet *>(&chain.items) }) {
            connect(set, &DataSet::afterPost, this, [&events, set] { events += set->objectName() + u" posted"_s; });
            connect(set, &DataSet::afterCancel, this,
                    [&events, set] { events += set->objectName() + u" cancelled"_s; });
        }
        if (orderInInsert) {
            // A new order with number 11 has no items stored, and the item appended below it hangs
            // on an order that is itself not yet posted.
            chain.orders.append();
            chain.orders.fieldByName(u"ID_PEDIDO").setAsInteger(11);
        }
        chain.items.append();
        chain.items.fieldByName(u"NAME").setAsString(u"Cadeira"_s);

        // Destroys the master while rows are pending below it. The source stays, now without a
        // data set.
        customers.reset();
        const QStringList cancelled = orderInInsert ? QStringList{ u"items cancelled"_s, u"orders cancelled"_s }
                                                    : QStringList{ u"items cancelled"_s };
        // The comparison covers the order as well as the content: the items are cancelled before
        // the orders they belong to, and a post at any level would appear in the list.
        QCOMPARE(events, cancelled);
        QVERIFY(chain.orders.isEmpty());
        QVERIFY(chain.items.isEmpty());
        // With the masters detached, the stored rows are just those of the setup; neither order 11
        // nor Cadeira was saved.
        QCOMPARE(chain.allRows(), u"10 | Mesa"_s);
    }

    // What a detail raises while its master is being destroyed is logged;
    // it cannot leave the destructor.
    void failureWhileMasterIsDestroyedIsLogged()
    {
        auto customers = namesTable({ u"Ana"_s });
        customers->setObjectName(u"customers"_s);
        DataSource customerSource(customers.get());
        OrdersAndItems chain(customerSource);
        const int refusal = chain.items.addCallback(DataSetCallback::BeforeCancel,
                                                    [](DataSet &) { throw Exception(u"cancelamento recusado"_s); });
        int posts = 0;
        connect(&chain.items, &DataSet::afterPost, this, [&posts] { ++posts; });
        chain.items.append();
        chain.items.fieldByName(u"NAME").setAsString(u"Cadeira"_s);

        // Has to be announced before the message appears. It also makes the test fail if the
        // warning never comes, so it checks the logging as well as keeping the output quiet.
        QTest::ignoreMessage(QtWarningMsg, "While customers was destroyed: cancelamento recusado");
        customers.reset();
        QCOMPARE(posts, 0);
        // The refusal is removed before allRows detaches the masters, so that cancelling the
        // pending row cannot throw again. The last check shows that this step did not post the row
        // either.
        chain.items.removeCallback(refusal);
        QCOMPARE(chain.allRows(), u"10 | Mesa"_s);
        QCOMPARE(posts, 0);
    }

    void dataSourceFollowsTheDataSet()
    {
        auto table = namesTable({ u"A"_s, u"B"_s });
        DataSource source(table.get());
        QStringList log;
        connect(&source, &DataSource::stateChange, this,
                [&log](DataSource *s) { log.append(u"state "_s + QString::number(int(s->state()))); });
        connect(&source, &DataSource::dataChange, this, [&log](DataSource *, Field *field) {
            log.append(field ? u"data "_s + field->fieldName() : u"data"_s);
        });
        connect(&source, &DataSource::updateData, this, [&log](DataSource *) { log.append(u"update"_s); });

        table->next();
        table->edit();
        table->fieldByName(u"NAME").setAsString(u"X"_s);
        table->post();
        // The move gives the first "data". Edit gives state 2 and "data", and writing the field
        // gives "data NAME". The post first asks controls for pending input with "update", then
        // reports the data and state 1. The numbers are the values of DataSetState.
        QCOMPARE(
            log,
            QStringList({ u"data"_s, u"state 2"_s, u"data"_s, u"data NAME"_s, u"update"_s, u"data"_s, u"state 1"_s }));

        log.clear();
        table->disableControls();
        QVERIFY(table->controlsDisabled());
        table->first();
        table->next();
        QVERIFY(log.isEmpty());
        table->enableControls();
        // However many moves were made while the controls were disabled, a single notice follows
        // when they are enabled again.
        QCOMPARE(log, QStringList{ u"data"_s });

        log.clear();
        source.setAutoEdit(false);
        // With autoEdit off, a request for editing that comes through the source has no effect.
        // The data set could still be put in edit directly.
        source.edit();
        QCOMPARE(table->state(), DataSetState::Browse);
        source.setEnabled(false);
        // A disabled source reports itself as inactive, though the table behind it is still open
        // and browsing.
        QCOMPARE(source.state(), DataSetState::Inactive);
        QCOMPARE(log, QStringList{ u"state 0"_s });
    }

    void fieldDataLinkBindsOneField()
    {
        auto table = namesTable({ u"A"_s, u"B"_s });
        DataSource source(table.get());
        QObject control;
        control.setObjectName(u"edNome"_s);

        FieldDataLink link;
        link.setControl(&control);
        QString shown;
        QString typed;
        int focusRequests = 0;
        // This can be called while no field is bound yet, so it has to allow for a null field.
        link.setOnDataChange([&] { shown = link.field() ? link.field()->text() : QString(); });
        link.setOnUpdateData([&] { link.field()->setText(typed); });
        link.setFocusHandler([&] {
            ++focusRequests;
            return true;
        });
        // The source comes first and the field name second; once both are known the link reports
        // its data, and the control shows the first row without a move.
        link.setDataSource(&source);
        link.setFieldName(u"NAME"_s);
        QCOMPARE(shown, u"A"_s);

        table->next();
        QCOMPARE(shown, u"B"_s);
        QVERIFY(!link.isEditing());
        QVERIFY(link.edit());
        QCOMPARE(table->state(), DataSetState::Edit);

        // The control's pending text reaches the field when the record is posted.
        typed = u"Bruno"_s;
        // Typing does not touch the field, it only marks the link. On post the marked link runs
        // its update callback, which writes the typed text, and the mark is then cleared.
        link.setModified();
        table->post();
        QCOMPARE(currentName(*table), u"Bruno"_s);
        QVERIFY(!link.isModified());

        // Esc: reset shows the field again.
        shown.clear();
        link.reset();
        QCOMPARE(shown, u"Bruno"_s);

        // A required field left empty asks its control for the focus.
        table->fieldByName(u"NAME").setRequired(true);
        table->append();
        table->fieldByName(u"ID").setAsInteger(3);
        QVERIFY_THROWS_EXCEPTION(Exception, table->post());
        QCOMPARE(focusRequests, 1);
        table->cancel();

        // A read-only link does not start an edit, even though the table and the field would allow
        // one.
        link.setReadOnly(true);
        QVERIFY(!link.canModify());
        QVERIFY(!link.edit());

        try {
            link.setFieldName(u"NOPE"_s);
            QFAIL("bound a missing field");
        } catch (const Exception &error) {
            // With a control set, the message starts with the name of the control, so the user of
            // a form can tell which one is wrongly bound.
            QCOMPARE(error.message(), u"edNome: Field 'NOPE' not found"_s);
        }
    }

    void dataLinkWindow()
    {
        QStringList names;
        for (char c = 'A'; c <= 'J'; ++c)
            names.append(QString(QLatin1Char(c)));
        auto table = namesTable(names);
        DataSource source(table.get());
        DataLink link;
        // The link shows three of the ten rows at a time, as a grid of three lines would.
        // activeRecord counts from 0 within that window.
        link.setBufferCount(3);
        link.setDataSource(&source);
        QCOMPARE(link.recordCount(), 3);
        QCOMPARE(link.activeRecord(), 0);

        table->setRecNo(5);
        // The window covered records 1 to 3. To show record 5 it moves on to 3 to 5, which puts E
        // on its last line.
        QCOMPARE(link.activeRecord(), 2); // the window moved just enough
        link.setActiveRecord(0);
        QCOMPARE(currentName(*table), u"C"_s);
        link.setActiveRecord(2);
        QCOMPARE(currentName(*table), u"E"_s);

        table->last();
        // On the last record the window covers 8 to 10; it stays full and does not run past the
        // end.
        QCOMPARE(link.activeRecord(), 2);
        QCOMPARE(link.recordCount(), 3);
    }
};

// Uses a QCoreApplication, so the tests of links and controls work with plain objects and need no
// display.
QTEST_GUILESS_MAIN(tst_DataSet)
#include "tst_dataset.moc"
