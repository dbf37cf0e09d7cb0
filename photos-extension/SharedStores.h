#pragma once

#include "photos-extension/PreviewRecord.h"
#include "platform/graphics/Image.h"

#include <QString>

#include <mutex>
#include <optional>

// Process-wide stores that the editing controller, the option panel and Preview share. Each
// is made once, on first use from any thread, and lives as long as the process. Their contents
// belong to one edit: every edit ends by emptying them.
//
// The values are guarded: the output step reads and empties them on its worker thread.

template <class Value>
class SharedValue {
public:
    Value get() const
    {
        std::lock_guard lock(m_mutex);
        return m_value;
    }
    void set(const Value& value)
    {
        std::lock_guard lock(m_mutex);
        m_value = value;
    }
    // Empties the store and answers what it held.
    Value take()
    {
        std::lock_guard lock(m_mutex);
        Value value = std::move(m_value);
        m_value = Value();
        return value;
    }

private:
    mutable std::mutex m_mutex;
    Value m_value{};
};

// The image being edited: the placeholder of the current edit.
class storeVarOrigImage {
public:
    static storeVarOrigImage& sharedInstance();
    SharedValue<korv::platform::Image> mySharedImage;
};

// The result of the last successful preview, and what that preview rendered.
class storeVarEditedImage {
public:
    static storeVarEditedImage& sharedInstance();
    SharedValue<korv::platform::Image> mySharedEditedImage;
    SharedValue<std::optional<PreviewRecord>> myPreviewRecord;
};

// A filter name; nothing of the extension reads or writes it.
class storeVarFilter {
public:
    static storeVarFilter& sharedInstance();
    SharedValue<QString> mySharedFilter;
};
