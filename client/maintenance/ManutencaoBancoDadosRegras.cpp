/*
 * Carries out the maintenance of one database file: drop and recreate, backup to a file, restore
 * from one, and compaction by a backup followed by a restore. An operation talks to the user and
 * to the main connection through the callbacks in m_servicos, and does its engine work through
 * m_backup and m_restore. Compactar chains helpers that show their own error and return false,
 * while CopiarBanco and RestaurarBanco let exceptions pass to their caller. The operations expect
 * the main connection to be closed, and Recriar and Compactar close again the one they open to
 * prove the result.
 */
#include "client/maintenance/ManutencaoBancoDadosRegras.h"

#include "platform/Exception.h"
#include "platform/core/SystemText.h"
#include "platform/data/FbAttachment.h"
#include "platform/data/FbService.h"
#include "qn/messagebox/MessageTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The working files of Compactar have fixed names in D's own folder, so the final rename stays
// inside one folder and a leftover of an earlier run is found under the same name.
const QString NomeCopiaBytes = QStringLiteral("copia.gdb");
const QString NomeCopiaBackup = QStringLiteral("copia.gbk");
const QString NomeCompactado = QStringLiteral("compactando.gdb");
const QString ErroCompactando = QStringLiteral("Ocorreu um Erro compactando o Banco de Dados !");

// The new database file opens: what the restore wrote is a database.
void verificarBanco(const QString &caminho)
{
    // There is no result to test: a failed attach reaches the caller as an exception. The test
    // attachment is closed at once because Compactar goes on to rename the file it has just
    // checked.
    FbConnectionParams params;
    params.database = caminho;
    FbAttachment teste;
    teste.attach(params);
    teste.detach();
}

} // namespace

// The engine calls sit in two replaceable members, so setBackup and setRestore can change them
// without touching the operations. The lambdas capture nothing and get their paths as arguments at
// each call.
TManutencaoBancoDadosRegras::TManutencaoBancoDadosRegras(QString caminhoBanco, TServicosManutencao servicos)
    : m_banco(std::move(caminhoBanco))
    , m_servicos(std::move(servicos))
    , m_backup([](const QString &banco, const QString &arquivo) { FbService::backup(banco, arquivo); })
    , m_restore([](const QString &arquivo, const QString &banco) { FbService::restore(arquivo, banco, 4096); })
{
}

QString TManutencaoBancoDadosRegras::NomeCopia(const QString &arquivo)
{
    // Only the last extension is replaced: "dados/base.fdb" gives "dados/base.GBK", "base.2.fdb"
    // gives "base.2.GBK" and plain "base" gives "base.GBK". For a name without a folder
    // QFileInfo::path() returns ".", which is why the folder is added only when the text has a
    // slash.
    const QFileInfo info(arquivo);
    const QString nome = info.completeSuffix().isEmpty() ? info.fileName() : info.completeBaseName();
    // A name given without a folder stays without one.
    const QString pasta = arquivo.contains(u'/') ? info.path() + u'/' : QString();
    return pasta + nome + QStringLiteral(".GBK");
}

QString TManutencaoBancoDadosRegras::ArquivoProposto() const
{
    const QFileInfo info(m_banco);
    return info.path() + u'/' + info.completeBaseName() + QStringLiteral(".GBK");
}

bool TManutencaoBancoDadosRegras::CopiarArquivo(const QString &origem, const QString &destino)
{
    // The source is opened before the destination is touched, so a missing or locked source leaves
    // an existing destination as it was.
    QFile entrada(origem);
    if (!entrada.open(QIODevice::ReadOnly))
        return false;
    try {
        QFile saida(destino);
        if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw Exception(
                QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(destino, SystemText::FileError(saida)));
        QByteArray bloco(TamanhoBloco, Qt::Uninitialized);
        for (;;) {
            // A file of 40000 bytes is read as 16384, 16384 and 7232 bytes, and the next read
            // returns 0 and ends the loop. A negative count is a read error, not the end.
            const qint64 lidos = entrada.read(bloco.data(), TamanhoBloco);
            if (lidos < 0)
                throw Exception(
                    QStringLiteral("Erro lendo o arquivo %1: %2").arg(origem, SystemText::FileError(entrada)));
            if (lidos == 0)
                break;
            const qint64 gravados = saida.write(bloco.constData(), lidos);
            if (m_servicos.ProcessarEventos)
                m_servicos.ProcessarEventos();
            // A failed write returns -1 and a partial one a smaller count, so one comparison
            // covers both.
            if (gravados < lidos)
                throw Exception(
                    QStringLiteral("Erro gravando o arquivo %1: %2").arg(destino, SystemText::FileError(saida)));
        }
        // QFile buffers what is written, so a full disk may show up only here; without this test a
        // truncated copy could be reported as good.
        if (!saida.flush())
            throw Exception(
                QStringLiteral("Erro gravando o arquivo %1: %2").arg(destino, SystemText::FileError(saida)));
        // Set after the flush, since a later write would change the time again, and before close,
        // since setFileTime needs an open file.
        saida.setFileTime(QFileInfo(origem).lastModified(), QFileDevice::FileModificationTime);
        saida.close();
        return true;
    } catch (const Exception &erro) {
        // The hourglass goes off first, so that the message box appears with the normal cursor.
        ampulheta(false);
        aviso(erro.message());
        return false;
    }
}

bool TManutencaoBancoDadosRegras::FazerBackup(const QString &arquivo)
{
    try {
        m_backup(m_banco, arquivo);
        // The service answers when it has finished; the file must be there
        // and readable, else the backup did not happen.
        QFile gerado(arquivo);
        // An empty file counts as a failed backup too, so Compactar does not go on to restore from
        // it.
        if (!gerado.open(QIODevice::ReadOnly) || gerado.size() == 0)
            throw Exception(QStringLiteral("O arquivo de backup %1 não foi gerado.").arg(arquivo));
        return true;
    } catch (const Exception &erro) {
        ampulheta(false);
        aviso(QNMessageDlg::MensagemErro(erro));
        return false;
    }
}

bool TManutencaoBancoDadosRegras::RestaurarBackup(const QString &arquivo, const QString &destino)
{
    try {
        m_restore(arquivo, destino);
        // Part of the same try: a restored file that does not open is reported as a failed
        // restore.
        verificarBanco(destino);
        return true;
    } catch (const Exception &erro) {
        aviso(QNMessageDlg::MensagemErro(erro));
        ampulheta(false);
        return false;
    }
}

void TManutencaoBancoDadosRegras::Recriar()
{
    if (!confirmar(
            QStringLiteral("Tem certeza que deseja Recriar o Banco de Dados ? Isto irá apagar todos os dados !")))
        return;
    try {
        m_servicos.ExcluirBancoDados();
        // A false result means the user gave up, so there is neither a success message nor a
        // connection to close. An exception from either service ends in the warning below.
        if (m_servicos.ConectarBancoDados()) {
            sucesso(QStringLiteral("Banco de Dados Recriado com Sucesso !"));
            m_servicos.DesconectarBancoDados();
        }
    } catch (const Exception &erro) {
        aviso(QNMessageDlg::MensagemErro(erro));
    }
}

void TManutencaoBancoDadosRegras::CopiarBanco(const QString &escolhido)
{
    // The backup is written to the converted name, so a choice of "copia.txt" produces
    // "copia.GBK"; the existence test must use that same name.
    const QString arquivo = NomeCopia(escolhido);
    m_backup(m_banco, arquivo);
    if (!QFileInfo(arquivo).isFile())
        throw Exception(QStringLiteral("O arquivo de backup %1 não foi gerado.").arg(arquivo));
    sucesso(QStringLiteral("Backup Efetuado com Sucesso !"));
}

void TManutencaoBancoDadosRegras::RestaurarBanco(const QString &escolhido)
{
    // The restore makes a new file only; while the dialog is open nothing
    // holds D, so it can be moved aside.
    if (QFileInfo::exists(m_banco))
        throw Exception(QStringLiteral("O arquivo \"%1\" já existe: a restauração não substitui um banco de dados "
                                       "existente. Com esta janela aberta o banco de dados está fechado: mova esse "
                                       "arquivo para outra pasta (ou renomeie-o) e clique de novo em \"Restaurar "
                                       "Banco de Dados\".")
                            .arg(QDir::toNativeSeparators(m_banco)));
    // The success message comes only after the new file has been opened once; an exception from
    // either call skips it.
    m_restore(NomeCopia(escolhido), m_banco);
    verificarBanco(m_banco);
    sucesso(QStringLiteral("Banco de Dados Restaurado com Sucesso !"));
}

bool TManutencaoBancoDadosRegras::Compactar()
{
    if (!confirmar(QStringLiteral("Deseja Compactar o Banco de Dados ?")))
        return false;
    ampulheta(true);
    const QString pasta = QFileInfo(m_banco).path() + u'/';
    const QString copiaBytes = pasta + NomeCopiaBytes;
    const QString copiaBackup = pasta + NomeCopiaBackup;
    const QString compactado = pasta + NomeCompactado;
    bool copiou = false; // copia.gdb holds D as it was
    bool compactou = false;
    try {
        // The assignment inside the condition is intended: copiou becomes true only after a
        // complete byte copy, and the final block relies on it before touching D. When D does not
        // exist the copy is skipped and copiou stays false.
        if (QFileInfo::exists(m_banco) && !(copiou = CopiarArquivo(m_banco, copiaBytes))) {
            ampulheta(false);
            aviso(QStringLiteral("Ocorreu um Erro Copiando o Arquivo %1 para %2 !").arg(m_banco, copiaBytes));
        } else if (!FazerBackup(copiaBackup)) {
            ampulheta(false);
            aviso(ErroCompactando);
        } else {
            QFile::remove(compactado); // a leftover of an interrupted compaction
            if (!RestaurarBackup(copiaBackup, compactado)) {
                ampulheta(false);
                aviso(ErroCompactando);
            } else {
                // The engine drops D only when nobody holds it.
                m_servicos.ExcluirBancoDados();
                // The outcome of the drop is judged by the file itself, not by the value the
                // service returns.
                if (QFileInfo::exists(m_banco)) {
                    copiou = false; // D is held by another attachment: never write over it
                    ampulheta(false);
                    aviso(ErroCompactando);
                } else {
                    // QFile::rename does not overwrite an existing file, so D has to be gone by
                    // this point.
                    if (!QFile::rename(compactado, m_banco))
                        throw Exception(
                            QStringLiteral("Não foi possível renomear %1 para %2.").arg(compactado, m_banco));
                    // Connecting is the last proof of the compacted database. If it returns false,
                    // compactou stays false and the byte copy replaces the file just renamed.
                    if (m_servicos.ConectarBancoDados()) {
                        ampulheta(false);
                        sucesso(QStringLiteral("Banco de Dados Compactado com Sucesso !"));
                        m_servicos.DesconectarBancoDados();
                        compactou = true;
                    }
                }
            }
        }
    } catch (const Exception &erro) {
        ampulheta(false);
        aviso(QNMessageDlg::MensagemErro(erro));
    }
    // Even a backup that failed has written into D's header: put back the
    // bytes it had, whatever step failed.
    if (!compactou && copiou) {
        QFile::remove(m_banco);
        CopiarArquivo(copiaBytes, m_banco);
    }
    // The backup "copia.gbk" is not removed and stays beside D. After a successful rename nothing
    // is left under the compaction name, and that removal does nothing.
    QFile::remove(copiaBytes);
    QFile::remove(compactado);
    ampulheta(false);
    return compactou;
}

void TManutencaoBancoDadosRegras::aviso(const QString &texto) const
{
    if (m_servicos.Mensagem)
        m_servicos.Mensagem(texto, QNMessageDlg::mtWarning);
}

void TManutencaoBancoDadosRegras::sucesso(const QString &texto) const
{
    if (m_servicos.Mensagem)
        m_servicos.Mensagem(texto, QNMessageDlg::mtInformation);
}

void TManutencaoBancoDadosRegras::ampulheta(bool ligada) const
{
    // Calls are not paired: when the backup fails, Compactar's single true is followed by three
    // calls with false. The handler must therefore tolerate repeated false calls.
    if (m_servicos.Ampulheta)
        m_servicos.Ampulheta(ligada);
}

bool TManutencaoBancoDadosRegras::confirmar(const QString &pergunta) const
{
    // Without a handler the answer counts as No, so neither Recriar nor Compactar starts
    // unconfirmed.
    return m_servicos.Confirmar && m_servicos.Confirmar(pergunta);
}
