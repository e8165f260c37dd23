#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Common base of the library's dialog components.
class TQNComponent : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString About READ about WRITE setAbout)
public:
    explicit TQNComponent(QObject *owner = nullptr);

    QString about() const { return m_about; }
    void setAbout(const QString &) { } // fixed text

private:
    QString m_about = QStringLiteral("QNDialogs 2.0");
};

// Asks for a folder of the file system.
class TQNBrowseFolderDialog : public TQNComponent
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(QString FolderName READ folderName)
public:
    using TQNComponent::TQNComponent;

    // The instruction shown in the dialog.
    const QString &caption() const { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }
    QString folderName() const { return m_folderName; }

    // True when a folder was chosen; FolderName then holds its path (the root
    // "/" ends with a separator, any other folder does not). Cancel keeps the
    // previous FolderName.
    bool Execute();

private:
    QString m_caption;
    QString m_folderName;
};

namespace QNDialogs {

// Shows the folder dialog with the caption; answers the folder or none.
using FolderRunner = std::function<std::optional<QString>(const QString &caption)>;

// Answers the folder dialogs with the runner for the lifetime of the object
// (tests); nests.
class ScopedFolderRunner
{
public:
    explicit ScopedFolderRunner(FolderRunner runner);
    ~ScopedFolderRunner();
    ScopedFolderRunner(const ScopedFolderRunner &) = delete;
    ScopedFolderRunner &operator=(const ScopedFolderRunner &) = delete;

private:
    FolderRunner m_previous;
};

} // namespace QNDialogs
