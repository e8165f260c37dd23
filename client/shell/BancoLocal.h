#pragma once

#include "platform/data/FbAttachment.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <future>
#include <memory>
#include <optional>

// Connection settings of the local database, in clear.
struct TConfiguracaoBancoDados
{
    QString Servidor;
    QString Protocolo; // "Local", "NetBEUI", "Novell" or "TCP_IP"
    QString BancoDados; // path of the database file
    QString Usuario;
    QString Senha;
    QString Conexao = QStringLiteral("Local"); // "Local" or "Remota"
};

// The engine's default administrator password, a setting of the
// installation: TAVIMOR_DB_DEFAULT_PASSWORD when set, else "masterkey".
// Stored settings that hold it are read in clear.
QString SenhaPadraoBancoDados();

// Section "BANCODADOS" of the main INI, with the defaults for what is
// missing (those of ConfiguracaoPadraoBancoDados; an empty database file
// too, which could never be opened); a stored user other than
// "SYSDBA" and a stored password other than the default are unscrambled with
// LogonDecrypt. The connection and the settings dialog both read it.
TConfiguracaoBancoDados LerConfiguracaoBancoDados();

// The dialog's GravarConfig: CONEXAO, SERVIDOR, PROTOCOLO, "BANCO DADOS",
// USUARIO and SENHA, in this order, the last two always scrambled. Every
// value is checked first: an empty database file, or a value the file cannot
// hold, raises Exception naming the field, and nothing is written. Raises
// Exception when the file cannot be written.
void GravarConfiguracaoBancoDados(const TConfiguracaoBancoDados &configuracao);

// "Configuração Padrão": the local file in the program folder's
// BANCODADOS/TAVIMOR.GDB, user "SYSDBA" with the default password.
TConfiguracaoBancoDados ConfiguracaoPadraoBancoDados();

// The engine's message of a database error: the text between
// "ISC ERROR MESSAGE:" and "STATEMENT:" (the whole text when there is no
// such message), trimmed, its first letter a-z made a capital.
QString LimparMensagemErro(const QString &texto);

enum class TTipoMensagem { Aviso, Erro };

// What the database routines need from the program's windows.
struct TServicosBancoLocal
{
    // Shows a message box with an OK button and returns when it is closed.
    std::function<void(TTipoMensagem tipo, const QString &texto)> Mensagem;
    // Shows the database settings dialog modally: the confirmed values, in
    // clear, or nothing when it was cancelled. The dialog itself writes them
    // to the INI.
    std::function<std::optional<TConfiguracaoBancoDados>()> Configuracoes;
};

// The local database: the main form's connection SessaoInterbase with its
// default transaction (read committed, record version, wait), its creation
// from the program's scripts and the services the settings and maintenance
// screens call. The embedded engine opens the file itself and checks no
// password; only protocol "TCP_IP" with a server other than "localhost"
// connects to a Firebird server, as server:path, with the user and password.
class TBancoLocal
{
public:
    explicit TBancoLocal(TServicosBancoLocal servicos);

    FbAttachment &SessaoInterbase() { return m_sessao; }

    // Writes "firebird.conf" into the program folder and the embedded
    // engine's own root "fb" there (its firebird.conf, plugins.conf and
    // intl/fbintl.conf), which the engine then reads. Raises Exception when
    // they cannot be written.
    void VerificaConfiguracaoBancoDados();

    // Gets the connection ready while the splash shows: writes the engine's
    // configuration and, on a thread of its own, creates the local database
    // file when it is missing and opens it, so that ConectarBancoDados, which
    // waits for it, takes that connection when the settings still name it.
    // Nothing is shown: whatever fails there (and nothing half created
    // stays) is met again and reported by ConectarBancoDados. Does nothing
    // for a database on a server or once connected.
    void PrepararConexao();

    // Opens the connection with the INI's settings, creating the database
    // file when missing and the complementary script's tables the file
    // lacks; on failure shows why and the settings dialog, and tries again
    // with what it confirms. True when connected, false when the dialog was
    // cancelled. Raises Exception when "firebird.conf" or the database
    // folder cannot be written.
    bool ConectarBancoDados();
    // The same connection to a local file that exists, with nothing shown:
    // false, and not connected, whatever fails (ConectarBancoDados then
    // meets it and says why).
    bool ConectarSemAvisos();

    // Creates the database file Banco, when it does not exist, from the
    // creation script and the complementary script, in one transaction; on
    // failure shows the error as a warning, drops the new file and answers
    // false. A database on a remote server is never created here.
    bool CriarBancoDados(const QString &Server, const QString &Banco, const QString &Senha, const QString &Usuario);

    bool DesconectarBancoDados();
    // Opens the connection again with the settings it was last opened with
    // (after a screen that worked on the file through its own connection).
    // Does nothing when connected. Raises FbError.
    void ReconectarBancoDados();

    // The main connection's parameters: the same file, user and character
    // set, for a screen's own connection to the file.
    FbConnectionParams parametrosConexao() const;

    // Drops the database (the engine deletes the file), opening it when
    // closed. On failure (file in use, no rights) shows the error as a
    // warning, leaves the file and answers false.
    bool ExcluirBancoDados();
    // The same drop, raising Exception with the reason instead of showing it.
    void RemoverBancoDados();
    // The same drop, then an empty database made again from the creation
    // scripts in the same place (a database on a server is only dropped).
    // Raises Exception with the reason; a half-made file is dropped again.
    void RecriarBancoDados();

    // The rows waiting to be sent to the company server (as the
    // synchronisation counts them), lost when the database is dropped.
    // Raises Exception when they cannot be counted.
    qint64 RegistrosAguardandoEnvio();
    // The equipment number the database last synchronised under (it belongs
    // to that number); none when it never synchronised. Raises Exception
    // when it cannot be read.
    std::optional<qint64> EquipamentoDoBanco();

    // Replaces the program's creation script (a test's failing script).
    void setScriptCriarDB(QString script) { m_scriptCriarDB = std::move(script); }

    // Forced writes (on by default: a commit is on disk when it returns). A
    // local file is created with them and switched to them, once and logged,
    // when opened without them. Tests turn them off for speed.
    void setGravacaoForcada(bool ligada) { m_gravacaoForcada = ligada; }

private:
    enum class TProtocolo { Local, NetBEUI, Novell, TCP_IP };

    void configurarConexao(const TConfiguracaoBancoDados &configuracao);
    bool conexaoRemota(const QString &servidor) const;
    FbConnectionParams parametrosConexao(const QString &servidor, const QString &banco, const QString &usuario,
                                         const QString &senha) const;
    void abrirConexao();
    void ligarGravacaoForcada();
    void conferirEstrutura();
    QStringList scriptsCriacao() const; // the creation script, then the complementary one
    void aguardarPreparacao();
    template<typename Leitura>
    auto lerBanco(Leitura leitura);
    void prepararChaves();
    void removerLinhasOrfas();
    void criarTabelasComplementaresAusentes();
    void criarIndicesAusentes();

    TServicosBancoLocal m_servicos;
    FbAttachment m_sessao;
    TConfiguracaoBancoDados m_conexao; // as last set on the connection
    TProtocolo m_protocolo = TProtocolo::Local;
    std::optional<QString> m_scriptCriarDB;
    bool m_gravacaoForcada = true;
    std::unique_ptr<FbAttachment> m_preparada; // made by PrepararConexao, until the connection takes it
    std::future<std::unique_ptr<FbAttachment>> m_preparacao; // PrepararConexao's thread; last, so it ends first
};
