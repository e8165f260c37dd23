/*
 * Drives the engine's service manager to back up and restore databases. Each public call passes
 * runService a function that fills the start block with its action and file paths; runService
 * attaches, starts the service, drains its output and detaches. Reading the output is also how the
 * caller waits, so a call returns normally only once the service has ended. The engine calls share
 * one status, which turns an engine error at any step into FbError carrying the BACKUP or RESTORE
 * description.
 */
#include "platform/data/FbService.h"

#include "platform/data/FbEngine.h"
#include "platform/data/FbStatus.h"

#include <QFileInfo>

namespace {

using XpbBuilder = std::unique_ptr<Firebird::IXpbBuilder, FbDisposer>;
using Wrapper = Firebird::ThrowStatusWrapper;

XpbBuilder newBuilder(Wrapper *s, unsigned kind)
{
    return XpbBuilder(FbEngine::util()->getXpbBuilder(s, kind, nullptr, 0));
}

// Paths go out as UTF-8, matching the isc_spb_utf8_filename tag that runService puts in the attach
// block; change one and the other must follow.
void insertPath(Wrapper *s, Firebird::IXpbBuilder &spb, unsigned char tag, const QString &path)
{
    spb.insertString(s, tag, path.toUtf8().constData());
}

// Hands each line of the running service's output to onOutput; returns when
// the service has finished (an empty line).
void readOutput(Wrapper *s, Firebird::IService &service, const FbService::OutputHandler &onOutput)
{
    const unsigned char items[] = { isc_info_svc_line };
    unsigned char buffer[4096];
    for (;;) {
        service.query(s, 0, nullptr, sizeof items, items, sizeof buffer, buffer);
        if (buffer[0] != isc_info_svc_line)
            return;
        // The reply is the item byte, a two-byte length and the text: a line of 5 bytes has its
        // length at offsets 1 and 2 and its text at 3 to 7.
        const auto length = FbEngine::portableInteger(buffer + 1, 2);
        if (length == 0)
            return;
        // The length was tested before trimming, so a line of blanks arrives as an empty string
        // without ending the loop. With no handler the loop still runs, for the wait alone.
        if (onOutput)
            onOutput(decodeEngineText(QByteArrayView(buffer + 3, length)).trimmed());
    }
}

// Runs one service action (its SPB built by addAction) on the local
// engine's service manager and waits for it to end.
template<typename AddAction>
void runService(const QString &description, const FbService::OutputHandler &onOutput, AddAction &&addAction)
{
    FbStatus status;
    status.run(description, [&](Wrapper *s) {
        const XpbBuilder attach = newBuilder(s, Firebird::IXpbBuilder::SPB_ATTACH);
        attach->insertTag(s, isc_spb_utf8_filename);
        attach->insertString(s, isc_spb_user_name, "SYSDBA");
        const std::unique_ptr<Firebird::IProvider, FbReleaser> provider(FbEngine::master()->getDispatcher());
        // The pointer owns the service until detach() succeeds, so an exception from the start,
        // the reading or onOutput still releases it.
        std::unique_ptr<Firebird::IService, FbReleaser> service(
            provider->attachServiceManager(s, "service_mgr", attach->getBufferLength(s), attach->getBuffer(s)));

        const XpbBuilder start = newBuilder(s, Firebird::IXpbBuilder::SPB_START);
        addAction(s, *start);
        if (onOutput)
            start->insertTag(s, isc_spb_verbose);
        service->start(s, start->getBufferLength(s), start->getBuffer(s));
        readOutput(s, *service, onOutput);
        service->detach(s);
        service.release(); // detach() has released the engine's service
    });
}

} // namespace

void FbService::backup(const QString &database, const QString &backupFile, const OutputHandler &onOutput)
{
    runService(QStringLiteral("BACKUP %1 -> %2").arg(database, backupFile), onOutput,
               [&](Wrapper *s, Firebird::IXpbBuilder &spb) {
                   spb.insertTag(s, isc_action_svc_backup);
                   insertPath(s, spb, isc_spb_dbname, database);
                   insertPath(s, spb, isc_spb_bkp_file, backupFile);
               });
}

void FbService::restore(const QString &backupFile, const QString &database, int pageSize, const OutputHandler &onOutput)
{
    if (QFileInfo::exists(database))
        throw Exception(
            QStringLiteral("O arquivo \"%1\" já existe: a restauração não substitui um banco de dados existente.")
                .arg(database));
    runService(QStringLiteral("RESTORE %1 -> %2").arg(backupFile, database), onOutput,
               [&](Wrapper *s, Firebird::IXpbBuilder &spb) {
                   spb.insertTag(s, isc_action_svc_restore);
                   insertPath(s, spb, isc_spb_bkp_file, backupFile);
                   insertPath(s, spb, isc_spb_dbname, database);
                   spb.insertInt(s, isc_spb_options, isc_spb_res_create);
                   spb.insertInt(s, isc_spb_res_page_size, pageSize);
               });
}
