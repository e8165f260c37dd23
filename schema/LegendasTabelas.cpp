#include "schema/LegendasTabelas.h"

#include "schema/TabelasSincronismo.h"

#include <QHash>

QString LegendaTabela(const QString &tabela)
{
    static const QHash<QString, QString> legendas = [] {
        QHash<QString, QString> porNome;
        for (const TSyncronismTable &entrada : MontarTabelasSincronismo())
            porNome.insert(entrada.TableName.toUpper(), entrada.DisplayLabel);
        return porNome;
    }();
    return legendas.value(tabela.toUpper());
}
