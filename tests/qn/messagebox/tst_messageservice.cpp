#include "qn/messagebox/MessageService.h"

#include <QtTest>

using namespace QNMessageDlg;
using namespace Qt::StringLiterals;

// The message service without the box: linked with QtCore alone.
class tst_MessageService : public QObject
{
    Q_OBJECT

private slots:
    void answeredByTheFirstThatIsSet();
    void detailKeptApart();
};

// The service's own handler, else the program-wide handler, else the box
// the program installed; with none of them the text is logged and the
// answer is the closed box's, so a question is never taken as a Yes.
void tst_MessageService::answeredByTheFirstThatIsSet()
{
    TMessageService service;
    QTest::ignoreMessage(QtWarningMsg, "Registro já cadastrado");
    QCOMPARE(service.Mensagem(QStringLiteral("key violation"), mtError), int(mrCancel));
    QTest::ignoreMessage(QtWarningMsg, "Excluir?");
    QVERIFY(!service.Confirm(QStringLiteral("Excluir?"), mbYes));

    QStringList asked;
    SetMessageBox([&](const MessageRequest &request) {
        asked << u"box: "_s + request.text;
        return int(mrYes);
    });
    QVERIFY(service.Confirm(QStringLiteral("Excluir?"), mbNo));
    {
        ScopedHandler handler([&](const MessageRequest &request) {
            asked << u"handler: "_s + request.text;
            return int(mrNo);
        });
        QVERIFY(!service.Confirm(QStringLiteral("Salvar?"), mbYes));
        TMessageService own;
        own.setMessages([&](const MessageRequest &request) {
            asked << u"own: "_s + request.text;
            return int(mrOk);
        });
        QCOMPARE(own.Mensagem(QStringLiteral("ORA-20001: Cliente bloqueado"), mtWarning), int(mrOk));
    }
    QCOMPARE(service.Mensagem(QStringLiteral("Pronto"), mtInformation), int(mrYes));
    SetMessageBox({});
    QCOMPARE(asked,
             QStringList({ u"box: Excluir?"_s, u"handler: Salvar?"_s, u"own: Cliente bloqueado"_s, u"box: Pronto"_s }));
}

// A message with a technical text of its own: the text cleaned, the detail
// behind "Detalhes" as given, one OK button.
void tst_MessageService::detailKeptApart()
{
    TMessageService service;
    MessageRequest shown;
    service.setMessages([&](const MessageRequest &request) {
        shown = request;
        return int(mrOk);
    });
    QCOMPARE(service.MensagemDetalhada(u"ORA-20001: Sem conexão"_s, u"http://h:1/login: Connection refused"_s, mtError),
             int(mrOk));
    QCOMPARE(shown.text, u"Sem conexão"_s);
    QCOMPARE(shown.detail, u"http://h:1/login: Connection refused"_s);
    QCOMPARE(shown.kind, mtError);
    QCOMPARE(shown.buttons, TMsgDlgButtons(mbOK));
}

QTEST_GUILESS_MAIN(tst_MessageService)
#include "tst_messageservice.moc"
