#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QUrl>

class QNetworkAccessManager;
class ImageView;

// Downloads pictures into image views, keeping the pictures it got in memory by address.
// A picture that cannot be fetched leaves the view as it was.
class WebImageLoader : public QObject {
    Q_OBJECT
public:
    enum Option { none = 0, refreshCached = 1 };

    static WebImageLoader &shared();

    // Loads url into view (later, on the main thread). refreshCached always asks the network.
    void load(ImageView *view, const QUrl &url, Option option = none);

    bool hasCached(const QUrl &url) const { return m_cache.contains(url); }
    void clearCache() { m_cache.clear(); }

private:
    explicit WebImageLoader(QObject *parent = nullptr);
    QNetworkAccessManager *m_nam;
    QHash<QUrl, QImage> m_cache;
};
