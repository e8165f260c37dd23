#pragma once

#include "qn/appframe/ScreenContext.h"

#include <QDialog>

class DataSource;
class QDialogButtonBox;
class QueryDataSet;
class TQNEdit;
class TQNcxGridDBTableView;

// A modal lookup of a city over CIDADE, written as CONTRIBUTING.md describes
// a dialog: built from the screen context, shown by the caller, which reads
// the chosen key through a getter.
//
//     TFCidadeConsulta consulta(context(), this);
//     if (consulta.exec() == QDialog::Accepted)
//         edCidade->setText(consulta.codCid());
class TFCidadeConsulta : public QDialog
{
    Q_OBJECT

public:
    explicit TFCidadeConsulta(const TScreenContext &context, QWidget *parent = nullptr);

    // The CODCID of the city chosen with OK; empty before.
    const QString &codCid() const { return m_codCid; }

    // OK: takes the current city; stays open while the list is empty.
    void accept() override;

    QueryDataSet *const TCidade;
    DataSource *const dsCidade;
    TQNEdit *const edNome; // the first letters of the name, typed in capitals
    TQNcxGridDBTableView *const grdCidade;
    QDialogButtonBox *const botoes;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void edNomeChange();

    TScreenContext m_context;
    QString m_codCid;
};
