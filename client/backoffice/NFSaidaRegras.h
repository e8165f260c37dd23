#pragma once

#include <QDate>
#include <QString>

// What the outgoing invoice viewer reads and decides, without its widgets.
// Every query binds the branch (:CODEMP, :CODFIL); none splices a value.
namespace NFSaidaRegras {

// The invoice's items with the product's reference and description, and the colour
// split of one item (:CODPRO).
QString SqlItens();
QString SqlCores();
// Its instalments with the collection type's description (COBRANCA).
QString SqlDuplicatas();
// The branch's invoices with a printed number (:NR_NOTAFISCAL), and the
// one with that number, model (:CD_MODDOC_GOV) and series (:SERIE).
QString SqlProcuraNumero();
QString SqlProcuraModeloSerie();

// The term type of an instalment from its days: 0 "A VISTA", negative
// "C/APRESENT", 999 "LIVRE DEBITO", 1 to 998 "A PRAZO", otherwise empty.
QString TipoVencimento(int dias);

// The fields the document and registration boxes show for a person type.
struct CamposDocumento
{
    QString documento;
    QString registro;
};
CamposDocumento CamposPorTipo(const QString &tipoCliente);

// The search of the "Consulta" page: refused (erro set) without a customer
// and a whole period; with both dates, emitted strictly between them (of the
// customer, or of everyone when it is 0); with a customer and a missing
// date, all of the customer's. Parameters :CODEMP, :CODFIL, and :CODCLI,
// :PERIODO1, :PERIODO2 as the SQL names them.
struct Consulta
{
    QString erro;
    QString sql;
    bool porCliente = false;
    bool porPeriodo = false;
};
Consulta MontarConsulta(qint64 cliente, const QDate &inicio, const QDate &fim);

} // namespace NFSaidaRegras
