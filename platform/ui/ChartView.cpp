/*
 * Loads the chart plugin at run time and wraps the widget it draws in. ChartModule::load tries the
 * folders in order and yields either a drawer or a failure text; ChartView then shows the drawer's
 * view or that text in a label. Without a view, drawing and rendering are skipped.
 */
#include "platform/ui/ChartView.h"

#include "platform/core/RuntimeLibrary.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPluginLoader>
#include <QVBoxLayout>

QString ChartModule::fileName()
{
    return QStringLiteral("libtavimor_graficos.so");
}

ChartModule ChartModule::load(const QStringList &folders)
{
    ChartModule module;
    // Holds the last problem met, for the log only; the user gets the general text in failure.
    QString reason = QStringLiteral("not found in ") + folders.join(QStringLiteral(", "));
    for (const QString &folder : folders) {
        const QString path = QDir(folder).filePath(fileName());
        if (!QFileInfo::exists(path))
            continue;
        // Has to come before the loader, since loading a library already runs its initialisers.
        if (!isOwnedAndClosed(QFile::encodeName(folder)) || !isOwnedAndClosed(QFile::encodeName(path))) {
            reason = path + QStringLiteral(": others can change it");
            continue;
        }
        // Never unloaded: its widgets live as long as their screens.
        QPluginLoader loader(path);
        // Null when the library cannot be loaded; the cast then gives null too, and the loader's
        // own error becomes the reason.
        QObject *instance = loader.instance();
        if (auto *drawer = qobject_cast<ChartDrawer *>(instance)) {
            module.drawer = drawer;
            return module;
        }
        reason = instance ? path + QStringLiteral(": not a chart module of this version") : loader.errorString();
        if (instance)
            loader.unload();
    }
    qWarning().noquote() << reason;
    module.failure = QStringLiteral("Não foi possível carregar os gráficos (%1).").arg(fileName());
    return module;
}

const ChartModule &ChartModule::instance()
{
    // Loaded on the first call and kept for the whole run, a failure included. The application
    // object must exist by then, as applicationDirPath() depends on it.
    static const ChartModule module = [] {
        QStringList folders{ QCoreApplication::applicationDirPath() };
#ifdef TAVIMOR_CHART_MODULE_DIR
        folders.append(QStringLiteral(TAVIMOR_CHART_MODULE_DIR));
#endif
        return load(folders);
    }();
    return module;
}

ChartView::ChartView(QWidget *parent, const ChartModule &module)
    : QWidget(parent)
    , m_module(module)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_module.drawer) {
        m_view = m_module.drawer->createView(this);
        layout->addWidget(m_view);
        return;
    }
    auto *message = new QLabel(m_module.failure, this);
    message->setObjectName(QStringLiteral("ChartFailure"));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    layout->addWidget(message);
}

void ChartView::setChart(ChartSpec spec)
{
    // Kept even when there is no view to draw it.
    m_spec = std::move(spec);
    if (m_view)
        m_module.drawer->draw(m_view, m_spec);
}

void ChartView::renderChart(QPainter &painter, const QRectF &target, const QSizeF &layout)
{
    if (m_view)
        m_module.drawer->render(m_view, painter, target, layout);
}
