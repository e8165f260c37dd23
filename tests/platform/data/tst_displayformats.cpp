/*
 * Checks the text that stored values turn into, on MemTable fields, on a DataSetModel laid over
 * them and in the free function FormatDocumentText. The table tests define fields, call
 * createTable, open and append, set a value and then compare what the field or the model gives
 * back. Field definitions come with or without an origin of the form TABLE.COLUMN: with one, the
 * origin settles the look, and without one the name, type and scale do. Each test builds its own
 * table, so nothing carries over from one data row to the next.
 */
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/EditMask.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/MemTable.h"

#include <QTest>

using namespace Qt::StringLiterals;

// How grids, printouts and exports show numbers, dates and document numbers
// without a format of the screen's own.
class tst_DisplayFormats : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this function with numbersShowTheirDecimals by its _data suffix and runs that
    // test once for each row. These fields have no origin, so rows of equal scale can still differ
    // by name: VALOR and QT_PECAS both have scale 2, yet one pads its decimals and the other does
    // not.
    void numbersShowTheirDecimals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        // The text offered for editing: without a format it has no thousands separators and no
        // padding, so 5.482,97 is edited as 5482,97.
        QTest::addColumn<QString>("edited");
        QTest::newRow("money") << u"VALOR"_s << 2 << QString() << u"5482,97"_s << u"5.482,97"_s << u"5482,97"_s;
        QTest::newRow("whole money") << u"VL_TOTAL"_s << 2 << QString() << u"2190"_s << u"2.190,00"_s << u"2190"_s;
        QTest::newRow("zero") << u"PC_DESCONTO"_s << 2 << QString() << u"0"_s << u"0,00"_s << u"0"_s;
        QTest::newRow("negative") << u"SALDO"_s << 2 << QString() << u"-1234,5"_s << u"-1.234,50"_s << u"-1234,5"_s;
        // The scale sets the number of decimals here: 4749,75 at scale 3 is padded to 4.749,750.
        QTest::newRow("weight") << u"PESO_BRUTO"_s << 3 << QString() << u"4749,75"_s << u"4.749,750"_s << u"4749,75"_s;
        // Scale 0 also drops the grouping, so 1234 does not become 1.234.
        QTest::newRow("integer scale") << u"CODIGO"_s << 0 << QString() << u"1234"_s << u"1234"_s << u"1234"_s;
        // A count hides the decimals its scale allows: 2 at scale 2 stays 2, not 2,00.
        QTest::newRow("pieces") << u"QT_PECAS"_s << 2 << QString() << u"2"_s << u"2"_s << u"2"_s;
        // A quantity is grouped but not padded: 1500,5 at scale 3 gives 1.500,5 and not 1.500,500.
        QTest::newRow("quantity") << u"QUANT"_s << 3 << QString() << u"1500,5"_s << u"1.500,5"_s << u"1500,5"_s;
        QTest::newRow("transaction code") << u"CODTNS"_s << 4 << QString() << u"6101"_s << u"6101"_s << u"6101"_s;
        // A code keeps the decimals it has and gets no thousands separator, so 6101,01 is not
        // shown as 6.101,01.
        QTest::newRow("transaction sub-code")
            << u"CODTNS"_s << 4 << QString() << u"6101,01"_s << u"6101,01"_s << u"6101,01"_s;
        // Rates stop at two decimals even when the column stores four: 10 shows as 10,00, not
        // 10,0000.
        QTest::newRow("tax rate") << u"ALIQIPI"_s << 4 << QString() << u"10"_s << u"10,00"_s << u"10"_s;
        QTest::newRow("discount") << u"PC_DESCONTO"_s << 4 << QString() << u"2,5"_s << u"2,50"_s << u"2,5"_s;
        // The format is written with a point as its decimal sign while the output uses a comma.
        // One decimal makes 2,25 round up to 2,3, and a format set on the field reaches the edited
        // text too.
        QTest::newRow("own format") << u"VALOR"_s << 2 << u"0.0"_s << u"2,25"_s << u"2,3"_s << u"2,3"_s;
        // MoneyFormat overrides the scale of 4, giving two decimals, and its grouping also appears
        // in the edited text.
        QTest::newRow("money format") << u"VALOR"_s << 4 << MoneyFormat << u"1260,6"_s << u"1.260,60"_s
                                      << u"1.260,60"_s;
    }
    // Runs one row through a one-column table and compares the two texts a field offers, the one
    // for display and the one for editing.
    void numbersShowTheirDecimals()
    {
        QFETCH(QString, name);
        QFETCH(int, scale);
        QFETCH(QString, format);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, edited);
        MemTable table;
        table.fieldDefs().add(FieldDef{ name, FieldType::Numeric, 0, 15, scale });
        table.createTable();
        Field &valor = table.fieldByName(name);
        // The field already exists after createTable, so the format is set before the table opens
        // and has to survive open(). For most rows it is an empty string, which leaves the choice
        // to the defaults.
        valor.setDisplayFormat(format);
        table.open();
        table.append();
        valor.setAsString(stored);
        // The row has not been posted yet, so both texts come from the record still being
        // inserted.
        QCOMPARE(valor.displayText(), shown);
        QCOMPARE(valor.text(), edited);
        // The mask strips the vertical flags, so only the horizontal side is compared.
        QCOMPARE(valor.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    }

    // A column read from a table shows what its table's entry says, or its
    // type: its name is never read (a count, a rate or a code is one because
    // the table says so).
    void columnsWithAnOriginShowTheirFacts_data()
    {
        QTest::addColumn<QString>("origin");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("money") << u"PEDIDO.VL_TOTAL_BRUTO"_s << 2 << u"2190"_s << u"2.190,00"_s;
        QTest::newRow("a rate of two decimals") << u"PEDIDO_ITEM.PC_DESCONTO"_s << 2 << u"2,5"_s << u"2,50"_s;
        // With an origin this quantity is not grouped: 1500,5 stays 1500,5, while the QUANT column
        // without an origin in the test above shows 1.500,5.
        QTest::newRow("a quantity") << u"VDPEDIDOSPRO.QUANT"_s << 4 << u"1500,5"_s << u"1500,5"_s;
        QTest::newRow("a whole quantity") << u"PEDIDO_ITEM.QT_PRODUTO"_s << 2 << u"2"_s << u"2"_s;
        QTest::newRow("a transaction code") << u"VDPEDIDOS.CODTNS"_s << 4 << u"6101"_s << u"6101"_s;
        QTest::newRow("a rate of four decimals") << u"VDPEDIDOSPRO.ALIQIPI"_s << 4 << u"10"_s << u"10,00"_s;
        // Four decimals are stored but two are shown, so 100,1234 appears as 100,12. The stored
        // value is not what this row checks.
        QTest::newRow("a price of four decimals") << u"TBTABPRECPRO.PVENDA"_s << 4 << u"100,1234"_s << u"100,12"_s;
        // The same column name as the row before, but in another table, and here the four decimals
        // stay. This pair fails if the look is looked up by column name alone.
        QTest::newRow("an invoice's price") << u"FTNFSAIDAPRO.PVENDA"_s << 4 << u"1234,5678"_s << u"1.234,5678"_s;
        // QT_PECAS without an origin hides its decimals. With an origin that gives it no such
        // entry it falls back to its scale, so 2 becomes 2,00.
        QTest::newRow("a name like a count's") << u"OUTRA.QT_PECAS"_s << 2 << u"2"_s << u"2,00"_s;
        // Likewise 6101 is treated as a plain number of scale 4, grouped and padded to 6.101,0000.
        QTest::newRow("a name like a code's") << u"OUTRA.CODTNS"_s << 4 << u"6101"_s << u"6.101,0000"_s;
    }
    void columnsWithAnOriginShowTheirFacts()
    {
        QFETCH(QString, origin);
        QFETCH(int, scale);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        MemTable table;
        // Takes what follows the first dot, so PEDIDO.VL_TOTAL_BRUTO gives a field named
        // VL_TOTAL_BRUTO and the name always agrees with the origin.
        const QString name = origin.section(u'.', 1);
        table.fieldDefs().add(FieldDef{ name, FieldType::Numeric, 0, 15, scale, false, origin });
        table.createTable();
        table.open();
        table.append();
        Field &valor = table.fieldByName(name);
        valor.setAsString(stored);
        QCOMPARE(valor.displayText(), shown);
        // The list text must agree with the display text for numbers; masked text columns are
        // where the two part, as gridTextAndEditText shows.
        QCOMPARE(valor.listText(), shown);
    }

    // A timestamp shows a date and its time (the time left out at midnight)
    // unless its table says it holds a day, whatever a grid captions it.
    void timestampsByTheirColumn_data()
    {
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a moment") << u"ATENDIMENTO.DH_CONCLUSAO"_s << u"Dh.Conclusão"_s << QTime(10, 30)
                                  << u"01/07/2026 10:30:00"_s;
        // The caption speaks of an hour, yet a time of 00:00 is still left out.
        QTest::newRow("a moment at midnight")
            << u"ATENDIMENTO.DH_CONCLUSAO"_s << u"Hora"_s << QTime(0, 0) << u"01/07/2026"_s;
        QTest::newRow("a moment captioned as a date")
            << u"MENSAGEM.DH_MENSAGEM"_s << u"Data"_s << QTime(10, 30) << u"01/07/2026 10:30:00"_s;
        // The stored 10:30 is dropped because this column holds a day. The value has a time on
        // purpose, since midnight would hide it anyway.
        QTest::newRow("a day") << u"PEDIDO.DT_PEDIDO"_s << u"Emissão"_s << QTime(10, 30) << u"01/07/2026"_s;
        // With no origin there is nothing to say the column holds a day, and a caption that
        // mentions a date must not cut the time.
        QTest::newRow("an expression") << QString() << u"Data Última Compra"_s << QTime(10, 30)
                                       << u"01/07/2026 10:30:00"_s;
    }
    void timestampsByTheirColumn()
    {
        QFETCH(QString, origin);
        QFETCH(QString, caption);
        QFETCH(QTime, time);
        QFETCH(QString, shown);
        MemTable table;
        // The field is called DH in each row, so the name cannot be what makes the results differ.
        table.fieldDefs().add(FieldDef{ u"DH"_s, FieldType::DateTime, 0, 0, 0, false, origin });
        table.createTable();
        table.open();
        table.append();
        table.fieldByName(u"DH").setAsDateTime(QDateTime(QDate(2026, 7, 1), time));
        table.post();
        DataSource source(&table);
        DataSetModel model(&source);
        model.setColumns({ { u"DH"_s, caption } });
        // The model and the field must give the same text, although only the model was told the
        // caption.
        QCOMPARE(model.index(0, 0).data().toString(), shown);
        QCOMPARE(table.fieldByName(u"DH").displayText(), shown);
    }

    // Columns with no origin: document numbers guessed by name, phones all in
    // one layout, types, descriptions and keys never.
    void documentNumbersInTheirMasks_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("cep") << u"CEP"_s << u"89201000"_s << u"89201-000"_s;
        QTest::newRow("cep formatted already") << u"CEP"_s << u"89201-000"_s << u"89201-000"_s;
        // Seven digits do not fill the layout, so the value comes back as stored instead of half
        // formatted.
        QTest::newRow("cep short") << u"CEP"_s << u"8920100"_s << u"8920100"_s;
        QTest::newRow("cnpj") << u"CNPJ"_s << u"12345678000195"_s << u"12.345.678/0001-95"_s;
        // The number of digits picks the layout: eleven digits in a CGC field get the CPF layout,
        // fourteen in the CNPJ row get the longer one.
        QTest::newRow("cgc holding a cpf") << u"CGC"_s << u"52998224725"_s << u"529.982.247-25"_s;
        QTest::newRow("cpf of delivery") << u"CPF_ENTREGA"_s << u"52998224725"_s << u"529.982.247-25"_s;
        QTest::newRow("phone") << u"NR_TELEFONE"_s << u"4730000037"_s << u"(47)3000-0037"_s;
        QTest::newRow("mobile") << u"CELULAR"_s << u"47999990037"_s << u"(47)9999-90037"_s;
        // Phones are cut from the left, two digits, four digits and then the rest, so a short
        // number only shortens the last group: 113322110 gives (11)3322-110.
        QTest::newRow("nine digits") << u"FONE1"_s << u"113322110"_s << u"(11)3322-110"_s;
        QTest::newRow("phone formatted already") << u"FONE1"_s << u"(47)3000-0037"_s << u"(47)3000-0037"_s;
        QTest::newRow("phone type") << u"TP_TELEFONE"_s << u"COMERCIAL"_s << u"COMERCIAL"_s;
        // Ten digits that would fit the phone layout, left alone because the field is a key.
        QTest::newRow("phone key") << u"ID_TELEFONE"_s << u"4730000037"_s << u"4730000037"_s;
        QTest::newRow("description") << u"DS_TELEFONE"_s << u"4730000037"_s << u"4730000037"_s;
        QTest::newRow("not a document") << u"NUMERO_NOTA"_s << u"12345678"_s << u"12345678"_s;
        // CEP must stand as a word of its own in the name; eight digits under CEPO stay plain.
        QTest::newRow("a word containing one") << u"CEPO"_s << u"89201000"_s << u"89201000"_s;
    }
    void documentNumbersInTheirMasks()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        QCOMPARE(FormatDocumentText(field, value), shown);
    }

    // A column with an origin looks as its table says, in the list, the
    // display and the typing, whatever its name; one the table does not
    // know is shown as stored.
    void columnsLookAsTheirOriginSays_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("editMask");
        // The edit mask expected for each phone column below, taken from the shared constant so
        // that the rows follow it if it changes.
        const QString fone = MascaraTelefone.toString();
        QTest::newRow("phone") << u"NUMERO"_s << u"TELEFONE.NUMERO"_s << u"47999990037"_s << u"(47)9999-90037"_s
                               << fone;
        QTest::newRow("landline") << u"NUMERO"_s << u"TELEFONE.NUMERO"_s << u"4733221100"_s << u"(47)3322-1100"_s
                                  << fone;
        QTest::newRow("nine digits") << u"NR_TELEFONE"_s << u"TELEFONE.NUMERO"_s << u"113322110"_s << u"(11)3322-110"_s
                                     << fone;
        // The column sits in the phone table but holds a type, so it gets neither a layout nor an
        // edit mask.
        QTest::newRow("phone type") << u"TP_TELEFONE"_s << u"TELEFONE.TP_TELEFONE"_s << u"COMERCIAL"_s << u"COMERCIAL"_s
                                    << QString();
        QTest::newRow("old register's phone")
            << u"FONE1"_s << u"TBCLIENTESCONT.FONE1"_s << u"4730000037"_s << u"(47)3000-0037"_s << fone;
        QTest::newRow("cep") << u"CEP"_s << u"ENDERECO.CEP"_s << u"89201000"_s << u"89201-000"_s
                             << MascaraCep.toString();
        QTest::newRow("cnpj") << u"CNPJ"_s << u"CLIENTE.CNPJ"_s << u"12345678000195"_s << u"12.345.678/0001-95"_s
                              << u"99.999.999/9999-99;0;_"_s;
        // A value stored with its punctuation must not be punctuated twice, and asString still has
        // to return it with the literals.
        QTest::newRow("cnpj with its literals") << u"CNPJ"_s << u"CLIENTE.CNPJ"_s << u"12.345.678/0001-95"_s
                                                << u"12.345.678/0001-95"_s << u"99.999.999/9999-99;0;_"_s;
        // The name looks like a phone's, but a known origin without a presentation switches the
        // guess by name off.
        QTest::newRow("a column of no presentation")
            << u"FONE"_s << u"NOTA.FONE"_s << u"4730000037"_s << u"4730000037"_s << QString();
    }
    void columnsLookAsTheirOriginSays()
    {
        QFETCH(QString, name);
        QFETCH(QString, origin);
        QFETCH(QString, stored);
        QFETCH(QString, listed);
        QFETCH(QString, editMask);
        MemTable table;
        table.fieldDefs().add(FieldDef{ name, FieldType::String, 250, 0, 0, false, origin });
        table.createTable();
        table.open();
        table.append();
        Field &field = table.fieldByName(name);
        field.setAsString(stored);
        table.post();
        QCOMPARE(field.editMask(), editMask);
        QCOMPARE(field.listText(), listed);
        // The layout is for showing only: reading the field back gives exactly the text that was
        // set.
        QCOMPARE(field.asString(), stored);
        QCOMPARE(field.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    }

    // What the program sets after the table's presentation stays on every
    // reopen; what it left alone follows the column.
    void theProgramsOwnFormatWinsOnReopen()
    {
        MemTable table;
        table.fieldDefs().add(FieldDef{ u"NUMERO"_s, FieldType::String, 250, 0, 0, false, u"TELEFONE.NUMERO"_s });
        table.fieldDefs().add(FieldDef{ u"DT_NF_ULTIMA_VENDA"_s, FieldType::DateTime, 0, 0, 0, false,
                                        u"CLIENTERESUMO.DT_NF_ULTIMA_VENDA"_s });
        table.createTable();
        table.open();
        table.append();
        table.fieldByName(u"NUMERO").setAsString(u"4733221100"_s);
        // The time of 10:30 is there to prove that the column's own rule drops it, both before and
        // after the reopens.
        table.fieldByName(u"DT_NF_ULTIMA_VENDA").setAsDateTime(QDateTime(QDate(2026, 12, 3), QTime(10, 30)));
        table.post();
        Field &numero = table.fieldByName(u"NUMERO");
        Field &data = table.fieldByName(u"DT_NF_ULTIMA_VENDA");
        QCOMPARE(data.listText(), u"03/12/2026"_s);
        QCOMPARE(data.displayText(), u"03/12/2026"_s);
        // Replaces the phone layout in the list with ten plain digits. The edit mask is not
        // touched here, so it should remain the one the origin gives.
        numero.setDisplayFormat(u"0000000000;0"_s);
        numero.setAlignment(Qt::AlignRight);
        // Two rounds, because a setting could survive the first reopen and be overwritten by the
        // second.
        for (int aberturas = 0; aberturas < 2; ++aberturas) {
            table.close();
            table.open();
            // The texts are read from the current record, so the cursor is put on the row after
            // each reopen.
            table.first();
            QCOMPARE(numero.listText(), u"4733221100"_s);
            QCOMPARE(numero.editMask(), MascaraTelefone.toString());
            QCOMPARE(numero.alignment(), Qt::AlignRight);
            QCOMPARE(data.listText(), u"03/12/2026"_s);
        }
    }

    // Grids and exports show a field by its column's caption; bound edits
    // keep the stored text, so typing never stores a mask's literals.
    void gridTextAndEditText()
    {
        MemTable table;
        table.fieldDefs().add(u"CEP"_s, FieldType::String, 9);
        table.fieldDefs().add(u"DH"_s, FieldType::DateTime);
        table.createTable();
        table.open();
        table.append();
        table.fieldByName(u"CEP").setAsString(u"89201000"_s);
        table.fieldByName(u"DH").setAsDateTime(QDateTime(QDate(2026, 7, 1), QTime(0, 0)));
        table.post();
        // With no origin the display text stays as stored and only the list text gets the layout
        // guessed from the name.
        QCOMPARE(table.fieldByName(u"CEP").displayText(), u"89201000"_s);
        QCOMPARE(table.fieldByName(u"CEP").listText(), u"89201-000"_s);

        DataSource source(&table);
        DataSetModel model(&source);
        model.setColumns({ { u"CEP"_s, u"CEP"_s }, { u"DH"_s, u"Data Última Compra"_s } });
        QCOMPARE(model.index(0, 0).data().toString(), u"89201-000"_s);
        QCOMPARE(model.index(0, 1).data().toString(), u"01/07/2026"_s);
        // An editor bound to the model starts from the edit role. If that returned 89201-000,
        // saving it would write the dash into the field.
        QCOMPARE(model.index(0, 0).data(Qt::EditRole).toString(), u"89201000"_s);
    }

    // A grid's listed columns head it before its query first opens and while
    // it is closed again.
    void listedColumnsHeadAClosedDataSet()
    {
        // The table has no field definitions at this point, so the model has nothing but the
        // listed columns to build its headers from.
        MemTable table;
        DataSource source(&table);
        DataSetModel model(&source);
        // The second column has no caption, so its header is the field name until the field brings
        // a label of its own.
        model.setColumns({ { u"RAZSOC"_s, u"Razão Social"_s }, { u"VALOR"_s, {} } });
        QCOMPARE(model.columnCount(), 2);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), u"Razão Social"_s);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), u"VALOR"_s);
        QCOMPARE(model.rowCount(), 0);

        table.fieldDefs().add(u"RAZSOC"_s, FieldType::String, 40);
        table.fieldDefs().add(FieldDef{ u"VALOR"_s, FieldType::Numeric, 0, 15, 2 });
        table.createTable();
        // The label fills in for the missing caption, turning the header from VALOR to Valor once
        // the table opens.
        table.fieldByName(u"VALOR").setDisplayLabel(u"Valor"_s);
        table.open();
        table.append();
        table.fieldByName(u"VALOR").setAsString(u"576,6"_s);
        table.post();
        QCOMPARE(model.columnCount(), 2);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), u"Valor"_s);
        QCOMPARE(model.index(0, 1).data().toString(), u"576,60"_s);

        // Closing takes the rows away but not the columns. The header stays Valor rather than
        // going back to VALOR, because the field and its label outlive the close.
        table.close();
        QCOMPARE(model.columnCount(), 2);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), u"Razão Social"_s);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), u"Valor"_s);
    }
};

// Generates a main() with a QCoreApplication, so the test needs no display. The moc include below
// is required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(tst_DisplayFormats)
#include "tst_displayformats.moc"
