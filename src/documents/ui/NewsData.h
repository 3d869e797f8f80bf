#pragma once

#include "documents/ui/QualityWindows.h"

class DbEdit;

// "Nyhet": one news item of NewsTable with its picture from the document archive.
class TNewsDataForm : public TPictureCardForm
{
    Q_OBJECT
public:
    explicit TNewsDataForm(QWidget *parent = nullptr);
    ~TNewsDataForm() override;

    DbEdit *HeaderEdit = nullptr;
    DbEdit *PictureEdit = nullptr;
    DbEdit *TagEdit = nullptr;

    void Image4Click();

protected:
    void formShow() override;
    void formClose() override;
    // Its close saves a row in edit without asking.
    bool savesOnClose() const override { return true; }
    void updateCaption() override;
};

extern TNewsDataForm *NewsDataForm;
TNewsDataForm *EnsureNewsDataForm();
// Shows the card on NewsTable's current row.
void ShowNewsDataForm();
// The cards' picture reload, called by the document list and the import.
void InstallWebPictureHooks();
