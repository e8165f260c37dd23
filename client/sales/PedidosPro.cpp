/*
 * Runs the dialog that enters one order line: the user picks a product and price table, sets
 * quantity and price, then splits the quantity into colours. Control starts in the signals and
 * filtered events wired by ligarControles; the handlers leave database work to m_dados and keep to
 * messages, focus and visibility. Both classes work on the same line and colour datasets owned by
 * the order form, so whether those are in edit decides what a handler may do. The line has to be
 * posted before a colour row opens, and OK closes only when the colours add up to the line's
 * quantity. Cancelling rolls the order back through m_dados.
 */
#include "client/sales/PedidosPro.h"

#include "client/sales/CoresConsulta.h"
#include "client/sales/PedidosEdicao.h"
#include "client/sales/ProdutosConsulta.h"
#include "client/sales/ProdutosFoto.h"
#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/edits/QNComboEdit.h"
#include "qn/controls/edits/QNDBLookupComboBox.h"
#include "qn/controls/edits/QNDBNumber.h"
#include "qn/controls/edits/QNDataBinding.h"
#include "qn/controls/edits/QNExitCheck.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNMontarUi.h"
#include "qn/utils/QNNamed.h"
#include "ui_PedidosPro.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLocale>
#include <QScopeGuard>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace QNMessageDlg;

namespace {

QString dataPedidosPro(const DataSet &dados, QStringView campo)
{
    return dados.fieldByName(campo).asDateTime().date().toString(DateDisplayFormat);
}

// "%10.2n": two decimals with thousands separators, right-aligned in ten.
QString formatoPrecoPedidosPro(double valor)
{
    return FormatNumber(u"%10.2n", valor);
}

} // namespace

// The data object is built in the initializer list because ligarControles binds the controls to
// its data sources. It is a child of the dialog, so Qt deletes it with the dialog.
TFPedidosPro::TFPedidosPro(IPedidoEdicao &pedido, const TScreenContext &principal, QWidget *parent)
    : QDialog(parent)
    , m_ui(montarUi<Ui::TFPedidosPro>(*this))
    , m_pedido(pedido)
    , m_principal(principal)
    , m_dados(new TPedidosProDados(pedido, principal.transaction(), this))
{
    setObjectName(u"FPedidosPro"_s);
    setWindowTitle(u"Produtos do Pedido"_s);
    ligarControles();
}

TFPedidosPro::~TFPedidosPro()
{
    // The form's datasets outlive this dialog's links to them.
    m_ui->grdCores->setDataSource(nullptr);
}

// Called once, from the constructor. Handlers are connected through small wrappers that catch
// Exception and show it, since an exception must not escape from a slot into Qt's event loop.
void TFPedidosPro::ligarControles()
{
    // The two containers are bound to different datasets: fields in pnlProduto edit the order
    // line, those in gbCores edit the current colour row.
    TQNDataBinding::BindChildren(*m_ui->pnlProduto, &m_dados->dsLinha());
    TQNDataBinding::BindChildren(*m_ui->gbCores, &m_dados->dsCores());
    m_ui->dbTabelaPreco->setLookupSource(&m_dados->dsMemTabelaPreco());
    // The list stores CODTAB in the line, while the user sees the table's name and its price side
    // by side.
    m_ui->dbTabelaPreco->setLookupField(u"CODTAB"_s);
    m_ui->dbTabelaPreco->setLookupDisplay(u"NOME_TABELA;PVENDA"_s);
    // Restricts typing to whole numbers up to six digits. An empty field is still possible and is
    // read as 0 by codRef(). The validator belongs to the edit and is deleted with it.
    m_ui->edCodRef->setValidator(new QIntValidator(0, 999999, m_ui->edCodRef));
    m_ui->edIndice->setDisplayFormat(u"##0.00;-##0.00"_s);
    // A quantity the line's weights and totals (NUMERIC(15,4), NUMERIC(15,2))
    // hold, never negative.
    for (TQNDBNumber *quantidade : { m_ui->dbQuant, m_ui->dbQuantCor }) {
        quantidade->setMinValue(0);
        quantidade->setMaxValue(999999.99);
    }
    m_ui->grdCores->setDataSource(&m_dados->dsCores());
    m_ui->grdCores->CreateColumns(
        { { u"QUANT"_s, u"Quantidade"_s, 70 }, { u"COR"_s, u"Cor"_s, 60 }, { u"SIGLA"_s, u"Sigla"_s, 80 } });
    // The grid only displays the split. Rows are changed through the gbCores editor, which opens
    // on focus or on the keys handled in eventFilter.
    m_ui->grdCores->setEditingEnabled(false);
    m_ui->grdCores->setAllowSelectRecords(false);
    m_ui->gbCores->hide();
    // QDialog presses a default or auto-default button on Enter. Turning this off for OK and
    // Cancela keeps Enter in a field from storing or rolling back the line halfway through typing.
    m_ui->btnOk->setDefault(false);
    m_ui->btnOk->setAutoDefault(false);
    m_ui->btnCancela->setAutoDefault(false);

    // Takes the handler as a member pointer, so every edit's exit shares the same error handling.
    // The lambda copies the pointer because it outlives this function.
    const auto ligar = [this](TQNCustomComboEdit *edit, void (TFPedidosPro::*saida)()) {
        connect(edit, &TQNCustomComboEdit::exited, this, [this, saida] {
            try {
                (this->*saida)();
            } catch (const Exception &erro) {
                m_principal.ShowError(erro, mtWarning);
            }
        });
    };
    ligar(m_ui->edCodRef, &TFPedidosPro::edCodRefExit);
    ligar(m_ui->dbQuant, &TFPedidosPro::dbQuantExit);
    ligar(m_ui->edIndice, &TFPedidosPro::edIndiceExit);
    ligar(m_ui->dbPreco, &TFPedidosPro::dbPrecoExit);
    ligar(m_ui->dbCor, &TFPedidosPro::dbCorExit);
    // Leaving the colour row's editor (a click on "OK" included) posts the row first.
    QNExitCheck::ExitGroup(*m_ui->gbCores, [this] { gbCoresExit(); });
    const auto botao = [this](QPushButton *b, void (TFPedidosPro::*clique)()) {
        connect(b, &QPushButton::clicked, this, [this, clique] {
            try {
                (this->*clique)();
            } catch (const Exception &erro) {
                m_principal.ShowError(erro, mtWarning);
            }
        });
    };
    botao(m_ui->btnOk, &TFPedidosPro::BOkClick);
    botao(m_ui->btnCancela, &TFPedidosPro::bCancelaClick);
    botao(m_ui->btnPrecoOriginal, &TFPedidosPro::btnPrecoOriginalClick);
    // The lookups are QToolButtons, which the QPushButton wrapper above cannot take, so they get
    // their own connection with the same error handling.
    for (QToolButton *consulta : { m_ui->btnCodRef, m_ui->btnCor })
        connect(consulta, &QToolButton::clicked, this, [this, consulta] {
            try {
                consulta == m_ui->btnCodRef ? btnCodRefClick() : btnCorClick();
            } catch (const Exception &erro) {
                m_principal.ShowError(erro, mtWarning);
            }
        });
    botao(m_ui->btnFoto, &TFPedidosPro::btnFotoClick);
    // These widgets need focus or key events that no signal connected here delivers: focus on the
    // grid and the price list, F5 in the reference and the colour, and the minus key in the colour
    // editor. An event for a widget missing from this list never reaches the branches of
    // eventFilter.
    for (QWidget *vigiado : { static_cast<QWidget *>(m_ui->grdCores), static_cast<QWidget *>(m_ui->dbTabelaPreco),
                              static_cast<QWidget *>(m_ui->dbQuantCor), static_cast<QWidget *>(m_ui->dbCor),
                              static_cast<QWidget *>(m_ui->edCodRef) })
        vigiado->installEventFilter(this);
}

void TFPedidosPro::avisar(const QString &texto) const
{
    m_principal.Mensagem(texto, mtWarning);
}

// Gives 0 for an empty or non-numeric text, and the handlers treat 0 as "no product", which
// cancels the dialog when the reference or the quantity is left.
qint64 TFPedidosPro::codRef() const
{
    return m_ui->edCodRef->text().toLongLong();
}

void TFPedidosPro::focarReferencia()
{
    m_ui->edCodRef->setFocus();
}

void TFPedidosPro::focarPreco()
{
    m_ui->dbPreco->setFocus();
}

// --- The line's product and its price tables ------------------------------------

void TFPedidosPro::MostrarLinha()
{
    // Fills the screen from the current line, so the form has to be positioned on it beforehand.
    // The price tables come last and depend on the CODPRO and on the order's customer and region.
    DataSet &linha = m_pedido.Linhas();
    m_ui->edCodRef->setText(linha.fieldByName(u"CODREF").asString());
    m_ui->edCodRef->setReadOnly(true);
    m_ui->edDescricao->setText(linha.fieldByName(u"DESCRICAO").asString());
    abrirTabelaPreco();
}

void TFPedidosPro::abrirTabelaPreco()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor even when a query throws; otherwise the wait cursor would stay
    // on for the whole application.
    const auto restaurar = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    m_dados->AbrirTabelaPreco();
}

// Resets the screen and the price list but appends no row; the line itself must already be waiting
// in Linhas(). The table remembered in m_dados is kept, so the next product can be offered the
// same table.
void TFPedidosPro::NovaLinha()
{
    m_ui->edCodRef->clear();
    m_ui->edCodRef->setReadOnly(false);
    m_ui->edDescricao->clear();
    m_ui->edIndice->setValue(0);
    m_dados->NovaLinha();
    m_linhaGravada = false;
}

void TFPedidosPro::edCodRefExit()
{
    // Leaving the reference empty is how a run of adds ends: the pending line is cancelled and the
    // dialog closes.
    const qint64 referencia = codRef();
    if (referencia == 0) {
        bCancelaClick();
        return;
    }
    // A line that is not in edit was already stored, so passing through the field must not look
    // the product up again or touch its prices.
    if (!m_pedido.Linhas().isEditing())
        return;
    using TReferencia = TPedidosProDados::TReferencia;
    TReferencia resultado;
    {
        // The inner block ends before any message is shown, so the user does not face a message
        // box under a wait cursor.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restaurar = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        resultado = m_dados->AplicarReferencia(referencia);
    }
    const DataSet &produto = m_dados->TProduto();
    // Handled ahead of the switch because the product query is empty here and its DESCRICAO cannot
    // be read. The other results all have a product row.
    if (resultado == TReferencia::NaoEncontrado) {
        m_ui->edDescricao->clear();
        avisar(u"Produto não Encontrado !"_s);
        focarReferencia();
        return;
    }
    // The description is shown even for a product about to be refused, so the user can see which
    // one the message means.
    m_ui->edDescricao->setText(produto.fieldByName(u"DESCRICAO").asString());
    switch (resultado) {
    case TReferencia::ForaDeLinha:
        avisar(u"Produto Fora de linha !"_s);
        focarReferencia();
        break;
    case TReferencia::VendaSuspensa:
        avisar(u"Produto com Vendas Suspensas desde "_s + dataPedidosPro(produto, u"DT_VENDA_SUSPENSA") + u" !"_s);
        focarReferencia();
        break;
    case TReferencia::SemTabela:
        avisar(u"Produto "_s + m_ui->edCodRef->text() + u' ' + produto.fieldByName(u"DESCRICAO").asString()
               + u" não está presente na(s) Tabela(s) de Preços da Região "_s
               + QString::number(m_pedido.Contexto().codReg));
        focarReferencia();
        break;
    // With one table the code and price are already in the line, so the price list is skipped and
    // the user goes straight to the quantity.
    case TReferencia::UmaTabela:
        m_ui->dbQuant->setFocus();
        break;
    // Several tables: the user has to choose. Focusing the list fires FocusIn in eventFilter,
    // which remembers the current table for the comparison made on leaving.
    default:
        m_ui->dbTabelaPreco->setFocus();
        break;
    }
}

// Reached from the list's FocusOut in eventFilter, not from an exited signal. AplicarTabela
// compares the choice with the table remembered on FocusIn, so the two events work as a pair.
void TFPedidosPro::dbTabelaPrecoExit()
{
    m_dados->AplicarTabela();
}

void TFPedidosPro::dbQuantExit()
{
    if (codRef() == 0) {
        bCancelaClick();
        return;
    }
    // The quantity feeds the line's calculation, but a line already posted is left alone:
    // Recalcular would put it back in edit.
    if (m_pedido.Linhas().isEditing())
        m_dados->Recalcular();
}

void TFPedidosPro::edIndiceExit()
{
    m_dados->AplicarIndice(m_ui->edIndice->value());
}

void TFPedidosPro::dbPrecoExit()
{
    if (!m_pedido.Linhas().isEditing())
        return;
    // The limits come first because they may replace PVENDA with the original price; recalculating
    // before that would leave totals based on the refused price.
    CalcPrecoVenda();
    m_dados->Recalcular();
}

// The price-table product lookup for the order's customer: the chosen
// reference and table.
void TFPedidosPro::btnCodRefClick()
{
    // A read-only reference means the product is fixed for this line, so the lookup would have
    // nowhere to put its choice.
    if (m_ui->edCodRef->isReadOnly())
        return;
    TFProdutosConsulta consulta(m_principal, m_pedido, this);
    if (consulta.exec() != QDialog::Accepted)
        return;
    DataSet &linha = m_pedido.Linhas();
    // The line may have been posted since the dialog opened, and CODTAB can only be written while
    // it is in edit.
    if (!linha.isEditing())
        m_dados->EditarLinha();
    m_ui->edCodRef->setText(QString::number(consulta.codRef()));
    linha.fieldByName(u"CODTAB").setAsLargeInt(consulta.codTab());
    // Only the number is filled in here. Putting the focus on the reference makes its exit run
    // edCodRefExit, which loads and checks the product.
    m_ui->edCodRef->setFocus();
}

// The colours the line's product is made in: the colour row's COR.
void TFPedidosPro::btnCorClick()
{
    DataSet &cores = m_pedido.Cores();
    // The chosen colour is written to the current colour row, so without a row in edit there is
    // nothing to look up for.
    if (!cores.isEditing())
        return;
    TFCoresConsulta consulta(m_principal, this);
    DataSet &linha = m_pedido.Linhas();
    consulta.Consultar(linha.fieldByName(u"CODEMP").asLargeInt(), linha.fieldByName(u"CODPRO").asString());
    if (consulta.exec() != QDialog::Accepted)
        return;
    cores.fieldByName(u"COR").setAsLargeInt(consulta.cor());
    // The focus goes to the colour so that leaving it runs dbCorExit, which checks the choice the
    // same way as a typed one.
    m_ui->dbCor->setFocus();
}

void TFPedidosPro::btnFotoClick()
{
    TFProdutosFoto::Mostrar(m_pedido, m_pedido.Linhas().fieldByName(u"CODPRO").asString(), this);
}

void TFPedidosPro::btnPrecoOriginalClick()
{
    // The restored price passes through the same limit check and recalculation as a typed price.
    // PrecoOriginal puts the line in edit, so the two later steps can write to it.
    m_dados->PrecoOriginal();
    CalcPrecoVenda();
    m_dados->Recalcular();
}

void TFPedidosPro::CalcPrecoVenda()
{
    // By the time this returns, a price outside the limits has already been replaced in the line.
    // What remains is telling the user which limit was hit; limite.valor is that limit, not the
    // price now in the line.
    const TPedidosProDados::TLimitePreco limite = m_dados->CalcPrecoVenda(codRef());
    switch (limite.resultado) {
    case TPedidosProDados::TLimitePreco::ProdutoNaoEncontrado:
        avisar(u"Produto não encontrado !"_s);
        break;
    case TPedidosProDados::TLimitePreco::Minimo:
        avisar(u"Preço mínimo ("_s + formatoPrecoPedidosPro(limite.valor) + u") atingido."_s);
        m_ui->dbQuant->setFocus();
        break;
    case TPedidosProDados::TLimitePreco::Maximo:
        avisar(u"Preço máximo ("_s + formatoPrecoPedidosPro(limite.valor) + u") atingido."_s);
        m_ui->edIndice->setFocus();
        break;
    case TPedidosProDados::TLimitePreco::Aceito:
        break;
    }
}

// Returns true when the line is stored, including when it was not in edit to begin with. False
// means the caller must stop: either the post failed and the user stays on the line, or the line
// had no product and the dialog has been closed.
bool TFPedidosPro::GravarProduto()
{
    DataSet &linha = m_pedido.Linhas();
    if (!linha.isEditing())
        return true;
    if (linha.fieldByName(u"CODPRO").isNull()) {
        linha.cancel();
        // Sair is set before closing so that closeEvent does not hold the dialog open.
        Sair = true;
        // Calls the base class directly. The dialog's own reject() goes through bCancelaClick and
        // would also roll back the transaction, whereas an empty line only needs its edit
        // cancelled.
        QDialog::reject();
        return false;
    }
    try {
        linha.post();
    } catch (const Exception &erro) {
        m_ui->dbCodPro->setFocus();
        avisar(erro.message());
        return false;
    }
    CodRef_Anterior = codRef();
    // The index is a percentage applied when its field is left. Clearing it keeps the same
    // percentage from being applied again if the line returns to edit.
    m_ui->edIndice->setValue(0);
    // Once stored, the line keeps its product, because the colour rows entered next belong to it.
    // NovaLinha unlocks the reference for the following line.
    m_ui->dbCodPro->setReadOnly(true);
    m_ui->edCodRef->setReadOnly(true);
    m_linhaGravada = true;
    return true;
}

// --- Colours -------------------------------------------------------------------

void TFPedidosPro::mostrarEditorCor()
{
    m_ui->gbCores->show();
    m_ui->dbQuantCor->setFocus();
}

// Runs whenever the grid gets the focus. The visibility test stops a second append or edit while a
// colour row is already open, and GravarProduto makes sure the line is stored before its colours
// are touched.
void TFPedidosPro::grdCoresEnter()
{
    if (m_ui->gbCores->isVisible() || !GravarProduto())
        return;
    DataSet &cores = m_pedido.Cores();
    // An empty split starts with a new row; otherwise the row under the cursor is opened.
    if (cores.isEmpty())
        cores.append();
    else
        cores.edit();
    mostrarEditorCor();
}

// Leaving the colour finishes the row when the colour is accepted. A refused colour keeps the row
// open and sends the user back to its quantity, so nothing is posted.
void TFPedidosPro::dbCorExit()
{
    DataSet &cores = m_pedido.Cores();
    if (!cores.isEditing() || cores.fieldByName(u"COR").isNull())
        return;
    QString sigla;
    const QString aviso = m_dados->VerificarCor(sigla);
    m_ui->edSiglaCor->setText(sigla);
    if (!aviso.isEmpty()) {
        avisar(aviso);
        m_ui->dbQuantCor->setFocus();
        return;
    }
    gbCoresExit();
}

// Closes the current colour row in one of two ways: a quantity posts it and moves on, zero
// discards it. It is reached both from dbCorExit and from leaving the group, so the isEditing test
// makes a second call harmless.
void TFPedidosPro::gbCoresExit()
{
    DataSet &cores = m_pedido.Cores();
    if (!cores.isEditing())
        return;
    // Read before post() or cancel(), because both end the Insert state that tells a new row from
    // an existing one.
    const bool nova = cores.state() == DataSetState::Insert;
    if (cores.fieldByName(u"QUANT").asFloat() != 0) {
        try {
            cores.post();
        } catch (const Exception &erro) {
            mostrarEditorCor();
            avisar(erro.message());
            return;
        }
        // After an existing row the cursor moves to the next one. With rows A and B, editing A
        // hides the editor on B; editing B runs past the end and opens a blank row. A new row
        // always leads to another blank one, so colours can be typed in sequence until a quantity
        // is left at zero.
        if (!nova)
            cores.next();
        if (nova || cores.eof()) {
            cores.append();
            mostrarEditorCor();
        } else {
            m_ui->gbCores->hide();
        }
        return;
    }
    cores.cancel();
    // Setting an existing row's quantity to zero removes it. A new row is already gone after
    // cancel(), and deleting then would remove a different colour.
    if (!nova && !cores.isEmpty())
        cores.deleteRecord();
    m_ui->gbCores->hide();
    m_ui->btnOk->setFocus();
}

// --- OK and Cancela --------------------------------------------------------------

void TFPedidosPro::BOkClick()
{
    if (!QNExitCheck::CheckBeforePost(*this))
        return; // a value an edit refused, said once
    DataSet &linha = m_pedido.Linhas();
    DataSet &cores = m_pedido.Cores();
    if (linha.fieldByName(u"CODTAB").asLargeInt() == 0) {
        avisar(u"Informe a tabela de preço"_s);
        m_ui->dbTabelaPreco->setFocus();
        return;
    }
    // A colour row still in edit, such as the blank one opened after the last colour, is dropped
    // before summing, so only posted rows count.
    if (cores.isEditing())
        cores.cancel();
    m_ui->gbCores->hide();
    const double soma = m_dados->SomaCores();
    // With no quantity on the line, the colours supply it: rows of 3 and 2 give QUANT 5.
    // EditarLinha reopens the line if entering the grid had posted it, and the new quantity is
    // recalculated and stored before the comparison below.
    if (linha.fieldByName(u"QUANT").asFloat() <= 0) {
        if (soma == 0) {
            avisar(u"Informe a Quantidade de Cores para o Produto !"_s);
            m_ui->grdCores->setFocus();
            return;
        }
        m_dados->EditarLinha();
        linha.fieldByName(u"QUANT").setAsFloat(soma);
        m_dados->Recalcular();
        if (!GravarProduto())
            return;
    }
    // qFuzzyCompare is relative and does not work when a value is 0, hence the 1 added to both
    // sides. Colours of 3 and 2 against a quantity of 6 compare 6 with 7 and are refused.
    if (!qFuzzyCompare(1 + soma, 1 + linha.fieldByName(u"QUANT").asFloat())) {
        avisar(u"Total das Cores não confere com a quantidade do Produto !"_s);
        if (cores.isActive())
            cores.first();
        m_ui->grdCores->setFocus();
        return;
    }
    // Covers a line still in edit because only its quantity or price changed; it returns true at
    // once when the line is already posted.
    if (!GravarProduto())
        return;
    // The quota check only warns. The line is stored by now and the dialog closes whatever the
    // answer.
    VerificarCotas();
    Sair = true;
    accept();
}

void TFPedidosPro::bCancelaClick()
{
    // Rolls back before closing. If the rollback throws, Sair stays false and the dialog remains
    // open with the error shown by the caller.
    m_dados->Cancelar();
    Sair = true;
    // The base version is needed: this class's reject() calls bCancelaClick, and the two would
    // call each other without end.
    QDialog::reject();
}

// Esc and QDialog's own close handling arrive here, so they get the same rollback as the Cancela
// button instead of just hiding the window.
void TFPedidosPro::reject()
{
    try {
        bCancelaClick();
    } catch (const Exception &erro) {
        m_principal.ShowError(erro, mtWarning);
    }
}

// --- Quotas --------------------------------------------------------------------

void TFPedidosPro::VerificarCotas()
{
    const QString aviso = m_dados->VerificarCotas(codRef(), m_ui->edCodRef->text());
    if (!aviso.isEmpty())
        avisar(aviso);
}

// --- Events --------------------------------------------------------------------

void TFPedidosPro::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CodRef_Anterior = codRef();
    // Reset on each show, since the same dialog object can be opened again after an earlier OK or
    // Cancela left it true.
    Sair = false;
    m_ui->edCodRef->setFocus();
}

void TFPedidosPro::closeEvent(QCloseEvent *event)
{
    // Closing the window by its frame is refused while the line or a colour is in edit; the user
    // has to choose OK or Cancela. With nothing in edit, QDialog::closeEvent calls reject(), which
    // rolls back.
    if (!Sair && (m_pedido.Linhas().isEditing() || m_pedido.Cores().isEditing())) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Returning true consumes the event, so the widget does not see it. The focus branches do their
// work and then fall through to the base class, because the widgets still need their own focus
// handling.
bool TFPedidosPro::eventFilter(QObject *watched, QEvent *event)
{
    try {
        if (event->type() == QEvent::FocusIn) {
            if (watched == m_ui->grdCores)
                grdCoresEnter();
            else if (watched == m_ui->dbTabelaPreco)
                m_dados->LembrarTabela();
        } else if (event->type() == QEvent::FocusOut && watched == m_ui->dbTabelaPreco) {
            dbTabelaPrecoExit();
        } else if (event->type() == QEvent::KeyPress) {
            auto *tecla = static_cast<QKeyEvent *>(event);
            if (tecla->key() == Qt::Key_F5 && (watched == m_ui->edCodRef || watched == m_ui->dbCor)) {
                watched == m_ui->edCodRef ? btnCodRefClick() : btnCorClick();
                return true;
            }
            // Swallows the minus sign in the colour editor, so a negative quantity or colour
            // cannot be typed.
            if ((watched == m_ui->dbQuantCor || watched == m_ui->dbCor) && tecla->key() == Qt::Key_Minus)
                return true;
            // The grid's shortcuts work only once the line is posted: plus adds a colour, Enter
            // edits the current one or adds the first, minus deletes after a question.
            if (watched == m_ui->grdCores && !m_pedido.Linhas().isEditing()) {
                DataSet &cores = m_pedido.Cores();
                if (tecla->key() == Qt::Key_Plus) {
                    cores.append();
                    mostrarEditorCor();
                    return true;
                }
                if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
                    if (cores.isEmpty() || cores.eof())
                        cores.append();
                    else
                        cores.edit();
                    mostrarEditorCor();
                    return true;
                }
                if (tecla->key() == Qt::Key_Minus) {
                    if (!cores.isEmpty() && m_principal.Confirm(u"Excluir a Cor ? "_s, mbNo))
                        cores.deleteRecord();
                    // Consumed even when the user declines or there is no row, so the grid does
                    // not act on the key itself.
                    return true;
                }
            }
        }
    } catch (const Exception &erro) {
        // Exceptions must not pass through Qt's event delivery. The event is consumed because its
        // handling stopped partway.
        m_principal.ShowError(erro, mtWarning);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
