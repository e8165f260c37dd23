#include "client/backoffice/ComposicaoCarga.h"

#include "client/backoffice/CargasLayout.h"
#include "client/backoffice/ComposicaoCargaMudarRota.h"
#include "client/backoffice/ComposicaoCargaRegras.h"
#include "client/backoffice/ComposicaoCargaSelecionarPedido.h"
#include "client/backoffice/ComposicaoLan.h"
#include "client/backoffice/ContasReceberRegras.h"
#include "platform/Exception.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportOutput.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNTemplateControl.h"
#include "qn/controls/edits/QNDBNumber.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNNamed.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QScopeGuard>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace ComposicaoCargaRegras;

namespace {

void formatar(DataSet &dados, std::initializer_list<std::pair<const char16_t *, const char16_t *>> campos)
{
    for (const auto &[campo, formato] : campos)
        dados.fieldByName(QStringView(campo)).setDisplayFormat(QString::fromUtf16(formato));
}

void rotular(DataSet &dados, std::initializer_list<std::pair<const char16_t *, const char16_t *>> campos)
{
    for (const auto &[campo, rotulo] : campos)
        dados.fieldByName(QStringView(campo)).setDisplayLabel(QString::fromUtf16(rotulo));
}

void reabrir(QueryDataSet &query, const QVariant &carga)
{
    query.close();
    query.paramByName(u"PID_COMPOSICAOCARGA").setValue(carga);
    query.open();
}

TQNcxGridDBTableView *somenteLeitura(TQNcxGridDBTableView *grade)
{
    grade->setEditingEnabled(false);
    grade->setAllowSelectRecords(false);
    grade->setSortingEnabled(false);
    grade->horizontalHeader()->setSectionsMovable(false);
    return grade;
}

} // namespace

TFComposicaoCarga::TFComposicaoCarga(const TScreenContext &context, QWidget *parent)
    : TFStandardTemplateForm(context, parent)
    , TComposicaoCarga(named(new QueryDataSet(this), "TComposicaoCarga"))
    , dsComposicaoCarga(named(new DataSource(TComposicaoCarga, this), "dsComposicaoCarga"))
    , TComposicaoCargaPedido(named(new QueryDataSet(this), "TComposicaoCargaPedido"))
    , dsCoposicaoCargaPedido(named(new DataSource(TComposicaoCargaPedido, this), "dsCoposicaoCargaPedido"))
    , TTotal(named(new QueryDataSet(this), "TTotal"))
    , dsTotal(named(new DataSource(TTotal, this), "dsTotal"))
    , TResumoProduto(named(new QueryDataSet(this), "TResumoProduto"))
    , TResumoFamilia(named(new QueryDataSet(this), "TResumoFamilia"))
    , TEmpresa(named(new QueryDataSet(this), "TEmpresa"))
    , TComposicaoCargaPedidoMem(named(new MemTable(this), "TComposicaoCargaPedidoMem"))
    , pgComposicaoCarga(named(new QTabWidget(this), "pgComposicaoCarga"))
    , tabCargas(named(new QWidget(pgComposicaoCarga), "tabCargas"))
    , tabComposicaoCarga(named(new QWidget(pgComposicaoCarga), "tabComposicaoCarga"))
    , pgComposicao(named(new QTabWidget(tabComposicaoCarga), "pgComposicao"))
    , tabPedido(named(new QWidget(pgComposicao), "tabPedido"))
    , tabResumo(named(new QWidget(pgComposicao), "tabResumo"))
    , Gconsulta(named(new TQNcxGridDBTableView(tabCargas), "Gconsulta"))
    , lbComposicao(named(new QLabel(tabComposicaoCarga), "lbComposicao"))
    , gPedido(named(new TQNcxGridDBTableView(tabPedido), "gPedido"))
    , gResumoFamilia(named(new TQNcxGridDBTableView(tabResumo), "gResumoFamilia"))
    , gResumoProdutos(named(new TQNcxGridDBTableView(tabResumo), "gResumoProdutos"))
    , edTotalProdutos(named(new TQNDBNumber(tabPedido), "edTotalProdutos"))
    , edCubico(named(new TQNDBNumber(tabPedido), "edCubico"))
    , edPesoBruto(named(new TQNDBNumber(tabPedido), "edPesoBruto"))
    , edPecas(named(new TQNDBNumber(tabPedido), "edPecas"))
    , actAdicionarPedido(
          addScreenAction("actAdicionarPedido", u"Adicionar pedido"_s, &TFComposicaoCarga::actAdicionarPedidoExecute))
    , actSelecionarPedidos(addScreenAction("actSelecionarPedidos", u"Selecionar pedidos"_s,
                                           &TFComposicaoCarga::actSelecionarPedidosExecute))
    , actRemoverPedido(
          addScreenAction("actRemoverPedido", u"Remover pedido"_s, &TFComposicaoCarga::actRemoverPedidoExecute))
    , actRemoverTodosPedidos(addScreenAction("actRemoverTodosPedidos", u"Remover todos pedidos"_s,
                                             &TFComposicaoCarga::actRemoverTodosPedidosExecute))
    , actMudarRota(addScreenAction("actMudarRota", u"Mudar rota"_s, &TFComposicaoCarga::actMudarRotaExecute))
    , actEnviarCarga(addScreenAction("actEnviarCarga", u"Enviar "_s, &TFComposicaoCarga::actEnviarCargaExecute))
    , actCancelarEnvio(addScreenAction("actCancelarEnvio", u"Cancelar "_s, &TFComposicaoCarga::actCancelarEnvioExecute))
    , toolBarPedido(addScreenBar(
          "toolBarPedido", u"Pedidos"_s,
          { actAdicionarPedido, actRemoverPedido, actRemoverTodosPedidos, actSelecionarPedidos, actMudarRota }))
    , toolBarCarga(addScreenBar("toolBarCarga", u"Enviar Carga"_s, { actEnviarCarga, actCancelarEnvio }))
{
    setObjectName(u"FComposicaoCarga"_s);
    setWindowTitle(u"Composição de carga"_s);
    montarDados();
    montarTela();
    templateControl->setDataSource(dsComposicaoCarga);
    templateControl->setOpenDataSetOnShowForm(true);
    actPrint->setText(u"Imprimir"_s);
    for (const auto &[acao, icone] :
         { std::pair{ actAdicionarPedido, u"document-new" }, std::pair{ actSelecionarPedidos, u"edit-find" },
           std::pair{ actRemoverPedido, u"edit-delete" }, std::pair{ actRemoverTodosPedidos, u"edit-clear" },
           std::pair{ actMudarRota, u"view-refresh" }, std::pair{ actEnviarCarga, u"mail-send-receive" },
           std::pair{ actCancelarEnvio, u"process-stop" } }) {
        acao->setIcon(QIcon::fromTheme(QString::fromUtf16(icone)));
        acao->setEnabled(false);
    }
    connect(actPrint, &QAction::triggered, this, [this] { runShowingErrors([this] { actPrintExecute(); }); });
}

TFComposicaoCarga::~TFComposicaoCarga()
{
    hide();
    detachDataSets();
}

TFComposicaoCarga *TFComposicaoCarga::visualizarComposicaoCarga(const TScreenContext &context, double idComposicaoCarga,
                                                                QWidget *parent)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto cursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    auto *form = new TFComposicaoCarga(context, parent);
    form->setAttribute(Qt::WA_DeleteOnClose);
    try {
        form->ensurePolished(); // the template control opens the loads
        if (!form->TComposicaoCarga->locate(u"ID_COMPOSICAOCARGA", idComposicaoCarga)) {
            delete form;
            context.Mensagem(u"Composição de carga não encontrada !"_s, QNMessageDlg::mtWarning);
            return nullptr;
        }
    } catch (...) {
        delete form;
        throw;
    }
    form->mostrarComposicao();
    form->m_visualizacao = true;
    form->templateControlEnableActions();
    form->setWindowTitle(u"Visualização de composição de carga."_s);
    form->show();
    return form;
}

void TFComposicaoCarga::montarDados()
{
    FbTransaction *transacao = &context().transaction();
    TComposicaoCarga->setTransaction(transacao);
    TComposicaoCarga->setSql(SqlCargas());
    TComposicaoCarga->setUpdateTable(u"COMPOSICAOCARGA"_s);
    TComposicaoCarga->setKeyFields(u"ID_COMPOSICAOCARGA"_s);
    ContasReceberRegras::DeclararCampos(*TComposicaoCarga);
    rotular(*TComposicaoCarga,
            { { u"NR_COMPOSICAO", u"Nº Composição" },
              { u"DT_COMPOSICAO", u"Data composição" },
              { u"BO_ENVIAR", u"Enviar para empresa?" },
              { u"BO_ENVIADO", u"Enviado para empresa?" } });
    TComposicaoCarga->fieldByName(u"DT_COMPOSICAO").setDisplayFormat(u"dd/MM/yyyy"_s);
    TComposicaoCarga->fieldByName(u"ID_SINCRONISMO").setOnGetText([](const Field &field, bool) {
        return field.isNull()                ? QString()
            : field.asLargeInt() == Liberada ? u"SIM"_s
            : field.asLargeInt() == Composta ? u"NÃO"_s
                                             : QString();
    });
    Field &envio = TComposicaoCarga->addCalculatedField({ u"VERIFICA_ENVIO"_s, FieldType::String, 3 });
    envio.setDisplayLabel(u"Enviado para empresa?"_s);
    TComposicaoCarga->addCallback(DataSetCallback::CalcFields, [](DataSet &carga) {
        carga.fieldByName(u"VERIFICA_ENVIO").setValue(VerificaEnvio(carga.fieldByName(u"ID_SINCRONISMO").value()));
    });
    TComposicaoCarga->addCallback(DataSetCallback::NewRecord, [this](DataSet &carga) { novaCarga(carga); });
    connect(TComposicaoCarga, &DataSet::afterScroll, this, [this] {
        runShowingErrors([this] {
            templateControlEnableActions();
            AtualizarTituloComposicao();
            abrirPedidos();
        });
    });

    for (auto [query, sql] : { std::pair{ TComposicaoCargaPedido, SqlCargaPedidos() }, std::pair{ TTotal, SqlTotal() },
                               std::pair{ TResumoProduto, SqlResumoProduto() },
                               std::pair{ TResumoFamilia, SqlResumoFamilia() }, std::pair{ TEmpresa, SqlEmpresa() } }) {
        query->setTransaction(transacao);
        query->setReadOnly(true);
        query->setSql(sql);
        ContasReceberRegras::DeclararCampos(*query);
    }
    rotular(*TComposicaoCargaPedido,
            { { u"NR_PEDIDO", u"Pedido" },
              { u"SITUACAOPEDIDO", u"Situação" },
              { u"RAZAO_SOCIAL", u"Cliente" },
              { u"CIDADE", u"Cidade" },
              { u"BAIRRO", u"Bairro" },
              { u"SEQUENCIAENTREGA", u"Sequência de entrega" },
              { u"QT_PECAS", u"Quantidade de peças" },
              { u"TOTALPRODUTOS", u"Total de produtos" },
              { u"PESOBRUTO", u"Peso bruto" },
              { u"CUBICO", u"Cúbico" } });
    formatar(
        *TComposicaoCargaPedido,
        { { u"TOTALPRODUTOS", u"#,###,##0.00" }, { u"PESOBRUTO", u"#,###,##0.000" }, { u"CUBICO", u"#,###,##0.000" } });
    formatar(*TTotal,
             { { u"TOTALPRO", u"#,###,##0.00" },
               { u"CUBICO", u"#,###,##0.000" },
               { u"PESO_BRUTO", u"#,###,##0.000" },
               { u"QUANT_PECAS", u"#,###,##0" } });
    for (QueryDataSet *resumo : { TResumoProduto, TResumoFamilia }) {
        formatar(*resumo,
                 { { u"QT_PRODUTO", u"#,###,##0.##" },
                   { u"PESO_BRUTO", u"#,###,##0.000" },
                   { u"CUBICO_TOTAL", u"#,###,##0.000" },
                   { u"TOTALPRODUTOS", u"#,###,##0.00" } });
        rotular(*resumo,
                { { u"QT_PRODUTO", u"Quantidade" }, { u"PESO_BRUTO", u"Peso bruto" }, { u"CUBICO_TOTAL", u"Cúbico" } });
    }
    rotular(*TResumoProduto, { { u"CD_PRODUTO", u"Código" }, { u"DS_PRODUTO", u"Descrição" } });
    rotular(*TResumoFamilia, { { u"DS_FAMILIA", u"Família produto" } });
}

void TFComposicaoCarga::montarTela()
{
    auto *cargas = new QVBoxLayout(tabCargas);
    cargas->addWidget(somenteLeitura(Gconsulta));
    Gconsulta->setDataSource(dsComposicaoCarga);
    Gconsulta->CreateColumns({ { u"NR_COMPOSICAO"_s, {}, 120 },
                               { u"DT_COMPOSICAO"_s, {}, 120 },
                               { u"ID_SINCRONISMO"_s, u"Enviar?"_s, 80 },
                               { u"VERIFICA_ENVIO"_s, {}, 150 } });
    Gconsulta->setOnCustomDrawCell([](const Field &field, const QVariant &valor, TQNcxGridDBTableView::TCellColors &c) {
        if (field.fieldName() != u"VERIFICA_ENVIO")
            return;
        const bool enviado = valor.toString() == u"SIM";
        c.brush = enviado ? QColor(0, 176, 80) : QColor(255, 100, 100);
        c.fontColor = enviado ? QColor(0, 0, 128) : QColor(Qt::white);
    });
    connect(Gconsulta, &QAbstractItemView::doubleClicked, this, [this] { mostrarComposicao(); });
    montarComposicao();
    pgComposicaoCarga->addTab(tabCargas, u"Cargas"_s);
    pgComposicaoCarga->addTab(tabComposicaoCarga, u"Composição de Carga"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pgComposicaoCarga);
    connect(pgComposicaoCarga, &QTabWidget::currentChanged, this, [this] {
        pgComposicao->setCurrentWidget(tabPedido);
        templateControlEnableActions();
    });
    connect(pgComposicao, &QTabWidget::currentChanged, this, [this] { templateControlEnableActions(); });
}

void TFComposicaoCarga::montarComposicao()
{
    QFont titulo(u"Tahoma"_s);
    titulo.setPixelSize(20);
    lbComposicao->setFont(titulo);
    lbComposicao->setAlignment(Qt::AlignCenter);
    lbComposicao->setStyleSheet(u"color: navy"_s);

    somenteLeitura(gPedido)->setDataSource(dsCoposicaoCargaPedido);
    gPedido->CreateColumns({ { u"SEQUENCIAENTREGA"_s, {}, 70 },
                             { u"RAZAO_SOCIAL"_s, {}, 220 },
                             { u"NR_PEDIDO"_s, {}, 70 },
                             { u"SITUACAOPEDIDO"_s, {}, 100 },
                             { u"QT_PECAS"_s, {}, 70 },
                             { u"TOTALPRODUTOS"_s, {}, 90 },
                             { u"CUBICO"_s, {}, 70 },
                             { u"PESOBRUTO"_s, {}, 70 },
                             { u"CIDADE"_s, {}, 140 },
                             { u"UF"_s, {}, 30 },
                             { u"BAIRRO"_s, {}, 120 } });
    gPedido->setOnCustomDrawCell([](const Field &field, const QVariant &valor, TQNcxGridDBTableView::TCellColors &c) {
        if (field.fieldName() != u"SITUACAOPEDIDO")
            return;
        static const QHash<QString, std::pair<QColor, QColor>> cores
            = { { u"A PROGRAMAR"_s, { Qt::green, Qt::white } },
                { u"PROGRAMADO"_s, { Qt::cyan, QColor(0, 0, 128) } },
                { u"BLOQUEADO"_s, { Qt::yellow, QColor(0, 0, 128) } },
                { u"CANCELADO"_s, { Qt::red, Qt::white } },
                { u"DIGITADO"_s, { QColor(215, 228, 242), Qt::black } },
                { u"RECEBIDO"_s, { QColor(192, 220, 192), Qt::black } },
                { u"FATURADO"_s, { QColor(255, 255, 225), QColor(0, 0, 128) } } };
        c.font = QFont(u"Courier New"_s, 9);
        if (const auto cor = cores.constFind(valor.toString()); cor != cores.cend()) {
            c.brush = cor->first;
            c.fontColor = cor->second;
        }
    });
    auto *totais = new QGridLayout;
    totais->setColumnStretch(0, 1);
    int coluna = 1;
    for (auto [edit, campo, rotulo] : { std::tuple{ edTotalProdutos, u"TOTALPRO"_s, u"Total Produtos"_s },
                                        std::tuple{ edCubico, u"CUBICO"_s, u"Cúbico"_s },
                                        std::tuple{ edPesoBruto, u"PESO_BRUTO"_s, u"Peso bruto"_s },
                                        std::tuple{ edPecas, u"QUANT_PECAS"_s, u"N.º Peças"_s } }) {
        edit->setDataSource(dsTotal);
        edit->setDataField(campo);
        edit->setReadOnly(true);
        edit->setButtonVisible(false);
        edit->setFocusPolicy(Qt::NoFocus);
        totais->addWidget(new QLabel(rotulo, tabPedido), 0, coluna);
        totais->addWidget(edit, 1, coluna++);
    }
    auto *pedido = new QVBoxLayout(tabPedido);
    pedido->addWidget(gPedido, 1);
    pedido->addLayout(totais);

    somenteLeitura(gResumoFamilia)->setDataSource(new DataSource(TResumoFamilia, this));
    gResumoFamilia->CreateColumns({ { u"DS_FAMILIA"_s, {}, 240 },
                                    { u"QT_PRODUTO"_s, {}, 90 },
                                    { u"PESO_BRUTO"_s, {}, 90 },
                                    { u"CUBICO_TOTAL"_s, {}, 90 } });
    somenteLeitura(gResumoProdutos)->setDataSource(new DataSource(TResumoProduto, this));
    gResumoProdutos->CreateColumns({ { u"CD_PRODUTO"_s, {}, 90 },
                                     { u"DS_PRODUTO"_s, {}, 280 },
                                     { u"QT_PRODUTO"_s, {}, 90 },
                                     { u"PESO_BRUTO"_s, {}, 90 },
                                     { u"CUBICO_TOTAL"_s, {}, 90 } });
    auto *resumo = new QVBoxLayout(tabResumo);
    resumo->addWidget(gResumoFamilia);
    resumo->addWidget(gResumoProdutos);

    pgComposicao->addTab(tabPedido, u"Pedido"_s);
    pgComposicao->addTab(tabResumo, u"Resumo"_s);
    auto *composicao = new QVBoxLayout(tabComposicaoCarga);
    composicao->addWidget(lbComposicao);
    composicao->addWidget(pgComposicao, 1);
}

qint64 TFComposicaoCarga::idEmpresa() const
{
    if (m_idEmpresa < 0)
        m_idEmpresa = EmpresaRegiao(context().transaction(), context().idRegiaoLogado());
    return m_idEmpresa;
}

double TFComposicaoCarga::idCarga() const
{
    if (!TComposicaoCarga->isActive() || (TComposicaoCarga->isEmpty() && !editando()))
        return 0;
    return TComposicaoCarga->fieldByName(u"ID_COMPOSICAOCARGA").asFloat();
}

bool TFComposicaoCarga::editando() const
{
    return TComposicaoCarga->isEditing();
}

void TFComposicaoCarga::novaCarga(DataSet &carga)
{
    const QDate hoje = context().today();
    const int ultimo = UltimaSequencia(context().transaction(), idEmpresa(), hoje);
    carga.fieldByName(u"ID_REGIAO").setValue(context().idRegiaoLogado());
    carga.fieldByName(u"ID_COMPOSICAOCARGA").setValue(context().GerarNovoId());
    carga.fieldByName(u"ID_EMPRESA").setValue(idEmpresa());
    carga.fieldByName(u"DT_COMPOSICAO").setValue(QDateTime(hoje, {}));
    carga.fieldByName(u"NR_COMPOSICAO").setValue(NumeroComposicao(ultimo + 1, hoje.month()));
    carga.fieldByName(u"BO_ENVIAR").setValue(u"N"_s);
    carga.fieldByName(u"BO_ENVIADO").setValue(u"N"_s);
    carga.fieldByName(u"ID_SINCRONISMO").setValue(Composta);
}

void TFComposicaoCarga::abrirPedidos()
{
    const double carga = idCarga();
    reabrir(*TComposicaoCargaPedido, carga);
    reabrir(*TTotal, carga);
    AbrirResumosCarga();
}

void TFComposicaoCarga::AbrirResumosCarga()
{
    const double carga = idCarga();
    reabrir(*TResumoProduto, carga);
    reabrir(*TResumoFamilia, carga);
}

void TFComposicaoCarga::AtualizarTituloComposicao()
{
    const bool temCarga = TComposicaoCarga->isActive() && (editando() || !TComposicaoCarga->isEmpty());
    const QString numero = temCarga ? TComposicaoCarga->fieldByName(u"NR_COMPOSICAO").asString() : QString();
    lbComposicao->setText(
        numero.isEmpty() ? QString()
                         : u"Composição Nº "_s + numero + u"  de: "_s
                + TComposicaoCarga->fieldByName(u"DT_COMPOSICAO").asDateTime().date().toString(u"dd/MM/yyyy"_s));
}

void TFComposicaoCarga::mostrarComposicao()
{
    pgComposicaoCarga->setCurrentWidget(tabComposicaoCarga);
    templateControlEnableActions();
}

void TFComposicaoCarga::templateControlEnableActions()
{
    TFStandardTemplateForm::templateControlEnableActions();
    if (!boEnableActions())
        return;
    const bool edit = editando();
    const bool temCarga = TComposicaoCarga->isActive() && !TComposicaoCarga->isEmpty();
    const bool naoEnviada = temCarga && TComposicaoCarga->fieldByName(u"VERIFICA_ENVIO").asString() == u"NÃO";
    const qint64 estado = temCarga ? TComposicaoCarga->fieldByName(u"ID_SINCRONISMO").asLargeInt() : 0;
    const bool temPedidos = TComposicaoCargaPedido->isActive() && !TComposicaoCargaPedido->isEmpty();
    const bool naComposicao = pgComposicaoCarga->currentWidget() == tabComposicaoCarga;

    ShowHideToolbar(toolBarActionEdit, !m_visualizacao);
    ShowHideToolbar(toolBarSave, !m_visualizacao);
    ShowHideToolbar(toolBarPedido, naComposicao && pgComposicao->currentWidget() == tabPedido && !m_visualizacao);
    ShowHideToolbar(toolBarCarga, !naComposicao);
    ShowHideToolbar(toolBarPrint, naComposicao);
    actAdd->setEnabled(!edit && !m_visualizacao);
    actEdit->setEnabled(!edit && !m_visualizacao && naoEnviada);
    actRemove->setEnabled(!edit && !m_visualizacao && temCarga);
    actSave->setEnabled(edit);
    actCancel->setEnabled(edit);
    actPrint->setEnabled(temCarga && !edit);
    actEnviarCarga->setEnabled(!edit && temCarga && estado == Composta);
    actCancelarEnvio->setEnabled(!edit && temCarga && estado == Liberada);
    actAdicionarPedido->setEnabled(edit);
    actSelecionarPedidos->setEnabled(edit);
    actRemoverPedido->setEnabled(edit && temPedidos);
    actRemoverTodosPedidos->setEnabled(edit && temPedidos);
    actMudarRota->setEnabled(edit && temPedidos);
    pgComposicaoCarga->setTabVisible(pgComposicaoCarga->indexOf(tabCargas), !edit);
}

void TFComposicaoCarga::actAddExecute()
{
    runShowingErrors([this] { TFStandardTemplateForm::actAddExecute(); });
    AtualizarTituloComposicao();
    abrirPedidos();
    mostrarComposicao();
}

void TFComposicaoCarga::actEditExecute()
{
    mostrarComposicao();
    TFStandardTemplateForm::actEditExecute();
}

void TFComposicaoCarga::actSaveExecute()
{
    const QVariant carga = TComposicaoCarga->fieldByName(u"ID_COMPOSICAOCARGA").value();
    TFStandardTemplateForm::actSaveExecute();
    if (editando())
        return;
    runShowingErrors([this, carga] {
        TComposicaoCarga->close();
        TComposicaoCarga->open();
        TComposicaoCarga->locate(u"ID_COMPOSICAOCARGA", carga);
    });
}

void TFComposicaoCarga::actCancelExecute()
{
    TFStandardTemplateForm::actCancelExecute();
    if (!editando())
        runShowingErrors([this] {
            AtualizarTituloComposicao();
            abrirPedidos();
            templateControlEnableActions();
        });
}

void TFComposicaoCarga::actRemoveExecute()
{
    if (editando() || !context().Confirm(u"Excluir composição ?"_s, QNMessageDlg::mbNo)) {
        templateControlEnableActions();
        return;
    }
    escrever([this] {
        ExcluirCarga(context().transaction(), idCarga());
        context().transaction().commitRetaining();
    });
    runShowingErrors([this] {
        TComposicaoCarga->close();
        TComposicaoCarga->open();
    });
}

void TFComposicaoCarga::escrever(const std::function<void()> &passo)
{
    try {
        passo();
    } catch (const Exception &error) {
        try {
            context().transaction().rollbackRetaining();
        } catch (const Exception &) {
            // the first error is the one to show
        }
        context().ShowError(error, QNMessageDlg::mtWarning);
    }
}

TCargaAtual TFComposicaoCarga::cargaAtual() const
{
    return { idCarga(), TComposicaoCarga->fieldByName(u"NR_COMPOSICAO").asString() };
}

int TFComposicaoCarga::estadoNovosPedidos() const
{
    // Rows added to a released load go with it at the next synchronisation.
    return TComposicaoCarga->fieldByName(u"ID_SINCRONISMO").asLargeInt() == Liberada ? Liberada : 0;
}

TPedidoEncontrado TFComposicaoCarga::AdicionarPedidoPorNumero(qint64 numero)
{
    FbTransaction &transacao = context().transaction();
    const TPedidoEncontrado pedido
        = ProcurarPedido(transacao, idEmpresa(), numero, QString::number(numero), cargaAtual());
    if (pedido.recusa.isEmpty()) {
        AdicionarPedido(transacao, context().GerarNovoId(), cargaAtual(), pedido.idPedido,
                        SomaPedido(transacao, idEmpresa(), pedido.idPedido), estadoNovosPedidos());
        abrirPedidos();
    }
    return pedido;
}

void TFComposicaoCarga::actAdicionarPedidoExecute()
{
    TFComposicaoLan dialogo(this);
    bool encerra = false;
    while (!encerra && dialogo.exec() == QDialog::Accepted && dialogo.pedido() != 0) {
        const qint64 numero = dialogo.pedido();
        escrever([this, numero, &encerra] {
            const TPedidoEncontrado pedido = AdicionarPedidoPorNumero(numero);
            if (!pedido.recusa.isEmpty()) {
                context().Mensagem(pedido.recusa, QNMessageDlg::mtWarning);
                encerra = pedido.encerra;
            }
        });
    }
    runShowingErrors([this] { abrirPedidos(); });
    templateControlEnableActions();
}

void TFComposicaoCarga::actSelecionarPedidosExecute()
{
    TFComposicaoCargaSelecionarPedido seletor(context(), idEmpresa(), this);
    if (seletor.exec() != QDialog::Accepted)
        return;
    const int estado = estadoNovosPedidos();
    try {
        for (const auto &pedido : seletor.pedidosSelecionados())
            AdicionarPedido(context().transaction(), context().GerarNovoId(), cargaAtual(), pedido.idPedido,
                            pedido.soma, estado);
    } catch (const Exception &error) {
        context().ShowError(error, QNMessageDlg::mtWarning);
    }
    runShowingErrors([this] { abrirPedidos(); });
    templateControlEnableActions();
}

void TFComposicaoCarga::RemoverPedidoAtual()
{
    RemoverPedido(context().transaction(), idCarga(),
                  TComposicaoCargaPedido->fieldByName(u"ID_COMPOSICAOCARGAPEDIDO").asFloat());
}

void TFComposicaoCarga::actRemoverPedidoExecute()
{
    if (context().Confirm(u"Remover pedido ?"_s, QNMessageDlg::mbNo))
        escrever([this] { RemoverPedidoAtual(); });
    runShowingErrors([this] { abrirPedidos(); });
    templateControlEnableActions();
}

void TFComposicaoCarga::actRemoverTodosPedidosExecute()
{
    if (context().Confirm(u"Remover todos os pedidos ?"_s, QNMessageDlg::mbNo))
        escrever([this] { RemoverTodosPedidos(context().transaction(), idCarga()); });
    runShowingErrors([this] { abrirPedidos(); });
    templateControlEnableActions();
}

void TFComposicaoCarga::actMudarRotaExecute()
{
    TComposicaoCargaPedidoMem->close();
    TComposicaoCargaPedidoMem->fieldDefs().clear();
    TComposicaoCargaPedido->disableControls();
    TComposicaoCargaPedidoMem->loadFromDataSet(*TComposicaoCargaPedido);
    TComposicaoCargaPedido->enableControls();
    TComposicaoCargaPedidoMem->first();
    {
        TFComposicaoCargaMudarRota rota(context(), TComposicaoCargaPedidoMem, this);
        rota.exec();
    }
    TComposicaoCargaPedidoMem->close();
    runShowingErrors([this] { abrirPedidos(); });
}

void TFComposicaoCarga::mudarEnvio(int estado, const QString &pergunta)
{
    if (TComposicaoCarga->fieldByName(u"VERIFICA_ENVIO").asString() == u"SIM") {
        context().Mensagem(u"Carga já enviada para empresa."_s, QNMessageDlg::mtWarning);
        return;
    }
    if (context().Confirm(pergunta, QNMessageDlg::mbNo)) {
        const QVariant carga = TComposicaoCarga->fieldByName(u"ID_COMPOSICAOCARGA").value();
        escrever([this, estado] {
            MarcarEnvio(context().transaction(), idCarga(), estado);
            context().transaction().commitRetaining();
        });
        runShowingErrors([this, carga] {
            TComposicaoCarga->close();
            TComposicaoCarga->open();
            TComposicaoCarga->locate(u"ID_COMPOSICAOCARGA", carga);
        });
    }
    templateControlEnableActions();
}

void TFComposicaoCarga::actEnviarCargaExecute()
{
    mudarEnvio(Liberada, u"Desejar selecionar a CARGA para ser enviada para a empresa?"_s);
}

void TFComposicaoCarga::actCancelarEnvioExecute()
{
    mudarEnvio(Composta, u"Desejar cancelar o envio da CARGA para a empresa?"_s);
}

void TFComposicaoCarga::actPrintExecute()
{
    if (idCarga() == 0)
        return;
    TEmpresa->close();
    TEmpresa->paramByName(u"PCODEMP").setValue(TComposicaoCarga->fieldByName(u"ID_EMPRESA").value());
    TEmpresa->open();
    const report::Report relatorio = CargasLayout::Composicao(TEmpresa, TComposicaoCarga, TComposicaoCargaPedido,
                                                              TTotal, TResumoProduto, TResumoFamilia);
    const report::ReportDocument documento = report::prepareReport(relatorio);
    if (m_visualizar) {
        m_visualizar(documento);
        return;
    }
    DataSetModel modelo(dsCoposicaoCargaPedido);
    report::previewReport(documento, this, &modelo);
}
