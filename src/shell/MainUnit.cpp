#include "shell/MainUnit.h"

#include "admin/UserList.h"
#include "admin/ui/BusinessSetup.h"
#include "admin/ui/DesktopSetup.h"
#include "admin/ui/SetupAdvanced.h"
#include "admin/ui/StartupSetup.h"
#include "admin/ui/SystemInfo.h"
#include "admin/ui/UserList.h"
#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/HttpDownload.h"
#include "core/LogonState.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "core/WebLinks.h"
#include "core/WindowUnit.h"
#include "core/ui/BvIcons.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/WindowPlacement.h"
#include "core/ui/WindowShowRules.h"
#include "documents/ui/AssetList.h"
#include "documents/ui/BannerList.h"
#include "documents/ui/CertificateList.h"
#include "documents/ui/DeviationList.h"
#include "documents/ui/DocumentList.h"
#include "documents/ui/NewsList.h"
#include "documents/ui/TrayUnit.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"
#include "projects/ui/CalendarList.h"
#include "projects/ui/CalendarRegList.h"
#include "projects/ui/CalendarTodoList.h"
#include "projects/ui/ItemsProject.h"
#include "projects/ui/JobList.h"
#include "projects/ui/KmList.h"
#include "projects/ui/ProjectList.h"
#include "registers/ui/CompanyList.h"
#include "registers/ui/ContactList.h"
#include "registers/ui/ProductGroup.h"
#include "registers/ui/ProductList.h"
#include "registers/ui/ProductStore.h"
#include "shell/OverUnit.h"
#include "trade/ui/AccountList.h"
#include "trade/ui/EntriesList.h"
#include "trade/ui/InvoiceList.h"
#include "trade/ui/ItemsList.h"
#include "trade/ui/OfferList.h"
#include "trade/ui/OrderList.h"
#include "trade/ui/POList.h"
#include "trade/ui/ShopCashier.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <QToolButton>
#include <exception>

namespace {

const QString MainUnitPlacementName = QStringLiteral("MainForm6");

// The windows these open come with the registers, the trade documents, projects and time,
// the document archive and the administration; each connects its opener here.
// The list, then the filter of its box ("Utsendt" when it is new).
void showOfferList()
{
    ShowOfferListFromMain();
}
void showCompanyList()
{
    ShowCompanyList();
}
void showContactList()
{
    ShowContactList();
}
void showNewsList()
{
    ShowNewsList();
}
void showBannerList()
{
    ShowBannerList();
}
// The list, then the filter of its box (the open orders when it is new).
void showOrderList()
{
    ShowOrderListFromMain();
}
void showProjectList()
{
    ShowProjectListFromMain();
}
void showItemsProjectForm()
{
    ShowItemsProjectForm();
}
// A click also sets the period "Denne uken" (ApplyPeriod 2) before the list shows.
void showCalendarRegList(bool byClick)
{
    ShowCalendarRegList(byClick);
}
void showKmList()
{
    ShowKmList();
}
// The list, then the filter of its box ("Ikke mottatt" when it is new).
void showPOList()
{
    ShowPOListFromMain();
}
void showProductList()
{
    ShowProductList();
}
void showProductStore()
{
    ShowProductStore();
}
void showProductGroupList()
{
    ShowProductGroupList();
}
// Empties the filters of the purchase, order, offer, invoice and company tables first.
void showItemsList()
{
    ShowItemsListFromMain();
}
void showInvoiceList()
{
    ShowInvoiceList(false, false);
}
void showShopCashier()
{
    ShowShopCashier();
}
void showAccountList()
{
    ShowAccountList(false);
}
void showEntriesList()
{
    ShowEntriesListFromMain();
}
void showAssetList()
{
    ShowAssetListFromMain();
}
void showJobList()
{
    ShowJobListFromMain();
}
void showCertificateList()
{
    ShowCertificateList();
}
// Modal; afterwards the user table's filter becomes "activ=1".
void showUserList()
{
    ShowUserList(true);
    if (DatabaseModule) {
        AnnounceViewChange(DatabaseModule->UserTable);
        DatabaseModule->UserTable->setFilterSql(UserActiveFilter());
    }
}
// Open deviations and open unwanted events alike, whatever the list's filter box reads.
void showDeviationList()
{
    ShowDeviationListFiltered(QStringLiteral("status<5"));
}
// No filter, caption "Dokument", with the list's own filter combo.
void showDocumentList()
{
    InstallDocumentArchive();
    ShowDocumentListFromMain();
}
void showToDoList()
{
    ShowToDoList();
}
void showCalendarList()
{
    ShowCalendarList();
}

// The main menu's windows come with the administration and the downloads.
void showCompanySettings()
{
    ShowCompanySettings();
}
// Brings the download folder's "morvik32.exe" up to date, starts the installed copy and ends
// the program. That is a Windows program: where it is not installed, the program's own full
// backup is offered instead of a message that only says it is missing.
void runBackupProgram()
{
    const QString program = QStringLiteral("morvik32.exe");
    if (!Shell::findMakerProgram(program).isEmpty()) {
        RunDownloaded(program);
        return;
    }
    if (Prompt::askYesNo(
                QStringLiteral("Sikkerhetskopieringsprogrammet %1 finnes ikke på denne maskinen. "
                               "Vil du ta en hel sikkerhetskopi av databasen og brukerne med "
                               "programmets egen sikkerhetskopiering («Databaseverktøy» → "
                               "«Backup av alle hele databasen og brukere»)?")
                        .arg(program)))
        RunFullBackupCommand();
}
void showSetupAdvForm()
{
    ShowSetupAdvForm();
}
// Shown modally with its program label "Brevandolin 6.79".
void showSystemInfo()
{
    ShowSystemInfo(true);
}
void showOppstartForm()
{
    ShowOppstartForm(true);
}
void showDesktopSetup()
{
    ShowDesktopSetup();
}

// A settings file that cannot be written stops the switch to the per-user file, and the
// error is shown; the main window's own work goes on without what it would have read or
// written there, so that it still shows the panels the rights allow, and still closes.
void reportSettingsFailure(const std::exception &e)
{
    const QString text = QString::fromUtf8(e.what());
    LogLine(QStringLiteral("FEIL: ") + text);
    Prompt::error(text);
}

// The first text measured in the program makes Qt read the machine's whole font set-up, which
// takes milliseconds. The main window measures no text before its first show, so that reading
// runs on a thread of its own beside the log-on, which mostly waits for the server; the first
// window made starts it, and waits for it when it goes.
QThread *startFontSetUp()
{
    static bool started = false;
    if (started)
        return nullptr;
    started = true;
    QThread *thread = QThread::create([] { QFontDatabase::families(); });
    thread->start();
    return thread;
}

QWidget *spacer(const QString &name, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(name);
    return w;
}

} // namespace

// ---------------------------------------------------------------- ModulePanel

ModulePanel::ModulePanel(const MainModuleInfo &info, QWidget *parent)
    : QFrame(parent), m_module(info.module), m_icon(info.icon)
{
    setObjectName(info.component);
    setFixedSize(scaledPixels(150, this), scaledPixels(90, this));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setToolTip(info.caption);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(scaledPixels(6, this), scaledPixels(6, this), scaledPixels(6, this),
                               scaledPixels(8, this));
    layout->setSpacing(0);
    m_picture = new QLabel(this);
    m_picture->setObjectName(info.component + QStringLiteral("Image"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setFixedHeight(scaledPixels(55, this) - scaledPixels(6, this));
    m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_caption = new QLabel(info.caption, this);
    m_caption->setObjectName(info.component + QStringLiteral("Label"));
    m_caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_picture);
    layout->addWidget(m_caption, 1);
    // Most panels stay hidden by the user's rights: each takes its look when it is first shown.
}

void ModulePanel::paintLook()
{
    m_lookPending = true;
    if (isVisible())
        applyLook();
}

void ModulePanel::showEvent(QShowEvent *event)
{
    if (m_lookPending)
        applyLook();
    QFrame::showEvent(event);
}

void ModulePanel::applyLook()
{
    m_lookPending = false;
    const QColor tile = colorFromNumber(DesktopColorTopPanel);
    const QColor ink = contrastingTextColor(tile);
    QPalette pal = m_caption->palette();
    pal.setColor(QPalette::WindowText, ink);
    m_caption->setPalette(pal);
    const int size = scaledPixels(40, this);
    m_picture->setPixmap(glyphPixmap(m_icon, size, ink, this));
    m_caption->setFont(fittedCaptionFont());
    update();
}

QFont ModulePanel::fittedCaptionFont()
{
    if (m_fittedWidth == width() && m_fittedFor == font() &&
        m_fittedFor.resolveMask() == font().resolveMask())
        return m_fittedFont;
    m_fittedFor = font();
    m_fittedWidth = width();
    // A long caption ("Varetransaksjoner") takes a smaller type rather than being cut: the
    // largest size from the window's down to 11 px that fits, else 11 px.
    QFont f = font();
    const int room =
            width() - layout()->contentsMargins().left() - layout()->contentsMargins().right();
    const int largest = f.pixelSize() > 0 ? f.pixelSize() : scaledPixels(16, this);
    const int smallest = scaledPixels(11, this);
    const QString text = m_caption->text();
    auto widthAt = [&f, &text](int pixels) {
        f.setPixelSize(pixels);
        return QFontMetrics(f).horizontalAdvance(text);
    };
    int pixels = largest;
    const int full = widthAt(largest);
    if (full > room && largest > smallest) {
        // The width grows with the size: start from the size it scales to and step to the
        // largest one that fits, measuring a size or two instead of every one in between.
        pixels = std::clamp(largest * room / std::max(full, 1), smallest, largest - 1);
        if (widthAt(pixels) <= room) {
            while (pixels + 1 < largest && widthAt(pixels + 1) <= room)
                ++pixels;
        } else {
            while (pixels > smallest && widthAt(pixels - 1) > room)
                --pixels;
            if (pixels > smallest)
                --pixels;
        }
    }
    f.setPixelSize(pixels);
    m_fittedFont = f;
    return f;
}

void ModulePanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor tile = colorFromNumber(DesktopColorTopPanel);
    if (m_pressed)
        tile = tile.darker(120);
    else if (m_hover)
        tile = tile.lighter(115);
    const qreal inset = scaledPixels(3, this);
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), inset, inset);
}

void ModulePanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
    }
    QFrame::mousePressEvent(event);
}

void ModulePanel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    update();
    if (event->button() == Qt::LeftButton && wasPressed && rect().contains(event->pos())) {
        Q_EMIT clicked();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void ModulePanel::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    update();
    QFrame::enterEvent(event);
}

void ModulePanel::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QFrame::leaveEvent(event);
}

// ---------------------------------------------------------------- PanelSplitter

PanelSplitter::PanelSplitter(Qt::Orientation orientation, QWidget *panel, QWidget *parent)
    : QWidget(parent), m_orientation(orientation), m_panel(panel)
{
    const int thickness = scaledPixels(5, this);
    if (orientation == Qt::Horizontal) {
        setFixedHeight(thickness);
        setCursor(Qt::SizeVerCursor);
    } else {
        setFixedWidth(thickness);
        setCursor(Qt::SizeHorCursor);
    }
}

void PanelSplitter::setBevelled(bool bevelled)
{
    m_bevelled = bevelled;
    update();
}

void PanelSplitter::paintEvent(QPaintEvent *)
{
    if (!m_bevelled)
        return;
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::Light));
    if (m_orientation == Qt::Horizontal)
        p.drawLine(r.topLeft(), r.topRight());
    else
        p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(palette().color(QPalette::Dark));
    if (m_orientation == Qt::Horizontal)
        p.drawLine(r.bottomLeft(), r.bottomRight());
    else
        p.drawLine(r.topRight(), r.bottomRight());
}

void PanelSplitter::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_start = event->globalPosition().toPoint();
    m_startSize = m_orientation == Qt::Horizontal ? m_panel->height() : m_panel->width();
}

void PanelSplitter::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    const QPoint delta = event->globalPosition().toPoint() - m_start;
    QWidget *host = parentWidget();
    if (m_orientation == Qt::Horizontal) {
        const int limit = host ? host->height() - scaledPixels(120, this) : m_startSize;
        m_panel->setFixedHeight(std::clamp(m_startSize - delta.y(), 1, std::max(1, limit)));
    } else {
        const int limit = host ? host->width() - scaledPixels(200, this) : m_startSize;
        m_panel->setFixedWidth(std::clamp(m_startSize - delta.x(), 1, std::max(1, limit)));
    }
}

void PanelSplitter::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    Q_EMIT moved();
}

// ---------------------------------------------------------------- TMainForm6

TMainForm6::TMainForm6(QWidget *parent) : BvMainWindow(parent)
{
    setObjectName(MainUnitPlacementName);
    KeepOutOfModalOwners(this);
    setWindowTitle(QStringLiteral("Brevandolin 6"));
    QFont f = font();
    f.setWeight(QFont::Light);
    f.setPixelSize(scaledPixels(16, this));
    setFont(f);
    // The start and exit programs come from the settings as they stand now, before the
    // log-on may switch to another settings file.
    CaptureStartExitPrograms();
    InstallProgramUpdateHooks();

    m_fontSetUp = startFontSetUp();

    auto *layout = new QVBoxLayout(this);
    m_layout = layout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The placement gives the window its size; the centring spacers follow it on every
    // resize and must not hold the window at the size it had.
    layout->setSizeConstraint(QLayout::SetNoConstraint);

    TopPanel = new CaptionPanel(this);
    TopPanel->setObjectName(QStringLiteral("TopPanel"));
    TopPanel->installEventFilter(this);
    MainFormMenuButton = TopPanel->menuButton();
    MainFormMenuButton->setObjectName(QStringLiteral("MainFormMenuButton"));
    MainFormMenuButton->setFixedWidth(scaledPixels(75, this));
    FirmaLabel = TopPanel->captionLabel();
    FirmaLabel->setObjectName(QStringLiteral("FirmaLabel"));
    QFont firm = FirmaLabel->font();
    firm.setWeight(QFont::Normal);
    firm.setPixelSize(scaledPixels(29, this));
    FirmaLabel->setFont(firm);
    FirmaLabel->setCursor(Qt::PointingHandCursor);
    FirmaLabel->setToolTip(QStringLiteral("Systeminformasjon"));
    FirmaLabel->installEventFilter(this);
    connect(TopPanel, &CaptionPanel::menuRequested, this, &TMainForm6::MainFormMenuButtonClick);
    layout->addWidget(TopPanel);

    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    auto *host = new QWidget(this);
    host->setObjectName(QStringLiteral("ColumnsHost"));
    buildColumns(host);
    middle->addWidget(host, 1);
    RightPanel = new QWidget(this);
    RightPanel->setObjectName(QStringLiteral("RightPanel"));
    m_rightDockLayout = new QVBoxLayout(RightPanel);
    m_rightDockLayout->setContentsMargins(0, 0, 0, 0);
    m_rightDockLayout->setSpacing(0);
    m_rightDockLayout->addStretch(1);
    Splitter3 = new PanelSplitter(Qt::Vertical, RightPanel, this);
    Splitter3->setObjectName(QStringLiteral("Splitter3"));
    middle->addWidget(Splitter3);
    middle->addWidget(RightPanel);
    layout->addLayout(middle, 1);

    DockPanel = new QWidget(this);
    DockPanel->setObjectName(QStringLiteral("DockPanel"));
    m_bottomDockLayout = new QHBoxLayout(DockPanel);
    m_bottomDockLayout->setContentsMargins(0, 0, 0, 0);
    m_bottomDockLayout->setSpacing(0);
    Splitter1 = new PanelSplitter(Qt::Horizontal, DockPanel, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    layout->addWidget(Splitter1);
    layout->addWidget(DockPanel);
    connect(Splitter1, &PanelSplitter::moved, this, &TMainForm6::Splitter1Moved);
    connect(Splitter3, &PanelSplitter::moved, this, &TMainForm6::Splitter3Moved);

    setDockSizes(1, 1);
    updateSplitters();
    resize(scaledPixels(1280, this), scaledPixels(800, this));
}

TMainForm6::~TMainForm6()
{
    if (m_fontSetUp) {
        m_fontSetUp->wait();
        delete m_fontSetUp;
    }
    RunExitProgram();
    if (MainForm6 == this)
        MainForm6 = nullptr;
}

void TMainForm6::buildColumns(QWidget *host)
{
    auto *outer = new QVBoxLayout(host);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    UpperPanel = spacer(QStringLiteral("UpperPanel"), host);
    UpperPanel->setFixedHeight(1);
    outer->addWidget(UpperPanel);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    LeftPanel = spacer(QStringLiteral("LeftPanel"), host);
    LeftPanel->setFixedWidth(1);
    row->addWidget(LeftPanel, 0, Qt::AlignTop);

    const MainColumn columns[] = {MainColumn::Sale,  MainColumn::OrderWork, MainColumn::ProductFlow,
                                  MainColumn::Money, MainColumn::Work,      MainColumn::DocAndDo};
    for (MainColumn c : columns) {
        QWidget *column = spacer(MainColumnName(c), host);
        column->setFixedWidth(scaledPixels(170, this));
        auto *v = new QVBoxLayout(column);
        v->setContentsMargins(scaledPixels(10, this), scaledPixels(20, this),
                              scaledPixels(10, this), scaledPixels(10, this));
        v->setSpacing(0);
        // The module panels come when the rights first show them (or something asks for one).
        v->addStretch(1);
        column->hide();
        m_columns.insert(c, column);
        row->addWidget(column, 0, Qt::AlignTop);
    }
    row->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
}

ModulePanel *TMainForm6::modulePanel(MainModule module)
{
    if (ModulePanel *made = m_modules.value(module))
        return made;
    const MainModuleInfo &info = MainModuleInfoOf(module);
    QWidget *column = m_columns.value(info.column);
    // In its place in the column: after the panels above it that are made already.
    int place = 0;
    for (const MainModuleInfo &other : MainModules()) {
        if (other.module == module)
            break;
        if (other.column == info.column && m_modules.contains(other.module))
            ++place;
    }
    auto *panel = new ModulePanel(info, column);
    // Hidden until the show work has asked the rights.
    panel->hide();
    static_cast<QBoxLayout *>(column->layout())->insertWidget(place, panel);
    m_modules.insert(module, panel);
    connect(panel, &ModulePanel::clicked, this, [this, module] { moduleClicked(module); });
    return panel;
}

void TMainForm6::ensureTrayFrame()
{
    if (TrayFrame1)
        return;
    // The strip's number field measures its text as it is made: made here, after the log-on.
    TrayFrame1 = new TTrayFrame(this);
    TrayFrame1->setObjectName(QStringLiteral("TrayFrame1"));
    m_layout->addWidget(TrayFrame1);
    if (isVisible())
        TrayFrame1->show();
}

void TMainForm6::FormShow()
{
    ensureTrayFrame();
    CheckForProgramUpdate();
    PaintCaptionPanel(TopPanel);
    if (ProgramTerminating)
        return;
    if (m_firstShow) {
        LoadLastRecords();
        m_firstShow = false;
        RunFirstShowStartWork();
    }
    LogLine(QStringLiteral("Viser hovedmeny"));
    const QString firm = RegReadString(QStringLiteral("Firma_Navn"));
    FirmaLabel->setText(firm.isEmpty() ? QStringLiteral("Demo") : firm);

    FrameHeightMargin = 0;
    bool reported = false;
    try {
        RestoreWindowPlacement(this, MainUnitPlacementName, WindowModeName);
    } catch (const std::exception &e) {
        reportSettingsFailure(e);
        reported = true;
    }

    const int bottom = RegReadInt(QStringLiteral("BottomDockHeight"));
    const int right = RegReadInt(QStringLiteral("RightDockWidth"));
    setDockSizes(bottom > 0 ? bottom : 1, right > 0 ? right : 1);
    if (DockPanel->maximumHeight() > 1)
        DockHeight = DockPanel->maximumHeight();
    if (RightPanel->maximumWidth() > 1)
        DockWidth = RightPanel->maximumWidth();
    updateSplitters();
    FormResize();

    QString web;
    try {
        RegUseUserIni();
        web = RegReadString(QStringLiteral("BrevandolinWEB")).trimmed();
        RegUseMainIni();
    } catch (const std::exception &e) {
        if (!reported)
            reportSettingsFailure(e);
    }
    showModulePanels(web);

    TrayFrame1->refresh();
    LogLine(QStringLiteral("Ferdig å vise hovedmeny"));
    TOverForm *over = EnsureOverForm(this);
    over->show();
}

void TMainForm6::showModulePanels(const QString &web)
{
    QHash<MainColumn, bool> columnUsed;
    for (const MainModuleInfo &info : MainModules()) {
        const bool visible = MainModuleVisible(info.module, web);
        if (!visible && !m_modules.contains(info.module))
            continue;
        ModulePanel *panel = modulePanel(info.module);
        panel->paintLook();
        panel->setVisible(visible);
        if (visible)
            columnUsed[info.column] = true;
    }
    for (auto it = m_columns.cbegin(); it != m_columns.cend(); ++it)
        it.value()->setVisible(columnUsed.value(it.key()));
}

void TMainForm6::FormResize()
{
    if (DockHeight <= 0) {
        LeftPanel->setFixedWidth(CentringSpacer(width(), scaledPixels(1040, this)));
        // Before the first show work the strip is not made yet; it will be this high.
        const int strip =
                TrayFrame1 ? TrayFrame1->height() : scaledPixels(TTrayFrame::DesignHeight, this);
        UpperPanel->setFixedHeight(
                CentringSpacer(height() - TopPanel->height() - strip, scaledPixels(480, this)));
    } else {
        LeftPanel->setFixedWidth(1);
        UpperPanel->setFixedHeight(1);
        // The host of the columns takes its smaller minimum now, before a docked window's
        // show lays the window out.
        UpperPanel->parentWidget()->layout()->activate();
    }
    RememberMainPlacement(this);
}

void TMainForm6::showEvent(QShowEvent *event)
{
    BvWindow::showEvent(event);
    // The side window stays in front of the main window once that is mapped.
    if (OverForm && OverForm->isVisible())
        QTimer::singleShot(0, OverForm, [] {
            if (OverForm)
                OverForm->raise();
        });
}

void TMainForm6::resizeEvent(QResizeEvent *event)
{
    BvWindow::resizeEvent(event);
    FormResize();
}

QSize TMainForm6::workArea() const
{
    if (m_workAreaOverride.isValid())
        return m_workAreaOverride;
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry().size() : size();
}

void TMainForm6::setDockSizes(int bottomHeight, int rightWidth)
{
    // Opening docks, the centring spacers go first: with them still in place the window would
    // grow to keep its minimum size instead of giving the docks their room.
    if (bottomHeight > 1 || rightWidth > 1) {
        LeftPanel->setFixedWidth(1);
        UpperPanel->setFixedHeight(1);
    }
    DockPanel->setFixedHeight(std::max(1, bottomHeight));
    RightPanel->setFixedWidth(std::max(1, rightWidth));
}

void TMainForm6::updateSplitters()
{
    const bool open = DockPanel->maximumHeight() > 1;
    Splitter1->setBevelled(open);
    Splitter3->setBevelled(Splitter1->isBevelled());
}

void TMainForm6::Image11Click()
{
    if (DockHeight > 0) {
        DockHeight = 0;
        DockWidth = 0;
        setDockSizes(1, 1);
    } else {
        const DockSizes sizes = SplitWindowDockSizes(workArea(), windowScale(this));
        setDockSizes(sizes.bottomHeight, sizes.rightWidth);
        DockHeight = sizes.bottomHeight;
        DockWidth = sizes.rightWidth;
    }
    updateSplitters();
    FormResize();
}

void TMainForm6::Splitter1Moved()
{
    if (DockPanel->maximumHeight() > 1)
        DockHeight = DockPanel->maximumHeight();
}

void TMainForm6::Splitter3Moved()
{
    if (RightPanel->maximumWidth() > 1)
        DockWidth = RightPanel->maximumWidth();
}

void TMainForm6::MainFormMenuButtonClick()
{
    runMenuCommand(BuildMenuPanel(0, 0, QString(), MainMenuCode(), this));
}

void TMainForm6::runMenuCommand(int number)
{
    switch (number) {
    case 8:
        showCompanySettings();
        break;
    case 9:
        close();
        break;
    case 105:
        Image11Click();
        break;
    case 137:
        runBackupProgram();
        break;
    case 138:
        showSetupAdvForm();
        break;
    case 139:
        FirmaLabelClick();
        break;
    case 143:
        showOppstartForm();
        break;
    case 144:
        ChangeOwnPassword();
        break;
    case 145:
        showDesktopSetup();
        break;
    default:
        break;
    }
}

void TMainForm6::FirmaLabelClick()
{
    showSystemInfo();
}

void TMainForm6::moduleClicked(MainModule module)
{
    switch (module) {
    case MainModule::Offer:
        showOfferList();
        break;
    case MainModule::Company:
        showCompanyList();
        break;
    case MainModule::Contact:
        showContactList();
        break;
    case MainModule::News:
        showNewsList();
        break;
    case MainModule::Banner:
        showBannerList();
        break;
    case MainModule::Order:
        showOrderList();
        break;
    case MainModule::Project:
        showProjectList();
        break;
    case MainModule::ItemsProject:
        showItemsProjectForm();
        break;
    case MainModule::TimeReg:
        TimeRegButtonClick(modulePanel(module));
        break;
    case MainModule::Travel:
        showKmList();
        break;
    case MainModule::PO:
        showPOList();
        break;
    case MainModule::Product:
        showProductList();
        break;
    case MainModule::ProductStore:
        showProductStore();
        break;
    case MainModule::ProductView:
        showProductGroupList();
        break;
    case MainModule::Items:
        showItemsList();
        break;
    case MainModule::Invoice:
        showInvoiceList();
        break;
    case MainModule::Shop:
        showShopCashier();
        break;
    case MainModule::Account:
        showAccountList();
        break;
    case MainModule::Entries:
        showEntriesList();
        break;
    case MainModule::Asset:
        showAssetList();
        break;
    case MainModule::Job:
        showJobList();
        break;
    case MainModule::Cert:
        showCertificateList();
        break;
    case MainModule::User:
        showUserList();
        break;
    case MainModule::Deviation:
        showDeviationList();
        break;
    case MainModule::Document:
        showDocumentList();
        break;
    case MainModule::ToDo:
        showToDoList();
        break;
    case MainModule::Calendar:
        CalendarButtonClick(modulePanel(module));
        break;
    case MainModule::BV:
        BVbuttonClick();
        break;
    }
}

void TMainForm6::TimeRegButtonClick(QObject *Sender)
{
    CalendarShowToDo = false;
    CalendarShowHours = true;
    CalendarStatusFilter = false;
    CalendarReadFilter = false;
    CalendarExtraWhere.clear();
    showCalendarRegList(Sender != nullptr);
}

void TMainForm6::CalendarButtonClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    CalendarShowToDo = false;
    CalendarShowHours = false;
    CalendarStatusFilter = true;
    CalendarReadFilter = false;
    showCalendarList();
}

void TMainForm6::BVbuttonClick()
{
    RegUseUserIni();
    const QString base = RegReadString(QStringLiteral("BrevandolinWEB")).trimmed();
    RegUseMainIni();
    if (base.isEmpty())
        return;
    OpenWebPage(BrevandolinWebAddress(base, LoggedOnUserName));
}

bool TMainForm6::formCloseQuery()
{
    try {
        SaveWindowPlacement(this, MainUnitPlacementName, WindowModeName);
    } catch (const std::exception &e) {
        reportSettingsFailure(e);
    }
    RegDefaultSection();
    RegWriteInt(QStringLiteral("BottomDockHeight"), DockPanel->maximumHeight());
    RegWriteInt(QStringLiteral("RightDockWidth"), RightPanel->maximumWidth());
    // Before the first show nothing was loaded: writing would wipe the stored records.
    if (!m_firstShow)
        SaveLastRecords();
    return ConfirmCloseWithClipFile();
}

void TMainForm6::formClose()
{
    if (OverForm)
        OverForm->hide();
    QCoreApplication::quit();
}

bool TMainForm6::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FirmaLabel) {
        if (event->type() == QEvent::MouseButtonPress)
            return true;
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            FirmaLabelClick();
            return true;
        }
    }
    // The start page stays where it is placed: its caption strip does not move it.
    if (watched == TopPanel && event->type() == QEvent::MouseButtonPress)
        return true;
    return BvWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- docking

bool TMainForm6::isDocked(const QWidget *window) const
{
    const QWidget *parent = window ? window->parentWidget() : nullptr;
    return parent && (parent == DockPanel || parent == RightPanel);
}

void TMainForm6::openDock(DockSite site)
{
    // A window in a collapsed dock would not be seen: the dock opens as "Splitt vindu" opens it.
    const DockSizes sizes = SplitWindowDockSizes(workArea(), windowScale(this));
    if (site == DockSite::Bottom && DockPanel->maximumHeight() <= 1) {
        setDockSizes(sizes.bottomHeight, RightPanel->maximumWidth());
        DockHeight = sizes.bottomHeight;
    } else if (site == DockSite::Right && RightPanel->maximumWidth() <= 1) {
        setDockSizes(DockPanel->maximumHeight(), sizes.rightWidth);
        DockWidth = sizes.rightWidth;
    }
    updateSplitters();
    FormResize();
}

void TMainForm6::showDockedWindow(QWidget *window)
{
    if (!isDocked(window))
        return;
    openDock(window->parentWidget() == DockPanel ? DockSite::Bottom : DockSite::Right);
    ShowInFront(this);
}

void TMainForm6::dockWindow(QWidget *window, DockSite site)
{
    QWidget *host = site == DockSite::Bottom ? DockPanel : RightPanel;
    if (!window || window == this || window->parentWidget() == host)
        return;
    if (!isDocked(window))
        window->setProperty("bvDockFlags", static_cast<int>(window->windowFlags()));
    openDock(site);

    PlacementReshowScope reshow;
    window->setWindowState(Qt::WindowNoState);
    window->setParent(host, Qt::Widget);
    if (site == DockSite::Bottom)
        m_bottomDockLayout->addWidget(window, 1);
    else
        m_rightDockLayout->insertWidget(m_rightDockLayout->count() - 1, window);
    window->show();
}

void TMainForm6::floatWindow(QWidget *window)
{
    if (!isDocked(window))
        return;
    const QVariant stored = window->property("bvDockFlags");
    const Qt::WindowFlags flags =
            stored.isValid() ? Qt::WindowFlags(stored.toInt()) : Qt::WindowFlags(Qt::Window);
    PlacementReshowScope reshow;
    window->setParent(nullptr, flags);
    window->setProperty("bvDockFlags", QVariant());
    RestoreWindowPlacement(window, window->objectName(), QString(WindowModeName));
    window->show();
    window->raise();
}

void TMainForm6::showTrayUser()
{
    if (TrayFrame1 && TrayFrame1->CompanyLabel)
        TrayFrame1->CompanyLabel->setText(TrayUserText());
}
