#pragma once

#include <functional>
#include <optional>
#include <string>

class QObject;

namespace quillo {

// Interface texts by localisation identifier: a control built in code or from a table carries a
// uid, and its texts come from the application's "Resources" string table under the keys
// "<uid>.<part>" or, for the parts of a segmented control, "<uid><index>.<part>".

// The translated text, or nothing when the table has none or its text is the key itself.
std::optional<std::string> localizedStringForUidImpl(const std::string& uid, const unsigned* index,
                                                     const std::string& part);
std::optional<std::string> localizedStringForUid(const std::string& uid, const std::string& part);

// Looks one key up; the default reads the "Resources" table.
using UidLookup = std::function<std::optional<std::string>(const std::string& key)>;

// Sets the texts of `object` that the table has for `uid`, by the object's kind, and leaves the
// others as they are: buttons "Content" and "ToolTip"; actions "Text" and "ToolTip"; menus
// "Text"; group boxes and labels "Text" and "ToolTip"; line edits "Text", "PlaceholderText" and
// "ToolTip"; tab bars (segmented controls) "ToolTip", then "Text" and "ToolTip" of each tab;
// windows "Text" as their title; any other widget "ToolTip". An empty uid does nothing.
void applyUid(QObject* object, const std::string& uid, const UidLookup& lookup = {});

} // namespace quillo
