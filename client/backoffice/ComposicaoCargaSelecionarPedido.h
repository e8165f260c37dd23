#pragma once

#include "client/backoffice/ComposicaoCargaRegras.h"
#include "qn/appframe/ScreenContext.h"

#include <QDialog>

class DataSource;
class MemTable;
class QPushButton;
class QueryDataSet;
class TQNDateEdit;
class TQNNumber;
class TQNcxGridDBTableView;

// "Selecionar pedidos": the company's orders of a period that may still go
// into a load; ticking gives each its place in the delivery order, and the
// totals of what is ticked and of what remains follow.
class TFComposicaoCargaSelecionarPedido : public QDialog
{
    Q_OBJECT

public:
    struct TPedidoSelecionado
    {
        qint64 idPedido = 0;
        ComposicaoCargaRegras::TSomaPedido soma;
    };

    TFComposicaoCargaSelecionarPedido(const TScreenContext &context, qint64 idEmpresa, QWidget *parent = nullptr);
    ~TFComposicaoCargaSelecionarPedido() override;

    // The ticked orders in their delivery order; empty until OK.
    QList<TPedidoSelecionado> pedidosSelecionados() const { return m_selecionados; }

    QueryDataSet *const TPedido;
    MemTable *const TPedidoMem;
    DataSource *const dsPedidos;
    TQNDateEdit *const edPeriodo1;
    TQNDateEdit *const edPeriodo2;
    QPushButton *const BSelecionar;
    TQNcxGridDBTableView *const gPedido;
    TQNNumber *const edNumPecasRest;
    TQNNumber *const edNumPecasSel;
    TQNNumber *const edPesoRest;
    TQNNumber *const edPesoSel;
    TQNNumber *const edCubicoRest;
    TQNNumber *const edCubicoSel;
    TQNNumber *const edTotalProdRest;
    TQNNumber *const edTotalProdSel;
    QPushButton *const bOK;
    QPushButton *const bCancela;

private:
    void montarTela();
    void BSelecionarClick();
    void bOKClick();
    void marcado();
    void desmarcado();
    void atualizarTotais();

    TScreenContext m_context;
    qint64 m_idEmpresa;
    QList<TPedidoSelecionado> m_selecionados;
};
