/*
 * Runs a search in a query dataset: it builds the command from the SQL and variable definitions,
 * binds typed values, opens the dataset and applies captions and masks. BuildCommand settles the
 * text and the parameters, and OpenSearchSQL then moves them into the dataset and converts each
 * value through boundValue. SQLReportLines takes a similar path to produce a readable report, but
 * lists the variables before the unused ones are dropped. A failure while binding or opening is
 * shown in a message and answered with false.
 */
#include "qn/search/runtime/QNSearchDialogDataCDS.h"

#include "platform/Exception.h"
#include "platform/data/FormatFloat.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/search/runtime/QNSQLDesignerEditorViewSQL.h"
#include "qn/search/runtime/QNSearchDialogEX.h"
#include "qn/search/runtime/QNSearchDialogTypes.h"
#include "qn/search/runtime/QNSearchViewRules.h"

#include <QFont>
#include <QTextLayout>

using namespace Qt::StringLiterals;

namespace {

// The value a parameter binds, of its data type; raises for a text its type
// cannot read.
QVariant boundValue(const TSearchParam &param)
{
    const QVariant &value = param.value;
    // A value that already has a type other than text is bound as it is; only texts need reading.
    if (value.typeId() != QMetaType::QString)
        return value;
    const QString text = value.toString().trimmed();
    const auto refuse = [&]() -> QVariant {
        throw Exception(u"Valor inválido para a variável "_s + param.name + u": "_s + value.toString());
    };
    switch (param.dataType) {
    case TSearchParamType::Date: {
        // The formats are tried in order and the first valid date wins, so "2024-03-05" fails in a
        // day-first format and is read by the ISO one.
        for (const QString &format : { DateDisplayFormat, u"yyyy-MM-dd"_s, u"dd/MM/yy"_s }) {
            const QDate date = QDate::fromString(text, format);
            if (date.isValid())
                return date;
        }
        return refuse();
    }
    case TSearchParamType::Integer: {
        bool ok = false;
        const qint64 number = text.toLongLong(&ok);
        return ok ? QVariant(number) : refuse();
    }
    case TSearchParamType::Float: {
        // pt_BR: thousands dots, decimal comma; a lone point is a decimal point.
        QString plain = text;
        // Points count as thousands separators only when a comma is present: "1.234,56" loses its
        // point and becomes "1234.56", while "1.5" has no comma and stays 1.5.
        if (plain.contains(u','))
            plain.remove(u'.').replace(u',', u'.');
        bool ok = false;
        const double number = plain.toDouble(&ok);
        return ok ? QVariant(number) : refuse();
    }
    default:
        // Other types get the original text with its outer spaces; the trimmed copy serves only
        // the conversions above.
        return value;
    }
}

// The lines of a text as a box of the given width shows them, long lines
// broken where the box wraps them.
QStringList wrappedLines(const QString &text, int width)
{
    QStringList lines;
    QString plain = text;
    plain.remove(u'\r');
    // One final line break is dropped, as split() would otherwise give an extra empty line at the
    // end: "a\nb\n" gives two lines, not three.
    if (plain.endsWith(u'\n'))
        plain.chop(1);
    for (const QString &line : plain.split(u'\n')) {
        // An empty line is added directly, so that blank lines of the SQL survive in the report.
        if (line.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(line, QFont());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine textLine = layout.createLine(); textLine.isValid(); textLine = layout.createLine()) {
            // The width must be set before textStart() and textLength() are read, since it decides
            // how much text the line takes and where the next one begins.
            textLine.setLineWidth(width);
            lines << line.mid(textLine.textStart(), textLine.textLength());
        }
        layout.endLayout();
    }
    return lines;
}

constexpr int ReportTextWidth = 633;

} // namespace

bool TQNSearchDialogDataCDS::CloseSearchSQL(QueryDataSet *tabSQL)
{
    if (tabSQL)
        tabSQL->close();
    // Answers true without a dataset as well: there is nothing left to close.
    return true;
}

void TQNSearchDialogDataCDS::CreateDatasetSearch(QPointer<QueryDataSet> &tabSQL, TQNSearchDialogEX *nOwner)
{
    // An existing dataset is kept, so this can be called before every use of the search.
    if (tabSQL || !nOwner)
        return;
    QueryDataSet *created = new QueryDataSet(nOwner);
    created->setObjectName(u"DatasetSearch_"_s + nOwner->objectName());
    if (onCreateQuerySearch()) {
        // The handler receives the new dataset and may put its own in its place. The unused one is
        // then deleted at once instead of staying with its owner.
        QueryDataSet *supplied = created;
        onCreateQuerySearch()(this, supplied);
        if (supplied != created) {
            delete created;
            created = supplied;
        }
    } else if (m_querySQL) {
        // The template's transaction is used only when no handler is set; with one, the
        // transaction is the handler's concern.
        created->setTransaction(m_querySQL->transaction());
    }
    tabSQL = created;
    created->setSql(nOwner->getSQLSearch().join(u"\r\n"_s));
}

QString TQNSearchDialogDataCDS::GetSQLDataSetSearch(QueryDataSet *tableSQL)
{
    return tableSQL ? tableSQL->sql() : QString();
}

void TQNSearchDialogDataCDS::SetSQLDatasetSearch(QueryDataSet *tableSQL, const QString &newSQL)
{
    if (tableSQL)
        tableSQL->setSql(newSQL);
}

const TFieldSearchSQL *TQNSearchDialogDataCDS::FindFieldSearchSQL(const TFieldsSearchSQL &fields, const QString &name)
{
    for (const TFieldSearchSQL &field : fields) {
        // The result points into the caller's list and is good only while that list lives and is
        // not changed.
        if (field.FieldSearchName == name)
            return &field;
    }
    return nullptr;
}

// The order matters. Definitions are assigned first, then system variables are answered, so that
// the values are final when SubstitutedSQL pastes them. Unused parameters are removed last,
// because only the substituted text shows which names remain. The pasting starts from the original
// lines, not from the command's text.
TSearchCommand TQNSearchDialogDataCDS::BuildCommand(const QStringList &searchSQL, const TParamsSearchSQL &paramsSearch)
{
    TSearchCommand command;
    command.setCommandText(searchSQL.join(u"\r\n"_s));
    AssignSearchParams(command.params, paramsSearch);
    ReplaceVarsSystem(command.params, onReplaceVarSystem());
    command.setCommandText(SubstitutedSQL(command.params, searchSQL));
    RemoveUnusedParams(command);
    return command;
}

bool TQNSearchDialogDataCDS::OpenSearchSQL(bool viewSQLOpen, QueryDataSet *tabSQL, const QStringList &searchSQL,
                                           const QString &searchCaption, const TParamsSearchSQL &paramsSearch,
                                           int idSearchSQL, const TFieldsSearchSQL &fieldsSearchSQL,
                                           QStringList &sqlOpen)
{
    if (!tabSQL)
        return false;
    // Built before the dataset is closed, so a substitution value refused here leaves the dataset
    // as it was.
    const TSearchCommand command = BuildCommand(searchSQL, paramsSearch);
    tabSQL->close();
    tabSQL->setProperty("Tag", idSearchSQL);
    tabSQL->setSql(command.commandText);
    try {
        // The dataset's own parameters lead the loop, so each name it found in the SQL must have a
        // value before it opens. A missing or null one raises and ends in the message below.
        for (const QueryParam &queryParam : tabSQL->params()) {
            const TSearchParam *param = command.params.findParam(queryParam.name());
            if (!param || param->isNull())
                throw Exception(u"A variável "_s + queryParam.name() + u" da consulta não tem valor."_s);
            tabSQL->paramByName(queryParam.name()).setValue(boundValue(*param));
        }
        // The report comes after the binding, so it shows the values in use, and before open(), so
        // the SQL can be read even when the database refuses it.
        if (viewSQLOpen)
            ShowSQL(tabSQL, searchSQL, paramsSearch);
        // Also filled before open(), so the caller has the attempted SQL after a failed opening.
        sqlOpen = tabSQL->sql().split(u"\r\n"_s);
        tabSQL->open();
        SearchViewRules::ApplyCaptionsAndMasks(*tabSQL, fieldsSearchSQL, true);
    } catch (const Exception &error) {
        QNMessageDlg::MensagemDlg(u"Erro abrindo consulta "_s + searchCaption + u" -> "_s + error.message(),
                                  QNMessageDlg::mtError, QNMessageDlg::mbOK, 0, QNMessageDlg::mbOK);
        return false;
    }
    return true;
}

QStringList TQNSearchDialogDataCDS::SQLReportLines(QueryDataSet *tableSQL, const QStringList &searchSQL,
                                                   const TParamsSearchSQL &paramsSearch)
{
    TSearchCommand working;
    working.setCommandText(searchSQL.join(u"\r\n"_s));
    AssignSearchParams(working.params, paramsSearch);
    ReplaceVarsSystem(working.params, onReplaceVarSystem());
    if (tableSQL) {
        for (const QueryParam &param : tableSQL->params()) {
            // A value bound in the dataset replaces the definition's, while a null one leaves the
            // definition's value in the report.
            if (TSearchParam *namesake = working.params.findParam(param.name()); namesake && !param.isNull())
                namesake->value = param.value();
        }
    }
    QStringList lines{ u"=> CONSULTA SQL "_s, u" "_s };
    lines << wrappedLines(working.commandText, ReportTextWidth);
    lines << u" "_s << u" "_s << u"=> VARIÁVEIS DA CONSULTA SQL "_s;
    // Listed before RemoveUnusedParams below, so a substitution variable still appears here
    // although its value is pasted into the text and its name is gone from it.
    for (const TSearchParam &param : working.params)
        lines << param.name + u" = "_s + SearchValueText(param.value);
    lines << u" "_s << u" "_s << u"=> CONSULTA SQL - SUBSTITUíDA "_s << u" "_s;
    working.setCommandText(SubstitutedSQL(working.params, searchSQL));
    RemoveUnusedParams(working);
    lines << wrappedLines(working.commandText, ReportTextWidth);
    return lines;
}

void TQNSearchDialogDataCDS::ShowSQL(QueryDataSet *tableSQL, const QStringList &searchSQL,
                                     const TParamsSearchSQL &paramsSearch)
{
    if (!tableSQL)
        return;
    ShowSQLText(SQLReportLines(tableSQL, searchSQL, paramsSearch), nullptr);
}
