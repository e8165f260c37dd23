#include "updater/Instalacao.h"
#include "platform/core/SystemText.h"

#include "platform/Exception.h"
#include "platform/data/FbAttachment.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "qn/update/QNInstall.h"
#include "qn/utils/QNEnvironment.h"
#include "qn/utils/QNInstanceLock.h"

#include <QDir>
#include <QFile>

namespace {

// The tables the client sends to the server, whose rows carry ID_SINCRONISMO.
constexpr const char *TabelasEnvio[] = {
    "CLIENTE",
    "CONTATO",
    "CLIENTE_CONTATO",
    "ENDERECO",
    "ENDERECO_EMAIL",
    "TELEFONE",
    "ATENDIMENTO",
    "ATENDIMENTO_MOTIVO_NVENDA",
    "ASSISTENCIA",
    "ASSISTENCIA_PRODUTO",
    "ASSISTENCIA_DTFABRICACAO",
    "PEDIDO",
    "PEDIDO_ITEM",
    "PEDIDO_ITEM_DERIVACAO",
    "OPCAO_RESPOSTA_VALOR",
    "COMPOSICAOCARGA",
    "COMPOSICAOCARGAPEDIDO",
    "MENSAGEM",
    "MENSAGEM_DESTINO",
    "ANEXO",
    "PEDIDOEMAIL",
};

const QString NomeCliente = QStringLiteral("TavimorZorirOdedoza");

} // namespace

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
    while (linha.endsWith('\n') || linha.endsWith('\r'))
        linha.chop(1);
    return QString::fromLatin1(linha);
}

bool TInstalacao::ClienteEmExecucao() const
{
    return QNInstanceLock::IsRunning(m_pasta, NomeCliente);
}

qint64 TInstalacao::RegistrosPendentes() const
{
    if (!QFile::exists(Banco()))
        return 0;
    FbConnectionParams params;
    params.database = Banco();
    FbAttachment banco;
    banco.attach(params);
    FbTransactionOptions somenteLeitura;
    somenteLeitura.readOnly = true;
    FbTransaction transacao(banco, somenteLeitura);

    qint64 pendentes = 0;
    for (const char *tabela : TabelasEnvio) {
        FbStatement contagem(
            transacao, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_SINCRONISMO = -1").arg(QLatin1String(tabela)));
        contagem.open();
        if (contagem.fetch())
            pendentes += contagem.getInt64(0);
    }
    return pendentes;
}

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
    if (const QString recusa = ConferirVersao(versaoInstalada, versaoOferecida, release.version); !recusa.isEmpty())
        throw Exception(recusa);
    const QString reservado = BancoReservado(versaoInstalada);
    // QFile::rename never replaces an existing file.
    const bool bancoReservado = QFile::rename(Banco(), reservado);
    try {
        QNInstall::InstallProgram(Programa(), arquivo, release);
    } catch (const Exception &erro) {
        const QString banco = !bancoReservado || QFile::rename(reservado, Banco()) ? Banco() : reservado;
        throw Exception(QStringLiteral("%1\nA atualização não foi instalada; o banco de dados está em \"%2\".")
                            .arg(erro.message(), QDir::toNativeSeparators(banco)));
    }
}
