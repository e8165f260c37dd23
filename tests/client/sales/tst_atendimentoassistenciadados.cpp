#include "AssistenciaFixture.h"

#include "client/sales/AtendimentoAssistenciaDados.h"
#include "client/sales/AtendimentoDados.h"
#include "platform/Exception.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "qn/utils/QNClock.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// The after-sales editor's data without its form, on the call's module: the
// new rows' defaults, a request's items and addresses, save with its split,
// cancel back to the call's savepoint.
class tst_AtendimentoAssistenciaDados : public QObject
{
    Q_OBJECT

    QNClock::Fixed m_relogio{ QDateTime(QDate(2026, 12, 15), QTime(10, 0)) };
    std::unique_ptr<ScreenTestContext> m_db;
    std::unique_ptr<TAtendimentoDados> m_atendimento;
    std::unique_ptr<TAtendimentoAssistenciaDados> m_dados;

    // Call -10 shown, PONTO1 set as the call screen does before the editor opens.
    TAtendimentoAssistenciaDados &dados()
    {
        m_db = std::make_unique<ScreenTestContext>();
        semearAssistencia(*m_db);
        // A delivery address made here (pending) and one received from the server.
        m_db->run(u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, BO_ENDERECO_ENTREGA, TP_STATUS) "
                  "VALUES (-81, -20, 'S', 'ATIVO')"_s);
        m_db->run(u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, BO_ENDERECO_ENTREGA, TP_STATUS) "
                  "VALUES (82, -20, 'S', 'ATIVO')"_s);
        m_db->context.setRegiaoLogada([] { return qint64(7); });
        m_atendimento = std::make_unique<TAtendimentoDados>(m_db->context, 1);
        m_atendimento->AbrirAtendimento(-10);
        m_atendimento->TAtendimentoCadastroAfterScroll();
        m_atendimento->SalvarTransacao();
        m_dados = std::make_unique<TAtendimentoAssistenciaDados>(m_db->context, *m_atendimento, 1);
        return *m_dados;
    }

    int contagem(const QString &sql) { return m_db->committedValue(u"SELECT COUNT(*) FROM "_s + sql).toInt(); }
    // The requests of call -10 as the shared transaction sees them.
    qint64 assistenciasNaTransacao()
    {
        FbStatement consulta(m_db->context.transaction(),
                             u"SELECT COUNT(*) FROM ASSISTENCIA WHERE ID_ATENDIMENTO = -10"_s);
        consulta.open();
        return consulta.fetch() ? consulta.getInt64(0) : -1;
    }

    // A collected CAD: the product is its own component.
    static void novoItemRetirado(TAtendimentoAssistenciaDados &d)
    {
        d.TitensAssistencia().append();
        for (const char *campo : { "CD_PRODUTO_PAI", "CD_COMPONENTE" })
            d.TitensAssistencia().fieldByName(QString::fromLatin1(campo)).setAsString(u"CAD"_s);
        for (const char *campo : { "CD_DERIVACAO_PAI", "CD_DERIVACAO_COMPONENTE" })
            d.TitensAssistencia().fieldByName(QString::fromLatin1(campo)).setValue(10);
    }

private slots:
    void cleanup()
    {
        m_dados.reset();
        m_atendimento.reset();
        m_db.reset();
    }

    void novaAssistenciaESuasLinhas()
    {
        TAtendimentoAssistenciaDados &d = dados();
        d.NovaAssistencia();
        QCOMPARE(d.TAssistencia().state(), DataSetState::Insert);
        const qint64 id = d.IdAssistencia();
        QVERIFY(id < 0);
        QVERIFY(d.Editando());
        QCOMPARE(d.TClienteRegiao().fieldByName(u"RAZAO_SOCIAL").asString(), u"MOVEIS / IRMAOS"_s);

        d.TitensAssistencia().append();
        QCOMPARE(d.TitensAssistencia().fieldByName(u"ID_ASSISTENCIA").asLargeInt(), id);
        QCOMPARE(d.TitensAssistencia().fieldByName(u"CD_EMPRESA").asLargeInt(), 1);
        const qint64 item = d.TitensAssistencia().fieldByName(u"ID_ASSISTENCIA_PRODUTO").asLargeInt();
        d.ReabrirDatas();
        d.TDtAssistenciaRetirada().append();
        QCOMPARE(d.TDtAssistenciaRetirada().fieldByName(u"ID_ASSISTENCIA_PRODUTO").asLargeInt(), item);
        d.TDtAssistenciaRetirada().cancel();
        d.TitensAssistencia().cancel();

        d.TEndereco().append();
        QueryDataSet &endereco = d.TEndereco();
        QCOMPARE(endereco.fieldByName(u"ID_PESSOA").asLargeInt(), -20);
        QCOMPARE(endereco.fieldByName(u"BO_ENDERECO_ENTREGA").asString(), u"S"_s);
        QCOMPARE(endereco.fieldByName(u"BO_ENDERECO_PRINCIPAL").asString(), u"N"_s);
        QCOMPARE(endereco.fieldByName(u"TP_STATUS").asString(), u"ATIVO"_s);
        endereco.cancel();
        d.ReabrirEnderecos();
        d.TEnderecoTelefone().append();
        QCOMPARE(d.TEnderecoTelefone().fieldByName(u"ID_ENDERECO").asLargeInt(), -81);
        QCOMPARE(d.TEnderecoTelefone().fieldByName(u"TP_STATUS").asString(), u"ATIVO"_s);
        d.TEnderecoTelefone().cancel();
    }

    void visualizarNaoEdita()
    {
        TAtendimentoAssistenciaDados &d = dados();
        d.VisualizarAssistencia(-60);
        d.Carregar();
        QVERIFY(d.Visualizar());
        QVERIFY(!d.Editando());
        QCOMPARE(d.IdAssistencia(), -60);
        QCOMPARE(d.TEndereco().recordCount(), 2);
        QCOMPARE(d.TClienteRegiao().fieldByName(u"DS_REGIAO").asString(), u"NORTE"_s);
    }

    // The delivery address and its phone, checked at save.
    void enderecoDeEntrega()
    {
        TAtendimentoAssistenciaDados &d = dados();
        d.EditarAssistencia(-60);
        QVERIFY(!d.FaltaTelefone()); // none chosen
        d.DefinirEnderecoEntrega();
        QCOMPARE(d.TAssistencia().fieldByName(u"ID_ENDERECO_ENTREGA").asLargeInt(), -81);
        QVERIFY(d.FaltaTelefone()); // chosen, without a phone
        // A pending address may go: the request loses it.
        QCOMPARE(d.ExcluirEndereco(), std::nullopt);
        QVERIFY(d.TAssistencia().fieldByName(u"ID_ENDERECO_ENTREGA").isNull());
        QCOMPARE(d.TEndereco().recordCount(), 1);
        // One received from the server stays.
        QVERIFY(d.ExcluirEndereco().has_value());
        QCOMPARE(d.TEndereco().recordCount(), 1);
    }

    // Items of two reasons split the request at save; a cancel rolls back to
    // the call's savepoint.
    void salvarDivideECancelarVolta()
    {
        TAtendimentoAssistenciaDados &d = dados();
        QSignalSpy recarregados(m_atendimento.get(), &TAtendimentoDados::itensRecarregados);
        d.EditarAssistencia(-60);
        QVERIFY(d.PrecisaDividir());
        d.Salvar(true);
        QVERIFY(!d.TAssistencia().isEditing());
        QVERIFY(!d.PrecisaDividir());
        QCOMPARE(assistenciasNaTransacao(), 2);
        QCOMPARE(contagem(u"ASSISTENCIA"_s), 1); // nothing committed
        d.RecarregarAtendimento();
        QCOMPARE(recarregados.count(), 1);

        // Edited again under a new PONTO1 and cancelled: the split stays, the edit goes.
        m_atendimento->SalvarTransacao();
        d.EditarAssistencia(-60);
        d.ReabrirEnderecos();
        d.DefinirEnderecoEntrega();
        d.Cancelar();
        QVERIFY(!d.TAssistencia().isEditing());
        QVERIFY(d.TAssistencia().fieldByName(u"ID_ENDERECO_ENTREGA").isNull());
        QCOMPARE(assistenciasNaTransacao(), 2);
    }

    // A save that fails, in the split or at the request's post, takes back
    // all it wrote; the work before it stays.
    void salvarFalhoDesfaz_data()
    {
        QTest::addColumn<QString>("gatilho");
        QTest::newRow("the split's new request") << u"BEFORE INSERT"_s;
        QTest::newRow("the request's post") << u"BEFORE UPDATE"_s;
    }
    void salvarFalhoDesfaz()
    {
        QFETCH(QString, gatilho);
        TAtendimentoAssistenciaDados &d = dados();
        m_db->run(u"CREATE EXCEPTION E_RECUSA 'recusado'"_s);
        m_db->run(u"CREATE TRIGGER T_RECUSA FOR ASSISTENCIA %1 AS BEGIN EXCEPTION E_RECUSA; END"_s.arg(gatilho));
        d.EditarAssistencia(-60);
        d.SalvarTransacao();
        novoItemRetirado(d);
        d.TitensAssistencia().post(); // before the save
        d.TAssistencia().fieldByName(u"DT_ASSISTENCIA").setValue(QDateTime(QDate(2026, 12, 16), QTime()));
        QVERIFY_THROWS_EXCEPTION(Exception, d.Salvar(true));
        QVERIFY(d.PrecisaDividir());
        QCOMPARE(assistenciasNaTransacao(), 1);
        d.ReabrirItens();
        QCOMPARE(d.TitensAssistencia().recordCount(), 1);
    }

    // One item removed with its dates; the item's savepoint undoes only that item.
    void itensEPontoDoItem()
    {
        TAtendimentoAssistenciaDados &d = dados();
        d.EditarAssistencia(-60);
        d.SalvarTransacao();
        novoItemRetirado(d);
        d.TitensAssistencia().post();
        d.ReabrirItens();
        QCOMPARE(d.TitensAssistencia().recordCount(), 1);
        QCOMPARE(d.TitensAssistencia().fieldByName(u"DS_PRODUTO").asString(), u"CADEIRA"_s);
        d.Voltar_Transacao();
        QCOMPARE(d.TitensAssistencia().recordCount(), 0);

        d.SalvarTransacao();
        novoItemRetirado(d);
        d.TitensAssistencia().post();
        d.ReabrirItens();
        d.ExcluirItem();
        QVERIFY(d.TitensAssistencia().isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_AtendimentoAssistenciaDados)
#include "tst_atendimentoassistenciadados.moc"
