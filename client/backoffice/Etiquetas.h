#pragma once

#include "qn/appframe/ScreenContext.h"

#include <QDialog>

#include <functional>

class DataSet;
class DataSource;
class MemTable;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QueryDataSet;
class TQNNumber;
class TQNcxGridDBTableView;

namespace EtiquetasRegras {
struct TEstoque;
}
namespace report {
class ReportDocument;
struct Report;
} // namespace report

// "Emissão de Etiquetas": a list of address labels of customers, typed by
// code, found in the customer search or typed by hand, printed on a label
// stock. The list lives in memory only.
class TFEtiquetas : public QDialog
{
    Q_OBJECT

public:
    using TVisualizar = std::function<void(const report::ReportDocument &document)>;
    // Runs a dialog modally and answers its result (tests answer it).
    using TExecutar = std::function<int(QDialog &dialogo)>;

    explicit TFEtiquetas(const TScreenContext &context, QWidget *parent = nullptr);
    ~TFEtiquetas() override;

    void setVisualizar(TVisualizar visualizar) { m_visualizar = std::move(visualizar); }
    void setExecutar(TExecutar executar) { m_executar = std::move(executar); }

    // Appends one label to the list.
    void Insere(qint64 codigo, const QString &razSoc, const QString &cidade, const QString &uf, const QString &cep,
                const QString &endereco, const QString &complemento, const QString &bairro, int qtde);
    // The label sheet: one label per record of the print table on the stock.
    static report::Report Relatorio(DataSet *etiquetas, const EtiquetasRegras::TEstoque &estoque);

    // The steps of the buttons and of leaving "Código".
    void edCodigoExit();
    void btnAdicionarClick();
    void btnAlterarClick();
    void btnRemoverClick();
    void btnTotalClick();
    void btnModeloClick();
    void btnImprimirClick();
    // The list and its stock to an ETQ file and back, the file chosen in
    // the save or open dialog.
    void btnSalvarClick();
    void btnAbrirClick();

    MemTable *const TEtiquetas;
    DataSource *const dsEtiquetas;
    MemTable *const TEtiquetasRel;
    QueryDataSet *const TTBClientes;
    TQNNumber *const edCodigo;
    QPushButton *const btnConsulta;
    QSpinBox *const edQtde;
    QPushButton *const btnTotal;
    TQNcxGridDBTableView *const GEtiquetas;
    QLineEdit *const edEtiquetasSel;
    QPushButton *const btnModelo;
    QPushButton *const btnAdicionar;
    QPushButton *const btnAlterar;
    QPushButton *const btnRemover;
    QPushButton *const btnImprimir;
    QPushButton *const btnSalvar;
    QPushButton *const btnAbrir;
    QPushButton *const btnSair;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void montarTela();
    void btnConsultaClick();
    int executar(QDialog &dialogo);
    QString escolherArquivo(bool salvar);
    void guardar(const std::function<void()> &passo);

    TScreenContext m_context;
    TVisualizar m_visualizar;
    TExecutar m_executar;
};
