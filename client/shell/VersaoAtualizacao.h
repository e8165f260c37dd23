#pragma once

#include "qn/update/QNVersion.h"

#include <QString>

#include <functional>
#include <optional>

// The client's side of its updates: the version file that the updater reads,
// the version check against the update server that hands over to the updater,
// and the remote-support program.
class TVersaoAtualizacao
{
public:
    struct Servicos
    {
        // Shows a notice to the user (the main form's Mensagem); by default a
        // warning in the program's message box.
        std::function<void(const QString &)> Mensagem;
        // Ends the application once the current event has been handled (the
        // shell also discards the synchronisation screen there); by default
        // QCoreApplication::quit.
        std::function<void()> Encerrar;
        // Asks whether to update, Yes the default button; true on Yes (the
        // main form's context); by default the program's message box.
        std::function<bool(const QString &pergunta)> Confirmar;
    };

    explicit TVersaoAtualizacao(QString versaoSistema, Servicos servicos = {});

    // The running program's version and the server's last answer (empty until
    // the first successful query).
    const QString &VersaoSistema() const { return m_versaoSistema; }
    const QString &VersaoCalvor() const { return m_versaoCalvor; }

    // The updater and the remote-support program in the installation folder.
    static QString Atualizador();
    static QString SuporteRemoto();

    // Writes VersaoSistema into versaoEmUso.txt in the program folder; a
    // failure is told to the user and the caller goes on.
    void getVersaoAtualizacao() const;

    // Asks the update server for the current version, then CompararVersao.
    // Raises Exception when the server cannot be asked or answers no version.
    void BuscarVersao();

    // When the server's version is newer than the running one, offers it; on
    // Yes starts the updater and ends the application. Raises Exception, the
    // application going on, when the updater cannot be started.
    void CompararVersao();

    // The ribbon's version check: BuscarVersao, then tells the user when there
    // is nothing newer.
    void VerificarAtualizacao();

    // Downloads the remote-support program and, when its signature verifies,
    // installs it at SuporteRemoto(). Raises Exception otherwise, leaving the
    // installed program as it was.
    void downloadSuporte() const;

    // Starts the remote-support program and ends the application; raises
    // Exception, the application going on, when it cannot be started.
    void IniciarSuporte() const;

private:
    bool novaVersaoDisponivel() const;
    void encerrarIniciando(const QString &programa, const QString &nome) const;

    QString m_versaoSistema;
    std::optional<QNVersion> m_versaoEmUso;
    QString m_versaoCalvor;
    Servicos m_servicos;
};
