#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/middleware/MiddlewareClient.h"
#include "platform/middleware/Wire.h"
#include "server/BancoServidor.h"
#include "server/EmpresaDemo.h"
#include "server/StandInServer.h"
#include "support/FbTestDatabase.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// One request written on a connection of its own; its answer read as it comes.
class Pedido
{
public:
    Pedido(quint16 porta, const QString &caminho, const QByteArray &corpo, const QByteArray &token = {})
    {
        m_conexao.connectToHost(QHostAddress::LocalHost, porta);
        m_conexao.write("POST " + caminho.toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                        + (token.isEmpty() ? QByteArray() : "Authorization: Bearer " + token + "\r\n")
                        + "Content-Length: " + QByteArray::number(corpo.size()) + "\r\n\r\n" + corpo);
    }

    // Whether the whole answer came (read without waiting).
    bool respondido()
    {
        m_recebido += m_conexao.readAll();
        const qsizetype fim = m_recebido.indexOf("\r\n\r\n");
        const qsizetype tamanho = m_recebido.toLower().indexOf("content-length:");
        if (fim < 0 || tamanho < 0)
            return false;
        const qsizetype corpo
            = m_recebido.mid(tamanho + 15, m_recebido.indexOf("\r\n", tamanho) - tamanho - 15).trimmed().toLongLong();
        if (m_recebido.size() < fim + 4 + corpo)
            return false;
        m_corpo = Wire::inflate(m_recebido.mid(fim + 4, corpo), 1 << 20);
        m_status = m_recebido.mid(9, 3).toInt();
        return true;
    }
    // The answer's RESPOSTA, or its status when not 200; waited for.
    QString resposta()
    {
        if (!QTest::qWaitFor([this] { return respondido(); }, 120000))
            return u"sem resposta"_s;
        if (m_status != 200)
            return QString::number(m_status);
        try {
            return Wire::decodeParams(m_corpo).value(u"RESPOSTA").toString();
        } catch (const std::exception &erro) {
            return QString::fromUtf8(erro.what()) + u": "_s + QString::fromLatin1(m_corpo.toHex());
        }
    }
    QByteArray corpo() const { return m_corpo; }
    // The connection lost before its answer came (once the request was taken).
    void perder() { m_conexao.abort(); }

private:
    QTcpSocket m_conexao;
    QByteArray m_recebido, m_corpo;
    int m_status = 0;
};

// A customer row as a notebook sends it: key, region, name, the name flagged changed.
QVariantList cliente(qint64 pessoa, qint64 regiao, const QString &nome)
{
    return { pessoa, regiao, nome, u"SNNNNNNNNNN"_s };
}

// New customers of the region, keys from `primeira` down.
QList<QVariantList> novos(qint64 regiao, qint64 primeira, int quantos)
{
    QList<QVariantList> linhas;
    for (int i = 0; i < quantos; ++i)
        linhas += cliente(primeira - i, regiao, u"NOVO %1"_s.arg(i));
    return linhas;
}

// One logged-in user speaking the wire, each request on a connection of its own.
class Usuario
{
public:
    Usuario(quint16 porta, const QString &login, const QString &senha)
        : m_porta(porta)
        , m_login(login)
        , m_senha(senha)
    {
        Pedido entrar(porta, u"/login"_s,
                      Wire::encodeMap({ { u"usuario"_s, login }, { u"senha"_s, senha }, { u"aplicacao"_s, u"t"_s } }));
        entrar.resposta();
        m_token = Wire::decodeMap(entrar.corpo()).value(u"token"_s).toString().toLatin1();
    }

    bool logado() const { return !m_token.isEmpty(); }

    std::unique_ptr<Pedido> pedir(int codigo, const Wire::Params &params)
    {
        return std::make_unique<Pedido>(m_porta, u"/pedido"_s, Wire::encodeRequest(codigo, params), m_token);
    }
    QString transacao(int codigo, const QString &acao, qint64 equipamento, qint64 sincronismo)
    {
        return transacaoPedida(codigo, acao, equipamento, sincronismo)->resposta();
    }
    std::unique_ptr<Pedido> transacaoPedida(int codigo, const QString &acao, qint64 equipamento, qint64 sincronismo)
    {
        return pedir(codigo,
                     { { u"ACTION_NAME"_s, acao },
                       { u"${PID_EQUIPAMENTO}"_s, equipamento },
                       { u"${PID_SINCRONISMO}"_s, sincronismo } });
    }
    QString iniciar(qint64 equipamento, qint64 sincronismo)
    {
        return transacao(9001, u"Iniciar TRANSACAO 2.21"_s, equipamento, sincronismo);
    }
    std::unique_ptr<Pedido> finalizar(qint64 equipamento, qint64 sincronismo)
    {
        return transacaoPedida(9004, u"Finalizar TRANSACAO"_s, equipamento, sincronismo);
    }
    std::unique_ptr<Pedido> verificar(qint64 equipamento, qint64 sincronismo)
    {
        return transacaoPedida(9004, u"Verificar TRANSACAO"_s, equipamento, sincronismo);
    }
    // Customer rows staged in the equipment's transaction.
    QString clientes(qint64 equipamento, const QList<QVariantList> &linhas)
    {
        const QStringList colunas{ u"ID_PESSOA"_s, u"ID_REGIAO"_s, u"RAZAO_SOCIAL"_s, u"CAMPOS_ALTERADOS"_s };
        QByteArray dados;
        Wire::DataSetWriter escritor(&dados);
        QList<Wire::Column> tipos;
        for (qsizetype i = 0; i < colunas.size(); ++i)
            tipos += Wire::Column{ colunas[i], Wire::typeOf(linhas.value(0).value(i)) };
        escritor.begin(tipos);
        for (const QVariantList &linha : linhas)
            escritor.addRow(linha);
        escritor.end();
        Wire::Params params{ { u"ACTION_NAME"_s, u"Executar INSERIR CLIENTE 2.26"_s },
                             { u"DATASET"_s, dados },
                             { u"${PID_EQUIPAMENTO}"_s, equipamento },
                             { u"PARAM_0"_s, u"${PID_EQUIPAMENTO}"_s } };
        for (qsizetype i = 0; i < colunas.size(); ++i)
            params.add(u"PARAM_"_s + QString::number(i + 1), colunas[i]);
        return pedir(9001, params)->resposta();
    }
    // The customers served to the equipment: the SQL asked for under its number, its rows read.
    bool baixarClientes(qint64 equipamento)
    {
        if (!m_cliente) {
            m_cliente = std::make_unique<TMiddlewareClient>();
            m_cliente->setServer(u"127.0.0.1"_s, m_porta);
            if (m_cliente->login(m_login, m_senha, u"t"_s) != TMiddlewareClient::LoginResult::Accepted)
                return false;
        }
        TMiddlewareClient &cliente = *m_cliente;
        const auto sql = cliente.request(
            9000, { { u"ACTION_NAME"_s, u"Buscar CLIENTES 3.0"_s }, { u"ID_EQUIPAMENTO"_s, equipamento } });
        if (!sql || sql->value(u"RESPOSTA").toString() != u"OK")
            return false;
        cliente.openDataSet(
            sql->value(u"SQL").toString(), {}, [](const QList<Wire::Column> &) {}, [](const QVariantList &) {});
        return true;
    }

private:
    quint16 m_porta;
    QString m_login, m_senha;
    QByteArray m_token;
    std::unique_ptr<TMiddlewareClient> m_cliente; // for downloads
};

} // namespace

// The sends of a company's notebooks: each written once whatever replies
// are lost ("Verificar TRANSACAO" says "NÃO" only of a send never written,
// then or later), users served in turn, a small send let in beside a big
// one, and the server's record of sends and servings bounded. The demo
// company: DEMO and DEMO2 in region 10, OUTRO in region 20.
class tst_StandInEnvios : public QObject
{
    Q_OBJECT

    QTemporaryDir m_pasta;
    std::unique_ptr<TStandInServer> m_servidor;
    quint16 m_porta = 0;
    qint64 m_clienteA = 0, m_clienteB = 0; // of region 10

    QVariant valor(const QString &sql, const QVariantList &valores = {})
    {
        FbTransaction leitura(m_servidor->database());
        FbStatement consulta(leitura, sql);
        for (int i = 0; i < valores.size(); ++i)
            consulta.setValue(i, valores[i]);
        consulta.open();
        return consulta.fetch() ? consulta.value(0) : QVariant();
    }
    QString nome(qint64 pessoa)
    {
        return valor(u"SELECT RAZAO_SOCIAL FROM CLIENTE WHERE ID_PESSOA = ?"_s, { pessoa }).toString();
    }
    int registros(qint64 equipamento, qint64 sincronismo)
    {
        return valor(u"SELECT COUNT(*) FROM SERVIDOR_TRANSACAO WHERE ID_EQUIPAMENTO = ? AND ID_SINCRONISMO = ?"_s,
                     { equipamento, sincronismo })
            .toInt();
    }
    // "Finalizar" sent, once the server took the send for its apply.
    std::unique_ptr<Pedido> finalizarTomado(Usuario &usuario, qint64 equipamento, qint64 sincronismo)
    {
        const qsizetype antes = m_servidor->stagedSends();
        auto pedido = usuario.finalizar(equipamento, sincronismo);
        if (!QTest::qWaitFor([&] { return m_servidor->stagedSends() < antes; }, 30000))
            qWarning("Finalizar not taken for equipment %lld", static_cast<long long>(equipamento));
        return pedido;
    }
    // Whether the server read the request with this action, for the equipment, since `desde` requests.
    bool lido(const QString &acao, qint64 equipamento, qsizetype desde)
    {
        const QList<TStandInRequest> &lidos = m_servidor->requests();
        for (qsizetype i = desde; i < lidos.size(); ++i)
            if (lidos[i].action == acao && lidos[i].params.value(u"${PID_EQUIPAMENTO}").toLongLong() == equipamento)
                return true;
        return false;
    }

private slots:
    void init()
    {
        // A socket, timer or other object let go on a thread not its own.
        QTest::failOnWarning(QRegularExpression(u"from another thread|in a different thread"_s));
    }

    void initTestCase()
    {
        m_servidor = std::make_unique<TStandInServer>(m_pasta.filePath(u"servidor.fdb"_s));
        SemearDuasRegioes(*m_servidor);
        m_porta = m_servidor->listen();
        QVERIFY(m_porta != 0);
        m_clienteA
            = valor(u"SELECT FIRST 1 ID_PESSOA FROM CLIENTE WHERE ID_REGIAO = 10 ORDER BY ID_PESSOA"_s).toLongLong();
        m_clienteB = valor(u"SELECT FIRST 1 SKIP 1 ID_PESSOA FROM CLIENTE WHERE ID_REGIAO = 10 ORDER BY ID_PESSOA"_s)
                         .toLongLong();
        QVERIFY(m_clienteA != 0 && m_clienteB != 0);
    }

    // The next run's "Verificar TRANSACAO" of a send whose "Finalizar" reply
    // was lost, asked while the send waits for its apply (held by a lock on
    // one of its rows): answered when the apply ends, "OK" when it was
    // written, "NÃO" when it was refused; "Iniciar" of it meanwhile is
    // refused, never taken as a new send. A send started and not finished,
    // or never seen, is "NÃO", and a "Finalizar" of it after that finds no
    // transaction.
    void checkAnsweredWhenTheApplyEnds_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<qint64>("equipamento");
        QTest::addColumn<QString>("esperada");
        QTest::addColumn<bool>("gravado");
        QTest::newRow("gravado") << u"finalizado"_s << qint64(101) << u"OK"_s << true;
        QTest::newRow("recusado") << u"recusado"_s << qint64(102) << u"NÃO"_s << false;
        QTest::newRow("não finalizado") << u"iniciado"_s << qint64(103) << u"NÃO"_s << false;
        QTest::newRow("nunca visto") << u"nenhum"_s << qint64(104) << u"NÃO"_s << false;
    }
    void checkAnsweredWhenTheApplyEnds()
    {
        QFETCH(QString, caso);
        QFETCH(QString, esperada);
        QFETCH(qint64, equipamento);
        QFETCH(bool, gravado);
        const qint64 sincronismo = 5000 + equipamento;
        const QString novo = u"NOVO NOME %1"_s.arg(equipamento);
        const QString antes = nome(m_clienteA);
        Usuario demo(m_porta, u"DEMO"_s, u"DEMO"_s);
        QVERIFY(demo.logado());

        // The send's apply held by the company's own lock on its customer.
        FbTransaction trava(m_servidor->database());
        FbStatement travar(trava, u"UPDATE CLIENTE SET FANTASIA = FANTASIA WHERE ID_PESSOA = ?"_s);
        travar.setValue(0, m_clienteA);
        travar.execute();
        if (caso != u"nenhum") {
            QCOMPARE(demo.iniciar(equipamento, sincronismo), u"OK"_s);
            QList<QVariantList> linhas{ cliente(m_clienteA, 10, novo) };
            if (caso == u"recusado")
                linhas += cliente(ClienteOutraRegiao, 20, novo); // another region's: the send is refused
            QCOMPARE(demo.clientes(equipamento, linhas), u"OK"_s);
        }
        if (caso == u"finalizado" || caso == u"recusado") {
            finalizarTomado(demo, equipamento, sincronismo)->perder();
        }

        // The next run: its check read while the send waits, then "Iniciar" of the same number.
        const qsizetype desde = m_servidor->requests().size();
        const auto verificacao = demo.verificar(equipamento, sincronismo);
        QTRY_VERIFY(lido(u"Verificar TRANSACAO"_s, equipamento, desde));
        if (caso == u"finalizado" || caso == u"recusado") {
            const QString inicio = demo.iniciar(equipamento, sincronismo);
            QVERIFY2(inicio.startsWith(u"A transação %1 ainda está sendo gravada"_s.arg(sincronismo)),
                     qPrintable(inicio));
        }
        trava.rollback();
        QCOMPARE(verificacao->resposta(), esperada);
        if (caso == u"iniciado")
            QCOMPARE(demo.finalizar(equipamento, sincronismo)->resposta(), u"409"_s);
        QCOMPARE(nome(m_clienteA), gravado ? novo : antes);
        QCOMPARE(registros(equipamento, sincronismo), gravado ? 1 : 0);
        // Asked again once the apply ended: the same answer.
        QCOMPARE(demo.verificar(equipamento, sincronismo)->resposta(), esperada);
    }

    // DEMO renames customer B "V1" in a send whose apply waits (another of
    // its rows held by a lock) and whose reply is lost; DEMO2 then renames B
    // "DEMO2", answered "OK" once DEMO's send is written (the same row: the
    // first to reach the company wins). DEMO's next run asks about its send
    // and, as the client does, sends it again only on "NÃO": the send is
    // written once and DEMO2's later name is kept.
    void colleagueChangeKeptAfterALostReply()
    {
        constexpr qint64 equipamento = 201, sincronismo = 7201;
        Usuario demo(m_porta, u"DEMO"_s, u"DEMO"_s);
        Usuario demo2(m_porta, SegundoLoginDemo, SegundaSenhaDemo);
        QVERIFY(demo.logado() && demo2.logado());
        FbTransaction trava(m_servidor->database());
        FbStatement travar(trava, u"UPDATE CLIENTE SET FANTASIA = FANTASIA WHERE ID_PESSOA = ?"_s);
        travar.setValue(0, m_clienteA);
        travar.execute();

        const QList<QVariantList> envio{ cliente(m_clienteA, 10, u"A DE V1"_s), cliente(m_clienteB, 10, u"V1"_s) };
        QCOMPARE(demo.iniciar(equipamento, sincronismo), u"OK"_s);
        QCOMPARE(demo.clientes(equipamento, envio), u"OK"_s);
        finalizarTomado(demo, equipamento, sincronismo)->perder();

        QCOMPARE(demo2.iniciar(202, 7202), u"OK"_s);
        QCOMPARE(demo2.clientes(202, { cliente(m_clienteB, 10, u"DEMO2"_s) }), u"OK"_s);
        const auto colega = finalizarTomado(demo2, 202, 7202);

        const qsizetype desde = m_servidor->requests().size();
        const auto verificacao = demo.verificar(equipamento, sincronismo);
        QTRY_VERIFY(lido(u"Verificar TRANSACAO"_s, equipamento, desde));
        trava.rollback();
        const QString resposta = verificacao->resposta();
        if (resposta == u"NÃO") {
            // The client's run on "NÃO": the same number and its rows again.
            QCOMPARE(demo.iniciar(equipamento, sincronismo), u"OK"_s);
            QCOMPARE(demo.clientes(equipamento, envio), u"OK"_s);
            QCOMPARE(demo.finalizar(equipamento, sincronismo)->resposta(), u"OK"_s);
        }
        QCOMPARE(colega->resposta(), u"OK"_s);
        QCOMPARE(nome(m_clienteB), u"DEMO2"_s);
        QCOMPARE(nome(m_clienteA), u"A DE V1"_s);
        QCOMPARE(registros(equipamento, sincronismo), 1);
        QCOMPARE(resposta, u"OK"_s);
    }

    // While DEMO2's big send is held (a lock on one of its rows), OUTRO's
    // 3-row send is written and answered; DEMO2's once the lock goes.
    void smallSendBesideAHeldBigOne()
    {
        Usuario demo2(m_porta, SegundoLoginDemo, SegundaSenhaDemo);
        Usuario outro(m_porta, u"OUTRO"_s, u"OUTRA"_s);
        QVERIFY(demo2.logado() && outro.logado());
        FbTransaction trava(m_servidor->database());
        FbStatement travar(trava, u"UPDATE CLIENTE SET FANTASIA = FANTASIA WHERE ID_PESSOA = ?"_s);
        travar.setValue(0, m_clienteA);
        travar.execute();
        QCOMPARE(demo2.iniciar(300, 1), u"OK"_s);
        QCOMPARE(demo2.clientes(300, novos(10, -8000001, 5000) << cliente(m_clienteA, 10, u"GRANDE"_s)), u"OK"_s);
        const auto grande = finalizarTomado(demo2, 300, 1);
        QCOMPARE(outro.iniciar(400, 1), u"OK"_s);
        QCOMPARE(outro.clientes(400, novos(20, -8100001, 3)), u"OK"_s);
        QCOMPARE(outro.finalizar(400, 1)->resposta(), u"OK"_s);
        QCOMPARE(registros(300, 1), 0);
        trava.rollback();
        QCOMPARE(grande->resposta(), u"OK"_s);
        QCOMPARE(nome(m_clienteA), u"GRANDE"_s);
    }

    // OUTRO and DEMO2 queue three big sends each, from three equipments;
    // DEMO's 3-row send, finished after them all, is answered before more
    // than one of each of theirs is written: the users take turns, and a
    // small send goes beside big ones.
    void usersTakeTurns()
    {
        constexpr int linhas = 5000;
        Usuario demo(m_porta, u"DEMO"_s, u"DEMO"_s);
        Usuario demo2(m_porta, SegundoLoginDemo, SegundaSenhaDemo);
        Usuario outro(m_porta, u"OUTRO"_s, u"OUTRA"_s);
        QVERIFY(demo.logado() && demo2.logado() && outro.logado());
        std::vector<std::unique_ptr<Pedido>> grandes;
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(outro.iniciar(410 + i, 2), u"OK"_s);
            QCOMPARE(outro.clientes(410 + i, novos(20, -8200001 - i * linhas, linhas)), u"OK"_s);
            QCOMPARE(demo2.iniciar(310 + i, 2), u"OK"_s);
            QCOMPARE(demo2.clientes(310 + i, novos(10, -8300001 - i * linhas, linhas)), u"OK"_s);
        }
        for (int i = 0; i < 3; ++i) {
            grandes.push_back(finalizarTomado(outro, 410 + i, 2));
            grandes.push_back(finalizarTomado(demo2, 310 + i, 2));
        }
        QCOMPARE(demo.iniciar(320, 2), u"OK"_s);
        QCOMPARE(demo.clientes(320, novos(10, -8400001, 3)), u"OK"_s);
        QCOMPARE(demo.finalizar(320, 2)->resposta(), u"OK"_s);
        const int deOutro
            = valor(u"SELECT COUNT(*) FROM SERVIDOR_TRANSACAO WHERE ID_EQUIPAMENTO BETWEEN 410 AND 412"_s).toInt();
        const int deDemo2
            = valor(u"SELECT COUNT(*) FROM SERVIDOR_TRANSACAO WHERE ID_EQUIPAMENTO BETWEEN 310 AND 312"_s).toInt();
        qInfo("written before DEMO's: %d of OUTRO's, %d of DEMO2's", deOutro, deDemo2);
        QVERIFY2(deOutro <= 1 && deDemo2 <= 1, qPrintable(u"%1 and %2"_s.arg(deOutro).arg(deDemo2)));
        for (const auto &pedido : grandes)
            QCOMPARE(pedido->resposta(), u"OK"_s);
        QCOMPARE(valor(u"SELECT COUNT(*) FROM CLIENTE WHERE ID_PESSOA < -8200000"_s).toInt(), 6 * linhas + 3);
    }

    // DEMO's empty sends under ever new equipment numbers, two from each,
    // and its customers served under them: the server keeps an equipment's
    // last send only, and the sends and servings of DEMO's latest
    // EquipamentosGuardados equipments; DEMO's latest send and OUTRO's are
    // still "OK".
    void bookkeepingBounded()
    {
        Usuario demo(m_porta, u"DEMO"_s, u"DEMO"_s);
        Usuario outro(m_porta, u"OUTRO"_s, u"OUTRA"_s);
        QVERIFY(demo.logado() && outro.logado());
        QCOMPARE(outro.iniciar(500, 1), u"OK"_s);
        QCOMPARE(outro.finalizar(500, 1)->resposta(), u"OK"_s);
        QVERIFY(outro.baixarClientes(500));
        constexpr int equipamentos = EquipamentosGuardados + 8;
        for (qint64 equipamento = 1001; equipamento <= 1000 + equipamentos; ++equipamento) {
            for (qint64 sincronismo : { 11, 12 }) {
                QCOMPARE(demo.iniciar(equipamento, sincronismo), u"OK"_s);
                QCOMPARE(demo.finalizar(equipamento, sincronismo)->resposta(), u"OK"_s);
            }
            QVERIFY(demo.baixarClientes(equipamento));
        }
        const QVariant usuario = valor(u"SELECT ID_USUARIO FROM USUARIO WHERE LOGIN = 'DEMO'"_s);
        QCOMPARE(valor(u"SELECT COUNT(*) FROM SERVIDOR_TRANSACAO WHERE ID_USUARIO = ?"_s, { usuario }).toInt(),
                 EquipamentosGuardados);
        QCOMPARE(valor(u"SELECT COUNT(DISTINCT ID_EQUIPAMENTO) FROM SERVIDOR_TABELA_SERVIDA WHERE ID_USUARIO = ?"_s,
                       { usuario })
                     .toInt(),
                 EquipamentosGuardados);
        QCOMPARE(valor(u"SELECT MIN(ID_EQUIPAMENTO) FROM SERVIDOR_TABELA_SERVIDA WHERE ID_USUARIO = ?"_s, { usuario })
                     .toLongLong(),
                 1000 + equipamentos - EquipamentosGuardados + 1);
        QCOMPARE(demo.verificar(1000 + equipamentos, 12)->resposta(), u"OK"_s);
        QCOMPARE(outro.verificar(500, 1)->resposta(), u"OK"_s);
        QCOMPARE(valor(u"SELECT COUNT(*) FROM SERVIDOR_TABELA_SERVIDA WHERE ID_EQUIPAMENTO = 500"_s).toInt(), 1);
    }
};

QTEST_MAIN(tst_StandInEnvios)
#include "tst_standinenvios.moc"
