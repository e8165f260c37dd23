/*
 * Shows the filter tree held in m_model as widgets on a scrolling canvas and turns clicks and menu
 * choices into changes of that tree. A handler edits nodes, then rebuildControls() lays them out
 * and matches widgets to nodes by name; what the user types goes the other way through
 * syncValues(), which must run before the model is read. m_activeBtn and m_tmpLbl hold the names
 * of the button and label that an open menu acts on. Saved filters pass through m_filterData or
 * the callbacks, while QSettings keeps the last filter and its editor texts.
 */
#include "qn/search/filter/QNDBFilterPanel.h"

#include "platform/Exception.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "qn/appframe/QNEnter.h"
#include "qn/controls/edits/QNComboBox.h"
#include "qn/controls/edits/QNComboBoxEdit.h"
#include "qn/controls/edits/QNDateEdit.h"
#include "qn/controls/edits/QNNumber.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/search/filter/QNDBFilterPanelEdit.h"
#include "qn/search/filter/QNDBFilterPanelFieldTypeEdit.h"
#include "qn/search/filter/QNDBFilterPanelShowWhere.h"
#include "qn/search/filter/QNDBSortPanel.h"
#include "qn/search/filter/QNFilterPanelRules.h"
#include "qn/search/filter/QNSearchDesignerIntf.h"
#include "qn/utils/QNClock.h"
#include "qn/utils/QNIconUtils.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

using namespace QNMessageDlg;
using namespace QNFilterPanelRules;

namespace {

// TQNStaticText draws with this font and rebuildControls() measures captions with it, so both have
// to use the same one or labels are cut off.
QFont courierNew9()
{
    QFont font(QStringLiteral("Courier New"));
    font.setPointSize(9);
    return font;
}

// The colour value has red in its lowest byte and blue in the third: clRed, 0x0000FF, gives (255,
// 0, 0) and clNavy, 0x800000, gives (0, 0, 128). clNone needs its own case, as masking 0x1FFFFFFF
// would give white.
QColor delphiColor(QNFunctions::ColorValue value)
{
    if (value == FilterColors::clNone)
        return QColor(Qt::black);
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QIcon glyph(QStyle::StandardPixmap pixmap)
{
    return QNIconUtils::StandardIcon(pixmap);
}

// Visits a node before its children and leaves out the starting node itself, so callers handle the
// root separately. The loop runs over the live Components list, so visit must not add or remove
// entries in it.
void walkTree(TFilterControl &node, const std::function<void(TFilterControl &)> &visit)
{
    for (const auto &c : node.Components) {
        visit(*c);
        walkTree(*c, visit);
    }
}

// The text of a number typed with a decimal comma or point.
double parseNumber(const QString &text, bool &ok)
{
    // With a comma present, points count as thousands separators and are dropped: "1.234,5"
    // becomes "1234.5". Without a comma the point is the decimal sign, so "1.234" stays 1.234.
    // Empty or other text sets ok to false.
    QString t = text.trimmed();
    if (t.contains(u','))
        t.remove(u'.').replace(u',', u'.');
    return t.toDouble(&ok);
}

} // namespace

// --- TQNStaticText ---

TQNStaticText::TQNStaticText(QWidget *parent)
    : QWidget(parent)
{
    QFont font = courierNew9();
    font.setUnderline(true);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Comes after setFont(), because the size is measured with the widget's current font.
    setCaption(m_caption);
}

// Needs no widget, so rebuildControls() can lay out a label before it exists. The underline is
// forced as in paintEvent() to measure what is drawn, and the width is at least 1 so that an empty
// caption still has a size.
QSize TQNStaticText::captionSize(const QString &caption, const QFont &font)
{
    QFont f = font;
    f.setUnderline(true);
    const QFontMetrics metrics(f);
    return { std::max(1, metrics.horizontalAdvance(caption)), metrics.height() };
}

void TQNStaticText::setCaption(const QString &caption)
{
    m_caption = caption;
    resize(captionSize(caption, font()));
    update();
}

void TQNStaticText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QFont f = font();
    f.setUnderline(true);
    painter.setFont(f);
    const QRect area = rect();
    // A disabled caption is drawn twice, light and shifted by one pixel, then dark on top, which
    // gives an engraved look. The colour of the label's field or comparison is not used in that
    // state.
    if (!isEnabled()) {
        painter.setPen(palette().color(QPalette::Light));
        painter.drawText(area.translated(1, 1), Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs, m_caption);
        painter.setPen(palette().color(QPalette::Dark));
    } else {
        painter.setPen(palette().color(QPalette::WindowText));
    }
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs, m_caption);
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        // The rectangle is one pixel smaller because a one-pixel pen draws the right and bottom
        // edges just outside the given size.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
    }
}

// Reacts to the press, not the release, and ignores other buttons. Focus is set before the signal,
// so a value editor has already lost it when the handler opens a menu.
void TQNStaticText::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    update();
    emit clicked();
}

// Makes a focused label work like a button from the keyboard. Other keys go to the base class,
// which passes them on to the parent.
void TQNStaticText::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The dotted frame depends on the focus, so gaining it and losing it both need a repaint.
void TQNStaticText::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void TQNStaticText::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void TQNStaticText::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

// --- The canvas: holds the tree's controls and draws its lines ---

class TQNDBFilterPanel::Canvas : public QWidget
{
public:
    explicit Canvas(TQNDBFilterPanel *panel)
        : QWidget(panel)
        , m_panel(panel)
    {
        setObjectName(QStringLiteral("TreeLines"));
    }

protected:
    // Joins each row to its group by an elbow: a level line from the button's middle to x =
    // group.Left + 10, and an upright one from there to the group button's lower edge. With a
    // group at Left 5, Top 30, Height 18 and a child at Left 25, Top 60, Height 18 the corner is
    // (15, 69), and the lines end at (25, 69) and (15, 48). Nested groups are drawn by recursion.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(QPen(Qt::gray, 1, Qt::SolidLine));
        std::function<void(const TFilterControl &)> draw = [&](const TFilterControl &group) {
            for (const TFilterControl *b : group.ChildButtons()) {
                const int x = group.Left + 10;
                const int y = b->Top + b->Height / 2;
                painter.drawLine(x, y, b->Left, y);
                painter.drawLine(x, y, x, group.Top + group.Height);
                draw(*b);
            }
        };
        draw(m_panel->m_model.MainButton());
    }

private:
    TQNDBFilterPanel *m_panel;
};

// --- TQNDBFilterPanel ---

TQNDBFilterPanel::TQNDBFilterPanel(QWidget *parent)
    : QScrollArea(parent)
    , PanelPersistData(new QFrame)
    , BtnSaveFilter(new QToolButton(PanelPersistData))
    , MainButton(new QPushButton)
    , NewCondBtn(new QPushButton)
    , ButtonMenu(new QMenu(this))
    , OperMenu(new QMenu(this))
    , LogicMenu(new QMenu(this))
    , FieldsMenu(new QMenu(this))
    , SaveFilterMenu(new QMenu(this))
    , m_canvas(new Canvas(this))
{
    resize(320, 120);
    setWidget(m_canvas);
    // rebuildControls() sizes the canvas from the laid-out tree; a resizable widget would be
    // stretched by the scroll area instead.
    setWidgetResizable(false);
    // Bars that come and go would change the viewport's width, and the tree is laid out to that
    // width.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);

    // Gives the frame to the canvas, as is done below with MainButton and NewCondBtn, which are
    // also created without a parent. They scroll with the tree and are deleted with the canvas.
    PanelPersistData->setParent(m_canvas);
    PanelPersistData->setObjectName(QStringLiteral("PanelPersistData"));
    PanelPersistData->setFrameShape(QFrame::NoFrame);
    PanelPersistData->setGeometry(0, 0, 320, 25);
    BtnSaveFilter->setObjectName(QStringLiteral("BtnSaveFilter"));
    BtnSaveFilter->setGeometry(2, 2, 20, 20);
    BtnSaveFilter->setToolTip(QStringLiteral("Salvar o Filtro"));
    BtnSaveFilter->setIcon(glyph(QStyle::SP_DialogSaveButton));
    BtnSaveFilter->setFocusPolicy(Qt::NoFocus);
    BtnSaveFilter->setAutoRaise(true);
    connect(BtnSaveFilter, &QToolButton::clicked, this, [this] {
        if (m_inRefreshFilter || m_model.fieldsFilter().isEmpty())
            return;
        SaveFilterMenu->popup(BtnSaveFilter->mapToGlobal(QPoint(0, BtnSaveFilter->height())));
    });

    // Menus.
    ButtonMenu->setObjectName(QStringLiteral("ButtonMenu"));
    OperMenu->setObjectName(QStringLiteral("OperMenu"));
    LogicMenu->setObjectName(QStringLiteral("LogicMenu"));
    FieldsMenu->setObjectName(QStringLiteral("FieldsMenu"));
    SaveFilterMenu->setObjectName(QStringLiteral("SaveFilterMenu"));
    struct SaveEntry
    {
        const char *caption;
        int tag;
        const char *name;
        QStyle::StandardPixmap pixmap;
    };
    // The tag is what SaveFilterMenuClick() switches on, so it must keep its number when entries
    // are moved or added. Entries captioned "-" become separators and their tags go nowhere.
    const SaveEntry saveEntries[] = {
        { "Novo Filtro", 8, "mnuNewFilter", QStyle::SP_FileIcon },
        { "Salvar", 0, "mnuSaveFilter", QStyle::SP_DialogSaveButton },
        { "Salvar como...", 1, "mnuSaveFilterAs", QStyle::SP_DriveFDIcon },
        { "-", 2, "", QStyle::SP_CustomBase },
        { "Remover", 3, "mnuRemoveFilter", QStyle::SP_TrashIcon },
        { "Renomear", 4, "mnuRenameFilter", QStyle::SP_FileDialogDetailedView },
        { "-", 5, "", QStyle::SP_CustomBase },
        { "Visualizar SQL", 6, "mnuViewSQL", QStyle::SP_FileDialogContentsView },
        { "Visualizar Componente", 7, "mnuViewComponent", QStyle::SP_FileDialogInfoView },
    };
    for (const SaveEntry &e : saveEntries) {
        if (QLatin1StringView(e.caption) == QLatin1StringView("-")) {
            SaveFilterMenu->addSeparator();
            continue;
        }
        QAction *action = SaveFilterMenu->addAction(glyph(e.pixmap), QString::fromUtf8(e.caption));
        action->setObjectName(QString::fromLatin1(e.name));
        action->setData(e.tag);
        // The tag is captured by value because e refers to a table that is gone once the
        // constructor returns.
        connect(action, &QAction::triggered, this, [this, tag = e.tag] { guarded([&] { SaveFilterMenuClick(tag); }); });
    }
    for (int i = 0; i < m_model.operList().Count(); ++i) {
        const QString caption = m_model.operList().GetValueFromIndex(i);
        connect(OperMenu->addAction(caption), &QAction::triggered, this, [this, caption] { OperMenuClick(caption); });
    }
    connect(LogicMenu, &QMenu::aboutToShow, this, [this] {
        // Only the comparisons that suit the row's field.
        LogicMenu->clear();
        // m_tmpLbl has been set by LogicLabelClick() before the menu opens. Its owner is the row
        // and Component(1) the row's field label; if either is missing, an empty field name is
        // passed.
        TFilterControl *label = node(m_tmpLbl);
        const TFilterControl *field = label && label->Owner ? label->Owner->Component(1) : nullptr;
        for (const QString &caption : m_model.LogicMenuFor(field ? field->Caption : QString()))
            connect(LogicMenu->addAction(caption), &QAction::triggered, this,
                    [this, caption] { guarded([&] { BuildValueEditors(caption); }); });
    });
    // Filled on each opening from m_fieldsMenu. Its entries call the same BuildValueEditors() as
    // the comparisons; that method tells the two apart by the label named in m_tmpLbl.
    connect(FieldsMenu, &QMenu::aboutToShow, this, [this] {
        FieldsMenu->clear();
        for (const QString &caption : std::as_const(m_fieldsMenu))
            connect(FieldsMenu->addAction(caption), &QAction::triggered, this,
                    [this, caption] { guarded([&] { BuildValueEditors(caption); }); });
    });
    m_actNewCondition = ButtonMenu->addAction(glyph(QStyle::SP_FileDialogNewFolder), m_model.captions().NewCondition);
    m_actNewGroup = ButtonMenu->addAction(glyph(QStyle::SP_DirIcon), m_model.captions().NewGroup);
    m_actNewGroup->setEnabled(false);
    ButtonMenu->addSeparator();
    m_actClearAll = ButtonMenu->addAction(glyph(QStyle::SP_DialogResetButton), m_model.captions().ClearAll);
    m_actRemoveRow = ButtonMenu->addAction(glyph(QStyle::SP_DialogDiscardButton), m_model.captions().RemoveRow);
    ButtonMenu->addSeparator();
    m_actEditorType = ButtonMenu->addAction(glyph(QStyle::SP_FileDialogListView), m_model.captions().EditorType);
    m_actNewCondition->setObjectName(QStringLiteral("NewCondition"));
    m_actNewGroup->setObjectName(QStringLiteral("NewGroup"));
    m_actClearAll->setObjectName(QStringLiteral("ClearAll"));
    m_actRemoveRow->setObjectName(QStringLiteral("RemoveRow"));
    m_actEditorType->setObjectName(QStringLiteral("EditorType"));
    connect(m_actNewCondition, &QAction::triggered, this, [this] { guarded([this] { NewConditionClick(); }); });
    connect(m_actNewGroup, &QAction::triggered, this, [this] { guarded([this] { NewGroupClick(); }); });
    connect(m_actClearAll, &QAction::triggered, this, [this] { guarded([this] { ClearAllClick(); }); });
    connect(m_actRemoveRow, &QAction::triggered, this, [this] { guarded([this] { RemoveRowClick(); }); });
    connect(m_actEditorType, &QAction::triggered, this, [this] { guarded([this] { EditorTypeClick(); }); });
    // The state follows the button clicked last, which RowButtonClick() has stored before the
    // popup. With no active button the root's rules hold.
    connect(ButtonMenu, &QMenu::aboutToShow, this, [this] {
        const TFilterControl *active = activeButton();
        const bool onRoot = !active || active == &m_model.MainButton();
        m_actNewGroup->setEnabled(!onRoot);
        // The root stays: nothing to remove there.
        m_actRemoveRow->setEnabled(!onRoot);
    });

    // The root and "Adicionar condição".
    MainButton->setParent(m_canvas);
    MainButton->setObjectName(QStringLiteral("MainButton"));
    MainButton->setText(m_model.captions().MainButtonCaption);
    MainButton->setCursor(Qt::PointingHandCursor);
    MainButton->setFocusPolicy(Qt::ClickFocus);
    connect(MainButton, &QPushButton::clicked, this,
            [this] { guarded([this] { RowButtonClick(QStringLiteral("MainButton")); }); });
    // The root has a permanent widget, entered here so that controlOf() finds it. The root node
    // must bear the same name, since rebuildControls() removes controls whose key matches no node.
    m_controls.insert(QStringLiteral("MainButton"), MainButton);
    NewCondBtn->setParent(m_canvas);
    NewCondBtn->setObjectName(QStringLiteral("NewCondBtn"));
    NewCondBtn->setText(m_model.captions().NewConditionBtnCaption);
    NewCondBtn->setIcon(glyph(QStyle::SP_FileDialogNewFolder));
    NewCondBtn->setFlat(true);
    NewCondBtn->setCursor(Qt::PointingHandCursor);
    NewCondBtn->setFocusPolicy(Qt::ClickFocus);
    connect(NewCondBtn, &QPushButton::clicked, this, [this] { guarded([this] { NewConditionClick(); }); });

    m_model.setOnMessage([](TQNFilterModel::TMessageKind kind, const QString &text) {
        MensagemDlg(text, kind == TQNFilterModel::TMessageKind::Error ? mtError : mtWarning, mbOK, 0, mbOK);
    });
    m_model.setOnReadEditorText([this](const QString &name) { return ReadEditorTextFromRegistry(name); });
    m_activeBtn = QStringLiteral("MainButton");
    // Listens to the whole application, because leaving the panel shows as a focus change between
    // any of its children and some widget outside.
    connect(qApp, &QApplication::focusChanged, this, &TQNDBFilterPanel::panelFocusChanged);
    rebuildControls();
}

// Cuts the connections first and deletes the canvas while the members still exist. Left to the
// base class, the children would die after m_hooked and m_controls, and their destroyed signals
// would reach handlers using those members.
TQNDBFilterPanel::~TQNDBFilterPanel()
{
    disconnect(m_afterOpen);
    disconnect(m_afterClose);
    // Deleting a focused editor moves the focus, which would otherwise call panelFocusChanged() on
    // a panel that is half gone.
    disconnect(qApp, nullptr, this, nullptr);
    // The controls go before the state their handlers reach.
    for (QWidget *w : std::as_const(m_hooked))
        disconnect(w, nullptr, this, nullptr);
    m_hooked.clear();
    delete takeWidget();
}

// Handlers run from Qt signals go through here, since an exception must not travel through Qt's
// event delivery. An Exception ends as an error dialog and the step is abandoned where it threw;
// other exception types are not caught.
void TQNDBFilterPanel::guarded(const std::function<void()> &step)
{
    try {
        step();
    } catch (const Exception &error) {
        MensagemDlg(error, mtError, mbOK, 0, mbOK);
    }
}

// Gives null for a node that has no widget yet, as happens between adding the node and the next
// rebuildControls().
QWidget *TQNDBFilterPanel::controlOf(const QString &nodeName) const
{
    return m_controls.value(nodeName);
}

// Handlers keep names instead of node pointers, so a node removed in the meantime is simply not
// found. An empty name stands for no node.
TFilterControl *TQNDBFilterPanel::node(const QString &name)
{
    return name.isEmpty() ? nullptr : m_model.FindTreeComponent(name);
}

TFilterControl *TQNDBFilterPanel::activeButton()
{
    return node(m_activeBtn);
}

// Builds the prefix, an underscore, a twelve-digit time stamp and a counter, so the first name
// below the root is "MainButton_", the stamp and "1". The counter is shared by all panels of the
// process. The loop skips names already in the tree, which may have come from a loaded filter.
QString TQNDBFilterPanel::uniqueName(const QString &prefix) const
{
    static quint64 counter = 0;
    const QString stamp = prefix + u'_' + QNClock::now().toString(QStringLiteral("yyMMddHHmmss"));
    QString name;
    do
        name = stamp + QString::number(++counter);
    while (const_cast<TQNFilterModel &>(m_model).FindTreeComponent(name));
    return name;
}

// The owner only lends its name as prefix; the node is not attached, so the caller has to add it
// to a Components list.
std::unique_ptr<TFilterControl> TQNDBFilterPanel::newNode(TFilterControlClass cls, const TFilterControl &owner, int tag)
{
    auto c = std::make_unique<TFilterControl>();
    c->Class = cls;
    c->Tag = tag;
    c->Name = uniqueName(owner.Name);
    return c;
}

// --- Settings ---

DataSet *TQNDBFilterPanel::dataSet() const
{
    return m_dataSet;
}

// The old connections go first, so a data set that was replaced no longer touches the panel by
// opening or closing. Null is allowed and detaches the panel. The tree is cleared in either case,
// as its rows refer to fields of the previous set.
void TQNDBFilterPanel::setDataSet(DataSet *dataSet)
{
    disconnect(m_afterOpen);
    disconnect(m_afterClose);
    m_dataSet = dataSet;
    m_model.setDataSet(dataSet);
    if (dataSet) {
        enableRoot();
        m_afterOpen = connect(dataSet, &DataSet::afterOpen, this, [this] { dataSetOpenClose(); });
        m_afterClose = connect(dataSet, &DataSet::afterClose, this, [this] { dataSetOpenClose(); });
        // This connection is not cut when another data set takes over, so the model is cleared
        // only if it still holds the one being destroyed.
        connect(dataSet, &QObject::destroyed, this, [this, dataSet] {
            if (m_model.dataSet() == dataSet)
                m_model.setDataSet(nullptr);
        });
    }
    ClearAllClick();
}

void TQNDBFilterPanel::setFieldsFilter(const TFieldsFilter &fields)
{
    m_model.setFieldsFilter(fields);
}

// Without field records there is nothing to build a condition from, so both buttons that start one
// are disabled.
void TQNDBFilterPanel::enableRoot()
{
    const bool any = !m_model.fieldsFilter().isEmpty();
    MainButton->setEnabled(any);
    NewCondBtn->setEnabled(any);
}

// Skips the work when the root is already usable and the data set is open; otherwise the buttons
// are set again from the field records.
void TQNDBFilterPanel::dataSetOpenClose()
{
    if (!m_dataSet || (MainButton->isEnabled() && m_dataSet->isActive()))
        return;
    enableRoot();
}

// Typed values live in the widgets until syncValues() copies them, so the model would otherwise
// build the filter from older ones.
QString TQNDBFilterPanel::Filter()
{
    syncValues();
    return m_model.GetFilter();
}

// --- Building the tree ---

void TQNDBFilterPanel::buildFieldsMenu()
{
    // The list is built once and kept until EditFieldsFilterPanel() clears it. The missing data
    // set is therefore reported only when the list has to be built.
    if (!m_fieldsMenu.isEmpty())
        return;
    if (!m_dataSet)
        throw Exception(QStringLiteral("DataSet do Filtro não informado !"));
    for (const TFieldFilter &f : std::as_const(m_model.fieldsFilter()))
        if (f.ViewInFilter)
            m_fieldsMenu.append(f.DisplayLabel);
}

// The reference stays valid while the group grows, because the list holds pointers to nodes and
// not the nodes themselves.
TFilterControl &TQNDBFilterPanel::addRowButton(TFilterControl &group)
{
    auto button = newNode(TFilterControlClass::TreeButton, group, FilterTags::Row);
    button->Caption = QStringLiteral("...");
    return *group.Add(std::move(button));
}

// The label goes to the front, so that Component(0) of a group is its connective and the rows
// follow. This bypasses Add(), hence the owner is set by hand.
void TQNDBFilterPanel::addOperatorLabel(TFilterControl &button)
{
    auto label = newNode(TFilterControlClass::StaticText, button, FilterTags::ConnectiveLabel);
    label->Caption = m_model.operList().GetValueFromIndex(0);
    label->FontColor = FilterColors::clRed;
    label->Owner = &button;
    button.Components.insert(button.Components.begin(), std::move(label));
}

// Fixes the order the other methods rely on: 0 is the check box, 1 the field label, 2 the
// comparison label, and value editors follow from 3. In a range, 3 and 5 are the two editors with
// a label at 4. m_fieldsMenu must be filled before, as its first entry is the starting field.
void TQNDBFilterPanel::addConditionControls(TFilterControl &button)
{
    auto check = newNode(TFilterControlClass::CheckBox, button, 0);
    check->Checked = true;
    button.Add(std::move(check));
    auto field = newNode(TFilterControlClass::StaticText, button, FilterTags::FieldLabel);
    field->Caption = m_fieldsMenu.value(0);
    field->FontColor = FilterColors::clGreen;
    button.Add(std::move(field));
    auto logic = newNode(TFilterControlClass::StaticText, button, FilterTags::LogicLabel);
    logic->Caption = m_model.logicList().GetValueFromIndex(0);
    logic->FontColor = FilterColors::clMaroon;
    button.Add(std::move(logic));
    RefreshRowEditors(button);
}

// With the root active the row goes to the top level; with another button active it goes into that
// button's group, beside it. An active button that no longer exists counts as the root.
void TQNDBFilterPanel::NewConditionClick()
{
    buildFieldsMenu();
    if (m_fieldsMenu.isEmpty())
        return; // no field offered: nothing to add
    TFilterControl *active = activeButton();
    TFilterControl &root = m_model.MainButton();
    if (!active) {
        active = &root;
        m_activeBtn = root.Name;
    }
    TFilterControl &group = active == &root || !active->Owner ? root : *active->Owner;
    TFilterControl &button = addRowButton(group);
    // AddCustomCondition() finds the new row through this name.
    m_lastAddedRow = button.Name;
    addConditionControls(button);
    rebuildControls();
    ensureWidgetVisible(NewCondBtn);
    // Focus can be given only now, because the row's button widget is made by the rebuild.
    if (QWidget *w = controlOf(button))
        w->setFocus();
}

// Turns the active row into a group with one fresh condition; a row that is already a group just
// gets another condition. The root is excluded, and so is a tree without rows.
void TQNDBFilterPanel::NewGroupClick()
{
    TFilterControl *active = activeButton();
    TFilterControl &root = m_model.MainButton();
    if (!active || active == &root || root.ChildButtons().isEmpty())
        return;
    buildFieldsMenu();
    if (active->Tag != FilterTags::Group) {
        // The row's check box, labels and editors make way for the connective label, so the
        // condition it held is not carried into the new group.
        active->Components.clear();
        addOperatorLabel(*active);
        active->Tag = FilterTags::Group;
    }
    addConditionControls(addRowButton(*active));
    rebuildControls();
}

void TQNDBFilterPanel::RemoveRowClick()
{
    TFilterControl *active = activeButton();
    TFilterControl &root = m_model.MainButton();
    if (!active || active == &root || !active->Owner)
        return;
    TFilterControl &group = *active->Owner;
    // Two components with one button among them means the connective label and a single row.
    // Removing that row alone would leave an empty group, and so the group becomes a plain row
    // with a default condition. The root never changes this way.
    if (&group != &root && group.Components.size() == 2 && group.ChildButtons().size() == 1) {
        // A group losing its only row is a row again.
        group.Components.clear();
        group.Tag = FilterTags::Row;
        addConditionControls(group);
    } else {
        m_model.RemoveRow(*active);
    }
    // The active node may just have been deleted. With the name empty, the next
    // NewConditionClick() starts from the root.
    m_activeBtn.clear();
    rebuildControls();
}

// Empties the tree and also the sort panel's selection, since filter and order are saved and
// loaded together. The root survives and becomes the active button.
void TQNDBFilterPanel::ClearAllClick()
{
    m_model.ClearAll();
    m_activeBtn = m_model.MainButton().Name;
    rebuildControls();
    if (m_sortPanel) {
        m_sortPanel->model().UnSelectAll();
        m_sortPanel->LoadFieldsListBox();
    }
}

// m_inRefreshFilter suppresses the menu when RefreshFilter() clicks the root by code. The name is
// stored before the popup because the menu's aboutToShow handler and the actions read it.
void TQNDBFilterPanel::RowButtonClick(const QString &buttonName)
{
    if (m_inRefreshFilter || m_model.fieldsFilter().isEmpty())
        return;
    m_actEditorType->setVisible(buttonName != m_model.MainButton().Name);
    m_activeBtn = buttonName;
    if (QWidget *w = controlOf(buttonName))
        ButtonMenu->popup(w->mapToGlobal(QPoint(0, w->height())));
}

// Only remembers the label and opens the menu at its lower edge; the choice arrives later in
// OperMenuClick(), which looks the label up by this name.
void TQNDBFilterPanel::OperLabelClick(const QString &labelName)
{
    m_tmpLbl = labelName;
    if (QWidget *w = controlOf(labelName))
        OperMenu->popup(w->mapToGlobal(QPoint(0, w->height())));
}

void TQNDBFilterPanel::FieldsLabelClick(const QString &labelName)
{
    if (m_model.fieldsFilter().isEmpty())
        return;
    m_tmpLbl = labelName;
    // Done before the popup, since the menu fills itself from m_fieldsMenu, and here an exception
    // still reaches the guarded caller.
    buildFieldsMenu();
    if (QWidget *w = controlOf(labelName))
        FieldsMenu->popup(w->mapToGlobal(QPoint(0, w->height())));
}

void TQNDBFilterPanel::LogicLabelClick(const QString &labelName)
{
    if (m_model.fieldsFilter().isEmpty())
        return;
    m_tmpLbl = labelName;
    if (QWidget *w = controlOf(labelName))
        LogicMenu->popup(w->mapToGlobal(QPoint(0, w->height())));
}

// A connective has no bearing on the value editors, so changing the caption and laying out again
// is enough.
void TQNDBFilterPanel::OperMenuClick(const QString &caption)
{
    if (TFilterControl *label = node(m_tmpLbl)) {
        label->Caption = caption;
        rebuildControls();
    }
}

// Applies a chosen field or comparison to the row of the label named in m_tmpLbl and lets the
// model replace the row's value editors. Callers must set m_tmpLbl first. A missing label, or a
// row without field and comparison labels, leaves the tree as it is.
void TQNDBFilterPanel::BuildValueEditors(const QString &entryCaption)
{
    // Runs on each way out, exceptions included: settings from the editor-type dialog apply to one
    // call only, and the widgets must match the nodes again even if SetRowLogic() stopped halfway.
    struct Finally
    {
        TQNDBFilterPanel *panel;
        ~Finally()
        {
            panel->m_searchPropTemp.reset();
            panel->rebuildControls();
        }
    } finally{ this };
    TFilterControl *label = node(m_tmpLbl);
    if (!label || !label->Owner)
        return;
    TFilterControl &row = *label->Owner;
    TFilterControl *field = row.Component(1);
    TFilterControl *logic = row.Component(2);
    if (!field || !logic)
        return;
    // Typed values are moved into the nodes while the widgets still belong to them, before
    // SetRowLogic() works on the row.
    syncValues();
    label->Caption = entryCaption;
    // The old comparison may not suit the new field's type, so a change of field goes back to the
    // first entry of the list.
    if (label == field)
        logic->Caption = m_model.logicList().GetValueFromIndex(0);

    // Settings chosen in the editor-type dialog govern the row instead of
    // the field record's.
    qsizetype recordIndex = -1;
    // The field label shows the display label, so the record is found by that text. If several
    // records share it, the last one counts; if none does, the index stays -1 and the dialog's
    // settings are not applied.
    for (qsizetype i = 0; i < m_model.fieldsFilter().size(); ++i)
        if (m_model.fieldsFilter().at(i).DisplayLabel == field->Caption)
            recordIndex = i;
    // The model takes the settings from the shared field record, so the record is overwritten for
    // the length of SetRowLogic() and put back from this copy, both after success and after an
    // exception. Other rows on the same field are thus not affected.
    std::optional<TFieldFilter> saved;
    if (m_searchPropTemp && recordIndex >= 0) {
        TFieldFilter &record = m_model.fieldsFilter()[recordIndex];
        saved = record;
        record.FieldTypeEditor = m_searchPropTemp->FieldTypeEditor;
        record.FieldEditType = m_searchPropTemp->FieldEditType;
        record.FieldEditListFormat = m_searchPropTemp->FieldEditListFormat;
        record.SearchSystemFormName = m_searchPropTemp->SearchSystemFormName;
        record.SearchDataName = m_searchPropTemp->SearchDataName;
        record.SearchListValuesName = m_searchPropTemp->SearchListValuesName;
        record.SearchFieldSelect = m_searchPropTemp->SearchFieldSelect;
    }
    try {
        m_model.SetRowLogic(row, logic->Caption);
    } catch (...) {
        if (saved)
            m_model.fieldsFilter()[recordIndex] = *saved;
        throw;
    }
    // A date range runs from today to tomorrow.
    if (TFilterControl *second = row.Component(5);
        second && second->Class == TFilterControlClass::DateEdit && second->Tag == FilterTags::SecondDate)
        second->Date = QNClock::today().addDays(1);
    if (saved) {
        m_model.fieldsFilter()[recordIndex] = *saved;
        // With the record restored, the chosen settings stay only in this row's editors. Date
        // editors are left out, as createControl() gives them no search settings.
        for (const auto &c : row.Components)
            if (c->IsValueEditor() && c->Class != TFilterControlClass::DateEdit)
                c->SearchProperties = *m_searchPropTemp;
    }
    rebuildControls();
    // Needs the new widgets, so the rebuild comes before it; the one in Finally would be too late.
    HookLastEditorExit();
}

// Rebuilds the editors by choosing the row's current comparison again. Groups and rows without the
// three leading controls are skipped, and so is a caption that is not in the comparison list.
// m_tmpLbl ends up on the comparison label.
void TQNDBFilterPanel::RefreshRowEditors(TFilterControl &row)
{
    if (row.Tag == FilterTags::Group || row.Components.size() < 3)
        return;
    TFilterControl *logic = row.Component(2);
    m_tmpLbl = logic->Name;
    for (int i = 0; i < m_model.logicList().Count(); ++i) {
        if (m_model.logicList().GetValueFromIndex(i) == logic->Caption) {
            BuildValueEditors(logic->Caption);
            return;
        }
    }
}

// The month button hangs one level below a component of the row, so the row is the owner's owner.
// Both date editors of the range, components 3 and 5, have to exist, as MonthButtonDates()
// computes the pair together.
void TQNDBFilterPanel::MonthButtonClick(const QString &buttonName)
{
    TFilterControl *button = node(buttonName);
    if (!button || !button->Owner || !button->Owner->Owner)
        return;
    TFilterControl &row = *button->Owner->Owner;
    auto *d1 = qobject_cast<TQNDateEdit *>(controlOf(row.Component(3) ? row.Component(3)->Name : QString()));
    auto *d2 = qobject_cast<TQNDateEdit *>(controlOf(row.Component(5) ? row.Component(5)->Name : QString()));
    if (!d1 || !d2)
        return;
    QDate first = d1->date();
    QDate second = d2->date();
    MonthButtonDates(button->Tag, first, second, QNClock::today());
    d1->setDate(first);
    d2->setDate(second);
    // The dates were set in the widgets, so the nodes have to be brought up to date for the model.
    syncValues();
    if (d1->isEnabled())
        d1->setFocus();
}

void TQNDBFilterPanel::RowCheckBoxClick(const QString &checkBoxName)
{
    TFilterControl *check = node(checkBoxName);
    auto *box = qobject_cast<QCheckBox *>(controlOf(checkBoxName));
    if (!check || !box)
        return;
    // The state goes into the node first, because rebuildControls() enables or greys the row's
    // labels from the node and not from the box.
    check->Checked = box->isChecked();
    rebuildControls();
}

// The walk follows the tree's order, so the last match is the last value editor shown. The set
// keeps a widget from being hooked twice and forgets it when it is destroyed, so a later widget at
// the same address is not mistaken for it.
void TQNDBFilterPanel::HookLastEditorExit()
{
    QWidget *last = nullptr;
    walkTree(m_model.MainButton(), [&](TFilterControl &c) {
        if (c.IsValueEditor())
            if (QWidget *w = controlOf(c))
                last = w;
    });
    if (last && !m_hooked.contains(last)) {
        m_hooked.insert(last);
        // Date editors get no filter in createControl() and depend on this one. For the others a
        // second installation only moves the filter, so events don't arrive twice.
        last->installEventFilter(this);
        connect(last, &QObject::destroyed, this, [this, last] { m_hooked.remove(last); });
    }
}

// Watches the editors without consuming anything itself; each event goes on to the base class.
// Enter is noted on the key press and used when the focus leaves.
bool TQNDBFilterPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // Editors that move on Enter themselves leave the application's Enter
        // handling out: remember the Enter here.
        const int key = static_cast<QKeyEvent *>(event)->key();
        auto *w = qobject_cast<QWidget *>(watched);
        // Any other key in a hooked editor clears the note, so typing on after Enter and then
        // leaving with Tab does not count as leaving by Enter.
        if (w && m_hooked.contains(w))
            m_enterIn = key == Qt::Key_Return || key == Qt::Key_Enter ? w : nullptr;
    }
    if (event->type() == QEvent::FocusOut) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && m_hooked.contains(w)) {
            const bool byEnter = m_enterIn == w;
            // Cleared before the action runs, so that one Enter triggers it at most once.
            m_enterIn = nullptr;
            lastEditorExit(w, byEnter);
        }
    }
    if (event->type() == QEvent::KeyRelease) {
        // F5 runs a text editor's search.
        auto *key = static_cast<QKeyEvent *>(event);
        auto *edit = qobject_cast<TQNComboBoxEdit *>(watched);
        // Editors without a lookup button have no search to run; createControl() hides the button
        // for them.
        if (edit && key->key() == Qt::Key_F5 && edit->buttonWidth() > 0 && edit->buttonVisible())
            guarded([&] { runSearch(edit->objectName()); });
    }
    // The selection is queued so that it happens after the press itself, which places the cursor
    // and would undo it. The editor is the context object, so the call is dropped if the editor is
    // deleted first.
    if (event->type() == QEvent::MouseButtonPress) {
        // A click selects the whole text.
        if (auto *edit = qobject_cast<TQNCustomComboEdit *>(watched))
            QMetaObject::invokeMethod(
                edit, [edit] { edit->SelectAll(); }, Qt::QueuedConnection);
        else if (auto *combo = qobject_cast<TQNDBComboBox *>(watched); combo && combo->lineEdit())
            QMetaObject::invokeMethod(
                combo, [combo] { combo->lineEdit()->selectAll(); }, Qt::QueuedConnection);
    }
    return QScrollArea::eventFilter(watched, event);
}

// Triggers the action when the last editor is left by Enter, noted here or by TQNEnter. Leaving
// with the mouse or Tab does nothing.
void TQNDBFilterPanel::lastEditorExit(QWidget *editor, bool byEnter)
{
    if (editor && (byEnter || TQNEnter::LastEnterControl() == editor) && m_executeActionOnExit)
        m_executeActionOnExit->trigger();
}

void TQNDBFilterPanel::resizeEvent(QResizeEvent *event)
{
    // The base class goes first because the layout uses the viewport's new width.
    QScrollArea::resizeEvent(event);
    rebuildControls();
}

// --- Value controls ---

void TQNDBFilterPanel::syncValues()
{
    // Copies the state of the widgets into their nodes; a node without a widget keeps its values.
    // An invalid date becomes an empty text, a valid one is written in the model's date format.
    walkTree(m_model.MainButton(), [&](TFilterControl &c) {
        QWidget *w = controlOf(c);
        if (!w)
            return;
        if (auto *date = qobject_cast<TQNDateEdit *>(w)) {
            c.Date = date->date();
            c.Text = c.Date.isValid() ? c.Date.toString(m_model.dateFormat()) : QString();
        } else if (auto *number = qobject_cast<TQNNumber *>(w)) {
            c.Text = number->text();
        } else if (auto *edit = qobject_cast<TQNComboBoxEdit *>(w)) {
            c.Text = edit->text();
        } else if (auto *combo = qobject_cast<TQNDBComboBox *>(w)) {
            c.Text = combo->currentText();
        } else if (auto *box = qobject_cast<QCheckBox *>(w)) {
            c.Checked = box->isChecked();
        }
    });
}

// Makes the widget for one node and fills it from the node; rebuildControls() sets the geometry.
// The click handlers capture the node's name and not its address, since the node may be replaced
// while the widget still exists.
QWidget *TQNDBFilterPanel::createControl(TFilterControl &c)
{
    QWidget *w = nullptr;
    // Wires an editor to the panel's change callback, which is looked up again on each change. It
    // is called after the initial value is set, so filling an editor raises no event.
    auto changeEvent = [this](auto *editor, auto signal) {
        connect(editor, signal, this, [this, editor] {
            if (m_onEditChange)
                m_onEditChange(editor);
        });
    };
    // Which editors take the panel's change event: those of a range, and a
    // single editor unless it is a date or a number box of a numeric field.
    const bool inRange = c.Owner && c.Owner->Component(4) && c.Owner->Component(4)->Class == TFilterControlClass::Label;
    const TFilterControl *fieldLabel = c.Owner ? c.Owner->Component(1) : nullptr;
    const bool numeric = fieldLabel && m_model.FieldClassOfLabel(fieldLabel->Caption) == TFieldClass::Numeric;
    // A number range of a numeric field gets the event through inRange, a single number box of
    // such a field does not, and a single text editor does because its field is not numeric. The
    // callback has to be set before the controls are made, as it is tested here.
    const bool giveChange = m_onEditChange != nullptr && (inRange || !numeric);
    switch (c.Class) {
    case TFilterControlClass::TreeButton: {
        auto *b = new QPushButton(c.Caption.isEmpty() ? QStringLiteral("...") : c.Caption, m_canvas);
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::ClickFocus);
        b->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; }"));
        const QString name = c.Name;
        connect(b, &QPushButton::clicked, this, [this, name] { guarded([&] { RowButtonClick(name); }); });
        w = b;
        break;
    }
    case TFilterControlClass::MonthButton: {
        auto *b = new QToolButton(m_canvas);
        b->setFocusPolicy(Qt::NoFocus);
        const int tag = c.Tag;
        b->setText(tag == FilterTags::PreviousMonth      ? QStringLiteral("<")
                       : tag == FilterTags::CurrentMonth ? QStringLiteral("•")
                                                         : QStringLiteral(">"));
        b->setToolTip(tag == FilterTags::PreviousMonth      ? QStringLiteral("<- Mês Anterior")
                          : tag == FilterTags::CurrentMonth ? QStringLiteral("< Mês Atual >")
                                                            : QStringLiteral("Próximo Mês ->"));
        const QString name = c.Name;
        connect(b, &QToolButton::clicked, this, [this, name] { guarded([&] { MonthButtonClick(name); }); });
        w = b;
        break;
    }
    case TFilterControlClass::CheckBox: {
        auto *box = new QCheckBox(m_canvas);
        box->setChecked(c.Checked);
        box->setFocusPolicy(Qt::ClickFocus);
        const QString name = c.Name;
        connect(box, &QCheckBox::clicked, this, [this, name] { RowCheckBoxClick(name); });
        w = box;
        break;
    }
    case TFilterControlClass::StaticText: {
        auto *label = new TQNStaticText(m_canvas);
        QPalette palette = label->palette();
        // TQNStaticText draws enabled text in the WindowText colour, so the palette is the way to
        // colour a label.
        palette.setColor(QPalette::WindowText, delphiColor(c.FontColor));
        label->setPalette(palette);
        label->setFocusPolicy(Qt::ClickFocus);
        const QString name = c.Name;
        const int tag = c.Tag;
        // The tag decides which menu opens: connective, field or, for the rest, comparison.
        connect(label, &TQNStaticText::clicked, this, [this, name, tag] {
            guarded([&] {
                if (tag == FilterTags::ConnectiveLabel)
                    OperLabelClick(name);
                else if (tag == FilterTags::FieldLabel)
                    FieldsLabelClick(name);
                else
                    LogicLabelClick(name);
            });
        });
        w = label;
        break;
    }
    case TFilterControlClass::Label:
        w = new QLabel(c.Caption, m_canvas);
        break;
    case TFilterControlClass::DateEdit: {
        auto *date = new TQNDateEdit(m_canvas);
        date->setCtl3D(false);
        date->setDate(c.Date);
        date->setFieldNameFilter(c.FieldNameFilter);
        date->setTagID(c.TagID);
        if (giveChange && inRange)
            changeEvent(date, &TQNCustomComboEdit::changed);
        w = date;
        break;
    }
    case TFilterControlClass::Number: {
        auto *number = new TQNNumber(m_canvas);
        number->setCtl3D(false);
        number->setDisplayFormat(c.DisplayFormat);
        number->setButtonVisible(false);
        number->setText(c.Text);
        number->setSearchProperties(c.SearchProperties);
        number->setFieldNameFilter(c.FieldNameFilter);
        number->setTagID(c.TagID);
        number->installEventFilter(this);
        if (giveChange)
            changeEvent(number, &TQNCustomComboEdit::changed);
        w = number;
        break;
    }
    case TFilterControlClass::ComboBoxEdit: {
        auto *edit = new TQNComboBoxEdit(m_canvas);
        edit->setCtl3D(false);
        if (!c.DisplayFormat.isEmpty())
            edit->setEditMask(c.DisplayFormat);
        edit->setText(c.Text);
        edit->setSearchProperties(c.SearchProperties);
        edit->setFieldNameFilter(c.FieldNameFilter);
        edit->setTagID(c.TagID);
        edit->setClickKey(QNShortCut::F5);
        edit->setDirectInput(c.DirectInput);
        const TFieldFilterEditorType kind = c.SearchProperties.FieldTypeEditor;
        // The node's ButtonWidth works as a yes or no here; the actual width is the default one.
        // The glyph shows the kind of search, with the value list for kinds other than the first
        // two.
        if (c.ButtonWidth > 0) {
            edit->setButtonWidth(TQNCustomComboEdit::DefaultButtonWidth);
            edit->setButtonHint(QStringLiteral("Consulta [F5]"));
            edit->setGlyphKind(kind == tfeFormSearchSystem     ? gkSearchSystem
                                   : kind == tfeFormSearchData ? gkSearchData
                                                               : gkSearchListValuesSelect);
            const QString name = c.Name;
            edit->setOnButtonClick([this, name](QObject *) { guarded([&] { runSearch(name); }); });
        } else {
            edit->setButtonVisible(false);
        }
        edit->installEventFilter(this);
        if (giveChange)
            changeEvent(edit, &TQNCustomComboEdit::changed);
        w = edit;
        break;
    }
    case TFilterControlClass::DBComboBox: {
        auto *combo = new TQNDBComboBox(m_canvas);
        // For tftSelectField the user can pick from the list but not type.
        combo->setEditable(c.SearchProperties.FieldEditType != tftSelectField);
        combo->setFont(courierNew9());
        combo->setFieldNameFilter(c.FieldNameFilter);
        combo->setTagID(c.TagID);
        if (m_searchDesigner && c.SearchProperties.SearchID > 0)
            combo->addItems(m_searchDesigner->GetListSearchListValuesItems(c.SearchProperties.SearchID));
        // Adding items to an empty combo box selects the first one, which would look like a chosen
        // value.
        combo->setCurrentIndex(-1);
        if (combo->isEditable())
            combo->setEditText(c.Text);
        else
            combo->setCurrentIndex(combo->findText(c.Text));
        combo->installEventFilter(this);
        if (giveChange)
            changeEvent(combo, &QComboBox::currentTextChanged);
        w = combo;
        break;
    }
    }
    // eventFilter() hands this name to runSearch(), which finds the widget by it, so it must equal
    // the key in m_controls.
    w->setObjectName(c.Name);
    // A child added to a parent that is already visible stays hidden until it is shown.
    w->show();
    return w;
}

// Removes the widgets of all nodes except the root's. They are hidden and detached at once but
// deleted later, because the call may come from a signal of one of them.
void TQNDBFilterPanel::dropControls()
{
    for (auto it = m_controls.begin(); it != m_controls.end();) {
        if (it.value() && it.value() != MainButton) {
            it.value()->hide();
            it.value()->setParent(nullptr);
            it.value()->deleteLater();
        }
        it = it.key() == MainButton->objectName() ? std::next(it) : m_controls.erase(it);
    }
}

// Brings the widgets in line with the tree: measures the labels, lets LayoutTree() set positions,
// removes widgets without a node, then creates and places the rest. Existing widgets keep their
// contents, as only geometry, captions and enabling are renewed here. Call it after each change of
// the tree.
void TQNDBFilterPanel::rebuildControls()
{
    if (m_rebuilding)
        return;
    // Creating and moving widgets can lead back here, for instance through resizeEvent(); the flag
    // makes the inner call do nothing.
    m_rebuilding = true;
    TFilterControl &root = m_model.MainButton();
    root.Caption = m_model.captions().MainButtonCaption;
    MainButton->setText(root.Caption);
    root.Width = QFontMetrics(MainButton->font()).horizontalAdvance(root.Caption) + 16;

    // Labels take their captions' widths.
    QSet<QString> names{ root.Name };
    walkTree(root, [&](TFilterControl &c) {
        names.insert(c.Name);
        if (c.Class == TFilterControlClass::StaticText) {
            const QSize size = TQNStaticText::captionSize(c.Caption, courierNew9());
            c.Width = size.width();
            c.Height = size.height();
        } else if (c.Class == TFilterControlClass::Label) {
            c.Width = QFontMetrics(font()).horizontalAdvance(c.Caption) + 2;
            c.Height = QFontMetrics(font()).height();
        }
    });
    const int width = viewport()->width();
    // Sets position and size in the nodes and returns the place of the button that adds a
    // condition.
    const QPoint newCond = LayoutTree(m_model, root, width);

    // Controls whose node is gone go.
    for (auto it = m_controls.begin(); it != m_controls.end();) {
        // Keys are node names, so a replaced editor with a new name loses its old widget here and
        // gets a new one below. An entry whose widget is already gone is dropped as well.
        if (!names.contains(it.key()) || !it.value()) {
            if (QWidget *w = it.value()) {
                w->hide();
                w->setParent(nullptr);
                w->deleteLater();
            }
            it = m_controls.erase(it);
        } else {
            ++it;
        }
    }
    MainButton->setGeometry(root.Left, root.Top, root.Width, root.Height);
    // Chains the editors in tree order. Buttons and labels take the focus by click only and are
    // passed over, so Tab goes from value to value.
    QWidget *previous = MainButton;
    int right = 0;
    walkTree(root, [&](TFilterControl &c) {
        QWidget *w = controlOf(c);
        if (!w) {
            w = createControl(c);
            m_controls.insert(c.Name, w);
        }
        w->setGeometry(c.Left, c.Top, c.Width, c.Height);
        right = std::max(right, c.Left + c.Width);
        if (auto *label = qobject_cast<TQNStaticText *>(w)) {
            // setCaption() resizes the label, so it runs only on a change, and the node's size is
            // applied after it.
            if (label->caption() != c.Caption)
                label->setCaption(c.Caption);
            label->resize(c.Width, c.Height);
            // A row's labels are enabled while its box is checked.
            const TFilterControl *check = c.Owner ? c.Owner->Component(0) : nullptr;
            label->setEnabled(c.Tag == FilterTags::ConnectiveLabel || !check
                              || check->Class != TFilterControlClass::CheckBox || check->Checked);
        }
        if (w->focusPolicy() & Qt::TabFocus) {
            setTabOrder(previous, w);
            previous = w;
        }
    });
    NewCondBtn->adjustSize();
    NewCondBtn->setGeometry(newCond.x(), newCond.y(), NewCondBtn->sizeHint().width(), NewCondBtnHeight);
    right = std::max(right, newCond.x() + NewCondBtn->width());
    // At least as wide as the viewport, and wider when the rightmost control plus FillMargin needs
    // it, which is what gives the horizontal bar something to scroll.
    const int canvasWidth = std::max(width, right + FillMargin);
    m_canvas->resize(canvasWidth, std::max(viewport()->height(), newCond.y() + NewCondBtnHeight + 10));
    PanelPersistData->setGeometry(0, 0, width, 25);
    // The save button spans x 2 to 21, so the list starts at 24. In a viewport 320 wide its width
    // is 320 - 21 - 3 - 4 = 292, which leaves 4 pixels at the right; a narrow panel still gives it
    // 60.
    if (m_comboListFilters)
        m_comboListFilters->setGeometry(BtnSaveFilter->geometry().right() + 3, 2,
                                        std::max(60, width - BtnSaveFilter->geometry().right() - 3 - 4), 21);
    // The connecting lines are drawn from node positions that have just changed.
    m_canvas->update();
    m_rebuilding = false;
}

// --- Searches of the value editors ---

void TQNDBFilterPanel::runSearch(const QString &editorName)
{
    // Runs the search set for one editor. The settings are checked first and the designer after
    // them, and each gap is told to the user by its own message. Other editor types have no search
    // and return silently.
    auto *edit = qobject_cast<TQNComboBoxEdit *>(controlOf(editorName));
    if (!edit)
        return;
    const TQNSearchProperties p = edit->searchProperties();
    auto info = [](const char *text) { MensagemDlg(QString::fromUtf8(text), mtInformation, mbOK, 0, mbOK); };
    QString value;
    bool chosen = false;
    switch (p.FieldTypeEditor) {
    case tfeFormSearchSystem:
        if (p.SearchSystemFormName.isEmpty())
            return info("Não foi definida a consulta do sistema para esta condição !");
        if (p.SearchFieldSelect.isEmpty())
            return info("Não foi definido campo p/seleção da consulta do sistema para esta condição !");
        if (!m_searchDesigner)
            return info("Filtro não está associado ao gerenciador de consultas. Não é possível executar a "
                        "operação !");
        chosen = m_searchDesigner->ExecuteSearchSystemDialog(p.SearchID, p.FieldEditListFormat, p.SearchParams,
                                                             p.SearchFieldSelect, value);
        break;
    case tfeFormSearchData:
        if (p.SearchDataName.isEmpty())
            return info("Não foi definida a consulta de dados para esta condição !");
        if (p.SearchFieldSelect.isEmpty())
            return info("Não foi definido campo p/seleção da consulta de dados para esta condição !");
        if (!m_searchDesigner)
            return info("Filtro não está associado ao Gerenciador de Consultas. Não é possível executar a "
                        "operação !");
        chosen = m_searchDesigner->ExecuteSearchDialog(p.SearchID, p.FieldEditListFormat, p.SearchFieldSelect, value);
        break;
    case tfeFormSearchListValuesSelect:
        if (p.SearchListValuesName.isEmpty())
            return info("Não foi definida a lista de valores para esta condição !");
        if (!m_searchDesigner)
            return info("Filtro não está associado ao gerenciador de Consultas. Não é possível executar a "
                        "operação !");
        // A value list has a single result, so no selection field is asked for, unlike the two
        // searches above.
        chosen = m_searchDesigner->ExecuteListValuesDialog(p.SearchID, p.FieldEditListFormat, value);
        break;
    default:
        return;
    }
    // A cancelled dialog leaves the typed text alone.
    if (chosen)
        edit->setText(value);
}

// Opens the settings of the active row, starting from those of its first number, text or list
// editor. Cancelling changes nothing.
void TQNDBFilterPanel::EditorTypeClick()
{
    TFilterControl *row = activeButton();
    if (!row || row == &m_model.MainButton())
        return;
    const TFilterControl *first = nullptr;
    for (const auto &c : row->Components)
        if (!first
            && (c->Class == TFilterControlClass::Number || c->Class == TFilterControlClass::ComboBoxEdit
                || c->Class == TFilterControlClass::DBComboBox))
            first = c.get();
    if (!first)
        return; // a group, a date row or a row without values has no settings
    TQNSearchProperties p = first->SearchProperties;
    TFQNDBFilterPanelFieldTypeEdit dialog(this);
    dialog.setDbFilterSQL(this);
    dialog.LoadFrom(p, m_model);
    if (dialog.exec() == QDialog::Accepted) {
        dialog.StoreInto(p, m_model);
        // BuildValueEditors(), reached through RefreshRowEditors(), picks the settings up from
        // here and clears them when it is done, so they have to be set just before.
        m_searchPropTemp = p;
        RefreshRowEditors(*row);
    }
}

// --- The field editor and the WHERE text ---

void TQNDBFilterPanel::EditFieldsFilterPanel()
{
    // Lets the user edit the field records, then starts afresh, whatever way the dialog was
    // closed: rows may refer to records that have changed or gone.
    if (!m_dataSet) {
        MensagemDlg(QStringLiteral("DataSet não atribuido ao Filtro !"), mtError, mbOK, 0, mbOK);
        return;
    }
    {
        TFQNDBFilterPanelEdit editor(this, window());
        editor.exec();
    }
    if (m_sortPanel)
        m_sortPanel->LoadFieldsListBox();
    ClearAllClick();
    // Makes buildFieldsMenu() read the records again; otherwise the menu would go on offering the
    // old fields.
    m_fieldsMenu.clear();
    enableRoot();
    selectNoFilter();
}

// Gives a heading, a line of 56 dashes and the text, once for the filter and again for the order
// if there is a sort panel.
QStringList TQNDBFilterPanel::WhereLines()
{
    QStringList lines{ QStringLiteral("Filtro->"), QString(56, u'-'), Filter() };
    if (m_sortPanel)
        lines << QStringLiteral("Ordenação->") << QString(56, u'-') << m_sortPanel->Sort();
    return lines;
}

void TQNDBFilterPanel::ShowWhereSQL()
{
    const QStringList lines = WhereLines();
    TFQNDBFilterPanelShowWhere form(window());
    form.setLines(lines);
    form.exec();
}

// --- Saved filters ---

QString TQNDBFilterPanel::filterFormName() const
{
    // The name is part of the keys for settings and saved filters and comes from the top-level
    // window, so it changes if the panel is moved to another form or the form is renamed.
    const QWidget *form = window();
    const bool searchView = form && QLatin1StringView(form->metaObject()->className()) == "TFQNSearchDialogExView";
    return FilterFormName(form ? form->objectName() : QString(), searchView);
}

// The list is made on first need, so the other methods test m_comboListFilters for null. The
// rebuild at the end gives it its place beside the save button.
void TQNDBFilterPanel::CreateComboListFilters()
{
    if (m_comboListFilters)
        return;
    m_comboListFilters = new TQNDBComboBox(PanelPersistData);
    m_comboListFilters->setObjectName(QStringLiteral("ComboListFilters"));
    m_comboListFilters->setEditable(false);
    m_comboListFilters->show();
    // activated comes from a user's choice only. Code that selects an entry with setCurrentIndex()
    // must load the filter itself.
    connect(m_comboListFilters, &QComboBox::activated, this,
            [this] { guarded([this] { ComboListFiltersCloseUp(); }); });
    rebuildControls();
}

void TQNDBFilterPanel::ResetComboListFilters()
{
    CreateComboListFilters();
    m_comboListFilters->setFont(courierNew9());
    m_comboListFilters->clear();
}

void TQNDBFilterPanel::selectNoFilter()
{
    if (m_comboListFilters)
        m_comboListFilters->setCurrentIndex(-1);
}

// The filter store takes precedence over the callback. Either has to attach a TFilterSave to each
// entry, as the methods below read the filter's ID from the item data.
void TQNDBFilterPanel::fillListFilters()
{
    if (m_filterData)
        m_filterData->GetListFilters(this, filterFormName(), objectName(), m_comboListFilters);
    else if (m_onGetListFilters)
        m_onGetListFilters(this, m_comboListFilters);
}

// Fills the list of saved filters and the designer's search lists, then loads the filter used
// last. That load comes at the end because it needs the filled list.
bool TQNDBFilterPanel::InitializeFilter()
{
    ResetComboListFilters();
    fillListFilters();
    selectNoFilter();
    if (m_searchDesigner) {
        // Filled afresh, so a second call lists each entry once.
        m_model.formsSearchSystem().clear();
        m_model.formsSearchData().clear();
        m_model.formsSearchListValues().clear();
        // Splits a line into ID, name and title and pads it to three parts, so that a short line
        // can be indexed: "7;Customers" gives an empty title.
        auto fields = [](const QString &line) {
            QStringList f = line.split(u';');
            while (f.size() < 3)
                f.append(QString());
            return f;
        };
        for (const QString &line : m_searchDesigner->GetListSearchSystem()) {
            const QStringList f = fields(line);
            // The record begins with the name while the line begins with the ID, hence the swapped
            // indexes.
            m_model.formsSearchSystem().append({ f[1], f[0], f[2] });
        }
        for (const QString &line : m_searchDesigner->GetListSearchData()) {
            const QStringList f = fields(line);
            m_model.formsSearchData().append({ f[1], f[0], f[2] });
        }
        for (const QString &line : m_searchDesigner->GetListSearchListValues()) {
            const QStringList f = fields(line);
            m_model.formsSearchListValues().append({ f[1], f[0], f[2] });
        }
    }
    LoadLastFilterFromRegistry();
    return true;
}

void TQNDBFilterPanel::LoadLastFilterFromRegistry()
{
    QSettings settings;
    const QString last
        = settings.value(RegistryPanelKey(filterFormName(), objectName()) + QStringLiteral("/LastFilter")).toString();
    if (last.isEmpty() || !m_comboListFilters)
        return;
    // The whole name has to match, but not its case. A filter that was removed or renamed since is
    // not found, and the panel then stays without a selection.
    const int index = m_comboListFilters->findText(last, Qt::MatchFixedString);
    if (index < 0)
        return;
    // The entry is selected before loading, since ReadEditorTextFromRegistry() looks under the
    // selected filter's ID.
    m_comboListFilters->setCurrentIndex(index);
    ForceOnClosupComboFilter();
}

// Loads the selected entry as though the user had picked it. Without field records no filter can
// be shown, so the selection is dropped instead.
void TQNDBFilterPanel::ForceOnClosupComboFilter()
{
    if (!m_comboListFilters)
        return;
    if (m_model.fieldsFilter().isEmpty()) {
        selectNoFilter();
        return;
    }
    m_comboListFilters->setCurrentIndex(
        m_comboListFilters->findText(m_comboListFilters->currentText(), Qt::MatchFixedString));
    ComboListFiltersCloseUp();
}

// The store supplies the filter and the order under the same ID. Without a store, loading is
// entirely the callback's task.
void TQNDBFilterPanel::loadSelectedFilter(int id)
{
    if (m_filterData) {
        LoadFilterFromStr(m_filterData->LoadFilterStr(id));
        if (m_sortPanel)
            m_sortPanel->LoadSortFromStr(m_filterData->LoadSortStr(id));
    } else if (m_onLoadFilter) {
        m_onLoadFilter(this, id);
    }
}

void TQNDBFilterPanel::ComboListFiltersCloseUp()
{
    // With nothing selected there is no ID to load.
    if (!m_comboListFilters || m_comboListFilters->currentIndex() < 0)
        return;
    loadSelectedFilter(m_comboListFilters->currentData().value<TFilterSave>().FilterID);
    HookLastEditorExit();
}

// Moves the selection without loading the filter. An unknown ID leaves the selection as it was.
void TQNDBFilterPanel::SelectFilterById(int id)
{
    if (!m_comboListFilters)
        return;
    for (int i = 0; i < m_comboListFilters->count(); ++i) {
        if (m_comboListFilters->itemData(i).value<TFilterSave>().FilterID == id) {
            m_comboListFilters->setCurrentIndex(i);
            return;
        }
    }
}

QString TQNDBFilterPanel::GetFilterNameSelected() const
{
    return m_comboListFilters && m_comboListFilters->currentIndex() >= 0 ? m_comboListFilters->currentText()
                                                                         : QString();
}

// Called before an operation on saved filters. It throws when no store is set or when the store's
// event refuses, in which case the event's own text becomes the message.
void TQNDBFilterPanel::checkFilterStore()
{
    if (!m_filterData)
        throw Exception(QStringLiteral("Propriedade FilterData não foi configurada."));
    if (const auto &allowEvent = m_filterData->onAllowStartTransaction()) {
        bool allow = true;
        QString error;
        allowEvent(allow, error, this);
        if (!allow)
            throw Exception(error);
    }
}

// The tags come from the table in the constructor. Showing the texts, 6 and 7, needs no store, so
// those two skip checkFilterStore().
void TQNDBFilterPanel::SaveFilterMenuClick(int tag)
{
    const bool selected = m_comboListFilters && m_comboListFilters->currentIndex() >= 0;
    auto needSelection = [&]() {
        if (selected)
            return true;
        MensagemDlg(QStringLiteral("Selecione o Filtro !"), mtWarning, mbOK, 0, mbOK);
        return false;
    };
    switch (tag) {
    case 0:
        checkFilterStore();
        // Saving without a selected filter has nothing to overwrite and becomes a save under a new
        // name.
        ExecuteSaveFilterOperation(this, selected ? topSave : topSaveAs, QString());
        break;
    case 1:
        checkFilterStore();
        ExecuteSaveFilterOperation(this, topSaveAs, QString());
        break;
    case 3:
        checkFilterStore();
        if (needSelection())
            ExecuteSaveFilterOperation(this, topRemove, QString());
        break;
    case 4:
        checkFilterStore();
        if (needSelection())
            ExecuteSaveFilterOperation(this, topRename, QString());
        break;
    case 6:
        ShowWhereSQL();
        break;
    case 7: {
        const QString text = GetFilterObjectStr();
        TFQNDBFilterPanelShowWhere form(window());
        form.setWindowTitle(QStringLiteral("Código Componente ->"));
        form.setLines(text.split(QStringLiteral("\r\n")));
        form.exec();
        break;
    }
    case 8:
        checkFilterStore();
        ClearAllClick();
        selectNoFilter();
        break;
    default:
        break;
    }
}

void TQNDBFilterPanel::removeFilterMemory(int id, const QString &name)
{
    QSettings settings;
    // Removing the key takes the entries below it along, so the remembered texts of all editors of
    // this filter go at once.
    settings.remove(RegistryEditorsKey(filterFormName(), objectName(), id));
    const QString lastKey = RegistryPanelKey(filterFormName(), objectName()) + QStringLiteral("/LastFilter");
    // The last filter is forgotten only if it is the removed one, compared without regard to case.
    if (settings.value(lastKey).toString().compare(name, Qt::CaseInsensitive) == 0)
        settings.remove(lastKey);
}

// Carries out the operation through the store or the callback, which report back in saved and id.
// If nothing was saved, tree and selection stay untouched. Otherwise the list is filled again and
// the filter with the returned ID is loaded; an ID of -1 means there is none to show.
void TQNDBFilterPanel::ExecuteSaveFilterOperation(QObject *sender, TOperationSaveFilter operation,
                                                  const QString &filterName)
{
    CreateComboListFilters();
    bool saved = false;
    int id = -1;
    // Taken before the call, since the operation gets the list box and may change it, while
    // removeFilterMemory() needs the ID and name of the filter that was removed.
    const TFilterSave before = m_comboListFilters->currentIndex() >= 0
        ? m_comboListFilters->currentData().value<TFilterSave>()
        : TFilterSave{};
    if (m_filterData) {
        const QString filterText = GetFilterObjectStr();
        const QString sortText = m_sortPanel ? m_sortPanel->GetSortObjectStr() : QString();
        const QWidget *form = window();
        m_filterData->SaveFilter(filterFormName(), form ? form->windowTitle() : QString(), objectName(), operation,
                                 m_comboListFilters, saved, id, filterText, sortText, filterName);
    } else if (m_onClickButtonSaveFilter) {
        m_onClickButtonSaveFilter(sender, operation, m_comboListFilters, saved, id);
    }
    if (!saved)
        return;
    if (operation == topRemove)
        removeFilterMemory(before.FilterID, before.FilterName);
    ResetComboListFilters();
    ClearAllClick();
    selectNoFilter();
    fillListFilters();
    // Filling the empty list selects its first entry, so the selection is cleared a second time.
    selectNoFilter();
    if (id != -1) {
        // Selection comes before loading, because remembered editor texts are looked up by the
        // selected filter.
        SelectFilterById(id);
        loadSelectedFilter(id);
    }
}

// Starts building a filter by code: this call first, then AddNewFieldOnFilter() for each
// condition, then SaveNewFilter(). The other two throw without it.
bool TQNDBFilterPanel::CreateNewFilter()
{
    checkFilterStore();
    ClearAllClick();
    selectNoFilter();
    m_creatingNewFilter = true;
    return true;
}

// Adds a condition at the top level, whatever button is active. An unknown field name leaves the
// row on the first field offered.
void TQNDBFilterPanel::AddNewFieldOnFilter(const QString &fieldName, TLogicalType logicalType,
                                           const TQNSearchProperties *)
{
    if (!m_creatingNewFilter)
        throw Exception(
            QStringLiteral("Execute o método CreateNewFilter antes de adicionar os campos ao novo filtro."));
    TFilterControl &button = addRowButton(m_model.MainButton());
    // The row is already in the tree at this point, so its widgets have to be made even if a later
    // step throws.
    struct Finally
    {
        TQNDBFilterPanel *panel;
        ~Finally() { panel->rebuildControls(); }
    } finally{ this };
    buildFieldsMenu();
    addConditionControls(button);
    TFilterControl *field = button.Component(1);
    if (const TFieldFilter *record = m_model.FindFieldFilterByName(fieldName)) {
        field->Caption = record->DisplayLabel;
        field->FieldNameSql = record->FieldNameSQL;
    }
    if (m_fieldsMenu.contains(field->Caption)) {
        m_tmpLbl = field->Name;
        BuildValueEditors(field->Caption);
    }
    const QString logic = m_model.GetLogicCaption(LogicalTypeKey(logicalType));
    // The comparison must come after the field, as choosing a field sets the comparison back to
    // the first entry.
    m_tmpLbl = button.Component(2)->Name;
    BuildValueEditors(logic);
}

void TQNDBFilterPanel::SaveNewFilter(const QString &filterName)
{
    if (!m_creatingNewFilter)
        throw Exception(QStringLiteral("Execute o método CreateNewFilter e adicione os campos salvar filtro."));
    // Uses the name given here and no dialog for it.
    ExecuteSaveFilterOperation(this, topSaveAsWithoutAsking, filterName);
}

// Adds a row as NewConditionClick() does, then sets field, comparison and value in that order,
// because each step replaces what the next one works on.
void TQNDBFilterPanel::AddCustomCondition(const QString &fieldName, const QString &logicOperator, const QString &value)
{
    // NewConditionClick() may return without adding a row; with the name cleared, the lookup below
    // then finds nothing instead of an earlier row.
    m_lastAddedRow.clear();
    NewConditionClick();
    TFilterControl *row = node(m_lastAddedRow);
    if (!row)
        return;
    const QString rowName = row->Name;
    // The field.
    const Field *field = nullptr;
    if (m_dataSet)
        for (const Field *f : m_dataSet->fields())
            if (f->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0) {
                field = f;
                break;
            }
    // The menu lists display labels, so the field found by name is matched by its label.
    if (field && m_fieldsMenu.contains(field->displayLabel())) {
        m_tmpLbl = row->Component(1)->Name;
        BuildValueEditors(field->displayLabel());
    } else if (!field) {
        // No such field: the row shows none and has no values.
        row->Component(1)->Caption.clear();
        // Keeps the check box and the two labels and drops the value editors from component 3 on.
        if (row->Components.size() > 3)
            row->Components.erase(row->Components.begin() + 3, row->Components.end());
        rebuildControls();
        return;
    }
    row = node(rowName);
    // The comparison.
    const int index = m_model.logicList().GetIndexOfName(logicOperator);
    if (index >= 0) {
        m_tmpLbl = row->Component(2)->Name;
        BuildValueEditors(m_model.logicList().GetValueFromIndex(index));
        // Fetched again by name after each rebuild of the editors rather than relying on the old
        // pointer.
        row = node(rowName);
    }
    // A comparison that takes no value leaves just the three leading controls, so the value is
    // ignored.
    if (row->Components.size() <= 3)
        return;
    // The value.
    const bool between = logicOperator.compare(QStringLiteral("Between"), Qt::CaseInsensitive) == 0;
    // For "Between" the value holds both limits separated by blanks: "10 20" gives 10 and 20. With
    // one word the second limit is empty, which the number and date readers reject with an
    // exception.
    const QStringList words = value.split(u' ', Qt::SkipEmptyParts);
    QWidget *first = controlOf(*row->Component(3));
    QWidget *second = row->Component(5) ? controlOf(*row->Component(5)) : nullptr;
    auto number = [](const QString &text) {
        bool ok = false;
        const double v = parseNumber(text, ok);
        if (!ok)
            throw Exception(QStringLiteral("'") + text + QStringLiteral("' não é um número válido"));
        return v;
    };
    auto date = [this](const QString &text) {
        const QDateTime dt = QDateTime::fromString(text.trimmed(), m_model.dateFormat());
        const QDate d = dt.isValid() ? dt.date() : QDate::fromString(text.trimmed(), m_model.dateFormat());
        if (!d.isValid())
            throw Exception(QStringLiteral("'") + text + QStringLiteral("' não é uma data válida"));
        return d;
    };
    if (auto *edit = qobject_cast<TQNComboBoxEdit *>(first)) {
        edit->setText(value);
        edit->setFocus();
    } else if (auto *n1 = qobject_cast<TQNNumber *>(first)) {
        if (!between) {
            n1->setValue(number(value));
        } else {
            n1->setValue(number(words.value(0)));
            if (auto *n2 = qobject_cast<TQNNumber *>(second))
                n2->setValue(number(words.value(1)));
        }
        n1->setFocus();
    } else if (auto *d1 = qobject_cast<TQNDateEdit *>(first)) {
        if (!between) {
            d1->setDate(date(value));
        } else {
            d1->setDate(date(words.value(0)));
            if (auto *d2 = qobject_cast<TQNDateEdit *>(second))
                d2->setDate(date(words.value(1)));
        }
    }
    // The values were set in the widgets, so the nodes still need them.
    syncValues();
}

// Moves the focus to the root, so that an editor being typed in loses it. The click runs at once
// and within the flag, which keeps RowButtonClick() from opening the menu.
void TQNDBFilterPanel::RefreshFilter()
{
    m_inRefreshFilter = true;
    MainButton->setFocus();
    MainButton->click();
    m_inRefreshFilter = false;
}

// Takes the first widget in tree order that accepts Tab, which passes over buttons, labels and
// check boxes, as they take focus by click only. Without value editors the button for a new
// condition is used.
void TQNDBFilterPanel::SetFocusFirstEdit()
{
    QWidget *target = nullptr;
    bool afterRoot = false;
    walkTree(m_model.MainButton(), [&](TFilterControl &c) {
        QWidget *w = controlOf(c);
        if (target || !w)
            return;
        if (w->focusPolicy() & Qt::TabFocus)
            target = w;
        afterRoot = true;
    });
    Q_UNUSED(afterRoot);
    if (!target)
        target = NewCondBtn;
    ensureWidgetVisible(target);
    if (target->isEnabled())
        target->setFocus();
}

// Texts are kept per filter ID and node name, so without a selected filter the answer is empty.
QString TQNDBFilterPanel::ReadEditorTextFromRegistry(const QString &componentName) const
{
    if (!m_comboListFilters || m_comboListFilters->currentIndex() < 0)
        return {};
    const int id = m_comboListFilters->currentData().value<TFilterSave>().FilterID;
    QSettings settings;
    return settings.value(RegistryEditorsKey(filterFormName(), objectName(), id) + u'/' + componentName).toString();
}

// Remembers the selected filter's name and the content of its editors; an unsaved filter has no ID
// and is not remembered. Dates are written in the model's format.
void TQNDBFilterPanel::SaveLastFilterToRegistry()
{
    if (!m_comboListFilters || m_comboListFilters->currentIndex() < 0)
        return;
    syncValues();
    const TFilterSave selected = m_comboListFilters->currentData().value<TFilterSave>();
    QSettings settings;
    settings.setValue(RegistryPanelKey(filterFormName(), objectName()) + QStringLiteral("/LastFilter"),
                      m_comboListFilters->currentText());
    const QString editors = RegistryEditorsKey(filterFormName(), objectName(), selected.FilterID);
    walkTree(m_model.MainButton(), [&](TFilterControl &c) {
        if (c.IsValueEditor() && controlOf(c))
            settings.setValue(editors + u'/' + c.Name,
                              c.Class == TFilterControlClass::DateEdit ? c.Date.toString(m_model.dateFormat())
                                                                       : c.Text);
    });
    // When the user has left the panel, this sends the focus on to the chosen control. That second
    // change starts outside the panel, so panelFocusChanged() does not save again.
    if (m_nextControlOnExit && m_nextControlOnExit->isEnabled() && m_nextControlOnExit->isVisible())
        m_nextControlOnExit->setFocus();
}

void TQNDBFilterPanel::panelFocusChanged(QWidget *old, QWidget *now)
{
    // A null target means the application lost the focus, which is no exit either, and moves
    // between the panel's own children are ignored.
    auto inside = [this](QWidget *w) { return w && (w == this || isAncestorOf(w)); };
    // Menus of the panel take the focus for a moment: that is no exit.
    if (inside(old) && now && !inside(now) && !qobject_cast<QMenu *>(now))
        SaveLastFilterToRegistry();
}

QString TQNDBFilterPanel::GetFilterObjectStr()
{
    // The text to store must hold what is typed now, so the nodes are updated first.
    syncValues();
    return m_model.GetFilterObjectStr();
}

// An empty text counts as success and leaves the tree as it is. After a load the root is active
// and the focus goes to the first editor.
bool TQNDBFilterPanel::LoadFilterFromStr(const QString &value)
{
    if (value.isEmpty())
        return true;
    // Saves the typed values in the nodes, from which the widgets are made again if loading fails.
    syncValues();
    // Widgets are matched by name and keep their contents, so loading a filter whose node names
    // are already present would go on showing the old values.
    dropControls();
    bool loaded = false;
    try {
        loaded = m_model.LoadFilterFromStr(value);
    } catch (...) {
        rebuildControls();
        throw;
    }
    m_activeBtn = m_model.MainButton().Name;
    rebuildControls();
    HookLastEditorExit();
    SetFocusFirstEdit();
    return loaded;
}
