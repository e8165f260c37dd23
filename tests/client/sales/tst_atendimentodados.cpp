#include "AtendimentoFixture.h"

#include "client/sales/AtendimentoDados.h"
#include "platform/Exception.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "qn/utils/QNClock.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// The call screen's data without its form: the new rows' defaults, the
// items of a call, the list of the region, the route of the day and the
// savepoint the editors work under.
class tst_AtendimentoDados : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenTestContext> m_db;
    QNClock::Fixed m_relogio{ QDateTime(QDate(2026, 12, 15), QTime(10, 0)) };

    // The call -10 with what hangs on it, a call of another region, today's route.
    TAtendimentoDados &dados()
    {
        m_db = std::make_unique<ScreenTestContext>();
        semearAtendimento(*m_db);
        m_db->run(u"INSERT INTO REGIAO (ID_REGIAO, DS_REGIAO, ID_EMPRESA) VALUES (8, 'SUL', 1)"_s);
        m_db->run(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, ID_REGIAO) VALUES (-21, 'LOJA SUL', 8)"_s);
        m_db->run(u"INSERT INTO ATENDIMENTO (ID_ATENDIMENTO, ID_PESSOA, ID_REGIAO, ID_SINCRONISMO) "
                  "VALUES (-11, -21, 8, -1)"_s);
        m_db->run(u"INSERT INTO ROTA (ID_ROTA, DS_ROTA, ID_REGIAO, DT_INICIO_ROTA, DT_FINAL_ROTA) "
                  "VALUES (2, 'ROTA DO DIA', 7, '2026-12-14', '2026-12-16 23:59')"_s);
        m_db->context.setRegiaoLogada([] { return qint64(7); });
        m_dados = std::make_unique<TAtendimentoDados>(m_db->context, 1);
        return *m_dados;
    }

    void abrirChamada(TAtendimentoDados &dados, qint64 id)
    {
        dados.AbrirAtendimento(id);
        dados.TAtendimentoCadastroAfterScroll();
    }

    std::unique_ptr<TAtendimentoDados> m_dados;

private slots:
    void cleanup()
    {
        m_dados.reset();
        m_db.reset();
    }

    void novaChamadaTemRegiaoRotaEMarcador()
    {
        TAtendimentoDados &d = dados();
        QVERIFY(d.AbrirRota());
        QCOMPARE(d.DsRota(), u"ROTA DO DIA"_s);
        d.AbrirAtendimento(QVariant());
        d.TAtendimentoCadastro().append();
        QueryDataSet &chamada = d.TAtendimentoCadastro();
        QVERIFY(chamada.fieldByName(u"ID_ATENDIMENTO").asLargeInt() < 0);
        QCOMPARE(chamada.fieldByName(u"ID_REGIAO").asLargeInt(), 7);
        QCOMPARE(chamada.fieldByName(u"ID_ROTA").asLargeInt(), 2);
        QCOMPARE(chamada.fieldByName(u"DH_INICIO").asDateTime(), QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        // Posted, it waits to be sent.
        chamada.post();
        QCOMPARE(chamada.fieldByName(u"ID_SINCRONISMO").asLargeInt(), -1);

        // Nobody logged: no region, no call.
        TScreenContext semRegiao = m_db->context;
        semRegiao.setRegiaoLogada([] { return qint64(0); });
        TAtendimentoDados semLogin(semRegiao, 1);
        semLogin.AbrirAtendimento(QVariant());
        QVERIFY_THROWS_EXCEPTION(Exception, semLogin.TAtendimentoCadastro().append());
    }

    void semRotaDoDia()
    {
        TAtendimentoDados &d = dados();
        const QNClock::Fixed depois(QDateTime(QDate(2026, 12, 20), QTime(10, 0)));
        QVERIFY(!d.AbrirRota());
        QVERIFY(d.DsRota().isEmpty());
    }

    // The order's, the request's and the attachment's defaults come from the call shown.
    void itensNovosDaChamada()
    {
        TAtendimentoDados &d = dados();
        abrirChamada(d, -10);
        d.TPedido().append();
        QueryDataSet &pedido = d.TPedido();
        QCOMPARE(pedido.fieldByName(u"SITUACAO").asString(), u"DIGITADO"_s);
        QCOMPARE(pedido.fieldByName(u"BO_CLIENTE_RETIRAR_PRODUTO").asString(), u"N"_s);
        QCOMPARE(pedido.fieldByName(u"CD_EMPRESA").asLargeInt(), 1);
        QCOMPARE(pedido.fieldByName(u"ID_REGIAO").asLargeInt(), 7);
        QCOMPARE(pedido.fieldByName(u"ID_ATENDIMENTO").asLargeInt(), -10);
        QCOMPARE(pedido.fieldByName(u"ID_PESSOA").asLargeInt(), -20);
        QVERIFY(pedido.fieldByName(u"ID_PEDIDO").asLargeInt() < 0);
        QVERIFY(pedido.fieldByName(u"NR_PEDIDO").asLargeInt() < 0);
        QCOMPARE(pedido.fieldByName(u"DT_PEDIDO").asDateTime(), QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        pedido.cancel();

        d.TAssistencia().append();
        QCOMPARE(d.TAssistencia().fieldByName(u"ID_ATENDIMENTO").asLargeInt(), -10);
        QCOMPARE(d.TAssistencia().fieldByName(u"ID_PESSOA").asLargeInt(), -20);
        QCOMPARE(d.TAssistencia().fieldByName(u"ID_REGIAO").asLargeInt(), 7);
        d.TAssistencia().cancel();

        d.TAnexo().append();
        QCOMPARE(d.TAnexo().fieldByName(u"DS_ANEXO").asString(), u"AnexoClienteID-20"_s);
        QCOMPARE(d.TAnexo().fieldByName(u"ID_ATENDIMENTO").asLargeInt(), -10);
        d.TAnexo().cancel();
    }

    // What hangs on a call, read again; the current order and request follow the lists.
    void itensDaChamada()
    {
        TAtendimentoDados &d = dados();
        QSignalSpy recarregados(&d, &TAtendimentoDados::itensRecarregados);
        abrirChamada(d, -10);
        QCOMPARE(recarregados.count(), 1);
        QCOMPARE(d.TConsultaPedido().recordCount(), 1);
        QCOMPARE(d.TConsultaPedido().fieldByName(u"NOME_MODALIDADE").asString(), u"VENDA"_s);
        // The current order is the list's, read by the same query.
        QCOMPARE(d.TPedido().fieldByName(u"ID_PEDIDO").asLargeInt(), -50);
        QCOMPARE(d.TPedido().fieldByName(u"NOME_MODALIDADE").asString(), u"VENDA"_s);
        QCOMPARE(d.TConsultaAssistencia().recordCount(), 2); // one row per reason of its items
        QCOMPARE(d.TAssistencia().fieldByName(u"ID_ASSISTENCIA").asLargeInt(), -60);
        QCOMPARE(d.TConsultaMotivoNVenda().fieldByName(u"DS_MOTIVO").asString(), u"SEM ESTOQUE"_s);
        QCOMPARE(d.TAnexo().recordCount(), 1);

        // A call with nothing: the current order and request are emptied too.
        abrirChamada(d, -11);
        for (QueryDataSet *vazio : { &d.TConsultaPedido(), &d.TPedido(), &d.TConsultaAssistencia(), &d.TAssistencia(),
                                     &d.TConsultaMotivoNVenda(), &d.TAnexo() })
            QVERIFY2(vazio->isEmpty(), qPrintable(vazio->objectName()));
    }

    void listaDaRegiao()
    {
        TAtendimentoDados &d = dados();
        d.AbrirConsulta(AtendimentoRegras::SqlConsulta());
        QCOMPARE(d.TAtendimentoConsulta().recordCount(), 1);
        QCOMPARE(d.TAtendimentoConsulta().fieldByName(u"ID_ATENDIMENTO").asLargeInt(), -10);
        QCOMPARE(d.TAtendimentoConsulta().fieldByName(u"BO_ROTA").asString(), u"N"_s);
        // The filter panel finds the fields by their labels.
        QCOMPARE(d.TAtendimentoConsulta().fieldByName(u"RAZAO_SOCIAL").displayLabel(), u"Razão Social"_s);
    }

    void clienteEContato()
    {
        TAtendimentoDados &d = dados();
        abrirChamada(d, -10);
        QVERIFY(d.AbrirClienteRegiao());
        QCOMPARE(d.TClienteRegiao().fieldByName(u"DS_REGIAO").asString(), u"NORTE"_s);
        QCOMPARE(d.AbrirContato(), u"ANA"_s);
        QVERIFY(d.ClienteDaRegiao());
        abrirChamada(d, -11); // a customer of another region
        QVERIFY(!d.AbrirClienteRegiao());
        QVERIFY(!d.ClienteDaRegiao());
        QVERIFY(d.AbrirContato().isEmpty());
    }

    // The savepoint undoes only what an editor wrote; the commit keeps the rest.
    void pontoDoEditorECommit()
    {
        TAtendimentoDados &d = dados();
        abrirChamada(d, -10);
        d.TAtendimentoCadastro().edit();
        d.EscreverMotivos({ 2 });
        QCOMPARE(d.TConsultaMotivoNVenda().recordCount(), 2);

        d.SalvarTransacao();
        d.TPedido().append();
        const qint64 novo = d.TPedido().fieldByName(u"ID_PEDIDO").asLargeInt();
        d.TPedido().post();
        QCOMPARE(d.TConsultaPedido().recordCount(), 2); // the list follows the post
        d.VoltarTransacao();
        d.TAtendimentoCadastroAfterScroll();
        QCOMPARE(d.TConsultaPedido().recordCount(), 1);
        QCOMPARE(d.TConsultaMotivoNVenda().recordCount(), 2); // written before the savepoint

        d.Concluir();
        QCOMPARE(d.TAtendimentoCadastro().fieldByName(u"DH_CONCLUSAO").asDateTime(),
                 QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        d.TAtendimentoCadastro().post();
        m_db->context.transaction().commitRetaining();
        QCOMPARE(m_db->committedValue(u"SELECT COUNT(*) FROM PEDIDO WHERE ID_PEDIDO = %1"_s.arg(novo)).toInt(), 0);
        QCOMPARE(m_db->committedValue(u"SELECT COUNT(*) FROM ATENDIMENTO_MOTIVO_NVENDA WHERE ID_ATENDIMENTO = -10"_s)
                     .toInt(),
                 2);
        QVERIFY(!m_db->committedValue(u"SELECT DH_CONCLUSAO FROM ATENDIMENTO WHERE ID_ATENDIMENTO = -10"_s).isNull());

        // The save ended the savepoint with its transaction: going back to it
        // undoes nothing written since.
        d.TPedido().append();
        d.TPedido().post();
        QVERIFY_THROWS_NO_EXCEPTION(d.VoltarTransacao());
        d.TAtendimentoCadastroAfterScroll();
        QCOMPARE(d.TConsultaPedido().recordCount(), 2);
    }

    // Removing the current order or request writes nothing until the call's save.
    void excluirItensAtuais()
    {
        TAtendimentoDados &d = dados();
        abrirChamada(d, -10);
        d.SalvarTransacao();
        QStringList log;
        d.ExcluirPedido([&log](const QString &linha) { log << linha; });
        d.ExcluirAssistencia();
        d.TAtendimentoCadastroAfterScroll();
        QVERIFY(d.TConsultaPedido().isEmpty());
        QVERIFY(d.TConsultaAssistencia().isEmpty());
        QVERIFY(!log.isEmpty());
        QCOMPARE(m_db->committedValue(u"SELECT COUNT(*) FROM PEDIDO WHERE ID_ATENDIMENTO = -10"_s).toInt(), 1);
        d.VoltarTransacao();
        d.TAtendimentoCadastroAfterScroll();
        QCOMPARE(d.TConsultaPedido().recordCount(), 1);
        QCOMPARE(d.TConsultaAssistencia().recordCount(), 2);
    }
};

QTEST_GUILESS_MAIN(tst_AtendimentoDados)
#include "tst_atendimentodados.moc"
