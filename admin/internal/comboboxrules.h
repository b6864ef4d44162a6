#pragma once

#include "core/data/dataset.h"

#include <QString>

namespace kv {

// Levels of the place list, in the order the level combo offers them.
enum class PlaceLevel { None = -1, Country = 0, Province = 1, City = 2 };

// Parameter texts of the lookup-list operations (user-last layout).
QString comboItemsParam(const QString& kind); // 2874 and 1518
QString comboInsertParam(const QString& kind, const QString& name, bool active, const QString& order); // 2871
QString comboUpdateParam(const QString& code, const QString& name, bool active, const QString& order); // 2872
QString comboDeleteParam(const QString& code);                                                         // 2873
// 2884 / 2885 / 2886; the parent is the country of a province, the province of a city.
QString placeInsertParam(PlaceLevel level, const QString& code, const QString& name, const QString& parent);
QString placeDeleteParam(const QString& code); // 2887 / 2888 / 2889
int placeInsertOperation(PlaceLevel level);
int placeDeleteOperation(PlaceLevel level);

// The kinds filter of a search text; `text` is the readable form the log gets,
// empty when every kind shows.
struct KindSearch {
    Filter filter;
    QString text;
};
KindSearch kindSearch(const QString& typed);

QString comboDeleteQuestion(const QString& code, const QString& name);
QString placeInsertQuestion(PlaceLevel level, const QString& name);
QString placeDeleteQuestion(PlaceLevel level, const QString& code, const QString& name);
QString placeLevelName(PlaceLevel level);

} // namespace kv
