#include "client/sales/HistoricoRemoto.h"

#include "platform/Exception.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Numeric.h"
#include "platform/middleware/MiddlewareClient.h"
#include "schema/HistoricoCatalogo.h"

#include <QSet>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A key value as text, whichever way the number came (integer or exact decimal).
QString texto(const QVariant &valor)
{
    if (valor.metaType() == QMetaType::fromType<Numeric>())
        return valor.value<Numeric>().toString();
    return valor.toString();
}

// The rows of one kind going into their local table: the reply's columns
// mapped to the catalogue's, and the statements that replace a row.
class Copia
{
public:
    Copia(FbTransaction &transacao, const QString &tipo)
        : m_consulta(*HistoricoCatalogo::Consulta(tipo))
        , m_transacao(transacao)
    {
        const QString &tabela = m_consulta.tabela;
        m_sincronizada = tabela != u"PRODUTO";
        QStringList nomes, marcas, chave;
        for (const QString &coluna : m_consulta.colunas) {
            nomes += coluna;
            marcas += u"?"_s;
        }
        for (const QString &coluna : m_consulta.chave) {
            chave += coluna + u" = ?"_s;
            m_chaves += m_consulta.colunas.indexOf(coluna);
        }
        m_codigoProduto = m_consulta.colunas.indexOf(u"CD_PRODUTO"_s);
        if (m_sincronizada) {
            nomes += u"ID_SINCRONISMO"_s;
            marcas += u"0"_s;
        }
        m_inserir.prepare(u"INSERT INTO "_s + tabela + u" ("_s + nomes.join(u", "_s) + u") VALUES ("_s
                          + marcas.join(u", "_s) + u')');
        if (m_sincronizada) {
            m_apagar.prepare(u"DELETE FROM "_s + tabela + u" WHERE "_s + chave.join(u" AND "_s)
                             + u" AND COALESCE(ID_SINCRONISMO, 0) = 0"_s);
            // Rows waiting to be sent, or sent and not confirmed, are kept as
            // they are; the others are replaced, those that exist deleted first.
            FbStatement locais(
                transacao, u"SELECT "_s + m_consulta.chave.first() + u", COALESCE(ID_SINCRONISMO, 0) FROM "_s + tabela);
            locais.open();
            while (locais.fetch())
                (locais.getInt64(1) != 0 ? m_pendentes : m_existentes).insert(texto(locais.values().first()));
        } else {
            // A product code is replaced in every company.
            m_apagar.prepare(u"DELETE FROM PRODUTO WHERE CD_PRODUTO = ?"_s);
        }
    }

    void colunas(const QList<Wire::Column> &recebidas)
    {
        m_posicoes.clear();
        for (const QString &coluna : m_consulta.colunas) {
            qsizetype at = -1;
            for (qsizetype i = 0; i < recebidas.size() && at < 0; ++i)
                if (recebidas[i].name == coluna)
                    at = i;
            if (at < 0)
                throw Wire::Malformed(u"coluna "_s + coluna);
            m_posicoes += int(at);
        }
    }

    // The catalogue's column `indice` of a received row.
    const QVariant &valor(const QVariantList &linha, qsizetype indice) const
    {
        const int posicao = m_posicoes.value(indice, -1);
        if (posicao < 0 || posicao >= linha.size())
            throw Wire::Malformed(u"linha"_s);
        return linha[posicao];
    }
    QVariant valor(const QVariantList &linha, const QString &coluna) const
    {
        return valor(linha, m_consulta.colunas.indexOf(coluna));
    }
    // The row's key (its first key column) as text.
    QString chave(const QVariantList &linha) const { return texto(valor(linha, m_chaves.first())); }
    bool pendente(const QString &chave) const { return m_sincronizada && m_pendentes.contains(chave); }
    // Whether a local row (not pending) has the key.
    bool existe(const QString &chave) const { return !m_sincronizada || m_existentes.contains(chave); }

    // Replaces the local row of the same key with the received one.
    void substituir(const QVariantList &linha, const QString &chave)
    {
        if (m_sincronizada) {
            if (existe(chave)) {
                for (int i = 0; i < m_chaves.size(); ++i)
                    m_apagar.setValue(i, valor(linha, m_chaves[i]));
                m_apagar.execute();
            }
        } else {
            const QString codigo = texto(valor(linha, m_codigoProduto));
            if (!m_produtos.contains(codigo)) {
                m_apagar.setValue(0, codigo);
                m_apagar.execute();
                m_produtos.insert(codigo);
            }
        }
        for (int i = 0; i < m_posicoes.size(); ++i)
            m_inserir.setValue(i, valor(linha, i));
        m_inserir.execute();
    }

private:
    const THistoricoConsulta &m_consulta;
    FbTransaction &m_transacao;
    FbStatement m_inserir{ m_transacao };
    FbStatement m_apagar{ m_transacao };
    QList<int> m_posicoes; // the reply's position of each catalogue column
    QList<qsizetype> m_chaves; // the key columns' catalogue indexes
    qsizetype m_codigoProduto = -1;
    QSet<QString> m_pendentes;
    QSet<QString> m_existentes;
    QSet<QString> m_produtos;
    bool m_sincronizada = true;
};

} // namespace

THistoricoRemoto::THistoricoRemoto(FbAttachment &local, TMiddlewareClient &servidor)
    : m_local(local)
    , m_servidor(servidor)
{
}

QDateTime THistoricoRemoto::InicioPeriodo(QDate hoje)
{
    return hoje.addMonths(-6).startOfDay();
}

namespace {

// One fetch: the parent kind's rows replace their local rows (children
// removed first); each child kind copies the rows of parents it accepted.
struct Etapa
{
    QString tipo;
    QString coluna; // the column naming the parent ("" for the products)
    QString pai; // the kind whose keys it hangs off
};

int buscar(FbAttachment &local, TMiddlewareClient &servidor, qint64 idPessoa, const QDateTime &desde,
           const QString &principal, const QStringList &filhosApagar, const QList<Etapa> &etapas)
{
    const Wire::Params params{ { HistoricoCatalogo::ParametroPessoa, QVariant(idPessoa) },
                               { HistoricoCatalogo::ParametroDesde, QVariant(desde) } };
    // No wait: a row another screen is changing fails the fetch at once.
    FbTransaction transacao(local, { FbTransactionOptions::Isolation::ReadCommitted, true, false });
    QHash<QString, QSet<QString>> aceitos; // kind -> keys written
    int recebidos = 0;
    {
        Copia copia(transacao, principal);
        const THistoricoConsulta &consulta = *HistoricoCatalogo::Consulta(principal);
        std::vector<std::unique_ptr<FbStatement>> apagarFilhos;
        for (const QString &sql : filhosApagar)
            apagarFilhos.push_back(std::make_unique<FbStatement>(transacao, sql));
        QSet<QString> &chaves = aceitos[principal];
        servidor.openCatalogued(
            principal, params, [&](const QList<Wire::Column> &colunas) { copia.colunas(colunas); },
            [&](const QVariantList &linha) {
                ++recebidos;
                const QString chave = copia.chave(linha);
                if (copia.pendente(chave))
                    return;
                // A new row has nothing under it here yet.
                if (copia.existe(chave)) {
                    const QVariant valor = copia.valor(linha, consulta.chave.first());
                    for (const auto &apagar : apagarFilhos) {
                        apagar->setValue(0, valor);
                        apagar->execute();
                    }
                }
                copia.substituir(linha, chave);
                chaves.insert(chave);
            });
    }
    if (recebidos == 0)
        return 0;
    for (const Etapa &etapa : etapas) {
        Copia copia(transacao, etapa.tipo);
        const THistoricoConsulta &consulta = *HistoricoCatalogo::Consulta(etapa.tipo);
        const qsizetype colunaPai = consulta.colunas.indexOf(etapa.coluna);
        const QSet<QString> pais = aceitos.value(etapa.pai);
        QSet<QString> &chaves = aceitos[etapa.tipo];
        servidor.openCatalogued(
            etapa.tipo, params, [&](const QList<Wire::Column> &colunas) { copia.colunas(colunas); },
            [&](const QVariantList &linha) {
                if (!etapa.coluna.isEmpty() && !pais.contains(texto(copia.valor(linha, colunaPai))))
                    return;
                const QString chave = copia.chave(linha);
                if (copia.pendente(chave))
                    return;
                copia.substituir(linha, chave);
                chaves.insert(chave);
            });
    }
    transacao.commit();
    return recebidos;
}

} // namespace

int THistoricoRemoto::BuscarPedidos(qint64 idPessoa, const QDateTime &desde)
{
    using namespace HistoricoCatalogo;
    // An order replaced loses its items and their variants first (those sent
    // already); the variants are found from the order's items, by index.
    const QStringList filhos{
        u"MERGE INTO PEDIDO_ITEM_DERIVACAO D USING (SELECT I.ID_PEDIDO_ITEM FROM PEDIDO_ITEM I WHERE I.ID_PEDIDO = ? "
        u"AND COALESCE(I.ID_SINCRONISMO, 0) = 0) I ON D.ID_PEDIDO_ITEM = I.ID_PEDIDO_ITEM "
        u"WHEN MATCHED AND COALESCE(D.ID_SINCRONISMO, 0) = 0 THEN DELETE"_s,
        u"DELETE FROM PEDIDO_ITEM WHERE ID_PEDIDO = ? AND COALESCE(ID_SINCRONISMO, 0) = 0"_s,
    };
    return buscar(m_local, m_servidor, idPessoa, desde, Pedidos, filhos,
                  { { PedidoItens, u"ID_PEDIDO"_s, Pedidos },
                    { PedidoDerivacoes, u"ID_PEDIDO_ITEM"_s, PedidoItens },
                    { PedidoProdutos, QString(), QString() } });
}

int THistoricoRemoto::BuscarAssistencias(qint64 idPessoa, const QDateTime &desde)
{
    using namespace HistoricoCatalogo;
    const QStringList filhos{
        u"MERGE INTO ASSISTENCIA_DTFABRICACAO D USING (SELECT I.ID_ASSISTENCIA_PRODUTO FROM ASSISTENCIA_PRODUTO I "
        u"WHERE I.ID_ASSISTENCIA = ? AND COALESCE(I.ID_SINCRONISMO, 0) = 0) I "
        u"ON D.ID_ASSISTENCIA_PRODUTO = I.ID_ASSISTENCIA_PRODUTO "
        u"WHEN MATCHED AND COALESCE(D.ID_SINCRONISMO, 0) = 0 THEN DELETE"_s,
        u"DELETE FROM ASSISTENCIA_PRODUTO WHERE ID_ASSISTENCIA = ? AND COALESCE(ID_SINCRONISMO, 0) = 0"_s,
    };
    return buscar(m_local, m_servidor, idPessoa, desde, Assistencias, filhos,
                  { { AssistenciaItens, u"ID_ASSISTENCIA"_s, Assistencias },
                    { AssistenciaDatas, u"ID_ASSISTENCIA_PRODUTO"_s, AssistenciaItens },
                    { AssistenciaProdutos, QString(), QString() } });
}
