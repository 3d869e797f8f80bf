#pragma once

#include "registers/ui/RegisterWindows.h"

// "Kontaktliste": the contacts of ContactQuery, searched and filtered, with a hidden
// administrator view of the hosted-database accounts (passwords masked).
class TContactListForm : public TRegisterListForm
{
    Q_OBJECT
public:
    explicit TContactListForm(QWidget *parent = nullptr);
    ~TContactListForm() override;

    QAction *TilknyttTilFirma1 = nullptr;

    bool isAdminView() const { return m_adminView; }
    DatasetModel *adminModel() const { return m_adminModel; }

    void Alle1Click();
    void FiltrerEtter1Click();
    void search(const QString &text);
    void TilknyttetFirma1Click();
    void IkkeTilknyttetFirma1Click();
    void TilknyttTilFirma1Click();
    void Administratormodus1Click();
    void KrypterPassord1Click();
    void FormaterKontakter1Click();
    void GridTitleClick(int column);
    void Image6Click();
    void runPanelCommand(int number);

protected:
    void formShow() override;
    void formClose() override;
    void openCard() override;

private:
    void buildPopupMenu();
    DatasetModel *m_normalModel = nullptr;
    DatasetModel *m_adminModel = nullptr;
    bool m_adminView = false;
};

extern TContactListForm *ContactListForm;
TContactListForm *EnsureContactListForm();
// Shows the list, then "Vis alle" (the main window's "Kontakter").
void ShowContactList();
// The card on the contact with the id, found under a hiding filter too.
void ShowContactCardById(int id);
// The links pop-up of the current contact.
void ShowContactLinks(QWidget *owner);
