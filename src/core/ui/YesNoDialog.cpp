#include "core/ui/YesNoDialog.h"

#include "core/DesktopLook.h"
#include "core/ui/BvIcons.h"
#include "core/ui/WindowPlacement.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr int DesignWidth = 520;
constexpr int WarningColor = 255; // red
constexpr int QuestionColor = 5490171;
constexpr int TitleLength = 80;

QPushButton *answerButton(const QString &text, const QString &icon, QWidget *parent)
{
    auto *b = new QPushButton(bvIcon(icon), text, parent);
    b->setMinimumSize(scaledPixels(150, parent), scaledPixels(56, parent));
    b->setIconSize(QSize(scaledPixels(24, parent), scaledPixels(24, parent)));
    QFont f = b->font();
    f.setPixelSize(scaledPixels(20, parent));
    f.setBold(true);
    b->setFont(f);
    return b;
}

} // namespace

TJaNeiForm::TJaNeiForm(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("JaNeiForm"));
    setWindowTitle(QStringLiteral("Spørsmål"));
    paintPanel(this, DesktopColorFrame);
    auto *outer = new QVBoxLayout(this);
    const int frame = scaledPixels(10, this);
    outer->setContentsMargins(frame, frame, frame, frame);

    auto *inner = new QFrame(this);
    inner->setObjectName(QStringLiteral("InnerPanel"));
    paintPanel(inner, DesktopColorDialog);
    outer->addWidget(inner);
    auto *layout = new QVBoxLayout(inner);
    layout->setContentsMargins(0, 0, 0, scaledPixels(16, this));
    layout->setSpacing(scaledPixels(16, this));

    m_panel = new QFrame(inner);
    m_panel->setObjectName(QStringLiteral("QuestionPanel"));
    auto *panelLayout = new QVBoxLayout(m_panel);
    // With the frame, 25 pixels each side of the question: the width rule below counts on it.
    const int side = scaledPixels(15, this);
    const int pad = scaledPixels(22, this);
    panelLayout->setContentsMargins(side, pad, side, pad);
    m_question = new QLabel(QStringLiteral("Spørsmålet er ?"), m_panel);
    m_question->setObjectName(QStringLiteral("QuestionLabel"));
    m_question->setAlignment(Qt::AlignCenter);
    QFont f = m_question->font();
    f.setPixelSize(scaledPixels(21, this));
    m_question->setFont(f);
    m_question->setMinimumHeight(scaledPixels(60, this));
    panelLayout->addWidget(m_question);
    layout->addWidget(m_panel, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(scaledPixels(16, this));
    buttons->addStretch(1);
    m_yes = answerButton(QStringLiteral("&Ja"), QStringLiteral("dialog-ok-apply"), inner);
    m_yes->setObjectName(QStringLiteral("JaButton"));
    buttons->addWidget(m_yes);
    m_no = answerButton(QStringLiteral("&Nei"), QStringLiteral("dialog-cancel"), inner);
    m_no->setObjectName(QStringLiteral("NeiButton"));
    buttons->addWidget(m_no);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    connect(m_yes, &QPushButton::clicked, this, [this] {
        Answer = true;
        accept();
    });
    connect(m_no, &QPushButton::clicked, this, [this] {
        Answer = false;
        reject();
    });
    resize(scaledPixels(DesignWidth, this), sizeHint().height());
    setWarning(false);
}

void TJaNeiForm::setQuestion(const QString &question, bool defaultAnswer)
{
    Answer = defaultAnswer;
    m_question->setText(question);
    // The title says what is asked, where the window system lists the window.
    QString title = question.section(QLatin1Char('\n'), 0, 0).simplified();
    if (title.size() > TitleLength)
        title = title.left(TitleLength - 1) + QChar(0x2026);
    setWindowTitle(title.isEmpty() ? QStringLiteral("Spørsmål") : title);
    const int textWidth = m_question->fontMetrics().boundingRect(QRect(), 0, question).width();
    const int needed = textWidth + scaledPixels(50, this);
    // Never wider than the screen: a longer question wraps instead.
    const QScreen *shown = screen() ? screen() : QGuiApplication::primaryScreen();
    const int limit = shown ? shown->availableGeometry().width() * 9 / 10 : needed;
    const int width = qMax(qMin(needed, limit), scaledPixels(DesignWidth, this));
    m_question->setWordWrap(needed > width);
    m_question->setMinimumHeight(scaledPixels(60, this));
    // The layouts of a window not shown yet keep the size hints they had: the label's new
    // height reached the window only as it showed, after it had been centred.
    auto fit = [this, width] {
        for (QWidget *w : {static_cast<QWidget *>(m_panel), m_panel->parentWidget(),
                           static_cast<QWidget *>(this)}) {
            if (w->layout())
                w->layout()->invalidate();
        }
        // A wrapped label's own size hint is for a narrower column than it gets.
        const int height = heightForWidth(width);
        resize(width, height > 0 ? height : sizeHint().height());
    };
    // Every question, wrapped or of several lines of its own, gets its lines' height as the
    // label's minimum: that minimum, not the label's size hint, is what the layout keeps to,
    // and a three-line question in a box of one was cut at top and bottom. The width is the
    // window's less the 25 pixels each side: before the window is shown its label has not been
    // laid out, and measured at its own width it took the height of a narrow column, a box
    // taller than the screen.
    const QRect room(0, 0, width - scaledPixels(50, this), 0);
    const int flags = Qt::AlignCenter | (m_question->wordWrap() ? Qt::TextWordWrap : 0);
    const int lines = m_question->fontMetrics().boundingRect(room, flags, question).height();
    m_question->setMinimumHeight(qMax(scaledPixels(60, this), lines + 2 * m_question->margin()));
    fit();
    (defaultAnswer ? m_yes : m_no)->setDefault(true);
    (defaultAnswer ? m_no : m_yes)->setDefault(false);
}

void TJaNeiForm::setWarning(bool warning)
{
    paintPanel(m_panel, warning ? WarningColor : QuestionColor);
    QPalette pal = m_question->palette();
    pal.setColor(QPalette::WindowText, warning ? QColor(Qt::white) : QColor(Qt::black));
    m_question->setPalette(pal);
}

void TJaNeiForm::keyPressEvent(QKeyEvent *event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (event->key() == Qt::Key_Escape) {
        m_no->click();
        return;
    }
    // As on the original desktop, the underlined letter answers without Alt too.
    if (plain && event->key() == Qt::Key_J) {
        m_yes->click();
        return;
    }
    if (plain && event->key() == Qt::Key_N) {
        m_no->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool AskYesNo(const QString &question, bool defaultAnswer)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TJaNeiForm form(QApplication::activeWindow());
    QApplication::restoreOverrideCursor();

    form.setQuestion(question, defaultAnswer);
    form.setWarning(AskYesNoWarning);
    AskYesNoWarning = false;
    centreOnCurrentPlacement(&form);
    (defaultAnswer ? form.yesButton() : form.noButton())->setFocus();

    QApplication::setOverrideCursor(Qt::ArrowCursor);
    form.exec();
    QApplication::restoreOverrideCursor();
    return form.Answer;
}
