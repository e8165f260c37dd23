// The service call screen. First: a call with 50 orders, 50 after-sales
// requests and 20 attachments opened on its record page to the first paint,
// against bare views of the eight statements the page runs to it (its data
// module's own text and parameters, as many rows of each as it reads): a
// QTableView for the call and its orders, the list the first paint shows;
// the requests, the reasons for no sale and the attachments (tabs not
// shown), the order and the request followed and the day's route read
// without a view (target ratio 2). Second:
// the list page over 20,000 calls with a filter panel condition applied
// ("Selecionar") to its first paint, against the composed SQL prepared and
// read raw to as many rows as the list shows into a bare view kept shown, as
// the screen keeps its own, its columns those the list shows, sized by Qt to
// their content over as many rows as the list measures (the list sizes its
// own so), with the statements the screen runs again for its record page
// (target ratio 1.5).
// Each pair in turns, in the program's style, fonts and locale, as the
// client starts (both sides alike).

#include "BareViews.h"
#include "BenchSupport.h"

#include "client/sales/Atendimento.h"
#include "client/sales/AtendimentoDados.h"
#include "client/sales/AtendimentoRegras.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/FbStatement.h"
#include "platform/data/QueryDataSet.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/search/filter/QNDBFilterPanel.h"
#include "qn/utils/ProgramSetup.h"
#include "support/SchemaDatabase.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using BenchSupport::seconds;
using BenchSupport::settle;

struct CallDatabase
{
    CallDatabase()
    {
        FbTransaction &t = db->attachment.defaultTransaction();
        for (const QString &sql :
             { u"INSERT INTO REGIAO (ID_REGIAO, DS_REGIAO, ID_EMPRESA) VALUES (7, 'NORTE', 1)"_s,
               u"INSERT INTO ROTA (ID_ROTA, DS_ROTA, ID_REGIAO, DT_INICIO_ROTA, DT_FINAL_ROTA) "
               "VALUES (1, 'ROTA', 7, '2000-01-01', '2100-01-01')"_s,
               u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, ID_REGIAO) VALUES (1, 'MOVEIS SILVA LTDA', 7)"_s,
               u"INSERT INTO CONTATO (ID_CONTATO, DS_NOME) VALUES (1, 'ANA')"_s,
               u"INSERT INTO MODALIDADE_NEGOCIACAO (ID_MODALIDADE_NEGOCIACAO, NOME) VALUES (1, 'VENDA')"_s,
               u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 20000) DO BEGIN "
               "INSERT INTO ATENDIMENTO (ID_ATENDIMENTO, DH_INICIO, ID_PESSOA, ID_CONTATO, ID_ROTA, ID_REGIAO, "
               "TP_MODALIDADE_ATENDIMENTO, ID_SINCRONISMO) VALUES (:I, DATEADD(:I MINUTE TO TIMESTAMP "
               "'2026-01-01'), 1, 1, 1, 7, 'PRESENCIAL', 0); I = I + 1; END END"_s,
               u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 50) DO BEGIN "
               "INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_ATENDIMENTO, ID_PESSOA, ID_MODALIDADE_NEGOCIACAO, "
               "SITUACAO, VL_TOTAL_BRUTO, DT_PEDIDO) VALUES (:I, :I, 1, 1, 1, 'DIGITADO', 100, '2026-01-01'); "
               "INSERT INTO ASSISTENCIA (ID_ASSISTENCIA, ID_ATENDIMENTO, ID_PESSOA, DT_ASSISTENCIA, SITUACAO) "
               "VALUES (:I, 1, 1, '2026-01-01', 'ABERTA'); "
               "INSERT INTO ASSISTENCIA_PRODUTO (ID_ASSISTENCIA_PRODUTO, ID_ASSISTENCIA, MOTIVO) "
               "VALUES (:I, :I, 'QUEBRA'); I = I + 1; END END"_s,
               u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 20) DO BEGIN "
               "INSERT INTO ANEXO (ID_ANEXO, DS_ANEXO, NOME_ARQUIVO, TP_CONTEUDO, ID_ATENDIMENTO) "
               "VALUES (:I, 'ANEXO ' || :I, 'foto' || :I || '.txt', 'text/plain', 1); I = I + 1; END END"_s })
            t.executeImmediate(sql);
        t.commit();
        db->attachment.setForcedWrites(true); // as the client's own file
    }

    std::unique_ptr<FbTestDatabase> db = schemaDatabase();
};

CallDatabase &database()
{
    static CallDatabase db;
    return db;
}

TScreenContext contexto(FbAttachment &attachment)
{
    TScreenContext context(attachment);
    context.setRegiaoLogada([] { return qint64(7); });
    return context;
}

// The statements the call's page runs to its first paint, with the rows it
// reads of each: the orders' list reads its rows, one opened on a tab not
// shown its first.
QList<BareQuery> statementsToFirstPaint(FbAttachment &attachment)
{
    TAtendimentoDados dados(contexto(attachment), 0, {});
    const QVariantMap call{ { u"PID_ATENDIMENTO"_s, 1 } };
    return {
        { dados.TAtendimentoCadastro().sql(), call, 1 },
        { dados.TConsultaPedido().sql(), call },
        { dados.TPedido().sql(), { { u"PID_PEDIDO"_s, 1 } }, 1, false }, // the first, by date and key
        { dados.TConsultaAssistencia().sql(), call, 1, false },
        { dados.TAssistencia().sql(), { { u"PID_ASSISTENCIA"_s, 1 } }, 1, false },
        { dados.TConsultaMotivoNVenda().sql(), call, 1, false },
        { dados.TAnexo().sql(), call, 1, false },
        { dados.TRota().sql(), { { u"PID_REGIAO"_s, 7 }, { u"AGORA"_s, QDateTime::currentDateTime() } }, 1, false },
    };
}

// The call's page and the bare views in turns, each first in every other turn.
void BM_AtendimentoContraBareViews(benchmark::State &state)
{
    FbAttachment &attachment = database().db->attachment;
    BenchSupport::mainWindow<TQNTransactionControlManager>();
    const QList<BareQuery> statements = statementsToFirstPaint(attachment);
    const auto tela = [&] {
        double took = 0;
        {
            const auto start = std::chrono::steady_clock::now();
            TFAtendimento form(contexto(attachment), {});
            form.resize(1000, 640);
            form.show();
            form.dados().TAtendimentoCadastro().close();
            form.dados().TAtendimentoCadastro().paramByName(u"PID_ATENDIMENTO").setValue(1);
            form.dados().TAtendimentoCadastro().open();
            form.dados().TAtendimentoCadastroAfterScroll();
            form.pageControl->setCurrentIndex(1);
            settle();
            took = seconds(start);
            if (form.dados().TConsultaPedido().recordCount() != 50
                || form.dados().TConsultaAssistencia().recordCount() != 50 || form.dados().TAnexo().recordCount() != 20)
                state.SkipWithError("the call's lists did not load");
            form.close();
        }
        attachment.defaultTransaction().commit();
        return took;
    };
    const auto bare = [&] {
        double took = 0;
        {
            const auto start = std::chrono::steady_clock::now();
            BareViews views(attachment, statements);
            settle();
            took = seconds(start);
        }
        attachment.defaultTransaction().commit();
        return took;
    };
    BenchSupport::runInTurns(state, tela, bare, "call", "bare", "paint_ratio");
}

const QString condicao = u"01/01/2026 31/12/2026"_s;

// The list's selection to its first paint and its composed SQL read raw to
// as many rows as the list shows (the grid fetches on demand) into a bare
// view, shown, in turns. Both keep their window and view from turn to turn
// and prepare the statement at each selection, as the screen does. The list
// sizes its columns to their content over the first rows it reads, which its
// users need to read it, and keeps those widths at later selections: the
// bare view shows the same columns (the query's that the list shows), has Qt
// size them with QTableView::resizeColumnsToContents over as many rows at
// its first read, and keeps them after.
void BM_ListaContraSqlBruto(benchmark::State &state)
{
    FbAttachment &attachment = database().db->attachment;
    BenchSupport::mainWindow<TQNTransactionControlManager>();
    TFAtendimento form(contexto(attachment), {});
    form.resize(1000, 640);
    form.show();
    settle();
    QueryDataSet &lista = form.dados().TAtendimentoConsulta();
    lista.paramByName(u"PID_REGIAO").setValue(7);
    lista.open();
    form.dbFilter->AddCustomCondition(u"DH_INICIO"_s, u"Between"_s, condicao);
    const QString sql
        = AtendimentoRegras::ComporConsulta(AtendimentoRegras::SqlConsulta(), form.dbFilter->model().GetFilter(), {});
    int mostradas = 0;
    const auto pelaTela = [&] {
        const double took = BenchSupport::timed([&] {
            form.actSelectDataExecute();
            settle();
        });
        mostradas = lista.fetchedRowCount();
        if (lista.isEmpty())
            state.SkipWithError("the list is empty");
        return took;
    };
    QWidget janela;
    auto *layout = new QVBoxLayout(&janela);
    auto *vista = new QTableView(&janela);
    auto *linhas = new BareRowsModel(vista);
    vista->setModel(linhas);
    vista->horizontalHeader()->setResizeContentsPrecision(
        form.GConsulta->horizontalHeader()->resizeContentsPrecision());
    QStringList colunas;
    for (const TQNcxGridDBColumn *coluna : form.GConsulta->Columns())
        colunas << coluna->fieldName();
    layout->addWidget(vista);
    janela.resize(1000, 640);
    janela.show();
    settle();
    // What the screen reads again after each selection, for the record page
    // (no call on it here): the lists of its tabs and the order and request
    // they follow, each statement kept prepared as the screen keeps it.
    FbTransaction &transacao = attachment.defaultTransaction();
    TAtendimentoDados &dados = form.dados();
    std::vector<std::pair<std::unique_ptr<FbStatement>, QString>> seguintes;
    for (const auto &[consulta, parametro] :
         { std::pair{ &dados.TConsultaPedido(), u"PID_ATENDIMENTO"_s },
           std::pair{ &dados.TConsultaAssistencia(), u"PID_ATENDIMENTO"_s },
           std::pair{ &dados.TConsultaMotivoNVenda(), u"PID_ATENDIMENTO"_s },
           std::pair{ &dados.TAnexo(), u"PID_ATENDIMENTO"_s }, std::pair{ &dados.TPedido(), u"PID_PEDIDO"_s },
           std::pair{ &dados.TAssistencia(), u"PID_ASSISTENCIA"_s } })
        seguintes.emplace_back(std::make_unique<FbStatement>(transacao, consulta->sql()), parametro);
    BareRowsModel lidas;
    bool dimensionadas = false;
    const auto peloBruto = [&] {
        const double took = BenchSupport::timed([&] {
            FbStatement consulta(transacao, sql);
            consulta.setInt64(u"PID_REGIAO", 7);
            linhas->read(consulta, mostradas, colunas);
            if (!dimensionadas) {
                vista->resizeColumnsToContents();
                dimensionadas = true;
            }
            for (auto &[seguinte, parametro] : seguintes) {
                seguinte->setValue(parametro, parametro == u"PID_ATENDIMENTO" ? QVariant(0) : QVariant());
                lidas.read(*seguinte);
            }
            settle();
        });
        if (linhas->rowCount() != mostradas)
            state.SkipWithError("fewer raw rows than the list shows");
        return took;
    };
    BenchSupport::runInTurns(state, pelaTela, peloBruto, "list", "bare", "list_ratio");
    state.counters["rows_shown"] = mostradas;
    lista.close();
    attachment.defaultTransaction().commit();
}

} // namespace

BENCHMARK(BM_AtendimentoContraBareViews)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(BenchSupport::iterations(30));
BENCHMARK(BM_ListaContraSqlBruto)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(BenchSupport::iterations(20));

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks<QApplication>(
        argc, argv,
        { .ratios = BenchSupport::joined(
              { BenchSupport::pairLines("paint_ratio", "Call page / bare views, first paint", " (target at most 2)"),
                BenchSupport::pairLines("list_ratio", "Call list / bare view of its first page",
                                        " (target at most 1.5)") }),
          .before = ProgramSetup::Apply });
}
