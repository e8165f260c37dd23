/*
 * Checks what ProgramSetup::Apply leaves behind in the application: the default locale, Qt's own
 * texts in Portuguese, the icon theme, the window icon, the style and the font used for Tahoma.
 * Apply runs once in initTestCase, and the other slots look at the global state it left. Tests
 * that need a translation catalogue or a font package skip themselves where it is not installed.
 */
#include "platform/ui/ProgramStyle.h"
#include "qn/utils/ProgramSetup.h"

#include <QApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontInfo>
#include <QIcon>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_ProgramSetup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Before the set-up: what a missing catalogue leaves, and the
        // machine's own locale.
        QLocale::setDefault(QLocale::c());
        // With the C locale as default just before this call, the pt_BR found later can only come
        // from Apply, even on a machine that is itself set to Brazilian Portuguese.
        ProgramSetup::Apply();
    }

    void brazilianLocaleByDefault()
    {
        QCOMPARE(QLocale().name(), u"pt_BR"_s);
        // The full stop after "dez" belongs to the locale's abbreviated month name; the pattern
        // itself has none.
        QCOMPARE(QLocale().toString(QDate(2026, 12, 15), u"d MMM yyyy"), u"15 dez. 2026"_s);
        QCOMPARE(QLocale().toString(1234.5, 'f', 2), u"1.234,50"_s);
    }

    void qtOwnTextsInPortuguese_data()
    {
        QTest::addColumn<QByteArray>("context");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("text");
        QTest::newRow("button") << QByteArray("QPlatformTheme") << QByteArray("Cancel") << u"Cancelar"_s;
        QTest::newRow("file dialog") << QByteArray("QFileDialog") << QByteArray("Look in:") << u"Procurar em:"_s;
        QTest::newRow("colour dialog") << QByteArray("QColorDialog") << QByteArray("Select Color")
                                       << u"Selecionar cor"_s;
    }

    void qtOwnTextsInPortuguese()
    {
        // Without the catalogue translate() hands back the English source text, so the comparison
        // would fail because of the installation, not the program.
        if (!QFileInfo::exists(ProgramSetup::QtTranslationsFile()))
            QSKIP("Qt's Portuguese catalogue is not installed (qt6-translations-l10n)");
        QFETCH(QByteArray, context);
        QFETCH(QByteArray, source);
        QFETCH(QString, text);
        QCOMPARE(QCoreApplication::translate(context.constData(), source.constData()), text);
    }

    void standardButtonsInPortuguese()
    {
        if (!QFileInfo::exists(ProgramSetup::QtTranslationsFile()))
            QSKIP("Qt's Portuguese catalogue is not installed (qt6-translations-l10n)");
        QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text().remove(u'&'), u"Cancelar"_s);
        QCOMPARE(box.button(QDialogButtonBox::Save)->text().remove(u'&'), u"Salvar"_s);
    }

    void missingCatalogueIsReportedAndChangesNothing()
    {
        // This is "Cancelar" or "Cancel" depending on the catalogue, so the test works either way.
        const QString before = QCoreApplication::translate("QPlatformTheme", "Cancel");
        // Must come before the call. QTest also fails the test if the expected message does not
        // arrive, so this line checks the warning too.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"qt6-translations-l10n"_s));
        QVERIFY(!ProgramSetup::LoadQtTranslations(u"/nonexistent/qtbase_pt_BR.qm"_s));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), before);
    }

    void programIconsAndStyle()
    {
        QCOMPARE(QIcon::themeName(), u"Adwaita"_s);
        QVERIFY(!QApplication::windowIcon().isNull());
        QVERIFY(qobject_cast<ProgramStyle *>(QApplication::style()));
    }

    void windowsFontsDrawnWithMetricTwin()
    {
        QFont tahoma(u"Tahoma"_s, 8);
        const QString family = QFontInfo(tahoma).family();
        // QFontInfo reports the font really used, not the one requested, so a substitute answering
        // for Liberation Sans means it is absent.
        if (!QFontInfo(QFont(u"Liberation Sans"_s)).family().startsWith(u"Liberation"))
            QSKIP("Liberation fonts are not installed (fonts-liberation2)");
        QVERIFY2(family.startsWith(u"Liberation Sans"), qPrintable(family));
    }
};

QTEST_MAIN(tst_ProgramSetup)
#include "tst_programsetup.moc"
