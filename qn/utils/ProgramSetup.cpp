#include "qn/utils/ProgramSetup.h"

#include "qn/messagebox/QNMessageDlg.h"
#include "qn/utils/QNIconUtils.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

// Windows families the forms name that no installed font stands in for by
// metrics: drawn with Arial's metric twin rather than fontconfig's wide
// default sans, so captions keep their widths.
void substituteWindowsFonts()
{
    for (const QString &windows : { u"Tahoma"_s, u"MS Sans Serif"_s, u"Microsoft Sans Serif"_s, u"Segoe UI"_s })
        QFont::insertSubstitutions(windows, { u"Liberation Sans"_s, u"Arimo"_s });
}

} // namespace

QString ProgramSetup::QtTranslationsFile()
{
    return QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).filePath(u"qtbase_pt_BR.qm"_s);
}

bool ProgramSetup::LoadQtTranslations(const QString &file)
{
    // Lives with the application: QCoreApplication keeps only a pointer.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(file)) {
        delete translator;
        qWarning().noquote() << u"Textos do Qt em português não encontrados (%1): instale qt6-translations-l10n; "
                                "os diálogos do Qt ficam em inglês."_s.arg(file);
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

void ProgramSetup::Apply()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    LoadQtTranslations();
    substituteWindowsFonts();
    QNIconUtils::UseProgramIcons();
    QNMessageDlg::InstallMessageBox();
}
