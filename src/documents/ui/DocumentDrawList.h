#pragma once

#include "core/ui/BvWindow.h"

class CaptionPanel;
class QMenu;
class TradeListGrid;

// "Tegningsliste": the drawings of one project.
class TDocumentDrawListForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TDocumentDrawListForm(QWidget *parent = nullptr);
    ~TDocumentDrawListForm() override;

    CaptionPanel *MainPanel = nullptr;
    TradeListGrid *DrawGrid = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Egenskaper1 = nullptr;

    // Enter on a row being edited (from the card) makes it a drawing.
    void confirmAsDrawing();

protected:
    void formShow() override;
    void formClose() override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
};

extern TDocumentDrawListForm *DocumentDrawListForm;
// The project's drawings, under "Tegningsliste for " + number + " " + name.
void ShowDocumentDrawList(int projectId, const QString &projectNumber, const QString &projectName);
