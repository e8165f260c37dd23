/*
 * Handles an installation folder on disk: where its files are, which version it holds, whether the
 * client runs and what data still waits to be sent. Instalar sets the database aside under the old
 * version's name, puts the new program in place and moves the database back if that fails. The
 * version rule lives in ConferirVersao, which Instalar applies again before it touches anything.
 * The object's own state is the folder, so each call looks at the disk afresh.
 */
#include "updater/Instalacao.h"
#include "platform/core/SystemText.h"

#include "platform/Exception.h"
#include "platform/data/FbAttachment.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "qn/update/QNInstall.h"
#include "qn/utils/QNEnvironment.h"
#include "qn/utils/QNInstanceLock.h"
#include "schema/EstadoSincronismo.h"
#include "schema/TabelasSincronismo.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// Serves both as the program's file name and as the name passed to the instance lock, so the two
// change together.
const QString NomeCliente = QStringLiteral("TavimorZorirOdedoza");

} // namespace

// The folder must end with a separator, because the paths are built by plain concatenation.
TInstalacao::TInstalacao(QString pasta)
    : m_pasta(std::move(pasta))
{
}

QString TInstalacao::ArquivoVersao() const
{
    return m_pasta + QStringLiteral("versaoEmUso.txt");
}

QString TInstalacao::Programa() const
{
    return m_pasta + NomeCliente;
}

QString TInstalacao::Banco() const
{
    return m_pasta + QStringLiteral("BANCODADOS/TAVIMOR.GDB");
}

QString TInstalacao::BancoReservado(const QNVersion &versao) const
{
    return m_pasta + QStringLiteral("BANCODADOS/VERSAO-%1.GDB").arg(versao.toString());
}

QString TInstalacao::LerVersaoInstalada() const
{
    QFile arquivo(ArquivoVersao());
    // Tested apart from open(), so that a folder without an installation gets advice on what to do
    // instead of a plain read error.
    if (!arquivo.exists())
        throw Exception(QStringLiteral("O Tavimor Zorir Odedoza não está instalado em \"%1\": falta o arquivo "
                                       "\"versaoEmUso.txt\", que a instalação grava. Instale o programa nesta "
                                       "pasta, ou aponte a variável de ambiente %2 para a pasta onde ele está "
                                       "instalado, e abra o atualizador de novo.")
                            .arg(QDir::toNativeSeparators(m_pasta), QLatin1String(QNEnvironment::HomeVariable)));
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Não foi possível ler \"%1\": %2")
                            .arg(QDir::toNativeSeparators(arquivo.fileName()), SystemText::FileError(arquivo)));
    QByteArray linha = arquivo.readLine();
    // readLine keeps the line ending. The loop strips CR and LF in any number, so files with
    // either style give the same text, and an empty file gives an empty string.
    while (linha.endsWith('\n') || linha.endsWith('\r'))
        linha.chop(1);
    return QString::fromLatin1(linha);
}

bool TInstalacao::ClienteEmExecucao() const
{
    return QNInstanceLock::IsRunning(m_pasta, NomeCliente);
}

TInstalacao::TPendentes TInstalacao::Pendentes() const
{
    // Without a database there is nothing to count, and no connection is tried.
    if (!QFile::exists(Banco()))
        return {};
    FbConnectionParams params;
    params.database = Banco();
    FbAttachment banco;
    banco.attach(params);
    FbTransactionOptions somenteLeitura;
    somenteLeitura.readOnly = true;
    // Counting needs no writes, so the transaction is read-only. It is declared after the
    // attachment and therefore ends before it.
    FbTransaction transacao(banco, somenteLeitura);
    const auto contar = [&transacao](const QString &sql) {
        FbStatement contagem(transacao, sql);
        contagem.open();
        return contagem.fetch() ? contagem.getInt64(0) : qint64(0);
    };

    TPendentes pendentes;
    // Adds up the waiting rows over the tables of the export order. Table and column names are put
    // into the text because SQL parameters can stand only for values.
    for (const QString &tabela : MontarOrdemExportacao())
        pendentes.registros += contar(u"SELECT COUNT(*) FROM %1 WHERE %2"_s.arg(
            tabela, EstadoSincronismo::SqlAguardando(EstadoSincronismo::Coluna)));
    pendentes.cargas = contar(u"SELECT COUNT(*) FROM COMPOSICAOCARGA WHERE %1 = %2"_s.arg(
        EstadoSincronismo::Coluna, QString::number(EstadoSincronismo::CargaComposta)));
    return pendentes;
}

// Returns an empty text when nothing is pending. With 1 record and 3 loads it starts "Existe 1
// registro aguardando envio ao servidor e 3 composições de carga não liberadas."
QString TInstalacao::AvisoPendentes(const TPendentes &pendentes, const QString &reservado)
{
    if (pendentes.registros == 0 && pendentes.cargas == 0)
        return {};
    QStringList partes;
    if (pendentes.registros == 1)
        partes += u"1 registro aguardando envio ao servidor"_s;
    else if (pendentes.registros > 1)
        partes += u"%1 registros aguardando envio ao servidor"_s.arg(pendentes.registros);
    if (pendentes.cargas == 1)
        partes += u"1 composição de carga não liberada"_s;
    else if (pendentes.cargas > 1)
        partes += u"%1 composições de carga não liberadas"_s.arg(pendentes.cargas);
    // The verb agrees with what comes first.
    const qint64 primeiro = pendentes.registros > 0 ? pendentes.registros : pendentes.cargas;
    QString aviso = (primeiro == 1 ? u"Existe "_s : u"Existem "_s) + partes.join(u" e "_s) + u'.';
    if (!reservado.isEmpty())
        aviso += u" A atualização guarda esses dados em \"%1\", que o novo programa não abre; para recuperá-los, "
                 u"siga a seção \"%2\" do guia (docs/GUIDE.md)."_s.arg(QDir::toNativeSeparators(reservado),
                                                                       SecaoGuiaRecuperar);
    return aviso;
}

// An empty result means accepted. With 1.4 installed and 1.5 offered, a file signed as 1.5 passes,
// while one signed as 1.4 or 1.6 fails the first test. The second test also refuses an equal
// version.
QString TInstalacao::ConferirVersao(const QNVersion &versaoInstalada, const QNVersion &versaoOferecida,
                                    const QNVersion &versaoAssinada)
{
    if (versaoAssinada != versaoOferecida)
        return QStringLiteral("O programa recebido foi assinado como versão %1, mas o servidor ofereceu a versão %2: "
                              "o arquivo foi descartado e nada foi alterado.")
            .arg(versaoAssinada.toString(), versaoOferecida.toString());
    if (!(versaoAssinada > versaoInstalada))
        return QStringLiteral("O programa recebido (versão %1) não é mais novo que a versão instalada %2: "
                              "o arquivo foi descartado e nada foi alterado.")
            .arg(versaoAssinada.toString(), versaoInstalada.toString());
    return QString();
}

void TInstalacao::Instalar(const QNVersion &versaoInstalada, const QNVersion &versaoOferecida, QIODevice &arquivo,
                           const QNSignature::Release &release) const
{
    // Must come before the rename, so that a refusal leaves the database where it was.
    if (const QString recusa = ConferirVersao(versaoInstalada, versaoOferecida, release.version); !recusa.isEmpty())
        throw Exception(recusa);
    const QString reservado = BancoReservado(versaoInstalada);
    // QFile::rename never replaces an existing file.
    const bool bancoReservado = QFile::rename(Banco(), reservado);
    try {
        QNInstall::InstallProgram(Programa(), arquivo, release);
    } catch (const Exception &erro) {
        // Moves the database back only if this call moved it. If that rename fails too, the
        // message names the reserved file, where the data then is.
        const QString banco = !bancoReservado || QFile::rename(reservado, Banco()) ? Banco() : reservado;
        throw Exception(QStringLiteral("%1\nA atualização não foi instalada; o banco de dados está em \"%2\".")
                            .arg(erro.message(), QDir::toNativeSeparators(banco)));
    }
}
