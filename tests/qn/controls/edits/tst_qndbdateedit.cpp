/*
 * Checks how a date edit bound to a date-time field treats the time of day, empty and impossible
 * dates, and the calendar. Each test starts from a new fixture whose DT holds 15/03/2024 14:30,
 * bound in init(). Input arrives by typing or by a calendar pick, puts the record in edit, and
 * reaches the field when the edit is left or the record is posted. The default kind shows the date
 * alone and keeps the field's time, while dkDateTime shows and writes both.
 */
#include "DataEditFixture.h"

#include "qn/controls/edits/QNDBDateEdit.h"
#include "qn/utils/QNClock.h"

using namespace Qt::StringLiterals;

class tst_QNDBDateEdit : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_data = std::make_unique<DataEditFixture>();
        m_edit = new TQNDBDateEdit;
        m_edit->setObjectName(u"edData"_s);
        m_data->show(m_edit);
        m_edit->setDataSource(&m_data->source);
        m_edit->setDataField(u"DT"_s);
    }

    void cleanup() { m_data.reset(); }

    void typedDateKeepsTheTime()
    {
        QCOMPARE(m_edit->text(), u"15/03/2024"_s);
        QCOMPARE(m_edit->dialogTitle(), u"Selecione a Data"_s);
        QVERIFY(m_edit->checkOnExit());
        retype(*m_edit, u"20052024"_s);
        QCOMPARE(m_data->query.state(), DataSetState::Edit);
        m_data->other->setFocus();
        // Only the date is replaced: leaving the edit writes 20/05/2024 with the 14:30 the field
        // already had.
        QTRY_COMPARE(m_data->query.fieldByName(u"DT").asDateTime(), QDateTime(QDate(2024, 5, 20), QTime(14, 30)));
        QCOMPARE(m_data->stored(u"DT"_s).toDateTime(), QDateTime(QDate(2024, 5, 20), QTime(14, 30)));
    }

    // Of the kind dkDateTime the time of day is shown and typed after the
    // date; left blank it is midnight, and a time that is none is refused.
    void dateAndTime_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDateTime>("stored"); // invalid: refused, the field as it was
        QTest::addColumn<QString>("shown");
        QTest::newRow("date and time") << u"20052024081505"_s << QDateTime(QDate(2024, 5, 20), QTime(8, 15, 5))
                                       << u"20/05/2024 08:15:05"_s;
        // Blank time digits count as 00:00:00 and replace the 14:30 in the field, unlike the
        // date-only kind, which keeps it.
        QTest::newRow("time left blank") << u"20052024"_s << QDateTime(QDate(2024, 5, 20), QTime(0, 0))
                                         << u"20/05/2024 00:00:00"_s;
        // Hour 25 makes the post throw; the edit goes on showing the typed text while the field
        // keeps its old value.
        QTest::newRow("no such time") << u"20052024251500"_s << QDateTime() << u"20/05/2024 25:15:00"_s;
    }
    void dateAndTime()
    {
        QFETCH(QString, typed);
        QFETCH(QDateTime, stored);
        m_edit->setKind(dkDateTime);
        QCOMPARE(m_edit->text(), u"15/03/2024 14:30:00"_s);
        m_edit->setCheckOnExit(false); // the post refuses a time that is none
        retype(*m_edit, typed);
        if (stored.isValid()) {
            QCOMPARE(m_data->stored(u"DT"_s).toDateTime(), stored); // posted
        } else {
            QVERIFY_THROWS_EXCEPTION(Exception, m_data->query.post());
            QCOMPARE(m_data->query.fieldByName(u"DT").asDateTime(), QDateTime(QDate(2024, 3, 15), QTime(14, 30)));
        }
        QTEST(m_edit->text(), "shown");
    }

    // A date picked in the calendar keeps the time shown.
    void pickedDateKeepsTheTimeShown()
    {
        m_edit->setKind(dkDateTime);
        // The calendar opens on the edit's own date, 15 March, so one Right selects the 16th and
        // Enter takes it.
        m_edit->DoClick();
        QTest::keyClick(m_edit, Qt::Key_Right); // the next day
        QTest::keyClick(m_edit, Qt::Key_Enter);
        QCOMPARE(m_edit->text(), u"16/03/2024 14:30:00"_s);
        QCOMPARE(m_data->query.fieldByName(u"DT").asDateTime(), QDateTime(QDate(2024, 3, 16), QTime(14, 30)));
    }

    void pickedDateKeepsTheTime()
    {
        m_edit->DoClick();
        QTest::keyClick(m_edit, Qt::Key_Right); // the next day
        QTest::keyClick(m_edit, Qt::Key_Enter);
        QCOMPARE(m_data->query.state(), DataSetState::Edit);
        QCOMPARE(m_data->query.fieldByName(u"DT").asDateTime(), QDateTime(QDate(2024, 3, 16), QTime(14, 30)));
        // The time stays out of sight in this kind, though the field still holds 14:30.
        QCOMPARE(m_edit->text(), u"16/03/2024"_s);
    }

    void pickRefusedWhileTheDataCannotChange()
    {
        // With the field read-only the pick is dropped whole: the dataset stays in Browse and the
        // text does not move to the 16th.
        m_data->query.fieldByName(u"DT").setReadOnly(true);
        m_edit->DoClick();
        QTest::keyClick(m_edit, Qt::Key_Right);
        QTest::keyClick(m_edit, Qt::Key_Enter);
        QCOMPARE(m_data->query.state(), DataSetState::Browse);
        QCOMPARE(m_edit->text(), u"15/03/2024"_s);
    }

    void emptyTextStoresNull()
    {
        m_edit->setFocus();
        m_edit->selectAll();
        QTest::keyClick(m_edit, Qt::Key_Delete);
        // Checked before stored() is called, because that call posts the record and so ends the
        // Edit state. The Delete key alone is enough to start the edit.
        QCOMPARE(m_data->query.state(), DataSetState::Edit);
        QVERIFY(m_data->stored(u"DT"_s).isNull());
    }

    void invalidDateRaisesInsteadOfClearing()
    {
        m_edit->setCheckOnExit(false); // the post still refuses it
        retype(*m_edit, u"31022024"_s);
        QVERIFY_THROWS_EXCEPTION(Exception, m_data->query.post());
        // The refused post leaves the old date and time in the field; an impossible date is not
        // taken for an empty one, which would store null.
        QCOMPARE(m_data->query.fieldByName(u"DT").asDateTime(), QDateTime(QDate(2024, 3, 15), QTime(14, 30)));
    }

    void onlyDigitsAndTheSeparator()
    {
        m_edit->setFocus();
        m_edit->setCursorPosition(0);
        QTest::keyClick(m_edit, Qt::Key_A, Qt::NoModifier); // refused, the record stays as it is
        QCOMPARE(m_edit->text(), u"15/03/2024"_s);
        QCOMPARE(m_data->query.state(), DataSetState::Browse);
        QTest::keyClicks(m_edit, u"/"_s); // accepted, but does not edit
        QCOMPARE(m_data->query.state(), DataSetState::Browse);
    }

    void defaultTodayFillsAnEmptyFieldOnEdit()
    {
        const QNClock::Fixed clock(QDateTime(QDate(2026, 12, 14), QTime(9, 15)));
        m_edit->setDefaultToday(true);
        // The first edit finds DT filled, so it is cleared and posted to leave a record with a
        // null date. The second edit then finds it empty and fills it from the fixed clock,
        // 14/12/2026 with the time 09:15, although the control shows only the date.
        m_data->query.edit();
        m_data->query.fieldByName(u"DT").clear();
        m_data->query.post();
        m_data->query.edit();
        QCOMPARE(m_data->query.fieldByName(u"DT").asDateTime(), QDateTime(QDate(2026, 12, 14), QTime(9, 15)));
        QCOMPARE(m_edit->text(), u"14/12/2026"_s);
    }

private:
    std::unique_ptr<DataEditFixture> m_data;
    TQNDBDateEdit *m_edit = nullptr;
};

QTEST_MAIN(tst_QNDBDateEdit)
#include "tst_qndbdateedit.moc"
