#pragma once

#include <QString>

// The start-up set-up every program of the system shares (the client, the
// updater and the demos), so that each window looks and reads the same:
// the program's icons and style, the fonts the forms name, Brazilian
// Portuguese as the default locale, Qt's own texts (file, colour and font
// dialogs, standard buttons) in Portuguese, and the program's message box as
// the one that answers the message service. Called once, right after the
// application object is made.
namespace ProgramSetup {

void Apply();

// The file of Qt's own Brazilian Portuguese texts, from the translations
// installed with Qt (Debian's qt6-translations-l10n).
QString QtTranslationsFile();

// Installs Qt's own Portuguese texts from `file`; false, with a warning in
// the log, when it is missing or unreadable: the dialogs then stay in English.
bool LoadQtTranslations(const QString &file = QtTranslationsFile());

} // namespace ProgramSetup
