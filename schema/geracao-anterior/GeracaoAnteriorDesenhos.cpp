// Pictures drawn for the demo rows: shapes only, so that no font (and no GUI
// application object) is needed.
#include "schema/geracao-anterior/GeracaoAnteriorAreas.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// The buffer writes straight into bytes through the pointer, so the array holds the encoded
// picture once save returns.
QByteArray png(const QImage &imagem)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "PNG");
    return bytes;
}

QImage tela(int largura, int altura, const QColor &fundo)
{
    // An image created by size alone has undefined pixels, so it must be filled before shapes are
    // drawn over it.
    QImage imagem(largura, altura, QImage::Format_RGB32);
    imagem.fill(fundo);
    return imagem;
}

} // namespace

QByteArray DesenhosAnteriores::Logotipo()
{
    QImage imagem = tela(200, 80, Qt::white);
    QPainter pintor(&imagem);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(QColor(0x8B, 0x5A, 0x2B));
    pintor.drawRoundedRect(QRectF(10, 10, 60, 60), 12, 12);
    pintor.setBrush(QColor(0xF4, 0xE1, 0xC1));
    pintor.drawRect(QRectF(22, 24, 36, 10)); // a chair's back and seat
    pintor.drawRect(QRectF(22, 40, 36, 8));
    pintor.drawRect(QRectF(22, 48, 6, 14));
    pintor.drawRect(QRectF(52, 48, 6, 14));
    pintor.setBrush(QColor(0x8B, 0x5A, 0x2B));
    // Three bars 18 pixels apart, each 20 shorter than the one above: widths 100, 80 and 60 at
    // heights 18, 36 and 54.
    for (int i = 0; i < 3; ++i)
        pintor.drawRect(QRectF(84, 18 + i * 18, 100 - i * 20, 8));
    return png(imagem);
}

QByteArray DesenhosAnteriores::FotoProduto(int indice)
{
    // Colour and furniture turn with different periods, 4 and 3, so twelve pictures pass before
    // one repeats. Index 5 gives the second colour and a sofa.
    static const QColor madeiras[]
        = { QColor(0x8B, 0x5A, 0x2B), QColor(0x5C, 0x3A, 0x1E), QColor(0xA0, 0x7A, 0x50), QColor(0x40, 0x40, 0x40) };
    const QColor madeira = madeiras[indice % std::size(madeiras)];
    QImage imagem = tela(240, 180, QColor(0xF5, 0xF5, 0xF0));
    QPainter pintor(&imagem);
    pintor.setRenderHint(QPainter::Antialiasing);
    // The gradient spans the same heights, 130 to 180, as the rectangle it fills, so the floor
    // shows its full range.
    QLinearGradient piso(0, 130, 0, 180);
    piso.setColorAt(0, QColor(0xDD, 0xDD, 0xD5));
    piso.setColorAt(1, QColor(0xBB, 0xBB, 0xB0));
    pintor.fillRect(QRect(0, 130, 240, 50), piso);
    pintor.setPen(QPen(madeira.darker(130), 2));
    pintor.setBrush(madeira);
    switch (indice % 3) {
    case 0: // a chair
        pintor.drawRect(QRectF(85, 30, 70, 55));
        pintor.drawRect(QRectF(80, 85, 80, 14));
        pintor.drawRect(QRectF(84, 99, 8, 50));
        pintor.drawRect(QRectF(148, 99, 8, 50));
        break;
    case 1: // a table
        pintor.drawRect(QRectF(30, 70, 180, 14));
        pintor.drawRect(QRectF(40, 84, 10, 66));
        pintor.drawRect(QRectF(190, 84, 10, 66));
        break;
    default: { // a sofa
        QPainterPath sofa;
        sofa.addRoundedRect(QRectF(30, 60, 180, 50), 14, 14);
        sofa.addRoundedRect(QRectF(20, 80, 30, 60), 10, 10);
        sofa.addRoundedRect(QRectF(190, 80, 30, 60), 10, 10);
        sofa.addRoundedRect(QRectF(45, 100, 150, 35), 8, 8);
        // The four parts overlap. Simplifying joins them into one outline; otherwise their inner
        // edges would be drawn, and the path's default odd-even fill would leave holes where two
        // parts cross.
        pintor.drawPath(sofa.simplified());
        break;
    }
    }
    return png(imagem);
}

QByteArray DesenhosAnteriores::VistaExplodida()
{
    QImage imagem = tela(320, 260, Qt::white);
    QPainter pintor(&imagem);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(QPen(Qt::black, 2));
    pintor.setBrush(QColor(0xC8, 0xA0, 0x70));
    pintor.drawRect(QRectF(40, 30, 240, 80)); // the back
    pintor.drawEllipse(QRectF(40, 150, 240, 80)); // the seat
    pintor.setPen(QPen(Qt::gray, 1, Qt::DashLine));
    // The dashed line runs down the middle, x = 160, from the lower edge of the back (30 + 80) to
    // the top of the seat.
    pintor.drawLine(QPointF(160, 110), QPointF(160, 150));
    return png(imagem);
}
