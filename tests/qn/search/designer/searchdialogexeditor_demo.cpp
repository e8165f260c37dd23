// Shows the data-search editor over a fresh database; "campos" opens the
// fields page, "run" runs the SQL.
#include "platform/data/QueryDataSet.h"
#include "qn/search/designer/QNSearchDialogExEditor.h"
#include "qn/search/runtime/QNSearchDialogDataCDS.h"
#include "qn/search/runtime/QNSearchDialogEX.h"
#include "qn/search/sql/QNSQLFormatter.h"
#include "qn/search/sql/QNSynSQLSyn.h"
#include "qn/utils/ProgramSetup.h"
#include "support/SchemaDatabase.h"

#include <QApplication>
#include <QTabWidget>

// The form is declared after everything it shows, so it is destroyed first, while the search, the
// data object and the database still exist.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ProgramSetup::Apply();
    std::unique_ptr<FbTestDatabase> db = schemaDatabase();
    // Each string is a complete value list with its own quotes, put in place of %1 as it stands.
    for (const char *row : { "1, 'ACME Móveis', 'ACME'", "2, 'Casa Bela', 'Bela'", "3, 'Lar Doce Lar', 'Lar'" })
        db->run(QStringLiteral("INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, FANTASIA) VALUES (%1)")
                    .arg(QString::fromUtf8(row)));
    QueryDataSet catalogue;
    catalogue.setTransaction(&db->attachment.defaultTransaction());
    TQNSearchDialogDataCDS data;
    data.setQuerySQL(&catalogue);
    TQNSynSQLSyn highlighter;
    TQNSQLFormatter formatter;
    highlighter.SetSQLFormatter(&formatter);
    TQNSearchDialogEX search;
    search.setSynSQLSyn(&highlighter);
    search.setIDSearchSQL(5);
    search.setSearchCaption(QStringLiteral("Clientes"));
    search.setSearchDialogData(&data);
    // The SQL comment runs to the end of its line, so it stands on the last one; a condition added
    // behind it on that line would be ignored.
    search.SQLSearch() << QStringLiteral("SELECT C.ID_PESSOA, C.RAZAO_SOCIAL, C.FANTASIA")
                       << QStringLiteral("FROM CLIENTE C") << QStringLiteral("WHERE C.ID_PESSOA > 0 -- todos");
    TFQNSearchDialogExEditor form;
    form.setSearchDlg(&search);
    form.setWindowTitle(QStringLiteral("Propriedades da Consulta -> Clientes"));
    form.show();
    // Without an argument the mode is an empty string, which matches neither name, and the form
    // stays as it opened.
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    // Page indexes start at 0, so this is the second page.
    if (mode == QStringLiteral("campos"))
        form.PaginaControle->setCurrentIndex(1);
    else if (mode == QStringLiteral("run"))
        form.bRunQueryClick();
    return app.exec();
}
