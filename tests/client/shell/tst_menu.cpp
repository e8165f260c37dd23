#include "client/shell/Menu.h"

#include <QMdiArea>
#include <QTest>

class tst_Menu : public QObject
{
    Q_OBJECT

private slots:
    void mainWindowIsAnMdiParent()
    {
        TFMenu menu;
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QCOMPARE(menu.centralWidget(), menu.mdiArea());
        QCOMPARE(menu.VersaoSistema.count(QLatin1Char('.')), 3);
    }
};

QTEST_MAIN(tst_Menu)
#include "tst_menu.moc"
