#include "SyncFixture.h"

#include "client/backoffice/PessoaDados.h"
#include "client/sales/AtendimentoDados.h"
#include "client/sales/AtendimentoPedidoDados.h"
#include "client/sales/AtendimentoPedidoEdicao.h"
#include "client/sales/ItemPedidoDados.h"
#include "client/shell/LinhasOrfas.h"
#include "platform/Exception.h"
#include "platform/core/Clock.h"
#include "platform/data/DataSet.h"
#include "platform/data/FbError.h"
#include "platform/data/FbMetadata.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Field.h"
#include "platform/data/Numeric.h"
#include "platform/data/QueryDataSet.h"
#include "qn/utils/QNIdGenerator.h"
#include "schema/CamposAlterados.h"
#include "schema/TabelasSincronismo.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <map>
#include <optional>
#include <set>
#include <tuple>

using namespace Qt::StringLiterals;

// A seeded random walk of a region's team: three notebooks (two users of
// region 10, equipments 77, 78 and 79) save rows through the register's data
// module and its save steps, synchronise with and without a failure at a
// random request, stop between a save and a sync, and make colliding keys.
// Two notebooks change the same column the change mask has no place for,
// one a run behind the other. A run loses the reply of its "Finalizar
// TRANSACAO" after the company took the send, while the send waits for its
// apply behind another (the apply held at the company until the next
// transaction request of any notebook), and the notebook asks again and
// resends at its next run; dropped connections make copies of requests.
// Beside them a model of what each notebook saved and what the company must
// hold, in the order the company applied the sends. After every step: every
// transaction written at most once, the company equal to the model (no
// colleague's later change undone by a resend), a notebook equal to the
// company after a run without failure, and every change of a column without
// a place in the mask that the company did not keep told to its user in the
// run that received it back (and none other told). After a last
// synchronisation of every notebook the same, and nothing left waiting. A
// failure prints the seed and the shortest list of steps found that still
// fails.
//
// Quick mode under ctest: a few seeds of a few dozen steps. The long mode:
//   QTEST_FUNCTION_TIMEOUT=36000000 TAVIMOR_ALEATORIO_SEMENTES=20 \
//   TAVIMOR_ALEATORIO_PRIMEIRA=<first seed> TAVIMOR_ALEATORIO_PASSOS=500 \
//   QT_QPA_PLATFORM=offscreen build/tests/client/sync/tst_sincronismoaleatorio passosAleatorios
// (SEMENTES: how many seeds, from PRIMEIRA, 1 unless set; PASSOS: steps per
// seed, 500 unless set). QTEST_FUNCTION_TIMEOUT (milliseconds) is needed: the
// test library's watchdog ends a test function after 5 minutes, and one of
// 300 steps takes longer. TAVIMOR_ALEATORIO_REDUCAO_S bounds the shrinking.

namespace {

enum class Acao {
    Editar,
    Incluir,
    Sincronizar,
    SincronizarComFalha,
    Reiniciar,
    ChavesIguais,
    Atendimento,
    Cancelar,
    CopiaVelha,
    MesmaColuna,
    RespostaPerdida
};

const char *nomeAcao(Acao acao)
{
    switch (acao) {
    case Acao::Editar:
        return "Editar";
    case Acao::Incluir:
        return "Incluir";
    case Acao::Sincronizar:
        return "Sincronizar";
    case Acao::SincronizarComFalha:
        return "SincronizarComFalha";
    case Acao::Reiniciar:
        return "Reiniciar";
    case Acao::ChavesIguais:
        return "ChavesIguais";
    case Acao::Atendimento:
        return "Atendimento";
    case Acao::Cancelar:
        return "Cancelar";
    case Acao::CopiaVelha:
        return "CopiaVelha";
    case Acao::MesmaColuna:
        return "MesmaColuna";
    case Acao::RespostaPerdida:
        return "RespostaPerdida";
    }
    return "";
}

// One step: the action, the notebook (and the second one of a collision),
// and the seed of its own choices (which row, which columns, which request fails).
struct Passo
{
    Acao acao;
    int caderno;
    int outro;
    quint32 semente;
};

QString textoPasso(const Passo &passo)
{
    return u"{ Acao::%1, %2, %3, %4u },"_s.arg(QString::fromLatin1(nomeAcao(passo.acao)))
        .arg(passo.caderno)
        .arg(passo.outro)
        .arg(passo.semente);
}

QList<Passo> gerarPassos(quint32 semente, int quantos)
{
    QRandomGenerator rng(semente);
    QList<Passo> passos;
    for (int i = 0; i < quantos; ++i) {
        const int sorteio = int(rng.bounded(100));
        const Acao acao = sorteio < 22 ? Acao::Editar
            : sorteio < 26             ? Acao::CopiaVelha
            : sorteio < 31             ? Acao::MesmaColuna
            : sorteio < 34             ? Acao::Cancelar
            : sorteio < 46             ? Acao::Incluir
            : sorteio < 51             ? Acao::Atendimento
            : sorteio < 67             ? Acao::Sincronizar
            : sorteio < 80             ? Acao::SincronizarComFalha
            : sorteio < 88             ? Acao::RespostaPerdida
            : sorteio < 94             ? Acao::Reiniciar
                                       : Acao::ChavesIguais;
        const int caderno = int(rng.bounded(3));
        const int outro = (caderno + 1 + int(rng.bounded(2))) % 3;
        passos += Passo{ acao, caderno, outro, rng.generate() };
    }
    return passos;
}

// ------------------------------------------------------------------ tables

// The tables the walk writes, in the send order, their key and their links.
struct Ligacao
{
    QString coluna;
    QString pai;
};
struct TabelaModelo
{
    QString nome;
    QStringList chave;
    QList<Ligacao> ligacoes;
};

const QList<TabelaModelo> &tabelasModelo()
{
    static const QList<TabelaModelo> tabelas{
        { u"CLIENTE"_s, { u"ID_PESSOA"_s }, {} },
        { u"CONTATO"_s, { u"ID_CONTATO"_s }, {} },
        { u"CLIENTE_CONTATO"_s,
          { u"ID_CONTATO"_s, u"ID_PESSOA"_s },
          { { u"ID_CONTATO"_s, u"CONTATO"_s }, { u"ID_PESSOA"_s, u"CLIENTE"_s } } },
        { u"ENDERECO"_s, { u"ID_ENDERECO"_s }, { { u"ID_PESSOA"_s, u"CLIENTE"_s } } },
        { u"ENDERECO_EMAIL"_s,
          { u"ID_ENDERECO_EMAIL"_s },
          { { u"ID_ENDERECO"_s, u"ENDERECO"_s }, { u"ID_CONTATO"_s, u"CONTATO"_s } } },
        { u"TELEFONE"_s,
          { u"ID_TELEFONE"_s },
          { { u"ID_ENDERECO"_s, u"ENDERECO"_s }, { u"ID_CONTATO"_s, u"CONTATO"_s } } },
        { u"ATENDIMENTO"_s,
          { u"ID_ATENDIMENTO"_s },
          { { u"ID_PESSOA"_s, u"CLIENTE"_s }, { u"ID_CONTATO"_s, u"CONTATO"_s } } },
        { u"PEDIDO"_s,
          { u"ID_PEDIDO"_s },
          { { u"ID_PESSOA"_s, u"CLIENTE"_s },
            { u"ID_ATENDIMENTO"_s, u"ATENDIMENTO"_s },
            { u"ID_ENDERECO_LOCAL_ENTREGA"_s, u"ENDERECO"_s } } },
        { u"PEDIDO_ITEM"_s, { u"ID_PEDIDO_ITEM"_s }, { { u"ID_PEDIDO"_s, u"PEDIDO"_s } } },
    };
    return tabelas;
}

const TabelaModelo &tabelaModelo(const QString &nome)
{
    for (const TabelaModelo &tabela : tabelasModelo())
        if (tabela.nome == nome)
            return tabela;
    qFatal("Tabela fora do modelo: %s", qPrintable(nome));
}

// The columns a send carries (every column of the row, those the
// catalogue names and the others), without the mask and the marker.
const QStringList &colunasEnviadas(FbTransaction &leitura, const QString &tabela)
{
    static QHash<QString, QStringList> colunas;
    auto encontrada = colunas.find(tabela);
    if (encontrada == colunas.end()) {
        QStringList nomes;
        for (const FbFieldInfo &campo : FbMetadata(leitura).fields(tabela))
            if (campo.name != u"CAMPOS_ALTERADOS" && campo.name != u"ID_SINCRONISMO")
                nomes += campo.name;
        encontrada = colunas.insert(tabela, nomes);
    }
    return *encontrada;
}

// A value as both databases give it back, as text.
QString texto(const QVariant &valor)
{
    if (!valor.isValid() || valor.isNull())
        return u"<nulo>"_s;
    if (valor.metaType() == QMetaType::fromType<Numeric>())
        return valor.value<Numeric>().toString();
    if (valor.typeId() == QMetaType::Double)
        return QString::number(valor.toDouble(), 'g', 15);
    if (valor.typeId() == QMetaType::QDateTime)
        return valor.toDateTime().toString(Qt::ISODateWithMs);
    return valor.toString();
}

using Linha = QMap<QString, QString>; // column -> value as text
using Linhas = std::map<QString, Linha>; // key text -> row

QString chaveDe(const TabelaModelo &tabela, const Linha &linha)
{
    QStringList partes;
    for (const QString &coluna : tabela.chave)
        partes += linha.value(coluna);
    return partes.join(u'|');
}

// Every row of `tabela` in a database, by key.
Linhas lerTabela(FbAttachment &banco, const TabelaModelo &tabela)
{
    FbTransaction leitura(banco);
    FbStatement consulta(
        leitura, u"SELECT "_s + colunasEnviadas(leitura, tabela.nome).join(u", "_s) + u" FROM "_s + tabela.nome);
    consulta.open();
    Linhas linhas;
    while (consulta.fetch()) {
        Linha linha;
        for (int i = 0; i < consulta.columnCount(); ++i)
            linha.insert(consulta.column(i).name, texto(consulta.value(i)));
        const QString chave = chaveDe(tabela, linha);
        if (linhas.count(chave))
            linhas[chave + u" (repetida)"_s] = linha;
        else
            linhas[chave] = linha;
    }
    return linhas;
}

// The first difference between two sets of rows, described; empty when equal.
QString diferenca(const QString &tabela, const Linhas &esperadas, const Linhas &achadas, const QString &onde)
{
    for (const auto &[chave, linha] : esperadas) {
        const auto achada = achadas.find(chave);
        if (achada == achadas.end())
            return u"%1: falta a linha %2 de %3"_s.arg(onde, chave, tabela);
        for (auto coluna = linha.begin(); coluna != linha.end(); ++coluna)
            if (achada->second.value(coluna.key()) != coluna.value())
                return u"%1: %2 %3, coluna %4: esperado \"%5\", achado \"%6\""_s.arg(
                    onde, tabela, chave, coluna.key(), coluna.value(), achada->second.value(coluna.key()));
    }
    for (const auto &[chave, linha] : achadas)
        if (!esperadas.count(chave))
            return u"%1: linha %2 de %3 a mais"_s.arg(onde, chave, tabela);
    return {};
}

// ------------------------------------------------------------------ model

// What one notebook holds of the walk's tables, as the model sees it.
struct CadernoModelo
{
    std::map<QString, Linhas> linhas; // by table
    std::map<QString, std::set<QString>> marcadas; // table|key -> masked columns changed here since received
    std::set<QString> pendentes; // table|key saved here since the last send the company applied
    std::set<QString> criadas; // table|key made here
    // table|key -> a column without a place in the mask changed here since
    // the row was received -> its value before the first change
    std::map<QString, std::map<QString, QString>> semPosicao;
    // table|key -> such a column -> the value a send the company applied carried
    std::map<QString, std::map<QString, QString>> enviados;
};

// What one send of a notebook carried: the rows saved there since the last
// send the company applied, as they were when the run stamped them.
struct Envio
{
    qint64 transacao = 0;
    qint64 momento = 0; // when the company wrote it
    std::map<QString, Linhas> linhas; // by table, the rows sent
    std::map<QString, std::set<QString>> marcadas;
    // Rows whose changes were cancelled on the notebook meanwhile: written
    // if this send is, but no longer waiting, so not in a send made again
    // under its number (a change saved since goes with its own mask).
    std::set<QString> canceladas;

    // The rows that go again when the send is made again under its number.
    Envio deNovo() const
    {
        Envio envio = *this;
        for (auto &[tabela, linhas] : envio.linhas) {
            const QString prefixo = tabela + u'|';
            std::erase_if(linhas, [&](const auto &linha) { return canceladas.count(prefixo + linha.first); });
        }
        for (const QString &linhaId : canceladas)
            envio.marcadas.erase(linhaId);
        envio.canceladas.clear();
        return envio;
    }
};

QString id(const QString &tabela, const QString &chave)
{
    return tabela + u'|' + chave;
}

// ------------------------------------------------------------------ harness

constexpr qint64 Regiao = 10;

// One notebook: its database file, transaction file, equipment and user.
class Caderno
{
public:
    Caderno(TStandInServer &servidor, int numero, qint64 equipamento, const QString &login, qint64 idUsuario)
        : numero(numero)
        , equipamento(equipamento)
        , idUsuario(idUsuario)
        , m_servidor(servidor)
    {
        if (!copySchemaDatabase(caminho))
            qFatal("Could not copy the schema database");
        banco.attach(parametros());
        banco.defaultTransaction().executeImmediate(
            u"INSERT INTO USUARIO (ID_USUARIO, LOGIN, SENHA, BO_USUARIO_PRINCIPAL) VALUES (%1, '%2', 'X', 'S')"_s
                .arg(idUsuario)
                .arg(login));
        banco.defaultTransaction().commit();
        novoPrograma();
    }

    FbConnectionParams parametros() const
    {
        FbConnectionParams p;
        p.database = caminho;
        return p;
    }

    // The program stops and starts again: a new attachment, the start's
    // steps on the file, a new connection to the company.
    void reiniciar()
    {
        banco.detach();
        banco.attach(parametros());
        TQNIdGenerator::PrepareDatabase(banco.defaultTransaction());
        RemoverLinhasOrfas(banco.defaultTransaction());
        banco.defaultTransaction().commit();
        novoPrograma();
    }

    TDataContext contexto()
    {
        TDataContext contexto(banco);
        contexto.setClock([this] { return relogio; });
        contexto.setRegiaoLogada([] { return Regiao; });
        return contexto;
    }

    // A whole run as the window starts it; the tables it received, and
    // whether it ended without a failure.
    std::pair<QStringList, bool> sincronizar()
    {
        // The run reads the process clock (a refused key's new key): the notebook's.
        const Clock::Fixed agora(relogio);
        TSincronizacao sincronizacao(banco, *dm, ini, equipamento, u"1.0.0.0"_s);
        bool limpo = false;
        if (dm->Conectar(u"127.0.0.1"_s, m_servidor.port(), banco.defaultTransaction())) {
            TSincronizacao::Passos passos;
            passos.Desconectar = [this] { dm->Desconectar(); };
            limpo = sincronizacao.Executar(passos).isEmpty();
        }
        return { sincronizacao.TabelasRecebidas(), limpo };
    }

    const int numero;
    const qint64 equipamento;
    const qint64 idUsuario;
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(u"TAVIMOR.GDB"_s);
    FbAttachment banco;
    TSincronismoIni ini{ pasta.filePath(u"SINCRONISMO.INI"_s) };
    QDateTime relogio;
    QStringList detalhes; // behind the warnings' and errors' "Detalhes"
    QList<std::pair<QString, QString>> avisos; // the warnings, with their details
    std::unique_ptr<TdmAtualizacaoDadosDM> dm;

private:
    void novoPrograma()
    {
        dm = std::make_unique<TdmAtualizacaoDadosDM>(TServicosAtualizacaoDados{
            {},
            {},
            {},
            [](const QString &) {
                return std::optional(std::pair{ QString(), u"SEGREDO"_s });
            },
            {},
            {},
            {},
            [] { return u"SEGREDO"_s; },
            [this](const QString &t, const QString &d, bool erro) {
                detalhes += d;
                if (!erro)
                    avisos += { t, d };
            },
        });
        dm->ClienteSocket().setTimeout(4000);
        // A request the company never answers fails in seconds, not minutes.
        dm->ClienteSocket().setAnswerTimeout(10000);
    }

    TStandInServer &m_servidor;
};

// The region's company: cities, street types, lines of business, two
// customers with an address, phones, e-mails and a contact.
void semearEmpresa(TStandInServer &servidor)
{
    for (const auto &[idUsuario, login] : { std::pair{ 1, "REP" }, std::pair{ 2, "REP2" } }) {
        servidor.run(u"INSERT INTO USUARIO (ID_USUARIO, LOGIN, SENHA) VALUES (?, ?, 'SEGREDO')"_s,
                     { idUsuario, QString::fromLatin1(login) });
        servidor.setUserRegion(idUsuario, Regiao);
    }
    servidor.setRouteCount(1);
    const QStringList linhas{
        u"INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA, PAIS) VALUES ('4106902', 'CURITIBA', 'PR', 'BR')"_s,
        u"INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA, PAIS) VALUES ('4113700', 'LONDRINA', 'PR', 'BR')"_s,
        u"INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA, PAIS) VALUES ('4115200', 'MARINGA', 'PR', 'BR')"_s,
        u"INSERT INTO TIPO_LOGRADOURO (ID_TPLOGRADOURO, DS_TPLOGRADOURO) VALUES (1, 'RUA')"_s,
        u"INSERT INTO TIPO_LOGRADOURO (ID_TPLOGRADOURO, DS_TPLOGRADOURO) VALUES (2, 'AVENIDA')"_s,
        u"INSERT INTO RAMO_ATIVIDADE_INTERNO (ID_RAMO_ATIVIDADE_INTERNO, DS_RAMO_ATIVIDADE_INTERNO) "
        u"VALUES (1, 'LOJA DE MOVEIS')"_s,
        u"INSERT INTO RAMO_ATIVIDADE_INTERNO (ID_RAMO_ATIVIDADE_INTERNO, DS_RAMO_ATIVIDADE_INTERNO) "
        u"VALUES (2, 'CONSTRUTORA')"_s,
        u"INSERT INTO CLIENTE (ID_PESSOA, TP_CLIENTE, RAZAO_SOCIAL, FANTASIA, ID_REGIAO, SITUACAO) "
        u"VALUES (101, 'JURIDICA', 'MOVEIS ALVORADA LTDA', 'ALVORADA', 10, 'HABILITADO')"_s,
        u"INSERT INTO CLIENTE (ID_PESSOA, TP_CLIENTE, RAZAO_SOCIAL, FANTASIA, ID_REGIAO, SITUACAO) "
        u"VALUES (102, 'FISICA', 'ANA PEREIRA', 'ANA', 10, 'HABILITADO')"_s,
        u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, ID_TPLOGRADOURO, DS_LOGRADOURO, NR_LOGRADOURO, CODCID, "
        u"CEP, TP_STATUS, BO_ENDERECO_PRINCIPAL) VALUES (201, 101, 1, 'DAS FLORES', '100', '4106902', "
        u"'80000000', 'ATIVO', 'S')"_s,
        u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, ID_TPLOGRADOURO, DS_LOGRADOURO, NR_LOGRADOURO, CODCID, "
        u"CEP, TP_STATUS, BO_ENDERECO_PRINCIPAL) VALUES (202, 102, 2, 'BRASIL', '2000', '4113700', "
        u"'86000000', 'ATIVO', 'S')"_s,
        u"INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, NUMERO, TP_TELEFONE, TP_STATUS) "
        u"VALUES (301, 201, '4133334444', 'COMERCIAL', 'ATIVO')"_s,
        u"INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, NUMERO, TP_TELEFONE, TP_STATUS) "
        u"VALUES (302, 202, '4333335555', 'RESIDENCIAL', 'ATIVO')"_s,
        u"INSERT INTO ENDERECO_EMAIL (ID_ENDERECO_EMAIL, ID_ENDERECO, DS_EMAIL, TP_FINALIDADE, TP_STATUS) "
        u"VALUES (401, 201, 'nfe@alvorada.com.br', 'NFE', 'ATIVO')"_s,
        u"INSERT INTO CONTATO (ID_CONTATO, DS_NOME, TP_STATUS) VALUES (501, 'JOAO', 'ATIVO')"_s,
        u"INSERT INTO CLIENTE_CONTATO (ID_CONTATO, ID_PESSOA) VALUES (501, 101)"_s,
        u"INSERT INTO TELEFONE (ID_TELEFONE, ID_CONTATO, NUMERO, TP_TELEFONE, TP_STATUS) "
        u"VALUES (303, 501, '41999998888', 'CELULAR', 'ATIVO')"_s,
        u"INSERT INTO ENDERECO_EMAIL (ID_ENDERECO_EMAIL, ID_CONTATO, DS_EMAIL, TP_FINALIDADE, TP_STATUS) "
        u"VALUES (402, 501, 'joao@alvorada.com.br', 'COMERCIAL', 'ATIVO')"_s,
        // What an order of the region needs: two products on a price table,
        // a sale modality, a charge type and a payment condition.
        u"INSERT INTO REGIAO (ID_REGIAO, DS_REGIAO, ID_EMPRESA, VL_MINIMO_PEDIDO, VL_MINIMO_DUPLICATA, "
        u"VL_MINIMO_BOLETO) VALUES (10, 'CURITIBA', 1, 0, 0, 0)"_s,
        u"INSERT INTO PRODUTO (CD_EMPRESA, CD_PRODUTO, CODREF, DS_PRODUTO, PC_IPI, BO_ISENTO_ICMS, "
        u"GRUPO_DIVISAO_PEDIDO) VALUES (1, 'T2', 102, 'MESA', 5, 'N', 'OUTROS')"_s,
        u"INSERT INTO PRODUTO (CD_EMPRESA, CD_PRODUTO, CODREF, DS_PRODUTO, PC_IPI, BO_ISENTO_ICMS, "
        u"GRUPO_DIVISAO_PEDIDO) VALUES (1, 'P3', 103, 'ARMARIO 2 PORTAS', 0, 'N', 'OUTROS')"_s,
        u"INSERT INTO TABELA_PRECO (ID_TABELA_PRECO, DESCRICAO, BO_TABELA_MOSTRUARIO) VALUES (1, 'PADRAO', 'N')"_s,
        u"INSERT INTO TABELA_PRECO_RELACIONAMENTO (ID_TABPRECO_RELAC, ID_TABELA_PRECO, ID_REGIAO, "
        u"TP_RELACIONAMENTO, DT_INICIO_VIGENCIA) VALUES (1, 1, 10, 'REGIAO', '2020-01-01')"_s,
        u"INSERT INTO TABELA_PRECO_ITEM (ID_TABELA_PRECO_ITEM, ID_TABELA_PRECO, CD_EMPRESA, CD_PRODUTO, "
        u"QUANTIDADE, VL_PRECO_VENDA, VL_PRECO_VENDA_ABAIXO, VL_PRECO_VENDA_ABAIXO_AVISTA, VL_PRECO_VENDA_ACIMA, "
        u"PC_COMISSAO, PRAZO_MEDIO, BO_PRINCIPAL) VALUES (2, 1, 1, 'T2', 0, 250, 200, 200, 300, 5, 999, 'S')"_s,
        u"INSERT INTO TABELA_PRECO_ITEM (ID_TABELA_PRECO_ITEM, ID_TABELA_PRECO, CD_EMPRESA, CD_PRODUTO, "
        u"QUANTIDADE, VL_PRECO_VENDA, VL_PRECO_VENDA_ABAIXO, VL_PRECO_VENDA_ABAIXO_AVISTA, VL_PRECO_VENDA_ACIMA, "
        u"PC_COMISSAO, PRAZO_MEDIO, BO_PRINCIPAL) VALUES (3, 1, 1, 'P3', 0, 400, 350, 350, 500, 5, 999, 'S')"_s,
        u"INSERT INTO MODALIDADE_NEGOCIACAO (ID_MODALIDADE_NEGOCIACAO, NOME, BO_MODALIDADE_VENDA, "
        u"BO_IPI_BASECALCULO, BO_MOSTRUARIO) VALUES (1, 'VENDA', 'S', 'S', 'N')"_s,
        u"INSERT INTO REGIAO_MODALIDADE_NEGOCIACAO (ID_REGIAO_MODALID_NEGOCIO, ID_REGIAO, "
        u"ID_MODALIDADE_NEGOCIACAO, BO_EXIGE_AUTORIZACAO) VALUES (1, 10, 1, 'N')"_s,
        u"INSERT INTO TIPO_COBRANCA (CD_EMPRESA, TIPOCOB, DS_TIPOCOBRANCA, BO_BORDERO, BO_TIPOCOBRBNDES) "
        u"VALUES (1, 1, 'DUPLICATA', 'N', 'N')"_s,
        u"INSERT INTO REGIAO_TIPO_COBRANCA (ID_REGIAO, CD_EMPRESA, TIPOCOB) VALUES (10, 1, 1)"_s,
        u"INSERT INTO CONDICAO_PAGAMENTO (CD_EMPRESA, CD_CONDICAO_PGTO, DS_CONDICAO_PGTO, QT_PARCELAS, "
        u"PRAZOMEDIO, TP_CONDICAO) VALUES (1, '30', '30 DIAS', 1, 30, 'A PRAZO')"_s,
        u"INSERT INTO REGIAO_CONDICAO_PAGAMENTO (ID_REGIAO, CD_EMPRESA, CD_CONDICAO_PGTO) VALUES (10, 1, '30')"_s,
    };
    for (const QString &linha : linhas)
        servidor.run(linha);
    const QDateTime data(QDate(2026, 12, 1), QTime(8, 0));
    for (const QString &tabela :
         { u"CIDADE"_s, u"TIPO_LOGRADOURO"_s, u"RAMO_ATIVIDADE_INTERNO"_s, u"CLIENTE"_s, u"ENDERECO"_s, u"TELEFONE"_s,
           u"ENDERECO_EMAIL"_s, u"CONTATO"_s, u"CLIENTE_CONTATO"_s, u"USUARIO"_s })
        servidor.setTableDate(tabela, data);
}

// The columns a screen writes, per table: the register and its dialogs.
const QStringList &colunasEditaveis(const QString &tabela)
{
    static const QHash<QString, QStringList> colunas{
        { u"CLIENTE"_s,
          { u"RAZAO_SOCIAL"_s, u"FANTASIA"_s, u"DT_FUNDACAO"_s, u"AREA_FISICA_COMERCIAL"_s, u"AREA_FISICA_ESTOQUE"_s,
            u"VL_CAPITAL"_s, u"VL_RECEITA_ANUAL"_s, u"NR_FUNCIONARIOS"_s, u"ID_RAMO_ATIVIDADE_INTERNO"_s,
            u"BO_CONSUMIDOR_FINAL"_s, u"BO_MICROEMPREENDEDOR"_s, u"TP_SEXO"_s, u"CNPJ"_s, u"CPF"_s, u"RG"_s,
            u"BO_CLIENTEPOTENCIAL"_s } },
        { u"ENDERECO"_s,
          { u"ID_TPLOGRADOURO"_s,
            u"DS_LOGRADOURO"_s,
            u"NR_LOGRADOURO"_s,
            u"COMPLEMENTO"_s,
            u"BAIRRO"_s,
            u"CODCID"_s,
            u"CEP"_s,
            u"BO_ENDERECO_COBRANCA"_s,
            u"BO_ENDERECO_ENTREGA"_s,
            u"BO_ENDERECO_PRINCIPAL"_s,
            u"BO_ENDERECO_RETIRADA"_s,
            u"BO_ENDERECO_FATURAMENTO"_s,
            u"BO_ENDERECO_CORRESPONDENCIA"_s,
            u"CNPJ_ENTREGA"_s,
            u"CPF_ENTREGA"_s,
            u"CEI"_s,
            u"INSC_ESTADUAL"_s,
            u"INSC_SUFRAMA"_s,
            u"DT_VALIDADE_SUFRAMA"_s,
            u"LATITUDE"_s,
            u"LONGITUDE"_s,
            u"TP_STATUS"_s } },
        { u"TELEFONE"_s, { u"NUMERO"_s, u"TP_TELEFONE"_s, u"TP_STATUS"_s } },
        { u"ENDERECO_EMAIL"_s, { u"DS_EMAIL"_s, u"TP_FINALIDADE"_s, u"TP_STATUS"_s } },
        { u"CONTATO"_s, { u"DS_NOME"_s, u"TP_STATUS"_s } },
    };
    return colunas.find(tabela).value();
}

bool mascarada(const QString &tabela, const QString &coluna)
{
    for (const CamposAlterados::TCampoRastreado &campo : CamposAlterados::CamposRastreados(tabela))
        if (campo.nome == coluna)
            return true;
    return false;
}

// A new value for `coluna`, other than `atual` (as text), written to the
// field: the value the step means to save, as text.
QString escreverValor(Field &campo, const QString &tabela, const QString &coluna, const QString &atual,
                      QRandomGenerator &rng, int passo)
{
    Q_UNUSED(tabela);
    const auto textoDe = [&](const QString &valor) {
        campo.setAsString(valor);
        return valor;
    };
    const auto outroDe = [&](const QStringList &opcoes) {
        QStringList restantes = opcoes;
        restantes.removeAll(atual);
        return textoDe(restantes.at(int(rng.bounded(int(restantes.size())))));
    };
    const auto inteiro = [&](qint64 valor) {
        campo.setAsLargeInt(valor);
        return QString::number(valor);
    };
    if (coluna == u"TP_STATUS")
        return outroDe({ u"ATIVO"_s, u"INATIVO"_s });
    if (coluna.startsWith(u"BO_"))
        return outroDe({ u"S"_s, u"N"_s });
    if (coluna == u"TP_SEXO")
        return outroDe({ u"M"_s, u"F"_s });
    if (coluna == u"TP_TELEFONE")
        return outroDe({ u"COMERCIAL"_s, u"RESIDENCIAL"_s, u"CELULAR"_s });
    if (coluna == u"TP_FINALIDADE")
        return outroDe({ u"NFE"_s, u"COMERCIAL"_s, u"COBRANCA"_s });
    if (coluna == u"CODCID")
        return outroDe({ u"4106902"_s, u"4113700"_s, u"4115200"_s });
    if (coluna == u"ID_TPLOGRADOURO" || coluna == u"ID_RAMO_ATIVIDADE_INTERNO")
        return inteiro(atual == u"1" ? 2 : 1);
    if (coluna.startsWith(u"DT_")) {
        const QDateTime valor(QDate(2000, 1, 1).addDays(passo * 7 + int(rng.bounded(7))), QTime(0, 0));
        campo.setAsDateTime(valor);
        return texto(valor);
    }
    if (coluna == u"LATITUDE" || coluna == u"LONGITUDE") {
        const double valor = -25.0 - passo / 1000.0 - int(rng.bounded(1000)) / 1000000.0;
        campo.setAsFloat(valor);
        return texto(valor);
    }
    if (coluna == u"NR_FUNCIONARIOS")
        return inteiro(passo * 10 + int(rng.bounded(10)) + 1);
    if (coluna.startsWith(u"AREA_") || coluna.startsWith(u"VL_")) {
        const Numeric valor = Numeric::fromDouble(passo * 10 + int(rng.bounded(1000)) / 100.0 + 1, 2);
        campo.setAsNumeric(valor);
        return valor.toString();
    }
    return textoDe(u"%1 %2-%3"_s.arg(coluna.left(6)).arg(passo).arg(rng.bounded(1000)));
}

struct Falha
{
    QString texto;
};

class Rodada
{
public:
    Rodada()
    {
        const QString arquivo = pasta.filePath(u"servidor.fdb"_s);
        if (!QFile::copy(SyncFixture::modeloServidor(), arquivo)
            || !QFile(arquivo).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            qFatal("Could not copy the server database");
        servidor = std::make_unique<TStandInServer>(arquivo);
        servidor->setRecording(false);
        if (servidor->listen() == 0)
            qFatal("The stand-in server could not listen");
        semearEmpresa(*servidor);
        // Every send the company writes, in its order (its own record keeps
        // only an equipment's last).
        servidor->run(u"CREATE TABLE TESTE_APLICACAO (NR INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, "
                      u"ID_USUARIO NUMERIC(18), ID_EQUIPAMENTO NUMERIC(18), ID_SINCRONISMO NUMERIC(18), "
                      u"NR_MOMENTO NUMERIC(18))"_s);
        // With the company's moment of the apply's end (its changes' moments
        // are before it), on the clock of the tables served.
        servidor->run(u"CREATE TRIGGER TESTE_APLICACAO_GRAVADA FOR SERVIDOR_TRANSACAO AFTER INSERT AS BEGIN "
                      u"INSERT INTO TESTE_APLICACAO (ID_USUARIO, ID_EQUIPAMENTO, ID_SINCRONISMO, NR_MOMENTO) "
                      u"VALUES (NEW.ID_USUARIO, NEW.ID_EQUIPAMENTO, NEW.ID_SINCRONISMO, GEN_ID(SERVIDOR_MOMENTO, 1)); "
                      u"END"_s);
        servidor->setFaultHandler([this](const TStandInRequest &pedido) { return falhaDoPedido(pedido); });
        for (const TabelaModelo &tabela : tabelasModelo())
            empresa[tabela.nome] = lerTabela(servidor->database(), tabela);
        cadernos.push_back(std::make_unique<Caderno>(*servidor, 0, 77, u"REP"_s, 1));
        cadernos.push_back(std::make_unique<Caderno>(*servidor, 1, 78, u"REP2"_s, 2));
        cadernos.push_back(std::make_unique<Caderno>(*servidor, 2, 79, u"REP"_s, 1));
        modelos.resize(3);
        for (auto &caderno : cadernos) {
            caderno->relogio = momento(0, caderno->numero);
            sincronizar(*caderno, false, 0);
        }
    }

    ~Rodada()
    {
        abrirPortao(); // a held apply ends before the company does
    }

    // Runs the steps, then the last synchronisations and the comparison.
    std::optional<QString> executar(const QList<Passo> &passos)
    {
        try {
            const bool tempos = qEnvironmentVariableIsSet("TAVIMOR_ALEATORIO_TEMPOS");
            for (int i = 0; i < passos.size(); ++i) {
                QElapsedTimer relogio;
                relogio.start();
                passo(passos[i], i + 1);
                conferirEmpresa(u"passo %1 (%2)"_s.arg(i + 1).arg(QString::fromLatin1(nomeAcao(passos[i].acao))));
                if (tempos)
                    qInfo("%s %lld ms", nomeAcao(passos[i].acao), relogio.elapsed());
            }
            // Every notebook sends, then every notebook receives the others' sends.
            for (int volta = 0; volta < 2; ++volta)
                for (auto &caderno : cadernos) {
                    // Each run of a notebook at a moment of its own: a send's number is made from it.
                    caderno->relogio = momento(int(passos.size()) + 1 + volta, caderno->numero);
                    sincronizar(*caderno, false, int(passos.size()) + 1);
                }
            return conferir();
        } catch (const Falha &falha) {
            return falha.texto;
        } catch (const std::exception &erro) {
            return u"Exceção: "_s + QString::fromUtf8(erro.what());
        }
    }

    QTemporaryDir pasta;
    std::unique_ptr<TStandInServer> servidor;
    std::vector<std::unique_ptr<Caderno>> cadernos;
    std::map<QString, Linhas> empresa; // the model of the company, by table
    std::map<QString, int> origem; // table|key -> the notebook that stored it first
    std::vector<CadernoModelo> modelos;
    int aplicadas = 0; // sends the stand-in applied
    std::map<std::pair<int, QString>, qint64> servida; // notebook, table -> when it last received the table
    // table|key|column -> the notebook and moment of the last change of a
    // column without a place in the mask, at the company.
    std::map<QString, std::pair<int, qint64>> alteradas;
    // The apply of a send held at the company (as behind another user's big
    // one): a transaction of the test's holding the rows of
    // TABELA_SINCRONISMO. Released at the next transaction request of any
    // notebook, once that request is handled.
    std::unique_ptr<FbTransaction> portao;
    bool portaoArmado = false;
    int aberturas = 0; // of the hold
    Caderno *perdendo = nullptr; // whose "Finalizar TRANSACAO" reply is lost
    std::function<TStandInFault(const TStandInRequest &)> falhaDaVez; // the run's failure at a request
    std::map<int, Envio> retidos; // by notebook: a send taken whose reply was lost, not yet applied
    std::set<qint64> vistas; // the sends written that the model took (TESTE_APLICACAO.NR)
    std::set<std::tuple<qint64, qint64, qint64>> gravadas; // user, equipment, transaction

private:
    static QDateTime momento(int passo, int caderno, int milissegundos = -1)
    {
        return QDateTime(QDate(2026, 12, 17), QTime(8, 0))
            .addSecs(passo)
            .addMSecs(milissegundos >= 0 ? milissegundos : 107 + 100 * caderno);
    }

    TStandInFault falhaDoPedido(const TStandInRequest &pedido)
    {
        const bool transacao = pedido.action == u"Verificar TRANSACAO" || pedido.action == u"Iniciar TRANSACAO 2.21"
            || pedido.action == u"Finalizar TRANSACAO";
        // Nothing waits on the held apply but the held notebook's own send:
        // any other transaction request, and any check of a transaction (its
        // last one's, which may still be held), releases it.
        const bool doRetido
            = perdendo && pedido.params.value(u"${PID_EQUIPAMENTO}").toLongLong() == perdendo->equipamento;
        if (portao && transacao && (portaoArmado || !doRetido || pedido.action == u"Verificar TRANSACAO"))
            QTimer::singleShot(0, servidor.get(), [this] { abrirPortao(); });
        if (perdendo && pedido.action == u"Finalizar TRANSACAO"
            && pedido.params.value(u"${PID_EQUIPAMENTO}").toLongLong() == perdendo->equipamento) {
            // The connection is gone as the company takes the send: the
            // notebook hears nothing of it, whatever the apply's outcome.
            perdendo->dm->ClienteSocket().abort();
        }
        return falhaDaVez ? falhaDaVez(pedido) : TStandInFault{};
    }

    // Holds the applies that write rows: each moves the dates of the tables
    // it wrote, before its commit or after it, and is answered after that.
    void fecharPortao()
    {
        if (portao)
            return;
        // An apply let go before may still be writing those rows: the update
        // waits for its commit and then meets its rows as a conflict; the
        // gate closes on the rows it left.
        for (;;) {
            portao = std::make_unique<FbTransaction>(servidor->database());
            try {
                portao->executeImmediate(u"UPDATE TABELA_SINCRONISMO SET DT_SINCRONISMO = DT_SINCRONISMO"_s);
                return;
            } catch (const FbError &erro) {
                portao.reset();
                if (erro.kind() != FbError::Kind::LockConflict)
                    throw;
            }
        }
    }

    void abrirPortao()
    {
        if (portao)
            ++aberturas;
        portao.reset();
        portaoArmado = false;
    }

    void passo(const Passo &passo, int numero)
    {
        Caderno &caderno = *cadernos[passo.caderno];
        QRandomGenerator rng(passo.semente);
        caderno.relogio = momento(numero, caderno.numero);
        switch (passo.acao) {
        case Acao::Editar:
            editar(caderno, rng, numero);
            break;
        case Acao::Incluir:
            incluir(caderno, rng, numero, QString());
            break;
        case Acao::Sincronizar:
            sincronizar(caderno, false, numero);
            break;
        case Acao::SincronizarComFalha:
            sincronizar(caderno, true, numero, &rng);
            break;
        case Acao::Reiniciar:
            caderno.reiniciar();
            break;
        case Acao::Atendimento:
            atendimento(caderno, rng);
            break;
        case Acao::Cancelar:
            cancelar(caderno, rng);
            break;
        case Acao::CopiaVelha:
            colegaAntes(caderno, *cadernos[passo.outro], rng, numero, false);
            break;
        case Acao::MesmaColuna:
            colegaAntes(caderno, *cadernos[passo.outro], rng, numero, true);
            break;
        case Acao::RespostaPerdida:
            fecharPortao();
            perdendo = &caderno;
            sincronizar(caderno, false, numero);
            perdendo = nullptr;
            portaoArmado = portao != nullptr;
            break;
        case Acao::ChavesIguais: {
            // Both at the same moment: the same new key on both.
            Caderno &outro = *cadernos[passo.outro];
            const QString tabela
                = QStringList{ u"CLIENTE"_s, u"ENDERECO"_s, u"TELEFONE"_s, u"ENDERECO_EMAIL"_s, u"CONTATO"_s }.at(
                    int(rng.bounded(5)));
            for (Caderno *um : { &caderno, &outro }) {
                um->relogio = momento(numero, 0, 555);
                QRandomGenerator escolha(passo.semente);
                incluir(*um, escolha, numero, tabela);
            }
            break;
        }
        }
    }

    // The rows of `tabela` a notebook holds, as the model has them.
    Linhas &linhasDe(int caderno, const QString &tabela) { return modelos[caderno].linhas[tabela]; }

    QString clienteDe(int caderno, const QString &tabela, const Linha &linha)
    {
        if (tabela == u"CLIENTE")
            return linha.value(u"ID_PESSOA"_s);
        if (tabela == u"ENDERECO")
            return linha.value(u"ID_PESSOA"_s);
        if (tabela == u"CONTATO") {
            for (const auto &[chave, ligacao] : linhasDe(caderno, u"CLIENTE_CONTATO"_s))
                if (ligacao.value(u"ID_CONTATO"_s) == linha.value(u"ID_CONTATO"_s))
                    return ligacao.value(u"ID_PESSOA"_s);
            return {};
        }
        const QString endereco = linha.value(u"ID_ENDERECO"_s);
        if (endereco != u"<nulo>") {
            const Linhas &enderecos = linhasDe(caderno, u"ENDERECO"_s);
            const auto achado = enderecos.find(endereco);
            return achado == enderecos.end() ? QString() : achado->second.value(u"ID_PESSOA"_s);
        }
        Linha contato;
        contato.insert(u"ID_CONTATO"_s, linha.value(u"ID_CONTATO"_s));
        return clienteDe(caderno, u"CONTATO"_s, contato);
    }

    // The register on `cliente`, in edit as its Edit action leaves it.
    static std::unique_ptr<TPessoaDados> abrirRegistro(Caderno &caderno, qint64 cliente)
    {
        auto dados = std::make_unique<TPessoaDados>(caderno.contexto(), [] { return double(Regiao); });
        if (!dados->AbrirCliente(cliente))
            throw Falha{ u"caderno %1: o cliente %2 não está no banco"_s.arg(caderno.numero).arg(cliente) };
        for (QueryDataSet *lista : dados->Detalhes())
            lista->open();
        dados->TCliente().edit();
        return dados;
    }

    // The register's Save: the customer's checks' marking, its post and the
    // details', one commit.
    static void salvarRegistro(Caderno &caderno, TPessoaDados &dados)
    {
        if (dados.TCliente().isEditing()) {
            dados.PrepararGravacao();
            dados.TCliente().post();
        }
        for (QueryDataSet *lista : dados.Detalhes())
            if (lista->isEditing())
                lista->post();
        caderno.banco.defaultTransaction().commitRetaining();
    }

    static bool localizar(DataSet &lista, const QString &coluna, const QString &chave)
    {
        return lista.locate(coluna, QVariant(chave.toLongLong()));
    }

    // The list of the register that shows the row, moved onto it.
    QueryDataSet *listaDaLinha(TPessoaDados &dados, const QString &tabela, const Linha &linha)
    {
        if (tabela == u"CLIENTE")
            return &dados.TCliente();
        if (tabela == u"ENDERECO")
            return localizar(dados.TEndereco(), u"ID_ENDERECO"_s, linha.value(u"ID_ENDERECO"_s)) ? &dados.TEndereco()
                                                                                                 : nullptr;
        if (tabela == u"CONTATO")
            return localizar(dados.TContatoDados(), u"ID_CONTATO"_s, linha.value(u"ID_CONTATO"_s))
                ? &dados.TContatoDados()
                : nullptr;
        const bool doEndereco = linha.value(u"ID_ENDERECO"_s) != u"<nulo>";
        if (doEndereco ? !localizar(dados.TEndereco(), u"ID_ENDERECO"_s, linha.value(u"ID_ENDERECO"_s))
                       : !localizar(dados.TContatoDados(), u"ID_CONTATO"_s, linha.value(u"ID_CONTATO"_s)))
            return nullptr;
        QueryDataSet &lista = tabela == u"TELEFONE"
            ? (doEndereco ? dados.TEnderecoTelefone() : dados.TContatoTelefone())
            : (doEndereco ? dados.TEnderecoEmail() : dados.TContatoEmail());
        const QString chave = tabela == u"TELEFONE" ? u"ID_TELEFONE"_s : u"ID_ENDERECO_EMAIL"_s;
        return localizar(lista, chave, linha.value(chave)) ? &lista : nullptr;
    }

    // As each dialog's OK marks the row it saves.
    static void marcarComoODialogo(QueryDataSet &lista, const QString &tabela, TPessoaDados &dados)
    {
        if (tabela == u"CLIENTE")
            return; // the register's Save does
        if ((tabela == u"TELEFONE" || tabela == u"ENDERECO_EMAIL") && lista.state() != DataSetState::Edit)
            return; // a new phone or e-mail is saved without a mask
        CamposAlterados::applyMaskOnSave(lista, tabela);
        lista.post();
        if (tabela == u"CONTATO" && dados.TContato().isEditing())
            dados.TContato().post();
    }

    void editar(Caderno &caderno, QRandomGenerator &rng, int numero)
    {
        static const QStringList tabelas{ u"CLIENTE"_s, u"ENDERECO"_s, u"TELEFONE"_s, u"ENDERECO_EMAIL"_s,
                                          u"CONTATO"_s };
        const QString tabela = tabelas.at(int(rng.bounded(int(tabelas.size()))));
        Linhas &linhas = linhasDe(caderno.numero, tabela);
        if (linhas.empty())
            return;
        auto escolhida = linhas.begin();
        std::advance(escolhida, rng.bounded(int(linhas.size())));
        if (clienteDe(caderno.numero, tabela, escolhida->second).isEmpty())
            return;
        QStringList colunas = colunasEditaveis(tabela);
        const int quantas = 1 + int(rng.bounded(std::min<int>(3, int(colunas.size()))));
        QStringList mudadas;
        while (mudadas.size() < quantas)
            mudadas += colunas.takeAt(int(rng.bounded(int(colunas.size()))));
        editarLinha(caderno, tabela, escolhida, mudadas, rng, numero);
    }

    // A colleague (`outro`) changes a column the mask has no place for of a
    // row both notebooks hold, and sends; then `caderno`, one run behind,
    // changes the same row and saves, its send going at its next run: another
    // column (`mesmaColuna` false: its copy of the colleague's column goes
    // with it), or the same column (the colleague's change reached the
    // company first).
    void colegaAntes(Caderno &caderno, Caderno &outro, QRandomGenerator &rng, int numero, bool mesmaColuna)
    {
        static const QStringList tabelas{ u"CLIENTE"_s, u"ENDERECO"_s, u"CONTATO"_s };
        const QString tabela = tabelas.at(int(rng.bounded(int(tabelas.size()))));
        Linhas &minhas = linhasDe(caderno.numero, tabela);
        Linhas &dele = linhasDe(outro.numero, tabela);
        QStringList comuns;
        for (const auto &[chave, linha] : minhas)
            if (dele.count(chave))
                comuns += chave;
        if (comuns.isEmpty())
            return;
        const QString chave = comuns.at(int(rng.bounded(int(comuns.size()))));
        QStringList semPosicao;
        for (const QString &coluna : colunasEditaveis(tabela))
            if (!mascarada(tabela, coluna))
                semPosicao += coluna;
        const QString doColega = semPosicao.at(int(rng.bounded(int(semPosicao.size()))));
        outro.relogio = momento(numero, outro.numero);
        if (!editarLinha(outro, tabela, dele.find(chave), { doColega }, rng, numero))
            return;
        sincronizar(outro, false, numero);
        QStringList outras = colunasEditaveis(tabela);
        outras.removeAll(doColega);
        const QString minha = mesmaColuna ? doColega : outras.at(int(rng.bounded(int(outras.size()))));
        editarLinha(caderno, tabela, minhas.find(chave), { minha }, rng, numero);
    }

    // Changes `mudadas` of a notebook's row through the register and its
    // dialog's save; false when the row belongs to no customer it holds.
    bool editarLinha(Caderno &caderno, const QString &tabela, Linhas::iterator escolhida, const QStringList &mudadas,
                     QRandomGenerator &rng, int numero)
    {
        const QString chave = escolhida->first;
        const Linha antes = escolhida->second;
        const QString cliente = clienteDe(caderno.numero, tabela, antes);
        if (cliente.isEmpty())
            return false;
        auto dados = abrirRegistro(caderno, cliente.toLongLong());
        QueryDataSet *lista = listaDaLinha(*dados, tabela, antes);
        if (!lista)
            throw Falha{
                u"caderno %1: a linha %2 de %3 não está no cadastro"_s.arg(caderno.numero).arg(chave, tabela)
            };
        if (tabela == u"CONTATO")
            dados->EditarContato();
        else if (tabela != u"CLIENTE")
            lista->edit();
        QMap<QString, QString> pretendidos;
        for (const QString &coluna : mudadas)
            pretendidos.insert(
                coluna, escreverValor(lista->fieldByName(coluna), tabela, coluna, antes.value(coluna), rng, numero));
        marcarComoODialogo(*lista, tabela, *dados);
        salvarRegistro(caderno, *dados);
        dados.reset();

        const Linhas agora = lerTabela(caderno.banco, tabelaModelo(tabela));
        if (agora.find(chave) == agora.end())
            throw Falha{ u"caderno %1: a linha %2 de %3 sumiu ao salvar"_s.arg(caderno.numero).arg(chave, tabela) };
        // What the step meant to save, not what the save kept: a value a
        // save path dropped shows at the comparison.
        CadernoModelo &modelo = modelos[caderno.numero];
        for (const QString &coluna : mudadas) {
            const QString valor = pretendidos.value(coluna);
            if (valor == antes.value(coluna))
                continue;
            escolhida->second.insert(coluna, valor);
            if (mascarada(tabela, coluna))
                modelo.marcadas[id(tabela, chave)].insert(coluna);
            else if (!CamposAlterados::CamposRastreados(tabela).isEmpty())
                modelo.semPosicao[id(tabela, chave)].try_emplace(coluna, antes.value(coluna));
            modelo.pendentes.insert(id(tabela, chave));
        }
        return true;
    }

    // "Cancelar alterações não enviadas" on one of the notebook's customers,
    // as the register runs it: offered for a customer of the company's
    // waiting to be sent, the register open and not editing.
    void cancelar(Caderno &caderno, QRandomGenerator &rng)
    {
        const Linhas &clientes = linhasDe(caderno.numero, u"CLIENTE"_s);
        if (clientes.empty())
            return;
        auto cliente = clientes.begin();
        std::advance(cliente, rng.bounded(int(clientes.size())));
        const QString chave = cliente->first;
        if (chave.startsWith(u'-'))
            return;
        TPessoaDados dados(caderno.contexto(), [] { return double(Regiao); });
        if (!dados.AbrirCliente(chave.toLongLong()))
            throw Falha{ u"caderno %1: o cliente %2 não está no banco"_s.arg(caderno.numero).arg(chave) };
        for (QueryDataSet *lista : dados.Detalhes())
            lista->open();
        if (dados.TCliente().fieldByName(u"ID_SINCRONISMO"_s).asLargeInt() == 0)
            return;
        dados.CancelarAlteracoes();
        // The customer and its addresses from the company wait no more; the
        // values they hold here stay until the company's come down.
        CadernoModelo &modelo = modelos[caderno.numero];
        const auto esquecer = [&](const QString &tabela, const QString &linha) {
            if (linha.startsWith(u'-'))
                return;
            modelo.pendentes.erase(id(tabela, linha));
            modelo.marcadas.erase(id(tabela, linha));
            if (const auto retido = retidos.find(caderno.numero); retido != retidos.end())
                retido->second.canceladas.insert(id(tabela, linha));
        };
        esquecer(u"CLIENTE"_s, chave);
        for (const auto &[endereco, linha] : linhasDe(caderno.numero, u"ENDERECO"_s))
            if (linha.value(u"ID_PESSOA"_s) == chave)
                esquecer(u"ENDERECO"_s, endereco);
    }

    // A new row of `tabela` (any of the five when empty) on a notebook.
    void incluir(Caderno &caderno, QRandomGenerator &rng, int numero, QString tabela)
    {
        static const QStringList tabelas{ u"CLIENTE"_s, u"ENDERECO"_s, u"TELEFONE"_s, u"ENDERECO_EMAIL"_s,
                                          u"CONTATO"_s };
        if (tabela.isEmpty())
            tabela = tabelas.at(int(rng.bounded(int(tabelas.size()))));
        CadernoModelo &modelo = modelos[caderno.numero];
        std::map<QString, Linhas> antes;
        for (const TabelaModelo &t : tabelasModelo())
            antes[t.nome] = lerTabela(caderno.banco, t);
        std::map<QString, Linha> pretendidas; // by table: the columns the step writes, as it means to save them

        if (tabela == u"CLIENTE") {
            // A new customer with its first address, as the register saves them.
            TPessoaDados dados(caderno.contexto(), [] { return double(Regiao); });
            dados.AbrirCliente(0);
            for (QueryDataSet *lista : dados.Detalhes())
                lista->open();
            dados.TCliente().append();
            dados.TCliente().fieldByName(u"TP_CLIENTE"_s).setAsString(u"JURIDICA"_s);
            pretendidas[tabela].insert(u"TP_CLIENTE"_s, u"JURIDICA"_s);
            for (const QString &coluna : { u"RAZAO_SOCIAL"_s, u"FANTASIA"_s, u"CNPJ"_s })
                pretendidas[tabela].insert(
                    coluna, escreverValor(dados.TCliente().fieldByName(coluna), tabela, coluna, {}, rng, numero));
            dados.TEndereco().append();
            for (const QString &coluna :
                 { u"ID_TPLOGRADOURO"_s, u"DS_LOGRADOURO"_s, u"NR_LOGRADOURO"_s, u"CODCID"_s, u"CEP"_s })
                pretendidas[u"ENDERECO"_s].insert(
                    coluna,
                    escreverValor(dados.TEndereco().fieldByName(coluna), u"ENDERECO"_s, coluna, {}, rng, numero));
            dados.TEndereco().fieldByName(u"BO_ENDERECO_PRINCIPAL"_s).setAsString(u"S"_s);
            pretendidas[u"ENDERECO"_s].insert(u"BO_ENDERECO_PRINCIPAL"_s, u"S"_s);
            CamposAlterados::applyMaskOnSave(dados.TEndereco(), u"ENDERECO"_s);
            dados.TEndereco().post();
            salvarRegistro(caderno, dados);
        } else {
            // A parent the notebook holds: a customer, or an address or contact of one.
            QString pai;
            QString tabelaPai;
            if (tabela == u"ENDERECO" || tabela == u"CONTATO") {
                tabelaPai = u"CLIENTE"_s;
            } else {
                tabelaPai = rng.bounded(2) ? u"ENDERECO"_s : u"CONTATO"_s;
            }
            Linhas &pais = linhasDe(caderno.numero, tabelaPai);
            if (pais.empty())
                return;
            auto escolhido = pais.begin();
            std::advance(escolhido, rng.bounded(int(pais.size())));
            pai = escolhido->first;
            const QString cliente = clienteDe(caderno.numero, tabelaPai, escolhido->second);
            if (cliente.isEmpty())
                return;
            auto dados = abrirRegistro(caderno, cliente.toLongLong());
            QueryDataSet *lista = nullptr;
            if (tabela == u"ENDERECO") {
                lista = &dados->TEndereco();
                lista->append();
            } else if (tabela == u"CONTATO") {
                dados->NovoContato();
                lista = &dados->TContatoDados();
            } else {
                Linha linhaPai = escolhido->second;
                QueryDataSet *dono = listaDaLinha(*dados, tabelaPai, linhaPai);
                if (!dono)
                    throw Falha{
                        u"caderno %1: a linha %2 de %3 não está no cadastro"_s.arg(caderno.numero).arg(pai, tabelaPai)
                    };
                const bool doEndereco = tabelaPai == u"ENDERECO";
                lista = tabela == u"TELEFONE" ? (doEndereco ? &dados->TEnderecoTelefone() : &dados->TContatoTelefone())
                                              : (doEndereco ? &dados->TEnderecoEmail() : &dados->TContatoEmail());
                lista->append();
                const QString ligacao = doEndereco ? u"ID_ENDERECO"_s : u"ID_CONTATO"_s;
                if (lista->fieldByName(ligacao).isNull())
                    lista->fieldByName(ligacao).setAsLargeInt(pai.toLongLong());
            }
            QStringList colunas = colunasEditaveis(tabela);
            colunas.removeAll(u"TP_STATUS"_s);
            const QStringList iniciais = tabela == u"ENDERECO"
                ? QStringList{ u"ID_TPLOGRADOURO"_s, u"DS_LOGRADOURO"_s, u"NR_LOGRADOURO"_s,
                               u"CODCID"_s,          u"CEP"_s,           u"INSC_ESTADUAL"_s }
                : colunas;
            for (const QString &coluna : iniciais)
                pretendidas[tabela].insert(coluna,
                                           escreverValor(lista->fieldByName(coluna), tabela, coluna, {}, rng, numero));
            marcarComoODialogo(*lista, tabela, *dados);
            if (lista->isEditing())
                lista->post();
            salvarRegistro(caderno, *dados);
        }

        // The rows the save made, as the notebook holds them, with the
        // values the step wrote as it meant them.
        for (const TabelaModelo &t : tabelasModelo()) {
            const Linhas agora = lerTabela(caderno.banco, t);
            for (auto [chave, linha] : agora) {
                if (antes[t.nome].count(chave))
                    continue;
                const Linha &escritas = pretendidas[t.nome];
                for (auto coluna = escritas.begin(); coluna != escritas.end(); ++coluna)
                    linha.insert(coluna.key(), coluna.value());
                linhasDe(caderno.numero, t.nome)[chave] = linha;
                modelo.pendentes.insert(id(t.nome, chave));
                modelo.criadas.insert(id(t.nome, chave));
            }
        }
    }

    // A service call of one of the notebook's customers with an order of one
    // or two items, saved as the call screen and the order editor save them.
    void atendimento(Caderno &caderno, QRandomGenerator &rng)
    {
        const Linhas &clientes = linhasDe(caderno.numero, u"CLIENTE"_s);
        auto cliente = clientes.begin();
        std::advance(cliente, rng.bounded(int(clientes.size())));
        std::map<QString, Linhas> antes;
        for (const TabelaModelo &t : tabelasModelo())
            antes[t.nome] = lerTabela(caderno.banco, t);

        const TDataContext contexto = caderno.contexto();
        TAtendimentoDados chamada(contexto, 1);
        chamada.AbrirRota();
        chamada.AbrirAtendimento(QVariant(qint64(0)));
        chamada.TAtendimentoCadastro().append();
        chamada.TAtendimentoCadastro().fieldByName(u"ID_PESSOA"_s).setAsLargeInt(cliente->first.toLongLong());
        chamada.TAtendimentoCadastro().fieldByName(u"TP_MODALIDADE_ATENDIMENTO"_s).setAsString(u"VISITA"_s);

        chamada.SalvarTransacao();
        TAtendimentoPedidoDados pedido(contexto, chamada);
        pedido.IniciarNovoPedido();
        pedido.TPedido().fieldByName(u"ID_MODALIDADE_NEGOCIACAO"_s).setValue(1);
        pedido.CarregarNovoPedido();
        pedido.TPedido().fieldByName(u"TIPOCOB"_s).setValue(1);
        pedido.TPedido().fieldByName(u"CD_CONDICAO_PGTO"_s).setAsString(u"30"_s);
        QStringList produtos{ u"T2"_s, u"P3"_s };
        const int itens = 1 + int(rng.bounded(2));
        for (int i = 0; i < itens; ++i) {
            const QString produto = produtos.takeAt(int(rng.bounded(int(produtos.size()))));
            const double preco = produto == u"T2" ? 250 : 400;
            pedido.NovoItem();
            pedido.AbrirTabelasPreco();
            DataSet &item = pedido.TPedidoItem();
            item.fieldByName(u"CD_PRODUTO"_s).setAsString(produto);
            item.fieldByName(u"ID_TABELA_PRECO"_s).setValue(1);
            item.fieldByName(u"QT_PRODUTO"_s).setAsNumeric(Numeric::fromDouble(1 + int(rng.bounded(9)), 2));
            item.fieldByName(u"VL_UNITARIO_ORIGINAL"_s).setAsNumeric(Numeric::fromDouble(preco, 2));
            item.fieldByName(u"VL_UNITARIO"_s).setAsNumeric(Numeric::fromDouble(preco, 2));
            AtendimentoPedidoEdicao::RecalcularItem(item, contexto.transaction(), 1, cliente->first.toLongLong(),
                                                    u"S"_s);
            pedido.TItemDerivacaoConsulta().cancel();
            pedido.ItemPedido().Postar();
            pedido.ItemGravado();
        }
        TPassosSalvarPedido passos;
        passos.Confirmar = [](const QString &) { return true; };
        passos.Avisar = [](const QString &) {};
        passos.Informar = [](const QString &) {};
        const auto condicao = [](QueryDataSet &linha, QueryDataSet &) {
            linha.fieldByName(u"CD_CONDICAO_PGTO"_s).setAsString(u"30"_s);
            return true;
        };
        passos.CondicaoARMARIO = condicao;
        passos.CondicaoOUTROS = condicao;
        if (!pedido.Salvar(passos))
            throw Falha{ u"caderno %1: o pedido não foi salvo"_s.arg(caderno.numero) };
        chamada.Concluir();
        chamada.TAtendimentoCadastro().post();
        contexto.transaction().commitRetaining();

        CadernoModelo &modelo = modelos[caderno.numero];
        for (const TabelaModelo &t : tabelasModelo()) {
            for (const auto &[chave, linha] : lerTabela(caderno.banco, t)) {
                if (antes[t.nome].count(chave))
                    continue;
                linhasDe(caderno.numero, t.nome)[chave] = linha;
                modelo.pendentes.insert(id(t.nome, chave));
                modelo.criadas.insert(id(t.nome, chave));
            }
        }
    }

    void sincronizar(Caderno &caderno, bool comFalha, int numero, QRandomGenerator *rng = nullptr)
    {
        Q_UNUSED(numero);
        if (comFalha) {
            const int alvo = int(rng->bounded(36));
            const int tipo = int(rng->bounded(10));
            auto contador = std::make_shared<int>(0);
            falhaDaVez = [alvo, tipo, contador](const TStandInRequest &) {
                TStandInFault falha;
                if ((*contador)++ != alvo)
                    return falha;
                falha.kind = tipo < 3 ? TStandInFault::ErrorText
                    : tipo < 6        ? TStandInFault::DropBefore
                    : tipo < 9        ? TStandInFault::DropAfter
                                      : TStandInFault::NoReply;
                falha.text = u"ORA-20001: Falha simulada no servidor."_s;
                return falha;
            };
        }
        const qsizetype detalhes = caderno.detalhes.size();
        const qsizetype avisos = caderno.avisos.size();
        // A send held at the company that the run let go, or one taken with
        // its reply lost, ends beside the run: its rows and dates may come
        // after the run's receive.
        const bool aoLado = !retidos.empty() || portao;
        const int abertas = aberturas;
        const auto [recebidas, limpo] = caderno.sincronizar();
        falhaDaVez = {};

        CadernoModelo &modelo = modelos[caderno.numero];
        // Rows given a new key because another device sent the key first.
        static const QRegularExpression renovada(u"Tabela (\\w+), chave (-?\\d+)\\..*?Nova chave: (-?\\d+)\\."_s,
                                                 QRegularExpression::DotMatchesEverythingOption);
        for (qsizetype i = detalhes; i < caderno.detalhes.size(); ++i) {
            auto encontradas = renovada.globalMatch(caderno.detalhes[i]);
            while (encontradas.hasNext()) {
                const QRegularExpressionMatch m = encontradas.next();
                renovarChave(caderno.numero, m.captured(1), m.captured(2), m.captured(3));
            }
        }
        registrarAplicacoes(&caderno);
        // A send not confirmed and not written: taken by the company and not
        // yet applied (its reply lost), or not taken; either way the rows it
        // stamped go with it, now or when it is sent again.
        if (const qint64 transacao = caderno.ini.GetCurrentIdSincronismo();
            transacao != 0 && !gravadas.count({ caderno.idUsuario, caderno.equipamento, transacao })) {
            Envio envio = envioAtual(caderno.numero);
            envio.transacao = transacao;
            // Sent again under the same number (the company refused the one
            // held before): its rows go again with those saved since.
            if (const auto antes = retidos.find(caderno.numero);
                antes != retidos.end() && antes->second.transacao == transacao) {
                const Envio deNovo = antes->second.deNovo();
                for (const auto &[tabela, linhas] : deNovo.linhas)
                    for (const auto &[chave, linha] : linhas)
                        envio.linhas[tabela].try_emplace(chave, linha);
                for (const auto &[linhaId, marcadas] : deNovo.marcadas)
                    envio.marcadas[linhaId].insert(marcadas.begin(), marcadas.end());
            }
            retidos[caderno.numero] = envio;
            modelo.pendentes.clear();
        }

        // What the run told of changes the company did not keep.
        std::set<QString> avisadas;
        static const QRegularExpression naoMantida(u"Tabela (\\w+), chave (-?\\d+), coluna (\\w+)\\."_s);
        for (qsizetype i = avisos; i < caderno.avisos.size(); ++i) {
            if (!caderno.avisos[i].first.startsWith(u"A empresa não manteve"))
                continue;
            auto encontradas = naoMantida.globalMatch(caderno.avisos[i].second);
            while (encontradas.hasNext()) {
                const QRegularExpressionMatch m = encontradas.next();
                avisadas.insert(id(m.captured(1), m.captured(2)) + u'|' + m.captured(3));
            }
        }
        std::set<QString> devidas;
        for (const QString &tabela : recebidas) {
            if (!std::any_of(tabelasModelo().begin(), tabelasModelo().end(),
                             [&](const TabelaModelo &t) { return t.nome == tabela; }))
                continue;
            servida[{ caderno.numero, tabela }] = momentoServido(caderno, tabela);
            Linhas &locais = linhasDe(caderno.numero, tabela);
            Linhas novas;
            for (const auto &[chave, linha] : locais)
                if (modelo.pendentes.count(id(tabela, chave)))
                    novas[chave] = linha;
            for (const auto &[chave, linha] : empresa[tabela]) {
                if (novas.count(chave))
                    continue;
                novas[chave] = linha;
                modelo.marcadas.erase(id(tabela, chave));
            }
            // A column changed here and sent that came back with another
            // value (another's change reached the company first) is told.
            for (auto alterada = modelo.semPosicao.begin(); alterada != modelo.semPosicao.end();) {
                const QString linhaId = alterada->first;
                if (!linhaId.startsWith(tabela + u'|') || modelo.pendentes.count(linhaId)) {
                    ++alterada;
                    continue;
                }
                const QString chave = linhaId.mid(tabela.size() + 1);
                const auto daEmpresa = empresa[tabela].find(chave);
                const std::map<QString, QString> &enviados = modelo.enviados[linhaId];
                for (const auto &[coluna, antes] : alterada->second) {
                    const auto enviado = enviados.find(coluna);
                    if (daEmpresa != empresa[tabela].end() && enviado != enviados.end() && enviado->second != antes
                        && daEmpresa->second.value(coluna) != enviado->second)
                        devidas.insert(linhaId + u'|' + coluna);
                }
                modelo.enviados.erase(linhaId);
                alterada = modelo.semPosicao.erase(alterada);
            }
            locais = novas;
        }
        if (avisadas != devidas) {
            const auto lista = [](const std::set<QString> &conjunto) {
                return QStringList(conjunto.begin(), conjunto.end()).join(u", "_s);
            };
            throw Falha{ u"caderno %1: alterações não mantidas avisadas [%2], devidas [%3]"_s.arg(caderno.numero)
                             .arg(lista(avisadas), lista(devidas)) };
        }
        if (limpo && !aoLado && abertas == aberturas) {
            // After a run without failure the notebook holds what the company holds.
            for (const TabelaModelo &tabela : tabelasModelo())
                if (const QString d
                    = diferenca(tabela.nome, lerTabela(servidor->database(), tabela), lerTabela(caderno.banco, tabela),
                                u"caderno %1 após sincronizar"_s.arg(caderno.numero));
                    !d.isEmpty())
                    throw Falha{ d };
        }
    }

    // The sends the company wrote since the last look, in its order: each
    // written once, each applied to the model as the company applied it.
    // `proprio`: the notebook whose run just ended: a send of its held at
    // the company and refused there goes again under the same number with
    // the rows saved since, one send.
    // The sends the company wrote since the last look, in its order; with
    // `ate`, only those before the first of that notebook's.
    void registrarAplicacoes(Caderno *proprio = nullptr, const Caderno *ate = nullptr)
    {
        struct Aplicacao
        {
            qint64 nr, usuario, equipamento, transacao, momento;
        };
        QList<Aplicacao> novas;
        {
            FbTransaction leitura(servidor->database());
            // Applies side by side commit in any order: each is taken once, by its number.
            FbStatement consulta(
                leitura,
                u"SELECT NR, ID_USUARIO, ID_EQUIPAMENTO, ID_SINCRONISMO, NR_MOMENTO FROM TESTE_APLICACAO "
                u"ORDER BY NR"_s);
            consulta.open();
            while (consulta.fetch())
                if (!vistas.count(consulta.getInt64(0)))
                    novas += Aplicacao{ consulta.getInt64(0), consulta.getInt64(1), consulta.getInt64(2),
                                        consulta.getInt64(3), consulta.getInt64(4) };
        }
        for (const Aplicacao &aplicacao : novas) {
            if (ate && aplicacao.equipamento == ate->equipamento)
                break;
            vistas.insert(aplicacao.nr);
            if (!gravadas.insert({ aplicacao.usuario, aplicacao.equipamento, aplicacao.transacao }).second)
                throw Falha{ u"a transação %1 do equipamento %2 foi gravada duas vezes pela empresa"_s
                                 .arg(aplicacao.transacao)
                                 .arg(aplicacao.equipamento) };
            const auto caderno = std::find_if(cadernos.begin(), cadernos.end(),
                                              [&](const auto &c) { return c->equipamento == aplicacao.equipamento; });
            if (caderno == cadernos.end())
                throw Falha{ u"envio gravado de um equipamento fora do passeio: %1"_s.arg(aplicacao.equipamento) };
            const int numero = (*caderno)->numero;
            ++aplicadas;
            const auto retido = retidos.find(numero);
            if (retido != retidos.end() && retido->second.transacao == aplicacao.transacao) {
                // Sent again under its number in this run ("NÃO": refused when
                // it was held): the notebook keeps that number while the reply
                // is lost, or it ended with no other send written.
                const qint64 numeroAtual = proprio == caderno->get() ? proprio->ini.GetCurrentIdSincronismo() : -1;
                const bool reenviado
                    = numeroAtual == aplicacao.transacao
                    || (numeroAtual == 0 && std::none_of(novas.begin(), novas.end(), [&](const Aplicacao &outra) {
                            return outra.equipamento == aplicacao.equipamento && outra.transacao != aplicacao.transacao;
                        }));
                Envio envio = retido->second;
                if (reenviado) {
                    envio = retido->second.deNovo();
                    const Envio agora = envioAtual(numero);
                    for (const auto &[tabela, linhas] : agora.linhas)
                        for (const auto &[chave, linha] : linhas)
                            envio.linhas[tabela][chave] = linha;
                    for (const auto &[linhaId, marcadas] : agora.marcadas)
                        envio.marcadas[linhaId] = marcadas;
                    modelos[numero].pendentes.clear();
                }
                retidos.erase(retido);
                envio.momento = aplicacao.momento;
                aplicarEnvio(numero, envio);
            } else {
                Envio envio = envioAtual(numero);
                envio.momento = aplicacao.momento;
                aplicarEnvio(numero, envio);
                modelos[numero].pendentes.clear();
            }
        }
    }

    // When the company last served the table to the notebook, on its clock.
    qint64 momentoServido(const Caderno &caderno, const QString &tabela)
    {
        FbTransaction leitura(servidor->database());
        FbStatement servida(leitura,
                            u"SELECT FIRST 1 NR_MOMENTO FROM SERVIDOR_TABELA_SERVIDA WHERE (ID_USUARIO = :U OR "
                            u"ID_USUARIO IS NULL) AND ID_EQUIPAMENTO = :E AND DS_TABELA = :T ORDER BY ID_USUARIO "
                            u"NULLS LAST"_s);
        servida.setInt64(u"U", caderno.idUsuario);
        servida.setInt64(u"E", caderno.equipamento);
        servida.setString(u"T", tabela);
        servida.open();
        if (!servida.fetch())
            throw Falha{ u"caderno %1: recebeu %2 sem que a empresa o registrasse"_s.arg(caderno.numero).arg(tabela) };
        return servida.getInt64(0);
    }

    // The company equals the model.
    void conferirEmpresa(const QString &quando)
    {
        // Read again when a send was written meanwhile (one whose reply was lost ends on its own).
        std::map<QString, Linhas> daEmpresa;
        for (size_t vistasAntes = 0;;) {
            registrarAplicacoes();
            vistasAntes = vistas.size();
            for (const TabelaModelo &tabela : tabelasModelo())
                daEmpresa[tabela.nome] = lerTabela(servidor->database(), tabela);
            registrarAplicacoes();
            if (vistas.size() == vistasAntes)
                break;
        }
        for (const TabelaModelo &tabela : tabelasModelo())
            if (const QString d
                = diferenca(tabela.nome, empresa[tabela.nome], daEmpresa[tabela.nome], u"empresa após o "_s + quando);
                !d.isEmpty())
                throw Falha{ d };
    }

    bool emRetido(int caderno, const QString &tabela, const QString &chave) const
    {
        const auto retido = retidos.find(caderno);
        if (retido == retidos.end())
            return false;
        const auto linhas = retido->second.linhas.find(tabela);
        return linhas != retido->second.linhas.end() && linhas->second.count(chave);
    }

    void renovarChave(int caderno, const QString &tabela, const QString &velha, const QString &nova)
    {
        CadernoModelo &modelo = modelos[caderno];
        if (!modelo.criadas.count(id(tabela, velha)))
            throw Falha{ u"caderno %1: a linha %2 de %3, que ele não criou, recebeu a chave %4"_s.arg(caderno).arg(
                velha, tabela, nova) };
        // The send that took the key first may have been let go by this
        // run's request (held at the company): written before this one's.
        if (!empresa[tabela].count(velha))
            registrarAplicacoes(nullptr, cadernos[caderno].get());
        if (!empresa[tabela].count(velha))
            throw Falha{
                u"caderno %1: a linha %2 de %3 recebeu a chave %4 sem que outro a tivesse enviado"_s.arg(caderno).arg(
                    velha, tabela, nova)
            };
        const auto renomear = [&](auto &conjunto, const QString &de, const QString &para) {
            if (conjunto.erase(de))
                conjunto.insert(para);
        };
        for (const TabelaModelo &t : tabelasModelo()) {
            Linhas &linhas = linhasDe(caderno, t.nome);
            Linhas novas;
            for (auto [chave, linha] : linhas) {
                const QString antiga = chave;
                // Only the rows waiting to be sent follow the new key: one
                // received keeps its link, which names the company's row
                // (another device's) of the old key.
                const bool esperando = modelo.pendentes.count(id(t.nome, antiga)) || emRetido(caderno, t.nome, antiga);
                const auto renovar = [&](Linha &l) {
                    bool mudou = false;
                    if (t.nome == tabela && antiga == velha) {
                        l.insert(t.chave.first(), nova);
                        mudou = true;
                    }
                    for (const Ligacao &ligacao : t.ligacoes)
                        if (esperando && ligacao.pai == tabela && l.value(ligacao.coluna) == velha) {
                            l.insert(ligacao.coluna, nova);
                            mudou = true;
                        }
                    return mudou;
                };
                const bool mudou = renovar(linha);
                const QString nomeNovo = chaveDe(t, linha);
                if (mudou) {
                    // The copy in a send taken and held goes with it, its
                    // own values kept.
                    if (const auto retido = retidos.find(caderno); retido != retidos.end()) {
                        auto &doRetido = retido->second.linhas[t.nome];
                        if (auto linhaRetida = doRetido.extract(antiga); !linhaRetida.empty()) {
                            linhaRetida.key() = nomeNovo;
                            renovar(linhaRetida.mapped());
                            doRetido.insert(std::move(linhaRetida));
                        }
                    }
                    renomear(modelo.pendentes, id(t.nome, antiga), id(t.nome, nomeNovo));
                    renomear(modelo.criadas, id(t.nome, antiga), id(t.nome, nomeNovo));
                    auto marcadas = modelo.marcadas.extract(id(t.nome, antiga));
                    if (!marcadas.empty()) {
                        marcadas.key() = id(t.nome, nomeNovo);
                        modelo.marcadas.insert(std::move(marcadas));
                    }
                    // A row whose link changed goes again.
                    modelo.pendentes.insert(id(t.nome, nomeNovo));
                }
                novas[nomeNovo] = linha;
            }
            linhas = novas;
        }
    }

    // What a run of the notebook sends now: every row saved there since the
    // last send the company applied.
    Envio envioAtual(int caderno)
    {
        CadernoModelo &modelo = modelos[caderno];
        Envio envio;
        for (const TabelaModelo &tabela : tabelasModelo())
            for (const auto &[chave, linha] : linhasDe(caderno, tabela.nome))
                if (const QString linhaId = id(tabela.nome, chave); modelo.pendentes.count(linhaId)) {
                    envio.linhas[tabela.nome][chave] = linha;
                    if (modelo.marcadas.count(linhaId))
                        envio.marcadas[linhaId] = modelo.marcadas[linhaId];
                }
        return envio;
    }

    // A send the stand-in applied.
    void aplicarEnvio(int caderno, const Envio &envio)
    {
        CadernoModelo &modelo = modelos[caderno];
        for (const TabelaModelo &tabela : tabelasModelo()) {
            Linhas &daEmpresa = empresa[tabela.nome];
            const auto enviadas = envio.linhas.find(tabela.nome);
            if (enviadas == envio.linhas.end())
                continue;
            for (const auto &[chave, linha] : enviadas->second) {
                const QString linhaId = id(tabela.nome, chave);
                // The columns without a place in the mask changed here go with their values sent.
                if (const auto alteradasAqui = modelo.semPosicao.find(linhaId);
                    alteradasAqui != modelo.semPosicao.end())
                    for (const auto &[coluna, antes] : alteradasAqui->second)
                        modelo.enviados[linhaId][coluna] = linha.value(coluna);
                const auto existente = daEmpresa.find(chave);
                if (existente == daEmpresa.end()) {
                    daEmpresa[chave] = linha;
                    origem[linhaId] = caderno;
                    continue;
                }
                if (modelo.criadas.count(linhaId) && origem.count(linhaId) && origem[linhaId] != caderno)
                    throw Falha{ u"caderno %1: a linha %2 de %3 que ele criou tem a chave de uma linha do caderno "
                                 u"%4, e o envio foi aceito sem nova chave"_s.arg(caderno)
                                     .arg(chave, tabela.nome)
                                     .arg(origem[linhaId]) };
                const auto marcadasDaLinha = envio.marcadas.find(linhaId);
                const std::set<QString> nenhuma;
                const std::set<QString> &marcadas
                    = marcadasDaLinha == envio.marcadas.end() ? nenhuma : marcadasDaLinha->second;
                const bool comMascara = !CamposAlterados::CamposRastreados(tabela.nome).isEmpty();
                const auto servidaEm = servida.find({ caderno, tabela.nome });
                for (auto coluna = linha.begin(); coluna != linha.end(); ++coluna) {
                    if (mascarada(tabela.nome, coluna.key())) {
                        if (marcadas.count(coluna.key()))
                            existente->second.insert(coluna.key(), coluna.value());
                        continue;
                    }
                    if (!comMascara) {
                        existente->second.insert(coluna.key(), coluna.value());
                        continue;
                    }
                    // A column without a place in the mask: this notebook's
                    // copy, when another changed it after this one last
                    // received the table, leaves the company's value.
                    const QString onde = linhaId + u'|' + coluna.key();
                    const auto alterada = alteradas.find(onde);
                    if (alterada != alteradas.end() && alterada->second.first != caderno
                        && (servidaEm == servida.end() || alterada->second.second > servidaEm->second))
                        continue;
                    if (existente->second.value(coluna.key()) == coluna.value())
                        continue;
                    existente->second.insert(coluna.key(), coluna.value());
                    alteradas[onde] = { caderno, envio.momento };
                }
            }
        }
    }

    std::optional<QString> conferir()
    {
        for (const TabelaModelo &tabela : tabelasModelo()) {
            const Linhas daEmpresa = lerTabela(servidor->database(), tabela);
            if (const QString d = diferenca(tabela.nome, empresa[tabela.nome], daEmpresa, u"empresa"_s); !d.isEmpty())
                return d;
            for (auto &caderno : cadernos) {
                const Linhas doCaderno = lerTabela(caderno->banco, tabela);
                if (const QString d
                    = diferenca(tabela.nome, daEmpresa, doCaderno, u"caderno %1"_s.arg(caderno->numero));
                    !d.isEmpty())
                    return d;
            }
        }
        for (auto &caderno : cadernos) {
            if (caderno->ini.GetCurrentIdSincronismo() != 0)
                return u"caderno %1: um envio ficou sem confirmação"_s.arg(caderno->numero);
            for (const TabelaModelo &tabela : tabelasModelo()) {
                FbTransaction leitura(caderno->banco);
                const qint64 esperando
                    = queryValue(leitura, u"SELECT COUNT(*) FROM %1 WHERE ID_SINCRONISMO = -1"_s.arg(tabela.nome))
                          .toLongLong();
                if (esperando != 0)
                    return u"caderno %1: %2 linhas de %3 esperando envio"_s.arg(caderno->numero)
                        .arg(esperando)
                        .arg(tabela.nome);
            }
        }
        return std::nullopt;
    }
};

// A failure without its keys, values and notebooks: the same fault met again.
QString tipoDeFalha(const QString &falha)
{
    static const QRegularExpression variavel(u"\"[^\"]*\"|-?\\d+"_s);
    return QString(falha).remove(variavel);
}

// A failing list made shorter, while it still fails the same way: the
// shortest failing prefix first (halving), then chunks dropped, then single
// steps, within a time budget (TAVIMOR_ALEATORIO_REDUCAO_S, 120 s unless set).
QList<Passo> reduzir(QList<Passo> passos, QString &falha)
{
    const QString tipo = tipoDeFalha(falha);
    QElapsedTimer relogio;
    relogio.start();
    const qint64 limite = qint64(qEnvironmentVariableIntValue("TAVIMOR_ALEATORIO_REDUCAO_S")) * 1000;
    const auto noPrazo = [&] { return relogio.elapsed() < (limite > 0 ? limite : 120000); };
    const auto falhaIgual = [&](const QList<Passo> &candidata) {
        Rodada rodada;
        const std::optional<QString> f = rodada.executar(candidata);
        if (!f || tipoDeFalha(*f) != tipo)
            return false;
        falha = *f;
        return true;
    };
    qsizetype minimo = 0, maximo = passos.size();
    while (minimo + 1 < maximo && noPrazo()) {
        const qsizetype meio = (minimo + maximo) / 2;
        if (falhaIgual(passos.first(meio)))
            maximo = meio;
        else
            minimo = meio;
    }
    passos = passos.first(maximo);
    for (qsizetype tamanho = passos.size() / 2; tamanho >= 1 && noPrazo(); tamanho /= 2) {
        for (qsizetype inicio = 0; inicio + tamanho <= passos.size() && noPrazo();) {
            QList<Passo> menor = passos;
            menor.remove(inicio, tamanho);
            if (falhaIgual(menor))
                passos = menor;
            else
                inicio += tamanho;
        }
    }
    return passos;
}

// Runs the steps; on a failure prints the seed and the reduced steps, and
// returns the failure.
std::optional<QString> verificar(quint32 semente, const QList<Passo> &passos)
{
    std::optional<QString> falha;
    {
        Rodada rodada;
        falha = rodada.executar(passos);
    }
    if (!falha)
        return std::nullopt;
    qWarning().noquote() << u"Semente %1, %2 passos: %3 (reduzindo...)"_s.arg(semente).arg(passos.size()).arg(*falha);
    QString reduzida = *falha;
    const QList<Passo> menores = reduzir(passos, reduzida);
    QStringList linhas{ u"Semente %1, %2 passos: %3"_s.arg(semente).arg(passos.size()).arg(*falha),
                        u"Passos reduzidos (%1), que falham com: %2"_s.arg(menores.size()).arg(reduzida) };
    for (const Passo &passo : menores)
        linhas += u"    "_s + textoPasso(passo);
    qWarning().noquote() << linhas.join(u'\n');
    return *falha;
}

int numeroDoAmbiente(const char *nome, int padrao)
{
    bool ok = false;
    const int valor = qEnvironmentVariableIntValue(nome, &ok);
    return ok && valor > 0 ? valor : padrao;
}

} // namespace

class tst_SincronismoAleatorio : public QObject
{
    Q_OBJECT
private slots:
    void passosAleatorios_data();
    void passosAleatorios();
    void passosGuardados_data();
    void passosGuardados();

private:
    InstalacaoPropria m_instalacao; // the card codes' key of this run alone
};

void tst_SincronismoAleatorio::passosAleatorios_data()
{
    QTest::addColumn<quint32>("semente");
    QTest::addColumn<int>("passos");
    const bool longo = qEnvironmentVariableIsSet("TAVIMOR_ALEATORIO_SEMENTES");
    const int sementes = numeroDoAmbiente("TAVIMOR_ALEATORIO_SEMENTES", 3);
    const int passos = numeroDoAmbiente("TAVIMOR_ALEATORIO_PASSOS", longo ? 500 : 30);
    const int primeira = numeroDoAmbiente("TAVIMOR_ALEATORIO_PRIMEIRA", 1);
    for (int semente = primeira; semente < primeira + sementes; ++semente)
        QTest::addRow("semente %d", semente) << quint32(semente) << passos;
}

// The quick mode: a few fixed seeds of a few dozen steps.
void tst_SincronismoAleatorio::passosAleatorios()
{
    QFETCH(quint32, semente);
    QFETCH(int, passos);
    QElapsedTimer relogio;
    relogio.start();
    const std::optional<QString> falha = verificar(semente, gerarPassos(semente, passos));
    qInfo("semente %u: %d passos em %lld ms", semente, passos, relogio.elapsed());
    QVERIFY2(!falha, qPrintable(falha.value_or(QString())));
}

Q_DECLARE_METATYPE(QList<Passo>)

void tst_SincronismoAleatorio::passosGuardados_data()
{
    QTest::addColumn<QList<Passo>>("passos");
    QTest::addColumn<QString>("pendencia"); // a fault known and being mended elsewhere
    // Notebook 2's send meets two clashes: both re-keyed in one run, so the
    // others' last runs receive its rows.
    QTest::newRow("two collisions of one notebook with two others") << QList<Passo>{
        { Acao::ChavesIguais, 2, 0, 2124184340u },
        { Acao::ChavesIguais, 2, 1, 1815381917u },
    } << QString();
    // A new address sent, received back and edited again: its mask came
    // back cleared, so the edit goes (a stand-in serving the flags it was
    // sent made the edit change no flag, and it stayed on the notebook).
    QTest::newRow("an address received back and edited again") << QList<Passo>{
        { Acao::ChavesIguais, 2, 0, 1496389407u },
        { Acao::Sincronizar, 2, 0, 4150078434u },
        { Acao::Editar, 2, 1, 2404582530u },
    } << QString();
    // A contact's status changed alone: a row changed only in a column the
    // mask has no place for waits to be sent all the same.
    QTest::newRow("a contact's status changed alone") << QList<Passo>{
        { Acao::Editar, 2, 0, 3140519145u },
    } << QString();
    // A colleague's change of a column without a place in the mask (a
    // contact's status, a customer's CPF) sent, then another notebook's copy
    // of it, one run behind, sent with its edit of the same row: the
    // colleague's change stays.
    QTest::newRow("a contact's status against a stale copy") << QList<Passo>{
        { Acao::CopiaVelha, 2, 0, 3140519145u },
    } << QString();
    QTest::newRow("a customer's CPF against a stale copy") << QList<Passo>{
        { Acao::CopiaVelha, 0, 2, 3969489842u },
    } << QString();
    // A customer edited, then its unsent changes cancelled: the next run
    // brings the company's row back, though nothing moved its date.
    QTest::newRow("a customer's changes cancelled") << QList<Passo>{
        { Acao::Editar, 0, 1, 1004u },
        { Acao::Cancelar, 0, 1, 1001u },
    } << QString();
    // A send refused for a key another notebook sent first, its reply lost,
    // then the changes of one of its customers cancelled and the customer
    // edited again: made again under its number, the send carries the
    // customer with the new edit's mask alone (a cancelled change stays out).
    QTest::newRow("a customer's changes cancelled while its send is refused") << QList<Passo>{
        { Acao::ChavesIguais, 1, 0, 1136738018u },
        { Acao::Editar, 0, 2, 529050436u },
        { Acao::SincronizarComFalha, 1, 0, 1078077189u },
        { Acao::RespostaPerdida, 0, 2, 3282383640u },
        { Acao::Cancelar, 0, 1, 2181249904u },
        { Acao::CopiaVelha, 2, 0, 2328465910u },
    } << QString();
    // A send taken by the company, its apply held, its reply lost: the next
    // run asks about it while it is held, must learn it was written, and
    // sends nothing of it again (a "NÃO" then made the company write it twice).
    QTest::newRow("a reply lost while the send waits for its apply") << QList<Passo>{
        { Acao::Incluir, 2, 1, 4144512734u },
        { Acao::RespostaPerdida, 2, 0, 2437793497u },
        { Acao::SincronizarComFalha, 2, 0, 1881052535u },
    } << QString();
    // Two notebooks change the same column without a place in the mask; the
    // later one's run gets the other's value back and must tell its user
    // (a customer's CNPJ, an address's state registration, its latitude).
    QTest::newRow("a CNPJ changed on two notebooks") << QList<Passo>{
        { Acao::MesmaColuna, 0, 1, 11u },
        { Acao::Sincronizar, 0, 1, 12u },
    } << QString();
    QTest::newRow("a state registration changed on two notebooks") << QList<Passo>{
        { Acao::MesmaColuna, 1, 0, 51u },
        { Acao::Sincronizar, 1, 0, 52u },
    } << QString();
    QTest::newRow("a latitude changed on two notebooks") << QList<Passo>{
        { Acao::MesmaColuna, 2, 1, 61u },
        { Acao::Sincronizar, 2, 1, 62u },
    } << QString();
}

// Walks that once failed, replayed.
void tst_SincronismoAleatorio::passosGuardados()
{
    QFETCH(QList<Passo>, passos);
    QFETCH(QString, pendencia);
    Rodada rodada;
    const std::optional<QString> falha = rodada.executar(passos);
    if (!pendencia.isEmpty())
        QEXPECT_FAIL("", qPrintable(pendencia), Continue);
    QVERIFY2(!falha, qPrintable(falha.value_or(QString())));
}

QTEST_GUILESS_MAIN(tst_SincronismoAleatorio)
#include "tst_sincronismoaleatorio.moc"
