#pragma once

#include "platform/ui/DbControls.h"
#include "registers/ui/RegisterWindows.h"

#include <QComboBox>

class DbDateEdit;
class DbMemo;
class QLabel;
class QToolButton;

// A code stored as the position in a list (status, type, priority): the stored code selects
// its entry (none when outside the list); choosing an entry puts the row in edit and stores it.
class AssetCodeCombo : public QComboBox
{
    Q_OBJECT
public:
    AssetCodeCombo(DataSource *source, const QString &field, const QStringList &names,
                   QWidget *parent);
    void refresh();

private:
    DbFieldLink m_link;
};

// "Utstyrdata": the current row of AssetTable. While it shows, CurrentAssetId names it.
class TAssetDataForm : public TRegisterCardForm
{
    Q_OBJECT
public:
    explicit TAssetDataForm(QWidget *parent = nullptr);
    ~TAssetDataForm() override;

    DbEdit *NumberEdit = nullptr;
    QLabel *ShortNumberLabel = nullptr;
    AssetCodeCombo *StatusCombo = nullptr;
    AssetCodeCombo *TypeCombo = nullptr;
    AssetCodeCombo *PriorityCombo = nullptr;
    DbDateEdit *InstalledEdit = nullptr;
    DbDateEdit *NextServiceEdit = nullptr;
    DbDateEdit *RunHourDateEdit = nullptr;
    DbMemo *PersonsMemo = nullptr;
    QToolButton *PersonsButton = nullptr;

    // "Lag nummer fra TFM": the number composed in the TFM window when it closes through
    // "Hent".
    void LagNummerFraTFMClick();
    void PersonsClick();
    // The card's links: 1 documents, 2 registrations, 3 standard jobs, 4 accounting entries.
    void showRelated(int kind);
    void Image4Click();
    void runPanelCommand(int number);

protected:
    void formShow() override;
    void formClose() override;
    void updateCaption() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFields();
    void rowShown();
};

extern TAssetDataForm *AssetDataForm;
TAssetDataForm *EnsureAssetDataForm();
// Shows the card on AssetTable's current row.
void ShowAssetDataForm();
// The card on the equipment with the id (the "Sist åpnet" window); false when it is not there.
bool ShowAssetCard(int assetId);

// The links shared by the card and the list for the current row of AssetTable: "Dokumenter",
// "Timeregistreringer", "Standardjobber", "Regnskapsposteringer".
enum class AssetRelated {
    Documents,
    Hours,
    Jobs,
    Entries,
    Items,
    Offers,
    Orders,
    Purchases,
    Invoices,
    Deviations
};
void ShowAssetRelated(AssetRelated kind);
