/*
 * Gives the catalogue's base class a body for its eight load methods, which raise an exception, so
 * a descendant must override those that its users call.
 */
#include "qn/search/sql/QNSQLMetadata.h"

#include "platform/Exception.h"

namespace {

// Being noreturn, it lets the bool methods below end without a return value.
[[noreturn]] void abstractError()
{
    throw Exception(QStringLiteral("Abstract Error"));
}

} // namespace

TQNSQLMetadata::TQNSQLMetadata(QObject *owner)
    : QObject(owner)
{
}

bool TQNSQLMetadata::LoadTables(bool, bool)
{
    abstractError();
}
bool TQNSQLMetadata::LoadProcedures(bool, bool)
{
    abstractError();
}
bool TQNSQLMetadata::LoadFunctions(bool, bool)
{
    abstractError();
}
bool TQNSQLMetadata::LoadViews(bool, bool)
{
    abstractError();
}
bool TQNSQLMetadata::LoadTableProperties(TQNSQLTable &)
{
    abstractError();
}
bool TQNSQLMetadata::LoadProcedureProperties(TQNSQLProcedure &)
{
    abstractError();
}
bool TQNSQLMetadata::LoadFunctionProperties(TQNSQLFunction &)
{
    abstractError();
}
bool TQNSQLMetadata::LoadViewProperties(TQNSQLView &)
{
    abstractError();
}
