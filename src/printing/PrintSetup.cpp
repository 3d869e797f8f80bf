/*
 * Turns the printer set-up entries into stored numbers, using fixed defaults when an entry is
 * unusable, and lets the print language be set and fetched only after its code passes the
 * character check.
 */
#include "printing/PrintSetup.h"

#include "core/HttpDownload.h"
#include "platform/DatasetValues.h"
#include "platform/Prompt.h"
#include "printing/PrintEngine.h"

namespace {

constexpr int DefaultMargin = 25;
constexpr int DefaultGiro = -4;

} // namespace

int PrintSetupMargin(const QString &text)
{
    int v = 0;
    return DatasetValues::tryParseWhole(text, &v) && v >= 0 ? v : DefaultMargin;
}

int PrintSetupGiro(const QString &text)
{
    int v = 0;
    // Unlike the margin, a negative value such as -7 is kept; only text that is not a whole number
    // falls back.
    return DatasetValues::tryParseWhole(text, &v) ? v : DefaultGiro;
}

bool IsPrintLanguageCode(const QString &code)
{
    if (code.isEmpty())
        return false;
    for (const QChar c : code) {
        // Only ASCII letters pass, so a letter such as 'å' refuses the code.
        const bool asciiLetter = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!asciiLetter && !digit && c != QLatin1Char('-') && c != QLatin1Char('_'))
            return false;
    }
    return true;
}

bool CheckPrintLanguageCode(const QString &code)
{
    if (IsPrintLanguageCode(code))
        return true;
    Prompt::message(QStringLiteral("Ugyldig språkkode."), QString(), MessageKind::Warning);
    return false;
}

bool DownloadPrintLanguage(const QString &code)
{
    if (!CheckPrintLanguageCode(code))
        return false;
    // Set before the download starts, so the code stays the print language even when DownloadFile
    // fails.
    PrintLanguage = code;
    return DownloadFile(PrintLanguageFileName(),
                        DownloadServerUrl(QStringLiteral("/ftp/textfiles/language.") + code));
}
