#pragma once

#include <QString>
#include <QUrl>

// Addresses of outside services from their host settings. A setting is a host ("asr.example.com",
// maybe with a port) taking the service's own scheme, or a whole base address whose scheme is
// used as given ("ws://127.0.0.1:8080" for local runs).
class ServiceUrl {
public:
    // The base from the setting followed by `path` ("/myasr").
    static QUrl fromHost(const QString &hostSetting, const QString &defaultScheme, const QString &path);
};
