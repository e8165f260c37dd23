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
    Q_PROPERTY(::DataSource *DataSourceAttachment READ dataSourceAttachment WRITE setDataSourceAttachment)
    Q_PROPERTY(::DataSource *DataSourceContent READ dataSourceContent WRITE setDataSourceContent)
    Q_PROPERTY(
        TQNSecurityControlManager *SecurityControlManager READ securityControlManager WRITE setSecurityControlManager)
    Q_MOC_INCLUDE("platform/data/DataSource.h")
    Q_MOC_INCLUDE("qn/security/QNSecurityControlManager.h")

public:
    using Notify = std::function<void(QObject *sender)>;
    using LoggedUsernameQuery = std::function<void(QObject *sender, QString &userName)>;
    using FileOpener = std::function<void(const QString &path)>;

    explicit TQNAttachmentsData(QObject *sender = nullptr);
    ~TQNAttachmentsData() override;

    DataSource *dataSourceAttachment() const { return m_dataSourceAttachment; }
    void setDataSourceAttachment(DataSource *source) { m_dataSourceAttachment = source; }
    DataSource *dataSourceContent() const { return m_dataSourceContent; }
    void setDataSourceContent(DataSource *source) { m_dataSourceContent = source; }
    TQNSecurityControlManager *securityControlManager() const { return m_securityControlManager; }
    void setSecurityControlManager(TQNSecurityControlManager *manager) { m_securityControlManager = manager; }
    // The field names; the has* flags are worked out here.
    const QNAttachments::Configuration &fields() const { return m_fields; }
    void setFields(const QNAttachments::Configuration &fields) { m_fields = fields; }

    void setOnGetLoggedUsername(LoggedUsernameQuery handler) { m_onGetLoggedUsername = std::move(handler); }
    void setOnBeforeAppendAttachment(Notify handler) { m_onBeforeAppendAttachment = std::move(handler); }
    void setOnAfterPostAttachment(Notify handler) { m_onAfterPostAttachment = std::move(handler); }
    void setOnBeforeAppendContent(Notify handler) { m_onBeforeAppendContent = std::move(handler); }
    void setOnAfterPostContent(Notify handler) { m_onAfterPostContent = std::move(handler); }
    void setOnAfterRemoveAttachment(Notify handler) { m_onAfterRemoveAttachment = std::move(handler); }
    void setOnBeforeSaveContent(Notify handler) { m_onBeforeSaveContent = std::move(handler); }
    void setOnBeforeViewContent(Notify handler) { m_onBeforeViewContent = std::move(handler); }

    // The password dialog: its caption in, the typed text out (none: Cancel).
    const QNAttachments::PasswordQuery &askPassword() const { return m_askPassword; }
    void setAskPassword(QNAttachments::PasswordQuery query) { m_askPassword = std::move(query); }
    // Opens a written file with the desktop's program (tests replace it).
    void setOpenFile(FileOpener opener) { m_openFile = std::move(opener); }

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

    DataSource *m_dataSourceAttachment = nullptr;
    DataSource *m_dataSourceContent = nullptr;
    TQNSecurityControlManager *m_securityControlManager = nullptr;
    QNAttachments::Configuration m_fields;
    LoggedUsernameQuery m_onGetLoggedUsername;
    Notify m_onBeforeAppendAttachment;
    Notify m_onAfterPostAttachment;
    Notify m_onBeforeAppendContent;
    Notify m_onAfterPostContent;
    Notify m_onAfterRemoveAttachment;
    Notify m_onBeforeSaveContent;
    Notify m_onBeforeViewContent;
    QNAttachments::PasswordQuery m_askPassword;
    FileOpener m_openFile;
    QObject *m_sender;
    std::unique_ptr<QNAttachments::ViewFolder> m_viewFolder;
};
