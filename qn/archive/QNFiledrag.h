#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

// Turns files dropped from the file manager onto DropTarget into one
// OnDropFiles event with the names in the order given and the drop point in
// the target's coordinates. ReadOnly drops are taken and ignored.
class TQNFileDrag : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE setReadOnly)
    Q_PROPERTY(QWidget *DropTarget READ DropTarget WRITE setDropTarget)
public:
    explicit TQNFileDrag(QObject *owner = nullptr);

    bool ReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    QWidget *DropTarget() const { return m_target; }
    // Hooks the control (unhooking a previous one); none forgets the target.
    void setDropTarget(QWidget *target);

signals:
    // OnDropFiles: the names in the order given, the drop point in the
    // target's coordinates.
    void dropFiles(const QStringList &files, int x, int y);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_target;
    bool m_readOnly = false;
};

// Lets dropped files reach a window of a program running with more rights
// than the file manager. Linux has no such message filter: nothing to do.
inline void AllowDragDropMessages(QWidget *) { }
