/*
 * Reads the returned cheques still open for one region and holds the one-row table of variables
 * that goes to the report with them. The constructor only configures the query and the table; no
 * rows are read until Selecionar binds a region, and the variables row does not exist until
 * PrepararVariaveis writes it. The two calls do not depend on each other.
 */
#include "client/backoffice/ChequesDevDados.h"

#include "client/backoffice/ContasReceberRegras.h"
#include "client/backoffice/DadosLeitura.h"
#include "client/backoffice/EnderecosCliente.h"
#include "platform/data/Field.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"

using namespace Qt::StringLiterals;

// A cheque is still to be received while it has no payoff date and no
// cheque replaced it.
TChequesDevDados::TChequesDevDados(const TDataContext &context, QObject *parent)
    : QObject(parent)
    , m_TCRChequesDev1(new QueryDataSet(this))
    , m_TListaVariaveis(new MemTable(this))
{
    m_TCRChequesDev1->setObjectName(u"TCRChequesDev1"_s);
    m_TCRChequesDev1->setTransaction(&context.transaction());
    // CLIENTE is an inner join, so a cheque without its customer is left out. The other joins are
    // LEFT: without a main address the city and state come back null, and without a REGIAO row the
    // name falls back to the fixed text. COALESCE makes a null and an empty NR_CHEQUE_REF both
    // count as not replaced.
    m_TCRChequesDev1->setSql(
        u"SELECT CAST(D.DT_VENCIMENTO AS DATE) AS DTVENC, CAST(D.NR_CHEQUE AS VARCHAR(9)) AS CHEQUE, "
        u"D.NR_BANCO AS BANCO, D.VL_CHEQUE AS VALOR, D.ID_PESSOA AS CODCLI, C.ID_REGIAO AS CODREP, "
        u"CAST(COALESCE(R.DS_REGIAO, 'REPRESENTANTE NÃO ENCONTRADO') AS VARCHAR(40)) AS NOME, "
        u"CAST(C.RAZAO_SOCIAL AS VARCHAR(40)) AS RAZSOC, %1 AS FONE1, "
        u"CAST(CI.DS_CIDADE AS VARCHAR(40)) AS CIDADE, CAST(CI.SIGLA AS VARCHAR(2)) AS ESTADO "
        u"FROM CHEQUEDEVOLVIDO D JOIN CLIENTE C ON C.ID_PESSOA = D.ID_PESSOA "
        u"LEFT JOIN REGIAO R ON R.ID_REGIAO = C.ID_REGIAO "
        u"LEFT JOIN ENDERECO E ON E.ID_PESSOA = D.ID_PESSOA AND E.BO_ENDERECO_PRINCIPAL = 'S' "
        u"LEFT JOIN CIDADE CI ON CI.CODCID = E.CODCID "
        u"WHERE C.ID_REGIAO = :PCODREG AND D.DT_BAIXA IS NULL AND COALESCE(D.NR_CHEQUE_REF, '') = '' "
        u"ORDER BY C.ID_REGIAO, C.RAZAO_SOCIAL, D.ID_PESSOA, D.DT_VENCIMENTO"_s.arg(
            EnderecosCliente::SqlPrimeiroTelefone(u"COMERCIAL")));
    ContasReceberRegras::DeclararCampos(*m_TCRChequesDev1);
    TelasLeitura::rotular(*m_TCRChequesDev1,
                          { { u"CODREP", u"Cód." },
                            { u"NOME", u"REPRESENTANTE" },
                            { u"RAZSOC", u"Cliente" },
                            { u"DTVENC", u"Data Vencimento" },
                            { u"CHEQUE", u"Cheque" },
                            { u"BANCO", u"Banco" },
                            { u"VALOR", u"Valor" } });

    m_TListaVariaveis->setObjectName(u"TListaVariaveis"_s);
    m_TListaVariaveis->fieldDefs().add(u"PUMAFOLHAREP"_s, FieldType::String, 1);
}

TChequesDevDados::~TChequesDevDados() = default;

void TChequesDevDados::Selecionar(qint64 regiao)
{
    // Closed first so that open runs the query again with the new region instead of keeping the
    // old rows.
    m_TCRChequesDev1->close();
    m_TCRChequesDev1->paramByName(u"PCODREG").setValue(regiao);
    m_TCRChequesDev1->open();
}

void TChequesDevDados::PrepararVariaveis(bool umaFolhaPorRepresentante)
{
    m_TListaVariaveis->createTable();
    m_TListaVariaveis->open();
    m_TListaVariaveis->append();
    // The choice travels as text, S or N, because the field is a one-character string.
    m_TListaVariaveis->fieldByName(u"PUMAFOLHAREP").setAsString(umaFolhaPorRepresentante ? u"S"_s : u"N"_s);
    m_TListaVariaveis->post();
}
