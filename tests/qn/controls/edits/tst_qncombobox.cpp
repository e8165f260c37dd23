/*
 * Covers the plain combo, the one bound to a data field and the lookup one, mostly through real
 * key presses in a shown window. Closed combos give Up and Down to focus movement, and Alt+Down
 * opens the list. The data cases bind a combo to the NOME field of the shared fixture and check
 * both directions: the field's value selects an item, and choosing an item writes the field. The
 * final slot runs the same checks on the three classes through a factory column.
 */
#include "DataEditFixture.h"
#include "SearchHookStubs.h"

#include "qn/controls/edits/QNComboBox.h"
#include "qn/controls/edits/QNDBLookupComboBox.h"

#include <QAbstractItemView>

using namespace Qt::StringLiterals;

class tst_QNComboBox : public QObject
{
    Q_OBJECT

private slots:
    void plainComboMovesWhileClosed()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *before = new QLineEdit(&window);
        auto *combo = new TQNComboBox(&window);
        auto *after = new QLineEdit(&window);
        layout->addWidget(before);
        layout->addWidget(combo);
        layout->addWidget(after);
        // Ana and ana differ in case alone, so a search that ignored case would stop at index 0
        // instead of 1.
        combo->addItems({ u"Ana"_s, u"ana"_s, u"Bia"_s });
        window.show();
        // Keyboard focus goes to the active window, so the focus checks below would be unreliable
        // before this.
        QVERIFY(QTest::qWaitForWindowActive(&window));

        combo->SetItemIndexByText(u"ana"_s);
        QCOMPARE(combo->currentIndex(), 1);
        combo->SetItemIndexByText(u"ANA"_s); // case counts: nothing changes
        QCOMPARE(combo->currentIndex(), 1);

        combo->setFocus();
        // Up on a closed combo moves to the field before it and leaves the chosen item alone; Down
        // does the same towards the next field.
        QTest::keyClick(combo, Qt::Key_Up);
        QTRY_VERIFY(before->hasFocus());
        QCOMPARE(combo->currentIndex(), 1);
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
        QTRY_VERIFY(after->hasFocus());
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(combo->view()->isVisible());
        combo->hidePopup();
    }

    // The list opens in the box's font: the one it is made with, one given
    // later, and after keys pressed while closed (the list made before).
    void listOpensInTheBoxFont_data()
    {
        QTest::addColumn<int>("pointSize");
        QTest::addColumn<bool>("keyFirst");
        // Size 0 means no font is given, and the box must then come up with its own 9 point font.
        QTest::newRow("as made") << 0 << false;
        QTest::newRow("keys pressed while closed") << 0 << true;
        QTest::newRow("font given later") << 14 << false;
    }
    void listOpensInTheBoxFont()
    {
        QFETCH(int, pointSize);
        QFETCH(bool, keyFirst);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *combo = new TQNComboBox(&window);
        layout->addWidget(combo);
        // A neighbour for the Down key to move to when it is pressed while the list is closed.
        layout->addWidget(new QLineEdit(&window));
        combo->addItems({ u"Ana"_s, u"Bia"_s });
        if (pointSize)
            combo->setFont(QFont(u"Courier New"_s, pointSize));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        combo->setFocus();
        if (keyFirst) {
            QTest::keyClick(combo, Qt::Key_Down);
            // Down has just moved the focus away, so it is brought back before Alt+Down is sent.
            combo->setFocus();
        }
        QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(combo->view()->isVisible());
        QCOMPARE(combo->view()->font(), combo->font());
        // Comparing the two fonts alone would also pass if both were wrong, so the size is checked
        // against a number too.
        QCOMPARE(combo->view()->font().pointSize(), pointSize ? pointSize : 9);
        combo->hidePopup();
    }

    void dataComboWritesTheChoiceAndShowsTheRequiredBar()
    {
        DataEditFixture data;
        auto *combo = new TQNDBComboBox;
        combo->addItems({ u"Ana"_s, u"Bia"_s, u"Carla"_s });
        data.show(combo);
        combo->setDataSource(&data.source);
        combo->setDataField(u"NOME"_s);
        QCOMPARE(combo->currentText(), u"Ana"_s);
        QVERIFY(!combo->showsRequiredBar());
        const QImage optional = combo->grab().toImage();
        // The field becomes required after the combo was bound, so the bar has to follow the
        // field's present state, not the one found at binding time.
        data.query.fieldByName(u"NOME").setRequired(true);
        QVERIFY(combo->showsRequiredBar());
        const QImage required = combo->grab().toImage();
        // The bar is drawn at the left edge, so pixel 1 at half height falls on it. The picture
        // taken before proves that the red was not there already.
        QCOMPARE(required.pixelColor(1, required.height() / 2), QColor(Qt::red));
        QVERIFY(optional.pixelColor(1, optional.height() / 2) != QColor(Qt::red));

        combo->setCurrentIndex(2);
        // Setting the index from code is enough to put the query into edit state; no edit() call
        // is made first.
        QCOMPARE(data.query.state(), DataSetState::Edit);
        QCOMPARE(data.stored(u"NOME"_s).toString(), u"Carla"_s);
    }

    void dataComboShowsAndStoresTheItemValues()
    {
        DataEditFixture data;
        data.query.edit();
        data.query.fieldByName(u"NOME").setAsString(u"1"_s);
        data.query.post();
        auto *combo = new TQNDBComboBox;
        combo->addItems({ u"Baixa"_s, u"Média"_s, u"Alta"_s });
        // Values pair with items by position. The field holds 1, so the combo shows Média, and
        // choosing index 2 stores 2, not Alta.
        combo->setValues({ u"0"_s, u"1"_s, u"2"_s });
        data.show(combo);
        combo->setDataSource(&data.source);
        combo->setDataField(u"NOME"_s);
        QCOMPARE(combo->currentText(), u"Média"_s);
        data.query.edit();
        data.query.fieldByName(u"NOME").setAsString(u"Média"_s); // a text, no item's value
        // With values given, the field is matched against them and not against the item texts.
        // Média is a text, so nothing is selected.
        QCOMPARE(combo->currentIndex(), -1);
        combo->setCurrentIndex(2);
        QCOMPARE(data.stored(u"NOME"_s).toString(), u"2"_s);
    }

    // The three combos hold the same search hooks and stored configuration.
    void searchHooksAndStoredConfiguration_data()
    {
        using Make = TQNComboBox *(*)(QWidget *);
        QTest::addColumn<Make>("make");
        QTest::newRow("TQNComboBox") << Make([](QWidget *parent) { return new TQNComboBox(parent); });
        // The return type is spelled out because a lambda returning the derived pointer type would
        // not convert to Make.
        QTest::newRow("TQNDBComboBox") << Make([](QWidget *parent) -> TQNComboBox * { return new TQNDBComboBox(parent); });
        QTest::newRow("TQNDBLookupComboBox")
            << Make([](QWidget *parent) -> TQNComboBox * { return new TQNDBLookupComboBox(parent); });
    }

    void searchHooksAndStoredConfiguration()
    {
        using Make = TQNComboBox *(*)(QWidget *);
        QFETCH(Make, make);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        TQNComboBox *combo = make(&window);
        layout->addWidget(combo);
        auto search = std::make_unique<SearchStub>();
        auto values = std::make_unique<ListValuesStub>();
        combo->setSearchDialog(search.get());
        combo->setSearchListValuesDialog(values.get());
        // The two hooks exclude each other: setting the list dialog cleared the search dialog, and
        // setting that one again clears the list dialog.
        QCOMPARE(combo->searchDialog(), nullptr);
        combo->setSearchDialog(search.get());
        QCOMPARE(combo->searchListValuesDialog(), nullptr);
        // The combo does not own its hook. When the stub is destroyed the combo must report null
        // and not keep the old pointer.
        search.reset();
        QCOMPARE(combo->searchDialog(), nullptr);

        StoreSpy store;
        combo->setStoreEditsCfg(&store);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(store.loads, 1);
        // Showing the window has already loaded the configuration once, so this later call must
        // not load it again.
        combo->Loaded();
        QCOMPARE(store.loads, 1);
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_F12, Qt::ControlModifier);
        QCOMPARE(store.edits, 1);
        // Ctrl+F12 goes to the stored configuration alone and must not open the drop-down list as
        // well.
        QVERIFY(!combo->view()->isVisible());
    }
};

QTEST_MAIN(tst_QNComboBox)
#include "tst_qncombobox.moc"
