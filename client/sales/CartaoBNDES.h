#pragma once

#include "qn/appframe/ScreenContext.h"

#include <QDialog>

#include <functional>

class DataSet;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QueryDataSet;
class TQNDateEdit;
class TQNNumber;

// "Dados do cartão BNDES": the development-bank card of the order screen's
// TPedido row (in edit or insert; in browse OK closes and writes nothing).
// OK writes the card number, validity, instalments, brand and the brand's
// payment condition into the row (not posted here). The security code never
// reaches the row, a log or the screen again: it goes only to
// `guardarCodigoSeguranca` with the order's key, which keeps it encrypted.
// The stored card number is shown masked but for its last four digits.
//
//     TFDadosBNDES cartao(context(), TPedido, guardar, this);
//     cartao.exec();
class TFDadosBNDES : public QDialog
{
    Q_OBJECT

public:
    using TGuardarCodigo = std::function<void(qint64 idPedido, const QString &codigo)>;

    TFDadosBNDES(const TScreenContext &context, DataSet *TPedido, TGuardarCodigo guardarCodigoSeguranca,
                 QWidget *parent = nullptr);
    ~TFDadosBNDES() override;

    // "************1234": every character but the last four masked.
    static QString MascararCartao(const QString &numero);

    void accept() override;

    QueryDataSet *const TCartaoBNDES;
    QLineEdit *const edNrCartao;
    QComboBox *const edBandeira;
    QLineEdit *const edCodSeguranca;
    TQNDateEdit *const edDataValidade;
    TQNNumber *const edNrParcelas;
    QDialogButtonBox *const botoes;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void bOkClick();
    void gravar();
    // What the number edit holds, when it is not the masked number.
    void tomarNumero();

    TScreenContext m_context;
    DataSet *m_pedido;
    TGuardarCodigo m_guardarCodigo;
    // The card number itself; the edit shows it masked once left.
    QString m_numero;
};
