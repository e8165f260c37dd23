#pragma once

#include <QDialog>

class DataSource;
class QDialogButtonBox;
class QPushButton;
class TQNcxGridDBTableView;
class TScreenContext;

// "Intervalos em Dias para Resumo da Carteira de Duplicatas": the summary's
// day intervals edited in place in its grid; the summary commits or rolls
// back when the dialog closes.
class TFDuplicatasResumoInterv : public QDialog
{
    Q_OBJECT

public:
    TFDuplicatasResumoInterv(const TScreenContext &context, DataSource *dsIntervalos, QWidget *parent = nullptr);

    TQNcxGridDBTableView *const GIntervalos;
    QPushButton *const btnIncluir;
    QPushButton *const btnExcluir;
    QDialogButtonBox *const botoes;

private:
    void btnExcluirClick();

    const TScreenContext &m_context;
    DataSource *m_dsIntervalos;
};
