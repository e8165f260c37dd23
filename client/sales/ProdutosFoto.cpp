#include "client/sales/ProdutosFoto.h"

#include "client/sales/MapeamentoImagem.h"
#include "client/sales/PedidosEdicao.h"
#include "platform/Exception.h"
#include "platform/data/FbStatement.h"
#include "qn/utils/QNNamed.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFProdutosFoto::TFProdutosFoto(const QByteArray &foto, QWidget *parent)
    : QDialog(parent)
    , sbFoto(named(new QScrollArea(this), "sbFoto"))
    , imgFoto(named(new QLabel, "imgFoto"))
    , bSair(named(new QPushButton(u"Sair"_s, this), "bSair"))
{
    setObjectName(u"FProdutosFoto"_s);
    setWindowTitle(u"Foto do Produto"_s);
    if (!foto.isEmpty()) {
        try {
            const QImage imagem = CarregarImagemMapeamento(foto);
            imgFoto->setPixmap(QPixmap::fromImage(imagem));
            imgFoto->resize(imagem.size());
        } catch (const Exception &falha) {
            m_erro = falha.message();
            imgFoto->setText(m_erro);
        }
    }
    // Centred while smaller than the box, scrolled when larger.
    sbFoto->setAlignment(Qt::AlignCenter);
    sbFoto->setWidget(imgFoto);
    connect(bSair, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(sbFoto, 1);
    layout->addWidget(bSair, 0, Qt::AlignRight);
    resize(640, 520);
}

TFProdutosFoto::~TFProdutosFoto() = default;

void TFProdutosFoto::Mostrar(IPedidoEdicao &pedido, const QString &codPro, QWidget *parent)
{
    FbStatement foto(pedido.Transacao(), u"SELECT FOTO FROM TBPRODUTOS WHERE CODEMP = :CODEMP AND CODPRO = :CODPRO"_s);
    foto.setInt64(u"CODEMP", pedido.Contexto().codEmp);
    foto.setString(u"CODPRO", codPro);
    foto.open();
    const QByteArray bytes = foto.fetch() && !foto.isNull(0) ? foto.getBytes(0) : QByteArray();
    TFProdutosFoto dialogo(bytes, parent);
    dialogo.exec();
}
