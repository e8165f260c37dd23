#include "client/sales/PessoaHistoricoDados.h"

#include "client/backoffice/DadosLeitura.h"
#include "client/backoffice/EnderecosCliente.h"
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
    , m_TCliente(novaConsulta(this, "TCliente"))
    , m_dsTBClientes(fonteHistorico(m_TCliente, this, "dsTBClientes"))
    , m_TEndereco(novaConsulta(this, "TEndereco"))
    , m_dsEndereco(fonteHistorico(m_TEndereco, this, "dsEndereco"))
    , m_TEnderecoTelefone(novaConsulta(this, "TEnderecoTelefone"))
    , m_dsEnderecoTelefone(fonteHistorico(m_TEnderecoTelefone, this, "dsEnderecoTelefone"))
    , m_TEnderecoEmail(novaConsulta(this, "TEnderecoEmail"))
    , m_dsEnderecoEmail(fonteHistorico(m_TEnderecoEmail, this, "dsEnderecoEmail"))
    , m_TContatoDados(novaConsulta(this, "TContatoDados"))
    , m_dsContatoDados(fonteHistorico(m_TContatoDados, this, "dsContatoDados"))
    , m_TContatoTelefone(novaConsulta(this, "TContatoTelefone"))
    , m_dsContatoTelefone(fonteHistorico(m_TContatoTelefone, this, "dsContatoTelefone"))
    , m_TContatoEmail(novaConsulta(this, "TContatoEmail"))
    , m_dsContatoEmail(fonteHistorico(m_TContatoEmail, this, "dsContatoEmail"))
    , m_THistoricoPedidos(novaConsulta(this, "THistoricoPedidos"))
    , m_dsHistoricoPedidos(fonteHistorico(m_THistoricoPedidos, this, "dsHistoricoPedidos"))
    , m_THistPedidoBloqueado(novaConsulta(this, "THistPedidoBloqueado"))
    , m_THistoricoAssistencia(novaConsulta(this, "THistoricoAssistencia"))
    , m_dsHistoricoAssistencia(fonteHistorico(m_THistoricoAssistencia, this, "dsHistoricoAssistencia"))
    , m_THistoricoDuplicatas(novaConsulta(this, "THistoricoDuplicatas"))
    , m_dsHistoricoDuplicatas(fonteHistorico(m_THistoricoDuplicatas, this, "dsHistoricoDuplicatas"))
    , m_TTotalHistDup(novaConsulta(this, "TTotalHistDup"))
    , m_dsTotalHistDup(fonteHistorico(m_TTotalHistDup, this, "dsTotalHistDup"))
    , m_TCheques(novaConsulta(this, "TCheques"))
    , m_dsCheques(fonteHistorico(m_TCheques, this, "dsCheques"))
    , m_TResumoCliente(novaConsulta(this, "TResumoCliente"))
    , m_dsResumoCliente(fonteHistorico(m_TResumoCliente, this, "dsResumoCliente"))
    , m_context(context)
{
    FbTransaction &t = context.transaction();
    consulta(*m_TCliente, t, RegrasHistorico::SqlCliente());
    m_TCliente->paramByName(u"PID_PESSOA").setValue(QVariant());
    const auto doCliente = [&](QueryDataSet &dados, const QString &sql) {
        consulta(dados, t, sql, m_dsTBClientes, u"ID_PESSOA"_s, u"PID_PESSOA"_s);
    };
    doCliente(*m_TContatoDados, RegrasHistorico::SqlContatos());
    doCliente(*m_THistoricoPedidos, RegrasHistorico::SqlPedidos());
    doCliente(*m_THistoricoAssistencia, RegrasHistorico::SqlAssistencias());
    doCliente(*m_THistoricoDuplicatas, RegrasHistorico::SqlDuplicatas());
    doCliente(*m_TTotalHistDup, RegrasHistorico::SqlTotalDuplicatas());
    doCliente(*m_TCheques, RegrasHistorico::SqlCheques());
    doCliente(*m_TResumoCliente, RegrasHistorico::SqlResumo());
    // All the addresses, oldest first; the contacts' phones and e-mails as the addresses'.
    EnderecosCliente::Ler(*m_TEndereco, *m_dsEndereco, *m_TEnderecoTelefone, *m_TEnderecoEmail, t, {}, m_dsTBClientes);
    EnderecosCliente::LerTelefonesEmails(*m_TContatoTelefone, *m_TContatoEmail, *m_dsContatoDados, u"ID_CONTATO"_s, t);
    consulta(*m_THistPedidoBloqueado, t,
             u"SELECT * FROM PEDIDO_HISTORICO WHERE ID_PEDIDO = :PID_PEDIDO ORDER BY DH_HISTORICO"_s);

    formatar(*m_THistoricoPedidos, { u"PERC_PRODUCAO"_s }, u"#0 %"_s);
}

TPessoaHistoricoDados::~TPessoaHistoricoDados() = default;

bool TPessoaHistoricoDados::CarregarCliente(qint64 idPessoa)
{
    m_TCliente->close();
    m_TCliente->paramByName(u"PID_PESSOA").setValue(idPessoa);
    m_TCliente->open();
    m_TTotalHistDup->paramByName(u"HOJE").setValue(m_context.today());
    // The lists follow the customer from now on; reopened to see what a fetch wrote.
    for (QueryDataSet *dados : { m_TEndereco, m_TEnderecoTelefone, m_TEnderecoEmail, m_TContatoDados, m_TContatoEmail,
                                 m_TContatoTelefone, m_THistoricoPedidos, m_THistoricoAssistencia,
                                 m_THistoricoDuplicatas, m_TTotalHistDup, m_TCheques, m_TResumoCliente }) {
        dados->close();
        dados->open();
    }
    emit clienteCarregado();
    return !m_TCliente->isEmpty();
}

void TPessoaHistoricoDados::AbrirHistoricoPedido()
{
    m_THistPedidoBloqueado->close();
    m_THistPedidoBloqueado->paramByName(u"PID_PEDIDO").setValue(m_THistoricoPedidos->fieldByName(u"ID_PEDIDO").value());
    m_THistPedidoBloqueado->open();
}

int TPessoaHistoricoDados::Buscar(bool pedidos, TMiddlewareClient &servidor)
{
    const qint64 idPessoa = m_TCliente->fieldByName(u"ID_PESSOA").asLargeInt();
    THistoricoRemoto remoto(m_context.attachment(), servidor);
    const QDateTime desde = THistoricoRemoto::InicioPeriodo(m_context.today());
    const int recebidos = pedidos ? remoto.BuscarPedidos(idPessoa, desde) : remoto.BuscarAssistencias(idPessoa, desde);
    if (recebidos > 0)
        CarregarCliente(idPessoa);
    return recebidos;
}
