/*
 * Drives the sales service-call dialogs and the rules behind them, each test row on a database
 * built anew. A test opens a dialog on the shared ScreenTestContext, enters values by key presses
 * or through the grid's model, clicks a button by its object name, and then checks the dialog's
 * result, the messages shown and the stored rows. Stored rows are read back by linha() inside the
 * screens' own transaction, so it sees posted rows that committedValue() must not see. That pair
 * of reads is how the tests tell "posted" from "committed".
 */
#include "AtendimentoDialogosFixture.h"
#include "support/FbTestDatabase.h"
#include "support/MessageAnswers.h"
#include "support/ScreenTestContext.h"

#include "client/sales/AtendimentoContatoCadastro.h"
#include "client/sales/AtendimentoTelefone.h"
#include "client/sales/AtendimentoTelefoneRegras.h"
#include "client/sales/ConsultaContato.h"
#include "client/sales/MotivoNaoVenda.h"

#include "platform/data/FbTransaction.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/edits/QNComboBox.h"
#include "qn/controls/edits/QNDBEdit.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The values of the first row of a query in the screens' transaction, as
// text joined by "|" ("<null>" for NULL).
QString linha(ScreenTestContext &db, const QString &sql)
{
    // Runs in the transaction the dialogs write to; a separate one would not see rows that were
    // posted but not committed.
    FbStatement consulta(db.context.transaction(), sql);
    consulta.open();
    QStringList valores;
    // Without a row the list stays empty and the result is empty text, which differs from a row
    // holding a single NULL ("<null>"). Expected texts rely on that difference.
    if (consulta.fetch())
        for (int i = 0; i < consulta.columnCount(); ++i)
            valores << (consulta.value(i).isNull() ? u"<null>"_s : consulta.value(i).toString());
    return valores.join(u'|');
}

// Types the text as key presses carrying each character (any character,
// where QTest::keyClicks takes ASCII only).
void digitar(QWidget *controle, const QString &texto)
{
    // Each character goes out as its own key press with no real key code, so a control has only
    // the event's text to judge by. sendEvent returns after the event is handled, so the caller
    // can read the control at once.
    for (const QChar c : texto) {
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(controle, &tecla);
    }
}

// botao is the button's object name, not its caption, and it has to exist in the dialog because
// the lookup's result is used directly. click() returns after the connected slots have run, so
// callers can check the outcome on the next line.
void pressionar(QDialog &dialogo, const char *botao)
{
    dialogo.findChild<QPushButton *>(QString::fromLatin1(botao))->click();
}

} // namespace

// The service call's four dialogs on a test database: the contact dialog's
// checks and rows, the contact picker, the outdated phones and the no-sale
// reasons. Nothing is committed by any of them.
class tst_AtendimentoDialogos : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenTestContext> m_db;

    // The order is a contract with preencher(): value i is typed into control i, so the value
    // lists read name, phone, phone type, e-mail, purpose.
    static const QStringList &camposContato()
    {
        static const QStringList campos
            = { u"dbNomeContato"_s, u"dbNR_TELEFONE"_s, u"dbTP_TELEFONE"_s, u"dbEMAIL"_s, u"dbTP_FINALIDADE_EMAIL"_s };
        return campos;
    }

    // Types the values into the contact dialog, one per control of camposContato().
    static void preencher(TFCadastroContatoAtendimento &dialogo, const QStringList &valores)
    {
        // The loop follows the values, not the controls. A shorter list leaves the remaining
        // controls untouched, as with { "ana", "4733334444" }, which stops before the phone type;
        // a list may not hold more than five values.
        for (qsizetype i = 0; i < valores.size(); ++i) {
            QWidget *controle = dialogo.findChild<QWidget *>(camposContato().at(i));
            // A combo box is set by picking the entry instead of typing. findText() answers -1 for
            // a text that is not in the list, which leaves nothing selected.
            if (auto *lista = qobject_cast<TQNDBComboBox *>(controle)) {
                lista->setCurrentIndex(lista->findText(valores[i]));
                continue;
            }
            controle->setFocus();
            QTest::keyClicks(controle, valores[i]);
        }
        // Gives the last control a focus change as well, as the earlier ones get when the next
        // edit takes the focus. It also means that every filled dialog starts its button click
        // with the focus on the name.
        dialogo.findChild<QWidget *>(u"dbNomeContato"_s)->setFocus();
    }

private slots:
    // Qt Test calls this before each data row, not once per function, so the counts and keys the
    // tests expect never depend on an earlier row.
    void init()
    {
        m_db = std::make_unique<ScreenTestContext>();
        m_db->run(AtendimentoDialogosFixture);
    }
    // The dialogs are locals of the test functions and are gone by now, so the context they refer
    // to outlives them.
    void cleanup() { m_db.reset(); }

    // The OK's checks in their order: each row leaves out the first value
    // of the ones before it, or spoils the e-mail (EMailValido's table).
    void verificaContato_data()
    {
        QTest::addColumn<QStringList>("valores"); // name, phone, type, e-mail, purpose
        // Empty text here and in "campo" stands for values that are accepted.
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("campo");
        const QStringList bons = { u"ANA"_s, u"4733334444"_s, u"CELULAR"_s, u"ana@loja.com"_s, u"COMPRA"_s };
        // Copies the good values and replaces one, so a row built with it differs from an accepted
        // contact in a single place. The index follows the order of the columns above: 0 is the
        // name, 4 the purpose.
        auto com = [&](int indice, const QString &valor) {
            QStringList valores = bons;
            valores[indice] = valor;
            return valores;
        };
        const QString invalido = u"O E-mail informado é inválido."_s;
        QTest::newRow("all given") << bons << QString() << QString();
        // All five values are a single blank. Blanks count as missing, and of five possible
        // refusals only the name's is reported.
        QTest::newRow("nothing: the name first")
            << QStringList(5, u" "_s) << u"O nome do contato é obrigatório."_s << u"DS_NOME"_s;
        QTest::newRow("phone before its type") << QStringList{ u"ANA"_s, u"  "_s, QString(), QString(), QString() }
                                               << u"Telefone deve ser preenchido."_s << u"NUMERO"_s;
        QTest::newRow("phone type") << com(2, u" "_s) << u"Tipo do telefone deve ser preenchido."_s << u"TP_TELEFONE"_s;
        // The e-mail and its purpose are both missing here; the e-mail is the one reported.
        QTest::newRow("e-mail before its purpose")
            << QStringList{ u"ANA"_s, u"4733334444"_s, u"FAX"_s, QString(), QString() }
            << u"É obrigatório preencher o E-mail."_s << u"DS_EMAIL"_s;
        QTest::newRow("e-mail starting with @") << com(3, u"@loja.com"_s) << invalido << u"DS_EMAIL"_s;
        QTest::newRow("e-mail without @") << com(3, u"ana.loja.com"_s) << invalido << u"DS_EMAIL"_s;
        QTest::newRow("no dot after @") << com(3, u"ana@lojacom"_s) << invalido << u"DS_EMAIL"_s;
        QTest::newRow("one character before the dot") << com(3, u"ana@l.com"_s) << invalido << u"DS_EMAIL"_s;
        // The dot is looked for after the "@", so the one in "a.na" does not help.
        QTest::newRow("dot of the name, none after @") << com(3, u"a.na@loja"_s) << invalido << u"DS_EMAIL"_s;
        QTest::newRow("one before @, two before the dot") << com(3, u"a@lo.c"_s) << QString() << QString();
        QTest::newRow("blanks around it") << com(3, u" a@lo.com "_s) << QString() << QString();
        // Two faults at once: the malformed e-mail is reported ahead of the empty purpose, so the
        // form of the address is checked before the next field is looked at.
        QTest::newRow("invalid e-mail before the purpose")
            << QStringList{ u"ANA"_s, u"4733334444"_s, u"FAX"_s, u"ana@l.com"_s, QString() } << invalido
            << u"DS_EMAIL"_s;
        QTest::newRow("purpose") << com(4, u" "_s) << u"Modalidade do e-mail deve ser preenchido."_s
                                 << u"TP_FINALIDADE"_s;
        // Texts beyond their columns.
        const QString enorme(10000, u'A');
        QTest::newRow("name of 10,000 characters")
            << com(0, enorme) << u"O nome do contato deve ter no máximo 250 caracteres."_s << u"DS_NOME"_s;
        // The limit is inclusive: exactly 250 characters pass.
        QTest::newRow("name on the column's size") << com(0, QString(250, u'A')) << QString() << QString();
        QTest::newRow("phone of 10,000 digits")
            << com(1, QString(10000, u'4')) << u"O telefone deve ter no máximo 250 caracteres."_s << u"NUMERO"_s;
        QTest::newRow("phone type too long")
            << com(2, enorme) << u"O tipo do telefone deve ter no máximo 255 caracteres."_s << u"TP_TELEFONE"_s;
        // 9,990 letters plus the nine characters of "@loja.com" make 9,999. The address is well
        // formed, so its length is the one thing left to refuse.
        QTest::newRow("e-mail too long") << com(3, QString(9990, u'a') + u"@loja.com"_s)
                                         << u"O e-mail deve ter no máximo 250 caracteres."_s << u"DS_EMAIL"_s;
        // The purpose and the phone type have a limit of 255, against 250 for the name, the phone
        // and the e-mail.
        QTest::newRow("purpose too long")
            << com(4, enorme) << u"A modalidade do e-mail deve ter no máximo 255 caracteres."_s << u"TP_FINALIDADE"_s;
    }

    void verificaContato()
    {
        QFETCH(QStringList, valores);
        QFETCH(QString, mensagem);
        QFETCH(QString, campo);
        const auto recusa
            = AtendimentoTelefoneRegras::VerificaContato(valores[0], valores[1], valores[2], valores[3], valores[4]);
        // No refusal is turned into empty text, so accepted and refused rows share the same two
        // comparisons.
        QCOMPARE(recusa ? recusa->mensagem : QString(), mensagem);
        QCOMPARE(recusa ? recusa->campo : QString(), campo);
    }

    // Only "-", ".", digits, "@", ASCII letters and "_" reach the e-mail,
    // in lower case.
    void emailKeyFilter_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("texto");
        QTest::newRow("address") << u"Ana_B-2@Loja.com"_s << u"ana_b-2@loja.com"_s;
        // The "ã", the blank and the "ç" are dropped one by one and the rest is kept: "joão ç"
        // leaves "joo".
        QTest::newRow("cedilla and blank dropped") << u"joão ç@x.com"_s << u"joo@x.com"_s;
        QTest::newRow("other signs dropped") << u"a+b!#%&*(),;:<>?/\"'c@d.e"_s << u"abc@d.e"_s;
    }

    void emailKeyFilter()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, texto);
        TFCadastroContatoAtendimento dialogo(m_db->context, 1);
        dialogo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
        dialogo.dbEMAIL->setFocus();
        // The rows contain "ã" and "ç", which is why digitar() is used here instead of
        // QTest::keyClicks.
        digitar(dialogo.dbEMAIL, digitado);
        QCOMPARE(dialogo.dbEMAIL->text(), texto);
    }

    // The new contact's module without widgets: its refusal, then the four
    // rows posted keyed, linked and marked for the send, nothing committed.
    void contatoPeloModulo()
    {
        // Abrir() comes first: it leaves the module in editing state, and the field assignments
        // further down depend on that.
        TCadastroContatoAtendimentoDados dados(m_db->context, 1);
        dados.Abrir();
        QVERIFY(dados.Editando());
        // The fallback is an empty refusal, so a missing one fails the comparison instead of
        // reading an empty optional.
        QCOMPARE(dados.Verificar().value_or(TelefoneEmailRegras::TRecusa{}).mensagem,
                 u"O nome do contato é obrigatório."_s);
        dados.TContatoDados().fieldByName(u"DS_NOME").setAsString(u"ANA"_s);
        dados.TContatoTelefone().fieldByName(u"NUMERO").setAsString(u"4733334444"_s);
        dados.TContatoTelefone().fieldByName(u"TP_TELEFONE").setAsString(u"FAX"_s);
        dados.TContatoEmail().fieldByName(u"DS_EMAIL").setAsString(u"ana@loja.com"_s);
        dados.TContatoEmail().fieldByName(u"TP_FINALIDADE").setAsString(u"NFE"_s);
        // An empty answer means nothing is refused; only then is Gravar() called.
        QVERIFY(!dados.Verificar());
        dados.Gravar();
        const QString id = QString::number(dados.IdContato());
        QVERIFY(dados.IdContato() != 0);
        // The inner joins make this one check cover four tables: if the contact, link, phone or
        // e-mail row were missing, no row would come back and linha() would give empty text. The 1
        // in the expected text is the customer passed to the constructor, and each -1 is a row's
        // marker for the send.
        QCOMPARE(linha(*m_db,
                       u"SELECT C.DS_NOME, C.ID_SINCRONISMO, L.ID_PESSOA, L.ID_SINCRONISMO, T.NUMERO, "
                       u"T.ID_SINCRONISMO, E.DS_EMAIL, E.ID_SINCRONISMO FROM CONTATO C "
                       u"JOIN CLIENTE_CONTATO L ON L.ID_CONTATO = C.ID_CONTATO "
                       u"JOIN TELEFONE T ON T.ID_CONTATO = C.ID_CONTATO "
                       u"JOIN ENDERECO_EMAIL E ON E.ID_CONTATO = C.ID_CONTATO WHERE C.ID_CONTATO = "_s
                           + id),
                 u"ANA|-1|1|-1|4733334444|-1|ana@loja.com|-1"_s);
        QCOMPARE(m_db->committedValue(u"SELECT COUNT(*) FROM CONTATO WHERE ID_CONTATO = "_s + id).toInt(), 0);
    }

    // Through the dialog: the refusal shown, the focus on its control, the
    // dialog open and nothing posted.
    void contatoRecusado_data()
    {
        QTest::addColumn<QStringList>("valores");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        // With no values preencher() types nothing, so OK meets the dialog as it was opened.
        QTest::newRow("no name") << QStringList{} << u"O nome do contato é obrigatório."_s << u"dbNomeContato"_s;
        QTest::newRow("no phone type") << QStringList{ u"ana"_s, u"4733334444"_s }
                                       << u"Tipo do telefone deve ser preenchido."_s << u"dbTP_TELEFONE"_s;
        QTest::newRow("invalid e-mail") << QStringList{ u"ana"_s, u"4733334444"_s, u"FAX"_s, u"ana@l.com"_s }
                                        << u"O E-mail informado é inválido."_s << u"dbEMAIL"_s;
        QTest::newRow("no purpose") << QStringList{ u"ana"_s, u"4733334444"_s, u"FAX"_s, u"ana@lo.com"_s }
                                    << u"Modalidade do e-mail deve ser preenchido."_s << u"dbTP_FINALIDADE_EMAIL"_s;
    }

    void contatoRecusado()
    {
        QFETCH(QStringList, valores);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        TFCadastroContatoAtendimento dialogo(m_db->context, 1);
        dialogo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
        // QApplication::focusWidget() answers null unless a window of the application is active,
        // and the focus check below needs the widget.
        dialogo.activateWindow();
        preencher(dialogo, valores);
        // Created after the typing and before the click, so the texts it holds are those OK
        // causes.
        MessageAnswers respostas;
        pressionar(dialogo, "bOk");
        QCOMPARE(respostas.texts(), QStringList{ mensagem });
        QVERIFY(dialogo.isVisible());
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), foco);
        // IdContato() stays 0 until a contact is saved, and the count of 2 below is the fixture's
        // own contacts.
        QCOMPARE(dialogo.IdContato(), 0);
        QCOMPARE(linha(*m_db, u"SELECT COUNT(*) FROM CONTATO"_s), u"2"_s);
    }

    // OK writes the four rows in the screens' transaction, commits nothing,
    // and answers the new contact's key.
    void contatoGravado()
    {
        TFCadastroContatoAtendimento dialogo(m_db->context, 1);
        dialogo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
        preencher(dialogo, { u"maria da silva"_s, u"47999998888"_s, u"CELULAR"_s, u"Maria@Loja.com"_s, u"NFE"_s });
        // The mask shows two digits in brackets, four before the hyphen and the rest after it, so
        // eleven digits read "(47)9999-98888". The phone row below holds the plain digits.
        QCOMPARE(dialogo.dbNR_TELEFONE->text(), u"(47)9999-98888"_s);
        MessageAnswers respostas;
        pressionar(dialogo, "bOk");
        QCOMPARE(respostas.texts(), QStringList());
        QCOMPARE(dialogo.result(), int(QDialog::Accepted));
        const qint64 id = dialogo.IdContato();
        // A contact saved here gets a negative key; the phone and e-mail keys are checked for the
        // same sign below.
        QVERIFY(id < 0);
        const QString chave = QString::number(id);
        QCOMPARE(linha(*m_db,
                       u"SELECT DS_NOME, ID_SINCRONISMO, CAMPOS_ALTERADOS, TP_STATUS FROM CONTATO "
                       u"WHERE ID_CONTATO = "_s
                           + chave),
                 u"MARIA DA SILVA|-1|S|<null>"_s);
        QCOMPARE(linha(*m_db, u"SELECT ID_PESSOA, ID_SINCRONISMO FROM CLIENTE_CONTATO WHERE ID_CONTATO = "_s + chave),
                 u"1|-1"_s);
        // The key is reduced to its sign because its value is not known in advance. Unlike the
        // contact's row, the phone's and the e-mail's leave CAMPOS_ALTERADOS null.
        QCOMPARE(linha(*m_db,
                       u"SELECT NUMERO, TP_TELEFONE, ID_ENDERECO, CAMPOS_ALTERADOS, TP_STATUS, ID_SINCRONISMO, "
                       u"IIF(ID_TELEFONE < 0, 'NEG', 'POS') FROM TELEFONE WHERE ID_CONTATO = "_s
                           + chave),
                 u"47999998888|CELULAR|<null>|<null>|<null>|-1|NEG"_s);
        QCOMPARE(linha(*m_db,
                       u"SELECT DS_EMAIL, TP_FINALIDADE, ID_ENDERECO, CAMPOS_ALTERADOS, TP_STATUS, "
                       u"ID_SINCRONISMO, IIF(ID_ENDERECO_EMAIL < 0, 'NEG', 'POS') FROM ENDERECO_EMAIL "
                       u"WHERE ID_CONTATO = "_s
                           + chave),
                 u"maria@loja.com|NFE|<null>|<null>|<null>|-1|NEG"_s);
        // The fixture's two contacts and no third: the new one exists only inside the screens'
        // transaction.
        QCOMPARE(m_db->committedValue(u"SELECT COUNT(*) FROM CONTATO"_s).toInt(), 2);
    }

    // A refused post takes back the rows already posted; the values typed stay.
    void contatoFalhaNaoDeixaMetade()
    {
        // The exception has to exist before the trigger that raises it can be created.
        m_db->run(u"CREATE EXCEPTION SEM_EMAIL 'e-mail recusado'"_s);
        // Refuses a single, well-formed address. The dialog's own checks therefore pass and the
        // failure comes from the database during the save, while any other address still goes in,
        // which the second attempt needs.
        m_db->run(u"CREATE TRIGGER RECUSA_EMAIL FOR ENDERECO_EMAIL BEFORE INSERT AS BEGIN "
                  u"IF (NEW.DS_EMAIL = 'nao@loja.com') THEN EXCEPTION SEM_EMAIL; END"_s);
        TFCadastroContatoAtendimento dialogo(m_db->context, 1);
        dialogo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
        preencher(dialogo, { u"ana"_s, u"4733334444"_s, u"FAX"_s, u"nao@loja.com"_s, u"NFE"_s });
        MessageAnswers respostas;
        pressionar(dialogo, "bOk");
        QCOMPARE(respostas.shown.size(), 1);
        QVERIFY(dialogo.isVisible());
        QCOMPARE(dialogo.IdContato(), 0);
        // Two contacts, two links and seven phones are the counts from before the click, so
        // nothing of the failed save remains.
        for (const QString &tabela : { u"CONTATO"_s, u"CLIENTE_CONTATO"_s })
            QCOMPARE(linha(*m_db, u"SELECT COUNT(*) FROM "_s + tabela), u"2"_s);
        QCOMPARE(linha(*m_db, u"SELECT COUNT(*) FROM TELEFONE"_s), u"7"_s);
        QCOMPARE(dialogo.dbNomeContato->text(), u"ANA"_s);

        // Mended, it goes through.
        dialogo.dbEMAIL->clear();
        dialogo.dbEMAIL->setFocus();
        QTest::keyClicks(dialogo.dbEMAIL, u"ana@loja.com"_s);
        // Moves the focus off the e-mail before OK, as preencher() does after its last value.
        dialogo.dbNomeContato->setFocus();
        pressionar(dialogo, "bOk");
        QCOMPARE(dialogo.result(), int(QDialog::Accepted));
        // Two from the fixture plus one: the failed first attempt did not add a contact of its
        // own.
        QCOMPARE(linha(*m_db, u"SELECT COUNT(*) FROM CONTATO"_s), u"3"_s);
    }

    void contatoCancelado()
    {
        TFCadastroContatoAtendimento dialogo(m_db->context, 1);
        dialogo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
        // The values are complete and valid, so Escape is the sole reason that nothing is saved.
        preencher(dialogo, { u"ana"_s, u"4733334444"_s, u"FAX"_s, u"ana@loja.com"_s, u"NFE"_s });
        QTest::keyClick(&dialogo, Qt::Key_Escape);
        QCOMPARE(dialogo.result(), int(QDialog::Rejected));
        QCOMPARE(dialogo.IdContato(), 0);
        QCOMPARE(linha(*m_db, u"SELECT COUNT(*) FROM CONTATO"_s), u"2"_s);
        // Rejecting also has to end the pending edit, or the unsaved contact would stay open in
        // the dataset.
        QVERIFY(!dialogo.dados().TContatoDados().isEditing());
    }

    // One row per phone and e-mail pair; a contact without a phone left out.
    void consultaContato_data()
    {
        QTest::addColumn<qint64>("idPessoa");
        QTest::addColumn<QString>("listados");
        // Expected rows are written in sorted order, since the test sorts what it reads.
        QTest::newRow("two phones, one e-mail")
            << qint64(1) << u"ANA 4788880000 ana@loja.com,ANA 4799990000 ana@loja.com"_s;
        QTest::newRow("no contact") << qint64(2) << QString();
    }

    void consultaContato()
    {
        QFETCH(qint64, idPessoa);
        QFETCH(QString, listados);
        TFConsultaContato consulta(m_db->context, idPessoa);
        QCOMPARE(consulta.TemContatos(), !listados.isEmpty());
        QStringList linhas;
        QueryDataSet &dados = *consulta.TConsultaContato;
        for (dados.first(); !dados.eof(); dados.next())
            linhas << QStringList{ dados.fieldByName(u"DS_NOME").asString(), dados.fieldByName(u"NUMERO").asString(),
                                   dados.fieldByName(u"DS_EMAIL").asString() }
                          .join(u' ');
        // Makes the comparison independent of the query's order. The two do differ: 4788880000
        // sorts first, while the grid's first row, checked below, is 4799990000.
        linhas.sort();
        QCOMPARE(linhas.join(u','), listados);
        // The rest reads the grid's first row and picks a contact, which needs at least one row.
        if (listados.isEmpty())
            return;
        // Watches the model from here to the end of the test and fails it if the model breaks Qt's
        // rules while the window is shown and used.
        QAbstractItemModelTester tester(consulta.GConsultaContato->model());
        consulta.show();
        QVERIFY(QTest::qWaitForWindowExposed(&consulta));
        QCOMPARE(consulta.GConsultaContato->model()->headerData(0, Qt::Horizontal).toString(), u"Nome"_s);
        QCOMPARE(consulta.GConsultaContato->model()->index(0, 1).data().toString().trimmed(), u"(47)9999-0000"_s);
        // Return in the grid acts as the choice: it closes the dialog as accepted and makes the
        // contact's key available.
        QTest::keyClick(consulta.GConsultaContato, Qt::Key_Return);
        QCOMPARE(consulta.result(), int(QDialog::Accepted));
        QCOMPARE(consulta.IdContato(), 30);
    }

    void telefoneDesatualizado_data()
    {
        // Extra SQL run on top of the common fixture; empty means the data is used as it stands.
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<qint64>("idPessoa");
        QTest::addColumn<bool>("existe");
        QTest::newRow("short active phones") << QString() << qint64(1) << true;
        QTest::newRow("no address") << QString() << qint64(2) << false;
        // Phones 11 and 12 are the customer's short ones; with ten digits each, nothing outdated
        // is left.
        QTest::newRow("corrected") << u"UPDATE TELEFONE SET NUMERO = '4733334444' WHERE ID_TELEFONE IN (11, 12)"_s
                                   << qint64(1) << false;
        QTest::newRow("null number counts")
            << u"UPDATE TELEFONE SET NUMERO = NULL WHERE ID_TELEFONE = 13"_s << qint64(1) << true;
    }

    void telefoneDesatualizado()
    {
        QFETCH(QString, fixture);
        QFETCH(qint64, idPessoa);
        QFETCH(bool, existe);
        if (!fixture.isEmpty())
            m_db->run(fixture);
        QCOMPARE(AtendimentoTelefoneRegras::ExisteTelefoneDesatualizado(m_db->context.transaction(), idPessoa), existe);
    }

    // OK over the listed phones 11 and 12: `edicao` gives each one's number
    // and status; the refusal, or how both rows are stored. A row the grid
    // posted before a refusal is stored changed, so it waits to be sent.
    void telefonesOk_data()
    {
        QTest::addColumn<QStringList>("edicao"); // number and status of 11, then of 12
        QTest::addColumn<QString>("recusa");
        // The mask's first letter is S where the number differs from the stored one. The third is
        // S where the phone was switched off, and on every row once OK is accepted: the same
        // corrected phone reads SNS after an accepted OK but SNN after a refused one.
        QTest::addColumn<QString>("telefones"); // 11 and 12: number, status, mask, marker
        QTest::addColumn<bool>("semOutroAtivo"); // the customer's good phone 13 switched off first
        // Phone 13 is off too, so switching off 11 and 12 would leave the customer without an
        // active phone. The refusal does not undo the edits: both rows are still stored as
        // INATIVO.
        QTest::newRow("both inactive, no other active phone")
            << QStringList{ u"473333444"_s, u"INATIVO"_s, u"47333344"_s, u"INATIVO"_s }
            << u"No mínimo um telefone deve estar com status ATIVO"_s
            << u"473333444 INATIVO NNS -1;47333344 INATIVO NNS -1"_s << true;
        QTest::newRow("both inactive, a good phone kept")
            << QStringList{ u"473333444"_s, u"INATIVO"_s, u"47333344"_s, u"INATIVO"_s } << QString()
            << u"473333444 INATIVO NNS -1;47333344 INATIVO NNS -1"_s << false;
        // Phone 12 keeps its eight digits, which the message shows with three open places of the
        // mask. Phone 11 was already posted by the grid, hence its -1, while the untouched 12
        // keeps 0.
        QTest::newRow("one still short") << QStringList{ u"4733334444"_s, u"ATIVO"_s, u"47333344"_s, u"ATIVO"_s }
                                         << u"O telefone (47)3333-44___deve possuir mais do que 10 digitos!"_s
                                         << u"4733334444 ATIVO SNN -1;47333344 ATIVO NNN 0"_s << false;
        // The blank is stored as empty text, not NULL, so the second row's text starts with the
        // separator instead of "<null>".
        QTest::newRow("an active one emptied")
            << QStringList{ u"4733334444"_s, u"ATIVO"_s, u" "_s, u"ATIVO"_s }
            << u"O telefone informado não pode ser nulo!"_s << u"4733334444 ATIVO SNN -1; ATIVO SNN -1"_s << false;
        QTest::newRow("corrected and switched off")
            << QStringList{ u"4733334444"_s, u"ATIVO"_s, u"47333344"_s, u"INATIVO"_s } << QString()
            << u"4733334444 ATIVO SNS -1;47333344 INATIVO NNS -1"_s << false;
        QTest::newRow("both corrected") << QStringList{ u"4733334444"_s, u"ATIVO"_s, u"47999998888"_s, u"ATIVO"_s }
                                        << QString() << u"4733334444 ATIVO SNS -1;47999998888 ATIVO SNS -1"_s << false;
        // Four digits are accepted because the phone is switched off; the number is held to its
        // length only while the phone stays active.
        QTest::newRow("switched off and its number changed")
            << QStringList{ u"4733334444"_s, u"ATIVO"_s, u"4733"_s, u"INATIVO"_s } << QString()
            << u"4733334444 ATIVO SNS -1;4733 INATIVO SNS -1"_s << false;
    }

    void telefonesOk()
    {
        QFETCH(QStringList, edicao);
        QFETCH(QString, recusa);
        QFETCH(QString, telefones);
        QFETCH(bool, semOutroAtivo);
        if (semOutroAtivo)
            m_db->run(u"UPDATE TELEFONE SET TP_STATUS = 'INATIVO' WHERE ID_TELEFONE = 13"_s);
        TFAtendimentoTelefone dialogo(m_db->context, 1);
        dialogo.show();
        QAbstractItemModelTester tester(dialogo.GConsultaDBTableView->model());
        QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
        QueryDataSet &dados = *dialogo.TValidaTelefone;
        // Just 11 and 12 are listed; the good phone 13 is not, although it counts when OK looks
        // for an active one.
        QCOMPARE(dados.recordCount(), 2);
        // Typed into the grid's cells, as the user does.
        QAbstractItemModel *modelo = dialogo.GConsultaDBTableView->model();
        // Column 1 is the number and column 3 the status. Row 0 takes edicao[0] and [1], row 1
        // takes [2] and [3].
        for (int row = 0; row < 2; ++row) {
            QVERIFY(modelo->setData(modelo->index(row, 1), edicao[row * 2]));
            QVERIFY(modelo->setData(modelo->index(row, 3), edicao[row * 2 + 1]));
        }
        MessageAnswers respostas;
        pressionar(dialogo, "bOk");
        QCOMPARE(respostas.texts(), recusa.isEmpty() ? QStringList() : QStringList{ recusa });
        // A dialog that has not been closed reports 0, the same value as Rejected, so this also
        // holds when the refusal leaves it open.
        QCOMPARE(dialogo.result(), recusa.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QStringList linhas;
        for (const QString &id : { u"11"_s, u"12"_s })
            linhas << linha(*m_db,
                            u"SELECT NUMERO, TP_STATUS, CAMPOS_ALTERADOS, ID_SINCRONISMO FROM TELEFONE "
                            u"WHERE ID_TELEFONE = "_s
                                + id)
                          .replace(u'|', u' ');
        QCOMPARE(linhas.join(u';'), telefones);
        QCOMPARE(m_db->committedValue(u"SELECT COUNT(*) FROM TELEFONE WHERE ID_SINCRONISMO = -1"_s).toInt(), 0);
    }

    // Typed with the mask's literals, stored as digits; the cells coloured.
    void telefoneDigitadoNaGrade()
    {
        TFAtendimentoTelefone dialogo(m_db->context, 1);
        dialogo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
        TQNcxGridDBTableView &grade = *dialogo.GConsultaDBTableView;
        QAbstractItemModel *modelo = grade.model();
        QCOMPARE(modelo->index(0, 1).data().toString().trimmed(), u"(47)3333-444"_s);
        TQNcxGridDBTableView::TCellColors cores;
        QVERIFY(grade.customDrawCell(modelo->index(0, 1), cores));
        // Nine digits are too few, so the cell is painted red and bold.
        QCOMPARE(cores.brush, QColor(248, 56, 56));
        QVERIFY(cores.font.bold());
        QVERIFY(modelo->setData(modelo->index(0, 1), u"(47)3333-4445"_s));
        // Ends the pending edit, so the field is read from a row that is no longer being edited.
        QVERIFY(dialogo.TValidaTelefone->checkBrowseMode());
        QCOMPARE(dialogo.TValidaTelefone->fieldByName(u"NUMERO").asString(), u"4733334445"_s);
        // Once the number is long enough, both the number and the status cell of the row turn
        // green with white text.
        const QList<std::tuple<int, int, QColor>> celulas
            = { { 0, 1, QColor(45, 122, 87) }, { 0, 3, QColor(45, 122, 87) } };
        for (const auto &[row, column, cor] : celulas) {
            // customDrawCell() fills the colours it is handed, so they are cleared first;
            // otherwise those of the previous cell could satisfy the check.
            cores = {};
            QVERIFY(grade.customDrawCell(modelo->index(row, column), cores));
            QCOMPARE(cores.brush, cor);
            QCOMPARE(cores.fontColor, QColor(Qt::white));
        }
        QVERIFY(modelo->setData(modelo->index(1, 3), u"INATIVO"_s));
        cores = {};
        QVERIFY(grade.customDrawCell(modelo->index(1, 3), cores));
        QCOMPARE(cores.brush, QColor(248, 56, 56));
        cores = {};
        QVERIFY(grade.customDrawCell(modelo->index(1, 2), cores)); // the type: no colours
        QVERIFY(!cores.brush.isValid());
        // The name and type columns cannot be edited, which leaves the number and the status, the
        // two cells telefonesOk() types into.
        QVERIFY(!(modelo->flags(modelo->index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(!(modelo->flags(modelo->index(0, 2)) & Qt::ItemIsEditable));
    }

    // The reasons the call has already are not offered; the ticked ones come
    // back in the order ticked; Cancela gives none.
    void motivos_data()
    {
        // No value stands for a dialog opened without a call, in which case nothing is left out.
        QTest::addColumn<std::optional<qint64>>("atendimento");
        QTest::addColumn<QString>("oferecidos");
        QTest::addColumn<QList<qint64>>("marcados");
        QTest::addColumn<bool>("ok");
        // Call 70 already has SEM ESTOQUE, so two of the three reasons remain.
        QTest::newRow("the call's own left out")
            << std::optional<qint64>(70) << u"CLIENTE AUSENTE,PRECO ALTO"_s << QList<qint64>{ 2, 3 } << true;
        QTest::newRow("no call: every reason")
            << std::optional<qint64>() << u"CLIENTE AUSENTE,PRECO ALTO,SEM ESTOQUE"_s << QList<qint64>{ 1, 3 } << true;
        // Also shows that OK with nothing ticked is accepted and gives an empty list.
        QTest::newRow("another call") << std::optional<qint64>(71) << u"CLIENTE AUSENTE,PRECO ALTO,SEM ESTOQUE"_s
                                      << QList<qint64>{} << true;
        QTest::newRow("cancelled") << std::optional<qint64>(70) << u"CLIENTE AUSENTE,PRECO ALTO"_s << QList<qint64>{ 3 }
                                   << false;
    }

    void motivos()
    {
        QFETCH(std::optional<qint64>, atendimento);
        QFETCH(QString, oferecidos);
        QFETCH(QList<qint64>, marcados);
        QFETCH(bool, ok);
        TFMotivoNaoVenda dialogo(m_db->context, atendimento);
        dialogo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
        QueryDataSet &dados = *dialogo.TMotivoNaoVenda;
        QStringList lista;
        for (dados.first(); !dados.eof(); dados.next())
            lista << dados.fieldByName(u"DS_MOTIVO").asString();
        QCOMPARE(lista.join(u','), oferecidos);
        for (const qint64 id : marcados) {
            // Space ticks the grid's current row, so the dataset is moved to the wanted reason
            // first. The loop above has left it past the last row.
            QVERIFY(dados.locate(u"ID_MOTIVO", id));
            QTest::keyClick(dialogo.gItens, Qt::Key_Space);
        }
        pressionar(dialogo, ok ? "bOk" : "bCancela");
        QCOMPARE(dialogo.result(), ok ? int(QDialog::Accepted) : int(QDialog::Rejected));
        // Reason 3 is ticked in the cancelled row as well, so the empty list there comes from
        // Cancela and not from a lack of ticks.
        QCOMPARE(dialogo.MotivosSelecionados(), ok ? marcados : QList<qint64>());
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc include has to follow
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_AtendimentoDialogos)
#include "tst_atendimentodialogos.moc"
