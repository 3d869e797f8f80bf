#pragma once

#include "registers/ui/RegisterWindows.h"

class QToolButton;
class TCalendarPopupMenu;

// "Kalender": CalendarTable's rows as calendar entries, edited in place, with the filter bar
// of the calendar switches, the command panel and the calendar lists' shared pop-up menu.
class TCalendarListForm : public TRegisterListForm
{
    Q_OBJECT
public:
    explicit TCalendarListForm(QWidget *parent = nullptr);
    ~TCalendarListForm() override;

    QToolButton *MineButton = nullptr;
    QToolButton *AlleButton = nullptr;
    QToolButton *IkkeUtfortButton = nullptr;
    QToolButton *FerdigButton = nullptr;
    TCalendarPopupMenu *CalendarMenu = nullptr;

    void MineClick();
    void AlleClick();
    void IkkeUtfortClick(bool down);
    void FerdigClick(bool down);
    // The down states from the switches (activation).
    void UpdateButtons();
    void GridTitleClick(int column);
    // "Ny" and "Rediger" of the pop-up: the calendar entry card (insert: on a new row).
    void ShowCard(bool insert);
    // "Eksporter kalender": the save dialog, then the file.
    void Eksporterkalender1Click();
    // The export to a chosen file; a failure is shown in a "FEIL" box.
    void ExportTo(const QString &fileName);
    void Image6Click();
    void runPanelCommand(int number);

protected:
    void formShow() override;
    void formClose() override;
    void openCard() override;
    void changeEvent(QEvent *event) override;

private:
    void refilter();
    void showLinks();
};

extern TCalendarListForm *CalendarListForm;
TCalendarListForm *EnsureCalendarListForm();
// Shows the list (the switches as the caller set them).
void ShowCalendarList();
