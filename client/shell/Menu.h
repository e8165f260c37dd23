#pragma once

#include "client/shell/BancoDados.h"
#include "platform/Exception.h"

#include <QMainWindow>

#include <memory>

class QMdiArea;
class TQNEnter;
class TQNLocalizer;

// The client's main window: the MDI parent that lives for the whole run and
// owns the one connection to the local database.
class TFMenu : public QMainWindow
{
    Q_OBJECT

public:
    explicit TFMenu(QWidget *parent = nullptr);
    ~TFMenu() override;

    QMdiArea *mdiArea() const { return m_mdiArea; }
    TBancoDados &BancoDados() { return *m_bancoDados; }

    // The application-wide error handler: the message cleaned of the
    // engine's framing, as a warning.
    static void ShowError(const Exception &error);

    // Connects to the local database (creating it on a first start); closes
    // the window when the user gives up.
    void FormShow();

    QString VersaoSistema;

private:
    QMdiArea *m_mdiArea = nullptr;
    TQNEnter *m_enterTab = nullptr;
    TQNLocalizer *m_idioma = nullptr;
    std::unique_ptr<TBancoDados> m_bancoDados;
};
