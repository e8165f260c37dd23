/*
 * Watches one widget through an event filter and turns a drop of local files on it into a single
 * dropFiles signal; setDropTarget moves the filter from widget to widget.
 */
#include "qn/archive/QNFiledrag.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

TQNFileDrag::TQNFileDrag(QObject *owner)
    : QObject(owner)
{
}

void TQNFileDrag::setDropTarget(QWidget *target)
{
    // m_target is a QPointer, so a target destroyed in the meantime reads as null and is not
    // touched.
    if (m_target) {
        m_target->removeEventFilter(this);
        m_target->setAcceptDrops(false);
    }
    m_target = target;
    if (target) {
        target->setAcceptDrops(true);
        target->installEventFilter(this);
        AllowDragDropMessages(target);
    }
}

bool TQNFileDrag::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_target)
        return false;
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        auto *drag = static_cast<QDropEvent *>(event);
        if (drag->mimeData()->hasUrls()) {
            drag->acceptProposedAction();
            return true;
        }
        return false;
    }
    if (event->type() != QEvent::Drop)
        return false;
    auto *drop = static_cast<QDropEvent *>(event);
    QStringList files;
    // Web addresses are passed over; a drop left without a local file is still consumed but sends
    // no signal.
    for (const QUrl &url : drop->mimeData()->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            files << url.toLocalFile();
    drop->acceptProposedAction();
    if (!m_readOnly && !files.isEmpty()) {
        const QPoint at = drop->position().toPoint();
        emit dropFiles(files, at.x(), at.y());
    }
    return true;
}
