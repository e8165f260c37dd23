/*
 * Shows one after-sales request read-only: customer fields on top, its items in one grid and the
 * current item's manufacture dates in another. The constructor builds the widgets and binds them
 * to the data sources before anything is read; VisualizarAssistencia then loads a request into
 * them. AbrirVisualizarAssistencia does the whole sequence for a caller: create, load, place and
 * hand over the form.
 */
#include "client/sales/VisualizarAssistencia.h"

#include "client/sales/TelasHistorico.h"
#include "client/sales/VisualizarAssistenciaDados.h"
#include "qn/appframe/QNTemplateControl.h"
#include "qn/controls/edits/QNDataBinding.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/controls/visual/QNOutlookBar.h"
#include "qn/utils/QNNamed.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTabWidget>

using namespace Qt::StringLiterals;
using namespace TelasHistorico;

namespace {

// A field that only displays: it cannot be edited, and without a focus policy neither Tab nor a
// click stops on it.
QLineEdit *campo(QWidget *dono, const char *nome)
{
    auto *edit = named(new QLineEdit(dono), nome);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

} // namespace

// Members are made in the order the class declares them, whatever the order of this list.
// nbAssistencia has to stay declared before nbiItens, which is created inside it.
TFVisualizarAssistencia::TFVisualizarAssistencia(const TScreenContext &context, QWidget *parent)
    : TFStandardTemplateForm(context, parent)
    , m_dados(
          fontePrincipal(new TVisualizarAssistenciaDados(context, this), &TVisualizarAssistenciaDados::dsAssistencia))
    , edDT_ASSISTENCIA(campo(this, "edDT_ASSISTENCIA"))
    , edID_ASSISTENCIA(campo(this, "edID_ASSISTENCIA"))
    , edID_PESSOA(campo(this, "edID_PESSOA"))
    , edRAZAO_SOCIAL(campo(this, "edRAZAO_SOCIAL"))
    , edFANTASIA(campo(this, "edFANTASIA"))
    , nbAssistencia(named(new TQNOutlookBar(this), "nbAssistencia"))
    , nbiItens(itemNavegacao(nbAssistencia, "nbgAssistencia", u"Assistência"_s, u"Itens da assistência"_s))
    , gItens(named(new TQNcxGridDBTableView(this), "gItens"))
    , gDerivacoes(named(new TQNcxGridDBTableView(this), "gDerivacoes"))
{
    setObjectName(u"FVisualizarAssistencia"_s);
    setWindowTitle(u"Visualizar Assistência"_s);
    montarTela();
}

TFVisualizarAssistencia::~TFVisualizarAssistencia()
{
    // The data object and the widgets are children of the form and are deleted later, by the base
    // destructors; the data sets are detached while this class is still whole.
    detachDataSets();
}

void TFVisualizarAssistencia::montarTela()
{
    const QList<std::pair<QLineEdit *, QString>> campos{ { edDT_ASSISTENCIA, u"DT_ASSISTENCIA"_s },
                                                         { edID_ASSISTENCIA, u"ID_ASSISTENCIA"_s },
                                                         { edID_PESSOA, u"ID_PESSOA"_s },
                                                         { edRAZAO_SOCIAL, u"RAZAO_SOCIAL"_s },
                                                         { edFANTASIA, u"FANTASIA"_s } };
    // Bound once, before any request is read. Abrir reads the next request into the same data set,
    // so the bindings hold for each one shown.
    for (const auto &[edit, nome] : campos)
        TQNDataBinding::Bind(*edit, &m_dados->dsAssistencia(), nome);
    edDT_ASSISTENCIA->setFont(QFont(u"Courier New"_s, 10));
    // The number's background takes the window's colour, which sets it apart from the other
    // fields.
    QPalette cinza = edID_ASSISTENCIA->palette();
    cinza.setColor(QPalette::Base, palette().color(QPalette::Window));
    edID_ASSISTENCIA->setPalette(cinza);

    // Each column is given as field, caption and width. The current row of this grid's data
    // decides which dates gDerivacoes shows.
    gradeLeitura(*gItens, &m_dados->dsItensAssistencia(), u"ID_ASSISTENCIA_PRODUTO"_s,
                 { { u"CODREF"_s, u"Código Pai"_s, 70 },
                   { u"DS_PRODUTO"_s, u"Descrição Pai"_s, 200 },
                   { u"DS_DERIVACAO"_s, u"Derivação Pai"_s, 100 },
                   { u"QT_PRODUTO"_s, u"Quantidade"_s, 70 },
                   { u"MOTIVO"_s, u"Motivo"_s, 150 },
                   { u"CODREF_COMPONENTE"_s, u"Componente"_s, 80 },
                   { u"DS_COMPONENTE"_s, u"Descrição"_s, 180 },
                   { u"DERIVACAO_COMPONENTE"_s, u"Derivação Componente"_s, 110 } });
    gradeLeitura(*gDerivacoes, &m_dados->dsDataValidade(), u"ID_DERIVACAODATAFABRICACAO"_s,
                 { { u"DT_FABRICACAO"_s, u"Data Fabricação"_s, 100 }, { u"QUANTIDADE"_s, u"Quantidade"_s, 70 } });

    auto *cabecalho = new QFormLayout;
    cabecalho->addRow(u"Data assistência"_s, edDT_ASSISTENCIA);
    cabecalho->addRow(u"Número"_s, edID_ASSISTENCIA);
    cabecalho->addRow(u"Cliente"_s, edID_PESSOA);
    cabecalho->addRow(u"Razão Social"_s, edRAZAO_SOCIAL);
    cabecalho->addRow(u"Fantasia"_s, edFANTASIA);
    auto *itens = named(new QTabWidget(this), "pgItens");
    itens->addTab(gItens, u"Itens da assistência"_s);
    auto *detalhes = named(new QTabWidget(this), "pgDetalhes");
    detalhes->addTab(gDerivacoes, u"Detalhes"_s);
    nbAssistencia->setFixedWidth(150);
    auto *corpo = new QHBoxLayout;
    corpo->addWidget(nbAssistencia);
    // The items get three parts of the width left beside the fixed bar, the details one.
    corpo->addWidget(itens, 3);
    corpo->addWidget(detalhes, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(cabecalho);
    layout->addLayout(corpo, 1);
}

TFVisualizarAssistencia *TFVisualizarAssistencia::AbrirVisualizarAssistencia(
    const TScreenContext &context, qint64 idAssistencia, const std::function<void(QWidget *)> &abrir)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor on each way out, also when creating or loading the form
    // throws; override cursors stack, so each set needs its restore.
    const struct Cursor
    {
        ~Cursor() { QGuiApplication::restoreOverrideCursor(); }
    } cursor;
    // Until the release below, tela owns the form: if the loading or `abrir` throws, the form is
    // deleted with it.
    auto tela = std::make_unique<TFVisualizarAssistencia>(context);
    tela->VisualizarAssistencia(idAssistencia);
    if (abrir)
        abrir(tela.get());
    else
        tela->show();
    // From here the form is no longer owned by this function; the caller gets a plain pointer.
    return tela.release();
}

void TFVisualizarAssistencia::VisualizarAssistencia(qint64 idAssistencia)
{
    // Qt polishes a widget at its first show at the latest. Asked for here, those steps are done
    // before the data is read, though the form is not visible yet.
    ensurePolished(); // the base's creation steps
    m_dados->Abrir(idAssistencia);
    // This class does not connect the data's changes to the actions, so they are refreshed by hand
    // after the load.
    templateControlEnableActions();
}

void TFVisualizarAssistencia::templateControlEnableActions()
{
    // The base sets its actions first, so that hiding the editing bars comes last. When
    // boEnableActions says no, this step is left out too.
    TFStandardTemplateForm::templateControlEnableActions();
    if (!boEnableActions())
        return;
    HideEditingToolBars();
}
