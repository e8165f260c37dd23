/*
 * Asks for one value and keeps it as a variant that typed accessors read back. Execute packs the
 * component's settings into a request and gives it to the current handler or, when none is set, to
 * ShowDialog. That function picks one page of a three-page field stack by input type, fills in the
 * opening key, runs the dialog modally and reads the value from the same page. An empty optional
 * means cancelled all along this path, and the stored value then stays as it was.
 */
#include "qn/dialogs/QNInputQuery.h"

#include "platform/data/FormatFloat.h"
#include "qn/controls/edits/QNDateEdit.h"
#include "qn/controls/edits/QNEdit.h"
#include "qn/controls/edits/QNNumber.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>

namespace QNInputQuery {

namespace {

Handler &currentHandler()
{
    // Starts out empty, which Execute takes as the signal to call ShowDialog.
    static Handler handler;
    return handler;
}

// Puts the key into the field as if typed, with the caret after its first character.
void typeKey(MaskEdit &edit, const QString &key)
{
    // Without a key the field keeps its own content and caret.
    if (key.isEmpty())
        return;
    edit.setCursorPosition(0);
    edit.typeText(key);
    edit.setCursorPosition(1);
}

} // namespace

std::optional<QVariant> ShowDialog(const InputRequest &request)
{
    TFQNInputQueryEdit dialog(QApplication::activeWindow());
    dialog.setWindowTitle(request.title);
    dialog.LInforme->setText(request.label);
    // The page numbers 0, 1 and 2 follow the order in which the constructor adds the pages: text,
    // number, date. Changing one side alone would show a field other than the one filled and read
    // here.
    switch (request.type) {
    case itText:
        dialog.NCampos->setCurrentIndex(0);
        dialog.edTexto->setFont(request.font);
        if (!request.mask.isEmpty())
            dialog.edTexto->setEditMask(request.mask);
        typeKey(*dialog.edTexto, request.key);
        dialog.setComp(dialog.edTexto);
        break;
    case itNumericFloat:
    case itNumericInteger: {
        dialog.NCampos->setCurrentIndex(1);
        dialog.edValor->setFont(request.font);
        // The two numeric types share one field and differ only in this fallback format, which a
        // mask in the request replaces.
        const QString format = request.type == itNumericFloat ? MoneyFormat : QStringLiteral("########0");
        dialog.edValor->setDisplayFormat(request.mask.isEmpty() ? format : request.mask);
        if (!request.key.isEmpty()) {
            bool isInteger = false;
            // A digit becomes the starting value, so key "7" gives 7 with the caret behind it. A
            // key that is no integer, such as ",", starts the field at 0.
            const int number = request.key.toInt(&isInteger);
            dialog.edValor->setValue(isInteger ? number : 0);
            dialog.edValor->setCursorPosition(1);
        }
        dialog.setComp(dialog.edValor);
        break;
    }
    case itDateTime:
        dialog.NCampos->setCurrentIndex(2);
        dialog.edData->setFont(request.font);
        // The date is reset before the key is typed; the other order would overwrite the typed
        // key.
        dialog.edData->setDate(QDate());
        typeKey(*dialog.edData, request.key);
        dialog.setComp(dialog.edData);
        break;
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    switch (request.type) {
    case itText:
        return QVariant(dialog.edTexto->storedText());
    case itNumericFloat:
    case itNumericInteger:
        return QVariant(dialog.edValor->value());
    case itDateTime:
        // Dates leave the switch and use the final return, so every path returns a value.
        break;
    }
    return QVariant(dialog.edData->date());
}

// The exchange installs the new handler and saves the displaced one in a single step, which is
// what makes nesting work.
ScopedHandler::ScopedHandler(Handler handler)
    : m_previous(std::exchange(currentHandler(), std::move(handler)))
{
}

ScopedHandler::~ScopedHandler()
{
    currentHandler() = std::move(m_previous);
}

} // namespace QNInputQuery

// --- TFQNInputQueryEdit

namespace {

// A page of the field stack, named after the field it holds.
QWidget *addPage(QStackedWidget *stack, const char *name)
{
    auto *widget = new QWidget(stack);
    widget->setObjectName(QString::fromLatin1(name));
    stack->addWidget(widget);
    return widget;
}

} // namespace

// Members are initialised in the order the class declares them. NCampos must stay ahead of the
// three fields because addPage needs the stack, and the order of the fields sets the page indexes
// used by ShowDialog.
TFQNInputQueryEdit::TFQNInputQueryEdit(QWidget *parent)
    : QDialog(parent)
    , LInforme(new QLabel(QStringLiteral("Informe"), this))
    , NCampos(new QStackedWidget(this))
    , edTexto(new TQNEdit(addPage(NCampos, "Texto")))
    , edValor(new TQNCalcEdit(addPage(NCampos, "Valor")))
    , edData(new TQNDateEdit(addPage(NCampos, "Data")))
    , OKBtn(new QPushButton(QStringLiteral("&Ok"), this))
    , CancelBtn(new QPushButton(QStringLiteral("Cancela"), this))
{
    setObjectName(QStringLiteral("FQNInputQueryEdit"));
    setWindowTitle(QStringLiteral("Informe..."));
    setFixedSize(384, 74);
    QFont boldTahoma(QStringLiteral("Tahoma"), 8);
    boldTahoma.setBold(true);
    setFont(boldTahoma);

    LInforme->setObjectName(QStringLiteral("LInforme"));
    LInforme->setGeometry(8, 6, 368, 14);

    NCampos->setObjectName(QStringLiteral("NCampos"));
    NCampos->setGeometry(8, 22, 368, 22);
    edTexto->setObjectName(QStringLiteral("edTexto"));
    edValor->setObjectName(QStringLiteral("edValor"));
    edValor->setButtonVisible(false);
    edValor->setDisplayFormat(MoneyFormat);
    edData->setObjectName(QStringLiteral("edData"));
    for (QWidget *edit :
         { static_cast<QWidget *>(edTexto), static_cast<QWidget *>(edValor), static_cast<QWidget *>(edData) })
        edit->setGeometry(0, 0, 368, 21);

    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(222, 48, 75, 22);
    OKBtn->setDefault(true);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(301, 48, 75, 22);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    // Subtracting the dialog's own centre turns the screen's centre into a top-left corner. On a
    // 1920 x 1080 screen at the origin, (959, 539) less (191, 36) gives (768, 503). This relies on
    // the fixed size set above.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

// The field takes the focus with the caret where the key left it (once the
// dialog has given the focus to its first control).
void TFQNInputQueryEdit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_comp)
        return;
    m_comp->setFocus(Qt::OtherFocusReason);
    // The zero timer runs once the event loop is reached again, after the dialog's own focus
    // handling. The caret position is captured now because later focus changes may move it or
    // select the text. With the field as context object, the call is dropped if the field is
    // destroyed first.
    QTimer::singleShot(0, m_comp, [field = m_comp, cursor = m_comp->cursorPosition()] {
        field->setFocus(Qt::OtherFocusReason);
        field->deselect();
        field->setCursorPosition(cursor);
    });
}

// --- TQNInputQuery

bool TQNInputQuery::Execute(const QString &key)
{
    // The values are matched to the request's members by position. Label, mask and title are all
    // strings, so swapping two of them would still compile.
    const QNInputQuery::InputRequest request{ m_inputType, m_inputLabel, m_inputMask, m_titleDialog, m_inputFont, key };
    const QNInputQuery::Handler &handler = QNInputQuery::currentHandler();
    const std::optional<QVariant> answer = handler ? handler(request) : QNInputQuery::ShowDialog(request);
    if (!answer)
        return false;
    m_value = *answer;
    return true;
}

QString TQNInputQuery::AsString() const
{
    // The test uses the present input type, so changing the type after Execute makes this accessor
    // return an empty string even though the value is still stored.
    return m_inputType == itText ? m_value.toString() : QString();
}

double TQNInputQuery::AsInteger() const
{
    return m_inputType == itNumericInteger ? m_value.toDouble() : 0;
}

double TQNInputQuery::AsFloat() const
{
    return m_inputType == itNumericFloat ? m_value.toDouble() : 0;
}

QDateTime TQNInputQuery::AsDateTime() const
{
    // The date becomes a date-time at the start of that day. An empty date, or no answer yet,
    // gives an invalid date-time.
    return m_inputType == itDateTime ? m_value.toDate().startOfDay() : QDateTime();
}
