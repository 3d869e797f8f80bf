#pragma once

#include <QString>

// A text from data (a name, a document's number, a setting the user typed) put into a menu
// entry, a button, a check box, a tab or a label that leads to a field: Qt takes the letter
// after an "&" there as the entry's key and hides the "&". Doubled, every "&" shows as stored.
// Window titles, tool tips, plain labels and list entries show the text as it is: not for them.
inline QString MenuText(const QString &data)
{
    QString text = data;
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}
