/*
 * Shows one project's drawings from the shared document query in a grid with a caption and a
 * one-entry popup menu. ShowDocumentDrawList creates the single window on first use, stores the
 * selection through selectDrawings and sets the caption. The list view's query source then copies
 * that selection into DocumentWhere and reopens the query each time the view is applied. A row
 * opened from the grid opens the document, the menu opens its card, and Enter on a row being
 * edited sets its type and posts it.
 */
#include "documents/ui/DocumentDrawList.h"

#include "core/CodeSets.h"
#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/ListMenu.h"
#include "core/ui/SharedListView.h"
#include "core/ui/WindowPlacement.h"
#include "documents/DocumentData.h"
#include "documents/ui/DocumentData.h"
#include "platform/Dataset.h"
#include "trade/ui/TradeList.h"

#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>

TDocumentDrawListForm *DocumentDrawListForm = nullptr;

namespace {

// Null until the database module exists; every caller below tests for that.
Dataset *documentDrawListDocuments()
{
    return DatabaseModule ? DatabaseModule->DocumentQuery : nullptr;
}

} // namespace

TDocumentDrawListForm::TDocumentDrawListForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("DocumentDrawListForm"));
    setWindowTitle(QStringLiteral("Tegningsliste"));
    if (DatabaseModule) {
        auto *view = new SharedListView(this, DatabaseModule->DocumentQuery);
        // Runs each time the shared view is applied: the stored selection goes into the shared
        // DocumentWhere before the reopen, so a selection another window left there is replaced by
        // this project's drawings.
        view->setQuerySource([this] {
            DocumentWhere = m_where;
            DatabaseModule->ReopenDocumentQuery();
        });
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainPanel = new CaptionPanel(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setCaption(QStringLiteral("Tegningsliste"));
    MainPanel->menuButton()->hide();
    layout->addWidget(MainPanel);
    DrawGrid = new TradeListGrid(documentDrawListDocuments(), QStringLiteral("DrawGrid"),
                                 {{"id", "ID-Nr.", 70},
                                  {"document_created", "Opprettet", 90},
                                  {"updated", "Revidert", 120},
                                  {"Rev", "Revisjon", 80},
                                  {"initials", "Eier", 50},
                                  {"subject", "Tittel", 300},
                                  {"document_name", "Navn", 200}},
                                 this);
    connect(DrawGrid, &TradeListGrid::rowOpened, this, [] { OpenCurrentDocument(); });
    layout->addWidget(DrawGrid, 1);
    PopupMenu1 = new QMenu(this);
    Egenskaper1 = addMenuEntry(
            this, PopupMenu1, QStringLiteral("Egenskaper1"), QStringLiteral("Egenskaper"),
            QKeySequence(Qt::CTRL | Qt::Key_Return), [] { ShowDocumentCard(false); });
    resize(scaledPixels(900, this), scaledPixels(400, this));
}

TDocumentDrawListForm::~TDocumentDrawListForm()
{
    // The global is cleared only when it still points at this window, so a newer window stored
    // there is kept.
    if (DocumentDrawListForm == this)
        DocumentDrawListForm = nullptr;
}

void TDocumentDrawListForm::confirmAsDrawing()
{
    Dataset *ds = documentDrawListDocuments();
    // Outside an insert or edit there is nothing to post, so the type is set only on a row in edit
    // state.
    if (!ds || !ds->isEditing())
        return;
    ds->fieldByName(QStringLiteral("document_type")).setAsInteger(DocumentTypeCode::Drawing);
    ds->post();
}

void TDocumentDrawListForm::keyPressEvent(QKeyEvent *event)
{
    Dataset *ds = documentDrawListDocuments();
    // Only plain Return or Enter during an edit is taken here; with modifiers, or with no edit,
    // the key goes to the base window.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier && ds && ds->isEditing()) {
        confirmAsDrawing();
        return;
    }
    BvWindow::keyPressEvent(event);
}

void TDocumentDrawListForm::contextMenuEvent(QContextMenuEvent *event)
{
    Dataset *ds = documentDrawListDocuments();
    // Disabled while the query is closed or empty, so the card is never opened on no row.
    Egenskaper1->setEnabled(ds && ds->isActive() && !ds->isEmpty());
    PopupMenu1->popup(event->globalPos());
}

void TDocumentDrawListForm::formShow()
{
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, QStringLiteral("DocumentDrawListForm"), WindowModeName);
    Dataset *ds = documentDrawListDocuments();
    Egenskaper1->setEnabled(ds && ds->isActive() && !ds->isEmpty());
}

void TDocumentDrawListForm::formClose()
{
    SaveWindowPlacement(this, QStringLiteral("DocumentDrawListForm"), WindowModeName);
}

bool TDocumentDrawListForm::selectDrawings(const QString &where)
{
    // The selection is kept even when refused below, so the next apply of the view reads with it.
    m_where = where;
    SharedListView *view = SharedListView::of(this);
    if (!view || !DatabaseModule->MayReadTable(QStringLiteral("document")))
        return false;
    view->apply();
    return true;
}

void ShowDocumentDrawList(int projectId, const QString &projectNumber, const QString &projectName)
{
    if (!DatabaseModule)
        return;
    if (!DocumentDrawListForm) {
        DocumentDrawListForm = new TDocumentDrawListForm;
        // The quit hook clears the global, so nothing reaches the window after it is deleted.
        DeleteAtQuit(DocumentDrawListForm, [] { DocumentDrawListForm = nullptr; });
    }
    // Example: project 12 gives "document.projectid=12 AND document_type=1030". On false the
    // window is neither retitled nor shown.
    if (!DocumentDrawListForm->selectDrawings(QStringLiteral("document.projectid=") +
                                              QString::number(projectId) +
                                              QStringLiteral(" AND document_type=1030")))
        return;
    const QString caption =
            QStringLiteral("Tegningsliste for ") + projectNumber + QLatin1Char(' ') + projectName;
    DocumentDrawListForm->setWindowTitle(caption);
    DocumentDrawListForm->MainPanel->setCaption(caption);
    DocumentDrawListForm->show();
    DocumentDrawListForm->raise();
}
