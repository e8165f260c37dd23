#pragma once

#include "qn/search/filter/QNCollectionItems.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class DataSet;
class Field;
class TQNFilterModel;

// One field the sort panel offers: its name, the SQL written for it and its
// direction, "Ascending" or "Descending".
struct TFieldSort
{
    QString FieldName;
    QString FieldSortName;
    QString FieldSortOrder = QStringLiteral("Ascending");
    friend bool operator==(const TFieldSort &, const TFieldSort &) = default;
};

// An entry of the sort list: its caption, its field and whether it is sorted on.
struct TSortEntry
{
    QString Caption;
    TFieldSort Sort;
    bool Checked = false;
    friend bool operator==(const TSortEntry &, const TSortEntry &) = default;
};

// The font of the panel's caption as stored (a Delphi font's properties).
struct TSortCaptionFont
{
    QNFunctions::ColorValue Color = 0xFF000008; // clWindowText
    int Height = -11; // negative: pixels
    QString Name = QStringLiteral("MS Sans Serif");
    QStringList Style; // fsBold, fsItalic, fsUnderline, fsStrikeOut
    friend bool operator==(const TSortCaptionFont &, const TSortCaptionFont &) = default;
};

// The rules of the sort panel: the checked list of fields in sort order, the
// ORDER BY text it gives, and its stored form. Fields come from a filter
// panel's records (those offered for sorting) or, bound to a data set, from
// fieldsSort().
class TQNSortModel
{
public:
    using TOnSelectFilter = std::function<void()>;
    using TOnDebug = std::function<void(const QString &log)>;

    TQNFilterModel *filterPanel() const { return m_filterPanel; }
    void setFilterPanel(TQNFilterModel *panel) { m_filterPanel = panel; }
    DataSet *dataSet() const { return m_dataSet; }
    void setDataSet(DataSet *dataSet) { m_dataSet = dataSet; }
    const TFieldsSort &fieldsSort() const { return m_fieldsSort; }
    TFieldsSort &fieldsSort() { return m_fieldsSort; }
    void setFieldsSort(const TFieldsSort &fields) { m_fieldsSort = fields; }
    // "FieldName;True;Descending" per entry.
    const QStringList &itemsSort() const { return m_itemsSort; }
    void setItemsSort(const QStringList &items) { m_itemsSort = items; }
    const QString &captionPanel() const { return m_captionPanel; }
    void setCaptionPanel(const QString &caption) { m_captionPanel = caption; }
    const TSortCaptionFont &captionFont() const { return m_captionFont; }
    TSortCaptionFont &captionFont() { return m_captionFont; }
    void setCaptionFont(const TSortCaptionFont &font) { m_captionFont = font; }
    QNFunctions::ColorValue colorItemHighlight() const { return m_colorItemHighlight; }
    void setColorItemHighlight(QNFunctions::ColorValue color) { m_colorItemHighlight = color; }
    QNFunctions::ColorValue colorItemHighlightText() const { return m_colorItemHighlightText; }
    void setColorItemHighlightText(QNFunctions::ColorValue color) { m_colorItemHighlightText = color; }
    // Names the stored form writes for the bindings (the host's components).
    const QString &dataSetName() const { return m_dataSetName; }
    void setDataSetName(const QString &name) { m_dataSetName = name; }
    const QString &filterPanelName() const { return m_filterPanelName; }
    void setFilterPanelName(const QString &name) { m_filterPanelName = name; }

    void setOnSelectFilter(TOnSelectFilter handler) { m_onSelectFilter = std::move(handler); }
    void setOnDebug(TOnDebug handler) { m_onDebug = std::move(handler); }

    const QList<TSortEntry> &entries() const { return m_entries; }
    void setEntries(const QList<TSortEntry> &entries) { m_entries = entries; }

    // The checked entries in order, "SQL[ DESC]" joined by ",".
    QString GetSort() const;
    // Checks the entry of that name (case-blind) and unchecks the others; an
    // entry already checked flips its direction. Raises OnSelectFilter.
    void SelectField(const QString &fieldName);
    bool isSelectedField(const QString &fieldName) const;
    const TFieldSort *getFieldSort(const QString &fieldName) const;
    void SelectAll();
    void UnSelectAll();
    // Rebuilds the entries: first those ItemsSort names, in its order, then
    // every other offered field unchecked.
    void LoadFieldsListBox();
    void StoreItemsSort();

    // User actions; each answers the new index of the moved entry.
    int MoveUp(int index); // raises OnSelectFilter
    int MoveDown(int index);
    void ToggleOrder(int index); // raises OnSelectFilter
    void SetChecked(int index, bool checked); // raises OnSelectFilter

    // The stored form: the panel as component text named `name`.
    QString GetSortObjectStr(const QString &name);
    // Restores the entries, their order, checks and directions; the bindings
    // to a data set or filter panel stay as they are. Nothing for an empty
    // text; a text that is no component text raises Exception after the list
    // has been rebuilt.
    void LoadSortFromStr(const QString &value);
    // The same through a blob field of the host's data set; saving then
    // calls the OnDebug handler with the text read back.
    void SaveSortToBlobField(Field &field, const QString &name);
    void LoadSortFromBlobField(const Field &field);

private:
    void selectFilter();

    TQNFilterModel *m_filterPanel = nullptr;
    DataSet *m_dataSet = nullptr;
    TFieldsSort m_fieldsSort;
    QStringList m_itemsSort;
    QString m_captionPanel = QStringLiteral("Ordenação");
    TSortCaptionFont m_captionFont;
    QNFunctions::ColorValue m_colorItemHighlight = 16704980;
    QNFunctions::ColorValue m_colorItemHighlightText = FilterColors::clNavy;
    QString m_dataSetName;
    QString m_filterPanelName;
    TOnSelectFilter m_onSelectFilter;
    TOnDebug m_onDebug;
    QList<TSortEntry> m_entries;
};
