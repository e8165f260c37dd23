// The demo customers: each with its main address and a delivery address in
// another city of the region (each with a phone and an invoice e-mail), a
// contact, phones and e-mails, its summary (the fiscal situations in turn) and
// a line of business; every third has had service calls. The commercial
// situations run through every value. At a larger scale every further copy
// numbers its names and takes new keys and a CNPJ of its own.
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

struct Cliente
{
    QString razaoSocial, fantasia, cnpj, cidade, cep, contato, situacao;
};

// CNPJ and CEP as the register stores them: digits only.
const QList<Cliente> &clientesBase()
{
    static const QList<Cliente> clientes = {
        { u"MÓVEIS ALVORADA LTDA"_s, u"ALVORADA"_s, u"12345678000195"_s, u"4209102"_s, u"89201000"_s, u"JOÃO ALVES"_s,
          u"ATIVO"_s },
        { u"CASA & CONFORTO COMÉRCIO DE MÓVEIS"_s, u"CASA & CONFORTO"_s, u"98765432000198"_s, u"3550308"_s,
          u"01001000"_s, u"MARIA SOUZA"_s, u"ATIVO_SEM_COMPRAS"_s },
        { u"DECORAÇÕES SÃO JOÃO ME"_s, u"SÃO JOÃO"_s, u"11222333000181"_s, u"4106902"_s, u"80010000"_s, u"PEDRO LIMA"_s,
          u"NOVO"_s },
        { u"LOJA BOM LAR MÓVEIS LTDA"_s, u"BOM LAR"_s, comDigitosCnpj(u"334445550001"_s), u"4209102"_s, u"89202100"_s,
          u"ANA PEREIRA"_s, u"DESABILITADO"_s },
        { u"COMERCIAL D'ÁVILA MÓVEIS"_s, u"D'ÁVILA"_s, comDigitosCnpj(u"445556660001"_s), u"3550308"_s, u"04547000"_s,
          u"CARLOS D'ÁVILA"_s, u"INATIVO"_s },
        { u"ESTOFADOS PRIMAVERA EIRELI"_s, u"PRIMAVERA"_s, comDigitosCnpj(u"556667770001"_s), u"4106902"_s,
          u"80020000"_s, u"LÚCIA MARTINS"_s, u"REATIVADO"_s },
        { u"MADEIRA NOBRE DECORAÇÕES"_s, u"MADEIRA NOBRE"_s, comDigitosCnpj(u"667778880001"_s), u"4209102"_s,
          u"89203300"_s, u"RAFAEL COSTA"_s, u"EM_REATIVACAO"_s },
        { u"CENTRO DO COLCHÃO LTDA"_s, u"CENTRO DO COLCHÃO"_s, comDigitosCnpj(u"778889990001"_s), u"3550308"_s,
          u"01310100"_s, u"FERNANDA ROCHA"_s, u"ATIVO"_s },
    };
    return clientes;
}

// The region's other city for the delivery address.
QString outraCidade(const QString &cidade)
{
    return cidade == u"3550308" ? u"4106902"_s : u"3550308"_s;
}

QString email(const QString &fantasia)
{
    QString nome;
    for (const QChar c : fantasia.normalized(QString::NormalizationForm_D))
        if (c.isLetterOrNumber() && c.unicode() < 128)
            nome += c.toLower();
    return nome;
}

// The lines of business the customers fall in.
void SemearRamosAtividade(TEmpresaDemo &empresa)
{
    empresa.inserir(
        u"RAMO_ATIVIDADE_INTERNO"_s,
        { u"ID_RAMO_ATIVIDADE_INTERNO"_s, u"DS_RAMO_ATIVIDADE_INTERNO"_s, u"BO_EXIGE_CEI"_s },
        { { 1, u"LOJA DE MÓVEIS"_s, u"N"_s }, { 2, u"DECORAÇÃO"_s, u"N"_s }, { 3, u"CONSTRUTORA"_s, u"S"_s } });
}

} // namespace

void SemearClientes(TEmpresaDemo &empresa)
{
    SemearRamosAtividade(empresa);
    // The register's three fiscal situations, in turn.
    const QStringList situacoesFiscais{ u"HABILITADO"_s, u"NAO_HABILITADO"_s, u"INAPTA"_s };
    QList<QVariantList> linhas, enderecos, contatos, doCliente, telefones, emails, resumos, atendimentos;
    for (int copia = 0; copia < empresa.escala; ++copia) {
        for (qsizetype indice = 0; indice < clientesBase().size(); ++indice) {
            const Cliente &cliente = clientesBase().at(indice);
            const qint64 numero = empresa.clientes.size() + 1;
            const qint64 id = 100 + numero;
            const QString sufixo = copia == 0 ? QString() : u' ' + QString::number(copia + 1);
            const QString cnpj
                = copia == 0 ? cliente.cnpj : comDigitosCnpj(QString::number(20000000 + numero) + u"0001"_s);
            linhas.append({ id, cliente.razaoSocial + sufixo, cliente.fantasia + sufixo, cnpj, u"JURIDICA"_s,
                            u"HABILITADO"_s, cliente.situacao, 1 + numero % 2, EmpresaDemo::Regiao, empresa.hoje, 0 });
            // The main address, and a delivery address in the other city.
            const qint64 principal = id * 10, entrega = id * 10 + 1;
            // Both take deliveries: the address dialog asks each for its state
            // registration (these stores are exempt) and the CNPJ delivered to.
            enderecos.append({ principal, id, EmpresaDemo::TipoLogradouroRua, u"DAS INDÚSTRIAS"_s, QString::number(id),
                               u"CENTRO"_s, cliente.cep, cliente.cidade, u"S"_s, u"S"_s, u"S"_s, u"N"_s, u"ATIVO"_s,
                               u"ISENTO"_s, cnpj, 0 });
            enderecos.append(
                { entrega, id, EmpresaDemo::TipoLogradouroRua, u"DO COMÉRCIO"_s, QString::number(numero * 7),
                  u"DISTRITO INDUSTRIAL"_s, outraCidade(cliente.cidade) == u"3550308" ? u"03102000"_s : u"81200000"_s,
                  outraCidade(cliente.cidade), u"N"_s, u"S"_s, u"N"_s, u"N"_s, u"ATIVO"_s, u"ISENTO"_s, cnpj, 0 });
            // A contact, with a mobile phone and an e-mail of its own.
            const qint64 contato = id * 10;
            contatos.append({ contato, cliente.contato, u"ATIVO"_s, 0 });
            doCliente.append({ contato, id, 0 });
            const QString ddd = cliente.cidade == u"3550308" ? u"11"_s
                : cliente.cidade == u"4106902"               ? u"41"_s
                                                             : u"47"_s;
            const QString fone = QString::number(30000000 + numero * 37 % 9000000);
            telefones.append({ id * 10, ddd + fone, u"COMERCIAL"_s, principal, QVariant(), u"ATIVO"_s, 0 });
            // The delivery address has its phone and invoice e-mail too, as the register demands.
            const QString dddEntrega = outraCidade(cliente.cidade) == u"3550308" ? u"11"_s : u"41"_s;
            telefones.append({ id * 10 + 2, dddEntrega + QString::number(32000000 + numero * 41 % 9000000),
                               u"COMERCIAL"_s, entrega, QVariant(), u"ATIVO"_s, 0 });
            telefones.append({ id * 10 + 1, ddd + u'9' + fone, u"CELULAR"_s, QVariant(), contato, u"ATIVO"_s, 0 });
            const QString dominio = email(cliente.fantasia) + sufixo.trimmed() + u".com.br"_s;
            emails.append({ id * 10, principal, u"nfe@"_s + dominio, u"NFE"_s, QVariant(), u"ATIVO"_s, 0 });
            emails.append({ id * 10 + 2, entrega, u"entrega@"_s + dominio, u"NFE"_s, QVariant(), u"ATIVO"_s, 0 });
            emails.append({ id * 10 + 1, QVariant(), email(cliente.contato.section(u' ', 0, 0)) + u'@' + dominio,
                            u"COMERCIAL"_s, contato, u"ATIVO"_s, 0 });
            resumos.append({ id, situacoesFiscais[indice % situacoesFiscais.size()], u"LIBERADO"_s, cliente.situacao, centavos(150000 + numero * 1234),
                             centavos(indice % 3 == 2 ? 4500 : 0) });
            // Every third customer had two service calls, a week apart.
            if (indice % 3 == 2)
                for (const int semanas : { 1, 2 })
                    atendimentos.append({ id * 10 + semanas, empresa.hoje.addDays(-7 * semanas).addSecs(9 * 3600),
                                          empresa.hoje.addDays(-7 * semanas).addSecs(10 * 3600), u"PRESENCIAL"_s,
                                          contato, id, EmpresaDemo::Rota, EmpresaDemo::Regiao, 0 });
            empresa.clientes.append(id);
        }
    }
    empresa.inserir(u"CLIENTE"_s,
                    { u"ID_PESSOA"_s, u"RAZAO_SOCIAL"_s, u"FANTASIA"_s, u"CNPJ"_s, u"TP_CLIENTE"_s, u"SITUACAO"_s,
                      u"SITUACAO_COMERCIAL"_s, u"ID_RAMO_ATIVIDADE_INTERNO"_s, u"ID_REGIAO"_s, u"DT_CADASTRO"_s,
                      u"ID_SINCRONISMO"_s },
                    linhas);
    empresa.inserir(u"ENDERECO"_s,
                    { u"ID_ENDERECO"_s, u"ID_PESSOA"_s, u"ID_TPLOGRADOURO"_s, u"DS_LOGRADOURO"_s, u"NR_LOGRADOURO"_s,
                      u"BAIRRO"_s, u"CEP"_s, u"CODCID"_s, u"BO_ENDERECO_PRINCIPAL"_s, u"BO_ENDERECO_ENTREGA"_s,
                      u"BO_ENDERECO_COBRANCA"_s, u"BO_ENDERECO_FATURAMENTO"_s, u"TP_STATUS"_s, u"INSC_ESTADUAL"_s,
                      u"CNPJ_ENTREGA"_s, u"ID_SINCRONISMO"_s },
                    enderecos);
    empresa.inserir(u"CONTATO"_s, { u"ID_CONTATO"_s, u"DS_NOME"_s, u"TP_STATUS"_s, u"ID_SINCRONISMO"_s }, contatos);
    empresa.inserir(u"CLIENTE_CONTATO"_s, { u"ID_CONTATO"_s, u"ID_PESSOA"_s, u"ID_SINCRONISMO"_s }, doCliente);
    empresa.inserir(u"TELEFONE"_s,
                    { u"ID_TELEFONE"_s, u"NUMERO"_s, u"TP_TELEFONE"_s, u"ID_ENDERECO"_s, u"ID_CONTATO"_s,
                      u"TP_STATUS"_s, u"ID_SINCRONISMO"_s },
                    telefones);
    empresa.inserir(u"ENDERECO_EMAIL"_s,
                    { u"ID_ENDERECO_EMAIL"_s, u"ID_ENDERECO"_s, u"DS_EMAIL"_s, u"TP_FINALIDADE"_s, u"ID_CONTATO"_s,
                      u"TP_STATUS"_s, u"ID_SINCRONISMO"_s },
                    emails);
    empresa.inserir(u"CLIENTERESUMO"_s,
                    { u"ID_PESSOA"_s, u"SITUACAO_FISCAL"_s, u"SITUACAO_CREDITO"_s, u"SITUACAO_COMERCIAL"_s,
                      u"VL_TOTAL_VENDA"_s, u"VL_DUPLICATAS_VENCIDAS"_s },
                    resumos);
    empresa.inserir(u"ATENDIMENTO"_s,
                    { u"ID_ATENDIMENTO"_s, u"DH_INICIO"_s, u"DH_CONCLUSAO"_s, u"TP_MODALIDADE_ATENDIMENTO"_s,
                      u"ID_CONTATO"_s, u"ID_PESSOA"_s, u"ID_ROTA"_s, u"ID_REGIAO"_s, u"ID_SINCRONISMO"_s },
                    atendimentos);
}
