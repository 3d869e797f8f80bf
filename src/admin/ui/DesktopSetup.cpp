/*
 * A settings window for the desktop: the window mode, a PPI value, whether menus show icons and
 * whether a close button sits at the top, plus a small sample desktop whose parts each pick one of
 * the global desktop colours. loadKeys fills the controls from the settings store, repaints the
 * samples and keeps a copy of the eight colours in m_shownColors; saveKeys writes the controls and
 * this window's own place and size back. Clicking a sample opens a colour dialog, and pickColor
 * stores the choice in the global and under its key at once. The colour buttons change the globals
 * and then run loadKeys again, which also takes a new undo copy.
 */
#include "admin/ui/DesktopSetup.h"

#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/WindowPlacement.h"
#include "platform/DatasetValues.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

TDesktopSetupForm *DesktopSetupForm = nullptr;

namespace {

// clHighlight, clHotLight, clBtnFace and clMenuBar as colour numbers.
constexpr int ClHighlight = -16777216 + 13;
constexpr int ClHotLight = -16777216 + 26;

// Colors and ColorKeys are parallel: index i of one names the global, and index i of the other
// names its settings key, so pickColor and m_shownColors rely on both keeping the same order.
int *const Colors[8] = {&DesktopColorTopPanel,       &DesktopColorMenuPanel,
                        &DesktopColorFormBackground, &DesktopColorDetailPanel,
                        &DesktopColorSmallPanel,     &DesktopColorFrame,
                        &DesktopColorDialog,         &DesktopColorMessage};

const char *const ColorKeys[8] = {"DesktopColor_TopPanel",       "DesktopColor_MenuPanel",
                                  "DesktopColor_FormBackground", "DesktopColor_DetailPanel",
                                  "DesktopColor_SmallPanel",     "DesktopColor_Frame",
                                  "DesktopColor_Dialog",         "DesktopColor_Message"};

// Auto-fill is switched on because a plain frame otherwise leaves its Window colour unpainted.
void fill(QFrame *sample, int colorNumber)
{
    sample->setAutoFillBackground(true);
    QPalette p = sample->palette();
    p.setColor(QPalette::Window, colorFromNumber(colorNumber));
    sample->setPalette(p);
}

QFrame *sampleFrame(const QString &name, QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setObjectName(name);
    f->setCursor(Qt::PointingHandCursor);
    f->setFrameShape(QFrame::Box);
    return f;
}

// Falls back to 96 only when the text does not parse as a whole number; a parsed 0 or negative
// value passes through, which is why TestScale checks again.
int ppiOf(const QString &text)
{
    int v = 0;
    return DatasetValues::tryParseWhole(text, &v) ? v : 96;
}

} // namespace

// Red goes in the low byte, green in the next and blue above them: QColor(0, 128, 0) gives 128 <<
// 8 = 32768.
int ColorNumberOf(const QColor &color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

TDesktopSetupForm::TDesktopSetupForm(QWidget *parent)
    : TSettingsWindow(QStringLiteral("DesktopSetupForm"), QStringLiteral("Skrivebordinnstillinger"),
                      QStringLiteral("Skrivebord"), QStringLiteral("DesktopSetupForm"), parent)
{
    auto *form = new QFormLayout;
    WindowMode = new QComboBox(this);
    WindowMode->setObjectName(QStringLiteral("WindowMode"));
    WindowMode->addItems({QStringLiteral("Egendefinert område i oppsett"),
                          QStringLiteral("Full skjerm"), QStringLiteral("Skalerbare vinduer")});
    form->addRow(QStringLiteral("Vinduoppførsel:"), WindowMode);
    PPI = new QLineEdit(this);
    PPI->setObjectName(QStringLiteral("PPI"));
    form->addRow(QStringLiteral("PPI:"), PPI);
    body()->addLayout(form);

    SizePanel = new QWidget(this);
    SizePanel->setObjectName(QStringLiteral("SizePanel"));
    auto *size = new QGridLayout(SizePanel);
    auto *note = new QLabel(QStringLiteral("Juster vinduet til ønsket skrivebordstørrelse. "
                                           "Programmet må startes på nytt for at "
                                           "innstillingene skal tre i kraft."),
                            SizePanel);
    note->setWordWrap(true);
    size->addWidget(note, 0, 0, 1, 6);
    // Each button is named "Size_" plus its caption, so the size buttons share one naming pattern.
    auto button = [this, size](const QString &text, int row, int column,
                               const std::function<void()> &action) {
        auto *b = new QPushButton(text, SizePanel);
        b->setObjectName(QStringLiteral("Size_") + text);
        size->addWidget(b, row, column);
        connect(b, &QPushButton::clicked, this, action);
    };
    // Every size button moves the window to the top-left corner and resizes it; the window itself
    // stands for the desktop size that saveKeys writes.
    auto place = [this](int w, int h) { setGeometry(0, 0, w, h); };
    // availableGeometry leaves out space the system reserves, such as a taskbar, while geometry
    // below is the whole screen.
    button(QStringLiteral("Fullskjerm med statuslinje"), 1, 0, [this, place] {
        const QRect a = screen()->availableGeometry();
        place(a.width(), a.height());
    });
    button(QStringLiteral("Fullskjerm"), 1, 1, [this, place] {
        const QRect a = screen()->geometry();
        place(a.width(), a.height());
    });
    // The four fixed sizes go in columns 2 to 5 of row 1, after the two full-screen buttons.
    const QList<QSize> sizes = {{1024, 768}, {1280, 768}, {1366, 768}, {1920, 1080}};
    int column = 2;
    for (const QSize &s : sizes)
        button(QString::number(s.width()) + QLatin1Char('x') + QString::number(s.height()), 1,
               column++, [place, s] { place(s.width(), s.height()); });
    // Swaps width and height, turning the window between landscape and portrait.
    button(QStringLiteral("Rotér"), 2, 0, [this] { resize(height(), width()); });
    for (int area = 1; area <= 5; ++area)
        button(QString::number(area), 2, area, [this, area] { PlaceFormInArea(this, area); });
    button(QStringLiteral("Test"), 3, 0, [this] { TestScale(); });
    body()->addWidget(SizePanel);
    // The size buttons only matter for the custom area mode, index 0, so the panel is hidden for
    // the other modes.
    connect(WindowMode, &QComboBox::currentIndexChanged, this,
            [this](int mode) { SizePanel->setVisible(mode == 0); });

    HideIcons = new QCheckBox(QStringLiteral("Skjul ikon i menyer"), this);
    HideIcons->setObjectName(QStringLiteral("HideIcons"));
    CM = new QCheckBox(QStringLiteral("Lukknapp øverst"), this);
    CM->setObjectName(QStringLiteral("CM"));
    body()->addWidget(HideIcons);
    body()->addWidget(CM);

    // The sample desktop: a caption bar, the side strip, the body with a framed square, the
    // detail bar and the thin bar; each part picks its colour.
    auto *sample = new QWidget(this);
    auto *grid = new QGridLayout(sample);
    grid->setSpacing(2);
    Shape1 = sampleFrame(QStringLiteral("Shape1"), sample);
    Shape2 = sampleFrame(QStringLiteral("Shape2"), sample);
    Shape3 = sampleFrame(QStringLiteral("Shape3"), sample);
    Shape4 = sampleFrame(QStringLiteral("Shape4"), sample);
    Shape5 = sampleFrame(QStringLiteral("Shape5"), sample);
    Shape9 = sampleFrame(QStringLiteral("Shape9"), sample);
    Shape1->setMinimumHeight(24);
    Shape4->setMinimumHeight(18);
    Shape9->setMinimumHeight(6);
    Shape2->setMinimumWidth(40);
    Shape3->setMinimumHeight(80);
    grid->addWidget(Shape1, 0, 0, 1, 2);
    grid->addWidget(Shape2, 1, 0, 3, 1);
    grid->addWidget(Shape4, 1, 1);
    grid->addWidget(Shape3, 2, 1);
    grid->addWidget(Shape9, 3, 1);
    auto *inner = new QVBoxLayout(Shape3);
    Shape5->setFixedSize(40, 40);
    Shape5->setLineWidth(3);
    inner->addWidget(Shape5, 0, Qt::AlignCenter);
    for (QFrame *f : {Shape1, Shape2, Shape3, Shape4, Shape5, Shape9})
        f->installEventFilter(this);
    body()->addWidget(sample, 1);

    auto *colorButtons = new QHBoxLayout;
    auto *undo = new QPushButton(QStringLiteral("Angre fargevalg"), this);
    undo->setObjectName(QStringLiteral("UndoColors"));
    auto *standard = new QPushButton(QStringLiteral("Standardfarger"), this);
    standard->setObjectName(QStringLiteral("StandardColors"));
    connect(undo, &QPushButton::clicked, this, &TDesktopSetupForm::UndoColors);
    connect(standard, &QPushButton::clicked, this, &TDesktopSetupForm::StandardColors);
    auto square = [this, colorButtons](const QString &name, const QColor &c,
                                       const std::function<void()> &action) {
        auto *b = new QPushButton(this);
        b->setObjectName(name);
        b->setFixedSize(20, 20);
        b->setStyleSheet(QStringLiteral("background:") + c.name());
        colorButtons->addWidget(b);
        // An empty action leaves the square unconnected, as for the green square, which only shows
        // a colour.
        if (action)
            connect(b, &QPushButton::clicked, this, action);
    };
    colorButtons->addWidget(undo);
    colorButtons->addWidget(standard);
    square(QStringLiteral("HighlightSquare"), palette().color(QPalette::Highlight),
           [this] { PreviewStandardColors(); });
    square(QStringLiteral("OliveSquare"), QColor(128, 128, 0), [this] { OliveColors(); });
    square(QStringLiteral("GreenSquare"), QColor(0, 128, 0), {});
    colorButtons->addStretch(1);
    body()->addLayout(colorButtons);
    resize(640, 560);
}

TDesktopSetupForm::~TDesktopSetupForm()
{
    // Clears the global only if it points at this window, so a later ShowDesktopSetup makes a new
    // one.
    if (DesktopSetupForm == this)
        DesktopSetupForm = nullptr;
}

// Maps the six sample frames to their globals; any other object gives null, which eventFilter and
// pickColor treat as "not a sample". The dialog and message colours have no sample here.
int *TDesktopSetupForm::colorOf(QFrame *sample) const
{
    if (sample == Shape1)
        return &DesktopColorTopPanel;
    if (sample == Shape2)
        return &DesktopColorMenuPanel;
    if (sample == Shape3)
        return &DesktopColorFormBackground;
    if (sample == Shape4)
        return &DesktopColorDetailPanel;
    if (sample == Shape9)
        return &DesktopColorSmallPanel;
    if (sample == Shape5)
        return &DesktopColorFrame;
    return nullptr;
}

void TDesktopSetupForm::paintSamples()
{
    // Shape5 is left out because it is drawn differently below.
    for (QFrame *f : {Shape1, Shape2, Shape3, Shape4, Shape9})
        fill(f, *colorOf(f));
    // The frame colour goes to Shape5's WindowText while its fill takes the body colour, so it
    // shows as a framed square inside the body.
    QPalette p = Shape5->palette();
    p.setColor(QPalette::WindowText, colorFromNumber(DesktopColorFrame));
    Shape5->setPalette(p);
    fill(Shape5, DesktopColorFormBackground);
    PaintCaptionPanel(captionPanel());
    QPalette own = palette();
    own.setColor(QPalette::Window, colorFromNumber(DesktopColorFormBackground));
    setPalette(own);
}

bool TDesktopSetupForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (auto *f = qobject_cast<QFrame *>(watched); f && colorOf(f)) {
            // The dialog opens on the part's current colour; cancelling returns an invalid colour
            // and nothing changes.
            const QColor c = QColorDialog::getColor(colorFromNumber(*colorOf(f)), this);
            if (c.isValid())
                pickColor(f, ColorNumberOf(c));
            // The release is consumed whether or not a colour was chosen, so the base class never
            // sees clicks on a sample.
            return true;
        }
    }
    return TSettingsWindow::eventFilter(watched, event);
}

void TDesktopSetupForm::pickColor(QFrame *sample, int colorNumber)
{
    int *color = colorOf(sample);
    if (!color)
        return;
    *color = colorNumber;
    // Searches Colors for the changed global so the value is written under the key at the same
    // index.
    for (int i = 0; i < 8; ++i) {
        if (Colors[i] == color)
            RegWriteInt(QString::fromLatin1(ColorKeys[i]), colorNumber);
    }
    paintSamples();
}

void TDesktopSetupForm::reshow()
{
    // As the colour commands always did: the window is shown again from its stored state.
    loadKeys();
}

void TDesktopSetupForm::UndoColors()
{
    // Puts back the colours copied at the last loadKeys; keys that pickColor wrote since then are
    // not rewritten here.
    for (int i = 0; i < 8; ++i)
        *Colors[i] = m_shownColors[i];
    reshow();
}

void TDesktopSetupForm::StandardColors()
{
    // Unlike PreviewStandardColors, this also saves the default colours, so they outlast the
    // window.
    SetDefaultDesktopColors();
    SaveDesktopColors();
    reshow();
}

void TDesktopSetupForm::PreviewStandardColors()
{
    SetDefaultDesktopColors();
    reshow();
}

void TDesktopSetupForm::OliveColors()
{
    // Sets five of the eight colours; the small panel, dialog and message colours keep their
    // values, and nothing is saved.
    DesktopColorTopPanel = ClHighlight;
    DesktopColorMenuPanel = 811128;
    DesktopColorFormBackground = 10869979;
    DesktopColorFrame = 64;
    DesktopColorDetailPanel = 32896;
    reshow();
}

void TDesktopSetupForm::TestScale()
{
    int ppi = ppiOf(PPI->text());
    // A PPI of 0 or below would divide by nothing or turn the window over: it scales as 96.
    if (ppi <= 0)
        ppi = 96;
    // The scale shrinks the font as PPI rises: a PPI of 120 gives 96 / 120 = 0.8, so a 10-point
    // application font becomes 8 points.
    m_testScale = 96.0 / ppi;
    QFont f = font();
    f.setPointSizeF(QApplication::font().pointSizeF() * m_testScale);
    setFont(f);
}

void TDesktopSetupForm::loadKeys()
{
    // A stored mode outside 0 to 2 is clamped: 5 shows as 2, and a negative value as 0.
    WindowMode->setCurrentIndex(qBound(0, RegReadInt(QStringLiteral("ProgramWindowMode")), 2));
    SizePanel->setVisible(WindowMode->currentIndex() == 0);
    PPI->setText(RegKeyExists(QStringLiteral("WinPPI")) ? RegReadString(QStringLiteral("WinPPI"))
                                                        : QString());
    paintSamples();
    HideIcons->setChecked(RegReadBool(QStringLiteral("HideMenuIcons")));
    CM->setChecked(CloseMenuEnabled);
    // This copy is what UndoColors returns to; since the colour buttons run loadKeys again, each
    // of them moves the undo point to its own result.
    for (int i = 0; i < 8; ++i)
        m_shownColors[i] = *Colors[i];
}

void TDesktopSetupForm::saveKeys()
{
    // The window's current frame is stored as the program's window area, which is why the size
    // buttons move and resize this window.
    RegWriteInt(QStringLiteral("WinFrameLeft"), x());
    RegWriteInt(QStringLiteral("WinFrameHeight"), height());
    RegWriteInt(QStringLiteral("WinFrameTop"), y());
    RegWriteInt(QStringLiteral("WinFrameWidth"), width());
    RegWriteInt(QStringLiteral("ProgramWindowMode"), WindowMode->currentIndex());
    // An empty or unreadable PPI field is written as 96.
    RegWriteInt(QStringLiteral("WinPPI"), ppiOf(PPI->text()));
    RegWriteBool(QStringLiteral("ProgramWindowModeSet"), true);
    RegWriteBool(QStringLiteral("HideMenuIcons"), HideIcons->isChecked());
    ShowMenuIcons = !HideIcons->isChecked();
    RegWriteBool(QStringLiteral("UseCloseMenu"), CM->isChecked());
    CloseMenuEnabled = CM->isChecked();
}

void TDesktopSetupForm::menuRequested()
{
    // A result of 9 from the menu panel closes the window; other results leave it open.
    if (BuildMenuPanel(0, 0, QStringLiteral("Skrivebord"), QStringLiteral("C"), this) == 9)
        close();
}

void ShowDesktopSetup()
{
    // The window is made once and reused; its destructor clears this pointer when it goes.
    if (!DesktopSetupForm)
        DesktopSetupForm = new TDesktopSetupForm;
    DesktopSetupForm->showModal();
}
