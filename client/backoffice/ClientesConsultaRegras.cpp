#include "client/backoffice/ClientesConsultaRegras.h"

using namespace Qt::StringLiterals;

namespace ClientesConsultaRegras {

QStringList Opcoes()
{
    return { u"Razão Social"_s, u"Fantasia"_s, u"Clientes Novos"_s,          u"Cliente"_s,
             u"Cidade"_s,       u"CNPJ"_s,     u"Contido na Razão Social"_s, u"Contido na Fantasia"_s,
             u"Rota atual"_s };
}

QStringList Filtros()
{
    return { u"TODOS"_s, u"CLIENTES DA ROTA ATUAL"_s, u"CLIENTES COM SITUAÇÃO \"EM REATIVAÇÃO\""_s,
             u"SEM ATENDIMENTO NA ROTA"_s, u"COM ATENDIMENTO NA ROTA"_s };
}

namespace {

// The calls are counted outside the derived table: only for the rows its
// conditions keep, not for every customer of the region before them.
const QString ContagemAtendimentos = u"(SELECT COUNT(*) FROM ATENDIMENTO ATE WHERE ATE.ID_PESSOA = RES.ID_PESSOA)"_s;

// The region's customers as RES, read from `origem` (CLI and RP joined),
// the region tested by `regiao`.
QString consultaClientes(const QString &origem, const QString &regiao = u"CLI.ID_REGIAO = :PID_REGIAO"_s)
{
    return u"SELECT RES.*, "_s + ContagemAtendimentos
        + u" AS QT_ATENDIMENTO FROM ("
          "SELECT CAST('' AS VARCHAR(1)) AS SELECTED, CLI.ID_PESSOA, CLI.RAZAO_SOCIAL, CLI.SITUACAO_COMERCIAL, "
          "CLI.FANTASIA, CID.DS_CIDADE, CID.SIGLA, EDR.CEP, CLI.CNPJ, EDR.INSC_ESTADUAL, RP.ID_ROTA, RP.NR_ROTEIRO "_s
        + origem
        + u"LEFT JOIN ENDERECO EDR ON EDR.ID_PESSOA = CLI.ID_PESSOA AND EDR.BO_ENDERECO_PRINCIPAL = 'S' "
          "LEFT JOIN CIDADE CID ON CID.CODCID = EDR.CODCID "
          "WHERE "_s
        + regiao + u") RES"_s;
}

const QString DosClientes = u"FROM CLIENTE CLI LEFT JOIN ROTAPLANEJAMENTO RP ON RP.ID_PESSOA = CLI.ID_PESSOA "_s;

// The same rows as ConsultaClienteSQL's on the route (a customer with no
// route row has no route, so it starts at the route rows), read in the
// route's order through its index: the first page is read without the rest.
QString ConsultaRotaSQL()
{
    return consultaClientes(u"FROM ROTAPLANEJAMENTO RP LEFT JOIN CLIENTE CLI ON CLI.ID_PESSOA = RP.ID_PESSOA "_s);
}

// The same rows as ConsultaClienteSQL's for a search that finds them by a
// column's index: the region is tested on the rows found, not read whole
// from its own index beside them (which grows with the region).
QString ConsultaPelaColunaSQL()
{
    return consultaClientes(DosClientes, u"CLI.ID_REGIAO + 0 = :PID_REGIAO"_s);
}

} // namespace

QString ConsultaClienteSQL()
{
    return consultaClientes(DosClientes);
}

namespace {

QString condicaoFiltro(TFiltro filtro)
{
    switch (filtro) {
    case TFiltro::Todos:
        return {};
    case TFiltro::ClientesRotaAtual:
        return u"RES.ID_ROTA <> 0"_s;
    case TFiltro::EmReativacao:
        return u"RES.SITUACAO_COMERCIAL = 'EM_REATIVACAO'"_s;
    case TFiltro::SemAtendimento:
        return ContagemAtendimentos + u" <= 0"_s;
    case TFiltro::ComAtendimento:
        return ContagemAtendimentos + u" > 0"_s;
    }
    return {};
}

// The pattern's text before its first wildcard, which every row it matches
// starts with.
QString inicioFixo(const QString &padrao)
{
    qsizetype fim = 0;
    while (fim < padrao.size() && padrao[fim] != u'%' && padrao[fim] != u'_')
        ++fim;
    return padrao.left(fim);
}

QString digitos(const QString &texto)
{
    QString resultado;
    for (const QChar c : texto)
        if (c.isDigit())
            resultado += c;
    return resultado;
}

} // namespace

std::optional<TComando> Comando(const TPesquisa &pesquisa, TFiltro filtro)
{
    TComando comando;
    QString condicao;
    QString ordem;
    const auto texto = [&](const QString &coluna, const QString &valor) {
        if (pesquisa.texto.isEmpty())
            return false;
        condicao = u"RES."_s + coluna + u" LIKE :TEXTO"_s;
        comando.parametros.insert(u"TEXTO"_s, valor);
        comando.campoFoco = coluna;
        return true;
    };
    // A LIKE with a parameter reads every customer of the region; the fixed
    // beginning of the pattern as STARTING WITH lets the column's index find
    // them, the LIKE still deciding the rows.
    bool pelaColuna = false;
    const auto pelaIndice = [&](const QString &coluna) {
        const QString inicio = inicioFixo(comando.parametros.value(u"TEXTO"_s).toString());
        if (inicio.isEmpty())
            return;
        condicao = u"RES."_s + coluna + u" STARTING WITH :INICIO AND "_s + condicao;
        comando.parametros.insert(u"INICIO"_s, inicio);
        pelaColuna = true;
    };
    switch (pesquisa.opcao) {
    case TOpcao::RazaoSocial:
        if (!texto(u"RAZAO_SOCIAL"_s, pesquisa.texto + u'%'))
            return std::nullopt;
        pelaIndice(u"RAZAO_SOCIAL"_s);
        break;
    case TOpcao::Fantasia:
    case TOpcao::ContidoFantasia:
        if (!texto(u"FANTASIA"_s, u'%' + pesquisa.texto + u'%'))
            return std::nullopt;
        break;
    case TOpcao::ContidoRazaoSocial:
        if (!texto(u"RAZAO_SOCIAL"_s, u'%' + pesquisa.texto + u'%'))
            return std::nullopt;
        break;
    case TOpcao::Cidade:
        if (!texto(u"DS_CIDADE"_s, pesquisa.texto + u'%'))
            return std::nullopt;
        break;
    case TOpcao::Cnpj: {
        const QString numeros = digitos(pesquisa.texto);
        if (numeros.isEmpty())
            return std::nullopt;
        condicao = u"RES.CNPJ LIKE :TEXTO"_s;
        comando.parametros.insert(u"TEXTO"_s, numeros + u'%');
        comando.campoFoco = u"CNPJ"_s;
        pelaIndice(u"CNPJ"_s);
        break;
    }
    case TOpcao::ClientesNovos:
        condicao = u"RES.ID_PESSOA < 0"_s;
        comando.campoFoco = u"ID_PESSOA"_s;
        break;
    case TOpcao::Cliente:
        if (pesquisa.de == 0 || pesquisa.ate == 0)
            return std::nullopt;
        condicao = u"RES.ID_PESSOA BETWEEN :DE AND :ATE"_s;
        comando.parametros.insert(u"DE"_s, pesquisa.de);
        comando.parametros.insert(u"ATE"_s, pesquisa.ate);
        comando.campoFoco = u"ID_PESSOA"_s;
        break;
    case TOpcao::RotaAtual:
        condicao = u"RES.ID_ROTA <> 0"_s;
        ordem = u" ORDER BY RES.NR_ROTEIRO"_s;
        comando.campoFoco = u"ID_PESSOA"_s;
        break;
    }
    if (pesquisa.opcao == TOpcao::RotaAtual)
        comando.sql = ConsultaRotaSQL();
    else if (pelaColuna)
        comando.sql = ConsultaPelaColunaSQL();
    else
        comando.sql = ConsultaClienteSQL();
    comando.sql += u" WHERE "_s + condicao;
    if (const QString restricao = condicaoFiltro(filtro); !restricao.isEmpty())
        comando.sql += u" AND "_s + restricao;
    comando.sql += ordem;
    return comando;
}

QString BoRota(const QVariant &nrRoteiro)
{
    return nrRoteiro.isValid() && !nrRoteiro.isNull() && nrRoteiro.toLongLong() != 0 ? u"S"_s : u"N"_s;
}

QString BoAtendimento(const QVariant &qtAtendimento)
{
    return qtAtendimento.toLongLong() <= 0 ? u"N"_s : u"S"_s;
}

QString DescricaoSituacao(const QString &situacao)
{
    if (situacao == u"ATIVO_SEM_COMPRAS")
        return u"ATIVO SEM COMPRAS"_s;
    if (situacao == u"EM_REATIVACAO")
        return u"EM REATIVAÇÃO"_s;
    return situacao;
}

TCoresSituacao CoresSituacao(const QString &situacao)
{
    const auto rgb = [](int r, int g, int b) { return TCor{ TCor::Rgb, r, g, b }; };
    const TCor branco = rgb(255, 255, 255);
    const TCor preto = rgb(0, 0, 0);
    const TCor amarelo = rgb(255, 255, 0);
    if (situacao == u"ATIVO")
        return { rgb(107, 142, 35), branco };
    if (situacao == u"ATIVO_SEM_COMPRAS")
        return { rgb(255, 215, 0), preto };
    if (situacao == u"NOVO")
        return { rgb(165, 42, 42), branco };
    if (situacao == u"DESABILITADO")
        return { TCor{ TCor::TextoCinza }, amarelo };
    if (situacao == u"INATIVO")
        return { rgb(255, 69, 0), amarelo };
    if (situacao == u"REATIVADO")
        return { rgb(0, 255, 0), preto };
    if (situacao == u"EM_REATIVACAO")
        return { rgb(0, 255, 255), preto };
    return {};
}

} // namespace ClientesConsultaRegras
