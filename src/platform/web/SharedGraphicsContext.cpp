#include "platform/web/SharedGraphicsContext.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QThread>

#include <memory>

#include "platform/log/LogPrint.h"

QT_BEGIN_NAMESPACE
// Qt Gui's own setter, which QApplication uses when it makes the context at start.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace {
QOpenGLContext *g_context = nullptr;
bool g_failed = false; // asked once: a driver that cannot make a context will not later

QtMessageHandler g_forward = nullptr;

// Qt warns that the attribute belongs before the application object; here it is set after on
// purpose, together with the context Qt would have made then.
void withoutLateAttributeWarning(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (type == QtWarningMsg && message.contains(QLatin1String("AA_ShareOpenGLContexts")))
        return;
    if (g_forward)
        g_forward(type, context, message);
}

void dropContext() {
    if (QOpenGLContext::globalShareContext() == g_context)
        qt_gl_set_global_share_context(nullptr);
    delete g_context;
    g_context = nullptr;
}
} // namespace

bool SharedGraphicsContext::ensure() {
    if (QOpenGLContext *existing = QOpenGLContext::globalShareContext())
        return existing->isValid();
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || app->thread() != QThread::currentThread() || g_failed)
        return false;
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(QSurfaceFormat::defaultFormat());
    if (!context->create()) {
        g_failed = true;
        logPrint(QStringLiteral("web: no GL context can be made here, pages are drawn without GL"));
        return false;
    }
    g_context = context.release();
    qt_gl_set_global_share_context(g_context);
    // Widgets that draw with GL (the engine's view) share with it from now on, and keep their
    // scene when moved to another window.
    g_forward = qInstallMessageHandler(withoutLateAttributeWarning);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qInstallMessageHandler(g_forward);
    qAddPostRoutine(dropContext);
    return true;
}
