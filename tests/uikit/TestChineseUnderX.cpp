#include <QGlyphRun>
#include <QProcess>
#include <QRawFont>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/HomeTipNoView.h"
#include "uikit/ProgressHUD.h"
#include "uikit/TipAlertView.h"
#include "uikit/Toast.h"

// The tip alert and the toast drawn by a real X server: its Chinese texts must come out as glyphs (no
// missing-glyph boxes) and leave ink where the labels are.
class TestChineseUnderX : public QObject {
    Q_OBJECT

    // Glyph indexes of text in font; index 0 is the missing-glyph box.
    static QList<quint32> glyphs(const QString &text, const QFont &font, QStringList *families) {
        QTextLayout layout(text, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        QList<quint32> out;
        for (const QGlyphRun &run : layout.glyphRuns()) {
            out += run.glyphIndexes();
            families->append(run.rawFont().familyName());
        }
        return out;
    }

    // Pixels in area darker (dark) or lighter (!dark) than the label's background.
    static int pixelsIn(const QImage &image, const QRect &area, bool dark) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (dark ? qGray(image.pixel(x, y)) < 140 : qGray(image.pixel(x, y)) > 180)
                    ++count;
        return count;
    }

private Q_SLOTS:
    void tipAlertRendersChineseUnderX() {
        const QByteArray display = qgetenv("VELQO_TEST_DISPLAY");
        if (display.isEmpty())
            QSKIP("no X server for this run (scripts/test starts one)");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", QString::fromUtf8(display));
        env.insert("VELQO_RENDER_CHILD", "1");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"TestChineseUnderX", "renderInThisProcess"});
        QVERIFY(child.waitForFinished(60000));
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        QVERIFY2(child.exitCode() == 0, qPrintable(out));
        QVERIFY2(out.contains("PASS   : TestChineseUnderX::renderInThisProcess()"), qPrintable(out));
    }

    void renderInThisProcess() {
        if (qEnvironmentVariableIsEmpty("VELQO_RENDER_CHILD"))
            QSKIP("runs inside the X process started by tipAlertRendersChineseUnderX");
        QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
        // The tip alert covers the left page, the toast sits on the right one.
        QWidget window;
        window.resize(1000, 400);
        auto *left = new QWidget(&window);
        left->setGeometry(0, 0, 600, 400);
        auto *tipTarget = new QWidget(left);
        auto *right = new QWidget(&window);
        right->setGeometry(600, 0, 400, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 20000));
        TipAlertView::shared().showTip(tipTarget, QStringLiteral("请上传图片"), QStringLiteral("确定"));
        HomeTipNoView *tip = TipAlertView::shared().tipView();

        ProgressHUD::shared().containerView = right;
        showToast(QStringLiteral("网络连接失败"));
        QLabel *toast = ProgressHUD::shared().statusLabel();

        for (QLabel *label : {tip->tip1Lab(), tip->tipLab(), tip->sureBtn()->titleLab(), toast}) {
            QStringList families;
            const QList<quint32> g = glyphs(label->text(), label->font(), &families);
            QCOMPARE(g.size(), label->text().size());
            QVERIFY2(!g.contains(0), qPrintable(label->text()));
            QVERIFY2(families.join(' ').contains("CJK"), qPrintable(families.join(", ")));
        }

        // The labels' dark ink, and the toast's light text on its dark panel, once the X server
        // shows them: on a busy machine the toast's fade and the window's paint come late.
        QImage shot;
        const auto areaOf = [&](QLabel *label) {
            const qreal dpr = shot.devicePixelRatio();
            return QRect(label->mapTo(&window, QPoint(0, 0)) * dpr, label->size() * dpr);
        };
        const auto drawn = [&] {
            return pixelsIn(shot, areaOf(tip->tip1Lab()), true) > 30 &&
                   pixelsIn(shot, areaOf(tip->tipLab()), true) > 30 && pixelsIn(shot, areaOf(toast), false) > 30;
        };
        TestHelpers::waitUntil([&] {
            shot = window.screen()->grabWindow(window.winId()).toImage();
            return !shot.isNull() && drawn();
        });
        QVERIFY(!shot.isNull());
        for (QLabel *label : {tip->tip1Lab(), tip->tipLab()})
            QVERIFY2(pixelsIn(shot, areaOf(label), true) > 30, qPrintable(label->text()));
        QVERIFY(!areaOf(toast).isEmpty());
        QVERIFY2(pixelsIn(shot, areaOf(toast), false) > 30, "toast text");
        ProgressHUD::shared().hide(false);
        ProgressHUD::shared().containerView = nullptr;
        TipAlertView::shared().sureTip();
    }
};

VELQO_TEST(TestChineseUnderX)
#include "TestChineseUnderX.moc"
