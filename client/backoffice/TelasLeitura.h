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

} // namespace TelasLeitura
