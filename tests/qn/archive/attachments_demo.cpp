// Shows the attachments frame over a memory table with a picture, a text, a
// spreadsheet and a protected picture, the second one ticked; with
// --adicionar, the file dialog that adds one.
#include "AttachmentTestTable.h"
#include "qn/archive/QNAttachments.h"

#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "platform/ui/GridCardView.h"
#include "qn/utils/ProgramSetup.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

// The event loop runs until the window is closed. The table, the data source and the temporary
// folder are locals here, so they live as long as the frame is in use.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ProgramSetup::Apply();
    QTemporaryDir dir;
    const auto owned = attachmentTestTable();
    MemTable &table = *owned;
    int id = 1;
    // A new row gets its key here, counted up from 1, because the frame does not fill the ID
    // column.
    table.addCallback(DataSetCallback::NewRecord, [&](DataSet &set) { set.fieldByName(u"ID").setAsInteger(id++); });
    DataSource source(&table);

    QImage photo(320, 200, QImage::Format_RGB32);
    {
        QPainter p(&photo);
        QLinearGradient sky(0, 0, 0, 200);
        sky.setColorAt(0, QColor(70, 130, 200));
        sky.setColorAt(1, QColor(220, 200, 120));
        p.fillRect(photo.rect(), sky);
        p.setBrush(QColor(40, 110, 40));
        p.drawEllipse(QRect(-40, 120, 400, 160));
    }
    // The painter's block has ended by now, so the picture is finished and no longer being painted
    // when it is saved.
    photo.save(dir.filePath(QStringLiteral("Fachada loja.png")));
    QFile text(dir.filePath(QStringLiteral("Observações.txt")));
    text.open(QIODevice::WriteOnly);
    text.write(QByteArray(2500, 'a'));
    text.close();
    QFile sheet(dir.filePath(QStringLiteral("Tabela de preços.ods")));
    sheet.open(QIODevice::WriteOnly);
    // Only the extension makes this a spreadsheet: the content is 40000 letters, about 39.1 KB.
    sheet.write(QByteArray(40000, 'b'));
    sheet.close();

    TFQNAttachments frame;
    frame.setWindowTitle(QStringLiteral("Anexos"));
    frame.setOnGetLoggedUsername([](QObject *, QString &name) { name = QStringLiteral("ana"); });
    // List and content come from the same table, which therefore needs both groups of columns.
    frame.setDataSourceAttachment(&source);
    frame.setDataSourceContent(&source);
    // Passwords are off for these three files, so they are added without a prompt and stay
    // unprotected.
    frame.setUsePassword(false);
    frame.AddAttachment(QStringList{ dir.filePath(QStringLiteral("Fachada loja.png")),
                                     dir.filePath(QStringLiteral("Observações.txt")),
                                     dir.filePath(QStringLiteral("Tabela de preços.ods")) });
    // Answers the password prompt with a fixed text, so the fourth card is protected without a
    // dialog opening.
    frame.AttachmentsData->setAskPassword([](const QString &) { return std::optional<QString>(QStringLiteral("x")); });
    frame.setUsePassword(true);
    frame.AddAttachment(dir.filePath(QStringLiteral("Fachada loja.png")));
    // Back to the first card, to give it a name and two tags as a user would.
    table.first();
    table.edit();
    table.fieldByName(u"DS_ANEXO").setAsString(QStringLiteral("Foto da fachada"));
    table.fieldByName(u"TAGS").setAsString(QStringLiteral("loja; visita"));
    table.post();
    table.next();
    // Ticking works on the current record, hence the step to the second row just before.
    frame.GAttachmentsView->toggleCurrentRecord();
    frame.resize(540, 300);
    frame.show();
    // "--adicionar": the file dialog of "Adicionar Anexo" over it.
    if (QCoreApplication::arguments().contains(u"--adicionar"))
        QTimer::singleShot(300, &frame, [&frame] { frame.AddAttachment(); });
    return app.exec();
}
