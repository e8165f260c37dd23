/*
 * Shows the settings of the local database connection and saves them as one
 * TConfiguracaoBancoDados. The constructor loads the stored values into the fields, Configuracao
 * collects them again, and GravarConfig hands them on to be written; no copy is kept in between,
 * so the fields themselves are the state. OK and the maintenance button both save first, while the
 * default button only refills the fields. conexaoAlterada ties the server and protocol fields to
 * the chosen kind of connection.
 */
#include "client/shell/Configuracoes.h"

#include "platform/Exception.h"
#include "platform/ui/ApplicationErrors.h"
#include "qn/controls/edits/QNFileEdit.h"
#include "qn/utils/QNNamed.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// First item of both combo boxes and also the text compared with the stored connection, so index 0
// means local in either one.
const QString Local = QStringLiteral("Local");

} // namespace

using ApplicationErrors::guard;

TFConfiguracoes::TFConfiguracoes(std::function<void()> manutencao, QWidget *parent)
    : QDialog(parent)
    , edConexao(named(new QComboBox(this), "edConexao"))
    , edServidor(named(new QLineEdit(this), "edServidor"))
    , edProtocolo(named(new QComboBox(this), "edProtocolo"))
    , edBaseDados(named(new TQNFilenameEdit(this), "edBaseDados"))
    , edUsuario(named(new QLineEdit(this), "edUsuario"))
    , edSenha(named(new QLineEdit(this), "edSenha"))
    , btnOk(named(new QPushButton(QStringLiteral("OK"), this), "btnOk"))
    , btnCancela(named(new QPushButton(QStringLiteral("Cancela"), this), "btnCancela"))
    , btnManutencao(named(new QPushButton(QStringLiteral("Manutenção"), this), "btnManutencao"))
    , btnConfiguracaoPadrao(
          named(new QPushButton(QStringLiteral("Configuração Padrão"), this), "btnConfiguracaoPadrao"))
    , m_manutencao(std::move(manutencao))
{
    setObjectName(QStringLiteral("FConfiguracoes"));
    setWindowTitle(QStringLiteral("Configurações - Conexão do Banco de Dados"));
    edConexao->addItems({ Local, QStringLiteral("Remota") });
    edProtocolo->addItems({ Local, QStringLiteral("NetBEUI"), QStringLiteral("Novell"), QStringLiteral("TCP_IP") });
    edSenha->setEchoMode(QLineEdit::Password);
    edBaseDados->setFilter(QStringLiteral("Banco de Dados|*.GDB;*.FDB|Todos|*.*"));

    auto *campos = new QFormLayout;
    campos->addRow(QStringLiteral("Conexão"), edConexao);
    campos->addRow(QStringLiteral("Servidor"), edServidor);
    campos->addRow(QStringLiteral("Protocolo"), edProtocolo);
    campos->addRow(QStringLiteral("Banco de Dados"), edBaseDados);
    campos->addRow(QStringLiteral("Usuário"), edUsuario);
    campos->addRow(QStringLiteral("Senha"), edSenha);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btnManutencao);
    botoes->addWidget(btnConfiguracaoPadrao);
    botoes->addStretch();
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancela);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addLayout(botoes);
    btnOk->setDefault(true);
    setMinimumWidth(520);

    const TConfiguracaoBancoDados lida = LerConfiguracaoBancoDados(); // what the connection uses
    edServidor->setText(lida.Servidor);
    // An unknown or differently cased protocol is not found, and the combo box stays on its first
    // item, "Local".
    const int protocolo = edProtocolo->findText(lida.Protocolo, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (protocolo >= 0)
        edProtocolo->setCurrentIndex(protocolo);
    // Any stored text other than exactly "Local" is shown as remote.
    edConexao->setCurrentIndex(lida.Conexao == Local ? 0 : 1);
    // Has to follow the lines that set the server, protocol and connection: for a local connection
    // it replaces the first two with their local values. The focus is not moved while the dialog
    // is being built.
    conexaoAlterada(false);
    edBaseDados->setText(lida.BancoDados);
    edUsuario->setText(lida.Usuario);
    edSenha->setText(lida.Senha);

    // activated reports choices made by the user, not setCurrentIndex, which is why the
    // constructor calls conexaoAlterada itself.
    connect(edConexao, &QComboBox::activated, this, [this] { conexaoAlterada(true); });
    connect(btnOk, &QPushButton::clicked, this, [this] {
        // accept() comes after the save, so an exception from GravarConfig skips it and the dialog
        // stays open with the values typed.
        guard([this] {
            GravarConfig();
            accept();
        });
    });
    connect(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnConfiguracaoPadrao, &QPushButton::clicked, this, &TFConfiguracoes::btnConfiguracaoPadraoClick);
    // Calling an empty std::function throws, so the button works only when a function was given.
    btnManutencao->setEnabled(bool(m_manutencao));
    connect(btnManutencao, &QPushButton::clicked, this, [this] {
        guard([this] {
            // Saved before the maintenance starts, so that it finds the values shown here in the
            // settings. The dialog is not closed.
            GravarConfig();
            m_manutencao();
        });
    });
}

void TFConfiguracoes::conexaoAlterada(bool moverFoco)
{
    const bool remota = edConexao->currentText() != Local;
    if (!remota) {
        edServidor->setText(QStringLiteral("localhost"));
        edProtocolo->setCurrentIndex(0);
    }
    // A local connection has its server and protocol fixed above, so both fields are locked until
    // "Remota" is chosen.
    edServidor->setEnabled(remota);
    edProtocolo->setEnabled(remota);
    // Focus goes to the next field the user can fill: the server when remote, the database file
    // when local, since the server is disabled then.
    if (moverFoco)
        (remota ? static_cast<QWidget *>(edServidor) : edBaseDados)->setFocus();
}

TConfiguracaoBancoDados TFConfiguracoes::Configuracao() const
{
    TConfiguracaoBancoDados configuracao;
    configuracao.Conexao = edConexao->currentText();
    // Disabled fields are read too, so a local connection is saved with "localhost" and the
    // protocol "Local".
    configuracao.Servidor = edServidor->text();
    configuracao.Protocolo = edProtocolo->currentText();
    configuracao.BancoDados = edBaseDados->text();
    configuracao.Usuario = edUsuario->text();
    configuracao.Senha = edSenha->text();
    return configuracao;
}

void TFConfiguracoes::GravarConfig()
{
    GravarConfiguracaoBancoDados(Configuracao());
}

void TFConfiguracoes::btnConfiguracaoPadraoClick()
{
    // Nothing is written here; the defaults reach the file only through OK or the maintenance
    // button, and Cancela drops them.
    const TConfiguracaoBancoDados padrao = ConfiguracaoPadraoBancoDados();
    edConexao->setCurrentIndex(0);
    edServidor->setText(padrao.Servidor);
    edProtocolo->setCurrentIndex(0);
    edBaseDados->setText(padrao.BancoDados);
    edUsuario->setText(padrao.Usuario);
    edSenha->setText(padrao.Senha);
}
