/*
 * Checks that a text box bound to a field shows a document number with the punctuation of its
 * format type, and that typing can't change it. Each test makes its own fixture, binds the box to
 * the CPF column and compares its text, including after the field is changed by code.
 */
#include "DataEditFixture.h"

#include "qn/controls/edits/QNDBText.h"

using namespace Qt::StringLiterals;

class tst_QNDBText : public QObject
{
    Q_OBJECT

private slots:
    void formatTypes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("CPF") << int(tfCPF) << u"12345678901"_s << u"123.456.789-01"_s;
        QTest::newRow("CEP") << int(tfCEP) << u"01310100"_s << u"01310-100"_s;
        QTest::newRow("CNPJ") << int(tfCNPJ) << u"11222333000181"_s << u"11.222.333/0001-81"_s;
        // The same eleven digits as the CPF row, shown bare: this type adds no punctuation.
        QTest::newRow("registration as stored") << int(tfInscEst) << u"12345678901"_s << u"12345678901"_s;
    }

    void formatTypes()
    {
        QFETCH(int, type);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        DataEditFixture data;
        // Each type's value goes into the one CPF column, so the mask must come from the format
        // type and not from the field.
        data.db.run(u"UPDATE TESTE_EDICAO SET CPF = '%1'"_s.arg(stored));
        data.query.close();
        data.query.open();
        auto *box = new TQNDBText;
        data.show(box);
        box->setFormatType(TFormatType(type));
        box->setDataSource(&data.source);
        box->setDataField(u"CPF"_s);
        QCOMPARE(box->text(), shown);
    }

    void alwaysReadOnlyAndCustomKeepsTheMask()
    {
        DataEditFixture data;
        auto *box = new TQNDBText;
        data.show(box);
        box->setDataSource(&data.source);
        box->setDataField(u"CPF"_s);
        QCOMPARE(box->text(), u"12345678901"_s);
        // The order matters: tfCPF sets the mask, and tfCustom then keeps the mask it finds.
        box->setFormatType(tfCPF);
        box->setFormatType(tfCustom);
        QCOMPARE(box->maskDisplay(), u"999.999.999-99;0;_"_s);
        QCOMPARE(box->text(), u"123.456.789-01"_s);
        // Even with the flag cleared, the typed 9 changes neither text nor query state.
        box->setReadOnlyFlag(false);
        box->setFocus();
        QTest::keyClicks(box, u"9"_s);
        QCOMPARE(data.query.state(), DataSetState::Browse);
        QCOMPARE(box->text(), u"123.456.789-01"_s);
        // A change made through the field, unlike one from the keyboard, reaches the box at once,
        // with the mask applied.
        data.query.edit();
        data.query.fieldByName(u"CPF").setAsString(u"52998224725"_s);
        QCOMPARE(box->text(), u"529.982.247-25"_s);
    }
};

QTEST_MAIN(tst_QNDBText)
#include "tst_qndbtext.moc"
