// The Delphi-named properties of the edits, read and written through the
// meta-object: each must reach the Qt-style getter and setter it names.
#include "qn/controls/edits/MaskEdit.h"
#include "qn/controls/edits/QNAttachedLabel.h"
#include "qn/controls/edits/QNCalendar.h"
#include "qn/controls/edits/QNComboBox.h"
#include "qn/controls/edits/QNComboBoxEdit.h"
#include "qn/controls/edits/QNDBLookupList.h"
#include "qn/controls/edits/QNDBText.h"
#include "qn/controls/edits/QNDateEdit.h"
#include "qn/controls/edits/QNEdit.h"
#include "qn/controls/edits/QNFileEdit.h"
#include "qn/controls/edits/QNListValuesDialog.h"
#include "qn/controls/edits/QNLookupEdit.h"
#include "qn/controls/edits/QNNumber.h"
#include "qn/controls/edits/QNSearchRecordDetails.h"
#include "qn/controls/edits/QNSpeedButton.h"
#include "support/PropertyCheck.h"

#include <QMetaEnum>
#include <QMetaProperty>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

// Tables of rows drive the two broad tests, and the slots without a table cover what a single
// write and read cannot show: one setting clearing another, references between objects, and a
// property that refuses a change. A new property of an edit normally needs just a row in
// readWrite_data(), plus one in enumsByName_data() if its type is an enum.
class tst_EditProperties : public QObject
{
    Q_OBJECT

private slots:
    // QTest pairs slots by name: readWrite_data() fills the table and readWrite() then runs once
    // for each row. Renaming one without the other cuts that tie, and QFETCH would find no data.
    void readWrite_data();
    void readWrite();
    void searchHooks();
    void references();
    void dbTextReadOnly();
    void enumsByName_data();
    void enumsByName();
};

// The search components are abstract; these answer nothing.
struct StubSearchDialog : TQNSearchDialog
{
    bool ExecuteSearchDialog(QString &, bool, const QString &, TFieldFilterEditorEditListFormat) override
    {
        return false;
    }
    void EventoOnClickSearchData(QObject *) override { }
};

struct StubListValuesDialog : TQNSearchListValuesDialog
{
    void EventoOnClickSearchListValues(QObject *) override { }
};

// One object of each class under test, built anew for each table row, so that nothing written by
// one row is seen by another: the mask set by the EditMask row, for example, is not in force when
// the Text row runs. These are widgets and other objects that must not exist before the
// application object, so the tables refer to them through functions instead of holding pointers.
struct EditFixture
{
    TQNSpeedButton button;
    TQNDateEdit dateEdit;
    TQNFilenameEdit fileEdit;
    TQNCalendarEx calendar;
    TQNSelectDateDlg dateDialog;
    MaskEdit maskEdit;
    // Built on maskEdit, so it has to stay below it: members are constructed in the order declared
    // and destroyed in reverse, which gives the label a live edit for its whole life.
    QNAttachedLabel label{ maskEdit };
    TQNComboEdit comboEdit;
    TQNEdit edit;
    TQNNumber number;
    TQNComboBoxEdit comboBoxEdit;
    // The stubs carry no Q_OBJECT, so their meta-object is the one of the abstract base, and the
    // base's properties are found through them by name.
    StubSearchDialog searchDialog;
    StubListValuesDialog listValuesDialog;
    TQNDBText dbText;
    TQNDBLookupList lookupList;
    TQNLookupEdit lookupEdit;
    TQNComboBox comboBox;
    TQNSearchRecordDetailsDB recordDetailsDB;
    TQNListValuesDialog listValues;
};

using ObjectOf = std::function<QObject *(EditFixture &)>;
using GetterOf = std::function<QVariant(EditFixture &)>;
// QTest keeps the cells of a table as typed values, so a function type used as a column has to be
// known to the meta-type system. The aliases give the macro, addColumn and QFETCH one spelling of
// that type.
Q_DECLARE_METATYPE(ObjectOf)
Q_DECLARE_METATYPE(GetterOf)

void tst_EditProperties::readWrite_data()
{
    // Each row: the object, the property, the value written, and the Qt
    // getter that must then answer it.
    QTest::addColumn<ObjectOf>("object");
    // A cell's type must match its column exactly, which is why the rows write "..."_ba,
    // QVariant(...), G(...) and ObjectOf(...). A bare lambda has a type of its own, and QTest
    // takes a plain string literal for a QString, so either would fail the check when the row is
    // added.
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<GetterOf>("getter");

    using G = GetterOf;
    // No fixture exists while the table is filled. These functions capture nothing and pick the
    // member out of whichever fixture readWrite() hands them later.
    const ObjectOf button = [](EditFixture &f) -> QObject * { return &f.button; };
    const ObjectOf dateEdit = [](EditFixture &f) -> QObject * { return &f.dateEdit; };
    const ObjectOf fileEdit = [](EditFixture &f) -> QObject * { return &f.fileEdit; };
    const ObjectOf calendar = [](EditFixture &f) -> QObject * { return &f.calendar; };
    const ObjectOf maskEdit = [](EditFixture &f) -> QObject * { return &f.maskEdit; };
    const ObjectOf label = [](EditFixture &f) -> QObject * { return &f.label; };
    const ObjectOf comboEdit = [](EditFixture &f) -> QObject * { return &f.comboEdit; };
    const ObjectOf edit = [](EditFixture &f) -> QObject * { return &f.edit; };
    const ObjectOf number = [](EditFixture &f) -> QObject * { return &f.number; };
    const ObjectOf comboBoxEdit = [](EditFixture &f) -> QObject * { return &f.comboBoxEdit; };

    QTest::newRow("TQNSpeedButton.GroupIndex")
        << button << "GroupIndex"_ba << QVariant(3) << G([](EditFixture &f) { return f.button.groupIndex(); });
    // The value written is the opposite of what a newly made button answers, so the write is a
    // real change whatever the default is. With a fixed true or false, a property that ignored the
    // write could pass by already holding that value. The other boolean rows built with ! work the
    // same way.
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
    // A leap day: 2024 divides by 4 and not by 100, so the date is valid. With 2023 the QDate
    // would be invalid and the row would no longer test a real date.
    QTest::newRow("TQNCalendarEx.CalendarDate") << calendar << "CalendarDate"_ba << QVariant(QDate(2024, 2, 29))
                                                << G([](EditFixture &f) { return f.calendar.calendarDate(); });
    QTest::newRow("TQNCalendarEx.ReadOnly") << calendar << "ReadOnly"_ba << QVariant(!TQNCalendarEx().readOnly())
                                            << G([](EditFixture &f) { return f.calendar.readOnly(); });
    QTest::newRow("TQNSelectDateDlg.Date")
        << ObjectOf([](EditFixture &f) -> QObject * { return &f.dateDialog; }) << "Date"_ba
        << QVariant(QDate(2023, 7, 1)) << G([](EditFixture &f) { return f.dateDialog.date(); });
    // In Delphi's mask notation the parts after the semicolons say whether the literals are saved
    // with the text (1 for yes) and which character stands for a blank.
    QTest::newRow("MaskEdit.EditMask") << maskEdit << "EditMask"_ba << QVariant(u"99/99/9999;1;_"_s)
                                       << G([](EditFixture &f) { return f.maskEdit.editMask(); });
    QTest::newRow("MaskEdit.MaxLength") << maskEdit << "MaxLength"_ba << QVariant(9)
                                        << G([](EditFixture &f) { return f.maskEdit.maxLength(); });
    QTest::newRow("QNAttachedLabel.Spacing")
        << label << "Spacing"_ba << QVariant(11) << G([](EditFixture &f) { return f.label.spacing(); });
    QTest::newRow("QNAttachedLabel.Caption")
        << label << "Caption"_ba << QVariant(u"Nome:"_s) << G([](EditFixture &f) { return f.label.caption(); });
    // Enum values go in through fromValue, which keeps the enum's own type instead of turning it
    // into an int. The getter wraps its answer in the same way, so the two sides hold the same
    // type when compared.
    QTest::newRow("QNAttachedLabel.Position")
        << label << "Position"_ba << QVariant::fromValue(lpAbove)
        << G([](EditFixture &f) { return QVariant::fromValue(f.label.position()); });
    QTest::newRow("TQNCalendarEx.StartOfWeek")
        << calendar << "StartOfWeek"_ba << QVariant::fromValue(Sun)
        << G([](EditFixture &f) { return QVariant::fromValue(f.calendar.startOfWeek()); });
    // A set property: both days travel in one value, so the type is spelt out on the list. Fri and
    // Sat also differ from the usual Saturday and Sunday, so a property that ignored the write
    // would not match by holding that common pair.
    QTest::newRow("TQNCalendarEx.Weekends")
        << calendar << "Weekends"_ba << QVariant::fromValue(TDaysOfWeek{ Fri, Sat })
        << G([](EditFixture &f) { return QVariant::fromValue(f.calendar.weekends()); });
    QTest::newRow("TQNDateEdit.YearDigits")
        << dateEdit << "YearDigits"_ba << QVariant::fromValue(dyTwo)
        << G([](EditFixture &f) { return QVariant::fromValue(f.dateEdit.yearDigits()); });
    QTest::newRow("TQNDateEdit.CalendarStyle")
        << dateEdit << "CalendarStyle"_ba << QVariant::fromValue(csDialog)
        << G([](EditFixture &f) { return QVariant::fromValue(f.dateEdit.calendarStyle()); });
    QTest::newRow("TQNFilenameEdit.DialogKind")
        << fileEdit << "DialogKind"_ba << QVariant::fromValue(dkSave)
        << G([](EditFixture &f) { return QVariant::fromValue(f.fileEdit.dialogKind()); });
    // The conversion to TOpenOptions fixes the type of the combined flags. fromValue stores the
    // type it is given, and the row must hold the set of options, as the property does, not a
    // single option or a number.
    QTest::newRow("TQNFilenameEdit.DialogOptions")
        << fileEdit << "DialogOptions"_ba << QVariant::fromValue(TOpenOptions(ofAllowMultiSelect | ofFileMustExist))
        << G([](EditFixture &f) { return QVariant::fromValue(f.fileEdit.dialogOptions()); });
    QTest::newRow("TQNSpeedButton.MenuPosition")
        << button << "MenuPosition"_ba << QVariant::fromValue(dmpRight)
        << G([](EditFixture &f) { return QVariant::fromValue(f.button.menuPosition()); });
    QTest::newRow("TQNSpeedButton.MenuAlignment")
        << button << "MenuAlignment"_ba << QVariant::fromValue(paCenter)
        << G([](EditFixture &f) { return QVariant::fromValue(f.button.menuAlignment()); });
    // The enumerator is nested in TQNSearchDialog, so it needs the class name here. The object is
    // the stub, since the dialog class itself cannot be created.
    QTest::newRow("TQNSearchDialog.Position")
        << ObjectOf([](EditFixture &f) -> QObject * { return &f.searchDialog; }) << "Position"_ba
        << QVariant::fromValue(TQNSearchDialog::poMainFormCenter)
        << G([](EditFixture &f) { return QVariant::fromValue(f.searchDialog.position()); });
    QTest::newRow("MaskEdit.CharCase") << maskEdit << "CharCase"_ba << QVariant::fromValue(ecUpperCase)
                                       << G([](EditFixture &f) { return QVariant::fromValue(f.maskEdit.charCase()); });
    // The getter is storedText(), not text(): the property stands for the text as the edit stores
    // it. The fixture is new and no mask has been set on it, so the eleven digits come back as
    // they were written.
    QTest::newRow("MaskEdit.Text") << maskEdit << "Text"_ba << QVariant(u"52998224725"_s)
                                   << G([](EditFixture &f) { return f.maskEdit.storedText(); });

    QTest::newRow("TQNComboEdit.ButtonVisible") << comboEdit << "ButtonVisible"_ba << QVariant(false)
                                                << G([](EditFixture &f) { return f.comboEdit.buttonVisible(); });
    QTest::newRow("TQNComboEdit.ButtonHint") << comboEdit << "ButtonHint"_ba << QVariant(u"Consulta [F5]"_s)
                                             << G([](EditFixture &f) { return f.comboEdit.buttonHint(); });
    QTest::newRow("TQNComboEdit.GlyphKind")
        << comboEdit << "GlyphKind"_ba << QVariant::fromValue(gkEllipsis)
        << G([](EditFixture &f) { return QVariant::fromValue(f.comboEdit.glyphKind()); });
    QTest::newRow("TQNComboEdit.NumGlyphs")
        << comboEdit << "NumGlyphs"_ba << QVariant(2) << G([](EditFixture &f) { return f.comboEdit.numGlyphs(); });
    QTest::newRow("TQNComboEdit.ClickKey")
        << comboEdit << "ClickKey"_ba << QVariant::fromValue(QNShortCut::F5)
        << G([](EditFixture &f) { return QVariant::fromValue(f.comboEdit.clickKey()); });
    QTest::newRow("TQNComboEdit.DirectInput") << comboEdit << "DirectInput"_ba << QVariant(false)
                                              << G([](EditFixture &f) { return f.comboEdit.directInput(); });
    QTest::newRow("TQNComboEdit.AlwaysEnable") << comboEdit << "AlwaysEnable"_ba << QVariant(true)
                                               << G([](EditFixture &f) { return f.comboEdit.alwaysEnable(); });
    QTest::newRow("TQNComboEdit.Ctl3D") << comboEdit << "Ctl3D"_ba << QVariant(false)
                                        << G([](EditFixture &f) { return f.comboEdit.ctl3D(); });
    QTest::newRow("TQNComboEdit.PopupAlign")
        << comboEdit << "PopupAlign"_ba << QVariant::fromValue(epaLeft)
        << G([](EditFixture &f) { return QVariant::fromValue(f.comboEdit.popupAlign()); });
    // One value serves two rows, this one and the one of TQNComboBox further down. fromValue
    // copies it into the table, so the local may go out of scope before the rows run. Changing a
    // field after the first row was added would give the two rows different values.
    TQNSearchProperties search;
    search.FieldTypeEditor = tfeFormSearchData;
    search.SearchID = 7;
    search.SearchFieldSelect = u"ID_PESSOA"_s;
    QTest::newRow("TQNComboEdit.SearchProperties")
        << comboEdit << "SearchProperties"_ba << QVariant::fromValue(search)
        << G([](EditFixture &f) { return QVariant::fromValue(f.comboEdit.searchProperties()); });
    // Same notation as the MaskEdit row, but with 0 in the second part, which in Delphi leaves the
    // literals out of the saved text. The string written here is the mask itself, so it must come
    // back whole, with its semicolons.
    QTest::newRow("TQNEdit.MaskEdition") << edit << "MaskEdition"_ba << QVariant(u"99999-999;0;_"_s)
                                         << G([](EditFixture &f) { return f.edit.maskEdition(); });
    QTest::newRow("TQNEdit.EditType") << edit << "EditType"_ba << QVariant::fromValue(etCPF)
                                      << G([](EditFixture &f) { return QVariant::fromValue(f.edit.editType()); });
    QTest::newRow("TQNEdit.FieldEstadoStr") << edit << "FieldEstadoStr"_ba << QVariant(u"SP"_s)
                                            << G([](EditFixture &f) { return f.edit.fieldEstadoStr(); });
    QTest::newRow("TQNEdit.FieldMaskInscEstStr")
        << edit << "FieldMaskInscEstStr"_ba << QVariant(u"999.999.999.999;0;_"_s)
        << G([](EditFixture &f) { return f.edit.fieldMaskInscEstStr(); });
    QTest::newRow("TQNEdit.EditTypeValidate") << edit << "EditTypeValidate"_ba << QVariant(true)
                                              << G([](EditFixture &f) { return f.edit.editTypeValidate(); });
    // 1234.5 has an exact binary form, so it can be compared for equality; a value such as 0.1
    // would be rounded already when stored.
    QTest::newRow("TQNNumber.Value") << number << "Value"_ba << QVariant(1234.5)
                                     << G([](EditFixture &f) { return f.number.value(); });
    QTest::newRow("TQNNumber.AsInteger") << number << "AsInteger"_ba << QVariant(42)
                                         << G([](EditFixture &f) { return f.number.asInteger(); });
    // The .0 makes the variant hold a double; a plain -10 would make it an int. The limits set by
    // this row and the next do not reach the Value and AsInteger rows, as those run on number
    // edits of their own.
    QTest::newRow("TQNNumber.MinValue") << number << "MinValue"_ba << QVariant(-10.0)
                                        << G([](EditFixture &f) { return f.number.minValue(); });
    QTest::newRow("TQNNumber.MaxValue") << number << "MaxValue"_ba << QVariant(99.0)
                                        << G([](EditFixture &f) { return f.number.maxValue(); });
    // The u suffix makes the variant hold an unsigned int, where a plain 4 would give an int.
    QTest::newRow("TQNNumber.DecimalPlaces")
        << number << "DecimalPlaces"_ba << QVariant(4u) << G([](EditFixture &f) { return f.number.decimalPlaces(); });
    // In Delphi's number formats the comma asks for thousands separators and 0.00 for two fixed
    // decimals, so 1234.5 would be shown with a separator after the 1 and as .50 at the end. The
    // row compares the format string, not a formatted number.
    QTest::newRow("TQNNumber.DisplayFormat") << number << "DisplayFormat"_ba << QVariant(u",0.00"_s)
                                             << G([](EditFixture &f) { return f.number.displayFormat(); });
    // The property is called Alignment but its getter is displayAlignment(), so that is the one
    // asked. Qt::AlignLeft alone is a single flag of another type; the conversion to Qt::Alignment
    // gives the variant the flag set.
    QTest::newRow("TQNNumber.Alignment") << number << "Alignment"_ba
                                         << QVariant::fromValue(Qt::Alignment(Qt::AlignLeft)) << G([](EditFixture &f) {
                                                return QVariant::fromValue(f.number.displayAlignment());
                                            });
    QTest::newRow("TQNNumber.BeepOnError") << number << "BeepOnError"_ba << QVariant(!TQNNumber().beepOnError())
                                           << G([](EditFixture &f) { return f.number.beepOnError(); });
    QTest::newRow("TQNNumber.CheckOnExit") << number << "CheckOnExit"_ba << QVariant(!TQNNumber().checkOnExit())
                                           << G([](EditFixture &f) { return f.number.checkOnExit(); });
    QTest::newRow("TQNNumber.ZeroEmpty") << number << "ZeroEmpty"_ba << QVariant(!TQNNumber().zeroEmpty())
                                         << G([](EditFixture &f) { return f.number.zeroEmpty(); });
    QTest::newRow("TQNNumber.FormatOnEditing")
        << number << "FormatOnEditing"_ba << QVariant(!TQNNumber().formatOnEditing())
        << G([](EditFixture &f) { return f.number.formatOnEditing(); });
    QTest::newRow("TQNNumber.TagID") << number << "TagID"_ba << QVariant(12)
                                     << G([](EditFixture &f) { return f.number.tagID(); });
    QTest::newRow("TQNComboBoxEdit.FieldNameFilter")
        << comboBoxEdit << "FieldNameFilter"_ba << QVariant(u"CLIENTE.RAZAO_SOCIAL"_s)
        << G([](EditFixture &f) { return f.comboBoxEdit.fieldNameFilter(); });
    QTest::newRow("TQNComboBoxEdit.EditTypeValidate")
        << comboBoxEdit << "EditTypeValidate"_ba << QVariant(true)
        << G([](EditFixture &f) { return f.comboBoxEdit.editTypeValidate(); });
    QTest::newRow("TQNDBText.FormatType")
        << ObjectOf([](EditFixture &f) -> QObject * { return &f.dbText; }) << "FormatType"_ba
        << QVariant::fromValue(tfCEP) << G([](EditFixture &f) { return QVariant::fromValue(f.dbText.formatType()); });
    // The list and the lookup edit are checked in separate rows for the same property names, so a
    // mistake in the property of one class is not hidden by the other being right.
    QTest::newRow("TQNDBLookupList.ListStyle")
        << ObjectOf([](EditFixture &f) -> QObject * { return &f.lookupList; }) << "ListStyle"_ba
        << QVariant::fromValue(lsDelimited)
        << G([](EditFixture &f) { return QVariant::fromValue(f.lookupList.listStyle()); });
    QTest::newRow("TQNLookupEdit.ListStyle")
        << ObjectOf([](EditFixture &f) -> QObject * { return &f.lookupEdit; }) << "ListStyle"_ba
        << QVariant::fromValue(lsDelimited)
        << G([](EditFixture &f) { return QVariant::fromValue(f.lookupEdit.listStyle()); });
    // QChar is written out so that the variant holds a character, not a string of length one. The
    // two classes get different delimiters, ';' here and '|' below.
    QTest::newRow("TQNDBLookupList.FieldsDelimiter")
        << ObjectOf([](EditFixture &f) -> QObject * { return &f.lookupList; }) << "FieldsDelimiter"_ba
        << QVariant(QChar(u';')) << G([](EditFixture &f) { return f.lookupList.fieldsDelimiter(); });
    // The fixture gives the list neither a data source nor a lookup source, so this key has no
    // record behind it and must still be answered as the text "17".
    QTest::newRow("TQNDBLookupList.KeyValue")
        << ObjectOf([](EditFixture &f) -> QObject * { return &f.lookupList; }) << "KeyValue"_ba << QVariant(u"17"_s)
        << G([](EditFixture &f) { return f.lookupList.keyValue(); });
    QTest::newRow("TQNLookupEdit.FieldsDelimiter")
        << ObjectOf([](EditFixture &f) -> QObject * { return &f.lookupEdit; }) << "FieldsDelimiter"_ba
        << QVariant(QChar(u'|')) << G([](EditFixture &f) { return f.lookupEdit.fieldsDelimiter(); });
    QTest::newRow("TQNDateEdit.FieldNameFilter") << dateEdit << "FieldNameFilter"_ba << QVariant(u"PEDIDO.DT_EMISSAO"_s)
                                                 << G([](EditFixture &f) { return f.dateEdit.fieldNameFilter(); });
    QTest::newRow("TQNDateEdit.TagID") << dateEdit << "TagID"_ba << QVariant(997)
                                       << G([](EditFixture &f) { return f.dateEdit.tagID(); });
    QTest::newRow("TQNComboBox.SearchProperties")
        << ObjectOf([](EditFixture &f) -> QObject * { return &f.comboBox; }) << "SearchProperties"_ba
        << QVariant::fromValue(search)
        << G([](EditFixture &f) { return QVariant::fromValue(f.comboBox.searchProperties()); });
    // Two names, so the row covers the order of the list as well as its content: QStringList
    // compares equal only when the same strings stand in the same places.
    QTest::newRow("TQNSearchRecordDetailsDB.VarSystem")
        << ObjectOf([](EditFixture &f) -> QObject * { return &f.recordDetailsDB; }) << "VarSystem"_ba
        << QVariant(QStringList{ u"$EMPRESA"_s, u"$FILIAL"_s })
        << G([](EditFixture &f) { return f.recordDetailsDB.varSystem(); });
    // A single entry whose value is set and whose name is left as Add() made it. Add() answers a
    // reference to the new entry, so the setter changes the one inside the list; fromValue then
    // copies the whole list into the row.
    TListValues pairs;
    pairs.Add().setListValueValue(u"A"_s);
    QTest::newRow("TQNListValuesDialog.ListValues")
        << ObjectOf([](EditFixture &f) -> QObject * { return &f.listValues; }) << "ListValues"_ba
        << QVariant::fromValue(pairs)
        << G([](EditFixture &f) { return QVariant::fromValue(f.listValues.listValues()); });
}

// Makes the fixture, picks the row's object out of it, and lets PropertyCheck write the value and
// compare. The getter goes in as a lambda and not as a finished value, because it has to be asked
// after the write; evaluated here it would give the state before.
void tst_EditProperties::readWrite()
{
    // Name and type must match the column declared in readWrite_data(); QTest checks both as the
    // test runs, not when it is compiled.
    QFETCH(ObjectOf, object);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    QFETCH(GetterOf, getter);

    EditFixture fixture;
    PropertyCheck::readWrite(*object(fixture), property, value, [&] { return getter(fixture); });
}

// The search components are set through their properties as through the
// setters: setting one search clears the other.
void tst_EditProperties::searchHooks()
{
    // The order matters: the search dialog goes in first, so that setting the list of values
    // afterwards has something to clear.
    EditFixture f;
    // setProperty() answers true only for a declared property that took the value. A misspelt name
    // would make a dynamic property and answer false, so QVERIFY catches it. The stub is wrapped
    // as a pointer to its base, the type the getter returns.
    QVERIFY(f.edit.setProperty("SearchDialog", QVariant::fromValue<TQNSearchDialog *>(&f.searchDialog)));
    // The cast is there for QCOMPARE, which wants both sides of one type; the address of the stub
    // alone is a pointer to the derived class.
    QCOMPARE(f.edit.searchDialog(), static_cast<TQNSearchDialog *>(&f.searchDialog));
    QCOMPARE(f.edit.property("SearchDialog").value<TQNSearchDialog *>(),
             static_cast<TQNSearchDialog *>(&f.searchDialog));
    QVERIFY(f.edit.setProperty("SearchListValuesDialog",
                               QVariant::fromValue<TQNSearchListValuesDialog *>(&f.listValuesDialog)));
    QCOMPARE(f.edit.searchListValuesDialog(), static_cast<TQNSearchListValuesDialog *>(&f.listValuesDialog));
    QVERIFY(!f.edit.searchDialog());
    // A property that did not exist would read as null too. The check against the stub above has
    // already shown that this one exists and can answer something else, so null here means
    // cleared.
    QVERIFY(f.edit.property("SearchDialog").value<TQNSearchDialog *>() == nullptr);
}

// The references a form sets (data sources, search components, the record
// details' data access) go through their properties as through the setters.
void tst_EditProperties::references()
{
    EditFixture f;
    // Two separate sources, one for each role: if DataSource and LookupSource of the list were
    // crossed, the pointer read back would be the wrong one. Neither has a data set, as just the
    // reference is compared.
    DataSource rows;
    DataSource bound;
    // Wraps the pointer written and the pointer read in the same way, so both variants hold the
    // same pointer type.
    const auto source = [](::DataSource *s) { return QVariant::fromValue(s); };
    PropertyCheck::readWrite(f.lookupList, "DataSource", source(&bound),
                             [&] { return source(f.lookupList.dataSource()); });
    PropertyCheck::readWrite(f.lookupList, "LookupSource", source(&rows),
                             [&] { return source(f.lookupList.lookupSource()); });
    PropertyCheck::readWrite(f.lookupEdit, "LookupSource", source(&rows),
                             [&] { return source(f.lookupEdit.lookupSource()); });

    // Passing the stub turns it into a pointer to its base before fromValue sees it, so the
    // variant carries the base type without a cast at each call. The list and db helpers below
    // follow the same pattern.
    const auto dialog = [](TQNSearchDialog *d) { return QVariant::fromValue(d); };
    PropertyCheck::readWrite(f.comboBox, "SearchDialog", dialog(&f.searchDialog),
                             [&] { return dialog(f.comboBox.searchDialog()); });
    const auto list = [](TQNSearchListValuesDialog *d) { return QVariant::fromValue(d); };
    // Has to come after the SearchDialog check: the test below relies on this write having
    // replaced the dialog set there.
    PropertyCheck::readWrite(f.comboBox, "SearchListValuesDialog", list(&f.listValuesDialog),
                             [&] { return list(f.comboBox.searchListValuesDialog()); });
    QVERIFY(!f.comboBox.searchDialog()); // one search or the other
    // This property is just looked up, neither read nor written; indexOfProperty() answers -1 for
    // a name the class does not declare.
    QVERIFY(f.comboBox.metaObject()->indexOfProperty("StoreEditsCfg") >= 0);

    // The details take their owner by reference, so the owner is declared first and outlives them.
    // The fixture, declared earlier still, does the same for the data access they are pointed at.
    QWidget owner;
    TQNSearchRecordDetails details(owner);
    const auto db = [](TQNSearchRecordDetailsDB *d) { return QVariant::fromValue(d); };
    PropertyCheck::readWrite(details, "SearchRecordDetailsDB", db(&f.recordDetailsDB),
                             [&] { return db(details.searchRecordDetailsDB()); });
}

// The text box's ReadOnly reads the link's flag and stays on whatever is set.
void tst_EditProperties::dbTextReadOnly()
{
    TQNDBText text;
    QCOMPARE(text.property("ReadOnly"), QVariant(true));
    // True here means that the property accepts a bool being written, not that the value changed.
    // The flag and the property are asked again afterwards, and both must still say read-only; a
    // property without a setter would fail on this line.
    QVERIFY(text.setProperty("ReadOnly", false));
    QVERIFY(text.readOnlyFlag());
    QCOMPARE(text.property("ReadOnly"), QVariant(true));
}

// The kinds the edits take are registered: the component text names them.
void tst_EditProperties::enumsByName_data()
{
    QTest::addColumn<ObjectOf>("object");
    QTest::addColumn<QByteArray>("property");
    // The rows carry enumerators of different enums, so they share one int column. The key column
    // holds the same enumerator's name as text.
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("key");

    const ObjectOf comboEdit = [](EditFixture &f) -> QObject * { return &f.comboEdit; };
    // The key serves twice, as the name expected for the number and as the text written to the
    // property, so it must be spelt exactly like the enumerator. For this row "gkSearchData" is
    // written and int(gkSearchData) must be read back.
    QTest::newRow("GlyphKind") << comboEdit << "GlyphKind"_ba << int(gkSearchData) << "gkSearchData"_ba;
    QTest::newRow("PopupAlign") << comboEdit << "PopupAlign"_ba << int(epaLeft) << "epaLeft"_ba;
    QTest::newRow("Position") << ObjectOf([](EditFixture &f) -> QObject * { return &f.label; }) << "Position"_ba
                              << int(lpRight) << "lpRight"_ba;
    // Goes through the date edit, where the readWrite table sets the same property on the
    // calendar. Both classes have to know the enum's names.
    QTest::newRow("StartOfWeek") << ObjectOf([](EditFixture &f) -> QObject * { return &f.dateEdit; })
                                 << "StartOfWeek"_ba << int(Sat) << "Sat"_ba;
    QTest::newRow("YearDigits") << ObjectOf([](EditFixture &f) -> QObject * { return &f.dateEdit; }) << "YearDigits"_ba
                                << int(dyFour) << "dyFour"_ba;
    QTest::newRow("MenuAlignment") << ObjectOf([](EditFixture &f) -> QObject * { return &f.button; })
                                   << "MenuAlignment"_ba << int(paRight) << "paRight"_ba;
    // The value needs the class name in C++, but the key does not: the meta-object lists
    // enumerators by their bare names.
    QTest::newRow("WindowState") << ObjectOf([](EditFixture &f) -> QObject * { return &f.searchDialog; })
                                 << "WindowState"_ba << int(TQNSearchDialog::wsMaximized) << "wsMaximized"_ba;
    QTest::newRow("CharCase") << ObjectOf([](EditFixture &f) -> QObject * { return &f.edit; }) << "CharCase"_ba
                              << int(ecLowerCase) << "ecLowerCase"_ba;
    QTest::newRow("EditType") << ObjectOf([](EditFixture &f) -> QObject * { return &f.edit; }) << "EditType"_ba
                              << int(etInscEst) << "etInscEst"_ba;
    QTest::newRow("FormatType") << ObjectOf([](EditFixture &f) -> QObject * { return &f.dbText; }) << "FormatType"_ba
                                << int(tfTelDDD) << "tfTelDDD"_ba;
    QTest::newRow("ListStyle") << ObjectOf([](EditFixture &f) -> QObject * { return &f.lookupEdit; }) << "ListStyle"_ba
                               << int(lsDelimited) << "lsDelimited"_ba;
}

// Checks one enum property both ways: from number to name through the meta-object, then from name
// to number by writing the text and reading the property.
void tst_EditProperties::enumsByName()
{
    QFETCH(ObjectOf, object);
    QFETCH(QByteArray, property);
    QFETCH(int, value);
    QFETCH(QByteArray, key);

    EditFixture fixture;
    QObject *target = object(fixture);
    // An unknown property gives index -1, and property(-1) an invalid QMetaProperty. Its
    // isEnumType() is false, so the row fails at the check below instead of going on with no
    // property.
    const QMetaProperty meta
        = target->metaObject()->property(target->metaObject()->indexOfProperty(property.constData()));
    QVERIFY(meta.isEnumType());
    // valueToKey() answers null for a number the enum does not list. The QByteArray made from it
    // is empty, so the comparison fails cleanly. If two enumerators shared a number, just one of
    // their names could come back, so a row's value should have a single name.
    QCOMPARE(QByteArray(meta.enumerator().valueToKey(value)), key);
    // Written by name, as a component text gives it.
    QVERIFY(target->setProperty(property.constData(), QString::fromLatin1(key)));
    // The text was turned into the enumerator by the write, so the number is compared here. A name
    // the enum does not know would already have failed the setProperty() check.
    QCOMPARE(meta.read(target).toInt(), value);
}

// Provides main() and, with Qt Widgets in use, the QApplication that the fixture's widgets need
// before they are made. The moc file is included below because the class with Q_OBJECT is declared
// in this source file and not in a header.
QTEST_MAIN(tst_EditProperties)
#include "tst_editproperties.moc"
