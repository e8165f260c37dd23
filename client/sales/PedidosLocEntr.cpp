/*
 * Edits the delivery address of an older order directly in the order's header dataset. The five
 * bound fields share that dataset with the order form, while the city's name, state and country
 * are only displayed, read by LerCidade from the header's CODCID. Leaving the CEP or city field,
 * picking a city, copying the customer's address and clearing all end in LerCidade, so the display
 * follows the code. The dialog neither posts nor undoes anything; that stays with the order form.
 */
#include "client/sales/PedidosLocEntr.h"

#include "client/backoffice/CidadesProcura.h"
#include "client/sales/PedidosEdicao.h"
#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/FbStatement.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/edits/QNDBEdit.h"
#include "qn/utils/QNNamed.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Binding to the order's dataset means typed text goes to the header itself, with no copying on
// OK.
TQNDBEdit *campoLocEntr(QWidget *pai, DataSource *pedido, const char *nome, const QString &coluna)
{
    auto *edit = named(new TQNDBEdit(pai), nome);
    edit->setDataSource(pedido);
    edit->setDataField(coluna);
    edit->setCharCase(ecUpperCase);
    return edit;
}

// These displays take no focus, so Tab passes them; their text comes from LerCidade alone.
QLineEdit *mostradorLocEntr(QWidget *pai, const char *nome)
{
    auto *edit = named(new QLineEdit(pai), nome);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

} // namespace

// The five edits are built from dsPedido, and members are initialised in the order the class
// declares them, so dsPedido must be declared before them.
TFPedidosLocEntr::TFPedidosLocEntr(const TScreenContext &context, IPedidoEdicao &pedido, QWidget *parent)
    : QDialog(parent)
    , TTBCidades(named(new QueryDataSet(this), "TTBCidades"))
    , dsPedido(named(new DataSource(&pedido.Pedido(), this), "dsPedido"))
    , dbEnderEnt(campoLocEntr(this, dsPedido, "dbEnderEnt", u"ENDER_ENT"_s))
    , dbComplEnt(campoLocEntr(this, dsPedido, "dbComplEnt", u"COMPL_ENT"_s))
    , dbBairroEnt(campoLocEntr(this, dsPedido, "dbBairroEnt", u"BAIRRO_ENT"_s))
    , dbCepEnt(campoLocEntr(this, dsPedido, "dbCepEnt", u"CEP_ENT"_s))
    , dbCodCid(campoLocEntr(this, dsPedido, "dbCodCid", u"CODCID"_s))
    , bCidade(named(new QPushButton(u"..."_s, this), "bCidade"))
    , edCidade(mostradorLocEntr(this, "edCidade"))
    , edEstado(mostradorLocEntr(this, "edEstado"))
    , edPais(mostradorLocEntr(this, "edPais"))
    , bOk(named(new QPushButton(u"OK"_s, this), "bOk"))
    , bLocalCliente(named(new QPushButton(u"Local entrega cliente"_s, this), "bLocalCliente"))
    , bZerar(named(new QPushButton(u"Zerar"_s, this), "bZerar"))
    , actZerar(named(new QAction(u"Zerar"_s, this), "actZerar"))
    , m_context(context)
    , m_pedido(pedido)
{
    setObjectName(u"FPedidosLocEntr"_s);
    setWindowTitle(u"Local de Entrega do Pedido"_s);
    // The delivery city: the main connection's transaction.
    TTBCidades->setTransaction(&context.transaction());
    // The outer joins keep a city whose state or country has no row; inner joins would make it
    // look like an unknown city.
    TTBCidades->setSql(u"SELECT C.CODCID, C.CIDADE, C.FAIXA, C.CEP, C.ESTADO, P.NOME_PAIS, E.MASCARA_INSC "
                       "FROM TBCIDADES C LEFT JOIN TBESTADOS E ON E.PAIS = C.PAIS AND E.ESTADO = C.ESTADO "
                       "LEFT JOIN TBPAISES P ON P.PAIS = C.PAIS WHERE C.CODCID = :CODCID"_s);
    TTBCidades->setReadOnly(true);
    // Five digits, a hyphen and three more digits; the first five are what dbCepEntExit searches
    // by.
    dbCepEnt->setMaskEdition(u"00000\\-999;0;_"_s);
    // Lifts the upper-casing that campoLocEntr gives to every field, as this one holds a code.
    dbCodCid->setCharCase(ecNormal);
    bCidade->setToolTip(u"Consulta Cidades"_s);
    // With no focus policy, a click on it leaves the focus in the field being edited until
    // bZerarClick moves it to OK.
    bZerar->setFocusPolicy(Qt::NoFocus);
    // A focused auto-default button would take Enter away from OK.
    bLocalCliente->setAutoDefault(false);
    bZerar->setAutoDefault(false);
    bOk->setDefault(true);
    actZerar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    actZerar->setShortcutContext(Qt::WindowShortcut);
    // A shortcut fires only when its action belongs to a widget; being the action's parent is not
    // enough.
    addAction(actZerar);
    for (TQNDBEdit *edit : { dbEnderEnt, dbComplEnt, dbBairroEnt, dbCepEnt, dbCodCid })
        edit->installEventFilter(this);

    connect(dbCepEnt, &TQNDBEdit::exited, this, &TFPedidosLocEntr::dbCepEntExit);
    connect(dbCodCid, &TQNDBEdit::exited, this, &TFPedidosLocEntr::LerCidade);
    // OK only closes. The header keeps its pending edit, and closing the dialog another way does
    // not undo it either.
    connect(bOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bLocalCliente, &QPushButton::clicked, this, &TFPedidosLocEntr::bLocalClienteClick);
    connect(bZerar, &QPushButton::clicked, this, &TFPedidosLocEntr::bZerarClick);
    connect(bCidade, &QPushButton::clicked, this, &TFPedidosLocEntr::bCidadeClick);
    connect(actZerar, &QAction::triggered, this, &TFPedidosLocEntr::bZerarClick);

    auto *cidade = new QHBoxLayout;
    cidade->addWidget(dbCodCid);
    cidade->addWidget(bCidade);
    cidade->addWidget(edCidade, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(bLocalCliente);
    botoes->addWidget(bZerar);
    botoes->addStretch();
    botoes->addWidget(bOk);
    auto *layout = new QFormLayout(this);
    layout->addRow(u"Endereço"_s, dbEnderEnt);
    layout->addRow(u"Complemento"_s, dbComplEnt);
    layout->addRow(u"Bairro"_s, dbBairroEnt);
    layout->addRow(u"Cep"_s, dbCepEnt);
    layout->addRow(u"Cidade"_s, cidade);
    layout->addRow(u"Estado"_s, edEstado);
    layout->addRow(u"País"_s, edPais);
    layout->addRow(botoes);
    resize(520, 260);
}

TFPedidosLocEntr::~TFPedidosLocEntr() = default;

// LerCidade leaves the query open, so the city is read here on the first show; if that read
// failed, the next show tries again.
void TFPedidosLocEntr::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!TTBCidades->isActive())
        LerCidade();
}

// A text field normally claims Ctrl+Z for its own undo, and the key would then not reach actZerar.
// The filter is installed on the five editable fields; other keys and events pass through
// untouched.
bool TFPedidosLocEntr::eventFilter(QObject *watched, QEvent *event)
{
    // Filtered out and left unaccepted, the override goes on to the shortcut.
    if (event->type() == QEvent::ShortcutOverride
        && static_cast<QKeyEvent *>(event)->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Z))
        return true;
    return QDialog::eventFilter(watched, event);
}

// The delivery city of the order's CODCID, and its name, state and country.
void TFPedidosLocEntr::LerCidade()
{
    try {
        // The query is closed before the parameter changes, so that opening it runs it again for
        // the present CODCID.
        TTBCidades->close();
        TTBCidades->paramByName(u"CODCID").setValue(m_pedido.Pedido().fieldByName(u"CODCID").value());
        TTBCidades->open();
        // A null or unknown CODCID gives no row, and all three displays are then blanked so the
        // previous city does not stay on show.
        const bool achou = !TTBCidades->isEmpty();
        const auto valor
            = [&](QStringView coluna) { return achou ? TTBCidades->fieldByName(coluna).asString() : QString(); };
        edCidade->setText(valor(u"CIDADE"));
        edEstado->setText(valor(u"ESTADO"));
        edPais->setText(valor(u"NOME_PAIS"));
    } catch (const Exception &erro) {
        m_context.ShowError(erro);
    }
}

// A CEP typed while the order is edited gives the city of its first five
// digits (range 0), or none.
void TFPedidosLocEntr::dbCepEntExit()
{
    DataSet &pedido = m_pedido.Pedido();
    // Passing through the field of an order that is not in edit must neither start an edit nor
    // replace its city.
    if (!pedido.isEditing())
        return;
    try {
        // Cities are read on the screen context's transaction, not on the order's own, so this
        // lookup stays out of the order's savepoint.
        FbStatement cidade(m_context.transaction(),
                           u"SELECT FIRST 1 CODCID FROM TBCIDADES WHERE CEP = :CEP AND FAIXA = 0"_s);
        // For 12345678 the search uses 12345; a hyphen after the fifth digit would make no
        // difference.
        cidade.setString(u"CEP", pedido.fieldByName(u"CEP_ENT").asString().left(5));
        cidade.open();
        Field &codCid = pedido.fieldByName(u"CODCID");
        // Without a match the code is cleared, as the old city would no longer agree with the CEP
        // just typed.
        if (cidade.fetch())
            codCid.setAsString(cidade.getString(0));
        else
            codCid.clear();
    } catch (const Exception &erro) {
        m_context.ShowError(erro);
    }
    // Runs after a failed lookup too, so the display shows whatever CODCID the header now holds.
    LerCidade();
}

// Setting a field needs the dataset in edit. An order already being edited is left as it is, with
// the values typed so far. The three button handlers call this before they write.
void TFPedidosLocEntr::editarPedido()
{
    DataSet &pedido = m_pedido.Pedido();
    if (!pedido.isEditing())
        pedido.edit();
}

void TFPedidosLocEntr::bCidadeClick()
{
    try {
        TFCidadesProcura procura(m_context, this);
        if (procura.exec() != QDialog::Accepted)
            return;
        // Comes after the search was accepted, so giving up the search does not put the order in
        // edit.
        editarPedido();
        m_pedido.Pedido().fieldByName(u"CODCID").setValue(procura.codCid());
    } catch (const Exception &erro) {
        m_context.ShowError(erro);
    }
    LerCidade();
    dbCodCid->setFocus();
}

void TFPedidosLocEntr::bLocalClienteClick()
{
    try {
        editarPedido();
        DataSet &pedido = m_pedido.Pedido();
        DataSet &cliente = m_pedido.Cliente();
        // With no customer read, the loop below writes nulls, so the button then clears the
        // address just as bZerarClick does.
        const bool temCliente = cliente.isActive() && !cliente.isEmpty();
        // Overwrites whatever was typed in the five fields. Four columns have the same name on
        // both sides, but the city is taken from the customer's CODCID_1, not from its CODCID.
        for (const auto &[destino, origem] : { std::pair{ u"ENDER_ENT"_s, u"ENDER_ENT"_s },
                                               { u"COMPL_ENT"_s, u"COMPL_ENT"_s },
                                               { u"CEP_ENT"_s, u"CEP_ENT"_s },
                                               { u"BAIRRO_ENT"_s, u"BAIRRO_ENT"_s },
                                               { u"CODCID"_s, u"CODCID_1"_s } })
            pedido.fieldByName(destino).setValue(temCliente ? cliente.fieldByName(origem).value() : QVariant());
    } catch (const Exception &erro) {
        m_context.ShowError(erro);
    }
    LerCidade();
    bOk->setFocus();
}

// Reached from the button and from Ctrl+Z. The fields become null, not empty text, and with CODCID
// null the LerCidade call below also blanks the city, state and country.
void TFPedidosLocEntr::bZerarClick()
{
    try {
        editarPedido();
        DataSet &pedido = m_pedido.Pedido();
        for (QStringView coluna : { u"ENDER_ENT", u"COMPL_ENT", u"CEP_ENT", u"BAIRRO_ENT", u"CODCID" })
            pedido.fieldByName(coluna).clear();
    } catch (const Exception &erro) {
        m_context.ShowError(erro);
    }
    LerCidade();
    bOk->setFocus();
}
