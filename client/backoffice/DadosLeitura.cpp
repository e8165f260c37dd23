#include "client/backoffice/DadosLeitura.h"

#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "qn/utils/QNNamed.h"

QVariantMap valoresRegistro(DataSet &dados)
{
    dados.updateRecord();
    QVariantMap valores;
    for (const Field *field : dados.fields())
        valores.insert(field->fieldName(), field->value());
    return valores;
}

namespace {

bool temRegistro(DataSet &dados)
{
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
        Field *declarado = dados.findField(campo);
        (declarado ? *declarado : dados.addField({ campo })).setDisplayFormat(formato);
    }
}

void consulta(QueryDataSet &dados, FbTransaction &transacao, const QString &sql, DataSource *mestre,
              const QString &campos, const QString &parametros)
{
    dados.setTransaction(&transacao);
    dados.setSql(sql);
    if (mestre) {
        dados.setMasterSource(mestre);
        dados.setMasterFields(campos);
        dados.setDetailParams(parametros);
    }
}

} // namespace TelasLeitura
