#pragma once

#include "platform/ui/ChartDrawer.h"

#include <QWidget>

class QLabel;

// The chart module, loaded once: from the program's folder (or, for the
// tests and benchmarks, the build's), never from a path that settings, the
// environment or the user name.
struct ChartModule
{
    ChartDrawer *drawer = nullptr;
    // Why there is none, as a user is told.
    QString failure;

    // The module the program uses, loaded at the first call.
    static const ChartModule &instance();
    // The module from the first of folders that holds it, owned and closed.
    static ChartModule load(const QStringList &folders);
    // Its file name.
    static QString fileName();
};

// A chart drawn by the chart module; where the module cannot be loaded, the
// reason in its place, and nothing is drawn.
class ChartView : public QWidget
{
    Q_OBJECT

public:
    explicit ChartView(QWidget *parent = nullptr, const ChartModule &module = ChartModule::instance());

    void setChart(ChartSpec spec);
    const ChartSpec &chart() const { return m_spec; }
    // Paints the chart into target, laid out at layout's size; the view
    // keeps its own. Nothing without the module.
    void renderChart(QPainter &painter, const QRectF &target, const QSizeF &layout);
    // Empty when the module draws the chart.
    QString failure() const { return m_module.failure; }

private:
    const ChartModule &m_module;
    QWidget *m_view = nullptr;
    ChartSpec m_spec;
};
