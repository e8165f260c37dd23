/*
 * Opens, creates, closes and drops one database connection through the Firebird client interface.
 * attach() and create() both go through open(), which builds the parameter block and stores the
 * handle; detach() and drop() both go through close(). Transactions enter themselves in
 * m_transactions, so that they can be rolled back before the handle is closed or moved to another
 * object. The character set given at opening decides how SQL and engine texts are converted from
 * then on.
 */
#include "platform/data/FbAttachment.h"

#include "platform/Exception.h"
#include "platform/core/Windows1252.h"
#include "platform/data/FbEngine.h"
#include "platform/data/FbStatus.h"
#include "platform/data/FbTransaction.h"

#include <QFile>

#include <algorithm>
#include <utility>

#include <unistd.h>

namespace {

using XpbBuilder = std::unique_ptr<Firebird::IXpbBuilder, FbDisposer>;

// The DPB: every string in UTF-8 (isc_dpb_utf8_filename).
XpbBuilder databaseParameters(FbStatus &status, const FbConnectionParams &params, const FbCreateOptions *create)
{
    return status.run([&](auto *s) {
        XpbBuilder dpb(FbEngine::util()->getXpbBuilder(s, Firebird::IXpbBuilder::DPB, nullptr, 0));
        dpb->insertTag(s, isc_dpb_utf8_filename);
        dpb->insertString(s, isc_dpb_user_name, params.user.toUtf8().constData());
        if (!params.password.isEmpty())
            dpb->insertString(s, isc_dpb_password, params.password.toUtf8().constData());
        dpb->insertString(s, isc_dpb_lc_ctype, params.charset.toUtf8().constData());
        // For a new file the create options alone decide forced writes; the value in params is
        // left aside.
        if (params.forcedWrites && !create)
            dpb->insertInt(s, isc_dpb_force_write, *params.forcedWrites ? 1 : 0);
        if (create) {
            dpb->insertInt(s, isc_dpb_page_size, create->pageSize);
            dpb->insertString(s, isc_dpb_set_db_charset, create->charset.toUtf8().constData());
            dpb->insertInt(s, isc_dpb_sql_dialect, create->dialect);
            if (create->forcedWrites)
                dpb->insertInt(s, isc_dpb_force_write, *create->forcedWrites ? 1 : 0);
            if (create->sweepInterval)
                dpb->insertInt(s, isc_dpb_sweep_interval, *create->sweepInterval);
            // The engine's switch is the reverse of ours: it is sent only to turn the reserve off.
            if (!create->reserveSpace)
                dpb->insertInt(s, isc_dpb_no_reserve, 1);
        }
        return dpb;
    });
}

bool isUtf8Charset(const QString &charset)
{
    return charset.compare(u"UTF8", Qt::CaseInsensitive) == 0
        || charset.compare(u"UNICODE_FSS", Qt::CaseInsensitive) == 0;
}

} // namespace

FbAttachment::FbAttachment()
    : m_defaultTransaction(std::make_unique<FbTransaction>(*this))
{
}

FbAttachment::~FbAttachment()
{
    // No exception may leave a destructor. When detach() throws, the handle is still set and is
    // released instead.
    try {
        detach();
    } catch (const FbError &) {
        // A failed detach while being destroyed: let the engine clean up.
        m_handle->release();
    }
    // Destroyed before the check, so that only transactions made by others can trip it.
    m_defaultTransaction.reset();
    Q_ASSERT_X(m_transactions.empty(), "FbAttachment", "a transaction outlives its attachment");
}

void FbAttachment::attach(const FbConnectionParams &params)
{
    open(params, nullptr);
}

void FbAttachment::create(const FbConnectionParams &params, const FbCreateOptions &options)
{
    open(params, &options);
}

void FbAttachment::open(const FbConnectionParams &params, const FbCreateOptions *createOptions)
{
    // An attachment holds one handle at most. If this detach is refused, the error leaves here and
    // the old connection stays.
    detach();
    FbStatus status;
    const XpbBuilder dpb = databaseParameters(status, params, createOptions);
    const QByteArray path = params.database.toUtf8();
    const std::unique_ptr<Firebird::IProvider, FbReleaser> provider(FbEngine::master()->getDispatcher());
    m_handle = status.run([&](auto *s) {
        const unsigned length = dpb->getBufferLength(s);
        const unsigned char *buffer = dpb->getBuffer(s);
        return createOptions ? provider->createDatabase(s, path.constData(), length, buffer)
                             : provider->attachDatabase(s, path.constData(), length, buffer);
    });
    // Set only after the engine has accepted the connection, so a failed opening leaves the former
    // values.
    m_params = params;
    m_utf8 = isUtf8Charset(params.charset);
}

void FbAttachment::detach()
{
    close(false);
}

void FbAttachment::takeOver(FbAttachment &other)
{
    // Without this test, taking over itself would detach the very connection it is meant to keep.
    if (&other == this)
        return;
    detach();
    // These transactions were started on the handle that is about to move, so they must end while
    // other still has it.
    other.rollbackActiveTransactions();
    m_handle = std::exchange(other.m_handle, nullptr);
    m_params = other.m_params;
    m_utf8 = other.m_utf8;
}

void FbAttachment::drop()
{
    close(true);
}

void FbAttachment::close(bool dropDatabase)
{
    if (!m_handle)
        return;
    // Comes before the call on the handle; if a rollback throws, the handle is still in place and
    // the attachment stays open.
    rollbackActiveTransactions();
    FbStatus status;
    try {
        status.run([&](auto *s) { // both release the handle on success
            if (dropDatabase)
                m_handle->dropDatabase(s);
            else
                m_handle->detach(s);
        });
    } catch (const FbError &error) {
        // A refusal keeps the handle so that the caller can try again, while a lost connection is
        // given up. For detach() that counts as done, but drop() still raises the error because
        // the file was not deleted.
        if (!connectionLost(error))
            throw; // refused: still attached
        // Nothing left to close: forget the connection. A file to drop stays.
        std::exchange(m_handle, nullptr)->release();
        if (dropDatabase)
            throw;
        return;
    }
    // The engine call has already released the handle; calling release() here would do it a second
    // time.
    m_handle = nullptr;
}

void FbAttachment::rollbackActiveTransactions()
{
    // rollback() must not add or remove entries of m_transactions, as that would invalidate this
    // loop's iterators.
    for (FbTransaction *transaction : m_transactions)
        transaction->rollback();
}

QByteArray FbAttachment::encodeSql(const QString &sql) const
{
    return m_utf8 ? sql.toUtf8() : Windows1252::encode(sql, QStringLiteral("O comando SQL"));
}

QString FbAttachment::decodeText(const char *text) const
{
    return m_utf8 ? QString::fromUtf8(text) : Windows1252::decode(QByteArrayView(text, qstrlen(text)));
}

void FbAttachment::registerTransaction(FbTransaction *transaction)
{
    m_transactions.push_back(transaction);
}

void FbAttachment::unregisterTransaction(FbTransaction *transaction)
{
    // A pointer that is not in the list changes nothing.
    m_transactions.erase(std::remove(m_transactions.begin(), m_transactions.end(), transaction), m_transactions.end());
}

void FbAttachment::requireAttached() const
{
    if (!m_handle)
        throw Exception(QStringLiteral("Não há conexão com o banco de dados."));
}

bool FbAttachment::forcedWrites()
{
    // The database's own information: no monitoring snapshot to take.
    requireAttached();
    const unsigned char items[] = { isc_info_forced_writes, isc_info_end };
    unsigned char buffer[16] = {};
    FbStatus status;
    status.run([&](auto *s) { m_handle->getInfo(s, sizeof items, items, sizeof buffer, buffer); });
    // The answer is the item code, a two-byte length with the low byte first, then the value: the
    // code followed by 1, 0, 1 means length 1 and value 1, so true. An answer that starts with
    // another code counts as off.
    if (buffer[0] != isc_info_forced_writes)
        return false;
    const auto length = short(FbEngine::portableInteger(buffer + 1, 2));
    // Three of the 16 bytes hold the code and the length, so a value longer than 13 could not lie
    // within the buffer.
    return length > 0 && length <= short(sizeof buffer - 3) && FbEngine::portableInteger(buffer + 3, length) == 1;
}

void FbAttachment::setForcedWrites(bool on)
{
    // The setting travels as an attach parameter, so it takes a new attachment to apply it. The
    // change is made to a copy, and m_params stays as it was.
    FbConnectionParams params = m_params;
    params.forcedWrites = on;
    FbAttachment switching;
    switching.attach(params);
    // Detached explicitly so that a failure reaches the caller; the destructor would swallow it.
    switching.detach();
    // Pages written while they were off may still sit in the page cache.
    QFile file(m_params.database);
    if (on && file.open(QIODevice::ReadOnly))
        ::fsync(file.handle());
}
