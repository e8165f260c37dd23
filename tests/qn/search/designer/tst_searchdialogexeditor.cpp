/*
 * Checks the editor of data searches at two levels. The rules are tested on an in-memory dataset,
 * where they work directly on the caller's list of fields, so the tests look at that list after
 * each call. The SELECT check is a plain function tested on text. The last test joins both in the
 * form, over a real database: the SQL typed there goes to the search, a run yields a result tab,
 * and the fields page offers that result's columns.
 */
#include "qn/search/designer/QNSearchDialogExEditor.h"
#include "qn/search/designer/QNSearchDialogExEditorRules.h"

#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/search/runtime/QNSearchDialogDataCDS.h"
#include "qn/search/runtime/QNSearchDialogEX.h"
#include "qn/search/sql/QNSQLEditor.h"
#include "qn/search/sql/QNSynSQLSyn.h"
#include "support/SchemaDatabase.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

using namespace QNMessageDlg;

namespace {

// A result dataset: ID, NOME (labelled "Nome"), SELECTED.
std::unique_ptr<MemTable> resultTable()
{
    // The structure has to be complete before createTable(), and the label is set once the table
    // is open. The width of 40 and the label "Nome" are the values the rules are expected to copy,
    // and SELECTED is the name they treat specially.
    auto table = std::make_unique<MemTable>();
    table->fieldDefs().add(QStringLiteral("ID"), FieldType::Integer);
    table->fieldDefs().add(QStringLiteral("NOME"), FieldType::String, 40);
    table->fieldDefs().add(QStringLiteral("SELECTED"), FieldType::String, 1);
    table->createTable();
    table->open();
    table->fieldByName(u"NOME").setDisplayLabel(QStringLiteral("Nome"));
    return table;
}

// Keeps the list order, so it serves for checking moves as well as additions and removals.
QStringList namesOf(const TFieldsSearchSQL &fields)
{
    QStringList names;
    for (const TFieldSearchSQL &f : fields)
        names << f.FieldSearchName;
    return names;
}

} // namespace

// The data-search editor: the fields page's rules, the SELECT-only run, and
// the form running a search on a real database.
class tst_SearchDialogExEditor : public QObject
{
    Q_OBJECT

private slots:
    void addedFieldsTakeTheDatasetsDefinition()
    {
        auto table = resultTable();
        TFieldsSearchSQL fields;
        TSearchDialogExEditorRules rules(fields);
        // With no names to leave out, the dataset's fields come back complete and in their own
        // order.
        QCOMPARE(TSearchDialogExEditorRules::DatasetFieldsOutside(*table, {}),
                 QStringList({ "ID", "NOME", "SELECTED" }));
        rules.Add(*table, { QStringLiteral("NOME"), QStringLiteral("SELECTED") });
        QCOMPARE(namesOf(fields), QStringList({ "NOME", "SELECTED" }));
        // Caption, SQL name, grid size and type come from the dataset field: NOME gives the label
        // "Nome" and its width, 40.
        QCOMPARE(fields[0].FieldSearchCaption, QStringLiteral("Nome"));
        QCOMPARE(fields[0].FieldSearchNameSQL, QStringLiteral("NOME"));
        QCOMPARE(fields[0].FieldSearchSizeInGrid, 40);
        QCOMPARE(fields[0].FieldSearchType, ftString);
        QVERIFY(fields[0].FieldSearchVisibleGrid && !fields[0].FieldSearchDefaultSort);
        // SELECTED does not follow its definition: the caption is one blank and the size 2,
        // although the field is 1 wide and has no label of its own.
        QCOMPARE(fields[1].FieldSearchCaption, QStringLiteral(" "));
        QCOMPARE(fields[1].FieldSearchSizeInGrid, 2);
        QCOMPARE(TSearchDialogExEditorRules::DatasetFieldsOutside(*table, rules.SearchFieldNames()),
                 QStringList({ "ID" }));

        // A field the dataset no longer has goes without returning.
        TFieldSearchSQL gone;
        gone.FieldSearchName = QStringLiteral("ANTIGO");
        fields.prepend(gone);
        // The list is now ANTIGO, NOME, SELECTED, and the positions 2 and 0 refer to it as it
        // stood before the call. Both go, but the returned names are those the dataset can offer
        // again, so ANTIGO is missing from them.
        QCOMPARE(rules.Remove(*table, { 2, 0 }), QStringList({ "SELECTED" }));
        QCOMPARE(namesOf(fields), QStringList({ "NOME" }));

        // A caption that differs from the dataset's label is overwritten by the sync, so the label
        // wins over an edited text.
        fields[0].FieldSearchCaption = QStringLiteral("outro");
        rules.SyncCaptions(*table);
        QCOMPARE(fields[0].FieldSearchCaption, QStringLiteral("Nome"));
    }

    void movesAndProperties()
    {
        auto table = resultTable();
        TFieldsSearchSQL fields;
        TSearchDialogExEditorRules rules(fields);
        rules.Add(*table, { "ID", "NOME", "SELECTED" });
        // Moves return the position where the field ends up, which the caller can select again. At
        // either end that is the position passed in, and the order does not change.
        QCOMPARE(rules.MoveDown(2), 2); // the last stays
        QCOMPARE(rules.MoveUp(0), 0);
        QCOMPARE(rules.MoveDown(0), 1);
        QCOMPARE(namesOf(fields), QStringList({ "NOME", "ID", "SELECTED" }));
        // From NOME, ID, SELECTED the last field moves up one place, to position 1, and ID drops
        // to the end.
        QCOMPARE(rules.MoveUp(2), 1);
        QCOMPARE(namesOf(fields), QStringList({ "NOME", "SELECTED", "ID" }));

        // The size arrives as the text of an input. "12" becomes 12, and "doze", which is no
        // number, becomes 0 without an error. The last two arguments are visibility in the grid
        // and default sorting.
        rules.SetProperties(0, "Cliente", "C.NOME", "!aaa", "12", false, true);
        QCOMPARE(fields[0].FieldSearchSizeInGrid, 12);
        QCOMPARE(fields[0].FieldSearchNameSQL, QStringLiteral("C.NOME"));
        QVERIFY(!fields[0].FieldSearchVisibleGrid && fields[0].FieldSearchDefaultSort);
        rules.SetProperties(0, "Cliente", "C.NOME", "", "doze", true, false);
        QCOMPARE(fields[0].FieldSearchSizeInGrid, 0);
    }

    void selectionAfterMove_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("selected");
        // A position of -1 means none was known, and the first item is chosen.
        QTest::newRow("no position: first") << 3 << -1 << 0;
        QTest::newRow("same position") << 3 << 1 << 1;
        // Three items have positions 0 to 2, so 3 is brought back to 2. An empty list has nothing
        // to select and gives -1.
        QTest::newRow("past the end: last") << 3 << 3 << 2;
        QTest::newRow("empty list") << 0 << 0 << -1;
    }

    void selectionAfterMove()
    {
        QFETCH(int, count);
        QFETCH(int, position);
        QFETCH(int, selected);
        QCOMPARE(TSearchDialogExEditorRules::SelectionAfterMove(count, position), selected);
    }

    void selectOnly_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("select");
        QTest::newRow("select") << "select * from CLIENTE" << true;
        // Both comment styles, blanks and line breaks are skipped before the first word is judged.
        // The row with the hidden SELECT needs the same skipping to find UPDATE.
        QTest::newRow("after comments") << "-- clientes\n /* todos */\n  SELECT 1 FROM RDB$DATABASE" << true;
        // A query may also begin with WITH, so testing for SELECT alone would refuse it.
        QTest::newRow("with") << "WITH X AS (SELECT 1 A FROM RDB$DATABASE) SELECT A FROM X" << true;
        QTest::newRow("delete") << "DELETE FROM CLIENTE" << false;
        QTest::newRow("select hidden in a comment") << "/* SELECT */ UPDATE CLIENTE SET FANTASIA = ''" << false;
        // The word has to match as a whole; a test on the first six letters would accept this
        // text.
        QTest::newRow("selection is no select") << "SELECTION" << false;
    }

    void selectOnly()
    {
        QFETCH(QString, sql);
        QFETCH(bool, select);
        QCOMPARE(IsSelectStatement(sql), select);
    }

    // The form over a search on a real database: F9 twice leaves one result
    // tab, a statement that is no query is refused, the fields page lists
    // the result's fields and ">" adds one.
    void runAndFieldsPage()
    {
        std::unique_ptr<FbTestDatabase> db = schemaDatabase();
        // One row is enough to notice a deletion: the count taken later must still be 1.
        db->run(QStringLiteral("INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, FANTASIA) VALUES (1, 'ACME', 'A')"));
        QueryDataSet catalogue;
        catalogue.setTransaction(&db->attachment.defaultTransaction());
        TQNSearchDialogDataCDS data;
        data.setQuerySQL(&catalogue);
        TQNSearchDialogEX search;
        // The ID ends up in the names of the result widgets, so 5 gives "Tab5" and "Grid5" below.
        search.setIDSearchSQL(5);
        search.setSearchCaption(QStringLiteral("Clientes"));
        search.setSearchDialogData(&data);
        search.SQLSearch() << QStringLiteral("SELECT ID_PESSOA, RAZAO_SOCIAL FROM CLIENTE");
        QStringList messages;
        // Answers the message boxes while it is in scope, so no dialog blocks the test, and keeps
        // their texts. The list must still be empty after the two good runs.
        ScopedHandler answers([&](const MessageRequest &request) {
            messages << request.text;
            return int(mrOk);
        });

        TFQNSearchDialogExEditor form;
        form.setSearchDlg(&search);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.EditorSQL->toPlainText(), QStringLiteral("SELECT ID_PESSOA, RAZAO_SOCIAL FROM CLIENTE"));
        // The second run must reuse or replace the tab of the first, since both belong to search
        // 5.
        QTest::keyClick(form.EditorSQL, Qt::Key_F9);
        QTest::keyClick(form.EditorSQL, Qt::Key_F9);
        QCOMPARE(form.TabGrids->count(), 1);
        QCOMPARE(form.TabGrids->widget(0)->objectName(), QStringLiteral("Tab5"));
        QCOMPARE(form.TabGrids->tabText(0), QStringLiteral("Clientes"));
        QCOMPARE(form.Notebook->currentIndex(), 1);
        QVERIFY(form.findChild<QObject *>(QStringLiteral("Grid5")));
        QVERIFY(messages.isEmpty());

        // Typing changes the search's SQL; a statement that is no query is refused.
        form.btnFecharConsultaClick();
        // Replacing the text counts as typing: the search's SQL follows at once, before anything
        // is run or accepted.
        form.EditorSQL->setPlainText(QStringLiteral("DELETE FROM CLIENTE"));
        QCOMPARE(search.SQLSearch(), QStringList({ "DELETE FROM CLIENTE" }));
        form.bRunQueryClick();
        QCOMPARE(messages, QStringList({ "Somente comandos SELECT podem ser executados !" }));
        {
            // The message alone would not show that the statement was held back, so the table is
            // counted through another transaction.
            FbTransaction other(db->attachment);
            QCOMPARE(queryValue(other, QStringLiteral("SELECT COUNT(*) FROM CLIENTE")).toInt(), 1);
        }

        // The fields page needs a query again, as its list of available fields comes from the
        // result's two columns. With no search field chosen yet, there is something to add but
        // nothing to remove.
        form.EditorSQL->setPlainText(QStringLiteral("SELECT ID_PESSOA, RAZAO_SOCIAL FROM CLIENTE"));
        form.PaginaControle->setCurrentIndex(1);
        QCOMPARE(form.lstFieldsDataset->count(), 2);
        QVERIFY(form.btnAdd->isEnabled() && !form.btnRemove->isEnabled());
        // Rows follow the column order, so row 1 is RAZAO_SOCIAL. The button's handler takes the
        // selected row, which is why the selection comes first.
        form.lstFieldsDataset->setCurrentRow(1);
        form.btnAddClick();
        QCOMPARE(namesOf(search.FieldsSearchSQL()), QStringList({ "RAZAO_SOCIAL" }));
        QCOMPARE(form.lstFieldsSearch->count(), 1);
        QVERIFY(form.btnRemove->isEnabled());
        // The inputs write to the selected search field, so one has to be selected before the text
        // changes. "x" is no number and is stored as size 0, the same rule that SetProperties()
        // follows.
        form.SelectFieldSearch(0);
        form.edSizeInGrid->setText(QStringLiteral("x"));
        QCOMPARE(search.FieldsSearchSQL()[0].FieldSearchSizeInGrid, 0);
        form.accept();
    }
};

// The form needs the application object created here, and the key presses need its event handling.
QTEST_MAIN(tst_SearchDialogExEditor)
#include "tst_searchdialogexeditor.moc"
