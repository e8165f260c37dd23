/*
 * Checks a masked edit that works without a data binding: its defaults, the masks of its document
 * types, lengths by state, following dataset fields, focus keys and the exit step. Most tests
 * build a lone edit, set its type and then compare mask, shown text and stored text. The dataset
 * test uses an in-memory table filled by fillStates and moves its cursor. The focus and exit tests
 * need a shown, active window, and the last one also runs the pending step through QNExitCheck.
 */
#include "qn/controls/edits/QNEdit.h"

#include "ShownMessages.h"
#include "platform/Exception.h"
#include "qn/controls/edits/QNExitCheck.h"

#include "platform/data/MemTable.h"

#include <QtTest>

using namespace QNEditTypes;
using namespace Qt::StringLiterals;

namespace {

// A table of states with their registration masks.
void fillStates(MemTable &table)
{
    table.fieldDefs().add(QStringLiteral("UF"), FieldType::String, 2);
    table.fieldDefs().add(QStringLiteral("MASCARA"), FieldType::String, 30);
    table.createTable();
    table.open();
    // One mask is bare and the other already ends in ";0;_". followsTheDatasetFields checks both:
    // the edit adds the ending to the first and leaves the second as it is.
    const QList<QPair<QString, QString>> rows = { { QStringLiteral("SP"), QStringLiteral("999.999.999.999") },
                                                  { QStringLiteral("BA"), QStringLiteral("999999-99;0;_") } };
    for (const auto &[uf, mask] : rows) {
        table.append();
        table.fieldByName(u"UF").setAsString(uf);
        table.fieldByName(u"MASCARA").setAsString(mask);
        table.post();
    }
    // Appending leaves the cursor on BA; going back lets the test start on SP.
    table.first();
}

} // namespace

class tst_QNEdit : public QObject
{
    Q_OBJECT

private slots:
    void newEdit();
    void documentTypes_data();
    void documentTypes();
    void defaultTypeKeepsTheMask();
    void stateLengths_data();
    void stateLengths();
    void registrationMaskText();
    void followsTheDatasetFields();
    void arrowsAndEnterMoveTheFocus();
    void pendingExitStep_data();
    void pendingExitStep();
};

void tst_QNEdit::newEdit()
{
    TQNEdit edit;
    QCOMPARE(edit.editType(), etDefault);
    QVERIFY(edit.maskEdition().isEmpty());
    QVERIFY(!edit.buttonVisible());
    QVERIFY(edit.alwaysEnable());
    QVERIFY(!edit.ctl3D());
    QCOMPARE(edit.clickKey(), QNShortCut::AltDown);
    QCOMPARE(edit.font().family(), QStringLiteral("Courier New"));
}

void tst_QNEdit::documentTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    QTest::newRow("CPF") << int(etCPF) << "999.999.999-99;0;_"
                         << "52998224725"
                         << "529.982.247-25"
                         << "52998224725";
    QTest::newRow("CNPJ") << int(etCNPJ) << "99.999.999/9999-99;0;_"
                          << "11222333000181"
                          << "11.222.333/0001-81"
                          << "11222333000181";
    QTest::newRow("SUFRAMA") << int(etSUFRAMA) << "99.9999.99-9;0;_"
                             << "200123456"
                             << "20.0123.45-6"
                             << "200123456";
    // The doubled backslash is a single one in the mask, which reads 99999\-999;0;_; the hyphen
    // after it is shown as it stands.
    QTest::newRow("CEP") << int(etCEP) << "99999\\-999;0;_"
                         << "01310100"
                         << "01310-100"
                         << "01310100";
    // The mask has 2 + 4 + 5 = 11 places, so the eleven digits fill it and the hyphen falls after
    // the sixth.
    QTest::newRow("telephone") << int(etTelDDD) << "(99)9999-99999;0;_"
                               << "11987654321"
                               << "(11)9876-54321"
                               << "11987654321";
}

void tst_QNEdit::documentTypes()
{
    QFETCH(int, type);
    QFETCH(QString, typed);
    TQNEdit edit;
    edit.setEditType(TEditType(type));
    // QTEST compares with the named column of the current data row, which is why mask, shown and
    // stored aren't fetched above.
    QTEST(edit.maskEdition(), "mask");
    QTEST(edit.editMask(), "mask");
    // A masked edit fills its places from the cursor on, so typing has to start at the first one.
    edit.setCursorPosition(0);
    QTest::keyClicks(&edit, typed);
    QTEST(edit.text(), "shown");
    QTEST(edit.storedText(), "stored");
}

void tst_QNEdit::defaultTypeKeepsTheMask()
{
    TQNEdit edit;
    edit.setEditType(etCNPJ);
    edit.setEditType(etDefault);
    // Going back to etDefault doesn't clear the mask left by etCNPJ. It is emptied by hand below,
    // so that the plain length limit can be seen: seven digits typed, five kept.
    QCOMPARE(edit.maskEdition(), EditTypeMask(etCNPJ));
    edit.setMaskEdition(QString());
    edit.setMaxLength(5);
    QTest::keyClicks(&edit, QStringLiteral("1234567"));
    QCOMPARE(edit.text(), QStringLiteral("12345"));
}

void tst_QNEdit::stateLengths_data()
{
    QTest::addColumn<QString>("uf");
    QTest::addColumn<int>("length");
    QTest::newRow("SP") << "SP" << 12;
    QTest::newRow("BA") << "BA" << 8;
    QTest::newRow("MG") << "MG" << 13;
    QTest::newRow("DF") << "DF" << 13;
    QTest::newRow("RO") << "RO" << 14;
    QTest::newRow("SE") << "SE" << 9;
    QTest::newRow("TO") << "TO" << 11;
    QTest::newRow("PE") << "PE" << 14;
    // 9 is the length for a state that isn't found. The lookup is case-sensitive, so "sp" gets 9
    // where "SP" gets 12.
    QTest::newRow("unknown") << "xx" << 9;
    QTest::newRow("lower case") << "sp" << 9;
    QTest::newRow("empty") << "" << 9;
}

void tst_QNEdit::stateLengths()
{
    QFETCH(QString, uf);
    TQNEdit edit;
    edit.setEditType(etInscEst);
    edit.setFieldEstadoStr(uf);
    QTEST(edit.maxLength(), "length");
    // Twenty digits exceed the longest length in the table, 14, so the size of the text shows
    // where the edit stopped.
    QTest::keyClicks(&edit, QString(20, u'1'));
    QTEST(int(edit.text().size()), "length");
}

void tst_QNEdit::registrationMaskText()
{
    TQNEdit edit;
    edit.setFieldMaskInscEstStr(QStringLiteral("999.999.999.999"));
    // The setter adds the ";0;_" ending and keeps the text whatever the edit type, but the mask
    // takes effect under etInscEst alone.
    QCOMPARE(edit.fieldMaskInscEstStr(), QStringLiteral("999.999.999.999;0;_"));
    QVERIFY(edit.editMask().isEmpty()); // not an etInscEst edit

    edit.setEditType(etInscEst);
    edit.setFieldMaskInscEstStr(QStringLiteral("999.999.999.999"));
    QCOMPARE(edit.editMask(), QStringLiteral("999.999.999.999;0;_"));
    // An empty text removes the mask altogether; no lone ending is left behind.
    edit.setFieldMaskInscEstStr(QString());
    QVERIFY(edit.editMask().isEmpty());
}

void tst_QNEdit::followsTheDatasetFields()
{
    MemTable states;
    fillStates(states);
    QStringList scrolls;
    // Connected before the edit exists, to show that an edit following the table leaves other
    // handlers working.
    connect(&states, &DataSet::afterScroll, &states, [&] { scrolls << QStringLiteral("own handler"); });

    // Held by pointer so that it can be destroyed midway while the table, declared earlier, lives
    // on.
    auto edit = std::make_unique<TQNEdit>();
    edit->setEditType(etInscEst);
    // Setting a field takes the current row's value at once: SP and its length of 12 are there
    // before the cursor moves.
    edit->setFieldEstado(&states.fieldByName(u"UF"));
    edit->setFieldMaskInscEst(&states.fieldByName(u"MASCARA"));
    QCOMPARE(edit->fieldEstadoStr(), QStringLiteral("SP"));
    QCOMPARE(edit->maxLength(), 12);
    QCOMPARE(edit->editMask(), QStringLiteral("999.999.999.999;0;_"));

    // Connected after the edit follows the fields. Qt calls slots in connection order, so the edit
    // has already taken the new row when this one reads BA from it.
    const QMetaObject::Connection watch
        = connect(&states, &DataSet::afterScroll, &states, [&] { scrolls << edit->fieldEstadoStr(); });
    states.next();
    QCOMPARE(scrolls, QStringList({ QStringLiteral("own handler"), QStringLiteral("BA") }));
    QCOMPARE(edit->maxLength(), 8);
    QCOMPARE(edit->editMask(), QStringLiteral("999999-99;0;_"));

    // Set twice, followed once; cleared, no longer followed.
    edit->setFieldEstado(&states.fieldByName(u"UF"));
    edit->setFieldEstado(nullptr);
    states.first();
    // The state field is no longer followed and keeps BA, while the mask field still is and goes
    // back to SP's mask.
    QCOMPARE(edit->fieldEstadoStr(), QStringLiteral("BA"));
    QCOMPARE(edit->fieldMaskInscEstStr(), QStringLiteral("999.999.999.999;0;_"));

    // A destroyed edit is not reached any more.
    disconnect(watch);
    // Followed again, so that destroying the edit has a live link to undo. The watch handler reads
    // through the pointer, so it had to be disconnected before the reset.
    edit->setFieldEstado(&states.fieldByName(u"UF"));
    edit.reset();
    scrolls.clear();
    states.next();
    QCOMPARE(scrolls, QStringList{ QStringLiteral("own handler") });
}

void tst_QNEdit::arrowsAndEnterMoveTheFocus()
{
    QWidget form;
    auto *first = new QLineEdit(&form);
    auto *edit = new TQNEdit(&form);
    auto *last = new QLineEdit(&form);
    // Position and creation order agree, so Return and Down both lead to the last edit and Up to
    // the first.
    first->move(0, 0);
    edit->move(0, 30);
    last->move(0, 60);
    form.show();
    // A widget has the focus only while its window is active, so the checks below depend on this
    // wait.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(last->hasFocus());
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Up);
    QVERIFY(first->hasFocus());
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Down);
    QVERIFY(last->hasFocus());
}

void tst_QNEdit::pendingExitStep_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("then");
    QTest::addColumn<QStringList>("steps"); // the step's runs, by then and by the save
    QTest::addColumn<bool>("saves");
    QTest::addColumn<QStringList>("messages");
    const QStringList once{ u"x"_s };
    QTest::newRow("nothing typed") << QString() << u"another window"_s << QStringList() << true << QStringList();
    QTest::newRow("typed, another window") << u"x"_s << u"another window"_s << once << true << QStringList();
    QTest::newRow("typed, the user left it") << u"x"_s << u"click"_s << once << true << QStringList();
    // The "quiet" move runs no step and leaves none pending, so the save finds nothing to do
    // either.
    QTest::newRow("typed, its record done") << u"x"_s << u"quiet"_s << QStringList() << true << QStringList();
    // The step runs once, at the save, and its exception becomes one message and a false result.
    QTest::newRow("typed, refused at the save")
        << u"bad"_s << u"another window"_s << QStringList{ u"bad"_s } << false << QStringList{ u"bad recusado"_s };
}

// A value typed has its exit step run once: when the user leaves the edit,
// else by the save (RunPendingExits); never for a record done, and a refusal
// stops the save with the focus back in the edit.
void tst_QNEdit::pendingExitStep()
{
    QFETCH(QString, typed);
    QFETCH(QString, then);
    QWidget form;
    auto *edit = new TQNEdit(&form);
    auto *other = new QLineEdit(&form);
    other->move(0, 30);
    QStringList steps;
    edit->setOnExit([&] {
        // Noted before the throw, so a refused run is counted too.
        steps << edit->text();
        if (edit->text() == u"bad")
            throw Exception(u"bad recusado"_s);
    });
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    edit->setFocus();
    QTest::keyClicks(edit, typed);
    if (then == u"another window") {
        // The other window takes the activation and gives it back. That isn't leaving the edit, so
        // the step is still pending when the save comes.
        QWidget window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.close();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTRY_VERIFY(edit->hasFocus());
    } else if (then == u"click") {
        // A click on the other edit does leave this one: the step runs here, and the save must not
        // run it again.
        QTest::mouseClick(other, Qt::LeftButton);
        QTRY_VERIFY(other->hasFocus());
    } else {
        QNExitCheck::MoveFocusQuietly(*other);
    }
    // Created just before the save, so the messages compared are those the save shows.
    ShownMessages shown;
    QFETCH(bool, saves);
    QCOMPARE(QNExitCheck::RunPendingExits(form), saves);
    QTEST(steps, "steps");
    QTEST(shown.texts, "messages");
    // After a window switch the focus is back in the edit, and a refusal keeps it there; after
    // "click" and "quiet" it stays in the other edit.
    QCOMPARE(edit->hasFocus(), then != u"click" && then != u"quiet");
    if (saves) {
        // A second save must add no run, so the list is compared once more. This isn't asked after
        // a refusal, where the value is still "bad".
        QVERIFY(QNExitCheck::RunPendingExits(form)); // nothing left to run
        QTEST(steps, "steps");
    }
}

QTEST_MAIN(tst_QNEdit)
#include "tst_qnedit.moc"
