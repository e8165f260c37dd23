#include "client/sales/ProdutosConsulta.h"

#include "client/backoffice/TelasLeitura.h"
#include "client/sales/MapeamentoImagem.h"
#include "client/sales/PedidosEdicao.h"
#include "client/sales/ProdutosConsultaRegras.h"
#include "client/sales/ProdutosFoto.h"
#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/QueryDataSet.h"
#include "platform/report/LayoutKit.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportOutput.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNNamed.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFProdutosConsulta::TFProdutosConsulta(const TScreenContext &context, IPedidoEdicao &pedido, QWidget *parent)
    : QDialog(parent)
    , TTBProdutos(named(new QueryDataSet(this), "TTBProdutos"))
    , dsTBProdutos(named(new DataSource(TTBProdutos, this), "dsTBProdutos"))
    , lblObs(named(new QLabel(u"Obs.: Clique no título da grade para mudar a ordem de apresentação dos dados."_s, this),
                   "lblObs"))
    , GProdutos(named(new TQNcxGridDBTableView(this), "GProdutos"))
    , bFoto(named(new QPushButton(u"Visualizar Foto"_s, this), "bFoto"))
    , bImprimir(named(new QPushButton(u"Imprimir"_s, this), "bImprimir"))
    , botoes(named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this), "botoes"))
    , m_context(context)
    , m_pedido(pedido)
    , m_visualizar([this](const report::ReportDocument &documento) { report::previewReport(documento, this); })
{
    setObjectName(u"FProdutosConsulta"_s);
    setWindowTitle(u"Consulta Tabela de Preços de Produtos"_s);
    // The order form's transaction: the lines it has not saved are its own.
    TTBProdutos->setTransaction(&pedido.Transacao());
    TTBProdutos->setSql(ProdutosConsultaRegras::SqlProdutosConsulta());
    TTBProdutos->setReadOnly(true);
    GProdutos->setDataSource(dsTBProdutos);
    GProdutos->CreateColumns({ { u"CODTAB"_s, u"Código tabela"_s, 10 },
                               { u"CODREF"_s, u"Produto"_s, 10 },
                               { u"DESCRICAO"_s, u"Descrição"_s, 40 },
                               { u"PVENDA"_s, u"Preço venda"_s, 12 },
                               { u"DATATAB"_s, u"Data tabela"_s, 10 } });
    GProdutos->configureAsLookup();
    GProdutos->horizontalHeader()->setMinimumHeight(32);
    GProdutos->horizontalHeader()->setSectionsClickable(true);
    connect(GProdutos->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFProdutosConsulta::ordenar);
    connect(GProdutos, &TQNcxGridDBTableView::recordChosen, this, &TFProdutosConsulta::accept);

    QPushButton *selecionar = named(botoes->button(QDialogButtonBox::Ok), "bSelecionar");
    selecionar->setText(u"Selecionar"_s);
    selecionar->setDefault(true);
    QPushButton *sair = named(botoes->button(QDialogButtonBox::Cancel), "bSair");
    sair->setText(u"&Sair"_s);
    sair->setToolTip(u"Sair"_s);
    for (QPushButton *botao : { bFoto, bImprimir })
        botao->setAutoDefault(false);
    connect(botoes, &QDialogButtonBox::accepted, this, &TFProdutosConsulta::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &TFProdutosConsulta::reject);
    connect(bFoto, &QPushButton::clicked, this, &TFProdutosConsulta::bFotoClick);
    connect(bImprimir, &QPushButton::clicked, this, &TFProdutosConsulta::bImprimirClick);

    auto *acoes = new QHBoxLayout;
    acoes->addWidget(bFoto);
    acoes->addWidget(bImprimir);
    acoes->addStretch();
    acoes->addWidget(botoes);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblObs);
    layout->addWidget(GProdutos, 1);
    layout->addLayout(acoes);
    resize(760, 460);
}

TFProdutosConsulta::~TFProdutosConsulta() = default;

void TFProdutosConsulta::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!TTBProdutos->isActive()) {
        try {
            Abrir();
        } catch (const Exception &erro) {
            m_context.ShowError(erro);
        }
    }
    GProdutos->setFocus();
}

void TFProdutosConsulta::Abrir()
{
    const TContextoPedidos &contexto = m_pedido.Contexto();
    DataSet &pedido = m_pedido.Pedido();
    TTBProdutos->close();
    TTBProdutos->paramByName(u"PCODEMP").setValue(contexto.codEmp);
    TTBProdutos->paramByName(u"PCODFIL").setValue(contexto.codFil);
    TTBProdutos->paramByName(u"PCODREG").setValue(contexto.codReg);
    TTBProdutos->paramByName(u"PCODCLI")
        .setValue(pedido.isActive() && !pedido.isEmpty() ? pedido.fieldByName(u"CODCLI").value() : QVariant());
    TTBProdutos->open();
}

void TFProdutosConsulta::ordenar(int coluna)
{
    const QString campo = GProdutos->gridColumns().value(coluna).fieldName;
    try {
        TTBProdutos->setSql(ProdutosConsultaRegras::SqlProdutosConsulta(ProdutosConsultaRegras::OrdemDaColuna(campo)));
        Abrir();
    } catch (const Exception &erro) {
        m_context.ShowError(erro);
    }
}

void TFProdutosConsulta::accept()
{
    if (!TTBProdutos->isActive() || TTBProdutos->isEmpty())
        return;
    m_codRef = TTBProdutos->fieldByName(u"CODREF").asLargeInt();
    m_codTab = TTBProdutos->fieldByName(u"CODTAB").asLargeInt();
    QDialog::accept();
}

void TFProdutosConsulta::bFotoClick()
{
    if (!TTBProdutos->isActive() || TTBProdutos->isEmpty())
        return;
    try {
        TFProdutosFoto::Mostrar(m_pedido, TTBProdutos->fieldByName(u"CODPRO").asString(), this);
    } catch (const Exception &erro) {
        m_context.ShowError(erro);
    }
}

report::Report TFProdutosConsulta::Relatorio()
{
    using namespace report;
    const TContextoPedidos &contexto = m_pedido.Contexto();
    Report relatorio;
    relatorio.page.margins = { 5, 5, 5, 5 };
    const qreal largura = relatorio.page.printableWidth();
    relatorio.addDataSet(u"TMemProdutos"_s, TTBProdutos);
    const LayoutKit kit(5, reportFont(9));
    const auto texto = [&kit](qreal esquerda, qreal topo, qreal tamanho, QString conteudo, bool negrito = false,
                              Qt::Alignment alinhamento = Qt::AlignLeft) {
        const Text t = kit.text(esquerda, topo, tamanho, std::move(conteudo), {}, alinhamento);
        return negrito ? LayoutKit::bold(t) : t;
    };
    Band cabecalho{ .height = 30 };
    if (!contexto.logotipo.isEmpty()) {
        try {
            cabecalho.add(Picture{ .rect = { 0, 0, 30, 15 }, .image = CarregarImagemMapeamento(contexto.logotipo) });
        } catch (const Exception &) {
            // A logo that is no picture, or too large, is left out.
        }
    }
    cabecalho.add(texto(35, 0, largura - 85, contexto.razSocFilial, true))
        .add(texto(35, 6, largura - 85, u"TABELA DE PREÇOS"_s, true))
        .add(texto(35, 12, largura - 85, contexto.siglaFilial))
        .add(texto(largura - 45, 0, 45, u"DATA: [DATE]"_s))
        .add(texto(largura - 45, 6, 45, u"HORA: [TIME]"_s))
        .add(texto(largura - 45, 12, 45, u"PÁGINA: [PAGE#]"_s))
        .add(texto(0, 23, 20, u"REF"_s, true))
        .add(texto(22, 23, 110, u"PRODUTO"_s, true))
        .add(texto(134, 23, 30, u"PREÇO VENDA"_s, true, Qt::AlignRight))
        .add(texto(168, 23, 30, u"DT.TABELA"_s, true))
        .add(Line{ .from = { 0, 29 }, .to = { largura, 29 } });
    relatorio.pageHeader = std::move(cabecalho);
    Band linha{ .height = 5 };
    linha.add(texto(0, 0, 20, u"[TMemProdutos.CODREF]"_s))
        .add(texto(22, 0, 110, u"[TMemProdutos.DESCRICAO]"_s))
        .add(texto(134, 0, 30, u"[TMemProdutos.PVENDA]"_s, false, Qt::AlignRight))
        .add(texto(168, 0, 30, u"[TMemProdutos.DATATAB]"_s));
    relatorio.dataBands.push_back(DataBand{ .dataSet = u"TMemProdutos"_s, .row = std::move(linha) });
    return relatorio;
}

void TFProdutosConsulta::bImprimirClick()
{
    try {
        if (!TTBProdutos->isActive())
            Abrir();
        const Bookmark atual = TTBProdutos->bookmark();
        const report::ReportDocument documento = report::prepareReport(Relatorio());
        if (TTBProdutos->bookmarkValid(atual))
            TTBProdutos->gotoBookmark(atual);
        m_visualizar(documento);
    } catch (const Exception &erro) {
        m_context.ShowError(erro);
    }
}
