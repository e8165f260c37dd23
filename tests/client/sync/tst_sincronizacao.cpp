#include "SyncFixture.h"

#include "client/shell/EntradaRegras.h"
#include "client/sync/CartaoBNDESCodigo.h"
#include "server/EmpresaDemo.h"

#include "platform/Exception.h"
#include "platform/core/Clock.h"
#include "platform/data/FbMetadata.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Numeric.h"
#include "platform/middleware/NetworkText.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <typeinfo>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Pending rows of three sent tables; amounts with cents that a double would spoil.
void pendentes(SyncFixture &f)
{
    f.cliente_run(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, VL_RECEITA_ANUAL, ID_SINCRONISMO) VALUES "
                  u"(-1001, 'CLIENTE NOVO', 9999999999.99, -1)"_s);
    f.cliente_run(u"INSERT INTO PEDIDO (ID_PEDIDO, ID_PESSOA, VL_TOTAL_LIQUIDO, DT_PEDIDO, ID_SINCRONISMO) VALUES "
                  u"(-2001, -1001, 123456.78, '2024-03-15 10:20:30', -1)"_s);
    f.cliente_run(u"INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO, VL_UNITARIO, QT_PRODUTO, ID_SINCRONISMO) "
                  u"VALUES (-3001, -2001, 0.10, 3, -1)"_s);
    f.cliente_run(u"INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO, VL_UNITARIO, QT_PRODUTO, ID_SINCRONISMO) "
                  u"VALUES (-3002, -2001, 99999999999.99, 1, -1)"_s);
}

qint64 pendentesNoCliente(SyncFixture &f)
{
    qint64 total = 0;
    for (const QString &nome : MontarOrdemExportacao())
        total += f.sincronizacao().ContarPendentes(LocalizarTabelaSincronismo(MontarTabelasSincronismo(), nome));
    return total;
}

// The company's copy holds each pending row exactly once, values exact.
void servidorTemTudoUmaVez(SyncFixture &f)
{
    QCOMPARE(f.valorServidor(u"SELECT COUNT(*) FROM CLIENTE WHERE ID_PESSOA = -1001"_s).toLongLong(), 1);
    QCOMPARE(f.valorServidor(u"SELECT COUNT(*) FROM PEDIDO WHERE ID_PEDIDO = -2001"_s).toLongLong(), 1);
    QCOMPARE(f.valorServidor(u"SELECT COUNT(*) FROM PEDIDO_ITEM WHERE ID_PEDIDO = -2001"_s).toLongLong(), 2);
    QCOMPARE(f.valorServidor(u"SELECT VL_UNITARIO FROM PEDIDO_ITEM WHERE ID_PEDIDO_ITEM = -3002"_s).value<Numeric>(),
             Numeric(9999999999999, 2));
    QCOMPARE(f.valorServidor(u"SELECT VL_RECEITA_ANUAL FROM CLIENTE WHERE ID_PESSOA = -1001"_s).value<Numeric>(),
             Numeric(999999999999, 2));
}

// A fault for the n-th coded request (0-based), the rest answered normally.
std::function<TStandInFault(const TStandInRequest &)> falhaNoPedido(int alvo, TStandInFault::Kind tipo,
                                                                    const QString &texto = {})
{
    auto contador = std::make_shared<int>(0);
    return [=](const TStandInRequest &pedido) {
        TStandInFault falha;
        if (pedido.path == u"/pedido" && (*contador)++ == alvo) {
            falha.kind = tipo;
            falha.text = texto;
        }
        return falha;
    };
}

// A whole run's scene: one order waiting to be sent, a planned route, and a
// server that lists REGIAO (newer, one row), a table the catalogue does not
// know, GRUPO (no date: not loaded) and COMPOSICAOCARGA (newer, never
// downloaded). The run's messages and closing steps join the progress lines.
TSincronizacao::Passos cenaDeUmaExecucao(SyncFixture &f)
{
    const QDateTime data(QDate(2024, 5, 1), QTime(8, 0));
    f.cliente_run(u"INSERT INTO PEDIDO (ID_PEDIDO, VL_TOTAL_LIQUIDO, ID_SINCRONISMO) VALUES (-2001, 10.00, -1)"_s);
    f.servidor->run(u"INSERT INTO ROTAPLANEJAMENTO (ID_ROTA, ID_REGIAO, ID_PESSOA) VALUES (1, 1, 1)"_s);
    f.servidor->run(u"INSERT INTO REGIAO (ID_REGIAO, DS_REGIAO) VALUES (1, 'NOVA')"_s);
    f.servidor->run(u"DELETE FROM TABELA_SINCRONISMO"_s);
    const QVariantList listadas{ u"REGIAO"_s, u"NAO_CATALOGADA"_s, u"GRUPO"_s, u"COMPOSICAOCARGA"_s };
    for (int i = 0; i < listadas.size(); ++i)
        f.servidor->run(
            u"INSERT INTO TABELA_SINCRONISMO (ID_TABELASINCRONISMO, DS_NOME, DT_SINCRONISMO) VALUES (?, ?, ?)"_s,
            { i + 1, listadas[i], listadas[i] == u"GRUPO"_s ? QVariant() : QVariant(data) });
    TSincronizacao::Passos passos;
    passos.Mensagem = [&f](const QString &texto, QNMessageDlg::TMsgDlgType tipo) {
        f.progresso.gravar(u"Mensagem "_s + texto
                           + (tipo == QNMessageDlg::mtInformation ? u" (informação)"_s : QString()));
    };
    passos.RecriarLog = [&f] { f.progresso.gravar(u"RecriarLog"_s); };
    passos.Desconectar = [&f] { f.progresso.gravar(u"Desconectar"_s); };
    passos.BuscarVersao = [&f] { f.progresso.gravar(u"BuscarVersao"_s); };
    return passos;
}

// The send's lines of a run whose send carried data.
QStringList envioComDados()
{
    const QList<TSyncronismTable> catalogo = MontarTabelasSincronismo();
    QStringList linhas{ u"EnvioIniciado 0/22"_s, u"VerificandoTransacao"_s, u"IniciandoTransacao"_s };
    int posicao = 0;
    for (const QString &nome : MontarOrdemExportacao())
        linhas
            += u"TabelaEnviada %1 %2/22"_s.arg(LocalizarTabelaSincronismo(catalogo, nome).DisplayLabel).arg(++posicao);
    linhas += { u"FinalizandoTransacao"_s, u"EnvioConcluido 22/22"_s, u"AtualizarResumoEnvio"_s, u"Pausa 2000"_s };
    return linhas;
}

// A row of `tabela` with every column filled (blobs aside), `fixos` as given.
void linhaCompleta(FbTransaction &transacao, const QString &tabela, const QVariantMap &fixos)
{
    QStringList colunas;
    QVariantList valores;
    const QList<FbFieldInfo> campos = FbMetadata(transacao).fields(tabela);
    for (int i = 0; i < campos.size(); ++i) {
        const FbFieldInfo &campo = campos[i];
        const QString tipo = campo.type.name();
        QVariant valor;
        if (fixos.contains(campo.name))
            valor = fixos.value(campo.name);
        else if (tipo.startsWith(u"NUMERIC") || tipo.startsWith(u"DECIMAL"))
            valor = QVariant::fromValue(Numeric(1000 + 7 * i, -campo.type.scale));
        else if (tipo == u"INTEGER" || tipo == u"SMALLINT" || tipo == u"BIGINT")
            valor = 10 + i;
        else if (tipo.startsWith(u"VARCHAR") || tipo.startsWith(u"CHAR"))
            valor = u"Ç%1"_s.arg(i).left(std::max(1, campo.type.charLength));
        else if (tipo == u"TIMESTAMP")
            valor = QDateTime(QDate(2026, 3, 1), QTime(8, 0)).addSecs(61 * i);
        else if (tipo == u"DATE")
            valor = QDate(2026, 3, 1).addDays(i);
        else if (tipo == u"TIME")
            valor = QTime(8, 0).addSecs(i);
        else if (tipo.startsWith(u"DOUBLE") || tipo == u"FLOAT")
            valor = 1.5 + i;
        else
            continue;
        colunas += campo.name;
        valores += valor;
    }
    FbStatement inserir(transacao,
                        u"INSERT INTO "_s + tabela + u" ("_s + colunas.join(u", "_s) + u") VALUES ("_s
                            + QStringList(colunas.size(), u"?"_s).join(u", "_s) + u')');
    for (int i = 0; i < valores.size(); ++i)
        inserir.setValue(i, valores[i]);
    inserir.execute();
    transacao.commit();
}

const QStringList Encerramento{ u"RecriarLog"_s, u"Desconectar"_s, u"BuscarVersao"_s };

} // namespace

class tst_Sincronizacao : public QObject
{
    Q_OBJECT
private slots:
    void passosDeUmaExecucao();
    void falhasDaExecucaoEDaVersao_data();
    void falhasDaExecucaoEDaVersao();
    void interromperParaNaProximaTabela();
    void interromperAoEsvaziar();
    void envioNaOrdemDoCatalogo();
    void nadaPendente();
    void falhaNaTerceiraTabelaReenviaComOMesmoId();
    void respostaPerdidaDuranteAAplicacao();
    void quedaEmCadaPedido_data();
    void quedaEmCadaPedido();
    void primeiraSincronizacaoCortada_data();
    void primeiraSincronizacaoCortada();
    void servidorLentoParaComecar_data();
    void servidorLentoParaComecar();
    void recebeTabelasMaisNovas();
    void recebimentoRecontaOsIndices();
    void falhaNaQuintaTabelaMantemAsAnteriores();
    void recebimentoPreservaPendentes();
    void idaEVoltaDevolveCadaColuna();
    void codigoDoCartaoSoNoEnvio();
    void codigoIlegivelNomeiaOPedido();
    void respostaCortadaNomeiaATabela();
    void chaveDeOutroEquipamentoRenovada_data();
    void chaveDeOutroEquipamentoRenovada();
    void sessaoExpiradaNoEnvio();
    void sessaoExpiradaNoRecebimento();
    void conexaoDizACausa_data();
    void conexaoDizACausa();
    void colunaDesconhecidaFalhaATabela();
    void rota_data();
    void rota();
    void loginRecusado();
    void loginBloqueado_data();
    void loginBloqueado();
    void interromperLiberaEspera();
    void checagemDizACausa_data();
    void checagemDizACausa();
    void sqlNaoEntregueERecusado();
    void textoErroServidor_data();
    void textoErroServidor();
    void recusaNomeiaORegistro_data();
    void recusaNomeiaORegistro();
    void valorAlemDaColunaNomeiaOCampo_data();
    void valorAlemDaColunaNomeiaOCampo();
    void clienteNovoSaiDoRegistroNoEnvioConfirmado();
    void valorRecusadoEntreMuitosNomeiaOCliente();
    void resumoContaOPedidoQueEspera();

private:
    InstalacaoPropria m_instalacao; // the card codes' key of this run alone
};

void tst_Sincronizacao::passosDeUmaExecucao()
{
    SyncFixture f;
    const TSincronizacao::Passos passos = cenaDeUmaExecucao(f);
    QVERIFY(f.conectar());
    QCOMPARE(f.sincronizacao().Executar(passos), QList<TFalhaSincronismo>());
    const QStringList recebimento{
        u"RecebimentoIniciado 0/4"_s,
        u"RecebendoTabela Região"_s,
        u"ProcessarMensagens"_s,
        u"BaixaIniciada Região"_s,
        u"Baixando Região"_s,
        u"Gravando Região 1/1"_s, // the first row, of the rows the server told
        u"Gravando Região 1/1"_s, // the count at the end
        u"BaixaConcluida Região 1/1"_s,
        u"TabelaRecebida Região 1/4"_s,
        u"ProcessarMensagens"_s,
        u"RecebendoTabela Grupo de usuários"_s,
        u"ProcessarMensagens"_s,
        u"TabelaRecebida Grupo de usuários 2/4"_s,
        u"ProcessarMensagens"_s,
        u"RecebendoTabela Composição de carga"_s,
        u"ProcessarMensagens"_s,
        u"BaixaIniciada Composição de carga"_s, // no import action: emptied only
        u"TabelaRecebida Composição de carga 3/4"_s,
        u"ProcessarMensagens"_s,
        u"RecebimentoConcluido 4/4"_s,
    };
    QCOMPARE(f.progresso.passos,
             envioComDados() + recebimento + QStringList{ u"Mensagem Sincronismo concluído! (informação)"_s }
                 + Encerramento);
}

void tst_Sincronizacao::falhasDaExecucaoEDaVersao_data()
{
    QTest::addColumn<bool>("servidorNoAr");
    QTest::addColumn<bool>("versaoFalha");
    QTest::newRow("server stopped, update server unreachable") << false << true;
    QTest::newRow("server stopped") << false << false;
    QTest::newRow("update server unreachable") << true << true;
}

// Each failure is kept, the run's first and then the version check's; the
// closing steps run after a failed run too.
void tst_Sincronizacao::falhasDaExecucaoEDaVersao()
{
    QFETCH(bool, servidorNoAr);
    QFETCH(bool, versaoFalha);
    const QString falhaVersao = u"Falha na comunicação com o servidor de atualização: Connection refused"_s;
    SyncFixture f;
    TSincronizacao::Passos passos = cenaDeUmaExecucao(f);
    passos.BuscarVersao = [&] {
        f.progresso.gravar(u"BuscarVersao"_s);
        if (versaoFalha)
            throw Exception(falhaVersao);
    };
    QVERIFY(f.conectar());
    const quint16 porta = f.servidor ? f.servidor->port() : 0;
    if (!servidorNoAr)
        f.servidor.reset();
    const QList<TFalhaSincronismo> erros = f.sincronizacao().Executar(passos);

    QCOMPARE(f.progresso.passos.mid(f.progresso.passos.size() - Encerramento.size()), Encerramento);
    QCOMPARE(f.progresso.passos.contains(u"Mensagem Sincronismo concluído! (informação)"_s), servidorNoAr);
    QCOMPARE(erros.size(), int(!servidorNoAr) + int(versaoFalha));
    if (!servidorNoAr) {
        // The cause said, the address and Qt's own text behind "Detalhes".
        const TFalhaSincronismo &falha = erros.constFirst();
        QVERIFY2(falha.texto.startsWith(u"Nenhuma resposta foi devolvida pelo servidor durante a checagem de "
                                        u"transação. A conexão foi recusada em 127.0.0.1:%1"_s.arg(porta)),
                 qPrintable(falha.texto));
        QVERIFY2(falha.detalhe.contains(u"http://127.0.0.1:%1/pedido"_s.arg(porta)), qPrintable(falha.detalhe));
    }
    if (versaoFalha)
        QCOMPARE(erros.constLast().texto, falhaVersao);
}

void tst_Sincronizacao::interromperParaNaProximaTabela()
{
    SyncFixture f;
    const TSincronizacao::Passos passos = cenaDeUmaExecucao(f);
    f.progresso.aoPasso = [&f](const QString &linha) {
        if (linha == u"TabelaRecebida Região 1/4")
            f.sincronizacao().setInterromper(true);
    };
    QVERIFY(f.conectar());
    QCOMPARE(f.sincronizacao().Executar(passos), QList<TFalhaSincronismo>());
    // The table begun is finished; the run then ends as a completed one.
    QCOMPARE(f.progresso.passos.mid(envioComDados().size()),
             QStringList({ u"RecebimentoIniciado 0/4"_s, u"RecebendoTabela Região"_s, u"ProcessarMensagens"_s,
                           u"BaixaIniciada Região"_s, u"Baixando Região"_s, u"Gravando Região 1/1"_s,
                           u"Gravando Região 1/1"_s, u"BaixaConcluida Região 1/1"_s, u"TabelaRecebida Região 1/4"_s,
                           u"ProcessarMensagens"_s, u"RecebimentoConcluido 4/4"_s,
                           u"Mensagem Sincronismo concluído! (informação)"_s })
                 + Encerramento);
    QCOMPARE(f.valorCliente(u"SELECT DS_REGIAO FROM REGIAO"_s).toString(), u"NOVA"_s);
    QVERIFY(
        f.valorCliente(u"SELECT DT_SINCRONISMO FROM TABELA_SINCRONISMO WHERE DS_NOME = 'COMPOSICAOCARGA'"_s).isNull());
    QVERIFY(!f.sincronizacao().interromper()); // cleared when the run ended
}

// "Interromper" while a table is emptied (a long step of the engine at a
// region's full size): the table keeps its rows and its date, nothing of
// it is asked for, and the run ends as a completed one.
void tst_Sincronizacao::interromperAoEsvaziar()
{
    SyncFixture f;
    const TSincronizacao::Passos passos = cenaDeUmaExecucao(f);
    f.cliente_run(u"INSERT INTO REGIAO (ID_REGIAO, DS_REGIAO) VALUES (7, 'ANTIGA')"_s);
    bool esvaziando = false;
    f.progresso.aoPasso = [&](const QString &linha) {
        if (linha != u"ProcessarMensagens")
            esvaziando = linha == u"RecebendoTabela Região";
    };
    f.progresso.aoAguardar = [&] {
        if (esvaziando)
            f.sincronizacao().setInterromper(true);
    };
    QVERIFY(f.conectar());
    QCOMPARE(f.sincronizacao().Executar(passos), QList<TFalhaSincronismo>());
    QCOMPARE(f.progresso.passos.mid(envioComDados().size()),
             QStringList({ u"RecebimentoIniciado 0/4"_s, u"RecebendoTabela Região"_s, u"ProcessarMensagens"_s,
                           u"RecebimentoConcluido 4/4"_s, u"Mensagem Sincronismo concluído! (informação)"_s })
                 + Encerramento);
    QCOMPARE(f.valorCliente(u"SELECT LIST(DS_REGIAO) FROM REGIAO"_s).toString(), u"ANTIGA"_s);
    QVERIFY(f.valorCliente(u"SELECT DT_SINCRONISMO FROM TABELA_SINCRONISMO WHERE DS_NOME = 'REGIAO'"_s).isNull());
    QVERIFY(!f.servidor->codedRequests().contains(u"9000 Buscar REGIOES"_s));
}

void tst_Sincronizacao::envioNaOrdemDoCatalogo()
{
    SyncFixture f;
    f.cliente_run(u"INSERT INTO PEDIDO (ID_PEDIDO, VL_TOTAL_LIQUIDO, ID_SINCRONISMO) VALUES (-2001, 123456.78, -1)"_s);
    f.cliente_run(u"INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO, VL_UNITARIO, ID_SINCRONISMO) VALUES "
                  u"(-3001, -2001, 0.30, -1)"_s);
    f.cliente_run(u"INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO, VL_UNITARIO, ID_SINCRONISMO) VALUES "
                  u"(-3002, -2001, 1.10, 1)"_s); // an unreleased load: never sent
    const qint64 guardado = f.ini.GetNewIdSincronismo(QTime(9, 0));
    QVERIFY(f.conectar());
    QCOMPARE(f.status, QStringList{ u"Conectado Servidor"_s });
    f.sincronizacao().EnviarDados();

    QCOMPARE(f.servidor->codedRequests(),
             QStringList({ "9003", "9004 Verificar TRANSACAO", "9001 Iniciar TRANSACAO 2.21",
                           "9001 Executar INSERIR PEDIDO 1.0.0.43", "9001 Executar INSERIR PEDIDO ITEM 2.29",
                           "9004 Finalizar TRANSACAO" }));
    const TStandInRequest &pedido = f.servidor->requests()[4];
    QCOMPARE(pedido.params.names().mid(0, 4),
             QStringList({ "APP_NAME", "ACTION_NAME", "DATASET", "${PID_EQUIPAMENTO}" }));
    QCOMPARE(pedido.params.value(u"APP_NAME").toString(), u"Tavimor Mobile"_s);
    QCOMPARE(pedido.params.value(u"PARAM_1").toString(), u"ID_PEDIDO"_s);
    QCOMPARE(pedido.params.value(u"PARAM_20").toString(), u"NR_PARCELA_BNDS"_s);
    // Unknown to the server, the stored number was used again.
    QCOMPARE(f.servidor->requests()[3].params.value(u"${PID_SINCRONISMO}").toLongLong(), guardado);
    QCOMPARE(f.valorServidor(u"SELECT SUM(VL_UNITARIO) FROM PEDIDO_ITEM"_s).value<Numeric>(), Numeric(30, 2));
    QCOMPARE(f.ini.GetCurrentIdSincronismo(), qint64(0));
    QCOMPARE(f.valorCliente(u"SELECT ID_SINCRONISMO FROM PEDIDO_ITEM WHERE ID_PEDIDO_ITEM = -3001"_s).toLongLong(),
             guardado);
    QCOMPARE(f.valorCliente(u"SELECT ID_SINCRONISMO FROM PEDIDO_ITEM WHERE ID_PEDIDO_ITEM = -3002"_s).toLongLong(), 1);
    QVERIFY(f.progresso.passos.contains(u"EnvioConcluido 22/22"_s));
}

void tst_Sincronizacao::nadaPendente()
{
    SyncFixture f;
    QVERIFY(f.conectar());
    f.sincronizacao().EnviarDados();
    QCOMPARE(f.servidor->codedRequests(),
             QStringList({ "9003", "9001 Iniciar TRANSACAO 2.21", "9004 Finalizar TRANSACAO" }));
    QCOMPARE(f.progresso.passos.last(), u"EnvioConcluido 22/22"_s); // no summary, no pause
    QVERIFY(f.servidor->requests()[1].params.isEmpty()); // the clearing request carries no key
}

void tst_Sincronizacao::falhaNaTerceiraTabelaReenviaComOMesmoId()
{
    SyncFixture f;
    pendentes(f);
    QVERIFY(f.conectar());
    // Requests: 9003, Iniciar, CLIENTE, PEDIDO, PEDIDO_ITEM (the fifth, index 4).
    f.servidor->setFaultHandler(falhaNoPedido(4, TStandInFault::ErrorText, u"ORA-20001: Tabela travada"_s));
    QVERIFY_THROWS_EXCEPTION(Exception, f.sincronizacao().EnviarDados());
    QCOMPARE(f.progresso.passos.last(), u"EnvioInterrompido"_s);
    const qint64 id = f.ini.GetCurrentIdSincronismo();
    QVERIFY(id > 1);
    QCOMPARE(f.valorServidor(u"SELECT COUNT(*) FROM PEDIDO"_s).toLongLong(), 0); // nothing applied
    QCOMPARE(pendentesNoCliente(f), 4);

    f.servidor->setFaultHandler({});
    f.servidor->clearRequests();
    f.sincronizacao().EnviarDados();
    QCOMPARE(f.servidor->codedRequests().value(1), u"9004 Verificar TRANSACAO"_s);
    QCOMPARE(f.servidor->requests()[2].params.value(u"${PID_SINCRONISMO}").toLongLong(), id);
    servidorTemTudoUmaVez(f);
    QCOMPARE(pendentesNoCliente(f), 0);
}

// The reply to "Finalizar" lost (the wait released) while the send waits
// for its apply, held by the company's lock on one of its rows: the next
// run's check is answered when the apply ends, "OK", so that run starts a
// new transaction and sends no row again.
void tst_Sincronizacao::respostaPerdidaDuranteAAplicacao()
{
    SyncFixture f;
    pendentes(f);
    QVERIFY(f.conectar());
    FbTransaction trava(f.servidor->database());
    trava.executeImmediate(u"INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO) VALUES (-3001, -2001)"_s);
    bool perdeu = false;
    f.servidor->setFaultHandler([&](const TStandInRequest &pedido) {
        if (pedido.action == u"Finalizar TRANSACAO" && !std::exchange(perdeu, true))
            QTimer::singleShot(0, &f.dm, [&f] { f.dm.Interromper(); });
        if (pedido.action == u"Verificar TRANSACAO")
            QTimer::singleShot(0, &f.dm, [&trava] { trava.rollback(); });
        return TStandInFault{};
    });
    QVERIFY_THROWS_EXCEPTION(Exception, f.sincronizacao().EnviarDados());
    const qint64 perdida = f.ini.GetCurrentIdSincronismo();
    QVERIFY(perdida != 0);
    QVERIFY(trava.isActive());
    f.servidor->clearRequests();
    f.sincronizacao().EnviarDados();
    f.servidor->setFaultHandler({});
    QCOMPARE(f.servidor->codedRequests(),
             QStringList({ u"9003"_s, u"9004 Verificar TRANSACAO"_s, u"9001 Iniciar TRANSACAO 2.21"_s,
                           u"9004 Finalizar TRANSACAO"_s }));
    QVERIFY(f.servidor->requests()[2].params.value(u"${PID_SINCRONISMO}").toLongLong() != perdida);
    servidorTemTudoUmaVez(f);
    QCOMPARE(pendentesNoCliente(f), 0);
    QCOMPARE(f.ini.GetCurrentIdSincronismo(), qint64(0));
}

void tst_Sincronizacao::quedaEmCadaPedido_data()
{
    QTest::addColumn<int>("alvo");
    QTest::addColumn<int>("tipo");
    // 9003, Iniciar, CLIENTE, PEDIDO, PEDIDO_ITEM, Finalizar.
    for (int alvo = 0; alvo < 6; ++alvo) {
        QTest::addRow("antes-%d", alvo) << alvo << int(TStandInFault::DropBefore);
        QTest::addRow("depois-%d", alvo) << alvo << int(TStandInFault::DropAfter);
    }
}

void tst_Sincronizacao::quedaEmCadaPedido()
{
    QFETCH(int, alvo);
    QFETCH(int, tipo);
    SyncFixture f;
    pendentes(f);
    QVERIFY(f.conectar());
    f.servidor->setFaultHandler(falhaNoPedido(alvo, TStandInFault::Kind(tipo)));
    QVERIFY_THROWS_EXCEPTION(Exception, f.sincronizacao().EnviarDados());
    f.servidor->setFaultHandler({});
    f.sincronizacao().EnviarDados();
    servidorTemTudoUmaVez(f);
    QCOMPARE(pendentesNoCliente(f), 0);
    QCOMPARE(f.ini.GetCurrentIdSincronismo(), qint64(0));
}

namespace {
// The demo company on the server and a new client, with no user yet.
void clienteNovoDaEmpresaDemo(SyncFixture &f)
{
    f.servidor->run(u"DELETE FROM USUARIO"_s);
    SemearEmpresaDemo(*f.servidor, u"DEMO"_s, u"DEMO"_s);
    f.cliente_run(u"DELETE FROM USUARIO"_s);
    f.loginInformado = std::pair{ u"DEMO"_s, u"DEMO"_s };
    f.senhaLogin = u"DEMO"_s;
}
} // namespace

// A new client's first synchronisation with the demo company, cut at a
// request (the connection dropped before or halfway through the reply): the
// run fails, leaving each table whole with its date or empty without one, the
// next one completes, and the user logs in with the region and password
// received.
void tst_Sincronizacao::primeiraSincronizacaoCortada_data()
{
    QTest::addColumn<QString>("caminho"); // of the request cut
    QTest::addColumn<QString>("acao"); // its action (/pedido); empty: any
    QTest::addColumn<int>("vez"); // the n-th request of that path and action (1-based)
    QTest::addColumn<int>("tipo");
    const int antes = TStandInFault::DropBefore, depois = TStandInFault::DropAfter;
    QTest::newRow("route check") << u"/pedido"_s << u"Verificar ROTA"_s << 1 << antes;
    QTest::newRow("table list") << u"/consulta"_s << QString() << 1 << antes;
    QTest::newRow("table list, halfway") << u"/consulta"_s << QString() << 1 << depois;
    QTest::newRow("users' statement") << u"/pedido"_s << u"Buscar USUARIOS 1.0.0.47"_s << 1 << antes;
    QTest::newRow("users' statement, reply lost") << u"/pedido"_s << u"Buscar USUARIOS 1.0.0.47"_s << 1 << depois;
    QTest::newRow("the first table's rows, halfway") << u"/consulta"_s << QString() << 2 << depois;
    QTest::newRow("a table's rows, halfway") << u"/consulta"_s << QString() << 12 << depois;
    QTest::newRow("a later table's rows") << u"/consulta"_s << QString() << 40 << antes;
}

void tst_Sincronizacao::primeiraSincronizacaoCortada()
{
    QFETCH(QString, caminho);
    QFETCH(QString, acao);
    QFETCH(int, vez);
    QFETCH(int, tipo);
    SyncFixture f;
    clienteNovoDaEmpresaDemo(f);
    auto contados = std::make_shared<int>(0);
    f.servidor->setFaultHandler([=](const TStandInRequest &pedido) {
        TStandInFault falha;
        if (pedido.path == caminho && (acao.isEmpty() || pedido.action == acao) && ++*contados == vez)
            falha.kind = TStandInFault::Kind(tipo);
        return falha;
    });
    QVERIFY(f.conectar());
    QVERIFY(!f.sincronizacao().Executar({}).isEmpty());
    QCOMPARE(*contados >= vez, true);
    // Each catalogued table as the cut left it: its rows and whether it has its date.
    const auto estado = [&f] {
        QHash<QString, std::pair<qint64, bool>> tabelas;
        for (const TSyncronismTable &tabela : MontarTabelasSincronismo())
            tabelas.insert(tabela.TableName,
                           { f.valorCliente(u"SELECT COUNT(*) FROM "_s + tabela.TableName).toLongLong(),
                             f.valorCliente(u"SELECT COUNT(*) FROM TABELA_SINCRONISMO WHERE DS_NOME = '%1' "
                                            u"AND DT_SINCRONISMO IS NOT NULL"_s.arg(tabela.TableName))
                                     .toLongLong()
                                 > 0 });
        return tabelas;
    };
    const auto cortado = estado();

    f.servidor->setFaultHandler({});
    QVERIFY(f.conectar());
    QCOMPARE(f.sincronizacao().Executar({}), QList<TFalhaSincronismo>());
    // Every table whole, as a run receiving every table leaves it; a table
    // the cut left with its date was whole, one without it empty.
    const auto completo = estado();
    f.cliente_run(u"UPDATE TABELA_SINCRONISMO SET DT_SINCRONISMO = NULL"_s);
    QCOMPARE(f.sincronizacao().Executar({}), QList<TFalhaSincronismo>());
    const auto inteiro = estado();
    QCOMPARE(completo, inteiro);
    for (auto tabela = cortado.cbegin(); tabela != cortado.cend(); ++tabela)
        QVERIFY2(tabela->first == (tabela->second ? inteiro.value(tabela.key()).first : 0), qPrintable(tabela.key()));
    QCOMPARE(f.valorCliente(u"SELECT COUNT(*) FROM CLIENTE"_s), f.valorServidor(u"SELECT COUNT(*) FROM CLIENTE"_s));
    const auto usuario = EntradaRegras::LerUsuarioPrincipal(f.transacaoCliente());
    QVERIFY(usuario);
    const QList<EntradaRegras::TRegiao> regioes = EntradaRegras::LerRegioes(f.transacaoCliente());
    QVERIFY(!regioes.isEmpty());
    QCOMPARE(EntradaRegras::AvaliarEntrada(regioes.first().DsRegiaoId(), u"DEMO"_s, usuario,
                                           EntradaRegras::CodigoAcessoMestre()),
             EntradaRegras::TResultadoEntrada::Aceita);
}

void tst_Sincronizacao::servidorLentoParaComecar_data()
{
    QTest::addColumn<QString>("caminho"); // of the request answered late
    QTest::addColumn<QString>("acao"); // its action (/pedido); empty: any
    QTest::addColumn<int>("vez"); // the n-th request of that path and action (1-based)
    QTest::newRow("a table's statement") << u"/pedido"_s << u"Buscar PEDIDOS RESUMO"_s << 1;
    QTest::newRow("a table's rows") << u"/consulta"_s << QString() << 12;
}

// A server still working on a request (counting and reading a large table,
// or busy with another) begins its answer later than the client's timeout:
// the first synchronisation waits for it and completes.
void tst_Sincronizacao::servidorLentoParaComecar()
{
    QFETCH(QString, caminho);
    QFETCH(QString, acao);
    QFETCH(int, vez);
    SyncFixture f;
    clienteNovoDaEmpresaDemo(f);
    auto contados = std::make_shared<int>(0);
    f.servidor->setFaultHandler([=](const TStandInRequest &pedido) {
        TStandInFault falha;
        if (pedido.path == caminho && (acao.isEmpty() || pedido.action == acao) && ++*contados == vez)
            falha.delayMs = 1200;
        return falha;
    });
    QVERIFY(f.conectar());
    // Short past the login: its password's verification takes its own time on a busy machine.
    f.dm.ClienteSocket().setTimeout(300);
    QCOMPARE(f.sincronizacao().Executar({}), QList<TFalhaSincronismo>());
    QCOMPARE(*contados >= vez, true);
    QCOMPARE(f.valorCliente(u"SELECT COUNT(*) FROM CLIENTE"_s), f.valorServidor(u"SELECT COUNT(*) FROM CLIENTE"_s));
    QVERIFY(EntradaRegras::LerUsuarioPrincipal(f.transacaoCliente()));
}

void tst_Sincronizacao::recebeTabelasMaisNovas()
{
    SyncFixture f;
    const QDateTime data(QDate(2024, 5, 1), QTime(8, 30, 15, 250));
    f.servidor->run(u"INSERT INTO REGIAO (ID_REGIAO, DS_REGIAO, VL_MINIMO_PEDIDO) VALUES (10, 'SUL', 500.05)"_s);
    QByteArray conteudo(70000, '\0');
    for (int i = 0; i < conteudo.size(); ++i)
        conteudo[i] = char(i * 7);
    f.servidor->run(u"INSERT INTO ANEXO (ID_ANEXO, NOME_ARQUIVO, CONTEUDO) VALUES (5, 'foto.jpg', ?)"_s, { conteudo });
    f.servidor->setTableDate(u"REGIAO"_s, data);
    f.servidor->setTableDate(u"ANEXO"_s, data);
    f.servidor->setTableDate(u"GRUPO"_s, data);
    f.cliente_run(u"INSERT INTO REGIAO (ID_REGIAO, DS_REGIAO) VALUES (99, 'ANTIGA')"_s);
    // GRUPO is already as new as the server's: not asked for.
    f.cliente_run(u"INSERT INTO TABELA_SINCRONISMO (ID_TABELASINCRONISMO, DS_NOME, DT_SINCRONISMO) VALUES "
                  u"(1, 'GRUPO', '2024-05-01 08:30:15.250')"_s);
    f.cliente_run(u"INSERT INTO GRUPO (ID_GRUPO, NOME) VALUES (1, 'LOCAL')"_s);

    QVERIFY(f.conectar());
    {
        const Clock::Fixed relogio(QDateTime(QDate(2024, 5, 2), QTime(9, 0)));
        f.sincronizacao().ReceberDados();
    }
    QCOMPARE(f.valorCliente(u"SELECT COUNT(*) FROM REGIAO"_s).toLongLong(), 1);
    QCOMPARE(f.valorCliente(u"SELECT VL_MINIMO_PEDIDO FROM REGIAO WHERE ID_REGIAO = 10"_s).value<Numeric>(),
             Numeric(50005, 2));
    QCOMPARE(f.valorCliente(u"SELECT DT_SINCRONISMO FROM TABELA_SINCRONISMO WHERE DS_NOME = 'REGIAO'"_s).toDateTime(),
             data);
    QCOMPARE(f.valorCliente(u"SELECT CONTEUDO FROM ANEXO WHERE ID_ANEXO = 5"_s).toByteArray(), conteudo);
    QCOMPARE(f.valorCliente(u"SELECT NOME FROM GRUPO"_s).toString(), u"LOCAL"_s);
    QVERIFY(!f.servidor->codedRequests().contains(u"9000 Buscar GRUPOS"_s));
    QVERIFY(f.servidor->codedRequests().contains(u"9000 Buscar REGIOES"_s));
    // Every listed catalogued table now has its row; the dateless ones no date.
    QCOMPARE(f.valorCliente(u"SELECT COUNT(*) FROM TABELA_SINCRONISMO"_s).toLongLong(), 73);
    // Their keys are the shell's new identifiers from 09:00:00.000 on, one apart.
    QCOMPARE(f.valorCliente(u"SELECT MIN(ID_TABELASINCRONISMO) || '-' || MAX(ID_TABELASINCRONISMO) "
                            u"FROM TABELA_SINCRONISMO WHERE DS_NOME <> 'GRUPO'"_s)
                 .toString(),
             u"32400000-32400071"_s);
    QCOMPARE(f.progresso.passos.last(), u"RecebimentoConcluido 73/73"_s);

    // A second run asks for nothing.
    f.servidor->clearRequests();
    f.sincronizacao().ReceberDados();
    QCOMPARE(f.servidor->codedRequests(), QStringList{ u"9000 Buscar TABELA SINCRONIZACAO"_s });
}

// The selectivity of each index of `tabela` as the optimizer reads it, by
// index name ("PK_REGIAO 0.25").
QStringList seletividades(SyncFixture &f, const QString &tabela)
{
    FbTransaction leitura(f.cliente->attachment);
    FbStatement consulta(leitura,
                         u"SELECT TRIM(RDB$INDEX_NAME), RDB$STATISTICS FROM RDB$INDICES "
                         u"WHERE RDB$RELATION_NAME = :TABELA ORDER BY 1"_s);
    consulta.setString(u"TABELA"_s, tabela);
    consulta.open();
    QStringList lidas;
    while (consulta.fetch())
        lidas += consulta.getString(0) + u' ' + QString::number(consulta.getDouble(1));
    return lidas;
}

// A table received is written whole: its indexes' selectivity is counted
// from its new rows, at the first sync (indexes made on empty tables, the
// optimizer then starting from whole tables) and at every later one; a small
// table received keeps the engine's estimate.
void tst_Sincronizacao::recebimentoRecontaOsIndices()
{
    SyncFixture f;
    // A thousand regions more, numbered from `primeira`.
    const auto regioes = [&f](int primeira) {
        f.servidor->run(
            u"INSERT INTO REGIAO (ID_REGIAO, DS_REGIAO) WITH RECURSIVE N AS (SELECT 0 AS I FROM "
            "RDB$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I < 999) SELECT I + %1, 'R' FROM N"_s.arg(primeira));
    };
    regioes(1);
    f.servidor->setTableDate(u"REGIAO"_s, QDateTime(QDate(2024, 5, 1), QTime(8, 0)));
    f.servidor->run(u"INSERT INTO GRUPO (ID_GRUPO, NOME) VALUES (1, 'G')"_s);
    f.servidor->run(u"INSERT INTO GRUPO (ID_GRUPO, NOME) VALUES (2, 'G')"_s);
    f.servidor->setTableDate(u"GRUPO"_s, QDateTime(QDate(2024, 5, 1), QTime(8, 0)));
    QVERIFY(f.conectar());
    f.sincronizacao().ReceberDados();
    QCOMPARE(f.valorCliente(u"SELECT COUNT(*) FROM GRUPO"_s).toLongLong(), 2);
    QCOMPARE(seletividades(f, u"REGIAO"_s), QStringList{ u"PK_REGIAO 0.001"_s });
    QCOMPARE(seletividades(f, u"GRUPO"_s), QStringList{ u"PK_GRUPO 0"_s });

    // A later sync with twice the rows counts them again.
    regioes(1001);
    f.servidor->setTableDate(u"REGIAO"_s, QDateTime(QDate(2024, 5, 2), QTime(8, 0)));
    f.sincronizacao().ReceberDados();
    QCOMPARE(seletividades(f, u"REGIAO"_s), QStringList{ u"PK_REGIAO 0.0005"_s });
}

void tst_Sincronizacao::falhaNaQuintaTabelaMantemAsAnteriores()
{
    SyncFixture f;
    const QDateTime data(QDate(2024, 5, 1), QTime(8, 0));
    const QStringList tabelas{ "REGIAO", "GRUPO", "ROTA", "CIDADE", "PRODUTO" };
    f.servidor->run(
        u"DELETE FROM TABELA_SINCRONISMO WHERE DS_NOME IN ('REGIAO', 'GRUPO', 'ROTA', 'CIDADE', 'PRODUTO')"_s);
    for (int i = 0; i < tabelas.size(); ++i)
        f.servidor->run(
            u"INSERT INTO TABELA_SINCRONISMO (ID_TABELASINCRONISMO, DS_NOME, DT_SINCRONISMO) VALUES (?, ?, ?)"_s,
            { -100 + i, tabelas[i], data });
    f.servidor->run(u"INSERT INTO REGIAO (ID_REGIAO, DS_REGIAO) VALUES (1, 'NOVA')"_s);
    f.servidor->run(u"INSERT INTO PRODUTO (CD_EMPRESA, CD_PRODUTO, DS_PRODUTO) VALUES (1, 'P1', 'NOVO')"_s);
    f.cliente_run(u"INSERT INTO PRODUTO (CD_EMPRESA, CD_PRODUTO, DS_PRODUTO) VALUES (1, 'P0', 'ANTIGO')"_s);
    QVERIFY(f.conectar());
    f.servidor->setFaultHandler([](const TStandInRequest &pedido) {
        TStandInFault falha;
        if (pedido.path == u"/consulta" && pedido.sql.contains(u"PRODUTO"))
            falha.kind = TStandInFault::DropBefore;
        return falha;
    });
    try {
        f.sincronizacao().ReceberDados();
        QFAIL("the receive should fail");
    } catch (const Exception &erro) {
        // The table by its name, the cause said.
        QCOMPARE(erro.message(),
                 u"Erro ao receber os dados da tabela PRODUTO. Não foi possível obter os dados do servidor. "
                 u"O servidor 127.0.0.1:%1 encerrou a conexão antes do fim da resposta."_s.arg(f.servidor->port()));
    }
    QCOMPARE(f.valorCliente(u"SELECT DS_REGIAO FROM REGIAO"_s).toString(), u"NOVA"_s);
    QCOMPARE(f.valorCliente(u"SELECT DT_SINCRONISMO FROM TABELA_SINCRONISMO WHERE DS_NOME = 'CIDADE'"_s).toDateTime(),
             data);
    QCOMPARE(f.valorCliente(u"SELECT DS_PRODUTO FROM PRODUTO"_s).toString(), u"ANTIGO"_s);
    QVERIFY(f.valorCliente(u"SELECT DT_SINCRONISMO FROM TABELA_SINCRONISMO WHERE DS_NOME = 'PRODUTO'"_s).isNull());
    QCOMPARE(f.progresso.passos.last(), u"RecebimentoInterrompido"_s);
}

// Orders and items sent and received back keep every column, except the
// card's security code: the client erases it once the send is confirmed and
// the server, which keeps it for the charge, never sends it back.
void tst_Sincronizacao::idaEVoltaDevolveCadaColuna()
{
    SyncFixture f;
    const QString codigo = u"CD_SEGURANCA_CARTAOBNDES"_s;
    linhaCompleta(f.transacaoCliente(), u"PEDIDO"_s,
                  { { u"ID_PEDIDO"_s, -2001 }, { u"ID_SINCRONISMO"_s, -1 }, { codigo, 123 } });
    linhaCompleta(f.transacaoCliente(), u"PEDIDO_ITEM"_s,
                  { { u"ID_PEDIDO_ITEM"_s, -3001 }, { u"ID_PEDIDO"_s, -2001 }, { u"ID_SINCRONISMO"_s, -1 } });
    const QVariantMap pedido = linhaDe(f.transacaoCliente(), u"SELECT * FROM PEDIDO"_s);
    const QVariantMap item = linhaDe(f.transacaoCliente(), u"SELECT * FROM PEDIDO_ITEM"_s);
    f.transacaoCliente().commit();
    QVERIFY(f.conectar());

    f.sincronizacao().EnviarDados();
    QVERIFY(f.valorCliente(u"SELECT CD_SEGURANCA_CARTAOBNDES FROM PEDIDO"_s).isNull());
    QCOMPARE(f.valorServidor(u"SELECT CD_SEGURANCA_CARTAOBNDES FROM PEDIDO"_s).toLongLong(), 123);
    f.sincronizacao().ReceberDados();

    const QList<std::pair<QVariantMap, QString>> tabelas{ { pedido, u"PEDIDO"_s }, { item, u"PEDIDO_ITEM"_s } };
    for (const auto &[enviada, tabela] : tabelas) {
        const QVariantMap recebida = linhaDe(f.transacaoCliente(), u"SELECT * FROM "_s + tabela);
        QCOMPARE(recebida.keys(), enviada.keys());
        QCOMPARE(recebida.value(u"ID_SINCRONISMO"_s).toLongLong(), 0); // the server's row, not the one sent
        for (auto coluna = enviada.begin(); coluna != enviada.end(); ++coluna) {
            if (coluna.key() == u"ID_SINCRONISMO")
                continue;
            const QVariant valor = recebida.value(coluna.key());
            if (coluna.key() == codigo)
                QVERIFY(valor.isNull());
            else if (coluna->metaType() == QMetaType::fromType<Numeric>())
                QVERIFY2(valor.value<Numeric>() == coluna->value<Numeric>(), qPrintable(tabela + u'.' + coluna.key()));
            else
                QVERIFY2(valor == *coluna, qPrintable(tabela + u'.' + coluna.key()));
        }
    }
    f.transacaoCliente().commit();
}

// Another device stored one of our keys first, and this equipment was never
// served that table: a clash. The row gets a new key from the database's key
// store, every pending row linking to it follows (a table of the database's
// own too), received rows keep theirs, and the send goes again while the
// server refuses another clash; the user is told once which records, by what
// they are. A row whose new key is refused too stops the run, naming the
// record; the next run re-keys it again.
void tst_Sincronizacao::chaveDeOutroEquipamentoRenovada_data()
{
    QTest::addColumn<QString>("caso");
    QTest::newRow("customer's key") << u"cliente"_s;
    QTest::newRow("customer's and order's keys") << u"pedido"_s;
    QTest::newRow("the customer's new key taken too") << u"novaTambem"_s;
}

void tst_Sincronizacao::chaveDeOutroEquipamentoRenovada()
{
    QFETCH(QString, caso);
    const bool pedidoTambem = caso == u"pedido";
    const bool novaTambem = caso == u"novaTambem";
    SyncFixture f;
    // A table of the database's own whose name holds a quote follows the new key too.
    f.cliente_run(u"CREATE TABLE \"NOTA \"\"A\"\"\" (ID_PESSOA BIGINT)"_s);
    pendentes(f);
    f.cliente_run(u"INSERT INTO \"NOTA \"\"A\"\"\" (ID_PESSOA) VALUES (-1001)"_s);
    // A received call of the other device's customer of that key keeps it.
    f.cliente_run(u"INSERT INTO ATENDIMENTO (ID_ATENDIMENTO, ID_PESSOA, ID_SINCRONISMO) VALUES (-5001, -1001, 0)"_s);
    f.servidor->run(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL) VALUES (-1001, 'DO OUTRO')"_s);
    const QString origem = u"INSERT INTO SERVIDOR_CHAVE_ORIGEM (DS_TABELA, ID_CHAVE, ID_USUARIO, ID_EQUIPAMENTO) "
                           u"VALUES (?, ?, 2, 99)"_s;
    f.servidor->run(origem, { u"CLIENTE"_s, -1001 });
    if (pedidoTambem)
        f.servidor->run(origem, { u"PEDIDO"_s, -2001 });
    // The key store is ahead of the clock: the new key is the store's. A key
    // takes the clock's digits, the milliseconds unpadded, and their count
    // picks the store: the clock is fixed at three-digit milliseconds, so
    // every new key of the test comes from the 15-digit store.
    const Clock::Fixed relogio(QDateTime(QDate(2024, 5, 2), QTime(9, 0, 0, 500)));
    const qint64 daReserva = -999999999999991;
    if (novaTambem)
        f.servidor->run(origem, { u"CLIENTE"_s, daReserva });
    QVERIFY(f.conectar());
    for (const QString &sequencia : { u"13 RESTART WITH 9999999999990"_s, u"14 RESTART WITH 99999999999990"_s,
                                      u"15 RESTART WITH 999999999999990"_s })
        f.cliente_run(u"ALTER SEQUENCE GEN_CHAVE_"_s + sequencia);
    f.servidor->clearRequests();

    QString erro;
    try {
        f.sincronizacao().EnviarDados();
    } catch (const Exception &falha) {
        erro = falha.message();
    }
    // Sent again once per clash, and no more.
    QCOMPARE(f.servidor->codedRequests().filter(u"Finalizar"_s).size(), pedidoTambem ? 3 : 2);
    QCOMPARE(erro,
             novaTambem ? u"Ocorreu um erro ao finalizar a transação: o registro cliente CLIENTE NOVO (Cliente) tem o "
                          u"mesmo código interno de um registro que outro equipamento enviou antes. Sincronize "
                          u"novamente para que ele receba um novo código.\rSe o problema persistir, entre em "
                          u"contato com o suporte técnico."_s
                        : QString());

    const qint64 nova = f.valorCliente(u"SELECT ID_PESSOA FROM CLIENTE"_s).toLongLong();
    QCOMPARE(nova, daReserva);
    QCOMPARE(f.valorCliente(u"SELECT ID_PESSOA FROM PEDIDO"_s).toLongLong(), nova);
    QCOMPARE(f.valorCliente(u"SELECT ID_PESSOA FROM \"NOTA \"\"A\"\"\""_s).toLongLong(), nova);
    QCOMPARE(f.valorCliente(u"SELECT ID_PESSOA FROM ATENDIMENTO WHERE ID_ATENDIMENTO = -5001"_s).toLongLong(), -1001);
    QCOMPARE(f.valorCliente(u"SELECT ID_SINCRONISMO FROM ATENDIMENTO WHERE ID_ATENDIMENTO = -5001"_s).toLongLong(), 0);
    const qint64 pedido = f.valorCliente(u"SELECT ID_PEDIDO FROM PEDIDO"_s).toLongLong();
    QCOMPARE(pedido != -2001, pedidoTambem);
    const QString comoSeConhece = u"tinha o mesmo código interno de um registro que outro equipamento enviou antes: "
                                  u"ele recebeu um novo código e será enviado novamente."_s;
    QCOMPARE(
        f.avisos,
        QStringList{ pedidoTambem
                         ? u"Os registros abaixo tinham o mesmo código interno de registros que outro equipamento "
                           u"enviou antes: eles receberam um novo código e serão enviados novamente.\n"
                           u"- cliente CLIENTE NOVO (Cliente)\n- pedido nº -2001 do cliente CLIENTE NOVO (Pedido)"_s
                         : u"O registro cliente CLIENTE NOVO (Cliente) "_s + comoSeConhece });
    QVERIFY2(f.detalhes.value(0).contains(u"-1001"_s) && f.detalhes.value(0).contains(QString::number(nova)),
             qPrintable(f.detalhes.value(0)));
    QCOMPARE(f.valorServidor(u"SELECT RAZAO_SOCIAL FROM CLIENTE WHERE ID_PESSOA = -1001"_s).toString(), u"DO OUTRO"_s);
    const QString doPedido
        = u"SELECT COUNT(*) FROM PEDIDO WHERE ID_PEDIDO = %1 AND ID_PESSOA = %2"_s.arg(pedido).arg(nova);
    QCOMPARE(f.valorServidor(doPedido).toLongLong(), novaTambem ? 0 : 1);
    QCOMPARE(f.valorServidor(u"SELECT COUNT(*) FROM PEDIDO_ITEM WHERE ID_PEDIDO = %1"_s.arg(pedido)).toLongLong(),
             novaTambem ? 0 : 2);
    QCOMPARE(f.valorServidor(u"SELECT COUNT(*) FROM CLIENTE WHERE ID_PESSOA = %1"_s.arg(nova)).toLongLong(),
             novaTambem ? 0 : 1);
    QCOMPARE(pendentesNoCliente(f), novaTambem ? 4 : 0);
    if (!novaTambem)
        return;
    // The next run gives the customer another key, and all goes.
    f.avisos.clear();
    f.sincronizacao().EnviarDados();
    const qint64 outra = f.valorCliente(u"SELECT ID_PESSOA FROM CLIENTE"_s).toLongLong();
    QCOMPARE(outra, daReserva - 1);
    QCOMPARE(f.valorServidor(u"SELECT COUNT(*) FROM PEDIDO WHERE ID_PESSOA = %1"_s.arg(outra)).toLongLong(), 1);
    QCOMPARE(f.avisos.size(), 1);
    QCOMPARE(pendentesNoCliente(f), 0);
}

// The card's security code is kept encrypted apart from the order: the
// send puts it into the order's row; a failed send keeps it for the next,
// a confirmed one deletes it.
void tst_Sincronizacao::codigoDoCartaoSoNoEnvio()
{
    SyncFixture f;
    f.cliente_run(u"INSERT INTO PEDIDO (ID_PEDIDO, NR_CARTAOBNDES, ID_SINCRONISMO) VALUES "
                  u"(-2001, '4111222233334444', -1)"_s);
    f.cliente_run(u"INSERT INTO PEDIDO (ID_PEDIDO, ID_SINCRONISMO) VALUES (-2002, -1)"_s);
    TCodigoSegurancaCartao(f.transacaoCliente()).Guardar(-2001, u"739"_s);
    f.transacaoCliente().commit();
    QVERIFY(f.conectar());

    // 9003, Iniciar, PEDIDO, Finalizar (index 3).
    f.servidor->setFaultHandler(falhaNoPedido(3, TStandInFault::ErrorText, u"ORA-20001: falhou"_s));
    // The server refusing to end the send, no network failure; the window
    // shows it without the server's code.
    try {
        f.sincronizacao().EnviarDados();
        QFAIL("the send should stop at its end");
    } catch (const Exception &erro) {
        QVERIFY2(typeid(erro) == typeid(Exception), typeid(erro).name());
        QCOMPARE(erro.message(),
                 u"Ocorreu um erro ao finalizar a transação: ORA-20001: falhou.\rSe o problema "
                 u"persistir, entre em contato com o suporte técnico."_s);
        QCOMPARE(TextoErroServidor(erro.message()),
                 u"Ocorreu um erro ao finalizar a transação: falhou.\rSe o "
                 u"problema persistir, entre em contato com o suporte técnico."_s);
    }
    QCOMPARE(f.valorCliente(u"SELECT COUNT(*) FROM PEDIDO_CODIGO_CARTAO"_s).toLongLong(), 1);

    f.servidor->setFaultHandler({});
    f.sincronizacao().EnviarDados();
    QCOMPARE(f.valorServidor(u"SELECT CD_SEGURANCA_CARTAOBNDES FROM PEDIDO WHERE ID_PEDIDO = -2001"_s).toLongLong(),
             739);
    QVERIFY(f.valorServidor(u"SELECT CD_SEGURANCA_CARTAOBNDES FROM PEDIDO WHERE ID_PEDIDO = -2002"_s).isNull());
    QCOMPARE(f.valorCliente(u"SELECT COUNT(*) FROM PEDIDO_CODIGO_CARTAO"_s).toLongLong(), 0);
    QVERIFY(f.valorCliente(u"SELECT CD_SEGURANCA_CARTAOBNDES FROM PEDIDO WHERE ID_PEDIDO = -2001"_s).isNull());

    // The reply to "Finalizar" lost: the next run confirms the send and erases its code.
    f.cliente_run(u"INSERT INTO PEDIDO (ID_PEDIDO, NR_CARTAOBNDES, ID_SINCRONISMO) VALUES "
                  u"(-2003, '4111222233334444', -1)"_s);
    TCodigoSegurancaCartao(f.transacaoCliente()).Guardar(-2003, u"512"_s);
    f.transacaoCliente().commit();
    f.servidor->setFaultHandler(falhaNoPedido(3, TStandInFault::DropAfter));
    QVERIFY_THROWS_EXCEPTION(Exception, f.sincronizacao().EnviarDados());
    QCOMPARE(f.valorServidor(u"SELECT CD_SEGURANCA_CARTAOBNDES FROM PEDIDO WHERE ID_PEDIDO = -2003"_s).toLongLong(),
             512);
    QCOMPARE(f.valorCliente(u"SELECT COUNT(*) FROM PEDIDO_CODIGO_CARTAO"_s).toLongLong(), 1);
    f.servidor->setFaultHandler({});
    f.sincronizacao().EnviarDados();
    QCOMPARE(f.valorCliente(u"SELECT COUNT(*) FROM PEDIDO_CODIGO_CARTAO"_s).toLongLong(), 0);
    QVERIFY(f.valorCliente(u"SELECT CD_SEGURANCA_CARTAOBNDES FROM PEDIDO WHERE ID_PEDIDO = -2003"_s).isNull());
}

// A code that no longer opens (another installation's key, a damaged row)
// stops the send naming the order as the user knows it.
void tst_Sincronizacao::codigoIlegivelNomeiaOPedido()
{
    SyncFixture f;
    f.cliente_run(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, ID_SINCRONISMO) VALUES (-1001, 'CLIENTE NOVO', 0)"_s);
    f.cliente_run(u"INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_PESSOA, NR_CARTAOBNDES, ID_SINCRONISMO) VALUES "
                  u"(-2001, 555, -1001, '4111222233334444', -1)"_s);
    TCodigoSegurancaCartao(f.transacaoCliente()).Guardar(-2002, u"739"_s);
    f.transacaoCliente().commit();
    f.cliente_run(u"UPDATE PEDIDO_CODIGO_CARTAO SET ID_PEDIDO = -2001"_s); // sealed for another order
    QVERIFY(f.conectar());
    try {
        f.sincronizacao().EnviarDados();
        QFAIL("the send should stop");
    } catch (const Exception &erro) {
        QVERIFY2(erro.message().contains(u"O código de segurança do cartão BNDES do pedido nº 555 do cliente CLIENTE "
                                         u"NOVO não pôde ser lido. Informe novamente os dados do cartão no pedido."_s),
                 qPrintable(erro.message()));
        QVERIFY2(!erro.message().contains(u"-2001"_s), qPrintable(erro.message()));
    }
}

// The server stops while it answers a table's SQL request: the table by
// its name, then why; its caption under the details.
void tst_Sincronizacao::respostaCortadaNomeiaATabela()
{
    SyncFixture f;
    f.servidor->setTableDate(u"PEDIDO_RESUMO"_s, QDateTime(QDate(2026, 5, 1), QTime(8, 0)));
    f.servidor->setFaultHandler([](const TStandInRequest &pedido) {
        TStandInFault falha;
        if (pedido.code == 9000 && pedido.action != u"Buscar TABELA SINCRONIZACAO")
            falha.kind = TStandInFault::DropAfter;
        return falha;
    });
    QVERIFY(f.conectar());
    const QString legenda = LocalizarTabelaSincronismo(MontarTabelasSincronismo(), u"PEDIDO_RESUMO"_s).DisplayLabel;
    try {
        f.sincronizacao().ReceberDados();
        QFAIL("the receive should fail");
    } catch (const MiddlewareError &erro) {
        QCOMPARE(erro.message(),
                 u"Erro ao receber os dados da tabela PEDIDO_RESUMO. A resposta do servidor não foi recebida "
                 u"corretamente! O servidor 127.0.0.1:%1 encerrou a conexão antes do fim da resposta."_s.arg(
                     f.servidor->port()));
        QVERIFY2(erro.detail().startsWith(u"Tabela: "_s + legenda + u'\n'), qPrintable(erro.detail()));
        QVERIFY2(erro.detail().contains(u"/pedido"_s), qPrintable(erro.detail()));
    }
}

// The session ends during a send: one login again with the password of the
// local login, and the send goes on in its transaction; disconnecting ends
// the session on the server.
void tst_Sincronizacao::sessaoExpiradaNoEnvio()
{
    SyncFixture f;
    auto tempo = std::make_shared<qint64>(0);
    f.servidor->setSessionClock([tempo] { return *tempo; });
    f.servidor->setSessionIdleMs(1000);
    f.cliente_run(u"INSERT INTO PEDIDO (ID_PEDIDO, ID_SINCRONISMO) VALUES (-2001, -1)"_s);
    QVERIFY(f.conectar());
    f.servidor->setFaultHandler([tempo](const TStandInRequest &pedido) {
        if (pedido.action.startsWith(u"Iniciar"))
            *tempo += 5000;
        return TStandInFault{};
    });
    f.sincronizacao().EnviarDados();
    QCOMPARE(f.valorServidor(u"SELECT COUNT(*) FROM PEDIDO WHERE ID_PEDIDO = -2001"_s).toLongLong(), 1);
    qsizetype logins = 0;
    for (const TStandInRequest &pedido : f.servidor->requests())
        logins += pedido.path == u"/login" ? 1 : 0;
    QCOMPARE(logins, 2);
    QCOMPARE(f.pedidosLogin, 0);
    QCOMPARE(f.servidor->codedRequests().filter(u"Iniciar"_s).size(), 1);

    f.dm.Desconectar();
    QCOMPARE(f.servidor->requests().last().path, u"/logout"_s);
}

// The session ends before the third table's rows are asked for: one login
// again, that table's SQL asked for again by the new session, and the
// receive goes on to the end in the same run.
void tst_Sincronizacao::sessaoExpiradaNoRecebimento()
{
    SyncFixture f;
    auto tempo = std::make_shared<qint64>(0);
    f.servidor->setSessionClock([tempo] { return *tempo; });
    f.servidor->setSessionIdleMs(1000);
    const QDateTime data(QDate(2026, 5, 1), QTime(8, 0));
    const QStringList tabelas{ u"REGIAO"_s, u"CIDADE"_s, u"GRUPO"_s, u"PRODUTO"_s };
    for (const QString &tabela : tabelas)
        f.servidor->setTableDate(tabela, data);
    f.servidor->run(u"INSERT INTO PRODUTO (CD_EMPRESA, CD_PRODUTO, DS_PRODUTO) VALUES (1, 'P1', 'NOVO')"_s);
    int sqls = 0; // the table list's, then one per table
    f.servidor->setFaultHandler([tempo, &sqls](const TStandInRequest &pedido) {
        if (pedido.path == u"/pedido" && pedido.code == 9000 && ++sqls == 4)
            *tempo += 5000;
        return TStandInFault{};
    });
    QVERIFY(f.conectar());
    f.sincronizacao().ReceberDados();
    QStringList recebidas = f.sincronizacao().TabelasRecebidas();
    recebidas.sort();
    QCOMPARE(recebidas, QStringList({ u"CIDADE"_s, u"GRUPO"_s, u"PRODUTO"_s, u"REGIAO"_s }));
    QCOMPARE(f.valorCliente(u"SELECT DS_PRODUTO FROM PRODUTO"_s).toString(), u"NOVO"_s);
    qsizetype logins = 0;
    for (const TStandInRequest &pedido : f.servidor->requests())
        logins += pedido.path == u"/login" ? 1 : 0;
    QCOMPARE(logins, 2);
    QCOMPARE(f.pedidosLogin, 0);
}

void tst_Sincronizacao::conexaoDizACausa_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("causa"); // %1: the server's port
    QTest::addColumn<QString>("detalhe");
    QTest::newRow("wrong port") << u"porta"_s
                                << u"A conexão foi recusada em 127.0.0.1:%1: nenhum servidor atende nesse endereço e "
                                   u"porta."_s
                                << u"Connection refused"_s;
    QTest::newRow("an address typed with blanks")
        << u"espacos"_s << u"O endereço do servidor \"servidor da empresa\" não é válido: ele contém espaços."_s
        << QString();
    QTest::newRow("a name not found") << u"nome"_s << u"O nome do servidor \"servidor.invalid\" não foi encontrado."_s
                                      << u"https://servidor.invalid:%1/login"_s;
    QTest::newRow("no answer") << u"mudo"_s << u"O servidor 127.0.0.1:%1 não respondeu em 1 s."_s
                               << u"http://127.0.0.1:%1/login"_s;
    QTest::newRow("an untrusted certificate")
        << u"certificado"_s << u"O certificado do servidor 127.0.0.1:%1 (CN=servidor.teste) não é confiável."_s
        << u"servidor.teste"_s;
    // Over https the time named is the limit that ran out, the answer's here.
    QTest::newRow("no answer over https")
        << u"mudoSeguro"_s << u"O servidor 127.0.0.1:%1 não respondeu em 2 s."_s << u"https://127.0.0.1:%1/login"_s;
}

// A connection that fails says why after its first sentence, the network
// layer's own text behind "Detalhes".
void tst_Sincronizacao::conexaoDizACausa()
{
    QFETCH(QString, caso);
    QFETCH(QString, causa);
    QFETCH(QString, detalhe);
    SyncFixture f;
    QString endereco = u"127.0.0.1"_s;
    quint16 porta = f.servidor->port();
    std::unique_ptr<TStandInServer> seguro;
    const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
    const auto restaurar = qScopeGuard([&original] { QSslConfiguration::setDefaultConfiguration(original); });
    if (caso == u"porta") {
        f.servidor.reset(); // nobody listens there any more
    } else if (caso == u"nome") {
        endereco = u"servidor.invalid"_s; // a name no resolver knows (RFC 2606)
    } else if (caso == u"espacos") {
        endereco = u"servidor da empresa"_s;
    } else if (caso == u"mudo") {
        f.dm.ClienteSocket().setTimeout(500);
        f.dm.ClienteSocket().setAnswerTimeout(500);
        f.servidor->setFaultHandler([](const TStandInRequest &) { return TStandInFault{ TStandInFault::NoReply }; });
    } else {
        const QString openssl = QStandardPaths::findExecutable(u"openssl"_s);
        if (openssl.isEmpty())
            QSKIP("openssl is needed to make a certificate");
        const QString certificado = f.pasta.filePath(u"c.pem"_s), chave = f.pasta.filePath(u"c.key"_s);
        QProcess gerar;
        QStringList argumentos{ u"req"_s,   u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s,           u"-nodes"_s,
                                u"-days"_s, u"2"_s,     u"-subj"_s,   u"/CN=servidor.teste"_s, u"-keyout"_s,
                                chave,      u"-out"_s,  certificado };
        if (caso == u"mudoSeguro") // issued to this address
            argumentos << u"-addext"_s << u"subjectAltName=IP:127.0.0.1"_s;
        gerar.start(openssl, argumentos);
        QVERIFY(gerar.waitForFinished(60000) && gerar.exitCode() == 0);
        const auto ler = [](const QString &arquivo) {
            QFile lido(arquivo);
            return lido.open(QIODevice::ReadOnly) ? lido.readAll() : QByteArray();
        };
        const QString arquivo = f.pasta.filePath(u"seguro.fdb"_s);
        QVERIFY(QFile::copy(SyncFixture::modeloServidor(), arquivo));
        QFile(arquivo).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        seguro = std::make_unique<TStandInServer>(arquivo);
        seguro->setTls(ler(certificado), ler(chave));
        porta = seguro->listen();
        endereco = u"https://127.0.0.1:%1"_s.arg(porta);
        if (caso == u"mudoSeguro") {
            // Trusted, and reached under the certificate's name.
            QSslConfiguration confiada = QSslConfiguration::defaultConfiguration();
            confiada.addCaCertificates(QSslCertificate::fromData(ler(certificado), QSsl::Pem));
            QSslConfiguration::setDefaultConfiguration(confiada);
            f.dm.ClienteSocket().setTimeout(500);
            f.dm.ClienteSocket().setAnswerTimeout(1500);
            seguro->setFaultHandler([](const TStandInRequest &) { return TStandInFault{ TStandInFault::NoReply }; });
        }
    }
    QElapsedTimer relogio;
    relogio.start();
    QVERIFY(!f.dm.Conectar(endereco, porta, f.transacaoCliente()));
    if (caso == u"mudoSeguro")
        QVERIFY2(relogio.elapsed() >= 1400, qPrintable(QString::number(relogio.elapsed())));
    QCOMPARE(f.avisos,
             QStringList{ u"Não foi possível conectar no Servidor. Verifique as Configurações ou se o Servidor está "
                          u"ativo e Tente novamente !\n"_s
                          + causa.arg(porta) });
    QVERIFY2(f.detalhes.value(0).contains(detalhe.arg(porta)), qPrintable(f.detalhes.value(0)));
}

void tst_Sincronizacao::recebimentoPreservaPendentes()
{
    SyncFixture f;
    f.servidor->run(
        u"INSERT INTO COMPOSICAOCARGA (ID_COMPOSICAOCARGA, ID_EMPRESA, NR_COMPOSICAO, ID_SINCRONISMO) VALUES (1, 1, '1', 0)"_s);
    f.servidor->run(u"INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_SINCRONISMO) VALUES (500, 500, 0)"_s);
    f.servidor->run(u"INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_SINCRONISMO) VALUES (-7, 1, 0)"_s);
    f.servidor->setTableDate(u"COMPOSICAOCARGA"_s, QDateTime::currentDateTime());
    f.servidor->setTableDate(u"PEDIDO"_s, QDateTime::currentDateTime());
    f.cliente_run(
        u"INSERT INTO COMPOSICAOCARGA (ID_COMPOSICAOCARGA, ID_EMPRESA, NR_COMPOSICAO, ID_SINCRONISMO) VALUES (-5, 1, '9', 1)"_s);
    f.cliente_run(u"INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_SINCRONISMO) VALUES (-7, 7, -1)"_s);
    f.cliente_run(u"INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_SINCRONISMO) VALUES (-8, 8, 0)"_s);
    QVERIFY(f.conectar());
    f.sincronizacao().ReceberDados();
    QCOMPARE(f.valorCliente(u"SELECT NR_COMPOSICAO FROM COMPOSICAOCARGA"_s).toLongLong(), 9);
    QCOMPARE(f.valorCliente(u"SELECT NR_PEDIDO FROM PEDIDO WHERE ID_PEDIDO = -7"_s).toLongLong(), 7);
    QCOMPARE(f.valorCliente(u"SELECT COUNT(*) FROM PEDIDO WHERE ID_PEDIDO = -8"_s).toLongLong(), 0);
    QCOMPARE(f.valorCliente(u"SELECT COUNT(*) FROM PEDIDO WHERE ID_PEDIDO = 500"_s).toLongLong(), 1);
}

void tst_Sincronizacao::colunaDesconhecidaFalhaATabela()
{
    SyncFixture f;
    f.servidor->run(u"ALTER TABLE REGIAO ADD \"X; DROP TABLE CLIENTE\" VARCHAR(10)"_s);
    f.servidor->run(u"INSERT INTO REGIAO (ID_REGIAO, DS_REGIAO) VALUES (1, 'NOVA')"_s);
    f.servidor->setTableDate(u"REGIAO"_s, QDateTime::currentDateTime());
    f.cliente_run(u"INSERT INTO REGIAO (ID_REGIAO, DS_REGIAO) VALUES (2, 'LOCAL')"_s);
    QVERIFY(f.conectar());
    try {
        f.sincronizacao().ReceberDados();
        QFAIL("the receive should fail");
    } catch (const Exception &erro) {
        QVERIFY2(erro.message().contains(u"X; DROP TABLE CLIENTE recebida do servidor não existe na tabela REGIAO"_s),
                 qPrintable(erro.message()));
    }
    QCOMPARE(f.valorCliente(u"SELECT DS_REGIAO FROM REGIAO"_s).toString(), u"LOCAL"_s);
}

void tst_Sincronizacao::rota_data()
{
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<int>("resultado"); // 1 true, 0 false, -1 failure
    QTest::addColumn<QString>("texto");
    QTest::newRow("sem rota") << "OK;0" << 0 << "Não existe rota planejada para este equipamento";
    QTest::newRow("duas rotas") << "OK;2" << 1 << "";
    QTest::newRow("OK sem contagem") << "OK" << -1 << "não informou a quantidade de rotas";
    QTest::newRow("erro") << "FALHA;2" << -1 << "Ocorreu um erro ao checar a última transação: FALHA.";
}

void tst_Sincronizacao::rota()
{
    QFETCH(QString, resposta);
    QFETCH(int, resultado);
    QFETCH(QString, texto);
    SyncFixture f;
    QVERIFY(f.conectar());
    f.servidor->setFaultHandler(falhaNoPedido(0, TStandInFault::ErrorText, resposta));
    if (resultado < 0) {
        try {
            f.dm.VerificarRota(SyncFixture::Equipamento);
            QFAIL("the route check should fail");
        } catch (const Exception &erro) {
            QVERIFY2(erro.message().contains(texto), qPrintable(erro.message()));
        }
        return;
    }
    QCOMPARE(f.dm.VerificarRota(SyncFixture::Equipamento), resultado == 1);
    QCOMPARE(f.mensagens.join(u'|').contains(texto), true);
    QCOMPARE(f.mensagens.size(), resultado == 1 ? 0 : 1);
    const TStandInRequest &pedido = f.servidor->requests().last();
    QCOMPARE(pedido.params.names(), QStringList({ "APP_NAME", "ACTION_NAME", "${PID_EQUIPAMENTO}", "PARAM_0" }));
    QCOMPARE(pedido.params.value(u"${PID_EQUIPAMENTO}").toLongLong(), SyncFixture::Equipamento);
}

void tst_Sincronizacao::loginRecusado()
{
    SyncFixture f;
    f.servidor->setFaultHandler([](const TStandInRequest &) {
        TStandInFault falha;
        falha.kind = TStandInFault::RefuseLogin;
        return falha;
    });
    f.loginInformado = std::pair{ u"OUTRO"_s, u"SEGREDO"_s };
    QVERIFY(!f.conectar());
    QCOMPARE(f.pedidosLogin, 0); // the password typed at the local login
    // Refused, it is asked for again; the login stays the main user's.
    QVERIFY(!f.conectar());
    QVERIFY(!f.conectar());
    QCOMPARE(f.pedidosLogin, 2);
    QCOMPARE(f.usuariosLogin, QStringList({ u"REP"_s, u"REP"_s })); // shown, the password alone asked
    QCOMPARE(f.erros, QStringList({ "Usuário ou Senha Incorretos !", "Usuário ou Senha Incorretos !" }));
    QVERIFY(!f.dm.Conectado());
    QStringList logins;
    for (const TStandInRequest &pedido : f.servidor->requests())
        logins += pedido.action;
    QCOMPARE(logins, QStringList({ u"REP"_s, u"REP"_s, u"REP"_s }));
    // The password travels only in the login and is never recorded.
    for (const TStandInRequest &pedido : f.servidor->requests())
        for (const Wire::Param &param : pedido.params.list())
            QVERIFY(param.value.toString() != u"SEGREDO"_s);

    // The company changed the password: the one typed locally is refused,
    // the new one typed in the dialog connects.
    SyncFixture g;
    g.servidor->run(u"UPDATE USUARIO SET SENHA = 'OUTRA'"_s);
    QVERIFY(!g.conectar());
    QCOMPARE(g.erros.size(), 1);
    g.loginInformado = std::pair{ u"REP"_s, u"OUTRA"_s };
    QVERIFY(g.conectar());
    QCOMPARE(g.pedidosLogin, 1);
}

void tst_Sincronizacao::loginBloqueado_data()
{
    QTest::addColumn<int>("segundos");
    QTest::addColumn<QString>("texto");
    const QString inicio = u"Muitas tentativas de login sem sucesso. "_s;
    QTest::newRow("not told") << 0 << inicio + u"Aguarde alguns instantes e tente novamente."_s;
    QTest::newRow("one second") << 1 << inicio + u"Aguarde 1 segundo e tente novamente."_s;
    QTest::newRow("seconds") << 59 << inicio + u"Aguarde 59 segundos e tente novamente."_s;
    QTest::newRow("one minute") << 60 << inicio + u"Aguarde 1 minuto e tente novamente."_s;
    QTest::newRow("minutes, rounded up") << 61 << inicio + u"Aguarde 2 minutos e tente novamente."_s;
    QTest::newRow("the longest wait") << 300 << inicio + u"Aguarde 5 minutos e tente novamente."_s;
}

void tst_Sincronizacao::loginBloqueado()
{
    QFETCH(int, segundos);
    QFETCH(QString, texto);
    QCOMPARE(TextoLoginBloqueado(segundos), texto);
}

// A reply that came but could not be taken is told as it is, not as no reply.
void tst_Sincronizacao::checagemDizACausa_data()
{
    QTest::addColumn<qsizetype>("limite");
    QTest::addColumn<qint64>("sessao");
    QTest::addColumn<QString>("causa");
    QTest::newRow("too large") << qsizetype(8) << TStandInServer::DefaultSessionIdleMs
                               << u"Ocorreu um erro ao checar a rota: Resposta do servidor maior que o permitido"_s;
    QTest::newRow("session refused") << TMiddlewareClient::DefaultMaxReplySize << qint64(-1)
                                     << u"Ocorreu um erro ao checar a rota: Sessão inválida: faça o login."_s;
}

void tst_Sincronizacao::checagemDizACausa()
{
    QFETCH(qsizetype, limite);
    QFETCH(qint64, sessao);
    QFETCH(QString, causa);
    SyncFixture f;
    QVERIFY(f.conectar());
    f.dm.ClienteSocket().setMaxReplySize(limite);
    f.servidor->setSessionIdleMs(sessao);
    try {
        f.dm.VerificarRota(SyncFixture::Equipamento);
        QFAIL("the route check should fail");
    } catch (const Exception &erro) {
        QVERIFY2(erro.message().startsWith(causa), qPrintable(erro.message()));
    }
}

void tst_Sincronizacao::interromperLiberaEspera()
{
    SyncFixture f;
    QVERIFY(f.conectar());
    f.servidor->setFaultHandler(falhaNoPedido(0, TStandInFault::NoReply));
    QTimer::singleShot(200, &f.dm, [&f] { f.dm.Interromper(); });
    // Released by the click, not by the answer's limit (minutes): the message says which.
    try {
        f.dm.VerificarRota(SyncFixture::Equipamento);
        QFAIL("the route check should fail");
    } catch (const Exception &erro) {
        QVERIFY2(erro.message().startsWith(u"Nenhuma resposta foi devolvida pelo servidor durante a checagem de "
                                           u"transação. A espera pela resposta do servidor foi interrompida.\rSe o "
                                           u"problema"_s),
                 qPrintable(erro.message()));
    }
}

void tst_Sincronizacao::sqlNaoEntregueERecusado()
{
    SyncFixture f;
    QVERIFY(f.conectar());
    QVERIFY_THROWS_EXCEPTION(Exception,
                             f.dm.ClienteSocket().openDataSet(
                                 u"SELECT SENHA FROM USUARIO"_s, {}, [](auto &) {}, [](auto &) {}));
    QVERIFY_THROWS_EXCEPTION(Exception, f.dm.ClienteSocket().fetchBlob(u"USUARIO"_s, u"SENHA"_s, u"ID_USUARIO"_s, 1));
    QVERIFY_THROWS_EXCEPTION(Exception, f.dm.ObterSqlAcao(u"Buscar NADA"_s));
}

void tst_Sincronizacao::textoErroServidor_data()
{
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("mostrada");
    QTest::newRow("prefixo e codigo") << "ORA-20001: Cliente bloqueado ORA-06512 at line 5"
                                      << "Cliente bloqueado ";
    QTest::newRow("sem ORA") << "Falha de rede"
                             << "Falha de rede";
    QTest::newRow("20005 sem codigo") << "ORA-20005: Limite excedido"
                                      << "Limite excedido";
    QTest::newRow("outro codigo no inicio") << "ORA-00001: unique"
                                            << "";
    const QString choque = u"Ocorreu um erro ao finalizar a transação: o registro pedido nº -26121704 do cliente "
                           u"MÓVEIS ALVORADA LTDA (Pedido) tem o mesmo código interno de um registro que outro "
                           u"equipamento enviou antes. Sincronize novamente para que ele receba um novo código."_s;
    QTest::newRow("ORA in a customer's name") << choque << choque;
    QTest::newRow("ORA in names, then a code")
        << u"MADEIRA NOBRE DECORAÇÕES ORA-06512 at line 5"_s << u"MADEIRA NOBRE DECORAÇÕES "_s;
}

void tst_Sincronizacao::textoErroServidor()
{
    QFETCH(QString, mensagem);
    QFETCH(QString, mostrada);
    QCOMPARE(TextoErroServidor(mensagem), mostrada);
}

void tst_Sincronizacao::recusaNomeiaORegistro_data()
{
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<QString>("falha"); // a refusal the server words itself, naming no record
    QTest::addColumn<QString>("mensagem");
    // The server's answer, then the record as the user knows it.
    const auto recusada = [](const QString &resposta, const QString &registro) {
        return u"Ocorreu um erro ao finalizar a transação: %1\r%2\rSe o problema persistir, entre em contato com o "
               u"suporte técnico."_s.arg(resposta, registro);
    };
    const auto travada = [](const QString &tabela, const QString &registros) {
        return u"Ocorreu um erro ao enviar os dados da tabela %1: \rTabela travada\rRegistros de %1 que estavam "
               u"sendo enviados:\n%2\rSe o problema persistir, entre em contato com o suporte técnico."_s.arg(
                   tabela, registros);
    };
    const QString cliente = u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, ID_SINCRONISMO) "
                            u"VALUES (-1001, 'CLIENTE NOVO', 0)"_s;
    QTest::newRow("a call of another region")
        << QStringList{ cliente,
                        u"INSERT INTO ATENDIMENTO (ID_ATENDIMENTO, ID_PESSOA, ID_REGIAO, ID_SINCRONISMO) "
                        u"VALUES (-5001, -1001, 20, -1)"_s }
        << QString()
        << recusada(u"Linha recusada na tabela ATENDIMENTO (ID_ATENDIMENTO = -5001): ID_REGIAO não é a região do "
                    u"usuário."_s,
                    u"Registro recusado (Atendimento): atendimento -5001 do cliente CLIENTE NOVO."_s);
    QTest::newRow("a no-sale reason whose call is gone")
        << QStringList{ u"INSERT INTO ATENDIMENTO_MOTIVO_NVENDA (ID_MOTIVO, ID_ATENDIMENTO, ID_SINCRONISMO) "
                        u"VALUES (3, -5002, -1)"_s }
        << QString()
        << recusada(u"Linha recusada na tabela ATENDIMENTO_MOTIVO_NVENDA (ID_MOTIVO = 3, ID_ATENDIMENTO = -5002): "
                    u"ID_ATENDIMENTO = -5002 fora do alcance do usuário."_s,
                    u"Registro recusado (Motivo não venda do atendimento): atendimento -5002 (que não existe mais "
                    u"neste computador)."_s);
    QTest::newRow("an order of another region")
        << QStringList{ cliente,
                        u"INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_PESSOA, ID_REGIAO, ID_SINCRONISMO) "
                        u"VALUES (-2001, 555, -1001, 20, -1)"_s }
        << QString()
        << recusada(u"Linha recusada na tabela PEDIDO (ID_PEDIDO = -2001): ID_REGIAO não é a região do usuário."_s,
                    u"Registro recusado (Pedido): pedido nº 555 do cliente CLIENTE NOVO."_s);
    QTest::newRow("no record named: the table's rows")
        << QStringList{ cliente,
                        u"INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_PESSOA, ID_REGIAO, ID_SINCRONISMO) "
                        u"VALUES (-2001, 555, -1001, 10, -1)"_s }
        << u"Tabela travada"_s << travada(u"Pedido"_s, u"- pedido nº 555 do cliente CLIENTE NOVO"_s);
    // A phone and an e-mail of the customer's address, by what the user typed.
    const QStringList endereco{ cliente,
                                u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, DS_LOGRADOURO, NR_LOGRADOURO, "
                                u"ID_SINCRONISMO) VALUES (-1101, -1001, 'DO COMÉRCIO', '10', 0)"_s };
    const QString telefone = u"INSERT INTO TELEFONE (ID_TELEFONE, NUMERO, ID_ENDERECO, ID_SINCRONISMO) "
                             u"VALUES (%1, '1133334444', -1101, -1)"_s;
    QTest::newRow("a phone of a key the company never gave")
        << endereco + QStringList{ telefone.arg(5) } << QString()
        << recusada(u"Linha recusada na tabela TELEFONE (ID_TELEFONE = 5): a chave não existe na empresa e não é de "
                    u"uma linha nova."_s,
                    u"Registro recusado (Telefone): telefone (11)3333-4444 do cliente CLIENTE NOVO."_s);
    QTest::newRow("an e-mail of a key the company never gave")
        << endereco
            + QStringList{ u"INSERT INTO ENDERECO_EMAIL (ID_ENDERECO_EMAIL, DS_EMAIL, ID_ENDERECO, ID_SINCRONISMO) "
                           u"VALUES (6, 'compras@clientenovo.com.br', -1101, -1)"_s }
        << QString()
        << recusada(u"Linha recusada na tabela ENDERECO_EMAIL (ID_ENDERECO_EMAIL = 6): a chave não existe na "
                    u"empresa e não é de uma linha nova."_s,
                    u"Registro recusado (Endereço e-mail): e-mail compras@clientenovo.com.br do cliente CLIENTE "
                    u"NOVO."_s);
    QTest::newRow("no record named: the phones")
        << endereco + QStringList{ telefone.arg(-5) } << u"Tabela travada"_s
        << travada(u"Telefone"_s, u"- telefone (11)3333-4444 do cliente CLIENTE NOVO"_s);
}

namespace {

// The notebook of the region's user holding `linhas`, connected.
bool conectadoCom(SyncFixture &f, const QStringList &linhas)
{
    f.servidor->setUserRegion(1, 10);
    for (const QString &sql : linhas)
        f.cliente_run(sql);
    return f.conectar();
}

} // namespace

// A row the company server refuses stops the send: the message names the
// record as the user knows it, so that it can be found and mended.
void tst_Sincronizacao::recusaNomeiaORegistro()
{
    QFETCH(QStringList, linhas);
    QFETCH(QString, falha);
    QFETCH(QString, mensagem);
    SyncFixture f;
    QVERIFY(conectadoCom(f, linhas));
    if (!falha.isEmpty()) // requests: 9003, Iniciar, the table's (the third, index 2)
        f.servidor->setFaultHandler(falhaNoPedido(2, TStandInFault::ErrorText, falha));
    try {
        f.sincronizacao().EnviarDados();
        QFAIL("the send should be refused");
    } catch (const Exception &erro) {
        QCOMPARE(erro.message(), mensagem);
    }
}

void tst_Sincronizacao::valorAlemDaColunaNomeiaOCampo_data()
{
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("correcao"); // the value lowered, as the screen would
    QTest::addColumn<QString>("mensagem");
    const auto recusada = [](const QString &legenda, const QString &coluna, int digitos, const QString &registro) {
        return u"Ocorreu um erro ao enviar os dados da tabela %1: \rEnvio recusado: o campo %2 da tabela \"%1\" "
               u"aceita números de no máximo %3 dígitos antes da vírgula.\rCorrija estes valores e sincronize "
               u"novamente:\n- %4\rSe o problema persistir, entre em contato com o suporte técnico."_s.arg(
                   legenda, coluna, QString::number(digitos), registro);
    };
    const QString cliente = u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, ID_REGIAO, VL_CAPITAL, ID_SINCRONISMO) "
                            u"VALUES (-1001, 'CLIENTE NOVO', 10, %1, %2)"_s;
    QTest::newRow("a customer's capital")
        << QStringList{ cliente.arg(u"1500000"_s, u"-1"_s) } << u"CLIENTE"_s
        << u"UPDATE CLIENTE SET VL_CAPITAL = 999999.99, ID_SINCRONISMO = -1"_s
        << recusada(u"Cliente"_s, u"\"Capital\""_s, 6,
                    u"cliente -1001 - CLIENTE NOVO: o campo \"Capital\" tem 1.500.000,00 e aceita de -999.999,99 a "
                    u"999.999,99."_s);
    const QString pedido = u"INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_PESSOA, ID_REGIAO, VL_TOTAL_LIQUIDO, "
                           u"ID_SINCRONISMO) VALUES (-2001, 555, -1001, 10, %1, %2)"_s;
    QTest::newRow("an order item's quantity, by its product")
        << QStringList{ cliente.arg(u"10"_s, u"-1"_s), pedido.arg(u"100"_s, u"-1"_s),
                        u"INSERT INTO PRODUTO (CD_EMPRESA, CD_PRODUTO, CODREF, DS_PRODUTO) "
                        u"VALUES (1, 'P100', 100, 'MESA')"_s,
                        u"INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO, CD_EMPRESA, CD_PRODUTO, QT_PRODUTO, "
                        u"ID_SINCRONISMO) VALUES (-3001, -2001, 1, 'P100', -2500000, -1)"_s }
        << u"PEDIDO_ITEM"_s << u"UPDATE PEDIDO_ITEM SET QT_PRODUTO = 2500, ID_SINCRONISMO = -1"_s
        << recusada(u"Item do Pedido"_s, u"\"Quantidade\""_s, 6,
                    u"produto 100 MESA do pedido nº 555 do cliente CLIENTE NOVO: o campo \"Quantidade\" tem "
                    u"-2.500.000,00 e aceita de -999.999,99 a 999.999,99."_s);
    QTest::newRow("an order's total, by its caption")
        << QStringList{ cliente.arg(u"10"_s, u"-1"_s), pedido.arg(u"1500000"_s, u"-1"_s) } << u"PEDIDO"_s
        << u"UPDATE PEDIDO SET VL_TOTAL_LIQUIDO = 150000, ID_SINCRONISMO = -1"_s
        << recusada(u"Pedido"_s, u"\"Total Liquido\""_s, 6,
                    u"pedido nº 555 do cliente CLIENTE NOVO: o campo \"Total Liquido\" tem 1.500.000,00 e aceita de "
                    u"-999.999,99 a 999.999,99."_s);
}

// A number stored past its column's digits (a value the edits took before
// they took the column's range, which the local engine keeps) is refused by
// the company: the send says so as the company said it and names the record,
// the field and its range as the user knows them; the row stays waiting, and
// once mended the next run sends it.
void tst_Sincronizacao::valorAlemDaColunaNomeiaOCampo()
{
    QFETCH(QStringList, linhas);
    QFETCH(QString, tabela);
    QFETCH(QString, correcao);
    QFETCH(QString, mensagem);
    SyncFixture f;
    QVERIFY(conectadoCom(f, linhas));
    const TSyncronismTable entrada = LocalizarTabelaSincronismo(MontarTabelasSincronismo(), tabela);
    try {
        f.sincronizacao().EnviarDados();
        QFAIL("the send should be refused");
    } catch (const Exception &erro) {
        QCOMPARE(erro.message(), mensagem);
        QVERIFY(!dynamic_cast<const MiddlewareError *>(&erro)); // the company's answer, no failure of the wire
    }
    QCOMPARE(f.sincronizacao().ContarPendentes(entrada), 1);
    f.cliente_run(correcao);
    f.sincronizacao().EnviarDados();
    QCOMPARE(f.sincronizacao().ContarPendentes(entrada), 0);
}

// The company refuses one value among 31 customers waiting, one its column
// does not hold while the notebook's does (the two columns made to differ):
// its answer names the refused row's key, and the message names that
// customer, not the first twenty of the table.
void tst_Sincronizacao::valorRecusadoEntreMuitosNomeiaOCliente()
{
    SyncFixture f;
    f.cliente_run(u"ALTER TABLE CLIENTE ALTER VL_CAPITAL TYPE NUMERIC(12,2)"_s);
    QStringList linhas;
    for (int i = 1; i <= 31; ++i)
        linhas += u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, ID_REGIAO, VL_CAPITAL, ID_SINCRONISMO) "
                  u"VALUES (%1, 'CLIENTE %2', 10, %3, -1)"_s.arg(-1000 - i)
                      .arg(i)
                      .arg(i == 17 ? u"1500000"_s : u"10"_s);
    QVERIFY(conectadoCom(f, linhas));
    try {
        f.sincronizacao().EnviarDados();
        QFAIL("the send should be refused");
    } catch (const Exception &erro) {
        QCOMPARE(erro.message(),
                 u"Ocorreu um erro ao enviar os dados da tabela Cliente: \rEnvio recusado: o campo \"Capital\" da "
                 u"tabela \"Cliente\" aceita números de no máximo 6 dígitos antes da vírgula.\rRegistro recusado "
                 u"(Cliente): cliente CLIENTE 17.\rSe o problema persistir, entre em contato com o suporte técnico."_s);
    }
    const TSyncronismTable clientes = LocalizarTabelaSincronismo(MontarTabelasSincronismo(), u"CLIENTE"_s);
    QCOMPARE(f.sincronizacao().ContarPendentes(clientes), 31);
    // Mended, the next run sends them all.
    f.cliente_run(u"UPDATE CLIENTE SET VL_CAPITAL = 999999.99, ID_SINCRONISMO = -1 WHERE ID_PESSOA = -1017"_s);
    f.sincronizacao().EnviarDados();
    QCOMPARE(f.sincronizacao().ContarPendentes(clientes), 0);
    QCOMPARE(f.valorServidor(u"SELECT COUNT(*) FROM CLIENTE WHERE ID_PESSOA BETWEEN -1031 AND -1001"_s).toInt(), 31);
}

// A customer made here stays in the record of those not sent until a send
// the company confirms carries it: a refused send keeps it, a send whose
// reply was lost lets it go at the next run's check.
void tst_Sincronizacao::clienteNovoSaiDoRegistroNoEnvioConfirmado()
{
    SyncFixture f;
    pendentes(f);
    f.cliente_run(u"INSERT INTO CLIENTE_NAO_ENVIADO (ID_PESSOA) VALUES (-1001)"_s);
    f.cliente_run(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, ID_SINCRONISMO) VALUES (-1002, 'AINDA AQUI', 0)"_s);
    f.cliente_run(u"INSERT INTO CLIENTE_NAO_ENVIADO (ID_PESSOA) VALUES (-1002)"_s);
    const QString registrados = u"SELECT LIST(ID_PESSOA) FROM CLIENTE_NAO_ENVIADO"_s;
    QVERIFY(f.conectar());
    // 9003, Iniciar, CLIENTE (index 2), ...
    f.servidor->setFaultHandler(falhaNoPedido(2, TStandInFault::ErrorText, u"ORA-20001: recusado"_s));
    QVERIFY_THROWS_EXCEPTION(Exception, f.sincronizacao().EnviarDados());
    QCOMPARE(f.valorCliente(registrados).toString(), u"-1001,-1002"_s);
    // 9003, Verificar, Iniciar, CLIENTE, PEDIDO, PEDIDO_ITEM, Finalizar (index 6): its reply lost.
    f.servidor->setFaultHandler(falhaNoPedido(6, TStandInFault::DropAfter));
    QVERIFY_THROWS_EXCEPTION(Exception, f.sincronizacao().EnviarDados());
    QCOMPARE(f.valorCliente(registrados).toString(), u"-1001,-1002"_s);
    f.servidor->setFaultHandler({});
    f.sincronizacao().EnviarDados();
    QCOMPARE(f.valorCliente(registrados).toString(), u"-1002"_s);
}

// The summary's order line counts the orders that wait: their items go with
// them, an item with no order is none, nor an item of an order sent.
void tst_Sincronizacao::resumoContaOPedidoQueEspera()
{
    SyncFixture f;
    pendentes(f);
    f.cliente_run(u"INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO, ID_SINCRONISMO) VALUES (-3003, 0, -1)"_s);
    f.cliente_run(u"INSERT INTO PEDIDO (ID_PEDIDO, ID_SINCRONISMO) VALUES (-2002, 0)"_s);
    f.cliente_run(u"INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO, ID_SINCRONISMO) VALUES (-3004, -2002, -1)"_s);
    QCOMPARE(f.sincronizacao().ContarPendentesResumo(u"PEDIDO"_s), 1);
    QCOMPARE(f.sincronizacao().ContarPendentesResumo(u"CLIENTE"_s), 1);
}

QTEST_GUILESS_MAIN(tst_Sincronizacao)
#include "tst_sincronizacao.moc"
