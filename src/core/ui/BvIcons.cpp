#include "core/ui/BvIcons.h"

#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
#include <QWidget>

namespace {

const QString BundledPrefix = QStringLiteral(":/bv/icons/");

bool themeInstalled(const QString &theme)
{
    const QStringList paths = QIcon::themeSearchPaths();
    for (const QString &path : paths) {
        if (QFileInfo::exists(path + QLatin1Char('/') + theme + QStringLiteral("/index.theme")))
            return true;
    }
    return false;
}

// Names no theme has share the bundled arrow: it is decoded once.
QIcon bundledIcon(const QString &name)
{
    static QHash<QString, QIcon> decoded;
    QString path = BundledPrefix + name + QStringLiteral(".png");
    if (!QFileInfo::exists(path))
        path = BundledPrefix + QStringLiteral("go-next.png");
    const auto found = decoded.constFind(path);
    if (found != decoded.constEnd())
        return *found;
    // Our own pictures are PNG, which Qt reads itself: told so, the reader does not load
    // every image plug-in to ask whether one of them reads PNG better.
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    const QIcon icon(QPixmap::fromImage(reader.read()));
    decoded.insert(path, icon);
    return icon;
}

// The icon each name was found to be: the theme's, or the bundled one where the theme's
// drawing gives nothing.
QHash<QString, QIcon> &chosenIcons()
{
    static QHash<QString, QIcon> chosen;
    return chosen;
}

// The theme's icon of that name, or a null icon. (A theme of SVG pictures lists none of them
// without Qt's SVG plug-in; a damaged file still draws nothing.)
QIcon themeIcon(const QString &name)
{
    setUpIconTheme();
    return QIcon::hasThemeIcon(name) ? QIcon::fromTheme(name) : QIcon();
}

} // namespace

void setUpIconTheme()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    if (themeInstalled(QStringLiteral("breeze")))
        QIcon::setThemeName(QStringLiteral("breeze"));
}

QIcon bvIcon(const QString &name)
{
    const auto chosen = chosenIcons().constFind(name);
    if (chosen != chosenIcons().constEnd())
        return *chosen;
    QIcon icon = themeIcon(name);
    if (icon.pixmap(QSize(24, 24)).isNull())
        icon = bundledIcon(name);
    chosenIcons().insert(name, icon);
    return icon;
}

QPixmap glyphPixmap(const QString &name, int size, const QColor &color, const QWidget *widget)
{
    const qreal ratio = widget ? widget->devicePixelRatioF() : 1.0;
    // Panels and strips paint their pictures again on every show and resize, mostly in the
    // colour they had: each glyph is drawn once.
    const QString key = QStringLiteral("bvglyph/") + name + QLatin1Char('/') +
            QString::number(size) + QLatin1Char('/') + QString::number(color.rgba(), 16) +
            QLatin1Char('/') + QString::number(ratio);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    // Themes draw their small sizes as plain glyphs and their large ones in colour: take the
    // 22-pixel drawing, rendered as large as wanted.
    constexpr int GlyphSize = 22;
    const QSize glyphSize(GlyphSize, GlyphSize);
    const qreal scale = ratio * size / GlyphSize;
    QPixmap source;
    if (const auto chosen = chosenIcons().constFind(name); chosen != chosenIcons().constEnd()) {
        source = chosen->pixmap(glyphSize, scale);
    } else {
        // This drawing shows whether the theme's picture draws at all: no trial drawing of
        // its own (an SVG picture is read and drawn each time).
        QIcon icon = themeIcon(name);
        if (!icon.isNull())
            source = icon.pixmap(glyphSize, scale);
        if (source.isNull()) {
            icon = bundledIcon(name);
            source = icon.pixmap(glyphSize, scale);
        }
        chosenIcons().insert(name, icon);
    }
    source.setDevicePixelRatio(ratio);
    if (source.isNull())
        return source;
    QPixmap glyph(source.size());
    glyph.setDevicePixelRatio(source.devicePixelRatio());
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    p.drawPixmap(0, 0, source);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(glyph.rect(), color);
    p.end();
    QPixmapCache::insert(key, glyph);
    return glyph;
}
