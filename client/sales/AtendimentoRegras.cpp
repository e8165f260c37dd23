/*
 * Holds the rules behind the customer-visit screen: what blocks finishing a visit, how visits,
 * orders, requests and addresses are deleted, how the search query is put together, and which
 * controls are enabled. The database functions run in the transaction the caller passes in.
 * Business refusals come back as values, with an empty result meaning no objection, while database
 * failures travel as exceptions. Deletions remove dependent rows before their owners, and the
 * visit's deletion uses the same internal helpers as the deletion of a single order or request.
 * The screen rules at the end touch no database and depend on their arguments alone.
 */
#include "client/sales/AtendimentoRegras.h"

#include "platform/data/FbError.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/Numeric.h"
#include "platform/data/Savepoint.h"
#include "schema/EscritaSincronizada.h"

using namespace Qt::StringLiterals;

namespace AtendimentoRegras {

namespace {

// The query must name its parameter :ID. The existence of a row decides, its content is not read.
bool existe(FbTransaction &transacao, const QString &sql, qint64 id)
{
    FbStatement consulta(transacao, sql);
    consulta.setInt64(u"ID", id);
    consulta.open();
    return consulta.fetch();
}

// Reads the whole key list, from column 0, before returning. Callers can therefore delete from the
// same table while looping, with no cursor still walking over it.
QList<qint64> chaves(FbTransaction &transacao, const QString &sql, qint64 id)
{
    FbStatement consulta(transacao, sql);
    consulta.setInt64(u"ID", id);
    consulta.open();
    QList<qint64> lista;
    while (consulta.fetch())
        lista << consulta.getInt64(0);
    return lista;
}

void executar(FbTransaction &transacao, const QString &sql, qint64 id)
{
    FbStatement comando(transacao, sql);
    comando.setInt64(u"ID", id);
    comando.execute();
}

// Database errors give the engine's own text, other exceptions their message; the cast finds out
// which kind arrived through the common base.
QString textoErro(const Exception &erro)
{
    const auto *banco = dynamic_cast<const FbError *>(&erro);
    return banco ? banco->engineText() : erro.message();
}

// The decimal text of a stored amount, as the record shows it: comma, no
// thousands separator, no trailing zeros.
QString textoValor(const Numeric &valor)
{
    QString texto = valor.toString();
    // Zeros may be cut only after a decimal point, otherwise "100" would shrink to "1". With one,
    // "1500.00" loses its zeros and then the bare point to give "1500", and "150.50" becomes
    // "150,5".
    if (texto.contains(u'.')) {
        while (texto.endsWith(u'0'))
            texto.chop(1);
        if (texto.endsWith(u'.'))
            texto.chop(1);
    }
    return texto.replace(u'.', u',');
}

// Items and derivations of one order, each with its audit line, then the order.
void excluirPedido(FbTransaction &transacao, qint64 idPedido, const TLog &log)
{
    // The item keys are read once and serve both passes: first the derivations of all the items,
    // then the items themselves.
    const QList<qint64> itens
        = chaves(transacao, u"SELECT ID_PEDIDO_ITEM FROM PEDIDO_ITEM WHERE ID_PEDIDO = :ID"_s, idPedido);
    for (qint64 item : itens) {
        for (qint64 derivacao : chaves(transacao,
                                       u"SELECT ID_PEDIDO_DERIVACAO FROM PEDIDO_ITEM_DERIVACAO "
                                       "WHERE ID_PEDIDO_ITEM = :ID"_s,
                                       item)) {
            executar(transacao, u"DELETE FROM PEDIDO_ITEM_DERIVACAO WHERE ID_PEDIDO_DERIVACAO = :ID"_s, derivacao);
            log(u"Excluiu derivacao item. ID "_s + QString::number(derivacao));
        }
    }
    for (qint64 item : itens) {
        executar(transacao, u"DELETE FROM PEDIDO_ITEM WHERE ID_PEDIDO_ITEM = :ID"_s, item);
        log(u"Excluiu pedido item. ID "_s + QString::number(item));
    }
    log(u"Excluiu pedido."_s + QString::number(idPedido));
    executar(transacao, u"DELETE FROM PEDIDO WHERE ID_PEDIDO = :ID"_s, idPedido);
}

// For each product line the manufacturing-date rows go first, since they refer to the line by its
// key; the request itself goes last. Unlike the order's deletion, this one writes no log.
void excluirAssistencia(FbTransaction &transacao, qint64 idAssistencia)
{
    for (qint64 item :
         chaves(transacao, u"SELECT ID_ASSISTENCIA_PRODUTO FROM ASSISTENCIA_PRODUTO WHERE ID_ASSISTENCIA = :ID"_s,
                idAssistencia)) {
        executar(transacao, u"DELETE FROM ASSISTENCIA_DTFABRICACAO WHERE ID_ASSISTENCIA_PRODUTO = :ID"_s, item);
        executar(transacao, u"DELETE FROM ASSISTENCIA_PRODUTO WHERE ID_ASSISTENCIA_PRODUTO = :ID"_s, item);
    }
    executar(transacao, u"DELETE FROM ASSISTENCIA WHERE ID_ASSISTENCIA = :ID"_s, idAssistencia);
}

// Runs a removal under the savepoint: a failure goes back to it and is raised.
void sobPonto(HeldSavepoint &ponto, const std::function<void()> &passo)
{
    // The bare throw passes on the original exception with its type, so textoErro or a caller can
    // still recognise an FbError. On success the savepoint is left as it is, because it belongs to
    // the caller.
    try {
        passo();
    } catch (const Exception &) {
        ponto.rollback();
        throw;
    }
}

} // namespace

const QString PontoEditores = u"PONTO1"_s;

// When both editors are open, only the order is reported. The second member stays empty because no
// single field is to blame.
TRecusa ItensEmEdicao(bool pedidoEmEdicao, bool assistenciaEmEdicao)
{
    if (pedidoEmEdicao)
        return { u"Atendimento não pode ser finalizado com o pedido em edição."_s, {} };
    if (assistenciaEmEdicao)
        return { u"Atendimento não pode ser finalizado com a assistência em edição."_s, {} };
    return {};
}

// Stops at the first missing value, in the order customer, contact, modality, and returns its
// message together with the name of the field concerned.
TRecusa VerificaObrigatorios(const TCamposAtendimento &campos)
{
    if (campos.idPessoa.trimmed().isEmpty())
        return { u"Cliente é obrigatório."_s, u"dbCodCliente"_s };
    // toLongLong gives 0 for text that is not a number, so "abc" is refused just like "0" or
    // blanks. A negative id such as "-5" is accepted.
    const QString contato = campos.idContato.trimmed();
    if (contato.isEmpty() || contato.toLongLong() == 0)
        return { u"Contato do cliente é obrigatório."_s, u"dbContato"_s };
    if (campos.modalidade.trimmed().isEmpty())
        return { u"Modalidade é obrigatório."_s, u"dbTP_MODALIDADE"_s };
    return {};
}

QString MensagemSemRota(QDate hoje)
{
    return u"Não existe planejamento de rota para a data de início deste atendimento %1"
           ", realize a atualização dos dados."_s.arg(hoje.toString(DateDisplayFormat));
}

// The selected name is not used; a row means the customer belongs to the region. A customer whose
// region is null matches none, since SQL equality with null is not true.
bool ClienteDaRegiao(FbTransaction &transacao, qint64 idPessoa, qint64 idRegiao)
{
    FbStatement consulta(transacao,
                         u"SELECT RAZAO_SOCIAL FROM CLIENTE WHERE ID_PESSOA = :PID_CLI "
                         "AND ID_REGIAO = :PID_REG"_s);
    consulta.setInt64(u"PID_CLI", idPessoa);
    consulta.setInt64(u"PID_REG", idRegiao);
    consulta.open();
    return consulta.fetch();
}

// Returns the refusal text, or an empty string when the minimum is met or does not apply. Only
// orders whose modality is named VENDA count, and their gross totals are added up: 300.00 and
// 150.00 against a minimum of 500.00 are refused with a message ending in "R$ 500".
QString VerificaMinimoRegiao(FbTransaction &transacao, qint64 idAtendimento, qint64 idRegiao, qint64 idEmpresa)
{
    FbStatement vendas(transacao,
                       u"SELECT COUNT(*), SUM(P.VL_TOTAL_BRUTO) FROM PEDIDO P "
                       "JOIN MODALIDADE_NEGOCIACAO M ON M.ID_MODALIDADE_NEGOCIACAO = "
                       "P.ID_MODALIDADE_NEGOCIACAO WHERE P.ID_ATENDIMENTO = :ID AND M.NOME = 'VENDA'"_s);
    vendas.setInt64(u"ID", idAtendimento);
    vendas.open();
    // An aggregate without GROUP BY delivers a row even when nothing matches, so the count has to
    // tell whether there are sales orders. Without them the minimum is not enforced.
    if (!vendas.fetch() || vendas.getInt64(0) == 0)
        return {};
    // SUM is null when all the gross totals are null; the sales then count as zero rather than
    // being skipped.
    const Numeric soma = vendas.isNull(1) ? Numeric(0, 2) : vendas.getNumeric(1);
    FbStatement regiao(transacao,
                       u"SELECT VL_MINIMO_PEDIDO FROM REGIAO WHERE ID_REGIAO = :PID_REGIAO "
                       "AND ID_EMPRESA = :PID_EMPRESA"_s);
    regiao.setInt64(u"PID_REGIAO", idRegiao);
    regiao.setInt64(u"PID_EMPRESA", idEmpresa);
    regiao.open();
    // A region without a row for this company, or with a null minimum, sets no limit.
    if (!regiao.fetch() || regiao.isNull(0))
        return {};
    const Numeric minimo = regiao.getNumeric(0);
    // The comparison is strict: a sum equal to the minimum passes.
    if (minimo > soma)
        return u"A soma dos pedidos de venda não satisfazem o valor mínimo exigido na região. "
               "Valor mínimo para a região R$ "_s
            + textoValor(minimo);
    return {};
}

// The reasons are queried only when no order was found, because of the short circuit.
bool PossuiPedidoOuMotivo(FbTransaction &transacao, qint64 idAtendimento)
{
    return existe(transacao, u"SELECT FIRST 1 1 FROM PEDIDO WHERE ID_ATENDIMENTO = :ID"_s, idAtendimento)
        || existe(transacao, u"SELECT FIRST 1 1 FROM ATENDIMENTO_MOTIVO_NVENDA WHERE ID_ATENDIMENTO = :ID"_s,
                  idAtendimento);
}

// Adds to what is stored: reasons missing from the list are not removed. MATCHING covers both
// written columns, so a pair that is already there, or is repeated in the list, does not produce a
// second row.
void GravarMotivos(FbTransaction &transacao, qint64 idAtendimento, const QList<qint64> &motivos)
{
    for (qint64 motivo : motivos) {
        EscritaSincronizada::TEscritaSincronizada inserir(transacao,
                                                          u"UPDATE OR INSERT INTO ATENDIMENTO_MOTIVO_NVENDA "
                                                          "(ID_MOTIVO, ID_ATENDIMENTO) VALUES (:MOTIVO, :ID) "
                                                          "MATCHING (ID_MOTIVO, ID_ATENDIMENTO)"_s);
        inserir.setInt64(u"MOTIVO", motivo);
        inserir.setInt64(u"ID", idAtendimento);
        inserir.execute();
    }
}

void AtualizaPessoaDosItens(FbTransaction &transacao, qint64 idAtendimento, qint64 idPessoa)
{
    // A table name cannot be a statement parameter, so it is put into the text; the values come
    // from this fixed pair only. The update reaches every order and request of the visit, whatever
    // customer they had before.
    for (const QString &tabela : { u"PEDIDO"_s, u"ASSISTENCIA"_s }) {
        // The marker of those rows is not changed.
        EscritaSincronizada::TEscritaSincronizada atualizar(transacao,
                                                            u"UPDATE %1 SET ID_PESSOA = :PID_PESSOA "
                                                            "WHERE ID_ATENDIMENTO = :PID_ATENDIMENTO"_s.arg(tabela),
                                                            EscritaSincronizada::TMarcador::DonoDosItens);
        atualizar.setInt64(u"PID_PESSOA", idPessoa);
        atualizar.setInt64(u"PID_ATENDIMENTO", idAtendimento);
        atualizar.execute();
    }
}

// All or nothing: the dependent rows and the visit go under one savepoint, and a failure at any
// stage goes back to it and is raised with a message for the user.
void ExcluirAtendimento(FbTransaction &transacao, qint64 idAtendimento, const TLog &log)
{
    log(u"Inicio excluiu atendimento."_s + QString::number(idAtendimento));
    Savepoint ponto(transacao, u"EXCLUIR_ATENDIMENTO"_s);
    // Set before each stage and declared outside the try, so that the handler can name the stage
    // that failed. An error while deleting orders reads "Não foi possível excluir os pedidos;
    // ...".
    QString passo;
    try {
        passo = u"os anexos"_s;
        executar(transacao, u"DELETE FROM ANEXO WHERE ID_ATENDIMENTO = :ID"_s, idAtendimento);
        passo = u"os motivos de não venda"_s;
        executar(transacao, u"DELETE FROM ATENDIMENTO_MOTIVO_NVENDA WHERE ID_ATENDIMENTO = :ID"_s, idAtendimento);
        passo = u"os pedidos"_s;
        for (qint64 pedido :
             chaves(transacao, u"SELECT ID_PEDIDO FROM PEDIDO WHERE ID_ATENDIMENTO = :ID"_s, idAtendimento))
            excluirPedido(transacao, pedido, log);
        passo = u"as assistências"_s;
        // Distinct: the request list shows a request once per item reason.
        for (qint64 assistencia : chaves(transacao,
                                         u"SELECT DISTINCT ID_ASSISTENCIA FROM ASSISTENCIA "
                                         "WHERE ID_ATENDIMENTO = :ID"_s,
                                         idAtendimento))
            excluirAssistencia(transacao, assistencia);
        passo = u"o atendimento"_s;
        log(u"Excluiu atendimento."_s + QString::number(idAtendimento));
        executar(transacao, u"DELETE FROM ATENDIMENTO WHERE ID_ATENDIMENTO = :ID"_s, idAtendimento);
        ponto.commitRetaining();
    } catch (const Exception &erro) {
        // The data is restored before the new error is raised. That error is a plain Exception, so
        // callers get the engine's text but no longer an FbError. Both values go into one arg
        // call, which keeps a "%1" inside the engine text from being replaced.
        ponto.rollback();
        throw Exception(
            u"Não foi possível excluir %1; o atendimento não foi excluído.\n%2"_s.arg(passo, textoErro(erro)));
    }
}

// Wraps the internal excluirPedido, whose name differs only in its first letter, with the caller's
// savepoint. The closing log line is written only on success, since sobPonto raises the failure
// again.
void ExcluirPedido(FbTransaction &transacao, HeldSavepoint &ponto, qint64 idPedido, const TLog &log)
{
    log(u"Inicio excluir pedido ID"_s + QString::number(idPedido));
    sobPonto(ponto, [&] { excluirPedido(transacao, idPedido, log); });
    log(u"O pedido foi excluido."_s);
}

void ExcluirAssistencia(FbTransaction &transacao, HeldSavepoint &ponto, qint64 idAssistencia)
{
    sobPonto(ponto, [&] { excluirAssistencia(transacao, idAssistencia); });
}

// Returns the reason why the address must stay, or nullopt when it may go. Positive ids are
// refused without a query, so the two searches below run only for zero or negative ones.
std::optional<QString> RecusaExcluirEnderecoEntrega(FbTransaction &transacao, qint64 idEndereco, qint64 idPedido,
                                                    qint64 idAssistencia)
{
    if (idEndereco > 0)
        return u"Este endereço foi recebido da empresa e não pode ser excluído. Se ele não for mais utilizado, "
               u"altere o status para INATIVO."_s;
    // The first other order or request that points at the address, as text.
    const auto apontado = [&](const QString &sql, qint64 atual) {
        // ATUAL leaves out the order or request being worked on, so its own use of the address
        // does not block the deletion.
        FbStatement consulta(transacao, sql);
        consulta.setInt64(u"ENDERECO", idEndereco);
        consulta.setInt64(u"ATUAL", atual);
        consulta.open();
        return consulta.fetch() ? std::optional<QString>(consulta.getString(0)) : std::nullopt;
    };
    // Shows the order number, or the internal id when there is no number yet: a null NR_PEDIDO
    // with ID_PEDIDO -12 gives "pedido -12".
    if (const auto pedido = apontado(u"SELECT FIRST 1 CAST(COALESCE(NR_PEDIDO, ID_PEDIDO) AS VARCHAR(30)) FROM PEDIDO "
                                     u"WHERE ID_ENDERECO_LOCAL_ENTREGA = :ENDERECO AND ID_PEDIDO <> :ATUAL"_s,
                                     idPedido))
        return u"Este endereço é o local de entrega do pedido %1 e não pode ser excluído."_s.arg(*pedido);
    if (const auto assistencia = apontado(u"SELECT FIRST 1 CAST(ID_ASSISTENCIA AS VARCHAR(30)) FROM ASSISTENCIA "
                                          u"WHERE ID_ENDERECO_ENTREGA = :ENDERECO AND ID_ASSISTENCIA <> :ATUAL"_s,
                                          idAssistencia))
        return u"Este endereço é o local de entrega da assistência %1 e não pode ser excluído."_s.arg(*assistencia);
    return std::nullopt;
}

// There are two ways to fail: a refusal is returned before anything is deleted, while a database
// error during the deletes leaves as an exception.
std::optional<QString> ExcluirEnderecoEntrega(FbTransaction &transacao, qint64 idEndereco, qint64 idPedido,
                                              qint64 idAssistencia)
{
    if (auto recusa = RecusaExcluirEnderecoEntrega(transacao, idEndereco, idPedido, idAssistencia))
        return recusa;
    Savepoint ponto(transacao, u"EXCLUIR_ENDERECO"_s);
    // Phones and e-mails refer to the address by its id, so ENDERECO has to stay last in this
    // list.
    for (const QString &tabela : { u"TELEFONE"_s, u"ENDERECO_EMAIL"_s, u"ENDERECO"_s }) {
        FbStatement excluir(transacao, u"DELETE FROM %1 WHERE ID_ENDERECO = :ENDERECO"_s.arg(tabela));
        excluir.setInt64(u"ENDERECO", idEndereco);
        excluir.execute();
    }
    ponto.release();
    return std::nullopt;
}

// The left joins keep visits that lack a route, contact or planning row; their columns are then
// null, which the route filters in FiltrosPadrao depend on. The caller binds PID_REGIAO, and
// ComporConsulta can extend the text because the WHERE is its last clause.
QString SqlConsulta()
{
    return u"SELECT ATD.*, CLIENTE.RAZAO_SOCIAL, ROTA.DS_ROTA, REGIAO.DS_REGIAO, CONTATO.DS_NOME AS NOMECONTATO, "
           "RP.NR_ROTEIRO FROM ATENDIMENTO ATD "
           "LEFT JOIN CLIENTE ON CLIENTE.ID_PESSOA = ATD.ID_PESSOA "
           "LEFT JOIN ROTA ON ROTA.ID_ROTA = ATD.ID_ROTA "
           "LEFT JOIN REGIAO ON REGIAO.ID_REGIAO = ATD.ID_REGIAO "
           "LEFT JOIN CONTATO ON CONTATO.ID_CONTATO = ATD.ID_CONTATO "
           "LEFT JOIN ROTAPLANEJAMENTO RP ON RP.ID_PESSOA = ATD.ID_PESSOA "
           "WHERE ATD.ID_REGIAO = :PID_REGIAO"_s;
}

// Fields and values without a rule get a default TCoresCelula. For the id the sign decides: -5
// gives white with red, 5 white with green, and null or 0 the default.
TCoresCelula CoresConsulta(const QString &campo, const QVariant &valor)
{
    const auto rgb = [](int r, int g, int b) { return TCor{ TCor::Rgb, r, g, b }; };
    const TCor branco = rgb(255, 255, 255);
    const TCor preto = rgb(0, 0, 0);
    if (campo == u"ID_ATENDIMENTO") {
        const qint64 id = valor.isNull() ? 0 : valor.toLongLong();
        if (id < 0) // made on this machine
            return { branco, rgb(248, 56, 56), true };
        if (id > 0)
            return { branco, rgb(45, 122, 87), true };
    } else if (campo == u"TP_MODALIDADE_ATENDIMENTO") {
        // Trimmed so that padding blanks do not defeat the comparison, which is case-sensitive.
        const QString modalidade = valor.toString().trimmed();
        if (modalidade == u"PRESENCIAL")
            return { branco, rgb(0, 176, 80) };
        if (modalidade == u"TELEFONE")
            return { preto, rgb(255, 255, 191) };
        if (modalidade == u"EMAIL")
            return { preto, rgb(166, 210, 255) };
        if (modalidade == u"HOMEPAGE")
            return { preto, rgb(255, 174, 94) };
    }
    return {};
}

// Recognises the spellings of a filter that restricts nothing. The match is literal: "1 = 1" with
// blanks counts as a real filter.
bool FiltroVazio(const QString &filtro)
{
    const QString texto = filtro.trimmed();
    return texto.isEmpty() || texto == u"1=1" || texto == u"()";
}

// The base followed by the filter "ATD.ID_PESSOA = 5" and the order "DH_INICIO" gains " AND
// ATD.ID_PESSOA = 5 \r ORDER BY DH_INICIO" when it already has a WHERE.
QString ComporConsulta(const QString &base, const QString &filtro, const QString &ordem)
{
    QString sql = base;
    // The search for WHERE is purely textual, so one inside a subquery counts too. The filter is
    // joined as it stands: an OR at its top level needs its own parentheses to stay within the
    // base condition.
    if (!FiltroVazio(filtro))
        sql += (base.toUpper().contains(u"WHERE") ? u" AND "_s : u" WHERE "_s) + filtro + u" \r"_s;
    if (!ordem.trimmed().isEmpty())
        sql += u" ORDER BY "_s + ordem;
    return sql;
}

// Pairs each field's name with the expression used in SQL. Columns such as ID_PESSOA, ID_REGIAO
// and ID_ROTA exist in more than one table joined by SqlConsulta, so they need the ATD prefix to
// be unambiguous.
TFieldsFilter CamposFiltro()
{
    const auto campo = [](const char *nome, const char *sql, const QString &rotulo, TFieldType tipo) {
        TFieldFilter f;
        f.FieldName = QString::fromLatin1(nome);
        f.FieldNameSQL = QString::fromLatin1(sql);
        f.DisplayLabel = rotulo;
        f.Datatype = tipo;
        return f;
    };
    TFieldsFilter campos{
        campo("ID_ATENDIMENTO", "ATD.ID_ATENDIMENTO", u"Id Atendimento"_s, ftLargeint),
        campo("DH_INICIO", "ATD.DH_INICIO", u"Data Inicio"_s, ftDateTime),
        campo("DH_CONCLUSAO", "ATD.DH_CONCLUSAO", u"Data Conclusão"_s, ftDateTime),
        campo("ID_PESSOA", "ATD.ID_PESSOA", u"Id Pessoa"_s, ftLargeint),
        campo("RAZAO_SOCIAL", "RAZAO_SOCIAL", u"Razão Social"_s, ftString),
        campo("DS_NOME", "DS_NOME", u"Contato"_s, ftString),
        campo("ID_REGIAO", "ATD.ID_REGIAO", u"Região"_s, ftLargeint),
        campo("ID_ROTA", "ATD.ID_ROTA", u"Id Rota"_s, ftLargeint),
        campo("DS_ROTA", "DS_ROTA", u"Rota"_s, ftString),
        campo("TP_MODALIDADE_ATENDIMENTO", "TP_MODALIDADE_ATENDIMENTO", u"Modalidade"_s, ftString),
        campo("NR_ROTEIRO", "RP.NR_ROTEIRO", u"Roteiro"_s, ftLargeint),
    };
    // Applies to NR_ROTEIRO through its position, so a new field has to be inserted before it.
    campos.last().ViewInSort = false; // no sort field
    return campos;
}

const QList<TFiltroPadrao> &FiltrosPadrao()
{
    static const QList<TFiltroPadrao> filtros{
        { u"POR RAZÃO SOCIAL"_s, u"RAZAO_SOCIAL"_s, ltLogicalContains, u"RAZAO_SOCIAL"_s },
        { u"POR CLIENTE"_s, u"ID_PESSOA"_s, ltLogicalEqual, u"ID_PESSOA"_s },
        { u"POR ATENDIMENTO"_s, u"ID_ATENDIMENTO"_s, ltLogicalEqual, u"ID_ATENDIMENTO"_s },
        { u"TODOS ATENDIMENTOS"_s, u"ID_ATENDIMENTO"_s, ltLogicalIsNotNull, u"ID_ATENDIMENTO"_s },
        { u"TODOS ATENDIMENTOS NA ROTA"_s, u"NR_ROTEIRO"_s, ltLogicalIsNotNull, u"NR_ROTEIRO"_s },
        { u"TODOS ATENDIMENTOS FORA DA ROTA"_s, u"NR_ROTEIRO"_s, ltLogicalIsNull, u"NR_ROTEIRO"_s },
        { u"POR DATA"_s, u"DH_INICIO"_s, ltLogicalBetween, u"DH_INICIO"_s },
    };
    return filtros;
}

bool FiltroExiste(FbTransaction &transacao, const QString &nome)
{
    FbStatement consulta(transacao, u"SELECT FIRST 1 1 FROM RPFILTRO WHERE NOMEFILTRO = :PID_NOME"_s);
    consulta.setString(u"PID_NOME", nome);
    consulta.open();
    return consulta.fetch();
}

// Works on a copy of the current state and returns it. Some members are not assigned on every
// path, such as addPedido while editing without a contact, and these keep the value the caller
// passed in.
THabilitacao Habilitar(const TEstadoTela &e, THabilitacao h)
{
    h.abaConsulta = e.addHabilitado;
    // Editing is inferred from the buttons: add is disabled, or edit is disabled while save is
    // enabled. With add enabled and both edit and save disabled, the screen counts as browsing.
    const bool editando = !e.addHabilitado || (!e.editHabilitado && e.saveHabilitado);
    const bool pedido = e.aba == TAbaItens::Pedido;
    const bool assistencia = e.aba == TAbaItens::Assistencia;
    const bool motivo = e.aba == TAbaItens::Motivo;
    const bool anexos = e.aba == TAbaItens::Anexos;
    if (editando) {
        h.barContato = true;
        h.barPedido = pedido;
        h.barAssistencia = assistencia;
        h.barMotivo = motivo;
        h.barAnexo = anexos && e.saveHabilitado;
        // Orders and requests need a customer, a contact and a modality first. Adding also needs a
        // visit row, while editing, deleting and viewing need a row in the list concerned.
        if (e.idPessoa != 0 && e.idContato != 0 && !e.modalidade.isEmpty()) {
            h.addPedido = pedido && e.atendimentoTemLinha;
            h.editarPedido = h.excluirPedido = h.visualizarPedido = pedido && e.pedidosTemLinhas;
            h.addAssistencia = assistencia && e.atendimentoTemLinha;
            h.editarAssistencia = h.excluirAssistencia = h.visualizarAssistencia
                = assistencia && e.assistenciasTemLinhas;
        }
        // Kept outside the condition above, because a contact must be addable while the visit
        // still has none.
        h.adicionarContato = !e.pessoaNula;
    } else {
        h.barContato = false;
        h.barPedido = pedido && !e.paginaConsulta;
        h.barAssistencia = assistencia && !e.paginaConsulta;
        h.barMotivo = motivo && !e.paginaConsulta;
        h.barAnexo = anexos && !e.paginaConsulta && e.saveHabilitado;
        h.addPedido = h.editarPedido = h.excluirPedido = false;
        h.addAssistencia = h.editarAssistencia = h.excluirAssistencia = false;
        h.adicionarContato = false;
        // Viewing changes nothing, so it stays available outside editing, as long as its tab is
        // active and has rows.
        h.visualizarPedido = pedido && e.pedidosTemLinhas;
        h.visualizarAssistencia = assistencia && e.assistenciasTemLinhas;
    }
    h.selectData = true;
    // The search page offers selection but neither edit nor remove, and returns before the reason
    // buttons are assigned.
    if (e.paginaConsulta) {
        h.barSelecao = true;
        h.edit = h.remove = false;
        return h;
    }
    h.barSelecao = false;
    h.edit = h.remove = e.idSincronismo != 0 && !e.saveHabilitado;
    // Reasons for not selling apply only without an order. Add being disabled already implies
    // editing, so browsing leaves both reason buttons off.
    const bool semPedido = motivo && !e.pedidoAtualTemLinha && !e.addHabilitado;
    h.adicionarMotivo = semPedido && e.atendimentoTemLinha;
    h.excluirMotivo = semPedido && e.motivosTemLinhas;
    return h;
}

} // namespace AtendimentoRegras
