/*
 * Tests a library of small helpers: decimal rounding, text and token handling, month bounds, form
 * lookup, fonts written as text, picture fitting and recognition, and a reversible scrambling of
 * text. Most slots are table-driven, with a _data slot that supplies rows and a partner that
 * fetches one row per run. Positions in text are counted from 1 in the functions tested here, and
 * 0 stands for not found. Several tests feed one function's output to its counterpart, so changing
 * only one half of such a pair makes them fail.
 */
#include "qn/utils/QNFunctions.h"

#include "platform/Exception.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QImageWriter>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

using namespace QNFunctions;
using namespace Qt::StringLiterals;

namespace {

// System colours carry FF in the top byte, with an index below it. Plain colours keep red in the
// lowest byte, as the next constant shows.
constexpr ColorValue clWindowText = 0xFF000008;
constexpr ColorValue clRed = 0x000000FF;

// The rectangle covered by pixels that are not white.
QRect paintedRect(const QImage &image)
{
    // Starts as a null rectangle, and uniting that with a pixel gives just the pixel. An image
    // that is white throughout therefore returns a null rectangle.
    QRect painted;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                painted |= QRect(x, y, 1, 1);
        }
    }
    return painted;
}

// `head` followed by zero bytes up to `size`.
QByteArray signature(const QByteArray &head, int size = 64)
{
    QByteArray bytes = head;
    // Growing comes first and never shortens the head; the truncate that follows then fixes the
    // exact size, including a size smaller than the head.
    bytes.resize(std::max<qsizetype>(size, head.size()), '\0');
    bytes.truncate(size);
    return bytes;
}

} // namespace

Q_DECLARE_METATYPE(QNFunctions::PictureClass)
Q_DECLARE_METATYPE(std::optional<QNFunctions::PictureClass>)

class tst_QNFunctions : public QObject
{
    Q_OBJECT

private slots:
    // Halves round away from zero and are judged on the decimal number as written, not on its
    // binary form. 1.005 times 100 is held as slightly less than 100.5, and a plain rounding of
    // that would give 1.00 instead of the expected 1.01.
    void arredondaValor_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("expected");

        QTest::newRow("1.005 held as 100.4999.. when scaled") << 1.005 << 2 << 1.01;
        QTest::newRow("3.045") << 3.045 << 2 << 3.05;
        QTest::newRow("2.675") << 2.675 << 2 << 2.68;
        QTest::newRow("half up") << 2.5 << 0 << 3.0;
        QTest::newRow("negative half away from zero") << -2.5 << 0 << -3.0;
        QTest::newRow("below half") << 2.4999 << 0 << 2.0;
        QTest::newRow("exact half at 2 decimals") << 0.125 << 2 << 0.13;
        QTest::newRow("negative exact half at 2 decimals") << -0.125 << 2 << -0.13;
        QTest::newRow("negative 1.005") << -1.005 << 2 << -1.01;
        QTest::newRow("negative below half") << -2.4999 << 0 << -2.0;
        QTest::newRow("zero") << 0.0 << 2 << 0.0;
        // The carry runs through both decimals into the whole part: 99.995 becomes 100.00.
        QTest::newRow("carries into the units") << 99.995 << 2 << 100.0;
        QTest::newRow("one decimal") << 12.345 << 1 << 12.3;
        // The value lies just under one half. Cut to about fifteen significant digits it reads
        // 0.5, and the half then goes up to 1, which is the price of getting 1.005 right.
        QTest::newRow("16th digit rounded away first") << 0.49999999999999994 << 0 << 1.0;
        QTest::newRow("15 digits and more: no fraction") << 123456789012345.6 << 0 << 123456789012346.0;
        QTest::newRow("instalment count") << 3.5 << 0 << 4.0;
    }

    void arredondaValor()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(double, expected);
        // Exactly the double nearest the decimal result: totals are compared with ==.
        const double rounded = ArredondaValor(value, decimals);
        // Seventeen significant digits are enough to tell neighbouring doubles apart, so a failure
        // message shows the actual difference.
        QVERIFY2(rounded == expected, qPrintable(QString::number(rounded, 'g', 17)));
    }

    // The width covers the sign and the decimal point as well. For -3.5 with width 7 and two
    // decimals, "3.50" takes four places and the sign one, leaving room for two zeros: "-003.50".
    void floatToZeroPadded_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");

        QTest::newRow("padded") << 3.14159 << 8 << 2 << u"00003.14"_s;
        QTest::newRow("sign before the zeros") << -5.0 << 5 << 0 << u"-0005"_s;
        QTest::newRow("negative with decimals") << -3.5 << 7 << 2 << u"-003.50"_s;
        // The width is a minimum. A longer number keeps all its digits, because cutting it would
        // change the value.
        QTest::newRow("longer than the width is not cut") << 12345.6 << 3 << 1 << u"12345.6"_s;
        QTest::newRow("exact width") << 42.0 << 2 << 0 << u"42"_s;
    }

    void floatToZeroPadded()
    {
        QFETCH(double, value);
        QFETCH(int, width);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        QCOMPARE(FloatToZeroPadded(value, width, decimals), expected);
    }

    // Only the space character is trimmed, unlike QString::trimmed(), which also removes tabs and
    // line breaks.
    void trimBlanks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("both");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");

        QTest::newRow("blanks both sides") << u"  a b  "_s << u"a b"_s << u"a b  "_s << u"  a b"_s;
        QTest::newRow("only blanks") << u"   "_s << QString() << QString() << QString();
        QTest::newRow("empty") << QString() << QString() << QString() << QString();
        QTest::newRow("tabs stay") << u"\t a \t"_s << u"\t a \t"_s << u"\t a \t"_s << u"\t a \t"_s;
        // Trimming stops at the first character that is not a space, so the tabs next to the
        // letter shield what lies behind them.
        QTest::newRow("blank before a tab") << u" \ta\t "_s << u"\ta\t"_s << u"\ta\t "_s << u" \ta\t"_s;
    }

    void trimBlanks()
    {
        QFETCH(QString, text);
        QFETCH(QString, both);
        QFETCH(QString, left);
        QFETCH(QString, right);
        QCOMPARE(TrimBlanks(text), both);
        QCOMPARE(TrimLeftBlanks(text), left);
        QCOMPARE(TrimRightBlanks(text), right);
    }

    void characterRoutines()
    {
        QCOMPARE(RepeatChar(u'x', 3), u"xxx"_s);
        QCOMPARE(RepeatChar(u'x', 0), QString());
        // A negative count is treated like zero and gives an empty text.
        QCOMPARE(RepeatChar(u'x', -2), QString());
        QCOMPARE(DeleteChars(u"1.234.567"_s, u'.'), u"1234567"_s);
        QCOMPARE(CommaToPoint(u"1,5;2,25"_s), u"1.5;2.25"_s);
    }

    void replaceChar_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("expected");

        QTest::newRow("one character") << u"1,5,2"_s << u"."_s << u"1.5.2"_s;
        // The text grows from two to four characters while it is being changed, so a loop bounded
        // by the original length would risk missing the last comma.
        QTest::newRow("longer replacement reaches the end") << u",,"_s << u"ab"_s << u"abab"_s;
        QTest::newRow("longer replacement inside a text") << u"a,b,c,d"_s << u", "_s << u"a, b, c, d"_s;
        QTest::newRow("deleting") << u"a,b"_s << QString() << u"ab"_s;
        QTest::newRow("none") << u"abc"_s << u"x"_s << u"abc"_s;
    }

    void replaceChar()
    {
        QFETCH(QString, text);
        QFETCH(QString, replacement);
        QFETCH(QString, expected);
        QCOMPARE(ReplaceChar(text, u',', replacement), expected);
    }

    // Only runs of the character passed in are shortened to one. In "aa  bb" the double letters
    // stay and the double space shrinks.
    void collapseRepeatedChar_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        QTest::newRow("inner run") << u"ORDER   BY  X"_s << u"ORDER BY X"_s;
        QTest::newRow("leading run keeps one") << u"  a"_s << u" a"_s;
        QTest::newRow("trailing run keeps one") << u"a  "_s << u"a "_s;
        QTest::newRow("only the character") << u"    "_s << u" "_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("other runs stay") << u"aa  bb"_s << u"aa bb"_s;
    }

    void collapseRepeatedChar()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(CollapseRepeatedChar(text, u' '), expected);
    }

    void allCharsInSet()
    {
        const CharSet digits(u"0123456789");
        // Empty text holds no character outside the set, so it passes; callers that need at least
        // one digit have to check for that themselves.
        QVERIFY(AllCharsInSet(QString(), digits));
        QVERIFY(AllCharsInSet(u"0042"_s, digits));
        QVERIFY(!AllCharsInSet(u"12a"_s, digits));
        QVERIFY(AllCharsInSet(u"çÿ"_s, CharSet(u"çÿ")));
        // Characters above 255 can be in no set.
        QVERIFY(!AllCharsInSet(u"Ā"_s, CharSet(u"Ā")));
    }

    // The replacement covers the vowels with grave, acute, circumflex and tilde shown in these
    // rows, and the cedilla. Letters with a diaeresis and the n with a tilde are kept, so the
    // result is not always plain ASCII.
    void removeAccents_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        QTest::newRow("capitals") << u"ÀÁÂÃ ÈÉÊ ÌÍÎ ÒÓÔÕ ÙÚÛ Ç"_s << u"AAAA EEE III OOOO UUU C"_s;
        QTest::newRow("small letters") << u"àáâã èéê ìíî òóôõ ùúû ç"_s << u"aaaa eee iii oooo uuu c"_s;
        QTest::newRow("words") << u"AÇÃO São Paulo"_s << u"ACAO Sao Paulo"_s;
        QTest::newRow("diaeresis and tilde-n stay") << u"ÄËÏÖÜÑ äëïöüñ"_s << u"ÄËÏÖÜÑ äëïöüñ"_s;
        QTest::newRow("outside Latin-1 stays") << u"ŕ€ß"_s << u"ŕ€ß"_s;
        QTest::newRow("empty") << QString() << QString();
    }

    void removeAccents()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(RemoveAccents(text), expected);
    }

    // The search begins at start, but the answer counts from the beginning of the whole text. In
    // "abcb" a search for "b" from 3 gives 4, not 2.
    void aPos_data()
    {
        QTest::addColumn<QString>("substring");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("expected");

        QTest::newRow("from the start") << u"b"_s << u"abcb"_s << 1 << 2;
        QTest::newRow("position counts in the whole text") << u"b"_s << u"abcb"_s << 3 << 4;
        QTest::newRow("at the start position") << u"cb"_s << u"abcb"_s << 3 << 3;
        QTest::newRow("not after the start") << u"a"_s << u"abcb"_s << 2 << 0;
        QTest::newRow("start beyond the text") << u"b"_s << u"abcb"_s << 5 << 0;
        // An empty substring counts as not found, rather than as a match at the start.
        QTest::newRow("empty substring") << QString() << u"abcb"_s << 1 << 0;
    }

    void aPos()
    {
        QFETCH(QString, substring);
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, expected);
        QCOMPARE(APos(substring, text, start), expected);
    }

    void searchAndReplace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("expected");

        // The search goes on after the inserted text. Three letters each become two, six in all;
        // searching the insertion again would not come to an end.
        QTest::newRow("inserted text is not searched again") << u"aaa"_s << u"a"_s << u"aa"_s << u"aaaaaa"_s;
        QTest::newRow("removing") << u"a, b, c"_s << u", "_s << QString() << u"abc"_s;
        QTest::newRow("case matters") << u"Aa"_s << u"a"_s << u"x"_s << u"Ax"_s;
        // With nothing to find, the text comes back as it was.
        QTest::newRow("empty find") << u"abc"_s << QString() << u"x"_s << u"abc"_s;
        // Matches are taken from the left and do not overlap, so "aaaa" holds two pairs and not
        // three.
        QTest::newRow("overlapping occurrences") << u"aaaa"_s << u"aa"_s << u"b"_s << u"bb"_s;
    }

    void searchAndReplace()
    {
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(QString, replacement);
        QFETCH(QString, expected);
        // Two functions with one contract: each row must give the same result through both.
        QCOMPARE(SearchAndReplace(text, find, replacement), expected);
        QCOMPARE(ReplaceAllText(text, find, replacement), expected);
    }

    // Several delimiters in a row separate words only once, and those at the ends produce no empty
    // word. In ",,a,,b," there are two words, at positions 3 and 6. A word number below 1 or past
    // the count gives position 0 and an empty word.
    void words_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("delimiters");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("word");

        QTest::newRow("first after delimiters") << u",,a,,b,"_s << u","_s << 1 << 2 << 3 << u"a"_s;
        QTest::newRow("second") << u",,a,,b,"_s << u","_s << 2 << 2 << 6 << u"b"_s;
        QTest::newRow("third is absent") << u",,a,,b,"_s << u","_s << 3 << 2 << 0 << QString();
        QTest::newRow("zeroth") << u"a b"_s << u" "_s << 0 << 2 << 0 << QString();
        QTest::newRow("negative") << u"a b"_s << u" "_s << -1 << 2 << 0 << QString();
        QTest::newRow("empty text") << QString() << u","_s << 1 << 0 << 0 << QString();
        QTest::newRow("only delimiters") << u", ,"_s << u", "_s << 1 << 0 << 0 << QString();
        QTest::newRow("several delimiters") << u"um dois\ttrês"_s << u" \t"_s << 3 << 3 << 9 << u"três"_s;
        QTest::newRow("no delimiter at all") << u"abc"_s << u","_s << 1 << 1 << 1 << u"abc"_s;
        // Characters above 255 cannot be members of a CharSet, so this one stays part of the word
        // and the text counts as a single word.
        QTest::newRow("above 255 never delimits") << u"aĀb"_s << u"Ā"_s << 1 << 1 << 1 << u"aĀb"_s;
    }

    void words()
    {
        QFETCH(QString, text);
        QFETCH(QString, delimiters);
        QFETCH(int, n);
        QFETCH(int, count);
        QFETCH(int, position);
        QFETCH(QString, word);
        const CharSet set(delimiters);
        QCOMPARE(WordCount(text, set), count);
        QCOMPARE(WordPosition(n, text, set), position);
        QCOMPARE(ExtractWord(n, text, set), word);
    }

    // The positions column holds what the caller's variable must contain after each call: the
    // start of the next token, or -1 once the text is used up. In "ab;cd" the first call moves it
    // from 1 to 4 and the second to -1.
    void extractToken_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<int>("start");
        QTest::addColumn<QStringList>("tokens");
        QTest::addColumn<QList<int>>("positions");

        QTest::newRow("one-character delimiter")
            << u"ab;cd"_s << u";"_s << 1 << QStringList{ u"ab"_s, u"cd"_s } << QList<int>{ 4, -1 };
        // The blanks around a word delimiter belong to it: the tokens are "x" and "y" without
        // spaces, and after the first one the position is 7, where "y" stands.
        QTest::newRow("word delimiter ignores case")
            << u"x AND y"_s << u"and"_s << 1 << QStringList{ u"x"_s, u"y"_s } << QList<int>{ 7, -1 };
        QTest::newRow("token keeps its case")
            << u"Foo and Bar"_s << u"AND"_s << 1 << QStringList{ u"Foo"_s, u"Bar"_s } << QList<int>{ 9, -1 };
        // Without blanks around it, the word is just part of a longer one and does not split the
        // text.
        QTest::newRow("word delimiter must stand alone")
            << u"xANDy"_s << u"and"_s << 1 << QStringList{ u"xANDy"_s } << QList<int>{ -1 };
        // A delimiter at the very end announces one more token, an empty one. The position is then
        // 5, one past the four characters, and only the following call sets -1.
        QTest::newRow("trailing delimiter")
            << u"a\tb\t"_s << u"\t"_s << 1 << QStringList{ u"a"_s, u"b"_s, QString() } << QList<int>{ 3, 5, -1 };
        QTest::newRow("empty pieces") << u";;x"_s << u";"_s << 1 << QStringList{ QString(), QString(), u"x"_s }
                                      << QList<int>{ 2, 3, -1 };
        // Starting at 5, inside "cd", gives the rest of that piece; the function does not go back
        // to where the piece began.
        QTest::newRow("from the middle") << u"ab;cd;ef"_s << u";"_s << 5 << QStringList{ u"d"_s, u"ef"_s }
                                         << QList<int>{ 7, -1 };
        QTest::newRow("start beyond the text")
            << u"ab"_s << u";"_s << 3 << QStringList{ QString() } << QList<int>{ -1 };
        QTest::newRow("empty text") << QString() << u";"_s << 1 << QStringList{ QString() } << QList<int>{ -1 };
    }

    void extractToken()
    {
        QFETCH(QString, text);
        QFETCH(QString, delimiter);
        QFETCH(int, start);
        QFETCH(QStringList, tokens);
        QFETCH(QList<int>, positions);

        // Handed to every call by reference, this variable is the only thing that carries the
        // progress through the text from one call to the next.
        int position = start;
        for (qsizetype i = 0; i < tokens.size(); ++i) {
            QCOMPARE(ExtractToken(text, delimiter, position), tokens[i]);
            QCOMPARE(position, positions[i]);
        }
        // Once used up, further calls give nothing and keep -1.
        QCOMPARE(ExtractToken(text, delimiter, position), QString());
        QCOMPARE(position, -1);
    }

    // Position 0 is not a place in the text. The call gives nothing and leaves the 0 alone,
    // neither starting from the beginning nor reporting the end with -1.
    void extractTokenIgnoresPositionZero()
    {
        int position = 0;
        QCOMPARE(ExtractToken(u"ab;cd"_s, u";"_s, position), QString());
        QCOMPARE(position, 0);
    }

    // Builds the quoted items of an SQL list. Empty items are dropped, so text made only of commas
    // gives an empty result, while blanks are kept as part of the item.
    void quotedCommaList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        QTest::newRow("numbers") << u"1,2"_s << u"'1','2'"_s;
        QTest::newRow("one item") << u"abc"_s << u"'abc'"_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("only commas") << u",,,"_s << QString();
        QTest::newRow("empty items dropped") << u"a,,b,"_s << u"'a','b'"_s;
        QTest::newRow("blanks stay") << u" a , b"_s << u"' a ',' b'"_s;
        // Doubling keeps an apostrophe from ending the SQL literal. The item x' becomes x'' and,
        // with its enclosing quotes, ends in three apostrophes.
        QTest::newRow("apostrophes doubled") << u"O'Brien,x'"_s << u"'O''Brien','x'''"_s;
    }

    void quotedCommaList()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(QuotedCommaList(text), expected);
    }

    // The last day follows the length of the month, 29 for February 2024 and 28 for February 2023.
    // A null date gives null for both bounds.
    void monthBounds_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");

        QTest::newRow("leap February") << QDate(2024, 2, 10) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        QTest::newRow("common February") << QDate(2023, 2, 28) << QDate(2023, 2, 1) << QDate(2023, 2, 28);
        QTest::newRow("December") << QDate(2023, 12, 1) << QDate(2023, 12, 1) << QDate(2023, 12, 31);
        QTest::newRow("30-day month") << QDate(2024, 4, 30) << QDate(2024, 4, 1) << QDate(2024, 4, 30);
        QTest::newRow("empty date") << QDate() << QDate() << QDate();
    }

    void monthBounds()
    {
        QFETCH(QDate, date);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QCOMPARE(FirstDayOfMonth(date), first);
        QCOMPARE(LastDayOfMonth(date), last);
    }

    // Forms are found by object name without regard to case. None of the widgets is shown here, so
    // a form counts as open because it exists, not because it is visible.
    void findOpenForm()
    {
        QWidget pedidos;
        pedidos.setObjectName(u"FPedidos"_s);
        QMainWindow menu;
        menu.setObjectName(u"FMenu"_s);
        auto *area = new QMdiArea(&menu);
        menu.setCentralWidget(area);
        auto *clientes = new QWidget;
        clientes->setObjectName(u"FClientes"_s);
        // The area wraps the widget in a QMdiSubWindow and owns it from here on, so it is deleted
        // along with the main window. The search must return the inner widget, not the wrapper.
        area->addSubWindow(clientes);

        QCOMPARE(FindOpenForm(u"fpedidos"_s), &pedidos);
        // QCOMPARE wants both sides to have the same type, hence the cast from QMainWindow to
        // QWidget.
        QCOMPARE(FindOpenForm(u"FMENU"_s), static_cast<QWidget *>(&menu));
        QCOMPARE(FindOpenForm(u"fClientes"_s), clientes);
        QCOMPARE(FindOpenForm(u"FOutro"_s), nullptr);
    }

    // The text holds the quoted family, the size in points, the styles joined by a bar, and the
    // colour. A colour with a name is written by name and others as a dollar sign with eight
    // hexadecimal digits. The same text is used in both directions.
    void fontText_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("underline");
        QTest::addColumn<bool>("strikeOut");
        QTest::addColumn<ColorValue>("color");
        QTest::addColumn<QString>("text");

        QTest::newRow("plain system colour") << u"Tahoma"_s << 8 << false << false << false << false << clWindowText
                                             << u"\"Tahoma\", 8, [], [clWindowText]"_s;
        QTest::newRow("two styles") << u"Courier New"_s << 9 << true << false << false << true << clRed
                                    << u"\"Courier New\", 9, [Bold|Strikeout], [clRed]"_s;
        QTest::newRow("all styles, unnamed colour")
            << u"Arial"_s << 12 << true << true << true << true << ColorValue(0x00123456)
            << u"\"Arial\", 12, [Bold|Italic|Underline|Strikeout], [$00123456]"_s;
        QTest::newRow("no colour") << u"Verdana"_s << 10 << false << true << false << false << clNone
                                   << u"\"Verdana\", 10, [Italic], [clNone]"_s;
    }

    void fontText()
    {
        QFETCH(QString, family);
        QFETCH(int, size);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(bool, underline);
        QFETCH(bool, strikeOut);
        QFETCH(ColorValue, color);
        QFETCH(QString, text);

        QFont font(family, size);
        font.setBold(bold);
        font.setItalic(italic);
        font.setUnderline(underline);
        font.setStrikeOut(strikeOut);
        QCOMPARE(FontToString(font, color), text);

        // Read back into a font that differs in everything.
        QFont read(u"Times"_s, 30);
        read.setBold(!bold);
        read.setItalic(!italic);
        read.setUnderline(!underline);
        read.setStrikeOut(!strikeOut);
        // A value that no row expects, so a colour that StringToFont failed to set would show up.
        ColorValue readColor = 0x00ABCDEF;
        StringToFont(text, read, readColor);
        QCOMPARE(read.family(), family);
        QCOMPARE(read.pointSize(), size);
        QCOMPARE(read.bold(), bold);
        QCOMPARE(read.italic(), italic);
        QCOMPARE(read.underline(), underline);
        QCOMPARE(read.strikeOut(), strikeOut);
        QCOMPARE(readColor, color);
    }

    // Colours are accepted in more forms than FontToString writes: names in any case, hexadecimal
    // with a dollar sign, and decimal numbers.
    void stringToFontReadsColourTexts_data()
    {
        QTest::addColumn<QString>("colorText");
        QTest::addColumn<ColorValue>("color");

        QTest::newRow("name in any case") << u"CLBTNFACE"_s << ColorValue(0xFF00000F);
        QTest::newRow("hexadecimal") << u"$00FF0000"_s << ColorValue(0x00FF0000);
        QTest::newRow("decimal") << u"255"_s << clRed;
        // System colours have the top bit set and are therefore negative as signed 32-bit numbers:
        // 4294967296 - 16777208 is 4278190088, which is FF000008 in hexadecimal.
        QTest::newRow("negative decimal system colour") << u"-16777208"_s << clWindowText;
    }

    void stringToFontReadsColourTexts()
    {
        QFETCH(QString, colorText);
        QFETCH(ColorValue, color);
        QFont font;
        ColorValue read = 0;
        StringToFont(u"\"Tahoma\", 8, [], [%1]"_s.arg(colorText), font, read);
        QCOMPARE(read, color);
    }

    // Style words must match exactly, although colour names may be in any case. "bold" is not
    // recognised, and since the list decides every style, the bold that was set before is switched
    // off.
    void stringToFontStyleWordsAreCaseSensitive()
    {
        QFont font;
        font.setBold(true);
        ColorValue color = 0;
        StringToFont(u"\"Tahoma\", 8, [bold|Italic], [clBlack]"_s, font, color);
        QVERIFY(!font.bold());
        QVERIFY(font.italic());
    }

    void stringToFontRejectsBadNumbers_data()
    {
        QTest::addColumn<QString>("text");

        QTest::newRow("size not a whole number") << u"\"Tahoma\", 8.5, [], [clBlack]"_s;
        QTest::newRow("size missing") << u"\"Tahoma\""_s;
        QTest::newRow("unknown colour name") << u"\"Tahoma\", 8, [], [clFoo]"_s;
    }

    // In the row with the unknown colour, the family and the size are valid. Keeping the old font
    // there means that the whole text has to be read before anything is written to the caller's
    // variables.
    void stringToFontRejectsBadNumbers()
    {
        QFETCH(QString, text);
        QFont font(u"Arial"_s, 11);
        ColorValue color = clRed;
        QVERIFY_THROWS_EXCEPTION(Exception, StringToFont(text, font, color));
        // Nothing changed.
        QCOMPARE(font.family(), u"Arial"_s);
        QCOMPARE(font.pointSize(), 11);
        QCOMPARE(color, clRed);
    }

    // A picture that is too large shrinks in proportion until both sides fit, with fractions cut
    // off. 400 x 100 in a box of 100 x 100 becomes 100 x 25, and centring puts its top at (100 -
    // 25) / 2, that is 37.
    void fitBitmap_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<bool>("centre");
        QTest::addColumn<QRect>("expected");

        QTest::newRow("wide, centred") << QSize(400, 100) << QSize(100, 100) << true << QRect(0, 37, 100, 25);
        QTest::newRow("wide, at the corner") << QSize(400, 100) << QSize(100, 100) << false << QRect(0, 0, 100, 25);
        QTest::newRow("tall, centred") << QSize(100, 400) << QSize(100, 100) << true << QRect(37, 0, 25, 100);
        // One third of the height 100 is 33.3, cut to 33; the remaining 17 rows give a top margin
        // of 8.
        QTest::newRow("height truncated") << QSize(300, 100) << QSize(100, 50) << true << QRect(0, 8, 100, 33);
        // Fitting the width would leave a height of about 67, too much for 50. The height decides
        // instead: 200 goes to 50, 300 to 75, and the left margin is (100 - 75) / 2, cut to 12.
        QTest::newRow("wide but too high for a flat box")
            << QSize(300, 200) << QSize(100, 50) << true << QRect(12, 0, 75, 50);
        // The mirrored case: fitting the height would leave a width of about 67 in a box 50 wide,
        // so the width decides and gives 50 x 75.
        QTest::newRow("tall but too wide for a narrow box")
            << QSize(200, 300) << QSize(50, 100) << true << QRect(0, 12, 50, 75);
        QTest::newRow("square into a flat box") << QSize(200, 200) << QSize(100, 50) << true << QRect(25, 0, 50, 50);
        // One side over the limit is enough to scale: 10 * 100 / 120 is 8.3, so 8 rows remain and
        // the top margin is 46.
        QTest::newRow("one side too long") << QSize(120, 10) << QSize(100, 100) << true << QRect(0, 46, 100, 8);
        // A picture that already fits is not enlarged, only placed in the larger area.
        QTest::newRow("fits: own size, centred") << QSize(50, 30) << QSize(100, 100) << true << QRect(25, 35, 50, 30);
        QTest::newRow("fits: own size, corner") << QSize(50, 30) << QSize(100, 100) << false << QRect(0, 0, 50, 30);
    }

    void fitBitmap()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, box);
        QFETCH(bool, centre);
        QFETCH(QRect, expected);

        QImage bitmap(picture, QImage::Format_RGB32);
        bitmap.fill(Qt::red);
        // Works in place: the image is replaced by one of the box's size, with white around the
        // picture. The red fill makes the picture distinguishable from that border.
        FitBitmap(bitmap, box.width(), box.height(), centre);
        QCOMPARE(bitmap.size(), box);
        QCOMPARE(paintedRect(bitmap), expected);
        QCOMPARE(bitmap.pixel(expected.center()), qRgb(255, 0, 0));
    }

    void findPictureClass_data()
    {
        using PC = PictureClass;
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<std::optional<PictureClass>>("expected");

        const QByteArray png("\x89PNG\r\n\x1A\n", 8);
        QTest::newRow("PNG") << signature(png) << std::optional(PC::Png);
        // Even a complete PNG signature is refused when the data is shorter than 44 bytes. That is
        // the length needed to reach the end of the mark of an enhanced metafile, which occupies
        // bytes 40 to 43.
        QTest::newRow("43 bytes are too few") << signature(png, 43) << std::optional<PC>();
        QTest::newRow("44 bytes are enough") << signature(png, 44) << std::optional(PC::Png);
        QTest::newRow("bitmap") << signature("BM") << std::optional(PC::Bitmap);
        // The length is given because the signature contains a zero byte; without it the
        // conversion from a literal would stop there.
        QTest::newRow("TIFF little-endian") << signature(QByteArray("II*\0", 4)) << std::optional(PC::Tiff);
        QTest::newRow("TIFF big-endian") << signature(QByteArray("MM\0*", 4)) << std::optional(PC::Tiff);
        // 42 must be stored in the byte order that the first two letters announce. Here it stands
        // in big-endian order after the little-endian mark.
        QTest::newRow("II without 42") << signature(QByteArray("II\0*", 4)) << std::optional<PC>();
        QTest::newRow("JPEG") << signature("\xFF\xD8\xFF\xE0") << std::optional(PC::Jpeg);
        QTest::newRow("placeable metafile") << signature("\xD7\xCD\xC6\x9A") << std::optional(PC::Metafile);
        // An enhanced metafile needs two marks: record type 1 at the start and " EMF" at offset
        // 40. The start alone is too common, and a later row checks that it is refused.
        QByteArray emf = signature(QByteArray("\x01\0\0\0", 4));
        emf.replace(40, 4, " EMF");
        QTest::newRow("enhanced metafile") << emf << std::optional(PC::Metafile);
        QTest::newRow("record 1 without EMF") << signature(QByteArray("\x01\0\0\0", 4)) << std::optional<PC>();
        QTest::newRow("GIF") << signature("GIF89a") << std::optional(PC::Gif);
        QTest::newRow("icon") << signature(QByteArray("\0\0\x01\0", 4)) << std::optional(PC::Icon);
        QTest::newRow("text") << signature("hello, world") << std::optional<PC>();
        QTest::newRow("empty") << QByteArray() << std::optional<PC>();
    }

    void findPictureClass()
    {
        QFETCH(QByteArray, data);
        QFETCH(std::optional<PictureClass>, expected);
        QCOMPARE(FindPictureClass(data), expected);
    }

    void findPictureClassOfEncodedImages_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<PictureClass>("expected");

        QTest::newRow("png") << QByteArray("png") << PictureClass::Png;
        QTest::newRow("jpeg") << QByteArray("jpeg") << PictureClass::Jpeg;
        QTest::newRow("bmp") << QByteArray("bmp") << PictureClass::Bitmap;
        QTest::newRow("ico") << QByteArray("ico") << PictureClass::Icon;
        QTest::newRow("tiff") << QByteArray("tiff") << PictureClass::Tiff;
    }

    // Complements the handmade signatures with the output of real encoders, so that a wrong idea
    // of a format's first bytes would be noticed.
    void findPictureClassOfEncodedImages()
    {
        QFETCH(QByteArray, format);
        QFETCH(PictureClass, expected);
        // Image writers are plugins, and which of them are present differs between installations.
        if (!QImageWriter::supportedImageFormats().contains(format))
            QSKIP("no writer for this format");

        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, format.constData()));
        QCOMPARE(FindPictureClass(buffer.data()), std::optional(expected));
        QVERIFY(!QImage::fromData(buffer.data()).isNull());
    }

    void scrambleText()
    {
        const QString clear = u"Senha çé!"_s;
        QSet<QString> outputs;
        // Repeated because the key changes between calls: each output must decode to the same text
        // whatever key was drawn.
        for (int i = 0; i < 20; ++i) {
            const QString scrambled = ScrambleText(clear);
            // Four digits for the key come first, then four for each character. The nine
            // characters used here give 40 digits.
            QCOMPARE(scrambled.size(), 4 * (clear.size() + 1));
            QVERIFY(AllCharsInSet(scrambled, CharSet(u"0123456789")));
            QCOMPARE(UnscrambleText(scrambled), clear);
            outputs.insert(scrambled);
        }
        // Asks only that not all outputs are equal, since a key may come up more than once.
        QVERIFY(outputs.size() > 1);
        // An empty text still carries its key.
        QCOMPARE(ScrambleText(QString()).size(), 4);
    }

    void scrambleRoundTrip_data()
    {
        QTest::addColumn<QString>("clear");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("user") << u"SYSDBA"_s << u"SYSDBA"_s;
        QTest::newRow("Latin-1 edges") << u"\u0001Ação ÿ\u00A0"_s << u"\u0001Ação ÿ\u00A0"_s;
        // Characters that Latin-1 cannot hold are lost when scrambling, so the round trip gives a
        // question mark in their place.
        QTest::newRow("outside Latin-1 becomes ?") << u"1€2"_s << u"1?2"_s;
        // The share added for the position grows by 131 for each character. At position 200 it is
        // 26200, too large for a four-digit group, so scrambling and unscrambling must reduce it
        // by the same modulus.
        QTest::newRow("positions wrap round the modulus") << u"x"_s.repeated(200) << u"x"_s.repeated(200);
    }

    void scrambleRoundTrip()
    {
        QFETCH(QString, clear);
        QTEST(UnscrambleText(ScrambleText(clear)), "expected");
    }

    // Fixed inputs pin the stored format itself, which the round trips cannot do: a change made to
    // both functions alike would pass those but make existing scrambled texts unreadable.
    void unscrambleText_data()
    {
        QTest::addColumn<QString>("scrambled");
        QTest::addColumn<QString>("clear");
        // Key 1000: 'A' (65) at position 1 is 7 * 65 + 1000 + 131 = 1586; code 256
        // at position 2 would be 7 * 256 + 1000 + 262 = 3054.
        QTest::newRow("fixed key") << u"10001586"_s << u"A"_s;
        QTest::newRow("key only") << u"1000"_s << QString();
        // Text that does not begin with a four-digit key gives an empty result and not the text
        // itself, so unscrambled input is not passed through.
        QTest::newRow("clear text") << u"sysdba"_s << QString();
        QTest::newRow("too short for a key") << u"12"_s << QString();
        // An ordinary number conversion would accept the sign and read 100; the key must consist
        // of four digits.
        QTest::newRow("signed key") << u"+100"_s << QString();
        // The groups are 1000, 1586 and 12x4. What was decoded before the bad group is kept, and
        // no error is raised.
        QTest::newRow("letter in a group") << u"1000158612x4"_s << u"A"_s;
        // The two digits left at the end are too few for a group and are dropped.
        QTest::newRow("partial last group") << u"1000158630"_s << u"A"_s;
        // The group 3054 decodes to 256, which is no Latin-1 code, so it ends the text like any
        // other bad group; only the "A" before it remains.
        QTest::newRow("code above 255") << u"1000158630541586"_s << u"A"_s;
    }

    void unscrambleText()
    {
        QFETCH(QString, scrambled);
        QTEST(UnscrambleText(scrambled), "clear");
    }
};

// A full QApplication is needed here, because findOpenForm creates widgets and other slots work
// with fonts.
QTEST_MAIN(tst_QNFunctions)
#include "tst_qnfunctions.moc"
