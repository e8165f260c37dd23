#pragma once

#include <QDate>
#include <QDialog>
#include <QFont>
#include <QObject>
#include <QVariant>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TQNCalcEdit;
class TQNDateEdit;
class TQNEdit;

// Registered, so that component text names the values; the names stay
// usable unqualified.
namespace QNInputQueryTypes {
Q_NAMESPACE

enum TInputType { itText, itNumericFloat, itNumericInteger, itDateTime };
Q_ENUM_NS(TInputType)

} // namespace QNInputQueryTypes

using QNInputQueryTypes::TInputType;
using enum QNInputQueryTypes::TInputType;

// The dialog of the input query: one text, number or date field.
class TFQNInputQueryEdit : public QDialog
{
    Q_OBJECT

public:
    explicit TFQNInputQueryEdit(QWidget *parent = nullptr);

    QLabel *const LInforme;
    QStackedWidget *const NCampos;
    TQNEdit *const edTexto;
    TQNCalcEdit *const edValor;
    TQNDateEdit *const edData;
    QPushButton *const OKBtn;
    QPushButton *const CancelBtn;

    // The field that gets the focus when the dialog shows.
    QLineEdit *comp() const { return m_comp; }
    void setComp(QLineEdit *field) { m_comp = field; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *m_comp = nullptr;
};

// Asks the user for one value in a modal dialog. The dialog is shown through
// a replaceable handler, so tests and scripts can answer it.
class TQNInputQuery : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString InputLabel READ inputLabel WRITE setInputLabel)
    Q_PROPERTY(QString InputMask READ inputMask WRITE setInputMask)
    Q_PROPERTY(QString TitleDialog READ titleDialog WRITE setTitleDialog)
    Q_PROPERTY(QFont InputFont READ inputFont WRITE setInputFont)
    Q_PROPERTY(QNInputQueryTypes::TInputType InputType READ inputType WRITE setInputType)

public:
    using QObject::QObject;

    TInputType inputType() const { return m_inputType; }
    void setInputType(TInputType type) { m_inputType = type; }
    // The caption above the field.
    const QString &inputLabel() const { return m_inputLabel; }
    void setInputLabel(const QString &label) { m_inputLabel = label; }
    // An edit mask for a text, a display format for a number.
    const QString &inputMask() const { return m_inputMask; }
    void setInputMask(const QString &mask) { m_inputMask = mask; }
    const QString &titleDialog() const { return m_titleDialog; }
    void setTitleDialog(const QString &title) { m_titleDialog = title; }
    const QFont &inputFont() const { return m_inputFont; }
    void setInputFont(const QFont &font) { m_inputFont = font; }
    // The answer of the last confirmed dialog.
    const QVariant &value() const { return m_value; }

    // Opens the dialog with `key` (the key that opened it) already typed;
    // answers whether it was confirmed.
    bool Execute(const QString &key = {});

    QString AsString() const; // for itText, else empty
    double AsInteger() const; // for itNumericInteger, else 0
    double AsFloat() const; // for itNumericFloat, else 0
    QDateTime AsDateTime() const; // for itDateTime, else the empty date

private:
    TInputType m_inputType = itText;
    QString m_inputLabel;
    QString m_inputMask;
    QString m_titleDialog = QStringLiteral("Informe...");
    QFont m_inputFont{ QStringLiteral("Courier New"), 9 };
    QVariant m_value;
};

namespace QNInputQuery {

// One question, as the handler receives it.
struct InputRequest
{
    TInputType type = itText;
    QString label;
    QString mask;
    QString title;
    QFont font;
    QString key;
};

// The answer, or none for a cancelled dialog.
using Handler = std::function<std::optional<QVariant>(const InputRequest &)>;

// Shows TFQNInputQueryEdit modally: the default handler.
std::optional<QVariant> ShowDialog(const InputRequest &request);

// Answers every input query with the handler for the lifetime of the object; nests.
class ScopedHandler
{
public:
    explicit ScopedHandler(Handler handler);
    ~ScopedHandler();
    ScopedHandler(const ScopedHandler &) = delete;
    ScopedHandler &operator=(const ScopedHandler &) = delete;

private:
    Handler m_previous;
};

} // namespace QNInputQuery
