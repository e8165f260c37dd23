#include "platform/ui/ProgramStyle.h"

#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaEnum>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QSet>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

// The base style, noting the palette each header section reaches it with and
// the size each page control's frame is drawn at.
class RecordingStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (element == CE_HeaderSection)
            sections << option->palette.cacheKey();
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element == PE_FrameTabWidget)
            frames << option->rect.size();
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    mutable QList<qint64> sections;
    mutable QList<QSize> frames;
};

// The style against the icon theme shipped in the resources.
class tst_ProgramStyle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyNamedPictureIsShipped();
    void standardIconsComeFromTheTheme_data();
    void standardIconsComeFromTheTheme();
    void titleBarMenuShowsTheProgramIcon();
    void glyphsStayTheBaseStyles();
    void glyphsFollowTheDirection();
    void wrappedCaption_data();
    void wrappedCaption();
    void largeButtonsTakeTwoLines();
    void contrastRatio_data();
    void contrastRatio();
    void readableOn_data();
    void readableOn();
    void selectedTextIsLegible_data();
    void selectedTextIsLegible();
    void readOnlyEditsLookReadOnly();
    void gridHeadersShareTheApplicationsPalette();
    void pageFramesAsTheBaseStyleDrawsThem_data();
    void pageFramesAsTheBaseStyleDrawsThem();
    void scrollBarThumbStandsOutAtTheLeft();
};

void tst_ProgramStyle::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    QIcon::setThemeSearchPaths({ QStringLiteral(":/icons") });
    QIcon::setThemeName(QStringLiteral("Adwaita"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/Adwaita/48x48/x-office-address-book.png")));
    QApplication::setStyle(new ProgramStyle(QApplication::style()->name()));
}

// A name the style asks for and the resources lack would fall back to the
// toolkit's own picture.
void tst_ProgramStyle::everyNamedPictureIsShipped()
{
    const QMetaEnum pictures = QMetaEnum::fromType<QStyle::StandardPixmap>();
    int named = 0;
    for (int i = 0; i < pictures.keyCount(); ++i) {
        const auto picture = QStyle::StandardPixmap(pictures.value(i));
        const QString name = ProgramStyle::themeIconName(picture);
        if (name.isEmpty())
            continue;
        ++named;
        for (const char *size : { "16x16", "24x24", "32x32", "48x48" }) {
            const QString file = QStringLiteral(":/icons/Adwaita/%1/%2.png").arg(QLatin1String(size), name);
            QVERIFY2(!QImage(file).isNull(), qPrintable(QStringLiteral("%1: %2").arg(pictures.key(i), file)));
        }
    }
    QVERIFY(named > 50);
}

void tst_ProgramStyle::standardIconsComeFromTheTheme_data()
{
    QTest::addColumn<QStyle::StandardPixmap>("picture");
    QTest::addColumn<QString>("name");
    QTest::newRow("message box") << QStyle::SP_MessageBoxWarning << "dialog-warning";
    QTest::newRow("OK button") << QStyle::SP_DialogOkButton << "emblem-default";
    QTest::newRow("file") << QStyle::SP_FileIcon << "text-x-generic";
    QTest::newRow("folder link") << QStyle::SP_DirLinkIcon << "folder-remote";
    QTest::newRow("reload") << QStyle::SP_BrowserReload << "view-refresh";
    QTest::newRow("arrow") << QStyle::SP_ArrowDown << "go-down";
}

void tst_ProgramStyle::standardIconsComeFromTheTheme()
{
    QFETCH(QStyle::StandardPixmap, picture);
    QFETCH(QString, name);
    const QIcon icon = QApplication::style()->standardIcon(picture);
    QCOMPARE(icon.name(), name);
    QVERIFY(!icon.pixmap(32).isNull());
    QCOMPARE(QApplication::style()->standardPixmap(picture).size(), QSize(16, 16));
}

// An MDI child without an icon of its own shows the program's, not the
// toolkit's logo.
void tst_ProgramStyle::titleBarMenuShowsTheProgramIcon()
{
    const QImage program = QApplication::windowIcon().pixmap(16).toImage();
    QCOMPARE(QApplication::style()->standardIcon(QStyle::SP_TitleBarMenuButton).pixmap(16).toImage(), program);

    QMdiArea area;
    QMdiSubWindow *child = area.addSubWindow(new QWidget);
    QCOMPARE(child->windowIcon().pixmap(16).toImage(), program);
}

void tst_ProgramStyle::glyphsStayTheBaseStyles()
{
    QVERIFY(ProgramStyle::themeIconName(QStyle::SP_TitleBarCloseButton).isEmpty());
    QVERIFY(!QApplication::style()->standardIcon(QStyle::SP_TitleBarCloseButton).isNull());
    QVERIFY(QApplication::style()->standardIcon(QStyle::SP_TitleBarCloseButton).name().isEmpty());
}

// The glyphs are kept once made: each direction keeps its own (a toolbar
// of a right-to-left form points its extension the other way).
void tst_ProgramStyle::glyphsFollowTheDirection()
{
    const auto image = [](const QStyle &style, Qt::LayoutDirection direction) {
        QStyleOption option;
        option.direction = direction;
        return style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option).pixmap(16).toImage();
    };
    const QString base = qobject_cast<QProxyStyle *>(QApplication::style())->baseStyle()->name();
    const ProgramStyle leftToRight(base);
    const ProgramStyle rightToLeft(base);
    const QImage made[] = { image(leftToRight, Qt::LeftToRight), image(rightToLeft, Qt::RightToLeft) };
    QVERIFY(made[0] != made[1]);
    for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft, Qt::LeftToRight })
        QCOMPARE(image(*QApplication::style(), direction), made[direction == Qt::RightToLeft]);
    QToolBar bar;
    bar.setLayoutDirection(Qt::RightToLeft);
    bar.setOrientation(Qt::Vertical);
    bar.setOrientation(Qt::Horizontal); // its extension's glyph asked again
    const auto *extension = bar.findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
    QVERIFY(extension);
    QCOMPARE(extension->icon().pixmap(16).toImage(), made[1]);
}

void tst_ProgramStyle::wrappedCaption_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    QTest::newRow("fits") << "Clientes"
                          << "Clientes";
    QTest::newRow("blank nearest the middle") << "Relatório previsão comissão s/vendas"
                                              << "Relatório previsão\ncomissão s/vendas";
    QTest::newRow("two words") << "Configurações banco"
                               << "Configurações\nbanco";
    QTest::newRow("one long word") << "Sincronismoeatualizacao"
                                   << "Sincronismoeatualizacao";
}

void tst_ProgramStyle::wrappedCaption()
{
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    const QFontMetrics metrics(QApplication::font());
    QCOMPARE(ProgramStyle::wrappedCaption(caption, metrics, metrics.horizontalAdvance(QStringLiteral("Clientes"))),
             shown);
}

// On a bar of large buttons a long caption takes two lines rather than the
// width of its one-line text, and a short one keeps the same height.
void tst_ProgramStyle::largeButtonsTakeTwoLines()
{
    QToolBar bar;
    bar.setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar.setIconSize(QSize(32, 32));
    const QString longCaption = QStringLiteral("Relatório previsão comissão s/vendas");
    QAction *shortAction
        = bar.addAction(QApplication::style()->standardIcon(QStyle::SP_FileIcon), QStringLiteral("Clientes"));
    QAction *longAction = bar.addAction(QApplication::style()->standardIcon(QStyle::SP_FileIcon), longCaption);
    const QSize shortSize = bar.widgetForAction(shortAction)->sizeHint();
    const QSize longSize = bar.widgetForAction(longAction)->sizeHint();
    const QFontMetrics metrics(bar.font());
    QVERIFY(longSize.width() < metrics.horizontalAdvance(longCaption));
    QVERIFY(longSize.width() >= metrics.horizontalAdvance(QStringLiteral("Relatório previsão")));
    QCOMPARE(longSize.height(), shortSize.height()); // both keep two lines: icons level
    QVERIFY(shortSize.height() >= 32 + 2 * metrics.height());
    QCOMPARE(longAction->text(), longCaption); // the action keeps its caption
}

void tst_ProgramStyle::contrastRatio_data()
{
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("second");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("either order") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("same colour") << QColor(0x30, 0x8C, 0xC6) << QColor(0x30, 0x8C, 0xC6) << 1.0;
    // Fusion's selection: white text on its blue is below the legible 4.5.
    QTest::newRow("white on Fusion's blue") << QColor(Qt::white) << QColor(0x30, 0x8C, 0xC6) << 3.69;
    QTest::newRow("yellow on the focused record's blue") << QColor(Qt::yellow) << QColor(0x2E, 0x63, 0xBC) << 5.39;
    QTest::newRow("grey 777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
}

void tst_ProgramStyle::contrastRatio()
{
    QFETCH(QColor, first);
    QFETCH(QColor, second);
    QFETCH(double, ratio);
    QVERIFY2(qAbs(ProgramStyle::contrastRatio(first, second) - ratio) < 0.01,
             qPrintable(QString::number(ProgramStyle::contrastRatio(first, second))));
}

void tst_ProgramStyle::readableOn_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("preferred");
    QTest::addColumn<QColor>("text");
    QTest::newRow("legible: kept") << QColor(Qt::darkBlue) << QColor(Qt::yellow) << QColor(Qt::yellow);
    QTest::newRow("white on a mid blue: black") << QColor(0x30, 0x8C, 0xC6) << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("grey on navy: white") << QColor(0, 0, 0x80) << QColor(Qt::darkGray) << QColor(Qt::white);
}

void tst_ProgramStyle::readableOn()
{
    QFETCH(QColor, background);
    QFETCH(QColor, preferred);
    QFETCH(QColor, text);
    QCOMPARE(ProgramStyle::readableOn(background, preferred), text);
}

void tst_ProgramStyle::selectedTextIsLegible_data()
{
    QTest::addColumn<QString>("style");
    for (const QString &key : QStyleFactory::keys())
        QTest::newRow(qPrintable(key)) << key;
}

// Whatever style the program runs on, selected text in a list is legible
// on the selection's colour, the window active or not.
void tst_ProgramStyle::selectedTextIsLegible()
{
    QFETCH(QString, style);
    QApplication::setStyle(new ProgramStyle(style));
    const QListView list;
    for (const QPalette &palette : { QApplication::palette(), list.palette() }) {
        for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
            const double ratio = ProgramStyle::contrastRatio(palette.color(group, QPalette::Highlight),
                                                             palette.color(group, QPalette::HighlightedText));
            QVERIFY2(ratio >= ProgramStyle::LegibleContrast, qPrintable(QString::number(ratio)));
        }
    }
}

// A field that cannot be typed into shows the window's colour, not the white
// of an editable one, and goes back when it becomes editable again.
void tst_ProgramStyle::readOnlyEditsLookReadOnly()
{
    ProgramStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette palette = style.standardPalette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Window, QColor(0xd0, 0xd0, 0xd0));
    QLineEdit edit;
    edit.setStyle(&style);
    edit.setPalette(palette);
    edit.resize(120, 24);
    const auto inside = [&edit] { return edit.grab().toImage().pixelColor(edit.width() - 8, edit.height() / 2); };
    QCOMPARE(inside(), QColor(Qt::white));
    edit.setReadOnly(true);
    QCOMPARE(inside(), palette.color(QPalette::Window));
    edit.setReadOnly(false);
    QCOMPARE(inside(), QColor(Qt::white));
    // A colour the form chose stays, read-only or not.
    palette.setColor(QPalette::Base, QColor(246, 78, 78));
    edit.setPalette(palette);
    edit.setReadOnly(true);
    QCOMPARE(inside(), QColor(246, 78, 78));
}

// The palette a header section reaches the base style with: the
// application's when the grid's own differs only in its rows' colours (the
// base style keeps the section in Qt's pixmap cache under the palette's
// identity), the grid's own when the section's colours differ.
void tst_ProgramStyle::gridHeadersShareTheApplicationsPalette()
{
    auto *base = new RecordingStyle(QStringLiteral("Fusion"));
    ProgramStyle style(base);
    const auto drawnWith = [&](const QPalette &palette) {
        QTableView grid;
        grid.setStyle(&style);
        grid.horizontalHeader()->setStyle(&style);
        grid.setPalette(palette);
        QStandardItemModel rows(2, 2);
        grid.setModel(&rows);
        grid.resize(200, 100);
        base->sections.clear();
        grid.grab();
        return QSet<qint64>(base->sections.cbegin(), base->sections.cend());
    };
    const qint64 shared = QApplication::palette(static_cast<QWidget *>(nullptr)).cacheKey();
    QPalette rowsOnly = QApplication::palette();
    rowsOnly.setColor(QPalette::Base, Qt::white);
    rowsOnly.setColor(QPalette::AlternateBase, QColor(216, 234, 245));
    QCOMPARE(drawnWith(rowsOnly), QSet<qint64>{ shared });
    QCOMPARE(drawnWith(rowsOnly), QSet<qint64>{ shared }); // the next grid made so
    QPalette ownFace = rowsOnly;
    ownFace.setColor(QPalette::Button, QColor(246, 78, 78));
    const QSet<qint64> own = drawnWith(ownFace);
    QCOMPARE(own.size(), 1);
    QVERIFY(!own.contains(shared));
}

void tst_ProgramStyle::pageFramesAsTheBaseStyleDrawsThem_data()
{
    QTest::addColumn<QTabBar::Shape>("shape");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("tabs above") << QTabBar::RoundedNorth << QSize(640, 480) << true;
    QTest::newRow("tabs below") << QTabBar::RoundedSouth << QSize(300, 200) << true;
    QTest::newRow("tabs left, disabled") << QTabBar::RoundedWest << QSize(120, 400) << false;
    QTest::newRow("too small to lay out") << QTabBar::RoundedNorth << QSize(12, 12) << true;
}

// A page control's frame: the same pixels as the base style's own drawing.
void tst_ProgramStyle::pageFramesAsTheBaseStyleDrawsThem()
{
    QFETCH(QTabBar::Shape, shape);
    QFETCH(QSize, size);
    QFETCH(bool, enabled);
    std::unique_ptr<QStyle> base(QStyleFactory::create(QStringLiteral("Fusion")));
    auto *recording = new RecordingStyle(QStringLiteral("Fusion"));
    ProgramStyle style(recording);
    QStyleOptionTabWidgetFrame option;
    option.palette = QApplication::palette();
    option.state = enabled ? QStyle::State_Enabled : QStyle::State_None;
    option.palette.setCurrentColorGroup(enabled ? QPalette::Active : QPalette::Disabled);
    option.shape = shape;
    option.rect = QRect(QPoint(5, 7), size);
    const auto drawn = [&](const QStyle &by) {
        QImage image(size + QSize(10, 14), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        by.drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter);
        return image;
    };
    QCOMPARE(drawn(style), drawn(*base));
    // laid out from a small copy, unless too small for one
    QCOMPARE(recording->frames.size(), 1);
    QCOMPARE(recording->frames.first() == size, size.width() < 16);
}

// A horizontal bar at its left end, as painted: its left part (the thumb) is
// darker than the groove to its right, so the thumb is seen at the left.
void tst_ProgramStyle::scrollBarThumbStandsOutAtTheLeft()
{
    QScrollBar bar(Qt::Horizontal);
    bar.setRange(0, 400);
    bar.setPageStep(1000);
    bar.setValue(0);
    bar.resize(600, bar.sizeHint().height());
    const QImage image = bar.grab().toImage();
    const int y = image.height() / 2;
    const int track = bar.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &bar);
    // The thumb takes 1000 / 1400 of the track; the groove the rest.
    const QColor thumb = image.pixelColor(track + 40, y);
    const QColor groove = image.pixelColor(image.width() - track - 20, y);
    QVERIFY2(thumb.lightness() < groove.lightness(),
             qPrintable(QStringLiteral("thumb %1, groove %2").arg(thumb.name(), groove.name())));
    QVERIFY2(ProgramStyle::contrastRatio(thumb, groove) >= 1.3,
             qPrintable(QStringLiteral("thumb %1, groove %2").arg(thumb.name(), groove.name())));

    // At the right end the groove is at the left.
    bar.setValue(bar.maximum());
    const QImage right = bar.grab().toImage();
    QVERIFY(right.pixelColor(track + 20, y).lightness() > right.pixelColor(image.width() - track - 40, y).lightness());
}

QTEST_MAIN(tst_ProgramStyle)
#include "tst_programstyle.moc"
