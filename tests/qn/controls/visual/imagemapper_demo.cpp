// Shows an image mapper with three shapes, the two of group "A" selected
// (for a look under a virtual display). "--mapping" shows the mapping mode
// with its actions on a tool bar and a marked area; "--properties" the shape
// properties form of the first shape.
#include "qn/controls/visual/QNImageMapper.h"
#include "qn/controls/visual/QNImageMapperPropertiesShape.h"
#include "qn/utils/ProgramSetup.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QToolBar>
#include <QVBoxLayout>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ProgramSetup::Apply();
    QImage picture(480, 320, QImage::Format_RGB32);
    picture.fill(QColor(250, 248, 240));
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::darkGray, 3));
    painter.drawRect(40, 40, 400, 240);
    painter.drawLine(240, 40, 240, 280);
    painter.drawEllipse(300, 90, 80, 80);
    // Ends painting before the mapper receives the picture, so the drawing is complete and no
    // painter is still open on an image that may be shared.
    painter.end();
    TQNImageMapper mapper;
    mapper.setObjectName(QStringLiteral("ImageMapper"));
    mapper.SetBehavior(btSelectable);
    mapper.SetPicture(picture);
    mapper.AddRectangleShape(1, QStringLiteral("Porta esquerda"), QStringLiteral("A"), true, true, {}, 50, 50, 230,
                             270);
    // The last four numbers are two corners, not a position and a size: 300, 90 to 380, 170 covers
    // the 80 by 80 circle painted above.
    mapper.AddEllipseShape(2, QStringLiteral("Puxador"), QStringLiteral("A"), true, true, {}, 300, 90, 380, 170);
    mapper.AddPolygonShape(3, QStringLiteral("Rodapé"), {}, true, true, {},
                           QPolygon({ QPoint(250, 200), QPoint(430, 200), QPoint(430, 270), QPoint(300, 270) }));
    mapper.refresh();
    const QStringList arguments = app.arguments();
    // Tested first, so it wins if both switches are given.
    if (arguments.contains(QStringLiteral("--properties"))) {
        TFQNImageMapperPropertiesShape form;
        form.setShapeItem(mapper.GetItem(0));
        form.show();
        return app.exec();
    }
    if (!arguments.contains(QStringLiteral("--mapping"))) {
        // The point lies inside the rectangle of 50, 50 to 230, 270, so this one click on a member
        // of group "A" produces the selection.
        mapper.ClickAt(QPoint(100, 100), false);
        mapper.resize(500, 340);
        mapper.show();
        return app.exec();
    }
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *tools = new QToolBar(&window);
    // Indexed by the action number below, so the order must match TMapperAction and there must be
    // at least TActionsMapper::Count entries.
    const char *captions[] = { "Mapear",      "Editar",   "Salvar",      "Cancelar", "Remover",      "Nova",
                               "Somar",       "Subtrair", "Cruzar",      "Excluir",  "Polígono",     "Retângulo",
                               "Arredondado", "Elipse",   "Coordenadas", "Varinha",  "Propriedades", "Grupo" };
    for (int i = 0; i < TActionsMapper::Count; ++i) {
        auto *action = tools->addAction(QString::fromUtf8(captions[i]));
        mapper.Actions().SetAction(TMapperAction(i), action);
        if (i == ActCancelMapping || i == ActExcludeOverlapSelection || i == ActMagicWand)
            tools->addSeparator();
    }
    mapper.BindActions();
    mapper.setParent(&window);
    layout->addWidget(tools);
    layout->addWidget(&mapper);
    // The triggers need the actions registered in the loop and bound. Mapping is started first,
    // then a tool is chosen, then the drag is played, all before the window is shown.
    mapper.Actions().Action(ActStartMapping)->trigger();
    mapper.Actions().Action(ActRectangle)->trigger();
    mapper.PressAt(QPoint(60, 60));
    mapper.MoveTo(QPoint(200, 220));
    mapper.ReleaseAt(QPoint(200, 220));
    mapper.Actions().Action(ActAddToSelection)->trigger();
    mapper.Actions().Action(ActEllipse)->trigger();
    // This drag overlaps the first one from 150, 150 to 200, 220, so the second area is added to
    // one it partly covers.
    mapper.PressAt(QPoint(150, 150));
    mapper.MoveTo(QPoint(280, 260));
    mapper.ReleaseAt(QPoint(280, 260));
    window.resize(900, 420);
    window.show();
    const int code = app.exec();
    // The mapper lives on the stack but is now a child of the window, which is destroyed first and
    // would delete it. Detaching it prevents a double destruction.
    mapper.setParent(nullptr);
    return code;
}
