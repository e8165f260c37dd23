/*
 * Runs each keyring operation as a QtKeychain job through QNChaveiro::Executar and reduces its
 * outcome to success or failure.
 */
#include "qn/security/QNSenhaSalva.h"

#include "qn/security/QNChaveiro.h"

#include <QCoreApplication>

namespace {

// True when the job succeeded.
bool executar(QKeychain::Job &job, const QString &chave)
{
    return QNChaveiro::Executar(job, chave) == QKeychain::NoError;
}

QString servico()
{
    // The application name is part of the entry's address: after a change to it, passwords saved
    // earlier are no longer found.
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
    // A missing entry and a keyring error look alike to the caller.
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
