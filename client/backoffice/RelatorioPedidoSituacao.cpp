/*
 * Fills a grid with the orders of a period whose status is ticked, and prints them. Each tick
 * rebuilds the status list at once; Selecionar checks that list and the period, runs the grid's
 * query and then keeps a second query built for the printout. Imprimir runs the kept query in a
 * dataset of its own, so it prints the last selection even if the controls have changed since.
 * While no query is kept, it lays out the grid's dataset as it stands.
 */
#include "client/backoffice/RelatorioPedidoSituacao.h"

#include "client/backoffice/RelatoriosLayout.h"
#include "client/backoffice/RelatoriosRegras.h"
#include "platform/Exception.h"
#include "platform/data/QueryDataSet.h"
#include "platform/report/ReportModel.h"
#include "platform/ui/GridTableView.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/controls/visual/QNSelectPeriodDates.h"
#include "qn/utils/QNNamed.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace RelatoriosRegras;

namespace {

// One box per entry of SituacoesPedido(), in the same order. SetListaStatus finds a box's status
// by its index alone, so the two lists must not be reordered or filtered separately.
QList<QCheckBox *> caixasSituacao(QWidget *parent)
{
    QList<QCheckBox *> caixas;
    int i = 0;
    for (const auto &[rotulo, situacao] : SituacoesPedido())
        caixas.append(named(new QCheckBox(rotulo, parent), QByteArray("cbSituacao" + QByteArray::number(i++))));
    return caixas;
}

} // namespace

// The initialisers run in the order the members are declared in the class, not in the order
// written here. grdPedidos is built on TTBPedido, so the dataset must stay declared before the
// grid.
TFRelatorioPedidoSituacao::TFRelatorioPedidoSituacao(const TScreenContext &context, QWidget *parent)
    : TFRelatorioDialogo(context, parent)
    , edPeriodo(named(new TQNSelectPeriodDates(this), "edPeriodo"))
    , cbSituacoes(caixasSituacao(this))
    , btnSelecionar(named(new QPushButton(u"Selecionar"_s, this), "btnSelecionar"))
    , TTBPedido(consulta("TTBPedido"))
    , TTBPedidoImpressao(consulta("TTBPedidoImpressao"))
    , grdPedidos(grade("grdPedidos", TTBPedido,
                       { { u"NR_PEDIDO"_s, u"Nº Pedido"_s, 70 },
                         { u"ID_PESSOA"_s, u"Id. Pessoa"_s, 80 },
                         { u"RAZAO_SOCIAL"_s, u"Razão social"_s, 200 },
                         { u"CD_CONDICAO_PGTO"_s, u"Cod. Cond. Pagamento"_s, 80 },
                         { u"DS_CONDICAO_PGTO"_s, u"Descrição"_s, 120 },
                         { u"TIPOCOB"_s, u"Cód. Tipo Cobrança"_s, 80 },
                         { u"DS_TIPOCOBRANCA"_s, u"Descrição"_s, 120 },
                         { u"DT_PEDIDO"_s, u"Data do Pedido"_s, 90 },
                         { u"DT_EMISSAO"_s, u"Data de emissão"_s, 90 },
                         { u"SITUACAO"_s, u"Situação"_s, 90 },
                         { u"ID_MODALIDADE_NEGOCIACAO"_s, u"Id. Modalidade de Negociação"_s, 80 },
                         { u"NOME"_s, u"Descrição"_s, 120 },
                         { u"VL_TOTAL_LIQUIDO"_s, u"Vl. Total Líquido"_s, 90 },
                         { u"VL_TOTAL_BRUTO"_s, u"Vl. Total Bruto"_s, 90 } }))
    , dbOrdem(named(new QComboBox(this), "dbOrdem"))
    , btnImprimir(named(new QPushButton(u"Imprimir"_s, this), "btnImprimir"))
    , btnSair(named(new QPushButton(u"Sair"_s, this), "btnSair"))
{
    setObjectName(u"FRelatorioPedidoSituacao"_s);
    setWindowTitle(u"Relatório de pedidos por situação"_s);
    resize(900, 520);
    edPeriodo->SetSaveInRegisterWindows(false);
    edPeriodo->setFixedSize(edPeriodo->size()); // it places its own controls
    // The index of the chosen item is cast to TOrdemPedidos when selecting, so these texts must
    // stand in the order of that enum's values.
    dbOrdem->addItems({ u"Data de Emissão"_s, u"Cliente"_s });
    dbOrdem->setCurrentIndex(0);

    auto *grupo = named(new QGroupBox(u"Situação dos pedidos"_s, this), "rgSituacao");
    auto *caixas = new QHBoxLayout(grupo);
    // toggled also fires when code ticks a box, so m_situacoes follows the boxes without being
    // read again before a query.
    for (QCheckBox *caixa : cbSituacoes) {
        caixas->addWidget(caixa);
        connect(caixa, &QCheckBox::toggled, this, &TFRelatorioPedidoSituacao::SetListaStatus);
    }
    auto *topo = new QHBoxLayout;
    topo->addWidget(edPeriodo);
    topo->addWidget(grupo);
    topo->addWidget(btnSelecionar);
    topo->addStretch();
    auto *botoes = linhaBotoes(btnImprimir, btnSair);
    // Inserted at 0 and then at 1, so the label and its combo come, in that order, before what
    // linhaBotoes put in the row.
    botoes->insertWidget(0, new QLabel(u"Ordernar por"_s, this));
    botoes->insertWidget(1, dbOrdem);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addWidget(grdPedidos);
    layout->addLayout(botoes);

    // Both handlers refuse by throwing Exception, and Qt does not support an exception leaving a
    // slot, so neither is connected directly.
    connect(btnSelecionar, &QPushButton::clicked, this, [this] { executar([this] { btnSelecionarClick(); }); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { executar([this] { btnImprimirClick(); }); });
}

QString TFRelatorioPedidoSituacao::GetListaStatus() const
{
    return ListaStatus(m_situacoes);
}

// Rebuilt from nothing on each toggle, which keeps box order whatever the order of the clicks:
// ticking the third box and then the first gives first, third.
void TFRelatorioPedidoSituacao::SetListaStatus()
{
    m_situacoes.clear();
    for (qsizetype i = 0; i < cbSituacoes.size(); ++i) {
        if (cbSituacoes[i]->isChecked())
            m_situacoes += SituacoesPedido().at(i).second;
    }
}

void TFRelatorioPedidoSituacao::btnSelecionarClick()
{
    // An empty text means accepted; otherwise the text itself becomes the message of the
    // exception.
    if (const QString recusa = VerificarSelecaoPedidos(m_situacoes); !recusa.isEmpty())
        throw Exception(recusa);
    if (periodoRecusado(edPeriodo->StartDate().date(), edPeriodo->EndDate().date(), edPeriodo))
        return;
    const QDate inicio = edPeriodo->StartDate().date();
    const QDate fim = edPeriodo->EndDate().date();
    const auto ordem = TOrdemPedidos(dbOrdem->currentIndex());
    const TConsulta consulta = PedidosPorSituacao(m_situacoes, inicio, fim, ordem);
    // Dropped before the query runs: if opening it throws, no printout query from an earlier
    // selection is left behind.
    m_impressao.reset();
    // A month of a whole region's orders takes seconds: the window is drawn meanwhile.
    semCongelar({ grdPedidos }, [&] { abrir(*TTBPedido, consulta); });
    // Reached only when the grid's query has opened without throwing. inicio, fim and ordem are
    // the values that query used, not a new reading of the controls.
    m_impressao = PedidosPorSituacaoImpressos(m_situacoes, inicio, fim, ordem);
}

void TFRelatorioPedidoSituacao::btnImprimirClick()
{
    // The checks here look at the controls as they are now, while the rows printed come from the
    // kept query.
    if (periodoRecusado(edPeriodo->StartDate().date(), edPeriodo->EndDate().date(), edPeriodo))
        return;
    const QString recusa
        = VerificarImpressaoPedidos(edPeriodo->StartDate().date(), edPeriodo->EndDate().date(), m_situacoes);
    if (!recusa.isEmpty())
        throw Exception(recusa);
    if (!m_impressao) { // nothing selected: an empty list
        visualizar(RelatoriosLayout::PedidosSituacao(TTBPedido));
        return;
    }
    // The selection's rows read again for the printout alone, and laid out,
    // off the window's thread: walked in the grid's dataset, the grid
    // followed every row.
    visualizarSemCongelar([this] {
        abrir(*TTBPedidoImpressao, *m_impressao);
        return RelatoriosLayout::PedidosSituacao(TTBPedidoImpressao);
    });
}
