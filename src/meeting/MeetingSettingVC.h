#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

#include "core/MeetingSettingsModel.h"
#include "meeting/MeetingSettingViewModel.h"

class MeetingIndexedColorView;
class MeetingPartySettingPanel;
class SettingSelectBtnView;

// The meeting settings page: the arrangement of the two lists, the window background and one
// panel per party. Every change is stored at once, shown at once and handed to the opener
// through onSettingsChanged; there is no confirm step.
class MeetingSettingVC : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kSize{650, 520};

    explicit MeetingSettingVC(QWidget *parent = nullptr);

    std::function<void(const MeetingSettingsModel &)> onSettingsChanged;

    static const QStringList &bgColors();

    // Shows the settings in every control of the page.
    void applySettings(const MeetingSettingsModel &settings);

    void selectHorizontalLayout();
    void selectVerticalLayout();
    void selectBackgroundColor(int index);

    MeetingSettingViewModel &viewModel() { return m_viewModel; }
    SettingSelectBtnView *horizontalBtn() const { return m_horizontalBtn; }
    SettingSelectBtnView *verticalBtn() const { return m_verticalBtn; }
    const QList<MeetingIndexedColorView *> &bgColorViews() const { return m_bgColorViews; }
    MeetingPartySettingPanel *minePanel() const { return m_minePanel; }
    MeetingPartySettingPanel *otherPanel() const { return m_otherPanel; }

private:
    void bindPanel(MeetingPartySettingPanel *panel, MeetingSide side);
    void selectLayout(MeetingSubtitleLayout layout);

    MeetingSettingViewModel m_viewModel;
    SettingSelectBtnView *m_horizontalBtn;
    SettingSelectBtnView *m_verticalBtn;
    QList<MeetingIndexedColorView *> m_bgColorViews;
    MeetingPartySettingPanel *m_minePanel;
    MeetingPartySettingPanel *m_otherPanel;
};
