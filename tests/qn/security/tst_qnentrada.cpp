/*
 * Drives the login dialog as a user would: types into its boxes, clicks its button and then looks
 * at the messages, the focus, the ini file and the keyring. A Fixture holds what outlives a
 * dialog, namely the storage with one user, the manager, the keyring and a temporary directory, so
 * a second dialog from the same Fixture can show what the first one left. Its dialog() configures,
 * loads and shows in that order. Two cases check where the company and branch lists open on the
 * screen, and the last one enters through the manager's own login call.
 */
#include "qn/security/QNEntrada.h"

#include "platform/core/IniFile.h"
#include "platform/core/PasswordVerifier.h"
#include "platform/data/MemTable.h"
#include "qn/controls/edits/QNDBLookupComboBox.h"
#include "qn/controls/edits/QNEdit.h"
#include "qn/security/QNMemSecurityData.h"
#include "qn/security/QNSecurityControlManager.h"
#include "qn/security/QNSenhaSalva.h"
#include "support/MessageAnswers.h"
#include "support/WindowManagerRun.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// A keyring in memory.
struct MemorySenha : TQNSenhaSalva
{
    // Points at the Fixture's keyring and owns nothing. Each dialog takes and destroys its own
    // MemorySenha, while the value stays behind for the next dialog; the pointed-to optional must
    // therefore outlive the dialog.
    std::optional<QString> *kept;
    explicit MemorySenha(std::optional<QString> *kept)
        : kept(kept)
    {
    }
    std::optional<QString> Ler() override { return *kept; }
    // Reports success unconditionally, so the tests here run only with a keyring that accepts the
    // password.
    bool Gravar(const QString &senha) override
    {
        *kept = senha;
        return true;
    }
    void Apagar() override { kept->reset(); }
};

// Builds an open table with an integer key and a text column. Keys count from 1 in the order of
// the names: { first, OUTRA } gives OUTRA key 2, which searchButtonAsksTheHost relies on. The
// parent owns the table.
MemTable *table(const QString &key, const QString &name, const QStringList &names, QObject *parent)
{
    auto *t = new MemTable(parent);
    t->fieldDefs().add(key, FieldType::Integer);
    t->fieldDefs().add(name, FieldType::String, 40);
    t->createTable();
    t->open();
    for (int i = 0; i < names.size(); ++i) {
        t->append();
        t->fieldByName(key).setValue(i + 1);
        t->fieldByName(name).setValue(names.at(i));
        t->post();
    }
    return t;
}

// Member order matters. The tables take the manager as parent, so it must be constructed before
// them, and the manager is destroyed before the data it points to. A dialog holds references into
// the Fixture and has to be declared after it.
struct Fixture
{
    QTemporaryDir dir;
    TQNMemSecurityData data;
    TQNSecurityControlManager manager;
    std::optional<QString> keyring;
    MemTable *empresas = table(u"ID_EMPRESA"_s, u"RAZSOC"_s, { u"TAVIMOR"_s, u"OUTRA"_s }, &manager);
    MemTable *filiais = table(u"ID_FILIAL"_s, u"SIGLA"_s, { u"MATRIZ"_s, u"RECIFE"_s }, &manager);

    // Both tables exist in either case; the flag decides whether the manager hears of them. With
    // false the dialog hides its company and branch boxes and asks for neither.
    explicit Fixture(bool tables)
    {
        manager.setSecurityData(&data);
        manager.setSystemName(u"VENDAS"_s);
        if (tables) {
            manager.setEmpresaTable(empresas);
            manager.setFilialTable(filiais);
            manager.setFieldNameIdEmpresa(u"ID_EMPRESA"_s);
            manager.setFieldNameEmpresa(u"RAZSOC"_s);
            manager.setFieldNameIdFilial(u"ID_FILIAL"_s);
            manager.setFieldNameFilial(u"SIGLA"_s);
        }
        TUser maria;
        maria.Login = u"MARIA"_s;
        // No system, terminal or timetable is stored in this Fixture, so MARIA is made free of
        // access times; otherwise a login would depend on rules that are not set up.
        maria.AccessFree = true;
        maria.Password = PasswordVerifier::make(u"Senha.minha"_s);
        // One action of her own, so that executeLoginDialogGivesACopy can tell a user returned
        // without actions from a user who had none to begin with.
        TUserAction action;
        action.name = u"actAdd"_s;
        maria.Actions = { action };
        data.SaveUser(maria);
    }

    QString ini() const { return dir.filePath(u"PROGRAMA.INI"_s); }

    // The ini name, keyring and terminal go in before LoadData, so that the boxes are filled from
    // the test's own sources and not from the machine's. The fixed terminal makes the outcome
    // independent of the host. Calling this twice gives two dialogs over the same file and
    // keyring.
    std::unique_ptr<TFQNEntrada> dialog()
    {
        auto d = std::make_unique<TFQNEntrada>(manager);
        d->setIniFileName(ini());
        d->setSenhaSalva(std::make_unique<MemorySenha>(&keyring));
        d->setTerminal({ u"10.0.0.5"_s, u"ESTACAO"_s });
        d->LoadData();
        d->show();
        return d;
    }

    // Gives the raw text, so a test can look for a password anywhere in the file and not just
    // under a known key. A file that cannot be opened reads as empty, which alone would satisfy a
    // "does not contain" check.
    QString iniText() const
    {
        QFile file(ini());
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    }
};

// Where the X server shows a window: its top-left corner on the screen.
QPoint naTela(WId janela)
{
    // Asks the xwininfo program instead of Qt, because Qt's idea of a position can differ from the
    // server's once a window manager has moved or framed the window. A program that does not start
    // or finish within ten seconds yields (-1, -1).
    QProcess xwininfo;
    xwininfo.start(u"xwininfo"_s, { u"-id"_s, QString::number(janela) });
    if (!xwininfo.waitForFinished(10000))
        return { -1, -1 };
    const QString texto = QString::fromLocal8Bit(xwininfo.readAllStandardOutput());
    // The minus sign is accepted because a window may stand partly left of or above the screen. A
    // line ending in "X:  300" gives 300; text without a match gives 0, since an empty capture
    // converts to 0.
    static const QRegularExpression x(u"Absolute upper-left X:\\s+(-?\\d+)"_s);
    static const QRegularExpression y(u"Absolute upper-left Y:\\s+(-?\\d+)"_s);
    return { x.match(texto).captured(1).toInt(), y.match(texto).captured(1).toInt() };
}

void type(TQNEdit *edit, const QString &text)
{
    // Clears first because a dialog may open with remembered entries. Key events then pass through
    // the box's own input handling, which is how "maria" becomes MARIA in the login box.
    edit->clear();
    QTest::keyClicks(edit, text);
}

} // namespace

class tst_QNEntrada : public QObject
{
    Q_OBJECT

private slots:
    void loginWithoutCompanyTables()
    {
        Fixture f(false);
        auto d = f.dialog();
        QVERIFY(!d->edEmpresa->isVisible() && !d->lblFilial->isVisible());
        QVERIFY(!d->chSavePassword->isVisible());
        QVERIFY(!d->bConsultaEmpresaFilial->isVisible());
        type(d->Usuario, u"maria"_s);
        type(d->Senha, u"Senha.minha"_s);
        // Only the login is upper-cased on typing. The password has to stay as typed, since its
        // check distinguishes case.
        QCOMPARE(d->Usuario->text(), u"MARIA"_s);
        QCOMPARE(d->Senha->text(), u"Senha.minha"_s); // as typed
        // Has to exist before the click, as it collects the messages shown from then on. An empty
        // list afterwards means the login went through without a message box.
        MessageAnswers answers;
        d->bLogin->click();
        QCOMPARE(answers.texts(), QStringList());
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QCOMPARE(d->user()->Login, u"MARIA"_s);
        // Opened after the login, so it reads what the dialog wrote on acceptance: the user name
        // is remembered, while no SENHA key may appear.
        const TIniFile ini(f.ini());
        QCOMPARE(ini.ReadString(u"LOGIN"_s, u"USUARIO"_s, {}), u"MARIA"_s);
        QVERIFY(!ini.ValueExists(u"LOGIN"_s, u"SENHA"_s));
    }

    // Each row spoils one thing and leaves the rest valid, so the message and the focused box
    // point to a single check. The wrong password differs from the right one in case alone.
    void refusalsKeepTheDialogOpen_data()
    {
        QTest::addColumn<bool>("chooseCompany");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no company") << false << u"MARIA"_s << u"Senha.minha"_s
                                    << u"A empresa e a Filial devem ser selecionadas !"_s << u"edEmpresa"_s;
        QTest::newRow("unknown") << true << u"JOSE"_s << u"Senha.minha"_s << u"Usuário não encontrado !"_s
                                 << u"Usuario"_s;
        QTest::newRow("wrong password") << true << u"MARIA"_s << u"SENHA.MINHA"_s << u"Senha Incorreta !"_s
                                        << u"Senha"_s;
    }
    void refusalsKeepTheDialogOpen()
    {
        QFETCH(bool, chooseCompany);
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Fixture f(true);
        auto d = f.dialog();
        // The focus comparison at the end needs a window that is really on the screen, so the test
        // waits for it before typing.
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        QVERIFY(d->edEmpresa->isVisible());
        if (chooseCompany) {
            // findText gives -1 for a name that is not in the list, and index -1 means no choice;
            // a misspelt name here would thus end in the "no company" message.
            d->edEmpresa->setCurrentIndex(d->edEmpresa->findText(u"TAVIMOR"_s));
            d->edFilial->setCurrentIndex(d->edFilial->findText(u"MATRIZ"_s));
        }
        type(d->Usuario, login);
        type(d->Senha, password);
        MessageAnswers answers;
        d->bLogin->click();
        QCOMPARE(answers.texts(), QStringList{ message });
        QVERIFY(d->isVisible());
        QVERIFY(!d->user());
        // Without a focused widget this compares an empty name, so the test fails with a readable
        // difference instead of dereferencing null.
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
        // The entries are remembered on acceptance only; a refused login must not even create the
        // file.
        QVERIFY(!QFile::exists(f.ini()));
    }

    void rememberedEntries_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("password saved") << true;
        QTest::newRow("not saved") << false;
    }
    // Logs in once with the box ticked or not, then opens a second dialog. Company, branch, user
    // and the tick come back in both cases, the password only if it was saved.
    void rememberedEntries()
    {
        QFETCH(bool, save);
        Fixture f(true);
        f.manager.setAllowSavePassword(true);
        // An older password is already in the keyring. Saving has to replace it and not saving has
        // to erase it; with an empty keyring the second case would pass even if nothing were
        // erased.
        f.keyring = u"antiga"_s;
        {
            // The inner scope destroys the first dialog before the second is made, so the values
            // can only travel through the ini file and the keyring.
            auto d = f.dialog();
            d->edEmpresa->setCurrentIndex(d->edEmpresa->findText(u"TAVIMOR"_s));
            d->edFilial->setCurrentIndex(d->edFilial->findText(u"RECIFE"_s));
            type(d->Usuario, u"MARIA"_s);
            type(d->Senha, u"Senha.minha"_s);
            d->chSavePassword->setChecked(save);
            MessageAnswers answers;
            d->bLogin->click();
            QCOMPARE(d->result(), int(QDialog::Accepted));
        }
        QCOMPARE(f.keyring, save ? std::optional(u"Senha.minha"_s) : std::nullopt);
        QVERIFY(!f.iniText().contains(u"Senha.minha"));
        // With the multiline option ^ matches at each line start. That way SALVAR_SENHA=1 is not
        // taken for a SENHA= entry, although it ends in the same letters.
        QVERIFY(!f.iniText().contains(QRegularExpression(u"^SENHA="_s, QRegularExpression::MultilineOption)));
        QVERIFY(f.iniText().contains(save ? u"SALVAR_SENHA=1"_s : u"SALVAR_SENHA=0"_s));

        auto again = f.dialog();
        QCOMPARE(again->edEmpresa->currentText(), u"TAVIMOR"_s);
        QCOMPARE(again->edFilial->currentText(), u"RECIFE"_s);
        QCOMPARE(again->Usuario->text(), u"MARIA"_s);
        QCOMPARE(again->chSavePassword->isChecked(), save);
        QCOMPARE(again->Senha->text(), save ? u"Senha.minha"_s : QString());
    }

    void searchButtonAsksTheHost()
    {
        Fixture f(true);
        // The host answers through the two references. Key 2 is OUTRA in the company table and
        // RECIFE in the branch table, the second name given to each in the Fixture.
        f.manager.setOnGetEmpresaFilial([](QObject *, int &idEmpresa, int &idFilial) {
            idEmpresa = 2;
            idFilial = 2;
        });
        auto d = f.dialog();
        QVERIFY(d->bConsultaEmpresaFilial->isVisible());
        // F5 is sent to whichever widget has the focus, and there is none until the window is
        // active.
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d.get()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        QCOMPARE(d->edEmpresa->currentText(), u"OUTRA"_s);
        QCOMPARE(d->edFilial->currentText(), u"RECIFE"_s);
    }

    // The company and branch lists open at their boxes, wherever the
    // frameless dialog stands.
    void listsOpenAtTheirBoxes()
    {
        Fixture f(true);
        auto d = f.dialog();
        // Moves the dialog away from the corner, so a list placed by coordinates relative to the
        // dialog would open visibly wrong instead of passing by chance.
        d->move(300, 200);
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        for (TQNDBLookupComboBox *caixa : { d->edEmpresa, d->edFilial }) {
            caixa->showPopup();
            QWidget *lista = caixa->view()->window();
            QTRY_VERIFY(lista->isVisible());
            const QRect naTela(caixa->mapToGlobal(QPoint(0, 0)), caixa->size());
            // Guards the test itself: if the move had no effect, the comparisons below would prove
            // little.
            QVERIFY2(naTela.left() > 300 && naTela.top() > 200,
                     qPrintable(u"%1,%2"_s.arg(naTela.left()).arg(naTela.top())));
            const QRect aberta = lista->frameGeometry();
            QVERIFY2(qAbs(aberta.left() - naTela.left()) <= 2,
                     qPrintable(u"%1 / %2"_s.arg(aberta.left()).arg(naTela.left())));
            // A list may drop below its box or cover it, so only contact is required. For a box
            // from 250 to 270 the list must start at 272 or above and end at 248 or below.
            QVERIFY2(
                aberta.top() <= naTela.bottom() + 2 && aberta.bottom() >= naTela.top() - 2,
                qPrintable(
                    u"%1-%2 / %3-%4"_s.arg(aberta.top()).arg(aberta.bottom()).arg(naTela.top()).arg(naTela.bottom())));
            caixa->hidePopup();
        }
    }

    // Under a window manager, which may place and frame the dialog itself:
    // the lists open at their boxes where the X server shows them. Run again
    // on a virtual display with openbox; skipped where those are missing.
    void listsOpenAtTheirBoxesUnderAWindowManager()
    {
        // Outside the special run the case hands itself over and returns, so the checks below run
        // only inside it.
        if (!WindowManagerRun::inside()) {
            WindowManagerRun::again(*this);
            return;
        }
        Fixture f(true);
        auto d = f.dialog();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        QTest::qWait(500); // the manager's placing
        const QPoint janela = naTela(d->winId());
        for (TQNDBLookupComboBox *caixa : { d->edEmpresa, d->edFilial }) {
            caixa->showPopup();
            QWidget *lista = caixa->view()->window();
            QTRY_VERIFY(lista->isVisible());
            QTest::qWait(200);
            // pos() is relative to the box's parent. The sum is a screen position because the
            // boxes are taken as standing directly on the dialog, whose corner the server
            // reported.
            const QRect box(janela + caixa->pos(), caixa->size());
            const QRect aberta(naTela(lista->winId()), lista->size());
            QVERIFY2(qAbs(aberta.left() - box.left()) <= 2 && aberta.top() <= box.bottom() + 2
                         && aberta.bottom() >= box.top() - 2,
                     qPrintable(u"%1 at %2,%3, its box at %4,%5"_s.arg(caixa->objectName())
                                    .arg(aberta.left())
                                    .arg(aberta.top())
                                    .arg(box.left())
                                    .arg(box.top())));
            caixa->hidePopup();
        }
    }

    // Through the manager: the user comes back without its own actions.
    void executeLoginDialogGivesACopy()
    {
        Fixture f(false);
        qputenv("TAVIMOR_HOME", f.dir.path().toLocal8Bit());
        f.manager.setOnGetDatabaseSessionId([](int &id) { id = 7; });
        f.manager.setLoginDialog(&TFQNEntrada::ExecuteLoginDialog);
        // Queued before ExecuteLogin because that call blocks in the dialog's own event loop. The
        // zero timer fires once that loop runs, when the dialog is the active modal widget and can
        // be filled in.
        QTimer::singleShot(0, [] {
            auto *d = qobject_cast<TFQNEntrada *>(QApplication::activeModalWidget());
            QVERIFY(d);
            d->setTerminal({ u"10.0.0.5"_s, u"ESTACAO"_s });
            type(d->Usuario, u"MARIA"_s);
            type(d->Senha, u"Senha.minha"_s);
            d->bLogin->click();
        });
        QVERIFY(f.manager.ExecuteLogin());
        QCOMPARE(f.manager.GetLoggedUser()->Login, u"MARIA"_s);
        QVERIFY(f.manager.GetLoggedUser()->Actions.empty());
        qunsetenv("TAVIMOR_HOME");
    }
};

QTEST_MAIN(tst_QNEntrada)
#include "tst_qnentrada.moc"
