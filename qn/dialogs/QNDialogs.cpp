/*
 * Asks for a folder through one replaceable function, so the component's Execute runs the same way
 * whether the real dialog or a scoped substitute answers.
 */
#include "qn/dialogs/QNDialogs.h"

#include <QApplication>
#include <QFileDialog>

namespace {

std::optional<QString> showFolderDialog(const QString &caption)
{
    QWidget *owner = QApplication::activeWindow();
    QFileDialog dialog(owner, caption);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setWindowModality(Qt::ApplicationModal); // the other windows wait
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

QNDialogs::FolderRunner &runner()
{
    // Built on first use, so a guard created during static initialisation still finds the default
    // runner in place.
    static QNDialogs::FolderRunner current = showFolderDialog;
    return current;
}

} // namespace

TQNComponent::TQNComponent(QObject *owner)
    : QObject(owner)
{
}

bool TQNBrowseFolderDialog::Execute()
{
    const std::optional<QString> chosen = runner()(m_caption);
    if (!chosen)
        return false;
    m_folderName = *chosen;
    return true;
}

// Each guard keeps the runner it displaced, so nested guards must be destroyed in reverse order of
// creation.
QNDialogs::ScopedFolderRunner::ScopedFolderRunner(FolderRunner replacement)
    : m_previous(std::exchange(runner(), std::move(replacement)))
{
}

QNDialogs::ScopedFolderRunner::~ScopedFolderRunner()
{
    runner() = std::move(m_previous);
}
