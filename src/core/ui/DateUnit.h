#pragma once

#include <QDate>
#include <QDialog>

class CaptionPanel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The period chooser "Velg tidsområde:": the named periods, the two date fields that a click
// on a period fills and the user may type over, "<<" and ">>" to step the period, and the
// working year on a button. Closing it in any way sets the global period from the fields
// (DateUnitPeriod().publish()); "O&k" and a double-click on a period close it accepted.
class TDateUnitForm : public QDialog
{
    Q_OBJECT
public:
    explicit TDateUnitForm(QWidget *parent = nullptr);
    ~TDateUnitForm() override;

    CaptionPanel *captionPanel() const { return m_caption; }
    QListWidget *periodList() const { return m_list; }
    QLineEdit *fromEdit() const { return m_from; }
    QLineEdit *toEdit() const { return m_to; }
    QPushButton *backButton() const { return m_back; }
    QPushButton *forwardButton() const { return m_forward; }
    QPushButton *yearButton() const { return m_year; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    // The day the periods are computed from; the current date unless set (tests).
    void setToday(const QDate &today) { m_today = today; }
    QDate today() const;

    // The steps of the window, also for the keyboard and the tests.
    void PeriodClick(int index);
    void BackButtonClick();
    void ForwardButtonClick();
    void YearButtonClick();
    void OkButtonClick();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void takeFields();
    void showFields();

    CaptionPanel *m_caption;
    QListWidget *m_list;
    QLineEdit *m_from;
    QLineEdit *m_to;
    QPushButton *m_back;
    QPushButton *m_forward;
    QPushButton *m_year;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QDate m_today;
};

extern TDateUnitForm *DateUnitForm;
TDateUnitForm *EnsureDateUnitForm();

// Shows the period chooser modally; true when it was closed with "O&k" or a double-click
// on a period. Closing it in any other way still sets the period from its fields.
bool SelectPeriod();
