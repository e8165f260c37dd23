/*
 * Drives the image mapper's mapping and editing modes as a form would, with actions bound to it
 * and dialogs answered by handlers the tests install. Mapping goes: start, choose a tool and a
 * mode, mark regions by press, move and release, then save them as a shape or cancel. Editing
 * goes: pick shapes by click, then remove, group or change their properties, again ending in save
 * or cancel. The slots check which actions are enabled, what is marked, and that cancel brings the
 * earlier shapes back. The properties form runs through a runner, so no window waits for input.
 */
#include "qn/controls/visual/QNColorPanel.h"
#include "qn/controls/visual/QNImageMapper.h"
#include "qn/controls/visual/QNImageMapperPropertiesShape.h"
#include "qn/dialogs/QNInputQuery.h"
#include "qn/messagebox/QNMessageDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QGraphicsPathItem>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>

using namespace QNMessageDlg;

namespace {

// A new QImage has undefined pixels, so it is filled. The size, 200 by 120, decides which points
// count as outside in the wand test.
QImage whitePicture()
{
    QImage picture(200, 120, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return picture;
}

// A mapper with every action bound, as a form that uses the mapping mode has it.
struct BoundMapper
{
    TQNImageMapper mapper;
    // The actions are children of mapper, which deletes them; the array only points at them.
    std::array<QAction *, TActionsMapper::Count> actions{};

    // With all false, only ActStartMapping gets an action. The others stay null, also when read
    // through operator[], so a test must not trigger them.
    explicit BoundMapper(bool all = true)
    {
        mapper.SetPicture(whitePicture());
        for (int i = 0; i < TActionsMapper::Count; ++i) {
            if (!all && i != ActStartMapping)
                continue;
            actions[i] = new QAction(&mapper);
            mapper.Actions().SetAction(TMapperAction(i), actions[i]);
        }
        mapper.BindActions();
    }
    QAction *operator[](TMapperAction which) const { return actions[which]; }
    void drag(const QPoint &from, const QPoint &to)
    {
        mapper.PressAt(from);
        mapper.MoveTo(to);
        mapper.ReleaseAt(to);
    }
};

QStringList enabledActions(const BoundMapper &m)
{
    // The index of an action picks its name, so this list must keep the order of TMapperAction and
    // have an entry for each value below Count.
    static const char *names[]
        = { "Start",   "Edit",    "Save",      "Cancel",    "Remove",  "New",    "Add",       "Subtract",   "Intersect",
            "Exclude", "Polygon", "Rectangle", "RoundRect", "Ellipse", "Coords", "MagicWand", "Properties", "Group" };
    QStringList on;
    for (int i = 0; i < TActionsMapper::Count; ++i)
        if (m.actions[i] && m.actions[i]->isEnabled())
            on << QLatin1String(names[i]);
    return on;
}

} // namespace

class tst_QNImageMapperMapping : public QObject
{
    Q_OBJECT

private slots:
    void actionsFollowTheMode()
    {
        BoundMapper m;
        QCOMPARE(enabledActions(m), QStringList{ u"Start"_qs }); // no shape yet: nothing to edit
        m.mapper.AddRectangleShape(1, {}, {}, true, true, {}, 5, 5, 20, 20);
        // The test refreshes the states itself before it expects Edit to be on, now that there is
        // a shape.
        m.mapper.UpdateMapperActions();
        QCOMPARE(enabledActions(m), (QStringList{ u"Start"_qs, u"Edit"_qs }));

        m[ActStartMapping]->trigger();
        QVERIFY(m.mapper.Mapping());
        QCOMPARE(m.mapper.MarqueeTool(), mtPolygonal); // the first tool comes from ActPolygon
        QCOMPARE(m.mapper.MapperCursor(), 200);
        // The active tool and mode, Polygon and New, are switched off while they are in use, so
        // they are missing here. Save is missing because nothing is marked yet.
        QCOMPARE(enabledActions(m),
                 (QStringList{ u"Cancel"_qs, u"Add"_qs, u"Subtract"_qs, u"Intersect"_qs, u"Exclude"_qs, u"Rectangle"_qs,
                               u"RoundRect"_qs, u"Ellipse"_qs, u"Coords"_qs, u"MagicWand"_qs }));
        m[ActRectangle]->trigger();
        m[ActAddToSelection]->trigger();
        QCOMPARE(m.mapper.MapperCursor(), 201);
        QVERIFY(!m[ActRectangle]->isEnabled());
        QVERIFY(!m[ActAddToSelection]->isEnabled());
        QVERIFY(m[ActNewSelection]->isEnabled());
        QVERIFY(!m[ActSaveMapping]->isEnabled());
        m.drag(QPoint(10, 10), QPoint(50, 50));
        QVERIFY(m.mapper.Modified());
        QVERIFY(m[ActSaveMapping]->isEnabled());

        // Cancelling throws away the marked region, so the count stays at the one shape added
        // earlier, and the tool goes back to none.
        m[ActCancelMapping]->trigger();
        QVERIFY(!m.mapper.Mapping());
        QCOMPARE(m.mapper.MarqueeTool(), mtNone);
        QCOMPARE(m.mapper.Count(), 1);
        QCOMPARE(enabledActions(m), (QStringList{ u"Start"_qs, u"Edit"_qs }));

        m[ActEditMapping]->trigger();
        QVERIFY(m.mapper.Editing());
        QCOMPARE(enabledActions(m), QStringList{ u"Cancel"_qs });
        // The point is inside the rectangle from 5 to 20; picking a shape is what turns on Remove,
        // Properties and Group.
        m.mapper.ClickAt(QPoint(10, 10), false);
        QCOMPARE(enabledActions(m), (QStringList{ u"Cancel"_qs, u"Remove"_qs, u"Properties"_qs, u"Group"_qs }));
    }

    void onlyStartMappingBound()
    {
        BoundMapper m(false);
        // The first tool is taken from ActPolygon. With that unbound, mapping starts without a
        // tool, a drag marks nothing and saving just ends the mode with no new shape.
        m[ActStartMapping]->trigger();
        QVERIFY(m.mapper.Mapping());
        QCOMPARE(m.mapper.MarqueeTool(), mtNone);
        m.drag(QPoint(10, 10), QPoint(50, 50));
        QVERIFY(m.mapper.SelectionPath().isEmpty());
        m.mapper.SaveMapping();
        QCOMPARE(m.mapper.Count(), 0);
        QVERIFY(!m.mapper.Mapping());
    }

    void dragSavedByMode_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("type");
        QTest::newRow("rectangle, new") << int(mtRectangular) << int(mmNew) << int(stRectangle);
        // Add yields a polygon even when there is nothing to add to yet, because only mode New
        // keeps the tool's own shape.
        QTest::newRow("rectangle, add") << int(mtRectangular) << int(mmAdd) << int(stPolygon);
        QTest::newRow("ellipse, new") << int(mtElliptical) << int(mmNew) << int(stEllipse);
        QTest::newRow("rounded, new") << int(mtRoundRectangular) << int(mmNew) << int(stRoundRectangle);
    }

    void dragSavedByMode()
    {
        QFETCH(int, tool);
        QFETCH(int, mode);
        QFETCH(int, type);
        BoundMapper m;
        m.mapper.BeginMapping();
        m.mapper.ChooseMarqueeTool(TMarqueeTool(tool));
        m.mapper.ChooseMarqueeMode(TMarqueeMode(mode));
        m.drag(QPoint(60, 40), QPoint(10, 10)); // dragged up and left: corners put in order
        m.mapper.SaveMapping();
        QVERIFY(!m.mapper.Mapping());
        QVERIFY(!m.mapper.Modified());
        QCOMPARE(m.mapper.Count(), 1);
        TShapeItem *shape = m.mapper.GetItem(0);
        QCOMPARE(int(shape->ShapeType()), type);
        QCOMPARE(shape->Id(), 0);
        QVERIFY(shape->Title().isEmpty());
        QVERIFY(!shape->isHide());
        // A QRect built from two points counts both corners, so this one is 51 by 31. The ellipse
        // and the rounded rectangle are only checked by their centre, not by exact bounds.
        if (type == stPolygon)
            QCOMPARE(shape->Points().boundingRect(), QRect(QPoint(10, 10), QPoint(60, 40)));
        else if (type == stRectangle)
            QCOMPARE(shape->Bounds(), QRect(QPoint(10, 10), QPoint(60, 40)));
        else
            QVERIFY(QRect(QPoint(10, 10), QPoint(60, 40)).contains(shape->Bounds().center()));
    }

    void regionsCombineByMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<bool>>("inside"); // (10,10) only first, (30,30) both, (50,50) only second
        // The squares run from 0 to 40 and from 20 to 60. New replaces the first by the second, so
        // (10, 10) is lost; exclude keeps both but cuts out the overlap at (30, 30).
        QTest::newRow("new") << int(mmNew) << QList<bool>{ false, true, true };
        QTest::newRow("add") << int(mmAdd) << QList<bool>{ true, true, true };
        QTest::newRow("subtract") << int(mmSubtract) << QList<bool>{ true, false, false };
        QTest::newRow("intersect") << int(mmIntersect) << QList<bool>{ false, true, false };
        QTest::newRow("exclude overlap") << int(mmExcludeOverlap) << QList<bool>{ true, false, true };
    }

    void regionsCombineByMode()
    {
        QFETCH(int, mode);
        QFETCH(QList<bool>, inside);
        BoundMapper m;
        m.mapper.ChooseMarqueeTool(mtRectangular);
        m.drag(QPoint(0, 0), QPoint(40, 40));
        // The mode is changed between the drags, because it rules how the next region joins what
        // is already marked.
        m.mapper.ChooseMarqueeMode(TMarqueeMode(mode));
        m.drag(QPoint(20, 20), QPoint(60, 60));
        const QPainterPath marked = m.mapper.SelectionPath();
        QCOMPARE((QList<bool>{ marked.contains(QPointF(10, 10)), marked.contains(QPointF(30, 30)),
                               marked.contains(QPointF(50, 50)) }),
                 inside);
        // Once regions are combined the result counts as a polygon, although both were drawn with
        // the rectangle tool.
        QCOMPARE(m.mapper.SelectionShapeType(), mode == mmNew ? stRectangle : stPolygon);
    }

    void polygonClosedByDoubleClick()
    {
        BoundMapper m;
        m[ActStartMapping]->trigger();
        // Each press and release sets one corner; no region exists until the polygon is closed.
        for (const QPoint p : { QPoint(10, 10), QPoint(90, 10), QPoint(50, 80) }) {
            m.mapper.PressAt(p);
            m.mapper.ReleaseAt(p);
        }
        QVERIFY(m.mapper.SelectionPath().isEmpty()); // still open
        QVERIFY(!m.mapper.Modified());
        // The double click lands on the last corner and closes the polygon without adding a fourth
        // point, as the count of 3 below shows.
        m.mapper.DoubleClickAt(QPoint(50, 80));
        m.mapper.ReleaseAt(QPoint(50, 80));
        QVERIFY(m.mapper.SelectionPath().contains(QPointF(50, 30)));
        QVERIFY(m.mapper.Modified());
        m[ActSaveMapping]->trigger();
        QCOMPARE(m.mapper.Count(), 1);
        QCOMPARE(m.mapper.GetItem(0)->ShapeType(), stPolygon);
        QCOMPARE(m.mapper.GetItem(0)->Points().size(), 3);
        QVERIFY(m.mapper.GetItem(0)->isInArea(50, 30));
    }

    void magicWandGrowsOverTheColour()
    {
        BoundMapper m;
        QImage picture = whitePicture();
        for (int y = 20; y < 60; ++y)
            for (int x = 20; x < 60; ++x)
                picture.setPixelColor(x, y, x < 40 ? QColor(250, 0, 0) : QColor(230, 10, 10));
        m.mapper.SetPicture(picture);
        m.mapper.ChooseMarqueeTool(mtMagicWand);
        QCOMPARE(m.mapper.MapperCursor(), 202);
        m.mapper.PressAt(QPoint(500, 500)); // outside: nothing combined
        m.mapper.ReleaseAt(QPoint(500, 500));
        QVERIFY(!m.mapper.Modified());
        // The reds differ by 20, 10 and 10 per channel, all within 26, while white is 255 away in
        // green and stays out.
        m.mapper.SetTolerance(10); // 26 of 255: the two reds are one area
        m.mapper.PressAt(QPoint(25, 25));
        m.mapper.ReleaseAt(QPoint(25, 25));
        QVERIFY(m.mapper.Modified());
        const QPainterPath area = m.mapper.SelectionPath();
        QVERIFY(area.contains(QPointF(30.5, 30.5)));
        QVERIFY(area.contains(QPointF(50.5, 50.5)));
        QVERIFY(!area.contains(QPointF(10.5, 10.5)));
        QCOMPARE(area.boundingRect(), QRectF(20, 20, 40, 40));

        // With tolerance 0 only the exact colour is taken, so the area stops at x 40 and is 20
        // wide instead of 40.
        const QPainterPath strict = MagicWandArea(picture, QPoint(25, 25), 0.0);
        QCOMPARE(strict.boundingRect(), QRectF(20, 20, 20, 40));
    }

    void cancelRestoresRemovedShapesWithTheirIds()
    {
        BoundMapper m;
        for (int id : { 7, 8, 9 }) {
            // The shapes are 40 wide and start at x 10, 60 and 110, so (20, 20) hits id 7 and (70,
            // 20) hits id 8.
            TShapeItem *shape = m.mapper.AddRectangleShape(id, QStringLiteral("S%1").arg(id), {}, true, true, {},
                                                           10 + 50 * (id - 7), 10, 50 + 50 * (id - 7), 50);
            shape->SetText(QStringLiteral("T%1").arg(id));
        }
        int answer = mrYes;
        QStringList asked;
        // The comma records the question and then returns the answer, so no message box has to be
        // clicked.
        ScopedHandler messages([&](const MessageRequest &r) { return asked << r.text, answer; });
        // The first pass cancels and must find everything restored for the second; the second
        // saves and leaves the loop, since the removal is then final.
        for (const bool save : { false, true }) {
            m[ActEditMapping]->trigger();
            m.mapper.ClickAt(QPoint(20, 20), false);
            m.mapper.ClickAt(QPoint(70, 20), true); // Ctrl adds
            QCOMPARE(m.mapper.ShapesSelectedForEditing().size(), 2);
            m.mapper.ClickAt(QPoint(70, 20), false); // a plain click picks one
            QCOMPARE(m.mapper.ShapesSelectedForEditing().size(), 1);
            // Id 8 is picked at this point, so adding id 7 has both removed and leaves only id 9.
            m.mapper.ClickAt(QPoint(20, 20), true);
            m[ActRemoveMapping]->trigger();
            QCOMPARE(asked.last(), u"Remover o(s) shape(s) selecionado(s)?"_qs);
            QCOMPARE(m.mapper.Count(), 1);
            QCOMPARE(m.mapper.GetItem(0)->Id(), 9);
            m[save ? ActSaveMapping : ActCancelMapping]->trigger();
            if (save)
                break;
            QCOMPARE(m.mapper.Count(), 3);
            for (int i = 0; i < 3; ++i) {
                // Restored shapes must also come back in their old order: index 0 is id 7, index 2
                // is id 9.
                QCOMPARE(m.mapper.GetItem(i)->Id(), 7 + i);
                QCOMPARE(m.mapper.GetItem(i)->Title(), QStringLiteral("S%1").arg(7 + i));
                QCOMPARE(m.mapper.GetItem(i)->Text(), QStringLiteral("T%1").arg(7 + i));
                QVERIFY(!m.mapper.GetItem(i)->isHide());
            }
        }
        QCOMPARE(m.mapper.Count(), 1);
        QVERIFY(!m.mapper.Editing());
    }

    void groupingAsksANameOrUngroups()
    {
        BoundMapper m;
        m.mapper.AddRectangleShape(1, {}, {}, true, true, {}, 0, 0, 30, 30);
        m.mapper.AddRectangleShape(2, {}, QStringLiteral("A"), true, true, {}, 40, 0, 70, 30);
        m.mapper.AddRectangleShape(3, {}, QStringLiteral("A"), true, true, {}, 80, 0, 110, 30);
        QStringList asked;
        ScopedHandler messages([&](const MessageRequest &r) { return asked << r.text, int(mrYes); });
        QNInputQuery::InputRequest request;
        QNInputQuery::ScopedHandler input([&](const QNInputQuery::InputRequest &r) -> std::optional<QVariant> {
            request = r;
            return QVariant(QStringLiteral("B"));
        });
        m[ActEditMapping]->trigger();
        m.mapper.ClickAt(QPoint(5, 5), false);
        m[ActGroup]->trigger();
        QCOMPARE(asked.last(), u"Selecione dois ou mais objetos para criar um grupo."_qs);
        m.mapper.ClickAt(QPoint(45, 5), true);
        m.mapper.ClickAt(QPoint(85, 5), true);
        m[ActGroup]->trigger();
        QCOMPARE(request.title, u"Grupo"_qs);
        QCOMPARE(request.label, u"Informe o nome para o grupo"_qs);
        // The picked shapes have different group names at first, one empty and two A, so a name is
        // asked for and replaces the old one in all three.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(m.mapper.GetItem(i)->GroupName(), u"B"_qs);
        QVERIFY(m.mapper.Modified());

        // Two shapes of the same group are picked, which turns the same action into ungrouping.
        m.mapper.ClickAt(QPoint(5, 5), false);
        m.mapper.ClickAt(QPoint(45, 5), true);
        m[ActGroup]->trigger();
        QCOMPARE(asked.last(), u"Desagrupar os objetos selecionados?"_qs);
        for (int i = 0; i < 3; ++i) // every shape of the group, also the one not picked
            QVERIFY(m.mapper.GetItem(i)->GroupName().isEmpty());
    }

    void propertiesForm()
    {
        TQNImageMapper mapper;
        mapper.SetPicture(whitePicture());
        TShapeItem *shape = mapper.AddRectangleShape(1, u"Porta"_qs, u"A"_qs, true, true, {}, 0, 0, 30, 30);
        shape->Show();
        const TShapeProperties before = TShapeProperties::Of(*shape);
        // A panel that finds no matching cell reports white. If the form wrote that back, this
        // colour would be lost, so it is checked again after OK.
        QCOMPARE(shape->Colors().DisabledColor, QColor(0xCF, 0xDD, 0xEE)); // no cell of the panel shows it

        // Cancel leaves everything, also colours picked on the panels.
        {
            // The runner gets the form in place of a user; its result stands for OK when true and
            // for Cancel when false.
            QNImageMapperPropertiesShape::ScopedRunner runner([](TFQNImageMapperPropertiesShape &form) {
                form.findChild<TQNColorPanel *>(u"edFillColor"_qs)->ChooseCell(5);
                form.edTitle->setText(u"Outro"_qs);
                return false;
            });
            QVERIFY(!ShowShapeProperties(*shape));
            QVERIFY(TShapeProperties::Of(*shape) == before);
        }
        // OK writes what changed; an unparsable width is 1; an untouched panel keeps its colour.
        QColor picked;
        QStringList shown;
        {
            QNImageMapperPropertiesShape::ScopedRunner runner([&](TFQNImageMapperPropertiesShape &form) {
                // Read before the edits, so shown holds what the form loaded from the shape.
                shown << form.windowTitle() << QString::number(form.PageControl->currentIndex()) << form.edTitle->text()
                      << form.edGroup->text();
                auto *fill = form.findChild<TQNColorPanel *>(u"edFillColor"_qs);
                fill->ChooseCell(5);
                picked = fill->Color();
                form.findChild<QLineEdit *>(u"edSelectedBorderWidth"_qs)->setText(u"abc"_qs);
                form.findChild<QLineEdit *>(u"edBorderWidth"_qs)->setText(u"4"_qs);
                form.chVisible->setChecked(false);
                form.edGroup->clear();
                return true;
            });
            QVERIFY(ShowShapeProperties(*shape));
        }
        QCOMPARE(shown, (QStringList{ u"Propriedades da seleção"_qs, u"0"_qs, u"Porta"_qs, u"A"_qs }));
        QCOMPARE(shape->Colors().FillColor, picked);
        QCOMPARE(shape->Colors().SelectedBorderWith, 1);
        QCOMPARE(shape->Colors().BorderWidth, 4);
        QCOMPARE(shape->Colors().DisabledColor, QColor(0xCF, 0xDD, 0xEE));
        QCOMPARE(shape->GroupName(), QString());
        QCOMPARE(shape->Title(), u"Porta"_qs);
        QVERIFY(shape->isHide()); // hidden at once

        TFQNImageMapperPropertiesShape form;
        // Puts the form on another page first, so that the return to page 0 proves setShapeItem
        // resets it.
        form.PageControl->setCurrentIndex(1);
        form.setShapeItem(shape);
        QCOMPARE(form.PageControl->currentIndex(), 0);
        QCOMPARE(ShapeBorderWidthOf(QString()), 1);
        QCOMPARE(ShapeBorderWidthOf(u" 3 "_qs), 3);
    }

    void propertiesThroughTheMapper()
    {
        BoundMapper m;
        m.mapper.AddRectangleShape(1, {}, {}, true, true, {}, 0, 0, 30, 30);
        m[ActEditMapping]->trigger();
        m.mapper.ClickAt(QPoint(5, 5), false);
        QNImageMapperPropertiesShape::ScopedRunner runner([](TFQNImageMapperPropertiesShape &form) {
            form.findChild<QLineEdit *>(u"edBorderWidth"_qs)->setText(u"3"_qs);
            return true;
        });
        m[ActProperties]->trigger();
        QVERIFY(m.mapper.Modified());
        // The pen already has the new width, with no refresh call from the test.
        QCOMPARE(m.mapper.GetItem(0)->DrawingLayer()->pen().width(), 3); // colours applied again
        m[ActCancelMapping]->trigger(); // the change is undone with the mode
        QCOMPARE(m.mapper.GetItem(0)->Colors().BorderWidth, 1);
    }
};

QTEST_MAIN(tst_QNImageMapperMapping)
#include "tst_qnimagemappermapping.moc"
