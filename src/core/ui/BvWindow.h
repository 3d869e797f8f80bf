#pragma once

#include <QWidget>

class Dataset;
class QEventLoop;

// A list or card window of the system. formShow runs each time the window is about to
// become visible, before it maps, so its placement (which may change the window's frame)
// applies at once; formCloseQuery may refuse a close, and formClose runs when it closes.
// Escape closes it as its close command does (escapeClose).
class BvWindow : public QWidget
{
    Q_OBJECT
public:
    explicit BvWindow(QWidget *parent = nullptr);
    ~BvWindow() override;

    void setVisible(bool visible) override;
    // Shows the window modally and returns when it is hidden again.
    void showModal();
    bool isShownModally() const { return m_modalLoop != nullptr; }
    // Brings the card to the front; one already shown runs formShow again for the current row.
    void showCard();
    // After a change of user: what the window worked out from the user's rights when it was
    // shown (caption marks, enabled panels and entries, read-only grids), worked out again
    // for the rights now, without the rest of the show work.
    virtual void rightsChanged() { }
    // A card: the data module's dataset whose current row it shows. A state change of the
    // program that cannot put that dataset back on the card's row (the row is gone, or the
    // user now may not read it) closes the card, with one message for every card it closes,
    // rather than leave it showing, and saving, another row.
    virtual Dataset *cardDataset() const { return nullptr; }

protected:
    // While the card closes because its row is gone or is another location's: the dataset
    // may stand on another row by then, so the closing work of the row shown (stored sums, a
    // delivery) is not done.
    bool closingWithoutItsRow() const { return m_closingWithoutItsRow; }
    // The rights the window's show work needs, asked before any of it (closing other cards,
    // reading): refused, the one box has been shown and the window is left as it was, with
    // nothing closed, saved or read for it.
    virtual bool showAllowed() { return true; }
    virtual void formShow() { }
    virtual bool formCloseQuery() { return true; }
    virtual void formClose() { }
    // Escape pressed where no control of the window takes it: a card with unsaved changes
    // asks about them first.
    virtual void escapeClose() { close(); }
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Closes the card and, as the first card to, says why with the message.
    void closeWithoutItsRow(const QString &message, bool *told);

    bool m_inFormShow = false;
    bool m_closingWithoutItsRow = false;
    QEventLoop *m_modalLoop = nullptr;
};

// Deletes a window of the program when the program quits; forget then clears the pointer
// the window was kept in.
void DeleteAtQuit(QWidget *window, void (*forget)());
// Shows a window in front and gives it the focus; one left open behind a modal window that has
// come up since is shown again on that window.
void ShowInFront(QWidget *window);
// Every open window of the program follows the rights of the user logged on now
// (rightsChanged); the change of user calls it once the datasets are read again.
void ApplyRightsToOpenWindows();
