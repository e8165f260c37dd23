#pragma once

#include "qn/update/QNVersion.h"
#include "qn/utils/QNEnvironment.h"

#include <QByteArray>
#include <QString>

// The installed client that the updater replaces: its files in the
// installation folder and the steps of an installation.
class TInstalacao
{
public:
    explicit TInstalacao(QString pasta = QNEnvironment::InstallFolder());

    const QString &Pasta() const { return m_pasta; }
    QString ArquivoVersao() const; // versaoEmUso.txt
    QString Programa() const; // the client executable
    QString Banco() const; // BANCODADOS/TAVIMOR.GDB
    QString BancoReservado(const QNVersion &versao) const; // BANCODADOS/VERSAO-<versao>.GDB

    // The first line of the version file, without its line break. Raises
    // Exception when the file cannot be read.
    QString LerVersaoInstalada() const;

    // True while the client program runs from the folder: it holds its
    // single-instance lock. The running client is told nothing.
    bool ClienteEmExecucao() const;

    // Rows of the upload tables still waiting to be sent (ID_SINCRONISMO = -1);
    // 0 when there is no database. Raises Exception (FbError) when the
    // database cannot be read.
    qint64 RegistrosPendentes() const;

    // Sets the database aside under the name of the installed version, then
    // installs the program. The move never replaces an earlier set-aside file:
    // when that name is taken (or there is no database) the database stays in
    // place. When installing fails the database is put back and Exception is
    // raised, saying where the database is.
    void Instalar(const QNVersion &versaoInstalada, const QByteArray &programa) const;

private:
    QString m_pasta;
};
