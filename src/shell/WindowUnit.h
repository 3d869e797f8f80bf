#pragma once

#include "core/ui/ShellLinks.h"

#include <QDialog>
#include <QHash>

class QFrame;
class QLabel;
class QToolButton;

// "Sist åpnet": one row for each kind of record last opened in a card, shown while its id
// is not 0; a click reopens the record in its card. Shown modally by the side window, its
// right edge and top on those of the side window.
class TWindowForm : public QDialog
{
    Q_OBJECT
public:
    explicit TWindowForm(QWidget *parent = nullptr);

    QFrame *HeaderPanel = nullptr;
    QToolButton *CloseImage = nullptr;
    QLabel *HeaderLabel = nullptr;
    QFrame *row(LastRecordKind kind) const { return m_rows.value(kind); }
    QLabel *rowLabel(LastRecordKind kind) const { return m_labels.value(kind); }

    // Lays the rows out for the ids and texts as they stand.
    void FormShow();
    // A click on a row: closes the window, then reopens the record.
    void rowClicked(LastRecordKind kind);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QHash<LastRecordKind, QFrame *> m_rows;
    QHash<LastRecordKind, QLabel *> m_labels;
};

extern TWindowForm *WindowForm;
TWindowForm *EnsureWindowForm();

// Reopens a last-opened record: makes it current in its dataset (LocateLastRecord) and opens
// its card, or, for the document and note rows, the document itself.
void OpenLastRecord(LastRecordKind kind);
