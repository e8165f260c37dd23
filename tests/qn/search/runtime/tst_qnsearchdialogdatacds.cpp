/*
 * Opens searches on a four-row CLIENTE table through the data component and checks the rows,
 * labels, messages and SQL report that result. A search holds its SQL lines, its variables and its
 * field captions; the data component, which it must be linked to first, works with a catalogue
 * query on the database's default transaction. The table is filled once and then just read, while
 * the components are built anew for each test. A message handler stands in for the message boxes
 * and collects their texts.
 */
#include "platform/data/FbTransaction.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/search/runtime/QNSQLDesignerEditorViewSQL.h"
#include "qn/search/runtime/QNSearchDialogDataCDS.h"
#include "qn/search/runtime/QNSearchDialogEX.h"
#include "support/SchemaDatabase.h"

#include <QTest>

using namespace Qt::StringLiterals;

// A search run against the real schema through the data component.
class tst_QNSearchDialogDataCDS : public QObject
{
    Q_OBJECT

    std::unique_ptr<FbTestDatabase> db;
    std::unique_ptr<QueryDataSet> catalogue;
    std::unique_ptr<TQNSearchDialogDataCDS> data;
    std::unique_ptr<TQNSearchDialogEX> search;
    QStringList messages;
    std::optional<QNMessageDlg::ScopedHandler> answers;

    // Walks the whole dataset and joins the IDs in the order the rows arrive, so a comparison
    // checks the sorting too. The dataset is left at its end.
    QString ids()
    {
        QStringList ids;
        QueryDataSet *set = search->DatasetSearch();
        for (set->first(); !set->eof(); set->next())
            ids << set->fieldByName(u"ID_PESSOA").asString();
        return ids.join(u',');
    }

private slots:
    void initTestCase()
    {
        db = schemaDatabase();
        // Each string is the body of a VALUES list, hence the doubled quote in O''Brien. FANTASIA
        // holds a state code here, which the test with :UF filters on.
        for (const char *row : { "1, 'ACME', 'SP'", "2, 'Outro', 'RJ'", "3, 'O''Brien', 'SP'", "4, 'Quarto', 'MG'" })
            db->run(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, FANTASIA) VALUES ("_s + QLatin1String(row) + u')');
    }

    void init()
    {
        // Built in order of dependence: the data component takes the catalogue, and the search
        // takes the data component.
        catalogue = std::make_unique<QueryDataSet>();
        catalogue->setTransaction(&db->attachment.defaultTransaction());
        data = std::make_unique<TQNSearchDialogDataCDS>();
        data->setQuerySQL(catalogue.get());
        data->setVarSystem({ u"$EMPRESA"_s, u"$FILIAL"_s });
        search = std::make_unique<TQNSearchDialogEX>();
        search->setObjectName(u"Clientes"_s);
        search->setSearchCaption(u"Clientes"_s);
        search->setIDSearchSQL(3);
        search->setSearchDialogData(data.get());
        messages.clear();
        answers.emplace([this](const QNMessageDlg::MessageRequest &request) {
            messages << request.text;
            return int(QNMessageDlg::mrOk);
        });
    }
    void cleanup()
    {
        // Released in the reverse order of init, so nothing is left pointing at a deleted
        // component.
        answers.reset();
        search.reset();
        data.reset();
        catalogue.reset();
    }

    void substitutionLists_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("rows");
        QTest::newRow("numbers") << u"1,2,3"_s << u"1,2,3"_s;
        // The blanks go into the SQL as they are; the list still selects rows 1 and 4.
        QTest::newRow("spaced") << u" 1 , 4 "_s << u"1,4"_s;
    }
    void substitutionLists()
    {
        QFETCH(QString, value);
        QFETCH(QString, rows);
        // The name after the comment marks has no variable behind it and must not be taken for
        // one. The comment ends with its line, so the ORDER BY stays in force only if the lines
        // are joined with line breaks.
        search->SQLSearch() = { u"SELECT ID_PESSOA, RAZAO_SOCIAL FROM CLIENTE"_s,
                                u"WHERE ID_PESSOA IN (:IDS) -- :NADA"_s, u"ORDER BY ID_PESSOA"_s };
        // A ptsSubst variable is pasted into the SQL text, because one bound parameter could not
        // stand for a list of values.
        search->ParamsSearchSQL() = { { u"IDS"_s, ptsSubst, value } };
        QVERIFY(search->OpenSearchSQL(false));
        QCOMPARE(ids(), rows);
        // The dataset's name comes from the object name of the search, and its Tag from the ID 3
        // set in init.
        QCOMPARE(search->DatasetSearch()->objectName(), u"DatasetSearch_Clientes"_s);
        QCOMPARE(search->DatasetSearch()->property("Tag").toInt(), 3);
        QVERIFY(search->SQLOpen().join(u'\n').contains(u"IN ("_s + value + u')'));
    }

    void substitutionRefusesSqlText()
    {
        search->SQLSearch() = { u"SELECT ID_PESSOA FROM CLIENTE WHERE ID_PESSOA IN (:IDS)"_s };
        // Pasted in, this would read IN (1) OR (1=1) and match each row of the table.
        search->ParamsSearchSQL() = { { u"IDS"_s, ptsSubst, u"1) OR (1=1"_s } };
        // This case throws, unlike a bad bound value, which makes OpenSearchSQL return false after
        // a message.
        QVERIFY_THROWS_EXCEPTION(Exception, search->OpenSearchSQL(false));
    }

    void boundVariablesAndSystemVariables()
    {
        search->SQLSearch() = { u"SELECT ID_PESSOA, RAZAO_SOCIAL, FANTASIA FROM CLIENTE"_s,
                                u"WHERE FANTASIA = :UF AND ID_PESSOA >= :MINIMO ORDER BY 1"_s };
        // A variable's name may be given with or without its colon. FANTASIA = 'SP' matches rows 1
        // and 3, and the minimum of 2 leaves row 3.
        search->ParamsSearchSQL() = { { u":UF"_s, ptsString, u"$FILIAL"_s }, { u"MINIMO"_s, ptsInteger, u"2"_s } };
        QStringList asked;
        // The handler gets the variable's value, not its name, and gets it for plain values too:
        // asked ends up with $FILIAL and 2. A value it leaves alone is used as it is.
        data->setOnReplaceVarSystem([&](QObject *, QString &name, QVariant &value) {
            asked << name;
            if (name == u"$FILIAL")
                value = u"SP"_s;
        });
        TFieldSearchSQL caption;
        caption.FieldSearchName = u"RAZAO_SOCIAL"_s;
        caption.FieldSearchCaption = u"Razão Social"_s;
        TFieldSearchSQL lower;
        // Field names are matched with their case here, so this caption never reaches FANTASIA,
        // which keeps its own name as label.
        lower.FieldSearchName = u"fantasia"_s;
        lower.FieldSearchCaption = u"UF"_s;
        search->FieldsSearchSQL() = { caption, lower };
        QVERIFY(search->OpenSearchSQL(false));
        QCOMPARE(ids(), u"3"_s);
        QCOMPARE(asked, QStringList({ u"$FILIAL"_s, u"2"_s }));
        QCOMPARE(search->DatasetSearch()->fieldByName(u"RAZAO_SOCIAL").displayLabel(), u"Razão Social"_s);
        QCOMPARE(search->DatasetSearch()->fieldByName(u"FANTASIA").displayLabel(), u"FANTASIA"_s);

        // A second creation keeps the dataset and its command text.
        QueryDataSet *first = search->DatasetSearch();
        const QString sql = first->sql();
        search->CreateDatasetSearch();
        QCOMPARE(search->DatasetSearch(), first);
        QCOMPARE(first->sql(), sql);
    }

    void variableWithoutValueIsRefused()
    {
        search->SQLSearch() = { u"SELECT ID_PESSOA FROM CLIENTE WHERE ID_PESSOA = :ID"_s };
        search->ParamsSearchSQL() = { { u"ID"_s, ptsInteger, QString() } };
        QVERIFY(!search->OpenSearchSQL(false));
        QCOMPARE(messages,
                 QStringList(u"Erro abrindo consulta Clientes -> A variável ID da consulta não tem valor."_s));
        // The dataset exists after the refusal, but it was not opened.
        QVERIFY(!search->DatasetSearch()->isActive());

        messages.clear();
        search->ParamsSearchSQL() = { { u"ID"_s, ptsInteger, u"abc"_s } };
        QVERIFY(!search->OpenSearchSQL(false));
        QCOMPARE(messages, QStringList(u"Erro abrindo consulta Clientes -> Valor inválido para a variável ID: abc"_s));
    }

    void sqlReport()
    {
        // Static, so that the handler can write to it without capturing anything.
        static QStringList shown;
        const auto previous = SetShowSQLTextHandler([](const QStringList &lines) { shown = lines; });
        search->SQLSearch() = { u"SELECT ID_PESSOA FROM CLIENTE"_s };
        QVERIFY(search->OpenSearchSQL(true));
        // The report has three parts: the SQL as written, the variables (none here, so just blank
        // lines) and the SQL after substitution.
        QCOMPARE(shown,
                 QStringList({ u"=> CONSULTA SQL "_s, u" "_s, u"SELECT ID_PESSOA FROM CLIENTE"_s, u" "_s, u" "_s,
                               u"=> VARIÁVEIS DA CONSULTA SQL "_s, u" "_s, u" "_s, u"=> CONSULTA SQL - SUBSTITUíDA "_s,
                               u" "_s, u"SELECT ID_PESSOA FROM CLIENTE"_s }));

        search->SQLSearch() = { u"SELECT ID_PESSOA FROM CLIENTE WHERE ID_PESSOA IN (:IDS) AND 1 = :UM"_s };
        search->ParamsSearchSQL() = { { u"IDS"_s, ptsSubst, u"1,2"_s }, { u"UM"_s, ptsInteger, u"1"_s } };
        QVERIFY(search->OpenSearchSQL(false));
        // The search was opened with false, without a report, and can still give one afterwards.
        search->ShowSQL();
        QVERIFY(shown.contains(u"IDS = 1,2"_s));
        QVERIFY(shown.contains(u"UM = 1"_s));
        // The pasted list appears in the final text, while :UM stays a parameter because its value
        // is bound.
        QCOMPARE(shown.last(), u"SELECT ID_PESSOA FROM CLIENTE WHERE ID_PESSOA IN (1,2) AND 1 = :UM"_s);
        SetShowSQLTextHandler(previous);
    }
};

QTEST_MAIN(tst_QNSearchDialogDataCDS)
#include "tst_qnsearchdialogdatacds.moc"
