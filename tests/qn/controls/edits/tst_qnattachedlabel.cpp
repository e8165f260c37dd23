/*
 * Checks the label that a TQNComboEdit carries beside itself through attachedLabel(). The label is
 * a sibling of the edit, not its child, so its place, visibility, parent, name and lifetime have
 * to be kept in step with the edit, and these cases change the edit and look at the label.
 * Attaching creates the QLabel and detaching destroys it, so label() is fetched after
 * setAttached(true). The last case covers the search properties that the same edit holds by value.
 */
#include "qn/controls/edits/QNComboEdit.h"

#include <QLabel>
#include <QtTest>

class tst_QNAttachedLabel : public QObject
{
    Q_OBJECT

private slots:
    void placedBesideTheControl_data();
    void placedBesideTheControl();
    void followsMovesHidingAndParents();
    void renamedAndRecreated();
    void captionChangeSetsModified();
    void disablingLeavesTheLabelAlone();
    void searchPropertiesDefaultsAndCopy();
};

void tst_QNAttachedLabel::placedBesideTheControl_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QPoint>("labelAt");
    // Control at (100, 50), 121 x 21; label 60 x 13; spacing 3.
    QTest::newRow("left") << int(lpLeft) << QPoint(37, 50);
    // The control's width counts on this side: 100 + 121 + 3 = 224.
    QTest::newRow("right") << int(lpRight) << QPoint(224, 50);
    // Above uses the label's height, 50 - 13 - 3 = 34; below uses the control's, 50 + 21 + 3 = 74.
    // Both share the control's left edge.
    QTest::newRow("above") << int(lpAbove) << QPoint(100, 34);
    QTest::newRow("below") << int(lpBelow) << QPoint(100, 74);
}

void tst_QNAttachedLabel::placedBesideTheControl()
{
    QFETCH(int, position);
    QWidget form;
    auto *edit = new TQNComboEdit(&form);
    edit->setObjectName(QStringLiteral("edCliente"));
    edit->setGeometry(100, 50, 121, 21);
    QNAttachedLabel &attached = edit->attachedLabel();
    attached.setCaption(QStringLiteral("&Cliente"));
    attached.setAttached(true);
    QLabel *label = attached.label();
    QVERIFY(label);
    QCOMPARE(label->parentWidget(), &form);
    QCOMPARE(label->objectName(), QStringLiteral("edClienteSubLabel"));
    QCOMPARE(label->text(), QStringLiteral("&Cliente"));
    QCOMPARE(label->buddy(), edit);
    QCOMPARE(label->font().family(), QStringLiteral("Tahoma"));
    // A fixed size keeps font metrics out of the expected points. It comes before setPosition() so
    // that the placement is worked out from 60 x 13.
    label->resize(60, 13);
    attached.setPosition(TLabelPosition(position));
    QTEST(label->pos(), "labelAt");
}

void tst_QNAttachedLabel::followsMovesHidingAndParents()
{
    QWidget form;
    auto *first = new QWidget(&form);
    auto *second = new QWidget(&form);
    auto *edit = new TQNComboEdit(first);
    edit->attachedLabel().setCaption(QStringLiteral("Valor"));
    edit->attachedLabel().setAttached(true);
    form.show();
    QLabel *label = edit->attachedLabel().label();
    QVERIFY(label->isVisible());

    edit->move(200, 40);
    // Here the label keeps its natural size, which depends on the font, so the expected x is
    // derived from its real width.
    QCOMPARE(label->pos(), QPoint(200 - label->width() - 3, 40));
    // A label on the left depends on the control's top left corner alone, so a new size must not
    // move it.
    edit->resize(150, 30);
    QCOMPARE(label->pos(), QPoint(200 - label->width() - 3, 40));

    edit->hide();
    QVERIFY(!label->isVisible());
    edit->show();
    QVERIFY(label->isVisible());

    edit->setParent(second);
    edit->move(120, 10);
    // QWidget::setParent() hides the widget, so it needs showing again. The label has to move to
    // the new parent as well, or it would stay behind in first.
    edit->show();
    QCOMPARE(label->parentWidget(), second);
    QVERIFY(label->isVisible());
    QCOMPARE(label->pos(), QPoint(120 - label->width() - 3, 10));
}

void tst_QNAttachedLabel::renamedAndRecreated()
{
    QWidget form;
    auto *edit = new TQNComboEdit(&form);
    edit->setObjectName(QStringLiteral("edA"));
    QNAttachedLabel &attached = edit->attachedLabel();
    attached.setAttached(true);
    edit->setObjectName(QStringLiteral("edB"));
    QCOMPARE(attached.label()->objectName(), QStringLiteral("edBSubLabel"));

    // A QPointer turns null when its object is destroyed. The check below runs with no event loop
    // in between, so detaching has to delete the label at once.
    const QPointer<QLabel> old = attached.label();
    attached.setModified(true);
    attached.setAttached(false);
    QVERIFY(!old);
    // Detaching also resets the modified flag that was set by hand two lines earlier.
    QVERIFY(!attached.modified());
    attached.setAttached(true);
    QVERIFY(attached.label());
    // The new label takes its name from the edit's current name, edB, not from the one it had when
    // first attached.
    QCOMPARE(attached.label()->objectName(), QStringLiteral("edBSubLabel"));

    // The label's parent is the form, so Qt does not delete it along with the edit. The edit has
    // to remove it, or it would linger on the form.
    delete edit;
    QVERIFY(form.findChildren<QLabel *>().isEmpty());
}

void tst_QNAttachedLabel::captionChangeSetsModified()
{
    TQNComboEdit edit;
    QNAttachedLabel &attached = edit.attachedLabel();
    attached.setCaption(QStringLiteral("Cliente"));
    // The first caption counts as the starting value; replacing it with a different one is what
    // sets the flag. No label is attached here, so the flag does not depend on one.
    QVERIFY(!attached.modified());
    attached.setCaption(QStringLiteral("Fornecedor"));
    QVERIFY(attached.modified());
}

void tst_QNAttachedLabel::disablingLeavesTheLabelAlone()
{
    QWidget form;
    auto *edit = new TQNComboEdit(&form);
    edit->attachedLabel().setAttached(true);
    // Qt passes the disabled state down to children: the button inside the edit gets it, the
    // sibling label does not.
    edit->setEnabled(false);
    QVERIFY(edit->attachedLabel().label()->isEnabled());
    QVERIFY(!edit->button()->isEnabled());
}

void tst_QNAttachedLabel::searchPropertiesDefaultsAndCopy()
{
    const TQNSearchProperties fresh;
    QCOMPARE(fresh.FieldTypeEditor, tfeSimple);
    QCOMPARE(fresh.FieldEditType, tftEditField);
    QCOMPARE(fresh.FieldEditListFormat, tffAlfaNumericList);
    QCOMPARE(fresh.SearchID, 0);
    QVERIFY(fresh.SearchDataName.isEmpty() && fresh.SearchFieldSelect.isEmpty() && fresh.SearchListValuesName.isEmpty()
            && fresh.SearchParams.isEmpty() && fresh.SearchSystemFormName.isEmpty());

    TQNSearchProperties given;
    given.FieldTypeEditor = tfeFormSearchData;
    given.SearchDataName = QStringLiteral("CLIENTES");
    given.SearchID = 7;
    TQNComboEdit edit;
    edit.setSearchProperties(given);
    // Changes the caller's struct after it was handed over. The edit must still report CLIENTES,
    // which shows that it holds its own copy.
    given.SearchDataName = QStringLiteral("changed later");
    QCOMPARE(edit.searchProperties().SearchDataName, QStringLiteral("CLIENTES"));
    QCOMPARE(edit.searchProperties().SearchID, 7);
    QCOMPARE(edit.searchProperties().FieldTypeEditor, tfeFormSearchData);
}

QTEST_MAIN(tst_QNAttachedLabel)
#include "tst_qnattachedlabel.moc"
