/*
 * Checks the scan that brings a table of variables into line with the parameters of an SQL text,
 * and the dialog that edits this table. The scan adds a row for each new name and deletes the rows
 * whose name is gone. The dialog starts the scan from a button, works on the caller's table
 * directly and stores or drops the pending row when it closes. Tables are built from and compared
 * as short "NAME:TYPE:VALUE" texts.
 */
#include "platform/data/MemTable.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/search/runtime/QNSQLDesignerEditorVar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_QNSQLDesignerEditorVar : public QObject
{
    Q_OBJECT

    // The search editor's variables table, with rows "NAME:TYPE:VALUE".
    static std::unique_ptr<MemTable> variables(const QStringList &rows)
    {
        auto table = std::make_unique<MemTable>();
        table->fieldDefs().add(u"VARNAME"_s, FieldType::String, 50, true);
        table->fieldDefs().add(u"VARTYPE"_s, FieldType::String, 30, true);
        table->fieldDefs().add(u"VARVALUE"_s, FieldType::String, 100);
        table->createTable();
        table->open();
        for (const QString &row : rows) {
            const QStringList parts = row.split(u':');
            table->append();
            table->fieldByName(u"VARNAME").setAsString(parts.at(0));
            table->fieldByName(u"VARTYPE").setAsString(parts.at(1));
            table->fieldByName(u"VARVALUE").setAsString(parts.value(2));
            table->post();
        }
        return table;
    }

    // Walks the whole table and leaves it at the end, so a check of the current record has to come
    // before this call.
    static QString rows(DataSet &table)
    {
        QStringList rows;
        for (table.first(); !table.eof(); table.next())
            rows << table.fieldByName(u"VARNAME").asString() + u':' + table.fieldByName(u"VARTYPE").asString() + u':'
                    + table.fieldByName(u"VARVALUE").asString();
        return rows.join(u' ');
    }

private slots:
    void scan_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("after");
        // B is still used and keeps its type and date, C is no longer used and goes, and A is
        // appended after the kept rows as an empty Texto.
        QTest::newRow("kept, added, deleted") << QStringList({ u"B:Data:01/02/2024"_s, u"C:Texto:c"_s })
                                              << u"WHERE X = :A AND Y = :B"_s << u"B:Data:01/02/2024 A:Texto:"_s;
        // The row x does not count as :X when names are added, so X gets a row of its own. Removal
        // ignores case, so x is still seen as used and stays.
        QTest::newRow("exact existence, loose removal")
            << QStringList({ u"x:Valores:1"_s }) << u"WHERE X = :X"_s << u"x:Valores:1 X:Texto:"_s;
        QTest::newRow("comments and delimiters")
            << QStringList() << u"SELECT 1 -- :COMENTARIO\r\nWHERE A IN (:L)"_s << u"COMENTARIO:Texto: L:Texto:"_s;
    }
    void scan()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, sql);
        QFETCH(QString, after);
        auto table = variables(before);
        table->last();
        table->edit();
        // Leaves an edit open on the last row when the scan begins. The text turns up in no
        // expected result: in the second data row x still has its 1, so the scan drops the pending
        // change and does not store it.
        table->fieldByName(u"VARVALUE").setAsString(u"pendente"_s);
        ScanVariables(*table, sql);
        QCOMPARE(table->recNo(), 1);
        QCOMPARE(rows(*table), after);
    }

    void editorOkAndCancel()
    {
        auto table = variables({ u"A:Texto:"_s });
        {
            // The SQL comes in parts, and the names are taken from the list as a whole: A and E
            // are both in the second part. A has its row already, so the scan adds E alone.
            TFQNSQLDesignerEditorVar form(*table, { u"SELECT * FROM T"_s, u"WHERE A = :A AND E = :E"_s });
            form.setProposedValues({ u"$EMPRESA"_s, u"$FILIAL"_s });
            form.show();
            QCOMPARE(form.windowTitle(), u"Editor de Variáveis"_s);
            form.findChild<QPushButton *>(u"ScanBtn"_s)->click();
            QCOMPARE(rows(*table), u"A:Texto: E:Texto:"_s);
            table->last();
            auto *type = form.findChild<QComboBox *>(u"dbVarTipo"_s);
            type->setCurrentText(u"Num.Inteiros"_s);
            // Qt sends activated only when a user picks an entry, not for a change made in code,
            // so the test has to send it.
            emit type->activated(type->currentIndex());
            auto *value = form.findChild<QComboBox *>(u"dbVarValor"_s);
            QCOMPARE(value->count(), 2);
            // Choosing a proposed value sets the type as well: E was just made Num.Inteiros, yet
            // it is stored as Texto, because "$EMPRESA" is a text and no whole number.
            value->setCurrentIndex(0); // "$EMPRESA" chosen: a text
            form.findChild<QPushButton *>(u"OKBtn"_s)->click();
            QCOMPARE(form.result(), int(QDialog::Accepted));
        }
        QCOMPARE(rows(*table), u"A:Texto: E:Texto:$EMPRESA"_s);

        QStringList messages;
        QNMessageDlg::ScopedHandler answers([&](const QNMessageDlg::MessageRequest &request) {
            messages << request.text;
            return int(QNMessageDlg::mrOk);
        });
        TFQNSQLDesignerEditorVar form(*table, { u"SELECT 1"_s });
        form.show();
        form.findChild<QPushButton *>(u"NewBtn"_s)->click();
        // A row without its required name cannot be stored: the form stays.
        form.findChild<QPushButton *>(u"OKBtn"_s)->click();
        QCOMPARE(messages.size(), 1);
        QVERIFY(form.isVisible());
        // Cancel drops the row that could not be stored, so the table is the same as after the
        // first form.
        form.findChild<QPushButton *>(u"CancelBtn"_s)->click();
        QVERIFY(!form.isVisible());
        QCOMPARE(rows(*table), u"A:Texto: E:Texto:$EMPRESA"_s);
    }
};

QTEST_MAIN(tst_QNSQLDesignerEditorVar)
#include "tst_qnsqldesignereditorvar.moc"
