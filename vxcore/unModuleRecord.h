// One line of the core's registry as it travels on the bus: "(sis)".
#pragma once

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>

struct TModuleRecord {
  QString BusName;
  int Id = 0;
  QString Answer;  // delivered to the module; empty while under way
};
using TModuleRecords = QList<TModuleRecord>;

QDBusArgument& operator<<(QDBusArgument& AOut, const TModuleRecord& ARecord);
const QDBusArgument& operator>>(const QDBusArgument& AIn, TModuleRecord& ARecord);

// Makes the record known to the bus layer; once, before the first call.
void RegisterModuleRecordType();

Q_DECLARE_METATYPE(TModuleRecord)
