/*
 * Stores a window's geometry and state in an INI file and puts them back. Loading starts from the
 * window's first Show event, caught by an event filter, or from a direct call, while saving runs
 * only when requested. Both go through withFile, which picks the file, and rebuild the key prefix
 * first, so that the keys match the screen size of that moment. The request handlers can veto the
 * two WithRequest methods but not IniLoad and IniSave themselves.
 */
#include "qn/search/runtime/QNSaveFormInfo.h"

#include "platform/Exception.h"
#include "platform/core/IniFile.h"
#include "qn/utils/QNEnvironment.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

QSize g_screenSize;

enum StoredState { StateNormal = 0, StateMinimized = 1, StateMaximized = 2 };

int storedState(Qt::WindowStates states)
{
    // Maximised is tested first, so a window that is both maximised and minimised is stored as
    // maximised.
    if (states & Qt::WindowMaximized)
        return StateMaximized;
    if (states & Qt::WindowMinimized)
        return StateMinimized;
    return StateNormal;
}

// True when some part of the rectangle is on a screen.
bool onSomeScreen(const QRect &rect)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    // Without a screen there is nowhere to move the form, and answering true keeps IniLoad from
    // using a null primary screen.
    if (screens.isEmpty())
        return true;
    for (const QScreen *screen : screens) {
        if (screen->availableGeometry().intersects(rect))
            return true;
    }
    return false;
}

} // namespace

TQNSaveFormInfo::TQNSaveFormInfo(QWidget *owner)
    : QObject(owner)
    , m_form(owner)
{
    if (!owner || !owner->isWindow())
        throw Exception(QStringLiteral("TQNSaveFormInfo: owner is not a TForm"));
    // The owner's object name is only a starting value: a later rename of the owner does not reach
    // the keys, setSavedName does.
    m_savedName = owner->objectName();
    RefreshPrefix();
    owner->installEventFilter(this);
}

void TQNSaveFormInfo::setSavedName(const QString &name)
{
    m_savedName = name;
    RefreshPrefix();
}

void TQNSaveFormInfo::setScreenSize(QSize size)
{
    g_screenSize = size;
}

QSize TQNSaveFormInfo::screenSize()
{
    if (!g_screenSize.isEmpty())
        return g_screenSize;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->size();
    return {};
}

// A saved name of "Form" on a 1920x1080 screen gives "Form1920x1080", and key("Width") then gives
// "Form1920x1080Width". Each resolution thus has its own set of entries.
void TQNSaveFormInfo::RefreshPrefix()
{
    const QSize screen = screenSize();
    m_prefix = m_savedName + QString::number(screen.width()) + u'x' + QString::number(screen.height());
}

QString TQNSaveFormInfo::iniFilePath() const
{
    return QNEnvironment::ProgramFolder() + m_iniFile;
}

bool TQNSaveFormInfo::eventFilter(QObject *watched, QEvent *event)
{
    // The form has been built and is about to be shown: restore once.
    if (watched == m_form && event->type() == QEvent::Show && !m_loaded) {
        // Set before loading, so a Show event that arrives during the load does not start another.
        // It is set even when AutoLoad is off, and the event itself still goes on to the form.
        m_loaded = true;
        if (m_autoLoad)
            LoadWithRequest();
    }
    return QObject::eventFilter(watched, event);
}

void TQNSaveFormInfo::LoadWithRequest()
{
    bool execute = true;
    if (m_onLoadRequest)
        m_onLoadRequest(this, execute);
    if (execute)
        IniLoad();
}

void TQNSaveFormInfo::SaveWithRequest()
{
    bool execute = true;
    if (m_onSaveRequest)
        m_onSaveRequest(this, execute);
    if (execute)
        IniSave();
}

template<typename Work>
void TQNSaveFormInfo::withFile(TIniFile *ini, Work work)
{
    if (ini) {
        work(*ini);
        return;
    }
    const QString path = iniFilePath();
    // The folder may not exist yet, so it is created before the file is opened.
    QDir().mkpath(QFileInfo(path).absolutePath());
    TIniFile own(path);
    work(own);
}

void TQNSaveFormInfo::IniLoad(TIniFile *ini)
{
    if (!m_form)
        return;
    // A load called directly before the first showing also counts, and the Show event will not
    // load over it.
    m_loaded = true;
    if (m_onBeforeLoad)
        m_onBeforeLoad(this);
    withFile(ini, [this](TIniFile &file) {
        RefreshPrefix();
        // Size comes before position, because centring in IniLoadPos uses the form's current width
        // and height. State comes last, once the normal geometry is in place.
        if (m_savedArgs & saSize)
            IniLoadSize(file);
        if (m_savedArgs & saPosition)
            IniLoadPos(file);
        if (!onSomeScreen(m_form->geometry())) {
            const QScreen *screen = QGuiApplication::primaryScreen();
            QRect placed = m_form->geometry();
            // moveCenter keeps the size, so only the position of an unreachable form changes.
            placed.moveCenter(screen->availableGeometry().center());
            m_form->setGeometry(placed);
        }
        if (m_savedArgs & saState)
            IniLoadState(file);
    });
    if (m_onAfterLoad)
        m_onAfterLoad(this);
}

void TQNSaveFormInfo::IniSave(TIniFile *ini)
{
    if (!m_form)
        return;
    withFile(ini, [this](TIniFile &file) {
        RefreshPrefix();
        if (m_savedArgs & saPosition)
            IniSavePos(file);
        if (m_savedArgs & saSize)
            IniSaveSize(file);
        if (m_savedArgs & saState)
            IniSaveState(file);
    });
}

void TQNSaveFormInfo::IniLoadSize(TIniFile &ini)
{
    const QRect current = m_form->geometry();
    // The current size is the default, so a form with no stored entry keeps the size it was built
    // with.
    const int width = ini.ReadInteger(m_section, key("Width"), current.width());
    const int height = ini.ReadInteger(m_section, key("Height"), current.height());
    m_form->setGeometry(current.x(), current.y(), width, height);
}

void TQNSaveFormInfo::IniLoadPos(TIniFile &ini)
{
    const QRect current = m_form->geometry();
    int left = current.x();
    int top = current.y();
    if (m_centerForm) {
        const QSize screen = screenSize();
        // The centre is only the default for the reads below; a stored position wins. On a
        // 1024x768 screen a 625x451 form gets left (1024 - 625) / 2 = 199 and top (768 - 451) / 2
        // = 158.
        left = (screen.width() - current.width()) / 2;
        top = (screen.height() - current.height()) / 2;
    }
    top = ini.ReadInteger(m_section, key("Top"), top);
    left = ini.ReadInteger(m_section, key("Left"), left);
    m_form->setGeometry(left, top, current.width(), current.height());
}

void TQNSaveFormInfo::IniLoadState(TIniFile &ini)
{
    const int state = ini.ReadInteger(m_section, key("State"), storedState(m_form->windowState()));
    // A minimised form would open out of reach: it comes back normal.
    m_form->setWindowState(state == StateMaximized ? Qt::WindowMaximized : Qt::WindowNoState);
}

void TQNSaveFormInfo::IniSavePos(TIniFile &ini)
{
    // normalGeometry() gives the placement outside the maximised state, so a form closed maximised
    // does not store the whole screen as its own placement. When it is not valid, the entries of
    // an earlier save stay.
    const QRect normal = m_form->normalGeometry();
    if (!normal.isValid())
        return;
    ini.WriteInteger(m_section, key("Left"), normal.x());
    ini.WriteInteger(m_section, key("Top"), normal.y());
}

void TQNSaveFormInfo::IniSaveSize(TIniFile &ini)
{
    const QRect normal = m_form->normalGeometry();
    if (!normal.isValid())
        return;
    ini.WriteInteger(m_section, key("Width"), normal.width());
    ini.WriteInteger(m_section, key("Height"), normal.height());
}

void TQNSaveFormInfo::IniSaveState(TIniFile &ini)
{
    ini.WriteInteger(m_section, key("State"), storedState(m_form->windowState()));
}
