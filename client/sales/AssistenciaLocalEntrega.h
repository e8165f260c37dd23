#pragma once

#include "qn/appframe/ScreenContext.h"

#include <QDialog>

#include <memory>

class DataSource;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class TAtendimentoAssistenciaDados;
class QueryDataSet;
class TDBCheckBox;
class TQNDBDateEdit;
class TQNDBEdit;
class TQNDBLookupComboBox;

namespace Ui {
class TFLocalEntregaAssistencia;
}

// "Local de Entrega": the editor's address row (TEndereco, appended or in
// edit). OK checks the address, posts it (the post writes its change mask)
// and makes it the request's delivery address; Cancela cancels the row.
class TFLocalEntregaAssistencia : public QDialog
{
    Q_OBJECT
    std::unique_ptr<Ui::TFLocalEntregaAssistencia> m_ui; // made first: the members below are its widgets

public:
    explicit TFLocalEntregaAssistencia(TAtendimentoAssistenciaDados &dados, const TScreenContext &context,
                                       QWidget *parent = nullptr);
    ~TFLocalEntregaAssistencia() override;

    void accept() override;
    void reject() override;

    QueryDataSet *const TCidades;
    DataSource *const dsCidades;
    QueryDataSet *const TTipoLogradouro;
    DataSource *const dsTipoLogradouro;
    QGroupBox *const grpTipoEndereco;
    TQNDBLookupComboBox *const dbCidade;
    TQNDBLookupComboBox *const dbTipoLogradouro;
    TQNDBEdit *const dbINSC_ESTADUAL;
    TQNDBEdit *const dbInscSuframa;
    TQNDBDateEdit *const dbDtValidadeSuframa;
    QLabel *const lblInscSuframa;
    QLabel *const lblEstado;
    QLabel *const lblPais;
    QDialogButtonBox *const botoes;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void dbCidadeChange();
    void bOkClick();

    TAtendimentoAssistenciaDados &m_dados;
    TScreenContext m_context;
};
