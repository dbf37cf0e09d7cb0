/*
 * Rewrites a file's IPTC through Exiv2's own read and write. Each key's values are matched in
 * order to the datasets already there.
 */
#include "Exiv2Program.h"

#include <exiv2/exiv2.hpp>

#include <gtest/gtest.h>

namespace korv::test {

void setIptcAsExiv2Program(const QString& path, const QList<std::pair<QString, QStringList>>& datasets)
{
    try {
        Exiv2::XmpParser::initialize();
        auto image = Exiv2::ImageFactory::open(path.toStdString());
        ASSERT_TRUE(image.get());
        image->readMetadata();
        Exiv2::IptcData& iptc = image->iptcData();
        for (const auto& [key, values] : datasets) {
            const std::string name = key.toStdString();
            qsizetype next = 0;
            // Walks the key's datasets in order, giving the n-th dataset the n-th value and
            // erasing those past the last value. With values {a, b, c} over two datasets, both are
            // overwritten and c is added after; an empty list removes them all.
            for (auto it = iptc.begin(); it != iptc.end();) {
                if (it->key() != name) {
                    ++it;
                } else if (next < values.size()) {
                    it->setValue(values.at(next++).toStdString());
                    ++it;
                } else {
                    it = iptc.erase(it);
                }
            }
            for (; next < values.size(); ++next) {
                Exiv2::StringValue value(values.at(next).toStdString());
                iptc.add(Exiv2::IptcKey(name), &value);
            }
        }
        image->writeMetadata();
    } catch (const std::exception& e) {
        // Any std::exception from Exiv2 fails the test with its message rather than escaping.
        FAIL() << "Exiv2 cannot write " << path.toStdString() << ": " << e.what();
    }
}

}  // namespace korv::test
