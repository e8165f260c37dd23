#include "client/messages/MensagemLan.h"

#include "client/messages/UsuariosMenConsulta.h"
#include "platform/Exception.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/QueryDataSet.h"
#include "qn/archive/QNAttachments.h"
#include "qn/dialogs/QNDialogs.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

using namespace Qt::StringLiterals;
using namespace QNMessageDlg;

namespace {

const QStringList Prioridades = { u"Baixa"_s, u"Média"_s, u"Alta"_s };

QGroupBox *grupo(const QString &titulo, const QList<QToolButton *> &botoes, QWidget *pai)
{
    auto *caixa = new QGroupBox(titulo, pai);
    auto *linha = new QHBoxLayout(caixa);
    linha->setContentsMargins(4, 2, 4, 2);
    for (QToolButton *botao : botoes)
        linha->addWidget(botao);
    return caixa;
}

QTableView *tabela(QWidget *pai, const QString &nome)
{
    auto *vista = new QTableView(pai);
    vista->setObjectName(nome);
    vista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vista->setSelectionBehavior(QAbstractItemView::SelectRows);
    vista->setSelectionMode(QAbstractItemView::SingleSelection);
    vista->verticalHeader()->hide();
    vista->horizontalHeader()->setStretchLastSection(true);
    return vista;
}

} // namespace

TFMensagemLan::TFMensagemLan(const TScreenContext &context, const TUsuarioMensagem &usuario, QWidget *parent)
    : QDialog(parent)
    , tabRibbon(new QTabWidget(this))
    , btnEnviar(botao(u"btnEnviar"_s, u"Enviar"_s, u"go-next"_s, &TFMensagemLan::Enviar))
    , btnEncaminhar(botao(u"btnEncaminhar"_s, u"Encaminhar"_s, u"media-seek-forward"_s, nullptr))
    , btnResponder(botao(u"btnResponder"_s, u"Responder"_s, u"go-previous"_s, nullptr))
    , btnResponderTodos(botao(u"btnResponderTodos"_s, u"Responder a Todos"_s, u"media-seek-backward"_s, nullptr))
    , btnPessoas(botao(u"btnPessoas"_s, u"Pessoas (E-mail)"_s, u"x-office-address-book"_s, nullptr))
    , btnAdicionarUsuario(botao(u"btnAdicionarUsuario"_s, u"Adicioanar (Usuário/Grupo)"_s, u"document-new"_s,
                                &TFMensagemLan::AdicionarUsuarios))
    , btnRemoverDestinatario(botao(u"btnRemoverDestinatario"_s, u"Remover Destinátario"_s, u"edit-delete"_s, nullptr))
    , btnAdicionarAnexo(
          botao(u"btnAdicionarAnexo"_s, u"Adicionar Anexo"_s, u"folder-open"_s, &TFMensagemLan::AdicionarAnexos))
    , btnVisualizarAnexo(
          botao(u"btnVisualizarAnexo"_s, u"Visualizar Anexo"_s, u"document-open"_s, &TFMensagemLan::VisualizarAnexo))
    , btnRemoverAnexo(botao(u"btnRemoverAnexo"_s, u"Remover Anexo"_s, u"edit-delete"_s, &TFMensagemLan::RemoverAnexo))
    , btnSalvarAnexo(botao(u"btnSalvarAnexo"_s, u"Salvar Anexo"_s, u"document-save"_s, nullptr))
    , btnSalvarTodosAnexos(botao(u"btnSalvarTodosAnexos"_s, u"Salvar Todos Anexos"_s, u"folder"_s, nullptr))
    , btnDigitalizar(
          botao(u"btnDigitalizar"_s, u"Digitalizar documento"_s, u"image-x-generic"_s, &TFMensagemLan::Digitalizar))
    , btnFechar(botao(u"btnFechar"_s, u"Fechar"_s, u"window-close"_s, nullptr))
    , edLogin(new QLineEdit(this))
    , grdDestinatarios(tabela(this, u"grdDestinatarios"_s))
    , modeloDestinatarios(new DataSetModel(nullptr, this))
    , edRemetente(new QLineEdit(this))
    , lbNomeRemetente(new QLabel(this))
    , edAssunto(new QLineEdit(this))
    , cbPrioridade(new QComboBox(this))
    , mmTexto(new QPlainTextEdit(this))
    , frmAnexos(new TFQNAttachments(this))
    , m_context(context)
    , m_usuario(usuario)
    , m_dados(std::make_unique<TMensagemLanDados>(context, usuario))
{
    setObjectName(u"FMensagemLan"_s);
    setWindowTitle(u"Mensagem"_s);
    setAttribute(Qt::WA_DeleteOnClose, false);

    connect(btnEncaminhar, &QToolButton::clicked, this, [this] { responder(u"ENCAMINHAR"_s); });
    connect(btnResponder, &QToolButton::clicked, this, [this] { responder(u"RESPONDER"_s); });
    connect(btnResponderTodos, &QToolButton::clicked, this, [this] { responder(u"RESPONDER_TODOS"_s); });
    connect(btnRemoverDestinatario, &QToolButton::clicked, this, [this] {
        guarded([this] { m_dados->RemoverDestinatario(); });
        HabilitarAcoes();
    });
    connect(btnSalvarAnexo, &QToolButton::clicked, this, [this] { SalvarAnexos(false); });
    connect(btnSalvarTodosAnexos, &QToolButton::clicked, this, [this] { SalvarAnexos(true); });
    connect(btnFechar, &QToolButton::clicked, this, &QDialog::close);

    auto *paginaMensagem = new QWidget(tabRibbon);
    auto *faixa = new QHBoxLayout(paginaMensagem);
    faixa->setContentsMargins(2, 2, 2, 2);
    faixa->addWidget(
        grupo(u"Enviar / Responder"_s, { btnEnviar, btnEncaminhar, btnResponder, btnResponderTodos }, paginaMensagem));
    faixa->addWidget(
        grupo(u"Destinatários"_s, { btnPessoas, btnAdicionarUsuario, btnRemoverDestinatario }, paginaMensagem));
    faixa->addWidget(grupo(u"Anexos"_s,
                           { btnAdicionarAnexo, btnVisualizarAnexo, btnRemoverAnexo, btnSalvarAnexo,
                             btnSalvarTodosAnexos, btnDigitalizar },
                           paginaMensagem));
    faixa->addWidget(grupo(u"Fechar"_s, { btnFechar }, paginaMensagem));
    faixa->addStretch();
    tabRibbon->setObjectName(u"tabRibbon"_s);
    auto *rolagem = new QScrollArea(tabRibbon); // the groups scroll on a narrow screen
    rolagem->setWidget(paginaMensagem);
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rolagem->setMinimumHeight(paginaMensagem->sizeHint().height() + 18);
    tabRibbon->addTab(rolagem, u"Mensagem"_s);
    tabRibbon->addTab(new QWidget(tabRibbon), u"Formatação"_s);
    tabRibbon->setMaximumHeight(qMax(tabRibbon->sizeHint().height(), tabRibbon->minimumSizeHint().height()));

    edLogin->setObjectName(u"edLogin"_s);
    edLogin->setMaxLength(20);
    edLogin->setToolTip(u"* Digite o usuário e pressione a tecla <ENTER> ou utilize o botão "
                        u"Adicionar(Usuário/Grupo) para adicionar um destinatário"_s);
    edLogin->installEventFilter(this);
    connect(edLogin, &QLineEdit::returnPressed, this, &TFMensagemLan::AdicionarLogin);

    modeloDestinatarios->setDataSource(m_dados->dsDestino);
    modeloDestinatarios->setColumns({ { u"ID_DESTINATARIO"_s, u"Nº"_s, 60, true },
                                      { u"EMAIL"_s, u"E-mail"_s, 160, true },
                                      { u"NOME_EMAIL"_s, u"Nome"_s, 260, true },
                                      { u"BO_LIDA"_s, u"Lida"_s, 50, true } });
    grdDestinatarios->setModel(modeloDestinatarios);
    modeloDestinatarios->linkSelectionModel(grdDestinatarios->selectionModel());
    grdDestinatarios->setMaximumHeight(120);
    grdDestinatarios->setToolTip(u"Mensagem sem destinatários"_s);

    edRemetente->setObjectName(u"edRemetente"_s);
    edRemetente->setReadOnly(true);
    edRemetente->setMaximumWidth(90);
    lbNomeRemetente->setObjectName(u"lbNomeRemetente"_s);
    edAssunto->setObjectName(u"edAssunto"_s);
    connect(edAssunto, &QLineEdit::editingFinished, this, [this] {
        if (m_dados->PodeAlterar())
            setWindowTitle(edAssunto->text());
    });
    cbPrioridade->setObjectName(u"cbPrioridade"_s);
    cbPrioridade->addItems(Prioridades);
    mmTexto->setObjectName(u"mmTexto"_s);

    // The message's attachments, without passwords; dropped files are
    // taken while writing.
    frmAnexos->setObjectName(u"frmAnexos"_s);
    frmAnexos->setKeyFieldNames(u"ID_ANEXO"_s);
    frmAnexos->setFieldFILE_SIZE(u"TAMANHO_KB"_s);
    frmAnexos->setUsePassword(false);
    frmAnexos->setDataSourceAttachment(m_dados->dsAnexo);
    frmAnexos->setDataSourceContent(m_dados->dsAnexo);
    frmAnexos->setOnGetLoggedUsername([this](QObject *, QString &nome) { nome = m_usuario.NOME; });
    frmAnexos->setOnAllowEditByDragAndDrop([this](QObject *, bool &permitir) { permitir = m_dados->PodeAlterar(); });
    frmAnexos->setMinimumHeight(150);
    frmAnexos->setMaximumHeight(190);
    for (auto sinal : { &TFQNAttachments::afterPostContent, &TFQNAttachments::afterRemoveAttachment })
        connect(frmAnexos, sinal, this, &TFMensagemLan::HabilitarAcoes);

    auto *para = new QHBoxLayout;
    para->addWidget(edLogin, 0, Qt::AlignTop);
    para->addWidget(grdDestinatarios, 1);
    auto *remetente = new QHBoxLayout;
    remetente->addWidget(edRemetente);
    remetente->addWidget(lbNomeRemetente, 1);
    auto *campos = new QFormLayout;
    campos->addRow(u"Para"_s, para);
    campos->addRow(u"Remetente"_s, remetente);
    campos->addRow(u"Assunto"_s, edAssunto);
    campos->addRow(u"Prioridade"_s, cbPrioridade);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabRibbon);
    layout->addLayout(campos);
    layout->addWidget(mmTexto, 1);
    layout->addWidget(frmAnexos);
    // Wide enough for the whole ribbon where the screen allows; narrower
    // screens scroll its groups.
    const int margens = layout->contentsMargins().left() + layout->contentsMargins().right();
    const int largura = paginaMensagem->sizeHint().width() + margens
        + 2 * tabRibbon->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 4;
    const QRect tela = screen()->availableGeometry();
    resize(qMin(qMax(900, largura), tela.width()), qMin(620, tela.height()));

    m_dialogos.EscolherUsuarios = [this](const TScreenContext &contexto) {
        TFUsuariosMenConsulta picker(contexto, this);
        QList<QVariant> ids;
        if (picker.exec() == QDialog::Accepted)
            ids = picker.UsuariosEscolhidos();
        picker.LimparSelecao();
        return ids;
    };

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
    delete frmAnexos;
}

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
        frmAnexos->AttachmentsData->setOpenFile(m_dialogos.AbrirArquivo);
    }
}

QToolButton *TFMensagemLan::botao(const QString &nome, const QString &texto, const QString &icone,
                                  void (TFMensagemLan::*acao)())
{
    auto *botao = new QToolButton(this);
    botao->setObjectName(nome);
    botao->setText(texto);
    botao->setIcon(QIcon::fromTheme(icone));
    botao->setIconSize(QSize(24, 24));
    botao->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    botao->setAutoRaise(true);
    if (acao)
        connect(botao, &QToolButton::clicked, this, acao);
    return botao;
}

void TFMensagemLan::guarded(const std::function<void()> &acao)
{
    try {
        acao();
    } catch (const Exception &erro) {
        m_context.ShowError(erro);
    }
}

void TFMensagemLan::PrepararNova(const QString &assunto, const QString &texto)
{
    guarded([&] { m_dados->NovaMensagem(assunto, texto); });
    mostrarMensagem();
    tabRibbon->setCurrentIndex(0);
}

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

void TFMensagemLan::PrepararVisualizacao(const QString &caixa, const QVariant &id)
{
    guarded([&] { m_dados->VisualizarMensagem(caixa, id); });
    mostrarMensagem();
    tabRibbon->setCurrentIndex(0);
}

// The message's values into the controls.
void TFMensagemLan::mostrarMensagem()
{
    m_carregando = true;
    QueryDataSet &mensagem = *m_dados->TMensagem;
    const bool temMensagem = mensagem.isActive() && !mensagem.isEmpty();
    setWindowTitle(temMensagem ? m_dados->Titulo() : u"Mensagem"_s);
    edRemetente->setText(temMensagem ? mensagem.fieldByName(u"ID_REMETENTE").asString() : QString());
    lbNomeRemetente->setText(m_dados->NomeRemetente());
    edAssunto->setText(temMensagem ? mensagem.fieldByName(u"ASSUNTO").asString() : QString());
    const int prioridade = temMensagem ? mensagem.fieldByName(u"PRIORIDADE_MENSAGEM").asString().toInt() : 1;
    cbPrioridade->setCurrentIndex(qBound(0, prioridade, 2));
    mmTexto->setPlainText(m_dados->Texto());
    const bool escrevendo = m_dados->PodeAlterar();
    edAssunto->setReadOnly(!escrevendo);
    mmTexto->setReadOnly(!escrevendo);
    cbPrioridade->setEnabled(escrevendo);
    frmAnexos->setReadOnly(!escrevendo);
    m_carregando = false;
    HabilitarAcoes();
}

// The controls' values into the message row.
void TFMensagemLan::gravarCampos()
{
    QueryDataSet &mensagem = *m_dados->TMensagem;
    if (!m_dados->PodeAlterar() || !mensagem.isActive() || mensagem.isEmpty())
        return;
    if (!mensagem.isEditing())
        mensagem.edit();
    mensagem.fieldByName(u"ASSUNTO").setAsString(edAssunto->text());
    mensagem.fieldByName(u"PRIORIDADE_MENSAGEM").setAsString(QString::number(cbPrioridade->currentIndex()));
    m_dados->setTexto(mmTexto->toPlainText());
}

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
    close();
}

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

void TFMensagemLan::RemoverAnexo()
{
    if (m_dados->PodeAlterar())
        guarded([this] { frmAnexos->RemoveAttachment(); });
    HabilitarAcoes();
}

void TFMensagemLan::Digitalizar()
{
    if (m_dados->PodeAlterar())
        guarded([this] { frmAnexos->ScanAttachment(); });
    HabilitarAcoes();
}

void TFMensagemLan::responder(const QString &tipo)
{
    const QVariant id = m_dados->idMensagem();
    MensagemLan::ResponderMensagem(m_context, m_usuario, tipo, id, parentWidget());
}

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

void TFMensagemLan::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    HabilitarAcoes();
    if (edLogin->isEnabled())
        edLogin->setFocus();
}

bool TFMensagemLan::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the login edit with a text adds the recipient.
    if (watched == edLogin && event->type() == QEvent::FocusOut && !edLogin->text().trimmed().isEmpty())
        AdicionarLogin();
    return QDialog::eventFilter(watched, event);
}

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
