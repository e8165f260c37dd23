/*
 * Drives TQNComboEdit and its TQNSpeedButton with simulated keys and mouse clicks and compares
 * what the user would see: text, focus, popup, tooltip and glyph. The helpers play the edit's
 * partners: a popup holding a text, a search dialog and a configuration store that log their calls
 * in order, and a window the edit can be shown in. A click travels from the key or the button to a
 * handler, the search dialog or the popup, and a chosen value travels back into the text. Tests
 * with several cases take their rows from the matching _data slot.
 */
#include "qn/controls/edits/QNComboEdit.h"
#include "qn/controls/edits/QNSearchHooks.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A popup that holds one text.
class TextPopup : public TQNPopupWindow
{
public:
    explicit TextPopup(TQNCustomComboEdit &editor)
        : TQNPopupWindow(editor)
    {
        resize(150, 100);
    }

    // The edit's text reaches the popup through SetValue on opening, and an accepted choice goes
    // back through GetValue.
    QVariant GetValue() const override { return value; }
    void SetValue(const QVariant &v) override { value = v.toString(); }

    // Public so that a test can write it while the popup is open, as if the user had chosen
    // something there.
    QString value;
};

class PopupEdit : public TQNComboEdit
{
public:
    PopupEdit()
    {
        // Made in the constructor body, when the TQNComboEdit base is complete and can be handed
        // to the popup as its editor.
        m_popup = new TextPopup(*this);
        // The close event carries whether the choice was accepted; PopupCloseUp is where the edit
        // learns of it.
        m_popup->setOnCloseUp([this](QObject *, bool accept) { PopupCloseUp(accept); });
        setPopup(m_popup);
    }

    TextPopup &textPopup() { return *m_popup; }

private:
    TextPopup *m_popup;
};

// initStyleOption is protected in the base; the using declaration makes it public, so a test can
// ask for the same panel rectangle the edit paints with.
struct StyledEdit : TQNComboEdit
{
    using TQNComboEdit::initStyleOption;
};

// Follows the search framework's protocol for the button, recording the calls.
class MockSearchDialog : public TQNSearchDialog
{
public:
    QStringList calls;
    QString answer;
    // False plays a user who cancels the dialog: value stays untouched and the search ends there.
    bool chooses = true;

    bool ExecuteSearchDialog(QString &value, bool replaceFieldsGrid, const QString &fieldSelect,
                             TFieldFilterEditorEditListFormat listFormat) override
    {
        // The flag and the format are logged as numbers, so false, CODIGO and a format of value 0
        // give "execute 0 CODIGO 0".
        calls << QStringLiteral("execute %1 %2 %3").arg(replaceFieldsGrid).arg(fieldSelect).arg(listFormat);
        if (chooses)
            value = answer;
        return chooses;
    }

    // Runs one search in fixed order: the before hook, the dialog, the process hook, then the
    // text. A cancelled dialog or a hook that sets done ends it early, leaving the edit as it was.
    void EventoOnClickSearchData(QObject *sender) override
    {
        calls << QStringLiteral("click %1").arg(sender->objectName());
        auto *edit = qobject_cast<TQNCustomComboEdit *>(sender);
        // The click is already logged, so a sender of another type still leaves its trace in
        // calls.
        if (!edit)
            return;
        // Both hooks receive the search dialog as their sender, not the edit that was clicked.
        if (edit->onBeforeExecuteSearch())
            edit->onBeforeExecuteSearch()(this);
        QString value;
        const TQNSearchProperties &properties = edit->searchProperties();
        if (!ExecuteSearchDialog(value, false, properties.SearchFieldSelect, properties.FieldEditListFormat))
            return;
        // Starts false so that a missing process hook, or one that ignores the flag, lets the
        // value be stored.
        bool done = false;
        if (edit->onProcessSelectData())
            edit->onProcessSelectData()(this, properties.SearchFieldSelect, value, done);
        if (done)
            return;
        edit->setStoredText(value);
        // Comes after the text because QLineEdit::setText clears the modified flag.
        edit->setModified(true);
    }
};

// Logs each call with the control's object name, so a test can check both the order and the
// control concerned.
class MockStore : public TQNStoreEditsCfg
{
public:
    QStringList calls;

    void LoadPropertiesComponent(QWidget *control) override
    {
        calls << QStringLiteral("load ") + control->objectName();
    }
    void EditPropertiesComponent(QWidget *control) override
    {
        calls << QStringLiteral("edit ") + control->objectName();
    }
};

// A shown, active window holding the edit (for the test's lifetime only) and a
// second control to move to.
struct Window
{
    QWidget window;
    // Declared after window, which it needs as its parent, and therefore destroyed before it.
    QLineEdit other{ &window };
    QWidget &edit;

    explicit Window(QWidget &edit)
        : edit(edit)
    {
        // Done before window.show(), since setParent hides a widget and showing the parent then
        // brings it up with the rest.
        edit.setParent(&window);
        edit.move(10, 10);
        other.move(10, 60);
        window.resize(300, 120);
        window.show();
        window.activateWindow();
    }
    // The edits are local variables declared before their Window, so the window dies first.
    // Without this it would delete the edit as its child, an object that was never allocated with
    // new.
    ~Window() { edit.setParent(nullptr); }
    // hasFocus() is true only in an active window, so tests about focus wait for this first;
    // keyClick by itself delivers to the widget it is given.
    bool active() { return QTest::qWaitForWindowActive(&window); }
};

} // namespace

class tst_QNComboEdit : public QObject
{
    Q_OBJECT

private slots:
    void newEditHasItsDefaults();
    void hidingTheButtonGivesTheTextTheWholeWidth();
    void heightNeverBelowTheMinimum();
    void clickKey_data();
    void clickKey();
    void readOnlyBlocksTheButtonUnlessAlwaysEnable();
    void directInputOffKeepsTheUserOut();
    void popupOrigin_data();
    void popupOrigin();
    void popupOpensClosesAndTakesItsValue();
    void buttonPressedWhileThePopupIsOpenClosesIt();
    void enterReachesTheDefaultButtonWithoutPopup();
    void searchDialogBindsTheButton();
    void searchDialogProtocolAndDone();
    void storedConfigurationHook();
    void removedHooksAreForgotten();
    void glyphKinds();
    void glyphCountFromItsShape_data();
    void glyphCountFromItsShape();
};

void tst_QNComboEdit::newEditHasItsDefaults()
{
    StyledEdit edit;
    Window window(edit);
    edit.resize(121, edit.height());
    QCOMPARE(edit.height(), 21);
    // 32808 is Alt+Down, the combination that the first row of clickKey_data pairs with it.
    QCOMPARE(edit.clickKey(), TShortCut(32808));
    QCOMPARE(edit.buttonWidth(), 18);
    const QRect button = edit.button()->geometry();
    // The height of 21 less 2 pixels of border above and below leaves 17.
    QCOMPARE(button.size(), QSize(18, 17));
    // QRect::right() is the last column inside the rectangle: with a width of 121 the last column
    // is 120, and 2 pixels of border put the button's at 118.
    QCOMPARE(button.right(), edit.width() - 3); // inside the 2-pixel 3-D border
    QVERIFY(edit.button()->isVisible());
    QCOMPARE(edit.attachedLabel().position(), lpLeft);
    QCOMPARE(edit.attachedLabel().spacing(), 3);
    QCOMPARE(edit.attachedLabel().font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(edit.attachedLabel().font().pointSize(), 8);

    // The text area ends where the button starts (Qt keeps 2 pixels of margin inside it).
    QStyleOptionFrame panel;
    edit.initStyleOption(&panel);
    const QRect contents = edit.style()->subElementRect(QStyle::SE_LineEditContents, &panel, &edit);
    // The style's rectangle knows nothing of the text margins, so the right one is taken off here.
    // The button covers columns 101 to 118, so the text has to stop at 101.
    QCOMPARE(contents.left() + contents.width() - edit.textMargins().right(), button.left());
}

void tst_QNComboEdit::hidingTheButtonGivesTheTextTheWholeWidth()
{
    TQNComboEdit edit;
    Window window(edit);
    edit.setButtonVisible(false);
    QCOMPARE(edit.buttonWidth(), 0);
    QVERIFY(!edit.button()->isVisible());
    QCOMPARE(edit.textMargins().right(), 0);
    edit.setButtonVisible(true);
    QCOMPARE(edit.buttonWidth(), 18);
    QVERIFY(edit.button()->isVisible());
    QVERIFY(edit.textMargins().right() > 0);

    // A button as wide as the whole edit would leave no room for text, so the request is ignored
    // and 18 stays.
    edit.setButtonWidth(edit.width());
    QCOMPARE(edit.buttonWidth(), 18);
}

void tst_QNComboEdit::heightNeverBelowTheMinimum()
{
    TQNComboEdit edit;
    edit.resize(100, 5);
    QVERIFY(edit.height() > 5);
    // The 5 pixels asked for are raised to the minimum height, not merely to something larger.
    QCOMPARE(edit.height(), edit.minimumHeight());
}

void tst_QNComboEdit::clickKey_data()
{
    QTest::addColumn<int>("clickKey");
    QTest::addColumn<int>("buttonWidth");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("clicks");

    QTest::newRow("Alt+Down by default") << 32808 << 18 << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::AltModifier)
                                         << 1;
    QTest::newRow("F5 not the default") << 32808 << 18 << int(Qt::Key_F5) << Qt::KeyboardModifiers() << 0;
    QTest::newRow("F5 as ClickKey 116") << 116 << 18 << int(Qt::Key_F5) << Qt::KeyboardModifiers() << 1;
    QTest::newRow("Down alone") << 32808 << 18 << int(Qt::Key_Down) << Qt::KeyboardModifiers() << 0;
    // The key matches here, but a width of 0 means there is no button to click, so the key does
    // nothing.
    QTest::newRow("no button") << 116 << 0 << int(Qt::Key_F5) << Qt::KeyboardModifiers() << 0;
}

void tst_QNComboEdit::clickKey()
{
    QFETCH(int, clickKey);
    QFETCH(int, buttonWidth);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    TQNComboEdit edit;
    Window window(edit);
    edit.setClickKey(TShortCut(clickKey));
    edit.setButtonWidth(buttonWidth);
    int clicks = 0;
    QObject *sender = nullptr;
    edit.setOnButtonClick([&](QObject *s) {
        ++clicks;
        sender = s;
    });
    QTest::keyClick(&edit, Qt::Key(key), modifiers);
    QTEST(clicks, "clicks");
    // In the rows that expect no click the handler never ran and sender is still null.
    if (clicks)
        QCOMPARE(sender, &edit);
}

void tst_QNComboEdit::readOnlyBlocksTheButtonUnlessAlwaysEnable()
{
    TQNComboEdit edit;
    Window window(edit);
    int clicks = 0;
    edit.setOnButtonClick([&](QObject *) { ++clicks; });
    edit.setReadOnly(true);
    QTest::keyClick(&edit, Qt::Key_Down, Qt::AltModifier);
    QTest::mouseClick(edit.button(), Qt::LeftButton);
    QCOMPARE(clicks, 0);
    edit.setAlwaysEnable(true);
    QTest::keyClick(&edit, Qt::Key_Down, Qt::AltModifier);
    QTest::mouseClick(edit.button(), Qt::LeftButton);
    // One click from the key and one from the mouse; the two tries made before setAlwaysEnable
    // added nothing.
    QCOMPARE(clicks, 2);
}

void tst_QNComboEdit::directInputOffKeepsTheUserOut()
{
    PopupEdit edit;
    Window window(edit);
    QVERIFY(window.active());
    edit.setText(QStringLiteral("abc"));
    edit.setDirectInput(false);
    // With the cursor at the end, a key that got through would show as "abcx".
    edit.setCursorPosition(3);
    QTest::keyClicks(&edit, QStringLiteral("x"));
    // The clipboard needs a text of its own, or a paste that got through could go unnoticed.
    QApplication::clipboard()->setText(QStringLiteral("zz"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    // Gives the cut something to take: if it worked, "bc" would be left.
    edit.setSelection(0, 1);
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    // Clears the selection made for the cut, so that the check below judges SelectAll alone.
    edit.deselect();
    edit.SelectAll();
    QVERIFY(!edit.hasSelectedText());
    QCOMPARE(edit.text(), QStringLiteral("abc"));

    // A value chosen in the popup is still taken.
    edit.DoClick();
    QVERIFY(edit.popupVisible());
    edit.textPopup().value = QStringLiteral("chosen");
    QTest::keyClick(&edit, Qt::Key_Return);
    QVERIFY(!edit.popupVisible());
    QCOMPARE(edit.text(), QStringLiteral("chosen"));
    QVERIFY(edit.isModified());
}

void tst_QNComboEdit::popupOrigin_data()
{
    QTest::addColumn<QRect>("edit");
    QTest::addColumn<int>("align");
    QTest::addColumn<QPoint>("origin");

    // Screen 800 x 600, popup 200 x 150, edit 121 x 21.
    QTest::newRow("below, right edges lined up") << QRect(300, 100, 121, 21) << int(epaRight) << QPoint(221, 121);
    // Right edges meet at 421, so the popup starts at 421 - 200 = 221; its top is the edit's lower
    // edge, 100 + 21 = 121.
    QTest::newRow("below, left edges lined up") << QRect(300, 100, 121, 21) << int(epaLeft) << QPoint(300, 121);
    // Below, the popup would reach 521 + 150 = 671, past 600, so it ends where the edit starts:
    // 500 - 150 = 350.
    QTest::newRow("above near the bottom") << QRect(300, 500, 121, 21) << int(epaRight) << QPoint(221, 350);
    // Lining up the right edges gives 131 - 200 = -69. The result is the edit's own left edge, 10,
    // and not the screen's 0: the alignment changes sides.
    QTest::newRow("right-aligned would start left of 0") << QRect(10, 100, 121, 21) << int(epaRight) << QPoint(10, 121);
    // From 650 the popup would end at 850, past 800. Lining up the right edges instead gives 771 -
    // 200 = 571, where pushing it just inside the screen would give 600.
    QTest::newRow("left-aligned pushed back from the right edge")
        << QRect(650, 100, 121, 21) << int(epaLeft) << QPoint(571, 121);
    // The right edges would put the start at 50 - 200 = -150, so the left edge is used, here 0.
    QTest::newRow("wider than the room on both sides") << QRect(0, 100, 50, 21) << int(epaRight) << QPoint(0, 121);
}

void tst_QNComboEdit::popupOrigin()
{
    QFETCH(QRect, edit);
    QFETCH(int, align);
    // The alignment is kept as an int in the table, so it is cast back for the call.
    QTEST(PopupOrigin(edit, QSize(200, 150), QRect(0, 0, 800, 600), TPopupAlign(align)), "origin");
}

void tst_QNComboEdit::popupOpensClosesAndTakesItsValue()
{
    PopupEdit edit;
    Window window(edit);
    QVERIFY(window.active());
    edit.setText(QStringLiteral("old"));
    int changes = 0;
    // Connected after the first setText, so that only changes made from here on are counted.
    connect(&edit, &TQNCustomComboEdit::changed, &edit, [&] { ++changes; });

    QTest::keyClick(&edit, Qt::Key_Down, Qt::AltModifier);
    QVERIFY(edit.popupVisible());
    QCOMPARE(edit.textPopup().value, QStringLiteral("old"));
    // The popup must not take the activation: the edit keeps the focus, and Escape and Enter are
    // sent to it while the popup is open.
    QVERIFY(!edit.textPopup().isActiveWindow());
    QVERIFY(edit.hasFocus());
    // Typing is locked while the popup is open.
    QTest::keyClicks(&edit, QStringLiteral("x"));
    QCOMPARE(edit.text(), QStringLiteral("old"));

    edit.textPopup().value = QStringLiteral("new");
    // Escape closes without accepting: "new" stays behind in the popup and no change is signalled.
    QTest::keyClick(&edit, Qt::Key_Escape);
    QVERIFY(!edit.popupVisible());
    QCOMPARE(edit.text(), QStringLiteral("old"));
    QCOMPARE(changes, 0);

    edit.DoClick();
    edit.textPopup().value = QStringLiteral("new");
    QTest::keyClick(&edit, Qt::Key_Enter);
    QCOMPARE(edit.text(), QStringLiteral("new"));
    // An accepted value is selected whole, so typing next replaces it.
    QCOMPARE(edit.selectedText(), QStringLiteral("new"));
    QCOMPARE(changes, 1);

    // Leaving the edit closes the popup without its value.
    edit.DoClick();
    edit.textPopup().value = QStringLiteral("lost");
    // Moving the focus closes the popup as Escape does, so "lost" never reaches the text.
    window.other.setFocus(Qt::TabFocusReason);
    QVERIFY(!edit.popupVisible());
    QCOMPARE(edit.text(), QStringLiteral("new"));
}

void tst_QNComboEdit::buttonPressedWhileThePopupIsOpenClosesIt()
{
    PopupEdit edit;
    Window window(edit);
    QVERIFY(window.active());
    int clicks = 0;
    edit.setOnButtonClick([&](QObject *) { ++clicks; });
    QTest::mouseClick(edit.button(), Qt::LeftButton);
    QVERIFY(edit.popupVisible());
    QVERIFY(edit.hasFocus());
    edit.textPopup().value = QStringLiteral("picked");
    // The second click accepts the open popup's value instead of opening it again, and the count
    // of 1 below shows that it raises no click event.
    QTest::mouseClick(edit.button(), Qt::LeftButton);
    QVERIFY(!edit.popupVisible());
    QCOMPARE(edit.text(), QStringLiteral("picked"));
    QCOMPARE(clicks, 1);

    // A click outside the edit cancels an open popup.
    QTest::mouseClick(edit.button(), Qt::LeftButton);
    QVERIFY(edit.popupVisible());
    // The point lies inside the 300 x 120 window but well below the edit, whose top is at y 10.
    QTest::mouseClick(&window.window, Qt::LeftButton, {}, QPoint(250, 100));
    QVERIFY(!edit.popupVisible());
}

void tst_QNComboEdit::enterReachesTheDefaultButtonWithoutPopup()
{
    QDialog dialog;
    auto *edit = new TQNComboEdit(&dialog);
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(edit);
    layout->addWidget(ok);
    ok->setDefault(true);
    // Accepted differs from the dialog's initial result of 0, so the result proves that the
    // default button was pressed.
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void tst_QNComboEdit::searchDialogBindsTheButton()
{
    MockSearchDialog search;
    TQNComboEdit withHook;
    withHook.setObjectName(QStringLiteral("edCliente"));
    withHook.setToolTip(QStringLiteral("own hint"));
    // Set before the search dialog, which must take its place; if this handler still ran, the test
    // would fail.
    withHook.setOnButtonClick([](QObject *) { QFAIL("replaced by the search"); });
    withHook.setSearchDialog(&search);
    withHook.setClickKey(QNShortCut::F5);
    Window window(withHook);
    auto *withoutHook = new TQNComboEdit(&window.window);
    withoutHook->setToolTip(QStringLiteral("own hint"));
    // A child added to a window already on screen stays hidden until it is shown itself.
    withoutHook->show();

    QCOMPARE(withHook.toolTip(), QStringLiteral("Consulta [F5]"));
    QCOMPARE(withoutHook->toolTip(), QStringLiteral("own hint"));
    // The dialog is cancelled, as this test is about who gets the click and not about the value.
    search.chooses = false;
    QTest::keyClick(&withHook, Qt::Key_F5);
    // The first entry is compared because the same click goes on to log an execute entry after it.
    QCOMPARE(search.calls.first(), QStringLiteral("click edCliente"));
}

void tst_QNComboEdit::searchDialogProtocolAndDone()
{
    MockSearchDialog search;
    search.answer = QStringLiteral("42");
    TQNComboEdit edit;
    edit.setSearchDialog(&search);
    TQNSearchProperties properties;
    properties.SearchFieldSelect = QStringLiteral("CODIGO");
    properties.FieldEditListFormat = tffNumericList;
    edit.setSearchProperties(properties);
    QStringList events;
    edit.setOnBeforeExecuteSearch([&](QObject *sender) {
        QCOMPARE(sender, &search);
        events << QStringLiteral("before");
    });
    bool setDone = true;
    edit.setOnProcessSelectData([&](QObject *sender, const QString &field, const QString &value, bool &done) {
        QCOMPARE(sender, &search);
        events << QStringLiteral("process %1=%2").arg(field, value);
        done = setDone;
    });
    edit.setText(QStringLiteral("old"));
    // No window shows this edit, so the test calls Loaded itself before the first click.
    edit.Loaded();

    edit.DoClick();
    QCOMPARE(events, QStringList({ QStringLiteral("before"), QStringLiteral("process CODIGO=42") }));
    QCOMPARE(search.calls.last(), QStringLiteral("execute 0 CODIGO 0"));
    // The hook set done, meaning it dealt with the value itself, so neither the text nor the
    // modified flag may change.
    QCOMPARE(edit.text(), QStringLiteral("old"));
    QVERIFY(!edit.isModified());

    // The handler captured setDone by reference, so the next click leaves done false and "42" is
    // stored.
    setDone = false;
    edit.DoClick();
    QCOMPARE(edit.text(), QStringLiteral("42"));
    QVERIFY(edit.isModified());
}

void tst_QNComboEdit::storedConfigurationHook()
{
    MockStore store;
    TQNComboEdit edit;
    edit.setObjectName(QStringLiteral("edProduto"));
    edit.setStoreEditsCfg(&store);
    Window window(edit);
    QVERIFY(window.active());
    QCOMPARE(store.calls, QStringList{ QStringLiteral("load edProduto") });
    QCOMPARE(edit.toolTip(), QStringLiteral("Consulta [F5]"));
    edit.setFocus();
    QTest::keyClick(&edit, Qt::Key_F12, Qt::ControlModifier);
    QCOMPARE(store.calls.last(), QStringLiteral("edit edProduto"));

    edit.Loaded();
    // One load and one edit are logged; calling Loaded again must not load the configuration a
    // second time.
    QCOMPARE(store.calls.size(), 2);
}

void tst_QNComboEdit::removedHooksAreForgotten()
{
    TQNComboEdit edit;
    auto search = std::make_unique<MockSearchDialog>();
    auto store = std::make_unique<MockStore>();
    edit.setSearchDialog(search.get());
    edit.setStoreEditsCfg(store.get());
    // Both hooks are destroyed while the edit still points to them. It has to drop the pointers
    // itself, or Loaded and DoClick below would call deleted objects.
    search.reset();
    store.reset();
    QCOMPARE(edit.searchDialog(), nullptr);
    QCOMPARE(edit.storeEditsCfg(), nullptr);
    edit.Loaded();
    edit.DoClick(); // nothing left to call
    QVERIFY(edit.toolTip().isEmpty());
}

void tst_QNComboEdit::glyphKinds()
{
    TQNComboEdit edit;
    Window window(edit);
    // Asked of the style because the width of a scroll bar differs between platforms.
    const int scrollBar = edit.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &edit);
    edit.setGlyphKind(gkDropDown);
    QCOMPARE(edit.buttonWidth(), scrollBar);
    QVERIFY(!edit.glyph().isNull());
    const QImage arrow = edit.glyph();

    edit.setButtonWidth(18);
    edit.setGlyphKind(gkSearchListValuesSimple);
    // This kind shares the drop-down arrow but, unlike gkDropDown, leaves the button's width
    // alone.
    QCOMPARE(edit.buttonWidth(), 18);
    QCOMPARE(edit.glyph(), arrow);

    edit.setGlyphKind(gkSearchData);
    QCOMPARE(edit.glyph().size(), QSize(16, 16));
    QCOMPARE(edit.buttonHint(), QStringLiteral("Consulta [F5]"));

    edit.setGlyphKind(gkEllipsis);
    QCOMPARE(edit.glyph().size(), QSize(12, 4));
    edit.setNumGlyphs(3);
    // The ellipsis is a single image, so a count of 3 is not taken.
    QCOMPARE(edit.numGlyphs(), 1);

    edit.setGlyph(QImage(32, 16, QImage::Format_ARGB32));
    QCOMPARE(edit.glyphKind(), gkCustom);
    // An image from outside turns the kind to gkCustom, and its shape gives the count: 32 / 16 =
    // 2.
    QCOMPARE(edit.numGlyphs(), 2);
}

void tst_QNComboEdit::glyphCountFromItsShape_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("count");
    // The count is width over height when that divides evenly: 64 / 16 = 4, while 96 / 16 = 6 is
    // too many and falls back to 1.
    QTest::newRow("four images") << QSize(64, 16) << 4;
    QTest::newRow("six is above the limit") << QSize(96, 16) << 1;
    QTest::newRow("not a multiple keeps the count") << QSize(50, 16) << 3;
}

void tst_QNComboEdit::glyphCountFromItsShape()
{
    QFETCH(QSize, size);
    TQNSpeedButton button;
    // Starting from 3 tells the outcomes apart: 4 is counted, 1 is the fallback, and 3 means the
    // old count was kept.
    button.setNumGlyphs(3);
    button.setGlyph(QImage(size, QImage::Format_ARGB32));
    QTEST(button.numGlyphs(), "count");
}

QTEST_MAIN(tst_QNComboEdit)
#include "tst_qncomboedit.moc"
