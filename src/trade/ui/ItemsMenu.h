#pragma once

#include <QList>
#include <QMenu>
#include <QPointer>

class QTableView;

// The item-line pop-up menu of the order card, which the offer, purchase-order and invoice
// cards and the project withdrawal window attach to their own item grids: one menu for all
// of them, acting on the lines ItemsQuery holds (those of the one open document). The entries
// that only serve an order are hidden while no order is open; on a read-only grid the entries
// that change lines are off. Its shortcuts work while an attached grid has the focus.
class TItemsPopupMenu : public QMenu
{
    Q_OBJECT
public:
    explicit TItemsPopupMenu(QWidget *parent = nullptr);
    ~TItemsPopupMenu() override;

    // The grid's right click opens the menu for it, and its keys reach the menu's shortcuts.
    void attachTo(QTableView *grid);
    void detachFrom(QTableView *grid);
    // The grid the menu acts for: the one it was opened on or whose key ran an entry.
    QTableView *grid() const { return m_grid; }

    // An entry by its object name ("DeleteItem1", "RoundPrices1", ...; the sub-menus' entries
    // too).
    QAction *entry(const QString &objectName) const;
    // Visibility and the enabled state for the grid as things stand.
    void updateEntries(QTableView *grid);
    // Opens the menu for the grid at a screen position.
    void popupFor(QTableView *grid, const QPoint &globalPos);
    // Runs the entry whose shortcut the key is, for the grid; false when none has it.
    bool runShortcut(QTableView *grid, const QKeyEvent *event);
    // On this grid the key runs the named entry in place of the entry the key is the shortcut
    // of (the offer card's Ctrl+Enter fetches a product by its number).
    void setGridKey(QTableView *grid, const QKeySequence &key, const QString &entryName);

    // The handlers of the entries that need the grid.
    void LoadGridLayoutClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *add(QMenu *menu, const QString &objectName, const QString &caption, void (*handler)(),
                 const QKeySequence &shortcut = {});
    QAction *addChanging(QMenu *menu, const QString &objectName, const QString &caption,
                         void (*handler)(), const QKeySequence &shortcut = {});

    QPointer<QTableView> m_grid;
    QList<QPointer<QTableView>> m_grids;
    QList<QAction *> m_orderOnly;
    QList<QAction *> m_changing;
    struct GridKey
    {
        QPointer<QTableView> grid;
        QKeySequence key;
        QString entryName;
    };
    QList<GridKey> m_gridKeys;
};

// A grid that shows its lines read-only (no editing, or a model that refuses changes).
bool ItemsGridReadOnly(QTableView *grid);

// The one menu of the program (PopupMenu2), made on first use.
TItemsPopupMenu *ItemsPopupMenu();

// Handlers that other windows (the item-line toolbar, the offer conversion, the cash
// register) run directly, as the menu entries do.
void ItemsDeleteLineClick(); // "Slett vare"
void ItemsProductDataClick(); // "Varedata (egenskaper for vare)"
void ItemsGoToProductClick(); // "Gå til denne varen i vareregisteret"
void ItemsCopyClick(); // "Vareliste" > "Kopier"
void ItemsPasteClick(); // "Vareliste" > "Lim inn"
void ItemsDeleteAllClick(); // "Vareliste" > "Slett"
void ItemsCutClick(); // "Vareliste" > "Klipp ut"
void ItemsRefreshClick(); // "Oppdater status og summer vareliste"
void ItemsUpdateFromRegisterClick(); // "Oppdater varelinje fra vareregisteret"
void ItemsUpdateAllFromRegisterClick(); // "Oppdater alle varer fra vareregisteret"
void ItemsRoundPricesClick(); // "Rund av utpriser på alle varelinjer"
void ItemsSameDiscountClick(); // "Sett samme rabatt på alle varelinje"
void ItemsPickFromRegisterClick(); // "Plukk varer fra vareregisteret"
// The two that open the product list to pick from, run from a window's own toolbar: the list
// picks for that window.
void ItemsGoToProductFor(QWidget *opener);
void ItemsPickFromRegisterFor(QWidget *opener);
void ItemsHoursFromCalendarClick(); // "Hent timer fra kalender"
void ItemsShowFdvDocumentsClick(); // "Vis FDV dokumenter"
void ItemsShowCertificateClick(); // "Vis sertifikat"
void ItemsCheckCertificatesClick(); // "Sjekk sertifikat i varelinjer"
void ItemsPrintCertificatesClick(); // "Utskrift av sertifikatliste"
