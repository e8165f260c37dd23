/*
 * Moves attachments between files or scanned pages and two datasets: a list set with one row per
 * attachment and a content set with the bytes, which may be the same dataset. Attaching appends a
 * list row, fills it and then writes the content, undoing the row when a file fails. Removing,
 * saving and viewing share one path: take the selection or the current row, position the list by
 * bookmark, pass the password gate, then act. Content is read at whatever row it shows once the
 * list has moved, so it must follow the list. CheckConfiguration has to pass first, because these
 * operations use both datasets without a null test.
 */
#include "qn/archive/QNAttachmentsData.h"

#include "qn/archive/QNAttachmentsPassword.h"

#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/security/QNSecurityControlManager.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

using namespace QNAttachments;
using namespace QNMessageDlg;

namespace {

void showError(const QString &text)
{
    MensagemDlg(text, mtError, mbOK, 0, mbOK);
}

// Append leaves a set in Insert and edit leaves it in Edit, so both count. Callers test this
// before cancel, and before edit so that a row already open is not opened again.
bool editing(const DataSet *set)
{
    return set->state() == DataSetState::Edit || set->state() == DataSetState::Insert;
}

// The file's time as the packed date-time of the file system keeps it: two-second steps.
QDateTime twoSecondPrecision(QDateTime time)
{
    // The odd second is dropped and the milliseconds go with it, as QTime is built without them:
    // 10:15:37.480 gives 37 - 37 % 2 = 36, so 10:15:36.000.
    const QTime t = time.time();
    time.setTime(QTime(t.hour(), t.minute(), t.second() - t.second() % 2));
    return time;
}

} // namespace

// The dialog and the desktop opener are only defaults that the setters can replace. Event handlers
// receive the given sender, or this object when none was passed.
TQNAttachmentsData::TQNAttachmentsData(QObject *sender)
    : QObject(sender)
    , m_askPassword([](const QString &caption) { return TFAttachmentsPassword::Ask(caption); })
    , m_openFile([](const QString &path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); })
    , m_sender(sender ? sender : this)
{
}

TQNAttachmentsData::~TQNAttachmentsData() = default;

DataSet *TQNAttachmentsData::listSet() const
{
    return m_dataSourceAttachment ? m_dataSourceAttachment->dataSet() : nullptr;
}

DataSet *TQNAttachmentsData::contentSet() const
{
    return m_dataSourceContent ? m_dataSourceContent->dataSet() : nullptr;
}

// Calling an empty std::function throws, so an event without a handler is skipped here.
void TQNAttachmentsData::fire(const Notify &event)
{
    if (event)
        event(m_sender);
}

void TQNAttachmentsData::CheckConfiguration() const
{
    // The flags are set on a copy, which keeps this method const and leaves the stored field names
    // untouched.
    Configuration c = m_fields;
    c.hasSecurityControlManager = m_securityControlManager != nullptr;
    c.hasGetLoggedUsername = bool(m_onGetLoggedUsername);
    c.hasDataSourceAttachment = m_dataSourceAttachment != nullptr;
    c.hasDataSourceContent = m_dataSourceContent != nullptr;
    // The qualification is needed: unqualified, the name would find this member, which takes no
    // argument.
    QNAttachments::CheckConfiguration(c);
    // A data source may be assigned and still have no dataset, which the flags above can't tell.
    if (!listSet() || !contentSet())
        throw Exception(QStringLiteral("Informe o Datasource que contém os Anexos."));
}

QString TQNAttachmentsData::GetLoggedUsername() const
{
    QString name;
    // A handler takes precedence over the security manager, even when it leaves the name empty.
    if (m_onGetLoggedUsername)
        m_onGetLoggedUsername(m_sender, name);
    else
        name = LoggedLogin(m_securityControlManager);
    return name;
}

bool TQNAttachmentsData::AttachFile(const QString &fileName, const QString &password)
{
    const QFileInfo info(fileName);
    // A missing file counts as 0 bytes here, and its own message comes later. A refusal returns
    // before any event fires or any row is appended.
    const qint64 bytes = info.exists() ? info.size() : 0;
    if (const auto refusal = AttachRefusal(fileName, bytes)) {
        MensagemDlg(*refusal, mtInformation, mbOK, 0, mbOK);
        return false;
    }
    DataSet *list = listSet();
    DataSet *content = contentSet();
    const Configuration &f = m_fields;
    Bookmark posted;
    try {
        // The events fire inside the try, so a handler that throws Exception stops the attach and
        // takes the same undo path as a failed read.
        fire(m_onBeforeAppendAttachment);
        list->append();
        if (!info.exists())
            throw Exception(QStringLiteral("O arquivo \"%1\" não foi encontrado.").arg(fileName));
        list->fieldByName(f.FieldCONTENT_TYPE).setAsString(GetContentType(ExtensionOf(fileName)));
        list->fieldByName(f.FieldFILE_NAME).setAsString(info.fileName());
        list->fieldByName(f.FieldFILE_LAST_MODIFIED_DATE).setAsDateTime(twoSecondPrecision(info.lastModified()));
        list->fieldByName(f.FieldPASSWORD).setAsString(password);
        list->fieldByName(f.FieldUSERNAME).setAsString(GetLoggedUsername());
        list->fieldByName(f.FieldFILE_SIZE).setAsFloat(std::max(0.0, SizeInKB(bytes)));
        // With separate sets the list row is posted before its content is written, and its
        // bookmark is kept for the undo. With a shared set the row stays in insert, and the single
        // post further down stores description and bytes together.
        if (!sharedDataSet()) {
            list->post();
            posted = list->bookmark();
        }
        fire(m_onAfterPostAttachment);
        fire(m_onBeforeAppendContent);
        // The event just fired may already have opened a content row; edit is called only when it
        // did not.
        if (!sharedDataSet() && !editing(content))
            content->edit();
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("Não foi possível ler o arquivo \"%1\".").arg(fileName));
        content->fieldByName(f.FieldCONTENT).setAsBytes(file.readAll());
        content->post();
        fire(m_onAfterPostContent);
        return true;
    } catch (const Exception &e) {
        // Pending edits are cancelled first, so the list is out of insert before it is moved to
        // the posted row. With a shared set the bookmark stays null and the cancel alone drops the
        // row.
        if (editing(list))
            list->cancel();
        if (!sharedDataSet() && editing(content))
            content->cancel();
        // A list row posted for a content that failed would stay empty: take it out.
        if (!posted.isNull() && list->bookmarkValid(posted)) {
            list->gotoBookmark(posted);
            list->deleteRecord();
        }
        showError(e.message());
        return false;
    }
}

void TQNAttachmentsData::AttachScannedPage(const QImage &page, const QString &password, const QDateTime &now)
{
    DataSet *list = listSet();
    DataSet *content = contentSet();
    const Configuration &f = m_fields;
    try {
        // The page is encoded in memory before the list is touched.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        page.save(&buffer, "PNG");
        fire(m_onBeforeAppendAttachment);
        list->append();
        list->fieldByName(f.FieldCONTENT_TYPE).setAsString(QStringLiteral("IMAGEM"));
        list->fieldByName(f.FieldFILE_NAME).setAsString(ScannedFileName(now));
        list->fieldByName(f.FieldFILE_LAST_MODIFIED_DATE).setAsDateTime(now);
        list->fieldByName(f.FieldPASSWORD).setAsString(password);
        list->fieldByName(f.FieldUSERNAME).setAsString(GetLoggedUsername());
        list->post();
        fire(m_onAfterPostAttachment);
        fire(m_onBeforeAppendContent);
        // When both sets are the same, the post above has closed the row, so this opens it again
        // for the content.
        if (!editing(content))
            content->edit();
        content->fieldByName(f.FieldCONTENT).setAsBytes(png);
        content->post();
        fire(m_onAfterPostContent);
    } catch (const Exception &e) {
        if (editing(list))
            list->cancel();
        if (editing(content))
            content->cancel();
        showError(e.message());
    }
}

GateResult TQNAttachmentsData::gate()
{
    DataSet *list = listSet();
    const auto text = [list](const QString &name) {
        // findField gives null for a field the dataset lacks, which then reads as empty text
        // instead of raising an error.
        const Field *field = list->findField(name);
        return field ? field->asString() : QString();
    };
    const GateResult result = PasswordGate(text(m_fields.FieldPASSWORD), text(m_fields.FieldUSERNAME),
                                           GetLoggedUsername(), text(m_fields.FieldNAME), m_askPassword);
    // Only a wrong password is reported here; Cancel stays silent and the caller decides what it
    // ends.
    if (result == GateResult::Invalid)
        showError(InvalidPasswordMessage);
    return result;
}

bool TQNAttachmentsData::Remove(const QList<Bookmark> &selection)
{
    DataSet *list = listSet();
    if (list->isEmpty())
        return false;
    if (MensagemDlg(QStringLiteral("Remover o(s) anexo(s) selecionado(s) ?"), mtConfirmation, mbYes | mbNo, 0, mbNo)
        != mrYes)
        return false;
    // With nothing selected, the row the list stands on is the whole selection.
    const QList<Bookmark> chosen = selection.isEmpty() ? QList<Bookmark>{ list->bookmark() } : selection;
    const auto text = [list](const QString &name) {
        const Field *field = list->findField(name);
        return field ? field->asString() : QString();
    };
    // Names, passwords and users are all read before the first deletion, since deleting moves the
    // list. Each row's key is its index in chosen: with three rows the keys are "0", "1" and "2",
    // and key "1" leads back to chosen[1].
    QList<AttachmentRow> rows;
    for (qsizetype i = 0; i < chosen.size(); ++i) {
        list->gotoBookmark(chosen[i]);
        rows.append({ QString::number(i), text(m_fields.FieldNAME), text(m_fields.FieldPASSWORD),
                      text(m_fields.FieldUSERNAME) });
    }
    const RemovalResult result = RemoveSelected(rows, GetLoggedUsername(), m_askPassword, [&](const QString &key) {
        list->gotoBookmark(chosen[key.toInt()]);
        list->deleteRecord();
    });
    if (result.stoppedBy == GateResult::Invalid)
        showError(InvalidPasswordMessage);
    // The event fires once for the whole run, and only when nothing stopped it.
    if (result.allRemoved)
        fire(m_onAfterRemoveAttachment);
    return result.allRemoved;
}

void TQNAttachmentsData::Save(const QList<Bookmark> &selection, const QString &folder)
{
    DataSet *list = listSet();
    DataSet *content = contentSet();
    if (list->isEmpty())
        return;
    const QList<Bookmark> chosen = selection.isEmpty() ? QList<Bookmark>{ list->bookmark() } : selection;
    // Used only in the question's text; the path itself comes from SaveTargetPath.
    const QString shownFolder = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    for (const Bookmark &mark : chosen) {
        list->gotoBookmark(mark);
        fire(m_onBeforeSaveContent);
        const GateResult passed = gate();
        // Cancel ends the run for the remaining attachments too, while a wrong password skips just
        // this one.
        if (passed == GateResult::Cancelled)
            return;
        if (passed == GateResult::Invalid)
            continue;
        const QString storedName = list->fieldByName(m_fields.FieldFILE_NAME).asString();
        try {
            const QString target = SaveTargetPath(folder, storedName);
            const Field &data = content->fieldByName(m_fields.FieldCONTENT);
            const bool hasContent = !content->isEmpty() && !data.isNull();
            if (hasContent && QFileInfo::exists(target)) {
                const int answer = MensagemDlg(QStringLiteral("Já existe o arquivo ") + SafeFileName(storedName)
                                                   + QStringLiteral(" na pasta ") + shownFolder
                                                   + QStringLiteral(".\nDeseja substituí-lo?"),
                                               mtConfirmation, mbYes | mbNo | mbCancel, 0, mbNo);
                // The same split as at the password: Cancel stops everything, No keeps the
                // existing file and goes on to the next.
                if (answer == mrCancel)
                    return;
                if (answer != mrYes)
                    continue;
            }
            // QSaveFile writes to a temporary file and puts it in place at commit, so a failed
            // write leaves an existing target as it was. A short write counts as a failure, and
            // its message doesn't stop the loop.
            QSaveFile file(target);
            const QByteArray bytes = hasContent ? data.asBytes() : QByteArray();
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
                throw Exception(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(target));
        } catch (const Exception &e) {
            showError(e.message());
        }
    }
}

void TQNAttachmentsData::View(const QList<Bookmark> &selection)
{
    DataSet *list = listSet();
    DataSet *content = contentSet();
    if (list->isEmpty())
        return;
    if (MensagemDlg(QStringLiteral("Visualizar o(s) Anexo(s) selecionado(s) ?"), mtConfirmation, mbYes | mbNo, 0, mbNo)
        != mrYes)
        return;
    const QList<Bookmark> chosen = selection.isEmpty() ? QList<Bookmark>{ list->bookmark() } : selection;
    for (const Bookmark &mark : chosen) {
        list->gotoBookmark(mark);
        fire(m_onBeforeViewContent);
        const GateResult passed = gate();
        if (passed == GateResult::Cancelled)
            return;
        if (passed == GateResult::Invalid)
            continue;
        const Field &data = content->fieldByName(m_fields.FieldCONTENT);
        // An attachment without content is passed over silently, after its password was asked.
        if (content->isEmpty() || data.isNull())
            continue;
        try {
            // Created at the first attachment actually viewed, then reused by later calls for as
            // long as this object lives.
            if (!m_viewFolder)
                m_viewFolder = std::make_unique<ViewFolder>();
            const QString path
                = m_viewFolder->Write(list->fieldByName(m_fields.FieldFILE_NAME).asString(), data.asBytes());
            if (m_openFile)
                m_openFile(path);
        } catch (const Exception &e) {
            showError(e.message());
        }
    }
}
