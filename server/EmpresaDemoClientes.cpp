// The demo customers, each with its main address.
#include "server/EmpresaDemoAreas.h"

using namespace Qt::StringLiterals;

void SemearClientes(TEmpresaDemo &empresa)
{
    struct Cliente
    {
        qint64 id;
        QString razaoSocial, fantasia, cnpj, cidade, cep;
    };
    // CNPJ and CEP as the register stores them: digits only.
    const QList<Cliente> clientes = {
        { 101, u"MÓVEIS ALVORADA LTDA"_s, u"ALVORADA"_s, u"12345678000195"_s, u"4209102"_s, u"89201000"_s },
        { 102, u"CASA & CONFORTO COMÉRCIO DE MÓVEIS"_s, u"CASA & CONFORTO"_s, u"98765432000198"_s, u"3550308"_s,
          u"01001000"_s },
        { 103, u"DECORAÇÕES SÃO JOÃO ME"_s, u"SÃO JOÃO"_s, u"11222333000181"_s, u"4106902"_s, u"80010000"_s },
    };
    QList<QVariantList> linhas, enderecos;
    for (const Cliente &cliente : clientes) {
        linhas.append({ cliente.id, cliente.razaoSocial, cliente.fantasia, cliente.cnpj, u"JURIDICA"_s, u"ATIVO"_s,
                        EmpresaDemo::Regiao, empresa.hoje, 0 });
        enderecos.append({ cliente.id * 10, cliente.id, EmpresaDemo::TipoLogradouroRua, u"DAS INDÚSTRIAS"_s,
                           QString::number(cliente.id), u"CENTRO"_s, cliente.cep, cliente.cidade, u"S"_s, u"S"_s,
                           u"S"_s, u"ATIVO"_s, 0 });
        empresa.clientes.append(cliente.id);
    }
    empresa.inserir(u"CLIENTE"_s,
                    { u"ID_PESSOA"_s, u"RAZAO_SOCIAL"_s, u"FANTASIA"_s, u"CNPJ"_s, u"TP_CLIENTE"_s, u"SITUACAO"_s,
                      u"ID_REGIAO"_s, u"DT_CADASTRO"_s, u"ID_SINCRONISMO"_s },
                    linhas);
    empresa.inserir(u"ENDERECO"_s,
                    { u"ID_ENDERECO"_s, u"ID_PESSOA"_s, u"ID_TPLOGRADOURO"_s, u"DS_LOGRADOURO"_s, u"NR_LOGRADOURO"_s,
                      u"BAIRRO"_s, u"CEP"_s, u"CODCID"_s, u"BO_ENDERECO_PRINCIPAL"_s, u"BO_ENDERECO_ENTREGA"_s,
                      u"BO_ENDERECO_COBRANCA"_s, u"TP_STATUS"_s, u"ID_SINCRONISMO"_s },
                    enderecos);
}
