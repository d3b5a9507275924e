/*
 * Tests the text label, the loading overlay, the one-at-a-time progress panel and the spinner.
 * Label tests work on the object alone, while the overlay and panel tests need a window. The
 * progress panel is reached through static calls and so is shared by the whole process, which is
 * why its test hides it at both the start and the end.
 */
#include <QTest>

#include "UiTestUtil.h"
#include "support/TestRegistry.h"
#include "uikit/EdgePin.h"
#include "uikit/HUD.h"
#include "uikit/KLLabel.h"
#include "uikit/LoadingView.h"
#include "uikit/MacProgressHUD.h"
#include "uikit/SpinningProgressIndicatorLayer.h"

class TestLabelsAndLoading : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Plain and attributed text exclude each other: setting either one empties the other, checked
    // here in both directions.
    void labelKeepsOneKindOfText() {
        KLLabel l(QRect(0, 0, 100, 20));
        l.setAttributedText(QStringLiteral("<b>粗体</b>"));
        l.setText(QStringLiteral("plain"));
        QVERIFY(!l.attributedText());
        l.setAttributedText(QStringLiteral("<i>x</i>"));
        QVERIFY(!l.text());
        QCOMPARE(l.numberOfLines(), 1);
        QCOMPARE(l.lineBreakMode(), uint(KLLabel::truncatingTail));
    }

    void labelMeasuresWrappedAndSingleLines() {
        KLLabel l(QRect(0, 0, 10, 10));
        const QString text =
            QStringLiteral("a fairly long sentence that cannot fit into two hundred points of width");
        l.setText(text);
        // Measured as a single line and kept as the yardstick for the wrapped height below.
        const int oneLine = l.intrinsicContentSize().height();
        QVERIFY(l.intrinsicContentSize().width() > 200);
        QVERIFY(l.baselineOffsetFromBottom() > 0);
        // Changing the line count or wrap width alone keeps the measurement...
        l.setNumberOfLines(0);
        l.setPreferredMaxLayoutWidth(200);
        QCOMPARE(l.intrinsicContentSize().height(), oneLine);
        // ...until something that alters the text's shape changes.
        l.setLabelFont(std::nullopt);
        // The text is wider than 200 on one line, so wrapping at 200 needs at least two lines.
        QVERIFY(l.intrinsicContentSize().height() >= 2 * oneLine);
        QVERIFY(l.intrinsicContentSize().width() <= 200);
        QCOMPARE(l.baselineOffsetFromBottom(), 0);
    }

    // decode() hands back a raw pointer that the test takes ownership of through unique_ptr.
    void labelArchiveFillsMissingKeysWithDefaults() {
        QVariantMap archive{{"text", "hello"}, {"numberOfLines", 0}};
        std::unique_ptr<KLLabel> l(KLLabel::decode(archive));
        QCOMPARE(*l->text(), QString("hello"));
        QCOMPARE(l->numberOfLines(), 0);
        QCOMPARE(l->textAlignment(), 0);
        QCOMPARE(l->lineBreakMode(), uint(KLLabel::truncatingTail));
        QCOMPARE(l->labelFont(), KLLabel::defaultFont());
        archive.insert("lineBreakMode", 2u);
        l.reset(KLLabel::decode(archive));
        QCOMPARE(l->lineBreakMode(), 2u);
        // A round trip keeps what was set.
        l->setTextAlignment(2);
        l->setTextColor(QColor(Qt::red));
        std::unique_ptr<KLLabel> back(KLLabel::decode(l->encode()));
        QCOMPARE(back->textAlignment(), 2);
        QCOMPARE(back->textColor(), QColor(Qt::red));
        QCOMPARE(*back->text(), QString("hello"));
    }

    void loadingOverlaySwallowsClicks() {
        CoveredWindow w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        LoadingView loading;
        QCOMPARE(loading.tipLab()->text(), QString("加载中。。。"));
        EdgePin::addAndPin(&loading, &w.window);
        QVERIFY(!loading.progressLab()->isAnimating());
        QCOMPARE(loading.bgView()->size(), QSize(110, 100));
        QCOMPARE(loading.bgView()->geometry().center(), w.window.rect().center());
        // The corner lies outside the 110 × 100 panel and the centre lies on it; neither click may
        // reach the button underneath.
        clickAt(&w.window, QPoint(5, 5));
        clickAt(&w.window, w.window.rect().center());
        QCOMPARE(w.buttonClicks, 0);
        EdgePin::removeFromSuperview(&loading);
        // The same corner click now counts, which proves that the overlay was what stopped it
        // before.
        clickAt(&w.window, QPoint(5, 5));
        QCOMPARE(w.buttonClicks, 1);
    }

    void hudKeepsOnePanel() {
        QWidget window;
        window.resize(400, 300);
        window.show();
        // Clears any panel that earlier code left behind, so the first show() starts from none.
        HUD::hide();
        HUD::show("Loading...", &window);
        MacProgressHUD *first = HUD::current();
        QVERIFY(first);
        HUD::show("Loading...", &window);
        QVERIFY(HUD::current() != first);
        // Centred in 400 × 300: (400 - 120) / 2 = 140 and (300 - 80) / 2 = 110.
        QCOMPARE(HUD::current()->geometry(), QRect(140, 110, 120, 80));
        QCOMPARE(HUD::current()->messageLabel()->text(), QString("Loading..."));
        QVERIFY(HUD::current()->indicator()->isAnimating());
        // Carries out pending deleteLater() calls now. A replaced panel still waiting for deletion
        // would otherwise be counted among the window's children.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(window.findChildren<MacProgressHUD *>().size(), 1);
        // No window given and no main window: nothing changes.
        MacProgressHUD *current = HUD::current();
        HUD::show("other");
        QCOMPARE(HUD::current(), current);
        HUD::hide();
        // Hiding again with no panel up must do no harm.
        HUD::hide();
        QVERIFY(!HUD::current());
    }

    void spinnerSteps() {
        SpinningProgressIndicatorLayer spinner;
        spinner.resize(40, 40);
        spinner.startAnimation();
        QVERIFY(spinner.isRunning);
        QCOMPARE(spinner.fposition, 0);
        QCOMPARE(spinner.finOpacities().at(0), 1.0);
        QCOMPARE(spinner.finOpacities().at(5), 0.0);
        spinner.stopAnimation();
        QVERIFY(!spinner.isRunning);
        // Stepped by hand after the animation has stopped, so no timer tick can move the position
        // in between.
        spinner.advancePosition();
        QCOMPARE(spinner.fposition, 1);
        // From the last fin the next step wraps round to 0.
        spinner.fposition = spinner.numFins - 1;
        spinner.advancePosition();
        QCOMPARE(spinner.fposition, 0);
    }
};

VELQO_TEST(TestLabelsAndLoading)
#include "TestLabelsAndLoading.moc"
