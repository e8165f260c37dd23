#pragma once

#include <QDialog>
#include <QStringList>

class DataSetModel;
class DataSource;
class FbAttachment;
class FbTransaction;
class QPushButton;
class QTableView;
class QueryDataSet;

// The SQL of the table list and of a table's rows, and a table's key.
namespace ManutTabelasRegras {
// Every relation of the database whose name has no "$", by name.
QString SqlTabelas();
// All columns and rows of a table (named as the engine lists it, quoted).
QString SqlTabela(const QString &tabela);
// The columns of the table's primary key, in key order; empty without one.
QStringList ChavePrimaria(FbTransaction &transacao, const QString &tabela);
} // namespace ManutTabelasRegras

// "Manutenção das Tabelas": the tables of the database; "Visualizar" shows
// the chosen one in the table viewer, where its rows can be changed (each
// change committed).
class TFManutTabelas : public QDialog
{
    Q_OBJECT

public:
    explicit TFManutTabelas(FbAttachment &conexao, QWidget *parent = nullptr);
    ~TFManutTabelas() override;

    // Opens the table of the current row in the viewer, modally.
    void Visualizar();

    QueryDataSet *const TTabelas;
    DataSource *const dsTabelas;
    DataSetModel *const modelo;
    QTableView *const grdTabelas;
    QPushButton *const btnVisualizar;
    QPushButton *const btnSair;

private:
    FbAttachment &m_conexao;
};
