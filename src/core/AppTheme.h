#pragma once

#include <QColor>
#include <QFont>

// A colour from 0–255 components and an alpha of 0–1.
QColor rgbColor(double red, double green, double blue, double alpha = 1.0);

// The system font at a pixel size; made once per size.
const QFont &systemFont(int pixelSize);
inline const QFont &font10() {
    return systemFont(10);
}
inline const QFont &font11() {
    return systemFont(11);
}
inline const QFont &font12() {
    return systemFont(12);
}
inline const QFont &font13() {
    return systemFont(13);
}
inline const QFont &font14() {
    return systemFont(14);
}
inline const QFont &font15() {
    return systemFont(15);
}
inline const QFont &font16() {
    return systemFont(16);
}
inline const QFont &font17() {
    return systemFont(17);
}

// The greys and the two theme colours every view uses.
inline QColor color333333() {
    return QColor(0x33, 0x33, 0x33);
}
inline QColor color666666() {
    return QColor(0x66, 0x66, 0x66);
}
inline QColor color999999() {
    return QColor(0x99, 0x99, 0x99);
}
inline QColor colorAAAAAA() {
    return QColor(0xAA, 0xAA, 0xAA);
}
inline QColor colorEEEEEE() {
    return QColor(0xEE, 0xEE, 0xEE);
}
inline QColor colorFAFAFA() {
    return QColor(0xFA, 0xFA, 0xFA);
}
inline QColor colorF9F9F9() {
    return QColor(0xF9, 0xF9, 0xF9);
}
inline QColor colorF0F0F0() {
    return QColor(0xF0, 0xF0, 0xF0);
}
inline QColor color65D6C4() {
    return QColor(101, 214, 196);
}
inline QColor color19CFAE() {
    return QColor(25, 207, 174);
}
