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
    // The shared document query read with the project's drawings, which the list puts back
    // whenever another window has read it with its own selection. False when the user may not
    // read documents (refused, shown).
    bool selectDrawings(const QString &where);

protected:
    void formShow() override;
    void formClose() override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QString m_where;
};

extern TDocumentDrawListForm *DocumentDrawListForm;
// The project's drawings, under "Tegningsliste for " + number + " " + name.
void ShowDocumentDrawList(int projectId, const QString &projectNumber, const QString &projectName);
