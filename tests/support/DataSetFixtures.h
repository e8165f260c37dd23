#pragma once

#include "platform/data/MemTable.h"

#include <QStringList>

#include <memory>

// An open memory table (ID integer, NAME text 30) holding the names
// with ids 1, 2, 3 ..., on its first row.
inline std::unique_ptr<MemTable> namesTable(const QStringList &names)
{
    auto table = std::make_unique<MemTable>();
    table->fieldDefs().add(QStringLiteral("ID"), FieldType::Integer);
    table->fieldDefs().add(QStringLiteral("NAME"), FieldType::String, 30);
    table->createTable();
    table->open();
    for (int i = 0; i < names.size(); ++i) {
        table->append();
        table->fieldByName(u"ID").setAsInteger(i + 1);
        table->fieldByName(u"NAME").setAsString(names[i]);
        table->post();
    }
    table->first();
    return table;
}

// One field's text over every row, joined with ','; the cursor stays.
inline QString columnText(DataSet &set, QStringView fieldName)
{
    const Field &field = set.fieldByName(fieldName);
    QStringList values;
    for (int row = 0; row < set.recordCount(); ++row) {
        DataSet::RowScope scope(set, row);
        values.append(field.asString());
    }
    return values.join(u',');
}

// The NAME of the current record.
inline QString currentName(DataSet &set)
{
    return set.fieldByName(u"NAME").asString();
}

// Rows N = 1, 2, 3 ... made on demand, counting what the dataset asked for:
// a stand-in for a query's cursor.
class GeneratedRows : public DataSet
{
public:
    explicit GeneratedRows(int rows)
        : m_rows(rows)
    {
    }
    int fetched = 0;

protected:
    void openCursor() override
    {
        fieldDefs().clear();
        fieldDefs().add(QStringLiteral("N"), FieldType::Integer);
        m_next = 0;
        fetched = 0;
    }
    bool fetchRows(int rows) override
    {
        for (int i = 0; i < rows && m_next < m_rows; ++i) {
            appendRecord({ ++m_next });
            ++fetched;
        }
        return m_next < m_rows;
    }

private:
    int m_rows;
    int m_next = 0;
};
