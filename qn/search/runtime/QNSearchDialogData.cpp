/*
 * Turns a search's SQL lines into one text with the values of its substitution variables pasted
 * in, refusing a value that is not a plain list before the text is touched.
 */
#include "qn/search/runtime/QNSearchDialogData.h"

#include "platform/Exception.h"

using namespace Qt::StringLiterals;

void TQNSearchDialogData::ReplaceSubstVariables(const TSearchParams &listParams, QString &s)
{
    QNSQLVariables::TSQLParams params;
    for (const TSearchParam &param : listParams) {
        // Only Variant parameters are pasted and need the check; the others go along with the flag
        // false.
        const bool substitution = param.dataType == TSearchParamType::Variant;
        if (substitution && !QNSQLVariables::IsLiteralList(QNSQLVariables::ValueText(param.value)))
            throw Exception(u"O valor da variável de substituição "_s + param.name
                            + u" não é uma lista de números ou de textos entre aspas: "_s
                            + QNSQLVariables::ValueText(param.value));
        params.append({ param.name, param.value, substitution });
    }
    QNSQLVariables::ReplaceSubstVariables(params, s);
}

QString TQNSearchDialogData::SubstitutedSQL(const TSearchParams &listParams, const QStringList &sql)
{
    QString text;
    // The last line gets its CR LF too, so the result ends in a line break, unlike a join.
    for (const QString &line : sql)
        text += line + u"\r\n"_s;
    ReplaceSubstVariables(listParams, text);
    return text;
}
