/*
 * Offers the label stocks in a grid and answers the number of the one chosen. The constructor
 * copies them into a memory table, whose current row is the choice. The OK button and a record
 * chosen in the grid both accept the dialog, after which the caller reads etiqueta() while the
 * dialog still exists.
 */
#include "client/backoffice/EtiquetasSel.h"

#include "client/backoffice/EtiquetasRegras.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNNamed.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFEtiquetasSel::TFEtiquetasSel(QWidget *parent)
    : QDialog(parent)
    , TTamanhos(named(new MemTable(this), "TTamanhos"))
    , dsTamanhos(named(new DataSource(TTamanhos, this), "dsTamanhos"))
    , GTamanhos(named(new TQNcxGridDBTableView(this), "GTamanhos"))
    , btnOk(named(new QPushButton(u"OK"_s, this), "btnOk"))
{
    setObjectName(u"FEtiquetasSel"_s);
    setWindowTitle(u"Selecione as Etiquetas"_s);
    TTamanhos->fieldDefs().add(u"ETIQUETA"_s, FieldType::Integer);
    // Insere does not cut texts here, so the sizes have to hold those of the stocks: the paper's
    // text takes 27 of its 30 characters.
    TTamanhos->fieldDefs().add(u"SIGLA"_s, FieldType::String, 10);
    TTamanhos->fieldDefs().add(u"DESCRICAO"_s, FieldType::String, 40);
    TTamanhos->fieldDefs().add(u"PAPEL"_s, FieldType::String, 30);
    TTamanhos->createTable();
    TTamanhos->open();
    for (const EtiquetasRegras::TEstoque &estoque : EtiquetasRegras::Estoques())
        Insere(estoque.etiqueta, estoque.sigla, estoque.descricao, estoque.papel);
    // Appending leaves the last stock current, so the table goes back to the first, which becomes
    // the default choice.
    TTamanhos->first();

    GTamanhos->configureAsLookup();
    GTamanhos->setDataSource(dsTamanhos);
    GTamanhos->CreateColumns({ { u"ETIQUETA"_s, u"Etiqueta"_s, 60 },
                               { u"SIGLA"_s, u"Tipo"_s, 90 },
                               { u"DESCRICAO"_s, u"Descrição"_s, 260 },
                               { u"PAPEL"_s, u"Tamanho papel"_s, 200 } });
    btnOk->setDefault(true);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnOk);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GTamanhos, 1);
    layout->addLayout(botoes);
    resize(680, 260);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(GTamanhos, &TQNcxGridDBTableView::recordChosen, this, &QDialog::accept);
}

TFEtiquetasSel::~TFEtiquetasSel() = default;

void TFEtiquetasSel::Insere(int codigo, const QString &sigla, const QString &descricao, const QString &papel)
{
    TTamanhos->append();
    TTamanhos->fieldByName(u"ETIQUETA").setValue(codigo);
    TTamanhos->fieldByName(u"SIGLA").setValue(sigla);
    TTamanhos->fieldByName(u"DESCRICAO").setValue(descricao);
    TTamanhos->fieldByName(u"PAPEL").setValue(papel);
    TTamanhos->post();
}

int TFEtiquetasSel::etiqueta() const
{
    // 0 stands for no choice; no stock has that number, so EtiquetasRegras::Estoque answers
    // nullptr for it.
    return TTamanhos->isEmpty() ? 0 : TTamanhos->fieldByName(u"ETIQUETA").asInteger();
}
