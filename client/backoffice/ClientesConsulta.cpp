/*
 * Searches customers by several criteria and hands back the one chosen. The option list picks a
 * page of edits; leaving an edit builds a TPesquisa, which Comando combines with the filter into
 * SQL and parameters, and executar runs them on TTBClientes. The grid shows the rows, with two
 * flags calculated per row and some cells drawn by a delegate. The last successful search is kept
 * so that a filter change can repeat it, and m_escolhendo stops the choice of an option from
 * triggering itself as the focus moves.
 */
#include "client/backoffice/ClientesConsulta.h"

#include "platform/ui/ThemeIcon.h"
#include "ui_ClientesConsulta.h"

#include "platform/Exception.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/edits/QNComboBox.h"
#include "qn/controls/edits/QNEdit.h"
#include "qn/controls/edits/QNNumber.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNMontarUi.h"
#include "qn/utils/QNNamed.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStackedWidget>

using namespace Qt::StringLiterals;
using namespace ClientesConsultaRegras;

namespace {

// Turns a colour of the rules into a real one. DaGrade means no colour of its own and leaves the
// switch for the palette role the caller names; TextoCinza uses the palette's disabled text, so it
// follows the theme.
QColor cor(const TCor &cor, const QPalette &paleta, QPalette::ColorRole daGrade)
{
    switch (cor.tipo) {
    case TCor::Rgb:
        return QColor(cor.r, cor.g, cor.b);
    case TCor::TextoCinza:
        return paleta.color(QPalette::Disabled, QPalette::WindowText);
    case TCor::DaGrade:
        break;
    }
    return paleta.color(daGrade);
}

// The situation cells in their colours, bold; the route and service-call
// flags as icons.
class TDesenhoConsulta : public GridItemDelegate
{
public:
    using GridItemDelegate::GridItemDelegate;

private:
    // Loaded once per delegate rather than for each cell painted.
    const QIcon m_rota = themeIcon(u"go-next"_s);
    const QIcon m_atendimento = themeIcon(u"emblem-default"_s);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base class fills in the option first; what follows only overrides parts of it, and
        // would be overwritten if it came earlier. The field behind the cell decides the drawing,
        // so one delegate serves all its columns.
        GridItemDelegate::initStyleOption(option, index);
        const auto *field = qobject_cast<const Field *>(index.data(DataSetModel::FieldRole).value<QObject *>());
        if (!field)
            return;
        const QString nome = field->fieldName();
        if (nome == u"SITUACAO_COMERCIAL") {
            // Takes the raw value and not the displayed text, because the field's OnGetText
            // replaces the code with its description.
            const TCoresSituacao cores = CoresSituacao(index.data(DataSetModel::ValueRole).toString());
            option->font.setBold(true);
            if (cores.fundo.tipo != TCor::DaGrade) {
                option->backgroundBrush = cor(cores.fundo, option->palette, QPalette::Base);
                // Without this the selection highlight would cover the situation's background on
                // the selected row.
                option->state &= ~QStyle::State_Selected;
            }
            if (cores.texto.tipo != TCor::DaGrade) {
                option->palette.setColor(QPalette::Text, cor(cores.texto, option->palette, QPalette::Text));
                // Selected cells are painted with HighlightedText, so both roles get the colour
                // and it holds whether or not the row is selected.
                option->palette.setColor(QPalette::HighlightedText, option->palette.color(QPalette::Text));
            }
        } else if (nome == u"BO_ROTA" || nome == u"BO_ATENDIMENTO") {
            const bool marcado = index.data(DataSetModel::ValueRole).toString() == u"S";
            // The letter is removed so that only the icon shows. Any value other than S, null
            // included, leaves the cell blank.
            option->text.clear();
            option->features.setFlag(QStyleOptionViewItem::HasDecoration, marcado);
            option->icon = marcado ? (nome == u"BO_ROTA" ? m_rota : m_atendimento) : QIcon();
            option->decorationAlignment = Qt::AlignCenter;
            option->decorationSize = QSize(16, 16);
        }
    }
};

} // namespace

TFClientesConsulta::TFClientesConsulta(const TScreenContext &context, QWidget *parent)
    : QDialog(parent)
    , m_ui(montarUi<Ui::TFClientesConsulta>(*this))
    , ListaOpcoes(m_ui->ListaOpcoes)
    , Notebook1(m_ui->Notebook1)
    , edRazao1(m_ui->edRazao1)
    , edFantasia1(m_ui->edFantasia1)
    , edCliente1(m_ui->edCliente1)
    , edCliente2(m_ui->edCliente2)
    , edCidade1(m_ui->edCidade1)
    , edCGC1(m_ui->edCGC1)
    , edContido(m_ui->edContido)
    , edContido2(m_ui->edContido2)
    , cbFiltroClientes(m_ui->cbFiltroClientes)
    , GConsulta(m_ui->GConsulta)
    , bNovaConsulta(m_ui->bNovaConsulta)
    , bSelecionar(m_ui->bSelecionar)
    , BSair(m_ui->BSair)
    , TTBClientes(named(new QueryDataSet(this), "TTBClientes"))
    , dsTBClientes(named(new DataSource(TTBClientes, this), "dsTBClientes"))
    , actNovaConsulta(named(new QAction(this), "actNovaConsulta"))
    , m_context(context)
{
    // The fields come before the columns, which take their captions and widths from them. The
    // signals are connected last, so nothing set up here starts a search.
    criarCampos();
    criarColunas();
    for (TQNEdit *edit : { edRazao1, edFantasia1, edCidade1, edContido, edContido2 })
        edit->setCharCase(ecUpperCase);
    // F5 is the form's (a new search), not the edits' button key.
    for (TQNCustomComboEdit *edit : std::initializer_list<TQNCustomComboEdit *>{
             edRazao1, edFantasia1, edCidade1, edCGC1, edContido, edContido2, edCliente1, edCliente2 })
        edit->setClickKey(0);
    edCGC1->setMaxLength(18);
    // With no option selected, ListaOpcoesDblClick falls to its default case and searches the
    // current route.
    ListaOpcoes->setCurrentRow(-1);
    ListaOpcoes->clearSelection();
    actNovaConsulta->setShortcut(Qt::Key_F5);
    actNovaConsulta->setShortcutContext(Qt::WindowShortcut);
    addAction(actNovaConsulta);
    conectar();
}

TFClientesConsulta::~TFClientesConsulta() = default;

void TFClientesConsulta::criarCampos()
{
    TTBClientes->setTransaction(&m_context.transaction());
    // Only the starting statement: executar replaces it whenever Comando gives a different one.
    TTBClientes->setSql(ConsultaClienteSQL());
    TTBClientes->setReadOnly(true);
    struct Campo
    {
        const char16_t *nome;
        const char16_t *rotulo;
        int largura;
    };
    for (const Campo &campo :
         { Campo{ u"ID_PESSOA", u"Cliente", 8 }, Campo{ u"RAZAO_SOCIAL", u"Razão Social", 30 },
           Campo{ u"FANTASIA", u"Fantasia", 18 }, Campo{ u"SITUACAO_COMERCIAL", u"Situação Comercial", 22 },
           Campo{ u"DS_CIDADE", u"Cidade", 14 }, Campo{ u"SIGLA", u"Estado", 7 }, Campo{ u"CEP", u"CEP", 9 },
           Campo{ u"CNPJ", u"CNPJ", 15 }, Campo{ u"INSC_ESTADUAL", u"Insc. Estadual", 14 },
           Campo{ u"NR_ROTEIRO", u"Roteiro", 8 } }) {
        Field &field = TTBClientes->addField({ QString::fromUtf16(campo.nome) });
        field.setDisplayLabel(QString::fromUtf16(campo.rotulo));
        field.setDisplayWidth(campo.largura);
    }
    // Changes the displayed text only; the stored code stays available to the delegate.
    TTBClientes->fieldByName(u"SITUACAO_COMERCIAL").setOnGetText([](const Field &field, bool) {
        return DescricaoSituacao(field.asString());
    });
    // These two are not read from the database: TTBClientesCalcFields fills them for each row.
    for (const char16_t *nome : { u"BO_ROTA", u"BO_ATENDIMENTO" }) {
        Field &field = TTBClientes->addCalculatedField({ QString::fromUtf16(nome), FieldType::String, 1 });
        field.setDisplayLabel(u" "_s); // an icon column: its hint says what it shows
        field.setDisplayWidth(3);
    }
    TTBClientes->addCallback(DataSetCallback::CalcFields, [this](DataSet &dataSet) { TTBClientesCalcFields(dataSet); });
}

void TFClientesConsulta::criarColunas()
{
    GConsulta->configureAsLookup(TQNcxGridDBTableView::LookupColumns::OwnWidths); // many columns: none cut
    GConsulta->setKeyFieldNames(u"ID_PESSOA"_s);
    GConsulta->setDataSource(dsTBClientes);
    for (const char16_t *nome :
         { u"BO_ROTA", u"BO_ATENDIMENTO", u"NR_ROTEIRO", u"ID_PESSOA", u"RAZAO_SOCIAL", u"FANTASIA",
           u"SITUACAO_COMERCIAL", u"DS_CIDADE", u"SIGLA", u"CEP", u"CNPJ", u"INSC_ESTADUAL" }) {
        TQNcxGridDBColumn *coluna = GConsulta->CreateColumn();
        coluna->setFieldName(QString::fromUtf16(nome));
        const Field &field = TTBClientes->fieldByName(coluna->fieldName());
        coluna->setCaption(field.displayLabel());
        // Display widths are in characters and are multiplied by 8: the 30 of RAZAO_SOCIAL gives
        // 240 and the 3 of a flag column gives 24.
        coluna->setWidth(field.displayWidth() * 8);
    }
    auto *desenho = new TDesenhoConsulta(GConsulta);
    // Positions in the list above: 0 is BO_ROTA, 1 is BO_ATENDIMENTO and 6 is SITUACAO_COMERCIAL.
    // Moving a column there means changing these numbers and the two header hints below.
    for (const int coluna : { 0, 1, 6 })
        GConsulta->setItemDelegateForColumn(coluna, desenho);
    GConsulta->horizontalHeader()->setMinimumHeight(32);
    DataSetModel *modelo = GConsulta->dataModel();
    modelo->setHeaderData(0, Qt::Horizontal, u"Cliente da rota?"_s, Qt::ToolTipRole);
    modelo->setHeaderData(1, Qt::Horizontal, u"Cliente possui atendimento?"_s, Qt::ToolTipRole);
}

void TFClientesConsulta::conectar()
{
    connect(ListaOpcoes, &QListWidget::itemDoubleClicked, this, &TFClientesConsulta::ListaOpcoesDblClick);
    ListaOpcoes->installEventFilter(this);
    GConsulta->installEventFilter(this);
    // The button and F5 do the same as a double click in the list: they act on the option selected
    // there, or search the current route when there is none.
    connect(bNovaConsulta, &QPushButton::clicked, this, &TFClientesConsulta::ListaOpcoesDblClick);
    connect(actNovaConsulta, &QAction::triggered, this, &TFClientesConsulta::ListaOpcoesDblClick);
    connect(bSelecionar, &QPushButton::clicked, this, &TFClientesConsulta::accept);
    connect(BSair, &QPushButton::clicked, this, &TFClientesConsulta::reject);
    connect(GConsulta, &TQNcxGridDBTableView::recordChosen, this, &TFClientesConsulta::accept);
    connect(cbFiltroClientes, &QComboBox::currentIndexChanged, this, &TFClientesConsulta::cbFiltroClientesChange);

    // An empty edit starts no search, so passing through it leaves the rows as they are. The CNPJ
    // search takes the edit's stored text, the others its visible text. The inner lambda copies
    // edit and opcao because it outlives this call.
    const auto aoSair = [this](TQNEdit *edit, TOpcao opcao) {
        connect(edit, &TQNEdit::exited, this, [this, edit, opcao] {
            if (!edit->text().isEmpty())
                pesquisar(opcao, opcao == TOpcao::Cnpj ? edit->storedText() : edit->text());
        });
    };
    aoSair(edRazao1, TOpcao::RazaoSocial);
    aoSair(edFantasia1, TOpcao::Fantasia);
    aoSair(edCidade1, TOpcao::Cidade);
    aoSair(edCGC1, TOpcao::Cnpj);
    aoSair(edContido, TOpcao::ContidoRazaoSocial);
    aoSair(edContido2, TOpcao::ContidoFantasia);
    // Leaving the first code does not search; only leaving the second one does, when both ends of
    // the range are known.
    connect(edCliente1, &TQNNumber::exited, this, &TFClientesConsulta::edCliente1Exit);
    connect(edCliente2, &TQNNumber::exited, this, [this] { pesquisar(TOpcao::Cliente); });
}

void TFClientesConsulta::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow comes first because resetting the filter may run a search, and FormActivate decides
    // by the rows that it leaves.
    FormShow();
    FormActivate();
}

// The filter back to "TODOS", and the rows with it.
void TFClientesConsulta::FormShow()
{
    // Forgets the customer of an earlier use, so a dialog that is then cancelled holds 0.
    m_idPessoa = 0;
    if (cbFiltroClientes->currentIndex() != 0)
        cbFiltroClientes->setCurrentIndex(0); // searches again, unfiltered
}

void TFClientesConsulta::FormActivate()
{
    // Rows from an earlier search are kept and get the focus. Without them the dialog goes
    // straight to the selected option.
    if (TTBClientes->isActive() && !TTBClientes->isEmpty())
        GConsulta->setFocus();
    else
        ListaOpcoesDblClick();
}

bool TFClientesConsulta::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // Enter in the list chooses the option, which moves the focus on;
        // the dialog never sees it.
        if (watched == ListaOpcoes) {
            const int tecla = static_cast<QKeyEvent *>(event)->key();
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                ListaOpcoesDblClick();
                return true;
            }
        }
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // Both focus events share this case: the select button becomes the default when the grid
        // gains the focus and stops being it when the grid loses it. For the list only the loss
        // matters, and only while the dialog is visible.
        const bool saiu = event->type() == QEvent::FocusOut;
        const Qt::FocusReason razao = static_cast<QFocusEvent *>(event)->reason();
        if (watched == GConsulta)
            bSelecionar->setDefault(!saiu);
        // Leaving the list chooses its option; a window or popup taking the
        // focus for a while is not leaving it.
        else if (watched == ListaOpcoes && saiu && razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason
                 && isVisible())
            ListaOpcoesDblClick();
        break;
    }
    default:
        break;
    }
    // Focus events are always passed on, so the widgets still handle them; only Enter in the list
    // is consumed.
    return QDialog::eventFilter(watched, event);
}

void TFClientesConsulta::ListaOpcoesDblClick()
{
    // Choosing moves the focus out of the list, which would choose again.
    if (m_escolhendo)
        return;
    // Restored on every way out of the function, the early returns below included.
    const QScopedValueRollback escolhendo(m_escolhendo, true);
    // A current item is not enough, since an item can be current without being selected. Anything
    // but a selected item gives -1, which no case matches.
    const int opcao
        = ListaOpcoes->currentItem() && ListaOpcoes->currentItem()->isSelected() ? ListaOpcoes->currentRow() : -1;
    switch (opcao) {
    case int(TOpcao::ClientesNovos):
        // This option needs no typed value, so it searches at once instead of moving to an edit.
        Notebook1->setCurrentIndex(opcao);
        pesquisar(TOpcao::ClientesNovos);
        return;
    case int(TOpcao::RazaoSocial):
    case int(TOpcao::Fantasia):
    case int(TOpcao::Cliente):
    case int(TOpcao::Cidade):
    case int(TOpcao::Cnpj):
    case int(TOpcao::ContidoRazaoSocial):
    case int(TOpcao::ContidoFantasia): {
        // Indexed by the option's number, which is also the page number in Notebook1, so the three
        // orders must agree: 4 opens page 4 and focuses edCidade1. The entry at 2 is null, so no
        // option that reaches this line may have that number.
        QWidget *const primeiros[]
            = { edRazao1, edFantasia1, nullptr, edCliente1, edCidade1, edCGC1, edContido, edContido2 };
        Notebook1->setCurrentIndex(opcao);
        primeiros[opcao]->setFocus(Qt::OtherFocusReason);
        return;
    }
    default:
        // Reached when no option is selected.
        pesquisar(TOpcao::RotaAtual);
    }
}

// Leaving the first code copies it into the second.
void TFClientesConsulta::edCliente1Exit()
{
    // A search for one customer then needs only the first code: 120 becomes the range 120 to 120
    // unless the second is changed.
    edCliente2->setValue(edCliente1->value());
}

void TFClientesConsulta::pesquisar(TOpcao opcao, const QString &texto)
{
    TPesquisa pesquisa;
    pesquisa.opcao = opcao;
    pesquisa.texto = texto;
    // The range is read from the two edits only for this option; the other searches carry their
    // text, if any, in texto. The conversion drops any fraction.
    if (opcao == TOpcao::Cliente) {
        pesquisa.de = qint64(edCliente1->value());
        pesquisa.ate = qint64(edCliente2->value());
    }
    executar(pesquisa);
}

void TFClientesConsulta::cbFiltroClientesChange()
{
    // Before the first successful search there is nothing to repeat. The new filter is not lost,
    // because executar reads the combo box on each run.
    if (m_pesquisou)
        executar(m_ultima);
}

void TFClientesConsulta::executar(const TPesquisa &pesquisa)
{
    // A combo box with nothing selected has index -1, which is raised to 0, the first filter.
    const auto comando = Comando(pesquisa, TFiltro(qMax(0, cbFiltroClientes->currentIndex())));
    // No command means nothing to search: the present rows and the remembered search stay
    // untouched.
    if (!comando)
        return;
    try {
        TTBClientes->close();
        if (TTBClientes->sql() != comando->sql) { // the same kind of search keeps its prepared statement
            TTBClientes->setSql(comando->sql);
            // Clearing this one pointer makes TTBClientesCalcFields look up all four fields again.
            // It has to happen before open, which may already calculate rows.
            m_boRota = nullptr;
        }
        // The region is not among Comando's parameters, so each statement it builds has to hold
        // PID_REGIAO.
        TTBClientes->paramByName(u"PID_REGIAO").setValue(m_context.idRegiaoLogado());
        for (auto valor = comando->parametros.cbegin(); valor != comando->parametros.cend(); ++valor)
            TTBClientes->paramByName(valor.key()).setValue(valor.value());
        TTBClientes->open();
    } catch (const Exception &error) {
        m_context.ShowError(error);
        return;
    }
    // Remembered only once the query has opened, so a filter change repeats the last search that
    // worked and not one that failed.
    m_ultima = pesquisa;
    m_pesquisou = true;
    GConsulta->setFocus(Qt::OtherFocusReason);
    // Keeps the grid's row, or takes the first when none is focused, and moves to the column that
    // Comando names for this kind of search.
    const int linha = qMax(0, GConsulta->focusedRow());
    for (int coluna = 0; coluna < GConsulta->Columns().size(); ++coluna)
        if (GConsulta->Columns().at(coluna)->fieldName() == comando->campoFoco)
            GConsulta->setCurrentIndex(GConsulta->model()->index(linha, coluna));
}

void TFClientesConsulta::TTBClientesCalcFields(DataSet &dataSet)
{
    // Runs for every row read: the fields are looked up once per statement.
    if (!m_boRota) {
        // m_boRota stands for the whole set: the four pointers are filled together, so testing one
        // is enough.
        m_boRota = &dataSet.fieldByName(u"BO_ROTA");
        m_nrRoteiro = &dataSet.fieldByName(u"NR_ROTEIRO");
        m_boAtendimento = &dataSet.fieldByName(u"BO_ATENDIMENTO");
        m_qtAtendimento = &dataSet.fieldByName(u"QT_ATENDIMENTO");
    }
    // The delegate compares these results with S to decide whether to draw the icon.
    m_boRota->setValue(BoRota(m_nrRoteiro->value()));
    m_boAtendimento->setValue(BoAtendimento(m_qtAtendimento->value()));
}

void TFClientesConsulta::accept()
{
    try {
        // With no query open or no rows there is no customer to take, so the dialog stays open.
        if (!TTBClientes->isActive() || TTBClientes->isEmpty())
            return;
        // Stored before the dialog closes; if the read fails, the error is shown and the dialog
        // stays open.
        m_idPessoa = TTBClientes->fieldByName(u"ID_PESSOA").asLargeInt();
    } catch (const Exception &error) {
        m_context.ShowError(error);
        return;
    }
    QDialog::accept();
}
