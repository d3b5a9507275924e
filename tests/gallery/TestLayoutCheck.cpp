/*
 * Builds small windows that break a layout rule, or none, and compares the findings of the layout
 * check with the exact list expected. Each test makes a Fixture, places child widgets at fixed
 * coordinates in its 300 by 200 white window and calls rules(), which shows the window, runs the
 * check on a grabbed picture and returns "rule path" strings. As whole lists are compared, an
 * extra finding fails a test just as a missing one does. Several tests then change the same window
 * and call rules() again, so the second answer depends on that change alone.
 */
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include "LayoutCheck.h"
#include "platform/web/WebShell.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/ImageView.h"
#include "uikit/OverlayView.h"
#include "uikit/ViewStyle.h"

namespace {

// A dialog over a dimmed backdrop, as the application's overlays are.
class FixtureOverlay : public OverlayView {
    Q_OBJECT
public:
    FixtureOverlay()
        : OverlayView(QSize(200, 120), {QColor(0, 0, 0, 80), 0, Qt::white, 10}) {}
};

// Tiny windows, each breaking one rule (or none).
struct Fixture {
    // Owns the window, and through Qt's parent links the widgets placed in it, which is why the
    // tests create children with new and do not delete them.
    std::unique_ptr<QWidget> window{new QWidget};
    Fixture() {
        window->resize(300, 200);
        // An explicit white ground keeps the grabbed picture independent of the desktop's palette.
        window->setAutoFillBackground(true);
        QPalette p = window->palette();
        p.setColor(QPalette::Window, Qt::white);
        window->setPalette(p);
    }
    QStringList rules() {
        window->show();
        // Queued work has to run after show() and before grab(), or the picture could miss what it
        // still has to change.
        TestHelpers::drainMainQueue(30);
        QStringList out;
        for (const LayoutFinding &f : LayoutCheck::run(window.get(), "fixture", window->grab().toImage())) {
            // Tests compare just the rule and the path, such as "inside
            // QWidget/QWidget#box/QLabel"; the full wording goes to the log and can change freely.
            out << f.rule + QLatin1Char(' ') + f.path;
            qInfo("%s", qPrintable(f.toString()));
        }
        return out;
    }
    // The frame is in the coordinates of the parent, which is the window itself when none is
    // given.
    QLabel *label(const QString &text, const QRect &frame, QWidget *parent = nullptr) {
        auto *l = new QLabel(text, parent ? parent : window.get());
        ViewStyle::setTextColor(l, Qt::black);
        l->setGeometry(frame);
        return l;
    }
};

} // namespace

// The layout check fails on each broken rule, names the widget, and stays quiet on a sound window.
class TestLayoutCheck : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void soundWindowHasNoFinding() {
        Fixture f;
        f.label(QStringLiteral("文件翻译成功"), QRect(10, 10, 200, 30));
        auto *button = new QPushButton(QStringLiteral("确定"), f.window.get());
        button->setGeometry(10, 60, 100, 30);
        (new ImageView(QStringLiteral("close"), f.window.get()))->setGeometry(250, 10, 20, 20);
        // A clickable card holding its button whole is the ground the button stands on.
        auto *card = new QWidget(f.window.get());
        card->setGeometry(10, 100, 200, 60);
        ClickRecognizer::attach(card, card, [] {});
        (new QPushButton(QStringLiteral("删除"), card))->setGeometry(120, 15, 70, 30);
        // Scroll content may reach past the viewport.
        auto *area = new QScrollArea(f.window.get());
        area->setGeometry(220, 60, 70, 100);
        auto *content = new QWidget;
        // At 400 high in an area of 100, the content would break the "inside" rule if scroll
        // content were held to it.
        content->resize(60, 400);
        area->setWidget(content);
        QCOMPARE(f.rules(), QStringList());
    }

    void missingPictureFails() {
        Fixture f;
        auto *image = new ImageView(QStringLiteral("no_such_picture"), f.window.get());
        image->setGeometry(10, 10, 20, 20);
        QCOMPARE(f.rules(), QStringList{"image QWidget/ImageView"});
        // A fallback drawn in its place does not hide the missing name.
        image->setImageName(QStringLiteral("close"));
        QCOMPARE(f.rules(), QStringList{"image QWidget/ImageView"});
    }

    void widgetOutsideParentFails() {
        Fixture f;
        auto *box = new QWidget(f.window.get());
        box->setObjectName(QStringLiteral("box"));
        box->setGeometry(10, 10, 100, 100);
        // The label ends at 90 + 30 = 120 in a box of 100, yet well within the window, so the box
        // is the one parent it leaves.
        f.label(QStringLiteral("好"), QRect(90, 90, 30, 30), box);
        QCOMPARE(f.rules(), QStringList{"inside QWidget/QWidget#box/QLabel"});
    }

    void textThatDoesNotFitFails_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<bool>("wraps");
        QTest::newRow("cut on the right") << QStringLiteral("仅音频和文本") << QRect(10, 10, 30, 30) << false;
        QTest::newRow("cut at the bottom") << QStringLiteral("仅音频") << QRect(10, 10, 100, 6) << false;
        // The frame has ample room here: it is the ellipsis at the end of the text that gives away
        // the cut.
        QTest::newRow("elided") << QStringLiteral("文件名称:很长的名字…") << QRect(10, 10, 280, 30) << false;
        QTest::newRow("wrapped past the bottom")
            << QStringLiteral("翻译记录仅保留三天，请尽早复制到浏览器下载打开，以免过期无法下载。") << QRect(10, 10, 80, 30)
            << true;
    }
    void textThatDoesNotFitFails() {
        QFETCH(QString, text);
        QFETCH(QRect, frame);
        QFETCH(bool, wraps);
        Fixture f;
        // With wrapping on, the long sentence breaks into more lines than a height of 30 can show.
        f.label(text, frame)->setWordWrap(wraps);
        QCOMPARE(f.rules(), QStringList{"text-fits QWidget/QLabel"});
    }

    void buttonTitleThatDoesNotFitFails() {
        Fixture f;
        (new QPushButton(QStringLiteral("复制下载链接"), f.window.get()))->setGeometry(10, 10, 40, 30);
        QCOMPARE(f.rules(), QStringList{"text-fits QWidget/QPushButton"});
    }

    void faintTextFails() {
        Fixture f;
        // By the WCAG formula this grey on white gives about 1.36 to 1.
        ViewStyle::setTextColor(f.label(QStringLiteral("暂无文件"), QRect(10, 10, 200, 30)), QColor(0xdd, 0xdd, 0xdd));
        QCOMPARE(f.rules(), QStringList{"contrast QWidget/QLabel"});
        // Black on white is (1 + 0.05) / (0 + 0.05) = 21, so 20.9 leaves slack for rounding; equal
        // colours give exactly 1.
        QVERIFY(LayoutCheck::contrastRatio(Qt::black, Qt::white) > 20.9);
        QCOMPARE(LayoutCheck::contrastRatio(Qt::red, Qt::red), 1.0);
    }

    void webViewThatDoesNotFillItsBoxFails() {
        Fixture f;
        auto *box = new QWidget(f.window.get());
        box->setGeometry(0, 0, 300, 200);
        auto *web = new WebShell(box);
        web->setGeometry(0, 0, 100, 30);
        QCOMPARE(f.rules(), QStringList{"web-fills QWidget/QWidget/WebShell"});
        // Above a bar that fills the rest, it fills its box.
        web->setGeometry(0, 0, 300, 160);
        auto *bar = new QWidget(box);
        bar->setGeometry(0, 160, 300, 40);
        // A child added to a window already on screen stays hidden until shown, and the first
        // rules() call has shown this one.
        bar->show();
        QCOMPARE(f.rules(), QStringList());
    }

    void dimmingOverTheDialogFails() {
        Fixture f;
        auto *overlay = new FixtureOverlay;
        overlay->attach(f.window.get());
        QCOMPARE(f.rules(), QStringList());
        // Stacking order is all that changes between the two runs, so the finding can come from
        // nothing else.
        overlay->sharedView()->raise();
        QCOMPARE(f.rules(), QStringList{"dim-below QWidget/FixtureOverlay"});
    }

    void overlappingControlsFail() {
        Fixture f;
        auto *a = new QPushButton(QStringLiteral("上"), f.window.get());
        a->setObjectName(QStringLiteral("a"));
        a->setGeometry(10, 10, 60, 30);
        auto *b = new QPushButton(QStringLiteral("下"), f.window.get());
        b->setObjectName(QStringLiteral("b"));
        b->setGeometry(40, 20, 60, 30);
        // The buttons share x 40 to 69 and y 20 to 39. The path names the upper one: b here, being
        // created later, and a below, once b is lowered.
        QCOMPARE(f.rules(), QStringList{"overlap QWidget/QPushButton#b"});
        // A control lying whole under another is out of reach too.
        b->setGeometry(20, 15, 20, 20);
        b->lower();
        QCOMPARE(f.rules(), QStringList{"overlap QWidget/QPushButton#a"});
    }
};

VELQO_TEST(TestLayoutCheck)
#include "TestLayoutCheck.moc"
