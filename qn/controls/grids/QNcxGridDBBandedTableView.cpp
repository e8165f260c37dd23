/*
 * Switches the table view to its banded rules and starts with the band headers hidden; a band is
 * added by handing the whole extended list back to the base view.
 */
#include "qn/controls/grids/QNcxGridDBBandedTableView.h"

TQNcxGridDBBandedTableView::TQNcxGridDBBandedTableView(QWidget *parent)
    : TQNcxGridDBTableView(parent)
{
    setBandedRules(true);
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
    // The header's height changes with the band row, so the view is laid out again.
    updateGeometries();
}
