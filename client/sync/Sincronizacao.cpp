#include "client/sync/Sincronizacao.h"

#include "client/shell/ClientesNaoEnviados.h"
#include "client/shell/EquipamentoSincronizado.h"
#include "client/shell/LinhasOrfas.h"
#include "client/shell/MenuServicos.h"
#include "client/sync/AlteracoesNaoMantidas.h"
#include "client/sync/CartaoBNDESCodigo.h"
#include "client/sync/GravacaoLinhas.h"
#include "client/sync/RecusaEnvio.h"
#include "client/sync/TextosSincronismo.h"
#include "platform/Exception.h"
#include "platform/ForeignException.h"
#include "platform/core/Clock.h"
#include "platform/core/OffThread.h"
#include "platform/data/FbAttachment.h"
#include "platform/data/FbMetadata.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/Numeric.h"
#include "platform/data/SqlIdentifier.h"
#include "platform/middleware/NetworkText.h"
#include "qn/utils/QNIdGenerator.h"
#include "schema/EscritaSincronizada.h"
#include "schema/EstadoSincronismo.h"

#include <QDebug>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>

#include <limits>

using namespace Qt::StringLiterals;

namespace {
using textossincronismo::CR;
using textossincronismo::Suporte;

// `texto` in place of `erro`, keeping its technical text.
[[noreturn]] void relancar(const std::exception &erro, const QString &texto)
{
    if (const auto *servidor = dynamic_cast<const MiddlewareError *>(&erro))
        throw MiddlewareError(texto, servidor->detail());
    throw Exception(texto);
}

// The most time between two turns of the window's events while a table's
// rows are written.
constexpr int IntervaloMensagensMs = 50;

// The text of a key, to compare rows of one table.
QString textoChave(const QVariantList &valores)
{
    QStringList partes;
    for (const QVariant &valor : valores)
        partes += valor.metaType() == QMetaType::fromType<Numeric>() ? valor.value<Numeric>().toString()
                                                                     : valor.toString();
    return partes.join(u'\x1f');
}
} // namespace

TSincronizacao::TSincronizacao(FbAttachment &conexao, TdmAtualizacaoDadosDM &dm, TSincronismoIni &ini,
                               qint64 idEquipamento, QString versao)
    : m_conexao(conexao)
    , m_transacao(conexao)
    , m_dm(dm)
    , m_ini(ini)
    , m_idEquipamento(idEquipamento)
    , m_versao(std::move(versao))
{
    m_dm.setIdEquipamento(idEquipamento);
}

void TSincronizacao::passo(TPassoSincronizacao::Etapa etapa, const QString &tabela, int posicao, int total)
{
    if (m_progresso)
        m_progresso->Passo(TPassoSincronizacao{ etapa, tabela, posicao, total });
}

void TSincronizacao::aguardar(const std::function<void()> &trabalho)
{
    if (m_progresso)
        m_progresso->Aguardar(trabalho);
    else
        trabalho();
}

void TSincronizacao::processar()
{
    if (m_progresso)
        m_progresso->ProcessarMensagens();
}

void TSincronizacao::entreLinhas()
{
    // A piece of the transfer holds thousands of rows: the window takes its
    // events between them, not only between the pieces.
    if (m_progresso && m_mensagens.hasExpired(IntervaloMensagensMs)) {
        m_progresso->MensagensEntreLinhas();
        m_mensagens.restart();
    }
}

TSincronizacao::PausaGravacao TSincronizacao::PausarGravacao()
{
    if (m_gravacao)
        runOffThread([gravacao = m_gravacao] { gravacao->Pausar(); });
    return PausaGravacao(m_gravacao);
}

TSincronizacao::PausaGravacao::~PausaGravacao()
{
    if (m_gravacao)
        m_gravacao->Retomar();
}

// ---------------------------------------------------------------- send

void TSincronizacao::EnviarDados()
{
    using enum TPassoSincronizacao::Etapa;
    const int maximo = int(m_ordem.size()) + 1;
    m_enviouDados = false;
    passo(EnvioIniciado, {}, 0, maximo);
    try {
        m_dm.LimparDadosTemporarios();
        qint64 id = m_ini.GetCurrentIdSincronismo();
        passo(VerificandoTransacao);
        if (id != 0) {
            if (m_dm.VerificarTransacao(m_idEquipamento, id) == u"OK") {
                // The earlier send reached the server though its reply was lost.
                ApagarCodigosEnviados(id);
                m_transacao.commitRetaining();
                id = m_ini.GetNewIdSincronismo(Clock::now().time());
            }
        } else {
            id = m_ini.GetNewIdSincronismo(Clock::now().time());
        }
        // A key another device sent first gets a new one here, and the send
        // goes again, while the server refuses another: each row at most
        // once. The user is told once which records got a new key.
        QString finalizada;
        QSet<std::pair<QString, qint64>> renovadas; // the keys given in this send
        QStringList registros, detalhes;
        const auto avisarRenovadas = [&] {
            if (registros.isEmpty())
                return;
            m_dm.Avisar(
                registros.size() == 1
                    ? u"O registro %1 tinha o mesmo código interno de um registro que outro equipamento "
                      u"enviou antes: ele recebeu um novo código e será enviado novamente."_s.arg(registros.first())
                    : u"Os registros abaixo tinham o mesmo código interno de registros que outro equipamento "
                      u"enviou antes: eles receberam um novo código e serão enviados novamente.\n- "_s
                        + registros.join(u"\n- "_s),
                detalhes.join(u'\n'));
            registros.clear();
        };
        try {
            while (finalizada.isEmpty()) {
                try {
                    finalizada = EnviarTransacao(id, maximo);
                } catch (const TChaveRecusada &recusa) {
                    // The record as the user knows it; table, keys and the server's words under "Detalhes".
                    const TSyncronismTable tabela = LocalizarTabelaSincronismo(m_tabelas, recusa.tabela);
                    const QString descrito = DescreverRegistro(m_transacao, tabela, recusa.chave);
                    const QString registro = (descrito.isEmpty() ? QString() : descrito + u' ') + u'('
                        + (tabela.DisplayLabel.isEmpty() ? recusa.tabela : tabela.DisplayLabel) + u')';
                    const QString detalhe = u"Tabela %1, chave %2. Resposta do servidor: %3"_s.arg(recusa.tabela)
                                                .arg(recusa.chave)
                                                .arg(recusa.message());
                    if (renovadas.contains({ recusa.tabela, recusa.chave }))
                        throw MiddlewareError(
                            u"Ocorreu um erro ao finalizar a transação: o registro %1 tem o mesmo "
                            u"código interno de um registro que outro equipamento enviou antes. "
                            u"Sincronize novamente para que ele receba um novo código."_s.arg(registro)
                                + CR + Suporte,
                            detalhe);
                    const qint64 nova = RenovarChave(recusa.tabela, recusa.chave, id);
                    m_transacao.commitRetaining();
                    renovadas.insert({ recusa.tabela, nova });
                    registros += registro;
                    detalhes += detalhe + u"\nNova chave: %1."_s.arg(nova);
                } catch (const TLinhaRecusada &recusa) {
                    const TSyncronismTable tabela = LocalizarTabelaSincronismo(m_tabelas, recusa.tabela);
                    const QString registro = tabela.TableName.isEmpty()
                        ? QString()
                        : DescreverRecusaEnvio(m_transacao, tabela, recusa.chave, id);
                    throw Exception(recusa.message() + (registro.isEmpty() ? QString() : CR + registro) + CR + Suporte);
                }
            }
        } catch (...) {
            avisarRenovadas();
            throw;
        }
        avisarRenovadas();
        if (finalizada == u"OK") {
            ApagarCodigosEnviados(id);
            m_transacao.commitRetaining();
            m_ini.FinishCurrentSincronismo();
            passo(EnvioConcluido, {}, maximo, maximo);
            if (m_enviouDados && m_progresso) {
                m_progresso->AtualizarResumoEnvio();
                m_progresso->Pausa(2000);
            }
        }
    } catch (...) {
        if (m_transacao.isActive())
            m_transacao.rollbackRetaining();
        passo(EnvioInterrompido);
        throw;
    }
}

QString TSincronizacao::EnviarTransacao(qint64 idSincronismo, int maximo)
{
    using enum TPassoSincronizacao::Etapa;
    passo(IniciandoTransacao);
    m_dm.IniciarTransacao(m_idEquipamento, idSincronismo, m_versao);
    for (const QString &nome : m_ordem) {
        const TSyncronismTable tabela = LocalizarTabelaSincronismo(m_tabelas, nome);
        if (!tabela.ColumnSyncronism.isEmpty()) {
            MarcarPendentes(tabela, idSincronismo);
            m_transacao.commitRetaining();
        }
    }
    int posicao = 0;
    for (const QString &nome : m_ordem) {
        const TSyncronismTable tabela = LocalizarTabelaSincronismo(m_tabelas, nome);
        if (!tabela.ColumnSyncronism.isEmpty())
            EnviarTabela(tabela, idSincronismo);
        passo(TabelaEnviada, tabela.DisplayLabel, ++posicao, maximo);
    }
    passo(FinalizandoTransacao);
    return m_dm.FinalizarTransacao(m_idEquipamento, idSincronismo);
}

namespace {

// Links to a table by a column of another name, beside those named as its key.
struct LigacaoRenomeada
{
    const char16_t *tabela;
    const char16_t *coluna;
    const char16_t *pai;
};
constexpr LigacaoRenomeada LigacoesRenomeadas[] = {
    { u"PEDIDO", u"ID_ENDERECO_LOCAL_ENTREGA", u"ENDERECO" },
    { u"ASSISTENCIA", u"ID_ENDERECO_ENTREGA", u"ENDERECO" },
};

} // namespace

qint64 TSincronizacao::RenovarChave(const QString &tabela, qint64 chave, qint64 idSincronismo)
{
    const QStringList chaves = chavePrimaria(tabela);
    const QString colunaSincronismo = LocalizarTabelaSincronismo(m_tabelas, tabela).ColumnSyncronism;
    if (chaves.size() != 1 || chave >= 0 || colunaSincronismo.isEmpty())
        throw Exception(
            u"O servidor recusou a chave %1 da tabela %2, que não pode ser renovada."_s.arg(chave).arg(tabela));
    const QString coluna = chaves.first();
    // Only a row made here and waiting in this send gets a new key.
    const QString pendente = u" IN (-1, 1, :ID)"_s;
    const auto nova = static_cast<qint64>(TQNIdGenerator({}, TQNIdGenerator::OnDatabase(m_transacao)).GerarNovoId());
    FbStatement linha(m_transacao,
                      u"UPDATE "_s + quotedIdentifier(tabela) + u" SET "_s + quotedIdentifier(coluna)
                          + u" = :NOVA WHERE "_s + quotedIdentifier(coluna) + u" = :ANTIGA AND "_s
                          + quotedIdentifier(colunaSincronismo) + pendente);
    linha.setInt64(u"NOVA", nova);
    linha.setInt64(u"ANTIGA", chave);
    linha.setInt64(u"ID", idSincronismo);
    linha.execute();
    if (linha.rowsAffected() != 1)
        throw Exception(u"O servidor recusou a chave %1 da tabela %2, que não pertence a um registro à espera de "
                        u"envio."_s.arg(chave)
                            .arg(tabela));
    // The card's code is sealed with the order's key: sealed again under the new one.
    if (tabela == u"PEDIDO")
        TCodigoSegurancaCartao(m_transacao).Mover(chave, nova);

    // Every local link to the row: the columns of the key's name and those
    // linking to the table under another name. Rows received from the
    // company keep theirs (they name the company's row of that key); the
    // rows waiting go with the new key in this send.
    FbMetadata metadados(m_transacao);
    for (const QString &outra : metadados.tableNames()) {
        if (outra == tabela)
            continue;
        QStringList ligacoes;
        for (const LigacaoRenomeada &ligacao : LigacoesRenomeadas)
            if (outra == QStringView(ligacao.tabela) && tabela == QStringView(ligacao.pai))
                ligacoes += QString::fromUtf16(ligacao.coluna);
        const QString sincronismo = LocalizarTabelaSincronismo(m_tabelas, outra).ColumnSyncronism;
        bool temSincronismo = false;
        QStringList colunas;
        for (const FbFieldInfo &campo : metadados.fields(outra)) {
            // A column narrower than a key (older tables) holds none of ours.
            const QString tipo = campo.type.name();
            const bool largura = tipo == u"NUMERIC(18)" || tipo == u"BIGINT";
            if (largura && (campo.name == coluna || ligacoes.contains(campo.name)))
                colunas += campo.name;
            temSincronismo = temSincronismo || (!sincronismo.isEmpty() && campo.name == sincronismo);
        }
        for (const QString &ligada : std::as_const(colunas)) {
            FbStatement filhas(
                m_transacao,
                u"UPDATE "_s + quotedIdentifier(outra) + u" SET "_s + quotedIdentifier(ligada) + u" = :NOVA WHERE "_s
                    + quotedIdentifier(ligada) + u" = :ANTIGA"_s
                    + (temSincronismo ? u" AND "_s + quotedIdentifier(sincronismo) + pendente : QString()));
            filhas.setInt64(u"NOVA", nova);
            filhas.setInt64(u"ANTIGA", chave);
            if (temSincronismo)
                filhas.setInt64(u"ID", idSincronismo);
            filhas.execute();
        }
    }
    return nova;
}

// The server has what the send carried: the card's security codes go, the
// customers made here leave the record of those not sent, and the columns
// changed here keep the values sent.
void TSincronizacao::ApagarCodigosEnviados(qint64 idSincronismo)
{
    ClientesNaoEnviados::EnvioConfirmado(m_transacao, idSincronismo);
    AlteracoesNaoMantidas::EnvioConfirmado(m_transacao, idSincronismo);
    EscritaSincronizada::TEscritaSincronizada apagar(m_transacao,
                                                     u"UPDATE PEDIDO SET CD_SEGURANCA_CARTAOBNDES = NULL WHERE "_s
                                                     u"ID_SINCRONISMO = :ID AND CD_SEGURANCA_CARTAOBNDES IS NOT NULL"_s,
                                                     EscritaSincronizada::TMarcador::EnvioConcluido);
    apagar.setInt64(u"ID", idSincronismo);
    apagar.execute();
    TCodigoSegurancaCartao(m_transacao).ApagarEnviados(idSincronismo);
}

void TSincronizacao::MarcarPendentes(const TSyncronismTable &tabela, qint64 idSincronismo)
{
    const QString coluna = quotedIdentifier(tabela.ColumnSyncronism);
    FbStatement marcar(m_transacao,
                       u"UPDATE "_s + quotedIdentifier(tabela.TableName) + u" SET "_s + coluna
                           + u" = :PARAMETRO WHERE "_s + EstadoSincronismo::SqlAguardando(coluna));
    marcar.setInt64(u"PARAMETRO", idSincronismo);
    marcar.execute();
}

void TSincronizacao::EnviarTabela(const TSyncronismTable &tabela, qint64 idSincronismo)
{
    // What the user reads after the company's refusal: the values the
    // company does not hold, else the row its answer names (by its key),
    // else the rows that were being sent.
    const auto descreverRecusa = [&](const QHash<QString, QVariant> &chave) {
        const QString valores = DescreverValoresForaDoLimite(m_transacao, tabela, idSincronismo);
        return valores.isEmpty() ? DescreverRecusaEnvio(m_transacao, tabela, chave, idSincronismo) : valores;
    };
    try {
        FbStatement consulta(m_transacao,
                             u"SELECT * FROM "_s + quotedIdentifier(tabela.TableName) + u" WHERE "_s
                                 + quotedIdentifier(tabela.ColumnSyncronism) + u" = :PARAMETRO"_s);
        consulta.setInt64(u"PARAMETRO", idSincronismo);
        consulta.open();
        if (!consulta.fetch())
            return;
        m_enviouDados = true;
        QByteArray dataset;
        {
            Wire::DataSetWriter escritor(&dataset);
            QList<Wire::Column> colunas;
            for (int i = 0; i < consulta.columnCount(); ++i)
                colunas += Wire::Column{ consulta.column(i).name, Wire::columnType(consulta.column(i)) };
            escritor.begin(colunas);
            // An order's card code travels in its row, read from the encrypted store.
            const bool pedido = tabela.TableName.compare(u"PEDIDO", Qt::CaseInsensitive) == 0;
            const int colunaCodigo = pedido ? consulta.columnIndex(u"CD_SEGURANCA_CARTAOBNDES") : -1;
            const int colunaPedido = pedido ? consulta.columnIndex(u"ID_PEDIDO") : -1;
            TCodigoSegurancaCartao codigos(m_transacao);
            do {
                QVariantList valores = consulta.values();
                if (colunaCodigo >= 0 && colunaPedido >= 0) {
                    if (const auto codigo = codigos.Ler(consulta.getInt64(colunaPedido)))
                        valores[colunaCodigo] = codigo->toLongLong();
                }
                escritor.addRow(valores);
            } while (consulta.fetch());
            escritor.end();
        }
        consulta.close();
        std::optional<Wire::Params> resposta;
        try {
            resposta = m_dm.EnviarTabela(tabela, dataset, m_idEquipamento);
        } catch (const MiddlewareError &recusa) {
            const QString registros = descreverRecusa({});
            throw MiddlewareError(registros.isEmpty() ? recusa.message() : recusa.message() + CR + registros,
                                  recusa.detail());
        }
        if (!resposta)
            throw Exception(u"Nenhuma resposta foi devolvida pelo servidor durante o envio dos dados da tabela \""_s
                            + tabela.DisplayLabel + u"\". "_s + CR + Suporte);
        const QString texto = resposta->value(u"RESPOSTA").toString();
        if (texto != u"OK") {
            // The refused record, when the answer names it (CHAVE_<column>).
            QHash<QString, QVariant> chave;
            for (const Wire::Param &valor : resposta->list())
                if (valor.name.startsWith(u"CHAVE_"))
                    chave.insert(valor.name.mid(6), valor.value);
            const QString registro = descreverRecusa(chave);
            throw Exception(registro.isEmpty() ? texto : texto + CR + registro);
        }
    } catch (const Exception &erro) {
        relancar(erro,
                 u"Ocorreu um erro ao enviar os dados da tabela "_s + tabela.DisplayLabel + u": "_s + CR
                     + erro.message() + CR + Suporte);
    }
}

qint64 TSincronizacao::ContarPendentes(const TSyncronismTable &tabela)
{
    return ContarPendentesEnvio(m_transacao, tabela.TableName, tabela.ColumnSyncronism,
                                m_ini.GetCurrentIdSincronismo());
}

qint64 TSincronizacao::ContarPendentesResumo(const QString &tabela)
{
    // A summary line counts its records with something to send: a pending
    // row of a child table counts its record once (a child of two parents
    // under the one it hangs off); an e-mail copy request asks for an order
    // already sent, it is no order to send; an order counts only when the
    // order itself waits (its items go with it). Each part gives its record's key, T being
    // the part's own table; a parent is read by its key from the pending row,
    // so only the pending rows are read.
    struct Parte
    {
        const char16_t *tabela;
        const char16_t *chave;
        const char16_t *condicao = nullptr;
    };
    static constexpr const char16_t *DoEndereco
        = u"(SELECT E.ID_PESSOA FROM ENDERECO E WHERE E.ID_ENDERECO = T.ID_ENDERECO)";
    static const QHash<QString, QList<Parte>> partes = {
        { u"CLIENTE"_s,
          { { u"CLIENTE", u"T.ID_PESSOA" },
            { u"ENDERECO", u"T.ID_PESSOA" },
            { u"TELEFONE", DoEndereco, u"T.ID_ENDERECO IS NOT NULL" },
            { u"ENDERECO_EMAIL", DoEndereco, u"T.ID_ENDERECO IS NOT NULL" } } },
        { u"CONTATO"_s,
          { { u"CONTATO", u"T.ID_CONTATO" },
            { u"CLIENTE_CONTATO", u"T.ID_CONTATO" },
            { u"TELEFONE", u"T.ID_CONTATO", u"T.ID_CONTATO IS NOT NULL AND T.ID_ENDERECO IS NULL" },
            { u"ENDERECO_EMAIL", u"T.ID_CONTATO", u"T.ID_CONTATO IS NOT NULL AND T.ID_ENDERECO IS NULL" } } },
        { u"ATENDIMENTO"_s,
          { { u"ATENDIMENTO", u"T.ID_ATENDIMENTO" },
            { u"ATENDIMENTO_MOTIVO_NVENDA", u"T.ID_ATENDIMENTO" },
            { u"OPCAO_RESPOSTA_VALOR", u"T.ID_ATENDIMENTO" },
            { u"ANEXO", u"T.ID_ATENDIMENTO", u"T.ID_ATENDIMENTO IS NOT NULL" } } },
        { u"PEDIDO"_s, { { u"PEDIDO", u"T.ID_PEDIDO" } } },
        { u"ASSISTENCIA"_s,
          { { u"ASSISTENCIA", u"T.ID_ASSISTENCIA" },
            { u"ASSISTENCIA_PRODUTO", u"T.ID_ASSISTENCIA" },
            { u"ASSISTENCIA_DTFABRICACAO",
              u"(SELECT P.ID_ASSISTENCIA FROM ASSISTENCIA_PRODUTO P "
              u"WHERE P.ID_ASSISTENCIA_PRODUTO = T.ID_ASSISTENCIA_PRODUTO)" } } },
        { u"COMPOSICAOCARGA"_s,
          { { u"COMPOSICAOCARGA", u"T.ID_COMPOSICAOCARGA" }, { u"COMPOSICAOCARGAPEDIDO", u"T.ID_COMPOSICAOCARGA" } } },
        { u"MENSAGEM"_s,
          { { u"MENSAGEM", u"T.ID_MENSAGEM" },
            { u"MENSAGEM_DESTINO", u"T.ID_MENSAGEM" },
            { u"ANEXO", u"T.ID_MENSAGEM", u"T.ID_MENSAGEM IS NOT NULL AND T.ID_ATENDIMENTO IS NULL" } } },
    };
    const qint64 id = m_ini.GetCurrentIdSincronismo();
    QStringList chaves;
    for (const Parte &parte : partes.value(tabela)) {
        const TSyncronismTable entrada = LocalizarTabelaSincronismo(m_tabelas, QString::fromUtf16(parte.tabela));
        if (entrada.ColumnSyncronism.isEmpty())
            continue;
        const QString campo = u"T."_s + quotedIdentifier(entrada.ColumnSyncronism);
        QString sql = u"SELECT %1 AS CHAVE FROM %2 T WHERE (%3"_s.arg(QString::fromUtf16(parte.chave),
                                                                      quotedIdentifier(entrada.TableName),
                                                                      EstadoSincronismo::SqlAguardando(campo));
        sql += (id != 0 ? u" OR "_s + campo + u" = :ID"_s : QString()) + u')';
        if (parte.condicao)
            sql += u" AND "_s + QString::fromUtf16(parte.condicao);
        chaves << sql;
    }
    if (chaves.isEmpty())
        return ContarPendentes(LocalizarTabelaSincronismo(m_tabelas, tabela));
    FbStatement consulta(m_transacao, u"SELECT COUNT(*) FROM ("_s + chaves.join(u" UNION "_s) + u')');
    if (id != 0)
        consulta.setInt64(u"ID", id);
    consulta.open();
    consulta.fetch();
    return consulta.getInt64(0);
}

QString TSincronizacao::TotalPedidosPendentes()
{
    const qint64 id = m_ini.GetCurrentIdSincronismo();
    FbStatement consulta(m_transacao,
                         u"SELECT SUM(VL_TOTAL_LIQUIDO) AS TOTAL FROM PEDIDO WHERE "_s
                             + EstadoSincronismo::SqlAguardando(u"ID_SINCRONISMO"_s)
                             + (id != 0 ? u" OR ID_SINCRONISMO = :ID"_s : QString()));
    if (id != 0)
        consulta.setInt64(u"ID", id);
    consulta.open();
    consulta.fetch();
    const double total = consulta.isNull(0) ? 0.0 : consulta.getNumeric(0).toDouble();
    return u" Total R$ "_s + FormatFloat(MoneyFormat, total);
}

QList<TFalhaSincronismo> TSincronizacao::Executar(const Passos &passos)
{
    QList<TFalhaSincronismo> erros;
    const auto falha = [](const std::exception &erro) {
        const auto *servidor = dynamic_cast<const MiddlewareError *>(&erro);
        const TFalhaSincronismo lida{ ForeignException(erro).message(), servidor ? servidor->detail() : QString() };
        if (servidor)
            qWarning().noquote() << u"Sincronismo: %1 (%2)"_s.arg(QString(lida.texto).replace(u'\r', u' '),
                                                                  QString(lida.detalhe).replace(u'\n', u' '));
        return lida;
    };
    m_interromper = false;
    m_recebidas.clear();
    bool conferidas = false;
    try {
        EquipamentoSincronizado::Conferir(m_transacao, m_idEquipamento);
        // A waiting row whose parent is gone would block the send.
        for (const QString &remocao : RemoverLinhasOrfas(m_transacao))
            qInfo().noquote() << remocao;
        const bool rota = m_dm.VerificarRota(m_idEquipamento);
        EnviarDados();
        if (rota)
            ReceberDados();
        conferidas = true;
        AvisarAlteracoesNaoMantidas();
        if (passos.Mensagem)
            passos.Mensagem(u"Sincronismo concluído!"_s, QNMessageDlg::mtInformation);
    } catch (const std::exception &erro) {
        erros += falha(erro);
        // The tables received before the failure are the company's rows all the same.
        if (!conferidas && !m_recebidas.isEmpty()) {
            try {
                AvisarAlteracoesNaoMantidas();
            } catch (const std::exception &erro) {
                erros += falha(erro);
            }
        }
    }
    try {
        if (passos.RecriarLog)
            passos.RecriarLog();
        if (passos.Desconectar)
            passos.Desconectar();
        if (passos.BuscarVersao)
            passos.BuscarVersao();
    } catch (const std::exception &erro) {
        erros += falha(erro);
    }
    m_interromper = false;
    return erros;
}

void TSincronizacao::AvisarAlteracoesNaoMantidas()
{
    const QList<AlteracoesNaoMantidas::TAlteracao> alteracoes
        = AlteracoesNaoMantidas::Conferir(m_transacao, m_recebidas, m_ini.GetCurrentIdSincronismo());
    m_transacao.commitRetaining();
    if (!alteracoes.isEmpty())
        m_dm.Avisar(AlteracoesNaoMantidas::Texto(alteracoes), AlteracoesNaoMantidas::Detalhe(alteracoes));
}

// ---------------------------------------------------------------- receive

void TSincronizacao::abrirAcao(const QString &acao, const std::function<Wire::Params(const QString &)> &parametros,
                               const std::function<void(const QList<Wire::Column> &)> &aoColunas,
                               const std::function<void(const QVariantList &)> &aoLinha,
                               const std::function<void(qint64)> &aoTotal)
{
    for (int tentativa = 0;; ++tentativa) {
        const int sessao = m_dm.Relogins();
        bool linhas = false;
        try {
            const QString sql = m_dm.ObterSqlAcao(acao);
            m_dm.ClienteSocket().openDataSet(
                sql, parametros(sql), aoColunas,
                [&](const QVariantList &linha) {
                    linhas = true;
                    aoLinha(linha);
                },
                aoTotal);
            return;
        } catch (const Exception &) {
            // A new login while the rows were asked for: the SQL went to the
            // session that ended, and is asked for once more.
            if (tentativa > 0 || linhas || m_dm.Relogins() == sessao)
                throw;
        }
    }
}

qint64 TSincronizacao::novoIdTabelaSincronismo()
{
    // The shell's new identifier (milliseconds since midnight), never twice
    // in a run nor a key in use.
    qint64 id = std::max<qint64>(MenuServicos::GenerateNewId(), m_ultimoIdTabela + 1);
    FbStatement existe(m_transacao, u"SELECT COUNT(*) FROM TABELA_SINCRONISMO WHERE ID_TABELASINCRONISMO = :ID"_s);
    for (;; ++id) {
        existe.setInt64(u"ID", id);
        existe.open();
        existe.fetch();
        const bool usado = existe.getInt64(0) > 0;
        existe.close();
        if (!usado)
            break;
    }
    m_ultimoIdTabela = id;
    return id;
}

const QStringList &TSincronizacao::colunasLocais(const QString &tabela)
{
    auto encontrada = m_colunas.find(tabela);
    if (encontrada == m_colunas.end()) {
        QStringList nomes;
        for (const FbFieldInfo &campo : FbMetadata(m_transacao).fields(tabela))
            nomes += campo.name;
        encontrada = m_colunas.insert(tabela, nomes);
    }
    return *encontrada;
}

QStringList TSincronizacao::chavePrimaria(const QString &tabela)
{
    for (const FbConstraintInfo &restricao : FbMetadata(m_transacao).constraints(tabela))
        if (restricao.type == u"PRIMARY KEY")
            return restricao.fields;
    return {};
}

void TSincronizacao::CriarLinhasTabelas(const QStringList &nomes)
{
    FbStatement existe(m_transacao, u"SELECT COUNT(*) FROM TABELA_SINCRONISMO WHERE DS_NOME = :NOME"_s);
    FbStatement incluir(m_transacao,
                        u"INSERT INTO TABELA_SINCRONISMO (ID_TABELASINCRONISMO, DS_NOME) "
                        u"VALUES (:ID_TABELASINCRONISMO, :DS_NOME)"_s);
    for (const QString &nome : nomes) {
        existe.setString(u"NOME", nome);
        existe.open();
        existe.fetch();
        const bool tem = existe.getInt64(0) > 0;
        existe.close();
        if (tem)
            continue;
        incluir.setInt64(u"ID_TABELASINCRONISMO", novoIdTabelaSincronismo());
        incluir.setString(u"DS_NOME", nome);
        incluir.execute();
    }
}

void TSincronizacao::ReceberDados()
{
    using enum TPassoSincronizacao::Etapa;
    QString atual, legenda;
    m_recebidas.clear();
    try {
        struct Listada
        {
            QString nome;
            QDateTime data;
        };
        QList<Listada> listadas;
        int colNome = -1, colData = -1;
        abrirAcao(
            u"Buscar TABELA SINCRONIZACAO"_s,
            [this](const QString &) {
                return Wire::Params{ { u"PID_EQUIPAMENTO"_s, m_idEquipamento } };
            },
            [&](const QList<Wire::Column> &colunas) {
                for (int i = 0; i < colunas.size(); ++i) {
                    if (colunas[i].name == u"DS_NOME")
                        colNome = i;
                    else if (colunas[i].name == u"DT_SINCRONISMO")
                        colData = i;
                }
                if (colNome < 0 || colData < 0)
                    throw Exception(u"A lista de tabelas do servidor não tem DS_NOME e DT_SINCRONISMO."_s);
            },
            [&](const QVariantList &linha) {
                listadas += Listada{ linha[colNome].toString(), linha[colData].toDateTime() };
            },
            {});

        // Each listed table's local row made first, with no date (older than
        // any copy, as a missing row), committed with the first table: a
        // table's commit below then writes its date alone, not a new row and
        // its indexes' pages, and the rows cost no commit of their own (each
        // commit writes the header and TIP pages, each a synchronous write).
        QStringList nomes;
        for (const Listada &listada : listadas)
            if (!LocalizarTabelaSincronismo(m_tabelas, listada.nome).TableName.isEmpty())
                nomes += listada.nome;
        CriarLinhasTabelas(nomes);

        const int total = int(listadas.size());
        passo(RecebimentoIniciado, {}, 0, total);
        QStringList recontar;
        int posicao = 0;
        for (const Listada &listada : listadas) {
            if (m_interromper)
                break;
            atual = legenda = listada.nome;
            const TSyncronismTable tabela = LocalizarTabelaSincronismo(m_tabelas, listada.nome);
            if (tabela.TableName.isEmpty())
                continue;
            legenda = tabela.DisplayLabel.isEmpty() ? listada.nome : tabela.DisplayLabel;
            passo(RecebendoTabela, tabela.DisplayLabel);

            qint64 idLinha = 0;
            QDateTime dataLocal;
            {
                FbStatement local(
                    m_transacao,
                    u"SELECT ID_TABELASINCRONISMO, DT_SINCRONISMO FROM TABELA_SINCRONISMO WHERE DS_NOME = :NOME"_s);
                local.setString(u"NOME", listada.nome);
                local.open();
                if (local.fetch()) {
                    idLinha = local.getInt64(0);
                    dataLocal = local.getDateTime(1);
                }
            }
            if (idLinha == 0) {
                idLinha = novoIdTabelaSincronismo();
                FbStatement incluir(m_transacao,
                                    u"INSERT INTO TABELA_SINCRONISMO (ID_TABELASINCRONISMO, DS_NOME, "
                                    u"DT_SINCRONISMO) VALUES (:ID_TABELASINCRONISMO, :DS_NOME, :DT_SINCRONISMO)"_s);
                incluir.setInt64(u"ID_TABELASINCRONISMO", idLinha);
                incluir.setString(u"DS_NOME", listada.nome);
                incluir.execute();
            }
            processar();

            const bool localMaisAntiga = listada.data.isValid() && (!dataLocal.isValid() || dataLocal < listada.data);
            if (localMaisAntiga) {
                EsvaziarTabela(tabela);
                if (m_interromper) {
                    // "Interromper" while the table was emptied: it stays as it was.
                    aguardar([this] { m_transacao.rollbackRetaining(); });
                    break;
                }
                if (BaixarTabela(tabela) >= LinhasRecontadas)
                    recontar += tabela.TableName;
            }
            // A large table's pages are written here: seconds at a region's full size.
            aguardar([&] {
                if (localMaisAntiga) {
                    FbStatement data(m_transacao,
                                     u"UPDATE TABELA_SINCRONISMO SET DT_SINCRONISMO = :DT_SINCRONISMO "
                                     u"WHERE ID_TABELASINCRONISMO = :ID_TABELASINCRONISMO"_s);
                    data.setDateTime(u"DT_SINCRONISMO", listada.data);
                    data.setInt64(u"ID_TABELASINCRONISMO", idLinha);
                    data.execute();
                }
                m_transacao.commitRetaining();
            });
            if (localMaisAntiga)
                m_recebidas += tabela.TableName;
            passo(TabelaRecebida, tabela.DisplayLabel, ++posicao, total);
            processar();
        }
        m_transacao.commitRetaining(); // the rows made above when no table was reached
        for (const QString &recebida : std::as_const(recontar)) {
            atual = legenda = recebida;
            RecontarEstatisticas(recebida);
        }
        passo(RecebimentoConcluido, {}, total, total);
    } catch (const std::exception &erro) {
        if (m_transacao.isActive())
            aguardar([this] { m_transacao.rollbackRetaining(); }); // the undo of a large table's rows
        passo(RecebimentoInterrompido);
        // The table by its name, its caption under the details.
        const auto *servidor = dynamic_cast<const MiddlewareError *>(&erro);
        const QString detalhe = u"Tabela: "_s + legenda;
        throw MiddlewareError(
            u"Erro ao receber os dados da tabela "_s + atual + u". "_s + ForeignException(erro).message(),
            servidor && !servidor->detail().isEmpty() ? detalhe + u'\n' + servidor->detail() : detalhe);
    }
}

QString TSincronizacao::marcasMantidas() const
{
    const qint64 id = m_ini.GetCurrentIdSincronismo();
    return u"-1, 1"_s + (id != 0 ? u", "_s + QString::number(id) : QString());
}

// A table received was written whole, emptied then filled: the selectivity
// its indexes keep is that of the rows before (of the empty tables a new file
// was made with, at the first sync), and the optimizer would plan the
// region's queries by it. Each is counted again, at the table's commit, when
// the table is large enough for its plans to matter (LinhasRecontadas rows):
// a smaller one keeps the engine's estimates, and its plans those that hold
// as it grows.
void TSincronizacao::RecontarEstatisticas(const QString &tabela)
{
    aguardar([&] {
        recountIndexStatistics(m_transacao, tabela);
        m_transacao.commitRetaining();
    });
    processar();
}

void TSincronizacao::EsvaziarTabela(const TSyncronismTable &tabela)
{
    // A table the server never sends is left as it is.
    if (tabela.ImportActionName.isEmpty())
        return;
    QString sql = u"DELETE FROM "_s + quotedIdentifier(tabela.TableName);
    if (!tabela.ColumnSyncronism.isEmpty()) {
        // Rows waiting to be sent, unreleased loads and rows stamped for a
        // send not yet confirmed stay.
        const QString coluna = quotedIdentifier(tabela.ColumnSyncronism);
        sql += u" WHERE "_s + coluna + u" IS NULL OR "_s + coluna + u" NOT IN ("_s + marcasMantidas() + u")"_s;
    }
    aguardar([&] {
        FbStatement esvaziar(m_transacao, sql);
        esvaziar.execute();
    });
}

int TSincronizacao::BaixarTabela(const TSyncronismTable &tabela)
{
    using enum TPassoSincronizacao::Etapa;
    passo(BaixaIniciada, tabela.DisplayLabel);
    if (tabela.ImportActionName.isEmpty())
        return 0;
    passo(Baixando, tabela.DisplayLabel);

    // Keys of the rows the emptying kept: a server row with one of them is
    // not inserted over the local one.
    QSet<QString> mantidas;
    QStringList chave;
    if (!tabela.ColumnSyncronism.isEmpty()) {
        chave = chavePrimaria(tabela.TableName);
        if (!chave.isEmpty()) {
            QStringList nomes;
            for (const QString &coluna : chave)
                nomes += quotedIdentifier(coluna);
            // Read through the column's index: the emptied rows are not visited.
            FbStatement restantes(m_transacao,
                                  u"SELECT "_s + nomes.join(u", "_s) + u" FROM "_s + quotedIdentifier(tabela.TableName)
                                      + u" WHERE "_s + quotedIdentifier(tabela.ColumnSyncronism) + u" IN ("_s
                                      + marcasMantidas() + u")"_s);
            restantes.open();
            while (restantes.fetch())
                mantidas.insert(textoChave(restantes.values()));
        }
    }

    m_mensagens.start();
    // The rows are written off the window's thread as they arrive; the
    // window waits for the writing only at the table's end.
    std::unique_ptr<TGravacaoLinhas> gravacao;
    const auto fimGravacao = qScopeGuard([this] { m_gravacao = nullptr; });
    const TGravacaoLinhas::Aguardar aguardando = [this](const std::function<void()> &espera) { aguardar(espera); };
    QList<int> posicoesChave;
    QList<int> posicoesBlob;
    int posicao = 0;
    int total = 0; // the rows the server said it sends; 0: not said
    try {
        abrirAcao(
            tabela.ImportActionName,
            [this](const QString &sql) {
                Wire::Params params;
                if (sql.contains(u":PID_EQUIPAMENTO"))
                    params.add(u"PID_EQUIPAMENTO"_s, m_idEquipamento);
                return params;
            },
            [&](const QList<Wire::Column> &colunas) {
                posicoesChave.clear();
                posicoesBlob.clear();
                const QStringList &locais = colunasLocais(tabela.TableName);
                QStringList nomes, marcas;
                for (const Wire::Column &coluna : colunas) {
                    if (!locais.contains(coluna.name))
                        throw Exception(u"A coluna "_s + coluna.name + u" recebida do servidor não existe na tabela "_s
                                        + tabela.TableName + u"."_s);
                    nomes += quotedIdentifier(coluna.name);
                    marcas += u"?"_s;
                }
                for (const TSyncronismBlob &blob : tabela.BlobsToImport) {
                    if (!locais.contains(blob.ColumnBlobLocal))
                        throw Exception(u"A coluna "_s + blob.ColumnBlobLocal + u" não existe na tabela "_s
                                        + tabela.TableName + u"."_s);
                    int chaveBlob = -1;
                    for (int i = 0; i < colunas.size(); ++i)
                        if (colunas[i].name == blob.PkBlobServer)
                            chaveBlob = i;
                    if (chaveBlob < 0)
                        throw Exception(u"A coluna "_s + blob.PkBlobServer + u" não foi recebida do servidor."_s);
                    posicoesBlob += chaveBlob;
                    nomes += quotedIdentifier(blob.ColumnBlobLocal);
                    marcas += u"?"_s;
                }
                for (const QString &coluna : chave) {
                    int i = 0;
                    while (i < colunas.size() && colunas[i].name != coluna)
                        ++i;
                    posicoesChave += i < colunas.size() ? i : -1;
                }
                if (posicoesChave.contains(-1))
                    posicoesChave.clear();
                // Asked again after a new login, before any row: the writing had none.
                m_gravacao = nullptr;
                gravacao.reset();
                gravacao = std::make_unique<TGravacaoLinhas>(
                    std::make_unique<FbStatement>(m_transacao,
                                                  u"INSERT INTO "_s + quotedIdentifier(tabela.TableName) + u" ("_s
                                                      + nomes.join(u","_s) + u") VALUES ("_s + marcas.join(u","_s)
                                                      + u")"_s),
                    [this] { entreLinhas(); });
                m_gravacao = gravacao.get();
            },
            [&](const QVariantList &linha) {
                ++posicao;
                entreLinhas();
                if (!mantidas.isEmpty() && !posicoesChave.isEmpty()) {
                    QVariantList valores;
                    for (int i : posicoesChave)
                        valores += linha[i];
                    if (mantidas.contains(textoChave(valores)))
                        return;
                }
                // The count every thousand rows, not the label's work per row.
                if (posicao % 1000 == 1)
                    passo(Gravando, tabela.DisplayLabel, posicao, total);
                TGravacaoLinhas::Linha nova{ linha, {} };
                for (int b = 0; b < tabela.BlobsToImport.size(); ++b) {
                    const TSyncronismBlob &blob = tabela.BlobsToImport[b];
                    const QVariant chaveBlob = linha[posicoesBlob[b]];
                    const QByteArray conteudo = chaveBlob.isNull()
                        ? QByteArray()
                        : m_dm.ClienteSocket().fetchBlob(blob.TableBlobServer, blob.ColumnBlobServer, blob.PkBlobServer,
                                                         chaveBlob.metaType() == QMetaType::fromType<Numeric>()
                                                             ? chaveBlob.value<Numeric>().scaled()
                                                             : chaveBlob.toLongLong());
                    nova.blobs += conteudo;
                }
                gravacao->Incluir(std::move(nova));
            },
            [&](qint64 linhas) { total = int(std::min<qint64>(linhas, std::numeric_limits<int>::max())); });
        if (gravacao)
            gravacao->Concluir(aguardando);
    } catch (...) {
        // The rows not written are dropped before the table is undone.
        if (gravacao)
            gravacao->Cancelar(aguardando);
        throw;
    }
    if (posicao > 0)
        passo(Gravando, tabela.DisplayLabel, posicao, std::max(total, posicao));
    passo(BaixaConcluida, tabela.DisplayLabel, posicao, posicao);
    return posicao;
}

QString TextoErroServidor(const QString &mensagem)
{
    QString texto = mensagem;
    for (const QString &prefixo : { u"ORA-20001: "_s, u"ORA-20002: "_s, u"ORA-20005: "_s })
        texto.remove(prefixo);
    // An Oracle error's code starts its technical part; a name such as
    // ALVORADA holds "ORA" too.
    static const QRegularExpression codigo(u"ORA-\\d"_s);
    const qsizetype ora = texto.indexOf(codigo);
    return ora >= 0 ? texto.left(ora) : texto;
}
