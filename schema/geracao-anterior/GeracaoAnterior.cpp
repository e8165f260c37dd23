/*
 * Demo rows are first built in memory, then written to a database. Gerar reads the synchronised
 * source once and lets six areas append their tables to one shared object; Gravar runs one
 * parameterised statement per table, once for each row; Preencher joins the two on a database file
 * in a single transaction. The order of the areas matters, since later ones read what earlier ones
 * left there.
 */
#include "schema/geracao-anterior/GeracaoAnterior.h"

#include "platform/Exception.h"
#include "platform/data/FbAttachment.h"
#include "platform/data/FbError.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "schema/CriacaoBanco.h"
#include "schema/geracao-anterior/GeracaoAnteriorAreas.h"

#include <QDir>
#include <QFileInfo>

#include <ibase.h>

using namespace Qt::StringLiterals;

// Gravar builds its placeholders from the columns and binds values by position, so each row needs
// one value per column. Q_ASSERT vanishes in release builds; callers must keep the counts equal
// themselves.
void TGeracaoAnterior::adicionar(const QString &tabela, const QStringList &colunas, const QList<QVariantList> &linhas)
{
    for (const QVariantList &linha : linhas)
        Q_ASSERT(linha.size() == colunas.size());
    tabelas.append({ tabela, colunas, linhas });
}

QList<TTabelaAnterior> GeracaoAnterior::Gerar(FbTransaction &origem, QDate hoje)
{
    // The shared object keeps a reference to this local, which must therefore be declared first
    // and outlive it.
    const TFonteAnterior fonte = LerFonteAnterior(origem);
    TGeracaoAnterior geracao{ fonte, QDateTime(hoje, QTime(0, 0)), {}, {} };
    GerarCadastros(geracao);
    GerarClientes(geracao);
    GerarProdutos(geracao);
    GerarPedidos(geracao);
    GerarFaturamento(geracao);
    // Runs after GerarPedidos because it takes order numbers from the shared list.
    GerarAssistencia(geracao);
    return geracao.tabelas;
}

const QStringList &GeracaoAnterior::TabelasCopia()
{
    static const QStringList tabelas
        = { u"TBCLIENTES"_s,   u"TBCLIENTESCONT"_s, u"VDPEDIDOS"_s,    u"VDPEDIDOSPRO"_s,
            u"VDPEDIDOSCOR"_s, u"TBCOMPOSICAO"_s,   u"TBCOMPOSPEDI"_s, u"TBASSISTENCIAS"_s };
    return tabelas;
}

qint64 GeracaoAnterior::Gravar(FbTransaction &destino, const QList<TTabelaAnterior> &tabelas)
{
    qint64 gravadas = 0;
    for (const TTabelaAnterior &tabela : tabelas) {
        // An empty table is skipped before any statement is made for it.
        if (tabela.linhas.isEmpty())
            continue;
        // Without MATCHING the engine matches on the primary key.
        FbStatement gravar(
            destino,
            u"UPDATE OR INSERT INTO %1 (%2) VALUES (%3)"_s.arg(
                tabela.tabela, tabela.colunas.join(u", "_s), QStringList(tabela.colunas.size(), u"?"_s).join(u", "_s)));
        // The one statement serves all rows of the table. For PLUVAN_FILIAIS it reads "UPDATE OR
        // INSERT INTO PLUVAN_FILIAIS (CODEMP, CODFIL) VALUES (?, ?)".
        for (const QVariantList &linha : tabela.linhas) {
            // Binding sits inside the try as well, so a value that is refused also gets the
            // table's name in its message. Rows already written are left to the caller's
            // transaction.
            try {
                for (int i = 0; i < linha.size(); ++i)
                    gravar.setValue(i, linha.at(i));
                gravar.execute();
            } catch (const Exception &erro) {
                throw Exception(u"Erro ao gravar a tabela %1: %2"_s.arg(tabela.tabela, erro.message()));
            }
            ++gravadas;
        }
    }
    return gravadas;
}

qint64 GeracaoAnterior::Preencher(const QString &arquivo, QDate hoje)
{
    if (!QFileInfo(arquivo).isFile())
        throw Exception(u"O banco de dados %1 não existe."_s.arg(arquivo));
    FbConnectionParams parametros;
    parametros.database = QFileInfo(arquivo).absoluteFilePath();
    FbAttachment conexao;
    try {
        // Just the "already opened" error becomes an instruction for the user; others pass on
        // unchanged.
        conexao.attach(parametros);
    } catch (const FbError &erro) {
        // Another program's engine holds the file: the client, open on it.
        if (!erro.codes().contains(isc_already_opened))
            throw;
        throw Exception(u"O banco de dados %1 está aberto em outro programa, como o cliente TavimorZorirOdedoza. "
                        u"Feche esse programa e execute o PreencherGeracaoAnterior novamente."_s.arg(
                            QDir::toNativeSeparators(parametros.database)));
    }
    {
        // The block ends this transaction before the one for the rows begins.
        FbTransaction estrutura(conexao);
        AtualizarTabelasComplementares(estrutura);
    }
    FbTransaction transacao(conexao); // rolled back by its end unless committed
    // Gerar is an argument, so all reading and generating is finished before the first row is
    // written.
    const qint64 gravadas = Gravar(transacao, Gerar(transacao, hoje));
    transacao.commit();
    return gravadas;
}
