/*
 * Lets the user pick a node's text from a tree by typing part of it. Typing just raises
 * m_localizar; a half-second timer notices the flag and refills the list from the tree's visible
 * nodes, so a burst of keys costs one search. The event filter leads the keyboard from the edit to
 * the list, and Confirm() accepts the dialog once a row is selected. The caller gets a text, not a
 * node, so two nodes with equal texts can't be told apart.
 */
#include "qn/controls/visual/QNSearchcxTreeList.h"

#include "qn/messagebox/QNMessageDlg.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

TFQNSearchcxTreeList::TFQNSearchcxTreeList(QWidget *parent)
    : QDialog(parent)
    , m_edit(new QLineEdit(this))
    , m_list(new QListWidget(this))
    , m_ok(new QPushButton(QStringLiteral("OK"), this))
    , m_cancel(new QPushButton(QStringLiteral("Cancela"), this))
    , m_timer(new QTimer(this))
{
    setWindowTitle(QStringLiteral("Localizar"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(606, 317);
    m_edit->setObjectName(QStringLiteral("edTexto"));
    m_edit->setGeometry(6, 4, 665, 21);
    QFont editFont(QStringLiteral("Courier New"));
    editFont.setPixelSize(12);
    m_edit->setFont(editFont);
    m_list->setObjectName(QStringLiteral("ListaLocalizada"));
    m_list->setGeometry(4, 37, 598, 244);
    QFont listFont(QStringLiteral("Tahoma"));
    listFont.setPixelSize(12);
    m_list->setFont(listFont);
    m_ok->setObjectName(QStringLiteral("bOk"));
    m_ok->setGeometry(444, 287, 75, 25);
    // With auto-default off on both buttons, the dialog doesn't turn Return into a button click;
    // the event filter decides what Return does.
    m_ok->setAutoDefault(false);
    m_cancel->setObjectName(QStringLiteral("bCancela"));
    m_cancel->setGeometry(524, 287, 75, 25);
    m_cancel->setAutoDefault(false);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(500);

    connect(m_edit, &QLineEdit::textChanged, this, [this] { m_localizar = true; });
    connect(m_list, &QListWidget::itemDoubleClicked, this, &TFQNSearchcxTreeList::Confirm);
    connect(m_ok, &QPushButton::clicked, this, &TFQNSearchcxTreeList::Confirm);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_timer, &QTimer::timeout, this, &TFQNSearchcxTreeList::Timer1Timer);
    m_edit->installEventFilter(this);
    m_list->installEventFilter(this);
    m_timer->start();
}

// Walks with indexBelow(), so children of a collapsed node are not found. A tree without a model,
// or an empty text, gives an empty list; "an" finds both "Banco" and "ANA", as both sides are
// upper-cased.
QStringList TFQNSearchcxTreeList::Matches(const QTreeView &tree, const QString &text)
{
    QStringList found;
    const QAbstractItemModel *model = tree.model();
    if (!model || text.isEmpty())
        return found;
    const QString wanted = text.toUpper();
    // The visible nodes in display order: each one's next is the node below it.
    for (QModelIndex index = model->index(0, 0, tree.rootIndex()); index.isValid(); index = tree.indexBelow(index)) {
        const QString nodeText = index.siblingAtColumn(0).data(Qt::DisplayRole).toString();
        if (nodeText.toUpper().contains(wanted))
            found << nodeText;
    }
    return found;
}

void TFQNSearchcxTreeList::Timer1Timer()
{
    // Stopped during the search, so the next 500 ms count from its end.
    m_timer->stop();
    if (m_localizar) {
        m_list->clear();
        // m_tree turns null when the tree is destroyed; the list then stays empty.
        if (m_tree)
            m_list->addItems(Matches(*m_tree, m_edit->text()));
        m_localizar = false;
    }
    m_timer->start();
}

QString TFQNSearchcxTreeList::SelectedText() const
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void TFQNSearchcxTreeList::Confirm()
{
    if (m_list->selectedItems().isEmpty()) {
        QNMessageDlg::MensagemDlg(QStringLiteral("Nenhum Ítem foi Selecionado na Lista !"), QNMessageDlg::mtWarning,
                                  QNMessageDlg::mbOK, 0, QNMessageDlg::mbOK);
        m_edit->setFocus();
        return;
    }
    accept();
}

bool TFQNSearchcxTreeList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_list->setFocus();
            // A lone match is selected at once, so Return in the edit followed by Return in the
            // list confirms it.
            if (m_list->count() == 1)
                m_list->setCurrentRow(0);
            return true;
        }
    }
    // Tab or a click elsewhere also leads to the list. Switching to another window is excepted, so
    // that the edit doesn't lose its place by it.
    if (watched == m_edit && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason)
        m_list->setFocus();
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Confirm();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString ExecuteSearchcxTreeList(QTreeView *tree, const QString &caption, QChar firstChar)
{
    TFQNSearchcxTreeList form;
    form.setWindowTitle(caption);
    // Setting the text raises m_localizar, and the timer can't tick before exec() runs the event
    // loop. The tree set below is therefore in place for the first search.
    form.edTexto()->setText(QString(firstChar));
    form.edTexto()->setCursorPosition(1);
    form.SetTreeLista(tree);
    return form.exec() == QDialog::Accepted ? form.SelectedText() : QString();
}
