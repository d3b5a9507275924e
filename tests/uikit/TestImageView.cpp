/*
 * Checks that an image view's hasImage() agrees with what it paints, for resource names, missing
 * names and images set by the caller. Each test compares the flag with drawsSomething(), which
 * shows the view in a white window and looks for any other colour.
 */
#include <QTest>

#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/ImageView.h"

namespace {

// Whether the view, shown on white, puts anything on the screen.
bool drawsSomething(ImageView &view) {
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette p = window.palette();
    p.setColor(QPalette::Window, Qt::white);
    window.setPalette(p);
    window.resize(40, 40);
    // Parented before the window is shown, so that show() makes the view visible too.
    view.setParent(&window);
    view.setGeometry(10, 10, 20, 20);
    window.show();
    // An empty ink rectangle means that no pixel differs from white.
    const bool ink = !TestHelpers::inkRect(window.grab().toImage(), [](const QColor &c) {
                          return c != QColor(Qt::white);
                      }).isEmpty();
    // The view belongs to the caller. Left as a child, it would be deleted by the window's
    // destructor at the end of this function.
    view.setParent(nullptr);
    return ink;
}

} // namespace

// hasImage() says whether the view really draws: callers fall back to another picture on it.
class TestImageView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void hasImageMeansSomethingIsDrawn_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("a picture of the resources") << QStringLiteral("close") << true;
        QTest::newRow("a name the resources lack") << QStringLiteral("no_such_picture") << false;
        QTest::newRow("no name") << QString() << false;
    }
    void hasImageMeansSomethingIsDrawn() {
        QFETCH(QString, name);
        QFETCH(bool, drawn);
        ImageView view(name);
        QCOMPARE(view.hasImage(), drawn);
        QCOMPARE(drawsSomething(view), drawn);
    }

    // A caller's fallback replaces the picture, but missingImageName() must go on naming the one
    // that was not found.
    void fallbackDrawsAndTheMissingNameIsKept() {
        ImageView view(QStringLiteral("no_such_picture"));
        if (!view.hasImage())
            view.setImageName(QStringLiteral("close"));
        QVERIFY(view.hasImage());
        QVERIFY(drawsSomething(view));
        QCOMPARE(view.missingImageName(), QStringLiteral("no_such_picture"));
    }

    void callersImageCounts() {
        ImageView view;
        // A QImage of a given size starts with uninitialised pixels, so it is filled before use.
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Qt::black);
        view.setImage(image);
        QVERIFY(view.hasImage());
        QVERIFY(drawsSomething(view));
        view.clearImage();
        QVERIFY(!view.hasImage());
    }
};

VELQO_TEST(TestImageView)
#include "TestImageView.moc"
