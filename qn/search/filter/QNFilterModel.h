#pragma once

#include "qn/search/filter/QNCollectionItems.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class DataSet;
class Field;

// The comparison operators, in the order AddNewFieldOnFilter numbers them.
enum TLogicalType {
    ltLogicalEqual,
    ltLogicalNotEqual,
    ltLogicalGreater,
    ltLogicalLess,
    ltLogicalGreaterOrEqual,
    ltLogicalLessOrEqual,
    ltLogicalBetween,
    ltLogicalBeginsWith,
    ltLogicalContains,
    ltLogicalEndsWith,
    ltLogicalIsNull,
    ltLogicalIsNotNull,
    ltLogicalInList,
    ltLogicalLastYear,
    ltLogicalLastMonth,
    ltLogicalLastWeek,
    ltLogicalNextYear,
    ltLogicalNextMonth,
    ltLogicalNextWeek,
    ltLogicalCurrentMonth
};

// The key of a TLogicalType ("=", "Between", "Last Week").
QString LogicalTypeKey(TLogicalType type);

// Lines of "key|caption"; the key ends at the first "|".
class TQNStringList
{
public:
    const QStringList &lines() const { return m_lines; }
    void setLines(const QStringList &lines) { m_lines = lines; }

    int Count() const { return int(m_lines.size()); }
    QString GetValueFromIndex(int index) const;
    void SetValueFromIndex(int index, const QString &value);
    int GetIndexOfName(const QString &name) const;
    QString KeyAt(int index) const;

private:
    QStringList m_lines;
};

// Texts the filter panel shows besides the operator captions.
struct TCaptions
{
    QString MainButtonCaption = QStringLiteral("Filtro");
    QString NewConditionBtnCaption = QStringLiteral("Adicionar condição...");
    QString NewCondition = QStringLiteral("Nova condição");
    QString NewGroup = QStringLiteral("Novo grupo");
    QString RemoveRow = QStringLiteral("Remover condição");
    QString ClearAll = QStringLiteral("Limpar tudo");
    QString EditorType = QStringLiteral("Tipo Edição Campo");
};

// The kinds of control in the filter tree, by the class names stored for them.
enum class TFilterControlClass {
    TreeButton, // "TcxButton": the root, a group or a condition row
    StaticText, // "TQNStaticText": connective, field or comparison label
    Label, // "TLabel": "E" / "A" between range editors
    CheckBox, // "TCheckBox": a row's enable box
    Number, // "TQNNumber"
    ComboBoxEdit, // "TQNComboBoxEdit"
    DateEdit, // "TQNDateEdit"
    DBComboBox, // "TQNDBComboBox"
    MonthButton, // the month buttons of a range's second date (tags 771..773); never stored
};

QString FilterControlClassName(TFilterControlClass cls);
// False for a class name that is none of the stored ones.
bool FilterControlClassFromName(const QString &name, TFilterControlClass &cls);

// Tags of the tree.
namespace FilterTags {
constexpr int Row = 0;
constexpr int Root = 1;
constexpr int Group = 99;
constexpr int ConnectiveLabel = 1;
constexpr int FieldLabel = 2;
constexpr int LogicLabel = 3;
constexpr int SecondDate = 997;
constexpr int PreviousMonth = 771;
constexpr int CurrentMonth = 772;
constexpr int NextMonth = 773;
} // namespace FilterTags

// One control of the filter tree. A node owns its components in order: a
// group its connective label then its child buttons; a row its check box,
// field label, comparison label and value editors. The widget panel mirrors
// these nodes on screen; the rules below work on them alone.
struct TFilterControl
{
    TFilterControlClass Class = TFilterControlClass::TreeButton;
    QString Name;
    int Tag = 0;
    int Top = 0;
    int Left = 0;
    int Width = 0;
    int Height = 0;
    QString Caption; // buttons, labels, check boxes
    bool Checked = false;
    QNFunctions::ColorValue FontColor = FilterColors::clNone;
    // Value editors:
    QString FieldNameFilter;
    QString DisplayFormat; // a number's display format, a text editor's edit mask
    int TagID = 0;
    TQNSearchProperties SearchProperties;
    int ButtonWidth = 0; // 1 or more: the editor shows its search button
    bool DirectInput = true;
    QString Text; // what the editor holds (a date editor: its Date)
    QDate Date;
    QString FieldNameSql; // a field label of a row added by program

    TFilterControl *Owner = nullptr;
    std::vector<std::unique_ptr<TFilterControl>> Components;

    TFilterControl *Component(int index) const;
    TFilterControl *Add(std::unique_ptr<TFilterControl> control);
    // A node of the tree: a button that is no month button.
    bool IsTreeButton() const { return Class == TFilterControlClass::TreeButton; }
    bool IsValueEditor() const;
    QList<TFilterControl *> ChildButtons() const;
};

// The filter panel's condition tree and what it builds: the SQL condition
// text, the flat list of its controls and their component text.
class TQNFilterModel
{
public:
    enum class TMessageKind { Error, Warning };

    TQNFilterModel();

    using TOnBuildingFilter = std::function<void(const Field *field, QString &expr, QString &op, QString &value)>;
    using TOnMessage = std::function<void(TMessageKind kind, const QString &text)>;
    using TOnReadEditorText = std::function<QString(const QString &editorName)>;
    using TOnDebug = std::function<void(const QString &log)>;

    // --- Settings ---
    const TCaptions &captions() const { return m_captions; }
    TCaptions &captions() { return m_captions; }
    void setCaptions(const TCaptions &captions) { m_captions = captions; }
    // "AND|E", "OR|OU", "AND NOT|E NÃO", "OR NOT|OU NÃO"
    const TQNStringList &operList() const { return m_operList; }
    void setOperList(const TQNStringList &list) { m_operList = list; }
    // The 20 comparison operators.
    const TQNStringList &logicList() const { return m_logicList; }
    void setLogicList(const TQNStringList &list) { m_logicList = list; }
    const TFieldsFilter &fieldsFilter() const { return m_fieldsFilter; }
    TFieldsFilter &fieldsFilter() { return m_fieldsFilter; }
    void setFieldsFilter(const TFieldsFilter &fields) { m_fieldsFilter = fields; }
    const TFormsSearchSystem &formsSearchSystem() const { return m_formsSearchSystem; }
    TFormsSearchSystem &formsSearchSystem() { return m_formsSearchSystem; }
    void setFormsSearchSystem(const TFormsSearchSystem &forms) { m_formsSearchSystem = forms; }
    const TFormsSearchData &formsSearchData() const { return m_formsSearchData; }
    TFormsSearchData &formsSearchData() { return m_formsSearchData; }
    void setFormsSearchData(const TFormsSearchData &searches) { m_formsSearchData = searches; }
    const TFormsSearchListValues &formsSearchListValues() const { return m_formsSearchListValues; }
    TFormsSearchListValues &formsSearchListValues() { return m_formsSearchListValues; }
    void setFormsSearchListValues(const TFormsSearchListValues &lists) { m_formsSearchListValues = lists; }
    DataSet *dataSet() const { return m_dataSet; }
    void setDataSet(DataSet *dataSet) { m_dataSet = dataSet; }
    // How editors show dates; SQL uses ISO dates.
    const QString &dateFormat() const { return m_dateFormat; }
    void setDateFormat(const QString &format) { m_dateFormat = format; }
    // Empty: the apostrophe.
    const QString &sqlStringsDelimiter() const { return m_sqlStringsDelimiter; }
    void setSqlStringsDelimiter(const QString &delimiter) { m_sqlStringsDelimiter = delimiter; }
    const QString &sqlDateTimeDelimiter() const { return m_sqlDateTimeDelimiter; }
    void setSqlDateTimeDelimiter(const QString &delimiter) { m_sqlDateTimeDelimiter = delimiter; }

    // Called with each value before a condition is written: the data set
    // field (or nullptr), the SQL expression, the operator and the value text.
    void setOnBuildingFilter(TOnBuildingFilter handler) { m_onBuildingFilter = std::move(handler); }
    // Errors and warnings for the user (the panel shows them in the message box).
    void setOnMessage(TOnMessage handler) { m_onMessage = std::move(handler); }
    // The text remembered for a value editor of this name (restoring a filter).
    void setOnReadEditorText(TOnReadEditorText handler) { m_onReadEditorText = std::move(handler); }

    // Renames the captions of a connective or comparison by key; rows already
    // showing the old caption keep it, except the root's connective label.
    void SetOperatorCaption(const QString &key, const QString &caption);
    void SetLogicCaption(const QString &key, const QString &caption);
    void SetMainButtonCaption(const QString &caption);

    // --- The tree ---
    TFilterControl &MainButton() { return *m_root; }
    const TFilterControl &MainButton() const { return *m_root; }

    // A new row under the group: check box, field label, comparison label and
    // the value editors of its operator and field. Empty logicCaption: the
    // first operator.
    TFilterControl &AddCondition(TFilterControl &group, const QString &fieldLabel, const QString &logicCaption = {});
    // A new row by program, with the field record's SQL on its field label.
    TFilterControl &AddNewFieldOnFilter(const QString &fieldLabel, TLogicalType type);
    // A new group (Tag 99) under the group, with the first connective.
    TFilterControl &AddGroup(TFilterControl &group);
    // Changes a row's comparison and rebuilds its value editors.
    void SetRowLogic(TFilterControl &row, const QString &logicCaption);
    void SetGroupConnective(TFilterControl &group, const QString &caption);
    void RemoveRow(TFilterControl &row);
    // Removes every row and group; the root keeps a connective label.
    void ClearAll();
    TFilterControl *FindTreeComponent(const QString &name);

    // --- Lookups ---
    const TFieldFilter *FindFieldFilterByLabel(const QString &text) const;
    const TFieldFilter *FindFieldFilterByName(const QString &text) const;
    Field *FindDataSetFieldByLabel(const QString &text) const;
    QString GetLogicKey(const QString &caption) const;
    QString GetOperKey(const QString &caption) const;
    QString GetLogicCaption(const QString &key) const;
    QString GetOperCaption(const QString &key) const;
    // The upper-cased key of the group's connective; "AND" when it has none or
    // its caption is unknown.
    QString GetGroupOperator(const TFilterControl &group) const;
    static int CountChildButtons(const TFilterControl &button);
    static TFilterControl *FindLastRowButton(TFilterControl &button);
    int GetIDSearchSystem(const QString &title) const;
    int GetIDSearchData(const QString &name) const;
    int GetIDListValues(const QString &name) const;
    void AssignFieldFilterToSearchProperties(TQNSearchProperties &target, const TFieldFilter &field) const;
    // Copies of the search settings, SearchParams excepted.
    static void AssignSearchPropertiesToSearchProperties(const TQNSearchProperties &source,
                                                         TQNSearchProperties &target);
    static void AssignListConditionToSearchProperties(const TListCondition &item, TQNSearchProperties &target);
    static void AssignSearchPropertiesToListCondition(const TQNSearchProperties &source, TListCondition &item);
    // The captions of the comparison menu for a field, in menu order: dates
    // get no Begins, Contains, Ends; texts no Between and no periods; the
    // rest neither.
    QStringList LogicMenuFor(const QString &fieldLabel) const;
    // The class of a row's field: the data set field's type, else the record's.
    TFieldClass FieldClassOfLabel(const QString &label, bool *timeStamp = nullptr) const;

    // --- SQL ---
    // The condition text; "1=1" when no row contributes.
    QString GetFilter() const;
    // The parenthesised text of a group and its descendants; empty when none contributes.
    QString BuildGroupSQL(const TFilterControl &group) const;
    // The text of one row; empty for a group and for a row left out.
    QString BuildConditionSQL(const TFilterControl &row) const;

    // --- Stored forms ---
    const TListConditions &listConditions() const { return m_listConditions; }
    void setListConditions(const TListConditions &conditions) { m_listConditions = conditions; }
    // The next TagID FillListConditions gives a value editor.
    int idGlobal() const { return m_idGlobal; }
    void setIDGlobal(int id) { m_idGlobal = id; }
    void FillListConditions(TFilterControl &button);
    // The tree as component text (an object of class TcxButtonFilter).
    QString GetFilterObjectStr();
    // Rebuilds the tree from a filter form; nothing for an empty text. A text
    // that is no component text raises Exception. When the records do not fit
    // the panel, the tree is cleared, the error is reported and false returned.
    bool LoadFilterFromStr(const QString &value);
    // The same through a blob field of the host's data set; saving then
    // calls the debug handler with the text read back.
    void SaveFilterToBlobField(Field &field);
    bool LoadFilterFromBlobField(const Field &field);
    void setOnDebug(TOnDebug handler) { m_onDebug = std::move(handler); }
    bool RestoreFromListConditions();
    // The offered fields and search lists (an object of class TConfigFilter).
    QString GetConfigFilterObjectStr() const;
    void LoadConfigFilterFromStr(const QString &value);

private:
    std::unique_ptr<TFilterControl> newControl(TFilterControlClass cls, TFilterControl &owner, int tag);
    TFilterControl &addConnectiveLabel(TFilterControl &group);
    void buildValueEditors(TFilterControl &row);
    void message(TMessageKind kind, const QString &text) const;
    QString uniqueName(const QString &prefix);
    void restoreRecord(const TListCondition &record);

    TCaptions m_captions;
    TQNStringList m_operList;
    TQNStringList m_logicList;
    TFieldsFilter m_fieldsFilter;
    TFormsSearchSystem m_formsSearchSystem;
    TFormsSearchData m_formsSearchData;
    TFormsSearchListValues m_formsSearchListValues;
    DataSet *m_dataSet = nullptr;
    QString m_dateFormat = QStringLiteral("dd/MM/yyyy");
    QString m_sqlStringsDelimiter;
    QString m_sqlDateTimeDelimiter = QStringLiteral("'");
    TOnBuildingFilter m_onBuildingFilter;
    TOnMessage m_onMessage;
    TOnReadEditorText m_onReadEditorText;
    TOnDebug m_onDebug;
    TListConditions m_listConditions;
    int m_idGlobal = 0;
    std::unique_ptr<TFilterControl> m_root;
    int m_nameCounter = 0;
};

// The bytes of a component text (pure ASCII) for a blob column.
QByteArray ComponentTextBytes(const QString &text);

// The form in which the filter store keeps filter and sort texts: a zlib
// stream of the text, one character per byte.
namespace QNFilterStoredText {
QString ToColumn(const QString &componentText);
// A text containing "object" is plain component text; an empty one stays
// empty; anything else is decompressed.
QString FromColumn(const QString &columnText);
} // namespace QNFilterStoredText
