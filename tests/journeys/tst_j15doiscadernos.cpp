/*
 * Plays two notebooks against one company server: one is handled directly through its database and
 * a synchronise call, the other through the program's menu, forms and dialogs. The server is their
 * only link, so a value reaches the other side only after one synchronises and then the other
 * does. The order of the runs therefore matters: first sends, second receives, edits and sends,
 * first receives. The customer's key, -1001, is followed through all of them, and the texts of the
 * messages raised show that each run ended as expected.
 */
#include "CadernoSemJanela.h"
#include "Journey.h"
#include "client/shell/Menu.h"
#include "platform/ui/Application.h"

#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;

// J15: the first notebook of region 10 registers a customer and sends it;
// the second receives it in its first synchronisation, changes its trade
// name in "Clientes" and synchronises through its window: the change goes
// in that run, nothing doubled or re-keyed, and the first notebook receives it.
class tst_J15DoisCadernos : public QObject
{
    Q_OBJECT

private slots:
    void customerEditedOnTheSecondNotebook()
    {
        Journey j;
        // Built on the server that j owns, so it must be declared after j: locals are destroyed in
        // reverse order, and this one goes first.
        CadernoSemJanela a(j.companyServer(), 88);
        // A new customer registered on A as the demo's MÓVEIS ALVORADA is, with its own name and number.
        const auto copia = [&j](const QString &tabela, const QString &chave, const QStringList &colunas) {
            // One query per column keeps the values in the order of colunas, the same list the
            // INSERT joins for its column names.
            QStringList valores;
            for (const QString &coluna : colunas) {
                const QVariant valor = j.serverValue(u"SELECT %1 FROM %2 WHERE %3"_s.arg(coluna, tabela, chave));
                // NULL has to stay unquoted or it would be stored as text; a quote inside a value
                // is doubled, so D'OESTE becomes 'D''OESTE'.
                valores += valor.isNull() ? u"NULL"_s : u"'%1'"_s.arg(valor.toString().replace(u'\'', u"''"_s));
            }
            return valores.join(u", "_s);
        };
        const QStringList doCliente{ u"TP_CLIENTE"_s, u"SITUACAO"_s, u"SITUACAO_COMERCIAL"_s,
                                     u"ID_RAMO_ATIVIDADE_INTERNO"_s, u"ID_REGIAO"_s };
        // The two-argument arg fills both places in one pass, so a % in a copied value is not
        // taken for a place marker. The -1 in ID_SINCRONISMO marks the row as waiting to be sent.
        a.banco->run(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, FANTASIA, CNPJ, DT_CADASTRO, ID_SINCRONISMO, %1) "
                     u"VALUES (-1001, 'MOVEIS DO CADERNO A LTDA', 'CADERNO A', '59301742000108', "
                     u"CURRENT_TIMESTAMP, -1, %2)"_s.arg(doCliente.join(u", "_s),
                                                         copia(u"CLIENTE"_s, u"ID_PESSOA = 101"_s, doCliente)));
        const QStringList doEndereco{ u"ID_TPLOGRADOURO"_s,
                                      u"DS_LOGRADOURO"_s,
                                      u"NR_LOGRADOURO"_s,
                                      u"BAIRRO"_s,
                                      u"CEP"_s,
                                      u"CODCID"_s,
                                      u"BO_ENDERECO_PRINCIPAL"_s,
                                      u"BO_ENDERECO_ENTREGA"_s,
                                      u"BO_ENDERECO_COBRANCA"_s,
                                      u"BO_ENDERECO_FATURAMENTO"_s,
                                      u"TP_STATUS"_s,
                                      u"INSC_ESTADUAL"_s };
        // Tied to the customer by -1001; the phone and e-mail below name this address by -1101 in
        // turn, so these keys must change together.
        a.banco->run(
            u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, ID_SINCRONISMO, %1) VALUES (-1101, -1001, -1, %2)"_s.arg(
                doEndereco.join(u", "_s), copia(u"ENDERECO"_s, u"ID_ENDERECO = 1010"_s, doEndereco)));
        a.banco->run(u"INSERT INTO TELEFONE (ID_TELEFONE, NUMERO, TP_TELEFONE, ID_ENDERECO, TP_STATUS, ID_SINCRONISMO) "
                     u"VALUES (-1201, '1133334444', 'COMERCIAL', -1101, 'ATIVO', -1)"_s);
        a.banco->run(u"INSERT INTO ENDERECO_EMAIL (ID_ENDERECO_EMAIL, ID_ENDERECO, DS_EMAIL, TP_FINALIDADE, TP_STATUS, "
                     u"ID_SINCRONISMO) VALUES (-1301, -1101, 'nfe@caderno.com.br', 'NFE', 'ATIVO', -1)"_s);
        a.banco->run(u"INSERT INTO CONTATO (ID_CONTATO, DS_NOME, TP_STATUS, ID_SINCRONISMO) "
                     u"VALUES (-1401, 'ANA', 'ATIVO', -1)"_s);
        a.banco->run(
            u"INSERT INTO CLIENTE_CONTATO (ID_CONTATO, ID_PESSOA, ID_SINCRONISMO) VALUES (-1401, -1001, -1)"_s);
        // The same table as the phone above, but this row fills ID_CONTATO instead of ID_ENDERECO
        // and so belongs to the contact.
        a.banco->run(u"INSERT INTO TELEFONE (ID_TELEFONE, NUMERO, TP_TELEFONE, ID_CONTATO, TP_STATUS, ID_SINCRONISMO) "
                     u"VALUES (-1202, '11999998888', 'CELULAR', -1401, 'ATIVO', -1)"_s);
        QCOMPARE(a.sincronizar(), QList<TFalhaSincronismo>());
        const QString clientes = u"SELECT COUNT(*) FROM CLIENTE"_s;
        // Counted once the new customer has reached the company, so the same count after the edit
        // shows that the edit updated the row and inserted none.
        const QVariant antes = j.serverValue(clientes);

        QVERIFY(j.firstSynchronisation());
        QCOMPARE(j.clientValue(u"SELECT FANTASIA FROM CLIENTE WHERE ID_PESSOA = -1001"_s).toString(), u"CADERNO A"_s);

        QVERIFY(j.trigger(u"actClientes"_s));
        QMdiSubWindow *janela = j.menu().mdiArea()->activeSubWindow();
        QVERIFY(janela);
        FormDriver pessoa(*janela->widget());
        // Registered before the click that opens the search, since the handler has to be in place
        // when the dialog appears.
        j.whenOpens(u"FClientesConsulta"_s, [](FormDriver &consulta) {
            auto *opcoes = qobject_cast<QListWidget *>(consulta.widget(u"ListaOpcoes"_s));
            // A failing QVERIFY here returns from the lambda alone: the test is marked as failed,
            // but the code after the click still runs.
            QVERIFY(opcoes);
            opcoes->setCurrentRow(6); // "Contido na Razão Social"
            consulta.key(u"ListaOpcoes"_s, Qt::Key_Return);
            consulta.type(u"edContido"_s, u"caderno a"_s);
            consulta.key(u"edContido"_s, Qt::Key_Tab);
            consulta.click(u"bSelecionar"_s);
        });
        pessoa.click(u"bCodCli"_s);
        // Makes sure the search brought the intended customer before anything is edited.
        QCOMPARE(pessoa.widget(u"dbRazSoc"_s)->property("text").toString(), u"MOVEIS DO CADERNO A LTDA"_s);
        pessoa.trigger(u"actEdit"_s);
        pessoa.type(u"dbFantasia"_s, u"caderno c"_s);
        {
            // Has to be alive while actSave asks its question; the block ends it with this save.
            MessageAnswers gravar({ QNMessageDlg::mrYes });
            pessoa.trigger(u"actSave"_s);
            QCOMPARE(gravar.texts(), QStringList{ u"Gravar os Dados ?"_s });
        }
        // The save left the row waiting under its old key, which is what the next synchronisation
        // has to pick up.
        QCOMPARE(j.clientValue(u"SELECT ID_SINCRONISMO FROM CLIENTE WHERE ID_PESSOA = -1001"_s).toInt(), -1);
        pessoa.trigger(u"actClose"_s);
        // Taken after the close, so it relies on the form being deleted later by the event loop;
        // it turns null once that happens.
        QPointer<QWidget> registro(&pessoa.window());
        QVERIFY(Journey::waitUntil([&registro] { return !registro; }));

        // Drops earlier messages so that the comparison below sees this run's alone.
        j.messages.shown.clear();
        QVERIFY(j.synchronise());
        // Sent in that run, told as done, with no key renewed.
        QCOMPARE(j.messages.texts(), QStringList{ u"Sincronismo concluído!"_s });
        QCOMPARE(j.serverValue(u"SELECT FANTASIA FROM CLIENTE WHERE ID_PESSOA = -1001"_s).toString(), u"CADERNO C"_s);
        QCOMPARE(j.serverValue(clientes), antes);
        QCOMPARE(j.clientValue(u"SELECT COUNT(*) FROM CLIENTE WHERE ID_PESSOA = -1001"_s).toInt(), 1);

        // Only now can the first notebook learn of the new name: its earlier run came before the
        // edit.
        QCOMPARE(a.sincronizar(), QList<TFalhaSincronismo>());
        QCOMPARE(a.avisos, QStringList());
        QCOMPARE(a.valor(u"SELECT FANTASIA FROM CLIENTE WHERE ID_PESSOA = -1001"_s).toString(), u"CADERNO C"_s);
    }
};

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    tst_J15DoisCadernos test;
    // qExec returns the number of failed tests, so a non-zero exit code tells the runner of a
    // failure.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_j15doiscadernos.moc"
