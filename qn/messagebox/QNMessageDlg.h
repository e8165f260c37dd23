#pragma once

#include "qn/messagebox/MessageKinds.h"
#include "qn/messagebox/MessageTexts.h"

#include <QDialog>
#include <QSize>
#include <QString>

#include <memory>

class QAbstractButton;
class QFontMetrics;

// The program's one message box: a modal dialog with Portuguese captions and
// buttons, an icon by kind and a chosen default button. Every text is first
// cleaned by RetiraMensagem. The dialog is shown through a replaceable handler
// so that tests can answer it without a human (see ScopedHandler).
namespace QNMessageDlg {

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

// Shows the dialog modally and answers its result: the program's box.
int ShowDialog(const MessageRequest &request);

// Makes the dialog the box that answers the message service (SetMessageBox):
// every program, through ProgramSetup::Apply, before its first screen.
void InstallMessageBox();

} // namespace QNMessageDlg
