/*
 * Builds an on-screen keyboard from rows of space-separated key captions. Each key press becomes a
 * synthetic press and release sent to the focused widget. Keys never take focus, so the focus
 * stays in the field being typed into. Shift is a checkable key that switches the letter keys'
 * captions to upper case; because a key sends its caption as text, a shifted letter types upper
 * case. Shift is unchecked again after the next key.
 */
#include "core/ui/ScreenKeyboard.h"

#include "core/ui/WindowPlacement.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QToolButton>

namespace {

// Captions double as identities: press() compares a key's caption with these to pick a special
// key.
const QString BackspaceText = QStringLiteral("⌫");
const QString ShiftText = QStringLiteral("⇧");
const QString EnterText = QStringLiteral("⏎");
const QString SpaceText = QStringLiteral("Mellomrom");
const QString LeftText = QStringLiteral("←");
const QString RightText = QStringLiteral("→");

// A Norwegian key layout.
const char *const fullRows[] = {
        "1 2 3 4 5 6 7 8 9 0 + ⌫", "q w e r t y u i o p å", "a s d f g h j k l ø æ",
        "⇧ z x c v b n m , . - ⏎", "@ ← Mellomrom → :",
};
const char *const numPadRows[] = {"7 8 9 ⌫", "4 5 6 -", "1 2 3 ,", "0 ⏎"};

} // namespace

ScreenKeyboard::ScreenKeyboard(QWidget *parent) : ScreenKeyboard(Layout::Full, parent) { }

ScreenKeyboard::ScreenKeyboard(Layout keyLayout, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ScreenKeyboard"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(scaledPixels(4, this));
    const int side = scaledPixels(44, this);
    QFont f = font();
    f.setPixelSize(scaledPixels(18, this));
    // NumPad takes the four short rows; any other layout takes the five full rows.
    const QList<const char *> rows = keyLayout == Layout::NumPad
            ? QList<const char *>(std::begin(numPadRows), std::end(numPadRows))
            : QList<const char *>(std::begin(fullRows), std::end(fullRows));
    for (const char *row : rows) {
        auto *line = new QHBoxLayout;
        line->setSpacing(scaledPixels(4, this));
        line->addStretch(1);
        // Split on single spaces, so a caption must be one space-free token, as "Mellomrom" is.
        const QStringList keys = QString::fromUtf8(row).split(QLatin1Char(' '));
        for (const QString &text : keys) {
            auto *key = new QToolButton(this);
            key->setText(text);
            key->setFont(f);
            key->setFocusPolicy(Qt::NoFocus);
            key->setMinimumSize(side, side);
            // With side 44, space is 220 wide, and Enter, backspace and shift are 44*3/2 = 66
            // wide.
            if (text == SpaceText)
                key->setMinimumWidth(side * 5);
            else if (text == EnterText || text == BackspaceText || text == ShiftText)
                key->setMinimumWidth(side * 3 / 2);
            if (text == ShiftText) {
                key->setCheckable(true);
                m_shift = key;
                // toggled, not clicked, so setShifted follows both a tap and the setChecked(false)
                // in press().
                connect(key, &QToolButton::toggled, this, &ScreenKeyboard::setShifted);
            } else {
                // The caption is read at press time, so a shifted letter key sends its upper-case
                // caption.
                connect(key, &QToolButton::clicked, this, [this, key] { press(key->text()); });
            }
            // Only one-character letters change case, "å", "ø" and "æ" included; digits and signs
            // keep their captions.
            if (text.size() == 1 && text.at(0).isLetter())
                m_letterKeys << key;
            line->addWidget(key);
        }
        line->addStretch(1);
        layout->addLayout(line);
    }
}

QToolButton *ScreenKeyboard::key(const QString &text) const
{
    const QList<QToolButton *> keys = findChildren<QToolButton *>();
    for (QToolButton *k : keys) {
        // Case-insensitive, so a letter key is found whether shift is on or off.
        if (k->text().compare(text, Qt::CaseInsensitive) == 0)
            return k;
    }
    return nullptr;
}

void ScreenKeyboard::setShifted(bool shifted)
{
    m_shifted = shifted;
    for (QToolButton *k : std::as_const(m_letterKeys))
        k->setText(shifted ? k->text().toUpper() : k->text().toLower());
}

void ScreenKeyboard::press(const QString &text)
{
    // Backspace and the arrows send no text, and Enter sends "\r"; every other caption goes out as
    // Key_unknown carrying the caption as its text.
    if (text == BackspaceText)
        sendKey(Qt::Key_Backspace, QString());
    else if (text == EnterText)
        sendKey(Qt::Key_Return, QStringLiteral("\r"));
    else if (text == SpaceText)
        sendKey(Qt::Key_Space, QStringLiteral(" "));
    else if (text == LeftText)
        sendKey(Qt::Key_Left, QString());
    else if (text == RightText)
        sendKey(Qt::Key_Right, QString());
    else
        sendKey(Qt::Key_unknown, text);
    // Shift lasts for one key: unchecking it fires toggled, which lowers the letter captions
    // again.
    if (m_shifted && m_shift)
        m_shift->setChecked(false);
}

void ScreenKeyboard::sendKey(int key, const QString &text)
{
    QWidget *target = QApplication::focusWidget();
    // With no focused widget, the key is dropped.
    if (!target)
        return;
    // No modifiers are set, so the case comes from the text alone; the press and release are
    // delivered at once with sendEvent.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}
