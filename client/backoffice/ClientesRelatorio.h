#pragma once

#include "client/backoffice/RelatorioDialogo.h"

class QComboBox;
class QPushButton;
class QWidget;
class TQNDateEdit;
class TQNEdit;

namespace RelatoriosRegras {
struct TFiltroClientes;
}

// "Relação de clientes": the region's customers with their addresses, phones,
// contact and last purchase, filtered by name range, city, status and
// last-purchase dates. The dialog closes when its preview closes.
class TFClientesRelatorio : public TFRelatorioDialogo
{
    Q_OBJECT

public:
    explicit TFClientesRelatorio(const TScreenContext &context, QWidget *parent = nullptr);

    RelatoriosRegras::TFiltroClientes Filtro() const;

    QComboBox *const edOrdem;
    TQNEdit *const edCampo1;
    TQNEdit *const edCampo2;
    TQNEdit *const edCidade;
    QWidget *const pnOpcoes; // "Última Compra" and "Situação"
    TQNDateEdit *const edData1;
    TQNDateEdit *const edData2;
    QComboBox *const edSituacao;
    QPushButton *const btnImprimir;
    QPushButton *const btnSair;
    QueryDataSet *const TTBClientes;

private:
    void edOrdemChange();
    void btnImprimirClick();
    QList<QWidget *> m_opcionais; // hidden until an order is chosen
};
