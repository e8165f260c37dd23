#pragma once

#include <QString>

// Where the programs keep their files. TAVIMOR_HOME, when set, replaces both
// folders (tests and side-by-side installations use it).
namespace QNEnvironment {

inline constexpr const char *HomeVariable = "TAVIMOR_HOME";

// The client's folder: the executable's folder; INI files, log.txt,
// versaoEmUso.txt, BANCODADOS/ and firebird.conf live here. Ends with '/'.
QString ProgramFolder();

// The installation folder the updater works in. Ends with '/'.
QString InstallFolder();

} // namespace QNEnvironment
