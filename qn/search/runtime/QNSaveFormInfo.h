#pragma once

#include <QFlags>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>

class TIniFile;
class QWidget;

// Remembers the position, size and window state of the form that owns it, in
// an INI file of the program's folder, per screen resolution: the keys are
// SavedName + "1024x768" + Top/Left/Width/Height/State. It restores them once
// the form has been built (when AutoLoad, on the form's first showing) and
// saves them when the form asks (SaveWithRequest, as it closes).
//
// A minimised state is restored as normal, and a placement that would leave
// the form off every screen is brought back onto the primary one.
class TQNSaveFormInfo : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool AutoLoad READ autoLoad WRITE setAutoLoad)
    Q_PROPERTY(QString IniFile READ iniFile WRITE setIniFile)
    Q_PROPERTY(QString Section READ section WRITE setSection)
    Q_PROPERTY(QString SavedName READ savedName WRITE setSavedName)
    Q_PROPERTY(bool CenterForm READ centerForm WRITE setCenterForm)
    Q_PROPERTY(TSaveArgs SavedArgs READ savedArgs WRITE setSavedArgs)

public:
    enum TSaveArg { saState = 0x1, saPosition = 0x2, saSize = 0x4 };
    Q_DECLARE_FLAGS(TSaveArgs, TSaveArg)
    Q_FLAG(TSaveArgs)

    // AExecute starts as true; a handler may veto by setting it false.
    using RequestHandler = std::function<void(TQNSaveFormInfo *sender, bool &execute)>;
    using NotifyHandler = std::function<void(TQNSaveFormInfo *sender)>;

    // The owner must be a window ("TQNSaveFormInfo: owner is not a TForm").
    explicit TQNSaveFormInfo(QWidget *owner);

    bool autoLoad() const { return m_autoLoad; }
    void setAutoLoad(bool autoLoad) { m_autoLoad = autoLoad; }
    TSaveArgs savedArgs() const { return m_savedArgs; }
    void setSavedArgs(TSaveArgs args) { m_savedArgs = args; }
    const QString &iniFile() const { return m_iniFile; }
    void setIniFile(const QString &fileName) { m_iniFile = fileName; }
    const QString &section() const { return m_section; }
    void setSection(const QString &section) { m_section = section; }
    const QString &savedName() const { return m_savedName; }
    void setSavedName(const QString &name);
    bool centerForm() const { return m_centerForm; }
    void setCenterForm(bool center) { m_centerForm = center; }

    void setOnSaveRequest(RequestHandler handler) { m_onSaveRequest = std::move(handler); }
    void setOnLoadRequest(RequestHandler handler) { m_onLoadRequest = std::move(handler); }
    void setOnBeforeLoad(NotifyHandler handler) { m_onBeforeLoad = std::move(handler); }
    void setOnAfterLoad(NotifyHandler handler) { m_onAfterLoad = std::move(handler); }

    void LoadWithRequest();
    void SaveWithRequest();

    // The restore and save themselves, on an open file or (none) on the
    // component's own.
    void IniLoad(TIniFile *ini = nullptr);
    void IniSave(TIniFile *ini = nullptr);
    void IniLoadSize(TIniFile &ini);
    void IniLoadPos(TIniFile &ini);
    void IniLoadState(TIniFile &ini);
    void IniSavePos(TIniFile &ini);
    void IniSaveSize(TIniFile &ini);
    void IniSaveState(TIniFile &ini);
    void RefreshPrefix();

    // The full path of the INI file: the program's folder + IniFile.
    QString iniFilePath() const;
    const QString &prefix() const { return m_prefix; }

    // The resolution the keys are taken for; an empty size (the default)
    // means the primary screen's. Tests set it.
    static void setScreenSize(QSize size);
    static QSize screenSize();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    template<typename Work>
    void withFile(TIniFile *ini, Work work);
    QString key(const char *suffix) const { return m_prefix + QLatin1String(suffix); }

    QPointer<QWidget> m_form;
    bool m_autoLoad = true;
    bool m_loaded = false;
    TSaveArgs m_savedArgs = TSaveArgs(saState | saPosition | saSize);
    QString m_iniFile = QStringLiteral("Settings.ini");
    QString m_section = QStringLiteral("Dialog_Positions");
    QString m_savedName;
    bool m_centerForm = false;
    QString m_prefix;
    RequestHandler m_onSaveRequest;
    RequestHandler m_onLoadRequest;
    NotifyHandler m_onBeforeLoad;
    NotifyHandler m_onAfterLoad;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TQNSaveFormInfo::TSaveArgs)
