/*
 * A pocket calculator in two layers: an engine that turns key presses into a value, a display text
 * and a paper tape, and a dialog that forwards keys and clicks to it and then redraws itself from
 * it. The engine holds the number twice, as the typed text m_entry and as m_value, and m_newNumber
 * tells whether the next digit starts a fresh entry. A pending operator waits with its left
 * operand in m_accumulator until compute() joins it with m_value. The shared engine outlives the
 * window, so reopening finds the same state.
 */
#include "qn/dialogs/QNCalculator.h"

#include "qn/utils/QNFunctions.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QDrag>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <functional>

namespace {

// A number shows at most 12 digits, separators not counted, and at most 9 of them after the comma.
constexpr int kDisplayDigits = 12;
constexpr int kDecimals = 9;

const QString kZeroDisplay = QStringLiteral("           0");
const QString kErrorDisplay = QStringLiteral("        Erro");

// |value| with 9 decimals, rounded: "0.666666667"; empty when it does not fit.
QString fixedDigits(long double value)
{
    // The 128 characters hold 118 integer digits besides the point and the 9 decimals; a longer
    // number makes to_chars fail and the result empty. The sign is dropped here, so callers add
    // it.
    char buffer[128];
    const auto [end, error]
        = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed, kDecimals);
    return error == std::errc() ? QString::fromLatin1(buffer, end - buffer) : QString();
}

QString groupThousands(const QString &digits)
{
    QString grouped;
    // Counts from the right, so the first group may be short: "1234567" becomes "1.234.567".
    for (qsizetype i = digits.size() - 1, counted = 0; i >= 0; --i, ++counted) {
        if (counted > 0 && counted % 3 == 0)
            grouped.prepend(u'.');
        grouped.prepend(digits.at(i));
    }
    return grouped;
}

void dropTrailingZeros(QString &decimals)
{
    while (decimals.endsWith(u'0'))
        decimals.chop(1);
}

// The value as the entry holds it: "-0,5", "12".
QString entryText(long double value)
{
    const QString digits = fixedDigits(value);
    const qsizetype point = digits.indexOf(u'.');
    QString decimals = digits.sliced(point + 1);
    dropTrailingZeros(decimals);
    QString text = digits.first(point);
    if (!decimals.isEmpty())
        text += u',' + decimals;
    // A tiny negative that rounds to zero loses its sign, so the entry never reads "-0".
    return value < 0 && text != u"0" ? u'-' + text : text;
}

QString operatorSymbol(QNCalculatorEngine::Operator op)
{
    switch (op) {
    case QNCalculatorEngine::opAdd:
        return QStringLiteral("+");
    case QNCalculatorEngine::opSubtract:
        return QStringLiteral("-");
    case QNCalculatorEngine::opMultiply:
        return QStringLiteral("x");
    case QNCalculatorEngine::opDivide:
        return QStringLiteral("/");
    case QNCalculatorEngine::opNone:
        break;
    }
    return {};
}

} // namespace

// Lays a value out for the display. The decimals are cut from the nine already rounded ones, not
// rounded again: 2/3 shows as 0,66 with two fixed decimals. The typed entry matters just while
// typing, where it tells how many decimals to keep.
CalculatorDisplay FormatCalculatorDisplay(long double value, bool typing, const QString &entry,
                                          QNCalculatorEngine::DecimalMode mode)
{
    const QString digits = fixedDigits(value);
    const qsizetype point = digits.indexOf(u'.');
    // No digits at all, or more than ten before the point, counts as too long.
    if (point < 0 || point >= 11)
        return { {}, true };
    const QString integer = digits.first(point);
    // Integer digits take their room first: ten of them leave 2 decimals, nine leave 3, so four
    // fixed decimals can come out shorter.
    QString decimals = digits.sliced(point + 1).first(qMin(kDecimals, kDisplayDigits - int(integer.size())));
    bool comma = false;
    if (typing && entry.contains(u',')) {
        // Keeps as many decimals as were typed, zeros included: for "12,50" that is 5 - 2 - 1 = 2,
        // giving "50". For "12," it is 0, yet the comma still shows.
        decimals.truncate(entry.size() - entry.indexOf(u',') - 1);
        comma = true;
    } else if (typing || mode == QNCalculatorEngine::dmFree) {
        dropTrailingZeros(decimals);
        comma = !decimals.isEmpty();
    } else {
        decimals.truncate(mode == QNCalculatorEngine::dmFixed2 ? 2 : 4);
        comma = !decimals.isEmpty();
    }
    QString text = groupThousands(integer);
    if (comma)
        text += u',' + decimals;
    // Separators widen the text instead of using up digit columns: "1.234,5" has two, so it is
    // padded to 14 characters.
    const int width = kDisplayDigits + int(text.count(u'.') + text.count(u','));
    text = text.rightJustified(width, u' ', true);
    if (value < 0) {
        if (text.front() == u' ')
            text.front() = u'-';
        else
            text = u'-' + text.chopped(1);
    }
    return { text, false };
}

// --- QNCalculatorEngine

long double QNCalculatorEngine::entryValue() const
{
    // from_chars knows just the point as decimal mark, whatever the locale. An empty entry or a
    // lone "-" doesn't parse and leaves 0.
    const QByteArray text = QString(m_entry).replace(u',', u'.').toLatin1();
    long double value = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), value);
    return value;
}

void QNCalculatorEngine::show(bool typing)
{
    const CalculatorDisplay shown = FormatCalculatorDisplay(m_value, typing, m_entry, m_mode);
    if (shown.tooLong) {
        // Unlike fail(), this keeps the value and the pending operator; the next digit starts a
        // new entry.
        m_display = kErrorDisplay;
        m_negative = false;
        m_newNumber = true;
        return;
    }
    m_display = shown.text;
    m_negative = m_value < 0;
}

void QNCalculatorEngine::addToTape(const QString &suffix)
{
    // The tape records the display as it stands, so whether this is called before or after show()
    // or compute() decides if the operand or the result is written.
    m_tape << m_display + suffix;
}

// Resets the number, the accumulator and the operator, so nothing of the failed calculation enters
// the next one. Memory is untouched.
void QNCalculatorEngine::fail(const QString &display)
{
    m_display = display;
    m_negative = false;
    m_entry.clear();
    m_value = 0;
    m_accumulator = 0;
    m_operator = opNone;
    m_newNumber = true;
    m_tape << QStringLiteral("** Erro **");
}

// Joins accumulator and value by the pending operator. On false, fail() has already reset the
// state and written the tape, so callers must return without touching either.
bool QNCalculatorEngine::compute()
{
    long double result = 0;
    switch (m_operator) {
    case opAdd:
        result = m_accumulator + m_value;
        break;
    case opSubtract:
        result = m_accumulator - m_value;
        break;
    case opMultiply:
        result = m_accumulator * m_value;
        break;
    case opDivide:
        if (m_value == 0) {
            fail(QStringLiteral("      Erro/0"));
            return false;
        }
        result = m_accumulator / m_value;
        break;
    case opNone:
        result = m_value;
        break;
    }
    if (std::isnan(result)) {
        fail(kErrorDisplay);
        return false;
    }
    if (std::isinf(result)) {
        fail(QStringLiteral("    Overflow"));
        return false;
    }
    // A nonzero result below the smallest normal long double has lost precision and counts as
    // underflow; an exact zero is allowed.
    if (result != 0 && std::fabs(result) < LDBL_MIN) {
        fail(QStringLiteral("   Underflow"));
        return false;
    }
    m_value = result;
    // The entry holds at most nine decimals, while m_value keeps full precision for the next
    // operation.
    m_entry = entryText(result);
    show(false);
    return true;
}

void QNCalculatorEngine::Digit(int digit)
{
    const bool comma = m_entry.contains(u',');
    // Allows ten characters before a comma is typed and fourteen with it; sign and comma count
    // too. The limit doesn't apply to a fresh number, whose old entry is thrown away.
    const bool room = comma ? m_entry.size() < 14 : m_entry.size() < 10;
    if (!m_newNumber && !room)
        return;
    if (std::exchange(m_newNumber, false))
        m_entry.clear();
    m_entry += QChar(u'0' + digit);
    // The display is built from the value, so an entry of "05" shows as 5.
    m_value = entryValue();
    show(true);
}

void QNCalculatorEngine::Comma()
{
    if (m_newNumber) {
        m_entry = QStringLiteral("0");
        m_newNumber = false;
    } else if (m_entry.contains(u',') || m_entry.size() > 10) {
        // A second comma, or an entry already longer than ten characters, is ignored.
        return;
    }
    m_entry += u',';
    show(true);
}

void QNCalculatorEngine::Operation(Operator op)
{
    // Works strictly left to right, without precedence: in 2 + 3 x 4, pressing x first computes 5,
    // which becomes the left operand, and the result is 20. While m_newNumber is set nothing is
    // computed, and a second operator replaces the first.
    if (m_operator != opNone && !m_newNumber) {
        // Must come before compute(), which overwrites the display with the result.
        addToTape(operatorSymbol(m_operator));
        if (!compute())
            return;
        addToTape(QStringLiteral("="));
    }
    m_accumulator = m_value;
    m_operator = op;
    addToTape(operatorSymbol(op));
    m_newNumber = true;
    show(false);
}

void QNCalculatorEngine::Equals()
{
    if (m_operator == opNone)
        return;
    addToTape(QStringLiteral(" "));
    // Without a second number the value still equals the left operand, so 5 + = gives 10.
    if (!compute())
        return;
    addToTape(QStringLiteral("="));
    // With the operator gone, pressing = again does nothing.
    m_operator = opNone;
    m_newNumber = true;
    show(false);
}

void QNCalculatorEngine::ClearAll()
{
    // Memory goes when there is nothing else left to clear, so a second press in a row empties it
    // as well.
    if (m_entry.isEmpty() && m_accumulator == 0 && m_operator == opNone)
        MemoryClear();
    m_entry.clear();
    m_value = 0;
    m_accumulator = 0;
    m_operator = opNone;
    m_display = kZeroDisplay;
    m_negative = false;
    m_tape << QStringLiteral("0C");
}

void QNCalculatorEngine::ClearEntry()
{
    // Three cases: a number being typed loses its last character, "12" becoming "1" and "1"
    // becoming 0; otherwise a pending operator is dropped and the value kept; with neither,
    // everything is cleared.
    if (!m_newNumber) {
        m_entry.chop(1);
        m_value = entryValue();
        show(false);
    } else if (m_operator != opNone) {
        m_operator = opNone;
    } else {
        ClearAll();
    }
}

void QNCalculatorEngine::ChangeSign()
{
    m_value = -m_value;
    // Rebuilding the entry puts the sign into the text, so typing can go on: 5, change of sign, 3
    // gives -53. Trailing zeros are lost, "1,50" becoming "-1,5".
    m_entry = entryText(m_value);
    show(true);
    addToTape(QStringLiteral("="));
}

void QNCalculatorEngine::MemoryClear()
{
    m_memory = 0;
    m_memoryShown = false;
}

void QNCalculatorEngine::MemoryAdd()
{
    m_memory += m_value;
    m_memoryShown = true;
}

void QNCalculatorEngine::MemorySubtract()
{
    m_memory -= m_value;
    m_memoryShown = true;
}

void QNCalculatorEngine::MemoryRecall()
{
    // Recalling while the value already equals the memory clears the memory instead, so pressing
    // it twice recalls and then empties.
    if (m_value != m_memory) {
        m_value = m_memory;
        m_entry = entryText(m_value);
        m_newNumber = true;
        show(false);
    } else {
        MemoryClear();
    }
    addToTape(QStringLiteral("M"));
}

void QNCalculatorEngine::setDecimalMode(DecimalMode mode)
{
    m_mode = mode;
    show(false);
}

// Returns true when the key was used, which tells the dialog not to handle it further. M acts as a
// prefix for the next key: "M" then "C" clears the memory, while "C" alone clears the calculation.
bool QNCalculatorEngine::KeyChar(QChar key)
{
    const QChar upper = key.toUpper();
    // The prefix is taken off before looking at the key, so an unknown key after M is swallowed
    // and the following one works normally.
    if (std::exchange(m_memoryPrefix, false)) {
        switch (upper.unicode()) {
        case u'+':
            MemoryAdd();
            break;
        case u'-':
            MemorySubtract();
            break;
        case u'C':
            MemoryClear();
            break;
        case u'R':
            MemoryRecall();
            break;
        default:
            break;
        }
        return true;
    }
    if (upper >= u'0' && upper <= u'9') {
        Digit(upper.digitValue());
        return true;
    }
    switch (upper.unicode()) {
    case u',':
    case u'.':
        Comma();
        break;
    case u'+':
        Operation(opAdd);
        break;
    case u'-':
        Operation(opSubtract);
        break;
    case u'*':
        Operation(opMultiply);
        break;
    case u'/':
        Operation(opDivide);
        break;
    case u'=':
    case u'\r':
        Equals();
        break;
    case u'\b':
        ClearEntry();
        break;
    case u'C':
        ClearAll();
        break;
    case u'S':
        ChangeSign();
        break;
    case u'M':
        m_memoryPrefix = true;
        break;
    default:
        return false;
    }
    return true;
}

QString QNCalculatorEngine::ValueText() const
{
    return entryText(m_value);
}

QNCalculatorEngine &CalculatorState()
{
    // Built on first use and kept until the program ends.
    static QNCalculatorEngine state;
    return state;
}

// --- TFCalculadora

namespace {

QLabel *indicator(QWidget *panel, const char *name, const QString &text, int x)
{
    auto *label = new QLabel(text, panel);
    label->setObjectName(QString::fromLatin1(name));
    label->setStyleSheet(QStringLiteral("color: aqua"));
    // Indicators share positions: the four operators stand at one x and the two decimal marks at
    // another, since no two of a group are shown together.
    label->setGeometry(x, 1, 14, 10);
    label->hide();
    return label;
}

} // namespace

TFCalculadora::TFCalculadora(QNCalculatorEngine &engine, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_engine(engine)
{
    setObjectName(QStringLiteral("FCalculadora"));
    setWindowTitle(QStringLiteral("Calculadora"));
    setFixedSize(222, 320);

    m_tape = new QPlainTextEdit(this);
    m_tape->setObjectName(QStringLiteral("MeFita"));
    m_tape->setGeometry(4, 4, 214, 76);
    m_tape->setReadOnly(true);
    m_tape->setFocusPolicy(Qt::NoFocus);
    m_tape->setFont(QFont(QStringLiteral("Courier New"), 8));
    m_tape->setStyleSheet(QStringLiteral("background: silver"));
    m_tape->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto *displayPanel = new QWidget(this);
    displayPanel->setObjectName(QStringLiteral("PaDisplay"));
    displayPanel->setGeometry(4, 84, 214, 30);
    displayPanel->setStyleSheet(QStringLiteral("background: black"));
    m_display = new QLabel(displayPanel);
    m_display->setObjectName(QStringLiteral("LlDisplay"));
    m_display->setGeometry(0, 8, 212, 22);
    m_display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont displayFont(QStringLiteral("Courier New"));
    displayFont.setPixelSize(19);
    m_display->setFont(displayFont);
    m_display->installEventFilter(this);
    m_memory = indicator(displayPanel, "LbMemoria", QStringLiteral("M"), 2);
    // refresh() lights entry i when the pending operator equals i + 1, so the order here must
    // follow the operator values.
    m_operators = { indicator(displayPanel, "LbSom", QStringLiteral("+"), 18),
                    indicator(displayPanel, "LbSub", QStringLiteral("--"), 18),
                    indicator(displayPanel, "LbMult", QStringLiteral("x"), 18),
                    indicator(displayPanel, "LbDiv", QStringLiteral("/"), 18) };
    m_fix4 = indicator(displayPanel, "LbFix4", QStringLiteral("4"), 34);
    m_fix2 = indicator(displayPanel, "LbFix2", QStringLiteral("2"), 34);

    auto *transportButton = new QPushButton(QStringLiteral("&Transportar"), this);
    transportButton->setObjectName(QStringLiteral("BtTransportar"));
    transportButton->setGeometry(4, 118, 76, 22);
    // This button, the radios and the keys refuse the focus, so typed characters keep reaching the
    // dialog's keyPressEvent().
    transportButton->setFocusPolicy(Qt::NoFocus);
    connect(transportButton, &QPushButton::clicked, this, [this] { transport(false); });

    auto *modes = new QWidget(this);
    modes->setObjectName(QStringLiteral("PaCasasDecimais"));
    modes->setGeometry(84, 118, 134, 22);
    m_fixed2 = new QRadioButton(QStringLiteral("0,00"), modes);
    m_fixed4 = new QRadioButton(QStringLiteral("0,0000"), modes);
    m_free = new QRadioButton(QStringLiteral("&Livre"), modes);
    m_fixed2->setObjectName(QStringLiteral("RbFixa2"));
    m_fixed4->setObjectName(QStringLiteral("RbFixa4"));
    m_free->setObjectName(QStringLiteral("RbLivre"));
    m_fixed2->setGeometry(0, 2, 42, 18);
    m_fixed4->setGeometry(42, 2, 54, 18);
    m_free->setGeometry(96, 2, 40, 18);
    const std::array<std::pair<QRadioButton *, QNCalculatorEngine::DecimalMode>, 3> radios{
        { { m_fixed2, QNCalculatorEngine::dmFixed2 },
          { m_fixed4, QNCalculatorEngine::dmFixed4 },
          { m_free, QNCalculatorEngine::dmFree } }
    };
    for (const auto &[radio, mode] : radios) {
        radio->setFocusPolicy(Qt::NoFocus);
        // Checked before the connection is made, so taking over the engine's mode doesn't set it
        // again.
        radio->setChecked(mode == m_engine.decimalMode());
        connect(radio, &QRadioButton::toggled, this, [this, mode = mode](bool on) {
            // A switch makes two radios toggle; just the one turned on acts.
            if (!on)
                return;
            m_engine.setDecimalMode(mode);
            refresh();
        });
    }
    buildKeys();
    refresh();
}

void TFCalculadora::buildKeys()
{
    using Engine = QNCalculatorEngine;
    struct Key
    {
        const char *name;
        QString caption;
        std::function<void(Engine &)> press;
    };
    // A null name marks a digit key: its object name is made from the caption, as in "Bt7", and it
    // gets its digit as a property.
    const auto digit = [](int d) { return Key{ nullptr, QString::number(d), [d](Engine &e) { e.Digit(d); } }; };
    const std::array<std::array<Key, 6>, 5> rows{ {
        { { { "BtMC", QStringLiteral("MC"), &Engine::MemoryClear },
            { "BtMR", QStringLiteral("MR"), &Engine::MemoryRecall },
            { "BtMSub", QStringLiteral("M--"), &Engine::MemorySubtract },
            { "BtMSom", QStringLiteral("M+"), &Engine::MemoryAdd },
            { "BtCE", QStringLiteral("CE"), &Engine::ClearEntry },
            { "BtAC", QStringLiteral("AC"), &Engine::ClearAll } } },
        { { digit(7),
            digit(8),
            digit(9),
            { "BtDiv", QStringLiteral("/"), [](Engine &e) { e.Operation(Engine::opDivide); } },
            { "BtSinal", QStringLiteral("+/--"), &Engine::ChangeSign },
            {} } },
        { { digit(4),
            digit(5),
            digit(6),
            { "BtMul", QStringLiteral("x"), [](Engine &e) { e.Operation(Engine::opMultiply); } },
            {},
            {} } },
        { { digit(1),
            digit(2),
            digit(3),
            { "BtSub", QStringLiteral("--"), [](Engine &e) { e.Operation(Engine::opSubtract); } },
            { "BtRes", QStringLiteral("="), &Engine::Equals },
            {} } },
        { { digit(0),
            {},
            { "BtVirgula", QStringLiteral(","), &Engine::Comma },
            { "BtSom", QStringLiteral("+"), [](Engine &e) { e.Operation(Engine::opAdd); } },
            {},
            {} } },
    } };
    for (int row = 0; row < int(rows.size()); ++row) {
        for (int column = 0; column < 6; ++column) {
            const Key &key = rows[row][column];
            // An empty entry in the table is a gap in the grid.
            if (!key.press)
                continue;
            auto *button = new QToolButton(this);
            const bool isDigit = key.name == nullptr;
            button->setObjectName(isDigit ? QStringLiteral("Bt") + key.caption : QString::fromLatin1(key.name));
            button->setText(key.caption);
            button->setFocusPolicy(Qt::NoFocus);
            const bool zero = isDigit && key.caption == u"0";
            // Columns are 35 apart and keys 31 wide, so the 0 key at 35 + 31 = 66 covers the gap
            // to its right.
            button->setGeometry(6 + column * 35, 146 + row * 34, zero ? 66 : 31, 31);
            if (isDigit)
                button->setProperty("tag", key.caption.toInt());
            // The action is copied into the connection because the table is gone once this method
            // returns.
            connect(button, &QToolButton::clicked, this, [this, press = key.press] {
                press(m_engine);
                refresh();
            });
        }
    }
}

void TFCalculadora::refresh()
{
    m_display->setText(m_engine.display());
    m_display->setStyleSheet(m_engine.displayNegative() ? QStringLiteral("color: red") : QStringLiteral("color: aqua"));
    m_memory->setVisible(m_engine.memoryShown());
    for (int i = 0; i < int(m_operators.size()); ++i)
        m_operators[i]->setVisible(m_engine.pendingOperator() == i + 1);
    m_fix2->setVisible(m_engine.decimalMode() == QNCalculatorEngine::dmFixed2);
    m_fix4->setVisible(m_engine.decimalMode() == QNCalculatorEngine::dmFixed4);
    m_tape->setPlainText(m_engine.tape().join(u'\n'));
    // Replacing the text resets the scroll position, so the view is moved back to the newest line.
    m_tape->verticalScrollBar()->setValue(m_tape->verticalScrollBar()->maximum());
}

void TFCalculadora::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    if (!text.isEmpty() && m_engine.KeyChar(text.front())) {
        refresh();
        event->accept();
        return;
    }
    // Escape is held back because QDialog would close the window on it.
    if (event->key() != Qt::Key_Escape)
        QDialog::keyPressEvent(event);
}

// A press on the display carries its value away.
bool TFCalculadora::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_display && event->type() == QEvent::MouseButtonPress)
        transport(true);
    return QDialog::eventFilter(watched, event);
}

// Puts the value's text on the clipboard and, from the display, drags it.
void TFCalculadora::transport(bool drag)
{
    // Takes the value, not the display: no thousands points and up to nine decimals whatever the
    // mode, so 1.234,50 travels as "1234,5".
    const QString text = m_engine.ValueText();
    QApplication::clipboard()->setText(text);
    if (!drag)
        return;
    auto *data = new QMimeData;
    data->setText(text);
    // Qt disposes of the drag object once the drag ends, and the drag owns the data. exec()
    // returns after the drop or a cancel.
    auto *dragging = new QDrag(m_display);
    dragging->setMimeData(data);
    dragging->exec(Qt::CopyAction);
}

// --- TQNCalculator

void TQNCalculator::Execute()
{
    // An open calculator is found by its object name and shown again, so that name must match the
    // one the constructor sets.
    QWidget *form = QNFunctions::FindOpenForm(QStringLiteral("FCalculadora"));
    if (!form) {
        form = new TFCalculadora(CalculatorState());
        // Closing deletes just the window; the number, memory and tape live on in the shared
        // engine.
        form->setAttribute(Qt::WA_DeleteOnClose);
    }
    form->show();
}
