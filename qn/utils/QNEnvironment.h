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

// Why the programs' folder cannot be used, in the words to show; empty when
// it can. TAVIMOR_HOME naming a folder that does not exist is refused here,
// before anything is written there.
QString HomeProblem();

} // namespace QNEnvironment
