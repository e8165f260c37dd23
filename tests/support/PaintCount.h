// The paint events a widget receives from the count's creation on.
#pragma once

#include <QEvent>
#include <QObject>

class PaintCount : public QObject
{
public:
    explicit PaintCount(QObject &widget) { widget.installEventFilter(this); }

    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        m_count += event->type() == QEvent::Paint;
        return false;
    }

private:
    int m_count = 0;
};
