/*
 * Checks the input query both through its real dialog and through a handler that answers in its
 * place. Execute() blocks while the dialog is open, so whenShown() must be called before it to
 * queue the typing and the click that end it. The key passed to Execute() becomes the first
 * character of the edit, and the answer is then read through the accessor that matches the input
 * type. An accessor of another type gives zero or a null date, and a cancelled query leaves the
 * earlier value as it was.
 */
#include "qn/dialogs/QNInputQuery.h"

#include "qn/controls/edits/QNDateEdit.h"
#include "qn/controls/edits/QNEdit.h"
#include "qn/controls/edits/QNNumber.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

namespace {

// Runs `inspect` on the input dialog once it is shown; a dialog left open by
// a failed check is cancelled.
template<typename Inspect>
void whenShown(Inspect inspect)
{
    // The lambda is copied into the timer because whenShown() returns before the dialog exists;
    // the timer then fires inside the modal loop.
    QTimer::singleShot(10, [inspect] {
        auto *dialog = qobject_cast<TFQNInputQueryEdit *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        inspect(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

} // namespace

class tst_QNInputQuery : public QObject
{
    Q_OBJECT

private slots:
    void integerOpenedByAKey();
    void textWithMask();
    void dateOpenedByAKey();
    void answersByType();
    void handlerAnswersTheQuery();
};

void tst_QNInputQuery::integerOpenedByAKey()
{
    TQNInputQuery query;
    query.setInputType(itNumericInteger);
    query.setInputLabel(QStringLiteral("Código"));
    query.setTitleDialog(QStringLiteral("Localizar"));
    whenShown([](TFQNInputQueryEdit &dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Localizar"));
        QCOMPARE(dialog.LInforme->text(), QStringLiteral("Código"));
        // The page follows the input type: 0 holds the text edit, 1 the number edit and 2 the date
        // edit.
        QCOMPARE(dialog.NCampos->currentIndex(), 1);
        QTRY_VERIFY(dialog.edValor->hasFocus());
        QCOMPARE(dialog.edValor->text(), QStringLiteral("7"));
        // The cursor must stand behind the 7 with nothing selected, so that the 5 is appended and
        // gives 75; a selected 7 would be replaced.
        QCOMPARE(dialog.edValor->cursorPosition(), 1);
        QVERIFY(!dialog.edValor->hasSelectedText());
        QCOMPARE(dialog.edValor->displayFormat(), QStringLiteral("########0"));
        QTest::keyClicks(dialog.edValor, QStringLiteral("5"));
        dialog.OKBtn->click();
    });
    QVERIFY(query.Execute(QStringLiteral("7")));
    // The integer comes back as a double, and only from AsInteger(): for this input type AsFloat()
    // answers zero.
    QCOMPARE(query.AsInteger(), 75.0);
    QCOMPARE(query.AsFloat(), 0.0);

    whenShown([](TFQNInputQueryEdit &dialog) { dialog.CancelBtn->click(); });
    QVERIFY(!query.Execute(QStringLiteral("9")));
    // Cancelling discards the 9 and keeps the 75 accepted before.
    QCOMPARE(query.value(), QVariant(75.0));
}

void tst_QNInputQuery::textWithMask()
{
    TQNInputQuery query;
    // The part after the first semicolon says whether the literals are saved and the last part is
    // the blank. With 0, the dots and the dash are shown but left out of the answer.
    query.setInputMask(QStringLiteral("999.999.999-99;0;_"));
    whenShown([](TFQNInputQueryEdit &dialog) {
        QCOMPARE(dialog.NCampos->currentIndex(), 0);
        QCOMPARE(dialog.edTexto->text(), QStringLiteral("5__.___.___-__"));
        QTRY_VERIFY(dialog.edTexto->hasFocus());
        // The opening key already filled the first place, so these ten digits complete the eleven
        // of the mask.
        QTest::keyClicks(dialog.edTexto, QStringLiteral("2998224725"));
        QTest::keyClick(dialog.edTexto, Qt::Key_Return); // the text edit moves on
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.edTexto->hasFocus());
        dialog.OKBtn->click();
    });
    QVERIFY(query.Execute(QStringLiteral("5")));
    QCOMPARE(query.AsString(), QStringLiteral("52998224725"));
    QCOMPARE(query.AsFloat(), 0.0);
}

void tst_QNInputQuery::dateOpenedByAKey()
{
    TQNInputQuery query;
    query.setInputType(itDateTime);
    whenShown([](TFQNInputQueryEdit &dialog) {
        QCOMPARE(dialog.NCampos->currentIndex(), 2);
        QTRY_VERIFY(dialog.edData->hasFocus());
        // The opening key takes the first place of the day; the digits typed next complete it to
        // 15/03/2024.
        QCOMPARE(dialog.edData->text(), QStringLiteral("1 /  /    "));
        QTest::keyClicks(dialog.edData, QStringLiteral("5032024"));
        dialog.OKBtn->click();
    });
    QVERIFY(query.Execute(QStringLiteral("1")));
    QCOMPARE(query.AsDateTime(), QDate(2024, 3, 15).startOfDay());
}

void tst_QNInputQuery::answersByType()
{
    TQNInputQuery query;
    QCOMPARE(query.titleDialog(), QStringLiteral("Informe..."));
    QCOMPARE(query.inputFont().family(), QStringLiteral("Courier New"));
    QNInputQuery::ScopedHandler answer([](const QNInputQuery::InputRequest &) { return QVariant(2.5); });
    QVERIFY(query.Execute());
    QCOMPARE(query.AsFloat(), 0.0); // an itText query
    // The type is looked up when an accessor is called, not when the query ran: the 2.5 already
    // stored becomes readable as soon as the type is changed.
    query.setInputType(itNumericFloat);
    QCOMPARE(query.AsFloat(), 2.5);
    QCOMPARE(query.AsInteger(), 0.0);
    QVERIFY(query.AsDateTime().isNull());
}

void tst_QNInputQuery::handlerAnswersTheQuery()
{
    QNInputQuery::InputRequest seen;
    QNInputQuery::ScopedHandler answer([&](const QNInputQuery::InputRequest &request) -> std::optional<QVariant> {
        seen = request;
        // No value stands for a cancelled dialog, so Execute() returns false, and value() stays
        // invalid because no answer came before.
        return std::nullopt;
    });
    TQNInputQuery query;
    query.setInputType(itDateTime);
    query.setInputLabel(QStringLiteral("Data"));
    QVERIFY(!query.Execute(QStringLiteral("3")));
    QCOMPARE(seen.type, itDateTime);
    QCOMPARE(seen.label, QStringLiteral("Data"));
    QCOMPARE(seen.key, QStringLiteral("3"));
    QVERIFY(!query.value().isValid());
}

QTEST_MAIN(tst_QNInputQuery)
#include "tst_qninputquery.moc"
