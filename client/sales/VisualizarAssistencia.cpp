#include "client/sales/VisualizarAssistencia.h"

#include "client/sales/TelasHistorico.h"
#include "platform/data/DataSource.h"
#include "platform/data/QueryDataSet.h"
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

QLineEdit *campo(QWidget *dono, const char *nome)
{
    auto *edit = named(new QLineEdit(dono), nome);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

} // namespace

TFVisualizarAssistencia::TFVisualizarAssistencia(const TScreenContext &context, QWidget *parent)
    : TFStandardTemplateForm(context, parent)
    , TVisualizarAssistencia(named(new QueryDataSet(this), "TVisualizarAssistencia"))
    , dsAssistencia(
          fontePrincipal(templateControl, named(new DataSource(TVisualizarAssistencia, this), "dsAssistencia")))
    , TitensAssistencia(named(new QueryDataSet(this), "TitensAssistencia"))
    , dsItensAssistencia(named(new DataSource(TitensAssistencia, this), "dsItensAssistencia"))
    , TDtAssistenciaRetirada(named(new QueryDataSet(this), "TDtAssistenciaRetirada"))
    , dsDataValidade(named(new DataSource(TDtAssistenciaRetirada, this), "dsDataValidade"))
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
    FbTransaction &transacao = context.transaction();
    // The request with its customer: none without one.
    consulta(*TVisualizarAssistencia, transacao,
             u"SELECT A.*, C.RAZAO_SOCIAL, C.FANTASIA FROM ASSISTENCIA A "
             u"JOIN CLIENTE C ON C.ID_PESSOA = A.ID_PESSOA WHERE A.ID_ASSISTENCIA = :PID_ASSISTENCIA"_s);
    TVisualizarAssistencia->paramByName(u"PID_ASSISTENCIA").setValue(QVariant());
    consulta(*TitensAssistencia, transacao,
             u"SELECT I.*, CAST('' AS VARCHAR(1)) AS SELECTED, PP.CODREF, PP.DS_PRODUTO, DP.DS_DERIVACAO, "
             u"PC.DS_PRODUTO AS DS_COMPONENTE, PC.CODREF AS CODREF_COMPONENTE, "
             u"DC.DS_DERIVACAO AS DERIVACAO_COMPONENTE FROM ASSISTENCIA_PRODUTO I "
             u"LEFT JOIN PRODUTO PP ON PP.CD_PRODUTO = I.CD_PRODUTO_PAI AND PP.CD_EMPRESA = I.CD_EMPRESA "
             u"LEFT JOIN PRODUTO_DERIVACAO PD ON PD.CD_EMPRESA = I.CD_EMPRESA AND PD.CD_PRODUTO = I.CD_PRODUTO_PAI "
             u"AND PD.CD_DERIVACAO = I.CD_DERIVACAO_PAI "
             u"LEFT JOIN DERIVACAO DP ON DP.CD_EMPRESA = PD.CD_EMPRESA AND DP.CD_DERIVACAO = PD.CD_DERIVACAO "
             u"LEFT JOIN PRODUTO PC ON PC.CD_PRODUTO = I.CD_COMPONENTE AND PC.CD_EMPRESA = I.CD_EMPRESA "
             u"LEFT JOIN DERIVACAO DC ON DC.CD_EMPRESA = I.CD_EMPRESA AND DC.CD_DERIVACAO = I.CD_DERIVACAO_COMPONENTE "
             u"WHERE I.ID_ASSISTENCIA = :PID_ASSISTENCIA"_s,
             dsAssistencia, u"ID_ASSISTENCIA"_s, u"PID_ASSISTENCIA"_s);
    consulta(*TDtAssistenciaRetirada, transacao,
             u"SELECT ID_DERIVACAODATAFABRICACAO, ID_ASSISTENCIA_PRODUTO, DT_FABRICACAO, QUANTIDADE, ID_SINCRONISMO "
             u"FROM ASSISTENCIA_DTFABRICACAO WHERE ID_ASSISTENCIA_PRODUTO = :PID_ASSIS_PRODUC"_s,
             dsItensAssistencia, u"ID_ASSISTENCIA_PRODUTO"_s, u"PID_ASSIS_PRODUC"_s);
    montarTela();
}

TFVisualizarAssistencia::~TFVisualizarAssistencia()
{
    detachDataSets();
}

void TFVisualizarAssistencia::montarTela()
{
    const QList<std::pair<QLineEdit *, QString>> campos{ { edDT_ASSISTENCIA, u"DT_ASSISTENCIA"_s },
                                                         { edID_ASSISTENCIA, u"ID_ASSISTENCIA"_s },
                                                         { edID_PESSOA, u"ID_PESSOA"_s },
                                                         { edRAZAO_SOCIAL, u"RAZAO_SOCIAL"_s },
                                                         { edFANTASIA, u"FANTASIA"_s } };
    for (const auto &[edit, nome] : campos)
        TQNDataBinding::Bind(*edit, dsAssistencia, nome);
    edDT_ASSISTENCIA->setFont(QFont(u"Courier New"_s, 10));
    QPalette cinza = edID_ASSISTENCIA->palette();
    cinza.setColor(QPalette::Base, palette().color(QPalette::Window));
    edID_ASSISTENCIA->setPalette(cinza);

    gradeLeitura(*gItens, dsItensAssistencia, u"ID_ASSISTENCIA_PRODUTO"_s,
                 { { u"CODREF"_s, u"Código Pai"_s, 70 },
                   { u"DS_PRODUTO"_s, u"Descrição Pai"_s, 200 },
                   { u"DS_DERIVACAO"_s, u"Derivação Pai"_s, 100 },
                   { u"QT_PRODUTO"_s, u"Quantidade"_s, 70 },
                   { u"MOTIVO"_s, u"Motivo"_s, 150 },
                   { u"CODREF_COMPONENTE"_s, u"Componente"_s, 80 },
                   { u"DS_COMPONENTE"_s, u"Descrição"_s, 180 },
                   { u"DERIVACAO_COMPONENTE"_s, u"Derivação Componente"_s, 110 } });
    gradeLeitura(*gDerivacoes, dsDataValidade, u"ID_DERIVACAODATAFABRICACAO"_s,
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
    const struct Cursor
    {
        ~Cursor() { QGuiApplication::restoreOverrideCursor(); }
    } cursor;
    auto tela = std::make_unique<TFVisualizarAssistencia>(context);
    tela->VisualizarAssistencia(idAssistencia);
    if (abrir)
        abrir(tela.get());
    else
        tela->show();
    return tela.release();
}

void TFVisualizarAssistencia::VisualizarAssistencia(qint64 idAssistencia)
{
    ensurePolished(); // the base's creation steps
    TVisualizarAssistencia->close();
    TVisualizarAssistencia->paramByName(u"PID_ASSISTENCIA").setValue(idAssistencia);
    TVisualizarAssistencia->open();
    for (QueryDataSet *detalhe : { TitensAssistencia, TDtAssistenciaRetirada })
        if (!detalhe->isActive())
            detalhe->open();
    templateControlEnableActions();
}

void TFVisualizarAssistencia::templateControlEnableActions()
{
    TFStandardTemplateForm::templateControlEnableActions();
    if (!boEnableActions())
        return;
    HideEditingToolBars();
}
