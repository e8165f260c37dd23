/*
 * Keeps in an INI file the number of the send in progress and the last number given out, and
 * counts the rows still waiting to be sent. Each method opens the file itself, so the object holds
 * only a path. The number lasts from GetNewIdSincronismo to FinishCurrentSincronismo, and the
 * counting functions take it to include rows already marked with that send.
 */
#include "client/shell/SincronismoIni.h"

#include "schema/EstadoSincronismo.h"
#include "platform/core/IniFile.h"
#include "platform/data/FbStatement.h"
#include "qn/utils/QNEnvironment.h"
#include "schema/TabelasSincronismo.h"

using namespace Qt::StringLiterals;

namespace {
const QString Secao = u"SINCRONISMO"_s;
const QString Chave = u"ID_SINCRONISMO"_s;
const QString Ultimo = u"ULTIMO_ID_SINCRONISMO"_s;
} // namespace

TSincronismoIni::TSincronismoIni(QString arquivo)
    : m_arquivo(std::move(arquivo))
{
}

QString TSincronismoIni::Padrao()
{
    return QNEnvironment::ProgramFolder() + u"SINCRONISMO.INI"_s;
}

qint64 TSincronismoIni::GetCurrentIdSincronismo() const
{
    return TIniFile(m_arquivo).ReadInteger(Secao, Chave, 0);
}

qint64 TSincronismoIni::GetNewIdSincronismo(QTime agora)
{
    TIniFile ini(m_arquivo);
    qint64 id = agora.msecsSinceStartOfDay();
    // Read from a key of its own, because FinishCurrentSincronismo zeroes the other one and the
    // previous number would be lost.
    const qint64 anterior = ini.ReadInteger(Secao, Ultimo, 0);
    if (id <= 1)
        id = 2;
    // A second call in the same millisecond moves on by one: 5000 after 5000 gives 5001. After
    // 86399999 the next would be 86400000, outside the day, so it wraps to 2.
    if (id == anterior)
        id = anterior + 1 < 86400000 ? anterior + 1 : 2;
    ini.WriteInteger(Secao, Chave, int(id));
    ini.WriteInteger(Secao, Ultimo, int(id));
    return id;
}

void TSincronismoIni::FinishCurrentSincronismo()
{
    TIniFile(m_arquivo).WriteInteger(Secao, Chave, 0);
}

qint64 ContarPendentesEnvio(FbTransaction &transacao, const QString &tabela, const QString &coluna,
                            qint64 idSincronismo)
{
    // Identifiers cannot be bound as parameters, so they are joined into the text, quoted to keep
    // their case.
    const QString campo = u'"' + coluna + u'"';
    FbStatement consulta(transacao,
                         u"SELECT COUNT(*) AS QTD FROM \""_s + tabela + u"\" WHERE "_s
                             + EstadoSincronismo::SqlAguardando(campo)
                             + (idSincronismo != 0 ? u" OR "_s + campo + u" = :ID"_s : QString()));
    // :ID is in the statement only under this same condition; the two tests must stay alike.
    if (idSincronismo != 0)
        consulta.setInt64(u"ID", idSincronismo);
    consulta.open();
    consulta.fetch();
    return consulta.getInt64(0);
}

qint64 ContarTodosPendentesEnvio(FbTransaction &transacao, qint64 idSincronismo)
{
    const QList<TSyncronismTable> tabelas = MontarTabelasSincronismo();
    qint64 total = 0;
    for (const QString &nome : MontarOrdemExportacao()) {
        const TSyncronismTable tabela = LocalizarTabelaSincronismo(tabelas, nome);
        // A table without a synchronisation column has no marker to test and is skipped.
        if (!tabela.ColumnSyncronism.isEmpty())
            total += ContarPendentesEnvio(transacao, tabela.TableName, tabela.ColumnSyncronism, idSincronismo);
    }
    return total;
}
