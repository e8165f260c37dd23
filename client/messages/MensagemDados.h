#pragma once

#include "client/messages/MensagemRegras.h"
#include "qn/appframe/DataContext.h"

#include <QDate>
#include <QObject>

class DataSource;
class QueryDataSet;

// The data of the message centre without widgets: the user's received or
// sent messages of a period, their removal and the unread count, in the
// context's shared transaction.
class TMensagemDados : public QObject
{
    Q_OBJECT

public:
    TMensagemDados(const TDataContext &context, const TUsuarioMensagem &usuario, QObject *parent = nullptr);
    ~TMensagemDados() override;

    // The box's ("RECEBIDA" or "ENVIADA") messages of the period read again.
    void Selecionar(const QDate &inicio, const QDate &fim, const QString &caixa);
    // Removes the sent messages and commits; on an error rolls back and
    // raises it again.
    void Excluir(const QList<MensagemRegras::TMensagemRemovida> &mensagens);
    // How many received messages the user has not read.
    int NaoLidas();

    QueryDataSet &TMensagens() const { return *m_TMensagens; }
    DataSource &dsMensagens() const { return *m_dsMensagens; }

private:
    QueryDataSet *const m_TMensagens;
    DataSource *const m_dsMensagens;
    TDataContext m_context;
    TUsuarioMensagem m_usuario;
};
