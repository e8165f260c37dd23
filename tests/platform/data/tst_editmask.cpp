/*
 * Checks EditMask and FormatMaskText, which fit values into masks made of a picture, a flag for
 * saving literals and a blank character, separated by semicolons. The path under test is a loop:
 * editText lays a stored value into the mask, acceptChar filters what is typed, firstMissing tells
 * whether required places are filled, and text turns the edited string back into the value to
 * store. The tables cover each step alone, and roundTrip joins editText and text. Masks and values
 * are plain strings, so the tests share nothing but the constants.
 */
#include "platform/data/EditMask.h"

#include <QTest>

namespace {
// With 0 in the second section the dots and the dash are shown but not stored, so the value is
// eleven bare digits.
const QString kCpf = QStringLiteral("999.999.999-99;0;_");
const QString kCnpj = QStringLiteral("99.999.999/9999-99;0;_");
const QString kPhone = QStringLiteral("(99)9999-99999;0;_");
// The doubled backslash is C++ escaping; the mask holds a single one, which makes the dash a
// literal.
const QString kCep = QStringLiteral("99999\\-999;0;_");
// The leading '!' fills from the end, and 1 in the second section keeps the slashes in the stored
// text.
const QString kDate = QStringLiteral("!99/99/9999;1;_");
} // namespace

class tst_EditMask : public QObject
{
    Q_OBJECT

private slots:
    void sections_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("saveLiterals");
        QTest::addColumn<QChar>("blank");

        // The '!' takes no place, so the length is the ten characters of 99/99/9999.
        QTest::newRow("date") << kDate << 10 << true << QChar(u'_');
        QTest::newRow("escaped dash") << kCep << 9 << false << QChar(u'_');
        QTest::newRow("own blank") << QStringLiteral("99;0;*") << 2 << false << QChar(u'*');
        QTest::newRow("space blank") << QStringLiteral("!99/99/99;1; ") << 8 << true << QChar(u' ');
        // A blank section that is present but empty falls back to the underscore, unlike the row
        // above, where a space is given and used.
        QTest::newRow("empty blank section") << QStringLiteral("!99/99/9999;1;") << 10 << true << QChar(u'_');
        // Without further sections the literals are saved and the blank is the underscore.
        QTest::newRow("no sections") << QStringLiteral("99/99") << 5 << true << QChar(u'_');
        QTest::newRow("two sections") << QStringLiteral("00.000.000/0000-00;0") << 18 << false << QChar(u'_');
        // The escaped semicolon belongs to the picture, so it counts as the third of four places
        // and does not end the section. The next semicolon does, and its 0 turns saving off.
        QTest::newRow("escaped separator") << QStringLiteral("99\\;9;0") << 4 << false << QChar(u'_');
        // The case directives '>', '<' and '<>' steer the letters after them; only the four letter
        // codes count.
        QTest::newRow("directives take no place") << QStringLiteral(">LL<>ll;1;_") << 4 << true << QChar(u'_');
    }

    void sections()
    {
        QFETCH(QString, mask);
        const EditMask editMask(mask);
        // QTEST compares the result with the column of that name in the current data row, so those
        // columns need no QFETCH.
        QTEST(editMask.length(), "length");
        QTEST(editMask.saveLiterals(), "saveLiterals");
        QTEST(editMask.blank(), "blank");
    }

    void editText_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("editText");

        // Qt Test turns the plain string literals into QString for these columns.
        QTest::newRow("cpf") << kCpf << "52998224725"
                             << "529.982.247-25";
        QTest::newRow("cnpj") << kCnpj << "11222333000181"
                              << "11.222.333/0001-81";
        QTest::newRow("phone") << kPhone << "11987654321"
                               << "(11)9876-54321";
        QTest::newRow("cep") << kCep << "01310100"
                             << "01310-100";
        QTest::newRow("short value fills from the start") << kCpf << "529982"
                                                          << "529.982.___-__";
        // Two digits in three places leave the blank in front; without '!' the result would be
        // 12_.
        QTest::newRow("'!' fills from the end") << "!999;0;_"
                                                << "12"
                                                << "_12";
        QTest::newRow("date stored with literals") << kDate << "15/03/2024"
                                                   << "15/03/2024";
        // The spaces of a stored blank date come back as underscores, the mask's own blank.
        QTest::newRow("blank date") << kDate << "  /  /    "
                                    << "__/__/____";
        QTest::newRow("empty date") << kDate << ""
                                    << "__/__/____";
        // When literals are saved, they split the value into fields. The 3 is then placed within
        // its own two places, and since '!' fills from the end it becomes _3 instead of pulling
        // the year forward.
        QTest::newRow("date fields matched by its literals") << kDate << "15/3/2024"
                                                             << "15/_3/2024";
        // The cut is made per field: 01310 is longer than three places and loses its tail, while
        // 100 still lands after the dash.
        QTest::newRow("longer field cut to the mask's") << "AAA-aaa;1;_"
                                                        << "01310-100"
                                                        << "013-100";
        // Without '!' a short field is filled from its start, so 01 becomes 01_ and 1 becomes 1__.
        QTest::newRow("shorter field from the start") << "AAA-aaa;1;_"
                                                      << "01-1"
                                                      << "01_-1__";
        // The value starts with a literal, so the text before it is no field. 987 has one digit
        // too few and gets its blank in front because of '!'.
        QTest::newRow("leading literal and short middle field") << "!\\(99\\)9999-9999;1;_"
                                                                << "(11)987-6543"
                                                                << "(11)_987-6543";
        // Eight digits without slashes have nothing to split on and are laid over the places in
        // order.
        QTest::newRow("literals missing from a value that may hold them") << kDate << "15032024"
                                                                          << "15/03/2024";
        QTest::newRow("own blank") << "99-99;0;*"
                                   << "12"
                                   << "12-**";
        // Digits beyond the last place are dropped: 123456 in four places gives 12-34.
        QTest::newRow("too long") << "99-99;0;_"
                                  << "123456"
                                  << "12-34";
        QTest::newRow("escaped separator is a literal") << "99\\;99;0;_"
                                                        << "1234"
                                                        << "12;34";
        QTest::newRow("no mask") << ""
                                 << "abc "
                                 << "abc ";
    }

    void editText()
    {
        QFETCH(QString, mask);
        QFETCH(QString, value);
        QTEST(EditMask(mask).editText(value), "editText");
    }

    // FormatMaskText lays a value out like editText, but leaves unfilled places as spaces, since
    // its result is for reading and not for typing.
    void formatMaskText_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");

        QTest::newRow("cpf") << kCpf << "52998224725"
                             << "529.982.247-25";
        QTest::newRow("report cnpj") << "00.000.000/0000-00;0"
                                     << "11222333000181"
                                     << "11.222.333/0001-81";
        // Ten digits in eleven places leave the last one open, which shows as a trailing space
        // even though the mask names an underscore.
        QTest::newRow("short phone, blanks are spaces") << "\\(99\\)9999-99999;0;_"
                                                        << "1198765432"
                                                        << "(11)9876-5432 ";
        QTest::newRow("empty date") << kDate << ""
                                    << "  /  /    ";
        QTest::newRow("date fields matched by its literals") << kDate << "15/3/2024"
                                                             << "15/ 3/2024";
        // The values fill the places exactly after the cut, so the blank character '*' does not
        // show.
        QTest::newRow("longer field cut to the mask's") << "AAA-aaa;1;*"
                                                        << "01310-100"
                                                        << "013-100";
    }

    void formatMaskText()
    {
        QFETCH(QString, mask);
        QFETCH(QString, value);
        QTEST(FormatMaskText(mask, value), "text");
    }

    void text_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("editText");
        QTest::addColumn<QString>("text");

        QTest::newRow("cpf digits only") << kCpf << "529.982.247-25"
                                         << "52998224725";
        QTest::newRow("cnpj digits only") << kCnpj << "11.222.333/0001-81"
                                          << "11222333000181";
        QTest::newRow("trailing blanks trimmed") << kCpf << "529.982.___-__"
                                                 << "529982";
        // A gap inside the value must keep its place as a space, otherwise the later digits would
        // move up one position when the value is shown again.
        QTest::newRow("inner blank kept as space") << kCpf << "529.9_2.247-25"
                                                   << "5299 224725";
        QTest::newRow("empty cpf") << kCpf << "___.___.___-__"
                                   << "";
        QTest::newRow("date keeps literals") << kDate << "15/03/2024"
                                             << "15/03/2024";
        // With saved literals nothing is trimmed: an untouched date is stored as spaces and
        // slashes, not as an empty string.
        QTest::newRow("blank date keeps its layout") << kDate << "__/__/____"
                                                     << "  /  /    ";
        // '!' moves the trimming to the front: the leading blank goes and the trailing one stays
        // as a space, the mirror image of the next row.
        QTest::newRow("'!' trims leading blanks") << "!999;0;_"
                                                  << "_1_"
                                                  << "1 ";
        QTest::newRow("leading blank kept without '!'") << "999;0;_"
                                                        << "_1_"
                                                        << " 1";
        // Edit text shorter than the mask is completed, with the dash added and the two open
        // places stored as spaces.
        QTest::newRow("short edit text") << "99-99;1;_"
                                         << "12"
                                         << "12-  ";
        QTest::newRow("no mask") << ""
                                 << " x "
                                 << " x ";
    }

    void text()
    {
        QFETCH(QString, mask);
        QFETCH(QString, editText);
        QTEST(EditMask(mask).text(editText), "text");
    }

    void acceptChar_data()
    {
        QTest::addColumn<QString>("mask");
        // Positions count from zero over the shown text, literals included, so position 3 of the
        // CPF mask is its first dot.
        QTest::addColumn<int>("position");
        QTest::addColumn<QChar>("typed");
        QTest::addColumn<QString>("accepted"); // empty: refused

        QTest::newRow("0 digit") << "0" << 0 << QChar(u'7') << "7";
        QTest::newRow("0 letter") << "0" << 0 << QChar(u'x') << "";
        QTest::newRow("9 digit") << "9" << 0 << QChar(u'0') << "0";
        QTest::newRow("9 sign") << "9" << 0 << QChar(u'-') << "";
        // Of the digit codes, '#' also takes a sign, which '9' refuses in the row above.
        QTest::newRow("# plus") << "#" << 0 << QChar(u'+') << "+";
        QTest::newRow("# minus") << "#" << 0 << QChar(u'-') << "-";
        QTest::newRow("# letter") << "#" << 0 << QChar(u'a') << "";
        QTest::newRow("L accented letter") << "L" << 0 << QChar(u'ç') << "ç";
        QTest::newRow("l digit") << "l" << 0 << QChar(u'1') << "";
        QTest::newRow("A digit") << "A" << 0 << QChar(u'1') << "1";
        QTest::newRow("a punctuation") << "a" << 0 << QChar(u'-') << "";
        QTest::newRow("C anything") << "C" << 0 << QChar(u'-') << "-";
        QTest::newRow("c space") << "c" << 0 << QChar(u' ') << " ";
        // A literal place takes no input at all, not even the very character that stands there.
        QTest::newRow("literal position") << kCpf << 3 << QChar(u'.') << "";
        QTest::newRow("after a literal") << kCpf << 4 << QChar(u'9') << "9";
        QTest::newRow("escaped code is a literal") << "\\L" << 0 << QChar(u'L') << "";
        // The mask has 14 places, numbered 0 to 13, so 14 is the first position outside and must
        // be refused.
        QTest::newRow("beyond the mask") << kCpf << 14 << QChar(u'1') << "";
        QTest::newRow("negative position") << kCpf << -1 << QChar(u'1') << "";
        // The returned character is the one to insert, already converted, so a caller has to use
        // it in place of the key typed.
        QTest::newRow("upper") << ">L" << 0 << QChar(u'a') << "A";
        QTest::newRow("lower") << "<L" << 0 << QChar(u'Q') << "q";
        // Position 1 is the second L. The '<>' before it has ended the upper case, so the letter
        // stays as typed.
        QTest::newRow("<> ends conversion") << ">L<>L" << 1 << QChar(u'a') << "a";
        QTest::newRow("upper then lower") << ">L<L" << 1 << QChar(u'Q') << "q";
        QTest::newRow("no mask takes all") << "" << 5 << QChar(u'#') << "#";
    }

    void acceptChar()
    {
        QFETCH(QString, mask);
        QFETCH(int, position);
        QFETCH(QChar, typed);
        QFETCH(QString, accepted);
        const std::optional<QChar> result = EditMask(mask).acceptChar(position, typed);
        // A refusal becomes an empty string, so one column can hold both outcomes.
        QCOMPARE(result ? QString(*result) : QString(), accepted);
    }

    void firstMissing_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("editText");
        QTest::addColumn<int>("firstMissing");

        const QString cnpj = QStringLiteral("00.000.000/0000-00;0;_");
        QTest::newRow("complete") << cnpj << "11.222.333/0001-81" << -1;
        QTest::newRow("blank") << cnpj << "11.2_2.333/0001-81" << 4;
        // A space does not count as a digit. Place 16 is the first after the dash.
        QTest::newRow("space") << cnpj << "11.222.333/0001- 1" << 16;
        // The text ends after six characters, and place 6 is a dot, so the first place really
        // missing is 7.
        QTest::newRow("short text") << cnpj << "11.222" << 7;
        QTest::newRow("empty text") << cnpj << "" << 0;
        // The code 9 is optional, unlike 0, so a wholly blank CPF counts as complete.
        QTest::newRow("optional positions") << kCpf << "___.___.___-__" << -1;
        QTest::newRow("required letter") << "LL;0;_"
                                         << "S_" << 1;
        // C requires a character, but a space is one; only the mask's blank, as in the next row,
        // leaves it open.
        QTest::newRow("C takes a space") << "CC;1;_"
                                         << " x" << -1;
        QTest::newRow("C blank") << "CC;1;_"
                                 << "x_" << 1;
        QTest::newRow("no mask") << ""
                                 << "" << -1;
    }

    void firstMissing()
    {
        QFETCH(QString, mask);
        QFETCH(QString, editText);
        QFETCH(int, firstMissing);
        const EditMask editMask(mask);
        QCOMPARE(editMask.firstMissing(editText), firstMissing);
        // isComplete must agree with firstMissing, for which -1 means that nothing is missing.
        QCOMPARE(editMask.isComplete(editText), firstMissing < 0);
    }

    // What is typed, stored and shown again comes back unchanged.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("editText");

        QTest::newRow("cpf") << kCpf << "529.982.247-25";
        QTest::newRow("partial cpf") << kCpf << "529.98_.___-__";
        QTest::newRow("phone") << kPhone << "(11)9876-5432_";
        QTest::newRow("date") << kDate << "15/03/2024";
        // The literals are saved, so the gaps are stored as spaces, "1 /03/    ", and each one
        // finds its place again.
        QTest::newRow("partial date") << kDate << "1_/03/____";
        // The stored text is 150. Filling from the end puts 50 after the point and 1 before it,
        // which restores the two leading blanks.
        QTest::newRow("from the end") << "!999.99;0;_"
                                      << "__1.50";
    }

    void roundTrip()
    {
        QFETCH(QString, mask);
        QFETCH(QString, editText);
        const EditMask editMask(mask);
        // Goes from edit text to stored text and back, so it fails if text() trims a blank that
        // editText() cannot put back.
        QCOMPARE(editMask.editText(editMask.text(editText)), editText);
    }
};

QTEST_GUILESS_MAIN(tst_EditMask)
#include "tst_editmask.moc"
