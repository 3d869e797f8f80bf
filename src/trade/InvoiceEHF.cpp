/*
 * Checks an invoice and writes it as a UBL 2.0 EHF XML document, and reads such an invoice with
 * its counted lines from the database. ReadEhfInvoice fills an EhfInvoice, and
 * EhfSellerFromSettings fills the seller from the settings. WriteEhfInvoice first collects every
 * problem that blocks the file and returns them without a document. Otherwise it totals the lines
 * per VAT rate and writes the document line by line through Writer. Organisation and account
 * numbers are checked with mod-11 check digits over their digits, whatever separators are typed.
 */
#include "trade/InvoiceEHF.h"

#include "core/CountryUnit.h"
#include "core/DataUnit.h"
#include "core/DeleteRight.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "core/TradeKinds.h"
#include "core/XmlWriter.h"
#include "platform/ErrorWords.h"
#include "platform/SqlQuery.h"
#include "platform/TextEncoding.h"
#include "printing/PrintTrade.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QStringBuilder>

#include <cmath>

namespace {

// The currency codes of the schema's ISO 4217 code list (UBL 2.0, list version 7.04).
const QSet<QString> &isoCurrencies()
{
    // The set is built once, on the first call, from the space-separated list.
    static const QSet<QString> codes = [] {
        QSet<QString> set;
        const QString all = QStringLiteral(
                "AED AFN ALL AMD ANG AOA ARS AUD AWG AZM BAM BBD BDT BGN BHD BIF BMD BND BOB BRL "
                "BSD BTN BWP BYR BZD CAD CDF CHF CLP CNY COP CRC CUP CVE CYP CZK DJF DKK DOP DZD "
                "EEK EGP ERN ETB EUR FJD FKP GBP GEL GHC GIP GMD GNF GTQ GYD HKD HNL HRK HTG HUF "
                "IDR ILS INR IQD IRR ISK JMD JOD JPY KES KGS KHR KMF KPW KRW KWD KYD KZT LAK LBP "
                "LKR LRD LSL LTL LVL LYD MAD MDL MGF MKD MMK MNT MOP MRO MTL MUR MVR MWK MXN MYR "
                "MZM NAD NGN NIO NOK NPR NZD OMR PAB PEN PGK PHP PKR PLN PYG QAR ROL RUB RWF SAR "
                "SBD SCR SDD SEK SGD SHP SIT SKK SLL SOS SRG STD SVC SYP SZL THB TJS TMM TND TOP "
                "TRL TTD TWD TZS UAH UGX USD UYU UZS VEB VND VUV WST XAF XAG XAU XCD XDR XOF XPD "
                "XPF XPT YER YUM ZAR ZMK ZWD");
        for (const QString &code : all.split(QLatin1Char(' ')))
            set.insert(code);
        return set;
    }();
    return codes;
}

// The digits of a number as people write it (blanks, dots and hyphens between the digits);
// empty when anything else is in it.
QString numberDigits(QString text)
{
    // The separators are removed first, so "914 736 250" becomes "914736250".
    static const QRegularExpression separators(QStringLiteral("[ .\\-]"));
    text.remove(separators);
    for (const QChar c : std::as_const(text)) {
        // isDigit also accepts other scripts' digits, so the '9' bound keeps only ASCII 0 to 9.
        // Any other character empties the result.
        if (!c.isDigit() || c.unicode() > '9')
            return QString();
    }
    return text;
}

// The check digit the weights give the digits before it: 11 minus the weighted sum modulo
// 11, 0 for 11; -1 when that leaves 10 (no number has it).
int mod11CheckDigit(const QString &digits, const QList<int> &weights)
{
    // Each of the first weights.size() digits is multiplied by its weight; the digit after them is
    // the check digit.
    int sum = 0;
    for (int i = 0; i < weights.size(); ++i)
        sum += digits.at(i).digitValue() * weights.at(i);
    // Example with the organisation weights: for 914736250, the digits 9,1,4,7,3,6,2,5 give 154.
    // 154 mod 11 is 0, and 11 - 0 = 11 gives check digit 0, which equals the last digit, so the
    // number is valid.
    const int check = 11 - sum % 11;
    if (check == 11)
        return 0;
    return check == 10 ? -1 : check;
}

bool mod11Number(const QString &text, const QList<int> &weights)
{
    const QString digits = numberDigits(text);
    // The number must have exactly one digit more than there are weights: 9 for an organisation
    // number, 11 for an account number. An empty digit string fails here.
    if (digits.size() != weights.size() + 1)
        return false;
    // -1 never equals a digit, so a number whose check would be 10 is always invalid.
    return mod11CheckDigit(digits, weights) == digits.back().digitValue();
}

// The value as element text or attribute value: the five markup characters escaped, and the
// characters XML 1.0 cannot hold at all dropped.
QString xmlText(const QString &value)
{
    // toUcs4 lets a surrogate pair be judged as one code point. Tab, line feed and carriage return
    // are kept, while other control characters such as 0x1 are removed.
    QList<uint> kept = value.toUcs4();
    kept.removeIf([](uint c) {
        return !(c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                 (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF));
    });
    return XmlEscape(
            QString::fromUcs4(reinterpret_cast<const char32_t *>(kept.constData()), kept.size()),
            true);
}

QString amountText(double amount)
{
    // Adding 0 turns a negative zero into zero, so no "-0.00" is written.
    return QString::number(RoundToOre(amount) + 0.0, 'f', 2);
}

// A count with as many decimals as it has, from one to four.
QString countText(double count)
{
    // Decimals are added until the scaled count is whole within 1e-6. Examples: 3 gives "3.0", 2.5
    // gives "2.5", 1.125 gives "1.125", and 1/3 stops at "0.3333".
    int decimals = 1;
    while (decimals < 4) {
        const double scaled = count * std::pow(10.0, decimals);
        if (std::abs(scaled - std::round(scaled)) < 1e-6)
            break;
        ++decimals;
    }
    return QString::number(count + 0.0, 'f', decimals);
}

QString invoiceEHFPercentText(double percent)
{
    // Example: 25 gives "25.00".
    return QString::number(percent, 'f', 2);
}

QString dateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// The document's lines, one XML line each.
class Writer
{
public:
    // The currency given here becomes the currencyID of every amount the writer writes.
    explicit Writer(QString currency) : m_currency(std::move(currency)) { }
    void line(const QString &text) { m_text += text + QLatin1Char('\n'); }
    void element(const QString &name, const QString &value)
    {
        // Only the value is escaped; the element name is written exactly as the caller gives it.
        line(QLatin1Char('<') + name + QLatin1Char('>') + xmlText(value) + QLatin1String("</") +
             name + QLatin1Char('>'));
    }
    void amount(const QString &name, double value)
    {
        line(QLatin1Char('<') + name + QLatin1String(" currencyID=\"") + xmlText(m_currency) +
             QLatin1String("\">") + amountText(value) + QLatin1String("</") + name +
             QLatin1Char('>'));
    }
    // <outer><inner>value</inner></outer>, each on its own line.
    void wrapped(const QString &outer, const QString &inner, const QString &value)
    {
        line(QLatin1Char('<') + outer + QLatin1Char('>'));
        element(inner, value);
        line(QLatin1String("</") + outer + QLatin1Char('>'));
    }
    // A party's postal address; no country element for an unknown country.
    void postalAddress(const QString *postbox, const QString &street, const QString &city,
                       const QString &zone, const QString &country)
    {
        line(QStringLiteral("<cac:PostalAddress>"));
        if (postbox)
            element(QStringLiteral("cbc:Postbox"), *postbox);
        element(QStringLiteral("cbc:StreetName"), street);
        element(QStringLiteral("cbc:CityName"), city);
        element(QStringLiteral("cbc:PostalZone"), zone);
        if (!country.isEmpty())
            wrapped(QStringLiteral("cac:Country"), QStringLiteral("cbc:IdentificationCode"),
                    country);
        line(QStringLiteral("</cac:PostalAddress>"));
    }
    void taxCategory(const QString &name, double percent)
    {
        line(QLatin1Char('<') + name + QLatin1Char('>'));
        // A rate of exactly 0 gets "Z", and every other rate gets "S".
        element(QStringLiteral("cbc:ID"), percent == 0 ? QStringLiteral("Z") : QStringLiteral("S"));
        element(QStringLiteral("cbc:Percent"), invoiceEHFPercentText(percent));
        wrapped(QStringLiteral("cac:TaxScheme"), QStringLiteral("cbc:ID"), QStringLiteral("VAT"));
        line(QLatin1String("</") + name + QLatin1Char('>'));
    }
    QString text() const { return m_text; }

private:
    QString m_currency;
    QString m_text;
};

struct Subtotal
{
    double taxable = 0;
    double tax = 0;
};

} // namespace

QString EhfResult::refusalText() const
{
    // Each problem goes on its own line under one heading.
    return QStringLiteral("EHF-fakturaen kan ikke lages:\n") + problems.join(QLatin1Char('\n'));
}

bool IsOrgNumber(const QString &text)
{
    // The digits come through OrgNumberDigits, so "914 736 250 MVA" and "NO 914 736 250 MVA" check
    // the same as "914736250".
    return mod11Number(OrgNumberDigits(text), {3, 2, 7, 6, 5, 4, 3, 2});
}

QString OrgNumberDigits(const QString &text)
{
    // A VAT-registered business writes its number "914 736 250 MVA", or as the VAT number
    // "NO 914 736 250 MVA": the same organisation number.
    static const QRegularExpression vatForm(
            QStringLiteral("^\\s*(?:NO\\s*)?(.*?)\\s*(?:MVA)?\\s*$"),
            QRegularExpression::CaseInsensitiveOption);
    return numberDigits(vatForm.match(text).captured(1));
}

bool IsAccountNumber(const QString &text)
{
    // No prefix or suffix is stripped here; only blanks, dots and hyphens may sit between the 11
    // digits.
    return mod11Number(text, {5, 4, 3, 2, 7, 6, 5, 4, 3, 2});
}

bool IsIsoCurrency(const QString &code)
{
    // The match is exact and case-sensitive, so "nok" is not found.
    return isoCurrencies().contains(code);
}

EhfSeller EhfSellerFromSettings()
{
    EhfSeller s;
    s.name = RegReadString(QStringLiteral("Firma_Navn"));
    s.postbox = RegReadString(QStringLiteral("Firma_PostAdresse"));
    s.street = RegReadString(QStringLiteral("Firma_GateAdresse"));
    s.city = RegReadString(QStringLiteral("Firma_PostSted"));
    s.postalCode = RegReadString(QStringLiteral("Firma_PostNr"));
    s.orgNumber = CompanyOrgNumber(false);
    s.accountNumber = RegReadString(QStringLiteral("Firma_KontoNr"));
    return s;
}

EhfResult WriteEhfInvoice(const EhfInvoice &invoice, const EhfSeller &seller)
{
    EhfResult result;
    // A blank currency becomes NOK before it is checked against the list.
    QString currency = invoice.currency.trimmed();
    if (currency.isEmpty())
        currency = QStringLiteral("NOK");

    // A fixed price is billed as one line at the head's VAT.
    QList<EhfLine> lines = invoice.lines;
    // A locked price replaces all item lines with one line: count 1, sum and price equal to
    // lockedPrice, the head's VAT code, and priceLockText as its text, or the subject when that
    // text is blank.
    if (invoice.priceLocked) {
        EhfLine fixed;
        fixed.id = 1;
        fixed.count = 1;
        fixed.sum = invoice.lockedPrice;
        fixed.price = invoice.lockedPrice;
        fixed.vatCode = invoice.vatCode;
        fixed.text =
                invoice.priceLockText.trimmed().isEmpty() ? invoice.subject : invoice.priceLockText;
        lines = {fixed};
    }

    // All checks run before returning, so one refusal lists every problem. The lines check looks
    // at the replaced lines, so a locked price without item lines passes it.
    if (!invoice.issueDate.isValid())
        result.problems.append(QStringLiteral("Fakturaen har ingen fakturadato."));
    if (lines.isEmpty())
        result.problems.append(QStringLiteral("Fakturaen har ingen varelinjer."));
    if (!invoice.hasBuyer)
        result.problems.append(QStringLiteral("Fakturaen har ingen kunde."));
    if (!IsOrgNumber(seller.orgNumber))
        result.problems.append(QStringLiteral("Firmaets organisasjonsnummer (\"%1\") er ikke et "
                                              "gyldig organisasjonsnummer.")
                                       .arg(seller.orgNumber));
    if (!IsAccountNumber(seller.accountNumber))
        result.problems.append(QStringLiteral("Firmaets kontonummer (\"%1\") er ikke et gyldig "
                                              "kontonummer.")
                                       .arg(seller.accountNumber));
    if (!IsIsoCurrency(currency))
        result.problems.append(
                QStringLiteral("Valutaen \"%1\" er ikke en gyldig valutakode.").arg(currency));
    // Any problem returns the list with no document.
    if (!result.ok())
        return result;

    const QString orgDigits = OrgNumberDigits(seller.orgNumber);
    // The map is keyed by the VAT percent, so the tax subtotals come out in ascending rate order.
    // Lines with the same percent share one subtotal.
    QMap<double, Subtotal> subtotals; // by rate
    double lineTotal = 0;
    for (const EhfLine &l : std::as_const(lines)) {
        const double rate = VatPercent(l.vatCode);
        Subtotal &s = subtotals[rate];
        // Each line's sum is rounded to the øre before it is added. Example: two lines of 10.004
        // each add 10.00, giving a taxable amount of 20.00.
        s.taxable += RoundToOre(l.sum);
        lineTotal += RoundToOre(l.sum);
    }
    // Each rate's tax to the øre; the document's tax is their sum.
    double taxTotal = 0;
    for (auto it = subtotals.begin(); it != subtotals.end(); ++it) {
        it->taxable = RoundToOre(it->taxable);
        // Example: a taxable amount of 100.00 at 25 gives 25.00 tax.
        it->tax = RoundToOre(it->taxable * it.key() / 100);
        taxTotal += it->tax;
    }
    lineTotal = RoundToOre(lineTotal);
    // The totals are rounded again to remove floating-point residue from the additions.
    taxTotal = RoundToOre(taxTotal);

    Writer w(currency);
    w.line(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    w.line(QStringLiteral("<?xml-stylesheet type='text/xsl' href='EHF-faktura_små.xslt'?>"));
    w.line(QStringLiteral("<!--Generated by Brevandolin 6-->"));
    w.line(QStringLiteral("<Invoice xsi:schemaLocation=\"urn:oasis:names:specification:ubl:"
                          "schema:xsd:Invoice-2 UBL-Invoice-2.0.xsd\""));
    w.line(QStringLiteral("xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\""));
    w.line(QStringLiteral("xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""));
    w.line(QStringLiteral("xmlns:cac=\"urn:oasis:names:specification:ubl:schema:xsd:"
                          "CommonAggregateComponents-2\""));
    w.line(QStringLiteral("xmlns:cbc=\"urn:oasis:names:specification:ubl:schema:xsd:"
                          "CommonBasicComponents-2\""));
    w.line(QStringLiteral("xmlns:ext=\"urn:oasis:names:specification:ubl:schema:xsd:"
                          "CommonExtensionComponents-2\">"));
    w.line(QStringLiteral("  <cbc:UBLVersionID>2.0</cbc:UBLVersionID>"));
    w.line(QStringLiteral("  <cbc:CustomizationID>urn:www.cenbii.eu:transaction:biicoretrdm010:"
                          "ver1.0</cbc:CustomizationID>"));
    w.line(QStringLiteral("  <cbc:ProfileID>urn:www.cenbii.eu:profile:bii05:ver1.0"
                          "</cbc:ProfileID>"));
    w.element(QStringLiteral("cbc:ID"), invoice.number);
    w.element(QStringLiteral("cbc:IssueDate"), dateText(invoice.issueDate));
    w.element(QStringLiteral("cbc:DocumentCurrencyCode"), currency);
    w.wrapped(QStringLiteral("cac:OrderReference"), QStringLiteral("cbc:ID"), invoice.subject);

    // The seller.
    w.line(QStringLiteral("<cac:AccountingSupplierParty>"));
    w.line(QStringLiteral("<cac:Party>"));
    w.wrapped(QStringLiteral("cac:PartyName"), QStringLiteral("cbc:Name"), seller.name);
    // The seller always gets a postbox element and the country "NO".
    w.postalAddress(&seller.postbox, seller.street, seller.city, seller.postalCode,
                    QStringLiteral("NO"));
    w.line(QStringLiteral("<cac:PartyTaxScheme>"));
    // The VAT CompanyID is built from the digits only, so it reads "NO914736250MVA" however the
    // number was typed.
    w.element(QStringLiteral("cbc:CompanyID"),
              QStringLiteral("NO") + orgDigits + QStringLiteral("MVA"));
    w.line(QStringLiteral("<cac:TaxScheme>"));
    w.line(QStringLiteral("<cbc:ID schemeID=\"UN/ECE 5153\" schemeAgencyID=\"6\">VAT</cbc:ID>"));
    w.line(QStringLiteral("</cac:TaxScheme>"));
    w.line(QStringLiteral("</cac:PartyTaxScheme>"));
    w.wrapped(QStringLiteral("cac:PartyLegalEntity"), QStringLiteral("cbc:CompanyID"), orgDigits);
    w.wrapped(QStringLiteral("cac:Contact"), QStringLiteral("cbc:ID"), invoice.contactInternal);
    w.line(QStringLiteral("</cac:Party>"));
    w.line(QStringLiteral("</cac:AccountingSupplierParty>"));

    // The buyer.
    w.line(QStringLiteral("<cac:AccountingCustomerParty>"));
    w.line(QStringLiteral("<cac:Party>"));
    w.wrapped(QStringLiteral("cac:PartyIdentification"), QStringLiteral("cbc:ID"), invoice.buyerId);
    w.wrapped(QStringLiteral("cac:PartyName"), QStringLiteral("cbc:Name"), invoice.buyerName);
    w.postalAddress(nullptr, invoice.buyerStreet, invoice.buyerCity, invoice.buyerPostalCode,
                    invoice.buyerCountry);
    // The buyer's legal entity is written only when the stored number passes the
    // organisation-number check.
    if (IsOrgNumber(invoice.buyerOrgNumber))
        w.wrapped(QStringLiteral("cac:PartyLegalEntity"), QStringLiteral("cbc:CompanyID"),
                  numberDigits(invoice.buyerOrgNumber));
    w.wrapped(QStringLiteral("cac:Contact"), QStringLiteral("cbc:ID"), invoice.contactExternal);
    w.line(QStringLiteral("</cac:Party>"));
    w.line(QStringLiteral("</cac:AccountingCustomerParty>"));

    // The delivery, when the invoice says anything about it.
    QStringList addressLines;
    // The delivery address is split on any line ending; each line is trimmed, and blank lines are
    // dropped.
    for (const QString &l :
         invoice.deliveryAddress.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        if (!l.trimmed().isEmpty())
            addressLines.append(l.trimmed());
    }
    // The Delivery element is left out when there is neither a delivery date nor an address line.
    if (invoice.deliveryDate.isValid() || !addressLines.isEmpty()) {
        w.line(QStringLiteral("<cac:Delivery>"));
        if (invoice.deliveryDate.isValid())
            w.element(QStringLiteral("cbc:ActualDeliveryDate"), dateText(invoice.deliveryDate));
        if (!addressLines.isEmpty()) {
            w.line(QStringLiteral("<cac:DeliveryLocation>"));
            w.line(QStringLiteral("<cac:Address>"));
            for (const QString &l : std::as_const(addressLines))
                w.wrapped(QStringLiteral("cac:AddressLine"), QStringLiteral("cbc:Line"), l);
            w.line(QStringLiteral("</cac:Address>"));
            w.line(QStringLiteral("</cac:DeliveryLocation>"));
        }
        w.line(QStringLiteral("</cac:Delivery>"));
    }

    w.line(QStringLiteral("<cac:PaymentMeans>"));
    w.element(QStringLiteral("cbc:PaymentMeansCode"), QStringLiteral("31"));
    if (invoice.dueDate.isValid())
        w.element(QStringLiteral("cbc:PaymentDueDate"), dateText(invoice.dueDate));
    w.line(QStringLiteral("<cac:PayeeFinancialAccount>"));
    // numberDigits leaves only ASCII digits here, and the account number has already passed the
    // check, so the value is written without escaping.
    w.line(QStringLiteral("<cbc:ID schemeID=\"BBAN\">") + numberDigits(seller.accountNumber) +
           QStringLiteral("</cbc:ID>"));
    w.line(QStringLiteral("</cac:PayeeFinancialAccount>"));
    w.line(QStringLiteral("</cac:PaymentMeans>"));

    w.line(QStringLiteral("<cac:TaxTotal>"));
    // The document's tax is the sum of the per-rate taxes, not a tax worked out on the grand
    // total.
    w.amount(QStringLiteral("cbc:TaxAmount"), taxTotal);
    for (auto it = subtotals.cbegin(); it != subtotals.cend(); ++it) {
        w.line(QStringLiteral("<cac:TaxSubtotal>"));
        w.amount(QStringLiteral("cbc:TaxableAmount"), it.value().taxable);
        w.amount(QStringLiteral("cbc:TaxAmount"), it.value().tax);
        w.taxCategory(QStringLiteral("cac:TaxCategory"), it.key());
        w.line(QStringLiteral("</cac:TaxSubtotal>"));
    }
    w.line(QStringLiteral("</cac:TaxTotal>"));
    w.line(QStringLiteral("<cac:LegalMonetaryTotal>"));
    w.amount(QStringLiteral("cbc:LineExtensionAmount"), lineTotal);
    // No charges or allowances are written, so the amount without tax equals the line total.
    w.amount(QStringLiteral("cbc:TaxExclusiveAmount"), lineTotal);
    // Example: 100.00 at 25 % and 50.00 at 0 % give a line total of 150.00, tax of 25.00, and
    // 175.00 both with tax and payable.
    w.amount(QStringLiteral("cbc:TaxInclusiveAmount"), lineTotal + taxTotal);
    w.amount(QStringLiteral("cbc:PayableAmount"), lineTotal + taxTotal);
    w.line(QStringLiteral("</cac:LegalMonetaryTotal>"));

    for (const EhfLine &l : std::as_const(lines)) {
        const double rate = VatPercent(l.vatCode);
        w.line(QStringLiteral("<cac:InvoiceLine>"));
        w.element(QStringLiteral("cbc:ID"), QString::number(l.id));
        w.line(QStringLiteral("<cbc:InvoicedQuantity unitCode=\"NMP\">") + countText(l.count) +
               QStringLiteral("</cbc:InvoicedQuantity>"));
        w.amount(QStringLiteral("cbc:LineExtensionAmount"), l.sum);
        if (!l.mark.trimmed().isEmpty())
            w.wrapped(QStringLiteral("cac:OrderLineReference"), QStringLiteral("cbc:LineID"),
                      l.mark);
        w.line(QStringLiteral("<cac:TaxTotal>"));
        // This line tax is not rounded here; amountText rounds it to the øre as it is written.
        w.amount(QStringLiteral("cbc:TaxAmount"), RoundToOre(l.sum) * rate / 100);
        w.line(QStringLiteral("</cac:TaxTotal>"));
        w.line(QStringLiteral("<cac:Item>"));
        w.element(QStringLiteral("cbc:Name"), l.text);
        if (!l.productCode.trimmed().isEmpty())
            w.wrapped(QStringLiteral("cac:SellersItemIdentification"), QStringLiteral("cbc:ID"),
                      l.productCode);
        // The line's category uses the same VatPercent as its subtotal, so the two always show the
        // same rate.
        w.taxCategory(QStringLiteral("cac:ClassifiedTaxCategory"), rate);
        w.line(QStringLiteral("</cac:Item>"));
        w.line(QStringLiteral("<cac:Price>"));
        w.amount(QStringLiteral("cbc:PriceAmount"), l.price);
        w.line(QStringLiteral("</cac:Price>"));
        w.line(QStringLiteral("</cac:InvoiceLine>"));
    }
    w.line(QStringLiteral("</Invoice>"));
    result.document = w.text();
    return result;
}

namespace {

// The Norwegian message; the server's words go to the log.
QString ehfReadFailure(const QString &what, const QSqlError &error)
{
    // The log gets the server's detail, while the caller gets the message built by
    // ErrorWords::serverMessage.
    LogLine(QStringLiteral("FEIL: ") + what + QStringLiteral(" (") +
            ErrorWords::serverDetail(error) + QLatin1Char(')'));
    return ErrorWords::serverMessage(what, error);
}

} // namespace

bool ReadEhfInvoice(const QSqlDatabase &db, int invoiceId, EhfInvoice *invoice, QString *message)
{
    *invoice = EhfInvoice();
    const QString readFailed = QStringLiteral("Kunne ikke lese fakturaen");
    // The names of the references, as a print of the invoice, only from a table the user may
    // read; the buyer the file cannot go without is the caller's to refuse.
    const bool users = RouteHeld(QStringLiteral("users=R;"), QStringLiteral("EHF"));
    const bool contacts = RouteHeld(QStringLiteral("contact=R;"), QStringLiteral("EHF"));
    SqlQuery head(db);
    // The value(n) indexes below depend on this column order. The NULL placeholders keep positions
    // 6 and 7 in place when a join is left out.
    head.prepare(
            QStringLiteral("SELECT i.ordernumber, i.orderdate, i.deliverydate, i.paymentdate, "
                           "i.currency, i.subject, ") +
            (users ? QStringLiteral("u.realname") : QStringLiteral("NULL")) + QStringLiteral(", ") +
            (contacts ? QStringLiteral("c.realname") : QStringLiteral("NULL")) +
            QStringLiteral(", i.deliveryaddress, IFNULL(i.vatcode,0), IFNULL(i.pricelock,0), "
                           "IFNULL(i.lockedprice,0), i.pricelocktext, IFNULL(i.object_tag,0), "
                           "co.id, co.custno, co.companyname, co.streetaddress, co.postalcode, "
                           "co.city, co.country, co.orgnumber FROM invoice i ") +
            (users ? QStringLiteral("LEFT JOIN users u ON u.id=i.userid ") : QString()) +
            (contacts ? QStringLiteral("LEFT JOIN contact c ON c.id=i.external_contact ")
                      : QString()) +
            QStringLiteral("LEFT JOIN company co ON co.id=i.companyid WHERE i.id=?"));
    head.addBindValue(invoiceId);
    if (!head.exec()) {
        *message = ehfReadFailure(readFailed, head.lastError());
        return false;
    }
    // No row means the invoice has been deleted; this is told apart from a failed query.
    if (!head.next()) {
        *message = QStringLiteral("Fakturaen finnes ikke lenger.");
        return false;
    }
    // A zero date reads as no date.
    auto date = [&](int column) {
        const QDate d = head.value(column).toDate();
        return d.isValid() && d.year() > 1 ? d : QDate();
    };
    invoice->id = invoiceId;
    invoice->number = head.value(0).toString();
    invoice->issueDate = date(1);
    invoice->deliveryDate = date(2);
    invoice->dueDate = date(3);
    invoice->currency = head.value(4).toString();
    invoice->subject = head.value(5).toString();
    invoice->contactInternal = head.value(6).toString();
    invoice->contactExternal = head.value(7).toString();
    // A column's bytes, not a file: mixed bytes keep their UTF-8 letters, the others replaced.
    const QByteArray address = head.value(8).toByteArray();
    const TextEncoding::Decoded decodedAddress =
            TextEncoding::readText(address, TextEncoding::Codec::Windows1252);
    invoice->deliveryAddress =
            decodedAddress.refused() ? QString::fromUtf8(address) : decodedAddress.text;
    invoice->vatCode = head.value(9).toInt();
    // Only a stored value of exactly 1 counts as a locked price.
    invoice->priceLocked = head.value(10).toInt() == 1;
    invoice->lockedPrice = head.value(11).toDouble();
    invoice->priceLockText = head.value(12).toString();
    const int tag = head.value(13).toInt();
    // A missing company row leaves co.id null, and hasBuyer false is what makes WriteEhfInvoice
    // refuse for lack of a customer.
    invoice->hasBuyer = !head.value(14).isNull();
    if (invoice->hasBuyer) {
        const QString custno = head.value(15).toString().trimmed();
        // A blank customer number falls back to the company's id as the buyer's identification.
        invoice->buyerId = custno.isEmpty() ? head.value(14).toString() : custno;
        invoice->buyerName = head.value(16).toString();
        invoice->buyerStreet = head.value(17).toString();
        invoice->buyerPostalCode = head.value(18).toString();
        invoice->buyerCity = head.value(19).toString();
        const QString country = head.value(20).toString().trimmed();
        // These four stored values are written as NO. Any other value is looked up without
        // download, and an empty result leaves out the country element.
        if (country.isEmpty() || country == QLatin1String("0") || country == QLatin1String("47") ||
            country == QLatin1String("578"))
            invoice->buyerCountry = QStringLiteral("NO");
        else
            invoice->buyerCountry = CountryAlpha2ByCode(country, CountryDownload::Never);
        invoice->buyerOrgNumber = head.value(21).toString();
    }

    SqlQuery lines(db);
    // The line sum is the price less its discount percent, times the count. Example: price 200,
    // discount 10 and count 3 give (200 - 20) * 3 = 540.
    lines.prepare(QStringLiteral("SELECT items.id, IFNULL(items.itemcount,0), "
                                 "(IFNULL(items.price,0)-IFNULL(items.price,0)/100*"
                                 "IFNULL(items.discount,0))*IFNULL(items.itemcount,0), "
                                 "IFNULL(items.price,0), IFNULL(items.VATcode,0), items.mark, "
                                 "items.producttext, items.productcode FROM items "
                                 "WHERE items.invoiceid=? AND ") +
                  CountedItemsCondition(tag) + QStringLiteral(" ORDER BY items.id"));
    lines.addBindValue(invoiceId);
    if (!lines.exec()) {
        *message = ehfReadFailure(readFailed, lines.lastError());
        return false;
    }
    while (lines.next()) {
        EhfLine l;
        l.id = lines.value(0).toInt();
        l.count = lines.value(1).toDouble();
        l.sum = lines.value(2).toDouble();
        l.price = lines.value(3).toDouble();
        l.vatCode = lines.value(4).toInt();
        l.mark = lines.value(5).toString();
        l.text = lines.value(6).toString();
        l.productCode = lines.value(7).toString();
        invoice->lines.append(l);
    }
    return true;
}
