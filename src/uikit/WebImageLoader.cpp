/*
 * Fetches pictures over HTTP or HTTPS and puts them into image views. A picture already held in
 * memory is set at once, inside load(); otherwise a request is sent and its finished handler
 * decodes, stores and shows the result.
 */
#include "uikit/WebImageLoader.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include "uikit/ImageView.h"

WebImageLoader &WebImageLoader::shared() {
    // Allocated once and not deleted, so no destructor runs during static teardown, after the
    // application object is gone.
    static WebImageLoader *loader = new WebImageLoader;
    return *loader;
}

WebImageLoader::WebImageLoader(QObject *parent)
    : QObject(parent)
    , m_nam(new QNetworkAccessManager(this)) {}

void WebImageLoader::load(ImageView *view, const QUrl &url, Option option) {
    const QString scheme = url.scheme().toLower();
    if (!view || !url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    // The view may be destroyed while the download runs; the guarded pointer then turns null.
    QPointer<ImageView> target(view);
    if (option != refreshCached) {
        const auto it = m_cache.constFind(url);
        if (it != m_cache.constEnd()) {
            view->setImage(it.value());
            return;
        }
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, option == refreshCached
                                                                         ? QNetworkRequest::AlwaysNetwork
                                                                         : QNetworkRequest::PreferCache);
    request.setTransferTimeout(30000);
    QNetworkReply *reply = m_nam->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, target, url] {
        // Scheduled first so that the early returns below release the reply too.
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError)
            return;
        QImage image;
        if (!image.loadFromData(reply->readAll()))
            return;
        // Stored even if the view is gone, so a later load() finds it.
        m_cache.insert(url, image);
        if (target)
            target->setImage(image);
    });
}
