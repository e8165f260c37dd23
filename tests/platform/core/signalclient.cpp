// A program with a record in edit and a modal dialog open, for the signal
// tests: argv[1] is a database with a table T (ID, NOME) holding rows 1 and 2.
// It changes row 1 in a dataset without posting, updates row 2 without
// committing, prints "pronto" and waits in a message box.
#include "platform/core/SignalHandler.h"
#include "platform/data/FbAttachment.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/QueryDataSet.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    SignalHandler sinais;
    if (argc < 2)
        return 2;

    FbConnectionParams params;
    params.database = QString::fromLocal8Bit(argv[1]);
    FbAttachment banco;
    banco.attach(params);
    sinais.reinstall(); // the engine put its own handlers in place at the attach

    QueryDataSet consulta;
    consulta.setTransaction(&banco.defaultTransaction());
    consulta.setSql(QStringLiteral("SELECT ID, NOME FROM T ORDER BY ID"));
    consulta.setUpdateTable(QStringLiteral("T"));
    consulta.setKeyFields(QStringLiteral("ID"));
    consulta.open();
    consulta.edit();
    consulta.fieldByName(u"NOME").setAsString(QStringLiteral("alterado"));
    banco.defaultTransaction().executeImmediate(QStringLiteral("UPDATE T SET NOME = 'pendente' WHERE ID = 2"));

    QTimer::singleShot(0, [] {
        std::puts("pronto");
        std::fflush(stdout);
        QMessageBox::question(nullptr, QStringLiteral("Salvar"), QStringLiteral("Salvar as alterações?"));
    });
    return app.exec();
}
