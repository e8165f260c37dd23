#pragma once

#include <QImage>
#include <QWidget>

class QLabel;
class QProgressBar;

// The start-up window: the program's picture, its version and a gauge.
class TfrmSplash : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmSplash(QWidget *parent = nullptr);
    // With its picture drawn beforehand by Figura.
    explicit TfrmSplash(QImage figura, QWidget *parent = nullptr);

    // The picture but the program's icon, which the window draws over it.
    // May run on another thread (loading the fonts meanwhile); needs the
    // application object.
    static QImage Figura();

    // The program's version, "a.b.c.d".
    const QString &Versao() const { return m_versao; }
    void setProgresso(int valor);

    QLabel *const LVersao;
    QProgressBar *const BarraProgresso;

private:
    QString m_versao;
};
