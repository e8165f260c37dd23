#pragma once

#include <QDialog>

class DataSource;
class MemTable;
class QPushButton;
class TQNcxGridDBTableView;

// "Selecione as Etiquetas": the label stocks, the first current.
class TFEtiquetasSel : public QDialog
{
    Q_OBJECT

public:
    explicit TFEtiquetasSel(QWidget *parent = nullptr);
    ~TFEtiquetasSel() override;

    // Appends one stock to the list.
    void Insere(int codigo, const QString &sigla, const QString &descricao, const QString &papel);
    // The current stock's number.
    int etiqueta() const;

    MemTable *const TTamanhos;
    DataSource *const dsTamanhos;
    TQNcxGridDBTableView *const GTamanhos;
    QPushButton *const btnOk;
};
