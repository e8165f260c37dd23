#pragma once

#include <QDialog>

#include <memory>

class DataSource;
class QDialogButtonBox;
class TQNDBEdit;

namespace Ui {
class TFEtiquetasLan;
}

// "Lançamento de Etiquetas": one label of the list typed or changed; the
// caller puts the row in insert or edit and posts or cancels it.
class TFEtiquetasLan : public QDialog
{
    Q_OBJECT
    std::unique_ptr<Ui::TFEtiquetasLan> m_ui; // made first: the members below are its widgets

public:
    TFEtiquetasLan(DataSource *dsEtiquetas, QWidget *parent = nullptr);
    ~TFEtiquetasLan() override;

    TQNDBEdit *const edCODCLI;
    TQNDBEdit *const edCEP;
    TQNDBEdit *const edQTDE;
    QDialogButtonBox *const botoes;

protected:
    void showEvent(QShowEvent *event) override;
};
