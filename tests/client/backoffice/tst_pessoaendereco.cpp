/*
 * Runs the address dialog TFPessoaEndereco over a real dataset of customer 20's addresses and
 * checks which messages it shows, what it writes and how it leaves the row. A test first puts the
 * row in insert or edit with preparar, then builds the dialog on that same dataset and presses its
 * button or types into it. A refusal leaves the row in edit; an accepted address is posted to the
 * context's transaction and left for the caller to commit. Message boxes are answered by a
 * MessageAnswers object, which must therefore exist before the button is pressed.
 */
#include "RegistroFixture.h"
#include "support/DeclaredReadOnly.h"
#include "support/MessageAnswers.h"

#include "client/backoffice/DBControles.h"
#include "client/backoffice/PessoaEndereco.h"
#include "platform/data/FbStatement.h"
#include "qn/controls/edits/QNDBEdit.h"
#include "qn/controls/edits/QNDBLookupComboBox.h"

#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

using TValores = QMap<QString, QString>;
// The alias is needed here: written out, QMap<QString, QString> has a comma that the macro would
// take as the start of a second argument. The declaration lets whole maps travel through the test
// tables.
Q_DECLARE_METATYPE(TValores)

namespace {

// A whole address with every tracked column filled: principal, in SAO PAULO.
const TValores completo = {
    { u"ID_TPLOGRADOURO"_s, u"1"_s },
    { u"DS_LOGRADOURO"_s, u"PAULISTA"_s },
    { u"NR_LOGRADOURO"_s, u"100"_s },
    { u"COMPLEMENTO"_s, u"SALA 2"_s },
    { u"BAIRRO"_s, u"BELA VISTA"_s },
    { u"CODCID"_s, u"3550308"_s },
    { u"CEP"_s, u"01310100"_s },
    { u"INSC_ESTADUAL"_s, u"ISENTO"_s },
    { u"CNPJ_ENTREGA"_s, u"11222333000181"_s },
    { u"CPF_ENTREGA"_s, u"12345678909"_s },
    { u"CEI"_s, u"A1"_s },
    { u"BO_ENDERECO_PRINCIPAL"_s, u"S"_s },
};

} // namespace

// The address dialog on the register's address row: its checks in order,
// the question on the first address, the change mask it writes and the
// post; the state and the SUFRAMA fields follow the city.
class tst_PessoaEndereco : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenTestContext> m_db;
    // Plays the part of the register's address list. The dialog works on it by reference, so the
    // tests can inspect the row after the dialog has finished.
    std::unique_ptr<QueryDataSet> m_enderecos;

    // Puts the dataset in the state the register would hand to the dialog. It must run before the
    // dialog is built. The values are set in the map's key order, so BAIRRO comes before CODCID
    // whatever order they were written in.
    void preparar(bool novo, const TValores &valores)
    {
        if (novo) {
            m_enderecos->append();
            // This bare dataset has none of the register's defaults, so the key, the owner, the
            // marker and the six type flags are set by hand. The key only has to differ from the
            // stored address, 50.
            m_enderecos->fieldByName(u"ID_ENDERECO"_s).setAsLargeInt(-4);
            m_enderecos->fieldByName(u"ID_PESSOA"_s).setAsLargeInt(20);
            m_enderecos->fieldByName(u"ID_SINCRONISMO"_s).setAsLargeInt(-1);
            for (const QString &tipo :
                 { u"BO_ENDERECO_ENTREGA"_s, u"BO_ENDERECO_COBRANCA"_s, u"BO_ENDERECO_PRINCIPAL"_s,
                   u"BO_ENDERECO_RETIRADA"_s, u"BO_ENDERECO_FATURAMENTO"_s, u"BO_ENDERECO_CORRESPONDENCIA"_s })
                m_enderecos->fieldByName(tipo).setAsString(u"N"_s);
        } else {
            // Edits the current row, address 50, the only one in the fixture. Values equal to the
            // stored ones must not count as changes.
            m_enderecos->edit();
        }
        for (auto valor = valores.begin(); valor != valores.end(); ++valor)
            m_enderecos->fieldByName(valor.key()).setAsString(valor.value());
    }

private slots:
    void init()
    {
        m_db = std::make_unique<ScreenTestContext>();
        // Address 50 holds the same values as `completo`, with marker 0 and a mask of sixteen N.
        // Keep the two in step: the "nothing changed" case relies on their being equal, and the
        // one-column cases on a single difference. All three cities belong to region 10, but
        // CURITIBA is marked as a contract exception.
        m_db->run(
            u"EXECUTE BLOCK AS BEGIN "
            "INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA, PAIS, BO_DESCONTO_ICMS) VALUES ('3550308', 'SAO PAULO', "
            "'SP', 'BR', 'N'); "
            "INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA, PAIS, BO_DESCONTO_ICMS) VALUES ('1302603', 'MANAUS', "
            "'AM', 'BR', 'S'); "
            "INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA, PAIS, BO_DESCONTO_ICMS) VALUES ('4106902', 'CURITIBA', "
            "'PR', 'BR', 'N'); "
            "INSERT INTO CIDADE_REGIAO (ID_REGIAO, CODCID, BO_EXCECAO_CONTRATO) VALUES (10, '3550308', 'N'); "
            "INSERT INTO CIDADE_REGIAO (ID_REGIAO, CODCID, BO_EXCECAO_CONTRATO) VALUES (10, '1302603', 'N'); "
            "INSERT INTO CIDADE_REGIAO (ID_REGIAO, CODCID, BO_EXCECAO_CONTRATO) VALUES (10, '4106902', 'S'); "
            "INSERT INTO TIPO_LOGRADOURO (ID_TPLOGRADOURO, DS_TPLOGRADOURO) VALUES (1, 'RUA'); "
            "INSERT INTO TIPO_LOGRADOURO (ID_TPLOGRADOURO, DS_TPLOGRADOURO) VALUES (2, 'AVENIDA'); "
            "INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, ID_TPLOGRADOURO, DS_LOGRADOURO, NR_LOGRADOURO, "
            "COMPLEMENTO, BAIRRO, CODCID, CEP, INSC_ESTADUAL, CNPJ_ENTREGA, CPF_ENTREGA, CEI, "
            "BO_ENDERECO_PRINCIPAL, BO_ENDERECO_ENTREGA, BO_ENDERECO_COBRANCA, BO_ENDERECO_RETIRADA, "
            "BO_ENDERECO_FATURAMENTO, BO_ENDERECO_CORRESPONDENCIA, TP_STATUS, ID_SINCRONISMO, CAMPOS_ALTERADOS) "
            "VALUES (50, 20, 1, 'PAULISTA', '100', 'SALA 2', 'BELA VISTA', '3550308', '01310100', 'ISENTO', "
            "'11222333000181', '12345678909', 'A1', 'S', 'N', 'N', 'N', 'N', 'N', 'ATIVO', 0, "
            "'NNNNNNNNNNNNNNNN'); END"_s);
        // SIGLA and PAIS are joined from the city, while posts go to ENDERECO by its key. On a row
        // not yet posted the join gives nothing, so the dialog has to fill the state itself.
        m_enderecos = linhasDe(*m_db, u"TEndereco"_s,
                               u"SELECT E.*, C.SIGLA, C.PAIS FROM ENDERECO E LEFT JOIN CIDADE C ON C.CODCID = E.CODCID "
                               "WHERE E.ID_PESSOA = 20 ORDER BY E.ID_ENDERECO"_s,
                               u"ENDERECO"_s, u"ID_ENDERECO"_s);
    }
    void cleanup()
    {
        // The dataset reads through the database, so it is released first.
        m_enderecos.reset();
        m_db.reset();
    }

    // Each row gives the dialog's starting point, the answers to its questions, the messages
    // expected in order and the resulting mask. A refusal case breaks one rule on an otherwise
    // complete address, so its single message shows which check stopped the save.
    void ok_data()
    {
        QTest::addColumn<bool>("novo");
        QTest::addColumn<bool>("primeiro");
        QTest::addColumn<QString>("tipoCliente");
        QTest::addColumn<TValores>("valores");
        QTest::addColumn<QList<int>>("respostas");
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<QString>("mascara"); // empty: refused, the row still in edit

        const QString primeiro
            = u"Este é o primeiro endereço da pessoa.\rGostaria de marcar este enderço como Principal?"_s;
        // Copy of the complete address with one column replaced, blank by default. With a second
        // argument it sets a value instead, as the cases with a wrong registration or another
        // bairro do.
        const auto sem = [](const QString &coluna, const QString &valor = QString()) {
            TValores valores = completo;
            valores.insert(coluna, valor);
            return valores;
        };
        const QList<int> sim{ QNMessageDlg::mrYes };
        // A new address marks all sixteen positions as changed, whatever its values.
        const QString novo16 = u"SSSSSSSSSSSSSSSS"_s;
        QTest::newRow("new, second address")
            << true << false << u"JURIDICA"_s << completo << QList<int>() << QStringList() << novo16;
        QTest::newRow("no CEP") << true << false << u"JURIDICA"_s << sem(u"CEP"_s) << QList<int>()
                                << QStringList{ u"CEP é obrigatório."_s } << QString();
        // Both the street type and the street are missing, yet one message is expected: the checks
        // stop at the first failure, and this case pins the order of these two.
        QTest::newRow("street type before street") << true << false << u"JURIDICA"_s <<
            [&] {
                TValores v = sem(u"ID_TPLOGRADOURO"_s);
                v.insert(u"DS_LOGRADOURO"_s, u" "_s);
                return v;
            }() << QList<int>() << QStringList{ u"O Tipo de Logradouro é obrigatório."_s }
                                                   << QString();
        // Spaces alone count as blank, so a plain test for an empty string would let this through.
        QTest::newRow("street of spaces")
            << true << false << u"JURIDICA"_s << sem(u"DS_LOGRADOURO"_s, u"  "_s) << QList<int>()
            << QStringList{ u"É obrigatório preencher o Logradouro."_s } << QString();
        QTest::newRow("no number") << true << false << u"JURIDICA"_s << sem(u"NR_LOGRADOURO"_s) << QList<int>()
                                   << QStringList{ u"É obrigatório informar o Nr. Logradouro ou preencher como S/N"_s }
                                   << QString();
        QTest::newRow("no city") << true << false << u"JURIDICA"_s << sem(u"CODCID"_s) << QList<int>()
                                 << QStringList{ u"É obrigatório preencher a Cidade do Endereço."_s } << QString();
        QTest::newRow("no state registration")
            << true << false << u"JURIDICA"_s << sem(u"INSC_ESTADUAL"_s) << QList<int>()
            << QStringList{ u"É obrigatório informar a inscrição estadual ou preencher como ISENTO."_s } << QString();
        QTest::newRow("no bairro") << true << false << u"JURIDICA"_s << sem(u"BAIRRO"_s) << QList<int>()
                                   << QStringList{ u"Bairro é obrigatório."_s } << QString();
        // The principal flag is the only one set in `completo`, so turning it off leaves the
        // address without a type.
        QTest::newRow("no type") << true << false << u"JURIDICA"_s << sem(u"BO_ENDERECO_PRINCIPAL"_s, u"N"_s)
                                 << QList<int>()
                                 << QStringList{ u"É obrigatório informar pelo menos um Tipo para o Endereço."_s }
                                 << QString();
        // The address has no type when the button is pressed. Answering Yes marks it as principal,
        // which also satisfies the later check for at least one type; the question must therefore
        // come before that check.
        QTest::newRow("first, Yes: principal")
            << true << true << u"JURIDICA"_s << sem(u"BO_ENDERECO_PRINCIPAL"_s, u"N"_s) << sim
            << QStringList{ primeiro } << novo16;
        // With no answer supplied, the question does not count as Yes. The address stays without a
        // type and the second message follows.
        QTest::newRow("first, No: no type left")
            << true << true << u"JURIDICA"_s << sem(u"BO_ENDERECO_PRINCIPAL"_s, u"N"_s) << QList<int>()
            << QStringList{ primeiro, u"É obrigatório informar pelo menos um Tipo para o Endereço."_s } << QString();
        // Nothing is asked, since the flag that the question would set is already S.
        QTest::newRow("first, principal already: no question")
            << true << true << u"JURIDICA"_s << completo << QList<int>() << QStringList() << novo16;
        // A delivery address needs the document of the customer's kind. Here the CNPJ is blank and
        // the CPF is still filled, so a company is refused although the other document is present.
        TValores entrega = completo;
        entrega.insert(u"BO_ENDERECO_ENTREGA"_s, u"S"_s);
        entrega.insert(u"CNPJ_ENTREGA"_s, QString());
        QTest::newRow("company's delivery without CNPJ")
            << true << false << u"JURIDICA"_s << entrega << QList<int>()
            << QStringList{ u"Informar CNPJ para endereço de entrega."_s } << QString();
        // Now both documents are blank, and a person is asked for the CPF alone. The row above
        // keeps its own copy of the map, so this change does not reach it.
        entrega.insert(u"CPF_ENTREGA"_s, QString());
        QTest::newRow("person's delivery without CPF")
            << true << false << u"FISICA"_s << entrega << QList<int>()
            << QStringList{ u"Informar CPF para endereço de entrega."_s } << QString();
        // The SUFRAMA number and its expiry date go together: this case gives only the number, the
        // next only the date, and each is refused with its own message.
        QTest::newRow("SUFRAMA without its date")
            << true << false << u"JURIDICA"_s << sem(u"INSC_SUFRAMA"_s, u"123"_s) << QList<int>()
            << QStringList{ u"A Insc. Suframa possui valor. A data de validade do suframa é obrigatório."_s }
            << QString();
        QTest::newRow("date without SUFRAMA")
            << true << false << u"JURIDICA"_s << sem(u"DT_VALIDADE_SUFRAMA"_s, u"01/01/2030"_s) << QList<int>()
            << QStringList{ u"A data de validade do suframa possui valor. É obrigatório informar a Insc. Suframa."_s }
            << QString();
        // The registration is judged by the state of the address's city, SP for 3550308. 110042491
        // is refused and 110042490114 in the next case is accepted; the message names the street
        // and the state.
        QTest::newRow("new, registration of another state")
            << true << false << u"JURIDICA"_s << sem(u"INSC_ESTADUAL"_s, u"110042491"_s) << QList<int>()
            << QStringList{ u"A inscrição estadual do endereço PAULISTA não é válida para o estado SP."_s }
            << QString();
        QTest::newRow("new, registration of its state")
            << true << false << u"JURIDICA"_s << sem(u"INSC_ESTADUAL"_s, u"110042490114"_s) << QList<int>()
            << QStringList() << novo16;
        // The mask has one letter per tracked column. Only BAIRRO differs from the stored address,
        // so the fifth letter alone becomes S: NNNNSNNNNNNNNNNN.
        QTest::newRow("edited bairro: position 5") << false << false << u"JURIDICA"_s << sem(u"BAIRRO"_s, u"CENTRO"_s)
                                                   << QList<int>() << QStringList() << u"NNNNSNNNNNNNNNNN"_s;
        // Clearing a filled column is a change too: a blank COMPLEMENTO against the stored 'SALA
        // 2' marks the fourth letter.
        QTest::newRow("edited, complement cleared: position 4")
            << false << false << u"JURIDICA"_s << sem(u"COMPLEMENTO"_s) << QList<int>() << QStringList()
            << u"NNNSNNNNNNNNNNNN"_s;
        QTest::newRow("edited, nothing changed")
            << false << false << u"JURIDICA"_s << completo << QList<int>() << QStringList() << u"NNNNNNNNNNNNNNNN"_s;
    }

    void ok()
    {
        QFETCH(bool, novo);
        QFETCH(bool, primeiro);
        QFETCH(QString, tipoCliente);
        QFETCH(TValores, valores);
        QFETCH(QList<int>, respostas);
        QFETCH(QStringList, mensagens);
        QFETCH(QString, mascara);
        preparar(novo, valores);
        // Supplies the listed answers and records the text of each message box, so it has to be in
        // place before the button is pressed.
        MessageAnswers mostradas(respostas);
        // The three values are the region whose cities are offered, the customer's kind and
        // whether this is the person's first address.
        TFPessoaEndereco dialogo(m_db->context, *m_enderecos, { 10, tipoCliente, primeiro });
        dialogo.show();
        pressionar(dialogo, "bOk");
        QCOMPARE(mostradas.texts(), mensagens);
        const bool aceito = !mascara.isEmpty();
        // Rejected is also what a dialog reports before it is closed, so for a refusal this line
        // alone proves little. The next one shows that the row is still in edit and what was typed
        // is not lost.
        QCOMPARE(dialogo.result(), aceito ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(m_enderecos->isEditing(), !aceito);
        if (!aceito)
            return;
        QCOMPARE(m_enderecos->fieldByName(u"CAMPOS_ALTERADOS"_s).asString(), mascara);
        // One S in the mask is enough to set the marker to -1. In the "nothing changed" case it
        // keeps the 0 it was stored with, so saving an untouched address does not mark it.
        QCOMPARE(m_enderecos->fieldByName(u"ID_SINCRONISMO"_s).asInteger(), mascara.contains(u'S') ? -1 : 0);
        // Holds for each accepted case: the flag was S from the start, or the Yes to the question
        // set it.
        QCOMPARE(m_enderecos->fieldByName(u"BO_ENDERECO_PRINCIPAL"_s).asString(), u"S"_s);
        // Read on the context's own transaction, because the dialog posts without committing.
        FbStatement gravado(m_db->context.transaction(),
                            u"SELECT CAMPOS_ALTERADOS FROM ENDERECO WHERE ID_ENDERECO = :ID"_s);
        gravado.setInt64(u"ID", m_enderecos->fieldByName(u"ID_ENDERECO"_s).asLargeInt());
        gravado.open();
        QVERIFY(gravado.fetch()); // posted, for the register to commit
        QCOMPARE(gravado.getString(0), mascara);
    }

    // The register judges a registration only when it is typed in the
    // dialog: one received (or stored by a delivery page) and left as it is
    // lets the other fields be saved; the delivery page asks only that it be
    // filled.
    void inscricaoJulgadaSoQuandoDigitada_data()
    {
        // 254897650 is not valid for SP. Left alone it causes no message; replaced by another
        // wrong number it is refused; replaced by a right one it passes. The last case types a
        // wrong number with the check switched off, and it is accepted.
        QTest::addColumn<QString>("guardada");
        QTest::addColumn<QString>("digitada"); // empty: left as stored
        QTest::addColumn<bool>("cadastro"); // the register's dialog, not a delivery page's
        QTest::addColumn<QStringList>("mensagens");
        const QString recusada = u"A inscrição estadual do endereço PAULISTA não é válida para o estado SP."_s;
        QTest::newRow("received wrong, left") << u"254897650"_s << QString() << true << QStringList();
        QTest::newRow("received wrong, typed again wrong")
            << u"254897650"_s << u"110042491"_s << true << QStringList{ recusada };
        QTest::newRow("received wrong, typed right") << u"254897650"_s << u"110042490114"_s << true << QStringList();
        QTest::newRow("typed wrong on a delivery page") << u"ISENTO"_s << u"110042491"_s << false << QStringList();
    }

    void inscricaoJulgadaSoQuandoDigitada()
    {
        QFETCH(QString, guardada);
        QFETCH(QString, digitada);
        QFETCH(bool, cadastro);
        QFETCH(QStringList, mensagens);
        m_db->run(u"UPDATE ENDERECO SET INSC_ESTADUAL = '%1' WHERE ID_ENDERECO = 50"_s.arg(guardada));
        // The rows were read in init, so the registration just stored becomes visible only after a
        // refresh. It has to be there before the edit starts, otherwise it would look like a typed
        // change.
        m_enderecos->refresh();
        // The bairro changes in every case, so there is something to save even when the
        // registration is left as stored.
        TValores valores{ { u"BAIRRO"_s, u"CENTRO"_s } };
        if (!digitada.isEmpty())
            valores.insert(u"INSC_ESTADUAL"_s, digitada);
        preparar(false, valores);
        MessageAnswers mostradas;
        TFPessoaEndereco::TDados dados{ 10, u"JURIDICA"_s, false };
        // Set apart from the initialiser because only this test switches it off. The cases of ok
        // leave it at its default, under which the registration is judged.
        dados.verificaInscricao = cadastro;
        TFPessoaEndereco dialogo(m_db->context, *m_enderecos, dados);
        dialogo.show();
        pressionar(dialogo, "bOk");
        QCOMPARE(mostradas.texts(), mensagens);
        // The row leaves edit exactly when no message is expected. The last check then makes sure
        // that the stored registration, even a wrong one, is kept as it was unless another was
        // typed.
        QCOMPARE(m_enderecos->isEditing(), !mensagens.isEmpty());
        if (mensagens.isEmpty())
            QCOMPARE(m_enderecos->fieldByName(u"INSC_ESTADUAL"_s).asString(), digitada.isEmpty() ? guardada : digitada);
    }

    // Esc must cancel the appended row as well as close the dialog; otherwise a half-filled
    // address would remain in the register's list. The one record left is address 50.
    void escLeavesNoNewRow()
    {
        preparar(true, completo);
        TFPessoaEndereco dialogo(m_db->context, *m_enderecos, { 10, u"JURIDICA"_s, false });
        dialogo.show();
        QTest::keyClick(&dialogo, Qt::Key_Escape);
        QCOMPARE(dialogo.result(), int(QDialog::Rejected));
        QVERIFY(!m_enderecos->isEditing());
        QCOMPARE(m_enderecos->recordCount(), 1);
    }

    // What the form declares read-only takes no typing, new or edited.
    void camposSomenteLeituraNaoAceitamDigitacao_data()
    {
        QTest::addColumn<bool>("novo");
        QTest::newRow("insert") << true;
        QTest::newRow("edit") << false;
    }

    void camposSomenteLeituraNaoAceitamDigitacao()
    {
        QFETCH(bool, novo);
        // The edited row receives no new values, so it is shown exactly as stored.
        preparar(novo, novo ? completo : TValores());
        TFPessoaEndereco dialogo(m_db->context, *m_enderecos, { 10, u"JURIDICA"_s, false });
        dialogo.show();
        // The window has to be on screen before typing is tried on its fields.
        QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
        // The form's own .ui is the reference for what is read-only, so a field added there is
        // covered without touching this test. The result names the fields that still took typing,
        // hence the empty list. FORMS_DIR must be defined by the build as a string literal.
        QCOMPARE(DeclaredReadOnly::typable(dialogo, QStringLiteral(FORMS_DIR "/backoffice/PessoaEndereco.ui")),
                 QStringList());
        dialogo.reject();
    }

    // preparar never sets SIGLA, so the SP read below was filled in by the dialog from the city
    // already on the row.
    void cityGivesStateAndSuframa()
    {
        preparar(true, completo);
        TFPessoaEndereco dialogo(m_db->context, *m_enderecos, { 10, u"JURIDICA"_s, false });
        dialogo.show();
        QCOMPARE(dialogo.dbCidade->count(), 2); // the region's, not its contract exception
        QVERIFY(!dialogo.dbInscSuframa->isVisible());
        QCOMPARE(m_enderecos->fieldByName(u"SIGLA"_s).asString(), u"SP"_s);
        // Changing the city through the dataset, not through the combo, must be enough for the
        // dialog to react. MANAUS brings the state AM and makes the SUFRAMA number and date appear
        // before anything is posted.
        m_enderecos->fieldByName(u"CODCID"_s).setAsString(u"1302603"_s);
        QCOMPARE(m_enderecos->fieldByName(u"SIGLA"_s).asString(), u"AM"_s);
        QVERIFY(dialogo.dbInscSuframa->isVisible());
        QVERIFY(dialogo.lblDtValidadeSuframa->isVisible());
    }

    // Typed letters are raised to capitals, and what the field does not admit is dropped without a
    // message: "12ab" leaves "12" and "110.042-490" leaves "110042490". The words S/N and ISENTO
    // have to get through, as the dialog's own messages ask for them.
    void keyFilters_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("aceito");
        QTest::newRow("number S/N") << u"NR_LOGRADOURO"_s << u"s/n"_s << u"S/N"_s;
        QTest::newRow("number: other letters dropped") << u"NR_LOGRADOURO"_s << u"12ab"_s << u"12"_s;
        QTest::newRow("registration ISENTO") << u"INSC_ESTADUAL"_s << u"isento"_s << u"ISENTO"_s;
        QTest::newRow("registration: - and . dropped") << u"INSC_ESTADUAL"_s << u"110.042-490"_s << u"110042490"_s;
    }

    void keyFilters()
    {
        QFETCH(QString, campo);
        QFETCH(QString, digitado);
        QFETCH(QString, aceito);
        // No values are given, so both edits start blank and the text compared is only what was
        // typed.
        preparar(true, {});
        TFPessoaEndereco dialogo(m_db->context, *m_enderecos, { 10, u"JURIDICA"_s, false });
        dialogo.show();
        // Any column other than NR_LOGRADOURO falls to the registration edit; a case for a third
        // column needs its own branch here.
        TQNDBEdit *edit = campo == u"NR_LOGRADOURO" ? dialogo.dbNR_LOGRADOURO : dialogo.dbINSC_ESTADUAL;
        edit->setFocus();
        QTest::keyClicks(edit, digitado);
        QCOMPARE(edit->text(), aceito);
    }
};

// Provides the application object that the widgets need and runs the private slots as tests.
QTEST_MAIN(tst_PessoaEndereco)
#include "tst_pessoaendereco.moc"
