#pragma once

// "Timeregistrering": CalendarTable as time registrations, with its filter bar, command
// panel and the calendar lists' shared pop-up menu.

#include "registers/ui/RegisterWindows.h"

class QLineEdit;
class QToolButton;
class TCalendarPopupMenu;

class TCalendarRegListForm : public TRegisterListForm
{
    Q_OBJECT
public:
    explicit TCalendarRegListForm(QWidget *parent = nullptr);
    ~TCalendarRegListForm() override;

    QFrame *FilterBar = nullptr;
    QToolButton *MineButton = nullptr;
    QToolButton *AlleButton = nullptr;
    QToolButton *IkkeUtfortButton = nullptr;
    QToolButton *FerdigButton = nullptr;
    QToolButton *IkkeAnfortButton = nullptr;
    QToolButton *AnfortButton = nullptr;
    QLineEdit *FromEdit = nullptr;
    QLineEdit *ToEdit = nullptr;
    TCalendarPopupMenu *CalendarMenu = nullptr;

    void UpdateButtons();
    // "Mine" and "Alle" go with the administrator's right.
    void rightsChanged() override { UpdateButtons(); }
    void MineClick();
    void AlleClick();
    void IkkeUtfortClick(bool down);
    void FerdigClick(bool down);
    void IkkeAnfortClick(bool down);
    void AnfortClick(bool down);
    void PeriodClick();
    void CalGridTitleClick(int column);
    void Image1Click();
    void runPanelCommand(int number);
    // Shown by an opener: no filter bar, the filter as given.
    void showFiltered(const QString &filter);
    // An opener's filter, used by the next showing instead of the filter bar's: the list
    // reads once, with it.
    QString PendingFilter;

protected:
    void formShow() override;
    void formClose() override;
    void openCard() override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refilter();
};

extern TCalendarRegListForm *CalendarRegListForm;
TCalendarRegListForm *EnsureCalendarRegListForm();
// The main window's "Timeregistrering": the switches of this period's registrations, the
// week when clicked, then the list with its filter bar.
void ShowCalendarRegList(bool byClick);
// Openers: every registration of the record, whoever made it.
void ShowProjectHours(int projectId, int subProjectId, bool extraOnly);
void ShowProjectExtraHours(int projectId, bool extraOnly);
void ShowAssetHours(int assetId);
void ShowOrderHours(int orderId);
// The company register's "Timeregistreringer": this period's registrations of the company,
// the filter bar hidden.
void ShowCompanyHours(int companyId);
// A contact's links, kind 3: every registration of the contact.
void ShowContactHours(int contactId);
