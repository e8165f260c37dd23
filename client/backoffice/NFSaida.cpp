/*
 * Shows one outgoing invoice read only and lets the user find it by number, by number with model
 * and series, or through a search by customer and period. The constructor creates the data object
 * and the grids, then montarTela binds panels and grids to the data sources and connects the
 * events. Every way of finding an invoice ends in AbrirNotaFiscal, which reloads the data; the
 * scroll events of the invoice and customer data sets then fill the edits that need more than a
 * plain binding. Searches started by the user run inside runShowingErrors.
 */
#include "client/backoffice/NFSaida.h"

#include "client/backoffice/NFSaidaDados.h"
#include "client/backoffice/NFSaidaRegras.h"
#include "client/backoffice/TelasLeitura.h"
#include "platform/data/EditMask.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "qn/appframe/QNTemplateControl.h"
#include "qn/controls/edits/QNDataBinding.h"
#include "qn/controls/edits/QNDateEdit.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNMontarUi.h"
#include "qn/utils/QNNamed.h"
#include "ui_NFSaida.h"

#include <QApplication>
#include <QHeaderView>
#include <QIntValidator>
#include <QScreen>
#include <QShortcut>
#include <functional>

using namespace Qt::StringLiterals;
using namespace TelasLeitura;
namespace RegrasNF = NFSaidaRegras;

namespace {

// The value of a number edit shown "###,###,##0" (dots are thousands).
qint64 numeroDigitado(const QLineEdit &edit)
{
    // The dots must go before conversion: "1.234.567" becomes 1234567. Empty or unreadable text
    // gives 0, which callers take as no number typed.
    QString texto = edit.text();
    texto.remove(u'.');
    return texto.trimmed().toLongLong();
}

} // namespace

// The widget members are constant pointers into m_ui, so they can only be set here and m_ui must
// already exist. The four grids are created in code with the form as their Qt parent, which
// deletes them. montarTela comes last because it uses all of these.
TFNFSaida::TFNFSaida(const TScreenContext &context, const TContextoPedidos &filial, QWidget *parent)
    : TFStandardTemplateForm(context, parent)
    , m_ui(montarUi<Ui::TFNFSaida>(*this))
    , m_dados(fontePrincipal(new TNFSaidaDados(context, filial, this), &TNFSaidaDados::dsFTNFSaida))
    , pgPaginas(m_ui->pgPaginas)
    , pgDetalhes(m_ui->pgDetalhes)
    , edNotaFisc(m_ui->edNotaFisc)
    , edModelo(m_ui->edModelo)
    , edSerie(m_ui->edSerie)
    , bConsulta(m_ui->bConsulta)
    , edCodCli(m_ui->edCodCli)
    , edPeriodo1(m_ui->edPeriodo1)
    , edPeriodo2(m_ui->edPeriodo2)
    , bSeleciona(m_ui->bSeleciona)
    , bRetorna(m_ui->bRetorna)
    , GProdutos(named(new TQNcxGridDBTableView(this), "GProdutos"))
    , GCores(named(new TQNcxGridDBTableView(this), "GCores"))
    , GDuplicatas(named(new TQNcxGridDBTableView(this), "GDuplicatas"))
    , GConsulta(named(new TQNcxGridDBTableView(this), "GConsulta"))
{
    setObjectName(u"FNFSaida"_s);
    setWindowTitle(u"Notas Fiscais de Saída"_s);
    montarTela();
}

TFNFSaida::~TFNFSaida()
{
    // Must happen in the destructor's body, while widgets and data sets both still exist: m_ui is
    // destroyed right afterwards, and the data object goes later as a child of the form.
    detachDataSets();
}

void TFNFSaida::montarTela()
{
    // The panel decides the source: an edit moved to another panel would take its value from that
    // panel's data set. Customer and representative have data sets of their own.
    TQNDataBinding::BindChildren(*m_ui->pnlNota, &m_dados->dsFTNFSaida());
    TQNDataBinding::BindChildren(*m_ui->pnlTotais, &m_dados->dsFTNFSaida());
    TQNDataBinding::BindChildren(*m_ui->pnlTransportador, &m_dados->dsFTNFSaida());
    TQNDataBinding::BindChildren(*m_ui->pnlCliente, &m_dados->dsTBClientes());
    TQNDataBinding::BindChildren(*m_ui->pnlRepresentante, &m_dados->dsTBReprese());
    // Leaving a row for another shows the other's number, model and series.
    QueryDataSet &nota = m_dados->TFTNFSaida();
    // The three lookup edits serve for typing as well as display, so they are filled by hand.
    // setText also clears an edit's modified flag, so showing a number does not make edNotaFisc
    // search for it again.
    connect(&nota, &DataSet::afterScroll, this, [this, &nota] {
        // With no invoice found, what the user typed stays in place and can be completed with
        // model and series.
        if (!temLinhas(nota))
            return;
        edNotaFisc->setText(nota.fieldByName(u"NR_NOTAFISCAL").asString());
        edModelo->setText(nota.fieldByName(u"CD_MODDOC_GOV").asString());
        edSerie->setText(nota.fieldByName(u"SERIE").asString());
    });
    connect(&m_dados->TTBClientes(), &DataSet::afterScroll, this,
            [this] { runShowingErrors([this] { TTBClientesAfterScroll(); }); });
    // Limits typing to numbers of up to seven digits here and five for the customer.
    edNotaFisc->setValidator(new QIntValidator(0, 9999999, edNotaFisc));
    edCodCli->setValidator(new QIntValidator(0, 99999, edCodCli));

    // A column is a field name, a heading and a width. The names must match fields of the grid's
    // data set, so a change in its SQL has to be followed here.
    gradeLeitura(*GProdutos, &m_dados->dsFTNFSaidaPro(), u"CODPRO"_s,
                 { { u"CODREF"_s, u"Código"_s, 70 },
                   { u"DESCRICAO"_s, u"Descrição"_s, 220 },
                   { u"CODTNS"_s, u"Transação"_s, 70 },
                   { u"QUANT"_s, u"Quantidade"_s, 70 },
                   { u"UNIDADE"_s, u"Un"_s, 35 },
                   { u"PVENDA"_s, u"Preço venda"_s, 90 },
                   { u"TOT_PRODUTO"_s, u"Total produto"_s, 90 },
                   { u"TOT_LIQUIDO"_s, u"Total líquido"_s, 90 },
                   { u"ALIQIPI"_s, u"Alíquota IPI"_s, 70 },
                   { u"VALORIPI"_s, u"Valor IPI"_s, 80 },
                   { u"PRECO_ORIGINAL"_s, u"Preço original"_s, 90 } });
    gradeLeitura(*GCores, &m_dados->dsFTNFSaidaCor(), u"COR"_s,
                 { { u"QUANT"_s, u"Quantidade"_s, 70 }, { u"SIGLA"_s, u"Derivação"_s, 90 } });
    // TIPOVENC comes from no table: TNFSaidaDados calculates it from NDIAS for each row.
    gradeLeitura(*GDuplicatas, &m_dados->dsFTNFSaidaDup(), u"DUPLICATA"_s,
                 { { u"DUPLICATA"_s, u"Duplicata"_s, 90 },
                   { u"NDIAS"_s, u"Nº dias"_s, 60 },
                   { u"TIPOVENC"_s, u"Vencimento"_s, 100 },
                   { u"DTVENC"_s, u"Data vencimento"_s, 100 },
                   { u"VALOR"_s, u"Valor"_s, 100 },
                   { u"TIPOCOB"_s, u"Tipo cobrança"_s, 80 },
                   { u"COBRANCA"_s, u"Cobrança"_s, 200 } });
    gradeLeitura(*GConsulta, &m_dados->dsConsulta(), u"NOTAFISC"_s,
                 { { u"NR_NOTAFISCAL"_s, u"Nº  nota fiscal"_s, 90 },
                   { u"PEDIDO"_s, u"Nº pedido"_s, 90 },
                   { u"CODCLI"_s, u"Cliente"_s, 70 },
                   { u"DTPEDIDO"_s, u"Data pedido"_s, 90 },
                   { u"DTSISTEMA"_s, u"Data sistema"_s, 90 },
                   { u"DTEMISSAO"_s, u"Data emissão"_s, 90 },
                   { u"SITUACAO"_s, u"Situação"_s, 90 },
                   { u"CODTNS"_s, u"Transação"_s, 80 },
                   { u"VALOR_NOTA"_s, u"Valor nota fiscal"_s, 110 } });
    // The numbers are stretch factors: of 1000 pixels to share, the items get about 800 and the
    // colours about 200.
    m_ui->lyGrades->addWidget(GProdutos, 4);
    m_ui->lyGrades->addWidget(GCores, 1);
    m_ui->lytsDuplicatas->addWidget(GDuplicatas);
    m_ui->lytsConsulta->addWidget(GConsulta, 1);
    pgPaginas->setCurrentWidget(m_ui->tsNotaFisc);
    pgDetalhes->setCurrentWidget(m_ui->tsProdutos);
    // Wide screens fit the items to the grid's width.
    if (const QScreen *tela = QGuiApplication::primaryScreen(); tela && tela->geometry().width() > 1350)
        GProdutos->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    // editingFinished comes with Enter and again when the focus leaves. Testing the modified flag
    // limits the search to a number that was really typed, so tabbing through the field does not
    // reload the invoice.
    connect(edNotaFisc, &QLineEdit::editingFinished, this, [this] {
        if (edNotaFisc->isModified())
            runShowingErrors([this] { edNotaFiscExit(); });
        edNotaFisc->setModified(false);
    });
    for (QLineEdit *parte : { edModelo, edSerie })
        connect(parte, &QLineEdit::editingFinished, this, [this] {
            // Moving between edits of the lookup panel does not search, as number, model and
            // series may still be incomplete. The search runs once the focus is outside the panel,
            // or nowhere.
            if (!m_ui->pnlProcura->isAncestorOf(QApplication::focusWidget()))
                runShowingErrors([this] { PNotaFiscExit(); });
        });
    connect(bConsulta, &QToolButton::clicked, this, [this] { runShowingErrors([this] { bConsultaClick(); }); });
    connect(bSeleciona, &QPushButton::clicked, this, [this] { runShowingErrors([this] { bSelecionaClick(); }); });
    // Only the page changes; the search results stay in their grid for the next visit.
    connect(bRetorna, &QPushButton::clicked, this, [this] { pgPaginas->setCurrentWidget(m_ui->tsNotaFisc); });
    connect(GConsulta, &QAbstractItemView::doubleClicked, this,
            [this] { runShowingErrors([this] { GConsultaDblClick(); }); });
    // The form takes these keys before the field that has the focus.
    const auto tecla = [this](Qt::Key chave, const std::function<void()> &acao) {
        auto *atalho = new QShortcut(QKeySequence(chave), this);
        // Limits the key to moments when the focus is in this form or one of its children, so
        // other open forms can use the same keys.
        atalho->setContext(Qt::WidgetWithChildrenShortcut);
        connect(atalho, &QShortcut::activated, this, acao);
    };
    // A shortcut does not pass through the button, so its disabled state has to be tested here.
    tecla(Qt::Key_F11, [this] {
        if (bConsulta->isEnabled())
            runShowingErrors([this] { bConsultaClick(); });
    });
    // The page is brought forward first, so the grid that takes the focus is visible even when the
    // key is pressed on the search page.
    tecla(Qt::Key_F6, [this] {
        mostrarProdutos();
        GProdutos->setFocus();
    });
    tecla(Qt::Key_F7, [this] {
        pgPaginas->setCurrentWidget(m_ui->tsNotaFisc);
        pgDetalhes->setCurrentWidget(m_ui->tsDuplicatas);
        GDuplicatas->setFocus();
    });
}

void TFNFSaida::showEvent(QShowEvent *event)
{
    TFStandardTemplateForm::showEvent(event);
    // Harmless on later shows, since the data object opens the colours only when they are closed.
    m_dados->AbrirCores();
    // A form shown on the search page keeps the focus where it is.
    if (pgPaginas->currentWidget() == m_ui->tsNotaFisc)
        edNotaFisc->setFocus();
}

void TFNFSaida::templateControlEnableActions()
{
    TFStandardTemplateForm::templateControlEnableActions();
    // The toolbars are hidden after the base class has done its part, so this form has the last
    // word: it has no use for editing or saving. Since the base may set them again, the hiding is
    // repeated at each call.
    if (!boEnableActions())
        return;
    HideToolBar(toolBarActionEdit);
    HideToolBar(toolBarSave);
}

bool TFNFSaida::AbrirNotaFiscal(qint64 notaFisc)
{
    // A caller may open an invoice before showing the form: its creation,
    // which closes the invoice, runs first.
    ensurePolished();
    // The actions are refreshed whether or not the invoice was found, because the data set has
    // been reloaded in both cases.
    const bool achou = m_dados->AbrirNotaFiscal(notaFisc);
    templateControlEnableActions();
    return achou;
}

void TFNFSaida::mostrarProdutos()
{
    pgPaginas->setCurrentWidget(m_ui->tsNotaFisc);
    pgDetalhes->setCurrentWidget(m_ui->tsProdutos);
}

void TFNFSaida::edNotaFiscExit()
{
    const qint64 numero = numeroDigitado(*edNotaFisc);
    if (numero == 0)
        return;
    // Two models or series with this number: the panel decides.
    const std::optional<qint64> nota = m_dados->ProcurarNumero(numero);
    // An unknown number and an ambiguous one both end here without a message. Only PNotaFiscExit,
    // which has model and series as well, reports that an invoice does not exist.
    if (!nota || !AbrirNotaFiscal(*nota))
        return;
    mostrarProdutos();
    // This is only a warning, given after the invoice is already on the page; it does not undo the
    // opening.
    if (!m_dados->InscricaoEstadualValida())
        context().Mensagem(u"Inscrição Estadual Inválida para o Estado do Cliente - Favor Contatar o Cliente para "
                           u"confirmar Inscrição Estadual !"_s,
                           QNMessageDlg::mtWarning, QNMessageDlg::mbOK, QNMessageDlg::mbOK);
}

void TFNFSaida::PNotaFiscExit()
{
    const qint64 numero = numeroDigitado(*edNotaFisc);
    if (numero == 0)
        return;
    // Model and series are passed as typed, even when empty, and the number alone is required.
    if (const std::optional<qint64> nota = m_dados->ProcurarModeloSerie(numero, edModelo->text(), edSerie->text())) {
        AbrirNotaFiscal(*nota);
        return;
    }
    // Once the number is cleared it reads as 0, so leaving the panel again does not repeat the
    // message. The focus is set after the message box, which would otherwise take it away.
    for (QLineEdit *parte : { edNotaFisc, edModelo, edSerie })
        parte->clear();
    context().Mensagem(u"Nota Fiscal de Saída não cadastrada !"_s, QNMessageDlg::mtWarning, QNMessageDlg::mbOK,
                       QNMessageDlg::mbOK);
    edNotaFisc->setFocus();
}

void TFNFSaida::TTBClientesAfterScroll()
{
    QueryDataSet &clientes = m_dados->TTBClientes();
    // Without a customer row every value below becomes empty, so nothing of the previous customer
    // remains on screen.
    const bool cliente = temLinhas(clientes);
    // TIPOCLI decides which two fields hold the document and the registration; the rest of the
    // method uses those names instead of fixed ones.
    const RegrasNF::CamposDocumento campos
        = RegrasNF::CamposPorTipo(cliente ? clientes.fieldByName(u"TIPOCLI").asString() : QString());
    // The CNPJ or CPF in its mask, as grids show it.
    m_ui->edDocumento->setText(cliente ? clientes.fieldByName(campos.documento).listText() : QString());
    QString registro = cliente ? clientes.fieldByName(campos.registro).asString() : QString();
    const QString mascara = cliente ? clientes.fieldByName(u"MASCARA_INSC").asString() : QString();
    // Only a state registration takes the state's mask, and only when both exist. The suffix
    // ";0;_" says that the stored value lacks the mask's literals: with mask "999.999", "123456"
    // is shown as "123.456".
    if (campos.registro == u"INSCEST" && !mascara.isEmpty() && !registro.isEmpty())
        registro = FormatMaskText(mascara + u";0;_"_s, registro).trimmed();
    m_ui->edRegistro->setText(registro);
    const bool consumidor = cliente && clientes.fieldByName(u"TIPOCLI").asString() == u"CONSUMIDOR FINAL";
    // The empty style matters as much as the red one: without it the warning colour would stay on
    // for the next customer.
    m_ui->edTIPOCLI->setStyleSheet(consumidor ? u"color: white; background-color: red;"_s : QString());
}

void TFNFSaida::bConsultaClick()
{
    if (m_dados->TFTNFSaida().isEditing())
        return;
    pgPaginas->setCurrentWidget(m_ui->tsConsulta);
    // After a successful search the user returns to the results; before that, to the first
    // criterion.
    if (m_pesquisou)
        GConsulta->setFocus();
    else
        edCodCli->setFocus();
}

void TFNFSaida::bSelecionaClick()
{
    // An empty customer edit becomes 0. Whether the criteria are enough is decided by Consultar,
    // which answers with a message or an empty text.
    const qint64 cliente = edCodCli->text().trimmed().toLongLong();
    if (const QString erro = m_dados->Consultar(cliente, edPeriodo1->date(), edPeriodo2->date()); !erro.isEmpty()) {
        context().Mensagem(erro, QNMessageDlg::mtWarning, QNMessageDlg::mbOK, QNMessageDlg::mbOK);
        edCodCli->setFocus();
        return;
    }
    // Set only after success. A refused search leaves the flag and any earlier results as they
    // were.
    m_pesquisou = true;
    GConsulta->setFocus();
}

void TFNFSaida::GConsultaDblClick()
{
    if (!temLinhas(m_dados->TConsulta()))
        return;
    // Uses the internal NOTAFISC and not the printed number, so two invoices with the same number
    // cannot be confused. On failure the form stays on the search page.
    if (!AbrirNotaFiscal(m_dados->TConsulta().fieldByName(u"NOTAFISC").asLargeInt())) {
        context().Mensagem(u"Nota Fiscal não encontrada !"_s, QNMessageDlg::mtWarning, QNMessageDlg::mbOK,
                           QNMessageDlg::mbOK);
        return;
    }
    mostrarProdutos();
    GProdutos->setFocus();
}
