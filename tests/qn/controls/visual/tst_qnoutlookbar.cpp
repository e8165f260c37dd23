/*
 * Checks an outlook-style bar in which one header at a time is open and fills the height that the
 * captions of the others leave, with buttons stacked inside it. Most tests build a Bar of known
 * size, change the open header, the settings or the buttons, then compare exact rectangles, so the
 * expected numbers follow from 120 x 300 and a caption height of 22. Others follow the signals,
 * the veto callback, keyboard and mouse, the marking of the clicked button and its link to a
 * QAction. Settings, gradient and scroll arrows are also tested without a bar.
 */
#include "qn/controls/visual/QNOutlookBar.h"

#include <QAction>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A bar of 120 x 300 without a border holding headers "A", "B", "C".
struct Bar
{
    TQNOutlookBar bar;
    QList<TQNOutlookBarHeader *> headers;

    // The frame is removed and the size set before headers are created, so the headers share the
    // full 300 pixels of height. Captions count up from 'A', so index 1 is "B".
    explicit Bar(int count = 3)
    {
        bar.setFrameShape(QFrame::NoFrame);
        bar.resize(120, 300);
        for (int i = 0; i < count; ++i)
            headers << bar.CreateHeader(QString(QChar('A' + i)));
    }
};

// Gives top and bottom of each header in turn, with the bottom taken as top + height because
// QRect::bottom() is one less. Headers that touch therefore repeat a number, as in 0, 22, 22, 278.
QList<int> spans(const TQNOutlookBar &bar)
{
    QList<int> result;
    for (int i = 0; i < bar.GetHeaderCount(); ++i) {
        const QRect r = bar.GetHeaderByIndex(i)->geometry();
        result << r.top() << r.top() + r.height();
    }
    return result;
}

} // namespace

class tst_QNOutlookBar : public QObject
{
    Q_OBJECT

private slots:
    void emptyBar()
    {
        TQNOutlookBar bar;
        QCOMPARE(bar.GetHeaderIndex(), -1);
        QCOMPARE(bar.GetHeaderCount(), 0);
        // Arranging a bar without headers must do nothing, and the lookups below must answer with
        // a null rectangle and a null pointer for an index that doesn't exist.
        bar.ArrangeHeaders();
        QVERIFY(bar.HeaderRect(0).isNull());
        QVERIFY(!bar.GetHeaderByIndex(0));
        // The setter leaves the version as it was, so the getter still gives 1.53.
        bar.SetVersion(QStringLiteral("9.9"));
        QCOMPARE(bar.Version(), QStringLiteral("1.53"));
        QCOMPARE(bar.HeaderHeight(), 22);
        QCOMPARE(bar.width(), 120);
    }

    void headerLayout()
    {
        Bar b;
        QCOMPARE(b.bar.GetHeaderIndex(), 2); // the last created is open
        b.bar.SetActiveHeader(b.headers[1]);
        // A and C keep 22 each, and the open B gets the rest: 300 - 2 * 22 = 256, from 22 to 278.
        QCOMPARE(spans(b.bar), (QList<int>{ 0, 22, 22, 278, 278, 300 }));
        b.bar.SetActiveHeader(b.headers[0]);
        // With A open, it takes 0 to 256 and both closed captions move to the bottom.
        QCOMPARE(spans(b.bar), (QList<int>{ 0, 256, 256, 278, 278, 300 }));
        // A hidden header takes no caption room.
        b.headers[1]->hide();
        // Only C's caption is left to subtract, so A grows to 300 - 22 = 278 and C starts right
        // there.
        QCOMPARE(b.bar.HeaderRect(0), QRect(0, 0, 120, 278));
        QCOMPARE(b.bar.HeaderRect(2), QRect(0, 278, 120, 22));
    }

    void clickingCaptions()
    {
        Bar b;
        b.bar.show();
        b.bar.SetActiveHeader(b.headers[0]);
        // Created after A was opened, so the first signal recorded is the one from the click.
        QSignalSpy changes(&b.bar, &TQNOutlookBar::changed);
        // The open header's caption opens the last header.
        QTest::mouseClick(b.headers[0], Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(b.bar.ActiveHeader(), b.headers[2]);
        // The signal carries the index of the header left and then of the one opened: 0 for A, 2
        // for C.
        QCOMPARE(changes.takeFirst(), (QList<QVariant>{ 0, 2 }));
        // When the last header is itself the open one, a click on its caption has nowhere else to
        // go and it stays open.
        QTest::mouseClick(b.headers[2], Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(b.bar.ActiveHeader(), b.headers[2]);
        QTest::mouseClick(b.headers[1], Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(b.bar.ActiveHeader(), b.headers[1]);
        // A release below the caption strip opens nothing.
        QTest::mouseClick(b.headers[1], Qt::LeftButton, {}, QPoint(10, 100));
        QCOMPARE(b.bar.ActiveHeader(), b.headers[1]);
    }

    void pageKeys()
    {
        Bar b(4);
        // Page Up and Page Down are handled by the header that has focus, so the test turns key
        // support on and focuses the open header first.
        b.bar.HeaderSettings()->SetKeySupport(true);
        b.bar.show();
        b.headers[1]->hide();
        b.bar.SetActiveHeader(b.headers[2]);
        b.headers[2]->setFocus();
        QTest::keyClick(b.headers[2], Qt::Key_PageUp);
        QCOMPARE(b.bar.ActiveHeader(), b.headers[0]); // skips the hidden B
        // At either end the key does nothing: the first header stays open here, and the last one
        // after the second Page Down below.
        QTest::keyClick(b.headers[0], Qt::Key_PageUp);
        QCOMPARE(b.bar.ActiveHeader(), b.headers[0]);
        QTest::keyClick(b.headers[0], Qt::Key_PageDown);
        QCOMPARE(b.bar.ActiveHeader(), b.headers[2]);
        QTest::keyClick(b.headers[2], Qt::Key_PageDown);
        QCOMPARE(b.bar.ActiveHeader(), b.headers[3]);
        QTest::keyClick(b.headers[3], Qt::Key_PageDown);
        QCOMPARE(b.bar.ActiveHeader(), b.headers[3]);
        // Every header after the open one hidden: the hidden last one is reached and none stays open.
        b.bar.SetActiveHeader(b.headers[2]);
        b.headers[3]->hide();
        // Calls the handler directly, since no key press needs to reach a focused header here.
        b.bar.HandleNavigationKey(Qt::Key_PageDown);
        QVERIFY(!b.bar.ActiveHeader());
        QCOMPARE(b.bar.GetHeaderIndex(), -1);
    }

    void vetoedChange()
    {
        Bar b;
        b.bar.SetActiveHeader(b.headers[0]);
        QSignalSpy barChanges(&b.bar, &TQNOutlookBar::changed);
        QSignalSpy headerChanges(b.headers[1], &TQNOutlookBarHeader::changed);
        // The callback answers through its bool reference. A refusal for B must stop the change
        // before the open header moves or a signal goes out.
        b.bar.SetOnCanChange(
            [&](QObject *, TQNOutlookBarHeader *next, bool &canChange) { canChange = next != b.headers[1]; });
        b.bar.SetActiveHeader(b.headers[1]);
        QCOMPARE(b.bar.ActiveHeader(), b.headers[0]);
        QCOMPARE(barChanges.count(), 0);
        QCOMPARE(headerChanges.count(), 0);
        // The change from A to C is allowed. B is neither of the two, yet its own changed signal
        // fires once as well, so a header's signal doesn't mean that this header was opened.
        b.bar.SetActiveHeader(b.headers[2]);
        QCOMPARE(barChanges.count(), 1);
        QCOMPARE(headerChanges.count(), 1);
    }

    void buttonPlacement()
    {
        Bar b(1);
        TQNOutlookBarHeader *header = b.headers[0];
        QCOMPARE(header->geometry(), QRect(0, 0, 120, 300));
        QList<TOutlookButton *> buttons;
        for (int i = 0; i < 6; ++i)
            buttons << header->CreateButton(QStringLiteral("Botão %1").arg(i));
        // The button is centred, (120 - 60) / 2 = 30, and starts 5 below the 22 pixel caption.
        // Those after it follow at steps of 62, their height of 60 plus a gap of 2.
        QCOMPARE(buttons[0]->geometry(), QRect(30, 27, 60, 60));
        QCOMPARE(buttons[1]->y(), 27 + 62);
        QCOMPARE(buttons[3]->y(), 27 + 3 * 62); // 213 + 60 ≤ 300 - 10
        // This one would end at 275 + 60 = 335, beyond the limit of 290, so it is moved 1000
        // further down, out of sight. That is also why the down arrow is needed.
        QCOMPARE(buttons[4]->y(), 27 + 4 * 62 + 1000);
        QVERIFY(!header->IsUpButtonNeed());
        QVERIFY(header->IsDownButtonNeed());

        header->PlaceScrollButtons();
        // Both arrows keep 1 pixel from the right edge: 120 - 11 - 1 = 108. The upper sits 1 below
        // the caption at 23, the lower 1 above the bottom: 300 - 10 - 1 = 289.
        QCOMPARE(header->UpButton()->geometry(), QRect(108, 23, 11, 10));
        QCOMPARE(header->DownButton()->geometry(), QRect(108, 289, 11, 10));
        QVERIFY(header->UpButton()->isHidden());
        QVERIFY(!header->DownButton()->isHidden());
        header->SortButtons();
        // Sorting again after the arrows are placed starts the buttons at 34, 1 below the upper
        // arrow, which ends at 23 + 10 = 33.
        QCOMPARE(buttons[0]->y(), 34);

        QTest::mouseClick(header->DownButton(), Qt::LeftButton);
        QCOMPARE(header->FirstVisibleIndex(), 1);
        // A button scrolled past is parked above the header at -500, and the next one takes its
        // place at 34.
        QCOMPARE(buttons[0]->y(), -500);
        QCOMPARE(buttons[1]->y(), 34);
        // ApplySettings scrolls one step in the direction of the arrow it is given. Ten steps from
        // index 1 must stop at 5, the last of six buttons, and ten steps back at 0.
        for (int i = 0; i < 10; ++i)
            header->ApplySettings(header->DownButton());
        QCOMPARE(header->FirstVisibleIndex(), 5);
        for (int i = 0; i < 10; ++i)
            header->ApplySettings(header->UpButton());
        QCOMPARE(header->FirstVisibleIndex(), 0);
    }

    // Large buttons are 60 wide and centred in the normal and XP views, but in the other two they
    // span the header less 2 on each side: 120 - 4 = 116. Small ones span it too and are 20 high.
    void buttonSizes_data()
    {
        QTest::addColumn<int>("viewStyle");
        QTest::addColumn<int>("buttonStyle");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("normal large") << int(vsNormal) << int(bsLarge) << QRect(30, 27, 60, 60);
        QTest::newRow("XP large") << int(vsWindowsXP) << int(bsLarge) << QRect(30, 27, 60, 60);
        QTest::newRow("advanced large") << int(vsAdvanced) << int(bsLarge) << QRect(2, 27, 116, 60);
        QTest::newRow("2000 large") << int(vsWindows2000) << int(bsLarge) << QRect(2, 27, 116, 60);
        QTest::newRow("small") << int(vsNormal) << int(bsSmall) << QRect(2, 27, 116, 20);
    }

    void buttonSizes()
    {
        QFETCH(int, viewStyle);
        QFETCH(int, buttonStyle);
        QFETCH(QRect, geometry);
        Bar b(1);
        TOutlookButton *button = b.headers[0]->CreateButton(QStringLiteral("Formatação SQL"));
        // The button exists before the settings change, so this also checks that a new setting
        // lays out buttons already in the header.
        b.bar.HeaderSettings()->SetViewStyle(TViewStyle(viewStyle));
        b.bar.HeaderSettings()->SetButtonStyle(TButtonStyle(buttonStyle));
        QCOMPARE(button->geometry(), geometry);
        // Only the header sizes an auto-sized button.
        button->SetSize({ 10, 10 });
        QCOMPARE(button->geometry(), geometry);
    }

    void fixedSizeButton()
    {
        Bar b(1);
        auto *button = new TOutlookButton;
        // Auto size has to go off first, because an auto-sized button ignores SetSize(). With 40 x
        // 30 kept, the header only centres it: (120 - 40) / 2 = 40.
        button->SetAutoSize(false);
        button->SetSize({ 40, 30 });
        b.headers[0]->AddButton(button);
        QCOMPARE(button->geometry(), QRect(40, 27, 40, 30));
        QCOMPARE(b.headers[0]->GetButtonByIndex(0), button);
        b.headers[0]->DeleteButton(0);
        QCOMPARE(b.headers[0]->GetButtonCount(), 0);
    }

    void settingsAssign()
    {
        THeaderSettings source(QFont(QStringLiteral("Tahoma")));
        THeaderSettings target(QFont(QStringLiteral("Arial")));
        source.SetHeaderColor(QColor(0xF0, 0xF0, 0xFF));
        source.SetBevelOuter(bvLowered);
        source.SetLargeWidth(100);
        QSignalSpy changes(&target, &THeaderSettings::changed);
        target.Assign(source);
        // Assign() copies several properties but raises changed once, so listeners lay out a
        // single time.
        QCOMPARE(changes.count(), 1);
        QCOMPARE(target.HeaderColor(), QColor(0xF0, 0xF0, 0xFF));
        QCOMPARE(target.BevelOuter(), bvLowered);
        QCOMPARE(target.LargeWidth(), 60); // sizes are not copied
        QCOMPARE(target.Size(0), -1);
        // Index 4 is not a valid size: the write is dropped without a signal and reading it gives
        // -1, as for index 0.
        target.SetSize(4, 9);
        QCOMPARE(target.Size(4), -1);
        target.SetLargeWidth(60);
        QCOMPARE(changes.count(), 1); // an unchanged value raises nothing
    }

    void gradient()
    {
        TGradient gradient;
        QImage image(3, 256, QImage::Format_RGB32);
        QPainter painter(&image);
        // The default gradient runs from black to blue. With 256 rows each row is one step, so row
        // y has a blue value of exactly y.
        gradient.PaintGradient(painter, image.rect());
        painter.end();
        for (int y = 0; y < 256; ++y)
            QCOMPARE(image.pixelColor(1, y), QColor(0, 0, y));

        // This type runs from both sides to the middle. Of 11 columns the outer two are black and
        // column 5 is white, so column 1 has gone one fifth of the way: 255 / 5 = 51.
        gradient.SetGradientType(gts2c);
        gradient.SetEndColor(Qt::white);
        QImage sides(11, 2, QImage::Format_RGB32);
        QPainter sidesPainter(&sides);
        gradient.PaintGradient(sidesPainter, sides.rect());
        sidesPainter.end();
        QCOMPARE(sides.pixelColor(0, 0), QColor(Qt::black));
        QCOMPARE(sides.pixelColor(10, 1), QColor(Qt::black));
        QCOMPARE(sides.pixelColor(5, 0), QColor(Qt::white));
        QCOMPARE(sides.pixelColor(1, 0), QColor(51, 51, 51)); // MulDiv(1, 255, 5)
    }

    void fullHeightCaptionHasNoButtonArea()
    {
        TQNOutlookBarHeader header;
        header.resize(100, 22);
        header.PlaceScrollButtons();
        // A header no taller than its caption has no room for arrows, so both are moved out of
        // sight below it, to 22 + 100 = 122.
        QCOMPARE(header.UpButton()->y(), 122);
        QCOMPARE(header.DownButton()->y(), 122);
        // The up arrow has its tip in column 2 of the top row, so the corner is transparent. The
        // down arrow has its wide side on top, so the same corner is black.
        QCOMPARE(TScrollButton::ArrowGlyph(asUp).pixelColor(2, 0), QColor(Qt::black));
        QCOMPARE(TScrollButton::ArrowGlyph(asUp).pixelColor(0, 0), QColor(Qt::transparent));
        QCOMPARE(TScrollButton::ArrowGlyph(asDown).pixelColor(0, 0), QColor(Qt::black));
    }

    void drawHeaderEvent()
    {
        Bar b(1);
        b.bar.SetImages({ QImage(16, 16, QImage::Format_ARGB32) });
        b.headers[0]->SetImageIndex(0);
        QRect given;
        QPoint glyph;
        // The callback draws nothing and only keeps what it is given: the caption area inside the
        // bevel and the place for the image.
        b.headers[0]->SetOnDrawHeader([&](QObject *, QPainter &, QRect &rect, int x, int y, int, const QString &) {
            given = rect;
            glyph = { x, y };
        });
        QImage image(b.headers[0]->size(), QImage::Format_ARGB32);
        QPainter painter(&image);
        // Rendering into an image calls the event at once, without showing the bar or waiting for
        // a paint event.
        b.headers[0]->Render(painter);
        QCOMPARE(given, QRect(1, 1, 118, 20)); // inside the raised bevel
        // The image is 16 high in a caption of 22, so 3 pixels stay free above and below it.
        QCOMPARE(glyph, QPoint(3, 3));
    }

    // The entry clicked last is marked in the highlight colour, one at a
    // time in a header, in both button styles.
    void activeEntryIsMarked_data()
    {
        QTest::addColumn<TButtonStyle>("style");
        QTest::newRow("large") << bsLarge;
        QTest::newRow("small") << bsSmall;
    }

    void activeEntryIsMarked()
    {
        QFETCH(TButtonStyle, style);
        Bar b(1);
        b.bar.HeaderSettings()->SetButtonStyle(style);
        TOutlookButton *entrada = b.headers[0]->CreateButton(QStringLiteral("Caixa de Entrada"));
        TOutlookButton *saida = b.headers[0]->CreateButton(QStringLiteral("Caixa de Saída"));
        b.bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b.bar));
        const QColor highlight = b.bar.palette().color(QPalette::Highlight);
        // Looks 2 pixels in from two opposite corners, away from icon and caption, so that the
        // fill must cover the whole button. Positions come from the image's size, which on a
        // scaled display is larger than the widget's.
        const auto marked = [&](TOutlookButton *button) {
            const QImage image = button->grab().toImage();
            return image.pixelColor(2, 2) == highlight
                && image.pixelColor(image.width() - 3, image.height() - 3) == highlight;
        };
        // Creating buttons must not mark one; only a click does.
        QVERIFY(!marked(entrada) && !marked(saida));

        QTest::mouseClick(saida, Qt::LeftButton, {}, saida->rect().center());
        QVERIFY(saida->isChecked());
        QVERIFY(marked(saida));
        QVERIFY(!marked(entrada));

        QTest::mouseClick(entrada, Qt::LeftButton, {}, entrada->rect().center());
        QVERIFY(entrada->isChecked());
        // The click on the other entry has to release this one, as the buttons of a header exclude
        // each other.
        QVERIFY(!saida->isChecked());
        QVERIFY(marked(entrada));
        QVERIFY(!marked(saida));
        QTest::mouseClick(entrada, Qt::LeftButton, {}, entrada->rect().center());
        QVERIFY2(entrada->isChecked(), "a second click keeps the entry active");
    }

    void actionLink()
    {
        Bar b(1);
        // Declared after the bar, the action is destroyed first, so the button outlives its action
        // when the test ends.
        QAction action(QStringLiteral("Assistente Código"));
        int triggered = 0;
        connect(&action, &QAction::triggered, this, [&] { ++triggered; });
        TOutlookButton *button = b.headers[0]->CreateButton(QString());
        // Linking takes the action's text as caption. After that a click triggers the action, and
        // disabling the action disables the button.
        button->SetAction(&action);
        QCOMPARE(button->Caption(), QStringLiteral("Assistente Código"));
        button->click();
        QCOMPARE(triggered, 1);
        action.setEnabled(false);
        QVERIFY(!button->isEnabled());
        // A caption set by hand cuts the link for the text, so the action's later text must not
        // overwrite it.
        button->SetCaption(QStringLiteral("Outro"));
        action.setText(QStringLiteral("Novo"));
        QCOMPARE(button->Caption(), QStringLiteral("Outro")); // no longer follows
    }
};

QTEST_MAIN(tst_QNOutlookBar)
#include "tst_qnoutlookbar.moc"
