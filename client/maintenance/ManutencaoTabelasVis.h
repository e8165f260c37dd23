#pragma once

#include "platform/data/DataSet.h"

#include <QDialog>
#include <QIdentityProxyModel>

#include <functional>

class DataSetModel;
class DataSource;
class QPushButton;
class QTableView;
class QToolButton;

// Marks the rows whose SELECTED field is true: yellow with navy text.
class TLinhasSelecionadasModel : public QIdentityProxyModel
{
    Q_OBJECT

public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override;
};

// Switches the SELECTED field of the dataset's current record (posting it);
// false when the dataset has no such field or no record.
bool AlternarSelecao(DataSet &dados);
// Sets SELECTED of every record (select all / none), keeping the position.
void SelecionarTodos(DataSet &dados, bool selecionado);
// Whether a click on the grid's cell `index` (of a DataSetModel, through any
// proxy) switches the row's SELECTED: the tick column of a dataset that is
// not being edited (in edit, the box takes the click itself).
bool CliqueMarcaSelecao(const QModelIndex &index);

// "Visualizando Tabela:": a grid over a dataset with two navigators, OK and
// Cancela. Space selects the current row (its SELECTED field) or clears it.
// Changes made through the second navigator are stored in the dataset; a
// handler set with setAoGravar runs after each one (a commit).
class TFManutencaoTabelasVis : public QDialog
{
    Q_OBJECT

public:
    explicit TFManutencaoTabelasVis(DataSet &dados, QWidget *parent = nullptr);

    // The select all / select none buttons (hidden unless asked for).
    void MostrarBotoesSelecao(bool mostrar);
    void setAoGravar(std::function<void()> aoGravar) { m_aoGravar = std::move(aoGravar); }

    DataSource *const dsDados;
    DataSetModel *const modelo;
    QTableView *const grdDados;
    QPushButton *const btnOK;
    QPushButton *const btnCancela;
    QPushButton *const btnTodos;
    QPushButton *const btnNenhum;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *botao(const QString &nome, const QString &texto, std::function<void()> acao, bool grava = false);
    void executar(const std::function<void()> &acao, bool grava);

    DataSet &m_dados;
    std::function<void()> m_aoGravar;
    Bookmark m_marca; // kept by the navigator
};
