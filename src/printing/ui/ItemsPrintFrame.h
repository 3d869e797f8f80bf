#pragma once

#include "printing/ItemsPrintFrame.h"

#include <QFrame>

class QCheckBox;
class QGroupBox;

// The item print options frame every document print window carries: the 23 boxes of the
// item print options in "Varelinjer:", "Dokument:" and "Avsnitt:". The host loads it when it
// shows and stores it just before it prints; the frame lives as long as its window, so the
// boxes keep their ticks between prints.
class TIPFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TIPFrame(QWidget *parent = nullptr);

    // The stored options into the boxes and the option globals; every code found in the
    // codes text disables its box.
    void LoadItemPrintOptions(const QString &codes);
    // The boxes into the option globals and the settings.
    void SaveItemPrintOptions();

    QCheckBox *box(int index) const { return m_boxes[index]; }
    QCheckBox *box(const QString &key) const;

    QGroupBox *LinePanel = nullptr;
    QGroupBox *DocumentPanel = nullptr;
    QGroupBox *MarkPanel = nullptr;

private:
    std::array<QCheckBox *, ItemPrintOptionCount> m_boxes {};
};
