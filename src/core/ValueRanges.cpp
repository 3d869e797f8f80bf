/*
 * Checks numbers read from files against the limits that the number columns and a document's
 * totals can hold, before anything is stored. Two helpers do the work. within bounds the size of a
 * finite value, and whole accepts only finite whole values inside a closed range. The public tests
 * choose the limit, and itemLineProblem runs them in a fixed order and returns the message of the
 * first one that fails.
 */
#include "core/ValueRanges.h"

#include <cmath>
#include <limits>

namespace ValueRanges {

namespace {

bool within(double value, double limit)
{
    // NaN and infinities fail because isfinite is tested first. The limit applies to both signs,
    // so -MaxAmount passes just as MaxAmount does.
    return std::isfinite(value) && std::fabs(value) <= limit;
}

bool whole(double value, double low, double high)
{
    return std::isfinite(value) && value >= low && value <= high && std::trunc(value) == value;
}

} // namespace

bool fitsAmount(double value)
{
    return within(value, MaxAmount);
}

bool fitsWeight(double value)
{
    return within(value, MaxWeight);
}

bool fitsInt(double value)
{
    return whole(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

bool fitsTinyInt(double value)
{
    return whole(value, -128, 127);
}

QString itemLineProblem(double price, double count, double discount, double cost, double weight)
{
    if (!fitsAmount(price))
        return QStringLiteral("prisen er utenfor tallområdet som kan lagres");
    if (!fitsAmount(count))
        return QStringLiteral("antallet er utenfor tallområdet som kan lagres");
    if (!fitsAmount(discount))
        return QStringLiteral("rabatten er utenfor tallområdet som kan lagres");
    if (!fitsAmount(cost))
        return QStringLiteral("kostprisen er utenfor tallområdet som kan lagres");
    if (!fitsWeight(weight))
        return QStringLiteral("vekten er utenfor tallområdet som kan lagres");
    // The discount is a percentage of the price: price 200, discount 25 and count 3 give (200 -
    // 200/100*25)*3 = 450.
    if (!fitsAmount((price - price / 100 * discount) * count))
        return QStringLiteral("pris ganger antall er større enn en ordre kan summere");
    if (!fitsAmount(cost * count))
        return QStringLiteral("kostpris ganger antall er større enn en ordre kan summere");
    if (!fitsWeight(weight * count))
        return QStringLiteral("vekt ganger antall er større enn en ordre kan summere");
    return QString();
}

QString outOfRangeText(const QString &what, const QString &text)
{
    const QString shown = text.size() > 40 ? text.left(40) + QStringLiteral("…") : text;
    return QStringLiteral("%1 «%2» er utenfor tallområdet som kan lagres").arg(what, shown);
}

} // namespace ValueRanges
