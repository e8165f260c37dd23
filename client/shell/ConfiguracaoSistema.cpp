/*
 * Reads, checks and writes the keys of the main settings file. Nothing is cached: each read or
 * write opens the file anew, so a value just written is what the next reader gets. Text keys go
 * through ler and gravar, while whole numbers and booleans use the typed calls of TIniFile. The
 * Verificar functions only raise or return and never write, and gravar does not call them, so a
 * caller has to run them before its first write, as TFConfig does.
 */
#include "client/shell/ConfiguracaoSistema.h"

#include "platform/Exception.h"
#include "platform/core/IniFile.h"
#include "platform/core/Windows1252.h"
#include "platform/middleware/MiddlewareClient.h"
#include "qn/utils/QNEnvironment.h"

#include <QUrl>

#include <limits>

namespace ConfiguracaoSistema {

namespace {

const QString ConfInternet = QStringLiteral("CONF. INTERNET");

QString ler(const QString &secao, const QString &chave, const QString &padrao)
{
    return TIniFile(ArquivoIni()).ReadString(secao, chave, padrao);
}

void gravar(const QString &secao, const QString &chave, const QString &valor)
{
    TIniFile ini(ArquivoIni());
    // An empty text deletes the key instead of storing an empty value, which lets the default
    // given by each reader apply again.
    if (valor.isEmpty())
        ini.DeleteKey(secao, chave);
    else
        ini.WriteString(secao, chave, valor);
}

} // namespace

QString ArquivoIni()
{
    // Joined without a separator, so ProgramFolder() has to end with one.
    return QNEnvironment::ProgramFolder() + QStringLiteral("Tavimor-ZorirOdedoza.ini");
}

QString EnderecoServidorPadrao()
{
    const QString endereco = qEnvironmentVariable("TAVIMOR_SERVER_ADDRESS");
    // A variable that is set but empty counts as not set.
    return endereco.isEmpty() ? QStringLiteral("127.0.0.1") : endereco;
}

int ParaInteiro(const QString &texto)
{
    bool ok = false;
    const QString limpo = texto.trimmed();
    // A leading "$" marks hexadecimal: "$10" gives 16 and "10" gives 10. A "$" alone, or a number
    // beyond the range of int, leaves ok false and raises.
    const int valor = limpo.startsWith(u'$') ? limpo.sliced(1).toInt(&ok, 16) : limpo.toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto));
    return valor;
}

void VerificarValor(const QString &campo, const QString &valor)
{
    const QString assunto = QStringLiteral("O campo \"%1\"").arg(campo);
    if (valor.contains(u'\r') || valor.contains(u'\n'))
        throw Exception(assunto + QStringLiteral(" não aceita quebras de linha."));
    // Called only for the Exception it raises on a character it cannot encode; the encoded bytes
    // are not used.
    Windows1252::encode(valor, assunto);
}

void VerificarEndereco(const QString &campo, const QString &endereco)
{
    // Runs before the trim, which would hide a line break at either end of the text.
    VerificarValor(campo, endereco);
    if (endereco.trimmed().isEmpty())
        return;
    // The port 1 is only there to complete the call; the result is looked at for its validity,
    // scheme and host, then dropped.
    const QUrl url = TMiddlewareClient::serverUrl(endereco, 1);
    const bool esquema = url.scheme() == u"http" || url.scheme() == u"https";
    // Tested first so that a well-formed URL with another scheme, such as ftp, gets the message
    // about schemes and not the general one about names and addresses.
    if (url.isValid() && !url.host().isEmpty() && !esquema)
        throw Exception(QStringLiteral("O campo \"%1\" não é um endereço de servidor: um endereço com \"://\" "
                                       "começa por http:// ou https://; ou informe só o nome do servidor ou o seu "
                                       "endereço IP.")
                            .arg(campo));
    if (!url.isValid() || url.host().isEmpty())
        throw Exception(QStringLiteral("O campo \"%1\" não é um endereço de servidor: informe o nome do servidor "
                                       "(como servidor.empresa.com.br) ou o seu endereço IP (como 192.168.0.10), "
                                       "sem espaços.")
                            .arg(campo));
}

int VerificarEquipamento(const QString &campo, const QString &texto)
{
    bool ok = false;
    // toInt fails on overflow, so 2147483648 is refused here without an upper bound in the test
    // below.
    const int numero = texto.trimmed().toInt(&ok);
    if (!ok || numero < 1)
        throw Exception(QStringLiteral("O campo \"%1\" deve ser um número inteiro entre 1 e %2.")
                            .arg(campo)
                            .arg(std::numeric_limits<int>::max()));
    return numero;
}

void VerificarPorta(const QString &campo, const QString &porta)
{
    VerificarValor(campo, porta);
    if (porta.trimmed().isEmpty())
        return;
    bool ok = false;
    const int numero = porta.trimmed().toInt(&ok);
    // Only decimal digits pass, unlike in ParaInteiro: "$2328" is refused, "9000" accepted.
    if (!ok || numero < 1 || numero > 65535)
        throw Exception(QStringLiteral("O campo \"%1\" deve ser um número entre 1 e 65535.").arg(campo));
}

QString LerEnderecoIP(const QString &padrao)
{
    return ler(ConfInternet, QStringLiteral("ENDERECO_IP"), padrao);
}

QString LerPorta(const QString &padrao)
{
    return ler(ConfInternet, QStringLiteral("PORTA"), padrao);
}

qsizetype TamanhoMaximoResposta(const QString &texto)
{
    bool numero = false;
    const qint64 megabytes = texto.trimmed().toLongLong(&numero);
    // The shift by 20 turns megabytes into bytes for both outcomes: "512" gives 536870912, and a
    // refused text gives 256 MB, or 268435456. The upper limit is tested before the shift; at that
    // limit the result is 2 to the power of 40, which a 64-bit qsizetype holds.
    return qsizetype(numero && megabytes >= 1 && megabytes <= (1 << 20) ? megabytes : 256) << 20;
}

void GravarEnderecoIP(const QString &endereco)
{
    gravar(ConfInternet, QStringLiteral("ENDERECO_IP"), endereco);
}

void GravarPorta(const QString &porta)
{
    gravar(ConfInternet, QStringLiteral("PORTA"), porta);
}

QString LerMeses()
{
    return ler(ConfInternet, QStringLiteral("MESES"), QStringLiteral("2"));
}

QString LerNumPedidos()
{
    return ler(ConfInternet, QStringLiteral("NUMPEDIDOS"), QStringLiteral("2"));
}

QString LerUltimasMensagens()
{
    return ler(QStringLiteral("MENSAGEM"), QStringLiteral("ULTIMASMENS"), QStringLiteral("50"));
}

QString LerUsuarioMensagem()
{
    return ler(QStringLiteral("MENSAGEM"), QStringLiteral("USUARIO"), QStringLiteral("0"));
}

int LerIdEquipamento()
{
    return TIniFile(ArquivoIni()).ReadInteger(QStringLiteral("ID_EQUIPAMENTO"), QStringLiteral("ID_EQUIPAMENTO"), 0);
}

void GravarIdEquipamento(int idEquipamento)
{
    // Does not go through gravar, so no value removes the key: 0 is stored as a number and reads
    // back as none configured.
    TIniFile(ArquivoIni())
        .WriteInteger(QStringLiteral("ID_EQUIPAMENTO"), QStringLiteral("ID_EQUIPAMENTO"), idEquipamento);
}

QString LerIconePrograma()
{
    return ler(QStringLiteral("ICONE PROGRAMA"), QStringLiteral("LOCAL"), QString());
}

void GravarIconePrograma(const QString &caminho)
{
    gravar(QStringLiteral("ICONE PROGRAMA"), QStringLiteral("LOCAL"), caminho);
}

QString LerCorPrograma()
{
    // Returned without being parsed, so the caller has to expect a text that is not a colour.
    return ler(QStringLiteral("COR PROGRAMA"), QStringLiteral("COR"), QString());
}

void GravarCorPrograma(const QString &cor)
{
    gravar(QStringLiteral("COR PROGRAMA"), QStringLiteral("COR"), cor);
}

int LerCoresProduto()
{
    return TIniFile(ArquivoIni()).ReadInteger(QStringLiteral("PEDIDOS"), QStringLiteral("CORESPROD"), 1);
}

bool LerImprimirDuplicata()
{
    return TIniFile(ArquivoIni()).ReadBool(QStringLiteral("PEDIDO"), QStringLiteral("IMPRIMIR DUPLICATA"), true);
}

} // namespace ConfiguracaoSistema
