#pragma once

#include "client/sales/AtendimentoAssistenciaRegras.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>

class QByteArray;
class TQNImageMapper;

// A picture received from the server, decoded only when it fits the cap
// (AtendimentoAssistenciaRegras::LimiteImagem); raises Exception otherwise
// and for bytes that are no picture.
QImage CarregarImagemMapeamento(const QByteArray &bytes);

struct TShapeColors;
// A figure of an exploded view as a shape of the mapper, by its kind (none
// for TFormaFigura::Nenhuma); `pontos` as PontosDaFigura gives them.
void AdicionarFiguraMapeamento(TQNImageMapper &mapa, AtendimentoAssistenciaRegras::TFormaFigura forma, int id,
                               const QString &titulo, const QString &grupo, bool habilitado, bool visivel,
                               const TShapeColors &cores, const QList<QPoint> &pontos);
// The whole picture in the mapper's view, scaled down keeping its proportions.
void AjustarImagemMapeamento(TQNImageMapper &mapa);
