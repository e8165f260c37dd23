/*
 * Tests the message box from its text rules up to the window on screen. CreateMensagemDialog()
 * gives a form that the tests open themselves and answer with keys, clicks or a close, while
 * MensagemDlg(), MensagemDlgPosHelp() and the service return only with the answer. For those,
 * whenModalShown() has to queue its inspection before the call, or a handler takes the request in
 * place of a window and records what reached it. The application name, the installed box and the
 * table captions are program-wide settings, made by the tests that need them.
 */
#include "platform/data/FbError.h"
#include "qn/messagebox/MessageService.h"
#include "qn/messagebox/QNMessageDlg.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QTimer>
#include <QtTest>

using namespace QNMessageDlg;

namespace {

// Gives each button as "name=caption", in the order seen on screen.
QStringList buttonNamesLeftToRight(const QWidget &form)
{
    QList<QPushButton *> buttons = form.findChildren<QPushButton *>();
    // findChildren() follows the object tree and not the layout, so the buttons are sorted by
    // position. Only x is compared, which suits forms whose buttons stand in one row, without
    // "Detalhes" below them.
    std::sort(buttons.begin(), buttons.end(), [](auto *a, auto *b) { return a->x() < b->x(); });
    QStringList names;
    for (const QPushButton *button : buttons)
        names << button->objectName() + QLatin1Char('=') + button->text();
    return names;
}

// Runs the dialog's modal loop; `inspect` gets the dialog once it is shown.
template<typename Inspect>
void whenModalShown(Inspect inspect)
{
    // The timer fires once the modal loop handles events, so this must be called before the call
    // that blocks. The lambda is copied, but locals it captured by reference must live until that
    // call returns.
    QTimer::singleShot(0, [inspect] {
        QWidget *dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        // The inspections send keys to the focus widget, and there is one only after the window
        // has become active.
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        inspect(dialog);
    });
}

} // namespace

class tst_QNMessageDlg : public QObject
{
    Q_OBJECT

private slots:
    void retiraMensagem_data();
    void retiraMensagem();
    void answers_data();
    void answers();
    void escWithoutCancelButtonKeepsTheDialogOpen();
    void captionsAndButtonOrder_data();
    void captionsAndButtonOrder();
    void defaultButtonNotRequested();
    void textWrapsAtHalfTheScreen();
    void shortTextKeepsIconHeight();
    void linesBreakAtEveryLineEnd_data();
    void linesBreakAtEveryLineEnd();
    void positionedDialogRunsModally();
    void handlerAnswersCleanedRequests();
    void serviceShowsTheKindItIsGiven_data();
    void serviceShowsTheKindItIsGiven();
    void detailBehindItsButton();
    void detailOnlyWhenItAddsSomething_data();
    void detailOnlyWhenItAddsSomething();
    void engineErrorsInPortuguese_data();
    void engineErrorsInPortuguese();
};

// Two kinds of rule are covered: a known prefix is cut out wherever it stands and the rest of the
// text is kept, while a known phrase replaces the whole message.
void tst_QNMessageDlg::retiraMensagem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QString rejected
        = QStringLiteral("As alterações foram Rejeitadas. Outro Usuário acabou de efetuar alterações neste registro !");
    // The blank after the colon goes with the prefix, so "x ORA-20001: y" leaves "x y" with a
    // single blank.
    QTest::newRow("prefix everywhere") << "ORA-20001: x ORA-20001: y"
                                       << "x y";
    QTest::newRow("other prefixes") << "ORA-20002: a ORA-20005: b"
                                    << "a b";
    QTest::newRow("prefix is case-sensitive") << "ora-20001: a"
                                              << "ora-20001: a";
    // The prefix counts only with its blank; without it, nothing is cut.
    QTest::newRow("prefix needs its blank") << "ORA-20001:a"
                                            << "ORA-20001:a";
    QTest::newRow("key violation") << "violation of PRIMARY or UNIQUE KEY constraint. KEY VIOLATION"
                                   << "Registro já cadastrado";
    // Unlike the prefixes, the phrase is found in any case, and nothing of the text around it
    // survives.
    QTest::newRow("key violation any case") << "Key Violation in table X"
                                            << "Registro já cadastrado";
    QTest::newRow("record deleted") << "Record/Key deleted."
                                    << "Registro atual foi excluído por outro usuário !";
    // Both phrases are present here, so the row fixes their order: the record changed by another
    // user is tested before the key violation.
    QTest::newRow("changed wins over key violation") << "Another user changed the record. key violation" << rejected;
    QTest::newRow("plain text untouched") << "Cliente não encontrado"
                                          << "Cliente não encontrado";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_QNMessageDlg::retiraMensagem()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(RetiraMensagem(text), expected);
}

// Each row gives the buttons, the default and one user action. Enter follows the default button,
// Esc follows the set of buttons, and the close box answers mrCancel whatever buttons there are.
void tst_QNMessageDlg::answers_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<TMsgDlgButtons>("buttons");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<QString>("action"); // a key, a button's name, or "close"
    QTest::addColumn<int>("expected");

    const TMsgDlgButtons yesNo = mbYes | mbNo;
    QTest::newRow("question Enter") << int(mtConfirmation) << yesNo << int(mbNo) << "Enter" << int(mrNo);
    // With no Cancel button, Esc on a question means No.
    QTest::newRow("question Esc") << int(mtConfirmation) << yesNo << int(mbNo) << "Esc" << int(mrNo);
    QTest::newRow("question Sim") << int(mtConfirmation) << yesNo << int(mbNo) << "Yes" << int(mrYes);
    // The close box is not the same as Esc: on this question Esc gives mrNo, while closing gives
    // mrCancel though no such button is shown.
    QTest::newRow("question close box") << int(mtConfirmation) << yesNo << int(mbNo) << "close" << int(mrCancel);
    QTest::newRow("save question Enter") << int(mtConfirmation) << yesNo << int(mbYes) << "Enter" << int(mrYes);
    // Making Yes the default changes what Enter answers but not Esc, which still gives No.
    QTest::newRow("save question Esc") << int(mtConfirmation) << yesNo << int(mbYes) << "Esc" << int(mrNo);
    QTest::newRow("warning Enter") << int(mtWarning) << TMsgDlgButtons(mbOK) << int(mbOK) << "Enter" << int(mrOk);
    // When OK is the only button, Esc answers with it.
    QTest::newRow("warning Esc") << int(mtWarning) << TMsgDlgButtons(mbOK) << int(mbOK) << "Esc" << int(mrOk);
    QTest::newRow("warning close box") << int(mtWarning) << TMsgDlgButtons(mbOK) << int(mbOK) << "close"
                                       << int(mrCancel);
    // A Cancel button takes Esc before No does, even with No as the default.
    QTest::newRow("yes/no/cancel Esc") << int(mtConfirmation) << (yesNo | mbCancel) << int(mbNo) << "Esc"
                                       << int(mrCancel);
    QTest::newRow("error cancel Esc") << int(mtError) << TMsgDlgButtons(mbCancel) << int(mbCancel) << "Esc"
                                      << int(mrCancel);
    QTest::newRow("retry Enter") << int(mtError) << (mbAbort | mbRetry | mbIgnore) << int(mbRetry) << "Enter"
                                 << int(mrRetry);
    // The action here is a button's object name, so it is clicked with the mouse and the default,
    // mbAll, has no say.
    QTest::newRow("yes to all") << int(mtConfirmation) << (mbYesToAll | mbNoToAll | mbAll) << int(mbAll) << "YesToAll"
                                << int(mrYesToAll);
    QTest::newRow("fechar") << int(mtInformation) << TMsgDlgButtons(mbClose) << int(mbClose) << "Enter" << int(mrClose);
}

void tst_QNMessageDlg::answers()
{
    QFETCH(int, kind);
    QFETCH(TMsgDlgButtons, buttons);
    QFETCH(int, defaultButton);
    QFETCH(QString, action);
    QFETCH(int, expected);

    const auto form
        = CreateMensagemDialog(QStringLiteral("Confirma?"), TMsgDlgType(kind), buttons, TMsgDlgBtn(defaultButton));
    // The spy is attached before the form opens, so that no finished signal can be missed.
    QSignalSpy finished(form.get(), &QDialog::finished);
    // open() shows the form modally but returns at once, so the test can act on it without a
    // nested loop.
    form->open();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // Keys are sent to the widget that holds the focus, as real typing would be, so the initial
    // focus is tested along with the key.
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);

    if (action == QLatin1String("Enter"))
        QTest::keyClick(focus, Qt::Key_Return);
    else if (action == QLatin1String("Esc"))
        QTest::keyClick(focus, Qt::Key_Escape);
    else if (action == QLatin1String("close"))
        form->close();
    else
        QTest::mouseClick(form->findChild<QPushButton *>(action), Qt::LeftButton);

    // One action must end the dialog exactly once; the signal's first argument is the result code.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), expected);
}

void tst_QNMessageDlg::escWithoutCancelButtonKeepsTheDialogOpen()
{
    const auto form = CreateMensagemDialog(QStringLiteral("Falhou"), mtError, mbAbort | mbRetry | mbIgnore, mbRetry);
    QSignalSpy finished(form.get(), &QDialog::finished);
    form->open();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // Abort, Retry and Ignore offer no Cancel, No or OK for Esc to stand for, so the key must not
    // pick one of them, not even the default Retry.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(finished.count(), 0);
    QVERIFY(form->isVisible());
}

void tst_QNMessageDlg::captionsAndButtonOrder_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<TMsgDlgButtons>("buttons");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("hasImage");
    QTest::addColumn<QStringList>("order");

    QTest::newRow("warning") << int(mtWarning) << TMsgDlgButtons(mbOK) << "Atenção" << true << QStringList{ "OK=OK" };
    QTest::newRow("error") << int(mtError) << TMsgDlgButtons(mbCancel) << "Erro" << true
                           << QStringList{ "Cancel=&Cancela" };
    // The buttons are requested as flags, which carry no order: No before Yes here still gives Yes
    // on the left.
    QTest::newRow("information") << int(mtInformation) << (mbNo | mbYes) << "Informação" << true
                                 << QStringList{ "Yes=&Sim", "No=&Não" };
    QTest::newRow("confirmation") << int(mtConfirmation) << (mbCancel | mbNo | mbYes) << "Confirmação" << true
                                  << QStringList{ "Yes=&Sim", "No=&Não", "Cancel=&Cancela" };
    // 0xFFF sets the twelve lowest flags, one for each caption listed, so this row fixes the whole
    // order from left to right.
    QTest::newRow("custom, every button")
        << int(mtCustom) << TMsgDlgButtons::fromInt(0xFFF) << "Título do programa" << false
        << QStringList{
               "Yes=&Sim",       "No=&Não",         "OK=OK",      "Cancel=&Cancela",         "Abort=&Abortar",
               "Retry=&Repetir", "Ignore=&Ignorar", "All=&Todos", "NoToAll=Não para &Todos", "YesToAll=Sim &para Todos",
               "Help=&Ajuda",    "Close=Fechar"
           };
}

void tst_QNMessageDlg::captionsAndButtonOrder()
{
    QFETCH(int, kind);
    QFETCH(TMsgDlgButtons, buttons);
    QFETCH(QString, title);
    QFETCH(bool, hasImage);
    QFETCH(QStringList, order);

    // A custom message has no caption of its own and takes the program's display name, which has
    // to be set before the form is built.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Título do programa"));
    // mbOK is passed as the default even in rows without an OK button; it must affect neither the
    // captions nor the order.
    const auto form = CreateMensagemDialog(QStringLiteral("Texto"), TMsgDlgType(kind), buttons, mbOK);
    QCOMPARE(form->windowTitle(), title);
    // A custom message has no icon, and then the label does not exist at all.
    QCOMPARE(form->findChild<QLabel *>(QStringLiteral("Image")) != nullptr, hasImage);
    QCOMPARE(form->findChild<QLabel *>(QStringLiteral("Mensagem"))->text(), QStringLiteral("Texto"));
    QCOMPARE(buttonNamesLeftToRight(*form), order);
    // A dialog's border: no minimise or maximise box, also without an owner.
    QVERIFY(!(form->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // testFlags() is true only if both flags are set: the window hints are chosen explicitly, and
    // the close box is among them.
    QVERIFY(form->windowFlags().testFlags(Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint));

    // Buttons share one width, fit their captions and stay inside the form.
    const QList<QPushButton *> all = form->findChildren<QPushButton *>();
    for (const QPushButton *button : all) {
        QCOMPARE(button->width(), all.first()->width());
        // The comparison is strict, so the longest caption still leaves some room in the shared
        // width.
        QVERIFY(button->fontMetrics().horizontalAdvance(button->text()) < button->width());
        QVERIFY(form->rect().contains(button->geometry()));
    }
}

void tst_QNMessageDlg::defaultButtonNotRequested()
{
    // The default asked for is not among the buttons, which is allowed: no button is marked as
    // default and none is added.
    const auto form = CreateMensagemDialog(QStringLiteral("?"), mtConfirmation, mbYes | mbNo, mbCancel);
    for (const QPushButton *button : form->findChildren<QPushButton *>())
        QVERIFY(!button->isDefault());
    QSignalSpy finished(form.get(), &QDialog::finished);
    form->open();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // The focus then falls on the first button, so Enter answers Yes although Cancel was the
    // default asked for.
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Yes"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(finished.at(0).at(0).toInt(), int(mrYes));
}

void tst_QNMessageDlg::textWrapsAtHalfTheScreen()
{
    // 200 words of eight characters, blank included, make 1600 characters, far too long for a
    // single line.
    const QString longText = QStringLiteral("palavra ").repeated(200);
    const auto form = CreateMensagemDialog(longText, mtInformation, mbOK, mbOK);
    const auto *label = form->findChild<QLabel *>(QStringLiteral("Mensagem"));
    const int halfScreen = QGuiApplication::primaryScreen()->geometry().width() / 2;
    // The wrapped text must come close to half the screen without passing it: on a screen 1920
    // wide the label may measure from 721 to 960.
    QVERIFY(label->width() <= halfScreen);
    QVERIFY(label->width() > halfScreen * 3 / 4);
    QVERIFY(label->height() >= 3 * label->fontMetrics().height());
    // Beyond the label's limit the form is allowed 32 pixels, the width of the icon, and a quarter
    // of its own width for the margins.
    QVERIFY(form->width() <= halfScreen + 32 + form->width() / 4);
    // Every line of the text fits the label.
    QCOMPARE(label->heightForWidth(label->width()) <= label->height(), true);
}

void tst_QNMessageDlg::shortTextKeepsIconHeight()
{
    const auto form = CreateMensagemDialog(QStringLiteral("Ok"), mtWarning, mbOK, mbOK);
    const auto *image = form->findChild<QLabel *>(QStringLiteral("Image"));
    const auto *label = form->findChild<QLabel *>(QStringLiteral("Mensagem"));
    const auto *ok = form->findChild<QPushButton *>(QStringLiteral("OK"));
    QCOMPARE(image->size(), QSize(32, 32));
    // One line of text is lower than the icon, so here the icon and not the label has to keep the
    // button down.
    QVERIFY(label->height() < 32);
    // bottom() and right() are the last pixels inside the icon, so being greater means that
    // nothing overlaps.
    QVERIFY(ok->y() > image->geometry().bottom());
    QVERIFY(label->x() > image->geometry().right());
}

void tst_QNMessageDlg::linesBreakAtEveryLineEnd_data()
{
    QTest::addColumn<QString>("fim");
    QTest::newRow("CR") << QStringLiteral("\r");
    QTest::newRow("CR LF") << QStringLiteral("\r\n");
    QTest::newRow("LF") << QStringLiteral("\n");
}

// A line ended by a bare carriage return, as the messages end theirs, is a
// line of its own in the box, tall enough for all of them.
void tst_QNMessageDlg::linesBreakAtEveryLineEnd()
{
    QFETCH(QString, fim);
    const QStringList linhas{ QStringLiteral("Este é o primeiro endereço da pessoa."),
                              QStringLiteral("Gostaria de marcar este enderço como Principal?") };
    // The same two lines are joined with the line end under test, so all the rows must lead to the
    // same label.
    const auto form = CreateMensagemDialog(linhas.join(fim), mtConfirmation, mbYes | mbNo, mbNo);
    const auto *label = form->findChild<QLabel *>(QStringLiteral("Mensagem"));
    // Splitting at the line feed alone shows that the ends were normalised: a carriage return left
    // over from CR LF would stay at the end of the first line and fail the comparison.
    QCOMPARE(label->text().split(u'\n'), linhas);
    QVERIFY(label->height() >= 2 * label->fontMetrics().lineSpacing());
    // The label must also be tall enough when its text wraps, not only for the two lines given.
    QVERIFY(label->heightForWidth(label->width()) <= label->height());
}

void tst_QNMessageDlg::positionedDialogRunsModally()
{
    // The starting values differ from each other and from the expected ones, so the checks below
    // fail if the inspection never ran.
    int top = -1;
    int left = -1;
    int centredTop = -2;
    whenModalShown([&](QWidget *dialog) {
        left = dialog->x();
        top = dialog->y();
        // The expected top is worked out while the dialog is open, since its height is known only
        // then.
        centredTop = QGuiApplication::primaryScreen()->geometry().center().y() - dialog->height() / 2;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    // The left edge is given as 100 and the top as -1, which asks for centring on that axis only.
    const int answer
        = MensagemDlgPosHelp(QStringLiteral("Excluir?"), mtConfirmation, mbYes | mbNo, 0, 100, -1, QString(), mbNo);
    QCOMPARE(answer, int(mrNo));
    QCOMPARE(left, 100);
    QCOMPARE(top, centredTop);
}

void tst_QNMessageDlg::handlerAnswersCleanedRequests()
{
    // The outer handler records what it gets, so the list shows both how a request is filled in
    // and which requests came to it.
    QList<MessageRequest> seen;
    ScopedHandler outer([&](const MessageRequest &request) {
        seen << request;
        return int(mrNo);
    });
    QCOMPARE(MensagemDlg(QStringLiteral("ORA-20001: Cliente bloqueado"), mtWarning, mbOK, 0, mbOK), int(mrNo));
    {
        // The inner handler takes over while its scope lasts; when it ends, the outer one answers
        // again, as the mrNo below shows.
        ScopedHandler inner([](const MessageRequest &) { return int(mrYes); });
        QCOMPARE(MensagemDlg(QStringLiteral("Salvar?"), mtConfirmation, mbYes | mbNo, 0, mbYes), int(mrYes));
    }
    QCOMPARE(MensagemDlgPosHelp(QStringLiteral("key violation"), mtError, mbCancel, 5, 10, 20,
                                QStringLiteral("ajuda.hlp"), mbCancel),
             int(mrNo));

    // Three messages were sent, but "Salvar?" went to the inner handler, so only two were recorded
    // here.
    QCOMPARE(seen.size(), 2);
    // The handler gets the text after RetiraMensagem() has worked on it: the prefix is gone, and
    // the key violation further down is already in Portuguese.
    QCOMPARE(seen[0].text, QStringLiteral("Cliente bloqueado"));
    QCOMPARE(seen[0].kind, mtWarning);
    QCOMPARE(seen[0].buttons, TMsgDlgButtons(mbOK));
    QCOMPARE(seen[0].defaultButton, mbOK);
    // MensagemDlg() takes no position, and the request says so with -1 on both axes.
    QCOMPARE(QPoint(seen[0].x, seen[0].y), QPoint(-1, -1));
    QCOMPARE(seen[1].text, QStringLiteral("Registro já cadastrado"));
    QCOMPARE(seen[1].helpContext, 5);
    QCOMPARE(seen[1].helpFile, QStringLiteral("ajuda.hlp"));
    QCOMPARE(QPoint(seen[1].x, seen[1].y), QPoint(10, 20));
}

void tst_QNMessageDlg::serviceShowsTheKindItIsGiven_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("icon");
    QTest::newRow("information") << int(mtInformation) << "Informação" << int(QStyle::SP_MessageBoxInformation);
    QTest::newRow("warning") << int(mtWarning) << "Atenção" << int(QStyle::SP_MessageBoxWarning);
    QTest::newRow("error") << int(mtError) << "Erro" << int(QStyle::SP_MessageBoxCritical);
}

// The message service's kind reaches the box shown: its caption and icon.
void tst_QNMessageDlg::serviceShowsTheKindItIsGiven()
{
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(int, icon);
    // Icons are compared as images of 32 by 32, the size the box uses, because two pixmaps cannot
    // be compared by content directly.
    const auto imagem = [](QStyle::StandardPixmap pixmap) {
        return QApplication::style()->standardIcon(pixmap).pixmap(32, 32).toImage();
    };
    // If the style drew both kinds alike, the icon check at the end could not tell them apart, so
    // this is ruled out first.
    QVERIFY(imagem(QStyle::SP_MessageBoxInformation) != imagem(QStyle::SP_MessageBoxWarning));
    QString shownTitle;
    QImage shownIcon;
    // Title and icon are copied out while the dialog is shown, because Mensagem() returns only
    // after it has been answered. The Enter that ends it gives the mrOk expected below.
    whenModalShown([&](QWidget *dialog) {
        shownTitle = dialog->windowTitle();
        shownIcon = dialog->findChild<QLabel *>(QStringLiteral("Image"))->pixmap().toImage();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    InstallMessageBox(); // as the program does
    QCOMPARE(TMessageService().Mensagem(QStringLiteral("Backup Efetuado com Sucesso !"), TMsgDlgType(kind)), int(mrOk));
    QCOMPARE(shownTitle, title);
    QCOMPARE(shownIcon, imagem(QStyle::StandardPixmap(icon)));
}

// An error's whole text waits behind "Detalhes", under the other buttons;
// without a detail there is no such button.
void tst_QNMessageDlg::detailBehindItsButton()
{
    // The detail has several lines and an empty one, to show that it is kept exactly as given and
    // not cleaned like the message.
    const QString detail = QStringLiteral("ISC ERROR CODE:335544665\n\nSTATEMENT:\nINSERT INTO CLIENTE");
    const auto form = CreateMensagemDialog(QStringLiteral("Registro já cadastrado"), mtError, mbOK, mbOK, detail);
    auto *button = form->findChild<QPushButton *>(QStringLiteral("Detalhes"));
    auto *text = form->findChild<QPlainTextEdit *>(QStringLiteral("Detalhe"));
    QVERIFY(button && text);
    const auto *ok = form->findChild<QPushButton *>(QStringLiteral("OK"));
    QVERIFY(button->y() > ok->geometry().bottom());
    QCOMPARE(text->toPlainText(), detail);
    // The form has to be shown first: a child of a hidden form is never visible, so the check
    // after this would prove nothing.
    form->show();
    QVERIFY(!text->isVisible());
    // The closed height is kept to show that the form grows for the detail and then returns to
    // exactly the same size.
    const int closedHeight = form->height();
    button->click();
    QVERIFY(text->isVisible());
    QVERIFY(form->height() > closedHeight);
    // The opened text must lie inside the enlarged form and not be cut off at its lower edge.
    QVERIFY(text->geometry().bottom() < form->height());
    button->click();
    QVERIFY(!text->isVisible());
    QCOMPARE(form->height(), closedHeight);

    const auto plain = CreateMensagemDialog(QStringLiteral("Falhou"), mtError, mbOK, mbOK);
    QVERIFY(!plain->findChild<QPushButton *>(QStringLiteral("Detalhes")));
}

void tst_QNMessageDlg::detailOnlyWhenItAddsSomething_data()
{
    QTest::addColumn<QString>("detail");
    QTest::addColumn<bool>("shown");
    // The message that every row's detail is compared with; detailOnlyWhenItAddsSomething() builds
    // its form with the same sentence, so the two must be changed together.
    const QString said = QStringLiteral("Preço máximo R$ 300,00 atingido.");
    QTest::newRow("the same") << said << false;
    // Extra blanks, a line end in place of a blank and a missing full stop do not count as saying
    // more.
    QTest::newRow("other blanks and ending") << QStringLiteral("  Preço máximo\r\nR$ 300,00 atingido  ") << false;
    QTest::newRow("other case") << QStringLiteral("PREÇO MÁXIMO R$ 300,00 ATINGIDO.") << false;
    QTest::newRow("blank") << QStringLiteral(" \n") << false;
    // Anything beyond the message counts, even just a code in front of it.
    QTest::newRow("a code before") << QStringLiteral("ORA-20001: Preço máximo R$ 300,00 atingido.") << true;
    // One digit is enough: 310,00 against 300,00 makes it another text, so the comparison must not
    // be loosened to a mere likeness.
    QTest::newRow("another value") << QStringLiteral("Preço máximo R$ 310,00 atingido.") << true;
    QTest::newRow("the statement after") << QStringLiteral(
        "Preço máximo R$ 300,00 atingido.\nSTATEMENT:\nUPDATE PEDIDO_ITEM")
                                         << true;
}

// "Detalhes" is offered only when its text says more than the message.
void tst_QNMessageDlg::detailOnlyWhenItAddsSomething()
{
    QFETCH(QString, detail);
    QFETCH(bool, shown);
    const auto form
        = CreateMensagemDialog(QStringLiteral("Preço máximo R$ 300,00 atingido."), mtWarning, mbOK, mbOK, detail);
    // Button and text are made together or not at all: without a useful detail they do not exist,
    // rather than being hidden.
    QCOMPARE(form->findChild<QPushButton *>(QStringLiteral("Detalhes")) != nullptr, shown);
    QCOMPARE(form->findChild<QPlainTextEdit *>(QStringLiteral("Detalhe")) != nullptr, shown);
}

// Each row gives the engine's codes and text, what is known of the refused field, and the sentence
// the user should read. The column, limit and caption stay empty where the error concerns no known
// field.
void tst_QNMessageDlg::engineErrorsInPortuguese_data()
{
    QTest::addColumn<qint64>("code");
    QTest::addColumn<QList<qint64>>("codes");
    QTest::addColumn<QString>("engineText");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("expected");

    // Overflow and truncation share the first code, so it cannot tell them apart alone; the second
    // code in the list and the engine's text differ.
    const QList<qint64> arith{ 335544321, 335544916 };
    QTest::newRow("overflow of a field")
        << qint64(335544321) << arith
        << "arithmetic exception, numeric overflow, or string truncation\n-numeric value is out of range"
        << "VL_TOTAL_LIQUIDO"
        << "21.474.836,47"
        << "Total líquido"
        << "O valor do campo \"Total líquido\" passa do limite de 21.474.836,47.";
    // Without a caption the column's own name is put in the sentence.
    QTest::newRow("overflow, no caption: the column")
        << qint64(335544321) << arith
        << "arithmetic exception, numeric overflow, or string truncation\n-numeric value is out of range"
        << "QTDE"
        << "999"
        << ""
        << "O valor do campo \"QTDE\" passa do limite de 999.";
    // With no column known, neither a field nor a limit can be named, and the sentence stays
    // general.
    QTest::newRow("overflow in the engine")
        << qint64(335544321) << arith
        << "arithmetic exception, numeric overflow, or string truncation\n-numeric value is out of range"
        << ""
        << ""
        << ""
        << "Um valor passa do limite que o banco de dados aceita.";
    // For a truncated text the limit is a number of characters, 60 here, and the sentence changes
    // with it; the actual length of 61 is not told.
    QTest::newRow("truncation")
        << qint64(335544321) << QList<qint64>{ 335544321, 335544914 }
        << "arithmetic exception, numeric overflow, or string truncation\n-string right truncation\n"
           "-expected length 60, actual 61"
        << "RAZAO_SOCIAL"
        << "60"
        << "Razão social"
        << "O campo \"Razão social\" aceita até 60 caracteres.";
    // Column and caption are empty, so the table can come only from the engine's text: PEDIDO is
    // found there and turned into "Pedidos".
    QTest::newRow("key violation names the table's caption")
        << qint64(335544665) << QList<qint64>{ 335544665 }
        << "violation of PRIMARY or UNIQUE KEY constraint \"PK_PEDIDO\" on table \"PEDIDO\"\n"
           "-Problematic key value is (\"ID_PEDIDO\" = -26021009000045)"
        << ""
        << ""
        << ""
        << "Registro já cadastrado em \"Pedidos\".";
    // A table with no caption is named as the engine names it.
    QTest::newRow("key violation, table without a caption")
        << qint64(335544665) << QList<qint64>{ 335544665 }
        << "violation of PRIMARY or UNIQUE KEY constraint \"PK_X\" on table \"XPTO\""
        << ""
        << ""
        << ""
        << "Registro já cadastrado em \"XPTO\".";
    QTest::newRow("reference")
        << qint64(335544466) << QList<qint64>{ 335544466 }
        << "violation of FOREIGN KEY constraint \"FK_ITEM\" on table \"PEDIDO_ITEM\""
        << ""
        << ""
        << ""
        << "O registro de \"Itens do pedido\" está ligado a outro que não existe, ou que ainda o usa.";
    // A lock conflict gives the sentence of RegistroAlterado(), so the row calls the function and
    // follows any change in its wording.
    QTest::newRow("lock conflict") << qint64(335544345) << QList<qint64>{ 335544345, 335544336 }
                                   << "lock conflict on no wait transaction\n-deadlock"
                                   << ""
                                   << ""
                                   << "" << RegistroAlterado();
    // An error of no known kind gets a general sentence, and the engine's English text stays out
    // of the message.
    QTest::newRow("anything else") << qint64(335544569) << QList<qint64>{ 335544569 }
                                   << "Dynamic SQL Error\n-SQL error code = -204\n-Table unknown\n-PEDIDOX"
                                   << ""
                                   << ""
                                   << ""
                                   << "O banco de dados recusou a operação.";
}

// Each kind of engine error in Portuguese, as an error and as the text a
// caller passed on; its codes, text and statement only under "Detalhes".
void tst_QNMessageDlg::engineErrorsInPortuguese()
{
    QFETCH(qint64, code);
    QFETCH(QList<qint64>, codes);
    QFETCH(QString, engineText);
    QFETCH(QString, column);
    QFETCH(QString, limit);
    QFETCH(QString, caption);
    QFETCH(QString, expected);
    // The lookup turns a table name into its caption; the empty string for any other table makes
    // the message fall back on the name itself.
    SetTableCaptions([](const QString &table) {
        return table == u"PEDIDO"     ? QStringLiteral("Pedidos")
            : table == u"PEDIDO_ITEM" ? QStringLiteral("Itens do pedido")
                                      : QString();
    });
    FbError error(code, -1, engineText, QStringLiteral("INSERT INTO \"PEDIDO\" (ID_PEDIDO) VALUES (?)"), codes);
    // The refused value is set only when a column is known, so the other rows test an error that
    // never had one.
    if (!column.isEmpty())
        error.setRefusedValue(column, limit);
    error.setCaption(caption);
    // The wording is checked on its own first and then through the service, which must arrive at
    // the same sentence.
    QCOMPARE(MensagemErro(error), expected);

    QList<MessageRequest> seen;
    TMessageService service;
    // The service's own handler takes the request, so no window opens and the text can be compared
    // apart from the detail.
    service.setMessages([&](const MessageRequest &request) {
        seen << request;
        return int(mrOk);
    });
    service.ShowError(error, mtWarning);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].text, expected);
    // What the sentence leaves out must not be lost: the detail keeps the engine's text and the
    // statement that failed.
    QVERIFY(seen[0].detail.contains(engineText));
    QVERIFY(seen[0].detail.contains(u"INSERT INTO"));

    // Passed on as text: worded by the kind the text shows (no field then).
    if (column.isEmpty()) {
        // A plain string carries no column, limit or caption, so only the rows without a column
        // can give the same sentence this way.
        service.Mensagem(error.message(), mtWarning);
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[1].text, expected);
        // The string passed on becomes the detail unchanged, while the message shown is the
        // Portuguese one.
        QCOMPARE(seen[1].detail, error.message());
    }
    // The captions are program-wide, so they are cleared for whatever runs next.
    SetTableCaptions({});
}

QTEST_MAIN(tst_QNMessageDlg)
#include "tst_qnmessagedlg.moc"
