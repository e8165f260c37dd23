/*
 * Exercises the colour panel through its public calls and through simulated keys and clicks, with
 * a fresh panel in each slot. The slots lean on one fixed cell order: 0 to 39 are the palette, 40
 * to 166 the hexagon and 167 to 205 the greys. A change in how the cells are built therefore
 * breaks index checks in the later slots too.
 */
#include "qn/controls/visual/QNColorPanel.h"

#include <QSignalSpy>
#include <QtTest>

class tst_QNColorPanel : public QObject
{
    Q_OBJECT

private slots:
    void cells()
    {
        TQNColorPanel panel;
        QCOMPARE(panel.size(), QSize(120, 210));
        const QList<TCell> &cells = panel.Cells();
        int counts[3] = {};
        for (const TCell &cell : cells)
            ++counts[cell.ck];
        QCOMPARE(counts[ckPredefined], 40);
        QCOMPARE(counts[ckHexagon], 127);
        QCOMPARE(counts[ckGrayscale], 39); // N = 116 / 3 = 38, plus one
        QCOMPARE(panel.ChosenIndex(), 39); // "White" after building
        QCOMPARE(cells.at(40).pt, QPoint(30, 101));
        QCOMPARE(cells.at(40).Color, QColor(0, 255, 255)); // top row from cyan
        QCOMPARE(cells.at(46).Color, QColor(0, 0, 255)); // to blue
        // The rows grow from 7 cells to 13 and shrink again, so the index is 40 + 57 + 6 = 103,
        // the seventh of the 13 cells in the middle row.
        QCOMPARE(cells.at(40 + 7 + 8 + 9 + 10 + 11 + 12 + 6).Color, QColor(255, 255, 255)); // middle centre
        QCOMPARE(cells.at(166).Color, QColor(255, 0, 0)); // bottom row ends red
        QCOMPARE(cells.at(167).Points.at(0), QPoint(2, 193));
        QCOMPARE(cells.last().Color, QColor(0, 0, 0));
        // The palette has 8 cells a row, so index 1 is the second column of the first row and
        // index 9 sits 14 below it.
        QCOMPARE(cells.at(1).Points.at(0), QPoint(2 + 14, 25)); // 14.5 rounds to even
        QCOMPARE(cells.at(9).Points.at(0), QPoint(2 + 14, 39));
    }

    void color()
    {
        TQNColorPanel panel;
        QSignalSpy changes(&panel, &TQNColorPanel::changed);
        panel.SetColor(QColor(0xFF, 0, 0));
        QCOMPARE(panel.ChosenIndex(), 16);
        QCOMPARE(panel.Cells().at(16).Name, QStringLiteral("Red"));
        QCOMPARE(changes.count(), 2); // cleared, then chosen
        panel.SetColor(QColor(1, 2, 3));
        // No cell holds this colour, so the choice is cleared and Color() falls back to white.
        QCOMPARE(panel.ChosenIndex(), -1);
        QCOMPARE(panel.Color(), QColor(Qt::white));
        panel.SetColor(QColor(0x99, 0xCC, 0xFF));
        panel.resize(150, 210);
        QCOMPARE(panel.Color(), QColor(0x99, 0xCC, 0xFF));
    }

    void blackness()
    {
        TQNColorPanel panel;
        QSignalSpy changes(&panel, &TQNColorPanel::changed);
        panel.SetBlackness(50);
        const TCell &white = panel.Cells().at(40 + 7 + 8 + 9 + 10 + 11 + 12 + 6);
        QCOMPARE(panel.ShownColor(white), QColor(128, 128, 128));
        QCOMPARE(panel.ShownColor(panel.Cells().at(39)), QColor(Qt::white)); // the palette never darkens
        // 101 is ignored rather than clamped, and setting 50 again emits nothing; a clamp to 100
        // would have raised the count to 3.
        panel.SetBlackness(101);
        panel.SetBlackness(50);
        QCOMPARE(panel.Blackness(), 50);
        QCOMPARE(changes.count(), 1);
    }

    void keys()
    {
        TQNColorPanel panel;
        panel.ChooseCell(int(panel.Cells().size()) - 1);
        QTest::keyClick(&panel, Qt::Key_Right);
        QCOMPARE(panel.ChosenIndex(), 0);
        QTest::keyClick(&panel, Qt::Key_Left);
        QCOMPARE(panel.ChosenIndex(), int(panel.Cells().size()) - 1);
        panel.ChooseCell(3);
        QTest::keyClick(&panel, Qt::Key_Down);
        QCOMPARE(panel.ChosenIndex(), 11);
        // Ctrl+Right skips to the first cell of the next group: from 11 to 40, then to 167.
        QTest::keyClick(&panel, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(panel.ChosenIndex(), 40);
        QTest::keyClick(&panel, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(panel.ChosenIndex(), 167);
        QSignalSpy selected(&panel, &TQNColorPanel::selected);
        QTest::keyClick(&panel, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(selected.count(), 1);
        QTest::keyClick(&panel, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(panel.Blackness(), 1);
    }

    void mouseAndHints()
    {
        TQNColorPanel panel;
        QSignalSpy selected(&panel, &TQNColorPanel::selected);
        QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(30, 101));
        QCOMPARE(panel.ChosenIndex(), 40);
        // This point lies above the palette, whose first row starts at y 25, so the count of
        // selected stays at one.
        QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(20, 10));
        QCOMPARE(selected.count(), 1);
        // y 55 falls in the third row, which starts at 25 + 28 = 53, so this is cell 16.
        QCOMPARE(panel.HintAt(QPoint(4, 27 + 14 * 2)), QStringLiteral("Name: Red\rRGB (255, 0, 0)\rHTML: #FF0000"));
        QCOMPARE(panel.HintAt(QPoint(30, 101)), QStringLiteral("RGB (0, 255, 255)\rHTML: #00FFFF"));
        QCOMPARE(panel.HintAt(QPoint(112, 150)), QStringLiteral("Blackness 0%"));
        QTest::mousePress(&panel, Qt::LeftButton, {}, QPoint(112, 97));
        QCOMPARE(panel.Blackness(), 0);
    }
};

QTEST_MAIN(tst_QNColorPanel)
#include "tst_qncolorpanel.moc"
