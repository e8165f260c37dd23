#pragma once

#include <QString>
#include <QTime>

class FbTransaction;

// SINCRONISMO.INI in the program folder: the number of the send transaction
// whose end the server has not confirmed (0 when none), section
// "SINCRONISMO", key "ID_SINCRONISMO".
class TSincronismoIni
{
public:
    explicit TSincronismoIni(QString arquivo = Padrao());
    static QString Padrao();

    // The stored number; 0 when the file does not exist.
    qint64 GetCurrentIdSincronismo() const;
    // A new number, the milliseconds since midnight of `agora`, stored at
    // once. Never -1, 0 or 1 (the markers of the rows), and never the number
    // made before it (kept under "ULTIMO_ID_SINCRONISMO").
    qint64 GetNewIdSincronismo(QTime agora = QTime::currentTime());
    // Stores 0.
    void FinishCurrentSincronismo();

private:
    QString m_arquivo;
};

// The rows of `tabela` waiting to be sent: its column `coluna` is -1 (changed
// since the last send) or the send in progress `idSincronismo` (0: none).
qint64 ContarPendentesEnvio(FbTransaction &transacao, const QString &tabela, const QString &coluna,
                            qint64 idSincronismo);
// The same over every table the synchronisation sends.
qint64 ContarTodosPendentesEnvio(FbTransaction &transacao, qint64 idSincronismo);
