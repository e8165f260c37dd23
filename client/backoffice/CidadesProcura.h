#pragma once

#include "qn/appframe/ScreenContext.h"

#include <QDialog>

class DataSource;
class QDialogButtonBox;
class QueryDataSet;
class TQNEdit;
class TQNcxGridDBTableView;

// "Cidades": finds a city of the older city table (TBCIDADES) by the start
// of its name and hands its code back. The search runs when the edit is
// left; Enter in the grid chooses, Esc cancels, Page Up in the grid goes
// back to the edit.
//
//     TFCidadesProcura procura(context(), this);
//     if (procura.exec() == QDialog::Accepted)
//         TLocalEntrega->fieldByName(u"CODCID").setAsString(procura.codCid());
class TFCidadesProcura : public QDialog
{
    Q_OBJECT

public:
    explicit TFCidadesProcura(const TScreenContext &context, QWidget *parent = nullptr);

    // The CODCID of the city chosen with OK; empty before.
    const QString &codCid() const { return m_codCid; }

    // OK: takes the current city; stays open while the list is empty.
    void accept() override;

    QueryDataSet *const TTBCidades;
    DataSource *const dsCidades;
    TQNEdit *const edCidade;
    TQNcxGridDBTableView *const GCidades;
    QDialogButtonBox *const botoes;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormActivate();
    void edCidadeExit();

    TScreenContext m_context;
    QString m_codCid;
};
