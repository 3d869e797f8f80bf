/*
 * Builds a row of tool buttons above an item grid and sends each click to a command on
 * ItemsQuery's lines. attach() records the grid and the host kind and chooses which buttons show.
 * The constructor calls it once with no grid and the Order host. Before a command, takeGridLine()
 * moves ItemsQuery to the grid's current row. run() then refuses line-changing commands on a
 * read-only grid, calls the command, moves the grid back to the dataset's current row, and emits
 * linesChanged() only when a line-changing command succeeded. paintLook() recolours the frame and
 * redraws every picture button's glyph each time the frame is shown.
 */
#include "trade/ui/ItemsFrame.h"

#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/ui/BvIcons.h"
#include "core/ui/SharedListView.h"
#include "core/ui/WindowHooks.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Prompt.h"
#include "printing/PrintEngine.h"
#include "printing/PrintProducts.h"
#include "printing/PrintUnit.h"
#include "registers/ui/ProductData.h"
#include "trade/ItemsFrame.h"
#include "trade/ItemsMenu.h"
#include "trade/ui/ItemStatus.h"
#include "trade/ui/ItemsAdd.h"
#include "trade/ui/ItemsList.h"
#include "trade/ui/ItemsMenu.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>

using namespace ItemLineCommands;

namespace {
// Dynamic property that holds a picture button's icon name. paintLook() reads it to redraw the
// glyph in the current colour. A button with a text caption never gets it, so paintLook() skips
// that button.
const char *const IconProperty = "bvIconName";
} // namespace

TItemsButtonsFram::TItemsButtonsFram(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("ItemsButtonsFram"));
    // The layout is owned by the frame. addButton() reaches it through layout(), so it must exist
    // before the first addButton() call.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(scaledPixels(4, this), scaledPixels(2, this), scaledPixels(4, this),
                               scaledPixels(2, this));
    layout->setSpacing(scaledPixels(2, this));

    // The order of the addButton() calls below is the left-to-right order of the buttons in the
    // row.
    NewButton =
            addButton(QStringLiteral("NewButton"), QStringLiteral("Vis egenskaper for denne varen"),
                      QStringLiteral("document-properties"));
    Image1 = addButton(QStringLiteral("Image1"), QStringLiteral("Vis lagerstatus"),
                       QStringLiteral("package"));
    SpeedButton15 = addButton(QStringLiteral("SpeedButton15"),
                              QStringLiteral("Hopp til vareregisteret til denne varen"),
                              QStringLiteral("go-jump"));
    SletteKnapp = addButton(QStringLiteral("SletteKnapp"), QStringLiteral("SLETT VALGT VARELINJE"),
                            QStringLiteral("edit-delete"));
    KlippKnapp = addButton(QStringLiteral("KlippKnapp"), QStringLiteral("Klipp ut ALLE varelinjer"),
                           QStringLiteral("edit-cut"));
    Kopiknapp = addButton(
            QStringLiteral("Kopiknapp"),
            QStringLiteral("Kopier valgt varelinje til utklippsfilen (fjerner andre utklipp)"),
            QStringLiteral("edit-copy"));
    LimKnapp = addButton(QStringLiteral("LimKnapp"), QStringLiteral("Lim inn fra utklippsfilen"),
                         QStringLiteral("edit-paste"));
    OppdaterKnapp = addButton(QStringLiteral("OppdaterKnapp"),
                              QStringLiteral("Oppdater status og summer varelisten"),
                              QStringLiteral("view-refresh"));
    SpeedButton2 =
            addButton(QStringLiteral("SpeedButton2"),
                      QStringLiteral("Legg inn varer med varenummer"), QStringLiteral("list-add"));
    SpeedButton1 = addButton(QStringLiteral("SpeedButton1"), QStringLiteral("Vareregister"),
                             QStringLiteral("view-list-details"));
    CalButton = addButton(QStringLiteral("CalButton"), QStringLiteral("Hent timer fra kalender"),
                          QStringLiteral("view-calendar"));
    CalPlusButton = addButton(QStringLiteral("CalPlusButton"), QStringLiteral("Legg inn timer"),
                              QStringLiteral("appointment-new"));
    SpeedButton5 = addButton(QStringLiteral("SpeedButton5"), QStringLiteral("Tøm utklippsfilen"),
                             QStringLiteral("edit-clear-all"));
    SpeedButton4 = addButton(QStringLiteral("SpeedButton4"),
                             QStringLiteral("Kopier valgt vare til utklippsfilen"),
                             QStringLiteral("archive-insert"));
    SpeedButton3 = addButton(QStringLiteral("SpeedButton3"),
                             QStringLiteral("Kopier alle varer til utklippsfilen"),
                             QStringLiteral("edit-select-all"));
    SpeedButton6 = addButton(QStringLiteral("SpeedButton6"),
                             QStringLiteral("Åpne utklippsfilen (items.csv)"),
                             QStringLiteral("document-open"));
    // An empty icon name with a caption gives a bold text button instead of a picture button.
    SpeedButton13 = addButton(QStringLiteral("SpeedButton13"),
                              QStringLiteral("Sett utpris til null på alle varelinjer"), QString(),
                              QStringLiteral("0,-"));
    SpeedButton7 = addButton(QStringLiteral("SpeedButton7"),
                             QStringLiteral("Gi samme rabatt på alle varelinjer"), QString(),
                             QStringLiteral("%"));
    SpeedButton8 = addButton(QStringLiteral("SpeedButton8"),
                             QStringLiteral("Rund opp utpriser på alle varelinjer"), QString(),
                             QStringLiteral(".00"));
    SpeedButton10 = addButton(
            QStringLiteral("SpeedButton10"),
            QStringLiteral("Oppdater priser på alle varelinjer (oppdaterer også vareteksten)"),
            QStringLiteral("document-import"));
    SpeedButton9 =
            addButton(QStringLiteral("SpeedButton9"),
                      QStringLiteral("Slå sammen alle like varelinjer"), QStringLiteral("merge"));
    SpeedButton14 = addButton(
            QStringLiteral("SpeedButton14"),
            QStringLiteral("Kopier varelisten til utklippstavlen (Ahlsell TAB-separert format)"),
            QString(), QStringLiteral("a"));
    SpeedButton11 = addButton(
            QStringLiteral("SpeedButton11"),
            QStringLiteral("Kopier varelisten til utklippstavlen (Itegra hurtigkasse-format)"),
            QString(), QStringLiteral("i"));
    SpeedButton12 =
            addButton(QStringLiteral("SpeedButton12"),
                      QStringLiteral("Legg til valg varelinje som ny vare i vareregisteret"),
                      QStringLiteral("document-new"));
    SumItemsButton =
            addButton(QStringLiteral("SumItemsButton"), QStringLiteral("Summer varelisten"),
                      QStringLiteral("view-statistics"));
    PrintItemsButton =
            addButton(QStringLiteral("PrintItemsButton"), QStringLiteral("Utskrift av varelinjer"),
                      QStringLiteral("document-print"));
    Colorimage = addButton(QStringLiteral("Colorimage"), QStringLiteral("Endre farge på varelinje"),
                           QStringLiteral("format-fill-color"));
    // The check box comes after every button, and the stretch after it keeps the whole row packed
    // to the left.
    cMine = new QCheckBox(QStringLiteral("Mine"), this);
    cMine->setObjectName(QStringLiteral("cMine"));
    cMine->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(cMine);
    layout->addStretch(1);

    // Pairs each button with its member handler. A button created above but left out of this table
    // would do nothing when clicked.
    const std::pair<QToolButton *, void (TItemsButtonsFram::*)()> handlers[] = {
            {NewButton, &TItemsButtonsFram::NewButtonClick},
            {Image1, &TItemsButtonsFram::Image1Click},
            {SpeedButton15, &TItemsButtonsFram::SpeedButton15Click},
            {SletteKnapp, &TItemsButtonsFram::SletteKnappClick},
            {KlippKnapp, &TItemsButtonsFram::KlippKnappClick},
            {Kopiknapp, &TItemsButtonsFram::KopiknappClick},
            {LimKnapp, &TItemsButtonsFram::LimKnappClick},
            {OppdaterKnapp, &TItemsButtonsFram::OppdaterKnappClick},
            {SpeedButton2, &TItemsButtonsFram::SpeedButton2Click},
            {SpeedButton1, &TItemsButtonsFram::SpeedButton1Click},
            {CalButton, &TItemsButtonsFram::CalButtonClick},
            {CalPlusButton, &TItemsButtonsFram::CalPlusButtonClick},
            {SpeedButton5, &TItemsButtonsFram::SpeedButton5Click},
            {SpeedButton4, &TItemsButtonsFram::SpeedButton4Click},
            {SpeedButton3, &TItemsButtonsFram::SpeedButton3Click},
            {SpeedButton6, &TItemsButtonsFram::SpeedButton6Click},
            {SpeedButton13, &TItemsButtonsFram::SpeedButton13Click},
            {SpeedButton7, &TItemsButtonsFram::SpeedButton7Click},
            {SpeedButton8, &TItemsButtonsFram::SpeedButton8Click},
            {SpeedButton10, &TItemsButtonsFram::SpeedButton10Click},
            {SpeedButton9, &TItemsButtonsFram::SpeedButton9Click},
            {SpeedButton14, &TItemsButtonsFram::SpeedButton14Click},
            {SpeedButton11, &TItemsButtonsFram::SpeedButton11Click},
            {SpeedButton12, &TItemsButtonsFram::SpeedButton12Click},
            {SumItemsButton, &TItemsButtonsFram::SumItemsButtonClick},
            {PrintItemsButton, &TItemsButtonsFram::PrintItemsButtonClick},
            {Colorimage, &TItemsButtonsFram::ColorimageClick},
    };
    for (const auto &[button, handler] : handlers)
        connect(button, &QToolButton::clicked, this, handler);
    // clicked(bool) passes the box's new checked state on to cMineClick().
    connect(cMine, &QCheckBox::clicked, this, &TItemsButtonsFram::cMineClick);

    // With a null grid, takeGridLine() and showDatasetLine() return at once, so until a host calls
    // attach() with its grid, commands act on the dataset's own current line.
    attach(nullptr, ItemsFrameHost::Order);
}

// With an empty caption, the button shows the picture named by icon, which paintLook() draws
// later. Otherwise it shows the caption in bold with no picture.
QToolButton *TItemsButtonsFram::addButton(const QString &name, const QString &hint,
                                          const QString &icon, const QString &caption)
{
    auto *button = new QToolButton(this);
    button->setObjectName(name);
    button->setToolTip(hint);
    // The hint names what a bare glyph does, also while the card is not the active window.
    button->setAttribute(Qt::WA_AlwaysShowToolTips);
    button->setAutoRaise(true);
    // The grid keeps the focus, and with it its current line.
    button->setFocusPolicy(Qt::NoFocus);
    // The button's side is 30 pixels at the base scale, and the glyph is 22 pixels, scaled the
    // same way.
    const int side = scaledPixels(30, this);
    button->setMinimumSize(side, side);
    if (caption.isEmpty()) {
        const int glyph = scaledPixels(22, this);
        button->setIconSize(QSize(glyph, glyph));
        button->setProperty(IconProperty, icon);
    } else {
        button->setText(caption);
        QFont f = button->font();
        f.setBold(true);
        button->setFont(f);
    }
    layout()->addWidget(button);
    return button;
}

void TItemsButtonsFram::attach(QTableView *grid, ItemsFrameHost host)
{
    // m_grid is a QPointer, so a grid destroyed later reads as null, and itemsModel() then makes
    // the sync helpers return early.
    m_grid = grid;
    m_host = host;
    // Every button is shown first, so calling attach() again for another host undoes the hiding
    // done for the earlier one.
    const QList<QToolButton *> all = findChildren<QToolButton *>();
    for (QToolButton *button : all)
        button->setVisible(true);
    // The sum and print buttons and the check box are hidden unless the host's case below shows
    // them again.
    SumItemsButton->hide();
    PrintItemsButton->hide();
    cMine->hide();
    switch (host) {
    case ItemsFrameHost::ItemTransactions:
        SumItemsButton->show();
        PrintItemsButton->show();
        cMine->show();
        break;
    case ItemsFrameHost::ProjectWithdrawal:
        SumItemsButton->show();
        PrintItemsButton->show();
        break;
    // The cash-register host hides the clip-file, refresh, price-rounding, register-update and
    // calendar buttons and keeps the rest.
    case ItemsFrameHost::Shop:
        for (QToolButton *button :
             {SpeedButton8, SpeedButton10, OppdaterKnapp, LimKnapp, Kopiknapp, CalPlusButton,
              CalButton, SpeedButton6, SpeedButton3, SpeedButton4, SpeedButton5})
            button->hide();
        break;
    // These hosts keep every button except the sum and print buttons, and the check box stays
    // hidden.
    case ItemsFrameHost::Offer:
    case ItemsFrameHost::Order:
    case ItemsFrameHost::PO:
    case ItemsFrameHost::Invoice:
        break;
    }
    // The box mirrors ItemsOwnOnly without emitting any signal. cMineClick(), which reads the
    // lines again, runs only on a click by the user.
    const QSignalBlocker quiet(cMine);
    cMine->setChecked(ItemsOwnOnly);
}

void TItemsButtonsFram::showEvent(QShowEvent *event)
{
    // Painting on every show lets the colours follow the desktop look current at that moment, not
    // the one at construction.
    paintLook();
    QFrame::showEvent(event);
}

void TItemsButtonsFram::paintLook()
{
    paintPanel(this, DesktopColorFrame);
    // The pictures as glyphs in the panel's text colour: the theme's own colours would not
    // show on every frame colour.
    const QColor color = palette().color(QPalette::WindowText);
    QPalette pal = palette();
    pal.setColor(QPalette::ButtonText, color);
    // A hovered button is raised in the panel's own colour, so its glyph stays visible.
    pal.setColor(QPalette::Button, pal.color(QPalette::Window));
    setPalette(pal);
    const QList<QToolButton *> buttons = findChildren<QToolButton *>();
    for (QToolButton *button : buttons) {
        const QString icon = button->property(IconProperty).toString();
        // Caption buttons have no icon name and keep their bold text.
        if (!icon.isEmpty())
            button->setIcon(QIcon(glyphPixmap(icon, button->iconSize().width(), color, this)));
    }
}

namespace {

// The grid's model when it shows ItemsQuery.
DatasetModel *itemsModel(QTableView *grid)
{
    // Returns null unless the grid and the data module exist and the grid's model is a
    // DatasetModel over ItemsQuery. Every caller reads null as "no grid to keep in step".
    if (!grid || !DatabaseModule)
        return nullptr;
    auto *model = qobject_cast<DatasetModel *>(grid->model());
    if (!model || model->dataset() != DatabaseModule->ItemsQuery)
        return nullptr;
    return model;
}

} // namespace

void TItemsButtonsFram::takeGridLine()
{
    if (!itemsModel(m_grid))
        return;
    // A command acts on the lines the grid's window shows: put back first when another
    // window has read others into the query (the grid's row then no longer names a line).
    if (SharedListView::reapplyFor(m_grid))
        return;
    // Grid rows count from 0 and setRecNo() counts from 1, so grid row 4 becomes record 5. The
    // record moves only when the two rows differ.
    Dataset *items = DatabaseModule->ItemsQuery;
    const int row = m_grid->currentIndex().row();
    if (items->isActive() && row >= 0 && row != items->currentRow())
        items->setRecNo(row + 1);
}

// This is the reverse of takeGridLine(): after a command, the dataset's current row becomes the
// grid's.
void TItemsButtonsFram::showDatasetLine()
{
    DatasetModel *model = itemsModel(m_grid);
    if (!model)
        return;
    const int row = DatabaseModule->ItemsQuery->currentRow();
    // A dataset row outside the model leaves the grid where it is. That covers no current line,
    // and a row past the last one after lines were removed.
    if (row < 0 || row >= model->rowCount())
        return;
    // The grid keeps its column, so the cursor stays in the same field. A grid with no current
    // index gives column -1, which qMax raises to 0.
    const int column = qMax(0, m_grid->currentIndex().column());
    if (m_grid->currentIndex().row() != row)
        m_grid->setCurrentIndex(model->index(row, column));
}

void TItemsButtonsFram::run(const std::function<Result()> &command, bool changesLines)
{
    if (!DatabaseModule)
        return;
    // The grid's line is taken first, so both the read-only check and the command see the line the
    // user has selected.
    takeGridLine();
    // A grid shown read-only (an invoiced document, no write right) keeps its lines whatever
    // the lines' own state.
    if (changesLines && ItemsGridReadOnly(m_grid)) {
        // On refusal the command is never called and no signal is emitted.
        RefuseReadOnlyItems(*DatabaseModule, true);
        return;
    }
    const Result result = command();
    // Runs whatever the result, so the grid always shows the line the command left current.
    showDatasetLine();
    // A command passed with changesLines false never emits, even on success. A failed command
    // never emits either.
    if (result && changesLines)
        Q_EMIT linesChanged();
}

// ---------------------------------------------------------------- windows of later work

void TItemsButtonsFram::NewButtonClick()
{
    // These window commands call takeGridLine() directly instead of going through run(): they skip
    // the read-only check and never emit linesChanged().
    takeGridLine();
    ItemsProductDataClick();
}

void TItemsButtonsFram::Image1Click()
{
    // Uses the dataset's current line as it stands; the grid's line is not taken first.
    ShowItemStock();
}

void TItemsButtonsFram::SpeedButton15Click()
{
    takeGridLine();
    ItemsGoToProductFor(window());
}

void TItemsButtonsFram::SpeedButton1Click()
{
    // The result of reapplyFor() is ignored here: the register picker opens either way.
    SharedListView::reapplyFor(this);
    ItemsPickFromRegisterFor(window());
}

void TItemsButtonsFram::CalButtonClick()
{
    // The wrapper always reports success, so every calendar import that passes the read-only check
    // emits linesChanged().
    run(
            [] {
                ItemsHoursFromCalendarClick();
                return Result::success();
            },
            true);
}

void TItemsButtonsFram::CalPlusButtonClick()
{
    // Opens its window with no grid sync and no read-only check.
    OpenWindow(&WindowHooks::newDocumentRegistration);
}

void TItemsButtonsFram::SpeedButton12Click()
{
    takeGridLine();
    NewProductFromItemLineClick();
}

void TItemsButtonsFram::SumItemsButtonClick()
{
    takeGridLine();
    ShowItemsStatus();
}

void TItemsButtonsFram::PrintItemsButtonClick()
{
    // The print reads the lines again at every repaint: asked once here.
    if (DatabaseModule && !DatabaseModule->MayReadTable(QStringLiteral("items")))
        return;
    // The print settings below are all set before RunPrintJob() starts the job, which uses
    // PrintLayoutProc for the layout.
    SharedListView::reapplyFor(this);
    PrintTitle = QStringLiteral("Varetransaksjoner");
    PrintItemPrice = false;
    PrintCost = false;
    OrderNoPriceNoPrint = false;
    PrintLayoutProc = PrintItemTransactions;
    RunPrintJob();
}

// ---------------------------------------------------------------- lines and clip file

void TItemsButtonsFram::SletteKnappClick()
{
    // Each lambda reads DatabaseModule only when run() calls it, and run() has already returned if
    // it is null.
    run([] { return deleteCurrentLine(DatabaseModule); }, true);
}

void TItemsButtonsFram::KlippKnappClick()
{
    run([] { return cutAllLines(DatabaseModule); }, true);
}

void TItemsButtonsFram::KopiknappClick()
{
    // Copying to the clip file leaves the grid's lines as they are, so it also runs on a read-only
    // grid and emits nothing.
    run([] { return copyLineToNewClipFile(DatabaseModule); }, false);
}

void TItemsButtonsFram::LimKnappClick()
{
    run([] { return pasteLines(DatabaseModule); }, true);
}

void TItemsButtonsFram::OppdaterKnappClick()
{
    // Passed as not changing lines, so it runs on a read-only grid and never emits linesChanged().
    run([] { return recalcOpenDocument(DatabaseModule); }, false);
}

void TItemsButtonsFram::SpeedButton2Click()
{
    // The count returned by the add form decides the result. A count of 0 or less becomes a
    // failure with an empty message, so no linesChanged() is emitted.
    run([] { return ShowItemsAddForm(1) > 0 ? Result::success() : Result::failure(QString()); },
        true);
}

void TItemsButtonsFram::SpeedButton5Click()
{
    run([] { return emptyClipFile(DatabaseModule); }, false);
}

void TItemsButtonsFram::SpeedButton4Click()
{
    run([] { return appendLineToClipFile(DatabaseModule); }, false);
}

void TItemsButtonsFram::SpeedButton3Click()
{
    run([] { return appendAllLinesToClipFile(DatabaseModule); }, false);
}

void TItemsButtonsFram::SpeedButton6Click()
{
    SharedListView::reapplyFor(this);
    // Opens the clip file directly, with no grid line taken and no read-only check.
    if (DatabaseModule)
        DatabaseModule->OpenItemsClipFile();
}

// ---------------------------------------------------------------- prices and lines

void TItemsButtonsFram::SpeedButton13Click()
{
    run([] { return setPricesToZero(DatabaseModule); }, true);
}

void TItemsButtonsFram::SpeedButton7Click()
{
    run([] { return setSameDiscount(DatabaseModule); }, true);
}

void TItemsButtonsFram::SpeedButton8Click()
{
    run([] { return roundUpPrices(DatabaseModule); }, true);
}

void TItemsButtonsFram::SpeedButton10Click()
{
    run([] { return updateAllLinesFromRegister(DatabaseModule); }, true);
}

void TItemsButtonsFram::SpeedButton9Click()
{
    run([] { return mergeEqualLines(DatabaseModule); }, true);
}

void TItemsButtonsFram::ColorimageClick()
{
    run([] { return stepLineColor(DatabaseModule); }, true);
}

void TItemsButtonsFram::cMineClick(bool checked)
{
    if (!DatabaseModule)
        return;
    // The filter runs inside readQueryFor(), the same path used for reading the shared query.
    // Afterwards the grid is moved to whatever line is current in the dataset.
    SharedListView::readQueryFor(this, [checked] { showOwnLinesOnly(DatabaseModule, checked); });
    showDatasetLine();
}

// ---------------------------------------------------------------- the list for other programs

void TItemsButtonsFram::copyListToClipboard(QChar separator)
{
    if (!DatabaseModule)
        return;
    // The grid's line is taken so the list text is read with the grid's current line in the
    // dataset.
    takeGridLine();
    const QString text = itemListText(DatabaseModule, separator);
    // An empty text leaves the clipboard untouched.
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void TItemsButtonsFram::SpeedButton14Click()
{
    // The separator constant is the only difference between this format and the one in
    // SpeedButton11Click().
    copyListToClipboard(AhlsellSeparator);
}

void TItemsButtonsFram::SpeedButton11Click()
{
    copyListToClipboard(ItegraSeparator);
}
