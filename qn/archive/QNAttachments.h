#pragma once

#include "qn/archive/QNAttachmentsData.h"

#include <QFrame>
#include <QStringList>

#include <functional>

class DataSource;
class GridCardView;
class QFileDialog;
class QLineEdit;
class TQNAction;
class TQNBrowseFolderDialog;
class TQNScanner;
class TQNSecurityControlManager;

namespace QNAttachments {

// What the picture cell of a card shows.
enum class CardPicture {
    Icon, // the picture of a card whose kind is not a picture
    Protected, // the picture of a protected picture
    Thumbnail, // the attachment's own picture, fitted to the cell
};
CardPicture CardPictureOf(const QString &contentType, const QString &password);

// The index of a kind's icon (-1: the kind has no icon).
int ContentTypeIconIndex(const QString &contentType);

// An image shrunk into size keeping its proportions, centred on a transparent
// field of that size; never enlarged.
QImage FitPicture(const QImage &picture, const QSize &size);

} // namespace QNAttachments

// The attachments of a record as cards over the host's datasets: attach from
// disk, dropped files and scanned pages, remove, view and save, with a
// password per attachment. The frame keeps no data of its own.
class TFQNAttachments : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(::DataSource *DataSourceAttachment READ dataSourceAttachment WRITE setDataSourceAttachment)
    Q_PROPERTY(::DataSource *DataSourceContent READ dataSourceContent WRITE setDataSourceContent)
    Q_PROPERTY(
        TQNSecurityControlManager *SecurityControlManager READ securityControlManager WRITE setSecurityControlManager)
    Q_PROPERTY(QString FieldNAME READ fieldNAME WRITE setFieldNAME)
    Q_PROPERTY(QString FieldCONTENT_TYPE READ fieldCONTENT_TYPE WRITE setFieldCONTENT_TYPE)
    Q_PROPERTY(QString FieldCONTENT READ fieldCONTENT WRITE setFieldCONTENT)
    Q_PROPERTY(QString FieldFILE_NAME READ fieldFILE_NAME WRITE setFieldFILE_NAME)
    Q_PROPERTY(QString FieldFILE_SIZE READ fieldFILE_SIZE WRITE setFieldFILE_SIZE)
    Q_PROPERTY(
        QString FieldFILE_LAST_MODIFIED_DATE READ fieldFILE_LAST_MODIFIED_DATE WRITE setFieldFILE_LAST_MODIFIED_DATE)
    Q_PROPERTY(QString FieldSELECTED READ fieldSELECTED WRITE setFieldSELECTED)
    Q_PROPERTY(QString FieldTAGS READ fieldTAGS WRITE setFieldTAGS)
    Q_PROPERTY(QString FieldPASSWORD READ fieldPASSWORD WRITE setFieldPASSWORD)
    Q_PROPERTY(QString FieldUSERNAME READ fieldUSERNAME WRITE setFieldUSERNAME)
    Q_PROPERTY(QString KeyFieldNames READ keyFieldNames WRITE setKeyFieldNames)
    Q_PROPERTY(bool UsePassword READ usePassword WRITE setUsePassword)
    Q_PROPERTY(bool ReadOnly READ readOnly WRITE setReadOnly)
    Q_MOC_INCLUDE("platform/data/DataSource.h")
    Q_MOC_INCLUDE("qn/security/QNSecurityControlManager.h")

public:
    using TOnGetLoggedUsernameEvent = std::function<void(QObject *sender, QString &userName)>;
    using TOnOpenContentAttachmentEvent = std::function<void(QObject *sender, bool &opened)>;
    using TOnAllowEditByDragAndDropEvent = std::function<void(QObject *sender, bool &allow)>;
    // Runs the file-open dialog; answers whether files were chosen.
    using FileDialogRunner = std::function<bool(QFileDialog &dialog)>;

    explicit TFQNAttachments(QWidget *parent = nullptr);
    ~TFQNAttachments() override;

    // Components.
    GridCardView *const GAttachmentsView;
    TQNAction *const FactAnexoAdicionar;
    TQNAction *const FactAnexoRemover;
    TQNAction *const FactAnexoVisualizar;
    TQNAction *const FactAnexoSalvar;
    TQNAction *const FactAnexoSalvarTodos;
    QFileDialog *const OpenDialog1;
    TQNBrowseFolderDialog *const FolderDialog;
    TQNScanner *const Scanner;
    // The operations on the datasets; its AskPassword and OpenFile may be replaced.
    TQNAttachmentsData *const AttachmentsData;

    DataSource *dataSourceAttachment() const { return AttachmentsData->dataSourceAttachment(); }
    void setDataSourceAttachment(DataSource *source);
    DataSource *dataSourceContent() const { return AttachmentsData->dataSourceContent(); }
    void setDataSourceContent(DataSource *source);
    TQNSecurityControlManager *securityControlManager() const { return AttachmentsData->securityControlManager(); }
    void setSecurityControlManager(TQNSecurityControlManager *manager)
    {
        AttachmentsData->setSecurityControlManager(manager);
    }

    QString fieldNAME() const { return fields().FieldNAME; }
    void setFieldNAME(const QString &name) { setField(&QNAttachments::Configuration::FieldNAME, name); }
    QString fieldCONTENT_TYPE() const { return fields().FieldCONTENT_TYPE; }
    void setFieldCONTENT_TYPE(const QString &name) { setField(&QNAttachments::Configuration::FieldCONTENT_TYPE, name); }
    QString fieldCONTENT() const { return fields().FieldCONTENT; }
    void setFieldCONTENT(const QString &name) { setField(&QNAttachments::Configuration::FieldCONTENT, name); }
    QString fieldFILE_NAME() const { return fields().FieldFILE_NAME; }
    void setFieldFILE_NAME(const QString &name) { setField(&QNAttachments::Configuration::FieldFILE_NAME, name); }
    QString fieldFILE_SIZE() const { return fields().FieldFILE_SIZE; }
    void setFieldFILE_SIZE(const QString &name) { setField(&QNAttachments::Configuration::FieldFILE_SIZE, name); }
    QString fieldFILE_LAST_MODIFIED_DATE() const { return fields().FieldFILE_LAST_MODIFIED_DATE; }
    void setFieldFILE_LAST_MODIFIED_DATE(const QString &name)
    {
        setField(&QNAttachments::Configuration::FieldFILE_LAST_MODIFIED_DATE, name);
    }
    QString fieldSELECTED() const { return fields().FieldSELECTED; }
    void setFieldSELECTED(const QString &name) { setField(&QNAttachments::Configuration::FieldSELECTED, name); }
    QString fieldTAGS() const { return fields().FieldTAGS; }
    void setFieldTAGS(const QString &name) { setField(&QNAttachments::Configuration::FieldTAGS, name); }
    QString fieldPASSWORD() const { return fields().FieldPASSWORD; }
    void setFieldPASSWORD(const QString &name) { setField(&QNAttachments::Configuration::FieldPASSWORD, name); }
    QString fieldUSERNAME() const { return fields().FieldUSERNAME; }
    void setFieldUSERNAME(const QString &name) { setField(&QNAttachments::Configuration::FieldUSERNAME, name); }
    QString keyFieldNames() const { return fields().KeyFieldNames; }
    void setKeyFieldNames(const QString &names) { setField(&QNAttachments::Configuration::KeyFieldNames, names); }
    bool usePassword() const { return m_usePassword; }
    void setUsePassword(bool use) { m_usePassword = use; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    void setOnGetLoggedUsername(TOnGetLoggedUsernameEvent handler);
    void setOnOpenContentAttachment(TOnOpenContentAttachmentEvent handler) { m_onOpenContent = std::move(handler); }
    void setOnAllowEditByDragAndDrop(TOnAllowEditByDragAndDropEvent handler) { m_onAllowDrag = std::move(handler); }
    // Tests answer the file-open dialog with a runner; none runs it modally.
    void setFileDialogRunner(FileDialogRunner runner) { m_fileDialogRunner = std::move(runner); }

    void AddAttachment();
    void AddAttachment(const QString &fileName);
    void AddAttachment(const QStringList &fileNames);
    void RemoveAttachment();
    void SaveAttachmentToFile();
    void SaveAllAttachmentToFile();
    void ScanAttachment();
    void ViewAttachment();

    // Draws a card's picture cell for the row of the card view's model.
    void GAttachmentsViewRowIMAGEMCustomDrawCell(QPainter &painter, const QRect &cell, int row);
    // The grid's drag-over: the answer of OnAllowEditByDragAndDrop.
    bool GAttachmentsDragOver();
    void GAttachmentsViewDblClick();
    void ScannerAcquire(QObject *sender, int index, const QImage &bitmap, bool &cancel);
    void FileDragDropFiles(QObject *sender, const QStringList &files, int x, int y);

    // The card line of a field (FieldNAME, FieldTAGS) starts editing its value
    // on the current card; false when the field is not on the card.
    bool EditCardField(const QString &fieldName);

signals:
    void beforeAppendAttachment(QObject *sender);
    void afterPostAttachment(QObject *sender);
    void beforeAppendContent(QObject *sender);
    void afterPostContent(QObject *sender);
    void afterRemoveAttachment(QObject *sender);
    void beforeSaveContent(QObject *sender);
    void beforeViewContent(QObject *sender);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const QNAttachments::Configuration &fields() const { return AttachmentsData->fields(); }
    void setField(QString QNAttachments::Configuration::*field, const QString &name);
    void BindFields();
    void CheckConfiguration() const;
    // The ticked cards' bookmarks in ticking order, found again by key;
    // empty when nothing is ticked (the focused card is then used).
    QList<Bookmark> selectedBookmarks();
    bool askPassword(); // the password flow of attaching; false on Cancel
    void attachFiles(const QStringList &fileNames);
    void finishCardEdit(bool write);

    QString m_password; // the current password
    bool m_usePassword = true;
    bool m_readOnly = false;
    TOnOpenContentAttachmentEvent m_onOpenContent;
    TOnAllowEditByDragAndDropEvent m_onAllowDrag;
    FileDialogRunner m_fileDialogRunner;
    QLineEdit *m_cardEditor;
    int m_cardEditRow = -1;
    int m_cardEditColumn = -1;
};
