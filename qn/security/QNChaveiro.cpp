/*
 * Waits for an asynchronous keyring job in a local event loop, so that callers get its outcome as
 * a plain return value.
 */
#include "qn/security/QNChaveiro.h"

#include "platform/core/OffThread.h"

#include <QEventLoop>

namespace QNChaveiro {

QKeychain::Error Executar(QKeychain::Job &job, const QString &chave)
{
    // Keeps the job alive after finished, since error() is still read from it below.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(chave);
    QEventLoop espera;
    QObject::connect(&job, &QKeychain::Job::finished, &espera, &QEventLoop::quit);
    job.start();
    waitWithoutInput(espera);
    return job.error();
}

} // namespace QNChaveiro
