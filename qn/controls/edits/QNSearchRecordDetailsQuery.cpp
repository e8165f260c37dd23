/*
 * Runs the record query in a Firebird transaction, feeding the SQL's variables from the owner
 * edit. Opening reads the edit once per listed variable, converts the content by that variable's
 * kind, puts substitutions into the text and binds the parameters that remain. Datasets arrive as
 * plain DataSet pointers; opening and the SQL accessors cast them back and do nothing for another
 * class.
 */
#include "qn/controls/edits/QNSearchRecordDetailsQuery.h"

#include "platform/data/FormatFloat.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/edits/MaskEdit.h"
#include "qn/controls/edits/QNDBLookupComboBox.h"
#include "qn/controls/edits/QNNumber.h"

#include <QDate>

namespace {

QueryDataSet *queryOf(DataSet *dataSet)
{
    return qobject_cast<QueryDataSet *>(dataSet);
}

// An invalid QVariant stands for NULL. Blank text gives it, and so does text that cannot be read
// as an integer, float or date.
QVariant fromText(const QString &text, TParamTypeRecordSQL type)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    bool ok = false;
    switch (type) {
    case ptsInteger: {
        const qint64 value = trimmed.toLongLong(&ok);
        return ok ? QVariant(value) : QVariant();
    }
    case ptsFloat: {
        QString number = trimmed;
        // Points count as thousands separators and the comma as the decimal sign: "1.234,50"
        // becomes "1234.50" and then 1234.5.
        number.remove(u'.').replace(u',', u'.');
        const double value = number.toDouble(&ok);
        return ok ? QVariant(value) : QVariant();
    }
    case ptsDate: {
        // The second format takes a date without separators: "05032024" is 5 March 2024.
        for (const QString &format : { DateDisplayFormat, QStringLiteral("ddMMyyyy") }) {
            const QDate date = QDate::fromString(trimmed, format);
            if (date.isValid())
                return date;
        }
        return {};
    }
    case ptsString:
    case ptsSubst:
        break;
    }
    // Outer blanks are kept here; the trimmed copy only served the blank test.
    return text;
}

} // namespace

QVariant TQNSearchRecordDetailsQuery::OwnerValue(const QWidget &ownerControl, TParamTypeRecordSQL type)
{
    if (const auto *number = qobject_cast<const TQNCustomNumEdit *>(&ownerControl)) {
        // Tested on the text, so a typed 0 is a value while a blank edit is NULL.
        if (number->text().trimmed().isEmpty())
            return {};
        switch (type) {
        case ptsInteger:
            return qint64(number->value());
        case ptsFloat:
            return number->value();
        default:
            return QNSQLVariables::ValueText(number->value());
        }
    }
    if (const auto *combo = qobject_cast<const TQNDBLookupComboBox *>(&ownerControl))
        return fromText(combo->lookupValue(), type);
    if (const auto *edit = qobject_cast<const MaskEdit *>(&ownerControl))
        return fromText(edit->storedText(), type);
    // The general class comes last, so an edit that also matches a class above is read through
    // that class's own accessor.
    if (const auto *edit = qobject_cast<const QLineEdit *>(&ownerControl))
        return fromText(edit->text(), type);
    return {};
}

bool TQNSearchRecordDetailsQuery::CloseSearchSQL(DataSet *dataSet)
{
    if (!dataSet)
        return false;
    dataSet->close();
    return true;
}

void TQNSearchRecordDetailsQuery::CreateDatasetSearch(DataSet *&dataSet, QObject *owner)
{
    auto *query = new QueryDataSet(owner);
    query->setTransaction(m_transaction);
    query->setReadOnly(true);
    dataSet = query;
}

QString TQNSearchRecordDetailsQuery::GetSQLDataSetSearch(DataSet *dataSet)
{
    const QueryDataSet *query = queryOf(dataSet);
    return query ? query->sql() : QString();
}

void TQNSearchRecordDetailsQuery::SetSQLDatasetSearch(DataSet *dataSet, const QString &sql)
{
    if (QueryDataSet *query = queryOf(dataSet))
        query->setSql(sql);
}

bool TQNSearchRecordDetailsQuery::OpenSearchSQL(bool, DataSet *recordDataSet, const QStringList &sql,
                                                const TParamsRecordSQL &params, QWidget *ownerControl, bool)
{
    QueryDataSet *query = queryOf(recordDataSet);
    if (!query || !ownerControl)
        return false;
    // Each variable takes the same edit's content, converted by its own kind; the value stored in
    // the parameter is not read.
    QNSQLVariables::TSQLParams values;
    for (int i = 0; i < params.Count(); ++i) {
        const TParamRecordSQL &param = params.ParamRecordSQL(i);
        values.append({ param.paramRecordName(), OwnerValue(*ownerControl, param.paramRecordType()),
                        param.paramRecordType() == ptsSubst });
    }
    query->close();
    // The component may have been given another transaction since the dataset was made.
    if (query->transaction() != m_transaction)
        query->setTransaction(m_transaction);
    query->setSql(SubstitutedSQL(values, sql));
    for (const QueryParam &queryParam : query->params()) {
        // A copy, since the handler may change the name it receives; the parameter is still
        // addressed by its own name below.
        QString name = queryParam.name();
        QVariant value;
        const auto known = std::find_if(values.cbegin(), values.cend(), [&name](const QNSQLVariables::TSQLParam &p) {
            return p.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (known != values.cend()) {
            // A listed variable wins over VarSystem. A substitution that is still a parameter is
            // bound as text.
            value = known->substitution ? QVariant(QNSQLVariables::ValueText(known->value)) : known->value;
        } else if (varSystem().contains(name, Qt::CaseInsensitive) && onReplaceVarSystem()) {
            onReplaceVarSystem()(this, name, value);
        }
        query->paramByName(queryParam.name()).setValue(value);
    }
    query->open();
    return query->isActive();
}
