/*
 * Holds the SQL and the numbering rules of load composition as functions that keep no state and
 * work on the transaction or list they are given. One group numbers loads, checks and inserts
 * orders, and changes or deletes loads; none of these commits, so the caller decides when the
 * writes become permanent. The other group edits a position field in a DataSet, and
 * GravarSequencias later carries those positions to the table. Positions run from 1, and a null
 * counts as 0, meaning no position. Inserts and updates go through TEscritaSincronizada, reads and
 * deletes through Comando.
 */
#include "client/backoffice/ComposicaoCargaRegras.h"

#include "platform/Exception.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/Numeric.h"
#include "platform/data/QueryDataSet.h"
#include "schema/EscritaSincronizada.h"
#include "schema/EstadoSincronismo.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ComposicaoCargaRegras {

namespace {

// A statement on the transaction with its values by name.
class Comando
{
public:
    Comando(FbTransaction &transaction, const QString &sql,
            std::initializer_list<std::pair<const char16_t *, QVariant>> valores = {})
    {
        m_query.setTransaction(&transaction);
        // Read-only is about editing rows through the dataset; executar still runs the deletes
        // below.
        m_query.setReadOnly(true);
        m_query.setSql(sql);
        for (const auto &[nome, valor] : valores)
            m_query.paramByName(QStringView(nome)).setValue(valor);
    }
    // The answer refers to the query inside this object, so the Comando must live as long as its
    // rows are read. That is why callers keep it in a named variable.
    QueryDataSet &abrir()
    {
        m_query.open();
        return m_query;
    }
    void executar() { m_query.execSql(); }

private:
    QueryDataSet m_query;
};

using EscritaSincronizada::TEscritaSincronizada;
using EscritaSincronizada::TMarcador;

// A write of a load's rows (TMarcador::Carga: their state, composed or
// released, is the load's own) with its values by name.
void gravarCarga(TEscritaSincronizada &&comando, std::initializer_list<std::pair<const char16_t *, QVariant>> valores)
{
    // Takes a statement made for a single run. GravarSequencias, which repeats one, keeps its own
    // object instead.
    for (const auto &[nome, valor] : valores)
        comando.setValue(QStringView(nome), valor);
    comando.execute();
}

// The key breaks ties, so rows that share a position are renumbered in a fixed order.
const QString kLinhasCarga = u"SELECT ID_COMPOSICAOCARGAPEDIDO FROM COMPOSICAOCARGAPEDIDO"
                             " WHERE ID_COMPOSICAOCARGA = :PID_COMPOSICAOCARGA"
                             " ORDER BY SEQUENCIAENTREGA, ID_COMPOSICAOCARGAPEDIDO"_s;

// 0 lies below the first real position, so a test for more than 0 asks whether the row is
// numbered.
int posicao(const Field &campo)
{
    return campo.isNull() ? 0 : campo.asInteger();
}

// The bookmarks of the list's rows with their positions, in list order; the
// current row is kept.
struct Linha
{
    // Marks the row itself and not its place, so the row can be found again after a write to the
    // sort field has moved it.
    Bookmark marca;
    int posicao;
};

// The snapshot lets callers write to rows without depending on a walk whose order their own writes
// may change.
QList<Linha> linhas(DataSet &lista, const QString &campo)
{
    QList<Linha> resultado;
    const Bookmark atual = lista.bookmark();
    lista.disableControls();
    for (lista.first(); !lista.eof(); lista.next())
        resultado.append({ lista.bookmark(), posicao(lista.fieldByName(campo)) });
    // A null bookmark means there was no row to return to.
    if (!atual.isNull())
        lista.gotoBookmark(atual);
    lista.enableControls();
    return resultado;
}

// Leaves the list on the row written, so callers go back to their own row afterwards. An invalid
// variant as value takes the position away.
void gravar(DataSet &lista, const QString &campo, const Bookmark &marca, const QVariant &valor)
{
    lista.gotoBookmark(marca);
    lista.edit();
    lista.fieldByName(campo).setValue(valor);
    lista.post();
}

} // namespace

QString NumeroComposicao(int sequencia, int mes)
{
    // The widths are minimums: 7 in March gives 007/03, and 1000 gives 1000/03.
    return u"%1/%2"_s.arg(sequencia, 3, 10, QLatin1Char('0')).arg(mes, 2, 10, QLatin1Char('0'));
}

// Reads back what NumeroComposicao writes: 012/03 gives 12. Without a slash the whole text is
// tried, and text that is no number gives 0, which cannot raise the month's maximum.
int SequenciaComposicao(const QString &numero)
{
    const qsizetype barra = numero.indexOf(u'/');
    bool ok = false;
    const int sequencia = numero.left(barra < 0 ? numero.size() : barra).trimmed().toInt(&ok);
    return ok ? sequencia : 0;
}

// The highest sequence of the company in the month of that date, or 0 when it has no load there,
// so the first one becomes 1.
int UltimaSequencia(FbTransaction &transaction, qint64 idEmpresa, const QDate &data)
{
    Comando comando(transaction,
                    u"SELECT NR_COMPOSICAO FROM COMPOSICAOCARGA WHERE ID_EMPRESA = :PID_EMPRESA"
                    " AND EXTRACT(YEAR FROM DT_COMPOSICAO) = :PANO AND EXTRACT(MONTH FROM DT_COMPOSICAO) = :PMES"_s,
                    { { u"PID_EMPRESA", idEmpresa }, { u"PANO", data.year() }, { u"PMES", data.month() } });
    QueryDataSet &cargas = comando.abrir();
    int ultimo = 0;
    // Compared as numbers here because the column is text, where 999/03 would sort above 1000/03.
    for (; !cargas.eof(); cargas.next())
        ultimo = std::max(ultimo, SequenciaComposicao(cargas.fields().at(0)->asString()));
    return ultimo;
}

QString VerificaEnvio(const QVariant &idSincronismo)
{
    bool ok = false;
    const qint64 estado = idSincronismo.toLongLong(&ok);
    // A value that does not convert to a number counts as sent.
    return ok && !EstadoSincronismo::Enviado(estado) ? u"NÃO"_s : u"SIM"_s;
}

qint64 EmpresaRegiao(FbTransaction &transaction, qint64 idRegiao)
{
    Comando comando(transaction, u"SELECT ID_EMPRESA FROM REGIAO WHERE ID_REGIAO = :PID_REGIAO"_s,
                    { { u"PID_REGIAO", idRegiao } });
    QueryDataSet &regiao = comando.abrir();
    // 0 stands for a region that is not found.
    return regiao.isEmpty() ? 0 : regiao.fields().at(0)->asLargeInt();
}

QString SqlCargas()
{
    // Longer numbers (past 999) come after the shorter ones of the month.
    return u"SELECT ID_COMPOSICAOCARGA, ID_EMPRESA, ID_REGIAO, NR_COMPOSICAO, DT_COMPOSICAO, BO_ENVIAR,"
           " BO_ENVIADO, BO_COPIAR, ID_SINCRONISMO FROM COMPOSICAOCARGA"
           " ORDER BY CHAR_LENGTH(NR_COMPOSICAO), NR_COMPOSICAO"_s;
}

QString SqlCargaPedidos()
{
    // The outer joins keep a load's row in the list when its order, customer or address is
    // missing. The test for the main address sits in the ON part for the same reason: in the WHERE
    // it would drop those rows.
    return u"SELECT CP.ID_COMPOSICAOCARGAPEDIDO, CP.ID_COMPOSICAOCARGA, CP.ID_PEDIDO, CP.SEQUENCIAENTREGA,"
           " C.RAZAO_SOCIAL, P.NR_PEDIDO, P.SITUACAO AS SITUACAOPEDIDO, CP.QT_PECAS, CP.TOTALPRODUTOS, CP.CUBICO,"
           " CP.PESOBRUTO, CI.DS_CIDADE AS CIDADE, CI.SIGLA AS UF, E.BAIRRO, CP.ID_SINCRONISMO"
           " FROM COMPOSICAOCARGAPEDIDO CP"
           " LEFT JOIN PEDIDO P ON P.ID_PEDIDO = CP.ID_PEDIDO"
           " LEFT JOIN CLIENTE C ON C.ID_PESSOA = P.ID_PESSOA"
           " LEFT JOIN ENDERECO E ON E.ID_PESSOA = P.ID_PESSOA AND E.BO_ENDERECO_PRINCIPAL = 'S'"
           " LEFT JOIN CIDADE CI ON CI.CODCID = E.CODCID"
           " WHERE CP.ID_COMPOSICAOCARGA = :PID_COMPOSICAOCARGA"
           " ORDER BY CP.SEQUENCIAENTREGA, CP.ID_COMPOSICAOCARGAPEDIDO"_s;
}

QString SqlTotal()
{
    // A sum without GROUP BY gives one row even for a load without orders, with nulls in place of
    // zeros.
    return u"SELECT SUM(QT_PECAS) AS QUANT_PECAS, SUM(PESOBRUTO) AS PESO_BRUTO, SUM(CUBICO) AS CUBICO,"
           " SUM(TOTALPRODUTOS) AS TOTALPRO FROM COMPOSICAOCARGAPEDIDO"
           " WHERE ID_COMPOSICAOCARGA = :PID_COMPOSICAOCARGA"_s;
}

namespace {

// The items' weights and volumes are summed to the three decimals a load's
// order keeps them with, and show so. The load's orders lead, then their
// items by order, then the products: outer joins keep that order (with inner
// ones the engine started from the items of every order of the region, the
// load's index taken as unread), the product required in the WHERE keeps
// the rows of inner joins.
QString resumo(const QString &colunas)
{
    // arg replaces every %1, so the selected, grouped and sorting columns agree. The cast is
    // applied to the finished sum, so rounding happens once: two items of 0.0004 give 0.001, where
    // rounding each first would give 0. An order without items adds no row.
    return u"SELECT %1, SUM(I.QT_PRODUTO) AS QT_PRODUTO,"
           " CAST(SUM(I.QT_PRODUTO * PR.PESOBRUTO_TOTAL) AS NUMERIC(18,3)) AS PESO_BRUTO,"
           " CAST(SUM(I.QT_PRODUTO * PR.CUBICO_TOTAL) AS NUMERIC(18,3)) AS CUBICO_TOTAL,"
           " SUM(I.VL_TOTAL_LIQUIDO) AS TOTALPRODUTOS"
           " FROM COMPOSICAOCARGAPEDIDO CP"
           " LEFT JOIN PEDIDO_ITEM I ON I.ID_PEDIDO = CP.ID_PEDIDO"
           " LEFT JOIN PRODUTO PR ON PR.CD_PRODUTO = I.CD_PRODUTO AND PR.CD_EMPRESA = I.CD_EMPRESA"
           " WHERE CP.ID_COMPOSICAOCARGA = :PID_COMPOSICAOCARGA AND PR.CD_PRODUTO IS NOT NULL"
           " GROUP BY %1 ORDER BY %1"_s.arg(colunas);
}

// Left open at the WHERE: each user adds its own conditions and must close it with GROUP BY
// I.ID_PEDIDO, since the order's key is selected beside the sums.
const QString kSomaItens
    = u"SELECT I.ID_PEDIDO, SUM(I.QT_PRODUTO) AS QUANTIDADE, SUM(I.VL_TOTAL_BRUTO) AS TOTAL_PRODUTOS,"
      " CAST(SUM(I.QT_PRODUTO * PR.PESOBRUTO_TOTAL) AS NUMERIC(18,3)) AS PESO_BRUTO,"
      " CAST(SUM(I.QT_PRODUTO * PR.CUBICO_TOTAL) AS NUMERIC(18,3)) AS CUBICO_TOTAL"
      " FROM PEDIDO_ITEM I JOIN PRODUTO PR ON PR.CD_PRODUTO = I.CD_PRODUTO AND PR.CD_EMPRESA = I.CD_EMPRESA"
      " WHERE I.CD_EMPRESA = :PID_EMPRESA"_s;

} // namespace

QString SqlResumoProduto()
{
    return resumo(u"PR.CD_PRODUTO, PR.DS_PRODUTO, PR.CODREF"_s);
}

QString SqlResumoFamilia()
{
    return resumo(u"PR.DS_FAMILIA"_s);
}

QString SqlEmpresa()
{
    return u"SELECT RAZSOC, LOGOTIPO FROM TBEMPRESAS WHERE CODEMP = :PCODEMP"_s;
}

// Customer, main address and city are inner joins, so an order lacking one of them is not offered.
// The item sums are an outer join, so an order without items is offered with null totals.
// SEQUENCIAENTREGA is a typed null that gives the list an empty integer column for positions.
QString SqlPedidosDisponiveis()
{
    // An order already in a load (pending or sent) is not offered again.
    return u"SELECT P.ID_PEDIDO, P.NR_PEDIDO, CAST(NULL AS INTEGER) AS SEQUENCIAENTREGA, P.SITUACAO, P.DT_PEDIDO,"
           " P.DT_EMISSAO, P.ID_PESSOA, C.RAZAO_SOCIAL, CI.DS_CIDADE, CI.SIGLA, S.QUANTIDADE, S.PESO_BRUTO, "
           "S.CUBICO_TOTAL, S.TOTAL_PRODUTOS"
           " FROM PEDIDO P"
           " JOIN CLIENTE C ON C.ID_PESSOA = P.ID_PESSOA"
           " JOIN ENDERECO E ON E.ID_PESSOA = P.ID_PESSOA AND E.BO_ENDERECO_PRINCIPAL = 'S'"
           " JOIN CIDADE CI ON CI.CODCID = E.CODCID"
           " LEFT JOIN ("_s
        + kSomaItens
        + u" GROUP BY I.ID_PEDIDO) S ON S.ID_PEDIDO = P.ID_PEDIDO"
          " WHERE P.SITUACAO IN ('BLOQUEADO', 'RECEBIDO', 'A PROGRAMAR') AND P.CD_EMPRESA = :PID_EMPRESA"
          " AND CAST(P.DT_PEDIDO AS DATE) BETWEEN :PPERIODO1 AND :PPERIODO2"
          " AND NOT EXISTS (SELECT 1 FROM COMPOSICAOCARGAPEDIDO CP WHERE CP.ID_PEDIDO = P.ID_PEDIDO)"
          " ORDER BY P.DT_PEDIDO, P.NR_PEDIDO"_s;
}

TSomaPedido SomaPedido(FbTransaction &transaction, qint64 idEmpresa, qint64 idPedido)
{
    Comando comando(transaction, kSomaItens + u" AND I.ID_PEDIDO = :PID_PEDIDO GROUP BY I.ID_PEDIDO"_s,
                    { { u"PID_EMPRESA", idEmpresa }, { u"PID_PEDIDO", idPedido } });
    QueryDataSet &soma = comando.abrir();
    // The query is grouped, so an order without items gives no row instead of a row of nulls.
    if (soma.isEmpty())
        return {};
    return { soma.fieldByName(u"QUANTIDADE").value(), soma.fieldByName(u"PESO_BRUTO").value(),
             soma.fieldByName(u"CUBICO_TOTAL").value(), soma.fieldByName(u"TOTAL_PRODUTOS").value() };
}

// Names the load that already holds the order. A null string means the order is free, and callers
// test isNull for it. The load is joined from the outside, so an order row is found even when its
// load is not stored.
QString CargaDoPedido(FbTransaction &transaction, qint64 idPedido, const TCargaAtual &atual)
{
    Comando comando(transaction,
                    u"SELECT FIRST 1 C.NR_COMPOSICAO, CP.ID_COMPOSICAOCARGA FROM COMPOSICAOCARGAPEDIDO CP"
                    " LEFT JOIN COMPOSICAOCARGA C ON C.ID_COMPOSICAOCARGA = CP.ID_COMPOSICAOCARGA"
                    " WHERE CP.ID_PEDIDO = :PID_PEDIDO"_s,
                    { { u"PID_PEDIDO", idPedido } });
    QueryDataSet &carga = comando.abrir();
    if (carga.isEmpty())
        return {};
    if (const QString numero = carga.fields().at(0)->asString(); !numero.isEmpty())
        return numero;
    // The load being composed is not stored yet; a row whose load is gone
    // can only name its key.
    const qint64 id = carga.fields().at(1)->asLargeInt();
    // For the load being composed the number comes from memory; any other load without a number is
    // named by its key.
    return id == qint64(atual.id) && !atual.numero.isEmpty() ? atual.numero : QString::number(id);
}

// The checks run in order: the order exists, it is in no load, its situation allows it. A refusal
// carries key 0 and the text to show, and the last value is true just for an order already in a
// load. The number searched is numero, while digitado is what the messages quote.
TPedidoEncontrado ProcurarPedido(FbTransaction &transaction, qint64 idEmpresa, qint64 numero, const QString &digitado,
                                 const TCargaAtual &atual)
{
    Comando comando(
        transaction,
        u"SELECT ID_PEDIDO, SITUACAO FROM PEDIDO WHERE NR_PEDIDO = :PNR_PEDIDO AND CD_EMPRESA = :PID_EMPRESA"_s,
        { { u"PNR_PEDIDO", numero }, { u"PID_EMPRESA", idEmpresa } });
    QueryDataSet &pedido = comando.abrir();
    if (pedido.isEmpty())
        return { 0, u"Pedido Nº %1 não encontrado."_s.arg(digitado), false };
    const qint64 idPedido = pedido.fieldByName(u"ID_PEDIDO").asLargeInt();
    // Asked before the situation, so an order that is both in a load and, say, PROGRAMADO is
    // refused with the load's number.
    if (const QString carga = CargaDoPedido(transaction, idPedido, atual); !carga.isNull())
        return { 0, u"Pedido já adicionado para a composição %1"_s.arg(carga), true };
    const QString situacao = pedido.fieldByName(u"SITUACAO").asString();
    // These are the situations refused, whereas SqlPedidosDisponiveis lists the ones it offers, so
    // a new situation has to be considered in both places.
    if (situacao == u"FATURADO" || situacao == u"PROGRAMADO" || situacao == u"CANCELADO")
        return { 0, u"Não foi possível adicionar o pedido Nº%1 por estar %2."_s.arg(digitado, situacao), false };
    return { idPedido, {}, false };
}

void AdicionarPedido(FbTransaction &transaction, double idLinha, const TCargaAtual &carga, qint64 idPedido,
                     const TSomaPedido &soma, int estado)
{
    // Checked again at the moment of writing, because orders picked from a list come here without
    // passing ProcurarPedido. The exception leaves nothing inserted by this call.
    if (const QString outra = CargaDoPedido(transaction, idPedido, carga); !outra.isNull())
        throw Exception(u"Pedido já adicionado para a composição %1"_s.arg(outra));
    const double idCarga = carga.id;
    // The new row goes to the end of the route: after positions 1 to 3 it gets 4, and in an empty
    // load COALESCE turns the null maximum into 0 and the result is 1.
    Comando proxima(transaction,
                    u"SELECT COALESCE(MAX(SEQUENCIAENTREGA), 0) + 1 FROM COMPOSICAOCARGAPEDIDO"
                    " WHERE ID_COMPOSICAOCARGA = :PID_COMPOSICAOCARGA"_s,
                    { { u"PID_COMPOSICAOCARGA", idCarga } });
    const qint64 sequencia = proxima.abrir().fields().at(0)->asLargeInt();
    // The piece count is stored whole.
    QVariant pecas = soma.quantidade;
    // A quantity of 12.000 is brought to no decimals and stored as 12. A value that is no Numeric,
    // or that cannot be rescaled, is passed on as it came.
    if (pecas.canConvert<Numeric>())
        if (const auto inteiro = pecas.value<Numeric>().rescaled(0))
            pecas = inteiro->scaled();
    gravarCarga(TEscritaSincronizada(
                    transaction,
                    u"INSERT INTO COMPOSICAOCARGAPEDIDO (ID_COMPOSICAOCARGAPEDIDO, ID_COMPOSICAOCARGA, ID_PEDIDO,"
                    " SEQUENCIAENTREGA, QT_PECAS, PESOBRUTO, CUBICO, TOTALPRODUTOS, ID_SINCRONISMO)"
                    " VALUES (:ID, :CARGA, :PEDIDO, :SEQ, :PECAS, :PESO, :CUBICO, :TOTAL, :ESTADO)"_s,
                    TMarcador::Carga),
                { { u"ID", idLinha },
                  { u"CARGA", idCarga },
                  { u"PEDIDO", idPedido },
                  { u"SEQ", sequencia },
                  { u"PECAS", pecas },
                  { u"PESO", soma.pesoBruto },
                  { u"CUBICO", soma.cubico },
                  { u"TOTAL", soma.totalProdutos },
                  { u"ESTADO", estado } });
}

// Closes the gaps left by a removal: rows at 1, 2 and 4 become 1, 2 and 3, in the same order.
void Renumerar(FbTransaction &transaction, double idCarga)
{
    Comando comando(transaction, kLinhasCarga, { { u"PID_COMPOSICAOCARGA", idCarga } });
    QueryDataSet &linhasCarga = comando.abrir();
    // Collected before anything is written, so rows are not updated while a query sorted by that
    // same column is still being read.
    QList<std::pair<double, int>> sequencias;
    for (int n = 1; !linhasCarga.eof(); linhasCarga.next(), ++n)
        sequencias.append({ linhasCarga.fields().at(0)->asFloat(), n });
    GravarSequencias(transaction, sequencias);
}

void RemoverPedido(FbTransaction &transaction, double idCarga, double idLinha)
{
    Comando(transaction, u"DELETE FROM COMPOSICAOCARGAPEDIDO WHERE ID_COMPOSICAOCARGAPEDIDO = :ID"_s,
            { { u"ID", idLinha } })
        .executar();
    // Has to follow the delete; run before it, the removed row would still take a number and leave
    // its gap.
    Renumerar(transaction, idCarga);
}

void RemoverTodosPedidos(FbTransaction &transaction, double idCarga)
{
    // No renumbering is needed, since no row of the load is left; the next order added starts
    // again at 1.
    Comando(transaction, u"DELETE FROM COMPOSICAOCARGAPEDIDO WHERE ID_COMPOSICAOCARGA = :PID_COMPOSICAO"_s,
            { { u"PID_COMPOSICAO", idCarga } })
        .executar();
}

void GravarSequencias(FbTransaction &transaction, const QList<std::pair<double, int>> &sequencias)
{
    // One statement serves the whole list with new values for each row. Positions are written as
    // given, so the caller is the one who keeps them running from 1 without repeats.
    TEscritaSincronizada update(
        transaction, u"UPDATE COMPOSICAOCARGAPEDIDO SET SEQUENCIAENTREGA = :SEQ WHERE ID_COMPOSICAOCARGAPEDIDO = :ID"_s,
        TMarcador::Carga);
    for (const auto &[id, sequencia] : sequencias) {
        update.setValue(u"SEQ", sequencia);
        update.setValue(u"ID", id);
        update.execute();
    }
}

// The load and its order rows get the same state in two statements. The caller commits after both,
// so that a load is not left released with rows that are not.
void MarcarEnvio(FbTransaction &transaction, double idCarga, int estado)
{
    gravarCarga(
        TEscritaSincronizada(transaction,
                             u"UPDATE COMPOSICAOCARGA SET ID_SINCRONISMO = :ESTADO WHERE ID_COMPOSICAOCARGA = :ID"_s,
                             TMarcador::Carga),
        { { u"ESTADO", estado }, { u"ID", idCarga } });
    gravarCarga(TEscritaSincronizada(
                    transaction,
                    u"UPDATE COMPOSICAOCARGAPEDIDO SET ID_SINCRONISMO = :ESTADO WHERE ID_COMPOSICAOCARGA = :ID"_s,
                    TMarcador::Carga),
                { { u"ESTADO", estado }, { u"ID", idCarga } });
}

void ExcluirCarga(FbTransaction &transaction, double idCarga)
{
    // The rows go first, so that none is left pointing to a load that no longer exists.
    RemoverTodosPedidos(transaction, idCarga);
    Comando(transaction, u"DELETE FROM COMPOSICAOCARGA WHERE ID_COMPOSICAOCARGA = :ID"_s, { { u"ID", idCarga } })
        .executar();
}

// The end of the period is the start of the following day, itself left out: for 1 to 31 March a
// departure on the 31st at 18:30 counts and one on 1 April at 00:00 does not.
QString SqlCargasPeriodo()
{
    // The departure's day in the period, written so the departure's index serves.
    return u"SELECT DISTINCT CARGA FROM PEDIDO WHERE CD_EMPRESA = :PCODEMP"
           " AND DT_SAIDA >= CAST(:PPERIODO1 AS DATE) AND DT_SAIDA < DATEADD(1 DAY TO CAST(:PPERIODO2 AS DATE))"
           " AND CARGA IS NOT NULL ORDER BY CARGA"_s;
}

QString SqlPedidosCarga()
{
    // Sorted by route number and then by order, which Itinerario relies on to take the first and
    // last rows as the ends of the trip. The inner joins leave out an order whose customer has no
    // main address.
    return u"SELECT PR.NR_ROTEIRO_CARGA AS ROTEIRO, PR.ID_PEDIDO AS PEDIDO, PR.DT_SAIDA AS DTSAIDA,"
           " C.ID_PESSOA AS CODCLI, C.RAZAO_SOCIAL AS RAZSOC, CI.DS_CIDADE AS CIDADE, CI.SIGLA AS ESTADO"
           " FROM PEDIDO_RESUMO PR"
           " JOIN CLIENTE C ON C.ID_PESSOA = PR.ID_PESSOA"
           " JOIN ENDERECO E ON E.ID_PESSOA = C.ID_PESSOA AND E.BO_ENDERECO_PRINCIPAL = 'S'"
           " JOIN CIDADE CI ON CI.CODCID = E.CODCID"
           " WHERE PR.ID_CARGA = :PCARGA ORDER BY PR.NR_ROTEIRO_CARGA, PR.ID_PEDIDO"_s;
}

// Joins the first and the last city of the route, as in "Recife/PE - Natal/RN". A load with one
// stop names its city twice, and one without rows gives "/ - /".
QString Itinerario(FbTransaction &transaction, const QVariant &carga)
{
    Comando comando(transaction, SqlPedidosCarga(), { { u"PCARGA", carga } });
    QueryDataSet &cidades = comando.abrir();
    const auto cidade = [&cidades] {
        return cidades.isEmpty()
            ? u"/"_s
            : cidades.fieldByName(u"CIDADE").asString() + u"/"_s + cidades.fieldByName(u"ESTADO").asString();
    };
    // Taken before last() moves the query, because the lambda reads whichever row is current.
    const QString primeira = cidade();
    cidades.last();
    return primeira + u" - "_s + cidade();
}

// Gives the current row the position after the highest one in use and returns it: with 1 and 2
// taken it gets 3. This depends on linhas putting the list back on the row it started from.
int Marcar(DataSet &lista, const QString &campo)
{
    int maior = 0;
    for (const Linha &linha : linhas(lista, campo))
        maior = std::max(maior, linha.posicao);
    lista.edit();
    lista.fieldByName(campo).setValue(maior + 1);
    lista.post();
    return maior + 1;
}

// Takes the position from the current row and moves the later ones down by one: unticking 2 among
// 1, 2, 3, 4 leaves 1, none, 2, 3. The ticked rows so keep an unbroken sequence.
void Desmarcar(DataSet &lista, const QString &campo)
{
    const int removida = posicao(lista.fieldByName(campo));
    const Bookmark atual = lista.bookmark();
    // Taken before the clearing, so it still has the old positions. The cleared row holds exactly
    // the removed position there and the test for greater passes it by.
    const QList<Linha> todas = linhas(lista, campo);
    lista.disableControls();
    gravar(lista, campo, atual, QVariant());
    // A row that had no position leaves no gap, so the others stay as they are.
    if (removida > 0) {
        for (const Linha &linha : todas) {
            if (linha.posicao > removida)
                gravar(lista, campo, linha.marca, linha.posicao - 1);
        }
    }
    lista.gotoBookmark(atual);
    lista.enableControls();
}

// Swaps positions with the adjacent row: a stop at 3 moved by -1 gets 2, and the row that held 2
// gets 3. Answers false, back on the starting row, when no swap is possible.
bool TrocarSequencia(DataSet &lista, const QString &campo, int deslocamento)
{
    // The neighbour is the next or prior row: two rows change, whatever the
    // length of the list.
    const int atual = posicao(lista.fieldByName(campo));
    const int alvo = atual + deslocamento;
    const Bookmark marca = lista.bookmark();
    // Refuses a stop without a position, a move above 1 and, since moveBy then gives 0, a move
    // past the end of the list.
    if (atual <= 0 || alvo <= 0 || lista.moveBy(deslocamento) == 0) {
        lista.gotoBookmark(marca);
        return false;
    }
    const Bookmark vizinho = lista.bookmark();
    // The adjacent row must hold exactly the wanted position. With a gap, or a list not sorted by
    // position, a swap would leave the numbers out of step with the rows.
    if (posicao(lista.fieldByName(campo)) != alvo) {
        lista.gotoBookmark(marca);
        return false;
    }
    lista.disableControls();
    // Both rows are reached by bookmark because the first write may already move them in a sorted
    // list. The moved stop is written last, so it ends up as the current row.
    gravar(lista, campo, vizinho, atual);
    gravar(lista, campo, marca, alvo);
    lista.enableControls();
    return true;
}

// Moves one stop and shifts those between: with A to E at 1 to 5, moving D from 4 to 2 gives A, D,
// B, C, E. An empty answer means it was done, otherwise it is the text of the refusal.
QString MudarPosicao(DataSet &lista, const QString &campo, int atual, int nova)
{
    QList<Linha> todas = linhas(lista, campo);
    // The target must lie within 1 and the number of rows, which also makes the insertion index
    // below valid.
    if (nova > todas.size() || nova < 1)
        return u"Roteiro inválido."_s;
    if (nova == atual)
        return u"Roteiro novo deve ser diferente do roteiro atual."_s;
    // Works by position and not by the order on screen. The stable sort puts rows without a
    // position first and keeps their order among themselves.
    std::stable_sort(todas.begin(), todas.end(), [](const Linha &a, const Linha &b) { return a.posicao < b.posicao; });
    const auto origem
        = std::find_if(todas.begin(), todas.end(), [atual](const Linha &l) { return l.posicao == atual; });
    if (origem == todas.end())
        return u"Roteiro inválido."_s;
    // Copied before the erase, which makes the iterator invalid.
    const Linha movida = *origem;
    todas.erase(origem);
    // The index applies to the list already shortened by one, so the last position becomes an
    // append.
    todas.insert(nova - 1, movida);
    lista.disableControls();
    for (int i = 0; i < todas.size(); ++i) {
        // Writes just the rows whose number differs; in the example A and E are left alone. Gaps
        // and missing positions are evened out on the way, as every row ends with its place in the
        // list.
        if (todas[i].posicao != i + 1)
            gravar(lista, campo, todas[i].marca, i + 1);
    }
    lista.gotoBookmark(movida.marca);
    lista.enableControls();
    return {};
}

// Numbers the rows without a position after the highest one in use, in list order: 2, none, 1,
// none becomes 2, 3, 1, 4. When no row is numbered they get 1 to n. Existing numbers stay
// untouched.
void CompletarSequencia(DataSet &lista, const QString &campo)
{
    const QList<Linha> todas = linhas(lista, campo);
    int maior = 0;
    for (const Linha &linha : todas)
        maior = std::max(maior, linha.posicao);
    lista.disableControls();
    for (const Linha &linha : todas) {
        if (linha.posicao <= 0)
            gravar(lista, campo, linha.marca, ++maior);
    }
    // Ends on the first row and not on the one that was current before.
    lista.first();
    lista.enableControls();
}

} // namespace ComposicaoCargaRegras
