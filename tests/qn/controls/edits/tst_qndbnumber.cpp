/*
 * Checks how a number edit turns typed or pasted text into the bound field's value and back, with
 * a comma for decimals and points between thousands. init builds the fixture, shows the edit and
 * sets its data source, so a test begins by choosing the field. Tests then compare three things:
 * the edit's text, the query's state or field, and the value stored() reads from the table.
 * Formats, exact digits, boolean range, whole numbers and empty zeros are covered.
 */
#include "DataEditFixture.h"
#include "ShownMessages.h"

#include "qn/controls/edits/QNDBNumber.h"

#include <QApplication>
#include <QClipboard>

using namespace Qt::StringLiterals;

class tst_QNDBNumber : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_data = std::make_unique<DataEditFixture>();
        m_edit = new TQNDBNumber;
        m_edit->setObjectName(u"edValor"_s);
        m_data->show(m_edit);
        // The source is set before the field; setDataField in the tests then completes the
        // binding.
        m_edit->setDataSource(&m_data->source);
    }

    void cleanup() { m_data.reset(); }

    void formatDecimals_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("places"); // -1: none
        QTest::newRow("grouped") << u"#,##0.00"_s << 2;
        QTest::newRow("plain") << u"0.000"_s << 3;
        // The comma here groups thousands and no decimal point follows, so there is no number of
        // places to find, which differs from finding zero.
        QTest::newRow("integer") << u",#"_s << -1;
        QTest::newRow("empty") << QString() << -1;
    }

    void formatDecimals()
    {
        QFETCH(QString, format);
        QFETCH(int, places);
        // The result may hold no value; -1 stands for that, as no real count of places is
        // negative.
        const auto found = QNDBNumber::FormatDecimals(format);
        QCOMPARE(found ? int(*found) : -1, places);
    }

    void decimalStoredExactlyFromTheText()
    {
        m_edit->setDataField(u"VALOR"_s);
        QCOMPARE(m_edit->text(), u"10,5"_s); // no format: the general text
        QCOMPARE(m_edit->decimalPlaces(), 2u); // the column's
        m_edit->setFocus();
        m_edit->selectAll();
        // The text arrives in one piece, with its separators: the points are dropped and the comma
        // becomes the decimal point, giving 1234567890123.45.
        QGuiApplication::clipboard()->setText(u"1.234.567.890.123,45"_s);
        QTest::keyClick(m_edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(m_data->query.state(), DataSetState::Edit);
        // The cast has the database write the digits as text, so the comparison itself passes
        // through no double.
        QCOMPARE(m_data->stored(u"CAST(VALOR AS VARCHAR(30))"_s).toString(), u"1234567890123.45"_s);
    }

    // A whole number (BIGINT, NUMERIC(18)) or an amount of eighteen digits
    // shows every digit its column holds, as typed and left, and read again
    // from the database as after a restart: no double in between.
    void everyDigitOfTheColumnShown_data()
    {
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<QString>("gravado");
        // Eighteen nines fit a BIGINT, whose limit is 9223372036854775807, but lie far above 2^53,
        // from where a double skips whole numbers.
        const QString noves(18, u'9');
        QTest::newRow("BIGINT, eighteen nines") << u"GRANDE"_s << noves << u"999.999.999.999.999.999"_s << noves;
        QTest::newRow("BIGINT, negative")
            << u"GRANDE"_s << u"-123456789012345678"_s << u"-123.456.789.012.345.678"_s << u"-123456789012345678"_s;
        QTest::newRow("NUMERIC(18), eighteen nines") << u"INTEIRO"_s << noves << u"999.999.999.999.999.999"_s << noves;
        QTest::newRow("NUMERIC(18), eighteen digits")
            << u"INTEIRO"_s << u"123456789012345678"_s << u"123.456.789.012.345.678"_s << u"123456789012345678"_s;
        // 9007199254740993 is 2^53 + 1, the first whole number a double can't hold: passing
        // through one would give 9007199254740992.
        QTest::newRow("NUMERIC(18), one past a double")
            << u"INTEIRO"_s << u"9007199254740993"_s << u"9.007.199.254.740.993"_s << u"9007199254740993"_s;
        // Eighteen significant digits are more than a double can keep. Unlike the whole-number
        // columns, this one is shown without grouping.
        QTest::newRow("NUMERIC(18,2), sixteen integer digits")
            << u"VALOR18"_s << u"1234567890123456,78"_s << u"1234567890123456,78"_s << u"1234567890123456.78"_s;
    }

    void everyDigitOfTheColumnShown()
    {
        QFETCH(QString, coluna);
        QFETCH(QString, digitado);
        QFETCH(QString, mostrado);
        QFETCH(QString, gravado);
        m_data->query.close();
        // This runs for each data row, so it relies on init giving a table without these columns:
        // adding one twice would fail. The query is closed first and gets its SQL again
        // afterwards.
        m_data->db.run(
            u"ALTER TABLE TESTE_EDICAO ADD GRANDE BIGINT, ADD INTEIRO NUMERIC(18), ADD VALOR18 NUMERIC(18,2)"_s);
        m_data->query.setSql(u"SELECT * FROM TESTE_EDICAO WHERE ID = 1"_s); // its new columns
        m_data->query.open();
        m_edit->setDataField(coluna);
        retype(*m_edit, digitado);
        // Leaving the edit comes before the comparison, so the text checked is the one shown once
        // typing is over.
        m_data->other->setFocus();
        QTRY_VERIFY(m_data->other->hasFocus());
        QCOMPARE(m_edit->text(), mostrado);
        QCOMPARE(m_data->stored(u"CAST(%1 AS VARCHAR(30))"_s.arg(coluna)).toString(), gravado);
        // After reopening, the edit has to build the same text from the database's value, not keep
        // what was typed.
        m_data->query.close();
        m_data->query.open();
        QCOMPARE(m_edit->text(), mostrado);
    }

    void typedDecimalsAndTheFieldFormat()
    {
        m_data->query.fieldByName(u"VALOR").setDisplayFormat(u"#,##0.00"_s);
        m_edit->setDataField(u"VALOR"_s);
        QCOMPARE(m_edit->decimalPlaces(), 2u);
        QCOMPARE(m_edit->text(), u"10,50"_s);
        retype(*m_edit, u"98765432101,239"_s); // the third decimal is refused
        // Rounding ,239 would give ,24; the ,23 shows that the last digit was dropped as it was
        // typed.
        QCOMPARE(m_edit->text(), u"98.765.432.101,23"_s);
        QCOMPARE(m_data->stored(u"CAST(VALOR AS VARCHAR(30))"_s).toString(), u"98765432101.23"_s);
    }

    // A format the form gives the edit stays, before or after it is bound,
    // over the field's own; without one the edit follows the field's.
    void formatOfTheForm_data()
    {
        QTest::addColumn<bool>("antes");
        QTest::newRow("set before binding") << true;
        QTest::newRow("set after binding") << false;
    }
    void formatOfTheForm()
    {
        QFETCH(bool, antes);
        Field &valor = m_data->query.fieldByName(u"VALOR");
        if (antes)
            m_edit->setDisplayFormat(u"0.000"_s);
        m_edit->setDataField(u"VALOR"_s);
        if (!antes)
            m_edit->setDisplayFormat(u"0.000"_s);
        // The field asks for one decimal and the edit for three, so 10,500 proves that the edit's
        // own format wins. The refresh makes the edit show the value again.
        valor.setDisplayFormat(u"#,##0.0"_s);
        m_data->query.refresh();
        QCOMPARE(m_edit->decimalPlaces(), 3u);
        QCOMPARE(m_edit->text(), u"10,500"_s);

        // A second edit on the same source, given no format of its own, shows 10,5 under the
        // field's first format and 10,50 once that changes.
        TQNDBNumber seguinte;
        seguinte.setDataSource(&m_data->source);
        seguinte.setDataField(u"VALOR"_s);
        QCOMPARE(seguinte.text(), u"10,5"_s);
        valor.setDisplayFormat(u"#,##0.00"_s);
        m_data->query.refresh();
        QCOMPARE(seguinte.text(), u"10,50"_s);
    }

    void booleanFieldTakesZeroOrOne()
    {
        m_edit->setDataField(u"ATIVO"_s);
        // The limit comes from binding to a boolean field; the test sets none itself.
        QCOMPARE(m_edit->maxValue(), 1.0);
        QCOMPARE(m_edit->text(), QString()); // false is 0, which ",#" shows as nothing
        {
            // Past its range the value is refused, not cut to 1.
            ShownMessages shown;
            retype(*m_edit, u"5"_s);
            // Leaving the edit runs the range check. The message may come after the focus change,
            // hence the waiting comparison; the field must still be false.
            m_data->other->setFocus();
            QTRY_COMPARE(shown.texts.size(), 1);
            QVERIFY(!m_data->query.fieldByName(u"ATIVO").asBoolean());
        }
        retype(*m_edit, u"1"_s);
        m_data->other->setFocus();
        QTRY_VERIFY(m_data->query.fieldByName(u"ATIVO").asBoolean());
        QCOMPARE(m_data->stored(u"CAST(ATIVO AS VARCHAR(5))"_s).toString(), u"TRUE"_s);
    }

    void integerFieldRefusesTheComma()
    {
        m_edit->setDataField(u"QTD"_s);
        QCOMPARE(m_edit->decimalPlaces(), 0u);
        // The comma key is ignored and the digits around it stay, so "1,5" becomes 15, not 1 or 2.
        retype(*m_edit, u"1,5"_s);
        QCOMPARE(m_edit->text(), u"15"_s);
        // Escape drops the 15 and shows the row's 7 again, so the 42 that follows starts from a
        // restored edit.
        QTest::keyClick(m_edit, Qt::Key_Escape); // the field comes back
        QCOMPARE(m_edit->text(), u"7"_s);
        retype(*m_edit, u"42"_s);
        QCOMPARE(m_data->stored(u"QTD"_s).toInt(), 42);
    }

    void zeroEmptyClearsTheField()
    {
        m_edit->setZeroEmpty(true);
        m_edit->setDataField(u"QTD"_s);
        retype(*m_edit, u"0"_s);
        // With zeroEmpty on, a typed 0 is stored as null and not as the number 0, and the edit
        // goes blank.
        QVERIFY(m_data->stored(u"QTD"_s).isNull());
        QCOMPARE(m_edit->text(), QString());
    }

private:
    std::unique_ptr<DataEditFixture> m_data;
    TQNDBNumber *m_edit = nullptr;
};

QTEST_MAIN(tst_QNDBNumber)
#include "tst_qndbnumber.moc"
