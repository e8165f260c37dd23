#pragma once

#include "client/sales/AtendimentoAssistenciaRegras.h"
#include "qn/appframe/ScreenContext.h"

#include <QDialog>

class DataSource;
class QDialogButtonBox;
class QLabel;
class TAtendimentoAssistenciaDados;
class QListWidget;
class QPushButton;
class QueryDataSet;
class TQNDBNumber;
class TQNImageMapper;
class TShapeItem;

// "Assistência Troca": the exploded views of the item's parent product, one
// at a time, with a shape over each component; a click on a shape or on the
// list picks the component, OK writes it into the editor's pending item.
class TFAssistenciaTroca : public QDialog
{
    Q_OBJECT

public:
    explicit TFAssistenciaTroca(TAtendimentoAssistenciaDados &dados, const TScreenContext &context,
                                QWidget *parent = nullptr);
    ~TFAssistenciaTroca() override;

    // The list entry's data: ID_FIGURA, CD_PRODUTO and DS_GRUPO of its figure.
    static constexpr int IdFigura = Qt::UserRole;
    static constexpr int IdProduto = Qt::UserRole + 1;
    static constexpr int Grupo = Qt::UserRole + 2;

    // Reads the views of the item's parent product and loads the first.
    void FormShow();
    void CarregarMapeamento();

    void accept() override;
    void reject() override;

    QueryDataSet *const TMapeamento;
    QueryDataSet *const TAssistenciaMapeamentoFigura;
    DataSource *const dsAssistenciaMap;
    QueryDataSet *const TCoordenada;
    QListWidget *const lstComponentes;
    TQNImageMapper *const impImagem;
    QPushButton *const btnAnterior;
    QPushButton *const btnProximo;
    QDialogButtonBox *const botoes;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The whole picture in view, scaled down keeping its proportions.
    void AjustarImagem();
    void LimparComponentes();
    bool ExisteComponente(const QString &grupo) const;
    void impImagemSelectShape(TShapeItem *shape);
    void lstComponentesClick();
    void mover(int passo);

    TAtendimentoAssistenciaDados &m_dados;
    TScreenContext m_context;
    bool m_aberto = false;
};

// "Assistência Troca": the quantity of the component picked, with the
// duplicate check; Cancela goes back to ASSISTENCIAPRODUTO.
class TFAssistenciaTrocaForm : public QDialog
{
    Q_OBJECT

public:
    explicit TFAssistenciaTrocaForm(TAtendimentoAssistenciaDados &dados, const TScreenContext &context,
                                    QWidget *parent = nullptr);

    // Reads the names of the item's component.
    void AbrirComponente();

    void accept() override;
    void reject() override;

    QueryDataSet *const TNomesComDerivacao;
    QLabel *const lblProduto;
    QLabel *const lblDerivacao;
    QLabel *const lblComponente;
    QLabel *const lblDerivacaoComponente;
    TQNDBNumber *const dbQuantidade;
    QDialogButtonBox *const botoes;

private:
    TAtendimentoAssistenciaDados &m_dados;
    TScreenContext m_context;
};
