#include "trade/OrderData.h"

#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DeleteRight.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "core/TradeKinds.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "registers/CompanySelect.h"

#include <QFileInfo>

const QStringList PaymentTermText = {
        QStringLiteral("Kontant"),
        QStringLiteral("Omgående"),
        QStringLiteral("7 dager"),
        QStringLiteral("10 dager"),
        QStringLiteral("14 dager"),
        QStringLiteral("21 dager"),
        QStringLiteral("30 dager"),
        QStringLiteral("45 dager"),
        QStringLiteral("60 dager"),
        QStringLiteral("90 dager"),
        QStringLiteral("Fri måned og 30 dager"),
        QStringLiteral("Fri måned og 45 dager"),
        QStringLiteral("Fri måned og 60 dager"),
};

const QStringList OfferPaymentTermText = {
        QStringLiteral("Kontant"),
        QStringLiteral("Omgående"),
        QStringLiteral("7 dager"),
        QStringLiteral("10 dager"),
        QStringLiteral("14 dager"),
        QStringLiteral("21 dager"),
        QStringLiteral("30 dager"),
        QStringLiteral("60 dager"),
        QStringLiteral("90 dager"),
        QStringLiteral("Fri måned og 30 dager"),
        QStringLiteral("Fri måned og 60 dager"),
};

const QStringList OrderCurrencyTexts = {QStringLiteral("NOK"), QStringLiteral("EUR"),
                                        QStringLiteral("USD"), QStringLiteral("SEK")};

namespace {

const QString invoiced = QStringLiteral("Faktura");

Field orderField(Dataset *order, const char *name)
{
    return order->fieldByName(QString::fromLatin1(name));
}

bool orderDataHasRow(Dataset *ds)
{
    return ds && ds->isActive() && !ds->isEmpty();
}

int orderId(Dataset *order)
{
    if (!orderDataHasRow(order) || order->state() == Dataset::State::Insert)
        return 0;
    return orderField(order, "id").asInteger();
}

} // namespace

QString OrderDataCaption(bool orderReadOnly, bool itemsReadOnly)
{
    QString caption = QStringLiteral("Ordredata");
    if (orderReadOnly)
        caption += QStringLiteral(" (skrivebeskyttet)");
    if (itemsReadOnly)
        caption += QStringLiteral(" (varelinjer skrivebeskyttet)");
    return caption;
}

bool OrderHeadEditable(const QString &status)
{
    return status != invoiced && HasWriteRight(QStringLiteral("orders"));
}

bool OrderLinesEditable(const QString &status)
{
    // A card that may not change its order changes none of its lines either.
    return status != invoiced && HasWriteRight(QStringLiteral("items")) &&
            HasWriteRight(QStringLiteral("orders"));
}

QString ProfitPercentText(double profit, double total)
{
    const double percent = total > 0 ? profit / total * 100 : 0;
    return FormatNumber(percent, 4, 1) + QStringLiteral(" %");
}

QString HourPercentText(double estimated, double used)
{
    return FormatNumber(PercentOf(estimated, used), 1, 0).trimmed() + QLatin1Char('%');
}

QStringList DepartmentChoices()
{
    QStringList choices;
    for (int n = 1; n <= 9; ++n) {
        const QString account =
                RegReadString(QStringLiteral("Arbeid_Timekonto") + QString::number(n));
        const QString name = RegReadString(QStringLiteral("Avdeling") + QString::number(n));
        const QString text = QString(account + QStringLiteral("  ") + name).trimmed();
        if (!text.isEmpty())
            choices << text;
    }
    return choices;
}

QStringList TextFileLines(const QString &path)
{
    QStringList lines;
    if (path.isEmpty() || !QFileInfo::exists(path))
        return lines;
    TextFile f;
    if (OpenTextRead(f, path) != 0)
        return lines;
    // Lists written by the company settings are UTF-8 when new, older ones Windows-1252.
    QString text = ReadTextAll(f);
    CloseTextFile(f);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (text.isEmpty())
        return lines;
    const QStringList raw = text.split(QLatin1Char('\n'));
    for (const QString &line : raw)
        lines << TrimBlanks(line);
    return lines;
}

QString DocumentPdfPath(TradeKind kind, const QString &number)
{
    QString folder = RegReadString(QStringLiteral("PDF-mappe"));
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) &&
        !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return folder + TradeDocumentPdfName(kind, number);
}

QString OrderPdfPath(const QString &orderNumber)
{
    return DocumentPdfPath(TradeKind::Order, orderNumber);
}

QString OrderSidePanelCode(bool editable, bool pdfExists, bool hasNote)
{
    QString code = QStringLiteral("OMPL-128-129-141-151");
    if (editable)
        code += QStringLiteral("-126-127-T");
    if (pdfExists)
        code += QLatin1Char('@');
    if (hasNote)
        code.prepend(QLatin1Char('+'));
    return code;
}

namespace {

// What the last company choice filled into an order being edited. Typing in "Firma:" chooses
// companies as the text grows; what an earlier choice of the same edit filled in is not the
// user's and follows the company chosen last.
struct CompanyFill
{
    Dataset *head = nullptr;
    int orderId = 0;
    QString address;
    int contact = 0;
};
CompanyFill lastCompanyFill;

// Empty for the rule "fill what is empty": really empty, or filled by an earlier choice in this
// edit (so not stored yet).
bool filledByEarlierChoice(const Field &f, const QString &filled)
{
    return !filled.isEmpty() && f.asString() == filled && f.oldValue().toString() != filled;
}

bool filledByEarlierChoice(const Field &f, int filled)
{
    return filled != 0 && f.asInteger() == filled && f.oldValue().toInt() != filled;
}

} // namespace

void ApplyOrderCompany(TDatabaseModule &m)
{
    ApplyHeadCompany(m, m.OrderTable);
}

void ApplyHeadCompany(TDatabaseModule &m, Dataset *order, bool fillAddress)
{
    if (!orderDataHasRow(order))
        return;
    if (!order->isEditing() && !order->edit())
        return;
    const int companyId = orderField(order, "companyid").asInteger();
    const int id = orderField(order, "id").asInteger();
    if (lastCompanyFill.head != order || lastCompanyFill.orderId != id)
        lastCompanyFill = CompanyFill {order, id, QString(), 0};
    if (companyId > 0) {
        Field addressField = orderField(order, "deliveryaddress");
        if (fillAddress &&
            (addressField.asString().isEmpty() ||
             filledByEarlierChoice(addressField, lastCompanyFill.address))) {
            const QString address = CompanyAddressText(&m, companyId);
            addressField.setAsString(address);
            lastCompanyFill.address = address;
        }
        Field contactField = orderField(order, "external_contact");
        if (contactField.asInteger() == 0 ||
            filledByEarlierChoice(contactField, lastCompanyFill.contact)) {
            SqlQuery q(m.MyConnection);
            q.prepare(QStringLiteral("SELECT IFNULL(defaultcontact,0) FROM company WHERE id=?"));
            q.addBindValue(companyId);
            const int contact = q.exec() && q.next() ? q.value(0).toInt() : 0;
            contactField.setAsInteger(contact);
            lastCompanyFill.contact = contact;
        }
    }
    // The card's contact look-up: a contact card open behind keeps its own row.
    AnnounceViewChange(m.ContactQuery);
    ContactWhere = QStringLiteral("companyid=") + QString::number(companyId);
    m.ReopenContactQuery();
}

Result PostOrderShown(TDatabaseModule &m)
{
    return PostHeadShown(m.OrderTable);
}

Result PostHeadShown(Dataset *order)
{
    // The data module's read after a post keeps the saved row, also when its new status takes
    // it out of the list's filter; the list's filter itself is left as the list set it.
    return order->post();
}

void ShowStoredHead(Dataset *head, const QString &readStatus)
{
    if (head->isEditing())
        head->cancel();
    if (head->refreshRecord() || !head->isActive() || head->isEmpty())
        return;
    // Without the server the row as read is what is known to be stored.
    Field status = head->fieldByName(QStringLiteral("status"));
    if (status.asString() != readStatus && (head->isEditing() || head->edit()))
        status.setAsString(readStatus);
}

namespace {

// Every delivery from the order card changes the lines and, then or at the order's next
// delivery, stock: refused once, before any question or read.
Result orderDeliveryAllowed()
{
    if (!WriteAllowed(QStringLiteral("items")))
        return Result::failure(QString());
    return TDatabaseModule::StockChangeAllowed();
}

} // namespace

Result DeliverWholeOrder(TDatabaseModule &m, bool *declined, const QString &status,
                         bool *statusStored)
{
    if (declined)
        *declined = false;
    if (statusStored)
        *statusStored = false;
    if (!orderDataHasRow(m.OrderTable))
        return Result::success();
    // Asked only when "Ja" may deliver.
    if (const Result allowed = orderDeliveryAllowed(); !allowed)
        return allowed;
    if (!Prompt::askYesNo(QStringLiteral("Levere alt i ordren?"), true)) {
        if (declined)
            *declined = true;
        return Result::failure(QString());
    }
    return m.DeliverOrder(orderId(m.OrderTable), true, status, statusStored);
}

Result DeliverOrderLines(TDatabaseModule &m)
{
    if (!orderDataHasRow(m.OrderTable))
        return Result::success();
    if (const Result allowed = orderDeliveryAllowed(); !allowed)
        return allowed;
    return m.DeliverOrder(orderId(m.OrderTable), false);
}

Result DeliverAvailableOrderItems(TDatabaseModule &m)
{
    if (!orderDataHasRow(m.OrderTable))
        return Result::success();
    if (const Result allowed = orderDeliveryAllowed(); !allowed)
        return allowed;
    return m.DeliverAvailableItems();
}

Result DeliverOrderLinesOnClose(TDatabaseModule &m)
{
    // The delivery of a closing card is work of its own: a card shown read-only, or a user who
    // may not write the lines or move stock, writes nothing and is not asked to. What the lines
    // say is delivered was marked by a user who might (marking needs the same right), so a
    // user who may delivers it.
    if (!orderDataHasRow(m.OrderTable) ||
        !OrderLinesEditable(m.OrderTable->fieldByName(QStringLiteral("status")).asString()) ||
        !HasWriteRight(QStringLiteral("items")) || !TDatabaseModule::StockChangeRight())
        return Result::success();
    return m.DeliverOrder(orderId(m.OrderTable), false);
}

Result ChangeOrderStatus(TDatabaseModule &m, const QString &status, bool *converted)
{
    if (converted)
        *converted = false;
    Dataset *order = m.OrderTable;
    if (!orderDataHasRow(order))
        return Result::success();

    // Read while the row still holds the old status: an order already closed is not
    // delivered again.
    // The delivery stores the status with it, or neither: a delivery that failed leaves the
    // order as stored, and the card shows its status as it was.
    if (status == QLatin1String("Ferdig") || status == QStringLiteral("Venter på kontroll") ||
        status == QLatin1String("Kontant")) {
        bool declined = false;
        bool stored = false;
        const Result delivered = DeliverWholeOrder(m, &declined, status, &stored);
        if (!delivered && !declined)
            return delivered;
        if (stored)
            return delivered;
    }

    QString question;
    if (status == invoiced)
        question = QStringLiteral("Opprette faktura?");
    else if (status == QLatin1String("Kreditordre"))
        question = QStringLiteral("Gjør ordren om til kreditordre?");
    bool convert = false;
    if (!question.isEmpty()) {
        // Asked only when "Ja" may convert; refused once otherwise, the status as it was.
        if (!m.MayConvertOrder(status))
            return Result::failure(QString());
        convert = Prompt::askYesNo(question, false);
    }
    if (convert) {
        // The conversion stores the status with its work, or neither.
        const QString old = orderField(order, "status").oldValue().toString();
        const Result r = m.ConvertOrderByStatus(status);
        if (!r) {
            ShowStoredHead(order, old);
            return r;
        }
        if (converted)
            *converted = true;
    }

    if (!order->isEditing() && !order->edit())
        return Result::failure(QString());
    orderField(order, "status").setAsString(status);
    // The converted order is stored with its new status at once, so that it cannot be
    // converted a second time from this card.
    if (convert)
        return PostOrderShown(m);
    return Result::success();
}

QString OpenOrdersFilter(const QString &extraCondition)
{
    return QLatin1Char('(') + TradeKindOf(TradeKind::Order).openFilter + QLatin1Char(')') +
            ProjectFilterClause() + extraCondition;
}

Result InsertNewOrder(TDatabaseModule &m, const QString &extraCondition)
{
    return InsertNewHead(m, m.OrderTable, OpenOrdersFilter(extraCondition));
}

Result InsertNewHead(TDatabaseModule &m, Dataset *order, const QString &filter)
{
    if (order->isEditing()) {
        const Result posted = order->post();
        if (!posted)
            return posted;
    }
    // Refused before the list's filter changes: nothing is read or stored for it.
    if (!InsertAllowed(*order))
        return Result::failure(QString());
    AnnounceViewChange(order);
    order->setFilterSql(filter);
    if (!order->isActive())
        m.TableOpen(order, true, false);
    if (!order->isActive())
        return Result::failure(QString());
    if (!order->insert())
        return Result::failure(QString());
    if (order->isEditing()) {
        const Result posted = order->post();
        if (!posted)
            return posted;
    }
    if (!order->edit())
        return Result::failure(QString());
    return Result::success();
}
