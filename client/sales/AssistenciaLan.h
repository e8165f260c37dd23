#pragma once

#include <QDialog>
#include <QVariant>

#include <functional>

class DataSource;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QueryDataSet;
class TFAssistencia;
class TQNImageMapper;
class TQNNumber;
class TQNcxGridDBTableView;
class TShapeItem;

// "Lançamento da Solicitação da Assistência": the parent product typed by
// its reference, its colour, its exploded-view pictures one at a time; a
// click on a component's shape asks its reason and quantity
// (TFAssistenciaComponente) and adds or changes that item of the request
// of TFAssistencia. Items are posted in the form's transaction: its Save
// keeps them, its Cancel undoes them.
class TFAssistenciaLan : public QDialog
{
    Q_OBJECT

public:
    explicit TFAssistenciaLan(TFAssistencia &form, QWidget *parent = nullptr);
    ~TFAssistenciaLan() override;

    // The current item's product and colour shown with their pictures; both
    // fixed (Editar produto).
    void EditarItem();

    // Leaving "Produto Pai": the product of the typed reference and its colours.
    void edCodRefPaiExit();
    // Leaving the colour: its pictures, the first one shown.
    void dbDerivacaoPaiExit();
    // The current picture and its shapes.
    void CarregarFiguras();
    void mapaImagemSelectShape(TShapeItem *shape);

    QueryDataSet *const TTBProdutos;
    DataSource *const dsTBProdutos;
    QueryDataSet *const TTBDerivacoesPai;
    QueryDataSet *const TTBProdutosAssistenciaMapeamento;
    DataSource *const dsTBProdutosAssistenciaMapeamento;
    QueryDataSet *const TTBFiguras;
    QueryDataSet *const TTBFigurasCoordenadas;
    QueryDataSet *const TTBMapeamentoFigura;

    TQNNumber *const edCodRefPai;
    QLabel *const lblDescricaoPai;
    QComboBox *const dbDerivacaoPai;
    TQNImageMapper *const mapaImagem;
    QPushButton *const btnAnterior;
    QPushButton *const btnProximo;
    TQNcxGridDBTableView *const grdItens;
    QDialogButtonBox *const botoes;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void preencherCores();
    void mover(int passo);
    void adicionarFigura();
    void proteger(const std::function<void()> &passo);

    TFAssistencia &m_form;
    QVariant m_corCarregada; // the colour whose pictures are shown
};
