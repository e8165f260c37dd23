/*
 * Tests the export of a dataset from the writer up to the menu entry. WriteDataSet is compared
 * byte by byte for each format; the selector then turns its items into actions and menu or toolbar
 * entries, and triggering one runs the export dialog and writes a real file. Because that dialog
 * is modal, answerDialog has to be called before the trigger. Errors are caught at the
 * application's handler when they come from an action, and as exceptions when ExecuteExport is
 * called directly.
 */
#include "platform/Exception.h"
#include "platform/ui/ApplicationErrors.h"
#include "qn/appframe/QNAction.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/search/runtime/QNExportDataSelector.h"
#include "qn/search/runtime/QNExportDialog.h"
#include "support/DataSetFixtures.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using namespace Qt::StringLiterals;

class tst_QNExportDataSelector : public QObject
{
    Q_OBJECT

private slots:
    void writesEachFormat_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("expected");
        // A value is quoted only when it needs it: Bo;b "B" holds the separator and quotes, so it
        // is enclosed and its quotes are doubled. The header shows the display label where one is
        // set, and otherwise the field name.
        QTest::newRow("csv") << int(QNExport::Format::Csv)
                             << u"Código;NAME\r\n1;Ana\r\n2;\"Bo;b \"\"B\"\"\"\r\n3;Cé\r\n"_s;
        // Columns are padded to their widest text plus one space: "Código" has six letters, so "1"
        // is followed by six spaces. The last column is not padded.
        QTest::newRow("text") << int(QNExport::Format::Text)
                              << u"Código NAME\r\n1      Ana\r\n2      Bo;b \"B\"\r\n3      Cé\r\n"_s;
        // Unlike the other two formats, lines end in a bare line feed, and quotes inside a value
        // become entities.
        QTest::newRow("html") << int(QNExport::Format::Html)
                              << u"<!DOCTYPE html>\n<html>\n<head><meta charset=\"utf-8\"></head>\n<body>\n"
                                 "<table border=\"1\">\n<tr><th>Código</th><th>NAME</th></tr>\n"
                                 "<tr><td>1</td><td>Ana</td></tr>\n<tr><td>2</td><td>Bo;b &quot;B&quot;</td></tr>\n"
                                 "<tr><td>3</td><td>Cé</td></tr>\n</table>\n</body>\n</html>\n"_s;
    }
    void writesEachFormat()
    {
        QFETCH(int, format);
        QFETCH(QString, expected);
        auto table = namesTable({ u"Ana"_s, u"Bo;b \"B\""_s, u"Cé"_s });
        table->fieldByName(u"ID").setDisplayLabel(u"Código"_s);
        // The cursor is put on the second record: the export must still start at the first one and
        // come back here at the end.
        table->setRecNo(2);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QNExport::WriteDataSet(*table, QNExport::Format(format), buffer);
        QByteArray bytes = buffer.data();
        if (format == int(QNExport::Format::Csv)) {
            // CSV starts with the three bytes of the UTF-8 byte order mark; the other formats are
            // compared from their first byte and so must not have it.
            QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
            bytes.remove(0, 3);
        }
        QCOMPARE(QString::fromUtf8(bytes), expected);
        QCOMPARE(table->recNo(), 2);
    }

    void actionsRunTheDialogOnTheirItem()
    {
        QStringList messages;
        // Takes the messages for the length of this test, so no box waits for a click and the list
        // shows whether the export raised one.
        QNMessageDlg::ScopedHandler answers([&](const QNMessageDlg::MessageRequest &request) {
            messages << request.text;
            return int(QNMessageDlg::mrOk);
        });
        QTemporaryDir folder;
        auto clientes = namesTable({ u"Ana"_s, u"Bia"_s });
        QWidget form;
        QMenu menu;
        TQNExportDataSelector selector;
        TExportItem &item = selector.Items().Add();
        item.Title = u"Clientes"_s;
        item.ExportName = u"CLI"_s;
        item.Dataset = clientes.get();
        // Left without a dataset on purpose, for the error case at the end.
        TExportItem &other = selector.Items().Add();
        other.Title = u"Pedidos"_s;
        other.ExportName = u"PED_2024"_s;
        QCOMPARE(other.DisplayName(), u"Item PED_2024"_s);
        QStringList before;
        selector.setOnBeforeExecuteExport([&](TQNExportDataSelector *, const QString &name) { before << name; });

        // Called twice with the same items: the second call must find what the first one made, so
        // two items still give two actions and two entries.
        selector.CreateOptionsMenuToFormAssociated(&form, &form, &menu, 3);
        selector.CreateOptionsMenuToFormAssociated(&form, &form, &menu, 3);
        // The action's name has an underscore before the export name, while the menu entry's and
        // the toolbar button's names join it directly.
        auto *action = form.findChild<TQNAction *>(u"actExportAssociado_CLI"_s);
        QVERIFY(action);
        QCOMPARE(action->text(), u"Clientes"_s);
        QCOMPARE(action->property("ImageIndex").toInt(), 3);
        QCOMPARE(form.findChildren<TQNAction *>().size(), 2);
        QCOMPARE(menu.actions().size(), 2);
        QCOMPARE(menu.actions().first()->objectName(), u"mniExportAssociadoCLI"_s);

        const QString file = folder.filePath(u"clientes.csv"_s);
        // Has to be prepared first, as trigger returns only after the dialog has been closed.
        answerDialog(QNExport::Format::Csv, file);
        menu.actions().first()->trigger();
        QCOMPARE(messages, QStringList());
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The first three bytes are the byte order mark. No display labels are set here, so the
        // header has the field names.
        QCOMPARE(QString::fromUtf8(written.readAll().mid(3)), u"ID;NAME\r\n1;Ana\r\n2;Bia\r\n"_s);

        // An item without a dataset: its action reports the error.
        QStringList errors;
        // The exception raised inside the action ends at this handler. The earlier handler is put
        // back right after the trigger, because this one refers to a local list.
        auto previous = ApplicationErrors::setHandler([&](const Exception &error) { errors << error.message(); });
        form.findChild<TQNAction *>(u"actExportAssociado_PED_2024"_s)->trigger();
        ApplicationErrors::setHandler(previous);
        QCOMPARE(errors, QStringList(u"Fonte de dados do item para exportação PED_2024 não foi definido."_s));
        // The callback runs before the dataset is checked, so PED_2024 is listed although its
        // export failed.
        QCOMPARE(before, QStringList({ u"CLI"_s, u"PED_2024"_s }));
    }

    void entriesWithoutActionsAndUnknownItems()
    {
        TQNExportDataSelector selector;
        QToolBar bar;
        // Without items the call adds nothing; the null arguments show that entries can be made
        // without a form or actions.
        selector.CreateOptionsMenuToFormAssociated(nullptr, nullptr, &bar, 0);
        QVERIFY(bar.actions().isEmpty());

        auto first = namesTable({ u"Ana"_s });
        auto second = namesTable({ u"Zé"_s });
        // Two items under one export name: the entries are made by name, so only one button
        // appears.
        for (DataSet *set : { static_cast<DataSet *>(first.get()), static_cast<DataSet *>(second.get()) }) {
            TExportItem &item = selector.Items().Add();
            item.ExportName = u"DUP"_s;
            item.Dataset = set;
        }
        selector.CreateOptionsMenuToFormAssociated(nullptr, nullptr, &bar, 0);
        QCOMPARE(bar.actions().size(), 1);
        QCOMPARE(bar.actions().first()->objectName(), u"btnExportAssociadoDUP"_s);

        QTemporaryDir folder;
        const QString file = folder.filePath(u"dup.txt"_s);
        answerDialog(QNExport::Format::Text, file);
        bar.actions().first()->trigger();
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The shared name leads to the first of the two items, whose only record is Ana.
        QVERIFY(written.readAll().contains("Ana"));

        // Checks the exception's type; the call is then repeated in a try block, because the macro
        // gives no access to the message.
        QVERIFY_THROWS_EXCEPTION(Exception, selector.ExecuteExport(u"X"_s));
        try {
            selector.ExecuteExport(u"X"_s);
        } catch (const Exception &error) {
            QCOMPARE(error.message(), u"Item para exportação X não foi encontrado."_s);
        }
    }

private:
    // Fills the export dialog when it shows and presses OK.
    static void answerDialog(QNExport::Format format, const QString &file)
    {
        // The timer fires inside the dialog's own event loop. Format and file are captured by
        // value, since this function has returned by then.
        QTimer::singleShot(10, [format, file] {
            auto *dialog = qobject_cast<TQNExportDialog *>(QApplication::activeModalWidget());
            if (!dialog) {
                // The dialog is not up yet, so another timer is set; this repeats until it shows.
                answerDialog(format, file);
                return;
            }
            dialog->setFormat(format);
            dialog->findChild<QLineEdit *>(u"edArquivo"_s)->setText(file);
            dialog->findChild<QPushButton *>(u"bOk"_s)->click();
        });
    }
};

QTEST_MAIN(tst_QNExportDataSelector)
#include "tst_qnexportdataselector.moc"
