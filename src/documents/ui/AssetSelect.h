#pragma once

#include <QDialog>

class CaptionPanel;
class Dataset;
class QCheckBox;
class QFrame;
class QLineEdit;
class QToolButton;
class TradeListGrid;

// "Velg utstyr": the available equipment by name or number, the user's own ("Mine") or
// where the user is among the persons ("Involvert"); a double-click chooses.
class TAssetSelectForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAssetSelectForm(QWidget *parent = nullptr);
    ~TAssetSelectForm() override;

    CaptionPanel *MainPanel = nullptr;
    QToolButton *CloseImage = nullptr;
    TradeListGrid *Grid = nullptr;
    QFrame *SearchPanel = nullptr;
    QLineEdit *SearchEdit = nullptr;
    QCheckBox *MineCheck = nullptr; // "Mine"
    QCheckBox *InvolvedCheck = nullptr; // "Involvert"

    void applyFilter();
    // The equipment of the current row; the dialog ends with its id.
    void ChooseCurrent();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};

extern TAssetSelectForm *AssetSelectForm;
TAssetSelectForm *EnsureAssetSelectForm();
// Shows the picker modally: the id of the equipment chosen, 0 when closed without a choice.
int PickAsset();
// The picker for a row being edited: a chosen id goes into the field (the row put in edit).
void PickAssetInto(Dataset *row, const QString &field = QStringLiteral("assetid"));
