/*
 * Checks that TQNFileDrag turns a drop on its target widget into one dropFiles signal with the
 * paths and the position, and how read-only mode and a change of target affect that. dropOn()
 * sends hand-made enter and drop events straight to a widget, and the cases compare its answer
 * with the signals they collected.
 */
#include "qn/archive/QNFiledrag.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

namespace {

// Delivers a drop of the files at the point, as the window system would;
// answers whether the target took it.
bool dropOn(QWidget *target, const QStringList &files, QPoint at)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &f : files)
        urls << QUrl::fromLocalFile(f);
    data.setUrls(urls);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // Only the drop's own acceptance counts; that of the enter event is not looked at.
    return drop.isAccepted();
}

} // namespace

class tst_QNFileDrag : public QObject
{
    Q_OBJECT

private slots:
    void droppedFilesGiveOneEvent()
    {
        QWidget panel;
        panel.show();
        TQNFileDrag drag;
        drag.setDropTarget(&panel);
        QVERIFY(panel.acceptDrops());
        QList<std::tuple<QStringList, int, int>> events;
        QObject::connect(&drag, &TQNFileDrag::dropFiles, [&](const QStringList &files, int x, int y) {
            events.append({ files, x, y });
        });
        // Out of alphabetical order and with a blank in one name, so the comparison also catches
        // sorting or a path damaged on its way through the URL.
        const QStringList files
            = { QStringLiteral("/tmp/c.pdf"), QStringLiteral("/tmp/a b.jpg"), QStringLiteral("/tmp/b.txt") };
        QVERIFY(dropOn(&panel, files, QPoint(12, 34)));
        QCOMPARE(events.size(), 1);
        QCOMPARE(std::get<0>(events.first()), files);
        QCOMPARE(std::get<1>(events.first()), 12);
        QCOMPARE(std::get<2>(events.first()), 34);

        drag.setReadOnly(true);
        QVERIFY(dropOn(&panel, files, QPoint(1, 1))); // taken, and released
        QCOMPARE(events.size(), 1);
    }

    void anotherTargetAndARemovedOne()
    {
        // On the heap because the case deletes it while the drag object still exists.
        auto *first = new QWidget;
        QWidget second;
        first->show();
        second.show();
        TQNFileDrag drag;
        int events = 0;
        QObject::connect(&drag, &TQNFileDrag::dropFiles, [&](const QStringList &, int, int) { ++events; });
        drag.setDropTarget(first);
        drag.setDropTarget(&second);
        // Moving to the second widget must release the first, which then refuses drops.
        QVERIFY(!dropOn(first, { QStringLiteral("/tmp/x") }, QPoint()));
        QCOMPARE(events, 0);
        QVERIFY(dropOn(&second, { QStringLiteral("/tmp/x") }, QPoint()));
        QCOMPARE(events, 1);
        drag.setDropTarget(first);
        // The drag object outlives its target here and must forget it, not keep a dangling
        // pointer.
        delete first;
        QCOMPARE(drag.DropTarget(), nullptr);
    }
};

QTEST_MAIN(tst_QNFileDrag)
#include "tst_qnfiledrag.moc"
