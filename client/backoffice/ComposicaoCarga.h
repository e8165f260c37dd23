#pragma once

#include "client/backoffice/ComposicaoCargaDados.h"
#include "qn/appframe/StandardTemplateForm.h"

#include <functional>

class QLabel;
class QTabWidget;
class TQNDBNumber;
class TQNcxGridDBTableView;

namespace report {
class ReportDocument;
}

// "Composição de carga": the loads of the company, each a numbered list of
// orders in delivery order with its totals, composed, released for the
// next synchronisation or sent. While a load is added or edited its order
// rows are written at once in the shared transaction: Save commits them with
// the load, Cancel rolls them back.
class TFComposicaoCarga : public TFStandardTemplateForm
{
    Q_OBJECT

public:
    using TVisualizar = std::function<void(const report::ReportDocument &document)>;

    explicit TFComposicaoCarga(const TScreenContext &context, QWidget *parent = nullptr);
    ~TFComposicaoCarga() override;

    // Shows the load of that key read-only, "Visualização de composição de
    // carga."; when there is none, says so and answers nullptr. The form
    // deletes itself when closed.
    static TFComposicaoCarga *visualizarComposicaoCarga(const TScreenContext &context, double idComposicaoCarga,
                                                        QWidget *parent = nullptr);
    bool visualizacao() const { return m_visualizacao; }

    void setVisualizar(TVisualizar visualizar) { m_visualizar = std::move(visualizar); }

    void templateControlEnableActions() override;
    void actAddExecute() override;
    void actEditExecute() override;
    void actSaveExecute() override;
    void actCancelExecute() override;
    void actRemoveExecute() override;

    void AtualizarTituloComposicao();

    TComposicaoCargaDados &dados() const { return *m_dados; }

private:
    TComposicaoCargaDados *const m_dados; // made first: the widgets below show its data

public:
    QTabWidget *const pgComposicaoCarga;
    QWidget *const tabCargas;
    QWidget *const tabComposicaoCarga;
    QTabWidget *const pgComposicao;
    QWidget *const tabPedido;
    QWidget *const tabResumo;
    TQNcxGridDBTableView *const Gconsulta;
    QLabel *const lbComposicao;
    TQNcxGridDBTableView *const gPedido;
    TQNcxGridDBTableView *const gResumoFamilia;
    TQNcxGridDBTableView *const gResumoProdutos;
    TQNDBNumber *const edTotalProdutos;
    TQNDBNumber *const edCubico;
    TQNDBNumber *const edPesoBruto;
    TQNDBNumber *const edPecas;
    TQNAction *const actAdicionarPedido;
    TQNAction *const actSelecionarPedidos;
    TQNAction *const actRemoverPedido;
    TQNAction *const actRemoverTodosPedidos;
    TQNAction *const actMudarRota;
    TQNAction *const actEnviarCarga;
    TQNAction *const actCancelarEnvio;
    ui::Bar *const toolBarPedido;
    ui::Bar *const toolBarCarga;

private:
    void montarDados();
    void montarTela();
    void montarComposicao();
    void mostrarComposicao();
    // Runs a step of the data module that writes in the shared transaction:
    // on an error the transaction is rolled back and the error shown.
    void escrever(const std::function<void()> &passo);

    void actAdicionarPedidoExecute();
    void actSelecionarPedidosExecute();
    void actRemoverPedidoExecute();
    void actRemoverTodosPedidosExecute();
    void actMudarRotaExecute();
    void actEnviarCargaExecute();
    void actCancelarEnvioExecute();
    void actPrintExecute();
    void mudarEnvio(int estado, const QString &pergunta);

    TVisualizar m_visualizar;
    bool m_visualizacao = false;
};
