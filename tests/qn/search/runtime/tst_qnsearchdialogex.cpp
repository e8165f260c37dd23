/*
 * Tests the search component without a database: storing it as text or in a blob field, editing
 * its variables through a table, and running it through a replaceable view. The storage tests
 * build a search with fill, save it, load the result into a second search and compare the two. The
 * run test installs a lambda as the view, which answers at once instead of opening a form. That
 * view is static and so shared by all searches, which is why the test takes it away again at its
 * end.
 */
#include "platform/data/MemTable.h"
#include "qn/controls/edits/QNComboEdit.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/search/runtime/QNSearchDialogData.h"
#include "qn/search/runtime/QNSearchDialogEX.h"

#include <QTest>

using namespace Qt::StringLiterals;

class tst_QNSearchDialogEX : public QObject
{
    Q_OBJECT

    static void fill(TQNSearchDialogEX &search)
    {
        // The stored text names its object after this ID: SearchDlg12.
        search.setIDSearchSQL(12);
        search.setSearchCaption(u"Clientes São Paulo"_s);
        search.setSearchName(u"CLIENTES"_s);
        search.setFormWidth(800);
        search.setWindowState(TQNSearchDialog::wsMaximized);
        search.SQLSearch() = QStringList{ u"SELECT ID, NOME FROM CLIENTE"_s, u"WHERE UF = :UF"_s };
        // The colon is part of the stored name and has to survive the round trip.
        search.ParamsSearchSQL() = { { u":UF"_s, ptsString, u"SP"_s } };
        TFieldSearchSQL id;
        id.FieldSearchName = u"ID"_s;
        id.FieldSearchCaption = u"Código"_s;
        id.FieldSearchType = ftInteger;
        TFieldSearchSQL selected;
        selected.FieldSearchName = u"SELECTED"_s;
        search.FieldsSearchSQL() = { id, selected };
        TFieldFilter nome;
        nome.FieldName = u"NOME"_s;
        nome.Datatype = ftString;
        search.FieldsFilterSearchSQL() = { nome };
    }

private slots:
    void storedTextRoundTrip()
    {
        // The data component needs a named owner, as the stored link is written as owner and
        // component: FMenu.DadosConsultaDados.
        QObject form;
        form.setObjectName(u"FMenu"_s);
        TQNSearchDialogData data(&form);
        data.setObjectName(u"DadosConsultaDados"_s);
        TQNSearchDialogEX search;
        search.setObjectName(u"MinhaConsulta"_s);
        search.setSearchDialogData(&data);
        fill(search);

        const QString text = search.SaveSearchToStr();
        // The name SearchDlg12 goes into the text alone; the search keeps the name it had.
        QCOMPARE(search.objectName(), u"MinhaConsulta"_s);
        QStringList lines = text.split(u"\r\n"_s);
        QCOMPARE(lines.first(), u"object SearchDlg12: TQNSearchDialogEX"_s);
        QStringList names;
        for (const QString &line : lines) {
            // Exactly two blanks of indentation mark a property of the search itself. Deeper lines
            // belong to the items of its lists and are skipped. The line for FormWidth, for
            // example, yields FormWidth, the text up to the first blank.
            if (line.startsWith(u"  "_s) && !line.startsWith(u"   "_s) && line.contains(u" = "_s))
                names << line.trimmed().section(u' ', 0, 0);
        }
        // The simple properties come first in alphabetical order, then the lists, again in
        // alphabetical order. The order is part of the format, so a new property has to be added
        // at its place here.
        QCOMPARE(names,
                 QStringList({ u"DestroyFormOnClose"_s, u"FormHeight"_s, u"FormLeft"_s, u"FormTop"_s, u"FormWidth"_s,
                               u"IDSearchSQL"_s, u"Position"_s, u"SearchCaption"_s, u"SearchDialogData"_s,
                               u"SearchName"_s, u"WindowState"_s, u"FieldsFilterSearchSQL"_s, u"FieldsSearchSQL"_s,
                               u"ParamsSearchSQL"_s, u"SQLSearch.Strings"_s }));
        QVERIFY(text.contains(u"  SearchDialogData = FMenu.DadosConsultaDados\r\n"_s));
        // fill does not set the position, so this shows that default values are written too.
        QVERIFY(text.contains(u"  Position = poScreenCenter\r\n"_s));

        TQNSearchDialogEX read;
        read.setObjectName(u"Outra"_s);
        read.LoadSearchFromStr(text);
        // Loading, unlike saving, does change the name of the object.
        QCOMPARE(read.objectName(), u"SearchDlg12"_s);
        // The link to the data component is not restored in the second search, so its text lacks
        // that one line and must be identical in the rest, line breaks included.
        QCOMPARE(read.SaveSearchToStr(),
                 QString(text).replace(u"  SearchDialogData = FMenu.DadosConsultaDados\r\n"_s, QString()));
        QCOMPARE(read.searchCaption(), u"Clientes São Paulo"_s);
        QCOMPARE(read.windowState(), TQNSearchDialog::wsMaximized);
        QCOMPARE(read.FieldsSearchSQL().at(0).FieldSearchType, ftInteger);

        // An empty text clears the search and keeps its placement.
        read.setFormLeft(5);
        read.LoadSearchFromStr(QString());
        QVERIFY(read.SQLSearch().isEmpty() && read.FieldsSearchSQL().isEmpty() && read.ParamsSearchSQL().isEmpty());
        QCOMPARE(read.idSearchSQL(), 0);
        QCOMPARE(read.formLeft(), 5);
        // 800 is still the width from the first text.
        QCOMPARE(read.formWidth(), 800);

        // A property the search does not know makes the load throw, and the search stays empty.
        QVERIFY_THROWS_EXCEPTION(Exception,
                                 read.LoadSearchFromStr(u"object X: TQNSearchDialogEX\r\n  Nada = 1\r\nend"_s));
        QVERIFY(read.SQLSearch().isEmpty());
    }

    void blobField()
    {
        MemTable table;
        table.fieldDefs().add(u"OBJETO"_s, FieldType::Memo);
        table.createTable();
        table.open();
        // The record must be in insert state while the blob is written, and the post then stores
        // it. The second search reads from the same current record.
        table.append();
        TQNSearchDialogEX search;
        fill(search);
        search.SaveSearchToBlobField(table.fieldByName(u"OBJETO"));
        table.post();
        TQNSearchDialogEX read;
        read.LoadSearchFromBlobField(table.fieldByName(u"OBJETO"));
        QCOMPARE(read.SQLSearch(), search.SQLSearch());
        QCOMPARE(read.ParamsSearchSQL(), search.ParamsSearchSQL());
    }

    void variablesAndFields()
    {
        TQNSearchDialogEX search;
        // Three spellings of one name, to show which of them a call with X reaches.
        search.ParamsSearchSQL() = { { u":X"_s, ptsInteger, QString() },
                                     { u"X"_s, ptsString, QString() },
                                     { u"x"_s, ptsString, QString() } };
        // The leading colon is ignored but case counts: the first two get the number as the text
        // 42, and the lower-case x stays without a value.
        search.SetValueParamSearch(u"X"_s, 42);
        QCOMPARE(search.ParamsSearchSQL().at(0).ParamSearchValue, u"42"_s);
        QCOMPARE(search.ParamsSearchSQL().at(1).ParamSearchValue, u"42"_s);
        QCOMPARE(search.ParamsSearchSQL().at(2).ParamSearchValue, QString());

        MemTable table;
        table.fieldDefs().add(u"VARNAME"_s, FieldType::String, 50, true);
        table.fieldDefs().add(u"VARTYPE"_s, FieldType::String, 30, true);
        table.fieldDefs().add(u"VARVALUE"_s, FieldType::String, 100);
        table.createTable();
        // Seen from the search, Read copies its variables into the table and Write takes them back
        // from it. The table has been created but not opened by the test before this call.
        search.ReadParamsSearchSQL(table);
        QCOMPARE(table.recordCount(), 3);
        table.first();
        QCOMPARE(table.fieldByName(u"VARTYPE").asString(), u"Num.Inteiros"_s);
        table.edit();
        // Types are held in the table as display texts. One that is not known becomes ptsString on
        // the way back, so the first variable changes from ptsInteger.
        table.fieldByName(u"VARTYPE").setAsString(u"Desconhecido"_s);
        table.post();
        search.WriteParamsSearchSQL(table);
        QCOMPARE(search.ParamsSearchSQL().at(0), (TParamSearchSQL{ u":X"_s, ptsString, u"42"_s }));

        TFieldSearchSQL field;
        field.FieldSearchName = u"Nome"_s;
        search.FieldsSearchSQL() = { field };
        // Field names are found whatever their case, unlike the variable names above.
        QVERIFY(search.FindFieldSearchSQL(u"NOME"_s));
        QVERIFY(!search.FindFieldSearchSQL(u"ID"_s));
    }

    void runsThroughDataComponentAndView()
    {
        QStringList messages;
        QNMessageDlg::ScopedHandler answers([&](const QNMessageDlg::MessageRequest &request) {
            messages << request.text;
            return int(QNMessageDlg::mrOk);
        });
        TQNSearchDialogEX search;
        QString value = u"x"_s;
        QVERIFY(!search.ExecuteSearchDialog(value, false, u"ID"_s, tffNumericList));
        QVERIFY(!search.OpenSearchSQL(false));
        // Both calls fail for want of a data component, yet they give one message between them.
        QCOMPARE(messages, QStringList(u"Componente de Acesso ao Banco de Dados da Consulta não foi definido !"_s));

        TQNSearchDialogData data;
        search.setSearchDialogData(&data);
        // Held by reference in the view below, so setting it later turns the same view into one
        // that cancels.
        bool cancel = false;
        TQNSearchDialogEX::setSearchView([&](TQNSearchDialogEX &, bool &cancelled, bool, QString &chosen,
                                             TFieldFilterEditorEditListFormat format, const QString &field) {
            // The answer shows which field and format reached the view: ID with a numeric list
            // gives ID1, NOME with an alphanumeric list gives NOME'a'.
            chosen = field + (format == tffAlfaNumericList ? u"'a'"_s : u"1"_s);
            cancelled = cancel;
        });
        QVERIFY(search.ExecuteSearchDialog(value, false, u"ID"_s, tffNumericList));
        QCOMPARE(value, u"ID1"_s);

        // The edits' button: the value goes in unless OnProcessSelectData is done.
        TQNComboEdit edit;
        edit.setObjectName(u"edCliente"_s);
        TQNSearchProperties properties;
        properties.SearchFieldSelect = u"NOME"_s;
        edit.setSearchProperties(properties);
        QStringList events;
        // The star proves that the event's sender is the search and not the edit.
        edit.setOnBeforeExecuteSearch(
            [&](QObject *sender) { events << u"before"_s + (sender == &search ? u"*"_s : u""_s); });
        bool done = true;
        // Setting isDone to true tells the search that the handler has dealt with the value, and
        // the edit is then neither filled nor marked as modified.
        edit.setOnProcessSelectData([&](QObject *, const QString &field, const QString &chosen, bool &isDone) {
            events << field + u'=' + chosen;
            isDone = done;
        });
        search.EventoOnClickSearchData(&edit);
        QCOMPARE(edit.storedText(), QString());
        QVERIFY(!edit.isModified());
        done = false;
        search.EventoOnClickSearchData(&edit);
        // The edit's properties name the field but no format; the quotes show that the search
        // asked for an alphanumeric list.
        QCOMPARE(edit.storedText(), u"NOME'a'"_s);
        QVERIFY(edit.isModified());
        // Each click gives the same two events in the same order, whether or not the handler takes
        // the value.
        QCOMPARE(events, QStringList({ u"before*"_s, u"NOME=NOME'a'"_s, u"before*"_s, u"NOME=NOME'a'"_s }));
        cancel = true;
        QVERIFY(!search.ExecuteSearchDialog(value, false, u"ID"_s, tffNumericList));
        // The lambda refers to locals of this test, so it must not stay installed after the test
        // returns.
        TQNSearchDialogEX::setSearchView({});
    }
};

QTEST_MAIN(tst_QNSearchDialogEX)
#include "tst_qnsearchdialogex.moc"
