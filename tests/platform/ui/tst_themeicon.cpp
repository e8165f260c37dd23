#include "platform/ui/ProgramStyle.h"
#include "platform/ui/ThemeIcon.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QToolBar>
#include <QtTest>

using namespace Qt::StringLiterals;

class tst_ThemeIcon : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QIcon::setThemeSearchPaths({ u":/icons"_s });
        QIcon::setThemeName(u"Adwaita"_s);
        QApplication::setStyle(new ProgramStyle(QApplication::style()->name()));
    }

    // First, before Qt's own lookup below reads a picture: the program's
    // icons are drawn without loading the image-format plugins.
    void loadsNoImageFormatPlugin()
    {
        for (const QString &name : { u"edit-find"_s, u"x-office-address-book"_s, u"accessories-text-editor"_s })
            for (int size : { 16, 32, 100 }) {
                QVERIFY(!themeIcon(name).pixmap(size).isNull());
                QVERIFY(!themeIcon(name).pixmap(size, QIcon::Disabled).isNull());
            }
        // the style's pictures that Qt reads from files: a toolbar's extension
        // button, a line edit's clear button
        QToolBar bar;
        bar.addAction(u"A"_s);
        bar.resize(10, 30);
        bar.grab();
        QLineEdit edit;
        edit.setClearButtonEnabled(true);
        edit.setText(u"A"_s);
        edit.grab();
        QFile maps(u"/proc/self/maps"_s);
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QVERIFY2(!maps.readAll().contains("/imageformats/"), "an image-format plugin was loaded");
    }

    // Found and sized as Qt's own lookup does: the nearest size (scaled down,
    // never up), the inherited theme, the name shortened at its dashes, the
    // modes' pictures.
    void sameAsQtsLookup_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("mode");
        QTest::newRow("a size of the theme") << u"edit-find"_s << 16 << int(QIcon::Normal);
        QTest::newRow("between two sizes") << u"edit-find"_s << 20 << int(QIcon::Normal);
        QTest::newRow("over the largest") << u"edit-find"_s << 64 << int(QIcon::Normal);
        QTest::newRow("scaled down") << u"x-office-address-book"_s << 100 << int(QIcon::Normal);
        QTest::newRow("disabled") << u"edit-find"_s << 24 << int(QIcon::Disabled);
        QTest::newRow("selected") << u"edit-find"_s << 24 << int(QIcon::Selected);
        QTest::newRow("inherited theme") << u"accessories-text-editor"_s << 24 << int(QIcon::Normal);
        QTest::newRow("shortened name") << u"edit-find-no-such-thing"_s << 16 << int(QIcon::Normal);
        QTest::newRow("unknown") << u"no-such-icon"_s << 16 << int(QIcon::Normal);
    }
    void sameAsQtsLookup()
    {
        QFETCH(QString, name);
        QFETCH(int, size);
        QFETCH(int, mode);
        const QIcon ours = themeIcon(name);
        const QIcon qts = QIcon::fromTheme(name);
        QCOMPARE(ours.isNull(), qts.isNull());
        if (qts.isNull()) {
            QCOMPARE(themeIcon(name, qts).isNull(), true);
            QVERIFY(!themeIcon(name, themeIcon(u"edit-find"_s)).isNull());
            return;
        }
        const auto sorted = [](QList<QSize> sizes) {
            std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
            return sizes;
        };
        QCOMPARE(sorted(ours.availableSizes()), sorted(qts.availableSizes()));
        QCOMPARE(ours.actualSize(QSize(size, size)), qts.actualSize(QSize(size, size)));
        const QImage expected = qts.pixmap(size, QIcon::Mode(mode)).toImage();
        QCOMPARE(ours.pixmap(size, QIcon::Mode(mode)).toImage(), expected);
    }

    // Qt's standard pictures built from files of several sizes: sized as an
    // icon of those files is (the smallest size that covers the size asked
    // for, else the largest).
    void sameAsQtsFileIcon_data()
    {
        QTest::addColumn<int>("size");
        for (int size : { 6, 8, 12, 16, 24, 40 })
            QTest::addRow("%d", size) << size;
    }
    void sameAsQtsFileIcon()
    {
        QFETCH(int, size);
        QStringList files;
        QIcon qts;
        for (int side : { 8, 16, 32 }) {
            files << u":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-%1.png"_s.arg(side);
            qts.addFile(files.last(), QSize(side, side));
        }
        const QIcon ours = pictureIcon(files + QStringList{ u":/no/such/picture.png"_s });
        QCOMPARE(ours.actualSize(QSize(size, size)), qts.actualSize(QSize(size, size)));
        QCOMPARE(ours.pixmap(size).toImage(), qts.pixmap(size).toImage());
        QVERIFY(pictureIcon({ u":/no/such/picture.png"_s }).isNull());
    }
};

QTEST_MAIN(tst_ThemeIcon)
#include "tst_themeicon.moc"
