/*
 * Creates a database and fills it by running SQL scripts, which are compiled into the program as
 * Qt resources. Each script is split into single commands, because they are sent to the engine one
 * at a time, and all of them run in the session's default transaction. The commit comes only after
 * the last command, so one that raises leaves the scripts uncommitted.
 */
#include "client/shell/CriacaoBancoDados.h"

#include "platform/Exception.h"
#include "platform/core/SignalHandler.h"
#include "platform/data/FbAttachment.h"
#include "platform/data/FbTransaction.h"

#include <QFile>

namespace {

QString lerRecurso(const QString &nome)
{
    QFile arquivo(nome);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("O script \"%1\" não foi encontrado.").arg(nome));
    return QString::fromUtf8(arquivo.readAll());
}

} // namespace

// Splits at semicolons outside quotes and comments and drops the comments: "A; -- x;" followed by
// a line "B" gives "A" and "B". It knows no block syntax, so a procedure body with semicolons
// inside would be cut apart.
QStringList SepararComandosSql(QStringView script)
{
    QStringList comandos;
    QString comando;
    const auto concluir = [&] {
        const QString texto = comando.trimmed();
        // Skips the empty pieces left by a final semicolon or by a stretch with only comments.
        if (!texto.isEmpty())
            comandos += texto;
        comando.clear();
    };
    const qsizetype tamanho = script.size();
    for (qsizetype i = 0; i < tamanho; ++i) {
        const QChar c = script[i];
        const QChar seguinte = i + 1 < tamanho ? script[i + 1] : QChar();
        if (c == u'\'' || c == u'"') { // a doubled quote reads as two literals side by side
            const qsizetype fecho = script.indexOf(c, i + 1);
            const qsizetype fim = fecho < 0 ? tamanho : fecho + 1;
            // Copied whole, so a semicolon or "--" inside quotes stays text. Without a closing
            // quote, the rest of the script is copied.
            comando += script.sliced(i, fim - i);
            i = fim - 1;
        } else if (c == u'-' && seguinte == u'-') {
            const qsizetype fimLinha = script.indexOf(u'\n', i);
            i = fimLinha < 0 ? tamanho : fimLinha;
            comando += u'\n';
        } else if (c == u'/' && seguinte == u'*') {
            const qsizetype fecho = script.indexOf(u"*/", i + 2);
            i = fecho < 0 ? tamanho : fecho + 1;
            comando += u' ';
        } else if (c == u';') {
            concluir();
        } else {
            comando += c;
        }
    }
    concluir();
    return comandos;
}

QString ScriptCriacaoBancoDados()
{
    return lerRecurso(QStringLiteral(":/database/criacao.sql"));
}

QString ScriptComplementarBancoDados()
{
    return lerRecurso(QStringLiteral(":/database/complementar.sql"));
}

QStringList ScriptsBancoDados()
{
    // The order of this list is the order of execution.
    return { ScriptCriacaoBancoDados(), ScriptComplementarBancoDados() };
}

void ExecutarScripts(FbTransaction &transacao, const QStringList &scripts)
{
    for (const QString &script : scripts) {
        for (const QString &comando : SepararComandosSql(script))
            transacao.executeImmediate(comando);
    }
}

void CriarBancoDadosScripts(FbAttachment &sessao, const FbConnectionParams &parametros, const QStringList &scripts,
                            bool gravacaoForcada)
{
    FbCreateOptions opcoes;
    // Forced writes stay off while the scripts run and are turned on, if asked for, only once
    // everything is committed.
    opcoes.forcedWrites = false;
    opcoes.sweepInterval = 1000;
    sessao.create(parametros, opcoes);
    SignalHandler::reinstall(); // the engine took the signals at its first attach
    ExecutarScripts(sessao.defaultTransaction(), scripts);
    sessao.defaultTransaction().commitRetaining();
    if (gravacaoForcada)
        sessao.setForcedWrites(true);
}
