#pragma once

#include "platform/Exception.h"
#include "qn/controls/edits/QNComboEdit.h"

#include <QFlags>
#include <QStringList>

#include <functional>
#include <memory>

class QFileDialog;

// A file name the edit cannot take.
class EComboEditError : public Exception
{
public:
    using Exception::Exception;
};

// OnBeforeDialog / OnAfterDialog: may change the name or cancel (action false).
using TExecOpenDialogEvent = std::function<void(QObject *sender, QString &name, bool &action)>;

// The base of the file edits: the dialog events and files dropped from the
// desktop (with AcceptFiles).
class TQNFileDirEdit : public TQNCustomComboEdit
{
    Q_OBJECT
    Q_PROPERTY(bool AcceptFiles READ acceptFiles WRITE setAcceptFiles)

public:
    explicit TQNFileDirEdit(QWidget *parent = nullptr);

    bool acceptFiles() const { return m_acceptFiles; }
    void setAcceptFiles(bool accept);
    const TNotifyEvent &onDropFiles() const { return m_onDropFiles; }
    void setOnDropFiles(TNotifyEvent handler) { m_onDropFiles = std::move(handler); }
    void setOnBeforeDialog(TExecOpenDialogEvent handler) { m_onBeforeDialog = std::move(handler); }
    void setOnAfterDialog(TExecOpenDialogEvent handler) { m_onAfterDialog = std::move(handler); }

    // The name of the file as the file system lists it; empty when there is none.
    QString LongName() const { return GetLongName(); }
    QString ShortName() const { return GetShortName(); }

protected:
    virtual QString GetLongName() const = 0;
    virtual QString GetShortName() const = 0;
    // Takes one dropped or chosen file.
    virtual void ReceptFileDir(const QString &name) = 0;
    virtual void ClearFileList() { }
    void DoBeforeDialog(QString &name, bool &action);
    void DoAfterDialog(QString &name, bool &action);

    QImage GetDefaultBitmap() const override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

    // Several dropped or chosen files are collected.
    bool m_multipleDirs = false;

private:
    bool m_acceptFiles = false;
    TNotifyEvent m_onDropFiles;
    TExecOpenDialogEvent m_onBeforeDialog;
    TExecOpenDialogEvent m_onAfterDialog;
};

// Registered, so that component text names the values; the names stay
// usable unqualified.
namespace QNFileEditTypes {
Q_NAMESPACE

enum TQNFileDialogKind { dkOpen, dkSave };
Q_ENUM_NS(TQNFileDialogKind)

enum TOpenOption {
    ofHideReadOnly = 0x1,
    ofAllowMultiSelect = 0x2,
    ofFileMustExist = 0x4,
    ofOverwritePrompt = 0x8,
};

Q_DECLARE_FLAGS(TOpenOptions, TOpenOption)
Q_FLAG_NS(TOpenOptions)

} // namespace QNFileEditTypes

Q_DECLARE_OPERATORS_FOR_FLAGS(QNFileEditTypes::TOpenOptions)
using QNFileEditTypes::TOpenOption;
using QNFileEditTypes::TOpenOptions;
using QNFileEditTypes::TQNFileDialogKind;
using enum QNFileEditTypes::TQNFileDialogKind;
using enum QNFileEditTypes::TOpenOption;

// The edit for a file name: the button opens the open (or save) file dialog in
// the folder of the name already typed and writes the chosen name back. The
// dialog runs through a replaceable runner, so tests can answer it.
class TQNFilenameEdit : public TQNFileDirEdit
{
    Q_OBJECT
    Q_PROPERTY(QString FileName READ FileName WRITE setFileName)
    Q_PROPERTY(QString DefaultExt READ defaultExt WRITE setDefaultExt)
    Q_PROPERTY(QString Filter READ filter WRITE setFilter)
    Q_PROPERTY(int FilterIndex READ filterIndex WRITE setFilterIndex)
    Q_PROPERTY(QString InitialDir READ initialDir WRITE setInitialDir)
    Q_PROPERTY(QStringList HistoryList READ historyList WRITE setHistoryList)
    Q_PROPERTY(QString DialogTitle READ dialogTitle WRITE setDialogTitle)
    Q_PROPERTY(QNFileEditTypes::TQNFileDialogKind DialogKind READ dialogKind WRITE setDialogKind)
    Q_PROPERTY(QNFileEditTypes::TOpenOptions DialogOptions READ dialogOptions WRITE setDialogOptions)

public:
    explicit TQNFilenameEdit(QWidget *parent = nullptr);
    ~TQNFilenameEdit() override;

    // The program part of the text: the text when such a file exists, else its
    // first blank-separated word, without quotes.
    QString FileName() const;
    // Quoted when it holds a blank; raises EComboEditError "Invalid file name - %s"
    // for a name with < > " [ ] |.
    void setFileName(const QString &name);

    QFileDialog &Dialog() const { return *m_dialog; }
    const QStringList &DialogFiles() const { return m_dialogFiles; }
    TQNFileDialogKind dialogKind() const { return m_dialogKind; }
    void setDialogKind(TQNFileDialogKind kind);
    QString defaultExt() const;
    void setDefaultExt(const QString &extension);
    // In the platform's form: "Icones|*.ico|Todos|*.*".
    const QString &filter() const { return m_filter; }
    void setFilter(const QString &filter);
    int filterIndex() const { return m_filterIndex; } // from 1
    void setFilterIndex(int index);
    QString initialDir() const;
    void setInitialDir(const QString &folder);
    QStringList historyList() const;
    void setHistoryList(const QStringList &history);
    TOpenOptions dialogOptions() const { return m_options; }
    void setDialogOptions(TOpenOptions options);
    QString dialogTitle() const;
    void setDialogTitle(const QString &title);

protected:
    void ButtonClick() override;
    QString GetLongName() const override;
    QString GetShortName() const override;
    void ReceptFileDir(const QString &name) override;
    void ClearFileList() override;

private:
    void applyFileMode();

    std::unique_ptr<QFileDialog> m_dialog;
    TQNFileDialogKind m_dialogKind = dkOpen;
    QString m_filter;
    int m_filterIndex = 1;
    TOpenOptions m_options = ofHideReadOnly;
    QStringList m_dialogFiles;
};

namespace QNFileEdit {

// Qt name filters of a filter in the platform's form ("Icones (*.ico)").
QStringList NameFilters(const QString &filter);

// Runs the file dialog; answers whether a file was chosen.
using DialogRunner = std::function<bool(QFileDialog &dialog)>;

// Answers the file dialogs of the edits with the runner for the lifetime of
// the object (tests); nests.
class ScopedDialogRunner
{
public:
    explicit ScopedDialogRunner(DialogRunner runner);
    ~ScopedDialogRunner();
    ScopedDialogRunner(const ScopedDialogRunner &) = delete;
    ScopedDialogRunner &operator=(const ScopedDialogRunner &) = delete;

private:
    DialogRunner m_previous;
};

} // namespace QNFileEdit
