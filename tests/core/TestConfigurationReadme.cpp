#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include "core/AESCode.h"
#include "support/ServiceKeyCipher.h"
#include "support/TestRegistry.h"

namespace {
QString sourceFile(const QString &path) {
    QFile f(QStringLiteral(VELQO_SOURCE_DIR "/") + path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The bullets of the README's configuration section, each joined into one line.
QStringList configurationBullets() {
    const QString readme = sourceFile(QStringLiteral("README.md"));
    const qsizetype start = readme.indexOf(QLatin1String("\n## Configuration\n"));
    const qsizetype end = readme.indexOf(QLatin1String("\n## "), start + 1);
    QStringList bullets;
    for (const QString &line : readme.mid(start, end - start).split('\n')) {
        if (line.startsWith(QLatin1String("- ")))
            bullets << line.mid(2);
        else if (line.startsWith(QLatin1String("  ")) && !bullets.isEmpty())
            bullets.last() += ' ' + line.trimmed();
    }
    return bullets;
}

// The settings the build knows, as their variable names.
QStringList settingNames() {
    static const QRegularExpression list(QStringLiteral("set\\(VELQO_CONFIG_NAMES([^)]*)\\)"));
    const QString names = list.match(sourceFile(QStringLiteral("cmake/AppConfigDefaults.cmake"))).captured(1);
    QStringList result;
    for (const QString &n : names.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        result << QStringLiteral("VELQO_") + n;
    return result;
}
} // namespace

// The README tells who deploys the application which setting each feature needs.
class TestConfigurationReadme : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every setting is listed once, in the bullet of the feature that needs it.
    void everySettingUnderItsFeature() {
        const QStringList bullets = configurationBullets();
        const QStringList names = settingNames();
        QVERIFY(names.size() > 20);
        for (const QString &name : names) {
            const QStringList holding = bullets.filter('`' + name + '`');
            QVERIFY2(holding.size() == 1, qPrintable(name + QString(" is in %1 bullets").arg(holding.size())));
            // "Feature: settings": a feature named before the first setting.
            const QString bullet = holding.first();
            QVERIFY2(bullet.indexOf(':') > 0 && bullet.indexOf(':') < bullet.indexOf('`'), qPrintable(bullet));
        }
    }

    // The key and IV lengths the README states are the ones the service keys decrypt with.
    void statedKeyLengthsAreTheRequiredOnes() {
        const QString bullet = configurationBullets().filter(QStringLiteral("`VELQO_AES_KEY`")).value(0);
        static const QRegularExpression key(QStringLiteral("`VELQO_AES_KEY`, exactly (\\d+) bytes"));
        static const QRegularExpression iv(QStringLiteral("`VELQO_AES_IV`, exactly (\\d+) bytes"));
        const int keyBytes = key.match(bullet).captured(1).toInt();
        const int ivBytes = iv.match(bullet).captured(1).toInt();
        QCOMPARE(keyBytes, ServiceKeyCipher::kKey.size());
        QCOMPARE(ivBytes, ServiceKeyCipher::kIv.size());

        const QString cipher = ServiceKeyCipher::encrypt("service-key");
        ServiceKeyCipher::useTestKey();
        QCOMPARE(AESCode::decrypt(cipher), QString("service-key"));
        qputenv("VELQO_AES_KEY", ServiceKeyCipher::kKey + "x");
        QCOMPARE(AESCode::decrypt(cipher), QString());
        ServiceKeyCipher::useTestKey();
        qputenv("VELQO_AES_IV", ServiceKeyCipher::kIv.left(ivBytes - 1));
        QCOMPARE(AESCode::decrypt(cipher), QString());
        ServiceKeyCipher::useTestKey();
    }
};

VELQO_TEST(TestConfigurationReadme)
#include "TestConfigurationReadme.moc"
