#pragma once

#include <QFlags>
#include <QString>

#include <functional>

// What a message is (its kind, buttons and answers) and who answers it,
// without the dialog: the message service and the rules that word messages
// need QtCore only. The dialog (QNMessageDlg.h) is the box a program installs.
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

using Handler = std::function<int(const MessageRequest &)>;

// --- Who answers the messages ---

// Answers a message: the handler set (SetHandler, ScopedHandler), else the
// program's box (SetMessageBox). Without either (a program with no box
// installed) the text goes to the log and the answer is mrCancel, as when
// the box is closed.
int Answer(const MessageRequest &request);

// The handler set, or an empty one.
const Handler &CurrentHandler();

// Replaces the program-wide handler; an empty handler restores the box.
void SetHandler(Handler handler);

// The box that answers when no handler is set (the dialog:
// QNMessageDlg::InstallMessageBox).
void SetMessageBox(Handler box);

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
