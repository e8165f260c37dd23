#pragma once

#include <QDialog>

class IPedidoEdicao;
class QLabel;
class QPushButton;
class QScrollArea;

// "Foto do Produto": a product's photo at its own size, centred in a scroll
// box. The picture is decoded under the program's size cap; bytes that are
// no picture, or too large a one, show nothing and leave the reason in
// erro().
class TFProdutosFoto : public QDialog
{
    Q_OBJECT

public:
    explicit TFProdutosFoto(const QByteArray &foto, QWidget *parent = nullptr);
    ~TFProdutosFoto() override;

    const QString &erro() const { return m_erro; }

    // FOTO of the product in the order's company, read in the order form's
    // transaction, shown modally.
    static void Mostrar(IPedidoEdicao &pedido, const QString &codPro, QWidget *parent);

    QScrollArea *const sbFoto;
    QLabel *const imgFoto;
    QPushButton *const bSair;

private:
    QString m_erro;
};
