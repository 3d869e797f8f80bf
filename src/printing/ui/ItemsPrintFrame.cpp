/*
 * Builds the item print options frame and moves ticks between its check boxes and the stored
 * options. m_boxes holds one box per option in option index order, so Load and Save pass ticks
 * through an ItemPrintBoxes array with the same indexes.
 */
#include "printing/ui/ItemsPrintFrame.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>

TIPFrame::TIPFrame(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("IPFrame1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    LinePanel = new QGroupBox(QStringLiteral("Varelinjer:"), this);
    LinePanel->setObjectName(QStringLiteral("LinePanel"));
    DocumentPanel = new QGroupBox(QStringLiteral("Dokument:"), this);
    DocumentPanel->setObjectName(QStringLiteral("DocumentPanel"));
    MarkPanel = new QGroupBox(QStringLiteral("Avsnitt:"), this);
    MarkPanel->setObjectName(QStringLiteral("MarkPanel"));
    auto *lines = new QVBoxLayout(LinePanel);
    auto *document = new QVBoxLayout(DocumentPanel);
    auto *mark = new QVBoxLayout(MarkPanel);
    const auto &options = ItemPrintOptions();
    for (int i = 0; i < ItemPrintOptionCount; ++i) {
        // Options are split by index: the first ItemPrintLineOptions go to "Varelinjer:", the next
        // ItemPrintDocumentOptions to "Dokument:", and the rest to "Avsnitt:".
        QGroupBox *panel = i < ItemPrintLineOptions                   ? LinePanel
                : i < ItemPrintLineOptions + ItemPrintDocumentOptions ? DocumentPanel
                                                                      : MarkPanel;
        auto *b = new QCheckBox(QString::fromUtf8(options[i].caption), panel);
        b->setObjectName(QString::fromLatin1(options[i].box));
        m_boxes[i] = b;
        (panel == LinePanel ? lines : panel == DocumentPanel ? document : mark)->addWidget(b);
    }
    layout->addWidget(LinePanel);
    layout->addWidget(DocumentPanel);
    layout->addWidget(MarkPanel);
    layout->addStretch(1);
}

QCheckBox *TIPFrame::box(const QString &key) const
{
    const int i = ItemPrintOptionIndex(key);
    // A key with no option index gives nullptr, so callers must check the result.
    return i >= 0 ? m_boxes[i] : nullptr;
}

void TIPFrame::LoadItemPrintOptions(const QString &codes)
{
    // The present ticks are the starting values handed to LoadItemPrintOptionBoxes, and whatever
    // the array holds after that call is ticked back into the boxes.
    ItemPrintBoxes ticks {};
    for (int i = 0; i < ItemPrintOptionCount; ++i)
        ticks[i] = m_boxes[i]->isChecked();
    LoadItemPrintOptionBoxes(ticks);
    for (int i = 0; i < ItemPrintOptionCount; ++i) {
        m_boxes[i]->setChecked(ticks[i]);
        // A box is greyed out while its option is disabled for the codes text, but it keeps its
        // tick.
        m_boxes[i]->setEnabled(!ItemPrintOptionDisabled(i, codes));
    }
}

void TIPFrame::SaveItemPrintOptions()
{
    ItemPrintBoxes ticks {};
    for (int i = 0; i < ItemPrintOptionCount; ++i)
        ticks[i] = m_boxes[i]->isChecked();
    SaveItemPrintOptionBoxes(ticks);
}
