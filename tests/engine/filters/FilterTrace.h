/*
 * Gives a test the ordered list of filters a chain computes, each with its value map, for as long
 * as the object lives. The constructor installs a sink on platform::Filter that appends every
 * (name, values) pair to m_steps and keeps the sink it replaced. The destructor reinstalls that
 * sink, so nested traces must end in reverse order of creation. Copies are deleted because the
 * sink captures this.
 */
#pragma once

// Records the filters a chain computes, with their values, while alive.

#include "platform/filters/Filter.h"

#include <QPointF>
#include <QStringList>
#include <QVariantMap>

#include <numbers>
#include <vector>

namespace korv::test {

class FilterTrace {
public:
    struct Step {
        QString name;
        QVariantMap values;
        // A key the filter did not record reads as 0 here, and as a null point in point().
        float number(const char* key) const { return values.value(QLatin1String(key)).toFloat(); }
        QPointF point(const char* key) const { return values.value(QLatin1String(key)).toPointF(); }
        // The screen angle back in degrees, as the panel gave it.
        double degrees() const { return -double(number("inputAngle")) * 180.0 / std::numbers::pi; }
    };

    FilterTrace()
    {
        m_previous = platform::Filter::setTraceSink(
            [this](const QString& name, const QVariantMap& values) { m_steps.push_back({name, values}); });
    }
    ~FilterTrace() { platform::Filter::setTraceSink(m_previous); }
    FilterTrace(const FilterTrace&) = delete;
    FilterTrace& operator=(const FilterTrace&) = delete;

    const std::vector<Step>& steps() const { return m_steps; }
    QStringList names() const
    {
        QStringList list;
        for (const Step& step : m_steps)
            list.append(step.name);
        return list;
    }
    std::vector<Step> named(const char* name) const
    {
        std::vector<Step> list;
        for (const Step& step : m_steps)
            if (step.name == QLatin1String(name))
                list.push_back(step);
        return list;
    }
    void clear() { m_steps.clear(); }

private:
    std::vector<Step> m_steps;
    platform::Filter::TraceSink m_previous;
};

}  // namespace korv::test
