#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

#include "core/FNetworkTool.h"
#include "support/FakeBackend.h"
#include "support/TestHelpers.h"

// Points the client at a FakeBackend and records what it shows on screen.
struct NetFixture {
    struct Toast {
        QString text;
        qint64 afterCompletionMs;
    };

    FakeBackend backend;
    QList<Toast> toasts;
    int signInShown = 0;
    int completions = 0; // of the last call waited for
    QElapsedTimer sinceCompletion;
    FNetworkTool::Ui previousUi;

    NetFixture() {
        TestHelpers::resetUserDefaults();
        FNetworkTool::setBaseHost(backend.baseUrl());
        FNetworkTool::Ui ui;
        ui.toast = [this](const QString &t) { toasts.append({t, sinceCompletion.elapsed()}); };
        ui.networkFailureToast = [this] {
            toasts.append({QStringLiteral("网络连接失败"), sinceCompletion.elapsed()});
        };
        ui.showSignIn = [this] { ++signInShown; };
        previousUi = FNetworkTool::shared().setUi(ui);
    }
    ~NetFixture() {
        settle(); // late toasts land here, not in the next test
        FNetworkTool::shared().setUi(previousUi);
    }

    // Waits for the one completion of a call started by start(completion).
    template <typename Start> FResult wait(Start start, int timeoutMs = 10000) {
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
                    int timeoutMs = 10000) {
        return wait([&](FCompletion c) { FNetworkTool::shared().request(path, method, params, c); },
                    timeoutMs);
    }

    // Waits until the 0.25 s toast delay after the last completion has surely passed.
    void settle() {
        if (sinceCompletion.isValid())
            TestHelpers::waitUntil([this] { return sinceCompletion.elapsed() > 350; });
        TestHelpers::drainMainQueue(10);
    }
};
