#include "client/sales/AtendimentoPedido.h"

#include "platform/data/FormatFloat.h"
#include "ui_AtendimentoPedido.h"

#include "client/sales/AtendimentoAssistenciaRegras.h"
#include "client/sales/AtendimentoPedidoEdicao.h"
#include "client/sales/AtendimentoPedidoRelatorio.h"
#include "client/sales/AtendimentoRegras.h"
#include "client/sales/Autorizacao.h"
#include "client/sales/PedidoDivisao.h"
#include "client/sales/TelasVendas.h"
#include "client/sales/VisualizarPedidoRegras.h"
#include "client/sync/CartaoBNDESCodigo.h"
#include "platform/Exception.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportOutput.h"
#include "platform/ui/Bar.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNTemplateControl.h"
#include "qn/controls/edits/QNDataBinding.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNMontarUi.h"
#include "qn/utils/QNNamed.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLocale>
#include <QMdiSubWindow>
#include <QScopeGuard>

#include <limits>

using namespace Qt::StringLiterals;
using namespace QNMessageDlg;
using namespace AtendimentoPedidoEdicao;

namespace {

// The order row's fields a split and its condition change.
const QStringList CamposDivisao
    = { u"TIPOCOB"_s, u"CD_CONDICAO_PGTO"_s, u"VL_TOTAL_LIQUIDO"_s, u"VL_TOTAL_BRUTO"_s,    u"VL_IPI"_s,
        u"VL_ICMS"_s, u"VL_ICMS_SUBST"_s,    u"VL_ICMS_DESC"_s,     u"VL_DESC_PIS_COFINS"_s };

void reabrir(QueryDataSet &dados, std::initializer_list<std::pair<QString, QVariant>> parametros)
{
    dados.close();
    for (const auto &[nome, valor] : parametros)
        dados.paramByName(nome).setValue(valor);
    dados.open();
}

QString texto(DataSet &dados, QStringView campo)
{
    return temLinhas(dados) ? dados.fieldByName(campo).asString() : QString();
}

qint64 inteiro(DataSet &dados, QStringView campo)
{
    return temLinhas(dados) ? dados.fieldByName(campo).asLargeInt() : 0;
}

} // namespace

TFAtendimentoPedido::TFAtendimentoPedido(const TScreenContext &context, TChamadaPedido chamada,
                                         TDialogosPedido dialogos, QWidget *parent)
    : TFStandardTemplateForm(context, parent)
    , m_ui(montarUi<Ui::TFAtendimentoPedido>(*this))
    , TPedido(chamada.TPedido)
    , dsPedido(named(new DataSource(chamada.TPedido, this), "dsPedido"))
    , TPedidoItem(named(new QueryDataSet(this), "TPedidoItem"))
    , dsPedidoItem(named(new DataSource(TPedidoItem, this), "dsPedidoItem"))
    , TItemDerivacaoConsulta(named(new QueryDataSet(this), "TItemDerivacaoConsulta"))
    , dsItemDerivacao(named(new DataSource(TItemDerivacaoConsulta, this), "dsItemDerivacao"))
    , TConsultaPedido(named(new QueryDataSet(this), "TConsultaPedido"))
    , TClienteRegiao(named(new QueryDataSet(this), "TClienteRegiao"))
    , TValoresPedido(named(new QueryDataSet(this), "TValoresPedido"))
    , TModalidade(named(new QueryDataSet(this), "TModalidade"))
    , TTipoCobranca(named(new QueryDataSet(this), "TTipoCobranca"))
    , TCondicaoPagamento(named(new QueryDataSet(this), "TCondicaoPagamento"))
    , TTabelaPrecoCliente(named(new QueryDataSet(this), "TTabelaPrecoCliente"))
    , TEndereco(named(new QueryDataSet(this), "TEndereco"))
    , dsEndereco(named(new DataSource(TEndereco, this), "dsEndereco"))
    , TEnderecoTelefone(named(new QueryDataSet(this), "TEnderecoTelefone"))
    , dsTelefone(named(new DataSource(TEnderecoTelefone, this), "dsTelefone"))
    , TEnderecoEmail(named(new QueryDataSet(this), "TEnderecoEmail"))
    , dsEmail(named(new DataSource(TEnderecoEmail, this), "dsEmail"))
    , TPedidoAtendimentoDivisao(named(new QueryDataSet(this), "TPedidoAtendimentoDivisao"))
    , actAdicionarProduto(
          addScreenAction("actAdicionarProduto", u"Adicionar"_s, &TFAtendimentoPedido::actAdicionarProdutoExecute))
    , actEditarProduto(addScreenAction("actEditarProduto", u"Editar"_s, &TFAtendimentoPedido::actEditarProdutoExecute))
    , actExcluirProduto(
          addScreenAction("actExcluirProduto", u"Excluir"_s, &TFAtendimentoPedido::actExcluirProdutoExecute))
    , actAutorizacao(
          addScreenAction("actAutorizacao", u"Adicionar autorização"_s, &TFAtendimentoPedido::actAutorizacaoExecute))
    , actDesconto(addScreenAction("actDesconto", u"Aplicar"_s, &TFAtendimentoPedido::actDescontoExecute))
    , actPrecoOriginal(
          addScreenAction("actPrecoOriginal", u"Voltar Preço(s)"_s, &TFAtendimentoPedido::actPrecoOriginalExecute))
    , actAdicionarEndereco(
          addScreenAction("actAdicionarEndereco", u"Adicionar"_s, &TFAtendimentoPedido::actAdicionarEnderecoExecute))
    , actEditarEndereco(
          addScreenAction("actEditarEndereco", u"Editar"_s, &TFAtendimentoPedido::actEditarEnderecoExecute))
    , actExcluirEndereco(
          addScreenAction("actExcluirEndereco", u"Excluir"_s, &TFAtendimentoPedido::actExcluirEnderecoExecute))
    , actDefinirEndereco(addScreenAction("actDefinirEndereco", u"Definir endereço de entrega"_s,
                                         &TFAtendimentoPedido::actDefinirEnderecoExecute))
    , actAdicionarTelefoneEndereco(addScreenAction("actAdicionarTelefoneEndereco", u"Adicionar"_s,
                                                   &TFAtendimentoPedido::actAdicionarTelefoneEnderecoExecute))
    , actEditarTelefoneEndereco(addScreenAction("actEditarTelefoneEndereco", u"Editar"_s,
                                                &TFAtendimentoPedido::actEditarTelefoneEnderecoExecute))
    , actExcluirTelefoneEndereco(addScreenAction("actExcluirTelefoneEndereco", u"Excluir"_s,
                                                 &TFAtendimentoPedido::actExcluirTelefoneEnderecoExecute))
    , actAdicionarEmailEndereco(addScreenAction("actAdicionarEmailEndereco", u"Adicionar"_s,
                                                &TFAtendimentoPedido::actAdicionarEmailEnderecoExecute))
    , actEditarEmailEndereco(
          addScreenAction("actEditarEmailEndereco", u"Editar"_s, &TFAtendimentoPedido::actEditarEmailEnderecoExecute))
    , actExcluirEmailEndereco(addScreenAction("actExcluirEmailEndereco", u"Excluir"_s,
                                              &TFAtendimentoPedido::actExcluirEmailEnderecoExecute))
    , actEnviarPedido(
          addScreenAction("actEnviarPedido", u"Cópia do pedido"_s, &TFAtendimentoPedido::actEnviarPedidoExecute))
    , m_chamada(std::move(chamada))
    , m_dialogos(std::move(dialogos))
    , barProdutos(
          addScreenBar("barProdutos", u"Produtos"_s, { actAdicionarProduto, actEditarProduto, actExcluirProduto }))
    , barAutorizacao(addScreenBar("barAutorizacao", u"Autorização de venda"_s, { actAutorizacao }))
    , barDesconto(addScreenBar("barDesconto", u"Desconto/Acréscimo (%)"_s, { actDesconto, actPrecoOriginal }))
    , barEndereco(addScreenBar("barEndereco", u"Endereço de Entrega"_s,
                               { actAdicionarEndereco, actEditarEndereco, actExcluirEndereco, actDefinirEndereco }))
    , barEmail(addScreenBar("barEmail", u"Enviar por e-mail"_s, { actEnviarPedido }))
    , barTelefoneEndereco(
          addScreenBar("barTelefoneEndereco", u"Telefone"_s,
                       { actAdicionarTelefoneEndereco, actEditarTelefoneEndereco, actExcluirTelefoneEndereco }))
    , barEmailEndereco(addScreenBar("barEmailEndereco", u"E-mail"_s,
                                    { actAdicionarEmailEndereco, actEditarEmailEndereco, actExcluirEmailEndereco }))
{
    setObjectName(u"FAtendimentoPedido"_s);
    setWindowTitle(u"Pedido"_s);
    // Nothing here starts or ends a transaction: the call's savepoint holds the edit.
    for (TQNAction *acao : { actAdd, actEdit, actRemove, actSave, actCancel }) {
        acao->setTransactional(false);
        acao->setFinishTransaction(false);
    }
    actPrint->setOnExecute([this] { runShowingErrors([this] { actPrintExecute(); }); });
    montarDados();
    montarGrades();
    ligarControles();
    templateControl->setDataSource(dsPedido);
    templateControl->setOpenDataSetOnShowForm(true); // the order row is read again, not lost
}

TFAtendimentoPedido::~TFAtendimentoPedido()
{
    detachDataSets();
    disconnect(TPedido, nullptr, this, nullptr);
}

void TFAtendimentoPedido::montarDados()
{
    FbTransaction *transacao = &context().transaction();
    for (QueryDataSet *dados : { TPedidoItem, TItemDerivacaoConsulta, TConsultaPedido, TClienteRegiao, TValoresPedido,
                                 TModalidade, TTipoCobranca, TCondicaoPagamento, TTabelaPrecoCliente, TEndereco,
                                 TEnderecoTelefone, TEnderecoEmail, TPedidoAtendimentoDivisao })
        dados->setTransaction(transacao);

    TPedidoItem->setSql(u"SELECT I.*, P.CODREF, P.DS_PRODUTO, P.PC_IPI, P.GRUPO_DIVISAO_PEDIDO, "
                        "CAST(P.PESOBRUTO_TOTAL * I.QT_PRODUTO AS NUMERIC(15,3)) AS PESOBRUTO, "
                        "CAST(P.CUBICO_TOTAL * I.QT_PRODUTO AS NUMERIC(15,3)) AS PESOCUBICO, "
                        "(SELECT FIRST 1 D.DS_DERIVACAO FROM PEDIDO_ITEM_DERIVACAO ID JOIN DERIVACAO D "
                        "ON D.CD_DERIVACAO = ID.CD_DERIVACAO AND D.CD_EMPRESA = ID.CD_EMPRESA "
                        "WHERE ID.ID_PEDIDO_ITEM = I.ID_PEDIDO_ITEM) AS DS_DERIVACAO, "
                        "CAST('' AS VARCHAR(1)) AS SELECTED FROM PEDIDO_ITEM I "
                        "LEFT JOIN PRODUTO P ON P.CD_PRODUTO = I.CD_PRODUTO AND P.CD_EMPRESA = I.CD_EMPRESA "
                        "WHERE I.ID_PEDIDO = :PID_PEDIDO ORDER BY P.CODREF, I.ID_PEDIDO_ITEM"_s);
    TPedidoItem->setUpdateTable(u"PEDIDO_ITEM"_s);
    TPedidoItem->setKeyFields(u"ID_PEDIDO_ITEM"_s);
    TPedidoItem->addCallback(DataSetCallback::NewRecord, [this](DataSet &item) {
        item.fieldByName(u"ID_PEDIDO_ITEM").setValue(context().GerarNovoId());
        item.fieldByName(u"ID_PEDIDO").setValue(idPedido());
        item.fieldByName(u"CD_EMPRESA").setValue(m_chamada.cdEmpresa);
        item.fieldByName(u"ID_SINCRONISMO").setAsLargeInt(-1);
    });

    TItemDerivacaoConsulta->setSql(u"SELECT ID.*, D.SIGLA, D.DS_DERIVACAO FROM PEDIDO_ITEM_DERIVACAO ID "
                                   "LEFT JOIN DERIVACAO D ON D.CD_DERIVACAO = ID.CD_DERIVACAO "
                                   "AND D.CD_EMPRESA = :PCD_EMPRESA WHERE ID.ID_PEDIDO_ITEM = :PID_PEDIDO_ITEM"_s);
    TItemDerivacaoConsulta->setUpdateTable(u"PEDIDO_ITEM_DERIVACAO"_s);
    TItemDerivacaoConsulta->setKeyFields(u"ID_PEDIDO_DERIVACAO"_s);
    TItemDerivacaoConsulta->addCallback(DataSetCallback::NewRecord, [this](DataSet &derivacao) {
        derivacao.fieldByName(u"ID_PEDIDO_DERIVACAO").setValue(context().GerarNovoId());
        derivacao.fieldByName(u"ID_PEDIDO_ITEM").setValue(inteiro(*TPedidoItem, u"ID_PEDIDO_ITEM"));
        derivacao.fieldByName(u"CD_EMPRESA").setValue(m_chamada.cdEmpresa);
        derivacao.fieldByName(u"ID_SINCRONISMO").setAsLargeInt(-1);
    });

    TConsultaPedido->setSql(u"SELECT P.*, CP.DS_CONDICAO_PGTO, TC.DS_TIPOCOBRANCA, M.NOME AS NOME_MODALIDADE "
                            "FROM PEDIDO P LEFT JOIN CONDICAO_PAGAMENTO CP ON CP.CD_CONDICAO_PGTO = "
                            "P.CD_CONDICAO_PGTO AND CP.CD_EMPRESA = P.CD_EMPRESA "
                            "LEFT JOIN TIPO_COBRANCA TC ON TC.TIPOCOB = P.TIPOCOB AND TC.CD_EMPRESA = P.CD_EMPRESA "
                            "LEFT JOIN MODALIDADE_NEGOCIACAO M ON M.ID_MODALIDADE_NEGOCIACAO = "
                            "P.ID_MODALIDADE_NEGOCIACAO WHERE P.ID_PEDIDO = :PID_PEDIDO"_s);
    TClienteRegiao->setSql(u"SELECT FIRST 1 C.*, R.DS_REGIAO, E.CEP, E.BAIRRO, E.DS_LOGRADOURO, E.COMPLEMENTO, "
                           "E.INSC_ESTADUAL, E.NR_LOGRADOURO, CI.DS_CIDADE, CI.SIGLA, CI.BO_EXIGE_DIVIDIR_PEDIDOS, "
                           "TL.DS_TPLOGRADOURO, (SELECT FIRST 1 T.NUMERO FROM TELEFONE T WHERE T.ID_ENDERECO = "
                           "E.ID_ENDERECO ORDER BY T.ID_TELEFONE) AS NR_TELEFONE FROM CLIENTE C "
                           "LEFT JOIN REGIAO R ON R.ID_REGIAO = C.ID_REGIAO "
                           "LEFT JOIN ENDERECO E ON E.ID_PESSOA = C.ID_PESSOA AND E.BO_ENDERECO_PRINCIPAL = 'S' "
                           "LEFT JOIN CIDADE CI ON CI.CODCID = E.CODCID "
                           "LEFT JOIN TIPO_LOGRADOURO TL ON TL.ID_TPLOGRADOURO = E.ID_TPLOGRADOURO "
                           "WHERE C.ID_PESSOA = :PID_PESSOA"_s);
    TValoresPedido->setSql(u"SELECT COALESCE(SUM(I.VL_TOTAL_LIQUIDO), 0) AS VALORLIQUIDO, "
                           "COALESCE(SUM(I.VL_IPI), 0) AS IPI, COALESCE(SUM(I.VL_TOTAL_BRUTO), 0) AS VALORBRUTO, "
                           "COALESCE(SUM(I.VL_ICMS), 0) AS VALORICMS, COALESCE(SUM(I.VL_ICMS_SUBST), 0) AS VLICMSSUBS, "
                           "COALESCE(SUM(I.VL_DESC_PISCOFINS), 0) AS DESCPISCOFINS, "
                           "COALESCE(SUM(I.VL_DESC_ICMS), 0) AS DESCICMS, "
                           "COALESCE(SUM(I.VL_DESCONTO), 0) AS VALORDESCONTO, "
                           "CAST(COALESCE(SUM(P.PESOBRUTO_TOTAL * I.QT_PRODUTO), 0) AS NUMERIC(15,3)) AS PESOBRUTO, "
                           "CAST(COALESCE(SUM(P.CUBICO_TOTAL * I.QT_PRODUTO), 0) AS NUMERIC(15,3)) AS CUBICO "
                           "FROM PEDIDO_ITEM I LEFT JOIN PRODUTO P ON P.CD_EMPRESA = I.CD_EMPRESA "
                           "AND P.CD_PRODUTO = I.CD_PRODUTO WHERE I.ID_PEDIDO = :PID_PEDIDO"_s);
    TModalidade->setSql(u"SELECT M.*, RM.BO_EXIGE_AUTORIZACAO FROM MODALIDADE_NEGOCIACAO M "
                        "LEFT JOIN REGIAO_MODALIDADE_NEGOCIACAO RM ON RM.ID_MODALIDADE_NEGOCIACAO = "
                        "M.ID_MODALIDADE_NEGOCIACAO AND RM.ID_REGIAO = :PID_REGIAO "
                        "WHERE M.ID_MODALIDADE_NEGOCIACAO = :PID_ID_MODALIDADE"_s);
    TTipoCobranca->setSql(u"SELECT T.TIPOCOB, T.DS_TIPOCOBRANCA, T.BO_BORDERO, T.BO_TIPOCOBRBNDES FROM TIPO_COBRANCA T "
                          "JOIN REGIAO_TIPO_COBRANCA R ON R.TIPOCOB = T.TIPOCOB AND R.CD_EMPRESA = T.CD_EMPRESA "
                          "WHERE R.ID_REGIAO = :PID_REGIAO ORDER BY T.DS_TIPOCOBRANCA"_s);
    // The customer's own conditions when it has any, else the region's.
    TCondicaoPagamento->setSql(
        u"SELECT C.CD_CONDICAO_PGTO, C.DS_CONDICAO_PGTO, C.QT_PARCELAS, C.PRAZOMEDIO, C.TP_CONDICAO "
        "FROM CONDICAO_PAGAMENTO C WHERE C.CD_EMPRESA = :PCD_EMPRESA AND ("
        "(EXISTS (SELECT 1 FROM CLIENTE_CONDICAO_PAGAMENTO X WHERE X.ID_PESSOA = :PID_PESSOA "
        "AND X.CD_EMPRESA = C.CD_EMPRESA) AND EXISTS (SELECT 1 FROM CLIENTE_CONDICAO_PAGAMENTO X "
        "WHERE X.ID_PESSOA = :PID_PESSOA AND X.CD_EMPRESA = C.CD_EMPRESA AND X.CD_CONDICAO_PGTO = "
        "C.CD_CONDICAO_PGTO)) OR (NOT EXISTS (SELECT 1 FROM CLIENTE_CONDICAO_PAGAMENTO X WHERE "
        "X.ID_PESSOA = :PID_PESSOA AND X.CD_EMPRESA = C.CD_EMPRESA) AND EXISTS (SELECT 1 FROM "
        "REGIAO_CONDICAO_PAGAMENTO R WHERE R.ID_REGIAO = :PID_REGIAO AND R.CD_EMPRESA = C.CD_EMPRESA "
        "AND R.CD_CONDICAO_PGTO = C.CD_CONDICAO_PGTO))) ORDER BY C.DS_CONDICAO_PGTO"_s);
    m_sqlCondicoes = TCondicaoPagamento->sql();
    TTabelaPrecoCliente->setSql(SqlTabelasPreco());
    TEndereco->setSql(u"SELECT E.*, C.DS_CIDADE, C.SIGLA, C.PAIS, TL.DS_TPLOGRADOURO, "
                      "CAST('' AS VARCHAR(1)) AS SELECTED FROM ENDERECO E "
                      "LEFT JOIN CIDADE C ON C.CODCID = E.CODCID "
                      "LEFT JOIN TIPO_LOGRADOURO TL ON TL.ID_TPLOGRADOURO = E.ID_TPLOGRADOURO "
                      "WHERE E.ID_PESSOA = :PID_PESSOA AND E.BO_ENDERECO_ENTREGA = 'S' ORDER BY E.ID_ENDERECO"_s);
    TEndereco->setUpdateTable(u"ENDERECO"_s);
    TEndereco->setKeyFields(u"ID_ENDERECO"_s);
    TEndereco->addCallback(DataSetCallback::NewRecord, [this](DataSet &endereco) {
        endereco.fieldByName(u"ID_ENDERECO").setValue(context().GerarNovoId());
        endereco.fieldByName(u"ID_SINCRONISMO").setAsLargeInt(-1);
        endereco.fieldByName(u"ID_PESSOA").setValue(idPessoa());
        endereco.fieldByName(u"BO_ENDERECO_ENTREGA").setAsString(u"S"_s);
        for (QStringView flag : { u"BO_ENDERECO_COBRANCA", u"BO_ENDERECO_PRINCIPAL", u"BO_ENDERECO_RETIRADA",
                                  u"BO_ENDERECO_FATURAMENTO", u"BO_ENDERECO_CORRESPONDENCIA" })
            endereco.fieldByName(flag).setAsString(u"N"_s);
        endereco.fieldByName(u"TP_STATUS").setAsString(u"ATIVO"_s);
    });
    // The current address's phones and e-mails; a new one is the register's.
    TEnderecoTelefone->setSql(AtendimentoAssistenciaRegras::SqlTelefones());
    TEnderecoTelefone->setUpdateTable(u"TELEFONE"_s);
    TEnderecoTelefone->setKeyFields(u"ID_TELEFONE"_s);
    TEnderecoEmail->setSql(AtendimentoAssistenciaRegras::SqlEmails());
    TEnderecoEmail->setUpdateTable(u"ENDERECO_EMAIL"_s);
    TEnderecoEmail->setKeyFields(u"ID_ENDERECO_EMAIL"_s);
    for (auto [dados, chave] :
         { std::pair{ TEnderecoTelefone, u"ID_TELEFONE"_s }, std::pair{ TEnderecoEmail, u"ID_ENDERECO_EMAIL"_s } }) {
        dados->addCallback(DataSetCallback::NewRecord, [this, chave](DataSet &linha) {
            linha.fieldByName(chave).setValue(context().GerarNovoId());
            linha.fieldByName(u"ID_SINCRONISMO").setAsLargeInt(-1);
            linha.fieldByName(u"TP_STATUS").setAsString(u"ATIVO"_s);
            linha.fieldByName(u"ID_ENDERECO").setValue(inteiro(*TEndereco, u"ID_ENDERECO"));
        });
    }
    TPedidoAtendimentoDivisao->setSql(u"SELECT * FROM PEDIDO WHERE ID_PEDIDO = :PID_PEDIDO"_s);
    TPedidoAtendimentoDivisao->setUpdateTable(u"PEDIDO"_s);
    TPedidoAtendimentoDivisao->setKeyFields(u"ID_PEDIDO"_s);
}

void TFAtendimentoPedido::montarGrades()
{
    auto *grade = m_ui->GPedidoItem;
    grade->setDataSource(dsPedidoItem);
    grade->setKeyFieldNames(u"ID_PEDIDO_ITEM"_s);
    grade->CreateColumns({ { u"CODREF"_s, u"Referência"_s, 80 },
                           { u"DS_PRODUTO"_s, u"Descrição"_s, 220 },
                           { u"QT_PRODUTO"_s, u"Quantidade"_s, 70 },
                           { u"VL_UNITARIO_ORIGINAL"_s, u"Valor Unitário Original"_s, 90 },
                           { u"VL_UNITARIO"_s, u"Valor Unitário"_s, 80 },
                           { u"PC_DESCONTO"_s, u"% Desconto"_s, 70 },
                           { u"VL_DESCONTO"_s, u"Valor Desconto"_s, 80 },
                           { u"PC_IPI"_s, u"IPI %"_s, 50 },
                           { u"VL_IPI"_s, u"Valor IPI"_s, 70 },
                           { u"VL_ICMS"_s, u"ICMS"_s, 70 },
                           { u"VL_ICMS_SUBST"_s, u"ICMS Subst."_s, 70 },
                           { u"VL_DESC_ICMS"_s, u"ICMS Desc."_s, 70 },
                           { u"VL_DESC_PISCOFINS"_s, u"PIS/COFINS"_s, 70 },
                           { u"PESOBRUTO"_s, u"Total peso bruto"_s, 80 },
                           { u"PESOCUBICO"_s, u"Total peso cúbico"_s, 80 },
                           { u"VL_TOTAL_BRUTO"_s, u"Total Bruto"_s, 80 },
                           { u"VL_TOTAL_LIQUIDO"_s, u"Total Líquido"_s, 80 } });
    // Discount and table prices back work on the ticked items.
    grade->setColumnSelectedRecord(grade->CreateColumn());
    grade->setEditingEnabled(false);
    grade->setAllowSelectRecords(true);

    m_ui->GDerivacao->setDataSource(dsItemDerivacao);
    m_ui->GDerivacao->CreateColumns({ { u"QT_DERIVACAO"_s, u"Quantidade"_s, 70 },
                                      { u"SIGLA"_s, u"Sigla"_s, 60 },
                                      { u"CD_DERIVACAO"_s, u"Cód. Derivação"_s, 90 } });
    m_ui->GDerivacao->setEditingEnabled(false);
    m_ui->GDerivacao->setAllowSelectRecords(false);

    m_ui->GEndereco->setDataSource(dsEndereco);
    m_ui->GEndereco->setKeyFieldNames(u"ID_ENDERECO"_s);
    // Ticking an address is one of the two ways to make it the delivery address.
    m_ui->GEndereco->setColumnSelectedRecord(m_ui->GEndereco->CreateColumn());
    m_ui->GEndereco->CreateColumns({ { u"TP_STATUS"_s, u"Status"_s, 60 },
                                     { u"DS_TPLOGRADOURO"_s, u"Tipo Logradouro"_s, 90 },
                                     { u"DS_LOGRADOURO"_s, u"Logradouro"_s, 200 },
                                     { u"NR_LOGRADOURO"_s, u"№"_s, 50 },
                                     { u"COMPLEMENTO"_s, u"Complemento"_s, 100 },
                                     { u"CEP"_s, u"CEP"_s, 70 },
                                     { u"DS_CIDADE"_s, u"Cidade"_s, 120 },
                                     { u"BAIRRO"_s, u"Bairro"_s, 100 },
                                     { u"INSC_ESTADUAL"_s, u"Insc. Estadual"_s, 90 } });
    m_ui->GEndereco->setEditingEnabled(false);
    m_ui->GEndereco->setAllowSelectRecords(true);

    m_ui->GTelefone->setDataSource(dsTelefone);
    m_ui->GTelefone->CreateColumns(
        { { u"TP_TELEFONE"_s, u"Tipo"_s, 100 }, { u"NUMERO"_s, u"№"_s, 140 }, { u"TP_STATUS"_s, u"Status"_s, 70 } });
    m_ui->GEmail->setDataSource(dsEmail);
    m_ui->GEmail->CreateColumns({ { u"TP_FINALIDADE"_s, u"Finalidade"_s, 120 },
                                  { u"DS_EMAIL"_s, u"E-mail"_s, 240 },
                                  { u"TP_STATUS"_s, u"Status"_s, 70 } });
    for (TQNcxGridDBTableView *grade : { m_ui->GTelefone, m_ui->GEmail }) {
        grade->setEditingEnabled(false);
        grade->setAllowSelectRecords(false);
    }
}

void TFAtendimentoPedido::ligarControles()
{
    // The header's bound edits; the combos and the check box are written here.
    TQNDataBinding::BindChildren(*m_ui->pnlCabecalho, dsPedido);
    m_ui->nbPedido->setCurrentRow(0);
    connect(m_ui->nbPedido, &QListWidget::currentRowChanged, this, [this](int pagina) {
        // Leaving the addresses: the delivery address wants a phone.
        if (paginaEntrega() && pedidoEmEdicao() && inteiro(*TPedido, u"ID_ENDERECO_LOCAL_ENTREGA") != 0
            && temLinhas(*TEndereco) && !temLinhas(*TEnderecoTelefone))
            context().Mensagem(AtendimentoAssistenciaRegras::MensagemFaltaTelefone(), mtWarning);
        m_ui->pgPedido->setCurrentIndex(pagina);
        runShowingErrors([this] {
            if (paginaEntrega())
                reabrir(*TEndereco, { { u"PID_PESSOA"_s, idPessoa() } });
            templateControl->EnableActions();
        });
    });
    // Another address: its phones and e-mails.
    connect(TEndereco, &DataSet::afterScroll, this, [this] {
        if (!TEndereco->isEditing())
            runShowingErrors([this] { reabrirContatos(); });
    });
    connect(TEndereco, &DataSet::afterOpen, this, [this] { runShowingErrors([this] { reabrirContatos(); }); });
    // Ticking an address (the grid is on it) makes it the delivery address.
    connect(m_ui->GEndereco, &GridTableView::recordSelected, this,
            [this] { runShowingErrors([this] { actDefinirEnderecoExecute(); }); });
    connect(m_ui->dbTipoCob, &QComboBox::activated, this, [this] { runShowingErrors([this] { escolherCobranca(); }); });
    connect(m_ui->dbCodPag, &QComboBox::activated, this, [this] { runShowingErrors([this] { escolherCondicao(); }); });
    connect(m_ui->chkRetirar, &QCheckBox::toggled, this, [this](bool marcado) {
        if (!m_preenchendo && pedidoEmEdicao())
            TPedido->fieldByName(u"BO_CLIENTE_RETIRAR_PRODUTO").setAsString(marcado ? u"S"_s : u"N"_s);
    });
    connect(m_ui->btnBNDES, &QPushButton::clicked, this, [this] {
        if (m_dialogos.DadosBNDES)
            runShowingErrors([this] {
                // The brand's condition is the order's now.
                if (m_dialogos.DadosBNDES(TPedido, this))
                    mostrarCabecalho();
                templateControl->EnableActions();
            });
    });
    // Amounts with two decimals, weights with three.
    connect(TPedidoItem, &DataSet::afterOpen, this, [this] {
        for (QStringView campo : { u"VL_UNITARIO_ORIGINAL", u"VL_UNITARIO", u"PC_DESCONTO", u"VL_DESCONTO", u"PC_IPI",
                                   u"VL_IPI", u"VL_ICMS", u"VL_ICMS_SUBST", u"VL_DESC_ICMS", u"VL_DESC_PISCOFINS",
                                   u"VL_TOTAL_BRUTO", u"VL_TOTAL_LIQUIDO" })
            TPedidoItem->fieldByName(campo).setDisplayFormat(MoneyFormat);
        for (QStringView campo : { u"PESOBRUTO", u"PESOCUBICO" })
            TPedidoItem->fieldByName(campo).setDisplayFormat(u"#,###,##0.000"_s);
    });
    connect(TPedidoItem, &DataSet::afterScroll, this, [this] {
        runShowingErrors([this] {
            if (TPedidoItem->isEditing() || m_emLote)
                return;
            reabrirDerivacao();
        });
    });
}

qint64 TFAtendimentoPedido::idPedido() const
{
    return inteiro(*TPedido, u"ID_PEDIDO");
}

qint64 TFAtendimentoPedido::idPessoa() const
{
    return inteiro(*TPedido, u"ID_PESSOA");
}

TDadosPedido TFAtendimentoPedido::DadosPedido() const
{
    TDadosPedido dados;
    dados.idPessoa = idPessoa();
    dados.cdEmpresa = m_chamada.cdEmpresa;
    dados.nrProtocolo = texto(*TPedido, u"NR_PROTOCOLO");
    dados.boIpiBaseCalculo = texto(*TModalidade, u"BO_IPI_BASECALCULO");
    const QString condicao = texto(*TPedido, u"CD_CONDICAO_PGTO");
    if (!condicao.isEmpty() && temLinhas(*TCondicaoPagamento)
        && TCondicaoPagamento->locate(u"CD_CONDICAO_PGTO", QVariant(condicao))) {
        dados.tpCondicao = texto(*TCondicaoPagamento, u"TP_CONDICAO");
        dados.prazoMedio = TCondicaoPagamento->fieldByName(u"PRAZOMEDIO").asFloat();
    }
    return dados;
}

QString TFAtendimentoPedido::TipoCliente() const
{
    return texto(*TClienteRegiao, u"TP_CLIENTE");
}

bool TFAtendimentoPedido::paginaEntrega() const
{
    return m_ui->pgPedido->currentWidget() == m_ui->tabEntrega;
}

bool TFAtendimentoPedido::pedidoEmEdicao() const
{
    return TPedido->isEditing();
}

bool TFAtendimentoPedido::modalidadeVenda() const
{
    return AtendimentoPedidoRegras::Sim(texto(*TModalidade, u"BO_MODALIDADE_VENDA"));
}

// Closed once the running action has returned; the MDI frame with it.
void TFAtendimentoPedido::fechar()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            QWidget *janela = qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : this;
            janela->close();
        },
        Qt::QueuedConnection);
}

void TFAtendimentoPedido::log(const QString &linha) const
{
    if (m_chamada.gravarLog)
        m_chamada.gravarLog(linha);
}

void TFAtendimentoPedido::setVisualizar(std::function<void(const report::ReportDocument &)> visualizar)
{
    m_visualizar = std::move(visualizar);
}

// --- Opening ------------------------------------------------------------------

bool TFAtendimentoPedido::NovoPedido()
{
    reabrir(*TPedido, { { u"PID_PEDIDO"_s, 0 } });
    TPedido->append(); // the call screen sets the new order's defaults
    reabrir(*TClienteRegiao, { { u"PID_PESSOA"_s, idPessoa() } });
    if (!m_dialogos.Modalidade || !m_dialogos.Modalidade(TPedido, this)) {
        TPedido->cancel();
        return false;
    }
    abrirListas();
    reabrir(*TPedidoItem, { { u"PID_PEDIDO"_s, idPedido() } });
    reabrir(*TValoresPedido, { { u"PID_PEDIDO"_s, idPedido() } });
    actAdd->trigger();
    // The modality is known now: the charge type and condition follow it.
    templateControl->EnableActions();
    return true;
}

void TFAtendimentoPedido::EditarPedido(qint64 id)
{
    reabrir(*TPedido, { { u"PID_PEDIDO"_s, id } });
    TPedido->edit();
    carregarPedido(id);
    actEdit->trigger();
    templateControl->EnableActions();
}

void TFAtendimentoPedido::VisualizarPedido(qint64 id)
{
    reabrir(*TPedido, { { u"PID_PEDIDO"_s, id } });
    carregarPedido(id);
}

TFAtendimentoPedido *TFAtendimentoPedido::AbrirVisualizarPedido(const TScreenContext &context, TChamadaPedido chamada,
                                                                qint64 idPedido, QWidget *parent)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto cursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    auto *tela = new TFAtendimentoPedido(context, std::move(chamada), {}, parent);
    try {
        tela->VisualizarPedido(idPedido);
    } catch (...) {
        delete tela;
        throw;
    }
    return tela;
}

// Loading an order: its items, customer, totals, current derivation,
// addresses, lists and modality.
void TFAtendimentoPedido::carregarPedido(qint64 id)
{
    reabrir(*TConsultaPedido, { { u"PID_PEDIDO"_s, id } });
    reabrir(*TPedidoItem, { { u"PID_PEDIDO"_s, id } });
    reabrir(*TClienteRegiao, { { u"PID_PESSOA"_s, inteiro(*TConsultaPedido, u"ID_PESSOA") } });
    reabrir(*TValoresPedido, { { u"PID_PEDIDO"_s, id } });
    reabrir(*TEndereco, { { u"PID_PESSOA"_s, inteiro(*TConsultaPedido, u"ID_PESSOA") } });
    abrirListas();
    templateControl->EnableActions();
}

void TFAtendimentoPedido::abrirListas()
{
    reabrir(*TModalidade,
            { { u"PID_ID_MODALIDADE"_s, inteiro(*TPedido, u"ID_MODALIDADE_NEGOCIACAO") },
              { u"PID_REGIAO"_s, inteiro(*TPedido, u"ID_REGIAO") } });
    reabrir(*TTipoCobranca, { { u"PID_REGIAO"_s, context().idRegiaoLogado() } });
    reabrirCondicoes();
    mostrarCabecalho();
}

// The condition list with the restrictions of this screen's splits.
void TFAtendimentoPedido::reabrirCondicoes()
{
    QString sql = m_sqlCondicoes;
    for (qsizetype nivel = 1; nivel <= m_restricoes.size(); ++nivel)
        sql = PedidoDivisao::RestringirCondicoes(sql, int(nivel));
    TCondicaoPagamento->close();
    TCondicaoPagamento->setSql(sql);
    TCondicaoPagamento->paramByName(u"PCD_EMPRESA").setValue(m_chamada.cdEmpresa);
    TCondicaoPagamento->paramByName(u"PID_PESSOA").setValue(pedidoEmEdicao() ? idPessoa() : 0);
    TCondicaoPagamento->paramByName(u"PID_REGIAO").setValue(context().idRegiaoLogado());
    for (qsizetype nivel = 1; nivel <= m_restricoes.size(); ++nivel) {
        const auto &[parcelas, prazo] = m_restricoes[nivel - 1];
        TCondicaoPagamento->paramByName(u"PQT_PARCELAS"_s + QString::number(nivel)).setValue(parcelas);
        TCondicaoPagamento->paramByName(u"PPRAZO_MEDIO"_s + QString::number(nivel)).setValue(prazo);
    }
    TCondicaoPagamento->open();
}

// The conditions an order of a split may take: at most the instalments its
// total allows (or a single one), an average term not above the smallest of
// its price-table rows. On top of the restrictions before.
void TFAtendimentoPedido::restringirCondicoes(qint64 id, double total)
{
    FbTransaction &transacao = context().transaction();
    const int parcelas = MaximoParcelasPedido(transacao, total, inteiro(*TPedido, u"TIPOCOB"),
                                              context().idRegiaoLogado(), m_chamada.cdEmpresa);
    // Items of no price-table row leave the term free.
    const double prazo = PedidoDivisao::MenorPrazoMedio(transacao, id).value_or(std::numeric_limits<int>::max());
    m_restricoes.append({ parcelas, prazo });
    reabrirCondicoes();
}

// The header's names, combos and card button from the order row.
void TFAtendimentoPedido::mostrarCabecalho()
{
    m_preenchendo = true;
    const auto fim = qScopeGuard([this] { m_preenchendo = false; });
    m_ui->edRazaoSocial->setText(texto(*TClienteRegiao, u"RAZAO_SOCIAL"));
    m_ui->edFantasia->setText(texto(*TClienteRegiao, u"FANTASIA"));
    m_ui->edModalidade->setText(texto(*TModalidade, u"NOME"));
    m_ui->chkRetirar->setChecked(texto(*TPedido, u"BO_CLIENTE_RETIRAR_PRODUTO") == u"S");

    const auto preencher
        = [](QComboBox &combo, DataSet &lista, QStringView chave, QStringView nome, const QVariant &atual) {
              combo.clear();
              if (!lista.isActive())
                  return;
              lista.first();
              while (!lista.eof()) {
                  combo.addItem(lista.fieldByName(nome).asString(), lista.fieldByName(chave).value());
                  lista.next();
              }
              combo.setCurrentIndex(combo.findData(atual));
          };
    preencher(*m_ui->dbTipoCob, *TTipoCobranca, u"TIPOCOB", u"DS_TIPOCOBRANCA",
              QVariant(inteiro(*TPedido, u"TIPOCOB")));
    preencher(*m_ui->dbCodPag, *TCondicaoPagamento, u"CD_CONDICAO_PGTO", u"DS_CONDICAO_PGTO",
              QVariant(texto(*TPedido, u"CD_CONDICAO_PGTO")));
    const qint64 tipoCob = inteiro(*TPedido, u"TIPOCOB");
    m_ui->btnBNDES->setVisible(temLinhas(*TTipoCobranca) && TTipoCobranca->locate(u"TIPOCOB", QVariant(tipoCob))
                               && texto(*TTipoCobranca, u"BO_TIPOCOBRBNDES") == u"S");
}

void TFAtendimentoPedido::mostrarTotais()
{
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    for (QLabel *total : m_ui->pnlTotais->findChildren<QLabel *>()) {
        if (!total->objectName().startsWith(u"tot"))
            continue;
        const QString campo = total->objectName().mid(3);
        const double valor = temLinhas(*TValoresPedido) ? TValoresPedido->fieldByName(campo).asFloat() : 0.0;
        total->setText(brasil.toString(valor, 'f', 2));
    }
}

void TFAtendimentoPedido::escolherCobranca()
{
    if (!pedidoEmEdicao() || m_preenchendo)
        return;
    TPedido->fieldByName(u"TIPOCOB").setValue(m_ui->dbTipoCob->currentData());
    mostrarCabecalho();
    templateControl->EnableActions();
}

void TFAtendimentoPedido::escolherCondicao()
{
    if (!pedidoEmEdicao() || m_preenchendo)
        return;
    TPedido->fieldByName(u"CD_CONDICAO_PGTO").setValue(m_ui->dbCodPag->currentData());
    templateControl->EnableActions();
}

// --- Base handlers --------------------------------------------------------------

void TFAtendimentoPedido::FormCreate()
{
    TFStandardTemplateForm::FormCreate();
    m_ui->btnBNDES->hide();
    m_ui->pgPedido->setCurrentWidget(m_ui->tabItens);
    runShowingErrors([this] {
        FbStatement configuracao(context().transaction(),
                                 u"SELECT FIRST 1 BO_IMPRIMIR_PEDIDO FROM USUARIO ORDER BY ID_USUARIO"_s);
        configuracao.open();
        // Without a user row the printout stays allowed.
        m_imprimirPermitido = !configuracao.fetch() || configuracao.getString(0) == u"S";
    });
    templateControl->EnableActions();
}

void TFAtendimentoPedido::FormClose(QCloseEvent &event)
{
    if (pedidoEmEdicao()) {
        context().Mensagem(u"Grave ou cancele o pedido."_s, mtWarning);
        event.ignore();
        return;
    }
    TFStandardTemplateForm::FormClose(event);
}

void TFAtendimentoPedido::templateControlEnableActions()
{
    TFStandardTemplateForm::templateControlEnableActions();
    // The printout reads the stored order: a new one prints once saved.
    actPrint->setEnabled(m_imprimirPermitido && TPedido && TPedido->state() != DataSetState::Insert);
    const bool emEdicao = pedidoEmEdicao();
    actSave->setEnabled(emEdicao);
    actCancel->setEnabled(emEdicao);
    actAdd->setEnabled(false);
    actEdit->setEnabled(false);
    actRemove->setEnabled(false);
    HideToolBar(toolBarActionEdit);
    ShowToolBar(toolBarPrint);

    TEstadoPedido estado;
    estado.pedidoEmEdicao = emEdicao;
    estado.atendimentoEmEdicao = m_chamada.atendimentoEmEdicao && m_chamada.atendimentoEmEdicao();
    estado.paginaItens = m_ui->pgPedido->currentWidget() == m_ui->tabItens;
    estado.temItens = temLinhas(*TPedidoItem);
    estado.temEnderecos = temLinhas(*TEndereco);
    estado.temTelefones = temLinhas(*TEnderecoTelefone);
    estado.temEmails = temLinhas(*TEnderecoEmail);
    estado.modalidadeVenda = modalidadeVenda();
    estado.nomeModalidade = texto(*TModalidade, u"NOME");
    estado.NR_PROTOCOLO = texto(*TPedido, u"NR_PROTOCOLO");
    estado.ID_SINCRONISMO = inteiro(*TPedido, u"ID_SINCRONISMO");
    const THabilitacao h = Habilitar(estado);

    ShowHideToolbar(barEmail, h.barraEmail);
    actEnviarPedido->setEnabled(h.enviarPedido);
    for (ui::Bar *barra : { barProdutos, barAutorizacao, barDesconto })
        ShowHideToolbar(barra, h.barrasItens);
    actAdicionarProduto->setEnabled(emEdicao && bool(m_dialogos.ProdutosPedido));
    actAutorizacao->setEnabled(emEdicao);
    actEditarProduto->setEnabled(emEdicao && h.acoesItem && bool(m_dialogos.ProdutosPedido));
    actExcluirProduto->setEnabled(emEdicao && h.acoesItem);
    actDesconto->setEnabled(emEdicao && h.acoesItem && bool(m_dialogos.DescontoAcrescimo));
    actPrecoOriginal->setEnabled(emEdicao && h.acoesItem);
    m_ui->dbTipoCob->setEnabled(emEdicao && h.cobranca);
    m_ui->dbCodPag->setEnabled(emEdicao && h.cobranca);
    if (!h.cobranca) {
        m_ui->dbTipoCob->setCurrentIndex(-1);
        m_ui->dbCodPag->setCurrentIndex(-1);
    }
    ShowHideToolbar(barEndereco, h.barrasEndereco);
    actAdicionarEndereco->setEnabled(h.adicionarEndereco && bool(m_dialogos.LocalEntrega));
    actEditarEndereco->setEnabled(h.acoesEndereco && bool(m_dialogos.LocalEntrega));
    actExcluirEndereco->setEnabled(h.acoesEndereco);
    actDefinirEndereco->setEnabled(h.acoesEndereco);
    ShowHideToolbar(barTelefoneEndereco, h.barrasEndereco);
    ShowHideToolbar(barEmailEndereco, h.barrasEndereco);
    actAdicionarTelefoneEndereco->setEnabled(h.adicionarContato && bool(m_dialogos.Telefone));
    actEditarTelefoneEndereco->setEnabled(h.acoesTelefone && bool(m_dialogos.Telefone));
    actExcluirTelefoneEndereco->setEnabled(h.acoesTelefone);
    actAdicionarEmailEndereco->setEnabled(h.adicionarContato && bool(m_dialogos.Email));
    actEditarEmailEndereco->setEnabled(h.acoesEmail && bool(m_dialogos.Email));
    actExcluirEmailEndereco->setEnabled(h.acoesEmail);
    mostrarTotais();
}

// The order is already in insert or edit on the call screen's dataset.
void TFAtendimentoPedido::actAddExecute()
{
    templateControl->EnableActions();
}

void TFAtendimentoPedido::actEditExecute()
{
    templateControl->EnableActions();
}

void TFAtendimentoPedido::actCancelExecute()
{
    if (!context().Confirm(u"Cancelar as alterações no pedido?"_s, mbNo))
        return;
    log(u"Cancelou pedido ID "_s + QString::number(idPedido()));
    TPedido->cancel();
    templateControl->EnableActions();
    if (m_chamada.VoltarTransacao)
        m_chamada.VoltarTransacao();
    if (m_chamada.RecarregarAtendimento)
        m_chamada.RecarregarAtendimento();
    fechar();
}

void TFAtendimentoPedido::actSaveExecute()
{
    salvar();
}

// --- Items ----------------------------------------------------------------------

bool TFAtendimentoPedido::adicionarItem()
{
    reabrir(*TPedidoItem, { { u"PID_PEDIDO"_s, idPedido() } });
    TPedidoItem->append();
    reabrir(*TItemDerivacaoConsulta,
            { { u"PCD_EMPRESA"_s, m_chamada.cdEmpresa }, { u"PID_PEDIDO_ITEM"_s, qint64(0) } });
    TItemDerivacaoConsulta->append();
    const bool aceito = abrirTabelasPreco()
        && m_dialogos.ProdutosPedido(TPedidoItem, TItemDerivacaoConsulta, TTabelaPrecoCliente, this);
    if (aceito) {
        // The item dialog may have posted them itself.
        if (TPedidoItem->isEditing())
            TPedidoItem->post();
        if (TItemDerivacaoConsulta->isEditing())
            TItemDerivacaoConsulta->post();
        itemGravado();
    } else {
        TItemDerivacaoConsulta->cancel();
        TPedidoItem->cancel();
        // Back on an item: its variant, not the cancelled one's.
        reabrirDerivacao();
    }
    return aceito;
}

// The price tables valid today for the item dialog; false, said, when none is.
bool TFAtendimentoPedido::abrirTabelasPreco()
{
    reabrir(*TTabelaPrecoCliente,
            { { u"PID_REGIAO"_s, context().idRegiaoLogado() },
              { u"PID_PESSOA"_s, idPessoa() },
              { u"PID_MOSTRUARIO"_s, texto(*TModalidade, u"BO_MOSTRUARIO") == u"S" ? u"S"_s : u"N"_s },
              { u"PHOJE"_s, context().today() } });
    if (temLinhas(*TTabelaPrecoCliente))
        return true;
    context().Mensagem(SemTabelaVigente, mtWarning);
    return false;
}

void TFAtendimentoPedido::actAdicionarProdutoExecute()
{
    TPedidoSalvar pedido;
    pedido.modalidadeVenda = modalidadeVenda();
    pedido.TIPOCOB = inteiro(*TPedido, u"TIPOCOB");
    pedido.CD_CONDICAO_PGTO = texto(*TPedido, u"CD_CONDICAO_PGTO");
    pedido.NR_PROTOCOLO = texto(*TPedido, u"NR_PROTOCOLO");
    if (FaltaCobranca(pedido)) {
        context().Mensagem(u"Tipo de cobrança e/ou condição de pagamento deve ser informado"_s, mtWarning);
        return;
    }
    log(u"Adicionou produto"_s);
    // One item after another until the dialog is cancelled.
    while (adicionarItem()) { }
    templateControl->EnableActions();
}

void TFAtendimentoPedido::actEditarProdutoExecute()
{
    if (!temLinhas(*TPedidoItem))
        return;
    TPedidoItem->edit();
    if (temLinhas(*TItemDerivacaoConsulta))
        TItemDerivacaoConsulta->edit();
    log(u"Editou produto item ID "_s + QString::number(inteiro(*TPedidoItem, u"ID_PEDIDO_ITEM")));
    if (abrirTabelasPreco()
        && m_dialogos.ProdutosPedido(TPedidoItem, TItemDerivacaoConsulta, TTabelaPrecoCliente, this)) {
        if (TPedidoItem->isEditing()) {
            TPedidoItem->fieldByName(u"ID_SINCRONISMO").setAsLargeInt(-1);
            TPedidoItem->post();
        }
        if (TItemDerivacaoConsulta->isEditing())
            TItemDerivacaoConsulta->post();
        itemGravado();
    } else {
        TItemDerivacaoConsulta->cancel();
        TPedidoItem->cancel();
    }
    templateControl->EnableActions();
}

void TFAtendimentoPedido::actExcluirProdutoExecute()
{
    if (temLinhas(*TPedidoItem) && context().Confirm(u"Excluir o item selecionado?"_s, mbNo)) {
        log(u"Excluir o produto item ID "_s + QString::number(inteiro(*TPedidoItem, u"ID_PEDIDO_ITEM")));
        if (temLinhas(*TItemDerivacaoConsulta))
            TItemDerivacaoConsulta->deleteRecord();
        TPedidoItem->deleteRecord();
        m_ui->GPedidoItem->UnSelectAllRecords();
        itemGravado();
    }
    templateControl->EnableActions();
}

// After an item is stored: the lists and totals read again.
void TFAtendimentoPedido::itemGravado()
{
    const QVariant atual = TPedidoItem->isActive() && !TPedidoItem->isEmpty()
        ? TPedidoItem->fieldByName(u"ID_PEDIDO_ITEM").value()
        : QVariant();
    reabrir(*TPedidoItem, { { u"PID_PEDIDO"_s, idPedido() } });
    if (atual.isValid())
        TPedidoItem->locate(u"ID_PEDIDO_ITEM", atual);
    reabrir(*TValoresPedido, { { u"PID_PEDIDO"_s, idPedido() } });
    reabrirDerivacao();
    templateControl->EnableActions();
}

// The variant of the current item.
void TFAtendimentoPedido::reabrirDerivacao()
{
    reabrir(*TItemDerivacaoConsulta,
            { { u"PCD_EMPRESA"_s, m_chamada.cdEmpresa },
              { u"PID_PEDIDO_ITEM"_s, inteiro(*TPedidoItem, u"ID_PEDIDO_ITEM") } });
}

QList<qint64> TFAtendimentoPedido::itensSelecionados() const
{
    QList<qint64> ids;
    for (const TQNSelectedRecordPtr &marcado : m_ui->GPedidoItem->GetSelectedRecords()) {
        m_ui->GPedidoItem->GotoSelectedRecord(marcado);
        ids << TPedidoItem->fieldByName(u"ID_PEDIDO_ITEM").asLargeInt();
    }
    return ids;
}

void TFAtendimentoPedido::actAutorizacaoExecute()
{
    TFAutorizacao autorizacao(dsPedido, this);
    autorizacao.exec();
    templateControl->EnableActions();
}

void TFAtendimentoPedido::actDescontoExecute()
{
    const QList<qint64> selecionados = itensSelecionados();
    if (selecionados.isEmpty()) {
        context().Mensagem(u"Selecione o(s) produto(s) que deseja aplicar o desconto."_s, mtWarning);
        return;
    }
    m_dialogos.DescontoAcrescimo(TPedidoItem, selecionados, this);
    log(u"Abriu tela desconto"_s);
    itemGravado();
}

void TFAtendimentoPedido::actPrecoOriginalExecute()
{
    if (m_ui->GPedidoItem->GetSelectedCount() == 0) {
        context().Mensagem(u"Selecione o(s) produto(s) que deseja voltar o preço original."_s, mtWarning);
        return;
    }
    if (!context().Confirm(u"Voltar os preços dos Produtos selecionados para os originais da tabela ?"_s, mbNo))
        return;
    // One pass over the ticked items, the list and totals read once at the end.
    m_emLote = true;
    TPedidoItem->disableControls();
    const auto fim = qScopeGuard([this] {
        TPedidoItem->enableControls();
        m_emLote = false;
    });
    const QString ipiNaBase = texto(*TModalidade, u"BO_IPI_BASECALCULO");
    for (const TQNSelectedRecordPtr &marcado : m_ui->GPedidoItem->GetSelectedRecords()) {
        m_ui->GPedidoItem->GotoSelectedRecord(marcado);
        TPedidoItem->edit();
        TPedidoItem->fieldByName(u"VL_UNITARIO").setValue(TPedidoItem->fieldByName(u"VL_UNITARIO_ORIGINAL").value());
        TPedidoItem->fieldByName(u"VL_DESCONTO").setAsNumeric(Numeric(0, 2));
        TPedidoItem->fieldByName(u"PC_DESCONTO").setAsNumeric(Numeric(0, 2));
        RecalcularItem(*TPedidoItem, context().transaction(), m_chamada.cdEmpresa, idPessoa(), ipiNaBase);
        TPedidoItem->post();
    }
    m_ui->GPedidoItem->UnSelectAllRecords();
    // The items hold their stored figures already: only the totals are read again.
    reabrir(*TValoresPedido, { { u"PID_PEDIDO"_s, idPedido() } });
    templateControl->EnableActions();
}

// --- Delivery addresses -----------------------------------------------------------

void TFAtendimentoPedido::actAdicionarEnderecoExecute()
{
    TEndereco->append();
    if (m_dialogos.LocalEntrega(TEndereco, this))
        TEndereco->post();
    else
        TEndereco->cancel();
    templateControl->EnableActions();
}

void TFAtendimentoPedido::actEditarEnderecoExecute()
{
    if (!temLinhas(*TEndereco))
        return;
    TEndereco->edit();
    if (m_dialogos.LocalEntrega(TEndereco, this))
        TEndereco->post();
    else
        TEndereco->cancel();
    templateControl->EnableActions();
}

void TFAtendimentoPedido::actExcluirEnderecoExecute()
{
    if (!temLinhas(*TEndereco) || !context().Confirm(u"Excluir o Endereço selecionado?"_s, mbNo))
        return;
    const qint64 endereco = inteiro(*TEndereco, u"ID_ENDERECO");
    if (const auto recusa
        = AtendimentoRegras::ExcluirEnderecoEntrega(context().transaction(), endereco, idPedido(), 0)) {
        context().Mensagem(*recusa, mtWarning);
        return;
    }
    if (pedidoEmEdicao() && inteiro(*TPedido, u"ID_ENDERECO_LOCAL_ENTREGA") == endereco)
        TPedido->fieldByName(u"ID_ENDERECO_LOCAL_ENTREGA").clear();
    reabrir(*TEndereco, { { u"PID_PESSOA"_s, idPessoa() } });
    reabrirContatos();
    templateControl->EnableActions();
}

void TFAtendimentoPedido::actDefinirEnderecoExecute()
{
    if (!temLinhas(*TEndereco) || !pedidoEmEdicao())
        return;
    TPedido->fieldByName(u"ID_ENDERECO_LOCAL_ENTREGA").setValue(TEndereco->fieldByName(u"ID_ENDERECO").value());
    context().Mensagem(u"O endereço "_s + TEndereco->fieldByName(u"DS_LOGRADOURO").asString()
                           + u" foi definido como o de entrega do pedido."_s,
                       mtInformation);
}

// The phones and e-mails of the current address.
void TFAtendimentoPedido::reabrirContatos()
{
    for (QueryDataSet *contatos : { TEnderecoTelefone, TEnderecoEmail })
        reabrir(*contatos, { { u"PID_ENDERECO"_s, inteiro(*TEndereco, u"ID_ENDERECO") } });
}

// A phone or an e-mail of the current address in its dialog: OK posts it
// (the dialog writes an edited row's change mask), anything else cancels it.
void TFAtendimentoPedido::editarContato(QueryDataSet &linhas, bool novo)
{
    if (!paginaEntrega() || (!novo && !temLinhas(linhas)))
        return;
    if (novo) {
        reabrirContatos();
        linhas.append();
    } else {
        linhas.edit();
    }
    const auto &dialogo = &linhas == TEnderecoTelefone ? m_dialogos.Telefone : m_dialogos.Email;
    if (dialogo && dialogo(&linhas, this))
        linhas.post();
    else
        linhas.cancel();
    templateControl->EnableActions();
}

void TFAtendimentoPedido::actAdicionarTelefoneEnderecoExecute()
{
    editarContato(*TEnderecoTelefone, true);
}

void TFAtendimentoPedido::actEditarTelefoneEnderecoExecute()
{
    editarContato(*TEnderecoTelefone, false);
}

void TFAtendimentoPedido::actExcluirTelefoneEnderecoExecute()
{
    if (paginaEntrega() && temLinhas(*TEnderecoTelefone)
        && context().Confirm(u"Excluir o(s) Telefone(s) selecionado(s)?"_s, mbNo))
        TEnderecoTelefone->deleteRecord();
    templateControl->EnableActions();
}

void TFAtendimentoPedido::actAdicionarEmailEnderecoExecute()
{
    editarContato(*TEnderecoEmail, true);
}

void TFAtendimentoPedido::actEditarEmailEnderecoExecute()
{
    editarContato(*TEnderecoEmail, false);
}

void TFAtendimentoPedido::actExcluirEmailEnderecoExecute()
{
    if (paginaEntrega() && temLinhas(*TEnderecoEmail)
        && context().Confirm(u"Excluir o(s) E-mail(s) selecionado(s)?"_s, mbNo))
        TEnderecoEmail->deleteRecord();
    templateControl->EnableActions();
}

// --- Save ---------------------------------------------------------------------------

void TFAtendimentoPedido::salvar()
{
    const qint64 id = idPedido();
    FbTransaction &transacao = context().transaction();
    TPedidoSalvar pedido;
    pedido.temItens = temLinhas(*TPedidoItem);
    pedido.modalidadeVenda = modalidadeVenda();
    pedido.TIPOCOB = inteiro(*TPedido, u"TIPOCOB");
    pedido.CD_CONDICAO_PGTO = texto(*TPedido, u"CD_CONDICAO_PGTO");
    pedido.NR_PROTOCOLO = texto(*TPedido, u"NR_PROTOCOLO");
    pedido.cobrancaBndes = temLinhas(*TTipoCobranca) && TTipoCobranca->locate(u"TIPOCOB", QVariant(pedido.TIPOCOB))
        && texto(*TTipoCobranca, u"BO_TIPOCOBRBNDES") == u"S";
    pedido.NR_CARTAOBNDES = texto(*TPedido, u"NR_CARTAOBNDES");
    pedido.temEnderecoEntrega = inteiro(*TPedido, u"ID_ENDERECO_LOCAL_ENTREGA") != 0;
    pedido.enderecoSemTelefone = temLinhas(*TEndereco) && !temLinhas(*TEnderecoTelefone);
    if (auto recusa = VerificaAntesSalvar(pedido)) {
        context().Mensagem(*recusa, mtWarning);
        return;
    }
    if (rules().ShowSaveMessage() && !context().Confirm(u"Gravar o Pedido ?"_s, mbYes))
        return;
    if (auto recusa = VerificaAutorizacao(texto(*TModalidade, u"BO_EXIGE_AUTORIZACAO") == u"S",
                                          texto(*TModalidade, u"NOME"), pedido.NR_PROTOCOLO)) {
        context().Mensagem(*recusa, mtWarning);
        return;
    }
    TCondicao condicao;
    if (temLinhas(*TCondicaoPagamento)
        && TCondicaoPagamento->locate(u"CD_CONDICAO_PGTO", QVariant(pedido.CD_CONDICAO_PGTO))) {
        condicao.TP_CONDICAO = texto(*TCondicaoPagamento, u"TP_CONDICAO");
        condicao.PRAZOMEDIO = TCondicaoPagamento->fieldByName(u"PRAZOMEDIO").asFloat();
        condicao.QT_PARCELAS = int(TCondicaoPagamento->fieldByName(u"QT_PARCELAS").asLargeInt());
    }
    if (pedido.NR_PROTOCOLO.isEmpty()) {
        if (auto recusa = VerificaPisos(transacao, id, m_chamada.cdEmpresa, idPessoa(), condicao)) {
            context().Mensagem(*recusa, mtWarning);
            return;
        }
    }
    bool dividido = false;
    // What the split changes on the order row, put back when it is cancelled.
    QVariantList pedidoAntes;
    for (const QString &campo : CamposDivisao)
        pedidoAntes << TPedido->fieldByName(campo).value();
    const qsizetype restricoesAntes = m_restricoes.size();
    if (GruposDoPedido(transacao, id) >= 2) {
        const bool especial = texto(*TModalidade, u"BO_MODALIDADE_GARANTIA_TROCA") == u"S"
            || texto(*TModalidade, u"BO_MODALIDADE_VERBA_PROPAGANDA") == u"S"
            || texto(*TModalidade, u"BO_MOSTRUARIO") == u"S";
        const bool exigeCidade = texto(*TClienteRegiao, u"BO_EXIGE_DIVIDIR_PEDIDOS") == u"S" && pedido.modalidadeVenda;
        if (exigeCidade && !pedido.NR_PROTOCOLO.isEmpty()) {
            context().Mensagem(u"Este pedido não pode conter protocolo de autorização, pois foram adicionados itens de "
                               "grupos diferentes ao mesmo. Entre em contato com o supervisor interno de sua região."_s,
                               mtWarning);
            return;
        }
        if (especial || exigeCidade) {
            if (!context().Confirm(u"Este pedido precisa ser dividido pois foram adicionados itens de grupos "
                                   "diferentes ao mesmo. Para que o pedido seja dividido automaticamente clique "
                                   "em SIM."_s,
                                   mbYes))
                return;
            PedidoDivisao::MarcarDivisao(transacao);
            const TDivisao divisao = dividir(id);
            if (divisao == TDivisao::Cancelada) {
                desfazerDivisao(pedidoAntes, restricoesAntes);
                return;
            }
            dividido = divisao == TDivisao::Feita;
            if (!dividido)
                PedidoDivisao::ConfirmarDivisao(transacao);
        }
    }
    try {
        if (!pedido.NR_PROTOCOLO.isEmpty()) {
            TPedido->fieldByName(u"TIPOCOB").setAsLargeInt(0);
            TPedido->fieldByName(u"CD_CONDICAO_PGTO").setAsString({});
        }
        GravarTotais(*TPedido, SomarPedido(transacao, id));
        if (dividido) {
            restringirCondicoes(id, TPedido->fieldByName(u"VL_TOTAL_LIQUIDO").asFloat());
            if (pedido.modalidadeVenda && m_dialogos.CondicaoPagamentoOUTROS
                && !escolherCondicaoGrupo(u"OUTROS"_s, TPedido)) {
                desfazerDivisao(pedidoAntes, restricoesAntes);
                return;
            }
            PedidoDivisao::ConfirmarDivisao(transacao);
        } else if (!dividido && pedido.NR_PROTOCOLO.isEmpty()) {
            const double total = TPedido->fieldByName(u"VL_TOTAL_LIQUIDO").asFloat();
            if (auto recusa
                = VerificaParcelasPedido(transacao, total, pedido.TIPOCOB, context().idRegiaoLogado(),
                                         m_chamada.cdEmpresa, pedido.modalidadeVenda, condicao.QT_PARCELAS)) {
                context().Mensagem(*recusa, mtWarning);
                return;
            }
        }
        TPedido->post();
        log(u"Salvou pedido ID "_s + QString::number(id));
        rules().setShowSaveMessage(true);
        templateControl->EnableActions();
    } catch (const Exception &erro) {
        context().Mensagem(erro.message(), mtInformation);
    }
    if (pedidoEmEdicao())
        return; // the close would be refused: the order stays here to be saved or cancelled
    if (m_chamada.RecarregarAtendimento)
        m_chamada.RecarregarAtendimento();
    fechar();
}

// The cabinet items into a new order of the call; its condition chosen for a
// sale modality. Cancelada when that choice was given up or impossible.
TFAtendimentoPedido::TDivisao TFAtendimentoPedido::dividir(qint64 id)
{
    PedidoDivisao::TDadosDivisao dados;
    dados.cdEmpresa = m_chamada.cdEmpresa;
    dados.idRegiao = context().idRegiaoLogado();
    dados.GerarNovoId = [this] { return qint64(context().GerarNovoId()); };
    dados.copiarCodigoSeguranca = [this](qint64 origem, qint64 destino) {
        TCodigoSegurancaCartao(context().transaction()).Copiar(origem, destino);
    };
    qint64 idNovo = 0;
    try {
        idNovo = PedidoDivisao::dividirPedido(context().transaction(), *TPedido, dados);
    } catch (const Exception &erro) {
        context().Mensagem(erro.message(), mtInformation);
        return TDivisao::Nenhuma;
    }
    if (idNovo == 0)
        return TDivisao::Nenhuma;
    reabrir(*TPedidoAtendimentoDivisao, { { u"PID_PEDIDO"_s, idNovo } });
    restringirCondicoes(idNovo, TPedidoAtendimentoDivisao->fieldByName(u"VL_TOTAL_LIQUIDO").asFloat());
    if (modalidadeVenda() && m_dialogos.CondicaoPagamentoARMARIO) {
        TPedidoAtendimentoDivisao->edit();
        if (!escolherCondicaoGrupo(u"ARMARIO"_s, TPedidoAtendimentoDivisao))
            return TDivisao::Cancelada;
        TPedidoAtendimentoDivisao->post();
    }
    itemGravado();
    return TDivisao::Feita;
}

// The condition of one order of a split, from the restricted list; false
// when the list is empty (said here) or the dialog was cancelled.
bool TFAtendimentoPedido::escolherCondicaoGrupo(const QString &grupo, QueryDataSet *pedido)
{
    if (!temLinhas(*TCondicaoPagamento)) {
        context().Mensagem(PedidoDivisao::SemCondicoes(grupo), mtWarning);
        return false;
    }
    pedido->fieldByName(u"CD_CONDICAO_PGTO").setAsString({});
    const auto &escolher
        = grupo == u"ARMARIO" ? m_dialogos.CondicaoPagamentoARMARIO : m_dialogos.CondicaoPagamentoOUTROS;
    return escolher(pedido, TCondicaoPagamento, this);
}

// A cancelled split: its rows taken back, the order row, the condition list
// and the items as they were before the save; the order stays in edit.
void TFAtendimentoPedido::desfazerDivisao(const QVariantList &pedidoAntes, qsizetype restricoesAntes)
{
    if (TPedidoAtendimentoDivisao->isEditing())
        TPedidoAtendimentoDivisao->cancel();
    TPedidoAtendimentoDivisao->close();
    PedidoDivisao::DesfazerDivisao(context().transaction());
    for (qsizetype i = 0; i < CamposDivisao.size(); ++i)
        TPedido->fieldByName(CamposDivisao[i]).setValue(pedidoAntes[i]);
    m_restricoes.resize(restricoesAntes);
    reabrirCondicoes();
    mostrarCabecalho();
    itemGravado();
}

// --- E-mail copy and printout --------------------------------------------------------

void TFAtendimentoPedido::actEnviarPedidoExecute()
{
    if (pedidoEmEdicao())
        return;
    try {
        const QString texto = VisualizarPedidoRegras::EnviarCopia(context().attachment(), idPessoa(), idPedido(),
                                                                  qint64(context().GerarNovoId()));
        context().Mensagem(texto, texto == VisualizarPedidoRegras::Adicionado ? mtInformation : mtWarning);
    } catch (const Exception &erro) {
        context().ShowError(erro, mtWarning);
    }
}

report::ReportDocument TFAtendimentoPedido::PrepararRelatorio()
{
    const qint64 id = idPedido();
    reabrir(*TConsultaPedido, { { u"PID_PEDIDO"_s, id } });
    // The totals are read again whenever an item is stored.
    if (!TValoresPedido->isActive())
        reabrir(*TValoresPedido, { { u"PID_PEDIDO"_s, id } });
    if (!TEndereco->isActive())
        reabrir(*TEndereco, { { u"PID_PESSOA"_s, idPessoa() } });
    // Moved only when elsewhere: each move reads the address's phones and e-mails again.
    const qint64 entrega = inteiro(*TPedido, u"ID_ENDERECO_LOCAL_ENTREGA");
    const bool naEntrega = entrega != 0 && !TEndereco->isEmpty() && inteiro(*TEndereco, u"ID_ENDERECO") == entrega;
    if (!naEntrega && (entrega == 0 || !TEndereco->locate(u"ID_ENDERECO", QVariant(entrega))))
        TEndereco->setRecNo(1);
    if (!m_nomeEmpresa)
        m_nomeEmpresa = AtendimentoPedidoRelatorio::NomeEmpresa(context().transaction(), m_chamada.cdEmpresa);
    // The report walks the items: no derivation read and no grid repaint per item.
    m_emLote = true;
    TPedidoItem->disableControls();
    const auto fim = qScopeGuard([this] {
        TPedidoItem->enableControls();
        m_emLote = false;
    });
    return report::prepareReport(AtendimentoPedidoRelatorio::RelatorioPedido(
        *TConsultaPedido, *TClienteRegiao, *TPedidoItem, *TEndereco, *TValoresPedido, *m_nomeEmpresa));
}

void TFAtendimentoPedido::actPrintExecute()
{
    const report::ReportDocument documento = PrepararRelatorio();
    if (m_visualizar) {
        m_visualizar(documento);
        return;
    }
    DataSource fonte(TPedidoItem);
    DataSetModel modelo(&fonte);
    if (!report::previewReport(documento, this, &modelo))
        context().Mensagem(documento.noDataMessage(), mtInformation);
}
