/*
 * Lays out and runs the modal message box. The MensagemDlg functions clean the text, pack it into
 * a MessageRequest and pass it to answer, which uses the current handler or else ShowDialog; that
 * builds the form with CreateMensagemDialog and runs it. All positions are computed from the
 * form's font before any child is placed, and the detail part comes last because it extends the
 * finished form. The measured caption widths are shared by all boxes. A QApplication must exist
 * before any form is built.
 */
#include "qn/messagebox/QNMessageDlg.h"

#include "platform/Exception.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

namespace QNMessageDlg {

namespace {

// Marks "no icon": the value where custom pixmaps begin, so it equals none of the standard ones
// used in the tables.
constexpr QStyle::StandardPixmap NoGlyph = QStyle::SP_CustomBase;

struct KindInfo
{
    const char *caption; // UTF-8; empty: the application's title
    QStyle::StandardPixmap icon;
};

// Indexed directly by TMsgDlgType without a range check, so the rows must follow the values of
// that type and a new kind needs a row here.
constexpr std::array<KindInfo, 5> Kinds{ {
    { "Atenção", QStyle::SP_MessageBoxWarning },
    { "Erro", QStyle::SP_MessageBoxCritical },
    { "Informação", QStyle::SP_MessageBoxInformation },
    { "Confirmação", QStyle::SP_MessageBoxQuestion },
    { "", NoGlyph },
} };

struct ButtonInfo
{
    TMsgDlgBtn button;
    // Becomes the button's object name, by which it can be found whatever its caption.
    const char *name;
    const char *caption; // UTF-8
    // The code the dialog ends with; mrNone means a click does not close it.
    int result;
    QStyle::StandardPixmap glyph;
};

// In layout order.
constexpr std::array<ButtonInfo, 12> Buttons{ {
    { mbYes, "Yes", "&Sim", mrYes, QStyle::SP_DialogYesButton },
    { mbNo, "No", "&Não", mrNo, QStyle::SP_DialogNoButton },
    { mbOK, "OK", "OK", mrOk, QStyle::SP_DialogOkButton },
    { mbCancel, "Cancel", "&Cancela", mrCancel, QStyle::SP_DialogCancelButton },
    { mbAbort, "Abort", "&Abortar", mrAbort, QStyle::SP_DialogAbortButton },
    { mbRetry, "Retry", "&Repetir", mrRetry, QStyle::SP_DialogRetryButton },
    { mbIgnore, "Ignore", "&Ignorar", mrIgnore, QStyle::SP_DialogIgnoreButton },
    { mbAll, "All", "&Todos", mrAll, QStyle::SP_DialogYesToAllButton },
    { mbNoToAll, "NoToAll", "Não para &Todos", mrNoToAll, NoGlyph },
    { mbYesToAll, "YesToAll", "Sim &para Todos", mrYesToAll, NoGlyph },
    { mbHelp, "Help", "&Ajuda", mrNone, QStyle::SP_DialogHelpButton },
    { mbClose, "Close", "Fechar", mrClose, NoGlyph },
} };

constexpr int IconSize = 32;
// Used to measure the message, so that it wraps as the word-wrapped label will.
constexpr int TextFlags = Qt::TextWordWrap | Qt::TextExpandTabs;

// Measured caption widths per button (0: not yet), kept for the whole run.
std::array<int, Buttons.size()> g_captionWidths{};

// Rounds to the nearest whole number, halves away from zero: mulDiv(50, 7, 4) is 87.5, so 88. The
// product is formed as a double and cannot overflow an int.
int mulDiv(int number, int numerator, int denominator)
{
    return int(std::lround(double(number) * numerator / denominator));
}

// The answer may be a button that is not in the set: Abort with Retry gives mbOK. Then no button
// matches and Esc does nothing.
TMsgDlgBtn cancelButtonOf(TMsgDlgButtons buttons)
{
    if (buttons.testFlag(mbCancel))
        return mbCancel;
    return buttons.testFlag(mbNo) ? mbNo : mbOK;
}

// Dialog units and the sizes derived from them.
struct Metrics
{
    explicit Metrics(const QFontMetrics &fm)
    {
        // A dialog unit is a quarter of the average character width across and an eighth of its
        // height down. With 7 by 16 characters the margins are 14 and 16, a button is 88 by 28,
        // the spacings are 18 and 20, and buttons stand 7 apart.
        const QSize du = GetAveCharSize(fm);
        hMargin = mulDiv(8, du.width(), 4);
        vMargin = mulDiv(8, du.height(), 8);
        hSpacing = mulDiv(10, du.width(), 4);
        vSpacing = mulDiv(10, du.height(), 8);
        buttonWidth = mulDiv(50, du.width(), 4);
        buttonHeight = mulDiv(14, du.height(), 8);
        buttonSpacing = mulDiv(4, du.width(), 4);
    }

    int hMargin, vMargin, hSpacing, vSpacing, buttonWidth, buttonHeight, buttonSpacing;
};

// All buttons of a box share one width: startWidth or the widest caption among them, whichever is
// greater.
int widestCaption(const QFontMetrics &fm, TMsgDlgButtons buttons, int startWidth)
{
    int width = startWidth;
    for (std::size_t i = 0; i < Buttons.size(); ++i) {
        if (!buttons.testFlag(Buttons[i].button))
            continue;
        // Zero can mean "not measured" because the 8 pixels added make every stored width greater
        // than that. A width is measured once, with the metrics of the first box that shows the
        // button, and shares its index with Buttons.
        if (g_captionWidths[i] == 0) {
            const QString caption = QString::fromUtf8(Buttons[i].caption);
            g_captionWidths[i] = fm.boundingRect(QRect(), Qt::TextShowMnemonic, caption).width() + 8;
        }
        width = std::max(width, g_captionWidths[i]);
    }
    return width;
}

QPushButton *addButton(TMensagemForm *form, const ButtonInfo &info)
{
    // The form is the parent and deletes the button.
    auto *button = new QPushButton(QString::fromUtf8(info.caption), form);
    button->setObjectName(QLatin1String(info.name));
    QFont font = button->font();
    font.setPointSize(9);
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    button->setFont(font);
    if (info.glyph != NoGlyph)
        button->setIcon(form->style()->standardIcon(info.glyph));
    // A code of 0 (Help) leaves the dialog open.
    if (info.result != mrNone)
        QObject::connect(button, &QPushButton::clicked, form, [form, code = info.result] { form->done(code); });
    return button;
}

} // namespace

QSize GetAveCharSize(const QFontMetrics &metrics)
{
    // The divisor below is this string's length; the two must change together. Integer division
    // drops the fraction: 370 pixels give 7.
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return { metrics.horizontalAdvance(letters) / 52, metrics.height() };
}

// A title and a close box only, as a dialog's border has, also without an
// owner (a window manager gives an ownerless window minimise and maximise).
TMensagemForm::TMensagemForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    // Set in the constructor because CreateMensagemDialog measures with the form's font right
    // after creating it.
    QFont font = QApplication::font("QMessageBox");
    font.setPointSize(10);
    setFont(font);
}

// The close box ends here through QDialog's close event. The result is mrCancel even when the box
// has no Cancel button, so callers must expect a code they did not offer.
void TMensagemForm::reject()
{
    done(mrCancel);
}

void TMensagemForm::keyPressEvent(QKeyEvent *event)
{
    // Caught before QDialog, which would call reject and answer mrCancel. Clicking the button
    // gives its own code instead: Esc on a Yes/No box answers mrNo. The key is swallowed even when
    // there is no such button.
    if (event->matches(QKeySequence::Cancel)) {
        if (m_cancelButton)
            m_cancelButton->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

namespace {

// A "Detalhes" button under the others that shows or hides the detail below it.
void addDetail(TMensagemForm *form, const QString &detail)
{
    const QFontMetrics fm(form->font());
    const Metrics m(fm);
    // Starts from the form's present size, so the call must come after the layout is complete.
    // With 28 high buttons and a spacing of 20 the form grows by 48.
    const QSize closed(form->width(), form->height() + m.buttonHeight + m.vSpacing);
    // At least 50 average characters wide, so a short message does not squeeze the detail; the
    // form may then widen when it opens.
    const int detailWidth = std::max(closed.width() - 2 * m.hMargin, 50 * GetAveCharSize(fm).width());
    const QSize open(detailWidth + 2 * m.hMargin, closed.height() + 10 * fm.height() + m.vSpacing);

    auto *button = new QPushButton(QStringLiteral("&Detalhes"), form);
    button->setObjectName(QStringLiteral("Detalhes"));
    button->setCheckable(true);
    // Keeps this button from becoming the default when it gets the focus, so Enter stays with the
    // chosen button.
    button->setAutoDefault(false);
    button->setGeometry(m.hMargin, closed.height() - m.vMargin - m.buttonHeight, m.buttonWidth, m.buttonHeight);
    auto *text = new QPlainTextEdit(detail, form);
    text->setObjectName(QStringLiteral("Detalhe"));
    text->setReadOnly(true);
    text->setGeometry(m.hMargin, closed.height(), detailWidth, open.height() - closed.height() - m.vMargin);
    // Children made before the form is shown would appear with it; this keeps the detail closed at
    // first.
    text->hide();
    form->setFixedSize(closed);
    // The sizes are captured by value, as the locals are gone when the button is pressed.
    QObject::connect(button, &QPushButton::toggled, form, [form, text, closed, open](bool shown) {
        text->setVisible(shown);
        form->setFixedSize(shown ? open : closed);
    });
}

} // namespace

std::unique_ptr<TMensagemForm> CreateMensagemDialog(const QString &text, TMsgDlgType kind, TMsgDlgButtons buttons,
                                                    TMsgDlgBtn defaultButton, const QString &detail)
{
    // Done before measuring, so the measured text and the label's text have the same lines.
    const QString msg = LinhasMensagem(text);
    auto form = std::make_unique<TMensagemForm>();
    const QFontMetrics fm(form->font());
    const Metrics m(fm);
    const int buttonWidth = widestCaption(fm, buttons, m.buttonWidth);
    const KindInfo &kindInfo = Kinds[kind];
    const bool hasIcon = kindInfo.icon != NoGlyph;

    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect screenRect = screen->geometry();
    // Lines wrap at half the screen's width; the height of 0 is only a start, and the result has
    // the height needed.
    const QRect textRect = fm.boundingRect(QRect(0, 0, screenRect.width() / 2, 0), TextFlags, msg);
    const int iconTextWidth = textRect.width() + (hasIcon ? IconSize + m.hSpacing : 0);
    const int iconTextHeight = hasIcon ? std::max(textRect.height(), IconSize) : textRect.height();

    // Each button is one bit of the set: Yes with No counts 2, and at 88 wide and 7 apart the
    // group takes 183. Without the test for none the width would be minus one spacing.
    const int buttonCount = int(std::popcount(uint(buttons.toInt())));
    const int groupWidth = buttonCount == 0 ? 0 : buttonCount * buttonWidth + (buttonCount - 1) * m.buttonSpacing;

    const int clientWidth = std::max(iconTextWidth, groupWidth) + 2 * m.hMargin;
    const int clientHeight = iconTextHeight + m.buttonHeight + m.vSpacing + 2 * m.vMargin;
    // Fixed, because the children have absolute positions and no layout would move them.
    form->setFixedSize(clientWidth, clientHeight);
    form->move(screenRect.center() - QPoint(clientWidth / 2, clientHeight / 2));

    form->setWindowTitle(kind == mtCustom ? QGuiApplication::applicationDisplayName()
                                          : QString::fromUtf8(kindInfo.caption));

    if (hasIcon) {
        auto *image = new QLabel(form.get());
        image->setObjectName(QStringLiteral("Image"));
        image->setPixmap(form->style()->standardIcon(kindInfo.icon).pixmap(IconSize, IconSize));
        image->setGeometry(m.hMargin, m.vMargin, IconSize, IconSize);
    }

    auto *label = new QLabel(msg, form.get());
    label->setObjectName(QStringLiteral("Mensagem"));
    // Keeps a message containing "<" or "&" from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // What remains after taking the text from the total is the icon and its gap, or 0 without an
    // icon.
    int labelLeft = iconTextWidth - textRect.width() + m.hMargin;
    if (form->isRightToLeft())
        labelLeft = clientWidth - labelLeft - textRect.width();
    label->setGeometry(labelLeft, m.vMargin, textRect.width(), textRect.height());

    const TMsgDlgBtn cancelButton = cancelButtonOf(buttons);
    int x = (clientWidth - groupWidth) / 2;
    const int y = iconTextHeight + m.vMargin + m.vSpacing;
    // The order on screen is that of the table, whatever order the caller combined the flags in.
    for (const ButtonInfo &info : Buttons) {
        if (!buttons.testFlag(info.button))
            continue;
        QPushButton *button = addButton(form.get(), info);
        button->setGeometry(x, y, buttonWidth, m.buttonHeight);
        // A default button that is not in the set matches nothing here, so none is marked.
        if (info.button == defaultButton) {
            button->setDefault(true);
            button->setFocus();
        }
        if (info.button == cancelButton)
            form->setCancelButton(button);
        x += buttonWidth + m.buttonSpacing;
    }
    if (DetalheAcrescenta(msg, detail))
        addDetail(form.get(), detail);
    return form;
}

namespace {

// The box's own calls: the handler set (tests), else this dialog.
int answer(const MessageRequest &request)
{
    const Handler &handler = CurrentHandler();
    return handler ? handler(request) : ShowDialog(request);
}

} // namespace

int ShowDialog(const MessageRequest &request)
{
    const auto form
        = CreateMensagemDialog(request.text, request.kind, request.buttons, request.defaultButton, request.detail);
    // A negative coordinate keeps the centred one: x 0 with y -1 moves the box to the left edge at
    // its centred height.
    if (request.x >= 0 || request.y >= 0)
        form->move(request.x >= 0 ? request.x : form->x(), request.y >= 0 ? request.y : form->y());
    return form->exec();
}

int MensagemDlgPosHelp(const QString &msg, TMsgDlgType kind, TMsgDlgButtons buttons, int helpContext, int x, int y,
                       const QString &helpFile, TMsgDlgBtn defaultButton)
{
    // The values follow the order of MessageRequest's members; a member inserted there must be
    // added here too.
    const MessageRequest request{ RetiraMensagem(msg), kind, buttons, defaultButton, helpContext, helpFile, x, y };
    return answer(request);
}

int MensagemDlg(const Exception &error, TMsgDlgType kind, TMsgDlgButtons buttons, int helpContext,
                TMsgDlgBtn defaultButton)
{
    const QString text = MensagemErro(error);
    const QString detail = error.message() != text ? error.message() : QString();
    const MessageRequest request{ text, kind, buttons, defaultButton, helpContext, QString(), -1, -1, detail };
    return answer(request);
}

int MensagemDlg(const QString &msg, TMsgDlgType kind, TMsgDlgButtons buttons, int helpContext, TMsgDlgBtn defaultButton)
{
    MessageRequest request{ RetiraMensagem(msg), kind, buttons, defaultButton, helpContext, QString(), -1, -1 };
    // Taken from the original text: once cleaned, it no longer has the layout that DetalheMensagem
    // looks for.
    request.detail = DetalheMensagem(msg);
    return answer(request);
}

void InstallMessageBox()
{
    SetMessageBox(ShowDialog);
}

} // namespace QNMessageDlg
