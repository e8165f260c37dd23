#include "platform/data/ColumnPresentation.h"

#include "platform/data/EditMask.h"
#include "platform/data/FormatFloat.h"

#include <algorithm>
#include <array>

namespace {

// Phones, CEPs and registration numbers are stored as digits; the display
// masks keep the typing masks' layout.
constexpr QStringView Cep = u"00000-000;0";
constexpr QStringView Cnpj = u"00.000.000/0000-00;0";
constexpr QStringView CnpjTyped = u"99.999.999/9999-99;0;_";
constexpr QStringView Cpf = u"000.000.000-00;0";
constexpr QStringView CpfTyped = u"999.999.999-99;0;_";

constexpr ColumnPresentation PhoneColumn{ FormatoTelefone, MascaraTelefone };
constexpr ColumnPresentation CepColumn{ Cep, MascaraCep };
constexpr ColumnPresentation CnpjColumn{ Cnpj, CnpjTyped };
constexpr ColumnPresentation CpfColumn{ Cpf, CpfTyped };
constexpr ColumnPresentation DateColumn{ DateDisplayFormatText, {} };
constexpr ColumnPresentation MoneyColumn{ MoneyFormatText, {} };

struct Entry
{
    QStringView origin;
    ColumnPresentation presentation;
};

// Sorted by origin.
constexpr auto Columns = std::to_array<Entry>({
    { u"AUTORIZACAO_VENDA.CNPJ", CnpjColumn },
    { u"CLIENTE.CNPJ", CnpjColumn },
    { u"CLIENTE.CPF", CpfColumn },
    { u"CLIENTERESUMO.DT_NF_MAIOR_VENDA", DateColumn },
    { u"CLIENTERESUMO.DT_NF_PRIMEIRA_VENDA", DateColumn },
    { u"CLIENTERESUMO.DT_NF_ULTIMA_VENDA", DateColumn },
    { u"CLIENTERESUMO.VL_CHEQUE_DEVOLVIDO", MoneyColumn },
    { u"CLIENTERESUMO.VL_NF_MAIOR_VENDA", MoneyColumn },
    { u"CLIENTERESUMO.VL_NF_PRIMEIRA_VENDA", MoneyColumn },
    { u"CLIENTERESUMO.VL_NF_ULTIMA_VENDA", MoneyColumn },
    { u"ENDERECO.CEP", CepColumn },
    { u"ENDERECO.CNPJ_ENTREGA", CnpjColumn },
    { u"ENDERECO.CPF_ENTREGA", CpfColumn },
    { u"TBCIDADES.CEP", CepColumn },
    { u"TBCLIENTES.CEP", CepColumn },
    { u"TBCLIENTES.CEP_COB", CepColumn },
    { u"TBCLIENTES.CEP_ENT", CepColumn },
    { u"TBCLIENTES.CGC", CnpjColumn },
    { u"TBCLIENTES.CGC_COB", CnpjColumn },
    { u"TBCLIENTES.CPF", CpfColumn },
    { u"TBCLIENTES.CPF1", CpfColumn },
    { u"TBCLIENTES.CPF2", CpfColumn },
    { u"TBCLIENTES.CPF3", CpfColumn },
    { u"TBCLIENTES.FAX", PhoneColumn },
    { u"TBCLIENTES.FONE1", PhoneColumn },
    { u"TBCLIENTES.FONE2", PhoneColumn },
    { u"TBCLIENTESCONT.FAX", PhoneColumn },
    { u"TBCLIENTESCONT.FONE1", PhoneColumn },
    { u"TBCLIENTESCONT.FONE2", PhoneColumn },
    { u"TELEFONE.NUMERO", PhoneColumn },
    { u"VDPEDIDOS.CEP_ENT", CepColumn },
    { u"VDPEDIDOS.CGC", CnpjColumn },
});

constexpr bool less(QStringView a, QStringView b)
{
    return std::lexicographical_compare(a.utf16(), a.utf16() + a.size(), b.utf16(), b.utf16() + b.size());
}

constexpr bool sorted()
{
    for (std::size_t i = 1; i < Columns.size(); ++i) {
        if (!less(Columns[i - 1].origin, Columns[i].origin))
            return false;
    }
    return true;
}
static_assert(sorted(), "the columns are looked up by halves: keep them sorted");

} // namespace

const ColumnPresentation *FindColumnPresentation(QStringView origin)
{
    const auto it = std::lower_bound(Columns.begin(), Columns.end(), origin,
                                     [](const Entry &entry, QStringView key) { return less(entry.origin, key); });
    return it != Columns.end() && it->origin == origin ? &it->presentation : nullptr;
}
