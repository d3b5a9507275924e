/*
 * Checks a shown window for layout faults and returns them as findings: pictures that are lacking,
 * widgets outside their parents, text that does not fit or stands out too little, web views that
 * leave gaps, dimming drawn over its dialog and controls that overlap. LayoutCheck::run() fills a
 * Context, collect() lists the visible widgets in painting order, and the check functions then
 * read that list and add to the findings. The painting order decides what lies above what, so
 * collect() must run before the checks. The widgets below the root are judged, while those
 * elsewhere in the window matter as possible covers.
 */
#include "LayoutCheck.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QWebEngineView>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "platform/web/WebShell.h"
#include "signin/CaptchaView.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/CustomButton.h"
#include "uikit/ImageView.h"
#include "uikit/NamedImage.h"
#include "uikit/OverlayView.h"

// The detail is left out, so a finding keeps its key when measurements or wording change. Two
// findings of one rule on one widget share a key, such as two lacking pictures of one view.
QString LayoutFinding::key() const {
    return window + QStringLiteral(" | ") + path + QStringLiteral(" | ") + rule;
}

QString LayoutFinding::toString() const {
    return key() + QStringLiteral(": ") + detail;
}

// meantToElide() compares an entry with the end of a path, so it holds wherever the widget is
// placed. A widget listed here is left out of the whole text-fits check, its height included. The
// bracketed numbers count siblings of one class and change when such a sibling is added before the
// widget.
const QStringList &LayoutCheck::elidingWidgets() {
    // Each entry ends an object path (see objectPath); keep the reason beside it.
    static const QStringList list{
        // A document's name may take 255 bytes: the card elides it in the middle, keeping its
        // start and its extension (the whole name is the label's tool tip).
        QStringLiteral("DocTranslateResView/QWidget/QLabel#fileNameLab"),
        // Toasts and tips show a server's message in a few lines and end the last one in "…"
        // where it is cut.
        QStringLiteral("ProgressHUD#ProgressHUD/QLabel"),
        QStringLiteral("CustomTipView/QWidget[1]/QLabel"),
        QStringLiteral("HomeTipNoView/QWidget[1]/QLabel[1]"),
    };
    return list;
}

// The order of the two colours does not matter, as the lighter one is always divided by the
// darker. The result runs from 1 for equal colours to 21 for black on white, (1 + 0.05) / (0 +
// 0.05). Alpha is ignored.
double LayoutCheck::contrastRatio(const QColor &a, const QColor &b) {
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QString LayoutCheck::objectPath(const QWidget *widget, const QWidget *root) {
    QStringList parts;
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        QString part = QString::fromLatin1(w->metaObject()->className());
        if (!w->objectName().isEmpty())
            part += QLatin1Char('#') + w->objectName();
        // The index counts from 0 among all the parent's children of exactly this class, hidden
        // and named ones included. It is added for unnamed widgets that have such a sibling: the
        // second of two plain labels becomes "QLabel[1]", a lone one stays "QLabel".
        if (w != root && w->parentWidget() && w->objectName().isEmpty()) {
            int index = 0;
            int same = 0;
            for (const QObject *o : w->parentWidget()->children()) {
                if (o->metaObject() != w->metaObject())
                    continue;
                if (o == w)
                    index = same;
                ++same;
            }
            if (same > 1)
                part += QStringLiteral("[%1]").arg(index);
        }
        parts.prepend(part);
        // The path starts at root and includes it. For a widget that is not below root it starts
        // at the widget's window instead.
        if (w == root || w->isWindow())
            break;
    }
    return parts.join(QLatin1Char('/'));
}

namespace {

struct Context {
    QWidget *root = nullptr;
    QWidget *window = nullptr;
    QString name;
    // May be null; the contrast check is then left out.
    QImage grab;
    // Pixels of the grab for each unit of widget coordinates; it stays 1 without a grab.
    qreal dpr = 1;
    QList<LayoutFinding> findings;
    QList<QWidget *> all;              // visible widgets of the window, in painting order
    QList<QWidget *> shown;            // those of them below root
    QHash<const QWidget *, int> order; // index in all

    void add(const QWidget *w, const QString &rule, const QString &detail) {
        findings.append({name, LayoutCheck::objectPath(w, root), rule, detail});
    }
    QRect inWindow(const QWidget *w) const { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); }
};

QString rectText(const QRect &r) {
    return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Visible widgets of the window in painting order: a parent before its children, and children
// in their stacking order (the last one is on top). Those below root are the ones checked.
void collect(QWidget *w, Context &c) {
    // Returning here leaves out the whole subtree: children of a hidden widget are not visible
    // either, and those of an empty one have no area to be drawn in.
    if (!w->isVisible() || w->width() <= 0 || w->height() <= 0)
        return;
    c.order.insert(w, int(c.all.size()));
    c.all.append(w);
    if (w == c.root || c.root->isAncestorOf(w))
        c.shown.append(w);
    for (QObject *o : w->children()) {
        auto *child = qobject_cast<QWidget *>(o);
        // A child that is a window of its own is not painted in this one, so neither it nor its
        // contents belong in the order.
        if (child && !child->isWindow())
            collect(child, c);
    }
}

// Whether w is (below) the content of a scroll area: it may lie past the area's viewport.
bool inScrollContent(const QWidget *w) {
    // Looks for an ancestor that is some scroll area's viewport. The search begins at the parent,
    // so the viewport itself does not count as content; it stops at the window.
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (auto *area = qobject_cast<const QAbstractScrollArea *>(p->parentWidget()))
            if (area->viewport() == p)
                return true;
        if (p->isWindow())
            break;
    }
    return false;
}

// Narrower than inScrollContent(): true for the widget lying directly in the viewport, not for
// those deeper inside.
bool isScrollContent(const QWidget *w) {
    const QWidget *p = w->parentWidget();
    if (!p)
        return false;
    auto *area = qobject_cast<const QAbstractScrollArea *>(p->parentWidget());
    return area && area->viewport() == p;
}

void checkImages(Context &c) {
    for (QWidget *w : std::as_const(c.shown)) {
        if (auto *image = qobject_cast<ImageView *>(w)) {
            QStringList names{image->imageName(), image->missingImageName()};
            // A view may name the same picture for both uses; without this a lacking one would be
            // reported twice.
            names.removeDuplicates();
            for (const QString &name : std::as_const(names))
                if (!name.isEmpty() && !NamedImage::exists(name))
                    c.add(w, QStringLiteral("image"),
                          QStringLiteral("asks for the picture \"%1\", which the resources lack").arg(name));
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            const QIcon icon = button->icon();
            // An icon can exist and still yield no pixmap, for example when its file could not be
            // read, so both are asked. A button without an icon is fine.
            if (!icon.isNull() && icon.pixmap(button->iconSize()).isNull())
                c.add(w, QStringLiteral("image"), QStringLiteral("its icon draws nothing"));
        }
    }
}

void checkInside(Context &c) {
    const QRect windowRect = c.window->rect();
    for (QWidget *w : std::as_const(c.shown)) {
        // The root has no place to be judged against, and scroll content is by nature larger than
        // its viewport. Widgets deeper in that content are still held to their own parent, though
        // not to the window.
        if (w == c.root || isScrollContent(w))
            continue;
        const QRect r = w->geometry();
        const QRect parent = w->parentWidget()->rect();
        if (!parent.contains(r))
            c.add(w, QStringLiteral("inside"),
                  QStringLiteral("at %1, outside its parent's %2").arg(rectText(r), rectText(parent)));
        else if (!inScrollContent(w) && !windowRect.contains(c.inWindow(w)))
            c.add(w, QStringLiteral("inside"),
                  QStringLiteral("at %1 of the window, outside its %2")
                      .arg(rectText(c.inWindow(w)), rectText(windowRect)));
    }
}

QString textOf(const QWidget *w) {
    if (auto *label = qobject_cast<const QLabel *>(w))
        return label->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text();
    return {};
}

bool meantToElide(const QString &path) {
    const QStringList &list = LayoutCheck::elidingWidgets();
    return std::any_of(list.begin(), list.end(), [&](const QString &e) { return path.endsWith(e); });
}

// The room text needs in a label: the lines' width and the height their ink reaches.
QSize labelNeeds(const QLabel *label, const QString &text) {
    // Rich, wrapped and plain text are measured in different ways. A returned width of 0 means the
    // width is not judged, because wrapped text adapts to the room it has. The space below the
    // last baseline is not counted in the height.
    const QFontMetrics fm(label->font());
    if (label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
        QTextDocument doc;
        doc.setDefaultFont(label->font());
        doc.setDocumentMargin(0);
        doc.setHtml(text);
        if (label->wordWrap())
            doc.setTextWidth(label->contentsRect().width() - 2 * label->margin());
        return {int(std::ceil(label->wordWrap() ? 0 : doc.idealWidth())),
                int(std::ceil(doc.size().height())) - fm.descent()};
    }
    if (label->wordWrap()) {
        const int h = label->heightForWidth(label->width());
        return {0, h - 2 * label->margin() - fm.descent()};
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    int width = 0;
    for (const QString &line : lines)
        width = std::max(width, fm.horizontalAdvance(line));
    // A single line counts the ink of its own characters. Several lines count the spacing between
    // them plus one ascent: three lines with a spacing of 20 and an ascent of 15 need 55.
    const int ink = lines.size() == 1 ? fm.tightBoundingRect(text).height()
                                      : int(lines.size() - 1) * fm.lineSpacing() + fm.ascent();
    // An indent left unset is negative in Qt, so it is raised to 0 and does not reduce the width.
    return {width + 2 * label->margin() + std::max(0, label->indent()), ink};
}

void checkTextFits(Context &c) {
    for (QWidget *w : std::as_const(c.shown)) {
        const QString text = textOf(w);
        if (text.trimmed().isEmpty())
            continue;
        const QString path = LayoutCheck::objectPath(w, c.root);
        if (meantToElide(path))
            continue;
        // Qt's elision leaves "…" in the text. Some of the application's own texts end in "…"
        // (the WeChat sign-in's progress words) and "..." ("语言加载中...") is never elision.
        static const QStringList wordsWithEllipsis{QStringLiteral("正在获取二维码…"),
                                                   QStringLiteral("扫码成功，正在登录…"),
                                                   QStringLiteral("二维码加载中…")};
        // The check goes on after this finding, so a label can be reported both for its elision
        // and for its size.
        if (text.contains(QChar(0x2026)) && !wordsWithEllipsis.contains(text))
            c.add(w, QStringLiteral("text-fits"), QStringLiteral("\"%1\" is elided").arg(text));
        QSize needs;
        QSize room = w->contentsRect().size();
        if (auto *label = qobject_cast<QLabel *>(w)) {
            needs = labelNeeds(label, text);
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            const QFontMetrics fm(button->font());
            // The ampersand marks a shortcut key in a button's text and takes no room of its own.
            int width = fm.horizontalAdvance(QString(text).remove(QLatin1Char('&')));
            if (!button->icon().isNull())
                width += button->iconSize().width() + 4;
            if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button))
                width += button->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) +
                         button->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
            needs = {width, fm.tightBoundingRect(text).height()};
        }
        // The height may exceed the room by one pixel, the width by none.
        if (needs.width() > room.width() || needs.height() > room.height() + 1)
            c.add(w, QStringLiteral("text-fits"),
                  QStringLiteral("\"%1\" needs %2×%3, has %4×%5")
                      .arg(text.left(40))
                      .arg(needs.width())
                      .arg(needs.height())
                      .arg(room.width())
                      .arg(room.height()));
    }
}

// The colour drawn most often inside r of the grab: the background text lies on.
QColor dominantColour(const QImage &grab, const QRect &r) {
    // The lowest three bits of each channel are dropped, so shades within a step of 8 count as one
    // colour and a slight gradient does not split the vote. The mask removes the alpha as well.
    QHash<QRgb, int> counts;
    const QRect area = r.intersected(grab.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[grab.pixel(x, y) & 0xF8F8F8];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    // Setting the dropped bits gives the upper end of the step: white returns as exactly white,
    // while black becomes #070707. An area outside the grab has no pixels and gives that same
    // near-black.
    return QColor::fromRgb(best | 0x070707);
}

// Whether a widget painted after w (and not inside it) covers part of it: a dimming layer or a
// dialog over it changes what lies under its text.
bool coveredByLater(const QWidget *w, const Context &c) {
    const QRect r = c.inWindow(w);
    // Later in the order means painted above, so the search begins right after w. Widgets inside w
    // are skipped, as they are part of it.
    for (int i = c.order.value(w) + 1; i < c.all.size(); ++i) {
        const QWidget *o = c.all.at(i);
        if (w->isAncestorOf(o) || o->isAncestorOf(w))
            continue;
        // A widget that paints no background lets the text show through, so merely lying over it
        // is not enough. Direct children of an overlay count even without these marks.
        if (o->autoFillBackground() || o->testAttribute(Qt::WA_StyledBackground) ||
            qobject_cast<const OverlayView *>(o->parentWidget()))
            if (c.inWindow(o).intersects(r))
                return true;
    }
    return false;
}

void checkContrast(Context &c) {
    if (c.grab.isNull())
        return;
    for (QWidget *w : std::as_const(c.shown)) {
        // Text of a control the user cannot use yet needs no contrast (as the web's rule says).
        if (textOf(w).trimmed().isEmpty() || !w->isEnabled() || coveredByLater(w, c))
            continue;
        // The text's colour comes from the palette, since in the grab its smoothed edges blend
        // with the background; the background comes from the grab.
        const QColor text = qobject_cast<QAbstractButton *>(w) ? w->palette().color(QPalette::ButtonText)
                                                               : w->palette().color(QPalette::WindowText);
        const QRect r = c.inWindow(w);
        // The grab may be finer than the widget's coordinates: at a dpr of 2, a label at 10,20 of
        // 100×30 is read at 20,40 of 200×60.
        const QRect pixels(QPoint(int(r.x() * c.dpr), int(r.y() * c.dpr)),
                           QSize(int(r.width() * c.dpr), int(r.height() * c.dpr)));
        const QColor back = dominantColour(c.grab, pixels);
        const double ratio = LayoutCheck::contrastRatio(text, back);
        if (ratio < 3.0)
            c.add(w, QStringLiteral("contrast"),
                  QStringLiteral("text %1 on %2: %3:1")
                      .arg(text.name(), back.name())
                      .arg(ratio, 0, 'f', 2));
    }
}

// A QWebEngineView directly inside a WebShell is not counted, so the pair is judged once, by the
// shell.
bool isWebView(const QWidget *w) {
    return qobject_cast<const WebShell *>(w) ||
           (qobject_cast<const QWebEngineView *>(w) && !qobject_cast<const WebShell *>(w->parentWidget()));
}

void checkWebViews(Context &c) {
    for (QWidget *w : std::as_const(c.shown)) {
        if (!isWebView(w))
            continue;
        const QRect r = w->geometry();
        const QRect box = w->parentWidget()->rect();
        QList<QRect> siblings;
        for (QObject *o : w->parentWidget()->children()) {
            auto *s = qobject_cast<QWidget *>(o);
            if (s && s != w && c.order.contains(s))
                siblings.append(s->geometry());
        }
        // Each edge meets the box's edge, or a sibling that starts where the view ends.
        const auto edgeMet = [&](int gap, const std::function<bool(const QRect &)> &beside) {
            // A gap of one pixel is let pass, as is a negative one, where the view reaches past
            // the box; that case belongs to checkInside().
            return gap <= 1 || std::any_of(siblings.begin(), siblings.end(), beside);
        };
        // QRect's right() is the last column inside, hence the added 1: a sibling 40 wide at 0
        // ends at 39 and meets a view starting at 40. The edges may miss by two pixels. The
        // sibling must be longer than half the view's side, so a small button beside it does not
        // excuse a gap.
        const bool ok =
            edgeMet(r.left() - box.left(),
                    [&](const QRect &s) { return std::abs(s.right() + 1 - r.left()) <= 2 && s.height() > r.height() / 2; }) &&
            edgeMet(box.right() - r.right(),
                    [&](const QRect &s) { return std::abs(s.left() - r.right() - 1) <= 2 && s.height() > r.height() / 2; }) &&
            edgeMet(r.top() - box.top(),
                    [&](const QRect &s) { return std::abs(s.bottom() + 1 - r.top()) <= 2 && s.width() > r.width() / 2; }) &&
            edgeMet(box.bottom() - r.bottom(),
                    [&](const QRect &s) { return std::abs(s.top() - r.bottom() - 1) <= 2 && s.width() > r.width() / 2; });
        if (!ok)
            c.add(w, QStringLiteral("web-fills"),
                  QStringLiteral("at %1 in a box of %2").arg(rectText(r), rectText(box)));
    }
}

void checkDimming(Context &c) {
    const auto below = [&](QWidget *dim, QWidget *dialog, const QWidget *at) {
        // A layer or dialog that is absent or not visible cannot be in the wrong order, so it is
        // passed over.
        if (!dim || !dialog || !c.order.contains(dim) || !c.order.contains(dialog))
            return;
        if (c.order.value(dim) > c.order.value(dialog))
            c.add(at, QStringLiteral("dim-below"),
                  QStringLiteral("the dimming layer %1 is drawn over the dialog %2")
                      .arg(LayoutCheck::objectPath(dim, c.root), LayoutCheck::objectPath(dialog, c.root)));
    };
    for (QWidget *w : std::as_const(c.shown)) {
        if (auto *overlay = qobject_cast<OverlayView *>(w))
            below(overlay->sharedView(), overlay->bgView(), w);
        else if (auto *captcha = qobject_cast<CaptchaView *>(w))
            below(captcha->dimmingLayer(), captcha, w);
    }
}

bool isControl(const QWidget *w) {
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w) ||
           qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QAbstractSlider *>(w) || qobject_cast<const QTextEdit *>(w) ||
           qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const CustomButton *>(w) ||
           !ClickRecognizer::attachedTo(w).isEmpty();
}

// A background that keeps clicks (a panel's picture at its top-left, across its width, below
// everything else in it) is ground the controls stand on, not a control beside them.
bool isGround(const QWidget *w) {
    const QWidget *parent = w->parentWidget();
    if (!parent || w->pos() != QPoint(0, 0) || w->width() < parent->width())
        return false;
    // Children are listed from the bottom of the stack, so the first visible one is the lowest.
    // Only that first one is compared: w is ground if nothing visible lies below it in the parent.
    for (const QObject *o : parent->children()) {
        auto *sibling = qobject_cast<const QWidget *>(o);
        if (sibling && !sibling->isWindow() && sibling->isVisible())
            return sibling == w;
    }
    return false;
}

void checkOverlap(Context &c) {
    QList<QWidget *> controls;
    // The controls keep the painting order of the list, which the pair loop relies on to know
    // which of two is on top. Disabled ones are left out, as they take no clicks.
    for (QWidget *w : std::as_const(c.shown))
        if (isControl(w) && w->isEnabled() && !isGround(w))
            controls.append(w);
    for (int i = 0; i < controls.size(); ++i) {
        for (int j = i + 1; j < controls.size(); ++j) {
            QWidget *a = controls.at(i); // painted first: below
            QWidget *b = controls.at(j);
            if (a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            const QRect ra = c.inWindow(a);
            const QRect rb = c.inWindow(b);
            const QRect both = ra.intersected(rb);
            // Controls that share a strip one pixel wide or high are taken as touching, not
            // overlapping.
            if (both.width() < 2 || both.height() < 2)
                continue;
            // A control holding another whole, drawn below it, is the ground it stands on (a
            // clickable row or backdrop under its buttons): the smaller one is still reached.
            if (ra.contains(rb))
                continue;
            // Also reached when the later control covers the earlier one entirely, since the lower
            // one is then hidden from clicks; holding a smaller control is excused one way round
            // only.
            c.add(b, QStringLiteral("overlap"),
                  QStringLiteral("%1 overlaps %2 (%3)")
                      .arg(LayoutCheck::objectPath(b, c.root), LayoutCheck::objectPath(a, c.root),
                           rectText(both)));
        }
    }
}

} // namespace

QList<LayoutFinding> LayoutCheck::run(QWidget *root, const QString &windowName, const QImage &grab) {
    Context c;
    c.root = root;
    c.window = root->window();
    c.name = windowName;
    c.grab = grab;
    // A grab 2000 wide of a window 1000 wide gives 2. The width test keeps the division from
    // meeting zero.
    if (!grab.isNull() && c.window->width() > 0)
        c.dpr = qreal(grab.width()) / c.window->width();
    // Starts at the window and not at root, so that widgets beside root which cover its text are
    // known to coveredByLater().
    collect(c.window, c);
    checkImages(c);
    checkInside(c);
    checkTextFits(c);
    checkContrast(c);
    checkWebViews(c);
    checkDimming(c);
    checkOverlap(c);
    return c.findings;
}
