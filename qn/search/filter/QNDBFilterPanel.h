#pragma once

#include "qn/search/filter/QNDBSortPanel.h"
#include "qn/search/filter/QNFilterData.h"
#include "qn/search/filter/QNFilterModel.h"
#include "qn/search/filter/QNSearchDesignerIntf.h"

#include <QHash>
#include <QPointer>
#include <QScrollArea>
#include <QSet>

#include <functional>
#include <optional>

class DataSet;
class QAction;
class QComboBox;
class QFrame;
class QMenu;
class QPushButton;
class QToolButton;
class TQNDBComboBox;

// A focusable caption drawn underlined: the connective, field and comparison
// labels of the filter tree. Space or Enter clicks it; a disabled one is
// drawn embossed.
class TQNStaticText : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(QString FieldNameSql READ fieldNameSql WRITE setFieldNameSql)

public:
    explicit TQNStaticText(QWidget *parent = nullptr);

    const QString &caption() const { return m_caption; }
    // Sizes the control to the text.
    void setCaption(const QString &caption);
    const QString &fieldNameSql() const { return m_fieldNameSql; }
    void setFieldNameSql(const QString &sql) { m_fieldNameSql = sql; }
    // The width and height of a caption in a font (underlined).
    static QSize captionSize(const QString &caption, const QFont &font);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_caption = QStringLiteral("Text");
    QString m_fieldNameSql;
};

// The visual filter builder placed above a result grid: a scrolling box in
// which the user grows a condition tree with buttons and underlined captions,
// with the saved-filter list and its menu in a top strip. The tree is the
// model's (TQNFilterModel); the panel shows each node as a control named
// after it and places them by QNFilterPanelRules.
class TQNDBFilterPanel : public QScrollArea
{
    Q_OBJECT
    Q_MOC_INCLUDE("platform/data/DataSet.h")
    Q_MOC_INCLUDE(<QAction>)
    Q_PROPERTY(DataSet *DataSet READ dataSet WRITE setDataSet)
    Q_PROPERTY(QString DateFormat READ dateFormat WRITE setDateFormat)
    Q_PROPERTY(QString Filter READ Filter)
    Q_PROPERTY(TFieldsFilter FieldsFilter READ fieldsFilter WRITE setFieldsFilter)
    Q_PROPERTY(QString SQLStringsDelimiter READ sqlStringsDelimiter WRITE setSqlStringsDelimiter)
    Q_PROPERTY(QString SQLDateTimeDelimiter READ sqlDateTimeDelimiter WRITE setSqlDateTimeDelimiter)
    Q_PROPERTY(TQNDBSortPanel *SortPanel READ sortPanel WRITE setSortPanel)
    Q_PROPERTY(QWidget *NextControlOnExit READ nextControlOnExit WRITE setNextControlOnExit)
    Q_PROPERTY(QAction *ExecuteActionOnExit READ executeActionOnExit WRITE setExecuteActionOnExit)
    Q_PROPERTY(TQNSearchDesigner *SearchDesigner READ searchDesigner WRITE setSearchDesigner)
    Q_PROPERTY(TQNFilterData *FilterData READ filterData WRITE setFilterData)

public:
    using TNotifyEvent = std::function<void(QObject *sender)>;
    using TOnClickButtonSaveFilter = std::function<void(QObject *sender, TOperationSaveFilter operation,
                                                        QComboBox *listFilters, bool &saved, int &idSaved)>;
    using TOnGetListFilters = std::function<void(QObject *sender, QComboBox *listFilters)>;
    using TOnLoadFilter = std::function<void(QObject *sender, int filterID)>;

    explicit TQNDBFilterPanel(QWidget *parent = nullptr);
    ~TQNDBFilterPanel() override;

    TQNFilterModel &model() { return m_model; }
    const TQNFilterModel &model() const { return m_model; }

    // --- Settings
    DataSet *dataSet() const;
    // Hooks the data set's open and close (and lets go of the previous one);
    // clears the tree.
    void setDataSet(DataSet *dataSet);
    const TFieldsFilter &fieldsFilter() const { return m_model.fieldsFilter(); }
    void setFieldsFilter(const TFieldsFilter &fields);
    TCaptions &captions() { return m_model.captions(); }
    QString dateFormat() const { return m_model.dateFormat(); }
    void setDateFormat(const QString &format) { m_model.setDateFormat(format); }
    QString sqlStringsDelimiter() const { return m_model.sqlStringsDelimiter(); }
    void setSqlStringsDelimiter(const QString &d) { m_model.setSqlStringsDelimiter(d); }
    QString sqlDateTimeDelimiter() const { return m_model.sqlDateTimeDelimiter(); }
    void setSqlDateTimeDelimiter(const QString &d) { m_model.setSqlDateTimeDelimiter(d); }
    TQNDBSortPanel *sortPanel() const { return m_sortPanel; }
    void setSortPanel(TQNDBSortPanel *panel) { m_sortPanel = panel; }
    QWidget *nextControlOnExit() const { return m_nextControlOnExit; }
    void setNextControlOnExit(QWidget *control) { m_nextControlOnExit = control; }
    QAction *executeActionOnExit() const { return m_executeActionOnExit; }
    void setExecuteActionOnExit(QAction *action) { m_executeActionOnExit = action; }
    TQNSearchDesigner *searchDesigner() const { return m_searchDesigner; }
    void setSearchDesigner(TQNSearchDesigner *designer) { m_searchDesigner = designer; }
    TQNFilterData *filterData() const { return m_filterData; }
    void setFilterData(TQNFilterData *store) { m_filterData = store; }
    void setOnEditChange(TNotifyEvent handler) { m_onEditChange = std::move(handler); }
    void setOnClickButtonSaveFilter(TOnClickButtonSaveFilter handler)
    {
        m_onClickButtonSaveFilter = std::move(handler);
    }
    void setOnGetListFilters(TOnGetListFilters handler) { m_onGetListFilters = std::move(handler); }
    void setOnLoadFilter(TOnLoadFilter handler) { m_onLoadFilter = std::move(handler); }

    // The condition text of the tree (values as the editors hold them).
    QString Filter();

    // --- Controls
    QFrame *const PanelPersistData;
    QToolButton *const BtnSaveFilter;
    QPushButton *const MainButton;
    QPushButton *const NewCondBtn;
    QMenu *const ButtonMenu;
    QMenu *const OperMenu;
    QMenu *const LogicMenu;
    QMenu *const FieldsMenu;
    QMenu *const SaveFilterMenu;
    // The saved-filter list; made on first need.
    TQNDBComboBox *comboListFilters() const { return m_comboListFilters; }
    // The control shown for a node of the tree (by its name), or none.
    QWidget *controlOf(const QString &nodeName) const;
    QWidget *controlOf(const TFilterControl &node) const { return controlOf(node.Name); }
    // The tree button whose menu was opened last; none after a removal.
    TFilterControl *activeButton();

    // --- The tree (menus and clicks)
    void RowButtonClick(const QString &buttonName);
    void NewConditionClick();
    void NewGroupClick();
    void ClearAllClick();
    void RemoveRowClick();
    void EditorTypeClick();
    void OperLabelClick(const QString &labelName);
    void FieldsLabelClick(const QString &labelName);
    void LogicLabelClick(const QString &labelName);
    void OperMenuClick(const QString &caption);
    // A field or comparison chosen for the label last clicked: rebuilds the
    // row's value editors.
    void BuildValueEditors(const QString &entryCaption);
    void RefreshRowEditors(TFilterControl &row);
    void MonthButtonClick(const QString &buttonName);
    void RowCheckBoxClick(const QString &checkBoxName);
    void HookLastEditorExit();
    // The field-record editor.
    void EditFieldsFilterPanel();
    void ShowWhereSQL();
    // What ShowWhereSQL shows: the filter's text and, with a sort panel, the sort's.
    QStringList WhereLines();

    // --- Programming interface and saved filters
    bool InitializeFilter();
    bool CreateNewFilter();
    void AddNewFieldOnFilter(const QString &fieldName, TLogicalType logicalType,
                             const TQNSearchProperties *searchProperties = nullptr);
    void SaveNewFilter(const QString &filterName);
    void AddCustomCondition(const QString &fieldName, const QString &logicOperator, const QString &value);
    QString GetFilterNameSelected() const;
    void RefreshFilter();
    void SetFocusFirstEdit();
    void LoadLastFilterFromRegistry();
    void ForceOnClosupComboFilter();
    QString ReadEditorTextFromRegistry(const QString &componentName) const;
    void SaveLastFilterToRegistry();
    void SaveFilterMenuClick(int tag);
    void ExecuteSaveFilterOperation(QObject *sender, TOperationSaveFilter operation, const QString &filterName);
    void ComboListFiltersCloseUp();
    void CreateComboListFilters();
    void ResetComboListFilters();
    void SelectFilterById(int id);
    // The tree's stored form, and the tree rebuilt from one.
    QString GetFilterObjectStr();
    bool LoadFilterFromStr(const QString &value);
    // The name the panel's memory and filters are kept under.
    QString filterFormName() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class Canvas;
    friend class Canvas;

    void buildFieldsMenu();
    TFilterControl &addRowButton(TFilterControl &group);
    void addConditionControls(TFilterControl &button);
    void addOperatorLabel(TFilterControl &button);
    std::unique_ptr<TFilterControl> newNode(TFilterControlClass cls, const TFilterControl &owner, int tag);
    QString uniqueName(const QString &prefix) const;
    TFilterControl *node(const QString &name);
    void checkFilterStore();
    void selectNoFilter();
    void fillListFilters();
    void loadSelectedFilter(int id);
    void removeFilterMemory(int id, const QString &name);
    void runSearch(const QString &editorName);
    void lastEditorExit(QWidget *editor, bool byEnter);
    void panelFocusChanged(QWidget *old, QWidget *now);
    void dataSetOpenClose();
    void enableRoot();
    void guarded(const std::function<void()> &step);

    // Values typed into the editors go to the nodes.
    void syncValues();
    // Places the tree and makes, moves and drops the controls to match it.
    void rebuildControls();
    QWidget *createControl(TFilterControl &node);
    void dropControls();

    TQNFilterModel m_model;
    Canvas *m_canvas;
    TQNDBComboBox *m_comboListFilters = nullptr;
    QAction *m_actNewCondition;
    QAction *m_actNewGroup;
    QAction *m_actClearAll;
    QAction *m_actRemoveRow;
    QAction *m_actEditorType;
    QHash<QString, QPointer<QWidget>> m_controls;
    QSet<QWidget *> m_hooked;
    QWidget *m_enterIn = nullptr;
    QString m_activeBtn;
    QString m_tmpLbl;
    QString m_lastAddedRow;
    QStringList m_fieldsMenu;
    std::optional<TQNSearchProperties> m_searchPropTemp;
    bool m_inRefreshFilter = false;
    bool m_creatingNewFilter = false;
    bool m_rebuilding = false;
    QPointer<DataSet> m_dataSet;
    QMetaObject::Connection m_afterOpen;
    QMetaObject::Connection m_afterClose;
    QPointer<TQNDBSortPanel> m_sortPanel;
    QPointer<QWidget> m_nextControlOnExit;
    QPointer<QAction> m_executeActionOnExit;
    QPointer<TQNSearchDesigner> m_searchDesigner;
    QPointer<TQNFilterData> m_filterData;
    TNotifyEvent m_onEditChange;
    TOnClickButtonSaveFilter m_onClickButtonSaveFilter;
    TOnGetListFilters m_onGetListFilters;
    TOnLoadFilter m_onLoadFilter;
};
