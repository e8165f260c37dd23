// The yardstick of a screen's first paint: plain Qt, one QTableView per
// query over a small table model of its own, each filled with every row the
// query answers, read with FbStatement (the engine's interface as wrapped at
// its lowest level, no dataset), all in one shown window. A screen's pair
// names the statements the screen runs to its first paint (BareQuery): their
// text and parameters, the rows it reads of each, and whether a list shows
// them; the others are read into a model without a view.
#pragma once

#include "platform/data/FbAttachment.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Numeric.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>
#include <QVBoxLayout>
#include <QVariantMap>
#include <QWidget>

#include <limits>

// The rows of one query, as read; a numeric shown as its text.
class BareRowsModel : public QAbstractTableModel
{
public:
    explicit BareRowsModel(QObject *parent = nullptr)
        : QAbstractTableModel(parent)
    {
    }

    // At most `rows` rows; `params` by name.
    BareRowsModel(FbTransaction &transaction, const QString &sql, QObject *parent,
                  int rows = std::numeric_limits<int>::max(), const QVariantMap &params = {})
        : QAbstractTableModel(parent)
    {
        FbStatement query(transaction, sql);
        for (auto param = params.begin(); param != params.end(); ++param)
            query.setValue(param.key(), param.value());
        read(query, rows);
    }

    // The rows of a prepared statement, its parameters bound, in place of
    // those held: at most `rows`; of the columns named in `shown` (in the
    // statement's order), all when it is empty.
    void read(FbStatement &query, int rows = std::numeric_limits<int>::max(), const QStringList &shown = {})
    {
        beginResetModel();
        m_headers.clear();
        m_rows.clear();
        QList<int> columns;
        for (int column = 0; column < query.columnCount(); ++column) {
            if (shown.isEmpty() || shown.contains(query.column(column).alias, Qt::CaseInsensitive)) {
                m_headers << query.column(column).alias;
                columns << column;
            }
        }
        query.open();
        while (m_rows.size() < rows && query.fetch()) {
            if (shown.isEmpty()) {
                m_rows << query.values();
                continue;
            }
            QVariantList values;
            values.reserve(columns.size());
            for (int column : std::as_const(columns))
                values << query.value(column);
            m_rows << values;
        }
        query.close();
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_headers.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const QVariant &value = m_rows.at(index.row()).at(index.column());
        if (value.metaType() == QMetaType::fromType<Numeric>())
            return value.value<Numeric>().toString();
        return value;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return m_headers.value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    QStringList m_headers;
    QList<QVariantList> m_rows;
};

// A statement a screen runs to its first paint.
struct BareQuery
{
    QString sql;
    QVariantMap params;
    int rows = std::numeric_limits<int>::max(); // as many as the screen reads
    bool shown = true; // in a list the first paint shows
};

// `rows`: at most as many rows of each query (a list's first page).
struct BareViews
{
    BareViews(FbAttachment &attachment, const QStringList &sqls, int rows = std::numeric_limits<int>::max())
        : BareViews(attachment, queries(sqls, rows))
    {
    }
    BareViews(FbAttachment &attachment, const QList<BareQuery> &queries)
    {
        auto *layout = new QVBoxLayout(&window);
        for (const BareQuery &query : queries) {
            if (!query.shown) {
                new BareRowsModel(attachment.defaultTransaction(), query.sql, &window, query.rows, query.params);
                continue;
            }
            auto *view = new QTableView(&window);
            view->setModel(
                new BareRowsModel(attachment.defaultTransaction(), query.sql, view, query.rows, query.params));
            layout->addWidget(view);
        }
        window.resize(1000, 640);
        window.show();
    }
    QWidget window;

private:
    static QList<BareQuery> queries(const QStringList &sqls, int rows)
    {
        QList<BareQuery> list;
        for (const QString &sql : sqls)
            list.append({ sql, {}, rows });
        return list;
    }
};
