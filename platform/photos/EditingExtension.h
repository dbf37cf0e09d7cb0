#pragma once

#include "platform/photos/ContentEditing.h"

#include <QtPlugin>

#include <memory>

namespace korv::platform {

// The entry of an editing extension's shared library. The library's manifest (its plug-in
// metadata, which the host reads before it loads any code) names it:
//   { "identifier": "com.example.Extension", "name": "Display name", "mediaTypes": ["image"] }
// ExtensionLoader checks it.
class EditingExtension {
public:
    virtual ~EditingExtension() = default;
    // A controller with its view; the caller owns both.
    virtual std::unique_ptr<ContentEditingController> createController() = 0;
};

}  // namespace korv::platform

#define KorvEditingExtension_iid "com.tessvikapp.Korvalume.EditingExtension/1"
Q_DECLARE_INTERFACE(korv::platform::EditingExtension, KorvEditingExtension_iid)
