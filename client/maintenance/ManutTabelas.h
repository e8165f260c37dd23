#pragma once

#include <QDialog>
#include <QStringList>

class DataSetModel;
class DataSource;
class FbAttachment;
class FbTransaction;
class MemTable;
class QPushButton;
class QTableView;

// The table list, the SQL of a table's rows, and a table's key.
namespace ManutTabelasRegras {
// The database's own tables and views (none of the engine's), by name.
QStringList Tabelas(FbTransaction &transacao);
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

    MemTable *const TTabelas;
    DataSource *const dsTabelas;
    DataSetModel *const modelo;
    QTableView *const grdTabelas;
    QPushButton *const btnVisualizar;
    QPushButton *const btnSair;

private:
    FbAttachment &m_conexao;
};
