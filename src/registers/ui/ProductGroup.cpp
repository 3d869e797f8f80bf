/*
 * Windows for the stored product selections in ProductGroupTable: a list window, a card that edits
 * one selection, and free functions that open them or apply a selection. Applying a selection
 * turns the current row into a filter on ProductTable. The filter is checked first; then the table
 * is given its hint, opened if needed and given the shared filter. The shared list view then moves
 * into the product list or stock list that shows, and the selection list closes. Each window lives
 * in a global pointer that its Ensure function creates once; the destructor or the quit hook
 * clears that pointer.
 */
#include "registers/ui/ProductGroup.h"

#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/WebDocuments.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/CardParts.h"
#include "core/ui/ListMenu.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/SharedListView.h"
#include "core/ui/ShellLinks.h"
#include "core/ui/WindowPlacement.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/DatasetHint.h"
#include "platform/DatasetModel.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"
#include "platform/ui/DbControls.h"
#include "registers/ProductList.h"
#include "registers/ui/ProductList.h"
#include "registers/ui/ProductStore.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <QToolButton>

TProductGroupListForm *ProductGroupListForm = nullptr;
TProductGroupDataForm *ProductGroupDataForm = nullptr;

namespace {

// Null when there is no database module, so every caller must check the result before use.
Dataset *selectionTable()
{
    return DatabaseModule ? DatabaseModule->ProductGroupTable : nullptr;
}

// Gives an empty string when there is no table, it is closed or it has no row, so menu and panel
// checks treat "no row" the same as "no file".
QString selectionText(const char *name)
{
    Dataset *ds = selectionTable();
    if (!ds || !ds->isActive() || ds->isEmpty())
        return QString();
    return ds->fieldByName(QString::fromLatin1(name)).asString();
}

} // namespace

void OpenSelectionFile(const QString &storedUrl)
{
    // An empty stored address does nothing at all.
    if (storedUrl.isEmpty())
        return;
    const QString local = DocumentLocalPath(storedUrl, false);
    // A file that is not there (nor could be fetched) is not started.
    if (local.isEmpty() || !QFileInfo::exists(local))
        return;
    Shell::openDocument(local);
}

// Callers reach this from Enter or a double-click in the list, from panel command 2, and with an
// explicit target from outside; without a target the list's ForList is used.
void ApplyProductSelection(QWidget *forList)
{
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return;
    // Read before any work so that the stock list's status bar can be refreshed afterwards even if
    // focus moves.
    const bool storeShown = ProductStoreForm && ProductStoreForm->isVisible();
    // With neither the product list nor the stock list showing there is nothing to filter, so the
    // selection's card opens instead.
    if ((!ProductListForm || !ProductListForm->isVisible()) && !storeShown) {
        ShowProductGroupDataForm();
        return;
    }
    const QString filter = ProductSelectionFilter(CurrentProductSelection(*m));
    {
        // The wait cursor covers only this block: the check, the hint and the opening of the
        // table.
        WaitCursor wait(CursorShape::SqlWait);
        QString hint;
        const Result checked = CheckProductFilter(*m, filter, &hint);
        // A refused filter shows its message and detail and returns before the hint or the shared
        // filter is touched, so ProductTable keeps its old filter.
        if (!checked) {
            Prompt::errorWithDetail(checked.message(), checked.detail());
            return;
        }
        SetTableHint(m->ProductTable, filter, hint);
        if (!m->ProductTable->isActive())
            m->TableOpen(m->ProductTable, false, false);
        SetSharedFilter(m->ProductTable, filter);
    }
    // The target is chosen in order: the argument; else the list's ForList; else the product list
    // when it shows; else the stock list. For example, if ForList is a product list that is now
    // hidden and the stock list shows, the stock list is used. ForList is a QPointer, so a
    // destroyed target reads as null.
    if (!forList && ProductGroupListForm)
        forList = ProductGroupListForm->ForList;
    if (!forList || !forList->isVisible())
        forList = ProductListForm && ProductListForm->isVisible()
                ? static_cast<QWidget *>(ProductListForm)
                : ProductStoreForm;
    SharedListView::adoptIn(forList);
    if (ProductListForm)
        ProductListForm->UpdateStatusbar();
    if (storeShown)
        ProductStoreForm->UpdateStatusbar();
    // The selection list closes once the selection has been applied.
    if (ProductGroupListForm)
        ProductGroupListForm->close();
}

// ---------------------------------------------------------------- the list

TProductGroupListForm::TProductGroupListForm(QWidget *parent)
    : TRegisterListForm(selectionTable(), QStringLiteral("ProductGroupListForm"),
                        QStringLiteral("Varegrupper og utvalg"), QStringLiteral("productname"),
                        parent)
{
    // Each entry is a column name, its heading and its width.
    setColumns({{"productname", "tekst", 220},
                {"productgroup", "varegruppe", 100},
                {"from_product", "fra varenr.", 90},
                {"to_product", "til varenr.", 90},
                {"usertag", "lager", 50},
                {"user_favorite", "favoritt", 60},
                {"object_url", "dokumentasjon", 200}});
    // A click on a heading orders the table by that column through GridTitleClick.
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TProductGroupListForm::GridTitleClick);
    MainPanel->menuButton()->setObjectName(QStringLiteral("Image6"));
    connect(MainPanel, &CaptionPanel::menuRequested, this, &TProductGroupListForm::Image6Click);
    // Builds the popup menu, whose document entry depends on the current row.
    buildPopupMenu();
    resize(scaledPixels(820, this), scaledPixels(460, this));
}

TProductGroupListForm::~TProductGroupListForm()
{
    if (ProductGroupListForm == this)
        ProductGroupListForm = nullptr;
}

void TProductGroupListForm::buildPopupMenu()
{
    // The four callbacks are given in the order new, edit, delete, refresh.
    addListEditEntries(this, PopupMenu1,
                       {[this] { NyClick(); }, [this] { RedigerClick(); },
                        [this] { Slett1Click(); }, [this] { Oppdater1Click(); }});
    Dokumentasjon1 = addEntry(PopupMenu1, "Dokumentasjon1", "Dokumentasjon",
                              QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Return),
                              [this] { DokumentasjonClick(); });
    VisBilde1 = addEntry(PopupMenu1, "VisBilde1", "Vis bilde", {}, [this] { VisBildeClick(); });
    // Checked again each time the menu opens, so the document entry shows only while the current
    // selection has an object_url.
    connect(PopupMenu1, &QMenu::aboutToShow, this,
            [this] { Dokumentasjon1->setVisible(!selectionText("object_url").isEmpty()); });
}

// Needs the database module; without it the window shows with no table opened.
void TProductGroupListForm::formShow()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return;
    PaintCaptionPanel(MainPanel);
    paintPanel(SortPanel, DesktopColorDetailPanel);
    RestoreWindowPlacement(this, QStringLiteral("ProductGroupListForm"), WindowModeName);
    m->TableOpen(m->ProductGroupTable, true, false);
    // The product list's status bar is refreshed because it reports on the selections as well.
    if (ProductListForm)
        ProductListForm->UpdateStatusbar();
    showCurrentRow();
    GotoEdit->setFocus();
}

void TProductGroupListForm::formClose()
{
    SaveWindowPlacement(this, QStringLiteral("ProductGroupListForm"), WindowModeName);
}

void TProductGroupListForm::openCard()
{
    ShowProductGroupDataForm();
}

void TProductGroupListForm::openRow()
{
    ApplyProductSelection();
}

// A row is inserted only if listRowsOpen allows it, and the card opens only if the insert
// succeeded.
void TProductGroupListForm::NyClick()
{
    Dataset *ds = dataset();
    if (listRowsOpen(ds, this) && ds->insert())
        ShowProductGroupDataForm();
}

void TProductGroupListForm::RedigerClick()
{
    if (hasRow())
        ShowProductGroupDataForm();
}

void TProductGroupListForm::DokumentasjonClick()
{
    OpenSelectionFile(selectionText("object_url"));
}

void TProductGroupListForm::VisBildeClick()
{
    OpenSelectionFile(selectionText("picture"));
}

// A column with no field name is ignored; any other column becomes the table's only order field.
void TProductGroupListForm::GridTitleClick(int column)
{
    const QString field = model()->fieldName(column);
    if (Dataset *ds = dataset(); ds && !field.isEmpty())
        ds->setOrderFields(field);
}

// The panel code starts as "E" and gains an entry for each file the current selection has. For
// example, a selection with a picture but no document gives "E-111". The number the panel returns
// is then carried out.
void TProductGroupListForm::Image6Click()
{
    QString code = QStringLiteral("E");
    if (!selectionText("object_url").isEmpty())
        code += QStringLiteral("-110");
    if (!selectionText("picture").isEmpty())
        code += QStringLiteral("-111");
    runPanelCommand(BuildMenuPanel(0, 0, QStringLiteral("Vareutvalg"), code, this));
}

// Numbers 110 and 111 match the entries added by Image6Click; any number not listed here does
// nothing.
void TProductGroupListForm::runPanelCommand(int number)
{
    switch (number) {
    case 1:
        NyClick();
        break;
    case 2:
        ApplyProductSelection();
        break;
    case 4:
        Slett1Click();
        break;
    case 9:
        close();
        break;
    case 13:
        Oppdater1Click();
        break;
    case 110:
        DokumentasjonClick();
        break;
    case 111:
        VisBildeClick();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- the card

TProductGroupDataForm::TProductGroupDataForm(QWidget *parent)
    : TRegisterCardForm(
              selectionTable(), DatabaseModule ? DatabaseModule->ProductGroupSource : nullptr,
              QStringLiteral("ProductGroupDataForm"), QStringLiteral("Vareutvalgsdata"), parent)
{
    // Column 0 holds the text fields and the check boxes; column 1 holds the note, the picture,
    // the document and the image.
    CardFieldPanel *panel = addFieldPanel();
    DataSource *src = source();
    TextEdit = cardEdit(src, QStringLiteral("productname"), QStringLiteral("TextEdit"), panel);
    panel->addField(0, QStringLiteral("Tekst:"), TextEdit);
    GroupEdit = cardEdit(src, QStringLiteral("productgroup"), QStringLiteral("GroupEdit"), panel);
    panel->addField(0, QStringLiteral("Varegruppe:"), GroupEdit);
    FromEdit = cardEdit(src, QStringLiteral("from_product"), QStringLiteral("FromEdit"), panel);
    panel->addField(0, QStringLiteral("Fra varenummer:"), FromEdit);
    ToEdit = cardEdit(src, QStringLiteral("to_product"), QStringLiteral("ToEdit"), panel);
    panel->addField(0, QStringLiteral("Til varenummer:"), ToEdit);
    // Each box is bound to a field of the card's source and placed on a row with no label.
    auto check = [panel, src](const char *name, const char *text, const char *fieldName) {
        auto *box = new DbCheckBox(QString::fromUtf8(text), panel);
        box->setObjectName(QString::fromLatin1(name));
        box->setField(src, QString::fromLatin1(fieldName));
        panel->addField(0, QString(), box);
        return box;
    };
    FavouriteBox = check("FavouriteBox", "Vis kun favoritter", "user_favorite");
    StockBox = check("StockBox", "Vis kun lagervare", "usertag");
    ProducerBox = check("ProducerBox", "Bruk produsentens / alternativ leverandørs varenr.",
                        "object_tag");
    NoteMemo = new DbMemo(panel);
    NoteMemo->setObjectName(QStringLiteral("NoteMemo"));
    NoteMemo->setField(src, QStringLiteral("object_text"));
    panel->addField(1, QStringLiteral("Innhold i notatfelt:"), NoteMemo, {}, 2);
    PictureEdit = cardEdit(src, QStringLiteral("picture"), QStringLiteral("PictureEdit"), panel);
    PictureButton =
            cardPickButton(QStringLiteral("PictureButton"), QStringLiteral("Velg bilde"), panel);
    connect(PictureButton, &QToolButton::clicked, this, &TProductGroupDataForm::PictureButtonClick);
    panel->addField(1, QStringLiteral("Bildefil:"), PictureEdit, {PictureButton});
    DocumentEdit =
            cardEdit(src, QStringLiteral("object_url"), QStringLiteral("DocumentEdit"), panel);
    DocumentButton = cardPickButton(QStringLiteral("DocumentButton"),
                                    QStringLiteral("Velg dokumentasjon"), panel);
    connect(DocumentButton, &QToolButton::clicked, this,
            &TProductGroupDataForm::DocumentButtonClick);
    // The label that addField returns is named and filtered so that a double-click on it opens the
    // document; eventFilter matches it by this object name.
    QLabel *documentLabel =
            panel->addField(1, QStringLiteral("Dokumentasjon:"), DocumentEdit, {DocumentButton});
    documentLabel->setObjectName(QStringLiteral("DocumentLabel"));
    documentLabel->installEventFilter(this);
    // Stays hidden until showPicture finds a picture address.
    Image1 = new QLabel(panel);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(scaledPixels(160, this), scaledPixels(120, this));
    Image1->setScaledContents(true);
    Image1->hide();
    panel->addField(1, QString(), Image1);
    panel->finish();
    // F10 brings MainForm6 to the front, but only if that window exists.
    addMenuEntry(this, PopupMenu1, QStringLiteral("Hovedmeny1"), QStringLiteral("Hovedmeny"),
                 QKeySequence(Qt::Key_F10), [] {
                     if (MainForm6)
                         ShowInFront(MainForm6);
                 });
    watchKeys();
    if (src) {
        // An invalid field, or a change to picture or object_url, reloads the picture; other field
        // changes leave it alone.
        connect(src, &DataSource::dataChanged, this, [this](const Field &field) {
            if (!field.isValid() || field.name() == QLatin1String("picture") ||
                field.name() == QLatin1String("object_url"))
                showPicture();
        });
    }
    resize(scaledPixels(760, this), scaledPixels(360, this));
}

TProductGroupDataForm::~TProductGroupDataForm()
{
    if (ProductGroupDataForm == this)
        ProductGroupDataForm = nullptr;
}

void TProductGroupDataForm::formShow()
{
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, QStringLiteral("ProductGroupDataForm"), WindowModeName);
    showPicture();
    UpdateButtons();
}

void TProductGroupDataForm::formClose()
{
    SaveWindowPlacement(this, QStringLiteral("ProductGroupDataForm"), WindowModeName);
    // A row still in edit is posted when the card closes, which matches savesOnClose returning
    // true.
    if (Dataset *ds = dataset(); ds && ds->isEditing())
        ds->post();
}

void TProductGroupDataForm::updateCaption()
{
    // An id of 42 gives "Vareutvalgsdata [42]"; an id of 0 or less gives the bare title.
    const int id = currentId();
    setWindowTitle(id > 0 ? QStringLiteral("Vareutvalgsdata [%1]").arg(id)
                          : QStringLiteral("Vareutvalgsdata"));
}

void TProductGroupDataForm::showPicture()
{
    // Does nothing while the card is hidden, so formShow calls it again once the card is shown.
    if (!isVisible() || !RegReadBool(QStringLiteral("DOC_URL_USEIMAGES")))
        return;
    const QString picture = selectionText("picture");
    // The image is visible whenever an address is stored. If the file cannot be found locally, the
    // image is cleared but stays visible.
    Image1->setVisible(!picture.isEmpty());
    if (picture.isEmpty())
        return;
    const QString local = DocumentLocalPath(picture, true);
    if (!local.isEmpty() && QFileInfo::exists(local))
        Image1->setPixmap(QPixmap(local));
    else
        Image1->clear();
}

void TProductGroupDataForm::PictureButtonClick()
{
    // The file dialog starts in the folder named by the DOC_LOCAL setting.
    const QString path = chooseForCardRow(dataset(), [this] {
        return QFileDialog::getOpenFileName(
                this, QStringLiteral("Bildefil"), RegReadString(QStringLiteral("DOC_LOCAL")),
                QStringLiteral("Bilder (*.png *.jpg *.jpeg *.bmp *.gif);;Alle filer (*)"));
    });
    if (!path.isEmpty())
        setPictureFile(path);
}

void TProductGroupDataForm::DocumentButtonClick()
{
    const QString path = chooseForCardRow(dataset(), [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Dokumentasjon"),
                                            RegReadString(QStringLiteral("DOC_LOCAL")));
    });
    if (!path.isEmpty())
        setDocumentFile(path);
}

void TProductGroupDataForm::setPictureFile(const QString &path)
{
    Dataset *ds = dataset();
    if (!ds)
        return;
    // A file outside the web folders is refused with its message; the stored one stays.
    const QString url = DocumentWebUrl(path, true);
    // The field is left unchanged if no web address results or the row cannot be put into edit.
    if (url.isEmpty() || !ds->edit())
        return;
    ds->fieldByName(QStringLiteral("picture")).setAsString(url);
}

void TProductGroupDataForm::setDocumentFile(const QString &path)
{
    Dataset *ds = dataset();
    if (!ds)
        return;
    const QString url = DocumentWebUrl(path, true);
    // Follows the same rules as setPictureFile, but writes object_url.
    if (url.isEmpty() || !ds->edit())
        return;
    ds->fieldByName(QStringLiteral("object_url")).setAsString(url);
}

void TProductGroupDataForm::DocumentLabelDblClick()
{
    OpenSelectionFile(selectionText("object_url"));
}

bool TProductGroupDataForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only a double-click on the document label is consumed; every other event goes to the base
    // class.
    if (event->type() == QEvent::MouseButtonDblClick &&
        watched->objectName() == QLatin1String("DocumentLabel")) {
        DocumentLabelDblClick();
        return true;
    }
    return TRegisterCardForm::eventFilter(watched, event);
}

// ---------------------------------------------------------------- openers

TProductGroupListForm *EnsureProductGroupListForm()
{
    // The window is created once and reused; DeleteAtQuit resets the global pointer when the
    // window is destroyed at quit.
    if (!ProductGroupListForm) {
        ProductGroupListForm = new TProductGroupListForm;
        DeleteAtQuit(ProductGroupListForm, [] { ProductGroupListForm = nullptr; });
    }
    return ProductGroupListForm;
}

TProductGroupDataForm *EnsureProductGroupDataForm()
{
    if (!ProductGroupDataForm) {
        ProductGroupDataForm = new TProductGroupDataForm;
        DeleteAtQuit(ProductGroupDataForm, [] { ProductGroupDataForm = nullptr; });
    }
    return ProductGroupDataForm;
}

void ShowProductGroupList()
{
    ShowProductGroupListFor(nullptr);
}

void ShowProductGroupListFor(QWidget *forList)
{
    // The window is the list of its table: refused once, it does not open.
    if (DatabaseModule && DatabaseModule->MayReadTable(QStringLiteral("productview"))) {
        // ForList is overwritten on every call, including when the window already exists, so the
        // latest caller sets the target.
        EnsureProductGroupListForm()->ForList = forList;
        ShowInFront(ProductGroupListForm);
    }
}

void ShowProductGroupDataForm()
{
    if (!DatabaseModule)
        return;
    // The table is opened if needed, and the card shows only if the table is open afterwards.
    if (!DatabaseModule->ProductGroupTable->isActive())
        DatabaseModule->TableOpen(DatabaseModule->ProductGroupTable, false, false);
    // A card on a table that could not be read does not open (the refusal has been shown).
    if (DatabaseModule->ProductGroupTable->isActive())
        ShowInFront(EnsureProductGroupDataForm());
}
