/*
 * Fills the catalogue collections of the metadata base from a Firebird database through
 * short-lived FbMetadata readers. The four list loads share loadNames, which reads the names and,
 * on request, hands items without details to the matching properties load. Those properties loads
 * can also be called for one item and read it afresh each time. The loaded flags belong to the
 * object, so names already read stay after SetTransaction until a load with ReLoad.
 */
#include "qn/search/sql/QNFbSQLMetadata.h"

#include "platform/data/FbMetadata.h"

namespace {

// The collection is emptied first, so a repeated load does not double the names. Add must return
// the stored item by reference, because assign writes the name into it.
template<typename Collection, typename Assign>
void fillNames(Collection &collection, const QStringList &names, Assign assign)
{
    collection.Clear();
    for (const QString &name : names)
        assign(collection.Add(), name);
}

template<typename Params>
void fillParams(Params &params, const QList<FbParamInfo> &source)
{
    params.Clear();
    for (const FbParamInfo &info : source) {
        TQNSQLParam &param = params.Add();
        param.ParamName = info.name;
        param.ParamDataType = info.type.name();
        // Only two directions are told apart: what the reader marks as output becomes ptOut,
        // everything else ptIn.
        param.ParamType = info.output ? ptOut : ptIn;
    }
}

// Serves tables and views alike; it needs only a collection whose Add returns a TQNSQLField by
// reference.
template<typename Fields>
void fillFields(Fields &fields, const QList<FbFieldInfo> &source)
{
    fields.Clear();
    for (const FbFieldInfo &info : source) {
        TQNSQLField &field = fields.Add();
        field.FieldName = info.name;
        field.FieldDataType = info.type.name();
    }
}

} // namespace

TQNFbSQLMetadata::TQNFbSQLMetadata(FbTransaction *transaction, QObject *owner)
    : TQNSQLMetadata(owner)
    , m_transaction(transaction)
{
    SetDialectSQL(QNSQLMetadata::daFirebird);
}

namespace {

// Names once (again with ReLoad); with ReadProperties the details of items
// that have none yet.
template<typename Collection, typename Name, typename Details, typename LoadDetails>
bool loadNames(FbTransaction *transaction, bool &loaded, bool ReadProperties, bool ReLoad, Collection &collection,
               QStringList (FbMetadata::*names)() const, Name name, Details details, LoadDetails loadDetails)
{
    // Tested before the flag, so even names loaded earlier answer false once the transaction is
    // gone, though the items stay.
    if (!transaction)
        return false;
    // A reload replaces the items, and with them the fields or parameters read so far; these come
    // back only with ReadProperties or a properties load.
    if (!loaded || ReLoad) {
        // The names are read before fillNames clears the collection. If the reading throws, the
        // earlier items remain and the flag is not set, so a first load is tried again at the next
        // call.
        fillNames(collection, (FbMetadata(*transaction).*names)(), name);
        loaded = true;
    }
    // Empty details are the only mark of "not read yet". A load of names followed by one with
    // ReadProperties thus fills the details without reading the names again, while a procedure
    // without parameters is asked anew each time.
    if (ReadProperties)
        for (auto &item : collection)
            if (details(item).IsEmpty())
                loadDetails(item);
    return true;
}

} // namespace

bool TQNFbSQLMetadata::LoadTables(bool ReadProperties, bool ReLoad)
{
    // The details function returns a reference, so the emptiness test looks at the table's own
    // Fields and copies nothing. Constraints have no test of their own: they are read together
    // with the fields.
    return loadNames(
        m_transaction, m_tablesLoaded, ReadProperties, ReLoad, Tables(), &FbMetadata::tableNames,
        [](TQNSQLTable &t, const QString &n) { t.TableName = n; }, [](TQNSQLTable & t) -> auto & { return t.Fields; },
        [this](TQNSQLTable &t) { LoadTableProperties(t); });
}

bool TQNFbSQLMetadata::LoadProcedures(bool ReadProperties, bool ReLoad)
{
    return loadNames(
        m_transaction, m_proceduresLoaded, ReadProperties, ReLoad, Procedures(), &FbMetadata::procedureNames,
        [](TQNSQLProcedure &p, const QString &n) { p.ProcedureName = n; },
        [](TQNSQLProcedure & p) -> auto & { return p.Params; },
        [this](TQNSQLProcedure &p) { LoadProcedureProperties(p); });
}

bool TQNFbSQLMetadata::LoadFunctions(bool ReadProperties, bool ReLoad)
{
    return loadNames(
        m_transaction, m_functionsLoaded, ReadProperties, ReLoad, Functions(), &FbMetadata::functionNames,
        [](TQNSQLFunction &f, const QString &n) { f.FunctionName = n; },
        [](TQNSQLFunction & f) -> auto & { return f.Params; },
        [this](TQNSQLFunction &f) { LoadFunctionProperties(f); });
}

bool TQNFbSQLMetadata::LoadViews(bool ReadProperties, bool ReLoad)
{
    return loadNames(
        m_transaction, m_viewsLoaded, ReadProperties, ReLoad, Views(), &FbMetadata::viewNames,
        [](TQNSQLView &v, const QString &n) { v.ViewName = n; }, [](TQNSQLView & v) -> auto & { return v.Fields; },
        [this](TQNSQLView &v) { LoadViewProperties(v); });
}

bool TQNFbSQLMetadata::LoadTableProperties(TQNSQLTable &table)
{
    if (!m_transaction)
        return false;
    // One reader serves both the fields and the constraints. Both collections are replaced, and
    // TableName must already be set, as it is the key of the two queries.
    const FbMetadata metadata(*m_transaction);
    fillFields(table.Fields, metadata.fields(table.TableName));
    table.Constraints.Clear();
    for (const FbConstraintInfo &info : metadata.constraints(table.TableName)) {
        TQNSQLConstraint &constraint = table.Constraints.Add();
        constraint.ConstraintName = info.name;
        constraint.ConstraintType = info.type;
        for (int i = 0; i < info.fields.size(); ++i) {
            TQNSQLConstraintField &field = constraint.Fields.Add();
            field.FieldName = info.fields[i];
            // Fields are paired by position: the second field of a foreign key gets the second
            // foreign field. Where the foreign list is shorter or empty, value(i) gives an empty
            // name instead of running past its end.
            field.FieldNameForeign = info.foreignFields.value(i);
            field.TableNameForeign = info.foreignTable;
        }
    }
    return true;
}

bool TQNFbSQLMetadata::LoadProcedureProperties(TQNSQLProcedure &procedure)
{
    if (!m_transaction)
        return false;
    fillParams(procedure.Params, FbMetadata(*m_transaction).procedureParams(procedure.ProcedureName));
    return true;
}

bool TQNFbSQLMetadata::LoadFunctionProperties(TQNSQLFunction &function)
{
    if (!m_transaction)
        return false;
    fillParams(function.Params, FbMetadata(*m_transaction).functionArguments(function.FunctionName));
    return true;
}

bool TQNFbSQLMetadata::LoadViewProperties(TQNSQLView &view)
{
    if (!m_transaction)
        return false;
    // The reader takes a view's name in the same call as a table's; no constraints are read for
    // views.
    fillFields(view.Fields, FbMetadata(*m_transaction).fields(view.ViewName));
    return true;
}
