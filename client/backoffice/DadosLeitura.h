#pragma once

#include "platform/data/DataSet.h"
#include "platform/data/FormatFloat.h"

#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <initializer_list>
#include <utility>

class DataSource;
class FbTransaction;
class QObject;
class QueryDataSet;

// Whether a dataset is open with rows.
inline bool temLinhas(DataSet &dados)
{
    return dados.isActive() && !dados.isEmpty();
}

// The active record's values by field name, after the controls wrote what
// was typed (updateRecord).
QVariantMap valoresRegistro(DataSet &dados);

// A field of the current record (a row, or the one being inserted): its
// text, number or value; empty, 0 or 0.0 while the dataset is closed or has
// no record.
QString textoCampo(DataSet &dados, QStringView campo);
qint64 inteiroCampo(DataSet &dados, QStringView campo);
double valorCampo(DataSet &dados, QStringView campo);

// The query closed, given these parameters and opened again.
void reabrir(QueryDataSet &dados, std::initializer_list<std::pair<QString, QVariant>> parametros);

// The data side of the read-only screens' set-up (TelasLeitura.h has the
// widgets' side): queries, their formats and master links, usable from the
// screens' data modules.
namespace TelasLeitura {

// A query of `dono`, named `nome`.
QueryDataSet *novaConsulta(QObject *dono, const char *nome);
// A read-only query of `dono`, named `nome`, on the transaction.
QueryDataSet *novaConsulta(QObject *dono, const char *nome, FbTransaction &transacao, const QString &sql);
// The fields shown with a number format (declared when the query has not run yet).
void formatar(DataSet &dados, const QStringList &campos, const QString &formato);
// The fields' captions, field name then caption (declared when the query has
// not run yet): set before the query runs, they head its grid and name the
// field in error texts.
void rotular(DataSet &dados, std::initializer_list<std::pair<QStringView, QStringView>> rotulos);
// The sums a statement names after the column they add up ("SUM(QT_ATUAL)
// AS QT_ATUAL") shown as that column of `tabela` is (ColumnPresentation.h);
// the fields read from a table keep their own. The fields are declared.
void somasComoColunas(DataSet &dados, QStringView tabela);
// The fields shown as stored, without the mask their table gives the column
// elsewhere: a screen whose printout shows them so.
void comoGravado(DataSet &dados, const QStringList &campos);
// A read query on the transaction; its master link, when given, binds the
// master's fields to the parameters (both ';'-separated).
void consulta(QueryDataSet &dados, FbTransaction &transacao, const QString &sql, DataSource *mestre = nullptr,
              const QString &campos = {}, const QString &parametros = {});

// The header of an older outgoing invoice: the invoice (FTNFSAIDA N with its
// transaction type T) and its customer (TBCLIENTES C with its city CI), each
// with the columns a screen shows and the joins those need ("LEFT JOIN ... ").
struct ColunasCabecalho
{
    QString nota;
    QString juncoesNota;
    QString cliente;
    QString juncoesCliente;
};
// The header's queries and the invoice's source; no representative when the
// screen shows none.
struct CabecalhoNotaFiscal
{
    QueryDataSet *nota;
    DataSource *fonteNota;
    QueryDataSet *cliente;
    QueryDataSet *representante = nullptr;
};
// Sets the header up on the transaction: the invoice by :CODEMP, :CODFIL and
// :NOTAFISC, taken from `mestre`'s row when given (else the screen binds
// them); the customer by :CODEMP and :CODCLI and the representative by
// :CODEMP and :CODREP, taken from the invoice's row.
void cabecalhoNotaFiscal(FbTransaction &transacao, const CabecalhoNotaFiscal &cabecalho,
                         const ColunasCabecalho &colunas, DataSource *mestre = nullptr);

} // namespace TelasLeitura
