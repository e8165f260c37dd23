/*
 * Checks the rules that decide whether a customer, its phones, e-mails and registrations may be
 * saved or removed, and the texts and colours of the status panel. A test with a _data twin runs
 * once for each row of it; the others hold their cases inline. Rules that need no database get
 * their input as arguments, while those that read or write one get a BancoTeste made inside the
 * test and filled by fixture() or by statements of its own. Refusals are turned into one text by
 * resultado(), so accepted and refused cases are compared alike.
 */
#include "client/backoffice/PessoaRegras.h"
#include "client/backoffice/TelefoneEmailRegras.h"
#include "platform/data/QueryDataSet.h"
#include "support/BancoTeste.h"

#include <QTest>

#include <memory>

using namespace TelefoneEmailRegras;
using namespace Qt::StringLiterals;

using TComandos = QStringList;
Q_DECLARE_METATYPE(TComandos)

namespace {

// Stands for "no refusal" in the expected columns. It has no "[field]" part, so the text of a
// refusal can never equal it.
const QString Aceito = QStringLiteral("aceito");

// Gives a refusal as its message followed by its field in brackets, so one comparison checks both
// the wording and the field named with it. A refusal without a field ends in "[]": the missing
// address of cliente_data() reads "É obrigatório informar um Endereço. []".
QString resultado(const std::optional<TRecusa> &recusa)
{
    // Both texts go into one arg() call, which fills the two places in a single pass; with chained
    // calls a "%2" inside the message would itself be taken for a place to fill.
    return recusa ? QStringLiteral("%1 [%2]").arg(recusa->mensagem, recusa->campo) : Aceito;
}

} // namespace

// The register's checks of a customer, a phone and an e-mail address.
class tst_PessoaRegras : public QObject
{
    Q_OBJECT

private slots:
    // The valid number ends in the check digits 8 and 1. Its first twelve digits, weighted 5 4 3 2
    // 9 8 7 6 5 4 3 2, add up to 102, which leaves 3 when divided by 11, and 11 - 3 = 8. With the
    // 8 appended and the weights starting at 6 the sum is 120, which leaves 10, and 11 - 10 = 1.
    // The two rows after it change one digit each.
    void isCNPJ_data()
    {
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<bool>("valido");

        QTest::newRow("valid") << "11222333000181" << true;
        QTest::newRow("second digit") << "11222333000182" << false;
        QTest::newRow("first digit") << "11222333000191" << false;
        QTest::newRow("13 digits") << "1122233300018" << false;
        QTest::newRow("15 digits") << "112223330001810" << false;
        QTest::newRow("repeated digit") << "11111111111111" << false;
        // Zeros satisfy the check-digit arithmetic (a sum of 0 gives the digits 0 and 0), so this
        // row needs a rule of its own to be refused. The row of ones would fail on its digits
        // anyway: its sum of 58 leaves 3, which asks for an 8.
        QTest::newRow("zeros") << "00000000000000" << false;
        // Only bare digits are taken, so a mask has to be stripped before the call.
        QTest::newRow("punctuation") << "11.222.333/0001-81" << false;
        QTest::newRow("letter") << "1122233300018A" << false;
        QTest::newRow("empty") << "" << false;
    }
    void isCNPJ()
    {
        QFETCH(QString, cnpj);
        QFETCH(bool, valido);
        QCOMPARE(PessoaRegras::isCNPJ(cnpj), valido);
    }

    void eMailValido_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("valido");

        QTest::newRow("shortest") << "a@bc.d" << true;
        QTest::newRow("nothing before @") << "@bc.d" << false;
        QTest::newRow("no dot") << "ab@cd" << false;
        QTest::newRow("one character before the dot") << "a@b.cd" << false;
        QTest::newRow("no @") << "abc.de" << false;
        // Nothing is required after the dot, so a stricter rule would fail this row.
        QTest::newRow("ends at the dot") << "a@bc." << true;
        QTest::newRow("blanks and case") << "  Joao.Silva@Empresa.com.br " << true;
        // The dot has to be looked for after the "@"; a search from the start of the text would
        // find the one in "a.b".
        QTest::newRow("dot of the name only") << "a.b@cd" << false;
    }
    void eMailValido()
    {
        QFETCH(QString, email);
        QFETCH(bool, valido);
        QCOMPARE(EMailValido(email), valido);
    }

    // Only the number of digits and the presence of a type are judged here: ten digits and eleven
    // pass, nine do not. Short numbers come with a type and the missing type with a full number,
    // so each row breaks one rule at most.
    void telefone_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("esperado");

        // The refusal shows the number in a mask of eleven places, with "_" for each missing
        // digit: nine digits fill "(11)9999-999" and leave two places open.
        QTest::newRow("9 digits") << "119999999"
                                  << "CELULAR"
                                  << "O telefone (11)9999-999__deve possuir mais do que 10 digitos! [NUMERO]";
        // The blanks around the number are dropped before it is put in the mask: four digits
        // remain and seven places stay open.
        QTest::newRow("blanks") << "  4133  "
                                << "FAX"
                                << "O telefone (41)33__-_____deve possuir mais do que 10 digitos! [NUMERO]";
        QTest::newRow("10 digits") << "4133334444"
                                   << "COMERCIAL" << Aceito;
        QTest::newRow("11 digits") << "41999998888"
                                   << "CELULAR" << Aceito;
        QTest::newRow("no type") << "41999998888"
                                 << ""
                                 << "Tipo do telefone deve ser preenchido. [TP_TELEFONE]";
    }
    void telefone()
    {
        QFETCH(QString, numero);
        QFETCH(QString, tipo);
        QFETCH(QString, esperado);
        QCOMPARE(resultado(VerificaTelefone(numero, tipo)), esperado);
    }

    // Texts past their column (VARCHAR(250)) are refused naming the field's caption.
    void textosLongos()
    {
        const QString longo(10000, u'A');
        QCOMPARE(::resultado(PessoaRegras::VerificaContato(longo)),
                 u"O campo \"Nome\" aceita no máximo 250 caracteres. [DS_NOME]"_s);
        // 250 characters are the longest text accepted, so the check has to be "more than 250" and
        // not "250 or more".
        QCOMPARE(::resultado(PessoaRegras::VerificaContato(QString(250, u'A'))), Aceito);
        // Carries what the address check asks for, as the acceptance below shows; only then can
        // the refusal after COMPLEMENTO is set be put down to the length of that text.
        QVariantMap endereco{ { u"CEP"_s, u"89000000"_s },        { u"ID_TPLOGRADOURO"_s, 1 },
                              { u"DS_LOGRADOURO"_s, u"RUA A"_s }, { u"NR_LOGRADOURO"_s, u"10"_s },
                              { u"CODCID"_s, u"4209102"_s },      { u"INSC_ESTADUAL"_s, u"ISENTO"_s },
                              { u"BAIRRO"_s, u"CENTRO"_s } };
        QCOMPARE(::resultado(PessoaRegras::VerificaEnderecoObrigatorios(endereco)), Aceito);
        endereco[u"COMPLEMENTO"_s] = longo;
        QCOMPARE(::resultado(PessoaRegras::VerificaEnderecoObrigatorios(endereco)),
                 u"O campo \"Complemento\" aceita no máximo 250 caracteres. [COMPLEMENTO]"_s);
    }

    void email()
    {
        QCOMPARE(resultado(VerificaEmail(QString(), QStringLiteral("NFE"))),
                 QStringLiteral("É obrigatório preencher o E-mail. [DS_EMAIL]"));
        QCOMPARE(resultado(VerificaEmail(QStringLiteral("a@b.cd"), QStringLiteral("NFE"))),
                 QStringLiteral("O E-mail informado é inválido. [DS_EMAIL]"));
        QCOMPARE(resultado(VerificaEmail(QStringLiteral("ana@loja.com"), QString())),
                 QStringLiteral("É obrigatório preencher a Finalidade. [TP_FINALIDADE]"));
        QCOMPARE(resultado(VerificaEmail(QStringLiteral("ana@loja.com"), QStringLiteral("NFE"))), Aceito);
    }

    // A company ready to save: address 1 (principal, selected) with a phone
    // and an "NFE" e-mail, address 2 with a phone and an e-mail, contact 3
    // (selected) with a phone.
    void cliente_data()
    {
        // Each row starts from the complete company that cliente() builds: the first column
        // overwrites fields of the customer being saved, the second holds statements run after
        // fixture(), the third is the key of the selected address. A row should break a single
        // rule, since the check returns one refusal.
        QTest::addColumn<QVariantMap>("mudancas");
        QTest::addColumn<TComandos>("comandos");
        QTest::addColumn<qint64>("enderecoAtual");
        QTest::addColumn<QString>("resultado");
        // Builds the expected text in the form resultado() gives it. Called without a field it
        // ends in "[]", as for the refusals about addresses and contacts.
        const auto recusa
            = [](const QString &mensagem, const QString &campo = {}) { return u"%1 [%2]"_s.arg(mensagem, campo); };
        const QVariantMap nada;
        const TComandos nenhum;
        // The changes that turn the base company into a person: the CNPJ becomes null and the CPF,
        // RG and sex are filled in.
        const QVariantMap pessoa{ { u"TP_CLIENTE"_s, u"FISICA"_s },
                                  { u"CNPJ"_s, QVariant() },
                                  { u"CPF"_s, u"12345678909"_s },
                                  { u"RG"_s, u"123"_s },
                                  { u"TP_SEXO"_s, u"F"_s } };
        // Takes the map by value, so each row gets a changed copy and pessoa stays complete for
        // the next one.
        const auto com = [](QVariantMap base, const QString &coluna, const QVariant &valor) {
            base.insert(coluna, valor);
            return base;
        };
        QTest::newRow("complete company") << nada << nenhum << 1LL << Aceito;
        QTest::newRow("complete person") << pessoa << nenhum << 1LL << Aceito;
        // A single blank counts as no CNPJ: the refusal is the one for a missing number, not the
        // one for an invalid number.
        QTest::newRow("company without CNPJ")
            << QVariantMap{ { u"CNPJ"_s, u" "_s } } << nenhum << 1LL << recusa(u"CNPJ é obrigatório."_s, u"CNPJ"_s);
        // Customer 21 is stored with the very number of customer 20, who is being saved; the
        // message has to name the other customer's key and name.
        QTest::newRow("CNPJ of another customer")
            << nada
            << TComandos{ u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, CNPJ) VALUES (21, 'OUTRA', '11222333000181')"_s }
            << 1LL << recusa(u"O CNPJ informado está cadastrado para o cliente 21 - OUTRA"_s, u"CNPJ"_s);
        // The number found on the customer's own row is no duplicate; otherwise a stored customer
        // could not be saved a second time.
        QTest::newRow("own CNPJ stored")
            << nada << TComandos{ u"UPDATE CLIENTE SET CNPJ = '11222333000181' WHERE ID_PESSOA = 20"_s } << 1LL
            << Aceito;
        QTest::newRow("wrong check digit") << QVariantMap{ { u"CNPJ"_s, u"11222333000182"_s } } << nenhum << 1LL
                                           << recusa(u"O CNPJ informado é inválido."_s, u"CNPJ"_s);
        QTest::newRow("person without CPF")
            << com(pessoa, u"CPF"_s, QVariant()) << nenhum << 1LL << recusa(u"CPF é obrigatório."_s, u"CPF"_s);
        QTest::newRow("person without RG")
            << com(pessoa, u"RG"_s, u""_s) << nenhum << 1LL << recusa(u"RG é obrigatório"_s, u"RG"_s);
        QTest::newRow("person without sex")
            << com(pessoa, u"TP_SEXO"_s, QVariant()) << nenhum << 1LL << recusa(u"Sexo é obrigatório."_s, u"TP_SEXO"_s);
        QTest::newRow("no person type") << QVariantMap{ { u"TP_CLIENTE"_s, QVariant() } } << nenhum << 1LL
                                        << recusa(u"Tipo do Cliente é obrigatório."_s, u"TP_CLIENTE"_s);
        QTest::newRow("no name") << QVariantMap{ { u"RAZAO_SOCIAL"_s, QVariant() } } << nenhum << 1LL
                                 << recusa(u"Razão Social é obrigatório."_s, u"RAZAO_SOCIAL"_s);
        QTest::newRow("no trade name") << QVariantMap{ { u"FANTASIA"_s, u"  "_s } } << nenhum << 1LL
                                       << recusa(u"É obrigatório preencher a Fantasia."_s, u"FANTASIA"_s);
        QTest::newRow("no branch") << QVariantMap{ { u"ID_RAMO_ATIVIDADE_INTERNO"_s, QVariant() } } << nenhum << 1LL
                                   << recusa(u"É obrigatório escolher o ramo de atividade."_s,
                                             u"ID_RAMO_ATIVIDADE_INTERNO"_s);
        QTest::newRow("no address") << nada << TComandos{ u"DELETE FROM ENDERECO"_s } << 0LL
                                    << recusa(u"É obrigatório informar um Endereço."_s);
        // The phone of address 2 is still there, so a check that counted the customer's phones as
        // a whole would not refuse.
        QTest::newRow("selected address without phone")
            << nada << TComandos{ u"DELETE FROM TELEFONE WHERE ID_ENDERECO = 1"_s } << 1LL
            << recusa(u"É obrigatório informar um Telefone para o Endereço."_s);
        QTest::newRow("selected address without e-mail")
            << nada << TComandos{ u"DELETE FROM ENDERECO_EMAIL WHERE ID_ENDERECO = 1"_s } << 1LL
            << recusa(u"É obrigatório informar um E-mail para o Endereço."_s);
        // Address 2 has a phone and an e-mail, but that e-mail's purpose is COMPRA; the NFE one of
        // address 1 must not make up for it.
        QTest::newRow("NFE looked for on the selected address only")
            << nada << nenhum << 2LL << recusa(u"É obrigatório informar um E-mail para o Endereço do tipo NFE."_s);
        QTest::newRow("no contact") << nada << TComandos{ u"DELETE FROM CLIENTE_CONTATO"_s } << 1LL
                                    << recusa(u"É obrigatório informar um Contato."_s);
        QTest::newRow("selected contact without phone")
            << nada << TComandos{ u"DELETE FROM TELEFONE WHERE ID_CONTATO = 3"_s } << 1LL
            << recusa(u"É obrigatório informar um Telefone para o Contato."_s);
        QTest::newRow("other address without e-mail")
            << nada << TComandos{ u"DELETE FROM ENDERECO_EMAIL WHERE ID_ENDERECO = 2"_s } << 1LL
            << recusa(u"É obrigatório informar o telefone/e-mail para o endereço RUA B"_s);
        // Judged where it is typed, not on every save.
        QTest::newRow("stored state registration wrong for the address's state")
            << nada << TComandos{ u"UPDATE ENDERECO SET INSC_ESTADUAL = '110042491' WHERE ID_ENDERECO = 2"_s } << 1LL
            << Aceito;
        // Contact 4 is linked to customer 20 without a phone, while the selected contact 3 keeps
        // its own. The refusal therefore has to come from looking at the other contacts too, and
        // it names the one concerned.
        QTest::newRow("other contact without phone")
            << nada
            << TComandos{ u"INSERT INTO CONTATO (ID_CONTATO, DS_NOME) VALUES (4, 'PEDRO')"_s,
                          u"INSERT INTO CLIENTE_CONTATO (ID_CONTATO, ID_PESSOA) VALUES (4, 20)"_s }
            << 1LL << recusa(u"É obrigatório informar o telefone para o contato PEDRO"_s);
        QTest::newRow("no principal") << nada << TComandos{ u"UPDATE ENDERECO SET BO_ENDERECO_PRINCIPAL = 'N'"_s }
                                      << 1LL << recusa(u"É obrigatório informar um Endereço como PRINCIPAL."_s);
        // The update has no WHERE and marks both addresses, as the row before unmarks both;
        // between them they pin the rule of exactly one principal address.
        QTest::newRow("two principals") << nada << TComandos{ u"UPDATE ENDERECO SET BO_ENDERECO_PRINCIPAL = 'S'"_s }
                                        << 1LL
                                        << recusa(u"O Cliente possui mais de um endereço definido como PRINCIPAL."_s);
    }

    // Runs VerificaCliente() on a database made for the row alone. The fetched variable resultado
    // hides the function of that name, hence "::resultado" in the comparison.
    void cliente()
    {
        QFETCH(QVariantMap, mudancas);
        QFETCH(TComandos, comandos);
        QFETCH(qint64, enderecoAtual);
        QFETCH(QString, resultado);
        BancoTeste banco;
        // fixture() has to come first, because the row's statements update and delete its records.
        for (const QString &sql : fixture() + comandos)
            banco.executar(sql);
        // The stored row of customer 20 has only a key and a name; the values judged, the CNPJ
        // among them, are those of this map.
        QVariantMap cliente{ { u"ID_PESSOA"_s, 20 },
                             { u"TP_CLIENTE"_s, u"JURIDICA"_s },
                             { u"CNPJ"_s, u"11222333000181"_s },
                             { u"RAZAO_SOCIAL"_s, u"MOVEIS SILVA LTDA"_s },
                             { u"FANTASIA"_s, u"MOVEIS SILVA"_s },
                             { u"ID_RAMO_ATIVIDADE_INTERNO"_s, 1 } };
        // insert() replaces the value of a key that is already there, so a data row lists only the
        // fields that differ.
        for (auto mudanca = mudancas.begin(); mudanca != mudancas.end(); ++mudanca)
            cliente.insert(mudanca.key(), mudanca.value());
        // The last argument, 3, is the selected contact, the one that fixture() inserts.
        QCOMPARE(::resultado(PessoaRegras::VerificaCliente(banco.transacao(), cliente, enderecoAtual, 3)), resultado);
    }

    // A registration typed in the register, read without its blanks, case
    // and punctuation, for the state of its address's city.
    void inscricaoEstadual_data()
    {
        QTest::addColumn<QString>("inscricao");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("resultado");
        const auto recusada = [](const QString &estado) {
            return u"A inscrição estadual do endereço RUA B não é válida para o estado %1. [INSC_ESTADUAL]"_s.arg(
                estado);
        };
        QTest::newRow("Isento") << u"Isento"_s << u"SP"_s << Aceito;
        QTest::newRow("ISENTO and a blank") << u"ISENTO "_s << u"SP"_s << Aceito;
        QTest::newRow("isento among blanks") << u" isento"_s << u"PR"_s << Aceito;
        QTest::newRow("Produtor") << u"Produtor"_s << u"PR"_s << Aceito;
        QTest::newRow("formatted") << u"110.042.490.114"_s << u"SP"_s << Aceito;
        QTest::newRow("formatted, wrong digit") << u"110.042.490.115"_s << u"SP"_s << recusada(u"SP"_s);
        // Being a number of some state is not enough: the digits are judged by the rules of the
        // state passed in.
        QTest::newRow("SP number for PR") << u"110306869116"_s << u"PR"_s << recusada(u"PR"_s);
        QTest::newRow("PR number for PR") << u"1234567850"_s << u"PR"_s << Aceito;
        // The very number accepted for PR in the row before; the state alone turns the result.
        QTest::newRow("a length SC does not take") << u"1234567850"_s << u"SC"_s << recusada(u"SC"_s);
        QTest::newRow("other word") << u"NAO TEM"_s << u"SP"_s << recusada(u"SP"_s);
    }

    void inscricaoEstadual()
    {
        QFETCH(QString, inscricao);
        QFETCH(QString, estado);
        QFETCH(QString, resultado);
        QCOMPARE(::resultado(PessoaRegras::VerificaInscricaoEstadual(inscricao, estado, u"RUA B"_s)), resultado);
    }

    // A failing delete is forced by a trigger on the table named in the first column. An empty
    // name sets no trigger, and the removal then has to succeed without a message.
    void removalIsWholeOrNothing_data()
    {
        QTest::addColumn<QString>("recusada"); // the table whose deletes a trigger refuses
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("all removed") << QString() << QString();
        // ENDERECO_EMAIL holds the e-mails of addresses and contacts alike and the trigger refuses
        // both; the message shows that the contacts' e-mails are the first to be deleted.
        QTest::newRow("second list fails")
            << u"ENDERECO_EMAIL"_s
            << u"Não foi possível excluir os e-mails dos contatos; o cliente não foi excluído."_s;
        QTest::newRow("the customer's row fails")
            << u"CLIENTE"_s << u"Não foi possível excluir o cliente; o cliente não foi excluído."_s;
    }

    void removalIsWholeOrNothing()
    {
        QFETCH(QString, recusada);
        QFETCH(QString, mensagem);
        BancoTeste banco;
        if (!recusada.isEmpty()) {
            banco.executar(u"CREATE EXCEPTION E_RECUSADA 'exclusão recusada'"_s);
            // Commits the exception before the trigger that names it is created.
            banco.transacao().commitRetaining();
            banco.executar(
                u"CREATE TRIGGER T_RECUSA FOR %1 BEFORE DELETE AS BEGIN EXCEPTION E_RECUSADA; END"_s.arg(recusada));
        }
        for (const QString &sql : fixture())
            banco.executar(sql);
        // Commits the fixture, so that the rollback after the removal cannot take these rows away
        // as well and spoil the second count.
        banco.transacao().commitRetaining();
        const QString linhas
            = u"SELECT (SELECT COUNT(*) FROM CLIENTE) + (SELECT COUNT(*) FROM ENDERECO) + "
              "(SELECT COUNT(*) FROM TELEFONE) + (SELECT COUNT(*) FROM ENDERECO_EMAIL) + "
              "(SELECT COUNT(*) FROM CONTATO) + (SELECT COUNT(*) FROM CLIENTE_CONTATO) FROM RDB$DATABASE"_s;
        // fixture() inserts 2 customers, 2 addresses, 3 phones, 3 e-mails, 1 contact and 1 link of
        // a contact to a customer, 12 rows in all. A row added there to one of these tables
        // changes this number.
        QCOMPARE(banco.linha(linhas), QStringList{ u"12"_s });
        QString erro;
        try {
            // RemoverCliente() has to commit a successful removal itself: the rollback below would
            // bring back rows that were deleted but not committed, and the count of 1 would not be
            // met.
            PessoaRegras::RemoverCliente(banco.transacao(), 20);
        } catch (const Exception &falha) {
            erro = falha.message().section(u'\n', 0, 0);
        }
        QCOMPARE(erro, mensagem);
        banco.transacao().rollbackRetaining(); // what stays was committed, or never removed
        QCOMPARE(banco.linha(linhas), QStringList{ mensagem.isEmpty() ? u"1"_s : u"12"_s }); // the other customer stays
    }

    // A customer sent before (its marker a send's identifier, every flag S)
    // is pending again after any change posted; an untouched one keeps its
    // marker.
    void clientePostado_data()
    {
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("mascara");
        QTest::addColumn<int>("marcador");
        QTest::newRow("untouched") << QString() << QVariant() << u"SSSSSSSSSSN"_s << 4242;
        // The mask cannot show this change, so the marker alone tells that the customer is pending
        // again; the same goes for RG in the next row.
        QTest::newRow("name changed, flag S already")
            << u"RAZAO_SOCIAL"_s << QVariant(u"NOVA"_s) << u"SSSSSSSSSSN"_s << -1;
        QTest::newRow("untracked column changed") << u"RG"_s << QVariant(u"99"_s) << u"SSSSSSSSSSN"_s << -1;
        // The last of the mask's eleven places is the one that turns from N to S for
        // BO_MICROEMPREENDEDOR.
        QTest::newRow("a flag set") << u"BO_MICROEMPREENDEDOR"_s << QVariant(u"S"_s) << u"SSSSSSSSSSS"_s << -1;
    }

    void clientePostado()
    {
        QFETCH(QString, coluna);
        QFETCH(QVariant, valor);
        QFETCH(QString, mascara);
        QFETCH(int, marcador);
        BancoTeste banco;
        banco.executar(
            u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, FANTASIA, DT_FUNDACAO, NR_FUNCIONARIOS, "
            "ID_RAMO_ATIVIDADE_INTERNO, BO_CONSUMIDOR_FINAL, BO_MICROEMPREENDEDOR, RG, CAMPOS_ALTERADOS, "
            "ID_SINCRONISMO) VALUES (20, 'A', 'B', '2020-01-01', 3, 1, 'N', 'N', '1', 'SSSSSSSSSSN', 4242)"_s);
        QueryDataSet cliente;
        cliente.setTransaction(&banco.transacao());
        cliente.setSql(u"SELECT * FROM CLIENTE WHERE ID_PESSOA = 20"_s);
        cliente.setUpdateTable(u"CLIENTE"_s);
        cliente.setKeyFields(u"ID_PESSOA"_s);
        cliente.open();
        // The record is edited and posted even in the untouched row, where post() meets no changed
        // value and has to leave the mask and the marker as they were.
        cliente.edit();
        if (!coluna.isEmpty())
            cliente.fieldByName(coluna).setValue(valor);
        cliente.post();
        QCOMPARE(banco.linha(u"SELECT CAMPOS_ALTERADOS, ID_SINCRONISMO FROM CLIENTE WHERE ID_PESSOA = 20"_s),
                 (QStringList{ mascara, QString::number(marcador) }));
        // The open dataset must show the marker too without being opened again; otherwise it would
        // still hold 4242 while the row holds -1.
        QCOMPARE(cliente.fieldByName(u"ID_SINCRONISMO").asInteger(), marcador);
    }

    void painelSituacao_data()
    {
        QTest::addColumn<int>("situacao");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<qint64>("corTexto");
        QTest::addColumn<qint64>("corFundo");
        const int fiscal = int(PessoaRegras::TSituacao::Fiscal);
        const int comercial = int(PessoaRegras::TSituacao::Comercial);
        const int credito = int(PessoaRegras::TSituacao::Credito);
        const qint64 cinza = PessoaRegras::TPainelSituacao::CinzaTexto;
        QTest::newRow("fiscal enabled") << fiscal << u"HABILITADO"_s << u"HABILITADO"_s << 0xFFFFFFLL << 0x6B8E23LL;
        QTest::newRow("fiscal not enabled")
            << fiscal << u"NAO_HABILITADO"_s << u"NÃO HABILITADO"_s << 0xFFFFFFLL << 0xFF4500LL;
        QTest::newRow("fiscal unfit") << fiscal << u"INAPTA"_s << u"INAPTA"_s << 0xFFFF00LL << cinza;
        // A value without a text of its own gives an empty text on the background 0xBBD0EA. The
        // text colour still depends on the situation: 0xFFFFFF for the fiscal one, 0xFFFF00 for
        // the commercial and credit ones.
        QTest::newRow("fiscal none") << fiscal << QString() << QString() << 0xFFFFFFLL << 0xBBD0EALL;
        QTest::newRow("no purchases") << comercial << u"ATIVO_SEM_COMPRAS"_s << u"ATIVO SEM COMPRAS"_s << 0LL
                                      << 0xFFD700LL;
        QTest::newRow("reactivating") << comercial << u"EM_REATIVACAO"_s << u"EM REATIVAÇÃO"_s << 0LL << 0x00FFFFLL;
        QTest::newRow("disabled") << comercial << u"DESABILITADO"_s << u"DESABILITADO"_s << 0xFFFF00LL << cinza;
        QTest::newRow("commercial other") << comercial << u"X"_s << QString() << 0xFFFF00LL << 0xBBD0EALL;
        QTest::newRow("credit released") << credito << u"LIBERADO"_s << u"LIBERADO"_s << 0xFFFFFFLL << 0x6B8E23LL;
        QTest::newRow("credit other") << credito << u"BLOQUEADO"_s << QString() << 0xFFFF00LL << 0xBBD0EALL;
    }

    void painelSituacao()
    {
        QFETCH(int, situacao);
        QFETCH(QString, valor);
        QFETCH(QString, texto);
        QFETCH(qint64, corTexto);
        QFETCH(qint64, corFundo);
        const auto painel = PessoaRegras::PainelSituacao(PessoaRegras::TSituacao(situacao), valor);
        QCOMPARE(painel.texto, texto);
        QCOMPARE(painel.corTexto, corTexto);
        QCOMPARE(painel.corFundo, corFundo);
    }

private:
    // Customer 20 with what VerificaCliente() asks for; phones and e-mails hang on an address or
    // on a contact through ID_ENDERECO or ID_CONTATO. The data rows rely on these keys (addresses
    // 1 and 2, contact 3), and removalIsWholeOrNothing() on the number of rows. Customer -20 is
    // there to survive the removal of 20.
    static QStringList fixture()
    {
        return {
            u"INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA, BO_DESCONTO_ICMS, BO_DESCONTO_PISCOFINS, "
            "BO_CALCULA_ICMS_SUBST) VALUES ('3550308', 'SAO PAULO', 'SP', 'S', 'N', 'S')"_s,
            u"INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA) VALUES ('4106902', 'CURITIBA', 'PR')"_s,
            u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, DS_LOGRADOURO, CODCID, INSC_ESTADUAL, "
            "BO_ENDERECO_PRINCIPAL) VALUES (1, 20, 'RUA A', '3550308', 'ISENTO', 'S')"_s,
            u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, DS_LOGRADOURO, CODCID, INSC_ESTADUAL, "
            "BO_ENDERECO_PRINCIPAL) VALUES (2, 20, 'RUA B', '3550308', '', 'N')"_s,
            u"INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, NUMERO) VALUES (1, 1, '1133334444')"_s,
            u"INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, NUMERO) VALUES (2, 2, '1133334445')"_s,
            u"INSERT INTO ENDERECO_EMAIL (ID_ENDERECO_EMAIL, ID_ENDERECO, DS_EMAIL, TP_FINALIDADE) VALUES (1, 1, "
            "'nfe@silva.com.br', 'NFE')"_s,
            u"INSERT INTO ENDERECO_EMAIL (ID_ENDERECO_EMAIL, ID_ENDERECO, DS_EMAIL, TP_FINALIDADE) VALUES (2, 2, "
            "'compras@silva.com.br', 'COMPRA')"_s,
            u"INSERT INTO CONTATO (ID_CONTATO, DS_NOME) VALUES (3, 'ANA')"_s,
            u"INSERT INTO CLIENTE_CONTATO (ID_CONTATO, ID_PESSOA) VALUES (3, 20)"_s,
            u"INSERT INTO TELEFONE (ID_TELEFONE, ID_CONTATO, NUMERO) VALUES (3, 3, '11999998888')"_s,
            u"INSERT INTO ENDERECO_EMAIL (ID_ENDERECO_EMAIL, ID_CONTATO, DS_EMAIL, TP_FINALIDADE) VALUES (3, 3, "
            "'ana@silva.com.br', 'CONTATO')"_s,
            u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL) VALUES (20, 'MOVEIS SILVA LTDA')"_s,
            u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL) VALUES (-20, 'OUTRO')"_s,
        };
    }
};

// No window is opened, so an application object without a GUI is enough. The class with Q_OBJECT
// stands in this source itself, which is why its moc output is included below.
QTEST_GUILESS_MAIN(tst_PessoaRegras)
#include "tst_pessoaregras.moc"
