#include "client/backoffice/DadosLeitura.h"

#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "qn/utils/QNNamed.h"

namespace TelasLeitura {

QueryDataSet *novaConsulta(QObject *dono, const char *nome)
{
    return named(new QueryDataSet(dono), nome);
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
