/*
 * Reads and writes the assistance requests and their items in a transaction separate from the
 * caller's. Four datasets share it: requests and items can be updated, customers and contacts are
 * read only. Callbacks fill in the keys and defaults of new rows, so callers set only what the
 * user enters. Posted rows stay provisional until Salvar or Remover commits, and Cancelar rolls
 * them back. Both use the retaining forms, so the same transaction goes on serving the open
 * datasets.
 */
#include "client/sales/AssistenciaDados.h"

#include "client/backoffice/DadosLeitura.h"
#include "client/sales/AssistenciaRegras.h"
#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Field.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/QueryDataSet.h"
#include "qn/utils/QNNamed.h"

using namespace Qt::StringLiterals;
namespace RegrasAssistencia = AssistenciaRegras;

TAssistenciaDados::TAssistenciaDados(const TDataContext &principal, TContextoPedidos contexto, QObject *parent)
    : QObject(parent)
    , m_principal(principal)
    , m_transacao(std::make_unique<FbTransaction>(principal.attachment()))
    , m_context(principal.withTransaction(*m_transacao))
    , m_contexto(std::move(contexto))
    , m_assistencias(named(new QueryDataSet(this), "TTBAssistencias"))
    , m_dsAssistencias(named(new DataSource(m_assistencias, this), "dsTBAssistencias"))
    , m_produtos(named(new QueryDataSet(this), "TTBAssistenciasProdutos"))
    , m_dsProdutos(named(new DataSource(m_produtos, this), "dsTBAssistenciasProdutos"))
    , m_clientes(named(new QueryDataSet(this), "TTBClientes"))
    , m_clientesCont(named(new QueryDataSet(this), "TTBClientesCont"))
{
    setObjectName(u"AssistenciaDados"_s);
    for (QueryDataSet *dados : { m_assistencias, m_produtos, m_clientes, m_clientesCont })
        dados->setTransaction(m_transacao.get());
    m_assistencias->setSql(RegrasAssistencia::SqlAssistencias());
    m_assistencias->setUpdateTable(u"TBASSISTENCIAS"_s);
    m_assistencias->setKeyFields(u"ID_ASSISTENCIA"_s);
    m_produtos->setSql(RegrasAssistencia::SqlAssistenciasProdutos());
    m_produtos->setUpdateTable(u"TBASSISTENCIASPRODUTOS"_s);
    m_produtos->setKeyFields(u"ID_ASSISTENCIA_PRODUTO"_s);
    m_produtos->addCalculatedField({ u"PRODUTO_PAI"_s, FieldType::String, 70 });
    // The parent product's text is put together for display from its code, description and colour.
    // PRODUTO_PAI is calculated and is not a column to be written.
    m_produtos->addCallback(DataSetCallback::CalcFields, [](DataSet &item) {
        item.fieldByName(u"PRODUTO_PAI")
            .setAsString(RegrasAssistencia::ProdutoPai(item.fieldByName(u"CODREF_PAI").value(),
                                                       item.fieldByName(u"DESCRICAO_PAI").asString(),
                                                       item.fieldByName(u"SIGLA_PAI").asString()));
    });
    m_clientes->setSql(RegrasAssistencia::SqlClientes());
    m_clientesCont->setSql(RegrasAssistencia::SqlClientesCont());
    for (QueryDataSet *leitura : { m_clientes, m_clientesCont })
        leitura->setReadOnly(true);

    m_assistencias->addCallback(DataSetCallback::NewRecord, [this](DataSet &solicitacao) {
        // The key is drawn when the row is created, not when it is posted, so that items added
        // before the request is saved can already point to it.
        solicitacao.fieldByName(u"ID_ASSISTENCIA").setValue(qint64(m_context.GerarNovoId()));
        solicitacao.fieldByName(u"CODEMP").setValue(m_contexto.codEmp);
        solicitacao.fieldByName(u"CODFIL").setValue(m_contexto.codFil);
        solicitacao.fieldByName(u"CODREG").setValue(m_contexto.codReg);
        solicitacao.fieldByName(u"TRANSMITIDO").setAsString(u"N"_s);
        solicitacao.fieldByName(u"COPIAR").setAsString(u"S"_s);
        solicitacao.fieldByName(u"ID_COMP").setValue(m_contexto.idComp);
    });
    m_assistencias->addCallback(DataSetCallback::BeforePost, [](DataSet &solicitacao) {
        // An edited request gets its COPIAR mark set again whatever it held. New ones received it
        // in the callback above.
        if (solicitacao.state() == DataSetState::Edit)
            solicitacao.fieldByName(u"COPIAR").setAsString(u"S"_s);
    });
    m_produtos->addCallback(DataSetCallback::NewRecord, [this](DataSet &item) {
        item.fieldByName(u"ID_ASSISTENCIA_PRODUTO").setValue(qint64(m_context.GerarNovoId()));
        // The item takes its owner and company from the current request, so the cursor must be on
        // the right request before an item is appended.
        item.fieldByName(u"ID_ASSISTENCIA").setValue(m_assistencias->fieldByName(u"ID_ASSISTENCIA").value());
        item.fieldByName(u"CODEMP").setValue(m_assistencias->fieldByName(u"CODEMP").value());
        item.fieldByName(u"TRANSMITIDO").setAsString(u"N"_s);
        item.fieldByName(u"ID_COMP").setValue(m_contexto.idComp);
        item.fieldByName(u"CODREG").setValue(m_contexto.codReg);
    });
    // Without a request list the items and the customer have no owner, so they close with it. The
    // signal lets listeners refresh the customer's name.
    connect(m_assistencias, &DataSet::afterClose, this, [this] {
        m_produtos->close();
        m_clientes->close();
        emit clienteLido();
    });
}

// The datasets outlive neither this module nor the transaction they read in.
TAssistenciaDados::~TAssistenciaDados()
{
    // Disconnected first, otherwise closing the requests would run the afterClose handler above
    // and emit clienteLido during destruction.
    for (QueryDataSet *dados : { m_assistencias, m_produtos, m_clientes, m_clientesCont })
        disconnect(dados, nullptr, this, nullptr);
    for (QueryDataSet *dados : { m_assistencias, m_produtos, m_clientes, m_clientesCont })
        dados->close();
    // Deleted by hand because child objects are otherwise destroyed only after the members, when
    // m_transacao would already be gone.
    delete m_assistencias;
    delete m_produtos;
    delete m_clientes;
    delete m_clientesCont;
}

bool TAssistenciaDados::TemSolicitacao() const
{
    // A new request on an empty list counts too, thanks to the editing test.
    return m_assistencias->isActive() && (!m_assistencias->isEmpty() || m_assistencias->isEditing());
}

bool TAssistenciaDados::TemItens() const
{
    return temLinhas(*m_produtos);
}

QString TAssistenciaDados::RazaoSocial() const
{
    return temLinhas(*m_clientes) || m_clientes->isEditing() ? m_clientes->fieldByName(u"RAZSOC").asString()
                                                             : QString();
}

void TAssistenciaDados::Selecionar(const QDate &inicio, const QDate &fim)
{
    // The end date goes in as midnight of the following day. For 1 to 31 March, PPERIODO1 is 1
    // March 00:00 and PPERIODO2 is 1 April 00:00, so any time on 31 March falls before the bound.
    // An invalid date is passed as null.
    reabrir(*m_assistencias,
            { { u"PCODEMP"_s, m_contexto.codEmp },
              { u"PCODFIL"_s, m_contexto.codFil },
              { u"PCODREG"_s, m_contexto.codReg },
              { u"PPERIODO1"_s, inicio.isValid() ? QVariant(inicio.startOfDay()) : QVariant() },
              { u"PPERIODO2"_s, fim.isValid() ? QVariant(fim.addDays(1).startOfDay()) : QVariant() } });
}

void TAssistenciaDados::AbrirLista()
{
    // An open list is left as it is, with its rows and its position.
    if (!m_assistencias->isActive())
        m_assistencias->open();
}

void TAssistenciaDados::SolicitacaoMudou()
{
    // A request being inserted is left out, so that its customer and items are not reloaded under
    // the user. Whoever starts the insert opens them.
    if (m_assistencias->state() == DataSetState::Insert)
        return;
    AbrirCliente(temLinhas(*m_assistencias) ? m_assistencias->fieldByName(u"CODCLI").value() : QVariant());
    AbrirItens();
}

void TAssistenciaDados::AbrirItens()
{
    // Without a request the key is null, which replaces the previous request's key rather than
    // leaving its items on show.
    reabrir(*m_produtos,
            { { u"PID_ASSISTENCIA"_s,
                TemSolicitacao() ? m_assistencias->fieldByName(u"ID_ASSISTENCIA").value() : QVariant() } });
}

void TAssistenciaDados::AbrirCliente(const QVariant &codCli)
{
    reabrir(*m_clientes, { { u"PCODEMP"_s, m_contexto.codEmp }, { u"PCODCLI"_s, codCli } });
    // Emitted even when no customer was found, so that a name shown earlier is cleared.
    emit clienteLido();
}

QStringList TAssistenciaDados::Contatos()
{
    // Read again on each call with the code now in the request, so a customer just changed brings
    // his own contacts.
    reabrir(*m_clientesCont,
            { { u"PCODEMP"_s, m_contexto.codEmp }, { u"PCODCLI"_s, m_assistencias->fieldByName(u"CODCLI").value() } });
    QStringList nomes;
    for (m_clientesCont->first(); !m_clientesCont->eof(); m_clientesCont->next())
        nomes += m_clientesCont->fieldByName(u"NOME").asString();
    return nomes;
}

QString TAssistenciaDados::VerificarSolicitacao()
{
    DataSet &solicitacao = *m_assistencias;
    const QVariant codCli = solicitacao.fieldByName(u"CODCLI").value();
    // The customer is looked up again so that the existence test concerns the code now in the
    // field, even if its exit handling never ran. A null code is left for the rule to judge.
    if (!codCli.isNull())
        AbrirCliente(codCli);
    return RegrasAssistencia::VerificaSolicitacao(
        { codCli, temLinhas(*m_clientes), solicitacao.fieldByName(u"DT_ASSISTENCIA").value() });
}

QVariant TAssistenciaDados::Salvar()
{
    // A pending item is posted before the request is checked. If the request is then refused, that
    // item stays posted but uncommitted, and Cancelar can still undo it.
    if (m_produtos->isEditing())
        m_produtos->post();
    if (m_assistencias->isEditing()) {
        const QString recusa = VerificarSolicitacao();
        if (!recusa.isEmpty()) {
            // The signal goes out before the exception, so the listener can move the focus before
            // the caller shows the message.
            emit recusada(recusa);
            throw Exception(recusa);
        }
        m_assistencias->post();
    }
    const QVariant id = m_assistencias->fieldByName(u"ID_ASSISTENCIA").value();
    // One commit makes the request and its items permanent together.
    m_transacao->commitRetaining();
    return id;
}

void TAssistenciaDados::Cancelar()
{
    // Cancelling drops only the row still being typed. Items already posted are undone by the
    // rollback that follows.
    for (QueryDataSet *dados : { m_produtos, m_assistencias })
        if (dados->isEditing())
            dados->cancel();
    m_transacao->rollbackRetaining();
    // The dataset still holds rows that the rollback has undone, so it is read again, and then the
    // customer and the items after it.
    if (m_assistencias->isActive())
        m_assistencias->refresh();
    SolicitacaoMudou();
}

void TAssistenciaDados::Remover()
{
    try {
        m_produtos->first();
        // Each deletion brings another row under the cursor, so the loop does not advance: three
        // items take three passes and end on an empty dataset.
        while (!m_produtos->isEmpty())
            m_produtos->deleteRecord();
        m_assistencias->deleteRecord();
        m_transacao->commitRetaining();
    } catch (const Exception &) {
        // Items already deleted come back with the rollback. The datasets are reloaded to match
        // before the error is passed on to the caller.
        m_transacao->rollbackRetaining();
        m_assistencias->refresh();
        SolicitacaoMudou();
        throw;
    }
}

bool TAssistenciaDados::LocalizarItem(const QString &codProPai, const QVariant &derivacaoPai, const QString &codPro,
                                      const QVariant &derivacao)
{
    // The parent product is part of the search, so the same component under two parents counts as
    // two items.
    return TemItens()
        && m_produtos->locate(
            u"CODEMP;CODPRO_PAI;CD_DERIVACAO_PAI;CODPRO;CD_DERIVACAO",
            QVariantList{ m_assistencias->fieldByName(u"CODEMP").value(), codProPai, derivacaoPai, codPro, derivacao });
}

void TAssistenciaDados::GravarItem(bool existe, const QString &codProPai, const QVariant &derivacaoPai,
                                   const QString &codPro, const QVariant &derivacao, double quantidade,
                                   const QString &motivo)
{
    QueryDataSet &itens = *m_produtos;
    try {
        // With existe true the current row is changed, so the caller must have placed the cursor
        // on it, for instance through LocalizarItem. The product keys are written only for a new
        // item.
        if (existe) {
            itens.edit();
        } else {
            itens.append();
            itens.fieldByName(u"CODPRO_PAI").setAsString(codProPai);
            itens.fieldByName(u"CD_DERIVACAO_PAI").setValue(derivacaoPai);
            itens.fieldByName(u"CODPRO").setAsString(codPro);
            itens.fieldByName(u"CD_DERIVACAO").setValue(derivacao);
        }
        itens.fieldByName(u"QUANTIDADE").setAsFloat(quantidade);
        itens.fieldByName(u"MOTIVO").setAsString(motivo);
        itens.post();
    } catch (const Exception &) {
        // The half-filled row is dropped so that a failed write does not leave the dataset
        // editing, where a later Salvar would try to post it.
        if (itens.isEditing())
            itens.cancel();
        throw;
    }
    // Columns such as DESCRICAO are not filled in here, so the rows are read again to show them.
    itens.refresh();
    itens.locate(u"CODEMP;CODPRO;CD_DERIVACAO", QVariantList{ m_contexto.codEmp, codPro, derivacao });
}
