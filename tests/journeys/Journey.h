#pragma once

#include "support/MessageAnswers.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>

class HttpStub;
class TFComposicaoCarga;
class TFMenu;
class TStandInServer;

// A window met on the way, driven through its widgets' objectNames as a
// user would: typing and clicking with QTest. A widget that is missing,
// hidden or disabled fails the test.
class FormDriver
{
public:
    explicit FormDriver(QWidget &window)
        : m_window(window)
    {
    }

    QWidget &window() const { return m_window; }
    // The widget of that name; null (and the test failed) when missing.
    QWidget *widget(const QString &name) const;
    // The text an edit, label, button or combo box shows.
    QString text(const QString &name) const;
    // Replaces an edit's text by typing.
    void type(const QString &name, const QString &text);
    void key(const QString &name, Qt::Key key, Qt::KeyboardModifiers modifiers = {});
    void click(const QString &name);
    // Runs an action of the window as its ribbon button does; fails when it
    // is missing or disabled.
    void trigger(const QString &action);
    // Picks an item of a combo box by its text, as a click in its list does.
    void choose(const QString &combo, const QString &text);

private:
    QWidget *usable(const QString &name) const;
    QWidget *focused(const QString &name) const;

    QWidget &m_window;
};

// A user's journey through the client: the main form built as the program
// builds it, on a fresh program folder, with an update server that offers
// no newer version. Modal dialogs are met by name as they open (whenOpens);
// one that opens without a step, or stays open after its step, fails the
// test and is closed, so the program's stack unwinds. Message boxes are
// answered by `messages` (No to every question) and recorded there. A
// statement the client prepares that reads a table growing with the
// customers whole (a full scan in its plan) fails the test at the end.
class Journey : public QObject
{
public:
    // Waits end as soon as their condition holds; this is for a loaded machine.
    static constexpr int Timeout = 60000;

    using Step = std::function<void(FormDriver &dialog)>;

    Journey();
    ~Journey() override;

    QString programFile(const QString &name) const;

    // The stand-in company server with the demo company (user DEMO,
    // password DEMO), in this process on 127.0.0.1, at a port the system
    // chose; started at the first call.
    TStandInServer &companyServer();
    // The first column of the first row of a query on the company server's
    // database, or on the client's through its main connection.
    QVariant serverValue(const QString &sql);
    QVariant clientValue(const QString &sql);
    // Writes to the client's database as another program would (committed at once).
    void clientRun(const QString &sql);

    // Starts the program: the main form as main.cpp builds it, its show
    // sequence (connection, login) and its window. True when every step
    // given for it ran and passed.
    bool start();
    // Quits the program: the main form and its database connection gone.
    void quit();
    TFMenu &menu() const { return *m_menu; }
    FormDriver mainWindow() const;

    // Runs `step` on the next modal dialog of that objectName when it has
    // opened; the step leaves it closed.
    void whenOpens(const QString &dialog, Step step);
    // Runs `step` on every modal dialog no step of its own names, instead of
    // failing; the step leaves it closed.
    void whenOthersOpen(Step step) { m_otherDialogs = std::move(step); }
    // Triggers an action of the main form as a click on its ribbon button
    // does: the main window active first. True when the steps given for it
    // all ran and passed.
    bool trigger(const QString &action);
    // A user's click on a control: its window made active first.
    static void click(QWidget &control);
    // The first synchronisation of a fresh client (J3): started with
    // equipment 77, pointed at the company server, synchronised as DEMO and
    // logged in again with the demo region. True when every step passed.
    bool firstSynchronisation();
    // "Sincronismo" once logged in: connect, synchronise, leave, and the
    // login that follows with the demo region. `before` runs on the window
    // as it opens (it may read the send summary).
    bool synchronise(const Step &before = {});

    // The customer search's step: "Contido na Razão Social" with `part`,
    // then "Selecionar".
    static Step customerContaining(const QString &part);
    // "Comercial" > "Clientes" with the customer found by `part` through the
    // search beside "Código": the register's window, null (and the test
    // failed) when it did not open.
    QWidget *openCustomer(const QString &part);
    // "Comercial" > "Formação de carga": a new load of two of the demo's
    // orders that can be loaded, taken by their numbers, saved (not
    // released). The screen, its window still open; null (and the test
    // failed) when a step did not pass.
    TFComposicaoCarga *composeLoad(QStringList *orders = nullptr);
    // "Salvar" on the register, answered Yes, then "Fechar", waited for.
    static void saveAndClose(FormDriver &registro);

    // Waits, processing events, until the condition holds; false on timeout.
    static bool waitUntil(const std::function<bool()> &condition);

    MessageAnswers messages;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loginAfterSync();
    void opened(QPointer<QWidget> window);
    bool finished(const QString &what);

    QTemporaryDir m_programFolder;
    QTemporaryDir m_configFolder; // the saved password's file
    QTemporaryDir m_serverFolder;
    std::unique_ptr<HttpStub> m_updateServer;
    std::unique_ptr<TStandInServer> m_companyServer;
    std::unique_ptr<TFMenu> m_menu;
    QList<QPair<QString, Step>> m_steps;
    Step m_otherDialogs;
    QMutex m_leiturasInteirasTrava;
    QSet<QString> m_leiturasInteiras; // "TABLE in: statement"
    bool m_lendoParaOTeste = false; // clientValue's own query, not the client's
};
