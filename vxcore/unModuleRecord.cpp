/*
 * Marshals a record as a bus structure of string, int and string in field order, which both
 * operators must keep alike; the types must be registered before any record is carried.
 */
#include "unModuleRecord.h"

#include <QDBusMetaType>

QDBusArgument& operator<<(QDBusArgument& AOut, const TModuleRecord& ARecord) {
  AOut.beginStructure();
  AOut << ARecord.BusName << ARecord.Id << ARecord.Answer;
  AOut.endStructure();
  return AOut;
}

const QDBusArgument& operator>>(const QDBusArgument& AIn, TModuleRecord& ARecord) {
  AIn.beginStructure();
  AIn >> ARecord.BusName >> ARecord.Id >> ARecord.Answer;
  AIn.endStructure();
  return AIn;
}

void RegisterModuleRecordType() {
  qDBusRegisterMetaType<TModuleRecord>();
  qDBusRegisterMetaType<TModuleRecords>();
}
