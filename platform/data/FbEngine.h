#pragma once

#include <QString>

#include <cstdint>

namespace Firebird {
class IMaster;
class IUtil;
} // namespace Firebird

// The embedded Firebird 3 engine, loaded into this process by libfbclient,
// which is opened at the first use of the engine (the program starts without
// it): databases are opened by file path and no server process is involved.
// The engine reads Debian's configuration (firebird.conf of the installed
// package); only its lock and temporary files are moved.
namespace FbEngine {

// Prepares the engine's environment once per process, before the first use of
// the master interface: FIREBIRD_TMP and FIREBIRD_LOCK, when unset, point at
// folders only the user can enter, created when missing: "firebird-<uid>"
// under the temporary folder, and "firebird" under $XDG_RUNTIME_DIR (or
// "firebird-<uid>/lock" without one). TZ, when unset, names the zone
// /etc/localtime links to, so that local-time conversions stop checking that
// file each time. The ICU aliases built beside the program (or in the build
// tree) are loaded, so that the engine finds ICU at its first try.
// Called by every entry point of the layer; safe to call again.
void initialize();

// The installed engine's folder (plugins, international module, messages):
// "firebird/3.0" beside the client library the program opens.
QString systemRoot();

// Makes folder the engine's own root, whose firebird.conf, plugins.conf and
// intl/fbintl.conf it reads (every other folder of the engine is then taken
// from that root too, so those files name the system's modules by full
// path). Does nothing when FIREBIRD is already set; false when the engine
// has already started, as it reads its root once.
bool useRoot(const QString &folder);

// The engine's interfaces. Raise Exception when the client library cannot
// be opened.
Firebird::IMaster *master();
Firebird::IUtil *util();

// The client library's isc_portable_integer and isc_sqlcode.
qint64 portableInteger(const unsigned char *bytes, short length);
int sqlCode(const intptr_t *status);

} // namespace FbEngine
