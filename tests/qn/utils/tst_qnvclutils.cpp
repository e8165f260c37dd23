/*
 * Tests text shortening, command line splitting, transparent and disabled drawing, and two helpers
 * that need real widgets. Drawing results are compared as text: picture() builds a small image
 * from letters, canvas() supplies a cyan ground, and pictureRows() turns the painted result back
 * into rows of letters. Whatever still reads C was left untouched, so a failed comparison shows
 * which pixel differs. Table slots feed the test slot of the same name, one call per row.
 */
#include "qn/utils/QNVCLUtils.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTest>
#include <QThread>
#include <QWidget>

using namespace QNVCLUtils;

namespace {

// One letter per pixel, so a picture compares as a list of rows.
QStringList pictureRows(const QImage &picture)
{
    // qRgb() sets full alpha and the match is exact, so a blended or partly transparent pixel
    // turns into '?' and makes the comparison fail.
    const QList<QPair<QRgb, QChar>> letters
        = { { qRgb(255, 0, 0), u'R' },     { qRgb(0, 255, 0), u'G' }, { qRgb(0, 0, 255), u'B' },
            { qRgb(255, 255, 255), u'W' }, { qRgb(0, 0, 0), u'K' },   { qRgb(0, 255, 255), u'C' } };
    QStringList rows;
    for (int y = 0; y < picture.height(); ++y) {
        QString row;
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            const auto isPixel = [pixel](const auto &letter) { return letter.first == pixel; };
            const auto it = std::find_if(letters.cbegin(), letters.cend(), isPixel);
            row += it == letters.cend() ? u'?' : it->second;
        }
        rows += row;
    }
    return rows;
}

// The first row sets the width, so the list must not be empty and no later row may be shorter. '.'
// stands for a fully transparent pixel, which is why the image needs an alpha channel.
QImage picture(const QStringList &rows)
{
    const QHash<QChar, QColor> colors
        = { { u'R', Qt::red },   { u'G', Qt::green }, { u'B', Qt::blue },       { u'W', Qt::white },
            { u'K', Qt::black }, { u'C', Qt::cyan },  { u'.', Qt::transparent } };
    QImage image(int(rows.first().size()), int(rows.size()), QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, colors.value(rows.at(y).at(x)));
    return image;
}

// Cyan is the letter C, and it is used in no source bitmap, so it marks the pixels a drawing call
// left alone.
QImage canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::cyan);
    return image;
}

// Both steps are needed: the palette only names the colour, and a child widget does not paint its
// window background unless auto fill is on.
void fill(QWidget &widget, const QColor &color)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, color);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

} // namespace

class tst_QNVCLUtils : public QObject
{
    Q_OBJECT

private slots:
    void minimizeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("roomFor");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fits") << "Cliente"
                              << "Cliente"
                              << "Cliente";
        // Empty text fits into a width of zero and comes back without dots, unlike "W" in the last
        // row.
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        // The wide last blank makes "abcdefghi..." fit where the text does not.
        QTest::newRow("first pass cuts two") << "abcdefghi "
                                             << "abcdefghi..."
                                             << "abcdefgh...";
        QTest::newRow("cut to fit") << "Razão social do cliente"
                                    << "Razão..."
                                    << "Razão...";
        QTest::newRow("only the dots fit") << "Observações"
                                           << "..."
                                           << "...";
        // Even when the dots are too wide they are returned, so the result can exceed the given
        // width.
        QTest::newRow("not even the dots fit") << "Observações"
                                               << "."
                                               << "...";
        QTest::newRow("short text that does not fit") << "W"
                                                      << ""
                                                      << "...";
    }
    void minimizeText()
    {
        QFETCH(QString, text);
        QFETCH(QString, roomFor);
        QFETCH(QString, expected);
        QFont font(QStringLiteral("DejaVu Sans"), 10);
        // Widens every blank by 40 pixels, so that "abcdefghi " with its final blank is wider than
        // "abcdefghi..." and the two-character cut can be seen.
        font.setWordSpacing(40);
        const QFontMetrics metrics(font);
        // Room and result are measured with the same metrics, so the rows do not depend on fixed
        // pixel widths.
        QCOMPARE(MinimizeText(text, metrics, metrics.horizontalAdvance(roomFor)), expected);
    }

    void splitCommandLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("parameters");
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        QTest::newRow("program only") << "editor"
                                      << "editor"
                                      << "";
        // The program comes back without its quotes, while a parameter that contains a blank gets
        // quotes around it again.
        QTest::newRow("quoted program with blanks") << "\"/opt/Meu Programa/app\" -a \"x y\" b"
                                                    << "/opt/Meu Programa/app"
                                                    << "-a \"x y\" b";
        // The control character \x01 separates parameters just as a blank does, and the empty pair
        // behind it yields no parameter. The parameters are joined by one blank, however many
        // separators stood between them.
        QTest::newRow("blanks, tabs and empty pairs skipped") << "  \"\"  prog \t a\x01\"\" b  "
                                                              << "prog"
                                                              << "a b";
        // Quotes may open and close in the middle of a parameter. They are dropped, and since the
        // joined text "ab cd" holds a blank, the whole of it is quoted anew.
        QTest::newRow("quotes inside a parameter") << "prog a\"b c\"d"
                                                   << "prog"
                                                   << "\"ab cd\"";
        // A missing closing quote takes the rest of the line as one parameter.
        QTest::newRow("unterminated quote") << "prog \"a b"
                                            << "prog"
                                            << "\"a b\"";
        QTest::newRow("empty pair inside a parameter") << "prog a\"\"b"
                                                       << "prog"
                                                       << "ab";
        QTest::newRow("empty pair at the end") << "prog a \"\""
                                               << "prog"
                                               << "a";
    }
    void splitCommandLine()
    {
        QFETCH(QString, line);
        QFETCH(QString, program);
        QFETCH(QString, parameters);
        const CommandLine split = SplitCommandLine(line);
        QCOMPARE(split.program, program);
        QCOMPARE(split.parameters, parameters);
    }

    void drawTransparentBitmapRect_data()
    {
        QTest::addColumn<QImage>("bitmap");
        QTest::addColumn<QRect>("target"); // x, y, width, height as passed
        QTest::addColumn<QRect>("source");
        QTest::addColumn<QColor>("transparent");
        QTest::addColumn<QStringList>("expected");

        const QImage bitmap = picture({ "RW", "GR" });
        QImage mono = picture({ "KW", "WK" }).convertToFormat(QImage::Format_Mono);

        // A target width or height of 0 means the size of the source, here 2 by 2, and an empty
        // source rectangle means the whole bitmap. An invalid QColor turns transparency off.
        QTest::newRow("no transparent colour paints every pixel")
            << bitmap << QRect(1, 1, 0, 0) << QRect() << QColor() << QStringList{ "CCCC", "CRWC", "CGRC", "CCCC" };
        QTest::newRow("transparent colour keeps the canvas")
            << bitmap << QRect(1, 1, 0, 0) << QRect() << QColor(Qt::white)
            << QStringList{ "CCCC", "CRCC", "CGRC", "CCCC" };
        // Each source pixel becomes a block of 2 by 2, and the white one stays cyan. Smoothing
        // would mix neighbouring colours and show up as '?'.
        QTest::newRow("stretched without smoothing") << bitmap << QRect(0, 0, 4, 4) << QRect() << QColor(Qt::white)
                                                     << QStringList{ "RRCC", "RRCC", "GGRR", "GGRR" };
        // Takes the right column, W above R, and stretches it to a height of 4, so each pixel
        // fills two rows.
        QTest::newRow("part of the bitmap") << bitmap << QRect(0, 0, 1, 4) << QRect(1, 0, 1, 2) << QColor()
                                            << QStringList{ "WCCC", "WCCC", "RCCC", "RCCC" };
        // With a source width of 0 the x of 1 is ignored too: row 1 is taken from column 0, giving
        // "GR" and not just "R".
        QTest::newRow("source without width takes the whole width")
            << bitmap << QRect(2, 0, 0, 1) << QRect(1, 1, 0, 1) << QColor()
            << QStringList{ "CCGR", "CCCC", "CCCC", "CCCC" };
        // Black is passed as the transparent colour but has no effect on a one-bit image: white is
        // dropped and black is painted.
        QTest::newRow("monochrome always drops white") << mono << QRect(0, 0, 0, 0) << QRect() << QColor(Qt::black)
                                                       << QStringList{ "KCCC", "CKCC", "CCCC", "CCCC" };
    }
    void drawTransparentBitmapRect()
    {
        QFETCH(QImage, bitmap);
        QFETCH(QRect, target);
        QFETCH(QRect, source);
        QFETCH(QColor, transparent);
        QFETCH(QStringList, expected);
        QImage result = canvas(4, 4);
        QPainter painter(&result);
        // Turned on beforehand to prove two things: drawing is unsmoothed in spite of the hint,
        // and the caller's hint is still set afterwards.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        DrawTransparentBitmapRect(painter, target.x(), target.y(), target.width(), target.height(), bitmap, source,
                                  transparent);
        QVERIFY(painter.testRenderHint(QPainter::SmoothPixmapTransform));
        painter.end();
        QCOMPARE(pictureRows(result), expected);
    }

    void drawTransparentBitmapAtPoint()
    {
        QImage result = canvas(3, 3);
        QPainter painter(&result);
        DrawTransparentBitmap(painter, 1, 0, picture({ "RW", "GR" }), Qt::red);
        painter.end();
        // Red is left out, so only W at (2, 0) and G at (1, 1) reach the canvas.
        QCOMPARE(pictureRows(result), QStringList({ "CCW", "CGC", "CCC" }));
    }

    void createDisabledBitmap()
    {
        // An L-shaped glyph of any colours on a transparent red.
        const QImage glyph = picture({ "RGRR", "RBWR", "RRRR" });
        // Every pixel that is not red belongs to the shape, whatever its colour. The white copy
        // lies one pixel right and down, and the black one covers it where they overlap: at (2, 1)
        // black wins, so white remains only at (2, 2) and (3, 2).
        QCOMPARE(pictureRows(CreateDisabledBitmapEx(glyph, Qt::red, Qt::cyan, true, Qt::black, Qt::white)),
                 QStringList({ "CKCC", "CKKC", "CCWW" }));
        // With the flag off the white copy is missing, and the bottom row keeps the background.
        QCOMPARE(pictureRows(CreateDisabledBitmapEx(glyph, Qt::red, Qt::cyan, false, Qt::black, Qt::white)),
                 QStringList({ "CKCC", "CKKC", "CCCC" }));
        QCOMPARE(CreateDisabledBitmap(glyph, Qt::red).size(), glyph.size());
    }

    void imageListDrawDisabled()
    {
        // Here the shape comes from opacity instead of a transparent colour. Image 1 drawn at x =
        // 1 gives the same L shape as the glyph in the test above, so the expected rows are equal.
        const QList<QImage> images = { picture({ "..", ".." }), picture({ "R.", "GB" }) };
        QImage result = canvas(4, 3);
        QPainter painter(&result);
        ImageListDrawDisabled(images, painter, 1, 0, 1, Qt::black, Qt::white, true);
        // Indexes 2 and -1 lie outside the list of two images and must draw nothing; red is used
        // so that any stray pixel would be seen.
        ImageListDrawDisabled(images, painter, 0, 0, 2, Qt::red, Qt::red, true);
        ImageListDrawDisabled(images, painter, 0, 0, -1, Qt::red, Qt::red, true);
        painter.end();
        QCOMPARE(pictureRows(result), QStringList({ "CKCC", "CKKC", "CCWW" }));
    }

    void twoColorsBrushPattern()
    {
        const QImage pattern = CreateTwoColorsBrushPattern(Qt::cyan, Qt::black);
        QCOMPARE(pattern.size(), QSize(8, 8));
        // The second colour takes the pixels where x + y is even, so row 0 starts with K and row 1
        // with C. The even size of 8 lets the pattern repeat without a seam.
        QCOMPARE(pictureRows(pattern).mid(0, 2), QStringList({ "KCKCKCKC", "CKCKCKCK" }));
        QCOMPARE(pictureRows(pattern).at(7), QStringLiteral("CKCKCKCK"));
    }

    void copyParentImage()
    {
        // Siblings stack in the order they are created, so "below" lies under the control and
        // "above" over it. That order decides the result and must be kept.
        QWidget parent;
        parent.resize(8, 8);
        fill(parent, Qt::red);
        QWidget below(&parent);
        below.setGeometry(0, 0, 3, 3);
        fill(below, Qt::green);
        QWidget hidden(&parent);
        hidden.setGeometry(2, 2, 4, 4);
        fill(hidden, Qt::white);
        // No widget in this test is shown, so visibility alone cannot tell them apart; the
        // explicit hide() is what excludes this one.
        hidden.hide();
        QWidget control(&parent);
        control.setGeometry(2, 2, 4, 4);
        QWidget above(&parent);
        above.setGeometry(4, 4, 4, 4);
        fill(above, Qt::blue);

        QImage result = canvas(4, 4);
        QPainter painter(&result);
        CopyParentImage(control, painter);
        CopyParentImage(parent, painter); // no parent: nothing
        painter.end();
        // The canvas's (0, 0) is the parent's (2, 2), the one corner where "below" reaches under
        // the control, hence a single G. No W or B appears, so the hidden sibling and the one on
        // top were skipped.
        QCOMPARE(pictureRows(result), QStringList({ "GRRR", "RRRR", "RRRR", "RRRR" }));
    }

    void isForegroundTask()
    {
        // Must come before the window is shown, as it covers the state without an active window.
        QVERIFY(!IsForegroundTask());
        QWidget window;
        window.show();
        window.activateWindow();
        // Activation is carried out by the window system and takes time, so the test waits for it
        // before asking again.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(IsForegroundTask());

        // Starts as true so that the final false can only come from the call in the thread. It is
        // read after wait() has succeeded, when the thread no longer writes to it.
        bool inWorker = true;
        QScopedPointer<QThread> worker(QThread::create([&inWorker] { inWorker = IsForegroundTask(); }));
        worker->start();
        QVERIFY(worker->wait(5000));
        QVERIFY(!inWorker);
    }
};

// Creates a full QApplication, which the widgets and font metrics in these tests need.
QTEST_MAIN(tst_QNVCLUtils)
#include "tst_qnvclutils.moc"
