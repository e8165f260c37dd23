/*
 * Checks that a component attached to a window writes the window's placement to an ini file and
 * puts it back, either on request or when the window is shown. The keys in the file are built from
 * the form's object name, the screen size and a suffix such as Left, so init fixes the screen at
 * 1024x768 and points the home variable at a fresh folder before a component is made. Tests then
 * save through one form and restore through another of the same name, or work on the ini file
 * directly.
 */
#include "platform/Exception.h"
#include "platform/core/IniFile.h"
#include "qn/search/runtime/QNSaveFormInfo.h"
#include "qn/utils/QNEnvironment.h"

#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class tst_QNSaveFormInfo : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Assigning the new folder deletes the one before it, so no test finds the Settings.ini of
        // another. It must exist before its path goes into the environment.
        m_home = std::make_unique<QTemporaryDir>();
        qputenv(QNEnvironment::HomeVariable, QFile::encodeName(m_home->path()));
        TQNSaveFormInfo::setScreenSize(QSize(1024, 768));
    }
    // The screen size is static and would outlive the test, so it is emptied again here.
    void cleanup() { TQNSaveFormInfo::setScreenSize({}); }

    void ownerMustBeAWindow()
    {
        QWidget window;
        QWidget child(&window);
        // A widget with a parent is not a window of its own, and the constructor throws for it.
        QVERIFY_THROWS_EXCEPTION(Exception, TQNSaveFormInfo{ &child });
        TQNSaveFormInfo info(&window);
        QCOMPARE(info.iniFile(), u"Settings.ini"_s);
        QCOMPARE(info.section(), u"Dialog_Positions"_s);
    }

    void savesKeysPerResolution()
    {
        QDialog form;
        form.setObjectName(u"FQNSQLDesignerEditor"_s);
        auto *info = new TQNSaveFormInfo(&form);
        // The name is relative to the home folder. The sub folder does not exist yet, so saving
        // has to create it too.
        info->setIniFile(u"sub/GerenciadorRelatorios.ini"_s);
        QCOMPARE(info->savedName(), u"FQNSQLDesignerEditor"_s);
        form.setGeometry(40, 50, 300, 200);
        info->SaveWithRequest();

        TIniFile ini(m_home->filePath(u"sub/GerenciadorRelatorios.ini"_s));
        const QString section = u"Dialog_Positions"_s;
        // The comparison covers the order of the keys as well as their names: object name, then
        // 1024x768, then Left, Top, Width, Height and State.
        QCOMPARE(ini.ReadSection(section),
                 QStringList({ u"FQNSQLDesignerEditor1024x768Left"_s, u"FQNSQLDesignerEditor1024x768Top"_s,
                               u"FQNSQLDesignerEditor1024x768Width"_s, u"FQNSQLDesignerEditor1024x768Height"_s,
                               u"FQNSQLDesignerEditor1024x768State"_s }));
        // The default of -1 differs from each expected value, so a missing key cannot pass as a
        // saved one.
        QCOMPARE(ini.ReadInteger(section, u"FQNSQLDesignerEditor1024x768Left"_s, -1), 40);
        QCOMPARE(ini.ReadInteger(section, u"FQNSQLDesignerEditor1024x768Top"_s, -1), 50);
        QCOMPARE(ini.ReadInteger(section, u"FQNSQLDesignerEditor1024x768Width"_s, -1), 300);
        QCOMPARE(ini.ReadInteger(section, u"FQNSQLDesignerEditor1024x768Height"_s, -1), 200);
        // State 0 is a normal window; the tests below use 1 for minimised and 2 for maximised.
        QCOMPARE(ini.ReadInteger(section, u"FQNSQLDesignerEditor1024x768State"_s, -1), 0);

        // A second form with the same name shares the placement; showing
        // restores it, and saving unmoved writes the same values again.
        const QByteArray before = fileBytes(ini.FileName());
        QDialog second;
        second.setObjectName(u"FQNSQLDesignerEditor"_s);
        auto *secondInfo = new TQNSaveFormInfo(&second);
        secondInfo->setIniFile(u"sub/GerenciadorRelatorios.ini"_s);
        // Nothing calls LoadWithRequest here: showing the form is what loads it. The ini file
        // therefore has to be set before this line.
        second.show();
        QCOMPARE(second.geometry(), QRect(40, 50, 300, 200));
        secondInfo->SaveWithRequest();
        QCOMPARE(fileBytes(ini.FileName()), before);

        // Another resolution finds nothing: centred with CenterForm.
        TQNSaveFormInfo::setScreenSize(QSize(800, 600));
        QDialog third;
        third.setObjectName(u"FQNSQLDesignerEditor"_s);
        third.resize(200, 100);
        auto *thirdInfo = new TQNSaveFormInfo(&third);
        thirdInfo->setIniFile(u"sub/GerenciadorRelatorios.ini"_s);
        thirdInfo->setCenterForm(true);
        thirdInfo->LoadWithRequest();
        // Centred on the 800x600 screen: (800 - 200) / 2 = 300 across and (600 - 100) / 2 = 250
        // down. The size of the form is left alone.
        QCOMPARE(third.geometry(), QRect(300, 250, 200, 100));
    }

    void maximisedKeepsItsNormalSize()
    {
        {
            QWidget form;
            form.setObjectName(u"FMax"_s);
            auto *info = new TQNSaveFormInfo(&form);
            // The normal geometry is given before maximising, as it is what has to be saved along
            // with the maximised state.
            form.setGeometry(30, 40, 320, 240);
            form.show();
            form.setWindowState(Qt::WindowMaximized);
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            info->SaveWithRequest();
        }
        TIniFile ini(m_home->filePath(u"Settings.ini"_s));
        QCOMPARE(ini.ReadInteger(u"Dialog_Positions"_s, u"FMax1024x768State"_s, -1), 2);
        // 320 is the width before maximising, not the width the window had on screen when it was
        // saved.
        QCOMPARE(ini.ReadInteger(u"Dialog_Positions"_s, u"FMax1024x768Width"_s, -1), 320);

        QWidget form;
        form.setObjectName(u"FMax"_s);
        new TQNSaveFormInfo(&form);
        form.show();
        QVERIFY(form.windowState() & Qt::WindowMaximized);
        form.setWindowState(Qt::WindowNoState);
        // Leaving the maximised state can take a few turns of the event loop, so the size is
        // polled rather than read once.
        QTRY_COMPARE(form.geometry().size(), QSize(320, 240));
        QCOMPARE(form.geometry().topLeft(), QPoint(30, 40));
    }

    void minimisedAndOffScreenComeBack()
    {
        TIniFile ini(m_home->filePath(u"Settings.ini"_s));
        // State 1 is minimised, and the position lies far outside the screen. Width and Height are
        // not written, so the load also has to cope with missing keys.
        ini.WriteInteger(u"Dialog_Positions"_s, u"FLost1024x768State"_s, 1);
        ini.WriteInteger(u"Dialog_Positions"_s, u"FLost1024x768Left"_s, -5000);
        ini.WriteInteger(u"Dialog_Positions"_s, u"FLost1024x768Top"_s, 9000);
        QWidget form;
        form.setObjectName(u"FLost"_s);
        form.resize(200, 100);
        auto *info = new TQNSaveFormInfo(&form);
        info->LoadWithRequest();
        QCOMPARE(form.windowState(), Qt::WindowNoState);
        // An overlap with the available area is enough; the exact place is not fixed by the test.
        QVERIFY(form.screen()->availableGeometry().intersects(form.geometry()));
    }

    void requestsMayVeto()
    {
        QWidget form;
        form.setObjectName(u"FVeto"_s);
        form.setGeometry(10, 10, 100, 100);
        auto *info = new TQNSaveFormInfo(&form);
        int before = 0;
        int after = 0;
        info->setOnSaveRequest([](TQNSaveFormInfo *, bool &execute) { execute = false; });
        info->setOnLoadRequest([](TQNSaveFormInfo *, bool &execute) { execute = false; });
        info->setOnBeforeLoad([&](TQNSaveFormInfo *) { ++before; });
        info->setOnAfterLoad([&](TQNSaveFormInfo *) { ++after; });
        info->SaveWithRequest();
        // A refused save does not even create the file.
        QVERIFY(!QFile::exists(m_home->filePath(u"Settings.ini"_s)));
        info->LoadWithRequest();
        QCOMPARE(before + after, 0);
        // Removing the handler lifts the refusal. There is still no file to load from, yet both
        // events fire once each.
        info->setOnLoadRequest({});
        info->LoadWithRequest();
        QCOMPARE(before, 1);
        QCOMPARE(after, 1);
    }

private:
    static QByteArray fileBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<QTemporaryDir> m_home;
};

QTEST_MAIN(tst_QNSaveFormInfo)
#include "tst_qnsaveforminfo.moc"
