/*
 * Keeps a data form's enabling rules and its detail datasets in step with the master dataset
 * behind its data source. The owner sets the references first and then calls Configure(), which
 * connects the dataset's events to EnableActions(). Details added by addDetail() follow the master
 * through connections of their own, kept in m_details. Changing the data source drops the event
 * hooks, and they come back with the next Configure().
 */
#include "qn/appframe/QNTemplateControl.h"

#include "platform/data/QueryDataSet.h"
#include "platform/ui/ApplicationErrors.h"
#include "qn/messagebox/QNMessageDlg.h"

namespace {

// Answers false so that Configure() can show the message and fail in one statement.
bool missing(const QString &message)
{
    QNMessageDlg::MensagemDlg(message, QNMessageDlg::mtError, QNMessageDlg::mbOK, 0, QNMessageDlg::mbOK);
    return false;
}

} // namespace

TQNTemplateControl::TQNTemplateControl(QObject *owner)
    : QObject(owner)
{
}

void TQNTemplateControl::setDataSource(::DataSource *source)
{
    if (source == m_dataSource)
        return;
    unhook();
    disconnect(m_sourceDestroyed);
    m_dataSource = source;
    // When the source is destroyed its dataset may live on, so the hooks on that dataset are
    // dropped here.
    if (source)
        m_sourceDestroyed = connect(source, &QObject::destroyed, this, &TQNTemplateControl::unhook);
}

::DataSet *TQNTemplateControl::DataSet() const
{
    return m_dataSource ? m_dataSource->dataSet() : nullptr;
}

FbTransaction *TQNTemplateControl::Transaction() const
{
    if (m_transaction)
        return m_transaction;
    const auto *query = qobject_cast<const QueryDataSet *>(DataSet());
    return query ? query->transaction() : nullptr;
}

void TQNTemplateControl::addDetail(::DataSet *detail)
{
    ::DataSet *master = DataSet();
    if (!master || !detail)
        throw Exception(QStringLiteral("Componente Fonte de Dados(DataSource.DataSet) não foi definido !"));
    if (Details().contains(detail))
        return;
    const auto *query = qobject_cast<const QueryDataSet *>(detail);
    // Refused only when both transactions are known and differ: a detail kept in memory, or one
    // under a master without a transaction, is accepted.
    if (query && query->transaction() && Transaction() && query->transaction() != Transaction())
        throw Exception(QStringLiteral("O detalhe %1 não usa a transação do formulário.").arg(detail->objectName()));
    if (!detail->masterSource())
        detail->setMasterSource(m_dataSource);
    // After-events are signals: a failure to open is shown, never thrown through Qt.
    auto follow = [detail](bool open) {
        try {
            if (open)
                detail->open();
            else
                detail->close();
        } catch (const Exception &error) {
            ApplicationErrors::show(error);
        }
    };
    Detail entry{ detail, {} };
    // The detail is the context object, so Qt drops the connection when it is destroyed and the
    // captured pointer is not used afterwards.
    entry.hooks.append(connect(master, &::DataSet::afterOpen, detail, [follow] { follow(true); }));
    entry.hooks.append(connect(master, &::DataSet::afterClose, detail, [follow] { follow(false); }));
    m_details.append(entry);
    // A master already open has sent its afterOpen, so the detail is opened here. An error of this
    // opening reaches the caller, with the detail already in the list.
    if (master->isActive())
        detail->open();
}

void TQNTemplateControl::removeDetail(::DataSet *detail)
{
    for (qsizetype i = 0; i < m_details.size(); ++i) {
        if (m_details[i].dataSet == detail) {
            for (const QMetaObject::Connection &hook : std::as_const(m_details[i].hooks))
                disconnect(hook);
            // The detail stays open and keeps its master source; it just stops following the
            // master.
            m_details.removeAt(i);
            return;
        }
    }
}

QList<::DataSet *> TQNTemplateControl::Details() const
{
    QList<::DataSet *> result;
    for (const Detail &detail : m_details) {
        // The entry of a destroyed detail stays in the list with a null pointer and is skipped.
        if (detail.dataSet)
            result.append(detail.dataSet);
    }
    return result;
}

bool TQNTemplateControl::Configure()
{
    if (!m_actionList)
        return missing(QStringLiteral("Componente Gerenciador de Ações (ActionList) não foi definido !"));
    if (!m_dataSource)
        return missing(QStringLiteral("Componente Fonte de Dados(DataSource) não foi definido !"));
    ::DataSet *dataSet = DataSet();
    if (!dataSet)
        return missing(QStringLiteral("Componente Fonte de Dados(DataSource.DataSet) não foi definido !"));
    // Hooked before the close and open below, so that their events already run the form's rules.
    hook(*dataSet);
    dataSet->close();
    if (m_openDataSetOnShowForm)
        dataSet->open();
    return true;
}

void TQNTemplateControl::EnableActions()
{
    if (m_onEnableActions)
        m_onEnableActions(this);
}

// The dataset's own listeners, connected before, run first.
void TQNTemplateControl::hook(::DataSet &dataSet)
{
    // Without this, a second Configure() would run the rules twice for each event.
    unhook();
    for (const auto event : { &::DataSet::afterOpen, &::DataSet::afterClose, &::DataSet::afterScroll }) {
        m_dataSetHooks.append(connect(&dataSet, event, this, [this] {
            try {
                EnableActions();
            } catch (const Exception &error) { // never through the dataset's signal
                ApplicationErrors::show(error);
            }
        }));
    }
}

void TQNTemplateControl::unhook()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_dataSetHooks))
        disconnect(connection);
    m_dataSetHooks.clear();
}
