#pragma once

#include <QProxyStyle>

// The program's style over the desktop's: one look for every tool button. A flat (auto-raise)
// button is part of the panel it sits on: raised under the mouse in a shade of the panel's
// own colour, its caption in the panel's text colour, so the light glyphs on a coloured
// caption or status strip stay visible where the theme's button face would be white.
// A selected row of a list or grid is written in the selection's own text colour, whatever
// colour its status gives the row elsewhere: red or navy on the selection bar is unreadable.
class BvStyle : public QProxyStyle
{
    Q_OBJECT
public:
    // Over the named style (the one in force).
    explicit BvStyle(const QString &baseKey);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};

// Makes BvStyle the application's style (once).
void installBvStyle();
