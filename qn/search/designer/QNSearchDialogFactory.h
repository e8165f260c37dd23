#pragma once

#include <QObject>
#include <QPointer>

class TQNSearchDialog;

// Makes the data-search components the catalogue runs and edits.
class TQNSearchDialogFactory : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *SynSQLSyn READ SynSQLSyn WRITE setSynSQLSyn)
public:
    using QObject::QObject;

    // The highlighter handed to every search made.
    QObject *SynSQLSyn() const { return m_synSQLSyn; }
    void setSynSQLSyn(QObject *highlighter) { m_synSQLSyn = highlighter; }

    // A new search component owned by `owner`.
    virtual TQNSearchDialog *GetSearchDialogComponentInstance(QObject *owner) = 0;

private:
    QPointer<QObject> m_synSQLSyn;
};

// Makes TQNSearchDialogEX components.
class TQNSearchDialogFactoryEx : public TQNSearchDialogFactory
{
    Q_OBJECT
public:
    using TQNSearchDialogFactory::TQNSearchDialogFactory;

    TQNSearchDialog *GetSearchDialogComponentInstance(QObject *owner) override;
};
