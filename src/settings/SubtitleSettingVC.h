#pragma once

#include <QWidget>

class QLabel;
class SubtitleBgSettingView;
class SubtitleFontSettingView;
class SubtitleLineSettingView;
class SubtitleShowSettingView;
class SubtitleTextColorSettingView;

// The subtitle settings page "字幕设置": six choosers, each final on its click. The page shows
// the user's stored options when it is built and writes nothing by being opened.
class SubtitleSettingVC : public QWidget {
    Q_OBJECT
public:
    explicit SubtitleSettingVC(QWidget *parent = nullptr);

    SubtitleFontSettingView *fontView() const { return m_fontView; }
    SubtitleShowSettingView *showView() const { return m_showView; }
    SubtitleLineSettingView *lineView() const { return m_lineView; }
    SubtitleBgSettingView *bgView() const { return m_bgView; }
    SubtitleTextColorSettingView *oldView() const { return m_oldView; }
    SubtitleTextColorSettingView *newView() const { return m_newView; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void seed();

    QLabel *m_tipLab;
    SubtitleFontSettingView *m_fontView;
    SubtitleShowSettingView *m_showView;
    SubtitleLineSettingView *m_lineView;
    SubtitleBgSettingView *m_bgView;
    SubtitleTextColorSettingView *m_oldView;
    SubtitleTextColorSettingView *m_newView;
};
