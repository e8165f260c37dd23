#include "client/sales/PedidosPro.h"

#include "client/sales/CoresConsulta.h"
#include "client/sales/PedidosEdicao.h"
#include "client/sales/PedidosRegras.h"
#include "client/sales/ProdutosConsulta.h"
#include "client/sales/ProdutosFoto.h"
#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/edits/QNComboEdit.h"
#include "qn/controls/edits/QNDBLookupComboBox.h"
#include "qn/controls/edits/QNDataBinding.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNFunctions.h"
#include "qn/utils/QNMontarUi.h"
#include "qn/utils/QNNamed.h"
#include "ui_PedidosPro.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLocale>
#include <QScopeGuard>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace QNMessageDlg;

namespace {

QueryDataSet *consultaPedidosPro(QObject *dono, const char *nome, FbTransaction &transacao, const QString &sql)
{
    auto *dados = named(new QueryDataSet(dono), nome);
    dados->setTransaction(&transacao);
    dados->setSql(sql);
    dados->setReadOnly(true);
    return dados;
}

void abrirPedidosPro(QueryDataSet &dados, std::initializer_list<std::pair<QString, QVariant>> parametros)
{
    dados.close();
    for (const auto &[nome, valor] : parametros)
        dados.paramByName(nome).setValue(valor);
    dados.open();
}

double valorPedidosPro(DataSet &dados, QStringView campo)
{
    return dados.isActive() && !dados.isEmpty() ? dados.fieldByName(campo).asFloat() : 0;
}

QString dataPedidosPro(const DataSet &dados, QStringView campo)
{
    return dados.fieldByName(campo).asDateTime().date().toString(u"dd/MM/yyyy"_s);
}

// "%10.2n": two decimals with thousands separators, right-aligned in ten.
QString formatoPrecoPedidosPro(double valor)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor, 'f', 2).rightJustified(10, u' ');
}

const QString ColunasPreco = u"PVENDA, VL_MINIMO_AVISTA, VL_ABAIXO, VL_ACIMA"_s;

} // namespace

TFPedidosPro::TFPedidosPro(IPedidoEdicao &pedido, const TScreenContext &principal, QWidget *parent)
    : QDialog(parent)
    , m_ui(montarUi<Ui::TFPedidosPro>(*this))
    , TMemTabelaPreco(named(new MemTable(this), "TMemTabelaPreco"))
    , dsMemTabelaPreco(named(new DataSource(TMemTabelaPreco, this), "dsMemTabelaPreco"))
    , dsLinha(named(new DataSource(&pedido.Linhas(), this), "dsVDPedidosPro"))
    , dsCores(named(new DataSource(&pedido.Cores(), this), "dsVDPedidosCor"))
    , TProduto(consultaPedidosPro(this, "TProduto", pedido.Transacao(),
                                  u"SELECT CODPRO, DESCRICAO, FLINHA, BO_VENDA_SUSPENSA, DT_VENDA_SUSPENSA, VALORIPI, "
                                  "PMINIMO, PMAXIMO, CODTIP, CODFAM FROM TBPRODUTOS WHERE CODEMP = :PCODEMP "
                                  "AND CODREF = :PCODREF"_s))
    , TPrecoCliente(consultaPedidosPro(
          this, "TPrecoCliente", principal.transaction(),
          u"SELECT C.CODTAB, (SELECT FIRST 1 T.NOME_TABELA FROM TBTABPRECO T WHERE T.CODEMP = C.CODEMP "
          "AND T.CODFIL = C.CODFIL AND T.CODTAB = C.CODTAB) AS NOME_TABELA, C."_s
              + QString(ColunasPreco).replace(u", "_s, u", C."_s)
              + u" FROM TBTABPRECPROCLIENTE C WHERE C.CODEMP = :PCODEMP AND C.CODFIL = :PCODFIL "
                "AND C.ID_PESSOA = :PCODCLI AND C.CODPRO = :PCODPRO ORDER BY C.CODTAB, C.SEQUENCIA"_s))
    , TTabelasCliente(consultaPedidosPro(
          this, "TTabelasCliente", principal.transaction(),
          u"SELECT T.CODTAB, T.NOME_TABELA, P."_s + QString(ColunasPreco).replace(u", "_s, u", P."_s)
              + u" FROM TBTABPRECORELACIONAMENTO R JOIN TBTABPRECO T ON T.CODEMP = R.CODEMP AND T.CODFIL = R.CODFIL "
                "AND T.CODREG = R.CODREG AND T.CODTAB = R.CODTAB JOIN TBTABPRECPRO P ON P.CODEMP = T.CODEMP "
                "AND P.CODFIL = T.CODFIL AND P.CODREG = T.CODREG AND P.CODTAB = T.CODTAB AND P.CODPRO = :PCODPRO "
                "WHERE R.CODEMP = :PCODEMP AND R.CODFIL = :PCODFIL AND R.CODCLI = :PCODCLI "
                "ORDER BY T.CODTAB, P.SEQUENCIA"_s))
    , TTabelasRegiao(consultaPedidosPro(
          this, "TTabelasRegiao", principal.transaction(),
          u"SELECT T.CODTAB, T.NOME_TABELA, P."_s + QString(ColunasPreco).replace(u", "_s, u", P."_s)
              + u" FROM TBTABPRECO T JOIN TBTABPRECPRO P ON P.CODEMP = T.CODEMP AND P.CODFIL = T.CODFIL "
                "AND P.CODREG = T.CODREG AND P.CODTAB = T.CODTAB AND P.CODPRO = :PCODPRO "
                "WHERE T.CODEMP = :PCODEMP AND T.CODFIL = :PCODFIL AND T.CODREG = :PCODREG AND NOT EXISTS "
                "(SELECT 1 FROM TBTABPRECORELACIONAMENTO R WHERE R.CODEMP = T.CODEMP AND R.CODFIL = T.CODFIL "
                "AND R.CODREG = T.CODREG AND R.CODTAB = T.CODTAB) ORDER BY T.CODTAB, P.SEQUENCIA"_s))
    , TCor(consultaPedidosPro(this, "TCor", pedido.Transacao(),
                              u"SELECT SIGLA, FLINHA, DTLINHA, FESTOQUE, DTESTOQUE FROM TBCORES "
                              "WHERE CODEMP = :PCODEMP AND COR = :PCOR"_s))
    , TProdutoCor(consultaPedidosPro(this, "TProdutoCor", pedido.Transacao(),
                                     u"SELECT COR FROM TBPRODUTOSCOR WHERE CODEMP = :PCODEMP AND CODPRO = :PCODPRO "
                                     "AND COR = :PCOR"_s))
    , TRegiaoCor(consultaPedidosPro(this, "TRegiaoCor", principal.transaction(),
                                    u"SELECT COR FROM TBREGIOESCORES WHERE CODEMP = :PCODEMP AND CODREG = :PCODREG "
                                    "AND COR = :PCOR"_s))
    , TVDCotasRegiaoFamilia(consultaPedidosPro(
          this, "TVDCotasRegiaoFamilia", principal.transaction(),
          u"SELECT F.QT_COTA, F.QT_PEDIDO, F.QT_CANCELADA, F.QT_EXCLUIDA, R.DS_COTAREG, R.DT_INICIO, R.DT_FIM, "
          "FP.DESCRICAO FROM VDCOTASREGIAOFAMILIA F JOIN VDCOTASREGIAO R ON R.ID_COTAREG = F.ID_COTAREG "
          "LEFT JOIN TBFAMILIAPRO FP ON FP.CODEMP = F.CODEMP AND FP.CODTIP = F.CODTIP AND FP.CODFAM = F.CODFAM "
          "WHERE F.CODEMP = :PCODEMP AND R.CODREG = :PCODREG AND R.DT_INICIO <= :PDTPEDIDO "
          "AND R.DT_FIM >= :PDTPEDIDO AND F.QT_COTA > 0 AND F.CODTIP = :PCODTIP AND F.CODFAM = :PCODFAM "
          "ORDER BY FP.DESCRICAO"_s))
    , TVDCotasRegiaoProdutos(consultaPedidosPro(
          this, "TVDCotasRegiaoProdutos", principal.transaction(),
          u"SELECT P.QT_COTA, P.QT_PEDIDO, P.QT_CANCELADA, P.QT_EXCLUIDA, R.DS_COTAREG, R.DT_INICIO, R.DT_FIM, "
          "PR.CODREF, PR.DESCRICAO FROM VDCOTASREGIAOPRODUTOS P JOIN VDCOTASREGIAO R ON R.ID_COTAREG = P.ID_COTAREG "
          "LEFT JOIN TBPRODUTOS PR ON PR.CODEMP = P.CODEMP AND PR.CODPRO = P.CODPRO "
          "WHERE P.CODEMP = :PCODEMP AND R.CODREG = :PCODREG AND R.DT_INICIO <= :PDTPEDIDO "
          "AND R.DT_FIM >= :PDTPEDIDO AND P.QT_COTA > 0 AND P.CODPRO = :PCODPRO ORDER BY PR.CODREF"_s))
    , TOutrasLinhasFamilia(consultaPedidosPro(
          this, "TOutrasLinhasFamilia", pedido.Transacao(),
          u"SELECT COALESCE(SUM(I.QUANT), 0) AS QUANT FROM VDPEDIDOSPRO I JOIN TBPRODUTOS PR "
          "ON PR.CODEMP = I.CODEMP AND PR.CODPRO = I.CODPRO WHERE I.CODEMP = :PCODEMP AND I.CODFIL = :PCODFIL "
          "AND I.PEDIDO = :PPEDIDO AND I.TIPO = 'P' AND I.CODPRO <> :PCODPRO AND PR.CODTIP = :PCODTIP "
          "AND PR.CODFAM = :PCODFAM"_s))
    , TCotaQuantidades(consultaPedidosPro(this, "TCotaQuantidades", principal.transaction(), QString()))
    , m_pedido(pedido)
    , m_principal(principal)
{
    setObjectName(u"FPedidosPro"_s);
    setWindowTitle(u"Produtos do Pedido"_s);
    montarDados();
    ligarControles();
}

TFPedidosPro::~TFPedidosPro()
{
    // The form's datasets outlive this dialog's links to them.
    m_ui->grdCores->setDataSource(nullptr);
}

void TFPedidosPro::montarDados()
{
    FieldDefs &campos = TMemTabelaPreco->fieldDefs();
    campos.add(u"NOME_TABELA"_s, FieldType::String, 60);
    campos.add(u"PVENDA"_s, FieldType::Float);
    campos.add(u"CODTAB"_s, FieldType::Integer);
    campos.add(u"CODEMP"_s, FieldType::Integer);
    campos.add(u"CODFIL"_s, FieldType::Integer);
    campos.add(u"CODREG"_s, FieldType::Integer);
    campos.add(u"VL_MINIMO_AVISTA"_s, FieldType::Float);
    campos.add(u"VL_ABAIXO"_s, FieldType::Float);
    campos.add(u"VL_ACIMA"_s, FieldType::Float);
    TMemTabelaPreco->createTable();
    TMemTabelaPreco->open();
    TMemTabelaPreco->fieldByName(u"PVENDA").setDisplayFormat(MoneyFormat);
}

void TFPedidosPro::ligarControles()
{
    TQNDataBinding::BindChildren(*m_ui->pnlProduto, dsLinha);
    TQNDataBinding::BindChildren(*m_ui->gbCores, dsCores);
    m_ui->dbTabelaPreco->setLookupSource(dsMemTabelaPreco);
    m_ui->dbTabelaPreco->setLookupField(u"CODTAB"_s);
    m_ui->dbTabelaPreco->setLookupDisplay(u"NOME_TABELA;PVENDA"_s);
    m_ui->edCodRef->setValidator(new QIntValidator(0, 999999, m_ui->edCodRef));
    m_ui->grdCores->setDataSource(dsCores);
    m_ui->grdCores->CreateColumns(
        { { u"QUANT"_s, u"Quantidade"_s, 70 }, { u"COR"_s, u"Cor"_s, 60 }, { u"SIGLA"_s, u"Sigla"_s, 80 } });
    m_ui->grdCores->setEditingEnabled(false);
    m_ui->grdCores->setAllowSelectRecords(false);
    m_ui->gbCores->hide();
    m_ui->btnOk->setDefault(false);
    m_ui->btnOk->setAutoDefault(false);
    m_ui->btnCancela->setAutoDefault(false);

    const auto ligar = [this](TQNCustomComboEdit *edit, void (TFPedidosPro::*saida)()) {
        connect(edit, &TQNCustomComboEdit::exited, this, [this, saida] {
            try {
                (this->*saida)();
            } catch (const Exception &erro) {
                m_principal.ShowError(erro, mtWarning);
            }
        });
    };
    ligar(m_ui->edCodRef, &TFPedidosPro::edCodRefExit);
    ligar(m_ui->dbQuant, &TFPedidosPro::dbQuantExit);
    ligar(m_ui->edIndice, &TFPedidosPro::edIndiceExit);
    ligar(m_ui->dbPreco, &TFPedidosPro::dbPrecoExit);
    ligar(m_ui->dbCor, &TFPedidosPro::dbCorExit);
    const auto botao = [this](QPushButton *b, void (TFPedidosPro::*clique)()) {
        connect(b, &QPushButton::clicked, this, [this, clique] {
            try {
                (this->*clique)();
            } catch (const Exception &erro) {
                m_principal.ShowError(erro, mtWarning);
            }
        });
    };
    botao(m_ui->btnOk, &TFPedidosPro::BOkClick);
    botao(m_ui->btnCancela, &TFPedidosPro::bCancelaClick);
    botao(m_ui->btnPrecoOriginal, &TFPedidosPro::btnPrecoOriginalClick);
    for (QToolButton *consulta : { m_ui->btnCodRef, m_ui->btnCor })
        connect(consulta, &QToolButton::clicked, this, [this, consulta] {
            try {
                consulta == m_ui->btnCodRef ? btnCodRefClick() : btnCorClick();
            } catch (const Exception &erro) {
                m_principal.ShowError(erro, mtWarning);
            }
        });
    botao(m_ui->btnFoto, &TFPedidosPro::btnFotoClick);
    for (QWidget *vigiado : { static_cast<QWidget *>(m_ui->grdCores), static_cast<QWidget *>(m_ui->dbTabelaPreco),
                              static_cast<QWidget *>(m_ui->dbQuantCor), static_cast<QWidget *>(m_ui->dbCor),
                              static_cast<QWidget *>(m_ui->edCodRef) })
        vigiado->installEventFilter(this);
}

void TFPedidosPro::avisar(const QString &texto) const
{
    m_principal.Mensagem(texto, mtWarning);
}

qint64 TFPedidosPro::codRef() const
{
    return m_ui->edCodRef->text().toLongLong();
}

void TFPedidosPro::focarReferencia()
{
    m_ui->edCodRef->setFocus();
}

void TFPedidosPro::focarPreco()
{
    m_ui->dbPreco->setFocus();
}

void TFPedidosPro::editarLinha()
{
    if (!m_pedido.Linhas().isEditing())
        m_pedido.Linhas().edit();
}

void TFPedidosPro::recalcular()
{
    editarLinha();
    m_pedido.CalcularProduto();
}

// --- The line's product and its price tables ------------------------------------

void TFPedidosPro::MostrarLinha()
{
    DataSet &linha = m_pedido.Linhas();
    m_ui->edCodRef->setText(linha.fieldByName(u"CODREF").asString());
    m_ui->edCodRef->setReadOnly(true);
    m_ui->edDescricao->setText(linha.fieldByName(u"DESCRICAO").asString());
    abrirTabelaPreco();
}

void TFPedidosPro::NovaLinha()
{
    m_ui->edCodRef->clear();
    m_ui->edCodRef->setReadOnly(false);
    m_ui->edDescricao->clear();
    m_ui->edIndice->setValue(0);
    TMemTabelaPreco->emptyTable();
    m_linhaGravada = false;
}

bool TFPedidosPro::lerProduto(qint64 referencia)
{
    abrirPedidosPro(*TProduto, { { u"PCODEMP"_s, m_pedido.Contexto().codEmp }, { u"PCODREF"_s, referencia } });
    return !TProduto->isEmpty();
}

void TFPedidosPro::adicionarTabela(DataSet &linha)
{
    const QVariant tabela = linha.fieldByName(u"CODTAB").value();
    if (TMemTabelaPreco->locate(u"CODTAB", tabela))
        return;
    const TContextoPedidos &contexto = m_pedido.Contexto();
    TMemTabelaPreco->append();
    TMemTabelaPreco->fieldByName(u"CODTAB").setValue(tabela);
    TMemTabelaPreco->fieldByName(u"NOME_TABELA").setAsString(linha.fieldByName(u"NOME_TABELA").asString());
    for (QStringView coluna : { u"PVENDA", u"VL_MINIMO_AVISTA", u"VL_ABAIXO", u"VL_ACIMA" })
        TMemTabelaPreco->fieldByName(coluna).setAsFloat(linha.fieldByName(coluna).asFloat());
    TMemTabelaPreco->fieldByName(u"CODEMP").setValue(contexto.codEmp);
    TMemTabelaPreco->fieldByName(u"CODFIL").setValue(contexto.codFil);
    TMemTabelaPreco->fieldByName(u"CODREG").setValue(contexto.codReg);
    TMemTabelaPreco->post();
}

void TFPedidosPro::abrirTabelaPreco()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restaurar = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    TMemTabelaPreco->emptyTable();
    const TContextoPedidos &contexto = m_pedido.Contexto();
    const QVariant codPro = m_pedido.Linhas().fieldByName(u"CODPRO").value();
    const QVariant codCli = m_pedido.Pedido().fieldByName(u"CODCLI").value();
    abrirPedidosPro(*TPrecoCliente,
                    { { u"PCODEMP"_s, contexto.codEmp },
                      { u"PCODFIL"_s, contexto.codFil },
                      { u"PCODCLI"_s, codCli },
                      { u"PCODPRO"_s, codPro } });
    if (!TPrecoCliente->isEmpty() && TPrecoCliente->fieldByName(u"CODTAB").asLargeInt() > 0) {
        for (TPrecoCliente->first(); !TPrecoCliente->eof(); TPrecoCliente->next())
            adicionarTabela(*TPrecoCliente);
        TPrecoCliente->close();
        return;
    }
    TPrecoCliente->close();
    abrirPedidosPro(*TTabelasCliente,
                    { { u"PCODEMP"_s, contexto.codEmp },
                      { u"PCODFIL"_s, contexto.codFil },
                      { u"PCODCLI"_s, codCli },
                      { u"PCODPRO"_s, codPro } });
    for (TTabelasCliente->first(); !TTabelasCliente->eof(); TTabelasCliente->next())
        adicionarTabela(*TTabelasCliente);
    TTabelasCliente->close();
    abrirPedidosPro(*TTabelasRegiao,
                    { { u"PCODEMP"_s, contexto.codEmp },
                      { u"PCODFIL"_s, contexto.codFil },
                      { u"PCODREG"_s, m_pedido.Pedido().fieldByName(u"CODREG").value() },
                      { u"PCODPRO"_s, codPro } });
    for (TTabelasRegiao->first(); !TTabelasRegiao->eof(); TTabelasRegiao->next())
        adicionarTabela(*TTabelasRegiao);
    TTabelasRegiao->close();
}

void TFPedidosPro::edCodRefExit()
{
    const qint64 referencia = codRef();
    if (referencia == 0) {
        bCancelaClick();
        return;
    }
    DataSet &linha = m_pedido.Linhas();
    if (!linha.isEditing())
        return;
    if (!lerProduto(referencia)) {
        linha.fieldByName(u"CODPRO").clear();
        for (QStringView zero : { u"ALIQIPI", u"PVENDA", u"PRECO_ORIGINAL" })
            linha.fieldByName(zero).setAsFloat(0);
        m_ui->edDescricao->clear();
        avisar(u"Produto não Encontrado !"_s);
        focarReferencia();
        return;
    }
    m_ui->edDescricao->setText(TProduto->fieldByName(u"DESCRICAO").asString());
    if (TProduto->fieldByName(u"FLINHA").asString() == u"S") {
        avisar(u"Produto Fora de linha !"_s);
        focarReferencia();
        return;
    }
    if (TProduto->fieldByName(u"BO_VENDA_SUSPENSA").asString() == u"S") {
        avisar(u"Produto com Vendas Suspensas desde "_s + dataPedidosPro(*TProduto, u"DT_VENDA_SUSPENSA") + u" !"_s);
        focarReferencia();
        return;
    }
    linha.fieldByName(u"CODPRO").setValue(TProduto->fieldByName(u"CODPRO").value());
    abrirTabelaPreco();
    const int tabelas = TMemTabelaPreco->recordCount();
    if (tabelas == 1) {
        TMemTabelaPreco->first();
        linha.fieldByName(u"CODTAB").setValue(TMemTabelaPreco->fieldByName(u"CODTAB").value());
        linha.fieldByName(u"PRECO_ORIGINAL").setAsFloat(TMemTabelaPreco->fieldByName(u"PVENDA").asFloat());
        linha.fieldByName(u"PVENDA").setAsFloat(TMemTabelaPreco->fieldByName(u"PVENDA").asFloat());
        m_ui->dbQuant->setFocus();
    } else if (tabelas == 0) {
        avisar(u"Produto "_s + m_ui->edCodRef->text() + u' ' + TProduto->fieldByName(u"DESCRICAO").asString()
               + u" não está presente na(s) Tabela(s) de Preços da Região "_s
               + QString::number(m_pedido.Contexto().codReg));
        focarReferencia();
        return;
    } else {
        if (idTabelaAnterior != 0)
            linha.fieldByName(u"CODTAB").setValue(idTabelaAnterior);
        m_ui->dbTabelaPreco->setFocus();
    }
    linha.fieldByName(u"ALIQIPI").setAsFloat(TProduto->fieldByName(u"VALORIPI").asFloat());
    recalcular();
}

void TFPedidosPro::dbTabelaPrecoExit()
{
    DataSet &linha = m_pedido.Linhas();
    if (!TMemTabelaPreco->locate(u"CODTAB", linha.fieldByName(u"CODTAB").value()))
        return;
    if (linha.fieldByName(u"PVENDA").asFloat() != 0 && linha.fieldByName(u"CODTAB").asLargeInt() == idTabelaAnterior) {
        idTabelaAnterior = TMemTabelaPreco->fieldByName(u"CODTAB").asLargeInt();
        return;
    }
    editarLinha();
    linha.fieldByName(u"PVENDA").setAsFloat(TMemTabelaPreco->fieldByName(u"PVENDA").asFloat());
    linha.fieldByName(u"PRECO_ORIGINAL").setAsFloat(TMemTabelaPreco->fieldByName(u"PVENDA").asFloat());
    idTabelaAnterior = TMemTabelaPreco->fieldByName(u"CODTAB").asLargeInt();
    recalcular();
}

void TFPedidosPro::dbQuantExit()
{
    if (codRef() == 0) {
        bCancelaClick();
        return;
    }
    if (m_pedido.Linhas().isEditing())
        recalcular();
}

void TFPedidosPro::edIndiceExit()
{
    const double indice = m_ui->edIndice->value();
    if (indice == 0 || !m_pedido.Linhas().isEditing())
        return;
    Field &preco = m_pedido.Linhas().fieldByName(u"PVENDA");
    const double ajuste = QNFunctions::ArredondaValor(std::abs(preco.asFloat() * indice) / 100, 2);
    preco.setAsFloat(preco.asFloat() + (indice >= 0 ? ajuste : -ajuste));
    recalcular();
}

void TFPedidosPro::dbPrecoExit()
{
    if (!m_pedido.Linhas().isEditing())
        return;
    CalcPrecoVenda();
    recalcular();
}

// The price-table product lookup for the order's customer: the chosen
// reference and table.
void TFPedidosPro::btnCodRefClick()
{
    if (m_ui->edCodRef->isReadOnly())
        return;
    TFProdutosConsulta consulta(m_principal, m_pedido, this);
    if (consulta.exec() != QDialog::Accepted)
        return;
    DataSet &linha = m_pedido.Linhas();
    if (!linha.isEditing())
        editarLinha();
    m_ui->edCodRef->setText(QString::number(consulta.codRef()));
    linha.fieldByName(u"CODTAB").setAsLargeInt(consulta.codTab());
    m_ui->edCodRef->setFocus();
}

// The colours the line's product is made in: the colour row's COR.
void TFPedidosPro::btnCorClick()
{
    DataSet &cores = m_pedido.Cores();
    if (!cores.isEditing())
        return;
    TFCoresConsulta consulta(m_principal, this);
    DataSet &linha = m_pedido.Linhas();
    consulta.Consultar(linha.fieldByName(u"CODEMP").asLargeInt(), linha.fieldByName(u"CODPRO").asString());
    if (consulta.exec() != QDialog::Accepted)
        return;
    cores.fieldByName(u"COR").setAsLargeInt(consulta.cor());
    m_ui->dbCor->setFocus();
}

void TFPedidosPro::btnFotoClick()
{
    TFProdutosFoto::Mostrar(m_pedido, m_pedido.Linhas().fieldByName(u"CODPRO").asString(), this);
}

void TFPedidosPro::btnPrecoOriginalClick()
{
    editarLinha();
    DataSet &linha = m_pedido.Linhas();
    linha.fieldByName(u"PVENDA").setValue(linha.fieldByName(u"PRECO_ORIGINAL").value());
    CalcPrecoVenda();
    recalcular();
}

void TFPedidosPro::CalcPrecoVenda()
{
    DataSet &linha = m_pedido.Linhas();
    if (!lerProduto(codRef() != 0 ? codRef() : linha.fieldByName(u"CODREF").asLargeInt())) {
        avisar(u"Produto não encontrado !"_s);
        return;
    }
    const double preco = linha.fieldByName(u"PVENDA").asFloat();
    const double original = linha.fieldByName(u"PRECO_ORIGINAL").asFloat();
    const bool temTabela = TMemTabelaPreco->locate(u"CODTAB", linha.fieldByName(u"CODTAB").value());
    const double abaixo = temTabela ? TMemTabelaPreco->fieldByName(u"VL_ABAIXO").asFloat() : 0;
    const double aVista = temTabela ? TMemTabelaPreco->fieldByName(u"VL_MINIMO_AVISTA").asFloat() : 0;
    const double acima = temTabela ? TMemTabelaPreco->fieldByName(u"VL_ACIMA").asFloat() : 0;
    double minimo = 0;
    if (m_pedido.Pedido().fieldByName(u"TP_CONDICAO").asString() == u"A VISTA" && aVista > 0)
        minimo = std::min(abaixo, aVista);
    else
        minimo = abaixo > 0 ? abaixo : TProduto->fieldByName(u"PMINIMO").asFloat() * original / 100;
    const double maximo = acima > 0 ? acima : TProduto->fieldByName(u"PMAXIMO").asFloat() * original / 100;
    if (!m_pedido.Pedido().fieldByName(u"NR_PROTOCOLO").asString().trimmed().isEmpty())
        return;
    if (minimo != 0 && preco < minimo) {
        linha.fieldByName(u"PVENDA").setAsFloat(original);
        avisar(u"Preço mínimo ("_s + formatoPrecoPedidosPro(minimo) + u") atingido."_s);
        m_ui->dbQuant->setFocus();
        return;
    }
    if (maximo != 0 && preco > maximo) {
        linha.fieldByName(u"PVENDA").setAsFloat(original);
        avisar(u"Preço máximo ("_s + formatoPrecoPedidosPro(maximo) + u") atingido."_s);
        m_ui->edIndice->setFocus();
    }
}

bool TFPedidosPro::GravarProduto()
{
    DataSet &linha = m_pedido.Linhas();
    if (!linha.isEditing())
        return true;
    if (linha.fieldByName(u"CODPRO").isNull()) {
        linha.cancel();
        Sair = true;
        QDialog::reject();
        return false;
    }
    try {
        linha.post();
    } catch (const Exception &erro) {
        m_ui->dbCodPro->setFocus();
        avisar(erro.message());
        return false;
    }
    CodRef_Anterior = codRef();
    m_ui->edIndice->setValue(0);
    m_ui->dbCodPro->setReadOnly(true);
    m_ui->edCodRef->setReadOnly(true);
    m_linhaGravada = true;
    return true;
}

// --- Colours -------------------------------------------------------------------

void TFPedidosPro::mostrarEditorCor()
{
    m_ui->gbCores->show();
    m_ui->dbQuantCor->setFocus();
}

void TFPedidosPro::grdCoresEnter()
{
    if (m_ui->gbCores->isVisible() || !GravarProduto())
        return;
    DataSet &cores = m_pedido.Cores();
    if (cores.isEmpty())
        cores.append();
    else
        cores.edit();
    mostrarEditorCor();
}

void TFPedidosPro::dbCorExit()
{
    DataSet &cores = m_pedido.Cores();
    if (!cores.isEditing() || cores.fieldByName(u"COR").isNull())
        return;
    const TContextoPedidos &contexto = m_pedido.Contexto();
    abrirPedidosPro(
        *TCor,
        { { u"PCODEMP"_s, cores.fieldByName(u"CODEMP").value() }, { u"PCOR"_s, cores.fieldByName(u"COR").value() } });
    m_ui->edSiglaCor->setText(TCor->isEmpty() ? QString() : TCor->fieldByName(u"SIGLA").asString());
    QString aviso;
    if (!TCor->isEmpty() && TCor->fieldByName(u"FLINHA").asString() == u"S")
        aviso = u"Cor fora de linha a partir de "_s + dataPedidosPro(*TCor, u"DTLINHA");
    else if (!TCor->isEmpty() && TCor->fieldByName(u"FESTOQUE").asString() == u"S")
        aviso = u"Cor fora de estoque a partir de "_s + dataPedidosPro(*TCor, u"DTESTOQUE");
    else if (cores.fieldByName(u"QUANT").asFloat() != 0) {
        abrirPedidosPro(*TProdutoCor,
                        { { u"PCODEMP"_s, contexto.codEmp },
                          { u"PCODPRO"_s, m_pedido.Linhas().fieldByName(u"CODPRO").value() },
                          { u"PCOR"_s, cores.fieldByName(u"COR").value() } });
        abrirPedidosPro(*TRegiaoCor,
                        { { u"PCODEMP"_s, m_pedido.Pedido().fieldByName(u"CODEMP").value() },
                          { u"PCODREG"_s, m_pedido.Pedido().fieldByName(u"CODREG").value() },
                          { u"PCOR"_s, cores.fieldByName(u"COR").value() } });
        if (TProdutoCor->isEmpty())
            aviso = u"Produto não produzido na Cor selecionada !"_s;
        else if (TRegiaoCor->isEmpty())
            aviso = u"Esta Cor não está disponível para esta Região !"_s;
    }
    if (!aviso.isEmpty()) {
        avisar(aviso);
        m_ui->dbQuantCor->setFocus();
        return;
    }
    gbCoresExit();
}

void TFPedidosPro::gbCoresExit()
{
    DataSet &cores = m_pedido.Cores();
    if (!cores.isEditing())
        return;
    const bool nova = cores.state() == DataSetState::Insert;
    if (cores.fieldByName(u"QUANT").asFloat() != 0) {
        try {
            cores.post();
        } catch (const Exception &erro) {
            mostrarEditorCor();
            avisar(erro.message());
            return;
        }
        if (!nova)
            cores.next();
        if (nova || cores.eof()) {
            cores.append();
            mostrarEditorCor();
        } else {
            m_ui->gbCores->hide();
        }
        return;
    }
    cores.cancel();
    if (!nova && !cores.isEmpty())
        cores.deleteRecord();
    m_ui->gbCores->hide();
    m_ui->btnOk->setFocus();
}

// --- OK and Cancela --------------------------------------------------------------

void TFPedidosPro::BOkClick()
{
    DataSet &linha = m_pedido.Linhas();
    DataSet &cores = m_pedido.Cores();
    if (linha.fieldByName(u"CODTAB").asLargeInt() == 0) {
        avisar(u"Informe a tabela de preço"_s);
        m_ui->dbTabelaPreco->setFocus();
        return;
    }
    if (cores.isEditing())
        cores.cancel();
    m_ui->gbCores->hide();
    double soma = 0;
    if (cores.isActive()) {
        for (cores.first(); !cores.eof(); cores.next())
            soma += cores.fieldByName(u"QUANT").asFloat();
    }
    if (linha.fieldByName(u"QUANT").asFloat() <= 0) {
        if (soma == 0) {
            avisar(u"Informe a Quantidade de Cores para o Produto !"_s);
            m_ui->grdCores->setFocus();
            return;
        }
        editarLinha();
        linha.fieldByName(u"QUANT").setAsFloat(soma);
        recalcular();
        if (!GravarProduto())
            return;
    }
    if (!qFuzzyCompare(1 + soma, 1 + linha.fieldByName(u"QUANT").asFloat())) {
        avisar(u"Total das Cores não confere com a quantidade do Produto !"_s);
        if (cores.isActive())
            cores.first();
        m_ui->grdCores->setFocus();
        return;
    }
    if (!GravarProduto())
        return;
    VerificarCotas();
    Sair = true;
    accept();
}

void TFPedidosPro::bCancelaClick()
{
    m_pedido.Voltar_Transacao();
    for (DataSet *dados : { &m_pedido.Cores(), &m_pedido.Linhas() })
        if (dados->isEditing())
            dados->cancel();
    m_pedido.Linhas().refresh();
    if (m_pedido.Cores().isActive())
        m_pedido.Cores().refresh();
    Sair = true;
    QDialog::reject();
}

void TFPedidosPro::reject()
{
    try {
        bCancelaClick();
    } catch (const Exception &erro) {
        m_principal.ShowError(erro, mtWarning);
    }
}

// --- Quotas --------------------------------------------------------------------

double TFPedidosPro::quantidadesCota(bool familia, const QVariant &chave, const QVariant &inicio, const QVariant &fim)
{
    const TContextoPedidos &contexto = m_pedido.Contexto();
    TCotaQuantidades->setSql(
        u"SELECT COALESCE(SUM(CASE WHEN P.ENVIADO = 'N' THEN I.QUANT ELSE 0 END), 0) AS QT_NENVIADA, "
        "COALESCE(SUM(CASE WHEN P.SITUACAO = 'RECEBIDO' THEN I.QUANT ELSE 0 END), 0) AS QT_RECEBIDA "
        "FROM VDPEDIDOS P JOIN VDPEDIDOSPRO I ON I.CODEMP = P.CODEMP AND I.CODFIL = P.CODFIL "
        "AND I.PEDIDO = P.PEDIDO AND I.TIPO = P.TIPO LEFT JOIN TBPRODUTOS PR ON PR.CODEMP = I.CODEMP "
        "AND PR.CODPRO = I.CODPRO WHERE P.CODEMP = :PCODEMP AND P.CODFIL = :PCODFIL AND P.CODREG = :PCODREG "
        "AND P.PEDIDO <> :PPEDIDO AND P.DTPEDIDO >= :PINICIO AND P.DTPEDIDO <= :PFIM AND "_s
        + (familia ? u"PR.CODTIP || '/' || PR.CODFAM = :PCHAVE"_s : u"I.CODPRO = :PCHAVE"_s));
    abrirPedidosPro(*TCotaQuantidades,
                    { { u"PCODEMP"_s, contexto.codEmp },
                      { u"PCODFIL"_s, contexto.codFil },
                      { u"PCODREG"_s, contexto.codReg },
                      { u"PPEDIDO"_s, m_pedido.Pedido().fieldByName(u"PEDIDO").value() },
                      { u"PINICIO"_s, inicio },
                      { u"PFIM"_s, fim },
                      { u"PCHAVE"_s, chave } });
    const double soma = TCotaQuantidades->fieldByName(u"QT_NENVIADA").asFloat()
        + TCotaQuantidades->fieldByName(u"QT_RECEBIDA").asFloat();
    TCotaQuantidades->close();
    return soma;
}

void TFPedidosPro::VerificarCotas()
{
    const TContextoPedidos &contexto = m_pedido.Contexto();
    DataSet &linha = m_pedido.Linhas();
    const double quant = linha.fieldByName(u"QUANT").asFloat();
    const QVariant data = m_pedido.Pedido().fieldByName(u"DTPEDIDO").value();
    const bool temProduto = lerProduto(codRef());
    const QString codTip = temProduto ? TProduto->fieldByName(u"CODTIP").asString() : QString();
    const QString codFam = temProduto ? TProduto->fieldByName(u"CODFAM").asString() : QString();
    const QVariant codPro = linha.fieldByName(u"CODPRO").value();
    const auto cota = [](DataSet &dados, double recebidaENaoEnviada) {
        return PedidosRegras::TCota{ dados.fieldByName(u"QT_COTA").asFloat(),
                                     dados.fieldByName(u"QT_PEDIDO").asFloat(),
                                     recebidaENaoEnviada,
                                     0,
                                     dados.fieldByName(u"QT_CANCELADA").asFloat(),
                                     dados.fieldByName(u"QT_EXCLUIDA").asFloat() };
    };
    abrirPedidosPro(*TVDCotasRegiaoFamilia,
                    { { u"PCODEMP"_s, linha.fieldByName(u"CODEMP").value() },
                      { u"PCODREG"_s, contexto.codReg },
                      { u"PDTPEDIDO"_s, data },
                      { u"PCODTIP"_s, codTip },
                      { u"PCODFAM"_s, codFam } });
    if (!TVDCotasRegiaoFamilia->isEmpty()) {
        abrirPedidosPro(*TOutrasLinhasFamilia,
                        { { u"PCODEMP"_s, contexto.codEmp },
                          { u"PCODFIL"_s, contexto.codFil },
                          { u"PPEDIDO"_s, m_pedido.Pedido().fieldByName(u"PEDIDO").value() },
                          { u"PCODPRO"_s, codPro },
                          { u"PCODTIP"_s, codTip },
                          { u"PCODFAM"_s, codFam } });
        const double outras = valorPedidosPro(*TOutrasLinhasFamilia, u"QUANT");
        TOutrasLinhasFamilia->close();
        const double quantidades
            = quantidadesCota(true, codTip + u'/' + codFam, TVDCotasRegiaoFamilia->fieldByName(u"DT_INICIO").value(),
                              TVDCotasRegiaoFamilia->fieldByName(u"DT_FIM").value());
        if (PedidosRegras::UltrapassaCota(cota(*TVDCotasRegiaoFamilia, quantidades), quant, outras))
            avisar(u"Atenção: A quantidade informada ultrapassa a quantidade do Volume de Negócios da Familia de "
                   "Produtos ! "_s);
        TVDCotasRegiaoFamilia->close();
        return;
    }
    TVDCotasRegiaoFamilia->close();
    abrirPedidosPro(*TVDCotasRegiaoProdutos,
                    { { u"PCODEMP"_s, linha.fieldByName(u"CODEMP").value() },
                      { u"PCODREG"_s, contexto.codReg },
                      { u"PDTPEDIDO"_s, data },
                      { u"PCODPRO"_s, codPro } });
    if (!TVDCotasRegiaoProdutos->isEmpty()) {
        const double quantidades
            = quantidadesCota(false, codPro, TVDCotasRegiaoProdutos->fieldByName(u"DT_INICIO").value(),
                              TVDCotasRegiaoProdutos->fieldByName(u"DT_FIM").value());
        if (PedidosRegras::UltrapassaCota(cota(*TVDCotasRegiaoProdutos, quantidades), quant, 0))
            avisar(u"Atenção: A quantidade informada ultrapassa a quantidade do Volume de Negócios do Produto "_s
                   + m_ui->edCodRef->text() + u' ' + linha.fieldByName(u"DESCRICAO").asString() + u" !"_s);
    }
    TVDCotasRegiaoProdutos->close();
}

// --- Events --------------------------------------------------------------------

void TFPedidosPro::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CodRef_Anterior = codRef();
    Sair = false;
    m_ui->edCodRef->setFocus();
}

void TFPedidosPro::closeEvent(QCloseEvent *event)
{
    if (!Sair && (m_pedido.Linhas().isEditing() || m_pedido.Cores().isEditing())) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool TFPedidosPro::eventFilter(QObject *watched, QEvent *event)
{
    try {
        if (event->type() == QEvent::FocusIn) {
            if (watched == m_ui->grdCores)
                grdCoresEnter();
            else if (watched == m_ui->dbTabelaPreco) {
                if (!m_pedido.Linhas().isEditing())
                    editarLinha();
                idTabelaAnterior = m_pedido.Linhas().fieldByName(u"CODTAB").asLargeInt();
            }
        } else if (event->type() == QEvent::FocusOut && watched == m_ui->dbTabelaPreco) {
            dbTabelaPrecoExit();
        } else if (event->type() == QEvent::KeyPress) {
            auto *tecla = static_cast<QKeyEvent *>(event);
            if (tecla->key() == Qt::Key_F5 && (watched == m_ui->edCodRef || watched == m_ui->dbCor)) {
                watched == m_ui->edCodRef ? btnCodRefClick() : btnCorClick();
                return true;
            }
            if ((watched == m_ui->dbQuantCor || watched == m_ui->dbCor) && tecla->key() == Qt::Key_Minus)
                return true;
            if (watched == m_ui->grdCores && !m_pedido.Linhas().isEditing()) {
                DataSet &cores = m_pedido.Cores();
                if (tecla->key() == Qt::Key_Plus) {
                    cores.append();
                    mostrarEditorCor();
                    return true;
                }
                if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
                    if (cores.isEmpty() || cores.eof())
                        cores.append();
                    else
                        cores.edit();
                    mostrarEditorCor();
                    return true;
                }
                if (tecla->key() == Qt::Key_Minus) {
                    if (!cores.isEmpty() && m_principal.Confirm(u"Excluir a Cor ? "_s, mbNo))
                        cores.deleteRecord();
                    return true;
                }
            }
        }
    } catch (const Exception &erro) {
        m_principal.ShowError(erro, mtWarning);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
