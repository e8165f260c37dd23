#pragma once

#include "qn/messagebox/MessageService.h"

#include <QDialog>
#include <QIcon>

#include <functional>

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
    // Drops the local database; raises Exception with the reason on failure.
    std::function<void()> RecriarBancoDados;
    // Ends the program once the current event has been handled.
    std::function<void()> EncerrarPrograma;
    // The main form's own icon, shown when no icon file is named.
    QIcon IconePrincipal;
    // Warnings and the question before dropping the database: the main
    // form's screen context; the program's message box when not given.
    TMessageService Mensagens;
};

// "Configurações do Sistema": the company server's address and port, the
// equipment number, the program icon and the identification colour, read
// from and written to the main settings file. Changing the equipment number
// drops the local database and ends the program.
class TFConfig : public QDialog
{
    Q_OBJECT

public:
    explicit TFConfig(TServicosConfig servicos, QWidget *parent = nullptr);

    int IdEquipamentoAnterior() const { return m_idEquipamentoAnterior; }

    // OK: checks, asks, drops when the equipment changed, writes, closes.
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

    TServicosConfig m_servicos;
    int m_idEquipamentoAnterior = 0;
};
