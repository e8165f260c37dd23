#pragma once

#include "qn/appframe/ScreenContext.h"

#include <QDialog>
#include <QVariant>

#include <functional>

class DataSource;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QueryDataSet;
class TAssistenciaDados;
class TQNImageMapper;
class TQNNumber;
class TQNcxGridDBTableView;
class TShapeItem;

// "Lançamento da Solicitação da Assistência": the parent product typed by
// its reference, its colour, its exploded-view pictures one at a time; a
// click on a component's shape asks its reason and quantity
// (TFAssistenciaComponente) and adds or changes that item of the request
// of TAssistenciaDados. Items are posted in the request's transaction: the
// form's Save keeps them, its Cancel undoes them. `context` is the form's
// (over the request's transaction); `executarDialogo` shows the component
// dialog (exec() when empty).
class TFAssistenciaLan : public QDialog
{
    Q_OBJECT

public:
    TFAssistenciaLan(TAssistenciaDados &dados, const TScreenContext &context,
                     std::function<int(QDialog &)> executarDialogo, QWidget *parent = nullptr);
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

    TAssistenciaDados &m_dados;
    TScreenContext m_context;
    std::function<int(QDialog &)> m_executarDialogo;
    QVariant m_corCarregada; // the colour whose pictures are shown
};
