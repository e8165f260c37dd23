/*
 * Checks the list of values: pairs of value and description from which the user ticks some in a
 * modal form, to get them back as one comma-separated text, quoted for text lists and with decimal
 * points for numeric ones. The tests go from the formatting alone, through saving and loading the
 * component as text, to the form run by itself and from three kinds of edit, and end with the form
 * that edits the pairs. A modal form blocks the call that opens it, so its steps are handed to
 * whenShown() first and run from a timer while that call waits.
 */
#include "ShownMessages.h"

#include "platform/data/DataSource.h"
#include "platform/data/MemTable.h"
#include "platform/ui/ApplicationErrors.h"
#include "qn/controls/edits/FQNListValuesDialogEdit.h"
#include "qn/controls/edits/QNComboBoxEdit.h"
#include "qn/controls/edits/QNDBComboBoxEdit.h"
#include "qn/controls/edits/QNListValuesDialog.h"
#include "qn/controls/edits/QNListValuesDialogView.h"
#include "qn/controls/edits/QNNumber.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"

#include <QApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Runs `step` on the modal form of type T once it is shown; a form the step
// left open (a failed check) is closed.
template<typename T>
void whenShown(std::function<void(T &)> step)
{
    // Owned by the application because it must outlive this call: the form is opened after
    // whenShown() has returned. `step` is copied into the lambda for the same reason.
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step] {
        auto *form = qobject_cast<T *>(QApplication::activeModalWidget());
        // The cast gives null both when no modal form is up and when it is of another type; the
        // next timeout then looks again.
        if (!form || !form->isVisible())
            return;
        // Stopped before the step runs, since a step may process events itself and another timeout
        // would run it a second time. The deletion is put off because this code is called from the
        // timer's own signal and still uses the lambda's captures.
        timer->deleteLater();
        timer->stop();
        step(*form);
        // A failed check returns from the step alone. Without the reject the modal loop would go
        // on and the test would never end.
        if (form->isVisible())
            form->reject();
    });
    timer->start();
}

// Ticks the row with this value. The grid acts on the current record, so the row must be located
// first, and it stays the current one afterwards.
void tick(TQNListValuesDialogView &view, const QString &value)
{
    QVERIFY(view.listValuesTable().locate(u"VALOR", value));
    view.grid().ToggleCurrentRecord();
}

void click(QWidget &form, const char *name)
{
    auto *button = form.findChild<QPushButton *>(QString::fromLatin1(name));
    // Returns before the null pointer is used when no button has this object name; the form then
    // stays open and whenShown() closes it.
    QVERIFY(button);
    button->click();
}

void fill(TQNListValuesDialog &list, const QList<std::pair<QString, QString>> &pairs)
{
    for (const auto &[value, name] : pairs) {
        TListValue &item = list.listValues().Add();
        item.setListValueValue(value);
        item.setListValueName(name);
    }
}

} // namespace

class tst_QNListValuesDialog : public QObject
{
    Q_OBJECT

private slots:
    void result_data();
    void result();
    void componentText();
    void componentTextErrors();
    void choosing_data();
    void choosing();
    void emptyListAndCancel();
    void numericListRefusesText();
    void editButtonRunsTheList();
    void dataAwareEditTakesTheValues();
    void numberEditTakesOneNumber();
    void editingForm();
};

void tst_QNListValuesDialog::result_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("expected"); // "!" when refused

    // Text values are quoted one by one and joined in the order given.
    QTest::newRow("texts") << QStringList{ u"A"_s, u"B"_s, u"C"_s } << int(tffAlfaNumericList) << u"'A','B','C'"_s;
    // A quote inside a value is doubled, so that it does not end the quoted text: D'Ávila becomes
    // 'D''Ávila'.
    QTest::newRow("quote doubled") << QStringList{ u"D'Ávila"_s } << int(tffAlfaNumericList) << u"'D''Ávila'"_s;
    // The decimal comma becomes a point, which leaves the comma as separator alone: 1,5 and 2 and
    // 3,25 give 1.5,2,3.25.
    QTest::newRow("numbers") << QStringList{ u"1,5"_s, u"2"_s, u"3,25"_s } << int(tffNumericList) << u"1.5,2,3.25"_s;
    QTest::newRow("negative") << QStringList{ u"-4"_s } << int(tffNumericList) << u"-4"_s;
    // One value that is not a number refuses the whole list, even beside a good one. Numbers are
    // written without quotes, so such a text would mix with whatever surrounds the result.
    QTest::newRow("text in a numeric list") << QStringList{ u"1"_s, u"1) OR (1=1"_s } << int(tffNumericList) << u"!"_s;
    // A dot is not accepted as thousands separator, so 1.234,5 is refused instead of being read as
    // some other number.
    QTest::newRow("thousands dot") << QStringList{ u"1.234,5"_s } << int(tffNumericList) << u"!"_s;
    // An empty value would leave nothing between two commas, so it is refused too.
    QTest::newRow("empty number") << QStringList{ QString() } << int(tffNumericList) << u"!"_s;
}

void tst_QNListValuesDialog::result()
{
    QFETCH(QStringList, values);
    QFETCH(int, format);
    QFETCH(QString, expected);
    if (expected == u"!") {
        // The exception is the whole result here; there is no text to compare, hence the return.
        QVERIFY_THROWS_EXCEPTION(Exception,
                                 QNListValues::ListValuesResult(values, TFieldFilterEditorEditListFormat(format)));
        return;
    }
    QCOMPARE(QNListValues::ListValuesResult(values, TFieldFilterEditorEditListFormat(format)), expected);
}

void tst_QNListValuesDialog::componentText()
{
    QObject form;
    auto *list = new TQNListValuesDialog(&form);
    list->setObjectName(u"lvEstados"_s);
    list->setIDList(12);
    list->setListName(u"Estados"_s);
    list->setListCaption(u"São Paulo e o Paraná"_s);
    // Accents, a quote and an empty description are the values most easily lost on the way to text
    // and back.
    fill(*list, { { u"SP"_s, u"São Paulo"_s }, { u"PR"_s, u"D'Ávila"_s }, { u"XX"_s, QString() } });

    // The text carries a name made from IDList, ListValuesDlg12, and not the component's own. The
    // component must have its name lvEstados back when the call returns.
    const QString text = list->SaveListToStr();
    QVERIFY2(text.startsWith(u"object ListValuesDlg12: TQNListValuesDialog\r\n"_s), qPrintable(text));
    QVERIFY(text.contains(u"IDList = 12"_s));
    QCOMPARE(list->objectName(), u"lvEstados"_s);

    QObject other;
    // A child of `other` that lives on the stack: declared after its parent, it is destroyed first
    // and leaves the parent's list of children, so it is not deleted twice.
    TQNListValuesDialog loaded(&other);
    // A pair that must be gone after loading, which replaces the list and does not add to it.
    fill(loaded, { { u"old"_s, u"old"_s } });
    loaded.LoadListFromStr(text);
    QCOMPARE(loaded.objectName(), u"ListValuesDlg12"_s);
    QCOMPARE(loaded.idList(), 12);
    QCOMPARE(loaded.listName(), u"Estados"_s);
    QCOMPARE(loaded.listCaption(), u"São Paulo e o Paraná"_s);
    QCOMPARE(loaded.listValues(), list->listValues()); // the empty description stays empty
    // Saving what was loaded gives the same text, so nothing was dropped or changed in either
    // direction.
    QCOMPARE(loaded.SaveListToStr(), text);

    // Through a text blob field.
    MemTable table;
    table.fieldDefs().add(u"LISTA"_s, FieldType::Memo);
    table.createTable();
    table.open();
    // The field is written between append() and post(), while the record is being inserted.
    table.append();
    list->SaveListToBlobField(table.fieldByName(u"LISTA"));
    table.post();
    // Has no parent, so there is no sibling whose name could clash with the loaded one.
    TQNListValuesDialog fromBlob;
    fromBlob.LoadListFromBlobField(table.fieldByName(u"LISTA"));
    QCOMPARE(fromBlob.listValues(), list->listValues());

    // Loaded beside a component of the same name: made unique.
    auto *second = new TQNListValuesDialog(&other);
    // `loaded` already holds the name ListValuesDlg12 under the same parent, so this one gets the
    // suffix _1.
    second->LoadListFromStr(text);
    QCOMPARE(second->objectName(), u"ListValuesDlg12_1"_s);
}

void tst_QNListValuesDialog::componentTextErrors()
{
    QObject form;
    auto *list = new TQNListValuesDialog(&form);
    list->setIDList(3);
    auto *clash = new QObject(&form);
    // Holds the very name the list would take for saving with IDList 3, which makes the save fail.
    clash->setObjectName(u"ListValuesDlg3"_s);
    // Said in Portuguese, like every other message.
    const auto messageOf = [](const std::function<void()> &step) {
        // Gives the message of the exception, or a null string when the step raises none, which
        // then fails the comparison with the expected text.
        try {
            step();
        } catch (const Exception &error) {
            return error.message();
        }
        return QString();
    };
    QCOMPARE(messageOf([&] { list->SaveListToStr(); }), u"Já existe um componente com o nome ListValuesDlg3 !"_s);
    delete clash;

    fill(*list, { { u"A"_s, u"a"_s } });
    list->setListName(u"N"_s);
    // IDList has no value and the closing "end" is absent, so reading breaks off. The checks that
    // follow show that the old pairs, number and name do not survive a failed load.
    QVERIFY_THROWS_EXCEPTION(Exception, list->LoadListFromStr(u"object X: TQNListValuesDialog\r\n  IDList = \r\n"_s));
    QCOMPARE(list->listValues().Count(), 0); // cleared before reading
    QCOMPARE(list->idList(), 0);
    QVERIFY(list->listName().isEmpty());
    // Well-formed text, but of another class: refused with a message for the user.
    QCOMPARE(messageOf([&] { list->LoadListFromStr(u"object X: TOutraCoisa\r\nend\r\n"_s); }),
             u"O texto não é de uma Lista de Valores: formato inválido !"_s);
    list->LoadListFromStr(QString()); // empty: just cleared
    QCOMPARE(list->listValues().Count(), 0);
}

void tst_QNListValuesDialog::choosing_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("ticked");
    // The row made current before OK; an empty text leaves the row where the ticking left it.
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("expected");

    // The result follows the order of ticking, C, A, B, and not the order of the rows.
    QTest::newRow("ticking order") << int(tffAlfaNumericList) << QStringList{ u"C"_s, u"A"_s, u"B"_s } << QString()
                                   << u"'C','A','B'"_s;
    QTest::newRow("A, B, C") << int(tffAlfaNumericList) << QStringList{ u"A"_s, u"B"_s, u"C"_s } << QString()
                             << u"'A','B','C'"_s;
    // The current row A does not count once another row is ticked.
    QTest::newRow("one tick") << int(tffAlfaNumericList) << QStringList{ u"D'Ávila"_s } << u"A"_s << u"'D''Ávila'"_s;
    // With nothing ticked, OK takes the current row.
    QTest::newRow("no tick: the current row") << int(tffAlfaNumericList) << QStringList{} << u"B"_s << u"'B'"_s;
    QTest::newRow("numbers") << int(tffNumericList) << QStringList{ u"1,5"_s, u"2"_s } << QString() << u"1.5,2"_s;
    QTest::newRow("no tick, number") << int(tffNumericList) << QStringList{} << u"1,5"_s << u"1.5"_s;
}

void tst_QNListValuesDialog::choosing()
{
    QFETCH(int, format);
    QFETCH(QStringList, ticked);
    QFETCH(QString, current);
    QFETCH(QString, expected);
    TQNListValuesDialog list;
    if (format == tffNumericList)
        fill(list, { { u"1,5"_s, u"um e meio"_s }, { u"2"_s, u"dois"_s } });
    else
        fill(list, { { u"A"_s, u"a"_s }, { u"B"_s, u"b"_s }, { u"C"_s, u"c"_s }, { u"D'Ávila"_s, u"d"_s } });
    // Set inside the step, so it proves that the form really came up and the checks in it were
    // run.
    bool shown = false;
    whenShown<TQNListValuesDialogView>([&](TQNListValuesDialogView &view) {
        shown = true;
        QCOMPARE(view.windowTitle(), u"Selecione os Valores"_s);
        QCOMPARE(view.grid().GetSelectedCount(), 0);
        for (const QString &value : ticked)
            tick(view, value);
        // Done after the ticks, because tick() moves the current row as well.
        if (!current.isEmpty())
            QVERIFY(view.listValuesTable().locate(u"VALOR", current));
        click(view, "btnOK");
    });
    // Starts with a text so that the comparison also shows it is replaced and not added to.
    QString result = u"old"_s;
    QVERIFY(list.ExecuteListValuesDialog(result, TFieldFilterEditorEditListFormat(format)));
    QVERIFY(shown);
    QCOMPARE(result, expected);
}

void tst_QNListValuesDialog::emptyListAndCancel()
{
    TQNListValuesDialog list;
    QString result = u"old"_s;
    // The call returns at once here, so no whenShown() is needed.
    QVERIFY(!list.ExecuteListValuesDialog(result, tffAlfaNumericList)); // no form: nothing to choose
    QVERIFY(!QApplication::activeModalWidget());

    fill(list, { { u"A"_s, u"a"_s } });
    whenShown<TQNListValuesDialogView>([](TQNListValuesDialogView &view) {
        tick(view, u"A"_s);
        click(view, "btnCancela");
    });
    QVERIFY(!list.ExecuteListValuesDialog(result, tffAlfaNumericList));
    // After a run without pairs and a cancelled one, the result is empty: the caller does not get
    // "old" back, nor the ticked A.
    QVERIFY(result.isEmpty());
}

void tst_QNListValuesDialog::numericListRefusesText()
{
    // Collects the message in which the refusal is told, so that it can be checked below.
    ShownMessages shown;
    TQNListValuesDialog list;
    fill(list, { { u"1"_s, u"um"_s }, { u"1) OR (1=1"_s, u"x"_s } });
    bool stayedOpen = false;
    whenShown<TQNListValuesDialogView>([&](TQNListValuesDialogView &view) {
        tick(view, u"1) OR (1=1"_s);
        click(view, "btnOK");
        // Read between the two clicks: the refused OK must leave the form open, so the user can
        // change the ticks. The step then has to cancel it itself.
        stayedOpen = view.isVisible();
        click(view, "btnCancela");
    });
    QString result;
    QVERIFY(!list.ExecuteListValuesDialog(result, tffNumericList));
    QVERIFY(stayedOpen);
    QCOMPARE(shown.texts.size(), 1);
    QVERIFY(shown.texts.first().contains(u"1) OR (1=1"_s));
}

void tst_QNListValuesDialog::editButtonRunsTheList()
{
    QWidget window;
    auto *list = new TQNListValuesDialog(&window);
    fill(*list, { { u"A"_s, u"a"_s }, { u"B"_s, u"b"_s } });
    auto *edit = new TQNComboBoxEdit(&window);
    TQNSearchProperties properties;
    properties.FieldEditListFormat = tffAlfaNumericList;
    edit->setSearchProperties(properties);
    edit->setSearchListValuesDialog(list);
    // Called by hand, after the properties are set, as the edit is built in code. The hint and the
    // click handler are checked right after it.
    edit->Loaded();
    QCOMPARE(edit->toolTip(), u"Consulta [F5]"_s);
    QVERIFY(edit->onButtonClick());

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    edit->setFocus();
    whenShown<TQNListValuesDialogView>([](TQNListValuesDialogView &view) {
        tick(view, u"B"_s);
        tick(view, u"A"_s);
        click(view, "btnOK");
    });
    // Returns when the form has closed, since the key opens it and waits; the text can be compared
    // on the next line. B was ticked before A, hence 'B','A'.
    QTest::keyClick(edit, Qt::Key_F5);
    QCOMPARE(edit->text(), u"'B','A'"_s);

    // The two search hooks exclude each other; a removed list is forgotten.
    class Search : public TQNSearchDialog
    {
    public:
        bool ExecuteSearchDialog(QString &, bool, const QString &, TFieldFilterEditorEditListFormat) override
        {
            return false;
        }
        void EventoOnClickSearchData(QObject *) override { }
    } search;
    edit->setSearchDialog(&search);
    QVERIFY(!edit->searchListValuesDialog());
    edit->setSearchListValuesDialog(list);
    QVERIFY(!edit->searchDialog());
    delete list;
    QVERIFY(!edit->searchListValuesDialog());
}

void tst_QNListValuesDialog::dataAwareEditTakesTheValues()
{
    MemTable table;
    table.fieldDefs().add(u"UFS"_s, FieldType::String, 40);
    table.createTable();
    table.open();
    table.append();
    // A value already in the field, to show that the chosen ones replace it.
    table.fieldByName(u"UFS").setAsString(u"'PR'"_s);
    table.post();
    DataSource source(&table);

    QWidget window;
    auto *list = new TQNListValuesDialog(&window);
    fill(*list, { { u"SP"_s, u"São Paulo"_s }, { u"PR"_s, u"Paraná"_s } });
    auto *edit = new TQNDBComboBoxEdit(&window);
    edit->setDataSource(&source);
    edit->setDataField(u"UFS"_s);
    edit->setSearchListValuesDialog(list);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    whenShown<TQNListValuesDialogView>([](TQNListValuesDialogView &view) {
        tick(view, u"SP"_s);
        tick(view, u"PR"_s);
        click(view, "btnOK");
    });
    edit->DoClick();
    // Nothing here calls edit() on the table: taking the values puts it in Edit state by itself.
    // The record is then posted as after typing.
    QCOMPARE(table.state(), DataSetState::Edit);
    table.post();
    QCOMPARE(table.fieldByName(u"UFS").asString(), u"'SP','PR'"_s);
}

void tst_QNListValuesDialog::numberEditTakesOneNumber()
{
    QWidget window;
    auto *list = new TQNListValuesDialog(&window);
    fill(*list, { { u"1,5"_s, u"um e meio"_s }, { u"2"_s, u"dois"_s } });
    auto *edit = new TQNNumber(&window);
    TQNSearchProperties properties;
    properties.FieldEditListFormat = tffNumericList;
    edit->setSearchProperties(properties);
    edit->setSearchListValuesDialog(list);
    edit->Loaded();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    whenShown<TQNListValuesDialogView>([](TQNListValuesDialogView &view) {
        tick(view, u"1,5"_s);
        click(view, "btnOK");
    });
    edit->DoClick();
    // The list hands over the text 1.5 and the edit holds it as the number.
    QCOMPARE(edit->value(), 1.5);

    QStringList errors;
    // The handler refers to the local `errors`, so the previous one must be put back before this
    // function ends. That is done ahead of the checks, because a failed one returns early.
    const auto previous
        = ApplicationErrors::setHandler([&errors](const Exception &error) { errors << error.message(); });
    whenShown<TQNListValuesDialogView>([](TQNListValuesDialogView &view) {
        // Two ticks give "2,1.5", which is not one number: the error is reported once and the
        // value stays at 1.5.
        tick(view, u"2"_s);
        tick(view, u"1,5"_s);
        click(view, "btnOK");
    });
    edit->DoClick(); // two numbers cannot stand in a number edit
    ApplicationErrors::setHandler(previous);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(edit->value(), 1.5);
}

void tst_QNListValuesDialog::editingForm()
{
    ShownMessages shown; // answers OK: the required-field error
    TQNListValuesDialog list;
    fill(list, { { u"A"_s, u"a"_s }, { u"B"_s, u"b"_s }, { u"C"_s, u"c"_s } });
    whenShown<TFQNListValuesDialogEdit>([&](TFQNListValuesDialogEdit &form) {
        // Runs on the way out of the step, also after a failed check. A record still being edited
        // could refuse closing, so it is cancelled before the form is rejected.
        const auto closeAnyway = qScopeGuard([&form] {
            if (form.isVisible()) {
                form.listValuesTable().cancel();
                form.reject();
            }
        });
        form.activateWindow();
        // The steps below depend on keyboard focus moving between grid and cell editor, which
        // needs an active window.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(form.windowTitle(), u"Propriedades da Lista de Valores"_s);
        MemTable &table = form.listValuesTable();
        QCOMPARE(table.recordCount(), 3);

        // "Alterar" edits the current pair.
        table.locate(u"VALOR", u"B"_s);
        click(form, "btnAlterar");
        QCOMPARE(table.state(), DataSetState::Edit);
        QCOMPARE(table.fieldByName(u"VALOR").asString(), u"B"_s);
        QWidget *valueEditor = form.focusWidget();
        // The focus must be in an editor opened inside the grid, not on the grid itself, or the
        // typed text would not replace the value.
        QVERIFY(valueEditor && valueEditor != &form.grid());
        QTest::keyClicks(valueEditor, u"2"_s); // over the selected B
        form.grid().setFocus(); // leaves the cell
        table.fieldByName(u"DESCRICAO").setAsString(u"bê"_s);
        table.post();

        // "Remover" asks; No keeps the pair, Yes removes it.
        {
            // Answers No to this exact question. The handler lasts for the block, so the next
            // block can answer the same button with Yes.
            QNMessageDlg::ScopedHandler no([](const QNMessageDlg::MessageRequest &request) {
                return request.text == u"Remover o Valor da Lista ?" ? int(QNMessageDlg::mrNo) : 0;
            });
            QVERIFY(table.locate(u"VALOR", u"A"_s));
            click(form, "btnRemover");
            QCOMPARE(table.recordCount(), 3);
        }
        {
            QNMessageDlg::ScopedHandler yes(
                [](const QNMessageDlg::MessageRequest &) { return int(QNMessageDlg::mrYes); });
            // A is still the current row after the No, so the same button now removes it: three
            // pairs become two.
            click(form, "btnRemover");
            QCOMPARE(table.recordCount(), 2);
        }

        // "Adicionar": a new row typed in place; an empty description refuses closing.
        click(form, "btnAdicionar");
        QCOMPARE(table.state(), DataSetState::Insert);
        QWidget *editor = form.focusWidget();
        QVERIFY(editor && editor != &form.grid());
        QTest::keyClicks(editor, u"D"_s);
        // Closing has to post the new row first. Its description is empty, so the post is refused
        // with a message, the form stays open, and the typed D is kept in the record.
        click(form, "btnFechar");
        QVERIFY(form.isVisible());
        QCOMPARE(shown.texts.size(), 1);
        QCOMPARE(table.fieldByName(u"VALOR").asString(), u"D"_s);
        table.fieldByName(u"DESCRICAO").setAsString(u"dê"_s);
        // With the description filled in, the same button posts the row and closes the form.
        click(form, "btnFechar");
    });
    // Blocks until the form closes; the pairs edited in its table are then in the list.
    list.EditPropertiesListValuesDialog();
    TListValues expected;
    // What the steps add up to: B/b became 2/bê, A was removed, C was left alone and D/dê was
    // added at the end.
    for (const auto &[value, name] : { std::pair{ u"2"_s, u"bê"_s }, { u"C"_s, u"c"_s }, { u"D"_s, u"dê"_s } }) {
        expected.Add().setListValueValue(value);
        // The item just added is the last one, and the index counts from 0.
        expected.ListValue(expected.Count() - 1).setListValueName(name);
    }
    QCOMPARE(list.listValues(), expected);
}

QTEST_MAIN(tst_QNListValuesDialog)
#include "tst_qnlistvaluesdialog.moc"
