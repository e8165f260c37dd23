/*
 * Checks how TQNDataBinding keeps an edit and a dataset field in step, using an in-memory table of
 * two people. The record's value flows into the edit when it is bound, when the record changes and
 * on Escape; typed text waits in the edit until the focus leaves or the record is posted. Before
 * each test init() builds table, source, window and bindings afresh, and cleanup() takes them down
 * in reverse. The tests also follow the read-only state, the document masks and the checks that
 * can stop a post.
 */
#include "qn/controls/edits/QNDataBinding.h"
#include "qn/controls/edits/QNEdit.h"
#include "qn/controls/edits/QNExitCheck.h"

#include "platform/data/MemTable.h"

#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A plain edit with an exit check refusing "bad".
class CheckedEdit : public TQNEdit, public TQNExitCheck
{
public:
    using TQNEdit::TQNEdit;
    // Refuses by throwing, which is how the refusal gets out of post() in exitCheckRunsBeforePost.
    void CheckExitValue() override
    {
        if (text() == u"bad")
            throw Exception(u"Valor inválido"_s);
    }
};

// Returns an open table with Ana of Bento and Bia of Caxias, in that order.
std::unique_ptr<MemTable> people()
{
    auto table = std::make_unique<MemTable>();
    table->fieldDefs().add(u"NAME"_s, FieldType::String, 30);
    table->fieldDefs().add(u"CITY"_s, FieldType::String, 30);
    table->createTable();
    table->open();
    for (const auto &[name, city] : { std::pair{ u"Ana"_s, u"Bento"_s }, std::pair{ u"Bia"_s, u"Caxias"_s } }) {
        table->append();
        table->fieldByName(u"NAME").setAsString(name);
        table->fieldByName(u"CITY").setAsString(city);
        table->post();
    }
    // Appending leaves the cursor on Bia, and the tests count on starting at Ana.
    table->first();
    return table;
}

void retype(QWidget &edit, const QString &text)
{
    edit.setFocus();
    // Selecting everything first makes the typed text replace the old value instead of joining it.
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&edit, text);
}

} // namespace

// The one-line binding, proved on the plain TQNEdit.
class tst_QNDataBinding : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_table = people();
        m_source = std::make_unique<DataSource>(m_table.get());
        m_window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_window.get());
        // The window is the parent and deletes both edits, so the members are plain pointers,
        // valid until cleanup().
        m_name = new CheckedEdit(m_window.get());
        m_city = new TQNEdit(m_window.get());
        layout->addWidget(m_name);
        layout->addWidget(m_city);
        TQNDataBinding::Bind(*m_name, m_source.get(), u"NAME"_s);
        TQNDataBinding::Bind(*m_city, m_source.get(), u"CITY"_s);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

    void cleanup()
    {
        // The edits go first, while the source and table they are bound to still exist; then the
        // source, which points to the table.
        m_window.reset();
        m_source.reset();
        m_table.reset();
    }

    void valueInTypedTextOutOnPost()
    {
        QCOMPARE(m_name->text(), u"Ana"_s);
        m_table->next();
        QCOMPARE(m_name->text(), u"Bia"_s);
        TQNDataBinding *binding = TQNDataBinding::Of(*m_name);
        QVERIFY(binding);
        QCOMPARE(binding->property("DataField").toString(), u"NAME"_s);
        QCOMPARE(binding->dataSource(), m_source.get());

        retype(*m_name, u"Carla"_s); // typing puts the dataset into edit, the text stays pending
        QCOMPARE(m_table->state(), DataSetState::Edit);
        QCOMPARE(m_name->text(), u"Carla"_s);
        // The field still holds the old name: the typed text is handed over by post(), although
        // the focus has not moved.
        QCOMPARE(m_table->fieldByName(u"NAME").asString(), u"Bia"_s);
        m_table->post();
        QCOMPARE(m_table->fieldByName(u"NAME").asString(), u"Carla"_s);
    }

    void leavingTheEditWritesTheField()
    {
        retype(*m_city, u"Garibaldi"_s);
        m_name->setFocus(); // the focus leaves the city
        // Retried for a while, since the write may come only once the event loop has run.
        QTRY_COMPARE(m_table->fieldByName(u"CITY").asString(), u"Garibaldi"_s);
        QCOMPARE(m_table->state(), DataSetState::Edit);
    }

    void escapeBringsTheFieldBack()
    {
        retype(*m_name, u"Z"_s);
        QTest::keyClick(m_name, Qt::Key_Escape);
        QCOMPARE(m_name->text(), u"Ana"_s);
        // Escape undoes the typing in this edit alone; the record stays in edit and can still be
        // posted.
        QCOMPARE(m_table->state(), DataSetState::Edit);
        m_table->post();
        QCOMPARE(m_table->fieldByName(u"NAME").asString(), u"Ana"_s);
    }

    // Read-only, an edit is out of the Tab order (a click still focuses it),
    // and back in it once it takes typing.
    void readOnlyWhileTheDataCannotBeEdited()
    {
        const auto tabFocus = [](const QWidget *edit) { return bool(edit->focusPolicy() & Qt::TabFocus); };
        QVERIFY(!m_name->isReadOnly()); // autoEdit: typing edits
        QVERIFY(tabFocus(m_name));
        m_source->setAutoEdit(false); // under an editing lock
        m_table->next();
        QVERIFY(m_name->isReadOnly());
        QCOMPARE(m_name->focusPolicy(), Qt::ClickFocus);
        m_table->edit();
        QVERIFY(!m_name->isReadOnly());
        QCOMPARE(m_name->focusPolicy(), Qt::StrongFocus);
        m_table->cancel();
        // Cancel leaves the edit state, and with autoEdit off that locks the edit again.
        QVERIFY(m_name->isReadOnly());
        m_source->setAutoEdit(true);
        m_table->fieldByName(u"CITY").setReadOnly(true);
        m_table->edit();
        // A read-only field locks its own edit even while the record is being edited; the name
        // beside it stays open.
        QVERIFY(m_city->isReadOnly());
        QVERIFY(tabFocus(m_name));
        m_name->setFocus();
        QTest::keyClick(m_name, Qt::Key_Tab);
        // Tab from the name has to skip the locked city.
        QVERIFY(!m_city->hasFocus());
        // Made read-only by the form, before it is bound.
        TQNEdit chave(m_window.get());
        chave.setReadOnly(true);
        TQNDataBinding::Bind(chave, m_source.get(), u"NAME"_s);
        // autoEdit is on and NAME is writable, so it is the form's own setting that keeps this
        // edit out of the Tab order.
        QVERIFY(!tabFocus(&chave));
    }

    // A read-only edit shows a document as grids do, in its mask; one that
    // takes typing shows the stored digits to type over.
    void readOnlyEditShowsTheDocumentMasked()
    {
        MemTable table;
        table.fieldDefs().add(u"CGC"_s, FieldType::String, 14);
        table.fieldDefs().add(u"FONE1"_s, FieldType::String, 15);
        table.createTable();
        table.open();
        table.append();
        table.fieldByName(u"CGC").setAsString(u"12345678000195"_s);
        table.fieldByName(u"FONE1").setAsString(u"4730000037"_s);
        table.post();
        DataSource source(&table);
        source.setAutoEdit(false);
        // Declared after the source and the table, so both edits are destroyed before them, and
        // before m_window could delete them as its children.
        TQNEdit cgc(m_window.get());
        TQNEdit fone(m_window.get());
        fone.setReadOnly(true); // by the form, whatever the data allows
        TQNDataBinding::Bind(cgc, &source, u"CGC"_s);
        TQNDataBinding::Bind(fone, &source, u"FONE1"_s);
        QVERIFY(cgc.isReadOnly());
        // The 14 digits are grouped 2, 3, 3, 4 and 2.
        QCOMPARE(cgc.text(), u"12.345.678/0001-95"_s);
        QCOMPARE(fone.text(), u"(47)3000-0037"_s);
        table.edit();
        QVERIFY(!cgc.isReadOnly());
        QCOMPARE(cgc.text(), u"12345678000195"_s);
        // This edit stays read-only while the record is edited, so it keeps its mask: 10 digits
        // shown as 2, 4 and 4.
        QCOMPARE(fone.text(), u"(47)3000-0037"_s);
        table.cancel();
        QCOMPARE(cgc.text(), u"12.345.678/0001-95"_s);
    }

    void exitCheckRunsBeforePost()
    {
        retype(*m_name, u"bad"_s);
        QVERIFY_THROWS_EXCEPTION(Exception, m_table->post());
        QCOMPARE(m_table->state(), DataSetState::Edit);
        // The check ran before anything was written, so the field keeps Ana and the record stays
        // in edit for another try.
        QCOMPARE(m_table->fieldByName(u"NAME").asString(), u"Ana"_s);
        retype(*m_name, u"good"_s);
        m_table->post();
        QCOMPARE(m_table->fieldByName(u"NAME").asString(), u"good"_s);
    }

    void requiredFieldLeftEmptyTakesTheFocus()
    {
        m_table->fieldByName(u"CITY").setRequired(true);
        m_name->setFocus();
        m_table->append();
        // Fills the name and leaves the city empty, so the required city is what stops the post.
        retype(*m_name, u"Dora"_s);
        QVERIFY_THROWS_EXCEPTION(Exception, m_table->post());
        // The focus was on the name, so finding it on the city shows that the failed post moved
        // it; that may take a turn of the event loop.
        QTRY_VERIFY(m_city->hasFocus());
    }

private:
    std::unique_ptr<MemTable> m_table;
    std::unique_ptr<DataSource> m_source;
    std::unique_ptr<QWidget> m_window;
    CheckedEdit *m_name = nullptr;
    TQNEdit *m_city = nullptr;
};

QTEST_MAIN(tst_QNDataBinding)
#include "tst_qndatabinding.moc"
