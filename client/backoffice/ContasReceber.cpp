/*
 * Shows a read-only grid of amounts per customer, with one coloured box per amount kind and one
 * for the grand total below. The constructor creates the data object and lays out the widgets on
 * its two data sources without reading anything. The first show event starts the read on another
 * thread, which opens the list and then the totals, and an accepted close shuts both datasets.
 * Each amount's colour pair serves its column and its box alike.
 */
#include "client/backoffice/ContasReceber.h"

#include "client/backoffice/ContasReceberDados.h"
#include "platform/data/DataSource.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/edits/QNDBNumber.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNNamed.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Text on background, as an amount's column and its total box show it.
struct Cores
{
    QColor texto;
    QColor fundo;
};

// The first four pairs are used twice, by a column's delegate and by the palette of the box that
// totals it, so a change here keeps the two alike. TotalGeral has a box but no column.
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
        // The base fills the option from the model, background included, so the colours have to be
        // set after it or they would be overwritten.
        GridItemDelegate::initStyleOption(option, index);
        if (option->state & QStyle::State_Selected)
            return;
        option->backgroundBrush = m_cores.fundo;
        option->palette.setColor(QPalette::Text, m_cores.texto);
    }

private:
    Cores m_cores;
};

} // namespace

TFContasReceber::TFContasReceber(const TScreenContext &context, QWidget *parent)
    : TFStandardTemplateForm(context, parent)
    , m_dados(fontePrincipal(new TContasReceberDados(context, this), &TContasReceberDados::dsContasPrincipal))
    , GPedidoDBTableView(named(new TQNcxGridDBTableView(this), "GPedidoDBTableView"))
    , edVencido(named(new TQNDBNumber(this), "edVencido"))
    , edVencendo(named(new TQNDBNumber(this), "edVencendo"))
    , edAVencer(named(new TQNDBNumber(this), "edAVencer"))
    , edChequeDev(named(new TQNDBNumber(this), "edChequeDev"))
    , edTotalGeral(named(new TQNDBNumber(this), "edTotalGeral"))
{
    setObjectName(u"FContasReceber"_s);
    setWindowTitle(u"Contas a receber"_s);
    montarTela();
}

TFContasReceber::~TFContasReceber() = default;

void TFContasReceber::montarTela()
{
    GPedidoDBTableView->setDataSource(&m_dados->dsContasPrincipal());
    GPedidoDBTableView->setKeyFieldNames(u"ID_PESSOA"_s);
    // The position of each column matters: the delegates below are assigned by index, with the
    // amounts at 2 to 5. Inserting or moving a column means changing that offset too.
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
    // Same order as the amount columns: i = 0 colours column 2, VL_VENCIDO, and i = 3 colours
    // column 5, VL_CHEQUEDEV. A view does not take ownership of its delegates, so the grid is
    // passed as their parent to delete them.
    const Cores colunas[] = { Vencido, Vencendo, AVencer, ChequeDev };
    for (int i = 0; i < 4; ++i)
        GPedidoDBTableView->setItemDelegateForColumn(2 + i, new CelulaColorida(colunas[i], GPedidoDBTableView));

    auto *totais = new QGridLayout;
    // The empty column 0 takes the spare width and pushes the boxes to the right; that is why the
    // boxes start at column 1.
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
        caixa.edit->setDisplayFormat(MoneyFormat);
        // The five boxes read different fields of the same totals row, so they fill and empty
        // together.
        caixa.edit->setDataSource(&m_dados->dsTotalgeral());
        caixa.edit->setDataField(QString::fromLatin1(caixa.campo));
        caixa.edit->setReadOnly(true);
        caixa.edit->setButtonVisible(false);
        // With no focus policy the boxes are skipped by Tab and by clicks, which leaves the
        // keyboard to the grid.
        caixa.edit->setFocusPolicy(Qt::NoFocus);
        caixa.edit->setFont(QFont(u"Courier New"_s, 10, QFont::Bold));
        caixa.edit->setMinimumWidth(130);
        // Starts from the edit's own palette so that the roles not set here keep their colours.
        QPalette paleta = caixa.edit->palette();
        paleta.setColor(QPalette::Base, caixa.cores.fundo);
        paleta.setColor(QPalette::Text, caixa.cores.texto);
        caixa.edit->setPalette(paleta);
        auto *rotulo = new QLabel(QString::fromUtf8(caixa.rotulo), this);
        rotulo->setBuddy(caixa.edit);
        totais->addWidget(rotulo, 0, coluna);
        // The index moves on here, after the label has used it, so label and box share a column.
        totais->addWidget(caixa.edit, 1, coluna++);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GPedidoDBTableView, 1);
    layout->addLayout(totais);
}

// Every customer's receivables summed takes seconds in a large region: read
// once the screen shows, the grid and the totals without rows meanwhile.
void TFContasReceber::showEvent(QShowEvent *event)
{
    TFStandardTemplateForm::showEvent(event);
    // The flag is set before the read starts. Later show events, such as the one after restoring a
    // minimised window, return here and do not read again.
    if (std::exchange(m_lido, true))
        return;
    TContasReceberDados &dados = *m_dados;
    runShowingErrors([&] {
        // Both datasets are named although Abrir() opens the list alone: its afterOpen handler
        // opens the totals on the same thread, so the two are in use during the read.
        readOffThread({ &dados.TContasPrincipal(), &dados.TTotalGeral() }, [&dados] { dados.Abrir(); });
    });
}

void TFContasReceber::templateControlEnableActions()
{
    TFStandardTemplateForm::templateControlEnableActions();
    if (!boEnableActions())
        return;
    // Comes after the base has set up the actions; when boEnableActions() is false the toolbars
    // stay as the base left them.
    HideEditingToolBars();
}

void TFContasReceber::FormClose(QCloseEvent &event)
{
    TFStandardTemplateForm::FormClose(event);
    // A refused close leaves the screen in use, so its data must stay open.
    if (!event.isAccepted())
        return;
    m_dados->Fechar();
}
