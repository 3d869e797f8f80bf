#pragma once

#include <QString>
#include <QTemporaryDir>

// A private data home for one test: APPDATA points into a temporary folder, the settings
// store is opened on a fresh main file in its "etc" folder, and the core globals the store
// and the log use are reset; the user is "tester". Restores APPDATA when it goes.
class TempSettings
{
public:
    explicit TempSettings(bool cloudMode = false);
    ~TempSettings();

    QString root() const { return m_dir.path(); }
    QString appData() const { return m_dir.path() + QStringLiteral("/appdata"); }
    QString etcFolder() const;
    // Reads a key of a section straight from the per-user file on disk.
    QString userValue(const QString &section, const QString &key) const;
    QString userIniPath() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldAppData;
    bool m_hadAppData = false;
};
