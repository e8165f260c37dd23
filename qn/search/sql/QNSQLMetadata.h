/*
 * Holds a database's tables, views, procedures and functions in memory, with their fields,
 * parameters and constraints, for lookup by name. One collection template stores the items; thin
 * subclasses add typed access by index and, for named objects, a search that ignores case. The
 * catalogue class owns the four top-level lists and hands them out by reference, so whoever fills
 * them and whoever reads them share the same items. Loading is left to descendants and has to come
 * before a search can find anything.
 */
#pragma once

#include <QObject>
#include <QString>

#include <deque>

namespace QNSQLMetadata {
// Q_ENUM_NS needs this meta-object; through it the dialect property below can show its values by
// name.
Q_NAMESPACE
enum TSQLDialect { daOracle, daFirebird };
Q_ENUM_NS(TSQLDialect)
}

enum TSQLParamType { ptIn, ptOut, ptInOut };

// Items of a collection keep their address while others are added (the
// completion holds on to the items it found); assigning copies the items.
template<typename Item>
class TQNSQLCollection
{
public:
    // Returns the new item, holding its default values, for the caller to fill in place.
    Item &Add() { return m_items.emplace_back(); }
    int Count() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    void Clear() { m_items.clear(); }
    // at() checks the range: an index past the end raises std::out_of_range, and so does a
    // negative one, which turns into a huge size_t.
    Item &operator[](int index) { return m_items.at(std::size_t(index)); }
    const Item &operator[](int index) const { return m_items.at(std::size_t(index)); }
    // Adding an item invalidates the iterators of a deque, though not references to its items, so
    // do not call Add inside a loop over the collection.
    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

protected:
    // The first item, in index order, whose name equals `name` in upper case.
    template<typename Name>
    Item *findBy(const QString &name, Name nameOf)
    {
        // Both sides are put in upper case, so "emp" finds EMP. The search is linear, and of two
        // equal names the first added wins. The pointer leads into the collection, and callers
        // must expect null when nothing matches.
        const QString upper = name.toUpper();
        for (Item &item : m_items)
            if (nameOf(item).toUpper() == upper)
                return &item;
        return nullptr;
    }

private:
    // A deque grows at the end without moving its items, which a vector would not guarantee. Clear
    // and assignment still end the life of pointers handed out before.
    std::deque<Item> m_items;
};

struct TQNSQLField
{
    QString FieldName;
    QString FieldDataType; // as the database names it
    QString DisplayName() const { return FieldName; }
    void SetDisplayName(const QString &name) { FieldName = name; }
};

// Pairs a field of the constraint with a field and table on the foreign side; those two names stay
// empty unless set.
struct TQNSQLConstraintField
{
    QString FieldName;
    QString FieldNameForeign;
    QString TableNameForeign;
    QString DisplayName() const { return FieldName; }
    void SetDisplayName(const QString &name) { FieldName = name; }
};

struct TQNSQLParam
{
    QString ParamName;
    QString ParamDataType;
    TSQLParamType ParamType = ptIn;
    QString DisplayName() const { return ParamName; }
    void SetDisplayName(const QString &name) { ParamName = name; }
};

// The getter gives the stored field itself, so changes through it reach the collection; the setter
// copies over an existing index and does not append. The sibling collections below work the same
// way.
class TQNSQLTableFields : public TQNSQLCollection<TQNSQLField>
{
public:
    TQNSQLField &GetFieldTable(int i) { return (*this)[i]; }
    void SetFieldTable(int i, const TQNSQLField &v) { (*this)[i] = v; }
};

class TQNSQLViewFields : public TQNSQLCollection<TQNSQLField>
{
public:
    TQNSQLField &GetFieldView(int i) { return (*this)[i]; }
    void SetFieldView(int i, const TQNSQLField &v) { (*this)[i] = v; }
};

class TQNSQLConstraintFields : public TQNSQLCollection<TQNSQLConstraintField>
{
public:
    TQNSQLConstraintField &GetFieldConstraint(int i) { return (*this)[i]; }
    void SetFieldConstraint(int i, const TQNSQLConstraintField &v) { (*this)[i] = v; }
};

class TQNSQLProcedureParams : public TQNSQLCollection<TQNSQLParam>
{
public:
    TQNSQLParam &GetParamProcedure(int i) { return (*this)[i]; }
    void SetParamProcedure(int i, const TQNSQLParam &v) { (*this)[i] = v; }
};

class TQNSQLFunctionParams : public TQNSQLCollection<TQNSQLParam>
{
public:
    TQNSQLParam &GetParamFunction(int i) { return (*this)[i]; }
    void SetParamFunction(int i, const TQNSQLParam &v) { (*this)[i] = v; }
};

struct TQNSQLConstraint
{
    // The default is ordinary text, not an empty name: until a real one is set, a search for
    // "constraintname" finds this item. Tables, views, procedures and functions start out
    // likewise.
    QString ConstraintName = QStringLiteral("ConstraintName");
    QString ConstraintType; // "PRIMARY KEY", "FOREIGN KEY", ...
    TQNSQLConstraintFields Fields;
    QString DisplayName() const { return ConstraintName; }
    void SetDisplayName(const QString &name) { ConstraintName = name; }
};

class TQNSQLConstraints : public TQNSQLCollection<TQNSQLConstraint>
{
public:
    TQNSQLConstraint &GetTable(int i) { return (*this)[i]; }
    void SetTable(int i, const TQNSQLConstraint &v) { (*this)[i] = v; }
    TQNSQLConstraint *FindConstraintName(const QString &name)
    {
        return findBy(name, [](const TQNSQLConstraint &c) { return c.ConstraintName; });
    }
};

// Fields and constraints are held by value, so copying a table copies its whole content and the
// copy is independent.
struct TQNSQLTable
{
    QString TableName = QStringLiteral("TableName");
    TQNSQLTableFields Fields;
    TQNSQLConstraints Constraints;
    QString DisplayName() const { return TableName; }
    void SetDisplayName(const QString &name) { TableName = name; }
};

struct TQNSQLView
{
    QString ViewName = QStringLiteral("ViewName");
    TQNSQLViewFields Fields;
    QString DisplayName() const { return ViewName; }
    void SetDisplayName(const QString &name) { ViewName = name; }
};

struct TQNSQLProcedure
{
    QString ProcedureName = QStringLiteral("ProcedureName");
    TQNSQLProcedureParams Params;
    QString DisplayName() const { return ProcedureName; }
    void SetDisplayName(const QString &name) { ProcedureName = name; }
};

struct TQNSQLFunction
{
    QString FunctionName = QStringLiteral("FunctionName");
    TQNSQLFunctionParams Params;
    QString DisplayName() const { return FunctionName; }
    void SetDisplayName(const QString &name) { FunctionName = name; }
};

class TQNSQLTables : public TQNSQLCollection<TQNSQLTable>
{
public:
    TQNSQLTable &GetTableMetadata(int i) { return (*this)[i]; }
    void SetTableMetadata(int i, const TQNSQLTable &v) { (*this)[i] = v; }
    // The result points at the stored table, so properties loaded through it stay in the
    // catalogue.
    TQNSQLTable *FindTableName(const QString &name)
    {
        return findBy(name, [](const TQNSQLTable &t) { return t.TableName; });
    }
};

class TQNSQLViews : public TQNSQLCollection<TQNSQLView>
{
public:
    TQNSQLView &GetViewMetadata(int i) { return (*this)[i]; }
    void SetViewMetadata(int i, const TQNSQLView &v) { (*this)[i] = v; }
    TQNSQLView *FindViewName(const QString &name)
    {
        return findBy(name, [](const TQNSQLView &v) { return v.ViewName; });
    }
};

class TQNSQLProcedures : public TQNSQLCollection<TQNSQLProcedure>
{
public:
    TQNSQLProcedure &GetProcedureMetadata(int i) { return (*this)[i]; }
    void SetProcedureMetadata(int i, const TQNSQLProcedure &v) { (*this)[i] = v; }
    TQNSQLProcedure *FindProcedureName(const QString &name)
    {
        return findBy(name, [](const TQNSQLProcedure &p) { return p.ProcedureName; });
    }
};

class TQNSQLFunctions : public TQNSQLCollection<TQNSQLFunction>
{
public:
    TQNSQLFunction &GetFunctionMetadata(int i) { return (*this)[i]; }
    void SetFunctionMetadata(int i, const TQNSQLFunction &v) { (*this)[i] = v; }
    TQNSQLFunction *FindFunctionName(const QString &name)
    {
        return findBy(name, [](const TQNSQLFunction &f) { return f.FunctionName; });
    }
};

// The in-memory catalogue of a database that the SQL editor's completion
// reads. A database-specific descendant fills it through the eight loads;
// on this class they raise "Abstract Error".
class TQNSQLMetadata : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QNSQLMetadata::TSQLDialect DialectSQL READ DialectSQL WRITE SetDialectSQL)
public:
    explicit TQNSQLMetadata(QObject *owner = nullptr);

    // References to the members, not copies: filling a list through these changes the catalogue
    // directly.
    TQNSQLTables &Tables() { return m_tables; }
    TQNSQLProcedures &Procedures() { return m_procedures; }
    TQNSQLFunctions &Functions() { return m_functions; }
    TQNSQLViews &Views() { return m_views; }
    // Replaces the whole list by a copy; pointers that an earlier search returned into the old
    // list must not be used afterwards.
    void SetTables(const TQNSQLTables &v) { m_tables = v; }
    void SetProcedures(const TQNSQLProcedures &v) { m_procedures = v; }
    void SetFunctions(const TQNSQLFunctions &v) { m_functions = v; }
    void SetViews(const TQNSQLViews &v) { m_views = v; }

    QNSQLMetadata::TSQLDialect DialectSQL() const { return m_dialectSQL; }
    // Just records the dialect; lists that are already loaded stay untouched.
    void SetDialectSQL(QNSQLMetadata::TSQLDialect dialect) { m_dialectSQL = dialect; }

    // Loading the names; with ReadProperties the fields or parameters too.
    // Without ReLoad what was loaded before is kept.
    virtual bool LoadTables(bool ReadProperties, bool ReLoad);
    virtual bool LoadProcedures(bool ReadProperties, bool ReLoad);
    virtual bool LoadFunctions(bool ReadProperties, bool ReLoad);
    virtual bool LoadViews(bool ReadProperties, bool ReLoad);
    // The item comes as a non-const reference, so a descendant can fill its fields or parameters
    // in place, one object at a time.
    virtual bool LoadTableProperties(TQNSQLTable &table);
    virtual bool LoadProcedureProperties(TQNSQLProcedure &procedure);
    virtual bool LoadFunctionProperties(TQNSQLFunction &function);
    virtual bool LoadViewProperties(TQNSQLView &view);

private:
    TQNSQLTables m_tables;
    TQNSQLProcedures m_procedures;
    TQNSQLFunctions m_functions;
    TQNSQLViews m_views;
    QNSQLMetadata::TSQLDialect m_dialectSQL = QNSQLMetadata::daOracle;
};
