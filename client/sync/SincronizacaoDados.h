#pragma once

#include "client/sync/AtualizacaoDadosDM.h"
#include "client/sync/Sincronizacao.h"
#include "platform/data/FbAttachment.h"
#include "qn/appframe/ScreenContext.h"

#include <QDialog>

#include <memory>

class DataSource;
class MemTable;
class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QueryDataSet;
class TFAtualizacaoDadosStatus;
class TQNcxGridDBTableView;

// What the synchronisation window needs from the main form.
struct TServicosSincronizacao
{
    FbConnectionParams Conexao; // of the main connection: the same file, user and character set
    std::function<void()> DesconectarPrincipal;
    std::function<void()> ReconectarPrincipal;
    QString ArquivoIni; // "Tavimor-ZorirOdedoza.ini"; empty: the program folder's
    QString ArquivoSincronismo; // "SINCRONISMO.INI"; empty: the program folder's
    QString Versao; // VersaoSistema
    // A message of the kind given; default: the context's.
    std::function<void(const QString &, QNMessageDlg::TMsgDlgType)> Mensagem;
    std::function<void()> RecriarLog;
    std::function<void()> BuscarVersao; // raises Exception
    // Default: TFMensagemErro, modal.
    std::function<void(const QString &texto, const QString &detalhe)> MostrarErro;
    // Default: TFSincronizacaoDadosLogin, modal; given the main user, for the password alone.
    std::function<std::optional<std::pair<QString, QString>>(const QString &usuario)> Login;
    // The password typed at the local login (in memory only); empty or
    // unset: Login asks for it.
    std::function<QString()> SenhaLogin;
    std::function<void(int ms)> Pausa; // default: sleeps
};

// "Sincronismo dos dados": what waits to be sent, the received tables and
// their dates, the connection to the company server and the run, whose
// steps it shows as they are told (Passo).
class TFSincronizacaoDados : public QDialog, public TProgressoSincronizacao
{
    Q_OBJECT
public:
    // Reads the settings; without an equipment number says "Não existe
    // equipamento cadastrado" and stays unusable (Valido() false), leaving
    // the main connection alone; else closes the main connection and opens
    // its own. Raises Exception when PORTA is not a whole number, and the
    // error of a failure after the main connection was closed, which is
    // then opened again. Messages and questions go through the context;
    // its connection is the main one, which the window does not use.
    TFSincronizacaoDados(const TScreenContext &context, TServicosSincronizacao servicos, QWidget *parent = nullptr);
    ~TFSincronizacaoDados() override;

    bool Valido() const { return m_sincronizacao != nullptr; }
    qint64 IdEquipamento() const { return m_idEquipamento; }
    const QString &EnderecoIP() const { return m_enderecoIP; }
    int Porta() const { return m_porta; }
    bool Conectado() const { return m_dm.Conectado(); }
    bool Sincronizando() const { return m_sincronizando; }
    TdmAtualizacaoDadosDM &dm() { return m_dm; }
    TSincronizacao &sincronizacao() { return *m_sincronizacao; }

    void EnableActions();
    void AtualizarTabelas();
    void Conectar();
    void Desconectar();
    void Sincronizar();
    void Interromper();
    void Detalhes();

    // The run's steps on the labels and bars.
    void Passo(const TPassoSincronizacao &passo) override;
    void AtualizarResumoEnvio() override;
    void Pausa(int ms) override;
    void ProcessarMensagens() override;
    void MensagensEntreLinhas() override;
    void Aguardar(const std::function<void()> &trabalho) override;

    QPushButton *const bConectar;
    QPushButton *const bDesconectar;
    QPushButton *const btnSincronizar;
    QPushButton *const bInterromper;
    QPushButton *const bSair;
    QPushButton *const btn1;
    QLabel *const lblEnvioGeral;
    QProgressBar *const ContadorEnvioGeral;
    QLabel *const lblRecebimentoGeral;
    QProgressBar *const ContadorRecebimentoGeral;
    QLabel *const lblTabela;
    QProgressBar *const ContadorRecebimentoTabela;
    QStatusBar *const BarraStatus;
    QLabel *const PainelStatus;
    // The send summary: DISPLAY_LABEL, QTD, OBSERVACAO and the hidden TABELA.
    MemTable *const TMEnvioDetalhes;
    DataSource *const dsEnvioDetalhes;
    TQNcxGridDBTableView *const GResumoRemessa;
    // TABELA_SINCRONISMO with the catalogue's DISPLAY_LABEL, on the window's connection.
    QueryDataSet *const TTabelasSincronismo;
    DataSource *const dsTabelasSincronismo;
    TQNcxGridDBTableView *const GTabGerais;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    TServicosAtualizacaoDados servicosAtualizacao();
    void completarServicos();
    void montarJanela();
    void ligarBotoes();
    void conferirCatalogo();
    void lerConfiguracao();
    void trocarConexao();
    void abrirConexaoPropria();
    void fecharConexaoPropria();
    void encerrar();

    TScreenContext m_context;
    TServicosSincronizacao m_servicos;
    TdmAtualizacaoDadosDM m_dm;
    FbAttachment FBAtualizacao;
    std::unique_ptr<TSincronismoIni> m_ini;
    std::unique_ptr<TSincronizacao> m_sincronizacao;
    TFAtualizacaoDadosStatus *m_conectando = nullptr;
    qint64 m_idEquipamento = 0;
    QString m_enderecoIP;
    int m_porta = 9000;
    bool m_sincronizando = false;
    bool m_executando = false; // a run is under way, even after "Interromper"
    bool m_encerrado = false;
};

// What the main form's "Sincronismo" action runs once its guard lets it
// through: the window, modal over `principal`, released when closed. A
// failure to open it (a PORTA that is not a number) is shown as an error.
// The caller logs off afterwards.
void AbrirSincronismo(const TScreenContext &context, QWidget *principal, const TServicosSincronizacao &servicos);
