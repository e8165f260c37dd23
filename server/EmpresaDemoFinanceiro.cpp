// The demo customers' receivables: each has an instalment overdue, one due
// today and one to fall due; every other customer has a returned cheque
// still to be received, summed in the customer's summary. Keys and amounts
// follow the customer's place in the list, so a larger scale repeats them
// for every copy.
#include "platform/data/FbStatement.h"
#include "server/EmpresaDemoAreas.h"

using namespace Qt::StringLiterals;

void SemearFinanceiro(TEmpresaDemo &empresa)
{
    const qsizetype porCopia = std::max<qsizetype>(1, empresa.clientes.size() / std::max(1, empresa.escala));
    QList<QVariantList> contas;
    QList<QVariantList> cheques;
    for (qsizetype i = 0; i < empresa.clientes.size(); ++i) {
        const qint64 cliente = empresa.clientes[i];
        const qint64 nota = 50000 + i * 2; // the customer's invoice of this month (the invoices' seed)
        const int n = int(i % porCopia);
        // overdue, due today, to fall due
        const QList<std::tuple<QDateTime, qint64, int>> parcelas
            = { { empresa.hoje.addDays(-(12 + n)), 125050 + 1010 * n, 30 },
                { empresa.hoje, 98020 + 505 * n, 60 },
                { empresa.hoje.addDays(18 + n), 210075 + 2020 * n, 90 } };
        // Charged by bank slip; every third customer pays by deposit.
        const bool deposito = n % 3 == 2;
        int parcela = 0;
        for (const auto &[vencimento, valor, dias] : parcelas) {
            ++parcela;
            contas.append({ nota * 10 + parcela, cliente, nota, u"%1/%2"_s.arg(nota).arg(parcela), vencimento,
                            centavos(valor), centavos(0), deposito ? 2 : 1,
                            deposito ? u"DEPÓSITO EM CONTA"_s : u"BOLETO BANCÁRIO"_s, dias, u"N"_s, u"N"_s });
        }
        if (n % 2 == 0)
            cheques.append({ 800001 + i, cliente, u"%1"_s.arg(850001 + i, 6, 10, QChar(u'0')), 1, u"BANCO DO BRASIL"_s,
                             empresa.hoje.addDays(-(40 + n)), centavos(45090 + 1515 * n) });
    }
    empresa.inserir(u"CONTASRECEBER"_s,
                    { u"ID_CONTASRECEBER"_s, u"ID_PESSOA"_s, u"NR_NOTAFISCAL"_s, u"DUPLICATA"_s, u"DT_VENCIMENTO"_s,
                      u"VL_DUPLICATA"_s, u"VL_ABATIMENTO"_s, u"TIPOCOB"_s, u"DS_TIPOCOBRANCA"_s, u"NR_DIAS"_s,
                      u"BO_CARTORIO"_s, u"BO_PROTESTO"_s },
                    contas);
    // No instalment falls due before its invoice was issued: an overdue one
    // of an invoice issued in the last days is due on its issue date.
    FbStatement(empresa.transacao,
                u"UPDATE CONTASRECEBER C SET DT_VENCIMENTO = (SELECT FIRST 1 CAST(N.DT_EMISSAO AS DATE) "
                "FROM NOTAFISCALSAIDA N WHERE N.NR_NOTAFISCAL = C.NR_NOTAFISCAL) WHERE CAST(C.DT_VENCIMENTO AS DATE) < "
                "(SELECT FIRST 1 CAST(N.DT_EMISSAO AS DATE) FROM NOTAFISCALSAIDA N "
                "WHERE N.NR_NOTAFISCAL = C.NR_NOTAFISCAL)"_s)
        .execute();
    empresa.inserir(u"CHEQUEDEVOLVIDO"_s,
                    { u"ID_CHEQUEDEVOLVIDO"_s, u"ID_PESSOA"_s, u"NR_CHEQUE"_s, u"NR_BANCO"_s, u"DS_BANCO"_s,
                      u"DT_VENCIMENTO"_s, u"VL_CHEQUE"_s },
                    cheques);
    // The customers' summary counts the cheques still to be received.
    FbStatement(empresa.transacao,
                u"UPDATE CLIENTERESUMO R SET VL_CHEQUE_DEVOLVIDO = (SELECT COALESCE(SUM(D.VL_CHEQUE), 0) "
                "FROM CHEQUEDEVOLVIDO D WHERE D.ID_PESSOA = R.ID_PESSOA AND D.DT_BAIXA IS NULL)"_s)
        .execute();
}
