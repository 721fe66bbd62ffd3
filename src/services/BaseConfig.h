#pragma once
// The configuration records that steer the services. Each class has one built-in instance, read from the
// JSON files of assets/configs/ at start-up, and the start-up downloads copy served sections over it in
// memory. Nothing is kept on the device: every launch starts again from the built-in values.
//
// Every record is read with the tolerant reader (keys it does not know are ignored). Fields absent from a
// document keep a fresh record's values; a string or list given as null reads as empty, which is what a
// fresh record holds. A section given as anything but an object, or a field of the wrong type, makes the
// whole document unusable: the caller keeps the values it had.
#include "platform/core/JsonReader.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zeph {

// A configuration that takes the sections of a freshly read one of its class.
class IConfig {
public:
    virtual ~IConfig() = default;
    // Copies every section of `loadedConfig` into this one when it is of this class (or derived from it);
    // any other object is ignored. The text argument is the served body; it is not used.
    virtual void DeserializeFromJson(const std::string& json, const IConfig& loadedConfig) = 0;
};

class BaseConfig : public IConfig {
public:
    // The name a built-in file gives in its "config" key and the log names the record by.
    virtual std::string_view className() const = 0;
    // A fresh record of the same class (every field empty).
    virtual std::unique_ptr<BaseConfig> makeEmpty() const = 0;

    // The base copies nothing.
    void DeserializeFromJson(const std::string& json, const IConfig& loadedConfig) override;

    // Reads a whole document into this record: false, with the reasons in `errors`, when it is unusable
    // (not an object, a section that is not an object, a wrong type, or a section a consumer reads that is
    // missing when `requireSections`). The record may be partly written then; read into a fresh one.
    virtual bool readDocument(const Json& document, std::vector<std::string>& errors,
                              bool requireSections) = 0;
    virtual Json toJson() const = 0;

    // A developer tool: writes the record as indented JSON to "/data.json" under the data folder and logs
    // "Exported to Json : " with the path. Nothing at run time calls it.
    void ExportToJson() const;
};

// Parses `text` and reads it into a fresh record of `config`'s class. Nothing (with the reasons in
// `errors`) when the text is not JSON or the document is unusable.
std::unique_ptr<BaseConfig> parseConfig(const BaseConfig& config, std::string_view text,
                                        std::vector<std::string>& errors, bool requireSections,
                                        const std::string& source = {});

} // namespace zeph
