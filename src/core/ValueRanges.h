#pragma once

// The ranges the business tables' number columns hold, for numbers read from files, checked
// before anything is stored. A double column holds far more than a document can add up: the
// amounts of products and item lines are kept within what a document's totals hold
// (decimal(15,2)), weights within its weight (decimal(15,3)), and so are a line's price, cost
// and weight times its count.

#include <QString>

namespace ValueRanges {

inline constexpr double MaxAmount = 9999999999999.99; // decimal(15,2)
inline constexpr double MaxWeight = 999999999999.999; // decimal(15,3)

bool fitsAmount(double value);
bool fitsWeight(double value);
// A whole number an int(11) column holds.
bool fitsInt(double value);
// A whole number a tinyint column holds (the VAT code of an item line).
bool fitsTinyInt(double value);

// Why the numbers of an item line do not fit its columns and the document's totals, empty when
// they do: each number on its own, then the line's sum (price less the discount, times the
// count), its cost sum and its weight times the count.
QString itemLineProblem(double price, double count, double discount, double cost, double weight);

// "«text» er utenfor tallområdet feltet kan lagre" for a value of a field named by what.
QString outOfRangeText(const QString &what, const QString &text);

} // namespace ValueRanges
