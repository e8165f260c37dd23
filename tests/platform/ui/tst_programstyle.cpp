#include "platform/ui/ProgramStyle.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaEnum>
#include <QTest>
#include <QToolBar>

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
    void wrappedCaption_data();
    void wrappedCaption();
    void largeButtonsTakeTwoLines();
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

QTEST_MAIN(tst_ProgramStyle)
#include "tst_programstyle.moc"
