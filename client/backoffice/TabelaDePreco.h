#pragma once

#include "client/backoffice/TabelaPreco.h"
#include "qn/appframe/StandardTemplateForm.h"

// "Tabela de Preço" as a read-only data screen: only the print and close
// toolbars, print by the order-printing flag.
class TFTabelaDePreco : public TFStandardTemplateForm
{
    Q_OBJECT

public:
    explicit TFTabelaDePreco(const TScreenContext &context, QWidget *parent = nullptr);

    void setVisualizar(TQuadroTabelaPreco::TVisualizar visualizar) { m_visualizar = std::move(visualizar); }
    bool PodeImprimir() const { return m_podeImprimir; }

    TQuadroTabelaPreco *const quadro;

    void templateControlEnableActions() override;
    void FormClose(QCloseEvent &event) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Opens the tables of the region when first shown.
    void FormShow();
    void actPrintExecute();

    bool m_podeImprimir = false;
    bool m_aberto = false;
    TQuadroTabelaPreco::TVisualizar m_visualizar;
};
