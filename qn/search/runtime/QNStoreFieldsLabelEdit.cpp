/*
 * Builds the dialog in which dictionary captions are searched, edited and exchanged with the
 * fields of the datasets. The grid shows the dictionary object itself through a data source and a
 * model, so RefreshRows, which reopens that object, replaces what the grid shows. A character
 * typed in the grid is carried by eventFilter into the search box; when editing there finishes,
 * RefreshRows runs and gives the focus back to the grid. Captions edited in the grid are committed
 * as their rows are posted.
 */
#include "qn/search/runtime/QNStoreFieldsLabelEdit.h"

#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/search/runtime/QNStoreFieldsLabelCDS.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The characters that start a search from the grid.
bool startsSearch(QChar ch)
{
    // Letters count only within ASCII: "c" starts a search, "ç" does not and is left to the grid.
    return ch.isDigit() || (ch.unicode() < 128 && ch.isLetter())
        || u"!@#$%^&*()_+/\\|[]{}:;<>.0123456789="_s.contains(ch);
}

// The name column: shown on silver, never edited.
class ReadOnlyColumn : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Without an editor the view cannot start editing this column, whichever trigger is used; the
    // caption column keeps the default delegate.
    QWidget *createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return nullptr;
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Set after the base call, which fills the option from the model and would overwrite a
        // brush set earlier.
        option->backgroundBrush = QColor(Qt::lightGray);
    }
};

} // namespace

// The widgets are created without a parent and get one from the layouts below. dsDicFields must
// stay declared before GDicFieldsModel, since members are initialised in declaration order and the
// model takes the source.
TFQNStoreFieldsLabelEdit::TFQNStoreFieldsLabelEdit(TQNStoreFieldsLabelCDS &storeLbls, QList<DataSet *> listDatasets,
                                                   QWidget *parent)
    : QDialog(parent)
    , StoreLbls(storeLbls)
    , ListDatasets(std::move(listDatasets))
    , edPesquisa(new QLineEdit)
    , GDicFields(new QTableView)
    , chNaoAlterados(new QCheckBox(u"Somente não alterados"_s))
    , dsDicFields(new DataSource(&storeLbls, this))
    , GDicFieldsModel(new DataSetModel(dsDicFields, this))
{
    setObjectName(u"FQNStoreFieldsLabelEdit"_s);
    setWindowTitle(u"Edit Rótulos Campos"_s);
    resize(577, 415);

    edPesquisa->setObjectName(u"edPesquisa"_s);
    GDicFields->setObjectName(u"GDicFields"_s);
    chNaoAlterados->setObjectName(u"chNaoAlterados"_s);

    GDicFieldsModel->setColumns(
        { { u"FIELDNAME"_s, u"Nome Campo"_s, 283, true }, { u"DISPLAYLABEL"_s, u"Rótulo Campo"_s, 266, true } });
    GDicFields->setItemDelegateForColumn(0, new ReadOnlyColumn(GDicFields));
    GDicFields->setModel(GDicFieldsModel);
    // Has to follow setModel, which gives the view a new selection model.
    GDicFieldsModel->linkSelectionModel(GDicFields->selectionModel());
    GDicFields->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    GDicFields->setColumnWidth(0, 283);
    GDicFields->setColumnWidth(1, 266);
    GDicFields->verticalHeader()->hide();
    GDicFields->setSelectionBehavior(QAbstractItemView::SelectRows);
    GDicFields->setSelectionMode(QAbstractItemView::SingleSelection);
    // Plain typing is no edit trigger here, which leaves those keys to eventFilter for the search.
    GDicFields->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    GDicFields->installEventFilter(this);
    connect(GDicFieldsModel, &DataSetModel::operationFailed, this, [](const QString &message) {
        QNMessageDlg::MensagemDlg(message, QNMessageDlg::mtInformation, QNMessageDlg::mbOK, 0, QNMessageDlg::mbOK);
    });
    // A caption typed in the grid is kept as soon as its row is stored.
    connect(&storeLbls, &DataSet::afterPost, this, [this] {
        // ReadFields commits after each post itself, so m_reading keeps its rows from being
        // committed twice. Posts made while the dialog is not visible are left to whoever makes
        // them.
        if (isVisible() && !m_reading)
            StoreLbls.Commit();
    });

    auto *page = new QWidget;
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(edPesquisa);
    pageLayout->addWidget(GDicFields, 1);
    auto *pages = new QTabWidget;
    pages->setObjectName(u"pgDicFields"_s);
    pages->addTab(page, u"Campos"_s);

    auto *btnLerCampos = new QPushButton(u"Ler Campos"_s);
    btnLerCampos->setObjectName(u"btnLerCampos"_s);
    auto *btnAtribuirRotulos = new QPushButton(u"Atribuir Rótulos"_s);
    btnAtribuirRotulos->setObjectName(u"btnAtribuirRotulos"_s);
    auto *btnFechar = new QPushButton(u"Fechar"_s);
    btnFechar->setObjectName(u"btnFechar"_s);
    // Buttons in a QDialog are auto-default; left so, Enter in the search box would also press one
    // of them.
    for (QPushButton *button : { btnLerCampos, btnAtribuirRotulos, btnFechar })
        button->setAutoDefault(false);
    auto *strip = new QHBoxLayout;
    strip->addWidget(chNaoAlterados);
    strip->addStretch();
    strip->addWidget(btnLerCampos);
    strip->addWidget(btnAtribuirRotulos);
    strip->addWidget(btnFechar);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addLayout(strip);

    connect(btnLerCampos, &QPushButton::clicked, this, &TFQNStoreFieldsLabelEdit::readFields);
    connect(btnAtribuirRotulos, &QPushButton::clicked, this, &TFQNStoreFieldsLabelEdit::applyLabels);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::close);
    // clicked is emitted for the user's action and not for setChecked, so code that ticks the box
    // has to call RefreshRows itself, as the end of this constructor and readFields do.
    connect(chNaoAlterados, &QCheckBox::clicked, this, &TFQNStoreFieldsLabelEdit::RefreshRows);
    connect(edPesquisa, &QLineEdit::editingFinished, this, &TFQNStoreFieldsLabelEdit::RefreshRows);

    chNaoAlterados->setChecked(true);
    RefreshRows();
}

void TFQNStoreFieldsLabelEdit::RefreshRows()
{
    try {
        // Comes first because OpenDataSet closes the dataset straight away, whatever state its
        // current row is in.
        StoreLbls.checkBrowseMode();
        StoreLbls.OpenDataSet(StoreLbls, edPesquisa->text(), chNaoAlterados->isChecked());
    } catch (const Exception &error) {
        QNMessageDlg::MensagemDlg(error, QNMessageDlg::mtError, QNMessageDlg::mbOK, 0, QNMessageDlg::mbOK);
    }
    // Done after a failure too, so the next character typed starts a new search through
    // eventFilter.
    GDicFields->setFocus();
}

void TFQNStoreFieldsLabelEdit::readFields()
{
    try {
        StoreLbls.checkBrowseMode();
        // Cleared on the normal path and in the handler; if it stayed set, captions edited in the
        // grid would no longer be committed.
        m_reading = true;
        const int added = StoreLbls.ReadFields(ListDatasets);
        m_reading = false;
        if (added > 0) {
            // Lists the rows whose caption still equals their name, within the current search
            // text. A field read with a different display label is in the table but not among
            // them.
            chNaoAlterados->setChecked(true);
            RefreshRows();
        }
    } catch (const Exception &error) {
        m_reading = false;
        QNMessageDlg::MensagemDlg(error, QNMessageDlg::mtInformation, QNMessageDlg::mbOK, 0, QNMessageDlg::mbOK);
    }
}

void TFQNStoreFieldsLabelEdit::applyLabels()
{
    try {
        StoreLbls.checkBrowseMode();
        // ApplyLabels asks the table and not the grid, so rows hidden by the search or the check
        // box are applied as well.
        StoreLbls.ApplyLabels(ListDatasets);
    } catch (const Exception &error) {
        QNMessageDlg::MensagemDlg(error, QNMessageDlg::mtInformation, QNMessageDlg::mbOK, 0, QNMessageDlg::mbOK);
    }
}

bool TFQNStoreFieldsLabelEdit::eventFilter(QObject *watched, QEvent *event)
{
    // While a row is being edited the keys keep their usual meaning, so Space and Backspace do not
    // search or reopen the dataset.
    if (watched != GDicFields || event->type() != QEvent::KeyPress || StoreLbls.isEditing())
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Shift is not tested, since capitals and many of the search marks need it.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return QDialog::eventFilter(watched, event);
    switch (key->key()) {
    case Qt::Key_Backspace:
        edPesquisa->clear();
        RefreshRows();
        return true;
    case Qt::Key_Space: {
        const QModelIndex current = GDicFields->currentIndex();
        // Opens the caption cell whichever column is current, as the name column has no editor.
        // The key is consumed even without a current row.
        if (current.isValid())
            GDicFields->edit(GDicFieldsModel->index(current.row(), 1));
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Consumed, so neither the view nor the dialog acts on Enter.
        return true;
    default:
        break;
    }
    const QString text = key->text();
    if (text.size() == 1 && startsSearch(text.front())) {
        edPesquisa->setText(text);
        edPesquisa->setCursorPosition(int(text.size()));
        edPesquisa->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
