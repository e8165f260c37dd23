/*
 * Collects the filter for the customer list, checks it and prints the result through a preview.
 * Choosing an order in edOrdem is the first step: it clears the optional editors and makes them
 * visible. Filtro() then turns the editors into one TFiltroClientes, which btnImprimirClick()
 * passes first to the validation rule and then to the query builder. TTBClientes holds rows only
 * while a print runs, and a finished print also closes the dialog.
 */
#include "client/backoffice/ClientesRelatorio.h"

#include "client/backoffice/DadosLeitura.h"

#include "client/backoffice/RelatoriosLayout.h"
#include "client/backoffice/RelatoriosRegras.h"
#include "platform/data/QueryDataSet.h"
#include "platform/report/ReportModel.h"
#include "qn/controls/edits/QNDateEdit.h"
#include "qn/controls/edits/QNEdit.h"
#include "qn/utils/QNNamed.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace RelatoriosRegras;

// Members are built in the order the header declares them. pnOpcoes has to stay ahead of the two
// date editors and edSituacao, because they take it as their parent.
TFClientesRelatorio::TFClientesRelatorio(const TScreenContext &context, QWidget *parent)
    : TFRelatorioDialogo(context, parent)
    , edOrdem(named(new QComboBox(this), "edOrdem"))
    , edCampo1(named(new TQNEdit(this), "edCampo1"))
    , edCampo2(named(new TQNEdit(this), "edCampo2"))
    , edCidade(named(new TQNEdit(this), "edCidade"))
    , pnOpcoes(named(new QWidget(this), "pnOpcoes"))
    , edData1(named(new TQNDateEdit(pnOpcoes), "edData1"))
    , edData2(named(new TQNDateEdit(pnOpcoes), "edData2"))
    , edSituacao(named(new QComboBox(pnOpcoes), "edSituacao"))
    , btnImprimir(named(new QPushButton(u"Imprimir"_s, this), "btnImprimir"))
    , btnSair(named(new QPushButton(u"Sair"_s, this), "btnSair"))
    , TTBClientes(consulta("TTBClientes"))
{
    setObjectName(u"FClientesRelatorio"_s);
    setWindowTitle(u"Relação de clientes"_s);
    TelasLeitura::comoGravado(*TTBClientes, { u"CEP"_s }); // the list prints it as stored
    edOrdem->addItems({ u"RAZÃO SOCIAL"_s, u"RAZÃO SOCIAL E CIDADE"_s });
    // Index -1 means that no order has been chosen. It is set before the signal is connected
    // below, so edOrdemChange() does not run while the dialog is being built.
    edOrdem->setCurrentIndex(-1);
    edSituacao->addItems({ u"ATIVO"_s, u"INATIVO"_s, u"TODOS"_s });
    edSituacao->setCurrentIndex(-1);
    for (TQNEdit *edit : { edCampo1, edCampo2, edCidade })
        edit->setCharCase(ecUpperCase);

    auto *opcoes = new QFormLayout(pnOpcoes);
    opcoes->setContentsMargins(0, 0, 0, 0);
    auto *datas = new QHBoxLayout;
    datas->addWidget(edData1);
    datas->addWidget(new QLabel(u"a"_s, pnOpcoes));
    datas->addWidget(edData2);
    datas->addStretch();
    opcoes->addRow(u"Última Compra"_s, datas);
    opcoes->addRow(u"Situação"_s, edSituacao);
    auto *form = new QFormLayout;
    form->addRow(u"Ordem do Relatório"_s, edOrdem);
    form->addRow(u"Razão Social Inicial"_s, edCampo1);
    form->addRow(u"Razão Social Final"_s, edCampo2);
    form->addRow(u"Cidade"_s, edCidade);
    form->addRow(pnOpcoes);
    auto *botoes = linhaBotoes(btnImprimir, btnSair);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(botoes);

    // The list ends up with seven widgets: three editors, their three labels and pnOpcoes. The
    // panel was added as a row without a label, so labelForField() gives null for it; its inner
    // labels are its children and hide with it.
    for (QWidget *campo : { static_cast<QWidget *>(edCampo1), static_cast<QWidget *>(edCampo2),
                            static_cast<QWidget *>(edCidade), pnOpcoes }) {
        m_opcionais.append(campo);
        if (QWidget *rotulo = form->labelForField(campo))
            m_opcionais.append(rotulo);
    }
    // The dialog opens with room for the editors an order shows: it does not
    // grow under the user's hand.
    edCampo1->setMinimumWidth(321);
    edCampo2->setMinimumWidth(321);
    resize(sizeHint());
    // Hiding comes after the resize, because a layout leaves hidden widgets out of its size hint
    // and the dialog would open too small.
    for (QWidget *campo : std::as_const(m_opcionais))
        campo->setVisible(false);
    connect(edOrdem, &QComboBox::currentIndexChanged, this, &TFClientesRelatorio::edOrdemChange);
    connect(btnImprimir, &QPushButton::clicked, this, [this] { executar([this] { btnImprimirClick(); }); });
}

// Combo positions are cast straight to the enums, so the items added in the constructor must keep
// the order of the enumerators: "INATIVO" is item 1 and becomes TSituacaoClientes(1). With nothing
// selected, -1 is cast as it is. Names and city are trimmed, so an editor holding only spaces
// counts as empty.
TFiltroClientes TFClientesRelatorio::Filtro() const
{
    TFiltroClientes filtro;
    filtro.idRegiao = context().idRegiaoLogado();
    filtro.ordem = TOrdemClientes(edOrdem->currentIndex());
    filtro.razaoInicial = edCampo1->text().trimmed();
    filtro.razaoFinal = edCampo2->text().trimmed();
    filtro.cidade = edCidade->text().trimmed();
    filtro.ultimaCompra1 = edData1->date();
    filtro.ultimaCompra2 = edData2->date();
    filtro.situacao = TSituacaoClientes(edSituacao->currentIndex());
    return filtro;
}

// Any order empties the optional editors and shows them again.
void TFClientesRelatorio::edOrdemChange()
{
    for (QWidget *campo : std::as_const(m_opcionais))
        campo->setVisible(false);
    for (TQNEdit *edit : { edCampo1, edCampo2, edCidade })
        edit->clear();
    edData1->setDate({});
    edData2->setDate({});
    edSituacao->setCurrentIndex(-1);
    // With no order selected the editors stay hidden, already emptied by the lines above.
    if (edOrdem->currentIndex() < 0)
        return;
    for (QWidget *campo : std::as_const(m_opcionais))
        campo->setVisible(true);
}

void TFClientesRelatorio::btnImprimirClick()
{
    const TFiltroClientes filtro = Filtro();
    // An empty string means the filter is accepted. On a refusal the dialog stays open, and a
    // missing status moves the focus to edOrdem, which is never hidden.
    if (const QString recusa = VerificarClientesRelatorio(filtro); !recusa.isEmpty()) {
        context().Mensagem(recusa, QNMessageDlg::mtWarning);
        (filtro.situacao == TSituacaoClientes::Nenhuma ? static_cast<QWidget *>(edOrdem) : edData1)->setFocus();
        return;
    }
    // A whole region takes seconds, and its thousands of pages more: the
    // window is drawn meanwhile.
    visualizarSemCongelar([this, consulta = ClientesRelatorio(filtro)] {
        // The query was built when the lambda was created, from the same filter that passed the
        // check.
        abrir(*TTBClientes, consulta);
        return RelatoriosLayout::RelacaoClientes(TTBClientes);
    });
    // The report layout reads from TTBClientes, so it is closed only after the preview call
    // returns. An exception from that call skips both this line and accept().
    TTBClientes->close();
    accept(); // each opening prints once
}
