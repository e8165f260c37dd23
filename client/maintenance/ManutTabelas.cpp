/*
 * Lists the database's tables and views in a dialog and opens the chosen one in a viewer. The
 * constructor copies the names into the memory table TTabelas, which dsTabelas and modelo pass on
 * to the grid. Visualizar takes the name from the current record of TTabelas, builds a query on it
 * and runs the viewer over that query. Reading the names, querying and committing go through the
 * connection's default transaction, so the connection must outlive the dialog.
 */
#include "client/maintenance/ManutTabelas.h"

#include "client/maintenance/ManutencaoTabelasVis.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/FbAttachment.h"
#include "platform/data/FbMetadata.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"
#include "platform/data/SqlIdentifier.h"
#include "platform/ui/ApplicationErrors.h"
#include "schema/EscritaSincronizada.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QStringList ManutTabelasRegras::Tabelas(FbTransaction &transacao)
{
    const FbMetadata metadados(transacao);
    // Tables and views are sorted as one list, so views appear among the tables.
    QStringList nomes = metadados.tableNames() + metadados.viewNames();
    nomes.sort();
    return nomes;
}

QString ManutTabelasRegras::SqlTabela(const QString &tabela)
{
    // A table name cannot be bound as a parameter, so it is quoted into the text.
    return u"SELECT * FROM "_s + quotedIdentifier(tabela.trimmed());
}

QStringList ManutTabelasRegras::ChavePrimaria(FbTransaction &transacao, const QString &tabela)
{
    for (const FbConstraintInfo &restricao : FbMetadata(transacao).constraints(tabela.trimmed()))
        if (restricao.type == u"PRIMARY KEY")
            return restricao.fields;
    // Reached by tables without a primary key and by views.
    return {};
}

// The data source is built on the table and the model on the data source, so the three members
// must stay declared in that order. The dialog is their parent and deletes them.
TFManutTabelas::TFManutTabelas(FbAttachment &conexao, QWidget *parent)
    : QDialog(parent)
    , TTabelas(new MemTable(this))
    , dsTabelas(new DataSource(TTabelas, this))
    , modelo(new DataSetModel(dsTabelas, this))
    , grdTabelas(new QTableView(this))
    , btnVisualizar(new QPushButton(u"Visualizar"_s, this))
    , btnSair(new QPushButton(u"&Sair"_s, this))
    , m_conexao(conexao)
{
    setObjectName(u"FManutTabelas"_s);
    setWindowTitle(u"Manutenção das Tabelas"_s);
    resize(360, 480);
    TTabelas->setObjectName(u"TTabelas"_s);
    // The field has to be defined before createTable, and the table opened before rows are
    // appended.
    TTabelas->fieldDefs().add(u"TABELAS"_s, FieldType::String, 63);
    TTabelas->createTable();
    TTabelas->open();
    for (const QString &tabela : ManutTabelasRegras::Tabelas(conexao.defaultTransaction())) {
        TTabelas->append();
        TTabelas->fieldByName(u"TABELAS").setAsString(tabela);
        TTabelas->post();
    }
    // Filling leaves the last row current; going back makes the first name the one Visualizar
    // would open.
    TTabelas->first();
    modelo->setColumns({ { u"TABELAS"_s, u"Tabelas"_s, 300, true } });
    grdTabelas->setObjectName(u"grdTabelas"_s);
    grdTabelas->setModel(modelo);
    grdTabelas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTabelas->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdTabelas->setSortingEnabled(false);
    grdTabelas->horizontalHeader()->setStretchLastSection(true);
    grdTabelas->verticalHeader()->hide();
    // Must follow setModel, which gives the grid a new selection model.
    modelo->linkSelectionModel(grdTabelas->selectionModel());

    btnVisualizar->setObjectName(u"btnVisualizar"_s);
    btnSair->setObjectName(u"btnSair"_s);
    connect(btnVisualizar, &QPushButton::clicked, this, &TFManutTabelas::Visualizar);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::accept);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btnVisualizar);
    botoes->addStretch();
    botoes->addWidget(btnSair);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grdTabelas, 1);
    layout->addLayout(botoes);
}

TFManutTabelas::~TFManutTabelas() = default;

void TFManutTabelas::Visualizar()
{
    try {
        if (!TTabelas->isActive() || TTabelas->isEmpty())
            return;
        const QString tabela = TTabelas->fieldByName(u"TABELAS").asString().trimmed();
        FbTransaction &transacao = m_conexao.defaultTransaction();
        QueryDataSet dados;
        dados.setObjectName(u"TTabela"_s);
        dados.setTransaction(&transacao);
        dados.setSql(ManutTabelasRegras::SqlTabela(tabela));
        const QStringList chave = ManutTabelasRegras::ChavePrimaria(transacao, tabela);
        // Writing is set up only where a primary key can identify the row. A key of two columns A
        // and B is passed as "A;B".
        if (!chave.isEmpty()) {
            dados.setUpdateTable(tabela);
            dados.setKeyFields(chave.join(u';'));
            // Support's look into the table itself: what is typed is stored.
            EscritaSincronizada::DefinirMarcador(dados, EscritaSincronizada::TMarcador::Manutencao);
        }
        dados.open();
        // Declared after dados, so it is destroyed before the query it works on.
        TFManutencaoTabelasVis visualizador(dados, this);
        visualizador.setWindowTitle(u"Visualizando Tabela: "_s + tabela);
        // Committing with retaining keeps the transaction going, so the viewer can carry on after
        // a saved change.
        visualizador.setAoGravar([&transacao] { transacao.commitRetaining(); });
        visualizador.exec();
        // An edit still open when the viewer closes is discarded, not stored.
        if (dados.isEditing())
            dados.cancel();
        dados.close();
    } catch (const Exception &erro) {
        ApplicationErrors::show(erro);
    }
}
