#pragma once

#include <QFrame>
#include <QStyledItemDelegate>

class QCheckBox;
class QTableView;
class QToolButton;
class DatasetModel;
class SharedListView;

// "Vis resurser": the calendar entries and time registrations booked on the open order, in a
// panel right of the order's lines. Which of the two show is set on its set-up panel, which
// lies over it while open.
class TOrderResPanel : public QFrame
{
    Q_OBJECT
public:
    explicit TOrderResPanel(QWidget *parent = nullptr);

    QFrame *PostPanel = nullptr;
    QToolButton *Image24 = nullptr; // new
    QToolButton *EditCalButton = nullptr;
    QToolButton *Image26 = nullptr; // delete
    QToolButton *Image25 = nullptr; // refresh
    QToolButton *Image2 = nullptr; // set-up
    QTableView *CalGrid = nullptr;
    QFrame *ResSetupPanel = nullptr;
    QCheckBox *UseCalReg = nullptr;
    QCheckBox *ShowCal = nullptr;
    QCheckBox *ShowCalReg = nullptr;

    // Shows or hides the panel, then refreshes it.
    void toggle();
    // The order's rows read again by the settings (nothing while the panel is hidden).
    void refresh();
    void showSetup();
    void closeSetup();

private:
    DatasetModel *m_model = nullptr;
    SharedListView *m_view = nullptr; // the order's rows of the shared calendar table
};

// Paints the status column: a white cell with a square, green for a done row, else yellow.
class CalStatusDelegate : public QStyledItemDelegate
{
public:
    CalStatusDelegate(DatasetModel *model, QObject *parent);
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    DatasetModel *m_model;
};
