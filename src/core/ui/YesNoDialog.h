#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

// The yes/no question, built for touch screens: large buttons, no frame. Escape presses
// "&Nei"; closing the window in another way keeps the default answer.
class TJaNeiForm : public QDialog
{
    Q_OBJECT
public:
    explicit TJaNeiForm(QWidget *parent = nullptr);

    // Sets the question and the default answer; widens the window for a long question.
    void setQuestion(const QString &question, bool defaultAnswer);
    // Red panel and white text for a warning, else the message colour and black text.
    void setWarning(bool warning);

    bool Answer = false;

    QLabel *questionLabel() const { return m_question; }
    QFrame *questionPanel() const { return m_panel; }
    QPushButton *yesButton() const { return m_yes; }
    QPushButton *noButton() const { return m_no; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QFrame *m_panel;
    QLabel *m_question;
    QPushButton *m_yes;
    QPushButton *m_no;
};

// Asks the question and gives true for yes. AskYesNoWarning set before the call shows it
// as a warning; every call clears it.
bool AskYesNo(const QString &question, bool defaultAnswer);
