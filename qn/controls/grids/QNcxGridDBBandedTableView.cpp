#include "qn/controls/grids/QNcxGridDBBandedTableView.h"

TQNcxGridDBBandedTableView::TQNcxGridDBBandedTableView(QWidget *parent)
    : TQNcxGridDBTableView(parent)
{
    setBandedRules(true);
    gridDelegate()->setFocusedColors(Qt::yellow, Qt::darkBlue, QColor(0x28, 0x7C, 0xEE), Qt::yellow);
    header()->setBandsVisible(false);
}

int TQNcxGridDBBandedTableView::AddBand(const QString &caption)
{
    QList<GridBand> list = bands();
    list.append({ caption });
    setBands(list);
    return int(list.size() - 1);
}

bool TQNcxGridDBBandedTableView::bandHeaders() const
{
    return header()->bandsVisible();
}

void TQNcxGridDBBandedTableView::setBandHeaders(bool visible)
{
    header()->setBandsVisible(visible);
    updateGeometries();
}
