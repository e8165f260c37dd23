#pragma once

#include "client/messages/MensagemRegras.h"
#include "qn/appframe/DataContext.h"

#include <QDateTime>
#include <QObject>

#include <memory>

class DataSource;
class FbTransaction;
class QueryDataSet;

// What the editor's actions may do (HabilitarAcoes).
struct THabilitacaoMensagemLan
{
    bool Enviar = false;
    bool Pessoas = false;
    bool AdicionarUsuario = false;
    bool RemoverDestinatario = false;
    bool AdicionarAnexo = false;
    bool Digitalizar = false;
    bool Login = false;
    bool Encaminhar = false;
    bool Responder = false;
    bool ResponderTodos = false;
    bool RemoverAnexo = false;
    bool SalvarAnexo = false;
    bool SalvarTodos = false;
    bool VisualizarAnexo = false;
};
THabilitacaoMensagemLan HabilitarAcoes(bool usuarioEncontrado, bool podeAlterar, const QString &caixa, bool temAnexos);

// The data of one message editor without widgets: the message row, its
// recipient rows and its attachment rows, written in a transaction of the
// editor's own on the context's attachment, so that sending commits and
// cancelling rolls back only the editor's work.
class TMensagemLanDados : public QObject
{
    Q_OBJECT

public:
    // How adding a recipient by login ended.
    enum class TResultadoLogin { Adicionado, JaDestinatario, NaoCadastrado };

    TMensagemLanDados(const TDataContext &context, TUsuarioMensagem usuario, QObject *parent = nullptr);
    ~TMensagemLanDados() override;

    // Whether the logged user has a USUARIO row (else nothing may be done).
    bool UsuarioEncontrado() const { return m_usuarioEncontrado; }
    const TUsuarioMensagem &usuario() const { return m_usuario; }

    // A new message (type "EMAIL", priority "1", marker -1) posted at once;
    // its text is a line break followed by `texto`.
    void NovaMensagem(const QString &assunto, const QString &texto);
    // A reply ("RESPONDER", "RESPONDER_TODOS") or forward ("ENCAMINHAR") of
    // message `id`, with its attachments copied. Raises Exception (and rolls
    // back) for another operation type.
    void ResponderMensagem(const QString &tipoOperacao, const QVariant &id);
    // Opens message `id` of `caixa` read-only and marks the reader's unread
    // recipient row read, committing that row alone.
    void VisualizarMensagem(const QString &caixa, const QVariant &id);

    // Adds the user of that login (who may receive messages) unless already
    // a recipient.
    TResultadoLogin AdicionarDestinatarioLogin(const QString &login);
    // Adds the users (ID_USUARIO) that are not recipients yet; answers how
    // many were added.
    int AdicionarUsuarios(const QList<QVariant> &ids);
    // Deletes the current recipient row, while writing.
    void RemoverDestinatario();
    // A new attachment row of the message, posted.
    void AdicionarAnexo(const QString &descricao, const QString &nomeArquivo, const QString &tipoConteudo,
                        const QByteArray &conteudo);
    void RemoverAnexo();

    // The refusal of "Enviar", empty when the message may be sent: a
    // recipient, a subject, a text, in this order.
    QString Validar() const;
    // Posts what is pending and commits. Raises Exception when invalid.
    void Enviar();
    // Cancels the edits and rolls back everything the editor wrote.
    void Cancelar();

    bool PodeAlterar() const { return m_podeAlterar; }
    bool Enviada() const { return m_enviada; }
    const QString &Caixa() const { return m_caixa; }
    QVariant idMensagem() const;
    QString NomeRemetente() const;
    // The message's text as the user reads it.
    QString Texto() const;
    void setTexto(const QString &texto);
    THabilitacaoMensagemLan Habilitacao() const;
    // "Mensagem" captions: "<user> - Nova Mensagem", the subject for an
    // answer, "<user> - Mensagem: <subject>" when reading.
    QString Titulo() const { return m_titulo; }

    FbTransaction &transacao() { return *m_transacao; }

    // dsMensagem puts the message into edit for its controls only while it
    // is being written.
    QueryDataSet &TMensagem() const { return *m_TMensagem; }
    QueryDataSet &TDestino() const { return *m_TDestino; }
    QueryDataSet &TAnexo() const { return *m_TAnexo; }
    DataSource &dsMensagem() const { return *m_dsMensagem; }
    DataSource &dsDestino() const { return *m_dsDestino; }
    DataSource &dsAnexo() const { return *m_dsAnexo; }

private:
    QueryDataSet *const m_TMensagem;
    QueryDataSet *const m_TDestino;
    QueryDataSet *const m_TAnexo;
    DataSource *const m_dsMensagem;
    DataSource *const m_dsDestino;
    DataSource *const m_dsAnexo;

    void abrir(const QVariant &id);
    void setPodeAlterar(bool podeAlterar);
    void novaLinhaMensagem(const QString &tipo, const QDateTime &dhMensagem);
    void adicionarDestinatario(const QVariant &idUsuario, const QString &login, const QString &nome);
    bool jaDestinatario(const QString &login) const;
    void postarPendentes();

    TDataContext m_context;
    TUsuarioMensagem m_usuario;
    std::unique_ptr<FbTransaction> m_transacao;
    bool m_usuarioEncontrado = false;
    bool m_podeAlterar = false;
    bool m_enviada = false;
    QString m_caixa;
    QString m_titulo;
};
