/*
 * Finds a city by the start of its name and keeps the code of the one chosen. Leaving the edit
 * runs the search on TTBCidades, whose rows GCidades shows through dsCidades. OK and choosing a
 * row in the grid both end in accept, which copies the code before closing. Database errors are
 * shown and leave the dialog open.
 */
#include "CidadesProcura.h"

#include "CidadesProcuraRegras.h"

#include "platform/Exception.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/edits/QNEdit.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNNamed.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFCidadesProcura::TFCidadesProcura(const TScreenContext &context, QWidget *parent)
    : QDialog(parent)
    , TTBCidades(named(new QueryDataSet(this), "TTBCidades"))
    , dsCidades(named(new DataSource(TTBCidades, this), "dsCidades"))
    , edCidade(named(new TQNEdit(this), "edCidade"))
    , GCidades(named(new TQNcxGridDBTableView(this), "GCidades"))
    , botoes(named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this), "botoes"))
    , m_context(context)
{
    setObjectName(u"FCidadesProcura"_s);
    setWindowTitle(u"Cidades"_s);
    named(botoes->button(QDialogButtonBox::Ok), "btnOk");
    named(botoes->button(QDialogButtonBox::Cancel), "btnCancelar");

    TTBCidades->setTransaction(&context.transaction());
    // This declares the fields and the SQL but does not open the query. It stays closed until the
    // edit is first left, which is why accept also tests isActive.
    CidadesProcuraRegras::prepararCidades(*TTBCidades);

    edCidade->setCharCase(ecUpperCase);
    GCidades->configureAsLookup();
    GCidades->setDataSource(dsCidades);
    GCidades->horizontalHeader()->setMinimumHeight(32);
    // The filter sees the grid's keys before the grid does, which Page Up needs.
    GCidades->installEventFilter(this);
    connect(edCidade, &TQNEdit::exited, this, &TFCidadesProcura::edCidadeExit);
    connect(GCidades, &TQNcxGridDBTableView::recordChosen, this, &TFCidadesProcura::accept);
    connect(botoes, &QDialogButtonBox::accepted, this, &TFCidadesProcura::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &TFCidadesProcura::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(edCidade);
    layout->addWidget(GCidades);
    layout->addWidget(botoes);
    resize(420, 380);
}

void TFCidadesProcura::showEvent(QShowEvent *event)
{
    // Runs on each show, so a dialog shown again also starts with an empty edit.
    QDialog::showEvent(event);
    FormActivate();
}

// Starts with an empty text to type into; the list stays as it was.
void TFCidadesProcura::FormActivate()
{
    edCidade->clear();
    edCidade->setFocus();
}

// Lists the cities whose name starts with the text typed and moves to them;
// a failed search leaves the focus in the text.
void TFCidadesProcura::edCidadeExit()
{
    try {
        CidadesProcuraRegras::procurarCidades(*TTBCidades, edCidade->text());
    } catch (const Exception &error) {
        m_context.ShowError(error);
        // The focus goes back only after the message, and the return keeps the grid from taking
        // it.
        edCidade->setFocus();
        return;
    }
    GCidades->setFocus();
}

// Page Up in the grid goes back to the text; leaving it searches again.
bool TFCidadesProcura::eventFilter(QObject *watched, QEvent *event)
{
    // The event type is tested before the cast, as only a key event may be read as QKeyEvent.
    // Returning true keeps the grid from also paging up.
    if (watched == GCidades && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_PageUp) {
        edCidade->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFCidadesProcura::accept()
{
    try {
        // A query never run and a search that found nothing both end here: the dialog stays open
        // and the code is unchanged.
        if (!TTBCidades->isActive() || TTBCidades->isEmpty())
            return;
        // Read before QDialog::accept, so the caller finds the code as soon as exec returns.
        m_codCid = TTBCidades->fieldByName(u"CODCID").asString();
    } catch (const Exception &error) {
        m_context.ShowError(error);
        return;
    }
    QDialog::accept();
}
