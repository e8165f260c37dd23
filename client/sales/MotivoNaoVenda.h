#pragma once

#include "qn/appframe/ScreenContext.h"

#include <QDialog>

#include <optional>

class DataSource;
class QDialogButtonBox;
class QueryDataSet;
class TQNcxGridDBTableView;

// "Motivos não venda": the no-sale reasons to tick for a call, without the
// ones the call `idAtendimento` has already (every reason without a call).
//
//     TFMotivoNaoVenda motivos(context(), idAtendimento, this);
//     if (motivos.exec() == QDialog::Accepted) for (qint64 id : motivos.MotivosSelecionados()) ...
class TFMotivoNaoVenda : public QDialog
{
    Q_OBJECT

public:
    TFMotivoNaoVenda(const TScreenContext &context, std::optional<qint64> idAtendimento, QWidget *parent = nullptr);
    ~TFMotivoNaoVenda() override;

    // After OK, the ticked reasons' ID_MOTIVO in the order they were ticked.
    QList<qint64> MotivosSelecionados() const { return m_selecionados; }

    void accept() override;
    void reject() override;

    QueryDataSet *const TMotivoNaoVenda;
    DataSource *const dsMotivoNaoVenda;
    TQNcxGridDBTableView *const gItens;
    QDialogButtonBox *const botoes;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormActivate();
    void bCancelaClick();

    TScreenContext m_context;
    std::optional<qint64> m_idAtendimento;
    QList<qint64> m_selecionados;
};
