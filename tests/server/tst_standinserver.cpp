#include "platform/Exception.h"
#include "platform/core/Clock.h"
#include "platform/core/PasswordVerifier.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/middleware/MiddlewareClient.h"
#include "platform/middleware/Wire.h"
#include "server/EmpresaDemo.h"
#include "server/EscopoRegiao.h"
#include "server/StandInServer.h"
#include "support/FbTestDatabase.h"
#include "support/RawHttpReply.h"

#include "schema/TabelasSincronismo.h"

#include <QCborStreamWriter>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 OutraRegiao = 20;
constexpr qint64 ClienteDeOutra = ClienteOutraRegiao;
constexpr qint64 RepresentanteOutro = 9501; // OUTRO's person
constexpr qint64 ComissaoOutro = 901;

struct Resposta
{
    int status = 0;
    QByteArray corpo; // inflated
    QString erro() const { return Wire::decodeMap(corpo).value(u"erro"_s).toString(); }
};

// How a body goes: as it is, compressed, or as it is under the deflate header.
enum Envio { Simples, Compactado, DeclaradoCompactado };

// One raw POST to the stand-in, waited for.
Resposta postar(quint16 porta, const QString &caminho, const QByteArray &corpo, int envio = Compactado,
                const QByteArray &token = {}, const QByteArray &pedido = {})
{
    QNetworkAccessManager rede;
    QNetworkRequest requisicao(QUrl(u"http://127.0.0.1:%1%2"_s.arg(porta).arg(caminho)));
    requisicao.setHeader(QNetworkRequest::ContentTypeHeader, "application/cbor");
    if (envio != Simples)
        requisicao.setRawHeader("Content-Encoding", "deflate");
    if (!token.isEmpty())
        requisicao.setRawHeader("Authorization", "Bearer " + token);
    if (!pedido.isEmpty())
        requisicao.setRawHeader("X-Pedido", pedido);
    requisicao.setTransferTimeout(10000);
    std::unique_ptr<QNetworkReply> resposta(rede.post(requisicao, envio == Compactado ? Wire::deflate(corpo) : corpo));
    QEventLoop espera;
    QObject::connect(resposta.get(), &QNetworkReply::finished, &espera, &QEventLoop::quit);
    espera.exec();
    Resposta r;
    r.status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray bruto = resposta->readAll();
    try {
        r.corpo = Wire::inflate(bruto, qsizetype(1) << 24);
    } catch (const Exception &) {
        r.corpo = bruto; // the network layer inflated it already
    }
    return r;
}

// One raw request's head: "POST <path>" with these header lines.
QByteArray cabeca(const QString &caminho, const QByteArray &linhas, const QByteArray &token = {})
{
    QByteArray cabeca = "POST " + caminho.toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + linhas;
    if (!token.isEmpty())
        cabeca += "Authorization: Bearer " + token + "\r\n";
    return cabeca + "\r\n";
}

// Writes bytes on a connection and reads one whole reply: its status, or 0
// when none came before the connection closed.
int trocar(QTcpSocket &conexao, const QByteArray &bytes, QByteArray *corpo = nullptr)
{
    conexao.write(bytes);
    return readRawHttpReply(conexao, corpo, 10000);
}

QByteArray login(const QString &usuario, const QString &senha)
{
    return Wire::encodeMap({ { u"usuario"_s, usuario }, { u"senha"_s, senha }, { u"aplicacao"_s, u"teste"_s } });
}

// A table's rows as one client receives them: column name -> value, per row.
QList<QVariantMap> receber(TMiddlewareClient &cliente, const QString &acao, const Wire::Params &params = {})
{
    const auto sql = cliente.request(9000, { { u"ACTION_NAME"_s, acao } });
    if (!sql || sql->value(u"RESPOSTA").toString() != u"OK")
        throw Exception(u"sem SQL para "_s + acao);
    QList<Wire::Column> colunas;
    QList<QVariantMap> linhas;
    cliente.openDataSet(
        sql->value(u"SQL").toString(), params, [&](const QList<Wire::Column> &c) { colunas = c; },
        [&](const QVariantList &valores) {
            QVariantMap linha;
            for (int i = 0; i < colunas.size(); ++i)
                linha.insert(colunas[i].name, valores.value(i));
            linhas += linha;
        });
    return linhas;
}

QByteArray dataset(const QStringList &colunas, const QList<QVariantList> &linhas)
{
    QByteArray dados;
    Wire::DataSetWriter escritor(&dados);
    QList<Wire::Column> tipos;
    for (const QString &coluna : colunas)
        tipos += Wire::Column{ coluna, u"integer"_s };
    escritor.begin(tipos);
    for (const QVariantList &linha : linhas)
        escritor.addRow(linha);
    escritor.end();
    return dados;
}

// The reply to one table sent within a transaction of `equipamento`.
// A table's rows sent, the server's whole answer.
std::optional<Wire::Params> enviarTabela(TMiddlewareClient &cliente, qint64 equipamento, const QString &acao,
                                         const QStringList &colunas, const QList<QVariantList> &linhas)
{
    Wire::Params params{ { u"ACTION_NAME"_s, acao },
                         { u"DATASET"_s, dataset(colunas, linhas) },
                         { u"${PID_EQUIPAMENTO}"_s, equipamento },
                         { u"PARAM_0"_s, u"${PID_EQUIPAMENTO}"_s } };
    for (int i = 0; i < colunas.size(); ++i)
        params.add(u"PARAM_"_s + QString::number(i + 1), colunas[i]);
    return cliente.request(9001, params);
}

QString enviar(TMiddlewareClient &cliente, qint64 equipamento, const QString &acao, const QStringList &colunas,
               const QList<QVariantList> &linhas)
{
    const auto resposta = enviarTabela(cliente, equipamento, acao, colunas, linhas);
    return resposta ? resposta->value(u"RESPOSTA").toString() : cliente.lastError();
}

// The table a send's action writes.
QString tabelaDaAcao(const QString &acao)
{
    for (const TSyncronismTable &tabela : MontarTabelasSincronismo())
        if (tabela.ExportActionName == acao)
            return tabela.TableName;
    return {};
}

QString iniciar(TMiddlewareClient &cliente, qint64 equipamento, qint64 transacao)
{
    const auto r = cliente.request(9001,
                                   { { u"ACTION_NAME"_s, u"Iniciar TRANSACAO 2.21"_s },
                                     { u"${PID_EQUIPAMENTO}"_s, equipamento },
                                     { u"${PID_SINCRONISMO}"_s, transacao } });
    return r ? r->value(u"RESPOSTA").toString() : cliente.lastError();
}

QString finalizar(TMiddlewareClient &cliente, qint64 equipamento, qint64 transacao)
{
    const auto r = cliente.request(9004,
                                   { { u"ACTION_NAME"_s, u"Finalizar TRANSACAO"_s },
                                     { u"${PID_EQUIPAMENTO}"_s, equipamento },
                                     { u"${PID_SINCRONISMO}"_s, transacao } });
    return r ? r->value(u"RESPOSTA").toString() : cliente.lastError();
}

// One table of a send: its action, columns and rows.
struct Tabela
{
    QString acao;
    QStringList colunas;
    QList<QVariantList> linhas;
};
using Remessa = QList<Tabela>;

// A whole send of `equipamento`: the answer of the first table refused, else of "Finalizar TRANSACAO".
QString enviarTudo(TMiddlewareClient &cliente, qint64 equipamento, qint64 transacao, const Remessa &envio)
{
    const QString inicio = iniciar(cliente, equipamento, transacao);
    if (inicio != u"OK")
        return inicio;
    for (const Tabela &tabela : envio) {
        const QString resposta = enviar(cliente, equipamento, tabela.acao, tabela.colunas, tabela.linhas);
        if (resposta != u"OK")
            return resposta;
    }
    return finalizar(cliente, equipamento, transacao);
}

} // namespace

Q_DECLARE_METATYPE(Remessa)

// The stand-in company server under hostile input: body caps, malformed
// bodies, rows scoped to the user's region, the reply cache, login
// throttling, two devices of one user and HTTPS. One demo company with a
// second region (20) and its user OUTRO, who represents the company as
// person 9501.
class tst_StandInServer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_pasta;
    std::unique_ptr<TStandInServer> m_servidor;
    // Region 10's rows of the demo company: a contact, its phone, a call, a customer.
    qint64 m_contato = 0;
    qint64 m_telefone = 0;
    qint64 m_atendimento = 0;
    qint64 m_clienteDez = 0;

    std::unique_ptr<TMiddlewareClient> conectar(const QString &usuario = u"DEMO"_s, const QString &senha = u"DEMO"_s)
    {
        auto cliente = std::make_unique<TMiddlewareClient>();
        cliente->setServer(u"127.0.0.1"_s, m_servidor->port());
        cliente->setTimeout(10000);
        if (cliente->login(usuario, senha, u"teste"_s) != TMiddlewareClient::LoginResult::Accepted)
            qWarning("login %s: %s", qPrintable(usuario), qPrintable(cliente->lastError()));
        return cliente;
    }

    // A certificate for 127.0.0.1 and its key (PEM), made once; none without openssl.
    std::optional<std::pair<QByteArray, QByteArray>> m_certificado;
    bool certificado()
    {
        if (m_certificado)
            return true;
        const QString openssl = QStandardPaths::findExecutable(u"openssl"_s);
        if (openssl.isEmpty())
            return false;
        QTemporaryDir pasta;
        const QString certificado = pasta.filePath(u"servidor.pem"_s);
        const QString chave = pasta.filePath(u"servidor.key"_s);
        QProcess gerar;
        gerar.start(openssl,
                    { u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-days"_s, u"2"_s, u"-subj"_s,
                      u"/CN=localhost"_s, u"-addext"_s, u"subjectAltName=DNS:localhost,IP:127.0.0.1"_s, u"-keyout"_s,
                      chave, u"-out"_s, certificado });
        if (!gerar.waitForFinished(60000) || gerar.exitCode() != 0)
            return false;
        const auto ler = [](const QString &arquivo) {
            QFile f(arquivo);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        m_certificado = std::pair{ ler(certificado), ler(chave) };
        return true;
    }

    QVariant valor(const QString &sql)
    {
        FbTransaction leitura(m_servidor->database());
        return queryValue(leitura, sql);
    }

private slots:
    void initTestCase()
    {
        m_servidor = std::make_unique<TStandInServer>(m_pasta.filePath(u"servidor.fdb"_s));
        SemearDuasRegioes(*m_servidor);
        m_servidor->run(u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA) VALUES (9101, ?)"_s, { ClienteDeOutra });
        m_servidor->run(u"INSERT INTO PEDIDO (ID_PEDIDO, ID_PESSOA, ID_REGIAO) VALUES (9201, ?, 20)"_s,
                        { ClienteDeOutra });
        m_servidor->run(u"INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO) VALUES (9301, 9201)"_s);
        m_servidor->run(u"INSERT INTO PEDIDO (ID_PEDIDO, ID_REGIAO) VALUES (9202, 10)"_s);
        m_servidor->run(u"INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO) VALUES (9302, 9202)"_s);
        m_servidor->run(u"INSERT INTO ROTA (ID_ROTA, DS_ROTA, ID_REGIAO) VALUES (920, 'ROTA OUTRA', 20)"_s);
        m_servidor->run(u"INSERT INTO ROTAPLANEJAMENTO (ID_ROTA, ID_REGIAO, ID_PESSOA) VALUES (920, 20, ?)"_s,
                        { ClienteDeOutra });
        // OUTRO's commission on a sale to a customer of DEMO's region, and a
        // document of DEMO's last month on a customer now in the other region.
        m_servidor->setUserRepresentative(2, RepresentanteOutro);
        m_servidor->run(u"INSERT INTO COMISSAO (ID_COMISSAO, ID_EMPRESA, ID_FILIAL, ID_PESSOA, RAZAO_SOCIAL) "
                        u"VALUES (?, 1, 1, ?, 'OUTRO REPRESENTANTE')"_s,
                        { ComissaoOutro, RepresentanteOutro });
        m_servidor->run(u"INSERT INTO COMISSAO_DOCUMENTO (ID_COMISSAO, ID_EMPRESA, ID_FILIAL, NOTAFISC, ID_PESSOA, "
                        u"PERC_COMISSAO) VALUES (?, 1, 1, 9801, 101, 5)"_s,
                        { ComissaoOutro });
        m_servidor->run(u"INSERT INTO COMISSAO_DOCUMENTO (ID_COMISSAO, ID_EMPRESA, ID_FILIAL, NOTAFISC, ID_PESSOA, "
                        u"PERC_COMISSAO) VALUES (1, 1, 1, 9802, ?, 5)"_s,
                        { ClienteDeOutra });
        // Region 10's rows with no region column of their own: DEMO's note to
        // itself with its recipient row and an attachment, an attachment of a
        // call; and DEMO's message to OUTRO.
        m_contato = valor(u"SELECT FIRST 1 L.ID_CONTATO FROM CLIENTE_CONTATO L JOIN CLIENTE C ON C.ID_PESSOA = "
                          u"L.ID_PESSOA WHERE C.ID_REGIAO = 10 ORDER BY L.ID_CONTATO"_s)
                        .toLongLong();
        m_telefone
            = valor(u"SELECT FIRST 1 ID_TELEFONE FROM TELEFONE WHERE ID_CONTATO = %1"_s.arg(m_contato)).toLongLong();
        m_atendimento = valor(u"SELECT FIRST 1 ID_ATENDIMENTO FROM ATENDIMENTO WHERE ID_REGIAO = 10"_s).toLongLong();
        m_clienteDez = valor(u"SELECT FIRST 1 ID_PESSOA FROM CLIENTE WHERE ID_REGIAO = 10"_s).toLongLong();
        QVERIFY(m_contato != 0 && m_telefone != 0 && m_atendimento != 0 && m_clienteDez != 0);
        // A price table of a customer of each region, and one of region 20.
        for (const auto &[chave, pessoa, regiao] : { std::tuple{ 9401, QVariant(m_clienteDez), QVariant() },
                                                     std::tuple{ 9402, QVariant(ClienteDeOutra), QVariant() },
                                                     std::tuple{ 9403, QVariant(), QVariant(OutraRegiao) } })
            m_servidor->run(u"INSERT INTO TABELA_PRECO_RELACIONAMENTO (ID_TABPRECO_RELAC, ID_TABELA_PRECO, "
                            u"ID_PESSOA, ID_REGIAO, TP_RELACIONAMENTO) VALUES (?, 1, ?, ?, ?)"_s,
                            { chave, pessoa, regiao, pessoa.isNull() ? u"REGIAO"_s : u"CLIENTE"_s });
        m_servidor->run(u"INSERT INTO MENSAGEM (ID_MENSAGEM, ASSUNTO, TEXTO, ID_REMETENTE) VALUES "
                        u"(7701, 'NOTA', 'PARTICULAR', 1)"_s);
        m_servidor->run(u"INSERT INTO MENSAGEM_DESTINO (ID_MENSAGEMDESTINO, ID_MENSAGEM, ID_DESTINATARIO, EMAIL, "
                        u"BO_LIDA) VALUES (7702, 7701, 1, 'DEMO', 'N')"_s);
        m_servidor->run(u"INSERT INTO ANEXO (ID_ANEXO, NOME_ARQUIVO, ID_MENSAGEM, CONTEUDO) VALUES "
                        u"(7703, 'nota.txt', 7701, 'segredo')"_s);
        m_servidor->run(u"INSERT INTO ANEXO (ID_ANEXO, NOME_ARQUIVO, ID_ATENDIMENTO, CONTEUDO) VALUES "
                        u"(7704, 'visita.jpg', ?, 'foto')"_s,
                        { m_atendimento });
        m_servidor->run(u"INSERT INTO MENSAGEM (ID_MENSAGEM, ASSUNTO, TEXTO, ID_REMETENTE) VALUES "
                        u"(7705, 'AVISO', 'PARA O OUTRO', 1)"_s);
        m_servidor->run(u"INSERT INTO MENSAGEM_DESTINO (ID_MENSAGEMDESTINO, ID_MENSAGEM, ID_DESTINATARIO, EMAIL, "
                        u"BO_LIDA) VALUES (7706, 7705, 2, 'OUTRO', 'N')"_s);
        // Many notebooks of DEMO leave their refused sends behind, test after test.
        m_servidor->setStagingLimits({ 1000, qint64(1) << 30, qint64(30) * 60 * 1000 });
        QVERIFY(m_servidor->listen() != 0);
    }

    void init()
    {
        // Each test starts without throttled logins left by another.
        m_servidor->clearLoginFailures();
        // A socket, timer or other object let go on a thread not its own.
        QTest::failOnWarning(QRegularExpression(u"from another thread|in a different thread"_s));
    }

    // Oversized and malformed bodies get 413/400 with a text, before and
    // after the login, and the server goes on serving a second client.
    void bodiesRefused_data()
    {
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<bool>("logado");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<int>("envio");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("texto");

        const QByteArray cincoKb(5 * 1024, 'a');
        const QByteArray doisMb(2 << 20, '\0');
        QTest::newRow("login over 4 KB, plain") << u"/login"_s << false << cincoKb << int(Simples) << 413 << u"maior"_s;
        QTest::newRow("login bomb") << u"/login"_s << false << QByteArray(1 << 20, '\0') << int(Compactado) << 413
                                    << u"maior"_s;
        QTest::newRow("login not CBOR") << u"/login"_s << false << QByteArray("\xff\xfe\x00", 3) << int(Compactado)
                                        << 400 << u"Pedido malformado ("_s;
        QTest::newRow("login damaged deflate") << u"/login"_s << false << QByteArray("x\x9c\xff\xff\xff", 5)
                                               << int(DeclaradoCompactado) << 400 << u"Pedido malformado ("_s;
        QTest::newRow("request bomb over the cap")
            << u"/pedido"_s << true << doisMb << int(Compactado) << 413 << u"maior"_s;
        QTest::newRow("request not CBOR")
            << u"/pedido"_s << true << QByteArray("\x9f\x01", 2) << int(Compactado) << 400 << u"Pedido malformado ("_s;
        QTest::newRow("query truncated") << u"/consulta"_s << true << QByteArray("\x82\x65SEL", 4) << int(Compactado)
                                         << 400 << u"Pedido malformado ("_s;
        // An array never closed, and a query whose SQL is a number (2^40).
        QByteArray aberto;
        {
            QCborStreamWriter escritor(&aberto);
            escritor.startArray();
            for (const QString &texto : { u"ANEXO"_s, u"CONTEUDO"_s, u"ID_ANEXO"_s })
                escritor.append(texto);
            escritor.append(qint64(7704));
        }
        QTest::newRow("blob array never closed")
            << u"/blob"_s << true << aberto << int(Compactado) << 400 << u"Pedido malformado ("_s;
        QByteArray codigo;
        {
            QCborStreamWriter escritor(&codigo);
            escritor.startArray(2);
            escritor.append(qint64(1) << 40);
            escritor.startArray(0);
            escritor.endArray();
            escritor.endArray();
        }
        QTest::newRow("query of code 2^40")
            << u"/consulta"_s << true << codigo << int(Compactado) << 400 << u"Pedido malformado ("_s;
        QTest::newRow("no token") << u"/pedido"_s << false << Wire::encodeRequest(9004, {}) << int(Compactado) << 401
                                  << u"Sessão inválida: faça o login."_s;
    }
    void bodiesRefused()
    {
        QFETCH(QString, caminho);
        QFETCH(bool, logado);
        QFETCH(QByteArray, corpo);
        QFETCH(int, envio);
        QFETCH(int, status);
        QFETCH(QString, texto);

        m_servidor->setMaxBodySize(1 << 20);
        QByteArray token;
        if (logado) {
            const Resposta entrada = postar(m_servidor->port(), u"/login"_s, login(u"DEMO"_s, u"DEMO"_s));
            QCOMPARE(entrada.status, 200);
            token = Wire::decodeMap(entrada.corpo).value(u"token"_s).toString().toLatin1();
        }
        const Resposta r = postar(m_servidor->port(), caminho, corpo, envio, token);
        m_servidor->setMaxBodySize(TStandInServer::DefaultMaxBodySize);
        QCOMPARE(r.status, status);
        QVERIFY2(r.erro().contains(texto), qPrintable(r.erro())); // UTF-8 text on the wire
        // A second client is served.
        QVERIFY(conectar()->isConnected());
    }

    // Rows that do not follow the wire are the request's fault: 400, and
    // nothing of them is kept.
    void malformedRowsRefused()
    {
        auto cliente = conectar();
        QCOMPARE(iniciar(*cliente, 121, 1201), u"OK"_s);
        const QByteArray linhas = dataset({ u"ID_PESSOA"_s, u"ID_REGIAO"_s }, { { 8901, 10 } });
        const auto enviarBytes = [&](const QByteArray &dados) {
            return cliente->request(9001,
                                    { { u"ACTION_NAME"_s, u"Executar INSERIR CLIENTE 2.26"_s },
                                      { u"DATASET"_s, dados },
                                      { u"${PID_EQUIPAMENTO}"_s, 121 },
                                      { u"PARAM_0"_s, u"${PID_EQUIPAMENTO}"_s },
                                      { u"PARAM_1"_s, u"ID_PESSOA"_s } });
        };
        QVERIFY(!enviarBytes(linhas.left(linhas.size() - 3)));
        QVERIFY2(cliente->lastError().startsWith(u"Pedido malformado ("_s), qPrintable(cliente->lastError()));
        QVERIFY(cliente->replied());
        QCOMPARE(finalizar(*cliente, 121, 1201), u"OK"_s);
        QCOMPARE(valor(u"SELECT COUNT(*) FROM CLIENTE WHERE ID_PESSOA = 8901"_s).toLongLong(), 0);
    }

    // A request declaring more than its cap, or no length, is answered from
    // its headers, before a byte of its body is sent; the server goes on
    // serving a second client.
    void declaredLengthRefusedBeforeTheBody_data()
    {
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<bool>("logado");
        QTest::addColumn<QByteArray>("linhas");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("texto");
        QTest::newRow("login declaring 5 KB") << u"/login"_s << false << QByteArray("Content-Length: 5120\r\n") << 413
                                              << u"maior que o permitido (4096 bytes)"_s;
        QTest::newRow("no token, 5 KB") << u"/pedido"_s << false << QByteArray("Content-Length: 5120\r\n") << 413
                                        << u"maior"_s;
        QTest::newRow("logged in, 300 MB")
            << u"/pedido"_s << true << QByteArray("Content-Length: 314572800\r\n") << 413 << u"maior"_s;
        QTest::newRow("no length") << u"/pedido"_s << true << QByteArray("Transfer-Encoding: chunked\r\n") << 411
                                   << u"Content-Length"_s;
        QTest::newRow("two lengths") << u"/login"_s << false
                                     << QByteArray("Content-Length: 3\r\nContent-Length: 4000000\r\n") << 400
                                     << u"mais de uma vez"_s;
        QTest::newRow("a length that is no number")
            << u"/login"_s << false << QByteArray("Content-Length: -1\r\n") << 400 << u"inválido"_s;
        QTest::newRow("headers past 64 KB")
            << u"/login"_s << false << "X-Enchimento: " + QByteArray(70000, 'a') + "\r\n"
            << 431 << u"Cabeçalhos"_s;
    }
    void declaredLengthRefusedBeforeTheBody()
    {
        QFETCH(QString, caminho);
        QFETCH(bool, logado);
        QFETCH(QByteArray, linhas);
        QFETCH(int, status);
        QFETCH(QString, texto);
        QByteArray token;
        if (logado) {
            const Resposta entrada = postar(m_servidor->port(), u"/login"_s, login(u"DEMO"_s, u"DEMO"_s));
            token = Wire::decodeMap(entrada.corpo).value(u"token"_s).toString().toLatin1();
            QVERIFY(!token.isEmpty());
        }
        const qsizetype antes = m_servidor->requests().size();
        QTcpSocket conexao;
        conexao.connectToHost(QHostAddress::LocalHost, m_servidor->port());
        QVERIFY(conexao.waitForConnected(5000));
        QByteArray corpo;
        QCOMPARE(trocar(conexao, cabeca(caminho, linhas, token), &corpo), status);
        const QString erro = Wire::decodeMap(corpo).value(u"erro"_s).toString();
        QVERIFY2(erro.contains(texto), qPrintable(erro));
        QCOMPARE(m_servidor->requests().size(), antes); // no handler saw it
        QVERIFY(conectar()->isConnected());
    }

    // On a kept-alive connection each request's length is checked: a body
    // within the cap is read whole and handled, the next request's head read after it.
    void lengthCheckedOnEveryRequestOfAConnection()
    {
        QTcpSocket conexao;
        conexao.connectToHost(QHostAddress::LocalHost, m_servidor->port());
        QVERIFY(conexao.waitForConnected(5000));
        const QByteArray naoCbor("\xff\xfe\x00", 3);
        QCOMPARE(trocar(conexao, cabeca(u"/login"_s, "Content-Length: 3\r\n") + naoCbor), 400);
        QCOMPARE(trocar(conexao, cabeca(u"/login"_s, "Content-Length: 3\r\n") + naoCbor), 400);
        QCOMPARE(trocar(conexao, cabeca(u"/login"_s, "Content-Length: 4097\r\n")), 413);
    }

    // A table sent over the cap leaves the transaction as it was.
    void oversizedSendAppliesNothing()
    {
        auto cliente = conectar();
        QCOMPARE(iniciar(*cliente, 5, 50), u"OK"_s);
        const QStringList colunas{ u"ID_PEDIDO"_s, u"ID_REGIAO"_s, u"ID_PESSOA"_s };
        QCOMPARE(enviar(*cliente, 5, u"Executar INSERIR PEDIDO 1.0.0.43"_s, colunas, { { -7001, 10, m_clienteDez } }),
                 u"OK"_s);
        m_servidor->setMaxBodySize(4096);
        QList<QVariantList> muitas;
        for (int i = 0; i < 2000; ++i)
            muitas.append({ -7100 - i, 10, m_clienteDez });
        QVERIFY(enviar(*cliente, 5, u"Executar INSERIR PEDIDO 1.0.0.43"_s, colunas, muitas).contains(u"maior"_s));
        m_servidor->setMaxBodySize(TStandInServer::DefaultMaxBodySize);
        QCOMPARE(finalizar(*cliente, 5, 50), u"OK"_s);
        QCOMPARE(valor(u"SELECT COUNT(*) FROM PEDIDO WHERE ID_PEDIDO <= -7001 AND ID_PEDIDO > -9100"_s).toLongLong(),
                 1);
    }

    // What DEMO (region 10) downloads: its region's rows, its own
    // commissions with all their documents, the shared catalogues whole,
    // other regions' users without their password.
    void downloadScopedToRegion_data()
    {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("sqlOutra"); // the other region's keys on the server
        QTest::addColumn<QString>("sqlTodas"); // every key the user must get

        QTest::newRow("customers") << u"Buscar CLIENTES 3.0"_s << u"ID_PESSOA"_s
                                   << u"SELECT ID_PESSOA FROM CLIENTE WHERE ID_REGIAO = 20"_s
                                   << u"SELECT ID_PESSOA FROM CLIENTE WHERE ID_REGIAO = 10"_s;
        QTest::newRow("addresses") << u"Buscar ENDERECOS"_s << u"ID_ENDERECO"_s
                                   << u"SELECT ID_ENDERECO FROM ENDERECO WHERE ID_PESSOA = 9001"_s
                                   << u"SELECT E.ID_ENDERECO FROM ENDERECO E JOIN CLIENTE C ON C.ID_PESSOA = "
                                      u"E.ID_PESSOA WHERE C.ID_REGIAO = 10"_s;
        QTest::newRow("orders") << u"Buscar PEDIDOS 1.0.0.44"_s << u"ID_PEDIDO"_s
                                << u"SELECT ID_PEDIDO FROM PEDIDO WHERE ID_REGIAO = 20"_s
                                << u"SELECT ID_PEDIDO FROM PEDIDO WHERE ID_REGIAO = 10"_s;
        QTest::newRow("order items") << u"Buscar ITENS PEDIDOS DESKTOP 1.0.0.9"_s << u"ID_PEDIDO_ITEM"_s
                                     << u"SELECT ID_PEDIDO_ITEM FROM PEDIDO_ITEM WHERE ID_PEDIDO = 9201"_s
                                     << u"SELECT I.ID_PEDIDO_ITEM FROM PEDIDO_ITEM I JOIN PEDIDO P ON P.ID_PEDIDO = "
                                        u"I.ID_PEDIDO WHERE P.ID_REGIAO = 10"_s;
        QTest::newRow("routes") << u"Buscar ROTAS"_s << u"ID_ROTA"_s
                                << u"SELECT ID_ROTA FROM ROTA WHERE ID_REGIAO = 20"_s
                                << u"SELECT ID_ROTA FROM ROTA WHERE ID_REGIAO = 10"_s;
        QTest::newRow("route plan") << u"Buscar ROTAPLANEJAMENTOS"_s << u"ID_PESSOA"_s
                                    << u"SELECT ID_PESSOA FROM ROTAPLANEJAMENTO WHERE ID_REGIAO = 20"_s
                                    << u"SELECT ID_PESSOA FROM ROTAPLANEJAMENTO WHERE ID_REGIAO = 10"_s;
        QTest::newRow("commissions") << u"Buscar COMISSOES 1.0.0.25"_s << u"ID_COMISSAO"_s
                                     << u"SELECT ID_COMISSAO FROM COMISSAO WHERE ID_PESSOA = 9501"_s
                                     << u"SELECT ID_COMISSAO FROM COMISSAO WHERE ID_PESSOA = 90"_s;
        QTest::newRow("commission documents")
            << u"Buscar COMISSOES DOCUMENTOS 1.0.0.28"_s << u"NOTAFISC"_s
            << u"SELECT NOTAFISC FROM COMISSAO_DOCUMENTO WHERE ID_COMISSAO = 901"_s
            << u"SELECT D.NOTAFISC FROM COMISSAO_DOCUMENTO D JOIN COMISSAO C ON C.ID_COMISSAO = D.ID_COMISSAO "
               u"WHERE C.ID_PESSOA = 90"_s;
        QTest::newRow("price table links")
            << u"Buscar TABELAS PRECO RELACIONAMENTO"_s << u"ID_TABPRECO_RELAC"_s
            << u"SELECT ID_TABPRECO_RELAC FROM TABELA_PRECO_RELACIONAMENTO WHERE ID_REGIAO = 20 OR ID_PESSOA = 9001"_s
            << u"SELECT R.ID_TABPRECO_RELAC FROM TABELA_PRECO_RELACIONAMENTO R LEFT JOIN CLIENTE C ON C.ID_PESSOA = "
               u"R.ID_PESSOA WHERE R.ID_REGIAO = 10 OR C.ID_REGIAO = 10"_s;
        QTest::newRow("cities, shared") << u"Buscar CIDADES 4"_s << u"CODCID"_s << QString()
                                        << u"SELECT CODCID FROM CIDADE"_s;
        QTest::newRow("regions, shared") << u"Buscar REGIOES"_s << u"ID_REGIAO"_s << QString()
                                         << u"SELECT ID_REGIAO FROM REGIAO"_s;
    }
    void downloadScopedToRegion()
    {
        QFETCH(QString, acao);
        QFETCH(QString, chave);
        QFETCH(QString, sqlOutra);
        QFETCH(QString, sqlTodas);

        const auto chaves = [this](const QString &sql) {
            QSet<QString> lista;
            FbTransaction leitura(m_servidor->database());
            FbStatement consulta(leitura, sql);
            consulta.open();
            while (consulta.fetch())
                lista.insert(consulta.value(0).toString());
            return lista;
        };
        auto cliente = conectar();
        QSet<QString> recebidas;
        for (const QVariantMap &linha : receber(*cliente, acao))
            recebidas.insert(linha.value(chave).toString());
        const QSet<QString> todas = chaves(sqlTodas);
        QVERIFY(!todas.isEmpty());
        QCOMPARE(recebidas, todas);
        if (!sqlOutra.isEmpty()) {
            QVERIFY(!chaves(sqlOutra).isEmpty());
            QVERIFY(!recebidas.intersects(chaves(sqlOutra)));
        }
    }

    // Commissions go to the person the user represents, whatever the client
    // binds; a user of a region without such a person gets none.
    void commissionsOfTheRepresentativeOnly_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QVariant>("forjado"); // a value the client binds as the representative
        QTest::addColumn<QString>("sqlTodas");
        const QString daOutro = u"SELECT ID_COMISSAO FROM COMISSAO WHERE ID_PESSOA = 9501"_s;
        const QString doDemo = u"SELECT ID_COMISSAO FROM COMISSAO WHERE ID_PESSOA = 90"_s;
        QTest::newRow("other region's representative") << u"OUTRO"_s << u"OUTRA"_s << QVariant() << daOutro;
        QTest::newRow("another representative asked for")
            << u"DEMO"_s << u"DEMO"_s << QVariant(RepresentanteOutro) << doDemo;
        QTest::newRow("no representative") << u"SEMREPRESENTANTE"_s << u"SEGREDO"_s << QVariant() << QString();
    }
    void commissionsOfTheRepresentativeOnly()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, senha);
        QFETCH(QVariant, forjado);
        QFETCH(QString, sqlTodas);
        m_servidor->run(u"INSERT INTO USUARIO (ID_USUARIO, LOGIN, NOME, SENHA) VALUES (5, 'SEMREPRESENTANTE', 'S', "
                        u"'SEGREDO')"_s);
        m_servidor->setUserRegion(5, 10);
        const auto remover = qScopeGuard([this] {
            m_servidor->run(u"DELETE FROM SERVIDOR_USUARIO_REGIAO WHERE ID_USUARIO = 5"_s);
            m_servidor->run(u"DELETE FROM USUARIO WHERE ID_USUARIO = 5"_s);
        });
        auto cliente = conectar(usuario, senha);
        Wire::Params params;
        if (!forjado.isNull())
            params.add(ParametroRepresentante, forjado);
        QSet<qint64> recebidas, documentos;
        for (const QVariantMap &linha : receber(*cliente, u"Buscar COMISSOES 1.0.0.25"_s, params))
            recebidas.insert(linha.value(u"ID_COMISSAO"_s).toLongLong());
        for (const QVariantMap &linha : receber(*cliente, u"Buscar COMISSOES DOCUMENTOS 1.0.0.28"_s, params))
            documentos.insert(linha.value(u"ID_COMISSAO"_s).toLongLong());
        QSet<qint64> todas;
        if (!sqlTodas.isEmpty()) {
            FbTransaction leitura(m_servidor->database());
            FbStatement consulta(leitura, sqlTodas);
            consulta.open();
            while (consulta.fetch())
                todas.insert(consulta.getInt64(0));
            QVERIFY(!todas.isEmpty());
        }
        QCOMPARE(recebidas, todas);
        QCOMPARE(documentos, todas);
    }

    void usersOfOtherRegionsWithoutPassword()
    {
        auto cliente = conectar();
        QMap<QString, QVariantMap> usuarios;
        for (const QVariantMap &linha : receber(*cliente, u"Buscar USUARIOS 1.0.0.47"_s))
            usuarios.insert(linha.value(u"LOGIN"_s).toString(), linha);
        QCOMPARE(usuarios.keys(), QStringList({ u"DEMO"_s, u"DEMO2"_s, u"OUTRO"_s }));
        QCOMPARE(usuarios[u"OUTRO"_s].value(u"NOME"_s).toString(), u"Outro Representante"_s);
        // Only the user who synchronises logs in on the notebook: a region-mate's verifier stays home.
        QVERIFY(usuarios[u"OUTRO"_s].value(u"SENHA"_s).isNull());
        QVERIFY(PasswordVerifier::verify(u"DEMO"_s, usuarios[u"DEMO"_s].value(u"SENHA"_s).toString()));
        QVERIFY(usuarios[u"DEMO2"_s].value(u"SENHA"_s).isNull());
        // The main user is the one who synchronises, whatever the company
        // keeps (OUTRO is kept as 'S'): the client would take another for its own.
        QCOMPARE(usuarios[u"DEMO"_s].value(u"BO_USUARIO_PRINCIPAL"_s).toString(), u"S"_s);
        QCOMPARE(usuarios[u"DEMO2"_s].value(u"BO_USUARIO_PRINCIPAL"_s).toString(), u"N"_s);
        QCOMPARE(usuarios[u"OUTRO"_s].value(u"BO_USUARIO_PRINCIPAL"_s).toString(), u"N"_s);
        auto segundo = conectar(u"DEMO2"_s, u"DEMO2"_s);
        QStringList principais, comSenha;
        for (const QVariantMap &linha : receber(*segundo, u"Buscar USUARIOS 1.0.0.47"_s)) {
            if (linha.value(u"BO_USUARIO_PRINCIPAL"_s) == u"S"_s)
                principais += linha.value(u"LOGIN"_s).toString();
            if (!linha.value(u"SENHA"_s).isNull())
                comSenha += linha.value(u"LOGIN"_s).toString();
        }
        QCOMPARE(principais, QStringList{ u"DEMO2"_s });
        QCOMPARE(comSenha, QStringList{ u"DEMO2"_s });
    }

    // A file made while users were served with their kept flag: USUARIO's
    // date moves once, at its next open, so every notebook reloads them.
    void usersReloadedOnceAfterTheMainUserRule()
    {
        const QString arquivo = m_pasta.filePath(u"servidor.fdb"_s);
        const QDateTime antiga(QDate(2024, 1, 1), QTime(8, 0));
        const QString data = u"SELECT DT_SINCRONISMO FROM TABELA_SINCRONISMO WHERE DS_NOME = 'USUARIO'"_s;
        m_servidor->setTableDate(u"USUARIO"_s, antiga);
        const auto abrir = [&arquivo] { TStandInServer abertura(arquivo); };
        m_servidor->run(u"DELETE FROM SERVIDOR_MUDANCA"_s);
        abrir();
        QVERIFY(valor(data).toDateTime() > antiga);
        m_servidor->setTableDate(u"USUARIO"_s, antiga);
        abrir();
        QCOMPARE(valor(data).toDateTime(), antiga);
    }

    // Sends touch only the send catalogue's tables and rows of the sender's
    // region; a refused table answers why and the company keeps its rows.
    void sendsOutsideRegionRefused_data()
    {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QStringList>("colunas");
        QTest::addColumn<QVariantList>("linha");
        QTest::addColumn<QString>("resposta");

        const QStringList cliente{ u"ID_PESSOA"_s, u"ID_REGIAO"_s };
        QTest::newRow("own customer") << u"Executar INSERIR CLIENTE 2.26"_s << cliente << QVariantList{ -8001, 10 }
                                      << u"OK"_s;
        QTest::newRow("customer of another region") << u"Executar INSERIR CLIENTE 2.26"_s << cliente
                                                    << QVariantList{ -8002, 20 } << u"ID_REGIAO não é a região"_s;
        QTest::newRow("another region's customer moved in")
            << u"Executar INSERIR CLIENTE 2.26"_s << cliente << QVariantList{ ClienteDeOutra, 10 }
            << u"não pertence ao usuário"_s;
        QTest::newRow("address of another region's customer")
            << u"Executar INSERIR ENDERECO"_s << QStringList{ u"ID_ENDERECO"_s, u"ID_PESSOA"_s }
            << QVariantList{ -8101, ClienteDeOutra } << u"ID_PESSOA = 9001 fora do alcance"_s;
        QTest::newRow("another region's address taken over")
            << u"Executar INSERIR ENDERECO"_s << QStringList{ u"ID_ENDERECO"_s, u"ID_PESSOA"_s }
            << QVariantList{ 9101, -8001 } << u"não pertence ao usuário"_s;
        QTest::newRow("item of another region's order")
            << u"Executar INSERIR PEDIDO ITEM 2.29"_s << QStringList{ u"ID_PEDIDO_ITEM"_s, u"ID_PEDIDO"_s }
            << QVariantList{ -8301, 9201 } << u"ID_PEDIDO = 9201 fora do alcance"_s;
        QTest::newRow("item of an unknown order")
            << u"Executar INSERIR PEDIDO ITEM 2.29"_s << QStringList{ u"ID_PEDIDO_ITEM"_s, u"ID_PEDIDO"_s }
            << QVariantList{ -8302, 123456 } << u"ID_PEDIDO = 123456 fora do alcance"_s;
        QTest::newRow("price table link, never sent by a client")
            << u"Executar INSERIR TABELA PRECO RELACIONAMENTO"_s
            << QStringList{ u"ID_TABPRECO_RELAC"_s, u"ID_PESSOA"_s } << QVariantList{ 8401, ClienteDeOutra }
            << u"Ação desconhecida"_s;
        QTest::newRow("table outside the send catalogue")
            << u"Executar INSERIR USUARIO"_s << QStringList{ u"ID_USUARIO"_s } << QVariantList{ 99 }
            << u"Ação desconhecida"_s;
    }
    void sendsOutsideRegionRefused()
    {
        QFETCH(QString, acao);
        QFETCH(QStringList, colunas);
        QFETCH(QVariantList, linha);
        QFETCH(QString, resposta);

        const qint64 antes = valor(u"SELECT COUNT(*) FROM CLIENTE WHERE ID_REGIAO = 10"_s).toLongLong();
        auto cliente = conectar();
        QCOMPARE(iniciar(*cliente, 6, 60), u"OK"_s);
        // A table outside the catalogue is refused as it comes; rows, when the send finishes.
        QString recebida = enviar(*cliente, 6, acao, colunas, { linha });
        if (recebida == u"OK")
            recebida = finalizar(*cliente, 6, 60);
        QVERIFY2(recebida.contains(resposta), qPrintable(recebida));
        QCOMPARE(valor(u"SELECT ID_REGIAO FROM CLIENTE WHERE ID_PESSOA = 9001"_s).toLongLong(), OutraRegiao);
        QCOMPARE(valor(u"SELECT ID_PESSOA FROM ENDERECO WHERE ID_ENDERECO = 9101"_s).toLongLong(), ClienteDeOutra);
        QCOMPARE(valor(u"SELECT COUNT(*) FROM CLIENTE WHERE ID_REGIAO = 10"_s).toLongLong(),
                 antes + (resposta == u"OK" ? 1 : 0));
    }

    // Every table served, read by a user of a second region: nothing of the
    // first region's, whatever the kind of link (its own region column, a
    // customer, an order, a contact's link back to its customer, an address
    // or a contact, an invoice number, a message's sender and recipients, a
    // call or a message of an attachment). A table with no declared scope
    // would be served nothing.
    void secondRegionReadsNothingOfTheFirst()
    {
        auto demo = conectar();
        auto outro = conectar(u"OUTRO"_s, u"OUTRA"_s);
        const auto linhas = [](TMiddlewareClient &cliente, const QString &acao) {
            QSet<QString> textos;
            for (const QVariantMap &linha : receber(cliente, acao)) {
                QStringList valores;
                for (auto valor = linha.begin(); valor != linha.end(); ++valor)
                    valores += valor.key() + u'=' + valor->toString();
                textos.insert(valores.join(u';'));
            }
            return textos;
        };
        // Region 10 has rows in these: none may reach OUTRO.
        const QStringList comLinhas{ u"CLIENTE"_s,           u"ENDERECO"_s,    u"CONTATO"_s,
                                     u"CLIENTE_CONTATO"_s,   u"TELEFONE"_s,    u"ENDERECO_EMAIL"_s,
                                     u"ATENDIMENTO"_s,       u"PEDIDO_ITEM"_s, u"NOTAFISCALSAIDACOR"_s,
                                     u"COMISSAO_DOCUMENTO"_s };
        int verificadas = 0;
        for (const TSyncronismTable &tabela : MontarTabelasSincronismo()) {
            if (tabela.ImportActionName.isEmpty())
                continue;
            const TEscopoTabela escopo = EscopoTabela(tabela.TableName);
            QVERIFY2(escopo.tipo != TEscopoTabela::Desconhecida, qPrintable(tabela.TableName));
            // Messages and attachments are shared by their people (and the company's pictures by all): below.
            if (escopo.tipo == TEscopoTabela::Compartilhada || escopo.tipo == TEscopoTabela::Pessoal
                || escopo.avulsaDaEmpresa)
                continue;
            const QSet<QString> daDez = linhas(*demo, tabela.ImportActionName);
            const QSet<QString> lidas = linhas(*outro, tabela.ImportActionName);
            QVERIFY2(!comLinhas.contains(tabela.TableName) || !daDez.isEmpty(), qPrintable(tabela.TableName));
            QVERIFY2(!daDez.intersects(lidas), qPrintable(tabela.TableName));
            ++verificadas;
        }
        QVERIFY(verificadas >= comLinhas.size());
        // OUTRO reads DEMO's message to it, not DEMO's note, nor the attachments of the note and of a call.
        const auto chaves = [](TMiddlewareClient &cliente, const QString &acao, const QString &coluna) {
            QSet<qint64> lidas;
            for (const QVariantMap &linha : receber(cliente, acao))
                lidas.insert(linha.value(coluna).toLongLong());
            return lidas;
        };
        QCOMPARE(chaves(*outro, u"Buscar MENSAGENS"_s, u"ID_MENSAGEM"_s), QSet<qint64>{ 7705 });
        QCOMPARE(chaves(*outro, u"Buscar MENSAGENSDESTINOS"_s, u"ID_MENSAGEMDESTINO"_s), QSet<qint64>{ 7706 });
        QCOMPARE(chaves(*demo, u"Buscar MENSAGENS"_s, u"ID_MENSAGEM"_s), QSet<qint64>({ 7701, 7705 }));
        const QSet<qint64> anexos = chaves(*outro, u"Buscar ANEXOS"_s, u"ID_ANEXO"_s);
        QVERIFY(!anexos.contains(7703) && !anexos.contains(7704));
        QVERIFY(chaves(*demo, u"Buscar ANEXOS"_s, u"ID_ANEXO"_s).contains({ 7703, 7704 }));
        QVERIFY(FiltroRegiao(u"TABELA_NOVA"_s, u"T"_s) == u"1 = 0"_s);
    }

    // A price table's link is DEMO's to read when its region or its customer
    // is; to write (on a send, or as the company's row a send replaces)
    // only when each one set is and one is set.
    void priceTableLinkInReach_data()
    {
        QTest::addColumn<QVariant>("regiao");
        QTest::addColumn<QVariant>("pessoa");
        QTest::addColumn<bool>("lida");
        QTest::addColumn<bool>("gravada");
        const QVariant nada;
        const QVariant dez(qint64(10));
        const QVariant vinte(OutraRegiao);
        const QVariant deOutra(ClienteDeOutra);
        QTest::newRow("region's") << dez << nada << true << true;
        QTest::newRow("customer's in reach") << nada << QVariant(m_clienteDez) << true << true;
        QTest::newRow("region's and own customer's") << dez << QVariant(m_clienteDez) << true << true;
        QTest::newRow("another region's") << vinte << nada << false << false;
        QTest::newRow("customer's out of reach") << nada << deOutra << false << false;
        QTest::newRow("region's, another region's customer") << dez << deOutra << true << false;
        QTest::newRow("another region's, own customer") << vinte << QVariant(m_clienteDez) << true << false;
        QTest::newRow("of nobody") << nada << nada << false << false;
    }
    void priceTableLinkInReach()
    {
        QFETCH(QVariant, regiao);
        QFETCH(QVariant, pessoa);
        QFETCH(bool, lida);
        QFETCH(bool, gravada);
        const QString tabela = u"TABELA_PRECO_RELACIONAMENTO"_s;
        m_servidor->run(u"INSERT INTO TABELA_PRECO_RELACIONAMENTO (ID_TABPRECO_RELAC, ID_TABELA_PRECO, ID_PESSOA, "
                        u"ID_REGIAO, TP_RELACIONAMENTO) VALUES (9410, 1, ?, ?, 'CLIENTE')"_s,
                        { pessoa, regiao });
        const auto remover = qScopeGuard(
            [this] { m_servidor->run(u"DELETE FROM TABELA_PRECO_RELACIONAMENTO WHERE ID_TABPRECO_RELAC = 9410"_s); });
        const auto alcanca = [this, &tabela](bool envio, const QVariant &regiaoUsuario) {
            FbTransaction leitura(m_servidor->database());
            FbStatement consulta(leitura,
                                 u"SELECT COUNT(*) FROM "_s + tabela + u" X WHERE X.ID_TABPRECO_RELAC = 9410 AND "_s
                                     + FiltroRegiao(tabela, u"X"_s, envio));
            consulta.setValue(ParametroRegiao, regiaoUsuario);
            for (const QString &nome : { ParametroRepresentante, ParametroUsuario })
                if (consulta.hasParam(nome))
                    consulta.setValue(nome, QVariant());
            consulta.open();
            consulta.fetch();
            return consulta.getInt64(0) > 0;
        };
        QCOMPARE(alcanca(false, qint64(10)), lida);
        QCOMPARE(alcanca(true, qint64(10)), gravada);
        // An office user reaches every link.
        QVERIFY(alcanca(false, QVariant()) && alcanca(true, QVariant()));
        // As a download serves it.
        auto cliente = conectar();
        bool servida = false;
        for (const QVariantMap &linha : receber(*cliente, u"Buscar TABELAS PRECO RELACIONAMENTO"_s))
            servida = servida || linha.value(u"ID_TABPRECO_RELAC"_s).toLongLong() == 9410;
        QCOMPARE(servida, lida);
    }

    // A blob is read as a download of its row: another region's call
    // attachment and another user's message attachment are not there; the
    // company's pictures are for all.
    void blobAsItsRowIsRead_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<qint64>("anexo");
        QTest::addColumn<bool>("lido");
        QTest::newRow("own call's attachment") << u"DEMO"_s << u"DEMO"_s << qint64(7704) << true;
        QTest::newRow("own message's attachment") << u"DEMO"_s << u"DEMO"_s << qint64(7703) << true;
        QTest::newRow("another region's call") << u"OUTRO"_s << u"OUTRA"_s << qint64(7704) << false;
        QTest::newRow("another user's message") << u"OUTRO"_s << u"OUTRA"_s << qint64(7703) << false;
        const qint64 figura = valor(u"SELECT FIRST 1 ID_ANEXO FROM ASSISTENCIA_MAPEAMENTO_IMAGEM"_s).toLongLong();
        QTest::newRow("the company's picture") << u"OUTRO"_s << u"OUTRA"_s << figura << true;
    }
    void blobAsItsRowIsRead()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, senha);
        QFETCH(qint64, anexo);
        QFETCH(bool, lido);
        auto cliente = conectar(usuario, senha);
        const QByteArray conteudo = cliente->fetchBlob(u"ANEXO"_s, u"CONTEUDO"_s, u"ID_ANEXO"_s, anexo);
        QCOMPARE(!conteudo.isNull(), lido);
    }

    // A user of region 20 sends rows of region 10, or rows hanging off
    // nothing: each send is refused at its end, naming the row, and the
    // company keeps what it had. A new contact with its link, an order with
    // its item and a recipient's read marks are taken (the marks only).
    void secondRegionWritesNothingOfTheFirst_data()
    {
        QTest::addColumn<Remessa>("envio");
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<QString>("sqlDepois"); // 1 when the company's rows are as they must be

        const QString contato = u"Executar INSERIR CONTATO 3.0"_s;
        const QString relacao = u"Executar INSERIR RELACIONAMENTO"_s;
        const QString telefone = u"Executar INSERIR TELEFONE 3.0"_s;
        const QString anexo = u"Executar INSERIR ANEXO"_s;
        const QString mensagem = u"Executar INSERIR MENSAGEM"_s;
        const QString destino = u"Executar INSERIR MENSAGEMDESTINO"_s;
        const QString pedido = u"Executar INSERIR PEDIDO 1.0.0.43"_s;
        const QString item = u"Executar INSERIR PEDIDO ITEM 2.29"_s;
        const QStringList colunasPedido{ u"ID_PEDIDO"_s, u"ID_PESSOA"_s, u"ID_REGIAO"_s, u"ID_ATENDIMENTO"_s };
        const QStringList colunasTelefone{ u"ID_TELEFONE"_s, u"NUMERO"_s, u"ID_ENDERECO"_s, u"ID_CONTATO"_s };
        const QString nomeIntacto
            = u"SELECT COUNT(*) FROM CONTATO WHERE ID_CONTATO = %1 AND DS_NOME <> 'X'"_s.arg(m_contato);

        QTest::newRow("contact's name") << Remessa{
            { contato, { u"ID_CONTATO"_s, u"DS_NOME"_s }, { { m_contato, u"X"_s } } }
        } << u"CONTATO"_s << nomeIntacto;
        QTest::newRow("contact taken in by a link")
            << Remessa{ { relacao, { u"ID_CONTATO"_s, u"ID_PESSOA"_s }, { { m_contato, ClienteDeOutra } } } }
            << u"CLIENTE_CONTATO"_s
            << u"SELECT COUNT(*) + 1 FROM CLIENTE_CONTATO WHERE ID_PESSOA = 9001 AND ID_CONTATO = %1"_s.arg(m_contato);
        QTest::newRow("contact's phone")
            << Remessa{ { telefone, colunasTelefone, { { m_telefone, u"0"_s, QVariant(), m_contato } } } }
            << u"TELEFONE"_s
            << u"SELECT COUNT(*) FROM TELEFONE WHERE ID_TELEFONE = %1 AND NUMERO <> '0'"_s.arg(m_telefone);
        QTest::newRow("call's attachment")
            << Remessa{ { anexo,
                          { u"ID_ANEXO"_s, u"NOME_ARQUIVO"_s, u"ID_ATENDIMENTO"_s, u"CONTEUDO"_s },
                          { { 7704, u"x.exe"_s, m_atendimento, QByteArray("MZ") } } } }
            << u"ANEXO"_s << u"SELECT COUNT(*) FROM ANEXO WHERE ID_ANEXO = 7704 AND NOME_ARQUIVO = 'visita.jpg'"_s;
        QTest::newRow("another user's message")
            << Remessa{ { mensagem, { u"ID_MENSAGEM"_s, u"TEXTO"_s, u"ID_REMETENTE"_s }, { { 7701, u"X"_s, 2 } } } }
            << u"MENSAGEM"_s << u"SELECT COUNT(*) FROM MENSAGEM WHERE ID_MENSAGEM = 7701 AND ID_REMETENTE = 1"_s;
        QTest::newRow("another user's recipient row")
            << Remessa{ { destino,
                          { u"ID_MENSAGEMDESTINO"_s, u"ID_MENSAGEM"_s, u"ID_DESTINATARIO"_s },
                          { { 7702, 7701, 2 } } } }
            << u"MENSAGEM_DESTINO"_s
            << u"SELECT COUNT(*) FROM MENSAGEM_DESTINO WHERE ID_MENSAGEMDESTINO = 7702 AND ID_DESTINATARIO = 1"_s;
        QTest::newRow("a recipient added to another user's message") << Remessa{
            { destino, { u"ID_MENSAGEMDESTINO"_s, u"ID_MENSAGEM"_s, u"ID_DESTINATARIO"_s }, { { -7709, 7701, 2 } } }
        } << u"MENSAGEM_DESTINO"_s << u"SELECT COUNT(*) + 1 FROM MENSAGEM_DESTINO WHERE ID_MENSAGEMDESTINO = -7709"_s;
        QTest::newRow("attachment on another user's message") << Remessa{
            { anexo, { u"ID_ANEXO"_s, u"NOME_ARQUIVO"_s, u"ID_MENSAGEM"_s }, { { -7710, u"x.exe"_s, 7701 } } }
        } << u"ANEXO"_s << u"SELECT COUNT(*) + 1 FROM ANEXO WHERE ID_ANEXO = -7710"_s;
        QTest::newRow("order of another region's customer")
            << Remessa{ { pedido, colunasPedido, { { -7711, m_clienteDez, OutraRegiao, QVariant() } } } } << u"PEDIDO"_s
            << u"SELECT COUNT(*) + 1 FROM PEDIDO WHERE ID_PEDIDO = -7711"_s;
        QTest::newRow("order on another region's call")
            << Remessa{ { pedido, colunasPedido, { { -7712, ClienteDeOutra, OutraRegiao, m_atendimento } } } }
            << u"ID_ATENDIMENTO"_s << u"SELECT COUNT(*) + 1 FROM PEDIDO WHERE ID_PEDIDO = -7712"_s;
        QTest::newRow("item of no order")
            << Remessa{ { item, { u"ID_PEDIDO_ITEM"_s, u"ID_PEDIDO"_s }, { { -7713, QVariant() } } } }
            << u"ID_PEDIDO vazio"_s << u"SELECT COUNT(*) + 1 FROM PEDIDO_ITEM WHERE ID_PEDIDO_ITEM = -7713"_s;
        QTest::newRow("phone of nothing")
            << Remessa{ { telefone, colunasTelefone, { { -7714, u"1"_s, QVariant(), QVariant() } } } }
            << u"exatamente um"_s << u"SELECT COUNT(*) + 1 FROM TELEFONE WHERE ID_TELEFONE = -7714"_s;
        QTest::newRow("phone of an address and a contact")
            << Remessa{ { telefone, colunasTelefone, { { -7715, u"1"_s, 9101, m_contato } } } } << u"TELEFONE"_s
            << u"SELECT COUNT(*) + 1 FROM TELEFONE WHERE ID_TELEFONE = -7715"_s;
        QTest::newRow("new contact without its link")
            << Remessa{ { contato, { u"ID_CONTATO"_s, u"DS_NOME"_s }, { { -7716, u"SOLTO"_s } } } } << u"CONTATO"_s
            << u"SELECT COUNT(*) + 1 FROM CONTATO WHERE ID_CONTATO = -7716"_s;
        QTest::newRow("a refused row refuses the whole send")
            << Remessa{ { contato, { u"ID_CONTATO"_s, u"DS_NOME"_s }, { { -7717, u"NOVO"_s } } },
                        { relacao, { u"ID_CONTATO"_s, u"ID_PESSOA"_s }, { { -7717, ClienteDeOutra } } },
                        { telefone, colunasTelefone, { { m_telefone, u"0"_s, QVariant(), m_contato } } } }
            << u"TELEFONE"_s << u"SELECT COUNT(*) + 1 FROM CONTATO WHERE ID_CONTATO = -7717"_s;

        QTest::newRow("new contact with its link and phone")
            << Remessa{ { contato, { u"ID_CONTATO"_s, u"DS_NOME"_s }, { { -7720, u"NOVO"_s } } },
                        { relacao, { u"ID_CONTATO"_s, u"ID_PESSOA"_s }, { { -7720, ClienteDeOutra } } },
                        { telefone, colunasTelefone, { { -7721, u"123"_s, QVariant(), -7720 } } } }
            << u"OK"_s
            << u"SELECT COUNT(*) FROM TELEFONE T JOIN CLIENTE_CONTATO L ON L.ID_CONTATO = T.ID_CONTATO "
               u"WHERE T.ID_TELEFONE = -7721 AND L.ID_PESSOA = 9001"_s;
        QTest::newRow("own order and its item")
            << Remessa{ { pedido, colunasPedido, { { -7722, ClienteDeOutra, OutraRegiao, QVariant() } } },
                        { item, { u"ID_PEDIDO_ITEM"_s, u"ID_PEDIDO"_s }, { { -7723, -7722 } } } }
            << u"OK"_s << u"SELECT COUNT(*) FROM PEDIDO_ITEM WHERE ID_PEDIDO_ITEM = -7723"_s;
        QTest::newRow("recipient's read marks, nothing else")
            << Remessa{ { destino,
                          { u"ID_MENSAGEMDESTINO"_s, u"ID_MENSAGEM"_s, u"ID_DESTINATARIO"_s, u"EMAIL"_s, u"BO_LIDA"_s,
                            u"DH_LEITURA"_s },
                          { { 7706, 7701, 2, u"FORJADO"_s, u"S"_s, QDateTime(QDate(2026, 1, 5), QTime(9, 0)) } } } }
            << u"OK"_s
            << u"SELECT COUNT(*) FROM MENSAGEM_DESTINO WHERE ID_MENSAGEMDESTINO = 7706 AND ID_MENSAGEM = 7705 "
               u"AND EMAIL = 'OUTRO' AND BO_LIDA = 'S' AND DH_LEITURA = '2026-01-05 09:00'"_s;
    }
    void secondRegionWritesNothingOfTheFirst()
    {
        QFETCH(Remessa, envio);
        QFETCH(QString, resposta);
        QFETCH(QString, sqlDepois);
        auto outro = conectar(u"OUTRO"_s, u"OUTRA"_s);
        const QString recebida = enviarTudo(*outro, 21, 210, envio);
        if (resposta == u"OK")
            QCOMPARE(recebida, resposta);
        else
            QVERIFY2(recebida.startsWith(u"Linha recusada"_s) && recebida.contains(resposta), qPrintable(recebida));
        QCOMPARE(valor(sqlDepois).toLongLong(), 1);
    }

    // Two devices make the same key: the second's row is refused, naming
    // table and key, and the first's kept; the first sends it again (last
    // write wins), and a server key edited on both stays last-write-wins.
    void oneKeyFromTwoDevices()
    {
        auto primeiro = conectar();
        auto segundo = conectar();
        const QStringList colunas{ u"ID_PESSOA"_s, u"RAZAO_SOCIAL"_s, u"ID_REGIAO"_s };
        const QString cliente = u"Executar INSERIR CLIENTE 2.26"_s;
        QCOMPARE(enviarTudo(*primeiro, 31, 310, { { cliente, colunas, { { -7730, u"PRIMEIRO"_s, 10 } } } }), u"OK"_s);

        QCOMPARE(iniciar(*segundo, 32, 320), u"OK"_s);
        QCOMPARE(enviar(*segundo, 32, cliente, colunas, { { -7730, u"SEGUNDO"_s, 10 }, { -7731, u"OUTRO"_s, 10 } }),
                 u"OK"_s);
        const auto recusa = segundo->request(9004,
                                             { { u"ACTION_NAME"_s, u"Finalizar TRANSACAO"_s },
                                               { u"${PID_EQUIPAMENTO}"_s, 32 },
                                               { u"${PID_SINCRONISMO}"_s, 320 } });
        QVERIFY(recusa);
        QVERIFY2(recusa->value(u"RESPOSTA").toString().contains(u"-7730"_s),
                 qPrintable(recusa->value(u"RESPOSTA").toString()));
        QCOMPARE(recusa->value(RespostaTabelaRecusada).toString(), u"CLIENTE"_s);
        QCOMPARE(recusa->value(RespostaChaveRecusada).toLongLong(), -7730);
        QCOMPARE(valor(u"SELECT RAZAO_SOCIAL FROM CLIENTE WHERE ID_PESSOA = -7730"_s).toString(), u"PRIMEIRO"_s);
        QCOMPARE(valor(u"SELECT COUNT(*) FROM CLIENTE WHERE ID_PESSOA = -7731"_s).toLongLong(), 0);

        QCOMPARE(enviarTudo(*primeiro, 31, 311, { { cliente, colunas, { { -7730, u"DE NOVO"_s, 10 } } } }), u"OK"_s);
        // A company's row (a positive key) is last write wins.
        m_servidor->run(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, ID_REGIAO) VALUES (7730, 'DA EMPRESA', 10)"_s);
        QCOMPARE(valor(u"SELECT RAZAO_SOCIAL FROM CLIENTE WHERE ID_PESSOA = -7730"_s).toString(), u"DE NOVO"_s);
        for (const auto &[dispositivo, equipamento, nome] :
             { std::tuple{ primeiro.get(), 31, u"UM"_s }, std::tuple{ segundo.get(), 32, u"DOIS"_s } })
            QCOMPARE(enviarTudo(*dispositivo, equipamento, 330 + equipamento,
                                { { cliente, colunas, { { 7730, nome, 10 } } } }),
                     u"OK"_s);
        QCOMPARE(valor(u"SELECT RAZAO_SOCIAL FROM CLIENTE WHERE ID_PESSOA = 7730"_s).toString(), u"DOIS"_s);
        QCOMPARE(valor(u"SELECT COUNT(*) FROM SERVIDOR_CHAVE_ORIGEM WHERE ID_CHAVE = -7731"_s).toLongLong(), 0);
    }

    // A key is an integer, refused as anything else before any rule runs;
    // a key no notebook makes (0, a positive one the company does not hold)
    // is no new row. A notebook's new row and an edit of the company's are taken.
    void keysANotebookMakes_data()
    {
        QTest::addColumn<QVariant>("chave");
        QTest::addColumn<QString>("resposta");
        const QString texto = u"Envio recusado: o campo ID_PESSOA da tabela \"Cliente\" é uma chave e aceita só "
                              u"números inteiros."_s;
        const QString inexistente = u"Linha recusada na tabela CLIENTE (ID_PESSOA = %1): a chave não existe na "
                                    u"empresa e não é de uma linha nova."_s;
        QTest::newRow("another's key as the text \"-880001.0\"") << QVariant(u"-880001.0"_s) << texto;
        QTest::newRow("another's key as the text \"-880001\"") << QVariant(u"-880001"_s) << texto;
        QTest::newRow("another's key as a float") << QVariant(-880001.0) << texto;
        QTest::newRow("another's key as a decimal") << QVariant::fromValue(Numeric(-8800010, 1)) << texto;
        QTest::newRow("another's key as true") << QVariant(true) << texto;
        QTest::newRow("zero") << QVariant(0) << inexistente.arg(0);
        QTest::newRow("positive, not held") << QVariant(880099) << inexistente.arg(880099);
        QTest::newRow("another's key, a clash") << QVariant(-880001) << u"já foi enviada por outro equipamento"_s;
        QTest::newRow("a new row") << QVariant(-880002) << u"OK"_s;
        QTest::newRow("the company's row") << QVariant() << u"OK"_s;
    }
    void keysANotebookMakes()
    {
        QFETCH(QVariant, chave);
        QFETCH(QString, resposta);
        const QStringList colunas{ u"ID_PESSOA"_s, u"RAZAO_SOCIAL"_s, u"ID_REGIAO"_s };
        const QString acao = u"Executar INSERIR CLIENTE 2.26"_s;
        auto primeiro = conectar();
        if (!valor(u"SELECT COUNT(*) FROM CLIENTE WHERE ID_PESSOA = -880001"_s).toLongLong())
            QCOMPARE(enviarTudo(*primeiro, 88, 880, { { acao, colunas, { { -880001, u"PRIMEIRO"_s, 10 } } } }),
                     u"OK"_s);
        m_servidor->run(u"DELETE FROM CLIENTE WHERE ID_PESSOA = -880002"_s);
        const QVariant enviada = chave.isNull() ? QVariant(m_clienteDez) : chave;
        const QString razao
            = valor(u"SELECT RAZAO_SOCIAL FROM CLIENTE WHERE ID_PESSOA = %1"_s.arg(m_clienteDez)).toString();
        const auto restaurar = qScopeGuard([&] {
            m_servidor->run(u"UPDATE CLIENTE SET RAZAO_SOCIAL = ? WHERE ID_PESSOA = ?"_s, { razao, m_clienteDez });
        });
        auto segundo = conectar();
        static qint64 transacao = 890;
        const QString recebida
            = enviarTudo(*segundo, 89, ++transacao, { { acao, colunas, { { enviada, u"OITENTA E NOVE"_s, 10 } } } });
        QVERIFY2(resposta == u"OK" || resposta.startsWith(u"Envio") || resposta.startsWith(u"Linha")
                     ? recebida == resposta
                     : recebida.contains(resposta),
                 qPrintable(recebida));
        QCOMPARE(valor(u"SELECT RAZAO_SOCIAL FROM CLIENTE WHERE ID_PESSOA = -880001"_s).toString(), u"PRIMEIRO"_s);
        QCOMPARE(valor(u"SELECT COUNT(*) FROM CLIENTE WHERE ID_PESSOA IN (0, 880099)"_s).toLongLong(), 0);
        const qint64 segundas
            = valor(u"SELECT COUNT(*) FROM CLIENTE WHERE RAZAO_SOCIAL = 'OITENTA E NOVE'"_s).toLongLong();
        QCOMPARE(segundas, resposta == u"OK" ? 1 : 0);
    }

    // A customer's row sent with a change mask: on a held row only the
    // tracked columns it flags "S" replace the company's, the untracked ones
    // (CNPJ here) are the sender's; a null or empty mask, or a row not held,
    // is taken whole. The mask is stored cleared.
    void maskedColumnsApplied_data()
    {
        QTest::addColumn<bool>("guardada");
        QTest::addColumn<QVariant>("mascara");
        QTest::addColumn<QString>("esperada");
        const QString inteira = u"7790 10 RAZAO ENVIADA FANTASIA ENVIADA CNPJ ENVIADO - 0"_s;
        QTest::newRow("null mask") << true << QVariant() << inteira;
        QTest::newRow("empty mask") << true << QVariant(u""_s) << inteira;
        QTest::newRow("nothing flagged") << true << QVariant(u"NNNNNNNNNNN"_s)
                                         << u"7790 10 RAZAO GUARDADA FANTASIA GUARDADA CNPJ ENVIADO - 0"_s;
        QTest::newRow("first flagged") << true << QVariant(u"SNNNNNNNNNN"_s)
                                       << u"7790 10 RAZAO ENVIADA FANTASIA GUARDADA CNPJ ENVIADO - 0"_s;
        QTest::newRow("short mask, second flagged")
            << true << QVariant(u"NS"_s) << u"7790 10 RAZAO GUARDADA FANTASIA ENVIADA CNPJ ENVIADO - 0"_s;
        QTest::newRow("both flagged") << true << QVariant(u"SSNNNNNNNNN"_s) << inteira;
        QTest::newRow("row not held, a new one") << false << QVariant(u"NNNNNNNNNNN"_s) << u"-"_s + inteira;
    }

    void maskedColumnsApplied()
    {
        QFETCH(bool, guardada);
        QFETCH(QVariant, mascara);
        QFETCH(QString, esperada);
        m_servidor->run(u"DELETE FROM CLIENTE WHERE ID_PESSOA IN (7790, -7790)"_s);
        const qint64 chave = guardada ? 7790 : -7790;
        if (guardada)
            m_servidor->run(u"INSERT INTO CLIENTE (ID_PESSOA, ID_REGIAO, RAZAO_SOCIAL, FANTASIA, CNPJ, ID_SINCRONISMO) "
                            u"VALUES (7790, 10, 'RAZAO GUARDADA', 'FANTASIA GUARDADA', 'CNPJ GUARDADO', 0)"_s);
        auto cliente = conectar();
        const QStringList colunas{ u"ID_PESSOA"_s, u"ID_REGIAO"_s,        u"RAZAO_SOCIAL"_s,  u"FANTASIA"_s,
                                   u"CNPJ"_s,      u"CAMPOS_ALTERADOS"_s, u"ID_SINCRONISMO"_s };
        const QVariantList linha{
            chave, 10, u"RAZAO ENVIADA"_s, u"FANTASIA ENVIADA"_s, u"CNPJ ENVIADO"_s, mascara, -1
        };
        static qint64 transacao = 7900;
        QCOMPARE(enviarTudo(*cliente, 79, ++transacao, { { u"Executar INSERIR CLIENTE 2.26"_s, colunas, { linha } } }),
                 u"OK"_s);
        QCOMPARE(valor(u"SELECT ID_PESSOA || ' ' || ID_REGIAO || ' ' || RAZAO_SOCIAL || ' ' || FANTASIA || ' ' || CNPJ "
                       u"|| ' ' || COALESCE(CAMPOS_ALTERADOS, '-') || ' ' || ID_SINCRONISMO FROM CLIENTE "
                       u"WHERE ID_PESSOA = %1"_s.arg(chave))
                     .toString(),
                 esperada);
    }

    // Columns a change mask has no place for (CNPJ and TP_SEXO here) changed
    // by one notebook (81): another's copy of such a column, served before
    // that change, leaves the company's value, while its own change of
    // another such column is taken; served after the change, or the same
    // notebook again, its value is taken. Each change is recorded with its
    // equipment, and a value sent as it stands (the region) is no change.
    void staleCopyKeepsAColleaguesChange_data()
    {
        QTest::addColumn<qint64>("segundo"); // the second send's equipment
        QTest::addColumn<bool>("servidoDepois"); // served again after the first send
        QTest::addColumn<QString>("cnpj"); // in the second send
        QTest::addColumn<QString>("esperada"); // CNPJ and TP_SEXO at the company
        QTest::addColumn<QString>("alteradas"); // the changes recorded
        QTest::newRow("a stale copy leaves the colleague's change")
            << qint64(82) << false << u"CNPJ 0"_s << u"CNPJ B|F"_s << u"CNPJ 81;TP_SEXO 82"_s;
        QTest::newRow("both changed it: the first to reach the company stays")
            << qint64(82) << false << u"CNPJ A"_s << u"CNPJ B|F"_s << u"CNPJ 81;TP_SEXO 82"_s;
        QTest::newRow("never served: stale")
            << qint64(83) << false << u"CNPJ 0"_s << u"CNPJ B|F"_s << u"CNPJ 81;TP_SEXO 83"_s;
        QTest::newRow("served after the change: the sender's value")
            << qint64(82) << true << u"CNPJ A"_s << u"CNPJ A|F"_s << u"CNPJ 82;TP_SEXO 82"_s;
        QTest::newRow("the same notebook again")
            << qint64(81) << false << u"CNPJ A"_s << u"CNPJ A|F"_s << u"CNPJ 81;TP_SEXO 81"_s;
    }

    void staleCopyKeepsAColleaguesChange()
    {
        QFETCH(qint64, segundo);
        QFETCH(bool, servidoDepois);
        QFETCH(QString, cnpj);
        QFETCH(QString, esperada);
        QFETCH(QString, alteradas);
        static qint64 chave = 7800, transacao = 7950;
        ++chave;
        m_servidor->run(u"INSERT INTO CLIENTE (ID_PESSOA, ID_REGIAO, RAZAO_SOCIAL, CNPJ, TP_SEXO, ID_SINCRONISMO) "
                        u"VALUES (?, 10, 'RAZAO', 'CNPJ 0', 'M', 0)"_s,
                        { chave });
        auto cliente = conectar();
        const auto servir = [&](qint64 equipamento) {
            const QString acao = LocalizarTabelaSincronismo(MontarTabelasSincronismo(), u"CLIENTE"_s).ImportActionName;
            const auto sql
                = cliente->request(9000, { { u"ACTION_NAME"_s, acao }, { u"ID_EQUIPAMENTO"_s, equipamento } });
            QVERIFY(sql);
            cliente->openDataSet(
                sql->value(u"SQL").toString(), {}, [](auto &) {}, [](auto &) {});
        };
        servir(81);
        servir(82);
        const QStringList colunas{ u"ID_PESSOA"_s, u"ID_REGIAO"_s,        u"RAZAO_SOCIAL"_s,  u"CNPJ"_s,
                                   u"TP_SEXO"_s,   u"CAMPOS_ALTERADOS"_s, u"ID_SINCRONISMO"_s };
        const QString acao = u"Executar INSERIR CLIENTE 2.26"_s;
        const QString nada = u"NNNNNNNNNNN"_s;
        QCOMPARE(enviarTudo(*cliente, 81, ++transacao,
                            { { acao, colunas, { { chave, 10, u"RAZAO"_s, u"CNPJ B"_s, u"M"_s, nada, -1 } } } }),
                 u"OK"_s);
        if (servidoDepois)
            servir(82);
        QCOMPARE(enviarTudo(*cliente, segundo, ++transacao,
                            { { acao, colunas, { { chave, 10, u"RAZAO"_s, cnpj, u"F"_s, nada, -1 } } } }),
                 u"OK"_s);
        QCOMPARE(valor(u"SELECT CNPJ || '|' || TP_SEXO FROM CLIENTE WHERE ID_PESSOA = %1"_s.arg(chave)).toString(),
                 esperada);
        QCOMPARE(valor(u"SELECT LIST(ALTERADA, ';') FROM (SELECT TRIM(DS_COLUNA) || ' ' || ID_EQUIPAMENTO AS "
                       u"ALTERADA FROM SERVIDOR_COLUNA_ALTERADA WHERE DS_TABELA = 'CLIENTE' AND ID_CHAVE = %1 "
                       u"ORDER BY DS_COLUNA)"_s.arg(chave))
                     .toString(),
                 alteradas);
    }

    void editOrClashByWhatWasServed_data()
    {
        QTest::addColumn<int>("servida"); // 0 never, 1 whole, 2 cut short, 3 asked without the equipment,
                                          // 4 asked by another user naming the equipment
        QTest::addColumn<bool>("edicao");
        QTest::newRow("never served: a clash") << 0 << false;
        QTest::newRow("served whole after the key: an edit") << 1 << true;
        QTest::newRow("the rows cut short: not served") << 2 << false;
        QTest::newRow("asked for without the equipment: not counted") << 3 << false;
        QTest::newRow("asked for by another user: not counted") << 4 << false;
    }

    // Another device's client key is an edit only once its table was served
    // whole to the sender's user and equipment, its SQL request naming the equipment.
    void editOrClashByWhatWasServed()
    {
        QFETCH(int, servida);
        QFETCH(bool, edicao);
        const qint64 chave = -7740 - servida;
        const qint64 equipamento = 50 + servida;
        auto primeiro = conectar();
        auto segundo = conectar();
        const QStringList colunas{ u"ID_PESSOA"_s, u"RAZAO_SOCIAL"_s, u"ID_REGIAO"_s };
        const QString cliente = u"Executar INSERIR CLIENTE 2.26"_s;
        QCOMPARE(enviarTudo(*primeiro, 40, 400 + servida, { { cliente, colunas, { { chave, u"PRIMEIRO"_s, 10 } } } }),
                 u"OK"_s);
        if (servida > 0) {
            const QString acao = LocalizarTabelaSincronismo(MontarTabelasSincronismo(), u"CLIENTE"_s).ImportActionName;
            Wire::Params pedido{ { u"ACTION_NAME"_s, acao } };
            if (servida != 3)
                pedido.add(u"ID_EQUIPAMENTO"_s, equipamento);
            auto outro = servida == 4 ? conectar(u"OUTRO"_s, u"OUTRA"_s) : nullptr;
            TMiddlewareClient &baixa = outro ? *outro : *segundo;
            const auto sql = baixa.request(9000, pedido);
            QVERIFY(sql);
            m_servidor->setFaultHandler([servida](const TStandInRequest &r) {
                TStandInFault falha;
                if (servida == 2 && r.path == u"/consulta")
                    falha.kind = TStandInFault::DropAfter;
                return falha;
            });
            const auto restaurar = qScopeGuard([this] { m_servidor->setFaultHandler({}); });
            try {
                baixa.openDataSet(
                    sql->value(u"SQL").toString(), {}, [](auto &) {}, [](auto &) {});
                QVERIFY(servida != 2);
            } catch (const Exception &) {
                QCOMPARE(servida, 2);
            }
        }
        const QString resposta = enviarTudo(*segundo, equipamento, 500 + servida,
                                            { { cliente, colunas, { { chave, u"SEGUNDO"_s, 10 } } } });
        QCOMPARE(resposta == u"OK", edicao);
        QCOMPARE(valor(u"SELECT RAZAO_SOCIAL FROM CLIENTE WHERE ID_PESSOA = %1"_s.arg(chave)).toString(),
                 edicao ? u"SEGUNDO"_s : u"PRIMEIRO"_s);
    }

    // A transaction belongs to the user and equipment that started it:
    // another user's start, finish or check under the same equipment and
    // number neither sets, clears nor answers for it.
    void transactionOfItsUserOnly()
    {
        auto demo = conectar();
        auto outro = conectar(u"OUTRO"_s, u"OUTRA"_s);
        const auto verificar = [](TMiddlewareClient &cliente, qint64 equipamento, qint64 transacao) {
            const auto r = cliente.request(9004,
                                           { { u"ACTION_NAME"_s, u"Verificar TRANSACAO"_s },
                                             { u"${PID_EQUIPAMENTO}"_s, equipamento },
                                             { u"${PID_SINCRONISMO}"_s, transacao } });
            return r ? r->value(u"RESPOSTA").toString() : cliente.lastError();
        };
        // Another user finishes an empty send under DEMO's equipment and number.
        QCOMPARE(iniciar(*demo, 77, 7701), u"OK"_s);
        QCOMPARE(enviarTudo(*outro, 77, 7701, {}), u"OK"_s);
        QCOMPARE(verificar(*outro, 77, 7701), u"OK"_s);
        QCOMPARE(verificar(*demo, 77, 7701), u"NÃO"_s);
        // DEMO's own send finishes as his (started again: its "NÃO" let the one started go); the
        // other's start of the same number clears nothing of it.
        QCOMPARE(iniciar(*demo, 77, 7701), u"OK"_s);
        QCOMPARE(enviar(*demo, 77, u"Executar INSERIR CLIENTE 2.26"_s, { u"ID_PESSOA"_s, u"ID_REGIAO"_s },
                        { { -8771, 10 } }),
                 u"OK"_s);
        QCOMPARE(finalizar(*demo, 77, 7701), u"OK"_s);
        QCOMPARE(iniciar(*outro, 77, 7701), u"OK"_s);
        QCOMPARE(verificar(*demo, 77, 7701), u"OK"_s);
        QCOMPARE(verificar(*outro, 77, 7701), u"NÃO"_s);
        // Nor may the other finish DEMO's send started on the same equipment.
        QCOMPARE(iniciar(*demo, 77, 7702), u"OK"_s);
        QCOMPARE(finalizar(*outro, 77, 7702), u"Transação não iniciada."_s);
        QCOMPARE(finalizar(*demo, 77, 7702), u"OK"_s);
        QCOMPARE(verificar(*demo, 77, 7702), u"OK"_s);
        QCOMPARE(verificar(*outro, 77, 7702), u"NÃO"_s);
    }

    // A file made before transactions and servings kept their user gains
    // the column (and the sends' moment and indexes) at open; its older
    // rows answer for their equipment.
    void olderFileGainsTheUser()
    {
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(u"antigo.fdb"_s);
        {
            TStandInServer antigo(arquivo);
            for (const QString &sql :
                 { u"DROP INDEX SERVIDOR_TABELA_SERVIDA_UK"_s, u"ALTER TABLE SERVIDOR_TABELA_SERVIDA DROP ID_USUARIO"_s,
                   u"ALTER TABLE SERVIDOR_TABELA_SERVIDA ADD PRIMARY KEY (ID_EQUIPAMENTO, DS_TABELA)"_s,
                   u"DROP INDEX SERVIDOR_TRANSACAO_USUARIO"_s, u"DROP INDEX SERVIDOR_TRANSACAO_NUMERO"_s,
                   u"ALTER TABLE SERVIDOR_TRANSACAO DROP NR_MOMENTO"_s,
                   u"ALTER TABLE SERVIDOR_TRANSACAO DROP ID_USUARIO"_s,
                   u"INSERT INTO SERVIDOR_TRANSACAO (ID_EQUIPAMENTO, ID_SINCRONISMO) VALUES (61, 601)"_s,
                   u"INSERT INTO SERVIDOR_TABELA_SERVIDA (ID_EQUIPAMENTO, DS_TABELA, NR_MOMENTO) "
                   u"VALUES (61, 'CLIENTE', 5)"_s,
                   u"INSERT INTO USUARIO (ID_USUARIO, LOGIN, NOME, SENHA) VALUES (1, 'DEMO', 'Demo', 'DEMO')"_s })
                antigo.run(sql);
        }
        TStandInServer servidor(arquivo);
        FbTransaction leitura(servidor.database());
        QCOMPARE(queryValue(leitura,
                            u"SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$FIELD_NAME = 'ID_USUARIO' "
                            u"AND RDB$RELATION_NAME IN ('SERVIDOR_TRANSACAO', 'SERVIDOR_TABELA_SERVIDA')"_s)
                     .toLongLong(),
                 2);
        QCOMPARE(
            queryValue(leitura, u"SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$RELATION_NAME = 'SERVIDOR_TRANSACAO'"_s)
                .toLongLong(),
            2);
        QCOMPARE(queryValue(leitura,
                            u"SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$RELATION_NAME = "
                            u"'SERVIDOR_TABELA_SERVIDA' AND RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"_s)
                     .toLongLong(),
                 0);
        leitura.commit();
        QVERIFY(servidor.listen() != 0);
        TMiddlewareClient cliente;
        cliente.setServer(u"127.0.0.1"_s, servidor.port());
        QCOMPARE(cliente.login(u"DEMO"_s, u"DEMO"_s, u"teste"_s), TMiddlewareClient::LoginResult::Accepted);
        const auto r = cliente.request(9004,
                                       { { u"ACTION_NAME"_s, u"Verificar TRANSACAO"_s },
                                         { u"${PID_EQUIPAMENTO}"_s, 61 },
                                         { u"${PID_SINCRONISMO}"_s, 601 } });
        QVERIFY(r);
        QCOMPARE(r->value(u"RESPOSTA").toString(), u"OK"_s);
    }

    // A message another device made, with its own keys: its recipient,
    // served the recipients' rows, sends its row's read marks back, and
    // they are taken, not refused as a clash.
    void recipientMarksAMessageOfAnotherDevice()
    {
        auto remetente = conectar();
        auto destinatario = conectar(u"OUTRO"_s, u"OUTRA"_s);
        const QStringList colunasDestino{ u"ID_MENSAGEMDESTINO"_s, u"ID_MENSAGEM"_s, u"ID_DESTINATARIO"_s,
                                          u"BO_LIDA"_s };
        QCOMPARE(
            enviarTudo(*remetente, 62, 620,
                       { { u"Executar INSERIR MENSAGEM"_s,
                           { u"ID_MENSAGEM"_s, u"ASSUNTO"_s, u"ID_REMETENTE"_s },
                           { { -7750, u"OLA"_s, 1 } } },
                         { u"Executar INSERIR MENSAGEMDESTINO"_s, colunasDestino, { { -7751, -7750, 2, u"N"_s } } } }),
            u"OK"_s);
        const auto sql = destinatario->request(
            9000, { { u"ACTION_NAME"_s, u"Buscar MENSAGENSDESTINOS"_s }, { u"ID_EQUIPAMENTO"_s, qint64(63) } });
        QVERIFY(sql);
        int linhas = 0;
        destinatario->openDataSet(
            sql->value(u"SQL").toString(), {}, [](auto &) {}, [&](auto &) { ++linhas; });
        QVERIFY(linhas > 0);
        QCOMPARE(
            enviarTudo(*destinatario, 63, 630,
                       { { u"Executar INSERIR MENSAGEMDESTINO"_s, colunasDestino, { { -7751, -7750, 2, u"S"_s } } } }),
            u"OK"_s);
        QCOMPARE(valor(u"SELECT BO_LIDA FROM MENSAGEM_DESTINO WHERE ID_MENSAGEMDESTINO = -7751"_s).toString(), u"S"_s);
    }

    // A cached reply answers only its session, and only until its
    // transaction is over; a login is never answered from the cache.
    void replyCacheAuthenticatesFirst()
    {
        const quint16 porta = m_servidor->port();
        const Resposta entrada = postar(porta, u"/login"_s, login(u"DEMO"_s, u"DEMO"_s), Compactado, {}, "p-login");
        QCOMPARE(entrada.status, 200);
        const QByteArray token = Wire::decodeMap(entrada.corpo).value(u"token"_s).toString().toLatin1();
        // The same X-Pedido: with a wrong password, or without a token.
        const Resposta copia = postar(porta, u"/login"_s, login(u"DEMO"_s, u"ERRADA"_s), Compactado, {}, "p-login");
        QCOMPARE(copia.status, 403);
        QVERIFY(!copia.corpo.contains(token));
        const QByteArray rota = Wire::encodeRequest(9004, { { u"ACTION_NAME"_s, u"Verificar ROTA"_s } });
        QCOMPARE(postar(porta, u"/pedido"_s, rota, Compactado, token, "p-rota").status, 200);
        QCOMPARE(postar(porta, u"/pedido"_s, rota, Compactado, {}, "p-rota").status, 401);
        QCOMPARE(postar(porta, u"/pedido"_s, rota, Compactado, "outro", "p-rota").status, 401);

        // Resent in its transaction: answered from the cache; after the next one began: handled afresh.
        m_servidor->clearRequests();
        QCOMPARE(postar(porta, u"/pedido"_s, rota, Compactado, token, "p-rota").status, 200);
        QCOMPARE(m_servidor->requests().size(), 0);
        const QByteArray inicio = Wire::encodeRequest(9001,
                                                      { { u"ACTION_NAME"_s, u"Iniciar TRANSACAO 2.21"_s },
                                                        { u"${PID_EQUIPAMENTO}"_s, 8 },
                                                        { u"${PID_SINCRONISMO}"_s, 80 } });
        QCOMPARE(postar(porta, u"/pedido"_s, inicio, Compactado, token, "p-inicio").status, 200);
        QCOMPARE(postar(porta, u"/pedido"_s, rota, Compactado, token, "p-rota").status, 200);
        QCOMPARE(m_servidor->codedRequests(),
                 QStringList({ u"9001 Iniciar TRANSACAO 2.21"_s, u"9004 Verificar ROTA"_s }));
        // Another request under a used number is handled, not answered with the earlier reply.
        m_servidor->clearRequests();
        const QByteArray limpar = Wire::encodeRequest(9003, {});
        QCOMPARE(postar(porta, u"/pedido"_s, limpar, Compactado, token, "p-rota").status, 200);
        QCOMPARE(m_servidor->codedRequests(), QStringList{ u"9003"_s });
        // The cache keeps the latest replies only: the oldest, resent, is handled afresh.
        for (int i = 0; i <= TStandInServer::MaxCachedReplies; ++i)
            QCOMPARE(postar(porta, u"/pedido"_s, rota, Compactado, token, "p-" + QByteArray::number(i)).status, 200);
        m_servidor->clearRequests();
        QCOMPARE(postar(porta, u"/pedido"_s, rota, Compactado, token, "p-0").status, 200);
        QCOMPARE(postar(porta, u"/pedido"_s, rota, Compactado, token,
                        "p-" + QByteArray::number(TStandInServer::MaxCachedReplies))
                     .status,
                 200);
        QCOMPARE(m_servidor->codedRequests(), QStringList{ u"9004 Verificar ROTA"_s });
        // What a request sent is not kept in its record.
        auto cliente = conectar();
        QCOMPARE(iniciar(*cliente, 9, 90), u"OK"_s);
        QCOMPARE(enviar(*cliente, 9, u"Executar INSERIR CLIENTE 2.26"_s, { u"ID_PESSOA"_s, u"ID_REGIAO"_s },
                        { { 8601, 10 } }),
                 u"OK"_s);
        QVERIFY(m_servidor->requests().last().params.value(u"DATASET").toByteArray().isEmpty());
    }

    // Wrong tries are answered later, never refused: past the free ones of
    // a name from an address (2) and of an address (10), the first waits
    // 10 s, each next twice as long, in line after the tries before it of
    // the address and of the name from it. A correct password is answered
    // at once, whatever the address's count, and clears its name's count,
    // not the address's. The clock is fixed: every try is at one moment, as
    // parallel ones are. Each try: "name|password|address|status|wait ms".
    void wrongTriesWaitInLine_data()
    {
        QTest::addColumn<QStringList>("tentativas");
        const QString longo(3900, u'D');
        QTest::newRow("a name's mistakes, then its password")
            << QStringList{ u"DEMO|X|A|403|0"_s, u"DEMO|Y|A|403|0"_s, u"DEMO|Z|A|403|10000"_s, u"DEMO|W|A|403|30000"_s,
                            u"DEMO|DEMO|A|200|0"_s,
                            // its count cleared; the address's tries still in line
                            u"DEMO|V|A|403|30000"_s, u"DEMO|X|B|403|0"_s };
        QTest::newRow("typed otherwise, one name") << QStringList{ u"DEMO|X|A|403|0"_s, u" demo|Y|A|403|0"_s,
                                                                   u"Demo  |Z|A|403|10000"_s, u"demo|DEMO|A|200|0"_s };
        QStringList estranho;
        for (int i = 0; i < 10; ++i)
            estranho += u"NINGUEM%1|X|A|403|0"_s.arg(i);
        estranho += QStringList{ u"NINGUEM10|X|A|403|10000"_s,
                                 // the team behind the same address
                                 u"DEMO|DEMO|A|200|0"_s, u"OUTRO|OUTRA|A|200|0"_s,
                                 // a holder of an account has not cleared the address's count
                                 u"NINGUEM11|X|A|403|30000"_s, u"DEMO|X|A|403|70000"_s,
                                 // elsewhere, nothing
                                 u"NINGUEM12|X|B|403|0"_s };
        QTest::newRow("an outsider behind the team's address") << estranho;
        QStringList semUsuario;
        for (int i = 0; i < 10; ++i)
            semUsuario += (i % 2 ? longo : u"DEMO\u4E2D"_s) + u"|X|A|403|0"_s;
        semUsuario += QStringList{ longo + u"|X|A|403|10000"_s, u"DEMO|DEMO|A|200|0"_s };
        QTest::newRow("names no user can have: counted for the address") << semUsuario;
        QStringList linha;
        for (int i = 0; i < 8; ++i)
            linha += u"DEMO|X|A|403|%1"_s.arg(std::min(i < 2 ? 0 : (10000 << (i - 1)) - 10000, 120000));
        QTest::newRow("the line reaches two minutes at most") << linha;
    }
    void wrongTriesWaitInLine()
    {
        QFETCH(QStringList, tentativas);
        const Clock::Fixed relogio(QDateTime(QDate(2026, 5, 4), QTime(10, 0)));
        TStandInLogins logins(m_servidor->database());
        TStandInServer::LoginLimits limites;
        limites.wrongWaitMs = 10000;
        logins.setLimits(limites);
        for (const QString &tentativa : tentativas) {
            const QStringList campos = tentativa.split(u'|');
            std::optional<TStandInLogins::Outcome> resultado;
            logins.login(login(campos[0], campos[1]), campos[2], false,
                         [&resultado](const TStandInLogins::Outcome &outcome) { resultado = outcome; });
            QTRY_VERIFY(resultado.has_value());
            const int espera = campos[4].toInt();
            const QString visto
                = u"%1: %2, %3 ms"_s.arg(tentativa.left(40)).arg(resultado->status).arg(resultado->delayMs);
            QVERIFY2(resultado->status == campos[3].toInt(), qPrintable(visto));
            // An unknown name waits as long as a verification would, no more.
            QVERIFY2(espera > 0 ? resultado->delayMs == espera : resultado->delayMs < limites.wrongWaitMs,
                     qPrintable(visto));
        }
    }

    // Wrong logins of names no user can have (longer than the column)
    // are kept for their address alone, however many.
    void namesNoUserCanHaveKeptByAddress()
    {
        TStandInLogins logins(m_servidor->database());
        int respondidos = 0;
        for (int i = 0; i < 20; ++i)
            logins.login(login(QString(3900, QChar(u'A' + i)), u"X"_s), u"127.0.0.9"_s, false,
                         [&respondidos](const TStandInLogins::Outcome &) { ++respondidos; });
        QTRY_COMPARE(respondidos, 20);
        QCOMPARE(logins.failuresKept(), 1);
    }

    // A company database that keeps verifiers: the password opens, the
    // verifier itself does not.
    void storedVerifierChecked()
    {
        const QString verificador = PasswordVerifier::make(u"CIFRADA"_s);
        m_servidor->run(u"INSERT INTO USUARIO (ID_USUARIO, LOGIN, NOME, SENHA) VALUES (3, 'CIFRADO', 'C', ?)"_s,
                        { verificador });
        QCOMPARE(postar(m_servidor->port(), u"/login"_s, login(u"CIFRADO"_s, u"CIFRADA"_s)).status, 200);
        QCOMPARE(postar(m_servidor->port(), u"/login"_s, login(u"CIFRADO"_s, verificador)).status, 403);
        QCOMPARE(postar(m_servidor->port(), u"/login"_s, login(u"CIFRADO"_s, u"cifrada"_s)).status, 403);
    }

    // A user's password never travels in rows: the encoded rows hold no
    // password, kept plain or not, and the one verifier they carry is the
    // synchronising user's (a region user's or an office user's, who reads
    // every region's users).
    void passwordsTravelAsVerifiers_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("senha");
        QTest::newRow("region user") << u"VIZINHO"_s << u"SEGREDO-CLARO"_s;
        QTest::newRow("office user") << u"ESCRITORIO"_s << u"SEGREDO-SEDE"_s;
    }
    void passwordsTravelAsVerifiers()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, senha);
        m_servidor->run(u"INSERT INTO USUARIO (ID_USUARIO, LOGIN, NOME, SENHA) VALUES (4, 'VIZINHO', 'V', ?)"_s,
                        { u"SEGREDO-CLARO"_s });
        m_servidor->run(u"INSERT INTO USUARIO (ID_USUARIO, LOGIN, NOME, SENHA) VALUES (6, 'ESCRITORIO', 'E', ?)"_s,
                        { u"SEGREDO-SEDE"_s });
        m_servidor->setUserRegion(4, 10);
        const auto remover = qScopeGuard([this] {
            m_servidor->run(u"DELETE FROM SERVIDOR_USUARIO_REGIAO WHERE ID_USUARIO = 4"_s);
            m_servidor->run(u"DELETE FROM USUARIO WHERE ID_USUARIO IN (4, 6)"_s);
        });
        const QByteArray token = Wire::decodeMap(postar(m_servidor->port(), u"/login"_s, login(usuario, senha)).corpo)
                                     .value(u"token"_s)
                                     .toByteArray();
        QVERIFY(!token.isEmpty());
        const Wire::Params sql = Wire::decodeParams(
            postar(m_servidor->port(), u"/pedido"_s,
                   Wire::encodeRequest(9000, { { u"ACTION_NAME"_s, u"Buscar USUARIOS 1.0.0.47"_s } }), Compactado,
                   token)
                .corpo);
        const Resposta linhas = postar(m_servidor->port(), u"/consulta"_s,
                                       Wire::encodeQuery(sql.value(u"SQL").toString(), {}), Compactado, token);
        QCOMPARE(linhas.status, 200);
        QVERIFY(!linhas.corpo.contains("SEGREDO"));

        Wire::DataSetReader leitor(linhas.corpo);
        qsizetype login = -1, coluna = -1;
        for (qsizetype i = 0; i < leitor.columns().size(); ++i) {
            login = leitor.columns()[i].name == u"LOGIN" ? i : login;
            coluna = leitor.columns()[i].name == u"SENHA" ? i : coluna;
        }
        QStringList logins, comSenha;
        QVariantList linha;
        while (leitor.next(linha)) {
            logins += linha.value(login).toString();
            if (!linha.value(coluna).isNull())
                comSenha += linha.value(login).toString();
            if (linha.value(login).toString() == usuario)
                QVERIFY(PasswordVerifier::verify(senha, linha.value(coluna).toString()));
        }
        QVERIFY(logins.contains(u"DEMO"_s) && logins.contains(u"VIZINHO"_s));
        QCOMPARE(comSenha, QStringList{ usuario });
    }

    // One user on two devices: each device's transaction stands alone.
    void oneUserTwoDevices()
    {
        auto primeiro = conectar();
        auto segundo = conectar();
        QCOMPARE(iniciar(*primeiro, 101, 1001), u"OK"_s);
        QCOMPARE(iniciar(*segundo, 102, 1002), u"OK"_s);
        const QStringList colunas{ u"ID_PESSOA"_s, u"ID_REGIAO"_s };
        QCOMPARE(enviar(*primeiro, 101, u"Executar INSERIR CLIENTE 2.26"_s, colunas, { { -8701, 10 } }), u"OK"_s);
        QCOMPARE(enviar(*segundo, 102, u"Executar INSERIR CLIENTE 2.26"_s, colunas, { { -8702, 10 } }), u"OK"_s);
        // The second device's clearing leaves the first one's transaction alone.
        QVERIFY(segundo->request(9003, {}));
        QCOMPARE(iniciar(*segundo, 102, 1003), u"OK"_s);
        QCOMPARE(enviar(*segundo, 102, u"Executar INSERIR CLIENTE 2.26"_s, colunas, { { -8703, 10 } }), u"OK"_s);
        QCOMPARE(finalizar(*primeiro, 101, 1001), u"OK"_s);
        QCOMPARE(finalizar(*segundo, 102, 1003), u"OK"_s);
        QCOMPARE(valor(u"SELECT COUNT(*) FROM CLIENTE WHERE ID_PESSOA IN (-8701, -8702, -8703)"_s).toLongLong(), 2);
    }

    // With a certificate and key the server speaks HTTPS only; a client
    // that trusts the certificate logs in.
    void httpsRoundTrip()
    {
        if (!certificado())
            QSKIP("openssl could not make a certificate");
        const auto &[certificado, chave] = *m_certificado;

        TStandInServer seguro(m_pasta.filePath(u"servidor.fdb"_s));
        QVERIFY_THROWS_EXCEPTION(Exception, seguro.setTls("nada", chave));
        seguro.setTls(certificado, chave);
        QVERIFY(seguro.listen() != 0);

        QSslConfiguration antes = QSslConfiguration::defaultConfiguration();
        QSslConfiguration confiada = antes;
        confiada.addCaCertificates(QSslCertificate::fromData(certificado, QSsl::Pem));
        QSslConfiguration::setDefaultConfiguration(confiada);
        TMiddlewareClient cliente;
        cliente.setTimeout(10000);
        cliente.setServer(u"https://127.0.0.1:%1"_s.arg(seguro.port()), seguro.port());
        const auto resultado = cliente.login(u"DEMO"_s, u"DEMO"_s, u"teste"_s);
        QSslConfiguration::setDefaultConfiguration(antes);
        QVERIFY2(resultado == TMiddlewareClient::LoginResult::Accepted, qPrintable(cliente.lastError()));
        QCOMPARE(receber(cliente, u"Buscar ROTAS"_s).size(), 1);

        // Plain HTTP to the same port gets no reply.
        TMiddlewareClient simples;
        simples.setTimeout(3000);
        simples.setServer(u"127.0.0.1"_s, seguro.port());
        QVERIFY(simples.login(u"DEMO"_s, u"DEMO"_s, u"teste"_s) != TMiddlewareClient::LoginResult::Accepted);
        // Untrusted, the certificate is refused.
        TMiddlewareClient desconfiado;
        desconfiado.setTimeout(10000);
        desconfiado.setServer(u"https://127.0.0.1:%1"_s.arg(seguro.port()), seguro.port());
        QVERIFY(desconfiado.login(u"DEMO"_s, u"DEMO"_s, u"teste"_s) != TMiddlewareClient::LoginResult::Accepted);
    }

    // Two invoices of one NOTAFISC in two regions: their colour lines go to
    // neither region; a number of one region's invoices alone goes to it.
    void colourLinesOfAnInvoiceNumberOfTwoRegions()
    {
        m_servidor->run(
            u"INSERT INTO NOTAFISCALSAIDA (ID_NOTAFISCALSAIDA, NOTAFISC, ID_REGIAO) VALUES (9601, 96001, 10)"_s);
        m_servidor->run(
            u"INSERT INTO NOTAFISCALSAIDA (ID_NOTAFISCALSAIDA, NOTAFISC, ID_REGIAO) VALUES (9602, 96001, 20)"_s);
        m_servidor->run(
            u"INSERT INTO NOTAFISCALSAIDA (ID_NOTAFISCALSAIDA, NOTAFISC, ID_REGIAO) VALUES (9603, 96002, 10)"_s);
        m_servidor->run(u"INSERT INTO NOTAFISCALSAIDACOR (ID_NOTAFISCALSAIDACOR, NOTAFISC) VALUES (9611, 96001)"_s);
        m_servidor->run(u"INSERT INTO NOTAFISCALSAIDACOR (ID_NOTAFISCALSAIDACOR, NOTAFISC) VALUES (9612, 96002)"_s);
        const auto restaurar = qScopeGuard([this] {
            m_servidor->run(u"DELETE FROM NOTAFISCALSAIDACOR WHERE ID_NOTAFISCALSAIDACOR IN (9611, 9612)"_s);
            m_servidor->run(u"DELETE FROM NOTAFISCALSAIDA WHERE ID_NOTAFISCALSAIDA IN (9601, 9602, 9603)"_s);
        });
        const auto linhas = [this](const QString &usuario, const QString &senha) {
            auto cliente = conectar(usuario, senha);
            QSet<qint64> ids;
            for (const QVariantMap &linha : receber(*cliente, u"Buscar NOTA FISCAL SAIDA COR"_s))
                ids.insert(linha.value(u"ID_NOTAFISCALSAIDACOR"_s).toLongLong());
            return ids;
        };
        const QSet<qint64> dez = linhas(u"DEMO"_s, u"DEMO"_s);
        const QSet<qint64> vinte = linhas(u"OUTRO"_s, u"OUTRA"_s);
        QVERIFY(dez.contains(9612));
        QVERIFY(!dez.contains(9611));
        QVERIFY(!vinte.contains(9611) && !vinte.contains(9612));
    }

    // A send that leaves a NOT NULL column empty is refused with 400 in
    // Portuguese naming the table and the column; the engine's text and
    // statement stay in the server's log; nothing of the send is written.
    void notNullRefusedInPortuguese()
    {
        auto cliente = conectar();
        const QString resposta = enviarTudo(*cliente, 131, 1301,
                                            { { u"Executar INSERIR COMPOSICAO CARGA"_s,
                                                { u"ID_COMPOSICAOCARGA"_s, u"ID_EMPRESA"_s, u"ID_REGIAO"_s },
                                                { { -8951, QVariant(), 10 } } } });
        QCOMPARE(resposta,
                 u"Envio recusado: o campo ID_EMPRESA da tabela \"Composição de carga\" é obrigatório e "
                 u"veio vazio."_s);
        QVERIFY(cliente->replied());
        for (const QString &motor : { u"ISC"_s, u"INSERT"_s, u"STATEMENT"_s, u"validation"_s })
            QVERIFY2(!resposta.contains(motor, Qt::CaseInsensitive), qPrintable(resposta));
        QCOMPARE(valor(u"SELECT COUNT(*) FROM COMPOSICAOCARGA WHERE ID_COMPOSICAOCARGA = -8951"_s).toLongLong(), 0);
        // The same send with the column filled goes through.
        QCOMPARE(enviarTudo(*cliente, 131, 1302,
                            { { u"Executar INSERIR COMPOSICAO CARGA"_s,
                                { u"ID_COMPOSICAOCARGA"_s, u"ID_EMPRESA"_s, u"ID_REGIAO"_s },
                                { { -8951, 1, 10 } } } }),
                 u"OK"_s);
    }

    // A value its column cannot hold is refused before any statement runs,
    // naming the table's caption, the column (by its caption where a screen
    // shows it) and its limit, and the row by its key; nothing of the engine
    // reaches the client, nothing is written.
    void hostileValuesRefused_data()
    {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QStringList>("colunas");
        QTest::addColumn<QVariantList>("linha");
        QTest::addColumn<QString>("texto");
        const QString cliente = u"Executar INSERIR CLIENTE 2.26"_s;
        const QString item = u"Executar INSERIR PEDIDO ITEM 2.29"_s;
        const QStringList colunasCliente{ u"ID_PESSOA"_s, u"ID_REGIAO"_s, u"RAZAO_SOCIAL"_s };
        const QStringList colunasItem{ u"ID_PEDIDO_ITEM"_s, u"ID_PEDIDO"_s, u"QT_PRODUTO"_s };
        const QString razao = u"Envio recusado: o campo RAZAO_SOCIAL da tabela \"Cliente\" %1."_s;
        const QString quantidade = u"Envio recusado: o campo \"Quantidade\" da tabela \"Item do Pedido\" %1."_s;
        QTest::newRow("razão social de 10.000 caracteres")
            << cliente << colunasCliente << QVariantList{ 8761, 10, QString(10000, u'A') }
            << razao.arg(u"aceita no máximo 250 caracteres"_s);
        QTest::newRow("razão social fora do Windows-1252")
            << cliente << colunasCliente << QVariantList{ 8761, 10, u"LOJA \u4E2D"_s }
            << razao.arg(u"aceita só caracteres do Windows-1252"_s);
        QTest::newRow("protocolo de 10.000 caracteres")
            << u"Executar INSERIR PEDIDO 1.0.0.43"_s << QStringList{ u"ID_PEDIDO"_s, u"ID_REGIAO"_s, u"NR_PROTOCOLO"_s }
            << QVariantList{ 8762, 10, QString(10000, u'9') }
            << u"Envio recusado: o campo NR_PROTOCOLO da tabela \"Pedido\" aceita no máximo 250 caracteres."_s;
        QTest::newRow("quantidade 1e20") << item << colunasItem << QVariantList{ 8763, 9202, 1e20 }
                                         << quantidade.arg(u"aceita números de no máximo 6 dígitos antes da vírgula"_s);
        QTest::newRow("quantidade 1000000")
            << item << colunasItem << QVariantList{ 8763, 9202, 1000000 }
            << quantidade.arg(u"aceita números de no máximo 6 dígitos antes da vírgula"_s);
        QTest::newRow("quantidade NaN") << item << colunasItem
                                        << QVariantList{ 8763, 9202, std::numeric_limits<double>::quiet_NaN() }
                                        << quantidade.arg(u"aceita só números"_s);
        QTest::newRow("quantidade inf") << item << colunasItem
                                        << QVariantList{ 8763, 9202, std::numeric_limits<double>::infinity() }
                                        << quantidade.arg(u"aceita só números"_s);
        QTest::newRow("quantidade \"12,5abc\"") << item << colunasItem << QVariantList{ 8763, 9202, u"12,5abc"_s }
                                                << quantidade.arg(u"aceita só números"_s);
        QTest::newRow("quantidade 999999.995, 1000000.00 ao arredondar")
            << item << colunasItem << QVariantList{ 8763, 9202, 999999.995 }
            << quantidade.arg(u"aceita números de no máximo 6 dígitos antes da vírgula"_s);
        QTest::newRow("quantidade 9e18, past 64 bits at two decimals")
            << item << colunasItem << QVariantList{ 8763, 9202, qint64(9000000000000000000) }
            << quantidade.arg(u"aceita números de no máximo 6 dígitos antes da vírgula"_s);
        QTest::newRow("quantidade \"1e5\"")
            << item << colunasItem << QVariantList{ 8763, 9202, u"1e5"_s } << quantidade.arg(u"aceita só números"_s);
        QTest::newRow("quantidade true") << item << colunasItem << QVariantList{ 8763, 9202, true }
                                         << quantidade.arg(u"aceita só números"_s);
        QTest::newRow("razão social true")
            << cliente << colunasCliente << QVariantList{ 8761, 10, true } << razao.arg(u"aceita só textos"_s);
        QTest::newRow("razão social com NUL") << cliente << colunasCliente << QVariantList{ 8761, 10, u"LOJA\u0000X"_s }
                                              << razao.arg(u"não aceita o caractere nulo"_s);
        QTest::newRow("razão social em bytes com NUL")
            << cliente << colunasCliente << QVariantList{ 8761, 10, QByteArray("LOJA\0X", 6) }
            << razao.arg(u"não aceita o caractere nulo"_s);
        QTest::newRow("razão social em bytes fora do Windows-1252")
            << cliente << colunasCliente << QVariantList{ 8761, 10, QByteArray("LOJA \x81") }
            << razao.arg(u"aceita só caracteres do Windows-1252"_s);
        QTest::newRow("razão social com BEL") << cliente << colunasCliente << QVariantList{ 8761, 10, u"LOJA\u0007X"_s }
                                              << razao.arg(u"não aceita caracteres de controle"_s);
        const QStringList colunasCadastro{ u"ID_PESSOA"_s, u"ID_REGIAO"_s, u"DT_CADASTRO"_s };
        QTest::newRow("cadastro às 25:00")
            << cliente << colunasCadastro << QVariantList{ 8761, 10, u"2026-12-17T25:00:00"_s }
            << u"Envio recusado: o campo DT_CADASTRO da tabela \"Cliente\" aceita só datas."_s;
        const QString cadastro = u"Envio recusado: o campo DT_CADASTRO da tabela \"Cliente\" aceita só datas de "
                                 u"01/01/0001 a 31/12/9999."_s;
        QTest::newRow("cadastro 31/12/9999 23:00 -12:00")
            << cliente << colunasCadastro
            << QVariantList{ 8761, 10, QDateTime(QDate(9999, 12, 31), QTime(23, 0), Qt::OffsetFromUTC, -12 * 3600) }
            << cadastro;
        QTest::newRow("cadastro 01/01/0001 00:30 +14:00")
            << cliente << colunasCadastro
            << QVariantList{ 8761, 10, QDateTime(QDate(1, 1, 1), QTime(0, 30), Qt::OffsetFromUTC, 14 * 3600) }
            << cadastro;
        QTest::newRow("70 kB em DS_ANEXO")
            << u"Executar INSERIR ANEXO"_s << QStringList{ u"ID_ANEXO"_s, u"ID_ATENDIMENTO"_s, u"DS_ANEXO"_s }
            << QVariantList{ 8764, m_atendimento, QString(70 * 1024, u'x') }
            << u"Envio recusado: o campo DS_ANEXO da tabela \"Anexo\" aceita no máximo 250 caracteres."_s;
    }
    void hostileValuesRefused()
    {
        QFETCH(QString, acao);
        QFETCH(QStringList, colunas);
        QFETCH(QVariantList, linha);
        QFETCH(QString, texto);
        auto cliente = conectar();
        QCOMPARE(iniciar(*cliente, 132, 1321), u"OK"_s);
        const auto resposta = enviarTabela(*cliente, 132, acao, colunas, { linha });
        QVERIFY(resposta);
        QCOMPARE(resposta->value(u"RESPOSTA").toString(), texto);
        QCOMPARE(resposta->value(u"CHAVE_"_s + colunas.first()), linha.first());
        QCOMPARE(finalizar(*cliente, 132, 1321), u"OK"_s);
        const QString tabela = tabelaDaAcao(acao);
        QCOMPARE(
            valor(u"SELECT COUNT(*) FROM %1 WHERE %2 = %3"_s.arg(tabela, colunas.first(), linha.first().toString()))
                .toLongLong(),
            0);
    }

    // The ordinary values beside those limits are taken, and stored as sent.
    void valuesBesideTheLimitsTaken_data()
    {
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QVariant>("enviado");
        QTest::addColumn<QString>("gravado");
        QTest::newRow("quantidade 999999.994") << u"QT_PRODUTO"_s << QVariant(999999.994) << u"999999.99"_s;
        QTest::newRow("quantidade \"-12.5\"") << u"QT_PRODUTO"_s << QVariant(u"-12.5"_s) << u"-12.50"_s;
        QTest::newRow("quantidade decimal")
            << u"QT_PRODUTO"_s << QVariant::fromValue(Numeric(99999999, 2)) << u"999999.99"_s;
        QTest::newRow("descrição em bytes do Windows-1252")
            << u"CD_PRODUTO"_s << QVariant(QByteArray("A\xC7\xC3O")) << u"AÇÃO"_s;
    }
    void valuesBesideTheLimitsTaken()
    {
        QFETCH(QString, coluna);
        QFETCH(QVariant, enviado);
        QFETCH(QString, gravado);
        m_servidor->run(u"DELETE FROM PEDIDO_ITEM WHERE ID_PEDIDO_ITEM = -8765"_s);
        auto cliente = conectar();
        static qint64 transacao = 1340;
        QCOMPARE(enviarTudo(*cliente, 134, ++transacao,
                            { { u"Executar INSERIR PEDIDO ITEM 2.29"_s,
                                { u"ID_PEDIDO_ITEM"_s, u"ID_PEDIDO"_s, coluna },
                                { { -8765, 9202, enviado } } } }),
                 u"OK"_s);
        QCOMPARE(valor(u"SELECT CAST(%1 AS VARCHAR(40)) FROM PEDIDO_ITEM WHERE ID_PEDIDO_ITEM = -8765"_s.arg(coluna))
                     .toString(),
                 gravado);
    }

    // Any other engine error is answered 500 with a generic text and an
    // id; the server's log holds the id beside the engine's words. Client
    // faults are 400 or 409, never 401 nor 500.
    void engineErrorAnsweredGenerically()
    {
        static QStringList avisos;
        avisos.clear();
        const QtMessageHandler anterior = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &texto) { avisos += texto; });
        const auto restaurar = qScopeGuard([&] {
            qInstallMessageHandler(anterior);
            m_servidor->run(u"ALTER TABLE COMPOSICAOCARGA DROP CONSTRAINT CK_CARGA_TESTE"_s);
        });
        m_servidor->run(u"ALTER TABLE COMPOSICAOCARGA ADD CONSTRAINT CK_CARGA_TESTE CHECK (ID_EMPRESA <> 99)"_s);
        auto cliente = conectar();
        const QString resposta = enviarTudo(*cliente, 133, 1331,
                                            { { u"Executar INSERIR COMPOSICAO CARGA"_s,
                                                { u"ID_COMPOSICAOCARGA"_s, u"ID_EMPRESA"_s, u"ID_REGIAO"_s },
                                                { { -8952, 99, 10 } } } });
        static const QRegularExpression generico(
            u"^Erro interno do servidor \\(ocorrência ([0-9A-F]+)\\): tente novamente; persistindo, informe o "
            u"suporte\\.$"_s);
        const QRegularExpressionMatch ocorrencia = generico.match(resposta);
        QVERIFY2(ocorrencia.hasMatch(), qPrintable(resposta));
        QCOMPARE(cliente->lastDetail().section(u": "_s, 1), u"código HTTP 500"_s);
        const QString id = ocorrencia.captured(1);
        QVERIFY(std::any_of(avisos.begin(), avisos.end(), [&](const QString &aviso) {
            return aviso.startsWith(u"Erro interno %1 em /pedido: "_s.arg(id)) && aviso.contains(u"CK_CARGA_TESTE"_s);
        }));

        // The client's own faults.
        const auto status = [&] { return cliente->lastDetail().section(u": "_s, 1); };
        QCOMPARE(finalizar(*cliente, 133, 9999), u"Transação não iniciada."_s);
        QCOMPARE(status(), u"código HTTP 409"_s);
        QVERIFY_THROWS_EXCEPTION(
            Exception,
            cliente->openDataSet(
                u"SELECT * FROM USUARIO"_s, {}, [](const QList<Wire::Column> &) {}, [](const QVariantList &) {}));
        QCOMPARE(cliente->lastError(), u"SQL não autorizado."_s);
        QCOMPARE(status(), u"código HTTP 400"_s);
        QVERIFY_THROWS_EXCEPTION(Exception, cliente->fetchBlob(u"USUARIO"_s, u"SENHA"_s, u"ID_USUARIO"_s, 1));
        QCOMPARE(cliente->lastError(), u"Conteúdo não disponível."_s);
        QCOMPARE(status(), u"código HTTP 400"_s);
    }

    // A token ends at logout, and after a long pause; the client logs in
    // again once and the send goes on in the same transaction.
    void logoutAndExpiry()
    {
        auto tempo = std::make_shared<qint64>(0);
        m_servidor->setSessionClock([tempo] { return *tempo; });
        m_servidor->setSessionIdleMs(60000);
        const auto restaurar = qScopeGuard([this] {
            m_servidor->setSessionClock([] { return qint64(0); });
            m_servidor->setSessionIdleMs(TStandInServer::DefaultSessionIdleMs);
        });
        const QByteArray rota = Wire::encodeRequest(9004, { { u"ACTION_NAME"_s, u"Verificar ROTA"_s } });
        const auto token = [this] {
            return Wire::decodeMap(postar(m_servidor->port(), u"/login"_s, login(u"DEMO"_s, u"DEMO"_s)).corpo)
                .value(u"token"_s)
                .toByteArray();
        };

        const QByteArray saiu = token();
        QCOMPARE(postar(m_servidor->port(), u"/pedido"_s, rota, Compactado, saiu).status, 200);
        QCOMPARE(postar(m_servidor->port(), u"/logout"_s, {}, Compactado, saiu).status, 200);
        QCOMPARE(postar(m_servidor->port(), u"/pedido"_s, rota, Compactado, saiu).status, 401);

        const QByteArray usado = token();
        *tempo += 59000;
        QCOMPARE(postar(m_servidor->port(), u"/pedido"_s, rota, Compactado, usado).status, 200);
        *tempo += 59000; // each use keeps it
        QCOMPARE(postar(m_servidor->port(), u"/pedido"_s, rota, Compactado, usado).status, 200);
        *tempo += 61000;
        QCOMPARE(postar(m_servidor->port(), u"/pedido"_s, rota, Compactado, usado).status, 401);

        TMiddlewareClient cliente;
        cliente.setServer(u"127.0.0.1"_s, m_servidor->port());
        cliente.setTimeout(10000);
        int logins = 0;
        bool aceita = true;
        cliente.setRelogin([&] {
            ++logins;
            return aceita
                && cliente.login(u"DEMO"_s, u"DEMO"_s, u"teste"_s) == TMiddlewareClient::LoginResult::Accepted;
        });
        QCOMPARE(cliente.login(u"DEMO"_s, u"DEMO"_s, u"teste"_s), TMiddlewareClient::LoginResult::Accepted);
        QCOMPARE(iniciar(cliente, 111, 1101), u"OK"_s);
        *tempo += 61000;
        QCOMPARE(enviar(cliente, 111, u"Executar INSERIR CLIENTE 2.26"_s, { u"ID_PESSOA"_s, u"ID_REGIAO"_s },
                        { { -8801, 10 } }),
                 u"OK"_s);
        QCOMPARE(logins, 1);
        QCOMPARE(finalizar(cliente, 111, 1101), u"OK"_s);
        QCOMPARE(valor(u"SELECT COUNT(*) FROM CLIENTE WHERE ID_PESSOA = -8801"_s).toLongLong(), 1);
        // Refused a new login, the request fails as the server answered it.
        *tempo += 61000;
        aceita = false;
        QVERIFY(!cliente.request(9003, {}));
        QCOMPARE(logins, 2);
        QCOMPARE(cliente.lastError(), u"Sessão inválida: faça o login."_s);
        // Logging out, the client drops its token whatever the answer.
        QCOMPARE(cliente.login(u"DEMO"_s, u"DEMO"_s, u"teste"_s), TMiddlewareClient::LoginResult::Accepted);
        cliente.logout();
        QVERIFY(!cliente.isConnected());
        QCOMPARE(m_servidor->requests().last().path, u"/logout"_s);
    }

    // The reply cache holds bytes, not a count: an attachment's reply is
    // never kept (a copy is read again), replies as large as a client makes
    // them stay within the bound per session and over all sessions; logins
    // whose token never comes back end on the timer, with their cache.
    void replyCacheBoundedInBytes()
    {
        TStandInServer servidor(m_pasta.filePath(u"servidor.fdb"_s));
        auto tempo = std::make_shared<qint64>(0);
        servidor.setSessionClock([tempo] { return *tempo; });
        servidor.setSessionIdleMs(60000);
        servidor.setSessionSweepMs(50);
        QVERIFY(servidor.listen() != 0);
        const QByteArray anexo = QByteArray(4 << 20, 'a') + QByteArray::number(QRandomGenerator::global()->generate());
        m_servidor->run(u"INSERT INTO ANEXO (ID_ANEXO, NOME_ARQUIVO, ID_ATENDIMENTO, CONTEUDO) VALUES "
                        u"(7790, 'grande.pdf', ?, ?)"_s,
                        { m_atendimento, anexo });
        const auto apagar = qScopeGuard([this] { m_servidor->run(u"DELETE FROM ANEXO WHERE ID_ANEXO = 7790"_s); });

        // Three logins, each fetching the attachment again and again.
        std::vector<std::unique_ptr<TMiddlewareClient>> clientes;
        for (int i = 0; i < 3; ++i) {
            auto &cliente = clientes.emplace_back(std::make_unique<TMiddlewareClient>());
            cliente->setServer(u"127.0.0.1"_s, servidor.port());
            cliente->setTimeout(20000);
            QCOMPARE(cliente->login(u"DEMO"_s, u"DEMO"_s, u"teste"_s), TMiddlewareClient::LoginResult::Accepted);
        }
        for (int vez = 0; vez < 8; ++vez)
            for (auto &cliente : clientes)
                QCOMPARE(cliente->fetchBlob(u"ANEXO"_s, u"CONTEUDO"_s, u"ID_ANEXO"_s, 7790).size(), anexo.size());
        QCOMPARE(servidor.sessionCount(), 3);
        // 24 replies not kept, their entries only: far below one attachment (4 MB).
        QVERIFY2(servidor.cachedBytes() < 64 * 1024, qPrintable(QString::number(servidor.cachedBytes())));

        // Replies made large by what the client sends (an unknown action's
        // name comes back in its answer): 20 logins, 24 such replies each.
        const QString acao = QString(60 * 1024, u'x');
        for (int i = 0; i < 20; ++i) {
            auto &cliente = clientes.emplace_back(std::make_unique<TMiddlewareClient>());
            cliente->setServer(u"127.0.0.1"_s, servidor.port());
            cliente->setTimeout(20000);
            QCOMPARE(cliente->login(u"DEMO"_s, u"DEMO"_s, u"teste"_s), TMiddlewareClient::LoginResult::Accepted);
            for (int j = 0; j < 24; ++j) {
                const auto resposta = cliente->request(9004, { { u"ACTION_NAME"_s, acao } });
                QVERIFY(resposta && resposta->value(u"RESPOSTA").toString().endsWith(acao));
            }
            QVERIFY(servidor.cachedBytes() <= TStandInServer::MaxCacheBytesPerSession * (i + 1));
        }
        QVERIFY2(servidor.cachedBytes() <= TStandInServer::MaxCacheBytes,
                 qPrintable(QString::number(servidor.cachedBytes())));
        QVERIFY(servidor.cachedBytes() > TStandInServer::MaxCacheBytes / 2);

        // Nobody logs out: the timer ends the logins once they have been idle too long.
        *tempo += 59000;
        QTest::qWait(200);
        QCOMPARE(servidor.sessionCount(), 23);
        *tempo += 2000;
        QTRY_COMPARE(servidor.sessionCount(), 0);
        QCOMPARE(servidor.cachedBytes(), 0);
    }

    // Clients that ask for a large attachment and never read it, from two
    // addresses at the total: past the grace their connections give their
    // place, the replies waiting to be written stay within their bound (a
    // request past it gets 503), and a normal client logs in 20 of 20.
    void slowReadersOfABigReply()
    {
        TStandInServer servidor(m_pasta.filePath(u"servidor.fdb"_s));
        TStandInServer::ConnectionLimits limites;
        limites.headerMs = 60000;
        limites.idleMs = 60000;
        limites.perAddress = 100;
        limites.total = 60;
        limites.graceMs = 500;
        limites.replyBytes = qint64(32) << 20;
        servidor.setConnectionLimits(limites);
        QVERIFY(servidor.listen() != 0);
        // Random bytes: compressed, the reply stays as large.
        QByteArray anexo(8 << 20, Qt::Uninitialized);
        QRandomGenerator(79).fillRange(reinterpret_cast<quint32 *>(anexo.data()), anexo.size() / 4);
        m_servidor->run(u"INSERT INTO ANEXO (ID_ANEXO, NOME_ARQUIVO, ID_ATENDIMENTO, CONTEUDO) VALUES "
                        u"(7791, 'lento.pdf', ?, ?)"_s,
                        { m_atendimento, anexo });
        const auto apagar = qScopeGuard([this] { m_servidor->run(u"DELETE FROM ANEXO WHERE ID_ANEXO = 7791"_s); });
        const QByteArray token
            = Wire::decodeMap(postar(servidor.port(), u"/login"_s, login(u"DEMO"_s, u"DEMO"_s)).corpo)
                  .value(u"token"_s)
                  .toByteArray();
        QVERIFY(!token.isEmpty());
        const QByteArray corpo
            = Wire::deflate(Wire::encodeBlobRequest({ u"ANEXO"_s, u"CONTEUDO"_s, u"ID_ANEXO"_s, 7791 }));
        const QByteArray pedido
            = cabeca(u"/blob"_s,
                     "Content-Encoding: deflate\r\nContent-Length: " + QByteArray::number(corpo.size()) + "\r\n", token)
            + corpo;

        // 150 slow readers, 75 from each address: a 4 KB window, nothing read.
        std::vector<std::unique_ptr<QTcpSocket>> lentos;
        int abertos = 0;
        qint64 maiorPendente = 0;
        const auto abrir = [&] {
            std::erase_if(lentos, [](const auto &c) { return c->state() == QAbstractSocket::UnconnectedState; });
            while (lentos.size() < 150 && abertos < 600) {
                auto &conexao = lentos.emplace_back(std::make_unique<QTcpSocket>());
                conexao->setReadBufferSize(4096);
                conexao->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
                conexao->bind(QHostAddress(abertos % 2 ? u"127.0.0.2"_s : u"127.0.0.3"_s));
                conexao->connectToHost(QHostAddress::LocalHost, servidor.port());
                conexao->write(pedido);
                ++abertos;
            }
            maiorPendente = std::max(maiorPendente, servidor.pendingReplyBytes());
        };
        QTimer pressao;
        connect(&pressao, &QTimer::timeout, this, abrir);
        abrir();
        pressao.start(50);
        // Each of them answered (503) or stalled, past the grace.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return std::all_of(lentos.begin(), lentos.end(), [](const auto &c) {
                    return c->state() != QAbstractSocket::ConnectedState || c->bytesAvailable() > 0;
                });
            },
            60000));
        QTest::qWait(4 * limites.graceMs);

        int aceitos = 0;
        for (int i = 0; i < 20; ++i) {
            TMiddlewareClient cliente;
            cliente.setServer(u"127.0.0.1"_s, servidor.port());
            cliente.setTimeout(10000);
            const bool aceito
                = cliente.login(u"DEMO"_s, u"DEMO"_s, u"teste"_s) == TMiddlewareClient::LoginResult::Accepted;
            if (!aceito)
                qWarning("login %d: %s", i, qPrintable(cliente.lastError()));
            aceitos += aceito;
            QTest::qWait(100);
        }
        pressao.stop();
        QCOMPARE(aceitos, 20);
        QVERIFY(abertos > 150); // closed by the server: opened again
        // Within the bound, and one reply over it at the most (made before it was counted).
        QVERIFY2(maiorPendente <= limites.replyBytes + anexo.size() + 64 * 1024,
                 qPrintable(QString::number(maiorPendente)));
    }

    // A user of region 20 whose download is larger than its share of the
    // replies waiting, asked for on 6 connections that read nothing: its
    // replies end as they pass its share (unread, they would hold twice the
    // room of all), and DEMO's downloads and attachments are served 6 of 6.
    void slowReadersOfOneUserLeaveTheOthersRoom()
    {
        TStandInServer servidor(m_pasta.filePath(u"servidor.fdb"_s));
        TStandInServer::ConnectionLimits limites;
        limites.graceMs = 60000;
        limites.replyBytes = qint64(8) << 20;
        limites.replyBytesPerUser = qint64(2) << 20;
        servidor.setConnectionLimits(limites);
        QVERIFY(servidor.listen() != 0);
        // Customers of region 20 whose texts do not compress: about 5 MB deflated.
        {
            FbTransaction escrita(m_servidor->database());
            FbStatement inserir(escrita,
                                u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, FANTASIA, CNPJ, CPF, RG, "
                                u"ID_REGIAO) VALUES (?, ?, ?, ?, ?, ?, 20)"_s);
            QRandomGenerator aoAcaso(92);
            QByteArray bytes(100, Qt::Uninitialized);
            for (int i = 0; i < 10000; ++i) {
                inserir.setValue(0, qint64(800000 + i));
                for (int coluna = 1; coluna <= 5; ++coluna) {
                    aoAcaso.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
                    inserir.setValue(coluna, QString::fromLatin1(bytes.toBase64()));
                }
                inserir.execute();
            }
            escrita.commit();
        }
        const auto apagar = qScopeGuard(
            [this] { m_servidor->run(u"DELETE FROM CLIENTE WHERE ID_PESSOA BETWEEN 800000 AND 809999"_s); });

        const QByteArray token
            = Wire::decodeMap(postar(servidor.port(), u"/login"_s, login(u"OUTRO"_s, u"OUTRA"_s)).corpo)
                  .value(u"token"_s)
                  .toByteArray();
        QVERIFY(!token.isEmpty());
        const Resposta texto
            = postar(servidor.port(), u"/pedido"_s,
                     Wire::encodeRequest(9000, { { u"ACTION_NAME"_s, u"Buscar CLIENTES 3.0"_s } }), Compactado, token);
        const QString sql = Wire::decodeParams(texto.corpo).value(u"SQL").toString();
        QVERIFY(!sql.isEmpty());
        const QByteArray corpo = Wire::deflate(Wire::encodeQuery(sql, {}));
        const QByteArray pedido
            = cabeca(u"/consulta"_s,
                     "Content-Encoding: deflate\r\nContent-Length: " + QByteArray::number(corpo.size()) + "\r\n", token)
            + corpo;

        std::vector<std::unique_ptr<QTcpSocket>> lentos;
        while (lentos.size() < 6) {
            auto &conexao = lentos.emplace_back(std::make_unique<QTcpSocket>());
            conexao->setReadBufferSize(4096);
            conexao->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
            conexao->connectToHost(QHostAddress::LocalHost, servidor.port());
            conexao->write(pedido);
        }
        qint64 maiorDoUsuario = 0;
        qint64 maiorTotal = 0;
        QTimer medida;
        connect(&medida, &QTimer::timeout, this, [&] {
            maiorDoUsuario = std::max(maiorDoUsuario, servidor.pendingReplyBytes(u"OUTRO"_s));
            maiorTotal = std::max(maiorTotal, servidor.pendingReplyBytes());
        });
        medida.start(10);
        QTest::qWait(1000);

        TMiddlewareClient demo;
        demo.setServer(u"127.0.0.1"_s, servidor.port());
        demo.setTimeout(10000);
        QCOMPARE(demo.login(u"DEMO"_s, u"DEMO"_s, u"teste"_s), TMiddlewareClient::LoginResult::Accepted);
        const QByteArray tokenDemo
            = Wire::decodeMap(postar(servidor.port(), u"/login"_s, login(u"DEMO"_s, u"DEMO"_s)).corpo)
                  .value(u"token"_s)
                  .toByteArray();
        int servidos = 0;
        for (int i = 0; i < 3; ++i) {
            try {
                servidos += !receber(demo, u"Buscar CLIENTES 3.0"_s).isEmpty();
            } catch (const Exception &erro) {
                qWarning("download %d: %s", i, qPrintable(erro.message()));
            }
            const Resposta anexo = postar(servidor.port(), u"/blob"_s,
                                          Wire::encodeBlobRequest({ u"ANEXO"_s, u"CONTEUDO"_s, u"ID_ANEXO"_s, 7704 }),
                                          Compactado, tokenDemo);
            servidos += anexo.status == 200;
            QTest::qWait(100);
        }
        medida.stop();
        QCOMPARE(servidos, 6);
        // Its share, and one piece written past it at the most.
        QVERIFY2(maiorDoUsuario <= limites.replyBytesPerUser + 128 * 1024, qPrintable(QString::number(maiorDoUsuario)));
        QVERIFY2(maiorTotal <= limites.replyBytes, qPrintable(QString::number(maiorTotal)));
    }

    // A download refused (503) while its user's share is taken is answered
    // afresh when resent with the same request number once the share is free.
    void refusalNotKeptAsTheAnswer()
    {
        TStandInServer servidor(m_pasta.filePath(u"servidor.fdb"_s));
        TStandInServer::ConnectionLimits limites;
        limites.graceMs = 60000;
        limites.replyBytesPerUser = qint64(10) << 20;
        servidor.setConnectionLimits(limites);
        QVERIFY(servidor.listen() != 0);
        QByteArray anexo(8 << 20, Qt::Uninitialized);
        QRandomGenerator(92).fillRange(reinterpret_cast<quint32 *>(anexo.data()), anexo.size() / 4);
        m_servidor->run(u"INSERT INTO ANEXO (ID_ANEXO, NOME_ARQUIVO, ID_ATENDIMENTO, CONTEUDO) VALUES "
                        u"(7792, 'grande.pdf', ?, ?)"_s,
                        { m_atendimento, anexo });
        const auto apagar = qScopeGuard([this] { m_servidor->run(u"DELETE FROM ANEXO WHERE ID_ANEXO = 7792"_s); });
        const QByteArray token
            = Wire::decodeMap(postar(servidor.port(), u"/login"_s, login(u"DEMO"_s, u"DEMO"_s)).corpo)
                  .value(u"token"_s)
                  .toByteArray();
        const QByteArray blob = Wire::encodeBlobRequest({ u"ANEXO"_s, u"CONTEUDO"_s, u"ID_ANEXO"_s, 7792 });
        const QByteArray corpo = Wire::deflate(blob);

        // One reader of the attachment that reads nothing holds most of its 8 MB of the user's 10.
        auto lento = std::make_unique<QTcpSocket>();
        lento->setReadBufferSize(4096);
        lento->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
        lento->connectToHost(QHostAddress::LocalHost, servidor.port());
        lento->write(cabeca(u"/blob"_s,
                            "Content-Encoding: deflate\r\nContent-Length: " + QByteArray::number(corpo.size()) + "\r\n",
                            token)
                     + corpo);
        QVERIFY(QTest::qWaitFor([&] { return servidor.pendingReplyBytes(u"DEMO"_s) > (qint64(3) << 20); }, 10000));

        const Resposta recusada = postar(servidor.port(), u"/blob"_s, blob, Compactado, token, "p-92");
        QCOMPARE(recusada.status, 503);
        QCOMPARE(recusada.erro(), u"Servidor ocupado: tente novamente em instantes."_s);
        // Another user is not refused for it.
        const QByteArray outro
            = Wire::decodeMap(postar(servidor.port(), u"/login"_s, login(u"OUTRO"_s, u"OUTRA"_s)).corpo)
                  .value(u"token"_s)
                  .toByteArray();
        QCOMPARE(postar(servidor.port(), u"/blob"_s,
                        Wire::encodeBlobRequest({ u"ANEXO"_s, u"CONTEUDO"_s, u"ID_ANEXO"_s, 7704 }), Compactado, outro)
                     .status,
                 200);

        // As told: tried again in a moment, once the reader is gone.
        lento.reset();
        QTRY_COMPARE(servidor.pendingReplyBytes(u"DEMO"_s), 0);
        const Resposta aceita = postar(servidor.port(), u"/blob"_s, blob, Compactado, token, "p-92");
        QCOMPARE(aceita.status, 200);
        QByteArray esperado;
        QCborStreamWriter(&esperado).append(anexo);
        QCOMPARE(aceita.corpo, esperado);
    }

    // Bodies being received: one user's and all are bounded (503 with the
    // busy text from the request's head), a body that trickles is ended,
    // and a body sent at once within the bounds is answered.
    void bodiesInFlightBounded()
    {
        TStandInServer servidor(m_pasta.filePath(u"servidor.fdb"_s));
        TStandInServer::ConnectionLimits limites;
        limites.bodyBytesPerUser = qint64(2) << 20;
        limites.bodyBytes = qint64(3) << 20;
        limites.floorBytesPerSecond = 1000;
        limites.floorMs = 500;
        servidor.setConnectionLimits(limites);
        QVERIFY(servidor.listen() != 0);
        const auto entrar = [&](const QString &usuario, const QString &senha) {
            return Wire::decodeMap(postar(servidor.port(), u"/login"_s, login(usuario, senha)).corpo)
                .value(u"token"_s)
                .toByteArray();
        };
        const QByteArray demo = entrar(u"DEMO"_s, u"DEMO"_s);
        const QByteArray outro = entrar(u"OUTRO"_s, u"OUTRA"_s);
        const auto cabecaDe = [](qint64 tamanho, const QByteArray &token) {
            return cabeca(u"/pedido"_s, "Content-Length: " + QByteArray::number(tamanho) + "\r\n", token);
        };
        // DEMO holds 1.5 MB in flight, 100 KB of it sent.
        QTcpSocket primeiro;
        primeiro.connectToHost(QHostAddress::LocalHost, servidor.port());
        primeiro.write(cabecaDe(1536 * 1024, demo) + QByteArray(100 * 1024, 'x'));
        QVERIFY(primeiro.waitForBytesWritten(5000));
        QTest::qWait(100);

        const auto recusado = [&](qint64 tamanho, const QByteArray &token) {
            QTcpSocket conexao;
            conexao.connectToHost(QHostAddress::LocalHost, servidor.port());
            QByteArray corpo;
            const int status = trocar(conexao, cabecaDe(tamanho, token), &corpo);
            return status == 503
                && Wire::decodeMap(corpo).value(u"erro"_s).toString()
                == u"Servidor ocupado: tente novamente em instantes."_s;
        };
        QVERIFY(recusado(1024 * 1024, demo)); // past DEMO's 2 MB
        QTcpSocket segundo; // OUTRO's 1 MB: 2.5 of the 3 MB in all
        segundo.connectToHost(QHostAddress::LocalHost, servidor.port());
        segundo.write(cabecaDe(1024 * 1024, outro) + QByteArray(200 * 1024, 'x'));
        QVERIFY(segundo.waitForBytesWritten(5000));
        QTest::qWait(100);
        QVERIFY(segundo.state() == QAbstractSocket::ConnectedState);
        QVERIFY(recusado(1024 * 1024, outro)); // past the 3 MB in all

        // Both go quiet, OUTRO's trickling a byte each 200 ms: the floor ends them.
        QTimer gotas;
        connect(&gotas, &QTimer::timeout, this, [&] { segundo.write("x"); });
        gotas.start(200);
        QTRY_COMPARE_WITH_TIMEOUT(primeiro.state(), QAbstractSocket::UnconnectedState, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(segundo.state(), QAbstractSocket::UnconnectedState, 5000);
        gotas.stop();

        // Ordinary work within the bounds: a 1.9 MB request sent at once is answered.
        TMiddlewareClient cliente;
        cliente.setServer(u"127.0.0.1"_s, servidor.port());
        cliente.setTimeout(10000);
        QCOMPARE(cliente.login(u"DEMO"_s, u"DEMO"_s, u"teste"_s), TMiddlewareClient::LoginResult::Accepted);
        QByteArray grande(1900 * 1024, Qt::Uninitialized);
        QRandomGenerator(92).fillRange(reinterpret_cast<quint32 *>(grande.data()), grande.size() / 4);
        const auto resposta
            = cliente.request(9004, { { u"ACTION_NAME"_s, u"Verificar NADA"_s }, { u"DADOS"_s, grande } });
        QVERIFY2(resposta.has_value(), qPrintable(cliente.lastError()));
        QCOMPARE(resposta->value(u"RESPOSTA").toString(), u"Pedido desconhecido: 9004 Verificar NADA"_s);
    }

    // Correct logins of one user are limited per window: past it 429 with
    // the wait, another user still logs in, and after the wait so does he.
    void correctLoginsLimitedPerUser()
    {
        const QDateTime agora(QDate(2026, 3, 2), QTime(10, 0));
        std::optional<Clock::Fixed> relogio(std::in_place, agora);
        TStandInServer servidor(m_pasta.filePath(u"servidor.fdb"_s));
        servidor.setLoginLimits({ 3, 60 });
        QVERIFY(servidor.listen() != 0);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(postar(servidor.port(), u"/login"_s, login(u"DEMO"_s, u"DEMO"_s)).status, 200);
        relogio.emplace(agora.addSecs(20));
        const Resposta recusado = postar(servidor.port(), u"/login"_s, login(u"DEMO"_s, u"DEMO"_s));
        QCOMPARE(recusado.status, 429);
        QCOMPARE(recusado.erro(), u"Muitos logins do usuário em pouco tempo: tente novamente em 40 s."_s);
        QCOMPARE(postar(servidor.port(), u"/login"_s, login(u"OUTRO"_s, u"OUTRA"_s)).status, 200);
        relogio.emplace(agora.addSecs(60));
        QCOMPARE(postar(servidor.port(), u"/login"_s, login(u"DEMO"_s, u"DEMO"_s)).status, 200);
    }

    // One send holds at most so many rows: past it the table is refused
    // with a text, and a send within it is written.
    void sendRowsBounded()
    {
        m_servidor->setStagingLimits({ 1000, qint64(1) << 30, qint64(30) * 60 * 1000, 3 });
        const auto repor = qScopeGuard([this] {
            m_servidor->setStagingLimits({ 1000, qint64(1) << 30, qint64(30) * 60 * 1000 });
        });
        auto cliente = conectar();
        const QStringList colunas{ u"ID_PESSOA"_s, u"ID_REGIAO"_s };
        QList<QVariantList> linhas;
        for (qint64 i = 0; i < 4; ++i)
            linhas.append({ -9200001 - i, qint64(10) });
        // Refused as the rows are counted, before any value is checked.
        linhas.append({ std::numeric_limits<qint64>::max(), qint64(10) });
        QCOMPARE(enviarTudo(*cliente, 9201, 1, { { u"Executar INSERIR CLIENTE 2.26"_s, colunas, linhas } }),
                 u"Envio recusado: o envio passa do limite de 3 linhas do servidor."_s);
        linhas.removeLast();
        linhas.removeLast();
        QCOMPARE(enviarTudo(*cliente, 9201, 2, { { u"Executar INSERIR CLIENTE 2.26"_s, colunas, linhas } }), u"OK"_s);
        QCOMPARE(valor(u"SELECT COUNT(*) FROM CLIENTE WHERE ID_PESSOA BETWEEN -9200003 AND -9200001"_s).toInt(), 3);
        m_servidor->run(u"DELETE FROM CLIENTE WHERE ID_PESSOA BETWEEN -9200003 AND -9200001"_s);
    }

    // Sends started and never finished: a user holds them for so many
    // equipments and bytes, refused past either with a text; a send goes
    // on under a new login; one unused past its limit ends at the sweep.
    void stagedSendsBounded()
    {
        TStandInServer servidor(m_pasta.filePath(u"servidor.fdb"_s));
        auto tempo = std::make_shared<qint64>(0);
        servidor.setSessionClock([tempo] { return *tempo; });
        servidor.setSessionSweepMs(50);
        servidor.setStagingLimits({ 4, qint64(2) << 20, 120000 });
        QVERIFY(servidor.listen() != 0);
        const auto entrar = [&] {
            auto cliente = std::make_unique<TMiddlewareClient>();
            cliente->setServer(u"127.0.0.1"_s, servidor.port());
            cliente->setTimeout(20000);
            cliente->login(u"DEMO"_s, u"DEMO"_s, u"teste"_s);
            return cliente;
        };
        auto cliente = entrar();
        // Eight equipment numbers: four held, the others refused.
        for (int i = 0; i < 8; ++i)
            QCOMPARE(iniciar(*cliente, 180 + i, 1800 + i),
                     i < 4 ? u"OK"_s
                           : u"Envio recusado: o usuário já tem 4 envios em andamento em outros equipamentos. "
                             u"Conclua um deles ou aguarde 2 minutos e sincronize de novo."_s);
        // 700 KB in each: the third passes the user's 2 MB.
        const QStringList colunas{ u"ID_PESSOA"_s, u"ID_REGIAO"_s, u"RAZAO_SOCIAL"_s };
        QList<QVariantList> linhas;
        for (int i = 0; i < 2800; ++i)
            linhas += QVariantList{ -20000 - i, 10, QString(250, QChar(u'A' + i % 26)) };
        const QString acao = u"Executar INSERIR CLIENTE 2.26"_s;
        QCOMPARE(enviar(*cliente, 180, acao, colunas, linhas), u"OK"_s);
        QCOMPARE(enviar(*cliente, 181, acao, colunas, linhas), u"OK"_s);
        QCOMPARE(enviar(*cliente, 181, acao, colunas, linhas), u"OK"_s); // sent again: in its own place
        QCOMPARE(enviar(*cliente, 182, acao, colunas, linhas),
                 u"Envio recusado: os envios em andamento do usuário passariam de 2 MB. Conclua um deles ou "
                 u"aguarde 2 minutos e sincronize de novo."_s);

        // Under a new login, after the first logged out, the send finishes.
        cliente->logout();
        auto novo = entrar();
        *tempo += 60000;
        QCOMPARE(finalizar(*novo, 180, 1800), u"OK"_s);
        QCOMPARE(valor(u"SELECT COUNT(*) FROM CLIENTE WHERE ID_PESSOA BETWEEN -22799 AND -20000"_s).toLongLong(), 2800);
        m_servidor->run(u"DELETE FROM CLIENTE WHERE ID_PESSOA BETWEEN -22799 AND -20000"_s);
        QCOMPARE(servidor.stagedSends(), 3);
        // 181 used a minute later than the others: it outlives them.
        QCOMPARE(enviar(*novo, 181, acao, colunas, { { -20000, 10, u"X"_s } }), u"OK"_s);
        *tempo += 61000;
        QTRY_COMPARE(servidor.stagedSends(), 1);
        QCOMPARE(enviar(*novo, 182, acao, colunas, { { -20000, 10, u"X"_s } }),
                 u"Nenhuma transação iniciada para o equipamento."_s);
        *tempo += 60000;
        QTRY_COMPARE(servidor.stagedSends(), 0);
        QCOMPARE(iniciar(*novo, 187, 1807), u"OK"_s);
    }

    // One user logging in again and again and asking for SQL texts, never
    // logging out, while two notebooks of that user sync: the sessions stay
    // within the user's bound, the idlest ending first, and neither
    // notebook is logged out.
    void sessionsBoundedPerUser()
    {
        TStandInServer servidor(m_pasta.filePath(u"servidor.fdb"_s));
        auto tempo = std::make_shared<qint64>(0);
        servidor.setSessionClock([tempo] { return ++*tempo; });
        servidor.setSessionLimits({ 8, 12 });
        servidor.setLoginLimits({ 1000, 60 }); // the logins of a minute are not what is bounded here
        QVERIFY(servidor.listen() != 0);
        const auto entrar = [&](int *relogins) {
            auto cliente = std::make_unique<TMiddlewareClient>();
            cliente->setServer(u"127.0.0.1"_s, servidor.port());
            cliente->setTimeout(20000);
            cliente->setRelogin([relogins] {
                ++*relogins;
                return false;
            });
            cliente->login(u"DEMO"_s, u"DEMO"_s, u"teste"_s);
            return cliente;
        };
        int relogins = 0;
        auto notebookUm = entrar(&relogins);
        auto notebookDois = entrar(&relogins);
        auto atacante = entrar(&relogins);
        const QString acao = LocalizarTabelaSincronismo(MontarTabelasSincronismo(), u"CLIENTE"_s).ImportActionName;
        int sincronismos = 0;
        for (int i = 0; i < 60; ++i) {
            QCOMPARE(atacante->login(u"DEMO"_s, u"DEMO"_s, u"teste"_s), TMiddlewareClient::LoginResult::Accepted);
            QVERIFY(atacante->request(9000, { { u"ACTION_NAME"_s, acao } }));
            QVERIFY(servidor.sessionCount() <= 8);
            if (i % 3 == 0) {
                for (TMiddlewareClient *notebook : { notebookUm.get(), notebookDois.get() }) {
                    const qint64 equipamento = notebook == notebookUm.get() ? 191 : 192;
                    QCOMPARE(receber(*notebook, acao, { { u"ID_EQUIPAMENTO"_s, equipamento } }).isEmpty(), false);
                    QCOMPARE(enviarTudo(*notebook, equipamento, 19000 + i,
                                        { { u"Executar INSERIR CLIENTE 2.26"_s,
                                            { u"ID_PESSOA"_s, u"ID_REGIAO"_s },
                                            { { -8590 - equipamento, 10 } } } }),
                             u"OK"_s);
                    ++sincronismos;
                }
            }
        }
        QCOMPARE(relogins, 0);
        QCOMPARE(sincronismos, 40);
        QCOMPARE(servidor.sessionCount(), 8);
        m_servidor->run(u"DELETE FROM CLIENTE WHERE ID_PESSOA IN (8781, 8782)"_s);
        // Another user's logins count against the total, the idlest of all ending.
        std::vector<std::unique_ptr<TMiddlewareClient>> outros;
        for (int i = 0; i < 10; ++i) {
            auto &outro = outros.emplace_back(std::make_unique<TMiddlewareClient>());
            outro->setServer(u"127.0.0.1"_s, servidor.port());
            QCOMPARE(outro->login(u"OUTRO"_s, u"OUTRA"_s, u"teste"_s), TMiddlewareClient::LoginResult::Accepted);
        }
        QCOMPARE(servidor.sessionCount(), 12);
        const auto rota = outros.front()->request(9004, { { u"ACTION_NAME"_s, u"Verificar ROTA"_s } });
        QVERIFY(!rota); // one of the other user's own, past his 8
        QVERIFY(outros.back()->request(9004, { { u"ACTION_NAME"_s, u"Verificar ROTA"_s } }));
    }

    // Idle connections from several addresses and bodies trickled from
    // others fill the server's total; closed, they come back at once. A
    // normal client from its own address is served throughout, a request
    // being answered is never cut, and connections idle or sending past the
    // grace give up their place.
    void totalCapServesANormalClient_data()
    {
        QTest::addColumn<int>("lentos"); // of the four addresses, those trickling bodies
        QTest::newRow("idle, one trickling") << 1;
        QTest::newRow("all trickling") << 4;
    }
    void totalCapServesANormalClient()
    {
        QFETCH(int, lentos);
        TStandInServer servidor(m_pasta.filePath(u"servidor.fdb"_s));
        TStandInServer::ConnectionLimits limites;
        limites.headerMs = 60000;
        limites.idleMs = 60000;
        limites.perAddress = 6;
        limites.total = 24;
        limites.graceMs = 300;
        servidor.setConnectionLimits(limites);
        servidor.setFaultHandler([](const TStandInRequest &pedido) {
            TStandInFault falha;
            if (pedido.action == u"Verificar ROTA")
                falha.delayMs = 1500; // answered while the others press on
            return falha;
        });
        QVERIFY(servidor.listen() != 0);

        // Three addresses holding idle connections, a fourth trickling login bodies.
        struct Atacante
        {
            QString endereco;
            bool lento;
            std::vector<std::unique_ptr<QTcpSocket>> conexoes;
        };
        std::vector<Atacante> atacantes;
        for (int i = 0; i < 4; ++i)
            atacantes.push_back({ u"127.0.0.%1"_s.arg(5 - i), i < lentos, {} });
        int fechadas = 0;
        const auto completar = [&] {
            for (Atacante &atacante : atacantes) {
                for (auto &conexao : atacante.conexoes)
                    if (conexao && conexao->state() == QAbstractSocket::UnconnectedState) {
                        ++fechadas;
                        conexao.reset();
                    }
                std::erase(atacante.conexoes, nullptr);
                while (atacante.conexoes.size() < size_t(limites.perAddress)) {
                    auto &conexao = atacante.conexoes.emplace_back(std::make_unique<QTcpSocket>());
                    conexao->bind(QHostAddress(atacante.endereco));
                    conexao->connectToHost(QHostAddress::LocalHost, servidor.port());
                    if (atacante.lento)
                        conexao->write(cabeca(u"/login"_s, "Content-Length: 4000\r\n"));
                }
            }
        };
        QTimer pressao;
        connect(&pressao, &QTimer::timeout, this, [&] {
            completar();
            for (Atacante &atacante : atacantes)
                if (atacante.lento)
                    for (auto &conexao : atacante.conexoes)
                        if (conexao->state() == QAbstractSocket::ConnectedState)
                            conexao->write("a");
        });
        completar();
        pressao.start(50);
        QTest::qWait(500);

        TMiddlewareClient cliente;
        cliente.setServer(u"127.0.0.1"_s, servidor.port());
        cliente.setTimeout(10000);
        QCOMPARE(cliente.login(u"DEMO"_s, u"DEMO"_s, u"teste"_s), TMiddlewareClient::LoginResult::Accepted);
        for (int i = 0; i < 4; ++i) {
            QTest::qWait(400); // its own connection idle past the grace
            QVERIFY2(cliente.request(9003, {}), qPrintable(cliente.lastError()));
        }
        // Answered after a wait, while new connections keep coming.
        const auto rota = cliente.request(9004, { { u"ACTION_NAME"_s, u"Verificar ROTA"_s } });
        QVERIFY2(rota, qPrintable(cliente.lastError()));
        QVERIFY(rota->value(u"RESPOSTA").toString().startsWith(u"OK;"_s));
        pressao.stop();
        QVERIFY(fechadas > 0);
    }

    // A kept-alive connection the server closed while idle, past its idle
    // limit or to make room for a new one: the client's next request goes
    // on a new one.
    void clientAfterItsIdleConnectionClosed_data()
    {
        QTest::addColumn<bool>("lugar"); // closed to make room, else past the idle limit
        QTest::newRow("idle limit") << false;
        QTest::newRow("room for a new one") << true;
    }
    void clientAfterItsIdleConnectionClosed()
    {
        QFETCH(bool, lugar);
        TStandInServer servidor(m_pasta.filePath(u"servidor.fdb"_s));
        TStandInServer::ConnectionLimits limites;
        limites.idleMs = lugar ? 60000 : 300;
        limites.headerMs = 60000;
        limites.total = 4;
        limites.graceMs = 300;
        servidor.setConnectionLimits(limites);
        QVERIFY(servidor.listen() != 0);
        TMiddlewareClient cliente;
        cliente.setServer(u"127.0.0.1"_s, servidor.port());
        cliente.setTimeout(10000);
        QCOMPARE(cliente.login(u"DEMO"_s, u"DEMO"_s, u"teste"_s), TMiddlewareClient::LoginResult::Accepted);
        // A second client of the address: it holds two, one may give its place.
        TMiddlewareClient vizinho;
        vizinho.setServer(u"127.0.0.1"_s, servidor.port());
        QCOMPARE(vizinho.login(u"DEMO"_s, u"DEMO"_s, u"teste"_s), TMiddlewareClient::LoginResult::Accepted);
        const QRegularExpression fechada(lugar ? u"Conexão de 127.0.0.1 encerrada: lugar dado"_s
                                               : u"Conexão de 127.0.0.1 encerrada: conexão ociosa"_s);
        std::vector<std::unique_ptr<QTcpSocket>> outras;
        for (int vez = 0; vez < 2; ++vez) {
            QTest::ignoreMessage(QtWarningMsg, fechada);
            QTest::qWait(700);
            if (lugar) {
                // Three new ones from addresses holding none: one of the client's
                // address, past the grace, goes; then they leave.
                for (int i = 0; i < 3; ++i) {
                    auto &conexao = outras.emplace_back(std::make_unique<QTcpSocket>());
                    conexao->bind(QHostAddress(u"127.0.0.%1"_s.arg(2 + i)));
                    conexao->connectToHost(QHostAddress::LocalHost, servidor.port());
                    QVERIFY(conexao->waitForConnected(5000));
                }
                QTest::qWait(300);
                outras.clear();
                QTest::qWait(300);
            }
            QVERIFY2(cliente.request(9003, {}), qPrintable(cliente.lastError()));
        }
    }

    // Connections that hold a request half-sent, or never start TLS, are
    // dropped; an address keeps a limited number open; a slow upload and a
    // normal client are served meanwhile.
    void idleConnectionsDropped_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::newRow("http") << false;
        QTest::newRow("https") << true;
    }

    void idleConnectionsDropped()
    {
        QFETCH(bool, tls);
        if (tls && !certificado())
            QSKIP("openssl could not make a certificate");
        TStandInServer servidor(m_pasta.filePath(u"servidor.fdb"_s));
        TStandInServer::ConnectionLimits limites;
        limites.headerMs = 400;
        limites.idleMs = 1000;
        limites.handshakeMs = 400;
        limites.perAddress = 8;
        servidor.setConnectionLimits(limites);
        if (tls)
            servidor.setTls(m_certificado->first, m_certificado->second);
        QVERIFY(servidor.listen() != 0);
        QSslConfiguration confiada = QSslConfiguration::defaultConfiguration();
        if (tls)
            confiada.addCaCertificates(QSslCertificate::fromData(m_certificado->first, QSsl::Pem));

        // Open at once: silent, half a header (plain), silent in TLS after the handshake.
        std::vector<std::unique_ptr<QSslSocket>> presos;
        for (int i = 0; i < 3; ++i) {
            auto &conexao = presos.emplace_back(std::make_unique<QSslSocket>());
            conexao->setSslConfiguration(confiada);
            if (tls && i == 2)
                conexao->connectToHostEncrypted(u"127.0.0.1"_s, servidor.port());
            else
                conexao->connectToHost(QHostAddress::LocalHost, servidor.port());
            QVERIFY(conexao->waitForConnected(5000));
            if (i == 1)
                conexao->write("POST /login HTTP/1.1\r\nHost: 127.0.0.1\r\n");
        }
        if (tls) // the server answers in this thread: waited for in the event loop
            QTRY_VERIFY_WITH_TIMEOUT(presos[2]->isEncrypted(), 5000);

        // A login whose body arrives a piece at a time, past the header's and the idle limit.
        QSslSocket lento;
        lento.setSslConfiguration(confiada);
        if (tls)
            lento.connectToHostEncrypted(u"127.0.0.1"_s, servidor.port());
        else
            lento.connectToHost(QHostAddress::LocalHost, servidor.port());
        QTRY_VERIFY_WITH_TIMEOUT(tls ? lento.isEncrypted() : lento.state() == QAbstractSocket::ConnectedState, 5000);
        const QByteArray corpo = login(u"DEMO"_s, u"DEMO"_s);
        lento.write(
            cabeca(u"/login"_s,
                   "Content-Type: application/cbor\r\nContent-Length: " + QByteArray::number(corpo.size()) + "\r\n"));
        qsizetype enviado = 0;
        QTimer pedacos;
        pedacos.setInterval(250);
        connect(&pedacos, &QTimer::timeout, &lento, [&] {
            const qsizetype pedaco = std::max<qsizetype>(1, corpo.size() / 6);
            lento.write(corpo.mid(enviado, pedaco));
            enviado += pedaco;
            if (enviado >= corpo.size())
                pedacos.stop();
        });
        pedacos.start();

        TMiddlewareClient cliente;
        cliente.setTimeout(10000);
        cliente.setServer(tls ? u"https://127.0.0.1:%1"_s.arg(servidor.port()) : u"127.0.0.1"_s, servidor.port());
        const QSslConfiguration antes = QSslConfiguration::defaultConfiguration();
        QSslConfiguration::setDefaultConfiguration(confiada);
        const auto restaurar = qScopeGuard([&] { QSslConfiguration::setDefaultConfiguration(antes); });
        QCOMPARE(cliente.login(u"DEMO"_s, u"DEMO"_s, u"teste"_s), TMiddlewareClient::LoginResult::Accepted);

        QByteArray resposta;
        QTRY_VERIFY_WITH_TIMEOUT((resposta += lento.readAll()).contains("\r\n\r\n"), 10000);
        QVERIFY2(resposta.startsWith("HTTP/1.1 200"), resposta.constData());
        QVERIFY(enviado >= corpo.size());
        for (const auto &conexao : presos)
            QTRY_COMPARE_WITH_TIMEOUT(conexao->state(), QAbstractSocket::UnconnectedState, 10000);
        QVERIFY(cliente.request(9003, {}));

        // The address's limit: the connection past it is closed at once.
        std::vector<std::unique_ptr<QTcpSocket>> muitas;
        lento.disconnectFromHost();
        QTRY_VERIFY_WITH_TIMEOUT(lento.state() == QAbstractSocket::UnconnectedState, 5000);
        for (int i = 0; i <= limites.perAddress; ++i) {
            auto &conexao = muitas.emplace_back(std::make_unique<QTcpSocket>());
            conexao->connectToHost(QHostAddress::LocalHost, servidor.port());
            QVERIFY(conexao->waitForConnected(5000));
        }
        QTRY_COMPARE_WITH_TIMEOUT(muitas.back()->state(), QAbstractSocket::UnconnectedState, 5000);
    }

    // A client that stores a long table's rows more slowly than they arrive
    // and then commits leaves its connection quiet past the idle limit: the
    // server drops it, yet every row arrives and the next request is
    // answered on a new connection. The server runs in a thread of its own.
    void replyDigestedPastTheIdleLimit()
    {
        constexpr int Linhas = 100000;
        m_servidor->database().defaultTransaction().executeImmediate(
            u"EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
            "INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO, VL_UNITARIO) VALUES (5000000 + :I, 9202, :I); "
            "I = I + 1; END END"_s.arg(Linhas));
        m_servidor->database().defaultTransaction().commit();
        const auto limpar
            = qScopeGuard([this] { m_servidor->run(u"DELETE FROM PEDIDO_ITEM WHERE ID_PEDIDO_ITEM >= 5000000"_s); });
        TStandInServer::ConnectionLimits limites;
        limites.idleMs = 300;
        std::promise<quint16> pronto;
        auto porta = pronto.get_future();
        const QString arquivo = m_pasta.filePath(u"servidor.fdb"_s);
        std::unique_ptr<QThread> linha(QThread::create([&pronto, arquivo, limites] {
            TStandInServer servidor(arquivo);
            servidor.setConnectionLimits(limites);
            pronto.set_value(servidor.listen());
            QEventLoop().exec();
        }));
        linha->start();
        const auto parar = qScopeGuard([&] {
            linha->quit();
            linha->wait();
        });
        TMiddlewareClient cliente;
        cliente.setServer(u"127.0.0.1"_s, porta.get());
        QCOMPARE(cliente.login(u"DEMO"_s, u"DEMO"_s, u"teste"_s), TMiddlewareClient::LoginResult::Accepted);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"conexão ociosa"_s));
        const auto acao = Wire::Params{ { u"ACTION_NAME"_s, u"Buscar ITENS PEDIDOS DESKTOP 1.0.0.9"_s } };
        const auto sql = cliente.request(9000, acao);
        QVERIFY(sql);
        qint64 recebidas = 0;
        cliente.openDataSet(
            sql->value(u"SQL").toString(), {}, [](const QList<Wire::Column> &) {},
            [&](const QVariantList &) {
                if (++recebidas == 1000)
                    QThread::msleep(600); // storing while the rest arrives
            });
        QVERIFY(recebidas > Linhas);
        QThread::msleep(600); // the commit
        QVERIFY2(cliente.request(9000, acao), qPrintable(cliente.lastError()));
    }
};

QTEST_GUILESS_MAIN(tst_StandInServer)
#include "tst_standinserver.moc"
