/*
 * Runs the validity rules for CNPJ, CPF and the states' Inscrição Estadual against data tables. Qt
 * Test pairs a slot with the `_data` slot of the same name and calls it once per row, so the
 * columns declared there must match the QFETCH names and types. The validity checks go through
 * outcome(), which folds true, false and a raised EDocumentNumberError into one text, so a single
 * expected column covers all three. State registrations reach it by way of inscEstadual(). No row
 * depends on another, so their order does not matter.
 */
#include "qn/utils/QNInscEstaduais.h"

#include <QTest>

using namespace QNInscEstaduais;

namespace {

// Error messages are compared in the same column as these two words, so neither word may equal a
// message that a check can raise.
const QString Valid = QStringLiteral("valid");
const QString Invalid = QStringLiteral("invalid");

// What a check answers as one text: "valid", "invalid" or the error's message.
template<typename Check>
QString outcome(Check check)
{
    // The check has to run inside the try, since its error is one of the expected answers; an
    // exception of another type is not turned into text and leaves this function.
    try {
        return check() ? Valid : Invalid;
    } catch (const EDocumentNumberError &e) {
        return e.message();
    }
}

QString inscEstadual(const QString &inscricao, const QString &uf)
{
    // Capturing by reference works because outcome() runs the lambda before it returns, while both
    // arguments are still alive.
    return outcome([&] { return IsValidInscEstadual(inscricao, uf); });
}

// Takes the count as text because some states accept two lengths: RO passes "9 or 14" and TO "11
// ou 9".
QString lengthMessage(const char *digits)
{
    return QStringLiteral("Inscrição Estadual deve ter %1 números !").arg(QLatin1StringView(digits));
}

} // namespace

class tst_QNInscEstaduais : public QObject
{
    Q_OBJECT

private slots:
    void cnpj_data()
    {
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<QString>("expected");

        const QString lengthError = QStringLiteral("C.G.C deve ter 14 números !");
        // Weighted 5,4,3,2,9,8,7,6,5,4,3,2 the first twelve digits sum to 102; 102 mod 11 is 3, so
        // the first check digit is 11 - 3 = 8. With that 8 included and a leading weight of 6, the
        // sum is 120, whose rest 10 gives 11 - 10 = 1.
        QTest::newRow("valid") << "11222333000181" << Valid;
        QTest::newRow("second digit wrong") << "11222333000182" << Invalid;
        QTest::newRow("first digit wrong") << "11222333000191" << Invalid;
        // Empty text passes, so a caller that requires a number has to test for emptiness itself.
        QTest::newRow("empty") << "" << Valid;
        // A wrong length raises a message here, while the CPF check answers plain false for it.
        QTest::newRow("13 digits") << "1122233300018" << lengthError;
        QTest::newRow("15 digits") << "112223330001810" << lengthError;
        // Pass the check digits, yet are no CNPJ.
        QTest::newRow("all zeros") << "00000000000000" << Invalid;
        QTest::newRow("all ones") << "11111111111111" << Invalid;
        // The letter takes the last of 14 places, so the length is right and the error comes from
        // reading the digit.
        QTest::newRow("letter") << "1122233300018A"
                                << "'A' is not a valid integer value";
    }
    void cnpj()
    {
        QFETCH(QString, cnpj);
        QFETCH(QString, expected);
        QCOMPARE(outcome([&] { return IsValidCNPJ(cnpj); }), expected);
    }

    void cpf_data()
    {
        QTest::addColumn<QString>("cpf");
        QTest::addColumn<QString>("expected");

        // Weights 10 down to 2 give 295, rest 9 by 11, so the first check digit is 2; weights 11
        // down to 2 over ten digits give 347, rest 6, so the second is 5.
        QTest::newRow("valid") << "52998224725" << Valid;
        QTest::newRow("second digit wrong") << "52998224726" << Invalid;
        QTest::newRow("first digit wrong") << "52998224715" << Invalid;
        QTest::newRow("empty") << "" << Valid;
        QTest::newRow("10 digits") << "5299822472" << Invalid;
        QTest::newRow("12 digits") << "529982247250" << Invalid;
        // Pass the check digits, yet are no CPF.
        QTest::newRow("all zeros") << "00000000000" << Invalid;
        QTest::newRow("all nines") << "99999999999" << Invalid;
        // Three groups and two dots make exactly 11 characters, so the text gets past the length
        // test and fails on the first dot.
        QTest::newRow("dot") << "529.982.247"
                             << "'.' is not a valid integer value";
    }
    void cpf()
    {
        QFETCH(QString, cpf);
        QFETCH(QString, expected);
        QCOMPARE(outcome([&] { return IsValidCPF(cpf); }), expected);
    }

    // One published registration per state: valid as typed, invalid with the
    // last digit changed, and one digit short raises the state's message.
    void stateRules_data()
    {
        QTest::addColumn<QString>("uf");
        QTest::addColumn<QString>("inscricao");
        QTest::addColumn<QString>("shortMessage");

        // A state appears twice where it has more than one rule or length (BA, RO, TO). Every
        // sample must be valid and must stop being accepted when its last digit goes up by one,
        // because stateRules() derives its two failing inputs from it.
        const struct
        {
            const char *uf;
            const char *inscricao;
            const char *digits;
        } samples[] = {
            { "AC", "0100482300112", "13" },
            { "AL", "240000048", "9" },
            { "AM", "999999990", "9" },
            { "AP", "030123459", "9" },
            { "BA", "12345663", "8" },
            { "BA", "61234557", "8" }, // modulus 10, modulus 11
            { "CE", "060000015", "9" },
            { "DF", "0730000100109", "13" },
            { "ES", "999999990", "9" },
            { "GO", "109876547", "9" },
            { "MA", "120000385", "9" },
            { "MG", "0623079040081", "13" },
            { "MS", "283115947", "9" },
            { "MT", "00130000019", "11" },
            { "PA", "159999995", "9" },
            { "PB", "060000015", "9" },
            { "PE", "18100100000049", "14" },
            { "PI", "012345679", "9" },
            { "PR", "1234567850", "10" },
            { "RJ", "99999993", "8" },
            { "RN", "200400401", "9" },
            { "RO", "101625213", "9 or 14" },
            { "RO", "00000000625213", "9 or 14" },
            { "RR", "240066281", "9" },
            { "RS", "2243658792", "10" },
            { "SC", "251040852", "9" },
            { "SE", "271234563", "9" },
            { "SP", "110042490114", "12" },
            { "TO", "29010227836", "11 ou 9" },
            { "TO", "290102278", "11 ou 9" },
        };
        // The number is part of the row name, so the two samples of one state can be told apart in
        // a report.
        for (const auto &s : samples)
            QTest::addRow("%s %s", s.uf, s.inscricao)
                << QString::fromLatin1(s.uf) << QString::fromLatin1(s.inscricao) << lengthMessage(s.digits);
    }
    void stateRules()
    {
        QFETCH(QString, uf);
        QFETCH(QString, inscricao);
        QFETCH(QString, shortMessage);

        QCOMPARE(inscEstadual(inscricao, uf), Valid);
        QString changed = inscricao;
        // Raises the last digit by one and wraps 9 to 0, so it stays a digit and the length is
        // kept: 0100482300112 becomes 0100482300113, and a final 9 becomes 0.
        changed.back() = QChar(u'0' + (changed.back().digitValue() + 1) % 10);
        QCOMPARE(inscEstadual(changed, uf), Invalid);
        // The shortened number must not land on another length the state accepts: RO's 14 digits
        // drop to 13 and TO's 11 to 10, neither of which is allowed.
        QCOMPARE(inscEstadual(inscricao.chopped(1), uf), shortMessage);
    }

    // The length of each state's registration, one the state's check takes.
    void inscEstadualLength_data()
    {
        QTest::addColumn<QString>("uf");
        QTest::addColumn<int>("length");
        const struct
        {
            const char *uf;
            int length;
        } states[] = {
            { "AC", 13 }, { "AL", 9 },  { "AM", 9 }, { "AP", 9 },  { "BA", 8 },  { "CE", 9 },  { "DF", 13 },
            { "ES", 9 },  { "GO", 9 },  { "MA", 9 }, { "MG", 13 }, { "MS", 9 },  { "MT", 11 }, { "PA", 9 },
            { "PB", 9 },  { "PE", 14 }, { "PI", 9 }, { "PR", 10 }, { "RJ", 8 },  { "RN", 9 },  { "RO", 14 },
            { "RR", 9 },  { "RS", 10 }, { "SC", 9 }, { "SE", 9 },  { "SP", 12 }, { "TO", 11 },
        };
        for (const auto &state : states)
            QTest::newRow(state.uf) << QString::fromLatin1(state.uf) << state.length;
        QTest::newRow("unknown") << "XX" << 9;
        // State codes are matched by exact case, so "sp" is treated as an unknown state and gets 9
        // instead of 12.
        QTest::newRow("lower case") << "sp" << 9;
        QTest::newRow("empty") << "" << 9;
    }
    void inscEstadualLength()
    {
        QFETCH(QString, uf);
        QFETCH(int, length);
        QCOMPARE(InscEstadualLength(uf), length);
        // A run of ones has the right length and holds digits only. Whether its check digits match
        // is beside the point; a message in place of a verdict would show that the length and the
        // state's check disagree.
        const QString outcome = inscEstadual(QString(length, u'1'), uf);
        QVERIFY2(outcome == Valid || outcome == Invalid, qPrintable(outcome));
    }

    void inscEstadualCases_data()
    {
        QTest::addColumn<QString>("inscricao");
        QTest::addColumn<QString>("uf");
        QTest::addColumn<QString>("expected");

        // Empty text and the two special words below are accepted before the state matters, even
        // for a state that does not exist.
        QTest::newRow("empty, unknown state") << ""
                                              << "XX" << Valid;
        QTest::newRow("ISENTO") << "ISENTO"
                                << "SP" << Valid;
        QTest::newRow("PRODUTOR, unknown state") << "PRODUTOR"
                                                 << "XX" << Valid;
        // In lower case the word is judged as a number of six characters, hence SP's length
        // message.
        QTest::newRow("isento is not the word") << "isento"
                                                << "SP" << lengthMessage("12");
        QTest::newRow("lower-case state") << "110042490114"
                                          << "sp" << Invalid;
        QTest::newRow("unknown state") << "110042490114"
                                       << "XX" << Invalid;
        QTest::newRow("letter where a digit is read") << "11004249011X"
                                                      << "SP"
                                                      << "'X' is not a valid integer value";
        // The ninth digit is SP's first check digit: 0 in the valid sample, 1 here. The check
        // answers at that point, so the X characters behind it raise no error.
        QTest::newRow("SP second digit not read after a wrong first") << "110042491XXX"
                                                                      << "SP" << Invalid;

        // The final X would raise a conversion error if it were read, so a plain "invalid" proves
        // that the prefix is judged first.
        QTest::newRow("AL wrong prefix") << "25000004X"
                                         << "AL" << Invalid;
        QTest::newRow("AP wrong prefix") << "040123459"
                                         << "AP" << Invalid;
        QTest::newRow("DF wrong prefix") << "0830000100109"
                                         << "DF" << Invalid;
        QTest::newRow("AP second range") << "030180009"
                                         << "AP" << Valid;
        QTest::newRow("AP second range, 11 gives 1") << "030170071"
                                                     << "AP" << Valid;
        QTest::newRow("AP above the ranges") << "030200008"
                                             << "AP" << Valid;

        // Weighted 9 down to 2, 10103105 sums to 45, and 45 mod 11 is 1. That rest gives check
        // digit 1 inside the range and 0 outside it.
        QTest::newRow("GO rest 1 at range start gives 1") << "101031051"
                                                          << "GO" << Valid;
        QTest::newRow("GO rest 1 at range start, 0 typed") << "101031050"
                                                           << "GO" << Invalid;
        QTest::newRow("GO rest 1 at range end gives 1") << "101199971"
                                                        << "GO" << Valid;
        // The sum is 9 + 14 = 23, again rest 1, but 10000007 lies outside the range, so the digit
        // is 0.
        QTest::newRow("GO rest 1 outside range gives 0") << "100000070"
                                                         << "GO" << Valid;
        QTest::newRow("GO rest 1 outside range, 1 typed") << "100000071"
                                                          << "GO" << Invalid;
        // This one number accepts both 0 and 1 as its check digit; the row with 2 shows that other
        // digits are still refused.
        QTest::newRow("GO 11094402 with 0") << "110944020"
                                            << "GO" << Valid;
        QTest::newRow("GO 11094402 with 1") << "110944021"
                                            << "GO" << Valid;
        QTest::newRow("GO 11094402 with 2") << "110944022"
                                            << "GO" << Invalid;

        // This is the valid 14-digit sample with a 9 appended; the extra digit is ignored instead
        // of raising the length message.
        QTest::newRow("RO 15 digits judged on 14") << "000000006252139"
                                                   << "RO" << Valid;
        QTest::newRow("RO 12 digits") << "000000006252"
                                      << "RO" << lengthMessage("9 or 14");
        QTest::newRow("RO 9 digits: first three not read") << "X.-625213"
                                                           << "RO" << Valid;
        // The third and fourth places take no part in the sum of the 11-digit form, so letters
        // there raise no error.
        QTest::newRow("TO 11 digits: type digits not read") << "29XX0227836"
                                                            << "TO" << Valid;
    }
    void inscEstadualCases()
    {
        QFETCH(QString, inscricao);
        QFETCH(QString, uf);
        QFETCH(QString, expected);
        QCOMPARE(inscEstadual(inscricao, uf), expected);
    }
};

// Creates a QCoreApplication without any GUI, which is enough because the checks work on text
// alone.
QTEST_GUILESS_MAIN(tst_QNInscEstaduais)
#include "tst_qninscestaduais.moc"
