/*
 * Builds the status strip: a row of tool buttons opening tools, folders and setup windows, the
 * logged-on user's label, and a document-number field with its search button. refresh runs once at
 * construction and on every resize. It repaints the panel, shows the folder buttons according to
 * TrayFolderButtonsVisible, updates the user text and last document id, and redraws glyphs. Each
 * button keeps its icon name in the "bvIcon" property, and updateGlyphs records in "bvGlyphLook"
 * the colour, size and pixel ratio it was drawn for. The event filter turns a click on the user
 * label into a change of user, and Enter in the id field into a search. A search that finds its
 * document stores the text as "LastDocID", which refresh shows again.
 */
#include "documents/ui/TrayUnit.h"

#include "admin/ui/Calculator.h"
#include "admin/ui/FolderSetup.h"
#include "admin/ui/RightTriangle.h"
#include "admin/ui/Setup.h"
#include "admin/ui/TFM.h"
#include "admin/ui/TimerUnit.h"
#include "core/DesktopLook.h"
#include "core/MainUnit.h"
#include "core/ProgramLog.h"
#include "core/SendMail.h"
#include "core/SettingsStore.h"
#include "core/WebLinks.h"
#include "core/ui/BvIcons.h"
#include "core/ui/ShellLinks.h"
#include "core/ui/TextEditorWindow.h"
#include "core/ui/WindowPlacement.h"
#include "documents/DocumentData.h"
#include "documents/ui/DocumentList.h"
#include "platform/DatasetValues.h"
#include "platform/Prompt.h"
#include "printing/ui/QrPrint.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>

#include <limits>

namespace {

// These wrappers fix the arguments each tool is opened with; the connects call them from lambdas
// that capture nothing.
void showTFMForm()
{
    ShowTFMFormModal();
}

void sendEmptyMail()
{
    SendMail(QString(), QString(), QString(), QString());
}

void showQRprintForm()
{
    ShowEmptyQRprintForm();
}

void showWebReaderSetup()
{
    ShowWebReaderSetup();
}

void showMailSetup()
{
    ShowMailSetup(true);
}

void showFolderSetup()
{
    ShowFolderSetup(false);
}

// Gives whether the document was found.
bool openDocumentById(int id)
{
    // The document archive is installed before the lookup.
    InstallDocumentArchive();
    return OpenDocumentById(id);
}

// The opacity Image1Click gives the active window in see-through mode.
constexpr double SeeThroughOpacity = 0.75;

} // namespace

TTrayFrame::TTrayFrame(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("TrayFrame"));
    // The strip's height is DesignHeight scaled for the screen.
    setFixedHeight(scaledPixels(DesignHeight, this));

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    StatusPanel = new QFrame(this);
    StatusPanel->setObjectName(QStringLiteral("StatusPanel"));
    outer->addWidget(StatusPanel);

    auto *layout = new QHBoxLayout(StatusPanel);
    layout->setContentsMargins(scaledPixels(4, this), 0, scaledPixels(6, this), 0);
    layout->setSpacing(scaledPixels(2, this));

    SetupButton = addButton(QStringLiteral("SetupButton"), QStringLiteral("configure"),
                            QStringLiteral("Oppsett"));
    Image1 = addButton(QStringLiteral("Image1"), QStringLiteral("view-visible"),
                       QStringLiteral("Gjennomsiktig vindu"));
    TimerButton = addButton(QStringLiteral("TimerButton"), QStringLiteral("clock"),
                            QStringLiteral("Klokke"));
    CalculatorButton =
            addButton(QStringLiteral("CalculatorButton"), QStringLiteral("insert-math-expression"),
                      QStringLiteral("Kalkulator"));
    FilesButton = addButton(QStringLiteral("FilesButton"), QStringLiteral("folder-documents"),
                            QStringLiteral("Dokumentmappen"));
    PDFbutton = addButton(QStringLiteral("PDFbutton"), QStringLiteral("application-pdf"),
                          QStringLiteral("PDF-mappen"));
    TempButton = addButton(QStringLiteral("TempButton"), QStringLiteral("folder-temp"),
                           QStringLiteral("Midlertidige filer"));
    TFMButton = addButton(QStringLiteral("TFMButton"), QStringLiteral("tag"),
                          QStringLiteral("TverrFaglig Merkesystem"));
    Image3 = addButton(QStringLiteral("Image3"), QStringLiteral("draw-triangle3"),
                       QStringLiteral("Pytagoras"));
    WebButton = addButton(QStringLiteral("WebButton"), QStringLiteral("globe"),
                          QStringLiteral("Nettleser"));
    SendButton = addButton(QStringLiteral("SendButton"), QStringLiteral("mail-message-new"),
                           QStringLiteral("Ny e-post"));
    EditButton = addButton(QStringLiteral("EditButton"), QStringLiteral("document-edit"),
                           QStringLiteral("Tekstbehandler"));
    qrbutton = addButton(QStringLiteral("qrbutton"), QStringLiteral("view-barcode-qr"),
                         QStringLiteral("QR-kode"));
    // m_buttons holds the buttons in creation order, so that is their order in the strip.
    for (QToolButton *b : std::as_const(m_buttons))
        layout->addWidget(b);

    layout->addSpacing(scaledPixels(10, this));
    CompanyLabel = new QLabel(StatusPanel);
    CompanyLabel->setObjectName(QStringLiteral("CompanyLabel"));
    CompanyLabel->setCursor(Qt::PointingHandCursor);
    CompanyLabel->setToolTip(QStringLiteral("Bytt bruker"));
    // The label gets its click through eventFilter.
    CompanyLabel->installEventFilter(this);
    layout->addWidget(CompanyLabel, 1);

    IdLabel = new QLabel(QStringLiteral("ID: "), StatusPanel);
    IdLabel->setObjectName(QStringLiteral("IdLabel"));
    layout->addWidget(IdLabel);
    DocID = new QLineEdit(StatusPanel);
    DocID->setObjectName(QStringLiteral("DocID"));
    DocID->setFixedWidth(scaledPixels(80, this));
    DocID->setToolTip(QStringLiteral("Finn dokument med ID"));
    // The filter catches Enter and focus on the id field.
    DocID->installEventFilter(this);
    layout->addWidget(DocID);
    FindDocButton = addButton(QStringLiteral("FindDocButton"), QStringLiteral("edit-find"),
                              QStringLiteral("Finn dokument"));
    layout->addWidget(FindDocButton);

    // Label, caption and id field share one scaled 14-pixel font.
    QFont small = font();
    small.setPixelSize(scaledPixels(14, this));
    CompanyLabel->setFont(small);
    IdLabel->setFont(small);
    DocID->setFont(small);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(QStringLiteral("Oppsett Nettleser"), this, [] { showWebReaderSetup(); });
    PopupMenu1->addAction(QStringLiteral("Oppsett Epost"), this, [] { showMailSetup(); });
    PopupMenu1->addAction(QStringLiteral("Oppsett Mapper"), this, [] { showFolderSetup(); });

    connect(SetupButton, &QToolButton::clicked, this, &TTrayFrame::SetupButtonClick);
    connect(Image1, &QToolButton::clicked, this, &TTrayFrame::Image1Click);
    connect(TimerButton, &QToolButton::clicked, this, [] { ShowTimerForm(); });
    connect(CalculatorButton, &QToolButton::clicked, this, [] { ShowCalculator(); });
    connect(FilesButton, &QToolButton::clicked, this, &TTrayFrame::FilesButtonClick);
    connect(PDFbutton, &QToolButton::clicked, this, &TTrayFrame::PDFbuttonClick);
    connect(TempButton, &QToolButton::clicked, this, &TTrayFrame::TempButtonClick);
    connect(TFMButton, &QToolButton::clicked, this, [] { showTFMForm(); });
    connect(Image3, &QToolButton::clicked, this, [] { ShowPytagorasForm(); });
    connect(WebButton, &QToolButton::clicked, this, &TTrayFrame::WebButtonClick);
    connect(SendButton, &QToolButton::clicked, this, [] { sendEmptyMail(); });
    connect(EditButton, &QToolButton::clicked, this, &TTrayFrame::EditButtonClick);
    connect(qrbutton, &QToolButton::clicked, this, [] { showQRprintForm(); });
    connect(FindDocButton, &QToolButton::clicked, this, &TTrayFrame::FindDocButtonClick);

    // The strip is filled before it is first shown, not only on a resize.
    refresh();
}

QToolButton *TTrayFrame::addButton(const QString &name, const QString &icon, const QString &tip)
{
    auto *b = new QToolButton(StatusPanel);
    b->setObjectName(name);
    b->setProperty("bvIcon", icon);
    b->setAutoRaise(true);
    b->setToolTip(tip);
    // Clicking a button does not take keyboard focus, so the id field keeps it while the user is
    // typing.
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    const int side = scaledPixels(28, this);
    b->setFixedSize(side, side);
    // FindDocButton stays out of m_buttons so the constructor's loop does not place it among the
    // tool buttons; updateGlyphs appends it by hand.
    if (name != QLatin1String("FindDocButton"))
        m_buttons.append(b);
    return b;
}

void TTrayFrame::updateGlyphs()
{
    const QColor ink = StatusPanel->palette().color(QPalette::WindowText);
    const int size = scaledPixels(18, this);
    // Every resize refreshes the strip; a button keeps the picture it has in this colour and
    // size, and a hidden one gets its picture when a refresh shows it.
    const QString look = QString::number(ink.rgba(), 16) + QLatin1Char('/') +
            QString::number(size) + QLatin1Char('/') + QString::number(devicePixelRatioF());
    QList<QToolButton *> all = m_buttons;
    all.append(FindDocButton);
    for (QToolButton *b : std::as_const(all)) {
        if (b->isHidden() || b->property("bvGlyphLook").toString() == look)
            continue;
        b->setIconSize(QSize(size, size));
        b->setIcon(QIcon(glyphPixmap(b->property("bvIcon").toString(), size, ink, this)));
        b->setProperty("bvGlyphLook", look);
    }
}

void TTrayFrame::refresh()
{
    paintPanel(StatusPanel, DesktopColorTopPanel);
    const bool folders = TrayFolderButtonsVisible();
    FilesButton->setVisible(folders);
    PDFbutton->setVisible(folders);
    TempButton->setVisible(folders);
    CompanyLabel->setText(TrayUserText());
    // The field is not overwritten while the user is typing in it.
    if (!DocID->hasFocus())
        DocID->setText(RegReadString(QStringLiteral("LastDocID")));
    updateGlyphs();
}

void TTrayFrame::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    refresh();
}

void TTrayFrame::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    // StatusPanel is null until the constructor creates it, so an early palette change skips the
    // redraw.
    if (event->type() == QEvent::PaletteChange && StatusPanel)
        updateGlyphs();
}

bool TTrayFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == CompanyLabel && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        CompanyLabelClick();
        // Consuming the release keeps the label from handling it too.
        return true;
    }
    if (watched == DocID) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                FindDocButtonClick();
                // The key is consumed, so the line edit does not handle Enter as well.
                return true;
            }
        } else if (event->type() == QEvent::FocusIn) {
            // Selecting is deferred to the event loop so it runs after the line edit's own focus
            // and click handling, which would otherwise drop the selection.
            QTimer::singleShot(0, DocID, &QLineEdit::selectAll);
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TTrayFrame::SetupButtonClick()
{
    // The menu opens just below the button.
    PopupMenu1->popup(SetupButton->mapToGlobal(QPoint(0, SetupButton->height())));
}

void TTrayFrame::Image1Click()
{
    QWidget *active = QApplication::activeWindow();
    if (!active)
        return;
    const QString name = active->objectName();
    // Only the main window and the document list toggle; any other active window is left alone.
    if (name != QLatin1String("MainForm6") && name != QLatin1String("DocumentListForm"))
        return;
    // An opaque window becomes 0.75 opaque; any opacity below 1 goes back to 1.
    active->setWindowOpacity(active->windowOpacity() < 1.0 ? 1.0 : SeeThroughOpacity);
}

void TTrayFrame::FilesButtonClick()
{
    OpenLoggedFolder(pluventopath(QStringLiteral("data/docs")));
}

void TTrayFrame::PDFbuttonClick()
{
    OpenLoggedFolder(RegReadString(QStringLiteral("PDF-mappe")));
}

void TTrayFrame::TempButtonClick()
{
    OpenLoggedFolder(pluventopath(QStringLiteral("tmp")));
}

void TTrayFrame::WebButtonClick()
{
    ShowWebReader(false);
}

void TTrayFrame::EditButtonClick()
{
    EditTextFile(EditorFileName);
}

void TTrayFrame::CompanyLabelClick()
{
    ShowSelectUser();
}

void TTrayFrame::FindDocButtonClick()
{
    const QString text = DocID->text().trimmed();
    // An empty field only brings up a hint.
    if (text.isEmpty()) {
        Prompt::message(QStringLiteral("Skriv inn ID-en til dokumentet du vil åpne."), QString(),
                        MessageKind::Information);
        return;
    }
    qint64 id = 0;
    try {
        id = DatasetValues::toLargeInt(text, FieldType::String, QString());
    } catch (const ConvertError &e) {
        // Text that is not a number is refused with the conversion's own message.
        Prompt::refuse(e.message());
        return;
    }
    // A number that converts but does not fit an int is refused; 99999999999 passes the conversion
    // but lies above 2147483647.
    if (id < std::numeric_limits<int>::min() || id > std::numeric_limits<int>::max()) {
        Prompt::refuse(QStringLiteral("'%1' er ikke en gyldig heltallsverdi.").arg(text));
        return;
    }
    // Id 0 opens nothing, and "LastDocID" is written only when the document was found.
    if (id != 0 && openDocumentById(static_cast<int>(id)))
        RegWriteString(QStringLiteral("LastDocID"), text);
}
