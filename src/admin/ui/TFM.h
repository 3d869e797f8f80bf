#pragma once

#include "core/ui/BvWindow.h"

class CaptionPanel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
struct TfmFields;

// "Pluvento TFM-system   1.03": composes a building-marking code from the location, system
// and component lists, copies it, keeps a mark list and restores the fields from it. The
// equipment card shows it modally with "Hent" and takes the code when the window closes
// through it.
class TTFMform : public BvWindow
{
    Q_OBJECT
public:
    explicit TTFMform(QWidget *parent = nullptr);
    ~TTFMform() override;

    CaptionPanel *MainPanel = nullptr;
    QComboBox *Lokalisering = nullptr;
    QComboBox *SystemCombo = nullptr;
    QComboBox *SystemUnderCOmbo = nullptr;
    QComboBox *System = nullptr;
    QLineEdit *Nr1 = nullptr;
    QComboBox *ProduktCombo = nullptr;
    QComboBox *Produkt = nullptr;
    QLineEdit *Nr2 = nullptr;
    QLineEdit *IDNr = nullptr;
    QCheckBox *Unik = nullptr;
    QComboBox *Tekst = nullptr;
    QLabel *TFMLabel = nullptr;
    QLabel *TekstLAbel = nullptr;
    QLabel *DocumentLabel = nullptr; // the publisher's page
    QListWidget *MerkeListe = nullptr;
    QToolButton *Nr1Plus = nullptr;
    QToolButton *Nr2Plus = nullptr;
    QToolButton *IDNrPlus = nullptr;
    QToolButton *SystemSearch = nullptr;
    QToolButton *SystemNext = nullptr;
    QToolButton *ProduktSearch = nullptr;
    QToolButton *ProduktNext = nullptr;
    QToolButton *CopyButton = nullptr;
    QPushButton *AddButton = nullptr; // "Legg til liste"
    QPushButton *SaveButton = nullptr; // "Lagre"
    QPushButton *OpenButton = nullptr; // "Åpne"
    QPushButton *FromListButton = nullptr; // "Hent fra liste"
    QPushButton *HentButton = nullptr; // "Hent", shown for the equipment card only

    TfmFields fields() const;
    QString code() const;
    void rebuild();
    void align();
    void reloadLists();
    // Narrowing: the system groups of a main group, the systems of a group, the components
    // of a class.
    void SystemComboCloseUp(int index);
    void SystemUnderComboCloseUp(int index);
    void ProduktComboCloseUp(int index);
    // The search of the systems (products false) or of the components, with a given text.
    void searchFor(bool products, const QString &text);
    void searchNext(bool products);
    void raiseNumber(QLineEdit *edit);
    void addToList();
    void fromList();
    bool saveList(const QString &path);
    bool openList(const QString &path);
    void copyCode();
    void openDocumentPage();
    void HentClick();
    // Shows the window modally with "Hent"; true when it closed through "Hent".
    bool runForCode();

protected:
    void formShow() override;
    void formClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void narrowInto(QComboBox *target, const QString &file, const QString &item, int n);
    void editList(const QString &file);

    QString m_lastSearch;
    int m_systemHit = -1;
    int m_productHit = -1;
    bool m_hent = false;
};

extern TTFMform *TFMform;
TTFMform *EnsureTFMform();
// The status strip's TFM button: modal, without "Hent".
void ShowTFMFormModal();
// The equipment list's TFM entry: not modal.
void ShowTFMForm();
