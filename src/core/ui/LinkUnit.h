#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QFrame;

// "Tilknytninger": a modal pop-up listing the kinds of records linked to the current record.
// The caller passes the kind codes to offer ("1"-"9", "A", "F"; other characters are
// placeholders) and acts on the number chosen.
class TLinkForm : public QDialog
{
    Q_OBJECT
public:
    explicit TLinkForm(QWidget *parent = nullptr);

    // Lays the pop-up out for the kinds and the header; places it by the owner.
    void prepare(QWidget *owner, const QString &kinds, const QString &header);
    int choice() const { return m_choice; }

    QFrame *TopPanel = nullptr;
    QLabel *HeaderLabel = nullptr;
    QFrame *mPanel = nullptr;

private:
    void choose(int number);

    struct Entry
    {
        QChar code;
        QFrame *panel = nullptr;
        QWidget *picture = nullptr;
    };
    QList<Entry> m_entries;
    QFrame *m_entryArea = nullptr;
    int m_choice = 0;
};

// Shows the pop-up; the number of the chosen entry (1-11), 0 when closed without a choice.
int ShowLinks(QWidget *owner, const QString &kinds, const QString &header);
