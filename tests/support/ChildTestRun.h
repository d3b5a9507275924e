#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include "support/TestHelpers.h"

// Runs one test function of this binary in a process of its own (another Qt platform, another
// session bus) with the given environment; "" when it passed, else what it printed.
inline QString failureOfChildTest(const QString &testClass, const QString &function,
                                  const QProcessEnvironment &env, int timeoutMs = 240000) {
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {testClass, function});
    if (!child.waitForFinished(TestHelpers::scaledLimit(timeoutMs))) {
        child.kill();
        child.waitForFinished(5000);
        return QStringLiteral("the child run did not finish in time:\n") + QString::fromUtf8(child.readAll());
    }
    const QString out = QString::fromUtf8(child.readAll());
    const QString pass = QStringLiteral("PASS   : %1::%2()").arg(testClass, function);
    return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 && out.contains(pass) ? QString() : out;
}
