/*
 * Declares the hour-overview window, its global instance and the functions that create it and
 * bring it to the front.
 */
#pragma once

// "Timeoversikt": the hours of CalendarTable's rows by month.

#include "core/ui/BvWindow.h"

class CaptionPanel;

class TCalendarRegSumForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TCalendarRegSumForm(QWidget *parent = nullptr);
    ~TCalendarRegSumForm() override;

    // The caption bar with the close button, made in the constructor.
    CaptionPanel *MainPanel = nullptr;
    // Fills HourSums from CalendarTable.
    void Scantabell();

protected:
    void formShow() override;
    void formClose() override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
};

extern TCalendarRegSumForm *CalendarRegSumForm;
TCalendarRegSumForm *EnsureCalendarRegSumForm();
void ShowCalendarRegSum();
