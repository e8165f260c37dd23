#include "client/sales/PessoaHistoricoDados.h"

#include "client/backoffice/DadosLeitura.h"
#include "client/sales/HistoricoRemoto.h"
#include "client/sales/PessoaHistoricoRegras.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "qn/utils/QNNamed.h"

using namespace Qt::StringLiterals;
using namespace TelasLeitura;
namespace RegrasHistorico = PessoaHistoricoRegras;

namespace {

DataSource *fonteHistorico(QueryDataSet *dados, QObject *dono, const char *nome)
{
    return named(new DataSource(dados, dono), nome);
}

} // namespace

TPessoaHistoricoDados::TPessoaHistoricoDados(const TDataContext &context, QObject *parent)
    : QObject(parent)
    , TCliente(novaConsulta(this, "TCliente"))
    , dsTBClientes(fonteHistorico(TCliente, this, "dsTBClientes"))
    , TEndereco(novaConsulta(this, "TEndereco"))
    , dsEndereco(fonteHistorico(TEndereco, this, "dsEndereco"))
    , TEnderecoTelefone(novaConsulta(this, "TEnderecoTelefone"))
    , dsEnderecoTelefone(fonteHistorico(TEnderecoTelefone, this, "dsEnderecoTelefone"))
    , TEnderecoEmail(novaConsulta(this, "TEnderecoEmail"))
    , dsEnderecoEmail(fonteHistorico(TEnderecoEmail, this, "dsEnderecoEmail"))
    , TContatoDados(novaConsulta(this, "TContatoDados"))
    , dsContatoDados(fonteHistorico(TContatoDados, this, "dsContatoDados"))
    , TContatoTelefone(novaConsulta(this, "TContatoTelefone"))
    , dsContatoTelefone(fonteHistorico(TContatoTelefone, this, "dsContatoTelefone"))
    , TContatoEmail(novaConsulta(this, "TContatoEmail"))
    , dsContatoEmail(fonteHistorico(TContatoEmail, this, "dsContatoEmail"))
    , THistoricoPedidos(novaConsulta(this, "THistoricoPedidos"))
    , dsHistoricoPedidos(fonteHistorico(THistoricoPedidos, this, "dsHistoricoPedidos"))
    , THistPedidoBloqueado(novaConsulta(this, "THistPedidoBloqueado"))
    , THistoricoAssistencia(novaConsulta(this, "THistoricoAssistencia"))
    , dsHistoricoAssistencia(fonteHistorico(THistoricoAssistencia, this, "dsHistoricoAssistencia"))
    , THistoricoDuplicatas(novaConsulta(this, "THistoricoDuplicatas"))
    , dsHistoricoDuplicatas(fonteHistorico(THistoricoDuplicatas, this, "dsHistoricoDuplicatas"))
    , TTotalHistDup(novaConsulta(this, "TTotalHistDup"))
    , dsTotalHistDup(fonteHistorico(TTotalHistDup, this, "dsTotalHistDup"))
    , TCheques(novaConsulta(this, "TCheques"))
    , dsCheques(fonteHistorico(TCheques, this, "dsCheques"))
    , TResumoCliente(novaConsulta(this, "TResumoCliente"))
    , dsResumoCliente(fonteHistorico(TResumoCliente, this, "dsResumoCliente"))
    , m_context(context)
{
    FbTransaction &t = context.transaction();
    consulta(*TCliente, t, RegrasHistorico::SqlCliente());
    TCliente->paramByName(u"PID_PESSOA").setValue(QVariant());
    const auto doCliente = [&](QueryDataSet &dados, const QString &sql) {
        consulta(dados, t, sql, dsTBClientes, u"ID_PESSOA"_s, u"PID_PESSOA"_s);
    };
    doCliente(*TEndereco, RegrasHistorico::SqlEnderecos());
    doCliente(*TContatoDados, RegrasHistorico::SqlContatos());
    doCliente(*THistoricoPedidos, RegrasHistorico::SqlPedidos());
    doCliente(*THistoricoAssistencia, RegrasHistorico::SqlAssistencias());
    doCliente(*THistoricoDuplicatas, RegrasHistorico::SqlDuplicatas());
    doCliente(*TTotalHistDup, RegrasHistorico::SqlTotalDuplicatas());
    doCliente(*TCheques, RegrasHistorico::SqlCheques());
    doCliente(*TResumoCliente, RegrasHistorico::SqlResumo());
    const QString telefones = u"SELECT * FROM TELEFONE WHERE %1 = :P ORDER BY ID_TELEFONE"_s;
    const QString emails = u"SELECT * FROM ENDERECO_EMAIL WHERE %1 = :P ORDER BY ID_ENDERECO_EMAIL"_s;
    consulta(*TEnderecoTelefone, t, telefones.arg(u"ID_ENDERECO"_s), dsEndereco, u"ID_ENDERECO"_s, u"P"_s);
    consulta(*TEnderecoEmail, t, emails.arg(u"ID_ENDERECO"_s), dsEndereco, u"ID_ENDERECO"_s, u"P"_s);
    consulta(*TContatoTelefone, t, telefones.arg(u"ID_CONTATO"_s), dsContatoDados, u"ID_CONTATO"_s, u"P"_s);
    consulta(*TContatoEmail, t, emails.arg(u"ID_CONTATO"_s), dsContatoDados, u"ID_CONTATO"_s, u"P"_s);
    consulta(*THistPedidoBloqueado, t,
             u"SELECT * FROM PEDIDO_HISTORICO WHERE ID_PEDIDO = :PID_PEDIDO ORDER BY DH_HISTORICO"_s);

    TCliente->addField({ u"CNPJ"_s }).setEditMask(u"99.999.999/9999-99;0;"_s);
    TCliente->addField({ u"CPF"_s }).setEditMask(u"999.999.999-99;0;"_s);
    formatar(*THistoricoDuplicatas, { u"VL_DUPLICATA"_s, u"VL_DESCONTO"_s, u"VL_ABATIMENTO"_s }, MoneyFormat);
    formatar(*TTotalHistDup, { u"VENCIDAS"_s, u"VENCENDO"_s, u"A_VENCER"_s }, MoneyFormat);
    formatar(*TCheques, { u"VL_CHEQUE"_s, u"VL_JUROS"_s, u"VL_DESCONTO"_s }, MoneyFormat);
    formatar(*THistoricoPedidos, { u"VL_TOTAL_BRUTO"_s, u"VL_TOTAL_LIQUIDO"_s }, MoneyFormat);
    formatar(*THistoricoPedidos, { u"PERC_PRODUCAO"_s }, u"#0 %"_s);
    formatar(*TResumoCliente,
             { u"VL_NF_PRIMEIRA_VENDA"_s, u"VL_NF_ULTIMA_VENDA"_s, u"VL_NF_MAIOR_VENDA"_s, u"VL_CHEQUE_DEVOLVIDO"_s },
             MoneyFormat);
}

TPessoaHistoricoDados::~TPessoaHistoricoDados() = default;

bool TPessoaHistoricoDados::CarregarCliente(qint64 idPessoa)
{
    TCliente->close();
    TCliente->paramByName(u"PID_PESSOA").setValue(idPessoa);
    TCliente->open();
    TTotalHistDup->paramByName(u"HOJE").setValue(m_context.today());
    // The lists follow the customer from now on; reopened to see what a fetch wrote.
    for (QueryDataSet *dados :
         { TEndereco, TEnderecoTelefone, TEnderecoEmail, TContatoDados, TContatoEmail, TContatoTelefone,
           THistoricoPedidos, THistoricoAssistencia, THistoricoDuplicatas, TTotalHistDup, TCheques, TResumoCliente }) {
        dados->close();
        dados->open();
    }
    emit clienteCarregado();
    return !TCliente->isEmpty();
}

void TPessoaHistoricoDados::AbrirHistoricoPedido()
{
    THistPedidoBloqueado->close();
    THistPedidoBloqueado->paramByName(u"PID_PEDIDO").setValue(THistoricoPedidos->fieldByName(u"ID_PEDIDO").value());
    THistPedidoBloqueado->open();
}

int TPessoaHistoricoDados::Buscar(bool pedidos, TMiddlewareClient &servidor)
{
    const qint64 idPessoa = TCliente->fieldByName(u"ID_PESSOA").asLargeInt();
    THistoricoRemoto remoto(m_context.attachment(), servidor);
    const QDateTime desde = THistoricoRemoto::InicioPeriodo(m_context.today());
    const int recebidos = pedidos ? remoto.BuscarPedidos(idPessoa, desde) : remoto.BuscarAssistencias(idPessoa, desde);
    if (recebidos > 0)
        CarregarCliente(idPessoa);
    return recebidos;
}
