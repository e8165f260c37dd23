// A whole region's reports and a rare search as the region grows. The demo
// company is seeded at each scale (eight customers a copy) and kept for the
// run. Each turn times, with the engine's page fetches beside it:
//
// - relacao: "Relação de clientes" for the whole region ("RAZÃO SOCIAL",
//   "TODOS"): the report's statement opened and read off the window's
//   thread and the report laid out from it into the preview, as "Imprimir"
//   does (pages counted; the statement's own part as consulta_ms_med, the
//   first page painted in the preview as primeira_ms_med, the whole layout
//   as ms);
// - compras: both lists of "Compras de Clientes" (bought and did not buy in
//   the last three months), every row read, as their report prints them;
// - ultimas: "Últimas Compras" of "Compras de Clientes" (each customer's
//   last order date), which "Selecionar" and each change of the inner tab
//   open first, every row read; once per scale, before the clock, its rows
//   are compared whole with those of the statement it replaced;
// - situacao: "Relatório de pedidos por situação" printed for the busiest
//   month of the region's orders with every status ticked, ordered by date:
//   the printout's statement opened off the window's thread and the report
//   laid out into the preview, as "Imprimir" does after "Selecionar" (pages
//   counted; the
//   statement with its rows read as consulta_ms_med, the first page painted
//   as primeira_ms_med); once per scale, before the clock, its
//   rows are compared whole, on the printed columns, with the grid's
//   statement's, which the printout walked before;
// - compras_rel: both purchase reports ("CLIENTES QUE NAO COMPRAM ..." and
//   "CLIENTES QUE COMPRARAM ..."), each list read and its report prepared,
//   as "Imprimir" on either inner tab;
// - previsao: "Previsão Comissão sobre Vendas" for the region's busiest
//   month of invoices, the statement opened and the report prepared;
// - pecas: "Resumo de produtos faturados" for the busiest month of invoices,
//   with the colours of each product, the report prepared as "Imprimir"
//   after "Selecionar".
// - comissao: "Comissões sobre Vendas", tab "Mensal": the representative's
//   periods read and their report prepared;
// - comissao_doc: the same, tab "Documento", for a period of the region's
//   busiest month of invoices, a document each (seeded once per scale,
//   before the clock: the demo's periods hold eight customers' documents):
//   its documents and totals read and the report prepared;
// - receber: "Relação das Duplicatas em Aberto" for every open instalment
//   of the region (due from 60 days ago to 60 days ahead, invoices issued
//   until today): "Selecionar" off the window's thread, every row read
//   (consulta_ms_med), then "Imprimir": the report laid out into the
//   preview;
// - cheques: "Relatório de cheques devolvidos a receber" of the region, its
//   list read and its report prepared;
// - resumo_rel: "Resumo dos Pedidos" > "Imprimir Relação" for the region's
//   busiest month of orders, the list and totals opened as "Selecionar"
//   opens them before the clock: the report laid out into the preview from
//   that list (the rows the grid has not read read by the layout);
// - resumo_rel_razao: the same after a click on "Razão Social" (the list
//   opened in that order before the clock);
// - resumo_ler: the rows of resumo_rel's list that "Selecionar" left unread
//   read alone, without a layout: what the printout's rows cost;
// - resumo_copias: "Imprimir Cópia dos pedidos" for the busiest day of the
//   region's orders, the list opened before the clock: the copies laid out
//   into the preview from it, each order's items and addresses following.
//   The summary's printouts are the screen's own, opened as the menu opens
//   it, the list selected before the clock, printed by its ribbon's action:
//   its grid (cells merged as the screen merges them) left without the list
//   while the layout walks it, given it back as the layout ends or stops.
// - imprimir_nao, imprimir_sim: "Compras de Clientes" > "Imprimir" on the
//   inner tab "Não Compraram" / "Compraram", the list already read as the
//   grid shows it: the report laid out into the preview off the window's
//   thread (the first page painted as primeira_ms_med);
// - resumo_abrir: "Resumo dos Pedidos" opened for the region's busiest month
//   of orders, every region (its first selection), read as the screen reads
//   it, off the window's thread;
// - resumo_razao, resumo_bruto: a click on the header of "Razão Social" /
//   "Valor Bruto" of that list: the list read again in that order, so.
// - receber_abrir: "Contas a receber" opened: every customer's receivables
//   summed and their grand totals read as the screen reads them when shown,
//   off the window's thread.
// - abrir_atendimento, abrir_pedido, abrir_clientes, abrir_carga,
//   abrir_volume: "Atendimento", an order of the call viewed ("Visualizar
//   Pedido", the region's order with the most items), "Clientes",
//   "Formação de cargas" (2,000 loads of 30 orders composed, added once per
//   scale before the clock: the demo composes none) and "Volume de
//   negócio" opened as the menu opens them (made, shown maximized in the
//   main form's area and painted), each screen's own reads on show with it.
// - previa_pdf, previa_imprimir: "Salvar PDF" / "Imprimir" of the preview
//   of "Relação de clientes" for the whole region (laid out, into a shown
//   preview, before the clock): the PDF written as the preview writes it,
//   the pages printed as the preview prints them once its dialog is
//   answered, to a printer writing PDF, both off the window's thread.
// - previa_csv: "Exportar CSV" of that preview, its printed columns (as the
//   client's printouts export them): the rows read and written off the
//   window's thread, the grid's sources left without them meanwhile.
// - receber_fechar, resumo_fechar, resumo_copias_fechar: receber,
//   resumo_rel_razao and resumo_copias with their preview closed a second
//   after its first page, while the layout goes on.
//   These, previa_csv, and relacao, situacao, receber, receber_abrir, the resumo_ and
//   the abrir_ ones, also give
//   the longest stretch in which the window's thread did not turn its event
//   loop (ocupada_ms_max, the meter's 5 ms beat included) and the CPU time
//   the window's thread spent (janela_cpu_ms_med) and that of the process's
//   other threads (fora_cpu_ms_med: the layout's, mostly), which a busy
//   machine stretches less than the wall clock.
//   The printouts open their preview modal as the client does and close it
//   by its "Fechar" once the last page is in (ms is until then), and give
//   that stretch apart until the first page is painted
//   (ocupada_mostrar_ms_max), while the rest of the pages come
//   (ocupada_folhas_ms_max) and from the close to the end of the turn, all
//   the printout made let go (ocupada_fechar_ms_max).
// - razao, cnpj, contido: the customer search for one customer's name by
//   "Razão Social", its CNPJ by "CNPJ" and its name less the first letter
//   by "Contido na Razão Social", each as the search opens it.
//
// Per scale it prints minimum / median / maximum of the turns, and each
// measure's growth from the smallest scale to the largest (the searches by
// a text's beginning at most 1.5 from scale 1,000 to 6,250; the report's,
// the lists' and the search for a text contained anywhere at most linear:
// the customers grow 6.25 times).
//
// Scales: 1,000 and 6,250 (8,000 and 50,000 customers; seeding the larger
// takes minutes), every scale seeded before the first turn, so that each
// scale's turns meet the same load; others with --escalas=LIST or
// TAVIMOR_BENCH_ESCALAS, and
// --medidas=relacao,compras,ultimas,situacao,...,contido (the names above) to
// run some.
// Turns: 3, or TAVIMOR_BENCH_VEZES. The quick mode runs scales 1 and 2, one
// turn, and judges nothing.

#include "BancoDemo.h"
#include "BenchSupport.h"

#include "client/backoffice/ChequesDevDados.h"
#include "client/backoffice/ClientesConsultaRegras.h"
#include "client/backoffice/ComposicaoCarga.h"
#include "client/backoffice/ComposicaoCargaRegras.h"
#include "client/backoffice/ContasReceberDados.h"
#include "client/backoffice/DuplicatasDados.h"
#include "client/backoffice/Pessoa.h"
#include "client/backoffice/RelatoriosLayout.h"
#include "client/backoffice/RelatoriosReceber.h"
#include "client/backoffice/RelatoriosRegras.h"
#include "client/backoffice/VolumeNegocio.h"
#include "client/sales/Atendimento.h"
#include "client/sales/AtendimentoDados.h"
#include "client/sales/AtendimentoPedido.h"
#include "client/sales/ResumoPedidos.h"
#include "client/sales/ResumoPedidosDados.h"
#include "client/sales/ResumoPedidosRegras.h"
#include "platform/core/OffThread.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"
#include "platform/report/BackgroundLayout.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportPreview.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "qn/controls/edits/QNDateEdit.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "server/EmpresaDemoAreas.h"
#include "support/FbTestDatabase.h"
#include "support/JanelaPrincipalTeste.h"
#include "support/UltimaCompraAntes.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrinter>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <ctime>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

using namespace Qt::StringLiterals;

namespace {

using BenchSupport::BancoDemo;

enum Medida {
    Relacao,
    Compras,
    Ultimas,
    Situacao,
    ComprasRel,
    Previsao,
    Pecas,
    Comissao,
    ComissaoDoc,
    Receber,
    Cheques,
    ResumoRel,
    ResumoCopias,
    ImprimirNao,
    ImprimirSim,
    ResumoAbrir,
    ResumoRazao,
    ResumoBruto,
    ReceberAbrir,
    AbrirAtendimento,
    AbrirPedido,
    AbrirClientes,
    AbrirCarga,
    AbrirVolume,
    ResumoRelRazao,
    PreviaPdf,
    PreviaImprimir,
    PreviaCsv,
    ReceberFechar,
    ResumoFechar,
    ResumoLer,
    ResumoCopiasFechar,
    Razao,
    Cnpj,
    Contido,
    Medidas
};
const std::array<const char *, Medidas> nomes{ "relacao",
                                               "compras",
                                               "ultimas",
                                               "situacao",
                                               "compras_rel",
                                               "previsao",
                                               "pecas",
                                               "comissao",
                                               "comissao_doc",
                                               "receber",
                                               "cheques",
                                               "resumo_rel",
                                               "resumo_copias",
                                               "imprimir_nao",
                                               "imprimir_sim",
                                               "resumo_abrir",
                                               "resumo_razao",
                                               "resumo_bruto",
                                               "receber_abrir",
                                               "abrir_atendimento",
                                               "abrir_pedido",
                                               "abrir_clientes",
                                               "abrir_carga",
                                               "abrir_volume",
                                               "resumo_rel_razao",
                                               "previa_pdf",
                                               "previa_imprimir",
                                               "previa_csv",
                                               "receber_fechar",
                                               "resumo_fechar",
                                               "resumo_ler",
                                               "resumo_copias_fechar",
                                               "razao",
                                               "cnpj",
                                               "contido" };

QList<int> escalas()
{
    return BenchSupport::escalasPedidas(u"1000,6250"_s);
}

QList<Medida> medidas()
{
    const QStringList pedidas = qEnvironmentVariable("TAVIMOR_BENCH_MEDIDAS").split(u',', Qt::SkipEmptyParts);
    QList<Medida> lista;
    for (int m = 0; m < Medidas; ++m)
        if (pedidas.isEmpty() || pedidas.contains(QString::fromLatin1(nomes[m])))
            lista += Medida(m);
    return lista;
}

int vezes()
{
    return BenchSupport::quick()                                  ? 1
        : qEnvironmentVariableIntValue("TAVIMOR_BENCH_VEZES") > 0 ? qEnvironmentVariableIntValue("TAVIMOR_BENCH_VEZES")
                                                                  : 3;
}

// Each scale's database, all seeded before the first turn; gone before the
// application.
std::map<int, std::unique_ptr<BancoDemo>> bancos;

BancoDemo &banco(int escala)
{
    std::unique_ptr<BancoDemo> &demo = bancos[escala];
    if (!demo)
        demo = std::make_unique<BancoDemo>(escala);
    return *demo;
}

void abrir(QueryDataSet &query, const RelatoriosRegras::TConsulta &consulta)
{
    query.close();
    query.setSql(consulta.sql);
    for (const auto &[nome, valor] : consulta.parametros)
        query.paramByName(nome).setValue(valor);
    query.setRowOrder(consulta.ordemLida);
    query.open();
}

int lerTodas(QueryDataSet &query)
{
    int linhas = 0;
    for (query.first(); !query.eof(); query.next())
        ++linhas;
    return linhas;
}

// Every row, every column, in order.
QStringList linhasInteiras(QueryDataSet &query)
{
    QStringList linhas;
    for (query.first(); !query.eof(); query.next()) {
        QStringList valores;
        for (const Field *campo : query.fields())
            valores += campo->isNull() ? u"<null>"_s : campo->asString();
        linhas += valores.join(u'|');
    }
    return linhas;
}

// "Relação de clientes" of the whole region, by name.
RelatoriosRegras::TConsulta relacaoDaRegiao()
{
    RelatoriosRegras::TFiltroClientes filtro;
    filtro.idRegiao = EmpresaDemo::Regiao;
    filtro.ordem = RelatoriosRegras::TOrdemClientes::RazaoSocial;
    filtro.situacao = RelatoriosRegras::TSituacaoClientes::Todos;
    return RelatoriosRegras::ClientesRelatorio(filtro);
}

// "Últimas Compras" as the dialog opens it, and the company it is read for.
RelatoriosRegras::TConsulta ultimasCompras(BancoDemo &demo)
{
    FbTransaction leitura(demo.attachment);
    const qint64 empresa = queryValue(leitura,
                                      RelatoriosRegras::EmpresaRegiaoSQL().replace(
                                          u":PID_REGIAO"_s, QString::number(EmpresaDemo::Regiao)))
                               .toLongLong();
    leitura.commit();
    return RelatoriosRegras::ClientesUltimaCompra(empresa, EmpresaDemo::Regiao);
}

// The company of the region, as the menu logs it.
qint64 empresaDemo(BancoDemo &demo)
{
    return ultimasCompras(demo).parametros.front().second.toLongLong();
}

// Its rows are those of the statement it replaced, whole and in order:
// checked once per scale, before the clock.
void compararUltimasCompras(BancoDemo &demo, int escala)
{
    static QSet<int> comparadas;
    if (comparadas.contains(escala))
        return;
    comparadas.insert(escala);
    FbTransaction transacao(demo.attachment);
    QueryDataSet query;
    query.setTransaction(&transacao);
    query.setReadOnly(true);
    RelatoriosRegras::TConsulta consulta = ultimasCompras(demo);
    abrir(query, consulta);
    const QStringList novas = linhasInteiras(query);
    consulta.sql = UltimaCompraAntesSQL();
    const qint64 paginas = BenchSupport::paginasLidas(demo.attachment);
    const BenchSupport::Clock::time_point inicio = BenchSupport::Clock::now();
    abrir(query, consulta);
    const QStringList antes = linhasInteiras(query);
    // The earlier statement once, beside the turns (its rows turned to text too).
    std::cout << "ultimas escala " << escala << ", a instrução anterior: " << std::fixed << std::setprecision(1)
              << BenchSupport::seconds(inicio) * 1000 << " ms, "
              << BenchSupport::paginasLidas(demo.attachment) - paginas << " páginas lidas (carga "
              << BenchSupport::carga() << ")" << std::endl;
    query.close();
    transacao.commit();
    if (novas != antes || novas.isEmpty())
        qFatal("ultimas at scale %d: %lld rows against %lld of the earlier statement, or not the same", escala,
               qint64(novas.size()), qint64(antes.size()));
}

// Every row of the printed columns, in order.
QStringList linhasImpressas(QueryDataSet &query)
{
    static const QStringList colunas{ u"NR_PEDIDO"_s,      u"ID_PESSOA"_s,        u"RAZAO_SOCIAL"_s,
                                      u"DT_EMISSAO"_s,     u"SITUACAO"_s,         u"VL_TOTAL_LIQUIDO"_s,
                                      u"VL_TOTAL_BRUTO"_s, u"DS_CONDICAO_PGTO"_s, u"NOME"_s };
    QStringList linhas;
    for (query.first(); !query.eof(); query.next()) {
        QStringList valores;
        for (const QString &coluna : colunas)
            valores += query.fieldByName(coluna).asString();
        linhas += valores.join(u'|');
    }
    return linhas;
}

// The printout's rows are the grid's, whole and in order: checked once per
// scale, before the clock.
void compararPedidosImpressos(BancoDemo &demo, int escala, const RelatoriosRegras::TConsulta &impressos,
                              const RelatoriosRegras::TConsulta &grade)
{
    static QSet<int> comparadas;
    if (comparadas.contains(escala))
        return;
    comparadas.insert(escala);
    FbTransaction transacao(demo.attachment);
    QueryDataSet query;
    query.setTransaction(&transacao);
    query.setReadOnly(true);
    abrir(query, impressos);
    const QStringList novas = linhasImpressas(query);
    const qint64 paginas = BenchSupport::paginasLidas(demo.attachment);
    const BenchSupport::Clock::time_point inicio = BenchSupport::Clock::now();
    abrir(query, grade);
    const QStringList antes = linhasImpressas(query);
    // The grid's rows once, beside the turns (turned to text too): what the
    // printout walked before, less its layout.
    std::cout << "situacao escala " << escala << ", as linhas da grade: " << std::fixed << std::setprecision(1)
              << BenchSupport::seconds(inicio) * 1000 << " ms, "
              << BenchSupport::paginasLidas(demo.attachment) - paginas << " páginas lidas (carga "
              << BenchSupport::carga() << ")" << std::endl;
    query.close();
    transacao.commit();
    if (novas != antes || novas.isEmpty())
        qFatal("situacao at scale %d: %lld rows against %lld of the grid's statement, or not the same", escala,
               qint64(novas.size()), qint64(antes.size()));
}

// The first and last day of the month with the most rows of `tabela` by
// the date `coluna` (`condicao` choosing the rows), once per scale.
std::pair<QDate, QDate> mesMaisCheio(BancoDemo &demo, int escala, const QString &tabela, const QString &coluna,
                                     const QString &condicao)
{
    static std::map<std::pair<int, QString>, std::pair<QDate, QDate>> meses;
    const auto chave = std::pair{ escala, tabela + coluna + condicao };
    if (const auto achado = meses.find(chave); achado != meses.end())
        return achado->second;
    FbTransaction leitura(demo.attachment);
    FbStatement mes(leitura,
                    u"SELECT EXTRACT(YEAR FROM %2), EXTRACT(MONTH FROM %2) FROM %1 WHERE %3 "
                    "GROUP BY 1, 2 ORDER BY COUNT(*) DESC, 1 DESC, 2 DESC"_s.arg(tabela, coluna, condicao));
    mes.open();
    if (!mes.fetch())
        qFatal("%s has no rows", qPrintable(tabela));
    const QDate inicio(int(mes.getInt64(0)), int(mes.getInt64(1)), 1);
    leitura.commit();
    return meses[chave] = { inicio, inicio.addMonths(1).addDays(-1) };
}

const QString kDaRegiao = u"ID_REGIAO = "_s + QString::number(EmpresaDemo::Regiao);

// The day with the most orders of the region, once per scale.
QDate diaMaisCheio(BancoDemo &demo, int escala)
{
    static std::map<int, QDate> dias;
    if (const auto achado = dias.find(escala); achado != dias.end())
        return achado->second;
    FbTransaction leitura(demo.attachment);
    const QDate dia = queryValue(leitura,
                                 u"SELECT FIRST 1 CAST(DT_PEDIDO AS DATE) FROM PEDIDO WHERE "_s + kDaRegiao
                                     + u" GROUP BY 1 ORDER BY COUNT(*) DESC, 1 DESC"_s)
                          .toDate();
    leitura.commit();
    return dias[escala] = dia;
}

// The demo gives each commission period the documents of eight customers
// (each copy of them its own months back): a region's month has a document
// per invoice. Once per scale, before the clock, a period is added for the
// busiest month of the region's invoices with a document per invoice (5 %,
// the invoice's commission; the period's totals their sums, held to the
// columns' NUMERIC(8,2)). Answers company, branch and period.
QVariantList periodoComissaoDaRegiao(BancoDemo &demo, int escala)
{
    constexpr qint64 kPeriodo = 900000;
    const QVariantList chave{ 1, 1, kPeriodo };
    static QSet<int> semeadas;
    if (semeadas.contains(escala))
        return chave;
    semeadas.insert(escala);
    const auto [inicio, fim]
        = mesMaisCheio(demo, escala, u"NOTAFISCALSAIDA"_s, u"DT_EMISSAO"_s, kDaRegiao + u" AND SITUACAO = 'NORMAL'"_s);
    const QString limite = u"999999.99"_s;
    FbTransaction escrita(demo.attachment);
    FbStatement documentos(
        escrita,
        u"INSERT INTO COMISSAO_DOCUMENTO (ID_COMISSAO, ID_EMPRESA, ID_FILIAL, NOTAFISC, ID_PESSOA, PERC_COMISSAO, "
        "VL_BASE, VL_COMISSAO, VL_12AVOS, VL_IR, RAZAO_SOCIAL) "
        "SELECT %1, 1, 1, N.NOTAFISC, N.ID_PESSOA, 5, MINVALUE(N.VL_COMISSAO * 20, %2), N.VL_COMISSAO, "
        "N.VL_COMISSAO / 12, N.VL_COMISSAO * 0.015, C.RAZAO_SOCIAL "
        "FROM NOTAFISCALSAIDA N JOIN CLIENTE C ON C.ID_PESSOA = N.ID_PESSOA "
        "WHERE N.%3 AND N.SITUACAO = 'NORMAL' AND N.DT_EMISSAO >= '%4' AND N.DT_EMISSAO < '%5'"_s.arg(
            QString::number(kPeriodo), limite, kDaRegiao, inicio.toString(Qt::ISODate),
            fim.addDays(1).toString(Qt::ISODate)));
    documentos.execute();
    FbStatement periodo(
        escrita,
        u"INSERT INTO COMISSAO (ID_COMISSAO, ID_EMPRESA, ID_FILIAL, DT_INICIAL, DT_FINAL, DT_PAGAMENTO, VL_BASE, "
        "VL_COMISSAO, VL_12AVOS, VL_IR, VL_TOTAL, ID_PESSOA, RAZAO_SOCIAL) "
        "SELECT %1, 1, 1, '%2', '%3', '%4', MINVALUE(SUM(VL_BASE), %5), MINVALUE(SUM(VL_COMISSAO), %5), "
        "MINVALUE(SUM(VL_12AVOS), %5), MINVALUE(SUM(VL_IR), %5), MINVALUE(SUM(VL_COMISSAO + VL_12AVOS - VL_IR), %5), "
        "%6, 'REPRESENTAÇÕES DEMONSTRAÇÃO LTDA' FROM COMISSAO_DOCUMENTO WHERE ID_COMISSAO = %1"_s.arg(
            QString::number(kPeriodo), inicio.toString(Qt::ISODate), fim.toString(Qt::ISODate),
            fim.addDays(10).toString(Qt::ISODate), limite, QString::number(EmpresaDemo::Representante)));
    periodo.execute();
    escrita.commit();
    return chave;
}

// The demo composes no loads: once per scale, before the clock, a
// notebook's years of them are added, 2,000 loads of 30 of the region's
// orders (with items) each, all sent.
void cargasCompostas(BancoDemo &demo, int escala)
{
    static QSet<int> semeadas;
    if (semeadas.contains(escala))
        return;
    semeadas.insert(escala);
    FbTransaction escrita(demo.attachment);
    FbStatement pedidos(escrita,
                        u"INSERT INTO COMPOSICAOCARGAPEDIDO (ID_COMPOSICAOCARGAPEDIDO, ID_COMPOSICAOCARGA, ID_PEDIDO, "
                        "SEQUENCIAENTREGA, QT_PECAS, CUBICO, PESOBRUTO, TOTALPRODUTOS, ID_SINCRONISMO) "
                        "SELECT ID_PEDIDO, 900000 + (N - 1) / 30, ID_PEDIDO, MOD(N - 1, 30) + 1, 10, 1.5, 120, 1000, 0 "
                        "FROM (SELECT FIRST 60000 ID_PEDIDO, ROW_NUMBER() OVER (ORDER BY ID_PEDIDO) AS N FROM PEDIDO "
                        "WHERE %1 AND EXISTS (SELECT 1 FROM PEDIDO_ITEM I WHERE I.ID_PEDIDO = PEDIDO.ID_PEDIDO) "
                        "ORDER BY ID_PEDIDO)"_s.arg(kDaRegiao));
    pedidos.execute();
    FbStatement cargas(escrita,
                       u"INSERT INTO COMPOSICAOCARGA (ID_COMPOSICAOCARGA, ID_EMPRESA, ID_REGIAO, NR_COMPOSICAO, "
                       "DT_COMPOSICAO, BO_ENVIAR, BO_ENVIADO, BO_COPIAR, ID_SINCRONISMO) "
                       "SELECT ID_COMPOSICAOCARGA, %1, %2, (ID_COMPOSICAOCARGA - 899999) || '/' || "
                       "EXTRACT(MONTH FROM CURRENT_DATE), CURRENT_TIMESTAMP, 'S', 'S', 'N', 0 "
                       "FROM COMPOSICAOCARGAPEDIDO WHERE ID_COMPOSICAOCARGA >= 900000 GROUP BY ID_COMPOSICAOCARGA"_s
                           .arg(empresaDemo(demo))
                           .arg(EmpresaDemo::Regiao));
    cargas.execute();
    escrita.commit();
    // The load's summaries give the rows of the inner joins they were, whole
    // and in order.
    FbTransaction leitura(demo.attachment);
    QueryDataSet resumo;
    resumo.setTransaction(&leitura);
    resumo.setReadOnly(true);
    const auto linhas = [&resumo](const QString &sql) {
        resumo.close();
        resumo.setSql(sql);
        resumo.paramByName(u"PID_COMPOSICAOCARGA").setValue(900000);
        resumo.open();
        return linhasInteiras(resumo);
    };
    for (const QString &sql :
         { ComposicaoCargaRegras::SqlResumoProduto(), ComposicaoCargaRegras::SqlResumoFamilia() }) {
        QString interno = sql;
        interno.replace(u"LEFT JOIN"_s, u"JOIN"_s).replace(u" AND PR.CD_PRODUTO IS NOT NULL"_s, QString());
        std::cout << "abrir_carga escala " << escala
                  << ", o plano de antes: " << FbStatement(leitura, interno).plan().toStdString()
                  << "\n  e o de agora: " << FbStatement(leitura, sql).plan().toStdString() << std::endl;
        const QStringList novas = linhas(sql);
        if (novas != linhas(interno) || novas.isEmpty())
            qFatal("abrir_carga at scale %d: the load's summary is not that of the inner joins (%lld rows)", escala,
                   qint64(novas.size()));
    }
    resumo.close();
    leitura.commit();
}

struct Turno
{
    double ms = 0;
    double consultaMs = 0; // of `ms`, the statement's rows read
    double primeiraMs = 0; // of `ms`, until the preview painted the first page
    double fimMs = 0; // until the preview had the last page
    double ocupadaMs = 0; // the longest stretch the window's thread did not turn its event loop
    // Of ocupadaMs, with a preview: until its first page was painted, while
    // the pages came, and from its close to the end of the turn.
    double mostrarOcupadaMs = 0;
    double folhasOcupadaMs = 0;
    double fecharOcupadaMs = 0;
    double janelaCpuMs = 0; // the window's thread's CPU time
    double foraCpuMs = 0; // the other threads' (the layout's, mostly)
    qint64 paginas = 0;
    int linhas = 0;
    int folhas = 0;
};

// Watches the preview a printout opens, modal, as the client opens it: the
// first paint of its pages (primeiraMs from `inicio`) and its last page in
// (the count without its ellipsis, fimMs). Closes it by its "Fechar" as a
// user does, once the last page is in, or `fecharAposMs` after the first
// paint while the layout goes on. The window's longest stretches are told
// apart: until the first paint, while the pages come, and from the close on
// (the caller takes that one at the end of the turn).
class Previa : public QObject
{
public:
    Previa(BenchSupport::Clock::time_point inicio, Turno &turno, BenchSupport::BusyStretch *ocupacao, int fecharAposMs)
        : m_inicio(inicio)
        , m_turno(turno)
        , m_ocupacao(ocupacao)
        , m_fecharAposMs(fecharAposMs)
    {
        QCoreApplication::instance()->installEventFilter(this);
        m_olhar.setInterval(5);
        connect(&m_olhar, &QTimer::timeout, this, [this] { olhar(); });
        m_olhar.start();
    }
    ~Previa() override { QCoreApplication::instance()->removeEventFilter(this); }
    Previa(const Previa &) = delete;
    Previa &operator=(const Previa &) = delete;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::Paint && !m_previa && objeto->parent()
            && objeto->parent()->objectName() == u"pgView"_s) {
            m_previa = qobject_cast<report::ReportPreview *>(static_cast<QWidget *>(objeto)->window());
            QTimer::singleShot(0, this, [this] { pintada(); }); // once the paint is done
        }
        return false;
    }

private:
    void pintada()
    {
        m_turno.primeiraMs = BenchSupport::seconds(m_inicio) * 1000;
        if (m_ocupacao)
            m_turno.mostrarOcupadaMs = m_ocupacao->markMs();
        if (m_fecharAposMs >= 0)
            QTimer::singleShot(m_fecharAposMs, this, [this] { fechar(); });
    }
    void olhar()
    {
        if (!m_previa || m_turno.primeiraMs == 0 || m_turno.fimMs > 0 || m_previa->lblPageCount->text().endsWith(u'…'))
            return;
        m_turno.fimMs = BenchSupport::seconds(m_inicio) * 1000;
        if (m_fecharAposMs < 0)
            fechar();
    }
    void fechar()
    {
        if (!m_previa || m_fechada)
            return;
        m_fechada = true;
        if (m_ocupacao)
            m_turno.folhasOcupadaMs = m_ocupacao->markMs();
        m_turno.folhas = m_previa->pageCount();
        m_previa->actClose->trigger();
    }

    const BenchSupport::Clock::time_point m_inicio;
    Turno &m_turno;
    BenchSupport::BusyStretch *const m_ocupacao;
    const int m_fecharAposMs;
    QPointer<report::ReportPreview> m_previa;
    QTimer m_olhar;
    bool m_fechada = false;
};

// The name and CNPJ of one customer: the first customer's of the copy `copia`.
std::pair<QString, QString> clienteRaro(BancoDemo &demo, int copia)
{
    FbTransaction leitura(demo.attachment);
    const QString primeiro = queryValue(leitura,
                                        u"SELECT FIRST 1 RAZAO_SOCIAL FROM CLIENTE WHERE ID_REGIAO = "_s
                                            + QString::number(EmpresaDemo::Regiao) + u" ORDER BY ID_PESSOA"_s)
                                 .toString();
    const QString nome = copia <= 1 ? primeiro : primeiro + u' ' + QString::number(copia);
    FbStatement cnpj(leitura, u"SELECT CNPJ FROM CLIENTE WHERE RAZAO_SOCIAL = :NOME"_s);
    cnpj.setString(u"NOME", nome);
    cnpj.open();
    const QString numero = cnpj.fetch() ? cnpj.getString(0) : QString();
    leitura.commit();
    return { nome, numero };
}

// The customer search of `opcao` for `texto`, its rows read.
int pesquisar(QueryDataSet &query, ClientesConsultaRegras::TOpcao opcao, const QString &texto)
{
    using namespace ClientesConsultaRegras;
    const auto comando = Comando({ opcao, texto }, TFiltro::Todos);
    query.close();
    query.setSql(comando->sql);
    query.paramByName(u"PID_REGIAO").setValue(EmpresaDemo::Regiao);
    for (auto valor = comando->parametros.cbegin(); valor != comando->parametros.cend(); ++valor)
        query.paramByName(valor.key()).setValue(valor.value());
    query.open();
    return lerTodas(query);
}

// The main form's frame the screens open in (its ribbon over the MDI area,
// the editing locks' manager), made once, gone before the application.
std::unique_ptr<JanelaPrincipalTeste> principal;

JanelaPrincipalTeste &janelaPrincipal()
{
    if (!principal) {
        principal = std::make_unique<JanelaPrincipalTeste>();
        new TQNTransactionControlManager(&principal->janela);
        if (!QTest::qWaitForWindowExposed(&principal->janela))
            qFatal("the main form was not exposed");
    }
    return *principal;
}

// As the main form opens a screen of its menu: a maximized child of its area,
// then painted. Answers its window.
QMdiSubWindow *abrirComoOMenu(QWidget *tela)
{
    QMdiArea &area = *janelaPrincipal().area;
    auto *janela = new QMdiSubWindow;
    janela->setAttribute(Qt::WA_DeleteOnClose);
    area.addSubWindow(janela);
    janela->setWidget(tela);
    tela->show();
    janela->showMaximized();
    area.setActiveSubWindow(janela);
    QCoreApplication::processEvents(); // laid out and painted
    return janela;
}

// The region's order with the most items, once per scale.
qint64 pedidoMaisItens(BancoDemo &demo, int escala)
{
    static std::map<int, qint64> pedidos;
    if (const auto achado = pedidos.find(escala); achado != pedidos.end())
        return achado->second;
    FbTransaction leitura(demo.attachment);
    const qint64 pedido = queryValue(leitura,
                                     u"SELECT FIRST 1 I.ID_PEDIDO FROM PEDIDO_ITEM I JOIN PEDIDO P ON P.ID_PEDIDO = "
                                     "I.ID_PEDIDO WHERE P."_s
                                         + kDaRegiao + u" GROUP BY I.ID_PEDIDO ORDER BY COUNT(*) DESC, 1"_s)
                              .toLongLong();
    leitura.commit();
    return pedidos[escala] = pedido;
}

// This thread's CPU time, or the whole process's.
double cpuMs(clockid_t relogio = CLOCK_THREAD_CPUTIME_ID)
{
    timespec agora{};
    clock_gettime(relogio, &agora);
    return double(agora.tv_sec) * 1e3 + double(agora.tv_nsec) / 1e6;
}

// One of the turns' times, turn by turn.
std::vector<double> tempos(const std::vector<Turno> &medidos, double Turno::*tempo)
{
    std::vector<double> lidos;
    for (const Turno &t : medidos)
        lidos.push_back(t.*tempo);
    return lidos;
}

Turno medir(Medida medida, int escala)
{
    BancoDemo &demo = banco(escala);
    FbTransaction transacao(demo.attachment);
    QueryDataSet query;
    query.setTransaction(&transacao);
    query.setReadOnly(true);
    Turno turno;
    // The searched customer looked up before the clock.
    const auto [nome, cnpj] = medida >= Razao ? clienteRaro(demo, qMin(777, escala)) : std::pair<QString, QString>();
    RelatoriosRegras::TConsulta consulta;
    if (medida == Ultimas) {
        compararUltimasCompras(demo, escala);
        consulta = ultimasCompras(demo);
    }
    if (medida == Situacao) {
        const auto [inicioMes, fimMes] = mesMaisCheio(demo, escala, u"PEDIDO"_s, u"DT_PEDIDO"_s, kDaRegiao);
        QStringList situacoes;
        for (const auto &[rotulo, situacao] : RelatoriosRegras::SituacoesPedido())
            situacoes += situacao;
        using RelatoriosRegras::TOrdemPedidos;
        consulta
            = RelatoriosRegras::PedidosPorSituacaoImpressos(situacoes, inicioMes, fimMes, TOrdemPedidos::DataEmissao);
        compararPedidosImpressos(
            demo, escala, consulta,
            RelatoriosRegras::PedidosPorSituacao(situacoes, inicioMes, fimMes, TOrdemPedidos::DataEmissao));
    }
    const auto [inicioNotas, fimNotas] = medida == Previsao
        ? mesMaisCheio(demo, escala, u"NOTAFISCALSAIDA"_s, u"DT_EMISSAO"_s, kDaRegiao + u" AND SITUACAO = 'NORMAL'"_s)
        : medida == Pecas ? mesMaisCheio(demo, escala, u"NOTAFISCALSAIDA"_s, u"DT_EMISSAO"_s, u"SITUACAO = 'NORMAL'"_s)
                          : std::pair<QDate, QDate>();
    const bool razaoResumo = medida == ResumoRelRazao || medida == ResumoFechar; // sorted by "Razão Social"
    const bool copiasResumo = medida == ResumoCopias || medida == ResumoCopiasFechar;
    const bool impressoResumo = medida == ResumoRel || razaoResumo || copiasResumo;
    const bool listaResumo = impressoResumo || medida == ResumoLer; // the month's list opened before the clock
    const qint64 empresa
        = medida == Pecas || listaResumo ? ultimasCompras(demo).parametros.front().second.toLongLong() : 0;
    const auto [inicioPedidos, fimPedidos] = medida == ResumoRel || razaoResumo || medida == ResumoLer
        ? mesMaisCheio(demo, escala, u"PEDIDO"_s, u"DT_PEDIDO"_s, kDaRegiao)
        : copiasResumo ? std::pair{ diaMaisCheio(demo, escala), diaMaisCheio(demo, escala) }
                       : std::pair<QDate, QDate>();
    const QVariantList periodoComissao = medida == ComissaoDoc ? periodoComissaoDaRegiao(demo, escala) : QVariantList();
    const TDataContext contexto = demo.contexto.withTransaction(transacao);
    // A long preview, laid out and shown before the clock.
    std::optional<report::Report> relatorioLongo;
    std::unique_ptr<report::BackgroundLayout> paginasLongas;
    std::unique_ptr<report::ReportPreview> previa;
    // The rows "Exportar CSV" writes, as a printout's preview is given them.
    std::optional<report::PrintedRowsModel> linhasCsv;
    QTemporaryDir pasta;
    if (medida == PreviaPdf || medida == PreviaImprimir || medida == PreviaCsv) {
        abrir(query, relacaoDaRegiao());
        turno.linhas = lerTodas(query);
        relatorioLongo = RelatoriosLayout::RelacaoClientes(&query);
        paginasLongas = std::make_unique<report::BackgroundLayout>(*relatorioLongo);
        paginasLongas->waitForEnd();
        paginasLongas->raiseError();
        linhasCsv.emplace(*relatorioLongo);
        previa = std::make_unique<report::ReportPreview>(*paginasLongas, &*linhasCsv);
        previa->show();
        previa->grab();
    }
    // The list the grid shows, read before the clock.
    if (medida == ImprimirNao || medida == ImprimirSim) {
        abrir(query,
              RelatoriosRegras::ClientesCompras(
                  medida == ImprimirSim, EmpresaDemo::Regiao,
                  QDateTime(RelatoriosRegras::ReferenciaCompras(QDate::currentDate(), 3), QTime(0, 0))));
        turno.linhas = lerTodas(query);
    }
    const bool resumo = medida == ResumoAbrir || medida == ResumoRazao || medida == ResumoBruto;
    const auto [inicioResumo, fimResumo]
        = resumo ? mesMaisCheio(demo, escala, u"PEDIDO"_s, u"DT_PEDIDO"_s, kDaRegiao) : std::pair<QDate, QDate>();
    std::unique_ptr<TResumoPedidosDados> lista;
    if (resumo) {
        lista = std::make_unique<TResumoPedidosDados>(contexto,
                                                      ultimasCompras(demo).parametros.front().second.toLongLong());
        if (medida != ResumoAbrir)
            lista->AbrirLista(inicioResumo, fimResumo, QVariant(), QString());
    }
    std::unique_ptr<TContasReceberDados> contas;
    if (medida == ReceberAbrir)
        contas = std::make_unique<TContasReceberDados>(contexto);
    // A screen as the menu opens it: over the context of the main form.
    const TScreenContext telaContexto = demo.contexto.withTransaction(transacao);
    QPointer<QMdiSubWindow> telaAberta;
    std::unique_ptr<TAtendimentoDados> chamada;
    const qint64 pedidoVisto = medida == AbrirPedido ? pedidoMaisItens(demo, escala) : 0;
    if (medida == AbrirPedido)
        chamada = std::make_unique<TAtendimentoDados>(telaContexto, empresaDemo(demo), nullptr);
    if (medida == AbrirCarga)
        cargasCompostas(demo, escala);
    if (medida >= AbrirAtendimento && medida <= AbrirVolume)
        janelaPrincipal();
    // The summary's list as "Selecionar" (and a header's click) opens it.
    if (medida == ResumoLer) {
        lista = std::make_unique<TResumoPedidosDados>(contexto, empresa);
        lista->AbrirLista(inicioPedidos, fimPedidos, EmpresaDemo::Regiao, QString());
    }
    // The printouts from "Resumo dos Pedidos" as the menu opens it, the
    // month's orders of the region selected (and ordered) before the clock:
    // its grid, cells merged as the screen merges them, left without the
    // list while the layout walks it and given it back as the layout ends
    // or stops.
    TFResumoPedidos *telaResumo = nullptr;
    if (impressoResumo) {
        telaResumo = new TFResumoPedidos(telaContexto, empresa);
        telaResumo->edPeriodo1->setDate(inicioPedidos);
        telaResumo->edPeriodo2->setDate(fimPedidos);
        telaAberta = abrirComoOMenu(telaResumo); // its first selection: every region
        telaResumo->cbRegiao->setCurrentIndex(telaResumo->cbRegiao->findData(EmpresaDemo::Regiao));
        if (razaoResumo)
            telaResumo->Ordenar(u"RAZAO_SOCIAL"_s);
        else
            telaResumo->Selecionar();
        QCoreApplication::processEvents(); // the grid's rows painted
        if (telaResumo->cbRegiao->currentIndex() <= 0 || !telaResumo->actImprimirRelacao->isEnabled())
            qFatal("%s: the summary's printouts not enabled for the region", nomes[medida]);
    }
    // The receivables the dialog holds while it is open.
    const bool receber = medida == Receber || medida == ReceberFechar;
    std::optional<TDuplicatasDados> duplicatas;
    if (receber)
        duplicatas.emplace(contexto);
    const bool mostraPrevia = medida == Relacao || medida == Situacao || receber || impressoResumo
        || medida == ImprimirNao || medida == ImprimirSim;
    const bool janela = mostraPrevia || (medida >= ResumoAbrir && medida <= PreviaCsv) || medida == ResumoLer;
    const qint64 antes = BenchSupport::paginasLidas(demo.attachment);
    const BenchSupport::Clock::time_point inicio = BenchSupport::Clock::now();
    std::optional<BenchSupport::BusyStretch> ocupacao;
    if (janela)
        ocupacao.emplace();
    // The preview closed once the last page is in, or a second after its
    // first page, during the layout.
    const bool fechadaCedo = medida == ReceberFechar || medida == ResumoFechar || medida == ResumoCopiasFechar;
    std::optional<Previa> vigia;
    if (mostraPrevia)
        vigia.emplace(inicio, turno, ocupacao ? &*ocupacao : nullptr, fechadaCedo ? 1000 : -1);
    const double cpuAntes = cpuMs();
    const double processoAntes = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    switch (medida) {
    case Relacao: {
        runOffThread([&] {
            abrir(query, relacaoDaRegiao());
            turno.linhas = lerTodas(query);
        });
        turno.consultaMs = BenchSupport::seconds(inicio) * 1000;
        report::showReport(RelatoriosLayout::RelacaoClientes(&query), nullptr);
        break;
    }
    case Compras:
        for (const bool compraram : { false, true }) {
            abrir(query,
                  RelatoriosRegras::ClientesCompras(
                      compraram, EmpresaDemo::Regiao,
                      QDateTime(RelatoriosRegras::ReferenciaCompras(QDate::currentDate(), 3), QTime(0, 0))));
            turno.linhas += lerTodas(query);
        }
        break;
    case Ultimas:
        abrir(query, consulta);
        turno.linhas = lerTodas(query);
        break;
    case Situacao: {
        runOffThread([&] {
            abrir(query, consulta);
            turno.linhas = lerTodas(query);
        });
        turno.consultaMs = BenchSupport::seconds(inicio) * 1000;
        report::showReport(RelatoriosLayout::PedidosSituacao(&query), nullptr);
        break;
    }
    case ComprasRel:
        for (const bool compraram : { false, true }) {
            abrir(query,
                  RelatoriosRegras::ClientesCompras(
                      compraram, EmpresaDemo::Regiao,
                      QDateTime(RelatoriosRegras::ReferenciaCompras(QDate::currentDate(), 3), QTime(0, 0))));
            turno.linhas += lerTodas(query);
            turno.folhas += report::prepareReport(RelatoriosLayout::ClientesCompras(&query, compraram, 3)).pageCount();
        }
        break;
    case Previsao: {
        MemTable periodo;
        periodo.fieldDefs().add({ u"PPERIODO1"_s, FieldType::Date });
        periodo.fieldDefs().add({ u"PPERIODO2"_s, FieldType::Date });
        periodo.createTable();
        periodo.open();
        periodo.append();
        periodo.fieldByName(u"PPERIODO1").setValue(inicioNotas);
        periodo.fieldByName(u"PPERIODO2").setValue(fimNotas);
        periodo.post();
        abrir(query, RelatoriosRegras::PrevisaoComissao(inicioNotas, fimNotas, EmpresaDemo::Regiao));
        turno.linhas = lerTodas(query);
        turno.folhas = report::prepareReport(RelatoriosLayout::PrevisaoComissao(&query, &periodo)).pageCount();
        break;
    }
    case Pecas: {
        abrir(query, RelatoriosRegras::PecasFaturadas(inicioNotas, fimNotas));
        turno.linhas = lerTodas(query);
        QueryDataSet cores;
        cores.setTransaction(&transacao);
        cores.setReadOnly(true);
        DataSource produto(&query);
        cores.setMasterSource(&produto);
        cores.setMasterFields(u"CODPRO"_s);
        cores.setDetailParams(u"PCODPRO"_s);
        abrir(cores, RelatoriosRegras::CoresProduto(inicioNotas, fimNotas, empresa));
        turno.folhas
            = report::prepareReport(RelatoriosLayout::PecasFaturadas(&query, &cores, inicioNotas, fimNotas, true))
                  .pageCount();
        break;
    }
    case Comissao: {
        query.setSql(RelatoriosRegras::ComissaoSQL());
        query.paramByName(u"PID_REPRESENTANTE").setValue(EmpresaDemo::Representante);
        query.open();
        turno.linhas = lerTodas(query);
        turno.consultaMs = BenchSupport::seconds(inicio) * 1000;
        turno.folhas = report::prepareReport(RelatoriosLayout::Comissao(&query)).pageCount();
        break;
    }
    case ComissaoDoc: {
        query.setSql(RelatoriosRegras::ComissaoDocumentosSQL());
        query.paramByName(u"PID_EMPRESA").setValue(periodoComissao[0]);
        query.paramByName(u"PID_FILIAL").setValue(periodoComissao[1]);
        query.paramByName(u"PID_COMISSAO").setValue(periodoComissao[2]);
        query.open();
        turno.linhas = lerTodas(query);
        turno.consultaMs = BenchSupport::seconds(inicio) * 1000;
        QueryDataSet totais;
        totais.setTransaction(&transacao);
        totais.setReadOnly(true);
        totais.setSql(RelatoriosRegras::ComissaoTotaisSQL());
        totais.paramByName(u"PID_COMISSAO").setValue(periodoComissao[2]);
        totais.paramByName(u"PID_REPRESENTANTE").setValue(EmpresaDemo::Representante);
        totais.open();
        turno.folhas = report::prepareReport(RelatoriosLayout::ComissaoDocumentos(&query, &totais)).pageCount();
        break;
    }
    case Receber:
    case ReceberFechar: {
        const QDate hoje = contexto.today();
        runOffThread([&] {
            duplicatas->Selecionar(EmpresaDemo::Regiao, hoje.addDays(-60), hoje.addDays(60), hoje);
            turno.linhas = lerTodas(duplicatas->TDuplicatas());
        });
        turno.consultaMs = BenchSupport::seconds(inicio) * 1000;
        report::showReport(RelatoriosReceber::RelatorioDuplicatas(duplicatas->TDuplicatas()), nullptr);
        break;
    }
    case Cheques: {
        TChequesDevDados cheques(contexto);
        cheques.Selecionar(EmpresaDemo::Regiao);
        turno.linhas = lerTodas(cheques.TCRChequesDev1());
        turno.consultaMs = BenchSupport::seconds(inicio) * 1000;
        cheques.PrepararVariaveis(false);
        turno.folhas = report::prepareReport(
                           RelatoriosReceber::RelatorioChequesDev(cheques.TCRChequesDev1(), cheques.TListaVariaveis()))
                           .pageCount();
        break;
    }
    case ResumoRel:
    case ResumoRelRazao:
    case ResumoCopias:
    case ResumoFechar:
    case ResumoCopiasFechar:
        // As a click on the ribbon prints: from the list "Selecionar" opened;
        // what the grid does as it takes the list back, with it.
        (copiasResumo ? telaResumo->actImprimirCopia : telaResumo->actImprimirRelacao)->trigger();
        QCoreApplication::processEvents();
        break;
    case ResumoLer:
        lerTodas(lista->TResumoPedidos());
        break;
    case ImprimirNao:
    case ImprimirSim:
        report::showReport(RelatoriosLayout::ClientesCompras(&query, medida == ImprimirSim, 3), nullptr);
        break;
    case ResumoAbrir:
    case ResumoRazao:
    case ResumoBruto: {
        const QString ordem = medida == ResumoAbrir ? QString()
            : medida == ResumoRazao                 ? *ResumoPedidosRegras::Ordenacao(u"RAZAO_SOCIAL"_s)
                                                    : *ResumoPedidosRegras::Ordenacao(u"VL_TOTAL_BRUTO"_s);
        runOffThread([&, de = inicioResumo, ate = fimResumo] { lista->AbrirLista(de, ate, QVariant(), ordem); });
        break;
    }
    case ReceberAbrir:
        runOffThread([&] { contas->Abrir(); });
        break;
    case AbrirAtendimento: {
        TServicosAtendimento servicos;
        servicos.IdEmpresaLogado = empresaDemo(demo);
        telaAberta = abrirComoOMenu(new TFAtendimento(telaContexto, std::move(servicos), nullptr));
        break;
    }
    case AbrirPedido:
        telaAberta = abrirComoOMenu(TFAtendimentoPedido::AbrirVisualizarPedido(telaContexto, *chamada, pedidoVisto));
        break;
    case AbrirClientes: {
        TServicosPessoa servicos;
        servicos.IdRegiaoLogado = [] { return double(EmpresaDemo::Regiao); };
        servicos.ExisteRotaHoje = [] { return true; };
        telaAberta = abrirComoOMenu(new TFPessoa(telaContexto, std::move(servicos)));
        break;
    }
    case AbrirCarga:
        telaAberta = abrirComoOMenu(new TFComposicaoCarga(telaContexto));
        break;
    case AbrirVolume:
        telaAberta = abrirComoOMenu(new TFVolumeNegocio(telaContexto));
        break;
    case PreviaPdf: {
        if (!previa->savePdf(pasta.filePath(u"relacao.pdf"_s)))
            qFatal("previa_pdf: %s", qPrintable(previa->statusText()));
        turno.folhas = previa->pageCount();
        break;
    }
    case PreviaImprimir: {
        QPrinter impressora(QPrinter::HighResolution);
        impressora.setOutputFormat(QPrinter::PdfFormat);
        impressora.setOutputFileName(pasta.filePath(u"impressa.pdf"_s));
        bool impressa = false;
        runOffThread([&] { impressa = report::printReport(paginasLongas->document(), impressora); });
        if (!impressa)
            qFatal("previa_imprimir: not printed");
        turno.folhas = previa->pageCount();
        break;
    }
    case PreviaCsv: {
        if (!previa->saveCsv(pasta.filePath(u"relacao.csv"_s)))
            qFatal("previa_csv: %s", qPrintable(previa->statusText()));
        turno.folhas = previa->pageCount();
        break;
    }
    case Razao:
    case Cnpj:
    case Contido: {
        using ClientesConsultaRegras::TOpcao;
        turno.linhas = medida == Razao ? pesquisar(query, TOpcao::RazaoSocial, nome)
            : medida == Cnpj           ? pesquisar(query, TOpcao::Cnpj, cnpj)
                                       : pesquisar(query, TOpcao::ContidoRazaoSocial, nome.mid(1));
        if (turno.linhas != 1)
            qFatal("%s found %d customers, not one", nomes[medida], turno.linhas);
        break;
    }
    case Medidas:
        break;
    }
    // A printout's time is to its last page in the preview.
    turno.ms = turno.fimMs > 0 && !fechadaCedo ? turno.fimMs : BenchSupport::seconds(inicio) * 1000;
    if (ocupacao) {
        if (vigia)
            turno.fecharOcupadaMs = ocupacao->markMs();
        turno.ocupadaMs = ocupacao->longestMs();
        turno.janelaCpuMs = cpuMs() - cpuAntes;
        turno.foraCpuMs = cpuMs(CLOCK_PROCESS_CPUTIME_ID) - processoAntes - turno.janelaCpuMs;
    }
    if (telaResumo)
        turno.linhas = telaResumo->dados().TResumoPedidos().recordCount();
    delete telaAberta; // its destructor, not a close: nothing is asked
    chamada.reset();
    if (lista)
        turno.linhas = lista->TResumoPedidos().recordCount();

    query.close();
    turno.paginas = BenchSupport::paginasLidas(demo.attachment) - antes;
    transacao.commit();
    return turno;
}

// Per measure and scale, the turns.
std::map<Medida, std::map<int, std::vector<Turno>>> turnos;

void BM_Regiao(benchmark::State &state)
{
    const Medida medida = Medida(state.range(0));
    const int escala = int(state.range(1));
    banco(escala);
    auto &medidos = turnos[medida][escala];
    for (auto _ : state) {
        const Turno turno = medir(medida, escala);
        state.SetIterationTime(turno.ms / 1000);
        medidos.push_back(turno);
    }
    std::vector<double> ms;
    for (const Turno &t : medidos)
        ms.push_back(t.ms);
    state.counters["ms_min"] = *std::min_element(ms.begin(), ms.end());
    state.counters["ms_med"] = BenchSupport::median(ms);
    state.counters["ms_max"] = *std::max_element(ms.begin(), ms.end());
    state.counters["paginas_lidas"] = double(medidos.back().paginas);
    state.counters["linhas"] = medidos.back().linhas;
    if (medidos.back().folhas)
        state.counters["folhas"] = medidos.back().folhas;
    const std::vector<double> consulta = tempos(medidos, &Turno::consultaMs);
    const std::vector<double> primeira = tempos(medidos, &Turno::primeiraMs);
    if (medidos.back().consultaMs > 0)
        state.counters["consulta_ms_med"] = BenchSupport::median(consulta);
    if (medidos.back().primeiraMs > 0)
        state.counters["primeira_ms_med"] = BenchSupport::median(primeira);
    if (const std::vector<double> ocupada = tempos(medidos, &Turno::ocupadaMs); medidos.back().ocupadaMs > 0) {
        state.counters["ocupada_ms_max"] = *std::max_element(ocupada.begin(), ocupada.end());
        state.counters["janela_cpu_ms_med"] = BenchSupport::median(tempos(medidos, &Turno::janelaCpuMs));
        state.counters["fora_cpu_ms_med"] = BenchSupport::median(tempos(medidos, &Turno::foraCpuMs));
    }
    if (medidos.back().primeiraMs > 0) {
        const auto maxima = [&medidos](double Turno::*tempo) {
            const std::vector<double> lidos = tempos(medidos, tempo);
            return *std::max_element(lidos.begin(), lidos.end());
        };
        state.counters["ocupada_mostrar_ms_max"] = maxima(&Turno::mostrarOcupadaMs);
        state.counters["ocupada_folhas_ms_max"] = maxima(&Turno::folhasOcupadaMs);
        state.counters["ocupada_fechar_ms_max"] = maxima(&Turno::fecharOcupadaMs);
    }
    state.counters["pico_mb"] = BenchSupport::peakResidentMegabytes();
    state.counters["carga"] = BenchSupport::carga();
}

void imprimirCrescimento()
{
    std::cout << "\nms, mínimo / mediana / máximo dos turnos, e páginas lidas (carga " << std::fixed
              << std::setprecision(1) << BenchSupport::carga() << "):\n";
    for (const auto &[medida, porEscala] : turnos) {
        for (const auto &[escala, medidos] : porEscala) {
            std::vector<double> ms;
            for (const Turno &t : medidos)
                ms.push_back(t.ms);
            std::cout << nomes[medida] << " escala " << escala << " (" << 8 * escala << " clientes): " << std::fixed
                      << std::setprecision(1) << *std::min_element(ms.begin(), ms.end()) << " / "
                      << BenchSupport::median(ms) << " / " << *std::max_element(ms.begin(), ms.end()) << " ms, "
                      << medidos.back().paginas << " páginas lidas, " << medidos.back().linhas << " linhas";
            if (medidos.back().folhas)
                std::cout << ", " << medidos.back().folhas << " folhas";
            const std::vector<double> consulta = tempos(medidos, &Turno::consultaMs);
            const std::vector<double> primeira = tempos(medidos, &Turno::primeiraMs);
            if (medidos.back().consultaMs > 0)
                std::cout << "; as linhas lidas " << BenchSupport::median(consulta) << " ms (mediana)";
            if (medidos.back().primeiraMs > 0) {
                std::cout << "; a primeira folha na prévia " << *std::min_element(primeira.begin(), primeira.end())
                          << " / " << BenchSupport::median(primeira) << " / "
                          << *std::max_element(primeira.begin(), primeira.end()) << " ms";
            }
            if (medidos.back().ocupadaMs > 0) {
                const std::vector<double> ocupada = tempos(medidos, &Turno::ocupadaMs);
                const std::vector<double> cpu = tempos(medidos, &Turno::janelaCpuMs);
                std::cout << "; a janela ocupada no máximo " << *std::min_element(ocupada.begin(), ocupada.end())
                          << " / " << BenchSupport::median(ocupada) << " / "
                          << *std::max_element(ocupada.begin(), ocupada.end()) << " ms, CPU da janela "
                          << *std::min_element(cpu.begin(), cpu.end()) << " / " << BenchSupport::median(cpu) << " / "
                          << *std::max_element(cpu.begin(), cpu.end()) << " ms";
                const std::vector<double> fora = tempos(medidos, &Turno::foraCpuMs);
                std::cout << ", CPU fora da janela " << *std::min_element(fora.begin(), fora.end()) << " / "
                          << BenchSupport::median(fora) << " / " << *std::max_element(fora.begin(), fora.end())
                          << " ms";
            }
            if (medidos.back().primeiraMs > 0) {
                const auto faixa = [&turnosDaEscala = medidos](double Turno::*tempo) {
                    const std::vector<double> lidos = tempos(turnosDaEscala, tempo);
                    std::ostringstream texto;
                    texto << std::fixed << std::setprecision(1) << *std::min_element(lidos.begin(), lidos.end())
                          << " / " << BenchSupport::median(lidos) << " / "
                          << *std::max_element(lidos.begin(), lidos.end());
                    return texto.str();
                };
                std::cout << " (até a primeira folha " << faixa(&Turno::mostrarOcupadaMs) << ", com as folhas chegando "
                          << faixa(&Turno::folhasOcupadaMs) << ", ao fechar a prévia " << faixa(&Turno::fecharOcupadaMs)
                          << " ms)";
            }
            std::cout << "\n";
        }
        if (porEscala.size() < 2)
            continue;
        const auto mediana = [](const std::vector<Turno> &t) {
            std::vector<double> ms;
            for (const Turno &turno : t)
                ms.push_back(turno.ms);
            return BenchSupport::median(ms);
        };
        const auto &menor = *porEscala.begin();
        const auto &maior = *porEscala.rbegin();
        std::cout << nomes[medida] << " crescimento da escala " << menor.first << " à " << maior.first << ": "
                  << std::setprecision(2) << mediana(maior.second) / mediana(menor.second) << " (mediana), "
                  << double(maior.second.back().paginas) / double(std::max<qint64>(1, menor.second.back().paginas))
                  << " (páginas lidas)\n";
    }
    std::cout << std::flush;
}

} // namespace

int main(int argc, char **argv)
{
    // --escalas=LIST and --medidas=LIST, read before the benchmark's own arguments.
    std::vector<char *> argumentos = BenchSupport::opcoesNoAmbiente(
        argc, argv, { { "--escalas=", "TAVIMOR_BENCH_ESCALAS" }, { "--medidas=", "TAVIMOR_BENCH_MEDIDAS" } });
    int restantes = int(argumentos.size());
    auto *bench = benchmark::RegisterBenchmark("BM_Regiao", BM_Regiao);
    for (const int escala : escalas())
        for (const Medida medida : medidas())
            bench->Args({ medida, escala });
    bench->ArgNames({ "medida", "escala" })->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(vezes());
    return BenchSupport::runBenchmarks<QApplication>(restantes, argumentos.data(),
                                                     { .before =
                                                           [] {
                                                               for (const int escala : escalas())
                                                                   banco(escala);
                                                           },
                                                       .after =
                                                           [] {
                                                               principal.reset();
                                                               bancos.clear();
                                                               imprimirCrescimento();
                                                           } });
}
