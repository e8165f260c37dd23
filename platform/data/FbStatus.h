#pragma once

// Internal to the Firebird layer: the engine's interfaces and a status that
// turns the engine's errors into FbError.

#include "platform/data/FbEngine.h"
#include "platform/data/FbError.h"

#include <firebird/Interface.h>

#include <utility>

class FbStatus
{
public:
    FbStatus()
        : m_status(FbEngine::master()->getStatus())
        , m_wrapper(m_status)
    {
    }
    ~FbStatus() { m_status->dispose(); }
    FbStatus(const FbStatus &) = delete;
    FbStatus &operator=(const FbStatus &) = delete;

    // Runs call(wrapper) and raises FbError, naming statement, when the
    // engine reports an error.
    template<typename Call>
    decltype(auto) run(const QString &statement, Call &&call)
    {
        try {
            return std::forward<Call>(call)(&m_wrapper);
        } catch (const Firebird::FbException &error) {
            throw FbError::fromStatus(*error.getStatus(), statement);
        }
    }
    template<typename Call>
    decltype(auto) run(Call &&call)
    {
        return run(QString(), std::forward<Call>(call));
    }

private:
    Firebird::IStatus *m_status;
    Firebird::ThrowStatusWrapper m_wrapper;
};

// Whether the engine reports the connection itself gone (shut down, killed,
// lost on the network): its handles then only wait to be released.
inline bool connectionLost(const FbError &error)
{
    return error.codes().contains(isc_att_shutdown) || error.codes().contains(isc_shutdown)
        || error.codes().contains(isc_lost_db_connection) || error.codes().contains(isc_network_error)
        || error.codes().contains(isc_net_read_err) || error.codes().contains(isc_net_write_err)
        || error.codes().contains(isc_bad_db_handle);
}

// The engine's texts are ASCII with, at times, a file path (UTF-8 on Linux)
// or a value in the connection character set (ISO8859_1) in them.
QString decodeEngineText(QByteArrayView text);

// Releases a reference-counted interface of the engine.
struct FbReleaser
{
    void operator()(Firebird::IReferenceCounted *object) const { object->release(); }
};
// Disposes an IXpbBuilder or other disposable interface.
struct FbDisposer
{
    void operator()(Firebird::IDisposable *object) const { object->dispose(); }
};
