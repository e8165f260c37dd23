// Shows an image mapper with three shapes, the two of group "A" selected
// (for a look under a virtual display).
#include "qn/controls/visual/QNImageMapper.h"

#include <QApplication>
#include <QPainter>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QImage picture(480, 320, QImage::Format_RGB32);
    picture.fill(QColor(250, 248, 240));
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::darkGray, 3));
    painter.drawRect(40, 40, 400, 240);
    painter.drawLine(240, 40, 240, 280);
    painter.drawEllipse(300, 90, 80, 80);
    painter.end();
    TQNImageMapper mapper;
    mapper.setObjectName(QStringLiteral("ImageMapper"));
    mapper.SetBehavior(btSelectable);
    mapper.SetPicture(picture);
    mapper.AddRectangleShape(1, QStringLiteral("Porta esquerda"), QStringLiteral("A"), true, true, {}, 50, 50, 230,
                             270);
    mapper.AddEllipseShape(2, QStringLiteral("Puxador"), QStringLiteral("A"), true, true, {}, 300, 90, 380, 170);
    mapper.AddPolygonShape(3, QStringLiteral("Rodapé"), {}, true, true, {},
                           QPolygon({ QPoint(250, 200), QPoint(430, 200), QPoint(430, 270), QPoint(300, 270) }));
    mapper.refresh();
    mapper.ClickAt(QPoint(100, 100), false);
    mapper.resize(500, 340);
    mapper.show();
    return app.exec();
}
