/*
 * Declares the interface through which a designer creates filter and sort panels, ties them to
 * data and turns them into text and back, together with its implementation for the two concrete
 * panel classes. Panels cross it as QObject pointers, so a caller needs neither panel's header.
 * The filter panel is created before its sort panel, which takes it as an argument, and stored
 * text is loaded into panels that already exist.
 */
#pragma once

#include <QObject>
#include <QString>

// Used only through pointers here, so forward declarations are enough.
class DataSet;
class QWidget;
class TQNFilterData;

// Creates, configures and stores the filter and sort panels of a designer
// that places them in its own containers.
class TQNSQLDesignerFilterFactory : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool EditFilterProperties(QObject *filterComp, QObject *sortComp, DataSet *dataSet) = 0;
    virtual QObject *GetFilterComponentInstance(QObject *owner, QWidget *container, DataSet *dataSet,
                                                TQNFilterData *filterData)
        = 0;
    virtual QString GetObjectFilterStr(QObject *filter) = 0;
    virtual QString GetObjectSortStr(QObject *sort) = 0;
    virtual QObject *GetSortComponentInstance(QObject *owner, QWidget *container, DataSet *dataSet, QObject *filterComp,
                                              TQNFilterData *filterData)
        = 0;
    virtual void LoadFilterComponentFromString(QObject *filter, const QString &value) = 0;
    virtual void LoadSortComponentFromString(QObject *sort, const QString &value, QObject *filter) = 0;
    virtual void SetDataSetFilter(QObject *filterComp, DataSet *dataSet) = 0;
    virtual void SetDataSetSort(QObject *sortComp, DataSet *dataSet) = 0;
    virtual void SetFilterSortParent(QObject *comp, QWidget *container) = 0;
    virtual void LoadFieldsSortFromFilter(QObject *filterComp, QObject *sortComp) = 0;
};

// The factory of TQNDBFilterPanel and TQNDBSortPanel.
class TQNSQLDesignerFilterFactoryEX : public TQNSQLDesignerFilterFactory
{
    Q_OBJECT

public:
    using TQNSQLDesignerFilterFactory::TQNSQLDesignerFilterFactory;

    // Acts on the filter panel alone; the other two arguments are ignored.
    bool EditFilterProperties(QObject *filterComp, QObject *sortComp, DataSet *dataSet) override;
    // The panel's Qt parent is the container or, without one, the owner if that is a widget.
    QObject *GetFilterComponentInstance(QObject *owner, QWidget *container, DataSet *dataSet,
                                        TQNFilterData *filterData) override;
    // An object that is no filter panel gives an empty text.
    QString GetObjectFilterStr(QObject *filter) override;
    QString GetObjectSortStr(QObject *sort) override;
    QObject *GetSortComponentInstance(QObject *owner, QWidget *container, DataSet *dataSet, QObject *filterComp,
                                      TQNFilterData *filterData) override;
    void LoadFilterComponentFromString(QObject *filter, const QString &value) override;
    // Binds the filter only after a non-empty text has been loaded.
    void LoadSortComponentFromString(QObject *sort, const QString &value, QObject *filter) override;
    void SetDataSetFilter(QObject *filterComp, DataSet *dataSet) override;
    void SetDataSetSort(QObject *sortComp, DataSet *dataSet) override;
    // Accepts either panel, as it needs no more than a QWidget.
    void SetFilterSortParent(QObject *comp, QWidget *container) override;
    void LoadFieldsSortFromFilter(QObject *filterComp, QObject *sortComp) override;
};
