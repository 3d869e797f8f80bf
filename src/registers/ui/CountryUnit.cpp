/*
 * Shows one country's fields (name, two letter codes, numeric code, calling prefix, currency) in a
 * frameless, modeless dialog, with its flag picture and buttons to download the country file or a
 * flag and to edit the file. Every path ends in getdata, which fills the six labels from a field
 * list and decides whether the flag or the flag-download button is visible. Opening the window,
 * ShowCountryUnitForm and the download buttons look up the shared CountryShowCode, while a search
 * replaces the fields with the match for the typed text. One instance lives in CountryUnitForm,
 * created on demand by EnsureCountryUnitForm and deleted when the application quits.
 */
#include "registers/ui/CountryUnit.h"

#include "core/CountryUnit.h"
#include "core/MainUnit.h"
#include "core/PostalCodes.h"
#include "core/ProgramDefaults.h"
#include "core/WebLinks.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/TextEditorWindow.h"
#include "core/ui/WindowPlacement.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

// The single window, or null: both the destructor and the quit handler reset it, so
// EnsureCountryUnitForm builds a new one afterwards.
TCountryUnitForm *CountryUnitForm = nullptr;

TCountryUnitForm::TCountryUnitForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("CountryUnitForm"));
    setWindowTitle(QStringLiteral("Landsinformasjon"));
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainPanel = new CaptionPanel(this);
    MainPanel->setCaption(QStringLiteral("Landsinformasjon"));
    MainPanel->menuButton()->hide();
    LastNedLand =
            new QPushButton(QStringLiteral("Last ned landsinformasjon fra internett"), MainPanel);
    LastNedLand->setObjectName(QStringLiteral("LastNedLand"));
    RedigerFil = new QPushButton(QStringLiteral("Rediger fil"), MainPanel);
    RedigerFil->setObjectName(QStringLiteral("RedigerFil"));
    MainPanel->contentLayout()->addStretch(1);
    MainPanel->contentLayout()->addWidget(LastNedLand);
    MainPanel->contentLayout()->addWidget(RedigerFil);
    connect(MainPanel->addCloseButton(QStringLiteral("CloseImage")), &QToolButton::clicked, this,
            &QWidget::close);
    connect(LastNedLand, &QPushButton::clicked, this, &TCountryUnitForm::LastNedLandClick);
    connect(RedigerFil, &QPushButton::clicked, this, &TCountryUnitForm::RedigerFilClick);
    layout->addWidget(MainPanel);

    auto *body = new QWidget(this);
    auto *grid = new QGridLayout(body);
    // Three parallel arrays: entry i gives the row title, the value label's object name and the
    // member that receives that label, and i is also the grid row.
    const char *titles[] = {"Land:",      "Alfakode 2",      "Alfakode 3",
                            "Landskode:", "Telefonprefiks:", "Valuta:"};
    const char *names[] = {"LandLabel", "Alfa2Label",   "Alfa3Label",
                           "KodeLabel", "PrefiksLabel", "ValutaLabel"};
    QLabel **values[] = {&LandLabel, &Alfa2Label,   &Alfa3Label,
                         &KodeLabel, &PrefiksLabel, &ValutaLabel};
    for (int i = 0; i < 6; ++i) {
        auto *title = new QLabel(QString::fromUtf8(titles[i]), body);
        *values[i] = new QLabel(body);
        (*values[i])->setObjectName(QString::fromLatin1(names[i]));
        grid->addWidget(title, i, 0);
        grid->addWidget(*values[i], i, 1);
        // Rows 3 and 4 are kept so that eventFilter can recognise clicks on them; if the arrays
        // are reordered, these indexes must follow.
        if (i == 3)
            m_codeTitle = title;
        if (i == 4)
            m_prefixTitle = title;
    }
    for (QLabel *link : {m_codeTitle, m_prefixTitle}) {
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }
    FlagImage = new QLabel(body);
    FlagImage->setObjectName(QStringLiteral("FlagImage"));
    LastNedFlagg = new QPushButton(QStringLiteral("Last ned flagg"), body);
    LastNedFlagg->setObjectName(QStringLiteral("LastNedFlagg"));
    connect(LastNedFlagg, &QPushButton::clicked, this, &TCountryUnitForm::LastNedFlaggClick);
    // The flag spans rows 0 to 3 of column 2, and the download button sits in the top cell of that
    // area; getdata shows at most one of the two at a time.
    grid->addWidget(FlagImage, 0, 2, 4, 1);
    grid->addWidget(LastNedFlagg, 0, 2);
    Edit1 = new QLineEdit(body);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // textEdited fires only for user edits, so the setText below does not fire it again; the
    // cursor is restored because setText moves it to the end (typing "nor" becomes "NOR" with the
    // cursor after the R).
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString &text) {
        const int cursor = Edit1->cursorPosition();
        Edit1->setText(text.toUpper());
        Edit1->setCursorPosition(cursor);
    });
    connect(Edit1, &QLineEdit::returnPressed, this, &TCountryUnitForm::SokClick);
    SokKnapp = new QPushButton(QStringLiteral("&Søk"), body);
    SokKnapp->setObjectName(QStringLiteral("SokKnapp"));
    connect(SokKnapp, &QPushButton::clicked, this, &TCountryUnitForm::SokClick);
    grid->addWidget(Edit1, 6, 0, 1, 2);
    grid->addWidget(SokKnapp, 6, 2);
    grid->addWidget(new QLabel(QStringLiteral("NB! Søk på land, er på engelsk."), body), 7, 0, 1,
                    3);
    layout->addWidget(body, 1);
    resize(scaledPixels(520, this), scaledPixels(300, this));
}

// The global is cleared only if it points at this window, so deleting another instance leaves it
// untouched.
TCountryUnitForm::~TCountryUnitForm()
{
    if (CountryUnitForm == this)
        CountryUnitForm = nullptr;
}

void TCountryUnitForm::getdata(const QStringList &fields)
{
    // Padding to six entries makes the indexes below valid for short lists; an empty list gives
    // six empty labels.
    QStringList f = fields;
    while (f.size() < 6)
        f << QString();
    LandLabel->setText(f.at(0));
    Alfa2Label->setText(f.at(1));
    Alfa3Label->setText(f.at(2));
    KodeLabel->setText(f.at(3));
    // The "+" is omitted only for an empty list, so {"Norway", "NO"} shows "+" with no digits.
    PrefiksLabel->setText(fields.isEmpty() ? QString() : QStringLiteral("+") + f.at(4));
    ValutaLabel->setText(f.at(5));
    Edit1->clear();
    const QString code = f.at(3);
    // The flag is shown only for a valid flag code whose file exists; the button is offered only
    // when the code is valid but the file is missing, and for any other code both stay hidden.
    const bool flag = IsFlagCode(code) && QFile::exists(CountryFlagPath(code));
    if (flag)
        FlagImage->setPixmap(QPixmap(CountryFlagPath(code)));
    FlagImage->setVisible(flag);
    LastNedFlagg->setVisible(!flag && IsFlagCode(code));
}

void TCountryUnitForm::showCountry()
{
    // The form always shows the country of CountryShowCode, not whatever the search last found.
    getdata(CountryFieldsByCode(CountryShowCode, CountryDownload::Allowed));
}

void TCountryUnitForm::SokClick()
{
    const QString text = Edit1->text();
    // An empty search leaves the shown country in place.
    if (text.isEmpty())
        return;
    // getdata also clears the search field, ready for the next search.
    getdata(CountryFieldsContaining(text));
}

void TCountryUnitForm::LastNedLandClick()
{
    // After a successful download, the file is read again for the same code; on failure, the
    // labels stay as they were.
    if (DownloadReferenceFile(CountryFilePath(), CountryFileServerPath))
        showCountry();
}

void TCountryUnitForm::LastNedFlaggClick()
{
    // The code comes from the label, so the flag is fetched for the country on screen, even if it
    // was found by search.
    const QString code = KodeLabel->text();
    if (!IsFlagCode(code))
        return;
    if (DownloadReferenceFile(CountryFlagPath(code), CountryFlagServerPath(code))) {
        // CountryShowCode is set first so that showCountry reloads this country rather than the
        // one shown earlier.
        CountryShowCode = code;
        showCountry();
    }
}

void TCountryUnitForm::RedigerFilClick()
{
    EditTextFile(CountryFilePath());
}

void TCountryUnitForm::KodeTitleClick()
{
    // The page address is read from the setting key, with its default when the setting is not set.
    OpenWebPage(RegReadStringOrDefault(QStringLiteral("CountryCodePage")));
}

void TCountryUnitForm::PrefiksTitleClick()
{
    OpenWebPage(RegReadStringOrDefault(QStringLiteral("CallingCodePage")));
}

void TCountryUnitForm::showEvent(QShowEvent *event)
{
    PaintCaptionPanel(MainPanel);
    // The country is reloaded each time the window appears, so a code set while it was hidden
    // takes effect.
    showCountry();
    QDialog::showEvent(event);
}

bool TCountryUnitForm::eventFilter(QObject *watched, QEvent *event)
{
    // A release on either title opens its page and is consumed; other events on the titles pass on
    // to QDialog.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == m_codeTitle) {
            KodeTitleClick();
            return true;
        }
        if (watched == m_prefixTitle) {
            PrefiksTitleClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

TCountryUnitForm *EnsureCountryUnitForm()
{
    if (!CountryUnitForm) {
        CountryUnitForm = new TCountryUnitForm;
        // Deleted at application quit, so the window never outlives the application object.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            delete CountryUnitForm;
            CountryUnitForm = nullptr;
        });
    }
    return CountryUnitForm;
}

void ShowCountryUnitForm(const QString &code)
{
    // The code is stored before the window exists, because its showEvent reads it.
    CountryShowCode = code;
    TCountryUnitForm *form = EnsureCountryUnitForm();
    // An already visible window gets no new showEvent, so it is filled here; a hidden one is
    // filled by showEvent during show.
    if (form->isVisible())
        form->getdata(CountryFieldsByCode(CountryShowCode, CountryDownload::Allowed));
    form->show();
    form->raise();
}
