#pragma once

#include "core/DeviationCodes.h"
#include "registers/ui/RegisterWindows.h"

#include <QGroupBox>

class DbDateEdit;
class DbLookupCombo;
class DbMemo;
class CodeRadioGroup;
class QCheckBox;
class QComboBox;
class QToolButton;

// One check list of a deviation: a tick box per item, in item order.
class DeviationCheckListBox : public QGroupBox
{
    Q_OBJECT
public:
    DeviationCheckListBox(DeviationCheckList list, const QString &title, QWidget *parent);

    DeviationCheckList list() const { return m_list; }
    QList<bool> ticks() const;
    // Ticks as the stored string says (short and NULL strings: the rest unticked).
    void load(const QString &stored);
    QCheckBox *item(int index) const { return m_boxes.value(index); }

Q_SIGNALS:
    void ticked();

private:
    DeviationCheckList m_list;
    QList<QCheckBox *> m_boxes;
};

// "Avvik" / "Uønsket hendelse": the current row of DeviationTable. The status box and the
// four check lists are the card's own until they are written back into the row (on a change
// of status, on save and before the report), so the report prints what the card shows.
class TDeviationDataForm : public TRegisterCardForm
{
    Q_OBJECT
public:
    explicit TDeviationDataForm(QWidget *parent = nullptr);
    ~TDeviationDataForm() override;

    QComboBox *StatusBox = nullptr;
    CodeRadioGroup *GradeGroup = nullptr;
    QFrame *GradeMarker = nullptr;
    QList<DeviationCheckListBox *> CheckLists; // type, cause, impact, corrective
    DbLookupCombo *CompanyCombo = nullptr;
    DbLookupCombo *ContactCombo = nullptr;
    DbMemo *PersonsMemo = nullptr;
    QToolButton *PersonsButton = nullptr;
    QToolButton *AssetButton = nullptr;

    // Status box and check lists from the row.
    void LoadFromRow();
    // The status and check-list write-back: the row into edit, status and the four strings.
    void WriteBack();
    // The id of the row the status box and check lists were loaded from (-1: none).
    int loadedId() const { return m_loadedId; }
    void Lagre1Click() override;
    void StatusBoxChange();
    void CompanyCloseUp(const QVariant &companyId);
    void PersonsClick();
    void AssetClick();
    void Print1Click();
    void Preview1Click();
    void Send1Click();
    void Links1Click();
    void Image4Click(); // the side command panel
    void runPanelCommand(int number);

protected:
    void formShow() override;
    void formClose() override;
    void updateCaption() override;

private:
    void buildFields();
    int rowInteger(const char *name) const;
    void updateGradeMarker();
    void preparePrint();
    int m_loadedId = -1;
};

extern TDeviationDataForm *DeviationDataForm;
TDeviationDataForm *EnsureDeviationDataForm();
// Shows the card on DeviationTable's current row.
void ShowDeviationDataForm();
// True while the card is open on DeviationTable's current row (not on a row of its own that a
// list's rows have displaced).
bool DeviationCardShowsRow();
// Stores the row DeviationTable is editing (typed in the list) as the card's save does: while
// the card shows that row, its status and check lists go in with it, as they would from the
// card; otherwise the row as typed. A refusal is told once and leaves the row in edit.
void SaveDeviationRow();
