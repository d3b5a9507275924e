/*
 * Checks the rules of document translation that need neither a network nor a window, by calling
 * them as plain functions and comparing the results. Most checks are tables: Qt Test runs a slot
 * once for each row that the slot of the same name with the _data suffix has filled in. No test
 * here keeps state for another, so a failing row points straight at the rule it names.
 */
#include <QTest>

#include "document/DocumentLanguageChoice.h"
#include "document/DocumentStatusWord.h"
#include "document/DocumentTranslationTask.h"
#include "document/MimeTypeForExtension.h"
#include "support/TestRegistry.h"

using State = DocumentStatusWord::State;
// QTest keeps the cells of a State column by metatype. The macro specialises a Qt template, so it
// has to stay outside the unnamed namespace below.
Q_DECLARE_METATYPE(State)

namespace {
// The first field stays empty because no check here depends on it. The two codes are separate
// arguments so that swap() can give them different spellings.
LanguageListModel lang(const QString &name, const QString &original, const QString &translation) {
    return {QString(), name, original, translation};
}
} // namespace

// Media types, status words, upload names and the language rules of document translation.
class TestDocumentRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void mediaTypes_data() {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("type");
        QTest::newRow("docx") << "docx"
                              << "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
        QTest::newRow("pdf") << "pdf"
                             << "application/pdf";
        QTest::newRow("txt") << "txt"
                             << "text/plain";
        // The lookup ignores case: "PDF" gives the same type as "pdf".
        QTest::newRow("upper case") << "PDF"
                                    << "application/pdf";
        QTest::newRow("html") << "html"
                              << "text/html";
        // An extension without a known type and a missing extension both end at the general binary
        // type, so the caller gets a usable type either way and never an empty string.
        QTest::newRow("unknown") << "zzqq"
                                 << "application/octet-stream";
        QTest::newRow("none") << ""
                              << "application/octet-stream";
    }
    void mediaTypes() {
        QFETCH(QString, extension);
        QFETCH(QString, type);
        QCOMPARE(mimeTypeForExtension(extension), type);
    }

    // The "final" column matters to the poll as well as to the texts: a final word ends the status
    // requests early, while a word that is not final lets them go on.
    void statusWords_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<State>("state");
        QTest::addColumn<bool>("final");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("button");
        QTest::newRow("accepted") << "0" << State::running << false << "文件翻译中"
                                  << "状态：文件翻译中"
                                  << "获取结果";
        QTest::newRow("not started") << "NotStarted" << State::running << false << "文件翻译中"
                                     << "状态：文件翻译中"
                                     << "获取结果";
        QTest::newRow("running") << "Running" << State::running << false << "文件翻译中"
                                 << "状态：文件翻译中"
                                 << "获取结果";
        QTest::newRow("succeeded") << "Succeeded" << State::succeeded << true << "文件翻译成功"
                                   << "状态：文件翻译成功"
                                   << "复制译文下载链接";
        // The numbers "1" and "-1" are full equals of "Succeeded" and "Failed": same state, same
        // texts, and both final.
        QTest::newRow("one") << "1" << State::succeeded << true << "文件翻译成功"
                             << "状态：文件翻译成功"
                             << "复制译文下载链接";
        // A failed task keeps the button that asks for the result. Only success turns it into the
        // one that copies the link.
        QTest::newRow("failed") << "Failed" << State::failed << true << "文件翻译失败"
                                << "状态：文件翻译失败"
                                << "获取结果";
        QTest::newRow("minus one") << "-1" << State::failed << true << "文件翻译失败"
                                   << "状态：文件翻译失败"
                                   << "获取结果";
        // Words are matched with their exact case, so "succeeded" is not "Succeeded". It falls to
        // the state other, which is not final and has empty texts; an empty text means there is
        // nothing to put in place of what is already shown.
        QTest::newRow("lower case is another word") << "succeeded" << State::other << false << ""
                                                    << ""
                                                    << "";
        QTest::newRow("cancelled") << "Cancelled" << State::other << false << ""
                                   << ""
                                   << "";
        QTest::newRow("empty") << "" << State::other << false << ""
                               << ""
                               << "";
    }
    void statusWords() {
        QFETCH(QString, word);
        QFETCH(State, state);
        QFETCH(bool, final);
        QFETCH(QString, card);
        QFETCH(QString, page);
        QFETCH(QString, button);
        QCOMPARE(DocumentStatusWord::of(word), state);
        QCOMPARE(DocumentStatusWord::isFinal(word), final);
        // The texts are looked up by the state of the row and not by the result of of(), so these
        // three comparisons test the texts independently of how the word was read.
        QCOMPARE(DocumentStatusWord::cardText(state), card);
        QCOMPARE(DocumentStatusWord::pageText(state), page);
        QCOMPARE(DocumentStatusWord::pageButton(state), button);
    }

    void uploadNames() {
        // The time in seconds goes straight before the file name, without a separator, and the
        // directory is dropped.
        QCOMPARE(DocumentTranslationTask::uploadName(1718000000.25, "/home/u/report.docx"),
                 QString("1718000000.25report.docx"));
        // A whole number of seconds still gets a decimal, 1718000000 becoming "1718000000.0", and
        // the space in the file name is kept.
        QCOMPARE(DocumentTranslationTask::uploadName(1718000000, "/tmp/a b.txt"),
                 QString("1718000000.0a b.txt"));
        QCOMPARE(DocumentTranslationTask::uploadPath("zh-Hans"),
                 QString("/api/Translation/AzureDocumentUpload?target=zh-Hans"));
    }

    // The "index" column is the entry to show, with -1 for none. "setsModel" tells whether that
    // entry also becomes the chosen language, which is not the same thing: one row shows an entry
    // without choosing it.
    void initialSelection_data() {
        QTest::addColumn<int>("side");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("setsModel");
        // Held as int because the column is int; the test casts the value back to Side.
        const int source = DocumentLanguageChoice::source;
        const int target = DocumentLanguageChoice::target;
        // With nothing stored the default title decides: "英语" is the source default and stands at
        // index 1.
        QTest::newRow("source default") << source << QStringList{"中文", "英语"} << "" << 1 << true;
        // A stored language wins over the default: "日语" at index 2 is taken although the default
        // "英语" is in the list at index 1.
        QTest::newRow("stored source")
            << source << QStringList{"中文", "英语", "日语"} << "日语" << 2 << true;
        // A stored language missing from the list does not fall back to the default. "中文" is the
        // target default and stands at index 0, yet the result is -1 and nothing is chosen.
        QTest::newRow("stored but gone") << target << QStringList{"中文", "英语"} << "法语" << -1 << false;
        // The two sides differ for a list of one: a lone source is displayed at index 0 but leaves
        // the model unset, whereas a lone target is also chosen.
        QTest::newRow("single source is shown, not chosen")
            << source << QStringList{"英语"} << "" << 0 << false;
        QTest::newRow("single target is chosen") << target << QStringList{"中文"} << "" << 0 << true;
        QTest::newRow("empty list") << target << QStringList{} << "" << -1 << false;
    }
    void initialSelection() {
        QFETCH(int, side);
        QFETCH(QStringList, names);
        QFETCH(QString, stored);
        QFETCH(int, index);
        QFETCH(bool, setsModel);
        QList<LanguageListModel> list;
        for (const QString &n : names)
            list.append(lang(n, n, n));
        // An empty "stored" cell stands for no stored language, which is passed as nullopt and not
        // as a model with empty fields.
        const std::optional<LanguageListModel> storedModel =
            stored.isEmpty() ? std::nullopt : std::optional(lang(stored, stored, stored));
        const QString defaultTitle = side == DocumentLanguageChoice::source ? "英语" : "中文";
        const auto s = DocumentLanguageChoice::initial(DocumentLanguageChoice::Side(side), list, storedModel,
                                                       defaultTitle);
        QCOMPARE(s.index, index);
        QCOMPARE(s.setsModel, setsModel);
    }

    void swap() {
        // The two lists hold the same languages in opposite order and with different case in the
        // codes, so neither a kept index nor an exact comparison would find the right entries.
        const QList<LanguageListModel> sources{lang("英语", "en", "en"), lang("中文", "zh-Hans", "zh-Hans")};
        const QList<LanguageListModel> targets{lang("中文", "ZH-HANS", "zh-hans"), lang("英语", "EN", "En")};
        const auto english = std::optional(lang("英语", "en", "en"));
        const auto chinese = std::optional(lang("中文", "zh-Hans", "zh-Hans"));
        // Found by both codes, case aside.
        const auto s = DocumentLanguageChoice::swap(sources, targets, english, chinese);
        QVERIFY(s);
        // The old target "zh-Hans" is at index 1 of the sources, and the old source "en" is at
        // index 1 of the targets, where it is spelt "EN" and "En".
        QCOMPARE(s->sourceIndex, 1);
        QCOMPARE(s->targetIndex, 1);
        // Nothing stored, or a code that is empty or not in the other list: no swap.
        QVERIFY(!DocumentLanguageChoice::swap(sources, targets, std::nullopt, chinese));
        // One empty code is enough to refuse, even though the name and the other code would match
        // an entry.
        QVERIFY(!DocumentLanguageChoice::swap(sources, targets, english, lang("中文", "zh-Hans", "")));
        QVERIFY(!DocumentLanguageChoice::swap(sources, targets, english, lang("日语", "ja", "ja")));
    }
};

VELQO_TEST(TestDocumentRules)
#include "TestDocumentRules.moc"
