#pragma once

#include <QObject>

#include <functional>

// Every test binary holds the Qt Test classes of one tests/ folder. Each class registers
// itself with VELQO_TEST(Class); the shared main() runs them one after another.
// Run one class only: test_core TestUserDefaults [qtest args...]
void registerTestClass(const char *name, std::function<QObject *()> factory);

#define VELQO_TEST(Cls)                                                                                      \
    namespace {                                                                                              \
    const bool velqoRegistered_##Cls = (registerTestClass(#Cls, [] { return new Cls; }), true);              \
    }
