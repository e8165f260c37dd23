/*
 * Checks typing, key filtering and the button of a combo edit bound to a field. Before each test
 * init() makes a new fixture, shows the control and sets its source, and cleanup() drops the
 * fixture afterwards. Each test chooses the field itself, after any change to the source that has
 * to come first.
 */
#include "DataEditFixture.h"

#include "qn/controls/edits/QNDBComboBoxEdit.h"

using namespace Qt::StringLiterals;

class tst_QNDBComboBoxEdit : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_data = std::make_unique<DataEditFixture>();
        m_edit = new TQNDBComboBoxEdit;
        m_edit->setObjectName(u"edCidade"_s);
        m_data->show(m_edit);
        m_edit->setDataSource(&m_data->source);
    }

    void cleanup() { m_data.reset(); }

    void escRestoresAndLeavingWrites()
    {
        m_edit->setDataField(u"NOME"_s);
        QCOMPARE(m_edit->maxLength(), 10);
        retype(*m_edit, u"Bia"_s);
        // Esc brings back the field's value and selects it whole, so the next typing replaces it.
        QTest::keyClick(m_edit, Qt::Key_Escape);
        QCOMPARE(m_edit->text(), u"Ana"_s);
        QCOMPARE(m_edit->selectedText(), u"Ana"_s);
        retype(*m_edit, u"Caxias"_s);
        QTest::keyClick(m_edit, Qt::Key_Return); // no move of its own
        QVERIFY(m_edit->hasFocus());
        m_data->other->setFocus();
        QTRY_COMPARE(m_data->query.fieldByName(u"NOME").asString(), u"Caxias"_s);
        QCOMPARE(m_data->stored(u"NOME"_s).toString(), u"Caxias"_s);
    }

    void letterRefusedByANumericField()
    {
        m_edit->setDataField(u"QTD"_s);
        // The x is dropped and typing goes on, so 4x2 arrives as 42.
        retype(*m_edit, u"4x2"_s);
        QCOMPARE(m_edit->text(), u"42"_s);
    }

    void buttonWorksWhileReadOnly()
    {
        // With AutoEdit off and the record not in edit, the control is read-only, yet F5 still
        // reaches the button's handler.
        m_data->source.setAutoEdit(false);
        m_edit->setDataField(u"NOME"_s);
        QVERIFY(m_edit->isReadOnly());
        int clicks = 0;
        m_edit->setOnButtonClick([&](QObject *) { ++clicks; });
        QTest::keyClick(m_edit, Qt::Key_F5);
        QCOMPARE(clicks, 1);
    }

private:
    std::unique_ptr<DataEditFixture> m_data;
    TQNDBComboBoxEdit *m_edit = nullptr;
};

QTEST_MAIN(tst_QNDBComboBoxEdit)
#include "tst_qndbcomboboxedit.moc"
