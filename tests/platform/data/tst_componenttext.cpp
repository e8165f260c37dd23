/*
 * Checks the text form of components in both directions, and the defaults that a class adds or
 * leaves out. ReadComponentText turns text into a ComponentNode and WriteComponentText turns a
 * node back into text, so many tests run one after the other and expect the starting point again.
 * ComponentClass works on the properties between those steps: load fills in defaults after
 * reading, and store drops them before writing. Malformed text, wrong kinds and unknown properties
 * must raise an Exception, whose message is compared word for word.
 */
#include "platform/data/ComponentText.h"

#include "platform/Exception.h"

#include <QTest>

// Lets a test data column hold ComponentProperties, which loadRefuses fetches for each row. The
// macro specialises a Qt template, so it has to stay at global scope, outside the unnamed
// namespace below.
Q_DECLARE_METATYPE(ComponentProperties)

namespace {

using Kind = ComponentValue::Kind;

// Lines as Delphi writes them: CR LF after each, the last included.
QString text(std::initializer_list<const char *> lines)
{
    QString result;
    for (const char *line : lines)
        result += QString::fromUtf8(line) + QStringLiteral("\r\n");
    return result;
}

// Makes a value of kind String. It is not interchangeable with ident below: the two print
// differently, quoted or bare, and loadRefuses expects an identifier to be rejected where a text
// is declared.
ComponentValue str(const char *text)
{
    return ComponentValue::fromString(QString::fromUtf8(text));
}

ComponentValue ident(const char *name)
{
    return ComponentValue::fromIdentifier(QString::fromUtf8(name));
}

// Returns the message of the Exception raised by reading, or an empty string when the reading
// succeeds. A malformed input that is wrongly accepted therefore shows up as a mismatch against
// the expected message. An exception of another type is not caught here.
QString readError(const QString &input)
{
    try {
        ReadComponentText(input);
    } catch (const Exception &e) {
        return e.message();
    }
    return QString();
}

// A list of values: a collection whose items have a default text.
const ComponentClass listValueClass(QStringLiteral("TListValue"),
                                    {
                                        { QStringLiteral("ListValueName"), Kind::String, str("") },
                                        { QStringLiteral("ListValueValue"), Kind::String, str("") },
                                    });

// IDList and ListValues are declared without a default. For IDList this means that load leaves it
// absent when the text lacks it, and store writes it even when it is 0. ListValues also points to
// listValueClass, which describes its items, so that object must stay alive as long as this one is
// used and is defined first.
const ComponentClass listValuesClass(QStringLiteral("TQNListValuesDialog"),
                                     {
                                         { QStringLiteral("IDList"), Kind::Integer },
                                         { QStringLiteral("ListCaption"), Kind::String, str("") },
                                         { QStringLiteral("ListName"), Kind::String, str("") },
                                         { QStringLiteral("ListValues"), Kind::Collection, std::nullopt,
                                           &listValueClass },
                                     });

// Every property here has a default, so loading any valid subset yields the full set.
// ColorItemHighlight is declared as an identifier yet has an integer default, because a colour may
// be given by name or by number.
const ComponentClass panelClass(
    QStringLiteral("TQNDBSortPanel"),
    {
        { QStringLiteral("Width"), Kind::Integer, ComponentValue::fromInteger(150) },
        { QStringLiteral("Zoom"), Kind::Float, ComponentValue::fromFloat(1) },
        { QStringLiteral("ColorItemHighlight"), Kind::Identifier, ComponentValue::fromInteger(16704980) },
        { QStringLiteral("ColorItemHighlightText"), Kind::Identifier, ident("clNavy") },
        { QStringLiteral("ItemsSort.Strings"), Kind::StringList, ComponentValue::fromStringList({}) },
        { QStringLiteral("CaptionPanel"), Kind::String, str("Ordenação") },
        { QStringLiteral("CaptionFont.Style"), Kind::Set, ComponentValue::fromSet({}) },
        { QStringLiteral("Visible"), Kind::Boolean, ComponentValue::fromBool(true) },
    });

} // namespace

class tst_ComponentText : public QObject
{
    Q_OBJECT

private slots:
    // The inputs are already in the exact form the writer produces, because roundTrip compares its
    // output with them character by character. Text that can be read but is laid out differently
    // belongs in readsValues instead.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("input");

        // The codes after # are UTF-16 units, not whole characters: #55357#56832 is 0xD83D
        // followed by 0xDE00, the surrogate pair of a single character. The pair must come back as
        // two codes in the same order.
        QTest::newRow("list of values") << text({
            "object ListValuesDlg12: TQNListValuesDialog",
            "  IDList = 12",
            "  ListCaption = 'Cidades de S'#227'o Paulo'",
            "  ListName = 'CIDADES'",
            "  ListValues = <",
            "    item",
            "      ListValueName = 'S'#227'o Paulo'",
            "      ListValueValue = 'SP'",
            "    end",
            "    item",
            "      ListValueName = 'Cliente'#39's'",
            "      ListValueValue = '1'#55357#56832",
            "    end>",
            "end",
        });
        // Long texts break after 64 characters, with a coded character counting as one. The first
        // piece of SearchCaption has 56 characters, then #237, then 7 more, which makes 64. Inside
        // a list of lines a broken text starts after a line holding only indentation, and those
        // trailing spaces are part of the expected output. The nested Fields collection also ends
        // with an item that has no properties, which must not vanish.
        QTest::newRow("search with lines and nested collections") << text({
            "object SearchDlg7: TQNSearchDialogEX",
            "  DestroyFormOnClose = True",
            "  FormHeight = 485",
            "  IDSearchSQL = 7",
            "  Position = poScreenCenter",
            "  SearchCaption = ",
            "    'Consulta de clientes ativos com pedidos em aberto no per'#237'odo de ' +",
            "    'vendas'",
            "  SearchDesigner = FMain.QNSearchDesigner1",
            "  WindowState = wsNormal",
            "  FieldsFilterSearchSQL = <",
            "    item",
            "      FieldName = 'ID_PESSOA'",
            "      SubSelect.Strings = (",
            "        'SELECT NOME FROM PESSOA'",
            "        'WHERE ID = 1')",
            "      SearchProperties.FieldTypeEditor = tfeFormSearchData",
            "      Options = [foVisible, foSort]",
            "      Fields = <",
            "        item",
            "          Name = 'A'",
            "        end",
            "        item",
            "        end>",
            "    end>",
            "  FieldsSearchSQL = <>",
            "  SQLSearch.Strings = (",
            "    'SELECT P.ID_PESSOA, P.NOME'",
            "    ",
            "      'SELECT P.ID_PESSOA, P.NOME, P.CPF_CNPJ FROM PESSOA P WHERE P.NOM' +",
            "      'E LIKE '#39'%'#39' || :NOME || '#39'%'#39' AND P.STATUS = '#39'A'#39",
            "    '')",
            "end",
        });
        // The dotted names are single property names, not nested objects. An empty collection and
        // an empty set keep their own brackets, so each reads back as the kind it was.
        QTest::newRow("sub-object properties, colours, sets") << text({
            "object QNDBSortPanel1: TQNDBSortPanel",
            "  Left = -8",
            "  ParentColor = False",
            "  FilterPanel = QNDBFilterPanel1",
            "  FieldsSort = <>",
            "  ColorItemHighlight = 16704980",
            "  ColorItemHighlightText = clNavy",
            "  ItemsSort.Strings = (",
            "    'DH_INICIO;True;Descending'",
            "    'ID_PESSOA;False;Ascending')",
            "  CaptionPanel = 'Ordena'#231#227'o'",
            "  CaptionFont.Charset = DEFAULT_CHARSET",
            "  CaptionFont.Height = -11",
            "  CaptionFont.Name = 'Tahoma'",
            "  CaptionFont.Style = [fsBold]",
            "  Style = []",
            "end",
        });
        // The root object has a class but no name, so its line has no colon. Binary data of 3
        // bytes stays on the property's line, while the 34 bytes of Picture.Data are split into 32
        // on the first line and 2 on the next. Child objects follow all the properties of their
        // parent.
        QTest::newRow("children, floats, binary, control characters") << text({
            "object TConfigFilter",
            "  Ratio = 1.500000000000000000",
            "  Third = -0.333333333333333300",
            "  Size = 1899.708333333333000000",
            "  Zero = 0.000000000000000000",
            "  Tiny = 0.000000000000000001",
            "  Glyph.Data = {0A0BFF}",
            "  Picture.Data = {",
            "    000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F",
            "    2021}",
            "  Hint = ",
            "    'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'#13#10 +",
            "    'y'",
            "  Tab = #9'a'",
            "  object Label1: TLabel",
            "    Caption = 'x'",
            "    object Panel1: TPanel",
            "    end",
            "  end",
            "  object Label2: TLabel",
            "  end",
            "end",
        });
    }

    void roundTrip()
    {
        QFETCH(QString, input);
        QCOMPARE(WriteComponentText(ReadComponentText(input)), input);
    }

    void readsValues()
    {
        // The spellings here are looser than the written form: keywords in other cases, a space
        // before the colon, a doubled apostrophe, an exponent, uneven spacing in the set and
        // lower-case hexadecimal. The final replace also leaves bare LF line ends, so the reader
        // must not depend on CR LF. The CR LF inside SearchCaption is written as codes and is not
        // touched by that replace.
        const ComponentNode node = ReadComponentText(text({
                                                              "OBJECT SearchDlg7 : TQNSearchDialogEX",
                                                              "  IDSearchSQL = 7",
                                                              "  DestroyFormOnClose = true",
                                                              "  SearchCaption = 'Cliente''s'#13#10'S'#227'o' +",
                                                              "     ' Paulo'",
                                                              "  SearchDesigner = FMain.QNSearchDesigner1",
                                                              "  Ratio = 1.5e2",
                                                              "  Style = [ fsBold ,fsItalic ]",
                                                              "  SQLSearch.Strings = (",
                                                              "    'SELECT *'",
                                                              "    ''",
                                                              "    'FROM ' + 'PESSOA')",
                                                              "  Data = {",
                                                              "    0a 0B",
                                                              "    FF}",
                                                              "  Fields = <",
                                                              "    item",
                                                              "      Lines.Strings = ('a')",
                                                              "      Sub = <",
                                                              "        item",
                                                              "          Name = 'N'",
                                                              "        end>",
                                                              "    end>",
                                                              "  object Child: TLabel",
                                                              "    Caption = 'x'",
                                                              "  end",
                                                              "End",
                                                          })
                                                         .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

        QCOMPARE(node.name, QStringLiteral("SearchDlg7"));
        QCOMPARE(node.className, QStringLiteral("TQNSearchDialogEX"));
        const ComponentProperties &p = node.properties;
        // Nine counts only the properties of the root. The Caption of Child belongs to the child
        // node, and the contents of Fields count as one collection.
        QCOMPARE(p.size(), qsizetype(9));
        QCOMPARE(p.find(u"IDSearchSQL")->toInteger(), qint64(7));
        // The name is looked up in lower case although the text has DestroyFormOnClose, so lookup
        // must ignore case.
        QCOMPARE(p.find(u"destroyformonclose")->toBool(), true);
        // Traced through the reader: 'Cliente''s' gives Cliente's, #13#10 gives the line break,
        // 'S'#227'o' gives São, and the piece after + adds Paulo with its leading space.
        QCOMPARE(p.find(u"SearchCaption")->toString(), QStringLiteral("Cliente's\r\nSão Paulo"));
        QCOMPARE(*p.find(u"SearchDesigner"), ident("FMain.QNSearchDesigner1"));
        QCOMPARE(p.find(u"Ratio")->toFloat(), 150.0);
        QCOMPARE(*p.find(u"Style"), ComponentValue::fromSet({ QStringLiteral("fsBold"), QStringLiteral("fsItalic") }));
        // The + joins 'FROM ' and 'PESSOA' into one entry, so the list has three lines, not four.
        // The empty text in the middle is a line of its own and must be kept.
        QCOMPARE(
            *p.find(u"SQLSearch.Strings"),
            ComponentValue::fromStringList({ QStringLiteral("SELECT *"), QString(), QStringLiteral("FROM PESSOA") }));
        QCOMPARE(p.find(u"Data")->toBinary(), QByteArray::fromHex("0a0bff"));
        const ComponentProperties item = p.find(u"Fields")->toCollection().value(0);
        QCOMPARE(*item.find(u"Lines.Strings"), ComponentValue::fromStringList({ QStringLiteral("a") }));
        const ComponentProperties subItem{ { QStringLiteral("Name"), str("N") } };
        QCOMPARE(item.find(u"Sub")->toCollection(), QList<ComponentProperties>{ subItem });
        QCOMPARE(node.children.size(), qsizetype(1));
        QCOMPARE(node.children[0].name, QStringLiteral("Child"));
        // An absent name gives a result that tests as false. The lines above dereference the
        // result without checking, which holds only because the input contains each of those
        // names.
        QVERIFY(!p.find(u"Missing"));
    }

    // Each written column is what follows the equals sign. Up to 64 characters stay on that line;
    // a longer text starts on a new line with two more spaces of indentation, and each piece but
    // the last ends in " +".
    void writesStringsAsDelphi_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("written");

        const QString x64(64, u'x');
        QTest::newRow("empty") << QString() << QStringLiteral("''");
        // The apostrophe and the á are both written as codes, side by side without quotes between
        // them: 'd', then #39#225, then 'gua'.
        QTest::newRow("apostrophe") << QStringLiteral("d'água") << QStringLiteral("'d'#39#225'gua'");
        QTest::newRow("only apostrophes") << QStringLiteral("''") << QStringLiteral("#39#39");
        QTest::newRow("control character first") << QStringLiteral("\tA") << QStringLiteral("#9'A'");
        QTest::newRow("64 characters on one line") << x64 << u'\'' + x64 + u'\'';
        QTest::newRow("65 characters split")
            << x64 + u'y' << QStringLiteral("\r\n    '") + x64 + QStringLiteral("' +\r\n    'y'");
        // 63 letters and the ç make 64, so the break comes after #231 and the y moves to the next
        // line.
        QTest::newRow("split after a coded character")
            << QString(63, u'x') + QStringLiteral("çy")
            << QStringLiteral("\r\n    '") + QString(63, u'x') + QStringLiteral("'#231 +\r\n    'y'");
        // The limit counts characters of the value, not of the written line: 64 codes of four
        // characters each take 256 columns before the break, and the 65th goes to the next line.
        QTest::newRow("coded characters only")
            << QString(65, QChar(0xE9))
            << QStringLiteral("\r\n    ") + QStringLiteral("#233").repeated(64) + QStringLiteral(" +\r\n    #233");
    }

    void writesStringsAsDelphi()
    {
        QFETCH(QString, value);
        QFETCH(QString, written);
        // The value is wrapped in the smallest possible object, so the expected text is fixed
        // except for the property. The same text is then read back, which checks that the
        // splitting and the codes lose nothing.
        const ComponentNode node{
            QStringLiteral("A"), QStringLiteral("T"), { { QStringLiteral("P"), ComponentValue::fromString(value) } }, {}
        };
        const QString expected = QStringLiteral("object A: T\r\n  P = ") + written + QStringLiteral("\r\nend\r\n");
        QCOMPARE(WriteComponentText(node), expected);
        QCOMPARE(ReadComponentText(expected), node);
    }

    // Floats read back exactly; Delphi's 18-decimal form stays where it is exact.
    void floatsReadBackExactly_data()
    {
        // 0.1 + 0.2 and 1899.7083333333333 need 17 significant digits to give the same double
        // again; with fewer, the first would read back as 0.3. With 18 decimals 1e-300 would be
        // written as zero, so it needs the exponent form.
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("written");
        QTest::newRow("fixed form") << 1.5 << "1.500000000000000000";
        QTest::newRow("sum of tenths") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("seventeen digits") << 1899.7083333333333 << "1899.7083333333333";
        QTest::newRow("tiny") << 1e-300 << "1e-300";
        QTest::newRow("negative") << -0.1 - 0.2 << "-0.30000000000000004";
    }
    void floatsReadBackExactly()
    {
        QFETCH(double, value);
        QFETCH(QString, written);
        ComponentNode node;
        node.className = QStringLiteral("TConfigFilter");
        node.properties.set(QStringLiteral("Ratio"), ComponentValue::fromFloat(value));
        const QString out = WriteComponentText(node);
        // The pointer from qPrintable refers to a temporary that lives until the end of the full
        // expression, long enough for text to copy it. Storing that pointer in a variable first
        // would leave it dangling.
        QCOMPARE(out, text({ "object TConfigFilter", qPrintable(QStringLiteral("  Ratio = ") + written), "end" }));
        // The value is copied out before the temporary node is destroyed at the end of this
        // statement, so read must not become a pointer or reference into it.
        const ComponentValue read = *ReadComponentText(out).properties.find(u"ratio");
        QCOMPARE(read.kind(), Kind::Float);
        QCOMPARE(read.toFloat(), value);
    }

    // Many properties (indexed by name past a few): later ones replace earlier
    // ones of the same name in place, whatever the case.
    void manyProperties()
    {
        // Builds P0 to P39999, then p7 again and NEW. The second p7 replaces P7 instead of adding
        // an entry, so the total is 40000 + 1 = 40001.
        QString input = QStringLiteral("object TBig\r\n");
        for (int i = 0; i < 40000; ++i)
            input += QStringLiteral("  P%1 = %1\r\n").arg(i);
        input += QStringLiteral("  p7 = 'sete'\r\n  NEW = 1\r\nend\r\n");
        const ComponentNode node = ReadComponentText(input);
        QCOMPARE(node.properties.size(), 40001);
        QCOMPARE(node.properties.find(u"P7")->toString(), QStringLiteral("sete"));
        QCOMPARE(node.properties.find(u"p39999")->toInteger(), 39999);
        // The replaced property keeps both its eighth place and its first spelling, P7, although
        // the later line wrote p7 with a value of another kind. NEW, which is really new, goes to
        // the end.
        QCOMPARE((node.properties.begin() + 7)->name, QStringLiteral("P7"));
        QCOMPARE((node.properties.end() - 1)->name, QStringLiteral("NEW"));
        QVERIFY(!node.properties.find(u"P40000"));
    }

    void malformedText_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("message");

        QTest::newRow("empty") << QString() << "Unexpected end of text on line 1";
        QTest::newRow("not an object") << "obj A: T\nend"
                                       << "'object' expected on line 1";
        QTest::newRow("no class") << "object A: 12\nend"
                                  << "Identifier expected on line 1";
        QTest::newRow("no equals sign") << "object A: T\n  Left 1\nend"
                                        << "'=' expected on line 2";
        QTest::newRow("no end") << "object A: T\n  Left = 1\n"
                                << "Unexpected end of text on line 3";
        QTest::newRow("unterminated text") << "object A: T\n  Caption = 'abc\nend"
                                           << "Invalid string constant on line 2";
        QTest::newRow("bad character code") << "object A: T\n  Caption = #x\nend"
                                            << "Invalid string constant on line 2";
        // 65536 is one more than 65535, the largest value that a UTF-16 unit can hold.
        QTest::newRow("character code too big") << "object A: T\n  Caption = #65536\nend"
                                                << "Invalid string constant on line 2";
        QTest::newRow("continuation without text") << "object A: T\n  Caption = 'a' +\n    12\nend"
                                                   << "String expected on line 3";
        QTest::newRow("unknown value") << "object A: T\n  Left = @\nend"
                                       << "Invalid property value on line 2";
        QTest::newRow("number with letters") << "object A: T\n  Left = 12px\nend"
                                             << "Invalid numeric value on line 2";
        // Twenty nines exceed the largest 64-bit signed integer, 9223372036854775807, so the
        // number must be refused rather than wrapped or cut.
        QTest::newRow("number too big") << "object A: T\n  Left = 99999999999999999999\nend"
                                        << "Invalid numeric value on line 2";
        QTest::newRow("lone minus") << "object A: T\n  Left = -\nend"
                                    << "Invalid numeric value on line 2";
        QTest::newRow("set without comma") << "object A: T\n  Style = [fsBold fsItalic]\nend"
                                           << "',' expected on line 2";
        QTest::newRow("identifier in lines") << "object A: T\n  Lines.Strings = (\n    abc)\nend"
                                             << "String expected on line 3";
        QTest::newRow("unclosed lines") << "object A: T\n  Lines.Strings = (\n    'a'\n"
                                        << "Unexpected end of text on line 4";
        QTest::newRow("item keyword missing") << "object A: T\n  Items = <\n    A = 1>\nend"
                                              << "'item' expected on line 3";
        QTest::newRow("unclosed item") << "object A: T\n  Items = <\n    item\n      A = 1\n"
                                       << "Unexpected end of text on line 5";
        // Three hexadecimal digits make one byte and a half, and the leftover digit is an error.
        QTest::newRow("odd binary") << "object A: T\n  Data = {ABC}\nend"
                                    << "Invalid binary value on line 2";
        QTest::newRow("not hexadecimal") << "object A: T\n  Data = {XY}\nend"
                                         << "Invalid binary value on line 2";
        QTest::newRow("second object") << "object A: T\nend\nobject B: T\nend"
                                       << "End of text expected on line 3";
        // Once a child object has appeared, only further children or the end may follow, so a
        // property there is reported as a missing 'object'.
        QTest::newRow("property after child") << "object A: T\n  object B: T\n  end\n  Left = 1\nend"
                                              << "'object' expected on line 4";
        QTest::newRow("deep nesting") << QStringLiteral("object A: T\n") + QStringLiteral("P = <item ").repeated(200)
                                      << "Nesting too deep on line 2";
    }

    void malformedText()
    {
        QFETCH(QString, input);
        QFETCH(QString, message);
        QCOMPARE(readError(input), message);
    }

    // Accessors do not convert between kinds: the text "12" is not an integer, and an integer is
    // not a text. The two exceptions accepted here are an integer read as a float and an
    // identifier read as its name.
    void accessorOfAnotherKindRaises()
    {
        QVERIFY_THROWS_EXCEPTION(Exception, str("12").toInteger());
        QVERIFY_THROWS_EXCEPTION(Exception, ComponentValue::fromInteger(1).toString());
        QVERIFY_THROWS_EXCEPTION(Exception, ComponentValue::fromSet({}).toCollection());
        QCOMPARE(ComponentValue::fromInteger(2).toFloat(), 2.0);
        QCOMPARE(ident("clNone").toString(), QStringLiteral("clNone"));
    }

    // The values are given in a different order from the class, and the output must follow the
    // class: IDList, ListCaption, ListValues. ListName equals its default and disappears, while
    // IDList is written as 0 because it has no default. Items follow the same rules, so the second
    // one, with both texts empty, is written as an item without properties; dropping it would
    // change the number of entries.
    void storeOmitsDefaultsInDeclaredOrder()
    {
        const ComponentProperties values{
            { QStringLiteral("ListValues"),
              ComponentValue::fromCollection({
                  { { QStringLiteral("ListValueValue"), str("SP") },
                    { QStringLiteral("ListValueName"), str("São Paulo") } },
                  { { QStringLiteral("ListValueName"), str("") }, { QStringLiteral("ListValueValue"), str("") } },
              }) },
            { QStringLiteral("ListName"), str("") },
            { QStringLiteral("IDList"), ComponentValue::fromInteger(0) },
            { QStringLiteral("ListCaption"), str("Estados") },
        };
        const ComponentNode node{
            QStringLiteral("ListValuesDlg0"), listValuesClass.name(), listValuesClass.store(values), {}
        };
        QCOMPARE(WriteComponentText(node),
                 text({
                     "object ListValuesDlg0: TQNListValuesDialog",
                     "  IDList = 0",
                     "  ListCaption = 'Estados'",
                     "  ListValues = <",
                     "    item",
                     "      ListValueName = 'S'#227'o Paulo'",
                     "      ListValueValue = 'SP'",
                     "    end",
                     "    item",
                     "    end>",
                     "end",
                 }));
    }

    // The property listname must match the declared ListName despite its case, and the defaults
    // are filled in inside the collection item too. Storing the loaded values must give the same
    // result as storing the original ones, so the defaults added by load leave no trace in the
    // text.
    void loadFillsDefaults()
    {
        const ComponentNode node = ReadComponentText(text({
            "object ListValuesDlg3: TQNListValuesDialog",
            "  listname = 'UF'",
            "  ListValues = <",
            "    item",
            "      ListValueValue = 'SP'",
            "    end>",
            "end",
        }));
        const ComponentProperties loaded = listValuesClass.load(node.properties);
        const ComponentProperties expected{
            { QStringLiteral("ListCaption"), str("") },
            { QStringLiteral("ListName"), str("UF") },
            { QStringLiteral("ListValues"),
              ComponentValue::fromCollection({ { { QStringLiteral("ListValueName"), str("") },
                                                 { QStringLiteral("ListValueValue"), str("SP") } } }) },
        };
        QCOMPARE(loaded, expected); // IDList has no default: absent stays absent
        QCOMPARE(listValuesClass.store(loaded), listValuesClass.store(node.properties));
    }

    // An integer given for the Float property Zoom becomes a float, whereas a number given for a
    // colour stays an integer instead of being turned into a name.
    void loadWidensAndAcceptsNumberedColours()
    {
        const ComponentProperties loaded = panelClass.load({
            { QStringLiteral("Zoom"), ComponentValue::fromInteger(2) },
            { QStringLiteral("ColorItemHighlightText"), ComponentValue::fromInteger(255) },
        });
        QCOMPARE(*loaded.find(u"Zoom"), ComponentValue::fromFloat(2));
        QCOMPARE(*loaded.find(u"ColorItemHighlightText"), ComponentValue::fromInteger(255));
        QCOMPARE(*loaded.find(u"ColorItemHighlight"), ComponentValue::fromInteger(16704980));
        QCOMPARE(*loaded.find(u"CaptionPanel"), str("Ordenação"));
        // Two properties are given and the other six come from defaults, which makes the eight
        // that the class declares.
        QCOMPARE(loaded.size(), panelClass.properties().size());
        // Storing removes those six again, since they equal their defaults. Only Zoom, now a
        // float, and the numbered colour differ from the class and remain.
        const ComponentProperties stored{
            { QStringLiteral("Zoom"), ComponentValue::fromFloat(2) },
            { QStringLiteral("ColorItemHighlightText"), ComponentValue::fromInteger(255) },
        };
        QCOMPARE(panelClass.store(loaded), stored);
    }

    // The rows cover an unknown name, at the top level and inside a collection item, and a known
    // name with a value of the wrong kind. The message names the property at fault, so the nested
    // row must report Value, not ListValues.
    void loadRefuses_data()
    {
        QTest::addColumn<ComponentProperties>("stored");
        QTest::addColumn<QString>("message");

        QTest::newRow("unknown property")
            << ComponentProperties{ { QStringLiteral("Caption"), str("x") } } << "Property Caption does not exist";
        QTest::newRow("unknown item property")
            << ComponentProperties{ { QStringLiteral("ListValues"),
                                      ComponentValue::fromCollection({ { { QStringLiteral("Value"), str("x") } } }) } }
            << "Property Value does not exist";
        QTest::newRow("text for an integer")
            << ComponentProperties{ { QStringLiteral("IDList"), str("12") } } << "Invalid property value: IDList";
        QTest::newRow("identifier for a text")
            << ComponentProperties{ { QStringLiteral("ListName"), ident("UF") } } << "Invalid property value: ListName";
    }

    void loadRefuses()
    {
        QFETCH(ComponentProperties, stored);
        QFETCH(QString, message);
        try {
            // The result is not used, as only the exception matters. If load accepts the values,
            // QFAIL on the next line ends the test as failed, so the row cannot pass by reaching
            // the end.
            listValuesClass.load(stored);
            QFAIL("no exception");
        } catch (const Exception &e) {
            QCOMPARE(e.message(), message);
        }
    }
};

// Runs with QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(tst_ComponentText)
#include "tst_componenttext.moc"
