/*
 * Builds the "Sist åpnet" dialog from LastRecordRows(): one clickable frame and label per record
 * kind, kept in m_rows and m_labels by kind. On each show FormShow recolours it, hides rows whose
 * id is 0, widens it to the longest visible text, sizes the height to the visible rows and aligns
 * it to the side window. A left-button release on a row frame reaches eventFilter, which accepts
 * the dialog; OpenLastRecord then locates the record and dispatches by kind to one of the openers
 * in the anonymous namespace. EnsureWindowForm creates the single instance lazily, routes text
 * updates into its labels and deletes it on quit.
 */
#include "shell/WindowUnit.h"

#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/ui/BvIcons.h"
#include "core/ui/WindowPlacement.h"
#include "documents/DocumentData.h"
#include "documents/ui/AssetData.h"
#include "documents/ui/DocumentList.h"
#include "platform/Prompt.h"
#include "projects/ui/CalendarRegData.h"
#include "registers/ui/CompanyList.h"
#include "registers/ui/ContactList.h"
#include "shell/OverUnit.h"
#include "trade/ui/InvoiceData.h"
#include "trade/ui/OfferData.h"
#include "trade/ui/OrderData.h"
#include "trade/ui/POData.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>

// Null until EnsureWindowForm runs, and reset to null on aboutToQuit so the text hook stops
// writing into it.
TWindowForm *WindowForm = nullptr;

namespace {

// The cards come with the registers, the trade documents, the time registrations, the
// equipment and the document archive; each connects its opener here.
// Located by id (the dataset opened first when closed), under a hiding filter too.
void openCompanyCard()
{
    ShowCompanyCardById(LastCompanyId);
}
void openContactCard()
{
    ShowContactCardById(LastContactId);
}
void openOrderCard()
{
    ShowOrderDataForm();
}
void openOfferCard()
{
    ShowOfferDataForm();
}
void openInvoiceCard()
{
    ShowInvoiceForm(false);
}
void openCalendarRegCard()
{
    // The calendar card opens only when DatabaseModule exists and the row with LastCalendarId is
    // found; otherwise nothing opens.
    if (DatabaseModule && LocateRegisterRow(DatabaseModule->CalendarTable, LastCalendarId))
        ShowCalendarRegData();
}
// ShowPOForm, not modal.
void openPOCard()
{
    ShowPOForm(false);
}
void openAssetCard()
{
    ShowAssetDataForm();
}
// As a double-click in the document list opens the current document.
void openCurrentDocument()
{
    InstallDocumentArchive();
    OpenCurrentDocument();
}

// Sizes in unscaled pixels; every use passes through scaledPixels.
constexpr int RowHeight = 45;
constexpr int HeaderHeight = 55;
constexpr int WindowUnitFormWidth = 320;

} // namespace

TWindowForm::TWindowForm(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("WindowForm"));
    setWindowTitle(QStringLiteral("Sist åpnet"));
    setFixedWidth(scaledPixels(WindowUnitFormWidth, this));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    HeaderPanel = new QFrame(this);
    HeaderPanel->setObjectName(QStringLiteral("HeaderPanel"));
    HeaderPanel->setFixedHeight(scaledPixels(HeaderHeight, this));
    auto *header = new QHBoxLayout(HeaderPanel);
    header->setContentsMargins(scaledPixels(6, this), 0, scaledPixels(6, this), 0);
    CloseImage = new QToolButton(HeaderPanel);
    CloseImage->setObjectName(QStringLiteral("CloseImage"));
    CloseImage->setAutoRaise(true);
    CloseImage->setToolTip(QStringLiteral("Lukk"));
    CloseImage->setCursor(Qt::PointingHandCursor);
    CloseImage->setFixedSize(scaledPixels(40, this), scaledPixels(40, this));
    HeaderLabel = new QLabel(QStringLiteral("Sist åpnet"), HeaderPanel);
    HeaderLabel->setObjectName(QStringLiteral("HeaderLabel"));
    HeaderLabel->setAlignment(Qt::AlignCenter);
    QFont big = HeaderLabel->font();
    big.setPixelSize(scaledPixels(29, this));
    HeaderLabel->setFont(big);
    header->addWidget(CloseImage);
    header->addWidget(HeaderLabel, 1);
    header->addSpacing(scaledPixels(40, this));
    layout->addWidget(HeaderPanel);
    // The back button rejects while a row click accepts, so the dialog's result tells the two
    // apart.
    connect(CloseImage, &QToolButton::clicked, this, &QDialog::reject);

    QFont rowFont = font();
    rowFont.setPixelSize(scaledPixels(17, this));
    // A row is made once for every kind; whether it is visible is decided on each show in
    // FormShow.
    for (const LastRecordRow &r : LastRecordRows()) {
        auto *panel = new QFrame(this);
        panel->setObjectName(r.panel);
        panel->setFixedHeight(scaledPixels(RowHeight, this));
        panel->setCursor(Qt::PointingHandCursor);
        // The dialog filters each row frame, and the label ignores the mouse, so a click on the
        // text still reaches the frame.
        panel->installEventFilter(this);
        auto *rowLayout = new QHBoxLayout(panel);
        rowLayout->setContentsMargins(scaledPixels(16, this), 0, scaledPixels(10, this), 0);
        auto *label = new QLabel(r.designText, panel);
        label->setObjectName(r.label);
        label->setFont(rowFont);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        rowLayout->addWidget(label);
        layout->addWidget(panel);
        // Both hashes are keyed by kind; eventFilter, row() and rowLabel() all look up through
        // them.
        m_rows.insert(r.kind, panel);
        m_labels.insert(r.kind, label);
    }
    layout->addStretch(1);
}

void TWindowForm::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TWindowForm::FormShow()
{
    // Colours and the back icon are read again at every show, so a change of desktop colours
    // appears the next time it opens.
    paintPanel(HeaderPanel, DesktopColorTopPanel);
    paintPanel(this, DesktopColorFrame);
    const int glyph = scaledPixels(28, this);
    CloseImage->setIconSize(QSize(glyph, glyph));
    CloseImage->setIcon(
            QIcon(glyphPixmap(QStringLiteral("go-previous"), glyph,
                              HeaderPanel->palette().color(QPalette::WindowText), this)));
    // The window is as wide as its longest row needs ("Timeregistrering" with its date and
    // time was cut at 320 px), up to nine tenths of the screen; only a longer text is cut.
    const int margins = scaledPixels(26, this);
    // Example at scale 1: starts at 320; a visible row text of 330 px gives 330 + 26 + 2 = 358; on
    // a 1920 px wide work area the cap is max(320, 1728), so 358 stands.
    int widest = scaledPixels(WindowUnitFormWidth, this);
    for (const LastRecordRow &r : LastRecordRows()) {
        if (*r.id != 0) {
            const QFontMetrics metrics = m_labels.value(r.kind)->fontMetrics();
            widest = qMax(widest, metrics.horizontalAdvance(LastRecordRowText(r)) + margins + 2);
        }
    }
    // Before it is shown it may have no screen, so the primary screen is used; with no screen at
    // all the cap is skipped.
    const QScreen *shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    if (shownOn)
        widest = qMin(widest,
                      qMax(scaledPixels(WindowUnitFormWidth, this),
                           shownOn->availableGeometry().width() * 9 / 10));
    setFixedWidth(widest);
    int visibleRows = 0;
    for (const LastRecordRow &r : LastRecordRows()) {
        const bool shown = *r.id != 0;
        m_rows.value(r.kind)->setVisible(shown);
        QLabel *label = m_labels.value(r.kind);
        const QString text = LastRecordRowText(r);
        // Texts wider than the row's room are cut with an ellipsis; the tooltip keeps the full
        // text. Hidden rows get their text too.
        const int room = width() - margins;
        label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, room));
        label->setToolTip(text);
        if (shown)
            ++visibleRows;
    }
    // At scale 1, three visible rows give 55 + 3 × 45 = 190 px.
    setFixedHeight(scaledPixels(HeaderHeight, this) + visibleRows * scaledPixels(RowHeight, this));
    if (OverForm && OverForm->isVisible()) {
        // The side window as a window of its own is aligned by its frame, caption bar and all.
        const QPoint overTopRight = OverForm->isWindow()
                ? OverForm->frameGeometry().topRight() + QPoint(1, 0)
                : OverForm->mapToGlobal(QPoint(OverForm->width(), 0));
        move(overTopRight.x() - frameGeometry().width(), overTopRight.y());
    } else {
        // Without a visible side window it is centred by the current placement.
        centreOnCurrentPlacement(this);
    }
}

bool TWindowForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release on a row frame counts; it is consumed by returning true, and all
    // other events and objects go to the base filter.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
            if (it.value() == watched) {
                rowClicked(it.key());
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TWindowForm::rowClicked(LastRecordKind kind)
{
    // The modal dialog is closed before the card is opened.
    accept();
    OpenLastRecord(kind);
}

TWindowForm *EnsureWindowForm()
{
    if (!WindowForm) {
        WindowForm = new TWindowForm;
        // Later text changes go straight into the label for their kind, while the form exists and
        // has that label; the next show elides the text again.
        SetLastRecordTextHook([](LastRecordKind kind, const QString &text) {
            if (WindowForm)
                if (QLabel *label = WindowForm->rowLabel(kind))
                    label->setText(text);
        });
        // The form is made without a parent, so it is deleted here at quit.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            delete WindowForm;
            WindowForm = nullptr;
        });
    }
    return WindowForm;
}

void OpenLastRecord(LastRecordKind kind)
{
    // Without the read right for that kind nothing is located or opened.
    if (!MayReadLastRecord(kind))
        return;
    // The record is made current before its card opens, since openers such as the order card show
    // the current row.
    LocateLastRecord(kind);
    switch (kind) {
    case LastRecordKind::Company:
        openCompanyCard();
        break;
    case LastRecordKind::Contact:
        openContactCard();
        break;
    case LastRecordKind::Order:
        openOrderCard();
        break;
    case LastRecordKind::Offer:
        openOfferCard();
        break;
    case LastRecordKind::Invoice:
        openInvoiceCard();
        break;
    case LastRecordKind::Calendar:
        openCalendarRegCard();
        break;
    case LastRecordKind::PO:
        openPOCard();
        break;
    case LastRecordKind::Asset:
        openAssetCard();
        break;
    // Documents and notes both open the current document rather than a card.
    case LastRecordKind::Document:
    case LastRecordKind::Memo:
        openCurrentDocument();
        break;
    }
}
