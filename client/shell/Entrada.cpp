#include "client/shell/Entrada.h"

#include "client/shell/FormularioUtil.h"
#include "client/shell/Menu.h"
#include "platform/Exception.h"
#include "platform/data/FbAttachment.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/ApplicationErrors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace EntradaRegras;

void SenhaEmMaiusculas(QLineEdit &campo)
{
    QObject::connect(&campo, &QLineEdit::textEdited, &campo, [&campo](const QString &texto) {
        const QString maiusculas = texto.toUpper();
        if (maiusculas == texto)
            return;
        const int cursor = campo.cursorPosition();
        campo.setText(maiusculas);
        campo.setCursorPosition(cursor);
    });
}

TFEntrada::TFEntrada(TFMenu &menu, QWidget *parent)
    : QDialog(parent)
    , LVersao(new QLabel(this))
    , edRegiao(new QComboBox(this))
    , edSenha(new QLineEdit(this))
    , chSenha(new QCheckBox(QStringLiteral("Salvar senha"), this))
    , btnOk(new QPushButton(QStringLiteral("Ok"), this))
    , btnCancel(new QPushButton(QStringLiteral("Cancela"), this))
    , m_menu(menu)
{
    setObjectName(QStringLiteral("FEntrada"));
    setWindowTitle(QStringLiteral("Tavimor Zorir Odedoza "));
    LVersao->setObjectName(QStringLiteral("LVersao"));
    edRegiao->setObjectName(QStringLiteral("edRegiao"));
    edSenha->setObjectName(QStringLiteral("edSenha"));
    chSenha->setObjectName(QStringLiteral("chSenha"));
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    edSenha->setEchoMode(QLineEdit::Password);
    SenhaEmMaiusculas(*edSenha);
    edRegiao->setEditable(false); // picked from the list, never typed
    edRegiao->setMinimumWidth(240);

    auto *imagem = new QLabel(this);
    imagem->setObjectName(QStringLiteral("imgEntrada"));
    imagem->setPixmap(windowIcon().pixmap(64, 64));
    imagem->setAlignment(Qt::AlignCenter);
    auto *painel = new QVBoxLayout;
    painel->addWidget(imagem, 1);
    painel->addWidget(LVersao);

    auto *campos = new QFormLayout;
    auto *texto = new QLabel(QStringLiteral("Selecione a região e digite a senha para ter acesso ao sistema:"), this);
    texto->setWordWrap(true);
    campos->addRow(texto);
    campos->addRow(QStringLiteral("Região:"), edRegiao);
    campos->addRow(QStringLiteral("&Senha:"), edSenha);
    campos->addRow(QString(), chSenha);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancel);
    auto *direita = new QVBoxLayout;
    direita->addLayout(campos);
    direita->addStretch();
    direita->addLayout(botoes);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(painel);
    layout->addLayout(direita, 1);
    btnOk->setDefault(true);

    // FormCreate: the regions, then what the last login remembered.
    m_regioes = LerRegioes(m_menu.BancoDados().SessaoInterbase().defaultTransaction());
    for (const TRegiao &regiao : std::as_const(m_regioes))
        edRegiao->addItem(regiao.DsRegiaoId());
    edRegiao->setCurrentIndex(-1);
    m_atual = m_regioes.isEmpty() ? -1 : 0;
    const TLoginLembrado lembrado = LerLoginLembrado();
    const int lembrada = edRegiao->findText(lembrado.Regiao, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (lembrada >= 0 && !lembrado.Regiao.isEmpty()) {
        selecionarRegiao(lembrado.Regiao);
        edSenha->setText(lembrado.Senha);
        chSenha->setChecked(!lembrado.Senha.isEmpty());
    }

    connect(edRegiao, &QComboBox::currentIndexChanged, this, [this](int indice) {
        if (indice >= 0)
            m_atual = indice;
    });
    connect(btnOk, &QPushButton::clicked, this, [this] { FormularioUtil::mostrandoErros([this] { btnOkClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFEntrada::textoRegiao() const
{
    return edRegiao->currentIndex() < 0 ? QString() : edRegiao->currentText();
}

void TFEntrada::selecionarRegiao(const QString &texto)
{
    const int indice = edRegiao->findText(texto, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (indice < 0)
        return;
    edRegiao->setCurrentIndex(indice);
    m_atual = indice;
}

const TRegiao *TFEntrada::regiaoAtual() const
{
    return m_atual >= 0 && m_atual < m_regioes.size() ? &m_regioes.at(m_atual) : nullptr;
}

void TFEntrada::showEvent(QShowEvent *event)
{
    // Not logged in until a password is accepted.
    m_menu.SetIdRegiaoLogado(0);
    QDialog::showEvent(event);
}

bool TFEntrada::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)
        LVersao->setText(QStringLiteral("Versão ") + m_menu.VersaoSistema);
    return QDialog::event(event);
}

void TFEntrada::btnOkClick()
{
    const QString regiao = textoRegiao();
    const QString senha = edSenha->text();
    std::optional<TUsuarioPrincipal> usuario;
    if (!regiao.isEmpty() || !senha.isEmpty())
        usuario = LerUsuarioPrincipal(m_menu.BancoDados().SessaoInterbase().defaultTransaction());

    switch (AvaliarEntrada(regiao, senha, usuario, CodigoAcessoMestre())) {
    case TResultadoEntrada::SemLogin:
        accept();
        return;
    case TResultadoEntrada::SemUsuario:
        edRegiao->setCurrentIndex(-1);
        edSenha->clear();
        m_menu.Mensagem(QStringLiteral("Nenhum usuário foi encontrado, realize o sincronismo dos dados."));
        accept();
        return;
    case TResultadoEntrada::SenhaIncorreta:
        m_menu.Mensagem(QStringLiteral("Senha Incorreta !"));
        edSenha->setFocus();
        return;
    case TResultadoEntrada::Aceita:
        break;
    }
    const TRegiao *atual = regiaoAtual();
    m_menu.SetIdRegiaoLogado(atual ? atual->IdRegiao : 0);
    m_menu.SetIdEmpresaLogado(atual ? atual->IdEmpresa : 0);
    GravarLogin(atual ? atual->DsRegiaoId() : QString(), senha, chSenha->isChecked());
    m_menu.TUsuarioLogado->close();
    m_menu.TUsuarioLogado->paramByName(u"PID_USUARIO").setValue(usuario->IdUsuario);
    m_menu.TUsuarioLogado->open();
    accept();
}
