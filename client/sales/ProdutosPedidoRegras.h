#pragma once

#include "client/sales/AtendimentoPedidoRegras.h"

#include <QList>
#include <QString>

#include <optional>

class DataSet;

// Rules of the order item dialog without its widgets: the floor and ceiling
// an item's unit price must keep.
namespace ProdutosPedidoRegras {

using AtendimentoPedidoRegras::TLimitePreco;

// Price limits of an item; 0 is no limit.
struct TLimitesItem
{
    double piso = 0;
    double teto = 0;
};

// The floor and ceiling from the table row, the customer row and the
// commission bracket: the bracket's (or the table's) band, the cash floor for
// a cash condition; a customer row overrides both with its own floor (its cash
// floor for a cash condition) and ceiling.
TLimitesItem LimitesItem(bool aVista, const TLimitePreco &tabela, const std::optional<TLimitePreco> &cliente,
                         const std::optional<TLimitePreco> &faixa);

// The unit prices the dialog's "Preço Und." takes: above zero, within its
// column's 13 digits; and its refusal of any other, the one its field gives.
inline constexpr double PrecoMinimo = 0.01;
inline constexpr double PrecoMaximo = 99999999999.99;
inline constexpr QStringView PrecoForaDaFaixa
    = u"O valor do campo \"Preço Und.\" deve estar entre 0,01 e 99.999.999.999,99.";

// The refusal of a unit price outside the limits ("Produto <ref> <name>.
// Preço mínimo R$ 85,00 atingido.") or that is no price the field takes
// ("Produto <ref> <name>. " + PrecoForaDaFaixa); empty when it passes.
// The refusal of a price below its floor or above its ceiling (a limit of 0
// is none); empty when it passes.
std::optional<QString> VerificaFaixa(double vlUnitario, const TLimitesItem &limites, const QString &codRef,
                                     const QString &dsProduto);
std::optional<QString> VerificaLimites(double vlUnitario, const TLimitesItem &limites, const QString &codRef,
                                       const QString &dsProduto);

// The refusal of an item's quantity: none, or not a finite number greater
// than zero that the quantity columns hold, unless it is the quantity the
// item had stored (`guardada`, kept as it was until typed over); empty when
// it passes.
std::optional<QString> VerificaQuantidade(double quantidade, std::optional<double> guardada = std::nullopt);

// The price tables an order's list (TTabelaPrecoCliente) offers, by
// ID_TABELA_PRECO, read without moving its cursor.
QList<qint64> TabelasOferecidas(DataSet &tabelas);

// The table a new item starts on: the last one chosen in the run when the
// order offers it (not one of another customer, of the other kind of order,
// or past its last day); none (0) otherwise.
qint64 TabelaInicial(qint64 ultimaTabela, const QList<qint64> &oferecidas);

// The refusal of an item's price table: none chosen, or one the order does
// not offer (the list shows it blank); empty when it passes.
std::optional<QString> VerificaTabela(qint64 idTabela, const QList<qint64> &oferecidas);

} // namespace ProdutosPedidoRegras
