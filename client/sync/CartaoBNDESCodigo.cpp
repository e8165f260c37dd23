/*
 * Seals an order's card code into one row per order, opens it again, and finds or makes the key
 * for both. A row passes through `cifrar` going in and `decifrar` coming out, each time with the
 * order's number as associated data. The key is fetched when the first row needs it and then stays
 * in the object. `ChaveLocal` looks in the keyring, then in a file, and makes a new key only while
 * holding a lock file. The statements run in the caller's transaction, which is not committed
 * here.
 */
#include "client/sync/CartaoBNDESCodigo.h"

#include "platform/Exception.h"
#include "platform/core/SystemText.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "qn/security/QNChaveiro.h"
#include "qn/update/QNCrypto.h"
#include "qn/utils/QNEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

const QString Servico = u"TavimorZorirOdedoza"_s;
constexpr int EsperaTrava = 30000; // ms another program may take to make the key

// `tamanho` must be a multiple of 4, because the buffer is filled in whole 32-bit words: 32 bytes
// take 32 / 4 = 8 words. The system generator is used because the result becomes a key.
QByteArray aleatorio(int tamanho)
{
    QByteArray dados(tamanho, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(dados.data()), tamanho / 4);
    return dados;
}

// The order's key is authenticated with the row: a row copied to another
// order does not open.
QByteArray associado(qint64 idPedido)
{
    return "PEDIDO " + QByteArray::number(idPedido);
}

// nonce | ciphertext | tag, in Base64.
QString cifrar(const QByteArray &chave, qint64 idPedido, const QByteArray &texto)
{
    // An empty result can only mean failure: even an empty code would seal to a nonce and a tag.
    const QByteArray cifrado = QNCrypto::sealAesGcm(chave, texto, associado(idPedido));
    if (cifrado.isEmpty())
        throw Exception(u"Não foi possível cifrar o código de segurança do cartão."_s);
    return QString::fromLatin1(cifrado.toBase64());
}

// Empty when the row does not open with the key.
std::optional<QByteArray> decifrar(const QByteArray &chave, qint64 idPedido, const QString &guardado)
{
    // `fromBase64` skips characters it does not know instead of failing, so a damaged text is
    // caught by the authentication, not by the decoding.
    return QNCrypto::openAesGcm(chave, QByteArray::fromBase64(guardado.toLatin1()), associado(idPedido));
}

// --- The key --------------------------------------------------------------------

// One key per installation: the program folder names it.
QString nomeChave()
{
    // `cleanPath` gives `/opt/app/` and `/opt/app` the same name and so the same key. A program
    // folder that is moved names another key, which does not open the rows sealed before.
    return u"CARTAO "_s + QDir::cleanPath(QNEnvironment::ProgramFolder());
}

bool usarChaveiro()
{
    // Only the exact value `file` turns the keyring off; an unset variable leaves it on.
    return qEnvironmentVariable("TAVIMOR_PASSWORD_STORE") != u"file";
}

QKeychain::Error executar(QKeychain::Job &job)
{
    return QNChaveiro::Executar(job, nomeChave());
}

// A file that is missing, unreadable or of the wrong length once decoded counts as no key, so
// `ChaveLocal` goes on to make one.
std::optional<QByteArray> lerArquivo()
{
    QFile arquivo(TCodigoSegurancaCartao::ArquivoReserva());
    if (!arquivo.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray chave = QByteArray::fromBase64(arquivo.readAll().trimmed());
    if (chave.size() != QNCrypto::AesGcmKeySize)
        return std::nullopt;
    return chave;
}

// The key file's folder, made the owner's alone.
void prepararPasta(const QString &caminho)
{
    // Needed before the lock file as well as before the key file, since neither can be created in
    // a folder that does not exist.
    const QString pasta = QFileInfo(caminho).absolutePath();
    QDir().mkpath(pasta);
    QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void gravarArquivo(const QByteArray &chave)
{
    const QString caminho = TCodigoSegurancaCartao::ArquivoReserva();
    prepararPasta(caminho);
    // QSaveFile writes beside the target and replaces it only on `commit`, so a write that fails
    // halfway leaves an earlier key file whole.
    QSaveFile arquivo(caminho);
    const QByteArray texto = chave.toBase64();
    // The folder is the owner's alone, so the file is never readable by others.
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(texto) != texto.size() || !arquivo.commit())
        throw Exception(u"Não foi possível guardar a chave do código de segurança em \"%1\": %2"_s.arg(
            QDir::toNativeSeparators(caminho), SystemText::FileError(arquivo)));
    QFile::setPermissions(caminho, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The key the keyring or else the file keeps; none when neither has one.
std::optional<QByteArray> chaveGuardada()
{
    if (usarChaveiro()) {
        QKeychain::ReadPasswordJob leitura(Servico);
        const QKeychain::Error erro = executar(leitura);
        // A missing entry, one of the wrong length and a keyring that cannot be reached all fall
        // through to the file, where `ChaveLocal` puts the key when the keyring does not take it.
        if (erro == QKeychain::NoError && leitura.binaryData().size() == QNCrypto::AesGcmKeySize)
            return leitura.binaryData();
        // A keyring that refuses must not get a new key over the one it keeps.
        if (erro == QKeychain::AccessDenied || erro == QKeychain::AccessDeniedByUser)
            throw Exception(u"O chaveiro do sistema recusou a chave do código de segurança do cartão: "_s
                            + leitura.errorString());
    }
    return lerArquivo();
}

} // namespace

TCodigoSegurancaCartao::TCodigoSegurancaCartao(FbTransaction &transacao, std::function<QByteArray()> chave)
    : m_transacao(transacao)
    , m_fonteChave(std::move(chave))
{
}

const QByteArray &TCodigoSegurancaCartao::chave()
{
    // Empty means not fetched yet. Keeping the key spares a keyring access for each further order
    // handled by the same object.
    if (m_chave.isEmpty()) {
        m_chave = m_fonteChave();
        if (m_chave.size() != QNCrypto::AesGcmKeySize)
            throw Exception(u"A chave do código de segurança do cartão é inválida."_s);
    }
    return m_chave;
}

void TCodigoSegurancaCartao::Guardar(qint64 idPedido, const QString &codigo)
{
    // MATCHING makes a second save for the same order overwrite its row instead of adding another.
    FbStatement gravar(m_transacao,
                       u"UPDATE OR INSERT INTO PEDIDO_CODIGO_CARTAO (ID_PEDIDO, CODIGO_CIFRADO) "
                       u"VALUES (:ID_PEDIDO, :CODIGO_CIFRADO) MATCHING (ID_PEDIDO)"_s);
    gravar.setInt64(u"ID_PEDIDO", idPedido);
    // The key and the sealing come before `execute`, so if either throws, the row stored before
    // stays as it was.
    gravar.setString(u"CODIGO_CIFRADO", cifrar(chave(), idPedido, codigo.toUtf8()));
    gravar.execute();
}

std::optional<QString> TCodigoSegurancaCartao::Ler(qint64 idPedido)
{
    FbStatement ler(m_transacao, u"SELECT CODIGO_CIFRADO FROM PEDIDO_CODIGO_CARTAO WHERE ID_PEDIDO = :ID_PEDIDO"_s);
    ler.setInt64(u"ID_PEDIDO", idPedido);
    ler.open();
    if (!ler.fetch())
        return std::nullopt;
    // The key is asked for only once a row is found, so an order without a code never touches the
    // keyring.
    const std::optional<QByteArray> texto = decifrar(chave(), idPedido, ler.getString(0));
    if (!texto)
        throw Exception(
            u"O código de segurança do cartão BNDES do %1 não pôde ser lido. "
            u"Informe novamente os dados do cartão no pedido."_s.arg(DescreverPedido(m_transacao, idPedido)));
    return QString::fromUtf8(*texto);
}

void TCodigoSegurancaCartao::Copiar(qint64 origem, qint64 destino)
{
    // Goes through the clear text because the stored one is bound to `origem` and would not open
    // under `destino`. When `origem` has no code nothing is written, and a code `destino` already
    // had stays.
    if (const std::optional<QString> codigo = Ler(origem))
        Guardar(destino, *codigo);
}

void TCodigoSegurancaCartao::Mover(qint64 origem, qint64 destino)
{
    // Copying comes first: if the code cannot be opened, the exception leaves the row of `origem`
    // in place. The two orders must differ, or the row just written would be the one deleted.
    Copiar(origem, destino);
    FbStatement apagar(m_transacao, u"DELETE FROM PEDIDO_CODIGO_CARTAO WHERE ID_PEDIDO = :ID_PEDIDO"_s);
    apagar.setInt64(u"ID_PEDIDO", origem);
    apagar.execute();
}

QString DescreverPedido(FbTransaction &transacao, qint64 idPedido)
{
    // The left join still finds an order whose customer is absent; the name then comes back null
    // and the text leaves the customer out.
    FbStatement pedido(transacao,
                       u"SELECT P.NR_PEDIDO, C.RAZAO_SOCIAL FROM PEDIDO P "
                       u"LEFT JOIN CLIENTE C ON C.ID_PESSOA = P.ID_PESSOA WHERE P.ID_PEDIDO = :ID"_s);
    pedido.setInt64(u"ID", idPedido);
    pedido.open();
    if (!pedido.fetch())
        return u"pedido de código %1 (que não existe mais neste computador)"_s.arg(idPedido);
    // An order without a number yet is named by its key instead.
    const QString numero = pedido.isNull(0) ? QString::number(idPedido) : QString::number(pedido.getInt64(0));
    const QString cliente = pedido.getString(1).trimmed();
    // Both values go in with a single `arg` call, so a `%1` inside a customer's name is not taken
    // for a placeholder.
    return cliente.isEmpty() ? u"pedido nº %1"_s.arg(numero) : u"pedido nº %1 do cliente %2"_s.arg(numero, cliente);
}

void TCodigoSegurancaCartao::ApagarEnviados(qint64 idSincronismo)
{
    // Finds the orders by the ID_SINCRONISMO they carry, so it has an effect only after they were
    // marked with it. Codes of orders with another number, or with none, stay.
    FbStatement apagar(m_transacao,
                       u"DELETE FROM PEDIDO_CODIGO_CARTAO C WHERE EXISTS (SELECT 1 FROM PEDIDO P "
                       u"WHERE P.ID_PEDIDO = C.ID_PEDIDO AND P.ID_SINCRONISMO = :ID_SINCRONISMO)"_s);
    apagar.setInt64(u"ID_SINCRONISMO", idSincronismo);
    apagar.execute();
}

QString TCodigoSegurancaCartao::ArquivoReserva()
{
    // 16 hex digits are the first 8 bytes of the hash: a short name of fixed length that differs
    // by program folder and holds no character a path would forbid.
    const QByteArray nome = QCryptographicHash::hash(nomeChave().toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/TavimorZorirOdedoza/cartao-"_s
        + QString::fromLatin1(nome);
}

QByteArray TCodigoSegurancaCartao::ChaveLocal()
{
    // The usual case ends here, without touching the lock.
    if (std::optional<QByteArray> chave = chaveGuardada())
        return *chave;
    // Two programs that find no key must not both make one: the codes one
    // sealed would not open with the key the other kept. One makes it while
    // the other waits, then reads it.
    const QString caminho = ArquivoReserva();
    prepararPasta(caminho);
    QLockFile trava(caminho + u".trava"_s);
    if (!trava.tryLock(EsperaTrava))
        throw Exception(u"Não foi possível guardar a chave do código de segurança em \"%1\": %2"_s.arg(
            QDir::toNativeSeparators(caminho),
            trava.error() == QLockFile::LockFailedError ? u"outro programa não terminou de criá-la."_s
                                                        : u"a pasta não permite criar o arquivo de trava."_s));
    // Looked up again under the lock, because the key may have been made between the first look
    // and getting the lock.
    if (std::optional<QByteArray> chave = chaveGuardada())
        return *chave;
    const QByteArray nova = aleatorio(QNCrypto::AesGcmKeySize);
    // When the keyring does not take the key, the file does; `chaveGuardada` looks in both, so the
    // next call finds it either way. The lock is released when `trava` goes out of scope, after
    // the key is stored.
    if (usarChaveiro()) {
        QKeychain::WritePasswordJob escrita(Servico);
        escrita.setBinaryData(nova);
        if (executar(escrita) == QKeychain::NoError)
            return nova;
    }
    gravarArquivo(nova);
    return nova;
}
