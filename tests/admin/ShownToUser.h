#pragma once

#include "core/ui/InputDialog.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QWidget>

// What the user is shown, in order: "? " a question, "! " a box, "> " a typed answer asked
// for, "# " a window of the class named (an input window, a chooser, a list).
class Shown : public QObject, public PromptRelay
{
public:
    Shown()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible())
                m_before << w;
        }
        qApp->installEventFilter(this);
    }
    ~Shown() override { qApp->removeEventFilter(this); }

    QStringList seen;
    // Typed into the next input window, which is then confirmed; without one it is cancelled.
    QStringList typed;

    bool askYesNo(const QString &question, bool defaultYes) override
    {
        seen << QStringLiteral("? ") + question;
        return PromptRelay::askYesNo(question, defaultYes);
    }
    // A plain message reaches showDetailedMessage as well.
    void showDetailedMessage(const QString &text, const QString &detail, const QString &caption,
                             MessageKind kind) override
    {
        seen << QStringLiteral("! ") + text;
        PromptRelay::showDetailedMessage(text, detail, caption, kind);
    }
    bool inputText(const QString &caption, const QString &label, QString &value,
                   bool masked) override
    {
        seen << QStringLiteral("> ") + label;
        return PromptRelay::inputText(caption, label, value, masked);
    }

    // The windows shown meanwhile that are still open, closed as the user leaves them.
    void closeWindows()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && !m_before.contains(w))
                w->close();
        }
        QCoreApplication::processEvents();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *w = qobject_cast<QWidget *>(watched);
        if (event->type() != QEvent::Show || !w || !w->isWindow() || m_before.contains(w) ||
            w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
            return false;
        seen << QStringLiteral("# ") + QString::fromLatin1(w->metaObject()->className());
        // A modal window is answered as the user would leave it.
        if (w->isModal() || w->windowModality() != Qt::NonModal) {
            const QPointer<QWidget> modal = w;
            auto *input = qobject_cast<TInputForm *>(w);
            const QString text = input && !typed.isEmpty() ? typed.takeFirst() : QString();
            QTimer::singleShot(0, w, [modal, input, text] {
                if (input && !text.isEmpty()) {
                    input->edit()->setText(text);
                    input->okButton()->click();
                } else if (modal) {
                    modal->close();
                }
            });
        }
        return false;
    }

private:
    QList<QPointer<QWidget>> m_before;
};
