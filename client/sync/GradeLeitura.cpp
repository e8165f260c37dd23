/*
 * Sets up read-only display: a data source that does not start editing by itself, and a grid whose
 * columns are created last, once its mode and source are set.
 */
#include "client/sync/GradeLeitura.h"

#include "platform/data/DataSource.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"

DataSource *FonteLeitura(DataSet *dados, const QString &nome)
{
    // Passed twice: as the data served and as the owner.
    auto *fonte = new DataSource(dados, dados);
    fonte->setObjectName(nome);
    fonte->setAutoEdit(false);
    return fonte;
}

void GradeLeitura(TQNcxGridDBTableView &grade, const QString &nome, DataSource *fonte,
                  const QList<std::pair<QString, int>> &colunas)
{
    grade.setObjectName(nome);
    grade.configureAsLookup(TQNcxGridDBTableView::LookupColumns::OwnWidths);
    grade.setDataSource(fonte);
    QList<GridColumn> lista;
    for (const auto &[campo, largura] : colunas)
        lista.append({ campo, {}, largura });
    grade.CreateColumns(lista);
}
