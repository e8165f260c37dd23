#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// The start-up window: the program's picture, its version and a gauge.
class TfrmSplash : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmSplash(QWidget *parent = nullptr);

    // The program's version, "a.b.c.d".
    const QString &Versao() const { return m_versao; }
    void setProgresso(int valor);

    QLabel *const LVersao;
    QProgressBar *const BarraProgresso;

private:
    QString m_versao;
};
