/*
 * Checks how the SQL editor preferences travel between the highlighter, its formatter, the stored
 * settings and the dialog. The highlighter saves and loads its values in a settings group named
 * after its object name, including the options of a formatter if it has one. The dialog works on
 * its own copy of the values, and only OK writes them back. Modal dialogs would block the tests,
 * so these replace the colour and font dialogs through hooks and close the preferences by jobs
 * queued beforehand.
 */
#include "qn/controls/visual/QNOutlookBar.h"
#include "qn/search/sql/QNSQLPreferences.h"

#include <QCheckBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Opens the settings the highlighter uses, so a test can look at the raw keys or change them.
// QSettings cannot be copied; returning it this way builds the object directly in the caller.
QSettings stored()
{
    return QSettings(QSettings::UserScope, QStringLiteral("Microsoft"), QStringLiteral("Windows"));
}

} // namespace

class tst_QNSQLPreferences : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Has to come before the first QSettings object is made, since setPath does not change
        // objects that already exist.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_home.path());
    }
    // Runs before each test function and data row, so no test finds groups saved by an earlier
    // one.
    void init() { stored().clear(); }

    // Saves changed values from one highlighter, checks the stored form of some keys, then loads
    // them into a second one that starts with defaults.
    void roundTrip()
    {
        TQNSQLFormatter formatter;
        TQNSynSQLSyn h;
        // The object name picks the settings group, so the reader further down needs the same
        // name.
        h.setObjectName(QStringLiteral("SynSQL"));
        h.SetSQLFormatter(&formatter);
        QFont font(QStringLiteral("Monospace"), 12);
        font.setBold(true);
        h.SetFontEditor(font);
        // Colours keep blue in the high byte and red in the low one: 0x800000 is navy, so 0x0000FF
        // is red, not blue.
        h.SetFontEditorColor(0x0000FF);
        h.KeyAttri().Bold = false;
        h.KeyAttri().Foreground = 0x800000; // clNavy
        h.CommentAttri().Background = 0x123456;
        h.VariableAttri().Italic = true;
        h.SetShowLineNumber(true);
        h.SetCodeAssistOptions({ false, 900, false, true, false, true });
        // Filled by position, so reordering the members of the options would change what these
        // values mean. The length 120 and one item per line differ from the defaults 200 and
        // ilMaxLineLenght, so a value lost on the way shows in the last comparison.
        formatter.Options() = { 120, false, ilOnePerLine, true, false, false, true };
        h.SavePreferencesSQL();

        QSettings settings = stored();
        settings.beginGroup(QStringLiteral("SQLSynPreferences/SynSQL"));
        // A colour that has a name is stored by it; others become a dollar sign and eight hex
        // digits, as 0x123456 gives $00123456.
        QCOMPARE(settings.value(QStringLiteral("TextColorKeywords")).toString(), QStringLiteral("clNavy"));
        QCOMPARE(settings.value(QStringLiteral("BackColorComments")).toString(), QStringLiteral("$00123456"));
        QCOMPARE(settings.value(QStringLiteral("ItalicParams")).toInt(), 1);
        // One item per line is stored as the number 0, so this number has to keep its meaning for
        // settings already saved.
        QCOMPARE(settings.value(QStringLiteral("FieldLine")).toString(), QStringLiteral("0"));
        QCOMPARE(settings.value(QStringLiteral("DelayCodeAssist")).toString(), QStringLiteral("900"));
        // The spelling of the key is part of the stored format. With another spelling, values
        // saved earlier would no longer be found.
        QCOMPARE(settings.value(QStringLiteral("AndOuOrUnderWhereClause")).toInt(), 1);

        TQNSQLFormatter otherFormatter;
        TQNSynSQLSyn other;
        other.setObjectName(QStringLiteral("SynSQL"));
        other.SetSQLFormatter(&otherFormatter);
        other.LoadPreferencesSQL();
        QCOMPARE(other.FontEditor().family(), QStringLiteral("Monospace"));
        QCOMPARE(other.FontEditor().pointSize(), 12);
        QVERIFY(other.FontEditor().bold());
        QCOMPARE(other.FontEditorColor(), 0x0000FFu);
        QVERIFY(!other.KeyAttri().Bold);
        QCOMPARE(other.KeyAttri().Foreground, 0x800000u);
        QCOMPARE(other.CommentAttri().Background, 0x123456u);
        // Never set in this test: comments are italic by default, and that default has to survive
        // the trip as well.
        QVERIFY(other.CommentAttri().Italic);
        QVERIFY(other.VariableAttri().Italic);
        QVERIFY(other.ShowLineNumber());
        QVERIFY(other.CodeAssistOptions() == h.CodeAssistOptions());
        QVERIFY(otherFormatter.Options() == formatter.Options());
    }

    // With nothing stored under the name, loading must leave both the colour set in code and the
    // default bold keywords.
    void firstUseKeepsDefaults()
    {
        TQNSynSQLSyn h;
        h.setObjectName(QStringLiteral("Nova"));
        h.KeyAttri().Foreground = 0x00FF00;
        h.LoadPreferencesSQL();
        QCOMPARE(h.KeyAttri().Foreground, 0x00FF00u);
        QVERIFY(h.KeyAttri().Bold);
    }

    // Both are saved before either is read, so a shared group would give A the colour of B.
    void twoHighlightersKeepSeparateGroups()
    {
        TQNSynSQLSyn a;
        a.setObjectName(QStringLiteral("A"));
        TQNSynSQLSyn b;
        b.setObjectName(QStringLiteral("B"));
        a.StringAttri().Foreground = 0x0000FF;
        b.StringAttri().Foreground = 0xFF0000;
        a.SavePreferencesSQL();
        b.SavePreferencesSQL();
        TQNSynSQLSyn readA;
        readA.setObjectName(QStringLiteral("A"));
        readA.LoadPreferencesSQL();
        TQNSynSQLSyn readB;
        readB.setObjectName(QStringLiteral("B"));
        readB.LoadPreferencesSQL();
        QCOMPARE(readA.StringAttri().Foreground, 0x0000FFu);
        QCOMPARE(readB.StringAttri().Foreground, 0xFF0000u);
    }

    // Saved without a formatter: loading with one keeps its options.
    void missingValuesKeepTheCurrentOnes()
    {
        TQNSynSQLSyn h;
        h.setObjectName(QStringLiteral("SemFormatador"));
        h.SavePreferencesSQL();
        QSettings settings = stored();
        QVERIFY(!settings.contains(QStringLiteral("SQLSynPreferences/SemFormatador/LineSize")));
        // Leaves a gap in the stored code assist values, to see whether the ones read after it
        // still arrive.
        settings.remove(QStringLiteral("SQLSynPreferences/SemFormatador/ShowTables"));
        settings.sync();

        TQNSQLFormatter formatter;
        formatter.Options().LineLenght = 150;
        formatter.Options().CommaAfterField = true;
        TQNSynSQLSyn loaded;
        loaded.setObjectName(QStringLiteral("SemFormatador"));
        loaded.SetSQLFormatter(&formatter);
        TQNCodeAssistOptions options = loaded.CodeAssistOptions();
        // Both flags are turned off here, while the saved copy had ShowFunctions on. After
        // loading, a false ShowTables means the current value was kept, and a true ShowFunctions
        // can only come from the settings.
        options.ShowTables = false;
        options.ShowFunctions = false;
        loaded.SetCodeAssistOptions(options);
        loaded.LoadPreferencesSQL();
        QCOMPARE(formatter.Options().LineLenght, 150);
        QVERIFY(formatter.Options().CommaAfterField);
        QVERIFY(!loaded.CodeAssistOptions().ShowTables); // missing: kept
        QVERIFY(loaded.CodeAssistOptions().ShowFunctions); // read after the missing one
    }

    // A value that is present but is not a number is treated differently from a missing one: it
    // does not keep the current value but gets a fixed fallback.
    void unreadableNumbersFallBack()
    {
        TQNSQLFormatter formatter;
        TQNSynSQLSyn h;
        h.setObjectName(QStringLiteral("Numeros"));
        h.SetSQLFormatter(&formatter);
        h.SavePreferencesSQL();
        QSettings settings = stored();
        settings.beginGroup(QStringLiteral("SQLSynPreferences/Numeros"));
        settings.setValue(QStringLiteral("LineSize"), QStringLiteral("abc"));
        settings.setValue(QStringLiteral("FieldLine"), QStringLiteral("x"));
        settings.setValue(QStringLiteral("DelayCodeAssist"), QStringLiteral("y"));
        settings.endGroup();
        settings.sync();
        h.LoadPreferencesSQL();
        // The fallback is 100, not the 200 the options start with, so keeping the current value
        // would fail here.
        QCOMPARE(formatter.Options().LineLenght, 100);
        QCOMPARE(formatter.Options().FieldLine, ilOnePerLine);
        QCOMPARE(h.CodeAssistOptions().Delay, 400);
    }

    // ShowSQLPreferences blocks until the dialog closes, so the test acts as the user inside the
    // callback, which receives the dialog before its modal loop starts.
    void dialogOkWritesBack()
    {
        TQNSQLFormatter formatter;
        TQNSynSQLSyn h;
        h.SetSQLFormatter(&formatter);
        const bool accepted = ShowSQLPreferences(&h, nullptr, [](TFQNSQLPreferences &dialog) {
            // isVisibleTo tells whether the group would show along with the dialog, so it also
            // works before the dialog is on screen.
            QVERIFY(dialog.findChild<QGroupBox *>(QStringLiteral("gSQLFormat"))->isVisibleTo(&dialog));
            // Not a number, to see the line length fall back to 100 on OK.
            dialog.findChild<QLineEdit *>(QStringLiteral("edLineSize"))->setText(QStringLiteral("abc"));
            dialog.findChild<QLineEdit *>(QStringLiteral("edDelayCodeAssist"))->setText(QStringLiteral("250"));
            dialog.findChild<QRadioButton *>(QStringLiteral("rgCampos0"))->setChecked(true);
            dialog.findChild<QCheckBox *>(QStringLiteral("chBoldKeywords"))->setChecked(false);
            dialog.findChild<QCheckBox *>(QStringLiteral("chShowViews"))->setChecked(false);
            // Stands in for the colour dialog and answers red, so the button click below returns
            // at once instead of waiting for a user.
            dialog.ChooseColor
                = [](QNFunctions::ColorValue) { return std::optional<QNFunctions::ColorValue>(0x0000FF); };
            dialog.findChild<QPushButton *>(QStringLiteral("pnTextColorStrings"))->click();
            // Queued so that the click on OK happens once the modal loop is running; a direct
            // click here would come before there is anything to close.
            QTimer::singleShot(0, &dialog,
                               [&dialog] { dialog.findChild<QPushButton *>(QStringLiteral("bOK"))->click(); });
        });
        QVERIFY(accepted);
        QCOMPARE(formatter.Options().LineLenght, 100);
        QCOMPARE(formatter.Options().FieldLine, ilOnePerLine);
        QCOMPARE(h.CodeAssistOptions().Delay, 250);
        QVERIFY(!h.KeyAttri().Bold);
        QVERIFY(!h.CodeAssistOptions().ShowViews);
        QCOMPARE(h.StringAttri().Foreground, 0x0000FFu);
    }

    // Edits the dialog and cancels, then cancels again through the highlighter's own
    // EditSQLPreferences. Neither the objects nor the settings may change.
    void cancelChangesAndWritesNothing()
    {
        TQNSQLFormatter formatter;
        TQNSynSQLSyn h;
        h.setObjectName(QStringLiteral("Cancelado"));
        h.SetSQLFormatter(&formatter);
        const bool accepted = ShowSQLPreferences(&h, nullptr, [](TFQNSQLPreferences &dialog) {
            dialog.findChild<QLineEdit *>(QStringLiteral("edLineSize"))->setText(QStringLiteral("80"));
            dialog.findChild<QCheckBox *>(QStringLiteral("chBoldKeywords"))->setChecked(false);
            QTimer::singleShot(0, &dialog,
                               [&dialog] { dialog.findChild<QPushButton *>(QStringLiteral("bCancela"))->click(); });
        });
        QVERIFY(!accepted);
        QCOMPARE(formatter.Options().LineLenght, 200);
        QVERIFY(h.KeyAttri().Bold);

        // EditSQLPreferences takes no callback, so the job looks for the open dialog among the
        // top-level windows and rejects it. It has to be queued before the call, which does not
        // return until the dialog closes.
        QTimer::singleShot(0, [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<TFQNSQLPreferences *>(w))
                    dialog->reject();
        });
        QVERIFY(!h.EditSQLPreferences());
        // The settings were cleared before this test, so the key could only come from a cancelled
        // dialog that saved anyway.
        QVERIFY(!stored().contains(QStringLiteral("SQLSynPreferences/Cancelado/FontEditor")));
        // Without a highlighter there is nothing to edit, and the answer is the same false as for
        // Cancel.
        QVERIFY(!ShowSQLPreferences(nullptr));
    }

    // The font dialog shows a font that is not installed as the nearest one;
    // OK without a choice, or Cancel, keeps the editor's font.
    void fontKeptUnlessAnotherIsChosen_data()
    {
        // The result code the replaced font dialog gives back; the next column is the point size
        // picked in it beforehand.
        QTest::addColumn<int>("resposta");
        QTest::addColumn<int>("tamanhoEscolhido"); // 0: nothing chosen
        QTest::newRow("OK without a change") << int(QDialog::Accepted) << 0;
        QTest::newRow("Cancel") << int(QDialog::Rejected) << 0;
        QTest::newRow("Cancel after a change") << int(QDialog::Rejected) << 17;
        QTest::newRow("another size chosen") << int(QDialog::Accepted) << 17;
    }

    void fontKeptUnlessAnotherIsChosen()
    {
        QFETCH(int, resposta);
        QFETCH(int, tamanhoEscolhido);
        TQNSynSQLSyn h;
        TFQNSQLPreferences dialog;
        TSQLPreferencesValues values = TSQLPreferencesValues::From(h);
        // This font may not be installed on the test machine. Then the font dialog shows a
        // different family, and taking that over by mistake would fail the family check below.
        values.Font = QFont(QStringLiteral("Courier New"), 10);
        dialog.Fill(values);
        int aberturas = 0;
        // Replaces the modal run of the font dialog: it optionally picks a size, then accepts or
        // rejects and returns the result code as a real run would.
        dialog.RunFontDialog = [&](QFontDialog &fontes) {
            ++aberturas;
            // Only the size changes; the family stays whatever the dialog shows. That is why an
            // accepted choice is checked by its size alone.
            if (tamanhoEscolhido)
                fontes.setCurrentFont(QFont(fontes.currentFont().family(), tamanhoEscolhido));
            if (resposta == QDialog::Accepted)
                fontes.accept();
            else
                fontes.reject();
            return fontes.result();
        };
        dialog.findChild<QPushButton *>(QStringLiteral("pnFont"))->click();
        // Proves that the click reached the hook. Otherwise the rows that expect an unchanged font
        // would pass without a font dialog.
        QCOMPARE(aberturas, 1);
        const QFont font = dialog.Values().Font;
        // Of the four rows, only the one with both OK and a chosen size may change the font; the
        // other three must keep Courier New at 10 points.
        if (resposta == QDialog::Accepted && tamanhoEscolhido) {
            QCOMPARE(font.pointSize(), tamanhoEscolhido);
        } else {
            QCOMPARE(font.family(), QStringLiteral("Courier New"));
            QCOMPARE(font.pointSize(), 10);
        }
    }

    void withoutFormatterTheGroupIsHidden()
    {
        TQNSynSQLSyn h;
        // Create returns a plain pointer, which the test takes over and deletes.
        std::unique_ptr<TFQNSQLPreferences> dialog(TFQNSQLPreferences::Create(h));
        QVERIFY(!dialog->findChild<QGroupBox *>(QStringLiteral("gSQLFormat"))->isVisibleTo(dialog.get()));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Preferências Edição SQL"));
    }

    // The side bar: one header "Opções" whose two buttons show the pages;
    // filling the dialog shows the first page again.
    void barButtonsShowThePages()
    {
        TQNSynSQLSyn h;
        std::unique_ptr<TFQNSQLPreferences> dialog(TFQNSQLPreferences::Create(h));
        dialog->show();
        // The clicks below go to real widgets, and isVisible is true only in a shown window, so
        // the dialog has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        auto *bar = dialog->findChild<TQNOutlookBar *>(QStringLiteral("BarraBotoes"));
        QVERIFY(bar);
        QCOMPARE(bar->GetHeaderCount(), 1);
        TQNOutlookBarHeader *header = bar->GetHeaderByIndex(0);
        QCOMPARE(header->Caption(), QStringLiteral("Opções"));
        QCOMPARE(bar->ActiveHeader(), header);
        QCOMPARE(header->GetButtonCount(), 2);
        auto *formatter = dialog->findChild<TOutlookButton *>(QStringLiteral("bSQLFormatter"));
        auto *assistant = dialog->findChild<TOutlookButton *>(QStringLiteral("bCodeAssistent"));
        QVERIFY(formatter && assistant);
        QCOMPARE(formatter->Caption(), QStringLiteral("Formatação SQL"));
        QCOMPARE(assistant->Caption(), QStringLiteral("Assistente Código"));
        QCOMPARE(header->GetButtonByIndex(0), formatter);
        QVERIFY(assistant->isVisible());
        auto *pages = dialog->findChild<QStackedWidget *>(QStringLiteral("pages"));
        auto *codeAssist = dialog->findChild<QGroupBox *>(QStringLiteral("GCodeAssist"));
        QCOMPARE(pages->currentIndex(), 0);
        // Leaves the first page before coming back to it, so the second index check cannot pass
        // just because the page never changed.
        QTest::mouseClick(assistant, Qt::LeftButton);
        QVERIFY(codeAssist->isVisible());
        QTest::mouseClick(formatter, Qt::LeftButton);
        QCOMPARE(pages->currentIndex(), 0);
        QVERIFY(!codeAssist->isVisible());
        QTest::mouseClick(assistant, Qt::LeftButton);
        // The assistant page is open at this point, so an index of 0 afterwards can only come from
        // Fill.
        dialog->Fill(dialog->Values());
        QCOMPARE(pages->currentIndex(), 0);
    }
};

QTEST_MAIN(tst_QNSQLPreferences)
#include "tst_qnsqlpreferences.moc"
