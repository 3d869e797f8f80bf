#pragma once

#include "registers/ui/RegisterWindows.h"

class QToolButton;
class SharedListView;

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
    // The jobs its opener set (JobWhere, JobOrderBy) become the list's own and are read.
    void showOpenersJobs();

protected:
    void formShow() override;
    void formClose() override;
    // "Ny" and "Rediger": the job card.
    void openCard() override;
    // A double-click or Enter: OpenJob.
    void openRow() override;

private:
    void buildPopupMenu();
    int jobId() const;

    // The list's own parts of the shared job query, put back when another window has set
    // others.
    QString m_where;
    QString m_order;
    SharedListView *m_view = nullptr;
};

extern TJobListForm *JobListForm;
TJobListForm *EnsureJobListForm();
void ShowJobList();
// The main window's "Standardjobber": every job, not those of the equipment last listed.
void ShowJobListFromMain();
