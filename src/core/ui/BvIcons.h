#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QWidget;

// Pictures of the windows come from the Breeze icon theme (freedesktop names) when it is
// installed, so they look alike on every desktop; a few are bundled with the program for a
// machine without it.

// Makes Breeze the icon theme when it is installed (idempotent; bvIcon calls it too).
void setUpIconTheme();
// The icon of that name: the theme's, else the bundled one, else the bundled generic arrow.
QIcon bvIcon(const QString &name);
// The icon as a one-colour glyph of the given size (device-independent pixels) for the
// coloured panels, where the theme's own colours would not show.
QPixmap glyphPixmap(const QString &name, int size, const QColor &color, const QWidget *widget);
