#pragma once

#include <QDialog>
#include <QObject>
#include <QStringList>

#include <array>

class QLabel;
class QPlainTextEdit;
class QRadioButton;

// The desk calculator's state and keys, without widgets: the entry typed
// (decimal comma), the value, the accumulator and the pending operator, the
// memory, the display text and the paper tape.
class QNCalculatorEngine
{
    Q_GADGET
    Q_PROPERTY(DecimalMode DecimalMode READ decimalMode WRITE setDecimalMode)

public:
    enum Operator { opNone, opAdd, opSubtract, opMultiply, opDivide };
    enum DecimalMode { dmFixed2, dmFixed4, dmFree }; // "0,00", "0,0000", "Livre"
    Q_ENUM(DecimalMode)

    void Digit(int digit);
    void Comma();
    void Operation(Operator op);
    void Equals();
    void ClearAll(); // AC
    void ClearEntry(); // CE
    void ChangeSign(); // +/--
    void MemoryClear();
    void MemoryRecall();
    void MemoryAdd();
    void MemorySubtract();

    // A key typed on the keyboard (upper-cased): digits, "," or ".", + - * /,
    // "=" or Enter, C (AC), Backspace (CE), S (+/--), and M followed by C, R,
    // + or -. Answers whether the key is the calculator's.
    bool KeyChar(QChar key);

    // Twelve characters right-aligned, plus one for each "." and ",".
    const QString &display() const { return m_display; }
    bool displayNegative() const { return m_negative; }
    const QStringList &tape() const { return m_tape; }
    Operator pendingOperator() const { return m_operator; }
    bool memoryShown() const { return m_memoryShown; }
    DecimalMode decimalMode() const { return m_mode; }
    // Shows the value again with the mode's decimals.
    void setDecimalMode(DecimalMode mode);
    long double value() const { return m_value; }
    long double memory() const { return m_memory; }
    // The value as text, decimal comma: "-0,5".
    QString ValueText() const;

private:
    void show(bool typing);
    bool compute();
    void fail(const QString &display);
    void addToTape(const QString &suffix);
    long double entryValue() const;

    QString m_entry;
    long double m_value = 0;
    long double m_accumulator = 0;
    long double m_memory = 0;
    Operator m_operator = opNone;
    bool m_newNumber = true;
    bool m_memoryPrefix = false;
    bool m_memoryShown = false;
    DecimalMode m_mode = dmFree;
    QString m_display = QStringLiteral("           0");
    bool m_negative = false;
    QStringList m_tape;
};

// The program-wide calculator state, reset when the program starts.
QNCalculatorEngine &CalculatorState();

// The display of a value through the picture "ZZ.ZZZ.ZZZ.ZZ9,999999999": at
// most 12 digits, the decimals typed (typing) or those of the decimal mode;
// "        Erro" when the value has 11 or more integer digits.
struct CalculatorDisplay
{
    QString text;
    bool tooLong = false;
};
CalculatorDisplay FormatCalculatorDisplay(long double value, bool typing, const QString &entry,
                                          QNCalculatorEngine::DecimalMode mode);

// The calculator window: tape, display, decimal modes and keys; it stays on top.
class TFCalculadora : public QDialog
{
    Q_OBJECT

public:
    explicit TFCalculadora(QNCalculatorEngine &engine, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildKeys();
    void refresh();
    void transport(bool drag);

    QNCalculatorEngine &m_engine;
    QPlainTextEdit *m_tape;
    QLabel *m_display;
    QLabel *m_memory;
    std::array<QLabel *, 4> m_operators{};
    QLabel *m_fix2;
    QLabel *m_fix4;
    QRadioButton *m_fixed2;
    QRadioButton *m_fixed4;
    QRadioButton *m_free;
};

// The calculator component of the main form.
class TQNCalculator : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Shows the calculator (not modal), creating it when no form
    // "FCalculadora" is open.
    void Execute();
};
