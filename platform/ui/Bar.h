#pragma once

#include <QList>
#include <QPointer>
#include <QToolBar>

// In a namespace: Qt Charts has an internal class Bar of its own, and two
// global classes of one name break the charts' bar series.
namespace ui {

// A toolbar of a bar manager: its name is the object name, its caption the
// window title. Other bars can be merged into a bar: it then shows their
// items after its own, and each merged bar links back to the bar it was
// merged with (a child form shows and hides its ribbon copy through it).
class Bar : public QToolBar
{
    Q_OBJECT
    Q_PROPERTY(int Tag READ tag WRITE setTag)

public:
    explicit Bar(QWidget *parent = nullptr);
    ~Bar() override; // leaves the bar it is merged with, if any

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    Bar *mergedWith() const { return m_mergedWith; }
    const QList<Bar *> &mergedBars() const { return m_mergedBars; }

    // Shows the items of `bar` here (taking it from the bar it was merged
    // with before).
    void merge(Bar &bar);
    // Nothing when `bar` is not merged into this bar.
    void unmerge(Bar &bar);
    void unmergeAll();

private:
    int m_tag = 0;
    QPointer<Bar> m_mergedWith;
    QList<Bar *> m_mergedBars;
};

} // namespace ui
