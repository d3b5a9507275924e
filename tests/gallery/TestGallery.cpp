#include <QAbstractAnimation>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLayout>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QTest>
#include <QTextStream>

#include <cstdio>

#include "Gallery.h"
#include "LayoutCheck.h"
#include "support/FakeBackend.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/ProgressHUD.h"

namespace {

// Where the grabs and their index go: $VELQO_GALLERY_DIR, else gallery/ beside the binary
// (build/gallery when run from the build folder or by CTest).
QString outputDir() {
    const QString dir = qEnvironmentVariableIsSet("VELQO_GALLERY_DIR")
                            ? qEnvironmentVariable("VELQO_GALLERY_DIR")
                            : QCoreApplication::applicationDirPath() + QStringLiteral("/gallery");
    QDir().mkpath(dir);
    return dir;
}

// The findings allowed for now: each line "window | object path | rule ; owner", where a path
// of "*" stands for any widget of that window.
struct AllowList {
    QHash<QString, QString> entries; // key -> owner

    static AllowList load() {
        AllowList list;
        QFile file(QStringLiteral(VELQO_SOURCE_DIR "/tests/gallery/allowed-findings.txt"));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return list;
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const int semi = line.indexOf(QLatin1Char(';'));
            const QString key = (semi < 0 ? line : line.left(semi)).trimmed();
            list.entries.insert(key, semi < 0 ? QString() : line.mid(semi + 1).trimmed());
        }
        return list;
    }

    // The entry that allows f, or "" when none does. Besides "window | path | rule" and
    // "window | * | rule", "design colours | TEXT on BACK | contrast" allows a colour pair the
    // design sets wherever it is drawn.
    QString allowing(const LayoutFinding &f) const {
        if (entries.contains(f.key()))
            return f.key();
        const QString anyPath = f.window + QStringLiteral(" | * | ") + f.rule;
        if (entries.contains(anyPath))
            return anyPath;
        if (f.rule == QLatin1String("contrast") && f.detail.startsWith(QLatin1String("text "))) {
            const QString pair = f.detail.mid(5).section(QLatin1Char(':'), 0, 0);
            const QString colours = QStringLiteral("design colours | %1 | contrast").arg(pair);
            if (entries.contains(colours))
                return colours;
        }
        return {};
    }
    bool allows(const LayoutFinding &f) const { return !allowing(f).isEmpty(); }
};

// A translucent window as the user sees it: over a dark desktop.
QImage onDesktop(const QImage &grab) {
    QImage shown(grab.size(), QImage::Format_RGB32);
    shown.setDevicePixelRatio(grab.devicePixelRatio());
    shown.fill(QColor(0x40, 0x40, 0x40));
    QPainter p(&shown);
    p.drawImage(QPoint(0, 0), grab);
    return shown;
}

QString fileStem(const GalleryWindow &w, int dpr) {
    return QStringLiteral("%1-%2-dpr%3").arg(w.window, w.state).arg(dpr);
}

// Whether every fade or slide in window that has an end has reached it. A grab taken in the
// middle of a fade shows colours nobody sees for more than a moment; on a busy machine a fade
// runs well past its own duration.
bool animationsEnded(QWidget *window) {
    for (QAbstractAnimation *a : window->findChildren<QAbstractAnimation *>())
        if (a->state() == QAbstractAnimation::Running && a->totalDuration() >= 0)
            return false;
    return true;
}

void closeEverything() {
    TestHelpers::hideAlertTip();
    ProgressHUD::shared().hide(false);
    ProgressHUD::shared().containerView = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() || w->parent() == nullptr)
            w->deleteLater();
    TestHelpers::drainMainQueue(30);
}

} // namespace

// Every window in its states, grabbed at device pixel ratio 1 and 2 into build/gallery with an
// index, each checked by the layout check. The scale-2 pass runs in a child process of this
// binary started with QT_SCALE_FACTOR=2 (the offscreen platform's ratio is set at start).
class TestGallery : public QObject {
    Q_OBJECT

    FakeBackend *m_backend = nullptr;

    void walk() {
        const int dpr = qRound(QGuiApplication::primaryScreen()->devicePixelRatio());
        const QString dir = outputDir();
        const AllowList allowed = AllowList::load();
        QFile index(dir + QStringLiteral("/index.md"));
        const bool first = dpr == 1;
        QVERIFY(index.open(first ? (QIODevice::WriteOnly | QIODevice::Truncate) : QIODevice::Append));
        QTextStream out(&index);
        if (first)
            out << "# Window gallery\n\n| window | state | dpr | file | findings |\n|---|---|---|---|---|\n";
        QFile findingsFile(dir + QStringLiteral("/findings-dpr%1.txt").arg(dpr));
        QVERIFY(findingsFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QTextStream findingsOut(&findingsFile);

        const QList<GalleryWindow> windows = Gallery::windows();
        QSet<QString> classes;
        QStringList failures;
        QSet<QString> usedAllowances;
        // A page may raise a modal alert while it settles (the interview page when recognition
        // cannot start): it is grabbed and checked as a window of its own, then dismissed, so
        // the walk goes on.
        const GalleryWindow *current = nullptr;
        int alertCount = 0;
        // An alert is grabbed once two looks in a row find it and its parts where they were:
        // on a busy machine its layout may still be on its way at the first looks.
        QPointer<QWidget> settling;
        QList<QRect> settlingFrames;
        QTimer modalWatch;
        modalWatch.setInterval(50);
        connect(&modalWatch, &QTimer::timeout, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !current)
                return;
            if (modal->layout())
                modal->layout()->activate();
            QList<QRect> frames{modal->geometry()};
            for (const QWidget *part : modal->findChildren<QWidget *>())
                frames.append(part->geometry());
            if (modal != settling || frames != settlingFrames) {
                settling = modal;
                settlingFrames = frames;
                return;
            }
            const QString name = QString::fromLatin1(modal->metaObject()->className());
            const QString file = QStringLiteral("%1-over-%2-%3-dpr%4.png")
                                     .arg(name, current->window, current->state)
                                     .arg(dpr);
            const QImage shot = onDesktop(modal->grab().toImage());
            shot.save(dir + QLatin1Char('/') + file);
            const QString window = name + QStringLiteral("/over ") + current->window;
            const QList<LayoutFinding> found = LayoutCheck::run(modal, window, shot);
            for (const LayoutFinding &f : found) {
                findingsOut << "dpr" << dpr << " " << f.toString() << "\n";
                if (allowed.allows(f))
                    usedAllowances.insert(allowed.allowing(f));
                else
                    failures.append(QStringLiteral("dpr%1 %2").arg(dpr).arg(f.toString()));
            }
            out << "| " << name << " | over " << current->window << " | " << dpr << " | [" << file << "](" << file
                << ") | " << found.size() << " |\n";
            ++alertCount;
            modal->close();
        });
        modalWatch.start();
        for (const GalleryWindow &w : windows) {
            current = &w;
            TestHelpers::resetUserDefaults();
            Gallery::prepare(m_backend->baseUrl());
            QWidget *root = w.open();
            QVERIFY2(root, qPrintable(w.window));
            // Pages load what they show shortly after they open.
            TestHelpers::drainMainQueue(350);
            // A window whose fade does not end is grabbed as it stands; the check then says so.
            TestHelpers::waitUntil([&] { return animationsEnded(root->window()); });
            const QImage grab = onDesktop(root->window()->grab().toImage());
            const QString file = fileStem(w, dpr) + QStringLiteral(".png");
            grab.save(dir + QLatin1Char('/') + file);
            const QList<LayoutFinding> findings = LayoutCheck::run(root, w.window + QLatin1Char('/') + w.state, grab);
            int shown = 0;
            for (const LayoutFinding &f : findings) {
                findingsOut << "dpr" << dpr << " " << f.toString() << "\n";
                if (allowed.allows(f)) {
                    usedAllowances.insert(allowed.allowing(f));
                    continue;
                }
                ++shown;
                failures.append(QStringLiteral("dpr%1 %2").arg(dpr).arg(f.toString()));
            }
            out << "| " << w.window << " | " << w.state << " | " << dpr << " | [" << file << "](" << file
                << ") | " << findings.size() << " |\n";
            classes.insert(w.window);
            closeEverything();
        }
        current = nullptr;
        std::printf("gallery: %d windows in %d states at device pixel ratio %d (and %d alerts they raised), "
                    "grabs in %s\n",
                    int(classes.size()), int(windows.size()), dpr, alertCount, qPrintable(dir));
        for (auto it = allowed.entries.cbegin(); it != allowed.entries.cend(); ++it)
            if (!usedAllowances.contains(it.key()))
                std::printf("gallery: allowed finding no longer found (remove it): %s\n", qPrintable(it.key()));
        for (const QString &f : std::as_const(failures))
            std::printf("layout check: %s\n", qPrintable(f));
        std::fflush(stdout);
        QVERIFY2(failures.isEmpty(),
                 qPrintable(QStringLiteral("%1 layout-check findings (listed above)").arg(failures.size())));
    }

private Q_SLOTS:
    void initTestCase() {
        m_backend = new FakeBackend(this);
        // Whatever a page asks for at opening gets an empty, successful answer.
        m_backend->setFallback([](const FakeBackend::Request &) {
            FakeBackend::Reply reply;
            reply.body = QJsonDocument(FakeBackend::envelope(true, QStringLiteral("ok"), QJsonArray()))
                             .toJson(QJsonDocument::Compact);
            return reply;
        });
        // Language lists, so that pages show their pop-ups filled.
        m_backend->setHandler(QStringLiteral("/api/language/getlist"), [](const FakeBackend::Request &r) {
            const auto language = [](const QString &name, const QString &original, const QString &translation) {
                return QJsonObject{{"firstLetters", name.left(1)},
                                   {"name", name},
                                   {"originalKey", original},
                                   {"translationKey", translation}};
            };
            const QJsonArray chinese{language(QStringLiteral("简体中文"), "zh-CN", "zh-Hans"),
                                     language(QStringLiteral("英语（美国）"), "en-US", "en")};
            const QJsonArray english{language(QStringLiteral("英语（美国）"), "en-US", "en"),
                                     language(QStringLiteral("简体中文"), "zh-CN", "zh-Hans")};
            const bool sources = r.query.queryItemValue(QStringLiteral("isOriginal")) == QLatin1String("1");
            FakeBackend::Reply reply;
            reply.body = QJsonDocument(FakeBackend::envelope(true, QStringLiteral("ok"), sources ? chinese : english))
                             .toJson(QJsonDocument::Compact);
            return reply;
        });
        // The captcha page: a button in the middle of the page.
        m_backend->replyRaw(QStringLiteral("/captcha.html"), 200,
                            "<html><body style='margin:0;background:#f4f4f4'><button "
                            "style='position:absolute;left:50%;top:50%;transform:translate(-50%,-50%)'>"
                            "verify</button></body></html>",
                            "text/html");
    }

    void atScale1() {
        if (qRound(QGuiApplication::primaryScreen()->devicePixelRatio()) != 1)
            QSKIP("this process draws at another scale");
        walk();
    }

    void atScale2() {
        if (qRound(QGuiApplication::primaryScreen()->devicePixelRatio()) == 2) {
            walk();
            return;
        }
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("TestGallery"), QStringLiteral("atScale2")});
        QVERIFY(child.waitForStarted());
        QVERIFY(child.waitForFinished(300000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }
};

VELQO_TEST(TestGallery)
#include "TestGallery.moc"
