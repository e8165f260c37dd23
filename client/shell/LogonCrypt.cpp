#include "client/shell/LogonCrypt.h"

#include "qn/utils/QNFunctions.h"

#include <optional>

namespace {

// ScrambleText's rule: group = (7 * code + key + 131 * position) mod 10000.
constexpr int Modulo = 10000;
constexpr int FatorCodigo = 7;
constexpr int InversoFatorCodigo = 7143; // 7 * 7143 = 50001 = 1 (mod 10000)
constexpr int FatorPosicao = 131;
constexpr qsizetype TamanhoGrupo = 4;

std::optional<int> grupo(QStringView texto)
{
    if (texto.size() != TamanhoGrupo)
        return std::nullopt;
    int valor = 0;
    for (const QChar digito : texto) {
        if (digito < u'0' || digito > u'9')
            return std::nullopt;
        valor = valor * 10 + (digito.unicode() - u'0');
    }
    return valor;
}

} // namespace

static_assert(FatorCodigo * InversoFatorCodigo % Modulo == 1);

QString LogonEncrypt(const QString &S)
{
    return QNFunctions::ScrambleText(S);
}

QString LogonDecrypt(const QString &S)
{
    const QStringView texto(S);
    const std::optional<int> chave = grupo(texto.left(TamanhoGrupo));
    if (!chave)
        return {};
    QString resultado;
    int posicao = 1;
    for (qsizetype inicio = TamanhoGrupo; inicio < texto.size(); inicio += TamanhoGrupo, ++posicao) {
        const std::optional<int> valor = grupo(texto.mid(inicio, TamanhoGrupo));
        if (!valor)
            break;
        const int deslocado = ((*valor - *chave - FatorPosicao * posicao) % Modulo + Modulo) % Modulo;
        const int codigo = deslocado * InversoFatorCodigo % Modulo;
        if (codigo > 0xFF)
            break;
        resultado += QChar(codigo);
    }
    return resultado;
}
