// Qt's own dialogs in the application's language: the Open and Save As dialogs the pages open
// through FilePanel show Chinese once the application installed Qt's translations at start.
#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include "app/QtTranslations.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/FilePanel.h"

namespace {
QStringList buttonTexts(QFileDialog *dialog) {
    // The button box is used without a null check, so the dialog must be one built from Qt
    // widgets. The texts keep the box's own order, which the tests compare exactly.
    QStringList texts;
    for (QAbstractButton *b : dialog->findChild<QDialogButtonBox *>()->buttons())
        texts << b->text();
    return texts;
}

// Hidden labels are left out, and a label counts as visible only once its dialog is shown, so call
// this after the window is exposed.
QStringList labelTexts(QFileDialog *dialog) {
    QStringList texts;
    for (QLabel *label : dialog->findChildren<QLabel *>())
        if (label->isVisible())
            texts << label->text();
    return texts;
}
} // namespace

class TestQtTranslations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Translators act on the whole application, so each test takes its own away again. They are
    // found as direct children of qApp, the object handed to install().
    void cleanup() {
        for (QTranslator *t : qApp->findChildren<QTranslator *>(Qt::FindDirectChildrenOnly)) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }

    void fileDialogsSpeakChinese() {
        // Comes before the dialog is created, so that its texts are built from the translations. A
        // catalogue that fails to load shows up here by name.
        QCOMPARE(QtTranslations::install(qApp), QStringList({"qt", "qtwebengine"}));

        QFileDialog *open = FilePanel::open(nullptr, QStringLiteral("图片 (*.png)"), {});
        QVERIFY(QTest::qWaitForWindowExposed(open));
        QCOMPARE(buttonTexts(open), QStringList({"打开(&O)", "取消"}));
        QVERIFY2(labelTexts(open).contains("查找范围："), qPrintable(labelTexts(open).join('|')));
        open->reject();

        QFileDialog *save = FilePanel::save(nullptr, QStringLiteral("记录.txt"), {}, QStringLiteral("txt"), {});
        QVERIFY(QTest::qWaitForWindowExposed(save));
        QCOMPARE(buttonTexts(save), QStringList({"保存(&S)", "取消"}));
        save->reject();
    }

    // The type column names a folder in Chinese too.
    void fileDialogTypesSpeakChinese() {
        QtTranslations::install(qApp);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("照片")));
        // The name filter applies to files; the folder is listed all the same.
        QFileDialog *open = FilePanel::open(nullptr, QStringLiteral("图片 (*.png)"), {});
        open->setDirectory(dir.path());
        QVERIFY(QTest::qWaitForWindowExposed(open));
        auto *model = open->findChild<QFileSystemModel *>();
        QVERIFY(model);
        QModelIndex folder;
        QVERIFY(TestHelpers::waitUntil([&] {
            // The model reads the folder in the background, so the index is asked for afresh on
            // each try until its type text, column 2, is filled in.
            folder = model->index(dir.path() + QStringLiteral("/照片"));
            return folder.isValid() && !model->data(folder.siblingAtColumn(2)).toString().isEmpty();
        }));
        QCOMPARE(model->data(folder.siblingAtColumn(2)).toString(), QStringLiteral("文件夹"));
        QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("类型"));
        open->reject();
    }
};

VELQO_TEST(TestQtTranslations)
#include "TestQtTranslations.moc"
