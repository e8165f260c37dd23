#include "qn/search/designer/QNSearchDesigner.h"

#include "qn/messagebox/QNMessageDlg.h"

using namespace QNMessageDlg;

TQNSearchDesigner::TQNSearchDesigner(QObject *owner)
    : QObject(owner)
{
}

TQNSearchDesigner::~TQNSearchDesigner() = default;

IQNSearchDesignerData *TQNSearchDesigner::SearchDesignerData() const
{
    return m_dataObject ? m_data : nullptr;
}

void TQNSearchDesigner::setSearchDesignerData(IQNSearchDesignerData *data, QObject *implementer)
{
    m_data = data;
    m_dataObject = data ? implementer : nullptr;
}

void TQNSearchDesigner::listOfKind(TQNSearchDesignerType kind, QStringList &list) const
{
    list.clear();
    IQNSearchDesignerData *data = SearchDesignerData();
    if (!data)
        return;
    const QList<TSearch *> searches = data->GetListSearch(kind);
    for (TSearch *search : searches) {
        const QString id = QString::number(search->SearchID);
        if (kind == sdtSearchSystem)
            list << id + QLatin1Char(';') + search->SearchFormName + QLatin1Char(';') + search->SearchName;
        else
            list << id + QLatin1Char(';') + search->SearchName + QLatin1Char(';') + search->SearchDescription;
    }
    qDeleteAll(searches);
}

void TQNSearchDesigner::GetListSearchSystem(QStringList &list) const
{
    listOfKind(sdtSearchSystem, list);
}

void TQNSearchDesigner::GetListSearchData(QStringList &list) const
{
    listOfKind(sdtSearchData, list);
}

void TQNSearchDesigner::GetListSearchListValues(QStringList &list) const
{
    listOfKind(sdtSeachListValues, list);
}

void TQNSearchDesigner::GetListSearchFields(int IDSearch, QStringList &list) const
{
    list.clear();
    if (IQNSearchDesignerData *data = SearchDesignerData())
        list = data->GetListFieldsSearch(IDSearch);
}

int TQNSearchDesigner::AddNewSearch(const QString &SearchName, const QString &SearchDescription,
                                    TQNSearchDesignerType SearchType, const QString &UserName, const QString &FormName,
                                    const QString &objectText, const QStringList &ListFields)
{
    IQNSearchDesignerData *data = SearchDesignerData();
    if (!data)
        return -1;
    const int id = data->AddNewSearch(SearchName, SearchDescription, SearchType, UserName, FormName);
    if (id == -1)
        return -1;
    if (!ListFields.isEmpty())
        UpdateFieldsSearch(id, ListFields);
    if (SearchType != sdtSearchSystem && !objectText.isEmpty())
        data->ChangeSearchObject(id, objectText);
    return id;
}

bool TQNSearchDesigner::UpdateFieldsSearch(int SearchID, const QStringList &ListFields)
{
    IQNSearchDesignerData *data = SearchDesignerData();
    if (!data)
        return true;
    const QStringList stored = data->GetListFieldsSearch(SearchID);
    for (const QString &field : stored)
        if (!ListFields.contains(field, Qt::CaseInsensitive))
            data->DeleteFieldSearch(SearchID, field);
    for (const QString &field : ListFields)
        if (!stored.contains(field, Qt::CaseInsensitive))
            data->AddNewFieldSearch(SearchID, field);
    return true;
}

bool TQNSearchDesigner::PrepareStoredRun(int id, TQNSearchDesignerType kind, QString &objectText,
                                         std::unique_ptr<TSearch> &entry) const
{
    entry.reset();
    objectText.clear();
    IQNSearchDesignerData *data = SearchDesignerData();
    if (!data)
        return false;
    if (kind != sdtSearchSystem) {
        objectText = data->GetSearchObjectStr(id);
        if (objectText.isEmpty())
            return false;
    }
    entry.reset(data->GetSearchProperties(id));
    if (!entry)
        return false;
    if (entry->SearchType != kind) {
        MensagemDlg(QStringLiteral("Consulta ") + QString::number(id) + QStringLiteral(" formato incorreto !"),
                    mtWarning, mbOK, 0, mbOK);
        entry.reset();
        return false;
    }
    return true;
}

QString TQNSearchDesigner::JoinListValues(const QStringList &texts, TFieldFilterEditorEditListFormat format)
{
    const QString quote = format == tffAlfaNumericList ? QStringLiteral("'") : QString();
    QStringList values;
    for (QString text : texts) {
        if (format == tffNumericList)
            text.replace(QLatin1Char(','), QLatin1Char('.'));
        values << quote + text + quote;
    }
    return values.join(QLatin1Char(','));
}
