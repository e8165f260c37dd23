/*
 * Drives TPessoaDados against a database filled with two customers and checks what its datasets,
 * its transaction and the committed tables hold afterwards. Before each test, init builds the
 * database, loads the fixture and fixes the clock; the test then calls abrir, which loads a
 * customer and opens the detail lists to be read or edited. Results are read at two levels:
 * emTransacao sees work still pending in the shared transaction, while committedValue shows what a
 * commit has made permanent. The data object works on the database's context, so it has to be
 * destroyed before the database.
 */
#include "support/DataSetFixtures.h"
#include "support/ScreenTestContext.h"

#include "client/backoffice/PessoaDados.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/QueryDataSet.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Customer 77 from the server: addresses 1 (Curitiba) and 2 (São Paulo),
// a phone each, a contact with a phone; customer 88 with an address of its
// own.
const QString Fixture
    = u"EXECUTE BLOCK AS BEGIN "
      "INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA, PAIS, BO_DESCONTO_ICMS, BO_DESCONTO_PISCOFINS, "
      "BO_CALCULA_ICMS_SUBST) VALUES ('3550308', 'SAO PAULO', 'SP', 'BR', 'S', 'N', 'S'); "
      "INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA, PAIS) VALUES ('4106902', 'CURITIBA', 'PR', 'BR'); "
      "INSERT INTO CIDADE_REGIAO (ID_REGIAO, CODCID, BO_EXCECAO_CONTRATO) VALUES (10, '3550308', 'N'); "
      "INSERT INTO TIPO_LOGRADOURO (ID_TPLOGRADOURO, DS_TPLOGRADOURO) VALUES (1, 'AVENIDA'); "
      "INSERT INTO RAMO_ATIVIDADE_INTERNO (ID_RAMO_ATIVIDADE_INTERNO, DS_RAMO_ATIVIDADE_INTERNO) "
      "VALUES (1, 'LOJA DE MOVEIS'); "
      "INSERT INTO CLIENTE (ID_PESSOA, TP_CLIENTE, RAZAO_SOCIAL, SITUACAO_COMERCIAL, ID_SINCRONISMO, "
      "CAMPOS_ALTERADOS) VALUES (77, 'JURIDICA', 'LOJA DO SERVIDOR', 'ATIVO', -1, 'SNNNNNNNNNN'); "
      "INSERT INTO CLIENTE (ID_PESSOA, TP_CLIENTE, RAZAO_SOCIAL) VALUES (88, 'FISICA', 'OUTRO'); "
      "INSERT INTO CLIENTERESUMO (ID_PESSOA, SITUACAO_FISCAL, SITUACAO_CREDITO) "
      "VALUES (77, 'REGULAR', 'BLOQUEADO'); "
      "INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, ID_TPLOGRADOURO, DS_LOGRADOURO, CEP, CODCID, "
      "TP_STATUS) VALUES (1, 77, 1, 'XV DE NOVEMBRO', '80020310', '4106902', 'ATIVO'); "
      "INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, ID_TPLOGRADOURO, DS_LOGRADOURO, CEP, CODCID, "
      "TP_STATUS) VALUES (2, 77, 1, 'PAULISTA', '01310100', '3550308', 'INATIVO'); "
      "INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, ID_TPLOGRADOURO, DS_LOGRADOURO, CEP, CODCID) "
      "VALUES (5, 88, 1, 'OUTRA', '01310100', '3550308'); "
      "INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, NUMERO, TP_TELEFONE) "
      "VALUES (1, 1, '4133334444', 'COMERCIAL'); "
      "INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, NUMERO, TP_TELEFONE) "
      "VALUES (2, 2, '1133334444', 'COMERCIAL'); "
      "INSERT INTO ENDERECO_EMAIL (ID_ENDERECO_EMAIL, ID_ENDERECO, DS_EMAIL, TP_FINALIDADE) "
      "VALUES (1, 1, 'nfe@loja.com.br', 'NFE'); "
      "INSERT INTO CONTATO (ID_CONTATO, DS_NOME) VALUES (3, 'ANA'); "
      "INSERT INTO CLIENTE_CONTATO (ID_CONTATO, ID_PESSOA) VALUES (3, 77); "
      "INSERT INTO TELEFONE (ID_TELEFONE, ID_CONTATO, NUMERO, TP_TELEFONE) "
      "VALUES (3, 3, '41999998888', 'CELULAR'); END"_s;

} // namespace

// The register's data without its form: new rows' defaults, the lists'
// joins and links, the checks before a save, removal and the undoing of
// changes, on the real schema.
class tst_PessoaDados : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenTestContext> m_db;
    // Built on m_db's context, so it must not outlive m_db. Being declared after it, it is also
    // destroyed first when the members are torn down in reverse order.
    std::unique_ptr<TPessoaDados> m_dados;
    // Fixed time handed to the context's clock, so a date stamped by the code can be compared
    // exactly instead of within a tolerance.
    const QDateTime m_agora{ QDate(2024, 3, 15), QTime(14, 30, 5) };

    // Builds a fresh data object, loads customer `id` and opens its detail lists. An id of 0
    // matches no customer and leaves TCliente empty, which is how the tests for new rows start.
    // The result is owned by m_dados and stays valid until cleanup or the next call.
    TPessoaDados &abrir(qint64 id)
    {
        // The callback's 10 is the value newRowsTakeTheirDefaults expects in a new customer's
        // ID_REGIAO, and the region that the fixture links to São Paulo. Change the three
        // together.
        m_dados = std::make_unique<TPessoaDados>(m_db->context, [] { return 10.0; });
        m_dados->AbrirCliente(id);
        for (QueryDataSet *lista : m_dados->Detalhes())
            lista->open();
        return *m_dados;
    }

    // First column of the first row as text, or an empty string when no row comes back. It runs on
    // the context's own transaction, so it sees rows posted or deleted but not yet committed; that
    // is what sets it apart from committedValue.
    QString emTransacao(const QString &sql) const
    {
        FbStatement consulta(m_db->context.transaction(), sql);
        consulta.open();
        return consulta.fetch() ? consulta.getString(0) : QString();
    }

    // A new company with a principal address in São Paulo, its phone and an
    // e-mail of `finalidade`, a contact with a phone; every list posted.
    void novoCliente(TPessoaDados &dados, const QString &finalidade)
    {
        // The customer row is appended and filled but never posted here. It stays in edit so that
        // a test can still run the checks and PrepararGravacao on it before posting.
        dados.TCliente().append();
        const QVariantMap cliente{ { u"TP_CLIENTE"_s, u"JURIDICA"_s },
                                   { u"CNPJ"_s, u"11222333000181"_s },
                                   { u"RAZAO_SOCIAL"_s, u"MOVEIS SILVA LTDA"_s },
                                   { u"FANTASIA"_s, u"MOVEIS SILVA"_s },
                                   { u"ID_RAMO_ATIVIDADE_INTERNO"_s, 1 } };
        for (auto valor = cliente.begin(); valor != cliente.end(); ++valor)
            dados.TCliente().fieldByName(valor.key()).setValue(valor.value());
        // Appends, fills and posts one row in a single step. The fields are set in the map's key
        // order, not in the order written at the call, so no value may depend on another having
        // been set first.
        const auto linha = [](DataSet &lista, const QVariantMap &campos) {
            lista.append();
            for (auto valor = campos.begin(); valor != campos.end(); ++valor)
                lista.fieldByName(valor.key()).setValue(valor.value());
            lista.post();
        };
        linha(dados.TEndereco(),
              { { u"ID_PESSOA"_s, dados.idPessoa() },
                { u"ID_TPLOGRADOURO"_s, 1 },
                { u"DS_LOGRADOURO"_s, u"PAULISTA"_s },
                { u"NR_LOGRADOURO"_s, u"100"_s },
                { u"BAIRRO"_s, u"BELA VISTA"_s },
                { u"CODCID"_s, u"3550308"_s },
                { u"CEP"_s, u"01310100"_s },
                { u"INSC_ESTADUAL"_s, u"ISENTO"_s },
                { u"BO_ENDERECO_PRINCIPAL"_s, u"S"_s } });
        dados.TEndereco().refresh();
        // The address was given no key by this method; it is read back from the row so that the
        // phone and the e-mail below can point at their address.
        const QVariant endereco = dados.TEndereco().fieldByName(u"ID_ENDERECO").value();
        linha(
            dados.TEnderecoTelefone(),
            { { u"ID_ENDERECO"_s, endereco }, { u"NUMERO"_s, u"1133334444"_s }, { u"TP_TELEFONE"_s, u"COMERCIAL"_s } });
        // The purpose comes from the caller because the save check depends on it: with COMPRA the
        // customer is refused for lack of an NFE e-mail, with NFE it passes.
        linha(dados.TEnderecoEmail(),
              { { u"ID_ENDERECO"_s, endereco },
                { u"DS_EMAIL"_s, u"nfe@silva.com.br"_s },
                { u"TP_FINALIDADE"_s, finalidade } });
        // NovoContato starts two rows under one key, the contact itself in TContatoDados and its
        // link to the customer in TContato. Both need a post, and the link is given its customer
        // here.
        dados.NovoContato();
        dados.TContatoDados().fieldByName(u"DS_NOME").setAsString(u"ANA"_s);
        dados.TContato().fieldByName(u"ID_PESSOA").setValue(dados.idPessoa());
        dados.TContatoDados().post();
        dados.TContato().post();
        dados.TContatoDados().refresh();
        linha(dados.TContatoTelefone(),
              { { u"ID_CONTATO"_s, dados.TContatoDados().fieldByName(u"ID_CONTATO").value() },
                { u"NUMERO"_s, u"11999998888"_s },
                { u"TP_TELEFONE"_s, u"CELULAR"_s } });
    }

private slots:
    void init()
    {
        m_db = std::make_unique<ScreenTestContext>();
        m_db->run(Fixture);
        // The lambda reads m_agora through the test object, which outlives every context that init
        // creates.
        m_db->context.setClock([this] { return m_agora; });
    }

    void cleanup()
    {
        // The data object goes first because it still works on the context that m_db owns.
        m_dados.reset();
        m_db.reset();
    }

    void newRowsTakeTheirDefaults()
    {
        TPessoaDados &dados = abrir(0);
        QVERIFY(dados.TCliente().isEmpty());
        // The spy has to exist before the append, since a signal emitted earlier would not be
        // recorded.
        QSignalSpy novo(&dados, &TPessoaDados::clienteNovo);
        dados.TCliente().append();
        const qint64 id = dados.idPessoa();
        // New rows carry negative keys, which keeps them apart from the fixture's positive ones.
        // The signal must deliver the same key that idPessoa returns.
        QVERIFY(id < 0);
        QCOMPARE(novo.size(), 1);
        QCOMPARE(novo.first().first().toLongLong(), id);
        DataSet &cliente = dados.TCliente();
        QCOMPARE(cliente.fieldByName(u"DT_CADASTRO").asDateTime(), m_agora);
        QCOMPARE(cliente.fieldByName(u"ID_REGIAO").asLargeInt(), 10);
        QCOMPARE(cliente.fieldByName(u"SITUACAO").asString(), u"HABILITADO"_s);
        for (QStringView campo : { u"BO_CONSUMIDOR_FINAL", u"BO_CLIENTEPOTENCIAL", u"BO_MICROEMPREENDEDOR" })
            QCOMPARE(cliente.fieldByName(campo).asString(), u"N"_s);

        dados.TEndereco().append();
        DataSet &endereco = dados.TEndereco();
        QVERIFY(endereco.fieldByName(u"ID_ENDERECO").asLargeInt() < 0);
        // Customer and address must not be given the same negative number, so a constant such as
        // -1 for every new row would fail here.
        QVERIFY(endereco.fieldByName(u"ID_ENDERECO").asLargeInt() != id);
        QCOMPARE(endereco.fieldByName(u"TP_STATUS").asString(), u"ATIVO"_s);
        for (QStringView tipo : { u"BO_ENDERECO_ENTREGA", u"BO_ENDERECO_COBRANCA", u"BO_ENDERECO_PRINCIPAL",
                                  u"BO_ENDERECO_RETIRADA", u"BO_ENDERECO_FATURAMENTO", u"BO_ENDERECO_CORRESPONDENCIA" })
            QCOMPARE(endereco.fieldByName(tipo).asString(), u"N"_s);
        endereco.cancel();

        // The four phone and e-mail lists share one rule: a negative key and status ATIVO. The key
        // column differs from list to list, so it is asked of the list itself. The address type
        // flags are checked to be absent, as those defaults concern addresses only.
        for (QueryDataSet *lista : { &dados.TEnderecoTelefone(), &dados.TEnderecoEmail(), &dados.TContatoTelefone(),
                                     &dados.TContatoEmail() }) {
            lista->append();
            const QString chave = lista->keyFields();
            QVERIFY2(lista->fieldByName(chave).asLargeInt() < 0, qPrintable(lista->objectName()));
            QCOMPARE(lista->fieldByName(u"TP_STATUS").asString(), u"ATIVO"_s);
            QVERIFY(!lista->findField(u"BO_ENDERECO_PRINCIPAL"));
            lista->cancel();
        }

        // A new contact: the contact and its link to the customer, one key.
        dados.NovoContato();
        QVERIFY(dados.TContatoDados().fieldByName(u"ID_CONTATO").asLargeInt() < 0);
        QCOMPARE(dados.TContato().fieldByName(u"ID_CONTATO").value(),
                 dados.TContatoDados().fieldByName(u"ID_CONTATO").value());
        QCOMPARE(dados.TContatoDados().fieldByName(u"TP_STATUS").asString(), u"ATIVO"_s);
    }

    // Each list reads its own master's rows, newest first, with the
    // address's city and street type joined.
    void listsFollowTheirCustomerAndRow()
    {
        TPessoaDados &dados = abrir(77);
        QCOMPARE(dados.idPessoa(), 77);
        // The rows come back by descending key, hence 2 before 1, and the joined cities below
        // follow the same order: São Paulo for 2, Curitiba for 1.
        QCOMPARE(columnText(dados.TEndereco(), u"ID_ENDERECO"), u"2,1"_s);
        QCOMPARE(columnText(dados.TEndereco(), u"DS_CIDADE"), u"SAO PAULO,CURITIBA"_s);
        QCOMPARE(columnText(dados.TEndereco(), u"DS_TPLOGRADOURO"), u"AVENIDA,AVENIDA"_s);
        QCOMPARE(dados.TEndereco().fieldByName(u"CEP").editMask(), u"99999-999;0;_"_s);
        // Phones and e-mails follow the current address row, so the address must be located before
        // they are read. Address 1 has phone 1 and the only e-mail; address 2 has phone 2 and
        // none.
        QVERIFY(dados.TEndereco().locate(u"ID_ENDERECO", 1));
        QCOMPARE(columnText(dados.TEnderecoTelefone(), u"ID_TELEFONE"), u"1"_s);
        QCOMPARE(columnText(dados.TEnderecoEmail(), u"DS_EMAIL"), u"nfe@loja.com.br"_s);
        QVERIFY(dados.TEndereco().locate(u"ID_ENDERECO", 2));
        QCOMPARE(columnText(dados.TEnderecoTelefone(), u"ID_TELEFONE"), u"2"_s);
        QVERIFY(dados.TEnderecoEmail().isEmpty());
        QCOMPARE(columnText(dados.TContatoDados(), u"DS_NOME"), u"ANA"_s);
        QCOMPARE(columnText(dados.TContatoTelefone(), u"NUMERO"), u"41999998888"_s);
        QCOMPARE(dados.TContatoTelefone().fieldByName(u"NUMERO").editMask(), u"(99)9999-99999;0;_"_s);

        // Two sources meet in one result: the fiscal and credit situations are stored in
        // CLIENTERESUMO, the commercial one in CLIENTE.
        const TPessoaDados::TSituacoes situacoes = dados.Situacoes();
        QCOMPARE(situacoes.fiscal, u"REGULAR"_s);
        QCOMPARE(situacoes.credito, u"BLOQUEADO"_s);
        QCOMPARE(situacoes.comercial, u"ATIVO"_s);

        // The lists are not opened again: loading another customer is enough to move them.
        // Customer 88 has no CLIENTERESUMO row, so its fiscal situation is an empty string rather
        // than a failure.
        QVERIFY(dados.AbrirCliente(88));
        QCOMPARE(columnText(dados.TEndereco(), u"ID_ENDERECO"), u"5"_s);
        QVERIFY(dados.TContatoDados().isEmpty());
        QCOMPARE(dados.Situacoes().fiscal, QString());

        // An unknown id returns false and also lets go of the previous customer: the id falls back
        // to 0 and the address list is empty, so nothing of customer 88 lingers.
        QVERIFY(!dados.AbrirCliente(999));
        QCOMPARE(dados.idPessoa(), 0);
        QVERIFY(dados.TEndereco().isEmpty());
    }

    // `restantes` is CNPJ|CPF|RG|TP_SEXO after the call. A person loses only the CNPJ, giving
    // "|123|9|F"; a company loses the other three, giving "11222333000181|||". Outside edit, or
    // with an empty kind, all four stay.
    void documentsOfTheOtherKindAreCleared_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("editando");
        QTest::addColumn<QString>("restantes");

        QTest::newRow("person") << u"FISICA"_s << true << u"|123|9|F"_s;
        QTest::newRow("company") << u"JURIDICA"_s << true << u"11222333000181|||"_s;
        QTest::newRow("not editing") << u"FISICA"_s << false << u"11222333000181|123|9|F"_s;
        QTest::newRow("no kind") << QString() << true << u"11222333000181|123|9|F"_s;
    }
    void documentsOfTheOtherKindAreCleared()
    {
        QFETCH(QString, tipo);
        QFETCH(bool, editando);
        QFETCH(QString, restantes);
        // Customer 88 is given documents of both kinds, so each case has something to clear and
        // something to keep. This runs before abrir so that the loaded row already has them.
        m_db->run(u"UPDATE CLIENTE SET CNPJ = '11222333000181', CPF = '123', RG = '9', TP_SEXO = 'F' "
                  "WHERE ID_PESSOA = 88"_s);
        TPessoaDados &dados = abrir(88);
        if (editando)
            dados.TCliente().edit();
        dados.LimparDocumentos(tipo);
        QStringList campos;
        for (QStringView campo : { u"CNPJ", u"CPF", u"RG", u"TP_SEXO" })
            campos << dados.TCliente().fieldByName(campo).asString();
        QCOMPARE(campos.join(u'|'), restantes);
    }

    // The checks on what the transaction holds; then the mask, the marker and
    // the principal address city's taxes, before the save commits.
    void checkThenPrepareTheSave()
    {
        TPessoaDados &dados = abrir(0);
        novoCliente(dados, u"COMPRA"_s);
        // Snapshot of the customer's fields by name, taken afresh at each call. VerificarCliente
        // is handed these values because the customer row itself is still unposted.
        const auto valoresCliente = [&dados] {
            QVariantMap cliente;
            for (const Field *campo : dados.TCliente().fields())
                cliente.insert(campo->fieldName(), campo->value());
            return cliente;
        };
        // A result that tests true is a refusal and carries its message; an empty one means the
        // customer may be saved. The only e-mail is for COMPRA, so the check for an NFE e-mail
        // refuses.
        const auto recusa = dados.VerificarCliente(valoresCliente());
        QVERIFY(recusa);
        QCOMPARE(recusa->mensagem, u"É obrigatório informar um E-mail para o Endereço do tipo NFE."_s);

        dados.TEnderecoEmail().edit();
        dados.TEnderecoEmail().fieldByName(u"TP_FINALIDADE").setAsString(u"NFE"_s);
        dados.TEnderecoEmail().post();
        QVERIFY(!dados.VerificarCliente(valoresCliente()));
        // PrepararGravacao writes into the customer row, so it must run while that row is still in
        // edit, ahead of the post.
        dados.PrepararGravacao();
        dados.TCliente().post();
        m_db->context.transaction().commitRetaining();
        // The row is found by its negative key, which the save keeps. The last part, SNS, repeats
        // the flags of São Paulo in the fixture: ICMS discount S, PIS/COFINS discount N, ICMS
        // substitution S.
        QCOMPARE(m_db->committedValue(u"SELECT CAMPOS_ALTERADOS || '/' || ID_SINCRONISMO || '/' || "
                                      "BO_POSSUI_DESCONTO_ICMS || BO_POSSUI_DESCONTO_PISCOFINS || "
                                      "BO_CALCULA_ICMS_SUBST FROM CLIENTE WHERE ID_PESSOA < 0"_s)
                     .toString(),
                 u"SSNNNNNNSSS/-1/SNS"_s);
    }

    // Removal commits the customer's rows away, all of them; the lists of a
    // deleted address or contact go with it, uncommitted.
    void removalAndDeletionsTakeTheirLists()
    {
        TPessoaDados &dados = abrir(77);
        // ExcluirEndereco takes the current row, so address 1, the one with both a phone and an
        // e-mail, is located first.
        QVERIFY(dados.TEndereco().locate(u"ID_ENDERECO", 1));
        // An invalid QVariant means that no order uses the address. The contact's and the
        // customer's service checks below likewise find nothing, as the fixture has no such rows.
        QCOMPARE(dados.PedidoDoEndereco(), QVariant());
        dados.ExcluirEndereco();
        QCOMPARE(emTransacao(u"SELECT COUNT(*) FROM TELEFONE WHERE ID_ENDERECO = 1"_s), u"0"_s);
        QCOMPARE(emTransacao(u"SELECT COUNT(*) FROM ENDERECO_EMAIL WHERE ID_ENDERECO = 1"_s), u"0"_s);
        QCOMPARE(columnText(dados.TEndereco(), u"ID_ENDERECO"), u"2"_s);
        QCOMPARE(dados.AtendimentoDoContato(), QVariant());
        dados.ExcluirContato();
        QCOMPARE(emTransacao(u"SELECT COUNT(*) FROM CLIENTE_CONTATO WHERE ID_PESSOA = 77"_s), u"0"_s);
        QVERIFY(dados.TContatoDados().isEmpty());
        QVERIFY(dados.TContato().isEmpty());
        // All three phones are still there for a committed read although the transaction has
        // already dropped two, so neither deletion committed on its own. The rollback then
        // restores them for the second half.
        QCOMPARE(m_db->committedValue(u"SELECT COUNT(*) FROM TELEFONE"_s).toInt(), 3);
        m_db->context.transaction().rollbackRetaining();

        QVERIFY(!dados.PossuiAtendimento());
        // The customer is loaded again because the rollback changed the tables beneath the open
        // lists. RemoverCliente commits by itself, which is why the counts below need no commit
        // here.
        dados.AbrirCliente(77);
        dados.RemoverCliente();
        QCOMPARE(dados.idPessoa(), 0);
        QCOMPARE(m_db->committedValue(u"SELECT COUNT(*) FROM ENDERECO WHERE ID_PESSOA = 77"_s).toInt(), 0);
        QCOMPARE(m_db->committedValue(u"SELECT COUNT(*) FROM CLIENTE WHERE ID_PESSOA = 77"_s).toInt(), 0);
        QCOMPARE(m_db->committedValue(u"SELECT COUNT(*) FROM CLIENTE WHERE ID_PESSOA = 88"_s).toInt(), 1);
    }

    // "Cancelar alterações não enviadas": committed, and read again.
    void cancellingChangesCommitsAndRereads()
    {
        TPessoaDados &dados = abrir(77);
        QCOMPARE(dados.TCliente().fieldByName(u"ID_SINCRONISMO").asLargeInt(), -1);
        // Customer 77 starts with marker -1 and a mask holding an S. The call brings the marker to
        // 0 and the mask to null, and the loaded row shows it without the test reopening anything.
        dados.CancelarAlteracoes();
        QCOMPARE(dados.TCliente().fieldByName(u"ID_SINCRONISMO").asLargeInt(), 0);
        QVERIFY(dados.TCliente().fieldByName(u"CAMPOS_ALTERADOS").isNull());
        QCOMPARE(m_db->committedValue(u"SELECT ID_SINCRONISMO FROM CLIENTE WHERE ID_PESSOA = 77"_s).toInt(), 0);
    }
};

// The Q_OBJECT class lives in this .cpp, so its moc output must be included below, after the class
// definition; otherwise its meta-object code is not built in.
QTEST_MAIN(tst_PessoaDados)
#include "tst_pessoadados.moc"
