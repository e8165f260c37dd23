// The receive of a 100,000-row PEDIDO_ITEM from the stand-in server (wire,
// inflating, reading and inserting included) against inserting the same rows
// with one prepared statement in one transaction; the send of 10,000 pending
// rows (stamping, reading, wire and the server's apply) against the same raw
// insert of as many rows, in turns. The client's database is made and opened as the client's (forced
// writes on: every commit waits for the disk). The stand-in runs in a thread of its own,
// as a server would on its own machine; the heap counter samples the growth
// of the whole process while rows are received (the server's reply
// included); the page counters are the engine's writes to the client's file.

#include "BenchSupport.h"

#include "client/shell/SincronismoIni.h"
#include "client/sync/AtualizacaoDadosDM.h"
#include "client/sync/Sincronizacao.h"
#include "platform/core/IniFile.h"
#include "platform/core/OffThread.h"
#include "platform/data/FbEngine.h"
#include "platform/data/FbStatement.h"
#include "platform/data/Numeric.h"
#include "platform/middleware/Wire.h"
#include "schema/CamposAlterados.h"
#include "server/EmpresaDemo.h"
#include "server/StandInServer.h"
#include "support/FbTestDatabase.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <future>
#include <vector>

namespace {

const int RecebidasLinhas = BenchSupport::size(100000, 500);
const int EnviadasLinhas = BenchSupport::size(10000, 100);

std::string textos(const QList<TFalhaSincronismo> &falhas)
{
    QStringList linhas;
    for (const TFalhaSincronismo &falha : falhas)
        linhas << falha.texto;
    return linhas.join(u" | ").toStdString();
}

const QString InsertItem = QStringLiteral(
    "INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO, CD_PRODUTO, QT_PRODUTO, VL_UNITARIO, VL_TOTAL_BRUTO, "
    "VL_TOTAL_LIQUIDO, DT_FABRICACAO, NR_ITEMORDEMCOMPRA, ID_SINCRONISMO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

void encherItens(FbTransaction &transacao, int linhas, qint64 marcador)
{
    FbStatement inserir(transacao, InsertItem);
    const QDateTime data(QDate(2024, 3, 15), QTime(8, 0));
    for (int i = 0; i < linhas; ++i) {
        inserir.setInt64(0, -2612141300123LL - i);
        inserir.setInt64(1, -2612141000000LL - i / 10);
        inserir.setString(2, QStringLiteral("CAD%1").arg(i % 977, 4, 10, QLatin1Char('0')));
        inserir.setNumeric(3, Numeric(100 + i % 7 * 100, 2));
        inserir.setNumeric(4, Numeric(1000 + i % 50000, 2));
        inserir.setNumeric(5, Numeric(3000 + i % 50000, 2));
        inserir.setNumeric(6, Numeric(2900 + i % 50000, 2));
        inserir.setDateTime(7, data.addSecs(i));
        inserir.setString(8, QStringLiteral("OC-%1").arg(i));
        inserir.setInt64(9, marcador);
        inserir.execute();
    }
}

// The client's database, made and attached as the client makes and
// attaches its own (forced writes on).
struct BancoCliente
{
    BancoCliente()
    {
        BenchSupport::createClientDatabase(attachment, pasta.filePath(QStringLiteral("TAVIMOR.GDB")));
        conexao = attachment.params();
        reabrir();
    }

    // Closes the file and opens it again: what the set-up wrote is on disk
    // and the timed work starts with the connection's empty cache, as a
    // synchronisation starts on its own connection.
    void reabrir() { attachment.attach(conexao); }

    // Runs a statement in the default transaction and commits.
    void run(const QString &sql)
    {
        attachment.defaultTransaction().executeImmediate(sql);
        attachment.defaultTransaction().commit();
    }

    // Pages the engine has written to the file since it was opened.
    qint64 paginasGravadas()
    {
        FbTransaction leitura(attachment);
        return queryValue(leitura, QStringLiteral("SELECT MON$PAGE_WRITES FROM MON$IO_STATS WHERE MON$STAT_GROUP = 0"))
            .toLongLong();
    }

    // Turns off the indexes no constraint owns, so that a receive runs
    // without their upkeep (what that upkeep writes, measured apart); the
    // number turned off.
    int desativarIndices()
    {
        QStringList nomes;
        {
            FbTransaction leitura(attachment);
            FbStatement indices(
                leitura,
                QStringLiteral("SELECT TRIM(I.RDB$INDEX_NAME) FROM RDB$INDICES I "
                               "WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 AND NOT EXISTS (SELECT 1 "
                               "FROM RDB$RELATION_CONSTRAINTS C WHERE C.RDB$INDEX_NAME = I.RDB$INDEX_NAME)"));
            indices.open();
            while (indices.fetch())
                nomes += indices.getString(0);
        }
        for (const QString &nome : nomes)
            run(QStringLiteral("ALTER INDEX %1 INACTIVE").arg(nome));
        return int(nomes.size());
    }

    // The engine's page cache for this file, in pages.
    qint64 paginasCache()
    {
        FbTransaction leitura(attachment);
        return queryValue(leitura, QStringLiteral("SELECT MON$PAGE_BUFFERS FROM MON$DATABASE")).toLongLong();
    }

    // Empties PEDIDO_ITEM and collects the deleted versions.
    void esvaziarItens()
    {
        run(QStringLiteral("DELETE FROM PEDIDO_ITEM"));
        FbTransaction varredura(attachment);
        queryValue(varredura, QStringLiteral("SELECT COUNT(*) FROM PEDIDO_ITEM"));
    }

    // The raw insert: the rows with one prepared statement in one
    // transaction, into an empty table.
    void prepararInsercao()
    {
        esvaziarItens();
        reabrir();
    }
    void inserirItens(int linhas)
    {
        FbTransaction transacao(attachment);
        encherItens(transacao, linhas, 0);
        transacao.commit();
    }

    QTemporaryDir pasta;
    FbAttachment attachment;
    FbConnectionParams conexao;
};

struct Bancada
{
    // `escalaDemo` > 0: the server holds the demo company at that scale and
    // the client's main user is its representative; else a user alone.
    explicit Bancada(int escalaDemo = 0)
        : login(escalaDemo > 0 ? QStringLiteral("DEMO") : QStringLiteral("REP"))
        , senha(escalaDemo > 0 ? QStringLiteral("DEMO") : QStringLiteral("SEGREDO"))
    {
        std::promise<TStandInServer *> pronto;
        auto aguardando = pronto.get_future();
        const QString arquivo = pasta.filePath(QStringLiteral("servidor.fdb"));
        linha.reset(QThread::create([&pronto, arquivo] {
            TStandInServer servidor(arquivo);
            servidor.listen();
            pronto.set_value(&servidor);
            QEventLoop().exec();
        }));
        linha->start();
        servidor = aguardando.get();
        const QString usuario
            = QStringLiteral(
                  "INSERT INTO USUARIO (ID_USUARIO, LOGIN, SENHA, BO_USUARIO_PRINCIPAL) VALUES (1, '%1', '%2', 'S')")
                  .arg(login, senha);
        if (escalaDemo > 0)
            SemearEmpresaDemo(*servidor, login, senha, escalaDemo);
        else
            servidor->run(usuario);
        cliente->run(usuario);
        dm.ClienteSocket().setTimeout(600000);
        if (!dm.Conectar(QStringLiteral("127.0.0.1"), servidor->port(), cliente->attachment.defaultTransaction()))
            qFatal("login refused");
    }

    // The server's PEDIDO_ITEM: 100,000 rows, newer than the client's copy.
    void servirItens()
    {
        encherItens(servidor->database().defaultTransaction(), RecebidasLinhas, 0);
        servidor->database().defaultTransaction().commit();
        servidor->run(QStringLiteral("UPDATE TABELA_SINCRONISMO SET DT_SINCRONISMO = NULL"));
        servidor->setTableDate(QStringLiteral("PEDIDO_ITEM"), QDateTime::currentDateTime());
    }

    // Every table older than the server's; `substituir`: the local
    // PEDIDO_ITEM keeps what the last receive wrote, else it is emptied.
    void prepararRecebimento(bool substituir)
    {
        cliente->reabrir(); // the run's retained transaction would keep the deleted rows
        cliente->run(QStringLiteral("UPDATE TABELA_SINCRONISMO SET DT_SINCRONISMO = NULL"));
        if (!substituir)
            cliente->esvaziarItens();
        cliente->reabrir();
    }

    ~Bancada()
    {
        dm.Desconectar();
        linha->quit();
        linha->wait();
    }

    const QString login, senha;
    QTemporaryDir pasta;
    std::unique_ptr<QThread> linha;
    TStandInServer *servidor = nullptr; // lives in `linha`; used here only between requests
    std::unique_ptr<BancoCliente> cliente = std::make_unique<BancoCliente>();
    TSincronismoIni ini{ pasta.filePath(QStringLiteral("SINCRONISMO.INI")) };
    // The password typed at the local login, which the synchronisation logs in with.
    TdmAtualizacaoDadosDM dm{ TServicosAtualizacaoDados{
        .SenhaLogin = [this] { return senha; },
    } };
    TSincronizacao sincronizacao{ cliente->attachment, dm, ini, 77, QStringLiteral("1.0.0.0") };
};

void BM_ReceberPedidoItem(benchmark::State &state)
{
    Bancada b;
    b.servirItens();
    // The heap, sampled at each count of rows written.
    struct Amostras : TProgressoSincronizacao
    {
        void Passo(const TPassoSincronizacao &passo) override
        {
            if (passo.etapa != TPassoSincronizacao::Etapa::Gravando)
                return;
            const std::size_t agora = BenchSupport::heapInUse();
            if (primeiro == 0)
                primeiro = agora;
            maior = std::max(maior, agora);
        }
        void AtualizarResumoEnvio() override { }
        void Pausa(int) override { }
        void ProcessarMensagens() override { }
        std::size_t primeiro = 0, maior = 0;
    } progresso;
    b.sincronizacao.setProgresso(&progresso);
    qint64 paginas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.prepararRecebimento(state.range(0) == 1);
        paginas -= b.cliente->paginasGravadas();
        state.ResumeTiming();
        b.sincronizacao.ReceberDados();
        state.PauseTiming();
        paginas += b.cliente->paginasGravadas();
        state.ResumeTiming();
    }
    FbTransaction leitura(b.cliente->attachment);
    if (queryValue(leitura, QStringLiteral("SELECT COUNT(*) FROM PEDIDO_ITEM")).toLongLong() != RecebidasLinhas)
        state.SkipWithError("rows missing");
    state.counters["linhas"] = RecebidasLinhas;
    state.counters["paginas_gravadas"] = benchmark::Counter(double(paginas), benchmark::Counter::kAvgIterations);
    state.counters["heap_crescimento_MB"] = double(progresso.maior - progresso.primeiro) / (1024.0 * 1024.0);
}

// The wire alone: 100,000 rows as the stand-in writes them, read back as
// the client reads them, in the transfer's 256 KiB pieces (no database).
void BM_LerLinhasDoFio(benchmark::State &state)
{
    QByteArray conjunto;
    {
        Wire::DataSetWriter writer(&conjunto);
        writer.begin({ { QStringLiteral("ID_PEDIDO_ITEM"), QStringLiteral("integer") },
                       { QStringLiteral("ID_PEDIDO"), QStringLiteral("integer") },
                       { QStringLiteral("CD_PRODUTO"), QStringLiteral("text") },
                       { QStringLiteral("QT_PRODUTO"), QStringLiteral("numeric") },
                       { QStringLiteral("VL_UNITARIO"), QStringLiteral("numeric") },
                       { QStringLiteral("VL_TOTAL_BRUTO"), QStringLiteral("numeric") },
                       { QStringLiteral("VL_TOTAL_LIQUIDO"), QStringLiteral("numeric") },
                       { QStringLiteral("DT_FABRICACAO"), QStringLiteral("timestamp") },
                       { QStringLiteral("NR_ITEMORDEMCOMPRA"), QStringLiteral("text") },
                       { QStringLiteral("ID_SINCRONISMO"), QStringLiteral("integer") } });
        const QDateTime data(QDate(2024, 3, 15), QTime(8, 0));
        for (int i = 0; i < RecebidasLinhas; ++i)
            writer.addRow(
                { qint64(-2612141300123LL - i), qint64(-2612141000000LL - i / 10),
                  QStringLiteral("CAD%1").arg(i % 977, 4, 10, QLatin1Char('0')),
                  QVariant::fromValue(Numeric(100 + i % 7 * 100, 2)), QVariant::fromValue(Numeric(1000 + i % 50000, 2)),
                  QVariant::fromValue(Numeric(3000 + i % 50000, 2)), QVariant::fromValue(Numeric(2900 + i % 50000, 2)),
                  data.addSecs(i), QStringLiteral("OC-%1").arg(i), qint64(0) });
        writer.end();
    }
    constexpr qsizetype Pedaco = 256 * 1024;
    for (auto _ : state) {
        qint64 linhas = 0;
        Wire::DataSetStream stream([](const QList<Wire::Column> &) {}, [&linhas](const QVariantList &) { ++linhas; });
        for (qsizetype inicio = 0; inicio < conjunto.size(); inicio += Pedaco)
            stream.feed(conjunto.mid(inicio, Pedaco));
        if (linhas != RecebidasLinhas || !stream.finished())
            state.SkipWithError("rows missing");
    }
}

// Rows into an empty table, as BM_ReceberPedidoItem/0 receives them.
void BM_InserirPedidoItemDireto(benchmark::State &state)
{
    BancoCliente banco;
    qint64 paginas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        banco.prepararInsercao();
        paginas -= banco.paginasGravadas();
        state.ResumeTiming();
        banco.inserirItens(int(state.range(0)));
        state.PauseTiming();
        paginas += banco.paginasGravadas();
        state.ResumeTiming();
    }
    state.counters["paginas_gravadas"] = benchmark::Counter(double(paginas), benchmark::Counter::kAvgIterations);
}

// The first receive and the raw insert in turns, so that both meet the same
// load on a shared disk, each first in every other turn; the ratio is the
// median of the turns' ratios.
void BM_ReceberContraInsercao(benchmark::State &state)
{
    Bancada b;
    b.servirItens();
    BancoCliente banco;
    std::vector<double> recebimentos, insercoes, razoes;
    qint64 paginasRecebimento = 0, paginasInsercao = 0;
    const auto medir = [](BancoCliente &alvo, qint64 &paginas, const auto &trabalho) {
        paginas -= alvo.paginasGravadas();
        const auto inicio = std::chrono::steady_clock::now();
        trabalho();
        const auto fim = std::chrono::steady_clock::now();
        paginas += alvo.paginasGravadas();
        return std::chrono::duration<double, std::milli>(fim - inicio).count();
    };
    bool recebimentoPrimeiro = true;
    for (auto _ : state) {
        b.prepararRecebimento(false);
        banco.prepararInsercao();
        double recebimentoMs = 0, insercaoMs = 0;
        const auto receber
            = [&] { recebimentoMs = medir(*b.cliente, paginasRecebimento, [&] { b.sincronizacao.ReceberDados(); }); };
        const auto inserir
            = [&] { insercaoMs = medir(banco, paginasInsercao, [&] { banco.inserirItens(RecebidasLinhas); }); };
        if (recebimentoPrimeiro) {
            receber();
            inserir();
        } else {
            inserir();
            receber();
        }
        recebimentoPrimeiro = !recebimentoPrimeiro;
        recebimentos.push_back(recebimentoMs);
        insercoes.push_back(insercaoMs);
        razoes.push_back(recebimentoMs / insercaoMs);
    }
    FbTransaction leitura(b.cliente->attachment);
    if (queryValue(leitura, QStringLiteral("SELECT COUNT(*) FROM PEDIDO_ITEM")).toLongLong() != RecebidasLinhas)
        state.SkipWithError("rows missing");
    const auto porTurno = [&](qint64 paginas) { return double(paginas) / double(state.iterations()); };
    state.counters["recebimento_ms"] = BenchSupport::median(recebimentos);
    state.counters["insercao_ms"] = BenchSupport::median(insercoes);
    state.counters["razao"] = BenchSupport::median(razoes);
    state.counters["paginas_recebimento"] = porTurno(paginasRecebimento);
    state.counters["paginas_insercao"] = porTurno(paginasInsercao);
}

// The send of 10,000 pending rows and the raw insert of as many in turns,
// each first in every other turn; the server's file, like the client's, with
// forced writes on.
void BM_EnviarContraInsercao(benchmark::State &state)
{
    Bancada b;
    b.servidor->database().setForcedWrites(true);
    BancoCliente banco;
    const auto enviar = [&] {
        b.cliente->run(QStringLiteral("DELETE FROM PEDIDO_ITEM"));
        b.servidor->run(QStringLiteral("DELETE FROM PEDIDO_ITEM"));
        {
            FbTransaction transacao(b.cliente->attachment);
            encherItens(transacao, EnviadasLinhas, -1);
            transacao.commit();
        }
        return BenchSupport::timed([&] { b.sincronizacao.EnviarDados(); });
    };
    const auto inserir = [&] {
        banco.prepararInsercao();
        return BenchSupport::timed([&] { banco.inserirItens(EnviadasLinhas); });
    };
    BenchSupport::runInTurns(state, enviar, inserir, "envio", "insercao", "razao_envio");
    FbTransaction leitura(b.servidor->database());
    if (queryValue(leitura, QStringLiteral("SELECT COUNT(*) FROM PEDIDO_ITEM")).toLongLong() != EnviadasLinhas)
        state.SkipWithError("rows missing on the server");
}

// The demo company's synchronisation at the scale of the argument (eight
// customers a copy), each run as the window's button runs it (the route
// check, the send, the receive), connected once: the first one (every local
// copy older than the server's), then one with nothing to send or receive,
// then one sending 1,000 new local rows (phones of the demo's addresses),
// which also receives their table again, then one after a single new order
// item at the company (its table newer than the client's copy, which the
// receive reloads whole: the wait a large region meets most).
void BM_SincronizacaoDemo(benchmark::State &state)
{
    constexpr int Mudancas = 1000;
    Bancada b(int(state.range(0)));
    QList<qint64> enderecos;
    {
        FbTransaction leitura(b.servidor->database());
        FbStatement consulta(leitura, QStringLiteral("SELECT FIRST 100 ID_ENDERECO FROM ENDERECO ORDER BY 1"));
        consulta.open();
        while (consulta.fetch())
            enderecos += consulta.getInt64(0);
    }
    std::vector<double> completas, vazias, mudancas, umItem, paginasCompletas;
    qint64 chaveItem = -2612170000000LL;
    qint64 chave = -2612160000000LL;
    const auto executar = [&] {
        QList<TFalhaSincronismo> erros;
        const double ms = 1000 * BenchSupport::timed([&] { erros = b.sincronizacao.Executar({}); });
        if (!erros.isEmpty())
            state.SkipWithError(qPrintable(erros.constFirst().texto));
        return ms;
    };
    for (auto _ : state) {
        b.prepararRecebimento(true);
        const qint64 antes = b.cliente->paginasGravadas();
        completas.push_back(executar());
        paginasCompletas.push_back(double(b.cliente->paginasGravadas() - antes));
        vazias.push_back(executar());
        {
            FbTransaction transacao(b.cliente->attachment);
            FbStatement inserir(transacao,
                                QStringLiteral("INSERT INTO TELEFONE (ID_TELEFONE, NUMERO, TP_TELEFONE, "
                                               "ID_ENDERECO, ID_SINCRONISMO) VALUES (?, ?, 'FIXO', ?, -1)"));
            for (int i = 0; i < Mudancas; ++i) {
                inserir.setInt64(0, --chave);
                inserir.setString(1, QString::number(33330000 + i));
                inserir.setInt64(2, enderecos.value(i % std::max<qsizetype>(1, enderecos.size())));
                inserir.execute();
            }
            transacao.commit();
        }
        mudancas.push_back(executar());
        b.servidor->run(QStringLiteral("INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO, CD_PRODUTO, QT_PRODUTO, "
                                       "VL_UNITARIO, VL_TOTAL_BRUTO, VL_TOTAL_LIQUIDO, ID_SINCRONISMO) "
                                       "SELECT FIRST 1 %1, ID_PEDIDO, CD_PRODUTO, QT_PRODUTO, VL_UNITARIO, "
                                       "VL_TOTAL_BRUTO, VL_TOTAL_LIQUIDO, ID_SINCRONISMO FROM PEDIDO_ITEM "
                                       "ORDER BY ID_PEDIDO_ITEM DESC")
                            .arg(--chaveItem));
        b.servidor->setTableDate(QStringLiteral("PEDIDO_ITEM"), QDateTime::currentDateTime());
        umItem.push_back(executar());
    }
    FbTransaction leitura(b.cliente->attachment);
    if (queryValue(leitura, QStringLiteral("SELECT COUNT(*) FROM CLIENTE")).toLongLong() < 8 * state.range(0))
        state.SkipWithError("customers missing");
    FbTransaction servidor(b.servidor->database());
    if (queryValue(servidor, QStringLiteral("SELECT COUNT(*) FROM TELEFONE WHERE ID_TELEFONE < -2612150000000"))
            .toLongLong()
        != qint64(Mudancas) * state.iterations())
        state.SkipWithError("local changes missing on the server");
    const auto contar = [&](const std::string &nome, const std::vector<double> &tempos) {
        state.counters[nome + "_min"] = *std::min_element(tempos.begin(), tempos.end());
        state.counters[nome + "_med"] = BenchSupport::median(tempos);
        state.counters[nome + "_max"] = *std::max_element(tempos.begin(), tempos.end());
    };
    contar("completa_ms", completas);
    contar("vazia_ms", vazias);
    contar("mil_ms", mudancas);
    contar("um_item_ms", umItem);
    state.counters["itens_recebidos"]
        = double(queryValue(leitura, QStringLiteral("SELECT COUNT(*) FROM PEDIDO_ITEM")).toLongLong());
    state.counters["carga"] = BenchSupport::carga();
    contar("completa_paginas", paginasCompletas); // each a synchronous write
}

// A connection that logs in as the demo user.
TServicosAtualizacaoDados servicosDemo()
{
    return TServicosAtualizacaoDados{
        .Login =
            [](const QString &) {
                return std::optional<std::pair<QString, QString>>({ QStringLiteral("DEMO"), QStringLiteral("DEMO") });
            },
    };
}

// Bytes of this process's writes: `wchar:` those it handed to write calls
// (the engine's pages, its sort files, any log; a few KB of requests too),
// `write_bytes:` those the kernel charged it for, which on this kernel is
// the whole cached block of the file (up to 2 MB once the file was read
// ahead) for each 4 KB page the engine writes: many times what reaches the
// disk.
qint64 bytesGravados(const QByteArray &campo = "wchar:")
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &linha : io.readAll().split('\n'))
        if (linha.startsWith(campo))
            return linha.mid(campo.size()).trimmed().toLongLong();
    return 0;
}

// Sectors of 512 bytes the machine's disks have written (every process's
// writes: the device's own counter, what reaches the disk).
qint64 setoresDisco()
{
    QFile estatisticas(QStringLiteral("/proc/diskstats"));
    if (!estatisticas.open(QIODevice::ReadOnly))
        return 0;
    qint64 setores = 0;
    for (const QByteArray &linha : estatisticas.readAll().split('\n')) {
        const QList<QByteArray> campos = linha.simplified().split(' ');
        // whole disks only (a partition's writes are its disk's too)
        if (campos.size() > 9 && QFile::exists(QStringLiteral("/sys/block/") + QString::fromLatin1(campos[2])))
            setores += campos[9].toLongLong();
    }
    return setores;
}

// What one phase of the receive wrote: the bytes handed to write calls, the
// engine's page writes, the file's growth and the disks' own counter.
struct Escrita
{
    qint64 bytes = 0, paginas = 0, crescimento = 0, setores = 0;
    Escrita operator-(const Escrita &antes) const
    {
        return { bytes - antes.bytes, paginas - antes.paginas, crescimento - antes.crescimento,
                 setores - antes.setores };
    }
    Escrita &operator+=(const Escrita &outra)
    {
        bytes += outra.bytes, paginas += outra.paginas, crescimento += outra.crescimento, setores += outra.setores;
        return *this;
    }
};

double mb(qint64 bytes)
{
    return double(bytes) / (1 << 20);
}

// The bytes written while each table's rows were inserted and while its
// commit wrote, and before the receive (route check and send) and after it;
// and, as the window lets its events through where the run lets it, the
// longest stretch in which the thread turned no event loop during the
// receive, with the phases it began and ended in.
class BytesPorTabela : public TProgressoSincronizacao
{
public:
    explicit BytesPorTabela(BancoCliente &cliente)
        : m_cliente(cliente)
    {
    }
    void Passo(const TPassoSincronizacao &passo) override
    {
        using enum TPassoSincronizacao::Etapa;
        if (passo.etapa == RecebimentoIniciado) {
            fechar(QStringLiteral("(antes do recebimento)"));
            m_fase = QStringLiteral("(início do recebimento)");
            m_faseNaBatida = m_fase;
            m_ocupacao.emplace(0, [this](double ms) { bater(ms); });
        } else if (passo.etapa == RecebendoTabela) {
            QElapsedTimer medindo;
            medindo.start();
            m_inicio = agora();
            if (m_ocupacao)
                m_ocupacao->leaveOut(medindo.nsecsElapsed());
            m_fase = passo.tabela + QStringLiteral(": lista");
        } else if (passo.etapa == Gravando) {
            m_fase = passo.tabela + QStringLiteral(": inserções");
        } else if (passo.etapa == BaixaConcluida) {
            fechar(passo.tabela + QStringLiteral(": inserções"));
            m_fase = passo.tabela + QStringLiteral(": commit");
        } else if (passo.etapa == TabelaRecebida) {
            fechar(passo.tabela + QStringLiteral(": commit"));
            m_fase = passo.tabela + QStringLiteral(": após o commit");
        } else if (passo.etapa == RecebimentoConcluido || passo.etapa == RecebimentoInterrompido) {
            if (m_ocupacao)
                m_ocupacao->longestMs();
            m_ocupacao.reset();
            fechar(QStringLiteral("(depois do recebimento)"));
        }
    }
    void AtualizarResumoEnvio() override { }
    void Pausa(int) override { }
    // As the window: its events go through here, the engine's long steps
    // off its thread.
    void ProcessarMensagens() override { QCoreApplication::processEvents(); }
    void MensagensEntreLinhas() override { ProcessarMensagens(); }
    void Aguardar(const std::function<void()> &trabalho) override { runOffThreadTakingInput(trabalho); }

    // The longest stretch of the receive in ms, and where it began and ended.
    double ocupadaMs() const { return m_maisLonga.ms; }
    void imprimirOcupacao() const
    {
        std::cout << "  a janela sem atender no máximo " << qRound(m_maisLonga.ms) << " ms ("
                  << qPrintable(m_maisLonga.inicio) << " -> " << qPrintable(m_maisLonga.fim) << "), " << m_acimaDe200
                  << " trechos acima de 200 ms" << std::endl;
    }

    // The phases that wrote most, then the sums by kind of phase; the bytes
    // outside the engine's page count are its zero-filling of the file's new
    // space, any sort file, the sync's log and the requests.
    void imprimir(qsizetype quantas) const
    {
        auto ordenadas = m_fases;
        std::sort(ordenadas.begin(), ordenadas.end(),
                  [](const auto &a, const auto &b) { return a.second.bytes > b.second.bytes; });
        const auto linha = [](const QString &nome, const Escrita &escrita) {
            std::cout << "  " << qPrintable(nome) << ": " << qRound(mb(escrita.bytes)) << " MB gravados, "
                      << escrita.paginas << " páginas (" << qRound(mb(escrita.paginas * 4096)) << " MB), "
                      << qRound(mb(escrita.bytes - escrita.paginas * 4096)) << " MB fora das páginas, arquivo +"
                      << qRound(mb(escrita.crescimento)) << " MB, disco " << qRound(mb(escrita.setores * 512)) << " MB"
                      << std::endl;
        };
        for (qsizetype i = 0; i < std::min(quantas, ordenadas.size()); ++i)
            linha(ordenadas[i].first, ordenadas[i].second);
        Escrita insercoes, commits, fora;
        for (const auto &[nome, escrita] : m_fases)
            (nome.endsWith(QStringLiteral(": inserções"))    ? insercoes
                 : nome.endsWith(QStringLiteral(": commit")) ? commits
                                                             : fora)
                += escrita;
        linha(QStringLiteral("[inserções de todas as tabelas]"), insercoes);
        linha(QStringLiteral("[commits de todas as tabelas]"), commits);
        linha(QStringLiteral("[antes e depois do recebimento]"), fora);
    }

private:
    struct Trecho
    {
        double ms = 0;
        QString inicio, fim;
    };
    void bater(double ms)
    {
        if (ms > m_maisLonga.ms)
            m_maisLonga = { ms, m_faseNaBatida, m_fase };
        if (ms > 200) {
            ++m_acimaDe200;
            if (qEnvironmentVariableIsSet("TAVIMOR_BENCH_TRECHOS"))
                std::cout << "    " << qRound(ms) << " ms: " << qPrintable(m_faseNaBatida) << " -> "
                          << qPrintable(m_fase) << std::endl;
        }
        m_faseNaBatida = m_fase;
    }
    Escrita agora()
    {
        return { bytesGravados(), m_cliente.paginasGravadas(), QFileInfo(m_cliente.attachment.params().database).size(),
                 setoresDisco() };
    }
    void fechar(const QString &nome)
    {
        QElapsedTimer medindo;
        medindo.start();
        const Escrita fim = agora();
        m_fases.append({ nome, fim - m_inicio });
        m_inicio = fim;
        // the engine's counters are read in a snapshot that takes up to a second or so
        if (m_ocupacao)
            m_ocupacao->leaveOut(medindo.nsecsElapsed());
    }
    BancoCliente &m_cliente;
    QList<std::pair<QString, Escrita>> m_fases;
    Escrita m_inicio = agora();
    std::optional<BenchSupport::BusyStretch> m_ocupacao;
    QString m_fase, m_faseNaBatida;
    Trecho m_maisLonga;
    int m_acimaDe200 = 0;
};

// A new client's first synchronisation, as the window's "Sincronizar" runs
// it (the route check, the send, the receive), each turn on a new client
// database with the client's own request timeout. TAVIMOR_BENCH_PORTA names
// the port of a demo server already running on this machine (its own
// process, seeded at the scale wanted: `--escala 6250` for 50,000
// customers); without it a stand-in of this process serves the demo company
// at scale 1. Prints each turn's time and whether it completed, its bytes
// (as the process, the engine's counter and the disks count them) and those
// of the phases that wrote most (a table's inserts, its commit); a turn that
// failed synchronises again on the same client, which must complete and
// leave the main user the login needs.
void BM_PrimeiraSincronizacao(benchmark::State &state)
{
    const int porta = qEnvironmentVariableIntValue("TAVIMOR_BENCH_PORTA");
    std::unique_ptr<Bancada> propria;
    if (porta == 0)
        propria = std::make_unique<Bancada>(1);
    std::vector<double> tempos, escritas, proporcoes, contadas, ocupadas;
    int falhas = 0;
    for (auto _ : state) {
        BancoCliente cliente;
        // TAVIMOR_BENCH_SEM_INDICES: the receive without the upkeep of the
        // indexes no constraint owns (a measure, not the client's way)
        if (qEnvironmentVariableIsSet("TAVIMOR_BENCH_SEM_INDICES"))
            std::cout << "índices desativados: " << cliente.desativarIndices() << std::endl;
        QTemporaryDir pasta;
        TSincronismoIni ini{ pasta.filePath(QStringLiteral("SINCRONISMO.INI")) };
        TdmAtualizacaoDadosDM dm{ servicosDemo() };
        if (!dm.Conectar(QStringLiteral("127.0.0.1"), porta != 0 ? porta : propria->servidor->port(),
                         cliente.attachment.defaultTransaction()))
            return state.SkipWithError("login refused");
        TSincronizacao sincronizacao{ cliente.attachment, dm, ini, 77, QStringLiteral("1.0.0.0") };
        BytesPorTabela porTabela(cliente);
        sincronizacao.setProgresso(&porTabela);
        QList<TFalhaSincronismo> erros;
        const qint64 antes = bytesGravados(), contadosAntes = bytesGravados("write_bytes:"),
                     paginasAntes = cliente.paginasGravadas(), setoresAntes = setoresDisco();
        const double ms = 1000 * BenchSupport::timed([&] { erros = sincronizacao.Executar({}); });
        const qint64 paginas = cliente.paginasGravadas() - paginasAntes, setores = setoresDisco() - setoresAntes;
        const double gravados = double(bytesGravados() - antes);
        const double contados = double(bytesGravados("write_bytes:") - contadosAntes);
        const double arquivo = double(QFileInfo(cliente.attachment.params().database).size());
        tempos.push_back(ms);
        escritas.push_back(gravados / (1 << 20));
        proporcoes.push_back(gravados / arquivo);
        contadas.push_back(contados / (1 << 20));
        std::cout << "primeira sincronização: " << qRound(ms) << " ms, "
                  << (erros.isEmpty() ? std::string("concluída") : "falhou: " + textos(erros)) << ", "
                  << qRound(gravados / (1 << 20)) << " MB gravados (" << qRound(contados / (1 << 20))
                  << " MB contados pelo sistema), " << paginas << " páginas gravadas pelo motor ("
                  << qRound(mb(paginas * 4096)) << " MB), discos " << qRound(mb(setores * 512)) << " MB, arquivo "
                  << qRound(arquivo / (1 << 20)) << " MB, cache do motor " << cliente.paginasCache() << " páginas"
                  << std::endl;
        porTabela.imprimir(10);
        porTabela.imprimirOcupacao();
        ocupadas.push_back(porTabela.ocupadaMs());
        if (!erros.isEmpty()) {
            ++falhas;
            if (!dm.Conectar(QStringLiteral("127.0.0.1"), porta != 0 ? porta : propria->servidor->port(),
                             cliente.attachment.defaultTransaction()))
                return state.SkipWithError("login refused");
            erros = sincronizacao.Executar({});
            std::cout << "  de novo: " << (erros.isEmpty() ? std::string("concluída") : textos(erros)) << std::endl;
        }
        dm.Desconectar();
        FbTransaction leitura(cliente.attachment);
        if (!erros.isEmpty()
            || queryValue(leitura, QStringLiteral("SELECT COUNT(*) FROM USUARIO WHERE BO_USUARIO_PRINCIPAL = 'S'"))
                    .toLongLong()
                == 0)
            return state.SkipWithError("the client was left without its main user");
    }
    state.counters["primeira_ms_min"] = *std::min_element(tempos.begin(), tempos.end());
    state.counters["primeira_ms_med"] = BenchSupport::median(tempos);
    state.counters["primeira_ms_max"] = *std::max_element(tempos.begin(), tempos.end());
    state.counters["falhas"] = falhas;
    state.counters["gravados_mb_med"] = BenchSupport::median(escritas);
    state.counters["gravados_por_arquivo_med"] = BenchSupport::median(proporcoes); // target: a few times
    state.counters["contados_mb_med"] = BenchSupport::median(contadas); // the kernel's write_bytes
    // the longest stretch of a receive with no event let through (the 5 ms beat included)
    state.counters["janela_ocupada_ms_med"] = BenchSupport::median(ocupadas);
    state.counters["janela_ocupada_ms_max"] = *std::max_element(ocupadas.begin(), ocupadas.end());
}

// The run after "Cancelar alterações não enviadas" of one customer: the
// customer and address tables are loaded again whole (their load dates
// cleared), against a run with nothing to send or receive, on one client
// after its first synchronisation. TAVIMOR_BENCH_PORTA names the port of a
// demo server already running (`--escala 6250`: 50,000 customers); without
// it a stand-in of this process serves the demo company at scale 1.
void BM_RecargaAposCancelar(benchmark::State &state)
{
    const int porta = qEnvironmentVariableIntValue("TAVIMOR_BENCH_PORTA");
    std::unique_ptr<Bancada> propria;
    if (porta == 0)
        propria = std::make_unique<Bancada>(1);
    BancoCliente cliente;
    QTemporaryDir pasta;
    TSincronismoIni ini{ pasta.filePath(QStringLiteral("SINCRONISMO.INI")) };
    TdmAtualizacaoDadosDM dm{ servicosDemo() };
    TSincronizacao sincronizacao{ cliente.attachment, dm, ini, 77, QStringLiteral("1.0.0.0") };
    const auto executar = [&] {
        if (!dm.Conectar(QStringLiteral("127.0.0.1"), porta != 0 ? porta : propria->servidor->port(),
                         cliente.attachment.defaultTransaction()))
            return std::pair{ 0.0, std::string("login refused") };
        QList<TFalhaSincronismo> erros;
        const double ms = 1000 * BenchSupport::timed([&] { erros = sincronizacao.Executar({}); });
        dm.Desconectar();
        return std::pair{ ms, erros.isEmpty() ? std::string() : textos(erros) };
    };
    if (const auto [ms, erro] = executar(); !erro.empty())
        return state.SkipWithError(erro.c_str());
    qint64 pessoa = 0;
    {
        FbTransaction leitura(cliente.attachment);
        pessoa = queryValue(leitura, QStringLiteral("SELECT MIN(ID_PESSOA) FROM CLIENTE WHERE ID_PESSOA > 0"))
                     .toLongLong();
        state.counters["clientes"]
            = double(queryValue(leitura, QStringLiteral("SELECT COUNT(*) FROM CLIENTE")).toLongLong());
        state.counters["enderecos"]
            = double(queryValue(leitura, QStringLiteral("SELECT COUNT(*) FROM ENDERECO")).toLongLong());
    }
    std::vector<double> recargas, vazias;
    for (auto _ : state) {
        {
            FbTransaction transacao(cliente.attachment);
            transacao.executeImmediate(
                QStringLiteral("UPDATE CLIENTE SET FANTASIA = 'CANCELADA', ID_SINCRONISMO = -1 WHERE ID_PESSOA = %1")
                    .arg(pessoa));
            CamposAlterados::CancelarAlteracoes(transacao, pessoa);
            transacao.commit();
        }
        const auto [recarga, erro] = executar();
        if (!erro.empty())
            return state.SkipWithError(erro.c_str());
        recargas.push_back(recarga);
        std::cout << "recarga após cancelar: " << qRound(recarga) << " ms" << std::endl;
        const auto [vazia, erroVazia] = executar();
        if (!erroVazia.empty())
            return state.SkipWithError(erroVazia.c_str());
        vazias.push_back(vazia);
        FbTransaction leitura(cliente.attachment);
        if (queryValue(leitura, QStringLiteral("SELECT FANTASIA FROM CLIENTE WHERE ID_PESSOA = %1").arg(pessoa))
                .toString()
            == QStringLiteral("CANCELADA"))
            return state.SkipWithError("the cancelled customer was not loaded again");
    }
    state.counters["recarga_ms_min"] = *std::min_element(recargas.begin(), recargas.end());
    state.counters["recarga_ms_med"] = BenchSupport::median(recargas);
    state.counters["recarga_ms_max"] = *std::max_element(recargas.begin(), recargas.end());
    state.counters["vazia_ms_med"] = BenchSupport::median(vazias);
    state.counters["carga"] = BenchSupport::carga();
}

// The settings files' sections read: 20,000 of them, each met once.
void BM_LerSecoesIni(benchmark::State &state)
{
    QTemporaryDir pasta;
    const QString nome = pasta.filePath(QStringLiteral("MUITAS.INI"));
    {
        QFile arquivo(nome);
        if (!arquivo.open(QIODevice::WriteOnly))
            return state.SkipWithError("cannot write the file");
        for (int i = 0; i < int(state.range(0)); ++i)
            arquivo.write("[SECAO" + QByteArray::number(i) + "]\r\nCHAVE=1\r\n");
    }
    const TIniFile ini(nome);
    for (auto _ : state)
        benchmark::DoNotOptimize(ini.ReadSections());
}

} // namespace

// Arg 1: the local table holds the previous copy, which the receive
// replaces; Arg 0: the local table is empty, as at a first receive.
BENCHMARK(BM_ReceberPedidoItem)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(BenchSupport::iterations(3));
BENCHMARK(BM_LerLinhasDoFio)->Unit(benchmark::kMillisecond)->Iterations(BenchSupport::iterations(3));
BENCHMARK(BM_InserirPedidoItemDireto)
    ->Arg(RecebidasLinhas)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSupport::iterations(3));
BENCHMARK(BM_ReceberContraInsercao)->Unit(benchmark::kMillisecond)->Iterations(BenchSupport::iterations(6));
BENCHMARK(BM_EnviarContraInsercao)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(BenchSupport::iterations(6));
BENCHMARK(BM_SincronizacaoDemo)
    ->Apply([](benchmark::internal::Benchmark *escalas) {
        escalas->Arg(1);
        if (!BenchSupport::quick())
            escalas->Arg(100)->Arg(1000);
    })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(BenchSupport::quick() ? 1 : 3);
BENCHMARK(BM_PrimeiraSincronizacao)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(BenchSupport::iterations(5));
BENCHMARK(BM_RecargaAposCancelar)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(BenchSupport::iterations(3));
BENCHMARK(BM_LerSecoesIni)->Arg(20000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // the time zone named, as in the client once its database is open
    return BenchSupport::runBenchmarks<QApplication>(
        argc, argv,
        { .ratios = BenchSupport::pairLines("razao_envio", "Send of pending rows / raw insert", ""),
          .before = [] { FbEngine::initialize(); } });
}
