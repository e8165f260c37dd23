/*
 * Asks for an item's reason, product, quantity and manufacture dates in four dialogs that edit the
 * pending rows of shared datasets instead of keeping values of their own. The accept() overrides
 * first push the open edits into the row, then check it, and close only when nothing was refused
 * or raised; the item itself is left unposted for the caller. The reject() overrides cancel that
 * pending item, and the dialog of the collected item also takes back the dates already written.
 * The date dialog has no reject() of its own: the dialog that opens it appends the row beforehand
 * and posts or cancels it by the result.
 */
#include "client/sales/AssistenciaItens.h"

#include "client/backoffice/DialogoRegistro.h"
#include "client/sales/AtendimentoAssistenciaDados.h"
#include "client/sales/AtendimentoAssistenciaRegras.h"
#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/edits/QNComboBox.h"
#include "qn/controls/edits/QNDBDateEdit.h"
#include "qn/controls/edits/QNDBNumber.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNNamed.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace Regras = AtendimentoAssistenciaRegras;

namespace {

// Shows a refusal as a warning; true when there was one.
bool recusado(const TScreenContext &context, const QString &recusa)
{
    // An empty text means the rule passed. Callers return on true, which keeps the dialog open
    // with everything typed still in place.
    if (recusa.isEmpty())
        return false;
    context.Mensagem(recusa, QNMessageDlg::mtWarning);
    return true;
}

// Reads the dataset's current row. What is still in an edit shows up here only after
// updateRecord(), so the accept() methods call that first.
Field &campo(QueryDataSet *dados, QStringView nome)
{
    return dados->fieldByName(nome);
}

} // namespace

// Used for the item's quantity and for each date's quantity, so both edits have the same limits
// and the same message.
void PrepararQuantidade(TQNDBNumber &quantidade)
{
    // Measured in the edit's own font, so the width follows the font in use; the 20 pixels are
    // room beyond the text.
    quantidade.setMaximumWidth(quantidade.fontMetrics().horizontalAdvance(u"99.999.999,99"_s) + 20);
    // 0 passes here: it is no quantity, which OK says ("Informe a quantidade.").
    quantidade.setMinValue(0);
    quantidade.setMaxValue(Regras::QuantidadeMaxima);
    quantidade.setRangeMessage(Regras::QuantidadeInvalida);
}

TFMotivosAssistencia::TFMotivosAssistencia(TAtendimentoAssistenciaDados &dados, const TScreenContext &context,
                                           QWidget *parent)
    : QDialog(parent)
    , dbMotivo(named(new TQNDBComboBox(this), "dbMotivo"))
    , botoes(DialogoRegistro::Botoes(*this))
    , m_dados(dados)
    , m_context(context)
{
    setObjectName(u"FMotivosAssistencia"_s);
    setWindowTitle(u"Motivos de assistência"_s);
    // The two lists go together by position: the combo shows the first and the field receives the
    // second, so TROCA DE COMPONENTE is stored as TROCAR. A new reason needs an entry at the same
    // place in both.
    dbMotivo->addItems({ u"RETIRAR"_s, u"TROCA DE COMPONENTE"_s });
    dbMotivo->setValues({ u"RETIRAR"_s, u"TROCAR"_s });
    // Nothing is preset, so a combo left untouched keeps MOTIVO empty and accept() can tell that
    // no reason was chosen.
    dbMotivo->setCurrentIndex(-1);
    dbMotivo->setDataSource(&dados.dsitensAssistencia());
    dbMotivo->setDataField(u"MOTIVO"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(dbMotivo);
    layout->addWidget(botoes);
    resize(297, 96);
    dbMotivo->setFocus();
}

// Closes only with a reason in the row. The item stays in its insert or edit state, since nothing
// is posted here.
void TFMotivosAssistencia::accept()
{
    try {
        m_dados.TitensAssistencia().updateRecord(); // the choice still in the combo
        if (campo(&m_dados.TitensAssistencia(), u"MOTIVO").asString().isEmpty()) {
            m_context.Mensagem(u"Selecione o motivo."_s, QNMessageDlg::mtWarning);
            return;
        }
    } catch (const Exception &erro) {
        m_context.ShowError(erro);
        return;
    }
    QDialog::accept();
}

// Escape and the window's close button end here too, because QDialog sends both to reject(); the
// pending item is dropped on those ways out as well.
void TFMotivosAssistencia::reject()
{
    m_dados.TitensAssistencia().cancel();
    QDialog::reject();
}

TFProdutosAssistencia::TFProdutosAssistencia(TAtendimentoAssistenciaDados &dados, const TScreenContext &context,
                                             DataSource *produtos, QWidget *parent)
    : QDialog(parent)
    , grdProdutos(named(new TQNcxGridDBTableView(this), "grdProdutos"))
    , botoes(DialogoRegistro::Botoes(*this))
    , m_dados(dados)
    , m_context(context)
{
    setObjectName(u"FProdutosAssistencia"_s);
    setWindowTitle(u"Produtos da Assistência"_s);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    // The rows come from the caller's source, so one dialog serves different product lists as long
    // as they have the three columns below.
    grdProdutos->setDataSource(produtos);
    grdProdutos->CreateColumns({ { u"CODREF"_s, u"Código"_s, 80 },
                                 { u"DS_PRODUTO"_s, u"Descrição"_s, 320 },
                                 { u"DS_DERIVACAO"_s, u"Derivação"_s, 160 } });
    grdProdutos->setEditingEnabled(false);
    grdProdutos->Loaded();
    // A double click answers like OK. accept() is not overridden, so nothing is checked here and
    // the caller takes the product from the list.
    connect(grdProdutos, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grdProdutos);
    layout->addWidget(botoes);
    resize(647, 449);
}

void TFProdutosAssistencia::reject()
{
    m_dados.TitensAssistencia().cancel();
    QDialog::reject();
}

TFAssistenciaRetirada::TFAssistenciaRetirada(TAtendimentoAssistenciaDados &dados, const TScreenContext &context,
                                             std::function<int(QDialog &)> executarDialogo, QWidget *parent)
    : QDialog(parent)
    , lblComponente(named(new QLabel(this), "lblComponente"))
    , lblDerivacao(named(new QLabel(this), "lblDerivacao"))
    , dbQuantidade(named(new TQNDBNumber(this), "dbQuantidade"))
    , btnAdicionar(named(new QPushButton(u"Adicionar"_s, this), "btnAdicionar"))
    , btnRemover(named(new QPushButton(u"Remover"_s, this), "btnRemover"))
    , grdDatas(named(new TQNcxGridDBTableView(this), "grdDatas"))
    , botoes(DialogoRegistro::Botoes(*this))
    , m_dados(dados)
    , m_context(context)
    , m_executarDialogo(std::move(executarDialogo))
{
    setObjectName(u"FAssistenciaRetirada"_s);
    setWindowTitle(u"Assistência Retirada"_s);
    // A new item names the product just picked; an item being edited its own.
    QueryDataSet *itens = &dados.TitensAssistencia();
    // The state has to be read while the item is still pending: Insert means the product row just
    // picked, anything else the item's own row.
    const bool novo = itens->state() == DataSetState::Insert;
    QueryDataSet *nomes = novo ? &dados.TProdutosAssistencia() : itens;
    // The names can only be read from an open list with a current row; otherwise both labels stay
    // blank.
    if (nomes->isActive() && !nomes->isEmpty()) {
        lblComponente->setText(nomes->fieldByName(u"DS_PRODUTO").asString().toUpper());
        lblDerivacao->setText(nomes->fieldByName(u"DS_DERIVACAO").asString().toUpper());
    }
    dbQuantidade->setDataSource(&dados.dsitensAssistencia());
    dbQuantidade->setDataField(u"QT_PRODUTO"_s);
    PrepararQuantidade(*dbQuantidade);
    grdDatas->setDataSource(&dados.dsDtAssistencia());
    grdDatas->CreateColumns(
        { { u"DT_FABRICACAO"_s, u"Data Fabricação"_s, 120 }, { u"QUANTIDADE"_s, u"Quantidade"_s, 90 } });
    grdDatas->setEditingEnabled(false);
    grdDatas->Loaded();
    connect(btnAdicionar, &QPushButton::clicked, this, &TFAssistenciaRetirada::btnAdicionarClick);
    connect(btnRemover, &QPushButton::clicked, this, &TFAssistenciaRetirada::btnRemoverClick);

    auto *campos = new QFormLayout;
    campos->addRow(u"Componente"_s, lblComponente);
    campos->addRow(u"Derivação"_s, lblDerivacao);
    campos->addRow(u"Quantidade"_s, dbQuantidade);
    auto *datas = new QHBoxLayout;
    datas->addWidget(new QLabel(u"Data Fabricação"_s, this));
    datas->addStretch();
    datas->addWidget(btnAdicionar);
    datas->addWidget(btnRemover);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addLayout(datas);
    layout->addWidget(grdDatas);
    layout->addWidget(botoes);
    resize(492, 306);
    dbQuantidade->setFocus();
}

// The date row must exist before the dialog is built, because the dialog's edits bind to the
// current row of that dataset. It is posted only after the dialog accepted it, so the duplicate
// check made inside the dialog runs while the row is still unposted.
void TFAssistenciaRetirada::btnAdicionarClick()
{
    try {
        QueryDataSet *datas = &m_dados.TDtAssistenciaRetirada();
        datas->append();
        TFAssistRetiradaData data(m_dados, m_context, this);
        if ((m_executarDialogo ? m_executarDialogo(data) : data.exec()) == QDialog::Accepted)
            datas->post();
        else
            datas->cancel();
    } catch (const Exception &erro) {
        // A failed append, dialog or post must not leave a half-filled row pending under the grid,
        // so it is dropped before the error is shown.
        m_dados.TDtAssistenciaRetirada().cancel();
        m_context.ShowError(erro);
    }
}

void TFAssistenciaRetirada::btnRemoverClick()
{
    try {
        QueryDataSet *datas = &m_dados.TDtAssistenciaRetirada();
        // Without a current row there is nothing to delete; the user is told so instead of getting
        // a dataset error.
        if (!datas->isActive() || datas->isEmpty()) {
            m_context.Mensagem(u"Selecione a data para remover."_s, QNMessageDlg::mtWarning);
            return;
        }
        datas->deleteRecord();
    } catch (const Exception &erro) {
        m_context.ShowError(erro);
    }
}

// Checks the quantity against the dates, then the component against the request. Any refusal or
// error leaves the dialog open and the item pending.
void TFAssistenciaRetirada::accept()
{
    try {
        QueryDataSet *itens = &m_dados.TitensAssistencia();
        itens->updateRecord(); // what is still in the edit
        FbTransaction &transacao = m_context.transaction();
        const qint64 idItem = campo(itens, u"ID_ASSISTENCIA_PRODUTO").asLargeInt();
        // The dates are summed by the item's key through the transaction, not counted from the
        // grid, and compared with the quantity just taken from the edit.
        if (recusado(m_context,
                     Regras::VerificaQuantidadeDatas(Regras::Quantidade(campo(itens, u"QT_PRODUTO")),
                                                     Regras::SomaDatas(transacao, idItem))))
            return;
        // Asked only for a new item: the call passes no item key to leave out, so an item being
        // edited could be matched by its own row.
        if (itens->state() == DataSetState::Insert
            && Regras::PossuiComponente(transacao, campo(itens, u"ID_ASSISTENCIA").asLargeInt(),
                                        campo(itens, u"CD_EMPRESA").asLargeInt(),
                                        campo(itens, u"CD_COMPONENTE").asString())) {
            recusado(m_context, Regras::MensagemComponenteRetirada());
            return;
        }
    } catch (const Exception &erro) {
        m_context.ShowError(erro);
        return;
    }
    QDialog::accept();
}

// Cancelling the two datasets drops only unposted rows. Dates added earlier were already posted,
// so Voltar_Transacao() is needed to undo them, after the pending rows are gone. An error is
// shown, but the dialog closes all the same.
void TFAssistenciaRetirada::reject()
{
    try {
        m_dados.TitensAssistencia().cancel();
        m_dados.TDtAssistenciaRetirada().cancel();
        m_dados.Voltar_Transacao();
    } catch (const Exception &erro) {
        m_context.ShowError(erro);
    }
    QDialog::reject();
}

TFAssistRetiradaData::TFAssistRetiradaData(TAtendimentoAssistenciaDados &dados, const TScreenContext &context,
                                           QWidget *parent)
    : QDialog(parent)
    , dbDataFabricacao(named(new TQNDBDateEdit(this), "dbDataFabricacao"))
    , dbQuantidade(named(new TQNDBNumber(this), "dbQuantidade"))
    , botoes(DialogoRegistro::Botoes(*this))
    , m_dados(dados)
    , m_context(context)
{
    setObjectName(u"FAssistRetiradaData"_s);
    // No caption: an empty title would show the program's name instead.
    setWindowTitle(u" "_s);
    dbDataFabricacao->setDataSource(&dados.dsDtAssistencia());
    dbDataFabricacao->setDataField(u"DT_FABRICACAO"_s);
    dbQuantidade->setDataSource(&dados.dsDtAssistencia());
    dbQuantidade->setDataField(u"QUANTIDADE"_s);
    PrepararQuantidade(*dbQuantidade);
    auto *layout = new QFormLayout(this);
    layout->addRow(u"Data Fabricação"_s, dbDataFabricacao);
    layout->addRow(u"Quantidade"_s, dbQuantidade);
    layout->addRow(botoes);
    resize(244, 107);
}

// The row is checked but not posted; btnAdicionarClick() posts it once this dialog returns
// Accepted, and cancels it for any other result.
void TFAssistRetiradaData::accept()
{
    try {
        QueryDataSet *datas = &m_dados.TDtAssistenciaRetirada();
        datas->updateRecord(); // what is still in the edits
        const QVariant data = campo(datas, u"DT_FABRICACAO").value();
        if (recusado(m_context,
                     Regras::VerificaDataFabricacao(data, m_context.today(),
                                                    Regras::Quantidade(campo(datas, u"QUANTIDADE")))))
            return;
        // Comes second because it needs a date that the first check let through. It looks among
        // the dates of this item only, by the item's key in the row.
        if (Regras::DataCadastrada(m_context.transaction(), campo(datas, u"ID_ASSISTENCIA_PRODUTO").asLargeInt(),
                                   data.toDate())) {
            recusado(m_context, u"A data de fabricação informada já esta cadastrada."_s);
            return;
        }
    } catch (const Exception &erro) {
        m_context.ShowError(erro);
        return;
    }
    QDialog::accept();
}
