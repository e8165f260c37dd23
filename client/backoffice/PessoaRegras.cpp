#include "client/backoffice/PessoaRegras.h"

#include "qn/utils/QNInscEstaduais.h"

#include <algorithm>

namespace PessoaRegras {

bool isCNPJ(const QString &cnpj)
{
    if (cnpj.size() != 14 || !std::all_of(cnpj.begin(), cnpj.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    return QNInscEstaduais::IsValidCNPJ(cnpj);
}

} // namespace PessoaRegras
