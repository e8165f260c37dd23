#include "server/EmpresaDemo.h"

#include "platform/data/Numeric.h"
#include "server/StandInServer.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

void SemearEmpresaDemo(TStandInServer &servidor, const QString &login, const QString &senha)
{
    const QDateTime hoje(QDate::currentDate(), QTime(0, 0));
    const auto valor = [](qint64 centavos) { return QVariant::fromValue(Numeric(centavos, 2)); };
    servidor.run(u"INSERT INTO REGIAO (ID_REGIAO, DS_REGIAO, ID_EMPRESA, VL_MINIMO_PEDIDO, VL_MINIMO_DUPLICATA, "
                 u"VL_MINIMO_BOLETO) VALUES (?, ?, ?, ?, ?, ?)"_s,
                 { 10, u"REGIÃO DEMONSTRAÇÃO"_s, 1, valor(50000), valor(10000), valor(5000) });
    servidor.run(u"INSERT INTO USUARIO (ID_USUARIO, LOGIN, NOME, SENHA, TP_CARGO, BO_USUARIO_PRINCIPAL, "
                 u"BO_ENVIA_MENSAGEM) VALUES (?, ?, ?, ?, ?, 'S', 'S')"_s,
                 { 1, login, u"Representante Demonstração"_s, senha, u"REPRESENTANTE"_s });
    const QList<QVariantList> clientes = {
        { 101, u"MÓVEIS ALVORADA LTDA"_s, u"ALVORADA"_s, u"12.345.678/0001-95"_s },
        { 102, u"CASA & CONFORTO COMÉRCIO DE MÓVEIS"_s, u"CASA & CONFORTO"_s, u"98.765.432/0001-10"_s },
        { 103, u"DECORAÇÕES SÃO JOÃO ME"_s, u"SÃO JOÃO"_s, u"11.222.333/0001-81"_s },
    };
    for (const QVariantList &cliente : clientes) {
        servidor.run(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, FANTASIA, CNPJ, TP_CLIENTE, SITUACAO, ID_REGIAO, "
                     u"DT_CADASTRO, ID_SINCRONISMO) VALUES (?, ?, ?, ?, 'J', 'ATIVO', 10, ?, 0)"_s,
                     { cliente[0], cliente[1], cliente[2], cliente[3], hoje });
        servidor.run(
            u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, DS_LOGRADOURO, NR_LOGRADOURO, BAIRRO, CEP, "
            u"CODCID, BO_ENDERECO_PRINCIPAL, BO_ENDERECO_ENTREGA, BO_ENDERECO_COBRANCA, TP_STATUS, "
            u"ID_SINCRONISMO) VALUES (?, ?, ?, ?, 'CENTRO', '89000-000', '4209102', 'S', 'S', 'S', 'ATIVO', 0)"_s,
            { cliente[0].toInt() * 10, cliente[0], u"RUA DAS INDÚSTRIAS"_s, QString::number(cliente[0].toInt()) });
        servidor.run(u"INSERT INTO ROTAPLANEJAMENTO (ID_ROTA, ID_REGIAO, ID_PESSOA, NR_ROTEIRO, BO_COMPLEMENTAR) "
                     u"VALUES (1, 10, ?, ?, 'N')"_s,
                     { cliente[0], cliente[0].toInt() - 100 });
    }
    servidor.run(
        u"INSERT INTO ROTA (ID_ROTA, DS_ROTA, ID_REGIAO, DT_INICIO_ROTA, DT_FINAL_ROTA) VALUES (1, ?, 10, ?, ?)"_s,
        { u"ROTA DO DIA"_s, hoje, hoje.addSecs(86399) });
    const QList<QVariantList> produtos = {
        { u"CAD001"_s, u"CADEIRA ESTOFADA MILÃO"_s, 45990 },
        { u"MES010"_s, u"MESA DE JANTAR 6 LUGARES"_s, 189900 },
        { u"SOF220"_s, u"SOFÁ 3 LUGARES RETRÁTIL"_s, 329950 },
    };
    servidor.run(u"INSERT INTO TABELA_PRECO (ID_TABELA_PRECO, DESCRICAO, BO_TABELA_MOSTRUARIO) VALUES (1, ?, 'N')"_s,
                 { u"TABELA PADRÃO"_s });
    int item = 0;
    for (const QVariantList &produto : produtos) {
        servidor.run(u"INSERT INTO PRODUTO (CD_EMPRESA, CD_PRODUTO, DS_PRODUTO, TP_PRODUTO, FORA_LINHA, PC_IPI) "
                     u"VALUES (1, ?, ?, 'ACABADO', 'N', ?)"_s,
                     { produto[0], produto[1], valor(500) });
        servidor.run(u"INSERT INTO TABELA_PRECO_ITEM (ID_TABELA_PRECO_ITEM, ID_TABELA_PRECO, CD_EMPRESA, CD_PRODUTO, "
                     u"QUANTIDADE, VL_PRECO_VENDA, BO_PRINCIPAL) VALUES (?, 1, 1, ?, 1, ?, 'S')"_s,
                     { ++item, produto[0], valor(produto[2].toLongLong()) });
    }
    for (const QString &tabela : { u"REGIAO"_s, u"USUARIO"_s, u"CLIENTE"_s, u"ENDERECO"_s, u"ROTA"_s,
                                   u"ROTAPLANEJAMENTO"_s, u"PRODUTO"_s, u"TABELA_PRECO"_s, u"TABELA_PRECO_ITEM"_s })
        servidor.setTableDate(tabela, QDateTime::currentDateTime());
}
