/*
 * A list window over NewsTable, built on TFilterListForm with five columns. A filter combo, a
 * language combo and a search edit choose the WHERE clause through NewsFilterWhere and
 * NewsSearchWhere. The context-menu entries set the combo and run the same path. The search text
 * is saved under NewsSearchStr and put back when the text filter is chosen, and Image6Click copies
 * it to LastInputStr before running the panel. Rows open in the news card, and the settings open
 * in a lazily created TNewsSetupForm.
 */
#include "documents/ui/NewsList.h"

#include "core/DataUnit.h"
#include "core/DatasetRights.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "documents/WebNews.h"
#include "documents/ui/NewsData.h"
#include "platform/Dataset.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

TNewsListForm *NewsListForm = nullptr;
TNewsSetupForm *NewsSetupForm = nullptr;

namespace {

// The settings key under which the last search text is stored.
const QString NewsListSearchKey = QStringLiteral("NewsSearchStr");

Dataset *newsListNewsTable()
{
    return DatabaseModule ? DatabaseModule->NewsTable : nullptr;
}

} // namespace

TNewsListForm::TNewsListForm(QWidget *parent)
    : TFilterListForm(newsListNewsTable(), QStringLiteral("NewsListForm"),
                      QStringLiteral("Nyheter"), NewsFilterNames(), true, parent)
{
    setColumns({{"newsdate", "Dato", 120},
                {"news_initials", "Forfatter", 70},
                {"header", "Overskrift", 260},
                {"topic", "Emne", 160},
                {"category", "Kategori", 120}});
    setSortField(QStringLiteral("news_initials"), QStringLiteral("author"));
    // Shown, not applied: the table's own "status=1" holds until a filter is chosen.
    ComboBox1->setCurrentIndex(NewsFilterActive);
    // activated fires only on a user choice. For that reason applyItem calls ComboBox1CloseUp
    // itself after setCurrentIndex.
    connect(ComboBox1, &QComboBox::activated, this, &TNewsListForm::ComboBox1CloseUp);
    connect(LanguageCombo, &QComboBox::activated, this, &TNewsListForm::ComboBox1CloseUp);
    // textEdited fires only while the user types, not on the setText in ComboBox1CloseUp, so that
    // method calls search itself.
    connect(Edit1, &QLineEdit::textEdited, this, &TNewsListForm::search);

    QMenu *filter = addFilterMenu(this, PopupMenu1, [this] { FiltrerEtter1Click(); });
    addEntry(filter, "Publiserte1", "Publiserte", {}, [this] { applyItem(NewsFilterPublished); });
    addEntry(filter, "IkkePubliserte1", "Ikke publiserte", {},
             [this] { applyItem(NewsFilterUnpublished); });
    addEntry(filter, "Historie1", "Historie", {}, [this] { applyItem(NewsFilterHistory); });
    addEntry(filter, "Aktive1", "Aktive", {}, [this] { applyItem(NewsFilterActive); });
    addEntry(filter, "VisAlle1", "Vis alle", QKeySequence(Qt::CTRL | Qt::Key_A),
             [this] { VisAlle1Click(); });
}

TNewsListForm::~TNewsListForm()
{
    if (NewsListForm == this)
        NewsListForm = nullptr;
}

void TNewsListForm::openTable()
{
    // The author's initials are looked up in the user table.
    OpenLookupList(*DatabaseModule, DatabaseModule->UserTable);
    DatabaseModule->TableOpen(newsListNewsTable(), true, true);
    showCurrentRow();
}

void TNewsListForm::ComboBox1CloseUp()
{
    const int item = ComboBox1->currentIndex();
    // The search edit is visible only while the text filter is chosen, and it is refilled with the
    // stored search.
    Edit1->setVisible(item == NewsFilterText);
    if (item == NewsFilterText) {
        Edit1->setText(RegReadString(NewsListSearchKey));
        search(Edit1->text());
        return;
    }
    setFilter(NewsFilterWhere(item, LanguageCombo->currentIndex()));
}

void TNewsListForm::applyItem(int item)
{
    ComboBox1->setCurrentIndex(item);
    ComboBox1CloseUp();
}

void TNewsListForm::search(const QString &text)
{
    const QString where = NewsSearchWhere(text, LanguageCombo->currentIndex());
    // Only a null result leaves the current filter as it is; an empty but non-null clause is still
    // applied. The text is stored either way.
    if (!where.isNull())
        setFilter(where);
    RegWriteString(NewsListSearchKey, text);
}

void TNewsListForm::FiltrerEtter1Click()
{
    // Switches to the text filter and reapplies the text already in the edit.
    ComboBox1->setCurrentIndex(NewsFilterText);
    Edit1->setVisible(true);
    Edit1->setFocus();
    search(Edit1->text());
}

void TNewsListForm::VisAlle1Click()
{
    applyItem(NewsFilterAll);
}

void TNewsListForm::Image6Click()
{
    // The stored search is handed to the panel through LastInputStr.
    RegWriteString(QStringLiteral("LastInputStr"), RegReadString(NewsListSearchKey));
    runPanel(QStringLiteral("Nyheter"), QStringLiteral("EO"));
}

void TNewsListForm::showSettings()
{
    ShowInFront(EnsureNewsSetupForm());
}

void TNewsListForm::openCard()
{
    ShowNewsDataForm();
}

TNewsSetupForm::TNewsSetupForm(QWidget *parent)
    : TPictureSetupForm(QStringLiteral("NewsSetupForm"), QStringLiteral("Nyhetsoppsett"),
                        QStringLiteral("DefaultNewsPictureWidth"), QStringLiteral("UseNewsPreview"),
                        parent)
{ }

TNewsSetupForm::~TNewsSetupForm()
{
    if (NewsSetupForm == this)
        NewsSetupForm = nullptr;
}

// Created lazily. DeleteAtQuit clears the global when the window is deleted at quit.
TNewsListForm *EnsureNewsListForm()
{
    if (!NewsListForm) {
        NewsListForm = new TNewsListForm;
        DeleteAtQuit(NewsListForm, [] { NewsListForm = nullptr; });
    }
    return NewsListForm;
}

// Same lazy pattern as the list window. The destructor also clears this global if it still points
// at the instance.
TNewsSetupForm *EnsureNewsSetupForm()
{
    if (!NewsSetupForm) {
        NewsSetupForm = new TNewsSetupForm;
        DeleteAtQuit(NewsSetupForm, [] { NewsSetupForm = nullptr; });
    }
    return NewsSetupForm;
}

void ShowNewsList()
{
    // Without DatabaseModule the list window is never created.
    if (DatabaseModule)
        ShowInFront(EnsureNewsListForm());
}
