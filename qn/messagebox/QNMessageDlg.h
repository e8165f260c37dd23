#pragma once

#include <QDialog>
#include <QFlags>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class Exception;
class QAbstractButton;
class QFontMetrics;

// The program's one message box: a modal dialog with Portuguese captions and
// buttons, an icon by kind and a chosen default button. Every text is first
// cleaned by RetiraMensagem. The dialog is shown through a replaceable handler
// so that tests can answer it without a human (see ScopedHandler).
namespace QNMessageDlg {

// Kind of message: gives the caption and the icon.
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Buttons, laid out left to right in this order.
enum TMsgDlgBtn {
    mbYes = 0x0001,
    mbNo = 0x0002,
    mbOK = 0x0004,
    mbCancel = 0x0008,
    mbAbort = 0x0010,
    mbRetry = 0x0020,
    mbIgnore = 0x0040,
    mbAll = 0x0080,
    mbNoToAll = 0x0100,
    mbYesToAll = 0x0200,
    mbHelp = 0x0400,
    mbClose = 0x0800,
};
Q_DECLARE_FLAGS(TMsgDlgButtons, TMsgDlgBtn)

// The answers (the dialog's result codes).
enum TModalResult {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrClose = 8,
    mrAll = 12,
    mrNoToAll = 13,
    mrYesToAll = 14,
};

// One message to show, as the handler receives it; the text is already cleaned.
struct MessageRequest
{
    QString text;
    TMsgDlgType kind = mtInformation;
    TMsgDlgButtons buttons;
    TMsgDlgBtn defaultButton = mbOK;
    int helpContext = 0;
    QString helpFile;
    int x = -1; // left edge, or -1
    int y = -1; // top edge, or -1; both -1: centred on the screen
    // The whole text of an error (the engine's codes and statement), behind
    // the "Detalhes" button; empty: no such button.
    QString detail = {};
};

// Cleans the text, shows it and answers the result code (compare with mrYes).
int MensagemDlg(const QString &msg, TMsgDlgType kind, TMsgDlgButtons buttons, int helpContext,
                TMsgDlgBtn defaultButton);

// The same at a position: X (Y) of 0 or more places the left (top) edge there.
int MensagemDlgPosHelp(const QString &msg, TMsgDlgType kind, TMsgDlgButtons buttons, int helpContext, int x, int y,
                       const QString &helpFile, TMsgDlgBtn defaultButton);

// Shows an error (Exception or a database error) as MensagemErro words it,
// with its whole text behind the "Detalhes" button when that says more.
int MensagemDlg(const Exception &error, TMsgDlgType kind, TMsgDlgButtons buttons, int helpContext,
                TMsgDlgBtn defaultButton);

// Removes the server's error prefixes and turns the database layer's messages
// about concurrent changes and duplicate keys into Portuguese sentences; an
// engine's error text (the "ISC ERROR MESSAGE:" layout) becomes the sentence
// MensagemErro gives for its kind.
QString RetiraMensagem(const QString &msg);

// The whole text of an engine's error, to keep behind "Detalhes" when the
// message shown is RetiraMensagem's sentence; empty for any other text.
QString DetalheMensagem(const QString &msg);

// The caption of a table for the messages ("PEDIDO" -> "Pedido"); without
// one, or when it answers empty, the table's name is used.
using TableCaptions = std::function<QString(const QString &table)>;
void SetTableCaptions(TableCaptions captions);

// The sentences RetiraMensagem gives.
QString RegistroAlterado(); // another user changed the record
QString RegistroExcluido(); // the record was deleted by another user
QString RegistroJaCadastrado(); // key violation

// What a user reads for an error, in Portuguese: a database error (FbError)
// by its kind: a key already used (naming the table by its caption), a
// reference to a missing row, a row changed or locked by another user, a
// value past a column's range or a text past its length (naming the field by
// its caption, and the limit); any other one "O banco de dados recusou a
// operação.", its text and statement left for "Detalhes". Any other error as
// its message. Cleaned by RetiraMensagem.
QString MensagemErro(const Exception &error);

// The dialog form. Esc answers with the cancel button's code (Cancel, else No,
// else OK, when among the buttons); the window's close box answers mrCancel.
class TMensagemForm : public QDialog
{
    Q_OBJECT
public:
    explicit TMensagemForm(QWidget *parent = nullptr);

    // The button answering Esc, or none.
    void setCancelButton(QAbstractButton *button) { m_cancelButton = button; }

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QAbstractButton *m_cancelButton = nullptr;
};

// Builds the dialog (not shown, centred on the screen); the caller owns it.
// A detail adds the "Detalhes" button that shows it below the message.
std::unique_ptr<TMensagemForm> CreateMensagemDialog(const QString &msg, TMsgDlgType kind, TMsgDlgButtons buttons,
                                                    TMsgDlgBtn defaultButton, const QString &detail = {});

// Average character size of a font: width of the 52 letters A-Z a-z divided
// by 52, and the line height.
QSize GetAveCharSize(const QFontMetrics &metrics);

// --- Who answers the messages ---

using Handler = std::function<int(const MessageRequest &)>;

// Shows the dialog modally and answers its result: the default handler.
int ShowDialog(const MessageRequest &request);

// Replaces the program-wide handler; an empty handler restores ShowDialog.
void SetHandler(Handler handler);

// Answers every message with the given handler for the lifetime of the
// object (tests); nests.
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

} // namespace QNMessageDlg

Q_DECLARE_OPERATORS_FOR_FLAGS(QNMessageDlg::TMsgDlgButtons)
