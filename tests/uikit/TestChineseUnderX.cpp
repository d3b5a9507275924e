#include <QGlyphRun>
#include <QProcess>
#include <QRawFont>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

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

    static int inkIn(const QImage &image, const QRect &area) {
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qGray(image.pixel(x, y)) < 140)
                    ++dark;
        return dark;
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
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TipAlertView::shared().showTip(tipTarget, QStringLiteral("请上传图片"), QStringLiteral("确定"));
        HomeTipNoView *tip = TipAlertView::shared().tipView();
        QTest::qWait(300);

        ProgressHUD::shared().containerView = right;
        showToast(QStringLiteral("网络连接失败"));
        QLabel *toast = ProgressHUD::shared().statusLabel();
        QTest::qWait(600);

        for (QLabel *label : {tip->tip1Lab(), tip->tipLab(), tip->sureBtn()->titleLab(), toast}) {
            QStringList families;
            const QList<quint32> g = glyphs(label->text(), label->font(), &families);
            QCOMPARE(g.size(), label->text().size());
            QVERIFY2(!g.contains(0), qPrintable(label->text()));
            QVERIFY2(families.join(' ').contains("CJK"), qPrintable(families.join(", ")));
        }

        const QImage shot = window.screen()->grabWindow(window.winId()).toImage();
        QVERIFY(!shot.isNull());
        const qreal dpr = shot.devicePixelRatio();
        for (QLabel *label : {tip->tip1Lab(), tip->tipLab()}) {
            const QRect area(label->mapTo(&window, QPoint(0, 0)) * dpr, label->size() * dpr);
            QVERIFY2(inkIn(shot, area) > 30, qPrintable(label->text()));
        }
        // The toast's light text on its dark panel.
        const QRect toastArea(toast->mapTo(&window, QPoint(0, 0)) * dpr, toast->size() * dpr);
        QVERIFY(!toastArea.isEmpty());
        int light = 0;
        for (int y = toastArea.top(); y <= toastArea.bottom(); ++y)
            for (int x = toastArea.left(); x <= toastArea.right(); ++x)
                if (qGray(shot.pixel(x, y)) > 180)
                    ++light;
        QVERIFY2(light > 30, "toast text");
        ProgressHUD::shared().hide(false);
        ProgressHUD::shared().containerView = nullptr;
        TipAlertView::shared().sureTip();
    }
};

VELQO_TEST(TestChineseUnderX)
#include "TestChineseUnderX.moc"
