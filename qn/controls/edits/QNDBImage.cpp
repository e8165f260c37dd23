/*
 * Displays an image decoded from a data field and writes a pasted one back. Changes of source,
 * field or data all lead to dataChange, which decodes into m_picture and then calls showPicture to
 * scale it. Resizing repeats only the scaling.
 */
#include "qn/controls/edits/QNDBImage.h"

#include "platform/Exception.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

TQNDBImage::TQNDBImage(QWidget *parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::StyledPanel);
    // An explicit minimum overrides the label's own hint, which follows the pixmap; otherwise a
    // layout could not shrink the control below the picture last shown.
    setMinimumSize(16, 16);
    m_link.setControl(this);
    m_link.setOnDataChange([this] { dataChange(); });
    m_link.setOnActiveChange([this] { dataChange(); });
}

void TQNDBImage::setDataSource(::DataSource *source)
{
    m_link.setDataSource(source);
    dataChange();
}

void TQNDBImage::setDataField(const QString &fieldName)
{
    m_link.setFieldName(fieldName);
    dataChange();
}

void TQNDBImage::dataChange()
{
    m_picture = QImage();
    const Field *bound = m_link.isActive() ? field() : nullptr;
    if (bound && !bound->isNull()) {
        try {
            // Bytes in no known format give a null image without an exception, so they are shown
            // empty too.
            m_picture = QImage::fromData(bound->asBytes());
        } catch (const Exception &) {
            // shown empty
        }
    }
    showPicture();
}

void TQNDBImage::showPicture()
{
    if (m_picture.isNull()) {
        clear();
        return;
    }
    // Scaling starts from the full picture, so repeated resizing loses no detail: 400x200 in a
    // 100x100 area becomes 100x50.
    setPixmap(
        QPixmap::fromImage(m_picture.scaled(contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

bool TQNDBImage::PasteFromClipboard()
{
    const QImage pasted = QGuiApplication::clipboard()->image();
    if (pasted.isNull() || !field())
        return false;
    try {
        if (!m_link.edit())
            return false;
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        pasted.save(&buffer, "PNG");
        field()->setAsBytes(bytes);
    } catch (const Exception &) {
        return false; // the record could not be edited
    }
    return true;
}

void TQNDBImage::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste)) {
        PasteFromClipboard();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void TQNDBImage::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    showPicture();
}
