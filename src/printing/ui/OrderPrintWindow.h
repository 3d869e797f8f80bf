#pragma once

#include "core/ui/BvWindow.h"

class CaptionPanel;
class QCheckBox;
class QComboBox;
class QPushButton;
class QVBoxLayout;
class TIPFrame;
class TPrinterFrame;

// What the order print windows share: the caption panel with its close picture, the options
// on the left ("Forhåndvisning", "Skriv ut"), the item print options on the right where the
// print has item lines, and the printer frame at the foot. "Skriv ut" stores the options,
// installs the layout with what it needs and shows the preview or prints.
class TOrderPrintWindow : public BvWindow
{
    Q_OBJECT
public:
    virtual void BitBtn1Click() = 0;

    CaptionPanel *MainPanel = nullptr;
    QCheckBox *PreView = nullptr;
    QPushButton *BitBtn1 = nullptr;
    TIPFrame *IPFrame1 = nullptr;
    TPrinterFrame *PrinterFrame1 = nullptr;

protected:
    TOrderPrintWindow(QWidget *parent, const QString &name, const QString &title,
                      const QString &caption, const QString &previewCaption, bool itemOptions);
    QVBoxLayout *optionsLayout() const { return m_options; }
    // The heading list under its label at the top of the options ("OrderHeaderCombo").
    QComboBox *addHeadingCombo(const QString &label, const QStringList &items, bool freeText);
    // "Forhåndvisning" and "Skriv ut" below the window's own options.
    void finishOptions();
    // A window that opens maximised ("Win8") rather than at its own size and place.
    void openMaximised() { m_placementMode = QStringLiteral("Win8"); }
    // Paints the caption panel and the printer frame and restores the placement.
    void showFrame();
    void formClose() override;
    // The preview or the printer, as "Forhåndvisning" says.
    void previewOrPrint();

private:
    QVBoxLayout *m_options = nullptr;
    QString m_placementMode = QStringLiteral("OnlyPos");
};
