// Shows the SQL editor preferences dialog of a highlighter with a formatter.
#include "qn/search/sql/QNSQLFormatter.h"
#include "qn/search/sql/QNSQLPreferences.h"
#include "qn/search/sql/QNSynSQLSyn.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TQNSynSQLSyn highlighter;
    TQNSQLFormatter formatter;
    highlighter.SetSQLFormatter(&formatter);
    TFQNSQLPreferences *dialog = TFQNSQLPreferences::Create(highlighter);
    dialog->show();
    return app.exec();
}
