#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class GRDBDataManager;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TagContainerView;

// The sheet with which a user reports one stored answer of the AI chat: one reason tag, a
// description, and a submit that posts the report to the backend. Laid over a host view with a
// dimmer; discarded when closed or after a successful report.
class ReportView : public QWidget {
    Q_OBJECT
public:
    static inline const QStringList kTags{
        "有害/不安全", "色情低俗", "谩骂攻击", "违法犯罪", "隐私相关", "侵犯我的著作权、名誉权等", "其他"};

    explicit ReportView(GRDBDataManager *store = nullptr, QWidget *parent = nullptr);

    qint64 reportDbId = 0;
    std::function<void(const QString &tag, const QString &text)> onSubmit;
    std::function<void()> onClose;

    void show(QWidget *host);
    std::optional<QString> selectedTag() const { return m_selectedTag; }

    void tagTapped(QPushButton *button);
    void submitAction();
    void closeAction();
    void submit(qint64 rowId);

    TagContainerView *tagContainerView() const { return m_tagContainerView; }
    QPlainTextEdit *textView() const { return m_textView; }
    QLabel *placeholderLabel() const { return m_placeholderLabel; }
    QPushButton *submitButton() const { return m_submitButton; }
    QWidget *maskView() const { return m_maskView; }

    // Tests replace the beep of a refused submit.
    static void setBeepForTesting(std::function<void()> beep);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupViews();
    void setupTags();
    void removeSheet();
    void handleReportReply(bool success);
    void styleTag(QPushButton *button, bool selected);

    GRDBDataManager *m_store;
    QPointer<QWidget> m_maskView;
    QWidget *m_containerView = nullptr;
    QLabel *m_titleLabel = nullptr;
    QToolButton *m_closeButton = nullptr;
    TagContainerView *m_tagContainerView = nullptr;
    QPlainTextEdit *m_textView = nullptr;
    QLabel *m_placeholderLabel = nullptr;
    QPushButton *m_submitButton = nullptr;
    std::optional<QString> m_selectedTag;
};
