#pragma once

#include <QList>
#include <QString>

#include <utility>

class DataSet;
class DataSource;
class TQNcxGridDBTableView;

// A data source that never puts its dataset into edit; the dataset owns it.
DataSource *FonteLeitura(DataSet *dados, const QString &nome = {});

// Shows a data source in a lookup grid sized as any grid, in the columns of
// the fields named (a width of 0: the content's), each headed by its field's
// display label.
void GradeLeitura(TQNcxGridDBTableView &grade, const QString &nome, DataSource *fonte,
                  const QList<std::pair<QString, int>> &colunas);
