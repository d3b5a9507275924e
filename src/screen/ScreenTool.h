#pragma once

#include <QImage>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "core/LanguageListModel.h"
#include "platform/ocr/RecognizedLine.h"

// The one engine that turns a picture of a screen region into a translated picture. Server
// mode (modeType 1) uploads the picture to the backend's picture translation; on-device mode
// (any other value) reads the lines with the text recogniser, translates each line through the
// text-translation service and draws every translation over its line.
//
// Each run carries its own stamp: replies of an earlier run are dropped once a later run has
// started, so they never reach the later run's overlay. Every run ends with exactly one report:
// a picture or a message. Call on the main thread; callbacks run there.
class ScreenTool : public QObject {
    Q_OBJECT
public:
    using PictureBlock = std::function<void(const QImage &)>;
    using MessageBlock = std::function<void(const QString &)>;

    static ScreenTool &shared();

    int modeType = 1;
    // Made on first read from modeType when nothing was set: "自动检测" (server) or "英文".
    LanguageListModel leftModel();
    void setLeftModel(const LanguageListModel &model) { m_leftModel = model; }
    LanguageListModel rightModel() const { return m_rightModel; }
    void setRightModel(const LanguageListModel &model) { m_rightModel = model; }

    // Set by the caller before each run: where the run reports.
    PictureBlock reslutBlock;
    MessageBlock reslutBlock1;
    QPointer<QWidget> view;

    // Starts a run in the current mode with the blocks set above; returns the run's stamp.
    quint64 translate(const QImage &picture);
    quint64 serverPictureTranslate(const QImage &picture);
    quint64 localPictureTranslate(const QImage &picture);
    quint64 currentRun() const { return m_run; }

    // The feature has opened: in on-device mode the text recogniser's engines for the source
    // language start in the background, so the first region read costs what a later one does.
    void prepareRecognizer();

    // A part of the feature (the page, a picking session) has opened or closed. Opening prepares
    // the recogniser; when the last open part closes, the recogniser lets its engines go, so the
    // memory of the language models is held only while the feature is in use.
    void featureOpened(const void *part);
    void featureClosed(const void *part);

    // How one line's translation is drawn over the picture: the translated text, centred, red
    // on white, in a 9-point font, inside the line's box (picture pixels).
    static void drawLine(QImage &canvas, const QRect &box, const QString &text);

Q_SIGNALS:
    // A run has finished and reported (tests and the benchmark wait on this).
    void runFinished(quint64 run);

private:
    ScreenTool();
    quint64 begin();
    bool current(quint64 run) const { return run == m_run; }
    void deliver(quint64 run, const QImage &picture);
    void fail(quint64 run, const QString &message);
    void parseServerPictureResult(quint64 run, bool ok, const QJsonValue &result, const QString &message);
    void recognizeText(quint64 run, const QImage &picture);
    void collectTextObservations(quint64 run, const QImage &picture, const QList<RecognizedLine> &lines,
                                 const QString &error);
    void translateRecognizedText(quint64 run, const RecognizedLine &line);
    void handleLineTranslation(quint64 run, const QRect &box, const std::optional<QJsonValue> &body);

    QSet<const void *> m_openParts;
    std::optional<LanguageListModel> m_leftModel;
    LanguageListModel m_rightModel;
    quint64 m_run = 0;
    PictureBlock m_runPicture;
    MessageBlock m_runMessage;
    QImage m_canvas;
    int m_lineCount = 0;
    int m_translateCount = 0;
};
