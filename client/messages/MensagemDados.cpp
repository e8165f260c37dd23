/*
 * Keeps the query behind the message list and the texts its fields show. Selecionar fills the
 * parameters and reopens the dataset, and each opening attaches the display handlers again.
 * Removal and the unread count are left to MensagemRegras, run in the transaction of the context
 * that the list also uses.
 */
#include "client/messages/MensagemDados.h"

#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Field.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/QueryDataSet.h"

using namespace Qt::StringLiterals;

TMensagemDados::TMensagemDados(const TDataContext &context, const TUsuarioMensagem &usuario, QObject *parent)
    : QObject(parent)
    , m_TMensagens(new QueryDataSet(this))
    , m_dsMensagens(new DataSource(m_TMensagens, this))
    , m_context(context)
    , m_usuario(usuario)
{
    m_TMensagens->setObjectName(u"TMensagens"_s);
    m_dsMensagens->setObjectName(u"dsMensagens"_s);
    m_TMensagens->setTransaction(&context.transaction());
    m_TMensagens->setSql(MensagemRegras::SqlMensagens());
    // The boxes list a message's day; reading and receipt keep their time.
    m_TMensagens->addField({ u"DH_MENSAGEM"_s }).setDisplayFormat(DateDisplayFormat);
    // ANEXO is reduced to a flag: a message with 3 attachments gets 1 and shows "Anexo", one with
    // 0 shows nothing.
    m_TMensagens->addCalculatedField(FieldDef{ u"ANEXO"_s, FieldType::Integer });
    m_TMensagens->addCallback(DataSetCallback::CalcFields, [](DataSet &dados) {
        dados.fieldByName(u"ANEXO").setAsInteger(dados.fieldByName(u"QUANT_ANEXOS").asInteger() != 0 ? 1 : 0);
    });
    m_TMensagens->setReadOnly(true);
    m_dsMensagens->setAutoEdit(false);
    // These handlers change only the text shown; code that reads the values still gets the stored
    // ones, such as "N" in BO_LIDA.
    connect(m_TMensagens, &DataSet::afterOpen, this, [](DataSet *dados) {
        static const QStringList prioridades = { u"Baixa"_s, u"Média"_s, u"Alta"_s };
        dados->fieldByName(u"PRIORIDADE_MENSAGEM").setOnGetText([](const Field &campo, bool) {
            // The number is the position in the list: 2 gives "Alta". A number outside it, such as
            // 7, is shown as it is.
            return prioridades.value(campo.asString().toInt(), campo.asString());
        });
        dados->fieldByName(u"BO_LIDA").setOnGetText([](const Field &campo, bool) {
            const QString v = campo.asString();
            return v == u"S"_s ? u"Lida"_s : v == u"N"_s ? u"Não Lida"_s : QString();
        });
        dados->fieldByName(u"ANEXO").setOnGetText(
            [](const Field &campo, bool) { return campo.asInteger() == 1 ? u"Anexo"_s : QString(); });
        dados->fieldByName(u"ID_SINCRONISMO").setOnGetText([](const Field &campo, bool) {
            // Null is tested apart from zero, since only a stored 0 means synchronised.
            return !campo.isNull() && campo.asLargeInt() == 0 ? u"Sincronizada"_s : QString();
        });
    });
}

TMensagemDados::~TMensagemDados() = default;

// The dataset is closed first, so that opening it runs the query with the new parameters.
void TMensagemDados::Selecionar(const QDate &inicio, const QDate &fim, const QString &caixa)
{
    m_TMensagens->close();
    m_TMensagens->paramByName(u"DT_INICIO").setValue(inicio);
    m_TMensagens->paramByName(u"DT_FIM").setValue(fim);
    m_TMensagens->paramByName(u"ID_USUARIO").setValue(m_usuario.ID_USUARIO);
    m_TMensagens->paramByName(u"CAIXA").setValue(caixa);
    m_TMensagens->open();
}

// The retaining forms keep the shared transaction usable after the commit or rollback, which the
// list and the next calls depend on.
void TMensagemDados::Excluir(const QList<MensagemRegras::TMensagemRemovida> &mensagens)
{
    FbTransaction &transacao = m_context.transaction();
    try {
        MensagemRegras::ExcluirMensagens(transacao, mensagens);
        transacao.commitRetaining();
    } catch (const Exception &) {
        transacao.rollbackRetaining();
        throw;
    }
}

int TMensagemDados::NaoLidas()
{
    return MensagemRegras::ContarNaoLidas(m_context.transaction(), m_usuario.ID_USUARIO);
}
