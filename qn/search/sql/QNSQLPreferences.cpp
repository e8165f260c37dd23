/*
 * Stores, loads and edits the look and behaviour of a SQL highlighter: editor font, style and
 * colours of six token classes, line numbers, code assistant options and, when there is one, its
 * formatter's options. Saving and loading share one settings group, picked by the highlighter's
 * object name, and must agree on the value names. The dialog works on a copy: From takes it, Fill
 * shows it, Values reads the widgets back and ApplyTo writes the result to the highlighter.
 * EditSQLPreferences stores the settings after that, so a cancelled dialog changes neither the
 * highlighter nor the settings.
 */
#include "qn/search/sql/QNSQLPreferences.h"

#include "platform/Exception.h"
#include "qn/controls/visual/QNOutlookBar.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include <optional>

using namespace QNFunctions;

namespace {

// These words become part of the stored value names, such as BoldKeywords and TextColorKeywords,
// and of the dialog's widget names. Renaming one makes a value stored earlier look missing. The
// order must match PreferenceAttributes and the captions in the dialog.
const char *const classNames[6] = { "Keywords", "Comments", "Strings", "Numbers", "Symbols", "Params" };

// QSettings cannot be copied, so it is returned as an unnamed temporary that is built directly in
// the caller's variable.
QSettings userSettings()
{
    // The per-user registry key HKCU\Software\Microsoft\Windows.
    return QSettings(QSettings::UserScope, QStringLiteral("Microsoft"), QStringLiteral("Windows"));
}

// Red sits in the lowest byte, green in the next and blue in the third, so 0x000080FF gives red
// 255, green 128, blue 0.
QColor rgbColor(ColorValue value)
{
    // A value with anything in its top byte is not a plain RGB colour. It comes back as an invalid
    // QColor, which setPanelColor tests for.
    if ((value & 0xFF000000u) != 0)
        return QColor();
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// The inverse of rgbColor for plain colours: red 255, green 128, blue 0 gives 0x000080FF. Alpha is
// dropped and the top byte stays zero, so rgbColor can read every result.
ColorValue fromQColor(const QColor &color)
{
    return ColorValue(color.red()) | (ColorValue(color.green()) << 8) | (ColorValue(color.blue()) << 16);
}

// A whole number, or the fallback when the text is not one.
int wholeNumber(const QString &text, int fallback)
{
    // Spaces around the number are accepted, so " 120 " gives 120, and so is a minus sign. Empty
    // text, "12a" and a number too large for int fail the conversion and give the fallback.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// Reads values that are there; a missing one keeps the current value.
class PreferenceReader
{
public:
    // Holds a reference, so the settings object must outlive the reader. The caller opens the
    // group beforehand, because the names passed in are relative to it.
    explicit PreferenceReader(QSettings &settings)
        : m_settings(settings)
    {
    }
    void flag(const char *name, bool &value) const
    {
        // An invalid QVariant means that nothing is stored, which differs from a stored 0: the
        // first leaves the flag alone, the second clears it. Any other whole number sets it.
        const QVariant v = m_settings.value(QLatin1StringView(name));
        if (v.isValid())
            value = v.toInt() != 0;
    }
    void color(const QString &name, ColorValue &value) const
    {
        const QVariant v = m_settings.value(name);
        if (!v.isValid())
            return;
        // The assignment happens after StringToColor has returned, so an exception leaves the
        // caller's colour untouched.
        try {
            value = StringToColor(v.toString());
        } catch (const Exception &) {
            // an unreadable colour keeps the current one
        }
    }
    // Two defaults are at work here. A missing entry keeps the number the caller already has,
    // while an entry that is not a whole number gives the fallback: for LineSize, "abc" reads as
    // 100, but no entry at all leaves the current length.
    void number(const char *name, int &value, int fallback) const
    {
        const QVariant v = m_settings.value(QLatin1StringView(name));
        if (v.isValid())
            value = wholeNumber(v.toString(), fallback);
    }

private:
    QSettings &m_settings;
};

} // namespace

// The object name is what separates one highlighter's settings from another's, so two highlighters
// with the same name share one group. Saving and loading both build the path here.
QString SQLPreferencesKey(const QString &highlighterName)
{
    return QStringLiteral("SQLSynPreferences/") + highlighterName;
}

// Returns pointers to the highlighter's own attributes, not copies, so writing through them
// changes the highlighter at once and they must not be used after it is gone. Index i here is the
// class named by classNames[i]; changing one order without the other would store, say, the comment
// colours under Strings.
std::array<TSynHighlighterAttributes *, 6> PreferenceAttributes(TQNSynSQLSyn &h)
{
    return {
        &h.KeyAttri(), &h.CommentAttri(), &h.StringAttri(), &h.NumberAttri(), &h.SymbolAttri(), &h.VariableAttri()
    };
}

// --- Stored preferences

void TQNSynSQLSyn::SavePreferencesSQL()
{
    QSettings settings = userSettings();
    // With settings that cannot be written, nothing is stored and the highlighter keeps its values
    // for as long as it lives.
    if (!settings.isWritable())
        return;
    settings.beginGroup(SQLPreferencesKey(objectName()));
    // Font and font colour travel in one string. LoadPreferencesSQL also takes an empty FontEditor
    // as a sign that nothing was saved, so this entry must be written along with the others.
    settings.setValue(QStringLiteral("FontEditor"), FontToString(m_fontEditor, m_fontEditorColor));
    const auto attributes = PreferenceAttributes(*this);
    for (int i = 0; i < 6; ++i) {
        const QString suffix = QLatin1StringView(classNames[i]);
        // Flags are written as 0 or 1, the form that PreferenceReader::flag turns back into a
        // bool.
        settings.setValue(QStringLiteral("Bold") + suffix, int(attributes[i]->Bold));
        settings.setValue(QStringLiteral("Italic") + suffix, int(attributes[i]->Italic));
        settings.setValue(QStringLiteral("TextColor") + suffix, ColorToString(attributes[i]->Foreground));
        settings.setValue(QStringLiteral("BackColor") + suffix, ColorToString(attributes[i]->Background));
    }
    settings.setValue(QStringLiteral("ShowLineNumber"), int(m_showLineNumber));
    settings.setValue(QStringLiteral("DelayCodeAssist"), QString::number(m_codeAssistOptions.Delay));
    settings.setValue(QStringLiteral("ShowAutomatic"), int(m_codeAssistOptions.ShowAutomatic));
    settings.setValue(QStringLiteral("ShowTables"), int(m_codeAssistOptions.ShowTables));
    settings.setValue(QStringLiteral("ShowViews"), int(m_codeAssistOptions.ShowViews));
    settings.setValue(QStringLiteral("ShowProcedures"), int(m_codeAssistOptions.ShowProcedures));
    settings.setValue(QStringLiteral("ShowFunctions"), int(m_codeAssistOptions.ShowFunctions));
    // Without a formatter its entries are not written, so values stored earlier under the same
    // name stay as they were.
    if (TQNSQLFormatter *formatter = SQLFormatter()) {
        const TQNSQLFormatterOptions &o = formatter->Options();
        settings.setValue(QStringLiteral("LineSize"), QString::number(o.LineLenght));
        settings.setValue(QStringLiteral("CommaAfterField"), int(o.CommaAfterField));
        settings.setValue(QStringLiteral("FieldLine"), QString::number(int(o.FieldLine)));
        settings.setValue(QStringLiteral("WhereConditionInNewLine"), int(o.WhereConditionInNewLine));
        settings.setValue(QStringLiteral("AndOuOrAfterWhereCondition"), int(o.AndOrAfterWhereCondition));
        settings.setValue(QStringLiteral("AndOuOrUnderWhereClause"), int(o.AndOrUnderWhereClause));
        settings.setValue(QStringLiteral("AlignKeywordsLeft"), int(o.AlignKeywordsLeft));
    }
    settings.endGroup();
    // Writes pending changes out now instead of leaving it to the event loop or the destructor of
    // the settings object.
    settings.sync();
}

// Reads what SavePreferencesSQL wrote, straight into the members, the attributes and the
// formatter's options. Entries that are missing leave the current value, so settings saved without
// some of the names still load.
void TQNSynSQLSyn::LoadPreferencesSQL()
{
    QSettings settings = userSettings();
    settings.beginGroup(SQLPreferencesKey(objectName()));
    const QString font = settings.value(QStringLiteral("FontEditor")).toString();
    // No font entry means no saved preferences: the other entries are not looked at and nothing is
    // highlighted again.
    if (font.isEmpty())
        return;
    // Font and colour are parsed into copies and assigned together, so a string that fails halfway
    // cannot leave a new font with the old colour.
    try {
        QFont f = m_fontEditor;
        ColorValue c = m_fontEditorColor;
        StringToFont(font, f, c);
        m_fontEditor = f;
        m_fontEditorColor = c;
    } catch (const Exception &) {
        // an unreadable font keeps the current one
    }
    const PreferenceReader read(settings);
    const auto attributes = PreferenceAttributes(*this);
    for (int i = 0; i < 6; ++i) {
        const QByteArray suffix(classNames[i]);
        // The joined QByteArray is a temporary that lives until the end of the statement, so its
        // constData pointer is valid during the call but must not be kept.
        read.flag(("Bold" + suffix).constData(), attributes[i]->Bold);
        read.flag(("Italic" + suffix).constData(), attributes[i]->Italic);
        read.color(QStringLiteral("TextColor") + QLatin1StringView(suffix), attributes[i]->Foreground);
        read.color(QStringLiteral("BackColor") + QLatin1StringView(suffix), attributes[i]->Background);
    }
    read.flag("ShowLineNumber", m_showLineNumber);
    if (TQNSQLFormatter *formatter = SQLFormatter()) {
        TQNSQLFormatterOptions &o = formatter->Options();
        read.number("LineSize", o.LineLenght, 100);
        read.flag("CommaAfterField", o.CommaAfterField);
        // The reader fills an int, so the enum goes through a local one. It starts from the
        // current setting, which makes a missing entry keep that number. Afterwards 1 selects
        // ilMaxLineLenght and any other number selects ilOnePerLine; unreadable text reads as 0
        // and so ends as ilOnePerLine.
        int fieldLine = int(o.FieldLine);
        read.number("FieldLine", fieldLine, 0);
        o.FieldLine = fieldLine == 1 ? ilMaxLineLenght : ilOnePerLine;
        read.flag("WhereConditionInNewLine", o.WhereConditionInNewLine);
        read.flag("AndOuOrAfterWhereCondition", o.AndOrAfterWhereCondition);
        read.flag("AndOuOrUnderWhereClause", o.AndOrUnderWhereClause);
        read.flag("AlignKeywordsLeft", o.AlignKeywordsLeft);
    }
    // A missing delay keeps the current one; an unreadable one becomes 400, the same fallback that
    // the dialog uses in Values.
    read.number("DelayCodeAssist", m_codeAssistOptions.Delay, 400);
    read.flag("ShowAutomatic", m_codeAssistOptions.ShowAutomatic);
    read.flag("ShowTables", m_codeAssistOptions.ShowTables);
    read.flag("ShowViews", m_codeAssistOptions.ShowViews);
    read.flag("ShowProcedures", m_codeAssistOptions.ShowProcedures);
    read.flag("ShowFunctions", m_codeAssistOptions.ShowFunctions);
    // The attributes were changed through pointers, so the text is coloured again once, after the
    // last value is in place.
    rehighlight();
}

// ShowSQLPreferences returns true after it has applied the values, so the save below reads the new
// settings from the highlighter itself. On Cancel it returns false and nothing is stored.
bool TQNSynSQLSyn::EditSQLPreferences(QWidget *parent)
{
    if (!ShowSQLPreferences(this, parent))
        return false;
    SavePreferencesSQL();
    return true;
}

// --- Values

TSQLPreferencesValues TSQLPreferencesValues::From(TQNSynSQLSyn &h)
{
    // Takes a copy of everything, so later changes in the dialog do not reach the highlighter
    // until ApplyTo runs. Without a formatter, HasFormatter is false and Formatter holds its
    // defaults.
    TSQLPreferencesValues v;
    const auto attributes = PreferenceAttributes(h);
    for (int i = 0; i < 6; ++i)
        v.Classes[i]
            = { attributes[i]->Bold, attributes[i]->Italic, attributes[i]->Foreground, attributes[i]->Background };
    v.Font = h.FontEditor();
    v.FontColor = h.FontEditorColor();
    v.ShowLineNumber = h.ShowLineNumber();
    v.CodeAssist = h.CodeAssistOptions();
    v.HasFormatter = h.SQLFormatter() != nullptr;
    if (v.HasFormatter)
        v.Formatter = h.SQLFormatter()->Options();
    return v;
}

// Writes the values back in the same class order that From used. Whether the formatter gets its
// options depends on the highlighter having one now, not on HasFormatter. The rehighlight comes
// last so that the text is coloured with the finished set.
void TSQLPreferencesValues::ApplyTo(TQNSynSQLSyn &h) const
{
    h.SetFontEditor(Font);
    h.SetFontEditorColor(FontColor);
    const auto attributes = PreferenceAttributes(h);
    for (int i = 0; i < 6; ++i) {
        attributes[i]->Bold = Classes[i].Bold;
        attributes[i]->Italic = Classes[i].Italic;
        attributes[i]->Foreground = Classes[i].Text;
        attributes[i]->Background = Classes[i].Back;
    }
    h.SetShowLineNumber(ShowLineNumber);
    if (TQNSQLFormatter *formatter = h.SQLFormatter())
        formatter->SetOptions(Formatter);
    h.SetCodeAssistOptions(CodeAssist);
    h.rehighlight();
}

// --- Dialog

TFQNSQLPreferences::TFQNSQLPreferences(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FQNSQLPreferences"));
    setWindowTitle(QStringLiteral("Preferências Edição SQL"));
    resize(782, 462);

    // An invalid colour from QColorDialog means that the user cancelled. That becomes nullopt, and
    // the caller then leaves the panel as it was.
    ChooseColor = [this](ColorValue current) -> std::optional<ColorValue> {
        const QColor chosen = QColorDialog::getColor(rgbColor(current), this);
        if (!chosen.isValid())
            return std::nullopt;
        return fromQColor(chosen);
    };
    RunFontDialog = [](QFontDialog &dialog) { return dialog.exec(); };
    // The dialog is run through the RunFontDialog member, looked up at the time of the call, so
    // replacing that member later changes how this chooser runs without replacing the chooser
    // itself.
    ChooseFont = [this](const QFont &current) -> std::optional<QFont> {
        QFontDialog dialog(current, this);
        // A font not installed shows as the nearest one: unless the user
        // picks another, the font stays.
        const QFont shown = dialog.currentFont();
        if (RunFontDialog(dialog) != QDialog::Accepted || dialog.selectedFont() == shown)
            return std::nullopt;
        return dialog.selectedFont();
    };

    BarraBotoes = new TQNOutlookBar(this);
    BarraBotoes->setObjectName(QStringLiteral("BarraBotoes"));
    BarraBotoes->setFixedWidth(110);
    BarraBotoes->HeaderSettings()->SetLargeWidth(104);
    TQNOutlookBarHeader *opcoes = BarraBotoes->CreateHeader(QStringLiteral("Opções"));
    opcoes->setObjectName(QStringLiteral("BarraBotoesOpcoes"));
    const QList<QImage> pictures{
        style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(24, 24).toImage(),
        style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(24, 24).toImage(),
    };
    bSQLFormatter = opcoes->CreateButton(QStringLiteral("Formatação SQL"));
    bSQLFormatter->setObjectName(QStringLiteral("bSQLFormatter"));
    bCodeAssistent = opcoes->CreateButton(QStringLiteral("Assistente Código"));
    bCodeAssistent->setObjectName(QStringLiteral("bCodeAssistent"));
    // The image index follows the order of the pictures list: 0 for the formatting button, 1 for
    // the assistant button.
    for (TOutlookButton *button : { bSQLFormatter, bCodeAssistent }) {
        button->SetLargeImages(pictures);
        button->SetImageIndex(button == bSQLFormatter ? 0 : 1);
    }

    pages = new QStackedWidget(this);
    pages->setObjectName(QStringLiteral("pages"));

    // First page: formatting, fonts and colours.
    auto *first = new QWidget(pages);
    auto *firstLayout = new QVBoxLayout(first);
    gSQLFormat = new QGroupBox(QStringLiteral("Formatação Código SQL"), first);
    gSQLFormat->setObjectName(QStringLiteral("gSQLFormat"));
    auto *formatLayout = new QGridLayout(gSQLFormat);
    auto *rgCampos = new QGroupBox(QStringLiteral("Campos"), gSQLFormat);
    rgCampos->setObjectName(QStringLiteral("rgCampos"));
    auto *camposLayout = new QVBoxLayout(rgCampos);
    // Both radio buttons have rgCampos as parent, which is what makes them exclude each other.
    // Fill checks one of them, and Values tests rbOnePerLine alone.
    rbOnePerLine = new QRadioButton(QStringLiteral("Um Campo por Linha"), rgCampos);
    rbOnePerLine->setObjectName(QStringLiteral("rgCampos0"));
    rbMaxLine = new QRadioButton(QStringLiteral("Até o tamanho Máximo da Linha"), rgCampos);
    rbMaxLine->setObjectName(QStringLiteral("rgCampos1"));
    camposLayout->addWidget(rbOnePerLine);
    camposLayout->addWidget(rbMaxLine);
    auto check = [](const char *name, const QString &caption, QWidget *parent) {
        auto *box = new QCheckBox(caption, parent);
        box->setObjectName(QLatin1StringView(name));
        return box;
    };
    chCommaAfterField = check("chCommaAfterField", QStringLiteral("Virgula após Campo ?"), gSQLFormat);
    chWhereConditionInNewLine
        = check("chWhereConditionInNewLine", QStringLiteral("Condição WHERE em nova Linha ?"), gSQLFormat);
    chAndOuOrAfterWhereCondition
        = check("chAndOuOrAfterWhereCondition", QStringLiteral("AND ou OR após Condição WHERE ?"), gSQLFormat);
    chAndOuOrUnderWhereClause
        = check("chAndOuOrUnderWhereClause", QStringLiteral("AND ou OR alinhado com a clásula WHERE ?"), gSQLFormat);
    chAlignKeywordsLeft
        = check("chAlignKeywordsLeft", QStringLiteral("Alinhar Comandos(Keywords) a Esquerda ?"), gSQLFormat);
    // The text here is a placeholder until Fill puts in the formatter's line length.
    edLineSize = new QLineEdit(QStringLiteral("200"), gSQLFormat);
    edLineSize->setObjectName(QStringLiteral("edLineSize"));
    edLineSize->setMaximumWidth(80);
    formatLayout->addWidget(rgCampos, 0, 0, 3, 1);
    formatLayout->addWidget(chCommaAfterField, 0, 1);
    formatLayout->addWidget(chWhereConditionInNewLine, 1, 1);
    formatLayout->addWidget(chAndOuOrAfterWhereCondition, 2, 1);
    formatLayout->addWidget(chAndOuOrUnderWhereClause, 3, 1);
    formatLayout->addWidget(chAlignKeywordsLeft, 4, 1);
    auto *lineSizeRow = new QHBoxLayout;
    lineSizeRow->addWidget(new QLabel(QStringLiteral("Tamanho da Linha"), gSQLFormat));
    lineSizeRow->addWidget(edLineSize);
    lineSizeRow->addStretch();
    formatLayout->addLayout(lineSizeRow, 3, 0);

    GFontsColors = new QGroupBox(QStringLiteral("Fontes/Cores"), first);
    GFontsColors->setObjectName(QStringLiteral("GFontsColors"));
    auto *colors = new QGridLayout(GFontsColors);
    colors->addWidget(new QLabel(QStringLiteral("Fonte do Editor"), GFontsColors), 0, 0);
    pnFont = new QPushButton(QStringLiteral("Texto SQL"), GFontsColors);
    pnFont->setObjectName(QStringLiteral("pnFont"));
    pnFont->setFlat(true);
    pnFont->setAutoFillBackground(true);
    colors->addWidget(pnFont, 0, 1, 1, 4);
    // The button is also the store for the editor font: the chosen font is set on it, and Values
    // later reads it back from there.
    connect(pnFont, &QPushButton::clicked, this, [this] {
        if (const std::optional<QFont> font = ChooseFont(pnFont->font()))
            pnFont->setFont(*font);
    });
    colors->addWidget(new QLabel(QStringLiteral("Negrito"), GFontsColors), 1, 1);
    colors->addWidget(new QLabel(QStringLiteral("Itálico"), GFontsColors), 1, 2);
    colors->addWidget(new QLabel(QStringLiteral("Cores"), GFontsColors), 1, 3, 1, 2, Qt::AlignHCenter);
    colors->addWidget(new QLabel(QStringLiteral("Texto"), GFontsColors), 2, 3);
    colors->addWidget(new QLabel(QStringLiteral("Fundo"), GFontsColors), 2, 4);
    const QString captions[6]
        = { QStringLiteral("Palavras Chaves"), QStringLiteral("Comentários"), QStringLiteral("Strings"),
            QStringLiteral("Números"),         QStringLiteral("Simbolos"),    QStringLiteral("Parâmetros") };
    // Widget i of each array belongs to token class i. The rows start at 3, below the headings, so
    // the six classes take rows 3 to 8 and the line number box goes into row 9.
    for (int i = 0; i < 6; ++i) {
        const QString suffix = QLatin1StringView(classNames[i]);
        colors->addWidget(new QLabel(captions[i], GFontsColors), 3 + i, 0);
        bold[i] = new QCheckBox(GFontsColors);
        bold[i]->setObjectName(QStringLiteral("chBold") + suffix);
        italic[i] = new QCheckBox(GFontsColors);
        italic[i]->setObjectName(QStringLiteral("chItalic") + suffix);
        // colorPanel uses GFontsColors as parent, so that group box must exist before this loop
        // runs.
        textColor[i] = colorPanel(QStringLiteral("pnTextColor") + suffix);
        backColor[i] = colorPanel(QStringLiteral("pnBackColor") + suffix);
        colors->addWidget(bold[i], 3 + i, 1);
        colors->addWidget(italic[i], 3 + i, 2);
        colors->addWidget(textColor[i], 3 + i, 3);
        colors->addWidget(backColor[i], 3 + i, 4);
    }
    chShowLineNumber = check("chShowLineNumber", QStringLiteral("Apresentar Número da Linha"), GFontsColors);
    colors->addWidget(chShowLineNumber, 9, 0, 1, 5);
    firstLayout->addWidget(gSQLFormat);
    firstLayout->addWidget(GFontsColors);
    firstLayout->addStretch();

    // Second page: code assistant.
    auto *second = new QWidget(pages);
    auto *secondLayout = new QVBoxLayout(second);
    auto *GCodeAssist = new QGroupBox(QStringLiteral("Assistente Código"), second);
    GCodeAssist->setObjectName(QStringLiteral("GCodeAssist"));
    auto *assist = new QVBoxLayout(GCodeAssist);
    chShowAutomatic = check("chShowAutomatic", QStringLiteral("Ativar automaticamente"), GCodeAssist);
    edDelayCodeAssist = new QLineEdit(QStringLiteral("500"), GCodeAssist);
    edDelayCodeAssist->setObjectName(QStringLiteral("edDelayCodeAssist"));
    edDelayCodeAssist->setMaximumWidth(80);
    auto *delayRow = new QHBoxLayout;
    delayRow->addWidget(new QLabel(QStringLiteral("Tempo (ms)"), GCodeAssist));
    delayRow->addWidget(edDelayCodeAssist);
    delayRow->addStretch();
    chShowTables = check("chShowTables", QStringLiteral("Tabelas"), GCodeAssist);
    chShowViews = check("chShowViews", QStringLiteral("Visões"), GCodeAssist);
    chShowProcedures = check("chShowProcedures", QStringLiteral("Procedures"), GCodeAssist);
    chShowFunctions = check("chShowFunctions", QStringLiteral("Funcões"), GCodeAssist);
    assist->addWidget(chShowAutomatic);
    assist->addLayout(delayRow);
    assist->addWidget(new QLabel(QStringLiteral("Apresentar o(s) seguinte(s) objetos:"), GCodeAssist));
    for (QCheckBox *box : { chShowTables, chShowViews, chShowProcedures, chShowFunctions })
        assist->addWidget(box);
    secondLayout->addWidget(GCodeAssist);
    secondLayout->addStretch();

    // The order of these two calls fixes the page indexes, 0 and 1, that the buttons' handlers and
    // Fill rely on.
    pages->addWidget(first);
    pages->addWidget(second);
    connect(bSQLFormatter, &QAbstractButton::clicked, pages, [this] { pages->setCurrentIndex(0); });
    connect(bCodeAssistent, &QAbstractButton::clicked, pages, [this] { pages->setCurrentIndex(1); });
    pages->setCurrentIndex(0);
    bSQLFormatter->setChecked(true);

    auto *buttons = new QDialogButtonBox(this);
    auto *bOK = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    bOK->setObjectName(QStringLiteral("bOK"));
    auto *bCancela = buttons->addButton(QStringLiteral("Cancela"), QDialogButtonBox::RejectRole);
    bCancela->setObjectName(QStringLiteral("bCancela"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *top = new QHBoxLayout;
    top->addWidget(BarraBotoes);
    top->addWidget(pages, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(buttons);
}

// Builds a small button that stands for one colour. The value itself is kept in the dynamic
// property colorValue, not in the style, because a style cannot hold a value that has no RGB form.
QPushButton *TFQNSQLPreferences::colorPanel(const QString &name)
{
    auto *panel = new QPushButton(GFontsColors);
    panel->setObjectName(name);
    panel->setFixedSize(48, 20);
    // The starting value has a non-zero top byte, so rgbColor treats it as no plain colour. Fill
    // replaces it before the values are read.
    panel->setProperty("colorValue", QVariant::fromValue(quint32(0x1FFFFFFF)));
    // The property is read at click time, so the chooser opens with the latest colour and not the
    // one from construction.
    connect(panel, &QPushButton::clicked, this, [this, panel] {
        const ColorValue current = panel->property("colorValue").value<quint32>();
        if (const std::optional<ColorValue> chosen = ChooseColor(current))
            setPanelColor(panel, *chosen);
    });
    return panel;
}

// Keeps property, look and tooltip in step, so colour changes should go through here. For
// 0x000080FF the background becomes #ff8000; a value without an RGB form gets a border and no
// background, while the tooltip still names it.
void TFQNSQLPreferences::setPanelColor(QPushButton *panel, ColorValue color) const
{
    panel->setProperty("colorValue", QVariant::fromValue(quint32(color)));
    const QColor shown = rgbColor(color);
    panel->setStyleSheet(shown.isValid()
                             ? QStringLiteral("background-color: %1; border: 1px solid gray;").arg(shown.name())
                             : QStringLiteral("border: 1px solid gray;"));
    panel->setToolTip(ColorToString(color));
}

void TFQNSQLPreferences::Fill(const TSQLPreferencesValues &v)
{
    pnFont->setFont(v.Font);
    // No widget shows the font colour. It is held here and handed back unchanged by Values.
    m_fontColor = v.FontColor;
    for (int i = 0; i < 6; ++i) {
        bold[i]->setChecked(v.Classes[i].Bold);
        italic[i]->setChecked(v.Classes[i].Italic);
        setPanelColor(textColor[i], v.Classes[i].Text);
        setPanelColor(backColor[i], v.Classes[i].Back);
    }
    chShowLineNumber->setChecked(v.ShowLineNumber);
    edDelayCodeAssist->setText(QString::number(v.CodeAssist.Delay));
    chShowAutomatic->setChecked(v.CodeAssist.ShowAutomatic);
    chShowTables->setChecked(v.CodeAssist.ShowTables);
    chShowViews->setChecked(v.CodeAssist.ShowViews);
    chShowProcedures->setChecked(v.CodeAssist.ShowProcedures);
    chShowFunctions->setChecked(v.CodeAssist.ShowFunctions);
    m_hasFormatter = v.HasFormatter;
    // The whole set of options is kept, so that Values can start from it and overwrite just the
    // fields that have a widget.
    m_formatterKept = v.Formatter;
    if (v.HasFormatter) {
        edLineSize->setText(QString::number(v.Formatter.LineLenght));
        chCommaAfterField->setChecked(v.Formatter.CommaAfterField);
        (v.Formatter.FieldLine == ilOnePerLine ? rbOnePerLine : rbMaxLine)->setChecked(true);
        chWhereConditionInNewLine->setChecked(v.Formatter.WhereConditionInNewLine);
        chAndOuOrAfterWhereCondition->setChecked(v.Formatter.AndOrAfterWhereCondition);
        chAndOuOrUnderWhereClause->setChecked(v.Formatter.AndOrUnderWhereClause);
        chAlignKeywordsLeft->setChecked(v.Formatter.AlignKeywordsLeft);
    }
    // Without a formatter the group is hidden, and Values does not read its widgets.
    gSQLFormat->setVisible(v.HasFormatter);
    pages->setCurrentIndex(0);
    bSQLFormatter->setChecked(true);
}

// The counterpart of Fill: gathers the widgets into a new set of values and leaves the highlighter
// alone.
TSQLPreferencesValues TFQNSQLPreferences::Values() const
{
    TSQLPreferencesValues v;
    v.Font = pnFont->font();
    v.FontColor = m_fontColor;
    for (int i = 0; i < 6; ++i) {
        v.Classes[i].Bold = bold[i]->isChecked();
        v.Classes[i].Italic = italic[i]->isChecked();
        v.Classes[i].Text = textColor[i]->property("colorValue").value<quint32>();
        v.Classes[i].Back = backColor[i]->property("colorValue").value<quint32>();
    }
    v.ShowLineNumber = chShowLineNumber->isChecked();
    v.HasFormatter = m_hasFormatter;
    // Starts from the options Fill received, so formatter options without a widget come back
    // unchanged.
    v.Formatter = m_formatterKept;
    if (m_hasFormatter) {
        // Text that is not a whole number does not stop the dialog from closing; the line length
        // then becomes 100, and the delay further down 400.
        v.Formatter.LineLenght = wholeNumber(edLineSize->text(), 100);
        v.Formatter.CommaAfterField = chCommaAfterField->isChecked();
        v.Formatter.FieldLine = rbOnePerLine->isChecked() ? ilOnePerLine : ilMaxLineLenght;
        v.Formatter.WhereConditionInNewLine = chWhereConditionInNewLine->isChecked();
        v.Formatter.AndOrAfterWhereCondition = chAndOuOrAfterWhereCondition->isChecked();
        v.Formatter.AndOrUnderWhereClause = chAndOuOrUnderWhereClause->isChecked();
        v.Formatter.AlignKeywordsLeft = chAlignKeywordsLeft->isChecked();
    }
    v.CodeAssist.Delay = wholeNumber(edDelayCodeAssist->text(), 400);
    v.CodeAssist.ShowAutomatic = chShowAutomatic->isChecked();
    v.CodeAssist.ShowTables = chShowTables->isChecked();
    v.CodeAssist.ShowViews = chShowViews->isChecked();
    v.CodeAssist.ShowProcedures = chShowProcedures->isChecked();
    v.CodeAssist.ShowFunctions = chShowFunctions->isChecked();
    return v;
}

// The dialog is created on the heap and returned without being shown. The parent owns it if there
// is one, otherwise the caller must delete it. Accepting it does not write to the highlighter;
// that takes Values and ApplyTo.
TFQNSQLPreferences *TFQNSQLPreferences::Create(TQNSynSQLSyn &highlighter, QWidget *parent)
{
    auto *dialog = new TFQNSQLPreferences(parent);
    dialog->Fill(TSQLPreferencesValues::From(highlighter));
    return dialog;
}

bool ShowSQLPreferences(TQNSynSQLSyn *highlighter, QWidget *parent,
                        const std::function<void(TFQNSQLPreferences &)> &prepare)
{
    if (!highlighter)
        return false;
    TFQNSQLPreferences dialog(parent);
    dialog.Fill(TSQLPreferencesValues::From(*highlighter));
    // Runs after Fill, so the hook sees the filled widgets and its changes are part of what Values
    // reads on OK.
    if (prepare)
        prepare(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.Values().ApplyTo(*highlighter);
    return true;
}
