#pragma once

#include <QListView>
#include <QStringList>

class DataSet;
class DataSetModel;
class DataSource;
class GridCheckColumnModel;
class GridSelection;

// Cards of a few fields of a data source's records, one card a record, with
// a check box per card kept in the same kind of selection store as the
// grid's check column (by record key). A click on a card's box or the space
// bar toggles the focused record; the current card follows the dataset's
// current record and back. Rows are read as the view scrolls.
class GridCardView : public QListView
{
    Q_OBJECT
    Q_PROPERTY(QStringList CardFields READ cardFields WRITE setCardFields)
    Q_PROPERTY(QSize CardSize READ cardSize WRITE setCardSize)
    Q_PROPERTY(bool SelectionVisible READ selectionVisible WRITE setSelectionVisible)
    Q_PROPERTY(QString KeyFieldNames READ keyFieldNames WRITE setKeyFieldNames)
    Q_PROPERTY(DataSource *DataSource READ dataSource WRITE setDataSource)
    Q_MOC_INCLUDE("platform/data/DataSource.h")

public:
    explicit GridCardView(QWidget *parent = nullptr);
    ~GridCardView() override;

    DataSource *dataSource() const;
    void setDataSource(DataSource *source);
    DataSetModel *dataModel() const { return m_model; }
    GridSelection *selection() const { return m_selection; }

    // The fields a card shows, one line each, headed by their captions.
    const QStringList &cardFields() const { return m_fields; }
    void setCardFields(const QStringList &fieldNames);
    QSize cardSize() const { return m_cardSize; }
    void setCardSize(const QSize &size);
    QString keyFieldNames() const;
    void setKeyFieldNames(const QString &names);
    bool selectionVisible() const { return m_selectionVisible; }
    void setSelectionVisible(bool visible);

    // The check box's place on a card drawn in `cardRect`.
    static QRect checkBoxRect(const QRect &cardRect);

    void toggleCurrentRecord();

signals:
    void recordSelected(int row);
    void recordUnselected(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    DataSetModel *m_model;
    GridSelection *m_selection;
    GridCheckColumnModel *m_checkModel;
    QStringList m_fields;
    QSize m_cardSize{ 220, 96 };
    bool m_selectionVisible = true;
};
