#include "client/shell/LinhasOrfas.h"

#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"

using namespace Qt::StringLiterals;

QStringList RemoverLinhasOrfas(FbTransaction &transacao)
{
    const QString semAtendimento = u"FROM ATENDIMENTO_MOTIVO_NVENDA M WHERE NOT EXISTS "
                                   u"(SELECT 1 FROM ATENDIMENTO A WHERE A.ID_ATENDIMENTO = M.ID_ATENDIMENTO)"_s;
    {
        // A file without the tables (made by other means) has nothing to mend.
        FbStatement tabelas(transacao,
                            u"SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN "
                            u"('ATENDIMENTO', 'ATENDIMENTO_MOTIVO_NVENDA')"_s);
        tabelas.open();
        if (!tabelas.fetch() || tabelas.getInt64(0) < 2)
            return {};
    }
    QStringList linhas;
    {
        FbStatement orfas(transacao, u"SELECT M.ID_ATENDIMENTO, M.ID_MOTIVO "_s + semAtendimento);
        orfas.open();
        while (orfas.fetch())
            linhas += u"Motivo de não venda %1 do atendimento %2, que não existe, removido."_s.arg(
                QString::number(orfas.getInt64(1)), QString::number(orfas.getInt64(0)));
    }
    if (linhas.isEmpty())
        return {};
    FbStatement remocao(transacao, u"DELETE "_s + semAtendimento);
    remocao.execute();
    transacao.commit();
    return linhas;
}
