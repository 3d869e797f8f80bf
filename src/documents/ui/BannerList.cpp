/*
 * Implements the banner list window and its setup dialog. The list opens BannerTable and hides the
 * generic filter combo, so rows are narrowed only by the language box or by a typed search. Each
 * of these becomes a where clause through BannerLanguageWhere or BannerSearchWhere and is applied
 * with setFilter. The last applied search is stored so the next prompt starts from it. The menu,
 * panel, settings and card hooks lead to the search prompt, runPanel, the setup form and the
 * banner card. Both windows are shared instances created on demand.
 */
#include "documents/ui/BannerList.h"

#include "core/DataUnit.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/ListMenu.h"
#include "documents/WebNews.h"
#include "documents/ui/BannerData.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Prompt.h"

#include <QComboBox>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

TBannerListForm *BannerListForm = nullptr;
TBannerSetupForm *BannerSetupForm = nullptr;

namespace {

// Written by search only when a clause is applied, and read back by FiltrerEtter1Click to prefill
// the prompt.
const QString BannerListSearchKey = QStringLiteral("LastBannerSearch");

Dataset *bannerListBannerTable()
{
    return DatabaseModule ? DatabaseModule->BannerTable : nullptr;
}

} // namespace

TBannerListForm::TBannerListForm(QWidget *parent)
    : TFilterListForm(bannerListBannerTable(), QStringLiteral("BannerListForm"),
                      QStringLiteral("WEB-objekter"), {}, true, parent)
{
    // The banner list filters by its language box only.
    ComboBox1->hide();
    // Each entry gives a field, its column heading and its width.
    setColumns({{"time_from", "Fra", 120},
                {"time_to", "Til", 120},
                {"object_name", "Bildetekst", 200},
                {"picture", "Bildefil", 200},
                {"position", "Pos.", 50},
                {"show_order", "Sortering", 70},
                {"object_url", "BildeURL", 200}});
    // Only the two short numeric columns get centred headings.
    for (const char *centred : {"position", "show_order"})
        model()->setColumnTitleAlignment(model()->columnOf(QString::fromLatin1(centred)),
                                         Qt::AlignCenter);
    // QComboBox::activated is emitted only when the user picks an item, so changing the index from
    // code does not refilter the list.
    connect(LanguageCombo, &QComboBox::activated, this, &TBannerListForm::LanguageCloseUp);

    // Adds a submenu to the inherited popup menu; its two entries also get Ctrl+F and Ctrl+A
    // shortcuts.
    QMenu *filter = PopupMenu1->addMenu(QStringLiteral("Filter"));
    filter->setObjectName(QStringLiteral("Filter1"));
    addEntry(filter, "FiltrerEtter1", "Filtrer etter ..", QKeySequence(Qt::CTRL | Qt::Key_F),
             [this] { FiltrerEtter1Click(); });
    addEntry(filter, "VisAlle1", "Vis alle", QKeySequence(Qt::CTRL | Qt::Key_A),
             [this] { VisAlle1Click(); });
}

TBannerListForm::~TBannerListForm()
{
    if (BannerListForm == this)
        BannerListForm = nullptr;
}

void TBannerListForm::openTable()
{
    DatabaseModule->TableOpen(bannerListBannerTable(), true, false);
    // The table is opened before the current row is shown, so that row exists when it is
    // displayed.
    showCurrentRow();
}

void TBannerListForm::LanguageCloseUp()
{
    // The language is passed by its index in the box, not by its text.
    setFilter(BannerLanguageWhere(LanguageCombo->currentIndex()));
}

void TBannerListForm::search(const QString &text)
{
    const QString where = BannerSearchWhere(text, LanguageCombo->currentIndex());
    // A null clause means the search was refused: the filter and the stored text both stay as they
    // were. Only a clause that is not null is applied and remembered.
    if (where.isNull())
        return;
    setFilter(where);
    RegWriteString(BannerListSearchKey, text);
}

void TBannerListForm::FiltrerEtter1Click()
{
    // Prefills the prompt with the last stored search, which the prompt can edit in place.
    QString text = RegReadString(BannerListSearchKey);
    // The list's read right is asked before anything is typed for it (a change of user may
    // have closed the list).
    if (listRowsReadable(bannerListBannerTable()) &&
        Prompt::inputText(QString(), QStringLiteral("Filter på reklame:"), text))
        search(text);
}

void TBannerListForm::VisAlle1Click()
{
    // An empty filter removes all row restrictions but leaves the language box as it is, so the
    // box and the list can disagree until a language is picked again.
    setFilter(QString());
}

void TBannerListForm::Image6Click()
{
    runPanel(QStringLiteral("WEB-objekter"), QStringLiteral("ESO"));
}

void TBannerListForm::showSettings()
{
    // The setup form is created on first use and is always shown modally.
    EnsureBannerSetupForm()->showModal();
}

void TBannerListForm::openCard()
{
    ShowBannerDataForm();
}

TBannerSetupForm::TBannerSetupForm(QWidget *parent)
    : TPictureSetupForm(QStringLiteral("BannerSetupForm"), QStringLiteral("Oppsett WEB-objekter"),
                        QStringLiteral("DefaultBannerPictureWidth"),
                        QStringLiteral("UseBannerPreview"), parent)
{ }

TBannerSetupForm::~TBannerSetupForm()
{
    // Same rule as the list: the shared pointer is cleared only when it still refers to this
    // object.
    if (BannerSetupForm == this)
        BannerSetupForm = nullptr;
}

TBannerListForm *EnsureBannerListForm()
{
    if (!BannerListForm) {
        BannerListForm = new TBannerListForm;
        DeleteAtQuit(BannerListForm, [] { BannerListForm = nullptr; });
    }
    return BannerListForm;
}

TBannerSetupForm *EnsureBannerSetupForm()
{
    if (!BannerSetupForm) {
        BannerSetupForm = new TBannerSetupForm;
        DeleteAtQuit(BannerSetupForm, [] { BannerSetupForm = nullptr; });
    }
    return BannerSetupForm;
}

void ShowBannerList()
{
    // When there is no database module, no list is created.
    if (DatabaseModule)
        ShowInFront(EnsureBannerListForm());
}
