/*
 * Builds the small debt warning and answers its two buttons. The caller fills in the texts of the
 * two sums and, separately, the numbers dup and cheq; the numbers are not shown, they only choose
 * the page that "Detalhes..." opens. The history itself is reached through a callback, so this
 * dialog knows nothing of that screen. "Sair" ends with Accepted and "Detalhes..." with Rejected.
 */
#include "ClientesDivida.h"

#include "platform/Exception.h"
#include "qn/utils/QNNamed.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A sum on a red background, as the caller writes it.
QLabel *valorEmAberto(QWidget *parent, const char *name)
{
    QLabel *label = named(new QLabel(parent), name);
    // A QLabel does not fill its background by default; without this the red Window colour would
    // not be painted.
    label->setAutoFillBackground(true);
    QPalette cores = label->palette();
    cores.setColor(QPalette::Window, Qt::red);
    cores.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(cores);
    QFont fonte = label->font();
    fonte.setBold(true);
    label->setFont(fonte);
    label->setMargin(3);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(140);
    return label;
}

} // namespace

TFClientesDivida::TFClientesDivida(const TScreenContext &context, QWidget *parent)
    : QDialog(parent)
    , edtDuplicatas(valorEmAberto(this, "edtDuplicatas"))
    , edtCheques(valorEmAberto(this, "edtCheques"))
    , btnDetalhes(named(new QPushButton(u"Detalhes..."_s, this), "btnDetalhes"))
    , btnSair(named(new QPushButton(u"Sair"_s, this), "btnSair"))
    , m_context(context)
{
    setObjectName(u"FClientesDivida"_s);
    setWindowTitle(u"Cliente com dívida"_s);

    QLabel *titulo = named(new QLabel(u"Atenção"_s, this), "lblAtencao");
    QFont fonte = titulo->font();
    fonte.setBold(true);
    fonte.setPointSizeF(fonte.pointSizeF() * 1.5);
    titulo->setFont(fonte);
    QLabel *texto
        = named(new QLabel(u"Favor verificar com o cliente os seguintes valores em aberto."_s, this), "lblMensagem");

    auto *valores = new QFormLayout;
    valores->addRow(u"Duplicatas Vencidas"_s, edtDuplicatas);
    valores->addRow(u"Cheques Devolvidos"_s, edtCheques);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnDetalhes);
    botoes->addWidget(btnSair);
    btnSair->setDefault(true);
    // Stays disabled until setAbrirHistorico receives a callable.
    btnDetalhes->setEnabled(false);
    connect(btnDetalhes, &QPushButton::clicked, this, &TFClientesDivida::btnDetalhesClick);
    connect(btnSair, &QPushButton::clicked, this, &TFClientesDivida::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(titulo);
    layout->addWidget(texto);
    layout->addLayout(valores);
    layout->addSpacing(8);
    layout->addLayout(botoes);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFClientesDivida::setAbrirHistorico(AbrirHistorico abrir)
{
    m_abrirHistorico = std::move(abrir);
    // Follows the callback both ways: passing an empty function disables the button again.
    btnDetalhes->setEnabled(bool(m_abrirHistorico));
}

TFClientesDivida::TPaginaHistorico TFClientesDivida::paginaDetalhes(double dup, double cheq)
{
    // Instalments win over cheques: 150 and 80 open Duplicatas, 0 and 80 open Cheques, 0 and 0
    // open Cadastro.
    if (dup != 0)
        return TPaginaHistorico::Duplicatas;
    if (cheq != 0)
        return TPaginaHistorico::Cheques;
    return TPaginaHistorico::Cadastro;
}

// The history stays open behind; this dialog closes whatever it showed.
void TFClientesDivida::btnDetalhesClick()
{
    if (!m_abrirHistorico)
        return;
    try {
        m_abrirHistorico(m_codCli, paginaDetalhes(m_dup, m_cheq));
    } catch (const Exception &error) {
        // Caught here so that the exception does not leave the slot; the dialog then closes just
        // as after a success.
        m_context.ShowError(error);
    }
    reject();
}
