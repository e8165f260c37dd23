#include "platform/data/FbTransaction.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/search/runtime/QNSearchDialogDataCDS.h"
#include "qn/search/runtime/QNSearchDialogEX.h"
#include "qn/search/runtime/QNSearchDialogExView.h"
#include "support/SchemaDatabase.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// A data search run in its view form against the real schema.
class tst_QNSearchDialogExView : public QObject
{
    Q_OBJECT

    std::unique_ptr<FbTestDatabase> db;
    std::unique_ptr<QueryDataSet> catalogue;
    std::unique_ptr<TQNSearchDialogDataCDS> data;
    std::unique_ptr<TQNSearchDialogEX> search;
    QStringList messages;
    std::optional<QNMessageDlg::ScopedHandler> answers;

    // Runs `work` on the view form once it shows modally.
    static void whenShown(std::function<void(TFQNSearchDialogExView &)> work)
    {
        QTimer::singleShot(10, [work] {
            auto *form = qobject_cast<TFQNSearchDialogExView *>(QApplication::activeModalWidget());
            if (!form) {
                whenShown(work);
                return;
            }
            work(*form);
        });
    }

    static QString names(DataSet &set)
    {
        QStringList names;
        for (int row = 0; row < set.recordCount(); ++row) {
            DataSet::RowScope scope(set, row);
            names << set.fieldByName(u"RAZAO_SOCIAL").asString();
        }
        return names.join(u',');
    }

private slots:
    void initTestCase()
    {
        db = schemaDatabase();
        for (const char *row : { "1, 'b'", "2, 'a'", "3, 'c'", "4, 'd'" })
            db->run(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL) VALUES ("_s + QLatin1String(row) + u')');
        InstallSearchView();
    }

    void init()
    {
        catalogue = std::make_unique<QueryDataSet>();
        catalogue->setTransaction(&db->attachment.defaultTransaction());
        data = std::make_unique<TQNSearchDialogDataCDS>();
        data->setQuerySQL(catalogue.get());
        search = std::make_unique<TQNSearchDialogEX>();
        search->setObjectName(u"Clientes"_s);
        search->setSearchCaption(u"Clientes"_s);
        search->setIDSearchSQL(7);
        search->setSearchDialogData(data.get());
        // The only WHERE is inside a sub-select.
        search->SQLSearch()
            = { u"SELECT C.ID_PESSOA, C.RAZAO_SOCIAL,"_s,
                u"  (SELECT COUNT(*) FROM CLIENTE X WHERE X.ID_PESSOA < C.ID_PESSOA) AS ANTES"_s, u"FROM CLIENTE C"_s };
        TFieldSearchSQL selected;
        selected.FieldSearchName = u"SELECTED"_s;
        selected.FieldSearchType = ftBoolean;
        TFieldSearchSQL id;
        id.FieldSearchName = u"ID_PESSOA"_s;
        id.FieldSearchCaption = u"Código"_s;
        id.FieldSearchType = ftLargeint;
        id.FieldSearchSizeInGrid = 60;
        TFieldSearchSQL name;
        name.FieldSearchName = u"RAZAO_SOCIAL"_s;
        name.FieldSearchCaption = u"Razão Social"_s;
        name.FieldSearchSize = 250;
        name.FieldSearchSizeInGrid = 200;
        name.FieldSearchDefaultSort = true;
        search->FieldsSearchSQL() = { selected, id, name };
        messages.clear();
        answers.emplace([this](const QNMessageDlg::MessageRequest &request) {
            messages << request.text;
            return int(QNMessageDlg::mrOk);
        });
    }
    void cleanup()
    {
        answers.reset();
        search.reset();
        data.reset();
        catalogue.reset();
    }

    void tickedRowsGiveTheValueList()
    {
        QString formName;
        QString order;
        whenShown([&](TFQNSearchDialogExView &form) {
            formName = form.objectName();
            QueryDataSet &set = *search->DatasetSearch();
            order = names(set); // the default sort
            TQNcxGridDBTableView *grid = form.grid();
            for (const QString &wanted : { u"c"_s, u"a"_s, u"b"_s }) {
                set.locate(u"RAZAO_SOCIAL", wanted);
                grid->ToggleCurrentRecord();
            }
            form.findChild<QPushButton *>(u"bOk"_s)->click();
        });
        QString value;
        QVERIFY(search->ExecuteSearchDialog(value, false, u"RAZAO_SOCIAL"_s, tffAlfaNumericList));
        QCOMPARE(formName, u"FQNSearchDialogExView_00007"_s);
        QCOMPARE(order, u"a,b,c,d"_s);
        QCOMPARE(value, u"'a','b','c'"_s);
        QVERIFY(messages.isEmpty());
    }

    void headerClickedTwiceReverses()
    {
        QStringList orders;
        whenShown([&](TFQNSearchDialogExView &form) {
            QHeaderView *header = form.grid()->horizontalHeader();
            const int column = form.grid()->Columns().indexOf(form.grid()->columnByFieldName(u"ID_PESSOA"_s));
            emit header->sectionClicked(column);
            orders << names(*search->DatasetSearch());
            emit header->sectionClicked(column);
            orders << names(*search->DatasetSearch());
            form.findChild<QPushButton *>(u"bCancela"_s)->click();
        });
        QString value = u"x"_s;
        QVERIFY(!search->ExecuteSearchDialog(value, false, u"ID_PESSOA"_s, tffNumericList));
        QCOMPARE(value, QString());
        QCOMPARE(orders, QStringList({ u"b,a,c,d"_s, u"d,c,a,b"_s }));
    }

    void withoutFieldsOrSelectedColumn()
    {
        search->FieldsSearchSQL().clear();
        QString value;
        QVERIFY(!search->ExecuteSearchDialog(value, false, u"ID_PESSOA"_s, tffNumericList));
        QCOMPARE(messages, QStringList(u"Campos da Consulta Clientes não foram definidos !"_s));
    }
};

QTEST_MAIN(tst_QNSearchDialogExView)
#include "tst_qnsearchdialogexview.moc"
