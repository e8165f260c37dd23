/*
 * Helpers that bring a picture and its clickable figures into an image mapper: one decodes the
 * received bytes, one adds a figure by its kind, and one fits the scene to the view.
 */
#include "client/sales/MapeamentoImagem.h"

#include "platform/Exception.h"
#include "qn/controls/visual/QNImageMapper.h"

#include <algorithm>

#include <QBuffer>
#include <QImageReader>

using namespace Qt::StringLiterals;
namespace Regras = AtendimentoAssistenciaRegras;

QImage CarregarImagemMapeamento(const QByteArray &bytes)
{
    QBuffer dados;
    dados.setData(bytes);
    dados.open(QIODevice::ReadOnly);
    QImageReader leitor(&dados);
    // The size is asked for before the pixels are decoded, so an oversized picture is refused
    // without allocating its memory. A format that cannot tell its size is refused as well.
    const QSize tamanho = leitor.size();
    if (!tamanho.isValid())
        throw Exception(u"Tipo de imagem inválido."_s);
    if (!Regras::ImagemCabe(tamanho.width(), tamanho.height()))
        throw Exception(
            u"A imagem de %1 × %2 pixels é grande demais para ser aberta (mais de 256 MB)."_s.arg(tamanho.width())
                .arg(tamanho.height()));
    QImage imagem;
    if (!leitor.read(&imagem))
        throw Exception(u"Tipo de imagem inválido."_s);
    return imagem;
}

void AdicionarFiguraMapeamento(TQNImageMapper &mapa, Regras::TFormaFigura forma, int id, const QString &titulo,
                               const QString &grupo, bool habilitado, bool visivel, const TShapeColors &cores,
                               const QList<QPoint> &pontos)
{
    // The polygon takes the whole list; the other drawn kinds read pontos[0] and pontos[1], so the
    // caller must supply at least two points for them.
    switch (forma) {
    case Regras::TFormaFigura::Nenhuma:
        break;
    case Regras::TFormaFigura::Poligono:
        mapa.AddPolygonShape(id, titulo, grupo, habilitado, visivel, cores, QPolygon(pontos));
        break;
    case Regras::TFormaFigura::Retangulo:
        mapa.AddRectangleShape(id, titulo, grupo, habilitado, visivel, cores, pontos[0].x(), pontos[0].y(),
                               pontos[1].x(), pontos[1].y());
        break;
    case Regras::TFormaFigura::Elipse:
        mapa.AddEllipseShape(id, titulo, grupo, habilitado, visivel, cores, pontos[0].x(), pontos[0].y(), pontos[1].x(),
                             pontos[1].y());
        break;
    case Regras::TFormaFigura::RetanguloArredondado:
        mapa.AddRoundRectangleShape(id, titulo, grupo, habilitado, visivel, cores, pontos[0].x(), pontos[0].y(),
                                    pontos[1].x(), pontos[1].y());
        break;
    }
}

void AjustarImagemMapeamento(TQNImageMapper &mapa)
{
    const QRectF imagem = mapa.sceneRect();
    // An empty scene has no width or height to divide by.
    if (imagem.isEmpty())
        return;
    const QRect vista = mapa.viewport()->rect();
    // The 1.0 keeps a small picture from being enlarged. A 2000 × 1000 picture in an 800 × 600
    // view gives min(1.0, 0.4, 0.6) = 0.4 and is shown at 800 × 400.
    const qreal escala = std::min({ 1.0, vista.width() / imagem.width(), vista.height() / imagem.height() });
    mapa.setTransform(QTransform::fromScale(escala, escala));
    mapa.centerOn(imagem.center());
}
