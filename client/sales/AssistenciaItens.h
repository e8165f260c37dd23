#pragma once

#include "qn/appframe/ScreenContext.h"

#include <QDialog>

#include <functional>

class DataSource;
class QDialogButtonBox;
class QLabel;
class TAtendimentoAssistenciaDados;
class QPushButton;
class TQNDBComboBox;
class TQNDBDateEdit;
class TQNDBNumber;
class TQNcxGridDBTableView;

// The dialogs of a request's item. Each works on the editor's data module:
// its current item (TitensAssistencia, pending insert or edit) and its
// datasets, with the screen's context for messages; the editor acts only on
// OK, a Cancel has undone what the dialog began.

// An item's or a date's quantity edit: as wide as a quantity (the number,
// drawn at its right end, stays beside its caption), refusing what OK
// refuses past the range with OK's own text.
void PrepararQuantidade(TQNDBNumber &quantidade);

// "Motivos de assistência": the new item's MOTIVO ("RETIRAR" or "TROCAR").
class TFMotivosAssistencia : public QDialog
{
    Q_OBJECT

public:
    explicit TFMotivosAssistencia(TAtendimentoAssistenciaDados &dados, const TScreenContext &context,
                                  QWidget *parent = nullptr);

    void accept() override;
    void reject() override;

    TQNDBComboBox *const dbMotivo;
    QDialogButtonBox *const botoes;

private:
    TAtendimentoAssistenciaDados &m_dados;
    TScreenContext m_context;
};

// "Produtos da Assistência": the product of a new item, the current row of
// the list given (collect or replace candidates).
class TFProdutosAssistencia : public QDialog
{
    Q_OBJECT

public:
    TFProdutosAssistencia(TAtendimentoAssistenciaDados &dados, const TScreenContext &context, DataSource *produtos,
                          QWidget *parent = nullptr);

    void reject() override;

    TQNcxGridDBTableView *const grdProdutos;
    QDialogButtonBox *const botoes;

private:
    TAtendimentoAssistenciaDados &m_dados;
    TScreenContext m_context;
};

// "Assistência Retirada": the quantity and the manufacture dates of a
// collected item. The dates are written at once; Cancela goes back to
// ASSISTENCIAPRODUTO. `executarDialogo` shows the date dialog (exec() when
// empty).
class TFAssistenciaRetirada : public QDialog
{
    Q_OBJECT

public:
    TFAssistenciaRetirada(TAtendimentoAssistenciaDados &dados, const TScreenContext &context,
                          std::function<int(QDialog &)> executarDialogo = {}, QWidget *parent = nullptr);

    void accept() override;
    void reject() override;

    QLabel *const lblComponente;
    QLabel *const lblDerivacao;
    TQNDBNumber *const dbQuantidade;
    QPushButton *const btnAdicionar;
    QPushButton *const btnRemover;
    TQNcxGridDBTableView *const grdDatas;
    QDialogButtonBox *const botoes;

private:
    void btnAdicionarClick();
    void btnRemoverClick();

    TAtendimentoAssistenciaDados &m_dados;
    TScreenContext m_context;
    std::function<int(QDialog &)> m_executarDialogo;
};

// One manufacture date with its quantity, on the editor's pending date row.
class TFAssistRetiradaData : public QDialog
{
    Q_OBJECT

public:
    explicit TFAssistRetiradaData(TAtendimentoAssistenciaDados &dados, const TScreenContext &context,
                                  QWidget *parent = nullptr);

    void accept() override;

    TQNDBDateEdit *const dbDataFabricacao;
    TQNDBNumber *const dbQuantidade;
    QDialogButtonBox *const botoes;

private:
    TAtendimentoAssistenciaDados &m_dados;
    TScreenContext m_context;
};
