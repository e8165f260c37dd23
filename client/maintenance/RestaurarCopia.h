#pragma once

#include "client/maintenance/RestaurarCopiaRegras.h"

#include <QDialog>

class DataSetModel;
class DataSource;
class MemTable;
class QPushButton;
class QTableView;

// "Restaurar Cópia de Segurança": the older tables that have copy files in
// the database folder; their copy rows are looked at and picked in the
// table viewer and written back into the database.
class TFRestaurarCopia : public QDialog
{
    Q_OBJECT

public:
    // pasta: the folder of the copy files; codigoEmpresa: the logged
    // company's code. Raises the database's error when PLUVAN_TABELAS
    // cannot be read.
    TFRestaurarCopia(FbAttachment &conexao, const QDir &pasta, const QVariant &codigoEmpresa,
                     QWidget *parent = nullptr);
    ~TFRestaurarCopia() override;

    // The defaults of servicos left empty: the message box and question,
    // the table viewer and processing of events.
    TServicosRestauracao ServicosPadrao(TServicosRestauracao servicos);
    // Replaces the services (tests); empty members get the defaults.
    void setServicos(TServicosRestauracao servicos);

    void Visualizar();
    void Restaurar();
    void Todas();
    void Nenhuma();

    MemTable *const TLista;
    DataSource *const dsLista;
    DataSetModel *const modelo;
    QTableView *const grdLista;
    QPushButton *const btnVisualizar;
    QPushButton *const btnRestaurar;
    QPushButton *const btnTodas;
    QPushButton *const btnNenhuma;
    QPushButton *const btnSair;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selecionarTodas(bool selecionar);

    TRestauracaoCopia m_restauracao;
    QVariant m_codigoEmpresa;
};
