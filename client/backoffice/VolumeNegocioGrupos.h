#pragma once

#include <QAbstractProxyModel>
#include <QList>
#include <QString>

#include <functional>

// A flat table shown as a tree grouped by one of its columns: one top row per
// value of that column, in ascending order, reading "caption: value" in its
// first column and holding the source rows of that value in their order. The
// grouping column itself is not shown. The source is read to its end each
// time it resets, so that every row sits in its group.
class TVolumeNegocioGrupos : public QAbstractProxyModel
{
    Q_OBJECT

public:
    // Further roles of a source cell (colours, fonts); an invalid value
    // leaves the source's.
    using Papeis = std::function<QVariant(const QModelIndex &source, int role)>;

    explicit TVolumeNegocioGrupos(int colunaGrupo, QObject *parent = nullptr);

    void setPapeis(Papeis papeis) { m_papeis = std::move(papeis); }
    void setSourceModel(QAbstractItemModel *source) override;

    // The group's value of a top row.
    QString grupo(int linha) const { return m_grupos.value(linha).valor; }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;

private:
    struct Grupo
    {
        QString valor;
        QList<int> linhas;
    };

    void agrupar();
    void reagrupar();
    int colunaOrigem(int coluna) const { return coluna < m_colunaGrupo ? coluna : coluna + 1; }

    int m_colunaGrupo;
    Papeis m_papeis;
    QList<Grupo> m_grupos;
    QList<std::pair<int, int>> m_lugar; // of each source row: its group and its row in it
    bool m_lendo = false;
};
