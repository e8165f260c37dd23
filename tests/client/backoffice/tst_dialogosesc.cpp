/*
 * Sends Esc to four record dialogs and checks whether a press restores the focused edit or closes
 * the dialog. A Registros opens the data sets over a test database. A builder function then puts
 * one of them into edit or insert state and returns the dialog made over it. Each test shows the
 * dialog, waits until its window is active and only then presses keys, since Esc goes to whichever
 * widget holds the focus. The dialogs work on the Registros by reference, so it is declared before
 * the dialog and outlives it.
 */
#include "RegistroFixture.h"

#include "client/backoffice/Contato.h"
#include "client/backoffice/EtiquetasLan.h"
#include "client/backoffice/EtiquetasRegras.h"
#include "client/backoffice/PessoaEndereco.h"
#include "client/backoffice/Telefone.h"
#include "platform/data/DataSource.h"
#include "platform/data/MemTable.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The rows each dialog works on, the new one appended as its register does.
struct Registros
{
    Registros()
    {
        // Gives address 5 a phone of known digits: 4733334444 is what the first test row expects
        // to see as (47)3333-4444_ through the edit's mask.
        db.run(u"EXECUTE BLOCK AS BEGIN "
               "INSERT INTO TELEFONE (ID_TELEFONE, NUMERO, TP_TELEFONE, ID_ENDERECO, CAMPOS_ALTERADOS, TP_STATUS, "
               "ID_SINCRONISMO) VALUES (9, '4733334444', 'COMERCIAL', 5, 'NNN', 'ATIVO', 0); END"_s);
        telefones = linhasDe(db, u"TEnderecoTelefone"_s,
                             u"SELECT ID_TELEFONE, NUMERO, TP_TELEFONE, ID_ENDERECO, CAMPOS_ALTERADOS, TP_STATUS, "
                             "ID_SINCRONISMO FROM TELEFONE WHERE ID_ENDERECO = 5"_s,
                             u"TELEFONE"_s, u"ID_TELEFONE"_s);
        contatos = linhasDe(db, u"TContatoDados"_s,
                            u"SELECT ID_CONTATO, DS_NOME, TP_STATUS, ID_SINCRONISMO, CAMPOS_ALTERADOS FROM CONTATO"_s,
                            u"CONTATO"_s, u"ID_CONTATO"_s);
        // The link rows are identified by the pair of columns, so both go into the key, separated
        // by a semicolon.
        vinculos = linhasDe(db, u"TContato"_s, u"SELECT ID_CONTATO, ID_PESSOA, ID_SINCRONISMO FROM CLIENTE_CONTATO"_s,
                            u"CLIENTE_CONTATO"_s, u"ID_CONTATO;ID_PESSOA"_s);
        // The left join brings the city's SIGLA and PAIS along and still keeps an address whose
        // city is not found.
        enderecos = linhasDe(db, u"TEndereco"_s,
                             u"SELECT E.*, C.SIGLA, C.PAIS FROM ENDERECO E LEFT JOIN CIDADE C ON C.CODCID = E.CODCID "
                             "WHERE E.ID_PESSOA = 20"_s,
                             u"ENDERECO"_s, u"ID_ENDERECO"_s);
        EtiquetasRegras::CriarTabela(etiquetas);
        etiquetas.open();
    }

    // Declared first and so destroyed last: the data sets below go before the database context
    // they were opened on.
    ScreenTestContext db;
    std::unique_ptr<QueryDataSet> telefones;
    std::unique_ptr<QueryDataSet> contatos;
    std::unique_ptr<QueryDataSet> vinculos;
    std::unique_ptr<QueryDataSet> enderecos;
    MemTable etiquetas;
    // Takes the address of the member above, so it has to stay declared after it.
    DataSource dsEtiquetas{ &etiquetas };
};

using Abrir = std::function<std::unique_ptr<QDialog>(Registros &)>;

std::unique_ptr<QDialog> telefone(Registros &r)
{
    // This row already exists, so the current one is put into edit state; the other builders
    // append theirs.
    r.telefones->edit();
    return std::make_unique<TFTelefone>(r.db.context, *r.telefones);
}

std::unique_ptr<QDialog> contato(Registros &r)
{
    r.contatos->append();
    // The contact and its link must carry the same key, here -3, or the link would name another
    // contact.
    r.contatos->fieldByName(u"ID_CONTATO").setAsLargeInt(-3);
    r.contatos->fieldByName(u"DS_NOME").setAsString(u"MARIA"_s);
    r.vinculos->append();
    r.vinculos->fieldByName(u"ID_CONTATO").setAsLargeInt(-3);
    r.vinculos->fieldByName(u"ID_PESSOA").setAsLargeInt(20);
    return std::make_unique<TFContato>(r.db.context, *r.contatos, *r.vinculos);
}

std::unique_ptr<QDialog> endereco(Registros &r)
{
    r.enderecos->append();
    r.enderecos->fieldByName(u"ID_ENDERECO").setAsLargeInt(-4);
    r.enderecos->fieldByName(u"ID_PESSOA").setAsLargeInt(20);
    r.enderecos->fieldByName(u"DS_LOGRADOURO").setAsString(u"PAULISTA"_s);
    return std::make_unique<TFPessoaEndereco>(r.db.context, *r.enderecos,
                                              TFPessoaEndereco::TDados{ 10, u"JURIDICA"_s, false });
}

std::unique_ptr<QDialog> etiqueta(Registros &r)
{
    r.etiquetas.append();
    // Stored as bare digits; the test expects the edit to show them as 89010-100.
    r.etiquetas.fieldByName(u"CEP").setAsString(u"89010100"_s);
    return std::make_unique<TFEtiquetasLan>(&r.dsEtiquetas);
}

// Esc as the keyboard sends it: to the control that has the focus.
void esc()
{
    QWidget *foco = QApplication::focusWidget();
    // A failure here returns from esc() alone: the test is marked failed, but the caller runs on.
    QVERIFY(foco);
    QTest::keyClick(foco, Qt::Key_Escape);
}

} // namespace

// Esc in the record dialogs: after typing in a data-aware edit it brings the
// field back once and the dialog stays; otherwise it is the dialog's Cancela,
// wherever the focus is.
class tst_DialogosEsc : public QObject
{
    Q_OBJECT

private slots:
    void escRevertsOnceThenCancels_data()
    {
        QTest::addColumn<Abrir>("abrir");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("valor");
        QTest::newRow("telefone") << Abrir(telefone) << u"dbNR_TELEFONE"_s << u"(47)3333-4444_"_s; // in its typing mask
        QTest::newRow("contato") << Abrir(contato) << u"dbNomeContato"_s << u"MARIA"_s;
        QTest::newRow("endereço") << Abrir(endereco) << u"dbDS_LOGRADOURO"_s << u"PAULISTA"_s;
        QTest::newRow("etiqueta") << Abrir(etiqueta) << u"edCEP"_s << u"89010-100"_s;
    }

    void escRevertsOnceThenCancels()
    {
        QFETCH(Abrir, abrir);
        QFETCH(QString, edit);
        QFETCH(QString, valor);
        Registros registros;
        const std::unique_ptr<QDialog> dialogo = abrir(registros);
        dialogo->show();
        QApplication::setActiveWindow(dialogo.get());
        QVERIFY(QTest::qWaitForWindowActive(dialogo.get()));
        auto *campo = dialogo->findChild<QLineEdit *>(edit);
        QVERIFY(campo);
        campo->setFocus();
        // displayText() keeps the mask's blanks, such as the underscore after the phone, which
        // text() would leave out.
        QCOMPARE(campo->displayText(), valor);

        campo->selectAll();
        QTest::keyClicks(campo, u"1"_s);
        // Proves that the typing reached the edit; without it the comparison after Esc would pass
        // even if nothing had been restored.
        QVERIFY(campo->displayText() != valor);
        esc();
        QCOMPARE(campo->displayText(), valor);
        QVERIFY(dialogo->isVisible());

        // Nothing was typed since the first Esc, so this one has no text to bring back and must
        // close the dialog.
        esc();
        QVERIFY(!dialogo->isVisible());
        QCOMPARE(dialogo->result(), int(QDialog::Rejected));
    }

    // The phone dialog with the focus on its other controls.
    void escOutsideTheEditCancels_data()
    {
        QTest::addColumn<QString>("controle");
        QTest::newRow("tipo") << u"dbTP_TELEFONE"_s;
        QTest::newRow("status") << u"dbTP_STATUS"_s;
        QTest::newRow("OK") << u"bOk"_s;
    }

    void escOutsideTheEditCancels()
    {
        QFETCH(QString, controle);
        Registros registros;
        const std::unique_ptr<QDialog> dialogo = telefone(registros);
        dialogo->show();
        QApplication::setActiveWindow(dialogo.get());
        QVERIFY(QTest::qWaitForWindowActive(dialogo.get()));
        auto *alvo = dialogo->findChild<QWidget *>(controle);
        QVERIFY(alvo);
        alvo->setFocus();
        // Makes sure Esc will go to the control named in the test row and not to the phone edit.
        QCOMPARE(QApplication::focusWidget(), alvo);
        esc();
        QVERIFY(!dialogo->isVisible());
        QCOMPARE(dialogo->result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(tst_DialogosEsc)
#include "tst_dialogosesc.moc"
