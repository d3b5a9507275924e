#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

#include "app/AppDelegate.h"
#include "core/FNetworkTool.h"
#include "core/UserBaseModel.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/notify/NotificationCenter.h"
#include "signin/LoginVC.h"
#include "support/FakeBackend.h"
#include "support/TestHelpers.h"
#include "uikit/ProgressHUD.h"

// Points the client at a FakeBackend, with the application's main window showing a plain page
// (the home page would send requests of its own), and records the toasts that appear.
struct NetFixture {
    struct Toast {
        QString text;
        qint64 afterCompletionMs;
    };

    FakeBackend backend;
    QList<Toast> toasts;
    int completions = 0; // of the last call waited for
    QElapsedTimer sinceCompletion;
    QObject observer;

    static AppDelegate &app() {
        static AppDelegate *delegate = [] {
            auto *d = new AppDelegate;
            d->launch();
            return d;
        }();
        return *delegate;
    }
    static MainWindow *mainWindow() { return app().window(); }

    NetFixture() {
        TestHelpers::resetUserDefaults();
        mainWindow()->setBackgroundColor(Qt::white);
        mainWindow()->setContentViewController(new QWidget);
        FNetworkTool::setBaseHost(backend.baseUrl());
        NotificationCenter::defaultCenter().addObserver(
            &observer, QStringLiteral("ProgressHUD.willAppear"), [this](const Notification &) {
                toasts.append({ProgressHUD::shared().statusLabel()->text(), sinceCompletion.elapsed()});
            });
    }
    ~NetFixture() {
        settle(); // late toasts land here, not in the next test
        ProgressHUD::shared().hide(false);
    }

    // A stored token and profile; signedIn() tells whether both are still there.
    static void signIn(const QString &token = QStringLiteral("tok")) {
        UserDefaults::standard().setValue(QStringLiteral("login_token"), token);
        UserBaseModel profile;
        profile.userId = QStringLiteral("42");
        UserBaseModel::store(profile);
    }
    static bool signedIn() {
        return UserDefaults::standard().contains(QStringLiteral("login_token")) && UserBaseModel::stored();
    }

    // The forced sign-out's mark: a sign-in page in the main window on light grey.
    static bool showsSignIn() {
        return qobject_cast<LoginVC *>(mainWindow()->contentViewController()) &&
               mainWindow()->backgroundColor() == QColor(240, 240, 240);
    }

    // Waits for the one completion of a call started by start(completion).
    template <typename Start> FResult wait(Start start, int timeoutMs = 60000) {
        auto out = std::make_shared<std::optional<FResult>>();
        completions = 0;
        start([this, out](const FResult &r) {
            *out = r;
            ++completions;
            sinceCompletion.start();
        });
        TestHelpers::waitUntil([&] { return out->has_value(); }, timeoutMs);
        return out->value_or(
            FResult{FResponseStatus::failure, QJsonValue::Undefined, QStringLiteral("no completion"), 0});
    }

    FResult request(const QString &path, HttpMethod method = HttpMethod::GET, const QVariantMap &params = {},
                    int timeoutMs = 60000) {
        return wait([&](FCompletion c) { FNetworkTool::shared().request(path, method, params, c); },
                    timeoutMs);
    }

    // Waits until every toast the last completion scheduled has appeared: a mark put on the main
    // queue's delayed work now, a little later than the toast delay, comes due after them however
    // slowly the machine runs.
    void settle() {
        auto passed = std::make_shared<bool>(false);
        mainQueue().after(FNetworkTool::kToastDelayMs + 50, [passed] { *passed = true; });
        TestHelpers::waitUntil([passed] { return *passed; }, 120000);
        TestHelpers::drainMainQueue(50);
    }
};
