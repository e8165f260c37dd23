#pragma once

#include "qn/update/QNSignature.h"
#include "qn/update/QNVersion.h"
#include "qn/utils/QNEnvironment.h"

#include <QByteArray>
#include <QString>

class QIODevice;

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

    // Why a verified release must not be installed, empty when it may: its
    // signed version must be the one the server offered and newer than the
    // installed one, so an older release replayed under a new number is
    // refused.
    static QString ConferirVersao(const QNVersion &versaoInstalada, const QNVersion &versaoOferecida,
                                  const QNVersion &versaoAssinada);

    // Checks the versions (ConferirVersao), sets the database aside under the
    // name of the installed version, then installs the program of the signed
    // file arquivo. The move never replaces an earlier set-aside file: when
    // that name is taken (or there is no database) the database stays in
    // place. Raises Exception when the versions do not agree (nothing is
    // touched) or installing fails (the database is put back; the message
    // says where it is).
    void Instalar(const QNVersion &versaoInstalada, const QNVersion &versaoOferecida, QIODevice &arquivo,
                  const QNSignature::Release &release) const;

private:
    QString m_pasta;
};
