/*
 * Shows the login dialog and keeps its entries between runs. The constructor places the boxes and
 * ties them to the manager's tables and options; LoadData then fills them from the INI file and
 * the password store, and showing the dialog chooses the focus from what is filled. A click on
 * Login gathers the boxes into one attempt for CheckLogin: a refusal shows its message and leaves
 * the dialog open, while an accepted user is kept in m_user after the entries are written back.
 * The INI file and the box selection work with the displayed names of company and branch, not
 * their ids.
 */
#include "qn/security/QNEntrada.h"

#include "platform/Exception.h"
#include "platform/core/IniFile.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "qn/controls/edits/QNDBLookupComboBox.h"
#include "qn/controls/edits/QNEdit.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/security/QNSecurityControlManager.h"
#include "qn/security/QNSenhaSalva.h"
#include "qn/utils/QNEnvironment.h"
#include "qn/utils/QNNamed.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const QString Secao = u"LOGIN"_s;

// completeBaseName drops only the last suffix: a program app.v2.exe gets app.v2.INI. The parts are
// joined without a separator, so ProgramFolder() has to end in one.
QString programIni()
{
    return QNEnvironment::ProgramFolder() + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
        + u".INI"_s;
}

void informar(const QString &text)
{
    QNMessageDlg::MensagemDlg(text, QNMessageDlg::mtInformation, { QNMessageDlg::mbOK }, 0, QNMessageDlg::mbOK);
}

} // namespace

// The widgets and data sources are children of the dialog, which deletes them. The manager is held
// by reference and must outlive the dialog.
TFQNEntrada::TFQNEntrada(TQNSecurityControlManager &manager, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , Image1(named(new QLabel(this), "Image1"))
    , imgIconLogin(named(new QLabel(this), "imgIconLogin"))
    , lblEmpresa(named(new QLabel(u"Empresa"_s, this), "lblEmpresa"))
    , edEmpresa(named(new TQNDBLookupComboBox(this), "edEmpresa"))
    , lblFilial(named(new QLabel(u"Filial"_s, this), "lblFilial"))
    , edFilial(named(new TQNDBLookupComboBox(this), "edFilial"))
    , bConsultaEmpresaFilial(named(new QToolButton(this), "bConsultaEmpresaFilial"))
    , Label3(named(new QLabel(u"Digite o nome do usuário e a senha para ter acesso"_s, this), "Label3"))
    , Label4(named(new QLabel(u"ao programa:"_s, this), "Label4"))
    , lblUsuario(named(new QLabel(u"Usuário"_s, this), "lblUsuario"))
    , Usuario(named(new TQNEdit(this), "Usuario"))
    , lblSenha(named(new QLabel(u"&Senha"_s, this), "lblSenha"))
    , Senha(named(new TQNEdit(this), "Senha"))
    , chSavePassword(named(new QCheckBox(u"Salvar senha"_s, this), "chSavePassword"))
    , bLogin(named(new QPushButton(u"Login"_s, this), "bLogin"))
    , bCancel(named(new QPushButton(u"Cancela"_s, this), "bCancel"))
    , dsEmpresas(named(new DataSource(this), "dsEmpresas"))
    , dsFiliais(named(new DataSource(this), "dsFiliais"))
    , m_manager(manager)
    , m_iniFileName(programIni())
{
    setObjectName(u"FQNEntrada"_s);
    setWindowTitle(u"Bem Vindo ao Sistema de Cadastramento"_s);
    layOut();
    // Centred by the program, not left to a window manager: one that places
    // a frameless window itself leaves Qt with its old position, and the
    // company and branch lists would open at the screen's corner.
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
    // After layOut, because the login icon is scaled to the size imgIconLogin got there.
    configure();
    connect(bLogin, &QPushButton::clicked, this, &TFQNEntrada::bLoginClick);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bConsultaEmpresaFilial, &QToolButton::clicked, this, &TFQNEntrada::bConsultaEmpresaFilialClick);
    connect(new QShortcut(Qt::Key_F5, this), &QShortcut::activated, this, &TFQNEntrada::bConsultaEmpresaFilialClick);
    if (manager.shortCutConfiguration().key() != Qt::Key_unknown)
        connect(new QShortcut(QKeySequence(manager.shortCutConfiguration()), this), &QShortcut::activated, this,
                &TFQNEntrada::ShortCutConfiguration);
}

// Defined here, where TQNSenhaSalva is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
TFQNEntrada::~TFQNEntrada() = default;

void TFQNEntrada::layOut()
{
    setFixedSize(500, 296);
    Image1->setGeometry(0, 0, 500, 296);
    Image1->setText(windowTitle());
    Image1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Image1->setMargin(10);
    // The stops at 0.18 and 0.181 make a sharp edge instead of a fade: at 296 pixels high the blue
    // band ends near 53, above Label3 at 62.
    Image1->setStyleSheet(u"QLabel#Image1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #1f4e79, "
                          "stop:0.18 #2e75b6, stop:0.181 #f3f6fa, stop:1 #dfe7f1); color: white; "
                          "font-weight: bold; font-size: 13px; border: 1px solid #1f4e79; }"_s);
    imgIconLogin->setGeometry(24, 70, 96, 96);
    imgIconLogin->setAlignment(Qt::AlignCenter);
    Label3->setGeometry(140, 62, 340, 16);
    Label4->setGeometry(140, 78, 340, 16);
    lblEmpresa->setGeometry(140, 104, 70, 21);
    edEmpresa->setGeometry(210, 104, 230, 21);
    // Spans both rows: 104 + 48 = 152, the same bottom edge as edFilial at 131 + 21.
    bConsultaEmpresaFilial->setGeometry(446, 104, 30, 48);
    bConsultaEmpresaFilial->setText(u"..."_s);
    bConsultaEmpresaFilial->setToolTip(u"Buscar Empresa/Filial"_s);
    lblFilial->setGeometry(140, 131, 70, 21);
    edFilial->setGeometry(210, 131, 230, 21);
    lblUsuario->setGeometry(140, 164, 70, 21);
    Usuario->setGeometry(210, 164, 230, 21);
    lblSenha->setGeometry(140, 191, 70, 21);
    Senha->setGeometry(210, 191, 230, 21);
    lblSenha->setBuddy(Senha);
    chSavePassword->setGeometry(210, 218, 200, 20);
    chSavePassword->setFocusPolicy(Qt::NoFocus);
    bLogin->setGeometry(284, 250, 90, 28);
    bCancel->setGeometry(386, 250, 90, 28);
    bLogin->setDefault(true);
    Usuario->setCharCase(ecUpperCase);
    Senha->setEchoMode(QLineEdit::Password);
}

void TFQNEntrada::configure()
{
    dsEmpresas->setDataSet(m_manager.EmpresaTable());
    dsFiliais->setDataSet(m_manager.FilialTable());
    edEmpresa->setLookupSource(dsEmpresas);
    edEmpresa->setLookupField(m_manager.fieldNameIdEmpresa());
    edEmpresa->setLookupDisplay(m_manager.fieldNameEmpresa());
    edFilial->setLookupSource(dsFiliais);
    edFilial->setLookupField(m_manager.fieldNameIdFilial());
    edFilial->setLookupDisplay(m_manager.fieldNameFilial());
    if (!m_manager.iconLogin().isNull())
        imgIconLogin->setPixmap(QPixmap::fromImage(
            m_manager.iconLogin().scaled(imgIconLogin->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    // This visibility also decides later whether a password is loaded or stored: LoadData and
    // WriteIni ask isVisibleTo.
    chSavePassword->setVisible(m_manager.allowSavePassword());
    bConsultaEmpresaFilial->setVisible(bool(m_manager.onGetEmpresaFilial()));
    // Same condition as companyShown(), so CheckLogin demands a company and branch just when the
    // user can choose them.
    const bool tables = m_manager.EmpresaTable() && m_manager.FilialTable();
    for (QWidget *w : { static_cast<QWidget *>(lblEmpresa), static_cast<QWidget *>(edEmpresa),
                        static_cast<QWidget *>(lblFilial), static_cast<QWidget *>(edFilial) })
        w->setVisible(tables);
}

void TFQNEntrada::setSenhaSalva(std::unique_ptr<TQNSenhaSalva> senhaSalva)
{
    m_senhaSalva = std::move(senhaSalva);
}

bool TFQNEntrada::companyShown() const
{
    return m_manager.EmpresaTable() && m_manager.FilialTable();
}

std::optional<TUser> TFQNEntrada::ExecuteLoginDialog(TQNSecurityControlManager &manager)
{
    // LoadData runs before exec because showEvent chooses the focus from what the boxes hold. The
    // user is copied out, as m_user goes with the dialog on return.
    TFQNEntrada dialog(manager);
    dialog.LoadData();
    if (dialog.exec() != QDialog::Accepted || !dialog.m_user)
        return std::nullopt;
    TUser copy;
    copy.Assign(*dialog.m_user);
    return copy;
}

// --- The INI file

QVariant TFQNEntrada::ReadIni(int Ind) const
{
    const TIniFile ini(m_iniFileName);
    switch (Ind) {
    case 1:
        return ini.ReadString(Secao, u"EMPRESA"_s, QString());
    case 2:
        return ini.ReadString(Secao, u"FILIAL"_s, QString());
    case 3:
        return ini.ReadString(Secao, u"USUARIO"_s, QString());
    case 4: {
        // Comes from the password store, not the file; no store or no remembered password gives an
        // empty string.
        const std::optional<QString> senha = m_senhaSalva ? m_senhaSalva->Ler() : std::nullopt;
        return senha.value_or(QString());
    }
    case 5:
        return ini.ReadBool(Secao, u"SALVAR_SENHA"_s, false);
    default:
        return {};
    }
}

void TFQNEntrada::WriteIni(const QString &Empresa, const QString &Filial, const QString &Usuario, const QString &Senha,
                           bool savePassword)
{
    // The parameters Usuario and Senha hide the boxes of the same name here. An empty entry leaves
    // the stored one alone: with no company chosen, EMPRESA keeps its last value.
    TIniFile ini(m_iniFileName);
    if (!Empresa.isEmpty())
        ini.WriteString(Secao, u"EMPRESA"_s, Empresa);
    if (!Filial.isEmpty())
        ini.WriteString(Secao, u"FILIAL"_s, Filial);
    if (!Usuario.isEmpty())
        ini.WriteString(Secao, u"USUARIO"_s, Usuario);
    // The password never goes into the file; one left by an older version goes.
    if (ini.ValueExists(Secao, u"SENHA"_s))
        ini.DeleteKey(Secao, u"SENHA"_s);
    const bool offered = chSavePassword->isVisibleTo(this);
    // A ticked box with a password typed stores it. Otherwise the stored one is erased when the
    // box was offered, or when the file still says one was saved; that flag must be read before
    // the WriteBool below replaces it.
    if (m_senhaSalva && offered && savePassword && !Senha.isEmpty())
        m_senhaSalva->Gravar(Senha);
    else if (m_senhaSalva && (offered || ini.ReadBool(Secao, u"SALVAR_SENHA"_s, false)))
        m_senhaSalva->Apagar();
    ini.WriteBool(Secao, u"SALVAR_SENHA"_s, savePassword);
}

void TFQNEntrada::LoadData()
{
    // Made here rather than in the constructor, so that setIniFileName and setSenhaSalva can come
    // first. The INI file's full path is part of the entry's name, which gives each file its own
    // password.
    if (!m_senhaSalva)
        m_senhaSalva = std::make_unique<TQNSenhaChaveiro>(u"LOGIN "_s + QFileInfo(m_iniFileName).absoluteFilePath());
    const QString empresa = ReadIni(1).toString();
    const QString filial = ReadIni(2).toString();
    Usuario->setText(ReadIni(3).toString());
    chSavePassword->setChecked(ReadIni(5).toBool());
    // The store is asked only when the box is offered and ticked; otherwise loading does not touch
    // it.
    if (chSavePassword->isChecked() && chSavePassword->isVisibleTo(this))
        Senha->setText(ReadIni(4).toString());
    if (!companyShown())
        return;
    // The branch is looked for only once the company is found. locate moves the table's current
    // record and findText sets the box, so both point at the same company; a closed table is
    // passed over.
    if (DataSet *empresas = m_manager.EmpresaTable();
        empresas->isActive() && empresas->locate(m_manager.fieldNameEmpresa(), empresa)) {
        edEmpresa->setCurrentIndex(edEmpresa->findText(empresa));
        if (DataSet *filiais = m_manager.FilialTable();
            filiais->isActive() && filiais->locate(m_manager.fieldNameFilial(), filial))
            edFilial->setCurrentIndex(edFilial->findText(filial));
    }
}

// --- Handlers

void TFQNEntrada::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TFQNEntrada::FormActivate()
{
    // With company, branch and user filled the password is next; a missing branch comes before the
    // user. Without company boxes, a remembered user sends the focus to the password and an empty
    // one to the user box.
    const bool shown = companyShown();
    if (shown && !edEmpresa->currentText().isEmpty() && !edFilial->currentText().isEmpty()
        && !Usuario->text().isEmpty())
        Senha->setFocus();
    else if (shown && edFilial->currentText().isEmpty())
        edFilial->setFocus();
    else
        (Usuario->text().isEmpty() ? Usuario : Senha)->setFocus();
}

void TFQNEntrada::bLoginClick()
{
    try {
        // Found once and kept, as host lookups can block; a terminal given by setTerminal is used
        // instead.
        if (!m_terminal)
            m_terminal = CurrentTerminal();
        TQNLoginResult result = CheckLogin(
            m_manager,
            { companyShown(), edEmpresa->currentText(), edFilial->currentText(), Usuario->text(), Senha->text() },
            *m_terminal);
        if (!result.user) {
            // Clears a user accepted in an earlier run, so user() does not outlive a refusal.
            m_user.reset();
            informar(result.message);
            QWidget *focus = result.focus == TQNLoginResult::Empresa ? static_cast<QWidget *>(edEmpresa)
                : result.focus == TQNLoginResult::Usuario            ? static_cast<QWidget *>(Usuario)
                                                                     : static_cast<QWidget *>(Senha);
            focus->setFocus();
            return;
        }
        // Written only for an accepted login, and before accept(): an Exception here shows its
        // message and leaves the dialog open.
        WriteIni(edEmpresa->currentText(), edFilial->currentText(), Usuario->text(), Senha->text(),
                 chSavePassword->isChecked());
        m_user = std::move(result.user);
        accept();
    } catch (const Exception &error) {
        QNMessageDlg::MensagemDlg(error, QNMessageDlg::mtError, { QNMessageDlg::mbOK }, 0, QNMessageDlg::mbOK);
    }
}

void TFQNEntrada::bConsultaEmpresaFilialClick()
{
    const auto &query = m_manager.onGetEmpresaFilial();
    // F5 gets here even with the button hidden, so both conditions are checked again.
    if (!query || !companyShown())
        return;
    int idEmpresa = 0;
    int idFilial = 0;
    query(this, idEmpresa, idFilial);
    // The ids start at 0, so a query that sets nothing, or only one of them, changes nothing.
    if (idEmpresa <= 0 || idFilial <= 0)
        return;
    DataSet *empresas = m_manager.EmpresaTable();
    DataSet *filiais = m_manager.FilialTable();
    empresas->locate(m_manager.fieldNameIdEmpresa(), idEmpresa);
    filiais->locate(m_manager.fieldNameIdFilial(), idFilial);
    edEmpresa->setCurrentIndex(edEmpresa->findText(empresas->fieldByName(m_manager.fieldNameEmpresa()).asString()));
    edFilial->setCurrentIndex(edFilial->findText(filiais->fieldByName(m_manager.fieldNameFilial()).asString()));
    if (Usuario->text().isEmpty())
        Usuario->setFocus();
    else if (Senha->text().isEmpty())
        Senha->setFocus();
    else
        bLogin->setFocus();
}

void TFQNEntrada::ShortCutConfiguration()
{
    const auto &event = m_manager.onShortCutConfiguration();
    if (!event)
        return;
    // Starts false, so a handler that leaves it alone keeps the chosen company and branch.
    bool clearLogin = false;
    event(this, clearLogin);
    if (clearLogin) {
        edEmpresa->setCurrentIndex(-1);
        edFilial->setCurrentIndex(-1);
    }
}
