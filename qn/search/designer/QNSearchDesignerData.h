#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The kinds of stored search; the ordinal is the kind kept in the catalogue.
enum TQNSearchDesignerType { sdtSearchSystem = 0, sdtSearchData = 1, sdtSeachListValues = 2 };

// What the catalogue editor asks leave for.
enum TQNSearchDesignerActionType {
    sdnAddNewSearch = 0,
    sdnDuplicateSearch = 1,
    sdnEditSearch = 2,
    sdnEditSearchProperties = 3,
    sdnRemoveSearch = 4,
    sdnPreviewSearch = 5,
    sdnExportSearchToZip = 6,
    sdnImportSearchFromZip = 7,
};

// One catalogue entry as the catalogue hands it out.
struct TSearch
{
    QDateTime SearchDateEdit;
    QDateTime SearchDateInsert;
    QString SearchDescription;
    QString SearchFormName;
    int SearchID = 0;
    QString SearchName;
    TQNSearchDesignerType SearchType = sdtSearchSystem;
    QString SearchUserEdit;
    QString SearchUserInsert;
};

// The catalogue of stored searches.
class IQNSearchDesignerData
{
public:
    virtual ~IQNSearchDesignerData() = default;

    virtual bool AddNewFieldSearch(int SearchID, const QString &SearchField) = 0;
    // The new ID, -1 on failure.
    virtual int AddNewSearch(const QString &SearchName, const QString &SearchDescription,
                             TQNSearchDesignerType SearchType, const QString &UserName, const QString &FormName)
        = 0;
    virtual bool ChangeSearchObject(int SearchID, const QString &SearchObject) = 0;
    virtual bool DeleteFieldSearch(int SearchID, const QString &SearchField) = 0;
    virtual bool DeleteSearch(int SearchID) = 0;
    virtual bool EditSearch(int SearchID, const QString &SearchName, const QString &SearchDescription,
                            TQNSearchDesignerType SearchType, const QString &UserName, const QString &FormName)
        = 0;
    virtual bool ExportSearchToZipFile(int SearchID, const QString &FileName, const QString &FolderTmp) = 0;
    virtual QStringList GetListFieldsSearch(int SearchID) = 0;
    virtual QList<TSearch> GetListSearch(TQNSearchDesignerType SearchType) = 0;
    virtual QString GetSearchObjectStr(int SearchID) = 0;
    // None when the catalogue holds no such ID.
    virtual std::optional<TSearch> GetSearchProperties(int SearchID) = 0;
    // The new ID, -1 on failure.
    virtual int ImportSearchFromZipFile(const QString &FileName, const QString &FolderTmp, const QString &UserName) = 0;
    // None when none has the name.
    virtual std::optional<TSearch> FindSearch(const QString &SearchName) = 0;
};
