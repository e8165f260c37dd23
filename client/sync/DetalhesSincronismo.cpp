#include "client/sync/DetalhesSincronismo.h"

#include "platform/data/FbStatement.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/Numeric.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

struct Coluna
{
    QString campo;
    QString titulo;
};

QString texto(const QVariant &valor)
{
    if (valor.isNull())
        return QString();
    if (valor.metaType() == QMetaType::fromType<Numeric>())
        return FormatFloat(u"###,###,##0.00"_s, valor.value<Numeric>().toDouble());
    if (valor.typeId() == QMetaType::QDateTime)
        return valor.toDateTime().toString(u"dd/MM/yyyy"_s);
    return valor.toString();
}

void preencher(QTableView *grade, FbTransaction &transacao, const QString &sql, const QList<Coluna> &colunas)
{
    auto *modelo = new QStandardItemModel(0, int(colunas.size()), grade);
    for (int i = 0; i < colunas.size(); ++i)
        modelo->setHeaderData(i, Qt::Horizontal, colunas[i].titulo);
    FbStatement consulta(transacao, sql);
    if (consulta.hasParam(u"PID_SINCRONISMO"))
        consulta.setInt64(u"PID_SINCRONISMO", -1);
    consulta.open();
    while (consulta.fetch()) {
        QList<QStandardItem *> linha;
        for (const Coluna &coluna : colunas) {
            auto *item = new QStandardItem(texto(consulta.value(consulta.columnIndex(coluna.campo))));
            item->setEditable(false);
            linha += item;
        }
        modelo->appendRow(linha);
    }
    grade->setModel(modelo);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->horizontalHeader()->setStretchLastSection(true);
}

} // namespace

TFDetalhesSincronismo::TFDetalhesSincronismo(FbTransaction &transacao, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , grdClientes(new QTableView(this))
    , grdPedidos(new QTableView(this))
    , grdAssistencias(new QTableView(this))
{
    setObjectName(u"FDetalhesSincronismo"_s);
    setWindowTitle(u"Detalhes do Sincronismo"_s);
    grdClientes->setObjectName(u"grdClientes"_s);
    grdPedidos->setObjectName(u"grdPedidos"_s);
    grdAssistencias->setObjectName(u"grdAssistencias"_s);

    preencher(grdClientes, transacao,
              u"SELECT * FROM CLIENTE C WHERE (C.ID_PESSOA < 0) OR (C.ID_SINCRONISMO = :PID_SINCRONISMO)"_s,
              { { u"ID_REGIAO"_s, u"Região"_s },
                { u"ID_PESSOA"_s, u"Cód. Cliente"_s },
                { u"RAZAO_SOCIAL"_s, u"Razão Social"_s },
                { u"FANTASIA"_s, u"Fantasia"_s },
                { u"CNPJ"_s, u"CNPJ"_s },
                { u"DT_CADASTRO"_s, u"Data cadastro"_s } });
    preencher(grdPedidos, transacao,
              u"SELECT P.*, C.RAZAO_SOCIAL FROM PEDIDO P, CLIENTE C WHERE P.ID_PEDIDO < 0 "
              u"AND C.ID_PESSOA = P.ID_PESSOA AND C.ID_REGIAO = P.ID_REGIAO"_s,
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
    preencher(grdAssistencias, transacao,
              u"SELECT A.*, C.RAZAO_SOCIAL FROM ASSISTENCIA A, CLIENTE C WHERE A.ID_ASSISTENCIA < 0 "
              u"AND C.ID_PESSOA = A.ID_PESSOA AND C.ID_REGIAO = A.ID_REGIAO"_s,
              { { u"ID_REGIAO"_s, u"Região"_s },
                { u"ID_ASSISTENCIA"_s, u"Nr Assistência"_s },
                { u"ID_PESSOA"_s, u"Cód. Cliente"_s },
                { u"RAZAO_SOCIAL"_s, u"Razão Social"_s },
                { u"ID_ATENDIMENTO"_s, u"Atendimento"_s },
                { u"DT_ASSISTENCIA"_s, u"Data"_s } });

    auto *bruto = new QLineEdit(this);
    auto *liquido = new QLineEdit(this);
    bruto->setObjectName(u"edTotalBruto"_s);
    liquido->setObjectName(u"edTotalLiquido"_s);
    {
        FbStatement total(transacao,
                          u"SELECT SUM(P.VL_TOTAL_LIQUIDO) AS LIQUIDO, SUM(P.VL_TOTAL_BRUTO) AS BRUTO "
                          u"FROM PEDIDO P WHERE P.ID_PEDIDO < 0"_s);
        total.open();
        total.fetch();
        liquido->setText(FormatFloat(u"###,###,##0.00"_s, total.isNull(0) ? 0.0 : total.getNumeric(0).toDouble()));
        bruto->setText(FormatFloat(u"###,###,##0.00"_s, total.isNull(1) ? 0.0 : total.getNumeric(1).toDouble()));
    }
    bruto->setReadOnly(true);
    liquido->setReadOnly(true);
    auto *pedidos = new QWidget(this);
    auto *layoutPedidos = new QVBoxLayout(pedidos);
    layoutPedidos->addWidget(grdPedidos);
    auto *totais = new QFormLayout;
    totais->addRow(u"Total Bruto"_s, bruto);
    totais->addRow(u"Total Liquido"_s, liquido);
    layoutPedidos->addLayout(totais);

    auto *abas = new QTabWidget(this);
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
