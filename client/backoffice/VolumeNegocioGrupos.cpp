/*
 * Turns a flat source model into a two-level tree by keeping two tables: m_grupos leads from a
 * tree row to its source row, m_lugar leads back. agrupar() fills both from the source, and the
 * index and mapping methods only look things up in them. Changes to the source's rows or layout
 * rebuild both tables inside a model reset, while changed cells are passed on row by row. m_lendo
 * keeps the signals caused by the model's own fetching from starting another rebuild.
 */
#include "client/backoffice/VolumeNegocioGrupos.h"

#include "platform/data/DataSetModel.h"

#include <QFont>
#include <QMap>

using namespace Qt::StringLiterals;

// Top rows carry 0 as internal id, the rows of group g carry g + 1.
TVolumeNegocioGrupos::TVolumeNegocioGrupos(int colunaGrupo, QObject *parent)
    : QAbstractProxyModel(parent)
    , m_colunaGrupo(colunaGrupo)
{
}

void TVolumeNegocioGrupos::setSourceModel(QAbstractItemModel *source)
{
    beginResetModel();
    if (QAbstractItemModel *antigo = sourceModel())
        disconnect(antigo, nullptr, this, nullptr);
    QAbstractProxyModel::setSourceModel(source);
    if (source) {
        // The source's reset is relayed in two halves: views let go of their indexes before the
        // old rows vanish, and the reset ends only once the groups are made. Both halves test
        // m_lendo so that begin and end stay paired.
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
            if (!m_lendo)
                beginResetModel();
        });
        connect(source, &QAbstractItemModel::modelReset, this, [this] {
            if (m_lendo)
                return;
            agrupar();
            endResetModel();
        });
        // A dataset's model gives its rows only once its reset has ended.
        if (auto *dados = qobject_cast<DataSetModel *>(source))
            connect(dados, &DataSetModel::rowsReset, this, &TVolumeNegocioGrupos::reagrupar);
        // One row more or less can create or remove a group and shifts the source row numbers
        // stored in linhas, so everything is rebuilt.
        for (auto sinal : { &QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved })
            connect(source, sinal, this, &TVolumeNegocioGrupos::reagrupar);
        // Sorting the source moves its rows, which leaves the stored row numbers pointing at other
        // data.
        connect(source, &QAbstractItemModel::layoutChanged, this, &TVolumeNegocioGrupos::reagrupar);
        connect(source, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                    // Neighbouring source rows can lie in different groups, so one source range
                    // may need several signals. Each spans the full width of its row, and a row
                    // without a place in the tree is skipped.
                    for (int linha = topLeft.row(); linha <= bottomRight.row(); ++linha) {
                        const QModelIndex inicio = mapFromSource(sourceModel()->index(linha, 0));
                        if (inicio.isValid())
                            emit dataChanged(inicio, sibling(inicio.row(), columnCount() - 1, inicio));
                    }
                });
    }
    agrupar();
    endResetModel();
}

// Rows read or dropped outside a reset: the groups are made again.
void TVolumeNegocioGrupos::reagrupar()
{
    // fetchMore() inside agrupar() inserts rows and so leads back here; without this test resets
    // would nest and the grouping would recurse.
    if (m_lendo)
        return;
    beginResetModel();
    agrupar();
    endResetModel();
}

// Call it only between beginResetModel() and endResetModel(), since it replaces the tables behind
// existing indexes. Without a source both tables stay empty.
void TVolumeNegocioGrupos::agrupar()
{
    m_grupos.clear();
    m_lugar.clear();
    QAbstractItemModel *origem = sourceModel();
    if (!origem)
        return;
    m_lendo = true;
    while (origem->canFetchMore({}))
        origem->fetchMore({});
    m_lendo = false;
    const int linhas = origem->rowCount();
    // The map sorts the groups by their displayed text, so "10" comes before "9". Source rows 0,
    // 1, 2 with values B, A, B give A = [1] and B = [0, 2], and m_lugar becomes (1,0), (0,0),
    // (1,1).
    QMap<QString, QList<int>> porValor;
    for (int linha = 0; linha < linhas; ++linha)
        porValor[origem->index(linha, m_colunaGrupo).data(Qt::DisplayRole).toString()].append(linha);
    m_lugar.resize(linhas);
    for (auto g = porValor.cbegin(); g != porValor.cend(); ++g) {
        // m_grupos.size() is the new group's own index only because the group is appended after
        // this loop.
        for (int i = 0; i < g.value().size(); ++i)
            m_lugar[g.value()[i]] = { int(m_grupos.size()), i };
        m_grupos.append({ g.key(), g.value() });
    }
}

QModelIndex TVolumeNegocioGrupos::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= columnCount())
        return {};
    if (!parent.isValid())
        return row < m_grupos.size() ? createIndex(row, column, quintptr(0)) : QModelIndex();
    // Only column 0 of a top row has children; a nonzero id marks a row that is already inside a
    // group.
    if (parent.internalId() != 0 || parent.column() != 0 || row >= m_grupos[parent.row()].linhas.size())
        return {};
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex TVolumeNegocioGrupos::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    // Undoes the + 1 of index(): id 3 belongs to top row 2. Column 0 is fixed because index()
    // accepts no other parent column.
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

QModelIndex TVolumeNegocioGrupos::sibling(int row, int column, const QModelIndex &index) const
{
    return index.isValid() ? this->index(row, column, parent(index)) : QModelIndex();
}

int TVolumeNegocioGrupos::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_grupos.size());
    if (parent.internalId() == 0 && parent.column() == 0)
        return int(m_grupos[parent.row()].linhas.size());
    return 0;
}

int TVolumeNegocioGrupos::columnCount(const QModelIndex &) const
{
    return sourceModel() ? std::max(0, sourceModel()->columnCount() - 1) : 0;
}

bool TVolumeNegocioGrupos::hasChildren(const QModelIndex &parent) const
{
    // The base class would ask the source through mapToSource(), which has no index for a top row,
    // so the answer comes from the groups.
    return rowCount(parent) > 0;
}

bool TVolumeNegocioGrupos::canFetchMore(const QModelIndex &) const
{
    return false; // read whole on every reset
}

QVariant TVolumeNegocioGrupos::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (index.internalId() == 0) {
        if (index.column() != 0)
            return {};
        if (role == Qt::DisplayRole)
            return sourceModel()->headerData(m_colunaGrupo, Qt::Horizontal).toString() + u": "_s
                + m_grupos[index.row()].valor;
        if (role == Qt::FontRole) {
            QFont negrito;
            negrito.setBold(true);
            return negrito;
        }
        return {};
    }
    const QModelIndex origem = mapToSource(index);
    if (m_papeis) {
        // Asked for every role, so a valid answer for DisplayRole replaces the cell's text too.
        if (QVariant valor = m_papeis(origem, role); valor.isValid())
            return valor;
    }
    return origem.data(role);
}

QVariant TVolumeNegocioGrupos::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!sourceModel() || orientation != Qt::Horizontal)
        return {};
    // With grouping column 2, section 1 reads source column 1 and section 2 reads source column 3.
    return sourceModel()->headerData(colunaOrigem(section), orientation, role);
}

Qt::ItemFlags TVolumeNegocioGrupos::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Fixed for both levels, as top rows have no source cell to ask; no cell is editable.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QModelIndex TVolumeNegocioGrupos::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || proxyIndex.internalId() == 0 || !sourceModel())
        return {};
    // In the B, A, B example, id 2 with row 1 means group B, whose linhas[1] is source row 2.
    const Grupo &grupo = m_grupos[int(proxyIndex.internalId() - 1)];
    return sourceModel()->index(grupo.linhas[proxyIndex.row()], colunaOrigem(proxyIndex.column()));
}

QModelIndex TVolumeNegocioGrupos::mapFromSource(const QModelIndex &sourceIndex) const
{
    // The grouping column has no cell in the tree, and rows past m_lugar have not been grouped.
    if (!sourceIndex.isValid() || sourceIndex.column() == m_colunaGrupo || sourceIndex.row() >= m_lugar.size())
        return {};
    const auto [grupo, linha] = m_lugar[sourceIndex.row()];
    // Reverses colunaOrigem(): with grouping column 2, source column 3 becomes column 2 and column
    // 1 stays.
    const int coluna = sourceIndex.column() < m_colunaGrupo ? sourceIndex.column() : sourceIndex.column() - 1;
    return createIndex(linha, coluna, quintptr(grupo + 1));
}
