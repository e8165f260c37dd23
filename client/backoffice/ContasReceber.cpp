#include "client/backoffice/ContasReceber.h"

#include "client/backoffice/ContasReceberRegras.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/QueryDataSet.h"
#include "qn/appframe/QNTemplateControl.h"
#include "qn/controls/edits/QNDBNumber.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNNamed.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Text on background, as an amount's column and its total box show it.
struct Cores
{
    QColor texto;
    QColor fundo;
};

const Cores Vencido{ QColor(248, 244, 244), QColor(246, 78, 78) };
const Cores Vencendo{ QColor(49, 49, 44), QColor(249, 249, 93) };
const Cores AVencer{ QColor(49, 49, 44), QColor(138, 211, 243) };
const Cores ChequeDev{ QColor(248, 244, 244), QColor(255, 106, 124) };
const Cores TotalGeral{ Qt::white, QColor(52, 102, 251) };

// Paints the cells of one amount column in its colours; the focused row
// keeps the grid's highlight.
class CelulaColorida : public GridItemDelegate
{
public:
    CelulaColorida(Cores cores, QObject *parent)
        : GridItemDelegate(parent)
        , m_cores(cores)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        GridItemDelegate::initStyleOption(option, index);
        if (option->state & QStyle::State_Selected)
            return;
        option->backgroundBrush = m_cores.fundo;
        option->palette.setColor(QPalette::Text, m_cores.texto);
    }

private:
    Cores m_cores;
};

void valores(DataSet &dados, const QStringList &campos)
{
    for (const QString &campo : campos) {
        Field &valor = dados.fieldByName(campo);
        valor.setDisplayFormat(MoneyFormat);
        valor.setReadOnly(true);
    }
}

} // namespace

TFContasReceber::TFContasReceber(const TScreenContext &context, QWidget *parent)
    : TFStandardTemplateForm(context, parent)
    , TContasPrincipal(named(new QueryDataSet(this), "TContasPrincipal"))
    , dsContasPrincipal(named(new DataSource(TContasPrincipal, this), "dsContasPrincipal"))
    , TTotalGeral(named(new QueryDataSet(this), "TTotalGeral"))
    , dsTotalgeral(named(new DataSource(TTotalGeral, this), "dsTotalgeral"))
    , GPedidoDBTableView(named(new TQNcxGridDBTableView(this), "GPedidoDBTableView"))
    , edVencido(named(new TQNDBNumber(this), "edVencido"))
    , edVencendo(named(new TQNDBNumber(this), "edVencendo"))
    , edAVencer(named(new TQNDBNumber(this), "edAVencer"))
    , edChequeDev(named(new TQNDBNumber(this), "edChequeDev"))
    , edTotalGeral(named(new TQNDBNumber(this), "edTotalGeral"))
{
    setObjectName(u"FContasReceber"_s);
    setWindowTitle(u"Contas a receber"_s);
    montarDados();
    montarTela();
    templateControl->setDataSource(dsContasPrincipal);
    templateControl->setOpenDataSetOnShowForm(true);
}

TFContasReceber::~TFContasReceber() = default;

void TFContasReceber::montarDados()
{
    const QStringList quatro = { u"VL_VENCIDO"_s, u"VL_VENCENDO"_s, u"VL_AVENCER"_s, u"VL_CHEQUEDEV"_s };
    TContasPrincipal->setTransaction(&context().transaction());
    TContasPrincipal->setSql(ContasReceberRegras::SqlContasPrincipal());
    ContasReceberRegras::DeclararCampos(*TContasPrincipal);
    const QList<std::pair<QString, QString>> rotulos
        = { { u"ID_PESSOA"_s, u"Pessoa"_s },    { u"RAZAO_SOCIAL"_s, u"Razão Social"_s },
            { u"VL_VENCIDO"_s, u"Vencido"_s },  { u"VL_VENCENDO"_s, u"Vencendo"_s },
            { u"VL_AVENCER"_s, u"A vencer"_s }, { u"VL_CHEQUEDEV"_s, u"Cheque Devolvido"_s } };
    for (const auto &[campo, rotulo] : rotulos)
        TContasPrincipal->fieldByName(campo).setDisplayLabel(rotulo);
    valores(*TContasPrincipal, quatro);

    TTotalGeral->setTransaction(&context().transaction());
    TTotalGeral->setSql(ContasReceberRegras::SqlTotalGeral());
    ContasReceberRegras::DeclararCampos(*TTotalGeral);
    valores(*TTotalGeral, quatro + QStringList{ u"VL_TOTAL"_s });
    // The totals belong to the moment of the list.
    connect(TContasPrincipal, &DataSet::afterOpen, this, [this] {
        TTotalGeral->close();
        TTotalGeral->open();
    });
}

void TFContasReceber::montarTela()
{
    GPedidoDBTableView->setDataSource(dsContasPrincipal);
    GPedidoDBTableView->setKeyFieldNames(u"ID_PESSOA"_s);
    GPedidoDBTableView->CreateColumns({ { u"ID_PESSOA"_s, {}, 82 },
                                        { u"RAZAO_SOCIAL"_s, {}, 537 },
                                        { u"VL_VENCIDO"_s, {}, 118 },
                                        { u"VL_VENCENDO"_s, {}, 118 },
                                        { u"VL_AVENCER"_s, u"A Vencer"_s, 120 },
                                        { u"VL_CHEQUEDEV"_s, {}, 118 } });
    GPedidoDBTableView->setEditingEnabled(false);
    GPedidoDBTableView->setAllowSelectRecords(false);
    GPedidoDBTableView->setColumnAutoWidth(true);
    GPedidoDBTableView->setSortingEnabled(false);
    GPedidoDBTableView->horizontalHeader()->setSectionsMovable(false);
    GPedidoDBTableView->horizontalHeader()->setFixedHeight(32);
    const Cores colunas[] = { Vencido, Vencendo, AVencer, ChequeDev };
    for (int i = 0; i < 4; ++i)
        GPedidoDBTableView->setItemDelegateForColumn(2 + i, new CelulaColorida(colunas[i], GPedidoDBTableView));

    auto *totais = new QGridLayout;
    totais->setColumnStretch(0, 1);
    const struct
    {
        TQNDBNumber *edit;
        const char *campo;
        const char *rotulo;
        Cores cores;
    } caixas[] = { { edVencido, "VL_VENCIDO", "Vencido", Vencido },
                   { edVencendo, "VL_VENCENDO", "Vencendo", Vencendo },
                   { edAVencer, "VL_AVENCER", "A Vencer", AVencer },
                   { edChequeDev, "VL_CHEQUEDEV", "Cheque Devolvido", ChequeDev },
                   { edTotalGeral, "VL_TOTAL", "Total Geral", TotalGeral } };
    int coluna = 1;
    for (const auto &caixa : caixas) {
        caixa.edit->setDataSource(dsTotalgeral);
        caixa.edit->setDataField(QString::fromLatin1(caixa.campo));
        caixa.edit->setReadOnly(true);
        caixa.edit->setButtonVisible(false);
        caixa.edit->setFocusPolicy(Qt::NoFocus);
        caixa.edit->setFont(QFont(u"Courier New"_s, 10, QFont::Bold));
        caixa.edit->setMinimumWidth(130);
        QPalette paleta = caixa.edit->palette();
        paleta.setColor(QPalette::Base, caixa.cores.fundo);
        paleta.setColor(QPalette::Text, caixa.cores.texto);
        caixa.edit->setPalette(paleta);
        auto *rotulo = new QLabel(QString::fromUtf8(caixa.rotulo), this);
        rotulo->setBuddy(caixa.edit);
        totais->addWidget(rotulo, 0, coluna);
        totais->addWidget(caixa.edit, 1, coluna++);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GPedidoDBTableView, 1);
    layout->addLayout(totais);
}

void TFContasReceber::templateControlEnableActions()
{
    TFStandardTemplateForm::templateControlEnableActions();
    if (!boEnableActions())
        return;
    HideEditingToolBars();
}

void TFContasReceber::FormClose(QCloseEvent &event)
{
    TFStandardTemplateForm::FormClose(event);
    if (!event.isAccepted())
        return;
    TTotalGeral->close();
    TContasPrincipal->close();
}
