#include "client/backoffice/Pessoa.h"

#include "client/backoffice/CamposAlterados.h"
#include "client/backoffice/Contato.h"
#include "client/backoffice/DBControles.h"
#include "client/backoffice/DialogoRegistro.h"
#include "client/backoffice/Email.h"
#include "client/backoffice/PessoaEndereco.h"
#include "client/backoffice/PessoaRegras.h"
#include "client/backoffice/Telefone.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/Bar.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNBarManager.h"
#include "qn/appframe/QNTemplateControl.h"
#include "qn/controls/edits/QNDBLookupComboBox.h"
#include "qn/controls/edits/QNDataBinding.h"
#include "qn/controls/edits/QNExitCheck.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNMontarUi.h"
#include "qn/utils/QNNamed.h"
#include "ui_Pessoa.h"

#include <QLabel>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;
using namespace QNMessageDlg;

namespace {

// A list of the register: the tick column first, its status painted.
void colunas(TQNcxGridDBTableView &grade, DataSource *fonte, const QString &chave, const QList<GridColumn> &lista)
{
    grade.setDataSource(fonte);
    grade.setKeyFieldNames(chave);
    grade.CreateColumns(lista);
    grade.setColumnSelectedRecord(grade.CreateColumn());
    grade.setEditingEnabled(false);
    grade.setAllowSelectRecords(true);
    grade.setColumnAutoWidth(true);
    grade.setOnCustomDrawCell([](const Field &campo, const QVariant &valor, TQNcxGridDBTableView::TCellColors &cores) {
        if (campo.fieldName() != u"TP_STATUS")
            return;
        if (const auto cor = PessoaRegras::CorStatus(valor.toString())) {
            cores.font.setBold(true);
            cores.fontColor = QColor(QRgb(cor->corTexto));
            cores.brush = QColor(QRgb(cor->corFundo));
        }
    });
}

void pintar(QLabel &painel, const PessoaRegras::TPainelSituacao &situacao)
{
    const auto cor = [&painel](qint64 rgb) {
        return rgb == PessoaRegras::TPainelSituacao::CinzaTexto
            ? painel.palette().color(QPalette::Disabled, QPalette::WindowText)
            : QColor(QRgb(rgb));
    };
    QPalette paleta = painel.palette();
    paleta.setColor(QPalette::WindowText, cor(situacao.corTexto));
    paleta.setColor(QPalette::Window, cor(situacao.corFundo));
    painel.setPalette(paleta);
    painel.setText(situacao.texto);
}

// The edit masks of columns (the literals not stored), given to the fields
// once the dataset made them.
void mascaras(DataSet &dados, const QList<std::pair<QString, QString>> &lista)
{
    QObject::connect(&dados, &DataSet::afterOpen, &dados, [lista](DataSet *aberto) {
        for (const auto &[campo, mascara] : lista)
            aberto->fieldByName(campo).setEditMask(mascara);
    });
}

} // namespace

TFPessoa::TFPessoa(const TScreenContext &context, TServicosPessoa servicos, QWidget *parent)
    : TFStandardTemplateForm(context, parent)
    , m_ui(montarUi<Ui::TFPessoa>(*this))
    , TCliente(named(new QueryDataSet(this), "TCliente"))
    , dsTBClientes(named(new DataSource(TCliente, this), "dsTBClientes"))
    , TEndereco(named(new QueryDataSet(this), "TEndereco"))
    , dsEndereco(named(new DataSource(TEndereco, this), "dsEndereco"))
    , TEnderecoTelefone(named(new QueryDataSet(this), "TEnderecoTelefone"))
    , TEnderecoEmail(named(new QueryDataSet(this), "TEnderecoEmail"))
    , TContato(named(new QueryDataSet(this), "TContato"))
    , TContatoDados(named(new QueryDataSet(this), "TContatoDados"))
    , dsContatoDados(named(new DataSource(TContatoDados, this), "dsContatoDados"))
    , TContatoTelefone(named(new QueryDataSet(this), "TContatoTelefone"))
    , TContatoEmail(named(new QueryDataSet(this), "TContatoEmail"))
    , TRamoAtividade(named(new QueryDataSet(this), "TRamoAtividade"))
    , dsRamoAtividade(named(new DataSource(TRamoAtividade, this), "dsRamoAtividade"))
    , TResumoCliente(named(new QueryDataSet(this), "TResumoCliente"))
    , edCodCli(m_ui->edCodCli)
    , bCodCli(m_ui->bCodCli)
    , DBRadioGroupTP_PESSOA(m_ui->DBRadioGroupTP_PESSOA)
    , pgcDadosPessoa(m_ui->pgcDadosPessoa)
    , pgcTelefoneEmail(m_ui->pgcTelefoneEmail)
    , pgcTelEmail(m_ui->pgcTelEmail)
    , GEndereco(m_ui->GEndereco)
    , GContato(m_ui->GContato)
    , actSelecionar(addScreenAction("actSelecionar", u"Selecionar"_s, &TFPessoa::actSelecionarExecute))
    , actEnderecoAdicionar(
          addScreenAction("actEnderecoAdicionar", u"Adicionar"_s, &TFPessoa::actEnderecoAdicionarExecute))
    , actEnderecoEditar(addScreenAction("actEnderecoEditar", u"Editar"_s, &TFPessoa::actEnderecoEditarExecute))
    , actEnderecoExcluir(addScreenAction("actEnderecoExcluir", u"Excluir"_s, &TFPessoa::actEnderecoExcluirExecute))
    , actContatoAdicionar(addScreenAction("actContatoAdicionar", u"Adicionar"_s, &TFPessoa::actContatoAdicionarExecute))
    , actContatoEditar(addScreenAction("actContatoEditar", u"Editar"_s, &TFPessoa::actContatoEditarExecute))
    , actContatoExcluir(addScreenAction("actContatoExcluir", u"Excluir"_s, &TFPessoa::actContatoExcluirExecute))
    , actTelefoneAdicionar(
          addScreenAction("actTelefoneAdicionar", u"Adicionar"_s, &TFPessoa::actTelefoneAdicionarExecute))
    , actTelefoneEditar(addScreenAction("actTelefoneEditar", u"Editar"_s, &TFPessoa::actTelefoneEditarExecute))
    , actTelefoneExcluir(addScreenAction("actTelefoneExcluir", u"Excluir"_s, &TFPessoa::actTelefoneExcluirExecute))
    , actEmailAdicionar(addScreenAction("actEmailAdicionar", u"Adicionar"_s, &TFPessoa::actEmailAdicionarExecute))
    , actEmailEditar(addScreenAction("actEmailEditar", u"Editar"_s, &TFPessoa::actEmailEditarExecute))
    , actEmailExcluir(addScreenAction("actEmailExcluir", u"Excluir"_s, &TFPessoa::actEmailExcluirExecute))
    , actCancelarAlteracoes(
          addScreenAction("actCancelarAlteracoes", u"Cancelar"_s, &TFPessoa::actCancelarAlteracoesExecute))
    , barSelecionar(addScreenBar("barSelecionar", u"Seleção Dados"_s, { actSelecionar }))
    , barEndereco(
          addScreenBar("barEndereco", u"Endereço"_s, { actEnderecoAdicionar, actEnderecoEditar, actEnderecoExcluir }))
    , barContato(addScreenBar("barContato", u"Contato"_s, { actContatoAdicionar, actContatoEditar, actContatoExcluir }))
    , barEnderecoTelefone(addScreenBar("barEnderecoTelefone", u"Telefone"_s,
                                       { actTelefoneAdicionar, actTelefoneEditar, actTelefoneExcluir }))
    , barEnderecoEmail(
          addScreenBar("barEnderecoEmail", u"E-mail"_s, { actEmailAdicionar, actEmailEditar, actEmailExcluir }))
    , barCancelAlteracoes(
          addScreenBar("barCancelAlteracoes", u"Cancelar alterações não enviadas"_s, { actCancelarAlteracoes }))
    , m_servicos(std::move(servicos))
{
    setObjectName(u"FPessoa"_s);
    setWindowTitle(u"Clientes"_s);
    montarDados();
    TQNDataBinding::BindChildren(*m_ui->pnlCliente, dsTBClientes);
    m_ui->dbRamoAtv->setLookupSource(dsRamoAtividade);
    m_ui->dbRamoAtv->setLookupField(u"ID_RAMO_ATIVIDADE_INTERNO"_s);
    m_ui->dbRamoAtv->setLookupDisplay(u"DS_RAMO_ATIVIDADE_INTERNO"_s);
    for (TQNDBEdit *edit : { m_ui->dbRazSoc, m_ui->dbFantasia })
        edit->setCharCase(ecUpperCase);
    montarGrades();

    edCodCli->setValidator(new QRegularExpressionValidator(QRegularExpression(u"-?[0-9]{0,21}"_s), edCodCli));
    bCodCli->setShortcut(Qt::Key_F5);
    connect(edCodCli, &QLineEdit::editingFinished, this, [this] { runShowingErrors([this] { edCodCliExit(); }); });
    connect(bCodCli, &QToolButton::clicked, this, [this] { runShowingErrors([this] { bCodCliClick(); }); });
    connect(DBRadioGroupTP_PESSOA, &TDBRadioGroup::changed, this,
            [this] { runShowingErrors([this] { DBRadioGroupTP_PESSOAExit(); }); });
    connect(TCliente, &DataSet::afterScroll, this, [this] { runShowingErrors([this] { MostraSituacaoCliente(); }); });
    for (QTabWidget *abas : { pgcDadosPessoa, pgcTelefoneEmail, pgcTelEmail })
        connect(abas, &QTabWidget::currentChanged, this, [this] { templateControl->EnableActions(); });
    for (DataSet *lista : { static_cast<DataSet *>(TEndereco), static_cast<DataSet *>(TEnderecoTelefone),
                            static_cast<DataSet *>(TEnderecoEmail), static_cast<DataSet *>(TContatoDados),
                            static_cast<DataSet *>(TContatoTelefone), static_cast<DataSet *>(TContatoEmail) }) {
        connect(lista, &DataSet::afterScroll, this, [this] { templateControl->EnableActions(); });
        connect(lista, &DataSet::afterOpen, this, [this] { templateControl->EnableActions(); });
    }
}

// The datasets outlive the form's own members: nothing of theirs reaches it
// now, and a form deleted without being closed asks nothing.
TFPessoa::~TFPessoa()
{
    hide();
    detachDataSets();
}

void TFPessoa::montarDados()
{
    FbTransaction *transacao = &context().transaction();
    TCliente->setTransaction(transacao);
    TCliente->setSql(u"SELECT ID_PESSOA, TP_CLIENTE, RAZAO_SOCIAL, FANTASIA, CNPJ, CPF, RG, TP_SEXO, "
                     "ID_RAMO_ATIVIDADE_INTERNO, DT_CADASTRO, DT_FUNDACAO, AREA_FISICA_COMERCIAL, "
                     "AREA_FISICA_ESTOQUE, VL_CAPITAL, VL_RECEITA_ANUAL, NR_FUNCIONARIOS, BO_CLIENTEPOTENCIAL, "
                     "BO_CONSUMIDOR_FINAL, BO_MICROEMPREENDEDOR, SITUACAO, ID_REGIAO, BO_POSSUI_DESCONTO_ICMS, "
                     "BO_POSSUI_DESCONTO_PISCOFINS, BO_CALCULA_ICMS_SUBST, CAMPOS_ALTERADOS, ID_SINCRONISMO, "
                     "SITUACAO_COMERCIAL FROM CLIENTE WHERE ID_PESSOA = :PID_PESSOA"_s);
    TCliente->setUpdateTable(u"CLIENTE"_s);
    TCliente->setKeyFields(u"ID_PESSOA"_s);
    mascaras(*TCliente, { { u"CNPJ"_s, u"99.999.999/9999-99;0;_"_s }, { u"CPF"_s, u"999.999.999-99;0;_"_s } });
    TCliente->addCallback(DataSetCallback::NewRecord, [this](DataSet &cliente) { novoCliente(cliente); });
    dsTBClientes->setAutoEdit(false);

    montarLista(*TEndereco,
                u"SELECT CAST('' AS VARCHAR(1)) AS SELECTED, E.ID_ENDERECO, E.ID_PESSOA, E.ID_TPLOGRADOURO, "
                u"E.CNPJ_ENTREGA, E.CPF_ENTREGA, "
                "E.INSC_ESTADUAL, E.DS_LOGRADOURO, E.NR_LOGRADOURO, E.BAIRRO, E.CEP, E.CODCID, E.COMPLEMENTO, "
                "E.INSC_SUFRAMA, E.DT_VALIDADE_SUFRAMA, E.BO_ENDERECO_ENTREGA, E.BO_ENDERECO_COBRANCA, "
                "E.BO_ENDERECO_PRINCIPAL, E.BO_ENDERECO_RETIRADA, E.BO_ENDERECO_FATURAMENTO, "
                "E.BO_ENDERECO_CORRESPONDENCIA, E.TP_STATUS, E.ID_SINCRONISMO, E.CAMPOS_ALTERADOS, E.CEI, "
                "C.DS_CIDADE, C.SIGLA, C.PAIS, T.DS_TPLOGRADOURO FROM ENDERECO E "
                "JOIN CIDADE C ON C.CODCID = E.CODCID JOIN TIPO_LOGRADOURO T ON T.ID_TPLOGRADOURO = "
                "E.ID_TPLOGRADOURO WHERE E.ID_PESSOA = :ID_PESSOA ORDER BY E.ID_ENDERECO DESC"_s,
                u"ENDERECO"_s, u"ID_ENDERECO"_s, dsTBClientes, u"ID_PESSOA"_s);
    mascaras(*TEndereco,
             { { u"CEP"_s, u"99999-999;0;_"_s },
               { u"CNPJ_ENTREGA"_s, u"99.999.999/9999-99;0;_"_s },
               { u"CPF_ENTREGA"_s, u"999.999.999-99;0;_"_s } });
    const QString telefones
        = u"SELECT CAST('' AS VARCHAR(1)) AS SELECTED, ID_TELEFONE, NUMERO, TP_TELEFONE, ID_ENDERECO, ID_CONTATO, "
          "CAMPOS_ALTERADOS, TP_STATUS, ID_SINCRONISMO FROM TELEFONE WHERE %1 = :%1 "
          "ORDER BY ID_TELEFONE DESC"_s;
    const QString emails = u"SELECT CAST('' AS VARCHAR(1)) AS SELECTED, ID_ENDERECO_EMAIL, DS_EMAIL, TP_FINALIDADE, "
                           u"ID_ENDERECO, ID_CONTATO, "
                           "CAMPOS_ALTERADOS, TP_STATUS, ID_SINCRONISMO FROM ENDERECO_EMAIL WHERE %1 = :%1 "
                           "ORDER BY ID_ENDERECO_EMAIL DESC"_s;
    montarLista(*TEnderecoTelefone, telefones.arg(u"ID_ENDERECO"), u"TELEFONE"_s, u"ID_TELEFONE"_s, dsEndereco,
                u"ID_ENDERECO"_s);
    montarLista(*TEnderecoEmail, emails.arg(u"ID_ENDERECO"), u"ENDERECO_EMAIL"_s, u"ID_ENDERECO_EMAIL"_s, dsEndereco,
                u"ID_ENDERECO"_s);
    montarLista(*TContato,
                u"SELECT ID_CONTATO, ID_PESSOA, ID_SINCRONISMO FROM CLIENTE_CONTATO WHERE ID_PESSOA = :ID_PESSOA"_s,
                u"CLIENTE_CONTATO"_s, u"ID_CONTATO;ID_PESSOA"_s, dsTBClientes, u"ID_PESSOA"_s);
    montarLista(*TContatoDados,
                u"SELECT CAST('' AS VARCHAR(1)) AS SELECTED, C.ID_CONTATO, C.DS_NOME, C.TP_STATUS, C.ID_SINCRONISMO, "
                u"C.CAMPOS_ALTERADOS, L.ID_PESSOA "
                "FROM CONTATO C JOIN CLIENTE_CONTATO L ON L.ID_CONTATO = C.ID_CONTATO "
                "WHERE L.ID_PESSOA = :ID_PESSOA ORDER BY C.ID_CONTATO DESC"_s,
                u"CONTATO"_s, u"ID_CONTATO"_s, dsTBClientes, u"ID_PESSOA"_s);
    montarLista(*TContatoTelefone, telefones.arg(u"ID_CONTATO"), u"TELEFONE"_s, u"ID_TELEFONE"_s, dsContatoDados,
                u"ID_CONTATO"_s);
    montarLista(*TContatoEmail, emails.arg(u"ID_CONTATO"), u"ENDERECO_EMAIL"_s, u"ID_ENDERECO_EMAIL"_s, dsContatoDados,
                u"ID_CONTATO"_s);
    for (QueryDataSet *lista : { TEnderecoTelefone, TContatoTelefone })
        mascaras(*lista, { { u"NUMERO"_s, u"(99)9999-99999;0;_"_s } });

    TRamoAtividade->setTransaction(transacao);
    TRamoAtividade->setSql(u"SELECT ID_RAMO_ATIVIDADE_INTERNO, DS_RAMO_ATIVIDADE_INTERNO FROM RAMO_ATIVIDADE_INTERNO "
                           "ORDER BY DS_RAMO_ATIVIDADE_INTERNO"_s);
    TResumoCliente->setTransaction(transacao);
    TResumoCliente->setSql(u"SELECT SITUACAO_FISCAL, SITUACAO_CREDITO FROM CLIENTERESUMO WHERE ID_PESSOA = :ID"_s);

    templateControl->setDataSource(dsTBClientes);
    for (QueryDataSet *lista :
         { TEndereco, TEnderecoTelefone, TEnderecoEmail, TContato, TContatoDados, TContatoTelefone, TContatoEmail })
        templateControl->addDetail(lista);
    templateControl->setOpenDataSetOnShowForm(true);
}

// A list of the customer: its rows follow the master's record, its new rows
// take a new key, are pending upload and active.
void TFPessoa::montarLista(QueryDataSet &lista, const QString &sql, const QString &tabela, const QString &chave,
                           DataSource *mestre, const QString &campoMestre)
{
    lista.setTransaction(&context().transaction());
    lista.setSql(sql);
    lista.setUpdateTable(tabela);
    lista.setKeyFields(chave);
    lista.setMasterSource(mestre);
    lista.setMasterFields(campoMestre);
    const QString campoChave = chave.section(u';', 0, 0);
    if (&lista == TContato)
        return; // the link takes the contact's key
    lista.addCallback(DataSetCallback::NewRecord, [this, campoChave](DataSet &linha) {
        linha.fieldByName(campoChave).setValue(context().GerarNovoId());
        linha.fieldByName(u"ID_SINCRONISMO").setAsLargeInt(-1);
        linha.fieldByName(u"TP_STATUS").setAsString(u"ATIVO"_s);
        if (linha.objectName() == u"TEndereco") {
            for (const QString &tipo :
                 { u"BO_ENDERECO_ENTREGA"_s, u"BO_ENDERECO_COBRANCA"_s, u"BO_ENDERECO_PRINCIPAL"_s,
                   u"BO_ENDERECO_RETIRADA"_s, u"BO_ENDERECO_FATURAMENTO"_s, u"BO_ENDERECO_CORRESPONDENCIA"_s })
                linha.fieldByName(tipo).setAsString(u"N"_s);
        }
    });
}

void TFPessoa::novoCliente(DataSet &cliente)
{
    const double id = context().GerarNovoId();
    cliente.fieldByName(u"ID_PESSOA").setValue(id);
    cliente.fieldByName(u"ID_SINCRONISMO").setAsLargeInt(-1);
    cliente.fieldByName(u"DT_CADASTRO").setAsDateTime(context().now());
    cliente.fieldByName(u"ID_REGIAO").setValue(m_servicos.IdRegiaoLogado ? m_servicos.IdRegiaoLogado() : 0.0);
    cliente.fieldByName(u"SITUACAO").setAsString(u"HABILITADO"_s);
    for (const QString &campo : { u"BO_CONSUMIDOR_FINAL"_s, u"BO_CLIENTEPOTENCIAL"_s, u"BO_MICROEMPREENDEDOR"_s })
        cliente.fieldByName(campo).setAsString(u"N"_s);
    edCodCli->setText(QString::number(qint64(id)));
}

void TFPessoa::montarGrades()
{
    const QList<GridColumn> telefones
        = { { u"TP_TELEFONE"_s, u"Tipo"_s, 120 }, { u"NUMERO"_s, u"№"_s, 140 }, { u"TP_STATUS"_s, u"Status"_s, 80 } };
    const QList<GridColumn> emails = { { u"TP_FINALIDADE"_s, u"Finalidade"_s, 140 },
                                       { u"DS_EMAIL"_s, u"E-mail"_s, 240 },
                                       { u"TP_STATUS"_s, u"Status"_s, 80 } };
    colunas(*GEndereco, dsEndereco, u"ID_ENDERECO"_s,
            { { u"TP_STATUS"_s, u"Status"_s, 70 },
              { u"DS_TPLOGRADOURO"_s, u"Tipo Logradouro"_s, 100 },
              { u"DS_LOGRADOURO"_s, u"Logradouro"_s, 220 },
              { u"NR_LOGRADOURO"_s, u"№"_s, 50 },
              { u"COMPLEMENTO"_s, u"Complemento"_s, 100 },
              { u"CEP"_s, u"CEP"_s, 80 },
              { u"BAIRRO"_s, u"Bairro"_s, 120 },
              { u"DS_CIDADE"_s, u"Cidade"_s, 140 },
              { u"SIGLA"_s, u"Estado"_s, 50 },
              { u"INSC_ESTADUAL"_s, u"Insc. Estadual"_s, 110 } });
    colunas(*m_ui->GTelefoneEndereco, named(new DataSource(TEnderecoTelefone, this), "dsEnderecoTelefone"),
            u"ID_TELEFONE"_s, telefones);
    colunas(*m_ui->GEmailEndereco, named(new DataSource(TEnderecoEmail, this), "dsEnderecoEmail"),
            u"ID_ENDERECO_EMAIL"_s, emails);
    colunas(*GContato, dsContatoDados, u"ID_CONTATO"_s,
            { { u"ID_CONTATO"_s, u"Id Contato"_s, 120 },
              { u"DS_NOME"_s, u"Nome"_s, 300 },
              { u"TP_STATUS"_s, u"Status"_s, 80 } });
    colunas(*m_ui->GTelefoneContato, named(new DataSource(TContatoTelefone, this), "dsContatoTelefone"),
            u"ID_TELEFONE"_s, telefones);
    colunas(*m_ui->GEmailContato, named(new DataSource(TContatoEmail, this), "dsContatoEmail"), u"ID_ENDERECO_EMAIL"_s,
            emails);
}

int TFPessoa::executar(QDialog &dialogo)
{
    return m_servicos.ExecutarDialogo ? m_servicos.ExecutarDialogo(dialogo) : dialogo.exec();
}

bool TFPessoa::editando() const
{
    return rules().Saving() || TCliente->isEditing();
}

qint64 TFPessoa::idPessoa() const
{
    return TCliente->isActive() && !TCliente->fieldByName(u"ID_PESSOA").isNull()
        ? TCliente->fieldByName(u"ID_PESSOA").asLargeInt()
        : 0;
}

void TFPessoa::FormCreate()
{
    TFStandardTemplateForm::FormCreate();
    runShowingErrors([this] { TRamoAtividade->open(); });
    pgcDadosPessoa->setCurrentIndex(0);
    pgcTelefoneEmail->setCurrentIndex(0);
    pgcTelEmail->setCurrentIndex(0);
}

void TFPessoa::FormActivate()
{
    TFStandardTemplateForm::FormActivate();
    templateControl->EnableActions();
}

void TFPessoa::CarregarCliente(qint64 id)
{
    edCodCli->setText(QString::number(id));
    if (boEnableActions()) {
        edCodCliExit();
        return;
    }
    // Not shown yet: the data opens once, on this customer, when it is.
    TCliente->paramByName(u"PID_PESSOA").setValue(id);
}

void TFPessoa::edCodCliExit()
{
    if (editando())
        return;
    if (!edCodCli->text().isEmpty()) {
        TCliente->close();
        TCliente->paramByName(u"PID_PESSOA").setValue(edCodCli->text().toLongLong());
        TCliente->open();
        if (TCliente->isEmpty())
            context().Mensagem(u"Cliente não encontrado."_s, mtWarning);
    }
    templateControl->EnableActions();
}

void TFPessoa::bCodCliClick()
{
    if (editando() || !m_servicos.ConsultarCliente)
        return;
    if (const std::optional<qint64> id = m_servicos.ConsultarCliente()) {
        CarregarCliente(*id);
        edCodCli->setFocus();
    }
}

void TFPessoa::actSelecionarExecute()
{
    edCodCliExit();
}

// A person has CPF, RG and sex; a company a CNPJ. What the other kind had is cleared.
void TFPessoa::DBRadioGroupTP_PESSOAExit()
{
    const QString tipo = DBRadioGroupTP_PESSOA->value();
    if (tipo.isEmpty())
        return;
    habilitarDocumentos(tipo);
    if (!TCliente->isEditing())
        return;
    const QStringList limpar
        = tipo == u"FISICA" ? QStringList{ u"CNPJ"_s } : QStringList{ u"CPF"_s, u"RG"_s, u"TP_SEXO"_s };
    for (const QString &campo : limpar)
        TCliente->fieldByName(campo).clear();
}

void TFPessoa::habilitarDocumentos(const QString &tipo)
{
    if (tipo.isEmpty())
        return;
    const bool fisica = tipo == u"FISICA";
    m_ui->dbCNPJ->setEnabled(!fisica);
    for (QWidget *controle : { static_cast<QWidget *>(m_ui->dbCpf), static_cast<QWidget *>(m_ui->dbRG),
                               static_cast<QWidget *>(m_ui->DBRadioGroupTP_SEXO) })
        controle->setEnabled(fisica);
}

void TFPessoa::MostraSituacaoCliente()
{
    QString fiscal, credito;
    const qint64 id = idPessoa();
    if (id != 0) {
        TResumoCliente->close();
        TResumoCliente->paramByName(u"ID").setValue(id);
        TResumoCliente->open();
        if (!TResumoCliente->isEmpty()) {
            fiscal = TResumoCliente->fieldByName(u"SITUACAO_FISCAL").asString();
            credito = TResumoCliente->fieldByName(u"SITUACAO_CREDITO").asString();
        }
    }
    const QString comercial = TCliente->isEmpty() ? QString() : TCliente->fieldByName(u"SITUACAO_COMERCIAL").asString();
    using PessoaRegras::TSituacao;
    pintar(*m_ui->pnlSituacaoFiscal, PessoaRegras::PainelSituacao(TSituacao::Fiscal, fiscal));
    pintar(*m_ui->pnlSituacaoComercial, PessoaRegras::PainelSituacao(TSituacao::Comercial, comercial));
    pintar(*m_ui->pnlSituacaoCredito, PessoaRegras::PainelSituacao(TSituacao::Credito, credito));
    if (!TCliente->isEditing() && id != 0)
        edCodCli->setText(QString::number(id));
    habilitarDocumentos(DBRadioGroupTP_PESSOA->value());
    templateControl->EnableActions();
}

bool TFPessoa::abaContato() const
{
    return pgcDadosPessoa->currentWidget() == m_ui->tabContato;
}

QueryDataSet &TFPessoa::listaTelefones() const
{
    return abaContato() ? *TContatoTelefone : *TEnderecoTelefone;
}

QueryDataSet &TFPessoa::listaEmails() const
{
    return abaContato() ? *TContatoEmail : *TEnderecoEmail;
}

void TFPessoa::templateControlEnableActions()
{
    TFStandardTemplateForm::templateControlEnableActions();
    if (!boEnableActions())
        return;
    const bool salvando = rules().Saving();
    const auto temLinhas = [](DataSet &lista) { return lista.isActive() && !lista.isEmpty(); };
    const auto chaveNegativa = [](DataSet &lista, QStringView chave) {
        return !lista.isEmpty() && lista.fieldByName(chave).asLargeInt() < 0;
    };
    const bool contato = abaContato();
    QueryDataSet &donos = contato ? *TContatoDados : *TEndereco;
    const bool abaTelefone = (contato ? pgcTelEmail : pgcTelefoneEmail)->currentIndex() == 0;
    QueryDataSet &telefones = listaTelefones();
    QueryDataSet &emails = listaEmails();

    ShowToolBar(barCancelAlteracoes);
    HideToolBar(toolBarPrint);
    ShowHideToolbar(barSelecionar, !salvando);
    ShowHideToolbar(barEndereco, !contato);
    ShowHideToolbar(barContato, contato);
    ShowHideToolbar(barEnderecoTelefone, abaTelefone);
    ShowHideToolbar(barEnderecoEmail, !abaTelefone);

    actSelecionar->setEnabled(!salvando);
    actTelefoneAdicionar->setEnabled(salvando && temLinhas(donos));
    actEmailAdicionar->setEnabled(salvando && temLinhas(donos));
    actTelefoneEditar->setEnabled(salvando && temLinhas(telefones));
    actEmailEditar->setEnabled(salvando && temLinhas(emails));
    actTelefoneExcluir->setEnabled(salvando && temLinhas(telefones) && chaveNegativa(telefones, u"ID_TELEFONE"));
    actEmailExcluir->setEnabled(salvando && temLinhas(emails) && chaveNegativa(emails, u"ID_ENDERECO_EMAIL"));
    const qint64 id = idPessoa();
    actCancelarAlteracoes->setEnabled(!salvando && id > 0
                                      && TCliente->fieldByName(u"ID_SINCRONISMO").asLargeInt() != 0);
    actRemove->setEnabled(!salvando && id < 0);
    actEnderecoAdicionar->setEnabled(salvando && !contato);
    actContatoAdicionar->setEnabled(salvando && contato);
    actEnderecoEditar->setEnabled(salvando && !contato && temLinhas(*TEndereco));
    actContatoEditar->setEnabled(salvando && contato && temLinhas(*TContatoDados));
    actEnderecoExcluir->setEnabled(actEnderecoEditar->isEnabled() && chaveNegativa(*TEndereco, u"ID_ENDERECO"));
    actContatoExcluir->setEnabled(actContatoEditar->isEnabled() && chaveNegativa(*TContatoDados, u"ID_CONTATO"));
    bCodCli->setEnabled(!salvando && bool(m_servicos.ConsultarCliente));
    edCodCli->setReadOnly(salvando);
}

void TFPessoa::actAddExecute()
{
    if (m_servicos.ExisteRotaHoje && !m_servicos.ExisteRotaHoje()) {
        context().Mensagem(u"Não existe planejamento de rota para a data de início deste cadastro %1"
                           ", realize a atualização dos dados."_s.arg(context().today().toString(u"dd/MM/yyyy")),
                           mtWarning);
        return;
    }
    TFStandardTemplateForm::actAddExecute();
    TRamoAtividade->close();
    TRamoAtividade->open();
}

void TFPessoa::actSaveExecute()
{
    if (!QNExitCheck::CheckBeforePost(*this))
        return;
    if (TCliente->isEditing()) {
        try {
            if (!verificarCliente())
                return;
        } catch (const Exception &error) {
            context().ShowError(error, mtWarning); // a text the columns cannot hold, named
            return;
        }
    }
    TFStandardTemplateForm::actSaveExecute();
}

// The checks before saving; then the mask, the marker and the city's taxes.
bool TFPessoa::verificarCliente()
{
    const qint64 endereco = TEndereco->isEmpty() ? 0 : TEndereco->fieldByName(u"ID_ENDERECO").asLargeInt();
    const qint64 contato = TContatoDados->isEmpty() ? 0 : TContatoDados->fieldByName(u"ID_CONTATO").asLargeInt();
    const auto recusa = PessoaRegras::VerificaCliente(context().transaction(), DialogoRegistro::Valores(*TCliente),
                                                      endereco, contato);
    if (DialogoRegistro::Recusado(context(), recusa, *m_ui->pnlCliente))
        return false;
    PessoaRegras::MarcarClienteAlterado(*TCliente);
    if (idPessoa() < 0) {
        const QVariantMap impostos = PessoaRegras::CopiaImpostosCidade(context().transaction(), idPessoa());
        for (auto imposto = impostos.begin(); imposto != impostos.end(); ++imposto)
            TCliente->fieldByName(imposto.key()).setValue(imposto.value());
    }
    return true;
}

void TFPessoa::actRemoveExecute()
{
    const qint64 id = idPessoa();
    if (editando() || id >= 0)
        return;
    if (PessoaRegras::PossuiAtendimento(context().transaction(), id)) {
        context().Mensagem(u"O Cliente não pode ser excluido pois possui atendimento."_s, mtWarning);
        return;
    }
    if (!context().Confirm(u"Excluir os Dados ?"_s, mbNo))
        return;
    try {
        PessoaRegras::RemoverCliente(context().transaction(), id);
    } catch (const Exception &error) {
        context().ShowError(error, mtWarning);
        return;
    }
    TCliente->close();
    TCliente->paramByName(u"PID_PESSOA").clear();
    TCliente->open();
    edCodCli->clear();
    templateControl->EnableActions();
}

void TFPessoa::actCancelarAlteracoesExecute()
{
    CamposAlterados::CancelarAlteracoes(context().transaction(), idPessoa());
    TCliente->refresh();
    TEndereco->refresh();
    templateControl->EnableActions();
}

void TFPessoa::abrirEndereco(bool primeiro)
{
    TFPessoaEndereco::TDados dados;
    dados.idRegiao = m_servicos.IdRegiaoLogado ? m_servicos.IdRegiaoLogado() : 0.0;
    dados.TP_CLIENTE = TCliente->fieldByName(u"TP_CLIENTE").asString();
    dados.primeiroEndereco = primeiro;
    TFPessoaEndereco endereco(context(), *TEndereco, dados, this);
    executar(endereco);
    if (TEndereco->isEditing())
        TEndereco->cancel();
    templateControl->EnableActions();
}

void TFPessoa::actEnderecoAdicionarExecute()
{
    const bool primeiro = TEndereco->isEmpty();
    TEndereco->append();
    abrirEndereco(primeiro);
}

void TFPessoa::actEnderecoEditarExecute()
{
    TEndereco->edit();
    abrirEndereco(false);
}

void TFPessoa::actEnderecoExcluirExecute()
{
    const qint64 id = TEndereco->fieldByName(u"ID_ENDERECO").asLargeInt();
    const QVariant pedido = PessoaRegras::PedidoDoEndereco(context().transaction(), id);
    if (pedido.isValid()) {
        context().Mensagem(u"O Endereço não pode ser excluido pois possui o cliente possui pedido. Pedido Nr "_s
                               + QString::number(pedido.toLongLong()),
                           mtWarning);
        return;
    }
    if (!context().Confirm(u"Excluir o Endereço selecionado?"_s, mbNo))
        return;
    PessoaRegras::ExcluirListasEndereco(context().transaction(), id);
    TEndereco->deleteRecord();
    templateControl->EnableActions();
}

void TFPessoa::abrirContato()
{
    TFContato contato(context(), *TContatoDados, *TContato, this);
    executar(contato);
    if (TContatoDados->isEditing())
        TContatoDados->cancel();
    if (TContato->isEditing())
        TContato->cancel();
    templateControl->EnableActions();
}

void TFPessoa::actContatoAdicionarExecute()
{
    TContatoDados->append();
    TContato->append();
    TContato->fieldByName(u"ID_CONTATO").setValue(TContatoDados->fieldByName(u"ID_CONTATO").value());
    TContato->fieldByName(u"ID_SINCRONISMO").setAsLargeInt(-1);
    abrirContato();
}

void TFPessoa::actContatoEditarExecute()
{
    TContatoDados->edit();
    if (TContato->locate(u"ID_CONTATO", TContatoDados->fieldByName(u"ID_CONTATO").value()))
        TContato->edit();
    abrirContato();
}

void TFPessoa::actContatoExcluirExecute()
{
    const qint64 id = TContatoDados->fieldByName(u"ID_CONTATO").asLargeInt();
    const QVariant atendimento = PessoaRegras::AtendimentoDoContato(context().transaction(), id);
    if (atendimento.isValid()) {
        context().Mensagem(u"O Contato não pode ser excluido pois possui atendimento Nr "_s
                               + QString::number(atendimento.toLongLong()),
                           mtWarning);
        return;
    }
    if (!context().Confirm(u"Excluir o Contato selecionado?"_s, mbNo))
        return;
    PessoaRegras::ExcluirListasContato(context().transaction(), id);
    TContatoDados->deleteRecord();
    TContato->refresh();
    templateControl->EnableActions();
}

// The phone or e-mail dialog on the current tab's list; OK posts the row.
void TFPessoa::abrirTelefoneEmail(QueryDataSet &lista, bool email)
{
    int resultado = QDialog::Rejected;
    if (email) {
        TFEmail dialogo(context(), lista, this);
        resultado = executar(dialogo);
    } else {
        TFTelefone dialogo(context(), lista, this);
        resultado = executar(dialogo);
    }
    if (resultado == QDialog::Accepted)
        lista.post();
    else
        lista.cancel();
    templateControl->EnableActions();
}

void TFPessoa::actTelefoneAdicionarExecute()
{
    listaTelefones().append();
    abrirTelefoneEmail(listaTelefones(), false);
}

void TFPessoa::actTelefoneEditarExecute()
{
    listaTelefones().edit();
    abrirTelefoneEmail(listaTelefones(), false);
}

void TFPessoa::actTelefoneExcluirExecute()
{
    if (context().Confirm(u"Excluir o Telefone selecionado?"_s, mbNo))
        listaTelefones().deleteRecord();
    templateControl->EnableActions();
}

void TFPessoa::actEmailAdicionarExecute()
{
    listaEmails().append();
    abrirTelefoneEmail(listaEmails(), true);
}

void TFPessoa::actEmailEditarExecute()
{
    listaEmails().edit();
    abrirTelefoneEmail(listaEmails(), true);
}

void TFPessoa::actEmailExcluirExecute()
{
    if (context().Confirm(u"Excluir o e-mail selecionado?"_s, mbNo))
        listaEmails().deleteRecord();
    templateControl->EnableActions();
}
