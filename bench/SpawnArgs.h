#pragma once

// A command line as posix_spawn wants it: a null-terminated array of C strings that live as long
// as this object.
#include <QByteArray>
#include <QStringList>

#include <vector>

class SpawnArgs {
public:
    explicit SpawnArgs(const QStringList &command) {
        for (const QString &a : command)
            m_args.push_back(a.toLocal8Bit());
        for (QByteArray &a : m_args)
            m_argv.push_back(a.data());
        m_argv.push_back(nullptr);
    }
    char *const *argv() { return m_argv.data(); }
    const char *program() const { return m_args.empty() ? "" : m_args.front().constData(); }

private:
    std::vector<QByteArray> m_args;
    std::vector<char *> m_argv;
};
