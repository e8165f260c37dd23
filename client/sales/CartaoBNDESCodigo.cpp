/*
 * Keeps the card's security code of an order encrypted in the table PEDIDO_CODIGO_CARTAO, using
 * AES-256-GCM from libcrypto. Guardar() encrypts and stores, Ler() fetches and decrypts, and both
 * get the key through chave(), which asks the given source at the first need. ChaveLocal()
 * supplies a key from the system keyring or from a file, creating one when neither has it. The
 * statements run in the caller's transaction and nothing here commits it.
 */
#include "client/sales/CartaoBNDESCodigo.h"

#include "platform/Exception.h"
#include "platform/core/RuntimeLibrary.h"
#include "platform/core/SystemText.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "qn/utils/QNEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>

#include <openssl/evp.h>
#include <qt6keychain/keychain.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Sizes in bytes. Stored values are cut apart by the nonce and tag sizes, so changing either makes
// the existing rows unreadable.
constexpr int TamanhoChave = 32;
constexpr int TamanhoNonce = 12;
constexpr int TamanhoEtiqueta = 16;

// The service name under which the keyring entry is both written and read; with another name the
// existing key is no longer found.
const QString Servico = u"TavimorZorirOdedoza"_s;

// libcrypto's cipher calls, opened at their first use as the program's
// other OpenSSL calls are.
struct Cifra
{
    decltype(&::EVP_CIPHER_CTX_new) EVP_CIPHER_CTX_new;
    decltype(&::EVP_CIPHER_CTX_free) EVP_CIPHER_CTX_free;
    decltype(&::EVP_CIPHER_CTX_ctrl) EVP_CIPHER_CTX_ctrl;
    decltype(&::EVP_aes_256_gcm) EVP_aes_256_gcm;
    decltype(&::EVP_EncryptInit_ex) EVP_EncryptInit_ex;
    decltype(&::EVP_EncryptUpdate) EVP_EncryptUpdate;
    decltype(&::EVP_EncryptFinal_ex) EVP_EncryptFinal_ex;
    decltype(&::EVP_DecryptInit_ex) EVP_DecryptInit_ex;
    decltype(&::EVP_DecryptUpdate) EVP_DecryptUpdate;
    decltype(&::EVP_DecryptFinal_ex) EVP_DecryptFinal_ex;
};

// The library and its function table are static, so the symbols are resolved once, at the first
// call. The check stands outside the initialiser, so after an incomplete load every later call
// raises too instead of returning a table with gaps.
const Cifra &cifra()
{
    static RuntimeLibrary biblioteca(CRYPTO_LIBRARY);
    static const Cifra api = [] {
        Cifra c{};
        biblioteca.resolve(c.EVP_CIPHER_CTX_new, "EVP_CIPHER_CTX_new");
        biblioteca.resolve(c.EVP_CIPHER_CTX_free, "EVP_CIPHER_CTX_free");
        biblioteca.resolve(c.EVP_CIPHER_CTX_ctrl, "EVP_CIPHER_CTX_ctrl");
        biblioteca.resolve(c.EVP_aes_256_gcm, "EVP_aes_256_gcm");
        biblioteca.resolve(c.EVP_EncryptInit_ex, "EVP_EncryptInit_ex");
        biblioteca.resolve(c.EVP_EncryptUpdate, "EVP_EncryptUpdate");
        biblioteca.resolve(c.EVP_EncryptFinal_ex, "EVP_EncryptFinal_ex");
        biblioteca.resolve(c.EVP_DecryptInit_ex, "EVP_DecryptInit_ex");
        biblioteca.resolve(c.EVP_DecryptUpdate, "EVP_DecryptUpdate");
        biblioteca.resolve(c.EVP_DecryptFinal_ex, "EVP_DecryptFinal_ex");
        return c;
    }();
    if (!biblioteca.isComplete())
        throw Exception(biblioteca.failureMessage(u"a biblioteca de criptografia"_s));
    return api;
}

// Frees the context on every way out, including the exceptions; unique_ptr does not call it for a
// null context.
struct LiberarContexto
{
    void operator()(EVP_CIPHER_CTX *contexto) const { cifra().EVP_CIPHER_CTX_free(contexto); }
};
using Contexto = std::unique_ptr<EVP_CIPHER_CTX, LiberarContexto>;

// data() detaches a shared array before it is written to, while the const overload below reads
// without copying.
unsigned char *bytes(QByteArray &dados)
{
    return reinterpret_cast<unsigned char *>(dados.data());
}

const unsigned char *bytes(const QByteArray &dados)
{
    return reinterpret_cast<const unsigned char *>(dados.constData());
}

// Filled in 32-bit words, so the size must be a multiple of 4: the nonce takes 3 words and the key
// 8. A remainder would stay uninitialised.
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
    // The text must stay exactly the same for both directions: any change to it makes the stored
    // codes fail authentication.
    return "PEDIDO " + QByteArray::number(idPedido);
}

// nonce | ciphertext | tag, in Base64.
QString cifrar(const QByteArray &chave, qint64 idPedido, const QByteArray &texto)
{
    const Cifra &c = cifra();
    const Contexto contexto(c.EVP_CIPHER_CTX_new());
    // A new nonce for each encryption, as GCM must not use one twice with the same key. Storing
    // the same code again therefore gives a different text.
    const QByteArray nonce = aleatorio(TamanhoNonce);
    const QByteArray aad = associado(idPedido);
    QByteArray cifrado(texto.size() + TamanhoEtiqueta, Qt::Uninitialized);
    int tamanho = 0;
    int final = 0;
    QByteArray etiqueta(TamanhoEtiqueta, Qt::Uninitialized);
    // The order matters: the cipher first, then the nonce length, then key and nonce, which depend
    // on it. The update without an output buffer only feeds the associated data, and the tag
    // exists only after the final call.
    if (!contexto || c.EVP_EncryptInit_ex(contexto.get(), c.EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || c.EVP_CIPHER_CTX_ctrl(contexto.get(), EVP_CTRL_GCM_SET_IVLEN, TamanhoNonce, nullptr) != 1
        || c.EVP_EncryptInit_ex(contexto.get(), nullptr, nullptr, bytes(chave), bytes(nonce)) != 1
        || c.EVP_EncryptUpdate(contexto.get(), nullptr, &tamanho, bytes(aad), int(aad.size())) != 1
        || c.EVP_EncryptUpdate(contexto.get(), bytes(cifrado), &tamanho, bytes(texto), int(texto.size())) != 1
        || c.EVP_EncryptFinal_ex(contexto.get(), bytes(cifrado) + tamanho, &final) != 1
        || c.EVP_CIPHER_CTX_ctrl(contexto.get(), EVP_CTRL_GCM_GET_TAG, TamanhoEtiqueta, etiqueta.data()) != 1)
        throw Exception(u"Não foi possível cifrar o código de segurança do cartão."_s);
    // GCM adds no padding: a 3-digit code gives 3 bytes of ciphertext. With the nonce and tag that
    // makes 12 + 3 + 16 = 31 bytes, or 44 characters in Base64.
    cifrado.truncate(tamanho + final);
    return QString::fromLatin1((nonce + cifrado + etiqueta).toBase64());
}

// Every failure gives the same message, whether the value is too short, the key is another one or
// the tag does not match, because the user's way on is the same: enter the card data again.
QByteArray decifrar(const QByteArray &chave, qint64 idPedido, const QString &guardado)
{
    const QByteArray tudo = QByteArray::fromBase64(guardado.toLatin1());
    const auto recusar = [idPedido] {
        return Exception(u"O código de segurança do cartão BNDES do pedido %1 não pôde ser lido. "
                         u"Informe novamente os dados do cartão no pedido."_s.arg(idPedido));
    };
    // Less than 28 bytes cannot hold a nonce and a tag, and the length of the middle part would
    // become negative.
    if (tudo.size() < TamanhoNonce + TamanhoEtiqueta)
        throw recusar();
    const QByteArray nonce = tudo.left(TamanhoNonce);
    QByteArray etiqueta = tudo.right(TamanhoEtiqueta);
    const QByteArray cifrado = tudo.mid(TamanhoNonce, tudo.size() - TamanhoNonce - TamanhoEtiqueta);
    const QByteArray aad = associado(idPedido);
    const Cifra &c = cifra();
    const Contexto contexto(c.EVP_CIPHER_CTX_new());
    QByteArray texto(cifrado.size() + TamanhoEtiqueta, Qt::Uninitialized);
    int tamanho = 0;
    int final = 0;
    // The expected tag must be set before the final call, which compares it. Until that call
    // succeeds the decrypted bytes are unverified, so they are returned only afterwards.
    if (!contexto || c.EVP_DecryptInit_ex(contexto.get(), c.EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || c.EVP_CIPHER_CTX_ctrl(contexto.get(), EVP_CTRL_GCM_SET_IVLEN, TamanhoNonce, nullptr) != 1
        || c.EVP_DecryptInit_ex(contexto.get(), nullptr, nullptr, bytes(chave), bytes(nonce)) != 1
        || c.EVP_DecryptUpdate(contexto.get(), nullptr, &tamanho, bytes(aad), int(aad.size())) != 1
        || c.EVP_DecryptUpdate(contexto.get(), bytes(texto), &tamanho, bytes(cifrado), int(cifrado.size())) != 1
        || c.EVP_CIPHER_CTX_ctrl(contexto.get(), EVP_CTRL_GCM_SET_TAG, TamanhoEtiqueta, etiqueta.data()) != 1
        || c.EVP_DecryptFinal_ex(contexto.get(), bytes(texto) + tamanho, &final) != 1)
        throw recusar();
    texto.truncate(tamanho + final);
    return texto;
}

// --- The key --------------------------------------------------------------------

// One key per installation: the program folder names it.
QString nomeChave()
{
    // The cleaned path keeps spellings such as a trailing slash from naming another key. A program
    // folder at a different path does name another one, and the codes stored under the former key
    // do not open with it.
    return u"CARTAO "_s + QDir::cleanPath(QNEnvironment::ProgramFolder());
}

bool usarChaveiro()
{
    // Only the exact value "file" turns the keyring off; an unset variable leaves it in use.
    return qEnvironmentVariable("TAVIMOR_PASSWORD_STORE") != u"file";
}

// Runs a keyring job to its end.
QKeychain::Error executar(QKeychain::Job &job)
{
    // The job is a local variable of the caller, so it must not delete itself when finished.
    job.setAutoDelete(false);
    // Without a keyring the job fails instead of storing the key unencrypted in settings;
    // ChaveLocal() then turns to its own file.
    job.setInsecureFallback(false);
    job.setKey(nomeChave());
    QEventLoop espera;
    QObject::connect(&job, &QKeychain::Job::finished, &espera, &QEventLoop::quit);
    job.start();
    // The job answers asynchronously, so a local event loop waits for it. User input is held back
    // meanwhile, so no click can start something else in the middle of the caller's work.
    espera.exec(QEventLoop::ExcludeUserInputEvents);
    return job.error();
}

// A file that is absent, cannot be opened or does not decode to 32 bytes counts as no key.
std::optional<QByteArray> lerArquivo()
{
    QFile arquivo(TCodigoSegurancaCartao::ArquivoReserva());
    if (!arquivo.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray chave = QByteArray::fromBase64(arquivo.readAll().trimmed());
    if (chave.size() != TamanhoChave)
        return std::nullopt;
    return chave;
}

void gravarArquivo(const QByteArray &chave)
{
    const QString caminho = TCodigoSegurancaCartao::ArquivoReserva();
    const QString pasta = QFileInfo(caminho).absolutePath();
    QDir().mkpath(pasta);
    QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // write leaves an existing key file intact.
    QSaveFile arquivo(caminho);
    const QByteArray texto = chave.toBase64();
    // The folder is the owner's alone, so the file is never readable by others.
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(texto) != texto.size() || !arquivo.commit())
        throw Exception(u"Não foi possível guardar a chave do código de segurança em \"%1\": %2"_s.arg(
            QDir::toNativeSeparators(caminho), SystemText::FileError(arquivo)));
    QFile::setPermissions(caminho, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

TCodigoSegurancaCartao::TCodigoSegurancaCartao(FbTransaction &transacao, std::function<QByteArray()> chave)
    : m_transacao(transacao)
    , m_fonteChave(std::move(chave))
{
}

const QByteArray &TCodigoSegurancaCartao::chave()
{
    // The source is asked only when a code is first encrypted or decrypted, and the key is then
    // kept, so the keyring is not queried for every order.
    if (m_chave.isEmpty()) {
        m_chave = m_fonteChave();
        if (m_chave.size() != TamanhoChave)
            throw Exception(u"A chave do código de segurança do cartão é inválida."_s);
    }
    return m_chave;
}

// One row per order: a second call for the same order replaces its code.
void TCodigoSegurancaCartao::Guardar(qint64 idPedido, const QString &codigo)
{
    FbStatement gravar(m_transacao,
                       u"UPDATE OR INSERT INTO PEDIDO_CODIGO_CARTAO (ID_PEDIDO, CODIGO_CIFRADO) "
                       u"VALUES (:ID_PEDIDO, :CODIGO_CIFRADO) MATCHING (ID_PEDIDO)"_s);
    gravar.setInt64(u"ID_PEDIDO", idPedido);
    gravar.setString(u"CODIGO_CIFRADO", cifrar(chave(), idPedido, codigo.toUtf8()));
    gravar.execute();
}

std::optional<QString> TCodigoSegurancaCartao::Ler(qint64 idPedido)
{
    FbStatement ler(m_transacao, u"SELECT CODIGO_CIFRADO FROM PEDIDO_CODIGO_CARTAO WHERE ID_PEDIDO = :ID_PEDIDO"_s);
    ler.setInt64(u"ID_PEDIDO", idPedido);
    ler.open();
    // No row means no code was stored, which the caller can tell from a stored code that does not
    // open, as that raises.
    if (!ler.fetch())
        return std::nullopt;
    return QString::fromUtf8(decifrar(chave(), idPedido, ler.getString(0)));
}

// Decrypts and encrypts again, because the ciphertext is bound to the order's key and a plain copy
// of the row would not open. If the source order has no code, the target is left unchanged.
void TCodigoSegurancaCartao::Copiar(qint64 origem, qint64 destino)
{
    if (const std::optional<QString> codigo = Ler(origem))
        Guardar(destino, *codigo);
}

// Deletes the codes of the orders carrying this ID_SINCRONISMO; the orders themselves stay. Orders
// where it is null never match.
void TCodigoSegurancaCartao::ApagarEnviados(qint64 idSincronismo)
{
    FbStatement apagar(m_transacao,
                       u"DELETE FROM PEDIDO_CODIGO_CARTAO C WHERE EXISTS (SELECT 1 FROM PEDIDO P "
                       u"WHERE P.ID_PEDIDO = C.ID_PEDIDO AND P.ID_SINCRONISMO = :ID_SINCRONISMO)"_s);
    apagar.setInt64(u"ID_SINCRONISMO", idSincronismo);
    apagar.execute();
}

QString TCodigoSegurancaCartao::ArquivoReserva()
{
    // The hash turns the path into a name of fixed length without separators: 16 hex digits, the
    // first 8 bytes of the SHA-256. Each program folder thus gets its own file.
    const QByteArray nome = QCryptographicHash::hash(nomeChave().toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/TavimorZorirOdedoza/cartao-"_s
        + QString::fromLatin1(nome);
}

// Looks in the keyring, then in the file, and only then makes a new key, since codes stored under
// an existing key could not be read with a new one.
QByteArray TCodigoSegurancaCartao::ChaveLocal()
{
    if (usarChaveiro()) {
        QKeychain::ReadPasswordJob leitura(Servico);
        const QKeychain::Error erro = executar(leitura);
        if (erro == QKeychain::NoError && leitura.binaryData().size() == TamanhoChave)
            return leitura.binaryData();
        // A keyring that refuses must not get a new key over the one it keeps.
        if (erro == QKeychain::AccessDenied || erro == QKeychain::AccessDeniedByUser)
            throw Exception(u"O chaveiro do sistema recusou a chave do código de segurança do cartão: "_s
                            + leitura.errorString());
    }
    // Also tried when the keyring is in use: the key is in the file if the keyring could not take
    // it when it was created.
    if (std::optional<QByteArray> chave = lerArquivo())
        return *chave;
    const QByteArray nova = aleatorio(TamanhoChave);
    if (usarChaveiro()) {
        QKeychain::WritePasswordJob escrita(Servico);
        escrita.setBinaryData(nova);
        // A failed write to the keyring is no error here, as the file takes the key instead.
        if (executar(escrita) == QKeychain::NoError)
            return nova;
    }
    gravarArquivo(nova);
    return nova;
}
