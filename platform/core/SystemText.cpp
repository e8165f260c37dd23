/*
 * Matches an error text against the wording Qt gives for each known errno code and returns the
 * Portuguese reason paired with that code. FileError tries this on the file's own error string
 * first, and turns to the QFileDevice error category when that gives nothing better than the
 * general text.
 */
#include "platform/core/SystemText.h"

#include <QFileDevice>

#include <cerrno>
#include <utility>

namespace {

// Translate reads the reasons with fromUtf8, so they must stay UTF-8. If two codes shared one
// system text, the earlier row would win.
const std::pair<int, const char *> Razoes[] = {
    { ENOENT, "arquivo ou pasta não encontrado" },
    { EACCES, "permissão negada" },
    { EPERM, "operação não permitida" },
    { ENOSPC, "não há espaço livre no disco" },
    { EDQUOT, "a cota de disco do usuário foi excedida" },
    { EROFS, "o disco só permite leitura" },
    { EISDIR, "é uma pasta, não um arquivo" },
    { ENOTDIR, "uma parte do caminho não é uma pasta" },
    { EEXIST, "o arquivo já existe" },
    { ENAMETOOLONG, "nome de arquivo longo demais" },
    { EMFILE, "arquivos abertos demais" },
    { ENFILE, "arquivos abertos demais no sistema" },
    { EIO, "erro de leitura ou gravação no disco" },
    { EBUSY, "o arquivo está em uso" },
    { ETXTBSY, "o programa está em execução" },
    { ECONNREFUSED, "conexão recusada" },
    { ECONNRESET, "a conexão foi encerrada pelo outro lado" },
    { ETIMEDOUT, "tempo de espera esgotado" },
    { EHOSTUNREACH, "servidor inacessível" },
    { ENETUNREACH, "a rede não está disponível" },
};

} // namespace

QString SystemText::Translate(const QString &text)
{
    for (const auto &[codigo, razao] : Razoes) {
        // The wording is asked for by code on each pass, so the match follows whatever the running
        // system says for it.
        if (text.compare(qt_error_string(codigo), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(razao);
    }
    // A fixed wording, matched even where the system's own text for ECONNREFUSED differs.
    if (text.compare(QLatin1String("Connection refused"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("conexão recusada");
    return QStringLiteral("erro do sistema");
}

QString SystemText::FileError(const QFileDevice &file)
{
    const QString traduzido = Translate(file.errorString());
    // The general text doubles as the sign of no match: it must equal Translate's last return
    // exactly, or an unmatched error would leave here and skip the categories below.
    if (traduzido != QStringLiteral("erro do sistema"))
        return traduzido;
    switch (file.error()) {
    case QFileDevice::ReadError:
        return QStringLiteral("erro de leitura");
    case QFileDevice::WriteError:
        return QStringLiteral("erro de gravação");
    case QFileDevice::OpenError:
        return QStringLiteral("não foi possível abrir o arquivo");
    case QFileDevice::PermissionsError:
        return QStringLiteral("permissão negada");
    case QFileDevice::ResizeError:
        return QStringLiteral("não foi possível mudar o tamanho do arquivo");
    case QFileDevice::RemoveError:
        return QStringLiteral("não foi possível apagar o arquivo");
    case QFileDevice::RenameError:
        return QStringLiteral("não foi possível renomear o arquivo");
    case QFileDevice::CopyError:
        return QStringLiteral("não foi possível copiar o arquivo");
    default:
        return traduzido;
    }
}
