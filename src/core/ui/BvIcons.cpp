#include "core/ui/BvIcons.h"

#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>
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
    static QHash<QString, QIcon> cache;
    const auto cached = cache.constFind(name);
    if (cached != cache.constEnd())
        return *cached;
    setUpIconTheme();
    QIcon icon;
    // A theme of SVG pictures gives nothing without Qt's SVG plug-in: try a picture first.
    if (QIcon::hasThemeIcon(name))
        icon = QIcon::fromTheme(name);
    if (icon.pixmap(QSize(24, 24)).isNull()) {
        const QString bundled = BundledPrefix + name + QStringLiteral(".png");
        // Our own pictures are PNG, which Qt reads itself: told so, the reader does not load
        // every image plug-in to ask whether one of them reads PNG better.
        QImageReader reader(QFileInfo::exists(bundled)
                                    ? bundled
                                    : BundledPrefix + QStringLiteral("go-next.png"),
                            "png");
        reader.setAutoDetectImageFormat(false);
        icon = QIcon(QPixmap::fromImage(reader.read()));
    }
    cache.insert(name, icon);
    return icon;
}

QPixmap glyphPixmap(const QString &name, int size, const QColor &color, const QWidget *widget)
{
    const qreal ratio = widget ? widget->devicePixelRatioF() : 1.0;
    // Themes draw their small sizes as plain glyphs and their large ones in colour: take the
    // 22-pixel drawing, rendered as large as wanted.
    constexpr int GlyphSize = 22;
    QPixmap source = bvIcon(name).pixmap(QSize(GlyphSize, GlyphSize), ratio * size / GlyphSize);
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
    return glyph;
}
