#include "client/shell/BancoLocal.h"

#include "client/shell/ConfiguracaoSistema.h"
#include "client/shell/EquipamentoSincronizado.h"
#include "client/shell/LinhasOrfas.h"
#include "client/shell/LogonCrypt.h"
#include "client/shell/MenuServicos.h"
#include "client/shell/SincronismoIni.h"
#include "platform/Exception.h"
#include "platform/core/IniFile.h"
#include "platform/core/SignalHandler.h"
#include "platform/core/SystemText.h"
#include "platform/data/FbEngine.h"
#include "platform/data/FbError.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "qn/messagebox/MessageTexts.h"
#include "qn/utils/QNEnvironment.h"
#include "qn/utils/QNIdGenerator.h"
#include "schema/CriacaoBanco.h"

#include <QCursor>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QSaveFile>

namespace {

const QString SecaoBancoDados = QStringLiteral("BANCODADOS");
const QString UsuarioPadrao = QStringLiteral("SYSDBA");
const QString MarcadorRootDirectory = QStringLiteral("<<RootDirectory>>");
const QString VerifiqueConfiguracoes = QStringLiteral("Verifique as configurações do sistema !");

// The text of "firebird.conf": comments only, apart from the line that takes
// the place of the marker.
const QStringList ConfigBD = {
    QStringLiteral("#"),
    QStringLiteral("# Firebird engine configuration of Tavimor Zorir Odedoza."),
    QStringLiteral("#"),
    QStringLiteral("# The program writes this file every time it connects to its database:"),
    QStringLiteral("# changes made here are lost. Whatever is not set below keeps the"),
    QStringLiteral("# engine's default."),
    QStringLiteral("#"),
    QStringLiteral("# RootDirectory: the folder of the embedded engine's files."),
    QStringLiteral("#"),
    MarcadorRootDirectory,
};

QString arquivoIniPrincipal()
{
    return ConfiguracaoSistema::ArquivoIni();
}

QString pastaBancoDados()
{
    return QNEnvironment::ProgramFolder() + QStringLiteral("BANCODADOS");
}

void criarPasta(const QString &pasta)
{
    if (!QDir().mkpath(pasta))
        throw Exception(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(QDir::toNativeSeparators(pasta)));
}

// Why the database could not be opened, in the user's words: by the
// engine's codes for the failures of opening a file or reaching a server,
// else as any error is told (an error of ours is already Portuguese). A
// remote database is named with its server.
QString motivoFalhaConexao(const Exception &erro, const QString &banco, const QString &servidorRemoto)
{
    const auto *motor = dynamic_cast<const FbError *>(&erro);
    if (!motor)
        return erro.message();
    const QList<qint64> codigos = motor->codes().isEmpty() ? QList<qint64>{ motor->iscCode() } : motor->codes();
    const auto tem = [&](qint64 codigo) { return codigos.contains(codigo); };
    QString motivo;
    if (tem(335544323)) // isc_bad_db_format
        motivo = QStringLiteral("o arquivo não é um banco de dados");
    else if (tem(335544379)) // isc_wrong_ods
        motivo = QStringLiteral("o arquivo é de uma versão do Firebird que este programa não abre");
    else if (tem(335544472)) // isc_login
        motivo = QStringLiteral("o usuário ou a senha do banco de dados não conferem");
    else if (tem(335544721)) // isc_network_error
        motivo = QStringLiteral("o servidor do banco de dados não respondeu");
    else if (tem(335544375)) // isc_unavailable
        motivo = QStringLiteral("o servidor do banco de dados não está disponível");
    else if (tem(335544344) && tem(335544382) // isc_io_error, isc_random: the header could not be read whole
             && motor->engineText().contains(QLatin1String("File size is less than expected")))
        motivo = QStringLiteral("o arquivo está vazio ou incompleto e não é um banco de dados utilizável (veja o "
                                "capítulo \"Manutenção banco de dados\" do guia do usuário)");
    else if (tem(335544344)) { // isc_io_error: the system's reason on the text's last line
        QString sistema = motor->engineText().trimmed().section(QLatin1Char('\n'), -1);
        if (sistema.startsWith(u'-'))
            sistema.remove(0, 1);
        motivo = QStringLiteral("não foi possível abrir o arquivo (%1)").arg(SystemText::Translate(sistema));
    }
    if (motivo.isEmpty())
        return QNMessageDlg::MensagemErro(erro);
    const QString nome = servidorRemoto.isEmpty() ? QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(banco))
                                                  : QStringLiteral("\"%1\" do servidor %2").arg(banco, servidorRemoto);
    return QStringLiteral("Não foi possível abrir o banco de dados %1: %2.").arg(nome, motivo);
}

// A stored value is scrambled unless it is empty or the plain default.
QString valorArmazenado(const QString &valor, const QString &padrao)
{
    return valor.isEmpty() || valor == padrao ? valor : LogonDecrypt(valor);
}

void gravarArquivo(const QString &caminho, const QByteArray &texto)
{
    QFile atual(caminho);
    if (atual.open(QIODevice::ReadOnly) && atual.readAll() == texto)
        return;
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(texto) != texto.size() || !arquivo.commit())
        throw Exception(
            QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(QDir::toNativeSeparators(caminho)));
}

// The major version of the newest ICU installed beside the engine's client
// library ("72" for libicuuc.so.72); empty when none is found.
QString versaoIcuInstalada(const QString &raizSistema)
{
    // Names compared as text: a name filter would be a regular expression,
    // whose library the program would load and compile for this alone.
    const QString prefixo = QStringLiteral("libicuuc.so.");
    int maior = 0;
    for (QDirIterator arquivos(raizSistema + QStringLiteral("/../.."), QDir::Files); arquivos.hasNext();) {
        const QString nome = arquivos.nextFileInfo().fileName();
        bool ok = false;
        const int versao = nome.startsWith(prefixo) ? QStringView(nome).sliced(prefixo.size()).toInt(&ok) : 0;
        if (ok && versao > maior)
            maior = versao;
    }
    return maior > 0 ? QString::number(maior) : QString();
}

// "icu_versions = default", spaces or none around '=', names the version.
void nomearVersaoIcu(QString &intl, const QString &versao)
{
    const QString chave = QStringLiteral("icu_versions");
    const auto espacos = [&intl](qsizetype i) {
        while (i < intl.size() && intl.at(i).isSpace())
            ++i;
        return i;
    };
    for (qsizetype inicio = intl.indexOf(chave); inicio >= 0; inicio = intl.indexOf(chave, inicio + 1)) {
        qsizetype i = espacos(inicio + chave.size());
        if (i >= intl.size() || intl.at(i) != u'=')
            continue;
        i = espacos(i + 1);
        if (QStringView(intl).sliced(i).startsWith(u"default"))
            intl.replace(inicio, i + qsizetype(qstrlen("default")) - inicio, chave + QStringLiteral(" = ") + versao);
    }
}

// The engine's own root: its configuration, the plugins and the international
// module of the system installation named by full path, and the installed
// ICU version named so that the module loads it without searching.
void gravarRaizMotor(const QString &raiz, const QByteArray &configuracao)
{
    const QString sistema = FbEngine::systemRoot();
    criarPasta(raiz + QStringLiteral("/intl"));
    gravarArquivo(raiz + QStringLiteral("/firebird.conf"), configuracao);

    QString plugins;
    for (const char *nome : { "Engine12", "fbtrace", "Legacy_Auth", "Legacy_UserManager", "Srp" })
        plugins
            += QStringLiteral("Plugin = %1 {\n\tModule = %2/plugins/lib%1.so\n}\n").arg(QLatin1String(nome), sistema);
    plugins += QStringLiteral("Plugin = UDR {\n\tModule = %1/plugins/libudr_engine.so\n\tConfig = UDR_config\n}\n"
                              "Config = UDR_config {\n\tpath = %1/plugins/udr\n}\n")
                   .arg(sistema);
    gravarArquivo(raiz + QStringLiteral("/plugins.conf"), plugins.toUtf8());

    QFile modelo(sistema + QStringLiteral("/intl/fbintl.conf"));
    if (!modelo.open(QIODevice::ReadOnly))
        return;
    QString intl = QString::fromUtf8(modelo.readAll());
    intl.replace(QStringLiteral("$(root)/intl/fbintl"), sistema + QStringLiteral("/intl/libfbintl.so"));
    const QString icu = versaoIcuInstalada(sistema);
    if (!icu.isEmpty())
        nomearVersaoIcu(intl, icu);
    gravarArquivo(raiz + QStringLiteral("/intl/fbintl.conf"), intl.toUtf8());
}

// The hourglass for as long as it lives, when there is a screen to show it.
class CursorAmpulheta
{
public:
    CursorAmpulheta()
        : m_ativo(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (m_ativo)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~CursorAmpulheta()
    {
        if (m_ativo)
            QGuiApplication::restoreOverrideCursor();
    }
    CursorAmpulheta(const CursorAmpulheta &) = delete;
    CursorAmpulheta &operator=(const CursorAmpulheta &) = delete;

private:
    const bool m_ativo;
};

} // namespace

QString SenhaPadraoBancoDados()
{
    const QString senha = qEnvironmentVariable("TAVIMOR_DB_DEFAULT_PASSWORD");
    return senha.isEmpty() ? QStringLiteral("masterkey") : senha;
}

TConfiguracaoBancoDados LerConfiguracaoBancoDados()
{
    const TIniFile ini(arquivoIniPrincipal());
    const auto ler = [&ini](const QString &chave, const QString &padrao) {
        return ini.ReadString(SecaoBancoDados, chave, padrao);
    };
    const QString senhaPadrao = SenhaPadraoBancoDados();
    const QString arquivoPadrao = pastaBancoDados() + QStringLiteral("/TAVIMOR.GDB");
    const QString arquivo = ler(QStringLiteral("BANCO DADOS"), arquivoPadrao);
    return {
        ler(QStringLiteral("SERVIDOR"), QStringLiteral("localhost")),
        ler(QStringLiteral("PROTOCOLO"), QStringLiteral("Local")),
        arquivo.isEmpty() ? arquivoPadrao : arquivo, // an empty path never opens
        valorArmazenado(ler(QStringLiteral("USUARIO"), UsuarioPadrao), UsuarioPadrao),
        valorArmazenado(ler(QStringLiteral("SENHA"), senhaPadrao), senhaPadrao),
        ler(QStringLiteral("CONEXAO"), QStringLiteral("Local")),
    };
}

void GravarConfiguracaoBancoDados(const TConfiguracaoBancoDados &configuracao)
{
    // An empty path can never be opened: every later start would fail.
    if (configuracao.BancoDados.trimmed().isEmpty())
        throw Exception(QStringLiteral("Informe o arquivo do banco de dados no campo \"Banco de Dados\"."));
    using ConfiguracaoSistema::VerificarValor;
    VerificarValor(QStringLiteral("Conexão"), configuracao.Conexao);
    VerificarValor(QStringLiteral("Servidor"), configuracao.Servidor);
    VerificarValor(QStringLiteral("Protocolo"), configuracao.Protocolo);
    VerificarValor(QStringLiteral("Banco de Dados"), configuracao.BancoDados);
    TIniFile ini(arquivoIniPrincipal());
    ini.WriteString(SecaoBancoDados, QStringLiteral("CONEXAO"), configuracao.Conexao);
    ini.WriteString(SecaoBancoDados, QStringLiteral("SERVIDOR"), configuracao.Servidor);
    ini.WriteString(SecaoBancoDados, QStringLiteral("PROTOCOLO"), configuracao.Protocolo);
    ini.WriteString(SecaoBancoDados, QStringLiteral("BANCO DADOS"), configuracao.BancoDados);
    ini.WriteString(SecaoBancoDados, QStringLiteral("USUARIO"), LogonEncrypt(configuracao.Usuario));
    ini.WriteString(SecaoBancoDados, QStringLiteral("SENHA"), LogonEncrypt(configuracao.Senha));
}

TConfiguracaoBancoDados ConfiguracaoPadraoBancoDados()
{
    TConfiguracaoBancoDados configuracao;
    configuracao.Conexao = QStringLiteral("Local");
    configuracao.Servidor = QStringLiteral("localhost");
    configuracao.Protocolo = QStringLiteral("Local");
    configuracao.BancoDados = pastaBancoDados() + QStringLiteral("/TAVIMOR.GDB");
    configuracao.Usuario = UsuarioPadrao;
    configuracao.Senha = SenhaPadraoBancoDados();
    return configuracao;
}

QString LimparMensagemErro(const QString &texto)
{
    static const QString marcadorMensagem = QStringLiteral("ISC ERROR MESSAGE:");
    static const QString marcadorComando = QStringLiteral("STATEMENT:");
    constexpr qsizetype TamanhoMaximo = 2000;

    QString resultado = texto;
    const qsizetype posicaoMensagem = texto.indexOf(marcadorMensagem);
    if (posicaoMensagem >= 0) {
        const qsizetype inicio = posicaoMensagem + marcadorMensagem.size();
        const qsizetype fim = texto.indexOf(marcadorComando, inicio);
        resultado = texto.mid(inicio, fim >= 0 ? fim - inicio : TamanhoMaximo);
    }
    resultado = resultado.trimmed();
    if (!resultado.isEmpty() && resultado[0] >= u'a' && resultado[0] <= u'z')
        resultado[0] = resultado[0].toUpper();
    return resultado;
}

TBancoLocal::TBancoLocal(TServicosBancoLocal servicos)
    : m_servicos(std::move(servicos))
{
}

void TBancoLocal::VerificaConfiguracaoBancoDados()
{
    const QString pastaPrograma = QNEnvironment::ProgramFolder();
    const QString raiz = pastaPrograma + QStringLiteral("fb");
    QStringList linhas = ConfigBD;
    const qsizetype marcador = linhas.indexOf(MarcadorRootDirectory);
    if (marcador >= 0)
        linhas[marcador] = QStringLiteral("RootDirectory = ") + raiz;

    const QByteArray texto = (linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
    gravarArquivo(pastaPrograma + QStringLiteral("firebird.conf"), texto);
    gravarRaizMotor(raiz, texto);
    FbEngine::useRoot(raiz);
}

void TBancoLocal::PrepararConexao()
{
    if (m_preparacao.valid() || m_sessao.isAttached())
        return;
    FbConnectionParams parametros;
    QStringList scripts;
    try {
        VerificaConfiguracaoBancoDados();
        configurarConexao(LerConfiguracaoBancoDados());
        if (conexaoRemota(m_conexao.Servidor))
            return;
        parametros = parametrosConexao();
        if (!QFileInfo::exists(m_conexao.BancoDados)) {
            criarPasta(QFileInfo(m_conexao.BancoDados).absolutePath());
            scripts = scriptsCriacao();
        }
    } catch (const Exception &) {
        return; // the connection meets it again and says why
    }
    FbEngine::initialize(); // its environment set here, not beside this thread's work
    const bool gravacaoForcada = m_gravacaoForcada;
    m_preparacao = std::async(std::launch::async, [parametros, scripts, gravacaoForcada] {
        auto sessao = std::make_unique<FbAttachment>();
        try {
            if (scripts.isEmpty()) {
                sessao->attach(parametros);
                SignalHandler::reinstall();
            } else {
                CriarBancoDadosScripts(*sessao, parametros, scripts, gravacaoForcada);
                sessao->defaultTransaction().commit();
            }
            return sessao;
        } catch (const Exception &) {
            // Nothing half made stays behind: the connection creates the file
            // again and shows what fails.
            if (!scripts.isEmpty() && sessao->isAttached()) {
                try {
                    sessao->drop();
                } catch (const Exception &) {
                }
            }
            return std::unique_ptr<FbAttachment>();
        }
    });
}

void TBancoLocal::aguardarPreparacao()
{
    if (!m_preparacao.valid())
        return;
    // The windows keep painting meanwhile (a first start may still be
    // creating the file).
    const bool janelas = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    while (m_preparacao.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        if (janelas)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    m_preparada = m_preparacao.get();
}

bool TBancoLocal::ConectarBancoDados()
{
    aguardarPreparacao();
    VerificaConfiguracaoBancoDados();
    const CursorAmpulheta ampulheta;
    criarPasta(pastaBancoDados());

    TConfiguracaoBancoDados configuracao = LerConfiguracaoBancoDados();
    for (;;) {
        configurarConexao(configuracao);
        try {
            if (CriarBancoDados(m_conexao.Servidor, m_conexao.BancoDados, m_conexao.Senha, m_conexao.Usuario)) {
                abrirConexao();
                return true;
            }
            m_servicos.Mensagem(TTipoMensagem::Erro, VerifiqueConfiguracoes);
        } catch (const Exception &erro) {
            m_servicos.Mensagem(TTipoMensagem::Erro,
                                motivoFalhaConexao(erro, m_conexao.BancoDados,
                                                   conexaoRemota(m_conexao.Servidor) ? m_conexao.Servidor : QString())
                                    + QStringLiteral("\n ") + VerifiqueConfiguracoes);
        }
        const std::optional<TConfiguracaoBancoDados> confirmada = m_servicos.Configuracoes();
        if (!confirmada)
            return false;
        configuracao = *confirmada;
    }
}

bool TBancoLocal::ConectarSemAvisos()
{
    try {
        aguardarPreparacao();
        VerificaConfiguracaoBancoDados();
        criarPasta(pastaBancoDados());
        configurarConexao(LerConfiguracaoBancoDados());
        if (conexaoRemota(m_conexao.Servidor) || !QFileInfo::exists(m_conexao.BancoDados))
            return false;
        abrirConexao();
        return true;
    } catch (const Exception &) {
        m_sessao.detach();
        return false;
    }
}

bool TBancoLocal::CriarBancoDados(const QString &Server, const QString &Banco, const QString &Senha,
                                  const QString &Usuario)
{
    aguardarPreparacao();
    // A server's database is the server's business; a local file is created once.
    if (conexaoRemota(Server) || QFileInfo::exists(Banco))
        return true;
    m_preparada.reset();
    try {
        criarPasta(QFileInfo(Banco).absolutePath());
        CriarBancoDadosScripts(m_sessao, parametrosConexao(Server, Banco, Usuario, Senha), scriptsCriacao(),
                               m_gravacaoForcada);
        return true;
    } catch (const Exception &erro) {
        m_servicos.Mensagem(TTipoMensagem::Aviso, erro.message());
        m_sessao.defaultTransaction().rollbackRetaining();
        try {
            m_sessao.drop();
        } catch (const Exception &) {
            // The connection is lost: the error shown is the one to report.
        }
        return false;
    }
}

bool TBancoLocal::DesconectarBancoDados()
{
    m_sessao.detach();
    return true;
}

void TBancoLocal::ReconectarBancoDados()
{
    abrirConexao();
}

void TBancoLocal::RemoverBancoDados()
{
    aguardarPreparacao();
    m_preparada.reset(); // it would hold the file
    if (!m_sessao.isAttached())
        m_sessao.attach(parametrosConexao());
    m_sessao.drop();
}

void TBancoLocal::RecriarBancoDados()
{
    if (conexaoRemota(m_conexao.Servidor)) {
        RemoverBancoDados();
        return;
    }
    // A file already gone (a recreation that failed half way) is made again.
    aguardarPreparacao();
    if (m_sessao.isAttached() || QFileInfo::exists(m_conexao.BancoDados))
        RemoverBancoDados();
    m_preparada.reset();
    try {
        criarPasta(QFileInfo(m_conexao.BancoDados).absolutePath());
        CriarBancoDadosScripts(m_sessao, parametrosConexao(), scriptsCriacao(), m_gravacaoForcada);
        m_sessao.defaultTransaction().commit();
    } catch (const Exception &) {
        // Nothing half made stays: the next start creates the file again.
        if (m_sessao.isAttached()) {
            try {
                m_sessao.drop();
            } catch (const Exception &) {
            }
        }
        throw;
    }
}

// A read of the database in a read-only transaction of its own, opening it when closed.
template<typename Leitura>
auto TBancoLocal::lerBanco(Leitura leitura)
{
    aguardarPreparacao();
    if (!m_sessao.isAttached())
        m_sessao.attach(parametrosConexao());
    FbTransactionOptions opcoes;
    opcoes.readOnly = true;
    FbTransaction transacao(m_sessao, opcoes);
    return leitura(transacao);
}

qint64 TBancoLocal::RegistrosAguardandoEnvio()
{
    return lerBanco([](FbTransaction &leitura) {
        return ContarTodosPendentesEnvio(leitura, TSincronismoIni().GetCurrentIdSincronismo());
    });
}

std::optional<qint64> TBancoLocal::EquipamentoDoBanco()
{
    return lerBanco([](FbTransaction &leitura) { return EquipamentoSincronizado::Guardado(leitura); });
}

bool TBancoLocal::ExcluirBancoDados()
{
    try {
        RemoverBancoDados();
        return true;
    } catch (const Exception &erro) {
        m_servicos.Mensagem(TTipoMensagem::Aviso, erro.message());
        return false;
    }
}

void TBancoLocal::configurarConexao(const TConfiguracaoBancoDados &configuracao)
{
    static const QHash<QString, TProtocolo> protocolos = {
        { QStringLiteral("Local"), TProtocolo::Local },
        { QStringLiteral("NetBEUI"), TProtocolo::NetBEUI },
        { QStringLiteral("Novell"), TProtocolo::Novell },
        { QStringLiteral("TCP_IP"), TProtocolo::TCP_IP },
    };
    m_sessao.detach();
    m_conexao = configuracao;
    // Any other name leaves the protocol as it was.
    m_protocolo = protocolos.value(configuracao.Protocolo, m_protocolo);
}

// Only TCP/IP reaches another machine; every other protocol and the local
// host open the file with the embedded engine.
bool TBancoLocal::conexaoRemota(const QString &servidor) const
{
    return m_protocolo == TProtocolo::TCP_IP && !servidor.isEmpty()
        && servidor.compare(u"localhost", Qt::CaseInsensitive) != 0;
}

FbConnectionParams TBancoLocal::parametrosConexao(const QString &servidor, const QString &banco, const QString &usuario,
                                                  const QString &senha) const
{
    FbConnectionParams parametros;
    parametros.user = usuario;
    parametros.charset = QStringLiteral("ISO8859_1");
    if (conexaoRemota(servidor)) {
        parametros.database = servidor + u':' + banco;
        parametros.password = senha;
    } else {
        parametros.database = banco; // the embedded engine checks no password
    }
    return parametros;
}

FbConnectionParams TBancoLocal::parametrosConexao() const
{
    return parametrosConexao(m_conexao.Servidor, m_conexao.BancoDados, m_conexao.Usuario, m_conexao.Senha);
}

void TBancoLocal::abrirConexao()
{
    // The connection made while the splash showed, when it is to what the
    // settings name now.
    const std::unique_ptr<FbAttachment> preparada = std::move(m_preparada);
    if (!m_sessao.isAttached() && preparada && preparada->params() == parametrosConexao()) {
        m_sessao.takeOver(*preparada);
    } else if (!m_sessao.isAttached()) {
        m_sessao.attach(parametrosConexao());
        SignalHandler::reinstall(); // the engine took the signals at its first attach
    }
    ligarGravacaoForcada();
    conferirEstrutura();
}

// The checks of a file an earlier version made run once per version: they
// read the catalogue and every table's keys, which the page cache then holds.
// Orphan rows are looked for at every open (waiting rows and their parents'
// keys, all indexed): one would block every send.
void TBancoLocal::conferirEstrutura()
{
    removerLinhasOrfas();
    if (EstruturaConferida(m_sessao.defaultTransaction())) {
        m_sessao.defaultTransaction().commit();
        return;
    }
    prepararChaves();
    criarTabelasComplementaresAusentes();
    criarIndicesAusentes();
    try {
        MarcarEstruturaConferida(m_sessao.defaultTransaction());
    } catch (const Exception &erro) {
        // A server's file the user may not comment on: checked at each open.
        if (m_sessao.defaultTransaction().isActive())
            m_sessao.defaultTransaction().rollback();
        qInfo().noquote() << erro.message();
    }
}

// A file made by an older version, or copied in, may have forced writes off:
// a committed order would then sit in the page cache for many seconds.
void TBancoLocal::ligarGravacaoForcada()
{
    if (!m_gravacaoForcada || conexaoRemota(m_conexao.Servidor) || m_sessao.forcedWrites())
        return;
    m_sessao.setForcedWrites(true);
    qInfo().noquote() << QStringLiteral("Gravação forçada (forced writes) ligada no banco de dados \"%1\".")
                             .arg(QDir::toNativeSeparators(m_conexao.BancoDados));
}

QStringList TBancoLocal::scriptsCriacao() const
{
    return { m_scriptCriarDB ? *m_scriptCriarDB : ScriptCriacaoBancoDados(), ScriptComplementarBancoDados() };
}

// The sequences that remember the keys given, raised past the keys the file
// holds (an earlier version remembered them only while it ran).
void TBancoLocal::prepararChaves()
{
    for (const QString &mudanca : TQNIdGenerator::PrepareDatabase(m_sessao.defaultTransaction()))
        qInfo().noquote() << mudanca;
    m_sessao.defaultTransaction().commit();
}

// Rows an earlier version let lose their parent, which no send could carry;
// each removal goes to the program's log too.
void TBancoLocal::removerLinhasOrfas()
{
    for (const QString &remocao : RemoverLinhasOrfas(m_sessao.defaultTransaction())) {
        qInfo().noquote() << remocao;
        try {
            MenuServicos::gravarLog(remocao);
        } catch (const Exception &) {
            // A log that cannot be written does not stop the open.
        }
    }
}

// Brings a file made by an earlier version up to the complementary script;
// what changed is logged (a second run changes nothing).
void TBancoLocal::criarTabelasComplementaresAusentes()
{
    for (const QString &mudanca : AtualizarTabelasComplementares(m_sessao.defaultTransaction()))
        qInfo().noquote() << mudanca;
}

// A file made by an earlier version gains the indexes added to the scripts
// since, once; what was made is logged.
void TBancoLocal::criarIndicesAusentes()
{
    for (const QString &mudanca : CriarIndicesAusentes(m_sessao.defaultTransaction()))
        qInfo().noquote() << mudanca;
}
