/*
 * Drives a memo bound to a dataset field through simulated keys and mouse events. A test starts
 * from the fixture and memo made in init, binds the memo with setDataSource and then setDataField,
 * acts on it, and compares its text with the query's state or with what stored() reads back. The
 * tests cover large text, loading on demand, refused edits, focus keys and the attached label.
 */
#include "DataEditFixture.h"

#include "qn/controls/edits/QNDBMemo.h"

using namespace Qt::StringLiterals;

class tst_QNDBMemo : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_data = std::make_unique<DataEditFixture>();
        m_memo = new TQNDBMemo;
        m_memo->setObjectName(u"mmTexto"_s);
        m_data->show(m_memo);
    }

    void cleanup() { m_data.reset(); }

    void largeLatin1TextRoundTrips()
    {
        QString text;
        // size() counts UTF-16 units, so the text ends at or just past 102,400 of them. The dash
        // is replaced because U+2014 lies outside Latin-1; the other characters, up to ÿ (U+00FF),
        // lie within it.
        while (text.size() < 100 * 1024)
            text += u"Atenção: São João d'Álvares, nº 12 — ç ã õ é ü ÿ\n"_s.replace(u"—"_s, u"-"_s);
        m_memo->setDataSource(&m_data->source);
        m_memo->setDataField(u"TEXTO"_s);
        QVERIFY(m_memo->loaded());
        m_memo->setFocus();
        // The key puts the query in Edit before the text is replaced; setPlainText then drops the
        // "x" with the rest.
        QTest::keyClicks(m_memo, u"x"_s); // typing edits
        QCOMPARE(m_data->query.state(), DataSetState::Edit);
        m_memo->setPlainText(text);
        QCOMPARE(m_data->stored(u"TEXTO"_s).toString(), text);
        QCOMPARE(m_memo->toPlainText(), text);
    }

    void blobReadOnDemandWithoutAutoDisplay()
    {
        m_data->db.run(u"UPDATE TESTE_EDICAO SET TEXTO = 'primeira linha'"_s);
        // The row was changed by SQL beside the open query, which reads the new text on reopening.
        m_data->query.close();
        m_data->query.open();
        // Set before binding, so that setDataField shows the field's name in parentheses and
        // leaves the content unread.
        m_memo->setAutoDisplay(false);
        m_memo->setDataSource(&m_data->source);
        m_memo->setDataField(u"TEXTO"_s);
        QCOMPARE(m_memo->toPlainText(), u"(TEXTO)"_s);
        QVERIFY(m_memo->isReadOnly());
        QTest::keyClicks(m_memo, u"abc"_s); // nothing typed, nothing edited
        QCOMPARE(m_data->query.state(), DataSetState::Browse);
        // Sent to the viewport, the child widget that receives a scroll area's mouse events.
        QTest::mouseDClick(m_memo->viewport(), Qt::LeftButton);
        QCOMPARE(m_memo->toPlainText(), u"primeira linha"_s);
        QVERIFY(m_memo->loaded());
    }

    void refusedEditTypesNothing()
    {
        // The field is read-only, not the memo: the refusal has to come from the binding.
        m_data->query.fieldByName(u"NOME").setReadOnly(true);
        m_memo->setDataSource(&m_data->source);
        m_memo->setDataField(u"NOME"_s);
        m_memo->setFocus();
        QTest::keyClicks(m_memo, u"abc"_s);
        QCOMPARE(m_memo->toPlainText(), u"Ana"_s);
        QCOMPARE(m_data->query.state(), DataSetState::Browse);
    }

    void keysMoveBetweenControlsAndEscRestores()
    {
        m_memo->setDataSource(&m_data->source);
        m_memo->setDataField(u"NOME"_s);
        m_memo->setFocus();
        // End puts the caret after "Ana", so that typing "na" gives "Anana".
        QTest::keyClick(m_memo, Qt::Key_End);
        QTest::keyClicks(m_memo, u"na"_s);
        QCOMPARE(m_memo->toPlainText(), u"Anana"_s);
        QTest::keyClick(m_memo, Qt::Key_Escape);
        QCOMPARE(m_memo->toPlainText(), u"Ana"_s);
        QTest::keyClick(m_memo, Qt::Key_Down);
        QTRY_VERIFY(m_data->other->hasFocus());
        m_memo->setFocus();
        // Return moves on as Down does and adds no line break, which the last comparison checks.
        QTest::keyClick(m_memo, Qt::Key_Return);
        QTRY_VERIFY(m_data->other->hasFocus());
        QCOMPARE(m_memo->toPlainText(), u"Ana"_s);
    }

    void labelFollowsTheField()
    {
        m_data->query.fieldByName(u"NOME").setDisplayLabel(u"Nome"_s);
        m_data->query.fieldByName(u"TEXTO").setDisplayLabel(u"Observação"_s);
        m_memo->attachedLabel().setAttached(true);
        m_memo->setDataSource(&m_data->source);
        m_memo->setDataField(u"NOME"_s);
        QCOMPARE(m_memo->attachedLabel().caption(), u"Nome"_s);
        m_memo->setDataField(u"TEXTO"_s);
        QCOMPARE(m_memo->attachedLabel().caption(), u"Observação"_s);
        // A caption set by hand ends the following: binding to NOME again would otherwise bring
        // back "Nome".
        m_memo->attachedLabel().setCaption(u"Obs."_s); // by hand: stays
        m_memo->setDataField(u"NOME"_s);
        QCOMPARE(m_memo->attachedLabel().caption(), u"Obs."_s);
    }

private:
    std::unique_ptr<DataEditFixture> m_data;
    TQNDBMemo *m_memo = nullptr;
};

QTEST_MAIN(tst_QNDBMemo)
#include "tst_qndbmemo.moc"
