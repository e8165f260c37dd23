// The older order form over the tests' older table set, on order 500 (one
// line in one colour); with -i the item dialog of that line on top: for
// looking at them alone.
#include "PedidosAntigosFixture.h"
#include "client/sales/Pedidos.h"
#include "client/sales/PedidosPro.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "qn/controls/edits/QNEdit.h"
#include "qn/utils/ProgramSetup.h"

#include <QApplication>
#include <QTimer>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ProgramSetup::Apply();
    const bool item = argc > 1 && QByteArray(argv[1]) == "-i";
    ScreenTestContext db;
    semearPedidosAntigos(db);
    db.context.setRegiaoLogada([] { return qint64(7); });
    QWidget principal;
    new TQNTransactionControlManager(&principal);

    TFPedidos form(db.context, contextoPedidosAntigos(), {});
    form.resize(1280, 760);
    form.show();
    form.findChild<TQNEdit *>(u"edPedido"_s)->setText(u"500"_s);
    form.edPedidoExit();
    if (item) {
        QTimer::singleShot(0, &form, [&form] {
            form.actEdit->trigger();
            form.actEditarProduto->trigger();
        });
    }
    return app.exec();
}
