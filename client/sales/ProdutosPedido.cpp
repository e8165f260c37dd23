/*
 * Runs the dialog for one order item as a layer over TItemPedidoDados: the widgets collect input,
 * and the module looks up, prices, checks and posts. Table, price and order-item edits are bound
 * to the item row, while reference, description, variant and quantity are filled and read by hand.
 * A product comes from a typed reference through dbIdProdutoExit or from the list through
 * bCodClienteClick, and m_escolhidoLista tells the former to leave a listed product alone. OK
 * syncs the row, verifies, reads the product again when needed, then posts; a refusal keeps the
 * dialog open.
 */
#include "client/sales/ProdutosPedido.h"

#include "client/backoffice/DialogoRegistro.h"
#include "client/sales/ProdutosPedidoRegras.h"
#include "client/sales/ProdutosTabela.h"
#include "platform/data/DataSource.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/edits/QNDBEdit.h"
#include "qn/controls/edits/QNDBLookupComboBox.h"
#include "qn/controls/edits/QNDBNumber.h"
#include "qn/controls/edits/QNEdit.h"
#include "qn/controls/edits/QNExitCheck.h"
#include "qn/controls/edits/QNNumber.h"
#include "qn/utils/QNNamed.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QToolButton>

using namespace Qt::StringLiterals;

TFProdutosPedido::TFProdutosPedido(const TScreenContext &context, TItemPedidoDados &dados, QWidget *parent)
    : QDialog(parent)
    , dbRamoAtv(named(new TQNDBLookupComboBox(this), "dbRamoAtv"))
    , dbIdProduto(named(new TQNEdit(this), "dbIdProduto"))
    , bCodCliente(named(new QToolButton(this), "bCodCliente"))
    , dbDesProduto(named(new TQNEdit(this), "dbDesProduto"))
    , dbDerivacao(named(new TQNEdit(this), "dbDerivacao"))
    , dbQuantidade(named(new TQNNumber(this), "dbQuantidade"))
    , dbPrecoUnid(named(new TQNDBNumber(this), "dbPrecoUnid"))
    , dbRazSoc(named(new TQNDBEdit(this), "dbRazSoc"))
    , botoes(DialogoRegistro::Botoes(*this))
    , m_context(context)
    , m_dados(dados)
{
    setObjectName(u"FProdutosPedido"_s);
    setWindowTitle(u"Produtos do Pedido"_s);
    montarTela();

    connect(dbRamoAtv, &TQNDBLookupComboBox::activated, this, &TFProdutosPedido::dbRamoAtvExit);
    connect(bCodCliente, &QToolButton::clicked, this, &TFProdutosPedido::bCodClienteClick);
    connect(dbIdProduto, &TQNEdit::exited, this, &TFProdutosPedido::dbIdProdutoExit);
    // Any key typed into the reference makes it a typed product again.
    connect(dbIdProduto, &TQNEdit::changed, this, [this] {
        if (dbIdProduto->hasFocus() && !m_mostrandoProduto)
            m_escolhidoLista = false;
    });
    dbIdProduto->installEventFilter(this);
}

TFProdutosPedido::~TFProdutosPedido() = default;

void TFProdutosPedido::montarTela()
{
    dbRamoAtv->setDataSource(&m_dados.dsPedidoItem());
    dbRamoAtv->setDataField(u"ID_TABELA_PRECO"_s);
    dbRamoAtv->setLookupSource(&m_dados.dsTabelaPrecoCliente());
    dbRamoAtv->setLookupField(u"ID_TABELA_PRECO"_s);
    dbRamoAtv->setLookupDisplay(u"DESCRICAO;ID_TABELA_PRECO"_s);
    // Eighteen digits at most, so the toLongLong in dbIdProdutoExit cannot overflow:
    // 999999999999999999 is below the 64-bit limit of about 9.22e18. An empty text is valid too,
    // so the edit can be left blank.
    dbIdProduto->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,18}"_s), dbIdProduto));
    bCodCliente->setText(u"..."_s);
    bCodCliente->setToolTip(u"Consulta [F5]"_s);
    bCodCliente->setFocusPolicy(Qt::NoFocus); // Tab goes on to the quantity; F5 opens the search
    for (TQNEdit *somenteLeitura : { dbDesProduto, dbDerivacao }) {
        somenteLeitura->setReadOnly(true);
        somenteLeitura->setFocusPolicy(Qt::NoFocus);
    }
    dbQuantidade->setDecimalPlaces(2);
    dbQuantidade->setMaxValue(999999.99);
    // Above zero, within NUMERIC(13,2), a limit every step taking the price can hold.
    dbPrecoUnid->setMinValue(ProdutosPedidoRegras::PrecoMinimo);
    dbPrecoUnid->setMaxValue(ProdutosPedidoRegras::PrecoMaximo);
    dbPrecoUnid->setDataSource(&m_dados.dsPedidoItem());
    dbPrecoUnid->setDataField(u"VL_UNITARIO"_s);
    dbRazSoc->setDataSource(&m_dados.dsPedidoItem());
    dbRazSoc->setDataField(u"NR_ITEMORDEMCOMPRA"_s);
    dbRazSoc->setCharCase(ecUpperCase);

    auto *produto = new QHBoxLayout;
    produto->addWidget(dbIdProduto);
    produto->addWidget(bCodCliente);
    produto->addWidget(dbDesProduto, 1);
    auto *layout = new QFormLayout(this);
    layout->addRow(u"Tabela de preço"_s, dbRamoAtv);
    layout->addRow(u"Produto"_s, produto);
    layout->addRow(u"Derivação"_s, dbDerivacao);
    layout->addRow(u"Quantidade"_s, dbQuantidade);
    layout->addRow(u"Preço Und."_s, dbPrecoUnid);
    layout->addRow(u"Ord. Compra Item"_s, dbRazSoc);
    layout->addRow(botoes);
    resize(560, sizeHint().height());
}

bool TFProdutosPedido::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dbIdProduto && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F5) {
        bCodClienteClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// A show event can come more than once in a dialog's life; m_ativado lets only the first one load
// the item, so a later one does not overwrite what was typed.
void TFProdutosPedido::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_ativado) {
        m_ativado = true;
        FormActivate();
    }
}

// Fills the unbound edits only for a row in edit; one being appended leaves them blank. An error
// is reported and the dialog stays up, with the focus on the reference in either case.
void TFProdutosPedido::FormActivate()
{
    try {
        m_dados.Ativar();
        if (m_dados.TPedidoItem().state() == DataSetState::Edit) {
            mostrarProduto();
            // As stored, past the edit's range too, until typed over.
            dbQuantidade->ShowValue(m_dados.Quantidade());
        }
    } catch (const Exception &error) {
        m_context.ShowError(error);
    }
    dbIdProduto->setFocus();
}

void TFProdutosPedido::mostrarProduto()
{
    // setText raises changed, and the reference may hold the focus at that moment; without the
    // flag the handler in the constructor would take the shown text for typing and clear
    // m_escolhidoLista.
    m_mostrandoProduto = true;
    dbIdProduto->setText(m_dados.CodRef());
    m_mostrandoProduto = false;
    dbDesProduto->setText(m_dados.DsProduto());
    dbDerivacao->setText(m_dados.DsDerivacao());
}

void TFProdutosPedido::dbRamoAtvExit()
{
    try {
        m_dados.LembrarTabela();
        // The product shown is priced from the table now chosen.
        if (m_dados.TabelaMudou()) {
            // With the flag still up dbIdProdutoExit would return at once, and a product picked
            // from the list would keep the price of the former table.
            m_escolhidoLista = false;
            dbIdProdutoExit();
        }
    } catch (const Exception &error) {
        m_context.ShowError(error);
    }
}

void TFProdutosPedido::bCodClienteClick()
{
    try {
        if (const auto recusa = m_dados.RecusaTabela()) {
            m_context.Mensagem(*recusa, QNMessageDlg::mtWarning);
            return;
        }
        // Raised before the modal list opens: the reference edit can lose the focus to it, and its
        // exit would otherwise look up whatever half-typed reference it holds.
        m_escolhidoLista = true;
        m_dados.AbrirProdutosTabela();
        TFProdutosTabela lista(&m_dados.dsProdutosTabela(), this);
        // Accepting an empty list counts as a cancel, since there is no current row for
        // EscolherDaLista to take. Lowering the flag lets a typed reference be looked up again.
        if (lista.exec() != QDialog::Accepted || m_dados.TProdutosTabela().isEmpty()) {
            m_escolhidoLista = false;
            return;
        }
        m_dados.EscolherDaLista();
        mostrarProduto();
        dbIdProduto->setFocus();
    } catch (const Exception &error) {
        m_context.ShowError(error);
    }
}

// Looks up the typed reference and shows the product found. It runs on leaving the edit, after a
// change of table and from OK, so it reports its own refusals and errors rather than returning
// them.
void TFProdutosPedido::dbIdProdutoExit()
{
    if (m_escolhidoLista)
        return;
    try {
        const QString referencia = dbIdProduto->text().trimmed();
        if (!referencia.isEmpty() && referencia.toLongLong() != 0) {
            if (const auto recusa = m_dados.RecusaTabela()) {
                m_context.Mensagem(*recusa, QNMessageDlg::mtWarning);
                dbRamoAtv->setFocus();
                return;
            }
            if (const auto recusa = m_dados.ProcurarReferencia(referencia.toLongLong())) {
                m_context.Mensagem(*recusa, QNMessageDlg::mtWarning);
                dbIdProduto->setFocus();
                return;
            }
            mostrarProduto();
        }
        m_dados.ManterPrecoNegociado();
    } catch (const Exception &error) {
        m_context.ShowError(error);
    }
}

QWidget *TFProdutosPedido::controle(TItemPedidoDados::TRecusa::TCampo campo) const
{
    switch (campo) {
    case TItemPedidoDados::TRecusa::Tabela:
        return dbRamoAtv;
    case TItemPedidoDados::TRecusa::Produto:
        return dbIdProduto;
    case TItemPedidoDados::TRecusa::Quantidade:
        return dbQuantidade;
    case TItemPedidoDados::TRecusa::Preco:
        break;
    }
    return dbPrecoUnid;
}

// QDialog's own way to close with success is redirected, so the dialog cannot end Accepted before
// bOkClick has posted the item.
void TFProdutosPedido::accept()
{
    bOkClick();
}

// Esc and the window's close button reach QDialog through reject() too, so those ways out also
// cancel the rows.
void TFProdutosPedido::reject()
{
    bCancelaClick();
}

void TFProdutosPedido::bOkClick()
{
    const auto recusar = [this](const TItemPedidoDados::TRecusa &recusa) {
        m_context.Mensagem(recusa.texto, QNMessageDlg::mtWarning);
        controle(recusa.campo)->setFocus();
    };
    // A value an edit refused stops here, said once.
    if (!QNExitCheck::CheckBeforePost(*this))
        return;
    try {
        // What the focused edit holds reaches the row first.
        emit m_dados.dsPedidoItem().updateData(&m_dados.dsPedidoItem());
        // The quantity edit is not bound to the row, so the update above does not carry it; its
        // value goes to the module as an argument.
        const double quantidade = dbQuantidade->value();
        if (const auto recusa = m_dados.VerificarItem(quantidade))
            return recusar(*recusa);
        if (!m_dados.ProdutoLido() || m_dados.TabelaMudou()) {
            // An edited item shown again, or another table chosen after the
            // product: its row in the item's table by its reference.
            m_escolhidoLista = false;
            dbIdProdutoExit();
            // dbIdProdutoExit shows its own messages, so here the dialog just stays open.
            if (!m_dados.ProdutoLido())
                return;
        }
        if (const auto recusa = m_dados.GravarItem(quantidade))
            return recusar(*recusa);
    } catch (const Exception &error) {
        m_context.ShowError(error);
        return;
    }
    // The qualified call goes past the override; plain accept() would enter bOkClick again.
    QDialog::accept();
}

void TFProdutosPedido::bCancelaClick()
{
    try {
        m_dados.Cancelar();
    } catch (const Exception &error) {
        m_context.ShowError(error);
    }
    QDialog::reject();
}
