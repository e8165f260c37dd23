/*
 * Looks up a record by the value of an edit: a variable in the SQL takes the value, leaving the
 * edit opens the query, and linked boxes show the fields found. Most tests wire an edit with
 * setUp(), place it in the fixture's window with data.show(), then call retype() and move the
 * focus to data.other to run the lookup. With validation on, an empty result refuses the exit, and
 * a data-aware edit then keeps the value out of its dataset. The first two tests need no database.
 */
#include "DataEditFixture.h"
#include "ShownMessages.h"

#include "platform/data/MemTable.h"
#include "qn/controls/edits/QNComboBoxEdit.h"
#include "qn/controls/edits/QNDBComboBoxEdit.h"
#include "qn/controls/edits/QNDBEdit.h"
#include "qn/controls/edits/QNDBImage.h"
#include "qn/controls/edits/QNDBNumber.h"
#include "qn/controls/edits/QNDBText.h"
#include "qn/controls/edits/QNDateEdit.h"
#include "qn/controls/edits/QNNumber.h"
#include "qn/controls/edits/QNSearchRecordDetailsQuery.h"

#include <QBuffer>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

// Record details over TESTE_EDICAO: one variable of that name and kind.
void setUp(TQNSearchRecordDetails &details, TQNSearchRecordDetailsQuery &db, const QStringList &sql,
           const QString &variable, TParamTypeRecordSQL type)
{
    // The variable and the SQL are in place before the component is set and the details are
    // enabled, so nothing can start from half the settings.
    TParamRecordSQL &param = details.paramsRecordSQL().Add();
    param.setParamRecordName(variable);
    param.setParamRecordType(type);
    details.setSql(sql);
    details.setSearchRecordDetailsDB(&db);
    details.setEnabled(true);
}

// Asks the owner again on each call, so a test sees the dataset in use now. It is null until there
// is data access to make one, so only tests that have set a working component may use the result
// unchecked.
DataSet *recordOf(const TQNRecordDetailsOwner &owner)
{
    return owner.recordDetails()->datasetRecord();
}

// Binds a data-aware edit of one of the classes that hold record details.
void bind(QLineEdit &edit, DataSource &source, const QString &fieldName)
{
    // The data properties are called on the concrete classes, not through QLineEdit, hence the
    // generic lambda. A cast that does not match gives null and is skipped, so an edit of a class
    // not named here would stay unbound without any error.
    const auto bindAs = [&](auto *typed) {
        if (typed) {
            typed->setDataSource(&source);
            typed->setDataField(fieldName);
        }
    };
    bindAs(qobject_cast<TQNDBEdit *>(&edit));
    bindAs(qobject_cast<TQNDBNumber *>(&edit));
    bindAs(qobject_cast<TQNDBComboBoxEdit *>(&edit));
}

} // namespace

class tst_QNSearchRecordDetails : public QObject
{
    Q_OBJECT

private slots:
    void settingsWithoutDataAccess();
    void variablesThroughTheEditingTable();
    void plainNumberLooksUpAndRefuses();
    void dataAwareEditNeverWritesARefusedValue_data();
    void dataAwareEditNeverWritesARefusedValue();
    void substitutionAndSystemVariables();
    void boxesShowTheRecordFound();
};

void tst_QNSearchRecordDetails::settingsWithoutDataAccess()
{
    TQNEdit edit;
    TQNSearchRecordDetails &details = *edit.searchRecordDetails();
    QCOMPARE(edit.recordDetails()->objectName(), u"RecordDetails"_s);
    QCOMPARE(edit.property("SearchRecordDetails").value<TQNSearchRecordDetails *>(), &details);
    QCOMPARE(details.validateMessageOnError(), u"Registro não encontrado !"_s);

    details.SetOpenSQL(true); // disabled: stays off, nothing made
    QVERIFY(!details.openSQL());
    QVERIFY(!edit.recordDetails()->dataSourceRecord());

    details.setEnabled(true); // the data source, but no dataset without data access
    QCOMPARE(edit.recordDetails()->dataSourceRecord()->objectName(), u"RecordDataSource"_s);
    // Enabled but without data access, there is no dataset, and opening answers false instead of
    // throwing.
    QVERIFY(!details.GetDataSetRecord());
    QVERIFY(!details.OpenRecordSQL(false));
    TQNSearchRecordDetailsDB base; // the abstract component opens nothing
    details.setSearchRecordDetailsDB(&base);
    details.RefreshSQL();
    QVERIFY(!recordOf(edit));
    details.setValidateEditRecord(true);
    details.AcceptValue(u"123"_s); // nothing to validate against: accepted
}

void tst_QNSearchRecordDetails::variablesThroughTheEditingTable()
{
    TQNEdit edit;
    TQNSearchRecordDetails &details = *edit.searchRecordDetails();
    // A variable just added already has a default name, before anything is set on it.
    QCOMPARE(details.paramsRecordSQL().Add().paramRecordName(), u"ParamRecordName"_s);
    details.paramsRecordSQL().ParamRecordSQL(0).setParamRecordType(ptsDate);
    TParamRecordSQL &second = details.paramsRecordSQL().Add();
    second.SetDisplayName(u"IDS"_s);
    second.setParamRecordType(ptsSubst);
    second.setParamRecordValue(u"1,2"_s);

    MemTable table;
    // The three columns the variables travel through. They are all strings, so the kind is stored
    // as a word and has to be turned back when it is read.
    for (const char *name : { "VARNAME", "VARVALUE", "VARTYPE" })
        table.fieldDefs().add(QString::fromLatin1(name), FieldType::String, 50);
    table.createTable();
    // Read and Write are named from the table's side: this call fills the table from the
    // variables, one record each, and WriteParamsRecordSQL below takes them back from it.
    details.ReadParamsRecordSQL(table);
    QCOMPARE(table.recordCount(), 2);
    table.last();
    QCOMPARE(table.fieldByName(u"VARTYPE").asString(), u"Substituição"_s);

    table.first();
    table.edit();
    // The first variable was a date. A word that matches no kind exactly makes it a string rather
    // than failing or keeping the old kind.
    table.fieldByName(u"VARTYPE").setAsString(u"data"_s); // not the exact word
    table.post();
    details.WriteParamsRecordSQL(table);
    // The list is replaced, not added to; otherwise there would be four.
    QCOMPARE(details.paramsRecordSQL().Count(), 2);
    QCOMPARE(details.paramsRecordSQL().ParamRecordSQL(0).paramRecordType(), ptsString);
    // Names are found whatever their case: "ids" finds "IDS".
    const TParamRecordSQL *ids = details.paramsRecordSQL().Find(u"ids"_s);
    QVERIFY(ids);
    QCOMPARE(ids->paramRecordType(), ptsSubst);
    QCOMPARE(ids->paramRecordValue(), u"1,2"_s);
}

void tst_QNSearchRecordDetails::plainNumberLooksUpAndRefuses()
{
    ShownMessages shown;
    DataEditFixture data;
    TQNSearchRecordDetailsQuery db;
    // The lookup uses the fixture's transaction. db is declared after data, so it is destroyed
    // before the transaction it points to.
    db.setTransaction(&data.db.context.transaction());
    auto *edit = new TQNNumber;
    edit->setDecimalPlaces(0);
    TQNSearchRecordDetails &details = *edit->searchRecordDetails();
    // The variable may stand anywhere in SQL of several lines, and an empty last line does no
    // harm.
    setUp(details, db, { u"SELECT ID, NOME"_s, u"  FROM TESTE_EDICAO"_s, u" WHERE ID = :ID"_s, QString() }, u"ID"_s,
          ptsInteger);
    data.show(edit);
    QCOMPARE(recordOf(*edit)->objectName(), u"RecordDataSet"_s);
    QCOMPARE(edit->recordDetails()->dataSourceRecord()->dataSet(), recordOf(*edit));

    retype(*edit, u"1"_s);
    data.other->setFocus();
    QTRY_VERIFY(data.other->hasFocus());
    QVERIFY(details.openSQL());
    QCOMPARE(recordOf(*edit)->fieldByName(u"NOME").asString(), u"Ana"_s);

    details.setValidateEditRecord(true);
    // Made after the first exit, so it counts only those after validation was turned on.
    QSignalSpy exits(edit, &TQNCustomComboEdit::exited);
    retype(*edit, u"99"_s);
    data.other->setFocus();
    QTRY_COMPARE(shown.texts, QStringList{ u"Registro não encontrado !"_s });
    QVERIFY(edit->hasFocus());
    QCOMPARE(edit->text(), u"99"_s);
    QCOMPARE(exits.count(), 0);
    // The lookup did run: the dataset is there and holds no record, which is what refuses the
    // exit.
    QVERIFY(recordOf(*edit)->isEmpty());
}

void tst_QNSearchRecordDetails::dataAwareEditNeverWritesARefusedValue_data()
{
    QTest::addColumn<QLineEdit *>("edit");
    // The edits are made when the rows are built, and each goes to the window of its own run, so a
    // row's pointer serves one run only.
    QTest::newRow("TQNDBEdit") << static_cast<QLineEdit *>(new TQNDBEdit);
    QTest::newRow("TQNDBNumber") << static_cast<QLineEdit *>(new TQNDBNumber);
    QTest::newRow("TQNDBComboBoxEdit") << static_cast<QLineEdit *>(new TQNDBComboBoxEdit);
}

void tst_QNSearchRecordDetails::dataAwareEditNeverWritesARefusedValue()
{
    QFETCH(QLineEdit *, edit);
    ShownMessages shown;
    DataEditFixture data;
    data.db.run(u"INSERT INTO TESTE_EDICAO (ID, NOME) VALUES (7, 'Bia')"_s);
    TQNSearchRecordDetailsQuery db;
    db.setTransaction(&data.db.context.transaction());
    // Narrows the fixture's query to record 1, whose QTD is 7. Together with the record inserted
    // above, 7 leads to Bia and 1 to Ana.
    data.query.close();
    data.query.setSql(u"SELECT * FROM TESTE_EDICAO WHERE ID = 1"_s);
    data.query.open();
    data.show(edit); // the window owns it
    // A cast across from QLineEdit to the other base; in the reference form it throws if the class
    // holds no record details.
    auto &owner = dynamic_cast<TQNRecordDetailsOwner &>(*edit);
    QCOMPARE(edit->property("SearchRecordDetails").value<TQNSearchRecordDetails *>(), owner.searchRecordDetails());
    TQNSearchRecordDetails &details = *owner.searchRecordDetails();
    // The variable has the name of neither the column nor the bound field, so the value must come
    // from the edit and not from a match of names.
    setUp(details, db, { u"SELECT NOME FROM TESTE_EDICAO WHERE ID = :CODIGO"_s }, u"CODIGO"_s, ptsInteger);
    details.setValidateEditRecord(true);
    bind(*edit, data.source, u"QTD"_s);
    // Shown: the field's 7 is looked up, and again on every record change.
    QCOMPARE(recordOf(owner)->fieldByName(u"NOME").asString(), u"Bia"_s);
    // No key or focus change is involved here: setting the field to 1 finds Ana, and cancelling
    // brings back 7 and Bia.
    data.query.edit();
    data.query.fieldByName(u"QTD").setAsInteger(1);
    QCOMPARE(recordOf(owner)->fieldByName(u"NOME").asString(), u"Ana"_s);
    data.query.cancel();
    QCOMPARE(recordOf(owner)->fieldByName(u"NOME").asString(), u"Bia"_s);

    retype(*edit, u"99"_s);
    data.other->setFocus();
    QTRY_COMPARE(shown.texts, QStringList{ u"Registro não encontrado !"_s });
    QVERIFY(edit->hasFocus());
    // The field still has its old 7 after 99 was refused, so the lookup must come before the value
    // is written to the dataset.
    QCOMPARE(data.query.fieldByName(u"QTD").asInteger(), 7);
    // Saving refuses it too.
    QVERIFY(!QNExitCheck::CheckBeforePost(*data.window));
    QCOMPARE(data.query.fieldByName(u"QTD").asInteger(), 7);

    retype(*edit, u"1"_s);
    data.other->setFocus();
    QTRY_COMPARE(data.query.fieldByName(u"QTD").asInteger(), 1);
    QCOMPARE(recordOf(owner)->fieldByName(u"NOME").asString(), u"Ana"_s);
    // The fixture answers the new value as well, although the test itself calls no post.
    QCOMPARE(data.stored(u"QTD"_s).toInt(), 1);
}

void tst_QNSearchRecordDetails::substitutionAndSystemVariables()
{
    ShownMessages shown;
    DataEditFixture data;
    data.db.run(u"INSERT INTO TESTE_EDICAO (ID, NOME) VALUES (7, 'Bia')"_s);
    // The doubled quote is SQL for a single one, so the name stored is D'Ávila.
    data.db.run(u"INSERT INTO TESTE_EDICAO (ID, NOME) VALUES (8, 'D''Ávila')"_s);
    TQNSearchRecordDetailsQuery db;
    db.setTransaction(&data.db.context.transaction());
    // Only names listed here are asked of the callback below, which answers 7 for this one, the ID
    // to leave out.
    db.setVarSystem({ u"ID_EXCLUIDO"_s });
    db.setOnReplaceVarSystem([](QObject *, QString &name, QVariant &value) {
        if (name == u"ID_EXCLUIDO")
            value = 7;
    });
    auto *edit = new TQNComboBoxEdit;
    TQNSearchRecordDetails &details = *edit->searchRecordDetails();
    // The variable also stands in a comment, which must not disturb the real one. The lines must
    // stay apart too: joined into one, the comment would swallow the condition on ID.
    setUp(details, db,
          { u"SELECT COUNT(*) AS N FROM TESTE_EDICAO"_s, u" WHERE NOME IN (:NOMES) -- :NOMES"_s,
            u"   AND ID <> :ID_EXCLUIDO"_s },
          u"NOMES"_s, ptsSubst);
    data.show(edit);

    // The result is read straight after the focus moves, without polling, so the lookup must be
    // done within the focus change. The edit takes the focus first because the call before left it
    // on the other one.
    const auto count = [&](const QString &typed) {
        edit->setFocus();
        retype(*edit, typed);
        data.other->setFocus();
        return recordOf(*edit)->fieldByName(u"N").asInteger();
    };
    // Three names are listed and three records match, but ID 7 is excluded, which leaves Ana and
    // D'Ávila.
    QCOMPARE(count(u"'Ana','Bia','D''Ávila'"_s), 2); // Bia left out by the system variable
    QCOMPARE(count(u"'x') OR (1=1"_s), 0); // not a list: bound as one value
    // After the first quote they all come doubled, so the literal is never closed and this is no
    // list either. As one value it equals no name, hence 0.
    QCOMPARE(count(u"'x'') OR (''1''=''1"_s), 0);
    QVERIFY(shown.texts.isEmpty());
}

void tst_QNSearchRecordDetails::boxesShowTheRecordFound()
{
    ShownMessages shown;
    DataEditFixture data;
    // Width and height differ, so the size alone shows later that this picture came through.
    QImage photo(16, 12, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "JPEG");
    // The bytes go in as a hexadecimal blob literal, two digits for each byte.
    data.db.run(u"UPDATE TESTE_EDICAO SET FOTO = x'%1' WHERE ID = 1"_s.arg(QString::fromLatin1(jpeg.toHex())));
    TQNSearchRecordDetailsQuery db;
    db.setTransaction(&data.db.context.transaction());
    auto *edit = new TQNNumber;
    edit->setDecimalPlaces(0);
    setUp(*edit->searchRecordDetails(), db, { u"SELECT NOME, FOTO FROM TESTE_EDICAO WHERE ID = :ID"_s }, u"ID"_s,
          ptsInteger);
    auto *name = new TQNDBText;
    auto *picture = new TQNDBImage;
    data.layout->addWidget(name);
    data.layout->addWidget(picture);
    data.show(edit);
    // Set through the property by name, so the variant must hold the base class pointer; the type
    // is given because it would otherwise be deduced as TQNNumber.
    name->setProperty("LinkRecordDetails", QVariant::fromValue<TQNCustomComboEdit *>(edit));
    name->setDataField(u"NOME"_s);
    picture->setLinkRecordDetails(edit);
    picture->setDataField(u"FOTO"_s);
    // Linking alone gives both boxes the data source of the edit's record; the boxes are given
    // just a field name.
    QCOMPARE(name->dataSource(), edit->recordDetails()->dataSourceRecord());
    QCOMPARE(picture->dataSource(), edit->recordDetails()->dataSourceRecord());

    retype(*edit, u"1"_s);
    data.other->setFocus();
    QTRY_COMPARE(name->text(), u"Ana"_s);
    QCOMPARE(picture->picture().size(), QSize(16, 12));
    retype(*edit, u"2"_s);
    data.other->setFocus();
    // 2 finds no record. Validation is not turned on here, so the edit is left without a message
    // and both boxes go empty instead of keeping the last record.
    QTRY_COMPARE(name->text(), QString());
    QVERIFY(picture->picture().isNull());

    // An edit without record details leaves the data source alone.
    TQNDateEdit plain;
    name->setLinkRecordDetails(&plain);
    QCOMPARE(name->linkRecordDetails(), &plain);
    QCOMPARE(name->dataSource(), edit->recordDetails()->dataSourceRecord());
    // Linked back, so that deleting the edit meets two live links.
    name->setLinkRecordDetails(edit);
    // The linked edit gone: the link and the data source go.
    delete edit;
    // Both boxes outlive the edit, and a pointer kept here would lead to a deleted object. Neither
    // box was told by the test, so they must notice the deletion themselves.
    QCOMPARE(name->linkRecordDetails(), nullptr);
    QCOMPARE(name->dataSource(), nullptr);
    QCOMPARE(picture->dataSource(), nullptr);
    QVERIFY(shown.texts.isEmpty());
}

// Makes a program of its own, with its own QApplication.
QTEST_MAIN(tst_QNSearchRecordDetails)
#include "tst_qnsearchrecorddetails.moc"
