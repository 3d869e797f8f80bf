#pragma once

// Building blocks of the trade document lists (orders, offers, invoices): the grid over a head
// dataset whose selected row follows the dataset's current row both ways, and the totals
// window over the listed documents.

#include "core/ui/BvWindow.h"
#include "core/ui/ListMenu.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVariant>

#include <functional>

class CaptionPanel;
class Dataset;
class QBoxLayout;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QFrame;
class QHBoxLayout;
class QMenu;
class DatasetModel;
class QLabel;

struct TradeListColumn
{
    const char *field;
    const char *title;
    int width; // pixels at 96 dpi
};

// A value of a listed row by field name (invalid when the field is not there), and a date.
QVariant ListRowValue(Dataset *ds, int row, const QString &name);
QDate ListRowDate(Dataset *ds, int row, const QString &name);

// The top of a list window: its caption panel (the menu picture "Vis meny" running menu, a
// double-click docking the list into the main window's bottom dock site) and below it the
// filter bar, whose layout is returned for the list's boxes.
CaptionPanel *AddListCaption(QWidget *list, QBoxLayout *layout, const QString &caption,
                             std::function<void()> menu);
QHBoxLayout *AddFilterBar(QWidget *list, QBoxLayout *layout, QFrame **panel);
// The filter list ("ComboBox1", on the first filter) and the hidden box of its "Filter ..."
// entry ("Edit1") at the start of the filter bar.
void AddFilterChoice(QWidget *list, QHBoxLayout *bar, const QStringList &filters, int first,
                     QComboBox **combo, QLineEdit **edit);
// The department box of a filter bar ("DepartmentCombo"): typed or chosen from the
// departments of the settings.
QComboBox *AddDepartmentBox(QWidget *list, QHBoxLayout *bar);
// Refilled from the settings, keeping what the box holds (the filter goes on as it was).
void FillDepartmentBox(QComboBox *box);
// The show work of a list: caption and filter bar painted, the placement restored, the
// dataset opened on its newest row; when the filter chosen right after the show reads the list
// (filterFollows), the rows are not read before it, nor every one of them to land on the newest.
void ShowListFrame(QWidget *list, CaptionPanel *caption, QFrame *filterPanel,
                   const QString &placementName, Dataset *ds, bool filterFollows);
// Escape closes the list as "Lukk vindu" does; true when the key was Escape.
bool CloseListOnEscape(QWidget *list, QKeyEvent *event);

// The opening of a list's pop-up menu: "Ny", "Rediger", "Slett", "Oppdater", "Utskrift av
// listen" (Ctrl+P) and the "Filter" sub-menu ("Filter1", opening with "Filtrer etter ..."),
// which is returned for the list's filters.
QMenu *AddListMenuStart(QWidget *list, QMenu *menu, const ListEditHandlers &edit,
                        std::function<void()> print, std::function<void()> filterBy);

// Paints each row's text in the colour colorOf gives for it (invalid: the grid's own).
class TradeListDelegate : public QStyledItemDelegate
{
public:
    TradeListDelegate(DatasetModel *model, std::function<QColor(Dataset *, int)> colorOf,
                      QObject *parent);
    // The background of a cell by its row and the column's field (invalid: the grid's own).
    void setCellBackground(std::function<QColor(Dataset *, int, const QString &)> backgroundOf)
    {
        m_backgroundOf = std::move(backgroundOf);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    DatasetModel *model() const { return m_model; }

private:
    DatasetModel *m_model;
    std::function<QColor(Dataset *, int)> m_colorOf;
    std::function<QColor(Dataset *, int, const QString &)> m_backgroundOf;
};

// Rows, one selected at a time, read-only unless typed in (editInPlace); moving the selection
// moves the dataset, and the dataset's current row is shown selected. Enter and a double-click
// open the row (rowOpened); a click on a title asks to sort by the column's field
// (titleClicked).
class TradeListGrid : public QTableView
{
    Q_OBJECT
public:
    TradeListGrid(Dataset *ds, const QString &objectName, const QList<TradeListColumn> &columns,
                  QWidget *parent);

    DatasetModel *datasetModel() const { return m_model; }
    // Selects the dataset's current row (when it is not selected already).
    void showCurrentRow();
    // The rows are typed in, in the fields given only, while the user may write the dataset
    // (read-only without the right): a key or F2 opens the current cell; the row is stored by
    // postRow on Enter and on leaving it, and stays where postRow could not store it. Escape in
    // a cell drops its typing, on a row typed in cancels the row; a row its card edits is left
    // to the card. Enter on a row not typed in opens it as before. The delegates of the grid's
    // columns are set before.
    void editInPlace(const QStringList &fields, std::function<void()> postRow);
    // What is still typed stored (the list closing): an open cell as Enter stores it, else a row
    // being edited through postRow.
    void finishEditing();

Q_SIGNALS:
    void rowOpened();
    void titleClicked(const QString &field);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void commitData(QWidget *editor) override;

private:
    void currentRowMoved(int row);
    // The row being edited was typed in the grid.
    bool typedIn() const;

    Dataset *m_ds;
    DatasetModel *m_model;
    std::function<void()> m_postRow; // set when the rows are typed in
    bool m_typed = false; // the row being edited was typed in here
    bool m_syncing = false;
};

// What a list of trade documents has around its own filters: Escape closes it, a right click
// opens its pop-up menu, a filter position is chosen in its filter list and applied, and the
// head dataset's rows are read again.
class TTradeListWindow : public BvWindow
{
    Q_OBJECT
public:
    QComboBox *ComboBox1 = nullptr; // the filter list
    QMenu *PopupMenu1 = nullptr;

    // The filter chosen in ComboBox1 applied to the head dataset.
    virtual void ComboBox1CloseUp() = 0;
    // Chooses the filter's position in ComboBox1 and applies it (the menu's filter entries).
    void chooseFilter(int position);
    void Oppdater1Click();

protected:
    TTradeListWindow(Dataset *head, QWidget *parent);
    bool hasRow() const;
    void setFilter(const QString &filter);
    // A filter that names the user logged on: the new user's after a change of user.
    void setUserFilter(std::function<QString()> workOut);
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

    Dataset *m_head;
};

// The totals window of a list: "Sum <n> ...:" with the sums excluding and including VAT, and
// (withProfit) the profit and its share. Centred on its list the first time, then where the
// user put it.
class TTradeStatusWindow : public BvWindow
{
    Q_OBJECT
public:
    CaptionPanel *MainPanel = nullptr;
    QLabel *Sumlabel = nullptr;
    QLabel *LD1 = nullptr; // eks. mva
    QLabel *LD4 = nullptr; // inkl. mva
    QLabel *LD2 = nullptr; // profit
    QLabel *LD2b = nullptr; // profit share

    // The sums of the listed rows of the head dataset, worked out again.
    void ShowStatus();
    // The sums of the rows the list shows for the user logged on now.
    void rightsChanged() override { ShowStatus(); }

protected:
    TTradeStatusWindow(const QString &objectName, const QString &caption, Dataset *head,
                       QString (*sumCaption)(int count), QWidget *(*list)(), QWidget *parent,
                       bool withProfit = true,
                       const QString &totalField = QStringLiteral("ordertotal"));
    void formShow() override;
    void formClose() override;

private:
    Dataset *m_head;
    QString m_totalField;
    QString (*m_sumCaption)(int);
    QWidget *(*m_list)();
};
