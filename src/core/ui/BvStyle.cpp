/*
 * A proxy over the desktop style that changes only the palette it hands to the base style, in two
 * cases, and passes every other drawing through unchanged. Auto-raise tool buttons get Button and
 * ButtonText from Window and WindowText. Selected item-view items get the HighlightedText of the
 * widget. installBvStyle wraps the current application style once, by its name.
 */
#include "core/ui/BvStyle.h"

#include <QApplication>
#include <QStyleOptionToolButton>
#include <QStyleOptionViewItem>

BvStyle::BvStyle(const QString &baseKey) : QProxyStyle(baseKey) { }

void BvStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                 QPainter *painter, const QWidget *widget) const
{
    const auto *button = qstyleoption_cast<const QStyleOptionToolButton *>(option);
    // Only auto-raise tool buttons are changed; every other complex control is drawn as the base
    // style would draw it.
    if (control != CC_ToolButton || !button || !(button->state & State_AutoRaise)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // A copy is changed, so the caller's option keeps its own palette.
    QStyleOptionToolButton flat(*button);
    // All three groups are set, so an inactive or disabled button looks the same as an active one.
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        flat.palette.setColor(group, QPalette::Button, flat.palette.color(group, QPalette::Window));
        flat.palette.setColor(group, QPalette::ButtonText,
                              flat.palette.color(group, QPalette::WindowText));
    }
    QProxyStyle::drawComplexControl(control, &flat, painter, widget);
}

void BvStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                          const QWidget *widget) const
{
    const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(option);
    if (element != CE_ItemViewItem || !item || !(item->state & State_Selected)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    QStyleOptionViewItem readable(*item);
    // The text colour comes from the widget's palette, or from the application's when no widget is
    // given, not from the item's own palette.
    const QPalette base = widget ? widget->palette() : QApplication::palette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        readable.palette.setColor(group, QPalette::HighlightedText,
                                  base.color(group, QPalette::HighlightedText));
    }
    QProxyStyle::drawControl(element, &readable, painter, widget);
}

void installBvStyle()
{
    // The qobject_cast check makes repeated calls do nothing; the new style wraps the style in
    // force, named by its key.
    if (!qobject_cast<BvStyle *>(QApplication::style()))
        QApplication::setStyle(new BvStyle(QApplication::style()->name()));
}
