// Shows a banded grid with the selection column over a few addresses, some
// ticked, and the card view of the same records beside it: for looking at
// the views on a display (not a test).

#include "platform/data/DataSource.h"
#include "platform/data/MemTable.h"
#include "platform/ui/GridCardView.h"
#include "qn/controls/grids/QNcxGridDBBandedTableView.h"
#include "qn/utils/ProgramSetup.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QWidget>

// The table and its source are declared before the window, so they are destroyed after it and
// outlive the views that use them. Both views share one source and therefore one current record,
// while each is given its own ticks.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    ProgramSetup::Apply();
    MemTable table;
    table.fieldDefs().add(QStringLiteral("ID_ENDERECO"), FieldType::Integer);
    table.fieldDefs().add(QStringLiteral("DS_LOGRADOURO"), FieldType::String, 60);
    table.fieldDefs().add(QStringLiteral("NR_LOGRADOURO"), FieldType::String, 10);
    table.fieldDefs().add(QStringLiteral("BAIRRO"), FieldType::String, 40);
    table.fieldDefs().add(QStringLiteral("CEP"), FieldType::String, 9);
    table.createTable();
    table.open();
    const QStringList streets{ QStringLiteral("Rua das Palmeiras"), QStringLiteral("Avenida Brasil"),
                               QStringLiteral("Rua XV de Novembro"), QStringLiteral("Travessa São João"),
                               QStringLiteral("Rua Pará") };
    const QStringList districts{ QStringLiteral("Centro"), QStringLiteral("Jardim América"),
                                 QStringLiteral("Boa Vista") };
    // The remainders cycle through the lists starting at their second entry: record 1 gets
    // "Avenida Brasil", record 5 gets "Rua das Palmeiras".
    for (int i = 1; i <= 40; ++i) {
        table.append();
        table.fieldByName(u"ID_ENDERECO").setAsInteger(i);
        table.fieldByName(u"DS_LOGRADOURO").setAsString(streets[i % streets.size()]);
        table.fieldByName(u"NR_LOGRADOURO").setAsString(QString::number(100 + i * 7));
        table.fieldByName(u"BAIRRO").setAsString(districts[i % districts.size()]);
        // The second part is padded to three digits, so record 1 gives 80013-011 and record 40
        // gives 80520-440, each filling the nine characters of the field.
        table.fieldByName(u"CEP").setAsString(
            QStringLiteral("%1-%2").arg(80000 + i * 13).arg(i * 11 % 1000, 3, 10, QChar(u'0')));
        table.post();
    }
    // Appending leaves the last record current; the views should start from the first.
    table.first();
    table.fieldByName(u"DS_LOGRADOURO").setDisplayLabel(QStringLiteral("Logradouro"));
    table.fieldByName(u"BAIRRO").setDisplayLabel(QStringLiteral("Bairro"));
    DataSource source(&table);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Endereços"));
    auto *layout = new QHBoxLayout(&window);
    auto *grid = new TQNcxGridDBBandedTableView(&window);
    grid->setObjectName(QStringLiteral("grdEnderecos"));
    grid->setDataSource(&source);
    // AddBand returns the index that the column table below stores for each column.
    const int address = grid->AddBand(QStringLiteral("Endereço"));
    const int place = grid->AddBand(QStringLiteral("Localização"));
    // Created before the data columns and absent from the table below, since it shows ticks and no
    // field.
    grid->setColumnSelectedRecord(grid->CreateColumn());
    const struct
    {
        const char *field;
        const char *caption;
        int width;
        int band;
    } columns[] = { { "ID_ENDERECO", "Código", 60, address },
                    { "DS_LOGRADOURO", "Logradouro", 170, address },
                    { "NR_LOGRADOURO", "Número", 60, address },
                    { "BAIRRO", "Bairro", 120, place },
                    { "CEP", "CEP", 80, place } };
    for (const auto &c : columns) {
        TQNcxGridDBColumn *column = grid->CreateColumn();
        column->setFieldName(QString::fromLatin1(c.field));
        // The captions hold accented letters and need UTF-8; the field names are plain ASCII.
        column->setCaption(QString::fromUtf8(c.caption));
        column->setWidth(c.width);
        column->setBandIndex(c.band);
    }
    grid->setBandHeaders(true);
    grid->setKeyFieldNames(QStringLiteral("ID_ENDERECO"));
    // Toggling acts on the current record, so each id is located first. The key field is set
    // before, because ticks are kept by key.
    for (int id : { 2, 3, 5, 8 }) {
        table.locate(u"ID_ENDERECO", id);
        grid->ToggleCurrentRecord();
    }
    table.locate(u"ID_ENDERECO", 5);
    // Row 4 counts from zero and is record 5; column 2 is the street, after the ticks and the
    // code.
    grid->setCurrentIndex(grid->model()->index(4, 2));

    auto *cards = new GridCardView(&window);
    cards->setObjectName(QStringLiteral("cvEnderecos"));
    cards->setDataSource(&source);
    cards->setCardFields({ QStringLiteral("DS_LOGRADOURO"), QStringLiteral("BAIRRO"), QStringLiteral("CEP") });
    cards->setKeyFieldNames(QStringLiteral("ID_ENDERECO"));
    cards->setCardSize(QSize(225, 74));
    // These calls move the record the grid shows too, so record 5 is located once more afterwards.
    for (int id : { 2, 5 }) {
        table.locate(u"ID_ENDERECO", id);
        cards->toggleCurrentRecord();
    }
    table.locate(u"ID_ENDERECO", 5);

    // The widths are shared 3 to 2, roughly 780 and 520 of the 1300 pixels before margins.
    layout->addWidget(grid, 3);
    layout->addWidget(cards, 2);
    window.resize(1300, 600);
    window.show();
    return application.exec();
}
