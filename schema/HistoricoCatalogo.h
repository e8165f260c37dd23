#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The catalogued reads of a customer's recent history (the path /historico of
// the wire): each names what it brings, the local table its rows go into and
// the columns it carries, in order. Both the client and the stand-in server
// take them from here; no SQL text travels.
struct THistoricoConsulta
{
    QString tipo; // the request's kind on the wire
    QString tabela; // the table the rows land in (the server reads the same name)
    QStringList chave; // its key columns
    QStringList colunas; // the columns carried, key first
};

namespace HistoricoCatalogo {

// The parameters every kind takes: the customer and the first day of the period.
inline const QString ParametroPessoa = QStringLiteral("ID_PESSOA");
inline const QString ParametroDesde = QStringLiteral("DESDE");

inline const QString Pedidos = QStringLiteral("PEDIDOS");
inline const QString PedidoItens = QStringLiteral("PEDIDO_ITENS");
inline const QString PedidoDerivacoes = QStringLiteral("PEDIDO_DERIVACOES");
inline const QString PedidoProdutos = QStringLiteral("PEDIDO_PRODUTOS");
inline const QString Assistencias = QStringLiteral("ASSISTENCIAS");
inline const QString AssistenciaItens = QStringLiteral("ASSISTENCIA_ITENS");
inline const QString AssistenciaDatas = QStringLiteral("ASSISTENCIA_DATAS");
inline const QString AssistenciaProdutos = QStringLiteral("ASSISTENCIA_PRODUTOS");

// Every kind; throws nothing.
const QList<THistoricoConsulta> &Consultas();
// The kind of that name; nullptr when there is none.
const THistoricoConsulta *Consulta(const QString &tipo);

} // namespace HistoricoCatalogo
