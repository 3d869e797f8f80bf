#pragma once

#include "admin/Calculator.h"
#include "core/ui/BvWindow.h"

#include <QLabel>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QMimeData;
class QPushButton;
class ScreenKeyboard;

// A result label: dragged, it carries its text as plain text.
class CalcLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CalcLabel(const QString &objectName, QWidget *parent = nullptr);
    // What a drag of the label carries; the caller owns it.
    QMimeData *dragData() const;

Q_SIGNALS:
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QPoint m_pressAt;
    bool m_pressed = false;
};

// "Pluvento Kalkulator": the tape calculator.
class TKalkulatorForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TKalkulatorForm(QWidget *parent = nullptr);
    ~TKalkulatorForm() override;

    // Enter in the input: the input's number to the top of the tape.
    void SettInnTall();
    // The totals of the ticked entries.
    void SummerListe();

    Kalkulator::Tape tape() const;
    void setTape(const Kalkulator::Tape &tape);
    Kalkulator::Flags flags() const;
    void saveTapeTo(int digit);
    void loadTapeFrom(int digit);
    // The saving at close, also when the program quits with the window open.
    void storeState();

    QMenuBar *MenuBar = nullptr;
    QMenu *VisMenu = nullptr;
    QMenu *ListeMenu = nullptr;
    QAction *SnittAction = nullptr;
    QAction *MvaAction = nullptr;
    QAction *RegneAction = nullptr;
    QAction *TastaturAction = nullptr;
    QAction *JusterAction = nullptr;
    QAction *AlltidOverstAction = nullptr;
    QAction *MerkAlleAction = nullptr;
    QAction *MerkIngenAction = nullptr;
    QAction *InverterAction = nullptr;
    QAction *MinMaxAction = nullptr;
    QAction *SlettUmerkedeAction = nullptr;
    QAction *SlettAltAction = nullptr;
    QAction *MicrosoftAction = nullptr;
    QAction *MiniAction = nullptr;

    QFrame *LeftPanel = nullptr;
    QLineEdit *eInn = nullptr;
    ScreenKeyboard *Tastatur = nullptr;
    QListWidget *TallListe = nullptr;
    QFrame *ButtonPanel = nullptr;
    QPushButton *AlleButton = nullptr;
    QPushButton *InverterButton = nullptr;
    QPushButton *LagreButton = nullptr;
    QPushButton *HentButton = nullptr;
    QPushButton *SlettButton = nullptr;
    QPushButton *CButton = nullptr;
    QFrame *SumPanel = nullptr;
    CalcLabel *SumCaption = nullptr;
    CalcLabel *SumLabel = nullptr;
    QFrame *SnittPanel = nullptr;
    CalcLabel *AntallLabel = nullptr;
    CalcLabel *SnittLabel = nullptr;
    CalcLabel *KvadratLabel = nullptr;
    CalcLabel *KvadratrotLabel = nullptr;
    QFrame *Regnepanel = nullptr;
    QComboBox *RegneCombo = nullptr;
    QLineEdit *RegneTall = nullptr;
    CalcLabel *RegneSum = nullptr;
    QFrame *mvaPanel = nullptr;
    QCheckBox *MvaInkludert = nullptr;
    CalcLabel *MvaLabel = nullptr;
    CalcLabel *MvaBelopCaption = nullptr;
    CalcLabel *MvaBelopLabel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void formShow() override;
    void formClose() override;

private:
    void buildMenus();
    void buildPanels();
    void applyFlags(const Kalkulator::Flags &flags);
    void addEntry(const QString &text, bool ticked);
    void setAllTicks(int how); // 1 all, 0 none, -1 invert
    void deleteUnticked();
    void deleteAll();
    void toggleMini();
    void growBy(int entries);
    void holdWidth();
    bool handleInputKey(QKeyEvent *key);
    void replaceInput(const QString &text);
    void copyWithoutBlanks(const QLabel *label);
    void choosePanelColour(QFrame *panel);
    void setAlwaysOnTop(bool on);

    bool m_recalculating = false;
    bool m_miniUsed = false;
    int m_normalHeight = 0;
    bool m_stored = false;
};

extern TKalkulatorForm *KalkulatorForm;
// The calculator, made at first use.
TKalkulatorForm *EnsureKalkulatorForm();
// Shows the calculator in front, not modally: the status strip, the payment window, the cash
// register and the entry card call this.
void ShowCalculator();
