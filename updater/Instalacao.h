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

    // What the database holds that the company does not: rows of the upload
    // tables waiting to be sent, and loads composed and not released (never
    // sent). None when there is no database.
    struct TPendentes
    {
        qint64 registros = 0;
        qint64 cargas = 0;
    };
    // Raises Exception (FbError) when the database cannot be read.
    TPendentes Pendentes() const;

    // The guide's section that brings them back after an update.
    static constexpr QStringView SecaoGuiaRecuperar = u"Recuperar os dados guardados por uma atualização";

    // The warning before the database is set aside: how many of each, the
    // verb agreeing in number ("Existe 1 registro aguardando envio ao
    // servidor e 2 composições de carga não liberadas."), and, when the
    // update will keep them in `reservado`, that file and the guide's way
    // back. Empty when nothing is pending.
    static QString AvisoPendentes(const TPendentes &pendentes, const QString &reservado);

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
