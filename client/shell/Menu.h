#pragma once

#include <QMainWindow>

class QMdiArea;

// The client's main window: the MDI parent that lives for the whole run.
class TFMenu : public QMainWindow
{
    Q_OBJECT

public:
    explicit TFMenu(QWidget *parent = nullptr);

    QMdiArea *mdiArea() const { return m_mdiArea; }

    QString VersaoSistema;

private:
    QMdiArea *m_mdiArea = nullptr;
};
