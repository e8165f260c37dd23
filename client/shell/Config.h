#pragma once

#include "qn/messagebox/MessageService.h"
#include "qn/utils/QNFunctions.h"

#include <QDialog>
#include <QIcon>

#include <functional>
#include <optional>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TQNColorComboBox;
class TQNFilenameEdit;
class TQNNumber;

// What the system settings dialog needs of the main form.
struct TServicosConfig
{
    // Drops the local database and makes it again, empty; raises Exception
    // with the reason on failure.
    std::function<void()> RecriarBancoDados;
    // Ends the program once the current event has been handled.
    std::function<void()> EncerrarPrograma;
    // The main form's own icon, shown when no icon file is named.
    QIcon IconePrincipal;
    // Warnings and the question before dropping the database: the main
    // form's screen context; the program's message box when not given.
    TMessageService Mensagens{};
    // The rows waiting to be sent, lost with the database; raises Exception
    // when they cannot be counted. Not given: the question does not count.
    std::function<qint64()> RegistrosAguardandoEnvio{};
    // The equipment number the database last synchronised under, none when
    // it never did; raises Exception when it cannot be read. Not given, or
    // not read: the number in the settings file stands for it.
    std::function<std::optional<qint64>()> EquipamentoDoBanco{};
};

// "Configurações do Sistema": the company server's address and port, the
// equipment number, the program icon and the identification colour, read
// from and written to the main settings file: only what the user changed is
// written, and a field emptied removes its key. The database belongs to the
// equipment number it last synchronised under: confirming another recreates
// it and ends the program, setting that one back recreates nothing. A
// database that never synchronised belongs to the number in the file.
class TFConfig : public QDialog
{
    Q_OBJECT

public:
    explicit TFConfig(TServicosConfig servicos, QWidget *parent = nullptr);

    int IdEquipamentoAnterior() const { return m_idEquipamentoAnterior; }

    // OK: checks every field, asks, recreates the database when the
    // equipment is not the database's, writes, closes. Raises Exception (nothing dropped
    // nor written) when a field is refused.
    void btnOkClick();

    QLineEdit *const edEnderecoIP;
    QLineEdit *const edPorta;
    TQNNumber *const edIDComp;
    TQNFilenameEdit *const edtIcone;
    TQNColorComboBox *const edCorMenu;
    QLabel *const IconeProg;
    QPushButton *const btnOk;
    QPushButton *const btnCancela;

private:
    void carregarIcone();
    void verificarCampos() const;
    QString perguntaRecriacao() const;
    qint64 equipamentoDoBanco() const;
    void gravar(int idEquipamento) const;

    TServicosConfig m_servicos;
    int m_idEquipamentoAnterior = 0;
    // As shown when the dialog opened: an unchanged field is not written.
    QString m_enderecoLido;
    QString m_portaLida;
    QString m_iconeLido;
    QNFunctions::ColorValue m_corLida = 0;
};
