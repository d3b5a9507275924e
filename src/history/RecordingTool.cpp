/*
 * Records sessions to CAF files and plays them back, holding at most one recorder and one player.
 * Starting either one asks a factory for a fresh audio device and builds a new object around it,
 * which replaces the old one only once it has been created. Stopping ends the object's work and
 * then drops it, so a null recorder or player means there is nothing to stop. File names become
 * paths under basePath.
 */
#include "history/RecordingTool.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cmath>

#include "core/GlobalFunctions.h"
#include "history/PulseRecordingInput.h"
#include "history/PulseRecordingOutput.h"
#include "platform/log/LogPrint.h"

RecordingTool &RecordingTool::shared() {
    // Built on the first call and shared by later ones.
    static RecordingTool instance;
    return instance;
}

RecordingTool::RecordingTool()
    : RecordingTool(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)) {}

RecordingTool::RecordingTool(QString basePath)
    : basePath(std::move(basePath))
    , m_makeInput([]() -> std::unique_ptr<RecordingInput> { return std::make_unique<PulseRecordingInput>(); })
    , m_makeOutput(
          []() -> std::unique_ptr<RecordingOutput> { return std::make_unique<PulseRecordingOutput>(); }) {}

RecordingTool::~RecordingTool() = default;

// Takes effect at the next startRecording() or play(); objects already made keep their device.
// Both arguments must hold a function, as calling an empty std::function throws.
void RecordingTool::setAudioDevices(InputFactory input, OutputFactory output) {
    m_makeInput = std::move(input);
    m_makeOutput = std::move(output);
}

QString RecordingTool::recordingPath(const QString &fileName) const {
    return basePath + QLatin1Char('/') + fileName + QStringLiteral(".caf");
}

void RecordingTool::makeSettings() {
    recorderSeetingsDic = RecorderSettings{};
}

void RecordingTool::startRecording(const QString &fileName) {
    // Settings are reset to the defaults only when no recorder is held; otherwise the current ones
    // are used again.
    if (!recorder)
        makeSettings();
    const QString path = recordingPath(fileName);
    // Set before the checks, so it names this file even when the start fails.
    aacPath = path;
    // makeSettings() is virtual, and an override may leave the settings empty.
    if (!recorderSeetingsDic) {
        logPrint(QStringLiteral("录音配置或路径错误"));
        return;
    }
    logPrint(QStringLiteral("录音文件地址：") + path);
    QString error;
    std::unique_ptr<RecordingInput> input = m_makeInput();
    if (!input) {
        logPrint(QStringLiteral("录音器初始化失败: 没有可用的录音设备"));
        return;
    }
    std::unique_ptr<CafRecorder> made =
        CafRecorder::create(path, *recorderSeetingsDic, std::move(input), &error);
    // Returning here leaves an earlier recorder in place, as it has not been replaced yet.
    if (!made) {
        logPrint(QStringLiteral("录音器初始化失败: ") + error);
        return;
    }
    // From here the new recorder is held even if preparing or starting fails, until
    // stopRecording() or another start replaces it.
    recorder = std::move(made);
    if (!recorder->prepareToRecord()) {
        logPrint(QStringLiteral("录音准备失败"));
        return;
    }
    logPrint(QStringLiteral("准备录音。。。"));
    if (recorder->record())
        logPrint(QStringLiteral("开始录音。。。"));
    else
        logPrint(QStringLiteral("录音启动失败") + QStringLiteral(": ") + recorder->error());
}

bool RecordingTool::resumeRecording() {
    // Only a recorder that still counts as recording can take its input up again.
    if (!recorder || !recorder->isRecording())
        return false;
    if (recorder->restartInput())
        return true;
    logPrint(QStringLiteral("录音恢复失败: ") + recorder->error());
    return false;
}

void RecordingTool::stopRecording() {
    logPrint(QStringLiteral("AudioServices - 停止录音11---") + (recorder ? recorder->path() : QString()));
    if (!recorder)
        return;
    recorder->stop();
    recorder.reset();
    logPrint(QStringLiteral("AudioServices - 停止录音---"));
}

void RecordingTool::deleteRecording(const QString &fileName) {
    const QString path = recordingPath(fileName);
    // Changes even when there is no such file to delete.
    aacPath = path;
    if (QFileInfo::exists(path))
        QFile::remove(path);
}

std::optional<QUrl> RecordingTool::recordingURL(const QString &fileName) const {
    const QFileInfo info(recordingPath(fileName));
    // isFile() rules out a folder that happens to bear the name.
    if (!info.isFile() || !info.isReadable())
        return std::nullopt;
    return QUrl::fromLocalFile(info.absoluteFilePath());
}

void RecordingTool::play(const QString &fileName, const QString &extension) {
    // The caller chooses the extension, so recordingPath(), which always appends .caf, does not
    // fit here.
    const QString path = basePath + QLatin1Char('/') + fileName + QLatin1Char('.') + extension;
    QString error;
    std::unique_ptr<CafPlayer> made = CafPlayer::open(path, m_makeOutput(), &error);
    if (!made) {
        // A failed open also drops the previous player, so stopPlaying() then has nothing to do.
        player.reset();
        logPrint(QStringLiteral("AudioServices - 播放失败：") + error);
        return;
    }
    player = std::move(made);
    logPrint(QStringLiteral("AudioServices - 开始---"));
    player->play();
}

void RecordingTool::stopPlaying() {
    if (!player)
        return;
    player->stop();
    logPrint(QStringLiteral("AudioServices - 播放结束---"));
    player.reset();
}

QString RecordingTool::recordingNameWholeSeconds(double secondsSince1970) {
    // Cuts the fraction off without rounding: 1718000000.9 gives "1718000000". The integer
    // conversion matters, as QString::number() on the double would by default give "1.718e+09".
    return QString::number(qint64(std::trunc(secondsSince1970)));
}

QString RecordingTool::recordingNameWithFraction(double secondsSince1970) {
    // A whole second keeps its ".0" here, so the two naming methods give different file names for
    // the same start; a recording must be looked up with the name it was saved under.
    return timeStampText(secondsSince1970);
}
