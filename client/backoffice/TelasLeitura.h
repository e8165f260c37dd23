#pragma once

#include "client/backoffice/DadosLeitura.h"
#include "platform/ui/GridTableView.h"

#include <QStringList>

class DataSource;
class QueryDataSet;
class TQNcxGridDBTableView;
class TQNOutlookBar;
class TQNTemplateControl;
class TOutlookButton;
class FbTransaction;
class QIcon;
class QObject;

// What read-only screens (views, histories, summaries, lookups) set up
// alike: read-only grids, navigation items; their queries and formats are
// in DadosLeitura.h.
namespace TelasLeitura {

// A read-only grid on the source, its columns as listed, no selection column.
void gradeLeitura(TQNcxGridDBTableView &grade, DataSource *fonte, const QString &chave,
                  const QList<GridColumn> &colunas);
// The picture of an order with status history rows.
QIcon imagemHistorico();
// The grid's column of `campo` shows `imagem` where the value is "S", and no text.
void imagemQuandoSim(TQNcxGridDBTableView &grade, const QString &campo, const QIcon &imagem);
// An item of the navigation bar's group (made on first use, named `nomeGrupo`).
TOutlookButton *itemNavegacao(TQNOutlookBar *barra, const char *nomeGrupo, const QString &grupo, const QString &texto);
// The screen's main source, given to its template control at once: a child
// made later may polish the screen, whose creation step needs it.
DataSource *fontePrincipal(TQNTemplateControl *controle, DataSource *fonte);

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
