#pragma once

#include "qn/update/QNUpdateServer.h"
#include "qn/update/QNVersion.h"
#include "updater/Instalacao.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

// The updater's one window: shows the installed client version, asks the
// update server for the current one and, on "Atualizar", downloads, checks
// and installs the new client.
class TFAtualizar : public QWidget
{
    Q_OBJECT

public:
    // encerrar ends the program once the current event is handled (by default
    // QCoreApplication::quit). The version check starts when the event loop
    // runs.
    explicit TFAtualizar(std::function<void()> encerrar = {}, QWidget *parent = nullptr);

    // The installed version as read from the version file, and the version
    // the server offers (empty until known).
    const QString &VersaoSistema() const { return m_versaoSistema; }
    const std::optional<QNVersion> &VersaoCalvor() const { return m_versaoCalvor; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void criarComponentes();
    void FormCreate();
    void BuscarVersao();
    void verificaVersao();
    void btn1Click();
    // A downloaded release, in a temporary file in the system's temporary
    // folder (removed with it), and what its verified signature says.
    struct Recebido;
    std::unique_ptr<Recebido> getAplicacao();
    bool confirmarSincronizacao() const;
    bool instalarAplicacao(Recebido &recebido);
    void abrirAplicacao();
    void IdHTTP1Work(qint64 recebidos, qint64 total);

    // Buttons off and the window kept open while the server is busy.
    class Transferencia;

    const std::function<void()> m_encerrar;
    const TInstalacao m_instalacao;
    QNUpdateServer m_servidor;
    QString m_versaoSistema;
    std::optional<QNVersion> m_versaoInstalada;
    std::optional<QNVersion> m_versaoCalvor;
    bool m_transferindo = false;

    QLabel *lblversao = nullptr;
    QProgressBar *pb1 = nullptr;
    QLabel *lblStatus = nullptr;
    QPushButton *btn1 = nullptr;
    QPushButton *btn2 = nullptr;
};
