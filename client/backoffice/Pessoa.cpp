/*
 * Runs the customer register form: one customer with its addresses and contacts, each having
 * phones and e-mails. The form holds widgets and actions, while TPessoaDados holds the datasets
 * and does the reading, checking and deleting. A code typed or looked up ends in edCodCliExit,
 * which opens the customer; the scroll that follows repaints the status panels and re-evaluates
 * the actions. Add, edit and delete of the lists work on datasets already in memory while the
 * customer is being saved. The sign of a key matters throughout: rows with negative keys can be
 * deleted, others can only be edited.
 */
#include "client/backoffice/Pessoa.h"

#include "client/backoffice/Contato.h"
#include "client/backoffice/DBControles.h"
#include "client/backoffice/DadosLeitura.h"
#include "client/backoffice/DialogoRegistro.h"
#include "client/backoffice/Email.h"
#include "client/backoffice/PessoaEndereco.h"
#include "client/backoffice/PessoaRegras.h"
#include "client/backoffice/Telefone.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/Bar.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNBarManager.h"
#include "qn/appframe/QNTemplateControl.h"
#include "qn/controls/edits/QNDBLookupComboBox.h"
#include "qn/controls/edits/QNDataBinding.h"
#include "qn/controls/edits/QNExitCheck.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNFunctions.h"
#include "qn/utils/QNMontarUi.h"
#include "qn/utils/QNNamed.h"
#include "schema/EstadoSincronismo.h"
#include "ui_Pessoa.h"

#include <QApplication>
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
    // The lambda captures nothing, so it stays valid whatever becomes of the arguments of this
    // function.
    grade.setOnCustomDrawCell([](const Field &campo, const QVariant &valor, TQNcxGridDBTableView::TCellColors &cores) {
        if (campo.fieldName() != u"TP_STATUS")
            return;
        // A status without a colour of its own keeps the grid's normal look.
        if (const auto cor = PessoaRegras::CorStatus(valor.toString())) {
            cores.font.setBold(true);
            // QColor built from a QRgb ignores the alpha byte, so a plain 0xRRGGBB value is still
            // painted opaque.
            cores.fontColor = QColor(QRgb(cor->corTexto));
            cores.brush = QColor(QRgb(cor->corFundo));
        }
    });
}

void pintar(QLabel &painel, const PessoaRegras::TPainelSituacao &situacao)
{
    // The grey from the application: the panel's own palette holds what its
    // previous paint set.
    const auto cor = [](qint64 rgb) {
        // CinzaTexto is a marker, not a colour to paint, so it is compared before the value is
        // narrowed to QRgb.
        return rgb == PessoaRegras::TPainelSituacao::CinzaTexto
            ? QApplication::palette().color(QPalette::Disabled, QPalette::WindowText)
            : QColor(QRgb(rgb));
    };
    // Works on a copy of the label's palette so that the roles not set here are kept.
    QPalette paleta = painel.palette();
    paleta.setColor(QPalette::WindowText, cor(situacao.corTexto));
    paleta.setColor(QPalette::Window, cor(situacao.corFundo));
    painel.setPalette(paleta);
    painel.setText(situacao.texto);
}
} // namespace

// Members are initialised in the order the class declares them, so m_servicos must be declared
// before m_dados, which reads IdRegiaoLogado from it after the parameter has been moved from. The
// same holds for the actions and the bars that list them.
TFPessoa::TFPessoa(const TScreenContext &context, TServicosPessoa servicos, QWidget *parent)
    : TFStandardTemplateForm(context, parent)
    , m_ui(montarUi<Ui::TFPessoa>(*this))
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
    , m_dados(fontePrincipal(new TPessoaDados(context, m_servicos.IdRegiaoLogado, this), &TPessoaDados::dsTBClientes))
{
    setObjectName(u"FPessoa"_s);
    setWindowTitle(u"Clientes"_s);
    // Registers the address, contact, phone and e-mail lists as details of the template control,
    // beside the main customer dataset.
    for (QueryDataSet *lista : m_dados->Detalhes())
        templateControl->addDetail(lista);
    // Works with CarregarCliente, which only notes the customer when the form is not shown yet and
    // leaves the opening to this.
    templateControl->setOpenDataSetOnShowForm(true);
    TQNDataBinding::BindChildren(*m_ui->pnlCliente, &m_dados->dsTBClientes());
    m_ui->dbRamoAtv->setLookupSource(&m_dados->dsRamoAtividade());
    m_ui->dbRamoAtv->setLookupField(u"ID_RAMO_ATIVIDADE_INTERNO"_s);
    m_ui->dbRamoAtv->setLookupDisplay(u"DS_RAMO_ATIVIDADE_INTERNO"_s);
    for (TQNDBEdit *edit : { m_ui->dbRazSoc, m_ui->dbFantasia })
        edit->setCharCase(ecUpperCase);
    montarGrades();

    // The optional minus lets a negative key be typed, which this form gives special treatment:
    // only such a customer can be removed.
    edCodCli->setValidator(new QRegularExpressionValidator(QRegularExpression(u"-?[0-9]{0,21}"_s), edCodCli));
    QNFunctions::SearchKey(*edCodCli, *bCodCli);
    // Qt does not support exceptions passing through a signal emission, so the slots that reach
    // the data go through runShowingErrors.
    connect(edCodCli, &QLineEdit::editingFinished, this, [this] { runShowingErrors([this] { edCodCliExit(); }); });
    connect(bCodCli, &QToolButton::clicked, this, [this] { runShowingErrors([this] { bCodCliClick(); }); });
    connect(DBRadioGroupTP_PESSOA, &TDBRadioGroup::changed, this,
            [this] { runShowingErrors([this] { DBRadioGroupTP_PESSOAExit(); }); });
    // Opening a customer refreshes the panels and the code box through this signal; edCodCliExit
    // does not call MostraSituacaoCliente itself.
    connect(&m_dados->TCliente(), &DataSet::afterScroll, this,
            [this] { runShowingErrors([this] { MostraSituacaoCliente(); }); });
    // MostraSituacaoCliente leaves the code box alone while the customer is being edited, so a new
    // customer's key is written here.
    connect(m_dados, &TPessoaDados::clienteNovo, this, [this](qint64 id) { edCodCli->setText(QString::number(id)); });
    // The visible bars and the list that the phone and e-mail actions work on depend on the
    // current tabs, so a tab change must re-evaluate them.
    for (QTabWidget *abas : { pgcDadosPessoa, pgcTelefoneEmail, pgcTelEmail })
        connect(abas, &QTabWidget::currentChanged, this, [this] { templateControl->EnableActions(); });
    // Edit and delete depend on the current row of these lists, on whether there is one and on the
    // sign of its key; moving or reopening therefore has to refresh the actions.
    for (QueryDataSet *lista : { &m_dados->TEndereco(), &m_dados->TEnderecoTelefone(), &m_dados->TEnderecoEmail(),
                                 &m_dados->TContatoDados(), &m_dados->TContatoTelefone(), &m_dados->TContatoEmail() }) {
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
    // The datasets found are children of m_dados, itself a child of the form, so they are deleted
    // in the base class destructor. Until then a scroll or open signal could still run the lambdas
    // above on a form whose own part is gone.
    for (DataSet *dados : m_dados->findChildren<DataSet *>())
        disconnect(dados, nullptr, this, nullptr);
}

// Gives each of the six lists its source, key and columns. The address and contact pages share the
// phone and the e-mail column lists, so a column added there appears on both pages.
void TFPessoa::montarGrades()
{
    const QList<GridColumn> telefones
        = { { u"TP_TELEFONE"_s, u"Tipo"_s, 120 }, { u"NUMERO"_s, u"№"_s, 140 }, { u"TP_STATUS"_s, u"Status"_s, 80 } };
    const QList<GridColumn> emails = { { u"TP_FINALIDADE"_s, u"Finalidade"_s, 140 },
                                       { u"DS_EMAIL"_s, u"E-mail"_s, 240 },
                                       { u"TP_STATUS"_s, u"Status"_s, 80 } };
    colunas(*GEndereco, &m_dados->dsEndereco(), u"ID_ENDERECO"_s,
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
    colunas(*m_ui->GTelefoneEndereco, &m_dados->dsEnderecoTelefone(), u"ID_TELEFONE"_s, telefones);
    colunas(*m_ui->GEmailEndereco, &m_dados->dsEnderecoEmail(), u"ID_ENDERECO_EMAIL"_s, emails);
    colunas(*GContato, &m_dados->dsContatoDados(), u"ID_CONTATO"_s,
            { { u"ID_CONTATO"_s, u"Id Contato"_s, 120 },
              { u"DS_NOME"_s, u"Nome"_s, 300 },
              { u"TP_STATUS"_s, u"Status"_s, 80 } });
    colunas(*m_ui->GTelefoneContato, &m_dados->dsContatoTelefone(), u"ID_TELEFONE"_s, telefones);
    colunas(*m_ui->GEmailContato, &m_dados->dsContatoEmail(), u"ID_ENDERECO_EMAIL"_s, emails);
}

// Single way through which the form's dialogs are run, so that a supplied ExecutarDialogo can
// stand in for exec(). It has to return a QDialog result code, since abrirTelefoneEmail posts only
// on Accepted.
int TFPessoa::executar(QDialog &dialogo)
{
    return m_servicos.ExecutarDialogo ? m_servicos.ExecutarDialogo(dialogo) : dialogo.exec();
}

// True while the template is in its saving state or the customer row itself is in edit. Either one
// blocks changing or removing the customer.
bool TFPessoa::editando() const
{
    return rules().Saving() || m_dados->TCliente().isEditing();
}

qint64 TFPessoa::idPessoa() const
{
    return m_dados->idPessoa();
}

void TFPessoa::FormCreate()
{
    TFStandardTemplateForm::FormCreate();
    runShowingErrors([this] { m_dados->AbrirRamos(); });
    // Whatever page the .ui file left current, the form starts on the first page of each tab set.
    // A change here fires currentChanged, which is harmless before the form is ready because
    // templateControlEnableActions stops at boEnableActions.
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
    // The text is set first because edCodCliExit reads the id back from the box.
    edCodCli->setText(QString::number(id));
    // boEnableActions serves as the test for a form that is already showing and can open data at
    // once.
    if (boEnableActions()) {
        edCodCliExit();
        return;
    }
    // Not shown yet: the data opens once, on this customer, when it is.
    m_dados->DefinirCliente(id);
}

// Opens the customer whose code is in the box. It runs when the box loses focus or Enter is
// pressed, from the Selecionar action and from CarregarCliente.
void TFPessoa::edCodCliExit()
{
    // Leaving the box during an edit must not reopen a customer over the unsaved changes.
    if (editando())
        return;
    // An empty box is no error: nothing is opened and the current customer stays.
    if (!edCodCli->text().isEmpty()) {
        if (!m_dados->AbrirCliente(edCodCli->text().toLongLong()))
            context().Mensagem(u"Cliente não encontrado."_s, mtWarning);
    }
    templateControl->EnableActions();
}

void TFPessoa::bCodCliClick()
{
    // The lookup is an optional service; templateControlEnableActions disables the button when it
    // is not supplied.
    if (editando() || !m_servicos.ConsultarCliente)
        return;
    // An empty optional means that no customer was chosen, and the form is left as it was.
    if (const std::optional<qint64> id = m_servicos.ConsultarCliente()) {
        CarregarCliente(*id);
        edCodCli->setFocus();
    }
}

void TFPessoa::actSelecionarExecute()
{
    // Opens the code in the box again even if it has not changed, which rereads the customer.
    edCodCliExit();
}

// A person has CPF, RG and sex; a company a CNPJ. What the other kind had is cleared.
void TFPessoa::DBRadioGroupTP_PESSOAExit()
{
    const QString tipo = DBRadioGroupTP_PESSOA->value();
    // Without a chosen type there is no telling which documents to clear, so nothing is touched.
    if (tipo.isEmpty())
        return;
    // Enabling only affects the widgets and is also done on scroll, whereas the clearing below
    // changes the record and belongs to a change of type by this handler alone.
    habilitarDocumentos(tipo);
    m_dados->LimparDocumentos(tipo);
}

void TFPessoa::habilitarDocumentos(const QString &tipo)
{
    // An empty type leaves the boxes as the previous customer set them.
    if (tipo.isEmpty())
        return;
    // Only the exact text FISICA counts as a person; another non-empty value enables the CNPJ and
    // disables CPF, RG and sex.
    const bool fisica = tipo == u"FISICA";
    m_ui->dbCNPJ->setEnabled(!fisica);
    // The casts give the braced list one element type; the range loop cannot deduce it from
    // pointers to different widget classes.
    for (QWidget *controle : { static_cast<QWidget *>(m_ui->dbCpf), static_cast<QWidget *>(m_ui->dbRG),
                               static_cast<QWidget *>(m_ui->DBRadioGroupTP_SEXO) })
        controle->setEnabled(fisica);
}

// Brings the form in line with the current customer row: the three status panels, the code box,
// the document boxes and the actions. It is the handler of the customer's scroll signal.
void TFPessoa::MostraSituacaoCliente()
{
    const qint64 id = idPessoa();
    const TPessoaDados::TSituacoes situacoes = m_dados->Situacoes();
    using PessoaRegras::TSituacao;
    pintar(*m_ui->pnlSituacaoFiscal, PessoaRegras::PainelSituacao(TSituacao::Fiscal, situacoes.fiscal));
    pintar(*m_ui->pnlSituacaoComercial, PessoaRegras::PainelSituacao(TSituacao::Comercial, situacoes.comercial));
    pintar(*m_ui->pnlSituacaoCredito, PessoaRegras::PainelSituacao(TSituacao::Credito, situacoes.credito));
    // The box is not overwritten during an edit, nor with 0 when no customer is open, so a code
    // that was not found stays there to be corrected.
    if (!m_dados->TCliente().isEditing() && id != 0)
        edCodCli->setText(QString::number(id));
    habilitarDocumentos(DBRadioGroupTP_PESSOA->value());
    templateControl->EnableActions();
}

// Decides which half of the form the phone and e-mail actions serve: the contact's lists when this
// is true, the address's lists otherwise.
bool TFPessoa::abaContato() const
{
    return pgcDadosPessoa->currentWidget() == m_ui->tabContato;
}

QueryDataSet &TFPessoa::listaTelefones() const
{
    return abaContato() ? m_dados->TContatoTelefone() : m_dados->TEnderecoTelefone();
}

QueryDataSet &TFPessoa::listaEmails() const
{
    return abaContato() ? m_dados->TContatoEmail() : m_dados->TEnderecoEmail();
}

// Sets bars and actions from three things: whether the form is in the saving state, which tabs are
// current, and the current row of each list. The base class goes first, so what is set here for
// actRemove and the print bar has the last word.
void TFPessoa::templateControlEnableActions()
{
    TFStandardTemplateForm::templateControlEnableActions();
    if (!boEnableActions())
        return;
    const bool salvando = rules().Saving();
    // A row may be deleted only while its key is negative: -3 passes, 7 does not. The empty test
    // comes first so that no key is read from a list without rows.
    const auto chaveNegativa = [](DataSet &lista, QStringView chave) {
        return !lista.isEmpty() && lista.fieldByName(chave).asLargeInt() < 0;
    };
    const bool contato = abaContato();
    // The row that the phones and e-mails belong to: the current contact or the current address,
    // by tab.
    QueryDataSet &donos = contato ? m_dados->TContatoDados() : m_dados->TEndereco();
    // Each page has its own inner tab set, and in both of them index 0 is the phone tab.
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
    // A phone or an e-mail needs an owner, so adding one waits until the address or contact list
    // has a row.
    actTelefoneAdicionar->setEnabled(salvando && temLinhas(donos));
    actEmailAdicionar->setEnabled(salvando && temLinhas(donos));
    actTelefoneEditar->setEnabled(salvando && temLinhas(telefones));
    actEmailEditar->setEnabled(salvando && temLinhas(emails));
    actTelefoneExcluir->setEnabled(salvando && temLinhas(telefones) && chaveNegativa(telefones, u"ID_TELEFONE"));
    actEmailExcluir->setEnabled(salvando && temLinhas(emails) && chaveNegativa(emails, u"ID_ENDERECO_EMAIL"));
    const qint64 id = idPessoa();
    // Cancelling unsent changes and removing never apply together: this one needs a positive id
    // whose row is not marked Recebido, actRemove a negative id. With id 0, no customer, both stay
    // disabled.
    actCancelarAlteracoes->setEnabled(!salvando && id > 0
                                      && m_dados->TCliente().fieldByName(u"ID_SINCRONISMO").asLargeInt()
                                          != EstadoSincronismo::Recebido);
    actRemove->setEnabled(!salvando && id < 0);
    actEnderecoAdicionar->setEnabled(salvando && !contato);
    actContatoAdicionar->setEnabled(salvando && contato);
    actEnderecoEditar->setEnabled(salvando && !contato && temLinhas(m_dados->TEndereco()));
    actContatoEditar->setEnabled(salvando && contato && temLinhas(m_dados->TContatoDados()));
    // Reads the state just given to the edit action, so it must stay after that line; the same
    // goes for the contact below.
    actEnderecoExcluir->setEnabled(actEnderecoEditar->isEnabled()
                                   && chaveNegativa(m_dados->TEndereco(), u"ID_ENDERECO"));
    actContatoExcluir->setEnabled(actContatoEditar->isEnabled()
                                  && chaveNegativa(m_dados->TContatoDados(), u"ID_CONTATO"));
    bCodCli->setEnabled(!salvando && bool(m_servicos.ConsultarCliente));
    // The code cannot be typed over while saving, which matches the refusal in edCodCliExit.
    edCodCli->setReadOnly(salvando);
}

void TFPessoa::actAddExecute()
{
    // The route check is made only if the service is supplied; without it a customer can be added
    // on any day.
    if (m_servicos.ExisteRotaHoje && !m_servicos.ExisteRotaHoje()) {
        context().Mensagem(u"Não existe planejamento de rota para a data de início deste cadastro %1"
                           ", realize a atualização dos dados."_s.arg(context().today().toString(DateDisplayFormat)),
                           mtWarning);
        return;
    }
    TFStandardTemplateForm::actAddExecute();
    m_dados->AbrirRamos();
}

void TFPessoa::actSaveExecute()
{
    // A failed check of the controls stops the save before the record is looked at.
    if (!QNExitCheck::CheckBeforePost(*this))
        return;
    // When only addresses, contacts, phones or e-mails were changed, the customer row is not in
    // edit and its checks are skipped; the base class save still runs.
    if (m_dados->TCliente().isEditing()) {
        // Only the checks are inside the try. An exception from the base class save below is left
        // to the caller.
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

// The checks before saving; then a new customer's taxes from its city (the post
// writes the mask and the marker).
bool TFPessoa::verificarCliente()
{
    const auto recusa = m_dados->VerificarCliente(DialogoRegistro::Valores(m_dados->TCliente()));
    // Recusado returns true when there is a refusal, and gets the customer panel so that it can
    // work with its controls.
    if (DialogoRegistro::Recusado(context(), recusa, *m_ui->pnlCliente))
        return false;
    // Must follow the checks, so that a refused record is not altered by the preparation.
    m_dados->PrepararGravacao();
    return true;
}

void TFPessoa::actRemoveExecute()
{
    const qint64 id = idPessoa();
    // Repeats the conditions under which actRemove is enabled, so that a call by another route
    // cannot delete a customer with a positive key or one being edited.
    if (editando() || id >= 0)
        return;
    const ClientesNaoEnviados::TEnvio envio = m_dados->EnvioCliente();
    // Only a customer known not to have been sent can go. Having no record of it counts against
    // deletion just as having been sent does, and only the reason in the message differs.
    if (envio != ClientesNaoEnviados::TEnvio::NaoEnviado) {
        const QString motivo = envio == ClientesNaoEnviados::TEnvio::Enviado
            ? u"pois já foi enviado à empresa"_s
            : u"pois não há registro de que nunca foi enviado à empresa (os cadastros de versões anteriores do "
              u"programa não têm esse registro)"_s;
        context().Mensagem(u"O Cliente não pode ser excluido %1. Para deixar de usá-lo, altere o Status dos seus "
                           u"endereços e contatos para INATIVO."_s.arg(motivo),
                           mtWarning);
        return;
    }
    // Asked after the sending test and before the confirmation, so the user is not asked to
    // confirm a deletion that would be refused.
    if (m_dados->PossuiAtendimento()) {
        context().Mensagem(u"O Cliente não pode ser excluido pois possui atendimento."_s, mtWarning);
        return;
    }
    if (!context().Confirm(u"Excluir os Dados ?"_s, mbNo))
        return;
    try {
        m_dados->RemoverCliente();
    } catch (const Exception &error) {
        // A failed removal keeps the code in the box, since the clearing below is not reached.
        context().ShowError(error, mtWarning);
        return;
    }
    // MostraSituacaoCliente writes nothing when no customer is open, so the removed customer's
    // code has to be cleared here.
    edCodCli->clear();
    templateControl->EnableActions();
}

void TFPessoa::actCancelarAlteracoesExecute()
{
    // The action is enabled only outside the saving state, so no edit is open on the form at this
    // point.
    m_dados->CancelarAlteracoes();
    templateControl->EnableActions();
}

// Runs the address dialog on the row that the caller has just put in insert or edit mode.
void TFPessoa::abrirEndereco(bool primeiro)
{
    TFPessoaEndereco::TDados dados;
    // Without the region service the dialog receives 0.
    dados.idRegiao = m_servicos.IdRegiaoLogado ? m_servicos.IdRegiaoLogado() : 0.0;
    dados.TP_CLIENTE = m_dados->TCliente().fieldByName(u"TP_CLIENTE").asString();
    dados.primeiroEndereco = primeiro;
    QueryDataSet &enderecos = m_dados->TEndereco();
    TFPessoaEndereco endereco(context(), enderecos, dados, this);
    executar(endereco);
    // The dialog's result is not used: a row still in edit after it closes was not posted, so it
    // is cancelled. For an added address this also drops the new row.
    if (enderecos.isEditing())
        enderecos.cancel();
    templateControl->EnableActions();
}

void TFPessoa::actEnderecoAdicionarExecute()
{
    // Has to be read before append, as the question is whether the customer had an address without
    // the new row.
    const bool primeiro = m_dados->TEndereco().isEmpty();
    m_dados->TEndereco().append();
    abrirEndereco(primeiro);
}

void TFPessoa::actEnderecoEditarExecute()
{
    m_dados->TEndereco().edit();
    // An edited address is never announced as the first one, even when it is the only one in the
    // list.
    abrirEndereco(false);
}

void TFPessoa::actEnderecoExcluirExecute()
{
    const QVariant pedido = m_dados->PedidoDoEndereco();
    // A valid value is the number of an order that uses the address and is quoted in the message;
    // an invalid one means there is no such order.
    if (pedido.isValid()) {
        context().Mensagem(u"O Endereço não pode ser excluido pois possui o cliente possui pedido. Pedido Nr "_s
                               + QString::number(pedido.toLongLong()),
                           mtWarning);
        return;
    }
    if (!context().Confirm(u"Excluir o Endereço selecionado?"_s, mbNo))
        return;
    m_dados->ExcluirEndereco();
    templateControl->EnableActions();
}

void TFPessoa::abrirContato()
{
    // The dialog works on two datasets, the contact list's row and the contact itself, which
    // NovoContato or EditarContato must have prepared beforehand.
    TFContato contato(context(), m_dados->TContatoDados(), m_dados->TContato(), this);
    executar(contato);
    // Each dataset is tested on its own, because one may have been posted while the other is still
    // in edit; cancelling only one would leave the other open.
    for (QueryDataSet *dados : { &m_dados->TContatoDados(), &m_dados->TContato() })
        if (dados->isEditing())
            dados->cancel();
    templateControl->EnableActions();
}

void TFPessoa::actContatoAdicionarExecute()
{
    m_dados->NovoContato();
    abrirContato();
}

void TFPessoa::actContatoEditarExecute()
{
    m_dados->EditarContato();
    abrirContato();
}

void TFPessoa::actContatoExcluirExecute()
{
    const QVariant atendimento = m_dados->AtendimentoDoContato();
    // Works as for the address: a valid value is the number of the service record that keeps the
    // contact from being deleted.
    if (atendimento.isValid()) {
        context().Mensagem(u"O Contato não pode ser excluido pois possui atendimento Nr "_s
                               + QString::number(atendimento.toLongLong()),
                           mtWarning);
        return;
    }
    if (!context().Confirm(u"Excluir o Contato selecionado?"_s, mbNo))
        return;
    m_dados->ExcluirContato();
    templateControl->EnableActions();
}

// The phone or e-mail dialog on the current tab's list; OK posts the row.
void TFPessoa::abrirTelefoneEmail(QueryDataSet &lista, bool email)
{
    // Starts as Rejected, so the row is posted only if a dialog really returned Accepted.
    int resultado = QDialog::Rejected;
    if (email) {
        // The dialog lives only inside its branch and is destroyed before the row is posted or
        // cancelled below.
        TFEmail dialogo(context(), lista, this);
        resultado = executar(dialogo);
    } else {
        TFTelefone dialogo(context(), lista, this);
        resultado = executar(dialogo);
    }
    // Unlike the address and contact dialogs, this one leaves the row to the form, so the result
    // code decides. Cancelling after an append removes the new row.
    if (resultado == QDialog::Accepted)
        lista.post();
    else
        lista.cancel();
    templateControl->EnableActions();
}

void TFPessoa::actTelefoneAdicionarExecute()
{
    // The list is chosen by the current tab, so the append and the dialog must use it without a
    // tab change in between.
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
    // Deletes the current row of the list on the visible page. The rule that only negative keys
    // may go is held by the action's enabled state, not tested again here.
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
    // The negative key rule for e-mails is likewise kept in templateControlEnableActions, so
    // another caller would have to test ID_ENDERECO_EMAIL itself.
    if (context().Confirm(u"Excluir o e-mail selecionado?"_s, mbNo))
        listaEmails().deleteRecord();
    templateControl->EnableActions();
}
