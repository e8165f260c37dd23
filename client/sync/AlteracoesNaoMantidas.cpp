/*
 * Compares what this equipment sent to the company with what came back, and words the differences
 * for the user. The shared state is the COLUNA_ALTERADA table, where a record names a table, a row
 * key and a column. EnvioConfirmado marks the records with the send and the value it carried; a
 * later Conferir reads the rows again, lists the columns that now hold another value and deletes
 * the records it has settled. Texto and Detalhe turn that list into the message and its technical
 * lines. The work runs in the caller's transaction, which has to commit it.
 */
#include "client/sync/AlteracoesNaoMantidas.h"

#include "client/sync/RecusaEnvio.h"
#include "platform/data/FbMetadata.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/SqlIdentifier.h"
#include "schema/ColunasAlteradas.h"
#include "schema/EstadoSincronismo.h"
#include "schema/LegendasTabelas.h"
#include "schema/TabelasSincronismo.h"

using namespace Qt::StringLiterals;

namespace AlteracoesNaoMantidas {

namespace {

// Both passes walk this list in order, so the warnings follow it too, whatever the order of the
// names given to Conferir.
const QStringList Tabelas{ u"CLIENTE"_s, u"ENDERECO"_s, u"TELEFONE"_s, u"ENDERECO_EMAIL"_s, u"CONTATO"_s };

struct TRegistro
{
    QVariant chave;
    QString coluna;
    QString recebido; // blank: null
    // True when ID_ENVIO isn't null, which is how EnvioConfirmado leaves a record.
    bool enviado;
    // A null VL_ENVIADO reads as an empty string, so null and blank count as the same value when
    // compared.
    QString valorEnviado;
};

// The records of `tabela` whose column the table has (the others are dropped).
QList<TRegistro> registrosDe(FbTransaction &transacao, const QString &tabela)
{
    QList<TRegistro> registros;
    {
        // The inner block ends this reading statement before the deletes below touch the same
        // table.
        FbStatement lidos(transacao,
                          u"SELECT ID_CHAVE, DS_COLUNA, VL_RECEBIDO, ID_ENVIO, VL_ENVIADO FROM COLUNA_ALTERADA "
                          u"WHERE DS_TABELA = :T"_s);
        lidos.setString(u"T", tabela);
        lidos.open();
        while (lidos.fetch())
            registros += TRegistro{ lidos.value(0), lidos.value(1).toString().trimmed(), lidos.value(2).toString(),
                                    !lidos.value(3).isNull(), lidos.value(4).toString() };
    }
    if (registros.isEmpty())
        return registros;
    QStringList colunas;
    for (const FbFieldInfo &campo : FbMetadata(transacao).fields(tabela))
        colunas += campo.name;
    QList<TRegistro> validos;
    // The delete names no key, because a column that fails the test fails it for the whole table.
    // When several records share that column, the first delete takes them all and the later ones
    // find nothing.
    FbStatement apagar(transacao, u"DELETE FROM COLUNA_ALTERADA WHERE DS_TABELA = :T AND DS_COLUNA = :C"_s);
    for (const TRegistro &registro : std::as_const(registros)) {
        // The column must have no position in the change mask and must still exist in the table.
        // The callers put its name into a SELECT, which would fail on a column the table has lost.
        if (ColunasAlteradas::SemPosicao(tabela, registro.coluna) && colunas.contains(registro.coluna)) {
            validos += registro;
            continue;
        }
        apagar.setString(u"T", tabela);
        apagar.setString(u"C", registro.coluna);
        apagar.execute();
    }
    return validos;
}

QString lido(const QString &valor)
{
    return valor.isEmpty() ? u"(em branco)"_s : u'"' + valor + u'"';
}

} // namespace

void EnvioConfirmado(FbTransaction &transacao, qint64 idSincronismo)
{
    for (const QString &tabela : Tabelas) {
        const QList<TRegistro> registros = registrosDe(transacao, tabela);
        const QString chave = quotedIdentifier(ColunasAlteradas::ColunaChave(tabela));
        FbStatement enviado(transacao,
                            u"UPDATE COLUNA_ALTERADA SET ID_ENVIO = :ID, VL_ENVIADO = :V WHERE DS_TABELA = :T AND "
                            u"ID_CHAVE = :K AND DS_COLUNA = :C"_s);
        for (const TRegistro &registro : registros) {
            // Column and table names can't be bound as parameters, so the SELECT is built again
            // for each record; the key and the stamp stay bound.
            FbStatement linha(transacao,
                              u"SELECT %1 FROM %2 WHERE %3 = :K AND %4 = :ID"_s.arg(
                                  quotedIdentifier(registro.coluna), quotedIdentifier(tabela), chave,
                                  quotedIdentifier(EstadoSincronismo::Coluna)));
            linha.setValue(u"K", registro.chave);
            linha.setInt64(u"ID", idSincronismo);
            linha.open();
            // No row with this key carries the stamp of this send, so the record stays as it was.
            if (!linha.fetch())
                continue;
            const QVariant valor = ColunasAlteradas::Texto(linha.value(0));
            linha.close();
            enviado.setInt64(u"ID", idSincronismo);
            if (valor.isNull())
                enviado.setNull(u"V");
            else
                enviado.setString(u"V", valor.toString());
            enviado.setString(u"T", tabela);
            enviado.setValue(u"K", registro.chave);
            enviado.setString(u"C", registro.coluna);
            enviado.execute();
        }
    }
}

QList<TAlteracao> Conferir(FbTransaction &transacao, const QStringList &tabelas, qint64 idPendente)
{
    // Built on the first call and kept for the later ones.
    static const QList<TSyncronismTable> catalogo = MontarTabelasSincronismo();
    QList<TAlteracao> alteracoes;
    for (const QString &tabela : Tabelas) {
        if (!tabelas.contains(tabela))
            continue;
        const QList<TRegistro> registros = registrosDe(transacao, tabela);
        if (registros.isEmpty())
            continue;
        const QString chave = ColunasAlteradas::ColunaChave(tabela);
        FbStatement apagar(transacao,
                           u"DELETE FROM COLUNA_ALTERADA WHERE DS_TABELA = :T AND ID_CHAVE = :K AND DS_COLUNA = :C"_s);
        for (const TRegistro &registro : registros) {
            FbStatement linha(transacao,
                              u"SELECT %1, %2 FROM %3 WHERE %4 = :K"_s.arg(
                                  quotedIdentifier(EstadoSincronismo::Coluna), quotedIdentifier(registro.coluna),
                                  quotedIdentifier(tabela), quotedIdentifier(chave)));
            linha.setValue(u"K", registro.chave);
            linha.open();
            if (linha.fetch()) {
                // A null state column counts as Recebido.
                const qint64 marca = linha.value(0).isNull() ? EstadoSincronismo::Recebido : linha.getInt64(0);
                // Waiting, an unreleased load, or stamped for a send not confirmed: not the company's row.
                if (marca == EstadoSincronismo::Aguardando || marca == EstadoSincronismo::CargaComposta
                    || (idPendente != 0 && marca == idPendente))
                    continue;
                const QString mantido = ColunasAlteradas::Texto(linha.value(1)).toString();
                linha.close();
                // Received "A", sent "B" and now "C" is reported. Now "B" isn't, since the company
                // kept it; sent "A" over a received "A" isn't either, since the send changed
                // nothing.
                if (registro.enviado && mantido != registro.valorEnviado
                    && registro.valorEnviado != registro.recebido) {
                    const TSyncronismTable entrada = LocalizarTabelaSincronismo(catalogo, tabela);
                    QString descrito = DescreverRegistro(transacao, entrada, registro.chave.toLongLong());
                    // The fallback also guarantees at least one character for the capital letter
                    // set next.
                    if (descrito.isEmpty())
                        descrito = u"registro %1 (%2)"_s.arg(registro.chave.toString(), entrada.DisplayLabel);
                    descrito[0] = descrito[0].toUpper();
                    alteracoes
                        += TAlteracao{ descrito, LegendaColuna(tabela, registro.coluna), registro.valorEnviado, mantido,
                                       u"Tabela %1, chave %2, coluna %3."_s.arg(tabela, registro.chave.toString(),
                                                                                registro.coluna) };
                }
            }
            // Reached also when the row is gone or the record was never marked as sent: those
            // records are dropped with no warning.
            apagar.setString(u"T", tabela);
            apagar.setValue(u"K", registro.chave);
            apagar.setString(u"C", registro.coluna);
            apagar.execute();
        }
    }
    return alteracoes;
}

QString Texto(const QList<TAlteracao> &alteracoes)
{
    if (alteracoes.isEmpty())
        return {};
    QStringList linhas;
    // The four values go in with a single arg call, so a "%1" typed inside a value isn't replaced
    // in its turn.
    for (const TAlteracao &alteracao : alteracoes)
        linhas += u"- %1, campo \"%2\": salvo neste equipamento %3, mantido pela empresa %4."_s.arg(
            alteracao.registro, alteracao.campo, lido(alteracao.salvo), lido(alteracao.mantido));
    const QString cabecalho = alteracoes.size() == 1
        ? u"A empresa não manteve uma alteração salva neste equipamento: outro equipamento alterou o mesmo "
          u"campo antes, e fica a alteração que chegou primeiro à empresa."_s
        : u"A empresa não manteve %1 alterações salvas neste equipamento: outros equipamentos alteraram os "
          u"mesmos campos antes, e fica a alteração que chegou primeiro à empresa."_s.arg(alteracoes.size());
    return cabecalho + u'\n' + linhas.join(u'\n');
}

QString Detalhe(const QList<TAlteracao> &alteracoes)
{
    QStringList linhas;
    // One line per change, in the same order as the lines of Texto.
    for (const TAlteracao &alteracao : alteracoes)
        linhas += alteracao.detalhe;
    return linhas.join(u'\n');
}

} // namespace AlteracoesNaoMantidas
