// The Delphi-named properties of the edits, read and written through the
// meta-object: each must reach the Qt-style getter and setter it names.
#include "qn/controls/edits/MaskEdit.h"
#include "qn/controls/edits/QNAttachedLabel.h"
#include "qn/controls/edits/QNCalendar.h"
#include "qn/controls/edits/QNDateEdit.h"
#include "qn/controls/edits/QNFileEdit.h"
#include "qn/controls/edits/QNSpeedButton.h"
#include "support/PropertyCheck.h"

#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

class tst_EditProperties : public QObject
{
    Q_OBJECT

private slots:
    void readWrite_data();
    void readWrite();
};

struct EditFixture
{
    TQNSpeedButton button;
    TQNDateEdit dateEdit;
    TQNFilenameEdit fileEdit;
    TQNCalendarEx calendar;
    TQNSelectDateDlg dateDialog;
    MaskEdit maskEdit;
    QNAttachedLabel label{ maskEdit };
};

using ObjectOf = std::function<QObject *(EditFixture &)>;
using GetterOf = std::function<QVariant(EditFixture &)>;
Q_DECLARE_METATYPE(ObjectOf)
Q_DECLARE_METATYPE(GetterOf)

void tst_EditProperties::readWrite_data()
{
    // Each row: the object, the property, the value written, and the Qt
    // getter that must then answer it.
    QTest::addColumn<ObjectOf>("object");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<GetterOf>("getter");

    using G = GetterOf;
    const ObjectOf button = [](EditFixture &f) -> QObject * { return &f.button; };
    const ObjectOf dateEdit = [](EditFixture &f) -> QObject * { return &f.dateEdit; };
    const ObjectOf fileEdit = [](EditFixture &f) -> QObject * { return &f.fileEdit; };
    const ObjectOf calendar = [](EditFixture &f) -> QObject * { return &f.calendar; };
    const ObjectOf maskEdit = [](EditFixture &f) -> QObject * { return &f.maskEdit; };
    const ObjectOf label = [](EditFixture &f) -> QObject * { return &f.label; };

    QTest::newRow("TQNSpeedButton.GroupIndex")
        << button << "GroupIndex"_ba << QVariant(3) << G([](EditFixture &f) { return f.button.groupIndex(); });
    QTest::newRow("TQNSpeedButton.AllowAllUp") << button << "AllowAllUp"_ba << QVariant(!TQNSpeedButton().allowAllUp())
                                               << G([](EditFixture &f) { return f.button.allowAllUp(); });
    QTest::newRow("TQNSpeedButton.RepeatInterval")
        << button << "RepeatInterval"_ba << QVariant(77) << G([](EditFixture &f) { return f.button.repeatInterval(); });
    QTest::newRow("TQNSpeedButton.InitPause")
        << button << "InitPause"_ba << QVariant(333) << G([](EditFixture &f) { return f.button.initPause(); });
    QTest::newRow("TQNSpeedButton.ModalResult")
        << button << "ModalResult"_ba << QVariant(6) << G([](EditFixture &f) { return f.button.modalResult(); });
    QTest::newRow("TQNDateEdit.Date") << dateEdit << "Date"_ba << QVariant(QDate(2024, 3, 15))
                                      << G([](EditFixture &f) { return f.dateEdit.date(); });
    QTest::newRow("TQNDateEdit.DialogTitle") << dateEdit << "DialogTitle"_ba << QVariant(u"Data"_s)
                                             << G([](EditFixture &f) { return f.dateEdit.dialogTitle(); });
    QTest::newRow("TQNDateEdit.DefaultToday")
        << dateEdit << "DefaultToday"_ba << QVariant(!TQNDateEdit().defaultToday())
        << G([](EditFixture &f) { return f.dateEdit.defaultToday(); });
    QTest::newRow("TQNDateEdit.WeekendColor") << dateEdit << "WeekendColor"_ba << QVariant(QColor(Qt::blue))
                                              << G([](EditFixture &f) { return f.dateEdit.weekendColor(); });
    QTest::newRow("TQNFilenameEdit.Filter") << fileEdit << "Filter"_ba << QVariant(u"Icones|*.ico|Todos|*.*"_s)
                                            << G([](EditFixture &f) { return f.fileEdit.filter(); });
    QTest::newRow("TQNFilenameEdit.DefaultExt") << fileEdit << "DefaultExt"_ba << QVariant(u"txt"_s)
                                                << G([](EditFixture &f) { return f.fileEdit.defaultExt(); });
    QTest::newRow("TQNFilenameEdit.DialogTitle") << fileEdit << "DialogTitle"_ba << QVariant(u"Abrir"_s)
                                                 << G([](EditFixture &f) { return f.fileEdit.dialogTitle(); });
    QTest::newRow("TQNCalendarEx.CalendarDate") << calendar << "CalendarDate"_ba << QVariant(QDate(2024, 2, 29))
                                                << G([](EditFixture &f) { return f.calendar.calendarDate(); });
    QTest::newRow("TQNCalendarEx.ReadOnly") << calendar << "ReadOnly"_ba << QVariant(!TQNCalendarEx().readOnly())
                                            << G([](EditFixture &f) { return f.calendar.readOnly(); });
    QTest::newRow("TQNSelectDateDlg.Date")
        << ObjectOf([](EditFixture &f) -> QObject * { return &f.dateDialog; }) << "Date"_ba
        << QVariant(QDate(2023, 7, 1)) << G([](EditFixture &f) { return f.dateDialog.date(); });
    QTest::newRow("MaskEdit.EditMask") << maskEdit << "EditMask"_ba << QVariant(u"99/99/9999;1;_"_s)
                                       << G([](EditFixture &f) { return f.maskEdit.editMask(); });
    QTest::newRow("MaskEdit.MaxLength") << maskEdit << "MaxLength"_ba << QVariant(9)
                                        << G([](EditFixture &f) { return f.maskEdit.maxLength(); });
    QTest::newRow("QNAttachedLabel.Spacing")
        << label << "Spacing"_ba << QVariant(11) << G([](EditFixture &f) { return f.label.spacing(); });
    QTest::newRow("QNAttachedLabel.Caption")
        << label << "Caption"_ba << QVariant(u"Nome:"_s) << G([](EditFixture &f) { return f.label.caption(); });
}

void tst_EditProperties::readWrite()
{
    QFETCH(ObjectOf, object);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    QFETCH(GetterOf, getter);

    EditFixture fixture;
    PropertyCheck::readWrite(*object(fixture), property, value, [&] { return getter(fixture); });
}

QTEST_MAIN(tst_EditProperties)
#include "tst_editproperties.moc"
