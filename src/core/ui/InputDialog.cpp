/*
 * Builds and runs a frameless, touch-sized one-line input dialog, and keeps the last confirmed
 * unmasked answer in the per-user settings. RunInputDialog decides masking, picks the proposed
 * text (the caller's value, else the remembered answer), shows TInputForm modally with an arrow
 * cursor, and afterwards sets LastInput and InputIsNumeric before copying the answer into value.
 * InputText wraps it for callers that want the text back directly. The on-screen keyboard starts
 * hidden; the keyboard picture toggles it and the dialog resizes to match.
 */
#include "core/ui/InputDialog.h"

#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/ui/BvIcons.h"
#include "core/ui/ScreenKeyboard.h"
#include "core/ui/WindowPlacement.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Key of the last confirmed answer in the per-user settings file.
const QString LastInputKey = QStringLiteral("LastInputStr");

// Buttons sized for fingers: 140 by 52 design pixels with 22-pixel icons and 18-pixel text, each
// scaled to the screen.
QPushButton *touchButton(const QString &text, const QString &icon, QWidget *parent)
{
    auto *b = new QPushButton(bvIcon(icon), text, parent);
    b->setMinimumSize(scaledPixels(140, parent), scaledPixels(52, parent));
    b->setIconSize(QSize(scaledPixels(22, parent), scaledPixels(22, parent)));
    QFont f = b->font();
    f.setPixelSize(scaledPixels(18, parent));
    b->setFont(f);
    return b;
}

QString readLastInput()
{
    // The store is switched to the per-user file only for this read and then set to the main file,
    // so later settings reads elsewhere see the main file.
    RegUseUserIni();
    const QString last = RegReadString(LastInputKey);
    RegUseMainIni();
    return last;
}

void writeLastInput(const QString &text)
{
    RegUseUserIni();
    RegWriteString(LastInputKey, text);
    RegUseMainIni();
}

} // namespace

TInputForm::TInputForm(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("InputForm"));
    paintPanel(this, DesktopColorFrame);
    auto *outer = new QVBoxLayout(this);
    const int frame = scaledPixels(10, this);
    outer->setContentsMargins(frame, frame, frame, frame);
    // With a fixed-size constraint the dialog follows its contents, so showing or hiding the
    // keyboard grows or shrinks it.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    auto *inner = new QFrame(this);
    inner->setObjectName(QStringLiteral("InnerPanel"));
    paintPanel(inner, DesktopColorDialog);
    outer->addWidget(inner);
    auto *layout = new QVBoxLayout(inner);
    const int margin = scaledPixels(18, this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(scaledPixels(12, this));

    m_prompt = new QLabel(inner);
    m_prompt->setObjectName(QStringLiteral("PromptLabel"));
    QFont promptFont = m_prompt->font();
    promptFont.setPixelSize(scaledPixels(20, this));
    m_prompt->setFont(promptFont);
    m_prompt->setWordWrap(true);
    layout->addWidget(m_prompt);

    m_edit = new QLineEdit(inner);
    m_edit->setObjectName(QStringLiteral("InputEdit"));
    QFont editFont = m_edit->font();
    editFont.setPixelSize(scaledPixels(22, this));
    m_edit->setFont(editFont);
    m_edit->setMinimumSize(scaledPixels(480, this), scaledPixels(46, this));
    layout->addWidget(m_edit);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(scaledPixels(10, this));
    m_keyboardPicture = new QToolButton(inner);
    m_keyboardPicture->setObjectName(QStringLiteral("KeyboardImage"));
    m_keyboardPicture->setToolTip(QStringLiteral("Tastatur"));
    m_keyboardPicture->setIcon(bvIcon(QStringLiteral("input-keyboard")));
    m_keyboardPicture->setIconSize(QSize(scaledPixels(32, this), scaledPixels(32, this)));
    m_keyboardPicture->setAutoRaise(true);
    // Taking no focus, a tap on the picture leaves the caret in the edit field.
    m_keyboardPicture->setFocusPolicy(Qt::NoFocus);
    connect(m_keyboardPicture, &QToolButton::clicked, this, &TInputForm::toggleKeyboard);
    buttons->addWidget(m_keyboardPicture);
    buttons->addStretch(1);
    m_ok = touchButton(QStringLiteral("O&k"), QStringLiteral("dialog-ok"), inner);
    m_ok->setObjectName(QStringLiteral("OkButton"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(m_ok);
    m_cancel = touchButton(QStringLiteral("&Avbryt"), QStringLiteral("dialog-cancel"), inner);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    // Without auto-default, Enter keeps going to Ok even while Avbryt has focus.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    m_keyboard = new ScreenKeyboard(inner);
    m_keyboard->hide();
    layout->addWidget(m_keyboard);
}

void TInputForm::setPrompt(const QString &prompt)
{
    m_prompt->setText(prompt);
}

void TInputForm::setMasked(bool masked)
{
    m_edit->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
}

void TInputForm::toggleKeyboard()
{
    m_keyboard->setVisible(!m_keyboard->isVisible());
    m_edit->setFocus();
    // Focus returns to the edit so typed keys land there, and the size is recomputed for the
    // keyboard's new visibility.
    adjustSize();
}

bool RunInputDialog(const QString &caption, const QString &prompt, QString &value, bool masked)
{
    // Prompts that isPasswordPrompt recognises are masked even when the caller passed false.
    masked = masked || isPasswordPrompt(prompt);
    QString proposal = value;
    // Masked input never gets the remembered answer proposed, so a password is never shown as a
    // default.
    if (proposal.isEmpty() && !masked)
        proposal = readLastInput();

    TInputForm form(QApplication::activeWindow());
    form.setWindowTitle(caption.isEmpty() ? prompt : caption);
    form.setPrompt(prompt);
    form.setMasked(masked);
    form.edit()->setText(proposal);
    // Selected so the first keystroke replaces the proposal.
    form.edit()->selectAll();
    form.adjustSize();
    centreOnCurrentPlacement(&form);
    form.edit()->setFocus();

    // Whatever the caller's cursor, the user answers with the normal one.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    // Modal: runs its own event loop until Ok, Avbryt or Escape ends it.
    const bool confirmed = form.exec() == QDialog::Accepted;
    QApplication::restoreOverrideCursor();

    if (confirmed) {
        // LastInput is set on every confirmation, masked or not; only the settings file is kept
        // free of masked text.
        LastInput = form.edit()->text();
        if (!masked)
            writeLastInput(LastInput);
        value = LastInput;
    } else {
        // A cancel clears LastInput, which InputText then returns as its empty answer.
        LastInput.clear();
    }
    // Recomputed after both outcomes, so after a cancel it describes the empty text.
    InputIsNumeric = isNumericInput(LastInput);
    return confirmed;
}

QString InputText(const QString &prompt, const QString &defaultText)
{
    QString value = defaultText;
    RunInputDialog(QString(), prompt, value, false);
    // The answer comes from LastInput, not from value: on cancel value still holds defaultText,
    // yet the result is empty.
    return LastInput;
}
