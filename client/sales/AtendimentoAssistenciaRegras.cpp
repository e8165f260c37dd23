/*
 * Supplies the SQL texts and the checks behind the after-sales request editor, keeping no state of
 * its own between calls. The query functions only return text, and the caller binds the named
 * parameters and opens it. The checks answer with the first refusal found, or with an empty text
 * or empty optional when the step may go on. Functions that take a transaction work inside it, so
 * they see the caller's uncommitted rows and leave its outcome to the caller. For the picture, the
 * map, figure and coordinate queries are read in that order, and the shape functions turn their
 * rows into points to draw.
 */
#include "client/sales/AtendimentoAssistenciaRegras.h"

#include "client/backoffice/PessoaRegras.h"
#include "platform/Exception.h"
#include "platform/data/DataSet.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Field.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/Savepoint.h"
#include "schema/EscritaSincronizada.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace AtendimentoAssistenciaRegras {

namespace {

// Blank means null or nothing but spaces, so "   " is blank while 0 is not; the quantity check has
// to test zero separately.
bool vazio(const QVariant &valor)
{
    return valor.isNull() || valor.toString().trimmed().isEmpty();
}

// The shortest decimal text of a quantity (3, 2.5).
QString numero(double valor)
{
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3, not
    // 0.30000000000000004.
    return QString::number(valor, 'g', 15);
}

} // namespace

// Every join is an inner one within the item's company, so an item whose product, derivation or
// component has no matching row drops out of the list, though PrecisaDividir still counts it.
// SELECTED is made by the query and is no column of the item table. The newest item key comes
// first.
QString SqlItens()
{
    return u"SELECT AP.*, CAST('' AS VARCHAR(1)) AS SELECTED, P.CODREF, P.DS_PRODUTO, D.DS_DERIVACAO, "
           "PC.DS_PRODUTO AS DS_COMPONENTE, PC.CODREF AS CODREF_COMPONENTE, DC.DS_DERIVACAO AS DERIVACAO_COMPONENTE "
           "FROM ASSISTENCIA_PRODUTO AP "
           "JOIN PRODUTO P ON P.CD_PRODUTO = AP.CD_PRODUTO_PAI AND P.CD_EMPRESA = AP.CD_EMPRESA "
           "JOIN PRODUTO_DERIVACAO PD ON PD.CD_PRODUTO = AP.CD_PRODUTO_PAI "
           "AND PD.CD_DERIVACAO = AP.CD_DERIVACAO_PAI AND PD.CD_EMPRESA = AP.CD_EMPRESA "
           "JOIN DERIVACAO D ON D.CD_DERIVACAO = PD.CD_DERIVACAO AND D.CD_EMPRESA = PD.CD_EMPRESA "
           "JOIN PRODUTO PC ON PC.CD_PRODUTO = AP.CD_COMPONENTE AND PC.CD_EMPRESA = AP.CD_EMPRESA "
           "JOIN DERIVACAO DC ON DC.CD_DERIVACAO = AP.CD_DERIVACAO_COMPONENTE AND DC.CD_EMPRESA = AP.CD_EMPRESA "
           "WHERE AP.ID_ASSISTENCIA = :PID_ASSISTENCIA AND AP.CD_EMPRESA = :PID_EMPRESA "
           "ORDER BY AP.ID_ASSISTENCIA_PRODUTO DESC"_s;
}

QString SqlDatas()
{
    return u"SELECT * FROM ASSISTENCIA_DTFABRICACAO WHERE ID_ASSISTENCIA_PRODUTO = :PID_ASSIS_PRODUC "
           "ORDER BY DT_FABRICACAO"_s;
}

QString SqlProdutosRetirar()
{
    return u"SELECT P.CODREF, P.CD_PRODUTO, P.DS_PRODUTO, PD.CD_DERIVACAO, D.DS_DERIVACAO FROM PRODUTO P "
           "JOIN PRODUTO_DERIVACAO PD ON PD.CD_PRODUTO = P.CD_PRODUTO AND PD.CD_EMPRESA = P.CD_EMPRESA "
           "JOIN DERIVACAO D ON D.CD_DERIVACAO = PD.CD_DERIVACAO AND D.CD_EMPRESA = PD.CD_EMPRESA "
           "WHERE P.BO_ASSISTENCIA_TECNICA = 'S' AND P.FORA_LINHA = 'N' AND P.TP_PRODUTO = 'P' "
           "ORDER BY P.CODREF, PD.CD_DERIVACAO"_s;
}

// The EXISTS compares product and company but not derivation, so a product mapped in one
// derivation is offered in all of its derivations. Unlike the collection list, this one does not
// restrict TP_PRODUTO.
QString SqlProdutosTrocar()
{
    return u"SELECT DISTINCT P.CD_PRODUTO, P.CODREF, P.DS_PRODUTO, PD.CD_DERIVACAO, D.DS_DERIVACAO, D.SIGLA "
           "FROM PRODUTO P "
           "JOIN PRODUTO_DERIVACAO PD ON PD.CD_PRODUTO = P.CD_PRODUTO AND PD.CD_EMPRESA = P.CD_EMPRESA "
           "JOIN DERIVACAO D ON D.CD_DERIVACAO = PD.CD_DERIVACAO AND D.CD_EMPRESA = PD.CD_EMPRESA "
           "WHERE P.BO_ASSISTENCIA_TECNICA = 'S' AND P.FORA_LINHA = 'N' AND EXISTS (SELECT 1 FROM "
           "ASSISTENCIA_MAPEAMENTO M WHERE M.CD_PRODUTO = P.CD_PRODUTO AND M.CD_EMPRESA = P.CD_EMPRESA) "
           "ORDER BY P.CODREF, PD.CD_DERIVACAO"_s;
}

// The outer joins keep a customer that has no region, address or city. The address join multiplies
// rows: a customer with three addresses comes back three times, and one with none comes back once
// with a null ID_ENDERECO.
QString SqlClienteRegiao()
{
    return u"SELECT C.ID_PESSOA, C.RAZAO_SOCIAL, C.FANTASIA, C.TP_CLIENTE, R.ID_REGIAO, R.DS_REGIAO, "
           "CI.BO_EXIGE_DIVIDIR_PEDIDOS, E.ID_ENDERECO FROM CLIENTE C "
           "LEFT JOIN REGIAO R ON R.ID_REGIAO = C.ID_REGIAO "
           "LEFT JOIN ENDERECO E ON E.ID_PESSOA = C.ID_PESSOA "
           "LEFT JOIN CIDADE CI ON CI.CODCID = E.CODCID "
           "WHERE C.ID_PESSOA = :PID_PESSOA"_s;
}

QString SqlConsultaAssistencia()
{
    return u"SELECT * FROM ASSISTENCIA WHERE ID_ASSISTENCIA = :PID_ASSISTENCIA"_s;
}

void MostrarDataEHora(DataSet &assistencia)
{
    // The formats are set after each open because the field is looked up in the opened dataset;
    // one that is already open gets them only at its next open. The dataset is also the
    // connection's context object, so the lambda's reference cannot outlive it.
    QObject::connect(&assistencia, &DataSet::afterOpen, &assistencia, [&assistencia] {
        Field &data = assistencia.fieldByName(u"DT_ASSISTENCIA");
        data.setDisplayFormat(DateTimeDisplayFormat);
        data.setEditFormat(DateTimeDisplayFormat);
    });
}

// The image is joined with an inner join, so a map without a stored image returns no row.
QString SqlMapeamento()
{
    return u"SELECT M.ID_MAPEAMENTO, M.NOME_ARQUIVO_REMOTO, M.CD_EMPRESA, M.CD_PRODUTO, M.CD_DERIVACAO, "
           "I.CONTEUDO FROM ASSISTENCIA_MAPEAMENTO M "
           "JOIN ASSISTENCIA_MAPEAMENTO_IMAGEM I ON I.ID_IMAGEM_MAPEAMENTO = M.ID_IMAGEM_MAPEAMENTO "
           "WHERE M.CD_PRODUTO = :PCD_PRODUTO AND M.CD_EMPRESA = :PCD_EMPRESA AND M.CD_DERIVACAO = :PCD_DERIVACAO "
           "ORDER BY M.ID_MAPEAMENTO"_s;
}

// The derivation is an outer join: a figure whose product has none still appears, with a null
// SIGLA. A figure whose product row is missing does not.
QString SqlFiguras()
{
    return u"SELECT MF.ID_ASSIST_MAPFIGURA, MF.CD_PRODUTO, MF.CD_DERIVACAO, MF.ID_FIGURA, F.TP_FIGURA, F.DS_GRUPO, "
           "P.DS_PRODUTO, P.CODREF, D.SIGLA FROM ASSISTENCIA_MAPEAMENTO_FIGURA MF "
           "JOIN FIGURA F ON F.ID_FIGURA = MF.ID_FIGURA "
           "JOIN PRODUTO P ON P.CD_PRODUTO = MF.CD_PRODUTO AND P.CD_EMPRESA = MF.CD_EMPRESA "
           "LEFT JOIN DERIVACAO D ON D.CD_EMPRESA = MF.CD_EMPRESA AND D.CD_DERIVACAO = MF.CD_DERIVACAO "
           "WHERE MF.ID_MAPEAMENTO = :PID_MAPEAMENTO ORDER BY P.DS_PRODUTO, MF.ID_ASSIST_MAPFIGURA"_s;
}

// The order is part of the result: PontosDaFigura takes the first two rows as a shape's two
// points, or all rows as a polygon's vertices in sequence.
QString SqlCoordenadas()
{
    return u"SELECT X, Y FROM COORDENADA WHERE ID_FIGURA = :PID_FIGURA ORDER BY ID_COORDENADA"_s;
}

// Returns one row per figure, so a product drawn in several figures repeats its name. Figures
// without a derivation cannot match the inner join.
QString SqlNomesComDerivacao()
{
    return u"SELECT P.DS_PRODUTO, D.SIGLA FROM ASSISTENCIA_MAPEAMENTO_FIGURA MF "
           "JOIN PRODUTO P ON P.CD_EMPRESA = MF.CD_EMPRESA AND P.CD_PRODUTO = MF.CD_PRODUTO "
           "JOIN DERIVACAO D ON D.CD_EMPRESA = MF.CD_EMPRESA AND D.CD_DERIVACAO = MF.CD_DERIVACAO "
           "WHERE MF.CD_EMPRESA = :PID_EMPRESA AND MF.CD_PRODUTO = :CD_PRODUTO AND MF.CD_DERIVACAO = :CD_DERIVACAO"_s;
}

const QString PontoItem = u"ASSISTENCIAPRODUTO"_s;

QVariant Quantidade(const Field &campo)
{
    return campo.isNull() ? QVariant() : QVariant(campo.asFloat());
}

const QString QuantidadeInvalida = u"Quantidade inválida: informe um valor maior que zero e até 99.999.999,99."_s;

QString VerificaQuantidade(const QVariant &quantidade)
{
    if (vazio(quantidade) || quantidade.toDouble() == 0)
        return u"Informe a quantidade."_s;
    // NUMERIC(10,2); a text that is no number, NaN and infinities are no quantity.
    bool numero = false;
    const double qt = quantidade.toDouble(&numero);
    // NaN passes the zero test above and is false in both range comparisons, so only isfinite
    // stops it. For example, -1 and 100000000 are refused here, while 99999999.99 is accepted.
    if (!numero || !std::isfinite(qt) || qt < 0 || qt > QuantidadeMaxima)
        return QuantidadeInvalida;
    return {};
}

// The quantity's own check runs first, so only a valid, positive value reaches the comparison. An
// item without date rows has a sum of 0 and is therefore refused.
QString VerificaQuantidadeDatas(const QVariant &quantidade, double somaDatas)
{
    if (QString recusa = VerificaQuantidade(quantidade); !recusa.isEmpty())
        return recusa;
    const double qt = quantidade.toDouble();
    // Doubles are compared with a tolerance: 0.3 against 0.1 + 0.2 differs by about 5.6e-17 and
    // passes. Real differences between two-decimal quantities are at least 0.01, so 3 against 2.5
    // is refused.
    if (std::abs(qt - somaDatas) > 1e-9)
        return u"A quantidade informada: "_s + numero(qt) + u" não confere com a quantidade nas datas: "_s
            + numero(somaDatas);
    return {};
}

QString VerificaDataFabricacao(const QVariant &data, QDate hoje, const QVariant &quantidade)
{
    if (vazio(data) || !data.toDate().isValid())
        return u"Informe a data de fabricação."_s;
    // toDate() drops any time of day, so yesterday is the latest day accepted. The caller passes
    // today's date in, which keeps the result dependent on the arguments alone.
    if (data.toDate() >= hoje)
        return u"A data de fabricação não deve ser igual ou maior que hoje."_s;
    return VerificaQuantidade(quantidade);
}

// The cast makes a row stored with a time of day match its day. No row is left out of the search,
// so a row already written for this item matches its own date when it is checked again.
bool DataCadastrada(FbTransaction &transacao, qint64 idAssistenciaProduto, QDate data)
{
    FbStatement consulta(transacao,
                         u"SELECT ID_DERIVACAODATAFABRICACAO FROM ASSISTENCIA_DTFABRICACAO "
                         "WHERE ID_ASSISTENCIA_PRODUTO = :PID_ASSIS AND CAST(DT_FABRICACAO AS DATE) = :DT"_s);
    consulta.setInt64(u"PID_ASSIS", idAssistenciaProduto);
    consulta.setDate(u"DT", data);
    consulta.open();
    return consulta.fetch();
}

double SomaDatas(FbTransaction &transacao, qint64 idAssistenciaProduto)
{
    // The sum over no rows is null in SQL; COALESCE turns it into 0, so an item without dates
    // reads as a plain zero.
    FbStatement consulta(transacao,
                         u"SELECT COALESCE(SUM(QUANTIDADE), 0) FROM ASSISTENCIA_DTFABRICACAO "
                         "WHERE ID_ASSISTENCIA_PRODUTO = :ID"_s);
    consulta.setInt64(u"ID", idAssistenciaProduto);
    consulta.open();
    return consulta.fetch() ? consulta.getDouble(0) : 0;
}

// Only the component code is compared, whatever the item's derivation or reason. The search
// excludes no item, so one already written with this component counts as a match for itself.
bool PossuiComponente(FbTransaction &transacao, qint64 idAssistencia, qint64 cdEmpresa, const QString &cdComponente)
{
    FbStatement consulta(transacao,
                         u"SELECT ID_ASSISTENCIA_PRODUTO FROM ASSISTENCIA_PRODUTO "
                         "WHERE ID_ASSISTENCIA = :PID_ASSISTENCIA AND CD_EMPRESA = :CD_EMPRESA "
                         "AND CD_COMPONENTE = :CD_COMPONENTE"_s);
    consulta.setInt64(u"PID_ASSISTENCIA", idAssistencia);
    consulta.setInt64(u"CD_EMPRESA", cdEmpresa);
    consulta.setString(u"CD_COMPONENTE", cdComponente);
    consulta.open();
    return consulta.fetch();
}

QString MensagemComponenteRetirada()
{
    return u"A assistência já possui o produto informado."_s;
}

QString MensagemComponenteTroca()
{
    return u"O assistência já possui o produto informado."_s;
}

bool PrecisaDividir(FbTransaction &transacao, qint64 idAssistencia)
{
    // COUNT(DISTINCT) ignores nulls: items with TROCAR, TROCAR and no reason count as 1 and need
    // no split, while TROCAR plus one other reason counts as 2 and does.
    FbStatement consulta(transacao,
                         u"SELECT COUNT(DISTINCT MOTIVO) FROM ASSISTENCIA_PRODUTO "
                         "WHERE ID_ASSISTENCIA = :PID_ASSISTENCIA"_s);
    consulta.setInt64(u"PID_ASSISTENCIA", idAssistencia);
    consulta.open();
    return consulta.fetch() && consulta.getInt64(0) > 1;
}

// With two TROCAR items and one of another reason, the two move, the third stays and the answer is
// 2. Date rows hang on the item's key, which does not change, so they follow their item. The
// caller supplies an unused key in nova; without TROCAR items the new request is still inserted
// and the answer is 0.
int DividirAssistencia(FbTransaction &transacao, qint64 idAssistencia, const TNovaAssistencia &nova)
{
    Savepoint ponto(transacao, u"DIVIDIRASSISTENCIA"_s);
    try {
        EscritaSincronizada::TEscritaSincronizada mover(transacao,
                                                        u"UPDATE ASSISTENCIA_PRODUTO SET ID_ASSISTENCIA = :NOVA "
                                                        "WHERE ID_ASSISTENCIA = :ID AND MOTIVO = 'TROCAR'"_s);
        mover.setInt64(u"NOVA", nova.idAssistencia);
        mover.setInt64(u"ID", idAssistencia);
        mover.execute();
        EscritaSincronizada::TEscritaSincronizada inserir(
            transacao,
            u"INSERT INTO ASSISTENCIA (ID_ASSISTENCIA, ID_PESSOA, ID_ATENDIMENTO, DT_ASSISTENCIA, "
            "ID_REGIAO) VALUES (:ID, :PESSOA, :ATENDIMENTO, :DT, :REGIAO)"_s);
        inserir.setInt64(u"ID", nova.idAssistencia);
        inserir.setInt64(u"PESSOA", nova.idPessoa);
        inserir.setInt64(u"ATENDIMENTO", nova.idAtendimento);
        inserir.setValue(u"DT", nova.dtAssistencia);
        inserir.setInt64(u"REGIAO", nova.idRegiao);
        inserir.execute();
        // Counts what now stands under the new key, which equals the number moved only because
        // that key had no items before.
        FbStatement contar(transacao, u"SELECT COUNT(*) FROM ASSISTENCIA_PRODUTO WHERE ID_ASSISTENCIA = :NOVA"_s);
        contar.setInt64(u"NOVA", nova.idAssistencia);
        contar.open();
        const int movidos = contar.fetch() ? int(contar.getInt64(0)) : 0;
        // Released only after the count, so a failure in any of the three statements still undoes
        // the whole split.
        ponto.release();
        return movidos;
    } catch (const Exception &erro) {
        // Rolls back to the savepoint only, so the caller's earlier work in the transaction
        // survives the failure.
        ponto.rollback();
        throw Exception(u"Não foi possível dividir a assistência: "_s + erro.message());
    }
}

// The two deletes have no savepoint of their own: if the second raises, the first stays done in
// the transaction until the caller rolls back.
void ExcluirItem(FbTransaction &transacao, qint64 idAssistenciaProduto)
{
    for (const QString &sql : { u"DELETE FROM ASSISTENCIA_DTFABRICACAO WHERE ID_ASSISTENCIA_PRODUTO = :ID"_s,
                                u"DELETE FROM ASSISTENCIA_PRODUTO WHERE ID_ASSISTENCIA_PRODUTO = :ID"_s }) {
        FbStatement excluir(transacao, sql);
        excluir.setInt64(u"ID", idAssistenciaProduto);
        excluir.execute();
    }
}

bool FaltaTelefone(const QVariant &idEnderecoEntrega, bool temEnderecos, bool enderecoTemTelefone)
{
    const bool semEndereco = idEnderecoEntrega.isNull() || idEnderecoEntrega.toLongLong() == 0;
    // With delivery address 7, a filled list and no phone, the answer is true. An empty list gives
    // false, because there is no current address to ask a phone of.
    return !semEndereco && temEnderecos && !enderecoTemTelefone;
}

QString MensagemFaltaTelefone()
{
    return u"Informe o telefone para o endereço."_s;
}

// Stops at the first refusal, so the order of the tests decides which message the user sees. A
// column absent from the map reads as an invalid value and counts as blank, so the caller must
// pass every column tested here.
std::optional<TRecusaEndereco> VerificaEnderecoEntrega(const QVariantMap &endereco, const QString &TP_CLIENTE)
{
    struct TObrigatorio
    {
        QString campo;
        QString mensagem;
    };
    static const QList<TObrigatorio> obrigatorios{
        { u"CEP"_s, u"CEP é obrigatório."_s },
        { u"ID_TPLOGRADOURO"_s, u"O Tipo de Logradouro é obrigatório."_s },
        { u"DS_LOGRADOURO"_s, u"É obrigatório preencher o Logradouro."_s },
        { u"NR_LOGRADOURO"_s, u"É obrigatório preencher o Nr. Logradouro."_s },
        { u"CODCID"_s, u"É obrigatório preencher a Cidade do Endereço."_s },
        { u"INSC_ESTADUAL"_s, u"Inscrição estadual é obrigatório."_s },
        { u"BAIRRO"_s, u"Bairro é obrigatório."_s },
    };
    for (const TObrigatorio &o : obrigatorios)
        if (vazio(endereco.value(o.campo)))
            return TRecusaEndereco{ o.mensagem, o.campo };
    if (const auto longo = PessoaRegras::VerificaEnderecoTextos(endereco))
        return TRecusaEndereco{ longo->mensagem, longo->campo };
    static const QStringList tipos{ u"BO_ENDERECO_PRINCIPAL"_s,       u"BO_ENDERECO_FATURAMENTO"_s,
                                    u"BO_ENDERECO_ENTREGA"_s,         u"BO_ENDERECO_COBRANCA"_s,
                                    u"BO_ENDERECO_CORRESPONDENCIA"_s, u"BO_ENDERECO_RETIRADA"_s };
    // Only an exact "S" marks a type; null, a missing column or any other text leaves it unmarked.
    // The refusal names no column because it concerns the whole group.
    if (std::none_of(tipos.begin(), tipos.end(),
                     [&](const QString &tipo) { return endereco.value(tipo).toString() == u"S"; }))
        return TRecusaEndereco{ u"É obrigatório informar pelo menos um Tipo para o Endereço."_s, {} };
    // The document is asked for only on a delivery address, by customer type, and only its
    // presence is tested. Any other TP_CLIENTE passes without one.
    const bool entrega = endereco.value(u"BO_ENDERECO_ENTREGA"_s).toString() == u"S";
    if (entrega && TP_CLIENTE == u"FISICA" && vazio(endereco.value(u"CPF_ENTREGA"_s)))
        return TRecusaEndereco{ u"Informar CPF para endereço de entrega."_s, u"CPF_ENTREGA"_s };
    if (entrega && TP_CLIENTE == u"JURIDICA" && vazio(endereco.value(u"CNPJ_ENTREGA"_s)))
        return TRecusaEndereco{ u"Informar CNPJ para endereço de entrega."_s, u"CNPJ_ENTREGA"_s };
    return std::nullopt;
}

bool TeclaInscricao(QChar tecla)
{
    // The ranges are plain ASCII, so accented letters are refused along with dots, dashes and
    // spaces. Backspace is let through because it arrives as a character and would otherwise stop
    // working.
    return tecla == u'\b' || (tecla >= u'0' && tecla <= u'9') || (tecla >= u'A' && tecla <= u'Z')
        || (tecla >= u'a' && tecla <= u'z');
}

TFormaFigura FormaDaFigura(const QString &tipo)
{
    // Case and outer spaces do not matter, so " elipse " is an ellipse. The rest must match
    // exactly; an unknown word yields Nenhuma, for which PontosDaFigura returns no points, instead
    // of an error.
    const QString palavra = tipo.trimmed().toUpper();
    if (palavra == u"RETANGULO")
        return TFormaFigura::Retangulo;
    if (palavra == u"ELIPSE")
        return TFormaFigura::Elipse;
    if (palavra == u"RETANGULO ARREDONDADO")
        return TFormaFigura::RetanguloArredondado;
    if (palavra == u"POLIGONO")
        return TFormaFigura::Poligono;
    return TFormaFigura::Nenhuma;
}

QList<QPoint> PontosDaFigura(TFormaFigura forma, const QList<QPointF> &coordenadas)
{
    QList<QPoint> pontos;
    switch (forma) {
    case TFormaFigura::Nenhuma:
        break;
    case TFormaFigura::Poligono:
        for (const QPointF &c : coordenadas)
            pontos << c.toPoint();
        break;
    case TFormaFigura::Retangulo:
    case TFormaFigura::Elipse:
    case TFormaFigura::RetanguloArredondado:
        // Checked before at(0) and at(1), which require those positions to exist. Coordinates
        // beyond the second are ignored, and a polygon has no minimum.
        if (coordenadas.size() < 2)
            throw Exception(u"Não foi localizado as 2 duas coordenadas necessárias para a Figura."_s);
        pontos << coordenadas.at(0).toPoint() << coordenadas.at(1).toPoint();
        break;
    }
    return pontos;
}

bool ImagemCabe(int largura, int altura)
{
    // Both sides are tested because two negatives would multiply to a positive size. Widening the
    // first factor makes the product 64-bit: 40000 by 40000 needs 6.4 billion bytes, beyond a
    // 32-bit int. 8192 by 8192 is exactly the limit and fits; 8193 by 8192 does not.
    return largura > 0 && altura > 0 && qint64(largura) * altura * 4 <= LimiteImagem;
}

} // namespace AtendimentoAssistenciaRegras
