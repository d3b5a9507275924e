#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QStringList>

// Pictures of text the screen tests draw themselves, the way a screen shows it: black text on
// white at a screen's size, with where each line was drawn.
struct ScreenPicture {
    QImage image;
    QList<QRect> lineRects;

    static ScreenPicture draw(const QSize &size, const QStringList &lines, int pixelSize, int lineStep,
                              const QPoint &origin = QPoint(20, 16)) {
        ScreenPicture p;
        p.image = QImage(size, QImage::Format_RGB32);
        p.image.fill(Qt::white);
        QPainter painter(&p.image);
        QFont font(QStringLiteral("Noto Sans CJK SC"));
        font.setPixelSize(pixelSize);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QFontMetrics fm(font);
        for (int i = 0; i < lines.size(); ++i) {
            const QRect r(origin.x(), origin.y() + i * lineStep, fm.horizontalAdvance(lines.at(i)),
                          fm.height());
            painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, lines.at(i));
            p.lineRects.append(r);
        }
        return p;
    }

    // Twenty lines, Chinese and English by turns, 18 px, on 1000 x 600.
    static ScreenPicture mixed() {
        QStringList lines;
        const QStringList english = {
            "The quick brown fox jumps over the lazy dog", "Screen translation reads every line",
            "Open the settings and choose a language", "Save the region and press the hot key",
            "Recognition runs on several engines"};
        const QStringList chinese = {"今天的天气很好，我们去公园散步", "屏幕翻译可以识别每一行文字",
                                     "请先设置好屏幕翻译区域", "保存区域以后按下快捷键",
                                     "文字识别在多个引擎上同时运行"};
        for (int i = 0; i < 10; ++i) {
            lines.append(english.at(i % english.size()) + QStringLiteral(" %1").arg(i + 1));
            lines.append(chinese.at(i % chinese.size()));
        }
        return draw(QSize(1000, 600), lines, 18, 29);
    }
};
