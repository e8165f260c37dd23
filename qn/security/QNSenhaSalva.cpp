#include "qn/security/QNSenhaSalva.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <qt6keychain/keychain.h>

namespace {

// Runs a keyring job to its end; true when it succeeded.
bool executar(QKeychain::Job &job, const QString &chave)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(chave);
    QEventLoop espera;
    QObject::connect(&job, &QKeychain::Job::finished, &espera, &QEventLoop::quit);
    job.start();
    espera.exec(QEventLoop::ExcludeUserInputEvents);
    return job.error() == QKeychain::NoError;
}

QString servico()
{
    return QCoreApplication::applicationName();
}

} // namespace

TQNSenhaChaveiro::TQNSenhaChaveiro(QString chave)
    : m_chave(std::move(chave))
{
}

std::optional<QString> TQNSenhaChaveiro::Ler()
{
    QKeychain::ReadPasswordJob job(servico());
    if (!executar(job, m_chave))
        return std::nullopt;
    return job.textData();
}

bool TQNSenhaChaveiro::Gravar(const QString &senha)
{
    QKeychain::WritePasswordJob job(servico());
    job.setTextData(senha);
    return executar(job, m_chave);
}

void TQNSenhaChaveiro::Apagar()
{
    QKeychain::DeletePasswordJob job(servico());
    executar(job, m_chave);
}
