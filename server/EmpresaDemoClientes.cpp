// The demo customers, each with its main address. At a larger scale every
// further copy numbers its names and takes new keys and a CNPJ of its own.
#include "server/EmpresaDemoAreas.h"

using namespace Qt::StringLiterals;

namespace {

// Twelve digits and their two check digits.
QString comDigitosCnpj(QString cnpj)
{
    for (const qsizetype tamanho : { 12, 13 }) {
        int soma = 0;
        for (qsizetype i = 0; i < tamanho; ++i)
            soma += cnpj[i].digitValue() * int(2 + (tamanho - 1 - i) % 8);
        const int resto = soma % 11;
        cnpj += QChar(u'0' + (resto < 2 ? 0 : 11 - resto));
    }
    return cnpj;
}

} // namespace

void SemearClientes(TEmpresaDemo &empresa)
{
    struct Cliente
    {
        QString razaoSocial, fantasia, cnpj, cidade, cep;
    };
    // CNPJ and CEP as the register stores them: digits only.
    const QList<Cliente> clientes = {
        { u"MÓVEIS ALVORADA LTDA"_s, u"ALVORADA"_s, u"12345678000195"_s, u"4209102"_s, u"89201000"_s },
        { u"CASA & CONFORTO COMÉRCIO DE MÓVEIS"_s, u"CASA & CONFORTO"_s, u"98765432000198"_s, u"3550308"_s,
          u"01001000"_s },
        { u"DECORAÇÕES SÃO JOÃO ME"_s, u"SÃO JOÃO"_s, u"11222333000181"_s, u"4106902"_s, u"80010000"_s },
    };
    QList<QVariantList> linhas, enderecos;
    for (int copia = 0; copia < empresa.escala; ++copia) {
        for (const Cliente &cliente : clientes) {
            const qint64 numero = empresa.clientes.size() + 1;
            const qint64 id = 100 + numero;
            const QString sufixo = copia == 0 ? QString() : u' ' + QString::number(copia + 1);
            const QString cnpj
                = copia == 0 ? cliente.cnpj : comDigitosCnpj(QString::number(20000000 + numero) + u"0001"_s);
            linhas.append({ id, cliente.razaoSocial + sufixo, cliente.fantasia + sufixo, cnpj, u"JURIDICA"_s,
                            u"ATIVO"_s, EmpresaDemo::Regiao, empresa.hoje, 0 });
            enderecos.append({ id * 10, id, EmpresaDemo::TipoLogradouroRua, u"DAS INDÚSTRIAS"_s, QString::number(id),
                               u"CENTRO"_s, cliente.cep, cliente.cidade, u"S"_s, u"S"_s, u"S"_s, u"ATIVO"_s, 0 });
            empresa.clientes.append(id);
        }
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
