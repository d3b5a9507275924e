/*
 * Stores lambdas in the shared HomeFeaturePages and PageHooks; no page is built until one of them
 * is called. The makers return a fresh widget, while the clear and stop slots take a plain QWidget
 * and cast it back, so null or a page of another class is left alone.
 */
#include "app/AIWiring.h"

#include <QPointer>

#include "ai/AIWebViewController.h"
#include "ai/AiInterviewSetView.h"
#include "ai/AiInterviewVC.h"
#include "app/AppDelegate.h"
#include "uikit/MainWindow.h"
#include "uikit/PageHooks.h"
#include "home/HomeFeaturePages.h"
#include "home/HomeVC.h"

void installAIPages() {
    HomeFeaturePages &pages = HomeFeaturePages::shared();
    pages.aiChat = [](HomeVC *home) -> QWidget * {
        auto *page = new AIWebViewController;
        QPointer<HomeVC> weakHome(home);
        // The QPointer turns null once home is destroyed, so a late logout does nothing instead of
        // calling into a deleted object.
        page->logoutBlock = [weakHome] {
            if (weakHome)
                weakHome->logout();
        };
        return page;
    };
    pages.clearAIChat = [](QWidget *page) {
        if (auto *chat = qobject_cast<AIWebViewController *>(page))
            chat->clearHistory();
    };
    pages.interviewSetupOverlay = [](HomeVC *home) -> QWidget * {
        auto *panel = new AiInterviewSetView;
        QPointer<HomeVC> weakHome(home);
        QPointer<AiInterviewSetView> weakPanel(panel);
        // The panel keeps this block, which reads the panel in turn, so both it and home are held
        // weakly. The model is tested before it is dereferenced: with none set, no interview
        // starts.
        panel->startBlock = [weakHome, weakPanel] {
            if (weakHome && weakPanel && weakPanel->startAIModel)
                weakHome->startInterview(*weakPanel->startAIModel);
        };
        return panel;
    };
    pages.interview = [](HomeVC *, const AIInterviewModel &model) -> QWidget * {
        return new AiInterviewVC(model);
    };
    pages.stopInterview = [](QWidget *page) {
        if (auto *interview = qobject_cast<AiInterviewVC *>(page))
            interview->stopInterview();
    };
    // Looked up at each call, because the main window can be rebuilt and its page replaced; null
    // without a delegate or a window.
    PageHooks::shared().mainContentView = []() -> QWidget * {
        AppDelegate *delegate = AppDelegate::shared();
        MainWindow *window = delegate ? delegate->window() : nullptr;
        return window ? window->contentViewController() : nullptr;
    };
}
