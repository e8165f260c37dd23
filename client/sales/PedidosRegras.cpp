#include "client/sales/PedidosRegras.h"

namespace PedidosRegras {

bool VerificaProtocolo(const QString &Protocolo)
{
    if (Protocolo.size() != 10)
        return false;
    const auto digito = [&Protocolo](qsizetype posicao) {
        const QChar c = Protocolo.at(posicao - 1);
        return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : -1;
    };
    int soma = 0;
    for (qsizetype posicao = 1; posicao <= 8; ++posicao) {
        const int d = digito(posicao);
        if (d < 0)
            return false;
        soma += d * int(10 - posicao);
    }
    const int verificador = digito(10);
    if (verificador < 0)
        return false;
    const int calculado = 11 - soma % 11;
    return verificador == (calculado >= 10 ? 0 : calculado);
}

} // namespace PedidosRegras
