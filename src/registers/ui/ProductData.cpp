/*
 * Provides the product card ("Varedata"), its technical-information window and a widget that draws
 * a field's EAN barcode. Both windows are register cards on the database module's ProductTable
 * through ProductSource, so they show and edit the same row. The card is built in buildFields.
 * Data-source signals keep the package check's bold font and the document button's visibility in
 * step with the row. Menu and popup choices all end in runPanelCommand. One instance of each
 * window lives in a global, created on demand by the Ensure functions and cleared again by the
 * destructor or at quit. The Show functions check the module first, and ShowProductDataForm opens
 * the table before the card is shown.
 */
#include "registers/ui/ProductData.h"

#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/WebDocuments.h"
#include "core/WindowUnit.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/CardParts.h"
#include "core/ui/FolderPicker.h"
#include "core/ui/LinkUnit.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/MenuText.h"
#include "core/ui/ShellLinks.h"
#include "core/ui/WindowHooks.h"
#include "core/ui/WindowPlacement.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "printing/ProductBarcode.h"
#include "registers/ProductData.h"
#include "registers/ui/PriceUpdate.h"
#include "registers/ui/ProductPrint.h"

#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <cmath>

// Single instances: null until an Ensure function creates them, and reset to null by the
// destructors and the DeleteAtQuit callbacks.
TProductDataForm *ProductDataForm = nullptr;
TProductTecDataForm *ProductTecDataForm = nullptr;

namespace {

const QString ProductDataPlacementName = QStringLiteral("ProductDataForm");
const QString TecPlacementName = QStringLiteral("ProductTecDataForm");
const QString CaptionFont = QStringLiteral("Courier New");

// May return null; the helpers below check the module before reaching its members.
TDatabaseModule *productDataModule()
{
    return DatabaseModule;
}

Dataset *productDataProductTable()
{
    return DatabaseModule ? DatabaseModule->ProductTable : nullptr;
}

DataSource *productSource()
{
    return DatabaseModule ? DatabaseModule->ProductSource : nullptr;
}

// True only for an open table that holds at least one row. Field reads and document actions use it
// as their guard.
bool productDataHasProduct()
{
    Dataset *ds = productDataProductTable();
    return ds && ds->isActive() && !ds->isEmpty();
}

// Gives an empty string when there is no product, so callers such as panelCode see toInt() == 0
// rather than reading a closed table.
QString productDataProductText(const char *field)
{
    if (!productDataHasProduct())
        return QString();
    return productDataProductTable()->fieldByName(QString::fromLatin1(field)).asString();
}

void showProductDocuments()
{
    // Lists the documents whose productid matches the current row, with the product code added to
    // the caption text.
    OpenWindow(&WindowHooks::showDatasetDocuments, productDataProductTable(),
               QStringLiteral("productid"), QStringLiteral("Dokument til varenr. "),
               QStringLiteral("productcode"));
}

} // namespace

// ---------------------------------------------------------------- the barcode

ProductBarcodeView::ProductBarcodeView(QWidget *parent) : QWidget(parent), m_link(this)
{
    // The field link asks for a repaint whenever the bound field's value changes.
    connect(&m_link, &DbFieldLink::refreshNeeded, this, qOverload<>(&QWidget::update));
}

void ProductBarcodeView::setField(DataSource *source, const QString &fieldName)
{
    m_link.setDataSource(source);
    m_link.setFieldName(fieldName);
    update();
}

void ProductBarcodeView::setShowCaption(bool show)
{
    m_showCaption = show;
    update();
}

QString ProductBarcodeView::text() const
{
    // Without a bound, valid field the text is empty, and paintSymbol then draws nothing.
    const Field f = m_link.field();
    return f.isValid() ? f.asString() : QString();
}

QString ProductBarcodeView::fullEncodedText() const
{
    return ProductEanFromCode(text());
}

QImage ProductBarcodeView::symbolImage(const QSize &size) const
{
    // Draws on white through the same paintSymbol used on screen, so the image matches the widget
    // at the requested size.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintSymbol(painter, image.rect());
    return image;
}

void ProductBarcodeView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    paintSymbol(painter, rect());
}

void ProductBarcodeView::paintSymbol(QPainter &painter, const QRect &area) const
{
    // Encoding an empty or unencodable text gives no shapes; the area is then left plain white.
    const BarcodeShapes shapes = EncodeProductEan(text(), m_showCaption, 0);
    if (shapes.isEmpty() || shapes.size.width() <= 0 || shapes.size.height() <= 0)
        return;
    // Keeps a 4-pixel margin. Example: a 220×110 area gives 212×102 of room. For a 100×50 symbol,
    // scale = min(2.12, 2.04) = 2.04, floored to 2. A scale below 1 stays fractional so the symbol
    // still fits.
    const QRectF room = QRectF(area).adjusted(4, 4, -4, -4);
    double scale =
            std::min(room.width() / shapes.size.width(), room.height() / shapes.size.height());
    // Whole pixels per module keep the bars sharp enough for a scanner reading the screen.
    if (scale >= 1)
        scale = std::floor(scale);
    // Centres the scaled symbol in the room: in the example, 200×100 at (10, 5) inside the area.
    const QSizeF size = shapes.size * scale;
    const QRectF box(room.center().x() - size.width() / 2, room.center().y() - size.height() / 2,
                     size.width(), size.height());
    PaintBarcode(painter, shapes.fittedInto(box), Qt::black, CaptionFont);
}

// ---------------------------------------------------------------- the card

TProductDataForm::TProductDataForm(QWidget *parent)
    : TRegisterCardForm(productDataProductTable(), productSource(),
                        QStringLiteral("ProductDataForm"), QStringLiteral("Varedata"), parent)
{
    // The caption panel's menu button opens the panel menu through Image4Click.
    MainPanel->menuButton()->setObjectName(QStringLiteral("Image4"));
    connect(MainPanel, &CaptionPanel::menuRequested, this, &TProductDataForm::Image4Click);
    buildFields();

    // These entries follow what the base card already put into PopupMenu1, and they reuse the
    // panel command numbers, so F8 behaves like choosing 121 in the panel menu.
    PopupMenu1->addSeparator();
    addMenuEntry(this, PopupMenu1, QStringLiteral("UtskriftAvEtikett1"),
                 QStringLiteral("Utskrift av Etikett"), QKeySequence(Qt::Key_F8),
                 [this] { runPanelCommand(121); });
    addMenuEntry(this, PopupMenu1, QStringLiteral("Pakkelinjer1"), QStringLiteral("Pakkelinjer"),
                 {}, [this] { runPanelCommand(130); });
    addMenuEntry(this, PopupMenu1, QStringLiteral("Dokumenter1"), QStringLiteral("Dokumenter"), {},
                 [this] { DocumentsClick(); });
    addMenuEntry(this, PopupMenu1, QStringLiteral("TekniskInformasjon1"),
                 QStringLiteral("Teknisk informasjon"), {}, [this] { TecDataClick(); });
    // F10 brings the main menu window forward only if it exists.
    addMenuEntry(this, PopupMenu1, QStringLiteral("Hovedmeny1"), QStringLiteral("Hovedmeny"),
                 QKeySequence(Qt::Key_F10), [] {
                     if (MainForm6)
                         ShowInFront(MainForm6);
                 });
    watchKeys();
    // stateChanged re-evaluates the buttons. dataChanged with an invalid field, or with the named
    // column, refreshes the package check and the document button.
    if (DataSource *s = source()) {
        connect(s, &DataSource::stateChanged, this, &TProductDataForm::UpdateButtons);
        connect(s, &DataSource::dataChanged, this, [this](const Field &field) {
            if (!field.isValid() || field.name() == QLatin1String("recalc_id"))
                followPackage();
            if (!field.isValid() || field.name() == QLatin1String("object_tag"))
                followDocumentId();
        });
    }
    resize(scaledPixels(1000, this), scaledPixels(720, this));
}

// Clears the global only when it points at this window.
TProductDataForm::~TProductDataForm()
{
    if (ProductDataForm == this)
        ProductDataForm = nullptr;
}

void TProductDataForm::buildFields()
{
    DataSource *s = source();
    auto *layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto edit = [s](const char *field, const char *name, QWidget *parent) {
        return cardEdit(s, QString::fromLatin1(field), QString::fromLatin1(name), parent);
    };
    // The check box stores the given "on" value when checked and "0" otherwise.
    auto check = [s](const char *field, const char *text, const char *on, QWidget *parent) {
        auto *box = new DbCheckBox(QString::fromUtf8(text), parent);
        box->setObjectName(QString::fromLatin1(field) + QStringLiteral("Check"));
        box->setValues(QString::fromLatin1(on), QStringLiteral("0"));
        box->setField(s, QString::fromLatin1(field));
        return box;
    };
    // Creates a bound edit, adds it to the panel column with its label, and returns it for callers
    // that keep a pointer.
    auto field = [&edit](CardFieldPanel *panel, int column, const char *label, const char *name,
                         const char *column_) {
        DbEdit *e = edit(column_, name, panel);
        panel->addField(column, QString::fromUtf8(label), e);
        return e;
    };

    // The product itself, with the EAN's barcode at the right.
    auto *top = new QHBoxLayout;
    top->setSpacing(0);
    auto *main = new CardFieldPanel(QStringLiteral("ProductPanel"), 2, body());
    ProductCodeEdit = edit("productcode", "ProductCodeEdit", main);
    // Typing a product code re-evaluates the buttons before the row is posted.
    connect(ProductCodeEdit, &QLineEdit::textEdited, this, &TProductDataForm::UpdateButtons);
    main->addField(0, QStringLiteral("Varenummer:"), ProductCodeEdit);
    EanEdit = edit("EAN", "EanEdit", main);
    EanButton = cardTextButton(QStringLiteral("EanButton"), QStringLiteral("EAN"),
                               QStringLiteral("Generer EAN-nummer"), main);
    connect(EanButton, &QToolButton::clicked, this, &TProductDataForm::EanButtonClick);
    main->addField(0, QStringLiteral("EAN:"), EanEdit, {EanButton});
    field(main, 0, "Varegruppe:", "ProductGroupEdit", "productgroup");
    field(main, 0, "Varenavn:", "ProductTextEdit", "producttext");
    auto *internal = new DbMemo(s, QStringLiteral("internaltext"), main);
    internal->setObjectName(QStringLiteral("InternalTextMemo"));
    main->addField(0, QString(), internal, {}, 3);
    // Computed by the price formula when the row is saved: shown, not typed.
    field(main, 1, "Kostpris:", "RealCostEdit", "real_cost");
    field(main, 1, "Utpris:", "PriceEdit", "price");
    field(main, 1, "Enhet:", "PieceEdit", "piece");
    auto *boxes = new QWidget(main);
    auto *boxLayout = new QGridLayout(boxes);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->addWidget(check("sale", "På salg", "1", boxes), 0, 0);
    boxLayout->addWidget(check("web", "I nettbutikken", "1", boxes), 0, 1);
    boxLayout->addWidget(check("user_favorite", "Favoritt", "1", boxes), 1, 0);
    // "Publisert" stores 5 when checked, not 1 like the other boxes.
    boxLayout->addWidget(check("rwx_all", "Publisert", "5", boxes), 1, 1);
    // recalc_id = 1 marks a package. panelCode tests the same value to offer command 130.
    PackageCheck = check("recalc_id", "PAKKE", "1", boxes);
    boxLayout->addWidget(PackageCheck, 2, 0);
    DbCheckBox *lock = check("usertag", "Lås utpris", "1", boxes);
    lock->setToolTip(QStringLiteral("Utpris blir ikke kalkulert av kostpris, men er fat"));
    boxLayout->addWidget(lock, 2, 1);
    main->addField(1, QString(), boxes);
    main->finish();
    top->addWidget(main, 3);
    // The visible barcode follows the EAN column. EAN_P stays hidden on productcode; only its text
    // is used, in the EanButtonClick warning.
    EAN = new ProductBarcodeView(body());
    EAN->setObjectName(QStringLiteral("EAN"));
    EAN->setShowCaption(true);
    EAN->setField(s, QStringLiteral("EAN"));
    EAN->setMinimumSize(scaledPixels(220, this), scaledPixels(110, this));
    top->addWidget(EAN, 1);
    EAN_P = new ProductBarcodeView(body());
    EAN_P->setObjectName(QStringLiteral("EAN_P"));
    EAN_P->setField(s, QStringLiteral("productcode"));
    EAN_P->hide();
    layout->addLayout(top);

    // Prices and stock side by side.
    auto *middle = new QHBoxLayout;
    middle->setSpacing(0);
    auto *prices = new CardFieldPanel(QStringLiteral("PricePanel"), 1, body());
    field(prices, 0, "Innpris:", "CostEdit", "cost");
    field(prices, 0, "Rabatt %:", "DiscountEdit", "discount");
    field(prices, 0, "Direkte kost.", "DirectCostEdit", "direct_cost");
    field(prices, 0, "Frakt:", "FreightEdit", "freight");
    field(prices, 0, "Påslag kr.:", "AddSumEdit", "addsum");
    field(prices, 0, "Påslag %", "AddPercentEdit", "addpercent");
    field(prices, 0, "Momskode:", "VatCodeEdit", "vatcode");
    prices->addField(0, QStringLiteral("Oppdatert:"),
                     cardDateEdit(s, QStringLiteral("lastpriceupdate"),
                                  QStringLiteral("LastPriceUpdateEdit"), prices));
    // Without a module the two vendor lookups get no company list.
    Dataset *companies = productDataModule() ? productDataModule()->CompanyQS : nullptr;
    prices->addField(0, QStringLiteral("Hovedleverandør:"),
                     cardLookup(s, QStringLiteral("vendor"), companies,
                                QStringLiteral("companyname"), 15, QStringLiteral("VendorCombo"),
                                prices));
    field(prices, 0, "Varenummer:", "VendorIdEdit", "vendorid");
    prices->addField(0, QStringLiteral("Produsent:"),
                     cardLookup(s, QStringLiteral("vendor2"), companies,
                                QStringLiteral("companyname"), 15, QStringLiteral("Vendor2Combo"),
                                prices));
    field(prices, 0, "Varenummer:", "VendorId2Edit", "vendorid2");
    prices->finish();
    middle->addWidget(prices, 1);

    auto *stock = new CardFieldPanel(QStringLiteral("StockPanel"), 2, body());
    // Adds a bound date edit to the stock panel's given column.
    auto date = [s, stock](int column, const char *label, const char *column_, const char *name) {
        stock->addField(
                column, QString::fromUtf8(label),
                cardDateEdit(s, QString::fromLatin1(column_), QString::fromLatin1(name), stock));
    };
    field(stock, 0, "I ordre:", "InSaleEdit", "insale");
    date(0, "Først inn på lager:", "firstsale", "FirstSaleEdit");
    date(0, "Sist inn på lager:", "lastorder", "LastOrderEdit");
    date(0, "Sist ut fra lager:", "lastsale", "LastSaleEdit");
    field(stock, 0, "Kuranse %:", "ValueEdit", "value");
    field(stock, 0, "Min. på lager:", "MinStockEdit", "minstock");
    field(stock, 0, "På lager:", "InStockEdit", "instock");
    field(stock, 0, "I bestilling:", "InOrderEdit", "inorder");
    field(stock, 0, "Max. på lager:", "MaxStockEdit", "maxstock");
    stock->addField(1, QString(), check("ownproduction", "Egenprodusert", "1", stock));
    field(stock, 1, "Lagerlokasjon:", "LocationEdit", "location");
    field(stock, 1, "Lagerposisjon:", "LocationPosEdit", "locationpos");
    field(stock, 1, "Arbeid:", "InternalWorkEdit", "internalwork");
    field(stock, 1, "Vekt:", "WeightEdit", "weight");
    // Both typing (textChanged) and row changes (dataChanged) refresh the document button.
    DocumentIdEdit = field(stock, 1, "Dokument ID:", "DocumentIdEdit", "object_tag");
    connect(DocumentIdEdit, &QLineEdit::textChanged, this, &TProductDataForm::followDocumentId);
    ShowDocumentButton = new QPushButton(QStringLiteral("Vis dokument"), stock);
    ShowDocumentButton->setObjectName(QStringLiteral("ShowDocumentButton"));
    connect(ShowDocumentButton, &QPushButton::clicked, this, &TProductDataForm::ShowDocumentClick);
    LinkedDocumentsButton = new QPushButton(QStringLiteral("Vis tilknyttede dokumenter"), stock);
    LinkedDocumentsButton->setObjectName(QStringLiteral("LinkedDocumentsButton"));
    connect(LinkedDocumentsButton, &QPushButton::clicked, this, &TProductDataForm::DocumentsClick);
    auto *buttons = new QWidget(stock);
    auto *buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->addWidget(ShowDocumentButton);
    buttonLayout->addWidget(LinkedDocumentsButton);
    buttonLayout->addStretch(1);
    stock->addField(1, QString(), buttons);
    stock->finish();
    middle->addWidget(stock, 2);
    layout->addLayout(middle);

    // The note and the extra codes.
    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(0);
    auto *note = new CardFieldPanel(QStringLiteral("NotePanel"), 1, body());
    auto *noteMemo = new DbMemo(s, QStringLiteral("object_text"), note);
    noteMemo->setObjectName(QStringLiteral("NoteMemo"));
    note->addField(0, QString(), noteMemo, {}, 4);
    note->finish();
    bottom->addWidget(note, 1);
    CodePanel = new CardFieldPanel(QStringLiteral("CodePanel"), 2, body());
    // Codes 1–3 go in column 0 and codes 4–6 in column 1, since (i - 1) / 3 is 0 or 1. CodeLabels
    // keeps the labels in code order so formShow can retitle them.
    for (int i = 1; i <= 6; ++i) {
        const QString n = QString::number(i);
        DbEdit *e = cardEdit(s, QStringLiteral("code") + n,
                             QStringLiteral("Code") + n + QStringLiteral("Edit"), CodePanel);
        CodeLabels << CodePanel->addField((i - 1) / 3, QStringLiteral("CODE") + n, e);
    }
    CodePanel->addField(
            1, QStringLiteral("Standard"),
            cardEdit(s, QStringLiteral("standard"), QStringLiteral("StandardEdit"), CodePanel));
    CodePanel->finish();
    // Stays hidden until formShow finds UseProductCode set.
    CodePanel->hide();
    bottom->addWidget(CodePanel, 2);
    layout->addLayout(bottom, 1);
    SetCardTabOrder({main, prices, stock, note, CodePanel}, nullptr);
}

// The panel menu always offers 121, 131 and 151; a package row (recalc_id 1) also gets 130, giving
// "L-121-131-151-130".
QString TProductDataForm::panelCode() const
{
    QString code = QStringLiteral("L-121-131-151");
    if (productDataProductText("recalc_id").toInt() == 1)
        code += QStringLiteral("-130");
    return code;
}

void TProductDataForm::formShow()
{
    Dataset *ds = productDataProductTable();
    // Without the product table nothing on the card is prepared.
    if (!ds)
        return;
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, ProductDataPlacementName, WindowModeName);
    // What another workstation saved meanwhile shows; a read-only table is what it was opened as.
    if (!ds->isReadOnly() && ds->state() == Dataset::State::Browse && productDataHasProduct())
        ds->refreshRecord();
    // The shown id is claimed here and released through ReleaseCurrentId in formClose.
    CurrentPackageId = m_packageIdSet = currentId();
    if (TDatabaseModule *m = productDataModule()) {
        // The linked-documents button shows only when ProductTableIsStandard holds for the module.
        LinkedDocumentsButton->setVisible(ProductTableIsStandard(*m));
    }
    // With UseProductCode set, captions come from ProductCodeText1 … ProductCodeText6 through
    // MenuText; otherwise the code panel is hidden.
    const bool codes = RegReadBool(QStringLiteral("UseProductCode"));
    if (codes) {
        for (int i = 0; i < CodeLabels.size(); ++i)
            CodeLabels[i]->setText(MenuText(
                    RegReadString(QStringLiteral("ProductCodeText") + QString::number(i + 1))));
    }
    CodePanel->setVisible(codes);
    // Applied once at show because the signal-driven refreshes only run on later changes.
    followPackage();
    followDocumentId();
    UpdateButtons();
}

void TProductDataForm::formClose()
{
    SaveWindowPlacement(this, ProductDataPlacementName, WindowModeName);
    ReleaseCurrentId(CurrentPackageId, m_packageIdSet);
}

void TProductDataForm::updateCaption()
{
    MainPanel->setCaption(QStringLiteral("Varedata [") + QString::number(currentId()) +
                          QLatin1Char(']'));
}

// The technical window shares the row, so its buttons are refreshed too when it exists.
void TProductDataForm::UpdateButtons()
{
    TRegisterCardForm::UpdateButtons();
    if (ProductTecDataForm)
        ProductTecDataForm->UpdateButtons();
}

void TProductDataForm::followPackage()
{
    // The PAKKE box turns bold while checked, making package rows stand out.
    QFont f = PackageCheck->font();
    f.setBold(PackageCheck->isChecked());
    PackageCheck->setFont(f);
}

void TProductDataForm::followDocumentId()
{
    const QString id = DocumentIdEdit->text().trimmed();
    // An empty id or "0" (after trimming, so " 0 " too) hides the button.
    ShowDocumentButton->setVisible(!id.isEmpty() && id != QLatin1String("0"));
}

bool TProductDataForm::eventFilter(QObject *watched, QEvent *event)
{
    // The document id is replaced rather than edited: its text is selected on entry.
    if (watched == DocumentIdEdit && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, DocumentIdEdit, &QLineEdit::selectAll);
    return TRegisterCardForm::eventFilter(watched, event);
}

void TProductDataForm::EanButtonClick()
{
    Dataset *ds = productDataProductTable();
    if (!ds || !productDataHasProduct())
        return;
    // When no EAN can be filled, the warning names the product code, read from the hidden EAN_P
    // view.
    if (FillProductEanFromCode(*ds) == ProductEanFill::NoEan)
        Prompt::message(NoEanForCodesText({EAN_P->text()}), QString(), MessageKind::Warning);
}

void TProductDataForm::ShowDocumentClick()
{
    const QString text = DocumentIdEdit->text().trimmed();
    bool ok = false;
    // A text that is not a whole number, e.g. "12a", is refused with its text in the message, and
    // no window opens.
    const int id = text.toInt(&ok);
    if (!ok) {
        Prompt::refuse(QStringLiteral("'%1' er ikke et gyldig heltall").arg(text));
        return;
    }
    OpenWindow(&WindowHooks::openDocument, id);
}

void TProductDataForm::DocumentsClick()
{
    if (productDataHasProduct())
        showProductDocuments();
}

void TProductDataForm::TecDataClick()
{
    ShowProductTecDataForm();
}

void TProductDataForm::Image4Click()
{
    // The number chosen in the panel goes to runPanelCommand; numbers it does not know fall
    // through to its default and do nothing.
    runPanelCommand(BuildMenuPanel(0, 0, QStringLiteral("Varedata"), panelCode(), this));
}

void TProductDataForm::runPanelCommand(int number)
{
    // 6 product links, 9 close, 121 label print, 130 package list, 151 data sheets, 131 technical
    // window.
    switch (number) {
    case 6:
        ShowProductLinks(this);
        break;
    case 9:
        close();
        break;
    case 121:
        ShowProductLabelPrintForm();
        break;
    case 130:
        ShowPackageList();
        break;
    case 151: // the product's data sheets
        if (productDataHasProduct()) {
            // The filter limits the list to two document types and this product's id; the caption
            // is "FDV: " plus the product code.
            OpenWindow(&WindowHooks::showDocumentList,
                       QStringLiteral("(document_type=1038 OR document_type=1039) AND "
                                      "productid=") +
                               QString::number(productDataProductText("id").toInt()),
                       QStringLiteral("FDV: ") + productDataProductText("productcode"));
        }
        break;
    case 131:
        TecDataClick();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- technical data

TProductTecDataForm::TProductTecDataForm(QWidget *parent)
    : TRegisterCardForm(productDataProductTable(), productSource(),
                        QStringLiteral("ProductTecDataForm"),
                        QStringLiteral("Teknisk produktinformasjon"), parent)
{
    // The technical window has no panel menu. Its documents button goes first in the caption
    // panel, and it gets its own close button.
    MainPanel->menuButton()->hide();
    QToolButton *documents =
            cardTextButton(QStringLiteral("DocumentsButton"), QStringLiteral("Dokumenter"),
                           QStringLiteral("Dokumenter"), MainPanel);
    MainPanel->contentLayout()->insertWidget(0, documents);
    // Same guard as the card's DocumentsClick: nothing happens without a product row.
    connect(documents, &QToolButton::clicked, this, [] {
        if (productDataHasProduct())
            showProductDocuments();
    });
    QToolButton *closeButton = MainPanel->addCloseButton(QStringLiteral("CloseButton"));
    connect(closeButton, &QToolButton::clicked, this, &QWidget::close);

    DataSource *s = source();
    CardFieldPanel *panel = addFieldPanel();
    auto edit = [s, panel](const char *field, const char *name) {
        return cardEdit(s, QString::fromLatin1(field), QString::fromLatin1(name), panel);
    };
    // Makes a pick button beside a field and connects it to the given member handler.
    auto pick = [this, panel](const char *name, void (TProductTecDataForm::*handler)()) {
        QToolButton *b = cardPickButton(QString::fromLatin1(name), QString(), panel);
        connect(b, &QToolButton::clicked, this, handler);
        return b;
    };
    DrawingEdit = edit("drawing", "DrawingEdit");
    panel->addField(0, QStringLiteral("Tegningsfil:"), DrawingEdit,
                    {pick("DrawingButton", &TProductTecDataForm::DrawingButtonClick)});
    FolderEdit = edit("folder", "FolderEdit");
    panel->addField(0, QStringLiteral("Mappe:"), FolderEdit,
                    {pick("FolderButton", &TProductTecDataForm::FolderButtonClick)});
    panel->addField(0, QStringLiteral("Høyde:"), edit("height", "HeightEdit"));
    panel->addField(0, QStringLiteral("Bredde:"), edit("width", "WidthEdit"));
    // The column is spelled "deepth" in the table, so the binding uses that name.
    panel->addField(0, QStringLiteral("Dybde:"), edit("deepth", "DepthEdit"));
    panel->addField(0, QStringLiteral("Volum:"), edit("volume", "VolumeEdit"));
    panel->addField(0, QStringLiteral("Vekt:"), edit("weight", "WeightEdit"));
    panel->addField(0, QStringLiteral("Standard:"), edit("standard", "StandardEdit"));
    panel->addField(0, QStringLiteral("Systemkrav:"), edit("requirement", "RequirementEdit"));
    PictureEdit = edit("picture", "PictureEdit");
    panel->addField(0, QStringLiteral("Bildefil:"), PictureEdit,
                    {pick("PictureButton", &TProductTecDataForm::PictureButtonClick)});
    PictureImage = new QLabel(panel);
    PictureImage->setObjectName(QStringLiteral("PictureImage"));
    PictureImage->setAlignment(Qt::AlignCenter);
    PictureImage->setMinimumHeight(scaledPixels(160, this));
    panel->addField(1, QString(), PictureImage, {}, 8);
    panel->finish();
    watchKeys();
    if (s) {
        // The picture is only refreshed while visible; formShow calls ShowPicture to catch up when
        // the window appears.
        connect(s, &DataSource::dataChanged, this, [this](const Field &field) {
            // The picture is fetched and read only for a window on screen.
            if (isVisible() && (!field.isValid() || field.name() == QLatin1String("picture")))
                ShowPicture();
        });
    }
    resize(scaledPixels(760, this), scaledPixels(420, this));
}

// Clears the global only when it points at this window.
TProductTecDataForm::~TProductTecDataForm()
{
    if (ProductTecDataForm == this)
        ProductTecDataForm = nullptr;
}

void TProductTecDataForm::formShow()
{
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, TecPlacementName, WindowModeName);
    UpdateButtons();
    ShowPicture();
}

void TProductTecDataForm::formClose()
{
    SaveWindowPlacement(this, TecPlacementName, WindowModeName);
}

void TProductTecDataForm::contextMenuEvent(QContextMenuEvent *event)
{
    // A right click opens the card's popup menu, creating the card if it does not exist yet.
    EnsureProductDataForm()->PopupMenu1->popup(event->globalPos());
    event->accept();
}

void TProductTecDataForm::ShowPicture()
{
    // With DOC_URL_USEIMAGES off, the picture box is left untouched, visibility included.
    if (!RegReadBool(QStringLiteral("DOC_URL_USEIMAGES")))
        return;
    const QString picture = productDataProductText("picture").trimmed();
    PictureImage->setVisible(!picture.isEmpty());
    if (picture.isEmpty())
        return;
    // The stored value is turned into a local file path; an empty result means there is no local
    // file.
    const QString local = DocumentLocalPath(picture, false);
    QPixmap pixmap;
    // A missing or unreadable file leaves the box as it was.
    if (local.isEmpty() || !QFile::exists(local) || !pixmap.load(local))
        return;
    // Scaled to the label's current size with the aspect ratio kept, so a later resize does not
    // rescale it until the next ShowPicture.
    PictureImage->setPixmap(
            pixmap.scaled(PictureImage->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Lets the user choose a file, starting in DOC_LOCAL, and stores its web URL in the named field. A
// cancelled choice, an empty URL or a failed edit() leaves the row as it was. On success the row
// is left in edit state; nothing here posts it.
void TProductTecDataForm::chooseDocumentInto(const QString &fieldName, const QString &filter)
{
    Dataset *ds = productDataProductTable();
    if (!ds || !productDataHasProduct())
        return;
    const QString chosen = chooseForCardRow(ds, [this, &filter] {
        return QFileDialog::getOpenFileName(this, QString(),
                                            RegReadString(QStringLiteral("DOC_LOCAL")), filter);
    });
    if (chosen.isEmpty())
        return;
    // A file outside the web folders is refused with its message; the stored one stays.
    const QString url = DocumentWebUrl(chosen, true);
    if (url.isEmpty() || !ds->edit())
        return;
    ds->fieldByName(fieldName).setAsString(url);
}

void TProductTecDataForm::PictureButtonClick()
{
    chooseDocumentInto(QStringLiteral("picture"),
                       QStringLiteral("Bilder (*.png *.jpg *.jpeg *.bmp *.gif)"));
}

void TProductTecDataForm::DrawingButtonClick()
{
    // No filter, so any file can be chosen as a drawing.
    chooseDocumentInto(QStringLiteral("drawing"), QString());
}

void TProductTecDataForm::FolderButtonClick()
{
    Dataset *ds = productDataProductTable();
    // The row enters edit before the folder is asked for, so a cancelled choice leaves the row in
    // edit state with the field unchanged.
    if (!ds || !productDataHasProduct() || !ds->edit())
        return;
    const QString current = FolderEdit->text().trimmed();
    // Starts in the folder already typed, or in DOC_LOCAL when that is empty.
    const QString chosen =
            SelectFolder(current.isEmpty() ? RegReadString(QStringLiteral("DOC_LOCAL")) : current);
    if (!chosen.isEmpty())
        ds->fieldByName(QStringLiteral("folder")).setAsString(chosen);
}

// ---------------------------------------------------------------- showing

TProductDataForm *EnsureProductDataForm()
{
    // Created on first use. DeleteAtQuit's callback clears the global at quit so nothing points at
    // a deleted window.
    if (!ProductDataForm) {
        ProductDataForm = new TProductDataForm;
        DeleteAtQuit(ProductDataForm, [] { ProductDataForm = nullptr; });
    }
    return ProductDataForm;
}

TProductTecDataForm *EnsureProductTecDataForm()
{
    if (!ProductTecDataForm) {
        ProductTecDataForm = new TProductTecDataForm;
        DeleteAtQuit(ProductTecDataForm, [] { ProductTecDataForm = nullptr; });
    }
    return ProductTecDataForm;
}

void ShowProductDataForm()
{
    // Does nothing without the database module.
    if (!productDataModule())
        return;
    Dataset *ds = productDataProductTable();
    // Opens the table if needed; the card is shown only if the table is active afterwards.
    if (!ds->isActive())
        productDataModule()->TableOpen(ds, false, false);
    // A card on a register that could not be read does not open (the refusal has been shown).
    if (ds->isActive())
        EnsureProductDataForm()->showCard();
}

void ShowProductTecDataForm()
{
    if (!productDataModule())
        return;
    // Unlike the card, this does not open the product table first.
    EnsureProductTecDataForm()->showCard();
}

void ShowProductLinks(QWidget *owner)
{
    if (!productDataHasProduct())
        return;
    // A choice of 2 lists the product's item lines and 1 its documents; 0 or below does nothing.
    const int choice =
            ShowLinks(owner, QStringLiteral("12xxxxxx"), productDataProductText("productcode"));
    if (choice == 2)
        OpenWindow(&WindowHooks::showProductItems, productDataProductText("productcode"));
    else if (choice == 1)
        showProductDocuments();
    else if (choice > 0)
        Prompt::notAvailableYet(); // not reached: the kinds offer documents and lines only
}

void InstallProductCard()
{
    // Lets code that only knows the hook open the product card.
    ShowProductCardHook = [] { ShowProductDataForm(); };
}

void NewProductFromItemLineClick()
{
    TDatabaseModule *m = productDataModule();
    // Needs an open, non-empty items query to take the line from.
    if (!m || !m->ItemsQuery->isActive() || m->ItemsQuery->isEmpty())
        return;
    // The card is shown first, which opens ProductTable if needed, before NewProductFromItemLine
    // works on the module.
    ShowProductDataForm();
    NewProductFromItemLine(*m);
}
