#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class Dataset;
class QWidget;

// What one list window shows of a dataset of the data module that other windows filter too:
// the list's own filter and the row it stood on. The dataset holds one filter at a time, so
// whenever the list becomes the active window, and before the list reads on its own (a
// refresh, a filter command of its own), its filter is put back when another window has set
// another, and the list lands on the row it stood on. A child of the list window; the list
// hands it every filter it sets.
class SharedListView : public QObject
{
    Q_OBJECT
public:
    SharedListView(QWidget *window, Dataset *dataset);

    Dataset *dataset() const { return m_dataset; }

    // The list's own filter (its filter commands and its openers'), remembered and set on the
    // dataset now, which reads its rows again.
    void setFilter(const QString &where);
    // setFilter with a filter that names the user logged on ("Mine", the user's initials):
    // worked out now, and worked out again for the new user after a change of user, under the
    // project mark and period it was chosen with.
    void setUserFilter(std::function<QString()> workOut);
    // The filter the dataset holds now becomes the list's: a list shown after an opener set
    // the dataset's filter for it.
    void adoptFilter();
    // A filter the list's own command is about to set on the dataset through a routine of
    // its own (the filter that shows a new document): the list's from now on. Neither this
    // nor adoptFilter applies to a list with a filter or query source of its own.
    void claimFilter(const QString &where);
    // claimFilter with a filter that names the user, worked out again as setUserFilter's.
    void claimUserFilter(std::function<QString()> workOut);
    // A list whose filter is worked out each time from values of its own (the calendar's
    // switches): the text it wants now, and how it puts its filter on the dataset.
    void setFilterSource(std::function<QString()> wanted, std::function<void()> putOn);
    // A list over a shared query of the module that is rebuilt from parts (the contacts):
    // putOn hands the list's parts to the module and reopens the query. The list holds its
    // selection while the query's SQL is the one putOn left.
    void setQuerySource(std::function<void()> putOn);
    // A window over a shared query of the module that other windows build from parts of
    // their own too (the item lines of a card, of a list): the parts the query is built from
    // when the window reads it (noteQuery), or whenever it is read while mine holds, are the
    // window's, and putting them back hands them to the module, which reads the query again.
    void setModuleQuery(std::function<bool()> mine = {});
    // setModuleQuery for a window whose rows follow from a row of its own (a card's lines
    // from its head's id): the selection is where() worked out now, whenever the view is
    // checked or put back, never a noted one; the other parts noted under another selection
    // are dropped.
    void setModuleQuery(std::function<bool()> mine, std::function<QString()> where);
    // The parts the module's query is built from now are the window's: a read of its own.
    void noteQuery();
    // The filter the list wants now; empty before the list has one.
    QString filter() const;
    bool hasFilter() const { return m_hasFilter; }

    // The list's filter back on the dataset, at the row the list stood on, when the dataset
    // holds another; nothing while a row is edited or before the list has a filter. A closed
    // table only takes the filter text, for its next open; a closed query is left closed.
    // True when it was put back.
    bool reapply();
    // The list's filter put on the dataset whether or not it holds it already (a filter
    // command of the list's own that changed the values its filter is worked out from); the
    // list then stands on the first row.
    void apply();
    // "Oppdater": the list's filter put back, or the rows read again keeping the row; a
    // closed dataset is opened through TableOpen.
    void refresh();

    // The view of a window, or nullptr: what a re-read of the module's datasets calls to put
    // the front window's filter back.
    static SharedListView *of(const QWidget *window);
    // A change of the user logged on, made by change (true when it was made): every list
    // follows it. A filter that names the user (setUserFilter, one worked out from the list's
    // own values) becomes the new user's; a list shown whose own filter its dataset held
    // before the change has it put back now, which reads its rows again for the new user, on
    // the row the dataset stands on where that is still one of them. The others take theirs
    // when they come to the front.
    static bool followChangeOfUser(const std::function<bool()> &change);
    // A list shown by an opener that set the dataset's filter for it (or shown as the
    // dataset stands): that filter becomes the list's own. Nothing for a window without one.
    static void adoptIn(const QWidget *window);
    // A command of a window about to act on the rows it shows (a line command of a card's
    // grid): the view of the window the widget is in put back first (reapply). True when it
    // was, which moved the dataset's rows under the widget.
    static bool reapplyFor(const QWidget *widget);
    // A read of the module's query by a part several windows share (a grid's sort, its
    // "Mine"): the parts are those of the window the widget is in (noteQuery).
    static void noteQueryFor(const QWidget *widget);
    // Before such a read: the parts of the widget's window set on the module again when the
    // query holds another window's, without reading (the read that follows builds them).
    static void takePartsFor(const QWidget *widget);
    // A read of the module's query for the widget's window: its parts taken back, read (which
    // changes what it reads, as a filter or a sort, and reopens the query), then noted.
    static void readQueryFor(const QWidget *widget, const std::function<void()> &read);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool holdsOwnFilter() const;
    // The module query's parts the window wants now: those noted, the selection worked out.
    QStringList ownParts() const;
    void noteRow();
    void putOn();
    // The list's filter, when it names the user, kept as the table's work-out for filter.
    void keepWorkOut(const QString &filter);
    void followUser(bool held, const QString &filterBefore);
    void workOutForUser(std::function<QString()> workOut);

    Dataset *m_dataset;
    QString m_filter;
    std::function<QString()> m_forUser; // how m_filter is worked out for the user logged on
    bool m_hasFilter = false;
    std::function<QString()> m_wanted;
    std::function<void()> m_putOn;
    bool m_query = false;
    QString m_appliedSql; // the query's SQL the list's parts gave
    QStringList m_parts; // a module query's parts, as the window last read it
    std::function<bool()> m_mine;
    std::function<QString()> m_where;
    bool m_module = false;
    QVariant m_row; // the id of the row the list stood on under its filter
};

// Another window's filter put on a shared dataset of the module (an opener filtering the list
// it opens, a list clearing its filter as it closes): a card open on the dataset behind it
// notes its row first, to come back to it (SharedCardView).
void SetSharedFilter(Dataset *dataset, const QString &filter);

// What a card shows of a dataset of the data module that lists filter too: the one row it
// stands on. A list about to put its own filter on the dataset, or a routine about to show a
// result on it (a scan, a look-up, a page reading it for itself), while the card is open
// behind and not at work (AnnounceViewChange) would leave the card on another row, or on
// none: what the dataset shows then is noted, and put back at the card's row when the card
// comes to the front again, before the card's other parts (its lines) take theirs back. A card
// whose row has gone meanwhile, or is out of the user's reach, closes with the one message of
// the program's state changes. A card an opener brings to the front (ShowInFront), or one
// hidden, forgets what it noted: it shows the row it is opened on. A child of the card, made
// when the card is first shown.
class SharedCardView : public QObject
{
public:
    SharedCardView(QWidget *card, Dataset *dataset);
    ~SharedCardView() override;

    // What was noted is dropped: the card shows the dataset's row as it stands.
    void forget();
    // True while the dataset shows another window's rows rather than the card's: the card does
    // not follow them.
    bool displaced() const { return m_noted != nullptr; }
    // After a state change read the dataset again (a change of user): what the card puts back
    // is what the dataset shows now, worked out for the user logged on now, on the card's own
    // row, never the view it noted before the change. True when that row is still in its table
    // and within the user's reach; false when the card has no row to come back to.
    bool keepsOwnRow();

    static SharedCardView *of(const QWidget *window);
    static bool displacedIn(const QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The window is the card or one of its own (a question it asked, a window it opened).
    bool isOwnWindow(const QWidget *window) const;
    // The card is at work: it or a window of its own is active, or was the last active.
    bool atWork() const;
    void note();
    void putBack();

    QWidget *m_card;
    Dataset *m_dataset;
    struct Noted;
    std::unique_ptr<Noted> m_noted;
    bool m_ownWindowActiveLast = false;
};
