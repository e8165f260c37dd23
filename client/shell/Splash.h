#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

class QLabel;
class QProgressBar;

// The start-up window: the program's picture, its version and a gauge.
class TfrmSplash : public QWidget
{
    Q_OBJECT

public:
    // Shown with only the picture's background, which needs no font or
    // image file: the picture, the version and the gauge come with setFigura.
    explicit TfrmSplash(QWidget *parent = nullptr);

    // The whole picture: the background, the program's icon and its name.
    // May run on another thread, loading the fonts meanwhile; needs the
    // application object.
    static QImage Figura();
    // Puts up the whole picture, the version and the gauge.
    void setFigura(const QImage &figura);

    // The program's version, "a.b.c.d".
    const QString &Versao() const { return m_versao; }
    void setProgresso(int valor);

    QLabel *const LVersao;
    QProgressBar *const BarraProgresso;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_figura;
    QString m_versao;
};
