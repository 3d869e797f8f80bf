#pragma once

#include "registers/ui/RegisterWindows.h"

class QToolButton;

// "Standardjobber": the standard jobs of JobQuery; a job becomes a time registration with
// "Lag oppføring".
class TJobListForm : public TRegisterListForm
{
    Q_OBJECT
public:
    explicit TJobListForm(QWidget *parent = nullptr);
    ~TJobListForm() override;

    QToolButton *LagOppforingButton = nullptr; // the image on the caption panel

    // Double-click, Enter and side command 2: "Lag oppføring" while the time registration
    // list is visible, else the job card.
    void OpenJob();
    void RedigerClick();
    void LagOppforingClick();
    // "Filtrer etter ...": asks "Filter på jobber:"; SearchFor with a given text.
    void FiltrerEtterClick();
    void SearchFor(const QString &text);
    void VisAlleClick();
    void GridTitleClick(int column);
    // "Vis tilhørende": 1 documents, 2 time registrations, 3 orders, 4 purchases.
    void ShowRelated(int kind);
    void Image6Click();
    void runPanelCommand(int number);

protected:
    void formShow() override;
    void formClose() override;
    void openCard() override;

private:
    void buildPopupMenu();
    int jobId() const;
};

extern TJobListForm *JobListForm;
TJobListForm *EnsureJobListForm();
void ShowJobList();
// The main window's "Standardjobber": every job, not those of the equipment last listed.
void ShowJobListFromMain();
