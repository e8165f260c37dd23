/*
 * Shows the start-up window in two stages, so that something is visible before the full picture is
 * ready. The constructor places the version label and the gauge but hides them, and paintEvent
 * draws just the gradient while m_figura is null. Figura composes the picture as an image, and
 * setFigura stores it, reveals both controls and repaints; setProgresso then moves the gauge.
 */
#include "client/shell/Splash.h"

#include "qn/utils/QNIconUtils.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>

namespace {

// Shared by the window, the gradient and the picture, so a picture drawn at the origin covers the
// window exactly.
const QSize Tamanho(455, 325);

// Plain painting without style sheets, which would cost their style's set-up
// before the splash is seen.
class TBarraProgresso : public QProgressBar
{
public:
    using QProgressBar::QProgressBar;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::yellow);
        // Leaves one pixel on each side for the frame.
        const QRect dentro = rect().adjusted(1, 1, -1, -1);
        const qint64 faixa = qint64(maximum()) - minimum();
        // An empty range would divide by zero below, so it draws no fill.
        if (faixa > 0 && value() > minimum()) {
            // Multiplies before dividing to keep precision: a gauge 205 wide has 203 inside, and
            // 50 out of 100 fills 203 * 50 / 100 = 101 pixels.
            const auto largura = int(dentro.width() * (qint64(value()) - minimum()) / faixa);
            painter.fillRect(QRect(dentro.topLeft(), QSize(largura, dentro.height())), QColor(0x00, 0xFF, 0x00));
        }
        painter.setPen(QColor(0x80, 0x80, 0x80));
        // A one-pixel outline reaches one pixel beyond the rectangle's size, hence the reduction
        // at the right and bottom.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        style()->drawItemText(&painter, dentro, Qt::AlignCenter, palette(), isEnabled(), text(), QPalette::Text);
    }
};

// Used by both stages, so the background does not change when the picture arrives.
void pintarFundo(QPainter &painter)
{
    QLinearGradient fundo(0, 0, 0, Tamanho.height());
    fundo.setColorAt(0, QColor(0x1F, 0x4E, 0x8C));
    fundo.setColorAt(1, QColor(0xDC, 0xE8, 0xF5));
    painter.fillRect(QRect(QPoint(), Tamanho), fundo);
}

} // namespace

QImage TfrmSplash::Figura()
{
    QImage imagem(Tamanho, QImage::Format_RGB32);
    QPainter painter(&imagem);
    pintarFundo(painter);
    painter.drawImage(24, 24, QNIconUtils::ProgramIconImage(96));
    painter.setFont(QFont(QStringLiteral("Tahoma"), 22, QFont::Bold));
    painter.setPen(Qt::white);
    painter.drawText(QRect(136, 40, Tamanho.width() - 150, 80), Qt::AlignVCenter | Qt::TextWordWrap,
                     QStringLiteral("Tavimor Zorir Odedoza"));
    // Ends painting explicitly; otherwise the painter would still be active on the image while it
    // is returned.
    painter.end();
    return imagem;
}

TfrmSplash::TfrmSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , LVersao(new QLabel(this))
    , BarraProgresso(new TBarraProgresso(this))
    , m_versao(QCoreApplication::applicationVersion())
{
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(Tamanho);
    setAttribute(Qt::WA_OpaquePaintEvent); // the picture covers it all
    LVersao->setObjectName(QStringLiteral("LVersao"));
    LVersao->setFont(QFont(QStringLiteral("Tahoma"), 10, QFont::Bold));
    QPalette cores = LVersao->palette();
    cores.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00));
    LVersao->setPalette(cores);
    LVersao->setText(QStringLiteral("Versão ") + m_versao);
    LVersao->setGeometry(24, 250, 250, 20);
    LVersao->hide();

    BarraProgresso->setObjectName(QStringLiteral("BarraProgresso"));
    BarraProgresso->setRange(0, 100);
    BarraProgresso->setFont(QFont(QStringLiteral("Tahoma"), 9, QFont::Bold));
    BarraProgresso->setGeometry(235, 290, 205, 20);
    BarraProgresso->hide();

    // Relies on the fixed size set above to centre the window.
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        move(tela->geometry().center() - rect().center());
}

void TfrmSplash::setFigura(const QImage &figura)
{
    // The conversion to a pixmap happens here, on the GUI thread, which is why Figura returns a
    // QImage.
    m_figura = QPixmap::fromImage(figura);
    LVersao->show();
    BarraProgresso->show();
    repaint();
}

void TfrmSplash::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_figura.isNull())
        pintarFundo(painter);
    else
        painter.drawPixmap(0, 0, m_figura);
}

void TfrmSplash::setProgresso(int valor)
{
    BarraProgresso->setValue(valor);
    // Draws at once, since start-up work may keep the event loop from running.
    BarraProgresso->repaint();
}
