#pragma once

#include "platform/Result.h"

#include <QFrame>
#include <QPointer>
#include <QTableView>

#include <functional>

class QCheckBox;
class QToolButton;

// The windows whose item grids carry the toolbar; each shows its own set of buttons.
enum class ItemsFrameHost {
    Offer,
    Order,
    PO,
    Invoice,
    Shop, // the cash register's sale window
    ProjectWithdrawal,
    ItemTransactions, // the item transaction list
};

// The item-line toolbar: a row of picture buttons above an item grid. Every button works on
// the lines ItemsQuery holds and on the current-document ids, whichever window shows them.
// A host places the frame above its grid and calls attach(); the buttons then act on the
// line current in that grid and put the grid back on the line the command left current.
class TItemsButtonsFram : public QFrame
{
    Q_OBJECT
public:
    explicit TItemsButtonsFram(QWidget *parent = nullptr);

    // The grid must show ItemsQuery through a DatasetModel (without one the dataset's own
    // current line is used). Sets the buttons the host shows.
    void attach(QTableView *grid, ItemsFrameHost host);
    QTableView *grid() const { return m_grid; }
    ItemsFrameHost host() const { return m_host; }

    // The buttons, left to right.
    QToolButton *NewButton;
    QToolButton *Image1;
    QToolButton *SpeedButton15;
    QToolButton *SletteKnapp;
    QToolButton *KlippKnapp;
    QToolButton *Kopiknapp;
    QToolButton *LimKnapp;
    QToolButton *OppdaterKnapp;
    QToolButton *SpeedButton2;
    QToolButton *SpeedButton1;
    QToolButton *CalButton;
    QToolButton *CalPlusButton;
    QToolButton *SpeedButton5;
    QToolButton *SpeedButton4;
    QToolButton *SpeedButton3;
    QToolButton *SpeedButton6;
    QToolButton *SpeedButton13;
    QToolButton *SpeedButton7;
    QToolButton *SpeedButton8;
    QToolButton *SpeedButton10;
    QToolButton *SpeedButton9;
    QToolButton *SpeedButton14;
    QToolButton *SpeedButton11;
    QToolButton *SpeedButton12;
    QToolButton *SumItemsButton;
    QToolButton *PrintItemsButton;
    QToolButton *Colorimage;
    QCheckBox *cMine;

    // The handlers, also for a host's own menu entries of the same commands.
    void NewButtonClick();
    void Image1Click();
    void SpeedButton15Click();
    void SletteKnappClick();
    void KlippKnappClick();
    void KopiknappClick();
    void LimKnappClick();
    void OppdaterKnappClick();
    void SpeedButton2Click();
    void SpeedButton1Click();
    void CalButtonClick();
    void CalPlusButtonClick();
    void SpeedButton5Click();
    void SpeedButton4Click();
    void SpeedButton3Click();
    void SpeedButton6Click();
    void SpeedButton13Click();
    void SpeedButton7Click();
    void SpeedButton8Click();
    void SpeedButton10Click();
    void SpeedButton9Click();
    void SpeedButton14Click();
    void SpeedButton11Click();
    void SpeedButton12Click();
    void SumItemsButtonClick();
    void PrintItemsButtonClick();
    void ColorimageClick();
    void cMineClick(bool checked);

    // Paints the frame in the desktop's frame colour, the pictures in its text colour.
    void paintLook();

Q_SIGNALS:
    // A command added, removed or changed lines (the host may sum its document again).
    void linesChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QToolButton *addButton(const QString &name, const QString &hint, const QString &icon,
                           const QString &caption = QString());
    // The grid's current line becomes ItemsQuery's, and the reverse after a command.
    void takeGridLine();
    void showDatasetLine();
    // Runs a command on the grid's line and shows the line it leaves current.
    void run(const std::function<Result()> &command, bool changesLines);
    void copyListToClipboard(QChar separator);

    QPointer<QTableView> m_grid;
    ItemsFrameHost m_host = ItemsFrameHost::Order;
};
