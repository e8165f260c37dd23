#pragma once

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
#include <QTreeView>

// Finds a node of a tree list by typed text: lists the visible nodes whose
// first-column text holds the typed text (case folded, accented letters too).
class TFQNSearchcxTreeList : public QDialog
{
    Q_OBJECT

public:
    explicit TFQNSearchcxTreeList(QWidget *parent = nullptr);

    QTreeView *TreeLista() const { return m_tree; }
    void SetTreeLista(QTreeView *tree) { m_tree = tree; }
    bool Localizar() const { return m_localizar; }

    // The texts of the tree's visible nodes, in display order, that hold the text.
    static QStringList Matches(const QTreeView &tree, const QString &text);

    // The timer's tick: searches when the text changed since the last search.
    void Timer1Timer();
    // OK, a double click or Return in the list.
    void Confirm();
    QString SelectedText() const;

    QLineEdit *edTexto() const { return m_edit; }
    QListWidget *ListaLocalizada() const { return m_list; }
    QTimer *Timer1() const { return m_timer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QTreeView> m_tree;
    bool m_localizar = false;
    QLineEdit *m_edit;
    QListWidget *m_list;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QTimer *m_timer;
};

// Shows the search modally; the chosen text, or empty when cancelled.
QString ExecuteSearchcxTreeList(QTreeView *tree, const QString &caption, QChar firstChar);
