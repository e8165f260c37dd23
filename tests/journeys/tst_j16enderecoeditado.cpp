/*
 * Edits one address twice through the customer form, synchronising after each save, and compares
 * the company's row with the notebook's. Both rounds run the same steps; the second matters
 * because it starts from a row that was already sent once. The address key found in the first
 * round is kept for the second.
 */
#include "Journey.h"
#include "client/shell/Menu.h"
#include "platform/data/FbTransaction.h"
#include "platform/ui/Application.h"
#include "server/StandInServer.h"

#include <QTest>

using namespace Qt::StringLiterals;

// J16: after the demo's first synchronisation, "Clientes" edits the
// complement of one of MÓVEIS ALVORADA's addresses and synchronises, then
// edits it again and synchronises again: the company holds the second value,
// and no receive brings the first one back.
class tst_J16EnderecoEditado : public QObject
{
    Q_OBJECT

private slots:
    void addressEditedTwiceReachesTheCompany()
    {
        Journey j;
        // Registrations the address dialog's check passes.
        {
            // Committed before the first synchronisation, so the notebook receives the addresses
            // already corrected.
            FbTransaction empresa(j.companyServer().database());
            empresa.executeImmediate(u"UPDATE ENDERECO SET INSC_ESTADUAL = 'Isento' WHERE ID_PESSOA = 101"_s);
            empresa.executeImmediate(u"UPDATE ENDERECO SET CNPJ_ENTREGA = '12345678000195' "
                                     u"WHERE ID_PESSOA = 101 AND BO_ENDERECO_ENTREGA = 'S'"_s);
            empresa.commit();
        }
        QVERIFY(j.firstSynchronisation());
        // Keeps its %1 open; each arg call below returns a filled copy.
        const QString complemento = u"SELECT COMPLEMENTO FROM ENDERECO WHERE ID_ENDERECO = %1"_s;
        qint64 endereco = 0;
        for (const QString &valor : { u"LOJA 1"_s, u"LOJA 2"_s }) {
            QWidget *registro = j.openCustomer(u"alvorada"_s);
            QVERIFY(registro);
            FormDriver pessoa(*registro);
            QCOMPARE(pessoa.widget(u"dbRazSoc"_s)->property("text").toString(), u"MÓVEIS ALVORADA LTDA"_s);
            pessoa.trigger(u"actEdit"_s);
            // Registered before actEnderecoEditar opens the dialog; valor is captured by copy.
            j.whenOpens(u"FPessoaEndereco"_s, [valor](FormDriver &dialogo) {
                dialogo.type(u"dbCOMPLEMENTO"_s, valor);
                dialogo.click(u"bOk"_s);
            });
            pessoa.trigger(u"actEnderecoEditar"_s);
            Journey::saveAndClose(pessoa);
            // Looked up in the first round only, by the text just saved. If the second edit landed
            // on another address, this key would still show LOJA 1 and the checks below would
            // fail.
            if (endereco == 0)
                endereco = j.clientValue(u"SELECT ID_ENDERECO FROM ENDERECO WHERE ID_PESSOA = 101 "
                                         u"AND COMPLEMENTO = 'LOJA 1'"_s)
                               .toLongLong();
            // A query that finds no row leaves 0 here.
            QVERIFY(endereco != 0);
            // Checked in both rounds: the second save must mark the row as waiting again after the
            // first run sent it.
            QCOMPARE(
                j.clientValue(u"SELECT ID_SINCRONISMO FROM ENDERECO WHERE ID_ENDERECO = %1"_s.arg(endereco)).toInt(),
                -1);
            QVERIFY(j.synchronise());
            QCOMPARE(j.serverValue(complemento.arg(endereco)).toString(), valor);
            // The notebook's own row is read after the run, so an older value received over it
            // would show here.
            QCOMPARE(j.clientValue(complemento.arg(endereco)).toString(), valor);
        }
    }
};

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    tst_J16EnderecoEditado test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_j16enderecoeditado.moc"
