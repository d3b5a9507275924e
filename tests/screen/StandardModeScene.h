#pragma once

#include <QDateTime>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QRect>
#include <QTest>

#include "core/FNetworkTool.h"
#include "core/UserBaseModel.h"
#include "screen/ScreenPictures.h"
#include "screen/ScreenTool.h"
#include "support/FakeBackend.h"
#include "support/TestHelpers.h"

// What the end-to-end screen tests share: a signed-in profile, the standard (on-device) mode
// from English to Chinese with the translation service stood in on 127.0.0.1 (every line
// becomes "译文", counted), and a window's picture of three known English lines.
struct StandardModeScene {
    FakeBackend backend;
    int translated = 0;
    // 520 x 200: the lines, 20 px, from (20, 20) 56 px apart.
    ScreenPicture lines = ScreenPicture::draw(
        QSize(520, 200), {"Open the settings page", "Choose the target language", "Press the hot key"}, 20, 56,
        QPoint(20, 20));

    StandardModeScene() {
        TestHelpers::resetUserDefaults();
        UserBaseModel profile;
        profile.userId = QStringLiteral("42");
        UserBaseModel::store(profile);
        FNetworkTool::setBaseHost(backend.baseUrl());
        qputenv("VELQO_TRANSLATE_BASE", backend.baseUrl().toUtf8());
        backend.setHandler("/translation_en_zh", [this](const FakeBackend::Request &) {
            ++translated;
            return FakeBackend::Reply{200, R"({"translated_text":"译文"})"};
        });
        ScreenTool &tool = ScreenTool::shared();
        tool.modeType = 0;
        tool.setLeftModel({"Y", "英文", "en-US", "en"});
        tool.setRightModel({"Z", "中文", "zh", "zh"});
    }

    // The lines' rectangles on the screen when the window's top-left corner is at origin.
    QList<QRect> linesAt(const QPoint &origin) const {
        QList<QRect> out;
        for (const QRect &r : lines.lineRects)
            out.append(r.translated(origin));
        return out;
    }

    // Whether a picture shows the lines' window: its white page and dark text.
    static bool showsLines(const QImage &picture) {
        const auto dark = [](const QColor &px) { return px.lightness() < 80; };
        const auto light = [](const QColor &px) { return px.lightness() > 200; };
        return !picture.isNull() && TestHelpers::inkRect(picture, dark).isValid() &&
               TestHelpers::inkRect(picture, light).isValid();
    }

    // Whether a picture of the screen shows a translation over every line and none where no
    // line was (blank).
    static bool translatedOn(const QImage &screen, const QList<QRect> &linesOnScreen, const QRect &blank) {
        // For looking at the result by eye: VELQO_TEST_SHOTS=folder keeps the pictures.
        if (const QString dir = qEnvironmentVariable("VELQO_TEST_SHOTS"); !dir.isEmpty())
            screen.save(dir + QStringLiteral("/screen-%1.png").arg(QDateTime::currentMSecsSinceEpoch()));
        if (screen.isNull() || TestHelpers::redPixelsIn(screen, blank) != 0)
            return false;
        for (const QRect &line : linesOnScreen) {
            if (TestHelpers::redPixelsIn(screen, line) <= 30)
                return false;
        }
        return true;
    }
};
