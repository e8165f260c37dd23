/*
 * Puts the data-aware edits on one form over one fixture record, checks what they show, and checks
 * that posting an impossible date throws and leaves the field alone. A second, table-driven test
 * builds one control per row through a function pointer and follows its attached label while the
 * field's display label and a form caption compete for it. Both tests set DataSource and DataField
 * by property name, so the binding code needs only a QWidget pointer. Each builds its own
 * DataEditFixture, so no fixture object is shared between them.
 */
#include "DataEditFixture.h"

#include "qn/controls/edits/QNComboBox.h"
#include "qn/controls/edits/QNDBComboBoxEdit.h"
#include "qn/controls/edits/QNDBDateEdit.h"
#include "qn/controls/edits/QNDBEdit.h"
#include "qn/controls/edits/QNDBImage.h"
#include "qn/controls/edits/QNDBLookupComboBox.h"
#include "qn/controls/edits/QNDBMemo.h"
#include "qn/controls/edits/QNDBNumber.h"
#include "qn/controls/edits/QNDBText.h"

#include <QBuffer>
#include <QFormLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

// A data-aware control in a window, and its attached label.
using MakeLabelled = std::pair<QWidget *, QNAttachedLabel *> (*)(QWidget *parent);

// Gives the test table one function per control type. The lambda captures nothing, so it converts
// to the plain function pointer that a MakeLabelled column holds, and the control is created only
// when its row runs.
template<typename Control>
MakeLabelled labelled()
{
    return [](QWidget *parent) -> std::pair<QWidget *, QNAttachedLabel *> {
        auto *control = new Control(parent);
        return { control, &control->attachedLabel() };
    };
}

} // namespace

// Every data-aware edit on one form over one record, the date edit holding
// an invalid date. QN_SHOWCASE_SECONDS keeps the form shown that long (for a
// screenshot under a virtual display).
class tst_QNDataEditsForm : public QObject
{
    Q_OBJECT

private slots:
    void everyEditOnOneRecord()
    {
        DataEditFixture data;
        // JPEG is lossy, so the check further down compares only the 64 by 48 size and not the
        // pixels.
        QImage photo(64, 48, QImage::Format_RGB32);
        photo.fill(QColor(200, 120, 40));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        photo.save(&buffer, "JPEG");
        data.query.edit();
        data.query.fieldByName(u"FOTO").setAsBytes(jpeg);
        data.query.fieldByName(u"TEXTO").setAsString(u"Cliente desde 2019.\nEntrega às quintas."_s);
        // Assigned as text with a decimal comma; with the display format set after the post, the
        // number edit shows 1.234.567,89.
        data.query.fieldByName(u"VALOR").setAsString(u"1234567,89"_s);
        data.query.post();
        data.query.fieldByName(u"VALOR").setDisplayFormat(u"#,##0.00"_s);
        data.query.fieldByName(u"NOME").setRequired(true);

        // Declared after data, so the form and the controls it owns are destroyed before the
        // source they are bound to.
        QWidget form;
        form.setWindowTitle(u"Edições ligadas a dados"_s);
        auto *layout = new QFormLayout(&form);
        // The controls are created without a parent; adding them to the form's layout makes the
        // form their owner.
        auto *nome = new TQNDBEdit;
        auto *valor = new TQNDBNumber;
        auto *data_ = new TQNDBDateEdit;
        auto *error = new QLabel;
        auto *cpf = new TQNDBText;
        auto *cidade = new TQNDBComboBoxEdit;
        auto *escolha = new TQNDBComboBox;
        auto *texto = new TQNDBMemo;
        auto *foto = new TQNDBImage;
        escolha->addItems({ u"Ana"_s, u"Bia"_s });
        cpf->setFormatType(tfCPF);
        cidade->setButtonVisible(true);
        foto->setFixedSize(96, 72);
        texto->setFixedHeight(60);
        error->setStyleSheet(u"color: red"_s);
        layout->addRow(u"TQNDBEdit"_s, nome);
        layout->addRow(u"TQNDBNumber"_s, valor);
        layout->addRow(u"TQNDBDateEdit"_s, data_);
        layout->addRow(QString(), error);
        layout->addRow(u"TQNDBText"_s, cpf);
        layout->addRow(u"TQNDBComboBoxEdit"_s, cidade);
        layout->addRow(u"TQNDBComboBox"_s, escolha);
        layout->addRow(u"TQNDBMemo"_s, texto);
        layout->addRow(u"TQNDBImage"_s, foto);
        // Three controls share NOME, so one record value feeds an edit, a combo edit and a combo
        // box at once.
        const QList<std::pair<QWidget *, QString>> bound
            = { { nome, u"NOME"_s },   { valor, u"VALOR"_s },  { data_, u"DT"_s },    { cpf, u"CPF"_s },
                { cidade, u"NOME"_s }, { escolha, u"NOME"_s }, { texto, u"TEXTO"_s }, { foto, u"FOTO"_s } };
        for (const auto &[widget, column] : bound) {
            widget->setProperty("DataSource", QVariant::fromValue(&data.source));
            widget->setProperty("DataField", column);
        }
        form.resize(460, 420);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form)); // a virtual display may have no window manager
        form.activateWindow();

        QCOMPARE(nome->text(), u"Ana"_s);
        QCOMPARE(valor->text(), u"1.234.567,89"_s);
        // The record holds the bare digits 12345678901; with tfCPF the text gains the dots and the
        // dash.
        QCOMPARE(cpf->text(), u"123.456.789-01"_s);
        QCOMPARE(foto->picture().size(), QSize(64, 48));
        QVERIFY(escolha->showsRequiredBar());

        // Reads as 31/02/2024, which has all its digits but is no date, so the post has to throw;
        // if it returns, QFAIL ends the test.
        retype(*data_, u"31022024"_s);
        try {
            data.query.post();
            QFAIL("an invalid date was posted");
        } catch (const Exception &refused) {
            error->setText(refused.message());
        }
        QVERIFY(!error->text().isEmpty());
        QCOMPARE(data.query.fieldByName(u"DT").asDateTime().date(), QDate(2024, 3, 15));

        // An unset, zero or non-numeric variable gives 0 and skips the wait.
        if (const int seconds = qEnvironmentVariableIntValue("QN_SHOWCASE_SECONDS"))
            QTest::qWait(seconds * 1000);
    }

    // The label set up while attached shows the field's display label, over
    // a caption of the form's own unless the control takes it only while
    // the caption is empty.
    void attachedCaptionFromTheField_data()
    {
        QTest::addColumn<MakeLabelled>("make");
        QTest::addColumn<QString>("column");
        // False marks the controls that take the display label only while the caption is empty:
        // once Outro is set, TQNDBMemo keeps Outro and TQNDBEdit goes back to Rótulo.
        QTest::addColumn<bool>("replacesFormCaption");
        QTest::newRow("TQNDBEdit") << labelled<TQNDBEdit>() << u"NOME"_s << true;
        QTest::newRow("TQNDBNumber") << labelled<TQNDBNumber>() << u"QTD"_s << true;
        QTest::newRow("TQNDBDateEdit") << labelled<TQNDBDateEdit>() << u"DT"_s << true;
        QTest::newRow("TQNDBComboBoxEdit") << labelled<TQNDBComboBoxEdit>() << u"NOME"_s << true;
        QTest::newRow("TQNDBComboBox") << labelled<TQNDBComboBox>() << u"NOME"_s << true;
        QTest::newRow("TQNDBLookupComboBox") << labelled<TQNDBLookupComboBox>() << u"NOME"_s << false;
        QTest::newRow("TQNDBMemo") << labelled<TQNDBMemo>() << u"TEXTO"_s << false;
    }

    void attachedCaptionFromTheField()
    {
        QFETCH(MakeLabelled, make);
        QFETCH(QString, column);
        QFETCH(bool, replacesFormCaption);
        DataEditFixture data;
        data.query.fieldByName(column).setDisplayLabel(u"Rótulo"_s);
        const auto [control, label] = make(data.window.get());
        data.show(control);
        control->setProperty("DataSource", QVariant::fromValue(&data.source));
        control->setProperty("DataField", column);
        label->setAttached(true);
        QVERIFY(label->label());
        QCOMPARE(label->label()->text(), u"Rótulo"_s);

        // Second round: the caption already holds the form's own text when the label is attached
        // again, which is where the two kinds of control part.
        label->setAttached(false);
        label->setCaption(QString());
        label->setCaption(u"Outro"_s); // from empty: not set by hand
        QVERIFY(!label->modified());
        label->setAttached(true);
        QCOMPARE(label->label()->text(), replacesFormCaption ? u"Rótulo"_s : u"Outro"_s);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the moc output has to be included here, after
// the class, for the test to link.
QTEST_MAIN(tst_QNDataEditsForm)
#include "tst_qndataeditsform.moc"
