#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;
class TQNSQLEditor;

// Shows the WHERE and ORDER BY texts a filter panel builds.
class TFQNDBFilterPanelShowWhere : public QDialog
{
    Q_OBJECT

public:
    explicit TFQNDBFilterPanelShowWhere(QWidget *parent = nullptr);

    TQNSQLEditor *const MemoWhere;
    QPushButton *const bFechar;

    void setLines(const QStringList &lines);
    QStringList lines() const;
};
