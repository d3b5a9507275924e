/*
 * Checks picture and file uploads through FNetworkTool against a fake backend. The tests set a
 * reply on the fixture's backend, run an upload through f.wait(), which hands in the completion
 * and returns its FResult, and then look at the recorded request, the result and the toasts.
 * Covered are the multipart form, the JPEG quality derived from a picture's TIFF size, the limit
 * on reply size, how success is read, forced sign-out and failures. Replies have to be set before
 * the upload starts, and toasts are counted after f.settle().
 */
#include <QBuffer>
#include <QLabel>
#include <QJsonObject>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTest>

#include "core/UserBaseModel.h"
#include "platform/defaults/UserDefaults.h"
#include "support/StderrCapture.h"
#include "support/TestRegistry.h"
#include "uikit/ProgressHUD.h"

#include "NetFixture.h"

namespace {
// Plain enum, so that data tables can carry it in an int column and the tests turn it back with
// Kind(kind).
enum Kind { image, file };

// Random pixels make the JPEG bytes depend strongly on the quality, and the fixed seed gives the
// same picture on each run. The top byte is set to make the pixels opaque.
QImage noisyImage(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    QRandomGenerator rng(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, rng.generate() | 0xff000000u);
    return img;
}

// Reference encoding for pictureAsJpeg: the same picture at the same quality has to give the same
// bytes as the upload sent.
QByteArray jpegAt(const QImage &img, int quality) {
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    QImageWriter w(&b, "jpeg");
    w.setQuality(quality);
    w.write(img);
    return out;
}

// Runs one small upload of the given kind and returns its result. The picture is 8 x 8 and so goes
// at full quality; the name, type and body of the file are the ones headersAndParts looks for.
FResult upload(NetFixture &f, Kind kind, const QString &path, const QVariantMap &params = {}) {
    return f.wait([&](FCompletion c) {
        if (kind == image)
            FNetworkTool::shared().uploadImage(path, noisyImage(8, 8), params, c);
        else
            FNetworkTool::shared().uploadFile(path, "%PDF-1.4 body", "a.pdf", "application/pdf", params, c);
    });
}

} // namespace

class TestUploads : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The quality is 2,250,000 divided by the TIFF size, and never above 1. For 4,500,000 bytes
    // that gives 0.5 and for 22,500,000 it gives 0.1; at 2,250,000 or below the picture keeps full
    // quality.
    void jpegQualityRule_data() {
        QTest::addColumn<qint64>("tiffBytes");
        QTest::addColumn<double>("quality");
        QTest::newRow("small") << qint64(1000) << 1.0;
        QTest::newRow("exactly the limit") << qint64(2'250'000) << 1.0;
        QTest::newRow("twice the limit") << qint64(4'500'000) << 0.5;
        QTest::newRow("ten times") << qint64(22'500'000) << 0.1;
    }
    void jpegQualityRule() {
        QFETCH(qint64, tiffBytes);
        QFETCH(double, quality);
        QCOMPARE(FNetworkTool::jpegQuality(tiffBytes), quality);
    }

    void tiffSizeCountsSamples() {
        // 750,000 pixels of three samples are 2,250,000 bytes, and of four samples 3,000,000.
        // RGB32 takes four bytes a pixel in memory but has no alpha, so it has to count as three.
        // The margin of 1,024 leaves room for what a TIFF holds besides samples.
        const qint64 rgb = FNetworkTool::tiffSize(QImage(1000, 750, QImage::Format_RGB32));
        const qint64 rgba = FNetworkTool::tiffSize(QImage(1000, 750, QImage::Format_ARGB32));
        QVERIFY(rgb > 2'250'000 && rgb < 2'250'000 + 1024);
        QVERIFY(rgba > 3'000'000 && rgba < 3'000'000 + 1024);
        QCOMPARE(FNetworkTool::tiffSize(QImage()), qint64(0));
    }

    void headersAndParts() {
        NetFixture f;
        NetFixture::signIn();
        f.backend.replySuccess("/api/Upload/UploadFileForAsset");
        // Text, a number and a flag, to show how each kind of parameter is written: the number
        // becomes "3" and the flag "true".
        QVERIFY(upload(f, file, "/api/Upload/UploadFileForAsset",
                       {{"target", "en"}, {"count", 3}, {"flag", true}})
                    .isSuccess());
        const FakeBackend::Request r = f.backend.requests().last();
        QCOMPARE(r.method, QString("POST"));
        QCOMPARE(r.header("Version"), QString("1.1.5"));
        QCOMPARE(r.header("platform"), QString("4"));
        QCOMPARE(r.header("Accept"), QString("application/json"));
        QCOMPARE(r.header("Authorization"), QString("Bearer tok"));
        QVERIFY(r.header("Content-Type").startsWith("multipart/form-data; boundary="));

        // Keyed by name so the checks don't depend on the order of the parameters. Four entries
        // mean the three parameters and the file.
        QHash<QString, FakeBackend::Request::Part> parts;
        for (const auto &p : r.parts())
            parts.insert(p.name, p);
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts["target"].data, QByteArray("en"));
        QCOMPARE(parts["count"].data, QByteArray("3"));
        QCOMPARE(parts["flag"].data, QByteArray("true"));
        // A plain field has neither a file name nor a type of its own; with a file name a server
        // would take it for a file.
        QVERIFY(parts["target"].fileName.isEmpty() && parts["target"].contentType.isEmpty());
        QCOMPARE(parts["file"].fileName, QString("a.pdf"));
        QCOMPARE(parts["file"].contentType, QString("application/pdf"));
        QCOMPARE(parts["file"].data, QByteArray("%PDF-1.4 body"));
        // The hash has lost the order, so the request is asked again: the file has to follow the
        // parameters.
        QCOMPARE(r.parts().last().name, QString("file"));
    }

    // The picture goes as "file.jpeg", at the quality its TIFF size asks for.
    void pictureAsJpeg_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("quality");
        QTest::newRow("small, full quality") << QSize(40, 30) << 100;
        // 1200 x 1000 pixels of three samples are 3,600,000 bytes; 2,250,000 / 3,600,000 is 0.625,
        // which reaches the JPEG writer as 62.
        QTest::newRow("1200 x 1000, 2,250,000 / 3,600,000") << QSize(1200, 1000) << 62;
    }
    void pictureAsJpeg() {
        QFETCH(QSize, size);
        QFETCH(int, quality);
        NetFixture f;
        f.backend.replySuccess("/api/Translation/BaiduTanslation");
        const QImage img = noisyImage(size.width(), size.height());
        const FResult r = f.wait([&](FCompletion c) {
            FNetworkTool::shared().uploadImage(
                "/api/Translation/BaiduTanslation?from=zh&to=en&paste=1&type=5", img, {}, c);
        });
        QVERIFY(r.isSuccess());
        const FakeBackend::Request req = f.backend.requests().last();
        // The items after "?" in the path have to stay in the URL. With no parameters given, the
        // picture is then the one part of the form.
        QCOMPARE(req.query.queryItemValue("type"), QString("5"));
        QCOMPARE(req.parts().size(), 1);
        const auto part = req.parts().first();
        QCOMPARE(part.name, QString("file"));
        QCOMPARE(part.fileName, QString("file.jpeg"));
        QCOMPARE(part.contentType, QString("image/jpeg"));
        QCOMPARE(part.data, jpegAt(img, quality));
    }

    // A picture upload's reply carries the translated picture: it may be as large as the picture
    // it answers (4 MB plus a byte a pixel), well past the 4 MB of other replies; a reply past
    // that limit is still refused. A 12-megapixel picture here stands for a large photo.
    void pictureReplyIsBoundedByThePicture_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qint64>("replyBytes");
        QTest::addColumn<bool>("accepted");
        // 4000 x 3000 pixels add 12,000,000 bytes to the 4 MB, so the limit is about 16 MB: 8.4 MB
        // passes and 17 MB does not. The 40 x 30 picture adds just 1,200 bytes, so for it 8.4 MB
        // is too much.
        QTest::newRow("12 MP, 8.4 MB reply") << QSize(4000, 3000) << qint64(8'400'000) << true;
        QTest::newRow("small picture, 8.4 MB reply") << QSize(40, 30) << qint64(8'400'000) << false;
        QTest::newRow("12 MP, reply past 4 MB + 12 MB") << QSize(4000, 3000) << qint64(17'000'000) << false;
    }
    void pictureReplyIsBoundedByThePicture() {
        QFETCH(QSize, size);
        QFETCH(qint64, replyBytes);
        QFETCH(bool, accepted);
        NetFixture f;
        const QString picture(replyBytes, QChar('A')); // Base64 of the translated picture
        f.backend.replySuccess("/api/Translation/BaiduTanslation", QJsonObject{{"image", picture}});
        // The limit depends on the pixel count and not on the content, so one flat colour will do
        // and keeps the JPEG small.
        QImage img(size, QImage::Format_RGB888);
        img.fill(Qt::darkCyan);
        const FResult r = f.wait(
            [&](FCompletion c) {
                FNetworkTool::shared().uploadImage(
                    "/api/Translation/BaiduTanslation?from=zh&to=en&paste=1&type=5", img, {}, c);
            },
            30000);
        QCOMPARE(r.isSuccess(), accepted);
        // An accepted reply has to arrive whole, not cut at the limit; a refused one has to say
        // why.
        if (accepted)
            QCOMPARE(r.result().toObject().value("image").toString().size(), picture.size());
        else
            QVERIFY(r.message && r.message->contains("larger than"));
    }

    // Requests and picture uploads compare "isSucceed" with "true"; file uploads read it as a flag.
    void successTest_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("picture, text true") << int(image) << QByteArray(R"({"isSucceed":"true"})") << 0;
        QTest::newRow("picture, JSON true") << int(image) << QByteArray(R"({"isSucceed":true})") << 0;
        // The comparison for pictures is exact, so a capital "T" is enough to fail, while the file
        // upload below accepts the same body.
        QTest::newRow("picture, True") << int(image) << QByteArray(R"({"isSucceed":"True"})") << 1;
        QTest::newRow("file, JSON true") << int(file) << QByteArray(R"({"isSucceed":true})") << 0;
        QTest::newRow("file, True") << int(file) << QByteArray(R"({"isSucceed":"True"})") << 0;
        QTest::newRow("file, false") << int(file) << QByteArray(R"({"isSucceed":false,"message":"m"})") << 1;
    }
    void successTest() {
        QFETCH(int, kind);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        NetFixture f;
        // The body is sent as written, because the rows differ in details such as "true" with or
        // without quotes.
        f.backend.replyRaw("/api/u", 200, body);
        QCOMPARE(int(upload(f, Kind(kind), "/api/u").status), status);
    }

    // After a forced sign-out the caller still hears the upload end, as a failure.
    void forcedSignOutStillCompletes_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("http");
        QTest::addColumn<QByteArray>("body");
        // This sign-out comes with HTTP 200 and is recognised from the body. The 401 rows carry a
        // body that is no JSON, so there the status code alone has to be enough.
        const QByteArray elsewhere = R"({"isSucceed":"false","message":"已在其他设备登录"})";
        QTest::newRow("picture, signed in elsewhere") << int(image) << 200 << elsewhere;
        QTest::newRow("file, signed in elsewhere") << int(file) << 200 << elsewhere;
        QTest::newRow("picture, 401") << int(image) << 401 << QByteArray("no");
        QTest::newRow("file, 401") << int(file) << 401 << QByteArray("no");
    }
    void forcedSignOutStillCompletes() {
        QFETCH(int, kind);
        QFETCH(int, http);
        QFETCH(QByteArray, body);
        NetFixture f;
        NetFixture::signIn();
        f.backend.replyRaw("/api/u", http, body, "text/plain");
        const FResult r = upload(f, Kind(kind), "/api/u");
        QCOMPARE(r.status, FResponseStatus::failure);
        // The counts come after this, so that a second completion or a late toast would show up in
        // them.
        f.settle();
        QCOMPARE(f.completions, 1);
        QVERIFY(NetFixture::showsSignIn());
        // Signing out clears both the token and the stored user; the sign-in page takes the place
        // of a toast.
        QVERIFY(!UserDefaults::standard().contains("login_token"));
        QVERIFY(!UserBaseModel::stored());
        QVERIFY(f.toasts.isEmpty());
    }

    void refusedMessageIsToasted() {
        NetFixture f;
        f.backend.replyUnusual("/api/u", "图片太大");
        // The server's message goes two ways: to the caller in the result and to the user as one
        // toast.
        const FResult r = upload(f, image, "/api/u");
        QCOMPARE(r.status, FResponseStatus::unusual);
        QCOMPARE(r.message, std::optional<QString>("图片太大"));
        f.settle();
        QCOMPARE(f.toasts.size(), 1);
        QCOMPARE(f.toasts.first().text, QString("图片太大"));
    }

    // A refusal of 3,000 characters shows in a few lines cut to the window's width, on a panel
    // that stays inside the window; the log keeps its lines under 2,000 characters.
    void longRefusalFitsTheWindow() {
        NetFixture f;
        // A fixed size makes sure that 3,000 characters cannot fit, whatever size an earlier test
        // left.
        NetFixture::mainWindow()->resize(1000, 700);
        const QString message = QStringLiteral("图片翻译失败：") + QString(3000, QChar(u'错'));
        f.backend.replyUnusual("/api/u", message);
        StderrCapture log;
        const FResult r = upload(f, image, "/api/u");
        const QByteArray logged = log.text();
        // The caller gets the message uncut; the shortening applies to the toast.
        QCOMPARE(r.message, std::optional<QString>(message));
        f.settle();
        QCOMPARE(f.toasts.size(), 1);
        QVERIFY(f.toasts.first().text.startsWith(QStringLiteral("图片翻译失败：")));
        QVERIFY(f.toasts.first().text.endsWith(QStringLiteral("…")));
        // The text as drawn: centred on its label, as wide as it is.
        const QLabel *label = ProgressHUD::shared().statusLabel();
        QWidget *window = label->window();
        // Measured with the line breaks in the text, so this is the width of the widest line. The
        // label may be narrower than its text, and checking the label's own rectangle would then
        // miss text that runs over.
        const int textWidth = label->fontMetrics().boundingRect(QRect(), 0, label->text()).width();
        const QPoint centre = label->mapTo(window, label->rect().center());
        // Built around the label's centre: a centre at 500 and a text 600 wide give 200 to 800,
        // which fits a window 1000 wide.
        const QRect drawn(centre.x() - textWidth / 2, centre.y() - label->height() / 2, textWidth,
                          label->height());
        QVERIFY2(window->rect().contains(drawn), qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                                                .arg(drawn.x())
                                                                .arg(drawn.y())
                                                                .arg(drawn.width())
                                                                .arg(drawn.height())
                                                                .arg(window->width())
                                                                .arg(window->height())));
        // The limit is in characters, so the bytes are decoded first; these Chinese characters
        // take three bytes each in UTF-8.
        for (const QByteArray &line : logged.split('\n'))
            QVERIFY2(QString::fromUtf8(line).size() <= 2000, line.left(120).constData());
    }

    // Without any reply the file upload shows the network toast; the picture upload does not.
    void noReply_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("toasts");
        QTest::newRow("picture") << int(image) << 0;
        QTest::newRow("file") << int(file) << 1;
    }
    void noReply() {
        QFETCH(int, kind);
        QFETCH(int, toasts);
        NetFixture f;
        // The system picks a free port, and the server closes at the end of the inner block. The
        // port is then known but nothing listens on it, so the connection is refused at once and
        // no time-out has to pass.
        quint16 closedPort = 0;
        {
            QTcpServer s;
            QVERIFY(s.listen(QHostAddress::LocalHost));
            closedPort = s.serverPort();
        }
        // A full URL in place of a path takes the request past the fake backend.
        const FResult r = upload(f, Kind(kind), QString("http://127.0.0.1:%1/api/u").arg(closedPort));
        QCOMPARE(r.status, FResponseStatus::failure);
        f.settle();
        QCOMPARE(f.toasts.size(), toasts);
    }

    void pictureWithoutPixelsSendsNothing() {
        NetFixture f;
        // A good reply is ready, so a request sent by mistake would succeed and be recorded; both
        // checks below would catch it.
        f.backend.replySuccess("/api/u");
        const FResult r =
            f.wait([](FCompletion c) { FNetworkTool::shared().uploadImage("/api/u", QImage(), {}, c); });
        QCOMPARE(r.status, FResponseStatus::failure);
        f.settle();
        QVERIFY(f.backend.requests().isEmpty());
    }
};

VELQO_TEST(TestUploads)
#include "TestUploads.moc"
