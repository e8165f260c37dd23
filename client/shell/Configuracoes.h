#pragma once

#include "client/shell/BancoLocal.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class TQNFilenameEdit;

// "Configurações - Conexão do Banco de Dados": how the main connection
// reaches the local database, read from and written to the BANCODADOS
// section of the main settings file.
class TFConfiguracoes : public QDialog
{
    Q_OBJECT

public:
    // `manutencao` closes the main connection and shows the maintenance
    // dialog; without it the button is disabled.
    explicit TFConfiguracoes(std::function<void()> manutencao = {}, QWidget *parent = nullptr);

    // The values shown, in clear.
    TConfiguracaoBancoDados Configuracao() const;
    void GravarConfig();

    void btnConfiguracaoPadraoClick();

    QComboBox *const edConexao;
    QLineEdit *const edServidor;
    QComboBox *const edProtocolo;
    TQNFilenameEdit *const edBaseDados;
    QLineEdit *const edUsuario;
    QLineEdit *const edSenha;
    QPushButton *const btnOk;
    QPushButton *const btnCancela;
    QPushButton *const btnManutencao;
    QPushButton *const btnConfiguracaoPadrao;

private:
    void conexaoAlterada(bool moverFoco);

    std::function<void()> m_manutencao;
};
