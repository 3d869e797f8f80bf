#pragma once

#include <QWidget>

class QToolButton;

// An on-screen keyboard for touch screens: its keys type into the widget that has the
// keyboard focus and never take the focus themselves.
class ScreenKeyboard : public QWidget
{
    Q_OBJECT
public:
    // Full: the Norwegian letter keys; NumPad: digits, sign, decimal comma and Enter only.
    enum class Layout { Full, NumPad };

    explicit ScreenKeyboard(QWidget *parent = nullptr);
    explicit ScreenKeyboard(Layout layout, QWidget *parent = nullptr);

    // The key showing the text (for a letter, its lower-case form), for tests.
    QToolButton *key(const QString &text) const;

private:
    void press(const QString &text);
    void sendKey(int key, const QString &text);
    void setShifted(bool shifted);

    QList<QToolButton *> m_letterKeys;
    QToolButton *m_shift = nullptr;
    bool m_shifted = false;
};
