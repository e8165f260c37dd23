/*
 * Runs the order editor opened from a service call: header, items, delivery addresses with their
 * contacts, saving, e-mail copy and printout. The order row belongs to the call's dataset, m_dados
 * holds the data steps around it, and the input dialogs come in as callbacks in m_dialogos.
 * Handlers change the data and then have the template control run templateControlEnableActions,
 * which works out from the current state what is shown and enabled and rewrites the totals. A
 * window can't close while the order is in edit, so saving and cancelling first end the edit, then
 * make the call reload, then queue the close.
 */
#include "client/sales/AtendimentoPedido.h"

#include "ui_AtendimentoPedido.h"

#include "client/sales/AtendimentoAssistenciaRegras.h"
#include "client/sales/AtendimentoPedidoRelatorio.h"
#include "client/sales/Autorizacao.h"
#include "client/sales/TelasVendas.h"
#include "client/sales/VisualizarPedidoRegras.h"
#include "platform/Exception.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/QueryDataSet.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportOutput.h"
#include "platform/ui/Bar.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNTemplateControl.h"
#include "qn/controls/edits/QNDataBinding.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNMontarUi.h"
#include "qn/utils/QNNamed.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLocale>
#include <QMdiSubWindow>
#include <QScopeGuard>

using namespace Qt::StringLiterals;
using namespace QNMessageDlg;
using namespace AtendimentoPedidoEdicao;

// The bars are given actions that must already exist, and m_enderecos is taken from m_dados.
// Initialisation follows the declaration order in the class, so the actions have to stay declared
// before the bars and m_dados before m_enderecos.
TFAtendimentoPedido::TFAtendimentoPedido(const TScreenContext &context, IChamadaPedido &chamada,
                                         TDialogosPedido dialogos, QWidget *parent)
    : TFStandardTemplateForm(context, parent)
    , m_ui(montarUi<Ui::TFAtendimentoPedido>(*this))
    , actAdicionarProduto(
          addScreenAction("actAdicionarProduto", u"Adicionar"_s, &TFAtendimentoPedido::actAdicionarProdutoExecute))
    , actEditarProduto(addScreenAction("actEditarProduto", u"Editar"_s, &TFAtendimentoPedido::actEditarProdutoExecute))
    , actExcluirProduto(
          addScreenAction("actExcluirProduto", u"Excluir"_s, &TFAtendimentoPedido::actExcluirProdutoExecute))
    , actAutorizacao(
          addScreenAction("actAutorizacao", u"Adicionar autorização"_s, &TFAtendimentoPedido::actAutorizacaoExecute))
    , actDesconto(addScreenAction("actDesconto", u"Aplicar"_s, &TFAtendimentoPedido::actDescontoExecute))
    , actPrecoOriginal(
          addScreenAction("actPrecoOriginal", u"Voltar Preço(s)"_s, &TFAtendimentoPedido::actPrecoOriginalExecute))
    , actAdicionarEndereco(
          addScreenAction("actAdicionarEndereco", u"Adicionar"_s, &TFAtendimentoPedido::actAdicionarEnderecoExecute))
    , actEditarEndereco(
          addScreenAction("actEditarEndereco", u"Editar"_s, &TFAtendimentoPedido::actEditarEnderecoExecute))
    , actExcluirEndereco(
          addScreenAction("actExcluirEndereco", u"Excluir"_s, &TFAtendimentoPedido::actExcluirEnderecoExecute))
    , actDefinirEndereco(addScreenAction("actDefinirEndereco", u"Definir endereço de entrega"_s,
                                         &TFAtendimentoPedido::actDefinirEnderecoExecute))
    , actAdicionarTelefoneEndereco(addScreenAction("actAdicionarTelefoneEndereco", u"Adicionar"_s,
                                                   &TFAtendimentoPedido::actAdicionarTelefoneEnderecoExecute))
    , actEditarTelefoneEndereco(addScreenAction("actEditarTelefoneEndereco", u"Editar"_s,
                                                &TFAtendimentoPedido::actEditarTelefoneEnderecoExecute))
    , actExcluirTelefoneEndereco(addScreenAction("actExcluirTelefoneEndereco", u"Excluir"_s,
                                                 &TFAtendimentoPedido::actExcluirTelefoneEnderecoExecute))
    , actAdicionarEmailEndereco(addScreenAction("actAdicionarEmailEndereco", u"Adicionar"_s,
                                                &TFAtendimentoPedido::actAdicionarEmailEnderecoExecute))
    , actEditarEmailEndereco(
          addScreenAction("actEditarEmailEndereco", u"Editar"_s, &TFAtendimentoPedido::actEditarEmailEnderecoExecute))
    , actExcluirEmailEndereco(addScreenAction("actExcluirEmailEndereco", u"Excluir"_s,
                                              &TFAtendimentoPedido::actExcluirEmailEnderecoExecute))
    , actEnviarPedido(
          addScreenAction("actEnviarPedido", u"Cópia do pedido"_s, &TFAtendimentoPedido::actEnviarPedidoExecute))
    , m_dados(fontePrincipal(named(new TAtendimentoPedidoDados(context, chamada, this), "dados"),
                             &TAtendimentoPedidoDados::dsPedido))
    , m_enderecos(m_dados->Enderecos())
    , m_dialogos(std::move(dialogos))
    , barProdutos(
          addScreenBar("barProdutos", u"Produtos"_s, { actAdicionarProduto, actEditarProduto, actExcluirProduto }))
    , barAutorizacao(addScreenBar("barAutorizacao", u"Autorização de venda"_s, { actAutorizacao }))
    , barDesconto(addScreenBar("barDesconto", u"Desconto/Acréscimo (%)"_s, { actDesconto, actPrecoOriginal }))
    , barEndereco(addScreenBar("barEndereco", u"Endereço de Entrega"_s,
                               { actAdicionarEndereco, actEditarEndereco, actExcluirEndereco, actDefinirEndereco }))
    , barEmail(addScreenBar("barEmail", u"Enviar por e-mail"_s, { actEnviarPedido }))
    , barTelefoneEndereco(
          addScreenBar("barTelefoneEndereco", u"Telefone"_s,
                       { actAdicionarTelefoneEndereco, actEditarTelefoneEndereco, actExcluirTelefoneEndereco }))
    , barEmailEndereco(addScreenBar("barEmailEndereco", u"E-mail"_s,
                                    { actAdicionarEmailEndereco, actEditarEmailEndereco, actExcluirEmailEndereco }))
{
    setObjectName(u"FAtendimentoPedido"_s);
    setWindowTitle(u"Pedido"_s);
    // Nothing here starts or ends a transaction: the call's savepoint holds the edit.
    for (TQNAction *acao : { actAdd, actEdit, actRemove, actSave, actCancel }) {
        acao->setTransactional(false);
        acao->setFinishTransaction(false);
    }
    actPrint->setOnExecute([this] { runShowingErrors([this] { actPrintExecute(); }); });
    // The grids get their sources before the signals are connected; both steps use m_ui and
    // m_dados, which the initialiser list has set up by now.
    montarGrades();
    ligarControles();
    templateControl->setOpenDataSetOnShowForm(true); // the order row is read again, not lost
}

// Child objects are destroyed by the base class after this destructor, when the form's own members
// are already gone. A dataset that signals while closing would then reach lambdas that use those
// members, so the connections are cut here. TPedido is disconnected on its own because it is the
// call's dataset, not a child of m_dados, and goes on living after this window.
TFAtendimentoPedido::~TFAtendimentoPedido()
{
    detachDataSets();
    disconnect(m_dados, nullptr, this, nullptr);
    for (DataSet *dados : m_dados->findChildren<DataSet *>())
        disconnect(dados, nullptr, this, nullptr);
    disconnect(&m_dados->TPedido(), nullptr, this, nullptr);
}

void TFAtendimentoPedido::montarGrades()
{
    auto *grade = m_ui->GPedidoItem;
    grade->setDataSource(&m_dados->dsPedidoItem());
    // The ticks are kept by this key, and itensSelecionados() returns the same field.
    grade->setKeyFieldNames(u"ID_PEDIDO_ITEM"_s);
    grade->CreateColumns({ { u"CODREF"_s, u"Referência"_s, 80 },
                           { u"DS_PRODUTO"_s, u"Descrição"_s, 220 },
                           { u"QT_PRODUTO"_s, u"Quantidade"_s, 70 },
                           { u"VL_UNITARIO_ORIGINAL"_s, u"Valor Unitário Original"_s, 90 },
                           { u"VL_UNITARIO"_s, u"Valor Unitário"_s, 80 },
                           { u"PC_DESCONTO"_s, u"% Desconto"_s, 70 },
                           { u"VL_DESCONTO"_s, u"Valor Desconto"_s, 80 },
                           { u"PC_IPI"_s, u"IPI %"_s, 50 },
                           { u"VL_IPI"_s, u"Valor IPI"_s, 70 },
                           { u"VL_ICMS"_s, u"ICMS"_s, 70 },
                           { u"VL_ICMS_SUBST"_s, u"ICMS Subst."_s, 70 },
                           { u"VL_DESC_ICMS"_s, u"ICMS Desc."_s, 70 },
                           { u"VL_DESC_PISCOFINS"_s, u"PIS/COFINS"_s, 70 },
                           { u"PESOBRUTO"_s, u"Total peso bruto"_s, 80 },
                           { u"PESOCUBICO"_s, u"Total peso cúbico"_s, 80 },
                           { u"VL_TOTAL_BRUTO"_s, u"Total Bruto"_s, 80 },
                           { u"VL_TOTAL_LIQUIDO"_s, u"Total Líquido"_s, 80 } });
    // Discount and table prices back work on the ticked items.
    grade->setColumnSelectedRecord(grade->CreateColumn());
    grade->setEditingEnabled(false);
    grade->setAllowSelectRecords(true);

    // Shows the variants of the current item, so it changes as the item grid moves.
    m_ui->GDerivacao->setDataSource(&m_dados->dsItemDerivacao());
    m_ui->GDerivacao->CreateColumns({ { u"QT_DERIVACAO"_s, u"Quantidade"_s, 70 },
                                      { u"SIGLA"_s, u"Sigla"_s, 60 },
                                      { u"CD_DERIVACAO"_s, u"Cód. Derivação"_s, 90 } });
    m_ui->GDerivacao->setEditingEnabled(false);
    m_ui->GDerivacao->setAllowSelectRecords(false);

    m_ui->GEndereco->setDataSource(&m_enderecos.dsEndereco());
    m_ui->GEndereco->setKeyFieldNames(u"ID_ENDERECO"_s);
    // Ticking an address is one of the two ways to make it the delivery address.
    m_ui->GEndereco->setColumnSelectedRecord(m_ui->GEndereco->CreateColumn());
    m_ui->GEndereco->CreateColumns({ { u"TP_STATUS"_s, u"Status"_s, 60 },
                                     { u"DS_TPLOGRADOURO"_s, u"Tipo Logradouro"_s, 90 },
                                     { u"DS_LOGRADOURO"_s, u"Logradouro"_s, 200 },
                                     { u"NR_LOGRADOURO"_s, u"№"_s, 50 },
                                     { u"COMPLEMENTO"_s, u"Complemento"_s, 100 },
                                     { u"CEP"_s, u"CEP"_s, 70 },
                                     { u"DS_CIDADE"_s, u"Cidade"_s, 120 },
                                     { u"BAIRRO"_s, u"Bairro"_s, 100 },
                                     { u"INSC_ESTADUAL"_s, u"Insc. Estadual"_s, 90 } });
    m_ui->GEndereco->setEditingEnabled(false);
    m_ui->GEndereco->setAllowSelectRecords(true);

    m_ui->GTelefone->setDataSource(&m_enderecos.dsTelefone());
    m_ui->GTelefone->CreateColumns(
        { { u"TP_TELEFONE"_s, u"Tipo"_s, 100 }, { u"NUMERO"_s, u"№"_s, 140 }, { u"TP_STATUS"_s, u"Status"_s, 70 } });
    m_ui->GEmail->setDataSource(&m_enderecos.dsEmail());
    m_ui->GEmail->CreateColumns({ { u"TP_FINALIDADE"_s, u"Finalidade"_s, 120 },
                                  { u"DS_EMAIL"_s, u"E-mail"_s, 240 },
                                  { u"TP_STATUS"_s, u"Status"_s, 70 } });
    // This grade is a new variable for the two contact grids and hides the item grid's pointer
    // from above.
    for (TQNcxGridDBTableView *grade : { m_ui->GTelefone, m_ui->GEmail }) {
        grade->setEditingEnabled(false);
        grade->setAllowSelectRecords(false);
    }
}

void TFAtendimentoPedido::ligarControles()
{
    // The lambdas below refer to the call's dataset itself, not to this local name, so they remain
    // valid after the method returns and as long as that dataset lives.
    QueryDataSet &pedido = m_dados->TPedido();
    // The header's bound edits; the combos and the check box are written here.
    TQNDataBinding::BindChildren(*m_ui->pnlCabecalho, &m_dados->dsPedido());
    // The first page is chosen before the signal is connected, so the page handler does not run
    // while the form is still being built.
    m_ui->nbPedido->setCurrentRow(0);
    // The stacked page is still the old one when the handler starts, so the first paginaEntrega()
    // tells which page is being left; after setCurrentIndex() the same call tells which one was
    // entered. The missing phone is only a warning and does not hold the user on the page. Moving
    // these lines across setCurrentIndex() would warn on entering instead.
    connect(m_ui->nbPedido, &QListWidget::currentRowChanged, this, [this, &pedido](int pagina) {
        // Leaving the addresses: the delivery address wants a phone.
        if (paginaEntrega() && pedidoEmEdicao() && inteiroCampo(pedido, u"ID_ENDERECO_LOCAL_ENTREGA") != 0
            && m_enderecos.enderecoSemTelefone())
            context().Mensagem(AtendimentoAssistenciaRegras::MensagemFaltaTelefone(), mtWarning);
        m_ui->pgPedido->setCurrentIndex(pagina);
        runShowingErrors([this] {
            // Entering the delivery page reads the addresses again, and their afterOpen puts the
            // tick back on the delivery address.
            if (paginaEntrega())
                m_enderecos.ReabrirEnderecos();
            templateControl->EnableActions();
        });
    });
    // Ticking an address (the grid is on it) makes it the delivery address;
    // the tick shows what the order keeps, whatever was clicked.
    connect(m_ui->GEndereco, &GridTableView::recordSelected, this, [this] {
        runShowingErrors([this] {
            // Outside an edit the click must not change the order, so the tick is just put back
            // where it belongs.
            if (pedidoEmEdicao())
                actDefinirEnderecoExecute();
            else
                mostrarEnderecoEntrega();
        });
    });
    // Unticking does not clear the delivery address; the tick comes back.
    connect(m_ui->GEndereco, &GridTableView::recordUnselected, this, [this] { mostrarEnderecoEntrega(); });
    connect(&m_enderecos.TEndereco(), &DataSet::afterOpen, this, [this] { mostrarEnderecoEntrega(); });
    // activated is emitted for a choice made by the user only, so refilling the combos in
    // mostrarCabecalho does not write to the order.
    connect(m_ui->dbTipoCob, &QComboBox::activated, this, [this] { runShowingErrors([this] { escolherCobranca(); }); });
    connect(m_ui->dbCodPag, &QComboBox::activated, this, [this] { runShowingErrors([this] { escolherCondicao(); }); });
    // Unlike activated, toggled also fires when the code calls setChecked(). Without the
    // m_preenchendo test, showing an order would write the field back to it.
    connect(m_ui->chkRetirar, &QCheckBox::toggled, this, [this, &pedido](bool marcado) {
        if (!m_preenchendo && pedidoEmEdicao())
            pedido.fieldByName(u"BO_CLIENTE_RETIRAR_PRODUTO").setAsString(marcado ? u"S"_s : u"N"_s);
    });
    connect(m_ui->btnBNDES, &QPushButton::clicked, this, [this, &pedido] {
        // The dialog is optional; without it the button does nothing.
        if (m_dialogos.DadosBNDES)
            runShowingErrors([this, &pedido] {
                // The brand's condition is the order's now.
                if (m_dialogos.DadosBNDES(&pedido, this))
                    mostrarCabecalho();
                templateControl->EnableActions();
            });
    });
    // The module's reads: the header and what is enabled follow them.
    connect(m_dados, &TAtendimentoPedidoDados::cabecalhoAlterado, this, &TFAtendimentoPedido::mostrarCabecalho);
    connect(m_dados, &TAtendimentoPedidoDados::dadosAlterados, this, [this] { templateControl->EnableActions(); });
    connect(m_dados, &TAtendimentoPedidoDados::falha, this,
            [this](const Exception &erro) { context().ShowError(erro, mtWarning); });
}

// Puts the one tick on the order's delivery address. insertCurrent() ticks the row the dataset
// stands on, so the method may have to move there and back: with the cursor on address 3 and
// delivery address 5, it goes to 5, ticks it and returns to 3. If the cursor is already on 5
// nothing moves. With no delivery address, or one that is not in the list, no row is ticked.
void TFAtendimentoPedido::mostrarEnderecoEntrega()
{
    GridSelection *marcas = m_ui->GEndereco->selection();
    marcas->clear();
    QueryDataSet &enderecos = m_enderecos.TEndereco();
    const qint64 entrega = inteiroCampo(m_dados->TPedido(), u"ID_ENDERECO_LOCAL_ENTREGA");
    if (entrega != 0 && temLinhas(enderecos)) {
        const QVariant atual = enderecos.fieldByName(u"ID_ENDERECO").value();
        if (atual.toLongLong() == entrega) {
            marcas->insertCurrent();
        } else if (enderecos.locate(u"ID_ENDERECO", QVariant(entrega))) {
            marcas->insertCurrent();
            enderecos.locate(u"ID_ENDERECO", atual);
        }
    }
    // The ticks were changed directly in the selection object, so the grid is asked to repaint.
    m_ui->GEndereco->viewport()->update();
}

bool TFAtendimentoPedido::paginaEntrega() const
{
    // Compared by widget and not by index, so the answer does not depend on the order of the
    // pages.
    return m_ui->pgPedido->currentWidget() == m_ui->tabEntrega;
}

bool TFAtendimentoPedido::pedidoEmEdicao() const
{
    return m_dados->pedidoEmEdicao();
}

// Closed once the running action has returned; the MDI frame with it.
void TFAtendimentoPedido::fechar()
{
    // Saving and cancelling call this from inside an action of this same window, so closing at
    // once could destroy the form under the running handler. The queued call waits for the event
    // loop, and with this as its context it is dropped if the form is gone by then.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Inside an MDI area the frame is the parent and has to be closed; closing the form
            // alone would leave an empty frame behind.
            QWidget *janela = qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : this;
            janela->close();
        },
        Qt::QueuedConnection);
}

void TFAtendimentoPedido::setVisualizar(std::function<void(const report::ReportDocument &)> visualizar)
{
    // When set, actPrintExecute hands the finished document to this function and does not open the
    // preview.
    m_visualizar = std::move(visualizar);
}

// --- Opening ------------------------------------------------------------------

bool TFAtendimentoPedido::NovoPedido()
{
    // The order has to exist before the modality dialog, which writes to its row.
    // CarregarNovoPedido() comes only after the dialog, because what it loads for the order
    // depends on the modality chosen. A missing dialog counts as a cancelled one: the new order is
    // given up and false tells the caller that there is nothing to show.
    m_dados->IniciarNovoPedido();
    if (!m_dialogos.Modalidade || !m_dialogos.Modalidade(&m_dados->TPedido(), this)) {
        // No order: nothing left to save or cancel, the screen closes without a question.
        m_dados->DesistirNovoPedido();
        templateControl->EnableActions();
        return false;
    }
    m_dados->CarregarNovoPedido();
    actAdd->trigger();
    // The modality is known now: the charge type and condition follow it.
    templateControl->EnableActions();
    focusFirstField();
    return true;
}

void TFAtendimentoPedido::EditarPedido(qint64 id)
{
    m_dados->EditarPedido(id);
    actEdit->trigger();
    templateControl->EnableActions();
    focusFirstField();
}

void TFAtendimentoPedido::VisualizarPedido(qint64 id)
{
    m_dados->VisualizarPedido(id);
}

TFAtendimentoPedido *TFAtendimentoPedido::AbrirVisualizarPedido(const TScreenContext &context, IChamadaPedido &chamada,
                                                                qint64 idPedido, QWidget *parent)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor on the normal return and when loading throws.
    const auto cursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    // The dialogs are left empty for a viewing window, so the actions that need one stay disabled.
    auto *tela = new TFAtendimentoPedido(context, chamada, {}, parent);
    try {
        tela->VisualizarPedido(idPedido);
    } catch (...) {
        // The caller gets no pointer when loading fails, so the half-opened window is deleted here
        // before the error goes on.
        delete tela;
        throw;
    }
    return tela;
}

// The header's names, combos and card button from the order row.
void TFAtendimentoPedido::mostrarCabecalho()
{
    QueryDataSet &pedido = m_dados->TPedido();
    // While this flag is set, the check box and combo handlers leave the order alone. The guard
    // clears it even if a field read throws; otherwise the user's later choices would be ignored.
    m_preenchendo = true;
    const auto fim = qScopeGuard([this] { m_preenchendo = false; });
    m_ui->edRazaoSocial->setText(textoCampo(m_dados->TClienteRegiao(), u"RAZAO_SOCIAL"));
    m_ui->edFantasia->setText(textoCampo(m_dados->TClienteRegiao(), u"FANTASIA"));
    m_ui->edModalidade->setText(m_dados->NomeModalidade());
    m_ui->chkRetirar->setChecked(textoCampo(pedido, u"BO_CLIENTE_RETIRAR_PRODUTO") == u"S");

    // Refills a combo with name and key of each list row and selects the order's value. A list
    // that is not open leaves the combo empty. For a value that is not in the list findData()
    // gives -1, and index -1 shows no choice. The walk leaves the list's cursor past its last row.
    const auto preencher
        = [](QComboBox &combo, DataSet &lista, QStringView chave, QStringView nome, const QVariant &atual) {
              combo.clear();
              if (!lista.isActive())
                  return;
              lista.first();
              while (!lista.eof()) {
                  combo.addItem(lista.fieldByName(nome).asString(), lista.fieldByName(chave).value());
                  lista.next();
              }
              combo.setCurrentIndex(combo.findData(atual));
          };
    preencher(*m_ui->dbTipoCob, m_dados->TTipoCobranca(), u"TIPOCOB", u"DS_TIPOCOBRANCA",
              QVariant(inteiroCampo(pedido, u"TIPOCOB")));
    preencher(*m_ui->dbCodPag, m_dados->TCondicaoPagamento(), u"CD_CONDICAO_PGTO", u"DS_CONDICAO_PGTO",
              QVariant(textoCampo(pedido, u"CD_CONDICAO_PGTO")));
    m_ui->btnBNDES->setVisible(m_dados->cobrancaBndes());
}

// The label's object name says which total it shows: "tot" followed by the field name, so a label
// named totVL_IPI shows VL_IPI. A label added to the panel in the form needs no code here, but the
// rest of its name must be a field of TValoresPedido. Without a row the totals read as zero.
void TFAtendimentoPedido::mostrarTotais()
{
    DataSet &valores = m_dados->TValoresPedido();
    for (QLabel *total : m_ui->pnlTotais->findChildren<QLabel *>()) {
        if (!total->objectName().startsWith(u"tot"))
            continue;
        const QString campo = total->objectName().mid(3);
        const double valor = temLinhas(valores) ? valores.fieldByName(campo).asFloat() : 0.0;
        total->setText(FormatFloat(MoneyFormat, valor));
    }
}

void TFAtendimentoPedido::escolherCobranca()
{
    if (!pedidoEmEdicao() || m_preenchendo)
        return;
    m_dados->TPedido().fieldByName(u"TIPOCOB").setValue(m_ui->dbTipoCob->currentData());
    // The header is filled again because the condition shown and the BNDES button depend on the
    // charge type; choosing a condition needs no such refill.
    mostrarCabecalho();
    templateControl->EnableActions();
}

void TFAtendimentoPedido::escolherCondicao()
{
    if (!pedidoEmEdicao() || m_preenchendo)
        return;
    m_dados->TPedido().fieldByName(u"CD_CONDICAO_PGTO").setValue(m_ui->dbCodPag->currentData());
    templateControl->EnableActions();
}

// --- Base handlers --------------------------------------------------------------

void TFAtendimentoPedido::FormCreate()
{
    TFStandardTemplateForm::FormCreate();
    m_ui->btnBNDES->hide();
    m_ui->pgPedido->setCurrentWidget(m_ui->tabItens);
    // The print permission is read once and kept, since the enabled state is worked out after
    // almost any action. It must come before EnableActions() below, which uses it.
    runShowingErrors([this] { m_imprimirPermitido = m_dados->ImpressaoPermitida(); });
    templateControl->EnableActions();
}

void TFAtendimentoPedido::FormClose(QCloseEvent &event)
{
    // An open edit belongs to the call's savepoint and must end by saving or cancelling. Ignoring
    // the event keeps the window; salvar() and actCancelExecute() therefore end the edit before
    // they call fechar().
    if (pedidoEmEdicao()) {
        context().Mensagem(u"Grave ou cancele o pedido."_s, mtWarning);
        event.ignore();
        return;
    }
    TFStandardTemplateForm::FormClose(event);
}

void TFAtendimentoPedido::templateControlEnableActions()
{
    // The base goes first and sets its defaults; the lines below then override them, so the order
    // matters.
    TFStandardTemplateForm::templateControlEnableActions();
    // The printout reads the stored order: a new one prints once saved.
    actPrint->setEnabled(m_imprimirPermitido && m_dados->TPedido().state() != DataSetState::Insert);
    const bool emEdicao = pedidoEmEdicao();
    actSave->setEnabled(emEdicao);
    actCancel->setEnabled(emEdicao);
    // The call screen starts and removes orders, so these three stay disabled and their bar hidden
    // in this window.
    actAdd->setEnabled(false);
    actEdit->setEnabled(false);
    actRemove->setEnabled(false);
    HideToolBar(toolBarActionEdit);
    ShowToolBar(toolBarPrint);

    TEstadoPedido estado = m_dados->EstadoPedido();
    // The module knows the order's state but not the page on show, so the form adds that before
    // Habilitar decides.
    estado.paginaItens = m_ui->pgPedido->currentWidget() == m_ui->tabItens;
    const THabilitacao h = Habilitar(estado);

    ShowHideToolbar(barEmail, h.barraEmail);
    actEnviarPedido->setEnabled(h.enviarPedido);
    for (ui::Bar *barra : { barProdutos, barAutorizacao, barDesconto })
        ShowHideToolbar(barra, h.barrasItens);
    // The actions that open a dialog are enabled only when that dialog was supplied. The handlers
    // rely on this: adicionarItem and editarEndereco call theirs without testing it, so do not
    // drop the bool() tests here.
    actAdicionarProduto->setEnabled(emEdicao && bool(m_dialogos.ProdutosPedido));
    actAutorizacao->setEnabled(emEdicao);
    actEditarProduto->setEnabled(emEdicao && h.acoesItem && bool(m_dialogos.ProdutosPedido));
    actExcluirProduto->setEnabled(emEdicao && h.acoesItem);
    actDesconto->setEnabled(emEdicao && h.acoesItem && bool(m_dialogos.DescontoAcrescimo));
    actPrecoOriginal->setEnabled(emEdicao && h.acoesItem);
    m_ui->dbTipoCob->setEnabled(emEdicao && h.cobranca);
    m_ui->dbCodPag->setEnabled(emEdicao && h.cobranca);
    // Clears the display only. A programmatic index change does not emit activated, so TIPOCOB and
    // CD_CONDICAO_PGTO in the order keep their values.
    if (!h.cobranca) {
        m_ui->dbTipoCob->setCurrentIndex(-1);
        m_ui->dbCodPag->setCurrentIndex(-1);
    }
    ShowHideToolbar(barEndereco, h.barrasEndereco);
    actAdicionarEndereco->setEnabled(h.adicionarEndereco && bool(m_dialogos.LocalEntrega));
    actEditarEndereco->setEnabled(h.acoesEndereco && bool(m_dialogos.LocalEntrega));
    actExcluirEndereco->setEnabled(h.acoesEndereco);
    actDefinirEndereco->setEnabled(h.acoesEndereco);
    ShowHideToolbar(barTelefoneEndereco, h.barrasEndereco);
    ShowHideToolbar(barEmailEndereco, h.barrasEndereco);
    actAdicionarTelefoneEndereco->setEnabled(h.adicionarContato && bool(m_dialogos.Telefone));
    actEditarTelefoneEndereco->setEnabled(h.acoesTelefone && bool(m_dialogos.Telefone));
    actExcluirTelefoneEndereco->setEnabled(h.acoesTelefone);
    actAdicionarEmailEndereco->setEnabled(h.adicionarContato && bool(m_dialogos.Email));
    actEditarEmailEndereco->setEnabled(h.acoesEmail && bool(m_dialogos.Email));
    actExcluirEmailEndereco->setEnabled(h.acoesEmail);
    // The totals are rewritten here because the handlers that change items end by asking for the
    // enabled state.
    mostrarTotais();
}

// The order is already in insert or edit on the call screen's dataset.
void TFAtendimentoPedido::actAddExecute()
{
    templateControl->EnableActions();
}

void TFAtendimentoPedido::actEditExecute()
{
    templateControl->EnableActions();
}

void TFAtendimentoPedido::actCancelExecute()
{
    if (!context().Confirm(u"Cancelar as alterações no pedido?"_s, mbNo))
        return;
    // Cancelling ends the edit first; only then may the call reread its lists and the window
    // close, since FormClose refuses while the order is in edit.
    m_dados->Cancelar();
    templateControl->EnableActions();
    m_dados->chamada().RecarregarAtendimento();
    fechar();
}

void TFAtendimentoPedido::actSaveExecute()
{
    salvar();
}

// --- Items ----------------------------------------------------------------------

bool TFAtendimentoPedido::adicionarItem()
{
    // The item is created before the dialog, which works on it through m_dados. If no price table
    // is valid, && skips the dialog and the item is cancelled too. The true passed to CancelarItem
    // marks a newly added item; actEditarProdutoExecute passes false for an existing one. The
    // result keeps the loop in actAdicionarProdutoExecute going.
    m_dados->NovoItem();
    const bool aceito = abrirTabelasPreco() && m_dialogos.ProdutosPedido(*m_dados, this);
    if (aceito)
        m_dados->ItemGravado();
    else
        m_dados->CancelarItem(true);
    return aceito;
}

// The price tables valid today for the item dialog; false, said, when none is.
bool TFAtendimentoPedido::abrirTabelasPreco()
{
    if (m_dados->AbrirTabelasPreco())
        return true;
    context().Mensagem(SemTabelaVigente, mtWarning);
    return false;
}

void TFAtendimentoPedido::actAdicionarProdutoExecute()
{
    QueryDataSet &dados = m_dados->TPedido();
    // Only these four values of the order are handed to FaltaCobranca. If that check ever reads
    // another field of TPedidoSalvar, it has to be filled in here as well.
    TPedidoSalvar pedido;
    pedido.modalidadeVenda = m_dados->modalidadeVenda();
    pedido.TIPOCOB = inteiroCampo(dados, u"TIPOCOB");
    pedido.CD_CONDICAO_PGTO = textoCampo(dados, u"CD_CONDICAO_PGTO");
    pedido.NR_PROTOCOLO = textoCampo(dados, u"NR_PROTOCOLO");
    if (FaltaCobranca(pedido)) {
        context().Mensagem(u"Tipo de cobrança e/ou condição de pagamento deve ser informado"_s, mtWarning);
        return;
    }
    // Written once for the whole series of items, not per item.
    m_dados->log(u"Adicionou produto"_s);
    // One item after another until the dialog is cancelled.
    while (adicionarItem()) { }
    templateControl->EnableActions();
}

void TFAtendimentoPedido::actEditarProdutoExecute()
{
    if (!temLinhas(m_dados->TPedidoItem()))
        return;
    m_dados->EditarItem();
    m_dados->log(u"Editou produto item ID "_s
                 + QString::number(inteiroCampo(m_dados->TPedidoItem(), u"ID_PEDIDO_ITEM")));
    // As with a new item, a missing price table ends in the same cancel as a dialog that was not
    // accepted.
    if (abrirTabelasPreco() && m_dialogos.ProdutosPedido(*m_dados, this))
        m_dados->ItemGravado();
    else
        m_dados->CancelarItem(false);
    templateControl->EnableActions();
}

void TFAtendimentoPedido::actExcluirProdutoExecute()
{
    if (temLinhas(m_dados->TPedidoItem()) && context().Confirm(u"Excluir o item selecionado?"_s, mbNo)) {
        // Logged before the removal, while the item's key can still be read from the current row.
        m_dados->log(u"Excluir o produto item ID "_s
                     + QString::number(inteiroCampo(m_dados->TPedidoItem(), u"ID_PEDIDO_ITEM")));
        m_dados->ExcluirItem();
        // The ticks are dropped so that none is left pointing at the removed item.
        m_ui->GPedidoItem->UnSelectAllRecords();
        m_dados->ItemGravado();
    }
    templateControl->EnableActions();
}

// Collects the keys by moving the item dataset to each ticked record, so the cursor ends on the
// last one: with 11 and 14 ticked it returns both keys and stands on 14. Although const, it
// therefore scrolls a dataset that the grids share; callers that want to spare the reads per item
// switch on setEmLote first.
QList<qint64> TFAtendimentoPedido::itensSelecionados() const
{
    QList<qint64> ids;
    for (const TQNSelectedRecordPtr &marcado : m_ui->GPedidoItem->GetSelectedRecords()) {
        m_ui->GPedidoItem->GotoSelectedRecord(marcado);
        ids << m_dados->TPedidoItem().fieldByName(u"ID_PEDIDO_ITEM").asLargeInt();
    }
    return ids;
}

void TFAtendimentoPedido::actAutorizacaoExecute()
{
    TFAutorizacao autorizacao(&m_dados->dsPedido(), this);
    // The result is not looked at: the dialog works on the order's own data source, and the state
    // is read again whichever way it ends.
    autorizacao.exec();
    templateControl->EnableActions();
}

void TFAtendimentoPedido::actDescontoExecute()
{
    // The keys are gathered before the dialog opens, so it works on a fixed list and not on the
    // ticks.
    const QList<qint64> selecionados = itensSelecionados();
    if (selecionados.isEmpty()) {
        context().Mensagem(u"Selecione o(s) produto(s) que deseja aplicar o desconto."_s, mtWarning);
        return;
    }
    // Applied to every item: the ticks go; stopped at an item, refused or
    // cancelled, they stay for another try.
    if (m_dialogos.DescontoAcrescimo(*m_dados, selecionados, this))
        m_ui->GPedidoItem->UnSelectAllRecords();
    m_dados->log(u"Abriu tela desconto"_s);
    // Runs whether or not the discount reached the last item, unlike the ticks, which go only when
    // it did.
    m_dados->ItemGravado();
}

void TFAtendimentoPedido::actPrecoOriginalExecute()
{
    if (m_ui->GPedidoItem->GetSelectedCount() == 0) {
        context().Mensagem(u"Selecione o(s) produto(s) que deseja voltar o preço original."_s, mtWarning);
        return;
    }
    if (!context().Confirm(u"Voltar os preços dos Produtos selecionados para os originais da tabela ?"_s, mbNo))
        return;
    // The ticked items found without a variant read per item.
    m_dados->setEmLote(true);
    QList<qint64> selecionados;
    {
        // The batch mode covers just the collection of the keys. The guard switches it off at the
        // end of this block, also after an error, so VoltarPrecoOriginal below runs with the
        // normal reads.
        const auto fim = qScopeGuard([this] { m_dados->setEmLote(false); });
        selecionados = itensSelecionados();
    }
    m_dados->VoltarPrecoOriginal(selecionados);
    m_ui->GPedidoItem->UnSelectAllRecords();
    templateControl->EnableActions();
}

// --- Delivery addresses -----------------------------------------------------------

// An address in its dialog: OK posts it, anything else cancels it.
void TFAtendimentoPedido::editarEndereco(bool novo)
{
    QueryDataSet &endereco = m_enderecos.TEndereco();
    if (novo)
        endereco.append();
    else
        endereco.edit();
    // The address dialog may have posted it itself.
    if (m_dialogos.LocalEntrega(*m_dados, this)) {
        if (endereco.isEditing())
            endereco.post();
    } else {
        endereco.cancel();
    }
    // The dialog may have left the ticks out of step with the order, for instance after an address
    // was added, so they are set again.
    mostrarEnderecoEntrega();
    templateControl->EnableActions();
}

void TFAtendimentoPedido::actAdicionarEnderecoExecute()
{
    editarEndereco(true);
}

void TFAtendimentoPedido::actEditarEnderecoExecute()
{
    if (temLinhas(m_enderecos.TEndereco()))
        editarEndereco(false);
}

void TFAtendimentoPedido::actExcluirEnderecoExecute()
{
    if (!temLinhas(m_enderecos.TEndereco()))
        return;
    // Asked before the confirmation, so the user is not made to confirm a removal that will be
    // refused anyway.
    if (const auto recusa = m_enderecos.RecusaExcluirEndereco()) {
        context().Mensagem(*recusa, mtWarning);
        return;
    }
    if (!context().Confirm(u"Excluir o Endereço selecionado?"_s, mbNo))
        return;
    // The delivery address is remembered because the removal may clear it. With delivery address
    // 5, removing 5 makes the field read 0 afterwards and the notice appears; removing 3 leaves it
    // at 5 and nothing is said.
    const qint64 entrega = inteiroCampo(m_dados->TPedido(), u"ID_ENDERECO_LOCAL_ENTREGA");
    // The removal itself can still refuse, after the user has confirmed.
    if (const auto recusa = m_enderecos.ExcluirEndereco()) {
        context().Mensagem(*recusa, mtWarning);
        return;
    }
    mostrarEnderecoEntrega();
    if (entrega != 0 && inteiroCampo(m_dados->TPedido(), u"ID_ENDERECO_LOCAL_ENTREGA") == 0)
        context().Mensagem(EnderecoEntregaExcluido, mtInformation);
    templateControl->EnableActions();
}

void TFAtendimentoPedido::actDefinirEnderecoExecute()
{
    if (!temLinhas(m_enderecos.TEndereco()) || !pedidoEmEdicao())
        return;
    // Takes the address the grid stands on, whether the call came from the action or from a tick.
    // The cursor is on the same row afterwards, so the street named in the message is the one just
    // set.
    m_enderecos.DefinirEndereco();
    mostrarEnderecoEntrega();
    context().Mensagem(u"O endereço "_s + m_enderecos.TEndereco().fieldByName(u"DS_LOGRADOURO").asString()
                           + u" foi definido como o de entrega do pedido."_s,
                       mtInformation);
}

// A phone or an e-mail of the current address in its dialog: OK posts it
// (the dialog writes an edited row's change mask), anything else cancels it.
void TFAtendimentoPedido::editarContato(QueryDataSet &linhas, bool novo)
{
    if (!paginaEntrega() || (!novo && !temLinhas(linhas)))
        return;
    if (novo) {
        // The contacts are read again only before an append. Doing it before an edit would move
        // the cursor off the row the user chose.
        m_enderecos.ReabrirContatos();
        linhas.append();
    } else {
        linhas.edit();
    }
    // The dataset decides the dialog: the phones get the phone dialog and anything else the e-mail
    // one, so a third kind of contact would need its own case here.
    const auto &dialogo = &linhas == &m_enderecos.TEnderecoTelefone() ? m_dialogos.Telefone : m_dialogos.Email;
    // A missing dialog is treated like a cancelled one, so the row just appended or opened does
    // not stay in edit.
    if (dialogo && dialogo(&linhas, this))
        linhas.post();
    else
        linhas.cancel();
    templateControl->EnableActions();
}

void TFAtendimentoPedido::actAdicionarTelefoneEnderecoExecute()
{
    editarContato(m_enderecos.TEnderecoTelefone(), true);
}

void TFAtendimentoPedido::actEditarTelefoneEnderecoExecute()
{
    editarContato(m_enderecos.TEnderecoTelefone(), false);
}

void TFAtendimentoPedido::actExcluirTelefoneEnderecoExecute()
{
    if (paginaEntrega() && temLinhas(m_enderecos.TEnderecoTelefone())
        && context().Confirm(u"Excluir o(s) Telefone(s) selecionado(s)?"_s, mbNo))
        m_enderecos.TEnderecoTelefone().deleteRecord();
    templateControl->EnableActions();
}

void TFAtendimentoPedido::actAdicionarEmailEnderecoExecute()
{
    editarContato(m_enderecos.TEnderecoEmail(), true);
}

void TFAtendimentoPedido::actEditarEmailEnderecoExecute()
{
    editarContato(m_enderecos.TEnderecoEmail(), false);
}

void TFAtendimentoPedido::actExcluirEmailEnderecoExecute()
{
    if (paginaEntrega() && temLinhas(m_enderecos.TEnderecoEmail())
        && context().Confirm(u"Excluir o(s) E-mail(s) selecionado(s)?"_s, mbNo))
        m_enderecos.TEnderecoEmail().deleteRecord();
    templateControl->EnableActions();
}

// --- Save ---------------------------------------------------------------------------

// The module saves; the questions, the notices and the split's condition
// dialogs are this screen's.
void TFAtendimentoPedido::salvar()
{
    TPassosSalvarPedido passos;
    passos.Confirmar = [this](const QString &pergunta) { return context().Confirm(pergunta, mbYes); };
    passos.Avisar = [this](const QString &texto) { context().Mensagem(texto, mtWarning); };
    passos.Informar = [this](const QString &texto) { context().Mensagem(texto, mtInformation); };
    // The step is set only when its dialog exists. Setting it regardless would hide from the
    // module that there is no dialog and would end in a call to an empty function.
    if (m_dialogos.CondicaoPagamentoARMARIO)
        passos.CondicaoARMARIO = [this](QueryDataSet &pedido, QueryDataSet &condicoes) {
            return m_dialogos.CondicaoPagamentoARMARIO(&pedido, &condicoes, this);
        };
    if (m_dialogos.CondicaoPagamentoOUTROS)
        passos.CondicaoOUTROS = [this](QueryDataSet &pedido, QueryDataSet &condicoes) {
            return m_dialogos.CondicaoPagamentoOUTROS(&pedido, &condicoes, this);
        };
    // The rules say whether to ask before saving. After a successful save the flag is set back to
    // true, so switching the question off lasts for one save.
    passos.perguntarGravar = rules().ShowSaveMessage();
    // The result only decides about the flag and the enabled state. Whether the window closes
    // depends on the order's state below: a failed save that left the order in edit keeps the
    // window open.
    if (m_dados->Salvar(passos)) {
        rules().setShowSaveMessage(true);
        templateControl->EnableActions();
    }
    if (pedidoEmEdicao())
        return; // the close would be refused: the order stays here to be saved or cancelled
    m_dados->chamada().RecarregarAtendimento();
    fechar();
}

// --- E-mail copy and printout --------------------------------------------------------

void TFAtendimentoPedido::actEnviarPedidoExecute()
{
    // The copy is not sent while changes are pending in the editor.
    if (pedidoEmEdicao())
        return;
    try {
        const QString texto = m_dados->EnviarCopia();
        // The returned text is both message and result: only the one equal to Adicionado is shown
        // as information, any other as a warning.
        context().Mensagem(texto, texto == VisualizarPedidoRegras::Adicionado ? mtInformation : mtWarning);
    } catch (const Exception &erro) {
        context().ShowError(erro, mtWarning);
    }
}

report::ReportDocument TFAtendimentoPedido::PrepararRelatorio()
{
    // This goes first because it prepares the datasets passed to the report below. Its result
    // tells whether there is a delivery address to print; without one the report gets a null
    // pointer in place of the addresses.
    const bool comEntrega = m_dados->PrepararRelatorio();
    // The company name is read on the first printout and kept for the later ones of this window.
    if (!m_nomeEmpresa)
        m_nomeEmpresa
            = AtendimentoPedidoRelatorio::NomeEmpresa(context().transaction(), m_dados->chamada().IdEmpresaLogado());
    // The report walks the items: no derivation read and no grid repaint per item.
    m_dados->setEmLote(true);
    // The guard is released only after the return expression has been evaluated, so the whole walk
    // through the items runs in batch mode.
    const auto fim = qScopeGuard([this] { m_dados->setEmLote(false); });
    return report::prepareReport(AtendimentoPedidoRelatorio::RelatorioPedido(
        m_dados->TConsultaPedido(), m_dados->TClienteRegiao(), m_dados->TPedidoItem(),
        comEntrega ? &m_enderecos.TEndereco() : nullptr, m_dados->TValoresPedido(), *m_nomeEmpresa));
}

void TFAtendimentoPedido::actPrintExecute()
{
    const report::ReportDocument documento = PrepararRelatorio();
    if (m_visualizar) {
        m_visualizar(documento);
        return;
    }
    // Source and model live on the stack, so the preview may use them only until previewReport
    // returns. The model refers to the source and must be declared after it, so that it is
    // destroyed first.
    DataSource fonte(&m_dados->TPedidoItem());
    DataSetModel modelo(&fonte);
    // A false result is answered with the document's own message for a report without data.
    if (!report::previewReport(documento, this, &modelo))
        context().Mensagem(documento.noDataMessage(), mtInformation);
}
