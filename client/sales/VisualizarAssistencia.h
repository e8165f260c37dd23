#pragma once

#include "qn/appframe/StandardTemplateForm.h"

#include <functional>

class QLineEdit;
class TOutlookButton;
class TQNcxGridDBTableView;
class TQNOutlookBar;
class TVisualizarAssistenciaDados;

// "Visualizar Assistência": one after-sales request with its customer, its
// items and the current item's manufacture dates, read-only.
class TFVisualizarAssistencia : public TFStandardTemplateForm
{
    Q_OBJECT
    TVisualizarAssistenciaDados *const m_dados; // made first: the template control takes its main source

public:
    explicit TFVisualizarAssistencia(const TScreenContext &context, QWidget *parent = nullptr);
    ~TFVisualizarAssistencia() override;

    // A new view of the request, placed by `abrir` (by default shown as is).
    static TFVisualizarAssistencia *AbrirVisualizarAssistencia(const TScreenContext &context, qint64 idAssistencia,
                                                               const std::function<void(QWidget *)> &abrir = {});
    void VisualizarAssistencia(qint64 idAssistencia);

    void templateControlEnableActions() override;

    TVisualizarAssistenciaDados &dados() const { return *m_dados; }

    QLineEdit *const edDT_ASSISTENCIA;
    QLineEdit *const edID_ASSISTENCIA;
    QLineEdit *const edID_PESSOA;
    QLineEdit *const edRAZAO_SOCIAL;
    QLineEdit *const edFANTASIA;
    TQNOutlookBar *const nbAssistencia;
    TOutlookButton *const nbiItens;
    TQNcxGridDBTableView *const gItens;
    TQNcxGridDBTableView *const gDerivacoes;

private:
    void montarTela();
};
