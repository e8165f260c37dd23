#include "client/backoffice/NFSaida.h"

#include "client/backoffice/InscricaoEstadual.h"
#include "client/backoffice/NFSaidaRegras.h"
#include "client/backoffice/TelasLeitura.h"
#include "platform/data/DataSource.h"
#include "platform/data/EditMask.h"
#include "platform/data/Field.h"
#include "platform/data/FormatFloat.h"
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
    QString texto = edit.text();
    texto.remove(u'.');
    return texto.trimmed().toLongLong();
}

const ColunasCabecalho ColunasCabecalhoNF{
    u"N.*, T.DESCRICAO AS TRANSACAO, C.SIGLA AS CONDPAGAMENTO, B.DESCRICAO AS TIPOCOBRANCA"_s,
    u"LEFT JOIN TBCONDPAG C ON C.CODEMP = N.CODEMP AND C.CODCPG = N.CODCPG "
    u"LEFT JOIN TBTIPCOBR B ON B.CODEMP = N.CODEMP AND B.TIPOCOB = N.TIPOCOB "_s,
    u"C.*, CI.CIDADE, CI.ESTADO, E.MASCARA_INSC, E.PAIS"_s,
    u"LEFT JOIN TBESTADOS E ON E.PAIS = CI.PAIS AND E.ESTADO = CI.ESTADO "_s,
};

} // namespace

TFNFSaida::TFNFSaida(const TScreenContext &context, const TContextoPedidos &filial, QWidget *parent)
    : TFStandardTemplateForm(context, parent)
    , m_ui(montarUi<Ui::TFNFSaida>(*this))
    , TFTNFSaida(novaConsulta(this, "TFTNFSaida"))
    , dsFTNFSaida(fontePrincipal(templateControl, named(new DataSource(TFTNFSaida, this), "dsFTNFSaida")))
    , TFTNFSaidaPro(novaConsulta(this, "TFTNFSaidaPro"))
    , dsFTNFSaidaPro(named(new DataSource(TFTNFSaidaPro, this), "dsFTNFSaidaPro"))
    , TFTNFSaidaCor(novaConsulta(this, "TFTNFSaidaCor"))
    , dsFTNFSaidaCor(named(new DataSource(TFTNFSaidaCor, this), "dsFTNFSaidaCor"))
    , TFTNFSaidaDup(novaConsulta(this, "TFTNFSaidaDup"))
    , dsFTNFSaidaDup(named(new DataSource(TFTNFSaidaDup, this), "dsFTNFSaidaDup"))
    , TTBClientes(novaConsulta(this, "TTBClientes"))
    , dsTBClientes(named(new DataSource(TTBClientes, this), "dsTBClientes"))
    , TTBReprese(novaConsulta(this, "TTBReprese"))
    , dsTBReprese(named(new DataSource(TTBReprese, this), "dsTBReprese"))
    , TFTNFSaidaProcura(novaConsulta(this, "TFTNFSaidaProcura"))
    , TFTNFSaidaConsulta(novaConsulta(this, "TFTNFSaidaConsulta"))
    , TConsulta(novaConsulta(this, "TConsulta"))
    , dsConsulta(named(new DataSource(TConsulta, this), "dsConsulta"))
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
    , m_filial(filial)
{
    setObjectName(u"FNFSaida"_s);
    setWindowTitle(u"Notas Fiscais de Saída"_s);
    montarDados();
    montarTela();
}

TFNFSaida::~TFNFSaida()
{
    detachDataSets();
}

void TFNFSaida::parametrosFilial(QueryDataSet &dados) const
{
    dados.paramByName(u"CODEMP").setValue(m_filial.codEmp);
    dados.paramByName(u"CODFIL").setValue(m_filial.codFil);
}

void TFNFSaida::montarDados()
{
    FbTransaction &t = context().transaction();
    // The invoice with its payment condition and collection type; its customer
    // with the state's registration mask; its representative.
    cabecalhoNotaFiscal(t, { TFTNFSaida, dsFTNFSaida, TTBClientes, TTBReprese }, ColunasCabecalhoNF);
    // The details follow the invoice's row, the colours the item's.
    consulta(*TFTNFSaidaPro, t, RegrasNF::SqlItens(), dsFTNFSaida, u"CODEMP;CODFIL;NOTAFISC"_s,
             u"CODEMP;CODFIL;NOTAFISC"_s);
    consulta(*TFTNFSaidaCor, t, RegrasNF::SqlCores(), dsFTNFSaidaPro, u"CODEMP;CODFIL;NOTAFISC;CODPRO"_s,
             u"CODEMP;CODFIL;NOTAFISC;CODPRO"_s);
    consulta(*TFTNFSaidaDup, t, RegrasNF::SqlDuplicatas(), dsFTNFSaida, u"CODEMP;CODFIL;NOTAFISC"_s,
             u"CODEMP;CODFIL;NOTAFISC"_s);
    consulta(*TFTNFSaidaProcura, t, RegrasNF::SqlProcuraNumero());
    consulta(*TFTNFSaidaConsulta, t, RegrasNF::SqlProcuraModeloSerie());
    TConsulta->setTransaction(&t); // its text is made at every search
    for (QueryDataSet *dados : { TFTNFSaida, TFTNFSaidaProcura, TFTNFSaidaConsulta })
        parametrosFilial(*dados);
    TFTNFSaida->paramByName(u"NOTAFISC").setValue(QVariant());

    formatar(*TFTNFSaida, { u"VDESCONTO"_s, u"TOTAL_PRODS"_s, u"VALOR_NOTA"_s, u"VALORIPI"_s, u"VALORSUBST"_s },
             MoneyFormat);
    formatar(*TFTNFSaidaPro, { u"PVENDA"_s, u"PRECO_ORIGINAL"_s }, u"###,##0.00###"_s);
    formatar(*TFTNFSaidaPro, { u"VALORIPI"_s, u"TOT_PRODUTO"_s, u"TOT_LIQUIDO"_s }, MoneyFormat);
    formatar(*TFTNFSaidaDup, { u"VALOR"_s }, MoneyFormat);
    formatar(*TConsulta, { u"VALOR_NOTA"_s }, MoneyFormat);
    formatar(*TFTNFSaida, { u"DTPEDIDO"_s }, DateDisplayFormat); // the order's day, no time
    TFTNFSaidaDup->addCalculatedField({ u"TIPOVENC"_s, FieldType::String, 12 });
    TFTNFSaidaDup->addCallback(DataSetCallback::CalcFields, [](DataSet &dup) {
        const Field &dias = dup.fieldByName(u"NDIAS");
        dup.fieldByName(u"TIPOVENC")
            .setValue(dias.isNull() ? QString() : RegrasNF::TipoVencimento(int(dias.asLargeInt())));
    });
    // Leaving a row for another shows the other's number, model and series.
    connect(TFTNFSaida, &DataSet::afterScroll, this, [this] {
        if (!temLinhas(*TFTNFSaida))
            return;
        edNotaFisc->setText(TFTNFSaida->fieldByName(u"NR_NOTAFISCAL").asString());
        edModelo->setText(TFTNFSaida->fieldByName(u"CD_MODDOC_GOV").asString());
        edSerie->setText(TFTNFSaida->fieldByName(u"SERIE").asString());
    });
    connect(TTBClientes, &DataSet::afterScroll, this,
            [this] { runShowingErrors([this] { TTBClientesAfterScroll(); }); });
}

void TFNFSaida::montarTela()
{
    TQNDataBinding::BindChildren(*m_ui->pnlNota, dsFTNFSaida);
    TQNDataBinding::BindChildren(*m_ui->pnlTotais, dsFTNFSaida);
    TQNDataBinding::BindChildren(*m_ui->pnlTransportador, dsFTNFSaida);
    TQNDataBinding::BindChildren(*m_ui->pnlCliente, dsTBClientes);
    TQNDataBinding::BindChildren(*m_ui->pnlRepresentante, dsTBReprese);
    edNotaFisc->setValidator(new QIntValidator(0, 9999999, edNotaFisc));
    edCodCli->setValidator(new QIntValidator(0, 99999, edCodCli));

    gradeLeitura(*GProdutos, dsFTNFSaidaPro, u"CODPRO"_s,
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
    gradeLeitura(*GCores, dsFTNFSaidaCor, u"COR"_s,
                 { { u"QUANT"_s, u"Quantidade"_s, 70 }, { u"SIGLA"_s, u"Derivação"_s, 90 } });
    gradeLeitura(*GDuplicatas, dsFTNFSaidaDup, u"DUPLICATA"_s,
                 { { u"DUPLICATA"_s, u"Duplicata"_s, 90 },
                   { u"NDIAS"_s, u"Nº dias"_s, 60 },
                   { u"TIPOVENC"_s, u"Vencimento"_s, 100 },
                   { u"DTVENC"_s, u"Data vencimento"_s, 100 },
                   { u"VALOR"_s, u"Valor"_s, 100 },
                   { u"TIPOCOB"_s, u"Tipo cobrança"_s, 80 },
                   { u"COBRANCA"_s, u"Cobrança"_s, 200 } });
    gradeLeitura(*GConsulta, dsConsulta, u"NOTAFISC"_s,
                 { { u"NR_NOTAFISCAL"_s, u"Nº  nota fiscal"_s, 90 },
                   { u"PEDIDO"_s, u"Nº pedido"_s, 90 },
                   { u"CODCLI"_s, u"Cliente"_s, 70 },
                   { u"DTPEDIDO"_s, u"Data pedido"_s, 90 },
                   { u"DTSISTEMA"_s, u"Data sistema"_s, 90 },
                   { u"DTEMISSAO"_s, u"Data emissão"_s, 90 },
                   { u"SITUACAO"_s, u"Situação"_s, 90 },
                   { u"CODTNS"_s, u"Transação"_s, 80 },
                   { u"VALOR_NOTA"_s, u"Valor nota fiscal"_s, 110 } });
    m_ui->lyGrades->addWidget(GProdutos, 4);
    m_ui->lyGrades->addWidget(GCores, 1);
    m_ui->lytsDuplicatas->addWidget(GDuplicatas);
    m_ui->lytsConsulta->addWidget(GConsulta, 1);
    pgPaginas->setCurrentWidget(m_ui->tsNotaFisc);
    pgDetalhes->setCurrentWidget(m_ui->tsProdutos);
    // Wide screens fit the items to the grid's width.
    if (const QScreen *tela = QGuiApplication::primaryScreen(); tela && tela->geometry().width() > 1350)
        GProdutos->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    connect(edNotaFisc, &QLineEdit::editingFinished, this, [this] {
        if (edNotaFisc->isModified())
            runShowingErrors([this] { edNotaFiscExit(); });
        edNotaFisc->setModified(false);
    });
    for (QLineEdit *parte : { edModelo, edSerie })
        connect(parte, &QLineEdit::editingFinished, this, [this] {
            if (!m_ui->pnlProcura->isAncestorOf(QApplication::focusWidget()))
                runShowingErrors([this] { PNotaFiscExit(); });
        });
    connect(bConsulta, &QToolButton::clicked, this, [this] { runShowingErrors([this] { bConsultaClick(); }); });
    connect(bSeleciona, &QPushButton::clicked, this, [this] { runShowingErrors([this] { bSelecionaClick(); }); });
    connect(bRetorna, &QPushButton::clicked, this, [this] { pgPaginas->setCurrentWidget(m_ui->tsNotaFisc); });
    connect(GConsulta, &QAbstractItemView::doubleClicked, this,
            [this] { runShowingErrors([this] { GConsultaDblClick(); }); });
    // The form takes these keys before the field that has the focus.
    const auto tecla = [this](Qt::Key chave, const std::function<void()> &acao) {
        auto *atalho = new QShortcut(QKeySequence(chave), this);
        atalho->setContext(Qt::WidgetWithChildrenShortcut);
        connect(atalho, &QShortcut::activated, this, acao);
    };
    tecla(Qt::Key_F11, [this] {
        if (bConsulta->isEnabled())
            runShowingErrors([this] { bConsultaClick(); });
    });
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
    if (!TFTNFSaidaCor->isActive())
        TFTNFSaidaCor->open(); // empty until an item is current
    if (pgPaginas->currentWidget() == m_ui->tsNotaFisc)
        edNotaFisc->setFocus();
}

void TFNFSaida::templateControlEnableActions()
{
    TFStandardTemplateForm::templateControlEnableActions();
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
    TFTNFSaida->close();
    TFTNFSaida->paramByName(u"NOTAFISC").setValue(notaFisc);
    TFTNFSaida->open();
    for (QueryDataSet *detalhe : { TFTNFSaidaPro, TFTNFSaidaCor, TFTNFSaidaDup, TTBClientes, TTBReprese })
        if (!detalhe->isActive())
            detalhe->open();
    templateControlEnableActions();
    return temLinhas(*TFTNFSaida);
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
    TFTNFSaidaProcura->close();
    TFTNFSaidaProcura->paramByName(u"NR_NOTAFISCAL").setValue(numero);
    TFTNFSaidaProcura->open();
    // Two models or series with this number: the panel decides.
    if (TFTNFSaidaProcura->recordCount() != 1)
        return;
    if (!AbrirNotaFiscal(TFTNFSaidaProcura->fieldByName(u"NOTAFISC").asLargeInt()))
        return;
    mostrarProdutos();
    const QString estado = TTBClientes->isActive() ? TTBClientes->fieldByName(u"ESTADO").asString() : QString();
    const QString inscricao = TTBClientes->isActive() ? TTBClientes->fieldByName(u"INSCEST").asString() : QString();
    if (temLinhas(*TTBClientes) && !InscricaoEstadual::ValidarInscricaoEstadual(inscricao, estado))
        context().Mensagem(u"Inscrição Estadual Inválida para o Estado do Cliente - Favor Contatar o Cliente para "
                           u"confirmar Inscrição Estadual !"_s,
                           QNMessageDlg::mtWarning, QNMessageDlg::mbOK, QNMessageDlg::mbOK);
}

void TFNFSaida::PNotaFiscExit()
{
    const qint64 numero = numeroDigitado(*edNotaFisc);
    if (numero == 0)
        return;
    TFTNFSaidaConsulta->close();
    TFTNFSaidaConsulta->paramByName(u"NR_NOTAFISCAL").setValue(numero);
    TFTNFSaidaConsulta->paramByName(u"CD_MODDOC_GOV").setValue(edModelo->text());
    TFTNFSaidaConsulta->paramByName(u"SERIE").setValue(edSerie->text());
    TFTNFSaidaConsulta->open();
    if (temLinhas(*TFTNFSaidaConsulta)) {
        AbrirNotaFiscal(TFTNFSaidaConsulta->fieldByName(u"NOTAFISC").asLargeInt());
        return;
    }
    for (QLineEdit *parte : { edNotaFisc, edModelo, edSerie })
        parte->clear();
    context().Mensagem(u"Nota Fiscal de Saída não cadastrada !"_s, QNMessageDlg::mtWarning, QNMessageDlg::mbOK,
                       QNMessageDlg::mbOK);
    edNotaFisc->setFocus();
}

void TFNFSaida::TTBClientesAfterScroll()
{
    const bool cliente = temLinhas(*TTBClientes);
    const RegrasNF::CamposDocumento campos
        = RegrasNF::CamposPorTipo(cliente ? TTBClientes->fieldByName(u"TIPOCLI").asString() : QString());
    // The CNPJ or CPF in its mask, as grids show it.
    m_ui->edDocumento->setText(cliente ? TTBClientes->fieldByName(campos.documento).listText() : QString());
    QString registro = cliente ? TTBClientes->fieldByName(campos.registro).asString() : QString();
    const QString mascara = cliente ? TTBClientes->fieldByName(u"MASCARA_INSC").asString() : QString();
    if (campos.registro == u"INSCEST" && !mascara.isEmpty() && !registro.isEmpty())
        registro = FormatMaskText(mascara + u";0;_"_s, registro).trimmed();
    m_ui->edRegistro->setText(registro);
    const bool consumidor = cliente && TTBClientes->fieldByName(u"TIPOCLI").asString() == u"CONSUMIDOR FINAL";
    m_ui->edTIPOCLI->setStyleSheet(consumidor ? u"color: white; background-color: red;"_s : QString());
}

void TFNFSaida::bConsultaClick()
{
    if (TFTNFSaida->isEditing())
        return;
    pgPaginas->setCurrentWidget(m_ui->tsConsulta);
    if (m_pesquisou)
        GConsulta->setFocus();
    else
        edCodCli->setFocus();
}

void TFNFSaida::bSelecionaClick()
{
    const qint64 cliente = edCodCli->text().trimmed().toLongLong();
    const RegrasNF::Consulta pesquisa = RegrasNF::MontarConsulta(cliente, edPeriodo1->date(), edPeriodo2->date());
    if (!pesquisa.erro.isEmpty()) {
        context().Mensagem(pesquisa.erro, QNMessageDlg::mtWarning, QNMessageDlg::mbOK, QNMessageDlg::mbOK);
        edCodCli->setFocus();
        return;
    }
    TConsulta->close();
    TConsulta->setSql(pesquisa.sql);
    parametrosFilial(*TConsulta);
    if (pesquisa.porCliente)
        TConsulta->paramByName(u"CODCLI").setValue(cliente);
    if (pesquisa.porPeriodo) {
        TConsulta->paramByName(u"PERIODO1").setValue(edPeriodo1->date());
        TConsulta->paramByName(u"PERIODO2").setValue(edPeriodo2->date());
    }
    TConsulta->open();
    m_pesquisou = true;
    GConsulta->setFocus();
}

void TFNFSaida::GConsultaDblClick()
{
    if (!temLinhas(*TConsulta))
        return;
    if (!AbrirNotaFiscal(TConsulta->fieldByName(u"NOTAFISC").asLargeInt())) {
        context().Mensagem(u"Nota Fiscal não encontrada !"_s, QNMessageDlg::mtWarning, QNMessageDlg::mbOK,
                           QNMessageDlg::mbOK);
        return;
    }
    mostrarProdutos();
    GProdutos->setFocus();
}
