/*
 * Builds the "Nyhet" card for the current row of NewsTable on top of TPictureCardForm. The base
 * class receives the table, its source, the settings keys and a pointer to CurrentNewsId. The
 * constructor fills column 0 with the text fields and column 1 with the publishing fields, all
 * bound to the same source. The caption shows the row id, and while the card is visible it also
 * writes that id to CurrentNewsId. InstallWebPictureHooks registers callbacks through which other
 * code makes an open news or banner card reload its picture.
 */
#include "documents/ui/NewsData.h"

#include "core/DataUnit.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/WindowPlacement.h"
#include "documents/DocumentData.h"
#include "documents/ui/BannerData.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/ui/DbControls.h"
#include "trade/ui/TradeCard.h"

#include <QComboBox>
#include <QToolButton>

TNewsDataForm *NewsDataForm = nullptr;

namespace {

Dataset *newsDataNewsTable()
{
    return DatabaseModule ? DatabaseModule->NewsTable : nullptr;
}

// Creates a DbCheckBox that maps the given field to the on and off values. The label is read as
// UTF-8 so it can hold non-ASCII text, while the field, name and values are read as Latin-1.
DbCheckBox *valueCheck(DataSource *s, const char *field, const char *text, const char *name,
                       const char *on, const char *off, QWidget *parent)
{
    auto *box = new DbCheckBox(QString::fromUtf8(text), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setValues(QString::fromLatin1(on), QString::fromLatin1(off));
    box->setField(s, QString::fromLatin1(field));
    return box;
}

} // namespace

// The table and the source are both null when DatabaseModule does not exist yet.
TNewsDataForm::TNewsDataForm(QWidget *parent)
    : TPictureCardForm(newsDataNewsTable(), DatabaseModule ? DatabaseModule->NewsSource : nullptr,
                       QStringLiteral("NewsDataForm"), QStringLiteral("Nyhet"),
                       {QStringLiteral("NewsDataForm"), QStringLiteral("DefaultNewsPictureWidth"),
                        QStringLiteral("UseNewsPreview"), QStringLiteral("newsid"),
                        QStringLiteral("Dokument til Nyhet"), &CurrentNewsId},
                       parent)
{
    MainPanel->menuButton()->setObjectName(QStringLiteral("Image4"));
    connect(MainPanel, &CaptionPanel::menuRequested, this, &TNewsDataForm::Image4Click);
    DataSource *s = source();
    CardFieldPanel *panel = addPictureCard();
    // A shortcut for a plain text editor on this panel, bound to the news source.
    auto edit = [s, panel](const char *field, const char *name) {
        return cardEdit(s, QString::fromLatin1(field), QString::fromLatin1(name), panel);
    };
    panel->addField(0, QStringLiteral("Dato:"),
                    cardDateEdit(s, QStringLiteral("newsdate"), QStringLiteral("DateEdit"), panel));
    HeaderEdit = edit("header", "HeaderEdit");
    panel->addField(0, QStringLiteral("Overskrift:"), HeaderEdit);
    panel->addField(0, QStringLiteral("Emne:"), edit("topic", "TopicEdit"));
    panel->addField(0, QStringLiteral("Forfatter:"),
                    cardLookup(s, QStringLiteral("author"),
                               DatabaseModule ? DatabaseModule->UserQS : nullptr,
                               QStringLiteral("initials"), 15, QStringLiteral("AuthorCombo"),
                               panel));
    auto *text = new DbMemo(s, QStringLiteral("object_text"), panel);
    text->setObjectName(QStringLiteral("TextMemo"));
    panel->addField(0, QStringLiteral("Tekst:"), text, {}, 4);
    auto *more = new DbMemo(s, QStringLiteral("moretext"), panel);
    more->setObjectName(QStringLiteral("MoreTextMemo"));
    panel->addField(0, QStringLiteral("Mer tekst:"), more, {}, 3);

    // LanguageCombo comes from the base class.
    panel->addField(1, QStringLiteral("Språktekst:"), LanguageCombo);
    panel->addField(1, QString(),
                    valueCheck(s, "rwx_all", "Publisert", "PublishedCheck", "5", "0", panel));
    panel->addField(1, QString(),
                    valueCheck(s, "status", "Historie", "HistoryCheck", "10", "1", panel));
    // As the web site reads them: "Til:" is starttime and "Gjelder fra:" stopptime.
    panel->addField(
            1, QStringLiteral("Til:"),
            cardDateEdit(s, QStringLiteral("starttime"), QStringLiteral("StartEdit"), panel));
    panel->addField(
            1, QStringLiteral("Gjelder fra:"),
            cardDateEdit(s, QStringLiteral("stopptime"), QStringLiteral("StopEdit"), panel));
    PictureEdit = edit("picture", "PictureEdit");
    panel->addField(1, QStringLiteral("Bilde:"), PictureEdit, {pictureFileButton(panel)});
    TagEdit = edit("object_tag", "TagEdit");
    panel->addField(1, QStringLiteral("ID:"), TagEdit);
    // finish() runs after the last field has been added. watchKeys and the hook install follow
    // once the card is complete.
    panel->finish();
    watchKeys();
    resize(scaledPixels(980, this), scaledPixels(600, this));
    // The hooks are installed again with each new card. They read the globals only when called, so
    // they act on whichever card exists at that moment, or do nothing if none does.
    InstallWebPictureHooks();
}

TNewsDataForm::~TNewsDataForm()
{
    if (NewsDataForm == this)
        NewsDataForm = nullptr;
}

void TNewsDataForm::formShow()
{
    showPictureCard();
    HeaderEdit->setFocus();
}

void TNewsDataForm::formClose()
{
    // A pending edit is posted before the picture card closes, in line with savesOnClose returning
    // true.
    if (dataset() && dataset()->isEditing())
        dataset()->post();
    closePictureCard();
}

void TNewsDataForm::updateCaption()
{
    // CurrentNewsId is updated only while the card is visible. The caption always shows the id, so
    // row 17 reads "Nyhet [17]".
    if (isVisible())
        CurrentNewsId = currentId();
    MainPanel->setCaption(QStringLiteral("Nyhet [") + QString::number(currentId()) +
                          QLatin1Char(']'));
}

void TNewsDataForm::Image4Click()
{
    // Only menu item 9 closes the card. Every other result is ignored.
    if (BuildMenuPanel(0, 0, QStringLiteral("Nyhet"), QStringLiteral("C"), this) == 9)
        close();
}

TNewsDataForm *EnsureNewsDataForm()
{
    if (!NewsDataForm) {
        NewsDataForm = new TNewsDataForm;
        DeleteAtQuit(NewsDataForm, [] { NewsDataForm = nullptr; });
    }
    return NewsDataForm;
}

void ShowNewsDataForm()
{
    // Without DatabaseModule no card is created at all.
    if (DatabaseModule)
        EnsureNewsDataForm()->showCard();
}

void InstallWebPictureHooks()
{
    DocumentWindowHooks &hooks = DocumentHooks();
    // The hooks hold no form pointer of their own and read the globals each time they run.
    hooks.reloadNewsPicture = [] {
        if (NewsDataForm)
            NewsDataForm->PictureChosen();
    };
    hooks.reloadBannerPicture = [] {
        if (BannerDataForm)
            BannerDataForm->PictureChosen();
    };
}
