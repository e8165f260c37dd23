/*
 * Checks the stored edit configuration from its plain rules down to its table. The first tests
 * call the key, the kind rule and the search text directly, with no database; the last one saves
 * and reads rows through TQNStoreEditsCfgDataDB on the transaction of a database made by
 * schemaDatabase(). The tests share no state, since the kind, text and store tests fill their own
 * TQNSearchProperties, so they can run in any order.
 */
#include "qn/search/designer/QNStoreEditsCfg.h"
#include "qn/search/designer/QNStoreEditsCfgDataDB.h"

#include "support/SchemaDatabase.h"

#include <QTest>

// The stored edit configuration: its storage key, the kind rule of its form
// and the table that keeps it.
class tst_StoreEditsCfg : public QObject
{
    Q_OBJECT

private slots:
    void formNameOfTheKey_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<bool>("isForm");
        QTest::addColumn<QString>("key");
        // A form's trailing underscore and number is dropped from the key, so FCadastro_3 and
        // FCadastro share one stored configuration.
        QTest::newRow("copy") << QStringLiteral("FCadastro_3") << true << QStringLiteral("FCadastro");
        QTest::newRow("plain") << QStringLiteral("FCadastro") << true << QStringLiteral("FCadastro");
        // A zero does not count as a copy number, so the name stays whole.
        QTest::newRow("zero") << QStringLiteral("FCadastro_0") << true << QStringLiteral("FCadastro_0");
        QTest::newRow("text after") << QStringLiteral("F_Clientes") << true << QStringLiteral("F_Clientes");
        // Cutting at the last underscore would give F_2 here. The whole name is kept, because what
        // follows the first underscore, "2_3", is not a plain number.
        QTest::newRow("first underscore") << QStringLiteral("F_2_3") << true << QStringLiteral("F_2_3");
        // The same kind of ending as in the first row, but the owner is not a form, so nothing is
        // cut.
        QTest::newRow("not a form") << QStringLiteral("Frame_2") << false << QStringLiteral("Frame_2");
    }

    void formNameOfTheKey()
    {
        QFETCH(QString, owner);
        QFETCH(bool, isForm);
        QFETCH(QString, key);
        QCOMPARE(StoreEditsFormName(owner, isForm), key);
    }

    void kindRule_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("onlyLists");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("enabled"); // system, data, field, list, params
        QTest::addColumn<QString>("left"); // the texts kept: system, data, field, list
        QTest::newRow("simple") << 0 << false << 0 << QStringLiteral("-----") << QStringLiteral("----");
        // The enabled string has five places and the kept one four, because the parameters' text
        // is checked on its own. Here the system name, the field and the parameters can be edited,
        // and the data and list names are cleared.
        QTest::newRow("system") << 1 << false << 1 << QStringLiteral("S-F-P") << QStringLiteral("S-F-");
        QTest::newRow("data") << 2 << false << 2 << QStringLiteral("-DF--") << QStringLiteral("-DF-");
        // Being disabled and being cleared are separate: only the list name can be edited, yet all
        // four texts stay.
        QTest::newRow("list select") << 3 << false << 3 << QStringLiteral("---L-") << QStringLiteral("SDFL");
        QTest::newRow("list simple") << 4 << false << 4 << QStringLiteral("---L-") << QStringLiteral("SDFL");
        QTest::newRow("combo: data to simple") << 2 << true << 0 << QStringLiteral("-----") << QStringLiteral("----");
        // With onlyLists set, even the selecting list (3) falls back to simple (0) and then clears
        // the texts as simple does. Only kind 4 passes unchanged.
        QTest::newRow("combo: list select to simple")
            << 3 << true << 0 << QStringLiteral("-----") << QStringLiteral("----");
        QTest::newRow("combo: list simple") << 4 << true << 4 << QStringLiteral("---L-") << QStringLiteral("SDFL");
    }

    void kindRule()
    {
        QFETCH(int, kind);
        QFETCH(bool, onlyLists);
        QFETCH(int, result);
        QFETCH(QString, enabled);
        QFETCH(QString, left);
        // The kind settled on is in rule.kind and may differ from the one asked for: (2, true)
        // gives 0. The flags and Apply go with the settled kind.
        const TStoreEditsKindRule rule = TStoreEditsKindRule::For(TFieldFilterEditorType(kind), onlyLists);
        QCOMPARE(int(rule.kind), result);
        // Turns each flag into its letter or a dash, so that one string comparison shows at once
        // which flag is wrong.
        const auto mark = [](bool on, char c) { return on ? QChar::fromLatin1(c) : QLatin1Char('-'); };
        QString shown;
        shown += mark(rule.systemEnabled, 'S');
        shown += mark(rule.dataEnabled, 'D');
        shown += mark(rule.fieldEnabled, 'F');
        shown += mark(rule.listEnabled, 'L');
        shown += mark(rule.paramsEnabled, 'P');
        QCOMPARE(shown, enabled);

        // Each text starts filled, so one that is empty after Apply can only have been cleared by
        // the rule.
        TQNSearchProperties p;
        p.SearchSystemFormName = QStringLiteral("s");
        p.SearchDataName = QStringLiteral("d");
        p.SearchFieldSelect = QStringLiteral("f");
        p.SearchListValuesName = QStringLiteral("l");
        p.SearchParams = QStringLiteral("p");
        rule.Apply(p);
        QString kept;
        kept += mark(!p.SearchSystemFormName.isEmpty(), 'S');
        kept += mark(!p.SearchDataName.isEmpty(), 'D');
        kept += mark(!p.SearchFieldSelect.isEmpty(), 'F');
        kept += mark(!p.SearchListValuesName.isEmpty(), 'L');
        QCOMPARE(kept, left);
        // The parameters' text outlives the rule in each row, also where its editor is disabled,
        // as for kind 2.
        QCOMPARE(p.SearchParams, QStringLiteral("p"));
    }

    void searchTextByKind()
    {
        TQNSearchProperties p;
        p.SearchSystemFormName = QStringLiteral("Clientes");
        p.SearchDataName = QStringLiteral("Pedidos");
        p.SearchListValuesName = QStringLiteral("UF");
        // All three names are filled on purpose: the kind alone decides which one is returned, and
        // the simple kind returns none of them.
        QCOMPARE(StoreEditsSearchText(tfeSimple, p), QString());
        QCOMPARE(StoreEditsSearchText(tfeFormSearchSystem, p), QStringLiteral("Clientes"));
        QCOMPARE(StoreEditsSearchText(tfeFormSearchData, p), QStringLiteral("Pedidos"));
        QCOMPARE(StoreEditsSearchText(tfeFormSearchListValuesSelect, p), QStringLiteral("UF"));
        QCOMPARE(StoreEditsSearchText(tfeFormSearchListValuesSimple, p), QStringLiteral("UF"));
    }

    void storeKeepsOneRowPerControl()
    {
        auto db = schemaDatabase();
        TQNStoreEditsCfgDataDB store;
        store.setTransaction(&db->attachment.defaultTransaction());
        TQNSearchProperties read;
        QVERIFY(!store.GetPropertiesComponent(QStringLiteral("VENDAS"), QStringLiteral("FCadastro"),
                                              QStringLiteral("edCidade"), read));
        // After the key of system, form and control come the three numbers 2, 1, 0, which are read
        // back below as the enum values in expected, then the names with "Cidades" in the data
        // place, the field, the search ID and the parameters.
        QVERIFY(store.SavePropertiesComponent(QStringLiteral("VENDAS"), QStringLiteral("FCadastro"),
                                              QStringLiteral("edCidade"), 2, 1, 0, QString(), QStringLiteral("Cidades"),
                                              QString(), QStringLiteral("CODIGO"), 12, QStringLiteral("UF=SP")));
        // A second control of the same form needs a row of its own; it also shows that saving
        // edCidade again leaves its neighbour alone.
        QVERIFY(store.SavePropertiesComponent(QStringLiteral("VENDAS"), QStringLiteral("FCadastro"),
                                              QStringLiteral("edUF"), 4, 0, 1, QString(), QString(),
                                              QStringLiteral("Estados"), QString(), 3, QString()));
        // Saved again: replaced, not doubled.
        QVERIFY(store.SavePropertiesComponent(QStringLiteral("VENDAS"), QStringLiteral("FCadastro"),
                                              QStringLiteral("edCidade"), 2, 1, 0, QString(), QStringLiteral("Cidades"),
                                              QString(), QStringLiteral("NOME"), 12, QStringLiteral("UF=SP")));
        db->attachment.defaultTransaction().rollback(); // what was saved is committed
        // Three saves, two rows: edCidade was saved twice and edUF once.
        QCOMPARE(queryValue(db->attachment.defaultTransaction(), QStringLiteral("SELECT COUNT(*) FROM RPCONFIGEDICAO"))
                     .toInt(),
                 2);
        QVERIFY(store.GetPropertiesComponent(QStringLiteral("VENDAS"), QStringLiteral("FCadastro"),
                                             QStringLiteral("edCidade"), read));
        // The members not set here keep their defaults, so the comparison also proves that the
        // system and list names came back empty.
        TQNSearchProperties expected;
        expected.FieldTypeEditor = tfeFormSearchData;
        expected.FieldEditType = tftSelectField;
        expected.FieldEditListFormat = tffNumericList;
        expected.SearchDataName = QStringLiteral("Cidades");
        expected.SearchFieldSelect = QStringLiteral("NOME");
        expected.SearchID = 12;
        expected.SearchParams = QStringLiteral("UF=SP");
        QCOMPARE(read, expected);
        // Same form and control under another system name: the system is part of the key, so no
        // row is found.
        QVERIFY(!store.GetPropertiesComponent(QStringLiteral("OUTRO"), QStringLiteral("FCadastro"),
                                              QStringLiteral("edCidade"), read));
        QCOMPARE(read, expected); // untouched when there is none
    }
};

QTEST_MAIN(tst_StoreEditsCfg)
#include "tst_storeeditscfg.moc"
