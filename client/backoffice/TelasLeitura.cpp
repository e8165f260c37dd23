/*
 * Holds the setup that read-only screens share. gradeLeitura binds a grid to its source and
 * switches off editing, selection, sorting and column moves; imagemQuandoSim can then turn one of
 * its flag columns into pictures through a delegate. itemNavegacao adds buttons to a navigation
 * bar, creating their group on demand.
 */
#include "client/backoffice/TelasLeitura.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/ThemeIcon.h"
#include "qn/appframe/QNTemplateControl.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/controls/visual/QNOutlookBar.h"
#include "qn/utils/QNIconUtils.h"
#include "qn/utils/QNNamed.h"

#include <QHeaderView>
#include <QIcon>

using namespace Qt::StringLiterals;

namespace {

// A flag column as a picture.
class TImagemSim : public GridItemDelegate
{
public:
    TImagemSim(const QIcon &imagem, QObject *parent)
        : GridItemDelegate(parent)
        , m_imagem(imagem)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base class fills the option from the model first; the lines below then replace its
        // text and picture, so this order matters.
        GridItemDelegate::initStyleOption(option, index);
        // The test reads the raw value, not the displayed text. Only "S" shows the picture; "N",
        // null and empty leave the cell blank.
        const bool sim = index.data(DataSetModel::ValueRole).toString() == u"S";
        option->text.clear();
        option->features.setFlag(QStyleOptionViewItem::HasDecoration, sim);
        option->icon = sim ? m_imagem : QIcon();
        option->decorationAlignment = Qt::AlignCenter;
        option->decorationSize = QSize(16, 16);
    }

private:
    QIcon m_imagem;
};

} // namespace

namespace TelasLeitura {

QIcon imagemHistorico()
{
    return themeIcon(u"appointment-new"_s, QNIconUtils::StandardIcon(QStyle::SP_FileDialogInfoView));
}

void imagemQuandoSim(TQNcxGridDBTableView &grade, const QString &campo, const QIcon &imagem)
{
    // The column is looked up by field name, so the grid's columns must already exist, as they do
    // after gradeLeitura.
    const int coluna = grade.Columns().indexOf(grade.columnByFieldName(campo));
    // A view does not own its column delegates; the grid is made the parent so that the delegate
    // is deleted with it.
    grade.setItemDelegateForColumn(coluna, new TImagemSim(imagem, &grade));
}

void gradeLeitura(TQNcxGridDBTableView &grade, DataSource *fonte, const QString &chave,
                  const QList<GridColumn> &colunas)
{
    grade.setDataSource(fonte);
    grade.setKeyFieldNames(chave);
    grade.CreateColumns(colunas);
    grade.setEditingEnabled(false);
    grade.setAllowSelectRecords(false);
    grade.setSortingEnabled(false);
    grade.horizontalHeader()->setSectionsMovable(false);
}

TOutlookButton *itemNavegacao(TQNOutlookBar *barra, const char *nomeGrupo, const QString &grupo, const QString &texto)
{
    // The object name identifies the group, not its caption. A second call with the same nomeGrupo
    // reuses the header and ignores its grupo text.
    auto *cabecalho = barra->findChild<TQNOutlookBarHeader *>(QString::fromLatin1(nomeGrupo));
    if (!cabecalho) {
        barra->HeaderSettings()->SetButtonStyle(bsSmall);
        cabecalho = barra->CreateHeader(grupo);
        cabecalho->setObjectName(QString::fromLatin1(nomeGrupo));
    }
    return cabecalho->CreateButton(texto);
}

} // namespace TelasLeitura
