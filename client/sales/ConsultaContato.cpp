/*
 * Lets the user pick one of a customer's contacts from a grid. TemContatos() runs the query and
 * tells whether there is anything to pick, so a caller can ask before showing the dialog;
 * showEvent() then uses the rows already loaded. accept() is the common end of the OK button and
 * of a record chosen in the grid, and keeps the chosen key in m_idContato.
 */
#include "client/sales/ConsultaContato.h"

#include "client/sales/AtendimentoTelefoneRegras.h"
#include "platform/data/DataSource.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNNamed.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Only prepares the query and the grid. The customer's key is kept for abrir(), which passes it as
// the query's parameter.
TFConsultaContato::TFConsultaContato(const TScreenContext &context, qint64 idPessoa, QWidget *parent)
    : QDialog(parent)
    , TConsultaContato(named(new QueryDataSet(this), "TConsultaContato"))
    , dsConsultaContato(named(new DataSource(TConsultaContato, this), "dsConsultaContato"))
    , GConsultaContato(named(new TQNcxGridDBTableView(this), "GConsultaContato"))
    , botoes(named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this), "botoes"))
    , m_context(context)
    , m_idPessoa(idPessoa)
{
    setObjectName(u"FConsultaContato"_s);
    setWindowTitle(u"Consulta Contato"_s);
    named(botoes->button(QDialogButtonBox::Ok), "bOk")->setText(u"OK"_s);
    named(botoes->button(QDialogButtonBox::Cancel), "bCancela")->setText(u"Cancela"_s);

    TConsultaContato->setTransaction(&context.transaction());
    TConsultaContato->setSql(AtendimentoTelefoneRegras::SqlConsultaContato());
    // Hidden from the user but needed in the dataset, as accept() reads the chosen key from it.
    TConsultaContato->addField({ u"ID_CONTATO"_s }).setVisible(false);
    // The field name, column caption and display width of the visible columns, in their order in
    // the grid.
    const std::initializer_list<std::tuple<QString, QString, int>> colunas
        = { { u"DS_NOME"_s, u"Nome"_s, 30 }, { u"NUMERO"_s, u"Telefone"_s, 15 }, { u"DS_EMAIL"_s, u"E-mail"_s, 30 } };
    for (const auto &[campo, rotulo, largura] : colunas) {
        Field &field = TConsultaContato->addField({ campo });
        field.setDisplayLabel(rotulo);
        field.setDisplayWidth(largura);
    }
    TConsultaContato->addField({ u"SELECTED"_s }).setVisible(false);

    GConsultaContato->configureAsLookup();
    GConsultaContato->setDataSource(dsConsultaContato);
    connect(GConsultaContato, &TQNcxGridDBTableView::recordChosen, this, &TFConsultaContato::accept);
    connect(botoes, &QDialogButtonBox::accepted, this, &TFConsultaContato::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &TFConsultaContato::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GConsultaContato);
    layout->addWidget(botoes);
    resize(560, 300);
}

TFConsultaContato::~TFConsultaContato() = default;

// Closes the query first, so each call runs it again with the customer's key and picks up contacts
// added since.
void TFConsultaContato::abrir()
{
    TConsultaContato->close();
    TConsultaContato->paramByName(u"PID_PESSOA").setValue(m_idPessoa);
    TConsultaContato->open();
}

// An error is shown here and answered with false, so to the caller it looks the same as a customer
// without contacts.
bool TFConsultaContato::TemContatos()
{
    try {
        abrir();
        return !TConsultaContato->isEmpty();
    } catch (const Exception &error) {
        m_context.ShowError(error);
        return false;
    }
}

void TFConsultaContato::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Opens the query only if no earlier call did. The result is ignored, because the dialog is
    // already on screen and simply shows an empty grid.
    if (!TConsultaContato->isActive())
        TemContatos();
    GConsultaContato->setFocus();
}

void TFConsultaContato::accept()
{
    // Without a row to take, the dialog stays open and can still be cancelled.
    if (!TConsultaContato->isActive() || TConsultaContato->isEmpty())
        return;
    // Taken before closing, so the key is in place when exec() returns.
    m_idContato = TConsultaContato->fieldByName(u"ID_CONTATO").asLargeInt();
    QDialog::accept();
}
