#pragma once

#include "client/backoffice/ClientesConsultaRegras.h"
#include "qn/appframe/ScreenContext.h"

#include <QDialog>

#include <memory>

class DataSet;
class DataSource;
class Field;
class QAction;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QueryDataSet;
class TQNComboBox;
class TQNEdit;
class TQNNumber;
class TQNcxGridDBTableView;

namespace Ui {
class TFClientesConsulta;
}

// The modal customer search over the customers of the logged region: nine
// kinds of search, a filter, the commercial situation in colour. It writes
// nothing; the caller reads the chosen customer after OK:
//
//     TFClientesConsulta consulta(context(), this);
//     if (consulta.exec() == QDialog::Accepted)
//         id = consulta.IdPessoa();
//
// A dialog kept for another exec() shows the filter "TODOS" over the rows of
// its last search, with the focus in the grid.
class TFClientesConsulta : public QDialog
{
    Q_OBJECT
    std::unique_ptr<Ui::TFClientesConsulta> m_ui; // made first: the members below are its widgets

public:
    explicit TFClientesConsulta(const TScreenContext &context, QWidget *parent = nullptr);
    ~TFClientesConsulta() override;

    // TTBClientesID_PESSOA of the customer chosen with OK; 0 before.
    qint64 IdPessoa() const { return m_idPessoa; }

    // OK: takes the current customer; stays open while the list is empty.
    void accept() override;

    QListWidget *const ListaOpcoes;
    QStackedWidget *const Notebook1;
    TQNEdit *const edRazao1;
    TQNEdit *const edFantasia1;
    TQNNumber *const edCliente1;
    TQNNumber *const edCliente2;
    TQNEdit *const edCidade1;
    TQNEdit *const edCGC1;
    TQNEdit *const edContido;
    TQNEdit *const edContido2;
    TQNComboBox *const cbFiltroClientes;
    TQNcxGridDBTableView *const GConsulta;
    QPushButton *const bNovaConsulta;
    QPushButton *const bSelecionar;
    QPushButton *const BSair;
    QueryDataSet *const TTBClientes;
    DataSource *const dsTBClientes;
    QAction *const actNovaConsulta; // F5

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using TOpcao = ClientesConsultaRegras::TOpcao;

    void criarCampos();
    void criarColunas();
    void conectar();
    void FormShow();
    void FormActivate();
    // Shows the selected option's page, or searches at once (new customers,
    // route, nothing selected).
    void ListaOpcoesDblClick();
    void edCliente1Exit();
    void pesquisar(TOpcao opcao, const QString &texto = {});
    void executar(const ClientesConsultaRegras::TPesquisa &pesquisa);
    void cbFiltroClientesChange();
    void TTBClientesCalcFields(DataSet &dataSet);

    TScreenContext m_context;
    ClientesConsultaRegras::TPesquisa m_ultima; // the search in force
    bool m_pesquisou = false;
    bool m_escolhendo = false;
    Field *m_boRota = nullptr; // the calculated fields and their sources, once looked up
    Field *m_nrRoteiro = nullptr;
    Field *m_boAtendimento = nullptr;
    Field *m_qtAtendimento = nullptr;
    qint64 m_idPessoa = 0;
};
