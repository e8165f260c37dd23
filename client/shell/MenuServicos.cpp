/*
 * Derives identifiers from the clock, keeps the current send's number, appends to and empties a
 * log file, prunes old backups and converts loose values. The functions share no variables: what
 * must last between calls lives in files, and each call opens them afresh. A send takes its number
 * with GetNewIdSincronismo, is found again with GetCurrentIdSincronismo and is closed by
 * FinishCurrentSincronismo. Log failures surface as Exception, whereas a failed backup deletion is
 * passed over.
 */
#include "client/shell/MenuServicos.h"

#include "client/shell/SincronismoIni.h"

#include "platform/Exception.h"
#include "platform/core/Clock.h"
#include "platform/core/SystemText.h"
#include "platform/core/Windows1252.h"
#include "qn/utils/QNEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace MenuServicos {

namespace {

[[noreturn]] void falhaArquivo(const QFile &arquivo)
{
    throw Exception(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                        .arg(QDir::toNativeSeparators(arquivo.fileName()), SystemText::FileError(arquivo)));
}

} // namespace

int DateTimeToMilliseconds(const QDateTime &aDateTime)
{
    return aDateTime.time().msecsSinceStartOfDay();
}

int GenerateNewId()
{
    return DateTimeToMilliseconds(Clock::now());
}

QString ArquivoSincronismo()
{
    return TSincronismoIni::Padrao();
}

int GetNewIdSincronismo()
{
    return int(TSincronismoIni().GetNewIdSincronismo(Clock::now().time()));
}

void FinishCurrentSincronismo()
{
    TSincronismoIni().FinishCurrentSincronismo();
}

int GetCurrentIdSincronismo()
{
    if (!QFileInfo::exists(ArquivoSincronismo()))
        return 0;
    return int(TSincronismoIni().GetCurrentIdSincronismo());
}

QString ArquivoLog()
{
    // The name is appended directly, so ProgramFolder has to end in a separator.
    return QNEnvironment::ProgramFolder() + QStringLiteral("log.txt");
}

void gravarLog(const QString &nomeLog)
{
    // Encoded before the file is opened, so a failure here leaves the log untouched.
    const QByteArray linha = Windows1252::encode(nomeLog, QStringLiteral("O registro do log")) + "\r\n";
    QFile arquivo(ArquivoLog());
    // A write shorter than the line counts as a failure too.
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Append) || arquivo.write(linha) != linha.size())
        falhaArquivo(arquivo);
}

void recriarLog()
{
    QFile arquivo(ArquivoLog());
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        falhaArquivo(arquivo);
}

void ExcluirCopiasAntigas()
{
    // On 20 March the limit is 5 March at 00:00; a copy written at exactly that moment stays, as
    // the test is strict.
    const QDateTime limite(Clock::today().addDays(-15), QTime(0, 0));
    const QDir pasta(QNEnvironment::ProgramFolder() + QStringLiteral("BANCODADOS"));
    const QFileInfoList arquivos = pasta.entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &arquivo : arquivos) {
        if (arquivo.suffix().compare(u"BAK", Qt::CaseInsensitive) == 0 && arquivo.lastModified() < limite)
            QFile::remove(arquivo.filePath());
    }
}

double VarToFloat(const QVariant &valor)
{
    if (valor.isNull() || !valor.isValid())
        return 0;
    if (valor.typeId() != QMetaType::QString) {
        bool ok = false;
        const double numero = valor.toDouble(&ok);
        if (ok)
            return numero;
    }
    const QString texto = valor.toString().trimmed();
    bool ok = false;
    // The Brazilian reading goes first and decides ambiguous text: "1.234" gives 1234, its dot
    // taken as a thousands separator. "1234.5" does not fit that grouping and falls to the C
    // locale.
    double numero = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(texto, &ok);
    if (!ok)
        numero = QLocale::c().toDouble(texto, &ok);
    if (!ok)
        throw Exception(QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(texto));
    return numero;
}

QString ParteTexto(const QString &Frase, const QString &Parte)
{
    if (Parte.isEmpty())
        return {};
    // "12/ab/3" cut at "/" gives "12"; a Frase that starts with Parte gives an empty text.
    const qsizetype posicao = Frase.indexOf(Parte);
    return posicao < 0 ? Frase : Frase.left(posicao);
}

} // namespace MenuServicos
