#include "qn/utils/InscricaoEstadual.h"

#include "qn/utils/QNInscEstaduais.h"

#include <initializer_list>

namespace InscricaoEstadual {

namespace {

using QNInscEstaduais::EDocumentNumberError;
using QNInscEstaduais::IsValidInscEstadual;

void exigirTamanho(const QString &inscricao, std::initializer_list<qsizetype> tamanhos, const char *texto)
{
    for (qsizetype tamanho : tamanhos)
        if (inscricao.size() == tamanho)
            return;
    throw EDocumentNumberError(
        QStringLiteral("Inscrição Estadual deve ter %1 números !").arg(QLatin1StringView(texto)));
}

int digito(const QString &inscricao, qsizetype posicao)
{
    const QChar c = inscricao.at(posicao - 1);
    if (c < u'0' || c > u'9')
        throw EDocumentNumberError(QStringLiteral("'%1' is not a valid integer value").arg(c));
    return c.unicode() - u'0';
}

// The digits from position 1 on, weighted from `primeiroPeso` down by one.
int somaDecrescente(const QString &inscricao, qsizetype quantidade, int primeiroPeso)
{
    int soma = 0;
    for (qsizetype i = 0; i < quantidade; ++i)
        soma += digito(inscricao, i + 1) * (primeiroPeso - int(i));
    return soma;
}

// 0 when S mod 11 is 0 or 1, else 11 − r.
int regraA(int soma)
{
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

// Nine digits: position 8 over the first seven, then position 9 over eight.
bool pernambuco(const QString &inscricao)
{
    return digito(inscricao, 8) == regraA(somaDecrescente(inscricao, 7, 8))
        && digito(inscricao, 9) == regraA(somaDecrescente(inscricao, 8, 9));
}

// Ten digits: weights 10 to 2 on the first nine, (S × 10) mod 11, 0 for 10.
bool rioGrandeDoNorteDez(const QString &inscricao)
{
    const int verificador = somaDecrescente(inscricao, 9, 10) * 10 % 11;
    return digito(inscricao, 10) == (verificador == 10 ? 0 : verificador);
}

// Nine digits: the modulus by the second digit; the last digit over the
// first seven, then the eighth over the first seven and the last.
bool bahiaNove(const QString &inscricao)
{
    const int teste = digito(inscricao, 2);
    const int modulo = (teste == 6 || teste == 7 || teste == 9) ? 11 : 10;
    const auto verificador = [modulo](int soma) {
        const int r = soma % modulo;
        return (r == 0 || (r == 1 && modulo == 11)) ? 0 : modulo - r;
    };
    const int ultimo = verificador(somaDecrescente(inscricao, 7, 8));
    return digito(inscricao, 9) == ultimo
        && digito(inscricao, 8) == verificador(somaDecrescente(inscricao, 7, 9) + ultimo * 2);
}

} // namespace

bool ValidarInscricaoEstadual(const QString &Inscricao, const QString &Estado)
{
    if (Inscricao.isEmpty() || Inscricao == u"ISENTO" || Inscricao == u"PRODUTOR")
        return true;
    if (Estado == u"BA") {
        exigirTamanho(Inscricao, { 8, 9 }, "8 ou 9");
        return Inscricao.size() == 9 ? bahiaNove(Inscricao) : IsValidInscEstadual(Inscricao, Estado);
    }
    if (Estado == u"PE") {
        exigirTamanho(Inscricao, { 9 }, "9");
        return pernambuco(Inscricao);
    }
    if (Estado == u"RN") {
        exigirTamanho(Inscricao, { 9, 10 }, "9 ou 10");
        return Inscricao.size() == 10 ? rioGrandeDoNorteDez(Inscricao) : IsValidInscEstadual(Inscricao, Estado);
    }
    if (Estado == u"RO")
        exigirTamanho(Inscricao, { 9, 14 }, "9 ou 14");
    return IsValidInscEstadual(Inscricao, Estado);
}

} // namespace InscricaoEstadual
