/*
 * Installs a program whose signature was checked beforehand, hashing the bytes again as they are
 * copied. Every failure leaves InstallProgram as an Exception before the commit succeeds, and
 * write errors get their wording from WriteFailure, which asks DiskFull first.
 */
#include "qn/update/QNInstall.h"
#include "platform/core/SystemText.h"

#include "platform/Exception.h"

#include "qn/update/QNCrypto.h"

#include <QDir>
#include <QSaveFile>

#include <cerrno>
#include <memory>

namespace {

QString failure(const QString &target, const QString &reason)
{
    return QStringLiteral("Não foi possível instalar \"%1\": %2").arg(QDir::toNativeSeparators(target), reason);
}

} // namespace

namespace QNInstall {

bool DiskFull(const QFileDevice &file)
{
    const QString reason = file.errorString();
    // A write cut short may leave no error set, so NoError counts as full too; ask only after a
    // write has failed. The system's reason is available here only as text, hence the comparison
    // with the messages for ENOSPC and EDQUOT.
    return file.error() == QFileDevice::NoError || reason == qt_error_string(ENOSPC)
        || reason == qt_error_string(EDQUOT);
}

QString WriteFailure(const QFileDevice &file)
{
    return DiskFull(file) ? QStringLiteral("disco cheio: não há espaço livre para gravar \"%1\".")
                                .arg(QDir::toNativeSeparators(file.fileName()))
                          : QStringLiteral("erro ao gravar \"%1\": %2")
                                .arg(QDir::toNativeSeparators(file.fileName()), SystemText::FileError(file));
}

void InstallProgram(const QString &target, QIODevice &signedFile, const QNSignature::Release &release)
{
    // Without a commit, QSaveFile discards its temporary file when destroyed, so each throw below
    // cleans up by itself.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                | QFileDevice::ExeOther))
        throw Exception(failure(target, SystemText::FileError(file)));

    const QNCrypto::MdContext context(QNCrypto::evp().EVP_MD_CTX_new());
    if (!context || QNCrypto::evp().EVP_DigestInit_ex(context.get(), QNCrypto::evp().EVP_sha512(), nullptr) != 1
        || !signedFile.seek(release.programOffset))
        throw Exception(failure(target, QStringLiteral("o arquivo recebido não pôde ser lido.")));
    // Each chunk is hashed and written from the same buffer, so the digest covers exactly what was
    // copied. A program of 2.5 MiB takes pieces of 1, 1 and 0.5 MiB; a shorter read only adds
    // passes.
    for (qint64 left = release.programSize; left > 0;) {
        const QByteArray chunk = signedFile.read(std::min(left, QNCrypto::HashChunkSize));
        // An empty read means an error or an early end; without this test `left` would stop
        // shrinking and the loop would not end.
        if (chunk.isEmpty()
            || QNCrypto::evp().EVP_DigestUpdate(context.get(), chunk.constData(), size_t(chunk.size())) != 1)
            throw Exception(failure(target, QStringLiteral("o arquivo recebido não pôde ser lido.")));
        if (file.write(chunk) != chunk.size())
            throw Exception(failure(target, WriteFailure(file)));
        left -= chunk.size();
    }
    QByteArray digest(QNSignature::DigestSize, Qt::Uninitialized);
    unsigned int length = 0;
    if (QNCrypto::evp().EVP_DigestFinal_ex(context.get(), reinterpret_cast<unsigned char *>(digest.data()), &length)
            != 1
        || digest != release.digest)
        throw Exception(failure(target, QStringLiteral("o arquivo recebido foi alterado depois de verificado.")));
    // Writes are buffered, so a full disk may show up only here.
    if (!file.flush() || !file.commit())
        throw Exception(failure(target, WriteFailure(file)));
}

} // namespace QNInstall
