#pragma once

#include "registers/ui/RegisterWindows.h"

// "Kontaktliste": the contacts of ContactQuery, searched and filtered, with a hidden
// administrator view of the hosted-database accounts (passwords masked).
class SharedListView;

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
    // An opener's selection (a company's contacts): the list's own, read now when the list is
    // shown already, else when it is shown.
    void showWhere(const QString &where);

protected:
    void formShow() override;
    void formClose() override;
    void openCard() override;

private:
    void buildPopupMenu();
    DatasetModel *m_normalModel = nullptr;
    DatasetModel *m_adminModel = nullptr;
    bool m_adminView = false;
    // The list's own parts of the shared contact query, put back whenever another window has
    // read the query with its own.
    QString m_where;
    QString m_order;
    SharedListView *m_view = nullptr;
};

extern TContactListForm *ContactListForm;
TContactListForm *EnsureContactListForm();
// Shows the list, then "Vis alle" (the main window's "Kontakter").
void ShowContactList();
// The card on the contact with the id, found under a hiding filter too.
void ShowContactCardById(int id);
// The links pop-up of the current contact.
void ShowContactLinks(QWidget *owner);
