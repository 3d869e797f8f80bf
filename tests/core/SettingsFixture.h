#pragma once

#include <QString>
#include <QTemporaryDir>

// A settings store of its own for a test: APPDATA in a temporary folder, the main settings
// file open, and a user whose per-user file lies beside it.
class SettingsFixture
{
public:
    SettingsFixture();
    ~SettingsFixture();

    // Reads a key of a section straight from the per-user file on disk.
    QString userValue(const QString &section, const QString &key) const;
    QString userIniPath() const;

private:
    QTemporaryDir m_dir;
};
