/*
 * Builds the full-height command panel that opens over a window, runs it modally and returns the
 * number of the entry picked. BuildMenuPanel keeps one TMenuPanelForm, calls buildLayout with the
 * caption and a code whose letters and numbers name the entries to show, then runs exec. choose,
 * reached from every button, stores the number in MenuPanelChoice and ends the dialog. buildLayout
 * places each entry by hand down a running y, shrinks rows that would pass the screen's bottom,
 * widens them to the longest caption shown and makes the panel at least as tall as the owner.
 * BuildMenuPanel acts on a few choices itself after the panel closes.
 */
#include "core/ui/MenuPanel.h"

#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/ui/BvIcons.h"
#include "core/ui/WindowHooks.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Prompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QtMath>

#include <algorithm>

// Created on first use by BuildMenuPanel and shared by every call; deleted and cleared when the
// application is about to quit.
TMenuPanelForm *MenuPanelForm = nullptr;
// Written by choose and reset to 0 by BuildMenuPanel before each showing; 0 means the panel closed
// without a command.
int MenuPanelChoice = 0;

// ---------------------------------------------------------------- entries

// One entry of the panel: its picture and caption act as one.
class MenuEntryButton : public QAbstractButton
{
public:
    // Row puts the picture at the left with a caption cut to fit; Tile is a framed box with the
    // picture above a centred caption; Picture is a centred picture only.
    enum class Style { Row, Tile, Picture };

    MenuEntryButton(int number, const QString &text, const QString &iconName, Style style,
                    QWidget *parent)
        : QAbstractButton(parent), m_number(number), m_iconName(iconName), m_style(style)
    {
        setCaption(text);
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        // Picture buttons take no focus, so the Up and Down keys, which walk the focus chain, pass
        // over them.
        setFocusPolicy(style == Style::Picture ? Qt::NoFocus : Qt::StrongFocus);
    }

    int number() const { return m_number; }
    Style style() const { return m_style; }
    // A caption can be a card's, holding a name with "&": it is painted as stored, and the
    // button takes no Alt key from it (the panel's own keys are its numbers).
    void setCaption(const QString &text)
    {
        setText(text);
        setShortcut(QKeySequence());
    }
    void setPictureVisible(bool visible)
    {
        m_pictureVisible = visible;
        update();
    }
    bool pictureVisible() const { return m_pictureVisible; }

    QSize sizeHint() const override
    {
        // Used where a layout sizes the button, as for the tiles in the grid; rows get their
        // geometry from buildLayout.
        const int side = scaledPixels(40, this);
        return QSize(side, side);
    }

    // The width a row entry needs for its whole caption, beside its picture and a right-hand
    // picture it holds. The caption is cut where its glyphs' fractional advances pass its
    // room, so their sum is rounded up, not to the nearest pixel.
    int naturalWidth() const
    {
        const int caption = qCeil(QFontMetricsF(font()).horizontalAdvance(text()));
        return captionLeft() + caption + captionRightMargin();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor ink = palette().color(QPalette::WindowText);
        const qreal radius = scaledPixels(4, this);
        QColor wash = ink;
        // The wash has alpha 70 when pressed, 40 under the mouse or in focus, and 0 at rest, so
        // rows and pictures show no background until touched.
        wash.setAlpha(isDown() ? 70 : underMouse() || hasFocus() ? 40 : 0);
        // Tiles always draw their frame, with a faint fill of alpha 18 at rest; the half-pixel
        // inset keeps the 1-pixel pen inside the widget.
        if (m_style == Style::Tile) {
            QColor border = ink;
            border.setAlpha(110);
            QColor fill = ink;
            fill.setAlpha(isDown() ? 70 : underMouse() || hasFocus() ? 45 : 18);
            p.setPen(QPen(border, 1));
            p.setBrush(fill);
            p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        } else if (wash.alpha() > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(wash);
            p.drawRoundedRect(rect(), radius, radius);
        }

        // Rows use 26, the width that captionLeft reserves for the picture; tiles and pictures use
        // 24.
        const int iconSize = scaledPixels(m_style == Style::Row ? 26 : 24, this);
        // There is no pixmap when pictures are switched off or no icon is named, and each style
        // then lays out without it.
        const QPixmap glyph = m_pictureVisible && !m_iconName.isEmpty()
                ? glyphPixmap(m_iconName, iconSize, ink, this)
                : QPixmap();
        p.setPen(ink);
        switch (m_style) {
        case Style::Picture:
            if (!glyph.isNull())
                p.drawPixmap((width() - iconSize) / 2, (height() - iconSize) / 2, glyph);
            break;
        case Style::Tile: {
            const int gap = scaledPixels(4, this);
            const int textHeight = fontMetrics().height();
            // The picture, gap and text are centred as one block; a height of 60 with picture 24,
            // gap 4 and text 20 gives a block of 48 starting at 6, with the text at 34.
            const int total = (glyph.isNull() ? 0 : iconSize + gap) + textHeight;
            int top = (height() - total) / 2;
            if (!glyph.isNull()) {
                p.drawPixmap((width() - iconSize) / 2, top, glyph);
                top += iconSize + gap;
            }
            p.drawText(QRect(0, top, width(), textHeight), Qt::AlignCenter, text());
            break;
        }
        case Style::Row: {
            const int x = captionLeft();
            if (!glyph.isNull())
                p.drawPixmap(scaledPixels(8, this), (height() - iconSize) / 2, glyph);
            // The caption runs from captionLeft to the right margin and is elided at the right
            // when it does not fit; naturalWidth measures the width that avoids this.
            const QRect textRect(x, 0, width() - x - captionRightMargin(), height());
            p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                       fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));
            break;
        }
        }
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            click();
            return;
        // Up and Down move through the focus chain, so the arrow keys walk the entries, and Return
        // or Enter clicks the one in focus.
        case Qt::Key_Down:
            focusNextChild();
            return;
        case Qt::Key_Up:
            focusPreviousChild();
            return;
        default:
            QAbstractButton::keyPressEvent(event);
        }
    }

private:
    int captionLeft() const
    {
        const bool picture = m_pictureVisible && !m_iconName.isEmpty();
        // With a picture the caption starts at 8 + 26 + 14 = 48 scaled pixels: the picture's
        // inset, its width and a gap. Without one it starts at 8.
        return scaledPixels(picture ? 8 + 26 + 14 : 8, this);
    }
    // A right-hand picture ("Konfigurer epost", "Skriveroppsett") sits in the entry's layout.
    int captionRightMargin() const { return scaledPixels(layout() ? 4 + 40 + 6 : 4, this); }

    // The value choose receives when this button is clicked.
    int m_number;
    QString m_iconName;
    Style m_style;
    // Switched by buildLayout from ShowMenuIcons, except on picture-only buttons.
    bool m_pictureVisible = true;
};

namespace {

// number is both the value chosen and the key in m_entries; component becomes the object name;
// icon is the glyph name passed to glyphPixmap.
struct EntryDefinition
{
    int number;
    const char *component;
    const char *caption; // UTF-8
    const char *icon;
};

// The entries after the "E" block in the order of the panel; "D" and the close entry are
// placed by the layout itself.
const EntryDefinition letterEntries[] = {
        {10, "MemoPanel", "Notat", "view-pim-notes"},
        {6, "LinkPanel", "Tilknytninger", "insert-link"},
        {5, "SumPanel", "Summer", "gnumeric-autosum"},
        {11, "SendPanel", "Send", "mail-send"},
        {7, "PrintPAnel", "Utskrift", "document-print"},
        {71, "PreviewPanel", "Forhåndsvisning", "document-print-preview"},
        {12, "TerminalPanel", "Håndterminal", "smartphone"},
};

// Each entry is shown when buildLayout finds its number, written out, in the panel's code; they
// follow the letter entries in this order.
const EntryDefinition numberedEntries[] = {
        {101, "TFMpanel", "TverrFaglig Merkesystem", "tag"},
        {102, "PayInvoicePanel", "Registrer betaling av Faktura", "wallet-open"},
        {103, "RemainderPanel", "Purring", "appointment-reminder"},
        {104, "EHFpanel", "Elektronisk HandelsFaktura", "document-export"},
        {105, "SplittPanel", "Splitt vindu", "view-split-top-bottom"},
        {106, "ToolPanel", "Verktøylinje", "configure-toolbars"},
        {107, "SaldoPanel", "Saldoliste", "view-financial-list"},
        {108, "EntryPanel", "Posteringer", "view-financial-transfer-reconcile"},
        {109, "JobPanel", "Standardjobber", "view-task"},
        {110, "DocumentPanel", "Dokument", "document-open-folder"},
        {111, "PicturePanel", "Vis bilde", "view-preview"},
        {112, "ContactPanel", "Kontakter", "view-pim-contacts"},
        {113, "CashReportPanel", "Kassarapport", "view-financial-account-cash"},
        {114, "KeysPanel", "Tilgang", "object-locked"},
        {115, "NewMemoPanel", "Nytt notat", "note"},
        {116, "SavePanel", "Lagre til disk", "document-save"},
        {117, "ThumbWindowPanel", "Vis miniatyrbilde", "view-list-icons"},
        {118, "PlayPanel", "Lysbildefremvisning", "media-playback-start"},
        {119, "SaveAllPanel", "Lagre alle valgte til disk", "document-save-all"},
        {120, "UpdateAllPanel", "Oppdater fra disk", "document-revert"},
        {121, "LabelPAnel", "Utskrift av etikett", "label"},
        {122, "StorePanel", "Bytt lager", "package"},
        {124, "AddPOpanel", "Lag innkjøp", "amarok_cart_add"},
        {125, "GroupPanel", "Grupper", "group"},
        {126, "DeliverAllPanel", "Lever alt", "dialog-ok-apply"},
        {127, "DeliverAvailablePanel", "Lever tilgjengelige", "dialog-ok"},
        {128, "PackingListPanel", "Pakkseddel", "view-list-text"},
        {129, "CopyOrderPanel", "Kopier ordre", "edit-copy"},
        {130, "PackageLinesPanel", "Pakkelinjer", "view-list-tree"},
        {131, "TecnicalDataPanel", "Tekniske data", "documentinfo"},
        {132, "SystemPanel", "Systemer", "network-workgroup"},
        {133, "AccountPAnel", "Kontoplan", "view-financial-category"},
        {134, "OpenPanel", "Åpne fil", "document-open"},
        {135, "KeyBoardPanel", "Skjermtastatur", "input-keyboard"},
        {136, "PastePanel", "Lim inn", "edit-paste"},
        {137, "BackupPanel", "Sikkerhetskopiering", "backup"},
        {138, "DatabaseToolsPanel", "Databaseverktøy", "server-database"},
        {139, "SystemInforPanel", "Systeminformasjon", "help-about"},
        {140, "CompanyPAnel", "Velg firma ...", "go-home"},
        {141, "ResourcePanel", "Resurser", "view-resource-calendar"},
        {142, "ProjectPlanPanel", "Plan", "view-calendar-timeline"},
        {143, "StartUpPanel", "Oppstartsvalg", "system-run"},
        {144, "PasswordPanel", "Endre passord", "password-generate"},
        {145, "DesktopPanel", "Skrivebordsoppsett", "color-picker"},
        {146, "SerialPanel", "Sporing / serienummer", "view-barcode"},
        {147, "TimePAnel", "Tidsperiode", "view-calendar"},
        {148, "ItemsPanel", "Vareforbruk", "office-chart-pie"},
        {149, "QRpanel", "QR-kode", "view-barcode-qr"},
        {150, "Personpanel", "Bytt bruker", "system-switch-user"},
        {151, "FDVpanel", "FDV-dokument", "document-properties"},
        {152, "Drawingpanel", "Tegningsliste", "draw-freehand"},
};

// Sizes of the layout at 96 dots per inch.
constexpr int PanelWidth = 300;
// EntryWidth plus the 20 by which PanelWidth exceeds it gives the panel's width; BlockLeft and
// BlockWidth place the "E" and "S" blocks.
constexpr int EntryWidth = 280;
constexpr int BlockLeft = 13;
constexpr int BlockWidth = 274;
// Fixed heights that the two blocks take from the running y in buildLayout; they do not shrink
// with the rows.
constexpr int PostBlockHeight = 129;
constexpr int SearchBlockHeight = 153;
// Height kept free at the panel's foot for the bottom pictures and counted when fitting the panel
// to the screen.
constexpr int BottomStripHeight = 46;
// The least a row gives up to keep the panel on the screen: its caption stays readable.
constexpr int MinimumRowHeight = 30;
constexpr int RightStripWidth = 10;

// The right-hand strip: the mouse leaving the panel across it closes the panel.
class EdgeStrip : public QWidget
{
public:
    explicit EdgeStrip(TMenuPanelForm *form) : QWidget(form), m_form(form) { }

protected:
    // choose(0) ends a showing panel as rejected with MenuPanelChoice 0; buildLayout raises the
    // strip so it lies above the entries and receives the enter.
    void enterEvent(QEnterEvent *) override { m_form->choose(0); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window).darker(125));
    }

private:
    TMenuPanelForm *m_form;
};

// Called by BuildMenuPanel only after exec has returned, so the setup window opens once the panel
// is gone.
void showPrintSetup()
{
    OpenWindow(&WindowHooks::showPrintSetup);
}

// Sending and the address only: the mail servers belong to the status strip's opener.
void showMailSetup()
{
    OpenWindow(&WindowHooks::showMailSetup, false);
}

QString searchKeyOf(const QWidget *owner)
{
    // The settings key whose text fills the search field, picked by the owner's object name; any
    // other name, or no owner, gives "LastInputStr".
    const QString name = owner ? owner->objectName() : QString();
    if (name == QLatin1String("AssetListForm"))
        return QStringLiteral("LastAssetSearch");
    if (name == QLatin1String("ProjectListForm"))
        return QStringLiteral("ProjectSearchStr");
    if (name == QLatin1String("ParameterForm"))
        return QStringLiteral("LastSearchParameter");
    return QStringLiteral("LastInputStr");
}

} // namespace

// ---------------------------------------------------------------- the panel

TMenuPanelForm::TMenuPanelForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("MenuPanelForm"));
    setModal(true);
    QFont f = QApplication::font();
    // Every entry that is not given its own font inherits this pixel size.
    f.setPixelSize(scaledPixels(19, this));
    setFont(f);

    // The close entry, number 9; buildLayout sets its caption, font, size and place according to
    // CloseMenuEnabled.
    m_close = addEntry(9, QString(), QStringLiteral("window-close"), this);
    m_close->setObjectName(QStringLiteral("ClosePanel"));

    // "E": the four record buttons.
    m_postBlock = new QWidget(this);
    m_postBlock->setObjectName(QStringLiteral("PostPanel"));
    auto *grid = new QGridLayout(m_postBlock);
    grid->setContentsMargins(0, scaledPixels(4, this), 0, scaledPixels(4, this));
    grid->setSpacing(scaledPixels(6, this));
    QFont tileFont = f;
    tileFont.setPixelSize(scaledPixels(15, this));
    tileFont.setBold(true);
    const struct
    {
        int number;
        const char *text;
        const char *icon;
        int row, column;
    } postButtons[] = {{1, "NY", "document-new", 0, 0},
                       {2, "REDIGER", "document-edit", 0, 1},
                       {13, "OPPFRISK", "view-refresh", 1, 0},
                       {4, "SLETT", "edit-delete", 1, 1}};
    // The four tiles of the "E" block fill a 2 × 2 grid; "OPPFRISK" reports 13.
    for (const auto &b : postButtons) {
        auto *button = new MenuEntryButton(b.number, QString::fromLatin1(b.text),
                                           QString::fromLatin1(b.icon),
                                           MenuEntryButton::Style::Tile, m_postBlock);
        button->setFont(tileFont);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        connect(button, &QAbstractButton::clicked, this, [this, n = b.number] { choose(n); });
        // Registered by number so buildLayout and entry() can look the button up.
        m_entries.insert(b.number, button);
        grid->addWidget(button, b.row, b.column);
    }
    m_entries.value(13)->setToolTip(QStringLiteral("Oppfrisk tabell"));

    for (const EntryDefinition &e : letterEntries) {
        MenuEntryButton *b =
                addEntry(e.number, QString::fromUtf8(e.caption), QString::fromLatin1(e.icon), this);
        b->setObjectName(QString::fromLatin1(e.component));
    }
    for (const EntryDefinition &e : numberedEntries) {
        MenuEntryButton *b =
                addEntry(e.number, QString::fromUtf8(e.caption), QString::fromLatin1(e.icon), this);
        b->setObjectName(QString::fromLatin1(e.component));
    }
    // Kept apart because the document entry can be placed twice, under "D" and under "110".
    m_document = m_entries.value(110);

    // The right-hand pictures of "Send" and "Utskrift".
    auto rightPicture = [this](MenuEntryButton *owner, int number, const QString &hint,
                               const QString &icon) -> MenuEntryButton * {
        auto *picture = new MenuEntryButton(number, QString(), icon,
                                            MenuEntryButton::Style::Picture, owner);
        picture->setToolTip(hint);
        // The layout on the row button is what makes that row's captionRightMargin reserve 50
        // instead of 4 scaled pixels.
        auto *layout = new QHBoxLayout(owner);
        layout->setContentsMargins(0, 0, scaledPixels(4, this), 0);
        layout->addStretch(1);
        const int side = scaledPixels(40, this);
        picture->setFixedSize(side, side);
        layout->addWidget(picture);
        return picture;
    };
    // The mail picture reports 0 and is left out of m_entries. Its click sets m_mailSetupChosen
    // before choose(0) ends exec, and BuildMenuPanel then opens the mail setup although the choice
    // is 0.
    m_mailSetup = rightPicture(m_entries.value(11), 0, QStringLiteral("Konfigurer epost"),
                               QStringLiteral("configure"));
    m_mailSetup->setObjectName(QStringLiteral("MailSetupImage"));
    connect(m_mailSetup, &QAbstractButton::clicked, this, [this] {
        m_mailSetupChosen = true;
        choose(0);
    });
    MenuEntryButton *printSetup =
            rightPicture(m_entries.value(7), 79, QStringLiteral("Skriveroppsett"),
                         QStringLiteral("document-print-frame"));
    printSetup->setObjectName(QStringLiteral("PrintSetupImage"));
    connect(printSetup, &QAbstractButton::clicked, this, [this] { choose(79); });
    // Registered under 79 so entry(79) finds it; BuildMenuPanel turns 79 into the print setup and
    // returns 0.
    m_entries.insert(79, printSetup);

    // "S": the search field.
    m_searchBlock = new QWidget(this);
    m_searchBlock->setObjectName(QStringLiteral("SearchPanel"));
    auto *search = new QVBoxLayout(m_searchBlock);
    search->setContentsMargins(0, scaledPixels(4, this), 0, scaledPixels(4, this));
    search->setSpacing(scaledPixels(6, this));
    MenuEntryButton *searchEntry =
            addEntry(3, QStringLiteral("Søk etter:"), QStringLiteral("edit-find"), m_searchBlock);
    searchEntry->setObjectName(QStringLiteral("SearchLabel"));
    searchEntry->setFixedHeight(scaledPixels(40, this));
    search->addWidget(searchEntry);
    m_findEdit = new QLineEdit(m_searchBlock);
    m_findEdit->setObjectName(QStringLiteral("FindEdit"));
    m_findEdit->setMinimumHeight(scaledPixels(38, this));
    m_findEdit->setClearButtonEnabled(true);
    // The filter turns Return and Enter in the field into choice 3.
    m_findEdit->installEventFilter(this);
    search->addWidget(m_findEdit);
    auto *showAll =
            new MenuEntryButton(31, QStringLiteral("VIS ALLE"), QStringLiteral("view-list-details"),
                                MenuEntryButton::Style::Tile, m_searchBlock);
    showAll->setFont(tileFont);
    showAll->setFixedHeight(scaledPixels(46, this));
    connect(showAll, &QAbstractButton::clicked, this, [this] { choose(31); });
    m_entries.insert(31, showAll);
    search->addWidget(showAll);

    // The back panel, used when the close entry is not at the top.
    m_backPanel = new QWidget(this);
    m_backPanel->setObjectName(QStringLiteral("BackPanel"));
    auto *back = new QHBoxLayout(m_backPanel);
    back->setContentsMargins(0, 0, 0, 0);
    auto *backPicture = new MenuEntryButton(0, QString(), QStringLiteral("go-previous"),
                                            MenuEntryButton::Style::Picture, m_backPanel);
    backPicture->setObjectName(QStringLiteral("BackImage"));
    backPicture->setToolTip(QStringLiteral("Tilbake"));
    backPicture->setFixedSize(scaledPixels(44, this), scaledPixels(44, this));
    // Going back ends the panel with choice 0.
    connect(backPicture, &QAbstractButton::clicked, this, [this] { choose(0); });
    m_back = backPicture;
    back->addWidget(backPicture);
    m_captionLabel = new QLabel(m_backPanel);
    m_captionLabel->setObjectName(QStringLiteral("CaptionLabel"));
    QFont captionFont = f;
    captionFont.setPointSize(14);
    m_captionLabel->setFont(captionFont);
    back->addWidget(m_captionLabel, 1);

    // The bottom strip.
    m_bottomPanel = new QWidget(this);
    m_bottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    auto *bottom = new QHBoxLayout(m_bottomPanel);
    bottom->setContentsMargins(0, scaledPixels(3, this), 0, scaledPixels(3, this));
    bottom->setSpacing(scaledPixels(6, this));
    const struct
    {
        int number;
        const char *hint;
        const char *icon;
        const char *name;
    } bottomPictures[] = {{1001, "Vis i et vindu", "window-restore", "WindowImage"},
                          {1002, "Minimer programmet", "window-minimize", "MinimizeImage"},
                          {8, "Oppsett", "configure", "SetupImage"}};
    // 1001 and 1002 are handled by BuildMenuPanel itself; 8 goes back to the caller and is shown
    // only when the code holds "O".
    for (const auto &b : bottomPictures) {
        auto *picture = new MenuEntryButton(b.number, QString(), QString::fromLatin1(b.icon),
                                            MenuEntryButton::Style::Picture, m_bottomPanel);
        picture->setObjectName(QString::fromLatin1(b.name));
        picture->setToolTip(QString::fromUtf8(b.hint));
        picture->setFixedSize(scaledPixels(40, this), scaledPixels(40, this));
        connect(picture, &QAbstractButton::clicked, this, [this, n = b.number] { choose(n); });
        m_entries.insert(b.number, picture);
        bottom->addWidget(picture);
    }
    bottom->addStretch(1);

    // Created last, so it starts above the other children; buildLayout raises it again after
    // placing them.
    m_rightStrip = new EdgeStrip(this);
    m_rightStrip->setObjectName(QStringLiteral("Panel3"));
}

MenuEntryButton *TMenuPanelForm::addEntry(int number, const QString &caption, const QString &icon,
                                          QWidget *parent)
{
    // Every row entry goes through here: it reports its number on click and is registered in
    // m_entries under that number.
    auto *b = new MenuEntryButton(number, caption, icon, MenuEntryButton::Style::Row, parent);
    connect(b, &QAbstractButton::clicked, this, [this, number] { choose(number); });
    m_entries.insert(number, b);
    return b;
}

QAbstractButton *TMenuPanelForm::entry(int number) const
{
    // Null for a number that no button was registered under.
    return m_entries.value(number);
}

void TMenuPanelForm::choose(int number)
{
    // The number is recorded even while the panel is hidden. Only a showing panel is ended:
    // accepted for a nonzero number, rejected for 0.
    MenuPanelChoice = number;
    if (isVisible())
        done(number != 0 ? QDialog::Accepted : QDialog::Rejected);
}

void TMenuPanelForm::buildLayout(const QString &caption, const QString &code, QWidget *owner)
{
    // Positions are worked out in 96-dpi units in y and turned into pixels by px at each use.
    const double s = windowScale(this);
    auto px = [s](int v) { return qRound(v * s); };
    // The code with "C" in front is searched by substring, so "PP" also contains "P" and the
    // preview entry's token brings the print entry with it.
    const QString tokens = QLatin1Char('C') + code;
    auto has = [&tokens](const QString &token) { return tokens.contains(token); };
    const bool pictures = ShowMenuIcons;
    // Reset on each build, so a mail picture clicked in an earlier showing does not open the setup
    // again.
    m_mailSetupChosen = false;

    int y = 0;
    QFont closeFont = font();
    // With CloseMenuEnabled the close entry heads the panel with the caption as its text.
    // Otherwise the back panel and caption label take the top, and the close entry, reading "Lukk
    // vindu", comes after the numbered entries.
    if (CloseMenuEnabled) {
        m_backPanel->hide();
        m_close->setCaption(caption);
        closeFont.setPointSize(22);
    } else {
        m_backPanel->setGeometry(px(10), 0, px(EntryWidth), px(CaptionPanelHeight));
        m_backPanel->show();
        m_close->setCaption(QStringLiteral("Lukk vindu"));
        closeFont.setPointSize(14);
    }
    m_close->setFont(closeFont);
    m_captionLabel->setText(caption);
    paintPanel(this, DesktopColorMenuPanel);

    // Picture-only buttons keep their pictures: they would be left empty without them.
    for (MenuEntryButton *e : std::as_const(m_entries)) {
        if (e->style() != MenuEntryButton::Style::Picture)
            e->setPictureVisible(pictures);
    }
    m_close->setPictureVisible(pictures || CloseMenuEnabled);

    // Rows are 50 units high with pictures and 42 without; the fit below may lower this.
    const int standardRow = pictures ? 50 : 42;
    int rowHeight = standardRow;
    int rowsPlaced = 0;
    auto place = [&](QWidget *entry, const QString &token) {
        if (!has(token)) {
            entry->hide();
            return;
        }
        // Without pictures the rows are set in from 10 to 40 units.
        entry->setGeometry(px(pictures ? 10 : 40), px(y), px(EntryWidth), px(rowHeight));
        entry->show();
        y += rowHeight;
        ++rowsPlaced;
    };
    auto placeClose = [&] {
        const int height = CloseMenuEnabled ? CaptionPanelHeight : rowHeight;
        m_close->setGeometry(px(pictures ? 10 : 40), px(y), px(EntryWidth), px(height));
        m_close->show();
        y += height;
        // Only a close entry placed as an ordinary row counts among the rows that can shrink; at
        // the top it keeps CaptionPanelHeight.
        rowsPlaced += CloseMenuEnabled ? 0 : 1;
    };
    auto placeBlock = [&](QWidget *block, const QString &token, int height) {
        if (!has(token)) {
            block->hide();
            return;
        }
        block->setGeometry(px(BlockLeft), px(y), px(BlockWidth), px(height));
        block->show();
        y += height;
    };
    auto placeAll = [&] {
        // Each pass starts over, so placeAll can run again with a smaller rowHeight; without the
        // close entry at the top, rows start at 65, below the back panel.
        y = CloseMenuEnabled ? 0 : 65;
        rowsPlaced = 0;
        if (CloseMenuEnabled)
            placeClose();
        placeBlock(m_postBlock, QStringLiteral("E"), PostBlockHeight);
        place(m_entries.value(10), QStringLiteral("M"));
        // "D" reserves the document entry's place; "110" below places it again or hides it.
        place(m_document, QStringLiteral("D"));
        place(m_entries.value(6), QStringLiteral("L"));
        place(m_entries.value(5), QStringLiteral("Z"));
        place(m_entries.value(11), QStringLiteral("@"));
        place(m_entries.value(7), QStringLiteral("P"));
        place(m_entries.value(71), QStringLiteral("PP"));
        place(m_entries.value(12), QStringLiteral("T"));
        for (const EntryDefinition &e : numberedEntries)
            place(m_entries.value(e.number), QString::number(e.number));
        if (!CloseMenuEnabled)
            placeClose();
        placeBlock(m_searchBlock, QStringLiteral("S"), SearchBlockHeight);
    };
    placeAll();
    // A window with many commands (the project card) had a panel taller than the screen, its
    // bottom pictures off it: the rows give up height until the panel fits below its top.
    const QScreen *panelScreen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (panelScreen && rowsPlaced > 0) {
        const QRect area = panelScreen->availableGeometry();
        const int top = owner ? owner->mapToGlobal(QPoint(0, 0)).y() : area.top();
        // The room runs, in 96-dpi units, from the owner's top down to the available area's
        // bottom, or from the area's top when the owner starts above it.
        const int room = qFloor((area.bottom() + 1 - qMax(top, area.top())) / s);
        const int over = y + BottomStripHeight - room;
        if (over > 0) {
            // Each row gives up the overflow divided among the rows, rounded up, but stays at
            // least MinimumRowHeight. With 20 rows of 50 and an overflow of 130, each loses 7 and
            // becomes 43, 140 less in all. An overflow of 500 would ask for 25, which is held at
            // 30, and the panel stays taller than the room.
            rowHeight = qMax(MinimumRowHeight, standardRow - (over + rowsPlaced - 1) / rowsPlaced);
            placeAll();
        }
    }
    m_entries.value(8)->setVisible(has(QStringLiteral("O")));

    // The search field starts with the text stored under the owner's key.
    m_findEdit->setText(RegReadString(searchKeyOf(owner)));

    QPoint topLeft;
    int ownerHeight = 0;
    // The panel covers the owner from its top-left and is at least as tall as it; without an
    // owner, the primary screen's available area is used instead.
    if (owner) {
        topLeft = owner->mapToGlobal(QPoint(0, 0));
        ownerHeight = owner->height();
    } else if (QScreen *screen = QGuiApplication::primaryScreen()) {
        topLeft = screen->availableGeometry().topLeft();
        ownerHeight = screen->availableGeometry().height();
    }
    // The panel widens until the longest caption shown fits (within half the screen): a cut
    // caption reads as another command.
    int entryWidth = px(EntryWidth);
    QList<MenuEntryButton *> rows;
    // Only row entries on the form itself that are not hidden count. With px leaving values
    // unchanged, a row at x 40 whose caption needs 320 asks for 320 + 40 − 10 = 350.
    for (MenuEntryButton *e : std::as_const(m_entries)) {
        if (e->style() == MenuEntryButton::Style::Row && e->parentWidget() == this &&
            !e->isHidden()) {
            rows << e;
            // An entry set in further (no pictures) needs as much more.
            entryWidth = std::max(entryWidth, e->naturalWidth() + e->x() - px(10));
        }
    }
    // The width is capped at half the screen's available width but never below the standard entry
    // width; a screen 1920 pixels wide allows up to 960.
    if (const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        entryWidth = std::min(entryWidth,
                              std::max(px(EntryWidth), screen->availableGeometry().width() / 2));
    // Every shown row, the close entry included, takes the single width found.
    for (MenuEntryButton *e : std::as_const(rows))
        e->resize(entryWidth, e->height());

    y += BottomStripHeight;
    // The panel is at least the owner's height; a taller layout makes it taller than the owner.
    const int height = px(y) >= ownerHeight ? px(y) : ownerHeight;
    // 10 units lie left of the entries and 10 are left for the right strip.
    const int width = entryWidth + px(PanelWidth - EntryWidth);
    setFixedSize(width, height);
    move(topLeft);
    // Anchored to the panel's bottom, so a panel stretched to the owner's height keeps the strip
    // at its foot.
    m_bottomPanel->setGeometry(px(10), height - px(BottomStripHeight), entryWidth,
                               px(BottomStripHeight));
    m_rightStrip->setGeometry(width - px(RightStripWidth), 0, px(RightStripWidth), height);
    // Raised above everything placed before it so the mouse reaches the strip at the right edge.
    m_rightStrip->raise();
}

bool TMenuPanelForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_findEdit && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Only Shift, Ctrl and Alt count, so a keypad Enter, which carries the keypad
            // modifier, still searches.
            const Qt::KeyboardModifiers held =
                    key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
            if (held == Qt::NoModifier)
                choose(3);
            // Return and Enter are kept from the dialog even with a modifier held, so they never
            // reach its own key handling.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TMenuPanelForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // With the search block shown, the field takes focus with its text selected, so typing
    // replaces the remembered text; otherwise the close entry takes focus.
    if (m_searchBlock->isVisibleTo(this)) {
        m_findEdit->setFocus();
        m_findEdit->selectAll();
    } else {
        m_close->setFocus();
    }
}

// ---------------------------------------------------------------- the routine

int BuildMenuPanel(int Left, int Top, const QString &Caption, const QString &Code, QWidget *Owner)
{
    Q_UNUSED(Left);
    Q_UNUSED(Top);
    // The form has no parent; it is kept for every later call and freed when the application
    // quits.
    if (!MenuPanelForm) {
        MenuPanelForm = new TMenuPanelForm;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, MenuPanelForm, [] {
            delete MenuPanelForm;
            MenuPanelForm = nullptr;
        });
    }
    TMenuPanelForm *form = MenuPanelForm;
    MenuPanelChoice = 0;
    // A panel still showing from an earlier call is ended as rejected before it is rebuilt.
    if (form->isVisible())
        form->done(QDialog::Rejected);
    form->buildLayout(Caption, Code, Owner);
    // Reset after the build, so only a choice made during this exec is returned.
    MenuPanelChoice = 0;
    form->exec();

    // The mail setup follows a click on its picture, whatever number was chosen.
    if (form->mailSetupChosen())
        showMailSetup();
    switch (MenuPanelChoice) {
    case 3:
        // The typed search text is saved under "LastInputStr" after the panel has closed.
        RegWriteString(QStringLiteral("LastInputStr"), form->findEdit()->text());
        break;
    case 79:
        showPrintSetup();
        // Handled here, so the caller sees 0.
        MenuPanelChoice = 0;
        break;
    case 1001:
        if (Owner) {
            // The picture toggles the window as it stands: a framed one goes to full screen, a
            // frameless one into a frame.
            const bool framed = !(Owner->windowFlags() & Qt::FramelessWindowHint);
            QString mode = framed ? QStringLiteral("Win8") : QStringLiteral("Win7");
            RestoreWindowPlacement(Owner, Owner->objectName(), mode);
        }
        break;
    case 1002: {
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        // Every other visible top-level window is minimized; the panel, already closed by exec, is
        // skipped.
        for (QWidget *w : windows) {
            if (w->isVisible() && w != form)
                w->showMinimized();
        }
        break;
    }
    default:
        break;
    }
    // The caller acts on every choice not handled here; 0 means nothing was chosen.
    return MenuPanelChoice;
}
