#pragma once

#include <QByteArray>
#include <QVariantMap>

#include <optional>

namespace korv::services {

// XML property lists with a dictionary at the top: strings, integers, reals, booleans, dates,
// data, arrays and dictionaries (QString, qint64, double, bool, QDateTime, QByteArray,
// QVariantList, QVariantMap). Anything else reads as nothing.
std::optional<QVariantMap> parsePropertyList(const QByteArray& xml);
// Nothing for a value of a type a property list cannot hold.
std::optional<QByteArray> serializePropertyList(const QVariantMap& dictionary);

}  // namespace korv::services
