#pragma once

#include "client/backoffice/RelatorioDialogo.h"

#include "client/backoffice/RelatoriosRegras.h"

#include <QStringList>

#include <optional>

class QCheckBox;
class QComboBox;
class QPushButton;
class TQNSelectPeriodDates;

// "Relatório de pedidos por situação": the orders of a period whose status
// is one of the ticked ones; the report prints the rows last selected.
class TFRelatorioPedidoSituacao : public TFRelatorioDialogo
{
    Q_OBJECT

public:
    explicit TFRelatorioPedidoSituacao(const TScreenContext &context, QWidget *parent = nullptr);

    // The ticked statuses, stored values in box order.
    const QStringList &Situacoes() const { return m_situacoes; }
    // The ticked statuses quoted and joined, as the statement lists them.
    QString GetListaStatus() const;

    TQNSelectPeriodDates *const edPeriodo;
    QList<QCheckBox *> const cbSituacoes; // "Recebido" ... "Bloqueado"
    QPushButton *const btnSelecionar;
    QueryDataSet *const TTBPedido;
    QueryDataSet *const TTBPedidoImpressao; // the last selection again, read for the printout
    TQNcxGridDBTableView *const grdPedidos;
    QComboBox *const dbOrdem;
    QPushButton *const btnImprimir;
    QPushButton *const btnSair;

private:
    void SetListaStatus();
    void btnSelecionarClick();
    void btnImprimirClick();

    QStringList m_situacoes;
    std::optional<RelatoriosRegras::TConsulta> m_impressao; // of the last selection
};
