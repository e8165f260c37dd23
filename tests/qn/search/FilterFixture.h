/*
 * Builds the input for filter tests: field records for a model, and values typed into a finished
 * row. fieldRecord fills one record, addServiceCallFields hands a whole set of them to the model
 * in one call, and setRowValues later works on a row that already has its controls. The functions
 * share no state.
 */
#pragma once

#include "qn/search/filter/QNFilterModel.h"

#include <QDate>

// Field records of a service-call screen's filter, one of each class.
inline TFieldFilter fieldRecord(const QString &label, const QString &name, const QString &sql, TFieldType type,
                                TFieldFilterEditorType kind = tfeSimple)
{
    TFieldFilter f;
    f.DisplayLabel = label;
    f.FieldName = name;
    f.FieldNameSQL = sql;
    f.Datatype = type;
    f.FieldTypeEditor = kind;
    return f;
}

// Only ID_ATENDIMENTO and DH_INICIO carry the ATD. prefix in their SQL name, so a test can tell
// which of the two names was used.
inline void addServiceCallFields(TQNFilterModel &model)
{
    model.setFieldsFilter({
        fieldRecord(QStringLiteral("Id Atendimento"), QStringLiteral("ID_ATENDIMENTO"),
                    QStringLiteral("ATD.ID_ATENDIMENTO"), ftLargeint),
        fieldRecord(QStringLiteral("Razão Social"), QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("RAZAO_SOCIAL"),
                    ftString),
        fieldRecord(QStringLiteral("Início"), QStringLiteral("DH_INICIO"), QStringLiteral("ATD.DH_INICIO"), ftDateTime),
        fieldRecord(QStringLiteral("Data"), QStringLiteral("DT"), QStringLiteral("DT"), ftDate),
        fieldRecord(QStringLiteral("Valor"), QStringLiteral("VL"), QStringLiteral("VL"), ftBCD),
        fieldRecord(QStringLiteral("Código"), QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), ftFixedChar),
        fieldRecord(QStringLiteral("Cidade"), QStringLiteral("CIDADE"), QStringLiteral("CIDADE"), ftString,
                    tfeFormSearchListValuesSelect),
        fieldRecord(QStringLiteral("Região"), QStringLiteral("ID_REGIAO"), QStringLiteral("ID_REGIAO"), ftInteger,
                    tfeFormSearchData),
    });
}

// Puts the values into a row's editors in order: dates as dd/MM/yyyy
// (empty: no date), everything else as typed.
inline void setRowValues(TFilterControl &row, const QStringList &values)
{
    // Counts value editors only: with editor, other control, editor and the values 10 and 20, the
    // second editor gets 20.
    int next = 0;
    for (const auto &c : row.Components) {
        // Editors beyond the last value keep their content, and surplus values are ignored.
        if (!c->IsValueEditor() || next >= values.size())
            continue;
        const QString value = values.at(next++);
        if (c->Class == TFilterControlClass::DateEdit)
            c->Date = QDate::fromString(value, QStringLiteral("dd/MM/yyyy"));
        else
            c->Text = value;
    }
}
