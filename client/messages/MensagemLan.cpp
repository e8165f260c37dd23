/*
 * Runs the modal window in which a message is written, answered, forwarded or read. The state and
 * the rules live in TMensagemLanDados: the window opens a message through one of the Preparar
 * methods, its bound controls show the row, and Habilitacao decides which buttons work. The free
 * functions at the end build an editor, prepare it and then run it, in that order. Steps that
 * change recipients or attachments finish with HabilitarAcoes, so the buttons follow the data.
 * Closing an unsent message asks for confirmation and cancels it.
 */
#include "client/messages/MensagemLan.h"
#include "ui_MensagemLan.h"

#include "client/messages/UsuariosMenConsulta.h"
#include "platform/Exception.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/QueryDataSet.h"
#include "qn/archive/QNAttachments.h"
#include "qn/controls/edits/MaskEdit.h"
#include "qn/controls/edits/QNDataBinding.h"
#include "qn/controls/edits/QNExitCheck.h"
#include "qn/dialogs/QNDialogs.h"
#include "qn/utils/QNMontarUi.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>

#include <optional>

using namespace Qt::StringLiterals;
using namespace QNMessageDlg;

// Wires the controls to the datasets before a message is opened; the Preparar methods do that
// later. The public control pointers are short names for widgets that the generated form creates.
TFMensagemLan::TFMensagemLan(const TScreenContext &context, const TUsuarioMensagem &usuario, QWidget *parent)
    : QDialog(parent)
    , m_ui(montarUi<Ui::TFMensagemLan>(*this))
    , tabRibbon(m_ui->tabRibbon)
    , btnEnviar(m_ui->btnEnviar)
    , btnEncaminhar(m_ui->btnEncaminhar)
    , btnResponder(m_ui->btnResponder)
    , btnResponderTodos(m_ui->btnResponderTodos)
    , btnPessoas(m_ui->btnPessoas)
    , btnAdicionarUsuario(m_ui->btnAdicionarUsuario)
    , btnRemoverDestinatario(m_ui->btnRemoverDestinatario)
    , btnAdicionarAnexo(m_ui->btnAdicionarAnexo)
    , btnVisualizarAnexo(m_ui->btnVisualizarAnexo)
    , btnRemoverAnexo(m_ui->btnRemoverAnexo)
    , btnSalvarAnexo(m_ui->btnSalvarAnexo)
    , btnSalvarTodosAnexos(m_ui->btnSalvarTodosAnexos)
    , btnDigitalizar(m_ui->btnDigitalizar)
    , btnFechar(m_ui->btnFechar)
    , edLogin(m_ui->edLogin)
    , grdDestinatarios(m_ui->grdDestinatarios)
    , modeloDestinatarios(new DataSetModel(nullptr, this))
    , edRemetente(m_ui->edRemetente)
    , lbNomeRemetente(m_ui->lbNomeRemetente)
    , edAssunto(m_ui->edAssunto)
    , cbPrioridade(m_ui->cbPrioridade)
    , mmTexto(m_ui->mmTexto)
    , frmAnexos(m_ui->frmAnexos)
    , m_context(context)
    , m_usuario(usuario)
    , m_dados(new TMensagemLanDados(context, usuario, this))
{
    // The editors are local variables in the functions at the end of the file, so Qt must not
    // delete them when they close.
    setAttribute(Qt::WA_DeleteOnClose, false);
    ajustarTamanho();

    connect(btnEnviar, &QToolButton::clicked, this, &TFMensagemLan::Enviar);
    connect(btnEncaminhar, &QToolButton::clicked, this, [this] { responder(u"ENCAMINHAR"_s); });
    connect(btnResponder, &QToolButton::clicked, this, [this] { responder(u"RESPONDER"_s); });
    connect(btnResponderTodos, &QToolButton::clicked, this, [this] { responder(u"RESPONDER_TODOS"_s); });
    connect(btnAdicionarUsuario, &QToolButton::clicked, this, &TFMensagemLan::AdicionarUsuarios);
    // The buttons are refreshed outside the guarded part, so they are brought up to date even when
    // the removal raised an error.
    connect(btnRemoverDestinatario, &QToolButton::clicked, this, [this] {
        guarded([this] { m_dados->RemoverDestinatario(); });
        HabilitarAcoes();
    });
    connect(btnAdicionarAnexo, &QToolButton::clicked, this, &TFMensagemLan::AdicionarAnexos);
    connect(btnVisualizarAnexo, &QToolButton::clicked, this, &TFMensagemLan::VisualizarAnexo);
    connect(btnRemoverAnexo, &QToolButton::clicked, this, &TFMensagemLan::RemoverAnexo);
    connect(btnSalvarAnexo, &QToolButton::clicked, this, [this] { SalvarAnexos(false); });
    connect(btnSalvarTodosAnexos, &QToolButton::clicked, this, [this] { SalvarAnexos(true); });
    connect(btnDigitalizar, &QToolButton::clicked, this, &TFMensagemLan::Digitalizar);
    connect(btnFechar, &QToolButton::clicked, this, &QDialog::close);

    // Logins are kept in capitals.
    edLogin->setCharCase(ecUpperCase);
    // The filter lets eventFilter see Enter and the loss of focus in this edit.
    edLogin->installEventFilter(this);
    // While writing, the title follows the subject. For a message that may not be changed, the
    // title set by mostrarMensagem stays.
    connect(edAssunto, &QLineEdit::editingFinished, this, [this] {
        if (m_dados->PodeAlterar())
            setWindowTitle(edAssunto->text());
    });
    TQNDataBinding::BindChildren(*this, &m_dados->dsMensagem());

    modeloDestinatarios->setDataSource(&m_dados->dsDestino());
    modeloDestinatarios->setColumns({ { u"ID_DESTINATARIO"_s, u"Nº"_s, 60, true },
                                      { u"EMAIL"_s, u"E-mail"_s, 160, true },
                                      { u"NOME_EMAIL"_s, u"Nome"_s, 260, true },
                                      { u"BO_LIDA"_s, u"Lida"_s, 50, true } });
    // Setting the model gives the view a new selection model, so linking the selection has to come
    // after it; linked earlier, it would be tied to one the view no longer uses.
    grdDestinatarios->setModel(modeloDestinatarios);
    modeloDestinatarios->linkSelectionModel(grdDestinatarios->selectionModel());

    // The message's attachments, without passwords; dropped files are
    // taken while writing.
    frmAnexos->setKeyFieldNames(u"ID_ANEXO"_s);
    frmAnexos->setFieldFILE_SIZE(u"TAMANHO_KB"_s);
    frmAnexos->setUsePassword(false);
    frmAnexos->setDataSourceAttachment(&m_dados->dsAnexo());
    // The list and the file contents come from the same dataset, so both settings take dsAnexo.
    frmAnexos->setDataSourceContent(&m_dados->dsAnexo());
    frmAnexos->setOnGetLoggedUsername([this](QObject *, QString &nome) { nome = m_usuario.NOME; });
    // The answer is worked out when it is asked for and not fixed here, because no message is open
    // yet and PodeAlterar depends on the one opened later.
    frmAnexos->setOnAllowEditByDragAndDrop([this](QObject *, bool &permitir) { permitir = m_dados->PodeAlterar(); });
    for (auto sinal : { &TFQNAttachments::afterPostContent, &TFQNAttachments::afterRemoveAttachment })
        connect(frmAnexos, sinal, this, &TFMensagemLan::HabilitarAcoes);

    // The default way to pick users. The choice is read only when the picker was accepted, and its
    // selection is cleared in both cases; a cancelled picker returns an empty list, which
    // AdicionarUsuarios ignores. The other dialogs have no default and are tested before use.
    m_dialogos.EscolherUsuarios = [this](const TScreenContext &contexto) {
        TFUsuariosMenConsulta picker(contexto, this);
        QList<QVariant> ids;
        if (picker.exec() == QDialog::Accepted)
            ids = picker.UsuariosEscolhidos();
        picker.LimparSelecao();
        return ids;
    };

    // This only warns: the window still opens, and Habilitacao decides what remains possible.
    if (!m_dados->UsuarioEncontrado())
        m_context.Mensagem(u"O sistema não encontrou o registro do Usuário Logado no Cadastro de Pessoas.\n"
                           u"Não é possível Enviar e Receber mensagens."_s,
                           mtWarning);
    HabilitarAcoes();
}

TFMensagemLan::~TFMensagemLan()
{
    // Views go before the datasets they show.
    delete modeloDestinatarios;
    // Deleting a QObject by hand takes it off its parent's list of children, so Qt does not delete
    // it a second time.
    delete frmAnexos;
}

// The ribbon as high as its groups (the scroll bar below them), the window
// wide enough for all of them where the screen allows; narrower screens
// scroll the groups.
void TFMensagemLan::ajustarTamanho()
{
    QWidget *grupos = m_ui->pnlRibbon;
    m_ui->sbRibbon->setMinimumHeight(grupos->sizeHint().height() + 18);
    tabRibbon->setMaximumHeight(qMax(tabRibbon->sizeHint().height(), tabRibbon->minimumSizeHint().height()));
    const QMargins margens = layout()->contentsMargins();
    // The groups' width plus margins, both frames and 4 spare pixels. With groups of 1000, margins
    // of 9 on each side and a frame of 2, this gives 1000 + 18 + 4 + 4 = 1026. The window then
    // opens 1026 wide on a 1366 screen, and 1000 wide where only 1000 is available. Groups
    // narrower than 900 still get a window of 900 if it fits.
    const int largura = grupos->sizeHint().width() + margens.left() + margens.right()
        + 2 * tabRibbon->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 4;
    const QRect tela = screen()->availableGeometry();
    resize(qMin(qMax(900, largura), tela.width()), qMin(620, tela.height()));
}

// Replaces only the functions that are set, so a caller can exchange one dialog and keep the rest.
void TFMensagemLan::setDialogos(TDialogos dialogos)
{
    if (dialogos.EscolherArquivos)
        m_dialogos.EscolherArquivos = std::move(dialogos.EscolherArquivos);
    if (dialogos.EscolherPasta)
        m_dialogos.EscolherPasta = std::move(dialogos.EscolherPasta);
    if (dialogos.EscolherUsuarios)
        m_dialogos.EscolherUsuarios = std::move(dialogos.EscolherUsuarios);
    if (dialogos.AbrirArquivo) {
        m_dialogos.AbrirArquivo = std::move(dialogos.AbrirArquivo);
        // The attachment data opens files by itself, so it needs its own copy of the function;
        // storing it in m_dialogos alone would have no effect there.
        frmAnexos->AttachmentsData->setOpenFile(m_dialogos.AbrirArquivo);
    }
}

// Shows an Exception and returns normally, so the caller carries on with the next line. Methods
// that must stop after a failure, such as Enviar and PrepararResposta, have their own try block.
void TFMensagemLan::guarded(const std::function<void()> &acao)
{
    try {
        acao();
    } catch (const Exception &erro) {
        m_context.ShowError(erro);
    }
}

// An error is shown but does not stop the preparation; mostrarMensagem copes with a dataset that
// has no row.
void TFMensagemLan::PrepararNova(const QString &assunto, const QString &texto)
{
    guarded([&] { m_dados->NovaMensagem(assunto, texto); });
    mostrarMensagem();
    tabRibbon->setCurrentIndex(0);
}

// Returns false when the answer could not be built, and the caller then does not show the window.
// The error has been shown by that time.
bool TFMensagemLan::PrepararResposta(const QString &tipoOperacao, const QVariant &id)
{
    try {
        m_dados->ResponderMensagem(tipoOperacao, id);
    } catch (const Exception &erro) {
        m_context.ShowError(erro);
        return false;
    }
    mostrarMensagem();
    tabRibbon->setCurrentIndex(0);
    return true;
}

// Unlike PrepararResposta, this reports no failure to its caller, so the window is shown after an
// error as well.
void TFMensagemLan::PrepararVisualizacao(const QString &caixa, const QVariant &id)
{
    guarded([&] { m_dados->VisualizarMensagem(caixa, id); });
    mostrarMensagem();
    tabRibbon->setCurrentIndex(0);
}

// The window over the message the data opened; its fields show themselves.
void TFMensagemLan::mostrarMensagem()
{
    QueryDataSet &mensagem = m_dados->TMensagem();
    // After a failed opening the dataset may be closed or empty; the title then falls back to
    // plain "Mensagem".
    const bool temMensagem = mensagem.isActive() && !mensagem.isEmpty();
    setWindowTitle(temMensagem ? m_dados->Titulo() : u"Mensagem"_s);
    lbNomeRemetente->setText(m_dados->NomeRemetente());
    // The priority and the attachments are locked here when the message is opened, since
    // HabilitarAcoes covers only the buttons and the login edit.
    const bool escrevendo = m_dados->PodeAlterar();
    cbPrioridade->setEnabled(escrevendo);
    frmAnexos->setReadOnly(!escrevendo);
    HabilitarAcoes();
}

// What the controls hold and have not written yet into the message row.
void TFMensagemLan::gravarCampos()
{
    // A control may still hold text that has not reached the row. The row takes it only while in
    // an editing state, so a message being read is left alone.
    if (m_dados->TMensagem().isEditing())
        m_dados->TMensagem().updateRecord();
}

// Asks the data for a fresh answer each time and keeps no state of its own. New code that changes
// recipients, attachments or the state of the message has to call it afterwards, or the buttons
// show the old state.
void TFMensagemLan::HabilitarAcoes()
{
    const THabilitacaoMensagemLan h = m_dados->Habilitacao();
    btnEnviar->setEnabled(h.Enviar);
    btnPessoas->setEnabled(h.Pessoas);
    btnAdicionarUsuario->setEnabled(h.AdicionarUsuario);
    btnRemoverDestinatario->setEnabled(h.RemoverDestinatario);
    btnAdicionarAnexo->setEnabled(h.AdicionarAnexo);
    btnDigitalizar->setEnabled(h.Digitalizar);
    edLogin->setEnabled(h.Login);
    btnEncaminhar->setEnabled(h.Encaminhar);
    btnResponder->setEnabled(h.Responder);
    btnResponderTodos->setEnabled(h.ResponderTodos);
    btnRemoverAnexo->setEnabled(h.RemoverAnexo);
    btnSalvarAnexo->setEnabled(h.SalvarAnexo);
    btnSalvarTodosAnexos->setEnabled(h.SalvarTodos);
    btnVisualizarAnexo->setEnabled(h.VisualizarAnexo);
}

// The fields must reach the row before Validar, or it would judge the message without the last
// text typed. A refusal or an error returns early and leaves the window open with the message as
// written.
void TFMensagemLan::Enviar()
{
    try {
        gravarCampos();
        const QString erro = m_dados->Validar();
        if (!erro.isEmpty()) {
            m_context.Mensagem(erro, mtError);
            return;
        }
        m_dados->Enviar();
    } catch (const Exception &erro) {
        m_context.ShowError(erro);
        return;
    }
    m_context.Mensagem(u"Mensagem enviada com sucesso."_s, mtInformation);
    HabilitarAcoes();
    // Closing passes through closeEvent, which asks about cancelling as long as Habilitacao still
    // allows sending. The message therefore has to count as sent before this call.
    close();
}

// Adds the recipient whose login was typed, without the blanks around it; blank text does nothing.
// An unknown login stays in the edit with the focus on it, so it can be corrected, and a result
// other than NaoCadastrado clears the edit for the next one.
void TFMensagemLan::AdicionarLogin()
{
    const QString login = edLogin->text().trimmed();
    if (login.isEmpty() || !m_dados->PodeAlterar())
        return;
    try {
        if (m_dados->AdicionarDestinatarioLogin(login) == TMensagemLanDados::TResultadoLogin::NaoCadastrado) {
            m_context.Mensagem(u"Login "_s + login + u" não cadastrado."_s, mtWarning);
            edLogin->setFocus();
            return;
        }
        edLogin->clear();
        edLogin->setFocus();
    } catch (const Exception &erro) {
        m_context.ShowError(erro);
    }
    HabilitarAcoes();
}

// What was typed is written into the message row before the picker opens, so the row is current
// when the recipients are added.
void TFMensagemLan::AdicionarUsuarios()
{
    try {
        gravarCampos();
        const QList<QVariant> ids = m_dialogos.EscolherUsuarios(m_context);
        if (!ids.isEmpty())
            m_dados->AdicionarUsuarios(ids);
    } catch (const Exception &erro) {
        m_context.ShowError(erro);
    }
    HabilitarAcoes();
}

void TFMensagemLan::AdicionarAnexos()
{
    guarded([this] {
        // With a replaced chooser the files are passed in directly; without one, the attachment
        // frame is left to obtain them itself.
        if (m_dialogos.EscolherArquivos)
            frmAnexos->AddAttachment(m_dialogos.EscolherArquivos());
        else
            frmAnexos->AddAttachment();
    });
    HabilitarAcoes();
}

void TFMensagemLan::SalvarAnexos(bool todos)
{
    guarded([this, todos] {
        // Declared outside the condition so that it lives until the save below has ended. It is
        // also destroyed when the save raises an error, so the replaced folder choice applies to
        // this one operation. An empty folder name is passed on as no choice.
        std::optional<QNDialogs::ScopedFolderRunner> pasta;
        if (m_dialogos.EscolherPasta)
            pasta.emplace([this](const QString &) -> std::optional<QString> {
                const QString escolhida = m_dialogos.EscolherPasta();
                return escolhida.isEmpty() ? std::nullopt : std::optional<QString>(escolhida);
            });
        if (todos)
            frmAnexos->SaveAllAttachmentToFile();
        else
            frmAnexos->SaveAttachmentToFile();
    });
}

void TFMensagemLan::VisualizarAnexo()
{
    guarded([this] { frmAnexos->ViewAttachment(); });
}

// Tests PodeAlterar itself, so a call that does not come from the button cannot remove an
// attachment from a message being read.
void TFMensagemLan::RemoverAnexo()
{
    if (m_dados->PodeAlterar())
        guarded([this] { frmAnexos->RemoveAttachment(); });
    HabilitarAcoes();
}

// Scanning adds an attachment, so it has the same condition as removing one.
void TFMensagemLan::Digitalizar()
{
    if (m_dados->PodeAlterar())
        guarded([this] { frmAnexos->ScanAttachment(); });
    HabilitarAcoes();
}

// Opens a second editor on the message shown here, while this window stays open until the new one
// closes. The new editor gets this window's parent as its own, not this window.
void TFMensagemLan::responder(const QString &tipo)
{
    const QVariant id = m_dados->idMensagem();
    MensagemLan::ResponderMensagem(m_context, m_usuario, tipo, id, parentWidget());
}

// Sending still being allowed is the sign of an unsent message. Answering no ignores the event and
// keeps the window; answering yes cancels the message and closes, even if Cancelar raised an
// error, since guarded has shown it. A message that is only read closes without a question.
void TFMensagemLan::closeEvent(QCloseEvent *event)
{
    if (m_dados->Habilitacao().Enviar) {
        if (!m_context.Confirm(u"Deseja cancelar o envio da mensagem ?"_s, mbNo)) {
            event->ignore();
            return;
        }
        guarded([this] { m_dados->Cancelar(); });
    }
    QDialog::closeEvent(event);
}

// The buttons and the edit are refreshed first, because the focus goes to the login edit only if
// it is enabled, which is the case while recipients may be added.
void TFMensagemLan::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    HabilitarAcoes();
    if (edLogin->isEnabled())
        edLogin->setFocus();
}

// Enter and leaving the edit both lead to AdicionarLogin, but a recipient is not added twice:
// success clears the edit, and losing the focus with blank text does nothing. An unknown login
// keeps its text, so it is looked up again when the user leaves the edit.
bool TFMensagemLan::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != edLogin)
        return QDialog::eventFilter(watched, event);
    // Enter adds the recipient and keeps the focus in the edit, as leaving it
    // and coming back would; the key goes no further, so it moves nothing.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            AdicionarLogin();
            return true;
        }
    }
    // Leaving it for another control with a text adds the recipient; a
    // message box or a popup taking the focus does not.
    if (event->type() == QEvent::FocusOut && QNExitCheck::LeavesControl(*static_cast<QFocusEvent *>(event))
        && !edLogin->text().trimmed().isEmpty())
        AdicionarLogin();
    // The loss of focus is passed on after the recipient is added, because the edit still has to
    // handle it itself.
    return QDialog::eventFilter(watched, event);
}

// Returns only after the window has closed, which lets the message list read its data again right
// after the call.
void MensagemLan::NovaMensagem(const TScreenContext &context, const TUsuarioMensagem &usuario, const QString &assunto,
                               const QString &texto, QWidget *parent)
{
    TFMensagemLan editor(context, usuario, parent);
    editor.PrepararNova(assunto, texto);
    editor.exec();
}

void MensagemLan::ResponderMensagem(const TScreenContext &context, const TUsuarioMensagem &usuario,
                                    const QString &tipoOperacao, const QVariant &id, QWidget *parent)
{
    TFMensagemLan editor(context, usuario, parent);
    // The window is run only when the answer was prepared; otherwise the editor is destroyed
    // without being shown.
    if (editor.PrepararResposta(tipoOperacao, id))
        editor.exec();
}

void MensagemLan::VisualizarMensagem(const TScreenContext &context, const TUsuarioMensagem &usuario,
                                     const QString &caixa, const QVariant &id, QWidget *parent)
{
    TFMensagemLan editor(context, usuario, parent);
    editor.PrepararVisualizacao(caixa, id);
    editor.exec();
}
