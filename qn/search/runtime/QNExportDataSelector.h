#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include "platform/data/DataSet.h"
class QMenu;
class QToolBar;
class QWidget;
class TQNExportDialog;

// One dataset a screen can export, under a key (ExportName) and a title.
struct TExportItem
{
    QString Title;
    QString ExportName;
    QPointer<DataSet> Dataset;

    QString DisplayName() const { return QStringLiteral("Item ") + ExportName; }
};

// The export list of the selector.
class TExportCollection
{
public:
    TExportItem &Add();
    int count() const { return int(m_items.size()); }
    TExportItem &operator[](int index) { return m_items[index]; }
    const TExportItem &operator[](int index) const { return m_items[index]; }
    void clear() { m_items.clear(); }
    QList<TExportItem>::const_iterator begin() const { return m_items.cbegin(); }
    QList<TExportItem>::const_iterator end() const { return m_items.cend(); }

private:
    QList<TExportItem> m_items;
};
Q_DECLARE_METATYPE(TExportCollection)

// Lists the datasets a screen can export, makes an action and a menu entry or
// toolbar button for each, and runs the export dialog on the dataset of the
// entry chosen. Generated names, N being the item's ExportName: actions
// "actExportAssociado_" + N, menu entries "mniExportAssociado" + N, toolbar
// buttons "btnExportAssociado" + N; a repeated call reuses what it made.
class TQNExportDataSelector : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TExportCollection Items READ items WRITE setItems)

public:
    using BeforeExecuteExport = std::function<void(TQNExportDataSelector *sender, const QString &exportName)>;

    explicit TQNExportDataSelector(QObject *parent = nullptr);
    ~TQNExportDataSelector() override;

    TExportCollection &Items() { return m_items; }
    const TExportCollection &items() const { return m_items; }
    void setItems(const TExportCollection &items) { m_items = items; }
    void setOnBeforeExecuteExport(BeforeExecuteExport handler) { m_onBeforeExecuteExport = std::move(handler); }

    // The dialog the exports run, owned by the selector.
    TQNExportDialog *exportDialog() const { return m_dialog; }

    // Actions (children of actionList, when given) and entries under a menu
    // (a main-menu item or a popup menu) or on a toolbar; an entry without
    // an action runs its item directly. ImgIndex is kept as the actions'
    // "ImageIndex" property.
    void CreateOptionsMenuToFormAssociated(QWidget *form, QObject *actionList, QMenu *target, int imgIndex);
    void CreateOptionsMenuToFormAssociated(QWidget *form, QObject *actionList, QToolBar *target, int imgIndex);

    // Raises "Item para exportação X não foi encontrado." or "Fonte de dados
    // do item para exportação X não foi definido.".
    void ExecuteExport(const QString &exportName);
    // The handler of the generated actions and entries: the export name is
    // the text after the first "_" of the action's name.
    void ExportOptionClick(QObject *sender);

    static QString ActionName(const QString &exportName) { return QStringLiteral("actExportAssociado_") + exportName; }
    static QString MenuItemName(const QString &exportName) { return QStringLiteral("mniExportAssociado") + exportName; }
    static QString ButtonName(const QString &exportName) { return QStringLiteral("btnExportAssociado") + exportName; }

private:
    class QAction *actionFor(QObject *actionList, const TExportItem &item, int imgIndex);
    void bindEntry(class QAction *entry, class QAction *action, const TExportItem &item);

    TExportCollection m_items;
    BeforeExecuteExport m_onBeforeExecuteExport;
    TQNExportDialog *m_dialog;
};
