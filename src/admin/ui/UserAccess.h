#pragma once

#include "registers/ui/RegisterWindows.h"

#include <QHash>
#include <QVariant>

class DbCheckBox;
class DbEdit;
class DbLookupCombo;
class DbMemo;
class QCheckBox;
class QFrame;
class QPushButton;

// "Brukertilgang": the rights, log-on data and server account of UserTable's current row.
class TUserAccessForm : public TRegisterCardForm
{
    Q_OBJECT
public:
    explicit TUserAccessForm(QWidget *parent = nullptr);
    ~TUserAccessForm() override;

    DbEdit *UserNameEdit = nullptr;
    // Masked; only for typing the password of a new server account: a stored one is never
    // shown, and the row keeps none.
    QLineEdit *PasswordEdit = nullptr;
    DbCheckBox *ActiveCheck = nullptr;
    DbCheckBox *CryptCheck = nullptr; // "Kryptert"
    DbLookupCombo *GroupCombo = nullptr;
    DbCheckBox *GroupAccessCheck = nullptr;
    DbMemo *ParmMemo = nullptr;
    DbMemo *IniMemo = nullptr;
    QFrame *StdPanel = nullptr;
    QPushButton *SpeedButton1 = nullptr; // "Opprett bruker på server"

    // The box of an area and a letter of "RWDIAF".
    QCheckBox *box(const QString &area, QChar letter) const;

    void ReadAccess();
    void WriteAccess();
    void Lagre1Click() override;
    void SpeedButton1Click();
    void StdPanelEnter();

protected:
    void formShow() override;
    void formClose() override;
    void updateCaption() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFields(QWidget *parent);
    void buildGrid(QWidget *parent);
    // The row the boxes were read from: its id, "new" while a row is inserted.
    QVariant rowId() const;

    QHash<QString, QList<QCheckBox *>> m_boxes;
    QString m_kept;
    QVariant m_readId;
};

extern TUserAccessForm *UserAccessForm;
// Modal: shown, then freed. Otherwise shown and kept.
void ShowUserAccess(bool modal);
// Closes and frees the window when it exists.
void CloseUserAccess();
