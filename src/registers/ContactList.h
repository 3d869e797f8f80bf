#pragma once

#include "platform/Result.h"

#include <QString>

class TDatabaseModule;

// The rules of the contact register that need no window.

// ContactWhere of a typed search: the text anywhere in name, department, home page, city,
// note or e-mail, or exactly the hosted database's host or name; "'", "%", "_" and "\" match
// as typed.
QString ContactSearchWhere(const QString &typed);
// "companyid<>0" and "companyid=0".
QString ContactWithCompanyWhere();
QString ContactWithoutCompanyWhere();

// Whether a stored password is in the scrambled form.
bool IsScrambledPassword(const QString &value);

// "Krypter / Dekrypter passord" on ContactQuery's current contact: both passwords must hold
// at least two characters ("Begge passord må legges inn.", the row untouched); a value not
// yet scrambled is scrambled, a scrambled one is left as it is; the row is posted.
Result ScrambleContactPasswords(TDatabaseModule &module);

// "Tilknytt til firma": the current contact gets CompanyTable's current company, posted and
// the contact query refreshed. Nothing when the company table is closed or empty.
Result AttachContactToCompany(TDatabaseModule &module);
