#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTest>

#include <sys/stat.h>

#include "core/Defaults.h"
#include "core/UserBaseModel.h"
#include "platform/defaults/UserDefaults.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

class TestUserDefaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { TestHelpers::resetUserDefaults(); }

    void writesWholeFileWithOwnerOnlyMode() {
        UserDefaults &d = UserDefaults::standard();
        d.setValue("login_token", "abc");
        d.setValue("nested", QJsonObject{{"a", 1}});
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
