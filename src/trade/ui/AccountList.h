#pragma once

#include "registers/ui/RegisterWindows.h"

#include <functional>

class CaptionPanel;
class DbCheckBox;
class QLineEdit;

// The period fields "Fra:" and "Til:" at the right of a list's caption panel. A click on
// either runs the list's "Etter dato ..."; they show PeriodFrom and PeriodTo.
struct PeriodFields
{
    QLineEdit *from = nullptr; // "Adate"
    QLineEdit *to = nullptr; // "Bdate"
    void show() const;
};
PeriodFields AddPeriodFields(CaptionPanel *caption, std::function<void()> clicked);

// "Kontoplan": the accounts of AccountTable with their balances of the chosen period, the
// account reports and the way to the entries of an account.
class TAccountListForm : public TRegisterListForm
{
    Q_OBJECT
public:
    explicit TAccountListForm(QWidget *parent = nullptr);
    ~TAccountListForm() override;

    PeriodFields Period;

    void OppdaterClick(); // "Oppdater": read again and (with the write right) recompute
    void EtterDatoClick();
    void FiltrerEtterClick();
    void search(const QString &text);
    void VisAlleClick();
    // The reports: print (Utskrift) or preview (Rapporter).
    void KontolisteClick(bool preview);
    void ResultatregnskapClick(bool preview);
    void SaldolisteClick(bool preview);
    void OverforSummerClick();
    void VisPosteringerClick();
    void Image6Click();
    void runPanelCommand(int number);

protected:
    void formShow() override;
    void formClose() override;
    void openCard() override;

private:
    void buildPopupMenu();
    int currentAccount();
};

extern TAccountListForm *AccountListForm;
void ShowAccountList(bool modal = false);

// "Kontodata": the current account of AccountTable.
class TAccountDataForm : public TRegisterCardForm
{
    Q_OBJECT
public:
    explicit TAccountDataForm(QWidget *parent = nullptr);
    ~TAccountDataForm() override;

    DbCheckBox *cBank = nullptr;
    QWidget *BankPanel = nullptr;

    void cBankClick();

protected:
    void formShow() override;
    void formClose() override;
    void updateCaption() override;
};

extern TAccountDataForm *AccountDataForm;
void ShowAccountData(bool modal = false);

// "Kontoinnstillinger": the posting accounts and rates of the settings, written back as typed
// when the window closes.
class TAccountSetupForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TAccountSetupForm(QWidget *parent = nullptr);
    ~TAccountSetupForm() override;

    CaptionPanel *MainPanel = nullptr;
    QList<QLineEdit *> Fields; // in the order of AccountSettings()

protected:
    void formShow() override;
    void formClose() override;
};

extern TAccountSetupForm *AccountSetupForm;
void ShowAccountSetup();
