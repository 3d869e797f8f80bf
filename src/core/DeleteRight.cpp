#include "core/DeleteRight.h"

#include "core/AccessRights.h"
#include "core/DataUnit.h"
#include "core/ProgramLog.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"

bool DeleteAllowed(const QString &area)
{
    if (HasRight(area, QStringLiteral("D")))
        return true;
    const int index = TableNameIndex(area);
    const QString name = index < 24 ? TableDisplayNames.value(index) : area;
    LogLine(QStringLiteral("INGEN SLETTETILGANG TIL ") + area);
    Prompt::message(QStringLiteral("Du har ikke tilgang til å slette fra tabellen ") + name +
                            QLatin1Char('.'),
                    QString(), MessageKind::Warning);
    return false;
}

bool DeleteAllowed(const Dataset &ds)
{
    // The rights text speaks of the business database's tables; windows on the central
    // server's tables are guarded by that server's own account.
    if (!DatabaseModule ||
        ds.database().connectionName() != DatabaseModule->MyConnection.connectionName())
        return true;
    QString area = TDatabaseModule::TableArea(&ds);
    if (area.isEmpty())
        area = ds.updatingTable();
    if (area == QLatin1String("document_blob"))
        area = QStringLiteral("document");
    return DeleteAllowed(area);
}
