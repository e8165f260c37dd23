#include "client/sales/AtendimentoContatoCadastro.h"

#include "client/backoffice/DialogoRegistro.h"
#include "client/sales/AtendimentoTelefoneRegras.h"
#include "platform/data/DataSource.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/edits/QNComboBox.h"
#include "qn/controls/edits/QNDBEdit.h"
#include "qn/utils/QNNamed.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

namespace {

QueryDataSet *consulta(QObject *dono, const char *nome, const QString &sql, const QString &tabela,
                       const QString &chaves, FbTransaction &transacao)
{
    auto *dados = named(new QueryDataSet(dono), nome);
    dados->setTransaction(&transacao);
    dados->setSql(sql);
    dados->setUpdateTable(tabela);
    dados->setKeyFields(chaves);
    return dados;
}

void ligar(TQNDBEdit *edit, DataSource *fonte, const QString &campo)
{
    edit->setDataSource(fonte);
    edit->setDataField(campo);
}

void ligar(TQNDBComboBox *combo, DataSource *fonte, const QString &campo)
{
    combo->setDataSource(fonte);
    combo->setDataField(campo);
}

const QString SavepointContato = u"CONTATO_ATENDIMENTO"_s;

} // namespace

TFCadastroContatoAtendimento::TFCadastroContatoAtendimento(const TScreenContext &context, qint64 idPessoa,
                                                           QWidget *parent)
    : QDialog(parent)
    , TContatoDados(consulta(this, "TContatoDados",
                             u"SELECT ID_CONTATO, DS_NOME, ID_SINCRONISMO, CAMPOS_ALTERADOS FROM CONTATO "
                             u"WHERE ID_CONTATO = :PID_CONTATO"_s,
                             u"CONTATO"_s, u"ID_CONTATO"_s, context.transaction()))
    , TContato(consulta(this, "TContato",
                        u"SELECT ID_CONTATO, ID_PESSOA, ID_SINCRONISMO FROM CLIENTE_CONTATO "
                        u"WHERE ID_PESSOA = :PID_PESSOA"_s,
                        u"CLIENTE_CONTATO"_s, u"ID_CONTATO;ID_PESSOA"_s, context.transaction()))
    , TContatoTelefone(consulta(this, "TContatoTelefone",
                                u"SELECT ID_TELEFONE, NUMERO, TP_TELEFONE, ID_ENDERECO, ID_CONTATO, CAMPOS_ALTERADOS, "
                                u"ID_SINCRONISMO FROM TELEFONE WHERE ID_CONTATO = :PID_CONTATO"_s,
                                u"TELEFONE"_s, u"ID_TELEFONE"_s, context.transaction()))
    , TContatoEmail(consulta(this, "TContatoEmail",
                             u"SELECT ID_ENDERECO_EMAIL, ID_ENDERECO, DS_EMAIL, TP_FINALIDADE, ID_CONTATO, "
                             u"ID_SINCRONISMO, CAMPOS_ALTERADOS FROM ENDERECO_EMAIL WHERE ID_CONTATO = :PID_CONTATO"_s,
                             u"ENDERECO_EMAIL"_s, u"ID_ENDERECO_EMAIL"_s, context.transaction()))
    , dsContatoDados(named(new DataSource(TContatoDados, this), "dsContatoDados"))
    , dsContatoTelefone(named(new DataSource(TContatoTelefone, this), "dsContatoTelefone"))
    , dsContatoEmail(named(new DataSource(TContatoEmail, this), "dsContatoEmail"))
    , dbNomeContato(named(new TQNDBEdit(this), "dbNomeContato"))
    , dbNR_TELEFONE(named(new TQNDBEdit(this), "dbNR_TELEFONE"))
    , dbTP_TELEFONE(named(new TQNDBComboBox(this), "dbTP_TELEFONE"))
    , dbEMAIL(named(new TQNDBEdit(this), "dbEMAIL"))
    , dbTP_FINALIDADE_EMAIL(named(new TQNDBComboBox(this), "dbTP_FINALIDADE_EMAIL"))
    , botoes(DialogoRegistro::Botoes(*this))
    , m_context(context)
    , m_idPessoa(idPessoa)
{
    setObjectName(u"FCadastroContatoAtendimento"_s);
    setWindowTitle(u"Contato do cliente"_s);

    // New rows: keys from GerarNovoId, marked for sending, tied to the contact.
    TContatoDados->addCallback(DataSetCallback::NewRecord, [this](DataSet &contato) {
        contato.fieldByName(u"ID_CONTATO").setValue(qint64(m_context.GerarNovoId()));
        contato.fieldByName(u"ID_SINCRONISMO").setAsLargeInt(-1);
    });
    TContato->addCallback(DataSetCallback::NewRecord, [this](DataSet &clienteContato) {
        clienteContato.fieldByName(u"ID_CONTATO").setValue(TContatoDados->fieldByName(u"ID_CONTATO").value());
        clienteContato.fieldByName(u"ID_PESSOA").setAsLargeInt(m_idPessoa);
        clienteContato.fieldByName(u"ID_SINCRONISMO").setAsLargeInt(-1);
    });
    for (auto [dados, chave] :
         { std::pair{ TContatoTelefone, u"ID_TELEFONE" }, std::pair{ TContatoEmail, u"ID_ENDERECO_EMAIL" } }) {
        dados->addCallback(DataSetCallback::NewRecord, [this, chave = chave](DataSet &linha) {
            linha.fieldByName(chave).setValue(qint64(m_context.GerarNovoId()));
            linha.fieldByName(u"ID_SINCRONISMO").setAsLargeInt(-1);
            linha.fieldByName(u"ID_CONTATO").setValue(TContato->fieldByName(u"ID_CONTATO").value());
        });
    }

    dbNomeContato->setCharCase(ecUpperCase);
    dbEMAIL->setCharCase(ecLowerCase);
    // The characters of an address only (dbEMAILKeyPress).
    dbEMAIL->setValidator(new QRegularExpressionValidator(
        QRegularExpression(AtendimentoTelefoneRegras::CaracteresEmail.toString()), dbEMAIL));
    dbTP_TELEFONE->addItems({ u"CELULAR"_s, u"COMERCIAL"_s, u"CORPORATIVO"_s, u"FAX"_s, u"RESIDENCIAL"_s, QString() });
    dbTP_FINALIDADE_EMAIL->addItems({ u"COMPRA"_s, u"COMERCIAL"_s, u"CONTATO"_s, u"COBRANCA"_s, u"NFE"_s });
    ligar(dbNomeContato, dsContatoDados, u"DS_NOME"_s);
    ligar(dbNR_TELEFONE, dsContatoTelefone, u"NUMERO"_s);
    ligar(dbTP_TELEFONE, dsContatoTelefone, u"TP_TELEFONE"_s);
    ligar(dbEMAIL, dsContatoEmail, u"DS_EMAIL"_s);
    ligar(dbTP_FINALIDADE_EMAIL, dsContatoEmail, u"TP_FINALIDADE"_s);

    auto *layout = new QFormLayout(this);
    layout->addRow(u"Nome"_s, dbNomeContato);
    layout->addRow(u"Telefone"_s, dbNR_TELEFONE);
    layout->addRow(u"Tipo Telefone"_s, dbTP_TELEFONE);
    layout->addRow(u"E-mail"_s, dbEMAIL);
    layout->addRow(u"Finalidade"_s, dbTP_FINALIDADE_EMAIL);
    layout->addRow(botoes);
    resize(440, sizeHint().height());
}

TFCadastroContatoAtendimento::~TFCadastroContatoAtendimento() = default;

QList<QueryDataSet *> TFCadastroContatoAtendimento::dados() const
{
    // The order of the posts: the link first, as the company server reads it.
    return { TContato, TContatoDados, TContatoTelefone, TContatoEmail };
}

void TFCadastroContatoAtendimento::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFCadastroContatoAtendimento::FormShow()
{
    if (TContatoDados->isActive())
        return;
    try {
        abrir();
    } catch (const Exception &error) {
        m_context.ShowError(error, QNMessageDlg::mtWarning);
    }
}

void TFCadastroContatoAtendimento::abrir(const QList<QVariantMap> &valores)
{
    TContato->paramByName(u"PID_PESSOA").setValue(m_idPessoa);
    // The contact first: the link and the rows below take its key.
    for (QueryDataSet *conjunto : { TContatoDados, TContato, TContatoTelefone, TContatoEmail }) {
        conjunto->close();
        conjunto->open();
        if (conjunto == TContatoTelefone)
            conjunto->fieldByName(u"NUMERO").setEditMask(AtendimentoTelefoneRegras::MascaraTelefone.toString());
        conjunto->append();
        const QVariantMap linha = valores.value(int(dados().indexOf(conjunto)));
        for (auto it = linha.cbegin(); it != linha.cend(); ++it)
            conjunto->fieldByName(it.key()).setValue(it.value());
    }
}

void TFCadastroContatoAtendimento::accept()
{
    bOkClick();
}

void TFCadastroContatoAtendimento::reject()
{
    bCancelaClick();
}

void TFCadastroContatoAtendimento::bOkClick()
{
    try {
        if (!TContatoDados->isEditing())
            return;
        const QVariantMap contato = DialogoRegistro::Valores(*TContatoDados);
        const QVariantMap telefone = DialogoRegistro::Valores(*TContatoTelefone);
        const QVariantMap email = DialogoRegistro::Valores(*TContatoEmail);
        const auto recusa = AtendimentoTelefoneRegras::VerificaContato(
            contato.value(u"DS_NOME"_s).toString(), telefone.value(u"NUMERO"_s).toString(),
            telefone.value(u"TP_TELEFONE"_s).toString(), email.value(u"DS_EMAIL"_s).toString(),
            email.value(u"TP_FINALIDADE"_s).toString());
        if (DialogoRegistro::Recusado(m_context, recusa, *this))
            return;
        gravar();
    } catch (const Exception &error) {
        m_context.ShowError(error, QNMessageDlg::mtWarning);
        return;
    }
    QDialog::accept();
}

// The four posts under a savepoint: a failure takes back the rows already
// posted and gives the user the typed values again.
void TFCadastroContatoAtendimento::gravar()
{
    QList<QVariantMap> valores;
    for (QueryDataSet *conjunto : dados())
        valores << DialogoRegistro::Valores(*conjunto);
    FbTransaction &transacao = m_context.transaction();
    transacao.executeImmediate(u"SAVEPOINT "_s + SavepointContato);
    try {
        for (QueryDataSet *conjunto : dados())
            conjunto->post();
        transacao.executeImmediate(u"RELEASE SAVEPOINT "_s + SavepointContato);
    } catch (const Exception &) {
        transacao.executeImmediate(u"ROLLBACK TO SAVEPOINT "_s + SavepointContato);
        abrir(valores);
        throw;
    }
    m_idContato = TContatoDados->fieldByName(u"ID_CONTATO").asLargeInt();
}

void TFCadastroContatoAtendimento::bCancelaClick()
{
    try {
        for (QueryDataSet *conjunto : dados())
            if (conjunto->isEditing())
                conjunto->cancel();
    } catch (const Exception &error) {
        m_context.ShowError(error, QNMessageDlg::mtWarning);
    }
    QDialog::reject();
}
