#include "client/backoffice/HistoricoClientesDados.h"

#include "client/backoffice/DadosLeitura.h"
#include "client/backoffice/DuplicatasResumoRegras.h"
#include "client/backoffice/InscricaoEstadual.h"
#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/EditMask.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Field.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/QueryDataSet.h"
#include "qn/utils/QNNamed.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace TelasLeitura;
namespace Regras = HistoricoClientesRegras;

namespace {

const QString FormatoDataHistorico = DateDisplayFormat;

DataSource *fonteHistoricoClientes(QueryDataSet *dados, QObject *dono, const char *nome)
{
    return named(new DataSource(dados, dono), nome);
}

} // namespace

THistoricoClientesDados::THistoricoClientesDados(const TDataContext &context, const TContextoPedidos &filial,
                                                 QObject *parent)
    : QObject(parent)
    , Transacao(std::make_unique<FbTransaction>(context.attachment()))
    , TTBClientes(novaConsulta(this, "TTBClientes"))
    , dsTBClientes(fonteHistoricoClientes(TTBClientes, this, "dsTBClientes"))
    , TObservacoes(novaConsulta(this, "TObservacoes"))
    , TConsultaCredito(novaConsulta(this, "TConsultaCredito"))
    , TQuantDev(novaConsulta(this, "TQuantDev"))
    , TFTNFSaidaDup(novaConsulta(this, "TFTNFSaidaDup"))
    , dsFTNFSaidaDup(fonteHistoricoClientes(TFTNFSaidaDup, this, "dsFTNFSaidaDup"))
    , TTotaisDuplicatas(novaConsulta(this, "TTotaisDuplicatas"))
    , dsTotaisDuplicatas(fonteHistoricoClientes(TTotaisDuplicatas, this, "dsTotaisDuplicatas"))
    , TMediaAtraso(novaConsulta(this, "TMediaAtraso"))
    , dsMediaAtraso(fonteHistoricoClientes(TMediaAtraso, this, "dsMediaAtraso"))
    , TCRChequesDev(novaConsulta(this, "TCRChequesDev"))
    , dsCRChequesDev(fonteHistoricoClientes(TCRChequesDev, this, "dsCRChequesDev"))
    , TTotalChequesDev(novaConsulta(this, "TTotalChequesDev"))
    , dsTotalChequesDev(fonteHistoricoClientes(TTotalChequesDev, this, "dsTotalChequesDev"))
    , TVDPedidos(novaConsulta(this, "TVDPedidos"))
    , dsVDPedidos(fonteHistoricoClientes(TVDPedidos, this, "dsVDPedidos"))
    , TTotaisPedidos(novaConsulta(this, "TTotaisPedidos"))
    , dsTotaisPedidos(fonteHistoricoClientes(TTotaisPedidos, this, "dsTotaisPedidos"))
    , TTBUltimosProdutos(novaConsulta(this, "TTBUltimosProdutos"))
    , dsTBUltimosProdutos(fonteHistoricoClientes(TTBUltimosProdutos, this, "dsTBUltimosProdutos"))
    , m_context(context)
    , m_filial(filial)
{
    Transacao->start();
    FbTransaction &t = *Transacao;
    consulta(*TTBClientes, t, Regras::SqlCliente());
    consulta(*TObservacoes, t, Regras::SqlObservacaoBloqueio());
    consulta(*TConsultaCredito, t, Regras::SqlConsultaPendente());
    consulta(*TQuantDev, t, Regras::SqlQuantChequesDev());
    consulta(*TFTNFSaidaDup, t, Regras::SqlDuplicatas(false));
    consulta(*TTotaisDuplicatas, t, Regras::SqlTotaisDuplicatas());
    consulta(*TMediaAtraso, t, Regras::SqlMediaAtraso());
    consulta(*TCRChequesDev, t, Regras::SqlChequesDev(false));
    consulta(*TTotalChequesDev, t, Regras::SqlTotalChequesDev());
    consulta(*TVDPedidos, t, Regras::SqlPedidos(false));
    consulta(*TTotaisPedidos, t, Regras::SqlTotaisPedidos());
    consulta(*TTBUltimosProdutos, t, Regras::SqlProdutos(false));
    for (const char16_t *parametro : { u"PCODEMP", u"PCODREG", u"PCODCLI", u"PAGORA" })
        TTBClientes->paramByName(parametro).setValue(QVariant());

    TTBClientes->addField({ u"CGC"_s }).setEditMask(u"00.000.000/0000-00;0;_"_s);
    TTBClientes->addField({ u"CPF"_s }).setEditMask(u"000.000.000-00;0;_"_s);
    TTBClientes->addField({ u"CEP"_s }).setEditMask(MascaraCep.toString());
    for (const QString &fone : { u"FONE1"_s, u"FONE2"_s, u"FAX"_s })
        TTBClientes->addField({ fone }).setEditMask(MascaraTelefone.toString());
    formatar(*TTBClientes,
             { u"VALORCOMPRAS"_s, u"VALOR1"_s, u"VALOR2"_s, u"MEDIA"_s, u"VL_RECEITA_ANUAL"_s, u"VL_CAPITAL"_s },
             MoneyFormat);
    formatar(*TTBClientes, { u"DATA1"_s, u"DATA2"_s, u"DATACAD"_s, u"DATAFUND"_s, u"VALID_SUFRAMA"_s, u"INICIOATV"_s },
             FormatoDataHistorico);
    TTBClientes->addCallback(DataSetCallback::BeforeEdit, [](DataSet &) { throw Exception(Regras::SomenteLeitura); });

    formatar(*TFTNFSaidaDup, { u"VALOR"_s, u"JUROS"_s, u"DESCONTOS"_s, u"ABATIMENTO"_s }, MoneyFormat);
    formatar(*TFTNFSaidaDup,
             { u"DTEMISSAO"_s, u"DTBAIXA"_s, u"DATABAIXA"_s, u"DATA_REMESSA"_s, u"DT_CARTORIO"_s, u"DT_PROTESTO"_s,
               u"DT_DEVOL"_s },
             FormatoDataHistorico);
    TFTNFSaidaDup->addCalculatedField({ u"TIPOVENC"_s, FieldType::String, 12 });
    TFTNFSaidaDup->addCalculatedField({ u"DIAS_ATRASO"_s, FieldType::Integer });
    TFTNFSaidaDup->addCallback(DataSetCallback::CalcFields, [this](DataSet &dup) {
        const int dias = int(dup.fieldByName(u"NDIAS").asLargeInt());
        const QDate vencimento = dup.fieldByName(u"DTVENC").asDateTime().date();
        dup.fieldByName(u"TIPOVENC").setValue(DuplicatasResumoRegras::TipoVencimento(dias, vencimento));
        const int atraso = DuplicatasResumoRegras::DiasAtraso(dias, vencimento, !dup.fieldByName(u"DTBAIXA").isNull(),
                                                              m_context.today());
        dup.fieldByName(u"DIAS_ATRASO").setValue(atraso > 0 ? QVariant(atraso) : QVariant());
    });
    formatar(*TTotaisDuplicatas, { u"VENCIDAS"_s, u"VENCENDO"_s, u"AVENCER"_s, u"TOTALABERTO"_s }, MoneyFormat);
    formatar(*TMediaAtraso, { u"MEDIA_VALOR"_s }, MoneyFormat);
    formatar(*TCRChequesDev, { u"VALOR"_s, u"JUROS"_s, u"DESCONTOS"_s }, MoneyFormat);
    formatar(*TCRChequesDev, { u"DTVENC"_s, u"CHEQUE_VCT"_s, u"DTBAIXA"_s }, FormatoDataHistorico);
    formatar(*TTotalChequesDev, { u"DEVOLVIDOS"_s }, MoneyFormat);
    formatar(*TVDPedidos, { u"VALOR_NOTA"_s }, MoneyFormat);
    formatar(*TVDPedidos, { u"DTPEDIDO"_s, u"DTSISTEMA"_s, u"DTEMISSAO"_s, u"DTSAIDA"_s }, FormatoDataHistorico);
    formatar(*TTotaisPedidos, { u"VALOR"_s }, MoneyFormat);
    formatar(*TTBUltimosProdutos,
             { u"PVENDA"_s, u"DESCONTO"_s, u"ACRESCIMO"_s, u"TOT_PRODUTO"_s, u"VALORIPI"_s, u"TOT_LIQUIDO"_s },
             MoneyFormat);
    formatar(*TTBUltimosProdutos, { u"DTEMISSAO"_s }, FormatoDataHistorico);
}

THistoricoClientesDados::~THistoricoClientesDados()
{
    // The queries end before the transaction does.
    for (QueryDataSet *dados : findChildren<QueryDataSet *>(Qt::FindDirectChildrenOnly)) {
        dados->close();
        dados->setTransaction(nullptr);
    }
}

void THistoricoClientesDados::abrir(QueryDataSet &dados)
{
    dados.close();
    const QList<std::pair<const char16_t *, QVariant>> valores{
        { u"PCODEMP", m_filial.codEmp }, { u"PCODFIL", m_filial.codFil }, { u"PCODREG", m_filial.codReg },
        { u"PCODCLI", m_codCli },        { u"PHOJE", m_context.today() }, { u"PAGORA", m_context.now() },
    };
    for (const auto &[nome, valor] : valores)
        if (QueryParam *parametro = dados.findParam(nome))
            parametro->setValue(valor);
    dados.open();
}

void THistoricoClientesDados::AbrirCliente()
{
    // The previous customer's lists go with it.
    for (QueryDataSet *lista : { TFTNFSaidaDup, TTotaisDuplicatas, TMediaAtraso, TCRChequesDev, TTotalChequesDev,
                                 TVDPedidos, TTotaisPedidos, TTBUltimosProdutos })
        lista->close();
    abrir(*TTBClientes);
}

Regras::Situacao THistoricoClientesDados::AbrirSituacao()
{
    const bool cliente = temLinhas(*TTBClientes);
    std::optional<Regras::Observacao> observacao;
    std::optional<Regras::Consulta> consulta;
    qint64 cheques = 0;
    for (QueryDataSet *dados : { TObservacoes, TConsultaCredito, TQuantDev })
        abrir(*dados);
    if (cliente && !TObservacoes->isEmpty())
        observacao = Regras::Observacao{ TObservacoes->fieldByName(u"SEQUENCIA").asLargeInt(),
                                         TObservacoes->fieldByName(u"DATAOBS").asDateTime().date(),
                                         TObservacoes->fieldByName(u"HORAOBS").asDateTime().time(),
                                         TObservacoes->fieldByName(u"USUARIO").asString() };
    if (cliente && !TConsultaCredito->isEmpty())
        consulta = Regras::Consulta{ TConsultaCredito->fieldByName(u"DATACONS").asDateTime(),
                                     TConsultaCredito->fieldByName(u"ORGAO").asString() };
    if (cliente)
        cheques = TQuantDev->fieldByName(u"QUANT").asLargeInt();
    return Regras::SituacaoCliente(cliente ? TTBClientes->fieldByName(u"SITUACAO").asString() : QString(), observacao,
                                   consulta, cheques);
}

bool THistoricoClientesDados::VerificarInscricao()
{
    // The state's mask, over a registration of digits ("ISENTO" stays as written).
    const QString mascara = TTBClientes->fieldByName(u"MASCARA_INSC").asString();
    const QString inscricao = TTBClientes->fieldByName(u"INSCEST").asString();
    const bool digitos = std::all_of(inscricao.cbegin(), inscricao.cend(), [](QChar c) { return c.isDigit(); });
    TTBClientes->fieldByName(u"INSCEST").setEditMask(mascara.isEmpty() || !digitos ? QString() : mascara + u";0;_"_s);
    try {
        return InscricaoEstadual::ValidarInscricaoEstadual(TTBClientes->fieldByName(u"INSCEST").asString(),
                                                           TTBClientes->fieldByName(u"ESTADO").asString());
    } catch (const Exception &) {
        return false; // a registration of the wrong length
    }
}

void THistoricoClientesDados::AbrirDuplicatas()
{
    for (QueryDataSet *dados : { TFTNFSaidaDup, TTotaisDuplicatas, TMediaAtraso })
        abrir(*dados);
    emit duplicatasAbertas();
}

void THistoricoClientesDados::AbrirCheques()
{
    abrir(*TCRChequesDev);
    abrir(*TTotalChequesDev);
}

void THistoricoClientesDados::AbrirPedidos()
{
    abrir(*TVDPedidos);
    abrir(*TTotaisPedidos);
}

void THistoricoClientesDados::AbrirProdutos()
{
    abrir(*TTBUltimosProdutos);
}
