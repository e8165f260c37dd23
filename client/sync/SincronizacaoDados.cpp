/*
 * Runs the dialog that sends pending data to the company server and receives tables from it, on a
 * database connection of its own. Opening it closes the main connection and closing it gives that
 * back, so the two steps must stay paired on each path, failures included. A TSincronizacao engine
 * does the run and reports through the TProgressoSincronizacao overrides, which move labels and
 * bars and let Qt events in. Because clicks can therefore arrive in mid-run, m_executando and
 * m_sincronizando decide which buttons and methods answer. Without an engine, Valido() is false
 * and the dialog's actions do nothing.
 */
#include "client/sync/SincronizacaoDados.h"

#include "client/shell/ConfiguracaoSistema.h"
#include "client/sync/AtualizacaoDadosStatus.h"
#include "client/sync/DetalhesSincronismo.h"
#include "client/sync/GradeLeitura.h"
#include "client/sync/MensagemErro.h"
#include "client/sync/SincronizacaoDadosLogin.h"
#include "platform/Exception.h"
#include "platform/core/IniFile.h"
#include "platform/core/OffThread.h"
#include "platform/data/DataSource.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCollator>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QThread>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *rotulo(const QString &nome, QWidget *pai)
{
    auto *label = new QLabel(pai);
    label->setObjectName(nome);
    return label;
}

QProgressBar *barra(const QString &nome, QWidget *pai)
{
    auto *bar = new QProgressBar(pai);
    bar->setObjectName(nome);
    // A Qt bar with the range 0 to 0 shows an endless busy animation, so an idle bar gets 0 to 1
    // at position 0 and looks empty.
    bar->setRange(0, 1);
    bar->setValue(0);
    return bar;
}

QPushButton *botao(const QString &nome, const QString &texto, QWidget *pai)
{
    auto *button = new QPushButton(texto, pai);
    button->setObjectName(nome);
    // Push buttons in a QDialog are auto-default unless told otherwise; without this the Enter key
    // could press one of them, such as "Conectar".
    button->setAutoDefault(false);
    return button;
}

TQNcxGridDBTableView *grade(const QString &nome, DataSource *dados, const QList<std::pair<QString, int>> &colunas,
                            QWidget *pai)
{
    auto *view = new TQNcxGridDBTableView(pai);
    GradeLeitura(*view, nome, dados, colunas);
    return view;
}

// Builds the in-memory table behind the send summary. The columns are declared before
// createTable(), and the labels are set on the fields once the table is open. `pai` owns the
// result.
MemTable *envioDetalhes(QObject *pai)
{
    auto *tabela = new MemTable(pai);
    tabela->setObjectName(u"TMEnvioDetalhes"_s);
    tabela->fieldDefs().add(u"DISPLAY_LABEL"_s, FieldType::String);
    tabela->fieldDefs().add(u"QTD"_s, FieldType::Integer);
    tabela->fieldDefs().add(u"OBSERVACAO"_s, FieldType::String);
    tabela->fieldDefs().add(u"TABELA"_s, FieldType::String);
    tabela->createTable();
    tabela->open();
    tabela->fieldByName(u"DISPLAY_LABEL").setDisplayLabel(u"Tabela"_s);
    tabela->fieldByName(u"QTD").setDisplayLabel(u"Qtd."_s);
    tabela->fieldByName(u"OBSERVACAO").setDisplayLabel(u"Obs."_s);
    // TABELA holds the internal table name beside the label shown, so it stays in the row but out
    // of sight.
    tabela->fieldByName(u"TABELA").setVisible(false);
    return tabela;
}

// The tables received in the last run first, then the others, each part in
// the order of the names shown: the parameters list the names between "|",
// and a name's place in that text orders it.
QueryDataSet *tabelasSincronismo(QObject *pai)
{
    auto *tabelas = new QueryDataSet(pai);
    tabelas->setObjectName(u"TTabelasSincronismo"_s);
    // Both lists and the name searched are wrapped in "|", so a name matches only whole:
    // "|PEDIDO|" is not found in "|PEDIDOITEM|". With RECEBIDAS "|CLIENTE|PEDIDO|", CLIENTE gets
    // sort key 0 and a table not in the list gets 1. A name absent from ORDEM has position 0, so
    // it leads its part, and DS_NOME settles ties.
    tabelas->setSql(u"SELECT * FROM TABELA_SINCRONISMO "
                    u"ORDER BY IIF(POSITION('|' || DS_NOME || '|' IN CAST(:RECEBIDAS AS VARCHAR(8000))) > 0, 0, 1), "
                    u"POSITION('|' || DS_NOME || '|' IN CAST(:ORDEM AS VARCHAR(8000))), DS_NOME"_s);
    // Not a database column: the CalcFields callback added in abrirConexaoPropria() fills it from
    // the catalogue for each row.
    tabelas->addCalculatedField({ u"DISPLAY_LABEL"_s, FieldType::String }).setDisplayLabel(u"Tabela"_s);
    Field &data = tabelas->addField({ u"DT_SINCRONISMO"_s, FieldType::DateTime });
    data.setDisplayLabel(u"Dt. Sincronismo"_s);
    data.setDisplayFormat(DateTimeDisplayFormat);
    return tabelas;
}

// "|NAME|NAME|": the catalogue's tables in the order of their display labels.
QString ordemDosRotulos(QList<TSyncronismTable> tabelas)
{
    // Labels are compared by Brazilian Portuguese rules, so accented letters sort beside their
    // plain forms instead of after "z". The list is taken by value because it is sorted in place,
    // and the stable sort keeps the catalogue's order between equal labels.
    const QCollator ordem(QLocale(QLocale::Portuguese, QLocale::Brazil));
    std::stable_sort(tabelas.begin(), tabelas.end(), [&](const TSyncronismTable &a, const TSyncronismTable &b) {
        return ordem.compare(a.DisplayLabel, b.DisplayLabel) < 0;
    });
    // The opening bar gives the first name a delimiter on both sides, as the search in
    // tabelasSincronismo() needs.
    QString texto = u"|"_s;
    for (const TSyncronismTable &tabela : tabelas)
        texto += tabela.TableName + u'|';
    return texto;
}

// Sets a bar without ever giving it a zero range. The maximum is raised to at least 1 and the
// position is capped to it: 0 of 0 becomes 0 of 1 (empty), 1 of 1 is full, and 7 of 5 stops at 5.
void mover(QProgressBar *bar, int posicao, int maximo)
{
    bar->setRange(0, std::max(maximo, 1));
    bar->setValue(std::min(posicao, std::max(maximo, 1)));
}

} // namespace

// The initialisers run in the order the members are declared, so each data source exists before
// the grid that shows it. m_dm receives callbacks that capture `this` and look at m_servicos only
// when called, which lets completarServicos() fill in the defaults afterwards. Defaults must be in
// place before conferirCatalogo(), the first step that may show a message.
TFSincronizacaoDados::TFSincronizacaoDados(const TScreenContext &context, TServicosSincronizacao servicos,
                                           QWidget *parent)
    : QDialog(parent)
    , bConectar(botao(u"bConectar"_s, u"Conectar"_s, this))
    , bDesconectar(botao(u"bDesconectar"_s, u"Desconectar"_s, this))
    , btnSincronizar(botao(u"btnSincronizar"_s, u"Sincronizar"_s, this))
    , bInterromper(botao(u"bInterromper"_s, u"Interromper"_s, this))
    , bSair(botao(u"bSair"_s, u"Sair"_s, this))
    , btn1(botao(u"btn1"_s, u"Detalhes"_s, this))
    , lblEnvioGeral(rotulo(u"lblEnvioGeral"_s, this))
    , ContadorEnvioGeral(barra(u"ContadorEnvioGeral"_s, this))
    , lblRecebimentoGeral(rotulo(u"lblRecebimentoGeral"_s, this))
    , ContadorRecebimentoGeral(barra(u"ContadorRecebimentoGeral"_s, this))
    , lblTabela(rotulo(u"lblTabela"_s, this))
    , ContadorRecebimentoTabela(barra(u"ContadorRecebimentoTabela"_s, this))
    , BarraStatus(new QStatusBar(this))
    , PainelStatus(new QLabel(u"Desconectado"_s, this))
    , TMEnvioDetalhes(envioDetalhes(this))
    , dsEnvioDetalhes(FonteLeitura(TMEnvioDetalhes, u"dsEnvioDetalhes"_s))
    , GResumoRemessa(grade(u"GResumoRemessa"_s, dsEnvioDetalhes,
                           { { u"DISPLAY_LABEL"_s, 170 }, { u"QTD"_s, 60 }, { u"OBSERVACAO"_s, 0 } }, this))
    , TTabelasSincronismo(tabelasSincronismo(this))
    , dsTabelasSincronismo(FonteLeitura(TTabelasSincronismo, u"dsTabelasSincronismo"_s))
    , GTabGerais(grade(u"GTabGerais"_s, dsTabelasSincronismo,
                       { { u"DISPLAY_LABEL"_s, 260 }, { u"DT_SINCRONISMO"_s, 0 } }, this))
    , m_context(context)
    , m_servicos(std::move(servicos))
    , m_dm(servicosAtualizacao())
{
    setObjectName(u"FSincronizacaoDados"_s);
    setWindowTitle(u"Sincronismo dos dados"_s);
    completarServicos();
    montarJanela();
    ligarBotoes();
    conferirCatalogo();
    lerConfiguracao();
    // Returning here leaves m_sincronizacao null, which is what makes Valido() false.
    // trocarConexao() is not reached, so the main connection is neither closed nor later reopened
    // by encerrar().
    if (m_idEquipamento == 0) {
        m_servicos.Mensagem(u"Não existe equipamento cadastrado"_s, QNMessageDlg::mtWarning);
        EnableActions();
        return;
    }

    QFont negrito = BarraStatus->font();
    negrito.setBold(true);
    BarraStatus->setFont(negrito);
    trocarConexao();
}

// The main connection closed and the window's own opened; a failure leaves
// the main connection as it found it.
void TFSincronizacaoDados::trocarConexao()
{
    if (m_servicos.DesconectarPrincipal)
        m_servicos.DesconectarPrincipal();
    try {
        abrirConexaoPropria();
    } catch (...) {
        // When an exception leaves the constructor the destructor does not run, so the undoing has
        // to happen here. The window's own connection is given up first, then the main one
        // returns, and the error goes on to the caller.
        fecharConexaoPropria();
        if (m_servicos.ReconectarPrincipal)
            m_servicos.ReconectarPrincipal();
        throw;
    }
}

// What the data module asks of the window: messages, the login, the
// enabling, the status line and the "connecting" window.
TServicosAtualizacaoDados TFSincronizacaoDados::servicosAtualizacao()
{
    // The callbacks are matched to the struct's members by position, so their order here must
    // follow its declaration. They hold `this`, which is valid because m_dm is a member of the
    // window.
    return TServicosAtualizacaoDados{
        [this](const QString &texto) { m_servicos.Mensagem(texto, QNMessageDlg::mtWarning); },
        [this](const QString &texto) {
            m_context.Mensagem(texto, QNMessageDlg::mtWarning, QNMessageDlg::mbOK, QNMessageDlg::mbOK);
        },
        [this](const QString &texto) {
            m_context.Mensagem(texto, QNMessageDlg::mtError, QNMessageDlg::mbOK, QNMessageDlg::mbOK);
        },
        [this](const QString &usuario) { return m_servicos.Login(usuario); },
        [this] { EnableActions(); },
        [this](const QString &texto) { PainelStatus->setText(texto); },
        [this](bool mostrar) {
            // The "connecting" window is created at the first request and reused after that. Its
            // cancel signal goes straight to m_dm, and being a child of this dialog it is freed
            // with it.
            if (!m_conectando) {
                m_conectando = new TFAtualizacaoDadosStatus(this);
                connect(m_conectando, &TFAtualizacaoDadosStatus::cancelar, this, [this] { m_dm.Interromper(); });
            }
            if (mostrar) {
                // Qt stacks override cursors, so each call with true needs one with false. An
                // unmatched show would leave the wait cursor on for the whole application.
                QApplication::setOverrideCursor(Qt::WaitCursor);
                m_conectando->show();
            } else {
                QApplication::restoreOverrideCursor();
                m_conectando->hide();
            }
        },
        [this] { return m_servicos.SenhaLogin ? m_servicos.SenhaLogin() : QString(); },
        [this](const QString &texto, const QString &detalhe, bool erro) {
            m_context.MensagemDetalhada(texto, detalhe, erro ? QNMessageDlg::mtError : QNMessageDlg::mtWarning);
        },
    };
}

// The program's own dialogs and sleep for the services a caller leaves out.
void TFSincronizacaoDados::completarServicos()
{
    // A service the caller supplied is kept; only empty ones are replaced. Mensagem, MostrarErro,
    // Login and Pausa can then be called without a test, while DesconectarPrincipal,
    // ReconectarPrincipal, RecriarLog and SenhaLogin get no default and are tested where they are
    // used.
    if (!m_servicos.Mensagem)
        m_servicos.Mensagem = [this](const QString &texto, QNMessageDlg::TMsgDlgType tipo) {
            m_context.Mensagem(texto, tipo, QNMessageDlg::mbOK, QNMessageDlg::mbOK);
        };
    if (!m_servicos.MostrarErro)
        m_servicos.MostrarErro = [this](const QString &texto, const QString &detalhe) {
            TFMensagemErro dialogo(texto, detalhe, this);
            dialogo.exec();
        };
    if (!m_servicos.Login)
        m_servicos.Login = [this](const QString &usuario) { return PedirLoginSincronizacao(m_context, this, usuario); };
    if (!m_servicos.Pausa)
        m_servicos.Pausa = [](int ms) { QThread::msleep(ms); };
}

void TFSincronizacaoDados::montarJanela()
{
    auto *envio = new QGroupBox(u"Enviar Dados para Empresa"_s, this);
    auto *layoutEnvio = new QVBoxLayout(envio);
    layoutEnvio->addWidget(GResumoRemessa);
    layoutEnvio->addWidget(btn1, 0, Qt::AlignRight);
    layoutEnvio->addWidget(lblEnvioGeral);
    layoutEnvio->addWidget(ContadorEnvioGeral);
    auto *recebimento = new QGroupBox(u"Receber Dados da Empresa"_s, this);
    auto *layoutRecebimento = new QVBoxLayout(recebimento);
    // The received tables and their dates share the list's width: both show whole, no scrolling.
    GTabGerais->setColumnAutoWidth(true);
    layoutRecebimento->addWidget(GTabGerais);
    layoutRecebimento->addWidget(lblRecebimentoGeral);
    layoutRecebimento->addWidget(ContadorRecebimentoGeral);
    layoutRecebimento->addWidget(lblTabela);
    layoutRecebimento->addWidget(ContadorRecebimentoTabela);
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : { bConectar, bDesconectar, btnSincronizar, bInterromper })
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(bSair);
    auto *paineis = new QHBoxLayout;
    // Equal stretch factors give the sending and receiving panels the same share of the width.
    paineis->addWidget(envio, 1);
    paineis->addWidget(recebimento, 1);
    PainelStatus->setObjectName(u"PainelStatus"_s);
    BarraStatus->setObjectName(u"BarraStatus"_s);
    BarraStatus->addWidget(PainelStatus, 1);
    // The empty label takes the same stretch as PainelStatus, so the status text keeps to the left
    // half of the bar.
    BarraStatus->addWidget(new QLabel(this), 1);
    BarraStatus->setSizeGripEnabled(false);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(paineis);
    layout->addLayout(botoes);
    layout->addWidget(BarraStatus);
    resize(860, 520);
}

void TFSincronizacaoDados::ligarBotoes()
{
    connect(bConectar, &QPushButton::clicked, this, &TFSincronizacaoDados::Conectar);
    connect(bDesconectar, &QPushButton::clicked, this, &TFSincronizacaoDados::Desconectar);
    connect(btnSincronizar, &QPushButton::clicked, this, &TFSincronizacaoDados::Sincronizar);
    connect(bInterromper, &QPushButton::clicked, this, &TFSincronizacaoDados::Interromper);
    connect(btn1, &QPushButton::clicked, this, &TFSincronizacaoDados::Detalhes);
    // "Sair" goes through close(), and so through closeEvent(), which refuses while a run is under
    // way.
    connect(bSair, &QPushButton::clicked, this, &QWidget::close);
}

// The catalogue's self-check: a fault is told and ends the program.
void TFSincronizacaoDados::conferirCatalogo()
{
    // Each problem gets its own message before the program is told to quit. quit() only asks the
    // event loop to end and then returns, so the constructor carries on with its next steps.
    const QStringList problemas = ValidarTabelasSincronismo(MontarTabelasSincronismo(), MontarOrdemExportacao());
    for (const QString &problema : problemas)
        m_servicos.Mensagem(problema, QNMessageDlg::mtWarning);
    if (!problemas.isEmpty())
        QCoreApplication::quit();
}

// The server's address and port, the equipment and the largest reply, from
// the INI.
void TFSincronizacaoDados::lerConfiguracao()
{
    // Must come before abrirConexaoPropria(), which hands the equipment number to the engine; the
    // address and port wait in members until Conectar().
    const TIniFile ini(m_servicos.ArquivoIni.isEmpty() ? ConfiguracaoSistema::ArquivoIni() : m_servicos.ArquivoIni);
    m_enderecoIP = ini.ReadString(u"CONF. INTERNET"_s, u"ENDERECO_IP"_s, ConfiguracaoSistema::EnderecoServidorPadrao());
    m_porta = ConfiguracaoSistema::ParaInteiro(ini.ReadString(
        u"CONF. INTERNET"_s, u"PORTA"_s, QString::fromLatin1(ConfiguracaoSistema::PortaPadraoSincronismo)));
    // A missing entry reads as 0, the value the constructor takes as "no equipment registered".
    m_idEquipamento = ini.ReadInteger(u"ID_EQUIPAMENTO"_s, u"ID_EQUIPAMENTO"_s, 0);
    m_dm.ClienteSocket().setMaxReplySize(ConfiguracaoSistema::TamanhoMaximoResposta(ini.ReadString(
        u"CONF. INTERNET"_s, QString::fromLatin1(ConfiguracaoSistema::ChaveTamanhoMaximoResposta), QString())));
}

// Order matters: the engine is built on the attached connection and the INI object, and the query
// then borrows the engine's transaction. The refreshes at the end return at once while Valido() is
// false, so they have to follow the engine's creation. Whatever fails in here is undone by
// trocarConexao().
void TFSincronizacaoDados::abrirConexaoPropria()
{
    FBAtualizacao.attach(m_servicos.Conexao);
    m_ini = std::make_unique<TSincronismoIni>(m_servicos.ArquivoSincronismo.isEmpty() ? TSincronismoIni::Padrao()
                                                                                      : m_servicos.ArquivoSincronismo);
    m_sincronizacao = std::make_unique<TSincronizacao>(FBAtualizacao, m_dm, *m_ini, m_idEquipamento, m_servicos.Versao);
    // The engine reports to this window through the overrides from Passo() to Aguardar(). The
    // window owns the engine, so the pointer stays good for as long as the engine lives.
    m_sincronizacao->setProgresso(this);
    TTabelasSincronismo->setTransaction(&m_sincronizacao->FBTransacao());
    // Runs for the rows of the list and turns DS_NOME into the catalogue's label. It reads the
    // engine, so it may only run while m_sincronizacao is set.
    TTabelasSincronismo->addCallback(DataSetCallback::CalcFields, [this](DataSet &tabelas) {
        tabelas.fieldByName(u"DISPLAY_LABEL")
            .setAsString(LocalizarTabelaSincronismo(m_sincronizacao->ArrayTabelasSincronismo(),
                                                    tabelas.fieldByName(u"DS_NOME").asString())
                             .DisplayLabel);
    });
    AtualizarTabelas();
    AtualizarResumoEnvio();
    EnableActions();
}

TFSincronizacaoDados::~TFSincronizacaoDados()
{
    // Covers a window destroyed without having been closed; after a normal close encerrar() finds
    // its work done and returns.
    encerrar();
}

// Derives the buttons from the state, so it must be called after each change of the flags or the
// connection. Idle and disconnected: only "Conectar". Idle and connected: "Desconectar" and
// "Sincronizar". Running: only "Interromper". Asked to stop but not yet ended: none of the four.
void TFSincronizacaoDados::EnableActions()
{
    // A run asked to stop still ends its step and closes: "Conectar",
    // "Desconectar" and "Sincronizar" stay off until it has.
    const bool conectado = m_dm.Conectado();
    bConectar->setEnabled(Valido() && !conectado && !m_executando);
    bDesconectar->setEnabled(conectado && !m_sincronizando && !m_executando);
    btnSincronizar->setEnabled(conectado && !m_sincronizando && !m_executando);
    bInterromper->setEnabled(m_sincronizando);
}

// Rebuilds the summary from nothing, one row for each entry of the fixed list, in that order. The
// engine supplies the count, and PEDIDO alone also gets a text in OBSERVACAO.
void TFSincronizacaoDados::AtualizarResumoEnvio()
{
    if (!Valido())
        return;
    static const QList<std::pair<QString, QString>> resumo = {
        { u"CLIENTE"_s, u"Clientes"_s },
        { u"ATENDIMENTO"_s, u"Atendimentos"_s },
        { u"PEDIDO"_s, u"Pedidos"_s },
        { u"ASSISTENCIA"_s, u"Assistências"_s },
        { u"COMPOSICAOCARGA"_s, u"Composições de carga"_s },
        { u"CONTATO"_s, u"Contatos"_s },
        { u"MENSAGEM"_s, u"Mensagens enviadas"_s },
    };
    TMEnvioDetalhes->disableControls();
    // The guard turns the grid's updates back on even when the loop below throws.
    const auto mostrar = qScopeGuard([this] { TMEnvioDetalhes->enableControls(); });
    TMEnvioDetalhes->emptyTable();
    for (const auto &[tabela, rotulo] : resumo) {
        const TSyncronismTable entrada = LocalizarTabelaSincronismo(m_sincronizacao->ArrayTabelasSincronismo(), tabela);
        // An entry without a TableName means the catalogue does not know the name. The list above
        // and the catalogue must agree, or this stops the summary; during construction it also
        // stops the window from opening.
        if (entrada.TableName.isEmpty())
            throw Exception(u"Tabela \""_s + tabela + u"\" não encontrada no Array de configuração."_s);
        const qint64 pendentes = m_sincronizacao->ContarPendentesResumo(tabela);
        const QString observacao = tabela == u"PEDIDO" ? m_sincronizacao->TotalPedidosPendentes() : QString();
        TMEnvioDetalhes->append();
        TMEnvioDetalhes->fieldByName(u"TABELA").setAsString(tabela);
        TMEnvioDetalhes->fieldByName(u"DISPLAY_LABEL").setAsString(rotulo);
        TMEnvioDetalhes->fieldByName(u"QTD").setAsLargeInt(pendentes);
        TMEnvioDetalhes->fieldByName(u"OBSERVACAO").setAsString(observacao);
        TMEnvioDetalhes->post();
    }
    // Appending leaves the cursor on the last row; this puts it back on the first.
    TMEnvioDetalhes->first();
}

void TFSincronizacaoDados::AtualizarTabelas()
{
    if (!Valido())
        return;
    // The list is short: read whole, so no cursor stays open in the
    // transaction the run writes in.
    static const QString ordem = ordemDosRotulos(MontarTabelasSincronismo());
    TTabelasSincronismo->disableControls();
    const auto mostrar = qScopeGuard([this] { TTabelasSincronismo->enableControls(); });
    // The query is closed before its parameters change and opened again with the new lists, so the
    // rows and their order follow the tables received so far.
    TTabelasSincronismo->close();
    const QStringList &recebidas = m_sincronizacao->TabelasRecebidas();
    // Tables CLIENTE and PEDIDO give "|CLIENTE|PEDIDO|". With nothing received the text is "||",
    // which holds no "|NAME|", so the whole list falls into the second part.
    TTabelasSincronismo->paramByName(u"RECEBIDAS").setValue(u'|' + recebidas.join(u'|') + u'|');
    TTabelasSincronismo->paramByName(u"ORDEM").setValue(ordem);
    TTabelasSincronismo->open();
    // Called for its effect, not its result: counting makes the query fetch the rows to the end.
    TTabelasSincronismo->recordCount();
}

// The engine calls this at each stage of Executar(). It only changes labels and bars, except after
// a received table, when the list is read again too.
void TFSincronizacaoDados::Passo(const TPassoSincronizacao &passo)
{
    using enum TPassoSincronizacao::Etapa;
    switch (passo.etapa) {
    case EnvioIniciado:
        lblEnvioGeral->clear();
        mover(ContadorEnvioGeral, 0, passo.total);
        break;
    case VerificandoTransacao:
        lblEnvioGeral->setText(u"Verificando transação"_s);
        break;
    case IniciandoTransacao:
        lblEnvioGeral->setText(u"Iniciando transação"_s);
        break;
    case TabelaEnviada:
        mover(ContadorEnvioGeral, passo.posicao, passo.total);
        break;
    case FinalizandoTransacao:
        lblEnvioGeral->setText(u"Finalizando transação"_s);
        break;
    case EnvioConcluido:
        // Fills the bar whatever position the last table reported.
        mover(ContadorEnvioGeral, passo.total, passo.total);
        lblEnvioGeral->setText(u"Envio Concluído"_s);
        break;
    case EnvioInterrompido:
        lblEnvioGeral->setText(u"Envio Interrompido"_s);
        break;
    case RecebimentoIniciado:
        mover(ContadorRecebimentoGeral, 0, passo.total);
        break;
    case RecebendoTabela:
        lblRecebimentoGeral->setText(u"Recebendo: "_s + passo.tabela);
        break;
    case BaixaIniciada:
        // Empties the bar for a new table, whose size is not given at this stage.
        mover(ContadorRecebimentoTabela, 0, 0);
        break;
    case Baixando:
        lblTabela->setText(u"Baixando: "_s + passo.tabela);
        break;
    case Gravando:
        // With position 40 and total 120 the text ends in "40/120" and the bar moves. When the
        // total is 0 it ends in "40" alone and the bar stays where it was.
        lblTabela->setText(u"Gravando: "_s + passo.tabela + u' ' + QString::number(passo.posicao)
                           + (passo.total > 0 ? u'/' + QString::number(passo.total) : QString()));
        if (passo.total > 0)
            mover(ContadorRecebimentoTabela, passo.posicao, passo.total);
        break;
    case BaixaConcluida:
        // The final position serves as its own maximum: 37 rows show as 37 of 37, full, while 0
        // rows show as 0 of 1, empty.
        mover(ContadorRecebimentoTabela, passo.posicao, passo.posicao);
        break;
    case TabelaRecebida:
        mover(ContadorRecebimentoGeral, passo.posicao, passo.total);
        AtualizarTabelas(); // the list fills as the tables arrive
        break;
    case RecebimentoConcluido:
        lblRecebimentoGeral->setText(u"Recebimento Concluído"_s);
        lblTabela->setText(u"Recebimento Concluído"_s);
        mover(ContadorRecebimentoGeral, passo.total, passo.total);
        mover(ContadorRecebimentoTabela, 1, 1);
        break;
    case RecebimentoInterrompido:
        lblRecebimentoGeral->setText(u"Recebimento Interrompido"_s);
        lblTabela->setText(u"Recebimento Interrompido"_s);
        break;
    }
}

void TFSincronizacaoDados::Pausa(int ms)
{
    // Needs no test for an empty service, since completarServicos() has set one.
    m_servicos.Pausa(ms);
}

void TFSincronizacaoDados::ProcessarMensagens()
{
    // Waiting clicks, key presses and close requests are handled inside this call, in the middle
    // of a run. That is why the methods they reach check m_executando themselves.
    QCoreApplication::processEvents();
}

void TFSincronizacaoDados::MensagensEntreLinhas()
{
    ProcessarMensagens();
}

// While the engine works the window answers as in the waits for the
// server: "Interromper" is taken (the run stops after this step), a close
// is refused, "Conectar", "Desconectar" and "Sincronizar" are disabled;
// "Detalhes" reads in a transaction of its own once the engine's step is done.
void TFSincronizacaoDados::Aguardar(const std::function<void()> &trabalho)
{
    runOffThreadTakingInput(trabalho);
}

void TFSincronizacaoDados::Conectar()
{
    // Also refuses a call made from code rather than from the button, which EnableActions()
    // disables in these states.
    if (!Valido() || m_executando)
        return;
    m_sincronizando = false;
    try {
        // A failed connection is shown and not passed on, so EnableActions() below runs either way
        // and "Conectar" can be tried again.
        m_dm.Conectar(m_enderecoIP, m_porta, m_sincronizacao->FBTransacao());
    } catch (const Exception &erro) {
        m_context.ShowError(erro);
    }
    EnableActions();
}

// Serves both the button and the engine, which receives it as a step in Sincronizar(). It
// therefore has no check on m_executando and leaves that flag alone: during a run the connection
// may drop, but the buttons stay off until Executar() returns.
void TFSincronizacaoDados::Desconectar()
{
    m_dm.Desconectar();
    m_sincronizando = false;
    EnableActions();
}

void TFSincronizacaoDados::Sincronizar()
{
    if (!Valido() || m_executando)
        return;
    // This cursor is taken off by the RecriarLog step below, not by the guard. A change to either
    // place must keep one restore for each set.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_executando = true;
    m_sincronizando = true;
    // The run reports its failures; whatever else escapes, the window can
    // still be used and closed.
    auto fim = qScopeGuard([this] {
        m_executando = false;
        m_sincronizando = false;
        EnableActions();
    });
    // With both flags set, this turns "Interromper" on and the other three off before the engine
    // starts.
    EnableActions();
    TSincronizacao::Passos passos;
    passos.Mensagem = m_servicos.Mensagem;
    passos.RecriarLog = [this] {
        QApplication::restoreOverrideCursor();
        if (m_servicos.RecriarLog)
            m_servicos.RecriarLog();
        // From this step on there is nothing left to interrupt, though m_executando still holds
        // the window until Executar() returns.
        m_sincronizando = false;
    };
    passos.Desconectar = [this] { Desconectar(); };
    passos.BuscarVersao = m_servicos.BuscarVersao;
    // Returns only when the run is over; until then the window lives on the events let in by the
    // progress overrides. Failures come back as a list, to be shown afterwards.
    const QList<TFalhaSincronismo> erros = m_sincronizacao->Executar(passos);
    // Cleared ahead of the error dialogs, so the window already counts as idle while they are
    // open. The guard repeats this on leaving, for the paths that never get here.
    m_executando = false;
    m_sincronizando = false;
    AtualizarTabelas();
    // One dialog for each failure. TextoErroServidor() makes the main text, while the detail keeps
    // the server's raw text, followed after a blank line by the extra detail if there is one.
    for (const TFalhaSincronismo &erro : erros)
        m_servicos.MostrarErro(TextoErroServidor(erro.texto),
                               erro.detalhe.isEmpty() ? erro.texto : erro.texto + u"\n\n"_s + erro.detalhe);
    EnableActions();
}

void TFSincronizacaoDados::Interromper()
{
    // "No" is the default answer, so a stray Enter does not stop the run.
    if (m_context.Confirm(u"Interromper a Atualização dos Dados ?"_s, QNMessageDlg::mbNo)) {
        // Two things have to stop: m_dm, which talks to the server, and the engine, which reads
        // its flag between steps. m_executando stays set, because the run is still unwinding when
        // this returns.
        m_dm.Interromper();
        if (m_sincronizacao)
            m_sincronizacao->setInterromper(true);
        m_sincronizando = false;
    }
    EnableActions();
}

void TFSincronizacaoDados::Detalhes()
{
    if (!Valido())
        return;
    // A table's rows being written wait while the dialog reads.
    const TSincronizacao::PausaGravacao pausa = m_sincronizacao->PausarGravacao();
    // Locals are destroyed in reverse order: the dialog, then this transaction, then the pause.
    // Writing thus resumes only when the reading is over, so the three declarations must keep
    // their order.
    FbTransaction leitura(FBAtualizacao);
    TFDetalhesSincronismo dialogo(leitura, this);
    dialogo.exec();
}

void TFSincronizacaoDados::closeEvent(QCloseEvent *event)
{
    // A run uses the window's connection until it ends: closing waits for it.
    if (m_executando) {
        event->ignore();
        return;
    }
    // Connections are handed back here, not left to the destructor, so the main one is open again
    // as soon as the close is accepted.
    encerrar();
    QDialog::closeEvent(event);
}

// The Escape key reaches a QDialog through reject() and not through a close event, so the rule
// about a running synchronisation is repeated here.
void TFSincronizacaoDados::reject()
{
    if (!m_executando)
        QDialog::reject();
}

// The query lets go of the engine's transaction before the engine is destroyed, and the engine
// goes before the connection it works on. After this Valido() is false. A failed opening may
// arrive here with no engine yet, and reset() then does nothing.
void TFSincronizacaoDados::fecharConexaoPropria()
{
    TTabelasSincronismo->setTransaction(nullptr);
    m_sincronizacao.reset();
    FBAtualizacao.detach();
}

void TFSincronizacaoDados::encerrar()
{
    // Returns when the work was done before or the window never had its own connection, so the
    // main connection is reopened once at most.
    if (m_encerrado || !Valido())
        return;
    // Set before the steps below, so that a call arriving while they run finds nothing to do.
    m_encerrado = true;
    // The server connection was given the engine's transaction in Conectar(), so it ends while the
    // engine still exists.
    m_dm.Desconectar();
    fecharConexaoPropria();
    if (m_servicos.ReconectarPrincipal)
        m_servicos.ReconectarPrincipal();
}

void AbrirSincronismo(const TScreenContext &context, QWidget *principal, const TServicosSincronizacao &servicos)
{
    try {
        TFSincronizacaoDados janela(context, servicos, principal);
        // Without an equipment number the constructor has already told the user, so the dialog is
        // not shown at all.
        if (janela.Valido())
            janela.exec();
    } catch (const Exception &erro) {
        context.ShowError(erro);
    }
}
