/*
 * Shows a dataset of attachments as cards and turns the user's actions on them into calls to
 * AttachmentsData, which attaches, removes, saves and views. A delegate paints the cards from the
 * view's data model and calls back into the frame for the picture cell. The actions check the
 * configuration, then gather files, passwords or bookmarks and hand them on. One line edit is laid
 * over a card to change a field in place, and the event filter links keys, clicks and drags to
 * these methods. Painting, clicks and the editor share the same rectangle functions, so they have
 * to change together.
 */
#include "qn/archive/QNAttachments.h"

#include "platform/ui/ThemeIcon.h"
#include "qn/archive/QNAttachmentsPassword.h"
#include "qn/archive/QNScanner.h"

#include "platform/Exception.h"
#include "platform/core/Clock.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/ui/ApplicationErrors.h"
#include "platform/ui/GridCardView.h"
#include "platform/ui/GridSelection.h"
#include "qn/appframe/QNAction.h"
#include "qn/dialogs/QNDialogs.h"

#include <QApplication>
#include <QCache>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace QNAttachments;

namespace QNAttachments {

// Only IMAGEM can show its content on the card. A stored password turns the thumbnail into the
// padlock, so a protected picture is not revealed before the password is asked.
CardPicture CardPictureOf(const QString &contentType, const QString &password)
{
    if (contentType != QLatin1String("IMAGEM"))
        return CardPicture::Icon;
    return password.isEmpty() ? CardPicture::Thumbnail : CardPicture::Protected;
}

// The position in this list is the index into the table of kindIcon, so both must keep the same
// order: PLANILHA is 2 and meets the spreadsheet icon there. A kind not listed gives -1, for which
// kindIcon returns an empty icon.
int ContentTypeIconIndex(const QString &contentType)
{
    static const QStringList items{
        QStringLiteral("DOCUMENTO"), QStringLiteral("IMAGEM"),       QStringLiteral("PLANILHA"),
        QStringLiteral("TEXTO"),     QStringLiteral("ARQUIVO RAR"),  QStringLiteral("ARQUIVO ZIP"),
        QStringLiteral("PDF"),       QStringLiteral("OUTROS"),       QStringLiteral("XML"),
        QStringLiteral("HTML"),      QStringLiteral("APRESENTACAO"),
    };
    return int(items.indexOf(contentType));
}

// The result has the requested size whatever the picture's shape. Larger pictures shrink with
// their proportions kept and smaller ones are not enlarged; both are centred. A 200 x 100 picture
// in a 64 x 64 cell becomes 64 x 32, drawn 16 pixels down. A null picture leaves the image
// transparent.
QImage FitPicture(const QImage &picture, const QSize &size)
{
    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage of a given size holds uninitialised pixels, so it is cleared before anything
    // can return or draw.
    result.fill(Qt::transparent);
    if (picture.isNull() || size.isEmpty())
        return result;
    QImage shown = picture;
    if (picture.width() > size.width() || picture.height() > size.height())
        shown = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&result);
    painter.drawImage((size.width() - shown.width()) / 2, (size.height() - shown.height()) / 2, shown);
    return result;
}

} // namespace QNAttachments

namespace {

constexpr int Border = 4;
constexpr int Indent = 7;
constexpr int PictureSide = 64;
// The whole item, border included: with Border taken from each side, the drawn card is 242 x 120.
constexpr QSize CardSize(250, 128);

// The lines of a card after its heading (the file name): caption and field.
struct CardLine
{
    const char *caption;
    // A pointer to the configuration member, not a field name, so that a line follows the name the
    // host has configured.
    QString QNAttachments::Configuration::*field;
};
// Listed from top to bottom. The index of an entry is the i given to lineRect when painting, when
// placing the editor and when testing a click, so moving an entry moves all three.
constexpr CardLine cardLines[] = {
    { "Tipo", &Configuration::FieldCONTENT_TYPE },
    { "Tamanho", &Configuration::FieldFILE_SIZE },
    { "Nome", &Configuration::FieldNAME },
    { "Tags", &Configuration::FieldTAGS },
    { "Data", &Configuration::FieldFILE_LAST_MODIFIED_DATE },
};

QRect cardRect(const QRect &itemRect)
{
    return itemRect.adjusted(Border, Border, -Border, -Border);
}

QRect pictureRect(const QRect &itemRect)
{
    const QRect card = cardRect(itemRect);
    // The 26 also starts the first text line in lineRect, which keeps the picture level with the
    // lines and below the heading.
    return QRect(card.left() + Indent, card.top() + 26, PictureSide, PictureSide);
}

QRect headingRect(const QRect &itemRect, int lineHeight)
{
    const QRect card = cardRect(itemRect);
    // The 40 clears the kind icon, which paint draws 18 pixels after the indent and 16 wide,
    // leaving a gap of 6.
    const int left = card.left() + Indent + 40;
    return QRect(left, card.top() + Indent, card.right() - Indent - left, lineHeight);
}

// Line i of the card's text, right of the picture.
QRect lineRect(const QRect &itemRect, int i, int lineHeight)
{
    const QRect card = cardRect(itemRect);
    // QRect::right() is the last pixel inside, not the one after it. For an item at 0,0 of
    // CardSize the picture covers x 11 to 74, the text starts at 81 and is 157 wide.
    const int left = pictureRect(itemRect).right() + Indent;
    return QRect(left, card.top() + 26 + i * (lineHeight + 2), card.right() - Indent - left, lineHeight);
}

QIcon kindIcon(int index)
{
    struct Icon
    {
        const char *themeName;
        QStyle::StandardPixmap fallback;
    };
    static constexpr Icon icons[] = {
        { "x-office-document", QStyle::SP_FileIcon },     { "image-x-generic", QStyle::SP_FileIcon },
        { "x-office-spreadsheet", QStyle::SP_FileIcon },  { "text-x-generic", QStyle::SP_FileIcon },
        { "package-x-generic", QStyle::SP_DriveFDIcon },  { "package-x-generic", QStyle::SP_DriveFDIcon },
        { "x-office-document", QStyle::SP_FileIcon },     { "unknown", QStyle::SP_FileIcon },
        { "text-x-generic", QStyle::SP_FileIcon },        { "text-html", QStyle::SP_FileLinkIcon },
        { "x-office-presentation", QStyle::SP_FileIcon },
    };
    // Covers the -1 of an unlisted kind; paint skips the icon when it is null.
    if (index < 0 || index >= int(std::size(icons)))
        return {};
    // The style's standard icon stands in when the desktop theme lacks the name.
    return themeIcon(QLatin1String(icons[index].themeName), QApplication::style()->standardIcon(icons[index].fallback));
}

// The two large pictures: a page for other kinds, a padlock for a protected picture.
QImage largePicture(CardPicture which)
{
    QImage image(PictureSide, PictureSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (which == CardPicture::Protected) {
        p.setPen(QPen(QColor(90, 90, 90), 5));
        // Qt counts arc angles in sixteenths of a degree, so this is the upper half of the
        // ellipse. It ends at y 23, the middle of the rectangle, where the two straight sides
        // begin.
        p.drawArc(QRectF(20, 8, 24, 30), 0, 180 * 16);
        p.drawLine(QPointF(20, 23), QPointF(20, 30));
        p.drawLine(QPointF(44, 23), QPointF(44, 30));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 160, 40));
        p.drawRoundedRect(QRectF(12, 30, 40, 28), 4, 4);
        p.setBrush(QColor(70, 50, 10));
        p.drawEllipse(QPointF(32, 42), 4, 4);
    } else {
        QPainterPath page;
        page.moveTo(14, 4);
        page.lineTo(40, 4);
        page.lineTo(50, 14);
        page.lineTo(50, 60);
        page.lineTo(14, 60);
        page.closeSubpath();
        p.setPen(QPen(QColor(120, 120, 120), 1.5));
        p.setBrush(Qt::white);
        p.drawPath(page);
        p.drawLine(QPointF(40, 4), QPointF(40, 14));
        p.drawLine(QPointF(40, 14), QPointF(50, 14));
        // Gives four lines of writing, at y 24, 31, 38 and 45, inside the page that ends at 60.
        for (int y = 24; y <= 50; y += 7)
            p.drawLine(QPointF(20, y), QPointF(44, y));
    }
    return image;
}

// Draws the cards of the attachments: check box, kind icon, file name, the
// picture cell and the card's lines.
class AttachmentCardDelegate : public QStyledItemDelegate
{
public:
    // The view is the Qt parent and deletes the delegate. The frame is held by reference and must
    // exist while cards are painted.
    AttachmentCardDelegate(TFQNAttachments &frame, GridCardView &view)
        : QStyledItemDelegate(&view)
        , m_frame(frame)
        , m_view(view)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return m_view.cardSize(); }

    // Takes texts from the view's data model by index.row(), so rows of the view's own model and
    // of the data model have to correspond. The save and restore around the drawing keep pen,
    // brush and font from leaking into the next card.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int row = index.row();
        const DataSetModel *model = m_view.dataModel();
        // The highlighted card is the dataset's current record. This is separate from the check
        // box, which shows the check state held in column 0.
        const bool current = model->currentRow() == row;
        const QRect card = cardRect(option.rect);
        painter->save();
        painter->setPen(current ? option.palette.color(QPalette::Highlight) : option.palette.color(QPalette::Mid));
        painter->setBrush(current ? option.palette.color(QPalette::AlternateBase)
                                  : option.palette.color(QPalette::Base));
        painter->drawRoundedRect(card, 3, 3);

        QStyleOptionButton box;
        box.rect = GridCardView::checkBoxRect(option.rect);
        box.state = QStyle::State_Enabled
            | (index.model()->data(index.siblingAtColumn(0), Qt::CheckStateRole).toInt() == Qt::Checked
                   ? QStyle::State_On
                   : QStyle::State_Off);
        m_view.style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, &m_view);

        const QFontMetrics metrics(option.font);
        const int lineHeight = metrics.height();
        const QIcon icon = kindIcon(ContentTypeIconIndex(text(row, m_frame.fieldCONTENT_TYPE())));
        if (!icon.isNull())
            icon.paint(painter, QRect(card.left() + Indent + 18, card.top() + Indent - 1, 16, 16));

        QFont bold = option.font;
        bold.setBold(true);
        painter->setPen(option.palette.color(QPalette::Text));
        painter->setFont(bold);
        const QRect heading = headingRect(option.rect, lineHeight);
        // Eliding in the middle keeps both the start of the file name and its extension visible.
        // The width is measured with the bold font because that is the one drawn.
        painter->drawText(
            heading, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(bold).elidedText(text(row, m_frame.fieldFILE_NAME()), Qt::ElideMiddle, heading.width()));

        m_frame.GAttachmentsViewRowIMAGEMCustomDrawCell(*painter, pictureRect(option.rect), row);

        // The card lines point at Configuration members, so the frame's current names are copied
        // into a local one. A field added to cardLines needs its name copied here too, or the line
        // would use the default name.
        QNAttachments::Configuration names;
        names.FieldCONTENT_TYPE = m_frame.fieldCONTENT_TYPE();
        names.FieldFILE_SIZE = m_frame.fieldFILE_SIZE();
        names.FieldNAME = m_frame.fieldNAME();
        names.FieldTAGS = m_frame.fieldTAGS();
        names.FieldFILE_LAST_MODIFIED_DATE = m_frame.fieldFILE_LAST_MODIFIED_DATE();
        for (int i = 0; i < int(std::size(cardLines)); ++i) {
            const QRect line = lineRect(option.rect, i, lineHeight);
            // Lines that would cross the lower edge are left out. With a line height of 17 the
            // fifth line ends 118 pixels below the card's top and fits, as the last pixel is 119;
            // with 18 it would end at 123 and is dropped.
            if (line.bottom() > card.bottom())
                break;
            const QString label = QLatin1String(cardLines[i].caption) + QStringLiteral(": ");
            painter->setFont(bold);
            painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter, label);
            painter->setFont(option.font);
            // The caption is bold, so its width is measured in bold; the value starts right after
            // it and is elided to what remains. EditCardField repeats this measure to lay the
            // editor over the value.
            const int labelWidth = QFontMetrics(bold).horizontalAdvance(label);
            painter->drawText(
                line.adjusted(labelWidth, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                metrics.elidedText(text(row, names.*cardLines[i].field), Qt::ElideRight, line.width() - labelWidth));
        }
        painter->restore();
    }

private:
    QString text(int row, const QString &fieldName) const
    {
        const int column = CardColumn(m_view, fieldName);
        // A field that the model does not have is shown as empty text instead of failing in the
        // middle of a paint.
        return column < 0 ? QString() : m_view.dataModel()->index(row, column).data().toString();
    }

public:
    // Finds the column by field name, ignoring case, and gives -1 when there is none; columns
    // without a field are passed over. It is static and public so that the frame can use it for
    // its picture cell and editor.
    static int CardColumn(const GridCardView &view, const QString &fieldName)
    {
        DataSetModel *model = view.dataModel();
        for (int column = 0; column < model->columnCount(); ++column) {
            const Field *field = model->fieldAt(column);
            if (field && field->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
                return column;
        }
        return -1;
    }

private:
    TFQNAttachments &m_frame;
    const GridCardView &m_view;
};

TQNAction *newAction(QObject *parent, const char *name, const char *caption, bool transactional)
{
    auto *action = new TQNAction(parent);
    action->setObjectName(QLatin1String(name));
    action->setText(QString::fromUtf8(caption));
    action->setTransactional(transactional);
    // One argument sets both flags: an action that takes part in a transaction also finishes it.
    // Adding and removing are created this way, viewing and saving are not.
    action->setFinishTransaction(transactional);
    return action;
}

// Where files to attach are looked for: the user's documents, else the home
// folder; never the program's folder with its settings and engine files.
QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The standard location can be empty or name a folder that was not created yet, so both cases
    // fall back to the home folder.
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

} // namespace

// Builds the view, actions, dialogs, scanner and data object as children of the frame, then wires
// them together. The card editor is a child of the viewport instead, so the rectangles from
// visualRect can be used for it unchanged.
TFQNAttachments::TFQNAttachments(QWidget *parent)
    : QFrame(parent)
    , GAttachmentsView(new GridCardView(this))
    , FactAnexoAdicionar(newAction(this, "FactAnexoAdicionar", "Adicionar Anexo", true))
    , FactAnexoRemover(newAction(this, "FactAnexoRemover", "Remover Anexo", true))
    , FactAnexoVisualizar(newAction(this, "FactAnexoVisualizar", "Visualizar Anexo", false))
    , FactAnexoSalvar(newAction(this, "FactAnexoSalvar", "Salvar Anexo", false))
    , FactAnexoSalvarTodos(newAction(this, "FactAnexoSalvarTodos", "Salvar Todos Anexos", false))
    , OpenDialog1(new QFileDialog(this))
    , FolderDialog(new TQNBrowseFolderDialog(this))
    , Scanner(new TQNScanner(this))
    , AttachmentsData(new TQNAttachmentsData(this))
    , m_cardEditor(new QLineEdit(GAttachmentsView->viewport()))
{
    setObjectName(QStringLiteral("FQNAttachments"));
    GAttachmentsView->setObjectName(QStringLiteral("GAttachmentsView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(GAttachmentsView);
    GAttachmentsView->setItemDelegate(new AttachmentCardDelegate(*this, *GAttachmentsView));
    GAttachmentsView->setCardSize(CardSize);
    GAttachmentsView->setSpacing(0);
    GAttachmentsView->viewport()->setAcceptDrops(true);
    // Both objects are watched because key presses arrive at the view, while painting, drags and
    // mouse releases arrive at its viewport.
    GAttachmentsView->installEventFilter(this);
    GAttachmentsView->viewport()->installEventFilter(this);

    m_cardEditor->setObjectName(QStringLiteral("edCardField"));
    m_cardEditor->hide();
    m_cardEditor->installEventFilter(this);

    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setFileMode(QFileDialog::ExistingFiles);
    OpenDialog1->setSizeGripEnabled(true);
    OpenDialog1->setDirectory(documentsFolder());
    FolderDialog->setObjectName(QStringLiteral("FolderDialog"));
    Scanner->setObjectName(QStringLiteral("Scanner"));
    Scanner->setInteractive(true);
    Scanner->setOnAcquire([this](QObject *sender, int index, const QImage &bitmap, bool &cancel) {
        ScannerAcquire(sender, index, bitmap, cancel);
    });

    // AttachmentsData gets its password dialog from here, and askPassword uses the same function,
    // so replacing it changes both.
    AttachmentsData->setAskPassword(
        [this](const QString &caption) { return TFAttachmentsPassword::Ask(caption, this); });
    // These handlers pass the data object's events on as signals of the frame, with the frame as
    // sender in place of the data object.
    AttachmentsData->setOnBeforeAppendAttachment([this](QObject *) { emit beforeAppendAttachment(this); });
    AttachmentsData->setOnAfterPostAttachment([this](QObject *) { emit afterPostAttachment(this); });
    AttachmentsData->setOnBeforeAppendContent([this](QObject *) { emit beforeAppendContent(this); });
    AttachmentsData->setOnAfterPostContent([this](QObject *) { emit afterPostContent(this); });
    AttachmentsData->setOnAfterRemoveAttachment([this](QObject *) { emit afterRemoveAttachment(this); });
    AttachmentsData->setOnBeforeSaveContent([this](QObject *) { emit beforeSaveContent(this); });
    AttachmentsData->setOnBeforeViewContent([this](QObject *) { emit beforeViewContent(this); });

    connect(GAttachmentsView, &QAbstractItemView::doubleClicked, this, [this] {
        // Qt does not support exceptions leaving a slot into its event loop, so a refusal or a
        // failed write raised during viewing is shown here.
        try {
            GAttachmentsViewDblClick();
        } catch (const Exception &error) {
            ApplicationErrors::show(error);
        }
    });
}

TFQNAttachments::~TFQNAttachments() = default;

// Both data source setters bind the fields again, so they can be called in either order.
void TFQNAttachments::setDataSourceAttachment(DataSource *source)
{
    AttachmentsData->setDataSourceAttachment(source);
    BindFields();
}

void TFQNAttachments::setDataSourceContent(DataSource *source)
{
    AttachmentsData->setDataSourceContent(source);
    BindFields();
}

void TFQNAttachments::setOnGetLoggedUsername(TOnGetLoggedUsernameEvent handler)
{
    AttachmentsData->setOnGetLoggedUsername(std::move(handler));
}

// Changes one name in a copy and hands the whole configuration back. The grid receives its card
// fields in BindFields, which is not called here, so names belong before the data sources.
void TFQNAttachments::setField(QString Configuration::*field, const QString &name)
{
    Configuration changed = fields();
    changed.*field = name;
    AttachmentsData->setFields(changed);
}

void TFQNAttachments::BindFields()
{
    const Configuration &f = fields();
    GAttachmentsView->setKeyFieldNames(f.KeyFieldNames);
    GAttachmentsView->setDataSource(AttachmentsData->dataSourceAttachment());
    // Content and password are bound although no text line shows them: the picture cell reads them
    // to draw a thumbnail or the padlock.
    GAttachmentsView->setCardFields({ f.FieldCONTENT_TYPE, f.FieldCONTENT, f.FieldSELECTED, f.FieldFILE_NAME,
                                      f.FieldFILE_SIZE, f.FieldNAME, f.FieldTAGS, f.FieldFILE_LAST_MODIFIED_DATE,
                                      f.FieldPASSWORD });
    setAcceptDrops(true);
    GAttachmentsView->setCardSize(CardSize);
}

void TFQNAttachments::CheckConfiguration() const
{
    AttachmentsData->CheckConfiguration();
}

// Bookmarks can only be taken at the current record, so the dataset is moved to each selected one
// and then back to where it stood. The attachment source is used without a check, so callers run
// CheckConfiguration first.
QList<Bookmark> TFQNAttachments::selectedBookmarks()
{
    GridSelection *selection = GAttachmentsView->selection();
    QList<Bookmark> marks;
    DataSet *list = AttachmentsData->dataSourceAttachment()->dataSet();
    if (!selection->dataSet())
        return marks;
    const Bookmark current = list->bookmark();
    for (const GridSelectedRecordPtr &entry : selection->records()) {
        // A selected record that can no longer be reached is left out of the result.
        if (selection->gotoRecord(entry->recordId()))
            marks << list->bookmark();
    }
    // The validity test comes first because going to a bookmark that no longer holds could fail.
    if (!current.isNull() && list->bookmarkValid(current))
        list->gotoBookmark(current);
    return marks;
}

bool TFQNAttachments::askPassword()
{
    // Cleared first, so the password of an earlier batch is not carried over. With m_usePassword
    // off it stays empty, which PasswordGate treats as unprotected. The result is false only when
    // the user cancels.
    m_password.clear();
    if (!m_usePassword)
        return true;
    const std::optional<QString> typed = AttachmentsData->askPassword()(QString());
    if (!typed)
        return false;
    m_password = *typed;
    return true;
}

void TFQNAttachments::attachFiles(const QStringList &fileNames)
{
    // One question serves the whole batch, and cancelling it attaches nothing. If a file raises,
    // the loop ends there and the files after it are not tried.
    if (!askPassword())
        return;
    for (const QString &name : fileNames)
        AttachmentsData->AttachFile(name, m_password);
}

void TFQNAttachments::AddAttachment()
{
    if (m_readOnly)
        return;
    // Checked before the dialog opens, so a missing setting is reported before the user has chosen
    // files.
    CheckConfiguration();
    // A runner can take the place of the modal dialog. The files are read from OpenDialog1 either
    // way, so the runner has to leave its choice on the dialog it receives.
    const bool chosen
        = m_fileDialogRunner ? m_fileDialogRunner(*OpenDialog1) : OpenDialog1->exec() == QDialog::Accepted;
    if (!chosen)
        return;
    attachFiles(OpenDialog1->selectedFiles());
}

void TFQNAttachments::AddAttachment(const QString &fileName)
{
    AddAttachment(QStringList{ fileName });
}

void TFQNAttachments::AddAttachment(const QStringList &fileNames)
{
    if (m_readOnly)
        return;
    CheckConfiguration();
    attachFiles(fileNames);
}

void TFQNAttachments::RemoveAttachment()
{
    if (m_readOnly)
        return;
    CheckConfiguration();
    // The bookmarks are gathered before any deletion starts. The selection is refreshed
    // afterwards, as it may still list records that are gone.
    AttachmentsData->Remove(selectedBookmarks());
    GAttachmentsView->selection()->refresh();
}

void TFQNAttachments::SaveAttachmentToFile()
{
    CheckConfiguration();
    DataSet *list = AttachmentsData->dataSourceAttachment()->dataSet();
    if (!list->isActive() || list->isEmpty())
        return;
    // Taken before the folder is asked for, so the save works on the selection as it was when the
    // action started. Cancelling the folder dialog writes nothing.
    const QList<Bookmark> marks = selectedBookmarks();
    if (!FolderDialog->Execute())
        return;
    AttachmentsData->Save(marks, FolderDialog->folderName());
}

void TFQNAttachments::SaveAllAttachmentToFile()
{
    // Selects every card and then follows the ordinary save, so both share the same checks and
    // folder question. The cards remain selected afterwards.
    GridSelection *selection = GAttachmentsView->selection();
    if (selection->dataSet() && selection->dataSet()->isActive())
        selection->selectAll();
    SaveAttachmentToFile();
}

void TFQNAttachments::ScanAttachment()
{
    if (m_readOnly)
        return;
    CheckConfiguration();
    // Asked once before scanning starts; ScannerAcquire reads m_password for each page that
    // arrives, so a multi-page scan shares one password.
    if (!askPassword())
        return;
    Scanner->Acquire();
}

void TFQNAttachments::ViewAttachment()
{
    CheckConfiguration();
    DataSet *list = AttachmentsData->dataSourceAttachment()->dataSet();
    // Viewing an inactive or empty list does nothing, which also makes a double click on an empty
    // view harmless.
    if (!list->isActive() || list->isEmpty())
        return;
    AttachmentsData->View(selectedBookmarks());
}

// Draws the picture cell of one card on behalf of the delegate. Icons and padlocks need only the
// kind and the password, so the content is read just for unprotected pictures.
void TFQNAttachments::GAttachmentsViewRowIMAGEMCustomDrawCell(QPainter &painter, const QRect &cell, int row)
{
    const auto text = [this, row](const QString &name) {
        const int column = AttachmentCardDelegate::CardColumn(*GAttachmentsView, name);
        return column < 0 ? QString() : GAttachmentsView->dataModel()->index(row, column).data().toString();
    };
    const CardPicture which = CardPictureOf(text(fieldCONTENT_TYPE()), text(fieldPASSWORD()));
    if (which != CardPicture::Thumbnail) {
        // Both pictures are drawn once, on first need, and reused for later cards.
        static const QImage page = largePicture(CardPicture::Icon);
        static const QImage padlock = largePicture(CardPicture::Protected);
        painter.drawImage(cell.topLeft(), which == CardPicture::Icon ? page : padlock);
        return;
    }
    bool opened = false;
    // Called before the bytes are read and on each paint of a thumbnail, even when the fitted
    // picture is already cached, so a slow handler slows down scrolling.
    if (m_onOpenContent)
        m_onOpenContent(this, opened);
    const int column = AttachmentCardDelegate::CardColumn(*GAttachmentsView, fieldCONTENT());
    if (column < 0)
        return;
    const QByteArray bytes
        = GAttachmentsView->dataModel()->index(row, column).data(DataSetModel::ValueRole).toByteArray();
    if (bytes.isEmpty())
        return;
    // Decoding a picture at every paint is slow: keep the fitted ones while
    // their bytes are the same shared buffer.
    static QCache<QString, QImage> thumbnails(64);
    // The cell size is part of the key because the cached image is already fitted to it.
    const QString key = QStringLiteral("%1:%2:%3x%4")
                            .arg(quintptr(bytes.constData()))
                            .arg(bytes.size())
                            .arg(cell.width())
                            .arg(cell.height());
    // The cache owns the inserted image. An entry costs 1 against the limit of 64, so the insert
    // is accepted and object() below finds it. Bytes that cannot be decoded are cached as a
    // transparent image and are not decoded again.
    if (!thumbnails.contains(key))
        thumbnails.insert(key, new QImage(FitPicture(QImage::fromData(bytes), cell.size())));
    painter.drawImage(cell.topLeft(), *thumbnails.object(key));
}

bool TFQNAttachments::GAttachmentsDragOver()
{
    // Without a handler the drag is allowed; a handler can only change that through the flag it is
    // given.
    bool allow = true;
    if (m_onAllowDrag)
        m_onAllowDrag(this, allow);
    return allow;
}

void TFQNAttachments::GAttachmentsViewDblClick()
{
    ViewAttachment();
}

void TFQNAttachments::ScannerAcquire(QObject *, int, const QImage &bitmap, bool &)
{
    AttachmentsData->AttachScannedPage(bitmap, m_password, Clock::now());
}

void TFQNAttachments::FileDragDropFiles(QObject *, const QStringList &, int, int) { }

// Opens the line edit over the value of one field on the current card. It gives false when there
// is no current row, when the field is absent or not editable, or when no card line shows it.
bool TFQNAttachments::EditCardField(const QString &fieldName)
{
    // An edit still open is written to its own row first, before m_cardEditRow and
    // m_cardEditColumn are replaced.
    finishCardEdit(true);
    DataSetModel *model = GAttachmentsView->dataModel();
    const int row = model->currentRow();
    const int column = AttachmentCardDelegate::CardColumn(*GAttachmentsView, fieldName);
    if (row < 0 || column < 0 || !(model->flags(model->index(row, column)) & Qt::ItemIsEditable))
        return false;
    int line = -1;
    for (int i = 0; i < int(std::size(cardLines)); ++i) {
        // This comparison is exact, unlike the one in CardColumn, so the name has to be passed as
        // configured.
        if (fields().*cardLines[i].field == fieldName)
            line = i;
    }
    if (line < 0)
        return false;
    const QRect item = GAttachmentsView->visualRect(GAttachmentsView->model()->index(row, 0));
    const int lineHeight = QFontMetrics(GAttachmentsView->font()).height();
    QFont bold = GAttachmentsView->font();
    bold.setBold(true);
    const int labelWidth
        = QFontMetrics(bold).horizontalAdvance(QLatin1String(cardLines[line].caption) + QStringLiteral(": "));
    // Starts where paint puts the value and grows by 3 pixels above and below to make room for the
    // editor's frame: a line height of 15 gives an editor 21 high.
    const QRect place = lineRect(item, line, lineHeight).adjusted(labelWidth - 2, -3, 0, 3);
    m_cardEditRow = row;
    m_cardEditColumn = column;
    m_cardEditor->setGeometry(place);
    m_cardEditor->setText(model->index(row, column).data(Qt::EditRole).toString());
    m_cardEditor->selectAll();
    m_cardEditor->show();
    m_cardEditor->setFocus();
    return true;
}

void TFQNAttachments::finishCardEdit(bool write)
{
    if (m_cardEditRow < 0)
        return;
    // The row is reset before the editor is hidden, because hiding a focused widget sends it a
    // FocusOut. That event comes back through eventFilter, which would finish the edit a second
    // time if the row were still set.
    const int row = std::exchange(m_cardEditRow, -1);
    const int column = std::exchange(m_cardEditColumn, -1);
    m_cardEditor->hide();
    if (write) {
        DataSetModel *model = GAttachmentsView->dataModel();
        // Unchanged text is not written, so opening and closing the editor leaves the record
        // untouched.
        if (model->index(row, column).data(Qt::EditRole).toString() != m_cardEditor->text())
            model->setData(model->index(row, column), m_cardEditor->text(), Qt::EditRole);
    }
    GAttachmentsView->setFocus();
    GAttachmentsView->viewport()->update();
}

// Returning true stops an event here, and false lets the watched widget handle it as well. The
// editor is dealt with first, then F2 on the view, then the viewport's events.
bool TFQNAttachments::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_cardEditor) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Escape drops the text, Return and Enter write it. The key is consumed so that it
                // does not go on to act elsewhere, such as on a dialog's default button.
                finishCardEdit(key != Qt::Key_Escape);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && m_cardEditRow >= 0) {
            // Leaving the editor by any other way, such as a click elsewhere, keeps the text.
            finishCardEdit(true);
        }
        return false;
    }
    if (watched == GAttachmentsView && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2) {
        // F2 is consumed even when the field cannot be edited and no editor opens.
        EditCardField(fieldNAME());
        return true;
    }
    if (watched != GAttachmentsView->viewport())
        return false;
    switch (event->type()) {
    case QEvent::Paint:
        // The text goes straight onto the viewport ahead of the view's own painting, which still
        // runs because false is returned; with no rows there are no cards to cover it.
        if (GAttachmentsView->model()->rowCount() == 0) {
            QPainter painter(GAttachmentsView->viewport());
            painter.setPen(GAttachmentsView->palette().color(QPalette::PlaceholderText));
            painter.drawText(GAttachmentsView->viewport()->rect().adjusted(0, 8, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                             QStringLiteral("Sem anexo"));
        }
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Files from the file manager go on to the frame, where the host's
        // file drop takes them; anything else asks OnAllowEditByDragAndDrop.
        auto *drag = static_cast<QDropEvent *>(event);
        if (drag->mimeData()->hasUrls()) {
            drag->ignore();
            return true;
        }
        if (GAttachmentsDragOver())
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (drop->mimeData()->hasUrls()) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction(); // the grid keeps nothing dropped on it
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        const QModelIndex index = GAttachmentsView->indexAt(at);
        // Only a release on the current card can open the editor, since EditCardField works on the
        // current row and not on the one under the mouse.
        if (!index.isValid() || index.row() != GAttachmentsView->dataModel()->currentRow())
            return false;
        const QRect item = GAttachmentsView->visualRect(index);
        const int lineHeight = QFontMetrics(GAttachmentsView->font()).height();
        for (int i = 0; i < int(std::size(cardLines)); ++i) {
            const QString &name = fields().*cardLines[i].field;
            // Of the card's lines, only name and tags open by click. The tested rectangle spans
            // the whole line, so clicking the caption works too. The release still goes on to the
            // view.
            if ((name == fieldNAME() || name == fieldTAGS()) && lineRect(item, i, lineHeight).contains(at)) {
                EditCardField(name);
                return false;
            }
        }
        return false;
    }
    default:
        return false;
    }
}
