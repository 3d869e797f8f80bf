#pragma once

#include "core/ui/BvWindow.h"

class CaptionPanel;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;

// "Endre varelager": the six stock locations (name and table) and the switch of the product
// windows to one of them.
class TProductLocationSelectForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TProductLocationSelectForm(QWidget *parent = nullptr);
    ~TProductLocationSelectForm() override;

    CaptionPanel *MainPanel = nullptr;
    QListWidget *Store = nullptr;
    QPushButton *Velg = nullptr;
    QToolButton *ExpandButton = nullptr;
    QTableWidget *Grid = nullptr;

    void LoadStore();
    void VelgClick();
    void ExpandClick();

protected:
    void formShow() override;
    void formClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_listPanel = nullptr;
};

extern TProductLocationSelectForm *ProductLocationSelectForm;
TProductLocationSelectForm *EnsureProductLocationSelectForm();
// Shown modally; afterwards the product table stands on the chosen location.
void ShowProductLocationSelect();

// "Kopier og oppdater varer til annet lager".
class TProductUpdateForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TProductUpdateForm(QWidget *parent = nullptr);
    ~TProductUpdateForm() override;

    CaptionPanel *MainPanel = nullptr;
    QComboBox *FromList = nullptr; // "Fra varelager:"
    QComboBox *ToList = nullptr; // "Til varelager:"
    QRadioButton *ByCode = nullptr; // "Varenummer:"
    QLineEdit *CodeEdit = nullptr;
    QRadioButton *ByGroup = nullptr; // "Varegruppe:"
    QLineEdit *GroupEdit = nullptr;
    QPushButton *UpdateButton = nullptr; // "Oppdater"
    QPushButton *CopyButton = nullptr; // "Kopier"
    QPushButton *BackupButton = nullptr; // "Backup"

    void OppdaterClick();
    void KopierClick();
    void BackupClick();

protected:
    void formShow() override;
    void formClose() override;
};

extern TProductUpdateForm *ProductUpdateForm;
TProductUpdateForm *EnsureProductUpdateForm();
void ShowProductUpdate();
