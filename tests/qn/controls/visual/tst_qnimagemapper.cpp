/*
 * Tests the image mapper without real input events: pictures come in as PNG bytes made in memory,
 * and clicks and hovers are calls with a point. Shapes get fixed bounds, so it is known which of
 * them a point hits. The slots cover loading a picture, selection by group, overlap under the
 * pointer, and the hit areas, colours and copying of shapes. A picture has to be loaded before
 * shapes are added, since loading clears them.
 */
#include "qn/controls/visual/QNImageMapper.h"

#include <QBrush>
#include <QBuffer>
#include <QGraphicsPathItem>
#include <QSignalSpy>
#include <QtTest>

namespace {

QByteArray pngBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file suffix to take it from.
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class tst_QNImageMapper : public QObject
{
    Q_OBJECT

private slots:
    void picture()
    {
        TQNImageMapper mapper;
        mapper.LoadFromStream(pngBytes(200, 100));
        QVERIFY(mapper.HasPicture());
        mapper.AddRectangleShape(1, QStringLiteral("Porta"), {}, true, true, {}, 10, 10, 50, 50);
        mapper.AddEllipseShape(2, QStringLiteral("Gaveta"), {}, true, true, {}, 60, 10, 90, 50);
        // A new picture drops the shapes that belonged to the previous one.
        mapper.LoadFromStream(pngBytes(300, 100));
        QCOMPARE(mapper.Count(), 0);
        QCOMPARE(mapper.Picture().width(), 300);

        mapper.AddRectangleShape(1, {}, {}, true, true, {}, 10, 10, 50, 50);
        try {
            // 100 bytes are enough to be examined and rejected, while the 44 below return without
            // an error.
            mapper.LoadFromStream(QByteArray(100, 'x'));
            QFAIL("no error");
        } catch (const std::runtime_error &error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Tipo de imagem inválido."));
        }
        QCOMPARE(mapper.Count(), 1); // nothing changed
        mapper.LoadFromStream(QByteArray(44, 'x')); // too short: ignored
        QCOMPARE(mapper.Count(), 1);
        mapper.Clear();
        QCOMPARE(mapper.Count(), 0);
        QVERIFY(!mapper.HasPicture());
    }

    void groups()
    {
        TQNImageMapper mapper;
        mapper.SetBehavior(btSelectable);
        mapper.LoadFromStream(pngBytes(200, 100));
        TShapeItem *a1 = mapper.AddRectangleShape(1, {}, QStringLiteral("A"), true, true, {}, 10, 10, 50, 50);
        TShapeItem *a2 = mapper.AddEllipseShape(2, {}, QStringLiteral("A"), true, true, {}, 60, 10, 90, 50);
        TShapeItem *loose1 = mapper.AddRectangleShape(3, {}, {}, true, true, {}, 100, 10, 120, 50);
        TShapeItem *loose2 = mapper.AddRectangleShape(4, {}, {}, true, true, {}, 130, 10, 150, 50);
        mapper.refresh();
        QSignalSpy selected(&mapper, &TQNImageMapper::selectShape);
        // The point is only inside a1; a2 is selected because it shares the group name.
        mapper.ClickAt(QPoint(20, 20), false);
        QVERIFY(a1->Selected() && a2->Selected());
        QCOMPARE(mapper.countSelectedShapes(), 2);
        QCOMPARE(a2->DrawingLayer()->brush().color(), QColor(255, 0, 0, 76));
        // One signal for the click, although two shapes became selected.
        QCOMPARE(selected.count(), 1);
        // A plain click replaces the selection, while true as the second argument adds to it.
        mapper.ClickAt(QPoint(110, 20), false);
        QVERIFY(!a1->Selected());
        QVERIFY(loose1->Selected());
        QVERIFY(!loose2->Selected()); // an empty group name is no group
        mapper.ClickAt(QPoint(140, 20), true);
        QCOMPARE(mapper.countSelectedShapes(), 2);
        QCOMPARE(mapper.GetFirstShapeSelected(), loose1);
    }

    void clickableOverlap()
    {
        TQNImageMapper mapper;
        mapper.LoadFromStream(pngBytes(200, 100));
        TShapeItem *first = mapper.AddRectangleShape(1, {}, {}, true, false, {}, 10, 10, 50, 50);
        TShapeItem *second = mapper.AddRectangleShape(2, {}, {}, true, true, {}, 30, 30, 70, 70);
        QSignalSpy shown(&mapper, &TQNImageMapper::showShape);
        QSignalSpy clicked(&mapper, &TQNImageMapper::clickShape);
        // (40, 40) lies in both rectangles; the one added first wins, for the hover and the click
        // alike.
        mapper.HoverAt(QPoint(40, 40));
        QVERIFY(!first->isHide()); // shown while under the pointer, whatever Visible says
        QVERIFY(second->isHide());
        mapper.ClickAt(QPoint(40, 40), false);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).value<TShapeItem *>(), first);
        mapper.HoverAt(QPoint(65, 65));
        QVERIFY(first->isHide());
        QVERIFY(!second->isHide());
        // One showShape for each shape as it came under the pointer; the click added none.
        QCOMPARE(shown.count(), 2);
    }

    void colours_data()
    {
        QTest::addColumn<int>("opacity");
        QTest::addColumn<int>("alpha");
        // 30 * 255 / 100 = 76.5 is cut to 76; opacities outside 0 to 100 are clamped, as the last
        // two rows show.
        QTest::newRow("30") << 30 << 76;
        QTest::newRow("100") << 100 << 255;
        QTest::newRow("150") << 150 << 255;
        QTest::newRow("-5") << -5 << 0;
    }

    void colours()
    {
        QFETCH(int, opacity);
        QFETCH(int, alpha);
        QCOMPARE(TShapeItem::AlphaOf(opacity), alpha);
    }

    void shapesAndCopies()
    {
        TQNImageMapper mapper;
        // The corners are given bottom right first and must be put in order, or no point would be
        // inside.
        TShapeItem *reversed = mapper.AddRectangleShape(1, {}, {}, true, true, {}, 50, 50, 10, 10);
        QVERIFY(reversed->isInArea(20, 20));
        QVERIFY(!reversed->isInArea(50, 50)); // right and bottom edges excluded
        TShapeItem *polygon = mapper.AddPolygonShape(7, QStringLiteral("Tampo"), {}, false, true, {},
                                                     QPolygon({ QPoint(0, 0), QPoint(40, 0), QPoint(0, 40) }));
        QVERIFY(polygon->isInArea(5, 5));
        // Inside the bounding box but outside the triangle, since 35 + 35 is beyond its slanted
        // edge x + y = 40.
        QVERIFY(!polygon->isInArea(35, 35));
        polygon->SetText(QStringLiteral("T"));
        polygon->SetSelected(true);
        QCOMPARE(polygon->FillArgb(), QColor(207, 221, 238, 76)); // disabled colours win
        TShapeItem *copy = mapper.Add();
        copy->Assign(*polygon);
        QCOMPARE(copy->Id(), 7);
        QCOMPARE(copy->Text(), QStringLiteral("T"));
        QCOMPARE(copy->Points(), polygon->Points());
        QCOMPARE(copy->ShapeType(), stPolygon);
        // An empty name collects the shapes without a group: the rectangle, the triangle and the
        // copy.
        QCOMPARE(mapper.GetShapesByGroupName(QString()).size(), 3);
    }
};

QTEST_MAIN(tst_QNImageMapper)
#include "tst_qnimagemapper.moc"
