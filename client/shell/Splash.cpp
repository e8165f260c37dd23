#include "client/shell/Splash.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>

namespace {

QPixmap figura(const QSize &tamanho, const QIcon &icone)
{
    QPixmap pixmap(tamanho);
    QPainter painter(&pixmap);
    QLinearGradient fundo(0, 0, 0, tamanho.height());
    fundo.setColorAt(0, QColor(0x1F, 0x4E, 0x8C));
    fundo.setColorAt(1, QColor(0xDC, 0xE8, 0xF5));
    painter.fillRect(pixmap.rect(), fundo);
    painter.drawPixmap(24, 24, icone.pixmap(96, 96));
    QFont fonte(QStringLiteral("Tahoma"), 22, QFont::Bold);
    painter.setFont(fonte);
    painter.setPen(Qt::white);
    painter.drawText(QRect(136, 40, tamanho.width() - 150, 80), Qt::AlignVCenter | Qt::TextWordWrap,
                     QStringLiteral("Tavimor Zorir Odedoza"));
    return pixmap;
}

} // namespace

TfrmSplash::TfrmSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , LVersao(new QLabel(this))
    , BarraProgresso(new QProgressBar(this))
    , m_versao(QCoreApplication::applicationVersion())
{
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(455, 325);
    auto *fundo = new QLabel(this);
    fundo->setObjectName(QStringLiteral("imgSplash"));
    fundo->setGeometry(rect());
    fundo->setPixmap(figura(size(), QApplication::windowIcon()));
    fundo->lower();

    LVersao->setObjectName(QStringLiteral("LVersao"));
    LVersao->setFont(QFont(QStringLiteral("Tahoma"), 10, QFont::Bold));
    LVersao->setStyleSheet(QStringLiteral("color: maroon; background: transparent;"));
    LVersao->setText(QStringLiteral("Versão ") + m_versao);
    LVersao->setGeometry(24, 250, 250, 20);

    BarraProgresso->setObjectName(QStringLiteral("BarraProgresso"));
    BarraProgresso->setRange(0, 100);
    BarraProgresso->setFont(QFont(QStringLiteral("Tahoma"), 9, QFont::Bold));
    BarraProgresso->setStyleSheet(QStringLiteral("QProgressBar { background: yellow; border: 1px solid gray; "
                                                 "text-align: center; } QProgressBar::chunk { background: lime; }"));
    BarraProgresso->setGeometry(235, 290, 205, 20);

    if (const QScreen *tela = QGuiApplication::primaryScreen())
        move(tela->geometry().center() - rect().center());
}

void TfrmSplash::setProgresso(int valor)
{
    BarraProgresso->setValue(valor);
    repaint();
}
