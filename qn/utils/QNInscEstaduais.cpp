#include "qn/utils/QNInscEstaduais.h"

#include <QStringView>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>

namespace QNInscEstaduais {

namespace {

// The usual modulus-11 weights, 2 to 9 repeating from the right; the rules
// take as many as they need from its end.
constexpr std::array<int, 13> kMod11Weights{ 6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2 };

std::span<const int> mod11Weights(std::size_t count)
{
    return std::span(kMod11Weights).last(count);
}

// A number's characters, read as digits one at a time; positions count from 1.
class Digits
{
public:
    explicit Digits(QStringView text)
        : m_text(text)
    {
    }

    qsizetype length() const { return m_text.size(); }
    QStringView head(qsizetype count) const { return m_text.first(count); }
    bool startsWith(QStringView prefix) const { return m_text.startsWith(prefix); }
    bool isOneRepeatedCharacter() const { return m_text.count(m_text.front()) == m_text.size(); }

    int at(qsizetype position) const
    {
        const QChar c = m_text.at(position - 1);
        if (c < u'0' || c > u'9')
            throw EDocumentNumberError(QStringLiteral("'%1' is not a valid integer value").arg(c));
        return c.unicode() - u'0';
    }

    // The digits from `first` on, each times the weight at the same place.
    int weightedSum(qsizetype first, std::span<const int> weights) const
    {
        int sum = 0;
        for (std::size_t i = 0; i < weights.size(); ++i)
            sum += at(first + qsizetype(i)) * weights[i];
        return sum;
    }
    int weightedSum(qsizetype first, std::initializer_list<int> weights) const
    {
        return weightedSum(first, std::span(weights.begin(), weights.size()));
    }

private:
    QStringView m_text;
};

EDocumentNumberError lengthError(const QString &digits)
{
    return EDocumentNumberError(QStringLiteral("Inscrição Estadual deve ter %1 números !").arg(digits));
}

void requireLength(const Digits &number, qsizetype length)
{
    if (number.length() != length)
        throw lengthError(QString::number(length));
}

// 11 - r, and 0 when r is 0 or 1.
int mod11Digit(int sum)
{
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

// 11 - r, less 10 when above 9.
int mod11DigitLessTen(int sum)
{
    const int digit = 11 - sum % 11;
    return digit > 9 ? digit - 10 : digit;
}

// Two modulus-11 check digits after the first weights.size() - 1 digits; the
// second also weighs the first check digit, with the last weight.
bool twoMod11DigitsMatch(const Digits &number, std::span<const int> weights)
{
    const std::size_t count = weights.size() - 1;
    const int first = mod11Digit(number.weightedSum(1, weights.last(count)));
    const int second = mod11Digit(number.weightedSum(1, weights.first(count)) + first * weights.back());
    const auto position = qsizetype(count) + 1;
    return number.at(position) == first && number.at(position + 1) == second;
}

// Nine digits, the last the modulus-11 check digit of the eight before it.
bool nineDigitsMatch(const Digits &number)
{
    return number.at(9) == mod11Digit(number.weightedSum(1, mod11Weights(8)));
}

bool alagoasDigitMatches(const Digits &number)
{
    const int digit = number.weightedSum(1, mod11Weights(8)) * 10 % 11;
    return number.at(9) == (digit == 10 ? 0 : digit);
}

// The states' checks, given a number of the length in kStateRules.

bool acre(const Digits &number)
{
    return twoMod11DigitsMatch(number, mod11Weights(12));
}

bool alagoas(const Digits &number)
{
    return number.startsWith(u"24") && alagoasDigitMatches(number);
}

bool amazonas(const Digits &number)
{
    const int sum = number.weightedSum(1, mod11Weights(8));
    return number.at(9) == (sum < 11 ? 11 - sum : mod11Digit(sum));
}

bool amapa(const Digits &number)
{
    if (!number.startsWith(u"03"))
        return false;
    const QStringView head = number.head(8);
    int addend = 0;
    int digitForEleven = 0;
    if (head.compare(u"03017000") <= 0) {
        addend = 5;
    } else if (head.compare(u"03019022") <= 0) {
        addend = 9;
        digitForEleven = 1;
    }
    const int digit = 11 - (addend + number.weightedSum(1, mod11Weights(8))) % 11;
    return number.at(9) == (digit == 10 ? 0 : digit == 11 ? digitForEleven : digit);
}

bool bahia(const Digits &number)
{
    const int first = number.at(1);
    const int modulus = (first == 6 || first == 7 || first == 9) ? 11 : 10;
    const auto checkDigit = [modulus](int sum) {
        const int q = sum % modulus;
        return (q == 0 || (q == 1 && modulus == 11)) ? 0 : modulus - q;
    };
    const int eighth = checkDigit(number.weightedSum(1, { 7, 6, 5, 4, 3, 2 }));
    return number.at(8) == eighth
        && number.at(7) == checkDigit(number.weightedSum(1, { 8, 7, 6, 5, 4, 3 }) + eighth * 2);
}

bool distritoFederal(const Digits &number)
{
    return number.startsWith(u"07") && twoMod11DigitsMatch(number, mod11Weights(12));
}

bool goias(const Digits &number)
{
    const int r = number.weightedSum(1, mod11Weights(8)) % 11;
    const QStringView head = number.head(8);
    if (head == u"11094402") {
        const int typed = number.at(9);
        return typed == 0 || typed == 1;
    }
    const bool oneForRestOne = head.compare(u"10103105") >= 0 && head.compare(u"10119997") <= 0;
    const int digit = r == 0 ? 0 : r == 1 ? (oneForRestOne ? 1 : 0) : 11 - r;
    return number.at(9) == digit;
}

bool minasGerais(const Digits &number)
{
    // d1 d2 d3, a zero, d4..d11, weighted 1, 2, 1, 2...; the digits of the
    // products are added up.
    int total = 0;
    for (qsizetype i = 0; i < 12; ++i) {
        const int baseDigit = i < 3 ? number.at(i + 1) : i == 3 ? 0 : number.at(i);
        const int product = baseDigit * (i % 2 == 0 ? 1 : 2);
        total += product / 10 + product % 10;
    }
    const int twelfth = (10 - total % 10) % 10;
    const int thirteenth = mod11Digit(number.weightedSum(1, { 3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2 }));
    return number.at(12) == twelfth && number.at(13) == thirteenth;
}

bool matoGrosso(const Digits &number)
{
    return number.at(11) == mod11Digit(number.weightedSum(1, mod11Weights(10)));
}

bool pernambuco(const Digits &number)
{
    const int sum = number.weightedSum(1, { 5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2 });
    return number.at(14) == mod11DigitLessTen(sum);
}

bool parana(const Digits &number)
{
    return twoMod11DigitsMatch(number, std::array{ 4, 3, 2, 7, 6, 5, 4, 3, 2 });
}

bool rioDeJaneiro(const Digits &number)
{
    return number.at(8) == mod11Digit(number.weightedSum(1, { 2, 7, 6, 5, 4, 3, 2 }));
}

// Nine digits, or fourteen; a longer text is judged on its first fourteen.
bool rondonia(const Digits &number)
{
    if (number.length() == 9)
        return number.at(9) == mod11DigitLessTen(number.weightedSum(4, { 6, 5, 4, 3, 2 }));
    if (number.length() >= 14)
        return number.at(14) == mod11DigitLessTen(number.weightedSum(1, kMod11Weights));
    throw lengthError(QStringLiteral("9 or 14"));
}

bool roraima(const Digits &number)
{
    return number.at(9) == number.weightedSum(1, { 1, 2, 3, 4, 5, 6, 7, 8 }) % 9;
}

bool rioGrandeDoSul(const Digits &number)
{
    return number.at(10) == mod11Digit(number.weightedSum(1, mod11Weights(9)));
}

bool saoPaulo(const Digits &number)
{
    const auto checkDigit = [](int sum) { return sum % 11 % 10; };
    return number.at(9) == checkDigit(number.weightedSum(1, { 1, 3, 4, 5, 6, 7, 8, 10 }))
        && number.at(12) == checkDigit(number.weightedSum(1, { 3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2 }));
}

// Nine digits as the common rule, or eleven with the two type digits at 3 and
// 4 left out of the sum.
bool tocantins(const Digits &number)
{
    if (number.length() == 9)
        return nineDigitsMatch(number);
    if (number.length() != 11)
        throw lengthError(QStringLiteral("11 ou 9"));
    const int sum = number.at(1) * 9 + number.at(2) * 8 + number.weightedSum(5, mod11Weights(6));
    return number.at(11) == mod11Digit(sum);
}

// A state's check, with the registration's length. Most states take one
// length, checked before the digits are read; the rules of the states that
// take two check the length themselves, and `length` is the longer one.
struct StateRule
{
    const char16_t *uf;
    int length;
    bool (*isValid)(const Digits &);
    bool checksOwnLength = false;
};

constexpr std::array<StateRule, 27> kStateRules{ {
    { u"AC", 13, acre },
    { u"AL", 9, alagoas },
    { u"AM", 9, amazonas },
    { u"AP", 9, amapa },
    { u"BA", 8, bahia },
    { u"CE", 9, nineDigitsMatch },
    { u"DF", 13, distritoFederal },
    { u"ES", 9, nineDigitsMatch },
    { u"GO", 9, goias },
    { u"MA", 9, nineDigitsMatch },
    { u"MG", 13, minasGerais },
    { u"MS", 9, nineDigitsMatch },
    { u"MT", 11, matoGrosso },
    { u"PA", 9, nineDigitsMatch },
    { u"PB", 9, nineDigitsMatch },
    { u"PE", 14, pernambuco },
    { u"PI", 9, nineDigitsMatch },
    { u"PR", 10, parana },
    { u"RJ", 8, rioDeJaneiro },
    { u"RN", 9, alagoasDigitMatches },
    { u"RO", 14, rondonia, true },
    { u"RR", 9, roraima },
    { u"RS", 10, rioGrandeDoSul },
    { u"SC", 9, nineDigitsMatch },
    { u"SE", 9, nineDigitsMatch },
    { u"SP", 12, saoPaulo },
    { u"TO", 11, tocantins, true },
} };

const StateRule *stateRule(const QString &uf)
{
    const auto rule = std::find_if(kStateRules.begin(), kStateRules.end(),
                                   [&uf](const StateRule &r) { return uf == QStringView(r.uf); });
    return rule != kStateRules.end() ? &*rule : nullptr;
}

} // namespace

bool IsValidCNPJ(const QString &cnpj)
{
    if (cnpj.isEmpty())
        return true;
    const Digits number(cnpj);
    if (number.length() != 14)
        throw EDocumentNumberError(QStringLiteral("C.G.C deve ter 14 números !"));
    // A number of one repeated digit passes the check digits but is no CNPJ.
    return twoMod11DigitsMatch(number, kMod11Weights) && !number.isOneRepeatedCharacter();
}

bool IsValidCPF(const QString &cpf)
{
    if (cpf.isEmpty())
        return true;
    const Digits number(cpf);
    if (number.length() != 11)
        return false;
    constexpr std::array weights{ 11, 10, 9, 8, 7, 6, 5, 4, 3, 2 };
    // A number of one repeated digit passes the check digits but is no CPF.
    return twoMod11DigitsMatch(number, weights) && !number.isOneRepeatedCharacter();
}

bool IsValidInscEstadual(const QString &inscricao, const QString &uf)
{
    if (inscricao.isEmpty() || inscricao == u"ISENTO" || inscricao == u"PRODUTOR")
        return true;
    const StateRule *rule = stateRule(uf);
    if (!rule)
        return false;
    const Digits number(inscricao);
    if (!rule->checksOwnLength)
        requireLength(number, rule->length);
    return rule->isValid(number);
}

int InscEstadualLength(const QString &uf)
{
    const StateRule *rule = stateRule(uf);
    return rule ? rule->length : 9;
}

} // namespace QNInscEstaduais
