#pragma once

#include <QWidget>

class QLabel;
class SettingMainLeftView;
class SubtitleExportVC;
class SubtitleSettingVC;
class TranslateSettingVC;
class VoiceSettingVC;

// The content of the settings window: the title bar "设置", the sidebar and, right of it, the
// page chosen by selectIndex (0 audio source, 1 subtitles, 2 saved sessions with export,
// 3 translation server nodes). Pages are made on first use and kept, so each keeps its state
// across switches and across closing the window.
class SettingMainVC : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTitleHeight = 40;
    static constexpr int kSidebarWidth = 200;

    explicit SettingMainVC(QWidget *parent = nullptr);

    int selectIndex = 0;
    // Shows the page for selectIndex and marks its sidebar entry; another value shows nothing.
    void showSelectedPage();

    SettingMainLeftView *leftView() const { return m_leftView; }
    QLabel *titleLab() const { return m_titleLab; }
    // The page shown now, or nullptr.
    QWidget *currentPage() const;

    VoiceSettingVC *voiceVC();
    SubtitleSettingVC *subtitleVC();
    SubtitleExportVC *subtitleExportVC();
    TranslateSettingVC *translateSettingVC();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *pageAt(int index);
    void placePage(QWidget *page);

    QWidget *m_bgView;
    QLabel *m_titleLab;
    SettingMainLeftView *m_leftView;
    VoiceSettingVC *m_voiceVC = nullptr;
    SubtitleSettingVC *m_subtitleVC = nullptr;
    SubtitleExportVC *m_subtitleExportVC = nullptr;
    TranslateSettingVC *m_translateSettingVC = nullptr;
    QWidget *m_shown = nullptr;
};
