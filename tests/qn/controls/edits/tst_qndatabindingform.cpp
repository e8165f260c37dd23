#include "DataEditFixture.h"
#include "ui_DataBindingForm.h"

#include "qn/controls/edits/QNDataBinding.h"

using namespace Qt::StringLiterals;

namespace {

// The message of what binding the form raises; empty when it binds.
QString bindError(QWidget &form, DataSource *source)
{
    try {
        TQNDataBinding::BindChildren(form, source);
    } catch (const Exception &error) {
        return error.message();
    }
    return {};
}

// The test form over the fixture's table, and a second query of that table
// not opened yet.
struct Form
{
    explicit Form(DataEditFixture &data)
    {
        ui.setupUi(&widget);
        closed.setTransaction(&data.db.context.transaction());
        closed.setSql(data.query.sql());
    }

    QWidget widget;
    Ui::DataBindingForm ui;
    QueryDataSet closed;
    DataSource closedSource{ &closed };
};

} // namespace

// A Designer form whose controls name their fields, bound in one call.
class tst_QNDataBindingForm : public QObject
{
    Q_OBJECT

private slots:
    void bindsEveryMarkedControlInOneCall()
    {
        DataEditFixture data;
        data.query.edit();
        data.query.fieldByName(u"TEXTO").setAsString(u"Entrega às quintas."_s);
        data.query.post();
        Form form(data);
        const Ui::DataBindingForm &ui = form.ui;
        TQNDataBinding::BindChildren(form.widget, &data.source);
        data.show(&form.widget);

        QCOMPARE(ui.edId->text(), u"1"_s);
        QCOMPARE(ui.edNome->text(), u"Ana"_s);
        QCOMPARE(ui.edQtd->text(), u"7"_s);
        QCOMPARE(ui.cbAtivo->currentText(), u"Não"_s); // FALSE shown as its item
        QCOMPARE(ui.edCpf->text(), u"12345678901"_s); // inside the group box
        QCOMPARE(ui.mmTexto->toPlainText(), u"Entrega às quintas."_s);

        retype(*ui.edNome, u"Bia"_s);
        QCOMPARE(data.query.state(), DataSetState::Edit);
        QVERIFY(ui.edId->isReadOnly()); // read-only in the form, so while editing too
        retype(*ui.edQtd, u"9"_s);
        ui.cbAtivo->setCurrentIndex(0);
        ui.mmTexto->setPlainText(u"Sextas."_s);
        QCOMPARE(data.stored(u"NOME || '|' || QTD || '|' || ATIVO || '|' || CAST(TEXTO AS VARCHAR(20))"_s).toString(),
                 u"Bia|9|TRUE|Sextas."_s);
    }

    // What the form makes read-only takes no typing whatever the dataset's
    // state: the key in insert and in edit, with autoEdit on or off.
    void formReadOnlyTakesNoTyping_data()
    {
        QTest::addColumn<DataSetState>("estado");
        QTest::addColumn<bool>("autoEdit");
        QTest::newRow("browse, autoEdit") << DataSetState::Browse << true;
        QTest::newRow("edit") << DataSetState::Edit << false;
        QTest::newRow("insert") << DataSetState::Insert << false;
        QTest::newRow("insert, autoEdit") << DataSetState::Insert << true;
    }

    void formReadOnlyTakesNoTyping()
    {
        QFETCH(DataSetState, estado);
        QFETCH(bool, autoEdit);
        DataEditFixture data;
        data.source.setAutoEdit(autoEdit);
        Form form(data);
        TQNDataBinding::BindChildren(form.widget, &data.source);
        data.show(&form.widget);
        if (estado == DataSetState::Edit)
            data.query.edit();
        else if (estado == DataSetState::Insert)
            data.query.append();
        QCOMPARE(data.query.state(), estado);

        QStringList digitaveis;
        for (QLineEdit *edit : { form.ui.edId, static_cast<QLineEdit *>(form.ui.edValor) }) {
            const QString antes = edit->text();
            edit->setFocus();
            QTest::keyClicks(edit, u"12"_s);
            QTest::keyClick(edit, Qt::Key_Delete);
            if (!edit->isReadOnly() || edit->text() != antes)
                digitaveis << edit->objectName();
        }
        QCOMPARE(digitaveis, QStringList());
        QVERIFY(!form.ui.edNome->isReadOnly()); // the others still take typing
    }

    void bindsBeforeTheQueryOpens()
    {
        DataEditFixture data;
        Form form(data);
        TQNDataBinding::BindChildren(form.widget, &form.closedSource);
        QVERIFY(!form.closed.isActive());
        QVERIFY(form.ui.edNome->text().isEmpty());
        form.closed.open();
        QCOMPARE(form.ui.edNome->text(), u"Ana"_s);
        QCOMPARE(form.ui.cbAtivo->currentText(), u"Não"_s);
    }

    // A field without a caption of its own takes the label the form shows
    // beside its control, opened or not yet: refusals name it so.
    void fieldsTakeTheFormsCaptions()
    {
        DataEditFixture data;
        Form form(data);
        TQNDataBinding::BindChildren(form.widget, &form.closedSource);
        form.closed.open();
        QCOMPARE(form.closed.fieldByName(u"NOME").displayLabel(), u"Nome"_s);
        QCOMPARE(form.closed.fieldByName(u"QTD").displayLabel(), u"Quantidade"_s);
        QCOMPARE(form.closed.fieldByName(u"CPF").displayLabel(), u"CPF"_s); // no label beside it

        data.query.fieldByName(u"ID").setDisplayLabel(u"Identificador"_s); // declared: kept
        Form opened(data);
        TQNDataBinding::BindChildren(opened.widget, &data.source);
        QCOMPARE(data.query.fieldByName(u"ID").displayLabel(), u"Identificador"_s);
        data.query.edit();
        try {
            data.query.fieldByName(u"NOME").setAsString(u"Ana 😀"_s);
            QFAIL("an emoji was stored");
        } catch (const Exception &refused) {
            QVERIFY2(refused.message().startsWith(u"O campo \"Nome\" não aceita"_s), qPrintable(refused.message()));
        }
        data.query.cancel();
    }

    // A typo in the form fails when it is bound, naming the control.
    void refusesWhatItCannotBind_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("queryOpen");
        QTest::addColumn<QString>("error");
        QTest::newRow("field the open query lacks")
            << u"edQtd"_s << u"QTDE"_s << true << u"edQtd: Field 'QTDE' not found"_s;
        QTest::newRow("field the query not yet opened lacks")
            << u"edCpf"_s << u"CNPJ"_s << false << u"edCpf: Field 'CNPJ' not found"_s;
        QTest::newRow("control that shows no field")
            << u"chkAtivo"_s << u"ATIVO"_s << true << u"chkAtivo: um QCheckBox não se liga ao campo 'ATIVO'"_s;
    }

    void refusesWhatItCannotBind()
    {
        QFETCH(QString, control);
        QFETCH(QString, field);
        QFETCH(bool, queryOpen);
        QFETCH(QString, error);
        DataEditFixture data;
        Form form(data);
        form.widget.findChild<QWidget *>(control)->setProperty(TQNDataBinding::DataFieldProperty, field);
        QCOMPARE(bindError(form.widget, queryOpen ? &data.source : &form.closedSource), error);
    }
};

QTEST_MAIN(tst_QNDataBindingForm)
#include "tst_qndatabindingform.moc"
