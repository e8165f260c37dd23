/*
 * Stores, lists and loads named filters, each a row of RPFILTRO with a filter text and a sort
 * text. SaveFilter() runs in stages: it reads the highest id and the selected row, checks the
 * user's rights, asks for what it needs, and only then writes. Writes run between
 * StartTransaction() and EndTransaction(), which leave beginning, committing and rolling back to
 * the host's event handlers. Loading goes through loadColumn(), which undoes the text conversion
 * done by storedBytes(). The dialog at the end asks for a filter's name and whether it is public.
 */
#include "qn/search/filter/QNFilterData.h"

#include "platform/Exception.h"
#include "platform/core/Windows1252.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/search/filter/QNFilterModel.h"
#include "qn/utils/QNClock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace QNMessageDlg;

namespace {

void showError(const QString &text)
{
    MensagemDlg(text, mtError, mbOK, 0, mbOK);
}

void showWarning(const QString &text)
{
    MensagemDlg(text, mtWarning, mbOK, 0, mbOK);
}

bool confirm(const QString &text)
{
    // Any result other than mrYes counts as a refusal, including a message box closed without an
    // answer.
    return MensagemDlg(text, mtConfirmation, TMsgDlgButtons(mbYes) | mbNo, 0, mbNo) == mrYes;
}

// Converts to the column form first and encodes to Windows-1252 second; loadColumn() undoes the
// two steps in the opposite order. A change to one side must be matched on the other, or stored
// filters stop loading.
QByteArray storedBytes(const QString &plain)
{
    return Windows1252::encode(QNFilterStoredText::ToColumn(plain), QStringLiteral("o filtro"));
}

// New ids are the highest stored id plus one. Removing the filter that holds
// the highest id leaves a row with that id alone (no name, no system), which
// no panel lists or finds; the next filter created takes its place. So an id
// never comes back, in this run or after a restart, and no memory of a
// removed filter (its editors' texts, an entry still listed by another
// panel) reaches a new one.
const QString Placeholder = QStringLiteral("(F.NOMEFILTRO IS NULL AND F.SISTEMA IS NULL)");

// The selected row of the filter table as the operations need it.
struct StoredRow
{
    // Stays false both for an id that does not exist and for one held by a bare placeholder row,
    // so the two cases get the same "não encontrado" message.
    bool found = false;
    QString name;
    QString creator;
    bool publico = false;
};

} // namespace

// --- TQNFilterData ---

bool TQNFilterData::StartTransaction()
{
    if (!m_onStart) {
        showError(QStringLiteral("Evento para Iniciar Transação não foi preenchido !"));
        return false;
    }
    // Starts as false, so a handler that does not set it counts as a refusal and nothing is
    // written.
    bool started = false;
    m_onStart(this, started);
    return started;
}

void TQNFilterData::EndTransaction(bool commit)
{
    if (!m_onEnd) {
        showError(QStringLiteral("Evento para Finalizar Transação não foi preenchido !"));
        return;
    }
    m_onEnd(commit, this);
}

// --- TQNFilterDataCDS ---

bool TQNFilterDataCDS::checkQuery() const
{
    if (m_transaction)
        return true;
    showError(QStringLiteral("Componente de Acesso aos Dados (ClientDataset) não foi definido !"));
    return false;
}

bool TQNFilterDataCDS::GetListFilters(QObject *, const QString &formSource, const QString &filterComponent,
                                      QComboBox *listFilters)
{
    // Entries are appended to listFilters, which is not cleared here. Users get their own filters
    // plus the public ones for the same system, form and component. Placeholder rows drop out
    // because their null SISTEMA never equals the parameter. There is no try block, so a database
    // exception reaches the caller.
    if (!checkQuery() || !listFilters)
        return false;
    FbStatement query(*m_transaction,
                      QStringLiteral("SELECT FILT.ID_FILTRO, FILT.NOMEFILTRO FROM RPFILTRO FILT"
                                     " WHERE FILT.SISTEMA = :SISTEMA AND FILT.FORMULARIO_ORIGEM = :FORMULARIO"
                                     " AND FILT.COMPONENTE_FILTRO = :COMPONENTE"
                                     " AND (FILT.INCLUIU_USUARIO = :USUARIO OR FILT.BO_PUBLICO = 'S')"
                                     " ORDER BY FILT.NOMEFILTRO"));
    query.setString(u"SISTEMA", systemOwner());
    query.setString(u"FORMULARIO", formSource);
    query.setString(u"COMPONENTE", filterComponent);
    query.setString(u"USUARIO", userName());
    query.open();
    while (query.fetch()) {
        // Each item carries its name and id as data; SaveFilter() later takes the id from there to
        // find the row.
        const TFilterSave entry{ query.getString(1), int(query.getInt64(0)) };
        listFilters->addItem(entry.FilterName, QVariant::fromValue(entry));
    }
    query.close();
    return true;
}

bool TQNFilterDataCDS::askName(QString &name, bool &publico)
{
    // When set, m_ask replaces the dialog altogether, including its check for an empty name.
    // Otherwise name and publico supply the initial values and are overwritten only when the user
    // accepts.
    if (m_ask)
        return m_ask(name, publico);
    TFQNFilterDataSave dialog;
    dialog.edNomeFiltro->setText(name);
    dialog.chPublico->setChecked(publico);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    name = dialog.edNomeFiltro->text();
    publico = dialog.chPublico->isChecked();
    return true;
}

bool TQNFilterDataCDS::SaveFilter(const QString &formSource, const QString &formCaption, const QString &filterComponent,
                                  TOperationSaveFilter operation, QComboBox *listFilters, bool &saved, int &idSaved,
                                  const QString &dbFilterPanelStr, const QString &dbSortPanelStr,
                                  const QString &filterName)
{
    // The outcome is carried by saved and idSaved, not by the return value. Both are set only
    // after EndTransaction(true) has returned; on a refusal, a cancelled dialog or a caught error
    // they keep the values the caller gave them, so the caller must initialise them.
    if (!checkQuery())
        return false;
    const bool creating = operation == topSaveAs || operation == topSaveAsWithoutAsking;
    TFilterSave selected;
    if (!creating && listFilters && listFilters->currentIndex() >= 0)
        selected = listFilters->currentData().value<TFilterSave>();

    // MAX over an empty table is null, which leaves this at 0 and makes 1 the first id.
    // Placeholder rows are counted on purpose, since they exist to keep the maximum from falling.
    int last = 0;
    StoredRow row;
    try {
        FbStatement max(*m_transaction, QStringLiteral("SELECT MAX(ID_FILTRO) FROM RPFILTRO"));
        max.open();
        if (max.fetch() && !max.isNull(0))
            last = int(max.getInt64(0));
        max.close();
        if (!creating) {
            // Reads the row afresh because the list entry holds only a name and an id and may be
            // out of date: another user may have renamed or removed the filter since the list was
            // filled.
            FbStatement find(*m_transaction,
                             QStringLiteral("SELECT F.NOMEFILTRO, F.INCLUIU_USUARIO, F.BO_PUBLICO FROM RPFILTRO F"
                                            " WHERE F.ID_FILTRO = :ID AND NOT ")
                                 + Placeholder);
            find.setInt64(u"ID", selected.FilterID);
            find.open();
            if (find.fetch()) {
                row.found = true;
                row.name = find.getString(0);
                row.creator = find.getString(1);
                row.publico = find.getString(2) == u"S";
            }
            find.close();
        }
    } catch (const Exception &error) {
        MensagemDlg(error, mtError, mbOK, 0, mbOK);
        return false;
    }
    if (!creating && !row.found) {
        showError(QStringLiteral("ID ") + QString::number(selected.FilterID) + QStringLiteral(" do Filtro ")
                  + selected.FilterName + QStringLiteral(" não encontrado !"));
        return false;
    }
    // Compares against the creator stored in the row, not against anything in the list. The
    // callers test this before any question is asked, so a user without the right is not made to
    // confirm or type a name first.
    auto ownerAllows = [&](const QString &verb) {
        if (row.creator == userName() || userIsAdmin())
            return true;
        showWarning(QStringLiteral("Somente o(s) Administrador(es) do Sistema e o Usuário ") + row.creator
                    + QStringLiteral(" podem ") + verb + QStringLiteral(" o Filtro !"));
        return false;
    };

    // Runs the statements between the host's transaction events.
    using Change = std::pair<QString, std::function<void(FbStatement &)>>;
    // All changes share one transaction, so either every statement takes effect or none does.
    // Binding happens inside the try as well, so a text that fails to encode in storedBytes() ends
    // the transaction just as a failed statement does.
    auto writeAll = [&](const QList<Change> &changes, int id) {
        if (!StartTransaction())
            return;
        try {
            for (const auto &[sql, bind] : changes) {
                FbStatement statement(*m_transaction, sql);
                bind(statement);
                statement.execute();
            }
        } catch (const Exception &error) {
            // Ends the transaction before the message box opens, so it does not stay open while
            // the user reads the error.
            EndTransaction(false);
            MensagemDlg(error, mtError, mbOK, 0, mbOK);
            return;
        }
        EndTransaction(true);
        saved = true;
        idSaved = id;
    };
    auto write = [&](const QString &sql, const std::function<void(FbStatement &)> &bind, int id) {
        writeAll({ { sql, bind } }, id);
    };
    // Taken before any dialog opens, so the stored time is when the operation began, not when the
    // user confirmed it.
    const QDateTime now = QNClock::now();

    switch (operation) {
    case topSave:
        if (!ownerAllows(QStringLiteral("alterar")) || !confirm(QStringLiteral("Salvar o Filtro de Dados ?")))
            break;
        write(
            QStringLiteral("UPDATE RPFILTRO SET ALTEROU_USUARIO = :USUARIO, ALTEROU_DATA = :DATA,"
                           " OBJETO_FILTRO = :FILTRO, OBJETO_ORDENACAO = :ORDENACAO WHERE ID_FILTRO = :ID"),
            [&](FbStatement &s) {
                s.setString(u"USUARIO", userName());
                s.setDateTime(u"DATA", now);
                s.setBytes(u"FILTRO", storedBytes(dbFilterPanelStr));
                s.setBytes(u"ORDENACAO", storedBytes(dbSortPanelStr));
                s.setInt64(u"ID", selected.FilterID);
            },
            selected.FilterID);
        break;
    case topSaveAs:
    case topSaveAsWithoutAsking: {
        QString name = filterName;
        // Saving without asking uses the caller's name and makes the filter public. Plain "save
        // as" ignores filterName and starts the dialog with an empty name and the public box
        // clear.
        bool publico = true;
        if (operation == topSaveAs) {
            name.clear();
            publico = false;
            if (!askName(name, publico))
                break;
        }
        // With filters 5, 6 and 7 stored, removing 7 leaves a bare row 7. The next filter then
        // gets 8, and the second statement deletes row 7, leaving 8 as the new maximum.
        const int id = last + 1;
        const QString insert
            = QStringLiteral("INSERT INTO RPFILTRO (ID_FILTRO, SISTEMA, NOMEFILTRO, FORMULARIO_ORIGEM,"
                             " DESCRICAO_FORMULARIO, COMPONENTE_FILTRO, BO_PUBLICO, OBJETO_FILTRO,"
                             " OBJETO_ORDENACAO, INCLUIU_USUARIO, INCLUIU_DATA) VALUES (:ID, :SISTEMA, :NOME,"
                             " :FORMULARIO, :DESCRICAO, :COMPONENTE, :PUBLICO, :FILTRO, :ORDENACAO, :USUARIO, :DATA)");
        const auto bind = [&](FbStatement &s) {
            s.setInt64(u"ID", id);
            s.setString(u"SISTEMA", systemOwner());
            s.setString(u"NOME", name);
            s.setString(u"FORMULARIO", formSource);
            s.setString(u"DESCRICAO", formCaption);
            s.setString(u"COMPONENTE", filterComponent);
            s.setString(u"PUBLICO", publico ? QStringLiteral("S") : QStringLiteral("N"));
            s.setBytes(u"FILTRO", storedBytes(dbFilterPanelStr));
            s.setBytes(u"ORDENACAO", storedBytes(dbSortPanelStr));
            s.setString(u"USUARIO", userName());
            s.setDateTime(u"DATA", now);
        };
        // A removed filter's id left behind is no longer the highest.
        const QString dropPlaceholder
            = QStringLiteral("DELETE FROM RPFILTRO F WHERE F.ID_FILTRO = :ID AND ") + Placeholder;
        writeAll({ { insert, bind }, { dropPlaceholder, [&](FbStatement &s) { s.setInt64(u"ID", last); } } }, id);
        break;
    }
    case topRemove: {
        if (!ownerAllows(QStringLiteral("remover")) || !confirm(QStringLiteral("Remover o Filtro de Dados ?")))
            break;
        const auto bindId = [&](FbStatement &s) { s.setInt64(u"ID", selected.FilterID); };
        // The delete has to come first. The insert reuses the same id, so in the opposite order
        // the delete would remove the placeholder too. With 7 as the highest id, removing 5 needs
        // the delete alone, because 7 still holds the maximum.
        QList<Change> changes{ { QStringLiteral("DELETE FROM RPFILTRO WHERE ID_FILTRO = :ID"), bindId } };
        if (selected.FilterID >= last) // the highest id stays behind, alone
            changes.append({ QStringLiteral("INSERT INTO RPFILTRO (ID_FILTRO) VALUES (:ID)"), bindId });
        // After a removal idSaved is -1, since there is no filter left to select.
        writeAll(changes, -1);
        break;
    }
    case topRename: {
        if (!ownerAllows(QStringLiteral("renomear")))
            break;
        // The dialog starts from the values just read from the table, not from the list's name.
        // Despite the operation's name, the public flag can change here too; the filter and sort
        // texts are left alone.
        QString name = row.name;
        bool publico = row.publico;
        if (!askName(name, publico))
            break;
        write(
            QStringLiteral("UPDATE RPFILTRO SET ALTEROU_USUARIO = :USUARIO, ALTEROU_DATA = :DATA,"
                           " NOMEFILTRO = :NOME, BO_PUBLICO = :PUBLICO WHERE ID_FILTRO = :ID"),
            [&](FbStatement &s) {
                s.setString(u"USUARIO", userName());
                s.setDateTime(u"DATA", now);
                s.setString(u"NOME", name);
                s.setString(u"PUBLICO", publico ? QStringLiteral("S") : QStringLiteral("N"));
                s.setInt64(u"ID", selected.FilterID);
            },
            selected.FilterID);
        break;
    }
    }
    return false;
}

QString TQNFilterDataCDS::loadColumn(int filterID, const QString &column)
{
    if (!checkQuery())
        return {};
    // The column name becomes part of the SQL text, since a parameter cannot stand for a column.
    // Callers must pass a fixed column name, as the two loaders below do, and never user input.
    FbStatement query(
        *m_transaction,
        QStringLiteral("SELECT F.%1 FROM RPFILTRO F WHERE F.ID_FILTRO = :ID AND NOT %2").arg(column, Placeholder));
    query.setInt64(u"ID", filterID);
    query.open();
    if (!query.fetch()) {
        // Closed before the message box, so the query does not stay open while the user reads it.
        query.close();
        showError(QStringLiteral("ID ") + QString::number(filterID) + QStringLiteral(" do Filtro não encontrado !"));
        return {};
    }
    // A null column gives an empty text with no message, whereas a missing row gives an empty text
    // after an error message. Callers see the same kind of result in both cases.
    const QString text = query.isNull(0) ? QString() : Windows1252::decode(query.getBytes(0));
    query.close();
    return QNFilterStoredText::FromColumn(text);
}

QString TQNFilterDataCDS::LoadFilterStr(int filterID)
{
    return loadColumn(filterID, QStringLiteral("OBJETO_FILTRO"));
}

QString TQNFilterDataCDS::LoadSortStr(int filterID)
{
    return loadColumn(filterID, QStringLiteral("OBJETO_ORDENACAO"));
}

// --- TFQNFilterDataSave ---

TFQNFilterDataSave::TFQNFilterDataSave(QWidget *parent)
    : QDialog(parent)
    , edNomeFiltro(new QLineEdit(this))
    , chPublico(new QCheckBox(QStringLiteral("Público"), this))
    , bOk(new QPushButton(QStringLiteral("OK"), this))
    , bCancela(new QPushButton(QStringLiteral("Cancela"), this))
{
    setWindowTitle(QStringLiteral("Filtro - Salvar..."));
    setObjectName(QStringLiteral("FQNFilterDataSave"));
    edNomeFiltro->setObjectName(QStringLiteral("edNomeFiltro"));
    chPublico->setObjectName(QStringLiteral("chPublico"));
    bOk->setObjectName(QStringLiteral("bOk"));
    bCancela->setObjectName(QStringLiteral("bCancela"));
    QFont font(QStringLiteral("Courier New"));
    font.setPointSize(12);
    edNomeFiltro->setFont(font);
    edNomeFiltro->setMinimumWidth(320);
    // Pressing Enter in the name field clicks this button, so it passes through the same check in
    // accept().
    bOk->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Nome do Filtro"), this));
    layout->addWidget(edNomeFiltro);
    layout->addWidget(chPublico);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bOk);
    buttons->addWidget(bCancela);
    layout->addLayout(buttons);
    // Keeps the dialog at its layout's preferred size; the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(bOk, &QPushButton::clicked, this, &TFQNFilterDataSave::accept);
    connect(bCancela, &QPushButton::clicked, this, &TFQNFilterDataSave::reject);
}

// Refuses to close on an empty name and puts the cursor back in the field. The text is not
// trimmed, so a name made only of spaces is accepted.
void TFQNFilterDataSave::accept()
{
    if (edNomeFiltro->text().isEmpty()) {
        showWarning(QStringLiteral("Informe o nome do Filtro"));
        edNomeFiltro->setFocus();
        return;
    }
    QDialog::accept();
}

void TFQNFilterDataSave::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Done at each showing, so the user can type the name straight away whichever control had the
    // focus before.
    edNomeFiltro->setFocus();
}
