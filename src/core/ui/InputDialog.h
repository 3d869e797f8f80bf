#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class ScreenKeyboard;

// The one-line input dialog, built for touch screens: large buttons, an on-screen keyboard
// behind the keyboard picture, no frame.
class TInputForm : public QDialog
{
    Q_OBJECT
public:
    explicit TInputForm(QWidget *parent = nullptr);

    void setPrompt(const QString &prompt);
    void setMasked(bool masked);

    QLabel *promptLabel() const { return m_prompt; }
    QLineEdit *edit() const { return m_edit; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QToolButton *keyboardPicture() const { return m_keyboardPicture; }
    ScreenKeyboard *keyboard() const { return m_keyboard; }

private:
    void toggleKeyboard();

    QLabel *m_prompt;
    QLineEdit *m_edit;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QToolButton *m_keyboardPicture;
    ScreenKeyboard *m_keyboard;
};

// Asks for one line of text and gives it, or an empty text when cancelled. An empty
// default proposes the last confirmed input ("LastInputStr" of the per-user settings).
// Prompts asking for a password ("passord", in any case) show the text masked, and what is
// typed there is neither proposed nor remembered.
QString InputText(const QString &prompt, const QString &defaultText);
// The same dialog for the prompt interface: false when cancelled; value holds the default
// on entry and the text on return; masked hides the text (and keeps it unremembered).
bool RunInputDialog(const QString &caption, const QString &prompt, QString &value, bool masked);
