// A form whose edits look records up in a database made from the creation
// scripts: a lookup combo listing its record details (the cities of one
// state and the one the address holds), opened, and a number edit whose
// details show the city of the typed code beside it. For looking at them on
// a display (not a test); "closed" leaves the list closed.

#include "qn/controls/edits/QNDBLookupComboBox.h"
#include "qn/controls/edits/QNDBNumber.h"
#include "qn/controls/edits/QNDBText.h"
#include "qn/controls/edits/QNSearchRecordDetailsQuery.h"

#include "support/ScreenTestContext.h"

#include "platform/data/FbTransaction.h"
#include "platform/data/QueryDataSet.h"
#include "qn/utils/ProgramSetup.h"

#include <QApplication>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Both edits take this path, so a statement passed here names its key as :CODCID whatever field
// the edit itself is bound to: the number edit is bound to IBGE and still uses it. Enabling comes
// last, once the parameter, the SQL and the data access are in place.
void setUpDetails(TQNSearchRecordDetails &details, TQNSearchRecordDetailsDB &db, const QStringList &sql)
{
    TParamRecordSQL &param = details.paramsRecordSQL().Add();
    param.setParamRecordName(u"CODCID"_s);
    details.setSql(sql);
    details.setSearchRecordDetailsDB(&db);
    details.setEnabled(true);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    ProgramSetup::Apply();
    ScreenTestContext db;
    const char *const cities[][3] = { { "3550308", "São Paulo", "SP" },      { "3548500", "Santos", "SP" },
                                      { "3509502", "Campinas", "SP" },       { "3552205", "Sorocaba", "SP" },
                                      { "3304557", "Rio de Janeiro", "RJ" }, { "4106902", "Curitiba", "PR" } };
    for (const auto &city : cities)
        db.run(u"INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA) VALUES ('%1', '%2', '%3')"_s.arg(
            QString::fromUtf8(city[0]), QString::fromUtf8(city[1]), QString::fromUtf8(city[2])));
    db.run(u"CREATE TABLE TESTE_ENDERECO (ID INTEGER NOT NULL PRIMARY KEY, CODCID VARCHAR(10), IBGE INTEGER)"_s);
    // The row mixes two cases: CODCID 4106902 is Curitiba, outside the state the combo lists, and
    // IBGE 3548500 is Santos.
    db.run(u"INSERT INTO TESTE_ENDERECO (ID, CODCID, IBGE) VALUES (1, '4106902', 3548500)"_s);

    QueryDataSet address;
    address.setTransaction(&db.context.transaction());
    address.setSql(u"SELECT ID, CODCID, IBGE FROM TESTE_ENDERECO"_s);
    address.setUpdateTable(u"TESTE_ENDERECO"_s);
    address.setKeyFields(u"ID"_s);
    address.open();
    address.fieldByName(u"CODCID").setDisplayLabel(u"Cidade"_s);
    address.fieldByName(u"IBGE").setDisplayLabel(u"Cód. IBGE"_s);
    DataSource addressSource(&address);

    // :UF is no parameter of the edits: it is declared here as a system variable, and the handler
    // answers SP without looking at the name asked for. A second variable would get SP too unless
    // the handler told them apart.
    TQNSearchRecordDetailsQuery access;
    access.setTransaction(&db.context.transaction());
    access.setVarSystem({ u"UF"_s });
    access.setOnReplaceVarSystem([](QObject *, QString &, QVariant &value) { value = u"SP"_s; });

    // Declared after the data source and the data access, so the form and the edits it owns are
    // destroyed before the objects they were given pointers to.
    QWidget form;
    form.setObjectName(u"FEndereco"_s);
    form.setWindowTitle(u"Endereço"_s);
    form.resize(420, 230);

    auto *cbCidade = new TQNDBLookupComboBox(&form);
    cbCidade->setObjectName(u"cbCidade"_s);
    cbCidade->setGeometry(110, 20, 220, 21);
    cbCidade->setLookupField(u"CODCID"_s);
    cbCidade->setLookupDisplay(u"DS_CIDADE"_s);
    // With UF = SP and CODCID = 4106902 the first condition brings São Paulo, Santos, Campinas and
    // Sorocaba, and the second adds Curitiba. Without the OR the address's own city would be
    // absent from the list; Rio de Janeiro matches neither.
    setUpDetails(*cbCidade->searchRecordDetails(), access,
                 { u"SELECT CODCID, DS_CIDADE FROM CIDADE"_s, u" WHERE SIGLA = :UF OR CODCID = :CODCID"_s,
                   u" ORDER BY DS_CIDADE"_s });
    cbCidade->setDataSource(&addressSource);
    cbCidade->setDataField(u"CODCID"_s);
    cbCidade->attachedLabel().setAttached(true);

    auto *edIbge = new TQNDBNumber(&form);
    edIbge->setObjectName(u"edIbge"_s);
    edIbge->setGeometry(110, 60, 100, 21);
    // The alias NOME is what the text box below names as its field; 3548500 gives "Santos - SP".
    setUpDetails(*edIbge->searchRecordDetails(), access,
                 { u"SELECT DS_CIDADE || ' - ' || SIGLA AS NOME FROM CIDADE WHERE CODCID = :CODCID"_s });
    edIbge->searchRecordDetails()->setValidateEditRecord(true);
    edIbge->setDataSource(&addressSource);
    edIbge->setDataField(u"IBGE"_s);
    edIbge->attachedLabel().setAttached(true);

    auto *txIbgeCidade = new TQNDBText(&form);
    txIbgeCidade->setObjectName(u"txIbgeCidade"_s);
    txIbgeCidade->setGeometry(220, 60, 180, 21);
    // No data source is set here: the field is looked for in the record details of the number
    // edit, not in the address row.
    txIbgeCidade->setLinkRecordDetails(edIbge);
    txIbgeCidade->setDataField(u"NOME"_s);

    form.show();
    if (argc > 1 && qstrcmp(argv[1], "closed") == 0)
        return application.exec();
    // The timer fires once exec() runs the event loop, when the form has been shown. The combo is
    // also the context object, so the call is dropped if the combo is gone by then.
    QTimer::singleShot(300, cbCidade, [cbCidade] {
        cbCidade->setFocus();
        cbCidade->showPopup();
    });
    return application.exec();
}
