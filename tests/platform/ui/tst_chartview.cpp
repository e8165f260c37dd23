/*
 * Checks ChartView in two situations: when its drawing module is refused, and when one chart
 * replaces another. Each refusal row gives a temporary folder, and a copy of the built module
 * where the row asks for one, the row's mode bits, then expects the load to yield no drawer and a
 * fixed message. A view built on that result must show the message and leave painting alone. The
 * redraw test compares images grabbed after different sequences of charts, so it proves something
 * only where the built module loads.
 */
#include "platform/ui/ChartView.h"

#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class tst_ChartView : public QObject
{
    Q_OBJECT

private slots:
    // The module is taken only from a folder and a file that no one but
    // their owner can change; anything else is refused before it is loaded.
    void refusedModules_data()
    {
        QTest::addColumn<bool>("copied");
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<int>("fileMode");
        // No file is copied here, so the file mode 0 is never used; the folder is open to its
        // owner alone, which leaves the absent file as the one cause of refusal.
        QTest::newRow("missing") << false << 0700 << 0;
        QTest::newRow("folder writable by all") << true << 0777 << 0755;
        QTest::newRow("folder writable by the group") << true << 0770 << 0755;
        // 0775 differs from 0755 only in the group's write bit, and the folder is in order, so the
        // refusal must come from the file.
        QTest::newRow("file writable by the group") << true << 0755 << 0775;
    }
    void refusedModules()
    {
        QFETCH(bool, copied);
        QFETCH(int, folderMode);
        QFETCH(int, fileMode);
        QTemporaryDir folder;
        if (copied) {
            // The built module must load first; otherwise a copy could be refused for being broken
            // and the row would pass without testing permissions.
            const ChartModule &built = ChartModule::instance();
            QVERIFY2(built.drawer, qPrintable(built.failure));
            const QString copy = folder.filePath(ChartModule::fileName());
            QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + u"/../../../bin/"_s + ChartModule::fileName(),
                                copy));
            QVERIFY(QFile::setPermissions(copy, QFileDevice::Permissions(permissions(fileMode))));
        }
        QVERIFY(QFile::setPermissions(folder.path(), QFileDevice::Permissions(permissions(folderMode))));
        const ChartModule module = ChartModule::load({ folder.path() });
        QVERIFY(!module.drawer);
        QCOMPARE(module.failure, u"Não foi possível carregar os gráficos (libtavimor_graficos.so)."_s);

        // The view says so in the chart's place; drawing and painting do nothing.
        ChartView view(nullptr, module);
        auto *message = view.findChild<QLabel *>(u"ChartFailure"_s);
        QVERIFY(message);
        QCOMPARE(message->text(), module.failure);
        ChartSpec spec;
        spec.kind = ChartSpec::Kind::Pie;
        spec.values = { 1, 2 };
        view.setChart(spec);
        // The view keeps the chart it was given even though it has nothing to draw it with.
        QCOMPARE(view.chart().values, spec.values);
        QImage image(100, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        view.renderChart(painter, image.rect(), image.size());
        painter.end();
        QCOMPARE(image.pixelColor(50, 50), QColor(Qt::white));
    }

    // A chart drawn again shows the new one alone: none of the previous
    // chart's axes or series stay behind.
    void redrawingLeavesNothingBehind()
    {
        ChartSpec columns;
        columns.kind = ChartSpec::Kind::Columns;
        columns.categories = { u"A"_s, u"B"_s };
        columns.values = { 600, 525 };
        columns.labels = { u"600,00"_s, u"525,00"_s };
        columns.colours = { Qt::blue, Qt::red };
        columns.valueTitle = u"VALORES"_s;
        columns.maximum = 690;
        columns.niceNumbers = true;
        ChartSpec rows = columns;
        rows.kind = ChartSpec::Kind::Rows;
        ChartSpec pie = columns;
        pie.kind = ChartSpec::Kind::Pie;
        pie.colours.clear();
        // Each sequence gets a new view of the same size, so two images can differ only through
        // the charts set on it.
        const auto drawn = [](const QList<ChartSpec> &charts) {
            ChartView view;
            view.resize(500, 300);
            for (const ChartSpec &chart : charts)
                view.setChart(chart);
            return view.grab().toImage();
        };
        // Without this check the comparisons below would also pass if no chart were drawn and the
        // images were all alike.
        QVERIFY(drawn({ columns }) != drawn({ rows }));
        QCOMPARE(drawn({ columns, rows }), drawn({ rows }));
        QCOMPARE(drawn({ columns, rows, pie }), drawn({ pie }));
    }

private:
    // Unix mode bits as Qt's permissions.
    static int permissions(int mode)
    {
        int qt = 0;
        // An owner bit sets both the Owner and the User flag. Mode 0770, for example, matches the
        // first six entries and leaves out the three for others.
        const std::pair<int, int> bits[] = { { 0400, QFileDevice::ReadOwner | QFileDevice::ReadUser },
                                             { 0200, QFileDevice::WriteOwner | QFileDevice::WriteUser },
                                             { 0100, QFileDevice::ExeOwner | QFileDevice::ExeUser },
                                             { 0040, QFileDevice::ReadGroup },
                                             { 0020, QFileDevice::WriteGroup },
                                             { 0010, QFileDevice::ExeGroup },
                                             { 0004, QFileDevice::ReadOther },
                                             { 0002, QFileDevice::WriteOther },
                                             { 0001, QFileDevice::ExeOther } };
        for (const auto &[bit, flags] : bits)
            if (mode & bit)
                qt |= flags;
        return qt;
    }
};

QTEST_MAIN(tst_ChartView)
#include "tst_chartview.moc"
