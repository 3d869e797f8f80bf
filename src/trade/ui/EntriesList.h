#pragma once

#include "platform/ui/DbControls.h"
#include "registers/ui/RegisterWindows.h"
#include "trade/ui/AccountList.h"

class QMimeData;
class QToolButton;

// "Posteringsliste": the entries of EntriesTable in the filter a caller or the list set,
// with the entries list and an account's balance list to print.
class TEntriesListForm : public TRegisterListForm
{
    Q_OBJECT
public:
    explicit TEntriesListForm(QWidget *parent = nullptr);
    ~TEntriesListForm() override;

    PeriodFields Period;

    void FiltrerEtterClick();
    void search(const QString &text);
    void EtterDatoClick();
    void FirmaerClick();
    void VisAlleClick();
    void PosteringslisteClick();
    void SaldolisteClick();
    void Image6Click();
    void runPanelCommand(int number);

protected:
    void formShow() override;
    void formClose() override;
    void openCard() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPopupMenu();
    void setFilter(const QString &filter);
};

extern TEntriesListForm *EntriesListForm;
void ShowEntriesList(bool modal = false);
// The main window's "Posteringer": the entries of the period the list shows, not those of a
// company, project or account another window last filtered them to.
void ShowEntriesListFromMain();

// "Sum:" of the entry card: takes a text dropped from a label of the program (the calculator
// drags its result so) as the entry's sum; drops from elsewhere are refused.
class EntrySumEdit : public DbEdit
{
    Q_OBJECT
public:
    EntrySumEdit(DataSource *source, QWidget *parent);
    // Whether a drop of the data from source is taken; takeDrop then stores it.
    static bool acceptsDrop(const QMimeData *data, const QObject *source);
    bool takeDrop(const QMimeData *data, const QObject *source);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

// "Posteringsdata": the current entry of EntriesTable.
class TEntriesDataForm : public TRegisterCardForm
{
    Q_OBJECT
public:
    explicit TEntriesDataForm(QWidget *parent = nullptr);
    ~TEntriesDataForm() override;

    DbDateEdit *DateEdit = nullptr;
    EntrySumEdit *SumEdit = nullptr;
    QLineEdit *InclVatEdit = nullptr; // "Inkl. MVA:"
    QToolButton *CalculatorButton = nullptr;

    void showInclVat();

protected:
    void formShow() override;
    void formClose() override;
    void updateCaption() override;

private:
    QToolButton *clearButton(const QString &objectName, const char *field, QWidget *parent);

    // Its own list of the accounts, not the chart the account list searches in.
    Dataset *m_accounts = nullptr;
};

extern TEntriesDataForm *EntriesDataForm;
void ShowEntryForm(bool modal = false);
// Booking an invoice shows the entry it made in the card, modally.
void InstallEntryCard();
