/*
 * Runs the login dialog: it lists the regions of the local database, prefills what the last login
 * remembered, and on OK lets AvaliarEntrada judge the region and password. The outcome either
 * closes the dialog with nobody logged in, keeps it open for another try, or stores region,
 * company and password in TMenuDados and opens the user there. The region's text ties the parts
 * together: the lookup field's text is matched against m_regioes to set m_atual, and that row
 * supplies the ids. Each show resets the login, so nobody counts as logged in until btnOkClick
 * accepts a password.
 */
#include "client/shell/Entrada.h"

#include "client/shell/MenuDados.h"
#include "platform/Exception.h"
#include "platform/core/OffThread.h"
#include "platform/data/DataSource.h"
#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/ApplicationErrors.h"
#include "qn/controls/edits/QNLookupEdit.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

using namespace EntradaRegras;

// A title and a close box only: shown before the main window, it has no
// owner, and a window manager would give it minimise and maximise.
TFEntrada::TFEntrada(TMenuDados &dados, const TScreenContext &context, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , TRegioes(new MemTable(this))
    , dsRegioes(new DataSource(this))
    , LVersao(new QLabel(this))
    , edRegiao(new TQNLookupEdit(this))
    , edSenha(new TQNEdit(this))
    , chSenha(new QCheckBox(QStringLiteral("Salvar senha"), this))
    , btnOk(new QPushButton(QStringLiteral("Ok"), this))
    , btnCancel(new QPushButton(QStringLiteral("Cancela"), this))
    , m_dados(dados)
    , m_context(context)
{
    setObjectName(QStringLiteral("FEntrada"));
    setWindowTitle(QStringLiteral("Tavimor Zorir Odedoza "));
    LVersao->setObjectName(QStringLiteral("LVersao"));
    LVersao->setText(QStringLiteral("Versão ") + m_dados.VersaoSistema());
    edRegiao->setObjectName(QStringLiteral("edRegiao"));
    edSenha->setObjectName(QStringLiteral("edSenha"));
    chSenha->setObjectName(QStringLiteral("chSenha"));
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    edSenha->setEchoMode(QLineEdit::Password);
    edSenha->setCharCase(ecUpperCase);
    TRegioes->setObjectName(QStringLiteral("TRegioes"));
    dsRegioes->setObjectName(QStringLiteral("dsRegioes"));
    dsRegioes->setDataSet(TRegioes);
    edRegiao->setDirectInput(false); // picked from the list (the button or F5), never typed
    edRegiao->setLookupSource(dsRegioes);
    // Key and display are the same field, so the text shown is itself the key: textoRegiao(), the
    // match in m_regioes and the remembered region all compare this one string.
    edRegiao->setLookupField(QStringLiteral("DS_REGIAO_ID"));
    edRegiao->setLookupDisplay(QStringLiteral("DS_REGIAO_ID"));
    edRegiao->setMinimumWidth(240);
    edRegiao->setFont(font()); // the dialog's, not the lookup edit's fixed-width one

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
    m_regioes = LerRegioes(m_dados.Transacao());
    // The fields have to be defined before createTable(), and the rows can only go in once the
    // table is open. The ids are Float because TRegiao holds them as double.
    TRegioes->fieldDefs().add(QStringLiteral("ID_REGIAO"), FieldType::Float);
    TRegioes->fieldDefs().add(QStringLiteral("DS_REGIAO"), FieldType::String);
    TRegioes->fieldDefs().add(QStringLiteral("ID_EMPRESA"), FieldType::Float);
    TRegioes->fieldDefs().add(QStringLiteral("DS_REGIAO_ID"), FieldType::String);
    TRegioes->createTable();
    TRegioes->open();
    for (const TRegiao &regiao : std::as_const(m_regioes)) {
        TRegioes->append();
        TRegioes->fieldByName(u"ID_REGIAO").setAsFloat(regiao.IdRegiao);
        TRegioes->fieldByName(u"DS_REGIAO").setAsString(regiao.DsRegiao);
        TRegioes->fieldByName(u"ID_EMPRESA").setAsFloat(regiao.IdEmpresa);
        TRegioes->fieldByName(u"DS_REGIAO_ID").setAsString(regiao.DsRegiaoId());
        TRegioes->post();
    }
    TRegioes->first();
    // The first row is current even before a region is picked, so an accepted password with an
    // empty region field logs in under the first region. With no regions, -1 makes regiaoAtual()
    // return null.
    m_atual = m_regioes.isEmpty() ? -1 : 0;
    // The list drops down as tall as its regions, up to its usual rows.
    edRegiao->setDropDownCount(qBound(1, int(m_regioes.size()), TQNLookupEdit::DefaultDropDownCount));
    // Picking a region makes it the current row.
    connect(edRegiao, &QLineEdit::textChanged, this, [this](const QString &texto) {
        // The first match wins if two regions share a text. A text that matches none, such as the
        // cleared field, leaves m_atual on the row it had.
        for (int i = 0; i < m_regioes.size(); ++i) {
            if (m_regioes.at(i).DsRegiaoId() == texto) {
                m_atual = i;
                return;
            }
        }
    });
    // Read after the connection above is made, so that picking the remembered region also moves
    // m_atual to its row.
    const TLoginLembrado lembrado = LerLoginLembrado();
    if (!lembrado.Regiao.isEmpty()) {
        selecionarRegiao(lembrado.Regiao);
        // A remembered region that is no longer in the list leaves another text in the field; its
        // password is then not filled in either.
        if (textoRegiao() == lembrado.Regiao) {
            edSenha->setText(lembrado.Senha);
            chSenha->setChecked(!lembrado.Senha.isEmpty());
            m_senhaNaoDigitada = !lembrado.Senha.isEmpty();
        }
    }

    edSenha->installEventFilter(this);
    // textEdited comes only from the user's own editing, not from setText(), so the password
    // filled in above keeps its mark until a key changes it.
    connect(edSenha, &QLineEdit::textEdited, this, [this] { m_senhaNaoDigitada = false; });

    // Reading the user and writing the login can raise Exception, and none may leave a Qt slot,
    // hence the guard around the whole click.
    connect(btnOk, &QPushButton::clicked, this, [this] { ApplicationErrors::guard([this] { btnOkClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFEntrada::textoRegiao() const
{
    return edRegiao->text();
}

void TFEntrada::selecionarRegiao(const QString &texto)
{
    edRegiao->setLookupValue(texto);
}

const TRegiao *TFEntrada::regiaoAtual() const
{
    // The pointer goes into m_regioes, which is filled once by the constructor, so it holds for as
    // long as the dialog lives.
    return m_atual >= 0 && m_atual < m_regioes.size() ? &m_regioes.at(m_atual) : nullptr;
}

void TFEntrada::showEvent(QShowEvent *event)
{
    // Not logged in until a password is accepted.
    m_dados.SetIdRegiaoLogado(0);
    // The dialog is shown again at each log-off, so the password of the login before must not
    // linger here.
    m_dados.SetSenhaLogin(QString());
    QDialog::showEvent(event);
}

// The password's characters cannot be seen: what the field holds and the
// user did not type is replaced by the first key typed, wherever a click
// left the caret in it, not typed onto.
bool TFEntrada::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edSenha && event->type() == QEvent::KeyPress && m_senhaNaoDigitada) {
        const auto *tecla = static_cast<const QKeyEvent *>(event);
        // Arrows, Tab and Shift give no printable text and leave the field alone. Backspace,
        // Delete and the paste shortcut give none either, yet they change the field, so they are
        // named one by one.
        const bool edita = (!tecla->text().isEmpty() && tecla->text().at(0).isPrint())
            || tecla->key() == Qt::Key_Backspace || tecla->key() == Qt::Key_Delete
            || tecla->matches(QKeySequence::Paste);
        // The key is not consumed: it goes on to the edit and replaces the selection. With a
        // remembered "ABC", typing X gives "X"; textEdited then clears the mark, so a following Y
        // gives "XY".
        if (edita)
            edSenha->selectAll();
    }
    return QDialog::eventFilter(watched, event);
}

bool TFEntrada::event(QEvent *event)
{
    // The dialog may be built well before it is shown, so the version is read again when the
    // window appears or becomes active.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)
        LVersao->setText(QStringLiteral("Versão ") + m_dados.VersaoSistema());
    return QDialog::event(event);
}

void ConferirSenhaSemCongelar(const std::function<void()> &conferir)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Override cursors stack up, so each one set needs one restore; the scope guard does it even
    // when the check throws.
    const auto restaurar = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    // The work runs on another thread: it must not touch widgets, and the caller reads its result
    // as soon as this returns.
    runOffThread(conferir);
}

void TFEntrada::btnOkClick()
{
    // Both texts are copied here, on the window's thread, because the check below may not read the
    // widgets from its own.
    const QString regiao = textoRegiao();
    const QString senha = edSenha->text();
    std::optional<TUsuarioPrincipal> usuario;
    // With both fields empty the database is not asked: AvaliarEntrada answers SemLogin before it
    // looks at the user.
    if (!regiao.isEmpty() || !senha.isEmpty())
        usuario = LerUsuarioPrincipal(m_dados.Transacao());

    const QString codigoMestre = CodigoAcessoMestre();
    TResultadoEntrada resultado = TResultadoEntrada::SemLogin;
    ConferirSenhaSemCongelar([&] { resultado = AvaliarEntrada(regiao, senha, usuario, codigoMestre); });
    switch (resultado) {
    case TResultadoEntrada::SemLogin:
        accept();
        return;
    case TResultadoEntrada::SemUsuario:
        // The dialog still closes as accepted, with the region left at the 0 set by showEvent, so
        // that the main window opens and the synchronisation the message asks for can be run.
        edRegiao->clear();
        edSenha->clear();
        m_context.Mensagem(QStringLiteral("Nenhum usuário foi encontrado, realize o sincronismo dos dados."),
                           QNMessageDlg::mtWarning);
        accept();
        return;
    case TResultadoEntrada::SenhaIncorreta:
        m_context.Mensagem(QStringLiteral("Senha Incorreta !"), QNMessageDlg::mtWarning);
        edSenha->setFocus();
        // The refused password stays in the field, marked as not typed, so the next key replaces
        // it instead of adding to it.
        m_senhaNaoDigitada = true;
        return;
    case TResultadoEntrada::Aceita:
    case TResultadoEntrada::CodigoMestre:
        break;
    }
    const TRegiao *atual = regiaoAtual();
    // With an empty region list both ids are 0, the value showEvent uses for nobody logged in.
    m_dados.SetIdRegiaoLogado(atual ? atual->IdRegiao : 0);
    m_dados.SetIdEmpresaLogado(atual ? atual->IdEmpresa : 0);
    // Kept for the company server's login; the master access code is not the user's password.
    m_dados.SetSenhaLogin(resultado == TResultadoEntrada::Aceita ? senha : QString());
    GravarLogin(atual ? atual->DsRegiaoId() : QString(), senha, chSenha->isChecked());
    // usuario has a value here: AvaliarEntrada returns SemUsuario without one, and that case has
    // already left.
    m_dados.AbrirUsuarioLogado(usuario->IdUsuario);
    accept();
}
