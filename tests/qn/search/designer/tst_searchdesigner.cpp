#include "qn/search/designer/QNSearchDesigner.h"

#include "CatalogueFixture.h"

#include <QTest>

using namespace QNMessageDlg;

// The designer over the catalogue: lists by kind, fields kept in step,
// searches added with object and fields, the checks before a run.
class tst_SearchDesigner : public QObject
{
    Q_OBJECT

    std::optional<CatalogueFixture> f;
    std::unique_ptr<TQNSearchDesigner> designer;
    TQNSearchDesignerDataCDS *store = nullptr;

private slots:
    void init()
    {
        f.emplace();
        f->answer = mrOk;
        store = f->store.get();
        designer = std::make_unique<TQNSearchDesigner>();
        designer->setSearchDesignerData(store, store);
    }

    void cleanup()
    {
        designer.reset();
        f.reset();
    }

    void listsByKind()
    {
        QCOMPARE(designer->AddNewSearch(QStringLiteral("Clientes"), QStringLiteral("Cadastro"), sdtSearchSystem,
                                        QStringLiteral("U"), QStringLiteral("FClientes"), QString(), {}),
                 1);
        QCOMPARE(designer->AddNewSearch(QStringLiteral("Pedidos"), QStringLiteral("Do mês"), sdtSearchData,
                                        QStringLiteral("U"), QString(), QStringLiteral("object SearchDlg2: T\nend"),
                                        { QStringLiteral("NUMERO"), QStringLiteral("CLIENTE") }),
                 2);
        QCOMPARE(designer->AddNewSearch(QStringLiteral("Estados"), QStringLiteral("UF"), sdtSeachListValues,
                                        QStringLiteral("U"), QString(), QString(), {}),
                 3);
        QStringList list{ QStringLiteral("old") };
        designer->GetListSearchSystem(list);
        QCOMPARE(list, QStringList({ QStringLiteral("1;FClientes;Clientes") }));
        designer->GetListSearchData(list);
        QCOMPARE(list, QStringList({ QStringLiteral("2;Pedidos;Do mês") }));
        designer->GetListSearchListValues(list);
        QCOMPARE(list, QStringList({ QStringLiteral("3;Estados;UF") }));
        designer->GetListSearchFields(2, list);
        QCOMPARE(list, QStringList({ QStringLiteral("CLIENTE"), QStringLiteral("NUMERO") }));
        QCOMPARE(store->GetSearchObjectStr(2), QStringLiteral("object SearchDlg2: T\nend"));

        // The catalogue gone: empty lists, no crash.
        f->store.reset();
        designer->GetListSearchData(list);
        QVERIFY(list.isEmpty());
        QCOMPARE(designer->AddNewSearch(QStringLiteral("X"), QString(), sdtSearchData, QStringLiteral("U"), QString(),
                                        QString(), {}),
                 -1);
    }

    void updateFieldsIgnoresLetterCase()
    {
        const int id = designer->AddNewSearch(QStringLiteral("P"), QString(), sdtSearchData, QStringLiteral("U"),
                                              QString(), QString(), { QStringLiteral("A"), QStringLiteral("B") });
        QVERIFY(designer->UpdateFieldsSearch(id, { QStringLiteral("a"), QStringLiteral("b") }));
        QCOMPARE(store->GetListFieldsSearch(id), QStringList({ QStringLiteral("A"), QStringLiteral("B") }));
        QVERIFY(designer->UpdateFieldsSearch(id, { QStringLiteral("B"), QStringLiteral("C") }));
        QCOMPARE(store->GetListFieldsSearch(id), QStringList({ QStringLiteral("B"), QStringLiteral("C") }));
        QVERIFY(f->messages.isEmpty());
    }

    void runOfAnotherKindIsRefused()
    {
        const int id = designer->AddNewSearch(QStringLiteral("P"), QString(), sdtSearchData, QStringLiteral("U"),
                                              QString(), QStringLiteral("object SearchDlg1: T\nend"), {});
        QString text;
        std::unique_ptr<TSearch> entry;
        QVERIFY(!designer->PrepareStoredRun(id, sdtSeachListValues, text, entry));
        QCOMPARE(f->texts(), QStringList({ QStringLiteral("Consulta 1 formato incorreto !") }));
        QVERIFY(!entry);
        QVERIFY(designer->PrepareStoredRun(id, sdtSearchData, text, entry));
        QVERIFY(entry);
        QCOMPARE(entry->SearchName, QStringLiteral("P"));
        QCOMPARE(text, QStringLiteral("object SearchDlg1: T\nend"));

        // Without a stored object a data search does not run, silently.
        f->messages.clear();
        const int empty = designer->AddNewSearch(QStringLiteral("Q"), QString(), sdtSearchData, QStringLiteral("U"),
                                                 QString(), QString(), {});
        QVERIFY(!designer->PrepareStoredRun(empty, sdtSearchData, text, entry));
        QVERIFY(f->messages.isEmpty());
    }

    void joinListValues_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("value");
        QTest::newRow("alfa") << QStringList{ "A", "B", "C" } << int(tffAlfaNumericList)
                              << QStringLiteral("'A','B','C'");
        QTest::newRow("numeric") << QStringList{ "1,5", "2" } << int(tffNumericList) << QStringLiteral("1.5,2");
        QTest::newRow("one") << QStringList{ "X" } << int(tffAlfaNumericList) << QStringLiteral("'X'");
        QTest::newRow("alfa keeps commas")
            << QStringList{ "1,5" } << int(tffAlfaNumericList) << QStringLiteral("'1,5'");
    }

    void joinListValues()
    {
        QFETCH(QStringList, texts);
        QFETCH(int, format);
        QFETCH(QString, value);
        QCOMPARE(TQNSearchDesigner::JoinListValues(texts, TFieldFilterEditorEditListFormat(format)), value);
    }
};

QTEST_MAIN(tst_SearchDesigner)
#include "tst_searchdesigner.moc"
