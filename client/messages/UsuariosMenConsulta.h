#pragma once

#include "qn/appframe/ScreenContext.h"

#include <QDialog>
#include <QVariant>

class DataSource;
class QPushButton;
class QueryDataSet;
class TQNcxGridDBTableView;

// "Consulta Usuários": the users who receive messages, by name, with a
// check-box column.
class TFUsuariosMenConsulta : public QDialog
{
    Q_OBJECT

public:
    explicit TFUsuariosMenConsulta(const TScreenContext &context, QWidget *parent = nullptr);
    ~TFUsuariosMenConsulta() override;

    // The ticked users' ID_USUARIO, or the current one when none is ticked.
    QList<QVariant> UsuariosEscolhidos() const;
    // Clears the ticks.
    void LimparSelecao();

    QueryDataSet *const TUsuarios;
    DataSource *const dsUsuarios;
    TQNcxGridDBTableView *const grdUsuarios;
    QPushButton *const btnOK;
    QPushButton *const btnCancela;
};
