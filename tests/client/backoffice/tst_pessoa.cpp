#include "RegistroFixture.h"
#include "support/JanelaPrincipalTeste.h"
#include "support/MessageAnswers.h"
#include "support/PanelText.h"
#include "support/TypeOver.h"

#include "client/backoffice/DBControles.h"
#include "client/backoffice/Pessoa.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "qn/controls/edits/QNDBEdit.h"
#include "qn/controls/edits/QNDBNumber.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <deque>

using namespace QNMessageDlg;
using namespace Qt::StringLiterals;

namespace {

// Joins six table counts into one string: customers, addresses, phones, e-mails, contacts, links.
// RDB$DATABASE holds a single row, so the query returns one value. The counts cover whole tables,
// so they describe one customer only in tests that start without others.
const QString contagem = u"SELECT (SELECT COUNT(*) FROM CLIENTE) || '/' || (SELECT COUNT(*) FROM ENDERECO) || '/' || "
                         "(SELECT COUNT(*) FROM TELEFONE) || '/' || (SELECT COUNT(*) FROM ENDERECO_EMAIL) || '/' || "
                         "(SELECT COUNT(*) FROM CONTATO) || '/' || (SELECT COUNT(*) FROM CLIENTE_CONTATO) "
                         "FROM RDB$DATABASE"_s;
const QString nenhum = u"0/0/0/0/0/0"_s;
const QString completo = u"1/1/2/1/1/1"_s; // customer, address, two phones, e-mail, contact, link
// Counts the customers recorded as never sent, the record that the removal rules depend on.
const QString naoEnviados = u"SELECT COUNT(*) FROM CLIENTE_NAO_ENVIADO"_s;

} // namespace

// The people register driven through its actions, its row dialogs answered
// in turn: a new customer saved whole in one commit, or nothing.
class tst_Pessoa : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_main;
    // Collects the errors shown during a test, so that a save can be checked to have shown none.
    std::unique_ptr<ShownErrors> m_errors;
    std::unique_ptr<ScreenTestContext> m_db;
    // Turns null when the form is deleted, so a test may delete its form itself and cleanup() will
    // still be right. It does not own the form.
    QPointer<TFPessoa> m_form;
    // The steps for the dialogs to come, one for each dialog, taken from the front in the order in
    // which they open. Tests check that it is empty to prove that the expected dialogs did open.
    std::deque<std::function<void(QDialog &)>> m_dialogos;
    bool m_rota = true;

    // The customer search handed to the form. Left empty, the form has no search and its button is
    // disabled.
    std::function<std::optional<qint64>()> m_consulta;

    // Alone, or opened by `principal` as the main form opens it.
    TFPessoa &abrir(JanelaPrincipalTeste *principal = nullptr)
    {
        TServicosPessoa servicos;
        // Copied when the form is built, so a test has to set m_consulta before it calls abrir().
        servicos.ConsultarCliente = m_consulta;
        // Region 10 is the one init() assigns to the city of the test addresses.
        servicos.IdRegiaoLogado = [] { return 10.0; };
        // Reads m_rota when the form asks, not when it is built, so a later change still counts.
        servicos.ExisteRotaHoje = [this] { return m_rota; };
        // Takes the place of a modal run: the dialog is shown, its step acts on it at once, and
        // its result goes back to the form. No event loop waits here, so the step itself has to
        // press the button that closes the dialog.
        servicos.ExecutarDialogo = [this](QDialog &dialogo) {
            dialogo.show();
            if (m_dialogos.empty()) {
                // An unexpected dialog is named in the log and rejected, so the action that opened
                // it can return and the test goes on to its checks.
                qWarning("a dialog opened without a step: %s", qPrintable(dialogo.objectName()));
                dialogo.reject();
            } else {
                // The step is moved out and removed from the queue before it runs. If running it
                // led to another dialog, that one would find its own step at the front, and the
                // step in progress would not be destroyed under its own call.
                auto passo = std::move(m_dialogos.front());
                m_dialogos.pop_front();
                passo(dialogo);
            }
            return dialogo.result();
        };
        // Built without a parent, so nothing but cleanup(), or a test that ends it early, deletes
        // it.
        m_form = new TFPessoa(m_db->context, std::move(servicos));
        if (principal)
            principal->abrir(m_form);
        else
            m_form->show();
        (void)QTest::qWaitForWindowExposed(m_form);
        return *m_form;
    }

    // A dialog's step: its row's values written, then OK.
    void quandoAbrir(DataSet &linha, const QVariantMap &valores)
    {
        // The data set is held by reference and must still exist when the dialog opens, while the
        // values are copied, because the caller's list is gone by then.
        m_dialogos.push_back([&linha, valores](QDialog &dialogo) {
            // A QVariantMap runs in key order, not in the order the test lists the fields: BAIRRO
            // is written before CEP, and CEP before CODCID. A field that needs another one set
            // first cannot rely on its place in the list.
            for (auto valor = valores.begin(); valor != valores.end(); ++valor)
                linha.fieldByName(valor.key()).setValue(valor.value());
            pressionar(dialogo, "bOk");
        });
    }

    // A new company with a principal address in SAO PAULO, its phone and an
    // e-mail of `finalidade`, a contact with a phone; not saved.
    void novoCliente(TFPessoa &form, const QString &finalidade = u"NFE"_s)
    {
        // Runs the whole entry as a user would, leaving the register in edit. A failed check
        // inside returns from this helper only, so the calling test goes on after it.
        form.actAdd->trigger();
        QCOMPARE(form.dados().TCliente().state(), DataSetState::Insert);
        const QVariantMap cliente{ { u"TP_CLIENTE"_s, u"JURIDICA"_s },
                                   { u"CNPJ"_s, u"11222333000181"_s },
                                   { u"RAZAO_SOCIAL"_s, u"MOVEIS SILVA LTDA"_s },
                                   { u"FANTASIA"_s, u"MOVEIS SILVA"_s },
                                   { u"ID_RAMO_ATIVIDADE_INTERNO"_s, 1 } };
        for (auto valor = cliente.begin(); valor != cliente.end(); ++valor)
            form.dados().TCliente().fieldByName(valor.key()).setValue(valor.value());
        // Queued before the action below, because the dialog opens and closes inside trigger().
        quandoAbrir(form.dados().TEndereco(),
                    { { u"ID_TPLOGRADOURO"_s, 1 },
                      { u"DS_LOGRADOURO"_s, u"PAULISTA"_s },
                      { u"NR_LOGRADOURO"_s, u"100"_s },
                      { u"BAIRRO"_s, u"BELA VISTA"_s },
                      { u"CODCID"_s, u"3550308"_s },
                      { u"CEP"_s, u"01310100"_s },
                      { u"INSC_ESTADUAL"_s, u"ISENTO"_s },
                      { u"BO_ENDERECO_PRINCIPAL"_s, u"S"_s } });
        form.actEnderecoAdicionar->trigger();
        quandoAbrir(form.dados().TEnderecoTelefone(),
                    { { u"NUMERO"_s, u"1133334444"_s }, { u"TP_TELEFONE"_s, u"COMERCIAL"_s } });
        form.actTelefoneAdicionar->trigger();
        quandoAbrir(form.dados().TEnderecoEmail(),
                    { { u"DS_EMAIL"_s, u"nfe@silva.com.br"_s }, { u"TP_FINALIDADE"_s, finalidade } });
        form.actEmailAdicionar->trigger();
        // Moves to the page of the contacts. The same phone action that added the address's phone
        // above now adds one to the contact, so the page decides which list the action works on.
        form.pgcDadosPessoa->setCurrentIndex(1);
        quandoAbrir(form.dados().TContatoDados(), { { u"DS_NOME"_s, u"ANA"_s } });
        form.actContatoAdicionar->trigger();
        quandoAbrir(form.dados().TContatoTelefone(),
                    { { u"NUMERO"_s, u"11999998888"_s }, { u"TP_TELEFONE"_s, u"CELULAR"_s } });
        form.actTelefoneAdicionar->trigger();
        // An empty queue means that all five dialogs opened: address, phone, e-mail, contact and
        // the contact's phone.
        QVERIFY(m_dialogos.empty());
        // The customer itself counts 0 because its row is still being inserted, while the rows of
        // the lists are already written in the transaction: one address, two phones, one e-mail,
        // one contact, one link.
        QCOMPARE(emTransacao(contagem), u"0/1/2/1/1/1"_s); // the lists posted as they were edited
        QCOMPARE(committed(contagem), nenhum);
    }

    // The model's column showing a field; -1 when none.
    static int colunaDoCampo(const QAbstractItemModel &modelo, const QString &campo)
    {
        // Finds the column by its field rather than by a fixed position, so the tests survive a
        // change in the grid's column order. It asks through row 0, so it is meant for a list that
        // has rows. A column without a field, such as a tick column, yields a null pointer and is
        // passed over.
        for (int coluna = 0; coluna < modelo.columnCount(); ++coluna) {
            const auto *field
                = qobject_cast<const Field *>(modelo.index(0, coluna).data(DataSetModel::FieldRole).value<QObject *>());
            if (field && field->fieldName() == campo)
                return coluna;
        }
        return -1;
    }

    // Reads what has been committed, leaving out what the form has written but not yet saved.
    QString committed(const QString &sql) const { return m_db->committedValue(sql).toString(); }

    QString emTransacao(const QString &sql) const
    {
        // Uses the form's own transaction, which is why it sees rows not committed yet. It returns
        // the first column of the first row, and an empty string when there is no row.
        FbStatement consulta(m_db->context.transaction(), sql);
        consulta.open();
        return consulta.fetch() ? consulta.getString(0) : QString();
    }

    // A customer from the server: addresses 1 (ATIVO, Curitiba) and 2
    // (INATIVO), each list with an ATIVO row and a row of another status.
    void clienteDoServidor()
    {
        // The rows carry positive keys, and the customer and both addresses have ID_SINCRONISMO 0,
        // the state of having nothing to send. The second address uses the city that init()
        // inserts, so init() must have run first. The mix of ATIVO and INATIVO gives the status
        // colours and the address rules both cases to work on.
        m_db->run(u"EXECUTE BLOCK AS BEGIN "
                  "INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA, PAIS) VALUES ('4106902', 'CURITIBA', 'PR', 'BR'); "
                  "INSERT INTO CIDADE_REGIAO (ID_REGIAO, CODCID, BO_EXCECAO_CONTRATO) VALUES (10, '4106902', 'N'); "
                  "INSERT INTO CLIENTE (ID_PESSOA, TP_CLIENTE, RAZAO_SOCIAL, FANTASIA, CNPJ, "
                  "ID_RAMO_ATIVIDADE_INTERNO, ID_SINCRONISMO) VALUES (77, 'JURIDICA', 'LOJA DO SERVIDOR', 'LOJA', "
                  "'11222333000181', 1, 0); "
                  "INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, ID_TPLOGRADOURO, DS_LOGRADOURO, NR_LOGRADOURO, "
                  "BAIRRO, CEP, CODCID, INSC_ESTADUAL, BO_ENDERECO_PRINCIPAL, BO_ENDERECO_ENTREGA, "
                  "BO_ENDERECO_COBRANCA, BO_ENDERECO_RETIRADA, BO_ENDERECO_FATURAMENTO, "
                  "BO_ENDERECO_CORRESPONDENCIA, TP_STATUS, ID_SINCRONISMO, CAMPOS_ALTERADOS) VALUES "
                  "(1, 77, 1, 'XV DE NOVEMBRO', '1200', 'CENTRO', '80020310', '4106902', 'Isento', 'S', 'N', 'N', "
                  "'N', 'N', 'N', 'ATIVO', 0, 'NNNNNNNNNNNNNNNN'); "
                  "INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, ID_TPLOGRADOURO, DS_LOGRADOURO, NR_LOGRADOURO, "
                  "BAIRRO, CEP, CODCID, INSC_ESTADUAL, BO_ENDERECO_PRINCIPAL, BO_ENDERECO_COBRANCA, TP_STATUS, "
                  "ID_SINCRONISMO) VALUES (2, 77, 1, 'PAULISTA', '100', 'BELA VISTA', '01310100', '3550308', "
                  "'110.042.490.114', 'N', 'S', 'INATIVO', 0); "
                  "INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, NUMERO, TP_TELEFONE, TP_STATUS) VALUES "
                  "(1, 1, '4133334444', 'COMERCIAL', 'ATIVO'); "
                  "INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, NUMERO, TP_TELEFONE, TP_STATUS) VALUES "
                  "(2, 2, '1133334444', 'COMERCIAL', 'INATIVO'); "
                  "INSERT INTO ENDERECO_EMAIL (ID_ENDERECO_EMAIL, ID_ENDERECO, DS_EMAIL, TP_FINALIDADE, TP_STATUS) "
                  "VALUES (1, 1, 'nfe@loja.com.br', 'NFE', 'ATIVO'); "
                  "INSERT INTO ENDERECO_EMAIL (ID_ENDERECO_EMAIL, ID_ENDERECO, DS_EMAIL, TP_FINALIDADE, TP_STATUS) "
                  "VALUES (2, 2, 'sp@loja.com.br', 'NFE', 'INATIVO'); "
                  "INSERT INTO CONTATO (ID_CONTATO, DS_NOME, TP_STATUS) VALUES (3, 'ANA', 'ATIVO'); "
                  "INSERT INTO CLIENTE_CONTATO (ID_CONTATO, ID_PESSOA) VALUES (3, 77); "
                  "INSERT INTO TELEFONE (ID_TELEFONE, ID_CONTATO, NUMERO, TP_TELEFONE, TP_STATUS) VALUES "
                  "(3, 3, '41999998888', 'CELULAR', 'ATIVO'); "
                  "INSERT INTO ENDERECO_EMAIL (ID_ENDERECO_EMAIL, ID_CONTATO, DS_EMAIL, TP_FINALIDADE, TP_STATUS) "
                  "VALUES (3, 3, 'ana@loja.com.br', 'CONTATO', 'ATIVO'); END"_s);
    }

    TFPessoa &abrirCliente77(JanelaPrincipalTeste *principal = nullptr)
    {
        // The rows go in before the form opens, so that it starts with them in the database.
        clienteDoServidor();
        TFPessoa &form = abrir(principal);
        form.CarregarCliente(77);
        return form;
    }

    // Loaded and edited with F3; the address of `id` current.
    TFPessoa &editarCliente77(qint64 endereco = 1, JanelaPrincipalTeste *principal = nullptr)
    {
        TFPessoa &form = abrirCliente77(principal);
        form.actEdit->trigger();
        // QVERIFY contains a plain return, which does not compile in a function that returns a
        // reference; the lambda, called on the spot, gives it a void function to leave. If the
        // address is not found the test is marked failed, but this helper still returns the form.
        [&] { QVERIFY(form.dados().TEndereco().locate(u"ID_ENDERECO", endereco)); }();
        return form;
    }

private slots:
    void init()
    {
        m_main = std::make_unique<QWidget>();
        // Created with m_main as its parent, which therefore deletes it; it exists before any form
        // is opened.
        new TQNTransactionControlManager(m_main.get());
        m_errors = std::make_unique<ShownErrors>();
        m_db = std::make_unique<ScreenTestContext>();
        // The reference rows that the addresses and customers need: a city in region 10, a street
        // type and a line of business. The city's tax flags S, N and S are read back later as SNS
        // from the customer that was saved with an address there.
        m_db->run(u"EXECUTE BLOCK AS BEGIN "
                  "INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA, PAIS, BO_DESCONTO_ICMS, BO_DESCONTO_PISCOFINS, "
                  "BO_CALCULA_ICMS_SUBST) VALUES ('3550308', 'SAO PAULO', 'SP', 'BR', 'S', 'N', 'S'); "
                  "INSERT INTO CIDADE_REGIAO (ID_REGIAO, CODCID, BO_EXCECAO_CONTRATO) VALUES (10, '3550308', 'N'); "
                  "INSERT INTO TIPO_LOGRADOURO (ID_TPLOGRADOURO, DS_TPLOGRADOURO) VALUES (1, 'AVENIDA'); "
                  "INSERT INTO RAMO_ATIVIDADE_INTERNO (ID_RAMO_ATIVIDADE_INTERNO, DS_RAMO_ATIVIDADE_INTERNO) "
                  "VALUES (1, 'LOJA DE MOVEIS'); END"_s);
        // A delete refused on demand, for the removal's failure.
        m_db->run(u"CREATE EXCEPTION E_RECUSADA 'exclusão recusada'"_s);
        // The refusal depends on a session variable. While RECUSAR is not set, RDB$GET_CONTEXT
        // gives null, the comparison is not true and deletes pass, so the other tests are not
        // touched by this trigger.
        m_db->run(u"CREATE TRIGGER T_RECUSA FOR ENDERECO_EMAIL BEFORE DELETE AS BEGIN "
                  "IF (RDB$GET_CONTEXT('USER_SESSION', 'RECUSAR') = '1') THEN EXCEPTION E_RECUSADA; END"_s);
        // Qt Test runs all the test functions on one object, so what a test leaves in these
        // members would reach the next one unless it is reset here.
        m_rota = true;
        m_consulta = nullptr;
        m_dialogos.clear();
    }

    void cleanup()
    {
        // Null when no form was opened or when the test has already deleted it.
        if (m_form) {
            MessageAnswers sim({ mrYes }); // "Deseja cancelar as alterações ?" when still editing
            m_form->close();
        }
        // The form goes before the database context that it was built on, and m_db is released
        // last. Deleting a null pointer does nothing, so this also holds for a test that has no
        // form left.
        delete m_form;
        m_errors.reset();
        m_main.reset();
        m_db.reset();
    }

    void newCustomerCommitsAllItsRowsAtOnce()
    {
        TFPessoa &form = abrir();
        novoCliente(form);
        // Answers the one question of the save; the list of texts below then shows that no other
        // message came.
        MessageAnswers respostas({ mrYes });
        form.actSave->trigger();
        QCOMPARE(respostas.texts(), QStringList{ u"Gravar os Dados ?"_s });
        QCOMPARE(m_errors->messages, QStringList());
        QVERIFY(!form.rules().EditPending());
        // Read from the committed side: the same counts as in the transaction before, with the
        // customer now among them. The expected SNS further down is the city's flags copied to the
        // customer, and region 10 the one its city belongs to.
        QCOMPARE(committed(contagem), completo);
        // Every row waits for the next send; the new customer's mask by the
        // rule (amounts and an empty date unflagged), its taxes from its city.
        QCOMPARE(committed(u"SELECT CAMPOS_ALTERADOS || '/' || ID_SINCRONISMO || '/' || BO_POSSUI_DESCONTO_ICMS || "
                           "BO_POSSUI_DESCONTO_PISCOFINS || BO_CALCULA_ICMS_SUBST || '/' || SITUACAO || '/' || "
                           "ID_REGIAO FROM CLIENTE WHERE ID_PESSOA < 0"_s),
                 u"SSNNNNNNSSS/-1/SNS/HABILITADO/10"_s);
        // %1 takes the table name, and -1 marks a row that waits to be sent. Four tables have one
        // such row each; the phones have two, the address's and the contact's.
        const QString pendentes = u"SELECT COUNT(*) FROM %1 WHERE ID_SINCRONISMO = -1"_s;
        for (const QString &tabela : { u"ENDERECO"_s, u"CONTATO"_s, u"CLIENTE_CONTATO"_s, u"ENDERECO_EMAIL"_s })
            QCOMPARE(committed(pendentes.arg(tabela)), u"1"_s);
        QCOMPARE(committed(pendentes.arg(u"TELEFONE"_s)), u"2"_s);
        QCOMPARE(committed(u"SELECT CAMPOS_ALTERADOS FROM ENDERECO"_s), u"SSSNSSSSSSSSSNNN"_s); // blanks unflagged
    }

    void aFailedCheckSavesNothing()
    {
        TFPessoa &form = abrir();
        // The only e-mail of the address is given the purpose COMPRA, so the rule that asks for
        // one of type NFE is the one that fails.
        novoCliente(form, u"COMPRA"_s);
        MessageAnswers respostas;
        form.actSave->trigger();
        // A single text: the save stops at the failed rule and never gets to the question whether
        // to save.
        QCOMPARE(respostas.texts(), QStringList{ u"É obrigatório informar um E-mail para o Endereço do tipo NFE."_s });
        // The register stays in edit after the refusal and the customer in insert, so the entry is
        // kept and can be corrected.
        QVERIFY(form.rules().Saving());
        QCOMPARE(form.dados().TCliente().state(), DataSetState::Insert);
        QCOMPARE(committed(contagem), nenhum);
    }

    void cancelLeavesNothing()
    {
        TFPessoa &form = abrir();
        novoCliente(form);
        MessageAnswers respostas({ mrYes });
        form.actCancel->trigger();
        QCOMPARE(respostas.texts(), QStringList{ u"Cancelar as alterações ?"_s });
        QVERIFY(!form.rules().EditPending());
        // The address, phones, e-mail, contact and link were already written in the transaction,
        // so cancelling has to undo them there too, not merely leave them uncommitted.
        QCOMPARE(emTransacao(contagem), nenhum);
        QCOMPARE(emTransacao(naoEnviados), u"0"_s);
        QCOMPARE(committed(contagem), nenhum);
    }

    void textOutsideWindows1252IsRefusedBeforeSave()
    {
        TFPessoa &form = abrir();
        novoCliente(form);
        auto *razao = form.findChild<TQNDBEdit *>(u"dbRazSoc"_s);
        razao->setFocus();
        razao->selectAll();
        // Replaces the selected name with plain letters first, so that the one character added
        // next is what the refusal is about.
        QTest::keyClicks(razao, u"MOVEIS "_s);
        // The letter is sent as a key event of its own because keyClicks() passes characters on as
        // Latin-1, which has no Ł. Windows-1252 has none either.
        QKeyEvent letra(QEvent::KeyPress, 0, Qt::NoModifier, u"Ł"_s);
        QApplication::sendEvent(razao, &letra);
        // Two answers are queued although one message is expected: if the save went on to its
        // question, it would be answered yes and the count below would be 2.
        MessageAnswers respostas({ mrOk, mrYes });
        form.actSave->trigger();
        QCOMPARE(respostas.texts().size(), 1);
        // The message has to name the field by its caption on the form, not by its column.
        QVERIFY2(respostas.texts().first().contains(u"\"Razão Social\""_s), qPrintable(respostas.texts().first()));
        QVERIFY(form.rules().Saving());
        QCOMPARE(committed(contagem), nenhum);
    }

    // The contact phones, contact, link and address phones go first; then the
    // address e-mails fail.
    void removalFailingOnALaterListLeavesTheCustomerWhole()
    {
        TFPessoa &form = abrir();
        novoCliente(form);
        {
            // Lives only for this block, so its answer and recorded text do not mix with those of
            // the removal below.
            MessageAnswers sim({ mrYes });
            form.actSave->trigger();
        }
        QCOMPARE(committed(contagem), completo);
        QVERIFY(form.actRemove->isEnabled());
        // Set through the form's transaction, and so on the connection whose deletes the trigger
        // will judge. A USER_SESSION variable belongs to the connection and is not undone by a
        // rollback, so it stays at 1 until it is changed below.
        FbStatement recusar(m_db->context.transaction(),
                            u"SELECT RDB$SET_CONTEXT('USER_SESSION', 'RECUSAR', '1') FROM RDB$DATABASE"_s);
        recusar.open();
        recusar.fetch();
        {
            // The first answer agrees to the removal, the second closes the message that tells of
            // its failure.
            MessageAnswers respostas({ mrYes, mrOk });
            form.actRemove->trigger();
            QCOMPARE(respostas.texts().size(), 2);
            QCOMPARE(respostas.texts().first(), u"Excluir os Dados ?"_s);
            QVERIFY2(respostas.texts().last().startsWith(u"Não foi possível excluir os e-mails dos endereços"_s),
                     qPrintable(respostas.texts().last()));
        }
        QCOMPARE(committed(contagem), completo);
        // By the time the e-mails are refused, earlier deletes have already been made in this
        // transaction. Equal counts here show that they were undone, not just left uncommitted.
        QCOMPARE(emTransacao(contagem), completo);
        QVERIFY(!form.dados().TCliente().isEmpty());

        // With the refusal lifted, the same action must now succeed, which shows that the failed
        // attempt left the form and its transaction usable.
        FbStatement aceitar(m_db->context.transaction(),
                            u"SELECT RDB$SET_CONTEXT('USER_SESSION', 'RECUSAR', '0') FROM RDB$DATABASE"_s);
        aceitar.open();
        aceitar.fetch();
        MessageAnswers respostas({ mrYes });
        form.actRemove->trigger();
        QCOMPARE(committed(contagem), nenhum);
        // The record of the unsent customer has to go along with the customer.
        QCOMPARE(committed(naoEnviados), u"0"_s);
        QVERIFY(form.dados().TCliente().isEmpty());
    }

    // A customer made here is recorded as not sent with its save; once a
    // confirmed send carried it, or when it was made before that record
    // existed, the company holds it and it is not removed here.
    void customerTheCompanyHoldsIsNotRemoved()
    {
        TFPessoa &form = abrir();
        novoCliente(form);
        {
            MessageAnswers sim({ mrYes });
            form.actSave->trigger();
        }
        // The key is made by the register during the entry, so the test reads it instead of
        // assuming one.
        const qint64 id = form.dados().TCliente().fieldByName(u"ID_PESSOA").asLargeInt();
        // LIST joins every key in the table, so the comparison also shows that no other customer
        // was recorded.
        QCOMPARE(committed(u"SELECT LIST(ID_PESSOA) FROM CLIENTE_NAO_ENVIADO"_s), QString::number(id));
        const QString recusa = u"O Cliente não pode ser excluido pois já foi enviado à empresa. Para deixar de "
                               u"usá-lo, altere o Status dos seus endereços e contatos para INATIVO."_s;
        // A send stamps it (its answer may not come back), then the company
        // confirms it: refused both times.
        for (const QString &sql :
             { u"UPDATE CLIENTE SET ID_SINCRONISMO = 55 WHERE ID_PESSOA = %1"_s.arg(id),
               u"DELETE FROM CLIENTE_NAO_ENVIADO WHERE ID_PESSOA IN (SELECT ID_PESSOA FROM CLIENTE "
               u"WHERE ID_SINCRONISMO = 55)"_s }) {
            // The two statements depend on their order: the first stamps the customer with 55, the
            // second removes the unsent record of customers bearing that stamp. After the first
            // the record still exists but the customer is no longer at -1; after the second the
            // record is gone. Either state alone must be enough to refuse.
            FbStatement envio(m_db->context.transaction(), sql);
            envio.execute();
            // Commits but keeps the transaction going, so the form can continue in it with the
            // customer still loaded.
            m_db->context.transaction().commitRetaining();
            // The action stays enabled for a customer made here; the refusal comes when it is
            // triggered.
            QVERIFY(form.actRemove->isEnabled());
            MessageAnswers respostas({ mrOk });
            form.actRemove->trigger();
            QCOMPARE(respostas.texts(), QStringList{ recusa });
        }
        QCOMPARE(committed(contagem), completo);

        // The third case: a local key and still pending at -1, but written by plain SQL, so no
        // unsent record was made for it.
        m_db->run(u"INSERT INTO CLIENTE (ID_PESSOA, TP_CLIENTE, RAZAO_SOCIAL, ID_SINCRONISMO) "
                  u"VALUES (-5, 'JURIDICA', 'ANTIGO', -1)"_s);
        form.CarregarCliente(-5);
        QCOMPARE(form.dados().TCliente().fieldByName(u"RAZAO_SOCIAL").asString(), u"ANTIGO"_s);
        MessageAnswers respostas({ mrOk });
        form.actRemove->trigger();
        // Made before the record: whether it went is not known, and not claimed.
        QCOMPARE(respostas.texts(),
                 QStringList{ u"O Cliente não pode ser excluido pois não há registro de que nunca foi enviado à "
                              u"empresa (os cadastros de versões anteriores do programa não têm esse registro). Para "
                              u"deixar de usá-lo, altere o Status dos seus endereços e contatos para INATIVO."_s });
        QCOMPARE(committed(u"SELECT COUNT(*) FROM CLIENTE WHERE ID_PESSOA = -5"_s), u"1"_s);
    }

    // "Editar" keeps the address picked in the grid, so the save judges
    // that one: address 1 has its phone, address 2 (above it, the newer)
    // has none and is named by the walk over every address.
    void editKeepsTheAddressPickedInTheGrid()
    {
        clienteDoServidor();
        // Leaves address 2 without a phone while address 1 keeps its own, so the message at the
        // end tells which of the two was judged.
        m_db->run(u"DELETE FROM TELEFONE WHERE ID_ENDERECO = 2"_s);
        TFPessoa &form = abrir();
        form.CarregarCliente(77);
        TQNcxGridDBTableView &enderecos = *form.GEndereco;
        // The newer address is on top and is current after loading, so picking address 1 is a real
        // change of row.
        QCOMPARE(form.dados().TEndereco().fieldByName(u"ID_ENDERECO").asLargeInt(), 2);
        // Row 1 is the second line, address 1. The click lands in the middle of a visible cell, as
        // a user's would, so the grid itself moves the data set.
        const QModelIndex primeiro = enderecos.model()->index(1, colunaDoCampo(*enderecos.model(), u"DS_LOGRADOURO"_s));
        QTest::mouseClick(enderecos.viewport(), Qt::LeftButton, {}, enderecos.visualRect(primeiro).center());
        QCOMPARE(form.dados().TEndereco().fieldByName(u"ID_ENDERECO").asLargeInt(), 1);
        form.actEdit->trigger();
        QCOMPARE(form.dados().TEndereco().fieldByName(u"ID_ENDERECO").asLargeInt(), 1);
        // The data set's row and the grid's own current index are checked apart, since one could
        // move without the other.
        QCOMPARE(enderecos.currentIndex().row(), 1);
        MessageAnswers respostas;
        form.actSave->trigger();
        QCOMPARE(respostas.texts(),
                 QStringList{ u"É obrigatório informar o telefone/e-mail para o endereço PAULISTA"_s });
    }

    // Each number of the register takes its column's range: one typed past
    // it is refused when left by Tab, once, naming the field and the range,
    // the text kept as typed and the row untouched; one within it is taken.
    void numeroAlemDaColunaRecusado_data()
    {
        // Each row gives the edit and its column, a number past the range, how the edit shows it
        // once refused, the message, a number within the range and that number as stored. Numbers
        // are typed with a decimal comma and read back with a point: 999999,99 becomes 999999.99.
        QTest::addColumn<QString>("edicao");
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("alem");
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("dentro");
        QTest::addColumn<QString>("gravado");
        // Three of the fields share this range, so only the caption at %1 differs between their
        // messages.
        const QString oito = u"O valor do campo \"%1\" deve estar entre -999.999,99 e 999.999,99."_s;
        QTest::newRow("Área Comercial") << u"dbAreaComercial"_s << u"AREA_FISICA_COMERCIAL"_s << u"1000000"_s
                                        << u"1000000"_s << oito.arg(u"Área Comercial"_s) << u"999999,99"_s
                                        << u"999999.99"_s;
        QTest::newRow("Área Estoque") << u"dbAreaEstoque"_s << u"AREA_FISICA_ESTOQUE"_s << u"1234567,5"_s
                                      << u"1234567,5"_s << oito.arg(u"Área Estoque"_s) << u"-999999,99"_s
                                      << u"-999999.99"_s;
        QTest::newRow("Capital") << u"dbCapital"_s << u"VL_CAPITAL"_s << u"1500000"_s << u"1500000"_s
                                 << oito.arg(u"Capital"_s) << u"999999"_s << u"999999.00"_s;
        QTest::newRow("Receita Anual")
            << u"dbReceitaAnual"_s << u"VL_RECEITA_ANUAL"_s << u"10000000000"_s << u"10000000000"_s
            << u"O valor do campo \"Receita Anual\" deve estar entre -9.999.999.999,99 e 9.999.999.999,99."_s
            << u"9999999999,99"_s << u"9999999999.99"_s;
        // The limit is eighteen nines, and nineteen are typed. That is also past the largest
        // signed 64-bit integer, 9223372036854775807, so the refusal must work for a number that
        // such a type cannot hold.
        QTest::newRow("№ Funcionários")
            << u"dbFuncionarios"_s << u"NR_FUNCIONARIOS"_s << QString(19, u'9') << u"9.999.999.999.999.999.999"_s
            << u"O valor do campo \"№ Funcionários\" deve estar entre -999.999.999.999.999.999 e "
               u"999.999.999.999.999.999."_s
            << QString(18, u'9') << QString(18, u'9');
    }
    void numeroAlemDaColunaRecusado()
    {
        QFETCH(QString, edicao);
        QFETCH(QString, coluna);
        QFETCH(QString, alem);
        QFETCH(QString, mostrado);
        QFETCH(QString, mensagem);
        QFETCH(QString, dentro);
        QFETCH(QString, gravado);
        TFPessoa &form = editarCliente77();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto *edit = form.findChild<TQNDBNumber *>(edicao);
        QVERIFY(edit && edit->isVisible());
        const Field &campo = form.dados().TCliente().fieldByName(coluna);
        MessageAnswers respostas;
        // The edit is entered by mouse and left by Tab, because the range is judged as the edit
        // loses the focus.
        QTest::mouseClick(edit, Qt::LeftButton);
        QTRY_VERIFY(edit->hasFocus());
        edit->selectAll();
        QTest::keyClicks(edit, alem);
        QTest::keyClick(edit, Qt::Key_Tab);
        // Waits for the message instead of expecting it at once. The short pause that follows
        // gives a second message time to appear, which the comparison of the whole list would then
        // catch.
        QTRY_VERIFY(!respostas.texts().isEmpty());
        QTest::qWait(20);
        QCOMPARE(respostas.texts(), QStringList{ mensagem });
        // The focus has to come back to the edit, with the refused text still there to be
        // corrected.
        QTRY_VERIFY(edit->hasFocus());
        QCOMPARE(edit->text(), mostrado);
        // Customer 77 is inserted without this column, so null means that the refused number never
        // reached the row.
        QVERIFY(campo.isNull());

        edit->selectAll();
        QTest::keyClicks(edit, dentro);
        QTest::keyClick(edit, Qt::Key_Tab);
        QTRY_VERIFY(!edit->hasFocus());
        QTest::qWait(20);
        // The list still holds only the first message: the number within the range was taken
        // silently.
        QCOMPARE(respostas.texts(), QStringList{ mensagem });
        QCOMPARE(campo.asNumeric().toString(), gravado);
    }

    // A number stored past its column before the edits took its range (an
    // older database) shows as stored and stands until it is changed:
    // leaving it, or saving the customer, says nothing of it.
    void numeroAntigoAlemDaColunaMostradoComoGravado()
    {
        clienteDoServidor();
        // Written by SQL, which goes past the range check of the edit and leaves 1500000 where the
        // edit allows at most 999.999,99.
        m_db->run(u"UPDATE CLIENTE SET VL_CAPITAL = 1500000 WHERE ID_PESSOA = 77"_s);
        TFPessoa &form = abrir();
        form.CarregarCliente(77);
        auto *capital = form.findChild<TQNDBNumber *>(u"dbCapital"_s);
        QCOMPARE(capital->text(), u"1500000"_s);
        form.actEdit->trigger();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        MessageAnswers respostas({ mrYes });
        // Enters and leaves the edit without typing, which must not count as a change to be
        // judged.
        QTest::mouseClick(capital, Qt::LeftButton);
        QTRY_VERIFY(capital->hasFocus());
        QTest::keyClick(capital, Qt::Key_Tab);
        QTRY_VERIFY(!capital->hasFocus());
        QCOMPARE(capital->text(), u"1500000"_s);
        form.actSave->trigger();
        QCOMPARE(respostas.texts(), QStringList{ u"Gravar os Dados ?"_s });
        QVERIFY(!form.rules().EditPending());
        // The cast shows the column's two decimals, so the untouched 1500000 reads 1500000.00.
        QCOMPARE(committed(u"SELECT CAST(VL_CAPITAL AS VARCHAR(20)) FROM CLIENTE WHERE ID_PESSOA = 77"_s),
                 u"1500000.00"_s);
    }

    // After OK in the address dialog the address edited or added stays the
    // grid's current row, with its phones below: the next phone goes to it.
    void addressStaysPickedAfterTheDialog_data()
    {
        QTest::addColumn<bool>("adicionar");
        QTest::newRow("editar") << false;
        QTest::newRow("adicionar") << true;
    }

    void addressStaysPickedAfterTheDialog()
    {
        QFETCH(bool, adicionar);
        TFPessoa &form = abrirCliente77();
        TQNcxGridDBTableView &enderecos = *form.GEndereco;
        const int logradouro = colunaDoCampo(*enderecos.model(), u"DS_LOGRADOURO"_s);
        // Row 1 is address 1, since the newer address 2 is listed first. Choosing the row that is
        // not current by default shows that the later checks follow the choice.
        const QModelIndex segundo = enderecos.model()->index(1, logradouro);
        QTest::mouseClick(enderecos.viewport(), Qt::LeftButton, {}, enderecos.visualRect(segundo).center());
        form.actEdit->trigger();
        QCOMPARE(form.dados().TEndereco().fieldByName(u"ID_ENDERECO").asLargeInt(), 1);

        QueryDataSet &endereco = form.dados().TEndereco();
        qint64 chave = 1;
        // Captures by reference, which holds because the step runs inside the trigger() below,
        // while all these locals still exist.
        m_dialogos.push_back([&](QDialog &dialogo) {
            // Read while the dialog is open: when editing it stays 1, when adding it is the key
            // the new row has just been given.
            chave = endereco.fieldByName(u"ID_ENDERECO").asLargeInt();
            const QVariantMap valores = adicionar
                ? QVariantMap{ { u"ID_TPLOGRADOURO"_s, 1 },         { u"DS_LOGRADOURO"_s, u"DAS FLORES"_s },
                               { u"NR_LOGRADOURO"_s, u"7"_s },      { u"BAIRRO"_s, u"BATEL"_s },
                               { u"CODCID"_s, u"4106902"_s },       { u"CEP"_s, u"80420000"_s },
                               { u"INSC_ESTADUAL"_s, u"ISENTO"_s }, { u"BO_ENDERECO_COBRANCA"_s, u"S"_s } }
                : QVariantMap{ { u"COMPLEMENTO"_s, u"SALA 2"_s } };
            for (auto valor = valores.begin(); valor != valores.end(); ++valor)
                endereco.fieldByName(valor.key()).setValue(valor.value());
            pressionar(dialogo, "bOk");
        });
        (adicionar ? form.actEnderecoAdicionar : form.actEnderecoEditar)->trigger();
        QVERIFY(m_dialogos.empty());
        // The street identifies the address in the grid and again in the query at the end.
        const QString esperado = adicionar ? u"DAS FLORES"_s : u"XV DE NOVEMBRO"_s;
        // The focus comes back to the grid as the window is active again.
        enderecos.clearFocus();
        // Focus must be cleared first, because a widget that already has it gets no focus event
        // from setFocus(). The reason passed is the one Qt uses when a window becomes active
        // again.
        enderecos.setFocus(Qt::ActiveWindowFocusReason);
        QVERIFY(enderecos.hasFocus());
        QCOMPARE(endereco.fieldByName(u"ID_ENDERECO").asLargeInt(), chave);
        // Reads the street from the grid's current row, so the grid and the data set must agree on
        // the address.
        QCOMPARE(enderecos.currentIndex().siblingAtColumn(logradouro).data().toString(), esperado);

        // A number that no other row has, so the query below can find this phone and follow its
        // key to the address that took it.
        quandoAbrir(form.dados().TEnderecoTelefone(),
                    { { u"NUMERO"_s, u"4133335555"_s }, { u"TP_TELEFONE"_s, u"COMERCIAL"_s } });
        form.actTelefoneAdicionar->trigger();
        QVERIFY(m_dialogos.empty());
        QCOMPARE(emTransacao(u"SELECT E.DS_LOGRADOURO FROM TELEFONE T JOIN ENDERECO E ON E.ID_ENDERECO = "
                             "T.ID_ENDERECO WHERE T.NUMERO = '4133335555'"_s),
                 esperado);
    }

    // The search button: disabled without a search; with one, the customer
    // chosen is loaded; nothing while a customer is being edited.
    void searchLoadsTheCustomerChosen()
    {
        m_db->run(u"INSERT INTO CLIENTE (ID_PESSOA, TP_CLIENTE, RAZAO_SOCIAL, SITUACAO_COMERCIAL) "
                  "VALUES (77, 'JURIDICA', 'LOJA DO SERVIDOR', 'ATIVO')"_s);
        {
            // This first form opens while m_consulta is still empty, which is the case without a
            // search.
            TFPessoa &semConsulta = abrir();
            QVERIFY(!semConsulta.bCodCli->isEnabled());
            MessageAnswers sim({ mrYes });
            semConsulta.close();
            // Needed before the next abrir(), which points m_form to a new form and would leave
            // this one without anyone to delete it.
            delete m_form;
        }
        int consultas = 0;
        // Set before the second form is built, since the services are copied at that moment. It
        // counts its calls and always chooses customer 77.
        m_consulta = [&consultas]() -> std::optional<qint64> {
            ++consultas;
            return 77;
        };
        TFPessoa &form = abrir();
        QVERIFY(form.bCodCli->isEnabled());
        QTest::mouseClick(form.bCodCli, Qt::LeftButton);
        QCOMPARE(consultas, 1);
        QCOMPARE(form.dados().TCliente().fieldByName(u"RAZAO_SOCIAL").asString(), u"LOJA DO SERVIDOR"_s);
        QCOMPARE(form.edCodCli->text(), u"77"_s);
        QVERIFY(!form.actRemove->isEnabled()); // a customer from the server
        form.actEdit->trigger();
        // Choosing another customer would replace the one being edited, so the button is off until
        // the edit ends.
        QVERIFY(!form.bCodCli->isEnabled());
    }

    // F5 in "Código" opens the customer search; in another field, nothing.
    void f5AbreAConsultaSoNoCodigo_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<int>("consultas");
        QTest::newRow("Código") << u"edCodCli"_s << 1;
        QTest::newRow("Fantasia") << u"dbFantasia"_s << 0;
    }

    void f5AbreAConsultaSoNoCodigo()
    {
        QFETCH(QString, campo);
        int consultas = 0;
        m_consulta = [&consultas]() -> std::optional<qint64> {
            // An empty result stands for a search closed without a choice, so only the number of
            // calls matters here.
            ++consultas;
            return std::nullopt;
        };
        TFPessoa &form = abrirCliente77();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto *edit = form.findChild<QWidget *>(campo);
        QVERIFY(edit);
        edit->setFocus();
        // The key is sent only once the focus has arrived, because the field that has it decides
        // whether F5 searches.
        QTRY_VERIFY(edit->hasFocus());
        QTest::keyClick(edit, Qt::Key_F5);
        // Compares the count with the value of the same name in the current data row: 1 for the
        // code, 0 for the other field.
        QTEST(consultas, "consultas");
    }

    // "Fantasia" and "Nº Funcionários" typed and the ribbon's "Salvar"
    // clicked with the focus still in the number: both stored as typed, and
    // shown so.
    void salvarNaFitaLogoAposDigitar()
    {
        JanelaPrincipalTeste principal;
        TFPessoa &form = editarCliente77(1, &principal);
        principal.janela.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&principal.janela));
        // Types into an edit as a user would, without leaving it afterwards. The second call takes
        // the focus from the first edit, but the number typed last is still only in its edit when
        // the save begins.
        const auto digitar = [](QLineEdit *edit, const QString &texto) {
            QTest::mouseClick(edit, Qt::LeftButton);
            QTRY_VERIFY(edit->hasFocus());
            edit->selectAll();
            QTest::keyClicks(edit, texto);
        };
        auto *fantasia = form.findChild<QLineEdit *>(u"dbFantasia"_s);
        auto *funcionarios = form.findChild<QLineEdit *>(u"dbFuncionarios"_s);
        digitar(fantasia, u"LOJA NOVA"_s);
        digitar(funcionarios, u"12"_s);
        // Looks up the main window's button for the form's action; null would mean that the action
        // is not on the ribbon.
        QToolButton *salvar = principal.botao(form.actSave);
        QVERIFY(salvar);
        MessageAnswers respostas({ mrYes });
        // A real click rather than trigger(): a QToolButton does not by default take the focus
        // when clicked, so the save cannot count on the number edit having been left.
        QTest::mouseClick(salvar, Qt::LeftButton);
        QCOMPARE(respostas.texts(), QStringList{ u"Gravar os Dados ?"_s });
        QVERIFY(!form.rules().EditPending());
        // COALESCE is there because joining a null with || makes the whole string null. The
        // customer goes from 0 to -1, pending again, and its mask has two S flags for the two
        // fields typed.
        QCOMPARE(
            committed(u"SELECT FANTASIA || '|' || COALESCE(NR_FUNCIONARIOS, '') || '|' || RAZAO_SOCIAL || '|' || "
                      "ID_SINCRONISMO || '|' || COALESCE(CAMPOS_ALTERADOS, '') FROM CLIENTE WHERE ID_PESSOA = 77"_s),
            u"LOJA NOVA|12|LOJA DO SERVIDOR|-1|NSNNNNNSNNN"_s);
        QCOMPARE((QStringList{ fantasia->text(), funcionarios->text() }), (QStringList{ u"LOJA NOVA"_s, u"12"_s }));
    }

    // In every list of the register the status is drawn bold white on green
    // for "ATIVO", on red for "INATIVO", by the grid itself; every list has
    // its tick column.
    void statusColoursInTheSixGrids()
    {
        TFPessoa &form = abrirCliente77();
        const QColor verde(45, 122, 87), vermelho(248, 56, 56);
        for (const char *nome :
             { "GEndereco", "GTelefoneEndereco", "GEmailEndereco", "GContato", "GTelefoneContato", "GEmailContato" }) {
            auto *grade = form.findChild<TQNcxGridDBTableView *>(QString::fromLatin1(nome));
            QVERIFY2(grade, nome);
            QVERIFY2(grade->allowSelectRecords() && grade->columnSelectedRecord(), nome);
            QVERIFY2(grade->Columns().first() == grade->columnSelectedRecord(), nome);
            DataSetModel &modelo = *grade->dataModel();
            // An empty list would let the loop over its rows pass without checking anything.
            QVERIFY2(modelo.rowCount() > 0, nome);
            const int status = colunaDoCampo(modelo, u"TP_STATUS"_s);
            QVERIFY2(status >= 0, nome);
            // Any column other than the status will do for the counter-check that the colour stays
            // in its own cell.
            const int outra = status == 0 ? 1 : 0;
            for (int linha = 0; linha < modelo.rowCount(); ++linha) {
                const QString valor = modelo.index(linha, status).data(DataSetModel::ValueRole).toString();
                // Starts from the grid's font with no colours set, as the drawing hook receives
                // it, so whatever colour is found afterwards was put there by the hook.
                TQNcxGridDBTableView::TCellColors c{ grade->font(), {}, {} };
                grade->customDrawCell(modelo.index(linha, status), c);
                QCOMPARE(c.brush, valor == u"ATIVO" ? verde : vermelho);
                QCOMPARE(c.fontColor, QColor(Qt::white));
                QVERIFY(c.font.bold());
                TQNcxGridDBTableView::TCellColors semCor{ grade->font(), {}, {} };
                grade->customDrawCell(modelo.index(linha, outra), semCor);
                // An invalid brush means that the hook left this cell alone.
                QVERIFY(!semCor.brush.isValid());
            }
        }
        // painted so on the screen in the rows that are not the current one
        TQNcxGridDBTableView &enderecos = *form.findChild<TQNcxGridDBTableView *>(u"GEndereco"_s);
        const int status = colunaDoCampo(*enderecos.model(), u"TP_STATUS"_s);
        for (int linha = 0; linha < 2; ++linha) {
            form.dados().TEndereco().first();
            if (linha == 0)
                form.dados().TEndereco().next();
            const QImage imagem = enderecos.viewport()->grab().toImage();
            const QModelIndex celula = enderecos.model()->index(linha, status);
            const QColor esperado = celula.data(DataSetModel::ValueRole).toString() == u"ATIVO" ? verde : vermelho;
            const QRect r = enderecos.visualRect(celula);
            // Samples a point two pixels inside the cell's corner, away from its border and text.
            // The image is in device pixels, so the position is multiplied by the pixel ratio: at
            // a ratio of 2, an offset of 2 becomes 4.
            QCOMPARE(imagem.pixelColor((r.topLeft() + QPoint(2, 2)) * imagem.devicePixelRatio()), esperado);
        }
    }

    // "INAPTA" and "DESABILITADO" stay yellow on the system's grey when
    // another customer, in other colours, was shown before in the window.
    void situationPanelsAfterAnotherCustomer()
    {
        clienteDoServidor();
        // Gives the two customers different situations, so that showing 77 puts other texts and
        // colours into the panels between the two visits to 78.
        m_db->run(u"EXECUTE BLOCK AS BEGIN "
                  "UPDATE CLIENTE SET SITUACAO_COMERCIAL = 'NOVO' WHERE ID_PESSOA = 77; "
                  "INSERT INTO CLIENTERESUMO (ID_PESSOA, SITUACAO_FISCAL, SITUACAO_CREDITO) "
                  "VALUES (77, 'NAO_HABILITADO', 'LIBERADO'); "
                  "INSERT INTO CLIENTE (ID_PESSOA, TP_CLIENTE, RAZAO_SOCIAL, SITUACAO_COMERCIAL, ID_SINCRONISMO) "
                  "VALUES (78, 'JURIDICA', 'LOJA INAPTA', 'DESABILITADO', 0); "
                  "INSERT INTO CLIENTERESUMO (ID_PESSOA, SITUACAO_FISCAL, SITUACAO_CREDITO) "
                  "VALUES (78, 'INAPTA', 'LIBERADO'); END"_s);
        TFPessoa &form = abrir();
        auto *fiscal = form.findChild<QLabel *>(u"pnlSituacaoFiscal"_s);
        auto *comercial = form.findChild<QLabel *>(u"pnlSituacaoComercial"_s);
        QVERIFY(fiscal && comercial);
        const QString cinza = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText).name();
        // Customer 78 is shown first and last, with 77 between them; a colour left over from 77
        // would show in the final comparison.
        for (const qint64 cliente : { 78, 77, 78 }) {
            // The code is typed into the form's own field, so the same window loads all three in
            // turn.
            typeOver(*form.edCodCli, QString::number(cliente));
            QCOMPARE(form.dados().TCliente().fieldByName(u"ID_PESSOA").asLargeInt(), cliente);
        }
        // The marker %1 appears twice and arg() replaces both, so the same grey is expected in
        // both places.
        QCOMPARE(panelText(*fiscal), u"INAPTA #ffff00 on %1 (%1)"_s.arg(cinza));
        QCOMPARE(panelText(*comercial), u"DESABILITADO #ffff00 on %1 (%1)"_s.arg(cinza));
    }

    // A registration the user did not type (received, or stored by a
    // delivery page) never blocks the save of other fields, and stays as it
    // was; one typed in the address dialog is judged there, for its city's
    // state, and refused naming the address.
    void stateRegistrationJudgedOnlyWhenTyped()
    {
        clienteDoServidor();
        m_db->run(u"UPDATE ENDERECO SET INSC_ESTADUAL = '254897650' WHERE ID_ENDERECO = 1"_s); // no PR number
        TFPessoa &form = abrir();
        form.CarregarCliente(77);
        form.actEdit->trigger();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto *fantasia = form.findChild<QLineEdit *>(u"dbFantasia"_s);
        QTest::mouseClick(fantasia, Qt::LeftButton);
        QTRY_VERIFY(fantasia->hasFocus());
        fantasia->selectAll();
        QTest::keyClicks(fantasia, u"LOJA NOVA"_s);
        // Leaves the edit, so the name is written to the row before the save is triggered.
        QTest::keyClick(fantasia, Qt::Key_Tab);
        {
            MessageAnswers respostas({ mrYes });
            form.actSave->trigger();
            QCOMPARE(respostas.texts(), QStringList{ u"Gravar os Dados ?"_s });
        }
        QVERIFY(!form.rules().EditPending());
        QCOMPARE(committed(u"SELECT FANTASIA FROM CLIENTE WHERE ID_PESSOA = 77"_s), u"LOJA NOVA"_s);
        // The inner query fixes the order by key, so the first value belongs to address 1 and the
        // second to address 2.
        QCOMPARE(committed(u"SELECT LIST(INSC_ESTADUAL, '|') FROM (SELECT INSC_ESTADUAL FROM ENDERECO "
                           "ORDER BY ID_ENDERECO)"_s),
                 u"254897650|110.042.490.114"_s);
        // Neither address was edited, so saving the customer must not mark them to be sent.
        QCOMPARE(committed(u"SELECT LIST(ID_SINCRONISMO, '|') FROM ENDERECO"_s), u"0|0"_s);

        // the address dialog: only the bairro changed, the registration kept as stored
        form.actEdit->trigger();
        // The edit action works on the current address, so address 1 is made current first.
        QVERIFY(form.dados().TEndereco().locate(u"ID_ENDERECO", 1));
        // Receives the texts shown while the dialog was open, because the MessageAnswers that
        // records them ends with the step.
        QStringList noDialogo;
        m_dialogos.push_back([&form, &noDialogo](QDialog &dialogo) {
            MessageAnswers respostas;
            form.dados().TEndereco().fieldByName(u"BAIRRO").setValue(u"REBOUCAS"_s);
            pressionar(dialogo, "bOk");
            noDialogo = respostas.texts();
        });
        form.actEnderecoEditar->trigger();
        QVERIFY(m_dialogos.empty());
        QCOMPARE(noDialogo, QStringList());
        {
            MessageAnswers respostas({ mrYes });
            form.actSave->trigger();
            QCOMPARE(respostas.texts(), QStringList{ u"Gravar os Dados ?"_s });
        }
        // A single S in the mask: the bairro is the one field that changed, and the stored
        // registration is neither judged nor flagged.
        QCOMPARE(committed(u"SELECT INSC_ESTADUAL || '/' || CAMPOS_ALTERADOS FROM ENDERECO WHERE ID_ENDERECO = 1"_s),
                 u"254897650/NNNNSNNNNNNNNNNN"_s);

        // typed: an SP number on the Curitiba address is refused at the
        // dialog's OK, which stays open; a PR number is taken
        form.actEdit->trigger();
        QVERIFY(form.dados().TEndereco().locate(u"ID_ENDERECO", 1));
        // Makes a step that types a registration number into the dialog. The number is captured by
        // value, since the step runs after this function has returned.
        const auto digitar = [&noDialogo](const QString &numero) {
            return [&noDialogo, numero](QDialog &dialogo) {
                MessageAnswers respostas;
                auto *inscricao = dialogo.findChild<QLineEdit *>(u"dbINSC_ESTADUAL"_s);
                dialogo.activateWindow();
                inscricao->setFocus();
                inscricao->selectAll();
                // Real key presses matter here, because only a registration typed by the user is
                // judged.
                QTest::keyClicks(inscricao, numero);
                QTest::mouseClick(dialogo.findChild<QPushButton *>(u"bOk"_s), Qt::LeftButton);
                noDialogo = respostas.texts();
                // After a refusal the dialog is still open and has to be closed for the action to
                // return, so it is cancelled. When the number was accepted, OK has already closed
                // it and this is skipped.
                if (dialogo.isVisible())
                    pressionar(dialogo, "bCancela");
            };
        };
        m_dialogos.push_back(digitar(u"110306869116"_s));
        form.actEnderecoEditar->trigger();
        QCOMPARE(noDialogo,
                 QStringList{ u"A inscrição estadual do endereço XV DE NOVEMBRO não é válida para o estado PR."_s });
        // The cancelled dialog leaves the earlier value in the row, not the refused one.
        QCOMPARE(form.dados().TEndereco().fieldByName(u"INSC_ESTADUAL").asString(), u"254897650"_s);
        m_dialogos.push_back(digitar(u"1234567850"_s));
        form.actEnderecoEditar->trigger();
        QCOMPARE(noDialogo, QStringList());
        {
            MessageAnswers respostas({ mrYes });
            form.actSave->trigger();
            QCOMPARE(respostas.texts(), QStringList{ u"Gravar os Dados ?"_s });
        }
        QCOMPARE(committed(u"SELECT INSC_ESTADUAL FROM ENDERECO WHERE ID_ENDERECO = 1"_s), u"1234567850"_s);
    }

    // Refusals of the lists: an address an order delivers to, a contact a
    // service call names; a new address of the customer can go.
    void listRowsInUseAreNotDeleted()
    {
        // The order names address -9 and the call below names contact -8 before either row exists;
        // the test then creates them under those keys.
        m_db->run(u"INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_PESSOA, ID_ENDERECO_LOCAL_ENTREGA) "
                  "VALUES (-5, 4711, 77, -9)"_s);
        m_db->run(u"INSERT INTO ATENDIMENTO (ID_ATENDIMENTO, ID_PESSOA, ID_CONTATO) VALUES (-6, 77, -8)"_s);
        TFPessoa &form = editarCliente77();
        // a new address and a new contact, given the keys the order and the call name
        form.dados().TEndereco().append();
        // Written straight into the data set, because the test has to choose the key, which the
        // dialog would not let it do.
        for (const auto &[campo, valor] :
             { std::pair{ u"ID_ENDERECO"_s, QVariant(-9) }, std::pair{ u"ID_TPLOGRADOURO"_s, QVariant(1) },
               std::pair{ u"CODCID"_s, QVariant(u"3550308"_s) },
               std::pair{ u"DS_LOGRADOURO"_s, QVariant(u"AUGUSTA"_s) } })
            form.dados().TEndereco().fieldByName(campo).setValue(valor);
        form.dados().TEndereco().post();
        form.dados().TEndereco().refresh();
        QVERIFY(form.dados().TEndereco().locate(u"ID_ENDERECO", -9));
        QVERIFY(form.actEnderecoExcluir->isEnabled());
        {
            MessageAnswers respostas;
            form.actEnderecoExcluir->trigger();
            // Only the refusal is shown: the order is found before any question about deleting is
            // asked.
            QCOMPARE(respostas.texts(),
                     QStringList{ u"O Endereço não pode ser excluido pois possui o cliente possui "
                                  "pedido. Pedido Nr 4711"_s });
        }
        QCOMPARE(emTransacao(u"SELECT COUNT(*) FROM ENDERECO WHERE ID_ENDERECO = -9"_s), u"1"_s);
        // With the order gone, the same action on the same address must ask and then delete, which
        // shows that the order was the only obstacle.
        m_db->run(u"DELETE FROM PEDIDO"_s);
        {
            MessageAnswers sim({ mrYes });
            form.actEnderecoExcluir->trigger();
            QCOMPARE(sim.texts(), QStringList{ u"Excluir o Endereço selecionado?"_s });
        }
        // Checked in the transaction because the register is still in edit and nothing has been
        // saved.
        QCOMPARE(emTransacao(u"SELECT COUNT(*) FROM ENDERECO WHERE ID_ENDERECO = -9"_s), u"0"_s);

        form.pgcDadosPessoa->setCurrentIndex(1);
        form.dados().TContatoDados().append();
        form.dados().TContatoDados().fieldByName(u"ID_CONTATO").setValue(-8);
        form.dados().TContatoDados().fieldByName(u"DS_NOME").setValue(u"PEDRO"_s);
        form.dados().TContatoDados().post();
        // The link is a row of its own, posted after the contact; the refresh that follows reads
        // the contacts again so that the new one can be located.
        form.dados().TContato().append();
        form.dados().TContato().fieldByName(u"ID_CONTATO").setValue(-8);
        form.dados().TContato().post();
        form.dados().TContatoDados().refresh();
        QVERIFY(form.dados().TContatoDados().locate(u"ID_CONTATO", -8));
        QVERIFY(form.actContatoExcluir->isEnabled());
        MessageAnswers respostas;
        form.actContatoExcluir->trigger();
        QCOMPARE(respostas.texts(), QStringList{ u"O Contato não pode ser excluido pois possui atendimento Nr -6"_s });
        QCOMPARE(emTransacao(u"SELECT COUNT(*) FROM CONTATO WHERE ID_CONTATO = -8"_s), u"1"_s);
    }

    // Switching the person type clears the other kind's documents.
    void personTypeSwitchClearsTheOtherDocuments()
    {
        TFPessoa &form = editarCliente77();
        // Fills the person's documents on a company through the data set, so that the switch back
        // to JURIDICA has something to clear.
        form.dados().TCliente().fieldByName(u"CPF"_s).setValue(u"12345678909"_s);
        form.dados().TCliente().fieldByName(u"RG"_s).setValue(u"123"_s);
        form.dados().TCliente().fieldByName(u"TP_SEXO"_s).setValue(u"F"_s);
        QTest::mouseClick(form.DBRadioGroupTP_PESSOA->button(u"FISICA"_s), Qt::LeftButton);
        QVERIFY(form.dados().TCliente().fieldByName(u"CNPJ").isNull());
        // Going to FISICA clears the company's CNPJ only; the CPF already there is kept.
        QCOMPARE(form.dados().TCliente().fieldByName(u"CPF").asString(), u"12345678909"_s);
        QVERIFY(!form.findChild<QWidget *>(u"dbCNPJ"_s)->isEnabled());
        QVERIFY(form.findChild<QWidget *>(u"dbCpf"_s)->isEnabled());
        QTest::mouseClick(form.DBRadioGroupTP_PESSOA->button(u"JURIDICA"_s), Qt::LeftButton);
        // Going back clears all three documents that belong to a person, not just the CPF.
        for (const char16_t *campo : { u"CPF", u"RG", u"TP_SEXO" })
            QVERIFY(form.dados().TCliente().fieldByName(QStringView(campo)).isNull());
        QVERIFY(form.findChild<QWidget *>(u"dbCNPJ"_s)->isEnabled());
        QVERIFY(!form.findChild<QWidget *>(u"dbRG"_s)->isEnabled());
    }

    // "Cancelar alterações não enviadas" only for a server customer with
    // pending changes, and not while editing; afterwards it and its
    // addresses are not pending, their phones stay so.
    void cancelUnsentChangesOfferedOnlyWhenPending()
    {
        TFPessoa &form = abrirCliente77();
        QVERIFY(!form.actCancelarAlteracoes->isEnabled()); // nothing pending
        // The pending state is written by SQL into the customer, its addresses and its phones, so
        // the test can tell which of them the action resets.
        m_db->run(u"UPDATE CLIENTE SET ID_SINCRONISMO = -1, CAMPOS_ALTERADOS = 'SNNNNNNNNNN'"_s);
        m_db->run(u"UPDATE ENDERECO SET ID_SINCRONISMO = -1"_s);
        m_db->run(u"UPDATE TELEFONE SET ID_SINCRONISMO = -1"_s);
        // The form still holds the values read before the updates, so the customer is loaded
        // again.
        form.CarregarCliente(77);
        QVERIFY(form.actCancelarAlteracoes->isEnabled());
        form.actEdit->trigger();
        QVERIFY(!form.actCancelarAlteracoes->isEnabled());
        {
            MessageAnswers sim({ mrYes });
            form.actCancel->trigger();
        }
        // Cancelling the edit brings the action back, because the changes waiting to be sent are
        // still there.
        QVERIFY(form.actCancelarAlteracoes->isEnabled());
        form.actCancelarAlteracoes->trigger();
        QVERIFY(!form.actCancelarAlteracoes->isEnabled());
        // The dash stands for null, so 0/- means nothing pending and a mask emptied, not one
        // filled with N.
        QCOMPARE(committed(u"SELECT ID_SINCRONISMO || '/' || COALESCE(CAMPOS_ALTERADOS, '-') FROM CLIENTE"_s),
                 u"0/-"_s);
        QCOMPARE(committed(u"SELECT LIST(ID_SINCRONISMO) FROM ENDERECO"_s), u"0,0"_s);
        // All three phones of customer 77 still wait at -1, though their customer and addresses
        // were reset.
        QCOMPARE(committed(u"SELECT COUNT(*) FROM TELEFONE WHERE ID_SINCRONISMO = -1"_s), u"3"_s);

        // a customer made here is never offered it
        m_db->run(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, ID_SINCRONISMO) VALUES (-78, 'NOVA', -1)"_s);
        // This customer is pending as well, but its negative key marks it as made here, so there
        // is no server version to go back to.
        form.CarregarCliente(-78);
        QVERIFY(!form.actCancelarAlteracoes->isEnabled());
    }

    void addWithoutTheDaysRouteIsRefused()
    {
        m_rota = false;
        // The refusal quotes the current day, so the clock is fixed to the one expected in the
        // text below. It is set before the form opens.
        m_db->context.setClock([] { return QDateTime({ 2026, 3, 5 }, { 9, 0 }); });
        TFPessoa &form = abrir();
        MessageAnswers respostas;
        form.actAdd->trigger();
        QCOMPARE(respostas.texts(),
                 QStringList{ u"Não existe planejamento de rota para a data de início deste "
                              "cadastro 05/03/2026, realize a atualização dos dados."_s });
        // The register must not enter the edit state at all, since the refusal comes before a row
        // is started.
        QVERIFY(!form.rules().Saving());
    }
};

QTEST_MAIN(tst_Pessoa)
#include "tst_pessoa.moc"
