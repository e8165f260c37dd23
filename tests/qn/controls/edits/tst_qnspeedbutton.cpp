/*
 * Exercises the speed button through simulated mouse events and direct calls: exclusive groups,
 * repeated clicks while held, menu placement and popup, cached glyphs, and the result a click
 * gives to a dialog. Each slot builds its own widgets and lets scope or the parent destroy them.
 * What the slots do share is the glyph cache instance, which exists while buttons live and is gone
 * after the last one, so glyphCache needs the buttons of the slots before it to be destroyed.
 */
#include "qn/controls/edits/QNSpeedButton.h"

#include <QDialog>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

class tst_QNSpeedButton : public QObject
{
    Q_OBJECT

private slots:
    void groups()
    {
        // The form deletes the three grouped buttons. The two buttons declared later on the stack
        // are destroyed before the form, so they leave its child list before it deletes its
        // children.
        QWidget form;
        TQNSpeedButton *buttons[3];
        for (auto &button : buttons) {
            button = new TQNSpeedButton(&form);
            button->setGroupIndex(1);
        }
        form.show();
        QTest::mouseClick(buttons[0], Qt::LeftButton);
        QVERIFY(buttons[0]->groupDown());
        QCOMPARE(buttons[0]->state(), absExclusive);
        QTest::mouseClick(buttons[1], Qt::LeftButton);
        QVERIFY(!buttons[0]->groupDown());
        QVERIFY(buttons[1]->groupDown());
        // Without AllowAllUp a Down button stays down.
        QTest::mouseClick(buttons[1], Qt::LeftButton);
        QVERIFY(buttons[1]->groupDown());
        // The rule holds for calls as well as clicks: releasing the last Down button of the group
        // is refused.
        buttons[1]->setGroupDown(false);
        QVERIFY(buttons[1]->groupDown());
        // AllowAllUp reaches the whole group.
        buttons[2]->setAllowAllUp(true);
        // Set on the third button, read from the second: the flag is copied through the group, not
        // kept per button.
        QVERIFY(buttons[1]->allowAllUp());
        QTest::mouseClick(buttons[1], Qt::LeftButton);
        QVERIFY(!buttons[1]->groupDown());
        // An ungrouped button is never Down.
        TQNSpeedButton loose(&form);
        loose.setGroupDown(true);
        QVERIFY(!loose.groupDown());
        // Another group is left alone.
        TQNSpeedButton other(&form);
        other.setGroupIndex(2);
        other.setGroupDown(true);
        // Pressing in group 1 may release only members of group 1, so the button of group 2 must
        // stay Down.
        buttons[0]->setGroupDown(true);
        QVERIFY(other.groupDown());
    }

    void autoRepeat()
    {
        QWidget form;
        auto *button = new TQNSpeedButton(&form);
        // The timer exists only while this is on; repeatTimer() is null again after it is switched
        // off at the end.
        button->setAllowTimer(true);
        form.show();
        QSignalSpy clicks(button, &QAbstractButton::clicked);
        QTest::mousePress(button, Qt::LeftButton);
        QVERIFY(button->repeatTimer()->isActive());
        // The press starts the timer with the initial pause, and the first tick changes it to the
        // shorter repeat interval, checked as 100 below.
        QCOMPARE(button->repeatTimer()->interval(), 500);
        // Held for one second: ticks at 500, 600, 700, 800 and 900 ms.
        for (int elapsed = button->initPause(); elapsed < 1000; elapsed += button->repeatInterval())
            button->RepeatTimerTick();
        QCOMPARE(button->repeatTimer()->interval(), 100);
        QCOMPARE(clicks.count(), 5);
        QTest::mouseRelease(button, Qt::LeftButton);
        // The release makes a click of its own: five ticks and one release are six.
        QCOMPARE(clicks.count(), 6);
        QVERIFY(!button->repeatTimer()->isActive());
        // A tick after the release clicks no more.
        button->RepeatTimerTick();
        QCOMPARE(clicks.count(), 6);
        button->setAllowTimer(false);
        QVERIFY(!button->repeatTimer());
    }

    void menuPosition_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QPoint>("expected");
        // The points are relative to the button's top left corner, for a button left at its
        // default size. A change of that size would change these rows.
        QTest::newRow("bottom left") << int(dmpBottom) << int(paLeft) << QPoint(-1, 25);
        QTest::newRow("bottom right") << int(dmpBottom) << int(paRight) << QPoint(26, 25);
        QTest::newRow("bottom center") << int(dmpBottom) << int(paCenter) << QPoint(12, 25);
        QTest::newRow("right left") << int(dmpRight) << int(paLeft) << QPoint(25, -1);
        QTest::newRow("right right") << int(dmpRight) << int(paRight) << QPoint(-1, -1);
        // Centred alignment gives the same point for both positions.
        QTest::newRow("right center") << int(dmpRight) << int(paCenter) << QPoint(12, 25);
    }

    void menuPosition()
    {
        QFETCH(int, position);
        QFETCH(int, alignment);
        QFETCH(QPoint, expected);
        TQNSpeedButton button;
        // The enums pass through the data table as int and are cast back here.
        button.setMenuPosition(TQNDropDownMenuPos(position));
        button.setMenuAlignment(TPopupAlignment(alignment));
        QCOMPARE(button.DropDownMenuPos(), expected);
    }

    void dropDownMenu()
    {
        QWidget form;
        auto *button = new TQNSpeedButton(&form);
        form.show();
        QVERIFY(!button->CheckBtnMenuDropDown());
        QMenu menu;
        menu.addAction(QStringLiteral("Opção"));
        button->setDropDownMenu(&menu);
        QSignalSpy clicks(button, &QAbstractButton::clicked);
        QTest::mousePress(button, Qt::LeftButton);
        QVERIFY(menu.isVisible());
        // No position or alignment was set, and only the "bottom left" row above gives (-1, 25),
        // so that is the default. The popup must not block either, or the press would not return
        // to this check.
        QCOMPARE(menu.pos(), button->mapToGlobal(QPoint(-1, 25)));
        menu.hide();
        QTest::mouseRelease(button, Qt::LeftButton);
        QCOMPARE(clicks.count(), 0); // the menu took the press
        button->setMenuAutoPopup(false);
        // Without auto popup the menu still opens when asked for directly, and the call reports
        // true; with no menu set it reported false.
        QVERIFY(button->CheckBtnMenuDropDown());
        QVERIFY(menu.isVisible());
        menu.hide();
    }

    void glyphCache()
    {
        QImage glyph(64, 16, QImage::Format_ARGB32);
        glyph.fill(Qt::red);
        QVERIFY(!TGlyphCache::Instance());
        {
            TQNSpeedButton first, second;
            QVERIFY(TGlyphCache::Instance());
            first.setGlyph(glyph);
            // The count comes from the strip's shape: 64 wide by 16 high gives four square glyphs.
            QCOMPARE(first.numGlyphs(), 4);
            second.setGlyph(glyph);
            first.glyphImage(absUp);
            second.glyphImage(absUp);
            second.glyphImage(absInactive);
            QCOMPARE(TGlyphCache::Instance()->ListCount(), 1); // shared by size
            QImage other(20, 20, QImage::Format_ARGB32);
            other.fill(Qt::blue);
            second.setGlyph(other);
            second.glyphImage(absUp);
            QCOMPARE(TGlyphCache::Instance()->ListCount(), 2);
            // The inactive glyph is grey: pure blue weighs 29 of 256, 28.9 is cut to 28, and all
            // three channels get it.
            QCOMPARE(second.glyphImage(absInactive).pixelColor(0, 0), QColor(28, 28, 28)); // 29 * 255 / 256
            TQNSpeedButton wide;
            wide.setGlyph(QImage(96, 16, QImage::Format_ARGB32));
            // 96 / 16 would be six glyphs, but a strip that long counts as a single one.
            QCOMPARE(wide.numGlyphs(), 1);
        }
        // The last of the three buttons has left its scope, and the cache goes with it.
        QVERIFY(!TGlyphCache::Instance());

        TGlyphList list(16, 16);
        QCOMPARE(list.Add(QImage()), 0);
        QCOMPARE(list.Add(QImage()), 1);
        list.Delete(0);
        QCOMPARE(list.Count(), 1);
        // Slot 1 is still in use after the deletion, so the new image takes 0 rather than 2;
        // indexes already handed out stay valid.
        QCOMPARE(list.Add(QImage()), 0); // the lowest free slot
    }

    void modalResult()
    {
        QDialog dialog;
        auto *button = new TQNSpeedButton(&dialog);
        button->setModalResult(QDialog::Accepted);
        dialog.show();
        QTest::mouseClick(button, Qt::LeftButton);
        // The dialog is shown without exec(), so the click alone must set the result and close it.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
    }
};

QTEST_MAIN(tst_QNSpeedButton)
#include "tst_qnspeedbutton.moc"
