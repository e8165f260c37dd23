/*
 * Stores, reads and deletes one password per program folder, in the system keychain or, failing
 * that, in a scrambled file under the user's configuration folder. Ler and Gravar try the keychain
 * first and turn to the file when the job fails, while Apagar clears both. Setting
 * TAVIMOR_PASSWORD_STORE to "file" leaves the keychain out of all three.
 */
#include "client/shell/CofreSenha.h"

#include "client/shell/LogonCrypt.h"
#include "platform/Exception.h"
#include "platform/core/SystemText.h"
#include "qn/security/QNChaveiro.h"
#include "qn/utils/QNEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace CofreSenha {

namespace {

const QString Servico = QStringLiteral("TavimorZorirOdedoza");

// One entry per installation: the program folder names it.
QString chave()
{
    return QStringLiteral("LOGIN ") + QDir::cleanPath(QNEnvironment::ProgramFolder());
}

bool usarChaveiro()
{
    return qEnvironmentVariable("TAVIMOR_PASSWORD_STORE") != u"file";
}

// True when the job succeeded.
bool executar(QKeychain::Job &job)
{
    return QNChaveiro::Executar(job, chave()) == QKeychain::NoError;
}

} // namespace

QString ArquivoReserva()
{
    // Sixteen hex digits of the key's hash make a file name free of path separators. Changing the
    // key or the cut would leave passwords already saved under the old name unfound.
    const QByteArray pasta = QCryptographicHash::hash(chave().toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/TavimorZorirOdedoza/login-") + QString::fromLatin1(pasta);
}

std::optional<QString> Ler()
{
    if (usarChaveiro()) {
        QKeychain::ReadPasswordJob job(Servico);
        // Any failed job, a missing entry included, falls through to the file, where Gravar puts
        // the password when the keychain refuses it.
        if (executar(job))
            return job.textData();
    }
    QFile arquivo(ArquivoReserva());
    if (!arquivo.open(QIODevice::ReadOnly))
        return std::nullopt;
    return LogonDecrypt(QString::fromLatin1(arquivo.readAll()).trimmed());
}

void Gravar(const QString &senha)
{
    if (usarChaveiro()) {
        QKeychain::WritePasswordJob job(Servico);
        job.setTextData(senha);
        if (executar(job)) {
            // An older copy left in the file would come back from Ler whenever the keychain job
            // failed.
            QFile::remove(ArquivoReserva());
            return;
        }
    }
    const QString caminho = ArquivoReserva();
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile::setPermissions(QFileInfo(caminho).absolutePath(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // QSaveFile replaces the target only on commit, so a failed write leaves the previous file as
    // it was.
    QSaveFile arquivo(caminho);
    const QByteArray texto = LogonEncrypt(senha).toLatin1();
    // The folder is the owner's alone, so the file is never readable by others.
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(texto) != texto.size() || !arquivo.commit())
        throw Exception(QStringLiteral("Não foi possível guardar a senha em \"%1\": %2")
                            .arg(QDir::toNativeSeparators(caminho), SystemText::FileError(arquivo)));
    QFile::setPermissions(caminho, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void Apagar()
{
    if (usarChaveiro()) {
        QKeychain::DeletePasswordJob job(Servico);
        executar(job);
    }
    QFile::remove(ArquivoReserva());
}

} // namespace CofreSenha
