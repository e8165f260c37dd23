#pragma once

#include "qn/controls/edits/QNSearchProperties.h"
#include "qn/search/designer/QNSearchDesignerData.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

// The front of the catalogue of stored searches: the lists of searches of
// each kind and a search's fields for the filter panel and the stored edit
// configuration, adding a search with its object and fields, and the checks
// before a stored search runs. Every read and write goes through the
// catalogue (SearchDesignerData).
class TQNSearchDesigner : public QObject
{
    Q_OBJECT
    // Read by the search view, which knows the designer only as an object.
    Q_PROPERTY(QObject *FilterData READ filterData WRITE setFilterData)
public:
    explicit TQNSearchDesigner(QObject *owner = nullptr);
    ~TQNSearchDesigner() override;

    // The saved-filter store handed on to the search view's filter panel.
    QPointer<QObject> FilterData;
    QObject *filterData() const { return FilterData; }
    void setFilterData(QObject *store) { FilterData = store; }
    QString UserName;
    std::function<void(QObject *sender, TQNSearchDesignerActionType action, int id, const QString &userName,
                       bool &allowAction)>
        OnBeforeExecuteSearchAction;

    // The catalogue; `implementer` is the object behind it: when it is
    // destroyed the designer forgets the catalogue.
    IQNSearchDesignerData *SearchDesignerData() const;
    void setSearchDesignerData(IQNSearchDesignerData *data, QObject *implementer);

    // One line per search of the kind, in the catalogue's order (by name):
    // kind 0 "ID;form name;search name", kinds 1 and 2 "ID;name;description".
    void GetListSearchSystem(QStringList &list) const;
    void GetListSearchData(QStringList &list) const;
    void GetListSearchListValues(QStringList &list) const;
    // The search's field names.
    void GetListSearchFields(int IDSearch, QStringList &list) const;

    // Adds the search, its fields and, for kinds 1 and 2, its stored object
    // (the component text of the search or list, saved by the caller). The
    // new ID, or -1.
    int AddNewSearch(const QString &SearchName, const QString &SearchDescription, TQNSearchDesignerType SearchType,
                     const QString &UserName, const QString &FormName, const QString &objectText,
                     const QStringList &ListFields);
    // Makes the stored fields equal to ListFields (letter case ignored).
    bool UpdateFieldsSearch(int SearchID, const QStringList &ListFields);

    // What a run of a stored search of `kind` needs: its object text (kinds
    // 1 and 2; empty answers false) and its entry. An entry of another kind
    // is refused with "Consulta N formato incorreto !".
    bool PrepareStoredRun(int id, TQNSearchDesignerType kind, QString &objectText,
                          std::unique_ptr<TSearch> &entry) const;

    // The chosen texts as one value: alphanumeric values each in single
    // quotes, numeric values bare with "," turned into "."; joined by ",".
    static QString JoinListValues(const QStringList &texts, TFieldFilterEditorEditListFormat format);

private:
    void listOfKind(TQNSearchDesignerType kind, QStringList &list) const;

    IQNSearchDesignerData *m_data = nullptr;
    QPointer<QObject> m_dataObject;
};
