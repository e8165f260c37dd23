#include "qn/search/sql/QNFbSQLMetadata.h"

#include "platform/data/FbMetadata.h"

namespace {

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
        param.ParamType = info.output ? ptOut : ptIn;
    }
}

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
    DialectSQL = QNSQLMetadata::daFirebird;
}

bool TQNFbSQLMetadata::LoadTables(bool ReadProperties, bool ReLoad)
{
    if (!m_transaction)
        return false;
    if (!m_tablesLoaded || ReLoad) {
        fillNames(Tables(), FbMetadata(*m_transaction).tableNames(),
                  [](TQNSQLTable &t, const QString &name) { t.TableName = name; });
        m_tablesLoaded = true;
    }
    if (ReadProperties)
        for (TQNSQLTable &table : Tables())
            if (table.Fields.IsEmpty())
                LoadTableProperties(table);
    return true;
}

bool TQNFbSQLMetadata::LoadProcedures(bool ReadProperties, bool ReLoad)
{
    if (!m_transaction)
        return false;
    if (!m_proceduresLoaded || ReLoad) {
        fillNames(Procedures(), FbMetadata(*m_transaction).procedureNames(),
                  [](TQNSQLProcedure &p, const QString &name) { p.ProcedureName = name; });
        m_proceduresLoaded = true;
    }
    if (ReadProperties)
        for (TQNSQLProcedure &procedure : Procedures())
            if (procedure.Params.IsEmpty())
                LoadProcedureProperties(procedure);
    return true;
}

bool TQNFbSQLMetadata::LoadFunctions(bool ReadProperties, bool ReLoad)
{
    if (!m_transaction)
        return false;
    if (!m_functionsLoaded || ReLoad) {
        fillNames(Functions(), FbMetadata(*m_transaction).functionNames(),
                  [](TQNSQLFunction &f, const QString &name) { f.FunctionName = name; });
        m_functionsLoaded = true;
    }
    if (ReadProperties)
        for (TQNSQLFunction &function : Functions())
            if (function.Params.IsEmpty())
                LoadFunctionProperties(function);
    return true;
}

bool TQNFbSQLMetadata::LoadViews(bool ReadProperties, bool ReLoad)
{
    if (!m_transaction)
        return false;
    if (!m_viewsLoaded || ReLoad) {
        fillNames(Views(), FbMetadata(*m_transaction).viewNames(),
                  [](TQNSQLView &v, const QString &name) { v.ViewName = name; });
        m_viewsLoaded = true;
    }
    if (ReadProperties)
        for (TQNSQLView &view : Views())
            if (view.Fields.IsEmpty())
                LoadViewProperties(view);
    return true;
}

bool TQNFbSQLMetadata::LoadTableProperties(TQNSQLTable &table)
{
    if (!m_transaction)
        return false;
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
    fillFields(view.Fields, FbMetadata(*m_transaction).fields(view.ViewName));
    return true;
}
