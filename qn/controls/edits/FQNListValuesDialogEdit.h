#pragma once

#include <QDialog>

class DataSource;
class MemTable;
class QPushButton;
class TListValues;
class TQNcxGridDBTableView;

// The editing form of a list's pairs: a grid of VALOR and DESCRICAO (both
// required) typed in place, "Adicionar" a new pair, "Alterar" the current
// one, "Remover" it after a question, "Fechar". Closing posts a pair being
// typed; a pair the table refuses keeps the form open.
class TFQNListValuesDialogEdit : public QDialog
{
    Q_OBJECT

public:
    explicit TFQNListValuesDialogEdit(QWidget *parent = nullptr);
    ~TFQNListValuesDialogEdit() override;

    void setPairs(const TListValues &values);
    // The rows in table order.
    TListValues Pairs() const;

    MemTable &listValuesTable() const { return *m_table; }
    TQNcxGridDBTableView &grid() const { return *m_grid; }

    void Adicionar();
    void Alterar();
    void Remover();

    void done(int result) override;

private:
    void editCell();

    MemTable *m_table;
    DataSource *m_source;
    TQNcxGridDBTableView *m_grid;
};
