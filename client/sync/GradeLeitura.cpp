#include "client/sync/GradeLeitura.h"

#include "platform/data/DataSource.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"

#include <QHeaderView>

DataSource *FonteLeitura(DataSet *dados, const QString &nome)
{
    auto *fonte = new DataSource(dados, dados);
    fonte->setObjectName(nome);
    fonte->setAutoEdit(false);
    return fonte;
}

void GradeLeitura(TQNcxGridDBTableView &grade, const QString &nome, DataSource *fonte,
                  const QList<std::pair<QString, int>> &colunas)
{
    grade.setObjectName(nome);
    grade.setDataSource(fonte);
    grade.setEditingEnabled(false);
    grade.setAllowSelectRecords(false);
    grade.setSelectionBehavior(QAbstractItemView::SelectRows);
    grade.setSelectionMode(QAbstractItemView::SingleSelection);
    grade.verticalHeader()->hide();
    grade.horizontalHeader()->setStretchLastSection(true);
    for (const auto &[campo, largura] : colunas) {
        TQNcxGridDBColumn *coluna = grade.CreateColumn();
        coluna->setFieldName(campo);
        coluna->setWidth(largura);
    }
}
