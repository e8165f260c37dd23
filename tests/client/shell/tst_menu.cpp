#include "client/shell/Menu.h"
#include "qn/messagebox/QNMessageDlg.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QTest>

class tst_Menu : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_programFolder;

private slots:
    void initTestCase()
    {
        QVERIFY(m_programFolder.isValid());
        qputenv("TAVIMOR_HOME", QFile::encodeName(m_programFolder.path()));
    }

    void firstStartCreatesTheDatabase()
    {
        QStringList messages;
        QNMessageDlg::ScopedHandler answer([&](const QNMessageDlg::MessageRequest &request) {
            messages << request.text;
            return int(QNMessageDlg::mrOk);
        });
        TFMenu menu;
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QCOMPARE(menu.centralWidget(), menu.mdiArea());
        QCOMPARE(menu.VersaoSistema.count(QLatin1Char('.')), 3);

        menu.FormShow();
        QCOMPARE(messages, QStringList());
        QVERIFY(menu.isVisible());
        QVERIFY(QFile::exists(m_programFolder.filePath(QStringLiteral("BANCODADOS/TAVIMOR.GDB"))));
        QVERIFY(QFile::exists(m_programFolder.filePath(QStringLiteral("firebird.conf"))));
        QVERIFY(QFile::exists(m_programFolder.filePath(QStringLiteral("Traducao.ini"))));
    }

    void errorsAreShownCleaned()
    {
        QString shown;
        QNMessageDlg::ScopedHandler answer([&](const QNMessageDlg::MessageRequest &request) {
            shown = request.text;
            return int(QNMessageDlg::mrOk);
        });
        TFMenu::ShowError(Exception(QStringLiteral("ISC ERROR CODE:335544665\n\nISC ERROR MESSAGE:\nviolation of "
                                                   "PRIMARY or UNIQUE KEY\n\nSTATEMENT:\nINSERT")));
        QCOMPARE(shown, QStringLiteral("Violation of PRIMARY or UNIQUE KEY"));
    }
};

QTEST_MAIN(tst_Menu)
#include "tst_menu.moc"
