#pragma once

#include <QDialog>
#include <QHash>

class QAbstractButton;
class QLabel;
class QLineEdit;
class MenuEntryButton;

// The side command panel that list and card windows open instead of a menu bar. It lies
// over the left edge of the calling window for its full height and shows exactly the
// entries whose tokens occur in the caller's code string: "C" the close entry (9), "E" the
// buttons "NY" 1, "REDIGER" 2, "OPPFRISK" 13 and "SLETT" 4, "M" 10, "L" 6, "Z" 5, "@" 11,
// "P" 7 (its printer picture 79), "PP" 71, "T" 12, "O" the set-up picture 8, "S" the search
// field (3, "VIS ALLE" 31), and the numbers 101 to 152 themselves. The bottom strip always
// offers "Vis i et vindu" (1001) and "Minimer programmet" (1002).
class TMenuPanelForm : public QDialog
{
    Q_OBJECT
public:
    explicit TMenuPanelForm(QWidget *parent = nullptr);

    // Lays the panel out for the caption, the code and the owner, without showing it.
    void buildLayout(const QString &caption, const QString &code, QWidget *owner);
    // The entry that gives the number (9 the close entry, 3 the search entry, ...).
    QAbstractButton *entry(int number) const;
    QAbstractButton *mailSetupPicture() const { return m_mailSetup; }
    QAbstractButton *backPicture() const { return m_back; }
    QLineEdit *findEdit() const { return m_findEdit; }
    QWidget *postBlock() const { return m_postBlock; }
    QWidget *searchBlock() const { return m_searchBlock; }
    QWidget *backPanel() const { return m_backPanel; }
    QWidget *bottomPanel() const { return m_bottomPanel; }
    QWidget *rightStrip() const { return m_rightStrip; }
    QLabel *captionLabel() const { return m_captionLabel; }
    // "Konfigurer epost" was chosen: the caller opens the e-mail settings.
    bool mailSetupChosen() const { return m_mailSetupChosen; }

    void choose(int number);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    MenuEntryButton *addEntry(int number, const QString &caption, const QString &icon,
                              QWidget *parent);

    QHash<int, MenuEntryButton *> m_entries;
    MenuEntryButton *m_close = nullptr;
    MenuEntryButton *m_document = nullptr;
    QAbstractButton *m_mailSetup = nullptr;
    QAbstractButton *m_back = nullptr;
    QWidget *m_postBlock = nullptr;
    QWidget *m_searchBlock = nullptr;
    QWidget *m_backPanel = nullptr;
    QWidget *m_bottomPanel = nullptr;
    QWidget *m_rightStrip = nullptr;
    QLabel *m_captionLabel = nullptr;
    QLineEdit *m_findEdit = nullptr;
    bool m_mailSetupChosen = false;
};

// The one panel of the program, made on first use.
extern TMenuPanelForm *MenuPanelForm;
extern int MenuPanelChoice;

// Shows the panel modally for the owner and gives the chosen number, or 0 when it was left
// without a choice. Left and Top are not used: the panel lies over the owner's client area.
int BuildMenuPanel(int Left, int Top, const QString &Caption, const QString &Code, QWidget *Owner);
