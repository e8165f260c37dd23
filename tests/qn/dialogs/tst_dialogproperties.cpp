// The Delphi-named properties of the input query and the folder dialog, read and written through
// the meta-object: each must reach the Qt-style getter and setter it names.
#include "qn/dialogs/QNDialogs.h"
#include "qn/dialogs/QNInputQuery.h"
#include "support/PropertyCheck.h"

#include <QFont>
#include <QMetaProperty>
#include <QTest>

using namespace Qt::StringLiterals;

// The getters are called on the object itself, so a property wired to the wrong member shows up as
// a mismatch even if reading it back by name agrees.
class tst_DialogProperties : public QObject
{
    Q_OBJECT

private slots:
    void readWrite_data();
    void readWrite();
    void folderDialog();
    void inputType();
};

void tst_DialogProperties::readWrite_data()
{
    // The value column is a QVariant because the rows hold both strings and a font.
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("InputLabel") << "InputLabel"_ba << QVariant(u"Quantidade"_s);
    QTest::newRow("InputMask") << "InputMask"_ba << QVariant(u"###,##0.00"_s);
    QTest::newRow("TitleDialog") << "TitleDialog"_ba << QVariant(u"Informe"_s);
    QTest::newRow("InputFont") << "InputFont"_ba << QVariant(QFont(u"Tahoma"_s, 13));
}

void tst_DialogProperties::readWrite()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);

    TQNInputQuery query;
    // The getter is chosen by name when it is called, and the font is the fallback: a new row
    // needs its own branch here, or its value is compared with inputFont().
    const std::function<QVariant()> getter = [&]() -> QVariant {
        if (property == "InputLabel")
            return query.inputLabel();
        if (property == "InputMask")
            return query.inputMask();
        if (property == "TitleDialog")
            return query.titleDialog();
        return query.inputFont();
    };
    PropertyCheck::readWrite(query, property, value, getter);
}

void tst_DialogProperties::folderDialog()
{
    TQNBrowseFolderDialog dialog;
    PropertyCheck::readWrite(dialog, "Caption", u"Selecione a pasta"_s, [&] { return dialog.caption(); });
    // FolderName is a result of the dialog, so through the meta-object it can be read but not
    // written.
    QVERIFY(!dialog.metaObject()->property(dialog.metaObject()->indexOfProperty("FolderName")).isWritable());
    QCOMPARE(dialog.property("About").toString(), u"QNDialogs 2.0"_s);
}

// The kind of input is registered: the component text names it.
void tst_DialogProperties::inputType()
{
    TQNInputQuery query;
    // The getter wraps the enum in the same QVariant type as the value written, so the two can
    // compare equal.
    PropertyCheck::readWrite(query, "InputType", QVariant::fromValue(itDateTime),
                             [&] { return QVariant::fromValue(query.inputType()); });
    // Given a string, the meta-object looks up the enumerator with that key; setProperty() returns
    // true only if the declared property took the value.
    QVERIFY(query.setProperty("InputType", u"itNumericInteger"_s));
    QCOMPARE(query.inputType(), itNumericInteger);
}

QTEST_MAIN(tst_DialogProperties)
#include "tst_dialogproperties.moc"
