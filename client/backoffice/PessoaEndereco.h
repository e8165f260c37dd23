#pragma once

#include "qn/appframe/ScreenContext.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TFPessoaEndereco;
}

class DataSet;
class DataSource;
class QDialogButtonBox;
class QLabel;
class QueryDataSet;
class TDBCheckBox;
class TQNDBDateEdit;
class TQNDBEdit;
class TQNDBLookupComboBox;

// "Endereço do cliente": one ENDERECO row of the register's customer,
// already appended or in edit. OK checks the address (asking, for the
// customer's first one, whether it is the principal) and posts it (the
// post writes its change mask); Cancela cancels the row. Nothing is committed here.
// The cities offered are the logged region's that are not contract
// exceptions.
class TFPessoaEndereco : public QDialog
{
    Q_OBJECT
    std::unique_ptr<Ui::TFPessoaEndereco> m_ui; // made first: the members below are its widgets

public:
    // What the dialog needs of the register besides the row.
    struct TDados
    {
        double idRegiao = 0; // the logged region
        QString TP_CLIENTE; // of the customer, for the delivery document
        bool primeiroEndereco = false; // the customer had no address before this one
        // The register's check of a state registration typed; a delivery
        // page asks only that it be filled.
        bool verificaInscricao = true;
    };

    TFPessoaEndereco(const TScreenContext &context, DataSet &endereco, const TDados &dados, QWidget *parent = nullptr);
    ~TFPessoaEndereco() override;

    void accept() override;
    void reject() override;

    DataSource *const dsTEndereco;
    QueryDataSet *const TCidades;
    DataSource *const dsCidades;
    QueryDataSet *const TTipoLogradouro;
    DataSource *const dsTipoLogradouro;
    TDBCheckBox *const dbBO_ENDERECO_PRINCIPAL;
    TQNDBLookupComboBox *const dbCidade;
    TQNDBLookupComboBox *const dbId_TipoLogradouro;
    TQNDBEdit *const dbNR_LOGRADOURO;
    TQNDBEdit *const dbINSC_ESTADUAL;
    TQNDBEdit *const dbInscSuframa;
    TQNDBDateEdit *const dbDt_Validade_Suframa;
    QLabel *const lblInscSuframa;
    QLabel *const lblDtValidadeSuframa;
    QDialogButtonBox *const botoes;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void dbCidadeChange();
    void bOkClick();
    void bCancelaClick();
    void filtrarTeclas();
    bool inscricaoDigitada() const;
    QString estadoDaCidade() const;

    TScreenContext m_context;
    TDados m_dados;
};
