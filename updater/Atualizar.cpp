/*
 * Runs the updater window from version check to restart. Once the event loop starts, FormCreate
 * reads the installed version and BuscarVersao asks the server for its own; verificaVersao enables
 * the update button only when the server's is newer. A click then downloads to a temporary file,
 * verifies signature and version, asks about unsent data, installs and offers to open the client.
 * Failures of these steps arrive as Exception and are shown in a message box. m_transferindo and
 * the button states are held by a scope guard while the server is in use.
 */
#include "updater/Atualizar.h"
#include "platform/core/SystemText.h"

#include "platform/Exception.h"
#include "platform/ui/ThemeIcon.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/update/QNSignature.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryFile>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

using namespace QNMessageDlg;

namespace {

const QColor Fundo(220, 231, 244);
const QColor Azul(Qt::blue);
constexpr int LadoFigura = 128;

// Only an explicit Yes counts as consent; any other result of the dialog is taken as No.
bool Confirmar(const QString &pergunta, TMsgDlgType tipo = mtConfirmation)
{
    return MensagemDlg(pergunta, tipo, { mbYes, mbNo }, 0, mbYes) == mrYes;
}

void Erro(const QString &mensagem)
{
    MensagemDlg(mensagem, mtError, mbOK, 0, mbOK);
}

// A size of 0 keeps the font the label already has.
QLabel *rotulo(const QString &nome, const QString &texto, QWidget *pai, int pixels = 0)
{
    auto *label = new QLabel(texto, pai);
    label->setObjectName(nome);
    if (pixels > 0) {
        QFont fonte = label->font();
        fonte.setPixelSize(pixels);
        label->setFont(fonte);
    }
    return label;
}

// Changes one colour role in a copy of the widget's palette, so the other roles stay as they were.
void pintar(QWidget *widget, QPalette::ColorRole papel, const QColor &cor)
{
    QPalette paleta = widget->palette();
    paleta.setColor(papel, cor);
    widget->setPalette(paleta);
}

// The picture of the left panel: the client's icon with the update badge.
QPixmap figura(int lado)
{
    QPixmap pixmap(lado, lado);
    // A new QPixmap has undefined content, so it is cleared before the icons are drawn with their
    // transparent parts.
    pixmap.fill(Qt::transparent);
    QPainter pintor(&pixmap);
    pintor.setRenderHint(QPainter::SmoothPixmapTransform);
    QIcon(QStringLiteral(":/icons/Adwaita/128x128/x-office-address-book.png")).paint(&pintor, pixmap.rect());
    // The badge takes three eighths of the side and sits in the lower right corner: for 128 it is
    // 48 pixels wide, placed at 80,80.
    const int selo = lado * 3 / 8;
    QIcon(QStringLiteral(":/icons/Adwaita/48x48/software-update-available.png"))
        .paint(&pintor, QRect(lado - selo, lado - selo, selo, selo));
    return pixmap;
}

// The theme's picture `tema` (the style's pale arrow reads as disabled), or
// the style's own when there is none.
QPushButton *botao(const QString &nome, const QString &texto, const QString &tema, QStyle::StandardPixmap imagem,
                   QWidget *pai)
{
    auto *button = new QPushButton(themeIcon(tema, pai->style()->standardIcon(imagem)), texto, pai);
    button->setObjectName(nome);
    QFont fonte = button->font();
    fonte.setBold(true);
    button->setFont(fonte);
    return button;
}

} // namespace

// A scope guard: the destructor also runs when the server call throws, and it does so before the
// catch block, so an error box opens with the buttons already restored.
class TFAtualizar::Transferencia
{
public:
    // The state of btn1 is saved in the initialiser list, before the body turns the button off.
    explicit Transferencia(TFAtualizar &form)
        : m_form(form)
        , m_btn1Habilitado(form.btn1->isEnabled())
    {
        m_form.m_transferindo = true;
        m_form.btn1->setEnabled(false);
        m_form.btn2->setEnabled(false);
    }
    ~Transferencia()
    {
        m_form.m_transferindo = false;
        // Puts back the saved state instead of enabling: if the version check fails, btn1 stays
        // off as it was.
        m_form.btn1->setEnabled(m_btn1Habilitado);
        m_form.btn2->setEnabled(true);
    }
    // A copy would restore the buttons when it was destroyed, while the transfer still ran.
    Transferencia(const Transferencia &) = delete;
    Transferencia &operator=(const Transferencia &) = delete;

private:
    TFAtualizar &m_form;
    const bool m_btn1Habilitado;
};

// release stays empty until getAplicacao has verified the file. instalarAplicacao dereferences it,
// so only an object that getAplicacao returned may be passed on.
struct TFAtualizar::Recebido
{
    QTemporaryFile arquivo;
    std::optional<QNSignature::Release> release;
};

// An empty encerrar is replaced by the default, so m_encerrar can be called without a test.
// FormCreate is queued with a zero timer because it may open message boxes and wait for the
// server, which must not happen inside the constructor.
TFAtualizar::TFAtualizar(std::function<void()> encerrar, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_encerrar(encerrar ? std::move(encerrar) : [] { QCoreApplication::quit(); })
{
    criarComponentes();
    m_servidor.setObjectName(QStringLiteral("IdHTTP1"));
    connect(&m_servidor, &QNUpdateServer::downloadProgress, this, &TFAtualizar::IdHTTP1Work);
    QTimer::singleShot(0, this, &TFAtualizar::FormCreate);
}

// The widgets have this window as parent and are deleted with it. Only those changed later are
// kept in members.
void TFAtualizar::criarComponentes()
{
    setObjectName(QStringLiteral("FAtualizar"));
    setWindowTitle(QStringLiteral("Riruzoziviz - Tavimor Zorir Odedoza"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(490, 268);
    setAutoFillBackground(true);
    pintar(this, QPalette::Window, Fundo);

    // The lowered panel holds the picture and no more: it is as tall as the
    // texts beside it.
    auto *imagem = new QLabel(this);
    imagem->setObjectName(QStringLiteral("img1"));
    imagem->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    imagem->setAlignment(Qt::AlignCenter);
    // The frame takes space on both sides, so its width is added twice: a one-pixel frame gives
    // 130. The frame style must be set first, since frameWidth depends on it.
    imagem->setFixedSize(LadoFigura + 2 * imagem->frameWidth(), LadoFigura + 2 * imagem->frameWidth());
    imagem->setPixmap(figura(LadoFigura));

    auto *lbl2 = rotulo(QStringLiteral("lbl2"), QStringLiteral("Tavimor Zorir Odedoza"), this, 21);
    auto *lbl3 = rotulo(QStringLiteral("lbl3"), QStringLiteral("Versão instalada:"), this, 16);
    lblversao = rotulo(QStringLiteral("lblversao"), QString(), this, 16);
    pintar(lblversao, QPalette::WindowText, Azul);
    auto *lbl4 = rotulo(QStringLiteral("lbl4"), QStringLiteral("Download"), this);
    pb1 = new QProgressBar(this);
    pb1->setObjectName(QStringLiteral("pb1"));
    pb1->setFixedWidth(314);
    pb1->setValue(0);
    pb1->setTextVisible(false); // no "0%" before a download
    lblStatus = rotulo(QStringLiteral("lblStatus"), QString(), this);
    lblStatus->setWordWrap(true);
    lblStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pintar(lblStatus, QPalette::WindowText, Azul);
    btn1 = botao(QStringLiteral("btn1"), QStringLiteral("Atualizar"), QStringLiteral("software-update-available"),
                 QStyle::SP_ArrowDown, this);
    btn1->setEnabled(false); // until the check finds a newer version
    btn2 = botao(QStringLiteral("btn2"), QStringLiteral("Fechar"), {}, QStyle::SP_DialogCloseButton, this);

    auto *versao = new QHBoxLayout;
    versao->addWidget(lbl3);
    versao->addWidget(lblversao, 1);
    auto *direita = new QVBoxLayout;
    direita->setSpacing(4);
    direita->addWidget(lbl2);
    direita->addLayout(versao);
    direita->addSpacing(10);
    direita->addWidget(lbl4);
    direita->addWidget(pb1);
    direita->addWidget(lblStatus, 1);

    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(imagem);
    esquerda->addStretch();
    auto *conteudo = new QHBoxLayout;
    conteudo->setSpacing(12);
    conteudo->addLayout(esquerda);
    conteudo->addLayout(direita, 1);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btn1);
    botoes->addWidget(btn2);

    auto *janela = new QVBoxLayout(this);
    janela->setContentsMargins(10, 10, 10, 10);
    janela->addLayout(conteudo, 1);
    janela->addLayout(botoes);

    connect(btn1, &QPushButton::clicked, this, &TFAtualizar::btn1Click);
    // Goes through close(), so the test in closeEvent applies to this button too.
    connect(btn2, &QPushButton::clicked, this, &QWidget::close);
}

// Each early return leaves btn1 disabled, so btn1Click, which dereferences both versions, cannot
// be reached without them.
void TFAtualizar::FormCreate()
{
    try {
        m_versaoSistema = m_instalacao.LerVersaoInstalada();
    } catch (const Exception &erro) {
        lblversao->setText(QStringLiteral("não encontrada"));
        lblStatus->setText(erro.message());
        Erro(erro.message());
        return;
    }
    // The text is shown as read, even when it cannot be parsed just below.
    lblversao->setText(m_versaoSistema);
    m_versaoInstalada = QNVersion::parse(m_versaoSistema);
    if (!m_versaoInstalada) {
        lblStatus->setText(QStringLiteral("Não foi possível identificar a versão instalada."));
        return;
    }
    BuscarVersao();
}

void TFAtualizar::BuscarVersao()
{
    try {
        // The guard ends with the try block, before verificaVersao runs. If it lived longer, its
        // destructor would put btn1 back to disabled and undo the result of the comparison.
        const Transferencia transferencia(*this);
        m_versaoCalvor = m_servidor.QueryVersion();
    } catch (const Exception &erro) {
        lblStatus->setText(erro.message()); // stays once the box is closed
        Erro(erro.message());
        return;
    }
    verificaVersao();
}

void TFAtualizar::verificaVersao()
{
    // Both versions must be known here. An equal or older version on the server leaves the button
    // off.
    const bool novaVersao = *m_versaoCalvor > *m_versaoInstalada;
    lblStatus->setText(
        novaVersao ? QStringLiteral("Há uma nova versão %1 da aplicação disponível...").arg(m_versaoCalvor->toString())
                   : QStringLiteral("A aplicação Tavimor Zorir Odedoza está atualizada."));
    btn1->setEnabled(novaVersao);
}

// The downloaded file belongs to this function's local pointer, so every early return also
// discards it and the next click downloads again.
void TFAtualizar::btn1Click()
{
    const std::unique_ptr<Recebido> recebido = getAplicacao();
    if (!recebido || !Confirmar(QStringLiteral("Download realizado com sucesso... Deseja instalar?")))
        return;
    // Asked after the download and the question, because the client may have been started in the
    // meantime.
    if (m_instalacao.ClienteEmExecucao()) {
        Erro(QStringLiteral("O Tavimor Zorir Odedoza está em execução. Feche-o antes de atualizar."));
        return;
    }

    if (!confirmarSincronizacao())
        return;
    if (instalarAplicacao(*recebido))
        abrirAplicacao();
}

bool TFAtualizar::confirmarSincronizacao() const
{
    const QString pergunta = QStringLiteral("Antes de realizar a atualização, certifique-se de que todos os dados "
                                            "foram sincronizados.... Deseja continuar mesmo assim?");
    QString aviso;
    // A failure to count the pending records does not stop the update. Its message takes the place
    // of the warning, and the user decides.
    try {
        // Where they go: the database set aside, unless that name is taken and it stays in place.
        const QString reservado = m_instalacao.BancoReservado(*m_versaoInstalada);
        // If the reserved name already exists the database will not be moved, so an empty name is
        // passed and the text makes no promise about where the data goes.
        aviso = TInstalacao::AvisoPendentes(m_instalacao.Pendentes(),
                                            QFileInfo::exists(reservado) ? QString() : reservado);
    } catch (const Exception &erro) {
        aviso = QStringLiteral("Não foi possível verificar os registros aguardando envio ao servidor: %1")
                    .arg(QNMessageDlg::MensagemErro(erro));
    }
    return aviso.isEmpty() ? Confirmar(pergunta) : Confirmar(aviso + QLatin1Char('\n') + pergunta, mtWarning);
}

// Returns a file only when the download finished, the signature verified and the version was
// accepted; otherwise it reports the reason and returns null.
std::unique_ptr<TFAtualizar::Recebido> TFAtualizar::getAplicacao()
{
    auto recebido = std::make_unique<Recebido>();
    recebido->arquivo.setFileTemplate(QDir::tempPath() + QStringLiteral("/TavimorZorirOdedoza.XXXXXX.download"));
    try {
        const Transferencia transferencia(*this);
        if (!recebido->arquivo.open())
            throw Exception(
                QStringLiteral("Não foi possível criar o arquivo do download em \"%1\": %2")
                    .arg(QDir::toNativeSeparators(QDir::tempPath()), SystemText::FileError(recebido->arquivo)));
        pb1->setRange(0, 0); // busy until the size is known
        pb1->setTextVisible(true);
        lblStatus->setText(QStringLiteral("Download em andamento..."));
        m_servidor.Download(QString::fromLatin1(QNUpdateServer::ClientProgramPath), recebido->arquivo);
        // When no usable size was reported the maximum is still 0, which would keep the busy
        // display. Raising it to 1 lets the bar show as full.
        pb1->setRange(0, std::max(pb1->maximum(), 1));
        pb1->setValue(pb1->maximum());
        lblStatus->setText(QStringLiteral("Download Concluído!"));
    } catch (const Exception &erro) {
        // Leaves the busy state that the range 0 to 0 may have set.
        pb1->setRange(0, 1);
        pb1->setValue(0);
        pb1->setTextVisible(false);
        lblStatus->clear();
        Erro(erro.message());
        return nullptr;
    }

    // The signature comes first, because the version compared below is taken from the verified
    // release. Without a release the conditional never dereferences it.
    recebido->release = QNSignature::Verify(recebido->arquivo, QNSignature::PublicKey());
    const QString recusa = !recebido->release
        ? QStringLiteral("A assinatura digital do programa recebido não confere: o arquivo foi descartado e nada "
                         "foi alterado.")
        : TInstalacao::ConferirVersao(*m_versaoInstalada, *m_versaoCalvor, recebido->release->version);
    if (!recusa.isEmpty()) {
        lblStatus->setText(QStringLiteral("Download descartado."));
        Erro(recusa);
        return nullptr;
    }
    return recebido;
}

bool TFAtualizar::instalarAplicacao(Recebido &recebido)
{
    try {
        m_instalacao.Instalar(*m_versaoInstalada, *m_versaoCalvor, recebido.arquivo, *recebido.release);
    } catch (const Exception &erro) {
        Erro(erro.message());
        return false;
    }
    // m_versaoInstalada still holds the replaced version, so another click would compare against
    // and reserve the database under the old number.
    btn1->setEnabled(false);
    // The version now installed, not the one the window opened with.
    lblversao->setText(recebido.release->version.toString());
    return true;
}

void TFAtualizar::abrirAplicacao()
{
    if (!Confirmar(QStringLiteral("Aplicação instalada. Deseja abrir?")))
        return;
    // With the default, quit only asks the event loop to end, so the next line still runs. The
    // client is started detached to outlive this process.
    m_encerrar();
    QProcess::startDetached(m_instalacao.Programa(), {}, m_instalacao.Pasta());
}

void TFAtualizar::IdHTTP1Work(qint64 recebidos, qint64 total)
{
    // The bar counts in int. An unknown size, or one above 2147483647 bytes, leaves it in the busy
    // state.
    if (total > 0 && total <= std::numeric_limits<int>::max()) {
        pb1->setRange(0, int(total));
        pb1->setValue(int(recebidos));
    }
}

void TFAtualizar::closeEvent(QCloseEvent *event)
{
    // A close request during a transfer is dropped, not postponed: the user has to close the
    // window again afterwards.
    if (m_transferindo)
        event->ignore();
    else
        QWidget::closeEvent(event);
}
