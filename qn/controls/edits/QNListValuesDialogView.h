#pragma once

#include "qn/controls/edits/QNSearchProperties.h"

#include <QDialog>

class DataSource;
class MemTable;
class QPushButton;
class TListValues;
class TQNcxGridDBTableView;

// The choosing form of a list of values, "Selecione os Valores": a grid of
// the pairs with a tick per row, OK and Cancela. OK makes the result from the
// ticked values in the order they were ticked, or from the current row when
// none is; a value a numeric list refuses keeps the form open.
class TQNListValuesDialogView : public QDialog
{
    Q_OBJECT

public:
    explicit TQNListValuesDialogView(QWidget *parent = nullptr);
    ~TQNListValuesDialogView() override;

    // The pairs as rows (VALOR, DESCRICAO), the first one current.
    void setPairs(const TListValues &values);
    void setListFormat(TFieldFilterEditorEditListFormat format) { m_format = format; }
    // The text made by OK.
    const QString &result() const { return m_result; }

    MemTable &listValuesTable() const { return *m_table; }
    TQNcxGridDBTableView &grid() const { return *m_grid; }

    // The values OK takes: ticked, in ticking order, else the current row's.
    QStringList ChosenValues() const;

    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    MemTable *m_table;
    DataSource *m_source;
    TQNcxGridDBTableView *m_grid;
    QPushButton *m_ok;
    TFieldFilterEditorEditListFormat m_format = tffAlfaNumericList;
    QString m_result;
};
