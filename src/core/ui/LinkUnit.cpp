/*
 * Builds and shows a frameless modal pop-up that lists kinds of linked records and reports which
 * one was picked. The constructor makes one row per Kinds entry, whose picture and flat caption
 * both call choose with the row's position. prepare hides the rows whose code is missing from the
 * kinds string, sizes the window to the rows left and places it near the owner. ShowLinks builds a
 * form, prepares it, runs it modally and returns choice().
 */
#include "core/ui/LinkUnit.h"

#include "core/DesktopLook.h"
#include "core/ui/BvIcons.h"
#include "core/ui/WindowPlacement.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

namespace {

constexpr int TopPanelHeight = 50;
constexpr int GapHeight = 17;
constexpr int EntryHeight = 55;
constexpr int ExtraHeight = 6;

// code is the character looked for in prepare's kinds string; panel is the row frame's object
// name, caption its UTF-8 text and icon the name handed to bvIcon.
struct KindRow
{
    char code;
    const char *panel;
    const char *caption;
    const char *icon;
};

// The row order fixes the number choose reports: the position counted from 1, not the code, so 'A'
// yields 10 and 'F' yields 11, while '1' to '9' yield their own digit.
const KindRow Kinds[] = {
        {'1', "P1", "Dokumenter", "document-multiple"},
        {'2', "P2", "Varetransaksjoner", "view-list-details"},
        {'3', "P3", "Timeoppføringer", "chronometer"},
        {'4', "P4", "Tilbud", "document-edit"},
        {'5', "P5", "Ordrer", "view-task"},
        {'6', "P6", "Innkjøp", "amarok_cart_view"},
        {'7', "P7", "Fakturaer", "view-financial-list"},
        {'8', "P8", "Regnskapsposteringer", "accessories-calculator"},
        {'9', "P9", "Utstyr", "preferences-other"},
        {'A', "P10", "Avvik", "dialog-warning"},
        {'F', "CompanyPanel", "Firmaer", "go-home"},
};

} // namespace

TLinkForm::TLinkForm(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("LinkForm"));
    setWindowTitle(QStringLiteral("Tilknytninger"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    TopPanel = new QFrame(this);
    TopPanel->setObjectName(QStringLiteral("TopPanel"));
    TopPanel->setFixedHeight(scaledPixels(TopPanelHeight, this));
    auto *top = new QHBoxLayout(TopPanel);
    top->setContentsMargins(scaledPixels(12, this), 0, scaledPixels(6, this), 0);
    HeaderLabel = new QLabel(QStringLiteral("Tilknytninger"), TopPanel);
    HeaderLabel->setObjectName(QStringLiteral("HeaderLabel"));
    top->addWidget(HeaderLabel, 1);
    auto *close = new QToolButton(TopPanel);
    close->setObjectName(QStringLiteral("CloseImage"));
    close->setIcon(bvIcon(QStringLiteral("window-close")));
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("Lukk"));
    // Closing rejects without calling choose, so m_choice keeps the 0 that prepare set.
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    top->addWidget(close);
    outer->addWidget(TopPanel);

    m_entryArea = new QFrame(this);
    m_entryArea->setObjectName(QStringLiteral("EntryPanel"));
    auto *entries = new QVBoxLayout(m_entryArea);
    entries->setContentsMargins(0, 0, 0, 0);
    entries->setSpacing(0);
    // number is raised before use, so the first row is 1; the lambdas capture it by value, so each
    // row keeps its own.
    int number = 0;
    for (const KindRow &k : Kinds) {
        ++number;
        // The gap frame goes in just before the companies row and belongs to no Entry, so prepare
        // never hides it and always counts its height.
        if (k.code == 'F') {
            mPanel = new QFrame(m_entryArea);
            mPanel->setObjectName(QStringLiteral("mPanel"));
            mPanel->setFixedHeight(scaledPixels(GapHeight, this));
            entries->addWidget(mPanel);
        }
        auto *panel = new QFrame(m_entryArea);
        panel->setObjectName(QLatin1String(k.panel));
        panel->setFixedHeight(scaledPixels(EntryHeight, this));
        auto *row = new QHBoxLayout(panel);
        row->setContentsMargins(scaledPixels(8, this), 0, scaledPixels(8, this), 0);
        auto *picture = new QToolButton(panel);
        picture->setObjectName(QStringLiteral("Image") + QString::number(number));
        picture->setIcon(bvIcon(QLatin1String(k.icon)));
        picture->setIconSize(QSize(scaledPixels(32, this), scaledPixels(32, this)));
        picture->setAutoRaise(true);
        picture->setFocusPolicy(Qt::NoFocus);
        row->addWidget(picture);
        auto *label = new QPushButton(QString::fromUtf8(k.caption), panel);
        label->setObjectName(QStringLiteral("Label") + QString::number(number));
        label->setFlat(true);
        label->setStyleSheet(QStringLiteral("text-align: left; padding-left: 8px;"));
        QFont f = label->font();
        f.setPointSize(14);
        label->setFont(f);
        row->addWidget(label, 1);
        connect(picture, &QToolButton::clicked, this, [this, number] { choose(number); });
        connect(label, &QPushButton::clicked, this, [this, number] { choose(number); });
        entries->addWidget(panel);
        m_entries.append({QLatin1Char(k.code), panel, picture});
    }
    // The stretch takes any height beyond the rows, such as ExtraHeight, below the last entry.
    entries->addStretch(1);
    outer->addWidget(m_entryArea, 1);
}

void TLinkForm::choose(int number)
{
    // Stored before accept ends exec, so the caller reads it through choice().
    m_choice = number;
    accept();
}

void TLinkForm::prepare(QWidget *owner, const QString &kinds, const QString &header)
{
    // Reset on each prepare, so a form shown again reports 0 unless a row is picked this time.
    m_choice = 0;
    paintPanel(this, DesktopColorFrame);
    paintPanel(m_entryArea, DesktopColorTopPanel);
    paintPanel(TopPanel, DesktopColorMenuPanel);

    HeaderLabel->setText(header);
    QFont hf = HeaderLabel->font();
    // Headers shorter than 23 characters get 16 pt and longer ones 12 pt; "Tilknytninger", with 13
    // characters, is set at 16 pt.
    hf.setPointSize(header.size() < 23 ? 16 : 12);
    HeaderLabel->setFont(hf);

    int visible = 0;
    for (const Entry &e : std::as_const(m_entries)) {
        // Each code is tested on its own, so the order of kinds does not matter, a repeated code
        // adds no second row and codes missing from Kinds are ignored.
        const bool shown = kinds.contains(e.code);
        e.panel->setVisible(shown);
        e.picture->setVisible(ShowMenuIcons);
        // The companies entry counts too, so that it never falls below the window's edge.
        if (shown)
            ++visible;
    }
    // If scaledPixels leaves values unchanged, kinds "13F" give three visible rows and a height of
    // 50 + 17 + 6 + 3 × 55 = 238.
    const int width = scaledPixels(ShowMenuIcons ? 400 : 350, this);
    const int height = scaledPixels(TopPanelHeight + GapHeight + ExtraHeight, this) +
            visible * scaledPixels(EntryHeight, this);
    setFixedSize(width, height);

    QPoint origin(0, 0);
    QScreen *screen = QGuiApplication::primaryScreen();
    if (owner) {
        origin = owner->mapToGlobal(QPoint(0, 0));
        if (owner->screen())
            screen = owner->screen();
    }
    QPoint at = origin + QPoint(scaledPixels(150, this), scaledPixels(40, this));
    if (screen) {
        const QRect area = screen->availableGeometry();
        // The pop-up is clamped into the available area. When it is wider or taller than the area,
        // qMax pins it to the left or top; an area from x 0 to 1919 and a width of 400 allow x up
        // to 1520.
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - width + 1)));
        at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() - height + 1)));
    }
    move(at);
}

int ShowLinks(QWidget *owner, const QString &kinds, const QString &header)
{
    TLinkForm form(owner ? owner->window() : nullptr);
    form.prepare(owner, kinds, header);
    form.exec();
    return form.choice();
}
