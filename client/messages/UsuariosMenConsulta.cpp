/*
 * Shows the users flagged to take part in messaging in a read-only grid and hands back the keys of
 * those picked. The constructor runs the query and fills the grid, so the list is read once for
 * each dialog. The picks live in the grid's ticks, not in the database, and UsuariosEscolhidos
 * reads them from there when the caller asks.
 */
#include "client/messages/UsuariosMenConsulta.h"

#include "platform/data/DataSource.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/GridSelection.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFUsuariosMenConsulta::TFUsuariosMenConsulta(const TScreenContext &context, QWidget *parent)
    : QDialog(parent)
    , TUsuarios(new QueryDataSet(this))
    , dsUsuarios(new DataSource(TUsuarios, this))
    , grdUsuarios(new TQNcxGridDBTableView(this))
    , btnOK(new QPushButton(u"OK"_s, this))
    , btnCancela(new QPushButton(u"Cancela"_s, this))
{
    setObjectName(u"FUsuariosMenConsulta"_s);
    setWindowTitle(u"Consulta Usuários"_s);
    resize(460, 380);
    TUsuarios->setObjectName(u"TUsuarios"_s);
    // The dataset keeps a pointer to the caller's transaction, which must therefore live as long
    // as this dialog uses the list.
    TUsuarios->setTransaction(&context.transaction());
    TUsuarios->setSql(u"SELECT CAST(0 AS SMALLINT) AS SELECTED, ID_USUARIO, NOME, LOGIN FROM USUARIO "
                      u"WHERE BO_ENVIA_MENSAGEM = 'S' ORDER BY NOME"_s);
    TUsuarios->open();
    grdUsuarios->setObjectName(u"grdUsuarios"_s);
    grdUsuarios->setDataSource(dsUsuarios);
    grdUsuarios->setKeyFieldNames(u"ID_USUARIO"_s);
    // The tick column has no field of its own. It is created before the others.
    grdUsuarios->setColumnSelectedRecord(grdUsuarios->CreateColumn());
    TQNcxGridDBColumn *nome = grdUsuarios->CreateColumn();
    nome->setFieldName(u"NOME"_s);
    nome->setCaption(u"Nome"_s);
    nome->setWidth(260);
    TQNcxGridDBColumn *login = grdUsuarios->CreateColumn();
    login->setFieldName(u"LOGIN"_s);
    login->setCaption(u"Login"_s);
    login->setWidth(140);
    grdUsuarios->setEditingEnabled(false);
    grdUsuarios->Loaded();

    btnOK->setObjectName(u"btnOK"_s);
    btnCancela->setObjectName(u"btnCancela"_s);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnOK);
    botoes->addWidget(btnCancela);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grdUsuarios, 1);
    layout->addLayout(botoes);
}

TFUsuariosMenConsulta::~TFUsuariosMenConsulta() = default;

QList<QVariant> TFUsuariosMenConsulta::UsuariosEscolhidos() const
{
    QList<QVariant> ids;
    // recordId carries the key named in setKeyFieldNames, so changing that key changes what
    // callers receive.
    for (const TQNSelectedRecordPtr &registro : grdUsuarios->GetSelectedRecords())
        ids << registro->recordId();
    // Ticks win over the cursor: with users 4 and 9 ticked and the cursor on 7, the result holds 4
    // and 9. With no tick it holds just 7, and with no users listed it is empty.
    if (ids.isEmpty() && TUsuarios->isActive() && !TUsuarios->isEmpty())
        ids << TUsuarios->fieldByName(u"ID_USUARIO").value();
    return ids;
}

void TFUsuariosMenConsulta::LimparSelecao()
{
    grdUsuarios->UnSelectAllRecords();
}
