#pragma once

#include "qn/search/sql/QNSynSQLSyn.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QFontDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TOutlookButton;
class TQNOutlookBar;

// Where the SQL editor preferences of one highlighter are kept in the
// user's settings: "Software/Microsoft/Windows/SQLSynPreferences/<name>".
QString SQLPreferencesKey(const QString &highlighterName);

// Everything the preferences dialog edits, read from and written back to a
// highlighter and its formatter.
struct TSQLPreferencesValues
{
    struct TokenClass
    {
        bool Bold = false;
        bool Italic = false;
        QNFunctions::ColorValue Text = 0;
        QNFunctions::ColorValue Back = 0;
    };
    // Keywords, comments, strings, numbers, symbols, parameters.
    std::array<TokenClass, 6> Classes;
    QFont Font;
    QNFunctions::ColorValue FontColor = 0;
    bool ShowLineNumber = false;
    TQNCodeAssistOptions CodeAssist;
    bool HasFormatter = false;
    TQNSQLFormatterOptions Formatter;

    static TSQLPreferencesValues From(TQNSynSQLSyn &highlighter);
    void ApplyTo(TQNSynSQLSyn &highlighter) const;
};

// The six token classes' attributes, in the dialog's order.
std::array<TSynHighlighterAttributes *, 6> PreferenceAttributes(TQNSynSQLSyn &highlighter);

// The modal dialog "Preferências Edição SQL". The page selector on the left
// is a plain list for now.
class TFQNSQLPreferences : public QDialog
{
    Q_OBJECT
public:
    explicit TFQNSQLPreferences(QWidget *parent = nullptr);

    void Fill(const TSQLPreferencesValues &values);
    TSQLPreferencesValues Values() const;

    // Replaceable for tests: the colour and font choosers (nullopt: cancelled
    // or, for the font, nothing chosen).
    std::function<std::optional<QNFunctions::ColorValue>(QNFunctions::ColorValue)> ChooseColor;
    std::function<std::optional<QFont>(const QFont &)> ChooseFont;
    // Runs the font dialog ChooseFont opens and answers its result (exec());
    // tests answer for the user.
    std::function<int(QFontDialog &)> RunFontDialog;

    // A non-modal showing for tests and screenshots, filled from the highlighter.
    static TFQNSQLPreferences *Create(TQNSynSQLSyn &highlighter, QWidget *parent = nullptr);

private:
    QPushButton *colorPanel(const QString &name);
    void setPanelColor(QPushButton *panel, QNFunctions::ColorValue color) const;

    TQNOutlookBar *BarraBotoes;
    TOutlookButton *bSQLFormatter;
    TOutlookButton *bCodeAssistent;
    QStackedWidget *pages;
    QGroupBox *gSQLFormat;
    QGroupBox *GFontsColors;
    QRadioButton *rbOnePerLine;
    QRadioButton *rbMaxLine;
    QCheckBox *chCommaAfterField;
    QCheckBox *chWhereConditionInNewLine;
    QCheckBox *chAndOuOrAfterWhereCondition;
    QCheckBox *chAndOuOrUnderWhereClause;
    QCheckBox *chAlignKeywordsLeft;
    QLineEdit *edLineSize;
    QPushButton *pnFont;
    std::array<QCheckBox *, 6> bold{};
    std::array<QCheckBox *, 6> italic{};
    std::array<QPushButton *, 6> textColor{};
    std::array<QPushButton *, 6> backColor{};
    QCheckBox *chShowLineNumber;
    QCheckBox *chShowAutomatic;
    QLineEdit *edDelayCodeAssist;
    QCheckBox *chShowTables;
    QCheckBox *chShowViews;
    QCheckBox *chShowProcedures;
    QCheckBox *chShowFunctions;
    QNFunctions::ColorValue m_fontColor = 0;
    bool m_hasFormatter = false;
    TQNSQLFormatterOptions m_formatterKept;
};

// Shows the dialog filled from the highlighter; on OK writes the values back
// into it and its formatter and returns true; Cancel changes nothing. The
// `prepare` hook, when given, acts on the dialog before it runs (tests).
bool ShowSQLPreferences(TQNSynSQLSyn *highlighter, QWidget *parent = nullptr,
                        const std::function<void(TFQNSQLPreferences &)> &prepare = {});
