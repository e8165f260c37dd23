/*
 * Reads values out of a dataset's current record and sets up the queries behind the read-only
 * screens. The value readers fall back to an empty or zero result when there is no record, so
 * callers need no test of their own. The set-up functions give a query its transaction, SQL and
 * master link through consulta, and can declare a field the query does not have yet.
 * cabecalhoNotaFiscal chains up to three such queries, the invoice's row feeding the other two.
 */
#include "client/backoffice/DadosLeitura.h"

#include "platform/data/ColumnPresentation.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "qn/utils/QNNamed.h"

using namespace Qt::StringLiterals;

QVariantMap valoresRegistro(DataSet &dados)
{
    dados.updateRecord();
    QVariantMap valores;
    // QVariantMap keeps one value per key, so of two fields with the same name the later one wins.
    for (const Field *field : dados.fields())
        valores.insert(field->fieldName(), field->value());
    return valores;
}

namespace {

bool temRegistro(DataSet &dados)
{
    // temLinhas is false on an empty dataset, so isEditing lets in a row that is being inserted
    // there.
    return temLinhas(dados) || dados.isEditing();
}

} // namespace

QString textoCampo(DataSet &dados, QStringView campo)
{
    return temRegistro(dados) ? dados.fieldByName(campo).asString() : QString();
}

qint64 inteiroCampo(DataSet &dados, QStringView campo)
{
    return temRegistro(dados) ? dados.fieldByName(campo).asLargeInt() : 0;
}

double valorCampo(DataSet &dados, QStringView campo)
{
    return temRegistro(dados) ? dados.fieldByName(campo).asFloat() : 0;
}

void reabrir(QueryDataSet &dados, std::initializer_list<std::pair<QString, QVariant>> parametros)
{
    // The parameters are set while the query is closed, so that the open below runs with the new
    // values.
    dados.close();
    for (const auto &[nome, valor] : parametros)
        dados.paramByName(nome).setValue(valor);
    dados.open();
}

namespace TelasLeitura {

QueryDataSet *novaConsulta(QObject *dono, const char *nome)
{
    return named(new QueryDataSet(dono), nome);
}

QueryDataSet *novaConsulta(QObject *dono, const char *nome, FbTransaction &transacao, const QString &sql)
{
    QueryDataSet *dados = novaConsulta(dono, nome);
    consulta(*dados, transacao, sql);
    dados->setReadOnly(true);
    return dados;
}

void formatar(DataSet &dados, const QStringList &campos, const QString &formato)
{
    for (const QString &campo : campos) {
        // A null from findField means the field is not declared yet; addField then declares it, so
        // the format has somewhere to go.
        Field *declarado = dados.findField(campo);
        (declarado ? *declarado : dados.addField({ campo })).setDisplayFormat(formato);
    }
}

void rotular(DataSet &dados, std::initializer_list<std::pair<QStringView, QStringView>> rotulos)
{
    for (const auto &[campo, rotulo] : rotulos) {
        Field *declarado = dados.findField(campo);
        (declarado ? *declarado : dados.addField({ campo.toString() })).setDisplayLabel(rotulo.toString());
    }
}

void somasComoColunas(DataSet &dados, QStringView tabela)
{
    for (Field *campo : dados.fields()) {
        if (!campo->origin().isEmpty())
            continue;
        // With tabela "X" and a sum named QT_ATUAL the key is "X.QT_ATUAL", so the sum's alias
        // must equal the column's name; when no presentation is found the format stays as it is.
        const QString coluna = tabela.toString() + u'.' + campo->fieldName();
        if (const ColumnPresentation *apresentacao = FindColumnPresentation(coluna))
            campo->setDisplayFormat(apresentacao->displayFormat.toString());
    }
}

void comoGravado(DataSet &dados, const QStringList &campos)
{
    for (const QString &campo : campos) {
        Field *declarado = dados.findField(campo);
        Field &field = declarado ? *declarado : dados.addField({ campo });
        field.setDisplayFormat(QString());
        field.setEditMask(QString());
    }
}

void consulta(QueryDataSet &dados, FbTransaction &transacao, const QString &sql, DataSource *mestre,
              const QString &campos, const QString &parametros)
{
    dados.setTransaction(&transacao);
    dados.setSql(sql);
    // Without a master the parameters stay unset here, and the caller has to bind them before
    // opening.
    if (mestre) {
        dados.setMasterSource(mestre);
        dados.setMasterFields(campos);
        dados.setDetailParams(parametros);
    }
}

void cabecalhoNotaFiscal(FbTransaction &transacao, const CabecalhoNotaFiscal &cabecalho,
                         const ColunasCabecalho &colunas, DataSource *mestre)
{
    const QString chaveNota = u"CODEMP;CODFIL;NOTAFISC"_s;
    // The joins are pasted right before WHERE, so juncoesNota must end in a space; an empty text
    // leaves the statement whole. colunas.nota has to bring CODEMP and CODCLI, and CODREP when
    // there is a representative, since the queries below take them from this row.
    consulta(*cabecalho.nota, transacao,
             u"SELECT "_s + colunas.nota
                 + u" FROM FTNFSAIDA N "
                   u"LEFT JOIN TBTRANSEMP T ON T.CODEMP = N.CODEMP AND T.CODFIL = N.CODFIL AND T.CODTNS = N.CODTNS "_s
                 + colunas.juncoesNota
                 + u"WHERE N.CODEMP = :CODEMP AND N.CODFIL = :CODFIL AND N.NOTAFISC = :NOTAFISC"_s,
             mestre, chaveNota, chaveNota);
    const QString chaveCliente = u"CODEMP;CODCLI"_s;
    consulta(*cabecalho.cliente, transacao,
             u"SELECT "_s + colunas.cliente + u" FROM TBCLIENTES C LEFT JOIN TBCIDADES CI ON CI.CODCID = C.CODCID "_s
                 + colunas.juncoesCliente + u"WHERE C.CODEMP = :CODEMP AND C.CODCLI = :CODCLI"_s,
             cabecalho.fonteNota, chaveCliente, chaveCliente);
    if (cabecalho.representante) {
        const QString chaveRepresentante = u"CODEMP;CODREP"_s;
        consulta(*cabecalho.representante, transacao,
                 u"SELECT CODEMP, CODREP, RAZSOC, CONTATO FROM TBREPRESE "
                 u"WHERE CODEMP = :CODEMP AND CODREP = :CODREP"_s,
                 cabecalho.fonteNota, chaveRepresentante, chaveRepresentante);
    }
}

} // namespace TelasLeitura
