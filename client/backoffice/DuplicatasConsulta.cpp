#include "client/backoffice/DuplicatasConsulta.h"

#include "client/backoffice/DuplicatasConsultaRegras.h"
#include "client/backoffice/NFSaidaRegras.h"
#include "client/backoffice/TelasLeitura.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/QueryDataSet.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNTemplateControl.h"
#include "qn/controls/edits/QNDataBinding.h"
#include "qn/controls/edits/QNDateEdit.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNIconUtils.h"
#include "qn/utils/QNMontarUi.h"
#include "qn/utils/QNNamed.h"
#include "ui_DuplicatasConsulta.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QGuiApplication>
#include <QIntValidator>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace TelasLeitura;
namespace RegrasDup = DuplicatasConsultaRegras;

namespace {

// A money edit's value typed with a decimal comma ("1.234,56").
double valorDigitadoDup(const QLineEdit &edit)
{
    QString texto = edit.text().trimmed();
    texto.remove(u'.');
    texto.replace(u',', u'.');
    return texto.toDouble();
}

const QStringList CamposValorDup{ u"VALOR"_s,       u"JUROS"_s,     u"DESCONTOS"_s, u"ABATIMENTO"_s,
                                  u"BONIFICACAO"_s, u"DESC_CONC"_s, u"JUROS_DIA"_s, u"DESP_COBR"_s };

const ColunasCabecalho ColunasCabecalhoDup{
    u"N.CODEMP, N.CODFIL, N.NOTAFISC, N.CODCLI, N.SITUACAO, N.DTEMISSAO, N.DTSAIDA, N.CODTNS, N.CODREP, "
    u"N.NR_NOTAFISCAL, N.CD_MODDOC_GOV, N.SERIE, T.DESCRICAO AS TRANSACAO, R.RAZSOC"_s,
    u"LEFT JOIN TBREPRESE R ON R.CODEMP = N.CODEMP AND R.CODREP = N.CODREP "_s,
    u"C.CODCLI, C.RAZSOC, CI.CIDADE, CI.ESTADO"_s,
    {},
};

} // namespace

TFDuplicatasConsulta::TFDuplicatasConsulta(const TScreenContext &context, const TContextoPedidos &filial,
                                           QWidget *parent)
    : TFStandardTemplateForm(context, parent)
    , m_ui(montarUi<Ui::TFDuplicatasConsulta>(*this))
    , TFTNFSaidaDup(novaConsulta(this, "TFTNFSaidaDup"))
    , dsFTNFSaidaDup(fontePrincipal(templateControl, named(new DataSource(TFTNFSaidaDup, this), "dsFTNFSaidaDup")))
    , TFTNFSaida(novaConsulta(this, "TFTNFSaida"))
    , dsFTNFSaida(named(new DataSource(TFTNFSaida, this), "dsFTNFSaida"))
    , TTBClientes(novaConsulta(this, "TTBClientes"))
    , dsTBClientes(named(new DataSource(TTBClientes, this), "dsTBClientes"))
    , TTodasDup(novaConsulta(this, "TTodasDup"))
    , dsTodasDup(named(new DataSource(TTodasDup, this), "dsTodasDup"))
    , TExistemParciais(novaConsulta(this, "TExistemParciais"))
    , TConsulta(novaConsulta(this, "TConsulta"))
    , dsConsulta(named(new DataSource(TConsulta, this), "dsConsulta"))
    , TTotal(novaConsulta(this, "TTotal"))
    , pgPaginas(m_ui->pgPaginas)
    , pgDetalhes(m_ui->pgDetalhes)
    , edDuplicata(m_ui->edDuplicata)
    , edNossoNum(m_ui->edNossoNum)
    , imgParciais(m_ui->imgParciais)
    , bConsulta(m_ui->bConsulta)
    , GTipo(m_ui->GTipo)
    , PCliente(m_ui->PCliente)
    , PDuplicata(m_ui->PDuplicata)
    , PNossoNum1(m_ui->PNossoNum1)
    , PNossoNum2(m_ui->PNossoNum2)
    , PNotaFisc(m_ui->PNotaFisc)
    , PVencimento1(m_ui->PVencimento1)
    , PVencimento2(m_ui->PVencimento2)
    , Pvalor1(m_ui->Pvalor1)
    , Pvalor2(m_ui->Pvalor2)
    , bSeleciona(m_ui->bSeleciona)
    , bRetorna(m_ui->bRetorna)
    , lblTotal(m_ui->lblTotal)
    , GDuplicatas(named(new TQNcxGridDBTableView(this), "GDuplicatas"))
    , GContasRec(named(new TQNcxGridDBTableView(this), "GContasRec"))
    , m_filial(filial)
{
    setObjectName(u"FDuplicatasConsulta"_s);
    setWindowTitle(u"Consulta Duplicatas"_s);
    montarDados();
    montarTela();
    montarPesquisa();
}

TFDuplicatasConsulta::~TFDuplicatasConsulta()
{
    detachDataSets();
}

void TFDuplicatasConsulta::montarDados()
{
    FbTransaction &t = context().transaction();
    // The instalment: only the columns the user may change are written back.
    consulta(*TFTNFSaidaDup, t, RegrasDup::SqlDuplicata());
    TFTNFSaidaDup->setKeyFields(u"CODEMP;CODFIL;DUPLICATA;NOTAFISC"_s);
    TFTNFSaidaDup->setEditSql(RegrasDup::SqlAlteraDuplicata());
    templateControl->setOpenDataSetOnShowForm(false);
    formatar(*TFTNFSaidaDup, CamposValorDup, MoneyFormat);
    TFTNFSaidaDup->addCalculatedField({ u"TIPOVENC"_s, FieldType::String, 12 });
    TFTNFSaidaDup->addCalculatedField({ u"SUBTOTAL"_s, FieldType::Float });
    TFTNFSaidaDup->addCalculatedField({ u"VLTOTAL"_s, FieldType::Float });
    formatar(*TFTNFSaidaDup, { u"SUBTOTAL"_s, u"VLTOTAL"_s }, MoneyFormat);
    TFTNFSaidaDup->addCallback(DataSetCallback::CalcFields, [](DataSet &dup) {
        const Field &dias = dup.fieldByName(u"NDIAS");
        dup.fieldByName(u"TIPOVENC")
            .setValue(dias.isNull() ? QString() : NFSaidaRegras::TipoVencimento(int(dias.asLargeInt())));
        const double valor = dup.fieldByName(u"VALOR").asFloat();
        const double abatimento = dup.fieldByName(u"ABATIMENTO").asFloat();
        dup.fieldByName(u"SUBTOTAL").setValue(RegrasDup::SubTotal(valor, abatimento));
        dup.fieldByName(u"VLTOTAL")
            .setValue(RegrasDup::ValorPago(!dup.fieldByName(u"DTBAIXA").isNull(), valor, abatimento,
                                           dup.fieldByName(u"DESCONTOS").asFloat(),
                                           dup.fieldByName(u"JUROS").asFloat()));
    });
    connect(TFTNFSaidaDup, &DataSet::afterOpen, this, [this] {
        const QStringList &editaveis = RegrasDup::CamposEditaveis();
        for (Field *campo : TFTNFSaidaDup->fields())
            campo->setReadOnly(!editaveis.contains(campo->fieldName()));
    });
    connect(TFTNFSaidaDup, &DataSet::afterScroll, this,
            [this] { runShowingErrors([this] { TFTNFSaidaDupAfterScroll(); }); });
    connect(dsFTNFSaidaDup, &DataSource::dataChange, this, [this] { pintarVencimento(); });
    connect(TFTNFSaidaDup, &DataSet::afterClose, this, [this] { TFTNFSaida->close(); });

    // The instalment's invoice with its representative's name, and its customer.
    cabecalhoNotaFiscal(t, { TFTNFSaida, dsFTNFSaida, TTBClientes }, ColunasCabecalhoDup, dsFTNFSaidaDup);
    consulta(*TTodasDup, t, RegrasDup::SqlTodasDuplicatas());
    formatar(*TTodasDup, { u"VALOR"_s }, MoneyFormat);
    consulta(*TExistemParciais, t, RegrasDup::SqlParciais());
    TConsulta->setTransaction(&t); // its text is made at every search
    formatar(*TConsulta, { u"VALOR"_s }, MoneyFormat);
    TTotal->setTransaction(&t);
}

void TFDuplicatasConsulta::montarTela()
{
    for (QWidget *caixa : std::initializer_list<QWidget *>{ m_ui->pnlDuplicata, m_ui->gbCobranca, m_ui->gbBaixa,
                                                            m_ui->gbCartorio, m_ui->gbCheque })
        TQNDataBinding::BindChildren(*caixa, dsFTNFSaidaDup);
    TQNDataBinding::BindChildren(*m_ui->pnlNota, dsFTNFSaida);
    TQNDataBinding::BindChildren(*m_ui->pnlCliente, dsTBClientes);
    TQNDataBinding::Bind(*m_ui->edSituacao, dsFTNFSaida, u"SITUACAO"_s);
    TQNDataBinding::Bind(*m_ui->edTipoVenc, dsFTNFSaidaDup, u"TIPOVENC"_s);
    imgParciais->setPixmap(QNIconUtils::StandardIcon(QStyle::SP_FileDialogDetailedView).pixmap(16, 16));
    imgParciais->hide();

    // The instalment's page scrolls on a screen lower than its boxes.
    auto *conteudo = new QWidget;
    conteudo->setLayout(m_ui->tsPaginaDuplicata->layout());
    auto *rolagem = named(new QScrollArea, "sbPaginaDuplicata");
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidget(conteudo);
    auto *pagina = new QVBoxLayout(m_ui->tsPaginaDuplicata);
    pagina->setContentsMargins(0, 0, 0, 0);
    pagina->addWidget(rolagem);

    gradeLeitura(*GDuplicatas, dsTodasDup, u"DUPLICATA"_s,
                 { { u"DUPLICATA"_s, u"Duplicata"_s, 90 },
                   { u"DESCRICAO"_s, u"Descrição"_s, 160 },
                   { u"DTVENC"_s, u"Vencimento"_s, 90 },
                   { u"DTBAIXA"_s, u"Data baixa"_s, 90 },
                   { u"TPBAIXA"_s, u"Tipo baixa"_s, 70 },
                   { u"VALOR"_s, u"Valor"_s, 100 },
                   { u"DATA_REMESSA"_s, u"Data remessa"_s, 90 } });
    m_totalTodas = named(new QLabel(this), "lblTotalTodas");
    m_totalTodas->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_ui->lytsTodas->addWidget(GDuplicatas, 1);
    m_ui->lytsTodas->addWidget(m_totalTodas);
    pgPaginas->setCurrentWidget(m_ui->tsPaginaDuplicata);
    pgDetalhes->setCurrentWidget(m_ui->tsDuplicata);

    connect(edDuplicata, &QLineEdit::editingFinished, this, [this] {
        if (edDuplicata->isModified())
            runShowingErrors([this] { edDuplicataExit(); });
        edDuplicata->setModified(false);
    });
    connect(edNossoNum, &QLineEdit::editingFinished, this, [this] {
        if (edNossoNum->isModified())
            runShowingErrors([this] { edNossoNumExit(); });
        edNossoNum->setModified(false);
    });
    connect(pgDetalhes, &QTabWidget::currentChanged, this,
            [this] { runShowingErrors([this] { pgDetalhesChange(); }); });
    connect(bConsulta, &QToolButton::clicked, this, [this] { bConsultaClick(); });
    connect(GDuplicatas, &QAbstractItemView::doubleClicked, this,
            [this] { runShowingErrors([this] { GDuplicatasDblClick(); }); });
    // The form takes F11 before the field that has the focus.
    auto *f11 = new QShortcut(QKeySequence(Qt::Key_F11), this);
    f11->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f11, &QShortcut::activated, this, [this] { bConsultaClick(); });
}

void TFDuplicatasConsulta::montarPesquisa()
{
    PCliente->setValidator(new QIntValidator(0, 999999999, PCliente));
    PNotaFisc->setValidator(new QIntValidator(0, 999999999, PNotaFisc));
    for (QLineEdit *valor : { Pvalor1, Pvalor2 })
        valor->setValidator(
            new QRegularExpressionValidator(QRegularExpression(u"[0-9.]{0,13}(,[0-9]{0,2})?"_s), valor));
    gradeLeitura(*GContasRec, dsConsulta, u"CODEMP;CODFIL;DUPLICATA;NOTAFISC"_s,
                 { { u"DUPLICATA"_s, u"Duplicata"_s, 90 },
                   { u"NR_NOTAFISCAL"_s, u"Nota fiscal"_s, 80 },
                   { u"CODCLI"_s, u"Cliente"_s, 70 },
                   { u"NOSSONUM"_s, u"Nosso nº"_s, 110 },
                   { u"DTVENC"_s, u"Vencimento"_s, 90 },
                   { u"VALOR"_s, u"Valor"_s, 100 },
                   { u"DTBAIXA"_s, u"Data baixa"_s, 90 },
                   { u"TIPOBAIXA"_s, u"Tipo baixa"_s, 70 },
                   { u"DESCRICAO"_s, u"Tipo cobrança"_s, 140 },
                   { u"DATA_REMESSA"_s, u"Dt.Remessa"_s, 90 },
                   { u"CD_MODDOC_GOV"_s, u"Modelo NF"_s, 60 },
                   { u"SERIE"_s, u"Série NF"_s, 50 } });
    m_ui->lyGContasRec->addWidget(GContasRec);
    for (QLineEdit *entrada : { PCliente, PDuplicata, PNossoNum1, PNossoNum2, PNotaFisc, Pvalor1, Pvalor2 })
        connect(entrada, &QLineEdit::textChanged, this, [this] { habilitarSeleciona(); });
    for (TQNDateEdit *data : { PVencimento1, PVencimento2 })
        connect(data, &QLineEdit::textChanged, this, [this] { habilitarSeleciona(); });
    connect(GTipo, &QComboBox::currentIndexChanged, this, [this] { GTipoChange(); });
    connect(bSeleciona, &QPushButton::clicked, this, [this] { runShowingErrors([this] { bSelecionaClick(); }); });
    connect(bRetorna, &QPushButton::clicked, this, [this] {
        pgPaginas->setCurrentWidget(m_ui->tsPaginaDuplicata);
        edDuplicata->setFocus();
    });
    connect(GContasRec, &QAbstractItemView::doubleClicked, this,
            [this] { runShowingErrors([this] { GContasRecDblClick(); }); });
    GTipoChange();
}

void TFDuplicatasConsulta::showEvent(QShowEvent *event)
{
    TFStandardTemplateForm::showEvent(event);
    if (pgPaginas->currentWidget() == m_ui->tsPaginaDuplicata)
        edDuplicata->setFocus();
}

void TFDuplicatasConsulta::templateControlEnableActions()
{
    TFStandardTemplateForm::templateControlEnableActions();
    if (!boEnableActions())
        return;
    HideToolBar(toolBarActionEdit);
    HideToolBar(toolBarSave);
    // An instalment is neither added nor removed here, and nothing prints.
    actAdd->setEnabled(false);
    actRemove->setEnabled(false);
    actPrint->setEnabled(false);
}

bool TFDuplicatasConsulta::abrirDuplicata(bool porNossoNum, const QString &valor)
{
    TFTNFSaidaDup->close();
    TFTNFSaidaDup->setSql(porNossoNum ? RegrasDup::SqlDuplicataNossoNum() : RegrasDup::SqlDuplicata());
    TFTNFSaidaDup->paramByName(u"PCODEMP").setValue(m_filial.codEmp);
    TFTNFSaidaDup->paramByName(u"PCODFIL").setValue(m_filial.codFil);
    TFTNFSaidaDup->paramByName(porNossoNum ? u"PNOSSONUM" : u"PDUPLICATA").setValue(valor);
    TFTNFSaidaDup->open();
    for (QueryDataSet *detalhe : { TFTNFSaida, TTBClientes })
        if (!detalhe->isActive())
            detalhe->open();
    if (temLinhas(*TFTNFSaidaDup)) {
        pgDetalhes->setCurrentWidget(m_ui->tsDuplicata);
        return true;
    }
    return false;
}

void TFDuplicatasConsulta::edDuplicataExit()
{
    if (!procurarDuplicata(false, *edDuplicata))
        return;
    context().Mensagem(u"Duplicata não Cadastrada !"_s, QNMessageDlg::mtWarning, QNMessageDlg::mbOK,
                       QNMessageDlg::mbOK);
    TFTNFSaidaDup->close();
    edDuplicata->setFocus();
}

void TFDuplicatasConsulta::edNossoNumExit()
{
    if (!procurarDuplicata(true, *edNossoNum))
        return;
    context().Mensagem(u"Nosso Número não Cadastrado !"_s, QNMessageDlg::mtWarning, QNMessageDlg::mbOK,
                       QNMessageDlg::mbOK);
    edNossoNum->setFocus();
}

bool TFDuplicatasConsulta::procurarDuplicata(bool porNossoNum, const QLineEdit &edit)
{
    const QString valor = edit.text().trimmed();
    if (valor.isEmpty())
        return false;
    // A caller may look up before showing the form: its creation, which
    // closes the instalment, runs first.
    ensurePolished();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restaurar = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    return !abrirDuplicata(porNossoNum, valor);
}

void TFDuplicatasConsulta::TFTNFSaidaDupAfterScroll()
{
    if (!temLinhas(*TFTNFSaidaDup)) {
        imgParciais->hide();
        return;
    }
    const QString duplicata = TFTNFSaidaDup->fieldByName(u"DUPLICATA").asString();
    edDuplicata->setText(duplicata);
    edNossoNum->setText(TFTNFSaidaDup->fieldByName(u"NOSSONUM").asString());
    TExistemParciais->close();
    TExistemParciais->paramByName(u"CODEMP").setValue(TFTNFSaidaDup->fieldByName(u"CODEMP").value());
    TExistemParciais->paramByName(u"CODFIL").setValue(TFTNFSaidaDup->fieldByName(u"CODFIL").value());
    TExistemParciais->paramByName(u"PPADRAO").setValue(RegrasDup::PadraoParciais(duplicata));
    TExistemParciais->open();
    imgParciais->setVisible(TExistemParciais->fieldByName(u"QUANT").asLargeInt() > 1);
    const QString cheque = TFTNFSaidaDup->fieldByName(u"CHEQUE_NUM").isNull()
        ? u"background-color: white;"_s
        : u"background-color: rgb(0, 255, 255);"_s;
    for (QLineEdit *campo : { m_ui->edCHEQUE_NUM, m_ui->edCHEQUE_BCO, m_ui->edCHEQUE_VCT, m_ui->edCHEQUE_DEV })
        campo->setStyleSheet(cheque);
    pintarVencimento();
}

void TFDuplicatasConsulta::pintarVencimento()
{
    if (!temLinhas(*TFTNFSaidaDup) || TFTNFSaidaDup->isEditing())
        return;
    const QDate vencimento = TFTNFSaidaDup->fieldByName(u"DTVENC").asDateTime().date();
    const QDate hoje = context().today();
    QString estilo;
    if (vencimento.isValid() && vencimento < hoje)
        estilo = u"background-color: red; color: white;"_s;
    else if (vencimento == hoje)
        estilo = u"background-color: yellow; color: navy;"_s;
    m_ui->edDTVENC->setStyleSheet(estilo);
}

void TFDuplicatasConsulta::pgDetalhesChange()
{
    if (pgDetalhes->currentWidget() != m_ui->tsTodas)
        return;
    if (!temLinhas(*TFTNFSaidaDup)) {
        pgDetalhes->setCurrentWidget(m_ui->tsDuplicata);
        return;
    }
    TTodasDup->close();
    for (const char16_t *campo : { u"CODEMP", u"CODFIL", u"NOTAFISC" })
        TTodasDup->paramByName(campo).setValue(TFTNFSaidaDup->fieldByName(campo).value());
    TTodasDup->open();
    double soma = 0;
    for (TTodasDup->first(); !TTodasDup->eof(); TTodasDup->next())
        soma += TTodasDup->fieldByName(u"VALOR").asFloat();
    TTodasDup->first();
    m_totalTodas->setText(FormatFloat(MoneyFormat, soma));
    GDuplicatas->setFocus();
}

void TFDuplicatasConsulta::GDuplicatasDblClick()
{
    if (!temLinhas(*TTodasDup))
        return;
    const QString numero = TTodasDup->fieldByName(u"DUPLICATA").asString();
    if (abrirDuplicata(false, numero))
        pgDetalhes->setCurrentWidget(m_ui->tsDuplicata);
}

void TFDuplicatasConsulta::GTipoChange()
{
    bSeleciona->setEnabled(false);
    const QList<QLineEdit *> entradas{ PCliente,     PDuplicata,   PNossoNum1, PNossoNum2, PNotaFisc,
                                       PVencimento1, PVencimento2, Pvalor1,    Pvalor2 };
    for (QLineEdit *entrada : entradas) {
        entrada->clear();
        entrada->setEnabled(false);
        entrada->setStyleSheet(u"background-color: silver;"_s);
    }
    for (QLineEdit *valor : { PCliente, PNotaFisc, Pvalor1, Pvalor2 })
        valor->setText(u"0"_s);
    QList<QLineEdit *> doModo;
    switch (RegrasDup::Modo(GTipo->currentIndex())) {
    case RegrasDup::Modo::Cliente:
        doModo = { PCliente };
        break;
    case RegrasDup::Modo::Duplicata:
        doModo = { PDuplicata };
        break;
    case RegrasDup::Modo::NossoNumero:
        doModo = { PNossoNum1, PNossoNum2 };
        break;
    case RegrasDup::Modo::NotaFiscal:
        doModo = { PNotaFisc };
        break;
    case RegrasDup::Modo::Vencimento:
        doModo = { PVencimento1, PVencimento2 };
        break;
    case RegrasDup::Modo::Valor:
        doModo = { Pvalor1, Pvalor2 };
        break;
    case RegrasDup::Modo::Vencidos:
    case RegrasDup::Modo::AVencer:
        break;
    }
    for (QLineEdit *entrada : doModo) {
        entrada->setEnabled(true);
        entrada->setStyleSheet(u"background-color: white;"_s);
    }
    if (!doModo.isEmpty())
        doModo.first()->setFocus();
    habilitarSeleciona();
}

void TFDuplicatasConsulta::habilitarSeleciona()
{
    RegrasDup::Entradas e;
    e.cliente = PCliente->text().trimmed();
    e.duplicata = PDuplicata->text().trimmed();
    e.nossoNum1 = PNossoNum1->text().trimmed();
    e.nossoNum2 = PNossoNum2->text().trimmed();
    e.notaFisc = PNotaFisc->text().trimmed();
    e.vencimento1 = PVencimento1->date();
    e.vencimento2 = PVencimento2->date();
    e.valor1 = valorDigitadoDup(*Pvalor1);
    e.valor2 = valorDigitadoDup(*Pvalor2);
    bSeleciona->setEnabled(RegrasDup::PodeSelecionar(RegrasDup::Modo(GTipo->currentIndex()), e));
}

void TFDuplicatasConsulta::bConsultaClick()
{
    if (!bConsulta->isEnabled())
        return;
    pgPaginas->setCurrentWidget(m_ui->tsConsulta);
    GContasRec->setFocus();
}

void TFDuplicatasConsulta::bSelecionaClick()
{
    const RegrasDup::Pesquisa pesquisa = RegrasDup::MontarPesquisa(RegrasDup::Modo(GTipo->currentIndex()));
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restaurar = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    TConsulta->close();
    TConsulta->setSql(pesquisa.sql);
    TTotal->close();
    TTotal->setSql(pesquisa.sqlTotal);
    for (QueryDataSet *dados : { TConsulta, TTotal }) {
        dados->paramByName(u"PCODEMP").setValue(m_filial.codEmp);
        dados->paramByName(u"PCODFIL").setValue(m_filial.codFil);
        const auto ligar = [dados](const char16_t *nome, const QVariant &valor) {
            if (QueryParam *parametro = dados->findParam(nome))
                parametro->setValue(valor);
        };
        ligar(u"PCODCLI", PCliente->text().trimmed().toLongLong());
        ligar(u"PDUPLICATA", PDuplicata->text().trimmed());
        ligar(u"PNOSSONUM1", PNossoNum1->text().trimmed());
        ligar(u"PNOSSONUM2", PNossoNum2->text().trimmed());
        ligar(u"PNOTAFISC", PNotaFisc->text().trimmed().toLongLong());
        ligar(u"PPERIODO1", PVencimento1->date());
        ligar(u"PPERIODO2", PVencimento2->date());
        ligar(u"PVALOR1", valorDigitadoDup(*Pvalor1));
        ligar(u"PVALOR2", valorDigitadoDup(*Pvalor2));
        ligar(u"PDATAHOJE", context().today());
        dados->open();
    }
    lblTotal->setText(u"Total: "_s + FormatFloat(MoneyFormat, TTotal->fieldByName(u"TOTAL").asFloat()));
    GContasRec->setFocus();
}

void TFDuplicatasConsulta::GContasRecDblClick()
{
    if (!temLinhas(*TConsulta))
        return;
    const QString numero = TConsulta->fieldByName(u"DUPLICATA").asString();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool achou = abrirDuplicata(false, numero);
    QGuiApplication::restoreOverrideCursor();
    if (!achou)
        context().Mensagem(u"Duplicata não encontrada !"_s, QNMessageDlg::mtWarning, QNMessageDlg::mbOK,
                           QNMessageDlg::mbOK);
    pgPaginas->setCurrentWidget(m_ui->tsPaginaDuplicata);
    edDuplicata->setFocus();
}
