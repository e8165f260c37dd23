#pragma once

#include "qn/appframe/StandardTemplateForm.h"

class ChartView;
class QButtonGroup;
class QLabel;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class QTreeView;
class TQNcxGridDBTableView;
class TVolumeNegocioDados;

// "Volume de Negócio": the logged region's sales volume per family, its
// customers per family and its customer portfolio, one page at a time.
// Read-only; every page reads its data again each time it is shown.
class TFVolumeNegocio : public TFStandardTemplateForm
{
    Q_OBJECT
    TVolumeNegocioDados *const m_dados; // made first: the widgets show its sources

public:
    explicit TFVolumeNegocio(const TScreenContext &context, QWidget *parent = nullptr);
    ~TFVolumeNegocio() override;

    void templateControlEnableActions() override;

    // Paging and the quantity/value switch, as the arrows and the radio
    // group run them.
    void cxImage1Click();
    void cxImage2Click();
    void rgGrupoVolumeNegocioClick();
    // The bars of the sales chart: the group and its value.
    QList<std::pair<QString, double>> BarrasGrafico() const;

    TVolumeNegocioDados &dados() const { return *m_dados; }

    QStackedWidget *const PaginaControle;
    QWidget *const TabVolumeNegocioFamilia;
    QWidget *const TabClienteFamilia;
    QWidget *const TabCarteiraCliente;
    QToolButton *const cxImage1;
    QToolButton *const cxImage2;
    QLabel *const pPaginas;
    QButtonGroup *const rgGrupoVolumeNegocio;
    QRadioButton *const rbQuantidades;
    QRadioButton *const rbValores;
    ChartView *const chartVendas;
    QLabel *const qtSemanaAnterior;
    QLabel *const acmSemanaAtual;
    QLabel *const qtMesAnterior;
    QLabel *const acmMesAtual;
    QLabel *const vendaAcumuladaAno;
    QStackedWidget *const GResumoVolumeNegocio;
    QTreeView *const tvQuantidades;
    QTreeView *const tvValores;
    QLabel *const clienteSemanaPassada;
    QLabel *const clienteSemanaAtual;
    QLabel *const clienteMesAtual;
    QLabel *const clienteAno;
    QTreeView *const GClienteFamilia;
    ChartView *const chartCarteira;
    TQNcxGridDBTableView *const GCarteiraCliente;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void montarPagina1();
    void montarPagina2();
    void montarPagina3();
    void FormShow();
    void PaginaControleChange();
    void AtualizarPaineis(int modo);
    void AtualizarTotaisClientes();
    void AtualizarPaginacao();
    void preencherGrafico();
    void preencherCarteira();

    // The chart's groups and their quantities and values this month.
    QStringList m_grupos;
    QList<double> m_quantidades;
    QList<double> m_valores;
    bool m_mostrado = false;
};
