#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <sys/stat.h>

#include "core/Defaults.h"
#include "core/UserBaseModel.h"
#include "platform/defaults/JsonMemberStripper.h"
#include "platform/defaults/UserDefaults.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

namespace {

mode_t modeOf(const QString &path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777;
}

QJsonObject storedFile(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// What the file says under "n"; -1 when absent or unreadable.
int storedN(const QString &path) {
    return storedFile(path).value("n").toInt(-1);
}

// Megabytes: a write of the file takes a while, as with a long history.
const QString &largeValue() {
    static const QString text(2 * 1024 * 1024, QChar('x'));
    return text;
}

} // namespace

class TestUserDefaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { TestHelpers::resetUserDefaults(); }

    void writesWholeFileWithOwnerOnlyMode() {
        UserDefaults &d = UserDefaults::standard();
        d.setValue("login_token", "abc");
        d.setValue("nested", QJsonObject{{"a", 1}});
        d.flush();
        QFile f(d.filePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
        QCOMPARE(o.value("login_token").toString(), QString("abc"));
        QCOMPARE(o.value("nested").toObject().value("a").toInt(), 1);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(d.filePath()).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
        QCOMPARE(d.filePath(), QDir::homePath() + "/.config/Velqo/defaults.json");
    }

    void unreadableFileIsMovedAsideNotOverwritten() {
        TestHelpers::seedUserDefaults("{ not json");
        UserDefaults &d = UserDefaults::standard();
        QVERIFY(!d.contains("x"));
        d.setValue("x", 1);
        const QStringList aside =
            QFileInfo(d.filePath()).dir().entryList({"defaults.json.corrupt-*"}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QFile f(QFileInfo(d.filePath()).dir().filePath(aside.first()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("{ not json"));
        QFile::remove(f.fileName());
    }

    // A file found readable by others (it holds the sign-in token) is the owner's alone as soon
    // as it is read, before any write.
    void wideModeIsTightenedOnOpen() {
        const QString path = UserDefaults::standard().filePath();
        TestHelpers::seedUserDefaults(R"({"login_token":"t"})");
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ReadOther));
        UserDefaults::standard().reload();
        QCOMPARE(UserDefaults::standard().string("login_token"), QString("t"));
        QCOMPARE(modeOf(path), mode_t(0600));
    }

    // Files moved aside as unreadable keep old tokens: they are owner-only, and only the three
    // newest are kept.
    void unreadableFilesAsideAreOwnerOnlyAndFew() {
        UserDefaults &d = UserDefaults::standard();
        QDir folder = QFileInfo(d.filePath()).dir();
        for (const QString &old : folder.entryList({"defaults.json.corrupt-*"}, QDir::Files))
            folder.remove(old);
        for (int i = 1; i <= 5; ++i) {
            QFile f(d.filePath());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("{ bad " + QByteArray::number(i));
            f.close();
            QVERIFY(
                f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
            d.reload();
        }
        const QStringList aside = folder.entryList({"defaults.json.corrupt-*"}, QDir::Files, QDir::Name);
        QStringList contents;
        for (const QString &name : aside) {
            QFile f(folder.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            contents << QString::fromUtf8(f.readAll());
            QCOMPARE(modeOf(f.fileName()), mode_t(0600));
            f.remove();
        }
        QCOMPARE(contents, (QStringList{"{ bad 3", "{ bad 4", "{ bad 5"}));
    }

    // A change is in memory at once and reaches the file later, written away from the caller;
    // flush() and reload() write what is pending first. The large file stays whole throughout.
    void changesAreReadAtOnceAndWrittenLater() {
        UserDefaults &d = UserDefaults::standard();
        d.setValue("big", largeValue());
        d.flush();
        const QString path = d.filePath();

        d.setValue("n", 1);
        QCOMPARE(d.integer("n"), 1);
        QCOMPARE(storedN(path), -1); // setValue itself wrote nothing
        QTRY_COMPARE_WITH_TIMEOUT(storedN(path), 1, 10000);

        d.setValue("n", 2);
        d.remove("big");
        QVERIFY(!d.contains("big"));
        d.flush();
        QCOMPARE(storedN(path), 2);
        QVERIFY(!storedFile(path).contains("big"));

        d.setValue("n", 3);
        d.reload();
        QCOMPARE(d.integer("n"), 3);
        QCOMPARE(storedN(path), 3);

        QCOMPARE(modeOf(path), mode_t(0600));
        QStringList files = QFileInfo(path).dir().entryList({"defaults.json*"}, QDir::Files | QDir::Hidden);
        files.removeIf([](const QString &name) { return name.startsWith("defaults.json.corrupt-"); });
        QCOMPARE(files, QStringList{"defaults.json"}); // no temporary file left behind
    }

    // Changes keep coming while earlier ones are being written: the file only ever moves
    // forward through them, and holds the last once flushed.
    void writesLandInTheOrderMade() {
        UserDefaults &d = UserDefaults::standard();
        d.setValue("big", largeValue());
        const QString path = d.filePath();
        QList<int> seen;
        int n = 0;
        QVERIFY(TestHelpers::waitUntil(
            [&] {
                d.setValue("n", ++n);
                const int stored = storedN(path);
                if (stored >= 0 && (seen.isEmpty() || seen.last() != stored))
                    seen.append(stored);
                return seen.size() >= 4;
            },
            60000));
        QVERIFY2(std::is_sorted(seen.cbegin(), seen.cend()), qPrintable(QDebug::toString(seen)));
        d.flush();
        QCOMPARE(storedN(path), n);
        QCOMPARE(storedFile(path).value("big").toString().size(), largeValue().size());
    }

    // A store that goes away writes what it holds.
    void destroyedStoreWritesItsChanges() {
        QTemporaryDir dir;
        const QString path = dir.filePath("defaults.json");
        auto store = std::make_unique<UserDefaults>(path);
        store->setValue("n", 7);
        QVERIFY(!QFile::exists(path));
        store.reset();
        QCOMPARE(storedN(path), 7);
        QCOMPARE(modeOf(path), mode_t(0600));
    }

    // Named members' texts are left out wherever they are and however the input is cut; other
    // strings (also ones holding the names, or escaped quotes) pass unchanged.
    void strippedMembers_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QList<QByteArray>>("leftOut");
        QTest::newRow("nested, escaped")
            << QByteArray("{\"a\":[{\"pic\" : "
                          "\"AB\\/C\\\"D\",\"t\":1}],\"pic\":\"\",\"x\":\"pic\",\"y\":{\"pic\":5}}")
            << QByteArray("{\"a\":[{\"pic\" : \"#0\",\"t\":1}],\"pic\":\"\",\"x\":\"pic\",\"y\":{\"pic\":5}}")
            << QList<QByteArray>{"AB\\/C\\\"D"};
        QTest::newRow("a name as a value is no member")
            << QByteArray("{\"k\":\"pic\",\"pic\":\"Z\"}") << QByteArray("{\"k\":\"pic\",\"pic\":\"#0\"}")
            << QList<QByteArray>{"Z"};
        QTest::newRow("two") << QByteArray("[{\"pic\":\"1\"},{\"pic\":\"22\"}]")
                             << QByteArray("[{\"pic\":\"#0\"},{\"pic\":\"#1\"}]")
                             << QList<QByteArray>{"1", "22"};
    }
    void strippedMembers() {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, output);
        QFETCH(QList<QByteArray>, leftOut);
        for (qsizetype chunk : {qsizetype(1), qsizetype(3), input.size()}) {
            JsonMemberStripper stripper({"pic"}, [](qsizetype i) { return "#" + QByteArray::number(i); });
            for (qsizetype i = 0; i < input.size(); i += chunk)
                stripper.feed(QByteArrayView(input).sliced(i, std::min(chunk, input.size() - i)));
            QCOMPARE(stripper.output(), output);
            QCOMPARE(stripper.spans().size(), leftOut.size());
            for (qsizetype i = 0; i < leftOut.size(); ++i)
                QCOMPARE(input.mid(stripper.spans().at(i).offset, stripper.spans().at(i).length),
                         leftOut.at(i));
        }
        QCOMPARE(JsonMemberStripper::unescaped("AB\\/C\\\"D\\r\\n\\u0041"), QByteArray("AB/C\"D\r\nA"));
    }

    // A file whose set-aside members hold text is kept whole under a second name and replaced
    // by one without those texts, before any value is used; a file without them stays as it is.
    void setAsideMembersLeaveTheFileSmall() {
        QTemporaryDir dir;
        const QString path = dir.filePath("defaults.json");
        const QByteArray whole =
            "{\"token\":\"t\",\"list\":[{\"pic\":\"" + QByteArray(300000, 'A') + "\",\"n\":1}]}";
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(whole);
        }
        UserDefaults store(path, {"pic"});
        QCOMPARE(store.string("token"), QString("t"));
        QCOMPARE(store.value("list").toArray().first()["pic"].toString(), QString());
        QCOMPARE(store.value("list").toArray().first()["n"].toInt(), 1);
        QVERIFY(QFileInfo(path).size() < 100);
        QCOMPARE(modeOf(path), mode_t(0600));
        const QStringList aside = store.asideFiles();
        QCOMPARE(aside.size(), 1);
        QFile kept(aside.first());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), whole);
        QCOMPARE(modeOf(aside.first()), mode_t(0600));
        // Read again: nothing more to set aside.
        store.reload();
        QCOMPARE(store.asideFiles().size(), 1);
        QCOMPARE(store.string("token"), QString("t"));
    }

    void perUserKeysFollowTheStoredProfile() {
        const TypedKey<QString> k{"historys", true};
        QCOMPARE(k.key(), QString("historys"));
        UserBaseModel p;
        p.userId = "123";
        UserBaseModel::store(p);
        QCOMPARE(k.key(), QString("historys123"));
        UserBaseModel::store(std::nullopt);
        QVERIFY(!UserDefaults::standard().contains("userInfo"));
        QCOMPARE(k.key(), QString("historys"));
    }
};

VELQO_TEST(TestUserDefaults)
#include "TestUserDefaults.moc"
