// The demo customers, each with its main address.
#include "server/EmpresaDemoAreas.h"

using namespace Qt::StringLiterals;

void SemearClientes(TEmpresaDemo &empresa)
{
    struct Cliente
    {
        qint64 id;
        QString razaoSocial, fantasia, cnpj;
    };
    const QList<Cliente> clientes = {
        { 101, u"MÓVEIS ALVORADA LTDA"_s, u"ALVORADA"_s, u"12.345.678/0001-95"_s },
        { 102, u"CASA & CONFORTO COMÉRCIO DE MÓVEIS"_s, u"CASA & CONFORTO"_s, u"98.765.432/0001-10"_s },
        { 103, u"DECORAÇÕES SÃO JOÃO ME"_s, u"SÃO JOÃO"_s, u"11.222.333/0001-81"_s },
    };
    QList<QVariantList> linhas, enderecos;
    for (const Cliente &cliente : clientes) {
        linhas.append({ cliente.id, cliente.razaoSocial, cliente.fantasia, cliente.cnpj, u"J"_s, u"ATIVO"_s,
                        EmpresaDemo::Regiao, empresa.hoje, 0 });
        enderecos.append({ cliente.id * 10, cliente.id, u"RUA DAS INDÚSTRIAS"_s, QString::number(cliente.id),
                           u"CENTRO"_s, u"89000-000"_s, u"4209102"_s, u"S"_s, u"S"_s, u"S"_s, u"ATIVO"_s, 0 });
        empresa.clientes.append(cliente.id);
    }
    empresa.inserir(u"CLIENTE"_s,
                    { u"ID_PESSOA"_s, u"RAZAO_SOCIAL"_s, u"FANTASIA"_s, u"CNPJ"_s, u"TP_CLIENTE"_s, u"SITUACAO"_s,
                      u"ID_REGIAO"_s, u"DT_CADASTRO"_s, u"ID_SINCRONISMO"_s },
                    linhas);
    empresa.inserir(u"ENDERECO"_s,
                    { u"ID_ENDERECO"_s, u"ID_PESSOA"_s, u"DS_LOGRADOURO"_s, u"NR_LOGRADOURO"_s, u"BAIRRO"_s, u"CEP"_s,
                      u"CODCID"_s, u"BO_ENDERECO_PRINCIPAL"_s, u"BO_ENDERECO_ENTREGA"_s, u"BO_ENDERECO_COBRANCA"_s,
                      u"TP_STATUS"_s, u"ID_SINCRONISMO"_s },
                    enderecos);
}
