/*
 * Defines the tables of the two database structures as compile-time constants. Each table is an
 * array of field records (name, type, size, required flag, optional caption) plus an array of
 * index records, joined by Table, which takes both counts from the arrays' declared sizes.
 * DescMainStruct and SourceAdoStruct hold pointers to these records, so the tables the two
 * structures share are single records.
 */
#include "Vorn_AI_Source_Ado_Struct.h"

namespace {

// The required flag becomes 1 or 0 in a byte; the record's last member is left null.
constexpr TFieldRec Field(const char* AName, TDBDataType AType, int32_t ASize, bool ARequired,
                          const char* ACaption = nullptr) {
  return TFieldRec{AName, ACaption, AType, ASize, static_cast<uint8_t>(ARequired ? 1 : 0), nullptr};
}

constexpr TIndexRec Index(const char* AName, const char* AFields, TDBIndexKind AKind) {
  return TIndexRec{AName, AFields, AKind};
}

// NFields and NIndexes come from the array types, so adding a field or an index needs no count to
// be changed; both are narrowed to 16 bits.
template <size_t NFields, size_t NIndexes>
constexpr TTableRec Table(const char* AName, uint8_t AClass, const TFieldRec (&AFields)[NFields],
                          const TIndexRec (&AIndexes)[NIndexes]) {
  return TTableRec{AName, nullptr, AClass, static_cast<uint16_t>(NFields), AFields, static_cast<uint16_t>(NIndexes),
                   AIndexes, 0, nullptr};
}

// The primary key and the unique index cover the same two names in opposite orders, so a row can
// be found from either table name.
constinit const TFieldRec TableJoinFields[] = {
    Field("TBL_NAME_1"_dbt, dbtVarChar, 60, true),  Field("TBL_NAME_2"_dbt, dbtVarChar, 60, true),
    Field("JOIN_TYPE"_dbt, dbtVarChar, 20, true),   Field("FLD_NAME_1"_dbt, dbtVarChar, 255, true),
    Field("FLD_NAME_2"_dbt, dbtVarChar, 255, true), Field("OPERATORS"_dbt, dbtVarChar, 60, true),
};
constinit const TIndexRec TableJoinIndexes[] = {
    Index("idx_ZEL_TABLE_JOIN_PK"_dbt, "TBL_NAME_1,TBL_NAME_2"_dbt, dbiPrimary),
    Index("idx_ZEL_TABLE_JOIN_NAME"_dbt, "TBL_NAME_2,TBL_NAME_1"_dbt, dbiUnique),
};
constinit const TTableRec TableJoin = Table("ZEL_TABLE_JOIN"_dbt, dbcDescription, TableJoinFields, TableJoinIndexes);

// TBL_NAME is unique, so each table name can have only one description row.
constinit const TFieldRec DescTableFields[] = {
    Field("ID"_dbt, dbtCounter, 0, true),
    Field("TBL_NAME"_dbt, dbtVarChar, 50, true),
    Field("TBL_DESC"_dbt, dbtVarChar, 100, true),
};
constinit const TIndexRec DescTableIndexes[] = {
    Index("idx_ZEL_DESC_TABLE_PK"_dbt, "ID"_dbt, dbiPrimary),
    Index("idx_ZEL_DESC_TABLE_NAME"_dbt, "TBL_NAME"_dbt, dbiUnique),
};
constinit const TTableRec DescTable = Table("ZEL_DESC_TABLE"_dbt, dbcDescription, DescTableFields, DescTableIndexes);

// Every field here carries a caption. Uniqueness is on ID_TABLE together with FLD_NAME, so one
// field name may recur across tables.
constinit const TFieldRec DescFieldFields[] = {
    Field("ID"_dbt, dbtCounter, 0, true, "ID"_dbt),
    Field("ID_TABLE"_dbt, dbtLong, 0, true, "ID таблицы"_dbt),
    Field("TBL_NAME"_dbt, dbtVarChar, 50, true, "Имя таблицы"_dbt),
    Field("FLD_NAME"_dbt, dbtVarChar, 50, true, "Название поля"_dbt),
    Field("FLD_DESC"_dbt, dbtVarChar, 100, true, "Описание поля"_dbt),
    Field("FLD_SELECT"_dbt, dbtChar, 1, false, "Разрешить выборку"_dbt),
    Field("FLD_SEARCH"_dbt, dbtChar, 1, false, "Разрешить поиск"_dbt),
    Field("FLD_SORT"_dbt, dbtChar, 1, false, "Разрешить сортировку"_dbt),
    Field("FLD_PARAM"_dbt, dbtChar, 1, false, "Парамерты"_dbt),
    Field("FLD_REQUER"_dbt, dbtChar, 1, false, "Обязательно для заполнения"_dbt),
    Field("FLD_TYPE"_dbt, dbtVarChar, 60, false, "Тип поля"_dbt),
    Field("FLD_VISIBLE"_dbt, dbtBit, 1, false, "Показывать это поле"_dbt),
};
constinit const TIndexRec DescFieldIndexes[] = {
    Index("idx_ZEL_DESC_FIELD_PK"_dbt, "ID"_dbt, dbiPrimary),
    Index("idx_ZEL_DESC_FIELD_NAME"_dbt, "ID_TABLE, FLD_NAME"_dbt, dbiUnique),
};
constinit const TTableRec DescField = Table("ZEL_DESC_FIELD"_dbt, dbcDescription, DescFieldFields, DescFieldIndexes);

// Only ID is required; the ordinary index orders items by folder, then type, then name, and allows
// duplicates.
constinit const TFieldRec RepItemFields[] = {
    Field("ID"_dbt, dbtCounter, 0, true),          Field("FOLDER_ID"_dbt, dbtLong, 0, false),
    Field("ITEM_NAME"_dbt, dbtVarChar, 60, false), Field("ITEM_SIZE"_dbt, dbtLong, 0, false),
    Field("ITEM_TYPE"_dbt, dbtLong, 0, false),     Field("ITEM_EDIT"_dbt, dbtDateTime, 0, false),
    Field("ITEM_DELETE"_dbt, dbtDateTime, 0, false), Field("ITEM_DATA"_dbt, dbtLongChar, 0, false),
};
constinit const TIndexRec RepItemIndexes[] = {
    Index("idx_ZEL_REP_ITEM_PK"_dbt, "ID"_dbt, dbiPrimary),
    Index("idx_ZEL_REP_ITEM_TYPE_NAME"_dbt, "FOLDER_ID,ITEM_TYPE,ITEM_NAME"_dbt, dbiOrdinary),
};
constinit const TTableRec RepItem = Table("ZEL_REP_ITEM"_dbt, dbcDescription, RepItemFields, RepItemIndexes);

// PARENT_ID is indexed but not required, so a folder row may leave it empty.
constinit const TFieldRec RepFolderFields[] = {
    Field("ID"_dbt, dbtCounter, 0, true),
    Field("FOLDER_NAME"_dbt, dbtVarChar, 60, false),
    Field("PARENT_ID"_dbt, dbtLong, 0, false),
};
constinit const TIndexRec RepFolderIndexes[] = {
    Index("idx_ZEL_REP_FOLDER_PK"_dbt, "ID"_dbt, dbiPrimary),
    Index("idx_ZEL_REP_FOLDER_PARENT"_dbt, "PARENT_ID"_dbt, dbiOrdinary),
};
constinit const TTableRec RepFolder = Table("ZEL_REP_FOLDER"_dbt, dbcDescription, RepFolderFields, RepFolderIndexes);

// Class dbcFrameStore marks the frame store tables; in Freims only Data is optional.
constinit const TFieldRec FreimsFields[] = {
    Field("Id"_dbt, dbtLong, 0, true, "Идентификатор"_dbt),
    Field("Typ"_dbt, dbtLong, 0, true, "Тип фрейма"_dbt),
    Field("DTCreate"_dbt, dbtDateTime, 0, true, "Дата создания"_dbt),
    Field("DataSize"_dbt, dbtLong, 0, true, "Размер данных"_dbt),
    Field("ConnectCount"_dbt, dbtLong, 0, true, "Колличество связей"_dbt),
    Field("Data"_dbt, dbtMemo, 0, false, "Данные"_dbt),
};
constinit const TIndexRec FreimsIndexes[] = {
    Index("IndexFreimId"_dbt, "Id"_dbt, dbiPrimary),
};
constinit const TTableRec Freims = Table("Freims"_dbt, dbcFrameStore, FreimsFields, FreimsIndexes);

constinit const TFieldRec ConnectsFields[] = {
    Field("Id"_dbt, dbtLong, 0, true, "Идентификатор связываемого фрейма"_dbt),
    Field("Con"_dbt, dbtLong, 0, true, "Идентификатор фрейма с которым производится связь"_dbt),
};
// Con gets its own ordinary index, so rows can be looked up by either column.
constinit const TIndexRec ConnectsIndexes[] = {
    Index("IndexConnectsId"_dbt, "Id"_dbt, dbiPrimary),
    Index("IndexConnectsCon"_dbt, "Con"_dbt, dbiOrdinary),
};
constinit const TTableRec Connects = Table("Connects"_dbt, dbcFrameStore, ConnectsFields, ConnectsIndexes);

// The description database takes DescField, DescTable and TableJoin in that order; the frame store
// reuses DescTable and DescField by pointer and adds four tables of its own.
constinit const TTableRec* const DescMainTables[] = {&DescField, &DescTable, &TableJoin};
constinit const TTableRec* const SourceAdoTables[] = {&DescTable, &DescField, &RepItem, &RepFolder, &Freims, &Connects};

}  // namespace

// std::size gives the table counts, 3 and 6; the last two members are left 0 and null.
constinit const TDBStructRec DescMainStruct = {std::size(DescMainTables), DescMainTables, 0, nullptr};
constinit const TDBStructRec SourceAdoStruct = {std::size(SourceAdoTables), SourceAdoTables, 0, nullptr};
