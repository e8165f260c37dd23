#pragma once

#include "qn/security/QNEntradaRules.h"
#include "qn/security/QNSecurityControlModel.h"

#include <QDialog>
#include <QVariant>

#include <memory>
#include <optional>

class DataSource;
class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;
class TQNDBLookupComboBox;
class TQNEdit;
class TQNSecurityControlManager;
class TQNSenhaSalva;

// The security framework's login dialog ("Bem Vindo ao Sistema de
// Cadastramento"): company and branch from the manager's tables, user and
// password checked by CheckLogin, the entries remembered in section LOGIN of
// the program's INI file (the password, with "Salvar senha", in the user's
// keyring only).
class TFQNEntrada : public QDialog
{
    Q_OBJECT

public:
    explicit TFQNEntrada(TQNSecurityControlManager &manager, QWidget *parent = nullptr);
    ~TFQNEntrada() override;

    // Runs the dialog: the accepted user (a copy by TUser::Assign, without its
    // own actions and access rules), or none when cancelled. Give it to the
    // manager with setLoginDialog.
    static std::optional<TUser> ExecuteLoginDialog(TQNSecurityControlManager &manager);

    // The user that passed the checks; none before.
    const std::optional<TUser> &user() const { return m_user; }

    // The program's INI file (its name with ".INI", in the program folder).
    QString iniFileName() const { return m_iniFileName; }
    void setIniFileName(const QString &fileName) { m_iniFileName = fileName; }
    // Where "Salvar senha" keeps the password (the keyring by default).
    void setSenhaSalva(std::unique_ptr<TQNSenhaSalva> senhaSalva);
    // The terminal the checks use (this session's by default).
    void setTerminal(const TQNTerminal &terminal) { m_terminal = terminal; }

    // EMPRESA, FILIAL, USUARIO, the remembered password or SALVAR_SENHA, for
    // Ind 1 to 5.
    QVariant ReadIni(int Ind) const;
    void WriteIni(const QString &Empresa, const QString &Filial, const QString &Usuario, const QString &Senha,
                  bool savePassword);
    // Fills the boxes from the INI file.
    void LoadData();

    QLabel *const Image1;
    QLabel *const imgIconLogin;
    QLabel *const lblEmpresa;
    TQNDBLookupComboBox *const edEmpresa;
    QLabel *const lblFilial;
    TQNDBLookupComboBox *const edFilial;
    QToolButton *const bConsultaEmpresaFilial;
    QLabel *const Label3;
    QLabel *const Label4;
    QLabel *const lblUsuario;
    TQNEdit *const Usuario;
    QLabel *const lblSenha;
    TQNEdit *const Senha;
    QCheckBox *const chSavePassword;
    QPushButton *const bLogin;
    QPushButton *const bCancel;
    DataSource *const dsEmpresas;
    DataSource *const dsFiliais;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void layOut();
    void configure();
    bool companyShown() const;
    void FormActivate();
    void bLoginClick();
    void bConsultaEmpresaFilialClick();
    void ShortCutConfiguration();

    TQNSecurityControlManager &m_manager;
    std::optional<TUser> m_user;
    QString m_iniFileName;
    std::unique_ptr<TQNSenhaSalva> m_senhaSalva;
    std::optional<TQNTerminal> m_terminal;
};
