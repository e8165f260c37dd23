/*
 * Compares the running version with the update server's, hands over to the updater, and downloads
 * or starts the remote-support program. BuscarVersao stores the server's answer in m_versaoCalvor,
 * which CompararVersao and novaVersaoDisponivel then read, so it has to run before them. Both
 * hand-overs go through encerrarIniciando, which ends the application only after the other program
 * has started. Notices, the update question and the shutdown pass through the callbacks in
 * m_servicos.
 */
#include "client/shell/VersaoAtualizacao.h"
#include "platform/core/SystemText.h"

#include "platform/Exception.h"
#include "qn/messagebox/MessageService.h"
#include "qn/update/QNInstall.h"
#include "qn/update/QNSignature.h"
#include "qn/update/QNUpdateServer.h"
#include "qn/utils/QNEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryFile>

using namespace QNMessageDlg;

// The version is parsed from the member because the parameter has already been moved from; this
// depends on m_versaoSistema being declared before m_versaoEmUso.
TVersaoAtualizacao::TVersaoAtualizacao(QString versaoSistema, Servicos servicos)
    : m_versaoSistema(std::move(versaoSistema))
    , m_versaoEmUso(QNVersion::parse(m_versaoSistema))
    , m_servicos(std::move(servicos))
{
    // Each missing callback gets its default separately, so the other methods call them without
    // testing.
    if (!m_servicos.Mensagem)
        m_servicos.Mensagem = [](const QString &texto) { TMessageService().Mensagem(texto, mtWarning); };
    if (!m_servicos.Confirmar)
        m_servicos.Confirmar = [](const QString &pergunta) { return TMessageService().Confirm(pergunta, mbYes); };
    if (!m_servicos.Encerrar)
        m_servicos.Encerrar = [] { QCoreApplication::quit(); };
}

QString TVersaoAtualizacao::Atualizador()
{
    // InstallFolder must end in a separator, as the path is appended directly.
    return QNEnvironment::InstallFolder() + QStringLiteral("Riruzoziviz/TavimorRiruzoziviz");
}

QString TVersaoAtualizacao::SuporteRemoto()
{
    return QNEnvironment::InstallFolder() + QStringLiteral("TavimorSuporteRemoto");
}

void TVersaoAtualizacao::getVersaoAtualizacao() const
{
    const QString pasta = QNEnvironment::ProgramFolder();
    // QSaveFile writes to a temporary file and replaces the old one at commit, so a reader does
    // not find a half-written version and a failure keeps the previous file.
    QSaveFile arquivo(pasta + QStringLiteral("versaoEmUso.txt"));
    // The folder has to exist before the file is opened; the chain stops at the first step that
    // fails.
    const bool gravado = QDir().mkpath(pasta) && arquivo.open(QIODevice::WriteOnly)
        && arquivo.write(m_versaoSistema.toLatin1() + "\r\n") >= 0 && arquivo.commit();
    if (!gravado)
        m_servicos.Mensagem(QStringLiteral("Erro ao criar arquivo com a versão do sistema."));
}

void TVersaoAtualizacao::BuscarVersao()
{
    // Assigned only when the query returns: an exception keeps the earlier answer and skips the
    // comparison.
    m_versaoCalvor = QNUpdateServer().QueryVersion().toString();
    CompararVersao();
}

bool TVersaoAtualizacao::novaVersaoDisponivel() const
{
    const std::optional<QNVersion> disponivel = QNVersion::parse(m_versaoCalvor);
    // If either version cannot be parsed, nothing counts as newer and no update is offered.
    return disponivel && m_versaoEmUso && *disponivel > *m_versaoEmUso;
}

void TVersaoAtualizacao::CompararVersao()
{
    if (!novaVersaoDisponivel())
        return;
    const QString pergunta
        = QStringLiteral("Há uma nova versão %1 da aplicação disponível... Deseja atualizar?").arg(m_versaoCalvor);
    if (m_servicos.Confirmar(pergunta))
        encerrarIniciando(Atualizador(), QStringLiteral("o atualizador"));
}

void TVersaoAtualizacao::VerificarAtualizacao()
{
    BuscarVersao();
    // BuscarVersao has already made the offer when there is a newer version, so a user who
    // declined it gets no second message.
    if (!novaVersaoDisponivel())
        m_servicos.Mensagem(QStringLiteral("O sistema não possui atualização. Versão em uso: ") + m_versaoSistema);
}

void TVersaoAtualizacao::downloadSuporte() const
{
    // The X's are replaced to make the name unique, and the file is removed when this object goes
    // out of scope, including when an exception is raised.
    QTemporaryFile recebido(QDir::tempPath() + QStringLiteral("/TavimorSuporteRemoto.XXXXXX.download"));
    if (!recebido.open())
        throw Exception(QStringLiteral("Não foi possível criar o arquivo do download em \"%1\": %2")
                            .arg(QDir::toNativeSeparators(QDir::tempPath()), SystemText::FileError(recebido)));
    QNUpdateServer().Download(QString::fromLatin1(QNUpdateServer::SupportProgramPath), recebido);
    // Has to come before the installation: without a release the method leaves here, and
    // InstallProgram is not reached.
    const std::optional<QNSignature::Release> release = QNSignature::Verify(recebido, QNSignature::PublicKey());
    if (!release)
        throw Exception(QStringLiteral("A assinatura digital do programa de suporte remoto não confere: o arquivo "
                                       "foi descartado."));
    QNInstall::InstallProgram(SuporteRemoto(), recebido, *release);
}

void TVersaoAtualizacao::IniciarSuporte() const
{
    encerrarIniciando(SuporteRemoto(), QStringLiteral("o programa de suporte remoto"));
}

void TVersaoAtualizacao::encerrarIniciando(const QString &programa, const QString &nome) const
{
    const QFileInfo arquivo(programa);
    QProcess processo;
    processo.setProgram(programa);
    processo.setWorkingDirectory(arquivo.absolutePath());
    QString motivo;
    // The tests run from the most specific cause to the most general, so the message names the
    // first obstacle. The program is started inside the last condition, and an empty motivo
    // afterwards means that it is running on its own.
    if (!arquivo.exists())
        motivo = QStringLiteral("o arquivo não existe");
    else if (!arquivo.isFile() || !arquivo.isExecutable())
        motivo = QStringLiteral("o arquivo não é um programa executável");
    else if (!processo.startDetached())
        motivo = QStringLiteral("o sistema não conseguiu iniciá-lo");
    if (!motivo.isEmpty())
        throw Exception(QStringLiteral("Não foi possível iniciar %1 \"%2\": %3. O Tavimor Zorir Odedoza continua "
                                       "aberto. A instalação guarda os seus programas na pasta \"%4\" (a pasta da "
                                       "variável de ambiente %5, quando definida).")
                            .arg(nome, QDir::toNativeSeparators(programa), motivo,
                                 QDir::toNativeSeparators(QNEnvironment::InstallFolder()),
                                 QLatin1String(QNEnvironment::HomeVariable)));
    // Last on purpose: every failure has thrown by now, leaving the application open.
    m_servicos.Encerrar();
}
