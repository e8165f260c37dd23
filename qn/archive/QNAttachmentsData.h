#pragma once

#include "platform/data/DataSet.h"
#include "qn/archive/QNAttachmentRules.h"

#include <QImage>
#include <QObject>

#include <functional>
#include <memory>

class DataSource;
class TQNSecurityControlManager;

// What the attachments frame does to the host's datasets: attach files and
// scanned pages, remove, save and view the selected attachments. The frame
// hands in the selection (bookmarks of the list dataset, in selection order)
// and the dialogs' answers; messages go through the message box.
class TQNAttachmentsData : public QObject
{
    Q_OBJECT
public:
    using Notify = std::function<void(QObject *sender)>;

    explicit TQNAttachmentsData(QObject *sender = nullptr);
    ~TQNAttachmentsData() override;

    DataSource *DataSourceAttachment = nullptr;
    DataSource *DataSourceContent = nullptr;
    TQNSecurityControlManager *SecurityControlManager = nullptr;
    QNAttachments::Configuration Fields; // field names; the has* flags are worked out here

    std::function<void(QObject *sender, QString &userName)> OnGetLoggedUsername;
    Notify OnBeforeAppendAttachment, OnAfterPostAttachment, OnBeforeAppendContent, OnAfterPostContent,
        OnAfterRemoveAttachment, OnBeforeSaveContent, OnBeforeViewContent;

    // The password dialog: its caption in, the typed text out (none: Cancel).
    QNAttachments::PasswordQuery AskPassword;
    // Opens a written file with the desktop's program (tests replace it).
    std::function<void(const QString &path)> OpenFile;

    void CheckConfiguration() const;
    QString GetLoggedUsername() const;

    // Attaches one file; a refused or failed file shows its message and answers false.
    bool AttachFile(const QString &fileName, const QString &password);
    // Attaches a scanned page as a PNG, recording the logged user.
    void AttachScannedPage(const QImage &page, const QString &password, const QDateTime &now);

    // Asks, then removes the selection (taken as a snapshot) until a password
    // is refused or cancelled; true when everything selected was removed.
    bool Remove(const QList<Bookmark> &selection);
    // Saves the selected attachments into folder, asking before replacing a file.
    void Save(const QList<Bookmark> &selection, const QString &folder);
    // Asks, then writes each selected attachment into the private folder and opens it.
    void View(const QList<Bookmark> &selection);

private:
    DataSet *listSet() const;
    DataSet *contentSet() const;
    bool sharedDataSet() const { return listSet() == contentSet(); }
    void fire(const Notify &event);
    // Password gate at the current row; shows the invalid-password message.
    QNAttachments::GateResult gate();

    QObject *m_sender;
    std::unique_ptr<QNAttachments::ViewFolder> m_viewFolder;
};
