// The screen translation's widget-free rules: geometry, tool bar, request addresses, reply
// texts, language lists and swap, the saved region and the hot-key choice.
#include <QBuffer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include "core/ScreenTranslationModel.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/screen/ScreenGeometry.h"
#include "screen/HotKeyChoice.h"
#include "screen/SavedRegion.h"
#include "screen/ScreenLanguageLists.h"
#include "screen/ScreenToolReply.h"
#include "screen/ScreenToolRequest.h"
#include "screen/ToolBarGeometry.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

namespace {
// Takes the two keys first and the name last, unlike the field order it fills, so a row that only
// cares about keys can leave the name out. `original` ends up as originalKey and `translation` as
// translationKey, the fields the swap test reads back.
LanguageListModel lang(const QString &original, const QString &translation, const QString &name = {}) {
    return {QStringLiteral("Z"), name, original, translation};
}
// Sets just the two fields the choice of host is tested on; the others keep what default
// construction gives them.
SecretListModel secret(int target, int local) {
    SecretListModel s;
    s.target = target;
    s.local = local;
    return s;
}
} // namespace

// Plain values go into the screen rules and the results are compared, without a window or a
// server. Most tests come in pairs: Qt Test runs the slot ending in _data to fill a table, then
// runs the slot of the same name once per row, and QFETCH picks each column by name and type. The
// saved region and the hot-key choice also keep state in the user defaults, so they rely on the
// reset in init().
class TestScreenRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // a value stored by an earlier one. The "nothing saved" check and the "nothing stored" row
    // depend on that.
    void init() { TestHelpers::resetUserDefaults(); }

    // The expected sizes follow from inclusive corners: the press point is rounded down, the drag
    // point up, and both resulting pixels belong to the selection, which makes it one wider than
    // the difference of the corners.
    void dragSelectionRoundsOutward_data() {
        QTest::addColumn<QPointF>("start");
        QTest::addColumn<QPointF>("end");
        QTest::addColumn<QRect>("selection");
        // x runs from 100 (100.3 down) to 301 (300.2 up), and 301 - 100 + 1 = 202. The height
        // comes out the same from 200 to 401.
        QTest::newRow("fractional") << QPointF(100.3, 200.7) << QPointF(300.2, 400.9)
                                    << QRect(100, 200, 202, 202);
        // Backwards: the press point is still rounded down and the drag point up.
        QTest::newRow("dragged up-left")
            << QPointF(300.2, 400.9) << QPointF(100.3, 200.7) << QRect(101, 201, 200, 200);
        // Unclipped, x would reach 1501 and y 950. The last pixels of a 1440 x 900 screen are 1439
        // and 899, which leaves 1439 - 1400 + 1 = 40 by 899 - 880 + 1 = 20.
        QTest::newRow("clipped at the edge")
            << QPointF(1400, 880) << QPointF(1500.5, 950) << QRect(1400, 880, 40, 20);
        // A press without movement still gives a selection that is not empty: 10.5 goes down to 10
        // and up to 11, so two pixels each way.
        QTest::newRow("a click") << QPointF(10.5, 10.5) << QPointF(10.5, 10.5) << QRect(10, 10, 2, 2);
    }
    void dragSelectionRoundsOutward() {
        QFETCH(QPointF, start);
        QFETCH(QPointF, end);
        QFETCH(QRect, selection);
        QCOMPARE(ScreenGeometry::dragSelection(start, end, QRect(0, 0, 1440, 900)), selection);
    }

    // The flip is y = height - y - rectangle height, because the origin moves from the top-left to
    // the bottom-left corner and a rectangle is anchored at its lower edge there. For the first
    // row that is 900 - 0 - 50 = 850; x and the size do not change.
    void yUpConversionAndRounding_data() {
        QTest::addColumn<QRectF>("yDown");
        QTest::addColumn<double>("height");
        QTest::addColumn<QRectF>("yUp");
        QTest::newRow("top-left corner") << QRectF(0, 0, 100, 50) << 900.0 << QRectF(0, 850, 100, 50);
        QTest::newRow("bottom edge") << QRectF(10, 800, 20, 100) << 900.0 << QRectF(10, 0, 20, 100);
        QTest::newRow("fractional") << QRectF(10.2, 20.5, 99.1, 49.9) << 100.0
                                    << QRectF(10.2, 29.6, 99.1, 49.9);
    }
    void yUpConversionAndRounding() {
        QFETCH(QRectF, yDown);
        QFETCH(double, height);
        QFETCH(QRectF, yUp);
        const QRectF up = ScreenGeometry::flip(yDown, height);
        // 100 - 20.5 - 49.9 is not exactly 29.6 in binary floating point, hence a tolerance in
        // place of an equality.
        QVERIFY(qAbs(up.y() - yUp.y()) < 1e-9);
        QCOMPARE(up.size(), yUp.size());
        // The same formula turns it back.
        QVERIFY(qAbs(ScreenGeometry::flip(up, height).y() - yDown.y()) < 1e-9);
        // Origin and size are each rounded up on their own, so the rectangle also shifts: 10.2
        // becomes 11 and 99.1 becomes 100. It is not the smallest whole-pixel rectangle around the
        // input, which would start at 10.
        QCOMPARE(ScreenGeometry::roundedUp(QRectF(10.2, 20.5, 99.1, 49.9)), QRectF(11, 21, 100, 50));
    }

    // The rows put the second screen right of, left of and above the primary one, so negative
    // origins and both axes count. An index refers to the position in the list passed in.
    void savedScreenIsTheOneHoldingTheRegion_data() {
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QRectF>("region");
        QTest::addColumn<int>("index");
        const QRect primary(0, 0, 1920, 1080);
        QTest::newRow("primary") << QList<QRect>{primary, QRect(1920, 0, 1440, 900)}
                                 << QRectF(100, 100, 300, 200) << 0;
        QTest::newRow("right") << QList<QRect>{primary, QRect(1920, 0, 1440, 900)}
                               << QRectF(2000, 100, 300, 200) << 1;
        QTest::newRow("left, negative x")
            << QList<QRect>{primary, QRect(-1440, 0, 1440, 900)} << QRectF(-1000, 100, 300, 200) << 1;
        QTest::newRow("above, same x")
            << QList<QRect>{primary, QRect(0, -900, 1440, 900)} << QRectF(100, -500, 300, 200) << 1;
        // The region spans x 1800 to 2100: 120 pixels lie on the primary screen and 180 on the
        // second, so index 1 wins although the region starts on the primary.
        QTest::newRow("straddling: the larger part")
            << QList<QRect>{primary, QRect(1920, 0, 1440, 900)} << QRectF(1800, 100, 300, 200) << 1;
        // With no overlap at all the answer is -1, which a caller has to check before using it as
        // an index.
        QTest::newRow("off every screen") << QList<QRect>{primary} << QRectF(5000, 5000, 10, 10) << -1;
    }
    void savedScreenIsTheOneHoldingTheRegion() {
        QFETCH(QList<QRect>, screens);
        QFETCH(QRectF, region);
        QFETCH(int, index);
        QCOMPARE(ScreenGeometry::screenContaining(region, screens), index);
    }

    // Covers the saved region in order: the default before anything is stored, the values written
    // by save(), and what restore() makes of them. The order matters, since the default can only
    // be seen before the save.
    void savedRegionRoundTrip() {
        // Nothing saved: 400 x 500 at (100, 100) from the first screen's bottom-left.
        QCOMPARE(SavedRegion::restore(0, 900), std::optional<QRect>(QRect(100, 300, 400, 500)));
        // The default belongs to screen 0 alone; asked for another screen, restore() gives
        // nothing, so a region does not appear on each screen at once.
        QCOMPARE(SavedRegion::restore(1, 900), std::nullopt);
        // The flip comes before the rounding: 900 - 20.5 - 49.9 = 829.6, rounded up to 830.
        // Rounding first would give 900 - 21 - 50 = 829, so swapping the two steps moves the
        // stored region by a pixel.
        const QRectF stored = SavedRegion::save(QRectF(10.2, 20.5, 99.1, 49.9), 900, 1);
        QCOMPARE(stored, QRectF(11, 830, 100, 50));
        const UserDefaults &d = UserDefaults::standard();
        // The keys are read directly because they are the stored format: renaming one, or storing
        // y measured from the top, would misread regions that users have already saved.
        QCOMPARE(d.doubleValue("screen_x"), 11.0);
        QCOMPARE(d.doubleValue("screen_y"), 830.0);
        QCOMPARE(d.integer("screen_index"), 1);
        // The region now carries index 1, so screen 0 gets nothing, not even the default it had at
        // the start.
        QCOMPARE(SavedRegion::restore(0, 900), std::nullopt);
        // Turned back to y-down: 900 - 830 - 50 = 20. The round trip returns the rounded
        // rectangle, not the fractional one that was passed to save().
        QCOMPARE(SavedRegion::restore(1, 900), std::optional<QRect>(QRect(11, 20, 100, 50)));
    }

    // Codes run opposite to the positions, 2, 1, 0 for buttons 0, 1, 2, so an index must not be
    // used as a code. Frames step by 105: 90 for the button and 15 for the gap, starting at x 10.
    void toolBarButtonsAndCodes_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("code");
        QTest::addColumn<QRect>("frame");
        QTest::newRow("translate") << 0 << "翻译" << 2 << QRect(10, 14, 90, 26);
        QTest::newRow("save") << 1 << "保存区域" << 1 << QRect(115, 14, 90, 26);
        QTest::newRow("cancel") << 2 << "取消" << 0 << QRect(220, 14, 90, 26);
    }
    void toolBarButtonsAndCodes() {
        QFETCH(int, index);
        QFETCH(QString, title);
        QFETCH(int, code);
        QFETCH(QRect, frame);
        QCOMPARE(ToolBarGeometry::title(index), title);
        // The cast compares the numeric value, so reordering or renumbering the enumerators fails
        // here.
        QCOMPARE(int(ToolBarGeometry::code(index)), code);
        QCOMPARE(ToolBarGeometry::buttonFrame(index), frame);
    }

    // The bar stays where it can be clicked, whatever the selection: on a 1440 x 900 screen.
    void toolBarStaysOnScreen_data() {
        QTest::addColumn<QRect>("selection");
        QTest::addColumn<QRect>("bar");
        // The bar's right edge meets the selection's: 500 + 400 - 340 = 560, and its top is the
        // selection's bottom, 300 + 80 = 380.
        QTest::newRow("room below: under it, right edges aligned")
            << QRect(500, 300, 400, 80) << QRect(560, 380, 340, 40);
        QTest::newRow("narrow selection: the whole bar, reaching left of it")
            << QRect(500, 300, 120, 80) << QRect(280, 380, 340, 40);
        QTest::newRow("touches the bottom: above it") << QRect(500, 600, 400, 300) << QRect(560, 560, 340, 40);
        // The selection ends at 880, and 880 + 40 = 920 would pass the screen's 900, so the bar
        // goes above at 600 - 40 = 560. Being clear of the bottom edge is not enough; the whole
        // bar has to fit.
        QTest::newRow("bar would cross the bottom: above it")
            << QRect(500, 600, 400, 280) << QRect(560, 560, 340, 40);
        // Neither below nor above has room, so the bar lies over the selection at 900 - 40 = 860.
        QTest::newRow("whole screen: inside, along its bottom") << QRect(0, 0, 1440, 900) << QRect(1100, 860, 340, 40);
        QTest::newRow("full height: inside") << QRect(700, 0, 400, 900) << QRect(760, 860, 340, 40);
        // Aligning right edges would give x = 100 - 340 = -240; it is held at 0, so the bar then
        // extends past the selection's right edge.
        QTest::newRow("narrow at the left edge: not off the left")
            << QRect(0, 100, 100, 100) << QRect(0, 200, 340, 40);
    }
    void toolBarStaysOnScreen() {
        QFETCH(QRect, selection);
        QFETCH(QRect, bar);
        const QRect screen(0, 0, 1440, 900);
        QCOMPARE(ToolBarGeometry::barFrame(selection, screen), bar);
        // Checks the table itself: an expected frame that leaves the screen fails even if the code
        // agrees with it.
        QVERIFY(screen.contains(bar));
        // The quick overlay's "取消" follows the same rule.
        QVERIFY(screen.contains(ToolBarGeometry::placeBeside(selection, QSize(100, 30), screen)));
    }

    void serverAddress_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("path");
        QTest::newRow("auto to zh") << "auto"
                                    << "zh"
                                    << "/api/Translation/BaiduTanslation?from=auto&to=zh&paste=1&type=13";
        QTest::newRow("en to jp") << "en"
                                  << "jp"
                                  << "/api/Translation/BaiduTanslation?from=en&to=jp&paste=1&type=13";
        // The code is percent-encoded, & to %26 and = to %3D, so it stays inside the value of from
        // and the fixed type=13 remains the only type.
        QTest::newRow("a code cannot add parameters")
            << "en&type=1"
            << "zh"
            << "/api/Translation/BaiduTanslation?from=en%26type%3D1&to=zh&paste=1&type=13";
    }
    void serverAddress() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, path);
        // Each code fills both keys of its model, so these rows do not show which of the two the
        // path is built from.
        QCOMPARE(ScreenToolRequest::serverPath(lang(from, from), lang(to, to)), path);
    }

    void textTranslationAddress_data() {
        QTest::addColumn<QList<SecretListModel>>("secrets");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("address");
        const QList<SecretListModel> none;
        QTest::newRow("en to zh-CN") << none << "en"
                                     << "zh-CN"
                                     << "https://main/translation_en_zh";
        // As a source, yue-Hant and zh-Hans both shorten to zh. As a target, zh-CN shortens too,
        // but zh-Hant is kept whole, so the two sides cannot share one mapping.
        QTest::newRow("yue-Hant to zh-Hant") << none << "yue-Hant"
                                             << "zh-Hant"
                                             << "https://main/translation_zh_zh-Hant";
        QTest::newRow("zh-Hans to en") << none << "zh-Hans"
                                       << "en"
                                       << "https://main/translation_zh_en";
        QTest::newRow("first text entry local") << QList<SecretListModel>{secret(0, 1), secret(1, 1)} << "en"
                                                << "zh"
                                                << "https://local/translation_en_zh";
        // Both entries have target 1. The first has local 0 and the main host is chosen, although
        // the second has local 1: the search stops at the first match.
        QTest::newRow("only the first text entry decides")
            << QList<SecretListModel>{secret(1, 0), secret(1, 1)} << "en"
            << "zh"
            << "https://main/translation_en_zh";
    }
    void textTranslationAddress() {
        QFETCH(QList<SecretListModel>, secrets);
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(QString, address);
        // The original key is "x" on both sides and must not show up in the address, which proves
        // that the translation key is used. The local base ends in a slash and the main one does
        // not, yet both give a single slash before the path.
        QCOMPARE(ScreenToolRequest::textTranslationAddress(secrets, lang("x", source), lang("x", target),
                                                           "https://main", "https://local/"),
                 address);
    }

    // Blanks are dropped after a comma or a full stop, however many there are, but a blank before
    // a mark stays. The full-width Chinese comma is left as it is.
    void lineCleanUp_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("sent");
        QTest::newRow("comma and two blanks") << "Hello,  world"
                                              << "Hello,world";
        QTest::newRow("full stop and a blank") << "One. Two"
                                               << "One.Two";
        QTest::newRow("blank before a mark stays") << "Wait !"
                                                   << "Wait !";
        // In the C++ literal the raw text holds one backslash before the apostrophe; only the
        // backslash goes.
        QTest::newRow("backslash apostrophe") << "It\\'s here"
                                              << "It's here";
        QTest::newRow("every occurrence") << "a, b, c"
                                          << "a,b,c";
        QTest::newRow("chinese untouched") << "你好，世界"
                                           << "你好，世界";
    }
    void lineCleanUp() {
        QFETCH(QString, raw);
        QFETCH(QString, sent);
        QCOMPARE(ScreenToolRequest::cleanLine(raw), sent);
    }

    // Code 2 has a fixed text that overrides the backend's message; other failure codes pass
    // error_msg on, and a missing one becomes an empty string. Code 0 without a usable picture
    // counts as a failure too, with its own text.
    void replyTexts_data() {
        QTest::addColumn<QJsonObject>("result");
        QTest::addColumn<QString>("message");
        QTest::newRow("time-out whatever the message")
            << QJsonObject{{"error_code", 2}, {"error_msg", "other"}} << "翻译超时，请重试";
        QTest::newRow("backend's message") << QJsonObject{{"error_code", 69}, {"error_msg", "bad"}} << "bad";
        QTest::newRow("code 3, no message") << QJsonObject{{"error_code", 3}} << "";
        // The code may arrive as a JSON string; reading it strictly as a number would miss the
        // time-out.
        QTest::newRow("code as text") << QJsonObject{{"error_code", "2"}} << "翻译超时，请重试";
        QTest::newRow("no picture") << QJsonObject{{"error_code", 0}, {"data", QJsonObject{}}}
                                    << "翻译结果无法显示，请重试";
        QTest::newRow("undecodable picture")
            << QJsonObject{{"error_code", 0}, {"data", QJsonObject{{"pasteImg", "bm90IGEgcGljdHVyZQ=="}}}}
            << "翻译结果无法显示，请重试";
    }
    void replyTexts() {
        QFETCH(QJsonObject, result);
        QFETCH(QString, message);
        const auto read = ScreenToolReply::read(result);
        // The reply is either a text or a picture. Checking the alternative first matters, since
        // std::get throws on the wrong one.
        QVERIFY(std::holds_alternative<QString>(read));
        QCOMPARE(std::get<QString>(read), message);
    }

    // A real PNG is encoded in memory, so the same data exercises both the model and the decoding
    // of the picture. The point deliberately lacks its y.
    void replyModelIsLenient() {
        QImage picture(4, 3, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QByteArray png;
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        picture.save(&b, "PNG");
        const QJsonObject data{
            {"pasteImg", QString::fromLatin1(png.toBase64())},
            {"sumSrc", "hello"},
            {"content",
             QJsonArray{QJsonObject{{"src", "a"}, {"points", QJsonArray{QJsonObject{{"x", 3}}}}}}}};
        const auto m = ScreenTranslationModel::fromJson(data);
        QCOMPARE(m.sumSrc, "hello");
        QCOMPARE(m.content.size(), 1);
        QCOMPARE(m.content.at(0).points.at(0).x, 3);
        // A missing coordinate reads as 0 and does not make the whole reply fail.
        QCOMPARE(m.content.at(0).points.at(0).y, 0);
        const auto read = ScreenToolReply::read(QJsonObject{{"error_code", 0}, {"data", data}});
        QVERIFY(std::holds_alternative<QImage>(read));
        QCOMPARE(std::get<QImage>(read).size(), QSize(4, 3));
        // A null value in place of the object gives an empty model, so callers can test pasteImg
        // without checking the JSON first.
        QVERIFY(ScreenTranslationModel::fromJson(QJsonValue()).pasteImg.isEmpty());
    }

    // Argument 1 asks for the sources and 2 for the targets. The counts and the place of "自动检测"
    // are pinned because other code can address entries by position, as the swap test does with
    // at(2).
    void languageLists() {
        const auto serverSources = ScreenLanguageLists::serverLanguageList(1);
        QCOMPARE(serverSources.size(), 21);
        QCOMPARE(serverSources.at(2).name, "自动检测");
        QCOMPARE(ScreenLanguageLists::serverLanguageList(2).size(), 20);
        QCOMPARE(ScreenLanguageLists::localLanguageList(1).size(), 14);
        QCOMPARE(ScreenLanguageLists::localLanguageList(2).size(), 20);
        QCOMPARE(ScreenLanguageLists::localLanguageList(3).size(), 1);
    }

    // A swap needs the source's name among the targets and the target's name among the sources.
    // 中文繁体 and 粤语 are sources only, so those rows must give no pair.
    void swapByName_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("swaps");
        QTest::newRow("中文 and 英文") << "中文"
                                       << "英文" << true;
        QTest::newRow("中文繁体 has no target") << "中文繁体"
                                                << "英文" << false;
        QTest::newRow("粤语 has no target") << "粤语"
                                            << "中文" << false;
    }
    void swapByName() {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(bool, swaps);
        const auto sources = ScreenLanguageLists::localLanguageList(1);
        const auto targets = ScreenLanguageLists::localLanguageList(2);
        // The index is used without a check, so each row has to name a source and a target that
        // exist in their lists; only the swapped direction may be missing.
        const auto s = sources.at(*ScreenLanguageLists::indexOfName(sources, source));
        const auto t = targets.at(*ScreenLanguageLists::indexOfName(targets, target));
        const auto pair = ScreenLanguageLists::swapByName(s, t, sources, targets);
        QCOMPARE(pair.has_value(), swaps);
        if (swaps) {
            // Codes come from each side's own list.
            QCOMPARE(pair->source.originalKey, "en-US");
            QCOMPARE(pair->target.translationKey, "zh");
        }
        // Automatic detection cannot be a target, so a swap in server mode that would put it there
        // gives nothing.
        const auto autoDetect = ScreenLanguageLists::serverLanguageList(1).at(2);
        QVERIFY(!ScreenLanguageLists::swapServer(autoDetect, t));
    }

    // The chooser's items are the setting names; the user reads the keys as a Linux keyboard
    // labels them.
    void hotKeyChoice_data() {
        QTest::addColumn<QString>("modifier");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("shownModifier");
        QTest::addColumn<QString>("shownLetter");
        QTest::addColumn<QString>("keys");
        QTest::newRow("nothing stored") << "" << "" << "command" << "T" << "Super+T";
        QTest::newRow("control Q") << "control" << "Q" << "control" << "Q" << "Ctrl+Q";
        QTest::newRow("option W") << "option" << "W" << "option" << "W" << "Alt+W";
        // A stored modifier outside the known ones selects command, and the tip names Super to
        // match.
        QTest::newRow("unknown modifier") << "alt" << "K" << "command" << "K" << "Super+K";
        // Here the chooser and the tip differ: the chooser falls back to T, while the tip keeps
        // the stored 7.
        QTest::newRow("not a letter") << "option" << "7" << "option" << "T" << "Alt+7";
    }
    void hotKeyChoice() {
        QFETCH(QString, modifier);
        QFETCH(QString, letter);
        QFETCH(QString, shownModifier);
        QFETCH(QString, shownLetter);
        QFETCH(QString, keys);
        // An empty modifier means that nothing is stored, so the first row goes through the
        // defaults and not through stored empty strings.
        if (!modifier.isEmpty())
            HotKeyChoice::store(modifier, letter);
        QCOMPARE(HotKeyChoice::modifierToSelect(HotKeyChoice::storedModifier()), shownModifier);
        QCOMPARE(HotKeyChoice::letterToSelect(HotKeyChoice::storedLetter()), shownLetter);
        // The first key in the tip, Super+J, is the same in each row; only the second follows the
        // stored choice.
        QCOMPARE(HotKeyChoice::tipText(),
                 "翻译前请先设置好屏幕翻译区域，设置快捷键为:Super+J\n\n实时翻译选中区域快捷键为: " + keys);
    }
};

VELQO_TEST(TestScreenRules)
#include "TestScreenRules.moc"
