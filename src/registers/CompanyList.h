#pragma once

#include "platform/Result.h"

#include <QColor>
#include <QString>

#include <functional>

class TDatabaseModule;

// The rules of the company register that need no window.

// The filter of a typed search: the text anywhere in the name, postal address, street
// address, city, note, domain or postal code, matched as typed ("%" and "_" are no
// wildcards).
QString CompanySearchFilter(const QString &typed);
// The filters of the filter menu: "customer=1" and the others.
enum class CompanyFilter { Customers, Vendors, EquipmentVendors, Partners, Blacklisted, All };
QString CompanyFilterText(CompanyFilter filter);

// The text colour of a list row: green for a partner, blue for an equipment supplier, red
// for a blacklisted company, tested in that order with the later one winning; invalid (the
// default) otherwise.
QColor CompanyRowColor(int partner, int equipvendor, int blacklisted);

// Name, CR LF, street address, CR LF, postal code, a blank and city of CompanyTable's row.
QString CompanyClipboardAddress(TDatabaseModule &module);

// Imports a Cordel text file: each non-empty line a new company with the ";"-separated
// fields customer number, name, postal code, city, phone, telefax and branch. The file is
// read as UTF-8 when it is valid UTF-8, else as Windows-1252. All lines or none: a value
// longer than its column or a failed write refuses the whole file with a message naming the
// line. progress is told each line before it is stored. CompanyTable is read again after a
// successful import.
Result ImportCordelFile(TDatabaseModule &module, const QString &path,
                        const std::function<void(const QString &line)> &progress = {});

// The address of a row (home page, folder) for the browser: only http and https addresses;
// empty otherwise.
bool IsWebAddress(const QString &address);
// "Adressen <adresse> åpnes ikke: bare http og https."
QString NotWebAddressText(const QString &address);
// "Mappen <mappe> finnes ikke."
QString MissingFolderText(const QString &folder);
