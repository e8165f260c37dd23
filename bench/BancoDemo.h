#pragma once

#include "BenchSupport.h"

#include "client/sync/Sincronizacao.h"
#include "platform/data/FbAttachment.h"
#include "platform/data/FbMetadata.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/SqlIdentifier.h"
#include "qn/appframe/ScreenContext.h"
#include "schema/CriacaoBanco.h"
#include "server/EmpresaDemo.h"
#include "server/EmpresaDemoAreas.h"
#include "server/StandInServer.h"
#include "support/FbTestDatabase.h"

#include <QTemporaryDir>

#include <string>
#include <utility>
#include <vector>

namespace BenchSupport {

// The demo company at one scale (eight customers a copy), in a client
// database of its own made as the client makes its own (its creation
// scripts, then forced writes on), its region logged.
struct BancoDemo
{
    explicit BancoDemo(int escala)
    {
        const QString arquivo = pasta.filePath(QStringLiteral("TAVIMOR.GDB"));
        printReady("escala " + std::to_string(escala), [&] {
            {
                FbAttachment criacao;
                FbConnectionParams params;
                params.database = arquivo;
                CriarBancoDadosScripts(criacao, params, ScriptsBancoDados(), false);
                criacao.defaultTransaction().commit();
            }
            {
                TStandInServer servidor(arquivo);
                SemearEmpresaDemo(servidor, QStringLiteral("DEMO"), QStringLiteral("DEMO"), escala);
            }
            attachDatabase(attachment, arquivo);
            attachment.setForcedWrites(true); // as the client's own file
        });
        // The indexes of the larger tables counted from the rows, as the
        // client's first sync leaves them; TAVIMOR_BENCH_ESTATISTICAS=velhas keeps those of the
        // creation, on empty tables.
        if (qEnvironmentVariable("TAVIMOR_BENCH_ESTATISTICAS") != u"velhas") {
            printReady("estatísticas da escala " + std::to_string(escala), [&] {
                FbTransaction recontagem(attachment);
                for (const QString &tabela : FbMetadata(recontagem).tableNames()) {
                    if (queryValue(recontagem, QStringLiteral("SELECT COUNT(*) FROM ") + quotedIdentifier(tabela))
                            .toLongLong()
                        < TSincronizacao::LinhasRecontadas)
                        continue;
                    recountIndexStatistics(recontagem, tabela);
                    recontagem.commitRetaining();
                }
                recontagem.commit();
            });
        }
        contexto.setRegiaoLogada([] { return EmpresaDemo::Regiao; });
    }

    QTemporaryDir pasta;
    FbAttachment attachment;
    TScreenContext contexto{ attachment };
};

// The engine's page fetches of the attachment so far.
inline qint64 paginasLidas(FbAttachment &attachment)
{
    FbTransaction leitura(attachment);
    const qint64 lidas = queryValue(leitura,
                                    QStringLiteral("SELECT I.MON$PAGE_FETCHES FROM MON$ATTACHMENTS A "
                                                   "JOIN MON$IO_STATS I ON I.MON$STAT_ID = A.MON$STAT_ID "
                                                   "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
                             .toLongLong();
    leitura.commit();
    return lidas;
}

// The scales asked in TAVIMOR_BENCH_ESCALAS (a list such as "1,100,1000"),
// else `padrao`; the quick mode's are 1 and 2.
inline QList<int> escalasPedidas(const QString &padrao)
{
    if (quick())
        return { 1, 2 };
    QList<int> lista;
    for (const QString &texto : qEnvironmentVariable("TAVIMOR_BENCH_ESCALAS", padrao).split(u','))
        lista += EscalaEmpresaDemo(texto.trimmed());
    return lista;
}

// The program's own options ("--escalas=LIST" and the like) set as the
// environment variables paired with them, read before the benchmark's own
// arguments; answers the arguments left.
inline std::vector<char *> opcoesNoAmbiente(int argc, char **argv,
                                            const std::vector<std::pair<QByteArray, const char *>> &opcoes)
{
    std::vector<char *> restantes;
    for (int i = 0; i < argc; ++i) {
        const QByteArray argumento(argv[i]);
        bool lida = false;
        for (const auto &[prefixo, variavel] : opcoes)
            if (argumento.startsWith(prefixo)) {
                qputenv(variavel, argumento.mid(prefixo.size()));
                lida = true;
            }
        if (!lida)
            restantes.push_back(argv[i]);
    }
    return restantes;
}

} // namespace BenchSupport
