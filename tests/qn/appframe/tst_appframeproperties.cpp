// The Delphi-named properties of the application frame's components, read and
// written through the meta-object: each must reach the getter and setter it
// names, those typed with a class the header only declares included.
#include "platform/data/FbTransaction.h"
#include "platform/data/MemTable.h"
#include "qn/appframe/QNBarManager.h"
#include "qn/appframe/QNTemplateControl.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "support/PropertyCheck.h"

#include <QActionGroup>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

// Where PropertyCheck::readWrite is used, the lambda reads through the C++ getter, so a property
// bound to the wrong accessor shows up.
class tst_AppFrameProperties : public QObject
{
    Q_OBJECT

private slots:
    void templateControl();
    void transactionControl();
    void barManager();
};

void tst_AppFrameProperties::templateControl()
{
    // The objects the control will point to are declared before it, so they are destroyed after
    // it.
    MemTable table;
    DataSource source(&table);
    QActionGroup actions(nullptr);
    QWidget edit;
    TQNTemplateControl control;

    PropertyCheck::readWrite(control, "DataSource", QVariant::fromValue(&source),
                             [&] { return QVariant::fromValue(control.DataSource()); });
    PropertyCheck::readWrite(control, "ActionList", QVariant::fromValue(&actions),
                             [&] { return QVariant::fromValue(control.ActionList()); });
    for (const char *name : { "SetFocusTabOnShowForm", "SetFocusOnAppend", "SetFocusOnEdit", "SetFocusOnError" }) {
        // The result has to be checked: for an undeclared name setProperty returns false but still
        // stores a dynamic property, and the read below would then succeed. The name is the
        // failure message, as the loop covers four properties.
        QVERIFY2(control.setProperty(name, QVariant::fromValue(&edit)), name);
        QCOMPARE(control.property(name).value<QWidget *>(), &edit);
    }
    // The loop reads back only through the meta-object; this compares one of the four with its
    // getter.
    QCOMPARE(control.SetFocusOnAppend(), &edit);
    // A dataset kept in memory has no transaction of its own.
    QCOMPARE(control.property("Transaction").value<FbTransaction *>(), nullptr);
    // The explicit type makes this a null FbTransaction pointer; a bare nullptr would give the
    // variant another type.
    QVERIFY(control.setProperty("Transaction", QVariant::fromValue<FbTransaction *>(nullptr)));
}

void tst_AppFrameProperties::transactionControl()
{
    TQNTransactionControlManager manager;
    PropertyCheck::readWrite(manager, "AllowsMultipleTransactions", !manager.AllowsMultipleTransactions(),
                             [&] { return manager.AllowsMultipleTransactions(); });
    // Passed to the control's constructor, so it is declared first and outlives the control.
    QObject screen;
    TQNTransactionControl control(&screen);
    PropertyCheck::readWrite(control, "Caption", u"Clientes"_s, [&] { return control.Caption(); });
}

void tst_AppFrameProperties::barManager()
{
    QWidget form;
    TQNBarManager manager(&form);
    PropertyCheck::readWrite(manager, "CaptionTabMenu", u"Pedidos"_s, [&] { return manager.captionTabMenu(); });
    PropertyCheck::readWrite(manager, "CaptionContextMenu", u"ContextMenu"_s,
                             [&] { return manager.captionContextMenu(); });
}

QTEST_MAIN(tst_AppFrameProperties)
#include "tst_appframeproperties.moc"
