#include "SyncFixture.h"

#include "client/shell/EntradaRegras.h"
#include "client/sync/CartaoBNDESCodigo.h"
#include "schema/CamposAlterados.h"

#include "platform/Exception.h"

#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One notebook: its own database, transaction file and connection, its
// main user and equipment, against the region's one stand-in server.
class Caderno
{
public:
    Caderno(TStandInServer &servidor, qint64 equipamento, const QString &login)
        : m_servidor(servidor)
        , m_equipamento(equipamento)
    {
        banco->run(
            u"INSERT INTO USUARIO (ID_USUARIO, LOGIN, SENHA, BO_USUARIO_PRINCIPAL) VALUES (1, '%1', 'X', 'S')"_s.arg(
                login));
        dm.ClienteSocket().setTimeout(10000);
        sincronizacao = std::make_unique<TSincronizacao>(banco->attachment, dm, ini, equipamento, u"1.0.0.0"_s);
    }

    // A whole run, as the window starts it: its failures.
    QList<TFalhaSincronismo> sincronizar()
    {
        if (!dm.Conectar(u"127.0.0.1"_s, m_servidor.port(), banco->attachment.defaultTransaction()))
            return { { u"sem conexão"_s, erros.join(u'\n') } };
        TSincronizacao::Passos passos;
        passos.Desconectar = [this] { dm.Desconectar(); };
        passos.Mensagem = [this](const QString &texto, QNMessageDlg::TMsgDlgType) { mensagens += texto; };
        return sincronizacao->Executar(passos);
    }

    // The same database under another equipment number, as a hand-edited
    // settings file would give it.
    void usarEquipamento(qint64 equipamento)
    {
        m_equipamento = equipamento;
        sincronizacao = std::make_unique<TSincronizacao>(banco->attachment, dm, ini, equipamento, u"1.0.0.0"_s);
    }

    // As a register's dialog saves one column: the row waits to be sent
    // when its change mask changed. True when it waits.
    bool editar(const QString &tabela, const QString &chave, qint64 id, const QString &coluna, const QString &novo)
    {
        const QString onde = u" FROM %1 WHERE %2 = %3"_s.arg(tabela, chave).arg(id);
        QVariantMap antes, agora;
        for (const CamposAlterados::TCampoRastreado &campo : CamposAlterados::CamposRastreados(tabela)) {
            antes.insert(campo.nome, valor(u"SELECT "_s + campo.nome + onde));
            agora.insert(campo.nome, campo.nome == coluna ? QVariant(novo) : antes.value(campo.nome));
        }
        const QVariant armazenada = valor(u"SELECT CAMPOS_ALTERADOS"_s + onde);
        const QString mascara = CamposAlterados::buildMask(tabela, antes, agora, armazenada);
        const bool espera = CamposAlterados::buildMask(tabela, {}, {}, armazenada) != mascara;
        run(u"UPDATE %1 SET %2 = '%3', CAMPOS_ALTERADOS = '%4'%5 WHERE %6 = %7"_s
                .arg(tabela, coluna, novo, mascara, espera ? u", ID_SINCRONISMO = -1"_s : QString(), chave)
                .arg(id));
        return espera;
    }

    void run(const QString &sql) { banco->run(sql); }
    QVariant valor(const QString &sql)
    {
        FbTransaction leitura(banco->attachment);
        return queryValue(leitura, sql);
    }

    std::unique_ptr<FbTestDatabase> banco = schemaDatabase();
    QTemporaryDir pasta;
    TSincronismoIni ini{ pasta.filePath(u"SINCRONISMO.INI"_s) };
    QStringList avisos, erros, detalhes, mensagens;
    TdmAtualizacaoDadosDM dm{ TServicosAtualizacaoDados{
        {},
        [this](const QString &t) { avisos += t; },
        [this](const QString &t) { erros += t; },
        [](const QString &) {
            return std::optional(std::pair{ QString(), u"SEGREDO"_s });
        },
        {},
        {},
        {},
        [] { return u"SEGREDO"_s; },
        [this](const QString &t, const QString &d, bool erro) {
            (erro ? erros : avisos) += t;
            detalhes += d;
        },
    } };
    std::unique_ptr<TSincronizacao> sincronizacao;

private:
    TStandInServer &m_servidor;
    qint64 m_equipamento;
};

// The company of region 10 (users REP and REP2) and region 20 (OUTRO), with a route.
struct Regiao
{
    Regiao()
    {
        const QString arquivo = pasta.filePath(u"servidor.fdb"_s);
        if (!QFile::copy(SyncFixture::modeloServidor(), arquivo)
            || !QFile(arquivo).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            qFatal("Could not copy the server database");
        servidor = std::make_unique<TStandInServer>(arquivo);
        if (servidor->listen() == 0)
            qFatal("The stand-in server could not listen");
        for (const auto &[id, login, regiao] :
             { std::tuple{ 1, "REP", 10 }, std::tuple{ 2, "REP2", 10 }, std::tuple{ 3, "OUTRO", 20 } }) {
            servidor->run(u"INSERT INTO USUARIO (ID_USUARIO, LOGIN, SENHA) VALUES (?, ?, 'SEGREDO')"_s,
                          { id, QString::fromLatin1(login) });
            servidor->setUserRegion(id, regiao);
        }
        servidor->setRouteCount(1);
    }

    QVariant valor(const QString &sql)
    {
        FbTransaction leitura(servidor->database());
        return queryValue(leitura, sql);
    }

    QTemporaryDir pasta;
    std::unique_ptr<TStandInServer> servidor;
};

// A customer of region 10 with its address, phone, e-mail and contact, a
// call, an order and an after-sales request with its item, all waiting.
void clienteCompleto(Caderno &caderno)
{
    for (const QString &sql : {
             u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, FANTASIA, ID_REGIAO, ID_SINCRONISMO) "
             u"VALUES (-1001, 'MOVEIS A', 'LOJA A', 10, -1)"_s,
             u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, ID_SINCRONISMO) VALUES (-1101, -1001, -1)"_s,
             u"INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, NUMERO, TP_STATUS, ID_SINCRONISMO) "
             u"VALUES (-1201, -1101, '1133334444', 'ATIVO', -1)"_s,
             u"INSERT INTO ENDERECO_EMAIL (ID_ENDERECO_EMAIL, ID_ENDERECO, DS_EMAIL, ID_SINCRONISMO) "
             u"VALUES (-1301, -1101, 'a@a.com', -1)"_s,
             u"INSERT INTO CONTATO (ID_CONTATO, DS_NOME, ID_SINCRONISMO) VALUES (-1401, 'ANA', -1)"_s,
             u"INSERT INTO CLIENTE_CONTATO (ID_CONTATO, ID_PESSOA, ID_SINCRONISMO) VALUES (-1401, -1001, -1)"_s,
             u"INSERT INTO ATENDIMENTO (ID_ATENDIMENTO, ID_PESSOA, ID_REGIAO, ID_SINCRONISMO) "
             u"VALUES (-1501, -1001, 10, -1)"_s,
             u"INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_PESSOA, ID_REGIAO, ID_ATENDIMENTO, ID_SINCRONISMO) "
             u"VALUES (-1601, 555, -1001, 10, -1501, -1)"_s,
             u"INSERT INTO ASSISTENCIA (ID_ASSISTENCIA, ID_PESSOA, ID_REGIAO, ID_ATENDIMENTO, ID_SINCRONISMO) "
             u"VALUES (-1701, -1001, 10, -1501, -1)"_s,
             u"INSERT INTO ASSISTENCIA_PRODUTO (ID_ASSISTENCIA_PRODUTO, ID_ASSISTENCIA, ID_SINCRONISMO) "
             u"VALUES (-1801, -1701, -1)"_s,
         })
        caderno.run(sql);
}

const QStringList TabelasDoCliente{ u"CLIENTE"_s,     u"ENDERECO"_s,           u"TELEFONE"_s,    u"ENDERECO_EMAIL"_s,
                                    u"CONTATO"_s,     u"CLIENTE_CONTATO"_s,    u"ATENDIMENTO"_s, u"PEDIDO"_s,
                                    u"ASSISTENCIA"_s, u"ASSISTENCIA_PRODUTO"_s };

QString contagens(Regiao &regiao)
{
    QStringList partes;
    for (const QString &tabela : TabelasDoCliente)
        partes += tabela + u'=' + regiao.valor(u"SELECT COUNT(*) FROM "_s + tabela).toString();
    return partes.join(u' ');
}

// A whole row by its column names.
QVariantMap linhaInteira(FbAttachment &banco, const QString &tabela, const QString &chave, qint64 id)
{
    FbTransaction leitura(banco);
    return linhaDe(leitura, u"SELECT * FROM %1 WHERE %2 = %3"_s.arg(tabela, chave).arg(id));
}

} // namespace

class tst_Cadernos : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("TAVIMOR_PASSWORD_STORE", "file");
    }
    void edicaoDeLinhaDeOutroCaderno_data();
    void edicaoDeLinhaDeOutroCaderno();
    void tresCadernosEditamOMesmoCliente();
    void choqueDeChaves_data();
    void choqueDeChaves();
    void quatroChoquesNumaExecucao();
    void servidaAntesDaChave_data();
    void servidaAntesDaChave();
    void segundaEdicaoChegaAoServidor_data();
    void segundaEdicaoChegaAoServidor();
    void segundoUsuarioTrabalhaComoEleMesmo();
    void outroNumeroDeEquipamentoRecusado();
    void linhaOrfaRemovidaAntesDoEnvio();
    void colunasDiferentesEmDoisCadernos_data();
    void colunasDiferentesEmDoisCadernos();
};

void tst_Cadernos::edicaoDeLinhaDeOutroCaderno_data()
{
    QTest::addColumn<QString>("login");
    QTest::newRow("a second user") << u"REP2"_s;
    QTest::newRow("the same user on a second notebook") << u"REP"_s;
}

// A downloads nothing it did not make; C downloads A's customer and edits
// it: the edit goes in one run, nothing is duplicated or re-keyed, and A
// sees it after its next run.
void tst_Cadernos::edicaoDeLinhaDeOutroCaderno()
{
    QFETCH(QString, login);
    Regiao regiao;
    Caderno a(*regiao.servidor, 77, u"REP"_s);
    Caderno c(*regiao.servidor, 79, login);
    clienteCompleto(a);
    QCOMPARE(a.sincronizar(), QList<TFalhaSincronismo>());
    QCOMPARE(c.sincronizar(), QList<TFalhaSincronismo>());
    QCOMPARE(c.valor(u"SELECT FANTASIA FROM CLIENTE WHERE ID_PESSOA = -1001"_s).toString(), u"LOJA A"_s);
    const QString antes = contagens(regiao);

    // As the register and the outdated-phones dialog do.
    c.run(u"UPDATE CLIENTE SET FANTASIA = 'LOJA C', ID_SINCRONISMO = -1 WHERE ID_PESSOA = -1001"_s);
    c.run(u"UPDATE TELEFONE SET TP_STATUS = 'INATIVO', ID_SINCRONISMO = -1 WHERE ID_TELEFONE = -1201"_s);
    QCOMPARE(c.sincronizar(), QList<TFalhaSincronismo>());
    QCOMPARE(c.avisos, QStringList());
    QCOMPARE(regiao.valor(u"SELECT FANTASIA FROM CLIENTE WHERE ID_PESSOA = -1001"_s).toString(), u"LOJA C"_s);
    QCOMPARE(regiao.valor(u"SELECT TP_STATUS FROM TELEFONE WHERE ID_TELEFONE = -1201"_s).toString(), u"INATIVO"_s);
    QCOMPARE(contagens(regiao), antes);
    QCOMPARE(regiao.valor(u"SELECT RAZAO_SOCIAL FROM CLIENTE WHERE ID_PESSOA = -1001"_s).toString(), u"MOVEIS A"_s);
    QCOMPARE(regiao.valor(u"SELECT NR_PEDIDO FROM PEDIDO WHERE ID_PEDIDO = -1601"_s).toLongLong(), 555);
    QCOMPARE(c.valor(u"SELECT COUNT(*) FROM CLIENTE WHERE ID_PESSOA = -1001"_s).toLongLong(), 1);

    QCOMPARE(a.sincronizar(), QList<TFalhaSincronismo>());
    QCOMPARE(a.valor(u"SELECT FANTASIA FROM CLIENTE WHERE ID_PESSOA = -1001"_s).toString(), u"LOJA C"_s);
    QCOMPARE(a.valor(u"SELECT TP_STATUS FROM TELEFONE WHERE ID_TELEFONE = -1201"_s).toString(), u"INATIVO"_s);
}

// Three notebooks of the region: the two that downloaded A's customer both
// edit it, each in one run; the last write wins, and all three end alike.
void tst_Cadernos::tresCadernosEditamOMesmoCliente()
{
    Regiao regiao;
    Caderno a(*regiao.servidor, 77, u"REP"_s);
    Caderno b(*regiao.servidor, 78, u"REP2"_s);
    Caderno c(*regiao.servidor, 79, u"REP"_s);
    clienteCompleto(a);
    for (Caderno *caderno : { &a, &b, &c })
        QCOMPARE(caderno->sincronizar(), QList<TFalhaSincronismo>());
    const QString antes = contagens(regiao);
    b.run(u"UPDATE CLIENTE SET FANTASIA = 'LOJA B', ID_SINCRONISMO = -1 WHERE ID_PESSOA = -1001"_s);
    c.run(u"UPDATE CLIENTE SET FANTASIA = 'LOJA C', ID_SINCRONISMO = -1 WHERE ID_PESSOA = -1001"_s);
    c.run(u"UPDATE ENDERECO_EMAIL SET DS_EMAIL = 'c@c.com', ID_SINCRONISMO = -1 WHERE ID_ENDERECO_EMAIL = -1301"_s);
    for (Caderno *caderno : { &b, &c, &a, &b })
        QCOMPARE(caderno->sincronizar(), QList<TFalhaSincronismo>());
    QCOMPARE(contagens(regiao), antes);
    for (Caderno *caderno : { &a, &b, &c }) {
        QCOMPARE(caderno->avisos, QStringList());
        QCOMPARE(caderno->valor(u"SELECT FANTASIA FROM CLIENTE WHERE ID_PESSOA = -1001"_s).toString(), u"LOJA C"_s);
    }
    QCOMPARE(b.valor(u"SELECT DS_EMAIL FROM ENDERECO_EMAIL WHERE ID_ENDERECO_EMAIL = -1301"_s).toString(),
             u"c@c.com"_s);
}

void tst_Cadernos::choqueDeChaves_data()
{
    QTest::addColumn<QString>("login"); // of the notebook whose rows clash with A's
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<qint64>("chave");
    QTest::addColumn<QString>("registro"); // as the message names it
    QTest::addColumn<QString>("novaSql"); // B's row's key, after the run
    const QString cliente = u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, ID_REGIAO, ID_SINCRONISMO) "
                            u"VALUES (-2001, 'MOVEIS B', 10, -1)"_s;
    QTest::newRow("a new order with a card code")
        << u"REP2"_s
        << QStringList{ cliente,
                        u"INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_PESSOA, ID_REGIAO, NR_CARTAOBNDES, "
                        u"ID_SINCRONISMO) VALUES (-1601, 777, -2001, 10, '4111222233334444', -1)"_s,
                        u"INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO, QT_PRODUTO, ID_SINCRONISMO) "
                        u"VALUES (-2701, -1601, 2, -1)"_s }
        << u"PEDIDO"_s << qint64(-1601) << u"pedido nº 777 do cliente MOVEIS B (Pedido)"_s
        << u"SELECT ID_PEDIDO FROM PEDIDO WHERE NR_PEDIDO = 777"_s;
    QTest::newRow("a new delivery address an order and a request point at")
        << u"REP2"_s
        << QStringList{ cliente,
                        u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, DS_LOGRADOURO, NR_LOGRADOURO, "
                        u"ID_SINCRONISMO) VALUES (-1101, -2001, 'DO COMÉRCIO', '10', -1)"_s,
                        u"INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_PESSOA, ID_REGIAO, "
                        u"ID_ENDERECO_LOCAL_ENTREGA, ID_SINCRONISMO) VALUES (-2601, 888, -2001, 10, -1101, -1)"_s,
                        u"INSERT INTO ASSISTENCIA (ID_ASSISTENCIA, ID_PESSOA, ID_REGIAO, ID_ENDERECO_ENTREGA, "
                        u"ID_SINCRONISMO) VALUES (-2801, -2001, 10, -1101, -1)"_s }
        << u"ENDERECO"_s << qint64(-1101) << u"endereço DO COMÉRCIO, 10 do cliente MOVEIS B (Endereço)"_s
        << u"SELECT ID_ENDERECO FROM ENDERECO WHERE ID_PESSOA = -2001"_s;
    QTest::newRow("a customer of another region")
        << u"OUTRO"_s
        << QStringList{ u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, ID_REGIAO, ID_SINCRONISMO) "
                        u"VALUES (-1001, 'MOVEIS D', 20, -1)"_s,
                        u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, ID_SINCRONISMO) VALUES (-2101, -1001, -1)"_s }
        << u"CLIENTE"_s << qint64(-1001) << u"cliente MOVEIS D (Cliente)"_s
        << u"SELECT ID_PESSOA FROM CLIENTE WHERE RAZAO_SOCIAL = 'MOVEIS D'"_s;
}

// B made rows with one of A's keys and never downloaded A's: the send is
// refused once, the row re-keyed from B's key store with every link to it,
// the card's code sealed again under the new key, and all of B goes in the
// same run, once; A's rows stay as A sent them.
void tst_Cadernos::choqueDeChaves()
{
    QFETCH(QString, login);
    QFETCH(QStringList, linhas);
    QFETCH(QString, tabela);
    QFETCH(qint64, chave);
    QFETCH(QString, registro);
    QFETCH(QString, novaSql);
    Regiao regiao;
    Caderno a(*regiao.servidor, 77, u"REP"_s);
    Caderno b(*regiao.servidor, 78, login);
    QFile::remove(TCodigoSegurancaCartao::ArquivoReserva());
    clienteCompleto(a);
    for (const QString &sql : linhas)
        b.run(sql);
    if (tabela == u"PEDIDO") {
        TCodigoSegurancaCartao(b.banco->attachment.defaultTransaction()).Guardar(chave, u"739"_s);
        b.banco->attachment.defaultTransaction().commit();
    }
    QCOMPARE(a.sincronizar(), QList<TFalhaSincronismo>());
    regiao.servidor->clearRequests();

    QCOMPARE(b.sincronizar(), QList<TFalhaSincronismo>());
    QCOMPARE(regiao.servidor->codedRequests().filter(u"Finalizar"_s).size(), 2);
    QCOMPARE(b.avisos,
             QStringList{ u"O registro %1 tinha o mesmo código interno de um registro que outro equipamento enviou "
                          u"antes: ele recebeu um novo código e será enviado novamente."_s.arg(registro) });
    const QString coluna = tabela == u"PEDIDO" ? u"ID_PEDIDO"_s
        : tabela == u"ENDERECO"                ? u"ID_ENDERECO"_s
                                               : u"ID_PESSOA"_s;
    // B's row has its new key; the old one, in B's region, names A's row, received.
    const qint64 nova = b.valor(novaSql).toLongLong();
    QVERIFY(nova < 0 && nova != chave);
    QCOMPARE(b.valor(u"SELECT COUNT(*) FROM %1 WHERE %2 = %3 AND ID_SINCRONISMO = 0"_s.arg(tabela, coluna).arg(chave))
                 .toLongLong(),
             login == u"OUTRO" ? 0 : 1);
    QVERIFY2(b.detalhes.value(0).contains(QString::number(chave)), qPrintable(b.detalhes.value(0)));

    // A's rows as A sent them; B's once, under the new key, every link with it.
    QCOMPARE(regiao.valor(u"SELECT RAZAO_SOCIAL FROM CLIENTE WHERE ID_PESSOA = -1001"_s).toString(), u"MOVEIS A"_s);
    QCOMPARE(regiao.valor(u"SELECT ID_PESSOA FROM ENDERECO WHERE ID_ENDERECO = -1101"_s).toLongLong(), -1001);
    QCOMPARE(regiao.valor(u"SELECT NR_PEDIDO FROM PEDIDO WHERE ID_PEDIDO = -1601"_s).toLongLong(), 555);
    QCOMPARE(regiao.valor(u"SELECT COUNT(*) FROM %1 WHERE %2 = %3"_s.arg(tabela, coluna).arg(nova)).toLongLong(), 1);
    if (tabela == u"PEDIDO") {
        QCOMPARE(
            regiao.valor(u"SELECT CD_SEGURANCA_CARTAOBNDES FROM PEDIDO WHERE ID_PEDIDO = %1"_s.arg(nova)).toLongLong(),
            739);
        QCOMPARE(regiao.valor(u"SELECT ID_PEDIDO FROM PEDIDO_ITEM WHERE ID_PEDIDO_ITEM = -2701"_s).toLongLong(), nova);
        QCOMPARE(b.valor(u"SELECT COUNT(*) FROM PEDIDO_CODIGO_CARTAO"_s).toLongLong(), 0);
    } else if (tabela == u"ENDERECO") {
        QCOMPARE(regiao.valor(u"SELECT ID_ENDERECO_LOCAL_ENTREGA FROM PEDIDO WHERE ID_PEDIDO = -2601"_s).toLongLong(),
                 nova);
        QCOMPARE(
            regiao.valor(u"SELECT ID_ENDERECO_ENTREGA FROM ASSISTENCIA WHERE ID_ASSISTENCIA = -2801"_s).toLongLong(),
            nova);
    } else {
        QCOMPARE(regiao.valor(u"SELECT ID_PESSOA FROM ENDERECO WHERE ID_ENDERECO = -2101"_s).toLongLong(), nova);
        QCOMPARE(regiao.valor(u"SELECT ID_REGIAO FROM CLIENTE WHERE ID_PESSOA = %1"_s.arg(nova)).toLongLong(), 20);
    }
    // Nothing of A's doubled.
    QCOMPARE(regiao.valor(u"SELECT COUNT(*) FROM CLIENTE WHERE RAZAO_SOCIAL = 'MOVEIS A'"_s).toLongLong(), 1);
    QCOMPARE(regiao.valor(u"SELECT COUNT(*) FROM PEDIDO WHERE NR_PEDIDO = 555"_s).toLongLong(), 1);
}

// Four rows of C clash with rows A and B sent before (an address with its
// phone and e-mail, and a phone): one run re-keys each, with its links, says
// so once naming each as the user knows it, and ends as a run that went.
void tst_Cadernos::quatroChoquesNumaExecucao()
{
    Regiao regiao;
    Caderno a(*regiao.servidor, 77, u"REP"_s);
    Caderno b(*regiao.servidor, 78, u"REP2"_s);
    Caderno c(*regiao.servidor, 79, u"REP"_s);
    clienteCompleto(a);
    for (const QString &sql : {
             u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, ID_REGIAO, ID_SINCRONISMO) "
             u"VALUES (-2001, 'MOVEIS B', 10, -1)"_s,
             u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, ID_SINCRONISMO) VALUES (-2101, -2001, -1)"_s,
             u"INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, NUMERO, ID_SINCRONISMO) "
             u"VALUES (-2201, -2101, '1122223333', -1)"_s,
         })
        b.run(sql);
    for (const QString &sql : {
             u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, ID_REGIAO, ID_SINCRONISMO) "
             u"VALUES (-3001, 'MOVEIS C', 10, -1)"_s,
             u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, DS_LOGRADOURO, NR_LOGRADOURO, ID_SINCRONISMO) "
             u"VALUES (-1101, -3001, 'DAS FLORES', '20', -1)"_s,
             u"INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, NUMERO, ID_SINCRONISMO) "
             u"VALUES (-1201, -1101, '1155556666', -1)"_s,
             u"INSERT INTO ENDERECO_EMAIL (ID_ENDERECO_EMAIL, ID_ENDERECO, DS_EMAIL, ID_SINCRONISMO) "
             u"VALUES (-1301, -1101, 'c@c.com', -1)"_s,
             u"INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, NUMERO, ID_SINCRONISMO) "
             u"VALUES (-2201, -1101, '1177778888', -1)"_s,
         })
        c.run(sql);
    QCOMPARE(a.sincronizar(), QList<TFalhaSincronismo>());
    QCOMPARE(b.sincronizar(), QList<TFalhaSincronismo>());
    regiao.servidor->clearRequests();

    QCOMPARE(c.sincronizar(), QList<TFalhaSincronismo>());
    QCOMPARE(c.mensagens, QStringList{ u"Sincronismo concluído!"_s });
    QCOMPARE(c.erros, QStringList());
    QCOMPARE(regiao.servidor->codedRequests().filter(u"Finalizar"_s).size(), 5);
    QCOMPARE(c.avisos,
             QStringList{ u"Os registros abaixo tinham o mesmo código interno de registros que outro equipamento "
                          u"enviou antes: eles receberam um novo código e serão enviados novamente.\n"
                          u"- endereço DAS FLORES, 20 do cliente MOVEIS C (Endereço)\n"
                          u"- e-mail c@c.com do cliente MOVEIS C (Endereço e-mail)\n"
                          u"- telefone (11)5555-6666 do cliente MOVEIS C (Telefone)\n"
                          u"- telefone (11)7777-8888 do cliente MOVEIS C (Telefone)"_s });

    // C's rows once each, under new keys, linked to its address's new key.
    const qint64 endereco = regiao.valor(u"SELECT ID_ENDERECO FROM ENDERECO WHERE ID_PESSOA = -3001"_s).toLongLong();
    QVERIFY(endereco < 0 && endereco != -1101);
    QCOMPARE(c.valor(u"SELECT ID_ENDERECO FROM ENDERECO WHERE ID_PESSOA = -3001"_s).toLongLong(), endereco);
    const QString doEndereco = u" WHERE ID_ENDERECO = %1 AND %2 NOT IN (-1201, -1301, -2201)"_s.arg(endereco);
    QCOMPARE(regiao
                 .valor(u"SELECT LIST(NUMERO, ' ') FROM (SELECT NUMERO FROM TELEFONE"_s
                        + doEndereco.arg(u"ID_TELEFONE"_s) + u" ORDER BY NUMERO)"_s)
                 .toString(),
             u"1155556666 1177778888"_s);
    QCOMPARE(regiao.valor(u"SELECT LIST(DS_EMAIL) FROM ENDERECO_EMAIL"_s + doEndereco.arg(u"ID_ENDERECO_EMAIL"_s))
                 .toString(),
             u"c@c.com"_s);
    // A's and B's rows as they sent them.
    QCOMPARE(regiao.valor(u"SELECT ID_PESSOA FROM ENDERECO WHERE ID_ENDERECO = -1101"_s).toLongLong(), -1001);
    QCOMPARE(regiao.valor(u"SELECT NUMERO || ' ' || ID_ENDERECO FROM TELEFONE WHERE ID_TELEFONE = -1201"_s).toString(),
             u"1133334444 -1101"_s);
    QCOMPARE(regiao.valor(u"SELECT DS_EMAIL FROM ENDERECO_EMAIL WHERE ID_ENDERECO_EMAIL = -1301"_s).toString(),
             u"a@a.com"_s);
    QCOMPARE(regiao.valor(u"SELECT NUMERO || ' ' || ID_ENDERECO FROM TELEFONE WHERE ID_TELEFONE = -2201"_s).toString(),
             u"1122223333 -2101"_s);
    QCOMPARE(regiao.valor(u"SELECT COUNT(*) FROM TELEFONE"_s).toLongLong(), 4);

    // Nothing waits on C; a run after it sends nothing again.
    regiao.servidor->clearRequests();
    c.avisos.clear();
    QCOMPARE(c.sincronizar(), QList<TFalhaSincronismo>());
    QCOMPARE(c.avisos, QStringList());
    QCOMPARE(regiao.servidor->codedRequests().filter(u"Finalizar"_s).size(), 1);
}

void tst_Cadernos::servidaAntesDaChave_data()
{
    QTest::addColumn<bool>("semMomento"); // the key was stored before its moment was kept
    QTest::newRow("served before the key was stored: a clash") << false;
    QTest::newRow("a key stored with no moment: an edit") << true;
}

// B was served the customers before A stored its new one: B's new customer
// of that key is a clash. A key the stand-in kept no moment for counts as
// stored before any serving: the same row is then taken as an edit.
void tst_Cadernos::servidaAntesDaChave()
{
    QFETCH(bool, semMomento);
    Regiao regiao;
    Caderno a(*regiao.servidor, 77, u"REP"_s);
    Caderno b(*regiao.servidor, 78, u"REP2"_s);
    clienteCompleto(a);
    QCOMPARE(a.sincronizar(), QList<TFalhaSincronismo>());
    QCOMPARE(b.sincronizar(), QList<TFalhaSincronismo>());
    a.run(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, ID_REGIAO, ID_SINCRONISMO) "
          u"VALUES (-1002, 'NOVO DE A', 10, -1)"_s);
    QCOMPARE(a.sincronizar(), QList<TFalhaSincronismo>());
    if (semMomento)
        regiao.servidor->run(u"UPDATE SERVIDOR_CHAVE_ORIGEM SET NR_MOMENTO = NULL WHERE ID_CHAVE = -1002"_s);
    b.run(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, ID_REGIAO, ID_SINCRONISMO) "
          u"VALUES (-1002, 'NOVO DE B', 10, -1)"_s);
    // B's run: its send comes before its receive.
    QCOMPARE(b.sincronizar(), QList<TFalhaSincronismo>());
    QCOMPARE(b.avisos.size(), semMomento ? 0 : 1);
    QCOMPARE(regiao.valor(u"SELECT RAZAO_SOCIAL FROM CLIENTE WHERE ID_PESSOA = -1002"_s).toString(),
             semMomento ? u"NOVO DE B"_s : u"NOVO DE A"_s);
    QCOMPARE(regiao.valor(u"SELECT COUNT(*) FROM CLIENTE WHERE RAZAO_SOCIAL = 'NOVO DE B'"_s).toLongLong(), 1);
}

void tst_Cadernos::segundaEdicaoChegaAoServidor_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<bool>("outroCaderno"); // edited by a notebook that downloaded the row
    const std::tuple<const char *, const char *, const char *, qint64, const char *> linhas[]{
        { "address", "ENDERECO", "ID_ENDERECO", -1101, "COMPLEMENTO" },
        { "phone", "TELEFONE", "ID_TELEFONE", -1201, "NUMERO" },
        { "e-mail", "ENDERECO_EMAIL", "ID_ENDERECO_EMAIL", -1301, "DS_EMAIL" },
        { "contact", "CONTATO", "ID_CONTATO", -1401, "DS_NOME" },
    };
    for (bool outro : { false, true })
        for (const auto &[nome, tabela, chave, id, coluna] : linhas)
            QTest::addRow("%s, %s", nome, outro ? "another notebook" : "the notebook that made it")
                << QString::fromLatin1(tabela) << QString::fromLatin1(chave) << id << QString::fromLatin1(coluna)
                << outro;
}

// A row edited, sent, received back, and edited again: the mask comes
// back cleared, so the second edit waits too and reaches the company; no
// receive puts the first value back.
void tst_Cadernos::segundaEdicaoChegaAoServidor()
{
    QFETCH(QString, tabela);
    QFETCH(QString, chave);
    QFETCH(qint64, id);
    QFETCH(QString, coluna);
    QFETCH(bool, outroCaderno);
    Regiao regiao;
    Caderno a(*regiao.servidor, 77, u"REP"_s);
    Caderno b(*regiao.servidor, 78, u"REP2"_s);
    clienteCompleto(a);
    QCOMPARE(a.sincronizar(), QList<TFalhaSincronismo>());
    Caderno &editor = outroCaderno ? b : a;
    QCOMPARE(b.sincronizar(), QList<TFalhaSincronismo>());
    const QString doServidor = u"SELECT %1 FROM %2 WHERE %3 = %4"_s.arg(coluna, tabela, chave).arg(id);
    const QString mascara = u"SELECT COALESCE(CAMPOS_ALTERADOS, '') FROM %1 WHERE %2 = %3"_s.arg(tabela, chave).arg(id);
    for (const QString &valor : { u"1"_s, u"2"_s }) {
        QVERIFY(editor.editar(tabela, chave, id, coluna, u"VALOR "_s + valor));
        QCOMPARE(editor.sincronizar(), QList<TFalhaSincronismo>());
        QCOMPARE(regiao.valor(doServidor).toString(), u"VALOR "_s + valor);
        QCOMPARE(regiao.valor(mascara).toString(), QString());
        // Received back as the company holds it: nothing changed here.
        QCOMPARE(editor.valor(doServidor).toString(), u"VALOR "_s + valor);
        QVERIFY(!editor.valor(mascara).toString().contains(u'S'));
        QCOMPARE(editor.valor(u"SELECT ID_SINCRONISMO FROM %1 WHERE %2 = %3"_s.arg(tabela, chave).arg(id)).toLongLong(),
                 0);
    }
    QCOMPARE(a.sincronizar(), QList<TFalhaSincronismo>());
    QCOMPARE(a.valor(doServidor).toString(), u"VALOR 2"_s);
}

// The region's second user synchronises a notebook of his own: it holds
// him as its main user, takes his password and not the first user's, and
// what it sends is his on the company server.
void tst_Cadernos::segundoUsuarioTrabalhaComoEleMesmo()
{
    Regiao regiao;
    regiao.servidor->run(u"UPDATE USUARIO SET BO_USUARIO_PRINCIPAL = 'S', SENHA = 'PRIMEIRA' WHERE ID_USUARIO = 1"_s);
    regiao.servidor->setTableDate(u"USUARIO"_s, QDateTime::currentDateTime());
    Caderno b(*regiao.servidor, 78, u"REP2"_s);
    b.run(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, ID_REGIAO, ID_SINCRONISMO) "
          u"VALUES (-2001, 'MOVEIS B', 10, -1)"_s);
    QCOMPARE(b.sincronizar(), QList<TFalhaSincronismo>());
    QCOMPARE(b.valor(u"SELECT LIST(TRIM(LOGIN) || ':' || BO_USUARIO_PRINCIPAL, ' ') FROM "
                     u"(SELECT LOGIN, BO_USUARIO_PRINCIPAL FROM USUARIO ORDER BY ID_USUARIO)"_s)
                 .toString(),
             u"REP:N REP2:S OUTRO:N"_s);
    FbTransaction leitura(b.banco->attachment);
    const std::optional<EntradaRegras::TUsuarioPrincipal> principal = EntradaRegras::LerUsuarioPrincipal(leitura);
    QVERIFY(principal);
    QVERIFY(EntradaRegras::SenhaAceita(u"SEGREDO"_s, principal->Senha, QString()));
    QVERIFY(!EntradaRegras::SenhaAceita(u"PRIMEIRA"_s, principal->Senha, QString()));
    QCOMPARE(regiao.valor(u"SELECT ID_USUARIO FROM SERVIDOR_CHAVE_ORIGEM WHERE ID_CHAVE = -2001"_s).toLongLong(), 2);
    // The next run logs in as him again, with his password.
    QCOMPARE(b.sincronizar(), QList<TFalhaSincronismo>());
}

// A database synchronised under 77 and then run under 78 (a settings file
// edited by hand, a file copied to another notebook): refused before
// anything is sent, saying how to go on; under 77 again it goes.
void tst_Cadernos::outroNumeroDeEquipamentoRecusado()
{
    Regiao regiao;
    Caderno a(*regiao.servidor, 77, u"REP"_s);
    Caderno b(*regiao.servidor, 78, u"REP2"_s);
    clienteCompleto(a);
    QCOMPARE(a.sincronizar(), QList<TFalhaSincronismo>());
    QCOMPARE(b.sincronizar(), QList<TFalhaSincronismo>());
    QCOMPARE(b.valor(u"SELECT LIST(ID_EQUIPAMENTO) FROM EQUIPAMENTO_SINCRONIZADO"_s).toString(), u"78"_s);
    const QString antes = contagens(regiao);
    b.usarEquipamento(79);
    b.run(u"UPDATE CLIENTE SET FANTASIA = 'LOJA B', ID_SINCRONISMO = -1 WHERE ID_PESSOA = -1001"_s);
    regiao.servidor->clearRequests();
    const QList<TFalhaSincronismo> falhas = b.sincronizar();
    QCOMPARE(falhas.size(), 1);
    QCOMPARE(
        falhas.first().texto,
        u"Este banco de dados foi sincronizado com o equipamento nº 78, e as configurações indicam o "
        u"equipamento nº 79. Nada foi enviado.\rPara enviar os dados que aguardam envio, volte o \"Nº Equipamento\" "
        u"para 78 em \"Configurações\" e sincronize. Só depois confirme ali o nº 79, o que recria o banco de dados "
        u"(todos os dados não sincronizados serão perdidos)."_s);
    QCOMPARE(regiao.servidor->codedRequests().filter(u"Iniciar"_s), QStringList());
    QCOMPARE(contagens(regiao), antes);
    QCOMPARE(regiao.valor(u"SELECT FANTASIA FROM CLIENTE WHERE ID_PESSOA = -1001"_s).toString(), u"LOJA A"_s);

    b.usarEquipamento(78);
    QCOMPARE(b.sincronizar(), QList<TFalhaSincronismo>());
    QCOMPARE(contagens(regiao), antes);
    QCOMPARE(regiao.valor(u"SELECT FANTASIA FROM CLIENTE WHERE ID_PESSOA = -1001"_s).toString(), u"LOJA B"_s);
}

// An item left under no order while the program ran (the open's check
// passed before it): the run removes it, saying so, and sends the rest.
void tst_Cadernos::linhaOrfaRemovidaAntesDoEnvio()
{
    Regiao regiao;
    Caderno a(*regiao.servidor, 77, u"REP"_s);
    clienteCompleto(a);
    a.run(u"INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO, ID_SINCRONISMO) VALUES (-2701, 0, -1)"_s);
    QTest::ignoreMessage(QtInfoMsg,
                         "Linha de PEDIDO_ITEM (ID_PEDIDO_ITEM = -2701) a enviar, cujo ID_PEDIDO = 0 "
                         "não existe, removida.");
    QCOMPARE(a.sincronizar(), QList<TFalhaSincronismo>());
    QCOMPARE(a.valor(u"SELECT COUNT(*) FROM PEDIDO_ITEM"_s).toLongLong(), 0);
    QCOMPARE(regiao.valor(u"SELECT COUNT(*) FROM PEDIDO WHERE ID_PEDIDO = -1601"_s).toLongLong(), 1);
    QCOMPARE(regiao.valor(u"SELECT COUNT(*) FROM PEDIDO_ITEM"_s).toLongLong(), 0);
}

void tst_Cadernos::colunasDiferentesEmDoisCadernos_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("colunaA");
    QTest::addColumn<QString>("colunaB");
    QTest::newRow("address") << u"ENDERECO"_s << u"ID_ENDERECO"_s << qint64(-1101) << u"COMPLEMENTO"_s << u"BAIRRO"_s;
    QTest::newRow("customer") << u"CLIENTE"_s << u"ID_PESSOA"_s << qint64(-1001) << u"FANTASIA"_s << u"RAZAO_SOCIAL"_s;
    QTest::newRow("phone") << u"TELEFONE"_s << u"ID_TELEFONE"_s << qint64(-1201) << u"NUMERO"_s << u"TP_STATUS"_s;
    // A column with no flag: the dialog saves it under a mask of all "N",
    // and the row goes when it waits for another reason.
    QTest::newRow("address, a column with no flag")
        << u"ENDERECO"_s << u"ID_ENDERECO"_s << qint64(-1101) << u"COMPLEMENTO"_s << u"INSC_ESTADUAL"_s;
}

// Two notebooks that downloaded one row change different columns of it
// and send, one after the other: the company and both notebooks, after
// their next receive, hold both changes and nothing else changed.
void tst_Cadernos::colunasDiferentesEmDoisCadernos()
{
    QFETCH(QString, tabela);
    QFETCH(QString, chave);
    QFETCH(qint64, id);
    QFETCH(QString, colunaA);
    QFETCH(QString, colunaB);
    Regiao regiao;
    Caderno a(*regiao.servidor, 77, u"REP"_s);
    Caderno b(*regiao.servidor, 78, u"REP2"_s);
    clienteCompleto(a);
    for (Caderno *caderno : { &a, &b })
        QCOMPARE(caderno->sincronizar(), QList<TFalhaSincronismo>());
    QVariantMap esperada = linhaInteira(regiao.servidor->database(), tabela, chave, id);
    QVERIFY(!esperada.isEmpty());
    esperada.insert(colunaA, u"NOVO A"_s);
    esperada.insert(colunaB, u"NOVO B"_s);

    QVERIFY(a.editar(tabela, chave, id, colunaA, u"NOVO A"_s));
    if (!b.editar(tabela, chave, id, colunaB, u"NOVO B"_s))
        b.run(u"UPDATE %1 SET ID_SINCRONISMO = -1 WHERE %2 = %3"_s.arg(tabela, chave).arg(id));
    for (Caderno *caderno : { &a, &b, &a })
        QCOMPARE(caderno->sincronizar(), QList<TFalhaSincronismo>());
    QCOMPARE(linhaInteira(regiao.servidor->database(), tabela, chave, id), esperada);
    QCOMPARE(linhaInteira(a.banco->attachment, tabela, chave, id), esperada);
    QCOMPARE(linhaInteira(b.banco->attachment, tabela, chave, id), esperada);
}

QTEST_GUILESS_MAIN(tst_Cadernos)
#include "tst_cadernos.moc"
