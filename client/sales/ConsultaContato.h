#pragma once

#include "qn/appframe/ScreenContext.h"

#include <QDialog>

class DataSource;
class QDialogButtonBox;
class QueryDataSet;
class TQNcxGridDBTableView;

// "Consulta Contato": the customer's contacts that have a phone, one line
// per phone and e-mail, to choose the call's contact.
//
//     TFConsultaContato consulta(context(), idPessoa, this);
//     if (!consulta.TemContatos()) ...offer a new contact...
//     else if (consulta.exec() == QDialog::Accepted) ... consulta.IdContato() ...
class TFConsultaContato : public QDialog
{
    Q_OBJECT

public:
    TFConsultaContato(const TScreenContext &context, qint64 idPessoa, QWidget *parent = nullptr);
    ~TFConsultaContato() override;

    // Reads the customer's contacts again; true when there is one to choose.
    bool TemContatos();
    // The chosen contact's key after OK, else 0.
    qint64 IdContato() const { return m_idContato; }

    void accept() override;

    QueryDataSet *const TConsultaContato;
    DataSource *const dsConsultaContato;
    TQNcxGridDBTableView *const GConsultaContato;
    QDialogButtonBox *const botoes;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void abrir();

    TScreenContext m_context;
    qint64 m_idPessoa;
    qint64 m_idContato = 0;
};
