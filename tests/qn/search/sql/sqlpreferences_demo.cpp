// Shows the SQL editor preferences dialog of a highlighter with a formatter.
#include "qn/search/sql/QNSQLFormatter.h"
#include "qn/search/sql/QNSQLPreferences.h"
#include "qn/search/sql/QNSynSQLSyn.h"
#include "qn/utils/ProgramSetup.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ProgramSetup::Apply();
    TQNSynSQLSyn highlighter;
    TQNSQLFormatter formatter;
    highlighter.SetSQLFormatter(&formatter);
    TFQNSQLPreferences *dialog = TFQNSQLPreferences::Create(highlighter);
    dialog->show();
    return app.exec();
}
