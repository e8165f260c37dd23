/*
 * Checks a plain edit bound to string and integer fields: when text reaches the field, which input
 * is refused, and how length and read-only state follow the data. init() only shows the control,
 * and each test binds it, because some settings are made before the source or field is given.
 * Typing puts the record in edit; leaving the control or posting writes the text to the field.
 */
#include "DataEditFixture.h"

#include "qn/controls/edits/QNDBEdit.h"

using namespace Qt::StringLiterals;

class tst_QNDBEdit : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_data = std::make_unique<DataEditFixture>();
        m_edit = new TQNDBEdit;
        m_edit->setObjectName(u"edNome"_s);
        m_data->show(m_edit);
    }

    void cleanup() { m_data.reset(); }

    void showsTheFieldAndEscBringsItBack()
    {
        m_edit->setDataSource(&m_data->source);
        m_edit->setDataField(u"NOME"_s);
        QCOMPARE(m_edit->property("DataField").toString(), u"NOME"_s);
        // Compares addresses: the control hands out the dataset's own field object.
        QCOMPARE(m_edit->field(), &m_data->query.fieldByName(u"NOME"));
        QCOMPARE(m_edit->text(), u"Ana"_s);

        retype(*m_edit, u"Bia"_s);
        QCOMPARE(m_data->query.state(), DataSetState::Edit);
        QTest::keyClick(m_edit, Qt::Key_Escape);
        QCOMPARE(m_edit->text(), u"Ana"_s);
        QCOMPARE(m_edit->selectedText(), u"Ana"_s);
        // Esc restores the text only; the record stays in edit, so the typing that follows carries
        // on in the same edit.
        QCOMPARE(m_data->query.state(), DataSetState::Edit);

        retype(*m_edit, u"Carla"_s);
        m_data->other->setFocus(); // leaving writes the field
        QTRY_COMPARE(m_data->query.fieldByName(u"NOME").asString(), u"Carla"_s);
        QCOMPARE(m_data->stored(u"NOME"_s).toString(), u"Carla"_s);
    }

    void integerFieldRefusesTheComma()
    {
        m_edit->setDataSource(&m_data->source);
        m_edit->setDataField(u"QTD"_s);
        retype(*m_edit, u"1,5"_s);
        // The comma is dropped and the digits around it close up, so 1,5 becomes 15 and not 1.
        QCOMPARE(m_edit->text(), u"15"_s);
        QCOMPARE(m_data->stored(u"QTD"_s).toInt(), 15);
    }

    void maxLengthFollowsTheStringField()
    {
        m_edit->setDataSource(&m_data->source);
        m_edit->setDataField(u"NOME"_s);
        QCOMPARE(m_edit->maxLength(), 10);
        m_edit->setDataField(u"CPF"_s); // the length came from NOME: released, then taken again
        QCOMPARE(m_edit->maxLength(), 14);
        m_edit->setMaxLength(5); // set on the form: stays
        m_edit->setDataField(u"NOME"_s);
        QCOMPARE(m_edit->maxLength(), 5);
    }

    void unknownFieldRaises()
    {
        m_edit->setDataSource(&m_data->source);
        QVERIFY_THROWS_EXCEPTION(Exception, m_edit->setDataField(u"NAO_EXISTE"_s));
    }

    void invalidDocumentIsNeverWritten()
    {
        m_edit->setEditType(etCPF);
        m_edit->setEditTypeValidate(true);
        m_edit->setDataSource(&m_data->source);
        m_edit->setDataField(u"CPF"_s);
        // Eleven digits, but the first nine call for a first check digit of 9 where this has 4, so
        // validation refuses it at the post and the field keeps its old value.
        retype(*m_edit, u"11122233344"_s);
        try {
            m_data->query.post();
            QFAIL("an invalid CPF was posted");
        } catch (const Exception &error) {
            QCOMPARE(error.message(), u"C.P.F. Inválido !"_s);
        }
        QCOMPARE(m_data->query.fieldByName(u"CPF").asString(), u"12345678901"_s);
        // Here the check digits 2 and 5 match the first nine digits, and the same control now
        // posts without clearing anything by hand.
        retype(*m_edit, u"52998224725"_s);
        QCOMPARE(m_data->stored(u"CPF"_s).toString(), u"52998224725"_s);
    }

    void readOnlyUntilTheRecordCanBeEdited()
    {
        m_data->source.setAutoEdit(false);
        m_edit->setDataSource(&m_data->source);
        m_edit->setDataField(u"NOME"_s);
        QVERIFY(m_edit->isReadOnly());
        // Read-only follows the dataset state: with AutoEdit off, the control opens for typing
        // only after an explicit edit().
        m_data->query.edit();
        QVERIFY(!m_edit->isReadOnly());
    }

private:
    std::unique_ptr<DataEditFixture> m_data;
    TQNDBEdit *m_edit = nullptr;
};

QTEST_MAIN(tst_QNDBEdit)
#include "tst_qndbedit.moc"
