#pragma once

#include "qn/controls/grids/QNcxGridDBTableView.h"

// A banded view's column: a table view column with its band (BandIndex).
using TQNcxGridDBBandedColumn = TQNcxGridDBColumn;
using TBandedTableViewBookmarkList = TTableViewBookmarkList;

// The banded twin of the table view: the same selection and locate, with
// columns under bands, and these differences: band headers hidden until
// BandHeaders is set; a header click of the selection column needs no
// KeyFieldNames (it selects or clears as usual); a located value must match
// the field's value exactly, case included; UnSelectAllRecords empties the
// selection also without a selection column; the focused record's other
// cells take their own brush. SelectCurrentRecord and UnSelectRecord are not
// offered.
class TQNcxGridDBBandedTableView : public TQNcxGridDBTableView
{
    Q_OBJECT
    Q_PROPERTY(bool BandHeaders READ bandHeaders WRITE setBandHeaders)

public:
    explicit TQNcxGridDBBandedTableView(QWidget *parent = nullptr);

    // Adds a band; answers its index, for the columns' BandIndex.
    int AddBand(const QString &caption);
    bool bandHeaders() const;
    void setBandHeaders(bool visible);

private:
    using TQNcxGridDBTableView::SelectCurrentRecord;
    using TQNcxGridDBTableView::UnSelectRecord;
};
