/*
 * Builds a window of three lists and two totals, each list and the pair of totals having a query
 * in the caller's transaction. The initialiser list sets up queries, grids and edits while the
 * queries are still closed. The body then opens the lists through `mostrar`, opens the totals, and
 * lays everything out in tabs. Orders and after-sales requests are picked by a negative key;
 * customers also by a synchronism number that `EstadoSincronismo` counts as waiting. The queries
 * are not run again later, so a new window is needed to see new rows.
 */
#include "client/sync/DetalhesSincronismo.h"

#include "schema/EstadoSincronismo.h"
#include "client/sync/GradeLeitura.h"
#include "platform/data/DataSource.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/edits/QNDataBinding.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The customer's registration day: a timestamp this list shows as a date.
const QString Data = DateDisplayFormat;

struct Coluna
{
    QString campo;
    QString rotulo;
    QString formato = {}; // the list's own; empty: as the column looks everywhere
};

// Returns the dataset still closed, so that fields can be declared before it is opened. `pai` owns
// it, here the dialog.
QueryDataSet *consulta(const QString &nome, FbTransaction &transacao, const QString &sql, QObject *pai)
{
    auto *dados = new QueryDataSet(pai);
    dados->setObjectName(nome);
    dados->setTransaction(&transacao);
    dados->setSql(sql);
    return dados;
}

// Opens the list and shows the columns named, headed and formatted by their fields.
void mostrar(TQNcxGridDBTableView *grade, const QString &nome, QueryDataSet *dados, const QList<Coluna> &colunas)
{
    // The lists declare no fields of their own; these come with opening the query, so it must
    // precede `fieldByName`.
    dados->open();
    QList<std::pair<QString, int>> campos;
    for (const Coluna &coluna : colunas) {
        Field &campo = dados->fieldByName(coluna.campo);
        campo.setDisplayLabel(coluna.rotulo);
        // DT_CADASTRO brings a format and gets it; CNPJ brings none, and setting the empty text
        // would wipe the format its field already has.
        if (!coluna.formato.isEmpty())
            campo.setDisplayFormat(coluna.formato);
        campos.append({ coluna.campo, 0 });
    }
    // Comes after the loop because the grid takes its headings from the display labels set there.
    GradeLeitura(*grade, nome, FonteLeitura(dados), campos);
}

// The edit is bound while the query is still closed and gets its value when the constructor opens
// `TPedidoDetalheTotal`.
QLineEdit *total(const QString &nome, DataSource *fonte, const QString &campo, QWidget *pai)
{
    auto *edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    TQNDataBinding::Bind(*edit, fonte, campo)->setReadOnly(true);
    return edit;
}

} // namespace

// Members are initialised in the order the header declares them, whatever the order written here.
// `dsPedidoDetalheTotal` needs `TPedidoDetalheTotal`, and both total edits need
// `dsPedidoDetalheTotal`, so those declarations must keep their order. Orders and requests are
// joined to their customer by number and region together, as the number alone is not taken to be
// enough.
TFDetalhesSincronismo::TFDetalhesSincronismo(FbTransaction &transacao, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , TClientesDetalhe(consulta(u"TClientesDetalhe"_s, transacao,
                                u"SELECT * FROM CLIENTE C WHERE (C.ID_PESSOA < 0) OR "
                                u"("_s
                                    + EstadoSincronismo::SqlAguardando(u"C.ID_SINCRONISMO"_s) + u")"_s,
                                this))
    , TPedidoDetalhe(consulta(u"TPedidoDetalhe"_s, transacao,
                              u"SELECT P.*, C.RAZAO_SOCIAL FROM PEDIDO P, CLIENTE C WHERE P.ID_PEDIDO < 0 "
                              u"AND C.ID_PESSOA = P.ID_PESSOA AND C.ID_REGIAO = P.ID_REGIAO"_s,
                              this))
    , TPedidoDetalheTotal(consulta(u"TPedidoDetalheTotal"_s, transacao,
                                   u"SELECT SUM(P.VL_TOTAL_LIQUIDO) AS LIQUIDO, SUM(P.VL_TOTAL_BRUTO) AS BRUTO "
                                   u"FROM PEDIDO P WHERE P.ID_PEDIDO < 0"_s,
                                   this))
    , TAssistenciaDetalhe(
          consulta(u"TAssistenciaDetalhe"_s, transacao,
                   u"SELECT A.*, C.RAZAO_SOCIAL FROM ASSISTENCIA A, CLIENTE C WHERE A.ID_ASSISTENCIA < 0 "
                   u"AND C.ID_PESSOA = A.ID_PESSOA AND C.ID_REGIAO = A.ID_REGIAO"_s,
                   this))
    , dsPedidoDetalheTotal(FonteLeitura(TPedidoDetalheTotal))
    , grdClientes(new TQNcxGridDBTableView(this))
    , grdPedidos(new TQNcxGridDBTableView(this))
    , grdAssistencias(new TQNcxGridDBTableView(this))
    , edTotalBruto(total(u"edTotalBruto"_s, dsPedidoDetalheTotal, u"BRUTO"_s, this))
    , edTotalLiquido(total(u"edTotalLiquido"_s, dsPedidoDetalheTotal, u"LIQUIDO"_s, this))
{
    setObjectName(u"FDetalhesSincronismo"_s);
    setWindowTitle(u"Detalhes do Sincronismo"_s);

    mostrar(grdClientes, u"grdClientes"_s, TClientesDetalhe,
            { { u"ID_REGIAO"_s, u"Região"_s },
              { u"ID_PESSOA"_s, u"Cód. Cliente"_s },
              { u"RAZAO_SOCIAL"_s, u"Razão Social"_s },
              { u"FANTASIA"_s, u"Fantasia"_s },
              { u"CNPJ"_s, u"CNPJ"_s },
              { u"DT_CADASTRO"_s, u"Data cadastro"_s, Data } });
    mostrar(grdPedidos, u"grdPedidos"_s, TPedidoDetalhe,
            { { u"ID_REGIAO"_s, u"Região"_s },
              { u"NR_PEDIDO"_s, u"Nr Pedido"_s },
              { u"ID_PESSOA"_s, u"Cód. Cliente"_s },
              { u"RAZAO_SOCIAL"_s, u"Razão Social"_s },
              { u"ID_ATENDIMENTO"_s, u"Atendimento"_s },
              { u"DT_PEDIDO"_s, u"Data pedido"_s },
              { u"DT_EMISSAO"_s, u"Data emissão"_s },
              { u"ID_MODALIDADE_NEGOCIACAO"_s, u"Modalidade"_s },
              { u"VL_TOTAL_BRUTO"_s, u"Total Bruto"_s },
              { u"VL_TOTAL_LIQUIDO"_s, u"Total Liquido"_s },
              { u"ID_SINCRONISMO"_s, u"Id. Sincronismo"_s } });
    mostrar(grdAssistencias, u"grdAssistencias"_s, TAssistenciaDetalhe,
            { { u"ID_REGIAO"_s, u"Região"_s },
              { u"ID_ASSISTENCIA"_s, u"Nr Assistência"_s },
              { u"ID_PESSOA"_s, u"Cód. Cliente"_s },
              { u"RAZAO_SOCIAL"_s, u"Razão Social"_s },
              { u"ID_ATENDIMENTO"_s, u"Atendimento"_s },
              { u"DT_ASSISTENCIA"_s, u"Data"_s } });
    // The sums are computed columns, so their type is declared here, before the query is opened.
    // With no orders to add up, SUM still gives one row, holding nulls.
    for (const QString &campo : { u"LIQUIDO"_s, u"BRUTO"_s })
        TPedidoDetalheTotal->addField({ campo, FieldType::Numeric });
    TPedidoDetalheTotal->open();

    // A tab holds a single widget, so the orders' grid and the totals share this one.
    auto *pedidos = new QWidget(this);
    auto *layoutPedidos = new QVBoxLayout(pedidos);
    layoutPedidos->addWidget(grdPedidos);
    auto *totais = new QFormLayout;
    totais->addRow(u"Total Bruto"_s, edTotalBruto);
    totais->addRow(u"Total Liquido"_s, edTotalLiquido);
    layoutPedidos->addLayout(totais);

    auto *abas = new QTabWidget(this);
    // Adding the grids to the tabs changes their parent from the dialog to the tab widget's page
    // area. The dialog still owns them through it, so the public pointers stay valid as long as it
    // lives.
    abas->addTab(grdClientes, u"Clientes"_s);
    abas->addTab(pedidos, u"Pedidos"_s);
    abas->addTab(grdAssistencias, u"Assistências"_s);
    auto *sair = new QPushButton(u"Sair"_s, this);
    sair->setObjectName(u"btnSair"_s);
    connect(sair, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(abas);
    layout->addWidget(sair, 0, Qt::AlignRight);
    resize(760, 420);
}
